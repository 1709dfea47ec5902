// Fields on the window layer (offscreen driver): a window of fields drawn
// and compared with a golden picture; SDL mouse and text events reaching
// the fields as field events in order, with their parameters, and the
// fields' own handling after them (the current field, typing); an input
// mask refusing what does not fit without losing what was typed; keys
// from the key capture; a field's window going with the field; and a
// window resource's fields made with their windows.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>


#include <algorithm>
#include <functional>
#include <map>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/util/keys.h"
#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "engine/edvars.h"
#include "engine/edwc.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "engine/method/gnum.h"
#include "engine/tqcudmenu.h"
#include "engine/stacks.h"
#include "core/iface/gmvars.h"
#include "engine/tqcfld.h"
#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/iface/appsvc.h"
#include "core/iface/calcsvc.h"
#include "core/iface/dmvars.h"
#include "core/iface/tqtrans.h"
#include "core/data/qlist.h"
#include "core/iface/dmc.h"
#include "core/iface/itemview.h"
#include "core/iface/locptype.h"
#include "core/util/fldfnxn.h"
#include "data/dmcparms.h"
#include "engine/calc/names.h"
#include "core/util/helpcontext.h"
#include "fields/editcmds.h"
#include "fields/fieldedwc.h"
#include "fields/flddrag.h"
#include "fields/fldhelps.h"
#include "fields/fldpictures.h"
#include "fields/fldtip.h"
#include "fields/tqfstatusbar.h"
#include "fields/tqftabstrip.h"
#include "platform/cursor.h"
#include "platform/keyboard.h"
#include "platform/fontmetrics.h"
#include "fields/tqbobj.h"
#include "core/util/designmove.h"
#include "fields/tqfbobj.h"
#include "library/appfile.h"
#include "library/applist.h"
#include "library/convrecords.h"
#include "fields/fldevent.h"
#include "fields/oldedwc.h"
#include "fields/tqfedit.h"
#include "fields/linepen.h"
#include "fields/tqfcheck.h"
#include "fields/tqfld.h"
#include "fields/tqfstrgrid.h"
#include "fields/tqfpush.h"
#include "fields/tqftoolbar.h"
#include "fields/tqftoolgroup.h"
#include "fields/tqwfld.h"
#include "fields/tests/fieldwindowfx.h"
#include "platform/errors.h"
#include "platform/fonts.h"
#include "platform/gdidrag.h"
#include "platform/locale.h"
#include "platform/oswindow.h"
#include "platform/tests/golden.h"
#include "platform/textdraw.h"
#include "platform/pixmap.h"
#include "platform/tqwnd.h"
#include "platform/wndtheme.h"
#include "platform/wndborder.h"
#include "platform/wndevents.h"
#include "platform/wnddrop.h"
#include "platform/wndresource.h"

namespace {

// The events that reached the event-method lookup: code, field number and
// the event's parameters by number.
struct seen {
  int32_t code;
  int32_t field;
  std::vector<std::pair<short, int32_t>> parms;
  // What the method read when it ran (see recorder::reads).
  int32_t read = 0;
};

// A standard command a field takes itself (runs no command number).
constexpr int32_t kLastFieldCommandNumber = 9499;
constexpr int32_t kIcon = 1601;
constexpr short kParmScrollTipText = 26;

class recorder : public edwcservice {
 public:
  tqfld* userfield(tqfld* f) override { return f; }
  int32_t fieldident(tqfld* f) override { return tqfld::isValid(f) ? f->uniqueid() : 0; }
  bool fieldvalid(tqfld* f, int32_t ident) override { return tqfld::isValid(f, ident); }
  bool fieldhandler(tqfld* f, int32_t code, edwchandler&, short&, short& state) override {
    seen s{code, f->fieldnumber(), {}, reads ? reads() : 0};
    if (tqcEdwc* e = tqcEdwc::current()) {
      for (short i = 0; i < e->parmcount; i++) {
        if (e->numbers[i] <= 1 || e->values[i] == nullptr) continue;
        if (e->numbers[i] == kParmDragValue) {
          dragvalue = *e->values[i];
          dragvalue.makemine1();
        }
        if (e->numbers[i] == kParmDragType) dragtypetype = e->values[i]->gettype();
        fldval v(*e->values[i]);
        double x = 0;
        short dp = 0;
        v.getnum(x, dp);
        s.parms.emplace_back(e->numbers[i], static_cast<int32_t>(x));
      }
      if (discard == code) e->outcome = tqcEdwc::kDiscard;
      // The scroll tip event's method fills the tip's text.
      for (short i = 0; code == kEvScrollTip && i < e->parmcount; i++)
        if (e->numbers[i] == kParmScrollTipText && e->values[i]) e->values[i]->setchar(str255("row 4", kCsetNative), 0);
    }
    log.push_back(s);
    state = tqcEdwc::kLastLevel;
    return false;
  }
  // The field a method's parameter names (the clicked field of a window
  // click): the item stays empty.
  tqitemref* fieldnotation(tqfld* f, const locptype&, const qpoint* screen) override {
    named.push_back(tqfld::isValid(f) ? f->fieldnumber() : 0);
    points.push_back(screen ? std::optional<qpoint>(*screen) : std::nullopt);
    if (!itemsholdnumbers || !tqfld::isValid(f)) return nullptr;
    fldval number;
    number.setlong(f->fieldnumber());
    return tqitemref::makefldval(number);
  }
  // With it set, the item made for a field is a value item holding the
  // field's number.
  bool itemsholdnumbers = false;
  std::vector<int32_t> codes() const {
    std::vector<int32_t> out;
    for (const seen& s : log) out.push_back(s.code);
    return out;
  }
  std::vector<seen> log;
  std::vector<int32_t> named;  // the fields parameters named, in turn
  std::vector<std::optional<qpoint>> points;  // and the screen points they were named at
  int32_t discard = 0;  // the code whose event the method discards
  // State each method reads as it runs (none: 0).
  std::function<int32_t()> reads;
  fldval dragvalue;     // the drag value of the last drag event
  ffttype dragtypetype = 0;  // the value type of its drag type
};

qfnt sans(int16_t size) { return qfnt{size, xFONTgetFontNumber("DejaVu Sans"), 0, 0, 0}; }

// A window's top field noting the help texts it is asked to show.
class helptop : public tqwfld {
 public:
  helptop() : tqwfld(700) {}
  intptr_t helpRequest(HWNDstruct* hwnd, unsigned long question, hlpContextInfo* info) override {
    if (question == kHelpShowText && info != nullptr) shown.emplace_back(info->text[0].view());
    return tqwfld::helpRequest(hwnd, question, info);
  }
  std::vector<std::string> shown;
};

class HelpTop : public fieldtest::fieldwindowfx<helptop> {
 protected:
  void SetUp() override { makewindow(new helptop, 100, 60); }
  void TearDown() override { dropwindow(); }
};

// When a context menu ends, a window's top field asks itself to show an
// empty help text, which takes away what the menu's help showed.
TEST_F(HelpTop, AContextMenusEndShowsAnEmptyHelpText) {
  WNDsendMessage(top->hwnd(), tqfld::kMsgHelpRequest, tqfld::kHelpMenuStarts, 0);
  EXPECT_TRUE(top->shown.empty()) << "a menu's start shows nothing";
  EXPECT_EQ(WNDsendMessage(top->hwnd(), tqfld::kMsgHelpRequest, tqfld::kHelpMenuEnded, 0), 1u);
  EXPECT_EQ(top->shown, std::vector<std::string>{""});
}

class FieldWindow : public fieldtest::fieldwindowfx<fieldtest::librarywindow<tqwfld>> {
 protected:
  static constexpr int32_t kWidth = 200, kHeight = 90;

  void SetUp() override {
    startevents(&events);
    makewindow(new fieldtest::librarywindow<tqwfld>(700), kWidth, kHeight);
    first = edit(1, qrect{10, 10, 29, 109}, "Hello");
    second = edit(2, qrect{40, 10, 59, 109}, "");
    button = push(3, qrect{40, 120, 63, 179}, "OK");
    wndevents::updateWindows();
  }
  void TearDown() override {
    dropwindow();
    stopevents();
  }

  FLDcreateStruct at(int32_t number, qrect r) {
    FLDcreateStruct c(top, nullptr);
    c.fieldnumber = number;
    c.rect = r;
    return c;
  }
  tqfEdit* edit(int32_t number, qrect r, const char* text) {
    FLDcreateStruct c = at(number, r);
    c.border = WNDborderStruct(1);
    auto* f = new tqfEdit(&c);
    f->setTextSpec(GDItextSpecStruct{sans(11), 0, 0, 0x000000});
    f->setBackgroundFill(0, 0, 0xFFFFFF);
    f->settext(text);
    EXPECT_TRUE(f->setup(&c));
    return f;
  }
  // An entry field drags the text selected in it while it has the focus.
  void selectall(tqfEdit* f) {
    tqfld::setFocusField(f);
    f->setSelection(0, static_cast<int32_t>(f->gettext().size()));
  }
  tqfPush* push(int32_t number, qrect r, const char* label) {
    FLDcreateStruct c = at(number, r);
    auto* f = new tqfPush(&c);
    f->setTextSpec(GDItextSpecStruct{sans(11), 0, kJstCentre, 0x000000});
    f->setlabel(label);
    EXPECT_TRUE(f->setup(&c));
    return f;
  }

  // A field of class F with a vertical bar over a range of 100 lines, a
  // page of 10, at the right of the window (where drags scroll it).
  template <class F>
  F* scrolling() {
    FLDcreateStruct c = at(9, qrect{0, 120, 79, 179});
    c.style = kWSfield | kWSvScroll;
    auto* f = new F(&c);
    EXPECT_TRUE(f->setup(&c));
    WNDsetScrollRange(f->hwnd(), 1, 0, 100, 10, 0);
    return f;
  }

  // SDL events at a point of the window, as a display sends them: a drag
  // with the left button down (not yet dispatched), the mouse moving with
  // no button down, a click.
  void move(int32_t x, int32_t y) { motion(x, y, SDL_BUTTON_LMASK); }
  void hover(int32_t x, int32_t y) {
    motion(x, y, 0);
    wndevents::dispatchEvents(0);
  }
  void click(int32_t x, int32_t y) {
    button_(SDL_MOUSEBUTTONDOWN, x, y);
    button_(SDL_MOUSEBUTTONUP, x, y);
    wndevents::dispatchEvents(0);
  }

  recorder events;
  tqfEdit* first = nullptr;
  tqfEdit* second = nullptr;
  tqfPush* button = nullptr;
};

// The window the window layer shows is the one its fields paint: around
// them it shows the window's background, not an unpainted black.
TEST_F(FieldWindow, TheShownWindowIsTheOneItsFieldsPaint) {
  OSwindow* shown = wnd->window();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown, top->hwnd() != nullptr ? top->hwnd()->win->window : nullptr) << "the fields' root is in the shown window";
  wndevents::updateWindows();
  EXPECT_EQ(wndfx::pixel(shown, 150, 20), 0xF0F0F0u) << "the background around the fields";
  EXPECT_EQ(wndfx::pixel(shown, 50, 20), 0xFFFFFFu) << "inside the first entry field";
}

TEST_F(FieldWindow, FieldsPaintTheirWindowsThroughTheDrawingLayer) {
  EXPECT_TRUE(golden::matches(os->backbuffer(), "fields_window", golden::tolerance{8, 40}));
  // A field's background change repaints only through its window.
  first->setBackgroundFill(0, 0, 0x00FFFF);
  wndevents::updateWindows();
  qrect r;
  first->getHwndRect(&r);
  EXPECT_EQ(r.top, 10);
  EXPECT_EQ(r.left, 10);
  cairo_surface_t* s = os->backbuffer();
  cairo_surface_flush(s);
  const auto pixel = [&](int x, int y) {
    return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                             y * cairo_image_surface_get_stride(s))[x] & 0xFFFFFF;
  };
  EXPECT_EQ(pixel(105, 25), 0xFFFF00u) << "the field's own fill (RGB yellow as BGR 0x00FFFF)";
  EXPECT_EQ(pixel(150, 15), 0xF0F0F0u) << "the window's fill";
}

// A click is first the window's: the current field is left (its after
// event wraps the window click), the window field hears the window click
// with the clicked field, and then the clicked field hears the click.
TEST_F(FieldWindow, AClickLeavesTheCurrentFieldThenReachesTheClickedOne) {
  hearevents({tqappfile::kMouseEvents});
  tqfld::setCurField(first);
  events.log.clear();
  click(30, 45);  // the second entry field, at 20, 5 of its client area
  ASSERT_EQ(events.codes(), (std::vector<int32_t>{4, 7, 10, 11}));
  EXPECT_EQ(events.log[0].field, 1) << "the after event is the first field's";
  // The after event carries the code it wraps and then that code's own
  // parameters: the window click's clicked field and stay-behind byte.
  EXPECT_EQ(events.log[0].parms, (std::vector<std::pair<short, int32_t>>{{2, 907}, {6, 0}, {36, 0}}));
  EXPECT_EQ(events.log[1].field, top->fieldnumber()) << "the window click is the window field's";
  EXPECT_EQ(events.log[1].parms, (std::vector<std::pair<short, int32_t>>{{6, 0}, {36, 0}}));
  EXPECT_EQ(events.named, (std::vector<int32_t>{2, 2})) << "its clicked field, for both events";
  EXPECT_EQ(events.log[2].field, 2);
  ASSERT_GE(events.log[2].parms.size(), 2u);
  // The mouse position in the field's window.
  EXPECT_EQ(events.log[2].parms[0], (std::pair<short, int32_t>{kParmMouseH, 19}));
  EXPECT_EQ(events.log[2].parms[1], (std::pair<short, int32_t>{kParmMouseV, 4}));
  // The mouse's window by the number that finds it again.
  const auto mousewindow = std::find_if(events.log[2].parms.begin(), events.log[2].parms.end(),
                                        [](const auto& p) { return p.first == kParmMouseWindow; });
  ASSERT_NE(mousewindow, events.log[2].parms.end());
  EXPECT_EQ(WNDfromSerial(static_cast<uint32_t>(mousewindow->second)), second->hwnd());
  EXPECT_EQ(tqfld::smCurField, second);
  // A click inside the current field does not leave it.
  events.log.clear();
  click(30, 45);
  EXPECT_EQ(events.codes(), (std::vector<int32_t>{7, 10, 11}));
  // A method that discards the after event keeps the current field: the
  // window click goes no further.
  events.discard = 4;
  events.log.clear();
  click(30, 15);
  EXPECT_EQ(events.codes(), (std::vector<int32_t>{4, 11}));
  EXPECT_EQ(tqfld::smCurField, second);
}

// A window's top field is never a tab stop and never current, whatever
// the base's flags say; an embedded one keeps them. Its window's
// fields still become current by a click.
TEST_F(FieldWindow, AWindowsTopFieldIsNeverCurrentUnlessEmbedded) {
  constexpr uchar kBoth = tqfld::kState1NotTabStop | tqfld::kState1CannotBeCurrent;
  for (const bool embedded : {false, true}) {
    if (embedded) top->wfflags() |= tqwfld::kWfEmbedded;
    top->setFlags();
    EXPECT_EQ(top->state(1) & kBoth, embedded ? 0 : kBoth) << embedded;
    top->wfflags() &= static_cast<uchar>(~tqwfld::kWfEmbedded);
  }
  top->setFlags();
  EXPECT_FALSE(top->needsCurfld(0));
  tqfld::setCurField(first);
  click(30, 45);
  EXPECT_EQ(tqfld::smCurField, second);
}

// A tool group that cannot become current takes its clicks with the
// after event done: the current field is not left. One that can be
// current leaves it, though it does not become current itself.
TEST_F(FieldWindow, AToolGroupThatCannotBeCurrentLeavesTheCurrentFieldAlone) {
  for (const bool neverCurrent : {false, true}) {
    FLDcreateStruct c = at(9, qrect{65, 10, 85, 109});
    c.style = kWSvisible;
    auto* group = new tqfToolGroup(&c);
    ASSERT_TRUE(group->setup(&c));
    if (neverCurrent) group->state(1) |= tqfld::kState1NeverCurrent;
    group->setFlags();
    tqfld::setCurField(first);
    events.log.clear();
    click(30, 75);
    const std::vector<int32_t> codes = events.codes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 4), neverCurrent ? 0 : 1) << neverCurrent;
    EXPECT_EQ(tqfld::smCurField, first) << neverCurrent;
    delete group;
  }
}

// A click on a push button leaves the current field first (its after
// event), unless the button is the window's cancel button: what was typed
// is not checked for a cancel. A button that takes the focus becomes
// current and hears the cancel, then the window field does; when the
// cancel does not go through (the button's method discards it), the field
// passed over is current again. A button that cannot take the focus
// leaves the current field current, and the cancel is that field's.
TEST_F(FieldWindow, AClickOnTheCancelButtonPassesTheAfterEventBy) {
  const int32_t self = button->fieldnumber(), window = top->fieldnumber(), passed = first->fieldnumber();
  struct row {
    bool focusable;
    uint32_t role;
    int32_t discard;
    long afters;
    tqfld* current;
    std::vector<int32_t> cancels;  // the fields that hear the cancel
  } rows[] = {{true, 0, 0, 1, button, {}},          {true, 2, 0, 0, button, {self, window}},
              {true, 2, 25, 0, first, {self}},      {false, 0, 0, 1, first, {}},
              {false, 2, 0, 0, first, {passed, window}}, {false, 2, 25, 0, first, {passed}}};
  for (const row& r : rows) {
    if (r.focusable) focusablebuttons();
    else top->library = nullptr;
    button->setFlags();
    top->setButton(nullptr, 2);
    if (r.role) top->setButton(button, r.role);
    events.discard = r.discard;
    tqfld::setCurField(first);
    events.log.clear();
    click(150, 50);
    const std::vector<int32_t> codes = events.codes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 4), r.afters) << r.role << " " << r.discard;
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 5), 1) << "the button is clicked";
    std::vector<int32_t> cancels;
    for (const seen& s : events.log)
      if (s.code == 25) cancels.push_back(s.field);
    EXPECT_EQ(cancels, r.cancels) << r.focusable << " " << r.role << " " << r.discard;
    EXPECT_EQ(tqfld::smCurField, r.current) << r.focusable << " " << r.role << " " << r.discard;
  }
}

// While a field holds the mouse capture and cannot be current or has the
// focus, the current-field check leaves everything as it stands; a
// toolbar button tracking a press holds nothing back.
TEST_F(FieldWindow, AFieldHoldingTheMouseKeepsTheCurrentFieldAsItStands) {
  struct row {
    bool focus, cannotBeCurrent, tracking;
    tqfld* current;  // what the check leaves current
  } rows[] = {{true, false, false, nullptr},
              {false, true, false, nullptr},
              {false, false, false, first},
              {true, false, true, first}};
  for (const row& r : rows) {
    tqfld::setCurField(nullptr);
    if (r.focus) second->state(2) |= tqfld::kState2HasFocus;
    if (r.cannotBeCurrent) second->state(1) |= tqfld::kState1NotTabStop | tqfld::kState1CannotBeCurrent;
    gStyle97Tracking = r.tracking;
    WNDsetCapture(second->hwnd(), kCaptureMouse);
    tqfld::checkCurField(0, 0, 0);
    WNDreleaseCapture(kCaptureMouse);
    gStyle97Tracking = false;
    second->state(1) &= static_cast<uchar>(~(tqfld::kState1NotTabStop | tqfld::kState1CannotBeCurrent));
    second->state(2) &= static_cast<uchar>(~tqfld::kState2HasFocus);
    EXPECT_EQ(tqfld::smCurField, r.current) << r.focus << r.cannotBeCurrent << r.tracking;
  }
}

// A current field whose window is hidden gives way to the next field in
// tab order when visibility is checked; without the check it stays.
TEST_F(FieldWindow, AHiddenCurrentFieldGivesWayToTheNextTabField) {
  tqfld::setCurField(nullptr);
  tqfld::checkCurField(1, 0, 0);
  ASSERT_EQ(tqfld::smCurField, first);
  WNDshowWindow(first->hwnd(), 0);
  ASSERT_FALSE(first->isVisible(0));
  EXPECT_EQ(tqfld::checkCurField(0, 0, 0), 0);
  EXPECT_EQ(tqfld::smCurField, first);
  EXPECT_EQ(tqfld::checkCurField(1, 0, 0), 1);
  EXPECT_EQ(tqfld::smCurField, second);
  EXPECT_EQ(tqfld::smFocusField, second);
  WNDshowWindow(first->hwnd(), 1);
}

// A field whose kind keeps it off the tab (its constructor says so) stays
// off it when its window is made and when it is turned off and on again;
// an entry field turned off and on is a tab stop again.
TEST_F(FieldWindow, AFieldItsKindKeepsOffTheTabStaysOffWhenItsWindowIsMade) {
  struct offtab : tqfld {
    explicit offtab(FLDcreateStruct* c) : tqfld(c) { state(1) |= kState1NotTabStop | kState1CannotBeCurrent; }
  };
  constexpr uchar kBoth = tqfld::kState1NotTabStop | tqfld::kState1CannotBeCurrent;
  FLDcreateStruct c = at(9, qrect{65, 10, 85, 109});
  c.style = kWSvisible;
  auto* off = new offtab(&c);
  ASSERT_TRUE(off->setup(&c));
  EXPECT_EQ(off->state(1) & kBoth, kBoth);
  EXPECT_EQ(off->needsTab(0, 0, 0), nullptr);
  const struct {
    tqfld* field;
    uchar after;
  } rows[] = {{off, kBoth}, {second, 0}};
  for (const auto& r : rows) {
    r.field->setActive(0);
    EXPECT_EQ(r.field->state(1) & kBoth, kBoth) << r.field->fieldnumber();
    r.field->setActive(1);
    EXPECT_EQ(r.field->state(1) & kBoth, r.after) << r.field->fieldnumber();
  }
  delete off;
}

// A field being designed gives the design side its clicks and keys while
// its window is in front; in front of a plain window its clicks go on as
// clicks, and in front of a window being designed its top field has them.
TEST_F(FieldWindow, AFieldBeingDesignedGivesTheDesignSideItsMouseAndKeys) {
  struct designer : flddesignservice {
    bool click(tqfld* f, HWNDstruct*, unsigned msg, qkey*, qpoint*) override {
      clicks.emplace_back(f->fieldnumber(), msg);
      return true;
    }
    bool key(tqfld* f, HWNDstruct*, unsigned, qkey*) override {
      keys.push_back(f->fieldnumber());
      return true;
    }
    std::vector<std::pair<int32_t, unsigned>> clicks;
    std::vector<int32_t> keys;
  } design;
  flddesignservice* before = setflddesignservice(&design);
  first->state(2) |= tqfld::kState2Design;
  wnd->tofront(1, 1);
  ASSERT_EQ(tqwnd::topWindow(), wnd);
  events.log.clear();
  const unsigned long at = WNDpackPoint(5, 5);
  EXPECT_EQ(WNDsendMessage(first->hwnd(), kWMlButtonDown, 0, at), 0u);
  EXPECT_EQ(WNDsendMessage(first->hwnd(), kWMncLButtonDown, 0, at), 1u) << "a click outside the client area";
  EXPECT_EQ(design.clicks, (std::vector<std::pair<int32_t, unsigned>>{{1, kWMlButtonDown}, {1, kWMncLButtonDown}}));
  EXPECT_TRUE(events.log.empty()) << "no event method hears a click the design side took";
  qkey k = makekey('a', 0, 0, 0);
  EXPECT_TRUE(tqfld::doKey(first, first->hwnd(), kWMkeyDown, &k, 1));
  EXPECT_EQ(design.keys, std::vector<int32_t>{1});
  EXPECT_FALSE(first->gettext() != "Hello") << "the key typed nothing";

  // A plain window in front: a click is a window click, which brings the
  // design forward and then gives the design side the press (and its
  // let-go, the button being up by then); a move is the design side's.
  tqwfld plainfield(0);
  tqwnd plain(&plainfield, qrect{300, 300, 349, 349}, 0, 0);
  plainfield.setWind(&plain);
  plain.setvisible(1);
  plain.tofront(1, 1);
  ASSERT_EQ(tqwnd::topWindow(), &plain);
  design.clicks.clear();
  WNDsendMessage(first->hwnd(), kWMlButtonDown, 0, at);
  EXPECT_EQ(tqwnd::topWindow(), wnd) << "the click brought the design forward";
  EXPECT_EQ(design.clicks, (std::vector<std::pair<int32_t, unsigned>>{{1, kWMlButtonDown}, {1, kWMlButtonUp}}));
  WNDsendMessage(first->hwnd(), kWMmouseMove, 0, at);
  EXPECT_EQ(design.clicks.size(), 3u);
  plain.tofront(1, 1);

  // A window being designed in front: the field's own top field has it.
  tqwfld designedfield(700);
  designedfield.state(2) |= tqfld::kState2Design;
  tqwnd designed(&designedfield, qrect{300, 400, 349, 449}, 0, 1);
  designedfield.setWind(&designed);
  designed.setvisible(1);
  designed.tofront(1, 1);
  ASSERT_EQ(tqwnd::topWindow(), &designed);
  design.clicks.clear();
  events.log.clear();
  EXPECT_EQ(WNDsendMessage(first->hwnd(), kWMlButtonDown, 0, at), 0u);
  EXPECT_TRUE(design.clicks.empty());
  for (const seen& s : events.log) EXPECT_EQ(s.field, 0) << "the top field's events, not the field's";
  // A top field being designed, behind it, gives the design side its own
  // clicks and those of its fields.
  top->state(2) |= tqfld::kState2Design;
  designed.tofront(1, 1);
  ASSERT_EQ(tqwnd::topWindow(), &designed);
  design.clicks.clear();
  events.log.clear();
  EXPECT_EQ(WNDsendMessage(first->hwnd(), kWMlButtonDown, 0, at), 0u);
  EXPECT_EQ(WNDsendMessage(top->hwnd(), kWMrButtonDown, 0, at), 0u);
  EXPECT_EQ(design.clicks,
            (std::vector<std::pair<int32_t, unsigned>>{{top->fieldnumber(), kWMlButtonDown},
                                                       {top->fieldnumber(), kWMrButtonDown}}));
  EXPECT_TRUE(events.log.empty());
  top->state(2) &= static_cast<uchar>(~tqfld::kState2Design);
  plain.setvisible(0);
  designed.setvisible(0);
  wnd->tofront(1, 1);
  first->state(2) &= static_cast<uchar>(~tqfld::kState2Design);
  setflddesignservice(before);
}

TEST_F(FieldWindow, TypedTextReachesTheCurrentFieldAsKeyEventsAndTypesIt) {
  hearevents({tqappfile::kKeyEvents});
  tqfld::setCurField(second);
  events.log.clear();
  type("ab");
  // The key up (22) runs no method.
  ASSERT_EQ(events.codes(), (std::vector<int32_t>{21, 21}));
  EXPECT_EQ(events.log[0].field, 2);
  EXPECT_EQ(second->gettext(), "ab");
  // A key the method discards does not type.
  events.discard = 21;
  type("c");
  EXPECT_EQ(second->gettext(), "ab");
}

// The loop's smaller rules: an event not the field's own runs no
// default action, unless it waits for its code to change (then the after
// event still leads on to the wrapped code); a handler's answer that
// passes through runs after the event, which goes on; the current field's
// keys go to a field holding the mouse; a click whose button came up
// before it got here is followed by its release, which runs no method.
TEST_F(FieldWindow, TheLoopsSendingFlagsPassThroughAndStrayButtons) {
  hearevents({tqappfile::kMouseEvents});
  static constexpr int32_t kTabCode = 26;
  struct row {
    uchar toField, whenChanged;
    std::vector<int32_t> codes;
  } rows[] = {{0, 0, {4}}, {0, 1, {4, 12}}, {1, 0, {4, 12}}};
  for (const row& r : rows) {
    tqfld::setCurField(first);
    events.log.clear();
    tqcFldCarry twice(kEvMouseDouble, second, nullptr, 0);
    twice.sendToField = r.toField;
    twice.sendWhenChanged = r.whenChanged;
    fieldevents().send(twice);
    EXPECT_EQ(events.codes(), r.codes) << int(r.toField) << int(r.whenChanged);
  }

  struct answering : tqfld {
    using tqfld::tqfld;
    void sendc(int32_t code, const qkey& key, tqcmd*& replacement) override {
      if ((code != kEvEnabled && code != kTabCode) || replacement != nullptr) return;
      auto* answer = new tqcFldCarry(kEvDisabled, this, &key, 0);
      answer->passThrough = passes;
      replacement = answer;
      // A handler may answer with a copy of an event it keeps.
      if (copies) {
        replacement = answer->dup();
        delete answer;
      }
    }
    uchar passes = 0;
    bool copies = false;
  };
  FLDcreateStruct c = at(5, qrect{70, 10, 89, 109});
  auto* f = new answering(&c);
  ASSERT_TRUE(f->setup(&c));
  const std::pair<uchar, bool> answers[] = {{0, false}, {1, false}, {1, true}};
  for (const auto& [passes, copies] : answers) {
    SCOPED_TRACE(copies ? "a copy" : "the event");
    f->passes = passes;
    f->copies = copies;
    events.log.clear();
    tqcFld enabled(kEvEnabled, f, nullptr, 0);
    tqcmd* out = nullptr;
    EXPECT_EQ(executeFieldEvent(enabled, out, nullptr), 1);
    if (passes) {
      EXPECT_EQ(out, nullptr) << "pushed to run after the event";
      EXPECT_EQ(events.codes(), (std::vector<int32_t>{kEvEnabled}));
      gstack->exec();
      EXPECT_EQ(events.codes(), (std::vector<int32_t>{kEvEnabled, kEvDisabled}));
    } else {
      ASSERT_NE(out, nullptr) << "in the event's place";
      EXPECT_TRUE(events.log.empty());
      delete out;
    }
  }
  // With no stack to wait on, what passes through still runs, and the
  // tab's own next field is handed back beside it.
  f->passes = 1;
  f->copies = false;
  tqfld::setCurField(f);
  events.log.clear();
  tqcStack* const stack = gstack;
  gstack = nullptr;
  tqcFld tab(kTabCode, f, nullptr, 0);
  tqcmd* handed = nullptr;
  EXPECT_EQ(executeFieldEvent(tab, handed, nullptr), 1);
  gstack = stack;
  const std::vector<int32_t> heard = events.codes();
  EXPECT_EQ(std::count(heard.begin(), heard.end(), kEvDisabled), 1);
  ASSERT_NE(handed, nullptr) << "the tab hands back the next field's event";
  EXPECT_EQ(handed->kind, kCmdFld);
  delete handed;
  delete f;

  tqfld::setCurField(first);
  WNDsetCapture(second->hwnd(), kCaptureMouse);
  qkey k = makekey('x', 0, 0, 0);
  tqcFld key(kEvKeyDown, first, &k, 0);
  fieldevents().send(key);
  WNDreleaseCapture(kCaptureMouse);
  EXPECT_EQ(first->gettext(), "Hello");
  EXPECT_EQ(second->gettext(), "x");

  ASSERT_FALSE(WNDmouseLeftButtonDown());
  gstack->forceclear();
  events.log.clear();
  tqcFld press(kEvLeftClick, button, nullptr, 0);
  press.message = static_cast<int16_t>(kWMlButtonDown);
  fieldevents().send(press);
  ASSERT_NE(gstack->head, nullptr);
  ASSERT_EQ(gstack->head->kind, kCmdFld);
  const auto* up = static_cast<const tqcFld*>(gstack->head);
  EXPECT_EQ(up->fccode, kEvButtonUp);
  EXPECT_EQ(up->field, button);
  EXPECT_EQ(up->mayrun, 0);
  gstack->exec();
  // The release clicks the button (5) and runs no method of its own (11).
  EXPECT_EQ(events.codes(), (std::vector<int32_t>{4, kEvLeftClick, 5}));
}

// A transaction with a pending error takes no events: the method does not
// run and the event ends there, its default action (the typed character)
// with it. An event whose method runs in the top window while the system
// is in design mode first switches design mode off.
TEST_F(FieldWindow, ATransactionInErrorOrDesignModeStopsTheLoopBeforeTheMethod) {
  hearevents({tqappfile::kKeyEvents});
  constexpr short kPendingError = 1232;  // no current record, as a failed read leaves it
  tqtrans failed;
  failed.seterr(kPendingError, 1);
  tqtrans* const saved = threadDMvars::current().currtrans;
  for (tqtrans* trans : {&failed, static_cast<tqtrans*>(nullptr)}) {
    threadDMvars::current().currtrans = trans;
    second->settext("");
    tqfld::setCurField(second);
    events.log.clear();
    const qkey k = makekey('x', 0, 0, 0);
    tqcFld key(kEvKeyDown, second, &k, 0);
    tqcmd* out = nullptr;
    const bool refused = trans != nullptr;
    EXPECT_EQ(executeFieldEvent(key, out, nullptr), refused ? 0 : 1);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(events.codes(), refused ? std::vector<int32_t>{} : std::vector<int32_t>{kEvKeyDown});
    EXPECT_EQ(second->gettext(), refused ? "" : "x");
  }
  threadDMvars::current().currtrans = saved;

  static std::vector<int32_t> switches;
  const buildmodehook before = getbuildmodehook();
  setbuildmodehook([](uchar mode, uchar clearstack, uchar nofreeze) {
    switches.push_back(mode * 100 + clearstack * 10 + nofreeze);
  });
  const uchar design = gDesignMode;
  ASSERT_EQ(tqwnd::topWindow(), wnd);
  struct row {
    uchar designMode;
    bool topWindow;
    std::vector<int32_t> switched;
  } rows[] = {{0, true, {}}, {1, false, {}}, {1, true, {0}}};
  for (const row& r : rows) {
    switches.clear();
    events.log.clear();
    gDesignMode = r.designMode;
    if (!r.topWindow) wnd->setvisible(0);
    tqcFld tab(43, second, nullptr, 0);
    fieldevents().send(tab);
    wnd->setvisible(1);
    gDesignMode = design;
    EXPECT_EQ(switches, r.switched) << int(r.designMode) << r.topWindow;
    EXPECT_EQ(events.codes(), (std::vector<int32_t>{43})) << "the method runs after the switch";
  }
  setbuildmodehook(before);
}

// Events a pass of the display pushes wait on the stack until the pass
// ends and then run in the order they happened: typed characters in turn,
// a later pass's events after them. A button-up is not pushed: it runs as
// it comes, before the press of its own pass.
TEST_F(FieldWindow, EventsOfOnePassRunInTheOrderTheyHappened) {
  hearevents({tqappfile::kMouseEvents, tqappfile::kKeyEvents});
  tqfld::smSendEventsAtOnce = 0;
  tqfld::setCurField(first);
  events.log.clear();
  click(30, 45);
  EXPECT_EQ(events.codes(), (std::vector<int32_t>{11})) << "only the release runs before the stack does";
  gstack->exec();
  EXPECT_EQ(events.codes(), (std::vector<int32_t>{11, 4, 7, 10}));
  EXPECT_EQ(tqfld::smCurField, second);
  // Two passes before the stack runs: the first pass's events first.
  events.log.clear();
  type("ab");
  click(30, 15);
  gstack->exec();
  EXPECT_EQ(events.codes(), (std::vector<int32_t>{11, 21, 21, 4, 7, 10}));
  EXPECT_EQ(second->gettext(), "ab");
}

// The events and methods of a click on a button, in their order, each
// method reading whether the button looks pressed and holds the mouse: a
// press waits for the stack, a release and a press outside the client
// area run as they come. Let go of before its press runs, the button is
// clicked by the press; held, by the release, whose method sees it held.
TEST_F(FieldWindow, AClicksEventsAndMethodsComeInTheirOrder) {
  hearevents({tqappfile::kMouseEvents});
  constexpr int32_t kPressed = 1, kHeld = 2;
  events.reads = [&] {
    return (button->ishilited() ? kPressed : 0) + (WNDhasCapture(button->hwnd(), kCaptureMouse) ? kHeld : 0);
  };
  struct row {
    const char* what;
    bool stackBetween;  // the stack runs between the press and the release
    std::vector<std::pair<int32_t, int32_t>> heard;  // code, what its method read
  } rows[] = {
      {"press and release in one pass", false,
       {{kEvButtonUp, 0}, {4, 0}, {7, 0}, {kEvLeftClick, 0}, {5, 0}}},
      {"the press runs before the release comes", true,
       {{4, 0}, {7, 0}, {kEvLeftClick, 0}, {kEvButtonUp, kPressed + kHeld}, {5, 0}}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    tqfld::smSendEventsAtOnce = 0;
    tqfld::setCurField(first);
    events.log.clear();
    button_(SDL_MOUSEBUTTONDOWN, 150, 50);
    if (r.stackBetween) {
      wndevents::dispatchEvents(0);
      gstack->exec();
    }
    button_(SDL_MOUSEBUTTONUP, 150, 50);
    wndevents::dispatchEvents(0);
    gstack->exec();
    std::vector<std::pair<int32_t, int32_t>> heard;
    for (const seen& s : events.log)
      if (s.code != kFevEditMenu) heard.emplace_back(s.code, s.read);
    EXPECT_EQ(heard, r.heard);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), std::pair<int32_t, int32_t>{5, 0}), 1) << "clicked once";
    EXPECT_FALSE(button->ishilited());
    EXPECT_FALSE(WNDhasCapture(button->hwnd(), kCaptureMouse));
  }
  // A press outside the client area has run its window click before the
  // message returns, with no stack run.
  events.log.clear();
  WNDsendMessage(second->hwnd(), kWMncLButtonDown, 0, WNDpackPoint(2, 2));
  const std::vector<int32_t> heard = events.codes();
  EXPECT_NE(std::find(heard.begin(), heard.end(), kEvWindowToFront), heard.end());
}

