// The notation item of an open task, and its installation as the maker the
// instances ask for the task of an instance.

#include "server/tqitaskopen.h"

#include "core/iface/instance.h"

tqiTaskopen::tqiTaskopen(appinst* task, tqitemref* parent, short attnum, int32_t* ident)
    : tqiAppinst(task, kTaskopenItem, parent, attnum, tqiAppinst::attnum0(), ident) {}

tqiTaskopen* tqiTaskopen::make(appinst* task, tqitemref* parent, short attnum) {
  return new tqiTaskopen(task, parent, attnum, nullptr);
}

namespace {

tqitemref* maketask(appinst* task, tqitemref* parent, short attnum) { return tqiTaskopen::make(task, parent, attnum); }

// Installed when the program is loaded, before anything asks.
const bool gInstalled = (settaskitemmaker(&maketask), true);

}  // namespace
