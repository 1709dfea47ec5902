// The binary value and bit functions (128 to 150 and 180): logical
// operations, setting, clearing and testing ranges of bits, shifts and
// rotations, extracting bits and bytes, searching, comparing, a byte-sum
// checksum and conversions to and from hexadecimal text and integers.
//
// Integers (and constants) are strings of 32 bits; every other value is
// worked on through its stored bytes. Bit 0 is the most significant bit:
// weight 2^(31 - i) in an integer, and in binary data bit k lies in byte
// k / 8 with weight 2^(7 - k mod 8).
//
// The functions marked "ref" below work on the stored value of the variable
// or field their first parameter was written as, in place, and answer their
// failure result when the parameter was no variable.

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/text/bytesearch.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "data/dfengine.h"
#include "engine/calc/calcrec.h"
#include "engine/calc/fnlib.h"
#include "engine/calc/fnpriv.h"
#include "platform/errors.h"

// ---------------------------------------------------------------- shared helpers

bool fnpresent(calcrec& c, int16_t first, int k) { return first + k <= c.gettop(); }

int32_t fnint(calcrec& c, int16_t first, int k, int32_t dflt) {
  if (!fnpresent(c, first, k)) return dflt;
  return fnintof(c.slot(static_cast<int16_t>(first + k)));
}

int32_t fnintof(fldval& v) {
  if (v.gettype() == kInteger) return v.getlong();
  uchar ok = 0;
  return v.getlong(&ok);
}

bool fnisint(const fldval& v) { return v.gettype() == kInteger || v.gettype() == fftConstant; }

fnbytes::fnbytes(fldval& v) {
  if (fnisint(v)) {
    const uint32_t x = static_cast<uint32_t>(fnintof(v));
    mInt[0] = static_cast<uchar>(x >> 24);
    mInt[1] = static_cast<uchar>(x >> 16);
    mInt[2] = static_cast<uchar>(x >> 8);
    mInt[3] = static_cast<uchar>(x);
    mP = mInt;
    mN = 4;
    return;
  }
  uchar* p = nullptr;
  int32_t n = 0;
  v.getbinary(p, n, mLock);
  mP = p;
  mN = p && n > 0 ? n : 0;
}

fnblock::fnblock(int64_t n) {
  if (!mHan.alloc(n > 0 ? n : 1)) merror();
}

uchar gDMRmapHexToAscii(uchar v) { return static_cast<uchar>(v <= 9 ? '0' + v : 'A' + v - 10); }

uchar gDMRmapAsciiToHex(uchar c) {
  if (c >= '0' && c <= '9') return static_cast<uchar>(c - '0');
  return static_cast<uchar>(uppc(c, kCsetNeutral) - 55);
}

int32_t gDMRlongToHex(uint32_t v, uchar* out) {
  for (int i = 0; i < 8; ++i) out[i] = gDMRmapHexToAscii(static_cast<uchar>((v >> (28 - 4 * i)) & 15));
  out[8] = '#';
  return 9;
}

