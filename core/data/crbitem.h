#pragma once
// The lead byte of an item of a row's stored record, the type rule that
// decides whether a field's subtype applies to a stored value, and the
// measuring of a field's item, which every field read and key does. Shared
// by the row's encoding, record and stored-value code.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "core/data/crbtype.h"
#include "core/data/dfttype.h"
#include "core/util/encodings.h"

namespace crbitem {

inline uchar leadclass(uchar b) { return static_cast<uchar>(b >> 5); }
inline uchar leadtype(uchar b) { return static_cast<uchar>(b & 0x1F); }
// The lead byte of class itemclass for stored type t.
constexpr uchar lead(uchar itemclass, uchar t) { return static_cast<uchar>(itemclass << 5 | (t & 0x1F)); }
// A lead byte of stored type 0 ends the record (classes 3 to 7) or starts a
// run (classes 0 to 2).
inline bool isend(uchar b) { return leadtype(b) == 0 && leadclass(b) >= crbtype::kClassFixed; }
inline bool isrun(uchar b) { return leadtype(b) == 0 && leadclass(b) <= crbtype::kClassNull; }

// Sequence counts as integer and object reference as object wherever a type
// comparison decides whether a field's subtype applies.
inline ffttype basetype(ffttype t) {
  if (t == kSequence) return kInteger;
  if (t == fftObjectReference) return kObject;
  return t;
}

// Whether the n bytes at r are one whole stored record: its special
// fields, then items that each fit, then the end marker as the last byte.
bool wholerecord(const uchar* r, int32_t n);
// The fields such a whole record holds items for (a run counts the fields
// it passes over); -1 when the bytes are no whole record.
int32_t fieldcount(const uchar* r, int32_t n);
// The same walk, giving also the lead byte of the item of each field 1 to
// count in leads[0] to leads[count - 1]: 0 for a field that a run passes
// over or that lies past the record's last item. For a caller that judges
// every item of a record at once. When the answer is -1, leads holds the
// lead bytes of the whole items before the fault and 0 from there on.
int32_t leadbytes(const uchar* r, int32_t n, uchar* leads, int32_t count);
// The size after its lead byte of the item at p of the reclen bytes at r
// (< 0: corrupt), a row's itemsize; and the size the walk that sets up a
// record's offsets steps over for it, always the same, but -2 at the end
// marker or a run, which the walk handles itself.
int32_t itemsize(const uchar* r, int32_t reclen, int32_t p);
int32_t stepsize(const uchar* r, int32_t reclen, int32_t p);
// The stored type an item reads as (the raw data of a field): an item that
// stands for the integer 1 reads as a byte.
inline dfttype itemtype(uchar b) {
  return leadclass(b) == crbtype::kClassOne ? static_cast<dfttype>(dftByte) : static_cast<dfttype>(leadtype(b));
}

// The walk's step over a whole record: the size each lead byte gives its
// item, looked up once rather than by class and stored type. kStepVariable
// marks a length-prefixed item, kStepStop the end marker and a run, which
// the walk handles itself.
inline constexpr int16_t kStepVariable = -1;
inline constexpr int16_t kStepStop = -2;
const int16_t* stepsizes();

// itemsize for an item that is neither the end marker nor a run, with the
// lead byte's size from stepsizes: a variable item whose length is its one
// length byte is measured here, any other by itemsize.
inline int32_t stepof(const int16_t* sizes, const uchar* r, int32_t reclen, int32_t p) {
  const int32_t size = sizes[r[p]];
  if (size >= 0) return size;
  if (reclen - p >= 2 && r[p + 1] <= 253) return 1 + r[p + 1];
  return itemsize(r, reclen, p);
}

// Where the item of field i lies in the n stored bytes at r of a record, as
// the walk that sets up a record just read finds it (sizes: stepsizes); -1
// when the walk meets a run, the end or an item that does not fit first.
inline int32_t itemat(const int16_t* sizes, const uchar* r, int32_t n, short i) {
  if (!r || n < 2 || i < 1) return -1;
  int32_t p = r[0] + 1;
  for (short f = 1;; f++) {
    if (p >= n - 1 || sizes[r[p]] == kStepStop) return -1;
    const int32_t size = stepof(sizes, r, n, p);
    if (size < 0 || static_cast<int64_t>(p) + 1 + size >= n) return -1;
    if (f == i) return p;
    p += 1 + size;
  }
}

// The integer a fixed item holds as the field's decoding reads it: the four
// or two bytes of a 32-bit or short integer and, when small is asked, the
// byte of a small one.
inline bool fixedinteger(uchar b, const uchar* data, int32_t n, bool small, int32_t& x) {
  if (!data || leadclass(b) != crbtype::kClassFixed) return false;
  const uchar t = leadtype(b);
  if (t == dftLong && n == 4) {
    cfmxlongC(data, x);
    return true;
  }
  if (t == dftShort && n == 2) {
    short s = 0;
    cfmxshortC(data, s);
    x = s;
    return true;
  }
  if (small && t == dftByte && n == 1) {
    x = data[0];
    return true;
  }
  return false;
}

// The number the integer item of field i holds in the n stored bytes at r,
// as a row that took them as its record reads it for a comparison
// (crbtype::itemnumberin, whose row checks come first): the item that
// stands for 1, or a fixed one of 32, 16 or 8 bits that fits.
inline bool numberat(const int16_t* sizes, const uchar* r, int32_t n, short i, int32_t& x) {
  const int32_t p = itemat(sizes, r, n, i);
  if (p < 0) return false;
  const uchar b = r[p];
  if (leadclass(b) == crbtype::kClassOne && leadtype(b) != 0) {
    x = 1;
    return true;
  }
  if (leadclass(b) != crbtype::kClassFixed) return false;
  const int32_t len = getdftlen(leadtype(b));
  if (1 + static_cast<int64_t>(len) > n - 1 - p) return false;
  return fixedinteger(b, r + p + 1, len, true, x);
}

}  // namespace crbitem

