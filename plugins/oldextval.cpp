// The value encodings of old-style externals, both ways.

#include "plugins/oldextval.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/text/dates.h"
#include "core/util/handle.h"
#include "platform/errors.h"

namespace {

constexpr int32_t kMaxShortLength = 32767;
constexpr int16_t kDefaultNumberSubtype = 24;
constexpr short kFirstTextConstant = 1201, kLastTextConstant = 1209;
constexpr int kExtendedBytes = 10;
constexpr int kCountHeader = 4;
constexpr int kCountSlack = 5;
constexpr int32_t kExtendedBias = 16383;

int32_t cut(int32_t n, int32_t max) { return max > 0 && max < n ? max : n; }

void put16(uint8_t* at, int32_t v) {
  const int16_t s = static_cast<int16_t>(v);
  std::memcpy(at, &s, 2);
}
int16_t get16(const uint8_t* at) {
  int16_t s;
  std::memcpy(&s, at, 2);
  return s;
}

// The length of a length code: 16 bits (capped) for a maximum below 4.
int32_t putlength(uint8_t* at, int32_t n, int32_t max) {
  if (max < 4) {
    put16(at, n > kMaxShortLength ? kMaxShortLength : n);
  } else {
    const int32_t v = n;
    std::memcpy(at, &v, 4);
  }
  return n;
}

// The value's character data in the platform set.
void chars(fldval& value, const uchar*& p, int32_t& n, hptrlock& lock) {
  uchar* q = nullptr;
  n = 0;
  value.getchar(kCsetPlatform, q, n, lock, 0);
  p = q;
}

// The counted handle at address replaced by one of n bytes (its block
// the length word and the bytes, 5 bytes longer than the bytes).
void copy_binary(uint8_t* address, const uint8_t* bytes, int32_t n) {
  auto** cell = reinterpret_cast<uint8_t**>(address);
  auto* block = static_cast<uint8_t*>(std::realloc(*cell, static_cast<size_t>(n) + kCountSlack));
  if (!block) merror();
  std::memcpy(block, &n, kCountHeader);
  if (n > 0) std::memcpy(block + kCountHeader, bytes, static_cast<size_t>(n));
  *cell = block;
}

// The same for n characters of size bytes each: an external's counted
// text handle.
void copy_hstring(uint8_t* address, const uint8_t* chars, int32_t n, int16_t size) {
  copy_binary(address, chars, n * size);
}

void textvalue(fldval& value, const uint8_t* p, int32_t n) {
  if (n > kExtMaxText) n = kExtMaxText;
  if (n <= 0 || !p) value.setchar(kCsetPlatform, nullptr, 0, 0);
  else value.setchar(kCsetPlatform, p, n, 0);
}

// A value from an external's counted handle (null: none): its text, or
// its bytes as a value of type (binary or picture; an empty one gives an
// empty text).
void hstring_setchar(fldval& value, const uint8_t* block) {
  textvalue(value, block ? block + kCountHeader : nullptr, extcountedlength(block));
}
void hbinary_setchar(fldval& value, const uint8_t* block, ffttype type) {
  const int32_t n = extcountedlength(block);
  if (n <= 0) return textvalue(value, nullptr, 0);
  value.setbinary(type, block + kCountHeader, n, 0);
}

}  // namespace

// ---------------------------------------------------------------- extended numbers

void dtox80(double x, uint8_t out[10]) {
  std::memset(out, 0, kExtendedBytes);
  uint16_t top = 0;
  if (std::signbit(x)) top = 0x8000, x = -x;
  if (x == 0) {
  } else if (std::isinf(x)) {
    top |= 0x7fff;
    const uint64_t m = 1ull << 63;
    std::memcpy(out, &m, 8);
  } else if (std::isnan(x)) {
    top |= 0x7fff;
    const uint64_t m = 3ull << 62;
    std::memcpy(out, &m, 8);
  } else {
    int e = 0;
    const double f = std::frexp(x, &e);  // x = f * 2^e, 0.5 <= f < 1
    const uint64_t m = static_cast<uint64_t>(std::ldexp(f, 64));
    top |= static_cast<uint16_t>(e - 1 + kExtendedBias);
    std::memcpy(out, &m, 8);
  }
  std::memcpy(out + 8, &top, 2);
}

