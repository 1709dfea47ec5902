// The variant value: storage, setters, raw data, ownership and copying.

#include "core/value/fldval.h"

#include <cstring>
#include <new>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/iface/dmvars.h"
#include "core/iface/instview.h"
#include "core/iface/itemview.h"
#include "core/iface/locptype.h"
#include "core/iface/objectview.h"
#include "core/text/unicode.h"
#include "core/util/fldfnxn.h"
#include "platform/errors.h"

namespace {

// Bytes a scalar occupies inline, by type.
int32_t inlinelength(ffttype t) {
  // The widths match the payload types read and written elsewhere: a boolean is an int16_t, a
  // number a double, a date twelve bytes. A type with no inline form gives 0, so makeinline copies
  // nothing for it and getbinlen reports no bytes.
  switch (t) {
    case kBoolean:
      return 2;
    case kDate:
      return 12;
    case kNumber:
      return 8;
    case kInteger:
    case kSequence:
    case fftConstant:
      return 4;
    default:
      return 0;
  }
}

smallcalc* newcalcblock() {
  auto* block = new (std::nothrow) smallcalc;
  if (!block) merror();
  // Only the length is set. The caller fills the bytes and then the real length, or copies a whole
  // block over this one as makemine1 does.
  block->len = 0;
  return block;
}

// The blocks of short texts a thread let go of, kept for its next ones: a
// list or row that is filled cell by cell lets go of one text and makes
// the next for every line, and a kept block spares the allocator both. The
// cache is plain data, so that it can still be used after the thread's
// objects are gone (a value freed by a later destructor then goes to the
// allocator); its keeper, made at the first block kept, gives the blocks
// back when the thread ends.
constexpr int kKeptTexts = 8;
struct textcache {
  // Used as a stack: kept[0] to kept[count - 1] are free blocks, and the last one let go is the
  // first handed out again.
  str255* kept[kKeptTexts];
  int count;
  // Both flags are false until the thread first frees a text, then open alone is true, and after
  // the keeper ends closed alone is true.
  bool open;    // the keeper exists and has not ended
  bool closed;  // the keeper has ended: nothing more is kept
};
thread_local textcache tTexts{};

struct textkeeper {
  textkeeper() { tTexts.open = true; }
  // Once open is false, a text freed later in the thread's shutdown goes straight to delete in
  // freestring, and closed stops a second keeper from being made.
  ~textkeeper() {
    while (tTexts.count > 0) delete tTexts.kept[--tTexts.count];
    tTexts.open = false;
    tTexts.closed = true;
  }
};

str255* newstring() {
  // A kept block still has the characters and length of its last use, so the caller must set both.
  if (tTexts.count > 0) return tTexts.kept[--tTexts.count];
  auto* s = new (std::nothrow) str255;
  if (!s) merror();
  return s;
}

void freestring(str255* s) {
  textcache& c = tTexts;
  // Reaching the declaration runs the keeper's constructor, which sets open, so the very first
  // text freed is already kept below. Testing closed as well keeps a finished thread from touching
  // a destroyed keeper.
  if (!c.open && !c.closed) {
    thread_local textkeeper keeper;
    (void)keeper;
  }
  // With eight blocks kept, the ninth text freed falls through to delete.
  if (c.open && c.count < kKeptTexts) {
    c.kept[c.count++] = s;
    return;
  }
  delete s;
}

}  // namespace

// ---------------------------------------------------------------- helpers

void fldval::clrexstr() { mHasexstr = 0; }
void fldval::clrdfstr() { mHasdfstr = 0; }

// ---------------------------------------------------------------- setters


[[gnu::hot]] void fldval::setdate(const datestamptype& d, short sub) {
  // A sub of 255 asks for the type's default subtype. For a date that is kDateDefault, while the
  // other setters that test for 255 turn it into 0.
  prepare(kDate, sub == 255 ? kDateDefault : sub);
  mKind = fvInline;
  mInl.date = d;
}

void fldval::setbool(short state, short sub) {
  prepare(kBoolean, sub == 255 ? 0 : sub);
  mKind = fvInline;
  mInl.b = state;
}

void fldval::setconstant(short n) {
  prepare(fftConstant, 0);
  mKind = fvInline;
  mInl.l = n;
}

void fldval::setchar(const strxxx& s, short sub) {
  // Read before the data is set: setbinary marks the value as native, and when s is this value's
  // own string it may rewrite s as well.
  const uchar cs = s.cset();
  if (mKind == fvString && stringptr() == &s) {
    // Setting a value from the string it already holds: copy it out first.
    str255 copy(s);
    // The test above also catches a string the value merely borrows. The overlap check in
    // setbinary looks at owned storage alone, so that case has to be copied out here.
    setbinary(kCharacter, copy.chars(), copy.len(), sub);
  } else {
    setbinary(kCharacter, s.chars(), s.len(), sub);
  }
  mCset = cs;
}

void fldval::setchar(uchar cs, const uchar* p, int32_t n, short sub) {
  setbinary(kCharacter, p, n, sub);
  // Must follow setbinary, which resets the character set to kCsetNative.
  mCset = cs;
}

void fldval::setchar(uchar cs, handle h, uchar own, short sub) {
  setbinary(kCharacter, h, own, sub);
  mCset = cs;
}

void fldval::setchar(qniltype, short sub) {
  prepare(kCharacter, sub);
  mKind = fvEmpty;
  mCset = kCsetUnset;
}

void fldval::setcharptr(strxxx& s, short sub) {
  prepare(kCharacter, sub);
  // The value borrows s and does not copy it. With mMine at 0 nulldata1 will not free it, so s
  // must outlive this use or makemine1 must be called first.
  mKind = fvString;
  mInl.p = &s;
  mMine = 0;
  mCset = s.cset();
}

bool fldval::setUtf8Chars(const uchar* p, int32_t n) {
  // No input counts as success and leaves an empty text. A failed conversion below leaves the same
  // empty text but returns false, so the result is what tells the two apart.
  if (n <= 0) {
    setchar(qnil, 0);
    mCset = kCsetNative;
    return true;
  }
  CHRconvFromEncodedCharacters conv(1, p, n, kCsetNative);
  if (conv.error()) {
    setchar(qnil, 0);
    mCset = kCsetNative;
    return false;
  }
  // An extended value can hold up to 255 characters in its own string, so it takes the copying
  // route. A plain value gets a handle here even for a short text.
  if (mIsext && conv.length() <= 255) {
    setchar(kCsetNative, conv.data(), conv.length(), 0);
    return true;
  }
  handle h;
  if (!h.alloc(conv.length() + 4)) merror();
  std::memcpy(h.data(), conv.data(), static_cast<std::size_t>(conv.length()));
  h.setused(conv.length());
  // Passing 1 as own hands the block to the value, so h is not freed here.
  setchar(kCsetNative, h, 1, 0);
  return true;
}

