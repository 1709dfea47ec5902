// The stored forms: big-endian words and longs, little-endian doubles, the
// narrow and wide packings of a file pointer, and byte swapping.

#include "core/util/encodings.h"

#include <bit>
#include <cstring>

namespace {

uint32_t getle32(const uchar* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

void putle32(uint32_t v, uchar* p) {
  p[0] = static_cast<uchar>(v);
  p[1] = static_cast<uchar>(v >> 8);
  p[2] = static_cast<uchar>(v >> 16);
  p[3] = static_cast<uchar>(v >> 24);
}

// Field widths of a stored file pointer.
constexpr uint32_t kSegmentMask = 0xF;
constexpr uint32_t kOffsetMask = 0x1FF;
constexpr uint32_t kBlockMask = 0x7FFFF;

void readfptr(uchar wide, const uchar* p, filptr& f) {
  if (wide) {
    // [block 8-15][block 0-7][offset 1-8][offset 0 | block 16-18 | segment]
    f.block = static_cast<int32_t>((uint32_t{p[0]} << 8) | p[1] | ((uint32_t{p[3]} >> 4 & 7) << 16));
    f.offset = static_cast<short>((p[2] << 1) | (p[3] >> 7));
    f.segment = static_cast<short>(p[3] & kSegmentMask);
    return;
  }
  const uint32_t w = getle32(p);
  f.block = static_cast<int32_t>((w & 0xFFFF) | ((w >> 29 & 7) << 16));
  f.offset = static_cast<short>(w >> 16 & kOffsetMask);
  f.segment = static_cast<short>(w >> 25 & kSegmentMask);
}

void writefptr(uchar wide, const filptr& f, uchar* p) {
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
  putle32((block & 0xFFFF) | offset << 16 | segment << 25 | (block >> 16) << 29, p);
}

}  // namespace

void cfmxword(xword x, unsigned short& v) { cfmxwordC(x.b, v); }
void cfmxshort(xword x, short& v) { cfmxshortC(x.b, v); }
void ctoxword(unsigned short v, xword& x) { ctoxwordC(v, x.b); }
void ctoxshort(short v, xword& x) { ctoxshortC(v, x.b); }
void cfmxlong(xlong x, int32_t& v) { cfmxlongC(x.b, v); }
void ctoxlong(int32_t v, xlong& x) { ctoxlongC(v, x.b); }


void cfmxreal(const void* p, double& v) {
  const auto* b = static_cast<const uchar*>(p);
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = bits << 8 | b[i];
  v = std::bit_cast<double>(bits);
}

void ctoxreal(const double& v, void* p) {
  auto* b = static_cast<uchar*>(p);
  uint64_t bits = std::bit_cast<uint64_t>(v);
  for (int i = 0; i < 8; ++i, bits >>= 8) b[i] = static_cast<uchar>(bits);
}

void binaryToXword(const uchar* p, xword& x) { std::memcpy(x.b, p, 2); }
void xwordToBinary(uchar* p, const xword& x) { std::memcpy(p, x.b, 2); }
void binaryToXlong(const uchar* p, xlong& x) { std::memcpy(x.b, p, 4); }
void xlongToBinary(uchar* p, const xlong& x) { std::memcpy(p, x.b, 4); }

void ctofptr(uchar wide, xfilptr x, filptr& f) { readfptr(wide, x.b, f); }
void ctofptrC(uchar wide, const uchar* p, filptr& f) { readfptr(wide, p, f); }
void cfmfptr(uchar wide, const filptr& f, xfilptr& x) { writefptr(wide, f, x.b); }
void cfmfptrC(uchar wide, filptr f, uchar*& p) { writefptr(wide, f, p); }

void swap(int32_t& v) {
  const uint32_t u = static_cast<uint32_t>(v);
  v = static_cast<int32_t>((u >> 24) | (u >> 8 & 0xFF00) | (u << 8 & 0xFF0000) | (u << 24));
}

void swap(short& v) {
  const uint16_t u = static_cast<uint16_t>(v);
  v = static_cast<short>(static_cast<uint16_t>(u >> 8 | u << 8));
}

void swap(unsigned short& v) { v = static_cast<unsigned short>(v >> 8 | v << 8); }
