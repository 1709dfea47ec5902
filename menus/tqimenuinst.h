#pragma once
// The notation item of a menu instance (item kind 58). Only what every
// instance item answers is here yet; the menu's own properties and its
// lines' items come with the menu notation.

#include <cstdint>

#include "library/tqiappinst.h"

class appinst;

class tqiMenuinst : public tqiAppinst {
 public:
  tqiMenuinst(appinst* inst, tqitemref* parent, short attnum, int32_t* ident);
  // The item of inst under parent at attribute number attnum; the caller
  // owns it.
  static tqiMenuinst* make(appinst* inst, tqitemref* parent, short attnum);
};
