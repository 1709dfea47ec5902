// The variant value ordered against another, tested for emptiness, and
// edited as text: search, append, cut, insert and replace, and its UTF-8
// forms.

#include <cstring>

#include "core/text/bytesearch.h"
#include "core/text/csetclass.h"
#include "core/text/number.h"
#include "core/text/unicode.h"
#include "core/util/fldfnxn.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"

#include "core/data/crbtype.h"
#include "core/data/rdeftype.h"
#include "core/iface/dmvars.h"
#include "core/iface/itemview.h"
#include "core/iface/objectview.h"
#include "platform/errors.h"

namespace {

// The text that stands for a null value in character data.
constexpr int32_t kResNullText = 25015;

const str15& nulltext() {
  static const str15 text = [] {
    str15 s;
    rstr(kResNullText, s);
    s.setcset(kCsetNeutral);
    return s;
  }();
  return text;
}

// The 1-based position of the first occurrence of the needle (k bytes) in
// the text (n bytes); 0 when there is none or the needle is empty or longer.
int32_t search(const uchar* h, int32_t n, const uchar* needle, int32_t k) {
  if (k <= 0 || k > n) return 0;
  return static_cast<int32_t>(findfirst(h, n, needle, k) + 1);
}

// Bytes copied into a scratch buffer, so that they outlive a change of the
// storage they came from.
const uchar* keepcopy(tempbuf& buf, const uchar* p, int32_t n) {
  if (n <= 0) return p;
  uchar* copy = buf.set(n);
  std::memcpy(copy, p, static_cast<std::size_t>(n));
  return copy;
}

// Bytes of set from brought into set to (a copy when they change); false
// when no conversion exists.
bool inset(uchar from, uchar to, const uchar*& p, int32_t n, tempbuf& buf) {
  if (from == to || n <= 0) return true;
  uchar* out;
  int32_t outlen;
  if (!csetclass::convcset(from, const_cast<uchar*>(p), n, to, out, outlen, buf, 0)) return false;
  p = out;
  return true;
}

// An item pointer that names no live item counts as no item.

ffttype comparetype(ffttype t) {
  if (t == kSequence) return kInteger;
  if (t == fftObjectReference) return kObject;
  return t;
}

// Lead bytes of UTF-8 and their continuation counts, as far as the older
// definition of the encoding allowed (up to five continuation bytes).
int continuations(uchar b) {
  if (b < 0x80) return 0;
  if (b >= 0xC0 && b <= 0xDF) return 1;
  if (b >= 0xE0 && b <= 0xEF) return 2;
  if (b >= 0xF0 && b <= 0xF7) return 3;
  if (b >= 0xF8 && b <= 0xFB) return 4;
  if (b >= 0xFC && b <= 0xFD) return 5;
  return -1;
}

}  // namespace

// ---------------------------------------------------------------- ordering

