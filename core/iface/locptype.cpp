// The execution location's own members (setting it from a class or
// instance, its class reference, whether its library is open), the slot of
// the location service with its built-in answers, and the members that ask
// the service.

#include "core/iface/locptype.h"

#include "core/iface/dmvars.h"
#include "core/iface/openlibs.h"
#include "core/iface/tqtrans.h"
#include "core/util/service.h"

namespace {
serviceslot<locationservice> gSlot;
locationservice& service() { return gSlot.get(); }
}  // namespace

locationservice* setlocationservice(locationservice* s) { return gSlot.set(s); }

// The instance is assigned after set(), which clears inst; in the other order it would be lost.
locptype::locptype(superinst* instance, const classref& ref) {
  set(ref);
  inst = instance;
}

// Starts the location afresh, with no instance, run or stack. The class number is stored offset by
// kClassBase, so class 3 becomes kClassBase + 3; the offset is added to 0 too, unlike in setfref.
void locptype::set(const classref& ref) {
  app = ref.app;
  cls = ref.cls + kClassBase;
  inst = nullptr;
  seqn = nullptr;
  seqnum = 0;
  stack = nullptr;
  flags = 0;
  inherited = 0;
}

// Class 0 stays 0 without the offset, since cls == 0 is the mark for "no class" that getfref and
// hasclass test. The flags and inherited fields keep their values, which set() would clear.
void locptype::setfref(tqappfile* lib, int32_t clsno) {
  app = lib;
  cls = clsno != 0 ? clsno + kClassBase : 0;
  inst = nullptr;
  seqn = nullptr;
  seqnum = 0;
  stack = nullptr;
}

// Moves the location to another instance within the same method stack: setfref clears the stack,
// so it is saved before and put back after. The instance too must be assigned after setfref, while
// seqn and seqnum stay cleared.
void locptype::setinst(superinst* instance, tqappfile* lib, int32_t clsno) {
  tqcSstack* keep = stack;
  setfref(lib, clsno);
  inst = instance;
  stack = keep;
}

// Tests the library alone; a true answer says nothing about whether inst or seqn still name
// something live.
bool locptype::isvalid() const { return openlibs::isopen(app); }

// Takes the offset off again, so kClassBase + 3 gives class 3. Without a class the whole reference
// is emptied, even if app is set, as after setfref(lib, 0).
void locptype::getfref(classref& ref) const {
  if (cls != 0) {
    ref.app = app;
    ref.cls = cls - kClassBase;
  } else {
    ref = classref{};
  }
}

// A location without a class is answered here, so the service is asked only when cls is nonzero.
bool locptype::hasclass() const { return cls != 0 && service().hasclass(*this); }
void locptype::gettvarsfref(classref& ref) const { service().gettvarsfref(*this, ref); }
superinst* locptype::getsuperinst() const { return service().getsuperinst(*this); }
appinst* locptype::getinst() const { return service().getinst(*this); }
superinst* locptype::getivarsinst() const { return service().getivarsinst(*this); }
superinst* locptype::gettvarsinst() const { return service().gettvarsinst(*this); }
appinst* locptype::getcallinginst() const { return service().getcallinginst(*this); }
tqcSeqn* locptype::liverun() const { return service().liverun(*this); }
void locptype::getlocal(tqappfile*& lib, int32_t& clsno, short& list, short& index) const {
  service().getlocal(*this, lib, clsno, list, index);
}
tqcSstack* locptype::getStack() const { return service().getStack(*this); }
tqtrans* locptype::getTrans() const { return service().getTrans(*this); }
bool locptype::isequal(const locptype& other, short code) const { return service().isequal(*this, other, code); }
// Passes the location itself, not a copy, so the service can change it in place; the same holds
// for maketasklocp.
bool locptype::nextsuper(uchar checkValid) { return service().nextsuper(*this, checkValid); }
bool locptype::maketasklocp() { return service().maketasklocp(*this); }

// The transaction a location's work runs in: the thread's current one.
tqtrans* transof(const locptype*) { return threadDMvars::current().currtrans; }

// The built-in answers: nothing above the value layer is there.
bool locationservice::hasclass(const locptype&) { return false; }
void locationservice::gettvarsfref(const locptype&, classref& ref) { ref = classref{}; }
superinst* locationservice::getsuperinst(const locptype&) { return nullptr; }
appinst* locationservice::getinst(const locptype&) { return nullptr; }
superinst* locationservice::getivarsinst(const locptype&) { return nullptr; }
superinst* locationservice::gettvarsinst(const locptype&) { return nullptr; }
appinst* locationservice::getcallinginst(const locptype&) { return nullptr; }
tqcSeqn* locationservice::liverun(const locptype&) { return nullptr; }
// All four outputs are written, so callers may pass variables they haven't initialised.
void locationservice::getlocal(const locptype&, tqappfile*& lib, int32_t& clsno, short& list, short& index) {
  lib = nullptr;
  clsno = 0;
  list = 0;
  index = 0;
}
// Gives the stored pointer unchecked: null after set() or setfref(), kept across setinst().
tqcSstack* locationservice::getStack(const locptype& loc) { return loc.stack; }
// Without method stacks, the thread's current transaction.
tqtrans* locationservice::getTrans(const locptype&) { return threadDMvars::current().currtrans; }
// Without the notation codes' owners, only identical locations compare equal.
bool locationservice::isequal(const locptype& loc, const locptype& other, short) {
  // The stack, flags and inherited fields aren't compared, so two locations that differ only in
  // their stack are equal. The code argument has no effect here.
  return loc.app == other.app && loc.cls == other.cls && loc.inst == other.inst && loc.seqn == other.seqn &&
         loc.seqnum == other.seqnum;
}
// False with the location unchanged, so a walk up the superclasses ends at its first step.
bool locationservice::nextsuper(locptype&, uchar) { return false; }
bool locationservice::maketasklocp(locptype&) { return false; }
