#pragma once
// The notation item of an open task (item kind 55). A file of its own
// because it is the task layer's: what every instance item answers, and the
// task's related task, whether it may be active and whether it belongs to
// the development environment (appinst::kRelatedTask and the two after it).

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
