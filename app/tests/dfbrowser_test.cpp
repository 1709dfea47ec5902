// The data file browser: one window in one mode, its three levels, and the
// data files it follows as they open and close; the window worked with
// the mouse and the keys.

#include <SDL2/SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "app/tests/rootfixture.h"
#include "fields/tests/clickfx.h"
#include "fields/flddrag.h"
#include "core/data/lsttype.h"
#include "core/util/resources.h"
#include "data/tqchan.h"
#include "data/tqslot.h"
#include "data/dmclient.h"
#include "engine/method/gnum.h"
#include "engine/notation/tqiappfile.h"
#include "engine/notation/tqidataslot.h"
#include "engine/stacks.h"
#include "engine/tstack.h"
#include "ide/dfbreorg.h"
#include "ide/dfbrowser.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "platform/keyboard.h"
#include "platform/oswindow.h"
#include "platform/tests/golden.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"

namespace {

class DataBrowser : public roottest::rootfx {
 protected:
  void SetUp() override {
    rootfx::SetUp();
    stacksStart();
  }
  void TearDown() override {
    delete tqfDataFileBrowser::find();
    if (gstack) gstack->forceclear();
    rootfx::TearDown();
  }
  tqchan* open(const char* name) {
    tqchan* chan = nullptr;
    EXPECT_EQ(dfOpen(path(std::string(name) + ".df"), name, 1, 0, chan), 0);
    return chan;
  }
  // BETA with three slots and ALPHA open, the browser on them.
  tqfDataFileBrowser* threeslots(tqchan*& beta) {
    beta = open("BETA");
    open("ALPHA");
    if (beta == nullptr) return nullptr;
    for (const char* slot : {"stock", "orders", "people"})
      if (roottest::newslot(beta->dbase(), slot, (std::string(slot) + "_n").c_str(), kInteger) == 0) return nullptr;
    doDataexam(0);
    return tqfDataFileBrowser::find();
  }
  // The same browser in front, drawn, for the mouse and the keys.
  tqfDataFileBrowser* infront(tqchan*& beta) {
    tqfDataFileBrowser* browser = threeslots(beta);
    if (browser == nullptr) return nullptr;
    browser->getwnd()->tofront(1, 1);
    wndevents::updateWindows();
    return browser;
  }
  static std::vector<std::string> names(lsttype* list) {
    std::vector<std::string> out;
    for (int32_t line = 1; line <= list->linecnt(); ++line) {
      fldval v;
      list->getcval(line, 2, kCharacter, 0, v);
      str255 t;
      v.getchar(t, 0);
      out.emplace_back(t.view());
    }
    return out;
  }
  static std::string res(int32_t n, const char* inserted = nullptr) {
    str255 t;
    rstr(n, t);
    if (inserted) t.insertstr(str255(inserted, kCsetNative));
    return std::string(t.view());
  }
  static int32_t windows() {
    int32_t n = 0;
    for (tqwnd* w = nullptr; tqwnd::nextWindow(w);) n += w->wfld && w->wfld->fldkind() == tqfDataFileBrowser::kKind;
    return n;
  }
};

TEST_F(DataBrowser, OneBrowserInOneModeOpensOnTheDataFilesWhenNoneIsOpen) {
  EXPECT_EQ(tqcGnum(1400).run(), 0);
  tqfDataFileBrowser* browser = tqfDataFileBrowser::find();
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(browser->runtimemode(), 0);
  EXPECT_EQ(browser->level(), 0);
  EXPECT_EQ(browser->shown(), browser->datafiles());
  EXPECT_EQ(browser->datafiles()->linecnt(), 0);
  EXPECT_EQ(std::string(browser->title().view()), res(14665));
  EXPECT_EQ(std::string(browser->statustext().view()), res(14671, "0"));
  EXPECT_FALSE(browser->openline());
  EXPECT_FALSE(browser->up());
  // The same mode brings it forward; the other makes a new one.
  EXPECT_EQ(doDataexam(0), 0);
  EXPECT_EQ(tqfDataFileBrowser::find(), browser);
  EXPECT_EQ(doDataexam(1), 0);
  ASSERT_NE(tqfDataFileBrowser::find(), nullptr);
  EXPECT_EQ(tqfDataFileBrowser::find()->runtimemode(), 1);
  EXPECT_EQ(windows(), 1);
}

TEST_F(DataBrowser, TheLevelsShowTheFilesTheKindsOfSlotsAndTheSlots) {
  tqchan* beta = open("BETA");
  open("ALPHA");
  ASSERT_NE(beta, nullptr);
  ASSERT_NE(roottest::newslot(beta->dbase(), "stock", "st_count", kInteger), 0);
  doDataexam(0);
  tqfDataFileBrowser* browser = tqfDataFileBrowser::find();
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(names(browser->datafiles()), (std::vector<std::string>{"ALPHA", "BETA"}));
  EXPECT_EQ(browser->datafiles()->curline(), 1);
  EXPECT_EQ(std::string(browser->statustext().view()), res(14671, "2"));
  fldval icon;
  browser->datafiles()->getcval(2, 1, kInteger, 0, icon);
  EXPECT_EQ(icon.getlong() & 0xFFFF, 1662);
  browser->datafiles()->setcurline(2);

  // A file opened meanwhile takes its sorted place; the current line stays
  // on its file.
  open("AARDVARK");
  EXPECT_EQ(names(browser->datafiles()), (std::vector<std::string>{"AARDVARK", "ALPHA", "BETA"}));
  EXPECT_EQ(browser->datafiles()->curline(), 3);
  EXPECT_EQ(std::string(browser->statustext().view()), res(14671, "3"));

  ASSERT_TRUE(browser->openline());
  EXPECT_EQ(browser->level(), 1);
  EXPECT_EQ(browser->shown(), browser->slotkinds());
  EXPECT_EQ(names(browser->slotkinds()), (std::vector<std::string>{res(14663), res(14664)}));
  EXPECT_EQ(std::string(browser->title().view()), res(14666, "BETA"));
  EXPECT_EQ(std::string(browser->statustext().view()), "");
  ASSERT_TRUE(browser->openline());
  EXPECT_EQ(browser->level(), 2);
  EXPECT_FALSE(browser->systemslotsshown());
  lsttype* slots = browser->shown();
  ASSERT_NE(slots, nullptr);
  EXPECT_EQ(names(slots), std::vector<std::string>{"stock"});
  DBRdataFile* file = browser->currentfile();
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->channel(), beta);
  const int32_t slot = file->getSlotNumber(1, 0);
  EXPECT_NE(slot, 0);
  EXPECT_EQ(file->findSlot(slot, 0), 1);
  EXPECT_EQ(file->findSlot(slot, 1), 0);
  EXPECT_EQ(file->getSlotNumber(2, 0), 0);
  fldval v;
  slots->getcval(1, 1, kInteger, 0, v);
  EXPECT_EQ(v.getlong(), kIconUserSlot);  // no file class of its name: no state
  EXPECT_EQ(std::string(browser->statustext().view()), res(14672));
  EXPECT_FALSE(browser->openline());
  // Slots made, renamed and deleted meanwhile show at once.
  const int32_t more = roottest::newslot(beta->dbase(), "more", "m", kInteger);
  ASSERT_NE(more, 0);
  EXPECT_EQ(names(slots), (std::vector<std::string>{"stock", "more"}));
  EXPECT_EQ(std::string(browser->statustext().view()), res(14673, "2"));
  {
    ttrans own;
    ASSERT_EQ(beta->dbase()->setslotname(own.trans(), slot, str255("renamed", kCsetNative)), 0);
  }
  EXPECT_EQ(names(slots), (std::vector<std::string>{"renamed", "more"}));
  {
    ttrans own;
    int32_t gone[] = {1, more};
    ASSERT_EQ(beta->dbase()->deleteslots(own.trans(), gone), 0);
  }
  EXPECT_EQ(names(slots), std::vector<std::string>{"renamed"});
  EXPECT_EQ(std::string(browser->statustext().view()), res(14672));
  // The system slots are the other kind.
  ASSERT_TRUE(browser->up());
  browser->slotkinds()->setcurline(2);
  ASSERT_TRUE(browser->openline());
  EXPECT_TRUE(browser->systemslotsshown());
  ASSERT_NE(browser->shown(), nullptr);
  EXPECT_GE(browser->shown()->linecnt(), 1);
  EXPECT_EQ(file->findSlot(slot, 1), 0);

