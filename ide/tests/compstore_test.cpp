// The component store's entries: each field and background object kind
// with the icon of its field type, drawn in its tile beside its name.

#include <gtest/gtest.h>

#include <cstdint>

#include "fields/tqbobj.h"
#include "ide/compstore.h"

namespace {

// A picture id asked for at 16 pixels carries size bits above its number.
constexpr uint32_t kIdBits = 0xFFFF;

TEST(ComponentStoreEntries, EachKindShowsItsFieldTypesIcon) {
  struct Case {
    int32_t fieldtype;
    int32_t icon;
  };
  // Entry, check box, list, picture, tab strip, rectangle, background
  // picture: the field type's icon, not one counted from the type.
  const Case cases[] = {{0, 1803}, {1, 1806}, {5, 1808}, {6, 1818}, {12, 1810}, {69, 301}, {72, 1818}};
  for (const Case& c : cases) {
    const compStoreEntry* e = compStoreEntryOfType(c.fieldtype);
    ASSERT_NE(e, nullptr) << c.fieldtype;
    EXPECT_EQ(static_cast<uint32_t>(e->iconid) & kIdBits, static_cast<uint32_t>(c.icon)) << e->name;
  }
  for (const compStoreEntry& e : compStoreFieldEntries()) EXPECT_NE(e.iconid, 0) << e.name;
  // The oval and the rounded rectangle make the objects they are named for.
  EXPECT_EQ(compStoreEntryOfType(tqbobj::kOval)->name, "Oval");
  EXPECT_EQ(compStoreEntryOfType(tqbobj::kRoundRect)->name, "Rounded rectangle");
}

}  // namespace

// The store window beside a window class editor: the category strip, the
// tile clicked then made by a press on the design, the View menu and the
// default class of each kind.
#include "fields/fldtipmsg.h"
#include "ide/complibwindows.h"
#include "ide/tests/browserfx.h"
#include "ide/tests/menufakefx.h"
#include "ide/tqcfmtref.h"
#include "ide/tqffmtref.h"
#include "ide/wndmod.h"
#include "core/util/config.h"
#include "ide/cstlibrary.h"
#include "platform/oswindow.h"
#include "platform/tests/golden.h"
#include "platform/wndevents.h"

