// The notation item of an open remote form.

#include "server/tqiremoteformopen.h"

#include "library/instance.h"

tqiRemoteFormopen::tqiRemoteFormopen(appinst* form, tqitemref* parent, short attnum, int32_t* ident)
    : tqiAppinst(form, kRemoteFormopenItem, parent, attnum, tqiAppinst::attnum0(), ident) {}

tqiRemoteFormopen* tqiRemoteFormopen::make(appinst* form, tqitemref* parent, short attnum) {
  return new tqiRemoteFormopen(form, parent, attnum, nullptr);
}
