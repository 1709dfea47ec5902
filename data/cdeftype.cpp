/*
 * Builds sort keys as flat byte strings, so that ordering records or list lines comes down to an
 * unsigned byte comparison. Items are added first, and each one reserves a slot at a fixed offset
 * in the key. Loading then encodes an item's value into its slot, with sign, letter case, national
 * order, nulls and descending order folded into the bytes. Comparison therefore needs no knowledge
 * of types. Keys are comparable only when built from the same item list, because adding or
 * clearing items changes offsets and key length. List line comparisons share one scratch buffer
 * held by the key definition.
 */
#include "data/cdeftype.h"

#include <algorithm>
#include <cstring>

#include "core/data/crbtype.h"
#include "core/data/dfttype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/text/csetclass.h"
#include "data/dfengine.h"
#include "data/dmsearch.h"
#include "engine/clientsvc.h"
#include "platform/errors.h"
#include "platform/natorder.h"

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
  // The old tokens are released before the copy, so an empty source leaves this object empty too.
  // The self-assignment test above matters because of this release.
  tokens.alloc(0);
  if (other.tokens && !tokens.dup(other.tokens)) merror();
  return *this;
}

calcstruct::~calcstruct() { tokens.alloc(0); }

// Takes a private copy of the n token bytes at p. The old buffer is freed before the copy, so p
// must not point into this object's own tokens. With n zero or negative the tokens end up empty.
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

stflditem::~stflditem() { delete calc; }

stflditem& stflditem::operator=(qniltype) {
  ref.set1(qnil);
  delete calc;
  calc = nullptr;
  descending = 0;
  upper = 0;
  return *this;
}

// Takes ownership of c, which this item deletes later. Passing the pointer already held keeps it
// alive and changes just the direction.
void stflditem::setcalc(calcstruct* c, unsigned char desc) {
  if (calc != c) delete calc;
  calc = c;
  descending = desc;
}

stfldtype& stfldtype::operator=(qniltype) {
  // Resets the whole array, not just the first count entries, so calculations held by unused
  // entries are freed as well.
  for (stflditem& it : items) it = qnil;
  count = 0;
  return *this;
}

// ---------------------------------------------------------------------------
// cdeftype

namespace {

// How an item's slot is laid out.
enum : uchar {
  kSlotText = 1,     // character data in codes
  kSlotNational = 2, // character data in national order weights
  kSlotBinary = 3,   // bytes as they are
  kSlotNumber = 4,   // 8-byte ordered double
  kSlotInteger = 5,  // 4-byte ordered integer
  kSlotDate = 6,     // 8 bytes of date and time parts
  kSlotBoolean = 7,  // 1 byte
};

// The stored type a slot reads its value in.
dfttype slotdft(uchar kind, dfttype itemtype) {
  switch (kind) {
    case kSlotText:
      return dftCharacter;
    case kSlotNational:
      return dftNational;
    case kSlotNumber:
      return dftNumber;
    case kSlotInteger:
      return dftLong;
    case kSlotDate:
      return dftDateTime;
    case kSlotBoolean:
      return dftBoolean;
    default:
      return itemtype;
  }
}

// The slot layout of a data type and its stored type.
uchar slotkind(ffttype t, dfttype d) {
  switch (t) {
    case kCharacter:
      return d == dftNational ? kSlotNational : kSlotText;
    case kNumber:
      return kSlotNumber;
    case kInteger:
    case kSequence:
    case fftConstant:
      return kSlotInteger;
    case kDate:
      return kSlotDate;
    case kBoolean:
      return kSlotBoolean;
    default:
      break;
  }
  if (t >= 0 && t < 20) {  // older codes: by their stored type
    if (d == dftCharacter || (d >= dftOldCharFirst && d <= dftOldCharLast)) return kSlotText;
    if (d == dftNational) return kSlotNational;
    if (d == dftNumber || d == dftNumber2dp || d == dftNumber10 || (d >= dftDecimalFirst && d <= dftOffsetLast))
      return kSlotNumber;
    if (d == dftLong || d == dftSequence || d == dftByte || d == dftShort || d == dftConstant) return kSlotInteger;
    if (d == dftDate || d == dftTime || d == dftDateTime || d == dftPackedDate1900 || d == dftPackedDate1980)
      return kSlotDate;
    if (d == dftBoolean) return kSlotBoolean;
  }
  return kSlotBinary;
}

// Bytes of the data part of a fixed slot (0 for text and binary).
short fixedsize(uchar kind) {
  switch (kind) {
    case kSlotNumber:
    case kSlotDate:
      return 8;
    case kSlotInteger:
      return 4;
    case kSlotBoolean:
      return 1;
    default:
      return 0;
  }
}

// These kinds take a length chosen by the caller and end in two extra length bytes.
bool isvarslot(uchar kind) { return kind == kSlotText || kind == kSlotNational || kind == kSlotBinary; }

// Character and binary items of list sorts: at most this many bytes of a
// value take part in the order, so that nine items fit in one key.
constexpr short kListTextKey = 255;

}  // namespace