// A field's window leaves the point of each mouse message it has for the
// rest of the program: in screen coordinates, but as it came (already on
// the desktop) for a press outside the client area.
TEST_F(FieldWindow, AMouseMessageLeavesItsPointInScreenCoordinates) {
  qrect r;
  WNDgetWindowRect(button->hwnd(), &r);
  constexpr int16_t kDown = 7, kRight = 9;
  const struct {
    unsigned msg;
    qpoint expected;
  } cases[] = {
      {kWMmouseMove, {static_cast<int16_t>(r.top + kDown), static_cast<int16_t>(r.left + kRight)}},
      {kWMrButtonUp, {static_cast<int16_t>(r.top + kDown), static_cast<int16_t>(r.left + kRight)}},
      {kWMncLButtonDown, {kDown, kRight}},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.msg);
    tqfld::smLastMouseEventPoint = qpoint{0, 0};
    WNDsendMessage(button->hwnd(), t.msg, 0, WNDpackPoint(kDown, kRight));
    EXPECT_EQ(tqfld::smLastMouseEventPoint.v, t.expected.v);
    EXPECT_EQ(tqfld::smLastMouseEventPoint.h, t.expected.h);
  }
  WNDreleaseCapture(kCaptureMouse);
}

// A button's press that ran while the mouse was still down holds the
// mouse only until the release, whose button-up runs as it comes: a click
// on another field made before the stack runs is that field's, and it
// takes the keys; the button's release still clicks it, once.
TEST_F(FieldWindow, AButtonLetGoOfFreesTheMouseBeforeItsButtonUpRuns) {
  tqfld::smSendEventsAtOnce = 0;
  tqfld::setCurField(first);
  events.log.clear();
  button_(SDL_MOUSEBUTTONDOWN, 150, 50);
  wndevents::dispatchEvents(0);
  gstack->exec();
  ASSERT_TRUE(WNDhasCapture(button->hwnd(), kCaptureMouse)) << "the press holds the mouse while it is down";
  button_(SDL_MOUSEBUTTONUP, 150, 50);
  hover(30, 45);
  EXPECT_FALSE(WNDhasCapture(button->hwnd(), kCaptureMouse));
  click(30, 45);
  gstack->exec();
  EXPECT_EQ(tqfld::smCurField, second);
  type("9");
  gstack->exec();
  EXPECT_EQ(second->gettext(), "9");
  const std::vector<int32_t> heard = events.codes();
  EXPECT_EQ(std::count(heard.begin(), heard.end(), 5), 1) << "the button clicked once";
  for (const auto& s : events.log) {
    if (s.code == 5) {
      EXPECT_EQ(s.field, button->fieldnumber());
    }
  }
}

// Events a method raises for a field: a double choice (111) and a key's
// click (117) leave the current field first, a standard menu command (31)
// reaches the field's handlers with its number, and closing the window
// (23) leaves the current field and is heard by the window field.
TEST_F(FieldWindow, EventsAMethodRaisesReachTheirFieldsAfterTheCurrentOne) {
  tqfld::setCurField(first);
  events.log.clear();
  tqcFld twice(kFevDoubleClick, second, nullptr, 0);
  EXPECT_EQ(fieldevents().send(twice), 0);
  EXPECT_EQ(events.codes(), (std::vector<int32_t>{4, 6}));
  EXPECT_EQ(events.log[1].field, 2);
  EXPECT_EQ(tqfld::smCurField, second);
  events.log.clear();
  tqcFld key(117, button, nullptr, 0);
  fieldevents().send(key);
  ASSERT_GE(events.log.size(), 2u);
  EXPECT_EQ(events.log[0].code, 4);
  EXPECT_EQ(events.log[1].code, 5);
  EXPECT_EQ(events.log[1].field, 3);
  // A click and a double choice give their method the event's value.
  for (const int32_t code : {5, 6}) {
    events.log.clear();
    tqcFld valued(code, button, nullptr, 3);
    fieldevents().send(valued);
    const auto heard =
        std::find_if(events.log.begin(), events.log.end(), [&](const seen& s) { return s.code == code; });
    ASSERT_NE(heard, events.log.end()) << code;
    EXPECT_EQ(heard->parms, (std::vector<std::pair<short, int32_t>>{{21, 3}})) << code;
  }
  // A standard menu event leaves the current field first. The handlers
  // discard the command, so none runs.
  events.discard = 31;
  events.log.clear();
  tqcFld menu(31, second, nullptr, 7);
  fieldevents().send(menu);
  ASSERT_EQ(events.codes(), (std::vector<int32_t>{4, 31}));
  EXPECT_EQ(events.log[1].parms, (std::vector<std::pair<short, int32_t>>{{8, 11007}}));
  // A standard command (115) is heard with its number plus 1, then as a
  // standard menu event. One the field takes itself is the current
  // field's, whichever field raised it.
  events.discard = 0;
  tqfld::setCurField(first);
  events.log.clear();
  tqcFld command(115, second, nullptr, kLastFieldCommandNumber);
  fieldevents().send(command);
  ASSERT_EQ(events.codes(), (std::vector<int32_t>{115, 4, 31}));
  EXPECT_EQ(events.log[0].parms, (std::vector<std::pair<short, int32_t>>{{8, kLastFieldCommandNumber + 1}}));
  EXPECT_EQ(events.log[0].field, 2);
  EXPECT_EQ(events.log[2].parms, (std::vector<std::pair<short, int32_t>>{{8, kLastFieldCommandNumber + 11000}}));
  EXPECT_EQ(events.log[2].field, 1) << "the current field hears the field's command";
  events.log.clear();
  tqcFld close(23, second, nullptr, 0);
  fieldevents().send(close);
  EXPECT_EQ(events.codes(), (std::vector<int32_t>{4, 23}));
}

// The loop of one event: the field that loses the current status hears
// of it before the event's own field, the event method before the
// default action, and an action that turns the event into another code
// runs the loop again. A tab from the last field leaves it once: the
// window field's event that follows (28, which runs no method) has its
// after event done, and the first field becomes current. An event whose field has gone runs no
// method and no default action, and sends no after event.
TEST_F(FieldWindow, OneEventRunsItsStepsInOrderThroughOneLoop) {
  const auto fields = [&] {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const seen& s : events.log) out.emplace_back(s.code, s.field);
    return out;
  };
  tqfld::setCurField(button);
  events.log.clear();
  tqcFld tab(26, nullptr, nullptr, 0);
  EXPECT_EQ(fieldevents().send(tab), 0);
  EXPECT_EQ(fields(), (std::vector<std::pair<int32_t, int32_t>>{{4, 3}, {26, 3}}));
  EXPECT_EQ(events.log[0].parms, (std::vector<std::pair<short, int32_t>>{{2, 926}})) << "the after event wraps the tab";
  EXPECT_EQ(tqfld::smCurField, first);
  // The method discards the tab: the field stays current, no default
  // action runs.
  events.discard = 26;
  events.log.clear();
  EXPECT_EQ(fieldevents().send(tab), 0);
  EXPECT_EQ(fields(), (std::vector<std::pair<int32_t, int32_t>>{{4, 1}, {26, 1}}));
  EXPECT_EQ(tqfld::smCurField, first);
  events.discard = 0;
  // A field that has gone.
  tqfEdit* gone = edit(9, qrect{70, 10, 79, 50}, "x");
  tqcFld press(110, gone, nullptr, 0), close(23, gone, nullptr, 0);
  delete gone;
  events.log.clear();
  for (tqcFld* e : {&press, &close}) EXPECT_EQ(fieldevents().send(*e), 0);
  EXPECT_TRUE(events.log.empty());
  EXPECT_EQ(tqfld::smCurField, first);
  EXPECT_TRUE(tqwnd::isValid(wnd));
}

TEST_F(FieldWindow, AMaskRefusesWhatDoesNotFitAndKeepsWhatWasTyped) {
  str255 message;
  EXPECT_FALSE(second->setInputMask(str255("9#", kCsetNative), 0, message)) << "9 is reserved";
  EXPECT_FALSE(second->hasmask());
  ASSERT_TRUE(second->setInputMask(str255("(##) A", kCsetNative), 0, message));
  tqfld::setCurField(second);
  type("1x2b7");
  // x does not fit a digit, b becomes B, and 7 finds no place left.
  EXPECT_EQ(second->gettext(), "12B");
  EXPECT_EQ(second->displaytext(), "(12) B");
  EXPECT_EQ(second->refused(), 2);
  // A mask set on a text keeps only what fits its places.
  first->settext("34");
  ASSERT_TRUE(first->setInputMask(str255("#-a", kCsetNative), 0, message));
  EXPECT_EQ(first->gettext(), "3");
}

// A document window that comes to the top with no field to make current
// takes the keys itself, once each time it comes after another one.
TEST_F(FieldWindow, ADocumentWindowWithNoCurrentFieldTakesTheKeysWhenItComesToTheTop) {
  for (tqfld* f : {static_cast<tqfld*>(top), static_cast<tqfld*>(first), static_cast<tqfld*>(second),
                   static_cast<tqfld*>(button)})
    f->state(1) |= tqfld::kState1NotTabStop;
  OSwindow otheros(qrect{300, 50, 389, 249}, 0);
  auto* othertop = new tqwfld(700);
  auto* otherwnd = new tqwnd(othertop, qrect{300, 50, 389, 249}, 0, 1);
  othertop->setWind(otherwnd);
  FLDcreateStruct c;
  c.port = &otheros;
  c.style = kWSvisible;
  c.rect = qrect{0, 0, 89, 199};
  ASSERT_TRUE(othertop->setup(&c));
  othertop->state(1) |= tqfld::kState1NotTabStop;
  otherwnd->setvisible(1);
  struct step {
    tqwnd* front;
    tqwfld* keys;  // the window field that takes the keys, or none
  };
  for (const step& s : {step{wnd, top}, step{wnd, nullptr}, step{otherwnd, othertop}, step{otherwnd, nullptr},
                        step{wnd, top}}) {
    s.front->tofront(1, 1);
    WNDreleaseCapture(kCaptureKey);
    ASSERT_EQ(tqwnd::topDocumentWindow(), s.front);
    tqfld::checkCurField(0, 0, 0);
    EXPECT_EQ(tqfld::smCurField, nullptr);
    EXPECT_EQ(WNDgetCapture(kCaptureKey), s.keys ? s.keys->hwnd() : nullptr) << (s.front == wnd ? "first" : "other");
  }
  WNDreleaseCapture(kCaptureKey);
  delete othertop;
  delete otherwnd;
}

TEST_F(FieldWindow, KeysGoToTheCurrentFieldsWindowAndTabMovesOn) {
  hearevents({tqappfile::kKeyEvents});
  tqfld::setCurField(first);
  events.log.clear();
  qkey tab = makekey(vkTab, 0, 0, 0);
  WNDdoKeyMessage(&tab, kWMkeyDown);
  // The key event, then the tab's own: the first field is left.
  EXPECT_EQ(events.codes(), (std::vector<int32_t>{21, 4, 26}));
  EXPECT_EQ(tqfld::smCurField, second);
  EXPECT_TRUE(WNDhasCapture(second->hwnd(), kCaptureKey));
  qkey end = makekey(vkEnd, 0, 0, 0);
  second->settext("xy");
  WNDdoKeyMessage(&end, kWMkeyDown);
  qkey back = makekey(vkBackspace, 0, 0, 0);
  WNDdoKeyMessage(&back, kWMkeyDown);
  EXPECT_EQ(second->gettext(), "x");
}

// A control-tab moves at the level of the current field's parent; from a
// grid, whose parent (the window field) has no next field at its level,
// it moves past the grid.
TEST_F(FieldWindow, AControlTabLeavesAGridForTheFieldAfterIt) {
  FLDcreateStruct c = at(4, qrect{65, 120, 84, 179});
  c.insertafter = nullptr;
  c.kind = tqfStringGrid::kKind;
  auto* grid = new tqfStringGrid(&c, 2);
  ASSERT_TRUE(grid->setup(&c));
  ASSERT_EQ(top->firstchild(), grid);
  for (const uchar control : {0, 1}) {
    tqfld::setCurField(grid);
    tqcFld tab(26, nullptr, nullptr, 0);  // tab
    tab.key = makekey(vkTab, 0, 0, control);
    tab.mayrun = 1;
    fieldevents().send(tab);
    EXPECT_EQ(tqfld::smCurField, first) << int(control);
  }
  tqfld::setCurField(nullptr);
  delete grid;
}

// A class editor has a key down before any field; a key down no field
// takes goes to the menu bar, whose command runs as a field event.
TEST_F(FieldWindow, AKeyNoFieldTakesGoesToTheMenuBar) {
  struct menus : fldmenuservice {
    tqcmd* menubarkey(const qkey& k) override {
      asked++;
      return k.getpchar() == 's' ? new tqcGnum(kGnumNothing) : nullptr;
    }
    int asked = 0;
  } bar;
  struct editor : flddesignservice {
    bool classeditorkey(qkey* k) override { return k->getpchar() == 'e'; }
  } classes;
  fldmenuservice* const oldMenus = setfldmenuservice(&bar);
  flddesignservice* const oldDesign = setflddesignservice(&classes);
  tqfld::setCurField(first);
  events.log.clear();
  qkey save = makekey(uchar('s'), 0, 0, 1);
  EXPECT_TRUE(tqfld::doKey(nullptr, nullptr, kWMkeyDown, &save, 1));
  // The standard menu event of the line's command, after the current
  // field's after event.
  ASSERT_EQ(events.codes(), (std::vector<int32_t>{4, 31}));
  EXPECT_EQ(events.log[1].parms, (std::vector<std::pair<short, int32_t>>{{8, 11000 + kGnumNothing}}));
  qkey other = makekey(uchar('q'), 0, 0, 1);
  EXPECT_FALSE(tqfld::doKey(nullptr, nullptr, kWMkeyDown, &other, 1)) << "no line has it";
  EXPECT_FALSE(tqfld::doKey(nullptr, nullptr, kWMkeyUp, &save, 1));
  EXPECT_EQ(bar.asked, 2) << "a key up does not reach the menu bar";
  qkey tab = makekey(vkTab, 0, 0, 0);
  EXPECT_TRUE(tqfld::doKey(first, first->hwnd(), kWMkeyDown, &tab, 1));
  EXPECT_EQ(bar.asked, 2) << "a key a field took goes no further";
  // A minimised window's fields are not offered it: the menu bar is.
  wnd->stateFlags |= tqwnd::kStateMinimised;
  EXPECT_FALSE(tqfld::doKey(first, first->hwnd(), kWMkeyDown, &tab, 1));
  EXPECT_EQ(bar.asked, 3);
  wnd->stateFlags &= static_cast<uchar>(~tqwnd::kStateMinimised);
  // The class editors have a key only outside a runtime-only program.
  struct development : gnumservice {
    void appflags(gnumflags& f) override {
      gnumservice::appflags(f);
      f.runtimeOnly = runtimeOnly;
    }
    uchar runtimeOnly = 0;
  } program;
  gnumservice* const oldProgram = setgnumservice(&program);
  const int asked = bar.asked;
  for (const uchar runtimeOnly : {0, 1}) {
    program.runtimeOnly = runtimeOnly;
    tqfld::setCurField(first);
    first->settext("Hello");
    qkey e = makekey(uchar('e'), 0, 0, 0);
    EXPECT_TRUE(tqfld::doKey(first, first->hwnd(), kWMkeyDown, &e, 1));
    EXPECT_EQ(first->gettext(), runtimeOnly ? "eHello" : "Hello") << int(runtimeOnly);
  }
  EXPECT_EQ(bar.asked, asked);
  setgnumservice(oldProgram);
  setfldmenuservice(oldMenus);
  setflddesignservice(oldDesign);
}

// A window component has the rectangle asked for in a window instance (a
// flat one takes the component's own thickness); elsewhere only its
// thickness, the rectangle's height or, for a flat one, its width. One that
// cannot be made is said so in the message window, and the field has an
// ordinary window.
TEST_F(FieldWindow, AComponentWindowTakesItsThicknessOutsideAWindowInstance) {
  struct teller : appservice {
    void messtext(int32_t message, const strxxx& text, uchar) override {
      told.push_back(message);
      said = std::string(reinterpret_cast<const char*>(text.chars()), text.len());
    }
    std::vector<int32_t> told;
    std::string said;
  } shell;
  appservice* const oldShell = setappservice(&shell);
  struct row {
    const char* what;
    bool inInstance;
    uint32_t component;
    qrect rect;
    int32_t height;  // of the window made
    bool told;
  } rows[] = {
      {"an instance's flat rectangle: its own thickness", true, kCompStatusBar, {0, 0, -1, 29}, 20, false},
      {"elsewhere a flat one's width", false, kCompTopToolbar, {0, 0, -1, 24}, 25, false},
      {"elsewhere the height", false, kCompBottomToolbar, {0, 0, 14, 99}, 15, false},
      {"a second top toolbar is refused", false, kCompTopToolbar, {5, 5, 14, 99}, 10, true},
  };
  std::vector<std::unique_ptr<tqfld>> made;
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    shell.told.clear();
    FLDcreateStruct c = at(7, r.rect);
    if (!r.inInstance) {
      c.parent = nullptr;
      c.insertafter = nullptr;
      c.parentwnd = top->hwnd();
    }
    c.componentid = static_cast<int32_t>(r.component);
    made.emplace_back(new tqfld(&c));
    ASSERT_TRUE(made.back()->setup(&c));
    qrect w;
    WNDgetWindowRect(made.back()->hwnd(), &w);
    EXPECT_EQ(w.bottom - w.top + 1, r.height);
    EXPECT_EQ(shell.told, r.told ? std::vector<int32_t>{1588} : std::vector<int32_t>{});
    if (r.told) {
      EXPECT_NE(shell.said.find(" 7 "), std::string::npos) << shell.said;
    }
  }
  made.clear();
  setappservice(oldShell);
}

// Return, enter and escape press the window's default and cancel buttons,
// by the rules for a button that may not take the key (a disabled one is
// pressed unless its window's class is read-only), a picker, a button
// that takes the focus and a key from the queue. A press by a key makes
// no button current: only escape's cancel button that takes the focus
// becomes current, before it is pressed.
TEST_F(FieldWindow, ReturnAndEscapePressTheWindowsButtonsByTheirKinds) {
  hearevents({tqappfile::kKeyEvents});
  FLDcreateStruct c = at(4, qrect{70, 120, 84, 179});
  auto* cancel = new tqfPush(&c);
  ASSERT_TRUE(cancel->setup(&c));
  c = at(5, qrect{70, 10, 84, 60});
  auto* picker = new tqfUpush(&c, tqfUpush::kFirstPicker, 0);
  ASSERT_TRUE(picker->setup(&c));
  struct row {
    const char* what;
    vchar key;
    tqfld* button;  // the window's button for the key (null: none)
    bool queued, disabled, readOnlyClass, focused, canFocus;
    bool taken;
    std::pair<int32_t, int32_t> event;  // the first event's code and field number (0: none)
    int32_t current;                    // the current field's number after
  } rows[] = {
      {"return presses the default", vkReturn, button, false, false, false, false, false, true, {5, 3}, 1},
      {"enter too", vkEnter, button, false, false, false, false, false, true, {5, 3}, 1},
      {"no default: the window's return", vkReturn, nullptr, false, false, false, false, false, true, {24, 0}, 1},
      {"a queued key presses nothing", vkReturn, button, true, false, false, false, false, true, {24, 0}, 1},
      {"a disabled button is pressed all the same", vkReturn, button, false, true, false, false, false, true, {5, 3}, 1},
      {"in a read-only class not even that", vkReturn, button, false, true, true, false, false, false, {}, 1},
      {"a focused picker takes a space", vkReturn, picker, false, false, false, true, false, true, {21, 5}, 1},
      {"an unfocused picker takes nothing", vkReturn, picker, false, false, false, false, false, false, {}, 1},
      {"escape presses the cancel button", vkEscape, cancel, false, false, false, false, false, true, {5, 4}, 1},
      {"and makes it current when it takes the focus", vkEscape, cancel, false, false, false, false, true, true,
       {5, 4}, 4},
      {"a disabled one that takes the focus is made current first", vkEscape, cancel, false, true, false, false, true,
       true, {5, 4}, 4},
      {"a disabled one that does not is not", vkEscape, cancel, false, true, false, false, false, true, {5, 4}, 1},
      {"no cancel button: the window's escape", vkEscape, nullptr, false, false, false, false, false, true, {25, 1},
       1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    tqfld::setCurField(first);
    tqfld::setFocusField(r.focused ? r.button : first);
    top->setButton(nullptr, 3);
    top->setButton(nullptr, 1);
    top->setButton(nullptr, 2);
    if (r.button == picker) tqfld::smDefaultButton = picker;
    else if (r.button) top->setButton(r.button, r.key == vkEscape ? 2 : 1);
    if (r.button) r.button->setReadOnly(r.disabled);
    cancel->setcanfocus(r.canFocus);
    if (r.readOnlyClass) top->state(5) |= tqfld::kState5ReadOnlyClass;
    events.log.clear();
    qkey k = makekey(r.key, 0, 0, 0);
    if (r.queued) k.setqueued();
    EXPECT_EQ(first->key(first->hwnd(), kWMkeyDown, &k, 1), r.taken);
    // The Edit menu's update and the after event (4) of a field left are
    // no part of the key.
    constexpr int32_t kAfterField = 4;
    std::pair<int32_t, int32_t> got{};
    for (const seen& s : events.log)
      if (s.code != kFevEditMenu && s.code != kAfterField) {
        got = {s.code, s.field};
        break;
      }
    EXPECT_EQ(got, r.event);
    ASSERT_NE(tqfld::smCurField, nullptr);
    EXPECT_EQ(tqfld::smCurField->fieldnumber(), r.current);
    if (r.button) r.button->setReadOnly(false);
    top->state(5) &= static_cast<uchar>(~tqfld::kState5ReadOnlyClass);
    tqfld::smDefaultButton = nullptr;
  }
}

TEST_F(FieldWindow, AFieldsWindowGoesWithItAndAGoneWindowIsForgotten) {
  HWNDstruct* h = button->hwnd();
  ASSERT_TRUE(WNDisValid(h));
  EXPECT_EQ(tqfld::fromHwnd(h), button);
  delete button;
  EXPECT_FALSE(WNDisValid(h));
  HWNDstruct* e = first->hwnd();
  WNDdestroyWindow(e);
  EXPECT_FALSE(first->haswindow());
  EXPECT_EQ(first->hwnd(), nullptr);
  EXPECT_EQ(tqfld::fromHwnd(e), nullptr);
}

// A window whose procedure is not a field (a component's adapter, another
// layer's window) is no field's: it is never taken for one.
TEST_F(FieldWindow, AWindowWhoseProcedureIsNoFieldIsNoFieldsWindow) {
  struct otherproc final : WNDprocClass {
    uint32_t WndProc(HWNDstruct*, unsigned, unsigned long, unsigned long, unsigned long) override { return 0; }
  } other;
  HWNDstruct* h = button->hwnd();
  WNDprocClass* const own = WNDsetProcInst(h, &other);
  EXPECT_EQ(tqfld::fromHwnd(h), nullptr);
  WNDsetProcInst(h, own);
  EXPECT_EQ(tqfld::fromHwnd(h), button);
}

// A press a button refuses is replaced by a field event of no code, which
// the event loop discards: a command whose kind says field event is one.
TEST_F(FieldWindow, ARefusedPressIsReplacedByAFieldEventOfNoCode) {
  tqcmd* replacement = nullptr;
  FLDrefusePress(replacement);
  ASSERT_NE(replacement, nullptr);
  auto* event = dynamic_cast<tqcFld*>(replacement);
  ASSERT_NE(event, nullptr) << "the replacement's kind is " << replacement->kind;
  EXPECT_EQ(event->kind, kCmdFld);
  EXPECT_EQ(event->fccode, 0);
  delete replacement;
  // A read-only button refuses its press: the click runs no method and
  // raises no press.
  button->setReadOnly(true);
  threadGMvars::current().errcode = 0;
  click(50, 150);
  EXPECT_EQ(threadGMvars::current().errcode, 0);
  button->setReadOnly(false);
}

// A push button that holds the window's default and the global default
// roles, replaced: the new field takes its window and both roles.
TEST_F(FieldWindow, AReplacingFieldTakesTheWindowAndTheButtonRoles) {
  top->setButton(button, 1);
  ASSERT_EQ(top->hasButton(button), 1);
  ASSERT_EQ(tqfld::smDefaultButton, button);
  HWNDstruct* h = button->hwnd();
  FLDcreateStruct c = at(8, qrect{0, 0, -1, -1});
  c.replace = button;
  auto* next = new tqfPush(&c);
  ASSERT_TRUE(next->setup(&c));
  button = nullptr;
  EXPECT_EQ(next->hwnd(), h);
  EXPECT_EQ(tqfld::fromHwnd(h), next);
  EXPECT_EQ(top->getButton(1), next);
  EXPECT_EQ(tqfld::smDefaultButton, next);
  // The window's messages reach the new field.
  next->setlabel("New");
  wndevents::updateWindows();
  EXPECT_EQ(WNDgetProcInst(h), static_cast<WNDprocClass*>(next));
}

// A field replaced by a field made already hands over its place among its
// siblings and among their windows, and its button roles; it cannot be
// replaced by nothing or by itself.
TEST_F(FieldWindow, AReplacedFieldHandsItsPlaceAndRolesToTheNewField) {
  constexpr unsigned kFirstChildWindow = 1, kNextWindow = 4;
  button->replace(nullptr);
  button->replace(button);
  button->replace(top);  // the field that holds it
  top->replace(button);  // a field it holds
  ASSERT_TRUE(tqfld::isValid(button));
  ASSERT_TRUE(tqfld::isValid(top));
  EXPECT_EQ(button->parent(), top);
  top->setButton(button, 1);
  ASSERT_EQ(tqfld::smDefaultButton, button);
  tqfld* const before = button->prevsibling();
  tqfld* const after = button->nextsibling();
  HWNDstruct* const parentwnd = WNDgetParent(button->frameHwnd());
  HWNDstruct* prevwnd = nullptr;
  for (HWNDstruct* w = WNDgetWindow(parentwnd, kFirstChildWindow); w && w != button->frameHwnd();
       w = WNDgetWindow(w, kNextWindow))
    prevwnd = w;
  FLDcreateStruct c = at(9, qrect{0, 0, 19, 59});
  auto* next = new tqfPush(&c);
  ASSERT_TRUE(next->setup(&c));
  button->replace(next);
  button = nullptr;
  EXPECT_EQ(next->prevsibling(), before);
  EXPECT_EQ(next->nextsibling(), after);
  EXPECT_EQ(top->getButton(1), next);
  EXPECT_EQ(tqfld::smDefaultButton, next);
  EXPECT_EQ(prevwnd ? WNDgetWindow(prevwnd, kNextWindow) : WNDgetWindow(parentwnd, kFirstChildWindow),
            next->frameHwnd());
}

TEST_F(FieldWindow, FieldsAreFoundByNumberOutsideSubwindowsAndWalkedInOrder) {
  FLDcreateStruct c = at(20, qrect{70, 0, 89, 49});
  c.kind = 1051;  // a subwindow: its fields are its own
  auto* sub = new tqfld(&c);
  FLDcreateStruct inner;
  inner.parent = sub;
  inner.fieldnumber = 21;
  auto* hidden = new tqfld(&inner);
  EXPECT_EQ(top->findChild(2, 0, tqfld::kAnyLevel), second);
  EXPECT_EQ(top->findChild(2, 0, 0), second);
  EXPECT_EQ(top->findChild(2, 0, 1), nullptr) << "defined at level 0";
  EXPECT_EQ(top->findChild(21, 0, tqfld::kAnyLevel), nullptr);
  EXPECT_EQ(sub->findChild(21, 0, tqfld::kAnyLevel), hidden);
  EXPECT_THROW(top->findChild(99, 1, tqfld::kAnyLevel), zmfatal);
  // By user field number the same walk: a number no field has, or one
  // only inside the subwindow, finds nothing from the top.
  second->setudnumber(5);
  hidden->setudnumber(6);
  EXPECT_EQ(top->udFindChild(5), second);
  EXPECT_EQ(top->udFindChild(2), nullptr) << "the field number is not the user field number";
  EXPECT_EQ(top->udFindChild(6), nullptr);
  EXPECT_EQ(sub->udFindChild(6), hidden);
  std::vector<int32_t> walked;
  for (tqfld* f = nullptr; top->belowChild(f, 1, 1);) walked.push_back(f->fieldnumber());
  EXPECT_EQ(walked, (std::vector<int32_t>{1, 2, 3, 20, 21}));
  walked.clear();
  for (tqfld* f = nullptr; top->belowChild(f, 1, 0);) walked.push_back(f->fieldnumber());
  EXPECT_EQ(walked, (std::vector<int32_t>{1, 2, 3, 20}));
  EXPECT_EQ(tqfld::getValidField(first->hwnd()), first);
  // Read-only fields take no tab unless they scroll.
  second->setReadOnly(true);
  second->setFlags();
  EXPECT_TRUE(second->state(1) & tqfld::kState1NotTabStop);
}

TEST(FieldHelps, AHelpIdThatReadsAsAnIntegerIsANumberElseText) {
  tqfld f(nullptr);
  fldval v, out;
  const struct {
    const char* given;
    bool text;
    int32_t number;
  } table[] = {{"1234", false, 1234}, {"help.htm", true, 0}, {"12x", true, 0}, {"-5", false, -5}, {"", true, 0}};
  for (const auto& t : table) {
    v.setchar(str255(t.given, kCsetNative), 0);
    f.setHelpContextId(v);
    EXPECT_EQ(f.helpidistext(), t.text) << t.given;
    f.getHelpContextId(out);
    if (!t.text) {
      EXPECT_EQ(out.getlong(), t.number) << t.given;
    }
  }
  f.clearHelpContextId();
  f.getHelpContextId(out);
  EXPECT_EQ(out.getlong(), 0);
  EXPECT_FALSE(f.helpidistext());
}

// A user field hears its status events when its own status-event flag is
// on or its open library has them on for all its fields, unless the
// program has status events suspended.
TEST_F(FieldWindow, StatusEventsOfAUserField) {
  auto lib = std::make_unique<tqappfile>();
  tqappfile* const firstBefore = gFirstApp();
  lib->setnextapp(firstBefore);
  gSetFirstApp(lib.get());
  top->library = lib.get();
  second->state(3) |= tqfld::kState3UserDefined;
  const struct {
    bool fieldFlag, libraryFlag, suspended, heard;
  } cases[] = {{true, false, false, true},
               {false, true, false, true},
               {false, false, false, false},
               {true, true, true, false}};
  for (const auto& t : cases) {
    SCOPED_TRACE(testing::Message() << "field flag " << t.fieldFlag << ", library " << t.libraryFlag << ", suspended "
                                    << t.suspended);
    tqfld::smStatusEventsSuspended = t.suspended ? 1 : 0;
    if (t.fieldFlag) second->state(5) |= tqfld::kState5StatusEvents;
    else second->state(5) &= static_cast<uchar>(~tqfld::kState5StatusEvents);
    lib->setneedevents(tqappfile::kStatusEvents, t.libraryFlag ? 1 : 0);
    events.log.clear();
    // An event waiting there already.
    auto* waiting = new tqcFld(kEvEnabled, second, nullptr, 0);
    waiting->mayrun = 1;
    mainStack->push(waiting);
    second->setActive(0);
    second->setVisible(0);
    second->setVisible(1);
    second->setActive(1);
    // They wait on the main method stack behind what is there already.
    EXPECT_TRUE(events.log.empty());
    int32_t code = 0;
    str255 text;
    mainStack->exec1(nullptr, nullptr, code, text);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(events.codes(), t.heard ? (std::vector<int32_t>{kEvEnabled, kEvDisabled, kEvHidden, kEvShown, kEvEnabled})
                                      : std::vector<int32_t>{kEvEnabled});
  }
  tqfld::smStatusEventsSuspended = 0;
  top->library = nullptr;
  gSetFirstApp(firstBefore);
  // Disabled, it could not be current.
  second->setActive(0);
  EXPECT_TRUE(second->state(1) & tqfld::kState1CannotBeCurrent);
}

// A method that makes a field inactive or active through the notation
// tells its window, as the field's own switch does: a user field hears
// that it is disabled, then enabled again.
TEST_F(FieldWindow, AssigningActiveRaisesTheStatusEvents) {
  second->state(3) |= tqfld::kState3UserDefined;
  second->state(5) |= tqfld::kState5StatusEvents;
  tqitemref item{tqitemref::kPlainItem, nullptr, 0};
  locptype loc;
  fldval given;
  fldval* parms[1] = {&given};
  valpasstype vp{&item, loc, reinterpret_cast<uchar*>(parms), -1};
  events.log.clear();
  for (const int32_t on : {0, 1}) {
    given.setlong(on);
    fldval answer;
    ASSERT_TRUE(second->udAttrib(&item, kAttActive, tqfld::kOpAssign, 0, vp, answer)) << on;
    EXPECT_EQ(answer.getlong(), 1) << on;
    EXPECT_EQ(second->isActive(), on == 1);
  }
  int32_t code = 0;
  str255 text;
  mainStack->exec1(nullptr, nullptr, code, text);
  EXPECT_EQ(events.codes(), (std::vector<int32_t>{kEvDisabled, kEvEnabled}));
}

// An event method hears clicks, right-mouse events and key downs only
// when the field's library turns that kind on for all its fields or the
// field's user field asks for it; a field's entering and leaving only
// under a parent; a key up and the wraps past the ends of the tab order
// never. A filtered event still goes on to its default action.
TEST_F(FieldWindow, AnEventMethodHearsOnlyTheEventsItsSwitchesLetThrough) {
  constexpr int32_t kRightMouseOther = 17, kTabAfterLast = 28, kTabBeforeFirst = 29;
  constexpr uchar kFieldSwitches = tqfld::kState5MouseEvents | tqfld::kState5RMouseEvents | tqfld::kState5KeyEvents;
  enum class rule { switched, underparent, never };
  const struct {
    std::vector<int32_t> codes;
    rule heardwhen;
    short kind;
  } rows[] = {
      {{kEvLeftClick, kEvButtonUp, kEvMouseDouble}, rule::switched, tqappfile::kMouseEvents},
      {{kEvRightClick, kEvRightButtonUp, kEvRightDoubleClick, kRightMouseOther}, rule::switched,
       tqappfile::kRMouseEvents},
      {{kEvKeyDown}, rule::switched, tqappfile::kKeyEvents},
      {{kEvBefore, kEvAfter}, rule::underparent, 0},
      {{kEvKeyUp, kTabAfterLast, kTabBeforeFirst}, rule::never, 0},
  };
  // Whether the event of code for field reaches its method (entering
  // and leaving are the current field's).
  const auto heard = [&](int32_t code, tqfld* field) {
    tqfld::setCurField(code == kEvBefore || code == kEvAfter ? field : first);
    qkey k = makekey('x', 0, 0, 0);
    tqcFld event(code, field, &k, 0);
    events.log.clear();
    fieldevents().send(event);
    return std::any_of(events.log.begin(), events.log.end(),
                       [&](const seen& s) { return s.code == code && s.field == field->fieldnumber(); });
  };
  enum class turnedon { nothing, bylibrary, byfield };
  tqappfile* const lib = windowlibrary();
  second->state(3) |= tqfld::kState3UserDefined;
  for (const auto& t : rows) {
    for (turnedon on : {turnedon::nothing, turnedon::bylibrary, turnedon::byfield}) {
      // Every kind on or off at once: a code answers to its own kind only
      // (the other kinds are off in the rows that turn nothing on).
      for (const auto& other : rows)
        if (other.heardwhen == rule::switched) lib->setneedevents(other.kind, on == turnedon::bylibrary ? 1 : 0);
      if (on == turnedon::byfield) second->state(5) |= kFieldSwitches;
      else second->state(5) &= static_cast<uchar>(~kFieldSwitches);
      for (int32_t code : t.codes) {
        SCOPED_TRACE(testing::Message() << "code " << code << ", turned on " << static_cast<int>(on));
        EXPECT_EQ(heard(code, second), t.heardwhen == rule::underparent ||
                                           (t.heardwhen == rule::switched && on != turnedon::nothing));
        if (t.heardwhen == rule::underparent) {
          EXPECT_FALSE(heard(code, top)) << "the window field has no parent";
        }
      }
    }
  }
  // With every kind on, a field that is not enabled hears none of them
  // (its disabled and enabled events are the test above's).
  second->state(5) |= kFieldSwitches;
  for (const uchar active : {uchar{0}, tqfld::kState2Active}) {
    second->state(2) = static_cast<uchar>((second->state(2) & ~tqfld::kState2Active) | active);
    for (int32_t code : {kEvLeftClick, kEvRightClick, kEvKeyDown}) {
      SCOPED_TRACE(testing::Message() << "code " << code << ", active " << static_cast<int>(active));
      EXPECT_EQ(heard(code, second), active != 0);
    }
  }
  second->state(5) &= static_cast<uchar>(~kFieldSwitches);
  second->state(3) &= static_cast<uchar>(~tqfld::kState3UserDefined);
}

// A click on another part of the user-defined field that is current
// leaves it without its after event's method; a click on a field outside
// it runs that method. Here the window field is the user-defined field
// both entry fields are parts of.
TEST_F(FieldWindow, AClickInsideTheCurrentUserFieldRunsNoAfterMethod) {
  hearevents({tqappfile::kMouseEvents});
  for (const bool partsOfOne : {false, true}) {
    if (partsOfOne) top->state(3) |= tqfld::kState3UserDefined;
    tqfld::setCurField(first);
    events.log.clear();
    click(30, 45);  // the second entry field
    const std::vector<int32_t> codes = events.codes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 4), partsOfOne ? 0 : 1) << partsOfOne;
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 10), 1) << "the click itself is heard";
    EXPECT_EQ(tqfld::smCurField, second) << partsOfOne;
    top->state(3) &= static_cast<uchar>(~tqfld::kState3UserDefined);
  }
}

