#pragma once
// The property inspector's description of one attribute: under which tab
// it shows, the kind of value it edits and how it shows. The inspector's
// tables hold one per attribute; a library's field styles keep their own
// for the font of a style, which they name rather than number.

#include <cstdint>

#include "platform/types.h"

struct Properties {
  // The kinds of value (the operation code).
  static constexpr int16_t kOpCharacter = 1, kOpConstants = 5, kOpFontByPosition = 11, kOpMethod = 12;
  // The flag byte: the item itself gives the list of values; the value is
  // picked by its position in a list (as a font by font-table position).
  static constexpr uchar kFlagItemLists = 0x01, kFlagPickedByPosition = 0x02;
  // The display flags: hidden in property mode 1 or 2, a class-level
  // member, never documented.
  static constexpr uint16_t kHiddenMode1 = 0x10, kHiddenMode2 = 0x20, kClassLevel = 0x400, kUndocumented = 0x4000;

  uchar tab = 0;
  int16_t opcode = 0;
  uchar flags = 0;
  uint16_t display = 0;
};