  // Closing the file being browsed goes back to the data files, the line
  // before it current as it was the last.
  dfClose(beta);
  EXPECT_EQ(browser->level(), 0);
  EXPECT_EQ(names(browser->datafiles()), (std::vector<std::string>{"AARDVARK", "ALPHA"}));
  EXPECT_EQ(browser->datafiles()->curline(), 2);
  EXPECT_EQ(std::string(browser->statustext().view()), res(14671, "2"));
  // A current line that closes, not the last: the next becomes current.
  browser->datafiles()->setcurline(1);
  dfClose(dfFind("AARDVARK"));
  EXPECT_EQ(names(browser->datafiles()), std::vector<std::string>{"ALPHA"});
  EXPECT_EQ(browser->datafiles()->curline(), 1);
}

// A library that closes takes its file classes from the slot lines: each
// finds its file class again among the libraries left open.
TEST_F(DataBrowser, ASlotFindsItsFileClassAgainWhenALibraryCloses) {
  auto openlib = [&](const char* name, bool stock) {
    tqappfile* lib = nullptr;
    EXPECT_EQ(app->openapp(lib, str255(path(name).c_str(), kCsetPlatform), filevref_struct{}, 1, 0, 0, nullptr,
                           nullptr, 0, 0, 0),
              0);
    int32_t cls = 0;
    if (lib && stock) {
      EXPECT_EQ(classdir(tqappfileStd::openstore(lib)).insert(str255("stock", kCsetNative), kFmtFile, cls), 0);
    }
    return lib;
  };
  // A library stays open throughout: the last one to close takes the data
  // files with it.
  ASSERT_NE(openlib("keeper.lbs", false), nullptr);
  tqappfile* first = openlib("first.lbs", true);
  tqappfile* second = openlib("second.lbs", true);
  ASSERT_TRUE(first && second);
  tqchan* chan = open("CLASSES");
  ASSERT_NE(chan, nullptr);
  ASSERT_NE(roottest::newslot(chan->dbase(), "stock", "n", kInteger), 0);
  doDataexam(0);
  tqfDataFileBrowser* browser = tqfDataFileBrowser::find();
  ASSERT_NE(browser, nullptr);
  ASSERT_TRUE(browser->openline());
  ASSERT_TRUE(browser->openline());
  lsttype* slots = browser->shown();
  ASSERT_NE(slots, nullptr);
  ASSERT_EQ(slots->linecnt(), 1);
  auto library = [&] {
    fldval v;
    slots->getcval(1, 4, kInteger, 0, v);
    return slotlistlibrary(v.getlong());
  };
  tqappfile* named = library();
  ASSERT_TRUE(named == first || named == second);
  tqappfile* other = named == first ? second : first;
  app->closeapp(named, 0);
  EXPECT_EQ(library(), other);
  app->closeapp(other, 0);
  fldval v;
  slots->getcval(1, 4, kInteger, 0, v);
  EXPECT_EQ(v.getlong(), 0);
  slots->getcval(1, 5, kInteger, 0, v);
  EXPECT_EQ(v.getlong(), 0);
}