short fldval::compare(fldval& other) {
  if (this == &other) return 0;
  const ffttype t1 = comparetype(mType);
  const ffttype t2 = comparetype(other.mType);

  if (t1 == kInteger && t2 == kInteger) {
    // Inline integers are read directly: this is the common case of sorts.
    auto integer = [](fldval& v) { return v.mKind == fvInline ? v.mInl.l : v.getlong(nullptr); };
    const int32_t a = integer(*this);
    const int32_t b = integer(other);
    return static_cast<short>(a < b ? -1 : a > b ? 1 : 0);
  }

  const ffttype e1 = mIsext && mHasexstr ? kCharacter : t1;
  const ffttype e2 = other.mIsext && other.mHasexstr ? kCharacter : t2;
  auto numeric = [](ffttype t) { return t == kNumber || t == kInteger; };
  if ((e1 == kCharacter && !numeric(e2)) || (e2 == kCharacter && !numeric(e1))) {
    uchar *p1, *p2;
    int32_t n1, n2;
    hptrlock l1, l2;
    uchar cs1, cs2;
    getchar(p1, n1, l1, cs1, 0);
    other.getchar(p2, n2, l2, cs2, 0);
    if (cs1 != cs2) return csetclass::compare(cs1, p1, n1, cs2, p2, n2, 0);
    const int32_t n = n1 < n2 ? n1 : n2;
    for (int32_t i = 0; i < n; ++i)
      if (p1[i] != p2[i]) return static_cast<short>(p1[i] - p2[i]);
    return static_cast<short>(n1 < n2 ? -1 : n1 > n2 ? 1 : 0);
  }

  if (t1 == kItemref && t2 == kItemref) {
    tqitemref* i1 = getitemref(0, 0);
    tqitemref* i2 = other.getitemref(0, 0);
    const locptype& loc = threadDMvars::current().currloc;
    const bool live1 = i1 != nullptr, live2 = i2 != nullptr;
    if (live1 && live2 && items().isequal(i1, loc, i2)) return 0;
    const bool empty1 = !live1 || items().isempty(i1, loc);
    const bool empty2 = !live2 || items().isempty(i2, loc);
    if (empty1 && empty2) return 0;
    if (empty1) return -1;
    if (empty2) return 1;
    // Two different items that both stand for something: ordered by their
    // identity numbers, which stay the same while the values hold them.
    const int32_t id1 = items().liveident(i1), id2 = items().liveident(i2);
    return static_cast<short>(id1 < id2 ? -1 : 1);
  }

  if (t1 == kDate && t2 == kDate) {
    // Both dates are counted in the finer unit of the two formats, whether
    // or not a value can keep the widened format for later.
    str80 f1, f2;
    getdfstr(f1, mSubtype);
    other.getdfstr(f2, other.mSubtype);
    uchar mask = 0;
    if (f1.len() > 1 && f2.len() > 1) {
      mask = static_cast<uchar>(f1[static_cast<short>(f1.len() - 1)] | f2[static_cast<short>(f2.len() - 1)]);
      f1[static_cast<short>(f1.len() - 1)] = mask;
      f2[static_cast<short>(f2.len() - 1)] = mask;
      setdfstr(f1);
      other.setdfstr(f2);
    }
    // The stamps are read through getnum with the widened format; a plain
    // value does not keep it, so the mask is applied here for both.
    makeinline();
    other.makeinline();
    exfldval a, b;
    a.setdate(mInl.date, mSubtype);
    b.setdate(other.mInl.date, other.mSubtype);
    if (mask) {
      a.setdfstr(f1);
      b.setdfstr(f2);
    }
    double x1, x2;
    short dp1, dp2;
    a.getnum(x1, dp1);
    b.getnum(x2, dp2);
    return zerocmp(x1 - x2, 0);
  }

  double x1, x2;
  short dp1, dp2;
  getnum(x1, dp1, nullptr);
  other.getnum(x2, dp2, nullptr);
  return zerocmp(x1 - x2, dp1 > dp2 ? dp1 : dp2);
}

short fldval::compare(fldval& other, uchar nocase) {
  uchar *p1, *p2;
  int32_t n1, n2;
  hptrlock l1, l2;
  uchar cs1, cs2;
  getchar(p1, n1, l1, cs1, 0);
  if (&other == this) return 0;
  other.getchar(p2, n2, l2, cs2, 0);
  return csetclass::compare(cs1, p1, n1, cs2, p2, n2, nocase);
}

short fldval::compare(const strxxx& s, uchar nocase) {
  uchar* p;
  int32_t n;
  hptrlock lock;
  uchar cs;
  getchar(p, n, lock, cs, 0);
  return csetclass::compare(cs, p, n, s.cset(), s.chars(), s.len(), nocase);
}

bool fldval::chkfunc(fldval& bound, uchar lower) {
  uchar* p;
  int32_t n;
  hptrlock lock;
  uchar cs;
  getchar(p, n, lock, cs, 0);
  tempbuf keep;
  p = const_cast<uchar*>(keepcopy(keep, p, n));
  uchar* b;
  int32_t bn;
  hptrlock block;
  if (&bound == this) {
    b = p;
    bn = n;
  } else {
    bound.getchar(cs, b, bn, block, 0);
  }
  if (lower) {
    if (n == 0) return bn == 0;
    for (int32_t i = 0; i < n && i < bn; ++i)
      if (p[i] < b[i]) return false;
    return true;
  }
  if (bn < n) return false;
  for (int32_t i = 0; i < n; ++i)
    if (p[i] > b[i]) return false;
  return true;
}