// Stores a copy of n bytes in the first place that suits: the extended value's own string, storage
// already owned, or new storage. A plain value with nothing to reuse puts 5 characters in a
// str255, a 200 byte calculation in a smallcalc, and 300 bytes of either in a handle. A null p
// sets the length and leaves the contents for the caller to fill. A negative n counts as 0.
void fldval::setbinary(ffttype t, const uchar* p, int32_t n, short sub) {
  if (n < 0) n = 0;
  // The source may lie inside this value's own storage, which the steps
  // below reuse or free: take a copy first. Only storage the value owns (or
  // its own short text) is reused or freed; what it borrows is never read
  // here, as its owner may have let it go already (a value stored with
  // makefrom goes on borrowing what it handed over).
  handle saved;
  if (p && n > 0) {
    uchar* own;
    int32_t ownlen;
    hptrlock lock;
    // An extended value's text counts as owned although mMine does not say so, because it lies
    // inside the value itself.
    const bool owned =
        mKind == fvExstr || (mMine && (mKind == fvHandle || mKind == fvString || mKind == fvSmallCalc));
    if (owned) {
      getbinary(own, ownlen, lock);
      // Storage of length 0 is treated as one byte long, so a pointer to its very start is still
      // recognised as the value's own.
      if (own && p >= own && p < own + (ownlen > 0 ? ownlen : 1)) {
        if (!saved.alloc(n)) merror();
        std::memcpy(saved.data(), p, static_cast<std::size_t>(n));
        p = saved.data();
      }
    }
  }
  // A handle is given back by an explicit alloc(0). Doing it in a destructor covers each of the
  // early returns below, after the bytes have been moved to their new place.
  struct Release {
    handle& h;
    ~Release() { h.alloc(0); }
  } release{saved};

  mType = t;
  mSubtype = static_cast<uchar>(sub == 255 ? 0 : sub);
  mCset = kCsetNative;
  const bool calc = t == fftCalculation;
  // A calculation may reuse a smallcalc or a handle. Data of another kind is dropped now, so that
  // the reuse branches below do not see it.
  if (calc && !(mKind == fvSmallCalc || mKind == fvHandle)) {
    if (mKind > fvUnused) nulldata1();
    clrex();
  }

  // Short text of an extended value lives in its own string.
  if (t == kCharacter && n <= 255 && mIsext) {
    if (mKind > fvUnused) nulldata1();
    str255& s = ext().mExstr;
    s.set(p, static_cast<short>(n), kCsetNative);
    // Without source bytes the string still ends up n characters long.
    if (!p) s.setlen(static_cast<short>(n));
    mKind = fvExstr;
    mHasdfstr = 0;
    mHasexstr = 1;
    return;
  }

  // Reuse owned storage where the data fits.
  if (mMine) {
    if (mKind == fvHandle && mHan) {
      // The block grows only when it is too small, with 20 bytes to spare for later growth. A
      // block of size 40 is kept for 30 bytes, but for 100 bytes it is allocated again at 120.
      if (mHan.size() < n && !mHan.alloc(static_cast<int64_t>(n) + 20)) merror();
      if (p && n) std::memmove(mHan.data(), p, static_cast<std::size_t>(n));
      // With n at 0 an owned handle stays a handle with no used bytes. The value becomes fvEmpty
      // only on the path further down, where nothing could be reused.
      mHan.setused(n);
      clrex();
      return;
    }
    if (mKind == fvString && t == kCharacter && n < stringptr()->capacity()) {
      strxxx* s = stringptr();
      if (p)
        s->set(p, static_cast<short>(n), kCsetNative);
      else {
        s->setlen(static_cast<short>(n));
        s->setcset(kCsetNative);
      }
      clrex();
      return;
    }
    if (mKind == fvSmallCalc && calc && n <= 256) {
      smallcalc* c = calcptr();
      if (p && n) std::memmove(c->bytes, p, static_cast<std::size_t>(n));
      c->len = static_cast<int16_t>(n);
      clrex();
      return;
    }
  }

  // Nothing owned fits, so the old data goes before new storage is chosen. The source is still
  // readable, because bytes inside owned storage were copied to saved above.
  if (mKind > fvUnused) nulldata1();
  clrex();
  if (n == 0) {
    mKind = fvEmpty;
    return;
  }
  if (t == kCharacter && n <= 255) {
    str255* s = newstring();
    s->set(p, static_cast<short>(n), kCsetNative);
    if (!p) s->setlen(static_cast<short>(n));
    mInl.p = s;
    mKind = fvString;
    mMine = 1;
    return;
  }
  if (calc && n <= 256) {
    smallcalc* c = newcalcblock();
    if (p) std::memcpy(c->bytes, p, static_cast<std::size_t>(n));
    c->len = static_cast<int16_t>(n);
    mInl.p = c;
    mKind = fvSmallCalc;
    mMine = 1;
    return;
  }
  handle h;
  if (!h.alloc(static_cast<int64_t>(n) + 20)) merror();
  if (p) std::memcpy(h.data(), p, static_cast<std::size_t>(n));
  h.setused(n);
  mHan = h;
  mKind = fvHandle;
  mMine = 1;
}

void fldval::setbinary(ffttype t, handle h, uchar own, short sub) {
  // When the value already holds this very block, releasing first would free what is about to be
  // stored. In that case just the type, subtype, character set and ownership change.
  const bool same = mKind == fvHandle && mHan == h && !h.isnull();
  if (!same) {
    if (mKind > fvUnused) nulldata1();
    clrex();
    mKind = fvHandle;
    mHan = h;
  }
  mType = t;
  mSubtype = static_cast<uchar>(sub == 255 ? 0 : sub);
  mCset = kCsetNative;
  // A nonzero own passes the block to this value, and the caller must then not free it. With 0 the
  // caller keeps it and must keep it alive. A null handle is accepted and reads as zero bytes.
  mMine = own;
}

void fldval::setbinary(ffttype t, qniltype, short sub) {
  prepare(t, sub == 255 ? 0 : sub);
  mKind = fvEmpty;
  mCset = kCsetNative;
}

void fldval::setempty(ffttype t, short sub) {
  if (mKind > fvUnused) nulldata1();
  emptyas(t, sub);
}

void fldval::setnull(ffttype t, short sub) {
  setempty(t, sub);
  // Set last, because emptyas has given the value its empty state. The type and subtype stay, so
  // it is a null of type t.
  mKind = fvNull;
}

