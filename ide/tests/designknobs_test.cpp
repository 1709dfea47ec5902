// The selection knobs of a design window: eight 5 by 5 knob windows around
// the selection (two on the ends of a line), their looks and cursors for a
// plain, locked or inherited selection, and a knob's drag, which sizes the
// selected fields by the sides it moves as one undo step, or hands the
// click to the design's top field when the design is not in front.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/data/crbtype.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "fields/tests/fieldwindowfx.h"
#include "fields/tqbobj.h"
#include "fields/tqfbobj.h"
#include "fields/tqfld.h"
#include "fields/tqwfld.h"
#include "ide/designknobs.h"
#include "ide/designsel.h"
#include "ide/propinsp.h"
#include "library/convrecords.h"
#include "platform/cursor.h"
#include "platform/errors.h"
#include "platform/tests/golden.h"
#include "platform/hwnd.h"
#include "platform/keyboard.h"
#include "platform/tests/wndfx.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"

namespace {

// The design's top field, counting the presses it is handed.
class pressedtop : public tqwfld {
 public:
  explicit pressedtop(int32_t kind = 700) : tqwfld(kind) {}
  using tqwfld::WndProc;
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override {
    if (msg == kWMlButtonDown && hwnd == this->hwnd()) {
      presses++;
      pressed = WNDunpackPoint(lParam);
    }
    if (msg == kMsgDesign) designcodes.push_back(wParam);
    return tqwfld::WndProc(hwnd, msg, wParam, lParam, extra);
  }
  int presses = 0;
  qpoint pressed{};  // where the last press was, in the top field's window
  std::vector<unsigned long> designcodes;
};

// A line object: it answers that it is a line, and gives its end points
// (start top-left, end bottom-right, in its parent window's coordinates).
class linefield : public tqfld {
 public:
  using tqfld::tqfld;
  using tqfld::WndProc;
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override {
    if (msg == kMsgDesign && wParam == kIsLine) return 1;
    if (msg == kMsgDesign && wParam == kLineRect && lParam != 0) {
      *reinterpret_cast<qrect*>(lParam) = ends;
      return 1;
    }
    return tqfld::WndProc(hwnd, msg, wParam, lParam, extra);
  }
  static constexpr unsigned long kLineRect = 3, kIsLine = 28;
  qrect ends{};
};

bool operator==(const qrect& a, const qrect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

class DesignKnobs : public fieldtest::fieldwindowfx<pressedtop> {
 protected:
  void SetUp() override {
    WND_init();
    makewindow(new pressedtop, 300, 200);
    top->setBackgroundFill(0, 0, 0xFFFFFF);
    wnd->tofront(1, 1);
    first = make<tqfld>(1, qrect{10, 10, 29, 109});
    second = make<tqfld>(2, qrect{50, 150, 79, 199});
  }
  void TearDown() override {
    tqfDesignKnob::killKnobs();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    dropwindow();
  }
  // A field being designed in the window.
  template <class F>
  F* make(short number, const qrect& r) {
    F* f = fieldtest::makefield<F>(top, number, r);
    f->state(2) |= tqfld::kState2Design;
    return f;
  }
  // Where knob index stands, in the top field's window.
  qrect knobAt(int16_t index) {
    qrect r;
    WNDgetWindowRect(tqfDesignKnob::knob(index)->window(), &r);
    WNDmapWindowRect(kHWNDdesktop, top->hwnd(), &r);
    return r;
  }
  bool shown(int16_t index) {
    const tqfDesignKnob* k = tqfDesignKnob::knob(index);
    return k != nullptr && WNDisWindowVisible(k->window());
  }
  intptr_t cursor(int16_t index) {
    return reinterpret_cast<intptr_t>(WNDgetWindowCursor(tqfDesignKnob::knob(index)->window()));
  }
  qrect place(tqfld* f) {
    qrect r;
    f->getHwndRect(&r);
    return r;
  }
  // Knob index is pressed at its centre, dragged by (dv, dh) and let go.
  void dragKnob(int16_t index, int32_t dv, int32_t dh) {
    const qrect k = knobAt(index);
    const int32_t v = k.top + 2, h = k.left + 2;
    button_(SDL_MOUSEBUTTONDOWN, h, v);
    motion(h + dh / 2, v + dv / 2, SDL_BUTTON_LMASK);
    motion(h + dh, v + dv, SDL_BUTTON_LMASK);
    button_(SDL_MOUSEBUTTONUP, h + dh, v + dv);
    wndevents::dispatchEvents(0);
  }
  tqfld* first = nullptr;
  tqfld* second = nullptr;
};

TEST_F(DesignKnobs, EightKnobsSurroundTheSelectionAndFollowItsUnion) {
  ASSERT_TRUE(designsel::selectField(top, first, true));
  ASSERT_TRUE(tqfDesignKnob::visible());
  // The first field (10, 10, 29, 109) widened by 3: (7, 7, 32, 112), its
  // middles at 59 across and 19 down.
  struct expected {
    qrect at;
    intptr_t cursor;
  };
  const expected knobs[tqfDesignKnob::kKnobCount] = {
      {{7, 7, 11, 11}, stdcursor::kSizeNWSE},    {{7, 57, 11, 61}, stdcursor::kSizeV},
      {{7, 108, 11, 112}, stdcursor::kSizeNESW}, {{28, 7, 32, 11}, stdcursor::kSizeNESW},
      {{28, 57, 32, 61}, stdcursor::kSizeV},     {{28, 108, 32, 112}, stdcursor::kSizeNWSE},
      {{17, 7, 21, 11}, stdcursor::kSizeH},      {{17, 108, 21, 112}, stdcursor::kSizeH}};
  for (int16_t i = 0; i < tqfDesignKnob::kKnobCount; i++) {
    EXPECT_TRUE(shown(i)) << i;
    EXPECT_TRUE(knobAt(i) == knobs[i].at) << i;
    EXPECT_EQ(cursor(i), knobs[i].cursor) << i;
    EXPECT_TRUE(isKnobWindow(tqfDesignKnob::knob(i)->window())) << i;
  }
  EXPECT_FALSE(isKnobWindow(first->hwnd()));
  EXPECT_FALSE(first->designlook() & tqfld::kLookOwnKnobs) << "the knobs alone show a single selection";

  // With the second (50, 150, 79, 199) the union is (10, 10, 79, 199);
  // the same knob windows move there.
  std::vector<HWNDstruct*> made;
  for (int16_t i = 0; i < tqfDesignKnob::kKnobCount; i++) made.push_back(tqfDesignKnob::knob(i)->window());
  ASSERT_TRUE(designsel::selectField(top, second, true));
  for (int16_t i = 0; i < tqfDesignKnob::kKnobCount; i++) EXPECT_EQ(tqfDesignKnob::knob(i)->window(), made[i]);
  EXPECT_TRUE(knobAt(tqfDesignKnob::kTopLeft) == (qrect{7, 7, 11, 11}));
  EXPECT_TRUE(knobAt(tqfDesignKnob::kBottomRight) == (qrect{78, 198, 82, 202}));
  EXPECT_TRUE(knobAt(tqfDesignKnob::kMiddleLeft) == (qrect{42, 7, 46, 11}));
  EXPECT_TRUE(first->designlook() & tqfld::kLookOwnKnobs);
  EXPECT_TRUE(second->designlook() & tqfld::kLookOwnKnobs);

  designsel::selectField(top, first, false);
  designsel::selectField(top, second, false);
  EXPECT_FALSE(tqfDesignKnob::visible());
  for (int16_t i = 0; i < tqfDesignKnob::kKnobCount; i++) EXPECT_FALSE(shown(i)) << i;
}

// Knobs put behind a field stay behind it among its siblings; knobs whose
// window goes with their parent's are forgotten.
TEST_F(DesignKnobs, KnobsGoBehindAFieldAndGoWithTheirWindow) {
  const auto below = [](HWNDstruct* w, HWNDstruct* knob) {
    for (HWNDstruct* at = w->next; at != nullptr; at = at->next)
      if (at == knob) return true;
    return false;
  };
  ASSERT_TRUE(designsel::selectField(top, first, true));
  HWNDstruct* const knob = tqfDesignKnob::knob(tqfDesignKnob::kTopLeft)->window();
  ASSERT_FALSE(below(first->frameHwnd(), knob)) << "shown on top";
  gKnobsToback(first);
  EXPECT_TRUE(below(first->frameHwnd(), knob));

  dropwindow();
  top = nullptr, wnd = nullptr, os = nullptr;
  EXPECT_FALSE(tqfDesignKnob::visible());
  EXPECT_EQ(tqfDesignKnob::topField(), nullptr);
  for (int16_t i = 0; i < tqfDesignKnob::kKnobCount; i++) EXPECT_EQ(tqfDesignKnob::knob(i), nullptr) << i;
}

// The one knob set follows the design whose selection was placed last:
// the same windows move into the other design, whose top field had them
// last hears that they left.
TEST_F(DesignKnobs, TheKnobsMoveToAnotherDesignAndTellTheOneTheyLeft) {
  ASSERT_TRUE(designsel::selectField(top, first, true));
  HWNDstruct* const knob = tqfDesignKnob::knob(tqfDesignKnob::kTopLeft)->window();
  OSwindow otheros(qrect{350, 50, 449, 249}, 0);
  auto* other = new pressedtop;  // goes before its window, as a window field does
  tqwnd otherwnd(other, qrect{350, 50, 449, 249}, 0, 1);
  other->setWind(&otherwnd);
  FLDcreateStruct c;
  c.port = &otheros;
  c.style = kWSvisible | kWSclipChildren;
  c.rect = qrect{0, 0, 99, 199};
  ASSERT_TRUE(other->setup(&c));
  tqfld* const field = fieldtest::makefield(other, 1, qrect{20, 20, 39, 79});
  field->state(2) |= tqfld::kState2Design;

  constexpr unsigned long kKnobsLeft = 11;
  top->designcodes.clear();
  ASSERT_TRUE(designsel::selectField(other, field, true));
  EXPECT_EQ(tqfDesignKnob::topField(), other);
  EXPECT_EQ(tqfDesignKnob::knob(tqfDesignKnob::kTopLeft)->window(), knob) << "moved, not made again";
  EXPECT_EQ(WNDgetParent(knob), other->hwnd());
  EXPECT_EQ(std::count(top->designcodes.begin(), top->designcodes.end(), kKnobsLeft), 1);
  tqfDesignKnob::killKnobs();
  delete other;
}

// A line each way it may run, from its start (top, left) to its end
// (bottom, right), and the knobs on those points.
struct linecase {
  qrect ends;
  int16_t start, end;
};
constexpr linecase kLineWays[] = {
    {{110, 30, 150, 110}, tqfDesignKnob::kTopLeft, tqfDesignKnob::kBottomRight},   // down and right
    {{150, 110, 110, 30}, tqfDesignKnob::kBottomRight, tqfDesignKnob::kTopLeft},   // up and left
    {{150, 30, 110, 110}, tqfDesignKnob::kBottomLeft, tqfDesignKnob::kTopRight},   // up and right
    {{110, 110, 150, 30}, tqfDesignKnob::kTopRight, tqfDesignKnob::kBottomLeft},   // down and left
};

TEST_F(DesignKnobs, ALineShowsTwoKnobsOnItsEndsByItsDirection) {
  auto* line = make<linefield>(3, qrect{100, 20, 160, 120});
  for (const linecase& c : kLineWays) {
    designsel::selectField(top, line, false);
    line->ends = c.ends;
    ASSERT_TRUE(designsel::selectField(top, line, true));
    ASSERT_TRUE(tqfDesignKnob::isLine());
    for (int16_t i = 0; i < tqfDesignKnob::kKnobCount; i++) {
      const bool used = i == c.start || i == c.end;
      EXPECT_EQ(shown(i), used) << c.ends.top << "," << c.ends.left << " knob " << i;
      EXPECT_EQ(tqfDesignKnob::knob(i)->idle(), !used);
      if (used) {
        EXPECT_EQ(cursor(i), stdcursor::kCross);
      }
    }
    // Each used knob is centred on its end point.
    EXPECT_TRUE(knobAt(c.start) == (qrect{c.ends.top - 2, c.ends.left - 2, c.ends.top + 2, c.ends.left + 2}));
    EXPECT_TRUE(knobAt(c.end) == (qrect{c.ends.bottom - 2, c.ends.right - 2, c.ends.bottom + 2, c.ends.right + 2}));
  }
}

TEST_F(DesignKnobs, TheKnobsShowALockedOrInheritedSelection) {
  struct lookcase {
    const char* name;
    bool locked;
    int16_t classlevel;
    uint32_t centre, corner;
    intptr_t cursor;
  };
  const uint32_t inherited = tqfld::inheritedColour();
  const lookcase cases[] = {
      {"plain", false, 0, 0x000000, 0x000000, stdcursor::kSizeNWSE},
      {"locked", true, 0, 0xFFFFFF, 0x000000, kCursorArrow},
      {"inherited", false, 1, inherited, inherited, kCursorArrow},
  };
  for (const lookcase& c : cases) {
    designsel::selectField(top, first, false);
    first->setdesignlook(tqfld::kLookLocked, c.locked);
    first->setclasslevel(c.classlevel);
    ASSERT_TRUE(designsel::selectField(top, first, true));
    wndevents::updateWindows();
    const qrect k = knobAt(tqfDesignKnob::kTopLeft);
    EXPECT_EQ(wndfx::pixel(os, k.left + 2, k.top + 2), c.centre) << c.name;
    EXPECT_EQ(wndfx::pixel(os, k.left, k.top), c.corner) << c.name;
    EXPECT_EQ(cursor(tqfDesignKnob::kTopLeft), c.cursor) << c.name;
  }
}

// The picture of a selection of two fields: the eight knobs, filled
// black, around both, and each field's own corner squares.
// The knobs stand in the window the selected fields share; with a field
// inside another's window selected too, in the top field's own.
TEST_F(DesignKnobs, TheKnobsStandInTheWindowTheSelectionShares) {
  EXPECT_TRUE(designsel::sameParentSelected(top)) << "nothing selected";
  ASSERT_TRUE(designsel::selectField(top, first, true));
  ASSERT_TRUE(designsel::selectField(top, second, true));
  EXPECT_TRUE(designsel::sameParentSelected(top));
  tqfld* inner = fieldtest::makefield<tqfld>(first, 3, qrect{2, 2, 12, 40});
  inner->state(2) |= tqfld::kState2Design;
  ASSERT_TRUE(designsel::selectField(top, inner, true));
  ASSERT_TRUE(designsel::selectField(top, second, false));
  ASSERT_TRUE(designsel::selectField(top, first, false));
  EXPECT_TRUE(designsel::sameParentSelected(top)) << "one field alone";
  ASSERT_TRUE(designsel::selectField(top, second, true));
  EXPECT_FALSE(designsel::sameParentSelected(top));
  EXPECT_EQ(WNDgetParent(tqfDesignKnob::knob(0)->window()), top->hwnd());
}

TEST_F(DesignKnobs, ASelectionOfTwoShowsItsKnobsAroundBoth) {
  constexpr uint32_t kFieldBack = 0xE0E0E0;
  for (tqfld* f : {first, second}) f->setBackgroundFill(0, 0, kFieldBack);
  ASSERT_TRUE(designsel::selectField(top, first, true));
  ASSERT_TRUE(designsel::selectField(top, second, true));
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(os->backbuffer(), "design_knobs", golden::tolerance{8, 0}));
}

TEST_F(DesignKnobs, DraggingAKnobSizesTheSidesItMovesAsOneUndoStep) {
  struct dragcase {
    int16_t knob;
    int32_t dv, dh;
    bool control;  // held through the drag: the field is kept square
    qrect after;   // the first field, from (10, 10, 29, 109)
  };
  const dragcase cases[] = {
      {tqfDesignKnob::kMiddleLeft, 4, -6, false, {10, 4, 29, 109}},
      {tqfDesignKnob::kTopMiddle, -6, 7, false, {4, 10, 29, 109}},
      {tqfDesignKnob::kBottomRight, 5, 8, false, {10, 10, 34, 117}},
      {tqfDesignKnob::kBottomRight, 5, 8, true, {10, 10, 117, 117}},
      {tqfDesignKnob::kMiddleLeft, 0, 90, true, {10, 100, 29, 119}},  // the right side grows
  };
  const qrect before = place(first);
  ASSERT_TRUE(designsel::selectField(top, first, true));
  for (const dragcase& c : cases) {
    setkeystate(kKeyControl, c.control);
    dragKnob(c.knob, c.dv, c.dh);
    setkeystate(kKeyControl, false);
    EXPECT_TRUE(place(first) == c.after) << "knob " << c.knob << ": " << place(first).top << ","
                                         << place(first).left << "," << place(first).bottom << ","
                                         << place(first).right;
    EXPECT_TRUE(knobAt(tqfDesignKnob::kTopLeft) == (qrect{c.after.top - 3, c.after.left - 3, c.after.top + 1,
                                                          c.after.left + 1}))
        << "the knobs follow the field";
    ASSERT_TRUE(top->canUndo());
    top->doUndo();
    EXPECT_TRUE(place(first) == before) << "knob " << c.knob;
  }
  // Two fields size together, and one undo puts both back.
  ASSERT_TRUE(designsel::selectField(top, second, true));
  const qrect secondBefore = place(second);
  dragKnob(tqfDesignKnob::kMiddleRight, 0, 10);
  EXPECT_EQ(place(first).right, before.right + 10);
  EXPECT_EQ(place(second).right, secondBefore.right + 10);
  EXPECT_EQ(place(second).left, secondBefore.left);
  top->doUndo();
  EXPECT_TRUE(place(first) == before);
  EXPECT_TRUE(place(second) == secondBefore);

  // The undo step holds the last drag alone: the second field sized
  // before stays sized.
  designsel::selectField(top, first, false);
  dragKnob(tqfDesignKnob::kMiddleRight, 0, 10);
  const qrect secondSized = place(second);
  designsel::selectField(top, second, false);
  designsel::selectField(top, first, true);
  dragKnob(tqfDesignKnob::kMiddleLeft, 0, -4);
  top->doUndo();
  EXPECT_TRUE(place(first) == before);
  EXPECT_TRUE(place(second) == secondSized);
}

// A knob of a line object moves the end point it sits on, whichever way
// the line runs; kept square, the line turns flat about its other end.
TEST_F(DesignKnobs, DraggingALinesKnobMovesTheEndItSitsOn) {
  constexpr int32_t dv = 4, dh = 6;
  for (const linecase& c : kLineWays)
    for (const bool atEnd : {false, true})
      for (const bool control : {false, true}) {
        short err = 0;
        crbtype record(convrec::objectdef(), 0, 1, err);
        ASSERT_EQ(err, 0);
        record.setlong(convrec::kObjType, tqbobj::kLine);
        record.setlong(convrec::kObjLeft, c.ends.left);
        record.setlong(convrec::kObjTop, c.ends.top);
        record.setlong(convrec::kObjWidth, c.ends.right);
        record.setlong(convrec::kObjHeight, c.ends.bottom);
        tqfBobj* line = tqfBobj::makedesignfld(top, &record, nullptr, 9, 0);
        ASSERT_NE(line, nullptr);
        line->state(2) |= tqfld::kState2Design;
        ASSERT_TRUE(designsel::selectField(top, line, true));
        setkeystate(kKeyControl, control);
        dragKnob(atEnd ? c.end : c.start, dv, dh);
        setkeystate(kKeyControl, false);
        const qrect& r = line->object()->rect;
        const qpoint start{r.top, r.left}, end{r.bottom, r.right};
        const qpoint& moved = atEnd ? end : start;
        const qpoint& kept = atEnd ? start : end;
        const qpoint was{atEnd ? c.ends.bottom : c.ends.top, atEnd ? c.ends.right : c.ends.left};
        const qpoint stays{atEnd ? c.ends.top : c.ends.bottom, atEnd ? c.ends.left : c.ends.right};
        const auto where = [&] {
          return ::testing::Message() << c.ends.top << "," << c.ends.left << " to " << c.ends.bottom << ","
                                      << c.ends.right << (atEnd ? " end" : " start") << (control ? " square" : "")
                                      << ": " << r.top << "," << r.left << " to " << r.bottom << "," << r.right;
        };
        EXPECT_TRUE(kept.v == stays.v && kept.h == stays.h) << where();
        // Kept square, the line runs flat: it is wider than it is high.
        EXPECT_EQ(moved.v, control ? stays.v : was.v + dv) << where();
        EXPECT_EQ(moved.h, was.h + dh) << where();
        designsel::selectField(top, line, false);
        delete line;
      }
}

TEST_F(DesignKnobs, ALockedSelectionIgnoresAKnobDrag) {
  first->setdesignlook(tqfld::kLookLocked, true);
  ASSERT_TRUE(designsel::selectField(top, first, true));
  const qrect before = place(first);
  dragKnob(tqfDesignKnob::kMiddleLeft, 0, -6);
  EXPECT_TRUE(place(first) == before);
  EXPECT_FALSE(top->canUndo());
}

TEST_F(DesignKnobs, APressOnAKnobOfADesignNotInFrontGoesToItsTopField) {
  ASSERT_TRUE(designsel::selectField(top, first, true));
  tqwfld other(700);
  tqwnd front(&other, qrect{400, 400, 499, 499}, 0, 1);
  front.setvisible(1);
  front.tofront(1, 1);
  ASSERT_FALSE(tqfDesignKnob::isTopWind());
  const qrect before = place(first);
  const qrect knob = knobAt(tqfDesignKnob::kMiddleLeft);
  dragKnob(tqfDesignKnob::kMiddleLeft, 0, -6);
  EXPECT_EQ(top->presses, 1);
  EXPECT_EQ(top->pressed.v, knob.top + 2) << "the knob's centre, where the top field has it";
  EXPECT_EQ(top->pressed.h, knob.left + 2);
  EXPECT_TRUE(place(first) == before) << "no drag";
  front.setvisible(0);
}

}  // namespace