namespace {

// ---------------------------------------------------------------- parameters

// The stored value the first parameter's reference names (writable when
// update is set), or null when the parameter was no variable or field. A
// notation item holds no stored value: read only, its value as the
// parameter read it.
fldval* refvalue(calcrec& c, int16_t first, uchar update) {
  fldfnxn* ref = c.slotref(first);
  tqtrans* trans = c.gettrans();
  if (!ref || !trans || ref->isempty1()) return nullptr;
  fldfnxn target;
  fldfnxn* use = ref;
  if (trans->getchain(*ref, target, 1)) use = &target;
  fldval* value = nullptr;
  if (!trans->getfvalp(*use, value, update, 0, 0)) return update ? nullptr : &c.slot(first);
  return value;
}

// The bit range of parameters 1 and 2: true when both are present, not
// negative and in order.
bool sDMRgetBits(calcrec& c, int16_t first, int64_t& firstbit, int64_t& lastbit) {
  if (!fnpresent(c, first, 1) || !fnpresent(c, first, 2)) return false;
  firstbit = fnint(c, first, 1, -1);
  lastbit = fnint(c, first, 2, -1);
  return firstbit >= 0 && lastbit >= 0 && lastbit >= firstbit;
}

// The mask of integer bits from..to (0 the most significant), to <= 31.
uint32_t intmask(int64_t from, int64_t to) {
  const uint32_t high = 0xFFFFFFFFu >> from;                // bits from..31
  const uint32_t low = to >= 31 ? 0xFFFFFFFFu : ~(0xFFFFFFFFu >> (to + 1));  // bits 0..to
  return high & low;
}

// ---------------------------------------------------------------- binary data in place

// Makes the value's data its own block and gives that block: changes to the
// block change the value.
handle ownblock(fldval& v) {
  v.makemine1();
  handle h;
  v.getbinary(h, 0);
  return h;
}

// Grows the value's block to hold byte index (new bytes 0); a value that
// grows becomes binary. The caller has checked index against kMaxFnValue.
void sDMRextendHandle(fldval& v, handle& h, int64_t index) {
  if (h.used() > index) return;
  const int32_t old = h.used() > 0 ? h.used() : 0;
  const int64_t need = index + 1;
  if (h.size() < need && !h.alloc(need)) merror();
  std::memset(h.data() + old, 0, static_cast<std::size_t>(need - old));
  h.setused(static_cast<int32_t>(need));
  v.setbinary(kBinary, h, 1, 0);
}

// Sets (on) or clears bits from..to of the data; the data holds byte to / 8.
void setbitrange(uchar* p, int64_t from, int64_t to, bool on) {
  const int64_t fb = from >> 3, lb = to >> 3;
  const uchar firstmask = static_cast<uchar>(0xFF >> (from & 7));
  const uchar lastmask = static_cast<uchar>(0xFF << (7 - (to & 7)));
  auto apply = [&](int64_t i, uchar m) { p[i] = on ? static_cast<uchar>(p[i] | m) : static_cast<uchar>(p[i] & ~m); };
  if (fb == lb) {
    apply(fb, static_cast<uchar>(firstmask & lastmask));
    return;
  }
  apply(fb, firstmask);
  if (lb - fb > 1) std::memset(p + fb + 1, on ? 0xFF : 0, static_cast<std::size_t>(lb - fb - 1));
  apply(lb, lastmask);
}

// True when a bit from..to is set; bits beyond n bytes count as clear.
bool testbitrange(const uchar* p, int32_t n, int64_t from, int64_t to) {
  const int64_t bits = static_cast<int64_t>(n) * 8;
  if (from >= bits) return false;
  if (to >= bits) to = bits - 1;
  const int64_t fb = from >> 3, lb = to >> 3;
  const uchar firstmask = static_cast<uchar>(0xFF >> (from & 7));
  const uchar lastmask = static_cast<uchar>(0xFF << (7 - (to & 7)));
  if (fb == lb) return (p[fb] & firstmask & lastmask) != 0;
  if (p[fb] & firstmask) return true;
  for (int64_t i = fb + 1; i < lb; ++i)
    if (p[i]) return true;
  return (p[lb] & lastmask) != 0;
}

// dst bit i becomes src bit (from + i) for the 8 * dn bits of dst; source
// bits outside its n bytes (from may be negative) count as 0.
void extractbits(const uchar* src, int32_t n, int64_t from, uchar* dst, int32_t dn) {
  const int64_t q = from >> 3;  // floor, also for negative from
  const int r = static_cast<int>(from & 7);
  auto at = [&](int64_t i) -> unsigned { return i >= 0 && i < n ? src[i] : 0u; };
  for (int32_t j = 0; j < dn; ++j) {
    unsigned b = at(q + j) << r;
    if (r) b |= at(q + j + 1) >> (8 - r);
    dst[j] = static_cast<uchar>(b);
  }
}

// ---------------------------------------------------------------- the functions

// 128 to 130: AND, OR, XOR of two integers, or of two byte strings (the
// shorter padded with zero bytes at its end).
int16_t logical(calcrec& c, int16_t number, int16_t first) {
  exfldval none;
  fldval& a = c.slot(first);
  fldval& b = fnpresent(c, first, 1) ? c.slot(static_cast<int16_t>(first + 1)) : none;
  if (fnisint(a) && fnisint(b)) {
    const int32_t x = fnintof(a);
    const int32_t y = fnintof(b);
    a.setlong(number == 128 ? (x & y) : number == 129 ? (x | y) : (x ^ y));
    return 0;
  }
  fnbytes ab(a), bb(b);
  const int32_t n = std::max(ab.size(), bb.size());
  if (n == 0) {
    a.setbinary(kBinary, qnil, 0);
    return 0;
  }
  fnblock out(n);
  uchar* o = out.data();
  for (int32_t i = 0; i < n; ++i) {
    const bool ina = i < ab.size(), inb = i < bb.size();
    const uchar x = ina ? ab.data()[i] : 0, y = inb ? bb.data()[i] : 0;
    if (number == 128)
      o[i] = static_cast<uchar>(x & y);
    else if (number == 129)
      o[i] = static_cast<uchar>(x | y);
    else
      o[i] = static_cast<uchar>(x ^ y);
  }
  a.setbinary(kBinary, o, n, 0);
  return 0;
}

// 131 (ref): every bit inverted.
int16_t evalBitnotFunction(calcrec& c, int16_t first) {
  fldval* v = refvalue(c, first, 1);
  if (!v) {
    c.slot(first).setlong(0);
    return 0;
  }
  if (fnisint(*v)) {
    v->setlong(~(fnintof(*v)));
  } else {
    handle h = ownblock(*v);
    uchar* p = h.data();
    for (int32_t i = 0; i < h.used(); ++i) p[i] = static_cast<uchar>(~p[i]);
  }
  c.slot(first).setlong(1);
  return 0;
}

// 132, 133 (ref): bits first..last set or cleared; binary data grows to
// hold the last bit.
int16_t bitsetclear(calcrec& c, int16_t first, bool on) {
  fldval* v = refvalue(c, first, 1);
  int64_t from = 0, to = 0;
  if (!v || !sDMRgetBits(c, first, from, to)) {
    c.slot(first).setlong(0);
    return 0;
  }
  if (fnisint(*v)) {
    if (from < 32) {
      const uint32_t m = intmask(from, std::min<int64_t>(to, 31));
      const uint32_t x = static_cast<uint32_t>(fnintof(*v));
      v->setlong(static_cast<int32_t>(on ? (x | m) : (x & ~m)));
    }
    c.slot(first).setlong(1);
    return 0;
  }
  const int64_t lastbyte = to >> 3;
  if (lastbyte + 1 > kMaxFnValue) return kErrFnTooLarge;
  handle h = ownblock(*v);
  sDMRextendHandle(*v, h, lastbyte);
  setbitrange(h.data(), from, to, on);
  c.slot(first).setlong(1);
  return 0;
}

// 134 (ref): 1 when a bit of the range is set.
int16_t evalBittestFunction(calcrec& c, int16_t first) {
  fldval* v = refvalue(c, first, 0);
  int64_t from = 0, to = 0;
  bool set = false;
  if (v && sDMRgetBits(c, first, from, to)) {
    if (fnisint(*v)) {
      if (from < 32) {
        const uint32_t x = static_cast<uint32_t>(fnintof(*v));
        set = (x & intmask(from, std::min<int64_t>(to, 31))) != 0;
      }
    } else {
      exfldval view;
      view = *v;
      fnbytes b(view);
      set = testbitrange(b.data(), b.size(), from, to);
    }
  }
  c.slot(first).setlong(set ? 1 : 0);
  return 0;
}

// 135 to 138 (ref): shift (zero bits enter) or rotate by a count, left
// (right 0) or right (right 1). Integers take the count modulo 32; binary
// data changes only for a count from 1 to its number of bits.
int16_t shiftrotate(calcrec& c, int16_t first, bool rotate, bool right) {
  fldval* v = refvalue(c, first, 1);
  if (!v) {
    c.slot(first).setlong(0);
    return 0;
  }
  const int32_t count = fnint(c, first, 1, 0);
  if (fnisint(*v)) {
    const int k = count & 31;
    if (k) {
      const uint32_t x = static_cast<uint32_t>(fnintof(*v));
      uint32_t y;
      if (rotate)
        y = right ? std::rotr(x, k) : std::rotl(x, k);
      else
        y = right ? (x >> k) : (x << k);
      v->setlong(static_cast<int32_t>(y));
    }
    c.slot(first).setlong(1);
    return 0;
  }
  exfldval view;
  view = *v;
  if (count > 0 && count <= static_cast<int64_t>(view.getbinlen()) * 8) {
    handle h = ownblock(*v);
    const int32_t n = h.used();
    const int64_t bits = static_cast<int64_t>(n) * 8;
    if (count <= bits) {
      uchar* p = h.data();
      fnblock scratch(n);
      uchar* s = scratch.data();
      std::memcpy(s, p, static_cast<std::size_t>(n));
      if (!rotate) {
        extractbits(s, n, right ? -static_cast<int64_t>(count) : count, p, n);
      } else {
        // A rotation left by k is the shift left by k joined with the k
        // bits that left at the front, placed at the end.
        const int64_t k = right ? bits - count : count;
        fnblock tail(n);
        extractbits(s, n, k, p, n);
        extractbits(s, n, k - bits, tail.data(), n);
        for (int32_t i = 0; i < n; ++i) p[i] = static_cast<uchar>(p[i] | tail.data()[i]);
      }
    }
  }
  c.slot(first).setlong(1);
  return 0;
}

// 139 (ref): the bits of a range, as an integer (of an integer) or as
// binary data starting at its bit 0.
int16_t evalBitmidFunction(calcrec& c, int16_t first) {
  fldval* v = refvalue(c, first, 0);
  int64_t from = 0, to = 0;
  const bool range = sDMRgetBits(c, first, from, to);
  fldval& result = c.slot(first);
  if (v && fnisint(*v)) {
    int32_t out = 0;
    if (range && from < 32) {
      to = std::min<int64_t>(to, 31);
      const uint32_t x = static_cast<uint32_t>(fnintof(*v));
      out = static_cast<int32_t>((x & intmask(from, to)) >> (31 - to));
    }
    result.setlong(out);
    return 0;
  }
  if (!v || !range) {
    result.setbinary(kBinary, qnil, 0);
    return 0;
  }
  const int64_t count = to - from + 1;
  const int64_t size = (count + 7) / 8;
  if (size > kMaxFnValue) return kErrFnTooLarge;
  exfldval view;
  view = *v;
  fnbytes b(view);
  const int32_t dn = static_cast<int32_t>(size);
  fnblock out(dn);
  uchar* o = out.data();
  // Bits beyond the data come out as 0; so do the bits of the last byte
  // beyond the range.
  extractbits(b.data(), b.size(), from, o, dn);
  const int tailbits = static_cast<int>(size * 8 - count);
  if (tailbits) o[dn - 1] = static_cast<uchar>(o[dn - 1] & (0xFF << tailbits));
  result.setbinary(kBinary, o, dn, 0);
  return 0;
}

// 140 (ref): the number of the first set bit, or -1.
int16_t evalBitfirstFunction(calcrec& c, int16_t first) {
  fldval* v = refvalue(c, first, 0);
  int32_t found = -1;
  if (v && fnisint(*v)) {
    const uint32_t x = static_cast<uint32_t>(fnintof(*v));
    if (x) found = std::countl_zero(x);
  } else if (v) {
    exfldval view;
    view = *v;
    fnbytes b(view);
    for (int32_t i = 0; i < b.size(); ++i) {
      if (b.data()[i]) {
        const int64_t bit = static_cast<int64_t>(i) * 8 + std::countl_zero(static_cast<uchar>(b.data()[i]));
        // Data beyond 256 MB may hold its first set bit past the largest
        // integer: that is no "no bit set".
        if (bit > INT32_MAX) return kErrFnBitRange;
        found = static_cast<int32_t>(bit);
        break;
      }
    }
  }
  c.slot(first).setlong(found);
  return 0;
}

// 141 (ref): bytes first..last (zero beyond the data).
int16_t evalBytemidFunction(calcrec& c, int16_t first) {
  fldval* v = refvalue(c, first, 0);
  int64_t from = 0, to = 0;
  fldval& result = c.slot(first);
  if (!v || !sDMRgetBits(c, first, from, to)) {
    result.setbinary(kBinary, qnil, 0);
    return 0;
  }
  const int64_t size = to - from + 1;
  if (size > kMaxFnValue) return kErrFnTooLarge;
  exfldval view;
  view = *v;
  fnbytes b(view);
  fnblock out(size);
  uchar* o = out.data();
  std::memset(o, 0, static_cast<std::size_t>(size));
  if (from < b.size()) {
    const int64_t end = std::min<int64_t>(to, b.size() - 1);
    std::memcpy(o, b.data() + from, static_cast<std::size_t>(end - from + 1));
  }
  result.setbinary(kBinary, o, static_cast<int32_t>(size), 0);
  return 0;
}

// 142: the bytes of a followed by those of b.
int16_t evalByteconFunction(calcrec& c, int16_t first) {
  exfldval none;
  fldval& a = c.slot(first);
  fldval& bv = fnpresent(c, first, 1) ? c.slot(static_cast<int16_t>(first + 1)) : none;
  fnbytes ab(a), bb(bv);
  const int64_t n = static_cast<int64_t>(ab.size()) + bb.size();
  if (n > kMaxFnValue) return kErrFnTooLarge;
  if (n == 0) {
    a.setbinary(kBinary, qnil, 0);
    return 0;
  }
  fnblock out(n);
  if (ab.size()) std::memcpy(out.data(), ab.data(), static_cast<std::size_t>(ab.size()));
  if (bb.size()) std::memcpy(out.data() + ab.size(), bb.data(), static_cast<std::size_t>(bb.size()));
  a.setbinary(kBinary, out.data(), static_cast<int32_t>(n), 0);
  return 0;
}

// 143 (ref): byte index becomes the low 8 bits of parameter 2; the data
// grows to hold it.
int16_t evalBytesetFunction(calcrec& c, int16_t first) {
  fldval* v = refvalue(c, first, 1);
  const int64_t index = fnint(c, first, 1, -1);
  if (!v || index < 0) {
    c.slot(first).setlong(0);
    return 0;
  }
  if (index + 1 > kMaxFnValue) return kErrFnTooLarge;
  const uchar byte = static_cast<uchar>(fnint(c, first, 2, 0));
  if (fnisint(*v)) {
    // An integer's bytes are its 32 bits, most significant first.
    uchar four[4];
    {
      fnbytes b(*v);
      std::memcpy(four, b.data(), 4);
    }
    if (index < 4) {
      four[index] = byte;
      v->setlong(static_cast<int32_t>((static_cast<uint32_t>(four[0]) << 24) | (static_cast<uint32_t>(four[1]) << 16) |
                                      (static_cast<uint32_t>(four[2]) << 8) | four[3]));
      c.slot(first).setlong(1);
      return 0;
    }
    v->setbinary(kBinary, four, 4, 0);
  }
  handle h = ownblock(*v);
  sDMRextendHandle(*v, h, index);
  h.data()[index] = byte;
  c.slot(first).setlong(1);
  return 0;
}

// 144: 1 when both byte strings are equal.
int16_t evalBincompareFunction(calcrec& c, int16_t first) {
  exfldval none;
  fldval& a = c.slot(first);
  fldval& bv = fnpresent(c, first, 1) ? c.slot(static_cast<int16_t>(first + 1)) : none;
  bool same;
  {
    fnbytes ab(a), bb(bv);
    same = ab.size() == bb.size() && (ab.size() == 0 || std::memcmp(ab.data(), bb.data(), ab.size()) == 0);
  }
  a.setlong(same ? 1 : 0);
  return 0;
}

// 145 (ref): the length of the data in bytes.
int16_t evalBinlengthFunction(calcrec& c, int16_t first) {
  fldval* v = refvalue(c, first, 0);
  int32_t n = 0;
  if (v) {
    exfldval view;
    view = *v;
    n = fnisint(view) ? 4 : view.getbinlen();
  }
  c.slot(first).setlong(n);
  return 0;
}

// 146 (ref): the sum of the bytes, each 0 to 255, in 32 bits.
int16_t evalBinchecksumFunction(calcrec& c, int16_t first) {
  fldval* v = refvalue(c, first, 0);
  uint32_t sum = 0;
  if (v) {
    exfldval view;
    view = *v;
    fnbytes b(view);
    for (int32_t i = 0; i < b.size(); ++i) sum += b.data()[i];
  }
  c.slot(first).setlong(static_cast<int32_t>(sum));
  return 0;
}

// 147: two upper-case hexadecimal digits per byte.
int16_t evalBintohexFunction(calcrec& c, int16_t first) {
  fldval& a = c.slot(first);
  fnbytes b(a);
  const int64_t n = static_cast<int64_t>(b.size()) * 2;
  if (n > kMaxFnValue) return kErrFnTooLarge;
  fnblock out(n);
  uchar* o = out.data();
  for (int32_t i = 0; i < b.size(); ++i) {
    o[2 * i] = gDMRmapHexToAscii(static_cast<uchar>(b.data()[i] >> 4));
    o[2 * i + 1] = gDMRmapHexToAscii(static_cast<uchar>(b.data()[i] & 15));
  }
  // b's bytes are not read after this.
  a.setchar(kCsetNative, o, static_cast<int32_t>(n), 0);
  return 0;
}

// 148: pairs of hexadecimal digits (either case) as bytes; a last odd digit
// is ignored.
int16_t evalBinfromhexFunction(calcrec& c, int16_t first) {
  fldval& a = c.slot(first);
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  a.getchar(kCsetNative, p, n, lock, 0);
  const int32_t dn = n / 2;
  if (dn == 0) {
    a.setbinary(kBinary, qnil, 0);
    return 0;
  }
  fnblock out(dn);
  uchar* o = out.data();
  for (int32_t i = 0; i < dn; ++i)
    o[i] = static_cast<uchar>(gDMRmapAsciiToHex(p[2 * i]) * 16 + gDMRmapAsciiToHex(p[2 * i + 1]));
  a.setbinary(kBinary, o, dn, 0);
  return 0;
}

// 149: the first four bytes, most significant first; missing bytes are 0
// at the low end.
int16_t evalBintolongFunction(calcrec& c, int16_t first) {
  fldval& a = c.slot(first);
  uint32_t x = 0;
  {
    fnbytes b(a);
    for (int i = 0; i < 4; ++i) x = (x << 8) | (i < b.size() ? b.data()[i] : 0u);
  }
  a.setlong(static_cast<int32_t>(x));
  return 0;
}

// 150: an integer as four bytes, most significant first.
int16_t evalBinfromlongFunction(calcrec& c, int16_t first) {
  fldval& a = c.slot(first);
  const uint32_t x = static_cast<uint32_t>(fnint(c, first, 0, 0));
  const uchar four[4] = {static_cast<uchar>(x >> 24), static_cast<uchar>(x >> 16), static_cast<uchar>(x >> 8),
                         static_cast<uchar>(x)};
  a.setbinary(kBinary, four, 4, 0);
  return 0;
}

// 180: the offset of the first occurrence of pattern in data from start
// on, or -1; an empty pattern is found at start.
int16_t evalBinPosFunction(calcrec& c, int16_t first) {
  int32_t found = -1;
  if (fnpresent(c, first, 1)) {
    int64_t start = fnint(c, first, 2, 0);
    if (start < 0) start = 0;
    fnbytes pat(c.slot(first));
    fnbytes data(c.slot(static_cast<int16_t>(first + 1)));
    if (start < data.size()) {
      const uchar* begin = data.data() + start;
      const uchar* end = data.data() + data.size();
      if (pat.size() == 0) {
        found = static_cast<int32_t>(start);
      } else if (pat.size() <= end - begin) {
        const int64_t hit = findfirst(begin, end - begin, pat.data(), pat.size());
        if (hit >= 0) found = static_cast<int32_t>(start + hit);
      }
    }
  }
  c.slot(first).setlong(found);
  return 0;
}

int16_t evalBitandFunction(calcrec& c, int16_t first) { return logical(c, 128, first); }
int16_t evalBitorFunction(calcrec& c, int16_t first) { return logical(c, 129, first); }
int16_t evalBitxorFunction(calcrec& c, int16_t first) { return logical(c, 130, first); }
int16_t evalBitsetFunction(calcrec& c, int16_t first) { return bitsetclear(c, first, true); }
int16_t evalBitclearFunction(calcrec& c, int16_t first) { return bitsetclear(c, first, false); }
int16_t evalBitshiftFunction(calcrec& c, int16_t first, bool right) { return shiftrotate(c, first, false, right); }
int16_t evalBitrotateFunction(calcrec& c, int16_t first, bool right) { return shiftrotate(c, first, true, right); }

}  // namespace