// ---------------------------------------------------------------- emptiness

bool fldval::isempty() {
  switch (mKind) {
    case fvEmpty:
    case fvNull:
    case fvUnused: return true;
    case fvInline:
      switch (mType) {
        case kBoolean:
        case kNumber:
        case kInteger: return false;
        case kDate: {
          const datestamptype& d = mInl.date;
          return !d.hasdate && !d.hastime && !d.hasseconds && !d.hashundredths;
        }
        case fftCalculation: return mInl.raw[0] == 0 && mInl.raw[1] == 0;
        case fftConstant: return mInl.l == 0;
        default: return true;
      }
    case fvExstr:
    case fvRowField:
    case fvHandle:
    case fvString:
    case fvSmallCalc: return getbinlen() == 0;
    case fvFieldRef: return getfnxnptr()->isempty1();
    case fvList: return false;  // a list with no lines is not empty
    case fvRecDef: return static_cast<rdeftype*>(mInl.p)->fldcnt() == 0;
    case fvObject: return getobject(0) == nullptr;
    case fvObjectRef: {
      // A reference whose instance has gone counts as an empty reference.
      const objectref* ref = getobjref(0);
      return !ref || !objects().refinst(ref);
    }
    case fvRowBuffer: {
      crbtype* row = static_cast<crbtype*>(mInl.p);
      return !crbtype::isvalid(row) || row->getreclen() == 0;
    }
    case fvItemRef: {
      const tqitemref* item = getliveitem();
      return !item || items().isplain(item);
    }
    default: return false;
  }
}

bool fldval::isnullstring() {
  if (mType != kCharacter) return false;
  uchar* p;
  int32_t n;
  hptrlock lock;
  getbinary(p, n, lock);
  return isnullstring(p, n, mCset);
}

bool fldval::isnullstring(const uchar* p, int32_t n, uchar cs) {
  const str15& t = nulltext();
  if (n != t.len()) return false;
  return csetclass::compare(cs, p, n, t.cset(), t.chars(), t.len(), 1) == 0;
}

// ---------------------------------------------------------------- search

int32_t fldval::pos(fldval& needle) {
  uchar* p;
  int32_t n;
  hptrlock lock;
  uchar cs;
  getchar(p, n, lock, cs, 0);
  if (&needle == this) return n > 0 ? 1 : 0;
  if (n == 0 || !csetclass::islikelit(cs)) return 0;
  uchar* np;
  int32_t nn;
  hptrlock nlock;
  needle.getchar(cs, np, nn, nlock, 0);
  if (needle.mCset != cs) return 0;
  return search(p, n, np, nn);
}

int32_t fldval::pos(const uchar* p, int32_t n, uchar cs) {
  if (!p || n <= 0) return 0;
  tempbuf keep;
  if (mType != kCharacter) {
    p = keepcopy(keep, p, n);
    ctoCharacterWithCset(cs, 0);
  }
  uchar* h;
  int32_t len;
  hptrlock lock;
  getbinary(h, len, lock);
  if (n > len) return 0;
  tempbuf buf;
  if (!inset(cs, mCset, p, n, buf)) return 0;
  return search(h, len, p, n);
}

int32_t fldval::pos(const strxxx& s) { return pos(s.chars(), s.len(), s.cset()); }

int32_t fldval::pos(uchar ch, uchar cs) { return pos(&ch, 1, cs); }

// ---------------------------------------------------------------- appending

