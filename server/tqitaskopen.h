#pragma once
// The notation item of an open task (item kind 55). A file of its own
// because it is the task layer's: only what every instance item answers is
// here yet; the task's own attributes come with the rest of the task layer.

#include <cstdint>

#include "library/tqiappinst.h"

class appinst;

class tqiTaskopen : public tqiAppinst {
 public:
  tqiTaskopen(appinst* task, tqitemref* parent, short attnum, int32_t* ident);
  // The item of task under parent at attribute number attnum; the caller
  // owns it.
  static tqiTaskopen* make(appinst* task, tqitemref* parent, short attnum);
};
