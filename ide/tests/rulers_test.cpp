// The rulers of a design editor's window, drawn off-screen and compared
// with a golden picture: a scale in inches along the top and the left that
// starts at the design's edge, the mouse's marker on each, and a drag's
// edges drawn inverting, so that drawing them again takes them away. The
// scale goes on past its first bitmap, scrolled with the design, follows
// the units of the preferences, and an editor opens with the rulers its
// class was designed with.

#include <gtest/gtest.h>

#include <cairo.h>

#include "app/tests/rootfixture.h"
#include "core/iface/appsvc.h"
#include "core/text/csetclass.h"
#include "fields/tqfruler.h"
#include "fields/tqwfld.h"
#include "ide/designsel.h"
#include "ide/tqffmtref.h"
#include "library/appfile.h"
#include "library/fonttab.h"
#include "library/inherit.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tests/golden.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"
#include "windows/wrprops.h"

namespace {

// Design available: the classes are no one's private ones.
class designsvc : public appservice {
 public:
  bool isdevelopment() override { return true; }
};

class DesignRulers : public roottest::rootfx {
 protected:
  static constexpr qrect kPlace{100, 50, 219, 349};
  static void SetUpTestSuite() { ASSERT_EQ(csetclass::initialise(), 0); }
  void SetUp() override {
    rootfx::SetUp();
    before = setappservice(&svc);
    host->setcuruser(0);
    WND_init();
    setmeasureincm(false);
  }
  // An editor of a window class (a new one unless given) of place's size,
  // on the screen.
  void open(const qrect& place, int32_t cls = 0) {
    place_ = place;
    os = new OSwindow(place, 0);
    editor = new tqfFmtref(kEditWindow, 0, 0, fmtref{host.get(), cls ? cls : newclass("wDesign", kFmtWindow)});
    FLDcreateStruct c;
    c.port = os;
    c.style = kWSvisible | kWSclipChildren;
    c.rect = qrect{0, 0, place.bottom - place.top, place.right - place.left};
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
    setmeasureincm(false);
    setappservice(before);
    rootfx::TearDown();
  }
  // The colour of a pixel of the window's picture.
  uint32_t pixel(int32_t x, int32_t y) {
    cairo_surface_t* s = os->backbuffer();
    cairo_surface_flush(s);
    const auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
  }
  // Whether the top ruler shows a tick at x of its window: a dark pixel
  // low in the ruler, below the labels, where every tick reaches.
  bool tickAt(int32_t x) {
    qpoint at{kTickRow, x};
    WNDmapWindowPoint(editor->horzRuler()->hwnd(), kHWNDscreen, &at);
    const uint32_t c = pixel(at.h - place_.left, at.v - place_.top);
    return (c & 0xFF) < 0x80 && ((c >> 8) & 0xFF) < 0x80 && ((c >> 16) & 0xFF) < 0x80;
  }
  // A point of the design (its window's coordinates) on the screen.
  qpoint onscreen(int32_t v, int32_t h) {
    qpoint p{v, h};
    WNDmapWindowPoint(editor->hwnd(), kHWNDscreen, &p);
    return p;
  }

  // Marks outline (the screen's coordinates) on the rulers as a drag
  // does; given again, it goes.
  void markOutline(qrect outline) {
    tqwfld::rulerrect given{&outline, nullptr};
    editor->WndProc(editor->hwnd(), 1037, tqwfld::kDesignRulers, tqwfld::kRulersRect,
                    reinterpret_cast<unsigned long>(&given));
  }
  // The colour of the top ruler near its top edge at h on the screen.
  uint32_t topRulerAt(int32_t h) {
    qpoint edge{2, 0};
    WNDmapWindowPoint(editor->horzRuler()->hwnd(), kHWNDscreen, &edge);
    return pixel(h - place_.left, edge.v - place_.top);
  }

