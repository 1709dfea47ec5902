// The built-in answers of the engine's instance service (no instance is
// known) and its slot.

#include "engine/appinstsvc.h"

#include "core/util/service.h"

namespace {

// Holds the service through which the engine asks about instances, with base-class answers that
// fit a program having none. Callers reach the current service through appinsts, and
// setappinstservice swaps it and then raises the task stamp. The slot is a function-local static,
// so it is built on first use, even when that comes from another file's static initialiser.
serviceslot<appinstservice>& slot() {
  static serviceslot<appinstservice> s;
  return s;
}

}  // namespace

bool appinstservice::isinst(const appinst*, int32_t, uchar, uchar) { return false; }
appinst* appinstservice::asinst(superinst*) { return nullptr; }
// Clearing the cursor along with the false result also ends a walk that tests only the cursor.
bool appinstservice::next(appinst*& cursor, fmtty, uchar) {
  cursor = nullptr;
  return false;
}
appinst* appinstservice::find(fmtty, const locptype&, const strxxx&, uchar) { return nullptr; }
appinst* appinstservice::activetask() { return nullptr; }
bool appinstservice::isprivate(appinst*, uchar) { return true; }
bool appinstservice::fieldhasmethod(superinst*, short, const strxxx&) { return false; }
superinst* appinstservice::objectlevel(tqitemref*) { return nullptr; }
void appinstservice::settermination(appinst*, handle&) {}
bool appinstservice::totalattrib(superinst*, short, fldfnxn*, lsttype*, short, fldval&) { return false; }
bool appinstservice::levelattrib(superinst*, tqitemref*, short, short, short, valpasstype&, fldval&) { return false; }
bool appinstservice::isobjectlevel(const superinst*) { return false; }
fmtty appinstservice::leveltype(const superinst*) { return 0; }
bool appinstservice::levelmessage(superinst*, tqitemref*, short, fldval*, short, short, short, valpasstype&,
                                  fldval&) {
  return false;
}
bool appinstservice::levelsend(superinst*, short, fldval*, short, const locptype*, uchar*, int32_t, fldval*) {
  return false;
}
appinst* appinstservice::shownwindow(appinst*) { return nullptr; }
// No instance belongs to a task here, so only a null task matches.
bool appinstservice::intask(const superinst*, const superinst* task) { return task == nullptr; }
superinst* appinstservice::libtask(const tqappfile*) { return nullptr; }

appinstservice& appinsts() { return slot().get(); }
appinstservice* setappinstservice(appinstservice* service) {
  appinstservice* const before = slot().set(service);
  // Raised after the swap: the other way round, a thread could keep the previous service's answer
  // under the new stamp.
  appinstservice::starttaskchanged();
  return before;
}