// Measuring a field's item is on the path of every field read and key made,
// so these are inline for the row's own code.

inline int32_t crbtype::slotend(short i) const { return i < mFcnt ? mFlds[i + 1].itemoffset : mFixedLen - 1; }

inline int32_t crbtype::itemlimit(short i) const {
  const int32_t limit = mRecLen - 1;
  return mFixed ? std::min(limit, slotend(i)) : limit;
}

inline bool crbtype::itemdata(short i, int32_t p, uchar b, const uchar*& data, int32_t& len) const {
  data = nullptr;
  len = 0;
  const int32_t limit = itemlimit(i);
  const uchar* rec = recbytes();
  if (!rec || p < 1 || p >= limit) return false;
  const uchar* r = rec + p;
  short off = 1;
  int32_t n = 0;
  if (crbitem::leadclass(b) == kClassFixed) {
    n = getdftlen(crbitem::leadtype(b));
  } else if (crbitem::leadclass(b) != kClassVariable || !getvlenofflen(r, limit - p, off, n)) {
    return false;
  }
  if (static_cast<int64_t>(off) + n > limit - p) return false;
  data = r + off;
  len = n;
  return true;
}

inline uchar crbtype::leaddata(short i, const uchar*& data, int32_t& len) {
  data = nullptr;
  len = 0;
  // Offsets set up as far as the field need no walk.
  if (mOffsetsUp < std::min(i, mFcnt)) {
    hptr at;
    setuproff(i, at);
  }
  const int32_t p = mFlds[i].itemoffset;
  const uchar* rec = recbytes();
  if (p < 0 || p >= mRecLen - 1 || !rec) return kEndMarker;
  const uchar b = rec[p];
  const uchar c = crbitem::leadclass(b);
  // For these classes the item fits exactly when its data lies inside the
  // item's limit, which itemdata measures.
  if (crbitem::leadtype(b) != 0 && (c == kClassFixed || c == kClassVariable))
    return itemdata(i, p, b, data, len) ? b : kEndMarker;
  return itemfits(i, p) ? b : kEndMarker;
}

[[gnu::always_inline]] inline bool crbtype::decodeplain(short i, crbfld& fld, fldval& v, uchar b, const uchar* data,
                                                        int32_t n) {
  // Data comes only with a class 3 or 4 item of a stored type that fits.
  if (!data) return false;
  const uchar t = crbitem::leadtype(b);
  switch (t) {
    case dftLong:
    case dftSequence: {
      int32_t x = 0;
      if (n >= 4) cfmxlongC(data, x);
      v.setlong(x);
      v.setsubtype(fld.subtype);
      return true;
    }
    case dftNumber:
      // The double of eight bytes, least significant first, as
      // setfromcrbval reads it.
      if (n == 8) {
        uint64_t bits = 0;
        if constexpr (std::endian::native == std::endian::little)
          std::memcpy(&bits, data, 8);
        else
          for (int k = 7; k >= 0; --k) bits = bits << 8 | data[k];
        v.setnum(std::bit_cast<double>(bits), fld.subtype);
      } else {
        v.setempty(kNumber, fld.subtype);
      }
      return true;
    case dftNumber2dp:
    case dftDate:
    case dftTime:
    case dftDateTime:
    case dftBoolean:
      if (n == getdftlen(t))
        v.setfromcrbval(t, t == dftNumber2dp ? 2 : fld.subtype, 0, data, n, 0);
      else
        v.setempty(dfttofft(t), fld.subtype);
      return true;
    case dftCharacter:
      // A binary field may read only part of its bytes: rhantoval decides.
      if (fld.type == kBinary) return false;
      v.settocrb(kCharacter, crbitem::basetype(fld.type) == kCharacter ? fld.subtype : 255, this, i);
      v.setcset(kCsetNative);
      return true;
    default:
      return false;
  }
}
