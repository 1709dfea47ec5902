// The stored forms: big-endian words and longs, little-endian doubles, and
// byte swapping (the packings of a file pointer are inline in the header).

#include "core/util/encodings.h"

#include <bit>
#include <cstring>


void cfmxword(xword x, unsigned short& v) { cfmxwordC(x.b, v); }
void cfmxshort(xword x, short& v) { cfmxshortC(x.b, v); }
void ctoxword(unsigned short v, xword& x) { ctoxwordC(v, x.b); }
void ctoxshort(short v, xword& x) { ctoxshortC(v, x.b); }
void cfmxlong(xlong x, int32_t& v) { cfmxlongC(x.b, v); }
void ctoxlong(int32_t v, xlong& x) { ctoxlongC(v, x.b); }


// Starts at byte 7, the most significant, so that each shift pushes it further up and byte 0 ends
// in the low 8 bits. The value 1.0 has the bits 0x3FF0000000000000, so b[7] is 0x3F, b[6] is 0xF0
// and the other bytes are 0.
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

void ctofptr(uchar wide, xfilptr x, filptr& f) { ctofptrC(wide, x.b, f); }
void cfmfptr(uchar wide, const filptr& f, xfilptr& x) {
  // cfmfptrC takes its pointer by reference, and an array cannot bind to that, so a pointer
  // variable has to stand in for x.b.
  uchar* p = x.b;
  cfmfptrC(wide, f, p);
}

void swap(int32_t& v) {
  // Works on the unsigned value, because a right shift of a negative int32_t would bring copies of
  // the sign bit down into the low bytes. 0x12345678 becomes 0x78563412.
  const uint32_t u = static_cast<uint32_t>(v);
  v = static_cast<int32_t>((u >> 24) | (u >> 8 & 0xFF00) | (u << 8 & 0xFF0000) | (u << 24));
}

void swap(short& v) {
  const uint16_t u = static_cast<uint16_t>(v);
  v = static_cast<short>(static_cast<uint16_t>(u >> 8 | u << 8));
}

void swap(unsigned short& v) { v = static_cast<unsigned short>(v >> 8 | v << 8); }
