// Remote task values: setters and conversions, the flat form and its
// bounded reader, base 64, and the variant value's side.

#include "server/rvalue.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/util/encodings.h"
#include "core/value/fldval.h"
#include "core/value/fvbytes.h"

namespace {

// The flat date copies the stamp's memory after its two-byte year as it lies, so the order and
// size of those fields are part of the byte form; moving one changes what peers read.
constexpr size_t kDateTail = sizeof(datestamptype) - sizeof(int16_t);  // the ten one-byte fields

// Bytes the text parsers skip: blanks and control bytes, bytes beyond
// ASCII, "," and "+".
bool skipped(uchar c) { return c < 0x21 || c >= 0x80 || c == ',' || c == '+'; }

// Text to a number as remote values read it: digits, one "-" anywhere, one
// ".", skipped bytes; no exponent. False for any other byte.
bool numFromStr(const uchar* p, int32_t n, double& out) {
  // A scale of 0 means no "." has been seen; after one it grows tenfold with each digit.
  // "1,234.50" collects v = 123450 and scale = 100, giving 1234.5. Text without digits gives 0 and
  // still succeeds.
  double v = 0, scale = 0;
  bool neg = false;
  for (int32_t i = 0; i < n; ++i) {
    const uchar c = p[i];
    if (c == '-') {
      if (neg) return false;
      neg = true;
    } else if (c == '.') {
      if (scale != 0) return false;
      scale = 1;
    } else if (c >= '0' && c <= '9') {
      v = v * 10 + (c - '0');
      if (scale != 0) scale *= 10;
    } else if (!skipped(c)) {
      return false;
    }
  }
  if (scale != 0) v /= scale;
  out = neg ? -v : v;
  return true;
}

// The 64 characters and their numbers (-1: not in the alphabet).
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int sextet(uchar c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// The C library's white-space class in the C locale.
bool whitespace(uchar c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

// ------------------------------------------------------------------ RVlist

RVlist::RVlist(int32_t rows, int32_t columns)
    : mRows(rows > 0 ? rows : 0),
      mColumns(columns > 0 ? columns : 0),
      mElements(static_cast<size_t>(mRows) * static_cast<size_t>(mColumns)) {}

// Elements lie row after row: with 3 columns, row 2 column 1 is at index (2 - 1) * 3 + 0 = 3.
RVdatavar* RVlist::getElement(int32_t row, int32_t column) {
  if (row < 1 || row > mRows || column < 1 || column > mColumns) return nullptr;
  return &mElements[static_cast<size_t>(row - 1) * static_cast<size_t>(mColumns) + static_cast<size_t>(column - 1)];
}

// --------------------------------------------------------------- RVdatavar

RVdatavar::RVdatavar() = default;
// Defined here, where RVlist is a complete type; the class in the header sees only its forward
// declaration, which the unique_ptr could not delete.
RVdatavar::~RVdatavar() = default;

void RVdatavar::clear() {
  mKind = rvEmpty;
  // The swap with a temporary gives the storage back, whereas the vector's own clear would keep
  // its capacity.
  std::vector<uchar>().swap(mBytes);
  mList.reset();
  mDate = datestamptype{};
  mBool = 0;
  mLong = 0;
  mReal = 0;
}

// Moves the payload out of other and leaves it empty. The two must be different objects, because
// the clear comes first and would wipe the source as well.
void RVdatavar::take(RVdatavar& other) {
  clear();
  mKind = other.mKind;
  mBytes.swap(other.mBytes);
  mList = std::move(other.mList);
  mDate = other.mDate;
  mBool = other.mBool;
  mLong = other.mLong;
  mReal = other.mReal;
  other.clear();
}

// The value is cleared before the copy, so bytes must not point into this value's own storage,
// which is released by then.
void RVdatavar::setBin(const uchar* bytes, int32_t length, int32_t kind) {
  clear();
  if (kind < rvChar || kind > rvPicture) kind = rvBinary;
  mKind = kind;
  if (bytes && length > 0) mBytes.assign(bytes, bytes + length);
}

void RVdatavar::setChar(const char* text) { setChar(text, text ? static_cast<int32_t>(std::strlen(text)) : 0); }

void RVdatavar::setBool(uchar b) {
  clear();
  mKind = rvBool;
  mBool = b;
}

void RVdatavar::setLong(int32_t v) {
  clear();
  mKind = rvInteger;
  mLong = v;
}

void RVdatavar::setReal(double v) {
  clear();
  mKind = rvNumber;
  mReal = v;
}

void RVdatavar::setDate(const datestamptype* d) {
  clear();
  mKind = rvDate;
  if (d) mDate = *d;
}

// The list must come from new and is owned from here on. Passing the list this value already holds
// would free it in the clear and keep a dead pointer.
void RVdatavar::setList(RVlist* list, int isRow) {
  clear();
  mKind = isRow == 1 ? rvRow : rvList;
  mList.reset(list);
}

int32_t RVdatavar::getBin(uchar* dest, int32_t max) const {
  if (mKind < rvChar || mKind > rvPicture || !dest || max <= 0) return 0;
  const int32_t n = length() < max ? length() : max;
  if (n > 0) std::memcpy(dest, mBytes.data(), static_cast<size_t>(n));
  return n;
}

// The value keeps ownership; the pointer dies with the next setter, clear or conversion that
// succeeds in changing the kind.
RVlist* RVdatavar::getList() const { return mKind == rvList || mKind == rvRow ? mList.get() : nullptr; }

// This getter and the next three change the stored kind when the conversion succeeds, so after
// getLong on the text "12" the value is the integer 12 and the text is gone.
uchar RVdatavar::getBool() { return conv(rvBool) ? mBool : 0; }
int32_t RVdatavar::getLong() { return conv(rvInteger) ? mLong : 0; }
double RVdatavar::getReal() { return conv(rvNumber) ? mReal : 0; }
// No other kind converts to a date, so this gives null unless the value already is one. The
// pointer refers to the member and follows later changes.
const datestamptype* RVdatavar::getDate() { return conv(rvDate) ? &mDate : nullptr; }

// ------------------------------------------------------------- conversions

namespace {
// The integer a value converts to, without changing it.
bool asint(int32_t kind, const std::vector<uchar>& bytes, uchar b, double real, int32_t l, int32_t& out) {
  switch (kind) {
    case rvEmpty:
      out = 0;
      return true;
    case rvChar: {
      int v = 0;
      // Empty text has no byte to refuse, so it converts to 0.
      if (!intFromStr(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), v)) return false;
      out = v;
      return true;
    }
    case rvBool:
      out = b == 1 ? 1 : 0;
      return true;
    case rvNumber:
      // Truncation toward zero of a number that has no integer (NaN, or
      // beyond the 32-bit range) fails rather than give an undefined value.
      if (!(real > -2147483649.0 && real < 2147483648.0)) return false;
      // Drops the fraction: 2.9 gives 2 and -2.9 gives -2. The limits above also admit
      // -2147483648.5, which truncates to the lowest 32-bit integer.
      out = static_cast<int32_t>(real);
      return true;
    case rvInteger:
      out = l;
      return true;
    default:
      return false;
  }
}
}  // namespace

int RVdatavar::convToChar() {
  char text[64];
  int n = 0;
  switch (mKind) {
    case rvChar:
      return 1;
    case rvEmpty:
      // Leaves n at 0, so an empty value becomes a text of no characters.
      break;
    case rvBool:
      n = intToStr(mBool, text);
      break;
    case rvNumber:
      // %g keeps six significant digits, so 3.14159265 becomes "3.14159".
      n = std::snprintf(text, sizeof text, "%g", mReal);
      break;
    case rvInteger:
      n = intToStr(mLong, text);
      break;
    default:
      return 0;
  }
  // The text is complete in the local buffer before setBin clears the members it was made from.
  setBin(reinterpret_cast<const uchar*>(text), n, rvChar);
  return 1;
}

int RVdatavar::convToInt() {
  if (mKind == rvInteger) return 1;
  int32_t v = 0;
  // The result goes to a local first, so a failure returns before setLong could clear the value.
  if (!asint(mKind, mBytes, mBool, mReal, mLong, v)) return 0;
  setLong(v);
  return 1;
}

int RVdatavar::convToNum() {
  double x = 0;
  int32_t v = 0;
  switch (mKind) {
    case rvNumber:
      return 1;
    case rvEmpty:
      break;
    case rvChar:
      if (!numFromStr(mBytes.data(), length(), x)) return 0;
      break;
    case rvBool:
    case rvInteger:
      // The result needs no check, since asint does not fail for these two kinds, and a double
      // holds any 32-bit integer exactly.
      asint(mKind, mBytes, mBool, mReal, mLong, v);
      x = v;
      break;
    default:
      return 0;
  }
  setReal(x);
  return 1;
}

int RVdatavar::conv(uchar kind) {
  if (kind == mKind) return 1;
  switch (kind) {
    case rvChar:
      return convToChar();
    case rvInteger:
      return convToInt();
    case rvNumber:
      return convToNum();
    // Goes by way of the integer, so the text "-3" becomes 1, while the number 0.5 truncates to 0
    // and becomes 0.
    case rvBool: {
      int32_t v = 0;
      if (!asint(mKind, mBytes, mBool, mReal, mLong, v)) return 0;
      setBool(v != 0 ? 1 : 0);
      return 1;
    }
    // Empty, binary, picture, list, row and date cannot be converted to; asking for one succeeds
    // only through the equality test at the top.
    default:
      return 0;
  }
}

// --------------------------------------------------------------- flat form

int64_t RVdatavar::getFlatLen() const {
  // Must agree case by case with flatten, since copy and toBase64 size their buffers by it. A list
  // of two elements, the text "ab" and an integer, takes 10 + 8 + 6 = 24 bytes.
  switch (mKind) {
    case rvChar:
    case rvBinary:
    case rvPicture:
      return 6 + static_cast<int64_t>(mBytes.size());
    case rvBool:
      return 3;
    case rvNumber:
      return 10;
    case rvList:
    case rvRow: {
      int64_t n = 10;
      if (RVlist* l = mList.get())
        for (int32_t r = 1; r <= l->rows(); ++r)
          for (int32_t c = 1; c <= l->columns(); ++c) n += l->getElement(r, c)->getFlatLen();
      return n;
    }
    case rvInteger:
      return 6;
    case rvDate:
      return 6 + static_cast<int64_t>(kDateTail);
    default:
      return 2;
  }
}

// Writes without a bound, so the caller must provide getFlatLen() bytes. Nested elements continue
// at the position the previous one returned.
uchar* RVdatavar::flatten(uchar* out) const {
  out[0] = static_cast<uchar>(mKind);
  out[1] = 0;
  out += 2;
  switch (mKind) {
    case rvChar:
    case rvBinary:
    case rvPicture:
      ctoxlongC(length(), out);
      if (!mBytes.empty()) std::memcpy(out + 4, mBytes.data(), mBytes.size());
      return out + 4 + mBytes.size();
    case rvBool:
      *out = mBool;
      return out + 1;
    case rvNumber:
      ctoxreal(mReal, out);
      return out + 8;
    case rvList:
    case rvRow: {
      RVlist* l = mList.get();
      // A list or row value may hold no list; it is written with 0 rows and 0 columns, matching
      // the 10 bytes getFlatLen counts for it.
      ctoxlongC(l ? l->rows() : 0, out);
      ctoxlongC(l ? l->columns() : 0, out + 4);
      out += 8;
      if (l)
        for (int32_t r = 1; r <= l->rows(); ++r)
          for (int32_t c = 1; c <= l->columns(); ++c) out = l->getElement(r, c)->flatten(out);
      return out;
    }
    case rvInteger:
      ctoxlongC(mLong, out);
      return out + 4;
    case rvDate:
      ctoxlongC(mDate.year, out);  // widened with its sign
      std::memcpy(out + 4, reinterpret_cast<const uchar*>(&mDate) + sizeof(int16_t), kDateTail);
      return out + 4 + kDateTail;
    default:
      return out;
  }
}

const uchar* RVdatavar::unflatten(const uchar* in, const uchar* end) {
  if (!in || !end || end < in) return nullptr;
  // Reading into a local value and taking it over only after success keeps this value intact when
  // the bytes are malformed halfway through. Bytes after the value are no error; the returned
  // position tells where they start.
  RVdatavar read;
  const uchar* after = read.readvalue(in, end, 0);
  if (after) take(read);
  return after;
}

// Reads one value into this (empty) value; null when the bytes run out or
// a count cannot be right.
const uchar* RVdatavar::readvalue(const uchar* in, const uchar* end, int depth) {
  // Calls itself for list elements, one depth further down each time. The caller must pass in no
  // greater than end, or the difference would be negative.
  if (end - in < 2) return nullptr;
  const int32_t kind = in[0];
  const uchar* p = in + 2;
  const int64_t left = end - p;
  int32_t n = 0;
  switch (kind) {
    case rvChar:
    case rvBinary:
    case rvPicture:
      if (left < 4) return nullptr;
      cfmxlongC(p, n);
      // The count is compared with what is left before any pointer is advanced by it, so a huge
      // count cannot move p past the block.
      if (n < 0 || n > left - 4) return nullptr;
      setBin(p + 4, n, kind);
      return p + 4 + n;
    case rvBool:
      if (left < 1) return nullptr;
      setBool(*p);
      return p + 1;
    case rvNumber: {
      if (left < 8) return nullptr;
      double x = 0;
      cfmxreal(p, x);
      setReal(x);
      return p + 8;
    }
    case rvList:
    case rvRow: {
      // The outermost list is read at depth 0, so 32 lists inside one another pass and the 33rd is
      // refused.
      if (left < 8 || depth >= kRVMaxDepth) return nullptr;
      int32_t rows = 0, cols = 0;
      cfmxlongC(p, rows);
      cfmxlongC(p + 4, cols);
      p += 8;
      // Every element takes at least two bytes, so the elements are bounded
      // by the bytes that are left; a dimension whose partner is 0 costs no
      // bytes, so both have limits of their own.
      const int64_t room = (left - 8) / 2;
      // The product is taken in 64 bits. With 20 bytes after the two counts room is 10, so 2 rows
      // by 5 columns pass and 3 by 4 are refused.
      if (rows < 0 || cols < 0 || rows > kRVMaxRows || cols > kRVMaxColumns ||
          static_cast<int64_t>(rows) * cols > room)
        return nullptr;
      auto* list = new RVlist(rows, cols);
      // The list is handed over before its elements are read, so an early return in the loop
      // leaves it owned by this value and freed with it.
      setList(list, kind == rvRow ? 1 : 0);
      // Each element reads only from the bytes its later siblings leave it
      // (two each at least), so a nested list's counts are bounded by its
      // own share: measured against all the bytes left, every level of a
      // nesting could claim them all again and the elements made before the
      // read fails would grow with the depth times the block.
      int64_t after = static_cast<int64_t>(rows) * cols;
      for (int32_t r = 1; r <= rows; ++r)
        for (int32_t c = 1; c <= cols; ++c) {
          // In a list of 2 by 2 the first element may read up to end - 6, the second up to end -
          // 4, and the last up to end itself.
          --after;
          p = list->getElement(r, c)->readvalue(p, end - 2 * after, depth + 1);
          if (!p) return nullptr;
        }
      return p;
    }
    case rvInteger:
      if (left < 4) return nullptr;
      cfmxlongC(p, n);
      setLong(n);
      return p + 4;
    case rvDate: {
      if (left < static_cast<int64_t>(4 + kDateTail)) return nullptr;
      datestamptype d{};
      cfmxlongC(p, n);
      // Keeps the low 16 bits of the widened year: -5 travels as FFFFFFFB and comes back from FFFB
      // as -5.
      d.year = static_cast<int16_t>(n & 0xFFFF);
      std::memcpy(reinterpret_cast<uchar*>(&d) + sizeof(int16_t), p + 4, kDateTail);
      setDate(&d);
      return p + 4 + kDateTail;
    }
    default:
      // Kind 0 and kinds the form does not know: an empty value.
      clear();
      // Just the two head bytes are used up, so a following element is read from directly behind
      // them.
      return p;
  }
}

void RVdatavar::copy(const RVdatavar* other) {
  if (!other || other == this) return;
  // Going through the bytes gives this value its own storage at every level, with no list shared
  // with other.
  std::vector<uchar> flat(static_cast<size_t>(other->getFlatLen()));
  other->flatten(flat.data());
  unflatten(flat.data(), flat.data() + flat.size());
}

// ----------------------------------------------------------------- base 64

std::string RVdatavar::encodeBase64(const uchar* bytes, long length) {
  std::string out;
  if (!bytes || length <= 0) return out;
  // Every started group of three bytes makes four characters: 5 bytes give (5 + 2) / 3 * 4 = 8.
  out.reserve(static_cast<size_t>((length + 2) / 3 * 4));
  long i = 0;
  for (; i + 2 < length; i += 3) {
    // Three bytes form one 24-bit number that is cut into four 6-bit indexes: "Man" is 4D616E,
    // giving 19, 22, 5, 46, thus "TWFu".
    const uint32_t g = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
    out += kAlphabet[g >> 18];
    out += kAlphabet[(g >> 12) & 63];
    out += kAlphabet[(g >> 6) & 63];
    out += kAlphabet[g & 63];
  }
  if (i < length) {
    const bool pair = i + 1 < length;
    // One or two bytes are left over, and the missing ones count as zero bits: "M" becomes "TQ=="
    // and "Ma" becomes "TWE=".
    const uint32_t g = (uint32_t{bytes[i]} << 16) | (pair ? uint32_t{bytes[i + 1]} << 8 : 0);
    out += kAlphabet[g >> 18];
    out += kAlphabet[(g >> 12) & 63];
    out += pair ? kAlphabet[(g >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

bool RVdatavar::decodeBase64(const uchar* text, long length, std::vector<uchar>& out, long* error) {
  if (error) *error = 0;
  out.clear();
  if (!text || length <= 0) return false;
  // First pass: check the characters and work out the decoded length.
  long count = 0, kept = -1;
  for (long i = 0; i < length; ++i) {
    const uchar c = text[i];
    if (sextet(c) >= 0) {
      ++count;
    } else if (whitespace(c)) {
    } else if (c == '=') {
      // Padding can only follow two or three characters of a group; one character carries 6 bits,
      // too few for a byte.
      const long rem = count % 4;
      if (rem < 2) {
        if (error) *error = 1;
        return false;
      }
      kept = rem;
      while (i + 1 < length && sextet(text[i + 1]) < 0) ++i;
    } else {
      if (error) *error = 2;
      return false;
    }
  }
  // A padded last group of two characters holds one byte and one of three holds two. "TWFuTQ=="
  // counts 6 characters with kept = 2, so the size is 3 * 1 + 1 = 4.
  const long size = 3 * (count / 4) + (kept > 0 ? kept - 1 : 0);
  // Second pass: pack the characters up to the first "=", never writing
  // beyond the room the first pass gave (plus the spare the packing of a
  // last, unpadded group uses).
  out.assign(static_cast<size_t>(size) + 4, 0);
  size_t at = 0;
  uint32_t bits = 0;
  int nbits = 0;
  for (long i = 0; i < length && text[i] != '='; ++i) {
    const int v = sextet(text[i]);
    // The first pass has refused foreign characters, so what is passed over here is white space.
    if (v < 0) continue;
    bits = (bits << 6) | static_cast<uint32_t>(v);
    nbits += 6;
    // At most 7 bits wait before a character adds 6, so one byte per turn is enough. Bits already
    // written remain higher up in the word and are cut off by the cast.
    if (nbits >= 8) {
      nbits -= 8;
      if (at < out.size()) out[at++] = static_cast<uchar>(bits >> nbits);
    }
  }
  out.resize(static_cast<size_t>(size));
  return true;
}

std::string RVdatavar::toBase64() const {
  std::vector<uchar> flat(static_cast<size_t>(getFlatLen()));
  flatten(flat.data());
  return encodeBase64(flat.data(), static_cast<long>(flat.size()));
}

bool RVdatavar::fromBase64(const uchar* text, long length) {
  std::vector<uchar> flat;
  if (!decodeBase64(text, length, flat, nullptr)) return false;
  // Handled apart because readvalue needs at least the two head bytes and would call this
  // malformed.
  if (flat.empty()) {
    clear();
    return true;
  }
  RVdatavar read;
  if (!read.readvalue(flat.data(), flat.data() + flat.size(), 0)) return false;
  take(read);
  return true;
}

// ---------------------------------------------------------- variant values

bool RVdatavar::toFldVal(fldval* out) const {
  if (!out) return false;
  switch (mKind) {
    case rvChar:
      out->setchar(kCsetPlatform, mBytes.data(), length(), kSimplechar);
      return true;
    case rvBinary:
    case rvPicture:
      out->setbinary(mKind == rvPicture ? kPicture : kBinary, mBytes.data(), length(), 0);
      return true;
    case rvBool:
      out->setlong(mBool ? 1 : 0);
      return true;
    case rvNumber:
      out->setnum(mReal, 255);
      return true;
    case rvInteger:
      out->setlong(mLong);
      return true;
    case rvDate:
      out->setdate(mDate, 255);
      return true;
    case rvList:
    case rvRow:
      break;
    default:
      out->setnull(kCharacter, 0);
      return true;
  }
  short err = 0;
  // The list belongs to this function until setlist; each failure before that ends in the delete
  // below.
  auto* list = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
  RVlist* rl = mList.get();
  bool ok = err == 0;
  if (ok && rl) {
    for (int32_t c = 1; ok && c <= rl->columns(); ++c) {
      finfotype type;
      // Columns are added before any line, all with the same type whatever the elements hold; the
      // recursive call then sets each cell by its element's own kind.
      type.type = kBinary;
      ok = list->addcol(0, type, nullptr) > 0;
    }
    for (int32_t r = 1; ok && r <= rl->rows(); ++r) {
      int32_t line = 0;
      // The new line must land at number r, otherwise elements would end up in the wrong rows, so
      // another position counts as failure.
      ok = list->insline(line) == 0 && line == r;
      for (int32_t c = 1; ok && c <= rl->columns(); ++c) {
        fldval* cell = nullptr;
        list->getcvalp(line, static_cast<short>(c), cell, 1);
        // A nested list that cannot be made fails the whole value, not just its cell.
        ok = cell && rl->getElement(r, c)->toFldVal(cell);
      }
    }
  }
  if (!ok) {
    delete list;
    out->setnull(kCharacter, 0);
    return false;
  }
  if (mKind == rvRow) list->setrow(1);
  out->setlist(list, 1, mKind == rvRow ? 1 : 0);
  return true;
}

void RVdatavar::fromFldVal(fldval* in) {
  // Types the switch does not handle return from its default, so they leave the value empty.
  clear();
  if (!in) return;
  switch (in->gettype()) {
    case kCharacter: {
      const std::string text = textbytes(*in, kCsetPlatform);
      setBin(reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()), rvChar);
      return;
    }
    case kBoolean:
      setBool(in->getlong(nullptr) != 0 ? 1 : 0);
      return;
    case kDate: {
      datestamptype d{};
      in->getdate(d, 255);
      setDate(&d);
      return;
    }
    case kNumber: {
      double x = 0;
      short dp = 0;
      in->getnum(x, dp);
      setReal(x);
      return;
    }
    case kInteger:
      setLong(in->getlong(nullptr));
      return;
    case kPicture:
    case kBinary: {
      uchar* p = nullptr;
      int32_t n = 0;
      // The lock stays in scope until the end of this block and so outlives the copy made by
      // setBin.
      hptrlock lock;
      in->getbinary(p, n, lock);
      setBin(p, n, in->gettype() == kPicture ? rvPicture : rvBinary);
      return;
    }
    case kList:
    case kRow:
      break;
    default:
      return;
  }
  lsttype* list = in->getlist(0, 1, 0);
  if (!list) return;
  // Either the value's type or the list's own flag makes it a row, which is then read as exactly
  // one line.
  const bool row = in->gettype() == kRow || list->isrow();
  const int32_t cols = list->colcnt();
  const int32_t rows = row ? 1 : list->linecnt();
  auto* rl = new RVlist(rows, cols);
  setList(rl, row ? 1 : 0);
  for (int32_t r = 1; r <= rows; ++r)
    for (int32_t c = 1; c <= cols; ++c) {
      fldval* cell = nullptr;
      list->getcvalp(r, static_cast<short>(c), cell, 0);
      // An element whose cell is null stays empty, as the list constructor made it.
      if (cell) rl->getElement(r, c)->fromFldVal(cell);
    }
}

// ------------------------------------------------------------ text helpers

int intFromStr(const char* text, int length, int& value) {
  // Set before parsing, so each failing return leaves 0 there.
  value = 0;
  int64_t v = 0;
  int digits = 0;
  bool neg = false;
  for (int i = 0; i < length; ++i) {
    const uchar c = static_cast<uchar>(text[i]);
    if (c == '-') {
      if (neg) return 0;
      neg = true;
    } else if (c >= '0' && c <= '9') {
      if (++digits > 10) return 0;
      v = v * 10 + (c - '0');
      // The test is on the magnitude, before the sign is applied, so -2147483648 is refused as
      // well. Testing after each digit keeps v far from the 64-bit limit.
      if (v > 2147483647) return 0;
    } else if (!skipped(c)) {
      return 0;
    }
  }
  // The sign may stand anywhere: "1,234-" gives -1234.
  value = static_cast<int>(neg ? -v : v);
  return 1;
}

int intToStr(int value, char* out) {
  // out must have room for 16 bytes; the longest result, "-2147483648", takes 11 characters and
  // the zero.
  return std::snprintf(out, 16, "%d", value);
}