// The first entry field drags; the second takes drops from entry fields.
TEST_F(FieldWindow, ADragFromOneFieldDropsOnAFieldThatTakesItsKind) {
  hearevents({tqappfile::kMouseEvents});
  first->setdragmode(1);
  selectall(first);
  second->setdropflags(FLDdropFlagOfKind(tqfEdit::kKind));
  button->setdropflags(FLDdropFlagOfKind(1040));  // pictures only
  events.log.clear();
  button_(SDL_MOUSEBUTTONDOWN, 30, 15);
  move(150, 50);  // over the button, which takes no entry field
  wndevents::dispatchEvents(0);
  ASSERT_TRUE(FLDdragDrop::isValid(tqfld::smDragDrop));
  EXPECT_EQ(tqfld::smDragDrop->target, nullptr);
  move(30, 45);
  button_(SDL_MOUSEBUTTONUP, 30, 45);
  wndevents::dispatchEvents(0);
  EXPECT_EQ(tqfld::smDragDrop, nullptr);
  // The window click and the click that started it, the drag, the
  // can-drop asked of the second field, will drop, drop and finished; no
  // button-up event.
  ASSERT_EQ(events.codes(), (std::vector<int32_t>{7, 10, 13, 51, 51, 50, 18, 83}));
  EXPECT_EQ(events.log[5].field, 1);
  EXPECT_EQ(events.log[6].field, 2);
  EXPECT_EQ(events.log[6].parms[0], (std::pair<short, int32_t>{kParmDragType, 1}));
  EXPECT_EQ(events.dragtypetype, fftConstant) << "the drag mode's constant";
  EXPECT_FALSE(WNDhasCapture(first->hwnd(), kCaptureMouse));
}

// A modal dialog sets the drag under way aside while it runs; the drag
// comes back after it, unless its source went meanwhile.
TEST_F(FieldWindow, ADragIsSetAsideWhileADialogRuns) {
  FLDcreateStruct c = at(9, qrect{70, 10, 85, 60});
  auto* source = new tqfld(&c);
  ASSERT_TRUE(source->setup(&c));
  for (const bool sourceGoes : {false, true}) {
    auto* drag = new FLDdragDrop();
    drag->sourcefield = sourceGoes ? source : first;
    tqfld::smDragDrop = drag;
    {
      FLDsaveDragDrop dialog;
      EXPECT_EQ(tqfld::smDragDrop, nullptr);
      if (sourceGoes) delete source;
    }
    EXPECT_EQ(tqfld::smDragDrop, sourceGoes ? nullptr : drag) << sourceGoes;
    EXPECT_EQ(FLDdragDrop::isValid(drag), !sourceGoes);
    if (!sourceGoes) {
      delete drag;
      tqfld::smDragDrop = nullptr;
    }
  }
}

// A field of drag mode 3 moves with the drag: dropped on the window's
// field it goes as far as the mouse went; other entry fields hold no
// fields and are no target.
TEST_F(FieldWindow, AFieldThatMovesWithItsDragGoesWhereItIsDropped) {
  second->setdragmode(3);
  qrect before;
  second->getHwndRect(&before);
  events.log.clear();
  button_(SDL_MOUSEBUTTONDOWN, 30, 45);
  move(40, 45);
  move(60, 75);  // below the fields: over the window's field
  button_(SDL_MOUSEBUTTONUP, 60, 75);
  wndevents::dispatchEvents(0);
  EXPECT_EQ(tqfld::smDragDrop, nullptr);
  qrect after;
  second->getHwndRect(&after);
  EXPECT_EQ(after.top - before.top, 30);
  EXPECT_EQ(after.left - before.left, 30);
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top) << "moved, not sized";
  EXPECT_EQ(second->parent(), top);
  // Dropped on another entry field it stays.
  events.log.clear();
  button_(SDL_MOUSEBUTTONDOWN, after.left + 5, after.top + 5);
  move(after.left + 15, after.top + 5);
  move(30, 15);  // the first field
  button_(SDL_MOUSEBUTTONUP, 30, 15);
  wndevents::dispatchEvents(0);
  qrect still;
  second->getHwndRect(&still);
  EXPECT_EQ(still.top, after.top);
  EXPECT_EQ(still.left, after.left);
}

// A field selected in design takes the fields selected with it: all go
// as far as the mouse went; a field not selected stays. Selected by its
// state bit, its look or the select path, the field's look and state say
// the same, also for the one the drag lets go.
TEST_F(FieldWindow, SelectedFieldsMoveTogether) {
  constexpr uchar kSelectedInDesign = 0x80;
  const auto looksselected = [](const tqfld* f) { return (f->designlook() & tqfld::kLookSelected) != 0; };
  tqfld* third = edit(3, qrect{10, 150, 29, 189}, "");
  second->setdragmode(3);
  const auto place = [](tqfld* f) {
    qrect r;
    f->getHwndRect(&r);
    return std::pair<int32_t, int32_t>{r.top, r.left};
  };
  const auto before1 = place(first), before2 = place(second), before3 = place(third);
  first->state(2) |= kSelectedInDesign;
  second->setdesignselected(true);
  // Selected under another parent: let go when the drag starts.
  FLDcreateStruct in;
  in.parent = third;
  auto* inner = new tqfld(&in);
  inner->setdesignlook(tqfld::kLookSelected, true);
  EXPECT_TRUE(looksselected(first));
  EXPECT_EQ(second->state(2) & kSelectedInDesign, kSelectedInDesign);
  EXPECT_EQ(inner->state(2) & kSelectedInDesign, kSelectedInDesign);
  button_(SDL_MOUSEBUTTONDOWN, 30, 45);
  move(40, 45);
  move(60, 75);
  button_(SDL_MOUSEBUTTONUP, 60, 75);
  wndevents::dispatchEvents(0);
  EXPECT_EQ(place(second), (std::pair<int32_t, int32_t>{before2.first + 30, before2.second + 30}));
  EXPECT_EQ(place(first), (std::pair<int32_t, int32_t>{before1.first + 30, before1.second + 30}));
  EXPECT_EQ(place(third), before3) << "not selected";
  EXPECT_EQ(inner->state(2) & kSelectedInDesign, 0);
  EXPECT_FALSE(looksselected(inner)) << "let go by the drag";
  EXPECT_TRUE(looksselected(first) && looksselected(second));
  for (tqfld* f : {static_cast<tqfld*>(first), static_cast<tqfld*>(second)})
    f->state(2) &= static_cast<uchar>(~kSelectedInDesign);
}

// A selected field dropped into a subwindow goes after the field the design
// side names there, its window into the subwindow's; then the knobs of the
// window it left and of the window instance around the subwindow are put
// back.
TEST_F(FieldWindow, ADesignedFieldDroppedIntoASubwindowFollowsTheFieldNamed) {
  struct designer : flddesignservice {
    bool abovefield(tqfld* parent, tqfld*, tqfld*& above) override {
      asked = parent;
      above = named;
      return true;
    }
    void resetknobs(tqfld* host, bool) override { reset.push_back(host); }
    tqfld* named = nullptr;
    tqfld* asked = nullptr;
    std::vector<tqfld*> reset;
  } design;
  FLDcreateStruct c = at(20, qrect{65, 10, 88, 119});
  c.kind = 1051;
  auto* box = new tqfld(&c);
  ASSERT_TRUE(box->setup(&c));
  FLDcreateStruct in;
  in.parent = box;
  in.fieldnumber = 21;
  in.rect = qrect{2, 2, 9, 21};
  auto* x = new tqfld(&in);
  ASSERT_TRUE(x->setup(&in));
  in.fieldnumber = 22;
  in.insertafter = x;
  in.rect = qrect{2, 40, 9, 59};
  auto* y = new tqfld(&in);
  ASSERT_TRUE(y->setup(&in));
  design.named = x;
  flddesignservice* before = setflddesignservice(&design);
  constexpr uchar kSelectedInDesign = 0x80;
  second->setdragmode(3);
  second->state(2) |= kSelectedInDesign;
  button_(SDL_MOUSEBUTTONDOWN, 30, 45);
  move(40, 45);
  move(80, 82);
  button_(SDL_MOUSEBUTTONUP, 80, 82);
  wndevents::dispatchEvents(0);
  EXPECT_EQ(second->parent(), box);
  EXPECT_EQ(design.asked, box);
  EXPECT_EQ(second->prevsibling(), x);
  EXPECT_EQ(second->nextsibling(), y);
  EXPECT_EQ(WNDgetParent(second->frameHwnd()), box->hwnd());
  // Once as the drag starts, then for the window left and the window
  // instance around the subwindow.
  EXPECT_EQ(design.reset, (std::vector<tqfld*>{top, top, top}));
  second->state(2) &= static_cast<uchar>(~kSelectedInDesign);
  setflddesignservice(before);
}

// A drag shows the outline of its source window, which follows the mouse
// and goes with the drop; a text image is cut to 80 characters.
TEST_F(FieldWindow, ADragShowsAnImageThatFollowsTheMouseUntilTheDrop) {
  first->setdragmode(1);
  selectall(first);
  const size_t windows = OSwindow::all().size();
  button_(SDL_MOUSEBUTTONDOWN, 30, 15);
  move(40, 15);
  wndevents::dispatchEvents(0);
  FLDdragDrop* drag = tqfld::smDragDrop;
  ASSERT_TRUE(FLDdragDrop::isValid(drag));
  ASSERT_NE(drag->image, nullptr);
  ASSERT_NE(drag->image->window, nullptr);
  EXPECT_EQ(OSwindow::all().size(), windows + 1);
  const int32_t left = drag->image->window->bounds().left;
  move(60, 15);
  wndevents::dispatchEvents(0);
  EXPECT_EQ(drag->image->window->bounds().left, left + 20);
  button_(SDL_MOUSEBUTTONUP, 60, 15);
  wndevents::dispatchEvents(0);
  EXPECT_EQ(tqfld::smDragDrop, nullptr);
  EXPECT_EQ(OSwindow::all().size(), windows) << "the image went with the drag";
  // A text image.
  FLDdragDrop text;
  text.current = qpoint{100, 100};
  EXPECT_FALSE(first->setDragIcon(first->hwnd(), &text, nullptr));
  const str255 hello("Hello", kCsetNative);
  EXPECT_TRUE(first->setDragIcon(first->hwnd(), &text, &hello));
  EXPECT_GT(text.picturerect.right, 0);
  EXPECT_EQ(text.pictureoffset.h, 8);
  const std::string hundred(100, 'x');
  EXPECT_EQ(FLDdragDrop::imageText(hundred), std::string(80, 'x') + "...");
  EXPECT_EQ(FLDdragDrop::imageText(std::string(80, 'x')), std::string(80, 'x'));

  // An icon of the picture manager: alone it hangs left of the mouse,
  // centred on it; beside a text it is as high as the image.
  struct icons : GDIpictureDrawer {
    bool drawIcon(HDCstruct*, int32_t, qrect&, bool, bool) override { return false; }
    void drawPicture(HDCstruct*, int32_t id, qrect& rect, int32_t, int32_t, bool keep, bool draw, tqappfile*,
                     uchar* alpha) override {
      if (id != kIcon) return;
      if (!keep) rect = qrect{rect.top, rect.left, rect.top + 31, rect.left + 31};
      if (draw) drawn++;
      if (alpha) *alpha = 1;
    }
    int drawn = 0;
  } pictures;
  GDIpictureDrawer* was = GDIsetPictureDrawer(&pictures);
  first->setdragicon(kIcon);
  FLDdragDrop alone;
  EXPECT_TRUE(first->setDragIcon(first->hwnd(), &alone, nullptr));
  EXPECT_EQ(pictures.drawn, 1);
  EXPECT_EQ(alone.picturerect.right, 32);
  EXPECT_EQ(alone.picturerect.bottom, 32);
  EXPECT_EQ(alone.pictureoffset.v, -16) << "(-31 - 1) / 2";
  EXPECT_EQ(alone.pictureoffset.h, -34) << "-31 - 3";
  EXPECT_EQ(alone.mask, HBITMAP_ISALPHA);
  EXPECT_TRUE(alone.state & FLDdragDrop::kImageMade);
  FLDdragDrop both;
  EXPECT_TRUE(first->setDragIcon(first->hwnd(), &both, &hello));
  EXPECT_GT(both.picturerect.right, 32 + 5) << "the icon, then the text";
  EXPECT_EQ(both.picturerect.bottom, 32);
  EXPECT_EQ(both.pictureoffset.h, 8);
  first->setdragicon(kIcon + 1);
  FLDdragDrop missing;
  EXPECT_FALSE(first->setDragIcon(first->hwnd(), &missing, nullptr)) << "no such icon, no text";
  first->setdragicon(0);
  GDIsetPictureDrawer(was);
}

TEST_F(FieldWindow, ARightButtonCancelsADragAndADragThatNeverMovedIsAClick) {
  first->setdragmode(1);
  selectall(first);
  second->setdropflags(kDropAnyField);
  button_(SDL_MOUSEBUTTONDOWN, 30, 15);
  move(30, 45);
  wndevents::dispatchEvents(0);
  events.log.clear();
  SDL_Event e;
  SDL_zero(e);
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = os->id();
  e.button.button = SDL_BUTTON_RIGHT;
  e.button.x = 30;
  e.button.y = 45;
  SDL_PushEvent(&e);
  wndevents::dispatchEvents(0);
  EXPECT_EQ(events.codes(), (std::vector<int32_t>{83})) << "no drop";
  EXPECT_EQ(tqfld::smDragDrop, nullptr);
  // A source that goes ends its drag.
  button_(SDL_MOUSEBUTTONUP, 30, 45);
  e.type = SDL_MOUSEBUTTONUP;
  SDL_PushEvent(&e);
  wndevents::dispatchEvents(0);
  button_(SDL_MOUSEBUTTONDOWN, 30, 15);
  wndevents::dispatchEvents(0);
  ASSERT_NE(tqfld::smDragDrop, nullptr);
  delete first;
  first = nullptr;
  EXPECT_EQ(tqfld::smDragDrop, nullptr);
  EXPECT_EQ(WNDgetCapture(kCaptureMouse), nullptr);
}

// An object record of a background object of kind at left, top with the
// width and height (a line: its end point) and the background colour.
std::unique_ptr<crbtype> bobjrecord(int32_t kind, int32_t left, int32_t top, int32_t w, int32_t h,
                                    uint32_t back = 0x80000031) {
  short err = 0;
  auto record = std::make_unique<crbtype>(convrec::objectdef(), 0, 1, err);
  EXPECT_EQ(err, 0);
  record->setlong(convrec::kObjType, kind);
  record->setlong(convrec::kObjLeft, left);
  record->setlong(convrec::kObjTop, top);
  record->setlong(convrec::kObjWidth, w);
  record->setlong(convrec::kObjHeight, h);
  record->setlong(convrec::kObjBackground, static_cast<int32_t>(back));
  record->setlong(convrec::kObjForeground, 0x80000031);
  record->setlong(convrec::kObjColour31, 0x000000);
  record->setlong(convrec::kObjColour32, 0x000000);
  record->setlong(20, tqbobj::kSolidBack);
  return record;
}

// A background object being designed has its drag outline and its move
// snapped by its window field (19, with the object's field): the outline
// goes into the drag's union where the snapped object would lie, and the
// end of the drag moves the object there; the outline moves nothing.
TEST_F(FieldWindow, ABackgroundObjectsDesignMovesAreSnappedByItsWindowField) {
  constexpr int32_t kGrid = 2;
  struct snapping : tqwfld {
    snapping() : tqwfld(700) {}
    uint32_t WndProc(HWNDstruct* h, unsigned msg, unsigned long w, unsigned long l, unsigned long extra) override {
      if (msg == 1037 && w == 19)
        if (auto* m = reinterpret_cast<DSGNmoveSizeInfoStruct*>(l)) {
          asked.push_back(reinterpret_cast<const void*>(extra));
          m->dtop += kGrid;
          return 1;
        }
      return tqwfld::WndProc(h, msg, w, l, extra);
    }
    std::vector<const void*> asked;
  };
  OSwindow port(qrect{300, 50, 419, 349}, 0);
  snapping owner;
  tqwnd window(&owner, qrect{300, 50, 419, 349}, 0, 1);
  owner.setWind(&window);
  FLDcreateStruct c;
  c.port = &port;
  c.style = kWSvisible | kWSclipChildren;
  c.rect = qrect{0, 0, 119, 299};
  ASSERT_TRUE(owner.setup(&c));
  window.setvisible(1);
  struct row {
    int32_t kind, w, h;
  } rows[] = {{tqbobj::kRect, 40, 20}, {tqbobj::kLine, 60, 0}};  // the line rises to the right
  for (const row& r : rows) {
    auto record = bobjrecord(r.kind, 30, 20, r.w, r.h);
    tqfBobj* field = tqfBobj::makefld(&owner, record.get(), nullptr);
    ASSERT_NE(field, nullptr) << r.kind;
    tqbobj& o = *field->object();
    const qrect at = o.rect;
    owner.asked.clear();
    DSGNmoveSizeInfoStruct move;
    move.dtop = 3;
    move.dleft = 5;
    HDCstruct* const dc = WNDstartDraw(owner.hwnd());
    EXPECT_EQ(field->WndProc(field->hwnd(), 1037, 7, reinterpret_cast<unsigned long>(&move),
                             reinterpret_cast<unsigned long>(dc)),
              1u);
    WNDendDraw(owner.hwnd(), dc);
    // (A line's ends may lie either way round: the outline is normal.)
    qrect want{std::min(at.top, at.bottom) + 3 + kGrid, std::min(at.left, at.right) + 5,
               std::max(at.top, at.bottom) + 3 + kGrid, std::max(at.left, at.right) + 5};
    WNDmapWindowRect(owner.hwnd(), kHWNDscreen, &want);
    EXPECT_EQ(std::make_tuple(move.outlinetop, move.outlineleft, move.outlinebottom, move.outlineright),
              std::make_tuple(want.top, want.left, want.bottom, want.right))
        << r.kind;
    EXPECT_EQ(o.rect.top, at.top) << "the outline moves nothing";
    EXPECT_EQ(field->WndProc(field->hwnd(), 1037, 6, reinterpret_cast<unsigned long>(&move), 0), 1u);
    EXPECT_EQ(std::make_tuple(o.rect.top, o.rect.left, o.rect.bottom, o.rect.right),
              std::make_tuple(at.top + 3 + kGrid, at.left + 5, at.bottom + 3 + kGrid, at.right + 5))
        << r.kind;
    EXPECT_EQ(owner.asked, (std::vector<const void*>{field, field})) << r.kind;
  }
  // A plain field's outline is snapped as its move is.
  FLDcreateStruct fc = at(9, qrect{40, 60, 59, 139});
  fc.parent = &owner;
  fc.insertafter = owner.lastchild();
  fc.style = kWSvisible;
  auto* plain = new tqfld(&fc);
  ASSERT_TRUE(plain->setup(&fc));
  qrect was;
  plain->getHwndRect(&was);
  owner.asked.clear();
  DSGNmoveSizeInfoStruct move;
  move.dtop = 3;
  move.dleft = 5;
  EXPECT_EQ(plain->WndProc(plain->hwnd(), 1037, 7, reinterpret_cast<unsigned long>(&move), 0), 1u);
  qrect want{was.top + 3 + kGrid, was.left + 5, was.bottom + 3 + kGrid, was.right + 5};
  WNDmapWindowRect(WNDgetParent(plain->frameHwnd()), kHWNDscreen, &want);
  EXPECT_EQ(std::make_tuple(move.outlinetop, move.outlineleft, move.outlinebottom, move.outlineright),
            std::make_tuple(want.top, want.left, want.bottom, want.right));
  EXPECT_EQ(plain->WndProc(plain->hwnd(), 1037, 6, reinterpret_cast<unsigned long>(&move), 0), 1u);
  qrect now;
  plain->getHwndRect(&now);
  EXPECT_EQ(std::make_tuple(now.top, now.left, now.bottom, now.right),
            std::make_tuple(was.top + 3 + kGrid, was.left + 5, was.bottom + 3 + kGrid, was.right + 5));
  delete plain;
  window.setvisible(0);
}

TEST_F(FieldWindow, BackgroundObjectsPaintBeneathTheFieldsAndBadRecordsAreLeftOut) {
  auto rect = bobjrecord(tqbobj::kRect, 120, 8, 70, 24, 0x0000FF);
  auto line = bobjrecord(tqbobj::kLine, 5, 75, 195, 75);
  auto label = bobjrecord(tqbobj::kLabel, 120, 70, 70, 16);
  ASSERT_NE(top->makebobj(rect.get(), nullptr), nullptr);
  ASSERT_NE(top->makebobj(line.get(), nullptr), nullptr);
  tqbobj* text = top->makebobj(label.get(), nullptr);
  ASSERT_NE(text, nullptr);
  text->data = "Label";
  text->text.font = sans(11);
  // Records that are not usable background objects: not a background
  // kind, a negative size, a place out of range.
  auto field = bobjrecord(0, 1, 1, 10, 10);
  auto negative = bobjrecord(tqbobj::kRect, 1, 1, -5, 10);
  auto far = bobjrecord(tqbobj::kOval, 40000, 1, 10, 10);
  for (crbtype* bad : {field.get(), negative.get(), far.get()}) EXPECT_EQ(top->makebobj(bad, nullptr), nullptr);
  EXPECT_EQ(top->makebobj(nullptr, nullptr), nullptr);
  EXPECT_EQ(top->bobjCount(), 3u);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(os->backbuffer(), "fields_bobjs", golden::tolerance{8, 40}));
}

// Objects follow their window's change of size by their float edges; a
// move, or an object without float edges, stays.
TEST_F(FieldWindow, BackgroundObjectsFloatWithTheirWindowsSize) {
  auto record = bobjrecord(tqbobj::kRect, 120, 8, 70, 24);
  tqbobj* stretches = top->makebobj(record.get(), nullptr);
  tqbobj* stays = top->makebobj(record.get(), nullptr);
  tqbobj* follows = top->makebobj(record.get(), nullptr);
  ASSERT_TRUE(stretches && stays && follows);
  stretches->floatedges = 0x2;        // the right edge follows the width
  follows->floatedges = 0x1 | 0x2 | 0x8;  // moves right, and grows down
  HWNDstruct* h = top->hwnd();
  const int32_t w = h->wrect.right - h->wrect.left, ht = h->wrect.bottom - h->wrect.top;
  WNDsetWindowPos(h, nullptr, 0, 0, w + 30, ht + 10, kSWPnoMove | kSWPnoZOrder);
  EXPECT_EQ(stretches->rect.left, 120);
  EXPECT_EQ(stretches->rect.right, 189 + 30);
  EXPECT_EQ(stays->rect.right, 189);
  EXPECT_EQ(follows->rect.left, 150);
  EXPECT_EQ(follows->rect.right, 219);
  EXPECT_EQ(follows->rect.top, 8);
  EXPECT_EQ(follows->rect.bottom, 31 + 10);
  WNDsetWindowPos(h, nullptr, 5, 5, 0, 0, kSWPnoSize | kSWPnoZOrder);
  EXPECT_EQ(stretches->rect.right, 219) << "a move floats nothing";
}

namespace {

// Asks a notation request of ask with value as its parameter: the
// answer, or -99 when the request is not handled.
template <class Ask>
int32_t notationcall(Ask ask, int32_t value) {
  tqitemref item(tqitemref::kPlainItem, nullptr, 0);
  locptype loc;
  fldval v;
  v.setlong(value);
  fldval* parms[1] = {&v};
  valpasstype vp(&item, loc, reinterpret_cast<uchar*>(parms), -1);
  fldval result;
  return ask(&item, vp, result) ? result.getlong() : -99;
}

}  // namespace

// What changes a field selected in design has the knobs of its design
// placed anew: the knobs' own message, the state 723, a button's height or
// mode, and a scroll of a design whose selection spans parents (the fields
// selected outside the field scrolled are let go). A field not selected
// leaves the knobs, and so does a scroll of a selection within one parent.
TEST_F(FieldWindow, ChangesOfADesignedFieldPlaceTheKnobsAnew) {
  struct designer : flddesignservice {
    void resetknobs(tqfld* host, bool inspector) override { reset.emplace_back(host, inspector); }
    std::vector<std::pair<tqfld*, bool>> reset;
  } design;
  flddesignservice* before = setflddesignservice(&design);
  FLDcreateStruct c = at(9, qrect{100, 10, 139, 59});
  c.style = kWSfield | kWSvScroll;
  auto* box = new tqfld(&c);
  ASSERT_TRUE(box->setup(&c));
  WNDsetScrollRange(box->hwnd(), 1, 0, 100, 10, 0);
  tqfld* const inner = fieldtest::makefield(box, 21, qrect{2, 2, 9, 21});
  c = at(10, qrect{150, 10, 173, 69});
  auto* upush = new tqfUpush(&c, 0, 0);
  ASSERT_TRUE(upush->setup(&c));
  tqitemref item{tqitemref::kPlainItem, nullptr, 0};
  locptype loc;
  fldval given;
  fldval* parms[1] = {&given};
  valpasstype vp{&item, loc, reinterpret_cast<uchar*>(parms), -1};
  const auto assign = [&](tqfld* f, short attribute, int32_t value) {
    given.setlong(value);
    fldval answer;
    EXPECT_TRUE(f->udAttrib(&item, attribute, tqfld::kOpAssign, 0, vp, answer)) << attribute;
  };
  const auto scrolled = [&] {
    box->scroll(box->hwnd(), kWMvScroll, kSBlineDown, 0, 0);
  };
  struct row {
    const char* what;
    tqfld* field;                   // designed, and selected unless below
    bool selected;
    tqfld* alsoselected;            // selected beside it (null: none)
    std::function<void()> change;
    size_t resets;                  // 0 or 1
    bool inspector;                 // the selection shown afresh
    bool keptalso;                  // the field selected beside it stays so
  };
  const row rows[] = {
      {"knobs' message", second, true, nullptr, [&] { WNDsendMessage(second->hwnd(), tqfld::kMsgResetKnobs, 0, 0); }, 1, false, true},
      {"knobs' message, not selected", second, false, nullptr, [&] { WNDsendMessage(second->hwnd(), tqfld::kMsgResetKnobs, 0, 0); }, 0, false, true},
      {"state 723", second, true, nullptr, [&] { assign(second, 723, 1); }, 1, false, true},
      {"state 723, not selected", second, false, nullptr, [&] { assign(second, 723, 1); }, 0, false, true},
      {"button height", button, true, nullptr, [&] { assign(button, 403, 30); }, 1, false, true},
      {"button height, not selected", button, false, nullptr, [&] { assign(button, 403, 28); }, 0, false, true},
      {"button mode", upush, true, nullptr, [&] { assign(upush, 460, tqfUpush::kModeOK); }, 1, false, true},
      {"button mode, not selected", upush, false, nullptr, [&] { assign(upush, 460, tqfUpush::kModeOK); }, 0, false, true},
      {"scroll, selection spans parents", inner, true, first, scrolled, 1, true, false},
      {"scroll, selection in one parent", inner, true, nullptr, scrolled, 0, false, true},
  };
  for (const row& r : rows) {
    for (tqfld* f : {static_cast<tqfld*>(first), static_cast<tqfld*>(second), static_cast<tqfld*>(button), box, inner,
                     static_cast<tqfld*>(upush)})
      f->setdesignselected(false);
    r.field->state(2) |= tqfld::kState2Design;
    box->state(2) |= tqfld::kState2Design;
    r.field->setdesignselected(r.selected);
    if (r.alsoselected) r.alsoselected->setdesignselected(true);
    design.reset.clear();
    r.change();
    ASSERT_EQ(design.reset.size(), r.resets) << r.what;
    if (r.resets) {
      EXPECT_EQ(design.reset[0].first, top) << r.what;
      EXPECT_EQ(design.reset[0].second, r.inspector) << r.what;
    }
    if (r.alsoselected) {
      EXPECT_EQ(r.alsoselected->isdesignselected(), r.keptalso) << r.what;
      EXPECT_TRUE(r.field->isdesignselected()) << r.what << ": the field scrolled keeps its own";
    }
    r.field->state(2) &= static_cast<uchar>(~tqfld::kState2Design);
    box->state(2) &= static_cast<uchar>(~tqfld::kState2Design);
  }
  for (tqfld* f : {static_cast<tqfld*>(first), inner}) f->setdesignselected(false);
  setflddesignservice(before);
  delete upush;
  delete box;
}

// The field that takes the focus gives the keys to its window, and the
// wheel turned over a field gives them back to the top window.
TEST_F(FieldWindow, TheFocusFieldAndTheWheelGiveTheKeysToTheTopWindow) {
  tqfld::setFocusField(nullptr);
  wnd->tofront(1, 1);
  ASSERT_TRUE(wnd->window()->visible());
  const int32_t asked = wnd->window()->focusrequests();
  tqfld::setFocusField(second);
  EXPECT_EQ(tqwnd::focusWindow(), wnd);
  EXPECT_EQ(wnd->window()->focusrequests(), asked + 1) << "the platform window asked for the keys";
  // Another window (behind, hidden) takes the keys for a time.
  auto* other = new tqwnd(nullptr, qrect{0, 0, 50, 50}, 0, 1);
  other->setfocus();
  ASSERT_EQ(tqwnd::focusWindow(), other);
  EXPECT_EQ(other->window()->focusrequests(), 0) << "a hidden window asks for nothing";
  ASSERT_EQ(tqwnd::topWindow(), wnd);
  WNDsendMessage(first->hwnd(), kWMmouseWheel, static_cast<unsigned long>(-120L), 1);
  EXPECT_EQ(tqwnd::focusWindow(), wnd);
  EXPECT_EQ(wnd->window()->focusrequests(), asked + 2);
  delete other;
  EXPECT_EQ(tqwnd::focusWindow(), wnd);
}

TEST_F(FieldWindow, ScrollCodesAndTheWheelMoveWithinTheRangeLessAPage) {
  FLDcreateStruct c = at(9, qrect{0, 0, 99, 49});
  c.style = kWSfield | kWSvScroll;
  auto* list = new tqfld(&c);
  ASSERT_TRUE(list->setup(&c));
  list->state(3) |= tqfld::kState3UserDefined;
  HWNDstruct* h = list->hwnd();
  WNDsetScrollRange(h, 1, 0, 100, 10, 0);
  qrect client;
  WNDgetClientRect(h, &client);
  const long page = (client.bottom - client.top + 1) / 8;
  const auto pos = [&] {
    long p = 0;
    WNDgetScrollPos(h, 1, &p);
    return p;
  };
  events.log.clear();
  WNDsendMessage(h, kWMmouseWheel, static_cast<unsigned long>(-120L), 1);
  EXPECT_EQ(pos(), 1);
  WNDsendMessage(h, kWMvScroll, 3, 0);
  EXPECT_EQ(pos(), 1 + page);
  WNDsendMessage(h, kWMvScroll, 4, 500);
  EXPECT_EQ(pos(), 91) << "the last position that shows a whole page";
  WNDsendMessage(h, kWMvScroll, 0, 0);
  WNDsendMessage(h, kWMvScroll, 6, 0);
  EXPECT_EQ(pos(), 0);
  EXPECT_EQ(events.codes(), (std::vector<int32_t>{20, 20, 20, 20, 20}));
  // The method hears of a scroll as it happens, even where events wait
  // on the stack.
  tqfld::smSendEventsAtOnce = 0;
  gstack->forceclear();
  WNDsendMessage(h, kWMvScroll, 1, 0);
  tqfld::smSendEventsAtOnce = 1;
  EXPECT_EQ(events.codes().size(), 6u);
  EXPECT_EQ(gstack->head, nullptr) << "nothing waits";
  WNDsendMessage(h, kWMvScroll, 0, 0);
  // The wheel over a field without the bar scrolls its parent's field
  // when that one has it; here the window field has none: nothing moves.
  WNDsendMessage(first->hwnd(), kWMmouseWheel, static_cast<unsigned long>(-120L), 1);
  EXPECT_EQ(pos(), 0);
  // A field inside the list has no bar: the list scrolls, and the wheel's
  // extra word says whether the list's method hears of it.
  {
    FLDcreateStruct inner = at(10, qrect{2, 2, 21, 41});
    inner.parent = list;
    inner.insertafter = nullptr;
    inner.parentwnd = h;
    auto* const child = new tqfld(&inner);
    ASSERT_TRUE(child->setup(&inner));
    events.log.clear();
    EXPECT_EQ(child->WndProc(child->hwnd(), kWMmouseWheel, static_cast<unsigned long>(-120L), 1, 1), 1u);
    EXPECT_EQ(pos(), 1);
    EXPECT_TRUE(events.log.empty()) << "no methods for this message";
    EXPECT_EQ(child->WndProc(child->hwnd(), kWMmouseWheel, 120, 1, 0), 1u);
    EXPECT_EQ(pos(), 0) << "a turn away from the user scrolls back";
    EXPECT_EQ(events.codes(), (std::vector<int32_t>{20}));
    // The horizontal wheel finds no horizontal bar above: nothing moves.
    EXPECT_EQ(child->WndProc(child->hwnd(), kWMmouseWheel, static_cast<unsigned long>(-120L), 0, 0), 1u);
    long across = 0;
    WNDgetScrollPos(h, 0, &across);
    EXPECT_EQ(across, 0);
    delete child;
  }
  // The scrolling field is the one of the window around the field's
  // window, not its parent in the field tree: a field of the window field
  // whose window lies in the list's scrolls the list.
  {
    FLDcreateStruct inner = at(11, qrect{2, 2, 21, 41});
    inner.insertafter = nullptr;
    inner.parentwnd = h;
    auto* const child = new tqfld(&inner);
    ASSERT_TRUE(child->setup(&inner));
    ASSERT_NE(child->parent(), list);
    const long from = pos();
    EXPECT_EQ(child->WndProc(child->hwnd(), kWMmouseWheel, static_cast<unsigned long>(-120L), 1, 0), 1u);
    EXPECT_EQ(pos(), from + 1);
    EXPECT_EQ(child->WndProc(child->hwnd(), kWMmouseWheel, 120, 1, 0), 1u);
    EXPECT_EQ(pos(), from);
    delete child;
  }
  // A scroll a method raises (113): the key's scroll, the value's times.
  events.log.clear();
  const qkey down = makekey(vkDown, 0, 0, 0);
  tqcFld lines(kFevScroll, list, &down, 3);
  fieldevents().send(lines);
  EXPECT_EQ(pos(), 3);
  const qkey end = makekey(vkEnd, 0, 0, 0);
  tqcFld last(kFevScroll, list, &end, 1);
  fieldevents().send(last);
  EXPECT_EQ(pos(), 91);
  EXPECT_EQ(events.codes(), (std::vector<int32_t>{20, 20, 20, 20}));
  EXPECT_FALSE(list->scrollByKey('a', 0)) << "not a scrolling key";
  // The notation's scroll positions (vertical, horizontal) and windows;
  // a method's scroll raises no scroll event.
  events.log.clear();
  const auto notation = [&](short attribute, short operation, int32_t value) {
    return notationcall(
        [&](tqitemref* item, valpasstype& vp, fldval& result) {
          return attribute == 584 || attribute == 597
                     ? list->udAttrib(item, attribute, operation, 0, vp, result)
                     : list->udAttribSupport(item, attribute, operation, 0, vp, result);
        },
        value);
  };
  EXPECT_EQ(notation(499, tqfld::kOpAssign, 40), 1);
  EXPECT_EQ(pos(), 40);
  EXPECT_EQ(notation(499, tqfld::kOpGet, 0), 40);
  EXPECT_EQ(notation(499, tqfld::kOpAssign, 500), 1);
  EXPECT_EQ(notation(499, tqfld::kOpGet, 0), 91) << "kept within the range";
  EXPECT_EQ(notation(498, tqfld::kOpGet, 0), 0);
  EXPECT_EQ(notation(498, tqfld::kOpCanAssign, 0), 1);
  EXPECT_TRUE(events.log.empty());
  // The windows by their numbers, which name them while they live.
  EXPECT_EQ(notation(597, tqfld::kOpGet, 0), static_cast<int32_t>(WNDserialOf(h)));
  EXPECT_EQ(notation(584, tqfld::kOpGet, 0), static_cast<int32_t>(WNDserialOf(list->frameHwnd())));
  EXPECT_NE(notation(597, tqfld::kOpGet, 0), 0);
  EXPECT_EQ(notation(584, tqfld::kOpCanAssign, 0), 0);
}