namespace {

constexpr int32_t kPushButton = 3;

class ComponentStoreWindow : public browsertest::ClassBrowser {
 protected:
  void SetUp() override {
    ClassBrowser::SetUp();
    tqfClassBrowser* b = classlist();
    b->createNewClass(kFmtWindow);
    b->endname(false);
    cls = classnamed("new window");
    ASSERT_NE(cls, 0);
    ASSERT_EQ(tqcFmtref(kEditWindow, fmtref{lib, cls}).run(), 0);
    editor = tqfWndMod::find(fmtref{lib, cls});
    ASSERT_NE(editor, nullptr);
    editor->getwnd()->tofront(1, 1);
    ASSERT_EQ(tqfComponentStore::open(editor, 23), 0);
    store = gGetStore();
    ASSERT_NE(store, nullptr);
    store->getwnd()->setwrect(qrect{40, 640, 40 + 459, 640 + 287}, 1);
  }
  void TearDown() override {
    if (tqfWndMod* open = tqfWndMod::find(fmtref{lib, cls})) delete open;
    ClassBrowser::TearDown();
  }
  int32_t classnamed(const char* name) {
    int32_t number = 0;
    fmtty kind = 0;
    return lib->find(str255(name, kCsetNative), number, kind, 1, 1) ? number : 0;
  }
  int32_t fieldcount() {
    int32_t n = 0;
    while (editor->fieldof(static_cast<int16_t>(n + 1)) != nullptr) ++n;
    return n;
  }
  // A press and release of the store's display area at a point of the
  // store's client area (the area lies at its origin).
  void clickstore(const qpoint& at, unsigned down = kWMlButtonDown) {
    qkey none = makekey(static_cast<uchar>(0), 0, 0, 0);
    qpoint p = at;
    tqfCSTdisplayArea* area = store->displayarea();
    area->mouse(area->hwnd(), down, &none, &p, 1);
    if (down == kWMlButtonDown) area->mouse(area->hwnd(), kWMlButtonUp, &none, &p, 1);
  }
  // The line of a menu with that command (null: none).
  static const fldmenuservice::menuline* lineof(const std::vector<fldmenuservice::menuline>& lines, int32_t id) {
    for (const fldmenuservice::menuline& l : lines)
      if (l.id == id) return &l;
    return nullptr;
  }
  static qpoint middle(const qrect& r) {
    return qpoint{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>((r.left + r.right) / 2)};
  }
  static qpoint inside(const qrect& r) { return qpoint{static_cast<int16_t>(r.top + 5), static_cast<int16_t>(r.left + 8)}; }
  int32_t cls = 0;
  tqfWndMod* editor = nullptr;
  tqfComponentStore* store = nullptr;
};

// The display area is a child field of the store with a window of its
// own over the store's client area, which grows and shrinks with it.
TEST_F(ComponentStoreWindow, TheDisplayAreaIsAChildFieldWithAWindowOfItsOwn) {
  tqfCSTdisplayArea* area = store->displayarea();
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(store->findChild(tqfCSTdisplayArea::kFieldNumber, 0, tqfld::kAnyLevel), area);
  ASSERT_TRUE(area->haswindow());
  EXPECT_NE(area->hwnd(), store->hwnd());
  EXPECT_EQ(area->hwnd()->parent, store->hwnd());
  const auto same = [&] {
    qrect mine{}, stores{};
    WNDgetClientRect(area->hwnd(), &mine);
    WNDgetClientRect(store->hwnd(), &stores);
    EXPECT_EQ(mine.right - mine.left, stores.right - stores.left);
    EXPECT_EQ(mine.bottom - mine.top, stores.bottom - stores.top);
    return stores;
  };
  const qrect before = same();
  store->getwnd()->setwrect(qrect{40, 640, 40 + 559, 640 + 387}, 1);
  const qrect after = same();
  EXPECT_EQ(after.right - before.right, 100);
  EXPECT_EQ(after.bottom - before.bottom, 100);
}

// A real click on the strip reaches the display area's window and picks
// the category; the store's own window takes no clicks of the strip.
TEST_F(ComponentStoreWindow, TheMouseGoesToTheDisplayArea) {
  store->getwnd()->tofront(1, 1);
  wndevents::updateWindows();
  qpoint at = inside(store->categoryrect(2));
  qkey none = makekey(static_cast<uchar>(0), 0, 0, 0);
  store->mouse(store->hwnd(), kWMlButtonDown, &none, &at, 1);
  store->mouse(store->hwnd(), kWMlButtonUp, &none, &at, 1);
  EXPECT_EQ(store->category(), 0) << "the store's window";
  const uint32_t id = store->getwnd()->window()->id();
  mouseat(id, SDL_MOUSEBUTTONDOWN, at.h, at.v);
  mouseat(id, SDL_MOUSEBUTTONUP, at.h, at.v);
  EXPECT_EQ(store->category(), 2);
}

// With the store in front its display area is the current field, which
// the keys go to, and the field the store's window remembers.
TEST_F(ComponentStoreWindow, TheKeysGoToTheDisplayArea) {
  store->getwnd()->tofront(1, 1);
  wndevents::updateWindows();
  tqfld::checkCurField(0, 0, 0);
  EXPECT_EQ(tqfld::smCurField, store->displayarea());
  EXPECT_EQ(store->getcurfield(), store->displayarea());
}

TEST_F(ComponentStoreWindow, TheStripNarrowsTheTilesToACategoryAndCountsThem) {
  // None chosen: every tile shows, as the groups offer them.
  EXPECT_EQ(store->category(), 0);
  EXPECT_EQ(store->displayedentries(), store->shownentries());
  const std::vector<catObj> cats = store->categories();
  ASSERT_EQ(cats.size(), 2u) << "window fields and background objects";
  EXPECT_EQ(cats[0].group, kCSTgroupWindowFields);
  EXPECT_EQ(cats[1].group, kCSTgroupBackground);
  size_t offered = 0;
  for (const catObj& c : cats) {
    ASSERT_FALSE(c.entries.empty());
    EXPECT_EQ(c.entries[0], &compStorePointerEntry()) << c.name;
    offered += c.entries.size() - 1;
  }
  EXPECT_EQ(offered, store->shownentries().size()) << "each entry in one category";
  EXPECT_EQ(store->statustext(), "  ");
  // The second category's icon clicked: the pointer and its eight objects,
  // by name.
  clickstore(inside(store->categoryrect(2)));
  EXPECT_EQ(store->category(), 2);
  const std::vector<const compStoreEntry*> shown = store->displayedentries();
  ASSERT_EQ(shown.size(), 9u);
  EXPECT_EQ(shown[0], &compStorePointerEntry());
  for (size_t i = 2; i < shown.size(); ++i) EXPECT_LT(strcasecmp(shown[i - 1]->name.c_str(), shown[i]->name.c_str()), 0);
  EXPECT_EQ(store->statustext(), "8 entries: Background objects");
  EXPECT_EQ(store->entryat(inside(store->entryrect(1))), shown[1]) << "the tiles follow the category";
  // Unsorted, the objects keep the program's order.
  ASSERT_TRUE(store->doLocMenu(kCSTcmdSort));
  EXPECT_EQ(store->displayedentries()[1]->fieldtype, 64);
  ASSERT_TRUE(store->doLocMenu(kCSTcmdSort));
  // Other groups, no category chosen.
  store->setCatGroup(kCSTgroupReport);
  EXPECT_EQ(store->category(), 0);
  EXPECT_FALSE(store->selectcategory(5));
}

TEST_F(ComponentStoreWindow, AKindsTileIsFoundWhereTheWindowShowsIt) {
  // The store's lookup of a kind's tile for a window class editor lands
  // on that kind's tile of the store serving one, at either width, and
  // with the tiles' places moved by the strip as much as anything.
  const int32_t editorgroups = tqfComponentStore::groupsof(kEditWindow);
  ASSERT_EQ(editorgroups, store->groups());
  for (const int16_t width : {287, 459}) {
    store->getwnd()->setwrect(qrect{40, 640, 40 + 459, static_cast<int16_t>(640 + width)}, 1);
    qrect client{};
    WNDgetClientRect(store->hwnd(), &client);
    for (const int32_t type : {0, kPushButton, 64, 72}) {
      const qrect tile = tqfComponentStore::tileof(kEditWindow, type, client);
      ASSERT_LT(tile.top, tile.bottom) << type;
      const qpoint middle{static_cast<int16_t>((tile.top + tile.bottom) / 2),
                          static_cast<int16_t>((tile.left + tile.right) / 2)};
      const compStoreEntry* at = store->entryat(middle);
      ASSERT_NE(at, nullptr) << type << " at width " << width;
      EXPECT_EQ(at, compStoreEntryOfType(type)) << width;
    }
  }
  // A kind the editor's store does not offer, and one there is none of.
  qrect client{};
  WNDgetClientRect(store->hwnd(), &client);
  EXPECT_EQ(tqfComponentStore::tileof(kEditRemoteForm, 64, client).bottom, 0) << "no background in remote forms";
  EXPECT_EQ(tqfComponentStore::tileof(kEditWindow, 999, client).bottom, 0);
}

TEST_F(ComponentStoreWindow, TheStripScrollsOnlyWhenItsCategoriesDoNotFit) {
  EXPECT_FALSE(store->stripscrolls());
  EXPECT_FALSE(store->scrollstrip(1));
  // Too narrow for one category: the buttons step from the first to the
  // last and stop there.
  store->getwnd()->setwrect(qrect{40, 640, 40 + 459, 640 + 50}, 1);
  ASSERT_TRUE(store->stripscrolls());
  EXPECT_FALSE(store->scrollstrip(-1));
  clickstore(inside(store->scrollrect(false)));
  EXPECT_EQ(store->stripfirst(), 2);
  for (int i = 0; i < 3; ++i) clickstore(inside(store->scrollrect(false)));
  EXPECT_EQ(store->stripfirst(), 2) << "not past the last category";
  EXPECT_TRUE(store->scrollstrip(-1));
  EXPECT_EQ(store->stripfirst(), 1);
}

TEST_F(ComponentStoreWindow, AClickedTileIsMadeWhereTheDesignIsPressed) {
  const std::vector<const compStoreEntry*> shown = store->shownentries();
  int32_t tile = -1;
  for (size_t i = 0; i < shown.size(); ++i)
    if (shown[i]->fieldtype == kPushButton) tile = static_cast<int32_t>(i);
  ASSERT_GE(tile, 0);
  EXPECT_EQ(tqfComponentStore::isPointAndClick(editor), 1);
  clickstore(inside(store->entryrect(tile)));
  ASSERT_EQ(store->chosen(), shown[static_cast<size_t>(tile)]);
  EXPECT_EQ(tqfComponentStore::isPointAndClick(editor), 0);
  EXPECT_EQ(tqfComponentStore::isPointAndClick(store), 1) << "only the owner's design makes it";
  EXPECT_EQ(store->statustext(), shown[static_cast<size_t>(tile)]->name);
  // A press on the design makes the button there; the store is back at
  // the pointer and the next press selects.
  const int32_t before = fieldcount();
  WNDsendMessage(editor->hwnd(), kWMlButtonDown, 0, WNDpackPoint(120, 200));
  WNDsendMessage(editor->hwnd(), kWMlButtonUp, 0, WNDpackPoint(120, 200));
  ASSERT_EQ(fieldcount(), before + 1);
  // Placed as a drop there is: across the point, just below its top.
  qrect r{};
  editor->fieldof(static_cast<int16_t>(before + 1))->getHwndRect(&r);
  EXPECT_NEAR(r.top, 120, 15);
  EXPECT_LT(r.left, 200);
  EXPECT_GT(r.right, 200);
  EXPECT_EQ(store->chosen(), nullptr);
  WNDsendMessage(editor->hwnd(), kWMlButtonDown, 0, WNDpackPoint(200, 200));
  WNDsendMessage(editor->hwnd(), kWMlButtonUp, 0, WNDpackPoint(200, 200));
  EXPECT_EQ(fieldcount(), before + 1);
  // The pointer tile, a class tile or a category change choose nothing.
  clickstore(inside(store->entryrect(tile)));
  ASSERT_NE(store->chosen(), nullptr);
  clickstore(inside(store->categoryrect(1)));
  EXPECT_EQ(store->chosen(), nullptr);
  clickstore(inside(store->entryrect(0)));
  EXPECT_EQ(store->chosen(), nullptr) << "the pointer";
  store->choose(compStoreClassEntries().front());
  EXPECT_EQ(store->chosen(), nullptr);
}

TEST_F(ComponentStoreWindow, TheViewMenuTogglesTheStatusBarAndSavesIt) {
  idetest::menufake menus;
  fldmenuservice* was = setfldmenuservice(&menus);
  menus.pick = kCSTcmdStatusBar;
  clickstore(inside(store->entryrect(0)), kWMrButtonDown);
  setfldmenuservice(was);
  EXPECT_EQ(menus.title, kCSTviewMenu);
  ASSERT_NE(lineof(menus.lines, kCSTcmdStatusBar), nullptr);
  EXPECT_FALSE(lineof(menus.lines, kCSTcmdStatusBar)->checked) << "no status bar at first";
  ASSERT_NE(lineof(menus.lines, kCSTcmdSort), nullptr);
  EXPECT_TRUE(lineof(menus.lines, kCSTcmdSort)->checked) << "sorted at first";
  ASSERT_TRUE(store->statusbar());
  // Saved, the next store has it too.
  ASSERT_TRUE(store->doLocMenu(kCSTcmdSaveSettings));
  delete store;
  ASSERT_EQ(tqfComponentStore::open(editor, 23), 0);
  store = gGetStore();
  ASSERT_NE(store, nullptr);
  EXPECT_TRUE(store->statusbar());
  EXPECT_FALSE(store->doLocMenu(999));
  ASSERT_TRUE(store->doLocMenu(kCSTcmdStatusBar));
  EXPECT_FALSE(store->statusbar());
}

TEST_F(ComponentStoreWindow, TheIconAndTextViewsLayOutTheTilesAndAreSaved) {
  // Small icons in named tiles at first; large icons make the tiles
  // taller, the text view a line across the window per entry. Each view
  // takes its clicks where it draws.
  EXPECT_EQ(store->iconview(), kCSTsmallIcons);
  EXPECT_FALSE(store->textview());
  const std::vector<const compStoreEntry*> shown = store->displayedentries();
  ASSERT_GT(shown.size(), 4u);
  qrect client{};
  WNDgetClientRect(store->hwnd(), &client);
  struct step {
    int32_t command, iconview;
    bool textview;
    int32_t height;
    bool across;
  };
  const step steps[] = {
      {kCSTcmdLargeIcons, kCSTlargeIcons, false, 56, false},
      {kCSTcmdTextView, kCSTlargeIcons, true, 36, true},
      {kCSTcmdSmallIcons, kCSTsmallIcons, true, 20, true},
      {kCSTcmdTextView, kCSTsmallIcons, false, 24, false},
  };
  for (const step& st : steps) {
    ASSERT_TRUE(store->doLocMenu(st.command)) << st.command;
    EXPECT_EQ(store->iconview(), st.iconview) << st.command;
    EXPECT_EQ(store->textview(), st.textview) << st.command;
    const qrect first = store->entryrect(0), second = store->entryrect(1);
    EXPECT_EQ(first.bottom - first.top + 1, st.height) << st.command;
    EXPECT_EQ(first.right == client.right - 6, st.across) << st.command;
    if (st.across) {
      EXPECT_EQ(second.top, first.bottom + 1) << "one line after the other";
    }
    for (const size_t n : {size_t{1}, shown.size() - 1})
      EXPECT_EQ(store->entryat(middle(store->entryrect(static_cast<int32_t>(n)))), shown[n]) << st.command;
    // The menu checks the view shown.
    const std::vector<fldmenuservice::menuline> lines = store->viewmenu();
    EXPECT_EQ(lineof(lines, kCSTcmdLargeIcons)->checked, st.iconview == kCSTlargeIcons);
    EXPECT_EQ(lineof(lines, kCSTcmdSmallIcons)->checked, st.iconview == kCSTsmallIcons);
    EXPECT_EQ(lineof(lines, kCSTcmdTextView)->checked, st.textview);
  }
  // The menu bar option is kept and checked (the store shows no bar).
  ASSERT_TRUE(store->doLocMenu(kCSTcmdMenuBar));
  EXPECT_TRUE(lineof(store->viewmenu(), kCSTcmdMenuBar)->checked);
  // Saved, the next store starts with large icons in the text view.
  ASSERT_TRUE(store->doLocMenu(kCSTcmdLargeIcons));
  ASSERT_TRUE(store->doLocMenu(kCSTcmdTextView));
  ASSERT_TRUE(store->doLocMenu(kCSTcmdSaveSettings));
  delete store;
  ASSERT_EQ(tqfComponentStore::open(editor, 23), 0);
  store = gGetStore();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->iconview(), kCSTlargeIcons);
  EXPECT_TRUE(store->textview());
  EXPECT_TRUE(lineof(store->viewmenu(), kCSTcmdMenuBar)->checked);
  // The walk's lookup follows the views kept.
  WNDgetClientRect(store->hwnd(), &client);
  EXPECT_EQ(store->entryat(middle(tqfComponentStore::tileof(kEditWindow, kPushButton, client))),
            compStoreEntryOfType(kPushButton));
}