// A new selection shows in the inspector afresh (not in a running
// window instance); a knob drag refreshes only the rows of the
// selection's place, the height redrawn whatever it shows, and a report's
// vertical place in place of the top.
TEST_F(DesignKnobs, AKnobDragRefreshesOnlyThePlaceInTheInspector) {
  struct placecase {
    int32_t kind;
    std::vector<short> rows;
  };
  for (const placecase& c : {placecase{700, {402, 401, 404, 403}}, placecase{tqwfld::kReportKind, {402, 1029, 404, 403}}}) {
    if (c.kind != 700) {
      tqfDesignKnob::killKnobs();
      dropwindow();
      makewindow(new pressedtop(c.kind), 300, 200);
      first = make<tqfld>(1, qrect{10, 10, 29, 109});
    }
    tqfPropertyInspector inspector;
    wnd->tofront(1, 1);
    ASSERT_TRUE(designsel::selectField(top, first, true));
    EXPECT_EQ(inspector.objects().size(), c.kind == 700 ? 0u : 1u) << c.kind;
    EXPECT_EQ(inspector.owner(), c.kind == 700 ? nullptr : top) << c.kind;
    EXPECT_TRUE(inspector.redrawlines().empty()) << c.kind;
    dragKnob(tqfDesignKnob::kMiddleLeft, 0, -6);
    ASSERT_EQ(place(first).left, 4) << c.kind;
    EXPECT_EQ(inspector.redraws(), 0) << c.kind;
    EXPECT_EQ(inspector.redrawlines(), c.rows) << c.kind;
    EXPECT_EQ(inspector.forcedlines(), std::vector<short>{403}) << c.kind;
  }
}

