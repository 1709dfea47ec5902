// The design ruler: its scale drawn once per direction into a bitmap, the
// window's part of it painted with the window's scroll, and the marks of
// the mouse and of a drag drawn over it.

#include "fields/tqfruler.h"

#include <string>

#include "platform/fonts.h"
#include "platform/gdi.h"
#include "platform/gdicolor.h"
#include "platform/hwnd.h"
#include "platform/pixdraw.h"
#include "platform/textdraw.h"

namespace {

// The scale bitmap's length along the scale and its depth across it.
constexpr int32_t kScaleLength = 2000, kScaleDepth = 20;
constexpr uint32_t kScaleColour = 0x8000002D;
constexpr unsigned kMsgDesign = 1037;
// The scale's font: entry 14 of the standard fonts.
constexpr int kScaleFont = 14;
// Inches: a tick every tenth, a label every inch, positions in
// thousandths starting at 28; centimetres: a tick every 2 mm, a label
// every centimetre. Both start a label before 0.
constexpr int16_t kTick = 10, kFirstLabel = -1;
constexpr int16_t kInchStep = 100, kInchTicks = 10, kCmStep = 200, kCmTicks = 5;
constexpr int32_t kInchStart = 28;
constexpr double kCmPixels = 28.34645669;

// One scale bitmap a direction, shared by its rulers.
struct scale {
  HBITMAP bitmap = nullptr;
  int32_t origin = 0;
  bool centimetres = false;
};
scale gScales[2];

scale& scaleof(tqfRuler::eRulerType type) { return gScales[type == tqfRuler::kHorizontal ? 1 : 0]; }

// The pixel of a position in thousandths of the unit.
int32_t pixelof(int32_t p, bool centimetres) {
  return centimetres ? static_cast<int32_t>((p * kCmPixels + 500) / 1000) : (p * 72 + 500) / 1000;
}

}  // namespace

bool tqfRuler::smCentimetres = false;

tqfRuler::tqfRuler(FLDcreateStruct* c, eRulerType type) : tqfld(c), mRulerType(type) {}

bool tqfRuler::setup(FLDcreateStruct* c) {
  if (!tqfld::setup(c)) return false;
  mBitmapHeight = horizontal() ? kScaleDepth : kScaleLength;
  mBitmapWidth = horizontal() ? kScaleLength : kScaleDepth;
  scale& s = scaleof(mRulerType);
  if (s.bitmap == nullptr) {
    s.bitmap = GDIcreateBitmap(mBitmapWidth, mBitmapHeight, 32);
    if (s.bitmap == nullptr) return false;
    drawRulerIntoBitmap();
  } else if (s.centimetres != smCentimetres) {
    drawRulerIntoBitmap();
  }
  mOrigin = s.origin;
  return true;
}

uint32_t tqfRuler::WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                           unsigned long extra) {
  if (msg == kMsgDesign) return 1;
  return tqfld::WndProc(hwnd, msg, wParam, lParam, extra);
}

void tqfRuler::destroyGlobalRulers() {
  for (scale& s : gScales) {
    GDIdeleteBitmap(s.bitmap);
    s = scale{};
  }
}

int32_t tqfRuler::drawRulerIntoBitmap() {
  scale& s = scaleof(mRulerType);
  HDCstruct* dc = nullptr;
  GDIcreateScreenDC(&dc);
  HBITMAP was = GDIselectBitmap(dc, s.bitmap);
  const qrect all{0, 0, mBitmapHeight, mBitmapWidth};
  s.origin = smCentimetres ? drawRulerMeasurements(dc, all, kTick, kCmStep, kFirstLabel, kCmTicks)
                           : drawRulerMeasurements(dc, all, kTick, kInchStep, kFirstLabel, kInchTicks);
  s.centimetres = smCentimetres;
  GDIselectBitmap(dc, was);
  GDIdeleteScreenDC(dc);
  mOrigin = s.origin;
  return s.origin;
}

int32_t tqfRuler::drawRulerMeasurements(HDCstruct* dc, const qrect& rect, int16_t tick, int16_t step,
                                        int16_t firstLabel, int16_t ticksPerLabel) {
  const bool h = horizontal();
  const bool cm = smCentimetres;
  const int32_t length = h ? rect.right : rect.bottom;
  const int32_t minor = tick / 2 + 1;
  const int32_t half = minor + 2 > tick ? tick - 1 : minor + 2;
  GDIsetTextColor(dc, GDIresolveColor(kScaleColour));
  GDIfillRect(dc, &rect, GDIgetStockBrush(0));
  GDIsetTextColor(dc, 0);
  HPENstruct* pen = GDIselectObject(dc, GDIgetStockPen(0));
  GDItextSpecStruct spec{xFONTstandardFont(kScaleFont), 0, 0, 0};
  GDIstartText(dc, &spec);
  int32_t p = cm ? 0 : kInchStart, label = firstLabel, index = 0, x = 0, origin = 0;
  while (x < length) {
    x = pixelof(p, cm);
    const int32_t len = index == 0 ? tick : (!cm && index == ticksPerLabel / 2) ? half : minor;
    if (h) {
      GDImoveTo(dc, x, rect.bottom);
      GDIlineTo(dc, x, rect.bottom - len);
    } else {
      GDImoveTo(dc, rect.right - len, x);
      GDIlineTo(dc, rect.right, x);
    }
    if (index == 0) {
      if (label == 0) origin = x;
      const std::string text = std::to_string(label);
      const auto* bytes = reinterpret_cast<const uchar*>(text.data());
      const auto n = static_cast<int16_t>(text.size());
      if (h)
        GDIdrawText(dc, x + 2, rect.top + 2, bytes, n, kJstLeft);
      else
        GDIdrawText(dc, rect.left + 1, x, bytes, n, kJstLeft);
      ++label;
    }
    p += step;
    if (++index == ticksPerLabel) index = 0;
  }
  GDIendText(dc, &spec);
  GDIselectObject(dc, pen);
  return origin;
}

bool tqfRuler::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  HDCstruct* const dc = ps->dc;
  qrect source{0, 0, mBitmapHeight, mBitmapWidth};
  qrect dest = source;
  // The scale moves with the window's scroll; its 0 at the window's edge.
  const short bar = horizontal() ? 0 : 1;
  long pos = 0, min = 0, max = 0, page = 0;
  WNDgetScrollPos(hwnd, bar, &pos);
  WNDgetScrollRange(hwnd, bar, &min, &max, &page);
  const int32_t shift = static_cast<int32_t>(pos - min) * scrollunit(!horizontal()) + mOrigin;
  if (horizontal()) {
    source.left += shift;
    source.right += shift;
  } else {
    source.top += shift;
    source.bottom += shift;
  }
  GDIdrawBitmap(dc, scaleof(mRulerType).bitmap, nullptr, &source, &dest, false);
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
