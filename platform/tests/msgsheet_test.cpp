// Message sheets over a window (offscreen driver, keys and clicks pushed as
// SDL events before the sheet's loop runs): the styles' buttons, default
// and cancel buttons, Return, Escape and Command-period, clicks on the
// buttons and elsewhere, and the sheet gone afterwards.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "platform/hwnd.h"
#include "platform/msgsheet.h"
#include "platform/dlgdraw.h"
#include "platform/tests/golden.h"
#include "platform/oswindow.h"
#include "platform/tqwnd.h"
#include "platform/userbreak.h"
#include "platform/wndevents.h"

namespace {

void pushKey(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  SDL_Event e;
  SDL_zero(e);
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  SDL_PushEvent(&e);
}

void pushClick(uint32_t windowID, int32_t x, int32_t y) {
  SDL_Event e;
  SDL_zero(e);
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = windowID;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.clicks = 1;
  e.button.x = x;
  e.button.y = y;
  SDL_PushEvent(&e);
}

int gBells = 0;

class MessageSheet : public ::testing::Test {
 protected:
  void SetUp() override {
    WND_init();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    parent = new tqwnd(nullptr, qrect{100, 100, 399, 599}, 0, 0);
    parent->tofront(1, 1);
    gBells = 0;
    msgsheet::setbell([] { gBells++; });
  }
  void TearDown() override {
    msgsheet::setbell(nullptr);
    delete parent;
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  int32_t open(eSheetStyle style) {
    message_sheet_info_struct info(style, "Save changes?", "They are lost otherwise.", 1, 0, 0);
    return openMessageSheet(*parent, info);
  }
  tqwnd* parent = nullptr;
};

TEST_F(MessageSheet, StylesChooseTheButtonsTheDefaultAndTheCancelButton) {
  struct row {
    eSheetStyle style;
    int32_t buttons, def, cancel;
  } const rows[] = {{kSheetOk, 1, 1, 0},           {kSheetOkCancel, 2, 1, 2},
                    {kSheetOkCancel2, 2, 1, 2},    {kSheetCancelDefault, 2, 2, 1},
                    {kSheetThree, 3, 1, 2},        {kSheetThreeCancelDefault, 3, 2, 1}};
  for (const row& r : rows) {
    EXPECT_EQ(msgsheet::buttons(r.style), r.buttons) << r.style;
    EXPECT_EQ(msgsheet::defaultButton(r.style), r.def) << r.style;
    EXPECT_EQ(msgsheet::cancelButton(r.style), r.cancel) << r.style;
    // Return takes the default button.
    pushKey(SDLK_RETURN);
    EXPECT_EQ(open(r.style), r.def - 1) << r.style;
  }
}

TEST_F(MessageSheet, EscapeAndCommandPeriodGoWithoutAButtonAndTheSheetGoes) {
  pushKey(SDLK_ESCAPE);
  EXPECT_EQ(open(kSheetOkCancel), -1);
  pushKey(SDLK_PERIOD, KMOD_LCTRL);
  EXPECT_EQ(open(kSheetThree), -1);
  EXPECT_EQ(parent->attached, nullptr);
  EXPECT_EQ(modalSheetParent(), nullptr);
  // Without a display, a sheet nothing can answer goes without a button.
  EXPECT_EQ(open(kSheetOk), -1);
}

TEST_F(MessageSheet, ClicksOnTheButtonsAnswerAndClicksElsewhereRingTheBell) {
  // The sheet is the next window made: SDL numbers windows in turn.
  const auto nextID = [] {
    OSwindow probe(qrect{0, 0, 9, 9}, 0);
    return probe.id() + 1;
  };
  // The buttons stand at the bottom (the sheet is 360 x 112): OK at the
  // right, Cancel left of it, the other button at the left.
  uint32_t sheet = nextID();
  pushClick(parent->window()->id(), 10, 10);
  pushClick(sheet, 30, 85);  // the other button
  EXPECT_EQ(open(kSheetThree), 2);
  EXPECT_EQ(gBells, 1);
  sheet = nextID();
  pushClick(sheet, 200, 85);  // Cancel
  EXPECT_EQ(open(kSheetThree), 1);
  sheet = nextID();
  pushClick(sheet, 30, 85);   // no other button in style 1: nothing
  pushClick(sheet, 300, 85);  // OK
  EXPECT_EQ(open(kSheetOkCancel), 0);
  EXPECT_EQ(gBells, 1);
}

// A text longer than a line is cut into lines at its spaces (a word
// longer than a line where it must be), and the sheet grows for them: its
// buttons stand 13 pixels below the last line. A short text keeps the
// sheet's size.
TEST_F(MessageSheet, ALongTextTakesLinesAndTheSheetGrowsForThem) {
  std::string longtext;
  for (int i = 0; i < 30; i++) longtext += "word" + std::to_string(i) + " ";
  const std::string unbroken(120, 'x');
  const message_sheet_info_struct shortone(kSheetOk, "Save changes?", "They are lost otherwise.", 0, 0, 0);
  EXPECT_EQ(msgsheet::size(shortone).v, 112);
  EXPECT_EQ(msgsheet::size(shortone).h, 360);
  const message_sheet_info_struct longone(kSheetOk, "The file could not be read", longtext.c_str(), 0, 0, 0);
  const qpoint tall = msgsheet::size(longone);
  EXPECT_GT(tall.v, 112);
  const std::vector<std::string> lines = dlgdraw::wraplines(longtext, 360 - 28);
  ASSERT_GT(lines.size(), 2u);
  for (const std::string& l : lines) {
    EXPECT_NE(l.front(), ' ') << l;
    EXPECT_EQ(l.find("  "), std::string::npos) << l;
  }
  EXPECT_EQ(tall.v, 38 + static_cast<int32_t>(lines.size()) * dlgdraw::lineheight() + 13 + 22 + 14);
  const std::vector<std::string> cut = dlgdraw::wraplines(unbroken, 100);
  ASSERT_GT(cut.size(), 1u);
  std::string again;
  for (const std::string& l : cut) again += l;
  EXPECT_EQ(again, unbroken) << "a long word is cut, nothing lost";
  // The OK button follows: a click where it stood on a short sheet is on
  // no button, one at its new place answers.
  const auto nextID = [] {
    OSwindow probe(qrect{0, 0, 9, 9}, 0);
    return probe.id() + 1;
  };
  const uint32_t sheet = nextID();
  pushClick(sheet, 300, 85);
  pushClick(sheet, 300, tall.v - 14 - 11);
  EXPECT_EQ(openMessageSheet(*parent, longone), 0);
}

// A check box under the texts: the sheet grows by its row, a click on
// the box or on its caption and the space bar tick and clear it, and the
// state is left where the user put it, also when the sheet went without a
// button.
TEST_F(MessageSheet, ACheckBoxIsTickedByClicksAndTheSpaceBar) {
  bool ticked = false;
  message_sheet_info_struct info(kSheetOkCancel, "Save changes?", "They are lost otherwise.", 0, 0, 0);
  info.setCheckBox("Do not show this message again", &ticked);
  const int32_t textend = 38 + dlgdraw::lineheight();
  const int32_t boxrow = textend + 10, buttons = boxrow + 18 + 13;
  EXPECT_EQ(msgsheet::size(info).v, buttons + 22 + 14);
  EXPECT_EQ(msgsheet::size(info).h, 360);
  const auto nextID = [] {
    OSwindow probe(qrect{0, 0, 9, 9}, 0);
    return probe.id() + 1;
  };
  pushKey(SDLK_SPACE);
  pushKey(SDLK_SPACE);
  pushKey(SDLK_SPACE);
  pushKey(SDLK_RETURN);
  EXPECT_EQ(openMessageSheet(*parent, info), 0);
  EXPECT_TRUE(ticked) << "three presses of the space bar";
  // The box is 14 pixels square at the left margin, centred in its row.
  const int32_t boxmiddle = boxrow + 9;
  uint32_t sheet = nextID();
  pushClick(sheet, 20, boxmiddle);        // the box
  pushClick(sheet, 14 + 14 + 6 + 20, boxmiddle);  // its caption
  pushClick(sheet, 20, boxmiddle);        // the box again
  pushClick(sheet, 340, boxmiddle);       // past the caption: nothing
  pushKey(SDLK_ESCAPE);
  EXPECT_EQ(openMessageSheet(*parent, info), -1);
  EXPECT_FALSE(ticked) << "three clicks from ticked, one beside the caption";
  // The buttons moved down under the box's row.
  sheet = nextID();
  pushClick(sheet, 20, boxmiddle);
  pushClick(sheet, 300, buttons + 11);
  EXPECT_EQ(openMessageSheet(*parent, info), 0);
  EXPECT_TRUE(ticked);
}

// The sheet as drawn, its box ticked: a click on the parent rings the
// bell, which takes the picture of the sheet on show.
cairo_surface_t* gShot = nullptr;
TEST_F(MessageSheet, ATickedCheckBoxIsDrawnUnderTheTexts) {
  bool ticked = false;
  message_sheet_info_struct info(kSheetOkCancel, "Save changes?", "They are lost otherwise.", 1, 0, 0);
  info.setCheckBox("Do not show this message again", &ticked);
  msgsheet::setbell([] {
    tqwnd* shown = tqwnd::modalSheetParent()->modalSheet;
    cairo_surface_t* b = shown->window()->backbuffer();
    cairo_surface_flush(b);
    const int w = cairo_image_surface_get_width(b), h = cairo_image_surface_get_height(b);
    gShot = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(gShot);
    cairo_set_source_surface(cr, b, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
  });
  pushKey(SDLK_SPACE);
  pushClick(parent->window()->id(), 10, 10);
  pushKey(SDLK_RETURN);
  EXPECT_EQ(openMessageSheet(*parent, info), 0);
  ASSERT_NE(gShot, nullptr);
  EXPECT_TRUE(golden::matches(gShot, "sheet_check_box", golden::tolerance{8, 60}));
  cairo_surface_destroy(gShot);
  gShot = nullptr;
}

// A sheet's own modal loop: its clicks reach it, a click elsewhere rings
// the bell, the menus are in their data-access state and events are
// blocked while it runs; it ends when asked or when the sheet goes.
struct loopseen {
  tqwnd* sheet = nullptr;
  int clicks = 0;
  bool blocked = false, linked = false;
  int32_t declining = 0;  // gBlockCarbonEvents while the loop runs
  uchar damenu = 0;
};
loopseen gSeen;
uchar gDamenu = 0;
HWNDstruct* gRoot = nullptr;

class sheetproc : public WNDprocClass {
 public:
  uint32_t WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam, unsigned long) override {
    if (msg == kWMlButtonDown) {
      gSeen.clicks++;
      gSeen.blocked = WNDblockedLevel() > 0;
      gSeen.declining = gBlockCarbonEvents.load();
      gSeen.linked = gSeen.sheet->attachedTo->modalSheet == gSeen.sheet &&
                     tqwnd::modalSheetParent() == gSeen.sheet->attachedTo;
      gSeen.damenu = gDamenu;
      tqwnd::sheetExitModalLoop(gSeen.sheet);
      return 0;
    }
    return static_cast<uint32_t>(DefWindowProc(h, msg, wParam, lParam));
  }
};

TEST_F(MessageSheet, ASheetLoopTakesItsSheetsClicksAndEndsWhenAskedOrWhenTheSheetGoes) {
  const tqwnd::damenuproc before = tqwnd::setDamenuProc([](uchar on) {
    const uchar was = gDamenu;
    gDamenu = on;
    return was;
  });
  auto* sheet = new tqwnd(nullptr, qrect{100, 150, 199, 449}, tqwnd::kKindSheet, 0);
  sheet->setSheetDrawerParent(parent);
  sheetproc proc;
  qrect client{0, 0, 99, 299};
  gRoot = doCreateWindow(nullptr, sheet->window(), kWSvisible, 0, &proc, &client, nullptr);
  sheet->tofront(1, 1);
  gSeen = loopseen{};
  gSeen.sheet = sheet;
  pushClick(parent->window()->id(), 10, 10);
  pushClick(sheet->window()->id(), 20, 20);
  tqwnd::sheetModalLoop(parent, sheet);
  EXPECT_EQ(gBells, 1) << "the click in the parent";
  EXPECT_EQ(gSeen.clicks, 1);
  EXPECT_TRUE(gSeen.blocked);
  EXPECT_TRUE(gSeen.linked);
  EXPECT_EQ(gSeen.declining, 1) << "events from other programs are declined";
  EXPECT_EQ(gSeen.damenu, 1);
  // Afterwards all is as before.
  EXPECT_EQ(gDamenu, 0);
  EXPECT_EQ(WNDblockedLevel(), 0);
  EXPECT_EQ(gBlockCarbonEvents.load(), 0);
  EXPECT_EQ(parent->modalSheet, nullptr);
  EXPECT_EQ(tqwnd::modalSheetParent(), nullptr);
  // A sheet that goes ends its loop (here a filter deletes it on a key).
  pushKey(SDLK_a);
  tqwnd::sheetModalLoop(
      parent, sheet,
      [](const SDL_Event& e, void* data) {
        if (e.type != SDL_KEYDOWN) return false;
        auto** w = static_cast<tqwnd**>(data);
        WNDdestroyWindow(gRoot);
        delete *w;
        *w = nullptr;
        return true;
      },
      &sheet);
  EXPECT_EQ(sheet, nullptr);
  EXPECT_EQ(parent->attached, nullptr);
  EXPECT_EQ(parent->modalSheet, nullptr);
  tqwnd::setDamenuProc(before);
}

}  // namespace
