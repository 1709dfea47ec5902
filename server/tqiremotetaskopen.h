#pragma once
// The notation item of an open remote task (item kind 89). Only what every
// instance item answers is here yet; the remote task's own attributes come
// with the rest of the remote task layer.

#include <cstdint>

#include "library/tqiappinst.h"

class appinst;

class tqiRemoteTaskopen : public tqiAppinst {
 public:
  tqiRemoteTaskopen(appinst* task, tqitemref* parent, short attnum, int32_t* ident);
  // The item of task under parent at attribute number attnum; the caller
  // owns it.
  static tqiRemoteTaskopen* make(appinst* task, tqitemref* parent, short attnum);
};
