// The screen factors of a library that scales its windows, and the
// scaling of rectangles and font sizes by them.

#include "fields/fldscale.h"

#include <cassert>

#include "library/appfile.h"
#include "platform/gdihelpers.h"
#include "platform/screen.h"

namespace {

// A design size of zero or less gives 1.0, which avoids dividing by zero and leaves that direction
// unscaled. A screen of 1920 over a design of 1280 gives 1.5.
double factor(int32_t screen, int16_t design) { return design > 0 ? static_cast<double>(screen) / design : 1.0; }

}  // namespace

bool FLDscaleFactors(const tqappfile* lib, double& horizontal, double& vertical) {
  horizontal = vertical = 1.0;
  if (!tqappfile::isvalid(lib) || !lib->AppWillScale()) return false;
  int16_t width = 0, height = 0;
  lib->GetScalingInformation(width, height);
  qrect screen;
  GDIgetScreenRect(kScreenWithMenuBar, &screen);
  // The rectangle's edges are inclusive, so edges 0 and 1919 make a width of 1920.
  horizontal = factor(screen.right - screen.left + 1, width);
  vertical = factor(screen.bottom - screen.top + 1, height);
  return true;
}

int16_t FLDresolutionWord(const tqappfile* lib) {
  // The word holds the resolution below its flag bits.
  constexpr int16_t kMostResolution = 0x1FFF;
  if (!tqappfile::isvalid(lib)) return 0;
  const int16_t dpi = lib->getdesigndpi();
  // A resolution above the mask would run into the flag bits, so it yields 0 like a missing one.
  return dpi > 0 && dpi <= kMostResolution ? static_cast<int16_t>(kScaleFlag | dpi) : 0;
}

int16_t FLDunscaleFontSize(const qfnt& font, int16_t word) {
  qfnt back = font;
  GDIscaleFont(&back, static_cast<int16_t>(-word));
  // The negated word's result is tried first, then its two neighbours. Each is scaled forward
  // again, and the first that lands exactly on the font's size wins; if none does, the first
  // estimate is returned.
  for (int16_t candidate : {back.size, static_cast<int16_t>(back.size - 1), static_cast<int16_t>(back.size + 1)}) {
    qfnt forward = font;
    forward.size = candidate;
    GDIscaleFont(&forward, word);
    if (forward.size == font.size) return candidate;
  }
  return back.size;
}

int16_t FLDshownFontSize(const tqappfile* lib, const qfnt& font, bool screen) {
  double h = 1, v = 1;
  qfnt shown = font;
  // Only the vertical factor matters for fonts. When this step is skipped, the resolution word
  // below still applies.
  if (screen && FLDscalesFonts(lib) && FLDscaleFactors(lib, h, v)) shown.size = scalefntsize(shown.size, v, false);
  GDIscaleFont(&shown, FLDresolutionWord(lib));
  return shown.size;
}

int16_t FLDdesignedFontSize(const tqappfile* lib, const qfnt& font, bool screen) {
  double h = 1, v = 1;
  qfnt designed = font;
  if (screen && FLDscalesFonts(lib) && FLDscaleFactors(lib, h, v)) designed.size = scalefntsize(designed.size, v, true);
  return FLDunscaleFontSize(designed, FLDresolutionWord(lib));
}

bool FLDscalesFonts(const tqappfile* lib) {
  return tqappfile::isvalid(lib) && lib->AppWillScale() && lib->AppWillFontScale();
}

void scalerect(qrect& r, double horizontal, double vertical, bool inverse) {
  // Taking reciprocals lets the same four multiplications serve both directions, so the factors
  // must not be zero here.
  if (inverse) {
    horizontal = 1.0 / horizontal;
    vertical = 1.0 / vertical;
  }
  // The cast drops the fraction towards zero: 101 at 1.5 gives 151, and -3 gives -4.
  r.left = static_cast<int32_t>(r.left * horizontal);
  r.right = static_cast<int32_t>(r.right * horizontal);
  r.top = static_cast<int32_t>(r.top * vertical);
  r.bottom = static_cast<int32_t>(r.bottom * vertical);
}

void FLDscaleToScreen(const tqappfile* lib, qrect& r, bool design) {
  double h = 1, v = 1;
  // In design the factors are never asked for, and only the resolution scales the rectangle.
  if (!design && FLDscaleFactors(lib, h, v)) scalerect(r, h, v, false);
  GDIscaleRect(&r, FLDresolutionWord(lib));
}

void FLDscaleToDesign(const tqappfile* lib, qrect& r, bool design) {
  double h = 1, v = 1;
  if (!design && FLDscaleFactors(lib, h, v)) scalerect(r, h, v, true);
  // Negating the word reverses the scaling; a word of 0 stays 0.
  GDIscaleRect(&r, static_cast<int16_t>(-FLDresolutionWord(lib)));
}

int16_t scalefntsize(int16_t size, double vertical, bool inverse) {
  // Size 13 at 1.25 is 16.25 and becomes 16.
  return static_cast<int16_t>(inverse ? size / vertical : size * vertical);
}

void FLDsetRectPart(qrect& r, int part, int32_t value) {
  assert(part >= 0 && part <= 3);
  switch (part) {
    case 0:
      // The bottom must move first, while the old top is still there to measure from. With top 10,
      // bottom 29 and value 15, the bottom becomes 34 and the height stays 20.
      r.bottom += value - r.top;
      r.top = value;
      break;
    case 1:
      r.right += value - r.left;
      r.left = value;
      break;
    // With inclusive edges, top 10 and height 20 put the bottom at 29; height 0 puts it one above
    // the top.
    case 2: r.bottom = r.top + value - 1; break;
    default: r.right = r.left + value - 1; break;
  }
}