void fldval::setdefault(ffttype t, short sub, fdmtype mode) {
  setempty(t, sub);
  // Bit 0x02 of mode chooses null over empty.
  if (mode & 0x02) mKind = fvNull;
}

// The object setters share one rule: the same pointer in the same kind only
// changes the ownership flag; otherwise owned data is released first.
void fldval::setobjectptr(fvkind kind, ffttype type, void* ptr, uchar own) {
  // Without this test prepare could release the object that is about to be stored again.
  if (mKind == kind && mInl.p == ptr && ptr) {
    mMine = own;
    mType = type;
    return;
  }
  prepare(type, 0);
  if (!ptr) {
    mKind = fvEmpty;
    return;
  }
  mKind = kind;
  mInl.p = ptr;
  mMine = own;
}

void fldval::setfnxnptr(fldfnxn* f, uchar own) { setobjectptr(fvFieldRef, kFieldreference, f, own); }

void fldval::setlist(lsttype* list, uchar own, uchar isrow) {
  setobjectptr(fvList, kList, list, own);
  // Set after the call, for both of its paths: the subtype is what marks a list as a row.
  mSubtype = isrow ? 1 : 0;
}

void fldval::setrdef(rdeftype* def, uchar own) { setobjectptr(fvRecDef, fftRecordDefinition, def, own); }

void fldval::setcrbptr(crbtype* row, uchar own) { setobjectptr(fvRowBuffer, fftRowBuffer, row, own); }

void fldval::setobject(objectinst* inst, uchar own) { setobjectptr(fvObject, kObject, inst, own); }

void fldval::setobjref(objectref* ref, uchar own) { setobjectptr(fvObjectRef, fftObjectReference, ref, own); }

void fldval::setitemref(tqitemref* item, uchar own) {
  // An item that is not alive is never stored: it could not be freed or read.
  const int32_t ident = items().liveident(item);
  if (!ident) item = nullptr;
  setobjectptr(fvItemRef, kItemref, item, own);
  // The number is kept beside the pointer so that getliveitem can tell this item from a deleted
  // one. It is written after setobjectptr has stored the pointer. For an item that was not alive
  // the value is now empty and the number is 0.
  mInl.it.ident = ident;
}

tqitemref* fldval::getliveitem() const {
  if (mKind != fvItemRef) return nullptr;
  return items().isvalid(mInl.it.item, mInl.it.ident) ? mInl.it.item : nullptr;
}

// ---------------------------------------------------------------- reading

bool fldval::islongchar() const {
  // A text of 255 characters still fits a str255, so 256 is the first long length. The cast is
  // needed because getbinlen is not const.
  return mType == kCharacter && const_cast<fldval*>(this)->getbinlen() >= 256;
}

int32_t fldval::getlong() {
  if (mType != kInteger) return getlong(nullptr);
  // Tested before makeinline, so that reading an empty or null integer gives 0 and leaves the
  // value empty or null.
  if (mKind == fvEmpty || mKind == fvNull) return 0;
  // Bytes held in a handle are moved into the inline payload here, so the next read finds them at
  // once.
  makeinline();
  return mInl.l;
}

// ---------------------------------------------------------------- raw data

// A handle with bytes and a string are read by getbinary in line; an empty
// handle, like every kind not named here, has no bytes.
[[gnu::hot]] void fldval::getotherbinary(uchar*& p, int32_t& n, hptrlock& lock) {
  // Safe answers come first: a kind that finds nothing to read leaves p on the inline payload and
  // n at 0, so p is not null even when there are no bytes.
  lock.han = handle();
  p = mInl.raw;
  n = 0;
  switch (mKind) {
    case fvInline:
      n = getbinlen();
      break;
    case fvExstr:
      p = ext().mExstr.chars();
      n = ext().mExstr.len();
      break;
    case fvSmallCalc:
      p = calcptr()->bytes;
      n = calcptr()->len;
      break;
    case fvItemRef:
      // This turns the value itself into token bytes. If the kind is still fvItemRef afterwards,
      // the item was gone or gave no token, and n stays 0. Otherwise the second read meets a byte
      // kind and cannot come back to this case.
      itemtobytes();
      if (mKind != fvItemRef) getbinary(p, n, lock);
      break;
    case fvRowField:
      // getvardata may have changed p and n before it failed, so both are put back.
      if (crbtype::isvalid(mInl.rf.row) && !mInl.rf.row->getvardata(mInl.rf.field, p, n, lock)) {
        p = mInl.raw;
        n = 0;
      }
      break;
    case fvList:
    case fvRecDef:
    case fvObject:
      // Reading one of these as bytes replaces the object in the value by its stored form. An
      // owned object is released in the process, so a pointer taken earlier from getlist, getrdef
      // or getobject must not be used after this.
      objecttobytes();
      if (mKind == fvHandle) getbinary(p, n, lock);
      break;
    case fvRowBuffer: {
      // Unlike a list, a row stays in the value. The bytes returned are the row's own record, and
      // lock is given its handle.
      crbtype* row = static_cast<crbtype*>(mInl.p);
      if (!crbtype::isvalid(row)) break;
      row->recunset(0, 0);
      hptr at;
      int32_t len = 0;
      row->getrec(at, len);
      if (at.han && len > 0) {
        p = at.address();
        n = len;
        lock.han = handle(at.han);
      }
      break;
    }
    default:
      break;
  }
}

void fldval::objecttobytes() {
  handle h;
  int32_t n = 0;
  if (mKind == fvList) {
    lsttype* list = static_cast<lsttype*>(mInl.p);
    if (!lsttype::isvalid(list)) return;
    n = list->getdisklen(0);
    if (!h.alloc(static_cast<int64_t>(n) + 4)) merror();
    if (n > 0) list->todisk(h.data(), 0);
  } else if (mKind == fvObject) {
    auto* inst = static_cast<objectinst*>(mInl.p);
    if (!objects().islive(inst)) return;
    handle form;
    objects().todisk(inst, form);
    n = form.used();
    if (!h.alloc(static_cast<int64_t>(n) + 4)) merror();
    if (n > 0) std::memcpy(h.data(), form.data(), static_cast<size_t>(n));
  } else {
    rdeftype* def = static_cast<rdeftype*>(mInl.p);
    n = def->getdisklen();
    if (!h.alloc(static_cast<int64_t>(n) + 4)) merror();
    if (n > 0) def->todisk(h.data());
  }
  h.setused(n);
  // The stored form is complete before this call, which releases the object and takes over h. The
  // type stays, so getlist, getrdef or getobject can build the object again from the bytes.
  setbinary(mType, h, 1, mSubtype);
}

