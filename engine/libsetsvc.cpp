// The built-in answers of the library settings service (no library's
// settings are known) and its slot.

#include "engine/libsetsvc.h"

#include "core/util/service.h"
#include "core/value/fldval.h"

namespace {

// Built on first use, so an installer run during static initialisation finds a working slot
// whatever the order of the files.
serviceslot<libsettingsservice>& slot() {
  static serviceslot<libsettingsservice> s;
  return s;
}

}  // namespace

bool libsettingsservice::calcerrors(const tqappfile*) { return false; }
bool libsettingsservice::showfilenames(const tqappfile*) { return false; }
bool libsettingsservice::stdfieldnames(const tqappfile*) { return false; }
bool libsettingsservice::quotedexport(const tqappfile*) { return false; }
bool libsettingsservice::alwaysprivate(const tqappfile*) { return false; }
bool libsettingsservice::nodebug(const tqappfile*) { return false; }
// The value is overwritten before the error is returned, so a caller that reads it without testing
// the result gets empty text, not what an earlier call left there.
short libsettingsservice::misc(tqappfile*, short, fldval& value) {
  value.setchar(str255(), 0);
  return 1;
}
short libsettingsservice::setmisc(tqappfile*, short, fldval&, uchar) { return 1; }
void libsettingsservice::appname(tqappfile*, str255& name, uchar) { name = str255(); }
str255 libsettingsservice::internalname(const tqappfile*) { return str255(); }
short libsettingsservice::setalwaysprivate(tqappfile*) { return 1; }
appinst* libsettingsservice::privateowner(const tqappfile*) { return nullptr; }
void libsettingsservice::setprivateowner(tqappfile*, appinst*) {}
// Nothing is stored, so nodebug still answers false after a call with on set; setprivateowner and
// setcannotclose likewise leave their matching queries unchanged.
void libsettingsservice::setnodebug(tqappfile*, bool) {}
bool libsettingsservice::cannotclose(const tqappfile*) { return false; }
void libsettingsservice::setcannotclose(tqappfile*, bool) {}
int16_t libsettingsservice::curuser(const tqappfile*) { return -1; }
uchar libsettingsservice::setmultiuser(tqappfile*, uchar) { return 0; }
// All three counts are set even though the result is an error, so none is left uninitialised in
// the caller.
short libsettingsservice::blockcounts(tqappfile*, int32_t& total, int32_t& free, int32_t& used) {
  total = free = used = 0;
  return 1;
}
short libsettingsservice::setblockcount(tqappfile*, int32_t) { return 1; }
short libsettingsservice::setunicode(tqappfile*) { return 1; }
tqitemref* libsettingsservice::prefsitem(const locptype&, tqappfile*, tqitemref*) { return nullptr; }

// The slot is asked on each call, so a service installed later takes effect at the next call; a
// reference kept from before still names the old one.
libsettingsservice& libsettings() { return slot().get(); }
libsettingsservice* setlibsettingsservice(libsettingsservice* service) { return slot().set(service); }
