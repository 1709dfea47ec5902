#pragma once
// How tall and how wide text is in a font record, measured by Pango
// at the drawing port's 72 dots per inch: a font's metrics (ascent,
// descent, widest character, leading), its parts and line height, and the
// width of a run of text. Theme fonts (the platform's appearance fonts)
// are this platform's own faces and sizes.

#include <cstdint>
#include <string_view>

#include "platform/fonts.h"
#include "platform/types.h"

// Metrics of a font in points.
struct FontInfo {
  int16_t ascent = 10;
  int16_t descent = 3;
  int16_t widMax = 13;
  int16_t leading = 1;
};

// Parts of a font's metrics.
enum eGDIfontPart : int {
  kFontPartAscent = 0,
  kFontPartDescent = 1,
  kFontPartLeading = 2,
  kFontPartAscentDescent = 3,
  kFontPartHeight = 4,  // ascent + descent + leading
  kFontPartWidest = 5,
};

// Style bits of a style byte (255 is plain).
inline constexpr uchar kStyleBold = 1, kStyleItalic = 2;

// The metrics of a font record in a style. An empty record, or a
// font the machine does not have, measures as the platform's default face.
FontInfo xFONTgetFontInfo(const qfnt& spec, uchar style);
// One part of them; for the height, the record's extra leading is
// added.
int32_t GDIfontPart(const qfnt* spec, uchar style, eGDIfontPart part);
// The line height of a font record: its height part plus its extra
// leading (which so counts twice).
int32_t GDIfontHeight(const qfnt* spec);
// The width of UTF-8 text drawn on one line in a font record and style.
int32_t GDItextWidth(std::string_view text, const qfnt& spec, uchar style);