cdeftype::cdeftype() : natorder(NATordering::getdefault()) {}

cdeftype::cdeftype(lsttype* list, stfldtype& fields) : natorder(NATordering::getdefault()) {
  if (!list) return;
  // The list's own national order replaces the default when it has one. The pointer is borrowed:
  // the destructor does not release it.
  if (list->lstcrb() && list->lstcrb()->natorder()) natorder = list->lstcrb()->natorder();
  const short n = std::min<short>(fields.count, stfldtype::kMaxItems);
  for (short k = 0; k < n && itemcount < kMaxItems; ++k) {
    stflditem& it = fields.items[k];
    if (it.calc) {
      finfotype info;
      info.type = it.calc->type;
      info.subtype = it.calc->subtype;
      info.length = it.calc->length;
      const short len = static_cast<short>(std::clamp<int32_t>(it.calc->length, 0, kListTextKey));
      const short before = itemcount;
      // A zero return means the key is full, so this item and the lower-ranking ones after it are
      // left out of the order.
      if (additem(nullptr, 0, info, len, 0, it.upper, it.descending, 0) == 0) break;
      // The key gets its own copy, freed in clearitems, because the sort item still owns and
      // deletes the original.
      if (itemcount > before) items[itemcount - 1].calc = new calcstruct(*it.calc);
      continue;
    }
    const short col = list->findcol(it.ref, 1);
    // A column that can't be found in the list is skipped, and later sort items move up in rank.
    if (col < 1 || col > kMaxListCols) continue;
    finfotype info;
    list->getctyp(col, info);
    const short len = static_cast<short>(info.length > 0 && info.length < kListTextKey ? info.length : kListTextKey);
    if (additem(nullptr, col, info, len, 0, it.upper, it.descending, 0) == 0) break;
  }
}

cdeftype::cdeftype(lsttype* list, short column, unsigned char nocase, unsigned char descending)
    : natorder(NATordering::getdefault()) {
  if (!list) return;
  if (list->lstcrb() && list->lstcrb()->natorder()) natorder = list->lstcrb()->natorder();
  if (column < 1 || column > kMaxListCols) return;
  finfotype info;
  list->getctyp(column, info);
  const short len = static_cast<short>(info.length > 0 && info.length < kListTextKey ? info.length : kListTextKey);
  additem(nullptr, column, info, len, 0, nocase, descending, 0);
}

cdeftype::~cdeftype() {
  clearitems();
  mScratch.alloc(0);
}

