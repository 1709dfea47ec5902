// The built-in answers of the table instance service: no table instances.

#include "engine/tablesvc.h"

#include "core/util/service.h"
#include "engine/method/handlers.h"

namespace {
// The slot is a local static, so it is constructed on the first call, whichever of settableservice
// and tables comes first, and both share it.
serviceslot<tableservice>& slot() {
  static serviceslot<tableservice> s;
  return s;
}
}  // namespace

// The parameters stay unnamed because nothing is read or written: the list is left as the caller
// passed it, and the error code alone says that no table instance was made.
int16_t tableservice::definefromclass(lsttype*, const classref&, tqitemref*, valpasstype*, uchar) {
  return kErrCmdUnavailable;
}
int16_t tableservice::initforvariable(lsttype*, const classref&, fldval*, uchar) { return kErrCmdUnavailable; }
int16_t tableservice::definefromcommand(lsttype*, const classref&, fldfnxn&, const std::vector<uchar>&) {
  return kErrCmdUnavailable;
}
int16_t tableservice::newlike(lsttype*, appinst*, fldfnxn&) { return kErrCmdUnavailable; }
void tableservice::initheld(lsttype*, fldval*, uchar) {}
// Null stands for no instance made, so the list goes on as a plain one.
appinst* tableservice::fromdisk(lsttype*, const classref&, crbtype*) { return nullptr; }
appinst* tableservice::copyfor(lsttype*, appinst*) { return nullptr; }
bool tableservice::columnattrib(appinst*, short, short, short, short, fldval&, fldval&) { return false; }

tableservice* settableservice(tableservice* service) { return slot().set(service); }
tableservice& tables() { return slot().get(); }