void fldval::concat(const uchar* p, int32_t n, uchar cs) {
  if (!p || n <= 0) return;
  // The bytes may be this value's own, which the steps below may move.
  tempbuf keep;
  {
    uchar* own;
    int32_t ownlen;
    hptrlock lock;
    getbinary(own, ownlen, lock);
    if (ownlen > 0 && p >= own && p < own + ownlen) p = keepcopy(keep, p, n);
  }
  if (mKind <= fvNull || mKind == fvUnused || (mType == kCharacter && mCset == kCsetUnset && getbinlen() == 0)) {
    setchar(cs, p, n, 0);
    return;
  }
  if (mType != kCharacter) ctoCharacterWithCset(cs, 0);
  tempbuf conv;
  if (mCset != cs) {
    if (mCset == kCsetNeutral || getbinlen() == 0) {
      if (!ctoCharacterWithCset(cs, 0)) return;
    } else if (!inset(cs, mCset, p, n, conv)) {
      return;
    }
  }
  if (mKind > fvExstr && !mMine) makemine1();
  const int32_t len = getbinlen();
  const int64_t total = static_cast<int64_t>(len) + n;
  if (total > INT32_MAX - 64) merror();
  const int32_t newlen = static_cast<int32_t>(total);

  strxxx* s = nullptr;
  if (mKind == fvExstr)
    s = &ext().mExstr;
  else if (mKind == fvString)
    s = stringptr();
  if (s && newlen <= s->capacity()) {
    std::memcpy(s->chars() + len, p, static_cast<std::size_t>(n));
    s->setlen(static_cast<short>(newlen));
    return;
  }
  // The text moves to a handle of its own.
  const short sub = mSubtype;
  handle h;
  uchar hcs;
  getchar(h, 0, hcs, 0);
  mSubtype = static_cast<uchar>(sub);
  mHasexstr = 0;
  if (mHan.size() < newlen) {
    // Room to spare, growing with the text, so that a run of appends
    // copies the text only now and then.
    int64_t room = static_cast<int64_t>(newlen) + 20;
    const int64_t grown = static_cast<int64_t>(mHan.size()) + mHan.size() / 2;
    if (grown > room) room = grown;
    if (!mHan.alloc(room)) merror();
  }
  std::memcpy(mHan.data() + len, p, static_cast<std::size_t>(n));
  mHan.setused(newlen);
}

void fldval::concat(fldval& other) {
  uchar* p;
  int32_t n;
  hptrlock lock;
  uchar cs;
  other.getchar(p, n, lock, cs, 0);
  tempbuf keep;
  if (&other == this) p = const_cast<uchar*>(keepcopy(keep, p, n));
  concat(p, n, cs);
}

void fldval::concat(const strxxx& s) { concat(s.chars(), s.len(), s.cset()); }

void fldval::concat(const char* p, int32_t n, uchar cs) {
  if (!p || n <= 0) return;
  const str255 text(static_cast<short>(n > 255 ? 255 : n), p, cs);
  concat(text);
}

void fldval::coljustifyAddColIndex(short col) {
  uchar esc[4] = {27, 7, 0, 0};
  const int16_t c = col;
  std::memcpy(esc + 2, &c, 2);
  // The escape is platform text; appended to text of another set it is
  // labelled with that set, so that no conversion alters the column bytes.
  const bool hastext = mType == kCharacter && csetclass::islikelit(mCset) && getbinlen() > 0;
  concat(esc, 4, hastext ? mCset : kCsetPlatform);
}

void fldval::coljustify(strxxx& s, short col) {
  coljustifyAddColIndex(col);
  concat(s);
}

void fldval::coljustify(fldval& v, short col) {
  if (&v == this) {
    uchar* p;
    int32_t n;
    hptrlock lock;
    uchar cs;
    getchar(p, n, lock, cs, 0);
    tempbuf keep;
    const uchar* text = keepcopy(keep, p, n);
    coljustifyAddColIndex(col);
    concat(text, n, cs);
    return;
  }
  coljustifyAddColIndex(col);
  concat(v);
}

// ---------------------------------------------------------------- cutting

void fldval::substr(int32_t start, int32_t n) {
  if (start < 1) {
    start = 1;
    n = 0;
  }
  if (n < 1) n = 0;
  if (mType != kCharacter) conv(kCharacter, 255);
  if (mKind > fvExstr && !mMine) makemine1();
  const int32_t len = getbinlen();
  const int32_t keep = start > len ? 0 : (n < len - start + 1 ? n : len - start + 1);
  if (len <= 255) {
    strxxx* s = getchar(static_cast<uchar>(0));
    if (keep > 0) std::memmove(s->chars(), s->chars() + start - 1, static_cast<std::size_t>(keep));
    s->setlen(static_cast<short>(keep));
    return;
  }
  const short sub = mSubtype;
  handle h;
  uchar cs;
  getchar(h, 0, cs, 0);
  mSubtype = static_cast<uchar>(sub);
  if (keep > 0) std::memmove(mHan.data(), mHan.data() + start - 1, static_cast<std::size_t>(keep));
  if (!mHan.alloc(static_cast<int64_t>(keep) + 4)) merror();
  mHan.setused(keep);
}

