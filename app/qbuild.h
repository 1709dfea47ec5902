#pragma once
// The build layer of the application object, between the runtime layer and
// the open-library layer; it adds nothing of its own to start-up.

#include "app/qappn.h"

class qbuild : public qappn {
 public:
  int16_t Start(StartParms& parms) { return qappn::Start(parms); }
};
