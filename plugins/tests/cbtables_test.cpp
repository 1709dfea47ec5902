// The callback tables: their sizes, the slots the host fills and those it
// leaves empty, a second filling that changes nothing, and a few slots
// called as a plug-in calls them, the window slots on windows of the layer.

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "core/value/fldval.h"
#include "engine/tstack.h"
#include "platform/fontcache.h"
#include "platform/gdi.h"
#include "platform/pixmap.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "plugins/cbtables.h"
#include "plugins/tests/bundles.h"

namespace {

TEST(CallbackTables, SizesAndFilledSlots) {
  traceClear();
  initCallbacks();
  const struct {
    cbgroup group;
    int slots;
  } sizes[] = {{cbgroup::hwnd, kHWNDslots}, {cbgroup::gdi, kGDIslots},   {cbgroup::fval, kFVALslots},
               {cbgroup::qlist, kQLISTslots}, {cbgroup::bmp, kBMPslots}, {cbgroup::eco, kECOslots},
               {cbgroup::crb, kCRBslots},   {cbgroup::pri, kPRIslots},   {cbgroup::qfile, kQFILEslots},
               {cbgroup::dam, kDAMslots},   {cbgroup::jpi, kJPIslots}};
  for (const auto& s : sizes) {
    EXPECT_EQ(cbslots(s.group), s.slots);
    EXPECT_NE(cbtable(s.group), nullptr);
  }
  // What the host serves, and what it leaves to layers not built.
  EXPECT_NE(cbtable(cbgroup::hwnd)[kHwndDefWindowProc], nullptr);
  EXPECT_NE(cbtable(cbgroup::hwnd)[kHwndBeginPaint], nullptr);
  EXPECT_NE(cbtable(cbgroup::gdi)[kGdiFillRect], nullptr);
  EXPECT_EQ(cbtable(cbgroup::gdi)[0], nullptr);
  EXPECT_NE(cbtable(cbgroup::fval)[kFvalConstruct], nullptr);
  EXPECT_EQ(cbtable(cbgroup::hwnd)[kHwndCreateWindow], nullptr);
  // A second filling is traced and changes nothing.
  const void* before = cbtable(cbgroup::fval)[kFvalSetLong];
  initCallbacks();
  EXPECT_EQ(cbtable(cbgroup::fval)[kFvalSetLong], before);
  EXPECT_TRUE(plugtest::traced({"callback tables", "filled already"}));
  traceClear();
}

// Drawing through the drawing table as a component draws: primitives reach
// a context of the program's; an address that is no context is passed over.
TEST(CallbackTables, DrawingSlotsDrawIntoTheProgramsContexts) {
  initCallbacks();
  EXTcallbacks gdi = cbtable(cbgroup::gdi);
  GDI_init();
  HBITMAP page = GDIcreateBitmap(40, 30, 32);
  HDCstruct* dc = nullptr;
  GDIcreateScreenDC(&dc);
  GDIselectBitmap(dc, page);
  using namespace extslot;
  auto setpixel = reinterpret_cast<DcSetPixel>(gdi[kGdiSetPixel]);
  auto getpixel = reinterpret_cast<DcGetPixel>(gdi[kGdiGetPixel]);
  setpixel(dc, 3, 4, 0x123456);
  EXPECT_EQ(getpixel(dc, 3, 4) & 0xFFFFFF, 0x123456u);
  qrect r{0, 0, 29, 39};
  reinterpret_cast<DcFillShape>(gdi[kGdiFillEllipse])(dc, &r, GDIgetStockBrush(0));
  reinterpret_cast<DcColour>(gdi[kGdiSetBkColor])(dc, 0x00FF00);
  EXPECT_EQ(reinterpret_cast<DcGetColour>(gdi[kGdiGetBkColor])(dc) & 0xFFFFFF, 0x00FF00u);
  int notadc = 0;
  auto* bogus = reinterpret_cast<HDCstruct*>(&notadc);
  setpixel(bogus, 1, 1, 0);
  reinterpret_cast<DcRect>(gdi[kGdiInvertRect])(bogus, &r);
  EXPECT_EQ(getpixel(bogus, 1, 1), 0u);
  EXPECT_EQ(notadc, 0);
  GDIselectBitmap(dc, nullptr);
  GDIdeleteScreenDC(dc);
  GDIdeleteBitmap(page);
}

// Fonts, text, regions and bitmaps through the drawing table: a font the
// program made measures and is selected; a region of a plug-in's fills
// its shape; a bitmap made for a plug-in is drawn; what the program did
// not make is refused.
TEST(CallbackTables, FontRegionAndBitmapSlotsWorkOnWhatTheProgramMade) {
  initCallbacks();
  EXTcallbacks gdi = cbtable(cbgroup::gdi);
  GDI_init();
  using namespace extslot;
  HBITMAP page = GDIcreateBitmap(40, 30, 32);
  HDCstruct* dc = nullptr;
  GDIcreateScreenDC(&dc);
  GDIselectBitmap(dc, page);
  // Fonts and text.
  qfnt spec;
  reinterpret_cast<Qfnt>(gdi[kGdiQfnt])(&spec, 12, 1, 0, 0);
  HFONTstruct* font = reinterpret_cast<CreateFont>(gdi[kGdiCreateFont])(&spec, kStylePlain);
  ASSERT_NE(font, nullptr);
  EXPECT_NE(reinterpret_cast<SelectFont>(gdi[kGdiSelectFont])(dc, font), nullptr);
  uint8_t text[] = "Wide";
  auto width = reinterpret_cast<DcTextWidth>(gdi[kGdiTextWidth]);
  EXPECT_GT(width(dc, text, 4), width(dc, text, 1));
  EXPECT_EQ(width(dc, text, 0), 0);
  EXPECT_GT(reinterpret_cast<FontHeight>(gdi[kGdiFontHeight])(&spec), 0);
  EXPECT_GT(reinterpret_cast<DcFontPart>(gdi[kGdiDcFontPart])(dc, kFontPartAscent), 0);
  EXPECT_EQ(reinterpret_cast<DcFontPart>(gdi[kGdiDcFontPart])(dc, 99), 0) << "no such part";
  qfnt bigger = spec;
  EXPECT_EQ(reinterpret_cast<FontStep>(gdi[kGdiFontIncSize])(&bigger), 1);
  EXPECT_EQ(bigger.size, 13);
  int notafont = 0;
  EXPECT_EQ(reinterpret_cast<SelectFont>(gdi[kGdiSelectFont])(dc, reinterpret_cast<HFONTstruct*>(&notafont)),
            nullptr);
  reinterpret_cast<DeleteFont>(gdi[kGdiDeleteFont])(reinterpret_cast<HFONTstruct*>(&notafont));
  EXPECT_EQ(notafont, 0);
  // A round rectangle region filled: its middle painted, its corner not.
  EXTregion region{};
  reinterpret_cast<void (*)(EXTregion*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)>(
      gdi[kGdiCreateRoundRectRgn])(&region, 0, 0, 20, 20, 16, 16);
  qrect inside{8, 8, 11, 11}, outside{30, 30, 31, 31};
  auto inregion = reinterpret_cast<RectInRegion>(gdi[kGdiRectInRegion]);
  EXPECT_EQ(inregion(&region, &inside), 1);
  EXPECT_EQ(inregion(&region, &outside), 0);
  qrect all{0, 0, 29, 39};
  GDIfillRect(dc, &all, GDIgetStockBrush(0));
  const uint32_t white = GDIgetPixel(dc, 10, 10) & 0xFFFFFF;
  reinterpret_cast<DcRegionBrush>(gdi[kGdiFillRgn])(dc, &region, GDIgetStockBrush(4));
  EXPECT_NE(GDIgetPixel(dc, 10, 10) & 0xFFFFFF, white);
  EXPECT_EQ(GDIgetPixel(dc, 0, 0) & 0xFFFFFF, white) << "the corner lies outside the round rectangle";
  std::free(region.points);
  // A bitmap made for the plug-in is drawn; the program's own page is not
  // the plug-in's to draw or delete.
  HBITMAP made = reinterpret_cast<CreateBitmap>(gdi[kGdiCreateBitmap])(4, 4, 32, dc);
  ASSERT_NE(made, nullptr);
  qrect src{0, 0, 3, 3}, dst{0, 0, 3, 3};
  auto drawbitmap = reinterpret_cast<DrawBitmap>(gdi[kGdiDrawBitmap]);
  EXPECT_EQ(drawbitmap(dc, page, nullptr, &src, &dst, 0), 0);
  EXPECT_EQ(reinterpret_cast<CreateBitmap>(gdi[kGdiCreateBitmap])(0, 4, 32, dc), nullptr);
  reinterpret_cast<DeleteBitmap>(gdi[kGdiDeleteBitmap])(page);
  EXPECT_EQ(GDIgetPixel(dc, 0, 0) & 0xFFFFFF, white) << "the page is still there";
  reinterpret_cast<DeleteBitmap>(gdi[kGdiDeleteBitmap])(made);
  reinterpret_cast<DeleteFont>(gdi[kGdiDeleteFont])(font);
  GDIselectBitmap(dc, nullptr);
  GDIdeleteScreenDC(dc);
  GDIdeleteBitmap(page);
}

// Values through the value table, as the SDK's value wrapper calls it.
TEST(CallbackTables, ValueSlotsWorkOnTheProgramsValues) {
  initCallbacks();
  EXTcallbacks fval = cbtable(cbgroup::fval);
  auto construct = reinterpret_cast<extslot::FvalConstruct>(fval[kFvalConstruct]);
  auto destruct = reinterpret_cast<extslot::FvalDestruct>(fval[kFvalDestruct]);
  auto setlong = reinterpret_cast<extslot::FvalSetLong>(fval[kFvalSetLong]);
  auto getlong = reinterpret_cast<extslot::FvalGetLong>(fval[kFvalGetLong]);
  auto isnull = reinterpret_cast<extslot::FvalTest>(fval[kFvalIsNull]);
  fldval* v = construct();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->gettype(), fftNone);
  setlong(v, 42);
  EXPECT_EQ(getlong(v), 42);
  EXPECT_EQ(v->gettype(), kInteger);
  EXPECT_EQ(isnull(v), 0);
  destruct(v);
}