void fldval::deleet(int32_t start, int32_t n) {
  if (start < 1) {
    start = 1;
    n = 0;
  }
  if (n < 1) n = 0;
  if (mType != kCharacter) conv(kCharacter, 255);
  const int32_t len = getbinlen();
  // A count past the end removes the rest of the text.
  if (start > len || n == 0) return;
  if (n > len - start + 1) n = len - start + 1;
  if (n == len) {
    setempty(mType, mSubtype);
    return;
  }
  if (start == 1) {
    substr(n + 1, len - n);
    return;
  }
  uchar* p;
  int32_t plen;
  hptrlock lock;
  getbinary(p, plen, lock);
  const int32_t tail = len - (start - 1) - n;
  tempbuf keep;
  const uchar* rest = keepcopy(keep, p + start - 1 + n, tail);
  const uchar cs = mCset;
  reducecharlen(start - 1);
  concat(rest, tail, cs);
  if (mKind > fvExstr) makemine1();
}

void fldval::insertstr(int32_t at, const strxxx& s) {
  if (mType != kCharacter) conv(kCharacter, 255);
  const int32_t len = getbinlen();
  if (at < 1) at = 1;
  if (at > len + 1) at = len + 1;
  uchar* p;
  int32_t plen;
  hptrlock lock;
  getbinary(p, plen, lock);
  const int32_t tail = len - at + 1;
  tempbuf keep;
  const uchar* rest = keepcopy(keep, p + at - 1, tail);
  const uchar cs = mCset;
  // The inserted string may be this value's own text.
  const str255 text(s);
  reducecharlen(at - 1);
  concat(text);
  concat(rest, tail, cs);
}

bool fldval::replacestr(strxxx& find, const strxxx& repl, uchar nocase) {
  if (isempty() || find.empty()) return false;
  if (mType != kCharacter) conv(kCharacter, 255);
  uchar* p;
  int32_t n;
  hptrlock lock;
  uchar cs;
  getchar(p, n, lock, cs, 0);
  int32_t at;
  if (nocase) {
    find.convcase(1);
    tempbuf buf;
    const uchar* text = p;
    if (!inset(cs, find.cset(), text, n, buf)) return false;
    tempbuf upper;
    uchar* u = upper.set(n);
    std::memcpy(u, text, static_cast<std::size_t>(n));
    csetclass::convcase(find.cset(), u, n, 1);
    at = search(u, n, find.chars(), find.len());
  } else {
    const uchar* f = find.chars();
    tempbuf buf;
    if (!inset(find.cset(), cs, f, find.len(), buf)) return false;
    at = search(p, n, f, find.len());
  }
  if (!at) return false;
  const int32_t tail = n - (at - 1) - find.len();
  tempbuf keep;
  const uchar* rest = keepcopy(keep, p + at - 1 + find.len(), tail);
  const str255 with(repl);
  reducecharlen(at - 1);
  concat(with);
  concat(rest, tail, cs);
  return true;
}

