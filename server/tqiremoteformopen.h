#pragma once
// The notation item of an open remote form (item kind 91), so far for the
// form itself. Only what every instance item answers is here yet; the items
// of the form's fields and background objects (with their field numbers),
// the form's own attributes and its groups come with the rest of the remote
// form layer.

#include <cstdint>

#include "library/tqiappinst.h"

class appinst;

class tqiRemoteFormopen : public tqiAppinst {
 public:
  tqiRemoteFormopen(appinst* form, tqitemref* parent, short attnum, int32_t* ident);
  // The item of form under parent at attribute number attnum; the caller
  // owns it.
  static tqiRemoteFormopen* make(appinst* form, tqitemref* parent, short attnum);
};
