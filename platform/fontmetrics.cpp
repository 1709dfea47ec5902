// Metrics and widths of font records, through font objects of the cache
// measured at 72 dots per inch.

#include "platform/fontmetrics.h"

#include <pango/pango.h>

#include "platform/textdraw.h"

namespace {
constexpr int kPortResolution = 72;

// A font object of the cache for the length of one question.
struct borrowed {
  HFONTstruct* font;
  borrowed(const qfnt& spec, uchar style) : font(xFONTcreateFont(&spec, style, nullptr)) {}
  ~borrowed() { xFONTdeleteObject(font); }
};
}  // namespace

FontInfo xFONTgetFontInfo(const qfnt& spec, uchar style) { return borrowed(spec, style).font->info; }

int32_t GDIfontPart(const qfnt* spec, uchar style, eGDIfontPart part) {
  const FontInfo i = xFONTgetFontInfo(spec ? *spec : qfnt{}, style);
  switch (part) {
    case kFontPartAscent: return i.ascent;
    case kFontPartDescent: return i.descent;
    case kFontPartLeading: return i.leading;
    case kFontPartAscentDescent: return i.ascent + i.descent;
    case kFontPartHeight: {
      const int32_t extra = spec ? spec->extra : 0;
      return i.ascent + i.descent + i.leading + (extra * kPortResolution + 36) / 72;
    }
    case kFontPartWidest: return i.widMax;
  }
  return 0;
}

int32_t GDIfontHeight(const qfnt* spec) {
  const int32_t extra = spec ? spec->extra : 0;
  return GDIfontPart(spec, 0, kFontPartHeight) + (extra * kPortResolution + 36) / 72;
}

int32_t GDItextWidth(std::string_view text, const qfnt& spec, uchar style) {
  return xFONTutf8Width(borrowed(spec, style).font, text);
}