TEST_F(ComponentStoreWindow, TheLargeIconAndTextViewsAreDrawn) {
  // Each view as the user sees it: large icons above their names, and the
  // text view's lines on the window's background.
  struct view {
    std::vector<int32_t> commands;
    const char* golden;
  };
  const view views[] = {{{kCSTcmdLargeIcons}, "component_store_large"},
                        {{kCSTcmdSmallIcons, kCSTcmdTextView}, "component_store_text"}};
  for (const view& v : views) {
    for (const int32_t c : v.commands) ASSERT_TRUE(store->doLocMenu(c));
    store->getwnd()->setwrect(qrect{40, 640, 40 + 459, 640 + 287}, 1);
    store->getwnd()->tofront(1, 1);
    wndevents::updateWindows();
    EXPECT_TRUE(golden::matches(store->getwnd()->window()->backbuffer(), v.golden, golden::tolerance{8, 40}));
  }
}

TEST_F(ComponentStoreWindow, TheComponentLibraryCommandsServeTheDesignsLibrary) {
  // A window class editor in front: both commands open their window for
  // its library, and the store library's switch reaches the browsers.
  const std::vector<fldmenuservice::menuline> lines = store->viewmenu();
  ASSERT_NE(lineof(lines, kCSTcmdComponentLibraries), nullptr);
  EXPECT_TRUE(lineof(lines, kCSTcmdComponentLibraries)->enabled);
  ASSERT_TRUE(store->doLocMenu(kCSTcmdComponentLibraries));
  EXPECT_NE(tqfModExtComps::of(lib), nullptr);
  delete tqfModExtComps::of(lib);
  ASSERT_TRUE(store->doLocMenu(kCSTcmdComponentInfo));
  EXPECT_NE(tqfExtCompsInfo::find(), nullptr);
  delete tqfExtCompsInfo::find();
  const uchar shown = tqfClassBrowser::smIncludeCompStoreLib;
  ASSERT_TRUE(store->doLocMenu(kCSTcmdShowStoreLibrary));
  EXPECT_NE(tqfClassBrowser::smIncludeCompStoreLib, shown);
  EXPECT_EQ(lineof(store->viewmenu(), kCSTcmdShowStoreLibrary)->checked, tqfClassBrowser::smIncludeCompStoreLib != 0);
  tqfClassBrowser::includeCompStoreLib(shown);
  // For a class browser's store neither command is offered.
  store->setCatGroup(kCSTcontextBrowser);
  EXPECT_EQ(lineof(store->viewmenu(), kCSTcmdComponentLibraries), nullptr);
  EXPECT_EQ(lineof(store->viewmenu(), kCSTcmdComponentInfo), nullptr);
  // With no design of a library open, the commands do nothing.
  store->setCatGroup(23);
  delete tqfWndMod::find(fmtref{lib, cls});
  EXPECT_FALSE(lineof(store->viewmenu(), kCSTcmdComponentLibraries)->enabled);
  EXPECT_FALSE(store->doLocMenu(kCSTcmdComponentLibraries));
}

