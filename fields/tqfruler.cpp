// The design ruler: its scale drawn once per direction into a bitmap and
// its continuation, the window's part of them painted with the window's
// scroll, and the marks of the mouse and of a drag drawn over it. The
// scale ends with the continuation (about 4000 pixels); past it the ruler
// is blank.

#include "fields/tqfruler.h"

#include <string>

#include "library/fonttab.h"
#include "platform/fonts.h"
#include "platform/gdi.h"
#include "platform/gdicolor.h"
#include "platform/hwnd.h"
#include "platform/pixdraw.h"
#include "platform/textdraw.h"

namespace {

// The scale bitmap's length along the scale and its depth across it.
constexpr int32_t kScaleLength = 2000, kScaleDepth = 20;
constexpr uint32_t kScaleColour = 0x8000002D, kContinuationColour = 0x80000033;
// The scale's font: entry 14 of the standard fonts.
constexpr int kScaleFont = 14;
// Inches: a tick every tenth, a label every inch, positions in
// thousandths starting at 28; centimetres: a tick every 2 mm, a label
// every centimetre. Both start a label before 0.
constexpr int16_t kTick = 10, kFirstLabel = -1;
constexpr int16_t kInchStep = 100, kInchTicks = 10, kCmStep = 200, kCmTicks = 5;
constexpr int32_t kInchStart = 28;
constexpr double kCmPixels = 28.34645669;

// One scale bitmap and its continuation a direction, shared by its
// rulers, with the units they were drawn in.
struct scale {
  HBITMAP bitmap = nullptr, continuation = nullptr;
  int32_t origin = 0, endOffset = 0;
  bool centimetres = false;
};
scale gScales[2];

scale& scaleof(tqfRuler::eRulerType type) { return gScales[type == tqfRuler::kHorizontal ? 1 : 0]; }

// The pixel of a position in thousandths of the unit.
int32_t pixelof(int32_t p, bool centimetres) {
  return centimetres ? static_cast<int32_t>((p * kCmPixels + 500) / 1000) : (p * 72 + 500) / 1000;
}

}  // namespace

tqfRuler::tqfRuler(FLDcreateStruct* c, eRulerType type) : tqfld(c), mRulerType(type) {}

bool tqfRuler::setup(FLDcreateStruct* c) {
  if (!tqfld::setup(c)) return false;
  mBitmapHeight = horizontal() ? kScaleDepth : kScaleLength;
  mBitmapWidth = horizontal() ? kScaleLength : kScaleDepth;
  scale& s = scaleof(mRulerType);
  if (s.bitmap == nullptr) {
    s.bitmap = GDIcreateBitmap(mBitmapWidth, mBitmapHeight, 32);
    s.continuation = GDIcreateBitmap(mBitmapWidth, mBitmapHeight, 32);
    if (s.bitmap == nullptr || s.continuation == nullptr) {
      GDIdeleteBitmap(s.bitmap);
      GDIdeleteBitmap(s.continuation);
      s = scale{};
      return false;
    }
    drawRulerIntoBitmap();
  } else if (s.centimetres != measureincm()) {
    drawRulerIntoBitmap();
  }
  mOrigin = s.origin;
  mEndOffset = s.endOffset;
  return true;
}

intptr_t tqfRuler::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  if (message == kStdMessage + kStdUnitsChanged && mBitmapWidth != 0) {
    const scale& s = scaleof(mRulerType);
    if (s.centimetres == measureincm()) {
      mOrigin = s.origin;
      mEndOffset = s.endOffset;
    } else {
      drawRulerIntoBitmap();
    }
    if (haswindow() && hwnd() != nullptr) WNDinvalidateRect(hwnd(), nullptr);
  }
  return tqfld::WndProc(message, wParam, lParam);
}

uint32_t tqfRuler::WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                           unsigned long extra) {
  if (msg == kMsgDesign) return 1;
  return tqfld::WndProc(hwnd, msg, wParam, lParam, extra);
}

void tqfRuler::destroyGlobalRulers() {
  for (scale& s : gScales) {
    GDIdeleteBitmap(s.bitmap);
    GDIdeleteBitmap(s.continuation);
    s = scale{};
  }
}