void fldval::itemtobytes() {
  tqitemref* item = getliveitem();
  if (!item) return;
  const locptype& loc = threadDMvars::current().currloc;
  uchar small[240];
  int32_t len = 0;
  // The token is written to the stack first, which saves an allocation when it fits in 240 bytes.
  // It is complete before setbinary lets go of the item it came from.
  if (itemtexts().fulltoken(item, loc, sizeof small, small, len, 1)) {
    setbinary(kItemref, small, len, mSubtype);
    return;
  }
  // A longer token: ask for its length first, then write it.
  if (!itemtexts().fulltoken(item, loc, 30000, nullptr, len, 1) || len <= 0) return;
  handle h;
  if (!h.alloc(len)) merror();
  // setbinary copies the bytes, so h is still this method's to free.
  if (itemtexts().fulltoken(item, loc, len, h.data(), len, 1)) setbinary(kItemref, h.data(), len, mSubtype);
  h.alloc(0);
}

int32_t fldval::getbinlen() {
  // Measures without converting: a list, definition, object or item is asked for its stored length
  // and stays in the value, whereas getbinary would turn it into bytes.
  switch (mKind) {
    case fvInline:
      return inlinelength(mType == kSequence ? kInteger : mType);
    case fvExstr:
      return ext().mExstr.len();
    case fvHandle:
      return mHan ? mHan.used() : 0;
    case fvString:
      return stringptr()->len();
    case fvSmallCalc:
      return calcptr()->len;
    case fvObjectRef:
      return 8;
    case fvItemRef: {
      tqitemref* item = getliveitem();
      int32_t len = 0;
      if (item && itemtexts().fulltoken(item, threadDMvars::current().currloc, 30000, nullptr, len, 1)) return len;
      return 0;
    }
    case fvRowField: {
      uchar* p;
      int32_t len = 0;
      hptrlock lock;
      if (crbtype::isvalid(mInl.rf.row) && mInl.rf.row->getvardata(mInl.rf.field, p, len, lock)) return len;
      return 0;
    }
    case fvList: {
      lsttype* list = static_cast<lsttype*>(mInl.p);
      return lsttype::isvalid(list) ? list->getdisklen(0) : 0;
    }
    case fvRecDef:
      return static_cast<rdeftype*>(mInl.p)->getdisklen();
    case fvObject: {
      auto* inst = static_cast<objectinst*>(mInl.p);
      return objects().islive(inst) ? objects().disklen(inst) : 0;
    }
    case fvRowBuffer: {
      crbtype* row = static_cast<crbtype*>(mInl.p);
      return crbtype::isvalid(row) ? row->getreclen() : 0;
    }
    default:
      return 0;
  }
}

void fldval::getbinary(int32_t max, uchar* dst, int32_t& n) {
  uchar* p;
  int32_t len;
  hptrlock lock;
  getbinary(p, len, lock);
  // A max of 0 or less asks for the length alone. For 12 bytes of data, max 0 gives n = 12 and
  // copies nothing, while max 8 gives n = 8 and copies the first 8. A null dst gives the clipped
  // length without copying.
  if (max <= 0 || len <= 0) {
    n = len;
    return;
  }
  n = len < max ? len : max;
  if (dst) std::memmove(dst, p, static_cast<std::size_t>(n));
}

handle fldval::gethan(uchar copy) {
  if (mKind != fvHandle) {
    uchar* p;
    int32_t n;
    hptrlock lock;
    getbinary(p, n, lock);
    handle h;
    if (!h.alloc(static_cast<int64_t>(n) + 4)) merror();
    if (n) std::memcpy(h.data(), p, static_cast<std::size_t>(n));
    h.setused(n);
    // Saved because setbinary resets the character set.
    const uchar cs = mCset;
    const ffttype t = mType;
    const short sub = mSubtype;
    setbinary(t, h, 1, sub);
    // The bytes keep their meaning: character data stays in its set.
    mCset = cs;
  }
  // By now the value itself holds a handle, whatever it held before. Without copy the caller gets
  // that same block and must not free it. With copy the caller owns the duplicate.
  if (!copy) return mHan;
  handle dup;
  if (mHan && !dup.dup(mHan)) merror();
  return dup;
}

handle fldval::getbinary(handle& h, uchar copy) {
  const uchar cs = mCset;
  const bool chars = mType == kCharacter;
  h = gethan(copy);
  if (chars) mCset = cs;
  // Reading through this overload resets the value's subtype to 0, while gethan alone keeps it.
  mSubtype = 0;
  return h;
}

void fldval::concatBinary(const uchar* p, int32_t n) {
  // Nothing to append leaves even the type alone. In the other cases the result is kBinary with
  // subtype 0, whatever the value was before.
  if (n <= 0) return;
  if (mKind == fvEmpty || mKind == fvNull || getbinlen() == 0) {
    setbinary(kBinary, p, n, 0);
    return;
  }
  uchar* old;
  int32_t oldlen;
  hptrlock lock;
  getbinary(old, oldlen, lock);
  handle h;
  // The joined block is built while the old bytes are still in place, and setbinary releases them
  // afterwards. Ten bytes plus five make a block of 35 with 15 used. A null p leaves the added
  // part unset for the caller.
  if (!h.alloc(static_cast<int64_t>(oldlen) + n + 20)) merror();
  std::memcpy(h.data(), old, static_cast<std::size_t>(oldlen));
  if (p) std::memcpy(h.data() + oldlen, p, static_cast<std::size_t>(n));
  h.setused(oldlen + n);
  setbinary(kBinary, h, 1, 0);
}

void fldval::concatBinary(fldval& other) {
  if (&other == this) {
    fldval copy;
    copy = other;
    // Assignment alone would leave the copy borrowing from the value that is about to be
    // rewritten, so it gets storage of its own.
    copy.makemine1();
    concatBinary(copy);
    return;
  }
  uchar* p;
  int32_t n;
  hptrlock lock;
  other.getbinary(p, n, lock);
  concatBinary(p, n);
}

// ---------------------------------------------------------------- ownership