int16_t fnbinary(calcrec& c, int16_t number, int16_t first) {
  switch (number) {
    case 128:
      return evalBitandFunction(c, first);
    case 129:
      return evalBitorFunction(c, first);
    case 130:
      return evalBitxorFunction(c, first);
    case 131:
      return evalBitnotFunction(c, first);
    case 132:
      return evalBitsetFunction(c, first);
    case 133:
      return evalBitclearFunction(c, first);
    case 134:
      return evalBittestFunction(c, first);
    case 135:
    case 136:
      return evalBitshiftFunction(c, first, number == 136);
    case 137:
    case 138:
      return evalBitrotateFunction(c, first, number == 138);
    case 139:
      return evalBitmidFunction(c, first);
    case 140:
      return evalBitfirstFunction(c, first);
    case 141:
      return evalBytemidFunction(c, first);
    case 142:
      return evalByteconFunction(c, first);
    case 143:
      return evalBytesetFunction(c, first);
    case 144:
      return evalBincompareFunction(c, first);
    case 145:
      return evalBinlengthFunction(c, first);
    case 146:
      return evalBinchecksumFunction(c, first);
    case 147:
      return evalBintohexFunction(c, first);
    case 148:
      return evalBinfromhexFunction(c, first);
    case 149:
      return evalBintolongFunction(c, first);
    case 150:
      return evalBinfromlongFunction(c, first);
    case 180:
      return evalBinPosFunction(c, first);
    default:
      return kErrCalcNoFunction;
  }
}
