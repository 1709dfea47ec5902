#pragma once
// The design ruler: a strip along the top (horizontal) or the left
// (vertical) of a design window that shows a scale in inches or
// centimetres, scrolled with the window, with a marker at the mouse's
// position and the edges of a drag's outline drawn over it inverting.
// Every ruler of a direction draws from one scale bitmap and its
// continuation, drawn once in the units of the preferences.

#include <cstdint>

#include "fields/tqfld.h"
#include "platform/pixmap.h"

class tqfRuler : public tqfld {
 public:
  // Type 1 marks vertical positions (along the left), type 2 horizontal
  // ones (along the top).
  enum eRulerType : uchar { kVertical = 1, kHorizontal = 2 };
  // The component a design window places each ruler as.
  static constexpr int32_t kVerticalComponent = 0x2000, kHorizontalComponent = 0x1000;

  tqfRuler(FLDcreateStruct* c, eRulerType type);

  bool setup(FLDcreateStruct* c) override;
  // A design message is no ruler's business: answered 1 at once.
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  // Standard message 38 (the units changed): the scale drawn again in the
  // new units when its bitmaps are in the old ones, and shown again.
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  // The scale covers the ruler: nothing to erase.
  bool eraseBackGround(HWNDstruct*, HDCstruct*) override { return true; }

  // Shows rect (screen coordinates) on the ruler: with keep the marker
  // at its position (left -1 takes it away), drawn by paint; else the
  // edges of rect drawn at once inverting, so that the same call again
  // takes them away (into dc when given, its coordinates the screen's).
  void updateDragPositions(const qrect& rect, uchar keep, HDCstruct* dc);

  eRulerType type() const { return mRulerType; }
  bool painted() const { return mPainted; }
  const qrect& marker() const { return mMarkerRect; }
  // The pixel of the scale's 0 in the scale bitmap.
  int32_t origin() const { return mOrigin; }

  // Frees the scale bitmaps of both directions.
  static void destroyGlobalRulers();

 private:
  bool horizontal() const { return mRulerType == kHorizontal; }
  // Draws the scale into the direction's bitmap; the origin.
  int32_t drawRulerIntoBitmap();
  int32_t drawRulerMeasurements(HDCstruct* dc, const qrect& rect, int16_t tick, int16_t step, int16_t firstLabel,
                                int16_t ticksPerLabel);
  // One tick (and at a label's tick its label) at pixel at of a bitmap.
  void drawTick(HDCstruct* dc, const qrect& rect, int32_t at, int32_t length, int32_t label, bool labelled);
  // The inverting line of the ruler at the position pos along its scale.
  void drawLine(HDCstruct* dc, const qrect& client, int32_t pos);

  eRulerType mRulerType;
  int32_t mBitmapWidth = 0, mBitmapHeight = 0;
  int32_t mOrigin = 0;
  // The bitmap's length less the pixel of the last tick drawn into it:
  // the continuation bitmap takes the scale on from that tick.
  int32_t mEndOffset = 0;
  bool mPainted = false;
  qrect mMarkerRect{0, 0, -1, -1};
  qrect mDragRect{0, 0, -1, -1};
};