  static constexpr int32_t kTickRow = 15;
  designsvc svc;
  appservice* before = nullptr;
  qrect place_{};
  OSwindow* os = nullptr;
  tqfFmtref* editor = nullptr;
};

TEST_F(DesignRulers, TheRulersShowTheScaleTheMouseAndADrag) {
  open(kPlace);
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
  const qrect outline{a.v, a.h, b.v, b.h};
  const uint32_t before = topRulerAt(a.h);
  markOutline(outline);
  EXPECT_NE(topRulerAt(a.h), before) << "the drag's left edge shows";
  EXPECT_TRUE(golden::matches(os->backbuffer(), "design_rulers", golden::tolerance{8, 60}));
  markOutline(outline);
  EXPECT_EQ(topRulerAt(a.h), before) << "drawn again, it goes";

  // The mouse forgotten, its markers go.
  designrulers::clearRulerMousePosition();
  EXPECT_LT(editor->horzRuler()->marker().right, editor->horzRuler()->marker().left);
  EXPECT_LT(editor->vertRuler()->marker().bottom, editor->vertRuler()->marker().top);

  editor->showRulers(false);
  EXPECT_EQ(editor->horzRuler(), nullptr);
}

// An outline marked before the rulers have painted is not drawn, and its
// unmarking once they have draws nothing either.
TEST_F(DesignRulers, AnOutlineMarkedBeforeTheRulersPaintedLeavesNoLine) {
  open(kPlace);
  editor->showRulers(true);
  ASSERT_FALSE(editor->horzRuler()->painted());
  const qpoint a = onscreen(20, 100), b = onscreen(50, 150);
  const qrect outline{a.v, a.h, b.v, b.h};
  markOutline(outline);
  wndevents::updateWindows();
  ASSERT_TRUE(editor->horzRuler()->painted());
  const uint32_t before = topRulerAt(a.h);
  markOutline(outline);
  EXPECT_EQ(topRulerAt(a.h), before) << "no line where none was drawn";
  // Marked afresh, it shows.
  markOutline(outline);
  EXPECT_NE(topRulerAt(a.h), before);
}

// A design wider than the scale's first bitmap: the ticks go on where it
// ends, in step with the inches before it, also once the design scrolls.
TEST_F(DesignRulers, TheScaleGoesOnPastItsFirstBitmap) {
  open(qrect{100, 50, 219, 2449});
  editor->showRulers(true);
  ASSERT_NE(editor->horzRuler(), nullptr);
  // The design window's scroll (in its units) moves the scale with it.
  HWNDstruct* frame = editor->frameHwnd();
  WNDsetScrollRange(frame, 0, 0, 1000, 100, 0);
  for (const long scroll : {0L, 20L}) {
    WNDsetScrollPos(frame, 0, scroll, 0);
    WNDinvalidateRect(editor->horzRuler()->hwnd(), nullptr);
    wndevents::updateWindows();
    const int32_t shift = static_cast<int32_t>(scroll) * editor->horzRuler()->scrollunit(0);
    // Inch n at 72 n less the scroll, its half at 36 more, nothing just
    // before it: inches 3 and 4 on the first bitmap, 28 to 32 past it.
    for (int32_t inch : {3, 4, 28, 29, 30, 31, 32}) {
      const int32_t x = 72 * inch - shift;
      EXPECT_TRUE(tickAt(x)) << "inch " << inch << " scrolled " << scroll;
      EXPECT_TRUE(tickAt(x + 36)) << "half inch " << inch << " scrolled " << scroll;
      EXPECT_FALSE(tickAt(x - 3)) << "before inch " << inch << " scrolled " << scroll;
    }
  }
}

// Assigning the centimetres preference draws every ruler's scale again in
// centimetres at once; assigning it back, in inches.
TEST_F(DesignRulers, TheRulersFollowTheUnitsOfThePreferences) {
  open(qrect{100, 50, 219, 2449});
  editor->showRulers(true);
  ASSERT_NE(editor->horzRuler(), nullptr);
  wndevents::updateWindows();
  // The preference starts as inches, as the rulers do.
  EXPECT_EQ(run("set n to $root.$prefs.$centimetres.$assign(0)").n, 1);
  ASSERT_FALSE(measureincm());
  wndevents::updateWindows();
  ASSERT_TRUE(tickAt(72 * 30));
  EXPECT_EQ(run("set n to $root.$prefs.$centimetres.$assign(1)").n, 1);
  EXPECT_TRUE(measureincm());
  EXPECT_EQ(editor->horzRuler()->origin(), 28);
  EXPECT_EQ(editor->vertRuler()->origin(), 28);
  wndevents::updateWindows();
  // Centimetre n at its pixel less the origin's; the inch's tick gone.
  for (int32_t cm : {1, 2, 75}) {
    const auto x = static_cast<int32_t>((1000 * (cm + 1) * 28.34645669 + 500) / 1000) - 28;
    EXPECT_TRUE(tickAt(x)) << "centimetre " << cm;
  }
  EXPECT_FALSE(tickAt(72 * 30 - 3));
  EXPECT_EQ(run("set n to $root.$prefs.$centimetres.$assign(0)").n, 1);
  EXPECT_FALSE(measureincm());
  EXPECT_EQ(editor->horzRuler()->origin(), 74);
  wndevents::updateWindows();
  EXPECT_TRUE(tickAt(72 * 30));
}

// A window class designed with its rulers shown opens with them; another
// opens without.
TEST_F(DesignRulers, AnEditorOpensWithTheRulersItsClassWasDesignedWith) {
  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "designed with rulers" : "designed without");
    const int32_t cls = newclass(shown ? "wRulers" : "wPlain", kFmtWindow);
    {
      classholder holder(fmtref{host.get(), cls});
      ASSERT_NE(holder.get(), nullptr);
      wrprops::setrulersflag(*holder.get(), shown);
      holder->setalt(kFmtColHeader);
      ASSERT_EQ(host->save(cls, nullptr), 0);
    }
    open(kPlace, cls);
    EXPECT_EQ(editor->horzRuler() != nullptr, shown);
    EXPECT_EQ(editor->vertRuler() != nullptr, shown);
    delete editor;
    delete os;
    editor = nullptr;
    os = nullptr;
  }
}

}  // namespace