// The scrolling keys move one bar each by a line, a page or to an end;
// other keys are not scrolling keys.
TEST_F(FieldWindow, ScrollingKeysMoveTheirBarByTheirStep) {
  FLDcreateStruct c = at(9, qrect{0, 0, 79, 79});
  c.style = kWSfield | kWSvScroll | kWShScroll;
  auto* f = new tqfld(&c);
  ASSERT_TRUE(f->setup(&c));
  HWNDstruct* const h = f->hwnd();
  const long vpage = f->pageUnits(1), hpage = f->pageUnits(0);
  ASSERT_GT(vpage, 1);
  ASSERT_GT(hpage, 1);
  const auto at = [&](short bar) {
    long p = 0;
    WNDgetScrollPos(h, bar, &p);
    return p;
  };
  constexpr long kMiddle = 40, kLines = 100;
  const struct {
    uchar key;
    short bar;
    long moved;  // from the middle; kLines: to the last whole page
  } keys[] = {{vkUp, 1, -1},           {vkDown, 1, 1},         {vkLeft, 0, -1},       {vkRight, 0, 1},
              {vkPageUp, 1, -vpage},   {vkPageDown, 1, vpage}, {23, 0, -hpage},       {24, 0, hpage},
              {vkHome, 1, -kMiddle},   {vkEnd, 1, kLines}};
  for (const auto& k : keys) {
    for (short bar : {short{0}, short{1}}) {
      WNDsetScrollRange(h, bar, 0, kLines, bar == 1 ? vpage : hpage, 0);
      WNDsetScrollPos(h, bar, kMiddle, 0);
    }
    EXPECT_TRUE(f->scrollByKey(k.key, 0)) << int(k.key);
    const long last = kLines - (k.bar == 1 ? vpage : hpage) + 1;
    EXPECT_EQ(at(k.bar), k.moved == kLines ? last : kMiddle + k.moved) << int(k.key);
    EXPECT_EQ(at(k.bar == 1 ? 0 : 1), kMiddle) << int(k.key) << ": the other bar stays";
  }
  for (const uchar other : {uchar{'a'}, uchar{vkTab}, uchar{27}})
    EXPECT_FALSE(f->scrollByKey(other, 0)) << int(other);
  delete f;
}

// The focus frame of a row widened to the whole horizontal range runs
// from where the range starts, scrolled, for the range's width.
TEST_F(FieldWindow, AFocusFrameWidenedToTheRangeStartsWhereTheRangeDoes) {
  FLDcreateStruct c = at(9, qrect{64, 0, 89, 199});
  auto* f = new tqfld(&c);
  f->setBackgroundFill(0, 0, 0xFFFFFF);
  ASSERT_TRUE(f->setup(&c));
  HWNDstruct* const h = f->hwnd();
  constexpr int32_t kUnit = 8;
  f->setScrollAmount(kUnit, kUnit);
  WNDsetScrollRange(h, 0, 0, 30, 5, 0);
  WNDsetScrollPos(h, 0, 5, 0);
  const auto dark = [&](int x, int top, int bottom) {
    int n = 0;
    for (int y = top; y <= bottom; y++) n += wndfx::pixel(os, x, y) != 0xFFFFFF ? 1 : 0;
    return n;
  };
  // The row's frame at 60..100; widened, its left side is at 60 + (0 - 5)
  // x 8 = 20, and it runs 31 units on, past the window's right.
  const struct {
    uchar whole;
    int left;
    int unused;
  } frames[] = {{0, 60, 20}, {1, 20, 60}};
  for (const auto& t : frames) {
    f->inval(nullptr);
    wndevents::updateWindows();
    qrect r{2, 60, 12, 100};
    HDCstruct* dc = WNDstartDraw(h);
    ASSERT_NE(dc, nullptr);
    f->drawFocusRect(h, dc, &r, t.whole);
    WNDendDraw(h, dc);
    EXPECT_GT(dark(t.left, 68, 74), 0) << int(t.whole);
    EXPECT_EQ(dark(t.unused, 68, 74), 0) << int(t.whole);
    EXPECT_EQ(dark(100, 68, 74) > 0, t.whole == 0) << int(t.whole) << ": the row's own right side";
  }
  delete f;
}

// A text object's square-bracket calculations show their values where
// the window's calculations run; designed, they show as written.
TEST_F(FieldWindow, ATextObjectShowsItsCalculationsValues) {
  struct located : tqwfld {
    located() : tqwfld(700) {}
    bool getLocp(locptype& loc, uchar) const override {
      loc = locptype{};
      return true;
    }
  } owner;
  // Texts are tokenised and worked out through the engine's name services.
  dmcservice* before = setdmcservice(namesdmcservice());
  auto record = bobjrecord(tqbobj::kText, 10, 10, 100, 16);
  const std::string text = "Total [2+3] of [4*5]";
  fldval calc;
  ASSERT_EQ(calc.toksetcalc(locptype{}, 14, kCsetNative, reinterpret_cast<const uchar*>(text.data()),
                            static_cast<int32_t>(text.size())),
            0);
  record->putfval(convrec::kObjData, calc);
  tqbobj* object = owner.makebobj(record.get(), nullptr);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->data, text);
  EXPECT_EQ(object->showntext(), "Total 5 of 20");
  object->flags |= tqbobj::kFlagDesign;
  EXPECT_EQ(object->showntext(), text);
  // A window whose calculations run nowhere shows the text as written.
  tqbobj* plain = top->makebobj(record.get(), nullptr);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->showntext(), text);
  setdmcservice(before);
}

// An object works where its own class level says (bits 16 on of its
// inheritance word): an object of the superclass at the superclass, one of
// the window's class at that class, whatever level the owner runs at.
TEST_F(FieldWindow, AnObjectsCalculationsRunAtItsOwnClassLevel) {
  tqappfile lib;
  lib.setsuperclass(4, 5);
  struct located : tqwfld {
    explicit located(tqappfile* l) : tqwfld(700), lib(l) {}
    bool getLocp(locptype& loc, uchar levels) const override {
      loc.setfref(lib, 4);
      if (levels) loc.nextsuper(0);  // the owner itself runs a level up
      return true;
    }
    tqappfile* lib;
  } owner(&lib);
  auto record = bobjrecord(tqbobj::kText, 10, 10, 100, 16);
  tqbobj* object = owner.makebobj(record.get(), nullptr);
  ASSERT_NE(object, nullptr);
  const struct {
    int32_t level;
    int32_t cls;
  } cases[] = {{0, 4}, {1, 5}, {2, 5}};  // no class above 5: it stays there
  for (const auto& c : cases) {
    object->inheritance = c.level << 16;
    locptype loc{};
    ASSERT_TRUE(object->levellocp(loc));
    EXPECT_EQ(loc.cls, c.cls + locptype::kClassBase) << "level " << c.level;
  }
  tqbobj* orphan = top->makebobj(record.get(), nullptr);
  ASSERT_NE(orphan, nullptr);
  locptype none{};
  EXPECT_FALSE(orphan->levellocp(none)) << "an owner whose calculations run nowhere";
}

// A field record of type 19: the background object in a window of its
// own, clicked as a field but never tabbed to.
namespace {

// Asks a background object's notation: the answer, or -99 when the
// object does not handle the request.
int32_t bobjcall(tqbobj& o, short attribute, short operation, int32_t value = 0) {
  return notationcall(
      [&](tqitemref* item, valpasstype& vp, fldval& result) {
        return o.udAttrib(item, attribute, operation, 0, vp, result);
      },
      value);
}

}  // namespace

TEST_F(FieldWindow, ABackgroundObjectFieldTakesClicksButNoTab) {
  hearevents({tqappfile::kMouseEvents});
  auto record = bobjrecord(19, 130, 5, 50, 20, 0x00FF00);
  record->setlong(3, tqbobj::kOval);
  tqfBobj* oval = tqfBobj::makefld(top, record.get(), nullptr);
  ASSERT_NE(oval, nullptr);
  EXPECT_EQ(oval->kind(), tqfBobj::kKind);
  EXPECT_EQ(oval->object()->kind, tqbobj::kOval);
  qrect r;
  oval->getHwndRect(&r);
  EXPECT_EQ(r.top, 5);
  EXPECT_EQ(r.left, 130);
  EXPECT_TRUE(oval->state(1) & tqfld::kState1NotTabStop);
  auto bad = bobjrecord(19, 1, 1, 10, 10);
  bad->setlong(3, 5);
  EXPECT_EQ(tqfBobj::makefld(top, bad.get(), nullptr), nullptr);
  tqfld::setCurField(first);
  events.log.clear();
  click(150, 15);
  // The current field is left first (its after event), the window field
  // hears the window click, then the object's own click event follows
  // the click; it does not become current.
  EXPECT_EQ(events.codes(), (std::vector<int32_t>{4, 7, 10, 5, 11}));
  EXPECT_EQ(tqfld::smCurField, first);
  // Notation reaches the wrapped object; the place stays the field's.
  EXPECT_EQ(bobjcall(*oval->object(), 417, tqfld::kOpGet), oval->object()->pattern);
  tqitemref item(tqitemref::kPlainItem, nullptr, 0);
  locptype loc;
  fldval colour;
  colour.setlong(0x0000FF);
  fldval* parms[1] = {&colour};
  valpasstype vp(&item, loc, reinterpret_cast<uchar*>(parms), -1);
  fldval answer;
  ASSERT_TRUE(oval->udAttrib(&item, 416, tqfld::kOpAssign, 0, vp, answer));
  EXPECT_EQ(oval->object()->backcolour, 0x0000FFu);
  fldval place;
  ASSERT_TRUE(oval->udAttrib(&item, 401, tqfld::kOpGet, 0, vp, place));
  EXPECT_EQ(place.getlong(), 5);
  colour.setlong(30);
  ASSERT_TRUE(oval->udAttrib(&item, 401, tqfld::kOpAssign, 0, vp, answer));
  oval->getHwndRect(&r);
  EXPECT_EQ(r.top, 30) << "the window moves with the object";
  EXPECT_EQ(r.left, 130);
  // A field object that fills hides what is behind its window; assigning
  // no fill makes the window transparent, and a fill makes it opaque again.
  constexpr long kExStyle = -20;
  EXPECT_FALSE(WNDgetWindowLong(oval->hwnd(), kExStyle) & tqbobj::kExTransparent);
  EXPECT_EQ(bobjcall(*oval->object(), 417, tqfld::kOpAssign, tqbobj::kNoFill), 1);
  EXPECT_TRUE(WNDgetWindowLong(oval->hwnd(), kExStyle) & tqbobj::kExTransparent);
  EXPECT_EQ(bobjcall(*oval->object(), 417, tqfld::kOpAssign, tqbobj::kSolidBack), 1);
  EXPECT_FALSE(WNDgetWindowLong(oval->hwnd(), kExStyle) & tqbobj::kExTransparent);
  // The field's user info is its object's.
  fldval info;
  info.setlong(42);
  oval->setUserinfo(info);
  oval->object()->getUserinfo(info);
  EXPECT_EQ(info.getlong(), 42);
}

// A field object takes another kind by the constants of its kinds; a line
// keeps no border style but its own raised and sunken ones.
TEST_F(FieldWindow, ABackgroundObjectFieldTakesAnotherKind) {
  auto record = bobjrecord(19, 130, 5, 50, 20, 0x00FF00);
  record->setlong(3, tqbobj::kRect);
  tqfBobj* field = tqfBobj::makefld(top, record.get(), nullptr);
  ASSERT_NE(field, nullptr);
  tqbobj& o = *field->object();
  const auto kindcall = [&](short operation, int32_t value) {
    return notationcall(
        [&](tqitemref* item, valpasstype& vp, fldval& result) {
          return field->udAttrib(item, 433, operation, 0, vp, result);
        },
        value);
  };
  constexpr int32_t kBackLine = 70, kBackBorder = 73, kBackLabel = 74;
  EXPECT_EQ(kindcall(tqfld::kOpGet, 0), tqbobj::kRect);
  EXPECT_EQ(kindcall(tqfld::kOpCanAssign, 0), 1);
  struct row {
    int16_t style;
    int32_t to;
    int16_t kind, style_after;
  } rows[] = {{3, kBackBorder, tqbobj::kBorder, 3}, {3, kBackLine, tqbobj::kLine, 0},
              {tqbobj::kLineSunken, kBackLine, tqbobj::kLine, tqbobj::kLineSunken},
              {0, kBackLabel, tqbobj::kLabel, 0}, {0, 5, tqbobj::kLabel, 0}};
  for (const row& r : rows) {
    o.border.style = r.style;
    o.border.pen.colour = 0x123456;
    EXPECT_EQ(kindcall(tqfld::kOpAssign, r.to), 1) << r.to;
    EXPECT_EQ(o.kind, r.kind) << r.to;
    EXPECT_EQ(o.border.style, r.style_after) << r.to;
    EXPECT_EQ(+o.border.pen.colour, r.style != r.style_after ? 0x80000031u : 0x123456u) << r.to;
  }
  fldval choices;
  tqitemref item(tqitemref::kPlainItem, nullptr, 0);
  locptype loc;
  valpasstype vp(&item, loc, nullptr, 0);
  ASSERT_TRUE(field->udAttrib(&item, 433, 29, 0, vp, choices));
  lsttype* list = choices.getlist(0, 1, 0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->linecnt(), 7) << "six shapes and the label";
}

// The mouse-over values: the place in the window, and what the field under
// the point answers itself (here the point it was asked at, as a field
// would answer the line there), or its parent's for what 6.
TEST_F(FieldWindow, MouseOverValuesComeFromTheWindowAndTheFieldUnderThePoint) {
  struct answering : tqfld {
    using tqfld::tqfld;
    intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override {
      if (message != 1041 || lParam == 0) return tqfld::WndProc(message, wParam, lParam);
      auto* ask = reinterpret_cast<FLDmouseOverStruct*>(lParam);
      ask->result->setlong(static_cast<int32_t>(wParam) * 100000 + ask->point.v * 1000 + ask->point.h);
      return 1;
    }
  };
  FLDcreateStruct c = at(7, qrect{10, 120, 29, 179});
  auto* box = new answering(&c);
  ASSERT_TRUE(box->setup(&c));
  box->state(3) |= tqfld::kState3UserDefined;
  qpoint origin{0, 0};
  WNDmapWindowPoint(top->hwnd(), kHWNDdesktop, &origin);
  const locptype loc;
  const auto over = [&](short what, tqfld* field, int32_t v, int32_t h, uchar noField = 0) {
    qpoint p{origin.v + v, origin.h + h};
    fldval result;
    FLDevalMouseOver(loc, what, noField, field, result, &p, 0);
    return result.getlong();
  };
  EXPECT_EQ(over(4, nullptr, 15, 130), 130);
  EXPECT_EQ(over(5, nullptr, 15, 130), 15);
  EXPECT_EQ(over(4, box, 15, 130), 0) << "only for the field found under the point";
  EXPECT_EQ(over(9, nullptr, 15, 130), 9 * 100000 + 5 * 1000 + 10) << "in the field's own coordinates";
  EXPECT_EQ(over(9, box, 0, 0), 9 * 100000 + (-10 * 1000) + -120) << "a field given takes the point as it is";
  EXPECT_EQ(over(9, nullptr, 15, 130, 1), 0) << "no field";
  EXPECT_EQ(over(1, nullptr, 15, 130), 0) << "a plain window has no items for its fields";
  // What 6: the user's field holding the one under the point answers its
  // own value (what 3) there; a user's field that no other holds answers
  // what 6 itself.
  auto* held = fieldtest::makefield<answering>(box, 8, qrect{2, 4, 11, 23});
  held->state(3) |= tqfld::kState3UserDefined;
  EXPECT_EQ(over(6, nullptr, 25, 160), 6 * 100000 + 15 * 1000 + 40);
  EXPECT_EQ(over(6, nullptr, 15, 130), 3 * 100000 + 5 * 1000 + 10) << "in the holder's coordinates";
}

TEST_F(FieldWindow, AResourcesFieldsAreMadeWithTheirWindows) {
  WNDresourceControl d;
  d.bounds = qrect{0, 0, 79, 199};
  d.type = kResDescription;
  WNDresourceControl e;
  e.bounds = qrect{5, 5, 24, 104};
  e.type = 2023;
  e.id = 11;
  e.title = "typed";
  WNDresourceControl b;
  b.bounds = qrect{40, 5, 59, 64};
  b.type = 2017;
  b.id = 12;
  b.title = "Go";
  // A control without a title: its field has no text of its own.
  WNDresourceControl untitled;
  untitled.bounds = qrect{65, 5, 74, 104};
  untitled.type = 2023;
  untitled.id = 13;
  d.children = {e, b, untitled};
  tqfld* made = fieldtest::loadresource(d, top);
  ASSERT_NE(made, nullptr);
  auto* typed = dynamic_cast<tqfEdit*>(made);
  ASSERT_NE(typed, nullptr);
  EXPECT_EQ(typed->fieldnumber(), 11);
  EXPECT_EQ(typed->gettext(), "typed");
  EXPECT_TRUE(typed->haswindow());
  EXPECT_EQ(WNDgetParent(typed->hwnd()), top->hwnd());
  tqfld* go = made->nextsibling();
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(go->fieldnumber(), 12);
  EXPECT_TRUE(go->haswindow());
  auto* blank = dynamic_cast<tqfEdit*>(go->nextsibling());
  ASSERT_NE(blank, nullptr);
  EXPECT_EQ(blank->fieldnumber(), 13);
  EXPECT_EQ(blank->gettext(), "") << "not the button's title";
}

// A window's field is made before it takes its record: the record's
// never-current and inactive flags still make it no tab stop and never
// current, and an inactive one's window disabled.
TEST_F(FieldWindow, ARecordsFlagsReachAFieldThatHasItsWindow) {
  constexpr uint32_t kNeverCurrent = 0x20000000, kInactive = 0x200;
  constexpr uchar kBoth = tqfld::kState1NotTabStop | tqfld::kState1CannotBeCurrent;
  const struct {
    uint32_t flags;
    uchar bits;
    bool disabled;
  } rows[] = {{0, 0, false}, {kNeverCurrent, kBoth, false}, {kInactive, kBoth, true}};
  for (const auto& t : rows) {
    FLDcreateStruct c = at(20, qrect{30, 20, 47, 79});
    c.style = kWSvisible;
    auto* f = new tqfEdit(&c);
    ASSERT_TRUE(f->setup(&c));
    auto record = bobjrecord(0, 20, 30, 60, 18);
    record->setlong(13, static_cast<int32_t>(t.flags));
    f->applyrecord(record.get(), nullptr, locptype{}, nullptr);
    EXPECT_EQ(f->state(1) & kBoth, t.bits) << t.flags;
    EXPECT_EQ((WNDgetWindowLong(f->hwnd(), -16) & kWSdisabled) != 0, t.disabled) << t.flags;
    delete f;
  }
}

// The class editor gives a live field its visibility, enabling and
// activity: hiding and showing reach its window and those of the fields in
// it, except one invisible itself; enabling and activity reach what the
// field takes (tabs, being current) and its window's enabling.
TEST_F(FieldWindow, TheClassEditorsVisibleEnabledAndActiveReachTheWindows) {
  FLDcreateStruct c = at(30, qrect{10, 100, 109, 199});
  c.style = kWSvisible;
  auto* box = new tqfld(&c);
  ASSERT_TRUE(box->setup(&c));
  tqfld* inner[2] = {};
  for (int k = 0; k < 2; ++k) {
    FLDcreateStruct d;
    d.parent = box;
    d.parentwnd = box->hwnd();
    d.insertafter = box->lastchild();
    d.fieldnumber = 31 + k;
    d.rect = qrect{5, 5 + 30 * k, 20, 30 + 30 * k};
    d.style = kWSvisible;
    inner[k] = new tqfld(&d);
    ASSERT_TRUE(inner[k]->setup(&d));
  }
  inner[1]->state(4) |= tqfld::kState4UserInvisible;
  inner[1]->setVisible(0);
  const auto shows = [](tqfld* f) { return (WNDgetWindowLong(f->frameHwnd(), -16) & kWSvisible) != 0; };
  const auto apply = [box](short attribute, int32_t n) {
    fldval v;
    v.setlong(n);
    EXPECT_TRUE(box->udException(tqfld::kExcApply, attribute, v)) << attribute;
    return v.getlong();
  };
  EXPECT_EQ(apply(446, 0), 1);
  EXPECT_TRUE(box->udInvisible());
  EXPECT_FALSE(shows(box));
  EXPECT_FALSE(shows(inner[0]));
  EXPECT_EQ(apply(446, 1), 0);
  EXPECT_TRUE(shows(box));
  EXPECT_TRUE(shows(inner[0]));
  EXPECT_FALSE(shows(inner[1])) << "invisible itself";
  constexpr uchar kOut = tqfld::kState1NotTabStop | tqfld::kState1CannotBeCurrent;
  for (short attribute : {short{514}, short{506}}) {
    EXPECT_EQ(apply(attribute, 0), 1) << attribute;
    EXPECT_EQ(box->state(1) & kOut, kOut) << attribute;
    EXPECT_EQ(apply(attribute, 1), 0) << attribute;
    EXPECT_EQ(box->state(1) & kOut, 0) << attribute;
  }
  apply(514, 0);
  EXPECT_NE(WNDgetWindowLong(box->frameHwnd(), -16) & kWSdisabled, 0u) << "an inactive field's window is disabled";
  delete box;
}

// A field made from its record in a class editor's field that shows
// numbers shows them too; in one that does not, it does not, whatever it
// had before.
TEST_F(FieldWindow, AFieldMadeFromItsRecordShowsNumbersAsItsParentDoes) {
  constexpr uchar kShows = tqfld::kState3ShowsNumbers;
  const auto setbit = [](uchar& byte, bool on) { byte = on ? byte | kShows : byte & ~kShows; };
  for (const bool parentShows : {false, true}) {
    setbit(top->state(3), parentShows);
    FLDcreateStruct c = at(20, qrect{30, 20, 47, 79});
    auto* f = new tqfEdit(&c);
    setbit(f->state(3), !parentShows);
    auto record = bobjrecord(0, 20, 30, 60, 18);
    f->applyrecord(record.get(), nullptr, locptype{}, nullptr);
    EXPECT_EQ((f->state(3) & kShows) != 0, parentShows);
    delete f;
  }
  setbit(top->state(3), false);
}

// A field of a window instance takes its window from its object record:
// the rectangle, visibility, enabling, float bits and border.
TEST_F(FieldWindow, AFieldTakesItsWindowFromItsObjectRecord) {
  auto shown = bobjrecord(0, 20, 30, 60, 18);
  shown->setlong(13, 0x200);  // inactive
  shown->setlong(21, 1);      // the right edge follows the parent
  shown->setlong(convrec::kObj3DKind, 1);
  auto hidden = bobjrecord(0, 5, 5, 10, 10);
  hidden->setlong(convrec::kObjFlags, 0x1);  // invisible
  const locptype loc{};
  std::vector<tqfld*> made;
  for (crbtype* record : {shown.get(), hidden.get()}) {
    FLDcreateStruct c = at(20 + static_cast<int32_t>(made.size()), qrect{0, 0, -1, -1});
    auto* f = new tqfEdit(&c);
    f->applyrecord(record, nullptr, loc, nullptr);
    ASSERT_TRUE(f->setupFromRecord(record, c));
    made.push_back(f);
  }
  tqfld* f = made[0];
  ASSERT_TRUE(f->haswindow());
  EXPECT_EQ(WNDgetParent(f->hwnd()), top->hwnd());
  qrect r;
  f->getHwndRect(&r);
  EXPECT_EQ((std::vector<int32_t>{r.top, r.left, r.bottom, r.right}), (std::vector<int32_t>{30, 20, 47, 79}));
  EXPECT_TRUE(f->isVisible(0));
  EXPECT_TRUE(WNDgetWindowLong(f->hwnd(), -16) & kWSdisabled) << "an inactive field's window is disabled";
  EXPECT_EQ(WNDgetWindowLong(f->hwnd(), -20) & kWSEfloatMask, 2u);
  EXPECT_FALSE(made[1]->isVisible(0)) << "an invisible field's window is made hidden";
  // A line's record holds its end point; a height with bit 0x8000 counts
  // lines of the font.
  auto line = bobjrecord(70, 10, 20, 50, 60);
  EXPECT_EQ(tqfld::getFormatRect(nullptr, line.get(), &r), 0);
  EXPECT_EQ((std::vector<int32_t>{r.top, r.left, r.bottom, r.right}), (std::vector<int32_t>{20, 10, 60, 50}));
  auto lines = bobjrecord(0, 10, 20, 50, 0xFFFD);
  EXPECT_EQ(tqfld::getFormatRect(first, lines.get(), &r), 1);
  const qfnt font = first->textspec().font;
  EXPECT_EQ(r.bottom, 20 + 3 * GDIfontHeight(&font) - 1);
  EXPECT_EQ(tqfld::getFormatRect(nullptr, nullptr, &r), 0);
  EXPECT_LT(r.right, r.left) << "no record, no rectangle";
  // Made from such a record, a field with a border stands where its record
  // says, that many lines tall plus its frame's room, as wide as given.
  lines->setlong(convrec::kObj3DKind, 1);
  FLDcreateStruct c = at(30, qrect{0, 0, -1, -1});
  auto* inlines = new tqfEdit(&c);
  inlines->applyrecord(lines.get(), nullptr, locptype{}, nullptr);
  ASSERT_TRUE(inlines->setupFromRecord(lines.get(), c));
  WNDborderStruct border;
  WNDgetBorderSpec(inlines->hwnd(), &border);
  qrect framed{0, 0, 0, 0};
  doInsetBorderRect(nullptr, &framed, &border, 1);
  ASSERT_GT(framed.bottom - framed.top, 0) << "the border takes room";
  inlines->getHwndRect(&r);
  const qfnt own = inlines->textspec().font;
  EXPECT_EQ((std::vector<int32_t>{r.top, r.left, r.right}), (std::vector<int32_t>{20, 10, 59}));
  EXPECT_EQ(r.bottom - r.top + 1, 3 * GDIfontHeight(&own) + framed.bottom - framed.top);
}

// Saving a field writes back what making it from its record read: made
// again from the saved record it is the same field.
TEST_F(FieldWindow, AFieldSavedToARecordIsMadeAgainTheSame) {
  auto record = bobjrecord(0, 20, 30, 60, 18, 0x112233);
  const struct {
    short column;
    int32_t value;
  } columns[] = {
      {12, 0x2},          // read-only
      {13, 0x10000 | 0x200 | 0x20000000},  // key events, inactive, never current
      {14, 0x445566},     // foreground
      {17, 1},            // bold
      {18, 2},            // right aligned
      {19, 3},            // a 4-pixel line
      {20, 5},            // pattern
      {21, 2},            // left and right edges follow
      {31, 0x0000FF},     // border colour
      {convrec::kObj3DKind, 4},
      {51, 77},           // help id
      {59, 3},            // background value
  };
  for (const auto& c : columns) record->setlong(c.column, c.value);
  const locptype loc{};
  FLDcreateStruct c = at(30, qrect{0, 0, -1, -1});
  auto* f = new tqfEdit(&c);
  f->applyrecord(record.get(), nullptr, loc, nullptr);
  ASSERT_TRUE(f->setupFromRecord(record.get(), c));
  short err = 0;
  crbtype saved(convrec::objectdef(), 0, 1, err);
  ASSERT_EQ(err, 0);
  f->udSaveField(&saved);
  for (const auto& col : columns) {
    const auto want = static_cast<uint32_t>(col.value) | (col.column == 13 ? 0x40000000u : 0u);
    EXPECT_EQ(static_cast<uint32_t>(saved.getlong(col.column)), want) << "column " << col.column;
  }
  for (short col : {convrec::kObjType, convrec::kObjLeft, convrec::kObjTop, convrec::kObjWidth, convrec::kObjHeight,
                    convrec::kObjBackground})
    EXPECT_EQ(saved.getlong(col), record->getlong(col)) << "column " << col;
  EXPECT_FALSE(f->ismodified());
}

// The colours a record keeps as the default show as the field's own and
// are saved as the default again, so a designed field still reads so; a
// colour assigned since is saved as it was given, the system colour the
// default showed as among them, and one assigned the default is the
// default again.
TEST_F(FieldWindow, AFieldSavesItsDefaultColoursAsTheDefault) {
  constexpr uint32_t kDefault = tqfld::kColourDefault;
  constexpr short kFore = convrec::kObjForeground, kBack = convrec::kObjBackground;
  constexpr short kBorder = convrec::kObjColour31, kText = convrec::kObjColour32;
  auto record = bobjrecord(0, 20, 30, 60, 18, kDefault);
  for (short col : {kFore, kBorder, kText}) record->setlong(col, static_cast<int32_t>(kDefault));
  FLDcreateStruct c = at(30, qrect{0, 0, -1, -1});
  auto* f = new tqfEdit(&c);
  f->applyrecord(record.get(), nullptr, locptype{}, nullptr);
  ASSERT_TRUE(f->setupFromRecord(record.get(), c));
  EXPECT_NE(f->forecolour(), kDefault) << "shown as a colour of its own";
  EXPECT_NE(f->textspec().colour, kDefault);
  const auto saved = [&] {
    short err = 0;
    auto out = std::make_unique<crbtype>(convrec::objectdef(), 0, 1, err);
    EXPECT_EQ(err, 0);
    f->udSaveField(out.get());
    std::vector<uint32_t> got;
    for (short col : {kFore, kBack, kBorder, kText}) got.push_back(static_cast<uint32_t>(out->getlong(col)));
    return got;
  };
  EXPECT_EQ(saved(), (std::vector<uint32_t>{kDefault, kDefault, kDefault, kDefault}));

  tqitemref item{tqitemref::kPlainItem, nullptr, 0};
  locptype loc;
  fldval given;
  fldval* parms[1] = {&given};
  valpasstype vp{&item, loc, reinterpret_cast<uchar*>(parms), -1};
  const auto assign = [&](short attribute, uint32_t value) {
    given.setlong(static_cast<int32_t>(value));
    fldval answer;
    EXPECT_TRUE(f->udAttrib(&item, attribute, tqfld::kOpAssign, 0, vp, answer)) << attribute;
  };
  const uint32_t backshown = f->backcolour();
  assign(kAttForeColour, 0x123456);
  assign(kAttBackColour, backshown);
  assign(kAttTextColour, 0x654321);
  assign(kAttTextColour, kDefault);
  EXPECT_EQ(saved(), (std::vector<uint32_t>{0x123456, backshown, kDefault, kDefault}));
  assign(kAttBorderColour, 0x0000FF);
  assign(kAttForeColour, kDefault);
  EXPECT_EQ(saved(), (std::vector<uint32_t>{kDefault, backshown, 0x0000FF, kDefault}));
  delete f;
}

// Object records with random values in the columns a field reads (seeded,
// so that a failure repeats): the field made from each takes a window it
// can paint, and what it saves is what it took: a field made from the
// saved record saves the same record again.
TEST_F(FieldWindow, RandomRecordColumnsGiveAFieldThatSavesWhatItTook) {
  uint64_t state = 0xD1B54A32D192ED03ull;
  const auto next = [&] {
    state ^= state << 13, state ^= state >> 7, state ^= state << 17;
    return state;
  };
  const short read[] = {12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 31, 32, 33, 34, 42, 44, 48, 51, 56, 57, 59};
  const auto make = [&](crbtype* record) {
    FLDcreateStruct c = at(40, qrect{0, 0, -1, -1});
    auto* f = new tqfEdit(&c);
    f->applyrecord(record, nullptr, locptype{}, nullptr);
    EXPECT_TRUE(f->setupFromRecord(record, c));
    return f;
  };
  const auto save = [](tqfld* f) {
    short err = 0;
    auto saved = std::make_unique<crbtype>(convrec::objectdef(), 0, 1, err);
    EXPECT_EQ(err, 0);
    f->udSaveField(saved.get());
    return saved;
  };
  constexpr int kRecords = 300;
  for (int i = 0; i < kRecords; i++) {
    auto record = bobjrecord(0, 20, 30, 60, 18, 0x112233);
    for (short col : read) {
      const uint64_t r = next();
      // Small values most of the time, anything now and then.
      record->setlong(col, static_cast<int32_t>((r & 3) ? (r >> 8) % 160 - 20 : (r >> 16)));
    }
    tqfld* const f = make(record.get());
    wndevents::updateWindows();
    const auto once = save(f);
    delete f;
    tqfld* const g = make(once.get());
    const auto twice = save(g);
    delete g;
    for (short col : read)
      EXPECT_EQ(twice->getlong(col), once->getlong(col)) << "record " << i << " column " << col << " read as "
                                                         << record->getlong(col);
    if (HasFailure()) break;
  }
}

// Files dropped from the system reach a user field that takes them: its
// can-drop and drop events with the files' names and types.
TEST_F(FieldWindow, FilesDroppedFromTheSystemReachAFieldThatTakesThem) {
  second->state(3) |= tqfld::kState3UserDefined;
  second->setdropflags(kDropSystemFiles);
  const qrect b = os->bounds();
  const qpoint over{b.top + 45, b.left + 30};  // the second field
  events.log.clear();
  WNDdropBegin(os);
  WNDdropFile("/tmp/one.png");
  WNDdropFile("/tmp/two");
  WNDdragMove(over);
  EXPECT_TRUE(WNDdropComplete(over));
  wndevents::dispatchEvents(0);
  ASSERT_EQ(events.codes(), (std::vector<int32_t>{51, 18}));
  EXPECT_EQ(events.log[1].field, 2);
  EXPECT_EQ(events.log[1].parms[0], (std::pair<short, int32_t>{kParmDragType, 5}));
  lsttype* files = events.dragvalue.getlist(0, 1, 0);
  ASSERT_NE(files, nullptr);
  ASSERT_EQ(files->linecnt(), 2);
  fldval cell;
  str255 text;
  files->getcval(1, 1, kCharacter, 0, cell);
  cell.getchar(text, 0);
  EXPECT_EQ(text.view(), "/tmp/one.png");
  files->getcval(1, 2, kCharacter, 0, cell);
  cell.getchar(text, 0);
  EXPECT_EQ(text.view(), "PNG ");
  files->getcval(2, 1, kCharacter, 0, cell);
  cell.getchar(text, 0);
  EXPECT_EQ(text.view(), "/tmp/two");
  files->getcval(2, 2, kCharacter, 0, cell);
  cell.getchar(text, 0);
  EXPECT_EQ(text.view(), "    ") << "a file without an extension";
  // Both columns are as long as a name.
  for (short col : {1, 2}) {
    finfotype format;
    files->getctyp(col, format);
    EXPECT_EQ(format.type, kCharacter) << "column " << col;
    EXPECT_EQ(format.length, 256) << "column " << col;
  }
  // The drop's stages come as 563 from the window layer or as the field
  // message 1071: entering and leaving are taken; a 563 drop without its
  // record of files is not.
  for (const unsigned msg : {563u, 1071u}) {
    EXPECT_EQ(WNDsendMessage(second->hwnd(), msg, 3, 0), 1u) << msg;
    EXPECT_EQ(WNDsendMessage(second->hwnd(), msg, 4, 0), 1u) << msg;
  }
  EXPECT_EQ(WNDsendMessage(second->hwnd(), 563, 2, 0), 0u);
  // 1071 brings other items: their can-drop and drop events carry drag
  // type 6 and an empty list of the two columns, whatever the second
  // parameter holds.
  uchar name[] = "/tmp/one.png";
  uchar type[] = "PNG ";
  WNDdragFiles record;
  record.count = 1;
  record.names = name;
  record.types = type;
  for (const unsigned long stage : {1ul, 2ul}) {
    events.log.clear();
    events.dragvalue.setnull(kCharacter, 0);
    EXPECT_EQ(WNDsendMessage(second->hwnd(), 1071, stage, reinterpret_cast<unsigned long>(&record)), 1u) << stage;
    wndevents::dispatchEvents(0);
    ASSERT_EQ(events.codes(), std::vector<int32_t>{stage == 1 ? 51 : 18}) << stage;
    EXPECT_EQ(events.log[0].parms[0], (std::pair<short, int32_t>{kParmDragType, 6})) << stage;
    lsttype* items = events.dragvalue.getlist(0, 1, 0);
    ASSERT_NE(items, nullptr) << stage;
    EXPECT_EQ(items->linecnt(), 0) << stage;
    EXPECT_EQ(items->colcnt(), 2) << stage;
  }
  // A field that is not the user's takes no files.
  second->state(3) &= static_cast<uchar>(~tqfld::kState3UserDefined);
  events.log.clear();
  WNDdropBegin(os);
  WNDdropFile("/tmp/one.png");
  WNDdragMove(over);
  WNDdropComplete(over);
  wndevents::dispatchEvents(0);
  EXPECT_TRUE(events.log.empty());
}