double x80tod(const uint8_t in[10]) {
  uint64_t m = 0;
  uint16_t top = 0;
  std::memcpy(&m, in, 8);
  std::memcpy(&top, in + 8, 2);
  const bool negative = top & 0x8000;
  const int e = top & 0x7fff;
  double x = 0;
  if (e == 0x7fff) x = (m << 1) ? NAN : INFINITY;
  else if (m) x = std::ldexp(static_cast<double>(m), e - kExtendedBias - 63);
  return negative ? -x : x;
}

// ---------------------------------------------------------------- counted handles

uint8_t* extnewcounted(const uint8_t* bytes, int32_t n) {
  uint8_t* block = nullptr;
  copy_binary(reinterpret_cast<uint8_t*>(&block), bytes, n < 0 ? 0 : n);
  return block;
}

int32_t extcountedlength(const uint8_t* block) {
  int32_t n = 0;
  if (block) std::memcpy(&n, block, kCountHeader);
  return n;
}

void extfreecounted(uint8_t* block) { std::free(block); }

// ---------------------------------------------------------------- to the external

int32_t fvaltoextval(fldval& value, int16_t code, int32_t max, uint8_t* address) {
  if (!address) return 0;
  switch (code) {
    case 0: {
      double x = 0;
      short dp = 0;
      value.getnum(x, dp);
      dtox80(x, address);
      return 0;
    }
    case 1: case 2: case 3: case 4: case 8: case 15: case 16: case 17: {
      const uchar* p = nullptr;
      int32_t all = 0;
      hptrlock lock;
      chars(value, p, all, lock);
      const int32_t n = cut(all, max);
      switch (code) {
        case 1:
          // The length byte holds at most 255: a longer text is cut to it.
          address[0] = static_cast<uint8_t>(n > 255 ? 255 : n);
          if (address[0]) std::memcpy(address + 1, p, address[0]);
          return 0;
        case 2: case 16:
          if (n) std::memcpy(address, p, static_cast<size_t>(n));
          address[n] = 0;
          return 0;
        case 3: {
          const int32_t m = n > kMaxShortLength ? kMaxShortLength : n;
          put16(address, m);
          if (m) std::memcpy(address + 2, p, static_cast<size_t>(m));
          return 0;
        }
        case 4: case 17: return putlength(address, all, max);
        default: copy_hstring(address, p, n, 1); return 0;
      }
    }
    case 5: case 6: case 7: {
      datestamptype d{};
      value.getdate(d, code == 5 ? 1 : code == 6 ? 6 : 4);
      int16_t w[7] = {};
      if (d.hasdate) w[0] = d.year, w[1] = d.month, w[2] = d.day;
      if (d.hastime) w[3] = d.hour, w[4] = d.minute;
      if (d.hasseconds) w[5] = d.second;
      if (d.hashundredths) w[6] = d.hundredths;
      if (code == 5) std::memcpy(address, w, 6);
      else if (code == 6) std::memcpy(address, w + 3, 4);
      else std::memcpy(address, w, 14);
      return 0;
    }
    case 9: fval_to_hpict(value, address); return 0;
    case 10: case 11: case 12: {
      fldval v(value);
      uchar ok = 0;
      const short c = value.gettype() == fftConstant ? value.getconstant(kFirstTextConstant, kLastTextConstant, &ok) : 0;
      if (ok && c) v.conv(kCharacter, 0);
      uchar* p = nullptr;
      int32_t all = 0;
      hptrlock lock;
      if (v.gettype() == kCharacter) {
        uchar cs = 0;
        v.getchar(p, all, lock, cs, 0);
      } else {
        v.getbinary(p, all, lock);
      }
      if (code == 11) return putlength(address, all, max);
      copy_binary(address, p, cut(all, max));
      return 0;
    }
    case 240: {
      const int32_t n = value.getlong();
      if (max == 2) put16(address, n);
      else dtox80(n, address);
      return 0;
    }
    default: return 0;
  }
}