int32_t tqfRuler::drawRulerIntoBitmap() {
  scale& s = scaleof(mRulerType);
  HDCstruct* dc = nullptr;
  GDIcreateScreenDC(&dc);
  HBITMAP was = GDIselectBitmap(dc, s.bitmap);
  const qrect all{0, 0, mBitmapHeight, mBitmapWidth};
  s.origin = measureincm() ? drawRulerMeasurements(dc, all, kTick, kCmStep, kFirstLabel, kCmTicks)
                           : drawRulerMeasurements(dc, all, kTick, kInchStep, kFirstLabel, kInchTicks);
  s.centimetres = measureincm();
  GDIselectBitmap(dc, was);
  GDIdeleteScreenDC(dc);
  mOrigin = s.origin;
  mEndOffset = s.endOffset;
  return s.origin;
}

int32_t tqfRuler::drawRulerMeasurements(HDCstruct* dc, const qrect& rect, int16_t tick, int16_t step,
                                        int16_t firstLabel, int16_t ticksPerLabel) {
  const bool h = horizontal();
  const bool cm = measureincm();
  const int32_t length = h ? rect.right : rect.bottom;
  const int32_t minor = tick / 2 + 1;
  const int32_t half = minor + 2 > tick ? tick - 1 : minor + 2;
  scale& s = scaleof(mRulerType);
  const auto fill = [&](uint32_t colour) {
    GDIsetTextColor(dc, GDIresolveColor(colour));
    GDIfillRect(dc, &rect, GDIgetStockBrush(0));
    GDIsetTextColor(dc, 0);
  };
  fill(kScaleColour);
  HPENstruct* pen = GDIselectObject(dc, GDIgetStockPen(0));
  GDItextSpecStruct spec{xFONTstandardFont(kScaleFont), 0, 0, 0};
  GDIstartText(dc, &spec);
  int32_t p = cm ? 0 : kInchStart, label = firstLabel, index = 0, x = 0, origin = 0, base = 0;
  // The first bitmap ends with the last label's group that fits whole;
  // the continuation takes the scale on from its last tick.
  bool first = true;
  while (x - base < length) {
    x = pixelof(p, cm);
    const int32_t len = index == 0 ? tick : (!cm && index == ticksPerLabel / 2) ? half : minor;
    if (index == 0 && label == 0) origin = x;
    drawTick(dc, rect, x - base, len, label, index == 0);
    if (index == 0) ++label;
    p += step;
    if (++index < ticksPerLabel) continue;
    index = 0;
    if (!first || pixelof(p + step * ticksPerLabel, cm) <= length) continue;
    first = false;
    GDIselectBitmap(dc, s.continuation);
    fill(kContinuationColour);
    s.endOffset = (h ? mBitmapWidth : mBitmapHeight) - x;
    base = x;
  }
  GDIendText(dc, &spec);
  GDIselectObject(dc, pen);
  return origin;
}

void tqfRuler::drawTick(HDCstruct* dc, const qrect& rect, int32_t at, int32_t length, int32_t label,
                        bool labelled) {
  if (horizontal()) {
    GDImoveTo(dc, at, rect.bottom);
    GDIlineTo(dc, at, rect.bottom - length);
  } else {
    GDImoveTo(dc, rect.right - length, at);
    GDIlineTo(dc, rect.right, at);
  }
  if (!labelled) return;
  const std::string text = std::to_string(label);
  const auto* bytes = reinterpret_cast<const uchar*>(text.data());
  const auto n = static_cast<int16_t>(text.size());
  if (horizontal())
    GDIdrawText(dc, at + 2, rect.top + 2, bytes, n, kJstLeft);
  else
    GDIdrawText(dc, rect.left + 1, at, bytes, n, kJstLeft);
}