// A field takes files from the system only outside design mode: whether
// the flag is given before its window is made or after.
TEST_F(FieldWindow, AFieldBeingDesignedTakesNoFilesFromTheSystem) {
  ASSERT_FALSE(WNDacceptsDrops(os)) << "the window's own fields take no files";
  for (const bool design : {false, true})
    for (const bool beforeSetup : {true, false}) {
      FLDcreateStruct c = at(9, qrect{70, 10, 85, 60});
      if (design) c.flags |= 0x01;
      auto* f = new tqfld(&c);
      if (beforeSetup) f->setdropflags(kDropSystemFiles);
      ASSERT_TRUE(f->setup(&c));
      if (!beforeSetup) f->setdropflags(kDropSystemFiles);
      EXPECT_EQ(WNDacceptsDrops(os), !design) << "design " << design << ", flag before the window " << beforeSetup;
      delete f;
    }
}

// Drag scrolling: resting near the bottom edge of a field that scrolls
// scrolls it a line at a time, no faster than every 7 ticks; away from
// the edge it stops.
TEST_F(FieldWindow, DragScrollingScrollsALineAtATimeNearAnEdge) {
  tqfld* const list = scrolling<tqfld>();
  HWNDstruct* h = list->hwnd();
  const auto pos = [&] {
    long p = 0;
    WNDgetScrollPos(h, 1, &p);
    return p;
  };
  qrect r;
  WNDgetWindowRect(h, &r);
  const qpoint nearBottom{r.bottom - 2, (r.left + r.right) / 2};
  const qpoint middle{(r.top + r.bottom) / 2, (r.left + r.right) / 2};
  EXPECT_TRUE(tqfld::dragScroll(nearBottom));
  EXPECT_TRUE(tqfld::startedDragDropScroll());
  EXPECT_EQ(pos(), 0) << "the first rest only starts the scrolling";
  tqfld::dragDropScrollTics(TickCount() - 7);
  EXPECT_TRUE(tqfld::dragScroll(nearBottom));
  EXPECT_EQ(pos(), 1);
  EXPECT_TRUE(tqfld::dragScroll(nearBottom));
  EXPECT_EQ(pos(), 1) << "the next line waits";
  EXPECT_FALSE(tqfld::dragScroll(middle));
  EXPECT_FALSE(tqfld::startedDragDropScroll());
  // Near the top at the start of the range, or over a field without the
  // bar, nothing scrolls.
  WNDsetScrollPos(h, 1, 0, 0);
  EXPECT_FALSE(tqfld::dragScroll(qpoint{r.top + 2, nearBottom.h}));
  qrect e;
  WNDgetWindowRect(first->hwnd(), &e);
  EXPECT_FALSE(tqfld::dragScroll(qpoint{e.bottom - 1, e.left + 5}));
}

// The frame of a drag's target, drawn inverted on its window, is taken
// away before a drag scroll moves the window's contents and drawn again
// round them after; a target not framed is not framed by the scroll.
TEST_F(FieldWindow, DragScrollingRedrawsTheTargetsFrameRoundTheScrolledContents) {
  struct framed : tqfld {
    using tqfld::tqfld;
    bool dragDrop(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam, uchar mayRun) override {
      if (msg == kMsgDragDrop && (wParam == kDragShowFrame || wParam == kDragHideFrame))
        frames.push_back(static_cast<int>(wParam));
      return tqfld::dragDrop(h, msg, wParam, lParam, mayRun);
    }
    std::vector<int> frames;
  };
  auto* const list = scrolling<framed>();
  HWNDstruct* h = list->hwnd();
  qrect r;
  WNDgetWindowRect(h, &r);
  const qpoint nearBottom{r.bottom - 2, (r.left + r.right) / 2};
  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "framed" : "not framed");
    FLDdragDrop drag;
    drag.sourcefield = first;
    drag.target = list;
    drag.targetwnd = h;
    tqfld::smDragDrop = &drag;
    if (shown) WNDsendMessage(h, kMsgDragDrop, kDragShowFrame, reinterpret_cast<unsigned long>(&drag));
    list->frames.clear();
    WNDsetScrollPos(h, 1, 0, 0);
    EXPECT_TRUE(tqfld::dragScroll(nearBottom));
    tqfld::dragDropScrollTics(TickCount() - 7);
    EXPECT_TRUE(tqfld::dragScroll(nearBottom));
    long pos = 0;
    WNDgetScrollPos(h, 1, &pos);
    EXPECT_EQ(pos, 1);
    EXPECT_EQ(list->frames, shown ? (std::vector<int>{kDragHideFrame, kDragShowFrame}) : std::vector<int>{});
    EXPECT_EQ((drag.state & FLDdragDrop::kTargetFrame) != 0, shown);
    if (shown) WNDsendMessage(h, kMsgDragDrop, kDragHideFrame, reinterpret_cast<unsigned long>(&drag));
    (void)tqfld::dragScroll(qpoint{(r.top + r.bottom) / 2, nearBottom.h});
    tqfld::smDragDrop = nullptr;
  }
  delete list;
}

// A window field makes its own window in its window's platform window,
// and the window layer closes the window through the field.
TEST_F(FieldWindow, AWindowFieldMakesItsWindowAndIsAskedBeforeItCloses) {
  struct refusing : tqwfld {
    refusing() : tqwfld(5) {}
    bool closeInstance(uchar) override { return allow; }
    void windowWillClose() override {
      told++;
      order += "will ";
    }
    void groupWillClose() override {
      order += tqfld::smGroupField == this ? "group(still the group field)" : "group";
    }
    bool allow = false;
    int told = 0;
    std::string order;
  };
  auto* f = new refusing;
  auto* w = new tqwnd(f, qrect{10, 10, 69, 129}, 0, 0);
  f->setWind(w);
  ASSERT_TRUE(f->setupInWindow());
  qrect client;
  WNDgetClientRect(f->hwnd(), &client);
  EXPECT_EQ(client.right - client.left + 1, w->window()->width());
  EXPECT_EQ(client.bottom - client.top + 1, w->window()->height());
  EXPECT_FALSE(w->wclose(1, 1));
  EXPECT_TRUE(tqwnd::isValid(w));
  EXPECT_EQ(f->told, 0);
  f->allow = true;
  tqfld::setGroupField(f);
  EXPECT_TRUE(w->wclose(1, 1));
  EXPECT_FALSE(tqwnd::isValid(w));
  EXPECT_EQ(f->told, 1);
  // The window's own group closes with it: its group field stops being the
  // program's before it hears so.
  EXPECT_EQ(f->order, "will group");
  EXPECT_EQ(tqfld::smGroupField, nullptr);
  EXPECT_EQ(f->getwnd(), nullptr) << "the field forgets the window deleted";
  delete f;
}

// A window field closes the window it fills, asked first as the window
// layer asks it: at once with the first flag, else marked closing and
// deleted between events. A window field that does not fill the window
// (embedded in another's) closes nothing.
TEST_F(FieldWindow, AWindowFieldClosesTheWindowItFills) {
  struct asked : tqwfld {
    asked() : tqwfld(5) {}
    bool closeInstance(uchar ask) override {
      asks.push_back(ask);
      return allow;
    }
    bool allow = false;
    std::vector<uchar> asks;
  };
  auto* f = new asked;
  auto* w = new tqwnd(f, qrect{10, 10, 69, 129}, 0, 0);
  f->setWind(w);
  ASSERT_TRUE(f->setupInWindow());
  EXPECT_FALSE(f->wClose(0, 1)) << "refused";
  EXPECT_FALSE(w->isclosing());
  f->allow = true;
  // A field that once filled the window, which another fills now.
  auto* before = new asked;
  before->allow = true;
  before->setWind(w);
  f->setWind(w);
  w->setgrpfld(f, 0);
  EXPECT_FALSE(before->wClose(1, 0));
  EXPECT_TRUE(before->asks.empty());
  EXPECT_TRUE(tqwnd::isValid(w));
  before->setWind(nullptr);
  EXPECT_FALSE(before->wClose(1, 0)) << "no window";
  delete before;
  EXPECT_TRUE(f->wClose(0, 1));
  EXPECT_EQ(f->asks, (std::vector<uchar>{1, 1}));
  ASSERT_TRUE(tqwnd::isValid(w));
  EXPECT_TRUE(w->isclosing());
  EXPECT_TRUE(tqwnd::checkwclosed());
  EXPECT_FALSE(tqwnd::isValid(w));
  EXPECT_EQ(f->getwnd(), nullptr);
  // With the first flag the window goes at once; the field forgets it.
  auto* again = new tqwnd(f, qrect{10, 10, 69, 129}, 0, 0);
  f->setWind(again);
  EXPECT_TRUE(f->wClose(1, 0));
  EXPECT_FALSE(tqwnd::isValid(again));
  EXPECT_EQ(f->asks.back(), 0);
  delete f;
}

// The help request: a field's help context id, a number or a page; the
// window field answers for fields without one with the window's title.
TEST_F(FieldWindow, TheHelpRequestGivesTheFieldsContextOrTheWindows) {
  constexpr unsigned kHelp = 1045;
  const auto ask = [](tqfld* f, hlpContextInfo& info) {
    info.setEmpty();
    return WNDsendMessage(f->hwnd(), kHelp, 5, reinterpret_cast<unsigned long>(&info));
  };
  hlpContextInfo info;
  fldval id;
  id.setchar(str255("1234", kCsetNative), 0);
  first->setHelpContextId(id);
  EXPECT_EQ(ask(first, info), 1);
  EXPECT_EQ(info.context, 1234);
  id.setchar(str255("orders.htm", kCsetNative), 0);
  second->setHelpContextId(id);
  EXPECT_EQ(ask(second, info), 1);
  EXPECT_EQ(info.text[hlpContextInfo::kTextPage].view(), "orders.htm");
  EXPECT_EQ(info.context, 0);
  EXPECT_EQ(ask(button, info), 0) << "a field without a help context id";
  second->state(3) |= tqfld::kState3UserDefined;
  second->state(2) |= tqfld::kState2Design;
  EXPECT_EQ(ask(second, info), 0) << "a user field being designed";
  wnd->settitle("Orders");
  EXPECT_EQ(ask(top, info), 1);
  EXPECT_EQ(info.text[0].view(), "Orders");
}

// A creation record for a child of the window's top field follows its last
// child; one made from a model takes the model's number and place, and the
// model's rectangle when the model has a window.
TEST_F(FieldWindow, ACreationRecordTakesTheModelsNumberAndPlace) {
  FLDcreateStruct unset = at(9, qrect{70, 10, 79, 49});
  tqfld* const windowless = new tqfld(&unset);
  qrect shownAt;
  second->getHwndRect(&shownAt);
  const qrect none = FLDcreateStruct{}.rect;
  const struct {
    const char* text;
    tqfld* model;
    int32_t number;
    tqfld* after;
    qrect rect;
  } cases[] = {{"no model", nullptr, 0, windowless, none},
               {"a model with a window", second, 2, second, shownAt},
               {"a model without one", windowless, 9, windowless, none}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const FLDcreateStruct made(top, c.model);
    EXPECT_EQ(made.parent, top);
    EXPECT_EQ(made.fieldnumber, c.number);
    EXPECT_EQ(made.insertafter, c.after);
    EXPECT_EQ((std::vector<int32_t>{made.rect.top, made.rect.left, made.rect.bottom, made.rect.right}),
              (std::vector<int32_t>{c.rect.top, c.rect.left, c.rect.bottom, c.rect.right}));
    EXPECT_EQ(made.style, kWSfield);
  }
  // A field made from the record stands next to its model.
  FLDcreateStruct c(top, second);
  tqfld* const made = new tqfld(&c);
  EXPECT_EQ(second->nextsibling(), made);
  EXPECT_EQ(made->fieldnumber(), 2);
  delete made;
  delete windowless;
}

// A right click opens the context menu of the field or, without one, of
// the nearest field above with one; the menu's event may discard it.
TEST_F(FieldWindow, ARightClickOpensTheContextMenuOfTheFieldOrAbove) {
  static constexpr int32_t kOwnerItem = 42;
  constexpr int32_t kEvMenuLine = 30;
  struct menus : fldmenuservice {
    int32_t open(tqfld* f, tqappfile*, const strxxx& name, tqfld*, void*& menu) override {
      asked.emplace_back(f->fieldnumber(), std::string(name.view()));
      if (name.view() != "mMain") return kCtxAskParent;
      menu = this;
      return kCtxOpened;
    }
    tqcmd* popup(void*, const qpoint& at) override {
      shownAt = at;
      cursorShown = doGetCursor();
      popups++;
      return std::exchange(chosen, nullptr);
    }
    void close(void*) override { closed++; }
    // The opened instance's item of the user field it opened for.
    void fielditem(void*, fldval& item) override { item.setlong(kOwnerItem); }
    tqcmd* chosen = nullptr;
    std::vector<std::pair<int32_t, std::string>> asked;
    qpoint shownAt{0, 0};
    intptr_t cursorShown = 0;
    int popups = 0, closed = 0;
  } view;
  fldmenuservice* before = setfldmenuservice(&view);
  top->contextMenu(str255("mMain,mDesign", kCsetNative));
  second->contextMenu(str255("mNone", kCsetNative));
  // The entry field's own edit menu stays away, so that the window field
  // above is asked.
  second->setnocontextmenu(1);
  events.log.clear();
  const intptr_t cursorBefore = doSetCursor(stdcursor::kIBeam);
  ASSERT_EQ(doGetCursor(), stdcursor::kIBeam);
  EXPECT_EQ(second->doContextMenu(second->hwnd(), qpoint{4, 20}, 1), 1);
  EXPECT_EQ(view.cursorShown, kCursorArrow) << "the menu shows with the arrow";
  EXPECT_EQ(doGetCursor(), stdcursor::kIBeam) << "the field's cursor comes back";
  doSetCursor(cursorBefore);
  EXPECT_EQ(view.asked, (std::vector<std::pair<int32_t, std::string>>{{2, "mNone"}, {0, "mMain"}}))
      << "the field's own name, then the first of the window field's two";
  EXPECT_EQ(view.popups, 1);
  EXPECT_EQ(view.closed, 1);
  qpoint global{4, 20};
  WNDmapWindowPoint(second->hwnd(), kHWNDscreen, &global);
  EXPECT_EQ((std::pair<int32_t, int32_t>{view.shownAt.v, view.shownAt.h}), (std::pair<int32_t, int32_t>{global.v, global.h}));
  EXPECT_EQ(events.codes(), (std::vector<int32_t>{kEvContextMenu}));
  EXPECT_NE(std::find(events.log[0].parms.begin(), events.log[0].parms.end(),
                      std::pair<short, int32_t>{kParmEventField, kOwnerItem}),
            events.log[0].parms.end())
      << "the event names the field the menu opened for";
  // A discarded context menu event shows nothing; the field above still
  // had the menu.
  events.discard = kEvContextMenu;
  EXPECT_EQ(second->doContextMenu(second->hwnd(), qpoint{4, 20}, 1), 1);
  EXPECT_EQ(view.popups, 1);
  EXPECT_EQ(view.closed, 2);
  events.discard = 0;
  // A line chosen comes as the window's menu event, which keeps the menu
  // open until the line's command has run, and hands its method the line's
  // item (here the menu layer's stand-in marks it with menu and line).
  static char menuStore;
  static menuinst* const kChosenMenu = reinterpret_cast<menuinst*>(&menuStore);
  static constexpr int32_t kChosenIdent = 77;
  struct lines : menulineservice {
    int32_t menuident(menuinst* m) override { return m == kChosenMenu ? kChosenIdent : 0; }
    void lineitem(menuinst* m, int32_t ident, short n, fldval& item) override {
      if (m == kChosenMenu) item.setlong(ident * 100 + n);
    }
  } menuLines;
  menulineservice* const linesBefore = setmenulineservice(&menuLines);
  int closedWhenRun = -1;
  struct line : tqcUdmenu {
    line(menus& m, int& seen) : tqcUdmenu(kChosenMenu, 2), of(m), closedWhenRun(seen) {}
    void exec() override {
      closedWhenRun = of.closed;
      delete this;
    }
    menus& of;
    int& closedWhenRun;
  };
  view.chosen = new line(view, closedWhenRun);
  events.log.clear();
  EXPECT_EQ(second->doContextMenu(second->hwnd(), qpoint{4, 20}, 1), 1);
  EXPECT_EQ(view.closed, 2) << "the menu waits for its line";
  ASSERT_NE(gstack->head, nullptr);
  ASSERT_EQ(gstack->head->kind, kCmdFld);
  EXPECT_EQ(static_cast<const tqcFld*>(gstack->head)->fccode, kEvMenuLine);
  gstack->exec();
  EXPECT_EQ(closedWhenRun, 2) << "the line ran with its menu open";
  EXPECT_EQ(view.closed, 3) << "closed once the event is done";
  EXPECT_EQ(events.codes(), (std::vector<int32_t>{kEvContextMenu, kEvAfter, kEvMenuLine}))
      << "the current field is left before the window hears the line";
  constexpr short kParmMenuLine = 7;
  EXPECT_EQ(events.log.back().parms, (std::vector<std::pair<short, int32_t>>{{kParmMenuLine, kChosenIdent * 100 + 2}}));
  setmenulineservice(linesBefore);
  // A field that is not enabled still has its context menu on a right
  // click.
  second->state(2) &= static_cast<uchar>(~tqfld::kState2Active);
  view.asked.clear();
  WNDsendMessage(second->hwnd(), kWMrButtonDown, 0, WNDpackPoint(4, 20));
  EXPECT_EQ(view.asked, (std::vector<std::pair<int32_t, std::string>>{{2, "mNone"}, {0, "mMain"}}));
  EXPECT_EQ(view.popups, 3);
  second->state(2) |= tqfld::kState2Active;
  WNDreleaseCapture(kCaptureMouse);
  // Without the menus layer no menu class is found: nothing shows.
  setfldmenuservice(before);
  EXPECT_EQ(second->doContextMenu(second->hwnd(), qpoint{4, 20}, 1), 0);
}

TEST(FieldValues, UserInfoAndTooltipCopiesAndEmptyValuesRemoveThem) {
  tqfld f(nullptr);
  fldval v;
  v.setlong(42);
  f.setUserinfo(v);
  v.setlong(7);
  fldval out;
  f.getUserinfo(out);
  EXPECT_EQ(out.getlong(), 42) << "the field keeps its own copy";
  f.setUserinfo(fldval());
  f.getUserinfo(out);
  EXPECT_EQ(out.gettype(), kCharacter);
  EXPECT_TRUE(out.isempty());
  const uchar bytes[] = {1, 2, 3};
  f.toolTipCalc(bytes, 3);
  EXPECT_EQ(f.tooltip().gettype(), fftCalculation);
  f.toolTipCalc(nullptr, 3);
  EXPECT_NE(f.tooltip().gettype(), fftCalculation);
  // Outside a window no tip is given.
  FLDtoolTip tip;
  EXPECT_EQ(f.toolTipRequest(nullptr, 2, &tip), 1);
  EXPECT_EQ(f.toolTipRequest(nullptr, 1, &tip), 0);
  EXPECT_EQ(tip.filled, 0);
}

}  // namespace

namespace {

// Object records with random values in every column the reader reads
// (seeded, so that a failure repeats): each is either left out or gives
// an object inside the coordinates a record can hold, with a pattern and
// a pen it can draw, and painting it stays inside the context.
TEST(BackgroundObjectRecords, RandomColumnsGiveAnObjectInRangeOrNone) {
  uint64_t state = 0x9E3779B97F4A7C15ull;
  const auto next = [&] {
    state ^= state << 13, state ^= state >> 7, state ^= state << 17;
    return state;
  };
  HBITMAP bm = GDIcreateBitmap(64, 64, 32);
  HDCstruct* dc = nullptr;
  GDIcreateScreenDC(&dc);
  GDIselectBitmap(dc, bm);
  int made = 0;
  for (int i = 0; i < 4000; i++) {
    short err = 0;
    crbtype record(convrec::objectdef(), 0, 1, err);
    ASSERT_EQ(err, 0);
    for (short col : {2, 3, 4, 5, 6, 7, 12, 13, 14, 15, 17, 18, 19, 20, 21, 31, 32, 42}) {
      const uint64_t r = next();
      // Small values most of the time, anything now and then.
      const auto v = static_cast<int32_t>((r & 3) ? (r >> 8) % 160 - 20 : (r >> 16));
      record.setlong(col, col == 2 && (r & 4) ? 64 + static_cast<int32_t>((r >> 3) % 16) : v);
    }
    tqbobj object;
    if (!object.makeBasics(&record, nullptr)) continue;
    made++;
    EXPECT_GE(object.kind, tqbobj::kFirstKind);
    EXPECT_LE(object.kind, tqbobj::kLastKind);
    EXPECT_LE(object.pattern, 15);
    for (int32_t v : {object.rect.top, object.rect.left, object.rect.bottom, object.rect.right}) {
      EXPECT_GE(v, -32768);
      EXPECT_LE(v, 32767);
    }
    object.paint(dc);
  }
  EXPECT_GT(made, 100) << "the random records reach the reader's paths";
  GDIselectBitmap(dc, nullptr);
  GDIdeleteScreenDC(dc);
  GDIdeleteBitmap(bm);
}

}  // namespace

namespace {

// A field whose tip is a fixed text.
struct tipped : tqfEdit {
  explicit tipped(FLDcreateStruct* c) : tqfEdit(c) {}
  uint32_t WndProc(HWNDstruct* h, unsigned msg, unsigned long w, unsigned long l, unsigned long x) override {
    if (msg == 1035 && w == 1 && l) {
      auto* tip = reinterpret_cast<FLDtoolTip*>(l);
      tip->text = str255("Orders", kCsetNative);
      // The field's rectangle in its own window's coordinates.
      getHwndRect(&tip->rect);
      qpoint tl{tip->rect.top, tip->rect.left}, br{tip->rect.bottom, tip->rect.right};
      WNDmapWindowPoint(WNDgetParent(frameHwnd()), h, &tl);
      WNDmapWindowPoint(WNDgetParent(frameHwnd()), h, &br);
      tip->rect = qrect{tl.v, tl.h, br.v, br.h};
      tip->v += FLDtip::kOffset;
      tip->h += FLDtip::kOffset;
      tip->filled = 1;
      return 0;
    }
    return tqfld::WndProc(h, msg, w, l, x);
  }
};

// The tip of a field opens when its timer fires while the mouse rests
// over it, stays while the mouse moves inside, closes when it leaves or a
// key goes down, and opens at once when the mouse comes back right after.
TEST_F(FieldWindow, ATipOpensAfterTheMouseRestsAndClosesWhenItLeaves) {
  FLDcreateStruct c = at(4, qrect{65, 10, 84, 109});
  auto* f = new tipped(&c);
  ASSERT_TRUE(f->setup(&c));
  FLDtip::reset();
  hover(20, 70);
  EXPECT_FALSE(FLDtip::shown()) << "the tip waits for its timer";
  WNDsendMessage(f->hwnd(), 275, FLDtip::kTimerId, 0);
  ASSERT_TRUE(FLDtip::shown());
  EXPECT_EQ(FLDtip::text(), "Orders");
  const qrect b = os->bounds();
  EXPECT_EQ(FLDtip::area().top, b.top + 70 + FLDtip::kOffset);
  EXPECT_EQ(FLDtip::area().left, b.left + 20 + FLDtip::kOffset);
  qrect area;
  EXPECT_EQ(WNDsendMessage(f->hwnd(), 1056, 0, reinterpret_cast<unsigned long>(&area)), 1u);
  EXPECT_EQ(area.top, FLDtip::area().top);
  hover(40, 72);
  EXPECT_TRUE(FLDtip::shown()) << "inside its field the tip stays";
  hover(40, 20);
  EXPECT_FALSE(FLDtip::shown()) << "over another field it closes";
  hover(30, 75);
  EXPECT_TRUE(FLDtip::shown()) << "back at once: no wait";
  qkey k = makekey(0, vkEscape, 0, 0);
  WNDsendMessage(f->hwnd(), kWMkeyDown, 0, reinterpret_cast<unsigned long>(&k));
  EXPECT_FALSE(FLDtip::shown()) << "a key closes it";
  FLDtip::close();
  delete f;
  EXPECT_EQ(FLDtip::owner(), nullptr);
}

// A tip closed by a key down or a press opens no new tip while the mouse
// stays in its field, not even at once after the close, until the mouse
// has been elsewhere; a key up leaves the tip open.
TEST_F(FieldWindow, ATipClosedByAKeyOrAPressStaysClosedUntilTheMouseLeaves) {
  FLDcreateStruct c = at(4, qrect{65, 10, 84, 109});
  auto* f = new tipped(&c);
  ASSERT_TRUE(f->setup(&c));
  auto showtip = [&](int32_t x) {
    FLDtip::reset();
    hover(x, 70);
    WNDsendMessage(f->hwnd(), 275, FLDtip::kTimerId, 0);
    return FLDtip::shown();
  };
  qkey k = makekey(0, vkEscape, 0, 0);
  const auto key = reinterpret_cast<unsigned long>(&k);
  const struct {
    unsigned msg;
    unsigned long lParam;
    bool closes;
  } cases[] = {
      {kWMkeyDown, key, true},
      {kWMrButtonDown, WNDpackPoint(5, 10), true},
      {kWMncLButtonDown, WNDpackPoint(5, 10), true},
      {kWMkeyUp, key, false},
  };
  int32_t x = 20;
  for (const auto& t : cases) {
    SCOPED_TRACE(t.msg);
    ASSERT_TRUE(showtip(x += 2));
    WNDsendMessage(f->hwnd(), t.msg, 0, t.lParam);
    wndevents::dispatchEvents(0);
    WNDreleaseCapture(kCaptureMouse);
    EXPECT_EQ(FLDtip::shown(), !t.closes);
    if (!t.closes) continue;
    hover(x + 20, 72);
    EXPECT_FALSE(FLDtip::shown()) << "no tip opens at once where it was closed";
    WNDsendMessage(f->hwnd(), 275, FLDtip::kTimerId, 0);
    EXPECT_FALSE(FLDtip::shown()) << "and none waits for its timer";
    hover(40, 20);
    hover(30, 75);
    EXPECT_TRUE(FLDtip::shown()) << "back from elsewhere the tip opens again";
  }
  FLDtip::close();
  delete f;
}

// Behind another window a field shows its tip only in a palette of the
// running program, a toolbar, a floating tool group or the component
// store.
TEST_F(FieldWindow, BehindTheTopWindowOnlyToolWindowsShowTips) {
  FLDcreateStruct c = at(4, qrect{65, 10, 84, 109});
  auto* f = new tipped(&c);
  ASSERT_TRUE(f->setup(&c));
  fieldtest::librarywindow<tqwfld> frontfield(700);
  auto front = std::make_unique<tqwnd>(&frontfield, qrect{300, 300, 340, 400}, 0, 1);
  front->setvisible(1);
  const int32_t style = wnd->style, gnum = wnd->gnum;
  const struct {
    int32_t layer;
    int32_t gnum;
    bool shows;
  } cases[] = {
      {tqwnd::kLayerDocument, tqwnd::kWindowInstance, false}, {tqwnd::kLayerPalette, tqwnd::kWindowInstance, true},
      {tqwnd::kLayerToolbar1, tqwnd::kWindowInstance, true},  {tqwnd::kLayerDocument, 1509, true},
      {tqwnd::kLayerDocument, 1600, true},                    {tqwnd::kLayerDocument, 63, false},
  };
  int32_t x = 20;
  for (const auto& t : cases) {
    SCOPED_TRACE(testing::Message() << t.layer << "/" << t.gnum);
    wnd->style = (style & ~tqwnd::kLayerMask) | t.layer;
    wnd->gnum = t.gnum;
    tqwnd::setTopWindow(front.get());
    ASSERT_EQ(tqwnd::topWindow(), front.get());
    FLDtip::reset();
    hover(x += 2, 70);
    WNDsendMessage(f->hwnd(), 275, FLDtip::kTimerId, 0);
    EXPECT_EQ(FLDtip::shown(), t.shows);
  }
  wnd->style = style;
  wnd->gnum = gnum;
  front.reset();
  tqwnd::setTopWindow(wnd);
  FLDtip::close();
  delete f;
}

// A field gaining the focus inside a field that scrolls is brought into
// its view by the least move, or to its start when it lies above the view.
TEST_F(FieldWindow, AFieldGainingTheFocusIsScrolledIntoItsParentsView) {
  FLDcreateStruct c = at(9, qrect{0, 0, 99, 49});
  c.style = kWSfield | kWSvScroll;
  auto* box = new tqfld(&c);
  ASSERT_TRUE(box->setup(&c));
  WNDsetScrollRange(box->hwnd(), 1, 0, 100, 10, 0);
  const auto inside = [&](int32_t number, qrect r) {
    FLDcreateStruct in = at(number, r);
    in.parent = box;
    in.insertafter = box->lastchild();
    auto* f = new tqfld(&in);
    EXPECT_TRUE(f->setup(&in));
    return f;
  };
  tqfld* const above = inside(10, qrect{0, 10, 15, 40});
  tqfld* const below = inside(11, qrect{120, 10, 135, 40});
  const auto pos = [&] {
    long p = 0;
    WNDgetScrollPos(box->hwnd(), 1, &p);
    return p;
  };
  // Units 15 and 16 with a page of 10 units: the view starts at unit 7.
  tqfld::setFocusField(below);
  EXPECT_EQ(pos(), 7);
  tqfld::setFocusField(above);
  EXPECT_EQ(pos(), 0);
  tqfld::setFocusField(nullptr);
  WNDsendMessage(box->hwnd(), kWMvScroll, kSBthumbPosition, 12);
  tqfld::setFocusField(below);
  EXPECT_EQ(pos(), 12) << "a field in view leaves the bar where it is";
  tqfld::setFocusField(nullptr);
  delete box;
}

// A field that counts the paints of its window.
class paintcounter : public tqfld {
 public:
  explicit paintcounter(FLDcreateStruct* c) : tqfld(c) {}
  bool paint(HWNDstruct*, WNDpaintStruct*) override {
    paints++;
    return true;
  }
  int paints = 0;
};

// A paint-counting field made with its window from c, under parent when
// one is given (as its first child), drawn on its parent's background with
// onParent.
paintcounter* madecounter(FLDcreateStruct& c, tqfld* parent = nullptr, bool onParent = false) {
  if (parent != nullptr) {
    c.parent = parent;
    c.insertafter = nullptr;
  }
  auto* f = new paintcounter(&c);
  if (onParent) f->state(1) |= tqfld::kState1ParentBackground;
  EXPECT_TRUE(f->setup(&c));
  return f;
}

// A bordered paint-counting field made from c with a child made from in
// drawn on its background, and a notation call that assigns one of their
// attributes its parameter.
struct boxedchild {
  paintcounter* box;
  paintcounter* onparent;
  tqitemref item{tqitemref::kPlainItem, nullptr, 0};
  locptype loc;
  fldval given;
  fldval* parms[1] = {&given};
  valpasstype vp{&item, loc, reinterpret_cast<uchar*>(parms), -1};
  boxedchild(FLDcreateStruct c, FLDcreateStruct in) {
    c.border = WNDborderStruct(1);
    box = madecounter(c);
    onparent = madecounter(in, box, true);
  }
  ~boxedchild() { delete box; }
  boxedchild(const boxedchild&) = delete;
  boxedchild& operator=(const boxedchild&) = delete;
  // The answer of assigning the parameter to attribute of f.
  int32_t assign(tqfld* f, short attribute) {
    fldval answer;
    EXPECT_TRUE(f->udAttrib(&item, attribute, tqfld::kOpAssign, 0, vp, answer)) << attribute;
    return answer.getlong();
  }
};

// Held-back repaints wait in their marks until paintInvals, and reach the
// marked field only; invalHwnds reaches the children when asked to.
TEST_F(FieldWindow, HeldBackRepaintsWaitForTheirTurnAndReachOnlyTheirField) {
  FLDcreateStruct c = at(9, qrect{0, 120, 29, 189});
  auto* box = madecounter(c);
  FLDcreateStruct in = at(10, qrect{5, 5, 14, 30});
  auto* inner = madecounter(in, box);
  wndevents::updateWindows();
  const auto reset = [&] { box->paints = inner->paints = 0; };
  const auto marks = [](tqfld* f) {
    return f->state(3) & (tqfld::kState3ChildInval | tqfld::kState3ClientInval | tqfld::kState3FrameInval);
  };
  reset();
  inner->setInval(1, 0);
  EXPECT_EQ(inner->paints, 0) << "nothing is painted yet";
  EXPECT_EQ(marks(inner), tqfld::kState3ClientInval);
  EXPECT_EQ(marks(box), tqfld::kState3ChildInval);
  EXPECT_EQ(marks(top), tqfld::kState3ChildInval);
  tqfld::checkInvals();
  EXPECT_EQ(inner->paints, 1);
  EXPECT_EQ(box->paints, 0);
  EXPECT_EQ(marks(inner) | marks(box) | marks(top), 0);
  tqfld::checkInvals();
  EXPECT_EQ(inner->paints, 1) << "a mark is painted once";
  // A hidden field holds no repaint back.
  inner->setVisible(0);
  inner->setInval(1, 1);
  EXPECT_EQ(marks(inner) | marks(box), 0);
  inner->setVisible(1);
  wndevents::updateWindows();
  reset();
  box->invalHwnds(1, 0, 0);
  wndevents::updateWindows();
  EXPECT_EQ(box->paints, 1);
  EXPECT_EQ(inner->paints, 0);
  box->invalHwnds(1, 0, 1);
  wndevents::updateWindows();
  EXPECT_EQ(box->paints, 2);
  EXPECT_EQ(inner->paints, 1);
  delete box;
}

// The erase details come from the field asked (first parameter set) or
// its parent, and from the first field up from there that has a
// background of its own; with that field's window background value.
TEST_F(FieldWindow, EraseDetailsClimbToTheFieldWithItsOwnBackground) {
  FLDcreateStruct c = at(9, qrect{0, 120, 39, 189});
  auto* box = madecounter(c);
  box->setBackgroundFill(3, 0x111111, 0x222222);
  box->setBackValue(3);
  FLDcreateStruct m = at(10, qrect{2, 2, 30, 60});
  m.parentwnd = box->hwnd();
  auto* mid = madecounter(m, box, true);
  FLDcreateStruct l = at(11, qrect{2, 2, 20, 40});
  l.parentwnd = mid->hwnd();
  auto* leaf = madecounter(l, mid);
  leaf->setBackgroundFill(2, 0x333333, 0x444444);
  const struct {
    const char* name;
    tqfld* asked;
    unsigned long fromSelf;
    uint32_t back, fore;
    int16_t pattern;
    uint32_t theme;
  } cases[] = {{"leaf itself", leaf, 1, 0x444444, 0x333333, 2, 0},
               {"leaf's parent", leaf, 0, 0x222222, 0x111111, 3, 3},
               {"on its parent's", mid, 1, 0x222222, 0x111111, 3, 3},
               {"box itself", box, 1, 0x222222, 0x111111, 3, 3}};
  for (const auto& t : cases) {
    WNDeraseInfoStruct info;
    EXPECT_EQ(WNDsendMessage(t.asked->hwnd(), 28673, t.fromSelf, reinterpret_cast<unsigned long>(&info)), 1u);
    EXPECT_EQ(std::make_tuple(info.back, info.fore, info.pattern, info.theme),
              std::make_tuple(t.back, t.fore, t.pattern, t.theme))
        << t.name;
  }
  // A solid fill, and a pattern the drawing layer has no bits for, are
  // the background colour: the layer draws a pattern's set bits in the
  // foreground colour, so that is the background colour too.
  for (const uint16_t solid : {uint16_t{0}, static_cast<uint16_t>(kPatternCount)}) {
    box->setBackgroundFill(solid, 0x111111, 0x222222);
    WNDeraseInfoStruct info;
    WNDsendMessage(mid->hwnd(), 28673, 1, reinterpret_cast<unsigned long>(&info));
    EXPECT_EQ(std::make_tuple(info.back, info.fore, info.pattern), std::make_tuple(0x222222u, 0x222222u, int16_t{0}))
        << solid;
  }
  delete box;
}

// A field drawn on its parent's background shows the parent's fill where
// the window layer erases it, as the parent's own erase does.
TEST_F(FieldWindow, AFieldOnItsParentsBackgroundShowsTheParentsFill) {
  FLDcreateStruct c = at(9, qrect{0, 120, 39, 189});
  auto* box = madecounter(c);
  box->setBackgroundFill(0, 0x0000FF, 0xE0E0E0);
  FLDcreateStruct m = at(10, qrect{2, 2, 30, 60});
  m.parentwnd = box->hwnd();
  madecounter(m, box, true);
  wndevents::updateWindows();
  EXPECT_EQ(wndfx::pixel(os, 185, 35), 0xE0E0E0u) << "the box's own erase";
  EXPECT_EQ(wndfx::pixel(os, 130, 10), 0xE0E0E0u) << "the field on the box's background";
  delete box;
}

// A field that erases as it paints shows the theme its window takes from
// the window whose background it uses, and its own fill without one.
TEST_F(FieldWindow, AFieldErasingAsItPaintsShowsTheThemeItsWindowTakes) {
  struct erasing : paintcounter {
    using paintcounter::paintcounter;
    bool paint(HWNDstruct* h, WNDpaintStruct* ps) override {
      qrect client;
      WNDgetClientRect(h, &client);
      eraseBackGroundRect(h, ps->dc, client);
      return paintcounter::paint(h, ps);
    }
  };
  FLDcreateStruct c = at(9, qrect{0, 120, 39, 189});
  auto* box = madecounter(c);
  box->setBackgroundFill(0, 0, 0xE0E0E0);
  FLDcreateStruct m = at(10, qrect{2, 2, 30, 60});
  m.parent = box;
  m.insertafter = nullptr;
  m.parentwnd = box->hwnd();
  auto* child = new erasing(&m);
  child->state(1) |= tqfld::kState1ParentBackground;
  ASSERT_TRUE(child->setup(&m));
  const auto pixel = [&](int x, int y) { return wndfx::pixel(os, x, y); };
  const struct {
    uchar backValue;
    uint32_t shown;
  } looks[] = {{0, 0xE0E0E0}, {static_cast<uchar>(kThemeWhite), 0xFFFFFF}};
  for (const auto& l : looks) {
    box->setBackValue(l.backValue);
    wndevents::updateWindows();
    EXPECT_GT(child->paints, 0);
    EXPECT_EQ(pixel(185, 35), l.shown) << int(l.backValue);
    EXPECT_EQ(pixel(130, 10), l.shown) << int(l.backValue);
    child->paints = 0;
  }
  delete box;
}

// Designed, a plain field paints its number while the design shows
// numbers, and its own corner knobs while it is selected with them; run,
// it paints nothing over its fill.
TEST_F(FieldWindow, ADesignedFieldPaintsItsNumberAndItsOwnKnobs) {
  constexpr uint32_t kFill = 0xE0E0E0;
  FLDcreateStruct c = at(9, qrect{64, 120, 87, 189});
  c.flags = 0x01;
  auto* f = new tqfld(&c);
  f->setBackgroundFill(0, 0, kFill);
  f->setTextSpec(GDItextSpecStruct{sans(11), 0, 0, 0x000000});
  f->setudnumber(777);
  ASSERT_TRUE(f->setup(&c));
  const auto pixel = [&](int x, int y) { return wndfx::pixel(os, x, y); };
  // Pixels of the field's inside that are not its fill.
  const auto marked = [&](int top, int left, int bottom, int right) {
    int n = 0;
    for (int y = top; y <= bottom; y++)
      for (int x = left; x <= right; x++) n += pixel(x, y) != kFill ? 1 : 0;
    return n;
  };
  const struct {
    const char* name;
    uchar look;
    bool designed;
    bool corner, number;
  } looks[] = {{"plain", 0, true, false, false},
               {"own knobs", tqfld::kLookSelected | tqfld::kLookOwnKnobs, true, true, false},
               {"selected alone", tqfld::kLookSelected, true, false, false},
               {"number", tqfld::kLookShowNumber, true, false, true},
               {"run", tqfld::kLookShowNumber | tqfld::kLookSelected | tqfld::kLookOwnKnobs, false, false, false}};
  for (const auto& l : looks) {
    f->setdesignlook(0xFF, false);
    f->setdesignlook(l.look, true);
    if (l.designed) f->state(2) |= tqfld::kState2Design;
    else f->state(2) &= static_cast<uchar>(~tqfld::kState2Design);
    f->inval(nullptr);
    wndevents::updateWindows();
    EXPECT_EQ(marked(64, 120, 65, 121) > 0, l.corner) << l.name;
    EXPECT_EQ(marked(86, 188, 87, 189) > 0, l.corner) << l.name;
    EXPECT_EQ(marked(69, 125, 80, 150) > 0, l.number) << l.name;
  }
  f->setdesignlook(0xFF, false);
  delete f;
}

// A row's value is painted without the focus look; the field's own value
// and focus are as before afterwards.
TEST_F(FieldWindow, ARowsValueIsPaintedAndTheFieldKeepsItsOwn) {
  struct rowpainter : paintcounter {
    using paintcounter::paintcounter;
    bool paint(HWNDstruct* h, WNDpaintStruct* ps) override {
      str255 now;
      getData(now);
      seen.emplace_back(now.view());
      focused.push_back(hasfocus());
      return paintcounter::paint(h, ps);
    }
    std::vector<std::string> seen;
    std::vector<bool> focused;
  };
  struct rows : dmcservice {
    int16_t dmcGetfval(fldfnxn&, ffttype, short, fldval& out) override {
      out.setchar(str255("row", kCsetPlatform), 0);
      return 0;
    }
  } store;
  FLDcreateStruct c = at(9, qrect{0, 120, 29, 189});
  auto* f = new rowpainter(&c);
  ASSERT_TRUE(f->setup(&c));
  fldfnxn variable;
  variable.fn = 127;
  variable.xn = 1;
  f->setdataname(variable);
  f->setData(str255("own", kCsetPlatform), 0);
  f->state(2) |= tqfld::kState2HasFocus;
  dmcservice* const before = setdmcservice(&store);
  // The row's value is the field's data name's, with a list or without.
  qlist list;
  for (qlist* rows : {&list, static_cast<qlist*>(nullptr)}) {
    f->seen.clear(), f->focused.clear();
    EXPECT_EQ(WNDsendMessage(f->hwnd(), 1062, 0, reinterpret_cast<unsigned long>(rows)), 1u) << rows;
    EXPECT_EQ(f->seen, (std::vector<std::string>{"row"})) << rows;
    EXPECT_EQ(f->focused, (std::vector<bool>{false})) << rows;
    str255 kept;
    f->getData(kept);
    EXPECT_EQ(kept.view(), "own") << rows;
    EXPECT_TRUE(f->hasfocus()) << rows;
  }
  setdmcservice(before);
  EXPECT_EQ(f->paints, 2);
  f->state(2) &= static_cast<uchar>(~tqfld::kState2HasFocus);
  delete f;
}

// The base repaints a field whose value was set only when the set was
// checked and changed it; unchecked, the value is stored and the caller
// repaints.
TEST_F(FieldWindow, ASetValueRepaintsOnlyWhenCheckedAndChanged) {
  FLDcreateStruct c = at(9, qrect{0, 120, 29, 189});
  auto* f = madecounter(c);
  wndevents::updateWindows();
  const struct {
    const char* text;
    uchar check;
    int paints;
  } sets[] = {{"abc", 0, 0}, {"abc", 1, 0}, {"abd", 1, 1}, {"xyz", 0, 0}};
  for (const auto& t : sets) {
    f->paints = 0;
    EXPECT_TRUE(f->setData(str255(t.text, kCsetPlatform), t.check));
    wndevents::updateWindows();
    EXPECT_EQ(f->paints, t.paints) << t.text << " " << int(t.check);
    str255 now;
    f->getData(now);
    EXPECT_EQ(now.view(), t.text);
  }
  delete f;
}

// A field is visible by its own style, and really visible only while the
// windows around it are too; with no window it is neither.
TEST_F(FieldWindow, AFieldIsReallyVisibleOnlyWithTheWindowsAroundIt) {
  FLDcreateStruct c = at(9, qrect{0, 120, 39, 189});
  auto* box = madecounter(c);
  FLDcreateStruct in = at(10, qrect{2, 2, 20, 40});
  in.parentwnd = box->hwnd();
  auto* inner = madecounter(in, box);
  const auto seen = [&] { return std::make_pair(inner->isVisible(0), inner->isVisible(1)); };
  EXPECT_EQ(seen(), std::make_pair(true, true));
  box->setVisible(0);
  EXPECT_EQ(seen(), std::make_pair(true, false)) << "hidden with its parent";
  inner->setVisible(0);
  box->setVisible(1);
  EXPECT_EQ(seen(), std::make_pair(false, false));
  inner->setVisible(1);
  EXPECT_EQ(seen(), std::make_pair(true, true));
  FLDcreateStruct none;
  tqfld windowless(&none);
  // The answer is the argument, with a window or without.
  for (uchar on : {uchar{0}, uchar{1}}) {
    EXPECT_EQ(windowless.setVisible(on), on);
    EXPECT_EQ(inner->setVisible(on), on);
    EXPECT_EQ(inner->isVisible(0), on != 0);
  }
  EXPECT_FALSE(windowless.isVisible(0));
  EXPECT_FALSE(windowless.isVisible(1));
  delete box;
}

// A field that became enabled or disabled passes it on to every field
// below it, those without a window too; only a field with its window runs
// its status events.
TEST_F(FieldWindow, EnablingReachesTheChildrenWithoutAWindow) {
  struct hearing : tqfld {
    using tqfld::tqfld;
    uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                     unsigned long extra) override {
      if (msg == 1026 || msg == 1027) heard.push_back(msg);
      return tqfld::WndProc(hwnd, msg, wParam, lParam, extra);
    }
    std::vector<unsigned> heard;
  };
  FLDcreateStruct in = at(9, qrect{0, 120, 39, 189});
  auto* windowless = new hearing(&in);
  FLDcreateStruct below;
  below.parent = windowless;
  auto* deeper = new hearing(&below);
  ASSERT_FALSE(windowless->haswindow());
  // Both it and the entry field beside it, which has its window, are user
  // fields that want their status events.
  for (tqfld* f : {static_cast<tqfld*>(windowless), static_cast<tqfld*>(second)}) {
    f->state(3) |= tqfld::kState3UserDefined;
    f->state(5) |= tqfld::kState5StatusEvents;
  }
  events.log.clear();
  EXPECT_EQ(WNDsendMessage(top->hwnd(), 1027, 0, 0), 1u);
  EXPECT_EQ(WNDsendMessage(top->hwnd(), 1026, 0, 0), 1u);
  EXPECT_EQ(windowless->heard, (std::vector<unsigned>{1027, 1026}));
  EXPECT_EQ(deeper->heard, (std::vector<unsigned>{1027, 1026}));
  int32_t code = 0;
  str255 text;
  mainStack->exec1(nullptr, nullptr, code, text);
  std::vector<int32_t> whose;
  for (const auto& e : events.log) whose.push_back(e.field);
  EXPECT_EQ(events.codes(), (std::vector<int32_t>{kEvDisabled, kEvEnabled}));
  EXPECT_EQ(whose, (std::vector<int32_t>{2, 2})) << "the field with its window alone";
  delete windowless;
}