// ---------------------------------------------------------------- system pictures

void fval_to_hpict(fldval&, uint8_t* address) {
  // No system picture format exists here: an empty handle is stored.
  auto** cell = reinterpret_cast<uint8_t**>(address);
  std::free(*cell);
  *cell = nullptr;
}

void hpict_to_fval(fldval& value, uint8_t*) { value.setempty(kPicture, 0); }

// ---------------------------------------------------------------- from the external

void fvalfmextval(fldval& value, int16_t code, uint8_t* address) {
  if (code == 13 || code == 14) return;
  if (!address) return textvalue(value, nullptr, 0);
  switch (code) {
    case 0: value.setnum(x80tod(address), kDefaultNumberSubtype); return;
    case 1: return textvalue(value, address + 1, address[0]);
    case 2: case 16: {
      const void* nul = std::memchr(address, 0, static_cast<size_t>(kExtMaxText));
      const int32_t n = nul ? static_cast<int32_t>(static_cast<const uint8_t*>(nul) - address) : kExtMaxText;
      return textvalue(value, address, n);
    }
    case 3: return textvalue(value, address + 2, get16(address));
    case 5: case 7: {
      int16_t w[7] = {};
      std::memcpy(w, address, code == 5 ? 6 : 14);
      datestamptype d{};
      if (w[1] > 0) {
        d.year = w[0];
        d.month = static_cast<int8_t>(w[1]);
        d.day = static_cast<int8_t>(w[2]);
        d.hasdate = 1;
      }
      if (code == 7) {
        d.hour = static_cast<int8_t>(w[3]);
        d.minute = static_cast<int8_t>(w[4]);
        d.second = static_cast<int8_t>(w[5]);
        d.hundredths = static_cast<int8_t>(w[6]);
        d.hastime = d.hasseconds = d.hashundredths = 1;
      }
      value.setdate(d, code == 5 ? 1 : 4);
      return;
    }
    case 6: {
      int16_t w[2];
      std::memcpy(w, address, 4);
      datestamptype d{};
      d.hour = static_cast<int8_t>(w[0]);
      d.minute = static_cast<int8_t>(w[1]);
      d.hastime = 1;
      value.setdate(d, 6);
      return;
    }
    case 9: return hpict_to_fval(value, address);
    case 8: case 15: case 10: case 12: {
      const uint8_t* block = *reinterpret_cast<uint8_t**>(address);
      if (code == 8 || code == 15) return hstring_setchar(value, block);
      return hbinary_setchar(value, block, code == 10 ? kBinary : kPicture);
    }
    default: return textvalue(value, nullptr, 0);
  }
}

void fftToOldfft(ffttype& type, short& subtype) {
  switch (type) {
    case kCharacter: type = subtype == 1 ? 5 : 0; subtype = 0; return;
    case kBoolean: type = 2; subtype = 0; return;
    case kDate: {
      const short s = subtype & 7;
      type = s == 0 ? 3 : s == 1 ? 7 : s == 2 ? 11 : s == 6 ? 6 : 17;
      subtype = 0;
      return;
    }
    case kSequence: type = 4; subtype = 0; return;
    case kNumber: type = (subtype & 0x20) ? 10 : 1; subtype &= 0x1f; return;
    case kInteger: type = (subtype & 0x20) ? 12 : 10; subtype &= 0x1f; return;
    case kPicture: type = 14; subtype = 0; return;
    case kBinary: type = 15; subtype = 0; return;
    case kList: case kRow: type = 16; subtype = 0; return;
    case kFieldreference: type = 18; subtype = 0; return;
    case kObject: case fftObjectReference: subtype = 0; return;
    default: return;
  }
}

