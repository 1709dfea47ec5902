// The application object of the running program.

#include "app/qmain.h"

qmain& gmain() {
  static qmain app;
  return app;
}