// A window of the layer with its default handling (which lets every
// position change pass).
struct plainproc : WNDprocClass {
  uint32_t WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long) override {
    return static_cast<uint32_t>(DefWindowProc(h, msg, wParam, lParam));
  }
};

// The window slots are the window layer's calls, a plug-in's rectangles in
// its client coordinates with the last row and column included; a window
// that is gone is answered as none.
TEST(CallbackTables, WindowSlotsActOnTheLayersWindows) {
  initCallbacks();
  EXTcallbacks hwnd = cbtable(cbgroup::hwnd);
  auto show = reinterpret_cast<extslot::ShowWindow>(hwnd[kHwndShowWindow]);
  auto move = reinterpret_cast<extslot::MoveWindow>(hwnd[kHwndMoveWindow]);
  auto windowrect = reinterpret_cast<extslot::GetWindowRect>(hwnd[kHwndGetWindowRect]);
  auto clientrect = reinterpret_cast<extslot::GetWindowRect>(hwnd[kHwndGetClientRect]);
  auto parent = reinterpret_cast<extslot::GetParent>(hwnd[kHwndGetParent]);
  auto getlong = reinterpret_cast<extslot::GetWindowLong>(hwnd[kHwndGetWindowLong]);
  auto destroy = reinterpret_cast<extslot::DestroyWindow>(hwnd[kHwndDestroyWindow]);
  ASSERT_NE(show, nullptr);
  ASSERT_NE(move, nullptr);
  ASSERT_NE(hwnd[kHwndInvalidateRect], nullptr);
  constexpr int32_t kStyleLong = -16;
  plainproc proc;
  OSwindow os(qrect{0, 0, 99, 99}, 0);
  qrect all{0, 0, 99, 99};
  HWNDstruct* root = doCreateWindow(nullptr, &os, 0, 0, &proc, &all, nullptr);
  qrect at{10, 10, 19, 19};
  HWNDstruct* w = doCreateWindow(root, nullptr, kWSchild | kWSvisible, 0, &proc, &at, nullptr);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(parent(w), root);
  move(w, 5, 6, 30, 20, 0);
  qrect r;
  windowrect(w, &r);
  EXPECT_EQ(r.top, 6);
  EXPECT_EQ(r.left, 5);
  clientrect(w, &r);
  EXPECT_EQ(r.bottom, 19);
  EXPECT_EQ(r.right, 29);
  EXPECT_NE(static_cast<uint32_t>(getlong(w, kStyleLong)) & kWSvisible, 0u);
  show(w, 0);
  EXPECT_EQ(static_cast<uint32_t>(getlong(w, kStyleLong)) & kWSvisible, 0u);
  destroy(w);
  EXPECT_EQ(parent(w), nullptr);
  clientrect(w, &r);
  EXPECT_EQ(r.right, 0);
  WNDdestroyWindow(root);
}

}  // namespace