TEST_F(ComponentStoreWindow, AnEntrysTipNamesItAndTheKindOfClassItGoesInto) {
  struct tipcase {
    int32_t fieldtype;
    const char* tip;
  };
  // Fields by name, background objects by their constants' names.
  const tipcase cases[] = {
      {0, "Entry field (window class)"},
      {kPushButton, "Push button (window class)"},
      {64, "kBackText (window class)"},
      {71, "kBackRect (window class)"},
      {74, "kBackLabel (window class)"},
  };
  for (const tipcase& c : cases) EXPECT_EQ(store->tiptext(*compStoreEntryOfType(c.fieldtype)), c.tip);
  // The tip request over a tile fills its tip under the tile; over no
  // tile the store gives none of its own.
  const std::vector<const compStoreEntry*> shown = store->displayedentries();
  FLDtoolTip tip;
  const qrect r = store->entryrect(1);
  tip.h = middle(r).h;
  tip.v = middle(r).v;
  WNDsendMessage(store->displayarea()->hwnd(), kMsgToolTip, kTipFill, reinterpret_cast<uintptr_t>(&tip));
  ASSERT_TRUE(tip.filled);
  EXPECT_EQ(std::string(tip.text.view()), store->tiptext(*shown[1]));
  EXPECT_EQ(tip.v, r.bottom + 1);
  // None while the tile is dragged out.
  qkey nokey = makekey(static_cast<uchar>(0), 0, 0, 0);
  qpoint press = middle(r), moved{static_cast<int16_t>(press.v + 20), static_cast<int16_t>(press.h + 20)};
  tqfCSTdisplayArea* area = store->displayarea();
  area->mouse(area->hwnd(), kWMlButtonDown, &nokey, &press, 1);
  area->mouse(area->hwnd(), kWMmouseMove, &nokey, &moved, 1);
  FLDtoolTip dragged;
  dragged.h = tip.h;
  dragged.v = tip.v - 2;
  WNDsendMessage(store->displayarea()->hwnd(), kMsgToolTip, kTipFill, reinterpret_cast<uintptr_t>(&dragged));
  EXPECT_FALSE(dragged.filled);
  const compStoreDropHandler was = setCompStoreDropHandler(nullptr);
  area->mouse(area->hwnd(), kWMlButtonUp, &nokey, &moved, 1);
  setCompStoreDropHandler(was);
  FLDtoolTip none;
  none.h = 2;
  none.v = 2;
  WNDsendMessage(store->displayarea()->hwnd(), kMsgToolTip, kTipFill, reinterpret_cast<uintptr_t>(&none));
  EXPECT_FALSE(none.filled);
  // A background component loses the word "component"; serving no class
  // editor, no kind follows.
  compStoreEntry back;
  back.fieldtype = 75;
  back.name = "component gauge component";
  back.complibrary = "samples";
  EXPECT_EQ(store->tiptext(back), "gauge (window class)");
  ASSERT_EQ(tqfComponentStore::open(classlist(), kCSTcontextBrowser), 0);
  EXPECT_EQ(store->tiptext(back), "gauge");
  EXPECT_EQ(store->tiptext(*compStoreClassEntries().front()), "") << "a class tile has the standard tip";
}