void appendtofval(fldval& value, int16_t code, uint8_t* address) {
  fldval more;
  fvalfmextval(more, code, address);
  hptrlock la, lb;
  if (code == 8 || code == 15) {
    const uchar* a = nullptr;
    const uchar* b = nullptr;
    int32_t na = 0, nb = 0;
    chars(value, a, na, la);
    chars(more, b, nb, lb);
    std::string joined(reinterpret_cast<const char*>(a), static_cast<size_t>(na));
    joined.append(reinterpret_cast<const char*>(b), static_cast<size_t>(nb));
    value.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(joined.data()), static_cast<int32_t>(joined.size()), 0);
    return;
  }
  uchar* a = nullptr;
  uchar* b = nullptr;
  int32_t na = 0, nb = 0;
  const ffttype t = value.gettype() == kBinary || value.gettype() == kPicture ? value.gettype() : kBinary;
  if (value.gettype() == t) value.getbinary(a, na, la);
  if (more.gettype() == kCharacter) {
    uchar cs = 0;
    more.getchar(b, nb, lb, cs, 0);
  } else {
    more.getbinary(b, nb, lb);
  }
  std::string joined(reinterpret_cast<const char*>(a), a ? static_cast<size_t>(na) : 0);
  if (b) joined.append(reinterpret_cast<const char*>(b), static_cast<size_t>(nb));
  value.setbinary(t, reinterpret_cast<const uchar*>(joined.data()), static_cast<int32_t>(joined.size()), 0);
}

namespace {

// The part of a value an extract asked for, delivered into its record's
// buffer in the form of its code (text codes as the bytes themselves).
void sFinishExtractFldVal(_extcode_extract* r, int16_t code, const uchar* part, int32_t count) {
  if (!r->dest) return;
  auto* dest = static_cast<uint8_t*>(r->dest);
  if (code == 8 || code == 15) return copy_binary(dest, part, count);
  if (code == 11 && r->count > 3) {
    std::memcpy(dest, &count, 4);
    return;
  }
  fldval bytes;
  bytes.setbinary(kBinary, part, count, 0);
  fvaltoextval(bytes, code, r->count, dest);
}

}  // namespace

void extractfval(fldval& value, _extcode_extract& r) {
  const bool text = r.code == 8 || r.code == 15;
  const uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  if (text) {
    chars(value, p, n, lock);
  } else if (value.gettype() == kCharacter) {
    uchar* q = nullptr;
    uchar cs = 0;
    value.getchar(q, n, lock, cs, 0);
    p = q;
  } else {
    uchar* q = nullptr;
    value.getbinary(q, n, lock);
    p = q;
  }
  const int32_t start = r.start < 0 ? 0 : r.start;
  int32_t count = start >= n ? 0 : n - start;
  if (r.count > 0 && r.count < count) count = r.count;
  const uchar* part = p ? p + (start < n ? start : 0) : nullptr;
  sFinishExtractFldVal(&r, r.code, part, count);
}

int32_t ConvHex2Bin(const uint8_t* text, uint8_t* dest, int32_t capacity) {
  if (!dest || capacity <= 0) return 0;
  dest[0] = 0;
  if (!text) return 0;
  const std::string s(reinterpret_cast<const char*>(text + 1), text[0]);
  const size_t at = s.find("DATA(");
  if (at == std::string::npos) return 0;
  std::string digits = s.substr(at + 5);
  const size_t close = digits.find(')');
  if (close != std::string::npos) digits.resize(close);
  static const char kHex[] = "0123456789ABCDEF";
  int32_t out = 0;
  for (size_t i = 0; i + 1 < digits.size() && out < capacity; i += 2) {
    const char* hi = std::strchr(kHex, digits[i]);
    const char* lo = std::strchr(kHex, digits[i + 1]);
    if (!hi || !lo || !*hi || !*lo) break;
    dest[out++] = static_cast<uint8_t>(((hi - kHex) << 4) | (lo - kHex));
  }
  return out;
}