// Appends an item and returns its 1-based number, or 0 with nothing changed when the item table or
// key is full. Text and binary items shrink to the room left, while fixed items must fit whole.
// For example, an integer added first takes offset 0 and 5 bytes (presence byte plus 4); a 10-byte
// text after it takes offset 5 and 13 bytes, making the key 18 long. An item flagged last has no
// presence byte.
short cdeftype::additem(crbtype* row, short column, finfotype& info, short length, short start, uchar upper,
                        uchar descending, uchar last) {
  if (itemcount >= kMaxItems) return 0;
  const dfttype d = ffttodft(info.type, info.subtype);
  const uchar kind = slotkind(info.type, d);
  const int32_t room = static_cast<int32_t>(maxkeylen) - keylen - (last ? 0 : 1);
  short datalen;
  short size;
  if (isvarslot(kind)) {
    int32_t want = length > 0 ? length : info.length;
    if (want <= 0 || want > room - 2) want = room - 2;
    if (want < 1) return 0;
    datalen = static_cast<short>(want);
    size = static_cast<short>(datalen + 2);
  } else {
    datalen = 0;
    size = fixedsize(kind);
    if (size > room) return 0;
  }
  cdefitem& it = items[itemcount];
  it = cdefitem{};
  it.row = row;
  it.field = column;
  it.type = d;
  it.fft = info.type;
  it.subtype = info.subtype;
  it.len = datalen;
  it.start = start < 0 ? 0 : start;
  it.upper = upper ? 1 : 0;
  it.descending = descending ? 1 : 0;
  it.last = last ? 1 : 0;
  it.kind = kind;
  it.offset = keylen;
  it.size = static_cast<short>(size + (last ? 0 : 1));
  keylen = static_cast<int16_t>(keylen + it.size);
  ++itemcount;
  // The scratch size depends on the key length, so the buffer is dropped here and made again on
  // demand. Pointers from an earlier scratch call are dead after this.
  mScratch.alloc(0);
  return itemcount;
}

bool cdeftype::getitem(short i, crbtype*& row, short& field, dfttype& type, short& len, short& start, uchar& upper,
                       uchar& compare, uchar& descending) const {
  // Item numbers start at 1. On a bad number the output arguments are left untouched.
  if (i < 1 || i > itemcount) return false;
  const cdefitem& it = items[i - 1];
  row = it.row;
  field = it.field;
  type = it.type;
  len = it.len;
  start = it.start;
  upper = it.upper;
  compare = it.last;
  descending = it.descending;
  return true;
}

void cdeftype::clearitems() {
  for (short k = 0; k < itemcount; ++k) {
    delete items[k].calc;
    items[k] = cdefitem{};
  }
  itemcount = 0;
  keylen = 0;
  mScratch.alloc(0);
}

uchar* cdeftype::scratch() {
  // Room for two keys: the first part takes single slots during a comparison, and the part from
  // keylen on holds a full key. The 2 spare bytes keep the request above zero for a key without
  // items.
  const int32_t need = 2 * static_cast<int32_t>(keylen) + 2;
  if (mScratch.size() < need && !mScratch.alloc(need)) merror();
  return mScratch.data();
}

