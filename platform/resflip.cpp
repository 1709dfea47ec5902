// The swaps of the program's stored records between big-endian storage and
// the machine's order.

#include "platform/resflip.h"

#include <bit>
#include <utility>

namespace {

// On a big-endian machine the stored order is the machine's: nothing moves.
constexpr bool kSwaps = std::endian::native == std::endian::little;

void swap16(unsigned char* p) {
  if (kSwaps) std::swap(p[0], p[1]);
}

void swap32(unsigned char* p) {
  if (!kSwaps) return;
  std::swap(p[0], p[3]);
  std::swap(p[1], p[2]);
}

}  // namespace

void swapExtInfoRec(unsigned char* rec) {
  swap32(rec + 0);
  swap16(rec + 4);
  swap32(rec + 8);
  swap16(rec + 12);
  swap16(rec + 14);
}

bool flipResource(uint32_t type, unsigned char* data, size_t length) {
  if ((type != kResExtInfo && type != kResExtMap) || length != kExtInfoRecSize) return false;
  swapExtInfoRec(data);
  return true;
}

void swapSharedColorPicture(unsigned char* h) {
  swap16(h + 0);
  swap16(h + 4);
  for (size_t at = 6; at <= 22; at += 2) swap16(h + at);
  swap32(h + 24);
  swap16(h + 28);
  swap16(h + 30);
  swap32(h + 32);
  swap32(h + 36);
}

void swapRect(unsigned char* r) {
  for (size_t at = 0; at < 8; at += 2) swap16(r + at);
}

void swapColorTable(unsigned char* t) {
  swap32(t + 0);
  swap16(t + 4);
  swap16(t + 6);
}
