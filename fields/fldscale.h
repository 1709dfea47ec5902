#pragma once
// Scaling of a library's windows to the screen: a library may say that its
// windows were designed on a screen of a given size and should grow or
// shrink with the screen they show on (and their fonts with them). Fields
// and background objects scale what they read from their records and
// scale it back when they write them.

#include <cstdint>

#include "platform/fonts.h"
#include "platform/screen.h"

class tqappfile;

// The factors of a library that scales outside design: screen width ÷
// design width and screen height ÷ design height (1 for a design size of
// 0); false (both 1) for a library that does not scale.
bool FLDscaleFactors(const tqappfile* lib, double& horizontal, double& vertical);
// The resolution word of a library's windows (GDIscaleRect, GDIscaleFont):
// its design resolution with the scaling flag, 0 (no scaling) when it names
// none.
int16_t FLDresolutionWord(const tqappfile* lib);
// The size a font had before GDIscaleFont scaled it by a word: the size
// that scales to the font's. The negated word alone does not give it back
// (it rounds away from the size it came from by one), and a design saved
// that way would grow with every save.
int16_t FLDunscaleFontSize(const qfnt& font, int16_t word);
// Whether the library's fonts scale too.
bool FLDscalesFonts(const tqappfile* lib);
// The size a font of the library's records shows at (screen: the library's
// font scaling applies, as it does outside design and off reports), and
// the size it is stored at again: the library's design resolution always
// applies.
int16_t FLDshownFontSize(const tqappfile* lib, const qfnt& font, bool screen);
int16_t FLDdesignedFontSize(const tqappfile* lib, const qfnt& font, bool screen);
// The rectangle's sides multiplied by the factors (inverse: divided), each
// truncated.
void scalerect(qrect& r, double horizontal, double vertical, bool inverse);
// A rectangle as the library's records hold it scaled to stand on the
// screen: outside design by the application's factors when it scales the
// library, then by the library's resolution; and the reverse.
void FLDscaleToScreen(const tqappfile* lib, qrect& r, bool design);
void FLDscaleToDesign(const tqappfile* lib, qrect& r, bool design);
// One of a rectangle's place and size attributes set: part 0 moves its top
// and 1 its left, keeping the size; 2 sets its height and 3 its width,
// keeping the top left corner (the order of attributes 401 to 404).
void FLDsetRectPart(qrect& r, int part, int32_t value);
// A font size multiplied by the vertical factor (inverse: divided),
// truncated.
int16_t scalefntsize(int16_t size, double vertical, bool inverse);