// A file class made, renamed or deleted by the class commands: the slot
// lines find their file classes again at once.
TEST_F(DataBrowser, ASlotFollowsTheClassCommandsOnItsFileClass) {
  tqappfile* lib = nullptr;
  ASSERT_EQ(app->openapp(lib, str255(path("classes.lbs").c_str(), kCsetPlatform), filevref_struct{}, 1, 0, 0, nullptr,
                         nullptr, 0, 0, 0),
            0);
  tqchan* chan = open("SLOTS");
  ASSERT_NE(chan, nullptr);
  ASSERT_NE(roottest::newslot(chan->dbase(), "stock", "n", kInteger), 0);
  doDataexam(0);
  tqfDataFileBrowser* browser = tqfDataFileBrowser::find();
  ASSERT_NE(browser, nullptr);
  ASSERT_TRUE(browser->openline());
  ASSERT_TRUE(browser->openline());
  lsttype* slots = browser->shown();
  ASSERT_NE(slots, nullptr);
  ASSERT_EQ(slots->linecnt(), 1);
  auto named = [&] {
    fldval v;
    slots->getcval(1, 4, kInteger, 0, v);
    return slotlistlibrary(v.getlong()) == lib;
  };
  EXPECT_FALSE(named());
  fmtref cls{lib, 0};
  str255 name("stock", kCsetNative);
  ASSERT_EQ(cls.dofcmd(101, &name), 0);
  EXPECT_TRUE(named()) << "made";
  str255 other("elsewhere", kCsetNative);
  ASSERT_EQ(cls.dofcmd(70, &other), 0);
  EXPECT_FALSE(named()) << "renamed away";
  ASSERT_EQ(cls.dofcmd(70, &name), 0);
  EXPECT_TRUE(named()) << "renamed back";
  ASSERT_EQ(cls.dofcmd(75, nullptr), 0);
  EXPECT_FALSE(named()) << "deleted";
}