void cdeftype::putslot(const cdefitem& it, fldval* v, uchar* slot) {
  uchar* p = slot;
  // Zeroing gives short or absent values fixed padding; leftover bytes would otherwise take part
  // in the comparison.
  std::memset(slot, 0, static_cast<size_t>(it.size));
  const bool present = v != nullptr && !v->isnull();
  // Presence leads the slot, so in ascending order nulls (0) sort before every present value (1).
  if (!it.last) *p++ = present ? 1 : 0;
  if (v && (present || it.last)) {
    const dfttype t = slotdft(it.kind, it.type);
    if (isvarslot(it.kind)) {
      // The value's stored bytes from `start` on, at most len of them. Data
      // that is already of the stored type (character data in the native
      // set) is its own stored form and is read in place.
      const int32_t room = static_cast<int32_t>(it.start) + it.len;
      tempbuf tb;
      const uchar* bytes = nullptr;
      int32_t n = 0;
      // The lock and the temporary buffer are declared at this level because bytes may point into
      // what they hold until the copy below is done.
      hptrlock lock;
      const ffttype want = dfttofft(t);
      if (v->gettype() == want && (want != kCharacter || v->getcset() == kCsetNative) &&
          (v->getkind() == fvInline || v->getkind() == fvExstr || v->getkind() == fvRowField ||
           v->getkind() == fvHandle || v->getkind() == fvString)) {
        // This p hides the outer one, which still marks the write position in the slot.
        uchar* p = nullptr;
        v->getbinary(p, n, lock);
        bytes = p;
        if (!bytes) n = 0;
      } else {
        uchar* out = tb.set(room > 0 ? room : 1);
        v->setupcrbval(t, 0, room, out, n, 1);
        bytes = out;
      }
      // With start 4 and len 3, a 10-byte value gives 3 bytes. A 2-byte value gives -2, clamped to
      // 0, so nothing is copied.
      const int32_t taken = std::clamp<int32_t>(n - it.start, 0, it.len);
      const uchar* src = bytes ? bytes + it.start : nullptr;
      if (taken == 0) {
        // nothing to copy
      } else if (it.kind == kSlotBinary) {
        std::memcpy(p, src, static_cast<size_t>(taken));
      } else {
        const uchar* upr = it.upper ? csetclass::getarray(1, 1) : nullptr;
        const uchar* w = it.kind == kSlotNational && natorder ? natorder->weights() : nullptr;
        for (int32_t k = 0; k < taken; ++k) {
          uchar c = src[k];
          // Upper-casing comes before the weight lookup, since the weights are indexed by
          // character code.
          if (upr) c = upr[c];
          p[k] = w ? w[c] : c;
        }
      }
      // The length goes high byte first, after the padded data, and breaks ties between a value
      // and the same value followed by zero bytes. With len 4, "ab" becomes 61 62 00 00 00 02. It
      // counts the bytes taken, so values that differ only beyond len compare equal.
      p[it.len] = static_cast<uchar>(taken >> 8);
      p[it.len + 1] = static_cast<uchar>(taken);
    } else {
      uchar enc[8] = {};
      int32_t n = 0;
      v->setupcrbval(t, 0, 8, enc, n, 1);
      switch (it.kind) {
        case kSlotNumber: {
          // Stored least significant byte first; ordered most significant
          // first with the sign folded in. -0 counts as 0.
          uint64_t bits = 0;
          for (int k = 7; k >= 0; --k) bits = (bits << 8) | enc[k];
          if ((bits << 1) == 0) bits = 0;
          // Negatives are inverted so that larger magnitudes sort lower; the others get the top
          // bit set. -1 (BFF0...) becomes 400F..., 0 becomes 8000... and 1 (3FF0...) becomes
          // BFF0..., which is ascending byte order.
          bits = (bits & 0x8000000000000000ULL) ? ~bits : (bits | 0x8000000000000000ULL);
          for (int k = 0; k < 8; ++k) p[k] = static_cast<uchar>(bits >> (56 - 8 * k));
          break;
        }
        case kSlotInteger:
          std::memcpy(p, enc, 4);
          // Flipping the sign bit puts negatives first: -1 goes from FF FF FF FF to 7F FF FF FF,
          // and 1 from 00 00 00 01 to 80 00 00 01.
          p[0] ^= 0x80;
          break;
        case kSlotDate:
          std::memcpy(p, enc, 8);
          break;
        case kSlotBoolean:
          p[0] = enc[0];
          break;
        default:
          break;
      }
    }
  }
  if (it.descending) {
    // The whole slot is inverted, presence and length bytes included, so descending items put
    // nulls last (FF against FE).
    for (short k = 0; k < it.size; ++k) slot[k] = static_cast<uchar>(~slot[k]);
  }
}