bool tqfRuler::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  HDCstruct* const dc = ps->dc;
  qrect source{0, 0, mBitmapHeight, mBitmapWidth};
  qrect dest = source;
  // The scale moves with the window's scroll; its 0 at the window's edge.
  // A ruler placed as a component of a window scrolls with that window.
  const short bar = horizontal() ? 0 : 1;
  HWNDstruct* const scrolled = hwnd->componentid != 0 && WNDgetParent(hwnd) != nullptr ? WNDgetParent(hwnd) : hwnd;
  long pos = 0, min = 0, max = 0, page = 0;
  WNDgetScrollPos(scrolled, bar, &pos);
  WNDgetScrollRange(scrolled, bar, &min, &max, &page);
  const int32_t shift = static_cast<int32_t>(pos - min) * scrollunit(!horizontal()) + mOrigin;
  // The first bitmap from the shift to its end.
  const int32_t length = horizontal() ? mBitmapWidth : mBitmapHeight;
  if (horizontal()) {
    source.left = shift;
    dest.right = length - shift;
  } else {
    source.top = shift;
    dest.bottom = length - shift;
  }
  const scale& s = scaleof(mRulerType);
  if (shift < length) GDIdrawBitmap(dc, s.bitmap, nullptr, &source, &dest, false);
  // The continuation goes on from the first bitmap's last tick, scrolled
  // as it is; its first pixel, that tick's, is the first bitmap's.
  const int32_t from = length - mEndOffset - shift + 1;
  qrect more{0, 0, mBitmapHeight, mBitmapWidth};
  qrect to = more;
  if (horizontal()) {
    more.left = 1;
    to.left = from;
    to.right = from + length - 1;
  } else {
    more.top = 1;
    to.top = from;
    to.bottom = from + length - 1;
  }
  GDIdrawBitmap(dc, s.continuation, nullptr, &more, &to, false);
  mPainted = true;
  if (mMarkerRect.right >= mMarkerRect.left && mMarkerRect.bottom >= mMarkerRect.top) {
    qrect client{};
    WNDgetClientRect(hwnd, &client);
    drawLine(dc, client, horizontal() ? mMarkerRect.left : mMarkerRect.top);
  }
  return true;
}

void tqfRuler::drawLine(HDCstruct* dc, const qrect& client, int32_t pos) {
  HPENstruct* const pen = GDIcreatePen(1, 0, 0);
  HPENstruct* const was = GDIselectObject(dc, pen);
  const int32_t mode = GDIsetDrawingMode(dc, kModePatXor);
  if (horizontal()) {
    GDImoveTo(dc, pos, client.top);
    GDIlineTo(dc, pos, client.bottom);
  } else {
    GDImoveTo(dc, client.left, pos);
    GDIlineTo(dc, client.right, pos);
  }
  GDIsetDrawingMode(dc, mode);
  GDIselectObject(dc, was);
  GDIdeleteObject(pen);
}

void tqfRuler::updateDragPositions(const qrect& rect, uchar keep, HDCstruct* dc) {
  HWNDstruct* const own = hwnd();
  if (!haswindow() || own == nullptr) return;
  qrect client{};
  WNDgetClientRect(own, &client);
  if (keep) {
    if (mMarkerRect.right >= mMarkerRect.left) WNDinvalidateRect(own, &mMarkerRect);
    if (rect.left == -1) {
      mMarkerRect = mDragRect = qrect{0, 0, -1, -1};
    } else {
      mDragRect = rect;
      WNDmapWindowRect(kHWNDscreen, own, &mDragRect);
      mMarkerRect = client;
      if (horizontal()) {
        mMarkerRect.left = mDragRect.left;
        mMarkerRect.right = mMarkerRect.left + 1;
      } else {
        mMarkerRect.top = mDragRect.top;
        mMarkerRect.bottom = mMarkerRect.top + 1;
      }
      WNDinvalidateRect(own, &mMarkerRect);
    }
    WNDupdateWindow(own);
    return;
  }
  // Drawn at once: in a given context (the screen's coordinates) or in
  // the ruler's own.
  qrect r = rect;
  HDCstruct* draw = dc;
  if (dc != nullptr)
    WNDmapWindowRect(own, kHWNDscreen, &client);
  else {
    WNDmapWindowRect(kHWNDscreen, own, &r);
    draw = WNDstartDraw(own);
    if (draw == nullptr) return;
  }
  GDIsetClipRect(draw, &client);
  drawLine(draw, client, horizontal() ? r.left : r.top);
  if (horizontal() ? r.right != r.left : r.bottom != r.top) drawLine(draw, client, horizontal() ? r.right : r.bottom);
  GDIclearClip(draw);
  if (dc == nullptr) WNDendDraw(own, draw);
}
