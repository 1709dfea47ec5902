// Compare definitions: sort fields and their calculations, building
// cdeftype's items, key bytes from rows, lines and values, stepping a key up
// or down, and comparing keys by stored type.

#include "core/data/cdeftype.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/data/crbtype.h"
#include "core/data/dfttype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/iface/calcsvc.h"
#include "core/iface/clientsvc.h"
#include "core/iface/fastcalc.h"
#include "core/iface/dmsearch.h"
#include "core/iface/tqtrans.h"
#include "core/text/csetclass.h"
#include "core/text/locdata.h"
#include "core/text/natorder.h"
#include "platform/errors.h"

// National text sorts by the current language's ordering (the default one
// until a language's data is read).
static NATordering* currentorder() { return gLOCdata().readNationalOrdering(); }

// ---------------------------------------------------------------------------
// calcstruct, stflditem, stfldtype

calcstruct::calcstruct(const calcstruct& other) { *this = other; }

calcstruct& calcstruct::operator=(const calcstruct& other) {
  if (this == &other) return *this;
  loc = other.loc;
  kind = other.kind;
  type = other.type;
  subtype = other.subtype;
  length = other.length;
  tokens.alloc(0);
  if (other.tokens && !tokens.dup(other.tokens)) merror();
  return *this;
}

calcstruct::~calcstruct() { tokens.alloc(0); }

void calcstruct::set(const locptype& at, short k, const uchar* p, int32_t n, ffttype t, short sub, int32_t len) {
  loc = at;
  kind = k;
  type = t;
  subtype = sub;
  length = len;
  tokens.alloc(0);
  if (n > 0) {
    if (!tokens.alloc(n)) merror();
    std::memcpy(tokens.data(), p, static_cast<size_t>(n));
    tokens.setused(n);
  }
}

void calcstruct::makefast() {
  if (tokens.used() <= 0) return;
  short fastkind = 0;
  handle fast;
  if (!fastcalc::makefast(loc, kind, tokens.data(), tokens.used(), fastkind, fast)) return;
  tokens.alloc(0);
  tokens = fast;
  kind = fastkind;
}

int16_t calcstruct::eval(tqtrans* trans, fldval& value) const {
  if (tokens.used() <= 0) {
    value = qnil;
    return 0;
  }
  if (!trans) trans = loc.getTrans();
  return calcsvc::evalcalc(trans, loc, kind, tokens.data(), tokens.used(), type, static_cast<short>(subtype), value);
}

void calcstruct::untokenize(fldval& value) const {
  if (kind != 1 || tokens.used() <= 0) {
    value.setchar(qnil, 0);
    return;
  }
  calcsvc::untokcalc(loc, kind, tokens.data(), tokens.used(), value);
}

stflditem::~stflditem() { delete calc; }

stflditem& stflditem::operator=(qniltype) {
  ref.set1(qnil);
  delete calc;
  calc = nullptr;
  descending = 0;
  upper = 0;
  newpage = subtotals = 0;
  subinterval = substart = pageinterval = pagestart = 0;
  return *this;
}

void stflditem::copyfrom(const stflditem& from) {
  if (this == &from) return;
  *this = qnil;
  ref = from.ref;
  upper = from.upper;
  newpage = from.newpage;
  subtotals = from.subtotals;
  subinterval = from.subinterval;
  substart = from.substart;
  pageinterval = from.pageinterval;
  pagestart = from.pagestart;
  descending = from.descending;
  if (from.calc != nullptr) setcalc(new calcstruct(*from.calc), from.descending);
}

void stflditem::setcalc(calcstruct* c, unsigned char desc) {
  if (calc != c) delete calc;
  calc = c;
  descending = desc;
}

stfldtype& stfldtype::operator=(qniltype) {
  for (stflditem& it : items) it = qnil;
  count = 0;
  return *this;
}

// ---------------------------------------------------------------------------
// cdeftype

namespace {

// The greatest number of value bytes one item takes from a field (the item
// length is at most 512; a start is honoured only below 256).
constexpr int32_t kItemBytesMax = 1024;

// Stored types of character data (the older ones 32 to 35 included): the
// only ones that take the upper flag and a start position.
bool ischartype(dfttype t) { return t == dftCharacter || t == dftNational || (t >= 32 && t <= 35); }

// Older national types whose key bytes are the order weights.
bool isweighted(dfttype t) { return t == 33 || t == 35; }

// Items of these stored types compare by a rule of their own; all others as
// plain bytes. Dates and times take the date rule (an unset time part
// equals that part at zero), so that their keys order as their values do.
bool istyped(dfttype t) { return (t >= dftNational && t <= dftNumber2dp) || t == dftDateTime; }

// Field types whose values cannot be compared (pictures, binary, lists,
// rows, objects and the older picture, binary and list codes).
bool comparable(const finfotype& f) {
  switch (f.type) {
    case 14:
    case 15:
    case 16:
    case kPicture:
    case kBinary:
    case kList:
    case fftRecordDefinition:
    case kObject:
    case 38:
      return false;
    default:
      return true;
  }
}

// Field types that carry an index length: the character codes.
bool hasindexlen(const finfotype& f) {
  return f.type == 0 || f.type == 5 || f.type == 8 || f.type == 13 || f.type == kCharacter;
}

int16_t sign(int r) { return static_cast<int16_t>(r < 0 ? -1 : (r > 0 ? 1 : 0)); }

int16_t bytecompare(const uchar* a, const uchar* b, int32_t n) {
  return n > 0 ? sign(std::memcmp(a, b, static_cast<size_t>(n))) : 0;
}

// The 64 bits of a stored real (least significant byte first).
uint64_t realbits(const uchar* p) {
  uint64_t v = 0;
  for (int k = 7; k >= 0; --k) v = (v << 8) | p[k];
  return v;
}

bool isnan64(uint64_t bits) {
  return (bits & 0x7FF0000000000000ULL) == 0x7FF0000000000000ULL && (bits & 0x000FFFFFFFFFFFFFULL) != 0;
}

// Two stored reals: numbers (infinities included) by value, -0 equal to 0;
// a NaN after every number; two NaNs by their bits.
int16_t comparereal(const uchar* a, const uchar* b) {
  const uint64_t ba = realbits(a);
  const uint64_t bb = realbits(b);
  const bool na = isnan64(ba);
  const bool nb = isnan64(bb);
  if (na || nb) {
    if (na != nb) return na ? 1 : -1;
    return ba < bb ? -1 : (ba > bb ? 1 : 0);
  }
  double x;
  double y;
  cfmxreal(a, x);
  cfmxreal(b, y);
  return x < y ? -1 : (x > y ? 1 : 0);
}

// A time byte stored as the part + 1, where 0 (not set) counts as 1 (zero).
inline uchar timepart(uchar b) { return b == 0 ? 1 : b; }

int16_t comparedate(const uchar* a, const uchar* b, int32_t n) {
  for (int32_t k = 0; k < n && k < 8; ++k) {
    uchar x = a[k];
    uchar y = b[k];
    if (k == 4 || k == 6 || k == 7) {
      x = timepart(x);
      y = timepart(y);
    }
    if (x != y) return x < y ? -1 : 1;
  }
  return n > 8 ? bytecompare(a + 8, b + 8, n - 8) : 0;
}

NATordering* listorder(lsttype* list) {
  if (list && list->lstcrb() && list->lstcrb()->natorder()) return list->lstcrb()->natorder();
  return currentorder();
}

}  // namespace

