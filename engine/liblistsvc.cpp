// The built-in answers of the library list service (no library is open)
// and its slot.

#include "engine/liblistsvc.h"

#include "core/iface/classref.h"
#include "core/text/strxxx.h"
#include "core/util/service.h"

namespace {

// A function-local static is built on the first call, so setliblistservice can be called from
// another file's static initialiser before anything here has been set up.
serviceslot<liblistservice>& slot() {
  static serviceslot<liblistservice> s;
  return s;
}

}  // namespace

tqappfile* liblistservice::first() { return nullptr; }
// A loop that steps until false ends at once, and the cursor is reset to null even if the caller
// passed a library.
bool liblistservice::next(tqappfile*& cursor) {
  cursor = nullptr;
  return false;
}
std::vector<tqappfile*> liblistservice::open() { return {}; }
std::string liblistservice::name(tqappfile*) { return {}; }
tqappfile* liblistservice::find(const strxxx&) { return nullptr; }
bool liblistservice::infile(tqappfile*) { return false; }
bool liblistservice::multiuser(tqappfile*) { return false; }
bool liblistservice::samefile(tqappfile*, const str255&) { return false; }
// Both results are zeroed, so a caller that ignores the false answer still reads no class;
// findclassas and nextclass leave theirs as passed.
bool liblistservice::findclass(tqappfile*, const strxxx&, int32_t& cls, fmtty& type) {
  cls = 0;
  type = 0;
  return false;
}
bool liblistservice::nextclass(tqappfile*, int32_t&, fmtty, strxxx*) { return false; }
bool liblistservice::findclassas(tqappfile*, const strxxx&, int32_t&, fmtty&, uchar, uchar) { return false; }
// Clearing matters when the caller reuses one string for several classes: without it the previous
// class's name would remain.
void liblistservice::classname(tqappfile*, int32_t, strxxx& name) { name.clear(); }
void liblistservice::classdesc(tqappfile*, int32_t, strxxx& desc) { desc.clear(); }
fmtty liblistservice::classtype(tqappfile*, int32_t) { return 0; }
int32_t liblistservice::classflags(tqappfile*, int32_t) { return 0; }
void liblistservice::classinfo(tqappfile*, int32_t, short, fldval&) {}
bool liblistservice::superclass(tqappfile*, int32_t, classref& super, strxxx*) {
  super = classref{};
  return false;
}

liblistservice& liblist() { return slot().get(); }
liblistservice* setliblistservice(liblistservice* service) { return slot().set(service); }
