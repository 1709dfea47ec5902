// The start-up sequence of the program and the forced close.

#include "app/qbase.h"

qbase::qbase() = default;

qbase::~qbase() = default;

int16_t qbase::Start(StartParms&) {
  xmachine::Start();
  return 0;
}

void qbase::forceclose() {}
