// Rectangle helpers, pattern fills, scaling words, drag images on the screen's context
// and the paint bracket.

#include "platform/gdihelpers.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "platform/decimal.h"
#include "platform/pixdraw.h"

namespace {
// Pixels of 96 dots per inch to a point of 72.
constexpr double kPointsToPixels = 4.0 / 3.0;
// Cleared from a word's absolute value to leave the resolution: 0x4060 gives 0x60, which is 96.
constexpr int16_t kScaleBits = 0x4000 | 0x2000;
std::atomic<bool> gMultithreaded{false};
HDCstruct* gScreenDC = nullptr;
HDCstruct* (*gScreenDCMaker)() = nullptr;  // the window layer's, while it runs
}  // namespace

void GDIcopyRect(qrect* d, const qrect* s) { *d = *s; }

// The two colours stay set on the context afterwards; only the brush is cleaned up here.
void GDIfillPattern(HDCstruct* dc, const qrect& r, uint16_t pattern, uint32_t fore, uint32_t back) {
  // A brush fills in the text colour.
  GDIsetBkColor(dc, back);
  GDIsetTextColor(dc, fore);
  HBRUSHstruct* brush = GDIcreateBrush(pattern);
  GDIfillRect(dc, &r, brush);
  GDIdeleteObject(brush);
}

void GDIsetRectEmpty(qrect* r) { *r = qrect{}; }

// Each side is written only after both inputs' same side has been read, so out may be a or b
// itself. Sides are inclusive, so right equal to left is still one pixel wide and counts as not
// empty.
bool GDIunionRect(qrect* out, const qrect* a, const qrect* b) {
  out->left = std::min(a->left, b->left);
  out->top = std::min(a->top, b->top);
  out->right = std::max(a->right, b->right);
  out->bottom = std::max(a->bottom, b->bottom);
  return out->right >= out->left && out->bottom >= out->top;
}

bool GDIptInScreen(uint32_t flags, const qpoint* p) {
  qrect main;
  doGetMainScreen(&main);
  const auto inside = [p](const qrect& r) {
    return p->h >= r.left && p->h <= r.right && p->v >= r.top && p->v <= r.bottom;
  };
  if (inside(main)) {
    // A point in a reserved strip of the main screen must answer false here; falling through to
    // the test of all the screens could accept it.
    GDIgetScreenRect((flags & 0x0F) | kScreenWithMenuBar, &main);
    return inside(main);
  }
  qrect all;
  doGetAllScreens(&all);
  return inside(all);
}

// With a horizontal resolution of 96 the product is 128, so 0x4060 gives 128 / 96 = 1.333 and its
// negative gives 0.75. A word with no resolution left in it gives 1, which also avoids dividing by
// zero.
double gGetDPIdiff(int16_t word) {
  const int32_t r = std::abs(word) & ~kScaleBits;
  const double product = GDIgport()->hres * kPointsToPixels;
  if (r == 0) return 1.0;
  return word > 0 ? product / r : r / product;
}

namespace {
bool scales(int16_t word) { return (std::abs(word) & kScaleFlag) != 0; }
int32_t scaled(int32_t v, double f) { return static_cast<int32_t>(roundx(v * f, 0)); }
}  // namespace

// At a resolution of 96, value 30 with word 0x4060 becomes 40, then 39; value 40 with the negated
// word becomes 30, then 31.
int32_t GDIscale(int32_t value, int16_t word) {
  if (!scales(word)) return value;
  const double f = gGetDPIdiff(word);
  if (f == 1.0) return value;
  const int32_t r = scaled(value, f);
  return word > 0 ? r - 1 : r + 1;
}

// Unlike GDIscale, the sides get no correction by one.
void GDIscaleRect(qrect* r, int16_t word) {
  if (!r || !scales(word)) return;
  const double f = gGetDPIdiff(word);
  r->top = scaled(r->top, f);
  r->left = scaled(r->left, f);
  r->bottom = scaled(r->bottom, f);
  r->right = scaled(r->right, f);
}

void GDIscaleFont(qfnt* spec, int16_t word) {
  if (!spec || !scales(word)) return;
  const double f = gGetDPIdiff(word);
  if (f == 1.0) return;
  const int32_t s = scaled(spec->size, f);
  spec->size = static_cast<int16_t>(word > 0 ? s - 1 : s + 1);
}

bool GDImultithreaded() { return gMultithreaded.load(); }
void GDIsetMultithreaded(bool on) { gMultithreaded.store(on); }

void GDIsetScreenDC(HDCstruct* dc) { gScreenDC = dc; }
void GDIsetScreenDCMaker(HDCstruct* (*maker)()) { gScreenDCMaker = maker; }
// The maker's answer is kept, so it runs again only while the pointer is null. Validity is tested
// at every call, with the scratch context as the fallback.
HDCstruct* GDIscreenDC() {
  if (!gScreenDC && gScreenDCMaker) gScreenDC = gScreenDCMaker();
  return gScreenDC && GDIisValidDC(gScreenDC) ? gScreenDC : GDIport();
}

