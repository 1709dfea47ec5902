// The view through which the command entry's pickers list menus.

#include "ide/methmenus.h"

methmenuview& methmenus() {
  static methmenuview view;
  return view;
}
