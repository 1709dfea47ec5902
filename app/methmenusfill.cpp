// Fills the method editor's view of the menus at start-up.

#include "app/menunames.h"
#include "app/menuref.h"
#include "ide/methmenus.h"

namespace {

const bool gFilled = [] {
  methmenuview& view = methmenus();
  view.nextmenuname = &nextmenuname;
  view.nextmenulinetext = &nextmenulinetext;
  return true;
}();

}  // namespace