// A field whose window moved or changed size tells its parent field
// (1040, the field as the extra word); a size change gives its bars the
// page its window now shows, keeping their ranges and positions.
TEST_F(FieldWindow, AMovedFieldTellsItsParentAndItsBarsTakeTheNewPage) {
  struct listening : paintcounter {
    using paintcounter::paintcounter;
    uint32_t WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                     unsigned long extra) override {
      if (msg == 1040) told.push_back(reinterpret_cast<tqfld*>(extra));
      return paintcounter::WndProc(h, msg, wParam, lParam, extra);
    }
    std::vector<tqfld*> told;
  };
  FLDcreateStruct c = at(9, qrect{0, 110, 89, 199});
  auto* box = new listening(&c);
  ASSERT_TRUE(box->setup(&c));
  FLDcreateStruct in = at(10, qrect{0, 0, 39, 59});
  in.parentwnd = box->hwnd();
  in.style = kWSfield | kWSvScroll;
  auto* list = madecounter(in, box);
  HWNDstruct* const h = list->hwnd();
  WNDsetScrollRange(h, 1, 0, 100, 1, 0);
  WNDsetScrollPos(h, 1, 20, 0);
  const auto bar = [&] {
    long first = 0, last = 0, page = 0, pos = 0;
    WNDgetScrollRange(h, 1, &first, &last, &page);
    WNDgetScrollPos(h, 1, &pos);
    return std::make_tuple(first, last, page, pos);
  };
  box->told.clear();
  WNDsetWindowPos(h, nullptr, 5, 5, 0, 0, kSWPnoSize | kSWPnoZOrder);
  EXPECT_EQ(box->told, (std::vector<tqfld*>{list}));
  EXPECT_EQ(std::get<2>(bar()), 1) << "a move alone keeps the page";
  WNDmoveWindow(h, 5, 5, 60, 80, 0);
  EXPECT_EQ(box->told.size(), 2u);
  EXPECT_EQ(bar(), std::make_tuple(0L, 100L, static_cast<long>(list->pageUnits(1)), 20L));
  EXPECT_GT(list->pageUnits(1), 1);
  delete box;
}

// New text settings are taken and repaint the field; the same ones change
// nothing. Every part of the font counts.
TEST_F(FieldWindow, NewTextSettingsRepaintAndTheSameOnesDoNot) {
  FLDcreateStruct c = at(9, qrect{0, 120, 29, 189});
  auto* f = madecounter(c);
  const GDItextSpecStruct base{sans(11), 0, 0, 0x000000};
  f->setTextSpec(base);
  wndevents::updateWindows();
  const auto changed = [&](const char* name, bool differs, auto change) {
    GDItextSpecStruct spec = base;
    change(spec);
    f->paints = 0;
    EXPECT_EQ(f->setTextSpec(spec), differs) << name;
    wndevents::updateWindows();
    EXPECT_EQ(f->paints > 0, differs) << name;
    EXPECT_TRUE(f->textspec().font == spec.font) << name;
    f->setTextSpec(base);
    wndevents::updateWindows();
  };
  changed("the same", false, [](GDItextSpecStruct&) {});
  changed("size", true, [](GDItextSpecStruct& s) { s.font.size = 14; });
  changed("extra leading", true, [](GDItextSpecStruct& s) { s.font.extra = 2; });
  changed("theme font", true, [](GDItextSpecStruct& s) { s.font.flags = kQfntTheme; });
  changed("style", true, [](GDItextSpecStruct& s) { s.style = 1; });
  changed("alignment", true, [](GDItextSpecStruct& s) { s.justification = kJstRight; });
  changed("colour", true, [](GDItextSpecStruct& s) { s.colour = 0x0000FF; });
  delete f;
}

// A colour assigned through the notation shows at once: the fill's
// colours repaint the field and what is drawn on its background, the text
// colour repaints it, and the border colour goes into its window's border.
TEST_F(FieldWindow, AnAssignedColourRepaintsWhatShowsIt) {
  boxedchild t(at(9, qrect{0, 120, 29, 189}), at(10, qrect{5, 5, 14, 30}));
  constexpr short kBack = 416, kFore = 464, kBorder = 720, kText = 721;
  for (const short attribute : {kBack, kFore, kText}) {
    wndevents::updateWindows();
    t.box->paints = t.onparent->paints = 0;
    t.given.setlong(0x00FF00 + attribute);
    t.assign(t.box, attribute);
    wndevents::updateWindows();
    EXPECT_EQ(t.box->paints, 1) << attribute;
    EXPECT_EQ(t.onparent->paints, attribute == kText ? 0 : 1) << attribute;
  }
  EXPECT_EQ(t.box->backcolour(), 0x00FF00u + kBack);
  EXPECT_EQ(t.box->forecolour(), 0x00FF00u + kFore);
  EXPECT_EQ(t.box->textspec().colour, 0x00FF00u + kText);
  t.given.setlong(0x0000FF);
  t.assign(t.box, kBorder);
  WNDborderStruct border;
  WNDgetBorderSpec(t.box->frameHwnd(), &border);
  EXPECT_EQ(+border.pen.colour, 0x0000FFu);
  EXPECT_EQ(t.box->bordercolour(), 0x0000FFu);
}

// What an attribute assignment changes reaches the field's window: a
// pattern or background theme repaints the field and what shows through
// it, a line style becomes the border's pen, a float mode the window's,
// the field's own cursor its window's, and the active state the window's
// enabled style. A field drawn on its parent's background takes no theme.
TEST_F(FieldWindow, AnAssignedLookReachesTheFieldsWindow) {
  boxedchild t(at(9, qrect{0, 120, 29, 189}), at(10, qrect{5, 5, 14, 30}));
  paintcounter* const box = t.box;
  fldval& given = t.given;
  constexpr short kPattern = 417, kTheme = 1019, kLine = 469, kFloat = 470, kCursor = 880, kActive = 514;
  constexpr long kBackValue = -22;
  struct repaint {
    short attribute;
    void (*value)(fldval&);
  };
  for (const repaint& r : {repaint{kPattern, [](fldval& v) { v.setlong(3); }},
                           repaint{kTheme, [](fldval& v) { v.setconstant(1370, 1378, 2); }}}) {
    wndevents::updateWindows();
    box->paints = t.onparent->paints = 0;
    r.value(given);
    EXPECT_EQ(t.assign(box, r.attribute), 1) << r.attribute;
    wndevents::updateWindows();
    EXPECT_EQ(box->paints, 1) << r.attribute;
    EXPECT_EQ(t.onparent->paints, 1) << r.attribute;
  }
  EXPECT_EQ(box->backpattern(), 3);
  EXPECT_EQ(WNDgetWindowLong(box->hwnd(), kBackValue), box->backvalue());
  EXPECT_NE(box->backvalue(), 0);
  fldval can;
  ASSERT_TRUE(t.onparent->udAttrib(&t.item, kTheme, tqfld::kOpCanAssign, 0, t.vp, can));
  EXPECT_EQ(can.getlong(), 0) << "a field on its parent's background";

  given.setlong(3);
  EXPECT_EQ(t.assign(box, kLine), 1);
  WNDborderStruct border;
  WNDgetBorderSpec(box->frameHwnd(), &border);
  int32_t width = 0;
  uint16_t pattern = 0;
  uchar hairline = 0;
  penOfLineStyle(3, width, pattern, hairline, 1);
  EXPECT_EQ(+border.pen.width, width);
  EXPECT_EQ(border.pen.pattern, static_cast<int16_t>(pattern));

  ASSERT_TRUE(given.setconstant(str255("kEFrightBottom", kCsetNative)));
  EXPECT_EQ(t.assign(box, kFloat), 1);
  EXPECT_NE(box->floatbits(), 0);
  EXPECT_EQ(WNDgetFloat(box->frameHwnd()) & kWSEfloatMask, box->floatbits());

  given.setlong(4);
  EXPECT_EQ(t.assign(box, kCursor), 1);
  EXPECT_EQ(reinterpret_cast<intptr_t>(WNDgetWindowCursor(box->hwnd())), 4);

  given.setlong(0);
  EXPECT_EQ(t.assign(box, kActive), 1);
  EXPECT_NE(WNDgetWindowLong(box->frameHwnd(), -16) & kWSdisabled, 0u);
  given.setlong(1);
  EXPECT_EQ(t.assign(box, kActive), 1);
  EXPECT_EQ(WNDgetWindowLong(box->frameHwnd(), -16) & kWSdisabled, 0u);
}

// An assigned border kind becomes the border the field's window draws,
// the pen kept: the shadowed pen takes its offsets and shadow colour, the
// bevels their three widths, and the client area stands inside them.
TEST_F(FieldWindow, AnAssignedBorderKindBecomesTheWindowsBorder) {
  boxedchild t(at(9, qrect{0, 120, 29, 189}), at(10, qrect{5, 5, 14, 30}));
  constexpr short kKind = 494, kLine = 469;
  constexpr int16_t kNoBorder = 1400;
  // The border kind is one of the attributes field classes share.
  const auto kind = [&t](int16_t k) {
    t.given.setconstant(kNoBorder, 1420, k);
    fldval answer;
    return t.box->udAttribSupport(&t.item, kKind, tqfld::kOpAssign, 0, t.vp, answer) ? answer.getlong() : -1;
  };
  ASSERT_EQ(kind(1), 1);
  t.given.setlong(3);
  ASSERT_EQ(t.assign(t.box, kLine), 1);
  WNDborderStruct pen;
  WNDgetBorderSpec(t.box->frameHwnd(), &pen);
  struct row {
    int16_t kind;
    int32_t a, b, c;
    uint32_t colour;
    int32_t inset;  // of the client area's left edge
  };
  for (const row& r : {row{8, 2, 2, 0, 0x80000034u, pen.pen.width}, row{4, 2, 2, 2, 0x80000034u, 6},
                       row{5, 2, 2, 2, 0x80000034u, 6}}) {
    ASSERT_EQ(kind(r.kind), 1) << r.kind;
    WNDborderStruct border;
    WNDgetBorderSpec(t.box->frameHwnd(), &border);
    EXPECT_EQ(border.style, r.kind);
    EXPECT_EQ((std::vector<int32_t>{border.widthA, border.widthB, border.widthC}),
              (std::vector<int32_t>{r.a, r.b, r.c}))
        << r.kind;
    EXPECT_EQ(+border.colour, r.colour) << r.kind;
    EXPECT_EQ(+border.pen.width, +pen.pen.width) << "the pen is kept";
    qrect client{}, frame{};
    WNDgetClientRect(t.box->frameHwnd(), &client);
    WNDgetWindowRect(t.box->frameHwnd(), &frame);
    qrect at = client;
    WNDmapWindowRect(t.box->frameHwnd(), kHWNDscreen, &at);
    EXPECT_EQ(at.left - frame.left, r.inset) << r.kind;
  }
}

// A cursor id of 28 and above is the library's: the picture manager's
// view gives its handle, which the field shows and gives back when the
// cursor is replaced, removed or the field goes. An id the library lacks
// answers 0 and keeps the cursor there was.
TEST_F(FieldWindow, ALibraryCursorComesFromThePictureManager) {
  struct cursorbook : fieldcursorservice {
    std::map<uint32_t, intptr_t> known{{300, 0x51000}, {301, 0x52000}};
    std::map<intptr_t, int> held;  // handles given out and not given back
    intptr_t cursor(uint32_t id, tqappfile*) override {
      const auto it = known.find(id);
      if (it == known.end()) return 0;
      held[it->second]++;
      return it->second;
    }
    void release(intptr_t handle) override {
      if (--held[handle] == 0) held.erase(handle);
    }
  } book;
  fieldcursorservice* const before = setfieldcursors(&book);
  constexpr short kCursor = 880, kDropCursor = 882;
  auto* t = new boxedchild(at(9, qrect{0, 120, 29, 189}), at(10, qrect{5, 5, 14, 30}));
  const auto shown = [&] { return reinterpret_cast<intptr_t>(WNDgetWindowCursor(t->box->hwnd())); };
  const auto read = [&](short attribute) {
    fldval v;
    EXPECT_TRUE(t->box->udAttrib(&t->item, attribute, tqfld::kOpGet, 0, t->vp, v));
    return v.getlong();
  };
  const struct {
    short attribute;
    int32_t value;
    int32_t answer;
    int32_t stored;   // what the attribute reads after
    intptr_t handle;  // the field's cursor shown (880) or held (882)
  } steps[] = {
      {kCursor, 300, 1, 300, 0x51000},
      {kCursor, 999, 0, 300, 0x51000},  // not the library's: kept
      {kCursor, 301, 1, 301, 0x52000},
      {kDropCursor, 300, 1, 300, 0x51000},
      {kCursor, 5, 1, 5 << 24, 5},      // a standard cursor
  };
  for (const auto& s : steps) {
    t->given.setlong(s.value);
    EXPECT_EQ(t->assign(t->box, s.attribute), s.answer) << s.value;
    EXPECT_EQ(read(s.attribute), s.stored) << s.value;
    EXPECT_EQ(t->box->cursorhandle(s.attribute - kCursor), s.handle) << s.value;
    if (s.attribute == kCursor) {
      EXPECT_EQ(shown(), s.handle) << s.value;
    }
  }
  // Only the drop cursor's handle is still held; removing it gives it back.
  EXPECT_EQ(book.held, (std::map<intptr_t, int>{{0x51000, 1}}));
  t->given.setlong(0);
  EXPECT_EQ(t->assign(t->box, kDropCursor), 1);
  EXPECT_TRUE(book.held.empty());
  // A field that goes gives back what it holds.
  t->given.setlong(301);
  EXPECT_EQ(t->assign(t->box, kDropCursor), 1);
  EXPECT_EQ(book.held.size(), 1u);
  delete t;
  EXPECT_TRUE(book.held.empty());
  setfieldcursors(before);
}

// A field read from a record asks the record's library for its cursors;
// one it cannot have now (no picture manager, no such page) still keeps
// its id, so that saving the field writes back what the record held.
TEST_F(FieldWindow, AStoredCursorTheLibraryCannotGiveIsSavedAsItWas) {
  tqappfile recordlib;
  struct cursorbook : fieldcursorservice {
    std::vector<tqappfile*> asked;
    intptr_t cursor(uint32_t id, tqappfile* lib) override {
      asked.push_back(lib);
      return id == 301 ? 0x52000 : 0;
    }
    void release(intptr_t) override {}
  } book;
  fieldcursorservice* const before = setfieldcursors(&book);
  constexpr short kFirstCursorColumn = 53;
  auto record = bobjrecord(0, 20, 30, 60, 18, 0x112233);
  record->setlong(kFirstCursorColumn, 300);      // the library has none now
  record->setlong(kFirstCursorColumn + 1, 301);  // the library gives it
  record->setlong(kFirstCursorColumn + 2, 5 << 24);  // a standard cursor
  FLDcreateStruct c = at(30, qrect{0, 0, -1, -1});
  auto* f = new tqfEdit(&c);
  f->applyrecord(record.get(), &recordlib, locptype{}, nullptr);
  EXPECT_EQ(book.asked, (std::vector<tqappfile*>{&recordlib, &recordlib}));
  EXPECT_EQ(f->cursorhandle(0), 0) << "a cursor not had shows as none";
  EXPECT_EQ(f->cursorhandle(1), 0x52000);
  EXPECT_EQ(f->cursorhandle(2), 5);
  short err = 0;
  crbtype saved(convrec::objectdef(), 0, 1, err);
  ASSERT_EQ(err, 0);
  f->udSaveField(&saved);
  for (short col = kFirstCursorColumn; col < kFirstCursorColumn + 3; ++col)
    EXPECT_EQ(saved.getlong(col), record->getlong(col)) << "column " << col;
  delete f;
  // A library id as high as a standard cursor's byte, not had, is none
  // all the same, not the standard cursor of that byte.
  constexpr uint32_t kHighLibraryId = (7u << 24) | 300;
  record->setlong(kFirstCursorColumn, static_cast<int32_t>(kHighLibraryId));
  auto* high = new tqfEdit(&c);
  high->applyrecord(record.get(), &recordlib, locptype{}, nullptr);
  EXPECT_EQ(high->cursor(0), kHighLibraryId) << "kept";
  EXPECT_EQ(high->cursorhandle(0), 0);
  delete high;
  setfieldcursors(before);
}

// A skin id (1054) names a skin other windows show, else the library's
// picture, drawn once at its own size; an id with no picture answers 0
// and keeps the skin, 0 takes it off. The skin mode (1055) is one of its
// constants, an empty value 0.
TEST_F(FieldWindow, ASkinIsSharedOrDrawnFromTheLibrarysPicture) {
  static constexpr int32_t kKnown = 77, kSide = 9;
  struct pictures : GDIpictureDrawer {
    bool drawIcon(HDCstruct*, int32_t, qrect&, bool, bool) override { return false; }
    void drawPicture(HDCstruct* dc, int32_t id, qrect& rect, int32_t, int32_t, bool keep, bool draw, tqappfile*,
                     uchar*) override {
      if (id != kKnown) return;
      if (!keep) rect = qrect{rect.top, rect.left, rect.top + kSide - 1, rect.left + kSide - 1};
      if (draw) {
        theme::fill(dc, rect, 0x0000FF);
        drawings++;
      }
    }
    int drawings = 0;
  } book;
  GDIpictureDrawer* const before = GDIsetPictureDrawer(&book);
  constexpr short kSkin = 1054, kSkinMode = 1055;
  boxedchild t(at(9, qrect{0, 120, 29, 189}), at(10, qrect{5, 5, 14, 30}));
  const auto skinof = [](tqfld* f) { return WNDgetWindowLong(f->hwnd(), kLongSkinId); };
  t.given.setlong(kKnown);
  EXPECT_EQ(t.assign(t.box, kSkin), 1);
  EXPECT_EQ(skinof(t.box), kKnown);
  EXPECT_EQ(book.drawings, 1);
  EXPECT_EQ(t.assign(t.onparent, kSkin), 1);
  EXPECT_EQ(book.drawings, 1) << "a skin shown already is shared, not drawn again";
  EXPECT_EQ(WNDskinReferences(kKnown), 2);
  fldval read;
  ASSERT_TRUE(t.box->udAttrib(&t.item, kSkin, tqfld::kOpGet, 0, t.vp, read));
  EXPECT_EQ(read.getlong(), kKnown);
  t.given.setlong(78);
  EXPECT_EQ(t.assign(t.box, kSkin), 0);
  EXPECT_EQ(skinof(t.box), kKnown);
  t.given.setlong(0);
  EXPECT_EQ(t.assign(t.box, kSkin), 1);
  EXPECT_EQ(skinof(t.box), 0);
  EXPECT_EQ(WNDskinReferences(kKnown), 1);

  const struct {
    bool empty;
    int32_t value;  // the constant's value given
    int32_t answer;
    unsigned long mode;  // the window's skin mode after
  } modes[] = {{false, 2, 1, 2},    {true, 0, 1, 0},      {false, 2, 1, 2},  {false, 5000, 0, 2},
               {false, 64, 1, 64},  {false, 128, 1, 128}, {false, 6, 0, 128}, {false, 33, 1, 33}};
  // 64 stretches and 128 tiles the skin; 6 is no placement of the group
  // (a horizontal part of 6 has no constant), so it is refused.
  for (const auto& m : modes) {
    if (m.empty)
      t.given.setchar(str255("", kCsetNative), 0);
    else
      t.given.setconstant(1088, 1098, m.value);
    EXPECT_EQ(t.assign(t.box, kSkinMode), m.answer) << m.value;
    EXPECT_EQ(WNDgetWindowLong(t.box->hwnd(), kLongSkinMode), m.mode) << m.value;
  }
  GDIsetPictureDrawer(before);
}

// While a highlight draws, the field erases with its own background and
// its window's background value is the highlight's; neither change
// repaints, and both come back.
TEST_F(FieldWindow, AHighlightDrawsOnTheFieldsOwnBackgroundUntilItEnds) {
  constexpr long kBackValue = -22, kBackValueQuiet = -25;
  constexpr unsigned long kParentBack = 254;
  FLDcreateStruct c = at(9, qrect{0, 120, 29, 189});
  auto* f = madecounter(c, nullptr, true);
  WNDsetWindowLong(f->hwnd(), kBackValueQuiet, kParentBack);
  wndevents::updateWindows();
  f->paints = 0;
  {
    FLDhiliteSave saved(f, f->hwnd());
    EXPECT_EQ(f->state(1) & tqfld::kState1ParentBackground, 0);
    EXPECT_EQ(WNDgetWindowLong(f->hwnd(), kBackValue), FLDhiliteSave::kHiliteBackValue);
    wndevents::updateWindows();
  }
  EXPECT_NE(f->state(1) & tqfld::kState1ParentBackground, 0);
  EXPECT_EQ(WNDgetWindowLong(f->hwnd(), kBackValue), kParentBack);
  wndevents::updateWindows();
  EXPECT_EQ(f->paints, 0);
  delete f;
}

// A field's client area in its parent, the row under a point of it, and
// its own cursor put back when the pictures were loaded again.
TEST_F(FieldWindow, AFieldsClientAreaRowsAndCursorFollowItsWindow) {
  FLDcreateStruct c = at(9, qrect{0, 120, 49, 189});
  c.border = WNDborderStruct(1);
  c.style = kWSfield | kWSvScroll;
  auto* box = new tqfld(&c);
  qpoint at{20, 4};
  EXPECT_EQ(box->getRowOver(&at), 0) << "no window, no row";
  ASSERT_TRUE(box->setup(&c));
  qrect outer{}, inner{}, edges{};
  box->getHwndRect(&outer);
  box->getHwndClientRect(&inner);
  edges = outer;
  doInsetBorderRect(box->frameHwnd(), &edges, &c.border, 0);
  const int32_t edge = edges.top - outer.top;
  ASSERT_GT(edge, 0);
  EXPECT_EQ(std::make_tuple(inner.top, inner.left, inner.bottom, inner.right),
            std::make_tuple(outer.top + edge, outer.left + edge, outer.bottom - edge,
                            outer.right - edge - kScrollBarWidth));
  box->setScrollAmount(8, 8);
  WNDsetScrollRange(box->hwnd(), 1, 0, 100, 5, 0);
  WNDsetScrollPos(box->hwnd(), 1, 3, 0);
  // Rows of 8 pixels, scrolled by 3: a point counts the rows above it in
  // the client area from the first one shown.
  for (const auto& [down, row] : std::vector<std::pair<int32_t, int32_t>>{{0, 3}, {7, 3}, {8, 4}, {20, 5}}) {
    const qpoint p{down, 4};
    EXPECT_EQ(box->getRowOver(&p), row) << down;
  }
  // Its own cursor (notation 880) goes back on its window with message 41,
  // but not while it is designed.
  tqitemref item(tqitemref::kPlainItem, nullptr, 0);
  locptype loc;
  fldval cursor;
  cursor.setlong(stdcursor::kIBeam);
  fldval* parms[1] = {&cursor};
  valpasstype vp(&item, loc, reinterpret_cast<uchar*>(parms), -1);
  fldval answer;
  ASSERT_TRUE(box->udAttrib(&item, 880, tqfld::kOpAssign, 0, vp, answer));
  auto* const own = reinterpret_cast<GDIcursor*>(static_cast<intptr_t>(stdcursor::kIBeam));
  auto* const other = reinterpret_cast<GDIcursor*>(static_cast<intptr_t>(kCursorArrow));
  for (const uchar designed : {0, 1}) {
    box->state(2) = static_cast<uchar>(designed ? box->state(2) | tqfld::kState2Design
                                                : box->state(2) & ~tqfld::kState2Design);
    WNDsetWindowCursor(box->hwnd(), other);
    tqfld::stdMessAll(tqfld::kStdReapplyCursor, 0, 0);
    EXPECT_EQ(WNDgetWindowCursor(box->hwnd()), designed ? other : own) << int(designed);
  }
  delete box;
}

// A label and its field side by side: the label shrinks to its text in
// the field's font and the field follows it, keeping its top and size.
TEST_F(FieldWindow, AFieldFollowsItsLabelsText) {
  const auto make = [&](int32_t number, qrect r) {
    FLDcreateStruct c = at(number, r);
    auto* f = new tqfld(&c);
    EXPECT_TRUE(f->setup(&c));
    return f;
  };
  tqfld* const label = make(4 + tqfld::kLabelNumberOffset, qrect{70, 10, 84, 109});
  tqfld* const field = make(4, qrect{68, 150, 85, 189});
  field->setTextSpec(GDItextSpecStruct{sans(11), 0, 0, 0x000000});
  // The label's text is measured as it reads: a character beyond ASCII
  // (an o with diaeresis in the platform set) as the one it stands for.
  const struct {
    const char* platform;
    const char* utf8;
  } labels[] = {{"Name:", "Name:"}, {"Gr\x9A\xA7" "e:", "Gr\xC3\xB6\xC3\x9F" "e:"}};
  int32_t width = 0;
  for (const auto& text : labels) {
    EXPECT_TRUE(label->setData(str255(text.platform, kCsetPlatform), 0));
    width = GDItextWidth(text.utf8, sans(11), 0);
    ASSERT_GT(width, 0);
    top->adjPosn(4);
    qrect l{}, r{};
    label->getHwndRect(&l);
    field->getHwndRect(&r);
    EXPECT_EQ(std::make_tuple(l.top, l.left, l.bottom, l.right), std::make_tuple(70, 10, 84, 10 + width + 1))
        << text.utf8;
    EXPECT_EQ(std::make_tuple(r.top, r.left, r.bottom, r.right),
              std::make_tuple(68, 10 + width + 4, 85, 10 + width + 4 + 39))
        << text.utf8;
  }
  top->adjPosn(5);  // no such pair: nothing moves
  qrect r{};
  label->getHwndRect(&r);
  EXPECT_EQ(r.right, 10 + width + 1);
  delete label;
  delete field;
}

