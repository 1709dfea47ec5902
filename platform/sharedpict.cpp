// Byte order of the shared colour picture header.

#include "platform/sharedpict.h"

#include <bit>

namespace {

constexpr bool kSwap = std::endian::native == std::endian::little;

void swapfield(uint16_t& v) {
  if constexpr (kSwap) v = __builtin_bswap16(v);
}
void swapfield(int16_t& v) {
  if constexpr (kSwap) v = static_cast<int16_t>(__builtin_bswap16(static_cast<uint16_t>(v)));
}
void swapfield(uint32_t& v) {
  if constexpr (kSwap) v = __builtin_bswap32(v);
}

}  // namespace

void SwapPixmap(SharedColorPicture& pm) {
  swapfield(pm.size);
  swapfield(pm.rowBytes);
  swapfield(pm.top);
  swapfield(pm.left);
  swapfield(pm.bottom);
  swapfield(pm.right);
  swapfield(pm.pixelType);
  swapfield(pm.pixelSize);
  swapfield(pm.cmpCount);
  swapfield(pm.cmpSize);
  swapfield(pm.ctSize);
  swapfield(pm.pixLength);
  swapfield(pm.compressed);
  swapfield(pm.spare);
  swapfield(pm.reserved1);
  swapfield(pm.reserved2);
}