bool fldval::replacestr(fldval& find, fldval& repl, uchar all) {
  if (mType != kCharacter) conv(kCharacter, 255);
  if (&find != this) find.conv(kCharacter, 255);
  const uchar cs = mCset;

  // The replacement, in this value's set.
  uchar* rp;
  int32_t rn;
  hptrlock rlock;
  uchar rcs;
  repl.getchar(rp, rn, rlock, rcs, 0);
  tempbuf rkeep;
  const uchar* r = keepcopy(rkeep, rp, rn);
  if (all && rn > 0 && std::memchr(r, 0, static_cast<std::size_t>(rn))) return false;
  tempbuf rconv;
  if (!inset(rcs, cs, r, rn, rconv)) return false;

  uchar* p;
  int32_t n;
  hptrlock lock;
  getbinary(p, n, lock);
  if (n == 0 || !csetclass::islikelit(cs)) return false;
  uchar* f;
  int32_t fn;
  hptrlock flock;
  if (&find == this) {
    f = p;
    fn = n;
  } else {
    find.getchar(cs, f, fn, flock, 0);
    if (find.mCset != cs) return false;
  }
  if (fn == 0 || fn > n) return false;

  // Every occurrence is replaced in the original text from left to right;
  // the new text is written apart from it, so that a replacement is never
  // searched again.
  int64_t count = 0;
  for (int32_t from = 0, at; (at = search(p + from, n - from, f, fn)) != 0;) {
    ++count;
    from += at - 1 + fn;
    if (!all) break;
  }
  if (count == 0) return false;
  const int64_t total = n + count * (static_cast<int64_t>(rn) - fn);
  if (total > INT32_MAX - 64) merror();
  tempbuf out;
  uchar* o = out.set(total > 0 ? static_cast<int32_t>(total) : 1);
  int32_t w = 0, from = 0;
  for (int64_t i = 0; i < count; ++i) {
    const int32_t at = from + search(p + from, n - from, f, fn) - 1;
    std::memcpy(o + w, p + from, static_cast<std::size_t>(at - from));
    w += at - from;
    if (rn > 0) std::memcpy(o + w, r, static_cast<std::size_t>(rn));
    w += rn;
    from = at + fn;
  }
  std::memcpy(o + w, p + from, static_cast<std::size_t>(n - from));
  w += n - from;
  setchar(cs, o, w, mSubtype);
  return true;
}

void fldval::reducecharlen(int32_t n) {
  if (mType != kCharacter) return;
  if (n < 0) n = 0;
  if (n >= getbinlen()) return;
  if (mKind == fvRowField) {
    uchar* p;
    int32_t len;
    hptrlock lock;
    getbinary(p, len, lock);
    setchar(mCset, p, n, mSubtype);
    return;
  }
  if (mKind > fvExstr && !mMine) makemine1();
  switch (mKind) {
    case fvExstr: ext().mExstr.setlen(static_cast<short>(n)); break;
    case fvHandle: mHan.setused(n); break;
    case fvString: stringptr()->setlen(static_cast<short>(n)); break;
    default: break;
  }
}

// ---------------------------------------------------------------- UTF-8

void fldval::convertCharacterToUnicode() {
  ctoCharacterWithCset(kCsetNative, 0);
  uchar* p;
  int32_t n;
  hptrlock lock;
  getbinary(p, n, lock);
  CHRconvToEncodedCharacters utf8(1, p, n, kCsetNative);
  setbinary(kCharacter, utf8.data(), utf8.length(), 0);
  mCset = kCsetNative;
}

bool bsfldval::isAlmostCertainlyUtf8(const uchar* p, int32_t n) {
  if (n <= 0) return true;
  if (!p) return false;
  for (int32_t i = 0; i < n;) {
    const int k = continuations(p[i]);
    if (k < 0) return false;
    if (k > n - i - 1) return false;
    for (int j = 1; j <= k; ++j)
      if (p[i + j] < 0x80 || p[i + j] > 0xBF) return false;
    i += k + 1;
  }
  return true;
}

void bsfldval::toStringFromUtf8OrApi(strxxx& out) {
  ctoCharacterWithCset(kCsetNative, 0);
  uchar* p;
  int32_t n;
  hptrlock lock;
  getbinary(p, n, lock);
  if (isAlmostCertainlyUtf8(p, n)) {
    uchar text[255];
    int16_t err = 0;
    const int32_t k = CHRunicode::encodedCharactersToChar(1, p, n, text, out.capacity(), &err);
    // Bytes that only look like UTF-8 (an overlong or over-long sequence)
    // are taken as platform text below rather than cut at the fault.
    if (!err) {
      out.set(text, static_cast<short>(k), kCsetNative);
      return;
    }
  }
  out.set(p, static_cast<short>(n > 255 ? 255 : n), kCsetPlatform);
}