TEST_F(ComponentStoreWindow, EachClassKindHasItsDefaultClass) {
  gCSTlibrary = new CSTlibrary();
  tqfClassBrowser* b = tqfClassBrowser::smBrowserList;
  b->createNewClass(kFmtWindow);
  b->endname(false);
  const int32_t second = classnamed("new window 1");
  ASSERT_NE(second, 0);
  // Both window classes offered in the store.
  ASSERT_EQ(lib->setflag(cls, 0x10), 0);
  ASSERT_EQ(lib->setflag(second, 0x10), 0);
  gCSTlibrary->loadFromLibrary(0);
  compDetails details;
  ASSERT_TRUE(tqfComponentStore::getDefaultComp(kFmtWindow, details));
  const std::string first(details.name.view());
  EXPECT_FALSE(tqfComponentStore::getDefaultComp(kFmtMenu, details)) << "no menu class offered";
  EXPECT_FALSE(tqfComponentStore::getDefaultComp(0, details));
  // The name kept in the settings names the default; one no longer
  // offered names none.
  const std::string other = first == "new window" ? "new window 1" : "new window";
  constexpr CFGgroup kStore = static_cast<CFGgroup>(8);
  CFGsetConfigString(kStore, 1010, str255(other.c_str(), kCsetNative));
  ASSERT_TRUE(tqfComponentStore::getDefaultComp(kFmtWindow, details));
  EXPECT_EQ(std::string(details.name.view()), other);
  // The store beside the browser shows the defaults first.
  store->setCatGroup(kCSTgroupClasses);
  const std::vector<catObj> cats = store->categories();
  ASSERT_GE(cats.size(), 2u);
  ASSERT_TRUE(cats[0].defaults);
  ASSERT_EQ(cats[0].entries.size(), 1u);
  EXPECT_EQ(cats[0].entries[0]->name, other);
  EXPECT_EQ(cats[0].entries[0]->classkind, kFmtWindow);
  // A user library's class is not the store's to make the default; the
  // context menu lists the kind's classes, the default checked.
  EXPECT_FALSE(tqfComponentStore::makedefault(details));
  idetest::menufake menus;
  fldmenuservice* was = setfldmenuservice(&menus);
  EXPECT_TRUE(store->entrymenu(*compStoreClassEntries().front(), qpoint{5, 5}));
  setfldmenuservice(was);
  EXPECT_EQ(menus.title, kCSTentryMenu);
  ASSERT_EQ(menus.lines.size(), 2u);
  EXPECT_EQ(menus.ids(true).size(), 0u);
  EXPECT_EQ(menus.lines[0].checked || menus.lines[1].checked, true);
  // A store library class is: its name is kept.
  compObj model;
  model.name = str255("Model form", kCsetNative);
  model.type = kFmtWindow;
  ASSERT_TRUE(tqfComponentStore::makedefault(model));
  str255 kept;
  CFGgetConfigString(kStore, 1010, kept, str255());
  EXPECT_EQ(std::string(kept.view()), "Model form");
  CFGsetConfigString(kStore, 1010, str255());
  delete gCSTlibrary;
  gCSTlibrary = nullptr;
}

}  // namespace

// The web client's component libraries in the store: described only when
// the store first asks (not by the components manager's start), kept out
// of the desktop's libraries, their window components offered on remote
// forms in the category of their store group with the page pane and the
// subform, and never on windows.
#include <filesystem>
#include <fstream>

#include "ide/tests/webgridfx.h"
#include "platform/bundle.h"
#include "plugins/compmanager.h"

namespace {

std::vector<std::string> namesof(const std::vector<const compStoreEntry*>& entries) {
  std::vector<std::string> out;
  for (const compStoreEntry* e : entries) out.push_back(e->name);
  return out;
}

bool offers(const std::vector<const compStoreEntry*>& entries, const compStoreEntry* e) {
  return std::find(entries.begin(), entries.end(), e) != entries.end();
}

TEST(ComponentStoreEntries, TheWebClientsComponentsAreOfferedOnRemoteFormsOnly) {
  webtest::webgridfolder folder("webstore");
  EXTCompManager* manager = folder.manager.get();
  qbundle bundle;
  ASSERT_TRUE(bundle.create((folder.web / "webgrid.webclient").string()));
  EXPECT_FALSE(bundle.executableloaded()) << "the start describes no web library";
  EXPECT_EQ(manager->find("webgrid", 1, 0, 0), nullptr);
  const std::vector<const compStoreEntry*> remote = tqfComponentStore::offeredentries(kCSTgroupRemoteForm, kEditRemoteForm);
  EXPECT_TRUE(bundle.executableloaded()) << "described when the store asks";
  EXTCompItem* grid = manager->nextWebLibrary(nullptr);
  ASSERT_NE(grid, nullptr);
  EXPECT_TRUE(grid->webclient());
  EXPECT_EQ(grid->libname(), "webgrid");
  EXPECT_EQ(manager->nextWebLibrary(grid), nullptr) << "one bundle, one library";
  EXPECT_EQ(manager->find("webgrid", 1, 0, 0), nullptr) << "kept out of the desktop's libraries";
  const std::vector<const compStoreEntry*> entries = compStoreWebEntries();
  ASSERT_EQ(namesof(entries), (std::vector<std::string>{"DataGrid", "page pane", "subform"}));
  EXPECT_EQ(entries[0]->complibrary, "webgrid");
  EXPECT_EQ(entries[0]->control, "DataGrid");
  EXPECT_EQ(entries[0]->fieldtype, 14) << "a component field";
  EXPECT_EQ(entries[1]->fieldtype, 27);
  EXPECT_EQ(entries[2]->fieldtype, 13);
  for (const compStoreEntry* e : entries) {
    EXPECT_EQ(e->category, "Web grid") << e->name << ": the grid's store group";
    EXPECT_TRUE(e->web);
    EXPECT_EQ(e->groups, kCSTgroupRemoteForm);
    EXPECT_TRUE(offers(remote, e)) << e->name;
    EXPECT_FALSE(offers(tqfComponentStore::offeredentries(23, kEditWindow), e)) << e->name << " on a window";
    EXPECT_FALSE(offers(compStoreComponentEntries(), e)) << e->name << " among the desktop's";
    EXPECT_EQ(compStoreEntryOfDrag(compStoreDragOf(*e)), e) << "a drag names it";
  }
  EXPECT_EQ(compStoreWebEntries(), entries) << "made once";
}

// A standard field type dropped on a remote form stands for its
// component of the web client's form fields library, when that library
// offers it; the program's own kinds are found by group and type.
TEST(ComponentStoreEntries, AStandardFieldOnARemoteFormIsItsFormFieldsComponent) {
  webtest::webgridfolder folder("formflds");
  folder.addformfields();
  const compStoreEntry* details = nullptr;
  ASSERT_TRUE(tqfCSTdisplayArea::getRemoteFormFieldDetails(0, details));
  ASSERT_NE(details, nullptr);
  EXPECT_EQ(details->complibrary, "FORMFLDS");
  EXPECT_EQ(details->control, "Single Line Edit");
  EXPECT_TRUE(details->web);
  struct Case {
    int16_t type;
    const char* why;
  };
  for (const Case& c : {Case{1, "the library has no check box"}, Case{3, "no component stands for a push button"},
                        Case{-1, "no field type"}}) {
    EXPECT_FALSE(tqfCSTdisplayArea::getRemoteFormFieldDetails(c.type, details)) << c.why;
    EXPECT_EQ(details, nullptr) << c.why;
  }
  // The program's own kinds: a window field, and a background object
  // only among the background objects.
  ASSERT_TRUE(tqfCSTdisplayArea::getFieldDetails(kCSTgroupWindowFields, 0, details));
  EXPECT_EQ(details, compStoreEntryOfType(0));
  EXPECT_FALSE(tqfCSTdisplayArea::getFieldDetails(kCSTgroupWindowFields, tqbobj::kRect, details));
  EXPECT_TRUE(tqfCSTdisplayArea::getFieldDetails(kCSTgroupBackground, tqbobj::kRect, details));
}

}  // namespace