void GDIdragBitmapFromScreen(HBITMAP b, const qrect* r) {
  if (!GDIisRealBitmap(b) || !r) return;
  HDCstruct* port = GDIgport();
  HBITMAP was = GDIselectBitmap(port, b);
  // Differences of inclusive sides stay inclusive: 10 to 19 becomes 0 to 9, still ten pixels.
  qrect dst{0, 0, r->bottom - r->top, r->right - r->left};
  GDIcopyBits(GDIscreenDC(), port, r, &dst, false);
  GDIselectBitmap(port, was);
}

void GDIdragBitmapToScreen(HBITMAP b, HBITMAP mask, const qrect* r) {
  if (!GDIisRealBitmap(b) || !r) return;
  const qrect src{0, 0, r->bottom - r->top, r->right - r->left};
  qrect dst = *r;
  // HBITMAP_ISALPHA is a marker compared by value, not a mask to draw with.
  if (mask == HBITMAP_ISALPHA)
    GDIdrawAlphaBitmap(GDIscreenDC(), b, &src, &dst);
  else
    GDIdrawBitmap(GDIscreenDC(), b, mask, &src, &dst, false);
}

void GDIdragBitmapMove(HBITMAP image, HBITMAP mask, HBITMAP saved, const qrect* oldrect, const qrect* newrect) {
  if (!oldrect || !newrect) return;
  qrect meet;
  if (!GDIintersectRect(&meet, oldrect, newrect)) {
    // The order matters: saved still holds what lay under the old place, so it is drawn back
    // before being refilled from the new place, and the image goes on last.
    GDIdragBitmapToScreen(saved, nullptr, oldrect);
    GDIdragBitmapFromScreen(saved, newrect);
    GDIdragBitmapToScreen(image, mask, newrect);
    return;
  }
  // Overlapping: all of it in a bitmap over both, copied out in one step.
  qrect both;
  GDIunionRect(&both, oldrect, newrect);
  // Inclusive sides need the extra one: 10 to 19 is ten pixels.
  HBITMAP work = GDIcreateBitmap(both.right - both.left + 1, both.bottom - both.top + 1, 32);
  if (!work) return;
  HDCstruct* dc = GDIcreateSurfaceDC(kHDCport, nullptr);
  dc->selectBitmap(work);
  qrect whole{0, 0, both.bottom - both.top, both.right - both.left};
  GDIcopyBits(GDIscreenDC(), dc, &both, &whole, false);
  const auto local = [&both](const qrect& r) {
    return qrect{r.top - both.top, r.left - both.left, r.bottom - both.top, r.right - both.left};
  };
  const qrect oldl = local(*oldrect), newl = local(*newrect);
  qrect at = oldl;
  // This wipes the old image from the work bitmap, so that the copy into saved below takes clean
  // background; it must also come before the new image is drawn.
  GDIdrawBitmap(dc, saved, nullptr, nullptr, &at, false);
  HDCstruct* save = GDIcreateSurfaceDC(kHDCport, nullptr);
  save->selectBitmap(saved);
  qrect into{0, 0, newl.bottom - newl.top, newl.right - newl.left};
  GDIcopyBits(dc, save, &newl, &into, false);
  save->selectBitmap(nullptr);
  GDIdeleteSurfaceDC(save);
  at = newl;
  if (mask == HBITMAP_ISALPHA) {
    const qrect src{0, 0, newl.bottom - newl.top, newl.right - newl.left};
    GDIdrawAlphaBitmap(dc, image, &src, &at);
  } else {
    GDIdrawBitmap(dc, image, mask, nullptr, &at, false);
  }
  qrect out = both;
  GDIcopyBits(dc, GDIscreenDC(), &whole, &out, false);
  // Only work is deleted; the image, mask and saved bitmaps remain the caller's.
  dc->selectBitmap(nullptr);
  GDIdeleteSurfaceDC(dc);
  GDIdeleteBitmap(work);
}

// Narrows update in place to the shared part. Passing an existing record narrows the clip again
// but keeps the first saved clip, so the end restores the state before the first call. A null
// answer does not free a record passed in.
offscreenPaintInfoStruct* GDIoffscreenPaintBegin(offscreenPaintInfoStruct* record, HDCstruct*& dc, const qrect& paint,
                                                 qrect& update) {
  qrect meet;
  if (!GDIintersectRect(&meet, &update, &paint)) {
    update = meet;
    return nullptr;
  }
  update = meet;
  if (!record) {
    record = new offscreenPaintInfoStruct;
    record->dc = dc;
    // Copied before the clip is replaced below, or the original would be lost.
    record->saved = dc->clip;
  }
  GDIsetClipRect(dc, &update);
  return record;
}

// Accepts the null of a begin that found nothing to paint. The record is freed even when its
// context is no longer valid, so it must not be used again.
void GDIoffscreenPaintEnd(offscreenPaintInfoStruct* record) {
  if (!record) return;
  if (record->dc && GDIisValidDC(record->dc)) GDIsetClipRgn(record->dc, &record->saved);
  delete record;
}
