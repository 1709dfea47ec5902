#pragma once
// The outermost layer of the application object and the one object of the
// running program.

#include "app/qrtime.h"

class qmain : public qrtime {
 public:
  int16_t Start(StartParms& parms) { return qrtime::Start(parms); }
};

// The application object of the running program.
qmain& gmain();