void fldval::nulldata1() {
  // Ends with an fvEmpty value that owns nothing. Type, subtype, character set and the extended
  // string flags are left for the caller to set.
  if (mKind <= fvUnused) return;
  // Borrowed data is not freed, just forgotten by the lines after this block.
  if (mMine) {
    switch (mKind) {
      case fvHandle:
        mHan.alloc(0);
        break;
      case fvString:
        // The cast holds because an owned string comes from newstring, in setbinary and makemine1.
        // Strings stored by setcharptr are borrowed and do not get here.
        freestring(static_cast<str255*>(stringptr()));
        break;
      case fvSmallCalc:
        delete calcptr();
        break;
      case fvFieldRef:
        delete static_cast<fldfnxn*>(mInl.p);
        break;
      case fvItemRef:
        // An item deleted elsewhere is never touched.
        if (getliveitem()) items().free(mInl.it.item);
        break;
      case fvList: {
        // A locked list stays alive: its lock frees it when released.
        lsttype* list = static_cast<lsttype*>(mInl.p);
        if (lsttype::isvalid(list) && !list->getlockinfo()) delete list;
        break;
      }
      case fvRecDef:
        delete static_cast<rdeftype*>(mInl.p);
        break;
      case fvObject: {
        // The instance decides whether it goes back to a pool.
        auto* inst = static_cast<objectinst*>(mInl.p);
        if (objects().islive(inst)) objects().release(inst);
        break;
      }
      case fvObjectRef:
        objects().freeref(static_cast<objectref*>(mInl.p));
        break;
      case fvRowBuffer: {
        crbtype* row = static_cast<crbtype*>(mInl.p);
        if (crbtype::isvalid(row)) delete row;
        break;
      }
      default:
        break;
    }
    mMine = 0;
  }
  mHan = handle();
  mInl.p = nullptr;
  mKind = fvEmpty;
}

fldval& fldval::operator=(const fldval& src) {
  if (this == &src) return *this;
  // Two values on the same storage are left as they are. If this one owns it, releasing it here
  // would leave src pointing at freed data.
  if (mKind > fvUnused && mKind == src.mKind) {
    const bool same = mKind == fvHandle ? (mHan == src.mHan) : (mInl.p == src.mInl.p);
    if (same) return *this;
  }
  if (mKind > fvUnused) nulldata1();
  if (mIsext) {
    copywords(src);
    if (src.mIsext) {
      mHasexstr = src.mHasexstr;
      mHasdfstr = src.mHasdfstr;
      // A string is read only while its flag (or the short-text kind) says
      // it holds something: one that holds nothing is not copied.
      if (src.mHasexstr || src.mKind == fvExstr) ext().mExstr = src.ext().mExstr;
      if (src.mHasdfstr) ext().mDfstr = src.ext().mDfstr;
    } else {
      clrex();
    }
  } else if (src.mKind == fvExstr) {
    // A plain value cannot hold the extended string: copy the text.
    mKind = fvEmpty;
    mMine = 0;
    setbinary(src.mType, src.ext().mExstr.chars(), src.ext().mExstr.len(), src.mSubtype);
    // setbinary has just marked the text as native, so the source's character set is put back.
    mCset = src.mCset;
    return *this;
  } else {
    copywords(src);
  }
  // The copy borrows: src remains the owner, and the copy is good only while that storage lives. A
  // caller that needs longer uses makemine1 or makefrom.
  if (mKind > fvInline) mMine = 0;
  // A calculation is kept (a tip, a default, a stored filter) rather than
  // read and dropped: its tokens become the copy's own, so the copy outlives
  // the value it was taken from.
  if (mType == fftCalculation) ownbytes();
  return *this;
}

fldval& fldval::operator=(fldval&& src) noexcept {
  if (this == &src) return *this;
  *this = static_cast<const fldval&>(src);
  // What the copy already made its own (a calculation) stays the source's.
  if (src.mMine && !mMine && src.mKind > fvUnused && mKind == src.mKind) {
    src.mMine = 0;
    mMine = 1;
  }
  return *this;
}

void fldval::copyexts(fldval& src) {
  // The flags go first because they decide which strings are read. Both values must be extended,
  // which makefrom checks before each call.
  mHasexstr = src.mHasexstr;
  mHasdfstr = src.mHasdfstr;
  if (mHasexstr) ext().mExstr = src.ext().mExstr;
  if (mHasdfstr) ext().mDfstr = src.ext().mDfstr;
}

void fldval::makefrom(fldval& src) {
  if (this == &src) return;
  if (src.mKind == fvInline) {
    takeinline(src);
    if (mIsext && src.mIsext) copyexts(src);
    return;
  }
  switch (src.mKind) {
    case fvEmpty:
    case fvNull:
    case fvUnused: {
      if (mKind > fvUnused) nulldata1();
      // copywords brings over the source's mark as well, but whether this value is extended is
      // fixed by its own storage, so its mark is put back.
      const uchar isext = mIsext;
      copywords(src);
      mIsext = isext;
      if (mIsext && src.mIsext)
        copyexts(src);
      else
        clrex();
      // An unused source still leaves a usable, empty value.
      if (mKind == fvUnused) mKind = fvEmpty;
      return;
    }
    case fvExstr:
    // Neither kind can be handed over: an extended text lies inside src, and a row field's bytes
    // belong to the row. The bytes are copied instead.
    case fvRowField: {
      uchar* p;
      int32_t n;
      hptrlock lock;
      src.getbinary(p, n, lock);
      setbinary(src.mType, p, n, src.mSubtype);
      mCset = src.mCset;
      return;
    }
    default:
      break;
  }
  // When both already share the storage, only the question of who owns it is left to settle.
  const bool same = mKind == src.mKind && (mKind == fvHandle ? mHan == src.mHan : mInl.p == src.mInl.p);
  if (!same) *this = src;
  // An owning source passes its storage on and goes on borrowing it, without a copy of the data.
  // If neither side owns it, makemine1 makes a duplicate. Either way src may be dropped without
  // harm to this value.
  if (src.mMine) {
    src.mMine = 0;
    mMine = 1;
  } else if (!mMine) {
    makemine1();
  }
}