// --- items ---

int16_t cdefitem::compare(const uchar* a, const uchar* b, cdeftype* def) const { return comparep(a, b, len, def); }

int16_t cdefitem::comparep(const uchar* a, const uchar* b, int32_t n, cdeftype* def) const {
  if (n > len) n = len;
  if (n <= 0) return 0;
  int16_t r;
  if (raw) {
    r = bytecompare(a, b, n);
  } else if (last) {
    r = cdeftype::compare1(type, a, b, n, def ? def->natorder : nullptr);
  } else if (a[0] != b[0]) {
    r = a[0] < b[0] ? -1 : 1;
  } else {
    r = n > 1 ? cdeftype::compare1(type, a + 1, b + 1, n - 1, def ? def->natorder : nullptr) : 0;
  }
  return descending ? static_cast<int16_t>(-r) : r;
}

bool cdefitem::issame(const cdefitem& o, uchar loose) const {
  if (field != o.field || start != o.start || upper != o.upper || calc != o.calc) return false;
  if (!loose) return type == o.type && len == o.len && last == o.last;
  if (type != o.type) {
    if ((type == dftCharacter && o.type == dftNational) || (type == dftNational && o.type == dftCharacter))
      return false;
    if (dfttofft(type) != dfttofft(o.type)) return false;
  }
  if (getdftlen(type) == 0 && len - (last ? 0 : 1) != o.len - (o.last ? 0 : 1)) return false;
  return true;
}

// --- life ---

cdeftype::cdeftype(NATordering* order) : natorder(order ? order : currentorder()) {}

cdeftype::cdeftype(lsttype* list, short column, unsigned char upper, unsigned char descending)
    : maxkeylen(kMaxKeyList), natorder(listorder(list)) {
  additem(list, column, upper, descending);
}

cdeftype::cdeftype(lsttype* list, stfldtype& fields) : maxkeylen(kMaxKeyList), natorder(listorder(list)) {
  if (!list) return;
  const short n = std::min<short>(fields.count, stfldtype::kMaxItems);
  for (short k = 0; k < n && itemcount < kMaxItems; ++k) {
    stflditem& it = fields.items[k];
    if (it.calc) {
      additem(it.calc, 0, it.upper, it.descending, 1);
      continue;
    }
    const short col = list->findcol(it.ref, 1);
    if (col < 1 || col > kMaxListCols) continue;
    additem(list, col, it.upper, it.descending);
  }
}

cdeftype::cdeftype(const cdeftype& other) { *this = other; }

cdeftype& cdeftype::operator=(const cdeftype& other) {
  if (this == &other) return *this;
  clearitems();
  keylen = other.keylen;
  maxkeylen = other.maxkeylen;
  itemcount = other.itemcount;
  natorder = other.natorder;
  for (short k = 0; k < kMaxItems; ++k) {
    items[k] = other.items[k];
    items[k].owncalc = 0;
  }
  return *this;
}

cdeftype::~cdeftype() { clearitems(); }

// --- building ---

short cdeftype::additem(crbtype* row, short field, dfttype type, short length, short start, uchar upper,
                        uchar descending, uchar nomarker) {
  if (itemcount >= kMaxItems) return 0;
  int32_t len = static_cast<int32_t>(length) + (nomarker ? 0 : 1);
  len = std::min<int32_t>(len, static_cast<int32_t>(maxkeylen) - keylen);
  len = std::min<int32_t>(len, kMaxKeyDefault);
  if (len <= 0) return 0;
  cdefitem& it = items[itemcount];
  it = cdefitem{};
  it.row = row;
  it.field = field;
  it.type = type;
  it.len = static_cast<short>(len);
  it.start = start > 0 ? start : 0;
  it.upper = upper && ischartype(type) ? 1 : 0;
  it.descending = descending ? 1 : 0;
  it.last = nomarker ? 1 : 0;
  it.raw = istyped(type) ? 0 : 1;
  it.offset = keylen;
  it.fft = dfttofft(type);
  keylen = static_cast<int16_t>(keylen + len);
  ++itemcount;
  mWork1.alloc(0);
  mWork2.alloc(0);
  return itemcount;
}

