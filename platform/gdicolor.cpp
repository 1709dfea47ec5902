// The system colour table: fixed values that the drawing layer's start-up
// may adjust for the appearance it finds.

#include "platform/gdicolor.h"

#include <atomic>

namespace {

// Entries 30 to 45 are the sixteen standard colours: black, navy, green,
// teal, maroon, purple, olive, gray, blue, lime, aqua, red, fuchsia, yellow,
// silver, white (in 0x00BBGGRR).
std::atomic<uint32_t> gSysColArr[kSysColorCount] = {
    0x000000, 0xFFFFFF, 0xFFFF00, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0x000000, 0x000000,  // 0-7
    0x000000, 0x000000, 0xC0C0C0, 0xFFFFFF, 0xFFFFFF, 0x000000, 0xFFFFFF, 0xFFFFFF,  // 8-15
    0x808080, 0x808080, 0x000000, 0xC0C0C0, 0xFFFFFF, 0x000000, 0xFFFFFF, 0x000000,  // 16-23
    0xCCFFFF, 0x000000, 0x800000, 0x000000, 0x000000, 0x000000, 0x000000, 0x800000,  // 24-31
    0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0x808080, 0xFF0000, 0x00FF00,  // 32-39
    0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xC0C0C0, 0xFFFFFF, 0xFFFFFF, 0x000000,  // 40-47
    0x000000, 0x000000, 0xFFFFFF, 0xC0C0C0, 0x808080, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,  // 48-55
    0x000000, 0x000000, 0x000000, 0x000000, 0x000000, 0x000000, 0x000000, 0x000000,  // 56-63
};

}  // namespace

uint32_t GDIgetSysColor(uint32_t index) { return gSysColArr[index & 0x3F].load(std::memory_order_relaxed); }

void GDIsetSysColor(uint32_t index, uint32_t rgb) {
  gSysColArr[index & 0x3F].store(rgb & 0xFFFFFF, std::memory_order_relaxed);
}

uint32_t GDIresolveColor(uint32_t colour) {
  return (colour & kSysColorBit) != 0 ? GDIgetSysColor(colour) : colour;
}
