// Drags between fields driven by SDL mouse events on the offscreen window
// layer: the cursors a drag shows over targets and elsewhere, where its
// image hangs from the mouse, a drag that cannot start (the button is up,
// the drag was cancelled meanwhile), the target search outwards (a field
// that lets no drop pass over it, a field that stands in as a target, a
// target's parts), resting over a button with control down or where it
// was, a drag that may not scroll fields, the scopes that keep a drop in
// its source's class host or task, and the drag events on their way
// through the fields' handlers to their methods.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/iface/locptype.h"
#include "core/util/keys.h"
#include "engine/edwc.h"
#include "fields/flddrag.h"
#include "fields/fldevent.h"
#include "fields/fldhelps.h"
#include "fields/fldtip.h"
#include "fields/tests/fieldwindowfx.h"
#include "fields/tqfld.h"
#include "library/instance.h"
#include "platform/cursor.h"
#include "platform/hwnd.h"
#include "platform/keyboard.h"
#include "platform/wndevents.h"

namespace {

// The event-method side: the codes that reached it and the numbers of
// the parameters each code's method had last; a drag's start may fill the
// drag's value and set its type, as a method would.
class dragmethods : public edwcservice {
 public:
  tqfld* userfield(tqfld* f) override { return f; }
  int32_t fieldident(tqfld* f) override { return tqfld::isValid(f) ? f->uniqueid() : 0; }
  bool fieldvalid(tqfld* f, int32_t ident) override { return tqfld::isValid(f, ident); }
  bool fieldhandler(tqfld*, int32_t code, edwchandler&, short&, short& state) override {
    codes.push_back(code);
    if (tqcEdwc* e = tqcEdwc::current()) {
      std::vector<short>& numbers = parms[code];
      numbers.clear();
      for (short i = 0; i < e->parmcount; i++) {
        if (e->numbers[i] <= 1 || e->values[i] == nullptr) continue;
        numbers.push_back(e->numbers[i]);
        if (code != kEvDragStart || !fillsStart) continue;
        if (e->numbers[i] == kParmDragValue) e->values[i]->setchar(str255("dragged", kCsetNative), 0);
        if (e->numbers[i] == kParmDragType) e->values[i]->setlong(kFilledType);
      }
    }
    if (code == removesAt && tqfld::isValid(goner)) removeandreuse();
    state = tqcEdwc::kLastLevel;
    return false;
  }
  // The method of the event removes a field (as removing it from its
  // window's objects does, at once), then goes on with the drag's type and
  // value: it sets the value and reads both.
  void removeandreuse() {
    delete goner;
    goner = nullptr;
    tqcEdwc* e = tqcEdwc::current();
    for (short i = 0; e != nullptr && i < e->parmcount; i++) {
      if (e->values[i] == nullptr) continue;
      if (e->numbers[i] == kParmDragValue) {
        e->values[i]->setchar(str255("set after", kCsetNative), 0);
        str255 text;
        e->values[i]->getchar(text, 0);
        valueafter = std::string(text.view());
      }
      if (e->numbers[i] == kParmDragType) {
        uchar constant = 0;
        typeafter = fldval(*e->values[i]).getlong(FLDdragDrop::kDragTypeConstFirst, FLDdragDrop::kDragTypeConstLast,
                                                   &constant);
      }
    }
  }
  static constexpr int32_t kFilledType = 2;
  std::vector<int32_t> codes;
  std::map<int32_t, std::vector<short>> parms;
  bool fillsStart = false;
  int32_t removesAt = 0;  // the code whose method removes goner
  tqfld* goner = nullptr;
  std::string valueafter;  // what the method found after the removal
  int32_t typeafter = 0;
};

// A field that notes the drag sub-messages it gets (with their second
// parameter) and gives the answers it is told in place of its own; a
// target that has parts names the upper or lower half of itself.
class probe : public tqfld {
 public:
  using tqfld::tqfld;
  bool dragDrop(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam, uchar mayRun) override {
    if (msg != kMsgDragDrop) return tqfld::dragDrop(hwnd, msg, wParam, lParam, mayRun);
    got.emplace_back(wParam, lParam);
    if (shared) shared->emplace_back(this, wParam);
    if (wParam == kDragMakeImage && cancelsImage) reinterpret_cast<FLDdragDrop*>(lParam)->end |= FLDdragDrop::kCancelled;
    if (wParam == kDragCanDrop && halves) {
      auto* drag = reinterpret_cast<FLDdragDrop*>(lParam);
      qpoint p = drag->droppoint;
      WNDmapWindowPoint(kHWNDscreen, hwnd, &p);
      drag->foundpart = p.v < kHalf ? 1 : 2;
      return true;
    }
    if (wParam == kDragMoveFields) {
      auto* drag = reinterpret_cast<FLDdragDrop*>(lParam);
      outlineAtMove = drag->outline;
      bitmapAtMove = (drag->state & FLDdragDrop::kImageMade) != 0;
    }
    if (auto a = answers.find(wParam); a != answers.end()) return a->second;
    return tqfld::dragDrop(hwnd, msg, wParam, lParam, mayRun);
  }
  // Its own handling of events (it discards the code it is told to) and
  // its children's events on their way up.
  void sendc(int32_t code, const qkey& key, tqcmd*& replacement) override {
    heard.push_back(code);
    shiftheard = key.isshift();
    if (code == discards) replacement = new tqcFld(0, nullptr, nullptr, 0);
  }
  void sendp(tqfld* from, int32_t code, int32_t, const qkey&, tqcmd*&) override {
    if (from != this) childheard.push_back(code);
  }
  std::vector<int32_t> heard, childheard;
  bool shiftheard = false;  // whether the last event it heard had shift down
  int32_t discards = -1;
  // The codes it got, in turn, of those given.
  std::vector<unsigned long> codes(std::vector<unsigned long> of) const {
    std::vector<unsigned long> out;
    for (const auto& [code, parm] : got)
      for (unsigned long c : of)
        if (code == c) out.push_back(code);
    return out;
  }
  static constexpr int32_t kHalf = 10;
  std::vector<std::pair<unsigned long, unsigned long>> got;
  // Where the sub-messages of more than one field are kept in turn, when
  // given: the field and the code.
  std::vector<std::pair<const probe*, unsigned long>>* shared = nullptr;
  std::map<unsigned long, bool> answers;
  bool halves = false;
  bool cancelsImage = false;  // making the drag's image cancels it
  // The drag's outline and bitmap flag as the dragged fields are moved.
  qrect outlineAtMove{0, 0, 0, 0};
  bool bitmapAtMove = true;
};

class FieldDrag : public fieldtest::fieldwindowfx<fieldtest::librarywindow<tqwfld>> {
 protected:
  void SetUp() override {
    startevents(&methods);
    makewindow(new fieldtest::librarywindow<tqwfld>(700), 200, 120);
    source = fieldtest::makefield<probe>(top, 1, qrect{10, 10, 29, 59});
    source->setdragmode(1);
    target = fieldtest::makefield<probe>(top, 2, qrect{10, 100, 29, 149});
    target->setdropflags(kDropAnyField);
    wndevents::updateWindows();
  }
  void TearDown() override {
    setkeystate(kKeyControl, false);
    delete tqfld::smDragDrop;
    dropwindow();
    stopevents();
  }
  // The button goes down on the source (the drag starts at once) and the
  // mouse moves to x, y with it held.
  void dragto(int32_t x, int32_t y) {
    button_(SDL_MOUSEBUTTONDOWN, 20, 15);
    wndevents::dispatchEvents(0);
    moveto(x, y);
  }
  void moveto(int32_t x, int32_t y) {
    motion(x, y, SDL_BUTTON_LMASK);
    wndevents::dispatchEvents(0);
  }
  void release(int32_t x, int32_t y) {
    button_(SDL_MOUSEBUTTONUP, x, y);
    wndevents::dispatchEvents(0);
  }