short cdeftype::additem(crbtype* row, short field, finfotype& info, short length, short start, uchar upper,
                        uchar descending, uchar nomarker) {
  const dfttype type = ffttodft(info.type, info.subtype);
  int32_t iln = length;
  int32_t st = start;
  if (!comparable(info)) {
    iln = 0;
    st = 0;
  } else {
    if (!hasindexlen(info)) {
      iln = 0;
      st = 0;
    }
    const int32_t fixed = getdftlen(type);
    const int32_t t = fixed > 0 ? fixed : std::clamp<int32_t>(info.length, 0, maxkeylen);
    if (iln <= 0 || iln > t) iln = t;
    if (st > 0) {
      st = std::min(st, t - 1);
      if (st < 0) st = 0;
      iln = std::min(iln, t - st);
    }
  }
  const short r = additem(row, field, type, static_cast<short>(iln), static_cast<short>(st), upper, descending,
                          nomarker);
  if (r) {
    items[r - 1].fft = info.type;
    items[r - 1].subtype = info.subtype;
  }
  return r;
}

short cdeftype::additem(calcstruct* calc, uchar owns, uchar upper, uchar descending, uchar nomarker) {
  if (!calc) return 0;
  finfotype info;
  info.type = calc->type;
  info.subtype = calc->subtype;
  info.length = calc->length;
  const short r = additem(nullptr, 0, info, 0, 0, upper, descending, nomarker);
  if (!r) {
    if (owns) delete calc;
    return 0;
  }
  items[r - 1].calc = calc;
  items[r - 1].owncalc = owns ? 1 : 0;
  return r;
}

short cdeftype::additem(lsttype* list, short column, uchar upper, uchar descending) {
  if (!list || column < 1 || column > kMaxListCols) return 0;
  finfotype info;
  list->getctyp(column, info);
  return additem(nullptr, column, info, 0, 0, upper, descending, 1);
}

bool cdeftype::setupfromxindp(const uchar* p, int32_t len) {
  clearitems();
  if (!p || len < 2 || p[0] != 0) return false;
  const int32_t n = std::min<int32_t>(len, kXindpReadMax);
  const short count = std::min<short>(p[1], kMaxItems);
  for (short k = 0; k < count && 2 + 8 * (k + 1) <= n; ++k) {
    const uchar* q = p + 2 + 8 * k;
    cdefitem& it = items[itemcount];
    it = cdefitem{};
    it.field = static_cast<short>(static_cast<int16_t>(xwordat(q)));
    it.type = q[2];
    it.len = q[4];
    it.start = q[5];
    it.upper = q[6] ? 1 : 0;
    it.last = q[7] ? 1 : 0;
    it.raw = istyped(it.type) ? 0 : 1;
    it.offset = keylen;
    it.fft = dfttofft(it.type);
    keylen = static_cast<int16_t>(keylen + it.len);
    ++itemcount;
  }
  return count == itemcount;
}

void cdeftype::getxindp(uchar* p) const {
  p[0] = 0;
  p[1] = static_cast<uchar>(itemcount);
  for (short k = 0; k < itemcount; ++k) {
    const cdefitem& it = items[k];
    uchar* q = p + 2 + 8 * k;
    ctoxshortC(it.field, q);
    q[2] = static_cast<uchar>(it.type & 0xFF);
    q[3] = 0;
    q[4] = static_cast<uchar>(std::clamp<int>(it.len, 0, 255));
    q[5] = static_cast<uchar>(std::clamp<int>(it.start, 0, 255));
    q[6] = it.upper ? 1 : 0;
    q[7] = it.last ? 1 : 0;
  }
}

void cdeftype::convofft(uchar allnomarker) {
  int32_t off = 0;
  for (short k = 0; k < itemcount; ++k) {
    cdefitem& it = items[k];
    const bool islast = k == itemcount - 1;
    if (it.type == dftDate) it.type = dftDateTime;
    it.last = allnomarker || islast ? 1 : 0;
    const int32_t fixed = getdftlen(it.type);
    int32_t len = fixed > 0 ? fixed + (it.last ? 0 : 1) : it.len;
    const int32_t limit = islast ? kMaxKeyIndexSeq : kMaxKeyIndex;
    len = std::clamp<int32_t>(len, 0, std::max<int32_t>(limit - off, 0));
    it.len = static_cast<short>(len);
    it.offset = static_cast<short>(off);
    it.raw = istyped(it.type) ? 0 : 1;
    it.fft = dfttofft(it.type);
    off += len;
  }
  keylen = static_cast<int16_t>(off);
  mWork1.alloc(0);
  mWork2.alloc(0);
}

void cdeftype::clearitems() {
  for (short k = 0; k < itemcount; ++k) {
    if (items[k].owncalc) delete items[k].calc;
    items[k] = cdefitem{};
  }
  itemcount = 0;
  keylen = 0;
  mWork1.alloc(0);
  mWork2.alloc(0);
}

bool cdeftype::getitem(short n, crbtype*& row, short& field, dfttype& type, short& len, short& start, uchar& upper,
                       uchar& descending, uchar& nomarker) const {
  if (n < 1 || n > itemcount) return false;
  const cdefitem& it = items[n - 1];
  row = it.row;
  field = it.field;
  type = it.type;
  len = it.len;
  start = it.start;
  upper = it.upper;
  descending = it.descending;
  nomarker = it.last;
  return true;
}

// --- keys ---

uchar* cdeftype::work1() {
  if (mWork1.size() < keylen + 1 && !mWork1.alloc(keylen + 1)) merror();
  return mWork1.data();
}

uchar* cdeftype::work2() {
  if (mWork2.size() < keylen + 1 && !mWork2.alloc(keylen + 1)) merror();
  return mWork2.data();
}

void cdeftype::shapeitem(const cdefitem& it, const uchar* v, int32_t n, uchar* out) const {
  std::memset(out, 0, static_cast<size_t>(it.len));
  const int32_t taken = std::clamp<int32_t>(n, 0, it.len);
  if (taken > 0) std::memcpy(out, v, static_cast<size_t>(taken));
  const int32_t m = it.last ? 0 : 1;
  if (taken <= m) return;
  uchar* val = out + m;
  const int32_t vn = taken - m;
  if (it.upper && ischartype(it.type)) csetclass::convcase(kCsetNative, val, vn, 1);
  if (isweighted(it.type) && natorder) {
    for (int32_t k = 0; k < vn; ++k) val[k] = natorder->weight(val[k]);
  }
}