namespace {

// The web grid copied into the web client's component folder of the
// fixture's program, with a components manager of its own that has read
// none of it yet (the one before is put back at the end).
struct storewebgrid {
  storewebgrid() {
    namespace fs = std::filesystem;
    std::string folder;
    EXPECT_TRUE(EXTCompManager::webComponentFolder(folder));
    fs::create_directories(folder);
    fs::copy(fs::path(ZEMRA_WEB_COMPONENTS) / "webgrid.webclient", fs::path(folder) / "webgrid.webclient",
             fs::copy_options::recursive | fs::copy_options::skip_existing);
    gEXTCompManager = manager.get();
  }
  ~storewebgrid() {
    manager.reset();
    gEXTCompManager = saved;
  }
  storewebgrid(const storewebgrid&) = delete;
  storewebgrid& operator=(const storewebgrid&) = delete;
  EXTCompManager* saved = gEXTCompManager;
  std::unique_ptr<EXTCompManager> manager = std::make_unique<EXTCompManager>();
};

}  // namespace

// A store serving a remote form class editor shows the web grid's
// category, the pointer first and its entries by name; serving the window
// class editor it shows none of it.
TEST_F(ComponentStoreWindow, ARemoteFormsStoreShowsTheWebComponentsCategory) {
  const storewebgrid web;
  const auto categorynames = [this] {
    std::vector<std::string> out;
    for (const catObj& c : store->categories()) out.push_back(c.name);
    return out;
  };
  store->setCatGroup(kCSTgroupRemoteForm);
  EXPECT_EQ(categorynames(), std::vector<std::string>{"Remote form fields"}) << "serving a window class editor";
  const int32_t form = addclass(lib, "webform", kFmtRemoteForm);
  ASSERT_EQ(tqcFmtref(kEditRemoteForm, fmtref{lib, form}).run(), 0);
  tqfWndMod* remote = tqfWndMod::find(fmtref{lib, form});
  ASSERT_NE(remote, nullptr);
  ASSERT_EQ(tqfComponentStore::open(remote, tqfComponentStore::groupsof(kEditRemoteForm)), 0);
  const std::vector<std::string> names = categorynames();
  ASSERT_EQ(names, (std::vector<std::string>{"Remote form fields", "Web grid"}));
  ASSERT_TRUE(store->selectcategory(2));
  const std::vector<const compStoreEntry*> shown = store->displayedentries();
  ASSERT_EQ(namesof(shown), (std::vector<std::string>{compStorePointerEntry().name, "DataGrid", "page pane", "subform"}));
  EXPECT_EQ(store->statustext(), "3 entries: Web grid");
  store->getwnd()->setwrect(qrect{40, 640, 40 + 459, 640 + 287}, 1);
  store->getwnd()->tofront(1, 1);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(store->getwnd()->window()->backbuffer(), "component_store_remote_form",
                              golden::tolerance{8, 40}));
  delete remote;
}

// The web grid's tile let go on a remote form class editor makes a
// component field of the grid, which starts with the values of the
// grid's properties; saved with the class, it is read back as it was.
#include "fields/tqfextcomp.h"
#include "library/convrecords.h"
#include "library/inherit.h"
#include "windows/wrcomp.h"

TEST_F(ComponentStoreWindow, AWebComponentDroppedOnARemoteFormIsSavedWithTheClass) {
  const storewebgrid web;
  const int32_t form = addclass(lib, "gridform", kFmtRemoteForm);
  const fmtref ref{lib, form};
  ASSERT_EQ(tqcFmtref(kEditRemoteForm, ref).run(), 0);
  tqfWndMod* remote = tqfWndMod::find(ref);
  ASSERT_NE(remote, nullptr);
  remote->getwnd()->tofront(1, 1);
  ASSERT_EQ(tqfComponentStore::open(remote, tqfComponentStore::groupsof(kEditRemoteForm)), 0);
  const compStoreEntry* grid = nullptr;
  for (const compStoreEntry* e : compStoreWebEntries())
    if (e->control == "DataGrid") grid = e;
  ASSERT_NE(grid, nullptr);
  qpoint at{40, 30};
  WNDmapWindowPoint(remote->hwnd(), kHWNDdesktop, &at);
  const int16_t made = remote->dropStoreTile(grid->fieldtype, at, grid);
  ASSERT_NE(made, 0);
  // What the record keeps: the kind, the names and the started values.
  const auto kept = [&] {
    classholder c(ref);
    crbtype* r = c.get() != nullptr ? wrrec::recordof(*c.get(), made, 0) : nullptr;
    std::string out;
    if (r == nullptr) return out;
    fldval library, control;
    r->getfval(tqfBaseExtcomp::kColLibrary, kCharacter, 0, library);
    r->getfval(tqfBaseExtcomp::kColComponent, kCharacter, 0, control);
    out = std::to_string(r->getlong(convrec::kObjType)) + " " + wrcomp::platformtext(library) + "." +
          wrcomp::platformtext(control) + " " + std::to_string(wrcomp::storedids(*r).size());
    return out;
  };
  const std::string made_as = kept();
  EXPECT_EQ(made_as.substr(0, made_as.rfind(' ')), "14 webgrid.DataGrid");
  EXPECT_NE(made_as.substr(made_as.rfind(' ')), " 0") << "the grid's properties start with its values";
  ASSERT_EQ(remote->dosave(1), 0);
  delete remote;
  EXPECT_EQ(kept(), made_as) << "read back with the class";
  ASSERT_EQ(tqcFmtref(kEditRemoteForm, ref).run(), 0);
  remote = tqfWndMod::find(ref);
  ASSERT_NE(remote, nullptr);
  EXPECT_NE(remote->fieldof(made), nullptr) << "shown again in its editor";
  delete remote;
}

