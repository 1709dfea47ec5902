#pragma once
// The typed value of one visual attribute of a field, background object,
// window or report class record (a colour, pattern, line, font, size,
// style, justification, edge float or drag-and-drop setting), and its
// stored form: one 32-bit word per attribute, packed for the font parts.
//
// Stored word of kinds 5, 6, 7 and 11: bits 0-15 the font index, 16-24 the
// size, 25-31 the extra bits. Drag and drop: bits 28-31 the drag mode
// (signed), 24-27 the drop mode, 0-23 a 24-bit value. Other kinds store
// their value as the whole word.

#include <cstdint>

#include "platform/fonts.h"
#include "platform/types.h"

class tqappfile;

using attribtype = int32_t;

// The kinds of a visual attribute value, scoped so that their short names
// stay apart from the attribute numbers of engine/notation/attcodes.h.
namespace attkind {
enum : attribtype {
  kForeColour = 1,
  kBackColour = 2,
  kPattern = 3,
  kLine = 4,
  kFont = 5,
  kSize = 6,
  kExtra = 7,
  kStyle = 8,
  kJust = 9,
  kEdgeFloat = 10,
  kFontSizeExtra = 11,
  kBorderColour = 12,
  kTextColour = 13,
  kDragDrop = 14,
  kSubwindowStyle = 15,
};
}  // namespace attkind

// A pen made from a line attribute.
struct penspec {
  int32_t width = 1;
  int16_t style = 0;
  int32_t word = 0;
  uchar flag = 0;
};

class attval {
 public:
  attval() = default;
  attval(attribtype kind, uint32_t value) : mKind(kind), mValue(value) {}
  // A font, size and extra value for a font: the index of the font's
  // number among entries 0-15 of the library's report or window fonts (the
  // default entry when it is not there), the font's size and extra 0.
  attval(const tqappfile* lib, bool report, const qfnt& font);

  attribtype kind() const { return mKind; }
  uint32_t value() const { return mValue; }
  uint16_t sizefield() const { return static_cast<uint16_t>(mSize); }
  uint16_t extrafield() const { return static_cast<uint16_t>(mExtra); }
  void setsize(uint16_t size) { mSize = size; }
  void setextra(uint16_t extra) { mExtra = extra; }

  // Sets the value of a kind from a stored word.
  void cfromx(attribtype kind, uint32_t word);
  // Puts the value into the parts of a stored word that a kind covers, when
  // the value's kind fits (a value of another kind leaves the word alone).
  void ctox(attribtype kind, uint32_t& word) const;

  // Colours when the kind matches, else -1, white, 0 and 0.
  uint32_t fcol() const { return mKind == attkind::kForeColour ? mValue : 0xFFFFFFFF; }
  uint32_t bcol() const { return mKind == attkind::kBackColour ? mValue : 0xFFFFFF; }
  uint32_t textcol() const { return mKind == attkind::kTextColour ? mValue : 0; }
  uint32_t bordercol() const { return mKind == attkind::kBorderColour ? mValue : 0; }
  // Numbers when the kind matches, else 0 (size: 10).
  int32_t font() const;
  int32_t size() const;
  int32_t sty() const { return mKind == attkind::kStyle ? static_cast<int32_t>(mValue & 0xFF) : 0; }
  int32_t jst() const { return mKind == attkind::kJust ? static_cast<int32_t>(mValue) : 0; }
  int32_t flt() const { return mKind == attkind::kEdgeFloat ? static_cast<int32_t>(mValue & 0xFF) : 0; }
  int32_t pat() const { return mKind == attkind::kPattern ? static_cast<int32_t>(mValue & 0xFFFF) : 0; }
  // The line as a pen: indexes 0-6 widths 1-7; 7 width 1 with the flag; 8-14
  // styles 20-26; 15 style 15; anything else width 1, style 0.
  penspec pen() const;

  // The font of a font, size and extra value: its size, the font number of
  // its entry, and for reports its extra bits as the extra leading; the
  // general standard font for any other kind.
  qfnt fnt(const tqappfile* lib, bool report) const;
  // The font of a font or font, size and extra value at a given size (and,
  // for reports, extra bits); the general standard font otherwise.
  qfnt fnt(const tqappfile* lib, bool report, int16_t size, int16_t style) const;

  void setdragdrop(int32_t drag, int32_t drop, uint32_t value);
  void getdragdrop(int32_t& drag, int32_t& drop, uint32_t& value) const;

 private:
  attribtype mKind = 0;
  uint32_t mValue = 0;
  uint32_t mSize = 0;
  uint32_t mExtra = 0;
};