void fldval::makemine1() {
  // Kinds up to fvExstr have no outside storage, so there is nothing to duplicate.
  if (mMine || mKind <= fvExstr) return;
  switch (mKind) {
    case fvRowField: {
      uchar* p;
      int32_t n;
      hptrlock lock;
      getbinary(p, n, lock);
      const ffttype t = mType;
      const short sub = mSubtype;
      handle copy;
      if (n > 0) {
        if (!copy.alloc(n)) merror();
        std::memcpy(copy.data(), p, static_cast<std::size_t>(n));
      }
      // The field's bytes are already in copy. Setting the kind by hand forgets the row without
      // releasing it, and setbinary then starts from an empty value.
      mKind = fvEmpty;
      setbinary(t, copy.data(), n, sub);
      copy.alloc(0);
      mCset = kCsetNative;
      return;
    }
    case fvHandle:
      if (mHan) {
        handle dup;
        if (!dup.dup(mHan)) merror();
        mHan = dup;
      }
      break;
    case fvString: {
      str255* s = newstring();
      s->set(*stringptr());
      mInl.p = s;
      break;
    }
    case fvSmallCalc: {
      smallcalc* c = newcalcblock();
      // The whole block is copied, so its length replaces the 0 set by newcalcblock.
      std::memcpy(c, calcptr(), sizeof(smallcalc));
      mInl.p = c;
      break;
    }
    case fvFieldRef: {
      auto* f = new (std::nothrow) fldfnxn(*static_cast<fldfnxn*>(mInl.p));
      if (!f) merror();
      mInl.p = f;
      break;
    }
    case fvList: {
      lsttype* list = static_cast<lsttype*>(mInl.p);
      // A list that no longer exists cannot be copied. The value becomes empty and returns with
      // mMine still 0, as it does below for a lost object, row or item.
      if (!lsttype::isvalid(list)) {
        mInl.p = nullptr;
        mKind = fvEmpty;
        return;
      }
      mInl.p = copylist(list);
      break;
    }
    case fvRecDef:
      mInl.p = copyrdef(static_cast<rdeftype*>(mInl.p));
      break;
    case fvObject: {
      auto* inst = static_cast<objectinst*>(mInl.p);
      if (!objects().islive(inst)) {
        mInl.p = nullptr;
        mKind = fvEmpty;
        return;
      }
      short err = 0;
      objectinst* copy = objects().duplicate(inst, err);
      // An error of 100 or more ends the operation, and the partial duplicate is released first.
      // Below 100 the duplicate is kept.
      if (err >= 100) {
        if (copy) objects().release(copy);
        gerror(err);
      }
      mInl.p = copy;
      break;
    }
    case fvObjectRef: {
      // A new reference on the same instance, or nothing when it is gone.
      objectinst* inst = objects().refinst(static_cast<objectref*>(mInl.p));
      if (!inst) {
        mInl.p = nullptr;
        mKind = fvEmpty;
        return;
      }
      mInl.p = objects().makeref(inst, 1);
      break;
    }
    case fvRowBuffer: {
      crbtype* row = static_cast<crbtype*>(mInl.p);
      if (!crbtype::isvalid(row)) {
        mInl.p = nullptr;
        mKind = fvEmpty;
        return;
      }
      mInl.p = copyrow(row);
      break;
    }
    case fvItemRef: {
      tqitemref* item = getliveitem();
      if (!item) {
        // The borrowed item is gone: nothing is left to copy.
        mInl.p = nullptr;
        mKind = fvEmpty;
        return;
      }
      int32_t ident = 0;
      tqitemref* copy = items().dup(item, &ident);
      if (!copy) merror();
      mInl.it.item = copy;
      // The number is read from the copy itself, since the original's would not identify it.
      mInl.it.ident = items().liveident(copy);
      break;
    }
    default:
      break;
  }
  // Reached only when the value now holds its own duplicate, or a kind with nothing to copy. The
  // cases that became empty have returned already.
  mMine = 1;
}

void fldval::makeinline() {
  if (mKind == fvInline) return;
  const int32_t need = inlinelength(mType == kSequence ? kInteger : mType);
  if (mKind == fvHandle && mHan) {
    inlpayload v{};
    // Copies at most what the type needs and leaves the rest zero: two stored bytes read as an
    // integer fill two of its four bytes. The payload is built in v first, because the block is
    // freed before it is stored.
    const int32_t have = mHan.used() < need ? mHan.used() : need;
    if (have > 0) std::memcpy(v.raw, mHan.data(), static_cast<std::size_t>(have));
    if (mMine) mHan.alloc(0);
    mHan = handle();
    mMine = 0;
    mInl = v;
    mKind = fvInline;
    return;
  }
  // An empty or null value keeps its kind; its payload reads as zero.
  if (mKind == fvEmpty || mKind == fvNull) {
    mInl = inlpayload{};
    return;
  }
  if (mKind > fvUnused) nulldata1();
  mInl = inlpayload{};
  mKind = fvInline;
}

// ---------------------------------------------------------------- extended values

exfldval& exfldval::operator=(const exfldval& src) {
  if (this == &src) return *this;
  // The base assignment returns early when both values already share storage, so the flags and
  // strings are copied again here to cover that case.
  fldval::operator=(src);
  mHasexstr = src.mHasexstr;
  mHasdfstr = src.mHasdfstr;
  if (src.mHasexstr || src.mKind == fvExstr) mExstr = src.mExstr;
  if (src.mHasdfstr) mDfstr = src.mDfstr;
  return *this;
}

void exfldval::setexstr(const strxxx& s) {
  // For a text, the extended string is the value itself, so the old data goes and the kind
  // changes. For other types the string just accompanies the data, which stays as it is.
  if (mType == kCharacter) {
    if (mKind > fvUnused) nulldata1();
    mKind = fvExstr;
    mCset = s.cset();
  }
  mHasexstr = 1;
  mExstr = s;
}

bsfldval& bsfldval::operator=(const bsfldval& src) {
  exfldval::operator=(src);
  // This type does not stay a borrower after assignment: data outside the value is duplicated at
  // once, so the source may go away.
  if (mKind > fvExstr) makemine1();
  return *this;
}

// ---------------------------------------------------------------- packed values

pfldval& pfldval::operator=(qniltype) {
  mType = fftNone;
  mSubtype = 255;
  mHan.alloc(0);
  return *this;
}

pfldval& pfldval::operator=(fldval& src) {
  // The type is recorded as it is, while t maps a sequence to an integer and an object reference
  // to an object to choose the packed form. Unpacking applies the same mapping.
  mType = src.gettype();
  mSubtype = src.getsubtype();
  const ffttype t = mType == kSequence ? kInteger : mType == fftObjectReference ? kObject : mType;
  // Twelve bytes hold the largest scalar, the date. p may point here or into src, so the bytes are
  // copied out before the method returns.
  uchar buf[12];
  const uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  // An empty or null value packs no data, so that it does not come back as
  // a present zero.
  const bool nodata = src.getkind() == fvEmpty || src.getkind() == fvNull;
  switch (nodata ? fftNone : t) {
    case fftNone:
      break;
    case kCharacter: {
      uchar* cp;
      // Text is asked for in the native set because the packed form records no character set, and
      // unpacking assumes the native one.
      src.getchar(kCsetNative, cp, n, lock, 0);
      p = cp;
      break;
    }
    case kBoolean: {
      const int16_t b = src.getbool();
      std::memcpy(buf, &b, 2);
      p = buf;
      n = 2;
      break;
    }
    case kDate: {
      datestamptype d;
      src.getdate(d, src.getsubtype());
      std::memcpy(buf, &d, 12);
      p = buf;
      n = 12;
      break;
    }
    case kNumber: {
      double x;
      short dp;
      src.getnum(x, dp);
      std::memcpy(buf, &x, 8);
      p = buf;
      n = 8;
      break;
    }
    case kInteger:
    case fftConstant: {
      const int32_t v = src.getlong(nullptr);
      std::memcpy(buf, &v, 4);
      p = buf;
      n = 4;
      break;
    }
    default: {
      uchar* bp;
      // src is not const for a reason: a list, definition or object is turned into its stored
      // bytes by this read.
      src.getbinary(bp, n, lock);
      p = bp;
      break;
    }
  }
  // The type was recorded above, so an empty integer packs as the type kInteger with no bytes,
  // while the integer 0 packs as four zero bytes.
  if (n < 1) {
    mHan.alloc(0);
    return *this;
  }
  if (!mHan.alloc(n)) merror();
  std::memcpy(mHan.data(), p, static_cast<std::size_t>(n));
  mHan.setused(n);
  return *this;
}

