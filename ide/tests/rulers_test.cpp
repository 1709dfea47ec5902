// The rulers of a design editor's window, drawn off-screen and compared
// with a golden picture: a scale in inches along the top and the left that
// starts at the design's edge, the mouse's marker on each, and a drag's
// edges drawn inverting, so that drawing them again takes them away.

#include <gtest/gtest.h>

#include <cairo.h>

#include "core/text/csetclass.h"
#include "fields/tqfruler.h"
#include "fields/tqwfld.h"
#include "ide/designsel.h"
#include "ide/tqffmtref.h"
#include "library/appfile.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tests/golden.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"

namespace {

class DesignRulers : public ::testing::Test {
 protected:
  static constexpr qrect kPlace{100, 50, 219, 349};
  static void SetUpTestSuite() { ASSERT_EQ(csetclass::initialise(), 0); }
  void SetUp() override {
    WND_init();
    os = new OSwindow(kPlace, 0);
    editor = new tqfFmtref(kEditWindow, 0, 0, fmtref{&lib, 1});
    FLDcreateStruct c;
    c.port = os;
    c.style = kWSvisible | kWSclipChildren;
    c.rect = qrect{0, 0, 119, 299};
    editor->getwnd()->setvisible(1);
    ASSERT_TRUE(editor->setup(&c));
    editor->setBackgroundFill(0, 0, 0xFFFFFF);
    WNDshowTopLevel(os, true);
    os->setactive(true);
  }
  void TearDown() override {
    delete editor;
    delete os;
    tqfRuler::destroyGlobalRulers();
  }
  // The colour of a pixel of the window's picture.
  uint32_t pixel(int32_t x, int32_t y) {
    cairo_surface_t* s = os->backbuffer();
    cairo_surface_flush(s);
    const auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
  }
  // A point of the design (its window's coordinates) on the screen.
  qpoint onscreen(int32_t v, int32_t h) {
    qpoint p{v, h};
    WNDmapWindowPoint(editor->hwnd(), kHWNDscreen, &p);
    return p;
  }

  tqappfile lib;
  OSwindow* os = nullptr;
  tqfFmtref* editor = nullptr;
};

TEST_F(DesignRulers, TheRulersShowTheScaleTheMouseAndADrag) {
  editor->showRulers(true);
  ASSERT_NE(editor->vertRuler(), nullptr);
  ASSERT_NE(editor->horzRuler(), nullptr);
  // The scale's 0 is an inch on from where it starts.
  EXPECT_EQ(editor->horzRuler()->origin(), 74);
  wndevents::updateWindows();
  ASSERT_TRUE(editor->horzRuler()->painted());

  // The mouse at a point of the design marks it on both rulers.
  designrulers::mouseAt(editor, onscreen(40, 60));
  wndevents::updateWindows();
  qrect marker = editor->horzRuler()->marker();
  qpoint at{marker.top, marker.left};
  WNDmapWindowPoint(editor->horzRuler()->hwnd(), kHWNDscreen, &at);
  EXPECT_EQ(at.h, onscreen(40, 60).h);
  marker = editor->vertRuler()->marker();
  at = qpoint{marker.top, marker.left};
  WNDmapWindowPoint(editor->vertRuler()->hwnd(), kHWNDscreen, &at);
  EXPECT_EQ(at.v, onscreen(40, 60).v);

  // A drag's edges show inverting; shown twice, they go.
  const qpoint a = onscreen(20, 100), b = onscreen(50, 150);
  qrect outline{a.v, a.h, b.v, b.h};
  tqwfld::rulerrect given{&outline, nullptr};
  const auto drag = [&] {
    editor->WndProc(editor->hwnd(), 1037, tqwfld::kDesignRulers, tqwfld::kRulersRect,
                    reinterpret_cast<unsigned long>(&given));
  };
  // The window's picture starts at its place on the screen.
  qpoint edge{2, 0};
  WNDmapWindowPoint(editor->horzRuler()->hwnd(), kHWNDscreen, &edge);
  const int32_t y = edge.v - kPlace.top, x = a.h - kPlace.left;
  const uint32_t before = pixel(x, y);
  drag();
  EXPECT_NE(pixel(x, y), before) << "the drag's left edge shows";
  EXPECT_TRUE(golden::matches(os->backbuffer(), "design_rulers", golden::tolerance{8, 60}));
  drag();
  EXPECT_EQ(pixel(x, y), before) << "drawn again, it goes";

  // The mouse forgotten, its markers go.
  designrulers::clearRulerMousePosition();
  EXPECT_LT(editor->horzRuler()->marker().right, editor->horzRuler()->marker().left);
  EXPECT_LT(editor->vertRuler()->marker().bottom, editor->vertRuler()->marker().top);

  editor->showRulers(false);
  EXPECT_EQ(editor->horzRuler(), nullptr);
}

}  // namespace