namespace {

// The items whose bytes come straight from a row, written into out: the
// sequence number or a connection as an integer, which ends every index
// key (its marker and the number, as the row gives them), and a field read
// whole whose bytes need no shaping but upper case (no start, no weights),
// the rest of the item zeros, as shapeitem would give them from a copy
// (the row writes at most the item's length). False for any other item,
// which is left as it was.
bool loadplain(const cdefitem& it, crbtype* row, const NATordering* weights, uchar* out) {
  crbtype* direct = it.row ? it.row : row;
  if (it.calc || !direct || it.field == 0) return false;
  const uchar marker = it.last ? 0 : 1;
  if (it.field < 0 && (it.type == dftLong || it.type == dftSequence)) {
    if (it.len <= 0) return true;
    const int32_t x = direct->getsfval(it.field);
    // The usual item holds exactly the marker and the number.
    if (it.len == marker + 4) {
      if (marker) out[0] = 1;
      ctoxlongC(x, out + marker);
      return true;
    }
    uchar bytes[5] = {1, 0, 0, 0, 0};
    ctoxlongC(x, bytes + 1);
    const int32_t n = std::min<int32_t>(it.len, marker ? 5 : 4);
    std::memset(out, 0, static_cast<size_t>(it.len));
    std::memcpy(out, marker ? bytes : bytes + 1, static_cast<size_t>(n));
    return true;
  }
  const bool chars = ischartype(it.type);
  if ((it.start > 0 && it.start + it.len <= 256 && chars) || (isweighted(it.type) && weights)) return false;
  int32_t n = 0;
  if (!direct->fixedcrbval(it.field, it.type, marker, it.len, out, n))
    direct->setupcrbval(locptype{}, it.field, it.type, marker, it.len, out, n);
  n = std::clamp<int32_t>(n, 0, it.len);
  if (it.len > n) std::memset(out + n, 0, static_cast<size_t>(it.len - n));
  // The characters after the marker, in place (shapeitem's case rule).
  if (it.upper && chars && n > marker) csetclass::convcase(kCsetNative, out + marker, n - marker, 1);
  return true;
}

}  // namespace

bool cdeftype::loaditem(short k, crbtype* row, lsttype* list, int32_t line, uchar* out) {
  const cdefitem& it = items[k];
  if (!list && loadplain(it, row, natorder, out)) return true;
  const uchar marker = it.last ? 0 : 1;
  // A start is honoured only while start + length stays within 256: the
  // value is read from its beginning up to the end of the item's part and
  // the bytes before the start are dropped.
  const int32_t skip = it.start > 0 && it.start + it.len <= 256 && ischartype(it.type) ? it.start : 0;
  const int32_t want = it.len + skip;
  uchar buf[kItemBytesMax];
  int32_t n = 0;
  bool ok = true;
  if (it.calc) {
    fldval* result = nullptr;
    tqtrans* trans = transof(&it.calc->loc);
    if (trans) {
      const uchar* tokens = it.calc->tokens.data();
      const int32_t count = it.calc->tokens.used();
      if (list) {
        qlist q(list);
        shadowlist shadow(trans, q, line, 0);
        // The line is current while its key is evaluated, so that notation
        // that reads the list's current line (lst.column) reads this line.
        const int32_t current = list->curline();
        if (!list->isrow()) list->setcurline(line);
        if (trans->evalcalc(it.calc->loc, it.calc->kind, tokens, count, result) != 0) result = nullptr;
        if (!list->isrow()) list->setcurline(current);
      } else if (trans->evalcalc(it.calc->loc, it.calc->kind, tokens, count, result) != 0) {
        result = nullptr;
      }
    }
    if (result) {
      result->setupcrbval(it.type, marker, want, buf, n, 1);
    } else {
      std::memset(buf, 0, static_cast<size_t>(want));
      n = want;
      ok = false;
    }
  } else {
    // A calculation before this item may have moved the list's buffer.
    if (list) list->setcrbline(line, 0, 0);
    crbtype* r = it.row ? it.row : row;
    if (r && it.field != 0) {
      r->setupcrbval(locptype{}, it.field, it.type, marker, want, buf, n);
    } else {
      std::memset(buf, 0, static_cast<size_t>(want));
      n = want;
      ok = false;
    }
  }
  n = std::clamp<int32_t>(n, 0, want);
  if (skip > 0 && n > marker) {
    // Keep the marker, drop the characters before the start.
    const int32_t rest = std::max<int32_t>(n - marker - skip, 0);
    std::memmove(buf + marker, buf + marker + skip, static_cast<size_t>(rest));
    n = marker + rest;
  }
  shapeitem(it, buf, n, out);
  return ok;
}

namespace {

// The commonest index key, an integer field and the sequence number, made
// straight from a record the row holds: the marked integer item, then the
// number. False, nothing written, for any other definition or when the
// field's value is not such an integer item (loadplain then makes it).
bool loadintseq(const cdefitem* items, short count, crbtype* row, uchar* key) {
  constexpr short kIntItem = 5;  // the marker and the four bytes
  constexpr short kSeqItem = 4;
  if (count != 2 || !row) return false;
  const cdefitem& a = items[0];
  const cdefitem& s = items[1];
  if (a.row || a.calc || a.field <= 0 || a.type != dftLong || a.last || a.len != kIntItem || a.offset != 0 ||
      s.row || s.calc || s.field != -1 || (s.type != dftLong && s.type != dftSequence) || !s.last ||
      s.len != kSeqItem || s.offset != kIntItem)
    return false;
  if (!row->intkeyitem(a.field, key)) return false;
  ctoxlongC(row->getsfval(-1), key + kIntItem);
  return true;
}

}  // namespace