// The component libraries change: the category shown stays where it is
// still offered, a library's category gone leaves none chosen, and the
// store goes back to the pointer.
#include "plugins/tests/componentfolder.h"

TEST_F(ComponentStoreWindow, TheStoreFollowsTheComponentLibrariesAsTheyChange) {
  plugintest::componentfolder folder(
      std::vector<std::pair<const char*, const char*>>{{ZEMRA_SAMPLE_COMPONENTS, "samplegauge.comp"}});
  const std::vector<catObj> cats = store->categories();
  const auto gauge = std::find_if(cats.begin(), cats.end(), [](const catObj& c) { return c.name == "Components"; });
  ASSERT_NE(gauge, cats.end());
  ASSERT_TRUE(store->selectcategory(static_cast<int32_t>(gauge - cats.begin()) + 1));
  ASSERT_GT(gauge->entries.size(), 1u);
  store->choose(gauge->entries[1]);
  EXPECT_NE(store->chosen(), nullptr);
  EXTCompItem* library = gEXTCompManager->find("SampleGauge", 1, 0, 0);
  ASSERT_NE(library, nullptr);
  ASSERT_TRUE(gEXTCompManager->removeItem(library));
  tqfld::stdMessAll(tqfld::kStdComponentsReloaded, 0, 0);
  EXPECT_EQ(store->category(), 0) << "its category gone";
  EXPECT_EQ(store->chosen(), nullptr) << "back to the pointer";
  // A category still offered stays chosen.
  ASSERT_TRUE(store->selectcategory(2));
  tqfld::stdMessAll(tqfld::kStdComponentsReloaded, 0, 0);
  EXPECT_EQ(store->category(), 2);
}

// The store's strip: the program's own kinds first, then the subwindows,
// then the component libraries' categories.
#include "library/classdir.h"

namespace {

// The store library made for a test, the one before put back after it.
struct storelibrary {
  CSTlibrary* before = gCSTlibrary;
  storelibrary() { gCSTlibrary = new CSTlibrary(); }
  ~storelibrary() {
    delete gCSTlibrary;
    gCSTlibrary = before;
  }
};

// The sample gauge's components and a store library in which the
// editor's window class is a subwindow.
struct gaugeandsubwindow {
  plugintest::componentfolder folder{
      std::vector<std::pair<const char*, const char*>>{{ZEMRA_SAMPLE_COMPONENTS, "samplegauge.comp"}}};
  storelibrary made;
  gaugeandsubwindow(tqappfile* lib, int32_t cls) {
    EXPECT_EQ(classdir(tqappfileStd::openstore(lib)).setflag(cls, 0x08), 0);
    gCSTlibrary->openLibrary(lib, 0);
    tqfld::stdMessAll(tqfld::kStdComponentsReloaded, 0, 0);
  }
};

}  // namespace

TEST_F(ComponentStoreWindow, TheStripListsTheComponentsAfterTheProgramsOwnKinds) {
  gaugeandsubwindow setup(lib, cls);
  std::vector<int32_t> groups;
  std::vector<std::string> names;
  for (const catObj& c : store->categories()) {
    groups.push_back(c.group);
    names.push_back(c.name);
  }
  ASSERT_EQ(names.size(), 4u) << testing::PrintToString(names);
  EXPECT_EQ(groups, (std::vector<int32_t>{kCSTgroupWindowFields, kCSTgroupBackground, kCSTgroupSubwindows,
                                           kCSTgroupWindowFields}));
  EXPECT_EQ(names[3], "Components");
}