  dragmethods methods;
  probe* source = nullptr;
  probe* target = nullptr;
};

constexpr uint32_t standard(intptr_t cursor) { return static_cast<uint32_t>(cursor) << tqfld::kCursorShift; }

// Over a target that takes the drop the drag shows the drop cursor, else
// the no-drop cursor: the source's own, else the arrow and the standard
// no-drop cursor. Once the drag is over, the cursor is the one of the
// window under the mouse.
TEST_F(FieldDrag, ADragShowsTheDropCursorOverATargetAndTheNoDropCursorElsewhere) {
  struct row {
    uint32_t drop, nodrop;        // the source's own (0: none)
    intptr_t overtarget, outside;  // the cursors shown
  };
  for (const row& r : {row{0, 0, kCursorArrow, FLDdragDrop::kStandardNoDrop},
                       row{standard(stdcursor::kCross), standard(stdcursor::kWatch), stdcursor::kCross,
                           stdcursor::kWatch}}) {
    source->setcursor(2, r.drop);
    source->setcursor(1, r.nodrop);
    WNDsetWindowCursor(target->hwnd(), reinterpret_cast<GDIcursor*>(stdcursor::kIBeam));
    dragto(120, 20);
    ASSERT_TRUE(FLDdragDrop::isValid(tqfld::smDragDrop));
    EXPECT_EQ(doGetCursor(), r.overtarget) << r.drop;
    moveto(80, 80);
    EXPECT_EQ(doGetCursor(), r.outside) << r.drop;
    moveto(120, 20);
    release(120, 20);
    EXPECT_EQ(tqfld::smDragDrop, nullptr);
    EXPECT_EQ(doGetCursor(), stdcursor::kIBeam) << "the target's own cursor";
  }
}

// The image is hidden before the target frame is taken away or drawn, and
// at the new point it is hidden and shown again (an outline, not a picture
// that moves). Hiding keeps the image of a drag under way; only the drop,
// which finishes the drag, ends it.
TEST_F(FieldDrag, TheImageIsHiddenAroundEachChangeOfTarget) {
  constexpr unsigned long kFrameOn = kDragShowFrame, kFrameOff = kDragHideFrame, kShow = kDragShowImage,
                          kHide = kDragHideImage, kMove = kDragMoveImage;
  std::vector<std::pair<const probe*, unsigned long>> log;
  source->shared = &log;
  target->shared = &log;
  const auto seen = [&] {
    std::vector<std::pair<const probe*, unsigned long>> out;
    for (const auto& [field, code] : log)
      if (code == kFrameOn || code == kFrameOff || code == kShow || code == kHide || code == kMove)
        out.emplace_back(field, code);
    log.clear();
    return out;
  };
  using steps = std::vector<std::pair<const probe*, unsigned long>>;
  dragto(120, 20);
  ASSERT_TRUE(FLDdragDrop::isValid(tqfld::smDragDrop));
  EXPECT_EQ(seen(), (steps{{target, kFrameOn}, {source, kShow}})) << "entered: nothing shown to hide yet";
  moveto(80, 80);
  EXPECT_EQ(seen(), (steps{{source, kHide}, {target, kFrameOff}, {source, kHide}, {source, kShow}})) << "left";
  EXPECT_NE(tqfld::smDragDrop->image, nullptr) << "hiding keeps the image of a drag under way";
  moveto(120, 20);
  EXPECT_EQ(seen(), (steps{{source, kHide}, {target, kFrameOn}, {source, kHide}, {source, kShow}})) << "entered";
  ASSERT_NE(tqfld::smDragDrop->image, nullptr);
  FLDdragDrop* const drag = tqfld::smDragDrop;
  const auto* image = drag->image;
  moveto(121, 21);
  EXPECT_EQ(seen(), (steps{{source, kHide}, {source, kShow}})) << "the same target: only the image";
  EXPECT_EQ(drag->image, image) << "the same image, moved";
  release(121, 21);
  EXPECT_EQ(tqfld::smDragDrop, nullptr);
  const steps dropped = seen();
  ASSERT_FALSE(dropped.empty());
  EXPECT_EQ(dropped.front(), (std::pair<const probe*, unsigned long>{source, kHide})) << "the drop hides it first";
  source->shared = nullptr;
  target->shared = nullptr;
}

// Without an image of its own, the drag's image hangs from the mouse as
// the source window lies from the point the drag began at.
TEST_F(FieldDrag, TheImageOffsetIsTheSourceWindowsPlaceFromTheMouse) {
  dragto(25, 18);
  ASSERT_TRUE(FLDdragDrop::isValid(tqfld::smDragDrop));
  EXPECT_EQ(tqfld::smDragDrop->pictureoffset.v, -5);
  EXPECT_EQ(tqfld::smDragDrop->pictureoffset.h, -10);
}

// A drag starts only while the button is still down after the drag event,
// and not when the drag was cancelled as its image was made. Going on,
// it closes the tooltip.
TEST_F(FieldDrag, ADragDoesNotStartWithTheButtonUpOrWhenCancelledMeanwhile) {
  struct row {
    bool buttondown;
    bool cancels;
    bool starts;
  };
  for (const row& r : {row{true, false, true}, row{false, false, false}, row{true, true, false}}) {
    source->cancelsImage = r.cancels;
    source->got.clear();
    WNDsetMouseState(qpoint{115, 70}, r.buttondown, false);
    FLDtip::showScrollTip(str255("tip", kCsetNative), qpoint{115, 70});
    qpoint at{5, 10};
    qkey key = makekey();
    EXPECT_EQ(source->startDragDrop(source->hwnd(), &key, &at, 1), r.starts) << r.buttondown << r.cancels;
    EXPECT_EQ(FLDdragDrop::isValid(tqfld::smDragDrop), r.starts);
    EXPECT_EQ(WNDhasCapture(source->hwnd(), kCaptureMouse), r.starts);
    EXPECT_EQ(FLDtip::shown(), !r.buttondown) << "a drag that goes on closes the tip";
    FLDtip::close();
    if (r.starts) {
      delete tqfld::smDragDrop;
      WNDreleaseCapture(kCaptureMouse);
    }
  }
}

// A field the drop may not pass over ends the search outwards there: the
// field around it is no target then.
TEST_F(FieldDrag, TheSearchStopsAtAFieldTheDropMayNotPassOver) {
  auto* outer = fieldtest::makefield<probe>(top, 3, qrect{50, 100, 99, 189});
  outer->setdropflags(kDropAnyField);
  auto* inner = fieldtest::makefield<probe>(outer, 4, qrect{10, 10, 29, 59});
  inner->answers[kDragSearchParent] = true;
  for (bool passes : {true, false}) {
    inner->answers[kDragPassOver] = passes;
    inner->got.clear();
    dragto(120, 70);
    ASSERT_TRUE(FLDdragDrop::isValid(tqfld::smDragDrop));
    EXPECT_EQ(tqfld::smDragDrop->target, passes ? outer : nullptr) << passes;
    EXPECT_EQ(inner->codes({kDragCanDrop, kDragPassOver, kDragSearchParent}).front(), kDragCanDrop);
    EXPECT_EQ(inner->codes({kDragPassOver, kDragSearchParent}).front(), kDragPassOver) << "asked before going out";
    release(120, 70);
  }
}

// With no window taking the drop, the field under the mouse may stand in
// as the target (told where the search stopped): it is framed, the
// no-drop cursor shows, and the drop does not go to it.
TEST_F(FieldDrag, AFieldUnderTheMouseMayStandInAsATargetThatTakesNoDrop) {
  auto* stand = fieldtest::makefield<probe>(top, 3, qrect{50, 100, 69, 149});
  for (bool standsin : {false, true}) {
    stand->answers[kDragTargetInstead] = standsin;
    stand->got.clear();
    methods.codes.clear();
    dragto(120, 60);
    ASSERT_TRUE(FLDdragDrop::isValid(tqfld::smDragDrop));
    EXPECT_EQ(tqfld::smDragDrop->target, standsin ? stand : nullptr) << standsin;
    EXPECT_EQ(doGetCursor(), FLDdragDrop::kStandardNoDrop);
    ASSERT_FALSE(stand->codes({kDragTargetInstead}).empty());
    for (const auto& [code, parm] : stand->got)
      if (code == kDragTargetInstead) {
        EXPECT_EQ(parm, reinterpret_cast<unsigned long>(stand->hwnd()));
      }
    EXPECT_EQ(stand->codes({kDragShowFrame}).size(), standsin ? 1u : 0u);
    release(120, 60);
    EXPECT_EQ(std::count(methods.codes.begin(), methods.codes.end(), kEvDrop), 0) << "no drop";
    EXPECT_EQ(stand->codes({kDragHideFrame}).size(), standsin ? 1u : 0u);
  }
}

// Moving from one part of a target to another leaves the target and
// enters it again; moving within a part does neither.
TEST_F(FieldDrag, ANewPartOfTheTargetIsLeftAndEnteredAgain) {
  target->halves = true;
  dragto(120, 12);
  moveto(121, 13);
  EXPECT_EQ(target->codes({kDragShowFrame, kDragHideFrame}), (std::vector<unsigned long>{kDragShowFrame}));
  EXPECT_EQ(tqfld::smDragDrop->targetpart, 1);
  moveto(121, 25);
  EXPECT_EQ(target->codes({kDragShowFrame, kDragHideFrame}),
            (std::vector<unsigned long>{kDragShowFrame, kDragHideFrame, kDragShowFrame}));
  EXPECT_EQ(tqfld::smDragDrop->targetpart, 2);
  release(121, 25);
}

// Resting over a button with control down, the drag lets the button's
// field have the idle messages (its image gone, the standard cursor
// showing) until control comes up; then the drag goes on as before.
TEST_F(FieldDrag, ADragRestingOverAButtonWithControlDownLetsTheButtonHaveTheIdleMessages) {
  auto* button = fieldtest::makefield<probe>(top, 3, qrect{50, 100, 69, 149});
  dragto(120, 60);
  FLDdragDrop* drag = tqfld::smDragDrop;
  ASSERT_TRUE(FLDdragDrop::isValid(drag));
  ASSERT_NE(drag->image, nullptr);
  setkeystate(kKeyControl, true);
  wndevents::idle();
  wndevents::idle();
  EXPECT_EQ(button->codes({kDragButtonHeld, kDragButtonLeft}),
            (std::vector<unsigned long>{kDragButtonHeld, kDragButtonHeld}));
  EXPECT_EQ(drag->image, nullptr);
  EXPECT_EQ(doGetCursor(), kCursorArrow);
  EXPECT_TRUE(FLDdragDrop::isValid(drag)) << "the drag goes on";
  // Moves are the button's meanwhile: over the target the drag finds none.
  moveto(120, 20);
  EXPECT_EQ(drag->target, nullptr);
  setkeystate(kKeyControl, false);
  wndevents::idle();
  EXPECT_EQ(button->codes({kDragButtonHeld, kDragButtonLeft}),
            (std::vector<unsigned long>{kDragButtonHeld, kDragButtonHeld, kDragButtonLeft}));
  EXPECT_NE(drag->image, nullptr) << "shown again";
  EXPECT_EQ(doGetCursor(), FLDdragDrop::kStandardNoDrop);
  moveto(121, 20);
  EXPECT_EQ(drag->target, target);
  release(121, 20);
}

// A source field that goes while its drag is under way (resting outside
// any target, or held over a button with control down) takes the drag with
// it: the mouse is let go, the arrow shows, and the next drag tracks the
// mouse as any other.
TEST_F(FieldDrag, ASourceThatGoesTakesItsDragWithIt) {
  auto* button = fieldtest::makefield<probe>(top, 3, qrect{50, 100, 69, 149});
  for (const bool overButton : {false, true}) {
    dragto(overButton ? 120 : 80, overButton ? 60 : 80);
    ASSERT_TRUE(FLDdragDrop::isValid(tqfld::smDragDrop));
    if (overButton) {
      setkeystate(kKeyControl, true);
      wndevents::idle();
      ASSERT_EQ(button->codes({kDragButtonHeld}), std::vector<unsigned long>{kDragButtonHeld});
      setkeystate(kKeyControl, false);
    } else {
      ASSERT_EQ(doGetCursor(), FLDdragDrop::kStandardNoDrop);
    }
    delete source;
    EXPECT_EQ(tqfld::smDragDrop, nullptr) << "over a button " << overButton;
    EXPECT_EQ(WNDgetCapture(kCaptureMouse), nullptr) << "over a button " << overButton;
    EXPECT_EQ(doGetCursor(), kCursorArrow) << "over a button " << overButton;

    source = fieldtest::makefield<probe>(top, 1, qrect{10, 10, 29, 59});
    source->setdragmode(1);
    wndevents::updateWindows();
    dragto(120, 20);
    ASSERT_TRUE(FLDdragDrop::isValid(tqfld::smDragDrop));
    EXPECT_EQ(tqfld::smDragDrop->target, target) << "the next drag is held back; over a button " << overButton;
    release(120, 20);
  }
}

// A method that removes the drag's source while its drag event runs
// still has the drag's type and value to use until it ends; the drag
// ends with its source, and the rest of the drop does not run.
TEST_F(FieldDrag, AMethodThatRemovesTheSourceKeepsTheDragsTypeAndValue) {
  struct row {
    int32_t code;  // the event whose method removes the source
    bool bysource;  // the source's own method, else the target's
  };
  for (const row& r : {row{kEvCanDrop, false}, row{kEvWillDrop, true}, row{kEvDrop, false}}) {
    SCOPED_TRACE(r.code);
    methods.removesAt = r.code;
    methods.goner = source;
    methods.valueafter.clear(), methods.typeafter = 0, methods.codes.clear();
    dragto(120, 20);
    if (r.code != kEvCanDrop) release(120, 20);
    EXPECT_EQ(methods.goner, nullptr) << "removed";
    EXPECT_EQ(methods.valueafter, "set after");
    EXPECT_EQ(methods.typeafter, 1) << "the source's drag mode";
    EXPECT_EQ(tqfld::smDragDrop, nullptr);
    EXPECT_EQ(WNDgetCapture(kCaptureMouse), nullptr);
    EXPECT_EQ(std::count(methods.codes.begin(), methods.codes.end(), kEvDragFinished), 0);
    if (r.code == kEvCanDrop) release(120, 20);
    EXPECT_EQ(std::count(methods.codes.begin(), methods.codes.end(), kEvDrop), r.code == kEvDrop ? 1 : 0);
    methods.removesAt = 0;
    source = fieldtest::makefield<probe>(top, 1, qrect{10, 10, 29, 59});
    source->setdragmode(1);
    wndevents::updateWindows();
  }
}

// A drag resting where it was looks for its target again only when it
// scrolled a field under the mouse: nothing else can have changed there.
TEST_F(FieldDrag, ARestingDragSearchesForItsTargetOnlyWhenItScrolls) {
  dragto(120, 20);
  ASSERT_TRUE(FLDdragDrop::isValid(tqfld::smDragDrop));
  qpoint at = tqfld::smDragDrop->current;
  WNDmapWindowPoint(kHWNDscreen, source->hwnd(), &at);
  const auto rest = [&] { source->dragDrop(source->hwnd(), kWMnull, 0, WNDpackPoint(at.v, at.h), 1); };
  for (const bool scrolls : {false, true}) {
    SCOPED_TRACE(scrolls ? "it scrolls" : "nothing scrolls");
    target->answers[kDragMayScroll] = scrolls;
    target->answers[kDragScrollAt] = scrolls;
    target->got.clear();
    rest();
    EXPECT_EQ(target->codes({kDragCanDrop}).size(), scrolls ? 1u : 0u);
    EXPECT_EQ(tqfld::startedDragDropScroll(), scrolls);
    EXPECT_EQ(tqfld::smDragDrop->target, target) << "the target stays";
  }
  release(120, 20);
  EXPECT_FALSE(tqfld::startedDragDropScroll());
}

// While the window layer has the image opaque, no field scrolls for the
// drag.
TEST_F(FieldDrag, NoFieldScrollsWhileTheImageIsOpaque) {
  for (bool opaque : {false, true}) {
    FLDdragDrop drag;
    if (opaque) drag.state |= FLDdragDrop::kNotation;
    EXPECT_EQ(WNDsendMessage(target->hwnd(), kMsgDragDrop, kDragMayScroll, reinterpret_cast<unsigned long>(&drag)),
              opaque ? 0u : 1u);
  }
}

// A field selected in design drags the outline of every field selected
// with it; alone, its own.
TEST_F(FieldDrag, AFieldSelectedInDesignDragsTheOutlineOfTheFieldsSelectedWithIt) {
  fieldtest::makefield<probe>(top, 3, qrect{60, 10, 79, 59});  // never selected
  qrect mine, theirs;
  source->getScreenRect(source->hwnd(), &mine);
  target->getScreenRect(target->hwnd(), &theirs);
  for (bool both : {false, true}) {
    source->setdesignselected(true);
    target->setdesignselected(both);
    FLDdragDrop drag;
    drag.sourcewnd = source->hwnd();
    WNDsendMessage(source->hwnd(), kMsgDragDrop, kDragMakeImage, reinterpret_cast<unsigned long>(&drag));
    const qrect want = both ? qrect{mine.top, mine.left, theirs.bottom, theirs.right} : mine;
    EXPECT_EQ(drag.outline.top, want.top) << both;
    EXPECT_EQ(drag.outline.left, want.left) << both;
    EXPECT_EQ(drag.outline.bottom, want.bottom) << both;
    EXPECT_EQ(drag.outline.right, want.right) << both;
  }
}

// The fields a drop moves are told of it without the drag's outline and
// bitmap flag.
TEST_F(FieldDrag, TheDropMovesFieldsWithTheDragsOutlineSetAside) {
  dragto(120, 20);
  ASSERT_TRUE(FLDdragDrop::isValid(tqfld::smDragDrop));
  tqfld::smDragDrop->state |= FLDdragDrop::kImageMade;
  ASSERT_LE(tqfld::smDragDrop->outline.top, tqfld::smDragDrop->outline.bottom);
  release(120, 20);
  ASSERT_EQ(target->codes({kDragMoveFields}).size(), 1u);
  EXPECT_GT(target->outlineAtMove.top, target->outlineAtMove.bottom) << "no outline";
  EXPECT_FALSE(target->bitmapAtMove);
}

// In design the browser decides whether a field takes a drop; without its
// answer, none does.
TEST_F(FieldDrag, InDesignTheBrowserDecidesWhetherAFieldTakesADrop) {
  struct browser : flddesignservice {
    bool browsercandrop(tqfld* t, unsigned long, uint32_t& result) override {
      asked.push_back(t);
      result = answer;
      return answers;
    }
    bool answers = false;
    uint32_t answer = 0;
    std::vector<tqfld*> asked;
  } design;
  flddesignservice* before = setflddesignservice(&design);
  target->state(2) |= tqfld::kState2Design;
  FLDdragDrop drag;
  drag.sourcefield = source;
  struct row {
    bool answers;
    uint32_t answer;
    bool takes;
  };
  for (const row& r : {row{false, 1, false}, row{true, 0, false}, row{true, 1, true}}) {
    design.answers = r.answers;
    design.answer = r.answer;
    EXPECT_EQ(target->canDrop(target->hwnd(), &drag, nullptr, 0), r.takes) << r.answers << r.answer;
  }
  EXPECT_EQ(design.asked, (std::vector<tqfld*>{target, target, target}));
  setflddesignservice(before);
}

// A drag of scope 3 goes to the fields of the class host around its
// source: a subwindow's fields and the subwindow itself, not the fields
// of the window around it.
TEST_F(FieldDrag, ADragOfClassHostScopeStaysInItsSourcesClassHost) {
  FLDcreateStruct c;
  c.parent = top;
  c.insertafter = top->lastchild();
  c.fieldnumber = 3;
  c.rect = qrect{50, 10, 109, 109};
  constexpr uint32_t kSubwindow = 1051;
  c.kind = kSubwindow;
  auto* host = new probe(&c);
  ASSERT_TRUE(host->setup(&c));
  auto* inside = fieldtest::makefield<probe>(host, 4, qrect{5, 5, 24, 44});
  auto* beside = fieldtest::makefield<probe>(host, 5, qrect{30, 5, 49, 44});
  for (tqfld* f : std::initializer_list<tqfld*>{host, inside, beside, target}) f->setdropflags(kDropAnyField);
  inside->setdragscope(3);
  FLDdragDrop drag;
  drag.sourcefield = inside;
  for (auto [field, takes] : std::initializer_list<std::pair<tqfld*, bool>>{{beside, true}, {host, true}, {target, false}})
    EXPECT_EQ(field->canDrop(field->hwnd(), &drag, nullptr, 0), takes) << field->fieldnumber();
}

// A drag of scope 1 goes to the fields of its source's task only, under
// whichever class host they lie.
TEST_F(FieldDrag, ADragOfTaskScopeStaysInItsSourcesTask) {
  // A subwindow hosting an instance.
  struct instancehost : probe {
    using probe::probe;
    bool getLocp(locptype& loc, uchar) const override {
      loc.setinst(inst, nullptr, 0);
      return true;
    }
    appinst* inst = nullptr;
  };
  appinst task, other, source1, sametask, othertask;
  source1.settask(&task, 0);
  sametask.settask(&task, 0);
  othertask.settask(&other, 0);
  const auto hosting = [&](int32_t number, int32_t left, appinst* inst) {
    FLDcreateStruct c;
    c.parent = top;
    c.insertafter = top->lastchild();
    c.fieldnumber = number;
    c.rect = qrect{50, left, 109, left + 59};
    c.kind = 1051;  // a subwindow
    auto* host = new instancehost(&c);
    EXPECT_TRUE(host->setup(&c));
    host->inst = inst;
    auto* inside = fieldtest::makefield<probe>(host, number + 10, qrect{5, 5, 24, 44});
    inside->setdropflags(kDropAnyField);
    return inside;
  };
  tqfld* const from = hosting(3, 0, &source1);
  tqfld* const mate = hosting(4, 60, &sametask);
  tqfld* const stranger = hosting(5, 120, &othertask);
  from->setdragscope(1);
  FLDdragDrop drag;
  drag.sourcefield = from;
  ASSERT_EQ(from->getTask(), mate->getTask());
  ASSERT_NE(from->getTask(), stranger->getTask());
  EXPECT_TRUE(mate->canDrop(mate->hwnd(), &drag, nullptr, 0));
  EXPECT_FALSE(stranger->canDrop(stranger->hwnd(), &drag, nullptr, 0));
  from->setdragscope(0);
  EXPECT_TRUE(stranger->canDrop(stranger->hwnd(), &drag, nullptr, 0)) << "without a scope";
}

// Every drag event's method gets the drag's type and value; a drop's
// target and a can-drop also the source, the source's will-drop the field
// under the drag; the end of the drag nothing more.
TEST_F(FieldDrag, EachDragEventsMethodGetsTheParametersOfItsCode) {
  dragto(120, 20);
  release(120, 20);
  methods.parms.erase(kEvWindowToFront);  // the click on the window the drag began with
  const std::map<int32_t, std::vector<short>> want{
      {kEvDragStart, {kParmDragType, kParmDragValue}},
      {kEvCanDrop, {kParmDragType, kParmDragValue, kParmDragSource}},
      {kEvWillDrop, {kParmDragType, kParmDragValue, kParmDragUnder}},
      {kEvDrop, {kParmDragType, kParmDragValue, kParmDragSource}},
      {kEvDragFinished, {}}};
  EXPECT_EQ(methods.parms, want);
}

// The drag's type and value are the method's by reference: what the start
// event's method leaves in them is the drag's.
TEST_F(FieldDrag, TheStartMethodSetsTheDragsValueAndType) {
  methods.fillsStart = true;
  dragto(120, 20);
  ASSERT_TRUE(FLDdragDrop::isValid(tqfld::smDragDrop));
  str255 text;
  tqfld::smDragDrop->getDragValue(0).getchar(text, 0);
  EXPECT_EQ(std::string(text.view()), "dragged");
  EXPECT_EQ(tqfld::smDragDrop->getDragType(), dragmethods::kFilledType);
  release(120, 20);
}

// The right button cancels a drag over a target that takes it: the
// target's frame goes, no will-drop or drop event is raised and no field
// moves; the source still hears that the drag is over.
TEST_F(FieldDrag, TheRightButtonCancelsADropOverItsTarget) {
  dragto(120, 20);
  ASSERT_TRUE(FLDdragDrop::isValid(tqfld::smDragDrop));
  ASSERT_EQ(tqfld::smDragDrop->target, target);
  target->got.clear();
  methods.codes.clear();
  button_(SDL_MOUSEBUTTONDOWN, 120, 20, 1, SDL_BUTTON_RIGHT);
  wndevents::dispatchEvents(0);
  EXPECT_EQ(tqfld::smDragDrop, nullptr);
  EXPECT_EQ(target->codes({kDragHideFrame, kDragCanDrop, kDragMoveFields}),
            std::vector<unsigned long>{kDragHideFrame});
  EXPECT_EQ(methods.codes, std::vector<int32_t>{kEvDragFinished});
  release(120, 20);
}

// A copy of a drop event queued while its drag lived finds no drag once
// that record has gone, even when a new drag's record takes its very
// place: its method gets no drag parameters. An event given the new drag
// finds it.
TEST_F(FieldDrag, AQueuedCopyOfADragEventFindsNoDragOnceItsRecordIsGone) {
  alignas(FLDdragDrop) unsigned char place[sizeof(FLDdragDrop)];
  auto* gone = new (place) FLDdragDrop;
  gone->sourcefield = source;
  tqcFldCarry drop(kEvDrop, target, nullptr, 0);
  drop.mayrun = 1;
  drop.setDrag(gone);
  std::unique_ptr<tqcmd> queued(drop.dup());
  auto* copy = dynamic_cast<tqcFldCarry*>(queued.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getDrag(), gone) << "the copy carries the live drag";
  gone->~FLDdragDrop();
  auto* fresh = new (place) FLDdragDrop;
  fresh->sourcefield = source;
  ASSERT_EQ(static_cast<void*>(fresh), static_cast<void*>(place));
  ASSERT_TRUE(FLDdragDrop::isValid(fresh));
  EXPECT_EQ(copy->getDrag(), nullptr);
  sendFieldCmd(*copy);
  ASSERT_EQ(methods.parms.count(kEvDrop), 1u);
  EXPECT_EQ(methods.parms[kEvDrop], std::vector<short>{}) << "no drag's type, value or source";
  tqcFldCarry now(kEvDrop, target, nullptr, 0);
  now.mayrun = 1;
  now.setDrag(fresh);
  EXPECT_EQ(now.getDrag(), fresh);
  sendFieldCmd(now);
  EXPECT_EQ(methods.parms[kEvDrop], (std::vector<short>{kParmDragType, kParmDragValue, kParmDragSource}));
  fresh->~FLDdragDrop();
}

// The window layer's record of dropped files (zero-ended names, a type of
// four characters and a zero each) comes to the fields as two lists of
// length-prefixed strings read in step: two files give two names with
// their types, and the lists end there. A name too long for its length
// byte is left out rather than cut, and the files after it still come.
TEST_F(FieldDrag, DroppedFilesComeAsTwoListsReadInStep) {
  const std::string longname(300, 'x');
  struct row {
    std::vector<std::string> names, types;  // as the window layer has them
    std::vector<std::pair<std::string, std::string>> read;
  };
  const row rows[] = {
      {{"/tmp/one.png", "/tmp/two"}, {"PNG ", "    "}, {{"/tmp/one.png", "PNG "}, {"/tmp/two", "    "}}},
      {{"/tmp/a.txt", longname, "/tmp/b.txt"},
       {"TXT ", "    ", "TXT "},
       {{"/tmp/a.txt", "TXT "}, {"/tmp/b.txt", "TXT "}}},
      {{}, {}, {}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.names.size() << " files");
    std::vector<uchar> names, types;
    for (size_t i = 0; i < r.names.size(); i++) {
      names.insert(names.end(), r.names[i].begin(), r.names[i].end());
      names.push_back(0);
      types.insert(types.end(), r.types[i].begin(), r.types[i].end());
      types.push_back(0);
    }
    names.push_back(0);
    types.push_back(0);
    WNDdragFiles record;
    record.count = static_cast<int32_t>(r.names.size());
    record.names = names.data();
    record.types = types.data();
    const FLDdroppedFiles files = FLDdroppedFiles::from(record);
    std::vector<std::pair<std::string, std::string>> read;
    size_t n = 0, t = 0;
    for (std::string_view name, type; files.next(n, t, name, type);) read.emplace_back(name, type);
    EXPECT_EQ(read, r.read);
    // Each list: a length byte and its bytes per file.
    size_t bytes = 0;
    for (const auto& [name, type] : r.read) bytes += 1 + name.size();
    EXPECT_EQ(files.names.size(), bytes);
  }
}

// The drag value starts as a null character value and keeps what it is
// given until it is asked for clear again.
TEST_F(FieldDrag, TheDragValueStartsNullAndIsClearedOnRequest) {
  FLDdragDrop drag;
  EXPECT_TRUE(drag.getDragValue(0).isnull());
  EXPECT_EQ(drag.getDragValue(0).gettype(), kCharacter);
  drag.getDragValue(0).setchar(str255("text", kCsetNative), 0);
  EXPECT_FALSE(drag.getDragValue(0).isnull()) << "kept";
  EXPECT_TRUE(drag.getDragValue(1).isnull()) << "cleared";
  EXPECT_EQ(drag.getDragType(), 0) << "no type yet";
}

// Drag events run as every field event does: the field's own handling
// hears them first (and the field around it their way up) and may discard
// them, which ends what they would have led to.
TEST_F(FieldDrag, DragEventsReachTheFieldsHandlersWhichMayDiscardThem) {
  struct row {
    probe* field;
    int32_t discarded;
    bool starts, targets, dropheard, drops;
  };
  for (const row& r : {row{source, -1, true, true, true, true}, row{source, kEvDragStart, false, false, false, false},
                       row{target, kEvCanDrop, true, false, false, false},
                       row{source, kEvWillDrop, true, true, false, false},
                       row{target, kEvDrop, true, true, true, false}}) {
    SCOPED_TRACE(r.discarded);
    source->discards = target->discards = -1;
    r.field->discards = r.discarded;
    source->heard.clear(), target->heard.clear(), target->got.clear(), methods.codes.clear();
    dragto(120, 20);
    EXPECT_EQ(FLDdragDrop::isValid(tqfld::smDragDrop), r.starts);
    EXPECT_EQ(r.starts && tqfld::smDragDrop->target == target, r.targets);
    release(120, 20);
    EXPECT_EQ(std::count(r.field->heard.begin(), r.field->heard.end(), r.discarded), r.discarded < 0 ? 0 : 1);
    EXPECT_EQ(std::count(methods.codes.begin(), methods.codes.end(), r.discarded), 0) << "no method after a discard";
    EXPECT_EQ(std::count(target->heard.begin(), target->heard.end(), kEvDrop), r.dropheard ? 1 : 0);
    EXPECT_EQ(target->codes({kDragMoveFields}).size(), r.drops ? 1u : 0u) << "the drop's own work";
    EXPECT_EQ(std::count(source->heard.begin(), source->heard.end(), kEvDragFinished), r.starts ? 1 : 0);
  }
}

// Without methods a field's handlers still hear whether it takes a drop
// (with the keys down now when no key is given), and the field around a
// source hears its drag start on the way up.
TEST_F(FieldDrag, HandlersHearDragEventsWithoutMethodsAndOnTheWayUp) {
  FLDdragDrop drag;
  drag.sourcefield = source;
  setkeystate(kKeyShift, true);
  EXPECT_TRUE(target->canDrop(target->hwnd(), &drag, nullptr, 0));
  setkeystate(kKeyShift, false);
  EXPECT_EQ(target->heard, std::vector<int32_t>{kEvCanDrop});
  EXPECT_TRUE(target->shiftheard);
  EXPECT_TRUE(methods.codes.empty());
  target->discards = kEvCanDrop;
  EXPECT_FALSE(target->canDrop(target->hwnd(), &drag, nullptr, 0)) << "its handler refuses";

  auto* outer = fieldtest::makefield<probe>(top, 3, qrect{50, 10, 99, 99});
  auto* inner = fieldtest::makefield<probe>(outer, 4, qrect{5, 5, 24, 44});
  inner->setdragmode(1);
  wndevents::updateWindows();
  button_(SDL_MOUSEBUTTONDOWN, 20, 60);
  wndevents::dispatchEvents(0);
  ASSERT_TRUE(FLDdragDrop::isValid(tqfld::smDragDrop));
  EXPECT_EQ(tqfld::smDragDrop->sourcefield, inner);
  EXPECT_EQ(std::count(outer->childheard.begin(), outer->childheard.end(), kEvDragStart), 1);
  release(20, 60);
}

// A drag that may not start at the button-down starts once the mouse has
// moved more than 3 pixels along either axis with the button held, when
// the field allows it then; it starts where the button went down. The
// field holds the mouse from the button-down, so that the moves reach it,
// until the drag starts or the button goes up.
TEST_F(FieldDrag, ADragStartsAfterAMoveOfMoreThanThreePixels) {
  source->answers[kDragMayStart] = false;
  struct row {
    int32_t dx, dy;
    bool allowed, starts;
  };
  for (const row& r : {row{3, 0, true, false}, row{0, -3, true, false}, row{3, 3, true, false},
                       row{4, 0, true, true}, row{0, -4, true, true}, row{4, 4, false, false}}) {
    SCOPED_TRACE(testing::Message() << r.dx << ", " << r.dy << (r.allowed ? "" : " not allowed"));
    source->answers[kDragMayStartMoved] = r.allowed;
    button_(SDL_MOUSEBUTTONDOWN, 20, 15);
    wndevents::dispatchEvents(0);
    EXPECT_EQ(tqfld::smDragDrop, nullptr) << "not at the button-down";
    EXPECT_TRUE(WNDhasCapture(source->hwnd(), kCaptureMouse)) << "held from the button-down";
    moveto(20 + r.dx, 15 + r.dy);
    ASSERT_EQ(FLDdragDrop::isValid(tqfld::smDragDrop), r.starts);
    // The drag has the mouse; a move too short still holds it for the
    // drag, and one refused lets it go.
    EXPECT_EQ(WNDhasCapture(source->hwnd(), kCaptureMouse), r.allowed || r.starts);
    if (r.starts) {
      const qpoint down = tqfld::smDragDrop->start;
      qpoint at{15, 20};
      WNDmapWindowPoint(top->hwnd(), kHWNDscreen, &at);
      EXPECT_EQ(down.v, at.v);
      EXPECT_EQ(down.h, at.h);
    }
    release(20 + r.dx, 15 + r.dy);
    EXPECT_EQ(tqfld::smDragDrop, nullptr);
    EXPECT_EQ(WNDgetCapture(kCaptureMouse), nullptr) << "the button-up lets the mouse go";
  }
}

// The hold of a button-down from which a drag may yet start ends when the
// right button cancels it: a move far enough afterwards starts nothing. A
// field that does not drag never holds the mouse.
TEST_F(FieldDrag, TheRightButtonEndsTheHoldOfADragNotStartedYet) {
  source->answers[kDragMayStart] = false;
  button_(SDL_MOUSEBUTTONDOWN, 20, 15);
  wndevents::dispatchEvents(0);
  ASSERT_TRUE(WNDhasCapture(source->hwnd(), kCaptureMouse));
  button_(SDL_MOUSEBUTTONDOWN, 20, 15, 1, SDL_BUTTON_RIGHT);
  wndevents::dispatchEvents(0);
  EXPECT_EQ(WNDgetCapture(kCaptureMouse), nullptr);
  moveto(30, 15);
  EXPECT_EQ(tqfld::smDragDrop, nullptr);
  button_(SDL_MOUSEBUTTONUP, 30, 15, 1, SDL_BUTTON_RIGHT);
  release(30, 15);

  source->setdragmode(0);
  button_(SDL_MOUSEBUTTONDOWN, 20, 15);
  wndevents::dispatchEvents(0);
  EXPECT_EQ(WNDgetCapture(kCaptureMouse), nullptr) << "no drag mode";
  release(20, 15);
}

// With shift down, a drag that keeps to one axis follows the mouse only
// along the axis it moved along most; fields moved or duplicated keep to
// one axis so, other drags do not.
TEST_F(FieldDrag, ShiftKeepsAConstrainedDragOnTheAxisItMovedAlongMost) {
  struct row {
    uchar mode;
    int32_t dx, dy;
    bool shift;
    int32_t wantdx, wantdy;
  };
  for (const row& r : {row{3, 30, 10, true, 30, 0}, row{3, 5, 25, true, 0, 25}, row{3, 30, 10, false, 30, 10},
                       row{1, 30, 10, true, 30, 10}}) {
    SCOPED_TRACE(testing::Message() << "mode " << int{r.mode} << ", " << r.dx << ", " << r.dy << " shift " << r.shift);
    source->setdragmode(r.mode);
    dragto(21, 15);
    ASSERT_TRUE(FLDdragDrop::isValid(tqfld::smDragDrop));
    EXPECT_EQ((tqfld::smDragDrop->state & FLDdragDrop::kConstrain) != 0, r.mode == 3);
    const qpoint start = tqfld::smDragDrop->start;
    setkeystate(kKeyShift, r.shift);
    moveto(20 + r.dx, 15 + r.dy);
    EXPECT_EQ(tqfld::smDragDrop->current.h - start.h, r.wantdx);
    EXPECT_EQ(tqfld::smDragDrop->current.v - start.v, r.wantdy);
    setkeystate(kKeyShift, false);
    delete tqfld::smDragDrop;
    WNDreleaseCapture(kCaptureMouse);
    release(20 + r.dx, 15 + r.dy);
  }
}

// A target takes the drags of the kinds its drop flags name, or of every
// kind with the flag for any field; a user's field takes only the drags
// of the user's fields (unless it says it takes others too) whose drag
// mode is a field drag's.
TEST_F(FieldDrag, ATargetTakesTheDragsOfTheKindsItsFlagsName) {
  struct row {
    int32_t kind;
    uint32_t flags;
    bool takes;
  };
  for (const row& r : {row{1028, 0x0001, true}, row{1030, 0x0001, true}, row{1032, 0x0001, false},
                       row{1032, 0x0002, true}, row{1038, 0x0004, true}, row{1056, 0x0004, true},
                       row{1082, 0x0004, true}, row{1040, 0x0008, true}, row{1028, 0x0008, false},
                       row{1041, 0x0010, true}, row{1044, 0x0020, true}, row{1042, 0x0040, true},
                       row{1046, 0x0080, true}, row{1046, 0x0040, false}, row{1050, 0x00FF, false},
                       row{1050, kDropAnyField, true}, row{1040, 0, false}}) {
    FLDcreateStruct c;
    c.parent = top;
    c.insertafter = top->lastchild();
    c.fieldnumber = 9;
    c.rect = qrect{60, 10, 79, 59};
    c.kind = static_cast<uint32_t>(r.kind);
    auto* from = new probe(&c);
    ASSERT_TRUE(from->setup(&c));
    from->setdragmode(1);
    target->setdropflags(r.flags);
    FLDdragDrop drag;
    drag.sourcefield = from;
    EXPECT_EQ(target->canDrop(target->hwnd(), &drag, nullptr, 0), r.takes) << r.kind << " flags " << r.flags;
    delete from;
  }
  struct user {
    bool targetuser, sourceuser;
    uint32_t flags;
    uchar mode;
    bool takes;
  };
  for (const user& u : {user{true, false, kDropAnyField, 1, false},
                        user{true, false, kDropAnyField | kDropNotUserDefined, 1, true},
                        user{true, true, kDropAnyField, 1, true}, user{true, true, kDropAnyField, 5, false},
                        user{false, false, kDropAnyField, 5, true}}) {
    SCOPED_TRACE(testing::Message() << u.targetuser << u.sourceuser << " flags " << u.flags << " mode "
                                    << int{u.mode});
    const auto mark = [](tqfld* f, bool on) {
      if (on) f->state(3) |= tqfld::kState3UserDefined;
      else f->state(3) &= static_cast<uchar>(~tqfld::kState3UserDefined);
    };
    mark(target, u.targetuser);
    mark(source, u.sourceuser);
    target->setdropflags(u.flags);
    source->setdragmode(u.mode);
    FLDdragDrop drag;
    drag.sourcefield = source;
    EXPECT_EQ(target->canDrop(target->hwnd(), &drag, nullptr, 0), u.takes);
  }
}

// Fields moved by a drag go to a window's field or to a field that holds
// others, whatever its drop flags, never onto themselves.
TEST_F(FieldDrag, MovedFieldsGoOnlyWhereFieldsAreHeld) {
  source->setdragmode(3);
  target->setdropflags(kDropAnyField);
  FLDdragDrop drag;
  drag.sourcefield = source;
  for (auto [field, takes] : std::initializer_list<std::pair<tqfld*, bool>>{{top, true}, {target, false},
                                                                             {source, false}})
    EXPECT_EQ(field->canDrop(field->hwnd(), &drag, nullptr, 0), takes) << field->fieldnumber();
}

// A drop told directly forgets its target, the target's window and part.
TEST_F(FieldDrag, ADropForgetsItsTarget) {
  FLDdragDrop drag;
  drag.sourcefield = source;
  drag.sourcewnd = source->hwnd();
  drag.target = target;
  drag.targetwnd = target->hwnd();
  drag.targetpart = drag.foundpart = 2;
  drag.end = FLDdragDrop::kFinished;
  WNDsendMessage(source->hwnd(), kMsgDragDrop, kDragDrop, reinterpret_cast<unsigned long>(&drag));
  EXPECT_EQ(drag.target, nullptr);
  EXPECT_EQ(drag.targetwnd, nullptr);
  EXPECT_EQ(drag.targetpart, 0);
  EXPECT_TRUE(drag.state & FLDdragDrop::kLeftOrDropped);
  EXPECT_EQ(target->codes({kDragHideFrame, kDragCanDrop, kDragMoveFields}),
            (std::vector<unsigned long>{kDragHideFrame, kDragCanDrop, kDragMoveFields}));
}

}  // namespace