[[gnu::hot]] bool cdeftype::loadbuf(crbtype* row, uchar* key, uchar firstonly, uchar allbutlast) {
  if (!key) return false;
  if (!firstonly && !allbutlast && loadintseq(items, itemcount, row, key)) return true;
  if (firstonly || allbutlast) std::memset(key, 0, static_cast<size_t>(keylen));
  short n = itemcount;
  if (firstonly) n = std::min<short>(n, 1);
  else if (allbutlast && n > 1) n = static_cast<short>(n - 1);
  bool ok = true;
  // Most items of a row's key are plain: they skip the item reader and its
  // work buffer.
  for (short k = 0; k < n; ++k) {
    uchar* out = key + items[k].offset;
    if (!loadplain(items[k], row, natorder, out)) ok = loaditem(k, row, nullptr, 0, out) && ok;
  }
  return ok;
}

namespace {
// Field types whose empty value is plain data: its stored bytes are those
// of the type, subtype and default mode alone.
bool plainempty(ffttype t) {
  return t == kCharacter || t == kBoolean || t == kDate || t == kNumber || t == kInteger || t == kBinary;
}

// What an item reads of the field it names: the field's type, subtype and
// default mode, with a bit that the field exists (0 for a special field).
uint64_t emptyfield(const cdefitem& it, crbtype* row) {
  if (it.field < 0) return 0;
  const crbfld* f = row->fld(it.field);
  if (!f) return ~uint64_t{0};
  return static_cast<uint32_t>(f->type) | uint64_t{f->subtype} << 32 | uint64_t{f->defmode()} << 40 | uint64_t{1} << 48;
}

// Whether an item of a row just emptied reads only a field's default or a
// special field: not a calculation, another buffer, a field beyond the row
// or of a kind held apart, a part of the text, an ordering or case table.
bool emptyonly(const cdefitem& it, crbtype* row, const NATordering* natorder) {
  if (it.calc || it.row || it.field == 0 || it.len < 0 || it.offset < 0 || it.offset + it.len > crbemptykey::kKeyMax)
    return false;
  if (it.field < 0) return it.type == dftLong || it.type == dftSequence;
  const crbfld* f = row->fld(it.field);
  return f && plainempty(f->type) && !(ischartype(it.type) && (it.start > 0 || it.upper)) &&
         !(isweighted(it.type) && natorder);
}
}  // namespace

void cdeftype::loadempty(crbtype* row, uchar* key, std::unique_ptr<crbemptykey>& kept) {
  static_assert(crbemptykey::kMaxItems >= kMaxItems);
  static_assert(sizeof(cdefitem) <= crbemptykey::kItemBytes);
  if (!key) return;
  const size_t itembytes = static_cast<size_t>(itemcount) * sizeof(cdefitem);
  // A row of fixed layout has its empty record laid out by all its fields:
  // its keys are built every time.
  const bool plain = row && !row->fixedlayout();
  if (plain && kept && kept->count == itemcount && kept->order == natorder &&
      std::memcmp(kept->items, items, itembytes) == 0) {
    short k = 0;
    while (k < itemcount && emptyfield(items[k], row) == kept->fields[k]) ++k;
    if (k == itemcount) {
      if (kept->span >= 0) {
        std::memcpy(key, kept->key, static_cast<size_t>(kept->span));
      } else {
        for (k = 0; k < itemcount; ++k)
          std::memcpy(key + items[k].offset, kept->key + items[k].offset, static_cast<size_t>(items[k].len));
      }
      return;
    }
  }
  loadbuf(row, key, 0, 0);
  bool keep = plain;
  for (short k = 0; k < itemcount && keep; ++k) keep = emptyonly(items[k], row, natorder);
  if (!keep) {
    kept.reset();
    return;
  }
  if (!kept) kept.reset(new (std::nothrow) crbemptykey);
  if (!kept) return;
  kept->count = itemcount;
  kept->order = natorder;
  std::memcpy(kept->items, items, itembytes);
  short end = 0;
  for (short k = 0; k < itemcount; ++k) {
    const cdefitem& it = items[k];
    kept->fields[k] = emptyfield(it, row);
    std::memcpy(kept->key + it.offset, key + it.offset, static_cast<size_t>(it.len));
    end = end == it.offset ? static_cast<short>(end + it.len) : -1;
  }
  kept->span = end;
}

bool cdeftype::loadbuf(lsttype* list, int32_t line, uchar* key, uchar firstonly, uchar allbutlast) {
  if (!key) return false;
  if (!list) {
    loadbuf(static_cast<crbtype*>(nullptr), key, firstonly, allbutlast);
    return false;
  }
  if (firstonly || allbutlast) std::memset(key, 0, static_cast<size_t>(keylen));
  short n = itemcount;
  if (firstonly) n = std::min<short>(n, 1);
  else if (allbutlast && n > 1) n = static_cast<short>(n - 1);
  list->setcrbline(line, 0, 0);
  bool ok = true;
  for (short k = 0; k < n; ++k) ok = loaditem(k, list->lstcrb(), list, line, key + items[k].offset) && ok;
  return ok;
}

namespace {
void uppervalue(dfttype type, uchar upper, uchar nomarker, uchar* out, int32_t n) {
  if (!upper || (type != dftCharacter && type != dftNational)) return;
  const int32_t m = nomarker ? 0 : 1;
  if (n > m) csetclass::convcase(kCsetNative, out + m, n - m, 1);
}
}  // namespace

void cdeftype::loadbuf(fldval& v, dfttype type, uchar upper, uchar nomarker, int32_t limit, uchar* out, int32_t& n) {
  n = 0;
  v.setupcrbval(type, nomarker ? 0 : 1, limit, out, n, 1);
  if (out) uppervalue(type, upper, nomarker, out, n);
}

void cdeftype::loadbuf(crbtype* row, short field, dfttype type, uchar upper, uchar nomarker, int32_t limit,
                       uchar* out, int32_t& n) {
  n = 0;
  if (!row) return;
  row->setupcrbval(locptype{}, field, type, nomarker ? 0 : 1, limit, out, n);
  if (out) uppervalue(type, upper, nomarker, out, n);
}