fldval& fldval::operator=(const pfldval& src) {
  *this = qnil;
  ffttype t = src.mType;
  if (t == kSequence) t = kInteger;
  if (t == fftObjectReference) t = kObject;
  const short sub = src.mSubtype;
  // With no block the result is an empty value that still has the recorded type and subtype.
  if (src.mHan.isnull() || t == fftNone) {
    mType = t;
    mSubtype = static_cast<uchar>(sub);
    mKind = fvEmpty;
    return *this;
  }
  const uchar* p = src.mHan.data();
  const int32_t n = src.mHan.used();
  // Clearing the target first makes a block that is too short read as zero in its missing bytes.
  // Bytes beyond size are ignored, so the length of the block cannot overrun the variable.
  auto read = [&](void* out, int32_t size) {
    std::memset(out, 0, static_cast<std::size_t>(size));
    std::memcpy(out, p, static_cast<std::size_t>(n < size ? n : size));
  };
  switch (t) {
    case kCharacter:
      setchar(kCsetNative, p, n, 0);
      break;
    case kBoolean: {
      int16_t b;
      read(&b, 2);
      setbool(b, sub);
      break;
    }
    case kDate: {
      datestamptype d;
      read(&d, 12);
      setdate(d, sub);
      break;
    }
    case kNumber: {
      double x;
      read(&x, 8);
      setnum(x, sub);
      break;
    }
    case kInteger:
    case fftConstant: {
      int32_t v;
      read(&v, 4);
      setlong(v);
      break;
    }
    default:
      // Objects come back as plain bytes under their own type. getlist, getrdef, getcrbptr or
      // getobject builds the object when it is first asked for.
      setbinary(t, p, n, sub);
      break;
  }
  return *this;
}

// ---------------------------------------------------------------- object forms

namespace {
// An error of 100 or more from building an object is fatal; below 100 it is
// a warning and the object stays.
void checkbuild(short err) {
  if (err >= 100) gerror(err);
}
}  // namespace

lsttype* fldval::copylist(lsttype* list) {
  short err = 0;
  auto* copy = new (std::nothrow) lsttype(list, err);
  if (!copy) merror();
  if (err >= 100) {
    // The failed copy is freed before gerror is called, since nothing afterwards would free it. On
    // success the caller owns the copy.
    delete copy;
    gerror(err);
  }
  return copy;
}

rdeftype* fldval::copyrdef(rdeftype* def) {
  short err = 0;
  auto* copy = new (std::nothrow) rdeftype(def, err);
  if (!copy) merror();
  if (err >= 100) {
    delete copy;
    gerror(err);
  }
  return copy;
}

crbtype* fldval::copyrow(crbtype* row) {
  short err = 0;
  auto* copy = new (std::nothrow) crbtype(row, err);
  if (!copy) merror();
  if (err >= 100) {
    delete copy;
    gerror(err);
  }
  return copy;
}

lsttype* fldval::getlist(uchar copy, uchar nocreate, uchar makerow) {
  if (mKind == fvList) {
    lsttype* list = static_cast<lsttype*>(mInl.p);
    if (!lsttype::isvalid(list)) return nullptr;
    // Without copy the caller gets the value's own list and must not delete it.
    return copy ? copylist(list) : list;
  }
  lsttype* list = nullptr;
  short err = 0;
  // Only a binary or list value can hold a list in stored form. Other types go on to a new list,
  // or to null when nocreate is set.
  if ((mType == kBinary || mType == kList) && mKind > fvNull) {
    uchar* p;
    int32_t n;
    hptrlock lock;
    getbinary(p, n, lock);
    if (n <= 0) {
      if (nocreate) return nullptr;
    } else {
      // Bytes a value holds may have come from outside: the list is built
      // with no permission to make instances or bind columns.
      list = new (std::nothrow) lsttype(nullptr, p, n, err, 0, &threadDMvars::current().currloc);
      if (!list) merror();
      // The failed list is dropped even for a warning. A list value then gets a new empty list
      // below, unless nocreate is set, while a binary value returns null and keeps its bytes.
      if (err) {
        delete list;
        list = nullptr;
        checkbuild(err);
        if (nocreate || mType == kBinary) return nullptr;
      }
    }
  } else if (nocreate) {
    return nullptr;
  }
  if (!list) {
    list = new (std::nothrow) lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
    if (!list) merror();
    checkbuild(err);
    if (makerow) list->setrow(1);
  }
  // The bytes are replaced only now that the list has been built from them. With copy the value
  // borrows the list for a moment, so that makemine1 gives it a duplicate. The caller then owns
  // the returned list and the value owns the duplicate. Without copy the value owns the returned
  // list.
  setlist(list, copy ? 0 : 1, makerow || list->isrow());
  if (copy) makemine1();
  return list;
}

rdeftype* fldval::getrdef(uchar copy, uchar nocreate) {
  if (mKind == fvRecDef) {
    rdeftype* def = static_cast<rdeftype*>(mInl.p);
    return copy ? copyrdef(def) : def;
  }
  rdeftype* def = nullptr;
  short err = 0;
  if ((mType == kBinary || mType == fftRecordDefinition) && mKind >= fvInline) {
    uchar* p;
    int32_t n;
    hptrlock lock;
    getbinary(p, n, lock);
    if (n > 0) {
      def = new (std::nothrow) rdeftype(p, n, err);
      if (!def) merror();
      if (err) {
        delete def;
        def = nullptr;
        checkbuild(err);
        // With nocreate set, bytes that do not form a definition give null and stay in the value.
        // Otherwise an empty definition takes their place below.
        if (nocreate) return nullptr;
      }
    } else if (nocreate) {
      return nullptr;
    }
  } else if (nocreate) {
    return nullptr;
  }
  if (!def) {
    def = new (std::nothrow) rdeftype(err);
    if (!def) merror();
    checkbuild(err);
  }
  // Ownership is divided as in getlist: with copy the caller owns def and the value a duplicate,
  // without copy the value owns def.
  setrdef(def, copy ? 0 : 1);
  if (copy) makemine1();
  return def;
}