// A data file line dragged gives the data file's notation item, a slot
// line the slot's; a slot kind, or no line, gives none.
TEST_F(DataBrowser, ADataFileLineDragsItsNotationItem) {
  tqchan* chan = open("DRAGGED");
  ASSERT_NE(chan, nullptr);
  ASSERT_NE(roottest::newslot(chan->dbase(), "stock", "st_n", kInteger), 0);
  doDataexam(0);
  tqfDataFileBrowser* browser = tqfDataFileBrowser::find();
  ASSERT_NE(browser, nullptr);
  std::unique_ptr<tqitemref> item(browser->dragitem(1));
  tqiDatafile* file = tqiDatafile::itemof(item.get());
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->channel(), chan);
  EXPECT_EQ(browser->dragitem(2), nullptr);
  ASSERT_TRUE(browser->openline());
  EXPECT_EQ(browser->dragitem(1), nullptr);
  ASSERT_TRUE(browser->openline());
  ASSERT_EQ(browser->level(), 2);
  std::unique_ptr<tqitemref> slotitem(browser->dragitem(1));
  tqiDataslot* slot = tqiDataslot::itemof(slotitem.get());
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->channel(), chan);
  EXPECT_EQ(slot->slot(), browser->currentfile()->getSlotNumber(1, 0));
  EXPECT_EQ(browser->dragitem(2), nullptr);
}