void cdeftype::loadbuf(lsttype* list, int32_t line, short column, dfttype type, uchar upper, uchar nomarker,
                       int32_t limit, uchar* out, int32_t& n) {
  n = 0;
  if (!list) return;
  list->setcrbline(line, 0, 0);
  loadbuf(list->lstcrb(), column, type, upper, nomarker, limit, out, n);
}

void cdeftype::setval(short n, uchar* key, const uchar* bytes, int32_t len, uchar high) const {
  if (n < 1 || n > itemcount || !key) return;
  const cdefitem& it = items[n - 1];
  const int32_t c = std::clamp<int32_t>(bytes ? len : 0, 0, it.len);
  if (c > 0) std::memcpy(key + it.offset, bytes, static_cast<size_t>(c));
  std::memset(key + it.offset + c, high ? 0xFF : 0, static_cast<size_t>(it.len - c));
}

void cdeftype::setnull(short n, uchar* key) const {
  if (n < 1 || n > itemcount || !key) return;
  std::memset(key + items[n - 1].offset, 0, static_cast<size_t>(items[n - 1].len));
}

void cdeftype::setempty(short n, uchar* key) const {
  setnull(n, key);
  if (n >= 1 && n <= itemcount && key && !items[n - 1].last) key[items[n - 1].offset] = 1;
}

namespace {

// Counts the bytes up (or down) as one big-endian number; false when every
// byte is 255 (0), and then the bytes are left as they were.
bool stepbytes(uchar* p, int32_t n, bool up) {
  const uchar edge = up ? 0xFF : 0x00;
  int32_t k = n - 1;
  while (k >= 0 && p[k] == edge) --k;
  if (k < 0) return false;
  p[k] = static_cast<uchar>(up ? p[k] + 1 : p[k] - 1);
  for (int32_t j = k + 1; j < n; ++j) p[j] = up ? 0x00 : 0xFF;
  return true;
}

// One hundredth earlier with borrow through the parts of a date and time;
// false before the first representable date.
bool datedown(uchar* v) {
  // Byte, its lowest value, and the value it takes when it borrows: from
  // the hundredths up to the month.
  static constexpr struct {
    int at;
    uchar lowest;
    uchar wrap;
  } kParts[] = {{7, 1, 100}, {6, 1, 60}, {5, 0, 59}, {4, 1, 24}, {3, 1, 31}, {2, 1, 12}};
  for (const auto& part : kParts) {
    if (v[part.at] > part.lowest) {
      --v[part.at];
      return true;
    }
    v[part.at] = part.wrap;
  }
  const uint16_t year = xwordat(v);
  if (year <= 1) return false;
  ctoxwordC(static_cast<unsigned short>(year - 1), v);
  return true;
}

}  // namespace

bool cdeftype::incval(short n, uchar* key) const {
  if (n < 1 || n > itemcount || !key) return false;
  const cdefitem& it = items[n - 1];
  uchar* p = key + it.offset;
  const int32_t m = it.last ? 0 : 1;
  uchar* v = p + m;
  const int32_t vn = it.len - m;
  if (vn <= 0) {
    if (m && p[0] == 0) {
      p[0] = 1;
      return true;
    }
    return false;
  }
  const bool isnull = m && p[0] == 0;
  switch (it.type) {
    case dftNumber:
      return false;
    case dftLong:
    case dftNumber2dp:
      if (vn < 4) break;
      if (isnull) {
        p[0] = 1;
        std::memset(v, 0, static_cast<size_t>(vn));
        ctoxlongC(INT32_MIN, v);
        return true;
      } else {
        const int32_t x = xlongat(v);
        if (x == INT32_MAX) return false;
        ctoxlongC(x + 1, v);
        return true;
      }
    case dftDateTime:
      if (vn < 8) break;
      if (isnull) {
        p[0] = 1;
        std::memset(v, 0, static_cast<size_t>(vn));
        return true;
      }
      if (v[7] == 0xFF) return false;
      v[7] = static_cast<uchar>(v[7] <= 1 ? 2 : v[7] + 1);
      return true;
    default:
      break;
  }
  if (isnull) {
    p[0] = 1;
    std::memset(v, 0, static_cast<size_t>(vn));
    return true;
  }
  return stepbytes(v, vn, true);
}

bool cdeftype::decval(short n, uchar* key) const {
  if (n < 1 || n > itemcount || !key) return false;
  const cdefitem& it = items[n - 1];
  uchar* p = key + it.offset;
  const int32_t m = it.last ? 0 : 1;
  if (m && p[0] == 0) return false;  // null has no predecessor
  uchar* v = p + m;
  const int32_t vn = it.len - m;
  if (vn <= 0) return false;
  switch (it.type) {
    case dftNumber:
      return false;
    case dftLong:
    case dftNumber2dp:
      if (vn < 4) break;
      {
        const int32_t x = xlongat(v);
        if (x == INT32_MIN) return false;
        ctoxlongC(x - 1, v);
        return true;
      }
    case dftDateTime:
      if (vn < 8) break;
      {
        uchar d[8];
        std::memcpy(d, v, 8);
        if (!datedown(d)) return false;
        std::memcpy(v, d, 8);
        return true;
      }
    default:
      break;
  }
  return stepbytes(v, vn, false);
}

// --- comparing ---

int16_t cdeftype::compare1(dfttype type, const uchar* a, const uchar* b, int32_t len, NATordering* order) {
  if (len <= 0) return 0;
  switch (type) {
    case dftNational: {
      NATordering* o = order ? order : currentorder();
      return sign(o->compare(a, len, b, len));
    }
    case dftNumber:
      if (len >= 8) {
        const int16_t r = comparereal(a, b);
        return r != 0 || len == 8 ? r : bytecompare(a + 8, b + 8, len - 8);
      }
      break;
    case dftLong:
    case dftNumber2dp:
      if (len >= 4) {
        const int32_t x = xlongat(a);
        const int32_t y = xlongat(b);
        if (x != y) return x < y ? -1 : 1;
        return bytecompare(a + 4, b + 4, len - 4);
      }
      break;
    case dftDateTime:
      return comparedate(a, b, len);
    default:
      break;
  }
  return bytecompare(a, b, len);
}