crbtype* fldval::getcrbptr(uchar copy) { return getcrbptr(copy, nullptr, 0, 0); }

crbtype* fldval::getcrbptr(uchar copy, rdeftype* def, uchar a, uchar b) {
  if (mKind == fvRowBuffer) {
    crbtype* row = static_cast<crbtype*>(mInl.p);
    if (!crbtype::isvalid(row)) return nullptr;
    return copy ? copyrow(row) : row;
  }
  // A list is no row: it keeps its lines rather than become an empty row.
  if (mKind == fvList) return nullptr;
  short err = 0;
  crbtype* row = def ? new (std::nothrow) crbtype(def, a, b, err) : new (std::nothrow) crbtype(err);
  if (!row) merror();
  if (err >= 100) {
    delete row;
    gerror(err);
  }
  row->recset(0);
  if (mType == kBinary || mType == fftRowBuffer) {
    if (mKind == fvHandle && mMine && mHan) {
      // The row takes the block over; the value forgets it.
      handle h = mHan;
      mHan = handle();
      // The value must stop owning the block before setcrbptr runs, or releasing the old data
      // would free the block the row now holds.
      mMine = 0;
      mKind = fvEmpty;
      row->setrec(h, 1, 0);
    } else {
      // A borrowed block has another owner and cannot be handed over, so the row is given the
      // bytes instead.
      uchar* p;
      int32_t n;
      hptrlock lock;
      getbinary(p, n, lock);
      if (n > 0 && !row->setrec(p, n, 0)) merror();
    }
  }
  row->recset(1);
  setcrbptr(row, copy ? 0 : 1);
  if (copy) makemine1();
  return row;
}

bool fldval::copyListKeepingInstance(fldval& other) {
  if (mKind != fvList || other.mKind != fvList) return false;
  lsttype* mine = static_cast<lsttype*>(mInl.p);
  lsttype* theirs = static_cast<lsttype*>(other.mInl.p);
  // Every test comes before the first change, so a false result means both lists are as they were.
  if (!lsttype::isvalid(mine) || !lsttype::isvalid(theirs)) return false;
  appinst* inst1 = mine->getinst();
  appinst* inst2 = theirs->getinst();
  if (!inst1 || !inst2 || inst1 == inst2) return false;
  // Both lists let go of their instances before dup, so the contents are copied with neither
  // attached. This value's list then gets its own instance back.
  mine->releaseinst();
  theirs->releaseinst();
  mine->dup(theirs);
  mine->setinst(inst1);
  // The other list no longer holds inst2, so it is closed here, provided it is still alive.
  if (instances().islive(inst2)) instances().close(inst2, 0, 0, 1);
  return true;
}

void fldval::writeobjectbytes(uchar* dst, int32_t len) {
  // The stored form is written straight into the field's bytes; the value
  // keeps its object.
  switch (mKind) {
    case fvList: {
      lsttype* list = static_cast<lsttype*>(mInl.p);
      // len is not passed on for a list or a definition. The caller must have made room for the
      // whole stored form, whose length getbinlen gives.
      if (lsttype::isvalid(list)) list->todisk(dst, 0);
      return;
    }
    case fvRecDef:
      static_cast<rdeftype*>(mInl.p)->todisk(dst);
      return;
    case fvRowBuffer: {
      crbtype* row = static_cast<crbtype*>(mInl.p);
      hptr at;
      int32_t reclen = 0;
      if (!crbtype::isvalid(row)) return;
      row->getrec(at, reclen);
      // A row is copied in full measure or not at all: a record of 40 bytes leaves a 64 byte field
      // untouched, while one of 80 fills it with its first 64.
      if (at.han && reclen >= len) std::memcpy(dst, at.address(), static_cast<std::size_t>(len));
      return;
    }
    case fvItemRef: {
      tqitemref* item = getliveitem();
      int32_t written = 0;
      if (item) itemtexts().fulltoken(item, threadDMvars::current().currloc, len, dst, written, 1);
      return;
    }
    default:
      return;
  }
}

objectinst* fldval::getobject(uchar copy) {
  if (mKind == fvObject) {
    auto* inst = static_cast<objectinst*>(mInl.p);
    if (!objects().islive(inst)) return nullptr;
    // This instance still belongs to the value. The caller must not release it, unlike the
    // duplicate returned further down.
    if (!copy) return inst;
    short err = 0;
    objectinst* dup = objects().duplicate(inst, err);
    if (err >= 100) {
      if (dup) objects().release(dup);
      gerror(err);
    }
    return dup;
  }
  if ((mType == kBinary || mType == kObject) && mKind > fvNull) {
    uchar* p;
    int32_t n;
    hptrlock lock;
    getbinary(p, n, lock);
    if (n <= 0) return nullptr;
    short err = 0;
    objectinst* inst = objects().fromdisk(threadDMvars::current().currloc, p, n, err);
    if (err >= 100) {
      if (inst) objects().release(inst);
      gerror(err);
    }
    if (!inst) return nullptr;
    // The value now holds the instance in place of the bytes, so the next call returns it without
    // building it again. With copy the caller owns inst and makemine1 gives the value a duplicate.
    setobject(inst, copy ? 0 : 1);
    if (copy) makemine1();
    return inst;
  }
  return nullptr;
}

objectref* fldval::getobjref(uchar copy) {
  objectref* ref = nullptr;
  if (mKind == fvObjectRef) {
    ref = static_cast<objectref*>(mInl.p);
  } else if (mType == fftObjectReference && getbinlen() == 8) {
    // Eight stored bytes name an instance of the running program.
    uchar* p;
    int32_t n;
    hptrlock lock;
    getbinary(p, n, lock);
    ref = objects().unflatten(p);
    if (!ref) return nullptr;
    // The value owns the new reference and finds it directly on the next call.
    setobjref(ref, 1);
  } else {
    return nullptr;
  }
  if (!copy) return ref;
  // A copy is a new reference to the same instance, not a new instance, and the caller must free
  // it. If the instance is gone there is nothing to refer to and the result is null.
  objectinst* inst = objects().refinst(ref);
  if (!inst) return nullptr;
  return objects().makeref(inst, 1);
}

objectinst* fldval::getobjectinst() {
  if (mKind == fvObjectRef) return objects().refinst(static_cast<objectref*>(mInl.p));
  // Stops an empty value before the conversions below are tried.
  if (mKind == fvEmpty) return nullptr;
  if (mType == fftObjectReference) {
    objectref* ref = getobjref(0);
    return ref ? objects().refinst(ref) : nullptr;
  }
  // The instance returned here belongs to the value, which may have just built it from stored
  // bytes.
  return getobject(0);
}