// A line pressed and dragged out with the button held starts the field
// framework's drag, carrying the item the window gives for the line: the
// data file's at the top level, the slot's among the slots; a slot kind
// gives none, so no drag starts. The button let go ends the drag.
TEST_F(DataBrowser, ALineDraggedOutCarriesTheItemTheWindowGives) {
  tqchan* beta = nullptr;
  tqfDataFileBrowser* browser = infront(beta);
  ASSERT_NE(browser, nullptr);
  const clickfx::eventsatonce events;
  HWNDstruct* h = browser->hwnd();
  // Pressed at the middle of line, moved by 12 pixels with the button down:
  // the drag under way, if any; the button let go afterwards.
  const auto dragline = [&](int32_t line) -> FLDdragDrop* {
    const qrect r = browser->linerect(line);
    EXPECT_GT(r.bottom, r.top) << line;
    qpoint at{(r.top + r.bottom) / 2, (r.left + r.right) / 2};
    qpoint screen = at;
    WNDmapWindowPoint(h, kHWNDscreen, &screen);
    WNDsetMouseState(screen, true, false);
    WNDsendMessage(h, kWMlButtonDown, 0, WNDpackPoint(at.v, at.h));
    WNDsendMessage(h, kWMmouseMove, 0, WNDpackPoint(at.v + 12, at.h + 12));
    return FLDdragDrop::isValid(tqfld::smDragDrop) ? tqfld::smDragDrop : nullptr;
  };
  const auto letgo = [&]() {
    WNDsetMouseState(qpoint{0, 0}, false, false);
    WNDsendMessage(h, kWMlButtonUp, 0, WNDpackPoint(1, 1));
    EXPECT_EQ(tqfld::smDragDrop, nullptr) << "the drag is over";
  };
  FLDdragDrop* drag = dragline(2);
  ASSERT_NE(drag, nullptr);
  EXPECT_EQ(drag->sourcefield, browser);
  EXPECT_EQ(browser->datafiles()->curline(), 2) << "the press made the line current";
  tqiDatafile* file = tqiDatafile::itemof(drag->getDragValue(0).getitemref(0, 1));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->channel(), beta);
  letgo();
  // The kinds of slots give no item; among BETA's slots a slot's.
  ASSERT_TRUE(browser->openline());
  ASSERT_EQ(browser->level(), 1);
  EXPECT_EQ(dragline(1), nullptr);
  letgo();
  ASSERT_TRUE(browser->openline());
  ASSERT_EQ(browser->level(), 2);
  drag = dragline(3);
  ASSERT_NE(drag, nullptr);
  tqiDataslot* slot = tqiDataslot::itemof(drag->getDragValue(0).getitemref(0, 1));
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->channel(), beta);
  EXPECT_EQ(slot->slot(), browser->currentfile()->getSlotNumber(3, 0));
  letgo();
}

