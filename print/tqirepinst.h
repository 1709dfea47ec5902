#pragma once
// The notation item of a report instance (item kind 54). A file of its own
// because it is the report engine's: what every instance item answers, and
// the run's own attributes, which the instance answers (repinstattr.cpp).

#include <cstdint>

#include "library/tqiappinst.h"

class appinst;

class tqiRepinst : public tqiAppinst {
 public:
  tqiRepinst(appinst* inst, tqitemref* parent, short attnum, int32_t* ident);
  // The item of inst under parent at attribute number attnum; the caller
  // owns it.
  static tqiRepinst* make(appinst* inst, tqitemref* parent, short attnum);
  // The attribute table: an instance's, and the run's (repinstattr.cpp).
  static short* attnum0();
};
