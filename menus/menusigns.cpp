// The small signs of menu lines as one-bit pictures, drawn pixel by
// pixel in a line's colour.

#include "menus/menusigns.h"

#include <array>
#include <cassert>
#include <string_view>

#include "platform/wndtheme.h"

namespace menusigns {

namespace {

using picture = std::array<std::string_view, kHeight>;

// '#' marks a set pixel; each row is kWidth wide.
constexpr picture kCascadeSign = {
    "..............", "..............", "....#.........", "....##........", "....###.......", "....####......",
    "....#####.....", "....######....", "....#####.....", "....####......", "....###.......", "....##........",
    "....#.........", "..............", "..............", ".............."};
// Adjacent strings are separate rows, six to a source line, so row 7 here is ".####...####..",
// which sets x 1 to 4 and 8 to 11.
constexpr picture kShiftSign = {
    "..............", "..............", "......#.......", ".....#.#......", "....#...#.....", "...#.....#....",
    "..#.......#...", ".####...####..", "....#...#.....", "....#...#.....", "....#...#.....", "....#...#.....",
    "....#####.....", "..............", "..............", ".............."};
constexpr picture kOptionSign = {
    "..............", "..............", "..............", "..............", ".####...#####.", "....#.........",
    ".....#........", ".....#........", "......#.......", "......#.......", ".......#......", ".......######.",
    "..............", "..............", "..............", ".............."};
constexpr picture kCommandSign = {
    "..............", "..............", "..............", "..##.....##...", ".#..#...#..#..", ".#..#...#..#..",
    "..#########...", "....#...#.....", "....#...#.....", "..#########...", ".#..#...#..#..", ".#..#...#..#..",
    "..##.....##...", "..............", "..............", ".............."};

// The pictures have static storage, so the pointer stays good after the return. Null is how both
// functions below recognise an unknown sign number.
const picture* pictureof(int16_t icon) {
  switch (icon) {
    case kCascade: return &kCascadeSign;
    case kShift: return &kShiftSign;
    case kOption: return &kOptionSign;
    case kCommand: return &kCommandSign;
    default: return nullptr;
  }
}

}  // namespace

// The bounds are tested before the casts to size_t, which would turn a negative coordinate into a
// huge index; a point outside the picture simply counts as not set.
bool sicnpixel(int16_t icon, int32_t x, int32_t y) {
  const picture* p = pictureof(icon);
  if (p == nullptr || x < 0 || x >= kWidth || y < 0 || y >= kHeight) return false;
  // y picks the row and x the character in it: for kCascade, (4, 2) is the first '#' of row 2, the
  // tip of the arrow's upper edge.
  const std::string_view row = (*p)[static_cast<size_t>(y)];
  // The array type fixes the number of rows but not their length, so a mistyped row shows up here
  // in builds with assertions on.
  assert(row.size() == static_cast<size_t>(kWidth));
  return row[static_cast<size_t>(x)] == '#';
}

void DrawSICN(HDCstruct* dc, int32_t left, int32_t top, int16_t icon, uint32_t colour) {
  if (dc == nullptr || pictureof(icon) == nullptr) return;
  // Rectangles take the vertical coordinate first: with left 100 and top 50, pixel (4, 2) fills
  // {52, 104, 52, 104}.
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x)
      // A one-pixel rectangle: its right and bottom edges are drawn too.
      if (sicnpixel(icon, x, y)) theme::fill(dc, qrect{top + y, left + x, top + y, left + x}, colour);
}

}  // namespace menusigns
