// The built-in answers of the shell's libraries and data files, and their
// slot: no library is open and none opens or closes.

#include "engine/method/libshell.h"

#include "core/iface/gmvars.h"
#include "core/util/service.h"
#include "engine/method/handlers.h"

// Fallback bodies for a service reached through libshell(): the queries answer false or null and
// the operations return kErrCmdUnavailable, so a subclass needs to override only what it supports.
bool libshellservice::libraryopen() { return false; }
bool libshellservice::canallclose() { return false; }
bool libshellservice::closeallapp(uchar, uchar) { return false; }
bool libshellservice::closeapp(tqappfile*, uchar) { return false; }
int16_t libshellservice::openapp(const strxxx&, tqappfile*& app) {
  // Cleared before the refusal, so a caller that overlooks the error code holds no stale library
  // pointer.
  app = nullptr;
  return kErrCmdUnavailable;
}
int16_t libshellservice::startup(tqappfile*) { return kErrCmdUnavailable; }
int16_t libshellservice::opendata(const strxxx&) { return kErrCmdUnavailable; }
int16_t libshellservice::firstlibraries() { return kErrCmdUnavailable; }
int16_t libshellservice::changedata(tqchan*& chan, uchar, uchar, const strxxx*, uchar) {
  chan = nullptr;
  // The flag is per-thread state that outlives the call; without this reset, one left set by an
  // earlier command would read as a file opened here.
  threadGMvars::current().flag = 0;
  return kErrCmdUnavailable;
}
tqappfile* libshellservice::topapp() { return nullptr; }
// Calls the virtual topapp(), so a subclass overriding that alone changes this answer too.
tqappfile* libshellservice::imelibrary() { return topapp(); }
int16_t libshellservice::opendefaultdata(tqappfile*) { return kErrCmdUnavailable; }
int16_t libshellservice::saveall() { return kErrCmdUnavailable; }
int16_t libshellservice::askforlibrary(uchar, uchar, uchar) { return kErrCmdUnavailable; }
int16_t libshellservice::selectuser(tqappfile*) { return kErrCmdUnavailable; }

namespace {
serviceslot<libshellservice> gSlot;
}  // namespace

libshellservice* setlibshellservice(libshellservice* s) { return gSlot.set(s); }
// Looked up on each call, so a newly installed service answers from the next call on.
libshellservice& libshell() { return gSlot.get(); }

tqappfile* gIMEgetLibrary() { return libshell().imelibrary(); }