// A knob the window layer cannot make a window for (a design with no
// window and no parent given) is the fatal missing-window error, with its
// own text; no knob is left half made, and the next selection shows them.
// A subwindow field of the design: a window field of its own in the top.
class subwindowfield : public tqwfld {
 public:
  static constexpr int32_t kSubwindow = 1051;
  explicit subwindowfield(FLDcreateStruct* c) : tqwfld(kSubwindow) {
    setfieldnumber(c->fieldnumber);
    insert(c->parent, c->insertafter);
  }
};

// A field that notes, for each outline it is asked to draw, the window
// it draws it in.
class outlinedfield : public tqfld {
 public:
  using tqfld::tqfld;
  using tqfld::WndProc;
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override {
    if (msg == kMsgDesign && wParam == kDesignFeedback && lParam != 0)
      into.push_back(designOutlineWindow(*reinterpret_cast<DSGNmoveSizeInfoStruct*>(lParam)));
    return tqfld::WndProc(hwnd, msg, wParam, lParam, extra);
  }
  std::vector<HWNDstruct*> into;
};

// A knob drag in a running window draws the outlines of the fields
// selected in its subwindows too, in the top's window that the drawing was
// started on (not the subwindow's); a class editor's subwindows hold no
// fields of its design, and none of theirs is drawn.
TEST_F(DesignKnobs, ARunningWindowDrawsTheOutlinesOfItsSubwindowsFields) {
  for (const int32_t kind : {tqwnd::kWindowInstance, tqwnd::kClassEditor}) {
    SCOPED_TRACE(kind);
    tqfDesignKnob::killKnobs();
    dropwindow();
    makewindow(new pressedtop(kind), 300, 200);
    wnd->tofront(1, 1);
    auto* sub = make<subwindowfield>(5, qrect{60, 20, 149, 159});
    auto* inner = fieldtest::makefield<outlinedfield>(sub, 1, qrect{10, 10, 29, 59});
    inner->state(2) |= tqfld::kState2Design;
    inner->setdesignselected(true);
    qrect r;
    WNDgetWindowRect(inner->frameHwnd(), &r);
    WNDmapWindowRect(kHWNDdesktop, top->hwnd(), &r);
    tqfDesignKnob::setKnobs(top, top->hwnd(), &r, 0);
    ASSERT_TRUE(shown(tqfDesignKnob::kMiddleRight));
    dragKnob(tqfDesignKnob::kMiddleRight, 0, 10);
    if (kind == tqwnd::kWindowInstance) {
      ASSERT_FALSE(inner->into.empty());
      EXPECT_EQ(std::count(inner->into.begin(), inner->into.end(), top->hwnd()),
                static_cast<std::ptrdiff_t>(inner->into.size()));
    } else {
      EXPECT_TRUE(inner->into.empty());
    }
  }
}