int16_t cdeftype::compare(dfttype type, uchar, uchar nomarker, const uchar* a, int32_t na, const uchar* b,
                          int32_t nb) {
  if (na < 0 || !a) na = 0;
  if (nb < 0 || !b) nb = 0;
  int16_t r = 0;
  if (istyped(type)) {
    if (!nomarker && na > 0 && nb > 0) {
      if (a[0] != b[0]) return a[0] < b[0] ? -1 : 1;
      ++a;
      ++b;
      --na;
      --nb;
    }
    r = compare1(type, a, b, std::min(na, nb), currentorder());
  } else {
    r = bytecompare(a, b, std::min(na, nb));
  }
  if (r == 0 && (type == dftCharacter || type == dftNational) && na != nb) r = na < nb ? -1 : 1;
  return r;
}

namespace {
// A signed 32-bit item (an integer, a number of two places, the sequence
// number), with its marker unless it is last: ordered here directly, as
// comparep would, because index searches compare such keys most.
bool plainlong(const cdefitem& it) {
  return !it.raw && (it.type == dftLong || it.type == dftNumber2dp) && it.len == (it.last ? 4 : 5);
}

int16_t comparelong(const cdefitem& it, const uchar* a, const uchar* b) {
  int16_t r = 0;
  if (!it.last && a[0] != b[0]) {
    r = a[0] < b[0] ? -1 : 1;
  } else {
    const int k = it.last ? 0 : 1;
    const int32_t x = xlongat(a + k);
    const int32_t y = xlongat(b + k);
    r = x == y ? 0 : (x < y ? -1 : 1);
  }
  return it.descending ? static_cast<int16_t>(-r) : r;
}
}  // namespace

int16_t cdeftype::compare(const uchar* a, const uchar* b, uchar firstonly, uchar allbutlast) {
  short n = itemcount;
  if (firstonly) n = std::min<short>(n, 1);
  else if (allbutlast && n > 1) n = static_cast<short>(n - 1);
  for (short k = 0; k < n; ++k) {
    const cdefitem& it = items[k];
    int16_t r;
    if (plainlong(it)) {
      r = comparelong(it, a + it.offset, b + it.offset);
    } else if (it.raw && it.len == 4) {
      // Four plain bytes (the sequence number that ends an index key).
      const auto x = static_cast<uint32_t>(xlongat(a + it.offset));
      const auto y = static_cast<uint32_t>(xlongat(b + it.offset));
      r = x == y ? 0 : (x < y ? -1 : 1);
      if (it.descending) r = static_cast<int16_t>(-r);
    } else {
      r = it.compare(a + it.offset, b + it.offset, this);
    }
    if (r) return r;
  }
  return 0;
}

static_assert(sizeof(keyorder::steps) / sizeof(keyorder::step) == cdeftype::kMaxItems, "a step for every item");

bool cdeftype::plainorder(keyorder& out) const {
  out.count = 0;
  out.nine = false;
  out.ninemask = 0;
  if (itemcount > kMaxItems) return false;
  for (short k = 0; k < itemcount; ++k) {
    const cdefitem& it = items[k];
    keyorder::step& s = out.steps[k];
    s.offset = it.offset;
    s.invert = it.descending ? ~uint64_t{0} : 0;
    if (plainlong(it)) {
      s.marker = it.last ? 0 : 1;
      s.flip = 0x80000000u;
    } else if (it.raw && it.len == 4) {
      s.marker = 0;
      s.flip = 0;
    } else {
      return false;
    }
  }
  out.count = itemcount;
  out.setnine();
  return true;
}

namespace {
// The rank bytes of a real: the stored bits turned so that their unsigned
// order is the numbers' (-0 as 0); every NaN takes the highest rank, above
// infinity, and the bytes after it say nothing (its order among NaNs is
// their bits, which the rank does not keep).
constexpr uint64_t kNanRank = ~uint64_t{0};
uint64_t realrank(const uchar* p) {
  uint64_t bits = realbits(p);
  if (isnan64(bits)) return kNanRank;
  if (bits == 0x8000000000000000ULL) bits = 0;
  return (bits & 0x8000000000000000ULL) ? ~bits : bits | 0x8000000000000000ULL;
}

// The rank bytes of one item's value bytes (n of them, no marker) of a
// stored type, compared as compare1 compares them; false for a type that
// has none (national text). stop is set after a NaN: what follows it in the
// key may not go into the heads.
bool rankvalue(dfttype type, const uchar* v, int32_t n, uchar* out, bool& stop) {
  std::memcpy(out, v, static_cast<size_t>(n));
  switch (type) {
    case dftNational:
      return false;
    case dftNumber:
      if (n >= 8) {
        const uint64_t r = realrank(v);
        for (int k = 0; k < 8; ++k) out[k] = static_cast<uchar>(r >> (56 - 8 * k));
        stop = r == kNanRank;
      }
      return true;
    case dftLong:
    case dftNumber2dp:
      if (n >= 4) out[0] ^= 0x80;
      return true;
    case dftDateTime:
      for (int32_t k : {4, 6, 7})
        if (k < n) out[k] = timepart(out[k]);
      return true;
    default:
      return true;
  }
}

// The rank bytes of item it of a key (it.len of them) into out; false when
// the item has none.
bool rankitem(const cdefitem& it, const uchar* key, uchar* out, bool& stop) {
  const uchar* x = key + it.offset;
  const int32_t n = it.len;
  if (n <= 0) return true;
  bool ok = true;
  if (it.raw) std::memcpy(out, x, static_cast<size_t>(n));
  else if (it.last) ok = rankvalue(it.type, x, n, out, stop);
  else {
    out[0] = x[0];
    ok = rankvalue(it.type, x + 1, n - 1, out + 1, stop);
  }
  if (ok && it.descending)
    for (int32_t k = 0; k < n; ++k) out[k] = static_cast<uchar>(~out[k]);
  return ok;
}

bool hasrank(const cdefitem& it) { return it.raw || it.type != dftNational || it.len <= (it.last ? 0 : 1); }
}  // namespace

