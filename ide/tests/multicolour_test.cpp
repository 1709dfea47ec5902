// The multi-colour palette in a window of its own: the table and mode it
// opens in for a colour, the mode buttons, and its colour operations on
// the user palette and the library's colour table.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <optional>
#include <vector>

#include "core/iface/locptype.h"
#include "core/util/keys.h"
#include "core/value/fldval.h"
#include "engine/method/gnum.h"
#include "engine/notation/tqiappfile.h"
#include "fields/fldhelps.h"
#include "engine/notation/valpass.h"

#include "ide/colortables.h"
#include "ide/idedialog.h"
#include "core/util/palette.h"
#include "ide/multicolour.h"
#include "ide/tests/browserfx.h"
#include "ide/tests/holderfx.h"
#include "platform/dlgdraw.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tests/golden.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"
#include "windows/ownwindow.h"
#include "windows/tqfwrfmt.h"
#include "windows/wndopen.h"
#include "ide/tqcfmtref.h"
#include "ide/wndmod.h"
#include "windows/wrfmt.h"
#include "library/convrecords.h"
#include "core/data/crbtype.h"
#include "fields/stdfields.h"

namespace {

class MultiColour : public browsertest::ClassBrowser {
 protected:
  void SetUp() override {
    ClassBrowser::SetUp();
    top = new idetest::holder(32009, qrect{100, 100, 100 + 299, 100 + 169});
  }
  void TearDown() override {
    delete top;
    ClassBrowser::TearDown();
  }
  tqfMultiColorPalette* palette(tqappfile* library, bool is256 = false) {
    FLDcreateStruct c = idedialog::child(top, 1, tqfMultiColorPalette::kKind, qrect{0, 0, 299, 169});
    auto* p = new tqfMultiColorPalette(&c, library, is256);
    idedialog::place(p, c);
    return p;
  }
  static int cellnumber(tqfColorTableExtra* t) {
    return t->currentcell() == qselectcell{} ? 0 : t->index(t->currentcell());
  }
  idetest::holder* top = nullptr;
};

TEST_F(MultiColour, AColourOpensInTheTableThatHoldsIt) {
  lib->setcoltab(9, 0x123456);
  tqfMultiColorPalette* p = palette(lib);
  ASSERT_NE(p->table256(), nullptr);
  ASSERT_NE(p->stdTable(), nullptr);
  // A standard colour: mode 1, its cell in the standard table.
  p->setcolour(static_cast<int32_t>(0x80000021));
  p->setInitialColor(true);
  EXPECT_EQ(p->mode(), tqfMultiColorPalette::kModeTables);
  EXPECT_EQ(p->currentTable(), p->stdTable());
  EXPECT_EQ(cellnumber(p->stdTable()), 4);
  // The first of the colours that open as no colour: the system table's
  // first cell.
  p->setcolour(static_cast<int32_t>(0x8000002F));
  p->setInitialColor(true);
  EXPECT_EQ(static_cast<uint32_t>(p->colour()), 0x80000031u);
  EXPECT_EQ(p->currentTable(), p->sysTable());
  EXPECT_EQ(cellnumber(p->sysTable()), 1);
  // Only in the user palette: mode 5 at its entry.
  p->setcolour(0x123456);
  p->setInitialColor(true);
  EXPECT_EQ(p->mode(), tqfMultiColorPalette::kModeUser);
  EXPECT_EQ(p->currentTable(), p->table256());
  EXPECT_TRUE(p->table256()->userMode());
  EXPECT_EQ(cellnumber(p->table256()), 10);
  // Nowhere: mode 2, the sliders at its red, green and blue.
  p->setcolour(0x123457);
  p->setInitialColor(true);
  EXPECT_EQ(p->mode(), tqfMultiColorPalette::kModeRGB);
  EXPECT_FALSE(p->table256()->userMode()) << "leaving mode 5 shows the standard palette";
  EXPECT_EQ(cellnumber(p->table256()), 0);
  EXPECT_EQ(p->slider(0)->sliderValue(), 0x57);
  EXPECT_EQ(p->slider(1)->sliderValue(), 0x34);
  EXPECT_EQ(p->slider(2)->sliderValue(), 0x12);
  EXPECT_TRUE(p->slider(2)->isVisible(0));
  EXPECT_FALSE(p->stdTable()->isVisible(0));
  // A standard palette colour from mode 1.
  p->setPaletteMode(tqfMultiColorPalette::kModeTables);
  p->setcolour(0x00CC00);
  p->setInitialColor(true);
  EXPECT_EQ(p->currentTable(), p->table256());
  EXPECT_EQ(cellnumber(p->table256()), 36);
  EXPECT_TRUE(p->stdTable()->isVisible(0));
}

// Dragged from the table the palette opened on into another table, the
// choice moves there; out of the palette it comes back to the opening one.
TEST_F(MultiColour, LeavingThePaletteRestoresTheOpeningChoice) {
  tqfMultiColorPalette* p = palette(nullptr);
  p->setcolour(0x00CC00);
  p->setInitialColor(true);
  ASSERT_EQ(p->initialTable(), p->table256());
  ASSERT_EQ(cellnumber(p->table256()), 36);
  qrect std;
  p->stdTable()->getHwndRect(&std);
  EXPECT_TRUE(p->isInside(qpoint{std.top + 5, std.left + 5}, kWMmouseMove));
  EXPECT_EQ(p->currentTable(), p->stdTable());
  EXPECT_EQ(cellnumber(p->table256()), 0) << "the table left loses its cell";
  EXPECT_FALSE(p->isInside(qpoint{900, 900}, kWMmouseMove));
  EXPECT_EQ(p->currentTable(), p->table256());
  EXPECT_EQ(cellnumber(p->table256()), 36);
  EXPECT_EQ(p->sample()->sampleColour(), 0x00CC00);
  // Over the sample nothing moves.
  qrect sample;
  p->sample()->getHwndRect(&sample);
  EXPECT_TRUE(p->isInside(qpoint{sample.top + 2, sample.left + 2}, kWMmouseMove));
  EXPECT_EQ(p->currentTable(), p->table256());
}

TEST_F(MultiColour, TheModeButtonsShowByTheirMaskAndChangeTheMode) {
  tqfMultiColorPalette* p = palette(nullptr);
  p->setbuttonmask(5);
  const qrect one = p->buttonrect(0), two = p->buttonrect(1), three = p->buttonrect(2);
  EXPECT_EQ(one.left, 2);
  EXPECT_EQ(three.left, 32) << "a hidden button takes no room";
  EXPECT_LT(two.right, two.left);
  EXPECT_EQ(one.top, 3 + 160 + 4);
  EXPECT_EQ(one.bottom - one.top + 1, 28);
  p->setbuttonmask(tqfMultiColorPalette::kAllButtons);
  const qrect rgb = p->buttonrect(1);
  qpoint at{(rgb.top + rgb.bottom) / 2, (rgb.left + rgb.right) / 2};
  EXPECT_TRUE(p->mouse(p->hwnd(), kWMlButtonDown, nullptr, &at, 1));
  EXPECT_EQ(p->mode(), tqfMultiColorPalette::kModeTables) << "the press alone changes nothing";
  EXPECT_TRUE(p->mouse(p->hwnd(), kWMlButtonUp, nullptr, &at, 1));
  EXPECT_EQ(p->mode(), tqfMultiColorPalette::kModeRGB);
  p->setbuttonmask(0);
  for (int i = 0; i < tqfMultiColorPalette::kButtons; ++i) EXPECT_LT(p->buttonrect(i).right, p->buttonrect(i).left);
  // A 256-colour palette has no strip and no small tables.
  delete p;
  tqfMultiColorPalette* only = palette(nullptr, true);
  EXPECT_LT(only->buttonrect(0).right, only->buttonrect(0).left);
  EXPECT_FALSE(only->stdTable()->isVisible(0));
}

TEST_F(MultiColour, TheColourOperationsChangeTheUserPalette) {
  tqfMultiColorPalette* p = palette(lib);
  using M = tqfMultiColorPalette;
  p->setPaletteMode(M::kModeUser);
  // A grey ramp of 16 from black to white.
  EXPECT_EQ(p->colourop(32, M::kOpGradient, 16, 0, 0xFFFFFF), 1);
  for (int k = 0; k < 16; ++k) {
    const int32_t c = 17 * k;
    EXPECT_EQ(p->colourop(32 + k, M::kOpGet), c | c << 8 | c << 16) << k;
  }
  EXPECT_EQ(static_cast<uint32_t>(p->colourop(48, M::kOpGet)), 0x80000031u) << "past the ramp";
  // One entry: the start colour alone; from 250 only to the last entry.
  p->colourop(60, M::kOpGradient, 1, 0x0000FF, 0x00FF00);
  EXPECT_EQ(p->colourop(60, M::kOpGet), 0x0000FF);
  EXPECT_EQ(static_cast<uint32_t>(p->colourop(61, M::kOpGet)), 0x80000031u);
  p->colourop(250, M::kOpGradient, 16, 0x101010, 0x202020);
  EXPECT_EQ(p->colourop(250, M::kOpGet), 0x101010);
  EXPECT_NE(static_cast<uint32_t>(p->colourop(255, M::kOpGet)), 0x80000031u);
  EXPECT_EQ(static_cast<uint32_t>(p->colourop(249, M::kOpGet)), 0x80000031u);
  // Set an entry, choose a cell, find a colour.
  EXPECT_EQ(p->colourop(3, M::kOpSet, 0x00AA00), 1);
  EXPECT_EQ(p->colourop(3, M::kOpGet), 0x00AA00);
  p->colourop(0, M::kOpSelect, 40);
  EXPECT_EQ(p->colourop(-1, M::kOpCurrent), 40);
  p->colourop(0, M::kOpFind, 0x00AA00);
  EXPECT_EQ(p->colourop(-1, M::kOpCurrent), 3);
  EXPECT_EQ(p->colourop(-1, M::kOpGet), 0x00AA00) << "the sample's colour";
  // The user palette into the library's table and back.
  EXPECT_EQ(p->colourop(0, M::kOpLibrary, 0, 0, 0, lib), 1);
  EXPECT_EQ(lib->getcoltab(3), 0x00AA00u);
  lib->setcoltab(3, 0x0000AA);
  EXPECT_EQ(p->colourop(1, M::kOpLibrary, 0, 0, 0, lib), 1);
  EXPECT_EQ(p->colourop(3, M::kOpGet), 0x0000AA);
  EXPECT_EQ(p->colourop(1, M::kOpLibrary, 0, 0, 0, nullptr), 1) << "no library: nothing changes";
  EXPECT_EQ(p->colourop(3, M::kOpGet), 0x0000AA);
  // Marks: the user palette becomes the program's palette.
  p->colourop(0, M::kOpMarkBoth, 1);
  EXPECT_EQ(p->table256()->marks(), 7);
  EXPECT_EQ(p->colourop(3, M::kOpGet), currentpalette().getcolor(3));
  EXPECT_EQ(p->colourop(0, 99), 0) << "another operation does nothing";
}

// Asks attribute a of the palette with operation op and the parameters
// given; false when the palette did not answer.
bool ask(tqfMultiColorPalette* p, short a, short op, std::vector<fldval> given, fldval& result,
         tqappfile* at = nullptr) {
  tqitemref item(tqitemref::kPlainItem, nullptr, 0);
  locptype loc;
  loc.app = at;
  std::vector<fldval*> parms;
  for (fldval& v : given) parms.push_back(&v);
  valpasstype vp(&item, loc, reinterpret_cast<uchar*>(parms.data()), -static_cast<int32_t>(parms.size()));
  vp.location = &loc;
  return p->udAttrib(&item, a, op, 0, vp, result);
}
fldval number(int32_t n) {
  fldval v;
  v.setlong(n);
  return v;
}

// Notation reaches the mode buttons shown (a property), the mode and the
// colour operations (methods).
TEST_F(MultiColour, NotationSetsTheButtonsTheModeAndTheColours) {
  using M = tqfMultiColorPalette;
  tqfMultiColorPalette* p = palette(lib);
  fldval r;
  ASSERT_TRUE(ask(p, M::kAttButtons, M::kOpGet, {}, r));
  EXPECT_EQ(r.getlong(), 31);
  ASSERT_TRUE(ask(p, M::kAttButtons, M::kOpCanAssign, {}, r));
  EXPECT_EQ(r.getlong(), 1);
  ASSERT_TRUE(ask(p, M::kAttButtons, M::kOpAssign, {number(5)}, r));
  EXPECT_EQ(r.getlong(), 1);
  EXPECT_TRUE(p->ismodified()) << "an assignment marks the field modified";
  EXPECT_EQ(p->buttonMask(), 5);
  EXPECT_EQ(p->buttonrect(0).left, 2);
  EXPECT_EQ(p->buttonrect(2).left, 32) << "buttons 1 and 3 side by side";
  ASSERT_TRUE(ask(p, M::kAttButtons, M::kOpAssign, {number(0)}, r));
  for (int i = 0; i < M::kButtons; ++i) EXPECT_LT(p->buttonrect(i).right, p->buttonrect(i).left) << i;
  // The mode, and the modes that pick on a click.
  ASSERT_TRUE(ask(p, M::kAttSetMode, M::kOpGet, {number(M::kModeBrightness)}, r));
  EXPECT_EQ(p->mode(), M::kModeBrightness);
  ASSERT_TRUE(ask(p, M::kAttSetMode, M::kOpGet, {number(M::kModeUserPick)}, r));
  EXPECT_EQ(p->mode(), M::kModeUser);
  EXPECT_TRUE(p->pickOnClick());
  // An entry set and read back; a cell made current and asked for.
  ASSERT_TRUE(ask(p, M::kAttColourOp, M::kOpGet, {number(5), number(M::kOpSet), number(0x112233)}, r));
  EXPECT_EQ(r.getlong(), 1);
  ASSERT_TRUE(ask(p, M::kAttColourOp, M::kOpGet, {number(5), number(M::kOpGet)}, r));
  EXPECT_EQ(r.getlong(), 0x112233);
  ASSERT_TRUE(ask(p, M::kAttColourOp, M::kOpGet, {number(0), number(M::kOpSelect), number(7)}, r));
  ASSERT_TRUE(ask(p, M::kAttColourOp, M::kOpGet, {number(0), number(M::kOpCurrent)}, r));
  EXPECT_EQ(r.getlong(), 7);
  // The library's colour table copied in from a library item; anything else
  // given changes nothing and still answers 1.
  lib->setcoltab(20, 0x445566);
  fldval other = number(3);
  ASSERT_TRUE(ask(p, M::kAttColourOp, M::kOpGet, {number(1), number(M::kOpLibrary), other}, r));
  EXPECT_EQ(r.getlong(), 1);
  EXPECT_NE(p->colourop(20, M::kOpGet), 0x445566);
  fldval libitem;
  const locptype here;
  libitem.setitemref(tqiAppfile::make(here, lib, nullptr, 0), 1);
  ASSERT_TRUE(ask(p, M::kAttColourOp, M::kOpGet, {number(1), number(M::kOpLibrary), libitem}, r));
  EXPECT_EQ(r.getlong(), 1);
  EXPECT_EQ(p->colourop(20, M::kOpGet), 0x445566);
  // Other attributes go to the field's own.
  EXPECT_FALSE(ask(p, 30000, M::kOpGet, {}, r));
}

// A key lets the mouse go first. The class editor's shortcut takes a key
// down outside a runtime-only program and leaves the mouse let go; any
// other key gives the mouse back to its holder and goes to the table with
// the choice when it has the focus (Return picks there), else to the
// palette itself.
TEST_F(MultiColour, AKeyGoesToTheShortcutOrTheFocusedTableAndTheMouseComesBack) {
  struct editor : flddesignservice {
    bool classeditorkey(qkey* k) override {
      ++asked;
      return k->getpchar() == 'e';
    }
    int asked = 0;
  } classes;
  struct program : gnumservice {
    void appflags(gnumflags& f) override {
      gnumservice::appflags(f);
      f.runtimeOnly = runtimeOnly;
    }
    uchar runtimeOnly = 0;
  } running;
  flddesignservice* const oldDesign = setflddesignservice(&classes);
  gnumservice* const oldProgram = setgnumservice(&running);
  tqfMultiColorPalette* p = palette(nullptr);
  std::vector<int32_t> picks;
  p->setreceiver([&](int32_t c) { picks.push_back(c); });
  p->setcolour(static_cast<int32_t>(0x80000021));
  p->setInitialColor(true);
  ASSERT_EQ(p->currentTable(), p->stdTable());
  HWNDstruct* const holder = p->stdTable()->hwnd();
  ASSERT_NE(holder, nullptr);
  const qkey shortcut = makekey(static_cast<uchar>('e'), 0, 0, 1);
  const qkey enter = makekey(vkReturn, 0, 0, 0);
  struct keycase {
    const char* what;
    qkey key;
    unsigned msg;
    uchar runtimeOnly;
    bool focused;
    bool taken;        // what the palette answers
    bool mouseBack;    // the holder has the mouse again
    size_t picks;      // the picks handed on so far
    int shortcutAsks;  // the class editor's asks so far
  };
  const keycase cases[] = {
      {"the shortcut, designing", shortcut, kWMkeyDown, 0, true, true, false, 0, 1},
      {"the shortcut's key up", shortcut, kWMkeyUp, 0, true, false, true, 0, 1},
      {"the shortcut, runtime only", shortcut, kWMkeyDown, 1, true, false, true, 0, 1},
      {"Return, the table focused", enter, kWMkeyDown, 0, true, true, true, 1, 2},
      // The field's own Return handling takes it: no pick.
      {"Return, the table not focused", enter, kWMkeyDown, 0, false, true, true, 1, 3},
  };
  for (const keycase& c : cases) {
    SCOPED_TRACE(c.what);
    running.runtimeOnly = c.runtimeOnly;
    tqfld::setFocusField(c.focused ? static_cast<tqfld*>(p->currentTable()) : nullptr);
    ASSERT_EQ(p->currentTable()->hasfocus(), c.focused);
    WNDsetCapture(holder, kCaptureMouse);
    qkey k = c.key;
    EXPECT_EQ(p->key(p->hwnd(), c.msg, &k, 1), c.taken);
    EXPECT_EQ(WNDgetCapture(kCaptureMouse), c.mouseBack ? holder : nullptr);
    EXPECT_EQ(picks.size(), c.picks);
    EXPECT_EQ(classes.asked, c.shortcutAsks);
  }
  EXPECT_EQ(static_cast<uint32_t>(picks.at(0)), 0x80000021u) << "Return picks the table's cell";
  // With no holder the mouse stays free.
  WNDreleaseCapture(kCaptureMouse);
  qkey k = enter;
  p->key(p->hwnd(), kWMkeyDown, &k, 1);
  EXPECT_EQ(WNDgetCapture(kCaptureMouse), nullptr);
  tqfld::setFocusField(nullptr);
  setgnumservice(oldProgram);
  setflddesignservice(oldDesign);
}

// The palette's parts hold the mouse as it crosses them: the table under
// it takes the choice and the mouse, outside the palette the opening choice
// comes back and the palette holds the mouse (the tables shown), a press
// there is a cancel; a mode button holds the mouse while pressed. Events go
// through the window layer, which hands them to the part holding the mouse.
TEST_F(MultiColour, ThePartsHoldTheMouseAsItCrossesThePalette) {
  tqfMultiColorPalette* p = palette(lib);
  std::vector<int32_t> picks;
  int cancels = 0;
  p->setreceiver([&](int32_t c) { picks.push_back(c); });
  p->setcancel([&] { ++cancels; });
  p->setcolour(0x00CC00);
  p->setInitialColor(true);
  top->getwnd()->tofront(1, 1);
  wndevents::updateWindows();
  const uint32_t window = top->getwnd()->window()->id();
  // A point of a part's client area in the window's.
  const auto at = [&](tqfld* f, int32_t x, int32_t y) {
    qpoint q{y, x};
    WNDmapWindowPoint(f->hwnd(), top->hwnd(), &q);
    return q;
  };
  const auto send = [&](uint32_t type, const qpoint& q, uint32_t state = 0) { mouseat(window, type, q.h, q.v, state); };
  const auto holder = [] { return WNDgetCapture(kCaptureMouse); };
  tqfColorTableExtra* const t256 = p->table256();
  tqfColorTableExtra* const std = p->stdTable();
  // As the pop-up opens it: the 256 table holds the mouse.
  WNDsetCapture(t256->hwnd(), kCaptureMouse);
  send(SDL_MOUSEMOTION, at(std, 18 + 9, 9));
  EXPECT_EQ(holder(), std->hwnd()) << "the standard table took the mouse";
  EXPECT_EQ(p->currentTable(), std);
  EXPECT_EQ(cellnumber(std), 2) << "and follows it to the cell under it";
  EXPECT_EQ(cellnumber(t256), 0);
  send(SDL_MOUSEMOTION, qpoint{-30, -30});
  EXPECT_EQ(p->currentTable(), t256) << "out of the palette the opening choice comes back";
  EXPECT_EQ(cellnumber(t256), 36);
  EXPECT_EQ(holder(), p->hwnd()) << "and the palette holds the mouse";
  // A click on a cell (column 6, row 3) picks it.
  const qrect cell = t256->getCellRect(qselectcell{6, 3});
  const qpoint incell = at(t256, (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
  send(SDL_MOUSEMOTION, incell);
  EXPECT_EQ(holder(), t256->hwnd());
  send(SDL_MOUSEBUTTONDOWN, incell);
  send(SDL_MOUSEBUTTONUP, incell);
  ASSERT_EQ(picks.size(), 1u);
  EXPECT_EQ(picks[0], p->colourop(2 * 16 + 5, tqfMultiColorPalette::kOpGet));
  EXPECT_EQ(holder(), nullptr) << "the release lets the mouse go";
  // A press outside the palette while it holds the mouse: a cancel.
  WNDsetCapture(t256->hwnd(), kCaptureMouse);
  send(SDL_MOUSEMOTION, qpoint{-30, -30});
  ASSERT_EQ(holder(), p->hwnd());
  send(SDL_MOUSEBUTTONDOWN, qpoint{-30, -30});
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(picks.size(), 1u);
  EXPECT_EQ(holder(), nullptr);
  // A release outside the table that holds the mouse is a cancel too.
  WNDsetCapture(t256->hwnd(), kCaptureMouse);
  send(SDL_MOUSEBUTTONDOWN, at(t256, 5, 5));
  send(SDL_MOUSEBUTTONUP, qpoint{-30, -30}, 0);
  EXPECT_EQ(cancels, 2);
  EXPECT_EQ(picks.size(), 1u);

  // A mode button holds the mouse while pressed, shown pressed only while
  // the mouse is over it; let go elsewhere it changes nothing.
  const qrect b = p->buttonrect(1);
  const qpoint on = at(p, (b.left + b.right) / 2, (b.top + b.bottom) / 2);
  send(SDL_MOUSEMOTION, on);
  send(SDL_MOUSEBUTTONDOWN, on);
  EXPECT_EQ(holder(), p->hwnd());
  EXPECT_EQ(p->pressedbutton(), 1);
  send(SDL_MOUSEMOTION, at(std, 5, 5), SDL_BUTTON_LMASK);
  EXPECT_EQ(holder(), p->hwnd()) << "the button keeps the mouse over a table";
  send(SDL_MOUSEBUTTONUP, at(std, 5, 5));
  EXPECT_EQ(p->mode(), tqfMultiColorPalette::kModeTables);
  EXPECT_EQ(p->pressedbutton(), -1);
  EXPECT_EQ(holder(), nullptr);
  send(SDL_MOUSEMOTION, on);
  send(SDL_MOUSEBUTTONDOWN, on);
  send(SDL_MOUSEBUTTONUP, on);
  EXPECT_EQ(p->mode(), tqfMultiColorPalette::kModeRGB);
  // Out of the tables' modes the palette lets the mouse go; the screen
  // picker takes it.
  p->setPaletteMode(tqfMultiColorPalette::kModeTables);
  WNDsetCapture(p->hwnd(), kCaptureMouse);
  p->setPaletteMode(tqfMultiColorPalette::kModeBrightness);
  EXPECT_EQ(holder(), nullptr);
  p->setPaletteMode(tqfMultiColorPalette::kModeScreen);
  EXPECT_EQ(holder(), p->screenpicker()->hwnd());
  WNDreleaseCapture(kCaptureMouse);
}

// A user window's palette stays open: a table lets the mouse go where it
// leaves the table, and a move out of the palette lets it go too.
TEST_F(MultiColour, AUserWindowsPaletteLetsTheMouseGoOutsideIt) {
  tqfMultiColorPalette* p = palette(lib);
  int cancels = 0;
  p->setcancel([&] { ++cancels; });
  p->setuserfield(true);
  p->setcolour(0x00CC00);
  p->setInitialColor(true);
  top->getwnd()->tofront(1, 1);
  wndevents::updateWindows();
  const uint32_t window = top->getwnd()->window()->id();
  WNDsetCapture(p->table256()->hwnd(), kCaptureMouse);
  mouseat(window, SDL_MOUSEMOTION, -30, -30);
  EXPECT_EQ(WNDgetCapture(kCaptureMouse), nullptr);
  WNDsetCapture(p->hwnd(), kCaptureMouse);
  p->isInside(qpoint{-30, -30}, kWMmouseMove);
  EXPECT_EQ(WNDgetCapture(kCaptureMouse), nullptr);
  mouseat(window, SDL_MOUSEBUTTONDOWN, -30, -30);
  EXPECT_EQ(cancels, 0) << "a user window's palette is not closed";
}

// A user window's field of type 32 is made a palette by the window's field
// factory, with the buttons its record's row holds (a stored 0: all), and
// saves its type and buttons back.
TEST_F(MultiColour, AWindowFieldOfTypeThirtyTwoIsAPaletteThatSavesItsButtons) {
  const auto record = [](int32_t buttons) {
    short err = 0;
    auto r = std::make_unique<crbtype>(convrec::objectdef(), 0, 1, err);
    r->setlong(convrec::kObjType, tqfMultiColorPalette::kFieldType);
    std::vector<fldval> row(1);
    row[0].setlong(buttons);
    FLDputrow(r.get(), tqfMultiColorPalette::kColRow, row);
    return r;
  };
  locptype loc;
  loc.app = lib;
  const struct {
    int32_t stored, shown;
  } cases[] = {{5, 5}, {0, tqfMultiColorPalette::kAllButtons}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    const auto stored = record(c.stored);
    FMTcreateStruct create;
    static_cast<FLDcreateStruct&>(create) = idedialog::child(top, 1, tqfMultiColorPalette::kKind, qrect{0, 0, 299, 169});
    tqfld* made = nullptr;
    ASSERT_EQ(wrfmt::makefld(made, create, loc, stored.get(), fmtref{}, wrenclosure{}), 0);
    auto* p = dynamic_cast<tqfMultiColorPalette*>(made);
    ASSERT_NE(p, nullptr);
    idedialog::place(p, create);
    EXPECT_TRUE(p->userwindowfield());
    EXPECT_EQ(p->buttonMask(), c.shown);
    EXPECT_EQ(cellnumber(p->table256()), 0) << "a user window's palette starts with no cell";
    p->setbuttonmask(6);
    const auto saved = record(0);
    saved->setlong(convrec::kObjType, 0);
    p->udSaveField(saved.get());
    EXPECT_EQ(saved->getlong(convrec::kObjType), tqfMultiColorPalette::kFieldType);
    EXPECT_EQ(FLDgetrowlong(saved.get(), tqfMultiColorPalette::kColRow, 1), 6);
    delete p;
  }
}

// A window class's palette field, opened at run time, is a palette that
// its methods reach by name: the buttons shown, the mode, the colours.
TEST_F(MultiColour, AnOpenWindowsPaletteAnswersItsNotation) {
  const int32_t win = newclass("Win", kFmtWindow);
  ASSERT_EQ(run("set n to isnull($clib.$classes.Win.$objs.$add(kColorPalette,10,10,300,170))").n, 0);
  // The palette's events are logged in #S1 (cleared after the opening's).
  storetext(host.get(), win, 1, 0, "$event", "set #S1 to concat(#S1,'E')");
  // Opened and asked in one method (the window stays open after).
  const auto v = run(
      "make r refer to $clib.$classes.Win.$open('w1')\n"
      "set n to r.$objs.1.$palettebuttons\n"
      "do r.$objs.1.$palettebuttons.$assign(5)\n"
      "do r.$objs.1.$setpalettemode(3)\n"
      "do r.$objs.1.$palettecolour(7,1,1193046)\n"
      "set s to concat(r.$objs.1.$palettebuttons,'/',r.$objs.1.$palettecolour(7,0))");
  EXPECT_EQ(v.n, 31);
  EXPECT_EQ(v.s, "5/1193046");
  tqfWndopen* const w = tqfWndopen::udfind(locptype{}, str255("w1", kCsetNative), 0);
  ASSERT_NE(w, nullptr);
  tqfMultiColorPalette* p = browsertest::firstfieldof<tqfMultiColorPalette>(w);
  ASSERT_NE(p, nullptr) << "the window's field is a palette";
  EXPECT_TRUE(p->userwindowfield());
  EXPECT_EQ(p->mode(), tqfMultiColorPalette::kModeBrightness);
  EXPECT_EQ(p->buttonMask(), 5);
  // A colour picked is told to the palette's methods as a click.
  run("set #S1 to ''");
  p->picked(0x123456);
  runstacks();
  EXPECT_EQ(run("set s to #S1").s, "E");
  w->closeOrDefer(1, 0, 0, 0);
}

// A window class's palette answers its buttons through the class too:
// a stored 0 reads as every button; an assignment keeps the object's place
// and is what a window opened after shows.
TEST_F(MultiColour, AClassesPaletteTakesItsButtonsThroughTheClass) {
  newclass("Win", kFmtWindow);
  ASSERT_EQ(run("set n to isnull($clib.$classes.Win.$objs.$add(kColorPalette,10,20,300,170))").n, 0);
  const auto v = run(
      "set n to $clib.$classes.Win.$objs.1.$palettebuttons\n"
      "do $clib.$classes.Win.$objs.1.$palettebuttons.$assign(6)\n"
      "set s to concat($clib.$classes.Win.$objs.1.$palettebuttons,'/',$clib.$classes.Win.$objs.1.$left,'/',"
      "$clib.$classes.Win.$objs.1.$top,'/',$clib.$classes.Win.$objs.1.$width)");
  EXPECT_EQ(v.n, tqfMultiColorPalette::kAllButtons);
  EXPECT_EQ(v.s, "6/20/10/170") << "its buttons, and the place it was given";
  run("make r refer to $clib.$classes.Win.$open('w2')");
  tqfWndopen* const w = tqfWndopen::udfind(locptype{}, str255("w2", kCsetNative), 0);
  ASSERT_NE(w, nullptr);
  tqfMultiColorPalette* p = browsertest::firstfieldof<tqfMultiColorPalette>(w);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->buttonMask(), 6);
  w->closeOrDefer(1, 0, 0, 0);
}

// In a window class being designed a click on a palette's table selects
// the palette; its table takes no cell.
TEST_F(MultiColour, APaletteBeingDesignedIsSelectedByAClickOnItsTable) {
  const int32_t cls = newclass("Form", kFmtWindow);
  ASSERT_EQ(run("set n to isnull($clib.$classes.Form.$objs.$add(kColorPalette,10,10,300,170))").n, 0);
  host->setcuruser(0);
  ASSERT_EQ(tqcFmtref(kEditWindow, fmtref{host.get(), cls}).run(), 0);
  tqfWndMod* const editor = tqfWndMod::find(fmtref{host.get(), cls});
  ASSERT_NE(editor, nullptr);
  auto* p = dynamic_cast<tqfMultiColorPalette*>(editor->fieldof(1));
  ASSERT_NE(p, nullptr);
  editor->getwnd()->tofront(1, 1);
  wndevents::updateWindows();
  qpoint in{25, 25};
  WNDmapWindowPoint(p->table256()->hwnd(), editor->hwnd(), &in);
  const uint32_t window = editor->getwnd()->window()->id();
  mouseat(window, SDL_MOUSEBUTTONDOWN, in.h, in.v);
  mouseat(window, SDL_MOUSEBUTTONUP, in.h, in.v);
  EXPECT_TRUE(p->isdesignselected());
  EXPECT_EQ(cellnumber(p->table256()), 0);
  delete editor;
}

// A user window's palette made read-only (here by its container) takes
// no clicks on its tables or its buttons; made writable again it does.
TEST_F(MultiColour, AReadOnlyPaletteTakesNoClicks) {
  tqfMultiColorPalette* p = palette(lib);
  p->setuserfield(true);
  top->getwnd()->tofront(1, 1);
  wndevents::updateWindows();
  const uint32_t window = top->getwnd()->window()->id();
  const auto clickat = [&](tqfld* f, const qpoint& at) {
    qpoint q = at;
    WNDmapWindowPoint(f->hwnd(), top->hwnd(), &q);
    mouseat(window, SDL_MOUSEMOTION, q.h, q.v);
    mouseat(window, SDL_MOUSEBUTTONDOWN, q.h, q.v);
    mouseat(window, SDL_MOUSEBUTTONUP, q.h, q.v);
  };
  const qrect cell = p->table256()->getCellRect(qselectcell{2, 1});
  const qpoint incell{(cell.top + cell.bottom) / 2, (cell.left + cell.right) / 2};
  const qrect b = p->buttonrect(1);
  const qpoint onbutton{(b.top + b.bottom) / 2, (b.left + b.right) / 2};
  for (const bool readonly : {true, false}) {
    SCOPED_TRACE(readonly);
    if (readonly) top->state(4) |= tqfld::kState4UserReadOnly;
    else top->state(4) &= static_cast<uchar>(~tqfld::kState4UserReadOnly);
    p->udVisChanged();
    EXPECT_EQ(p->isReadOnly(), readonly);
    const int before = cellnumber(p->table256());
    clickat(p->table256(), incell);
    EXPECT_EQ(cellnumber(p->table256()), readonly ? before : 2);
    clickat(p, onbutton);
    EXPECT_EQ(p->mode(), readonly ? tqfMultiColorPalette::kModeTables : tqfMultiColorPalette::kModeRGB);
  }
}

// In the sliders' mode a slider moved gives the sample its red, green or
// blue and draws it again.
TEST_F(MultiColour, ASliderMovedGivesTheSampleItsChannelAndDrawsIt) {
  tqfMultiColorPalette* p = palette(nullptr);
  p->setPaletteMode(tqfMultiColorPalette::kModeRGB);
  top->getwnd()->tofront(1, 1);
  wndevents::updateWindows();
  OSwindow* const os = top->getwnd()->window();
  ASSERT_FALSE(os->updatepending());
  p->slider(0)->setValue(100, 0, 1);
  p->slider(2)->setValue(7, 0, 1);
  EXPECT_TRUE(os->updatepending());
  const auto c = static_cast<uint32_t>(p->sample()->sampleColour());
  EXPECT_EQ(c & 0xFF, 100u);
  EXPECT_EQ(c >> 16 & 0xFF, 7u);
}

// Standard message 9 (something was saved) draws the sample again.
TEST_F(MultiColour, TheSampleIsDrawnAgainWhenSomethingIsSaved) {
  tqfMultiColorPalette* p = palette(lib);
  top->getwnd()->tofront(1, 1);
  wndevents::updateWindows();
  OSwindow* const os = top->getwnd()->window();
  ASSERT_FALSE(os->updatepending());
  p->WndProc(tqfld::kStdMessage + tqfld::kStdSaved, 0, 0);
  EXPECT_TRUE(os->updatepending());
  wndevents::updateWindows();
  p->WndProc(tqfld::kStdMessage + tqfld::kStdRefresh, 0, 0);
  EXPECT_FALSE(os->updatepending()) << "another standard message draws nothing";
}

TEST_F(MultiColour, ThePaletteIsDrawnWithItsTablesAndButtons) {
  tqfMultiColorPalette* p = palette(lib);
  p->setcolour(static_cast<int32_t>(0x80000021));
  p->setInitialColor(true);
  top->getwnd()->tofront(1, 1);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(top->getwnd()->window()->backbuffer(), "multicolour_palette", golden::tolerance{8, 60}));
  // The sliders' mode: its button pressed, the red, green and blue labels
  // beside the sliders.
  p->setPaletteMode(tqfMultiColorPalette::kModeRGB);
  wndevents::updateWindows();
  EXPECT_TRUE(
      golden::matches(top->getwnd()->window()->backbuffer(), "multicolour_palette_sliders", golden::tolerance{8, 60}));
}

}  // namespace