// A knob drag's outlines show over the windows of other fields of the
// design, not only on the window's own background.
TEST_F(DesignKnobs, AKnobDragsOutlinesShowOverTheFieldsWindows) {
  auto* sized = make<fieldtest::probedfield>(3, qrect{110, 10, 129, 109});
  auto* cover = make<tqfld>(4, qrect{100, 120, 159, 199});
  cover->setBackgroundFill(0, 0, 0x00FF00);
  wndevents::updateWindows();
  ASSERT_TRUE(designsel::selectField(top, sized, true));
  // The right side dragged into the cover: the outline's rows there.
  sized->look(os, qrect{110, 121, 129, 198});
  dragKnob(tqfDesignKnob::kMiddleRight, 0, 50);
  EXPECT_GT(sized->most, 0) << "no outline over the covering field";
  EXPECT_EQ(place(sized).right, 159);
}

TEST_F(DesignKnobs, AKnobWithoutAWindowIsTheMissingWindowError) {
  tqwfld windowless(700);
  qrect r{10, 10, 40, 60};
  try {
    tqfDesignKnob::setKnobs(&windowless, nullptr, &r, 0);
    ADD_FAILURE() << "no error";
  } catch (const zmfatal& e) {
    EXPECT_EQ(e.code(), kErrNoWindow);
  }
  str255 text;
  errortext(kErrNoWindow, text);
  EXPECT_EQ(text.view(), "no window could be made");
  for (int16_t i = 0; i < tqfDesignKnob::kKnobCount; i++) EXPECT_EQ(tqfDesignKnob::knob(i), nullptr) << i;
  ASSERT_TRUE(designsel::selectField(top, first, true));
  for (int16_t i = 0; i < tqfDesignKnob::kKnobCount; i++) EXPECT_TRUE(shown(i)) << i;
}
