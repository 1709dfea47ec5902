#include "engine/notation/tqivar.h"

tqiVar* tqiVar::make(const locptype&, int32_t, int16_t, tqitemref*, short) { return nullptr; }
