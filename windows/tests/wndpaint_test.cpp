// An open window instance drawn: its client window takes the class's
// bounds and background, each field with a place in its record gets its
// window there and paints what it shows, and a click on a push button
// reaches the button's event method through the window layer's events.

#include <SDL2/SDL.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include "app/deskevents.h"
#include "engine/stacks.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tests/golden.h"
#include "platform/wndevents.h"
#include "windows/tests/windowsfx.h"
#include "windows/wrprops.h"
#include "fields/tqfdroplist.h"

namespace {

using windowstest::fieldsfx;
using namespace windowstest;

class WindowPainting : public fieldsfx {
 protected:
  static constexpr short kName = 5, kSave = 6;
  void SetUp() override {
    fieldsfx::SetUp();
    WND_init();
    startDeskEvents();
    // A window of 240 by 120 with an entry field showing v and a button.
    {
      classholder cls(fmtref{host.get(), win});
      ASSERT_TRUE(wrprops::setwbnd(*cls.get(), qrect{40, 40, 160, 280}));
      wrprops::setwbcol(*cls.get(), 0xE0E0E0, false);
      ASSERT_EQ(host->save(win, nullptr), 0);
    }
    place(kName, "shown", "v", 0, 10, 10, 20, 100);
    place(kSave, "save", nullptr, kPushButtonType, 50, 10, 24, 60, "Save");
    method(win, kSave, "$event", "on event 10\nset #S1 to concat(#S1,'clicked ',v)");
    run("set #S1 to ''");
  }
  void TearDown() override {
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    fieldsfx::TearDown();
  }
  // Field n of the given type placed at top, left with height and width,
  // in the default colours; a button shows text.
  void place(short n, const char* name, const char* data, int32_t type, int32_t top, int32_t left, int32_t height,
             int32_t width, const char* text = nullptr) {
    addfield(n, name, data, 0, 0, type, 0, 0, [&](crbtype* r) {
      r->setlong(convrec::kObjTop, top);
      r->setlong(convrec::kObjLeft, left);
      r->setlong(convrec::kObjHeight, height);
      r->setlong(convrec::kObjWidth, width);
      r->setlong(convrec::kObjForeground, static_cast<int32_t>(wrprops::kDefaultColour));
      r->setlong(convrec::kObjBackground, static_cast<int32_t>(wrprops::kDefaultColour));
      r->setlong(convrec::kObjColour31, static_cast<int32_t>(wrprops::kDefaultColour));
      r->setlong(convrec::kObjColour32, static_cast<int32_t>(wrprops::kDefaultColour));
      r->setlong(convrec::kObjBorder, kSolidPattern);
      if (text != nullptr) {
        fldval calc;
        const std::string quoted = std::string("\"") + text + "\"";
        ASSERT_EQ(calc.toksetcalc(classloc(host.get(), win), kButtonTextCalc, 0,
                                  reinterpret_cast<const uchar*>(quoted.data()), static_cast<int32_t>(quoted.size())),
                  0);
        r->putfval(convrec::kObjData, calc);
      }
    });
  }
  static constexpr short kButtonTextCalc = 1;
  static constexpr int32_t kSolidPattern = 1;
  static constexpr int32_t kModelessEnterData = 0x2000;
  // Runs what the desktop's events pushed until nothing is left.
  static void settle() {
    wndevents::dispatchEvents(0);
    while (eventpass()) {
    }
  }
  void click(OSwindow* os, int32_t x, int32_t y) {
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e;
      SDL_zero(e);
      e.type = type;
      e.button.windowID = os->id();
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = x;
      e.button.y = y;
      SDL_PushEvent(&e);
    }
    settle();
  }
};

TEST_F(WindowPainting, TheWindowDrawsItsFieldsAndAClickReachesTheButtonsMethod) {
  hearevents({tqappfile::kMouseEvents});
  run("set $clib.$classes.Win.$cvars.v to 42");
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->haswindow());
  tqfld* shown = w->fldfromnum(kName);
  tqfld* save = w->fldfromnum(kSave);
  ASSERT_NE(shown, nullptr);
  ASSERT_NE(save, nullptr);
  EXPECT_TRUE(shown->haswindow());
  EXPECT_TRUE(save->haswindow());
  // Fields without a place in their record have no window.
  EXPECT_FALSE(w->fldfromnum(kFa)->haswindow());
  OSwindow* os = w->getwnd()->window();
  ASSERT_NE(os, nullptr);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(os->backbuffer(), "window_instance", golden::tolerance{8, 40}));
  click(os, 30, 60);
  EXPECT_EQ(log(), "clicked 42");
  // A click beside the button reaches no method.
  click(os, 200, 100);
  EXPECT_EQ(log(), "");
}

