// The built-in answers of the data manager client's name service and the
// tqclientsvc functions that ask the installed one.

#include "core/iface/clientsvc.h"

#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/util/service.h"

// Answers name and reference lookups for the value and list layers through one replaceable
// clientservice, whose base version finds nothing. The tqclientsvc functions fetch the installed
// service on each call and hand back its answer as it stands. Callers must go by the returned
// value first, since not every base answer writes its output arguments.
bool clientservice::findname(const locptype&, const strxxx&, fldfnxn& ref, uchar) {
  ref.set1(qnil);
  return false;
}

// Leaves info and name as they were, unlike getname, which clears its string; after false neither
// may be read as an answer.
bool clientservice::getfinfo(fldfnxn&, finfotype&, strxxx*, uchar) { return false; }

bool clientservice::isvalid(fldfnxn&) { return false; }

int16_t clientservice::examcalc(const locptype&, short, const uchar*, int32_t, handle& types) {
  // Drops any map the caller's handle held, so one from an earlier token stream cannot be taken
  // for this one's.
  types.alloc(0);
  return kErrNotSupported;
}

bool clientservice::getname(fldfnxn&, uchar, uchar, strxxx& name) {
  name.clear();
  return false;
}

tqclf* clientservice::findclf(tqtrans*, const locptype&, int32_t) { return nullptr; }

// With false, field names are matched with regard to case.
bool clientservice::ignfldcase(tqappfile*) { return false; }

bool clientservice::gettokenffmt(const locptype&, int32_t, rdeftype*& rdef, uchar& owned, uchar*) {
  // No client file classes are registered before the data manager exists.
  rdef = nullptr;
  // Zero tells the caller there is no definition to delete, matching the null rdef. The nocase
  // argument is not written here, so it carries no answer after false.
  owned = 0;
  return false;
}

namespace {
serviceslot<clientservice> gSlot;
// Looked up on each call rather than kept, so replacing the service leaves no function here
// holding the previous one.
clientservice& service() { return gSlot.get(); }
}  // namespace

clientservice* setclientservice(clientservice* s) { return gSlot.set(s); }

namespace tqclientsvc {
bool findname(const locptype& loc, const strxxx& name, fldfnxn& ref, uchar flags) {
  return service().findname(loc, name, ref, flags);
}
bool getfinfo(fldfnxn& ref, finfotype& info, strxxx* name, uchar flags) {
  return service().getfinfo(ref, info, name, flags);
}
bool isvalid(fldfnxn& ref) { return service().isvalid(ref); }
int16_t examcalc(const locptype& loc, short kind, const uchar* tokens, int32_t n, handle& types) {
  return service().examcalc(loc, kind, tokens, n, types);
}
bool getname(fldfnxn& ref, uchar mode, uchar flag, strxxx& name) { return service().getname(ref, mode, flag, name); }
tqclf* findclf(tqtrans* trans, const locptype& loc, int32_t group) { return service().findclf(trans, loc, group); }
bool ignfldcase(tqappfile* lib) { return service().ignfldcase(lib); }
bool gettokenffmt(const locptype& loc, int32_t kind, rdeftype*& rdef, uchar& owned, uchar* nocase) {
  return service().gettokenffmt(loc, kind, rdef, owned, nocase);
}
}  // namespace tqclientsvc