// The window worked as a user works it: a click makes a line current, a
// double click opens it, a tool switches the view, Shift adds slots to
// the selection, the arrows move along the lines and the up key goes back;
// the menu bar's titles and a right click drop their menus down and the
// chosen line runs.
TEST_F(DataBrowser, ClicksKeysAndTheMenuBarWorkTheWindow) {
  tqchan* beta = nullptr;
  tqfDataFileBrowser* browser = infront(beta);
  ASSERT_NE(browser, nullptr);
  const clickfx::eventsatonce events;
  HWNDstruct* h = browser->hwnd();
  const auto press = [&](unsigned msg, const qrect& r) {
    ASSERT_GT(r.bottom, r.top);
    clickfx::press(h, msg, r);
  };
  using clickfx::pushkey;
  const auto keydown = [&](vchar v, bool shift = false) {
    qkey k = makekey(v, shift ? 1 : 0, 0, 0);
    browser->key(h, kWMkeyDown, &k, 1);
  };
  // BETA clicked, then opened twice: its ordinary slots.
  press(kWMlButtonDown, browser->linerect(2));
  EXPECT_EQ(browser->datafiles()->curline(), 2);
  EXPECT_EQ(browser->level(), 0);
  press(kWMlButtonDblClk, browser->linerect(2));
  ASSERT_EQ(browser->level(), 1);
  press(kWMlButtonDblClk, browser->linerect(1));
  ASSERT_EQ(browser->level(), 2);
  EXPECT_EQ(browser->currentfile()->channel(), beta);
  lsttype* slots = browser->shown();
  ASSERT_EQ(slots->linecnt(), 3);
  // The details tool; the lines are where the details view puts them.
  press(kWMlButtonDown, browser->toolrect(9));
  ASSERT_EQ(browser->view(), DBRdetails);
  press(kWMlButtonDown, browser->linerect(1));
  setkeystate(kKeyShift, true);
  press(kWMlButtonDown, browser->linerect(3));
  setkeystate(kKeyShift, false);
  std::vector<int32_t> chosen;
  for (int32_t line = 1; line <= 3; ++line)
    if (slots->islinesel(line, 0)) chosen.push_back(line);
  EXPECT_EQ(chosen, (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(slots->curline(), 3);
  // A column edge dragged in the headings: the columns after it move with
  // it; dragged far left, the column before keeps a few pixels.
  {
    const std::vector<short> was = browser->columnbounds();
    ASSERT_GE(was.size(), 4u);
    const qrect first = browser->linerect(1);
    const int16_t heading = static_cast<int16_t>(first.top - 10);
    int32_t edgex = -1;
    for (int16_t x = first.left; x < first.right && edgex < 0; ++x)
      if (browser->columnedgeat(qpoint{heading, x}) == 2) edgex = x;
    ASSERT_GE(edgex, 0);
    WNDsendMessage(h, kWMlButtonDown, 0, WNDpackPoint(heading, edgex + 1));
    WNDsendMessage(h, kWMmouseMove, 0, WNDpackPoint(heading, edgex + 21));
    WNDsendMessage(h, kWMlButtonUp, 0, WNDpackPoint(heading, edgex + 21));
    const std::vector<short> moved = browser->columnbounds();
    EXPECT_EQ(moved[1], was[1]);
    EXPECT_GT(moved[2], was[2]);
    EXPECT_EQ(moved[3] - moved[2], was[3] - was[2]);
    browser->movecolumnedge(2, 0);
    EXPECT_EQ(browser->columnbounds()[2], browser->columnbounds()[1] + 12);
    browser->setcolumnbounds(was);
  }
  // Up from line 3: line 2 alone.
  keydown(vkUp);
  EXPECT_EQ(slots->curline(), 2);
  EXPECT_TRUE(slots->islinesel(2, 0));
  EXPECT_FALSE(slots->islinesel(3, 0));
  EXPECT_EQ(browser->linehit(qpoint{static_cast<int16_t>(browser->linerect(1).top + 3),
                                    static_cast<int16_t>(browser->linerect(1).left + 40)}),
            1);
  // The up key twice: the data files again.
  keydown(vkBackspace);
  keydown(vkBackspace);
  EXPECT_EQ(browser->level(), 0);
  // A right click on ALPHA's line: it becomes current, and its menu's first
  // line opens it.
  for (SDL_Keycode k : {SDLK_DOWN, SDLK_RETURN}) pushkey(k);
  press(kWMrButtonDown, browser->linerect(1));
  EXPECT_EQ(browser->level(), 1);
  EXPECT_NE(browser->currentfile()->channel(), beta);
  keydown(vkBackspace);
  ASSERT_EQ(browser->level(), 0);
  // The view menu from the menu bar: its first line that can run (up is
  // off at the data files) opens the current data file.
  ASSERT_GT(browser->menutitlerect(tqfDataFileBrowser::kViewMenu).right, 0);
  for (SDL_Keycode k : {SDLK_DOWN, SDLK_RETURN}) pushkey(k);
  press(kWMlButtonDown, browser->menutitlerect(tqfDataFileBrowser::kViewMenu));
  EXPECT_EQ(browser->level(), 1);
  // Without the menu bar the toolbar is the top: its tools move up.
  const qrect before = browser->toolrect(1);
  browser->doLocMenu(1190);
  EXPECT_EQ(browser->menutitlerect(tqfDataFileBrowser::kViewMenu).bottom, 0);
  EXPECT_LT(browser->toolrect(1).top, before.top);
}

TEST_F(DataBrowser, TheWindowDrawsItsToolsViewsAndStatusBar) {
  tqchan* beta = nullptr;
  tqfDataFileBrowser* browser = threeslots(beta);
  ASSERT_NE(browser, nullptr);
  auto shows = [&](const char* name) {
    browser->getwnd()->tofront(1, 1);
    wndevents::updateWindows();
    cairo_surface_t* shown = browser->getwnd()->window()->backbuffer();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(golden::matches(shown, name, golden::tolerance{8, 60})) << name;
  };
  // The data files as large icons, the current one marked.
  browser->datafiles()->setcurline(2);
  shows("data_file_browser_files");
  // The slots of BETA in the details view: each slot's numbers, the chosen
  // ones filled.
  ASSERT_TRUE(browser->openline());
  ASSERT_TRUE(browser->openline());
  browser->doLocMenu(1003);
  ASSERT_EQ(browser->view(), DBRdetails);
  // Two slots chosen, the second current.
  browser->clickline(1, false);
  browser->clickline(3, true);
  shows("data_file_browser_slots");
}

}  // namespace
