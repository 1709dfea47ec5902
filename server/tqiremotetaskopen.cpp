// The notation item of an open remote task.

#include "server/tqiremotetaskopen.h"

#include "library/instance.h"

tqiRemoteTaskopen::tqiRemoteTaskopen(appinst* task, tqitemref* parent, short attnum, int32_t* ident)
    : tqiAppinst(task, kRemoteTaskopenItem, parent, attnum, tqiAppinst::attnum0(), ident) {}

tqiRemoteTaskopen* tqiRemoteTaskopen::make(appinst* task, tqitemref* parent, short attnum) {
  return new tqiRemoteTaskopen(task, parent, attnum, nullptr);
}
