// The open-library layer: its construction, destruction and start-up.

#include "app/qappn.h"

qappn::qappn() = default;

qappn::~qappn() = default;

int16_t qappn::Start(StartParms& parms) { return qbase::Start(parms); }
