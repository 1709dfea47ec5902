// Drag images: the pixels of image drags (translucent or opaque, nothing
// outside the mask), outline drags, following the mouse, the slide back of
// a refused drag, and the rubber band.

#include <cairo.h>
#include <gtest/gtest.h>

#include "platform/gdidrag.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/pixdraw.h"

namespace {

class DragWindows : public ::testing::Test {
 protected:
  void SetUp() override { WND_init(); }
  // A pixel of a window's back buffer: alpha in the top byte, then the
  // premultiplied red, green and blue.
  static uint32_t argb(OSwindow* w, int32_t x, int32_t y) {
    cairo_surface_t* s = w->backbuffer();
    cairo_surface_flush(s);
    return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s))[x];
  }
};

TEST_F(DragWindows, TranslucentAndOpaqueImagesThroughTheirMask) {
  HPIXMAP image = GDIcreateBitmap(10, 10, 32);
  HBITMAP mask = GDIcreateBitmap(10, 10, 1);
  for (int32_t y = 0; y < 10; y++)
    for (int32_t x = 0; x < 10; x++) {
      GDIsetPixelColour(*image, x, y, 0x0000FF);
      if (x < 5) GDIsetMaskBit(*mask, x, y, true);
    }
  const qrect r{0, 0, 9, 9};
  const qpoint mouse{200, 300}, offset{-4, -6};
  for (uchar opaque : {uchar(0), uchar(1)}) {
    GDIdragStruct* d = GDIdragStart(image, mask, &r, &mouse, &offset, opaque);
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->window, nullptr);
    EXPECT_EQ(d->window->kind, kDragWindowKind);
    EXPECT_EQ(d->window->bounds().left, 300 - 6);
    EXPECT_EQ(d->window->bounds().top, 200 - 4);
    const uint32_t in = argb(d->window, 2, 2), out = argb(d->window, 7, 2);
    EXPECT_EQ(in >> 24, opaque ? 255u : kDragAlpha);
    EXPECT_EQ((in >> 16) & 0xFF, opaque ? 255u : kDragAlpha);  // red, premultiplied
    EXPECT_EQ(out, 0u);  // outside the mask: nothing
    // It follows the mouse.
    const qpoint moved{210, 290};
    GDIdragMove(d, &moved);
    EXPECT_EQ(d->window->bounds().left, 294 - 10);
    EXPECT_EQ(d->window->bounds().top, 196 + 10);
    const size_t windows = OSwindow::all().size();
    GDIdragEnd(d, 1);
    EXPECT_EQ(OSwindow::all().size(), windows - 1);  // gone at once
  }
  GDIdragEnd(nullptr, 0);
  GDIdragMove(nullptr, &mouse);
  GDIdeleteBitmap(image);
  GDIdeleteBitmap(mask);
}

TEST_F(DragWindows, ARefusedDragSlidesBackFastThenSlowly) {
  GDIdragStep steps[16];
  ASSERT_EQ(GDIdragSlide(100, 40, 212, 40, steps), 16);
  const int32_t covered[16] = {2, 18, 34, 50, 66, 74, 82, 90, 98, 100, 102, 104, 106, 108, 110, 112};
  for (int i = 0; i < 16; i++) {
    EXPECT_EQ(212 - steps[i].left, covered[i]) << i;
    EXPECT_EQ(steps[i].top, 40);
  }
  // The animated end lands on the start before the window goes.
  const qrgn rgn(qrect{10, 10, 29, 39});
  const qpoint mouse{15, 15};
  GDIdragStruct* d = GDIdragStart(&rgn, &mouse, nullptr);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->window->width(), 30);
  // The outline: the window's edge inverted, its inside transparent.
  EXPECT_EQ(argb(d->window, 10, 10), 0u);
  const qpoint away{15, 127};
  GDIdragMove(d, &away);
  EXPECT_EQ(d->window->bounds().left, 10 + 112);
  GDIdragEnd(d, 0);
}

TEST_F(DragWindows, TheRubberBand) {
  const qrect limit{0, 0, 499, 499};
  const qrect outside{600, 600, 650, 650};
  GDIdrawDragSelectRect(&limit, &outside, 0);
  EXPECT_EQ(GDIdragSelectWindow(), nullptr);
  GDIdrawDragSelectRect(&limit, &outside, 1);  // erasing none: nothing
  EXPECT_EQ(GDIdragSelectWindow(), nullptr);
  const int32_t drawn = GDIdragSelectDrawings();
  const qrect band{10, 20, 59, 119};
  GDIdrawDragSelectRect(&limit, &band, 0);
  OSwindow* w = GDIdragSelectWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(GDIdragSelectDrawings(), drawn + 1);
  EXPECT_EQ(argb(w, 0, 0), 0xFF000000u);           // a black outline
  EXPECT_EQ(argb(w, 5, 5) >> 24, 38u);             // over a 0.15 shade
  const qrect moved{30, 40, 79, 139};              // same size
  GDIdrawDragSelectRect(&limit, &moved, 0);
  EXPECT_EQ(GDIdragSelectDrawings(), drawn + 1);   // moved, not drawn again
  EXPECT_EQ(w->bounds().left, 40);
  const qrect bigger{30, 40, 99, 139};
  GDIdrawDragSelectRect(&limit, &bigger, 0);
  EXPECT_EQ(GDIdragSelectDrawings(), drawn + 2);
  EXPECT_EQ(GDIdragSelectWindow()->height(), 70);
  // Clipped to the limit.
  const qrect over{450, 450, 599, 599};
  GDIdrawDragSelectRect(&limit, &over, 0);
  EXPECT_EQ(GDIdragSelectWindow()->bounds().right, 499);
  GDIdrawDragSelectRect(&limit, &over, 1);
  EXPECT_EQ(GDIdragSelectWindow(), nullptr);
}

}  // namespace
