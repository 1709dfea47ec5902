#pragma once
// The notation item of a report instance (item kind 54). A file of its own
// because it is the report engine's: only what every instance item answers
// is here yet; the run's methods and properties come with the run.

#include <cstdint>

#include "library/tqiappinst.h"

class appinst;

class tqiRepinst : public tqiAppinst {
 public:
  tqiRepinst(appinst* inst, tqitemref* parent, short attnum, int32_t* ident);
  // The item of inst under parent at attribute number attnum; the caller
  // owns it.
  static tqiRepinst* make(appinst* inst, tqitemref* parent, short attnum);
};
