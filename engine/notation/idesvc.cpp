// The built-in answers of the development environment's tool windows (no
// tool is there) and of the class objects that apply link tables (none).

#include "engine/notation/idesvc.h"

#include "core/util/service.h"
#include "engine/notation/classlinks.h"
#include "engine/method/handlers.h"

bool idetoolservice::inspectoropen() { return false; }
int16_t idetoolservice::showinspector() { return kErrCmdUnavailable; }
void idetoolservice::inspectstart(uchar) {}
void idetoolservice::inspect(const locptype&, void*, tqappfile*, tqitemref*, uchar) {}
void idetoolservice::inspectend() {}
void idetoolservice::inspectclear(void*, uchar) {}
void idetoolservice::inspectorupdateall() {}
int16_t idetoolservice::librarybrowser() { return kErrCmdUnavailable; }
bool idetoolservice::includescompstore() { return false; }
void idetoolservice::includecompstore(uchar) {}
bool idetoolservice::uniquename(strxxx&, tqappfile*, uchar) { return false; }
int32_t idetoolservice::instanceopen(const fmtref&) { return 0; }
void idetoolservice::closeclass(const fmtref&) {}
int16_t idetoolservice::componentstore(uchar) { return kErrCmdUnavailable; }
bool idetoolservice::wizardlist(fldval&, int32_t) { return false; }
void idetoolservice::wizardclasses(fldval&, int32_t, int32_t) {}
void idetoolservice::compstoretype(const fmtref&) {}
bool idetoolservice::wizardclass(tqappfile*, int32_t, int32_t, const strxxx&, int16_t&) { return false; }
tqcmd* idetoolservice::setupclass(const fmtref&) { return nullptr; }
int16_t idetoolservice::inheritancetree(const fmtref*) { return kErrCmdUnavailable; }
int16_t idetoolservice::notationinspector(tqitemref*) { return kErrCmdUnavailable; }
int16_t idetoolservice::topwndmod() { return kErrCmdUnavailable; }
void idetoolservice::classreadonlychanged(const fmtref&) {}
int16_t idetoolservice::tracewindow() { return kErrCmdUnavailable; }
int16_t idetoolservice::databrowser(uchar) { return kErrCmdUnavailable; }
int16_t idetoolservice::segmentwindow(tqchan*) { return kErrCmdUnavailable; }
void idetoolservice::tracewindowrenew() {}
bool idetoolservice::tracewindowopen() { return false; }
void idetoolservice::tracewindowshow(int32_t) {}

namespace {
serviceslot<idetoolservice>& slot() {
  static serviceslot<idetoolservice> s;
  return s;
}
}  // namespace

idetoolservice* setidetoolservice(idetoolservice* service) { return slot().set(service); }
idetoolservice& idetools() { return slot().get(); }

bool classlinkservice::applylinks(const fmtref&, short, linktabtype&, int16_t& err) {
  err = 0;
  return false;
}

namespace {
serviceslot<classlinkservice>& classlinkslot() {
  static serviceslot<classlinkservice> s;
  return s;
}
}  // namespace

classlinkservice* setclasslinkservice(classlinkservice* service) { return classlinkslot().set(service); }
classlinkservice& classlinks() { return classlinkslot().get(); }