// Fills one slot and tells whether a value was found. The slot is written even on failure, in the
// form of an absent value, so the key has no undefined bytes. A value object that is itself null
// still counts as found.
bool cdeftype::loaditem(short k, crbtype* row, lsttype* list, int32_t line, uchar* slot) {
  const cdefitem& it = items[k];
  if (it.calc) {
    // A calculation is evaluated with the list line shadowed, so that its
    // column references read that line; without a line it has no value.
    fldval* result = nullptr;
    tqtrans* trans = list ? transof(&it.calc->loc) : nullptr;
    if (trans) {
      qlist q(list);
      shadowlist shadow(trans, q, line, 0);
      if (trans->evalcalc(it.calc->loc, it.calc->kind, it.calc->tokens.data(), it.calc->tokens.used(), result) != 0)
        result = nullptr;
    }
    putslot(it, result, slot);
    return result != nullptr;
  }
  // A calculation before this item may have moved the list's buffer.
  if (list) list->setcrbline(line, 0, 0);
  // A record bound to the item takes precedence over the one passed in.
  crbtype* r = it.row ? it.row : row;
  fldval* v = nullptr;
  if (r && it.field >= 1) {
    if (it.field <= r->fcnt()) r->getfvalp(it.field, v, 0, nullptr);
  } else if (r && it.field < 0) {
    // A special field of the record (-1 the sequence number).
    fldval special;
    r->getfval(it.field, 127, 255, special);
    // Encoded here because the local value does not outlive this block.
    putslot(it, &special, slot);
    return true;
  }
  putslot(it, v, slot);
  return v != nullptr;
}

bool cdeftype::loadbuf(crbtype* row, uchar* key, uchar, uchar) {
  bool ok = true;
  // loaditem stands left of the && so that it runs for every item; the other way round, one
  // failure would leave later slots unwritten. Calculations have no list line here, so they load
  // as absent and the result is false.
  for (short k = 0; k < itemcount; ++k) ok = loaditem(k, row, nullptr, 0, key + items[k].offset) && ok;
  return ok;
}

bool cdeftype::loadbuf(lsttype* list, int32_t line, uchar* key, uchar a, uchar b) {
  if (!list) {
    // Without a list the key is still filled, but the call reports failure even if items bound to
    // their own record loaded.
    loadbuf(static_cast<crbtype*>(nullptr), key, a, b);
    return false;
  }
  list->setcrbline(line, 0, 0);
  bool ok = true;
  for (short k = 0; k < itemcount; ++k) ok = loaditem(k, list->lstcrb(), list, line, key + items[k].offset) && ok;
  return ok;
}

int16_t cdeftype::compare(const uchar* keyA, const uchar* keyB, uchar, uchar) const {
  // Descending order is already in the bytes, so no item needs to be looked at.
  const int r = std::memcmp(keyA, keyB, static_cast<size_t>(keylen));
  return static_cast<int16_t>(r < 0 ? -1 : (r > 0 ? 1 : 0));
}

int16_t cdeftype::compare(lsttype* list, int32_t lineA, int32_t lineB, uchar) {
  // Line A's key goes in the second part of the scratch buffer, because the call below overwrites
  // the first part with line B's slots.
  uchar* a = scratch() + keylen;
  loadbuf(list, lineA, a, 0, 0);
  // The inner call ranks line B against line A, so the sign is turned round: B greater gives 1
  // there and -1 here.
  return static_cast<int16_t>(-compare(list, lineB, a, 0));
}

int16_t cdeftype::compare(lsttype* list, int32_t line, const uchar* key, uchar) {
  // Item by item: the first item that differs decides, and the items after
  // it are not read.
  uchar* slot = scratch();
  if (list) list->setcrbline(line, 0, 0);
  crbtype* row = list ? list->lstcrb() : nullptr;
  for (short k = 0; k < itemcount; ++k) {
    const cdefitem& it = items[k];
    loaditem(k, row, list, line, slot);
    // Each slot is built at the start of the scratch buffer but compared with its place in the
    // full key, which must come from this same item list.
    const int r = std::memcmp(slot, key + it.offset, static_cast<size_t>(it.size));
    if (r != 0) return static_cast<int16_t>(r < 0 ? -1 : 1);
  }
  return 0;
}
