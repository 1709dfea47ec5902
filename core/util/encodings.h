#pragma once
// Machine-independent stored forms of numbers and file pointers. Everything
// written into files and wire formats goes through these routines, so that
// the bytes are the same whatever machine wrote them:
// - integers (xword, xlong): most significant byte first;
// - doubles: the IEEE bytes, least significant byte first;
// - file pointers (xfilptr): 4 bytes in a wide or a narrow layout, chosen by
//   the data file.
// The routines build the bytes with shifts, never by copying native memory,
// so they give the same bytes on a machine of either byte order.

#include <cstdint>

#include "platform/types.h"

// A stored 16-bit integer, most significant byte first.
struct xword {
  uchar b[2];
};
// A stored 32-bit integer, most significant byte first.
struct xlong {
  uchar b[4];
};
// A stored file pointer (layout chosen by the data file).
struct xfilptr {
  uchar b[4];
};
static_assert(sizeof(xword) == 2 && sizeof(xlong) == 4 && sizeof(xfilptr) == 4, "stored forms have no padding");

// A native 16-bit integer that needs no conversion.
using dint2 = int16_t;

// A position in a data file: segment 0 to 15, offset 0 to 511, block 0 to
// 524287.
struct filptr {
  short segment = 0;
  short offset = 0;
  int32_t block = 0;
};

// --- integers held in the stored types ---
void cfmxword(xword x, unsigned short& v);
void cfmxshort(xword x, short& v);
void ctoxword(unsigned short v, xword& x);
void ctoxshort(short v, xword& x);
void cfmxlong(xlong x, int32_t& v);
void ctoxlong(int32_t v, xlong& x);

// --- integers in plain byte buffers (2 or 4 bytes at p) ---
// Inline: every field, key and block header read goes through them.
inline void cfmxwordC(const uchar* p, unsigned short& v) { v = static_cast<unsigned short>((p[0] << 8) | p[1]); }
inline void cfmxshortC(const uchar* p, short& v) { v = static_cast<short>((p[0] << 8) | p[1]); }
inline void cfmxlongC(const uchar* p, int32_t& v) {
  v = static_cast<int32_t>((uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]});
}
inline void ctoxwordC(unsigned short v, uchar* p) {
  p[0] = static_cast<uchar>(v >> 8);
  p[1] = static_cast<uchar>(v);
}
inline void ctoxshortC(short v, uchar* p) { ctoxwordC(static_cast<unsigned short>(v), p); }
inline void ctoxlongC(int32_t v, uchar* p) {
  const auto u = static_cast<uint32_t>(v);
  p[0] = static_cast<uchar>(u >> 24);
  p[1] = static_cast<uchar>(u >> 16);
  p[2] = static_cast<uchar>(u >> 8);
  p[3] = static_cast<uchar>(u);
}
// The same readers answering the value.
inline int32_t xlongat(const uchar* p) {
  int32_t v;
  cfmxlongC(p, v);
  return v;
}
inline uint16_t xwordat(const uchar* p) {
  unsigned short v;
  cfmxwordC(p, v);
  return v;
}

// --- doubles: 8 bytes at p, least significant byte first ---
void cfmxreal(const void* p, double& v);
void ctoxreal(const double& v, void* p);

inline dint2 cfmdint2(dint2 v) { return v; }

// --- stored bytes copied unchanged between a buffer and a stored type ---
void binaryToXword(const uchar* p, xword& x);
void xwordToBinary(uchar* p, const xword& x);
void binaryToXlong(const uchar* p, xlong& x);
void xlongToBinary(uchar* p, const xlong& x);

// --- file pointers (wide: the data file's layout flag) ---
// Every index entry and record chain step reads or writes one: the packings
// are inline.
namespace fptrform {
// Field widths of a stored file pointer.
inline constexpr uint32_t kSegmentMask = 0xF;
inline constexpr uint32_t kOffsetMask = 0x1FF;
inline constexpr uint32_t kBlockMask = 0x7FFFF;
}  // namespace fptrform
void ctofptr(uchar wide, xfilptr x, filptr& f);
inline void ctofptrC(uchar wide, const uchar* p, filptr& f) {
  using namespace fptrform;
  if (wide) {
    // [block 8-15][block 0-7][offset 1-8][offset 0 | block 16-18 | segment]
    f.block = static_cast<int32_t>((uint32_t{p[0]} << 8) | p[1] | ((uint32_t{p[3]} >> 4 & 7) << 16));
    f.offset = static_cast<short>((p[2] << 1) | (p[3] >> 7));
    f.segment = static_cast<short>(p[3] & kSegmentMask);
    return;
  }
  const uint32_t w = uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
  f.block = static_cast<int32_t>((w & 0xFFFF) | ((w >> 29 & 7) << 16));
  f.offset = static_cast<short>(w >> 16 & kOffsetMask);
  f.segment = static_cast<short>(w >> 25 & kSegmentMask);
}
// Whether the 4 bytes at p, as ctofptrC reads them, name a segment and an
// offset (neither 0), told from the bits that hold them without decoding the
// pointer: an index check asks it of every entry of a block.
inline bool fptrplaced(uchar wide, const uchar* p) {
  const uint32_t w = uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
  // Wide: the segment is the low 4 bits of byte 3, the offset byte 2 and the
  // top bit of byte 3. Narrow: the segment is bits 25 to 28, the offset 16 to 24.
  const uint32_t segment = wide ? 0x0F000000u : 0x1E000000u;
  const uint32_t offset = wide ? 0x80FF0000u : 0x01FF0000u;
  return (w & segment) != 0 && (w & offset) != 0;
}
// Each field keeps only its width (segment 4 bits, offset 9, block 19).
void cfmfptr(uchar wide, const filptr& f, xfilptr& x);
// Writes the 4 bytes at the address p holds (p itself is not moved).
inline void cfmfptrC(uchar wide, filptr f, uchar*& p) {
  using namespace fptrform;
  const uint32_t segment = static_cast<uint32_t>(f.segment) & kSegmentMask;
  const uint32_t offset = static_cast<uint32_t>(f.offset) & kOffsetMask;
  const uint32_t block = static_cast<uint32_t>(f.block) & kBlockMask;
  if (wide) {
    p[0] = static_cast<uchar>(block >> 8);
    p[1] = static_cast<uchar>(block);
    p[2] = static_cast<uchar>(offset >> 1);
    p[3] = static_cast<uchar>((offset & 1) << 7 | (block >> 16) << 4 | segment);
    return;
  }
  const uint32_t v = (block & 0xFFFF) | offset << 16 | segment << 25 | (block >> 16) << 29;
  p[0] = static_cast<uchar>(v);
  p[1] = static_cast<uchar>(v >> 8);
  p[2] = static_cast<uchar>(v >> 16);
  p[3] = static_cast<uchar>(v >> 24);
}

// --- byte order of a value reversed in place ---
void swap(int32_t& v);
void swap(short& v);
void swap(unsigned short& v);