// The extra border stands just behind its field's window, a border's
// width plus the inset outside it; it shows while the field has the
// focus, and goes with a new one, when cleared and with the field's window.
TEST_F(FieldWindow, AnExtraBorderStandsBehindItsFieldAndShowsWithTheFocus) {
  // The border window's procedure leaves everything to the window layer.
  struct borderproc : WNDprocClass {
    uint32_t WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam, unsigned long) override {
      return static_cast<uint32_t>(DefWindowProc(h, msg, wParam, lParam));
    }
  } proc;
  const auto gone = [](uint32_t serial) { return WNDfromSerial(serial) == nullptr; };
  WNDborderStruct border(1);
  EXPECT_FALSE(top->setExBorder(&proc, &border, 3)) << "a window's top field has no parent window";
  ASSERT_TRUE(first->setExBorder(&proc, &border, 3));
  HWNDstruct* const hidden = first->exborder();
  const uint32_t hiddenSerial = WNDserialOf(hidden);
  ASSERT_TRUE(WNDisValid(hidden));
  EXPECT_EQ(WNDgetParent(hidden), top->hwnd());
  EXPECT_EQ(WNDgetWindow(first->frameHwnd(), 4), hidden) << "just behind the field's window";
  EXPECT_FALSE(WNDisWindowVisible(hidden));
  qrect fr{}, br{}, inner{};
  WNDgetWindowRect(first->frameHwnd(), &fr);
  WNDgetWindowRect(hidden, &br);
  inner = fr;
  doInsetBorderRect(first->frameHwnd(), &inner, &border, 0);
  const int32_t edge = inner.top - fr.top;
  EXPECT_GT(edge, 0);
  EXPECT_EQ(std::make_tuple(br.top, br.left, br.bottom, br.right),
            std::make_tuple(fr.top + edge - 3, fr.left + edge - 3, fr.bottom - edge + 3, fr.right - edge + 3));
  tqfld::setFocusField(first);
  ASSERT_TRUE(first->setExBorder(&proc, &border, 3));
  EXPECT_TRUE(gone(hiddenSerial)) << "the old border went";
  HWNDstruct* const shown = first->exborder();
  const uint32_t shownSerial = WNDserialOf(shown);
  EXPECT_TRUE(WNDisWindowVisible(shown));
  tqfld::setFocusField(second);
  EXPECT_FALSE(gone(shownSerial));
  EXPECT_FALSE(WNDisWindowVisible(shown)) << "losing the focus hides it";
  first->clearExBorder();
  EXPECT_TRUE(gone(shownSerial));
  EXPECT_EQ(first->exborder(), nullptr);
  tqfld::setFocusField(nullptr);
  ASSERT_TRUE(second->setExBorder(&proc, &border, 0));
  const uint32_t lastSerial = WNDserialOf(second->exborder());
  WNDdestroyWindow(second->frameHwnd());
  EXPECT_TRUE(gone(lastSerial)) << "it goes with the field's window";
}

// The focused field's window comes above its siblings' and goes back
// behind the one it follows; with the option on, a field that shows the
// focus border shows it while it has the focus.
TEST_F(FieldWindow, TheFocusedFieldComesAboveItsSiblingsAndShowsTheFocusBorder) {
  const auto order = [&] {
    std::vector<HWNDstruct*> v;
    for (HWNDstruct* w = WNDgetWindow(top->hwnd(), 1); w; w = WNDgetWindow(w, 4)) v.push_back(w);
    return v;
  };
  const std::vector<HWNDstruct*> before = order();
  ASSERT_EQ(before.size(), 3u);
  tqfld::setFocusField(second);
  EXPECT_EQ(order().front(), second->frameHwnd());
  tqfld::setFocusField(nullptr);
  EXPECT_EQ(order(), before);
  tqfld::setFocusField(first);
  EXPECT_EQ(order(), before) << "the first field has no sibling before it";
  tqfld::setFocusField(nullptr);
  for (const uchar option : {0, 1})
    for (const uchar shows : {0, 1}) {
      tqfld::smFocusBorderOn = option;
      second->state(5) = static_cast<uchar>(shows ? second->state(5) | tqfld::kState5FocusBorder
                                                  : second->state(5) & ~tqfld::kState5FocusBorder);
      tqfld::setFocusField(second);
      EXPECT_EQ(WNDgetFocusBorder(), option && shows ? second->hwnd() : nullptr) << int(option) << int(shows);
      tqfld::setFocusField(nullptr);
      EXPECT_EQ(WNDgetFocusBorder(), nullptr);
    }
  tqfld::smFocusBorderOn = 0;
}

// Dragging a user field's scroll box asks its method for a scroll tip,
// which shows the text the method gave.
TEST_F(FieldWindow, AScrollTipShowsWhatTheMethodGives) {
  FLDcreateStruct c = at(5, qrect{10, 120, 35, 190});
  c.style |= kWSvScroll;
  auto* f = new tqfEdit(&c);
  ASSERT_TRUE(f->setup(&c));
  f->state(3) |= tqfld::kState3UserDefined;
  WNDsetScrollRange(f->hwnd(), 1, 0, 20, 2, 0);
  events.log.clear();
  FLDtip::close();
  WNDsendMessage(f->hwnd(), kWMvScroll, kSBthumbTrack, 3);
  ASSERT_FALSE(events.log.empty());
  EXPECT_EQ(events.log[0].code, kEvScrollTip);
  EXPECT_TRUE(FLDtip::shown());
  EXPECT_EQ(FLDtip::text(), "row 4");
  FLDtip::close();
  delete f;
}

// Over a field being designed the cursor is the cross; over any other the
// window's own.
TEST_F(FieldWindow, TheCursorMessageShowsTheDesignCross) {
  doSetCursor(kCursorArrow);
  WNDsendMessage(first->hwnd(), kWMsetCursor, reinterpret_cast<unsigned long>(first->hwnd()), kHTclient);
  EXPECT_EQ(doGetCursor(), stdcursor::kIBeam) << "an entry field that can be edited shows the text cursor";
  first->state(2) |= tqfld::kState2Design;
  WNDsendMessage(first->hwnd(), kWMsetCursor, reinterpret_cast<unsigned long>(first->hwnd()), kHTclient);
  EXPECT_EQ(doGetCursor(), 0x16);
  first->state(2) &= static_cast<uchar>(~tqfld::kState2Design);
  doSetCursor(kCursorArrow);
}

}  // namespace

namespace {

uint32_t pixelAt(OSwindow* os, int x, int y) {
  cairo_surface_t* s = os->backbuffer();
  cairo_surface_flush(s);
  return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s))[x] &
         0xFFFFFF;
}

// A button's release that its method discards still reaches the button
// that holds the mouse: the button takes the release itself, clicks and
// paints released again, as before the press; a later press and release
// click it too.
TEST_F(FieldWindow, AButtonWhoseReleaseIsDiscardedPaintsReleased) {
  hearevents({tqappfile::kMouseEvents});
  const auto face = [&] {
    wndevents::updateWindows();
    std::vector<uint32_t> out;
    for (int y = 41; y < 63; y++)
      for (int x = 121; x < 179; x++) out.push_back(pixelAt(os, x, y));
    return out;
  };
  tqfld::smSendEventsAtOnce = 0;
  tqfld::setCurField(first);
  const std::vector<uint32_t> released = face();
  events.discard = kEvButtonUp;
  events.log.clear();
  button_(SDL_MOUSEBUTTONDOWN, 150, 50);
  wndevents::dispatchEvents(0);
  gstack->exec();
  ASSERT_NE(face(), released) << "pressed while the mouse holds it";
  button_(SDL_MOUSEBUTTONUP, 150, 50);
  hover(30, 45);
  gstack->exec();
  events.discard = 0;
  const std::vector<int32_t> heard = events.codes();
  EXPECT_EQ(std::count(heard.begin(), heard.end(), kEvButtonUp), 1) << "the method heard the release";
  EXPECT_EQ(std::count(heard.begin(), heard.end(), 5), 1) << "the button took its release";
  EXPECT_EQ(face(), released);
  events.log.clear();
  click(150, 50);
  gstack->exec();
  const std::vector<int32_t> after = events.codes();
  EXPECT_EQ(std::count(after.begin(), after.end(), 5), 1) << "the next press clicks";
  EXPECT_EQ(face(), released);
}

// The target a drag is over gets an inverted frame round its window, which
// goes when the drag leaves it. (An entry field shows a drop of text by its
// own feedback: the target here is the button.)
TEST_F(FieldWindow, ADragFramesItsTargetWhileOverIt) {
  first->setdragmode(1);
  selectall(first);
  button->setdropflags(FLDdropFlagOfKind(tqfEdit::kKind));
  wndevents::updateWindows();
  qrect r;
  button->getHwndRect(&r);
  const int edgex = r.left + 20, edgey = r.top + 1, inx = r.left + 20, iny = r.top + 8;
  const uint32_t edge = pixelAt(os, edgex, edgey), inside = pixelAt(os, inx, iny);
  button_(SDL_MOUSEBUTTONDOWN, 30, 15);
  // Over the target's far end, so that the text's drag image that follows
  // the pointer stays clear of the edge looked at.
  move(r.right - 3, r.bottom - 2);
  wndevents::dispatchEvents(0);
  ASSERT_TRUE(FLDdragDrop::isValid(tqfld::smDragDrop));
  EXPECT_EQ(tqfld::smDragDrop->target, button);
  EXPECT_EQ(pixelAt(os, edgex, edgey), (~edge) & 0xFFFFFF) << "the frame is drawn inverted";
  EXPECT_EQ(pixelAt(os, inx, iny), inside) << "only round the edge";
  move(60, 80);  // over the window itself, which takes no entry field
  wndevents::dispatchEvents(0);
  EXPECT_EQ(pixelAt(os, edgex, edgey), edge) << "leaving takes it away";
  button_(SDL_MOUSEBUTTONUP, 60, 80);
  wndevents::dispatchEvents(0);
  EXPECT_EQ(tqfld::smDragDrop, nullptr);
}

// With shift down a field moved by its drag keeps to the axis it moved
// along most.
TEST_F(FieldWindow, ShiftKeepsAMovedFieldOnOneAxis) {
  second->setdragmode(3);
  qrect before;
  second->getHwndRect(&before);
  button_(SDL_MOUSEBUTTONDOWN, 30, 45);
  move(40, 45);
  wndevents::dispatchEvents(0);
  setkeystate(kKeyShift, true);
  move(60, 52);  // 30 across, 7 down: across wins
  button_(SDL_MOUSEBUTTONUP, 60, 52);
  wndevents::dispatchEvents(0);
  setkeystate(kKeyShift, false);
  qrect after;
  second->getHwndRect(&after);
  EXPECT_EQ(after.left - before.left, 30);
  EXPECT_EQ(after.top, before.top) << "the smaller movement is dropped";
}

}  // namespace

namespace {

constexpr int32_t kOtherWindowKind = 600;

// A command that counts its runs.
class countedcmd : public tqcmd {
 public:
  explicit countedcmd(int* runs) : tqcmd(kCmdStack), mRuns(runs) {}
  void exec() override {
    ++*mRuns;
    delete this;
  }
  tqcmd* dup() const override { return new countedcmd(mRuns); }

 private:
  int* mRuns;
};

// A window instance's top field that records its close guard and whether
// it was marked closing when asked to close.
class guardedwindow : public tqwfld {
 public:
  explicit guardedwindow(int32_t kind = tqwnd::kWindowInstance) : tqwfld(kind) {}
  uchar setnoclose(uchar on) override {
    const uchar was = held;
    held = on;
    return was;
  }
  bool wClose(uchar, uchar) override {
    closingWhenAsked = (wfflags() & kWfClosing) != 0;
    return false;
  }
  uchar held = 0;
  bool closingWhenAsked = false;
};

}  // namespace

// Events the framework has no action of its own for still reach the
// field's event method (they were answered "command unavailable"): a tab
// selected (43) leaves the current field first, as a click does; a
// window event (42) goes to the window field, the current field left
// first unless the window is closing; an event whose field is gone
// reaches nobody.
TEST_F(FieldWindow, EventsWithoutADefaultActionReachTheirFieldsMethods) {
  tqfld::setCurField(first);
  events.log.clear();
  tqcFld tab(43, second, nullptr, 0);
  EXPECT_EQ(fieldevents().send(tab), 0);
  ASSERT_EQ(events.codes(), (std::vector<int32_t>{4, 43}));
  EXPECT_EQ(events.log[0].field, 1);
  EXPECT_EQ(events.log[1].field, 2);
  events.log.clear();
  tqcFld window(42, second, nullptr, 0);
  EXPECT_EQ(fieldevents().send(window), 0);
  ASSERT_EQ(events.codes(), (std::vector<int32_t>{4, 42}));
  EXPECT_EQ(events.log[1].field, top->fieldnumber());
  events.log.clear();
  top->wfflags() |= tqwfld::kWfClosing;
  EXPECT_EQ(fieldevents().send(window), 0);
  EXPECT_EQ(events.codes(), (std::vector<int32_t>{42}));
  top->wfflags() &= static_cast<uchar>(~tqwfld::kWfClosing);
  // Codes above the Edit menu's run no method.
  events.log.clear();
  tqcFld above(120, second, nullptr, 0);
  EXPECT_EQ(fieldevents().send(above), 0);
  EXPECT_TRUE(events.log.empty());
  // A field deleted before its event ran.
  tqfEdit* gone = edit(9, qrect{70, 10, 85, 60}, "");
  tqcFld late(43, gone, nullptr, 0);
  delete gone;
  events.log.clear();
  EXPECT_EQ(fieldevents().send(late), 0);
  EXPECT_TRUE(events.log.empty());
}

// A queued event knows its field by the field's unique id: when the field
// goes and a new one is made where it was (the allocator gives the same
// place, or the event is pointed there), neither the event nor a copy of
// it reaches the new field, while the new field's own event does.
TEST_F(FieldWindow, AQueuedEventDoesNotReachANewFieldWhereItsFieldWas) {
  tqfld::setCurField(first);
  tqfEdit* gone = edit(9, qrect{70, 10, 85, 60}, "");
  auto* late = new tqcFld(43, gone, nullptr, 0);
  auto* carried = new tqcFldCarry(43, gone, nullptr, 0);
  delete gone;
  tqfEdit* fresh = edit(9, qrect{70, 10, 85, 60}, "");
  if (static_cast<tqfld*>(fresh) != late->field) {
    late->field = fresh;
    carried->field = fresh;
  }
  ASSERT_TRUE(tqfld::isValid(late->field));
  tqcmd* const copies[] = {late->dup(), carried->dup()};
  events.log.clear();
  gstack->queue(late);
  gstack->queue(carried);
  for (tqcmd* copy : copies) gstack->queue(copy);
  gstack->exec();
  EXPECT_TRUE(events.log.empty());
  auto* own = new tqcFld(43, fresh, nullptr, 0);
  gstack->queue(own);
  gstack->exec();
  EXPECT_EQ(events.codes(), (std::vector<int32_t>{4, 43}));
}

// The help key's event shares 103 with the Edit menu's Clear: the method
// hears both, but only Clear clears, and a method that discards Clear
// keeps the text.
TEST_F(FieldWindow, TheHelpKeyDoesNotClearTheField) {
  second->settext("abc");
  selectall(second);
  tqfld::setCurField(second);
  events.log.clear();
  const qkey help = makekey(vkHelp, 0, 0, 0);
  tqcFld helpkey(kEvHelp, second, &help, 0);
  EXPECT_EQ(fieldevents().send(helpkey), 0);
  EXPECT_EQ(second->gettext(), "abc");
  EXPECT_EQ(events.codes(), (std::vector<int32_t>{103}));
  EXPECT_EQ(raiseFieldEvent(kEvHelp, second, &help, nullptr, 0, 1), 1);
  EXPECT_EQ(second->gettext(), "abc");
  events.discard = 103;
  tqcFld refused(103, second, nullptr, 0);
  fieldevents().send(refused);
  EXPECT_EQ(second->gettext(), "abc");
  events.discard = 0;
  events.log.clear();
  tqcFld clear(103, second, nullptr, 0);
  EXPECT_EQ(fieldevents().send(clear), 0);
  EXPECT_EQ(second->gettext(), "");
  EXPECT_EQ(events.codes(), (std::vector<int32_t>{103}));
}

// An event that wraps another (1, 121) is followed by the wrapped code
// unless discarded; a menu line (30) or a sent command (37) leaves the
// current field, is heard by the method (30 by the window field) and
// runs the command it carries unless discarded; a duplicate carries a
// command of its own.
TEST_F(FieldWindow, WrappingAndCarryingEvents) {
  events.log.clear();
  tqcFldCarry wraps(1, second, nullptr, 0);
  wraps.wrapped = 43;
  fieldevents().send(wraps);
  EXPECT_EQ(events.codes(), (std::vector<int32_t>{1, 4, 43})) << "the tab selected leaves the current field";
  events.log.clear();
  wraps.fccode = 121;
  fieldevents().send(wraps);
  EXPECT_EQ(events.codes(), (std::vector<int32_t>{43}));
  events.log.clear();
  events.discard = 1;
  wraps.fccode = 1;
  fieldevents().send(wraps);
  EXPECT_EQ(events.codes(), (std::vector<int32_t>{1}));
  events.discard = 0;
  // A wrapping code that wraps another wrapping code runs each once; an
  // after event wrapping an after event passes only the wrapped code's
  // number.
  for (const auto& [outer, inner] : std::vector<std::pair<int32_t, int32_t>>{{3, 1}, {121, 1}, {4, 4}}) {
    events.log.clear();
    tqcFldCarry nested(outer, second, nullptr, 0);
    nested.wrapped = inner;
    fieldevents().send(nested);
    const std::vector<int32_t> codes = events.codes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), inner), outer == inner ? 2 : 1) << outer;
    if (outer == 4) {
      EXPECT_EQ(events.log[0].parms, (std::vector<std::pair<short, int32_t>>{{2, 904}}));
    }
  }

  // The after event of a click that leaves the current field carries the
  // click's code and then the click's own parameters, the field clicked
  // named as the field concerned.
  tqfld::setCurField(first);
  events.log.clear();
  events.named.clear();
  events.points.clear();
  tqcFldCarry leaving(10, second, nullptr, 0);
  leaving.point = qpoint{6, 4};
  fieldevents().send(leaving);
  ASSERT_FALSE(events.log.empty());
  ASSERT_EQ(events.log[0].code, 4);
  EXPECT_EQ(events.log[0].field, 1);
  std::vector<std::pair<short, int32_t>> got = events.log[0].parms;
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[4].first, kParmMouseWindow);
  got.pop_back();  // the mouse window is a handle
  EXPECT_EQ(got, (std::vector<std::pair<short, int32_t>>{{2, 910}, {5, 0}, {kParmMouseH, 4}, {kParmMouseV, 6}}));
  ASSERT_FALSE(events.named.empty());
  EXPECT_EQ(events.named[0], 2);
  // The field is named at the click's point on the screen.
  qpoint origin{0, 0};
  WNDmapWindowPoint(second->hwnd(), kHWNDdesktop, &origin);
  ASSERT_TRUE(origin.h != 0 || origin.v != 0) << "the field's window lies off the screen's corner";
  const auto namedat = [&](size_t i) {
    EXPECT_GT(events.points.size(), i);
    if (events.points.size() <= i || !events.points[i]) return std::string("none");
    return std::to_string(events.points[i]->h - origin.h) + "," + std::to_string(events.points[i]->v - origin.v);
  };
  EXPECT_EQ(namedat(0), "4,6");

  // A button's click raised by a double click (message 515) leaves the
  // current field first; that after event names the button's field too,
  // at the double click's point. A single click's leaves nothing.
  for (const int16_t message : {static_cast<int16_t>(kWMlButtonDblClk), int16_t{0}}) {
    tqfld::setCurField(first);
    events.log.clear();
    events.named.clear();
    events.points.clear();
    const qkey k = makekey();
    const qpoint clicked{3, 7};
    raiseFieldEvent(5, second, &k, &clicked, message, 1);
    if (message == 0) {
      EXPECT_EQ(events.codes(), std::vector<int32_t>{5});
      continue;
    }
    ASSERT_EQ(events.codes(), (std::vector<int32_t>{4, 5}));
    EXPECT_EQ(events.log[0].field, 1);
    EXPECT_EQ(events.log[0].parms, (std::vector<std::pair<short, int32_t>>{{2, 905}, {21, 0}, {5, 0}}));
    EXPECT_EQ(events.named, std::vector<int32_t>{2});
    EXPECT_EQ(namedat(0), "7,3");
  }

  int runs = 0;
  tqfld::setCurField(first);
  events.log.clear();
  tqcFldCarry menu(30, nullptr, nullptr, 0);
  menu.setCmd(new countedcmd(&runs));
  std::unique_ptr<tqcmd> copy(menu.dup());
  EXPECT_EQ(fieldevents().send(menu), 0);
  ASSERT_EQ(events.codes(), (std::vector<int32_t>{4, 30}));
  EXPECT_EQ(events.log[1].field, top->fieldnumber());
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(menu.getCmd(), nullptr);
  // The duplicate's command is its own and still runs.
  auto* again = dynamic_cast<tqcFldCarry*>(copy.get());
  ASSERT_NE(again, nullptr);
  ASSERT_NE(again->getCmd(), nullptr);
  events.discard = 30;
  fieldevents().send(*again);
  EXPECT_EQ(runs, 1) << "a discarded menu event runs no command";
  events.discard = 0;
  fieldevents().send(*again);
  EXPECT_EQ(runs, 2);

  events.log.clear();
  tqcFldCarry sent(37, second, nullptr, 0);
  sent.setCmd(new countedcmd(&runs));
  fieldevents().send(sent);
  ASSERT_EQ(events.codes(), (std::vector<int32_t>{4, 37}));
  EXPECT_EQ(events.log[1].parms, (std::vector<std::pair<short, int32_t>>{{19, 0}, {29, 0}, {28, 0}}));
  EXPECT_EQ(runs, 3);
}

// Closing by the close box (23) marks the window closing while it is
// asked; the mark goes afterwards. A field event's close guard keeps a
// window instance open and puts back the state it found.
TEST_F(FieldWindow, TheCloseBoxMarksItsWindowAndEventsGuardTheirWindow) {
  auto* g = new guardedwindow;
  auto* w = new tqwnd(g, qrect{0, 0, 40, 40}, 0, 1);
  g->setWind(w);
  tqcFld close(23, g, nullptr, 0);
  fieldevents().send(close);
  EXPECT_TRUE(g->closingWhenAsked);
  EXPECT_EQ(g->wfflags() & tqwfld::kWfClosing, 0);
  {
    const FLDnoClose guard(g, 1);
    EXPECT_TRUE(guard.guarding());
    EXPECT_EQ(g->held, 1);
    {
      const FLDnoClose inner(g, 0);
      EXPECT_EQ(g->held, 1);
    }
    EXPECT_EQ(g->held, 1) << "an inner guard puts back the outer one's state";
  }
  EXPECT_EQ(g->held, 0);
  // A guard with its related window holds the window's child window too,
  // and a child window's guard the window it belongs to.
  {
    auto* child = new guardedwindow;
    auto* cw = new tqwnd(child, qrect{0, 0, 20, 20}, 0, 1);
    child->setWind(cw);
    cw->setParentWindow(w, true);
    const struct {
      guardedwindow* guarded;
      guardedwindow* related;
    } pairs[] = {{g, child}, {child, g}};
    for (const auto& r : pairs) {
      {
        const FLDnoClose guard(r.guarded, 1);
        EXPECT_EQ(r.related->held, 1);
      }
      EXPECT_EQ(r.related->held, 0);
      const FLDnoClose alone(r.guarded, 0);
      EXPECT_TRUE(alone.guarding());
      EXPECT_EQ(r.related->held, 0) << "without related, its own window only";
    }
    delete child;
    delete cw;
  }
  // A carried event guards its extra field's window while it runs.
  {
    tqcFldCarry e(43, second, nullptr, 0);
    e.setExtraField(g);
    uchar during = 0;
    events.log.clear();
    // The recorder sees the event; the guard is read back through it.
    struct peek : edwcservice {
      edwcservice* inner;
      guardedwindow* g;
      uchar* during;
      tqfld* userfield(tqfld* f) override { return inner->userfield(f); }
      int32_t fieldident(tqfld* f) override { return inner->fieldident(f); }
      bool fieldvalid(tqfld* f, int32_t i) override { return inner->fieldvalid(f, i); }
      bool fieldhandler(tqfld* f, int32_t code, edwchandler& h, short& a, short& b) override {
        *during = g->held;
        return inner->fieldhandler(f, code, h, a, b);
      }
    } p;
    p.inner = &events;
    p.g = g;
    p.during = &during;
    edwcservice* const was = setedwcservice(&p);
    fieldevents().send(e);
    setedwcservice(was);
    EXPECT_EQ(during, 1);
    EXPECT_EQ(g->held, 0);
  }
  // A window that is not a window instance is not guarded; a guard whose
  // window went puts back nothing.
  auto* other = new guardedwindow(kOtherWindowKind);
  auto* ow = new tqwnd(other, qrect{0, 0, 40, 40}, 0, 1);
  other->setWind(ow);
  EXPECT_FALSE(FLDnoClose(other, 1).guarding());
  EXPECT_EQ(other->held, 0);
  delete other;
  delete ow;
  auto later = std::make_unique<FLDnoClose>(g, 1);
  delete g;
  delete w;
  later.reset();
}

// A text dropped on an entry field (129) goes in at its position (a
// negative one at the start, one past the end at the end), the field
// becomes current, the text is selected, and undo takes it out again.
TEST_F(FieldWindow, ADroppedTextGoesInAtItsPosition) {
  const struct {
    int32_t position;
    const char* text;
    int32_t first;
  } cases[] = {{1, "aXYbc", 1}, {-4, "XYabc", 0}, {9, "abcXY", 3}};
  for (const auto& c : cases) {
    second->settext("abc");
    tqfld::setCurField(first);
    tqcFldDropText drop(second, "XY", c.position);
    EXPECT_EQ(fieldevents().send(drop), 0);
    EXPECT_EQ(second->gettext(), c.text) << c.position;
    EXPECT_EQ(tqfld::smCurField, second);
    EXPECT_EQ(second->selfirst(), c.first);
    EXPECT_EQ(second->sellast(), c.first + 2);
    second->undo();
    EXPECT_EQ(second->gettext(), "abc");
  }
  tqfEdit* gone = edit(9, qrect{70, 10, 85, 60}, "z");
  tqcFldDropText late(gone, "XY", 0);
  delete gone;
  EXPECT_EQ(fieldevents().send(late), 0);
}

// Commands turned into field events, and events built for a caller.
TEST(FieldEvents, CommandsBecomeFieldEvents) {
  const struct {
    int32_t number, code, value;
    uchar afterDone;
  } numbers[] = {{1, 105, 0, 0}, {2, 100, 0, 0}, {6, 104, 0, 0}, {7, 31, 7, 0}, {65, 31, 65, 1}};
  for (const auto& n : numbers) {
    auto* gnum = new tqcGnum(n.number);
    uchar consumed = 0;
    std::unique_ptr<tqcFld> e(makefrom(gnum, consumed));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(consumed, 1);
    delete gnum;
    EXPECT_EQ(e->fccode, n.code) << n.number;
    EXPECT_EQ(e->value, n.value) << n.number;
    auto* carry = dynamic_cast<tqcFldCarry*>(e.get());
    ASSERT_NE(carry, nullptr);
    EXPECT_EQ(carry->afterDone, n.afterDone) << n.number;
    EXPECT_EQ(carry->getCmd(), nullptr);
  }
  auto* line = new tqcUdmenu(static_cast<menuinst*>(nullptr), 3);
  uchar consumed = 1;
  std::unique_ptr<tqcFld> menu(makefrom(line, consumed));
  EXPECT_EQ(consumed, 0);
  EXPECT_EQ(menu->fccode, 30);
  EXPECT_EQ(dynamic_cast<tqcFldCarry*>(menu.get())->getCmd(), line);
  tqcFld field(21, nullptr, nullptr, 0);
  EXPECT_EQ(makefrom(&field, consumed), &field);

  std::unique_ptr<tqcFld> click(makenotify(nullptr, 5, nullptr, 9));
  EXPECT_EQ(click->value, 9);
  EXPECT_EQ(click->mayrun, 1);
  std::unique_ptr<tqcFld> key(makenotify(nullptr, 21, nullptr, 9));
  EXPECT_EQ(key->value, 0);
}

// A field of a toolbar's tool group shows its tip by the tool group tips
// option, any other field by the window tips option.
TEST_F(FieldWindow, ToolGroupFieldsFollowTheToolGroupTipsOption) {
  FLDcreateStruct g = at(7, qrect{65, 10, 85, 100});
  g.kind = tqfld::kToolGroupKind;
  auto* group = new tqfld(&g);
  ASSERT_TRUE(group->setup(&g));
  FLDcreateStruct t;
  t.parent = group;
  t.fieldnumber = 8;
  t.rect = qrect{2, 2, 15, 40};
  auto* tool = new tqfld(&t);
  ASSERT_TRUE(tool->setup(&t));
  // The tip's calculation goes through the engine's name services.
  dmcservice* const names = setdmcservice(namesdmcservice());
  const std::string text = "con(\"tip\")";
  fldval calc;
  const int16_t tokenised = calc.toksetcalc(locptype{}, 0, kCsetNative, reinterpret_cast<const uchar*>(text.data()),
                                            static_cast<int32_t>(text.size()));
  if (tokenised != 0) setdmcservice(names);
  ASSERT_EQ(tokenised, 0);
  short kind = 0;
  uchar* tokens = nullptr;
  int32_t n = 0;
  hptrlock lock;
  calc.getcalc(kind, tokens, n, lock);
  tool->toolTipCalc(tokens, static_cast<short>(n));
  first->toolTipCalc(tokens, static_cast<short>(n));
  const auto tipped = [](tqfld* f) {
    FLDtoolTip tip;
    f->toolTipRequest(f->hwnd(), 1, &tip);
    return tip.filled != 0;
  };
  const uchar before = tqfld::smToolTipsOn, groupBefore = tqfld::smToolGroupTipsOn;
  tqfld::smToolTipsOn = 0;
  tqfld::smToolGroupTipsOn = 1;
  EXPECT_TRUE(tipped(tool));
  EXPECT_FALSE(tipped(first));
  tqfld::smToolTipsOn = 1;
  tqfld::smToolGroupTipsOn = 0;
  EXPECT_FALSE(tipped(tool));
  EXPECT_TRUE(tipped(first));
  tqfld::smToolTipsOn = before;
  tqfld::smToolGroupTipsOn = groupBefore;
  setdmcservice(names);
}

// Fields dragged in design show on the inspector's status line where
// their top left would go in the target window; the mouse over a field
// outside design clears the line.
TEST_F(FieldWindow, ADesignDragShowsWhereTheFieldsWouldGo) {
  struct statusline : flddesignservice {
    void statustext(const strxxx& text) override {
      shown.emplace_back(text.view());
    }
    std::vector<std::string> shown;
  } inspector;
  flddesignservice* before = setflddesignservice(&inspector);
  WNDsendMessage(first->hwnd(), kWMmouseMove, 0, WNDpackPoint(5, 5));
  EXPECT_EQ(inspector.shown, std::vector<std::string>{""});
  second->setdragmode(3);
  button_(SDL_MOUSEBUTTONDOWN, 30, 45);
  move(40, 45);
  wndevents::dispatchEvents(0);
  ASSERT_NE(tqfld::smDragDrop, nullptr);
  second->state(2) |= tqfld::kState2Design;
  inspector.shown.clear();
  move(60, 75);
  wndevents::dispatchEvents(0);
  second->state(2) &= static_cast<uchar>(~tqfld::kState2Design);
  button_(SDL_MOUSEBUTTONUP, 60, 75);
  wndevents::dispatchEvents(0);
  // The field's top left (10, 40) moved by the mouse (30, 30).
  ASSERT_FALSE(inspector.shown.empty());
  EXPECT_EQ(inspector.shown.back(), "Left 40, top 70");
  setflddesignservice(before);
}

// Old-style completion codes: events read as kind and code, and codes
// turned back into the event that follows.
// What an old-style method left in the enter-data variables is acted on
// once: code 2 beeps; the same code leaves the waiting event as it was; a
// new code rewrites it and keeps it from running the method again; with
// no event waiting and nothing changed, nothing follows.
TEST_F(FieldWindow, AnOldStyleCompletionIsActedOnOnce) {
  struct row {
    bool waiting;
    int32_t evcode;
    bool changed, handed;
    int32_t code, wrapped;
    uchar mayrun;
  } rows[] = {{true, 2, false, false, 0, 0, 1},  {true, 1, false, true, 5, 0, 1}, {true, 5, true, true, 4, 27, 0},
              {false, 1, false, false, 0, 0, 1}, {false, 5, true, true, 4, 27, 0}};
  for (const row& r : rows) {
    edvarstype vars;
    vars.startcode = 1;
    vars.evcode = r.evcode;
    if (r.waiting) vars.setcommand(new tqcFld(5, first, nullptr, 0));
    bool changed = false;
    tqcmd* out = nullptr;
    testoldedwc(vars, &changed, &out);
    EXPECT_EQ(changed, r.changed) << r.evcode;
    ASSERT_EQ(out != nullptr, r.handed) << r.evcode;
    if (out != nullptr) {
      auto* e = dynamic_cast<tqcFldCarry*>(out);
      ASSERT_NE(e, nullptr) << "a field event comes back carrying";
      EXPECT_EQ(e->fccode, r.code) << r.evcode;
      EXPECT_EQ(e->wrapped, r.wrapped) << r.evcode;
      EXPECT_EQ(e->mayrun, r.mayrun) << r.evcode;
      EXPECT_EQ(e->field, r.waiting ? first : nullptr) << r.evcode;
    }
    delete out;
    // Code 2 only beeps: the waiting event stays where it was.
    EXPECT_EQ(vars.command() != nullptr, r.evcode == 2 && r.waiting) << r.evcode;
    // Once only.
    vars.setcommand(new tqcFld(5, first, nullptr, 0));
    testoldedwc(vars, &changed, &out);
    EXPECT_EQ(out, nullptr);
    EXPECT_FALSE(changed);
  }
}

// An old-style method of a drag or a drop finds the drag's source field
// in hash variable 150 as its item, and an empty item once the source is
// gone; an event without its drag, or of another code, leaves it alone.
TEST_F(FieldWindow, AnOldStyleDragOrDropLeavesItsSourceInHashVariable150) {
  events.itemsholdnumbers = true;
  fldfnxn hash;
  hash.set(locptype(), kFnHash, 150);
  fldval* place = nullptr;
  ASSERT_TRUE(dmcGetfvalp(hash, place));
  ASSERT_NE(place, nullptr);
  // What the variable holds: the field number of its item, -1 for an
  // empty item, -2 for no item at all.
  const auto held = [&]() -> int32_t {
    if (place->gettype() != kItemref || place->getitemref(0, 1) == nullptr) return -2;
    tqitemref* item = place->getitemref(0, 1);
    if (items().isempty(item, locptype())) return -1;
    fldval number;
    if (!items().value(item, locptype(), kNumber, 0, nullptr, 0, number, 0)) return -2;
    return number.getlong();
  };
  auto* source = edit(4, qrect{70, 10, 79, 60}, "from");
  int32_t kind = 0, code = 0, number = 0;
  qkey key;
  struct row {
    int32_t event, code;
    bool carries, sourcelives;
    int32_t held;
  };
  for (const row& r : {row{13, 26, true, true, 4}, row{18, 27, true, true, 4}, row{18, 27, false, true, -2},
                       row{13, 26, true, false, -1}, row{18, 27, true, false, -1}}) {
    SCOPED_TRACE(testing::Message() << "event " << r.event << (r.carries ? "" : " without its drag")
                                    << (r.sourcelives ? "" : ", source gone"));
    place->setnull(kCharacter, 0);
    if (!r.sourcelives && tqfld::isValid(source)) {
      delete source;
      source = nullptr;
    }
    FLDdragDrop drag;
    drag.sourcefield = source;
    tqcFldCarry event(r.event, second, nullptr, 0);
    if (r.carries) event.setDrag(&drag);
    ASSERT_TRUE(isoldedwc(event, second, kind, code, number, key));
    EXPECT_EQ(std::make_tuple(kind, code), std::make_tuple(13, r.code));
    EXPECT_EQ(held(), r.held);
  }
  // A drag-finished event is no drag or drop.
  FLDdragDrop drag;
  drag.sourcefield = first;
  place->setnull(kCharacter, 0);
  tqcFldCarry finished(83, second, nullptr, 0);
  finished.setDrag(&drag);
  EXPECT_FALSE(isoldedwc(finished, second, kind, code, number, key));
  EXPECT_EQ(held(), -2);

  // A drop run as every field event runs reaches the old-style handling of
  // a library that asks for it with its drag.
  windowlibrary()->setoldedwcevents(1);
  static std::vector<int32_t> completions;  // the code, then what the variable held
  completions.clear();
  static std::function<int32_t()> reads;
  reads = held;
  const FLDoldedwcfn before = FLDsetoldedwc([](tqfld* f, const tqcFld& e, edvarstype&) {
    int32_t k = 0, c = 0, n = 0;
    qkey pressed;
    if (isoldedwc(e, f, k, c, n, pressed)) completions.insert(completions.end(), {c, reads()});
    return false;
  });
  tqcFldCarry drop(kEvDrop, second, nullptr, 0);
  drop.setDrag(&drag);
  drop.mayrun = 1;
  sendFieldCmd(drop);
  FLDsetoldedwc(before);
  EXPECT_EQ(completions, (std::vector<int32_t>{27, 1}));
}