// The categories are walked a list kind at a time, each list with a
// cursor of its own that a restart sends back to the first line.
TEST_F(ComponentStoreWindow, TheCategoriesAreWalkedAListKindAtATime) {
  gaugeandsubwindow setup(lib, cls);
  const std::vector<catObj> strip = store->categories();
  // Each list read to its end; the strip is the lists in its order.
  const auto walk = [](CSTlistType kind) {
    std::vector<catObj> out;
    catObj c;
    for (uchar restart = 1; gCSTlibrary->nextCat(kind, c, restart); restart = 0) out.push_back(c);
    return out;
  };
  const std::vector<catObj> internal = walk(kCSTlistInternal), library = walk(kCSTlistLibrary),
                            classes = walk(kCSTlistClasses), reports = walk(kCSTlistReportComps),
                            windows = walk(kCSTlistWindowComps);
  ASSERT_EQ(internal.size(), 2u);
  ASSERT_EQ(library.size(), 1u);
  EXPECT_TRUE(classes.empty()) << "no classes beside a window class editor";
  EXPECT_TRUE(reports.empty());
  ASSERT_EQ(windows.size(), 1u);
  std::vector<std::string> walked, shown;
  for (const std::vector<catObj>* l : {&internal, &library, &windows})
    for (const catObj& c : *l) walked.push_back(c.name);
  for (const catObj& c : strip) shown.push_back(c.name);
  EXPECT_EQ(walked, shown);
  // The subwindows category: its class kind, the pointer then the class.
  EXPECT_EQ(library[0].classkind, kCSTsubwindowsKind);
  ASSERT_EQ(library[0].entries.size(), 2u);
  EXPECT_EQ(library[0].entries[0], &compStorePointerEntry());
  EXPECT_EQ(library[0].entries[1]->name, "new window");
  EXPECT_EQ(windows[0].name, "Components");
  EXPECT_EQ(windows[0].classkind, 0) << "a desktop library, not a web one";

  // A cursor moves line by line, stops at the end, and restarts; 32 and
  // 64 read the internal categories, other kinds nothing.
  catObj c;
  ASSERT_TRUE(gCSTlibrary->nextCat(kCSTlistInternal, c, 1));
  EXPECT_EQ(c.name, internal[0].name);
  ASSERT_TRUE(gCSTlibrary->nextCat(64, c, 0));
  EXPECT_EQ(c.name, internal[1].name);
  EXPECT_FALSE(gCSTlibrary->nextCat(32, c, 0)) << "read to its end";
  EXPECT_FALSE(gCSTlibrary->nextCat(kCSTlistInternal, c, 0));
  ASSERT_TRUE(gCSTlibrary->nextCat(32, c, 1));
  EXPECT_EQ(c.name, internal[0].name);
  ASSERT_TRUE(gCSTlibrary->nextCat(kCSTlistLibrary, c, 1)) << "each list its own cursor";
  EXPECT_EQ(c.name, library[0].name);
  for (const CSTlistType none : {0, 6, 7, 33})
    EXPECT_FALSE(gCSTlibrary->nextCat(none, c, 1)) << none;
  // A line read directly, outside the list nothing.
  const std::vector<catObj>* list = gCSTlibrary->categories().list(kCSTlistInternal);
  ASSERT_TRUE(CSTlibrary::getCat(list, 2, c));
  EXPECT_EQ(c.name, internal[1].name);
  EXPECT_FALSE(CSTlibrary::getCat(list, 0, c));
  EXPECT_FALSE(CSTlibrary::getCat(list, 3, c));
  EXPECT_FALSE(CSTlibrary::getCat(nullptr, 1, c));
  // The internal and the library categories as one walk, from its start
  // whatever was read before.
  std::vector<std::string> both, expected;
  for (const std::vector<catObj>* l : {&internal, &library})
    for (const catObj& k : *l) expected.push_back(k.name);
  for (uchar restart = 1; gCSTlibrary->nextIntCat(c, restart); restart = 0) both.push_back(c.name);
  EXPECT_EQ(both, expected);
  EXPECT_FALSE(gCSTlibrary->nextIntCat(c, 0)) << "both read to their ends";
  // The pointer goes first once.
  catObj pointed = library[0];
  CSTlibrary::insertPointAndClick(pointed, &compStorePointerEntry());
  EXPECT_EQ(pointed.entries.size(), library[0].entries.size());
  pointed.entries.erase(pointed.entries.begin());
  CSTlibrary::insertPointAndClick(pointed, &compStorePointerEntry());
  EXPECT_EQ(pointed.entries, library[0].entries);
  // An entry's source class is its class in the store library.
  compDetails details;
  details.classid = 7;
  EXPECT_EQ(details.getCompFmt().app, gCSTlibrary->library());
  EXPECT_EQ(details.getCompFmt().cls, 7);
  // The data deleted, nothing is left to walk.
  gCSTlibrary->deleteData();
  EXPECT_FALSE(gCSTlibrary->nextCat(kCSTlistInternal, c, 1));
}

// A library's flagged classes coming and going redraw the store: its
// picture shows the subwindow, then is as it was.
TEST_F(ComponentStoreWindow, TheStoreRedrawsWhenALibrarysEntriesChange) {
  storelibrary made;
  store->getwnd()->tofront(1, 1);
  wndevents::updateWindows();
  const auto picture = [this] {
    cairo_surface_t* s = store->getwnd()->window()->backbuffer();
    cairo_surface_flush(s);
    return std::string(reinterpret_cast<const char*>(cairo_image_surface_get_data(s)),
                       static_cast<size_t>(cairo_image_surface_get_stride(s) * cairo_image_surface_get_height(s)));
  };
  const std::string before = picture();
  ASSERT_EQ(classdir(tqappfileStd::openstore(lib)).setflag(cls, 0x08), 0);
  gCSTlibrary->openLibrary(lib, 1);
  wndevents::updateWindows();
  EXPECT_TRUE(picture() != before) << "the subwindow shown";
  gCSTlibrary->closeLibrary(lib, 0);
  wndevents::updateWindows();
  EXPECT_TRUE(picture() == before) << "and gone again";
}

// A component's tile shows its control's own bitmap: a desktop
// component's from its bundle, a web component's from the web client's
// bundle; the page pane and subform keep their kinds' icons.
#include "ide/tests/halvesicon.h"

TEST_F(ComponentStoreWindow, AComponentsTileShowsItsControlsBitmap) {
  namespace fs = std::filesystem;
  plugintest::componentfolder folder(
      std::vector<std::pair<const char*, const char*>>{{ZEMRA_SAMPLE_COMPONENTS, "sliders.comp"}});
  ASSERT_TRUE(idetest::writehalvesicon(folder.prog.dir / "components" / "sliders.comp"));
  std::string web;
  ASSERT_TRUE(EXTCompManager::webComponentFolder(web));
  fs::create_directories(web);
  fs::copy(fs::path(ZEMRA_WEB_COMPONENTS) / "webgrid.webclient", fs::path(web) / "webgrid.webclient",
           fs::copy_options::recursive);
  ASSERT_TRUE(idetest::writehalvesicon(fs::path(web) / "webgrid.webclient"));
  const auto show = [this](const std::string& category, const char* golden) {
    const std::vector<catObj> cats = store->categories();
    const auto at = std::find_if(cats.begin(), cats.end(), [&](const catObj& c) { return c.name == category; });
    std::string names;
    for (const catObj& c : cats) names += c.name + ";";
    ASSERT_NE(at, cats.end()) << category << " among " << names;
    ASSERT_TRUE(store->selectcategory(static_cast<int32_t>(at - cats.begin()) + 1));
    store->getwnd()->setwrect(qrect{40, 640, 40 + 459, 640 + 287}, 1);
    store->getwnd()->tofront(1, 1);
    WNDinvalidateRect(store->hwnd(), nullptr);
    wndevents::updateWindows();
    EXPECT_TRUE(golden::matches(store->getwnd()->window()->backbuffer(), golden, golden::tolerance{8, 40}));
  };
  tqfld::stdMessAll(tqfld::kStdComponentsReloaded, 0, 0);
  show("Components", "component_store_control_bitmap");
  const int32_t form = addclass(lib, "iconform", kFmtRemoteForm);
  ASSERT_EQ(tqcFmtref(kEditRemoteForm, fmtref{lib, form}).run(), 0);
  tqfWndMod* remote = tqfWndMod::find(fmtref{lib, form});
  ASSERT_NE(remote, nullptr);
  ASSERT_EQ(tqfComponentStore::open(remote, tqfComponentStore::groupsof(kEditRemoteForm)), 0);
  show("Web grid", "component_store_web_control_bitmap");
  delete remote;
}