// Places no window can have, as a damaged or foreign class may store
// them: the field is made without a window, the others with theirs.
TEST_F(WindowPainting, AFieldPlacedWhereNoWindowCanBeHasNone) {
  struct { int32_t top, left, height, width; } bad[] = {
      {2147483000, 10, 20, 20}, {10, -40000, 20, 20}, {10, 10, 0, 20}, {10, 10, 20, -5}, {30000, 10, 5000, 20}};
  short n = 7;
  for (const auto& b : bad) {
    const std::string name = "bad" + std::to_string(n);
    place(n, name.c_str(), nullptr, 0, b.top, b.left, b.height, b.width);
    ++n;
  }
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  for (short k = 7; k < n; ++k) {
    SCOPED_TRACE(k);
    ASSERT_NE(w->fldfromnum(k), nullptr);
    EXPECT_FALSE(w->fldfromnum(k)->haswindow());
  }
  EXPECT_TRUE(w->fldfromnum(kName)->haswindow());
  wndevents::updateWindows();
}

// A field's record gives its fill: the pattern in the record's foreground
// colour over its background colour.
TEST_F(WindowPainting, AFieldIsFilledWithItsRecordsPatternAndColours) {
  constexpr int32_t kChecks = 11;  // one pixel in two, alternating by row
  constexpr uint32_t kFore = 0x0000FF, kBack = 0x00FF00;
  addfield(7, "checked", nullptr, 0, 0, 0, 0, 0, [&](crbtype* r) {
    r->setlong(convrec::kObjTop, 80);
    r->setlong(convrec::kObjLeft, 120);
    r->setlong(convrec::kObjHeight, 20);
    r->setlong(convrec::kObjWidth, 40);
    r->setlong(convrec::kObjForeground, static_cast<int32_t>(kFore));
    r->setlong(convrec::kObjBackground, static_cast<int32_t>(kBack));
    r->setlong(convrec::kObjBorder, kChecks);
  });
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  tqfld* f = w->fldfromnum(7);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->pattern(), kChecks);
  OSwindow* os = w->getwnd()->window();
  ASSERT_NE(os, nullptr);
  wndevents::updateWindows();
  cairo_surface_t* s = os->backbuffer();
  ASSERT_NE(s, nullptr);
  cairo_surface_flush(s);
  const auto* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  // The colours of two neighbouring pixels inside the field, in 0xBBGGRR.
  const auto at = [&](int x, int y) {
    const uint32_t p = reinterpret_cast<const uint32_t*>(data + y * stride)[x];
    return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
  };
  const uint32_t a = at(140, 95), b = at(141, 95);
  EXPECT_NE(a, b);
  EXPECT_TRUE((a == kFore && b == kBack) || (a == kBack && b == kFore)) << std::hex << a << " " << b;
}


// A drop list made from its record, in the default colours, in a window
// where fields are entered: its text area is filled as the entry field's
// is, a click opens its list and a click on a line picks that line, which
// runs its click method (event 5: the drop list takes the press itself).
TEST_F(WindowPainting, ADropListFromItsRecordShowsTheEntryFillAndPicksAClickedLine) {
  constexpr short kKind = 7;
  constexpr int32_t kDropListType = 8, kTop = 80, kLeft = 10;
  {
    classholder cls(fmtref{host.get(), win});
    int32_t style = 0;
    uint32_t flags = 0;
    wrprops::getwsty(*cls.get(), style, flags);
    ASSERT_TRUE(wrprops::setwsty(*cls.get(), style | kModelessEnterData, flags));
    ASSERT_EQ(host->save(win, nullptr), 0);
  }
  place(kKind, "kind", nullptr, kDropListType, kTop, kLeft, 22, 120);
  {
    classholder c(fmtref{host.get(), win});
    crbtype* r = convrec::definitionrow(c->getfldcrb(kKind, 0), kKind, convrec::objectdef(), convrec::kObjColumns);
    ASSERT_NE(r, nullptr);
    fldval lines;
    lines.setchar(str255("fresh\rdried\rfrozen", kCsetNative), 0);
    r->putfval(convrec::kObjStyle, lines);
    c->setalt(kFmtColFields);
    ASSERT_EQ(host->save(win, nullptr), 0);
  }
  method(win, kKind, "$event", "on event 5\nset #S1 to concat(#S1,'picked')");
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  OSwindow* os = w->getwnd()->window();
  ASSERT_NE(os, nullptr);
  auto* list = dynamic_cast<tqfDroplist*>(w->fldfromnum(kKind));
  ASSERT_NE(list, nullptr);
  wndevents::updateWindows();
  const auto pixel = [&](int x, int y) {
    cairo_surface_t* s = os->backbuffer();
    cairo_surface_flush(s);
    const auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
  };
  EXPECT_EQ(pixel(kLeft + 30, kTop + 11), pixel(10 + 90, 10 + 5)) << "the text area against the entry field's";
  click(os, kLeft + 20, kTop + 10);
  tqfPopupDropList* popup = tqfDroplist::openPopup();
  ASSERT_NE(popup, nullptr);
  qrect at, root;
  WNDgetWindowRect(popup->hwnd(), &at);
  WNDgetWindowRect(w->hwnd(), &root);
  log();
  click(os, kLeft + 20, at.top - root.top + 1 + popup->lineheight() * 3 / 2);
  EXPECT_FALSE(list->isdropped());
  EXPECT_EQ(list->curline(), 2);
  EXPECT_EQ(log(), "picked");
  run("close window w1");
}

}  // namespace