keyheads cdeftype::headplan() const {
  keyheads plan;
  int32_t bytes = 0;
  bool whole = true;
  for (short k = 0; k < itemcount && bytes < keyheads::kHeadBytes; ++k) {
    const cdefitem& it = items[k];
    if (!hasrank(it) || it.offset != bytes) {
      whole = false;
      break;
    }
    // A real's rank keeps no order among NaNs.
    if (!it.raw && it.type == dftNumber) whole = false;
    bytes += it.len;
  }
  if (bytes != keylen || bytes > keyheads::kHeadBytes) whole = false;
  plan.count = static_cast<short>(std::min<int32_t>((bytes + 7) / 8, keyheads::kMaxHeads));
  plan.whole = whole && plan.count > 0;
  return plan;
}

void cdeftype::head(const keyheads& plan, const uchar* key, uint64_t* out) const {
  // Each item's rank bytes follow the last one's, as the items lie in the
  // key; the heads read the first bytes of that, zero after the last item
  // ranked. An item reaching past the heads is ranked over a part of it
  // long enough for a real or an integer to be turned whole.
  constexpr int32_t kSpare = 16;
  uchar rank[keyheads::kHeadBytes + kSpare];
  int32_t filled = 0;
  for (short k = 0; k < itemcount && filled < keyheads::kHeadBytes; ++k) {
    const cdefitem& it = items[k];
    if (it.offset != filled) break;
    cdefitem part = it;
    part.len = static_cast<short>(std::min<int32_t>(it.len, keyheads::kHeadBytes + kSpare - filled));
    part.offset = 0;
    bool stop = false;
    if (!rankitem(part, key + it.offset, rank + filled, stop)) break;
    if (stop) {
      // Nothing after a NaN's rank: its order among NaNs is not in it.
      filled += (it.raw || it.last ? 0 : 1) + 8;
      break;
    }
    filled += part.len;
  }
  filled = std::min<int32_t>(filled, keyheads::kHeadBytes);
  std::memset(rank + filled, 0, static_cast<size_t>(keyheads::kHeadBytes - filled));
  for (short h = 0; h < plan.count; ++h) {
    uint64_t v = 0;
    for (int k = 0; k < 8; ++k) v = v << 8 | rank[8 * h + k];
    out[h] = v;
  }
}

int16_t cdeftype::comparep(const uchar* a, const uchar* b, int32_t n) {
  if (itemcount == 0) return 0;
  return items[0].comparep(a + items[0].offset, b + items[0].offset, n, this);
}

int16_t cdeftype::compare(lsttype* list, int32_t lineA, int32_t lineB, uchar firstonly) {
  uchar* a = work1();
  uchar* b = work2();
  loadbuf(list, lineA, a, firstonly, 0);
  loadbuf(list, lineB, b, firstonly, 0);
  return compare(a, b, firstonly, 0);
}

int16_t cdeftype::compare(lsttype* list, int32_t line, const uchar* key, uchar firstonly) {
  uchar* a = work1();
  loadbuf(list, line, a, firstonly, 0);
  return compare(a, key, firstonly, 0);
}

int16_t cdeftype::compare(crbtype* row, const uchar* key, uchar firstonly, uchar allbutlast) {
  uchar* a = work1();
  loadbuf(row, a, firstonly, allbutlast);
  return compare(a, key, firstonly, allbutlast);
}

// --- questions ---

bool cdeftype::issame(const cdeftype& other, uchar loose) const {
  if (itemcount != other.itemcount) return false;
  for (short k = 0; k < itemcount; ++k)
    if (!items[k].issame(other.items[k], loose)) return false;
  return true;
}

short cdeftype::getiln(short n) const { return n >= 1 && n <= itemcount ? items[n - 1].len : 0; }

bool cdeftype::isnonull() const { return itemcount == 0 || items[0].last; }

bool cdeftype::isupper() const { return itemcount > 0 && items[0].upper; }

bool cdeftype::ispartial(short n, crbtype* row) const {
  if (n < 1 || n > itemcount) return false;
  const cdefitem& it = items[n - 1];
  if (it.start > 0) return true;
  int32_t full = getdftlen(it.type);
  if (full <= 0) {
    crbtype* r = it.row ? it.row : row;
    if (!r || it.field == 0) return false;
    finfotype info;
    r->getftyp(locptype{}, it.field, info, 1);
    full = info.length;
  }
  return it.len < full + (it.last ? 0 : 1);
}

bool cdeftype::testitem(short n, crbtype* row, uchar whole, uchar notupper, uchar upper) const {
  if (n < 1 || n > itemcount) return false;
  const cdefitem& it = items[n - 1];
  if (it.start != 0) return false;
  if (whole && ispartial(n, row)) return false;
  if (notupper && it.upper) return false;
  if (upper && !it.upper) return false;
  return true;
}

bool cdeftype::getfastfval(const uchar* key, short field, fldval& out) const {
  if (!key) return false;
  for (short k = 0; k < itemcount; ++k) {
    const cdefitem& it = items[k];
    if (it.field != field || it.calc) continue;
    if (it.upper || it.start != 0 || isweighted(it.type)) return false;
    const uchar* p = key + it.offset;
    int32_t n = it.len;
    if (it.type == dftCharacter || it.type == dftNational) {
      const int32_t m = it.last ? 0 : 1;
      const uchar* zero = n > m ? static_cast<const uchar*>(std::memchr(p + m, 0, static_cast<size_t>(n - m)))
                                : nullptr;
      if (!zero) {
        // A null value with a marker holds only zeros: it is whole.
        if (!(m && n >= 1 && p[0] == 0)) return false;
        n = 1;
      } else {
        n = static_cast<int32_t>(zero - p);
      }
    }
    out.setfromcrbval(it.type, it.subtype, it.last ? 0 : 1, p, n, 0);
    return true;
  }
  return false;
}