TEST_F(FieldWindow, OldStyleCompletionCodesBothWays) {
  int32_t kind = 0, code = 0, number = 0;
  qkey key;
  const auto read = [&](tqcFld& e, tqfld* f) { return isoldedwc(e, f, kind, code, number, key); };
  tqcFld click(5, second, nullptr, 0);
  ASSERT_TRUE(read(click, second));
  EXPECT_EQ(std::make_tuple(kind, code, number), std::make_tuple(4, 1, 2));
  tqcFld sent(37, second, nullptr, 0);
  ASSERT_TRUE(read(sent, second));
  EXPECT_EQ(std::make_tuple(kind, code, number), std::make_tuple(8, 1, 0));
  tqcFld totop(1, second, nullptr, 1);
  ASSERT_TRUE(read(totop, second));
  EXPECT_EQ(kind, 11);
  const struct {
    int32_t wrapped, value, code;
  } afters[] = {{10, 0, 2002}, {31, 7, 11007}, {114, 0, 1002}, {115, 4, 5}, {26, 0, 4}, {23, 0, 10}, {50, 0, 99}};
  for (const auto& a : afters) {
    tqcFldCarry after(4, second, nullptr, a.value);
    after.wrapped = a.wrapped;
    ASSERT_TRUE(read(after, second)) << a.wrapped;
    EXPECT_EQ(kind, kOldKindAfter);
    EXPECT_EQ(code, a.code) << a.wrapped;
  }
  second->setReadOnly(true);
  tqcFldCarry inactive(4, second, nullptr, 0);
  inactive.wrapped = 10;
  ASSERT_TRUE(read(inactive, second));
  EXPECT_EQ(code, 3002);
  second->setReadOnly(false);
  // A click from one radio button to another of its group gives no
  // completion; a button of another group of the same parent is a field
  // like any other.
  std::vector<tqfRadio*> radios;
  for (const int32_t n : {3, 4, 5}) {
    FLDcreateStruct c;
    c.parent = top;
    c.insertafter = radios.empty() ? static_cast<tqfld*>(second) : radios.back();
    c.fieldnumber = n;
    radios.push_back(new tqfRadio(&c));
  }
  radios[1]->setgroupstart(0);
  const struct {
    tqfRadio* to;
    bool completes;
  } toradio[] = {{radios[1], false}, {radios[2], true}};
  for (const auto& r : toradio) {
    tqcFldCarry between(4, r.to, nullptr, 0);
    between.wrapped = 10;
    EXPECT_EQ(read(between, radios[0]), r.completes) << r.to->fieldnumber();
    if (r.completes) {
      EXPECT_EQ(code, 2000 + r.to->udnumber());
    }
  }
  for (tqfRadio* r : radios) delete r;
  tqcFldCarry quit(4, second, nullptr, 60);
  quit.wrapped = 31;
  EXPECT_FALSE(read(quit, second)) << "command 60 gives no completion";
  tqcFldCarry ok(24, second, nullptr, 0);
  ASSERT_TRUE(read(ok, second));
  EXPECT_EQ(std::make_tuple(kind, code), std::make_tuple(3, 6));
  ok.afterDone = 1;
  EXPECT_FALSE(read(ok, second));
  tqcFld none(44, second, nullptr, 0);
  EXPECT_FALSE(read(none, second));

  const struct {
    int32_t code, wrapped, value;
    tqfld* field;
  } codes[] = {{1002, 114, 0, second}, {12000, 31, 1000, first}, {2001, 10, 0, first}, {3002, 10, 0, second},
               {5005, 115, 5004, first}, {40, 0, 0, first}, {6, 24, 0, first}, {1099, 114, 0, nullptr}};
  for (const auto& c : codes) {
    tqcFldCarry e(21, first, nullptr, 0);
    setedwc(e, c.code, top);
    EXPECT_EQ(e.fccode, 4) << c.code;
    EXPECT_EQ(e.wrapped, c.wrapped) << c.code;
    EXPECT_EQ(e.value, c.value) << c.code;
    EXPECT_EQ(e.field, c.field) << c.code;
  }
  // A window click code on an event that wraps one already changes nothing.
  tqcFldCarry front(4, first, nullptr, 0);
  front.wrapped = 7;
  setedwc(front, 9, top);
  EXPECT_EQ(front.field, first);
}

namespace {
int gFileMenuUpdates = 0;
std::vector<tqfld*> gEditMenuFields;
}  // namespace

// A new current field brings the File and Edit menus up to date for it;
// making the current field current again changes nothing.
TEST_F(FieldWindow, ANewCurrentFieldUpdatesTheFileAndEditMenus) {
  gFileMenuUpdates = 0;
  gEditMenuFields.clear();
  const filemenuproc fileBefore = setFileMenuProc([] { ++gFileMenuUpdates; });
  const editmenuproc editBefore = setEditMenuProc([](tqfld* f) { gEditMenuFields.push_back(f); });
  tqfld::setCurField(first);
  tqfld::setCurField(first);
  tqfld::setCurField(second);
  setFileMenuProc(fileBefore);
  setEditMenuProc(editBefore);
  EXPECT_EQ(gFileMenuUpdates, 2);
  EXPECT_EQ(gEditMenuFields, (std::vector<tqfld*>{first, second}));
}

// Mouse enter and leave go to the user-defined fields the mouse moves
// between, by their nesting: into a child of the field entered last, the
// child is entered and its container not left; back out, the child is
// left and the container not entered again. A field the user does not
// work in, or the mouse over the program in the background, tells
// nothing, and a field whose mouse events are off hears none.
TEST_F(FieldWindow, TheMouseEntersAndLeavesUserFieldsByTheirNesting) {
  FLDcreateStruct c = at(9, qrect{66, 120, 88, 195});
  auto* box = new tqfld(&c);
  ASSERT_TRUE(box->setup(&c));
  FLDcreateStruct d;
  d.parent = box;
  d.fieldnumber = 10;
  d.rect = qrect{5, 5, 15, 40};  // 71 to 81 down, 125 to 160 across
  auto* inner = new tqfld(&d);
  ASSERT_TRUE(inner->setup(&d));
  for (tqfld* f : {box, inner}) {
    f->state(3) |= tqfld::kState3UserDefined;
    f->state(5) |= tqfld::kState5MouseEvents;
  }
  struct step {
    int32_t x, y;
    std::vector<std::pair<int32_t, int32_t>> heard;  // code, field
  };
  const auto run = [&](std::initializer_list<step> steps, const char* what) {
    for (const step& s : steps) {
      events.log.clear();
      hover(s.x, s.y);
      std::vector<std::pair<int32_t, int32_t>> heard;
      for (const seen& e : events.log) heard.emplace_back(e.code, e.field);
      EXPECT_EQ(heard, s.heard) << what << " " << s.x << "," << s.y;
    }
  };
  run({{130, 68, {{kEvMouseEnter, 9}}},
       {130, 75, {{kEvMouseEnter, 10}}},
       {180, 75, {{kEvMouseLeave, 10}}},
       {30, 15, {}}},
      "nested");
  // Over the window of a program in the background, nothing is told.
  tqwnd::appDeactivate();
  run({{130, 75, {}}}, "in the background");
  tqwnd::appActivate();
  run({{131, 75, {{kEvMouseEnter, 10}}}}, "back in front");
  inner->state(5) &= static_cast<uchar>(~tqfld::kState5MouseEvents);
  run({{180, 75, {}}, {130, 75, {}}}, "the inner field's events off");
  delete box;
}

// The Edit menu's event is offered to the field's handlers first: one
// that discards it leaves the menu as it is. A field brings the menu up to
// date for itself only while it is current, unless asked to always.
TEST_F(FieldWindow, TheEditMenusEventReachesTheFieldsHandlersFirst) {
  struct listening : tqfld {
    using tqfld::tqfld;
    void sendc(int32_t code, const qkey&, tqcmd*& replacement) override {
      heard.push_back(code);
      if (code == kFevEditMenu && refuses && replacement == nullptr) replacement = new tqcFld(0, nullptr, nullptr, 0);
    }
    std::vector<int32_t> heard;
    bool refuses = false;
  };
  FLDcreateStruct c = at(9, qrect{70, 10, 85, 60});
  auto* f = new listening(&c);
  ASSERT_TRUE(f->setup(&c));
  const editmenuproc editBefore = setEditMenuProc([](tqfld* m) { gEditMenuFields.push_back(m); });
  tqfld::setCurField(first);
  gEditMenuFields.clear();
  f->setEditMenu(0);
  EXPECT_TRUE(gEditMenuFields.empty()) << "not current";
  EXPECT_TRUE(f->heard.empty());
  f->setEditMenu(1);
  EXPECT_EQ(f->heard, (std::vector<int32_t>{kFevEditMenu}));
  EXPECT_EQ(gEditMenuFields, (std::vector<tqfld*>{f}));
  f->refuses = true;
  f->heard.clear();
  gEditMenuFields.clear();
  tqfld::setCurField(f);
  EXPECT_EQ(f->heard, (std::vector<int32_t>{kFevEditMenu}));
  EXPECT_TRUE(gEditMenuFields.empty()) << "discarded: the menu stays as it is";
  setEditMenuProc(editBefore);
  tqfld::setCurField(nullptr);
  delete f;
}

// A double click, a right button's release and a right double click are
// told to the field's event method at once and not offered to its
// handlers; the field then takes the message itself, unless the method
// discarded it. A double click whose first click was discarded before
// the field took it gives the field that click again first.
TEST_F(FieldWindow, DoubleClicksAndRightReleasesGoToTheMethodThenTheField) {
  hearevents({tqappfile::kMouseEvents, tqappfile::kRMouseEvents});
  struct clicked : tqfld {
    using tqfld::tqfld;
    void sendc(int32_t code, const qkey&, tqcmd*&) override { offered.push_back(code); }
    bool mouse(HWNDstruct*, unsigned msg, qkey*, qpoint*, uchar) override {
      took.push_back(msg);
      return true;
    }
    std::vector<int32_t> offered;
    std::vector<unsigned> took;
  };
  FLDcreateStruct c = at(9, qrect{70, 10, 85, 60});
  auto* f = new clicked(&c);
  ASSERT_TRUE(f->setup(&c));
  const struct {
    unsigned msg;
    int32_t code;
  } rows[] = {{kWMlButtonDblClk, 12}, {kWMrButtonUp, 15}, {kWMrButtonDblClk, 16}};
  for (const auto& r : rows) {
    for (const int32_t discard : {0, r.code}) {
      tqfld::setCurField(f);
      events.log.clear();
      events.discard = discard;
      f->offered.clear();
      f->took.clear();
      WNDsendMessage(f->hwnd(), r.msg, 0, WNDpackPoint(5, 5));
      EXPECT_EQ(events.codes(), (std::vector<int32_t>{r.code})) << r.msg;
      EXPECT_TRUE(f->offered.empty()) << r.msg;
      EXPECT_EQ(f->took, discard ? std::vector<unsigned>{} : std::vector<unsigned>{r.msg}) << r.msg << " " << discard;
    }
  }
  events.discard = 0;
  f->took.clear();
  tqfld::smClickDiscardedUnq = f->uniqueid();
  WNDsendMessage(f->hwnd(), kWMlButtonDblClk, 0, WNDpackPoint(5, 5));
  EXPECT_EQ(f->took, (std::vector<unsigned>{kWMlButtonDown, kWMlButtonUp, kWMlButtonDblClk}));
  // A press whose pushed event has run before the double click comes is
  // not played again: the field has each message once (the release from
  // the press, which finds the button up).
  tqfld::smSendEventsAtOnce = 0;
  f->took.clear();
  WNDsendMessage(f->hwnd(), kWMlButtonDown, 0, WNDpackPoint(5, 5));
  EXPECT_EQ(tqfld::smClickDiscardedUnq, f->uniqueid()) << "the press waits on the stack";
  gstack->exec();
  EXPECT_EQ(tqfld::smClickDiscardedUnq, 0);
  WNDsendMessage(f->hwnd(), kWMlButtonDblClk, 0, WNDpackPoint(5, 5));
  EXPECT_EQ(f->took, (std::vector<unsigned>{kWMlButtonDown, kWMlButtonUp, kWMlButtonDblClk}));
  tqfld::smSendEventsAtOnce = 1;
  tqfld::smClickDiscardedUnq = 0;
  tqfld::setCurField(nullptr);
  delete f;
}

// A click on a window behind brings it to the front and every field
// hears so (standard message 6); a click that says so sends the window
// that was on top to the back. A window instance in front opened with
// the code that keeps the others back leaves them behind and takes their
// clicks from them.
TEST_F(FieldWindow, AClickBringsItsWindowForwardUnlessTheFrontWindowKeepsItBack) {
  hearevents({tqappfile::kMouseEvents});
  struct frontfield : tqwfld {
    frontfield() : tqwfld(700) {}
    short getmodal() const override { return modal; }
    short modal = 0;
  };
  struct hearing : tqfld {
    using tqfld::tqfld;
    intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override {
      if (message == kStdMessage + kStdWindowToFront) heard++;
      return tqfld::WndProc(message, wParam, lParam);
    }
    bool paint(HWNDstruct*, WNDpaintStruct*) override {
      paints++;
      return true;
    }
    int heard = 0;
    int paints = 0;
  };
  FLDcreateStruct c = at(9, qrect{70, 10, 85, 60});
  auto* listener = new hearing(&c);
  ASSERT_TRUE(listener->setup(&c));
  frontfield backfield, frontfld;
  tqwnd back(&backfield, qrect{300, 300, 349, 349}, 0, 0);
  tqwnd front(&frontfld, qrect{300, 400, 349, 449}, 0, 0);
  backfield.setWind(&back);
  frontfld.setWind(&front);
  const auto order = [] {
    std::vector<tqwnd*> out;
    for (tqwnd* w = nullptr; tqwnd::nextWindow(w);)
      if (w->isvisible()) out.push_back(w);
    return out;
  };
  const auto behind = [&] {
    for (tqwnd* w : {&back, &front}) {
      w->setvisible(1);
      w->tofront(1, 1);
    }
    ASSERT_EQ(order(), (std::vector<tqwnd*>{&front, &back, wnd}));
    listener->heard = 0;
    events.log.clear();
  };
  const unsigned long point = WNDpackPoint(5, 5);

  behind();
  wndevents::updateWindows();
  listener->inval(nullptr);
  listener->paints = 0;
  WNDsendMessage(first->hwnd(), kWMlButtonDown, 0, point);
  EXPECT_EQ(order(), (std::vector<tqwnd*>{wnd, &front, &back}));
  EXPECT_EQ(listener->heard, 1);
  EXPECT_EQ(listener->paints, 1) << "the window is brought up to date as it comes forward";
  EXPECT_EQ(events.codes().back(), 10) << "the click goes on to the field";

  behind();
  tqcFldCarry sendsBack(kEvWindowFieldClick, first, nullptr, 0);
  sendsBack.message = static_cast<int16_t>(kWMlButtonDown);
  sendsBack.sendTopBack = 1;
  fieldevents().send(sendsBack);
  EXPECT_EQ(order(), (std::vector<tqwnd*>{wnd, &back, &front})) << "the window on top went to the back";

  // A click whose command stays behind leaves the window order alone and
  // tells the window click's method so; the click itself goes on.
  behind();
  tqcFldCarry staying(kEvWindowFieldClick, first, nullptr, 0);
  staying.message = static_cast<int16_t>(kWMlButtonDown);
  auto* click = new tqcEv(0, wnd);
  click->stayBehind = 1;
  staying.setCmd(click);
  tqcmd* handedBack = nullptr;
  executeFieldEvent(staying, handedBack);
  EXPECT_EQ(order(), (std::vector<tqwnd*>{&front, &back, wnd}));
  EXPECT_EQ(listener->heard, 0);
  EXPECT_EQ(handedBack, click) << "the click is passed on";
  delete handedBack;
  const auto windowClick =
      std::find_if(events.log.begin(), events.log.end(), [](const seen& s) { return s.code == 7; });  // the window click
  ASSERT_NE(windowClick, events.log.end());
  EXPECT_EQ(windowClick->parms, (std::vector<std::pair<short, int32_t>>{{6, 0}, {36, 1}}));

  behind();
  frontfld.modal = 1167;
  EXPECT_EQ(WNDsendMessage(first->hwnd(), kWMlButtonDown, 0, point), 0u);
  EXPECT_EQ(order(), (std::vector<tqwnd*>{&front, &back, wnd}));
  EXPECT_EQ(listener->heard, 0);
  for (const seen& s : events.log) EXPECT_NE(s.code, 10) << "the click reaches no field";
  front.setvisible(0);
  back.setvisible(0);
  wnd->tofront(1, 1);
  delete listener;
}

// Two window instances' windows side by side, each with its window field.
struct twowindows {
  tqwfld firstfield{700}, secondfield{700};
  tqwnd first{&firstfield, qrect{300, 300, 349, 349}, 0, 0};
  tqwnd second{&secondfield, qrect{300, 400, 349, 449}, 0, 0};
  twowindows() {
    firstfield.setWind(&first);
    secondfield.setWind(&second);
  }
};

// A click on a child window brings its parent window forward in its
// place when the child is marked as a child window or its parent is a
// sheet; the links go when either window closes.
TEST_F(FieldWindow, AClickOnAChildWindowBringsItsParentForward) {
  twowindows two;
  tqwnd& parent = two.first;
  tqwnd& other = two.second;
  const struct {
    bool marked;
    bool parentIsSheet;
    tqwnd* comesForward;
  } rows[] = {{true, false, &parent}, {false, true, &parent}, {false, false, wnd}};
  for (const auto& r : rows) {
    wnd->setParentWindow(&parent, r.marked);
    ASSERT_EQ(parent.childWindow, wnd);
    for (tqwnd* w : {wnd, &parent, &other}) {
      w->setvisible(1);
      w->tofront(1, 1);
    }
    ASSERT_EQ(tqwnd::topWindow(), &other);
    if (r.parentIsSheet) parent.linkFlags |= tqwnd::kLinkSheet;
    WNDsendMessage(first->hwnd(), kWMlButtonDown, 0, WNDpackPoint(5, 5));
    parent.linkFlags &= static_cast<uchar>(~tqwnd::kLinkSheet);
    EXPECT_EQ(tqwnd::topWindow(), r.comesForward) << r.marked << r.parentIsSheet;
  }
  wnd->setParentWindow(nullptr, false);
  EXPECT_EQ(parent.childWindow, nullptr);
  parent.setvisible(0);
  other.setvisible(0);
  wnd->tofront(1, 1);

  // Closing the parent, or the child, lets go of the link on the other side.
  auto* closingParent = new tqwnd(nullptr, qrect{300, 300, 349, 349}, 0, 0);
  wnd->setParentWindow(closingParent, true);
  EXPECT_TRUE(closingParent->wclose(1, 0));
  EXPECT_EQ(wnd->parentWindow, nullptr);
  EXPECT_FALSE(wnd->isChildWindow);
  auto* closingChild = new tqwnd(nullptr, qrect{300, 300, 349, 349}, 0, 0);
  closingChild->setParentWindow(wnd, true);
  ASSERT_EQ(wnd->childWindow, closingChild);
  EXPECT_TRUE(closingChild->wclose(0, 0));
  EXPECT_EQ(wnd->childWindow, nullptr) << "let go as it is marked closing";
  tqwnd::checkwclosed();
}

// A key that steps through the windows brings one forward through its
// window field's event 7, which the window's method hears; the window that
// was on top goes to the back only when the event says so.
TEST_F(FieldWindow, AWindowBroughtForwardSendsTheTopOneBackWhenAsked) {
  twowindows two;
  tqwnd& behind = two.first;
  tqwnd& top = two.second;
  const auto last = [] {
    tqwnd* at = nullptr;
    for (tqwnd* w = nullptr; tqwnd::nextWindow(w);)
      if (w->isvisible()) at = w;
    return at;
  };
  for (const uchar sendBack : {uchar{1}, uchar{0}}) {
    for (tqwnd* w : {&behind, &top}) {
      w->setvisible(1);
      w->tofront(1, 1);
    }
    ASSERT_EQ(tqwnd::topWindow(), &top);
    ASSERT_NE(last(), &top);
    events.log.clear();
    EXPECT_EQ(raiseWindowToFront(&behind, sendBack), 1);
    EXPECT_EQ(tqwnd::topWindow(), &behind) << int(sendBack);
    EXPECT_EQ(last() == &top, sendBack != 0) << int(sendBack);
    const std::vector<int32_t> codes = events.codes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), kEvWindowToFront), codes.end()) << int(sendBack);
  }
  behind.setvisible(0);
  top.setvisible(0);
  wnd->tofront(1, 1);
  EXPECT_EQ(raiseWindowToFront(nullptr, 1), 0);
}

// A window brought forward without a click shows when it is hidden; a
// click brings no hidden window up.
TEST_F(FieldWindow, AWindowBroughtForwardWithoutAClickShows) {
  twowindows two;
  tqwnd& hidden = two.first;
  for (const int32_t number : {2, 1}) {
    hidden.setvisible(0);
    wnd->tofront(1, 1);
    tqcFldCarry e(kEvWindowToFront, &two.firstfield, nullptr, number);
    if (number == 1) e.message = static_cast<int16_t>(kWMlButtonDown);
    fieldevents().send(e);
    EXPECT_EQ(hidden.isvisible(), number == 2) << number;
    EXPECT_EQ(tqwnd::topWindow() == &hidden, number == 2) << number;
  }
  hidden.setvisible(0);
  wnd->tofront(1, 1);
}

// The base's answers to messages its callers ask every field.
TEST_F(FieldWindow, TheBaseAnswersItsCallersQuestions) {
  FLDcreateStruct c = at(9, qrect{70, 10, 85, 60});
  auto* plain = new tqfld(&c);
  ASSERT_TRUE(plain->setup(&c));
  HWNDstruct* const h = plain->hwnd();
  const struct {
    unsigned msg;
    unsigned long wParam;
    uint32_t answer;
  } answers[] = {{1043, 1, 0},     {1043, 2, 0},     {1043, 3, 0},     {1043, 4, static_cast<uint32_t>(-1)},
                 {1043, 5, static_cast<uint32_t>(-1)}, {28679, 1, 0},    {28679, 2, 1},    {28679, 3, 1},
                 {1030, 0, 1},     {1040, 0, 1},     {1051, 0, 1},     {1077, 0, 1},     {28684, 0, 1},
                 {1038, 0, 0},     {1042, 0, 0},     {1057, 0, 0},     {1058, 0, 0},     {1060, 0, 0},
                 {1061, 0, 0},     {28686, 0, 0},    {1028, 0, 1},     {1029, 0, 1},     {1059, 0, 1},
                 {1027, 0, 1},     {1026, 0, 1},     {1064, 1, 0}};
  for (const auto& a : answers) EXPECT_EQ(WNDsendMessage(h, a.msg, a.wParam, 0), a.answer) << a.msg << " " << a.wParam;
  EXPECT_TRUE(WNDgetWindowLong(h, -20) & 0x4000000) << "1064 set the bit";
  WNDsendMessage(h, 1064, 0, 0);
  EXPECT_FALSE(WNDgetWindowLong(h, -20) & 0x4000000);
  // The text settings (1063) and the rectangle in the parent (1052).
  const GDItextSpecStruct spec{sans(13), 1, kJstRight, 0x123456};
  plain->setTextSpec(spec);
  GDItextSpecStruct copied{};
  EXPECT_EQ(WNDsendMessage(h, 1063, 0, reinterpret_cast<unsigned long>(&copied)), 1u);
  EXPECT_EQ(std::make_tuple(copied.font.size, copied.style, copied.justification, copied.colour),
            std::make_tuple(spec.font.size, spec.style, spec.justification, spec.colour));
  EXPECT_EQ(WNDsendMessage(h, 1063, 0, 0), 1u);
  qrect place{};
  EXPECT_EQ(WNDsendMessage(h, 1052, 0, reinterpret_cast<unsigned long>(&place)), 1u);
  EXPECT_EQ(std::make_tuple(place.top, place.left, place.bottom, place.right), std::make_tuple(70, 10, 85, 60));
  EXPECT_EQ(WNDsendMessage(top->hwnd(), 1052, 0, reinterpret_cast<unsigned long>(&place)), 0u)
      << "a window without parent";
  // Painting a row's data leaves the hot look as it was.
  plain->state(1) |= tqfld::kState1Hot;
  WNDsendMessage(h, 1062, 0, 0);
  EXPECT_TRUE(plain->state(1) & tqfld::kState1Hot);
  // The size limits are the window layer's, worked out from the field's
  // children (the default would leave the record as it came).
  FLDcreateStruct inner;
  inner.parent = plain;
  inner.parentwnd = h;
  inner.rect = qrect{2, 30, 9, 45};
  auto* child = new tqfld(&inner);
  ASSERT_TRUE(child->setup(&inner));
  WNDminMaxInfo asked, layer;
  asked.mintrackh = asked.mintrackv = -7;
  EXPECT_EQ(WNDsendMessage(h, kWMminMax, 0, reinterpret_cast<unsigned long>(&asked)), 0u);
  WNDgetMinMaxInfo(h, &layer);
  EXPECT_EQ(std::make_tuple(asked.mintrackv, asked.mintrackh, asked.maxtrackv, asked.maxtrackh),
            std::make_tuple(layer.mintrackv, layer.mintrackh, layer.maxtrackv, layer.maxtrackh));
  EXPECT_NE(asked.mintrackh, -7);
  // Outside the runtime: a field of kind 231; any other field in a window
  // of no development-environment task answers the program's flag.
  struct development : gnumservice {
    void appflags(gnumflags& flags) override {
      flags = gnumflags{};
      flags.runtimeOnly = runtimeOnly;
    }
    uchar runtimeOnly = 0;
  } program;
  gnumservice* const was = setgnumservice(&program);
  FLDcreateStruct outside = at(10, qrect{70, 70, 85, 90});
  outside.kind = 231;
  auto* ide = new tqfld(&outside);
  ASSERT_TRUE(ide->setup(&outside));
  for (const uchar runtimeOnly : {uchar{0}, uchar{1}}) {
    program.runtimeOnly = runtimeOnly;
    EXPECT_EQ(WNDsendMessage(h, 1050, 0, 0), runtimeOnly);
    wnd->flags |= 0x20;
    EXPECT_EQ(WNDsendMessage(h, 1050, 0, 0), runtimeOnly) << "the window's flag alone";
    wnd->flags &= static_cast<uchar>(~0x20);
    EXPECT_EQ(WNDsendMessage(ide->hwnd(), 1050, 0, 0), 1u);
  }
  setgnumservice(was);
  delete ide;
  delete plain;
}

// While callers move windows their moves and size changes are not told
// (a restore is); while fields are being made no event method runs.
TEST_F(FieldWindow, MoveEventsAndMethodsCanBeHeldOff) {
  events.log.clear();
  domoveevent = 0;
  for (int32_t code : {32, 33, 34, 35, 36}) raiseFieldEvent(code, second, nullptr, nullptr, 0, 1);
  domoveevent = 1;
  EXPECT_EQ(events.codes(), std::vector<int32_t>{34});
  events.log.clear();
  raiseFieldEvent(35, second, nullptr, nullptr, 0, 1);
  EXPECT_EQ(events.codes(), std::vector<int32_t>{35});
  events.log.clear();
  {
    const noedwc making;
    tqcFld tab(43, second, nullptr, 0);
    EXPECT_EQ(fieldevents().send(tab), 0);
    EXPECT_EQ(doFieldEdwc(43, second, nullptr), 1) << "the event goes on";
  }
  EXPECT_TRUE(events.log.empty());
}


// Background objects answer their place, size, colours, pattern,
// visibility and font size through notation, as their kinds allow.
TEST(BackgroundObjectNotation, AttributesFollowTheirKinds) {
  constexpr short kGet = tqfld::kOpGet, kSet = tqfld::kOpAssign, kCan = tqfld::kOpCanAssign;
  tqbobj text, rect, line;
  text.kind = tqbobj::kText;
  rect.kind = tqbobj::kRect;
  line.kind = tqbobj::kLine;
  for (tqbobj* o : {&text, &rect, &line}) o->rect = qrect{10, 20, 29, 69};
  text.text.font = qfnt{12, 1, 0, 0, 0};
  EXPECT_EQ(bobjcall(rect, 403, kGet), 20);
  EXPECT_EQ(bobjcall(rect, 404, kGet), 50);
  // A shape takes at least 4; a line any size; a text's height of -2 is
  // two lines of its font.
  EXPECT_EQ(bobjcall(rect, 404, kSet, 2), 1);
  EXPECT_EQ(bobjcall(rect, 404, kGet), 4);
  EXPECT_EQ(bobjcall(rect, 403, kSet, 0), 1);
  EXPECT_EQ(bobjcall(rect, 403, kGet), 4);
  EXPECT_EQ(bobjcall(line, 404, kSet, 1), 1);
  EXPECT_EQ(bobjcall(line, 404, kGet), 1);
  EXPECT_EQ(bobjcall(text, 403, kSet, -2), 1);
  EXPECT_EQ(bobjcall(text, 403, kGet), 2 * GDIfontHeight(&text.text.font));
  // Moving keeps the size.
  EXPECT_EQ(bobjcall(rect, 401, kSet, 50), 1);
  EXPECT_EQ(rect.rect.top, 50);
  EXPECT_EQ(rect.rect.bottom, 53);
  // The default colour stands for each colour's own default.
  EXPECT_EQ(bobjcall(rect, 416, kSet, static_cast<int32_t>(0x80000031)), 1);
  EXPECT_EQ(rect.backcolour, 0x8000002Eu);
  EXPECT_EQ(bobjcall(text, 721, kSet, static_cast<int32_t>(0x80000031)), 1);
  EXPECT_EQ(+text.text.colour, 0x80000008u);
  EXPECT_EQ(bobjcall(line, 416, kCan), 0) << "a line has no fill";
  EXPECT_EQ(bobjcall(line, 720, kSet, static_cast<int32_t>(0x80000031)), 1);
  EXPECT_EQ(+line.border.pen.colour, 0x80000030u);
  EXPECT_EQ(bobjcall(text, 720, kCan), 0) << "a text draws no line";
  EXPECT_EQ(bobjcall(rect, 721, kCan), 0) << "a shape has no text";
  // Patterns above 15 are refused; 15 fills nothing.
  EXPECT_EQ(bobjcall(rect, 417, kSet, 16), -99);
  EXPECT_EQ(bobjcall(rect, 417, kSet, 15), 1);
  EXPECT_EQ(rect.pattern, tqbobj::kNoFill);
  EXPECT_EQ(bobjcall(rect, 446, kSet, 0), 1);
  EXPECT_FALSE(rect.shown());
  EXPECT_EQ(bobjcall(rect, 446, kGet), 0);
  EXPECT_EQ(bobjcall(text, 466, kSet, 300), 0) << "not a valid size";
  EXPECT_EQ(bobjcall(text, 466, kSet, 14), 1);
  EXPECT_EQ(text.text.font.size, 14);
  EXPECT_EQ(bobjcall(text, 1, kCan), 0);
  EXPECT_EQ(bobjcall(text, 999, kGet), -99);
  // Float edges: the stored code for the right edge (1) comes back.
  EXPECT_EQ(bobjcall(rect, 470, kSet, 1), 1);
  EXPECT_EQ(bobjcall(rect, 470, kGet), 1);
  EXPECT_EQ(bobjcall(text, 441, kGet), tqbobj::kText);
  // A text assigned becomes the object's text and its tokens (made
  // through the engine's name services).
  dmcservice* const names = setdmcservice(namesdmcservice());
  tqitemref item(tqitemref::kPlainItem, nullptr, 0);
  locptype loc;
  fldval given;
  given.setchar(str255("Total: [1+2]", kCsetNative), 0);
  fldval* parms[1] = {&given};
  valpasstype vp(&item, loc, reinterpret_cast<uchar*>(parms), -1);
  fldval answer;
  const bool set = text.udAttrib(&item, 444, kSet, 0, vp, answer);
  setdmcservice(names);
  ASSERT_TRUE(set);
  EXPECT_EQ(answer.getlong(), 1);
  EXPECT_EQ(text.data, "Total: [1+2]");
  EXPECT_EQ(text.calc.gettype(), fftCalculation);
  EXPECT_EQ(bobjcall(rect, 444, kGet), -99) << "a shape has no text";
  // Text style as a sum of style bits; the old form's justification 3
  // reads as left except on a report object.
  EXPECT_EQ(bobjcall(text, 467, kSet, 3), 1);
  EXPECT_EQ(text.text.style, 3);
  EXPECT_EQ(bobjcall(text, 467, kSet, 40), -99) << "no such style: not handled";
  EXPECT_EQ(text.text.style, 3);
  EXPECT_EQ(bobjcall(text, 468, kSet, 3), 1);
  EXPECT_EQ(text.text.justification, 0);
  text.flags |= tqbobj::kFlagReport;
  EXPECT_EQ(bobjcall(text, 468, kSet, 3), 1);
  EXPECT_EQ(text.text.justification, 3);
  EXPECT_EQ(bobjcall(rect, 468, kCan), 0);
}

// Designed, a status bar's attributes are those of its active pane: the
// separator (1163) is on only for 1, the pane count stays within 20.
TEST_F(FieldWindow, ADesignedStatusBarSetsItsActivePanesSeparatorAndCount) {
  FLDcreateStruct c = at(9, qrect{0, 0, 19, 299});
  c.flags |= 0x01;
  auto* bar = new tqfStatusbar(&c);
  ASSERT_TRUE(bar->setup(&c));
  bar->setupFromDescription("60,50");
  const auto notation = [&](short attribute, short operation, int32_t value) {
    return notationcall(
        [&](tqitemref* item, valpasstype& vp, fldval& result) {
          return bar->udAttrib(item, attribute, operation, 0, vp, result);
        },
        value);
  };
  constexpr short kSeparator = 1163, kPanes = 895;
  EXPECT_EQ(notation(kSeparator, tqfld::kOpCanAssign, 0), 0) << "no active pane";
  bar->setactivepane(2);
  EXPECT_EQ(notation(kSeparator, tqfld::kOpCanAssign, 0), 1);
  EXPECT_EQ(notation(kSeparator, tqfld::kOpAssign, 1), 1);
  EXPECT_EQ(notation(kSeparator, tqfld::kOpGet, 0), 1);
  EXPECT_EQ(notation(kSeparator, tqfld::kOpAssign, 2), 1);
  EXPECT_EQ(notation(kSeparator, tqfld::kOpGet, 0), 0) << "only 1 draws the separator";
  EXPECT_EQ(notation(kPanes, tqfld::kOpAssign, 21), 0);
  EXPECT_EQ(notation(kPanes, tqfld::kOpGet, 0), 2);
  EXPECT_EQ(notation(kPanes, tqfld::kOpAssign, 5), 1);
  EXPECT_EQ(bar->panecount(), 5);
}

// A tab strip's tooltip holds one tip per tab, cut at single commas (two
// stand for one): the request over a tab gets that tab's tip over it;
// a tab without a tip, or a point below the tabs, gets none.
TEST_F(FieldWindow, ATabStripShowsTheTipOfTheTabUnderThePoint) {
  // The calculation engine as the tooltip sees it: every tip calculation
  // gives the one text.
  struct tips : calcservice {
    int16_t evalcalc(tqtrans*, const locptype&, short, const uchar*, int32_t, ffttype, short,
                     fldval& result) override {
      const std::string text = "first,second,,more";
      result.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()), 0);
      return 0;
    }
  } engine;
  calcservice* const engineBefore = setcalcservice(&engine);
  FLDcreateStruct c = at(9, qrect{100, 0, 130, 299});
  auto* strip = new tqfTabStrip(&c);
  ASSERT_TRUE(strip->setup(&c));
  strip->setupTabsFromString("One,Two,Three", 0);
  const std::string text = "con(\"tips\")";
  dmcservice* const names = setdmcservice(namesdmcservice());
  fldval calc;
  ASSERT_EQ(calc.toksetcalc(locptype{}, 0, kCsetNative, reinterpret_cast<const uchar*>(text.data()),
                            static_cast<int32_t>(text.size())),
            0);
  short kind = 0;
  uchar* tokens = nullptr;
  int32_t n = 0;
  hptrlock lock;
  calc.getcalc(kind, tokens, n, lock);
  strip->toolTipCalc(tokens, static_cast<short>(n));
  const uchar before = tqfld::smToolTipsOn;
  tqfld::smToolTipsOn = 1;
  qrect one, two, three;
  strip->getTabRect(1, &one);
  strip->getTabRect(2, &two);
  strip->getTabRect(3, &three);
  const auto ask = [&](int32_t h, int32_t v) {
    FLDtoolTip tip;
    tip.h = h;
    tip.v = v;
    WNDsendMessage(strip->hwnd(), 1035, 1, reinterpret_cast<unsigned long>(&tip));
    return tip;
  };
  const FLDtoolTip overOne = ask(one.left + 2, 3);
  ASSERT_TRUE(overOne.filled);
  EXPECT_EQ(std::string(overOne.text.view()), "first");
  EXPECT_EQ(overOne.rect.left, one.left);
  EXPECT_EQ(overOne.rect.right, one.right);
  const FLDtoolTip overTwo = ask(two.right - 2, 3);
  ASSERT_TRUE(overTwo.filled);
  EXPECT_EQ(std::string(overTwo.text.view()), "second,more");
  EXPECT_GT(overTwo.v, overTwo.rect.bottom) << "the tip shows below the tabs";
  EXPECT_FALSE(ask(three.right - 2, 3).filled) << "the third tab has no tip";
  EXPECT_FALSE(ask(one.left + 2, 29).filled) << "below the tab row";
  tqfld::smToolTipsOn = 0;
  EXPECT_FALSE(ask(one.left + 2, 3).filled) << "tips off";
  tqfld::smToolTipsOn = before;
  setdmcservice(names);
  setcalcservice(engineBefore);
}
