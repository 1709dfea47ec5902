#include "engine/notation/tqitemref.h"

#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/util/liveobjects.h"
#include "core/util/resources.h"
#include "engine/clientsvc.h"
#include "engine/locptype.h"
#include "engine/notation/tqivar.h"

namespace {

// The live items and the counter their identity numbers come from. Kept for
// the whole run (never destroyed), so that items deleted during shut-down
// still find them.
liveregistry& registry() {
  static liveregistry* r = new liveregistry;
  return *r;
}

identcounter& counter() {
  static identcounter* c = new identcounter;
  return *c;
}

}  // namespace

tqitemref::tqitemref(itemtype kind, tqitemref* parent, short anum, int32_t* ident)
    : mKind(kind), mParent(parent), mParentIdent(parent ? parent->mIdent : 0), mAnum(anum) {
  mIdent = counter().next();
  registry().add(this, mIdent);
  mTag = kTag;
  if (ident) *ident = mIdent;
}

tqitemref::~tqitemref() {
  tqitemref* parent = valparent() ? mParent : nullptr;
  registry().remove(this);
  mTag = 0;
  mIdent = 0;
  mParent = nullptr;
  delete parent;
}

void tqitemref::setlastident(int32_t n) { counter().setlast(n); }

int32_t tqitemref::liveident(const tqitemref* item) { return registry().ident(item); }

bool tqitemref::isvaliditem(const tqitemref* item, int32_t ident) {
  // Only a registered item is read, so the tag test never touches freed memory.
  return ident != 0 && liveident(item) == ident && item->mTag == kTag;
}

bool tqitemref::valparent() const { return isvaliditem(mParent, mParentIdent); }

tqitemref* tqitemref::dup1(int32_t* ident) const {
  auto* copy = new tqitemref(mKind, nullptr, mAnum, ident);
  copy->mImplied = mImplied;
  copy->mBynumber = mBynumber;
  return copy;
}

tqitemref* tqitemref::dup(int32_t* ident) const {
  tqitemref* copy = dup1(ident);
  if (copy == nullptr) return nullptr;
  if (valparent()) {
    tqitemref* up = mParent->dup(&copy->mParentIdent);
    if (up == nullptr) {
      delete copy;
      return nullptr;
    }
    copy->mParent = up;
  }
  return copy;
}

bool tqitemref::isequal(const locptype& loc, tqitemref* other) {
  if (other == nullptr || other->mKind != mKind || other->mAnum != mAnum) return false;
  const bool mine = valparent();
  if (mine != other->valparent()) return false;
  return !mine || mParent->isequal(loc, other->mParent);
}

bool tqitemref::issimplefnxn(uchar, uchar, uchar, locptype&, int32_t& fn, int16_t& xn) {
  fn = 0;
  xn = 0;
  return false;
}

bool tqitemref::operator!() const {
  for (const tqitemref* p = this; p != nullptr; p = p->valparent() ? p->mParent : nullptr)
    if (p->mKind != kPlainItem) return false;
  return true;
}

bool tqitemref::isemptyitem(const locptype&) const { return mKind == kPlainItem && mAnum == 0 && !valparent(); }

tqchan* tqitemref::getchan() const { return nullptr; }

tqitemref* tqitemref::makeattitem(const locptype&, short anum, uchar check) {
  if (check) return nullptr;
  return new tqitemref(kPlainItem, this, anum);
}

bool tqitemref::isresolved(uchar) const {
  for (const tqitemref* p = this; p != nullptr; p = p->valparent() ? p->mParent : nullptr)
    if (p->mKind >= kFirstUnresolved && p->mKind <= kLastUnresolved) return false;
  return true;
}

bool tqitemref::resolve(const locptype&, tqitemref*& out, uchar) const {
  out = nullptr;
  return false;
}

bool tqitemref::getlstelem(lsttype*& list, short& column, int32_t& row) const {
  list = nullptr;
  column = 0;
  row = 0;
  return false;
}

void tqitemref::setinstlocp(const locptype&) {}

bool tqitemref::fulltoken(const locptype& loc, int32_t capacity, uchar* buffer, int32_t& length, uchar trySimple) {
  if (trySimple) {
    locptype at = loc;
    int32_t fn;
    int16_t xn;
    if (issimplefnxn(1, 1, 1, at, fn, xn)) {
      fldfnxn ref;
      ref.set(at, fn, xn);
      return ref.gettoken(capacity, buffer, length);
    }
  }
  length = 0;
  return false;
}

bool tqitemref::setfromtoken(tqitemref*& out, const locptype&, const uchar*, int32_t, int32_t&) {
  out = nullptr;
  return false;
}

bool tqitemref::nexttoken(const locptype&, const uchar*, int32_t&, int32_t, ntytype&, uchar&, uchar&, int32_t&,
                          int32_t&) {
  return false;
}

int16_t tqitemref::reencodeToken(const locptype&, ntytype, const uchar*, int32_t, uchar, uchar, const uchar*,
                                 bsfldval*) {
  return kErrNotSupported;
}

int16_t tqitemref::setfromfullname(tqitemref*, tqitemref*& out, const locptype&, uchar, const uchar*, int32_t,
                                   int32_t&, int32_t&, int32_t&, uchar) {
  out = nullptr;
  return kErrNotSupported;
}

bool tqitemref::nextmatchname(tqitemref*&, const locptype&, uchar, const uchar*, int32_t, uchar) { return false; }

bool tqitemref::setsimplefnxn(tqitemref*& out, const locptype& loc, int32_t fn, int16_t xn) {
  out = tqiVar::make(loc, fn, xn, nullptr, 0);
  return out != nullptr;
}

bool tqitemref::getlststuff(uchar, uchar, fldfnxn& var, short& steps, short*, int32_t*) {
  // No item of the base leads into a list.
  var.set1(qnil);
  steps = 0;
  return false;
}

tqitemref* tqitemref::setparmrefitem(tqitemref* item) {
  // One per thread: each method stack runs on its own thread.
  static thread_local tqitemref* current = nullptr;
  tqitemref* previous = current;
  current = item;
  return previous;
}

void tqitemref::getanumtext(short n, strxxx& out) {
  str255 text;
  rstr(26000 + n, text, kCsetNative);
  const short colon = text.pos(":", kCsetNative);
  if (colon > 1) text.setlen(static_cast<short>(colon - 1));
  out = text;
}
