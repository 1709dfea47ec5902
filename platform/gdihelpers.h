#pragma once
// Helpers of the drawing layer that windows, fields and the development
// environment share: rectangle arithmetic beside the screen's (screen.h),
// pattern fills,
// the scaling of positions and font sizes for windows designed at another
// resolution, saving and restoring the screen under a dragged image, and
// the bracket that limits painting to a paint and an update rectangle.

#include <cstdint>

#include "platform/fonts.h"
#include "platform/gdi.h"
#include "platform/screen.h"

void GDIcopyRect(qrect* destination, const qrect* source);
// A rectangle filled with a pattern: its set bits in the foreground colour
// over the background colour (either may be a system colour).
void GDIfillPattern(HDCstruct* dc, const qrect& r, uint16_t pattern, uint32_t fore, uint32_t back);
void GDIsetRectEmpty(qrect* r);
// The smallest rectangle holding both; true when it is not empty.
bool GDIunionRect(qrect* out, const qrect* a, const qrect* b);
// Whether a point is on the screens: on the main screen less the strips
// the flags 1, 2, 4, 8 reserve, or elsewhere on all the screens.
bool GDIptInScreen(uint32_t flags, const qpoint* p);

// The scaling word: with 0x4000 in its absolute value, a design resolution
// r (the word less 0x4000 and 0x2000) to scale from; negative scales back.
inline constexpr int16_t kScaleFlag = 0x4000;
// The factor of a word: (the scratch context's horizontal resolution x
// 1.33333333) / r, or its inverse for a negative word.
double gGetDPIdiff(int16_t word);
// A value scaled, less one for a positive word and plus one for a
// negative one (unless the factor is 1).
int32_t GDIscale(int32_t value, int16_t word);
void GDIscaleRect(qrect* r, int16_t word);
void GDIscaleFont(qfnt* spec, int16_t word);

// True while the multi-threaded server mode's listener exists (the server
// layer sets it).
bool GDImultithreaded();
void GDIsetMultithreaded(bool on);

// The screen's context, where drag images are drawn (the window layer gives
// it, or a maker of it that runs when it is first asked for; a scratch
// context until then).
void GDIsetScreenDC(HDCstruct* dc);
void GDIsetScreenDCMaker(HDCstruct* (*maker)());
HDCstruct* GDIscreenDC();
void GDIdragBitmapFromScreen(HBITMAP b, const qrect* r);
void GDIdragBitmapToScreen(HBITMAP b, HBITMAP mask, const qrect* r);
void GDIdragBitmapMove(HBITMAP image, HBITMAP mask, HBITMAP saved, const qrect* oldrect, const qrect* newrect);

// Painting limited to the intersection of a paint and an update rectangle:
// null when they do not meet (the clip left alone).
struct offscreenPaintInfoStruct {
  HDCstruct* dc = nullptr;
  qrgn saved;
};
offscreenPaintInfoStruct* GDIoffscreenPaintBegin(offscreenPaintInfoStruct* record, HDCstruct*& dc, const qrect& paint,
                                                 qrect& update);
void GDIoffscreenPaintEnd(offscreenPaintInfoStruct* record);
