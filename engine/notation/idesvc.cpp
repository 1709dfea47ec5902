// The built-in answers of the development environment's tool windows, its
// class browser and component store (no tool is there) and of the class
// objects that apply link tables (none).

#include "engine/notation/idesvc.h"

#include "engine/notation/idebrowsersvc.h"

#include "core/util/service.h"
#include "engine/method/handlers.h"
#include "engine/notation/classlinks.h"

bool idetoolservice::inspectoropen() { return false; }
int16_t idetoolservice::showinspector() { return kErrCmdUnavailable; }
void idetoolservice::inspectstart(uchar) {}
void idetoolservice::inspect(const locptype&, void*, tqappfile*, tqitemref*, uchar) {}
void idetoolservice::inspectend() {}
void idetoolservice::inspectclear(void*, uchar) {}
void idetoolservice::inspectorupdateall() {}
void idetoolservice::inspectorupdate(short, uchar) {}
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
bool idetoolservice::userswindow(tqappfile*, uchar) { return false; }
int16_t idetoolservice::componentlibraries(tqappfile*) { return kErrCmdUnavailable; }
bool idetoolservice::documentation(const strxxx&, uchar) { return false; }
int16_t idetoolservice::traceprint() { return kErrCmdUnavailable; }

namespace {
serviceslot<idetoolservice>& slot() {
  static serviceslot<idetoolservice> s;
  return s;
}
}  // namespace

idetoolservice* setidetoolservice(idetoolservice* service) { return slot().set(service); }
idetoolservice& idetools() { return slot().get(); }

int16_t idebrowserservice::librarybrowser() { return kErrCmdUnavailable; }
bool idebrowserservice::includescompstore() { return false; }
void idebrowserservice::includecompstore(uchar) {}
bool idebrowserservice::uniquename(strxxx&, tqappfile*, uchar) { return false; }
int32_t idebrowserservice::instanceopen(const fmtref&) { return 0; }
void idebrowserservice::closeclass(const fmtref&) {}
int16_t idebrowserservice::componentstore(uchar) { return kErrCmdUnavailable; }
bool idebrowserservice::wizardlist(fldval&, int32_t) { return false; }
void idebrowserservice::wizardclasses(fldval&, int32_t, int32_t) {}
bool idebrowserservice::wizardclass(tqappfile*, int32_t, int32_t, const strxxx&, int16_t&) { return false; }
void idebrowserservice::compstoretype(const fmtref&) {}
tqcmd* idebrowserservice::setupclass(const fmtref&) { return nullptr; }

namespace {
serviceslot<idebrowserservice> gBrowsers;
}  // namespace

idebrowserservice* setidebrowserservice(idebrowserservice* service) { return gBrowsers.set(service); }
idebrowserservice& idebrowsers() { return gBrowsers.get(); }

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
