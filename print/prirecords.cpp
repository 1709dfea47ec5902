// Rectangles and positions of print jobs, the object flag word and the
// conversions between print units and pixels.

#include "print/prirecords.h"

#include <algorithm>

// Edges are inclusive, so rectangles that share one edge coordinate still overlap by one unit. A
// disjoint pair leaves inverted edges here, not the standard (0, 0, -1, -1).
bool qprirect::intersect(const qprirect& a, const qprirect& b) {
  *this = qprirect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                   std::min(a.bottom, b.bottom));
  return !isempty();
}

// Edges count as they stand, even those of an empty input: (0, 0, -1, -1) with (100, 100, 200,
// 200) gives (0, 0, 200, 200).
bool qprirect::unionRect(const qprirect& a, const qprirect& b) {
  *this = qprirect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                   std::max(a.bottom, b.bottom));
  return !isempty();
}

bool qpripos::operator==(const qpripos& o) const {
  if (kind != o.kind) return false;
  if (kind == kPosSection && section != o.section) return false;
  // Job and section positions skip this test, so a leftover page reference does not make them
  // differ.
  if (kind >= kPosPaper && kind <= kPosFooter && !(page == o.page)) return false;
  return rect == o.rect;
}

namespace {

// The packed word's bits and the flag byte bits they stand for: byte 1 to
// 3 and the bit's value within it.
struct flagbit {
  uint32_t word;
  int byte;
  uchar bit;
};
// Saved jobs store this word, so changing an entry changes how existing files read. Word order
// does not follow byte order (1024 is in byte 1, 131072 in byte 2), and k3NoBoundsTest has no
// entry, so packing drops it.
constexpr flagbit kFlagBits[] = {
    {2, 1, 0x01},       {4, 1, 0x02},       {8, 1, 0x04},       {16, 1, 0x08},      {32, 1, 0x10},
    {64, 1, 0x20},      {128, 1, 0x80},     {256, 2, 0x01},     {512, 2, 0x02},     {1024, 1, 0x40},
    {2048, 2, 0x08},    {4096, 2, 0x10},    {8192, 2, 0x20},    {16384, 2, 0x40},   {32768, 2, 0x80},
    {65536, 3, 0x01},   {131072, 2, 0x04},  {262144, 3, 0x02},  {524288, 3, 0x80},  {1048576, 3, 0x04},
};

// Deduces a const reference for packing and a writable one for unpacking.
template <class Obj>
auto& flagbyte(Obj& obj, int byte) {
  return byte == 1 ? obj.flags1 : byte == 2 ? obj.flags2 : obj.flags3;
}

}  // namespace

uint32_t PRIpackObjectFlags(const PRIobjectStruct& obj) {
  uint32_t word = 0;
  for (const flagbit& f : kFlagBits)
    if (flagbyte(obj, f.byte) & f.bit) word |= f.word;
  return word;
}

void PRIunpackObjectFlags(uint32_t word, PRIobjectStruct& obj) {
  obj.flags1 = obj.flags2 = obj.flags3 = 0;
  for (const flagbit& f : kFlagBits)
    if (word & f.word) flagbyte(obj, f.byte) |= f.bit;
}

int32_t sPRIconvFrom(int32_t value, int32_t dpi) {
  if (dpi <= 0) dpi = 72;
  // 64 bits, because the product passes int32_t from 84,547 pixels up.
  const int64_t v = static_cast<int64_t>(value) * 25400;
  // Division truncates towards zero, so half the divisor is added or subtracted by sign: 1 pixel
  // at 72 dpi gives 353, -1 gives -353.
  return static_cast<int32_t>(value >= 0 ? (v + dpi / 2) / dpi : (v - dpi / 2) / dpi);
}

int32_t sPRIconvTo(int32_t value, int32_t dpi) {
  const double v = static_cast<double>(value) * dpi;
  return static_cast<int32_t>(value >= 0 ? (v + 12700) / 25400 : (v - 12700) / 25400);
}

int32_t PRIconvFromScreen(int32_t value) { return sPRIconvFrom(value, 72) + 1; }
int32_t PRIconvToScreen(int32_t value) { return sPRIconvTo(value, 72); }

void PRIconvRectFromScreen(const qrect& from, qprirect& to) {
  to.left = sPRIconvFrom(from.left, 72) + 1;
  // The size is added to the shifted left edge: pixels 0 to 71 become 1 to 25401, which convert
  // back to 0 to 71.
  to.right = to.left + sPRIconvFrom(from.right - from.left + 1, 72);
  to.top = sPRIconvFrom(from.top, 72) + 1;
  to.bottom = to.top + sPRIconvFrom(from.bottom - from.top + 1, 72);
}

void PRIconvRectToScreen(const qprirect& from, qrect& to) {
  to.left = sPRIconvTo(from.left, 72);
  // A width that rounds to 0 pixels, such as 100 units, puts right at left - 1: an empty
  // rectangle.
  to.right = to.left + sPRIconvTo(from.right - from.left + 1, 72) - 1;
  to.top = sPRIconvTo(from.top, 72);
  to.bottom = to.top + sPRIconvTo(from.bottom - from.top + 1, 72) - 1;
}
