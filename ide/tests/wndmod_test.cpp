// The window class editor: a class opens as its window in design, its
// fields are selected, dragged and moved by keys on the grid, arranged,
// copied, pasted, numbered and deleted, new fields come from the
// component store with the defaults of their type, and the design, stored
// in the library, opens as the same window at run time.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include <SDL.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/tests/rootfixture.h"
#include "ide/catalog.h"
#include "ide/tests/webgridfx.h"
#include "library/tests/fileclass.h"
#include "core/iface/appsvc.h"
#include "core/data/crbtype.h"
#include "core/util/keys.h"
#include "fields/flddrag.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "engine/stacks.h"
#include "engine/tests/progfolder.h"
#include "engine/tqcmd.h"
#include "fields/fldhelps.h"
#include "fields/tqfld.h"
#include "ide/compstore.h"
#include "library/tqiappfmt.h"
#include "library/wrhead.h"
#include "library/tqiappfmtobj.h"
#include "ide/cstlibrary.h"
#include "ide/designknobs.h"
#include "ide/designsel.h"
#include "ide/designmenu.h"
#include "menus/menumsg.h"
#include "fields/editcmds.h"
#include "ide/propinsp.h"
#include "ide/tqcfmtref.h"
#include "ide/tqffmtref.h"
#include "ide/wfieldlist.h"
#include "ide/wndmod.h"
#include "library/appfmt.h"
#include "library/classdir.h"
#include "library/convrecords.h"
#include "library/inherit.h"
#include "platform/clipboard.h"
#include "platform/gdicolor.h"
#include "platform/hwnd.h"
#include "platform/keyboard.h"
#include "platform/oswindow.h"
#include "platform/tests/golden.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"
#include "engine/notation/attcodes.h"
#include "ide/fieldorder.h"
#include "fields/tqbobj.h"
#include "fields/tqfcheck.h"
#include "fields/tqfedit.h"
#include "fields/tqfextcomp.h"
#include "fields/tblconvert.h"
#include "fields/tqfcomplexgrid.h"
#include "fields/tqftabpane.h"
#include "fields/tqftoolbar.h"
#include "fields/tqftoolgroup.h"
#include "menus/wndbars.h"
#include "fields/flddrag.h"
#include "engine/method/gnum.h"
#include "menus/tooledit.h"
#include "menus/toolobjres.h"
#include "menus/qmenu.h"
#include "menus/tests/sdlevents.h"
#include "ide/menuedit.h"
#include "windows/tqfsubwin.h"
#include "windows/wndopen.h"
#include "windows/wrrecords.h"
#include "windows/wrprops.h"

namespace {

constexpr int32_t kPushButton = 3, kListBox = 5;

// Design available: the classes are no one's private ones.
class designsvc : public appservice {
 public:
  bool isdevelopment() override { return true; }
  // The messages shown (without a display), as number and text.
  void oktext(int32_t message, const strxxx& text) override {
    told.emplace_back(message, std::string(reinterpret_cast<const char*>(text.chars()), text.len()));
  }
  std::vector<std::pair<int32_t, std::string>> told;
};

class WindowClassEditor : public roottest::rootfx {
 protected:
  void SetUp() override {
    rootfx::SetUp();
    before = setappservice(&svc);
    host->setcuruser(0);
    WND_init();
    cls = newclass("Form", kFmtWindow);
    {
      classholder c(ref());
      ASSERT_NE(c.get(), nullptr);
      gInitialNewForm(*c.get());
    }
    run("Do $clib.$classes.Form.$objs.$add(kEntry,13,27,20,100)");
    run("Do $clib.$classes.Form.$objs.$add(kEntry,50,40,20,100)");
    run("Do $clib.$classes.Form.$objs.$add(kEntry,90,60,20,100)");
    ASSERT_EQ(tqcFmtref(kEditWindow, ref()).run(), 0);
    editor = tqfWndMod::find(ref());
    ASSERT_NE(editor, nullptr);
  }
  void TearDown() override {
    if (tqfWndMod* open = tqfWndMod::find(ref())) delete open;
    closeLibraryEditors(nullptr);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    setappservice(before);
    rootfx::TearDown();
  }
  fmtref ref() const { return fmtref{host.get(), cls}; }
  qrect place(int16_t n) {
    tqfld* f = editor->fieldof(n);
    EXPECT_NE(f, nullptr) << n;
    qrect r{};
    if (f) f->getHwndRect(&r);
    return r;
  }
  // A drag of field n by dv, dh with the mouse, from a point inside it.
  void drag(int16_t n, int32_t dv, int32_t dh) {
    HWNDstruct* h = editor->fieldof(n)->hwnd();
    WNDsendMessage(h, kWMlButtonDown, 0, WNDpackPoint(5, 5));
    WNDsendMessage(h, kWMmouseMove, 0, WNDpackPoint(5 + dv / 2, 5 + dh / 2));
    WNDsendMessage(h, kWMmouseMove, 0, WNDpackPoint(5 + dv, 5 + dh));
    WNDsendMessage(h, kWMlButtonUp, 0, WNDpackPoint(5 + dv, 5 + dh));
  }
  void key(vchar vk, bool shift = false) {
    qkey k = makekey(vk, shift ? 1 : 0, 0, 0);
    tqfld* f = editor->fieldof(1);
    ASSERT_TRUE(tqfld::doKey(f, f->hwnd(), kWMkeyDown, &k, 1));
  }
  // A point of the editor's window on the screen.
  qpoint onscreen(qpoint p) const {
    WNDmapWindowPoint(editor->hwnd(), kHWNDscreen, &p);
    return p;
  }
  // A store tile of a field type let go at a point of the screen: the
  // field number made (0: none).
  int16_t droptile(int32_t type, const qpoint& screen) {
    qpoint desktop = screen;
    WNDmapWindowPoint(kHWNDscreen, kHWNDdesktop, &desktop);
    return editor->dropStoreTile(type, desktop);
  }
  int16_t fieldcount() {
    classholder c(ref());
    return c.get() ? c->getownfldcnt() : -1;
  }
  crbtype* record(appfmt& fmt, short n) { return wrrec::recordof(fmt, n, 0); }
  // A press and its let-go at a point of a window as the display sends
  // them (clicks 2: the second click of a double click), with what they
  // run.
  static void click(tqwnd* window, int32_t x, int32_t y, uint8_t clicks = 1) {
    for (const uint32_t type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e;
      SDL_zero(e);
      e.type = type;
      e.button.windowID = window->window()->id();
      e.button.button = SDL_BUTTON_LEFT;
      e.button.clicks = clicks;
      e.button.x = x;
      e.button.y = y;
      SDL_PushEvent(&e);
      wndevents::dispatchEvents(0);
      for (int i = 0; i < 10; ++i) eventpass();
    }
  }
  std::string name(short n) {
    classholder c(ref());
    str255 s;
    c->getfldname(n, s);
    return std::string(s.view());
  }
  designsvc svc;
  appservice* before = nullptr;
  int32_t cls = 0;
  tqfWndMod* editor = nullptr;
};

TEST_F(WindowClassEditor, OpensOnceAsTheClassInDesign) {
  EXPECT_EQ(editor->getwnd()->gnum, kEditWindow);
  EXPECT_TRUE(editor->state(2) & tqfld::kState2Design);
  for (int16_t n = 1; n <= 3; ++n) {
    ASSERT_NE(editor->fieldof(n), nullptr);
    EXPECT_TRUE(editor->fieldof(n)->state(2) & tqfld::kState2Design) << n;
  }
  EXPECT_EQ(place(2).top, 50);
  EXPECT_EQ(place(2).left, 40);
  // A second open brings the same editor forward.
  ASSERT_EQ(tqcFmtref(kEditWindow, ref()).run(), 0);
  int editors = 0;
  for (tqwnd* w = nullptr; tqwnd::nextWindow(w);) editors += tqfWndMod::ofwindow(w) != nullptr;
  EXPECT_EQ(editors, 1);
  EXPECT_EQ(classofwindow(editor->getwnd()).cls, cls);
  EXPECT_NE(editor->getwnd()->gettitle().find("Form"), std::string::npos);
}

TEST_F(WindowClassEditor, ADragMovesTheSelectionOnceSnappedToTheGrid) {
  editor->setGrid(10, 10);
  editor->setGridFlags(true, true, true);
  // Field 1 stands at (13, 27): a drag by nothing past the threshold
  // moves it by (7, 20) to (20, 47), snapped to (20, 50).
  drag(1, 7, 20);
  EXPECT_EQ(place(1).top, 20);
  EXPECT_EQ(place(1).left, 50);
  EXPECT_EQ(place(1).bottom - place(1).top, 19) << "a move keeps the size";
  EXPECT_TRUE(editor->fieldof(1)->isdesignselected());
  // With option, the drag places a copy where it is dropped; the field
  // stays.
  setkeystate(kKeyOption, true);
  drag(3, 40, 0);
  setkeystate(kKeyOption, false);
  ASSERT_EQ(fieldcount(), 4);
  EXPECT_EQ(place(3).top, 90) << "the original stays";
  EXPECT_EQ(place(4).top, 130) << "the copy, dropped 40 lower, snapped";
  EXPECT_EQ(place(4).left, 60);
  // A press and release that moves less than the threshold only selects.
  drag(2, 2, 2);
  EXPECT_EQ(place(2).top, 50);
  EXPECT_TRUE(editor->fieldof(2)->isdesignselected());
  EXPECT_FALSE(editor->fieldof(1)->isdesignselected());
  // The grid's nearest line: ties go to the lower one.
  EXPECT_EQ(tqfWndMod::nearestGrid(13, 10), 10);
  EXPECT_EQ(tqfWndMod::nearestGrid(27, 10), 30);
  EXPECT_EQ(tqfWndMod::nearestGrid(15, 10), 10);
  EXPECT_EQ(tqfWndMod::nearestGrid(-3, 10), 0);
}

TEST_F(WindowClassEditor, SizingSnapsTheRightAndBottomOnePixelBeforeTheGrid) {
  editor->setGrid(10, 10);
  editor->setGridFlags(false, true, false);
  designsel::selectField(editor, editor->fieldof(1), true);
  // From (13, 27) to (32, 126): sized by (12, 7) the bottom right is
  // (44, 133), snapped to (39, 129).
  editor->moveSelected(12, 7, true);
  EXPECT_EQ(place(1).bottom, 39);
  EXPECT_EQ(place(1).right, 129);
  EXPECT_EQ(place(1).top, 13) << "sizing keeps the top left";
}

TEST_F(WindowClassEditor, ArrowKeysMoveByAPixelAndShiftByTheGrid) {
  editor->setGrid(8, 8);
  designsel::selectField(editor, editor->fieldof(1), true);
  key(vkRight);
  key(vkDown);
  EXPECT_EQ(place(1).left, 28);
  EXPECT_EQ(place(1).top, 14);
  // Shift snaps this key to the grid: 28 + 8 lands on 32.
  key(vkRight, true);
  EXPECT_EQ(place(1).left, 32);
  EXPECT_FALSE(editor->snapsMoves()) << "the flags are as they were";
  // One undo step per key: undo puts back only the last.
  ASSERT_TRUE(editor->canUndo());
  editor->doUndo();
  EXPECT_EQ(place(1).left, 28);
}

TEST_F(WindowClassEditor, AlignCentreSameSizeAndEvenSpacing) {
  editor->selectAll(true);
  EXPECT_EQ(editor->selection().size(), 3u);
  editor->alignSelected(true, false, false, false);
  for (int16_t n = 1; n <= 3; ++n) EXPECT_EQ(place(n).left, 27) << n;
  editor->alignSelected(false, false, true, false);
  for (int16_t n = 1; n <= 3; ++n) EXPECT_EQ(place(n).right, 126) << n;
  // Tops 13, 50 and 90, each 20 high: the gap is (97 - 60) / 2 = 18.
  editor->evenSpaceSelected(true);
  EXPECT_EQ(place(1).top, 13);
  EXPECT_EQ(place(2).top, 51);
  EXPECT_EQ(place(3).top, 89);
  designsel::selectField(editor, editor->fieldof(3), false);
  editor->moveSelected(10, 0, true);
  designsel::selectField(editor, editor->fieldof(3), true);
  editor->sameSizeSelected(true);
  for (int16_t n = 1; n <= 3; ++n) EXPECT_EQ(place(n).bottom - place(n).top + 1, 30) << n;
}

TEST_F(WindowClassEditor, NewFieldsTakeTheDefaultsOfTheirType) {
  const int16_t n = editor->newField(kPushButton, qrect{100, 10, 121, 110}, true);
  ASSERT_EQ(n, 4);
  EXPECT_TRUE(editor->fieldof(4)->isdesignselected());
  EXPECT_EQ(editor->selection().size(), 1u);
  {
    classholder c(ref());
    crbtype* r = record(*c.get(), 4);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->getlong(convrec::kObjType), kPushButton);
    EXPECT_EQ(r->getlong(convrec::kObjFlags) & 0x0600, 0x0600);
    EXPECT_EQ(r->getlong(convrec::kObjWidth), 101);
    EXPECT_GT(c->getfldident(4), 1000);
    EXPECT_NE(c->getfldident(4), c->getfldident(3));
  }
  EXPECT_FALSE(name(4).empty());
  // A list box dropped without a size is 151 square.
  ASSERT_EQ(editor->newField(kListBox, qrect{5, 200, 5, 200}, false), 5);
  EXPECT_EQ(place(5).bottom - place(5).top + 1, 151);
  EXPECT_EQ(place(5).right - place(5).left + 1, 151);
}

TEST_F(WindowClassEditor, TheComponentStoresDragDropsANewField) {
  auto* store = new tqfComponentStore;
  FLDcreateStruct c;
  c.parent = store;
  auto* entry = new tqfld(&c);
  FLDdragDrop drag;
  drag.sourcefield = entry;
  drag.getDragValue(1).setlong(kPushButton);
  qpoint at{60, 200};
  WNDmapWindowPoint(editor->hwnd(), kHWNDscreen, &at);
  drag.current = at;
  EXPECT_EQ(WNDsendMessage(editor->hwnd(), kMsgDragDrop, kDragCanDrop, reinterpret_cast<unsigned long>(&drag)), 1u);
  EXPECT_EQ(WNDsendMessage(editor->hwnd(), kMsgDragDrop, kDragDrop, reinterpret_cast<unsigned long>(&drag)), 1u);
  ASSERT_EQ(fieldcount(), 4);
  // The default rectangle (120 wide, a line of text high), 5 above the
  // drop point and centred across it.
  EXPECT_EQ(place(4).top, 55);
  EXPECT_EQ(place(4).left, 200 - 60);
  // A drag from anywhere else is no new field.
  drag.sourcefield = editor->fieldof(1);
  EXPECT_EQ(tqfWndMod::storeFieldType(&drag), -1);
  delete store;
}

// A catalog field dropped on the design: the store's field of the kind
// the item makes, showing the item; a function's name makes none.
TEST_F(WindowClassEditor, ACatalogFieldDropsAsTheFieldItsKindMakes) {
  auto shoplib = make("shop.lbs");
  ASSERT_NE(libtest::addfileclass(shoplib.get(), "Shop", {{"town", kCharacter, 30}, {"paid", kBoolean}}), 0);
  shoplib->close();
  run("make r refer to $root.$libs.$add('" + path("shop.lbs") + "',0,'','',code)");
  ASSERT_EQ(doFieldnames(), 0);
  tqfCatalog* catalog = tqfCatalog::find();
  ASSERT_NE(catalog, nullptr);
  // The catalog showing the fields of Shop (its groups follow the window
  // behind it).
  const auto showshop = [catalog] {
    catalog->setGroupTab(tqfCatalog::kTabVariables);
    const auto& groups = catalog->groups();
    const auto shop = std::find_if(groups.begin(), groups.end(),
                                   [](const tqfCatalog::group& g) { return g.classname == "Shop"; });
    if (shop == groups.end()) return false;
    catalog->setgroup(static_cast<int32_t>(shop - groups.begin()) + 1);
    return catalog->items().size() == 2;
  };
  ASSERT_TRUE(showshop());
  tqfld* items = catalog->findChild(tqfCatalog::kItems, 0, tqfld::kAnyLevel);
  ASSERT_NE(items, nullptr);
  const auto send = [&](FLDdragDrop& drag, unsigned long code) {
    return WNDsendMessage(editor->hwnd(), kMsgDragDrop, code, reinterpret_cast<unsigned long>(&drag));
  };
  const struct {
    int32_t item;
    int32_t type;
  } cases[] = {{1, 0}, {2, 1}};  // an entry field, a check box
  int16_t last = 3;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    catalog->setitem(c.item);
    FLDdragDrop drag;
    drag.sourcefield = items;
    ASSERT_TRUE(catalog->filldrag(drag, c.item));
    drag.droppoint = drag.current = onscreen(qpoint{120, 200});
    EXPECT_EQ(send(drag, kDragCanDrop), 1u);
    EXPECT_EQ(send(drag, kDragDrop), 1u);
    ASSERT_EQ(fieldcount(), ++last);
    classholder cl(ref());
    crbtype* record = wrrec::recordof(*cl.get(), last, 0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->getlong(convrec::kObjType), c.type);
    EXPECT_EQ(place(last).top, 115);
  }
  EXPECT_EQ(run("set s to $clib.$classes.Form.$objs.4.$fieldname").s, "shop.Shop.town");
  EXPECT_EQ(run("set s to $clib.$classes.Form.$objs.5.$fieldname").s, "shop.Shop.paid");
  // A function's name makes no field.
  catalog->setGroupTab(tqfCatalog::kTabFunctions);
  catalog->setgroup(1);
  FLDdragDrop drag;
  drag.sourcefield = items;
  ASSERT_TRUE(catalog->filldrag(drag, 1));
  drag.droppoint = drag.current = onscreen(qpoint{120, 200});
  EXPECT_EQ(send(drag, kDragCanDrop), 0u);
  send(drag, kDragDrop);
  EXPECT_EQ(fieldcount(), last);

  // On a remote form an entry is the form fields library's component;
  // a kind that library lacks makes nothing.
  webtest::webgridfolder web("formflds");
  web.addformfields();
  const int32_t form = newclass("Remote", kFmtRemoteForm);
  const fmtref rf{host.get(), form};
  ASSERT_EQ(tqcFmtref(kEditRemoteForm, rf).run(), 0);
  tqfWndMod* remote = tqfWndMod::find(rf);
  ASSERT_NE(remote, nullptr);
  ASSERT_TRUE(showshop());
  for (const int32_t item : {2, 1}) {
    catalog->setitem(item);
    ASSERT_TRUE(catalog->filldrag(drag, item));
    qpoint at{40, 100};
    WNDmapWindowPoint(remote->hwnd(), kHWNDscreen, &at);
    drag.droppoint = drag.current = at;
    const auto answer = WNDsendMessage(remote->hwnd(), kMsgDragDrop, kDragCanDrop, reinterpret_cast<unsigned long>(&drag));
    EXPECT_EQ(answer, item == 1 ? 1u : 0u) << "the library has no check box";
    WNDsendMessage(remote->hwnd(), kMsgDragDrop, kDragDrop, reinterpret_cast<unsigned long>(&drag));
  }
  {
    classholder c(rf);
    crbtype* record = wrrec::recordof(*c.get(), 1, 0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->getlong(convrec::kObjType), 14) << "a component field";
    EXPECT_EQ(wrrec::recordof(*c.get(), 2, 0), nullptr);
  }
  EXPECT_EQ(run("set s to $clib.$classes.Remote.$objs.1.$fieldname").s, "shop.Shop.town");
  delete remote;
  delete catalog;
}

// A double click on a store tile adds its field to the design in front,
// near its top left corner.
TEST_F(WindowClassEditor, ADoubleClickedStoreTileAddsItsField) {
  editor->getwnd()->tofront(1, 1);
  ASSERT_EQ(tqfComponentStore::open(editor, 23), 0);
  tqfComponentStore* store = gGetStore();
  ASSERT_NE(store, nullptr);
  const std::vector<const compStoreEntry*> shown = store->shownentries();
  int32_t tile = -1;
  for (size_t i = 0; i < shown.size(); ++i)
    if (shown[i]->fieldtype == kPushButton) tile = static_cast<int32_t>(i);
  ASSERT_GE(tile, 0);
  const qrect r = store->entryrect(tile);
  // The two clicks as the display sends them, the second a double click.
  stacksStart();
  for (const uint8_t clicks : {uint8_t{1}, uint8_t{2}}) click(store->getwnd(), r.left + 10, r.top + 5, clicks);
  ASSERT_EQ(fieldcount(), 4);
  EXPECT_EQ(place(4).top, 15);
  EXPECT_EQ(place(4).left, 10);
  delete store;
}

// Fields pasted with their container keep their link to it, under its
// new number, and their place in it; the
// container and the fields whose container stayed behind lie in the
// window, moved by the offset.
TEST_F(WindowClassEditor, PastedFieldsFollowTheirContainer) {
  run("Do $clib.$classes.Form.$objs.$add(kGroupBox,10,200,120,160)");
  {
    classholder c(ref());
    ASSERT_NE(c.get(), nullptr);
    for (const auto& [n, link] : std::vector<std::pair<short, int32_t>>{{2, 4}, {3, 4}}) {
      crbtype* r = wrrec::recordof(*c.get(), n, 1);
      r->setlong(convrec::kObjLink, link);
      r->setlong(convrec::kObjTop, 20);
      r->setlong(convrec::kObjLeft, 20);
    }
    c->setalt(kFmtColFields);
  }
  editor->rebuild();
  ASSERT_EQ(editor->fieldof(2)->parent(), editor->fieldof(4));
  const auto pasted = [&](std::vector<int16_t> numbers) {
    editor->selectAll(false);
    for (int16_t n : numbers) designsel::selectField(editor, editor->fieldof(n), true);
    EXPECT_TRUE(editor->copySelected());
    EXPECT_TRUE(editor->paste(8));
    editor->dosave(0);
  };
  const auto row = [&](short n) {
    classholder c(ref());
    crbtype* r = record(*c.get(), n);
    return std::to_string(r->getlong(convrec::kObjLink)) + "@" + std::to_string(r->getlong(convrec::kObjTop)) + "," +
           std::to_string(r->getlong(convrec::kObjLeft));
  };
  pasted({4, 2});
  ASSERT_EQ(fieldcount(), 6);
  EXPECT_EQ(row(5), "6@20,20") << "the field, in the pasted box";
  EXPECT_EQ(row(6), "0@18,208") << "the box, moved";
  pasted({3});
  ASSERT_EQ(fieldcount(), 7);
  EXPECT_EQ(row(7), "0@28,28") << "its box stayed behind: in the window, moved";
  EXPECT_EQ(row(3), "4@20,20") << "the field copied keeps its link";
}

// A container link's high word is the container's own: saving the design
// keeps it for the fields in a container that sets none of its own, and
// for those lying in the window.
TEST_F(WindowClassEditor, SavingTheDesignKeepsTheLinksHighWord) {
  run("Do $clib.$classes.Form.$objs.$add(kGroupBox,10,200,120,160)");
  constexpr int32_t kHigh = 0x70000;
  {
    classholder c(ref());
    ASSERT_NE(c.get(), nullptr);
    for (const auto& [n, link] : std::vector<std::pair<short, int32_t>>{{1, kHigh}, {2, kHigh | 4}, {3, 4}}) {
      crbtype* r = wrrec::recordof(*c.get(), n, 1);
      r->setlong(convrec::kObjLink, link);
      r->setlong(convrec::kObjTop, 20);
      r->setlong(convrec::kObjLeft, 20);
    }
    c->setalt(kFmtColFields);
  }
  editor->rebuild();
  ASSERT_EQ(editor->fieldof(2)->parent(), editor->fieldof(4));
  ASSERT_EQ(editor->dosave(0), 0);
  classholder c(ref());
  EXPECT_EQ(record(*c.get(), 1)->getlong(convrec::kObjLink), kHigh) << "in the window";
  EXPECT_EQ(record(*c.get(), 2)->getlong(convrec::kObjLink), kHigh | 4) << "in the box";
  EXPECT_EQ(record(*c.get(), 3)->getlong(convrec::kObjLink), 4) << "none kept: none made";
}

// Relinking pasted records: a link into the copy moves on by the count
// before the paste, its high word kept; a record of the copied window
// takes the link given; records before the paste stay.
TEST_F(WindowClassEditor, PastedLinksMoveOnByTheCountBefore) {
  classholder c(ref());
  ASSERT_NE(c.get(), nullptr);
  appfmt& fmt = *c.get();
  wrrec::recordof(fmt, 1, 1)->setlong(convrec::kObjLink, 2);
  wrrec::recordof(fmt, 2, 1)->setlong(convrec::kObjLink, 0x30001);
  wrrec::recordof(fmt, 3, 1)->setlong(convrec::kObjLink, 0);
  tqfWndMod::resetObjLnks(fmt, 10, 0x50007, static_cast<short>(kFirstBackground + fmt.getbfldcnt() + 1), 2);
  EXPECT_EQ(record(fmt, 1)->getlong(convrec::kObjLink), 2) << "before the paste";
  EXPECT_EQ(record(fmt, 2)->getlong(convrec::kObjLink), 0x3000B);
  EXPECT_EQ(record(fmt, 3)->getlong(convrec::kObjLink), 0x50007);
}

// Moving records by an offset: those in the window move (a line's end
// point with it, a height in text lines kept), those in a container stay.
TEST_F(WindowClassEditor, OnlyTheRecordsInTheWindowMove) {
  classholder c(ref());
  ASSERT_NE(c.get(), nullptr);
  appfmt& fmt = *c.get();
  {
    // A line from (5, 6) to (35, 46).
    const short n = static_cast<short>(kFirstBackground + fmt.getbfldcnt() + 1);
    ASSERT_NE(fmt.getfldcrb(n, 1), nullptr);
    locptype at;
    at.setfref(host.get(), 0);
    wrrec::setDefaultFieldValues(*wrrec::recordof(fmt, n, 1), tqbobj::kLine, 0, qrect{5, 6, 35, 46}, at, false);
  }
  wrrec::recordof(fmt, 2, 1)->setlong(convrec::kObjLink, 1);
  wrrec::recordof(fmt, 3, 1)->setlong(convrec::kObjHeight, 0xFFFE);  // two text lines
  const auto place = [&](short n) {
    crbtype* r = record(fmt, n);
    std::string out;
    for (short col : {convrec::kObjTop, convrec::kObjLeft, convrec::kObjWidth, convrec::kObjHeight})
      out += std::to_string(static_cast<int16_t>(r->getlong(col))) + " ";
    return out;
  };
  const std::string inside = place(2);
  tqfWndMod::adjRects(fmt, 1, qrect{5, 3, 15, 13});
  EXPECT_EQ(place(1), "18 30 110 30 ") << "moved and sized";
  EXPECT_EQ(place(2), inside) << "in a container";
  EXPECT_EQ(place(3), "95 63 110 -2 ") << "its height in lines kept";
  // The line's end point (columns 6 and 7) moves as its start does.
  crbtype* line = record(fmt, kFirstBackground + 1);
  ASSERT_NE(line, nullptr);
  std::vector<int32_t> before;
  for (short col : {convrec::kObjTop, convrec::kObjLeft, convrec::kObjWidth, convrec::kObjHeight})
    before.push_back(line->getlong(col));
  tqfWndMod::adjRects(fmt, kFirstBackground + 1, qrect{5, 3, 5, 3});
  EXPECT_EQ(line->getlong(convrec::kObjTop), before[0] + 5);
  EXPECT_EQ(line->getlong(convrec::kObjLeft), before[1] + 3);
  EXPECT_EQ(line->getlong(convrec::kObjWidth), before[2] + 3) << "its right end";
  EXPECT_EQ(line->getlong(convrec::kObjHeight), before[3] + 5) << "its bottom end";
}

// A field of a type the store library holds a template of takes the
// template's properties where it is drawn (its size the template's unless
// one is drawn); a type without a template has its defaults.
TEST_F(WindowClassEditor, ANewFieldTakesTheStoreTemplatesProperties) {
  enginetest::progfolder prog("wndstore");
  constexpr uint32_t kTemplateColour = 0x123456, kComponentColour = 0x654321;
  {
    auto lib = make("store.lbs");
    // A class of the store's templates: each field of a type (and
    // control, for components) with its colour and name.
    const auto templates = [&](const char* name, int32_t flags, const std::vector<std::pair<int32_t, uint32_t>>& fields,
                               const char* control) {
      int32_t defs = 0;
      ASSERT_EQ(classdir(lib.get()).insert(str255(name, kCsetNative), kFmtWindow, defs), 0);
      ASSERT_EQ(classdir(lib.get()).setflag(defs, flags), 0);
      {
        classholder c(fmtref{lib.get(), defs});
        ASSERT_NE(c.get(), nullptr);
        gInitialNewForm(*c.get());
        locptype at;
        at.setfref(lib.get(), 0);
        for (const auto& [type, colour] : fields) {
          // Background objects (from type 64) go into the object list.
          const short n = type >= 64 ? static_cast<short>(kFirstBackground + c->getbfldcnt() + 1) : c->insertfld(0);
          ASSERT_NE(n, 0);
          ASSERT_NE(c->getfldcrb(n, 1), nullptr);
          c->setfldident(n, wrrec::newident(*c.get()));
          crbtype* r = wrrec::recordof(*c.get(), n, 1);
          wrrec::setDefaultFieldValues(*r, type, 0, qrect{0, 0, 29, 119}, at, false);
          r->setlong(convrec::kObjForeground, static_cast<int32_t>(colour));
          if (type == wrrec::kComponentType)
            for (const auto& [col, text] : {std::pair<short, const char*>{tqfBaseExtcomp::kColLibrary, "Sliders"},
                                            {tqfBaseExtcomp::kColComponent, colour == kComponentColour ? control : "Knob"}}) {
              fldval v;
              v.setchar(str255(text, kCsetPlatform), 0);
              r->putfval(col, v);
            }
          if (n < kFirstBackground) c->setfldname(n, str255(("Field" + std::to_string(n)).c_str(), kCsetNative));
        }
        c->setalt(kFmtColFields);
      }
      ASSERT_EQ(lib->save(defs, nullptr), 0);
    };
    templates("_Window fields", kCSTflagDefinition, {{kPushButton, kTemplateColour}}, nullptr);
    templates("_Window objects", kCSTflagDefinition,
              {{tqbobj::kRect, kTemplateColour}, {tqbobj::kLine, kTemplateColour}}, nullptr);
    templates("_Window components", 0,
              {{wrrec::kComponentType, 0x111111}, {wrrec::kComponentType, kComponentColour}}, "Slider");
    lib->close();
  }
  std::filesystem::copy_file(path("store.lbs"), prog.dir / "compstore.lbs");
  gCSTlibrary = new CSTlibrary();
  ASSERT_NE(gCSTlibrary->library(), nullptr);
  fmtref source;
  short number = 0;
  ASSERT_TRUE(compStoreTemplate(kPushButton, source, number));
  EXPECT_EQ(number, 1);
  EXPECT_FALSE(compStoreTemplate(kListBox, source, number)) << "no list there";
  EXPECT_FALSE(compStoreTemplate(wrrec::kComponentType, source, number)) << "the components' class defines none";
  const int16_t plain = editor->newField(kPushButton, qrect{40, 60, 49, 69}, false);
  const int16_t sized = editor->newField(kPushButton, qrect{100, 60, 119, 139}, true);
  const int16_t entry = editor->newField(kListBox, qrect{140, 60, 159, 139}, true);
  ASSERT_NE(plain * sized * entry, 0);
  {
    classholder c(ref());
    const auto shown = [&](int16_t n) {
      crbtype* r = record(*c.get(), n);
      std::string out = r->getlong(convrec::kObjForeground) == kTemplateColour ? "template " : "default ";
      for (short col : {convrec::kObjTop, convrec::kObjLeft, convrec::kObjWidth, convrec::kObjHeight})
        out += std::to_string(r->getlong(col)) + " ";
      return out;
    };
    EXPECT_EQ(shown(plain), "template 40 60 120 30 ");
    EXPECT_EQ(shown(sized), "template 100 60 80 20 ");
    EXPECT_EQ(shown(entry).substr(0, 8), "default ");
    EXPECT_NE(c->getfldident(plain), c->getfldident(sized)) << "each its own ident";
    str255 name;
    c->getfldname(plain, name);
    EXPECT_NE(std::string(name.view()), "Field1") << "a default name of the class";
  }
  // Background objects take their templates too; a line drawn as a
  // point keeps its length, one drawn out ends where it was let go.
  const int16_t rect = editor->newField(tqbobj::kRect, qrect{20, 300, 59, 379}, true);
  const int16_t line = editor->newField(tqbobj::kLine, qrect{70, 300, 70, 300}, false);
  ASSERT_GE(rect, kFirstBackground + 1);
  ASSERT_GE(line, kFirstBackground + 1);
  {
    classholder c(ref());
    crbtype* r = record(*c.get(), rect);
    EXPECT_EQ(static_cast<uint32_t>(r->getlong(convrec::kObjForeground)), kTemplateColour);
    EXPECT_EQ(r->getlong(convrec::kObjWidth), 80);
    EXPECT_EQ(r->getlong(convrec::kObjHeight), 40);
    crbtype* l = record(*c.get(), line);
    EXPECT_EQ(static_cast<uint32_t>(l->getlong(convrec::kObjForeground)), kTemplateColour);
    EXPECT_EQ(l->getlong(convrec::kObjTop), 70);
    EXPECT_EQ(l->getlong(convrec::kObjWidth) - l->getlong(convrec::kObjLeft), 119) << "its length kept";
  }
  // An external component takes the last template naming it.
  ASSERT_TRUE(compStoreComponentTemplate("Sliders", "Slider", false, source, number));
  EXPECT_EQ(number, 2);
  EXPECT_FALSE(compStoreComponentTemplate("Sliders", "Dial", false, source, number));
  compStoreEntry slider;
  slider.complibrary = "Sliders";
  slider.control = "Slider";
  const int16_t component = editor->newField(wrrec::kComponentType, qrect{200, 60, 219, 139}, true, &slider);
  ASSERT_NE(component, 0);
  {
    classholder c(ref());
    crbtype* r = record(*c.get(), component);
    EXPECT_EQ(static_cast<uint32_t>(r->getlong(convrec::kObjForeground)), kComponentColour);
    EXPECT_EQ(r->getlong(convrec::kObjTop), 200);
  }
  delete gCSTlibrary;
  gCSTlibrary = nullptr;
}

// The File menu names the class on save and revert (enabled while the
// class has changes not saved) and the selection on print; the Edit menu
// follows the selection and the clipboard.
TEST_F(WindowClassEditor, TheFileAndEditMenusFollowTheClassAndTheSelection) {
  const auto file = [&] {
    FLDfileState state;
    EXPECT_EQ(editor->WndProc(kMsgEditState, designmenu::kFileMenuKind, reinterpret_cast<intptr_t>(&state)), 1);
    return state;
  };
  const auto edit = [&] {
    FLDeditFlags flags;
    EXPECT_EQ(editor->WndProc(kMsgEditState, designmenu::kEditMenuKind, reinterpret_cast<intptr_t>(&flags)), 1);
    std::string out;
    for (int32_t k : {FLDeditFlags::kUndo, FLDeditFlags::kCut, FLDeditFlags::kPaste, FLDeditFlags::kCopy,
                      FLDeditFlags::kClear, FLDeditFlags::kSelectAll})
      out += flags.on[k] ? "1" : "0";
    return out;
  };
  const auto endsWith = [](const str255& text, const std::string& tail) {
    const std::string t(text.view());
    return t.size() >= tail.size() && t.compare(t.size() - tail.size(), tail.size(), tail) == 0;
  };
  ASSERT_EQ(editor->dosave(1), 0);
  // No fields on the clipboard yet (an earlier test may have left some).
  ASSERT_TRUE(clipboardclear() && clipboardfinish());
  FLDfileState state = file();
  EXPECT_EQ(state.flags & (FLDfileState::kSave | FLDfileState::kRevert), 0) << "nothing to save";
  EXPECT_NE(state.flags & FLDfileState::kPrint, 0);
  EXPECT_TRUE(endsWith(state.save, " Form")) << std::string(state.save.view());
  EXPECT_TRUE(endsWith(state.revert, " Form"));
  editor->selectAll(false);
  designsel::selectField(editor, editor->fieldof(2), true);
  EXPECT_TRUE(endsWith(file().print, " " + name(2))) << "one selected: its name";
  designsel::selectField(editor, editor->fieldof(3), true);
  EXPECT_TRUE(endsWith(file().print, " the selection"));
  EXPECT_EQ(edit(), std::string(editor->canUndo() ? "1" : "0") + "10111") << "cut, copy, clear; nothing to paste";
  ASSERT_EQ(editor->WndProc(tqfld::kMsgEditCommand, designmenu::kEditMenuKind, 4), 1) << "copy";
  EXPECT_EQ(edit().substr(1), "11111");
  ASSERT_EQ(editor->WndProc(tqfld::kMsgEditCommand, designmenu::kEditMenuKind, 3), 1) << "paste";
  EXPECT_EQ(fieldcount(), 5);
  EXPECT_NE(file().flags & FLDfileState::kSave, 0) << "changed";
  editor->selectAll(false);
  EXPECT_EQ(edit().substr(1), "01001") << "nothing selected";
}

// Clear takes the selection away and selects the field after it that
// was not selected, else the one before; a locked field in the selection
// stops it. A field's record line goes by its ident (design message 61).
TEST_F(WindowClassEditor, ClearSelectsTheNextFieldAndLocksStopIt) {
  const std::string third = name(3);
  editor->selectAll(false);
  designsel::selectField(editor, editor->fieldof(2), true);
  ASSERT_EQ(editor->WndProc(tqfld::kMsgEditCommand, designmenu::kEditMenuKind, 5), 1);
  ASSERT_EQ(fieldcount(), 2);
  ASSERT_EQ(editor->selection().size(), 1u);
  EXPECT_EQ(editor->selection().front(), editor->fieldof(2));
  EXPECT_EQ(name(2), third) << "the field after it";
  ASSERT_TRUE(editor->doClear());
  ASSERT_EQ(editor->selection().size(), 1u);
  EXPECT_EQ(editor->selection().front(), editor->fieldof(1)) << "none after: the one before";
  editor->fieldof(1)->setdesignlook(tqfld::kLookLocked, true);
  EXPECT_FALSE(editor->doClear()) << "locked";
  EXPECT_EQ(fieldcount(), 1);
  int32_t ident = 0;
  {
    classholder c(ref());
    ident = c->getfldident(1);
  }
  EXPECT_EQ(editor->WndProc(editor->hwnd(), tqfld::kMsgDesign, 61, 12345, 0), 0u) << "no such ident";
  EXPECT_EQ(editor->WndProc(editor->hwnd(), tqfld::kMsgDesign, 61, static_cast<unsigned long>(ident), 0), 1u);
  EXPECT_EQ(fieldcount(), 0);
}

// Which of the window's kind, styles and properties the inspector may
// assign follows the class's kind and style bits.
TEST_F(WindowClassEditor, TheWindowStylesCanBeAssignedAsTheKindAllows) {
  tqitemref item;
  const auto can = [&] {
    std::string out;
    for (short a : {405, 406, 407, 408, 424, 426, 431, 412}) {
      locptype at;
      valpasstype vp(&item, at, nullptr, 0);
      fldval result;
      EXPECT_TRUE(editor->udAttrib(&item, a, kOpCanAssign, 0, vp, result)) << a;
      out += result.getlong() != 0 ? "1" : "0";
    }
    return out;
  };
  EXPECT_EQ(can(), "11110101") << "a document window with a close box";
  {
    classholder c(ref());
    ASSERT_TRUE(wrprops::setwsty(*c.get(), 1, 0));
  }
  EXPECT_EQ(can(), "10001001") << "kind 1, not movable: only 424 of the styles";
}

// The window's kind and styles assigned in the editor go into the class
// and stay there when the design is saved; a style the kind may not have
// is refused, and the design window takes the class's boxes but sizing,
// which the editor keeps until it saves.
TEST_F(WindowClassEditor, TheWindowsKindAndStylesAreAssignedToTheClass) {
  tqitemref item;
  const auto assign = [&](short a, fldval v) {
    fldval* parms[1] = {&v};
    locptype at;
    valpasstype vp(&item, at, reinterpret_cast<uchar*>(parms), -1);
    fldval result;
    EXPECT_TRUE(editor->udAttrib(&item, a, kOpAssign, 0, vp, result)) << a;
    return result.getlong();
  };
  const auto stored = [&] {
    classholder c(ref());
    int32_t kind = 0;
    uint32_t bits = 0;
    wrprops::getwstybits(*c.get(), kind, bits);
    return std::make_pair(kind, bits);
  };
  fldval on;
  on.setlong(1);
  fldval off;
  off.setlong(0);
  EXPECT_EQ(assign(407, off), 1);
  EXPECT_NE(stored().second & 0x2u, 0u) << "sizing is the editor's until it saves";
  EXPECT_NE(editor->getwnd()->style & tqwnd::kStyleResizable, 0) << "the design window is sized all the same";
  ASSERT_EQ(editor->dosave(0), 0);
  EXPECT_EQ(stored().second & 0x2u, 0u) << "saved";
  EXPECT_EQ(assign(407, on), 1);
  fldval kind;
  kind.setconstant(wrprops::kFirstKindConstant, wrprops::kLastKindConstant, 1);
  EXPECT_EQ(assign(405, kind), 1);
  EXPECT_EQ(assign(408, on), 0) << "a kind 1 window has no such style";
  ASSERT_EQ(editor->dosave(0), 0);
  EXPECT_EQ(stored().first, 1) << "kept through the save";
}

// Kind 4 gives the window flags 412 to 414 and takes away their
// assignment; the flags assigned in the editor stay through a save;
// kind 3 takes style 407 away.
TEST_F(WindowClassEditor, TheWindowsKindSetsTheFlagsItImplies) {
  tqitemref item;
  const auto call = [&](short a, short op, const fldval* v) {
    fldval value = v != nullptr ? *v : fldval();
    fldval* parms[1] = {&value};
    locptype at;
    valpasstype vp(&item, at, v != nullptr ? reinterpret_cast<uchar*>(parms) : nullptr, v != nullptr ? -1 : 0);
    fldval result;
    EXPECT_TRUE(editor->udAttrib(&item, a, op, 0, vp, result)) << a << " " << op;
    return result.getlong();
  };
  const auto flags = [&] {
    std::string out;
    for (short a : {412, 413, 414}) out += call(a, kOpGet, nullptr) != 0 ? "1" : "0";
    return out;
  };
  fldval on, off;
  on.setlong(1);
  off.setlong(0);
  EXPECT_EQ(call(412, kOpAssign, &off), 1);
  EXPECT_EQ(call(413, kOpAssign, &off), 1);
  EXPECT_EQ(call(414, kOpAssign, &off), 1);
  ASSERT_EQ(editor->dosave(0), 0);
  EXPECT_EQ(flags(), "000") << "assigned, and kept through the save";
  fldval kind;
  kind.setconstant(wrprops::kFirstKindConstant, wrprops::kLastKindConstant, 4);
  EXPECT_EQ(call(405, kOpAssign, &kind), 1);
  EXPECT_EQ(flags(), "111");
  EXPECT_EQ(call(412, kOpCanAssign, nullptr), 0) << "kind 4 has them as they are";
  ASSERT_EQ(editor->dosave(0), 0);
  EXPECT_EQ(flags(), "111") << "through the save";
  kind.setconstant(wrprops::kFirstKindConstant, wrprops::kLastKindConstant, 0);
  EXPECT_EQ(call(405, kOpAssign, &kind), 1);
  EXPECT_EQ(call(407, kOpAssign, &on), 1);
  EXPECT_EQ(call(407, kOpGet, nullptr), 1);
  kind.setconstant(wrprops::kFirstKindConstant, wrprops::kLastKindConstant, 3);
  EXPECT_EQ(call(405, kOpAssign, &kind), 1);
  classholder c(ref());
  int32_t word = 0;
  uint32_t bits = 0;
  wrprops::getwsty(*c.get(), word, bits);
  EXPECT_EQ(word & 0x200, 0) << "kind 3 has no style 407";
}

TEST_F(WindowClassEditor, CopyPasteCutAndDelete) {
  designsel::selectField(editor, editor->fieldof(2), true);
  ASSERT_TRUE(editor->copySelected());
  ASSERT_TRUE(editor->paste(8));
  ASSERT_EQ(fieldcount(), 4);
  EXPECT_EQ(place(4).top, 58);
  EXPECT_EQ(place(4).left, 48);
  EXPECT_TRUE(editor->fieldof(4)->isdesignselected());
  EXPECT_NE(name(4), name(2)) << "a pasted field takes a name of its own";
  {
    classholder c(ref());
    EXPECT_NE(c->getfldident(4), c->getfldident(2));
  }
  // Cut takes it out again; the clipboard pastes it back.
  ASSERT_TRUE(editor->cutSelected());
  EXPECT_EQ(fieldcount(), 3);
  ASSERT_TRUE(editor->paste(0));
  EXPECT_EQ(fieldcount(), 4);
  // Deleting field 1 renumbers those after it.
  editor->selectAll(false);
  designsel::selectField(editor, editor->fieldof(1), true);
  const std::string second = name(2);
  ASSERT_TRUE(editor->deleteSelected());
  EXPECT_EQ(fieldcount(), 3);
  EXPECT_EQ(name(1), second);
  EXPECT_EQ(place(1).top, 50);
  EXPECT_FALSE(editor->deleteSelected()) << "nothing selected";
  // Undone, the deleted field is back; redone, it goes again.
  ASSERT_TRUE(editor->canUndo());
  editor->doUndo();
  EXPECT_EQ(fieldcount(), 4);
  EXPECT_EQ(place(1).top, 13);
  editor->doUndo();
  EXPECT_EQ(fieldcount(), 3);
}

TEST_F(WindowClassEditor, NumbersAndRenumbering) {
  editor->showNumbers(true);
  for (int16_t n = 1; n <= 3; ++n) EXPECT_TRUE(editor->fieldof(n)->showsnumbers());
  const std::string third = name(3);
  ASSERT_TRUE(designsel::setUdNumber(editor, editor->fieldof(3), 1));
  editor->dosave(0);
  EXPECT_EQ(name(1), third);
  EXPECT_EQ(editor->fieldof(1)->udnumber(), 1);
  EXPECT_EQ(place(1).top, 90);
}

// The selected fields numbered from a number in reading order, by rows
// (top, then left) or by columns (left, then top), each name going with
// its field; a first number below 1 or numbers past the highest are
// refused and change nothing.
TEST_F(WindowClassEditor, TheSelectionIsNumberedInReadingOrder) {
  ASSERT_EQ(editor->newField(kPushButton, qrect{13, 200, 32, 280}, true), 4);
  struct numbering {
    bool byRows;
    std::vector<int32_t> lefts;  // of fields 1 to 4 afterwards
  };
  // Fields 2 (50, 40), 3 (90, 60) and 4 (13, 200) from 1; field 1 (13,
  // 27) makes room.
  const numbering cases[] = {{true, {200, 40, 60, 27}}, {false, {40, 60, 200, 27}}};
  for (const numbering& c : cases) {
    std::vector<tqfld*> chosen;
    for (int16_t n = 1; n <= 4; ++n)
      if (place(n).left != 27) chosen.push_back(editor->fieldof(n));
    for (int16_t n = 1; n <= 4; ++n) designsel::selectField(editor, editor->fieldof(n), false);
    for (tqfld* f : chosen) designsel::selectField(editor, f, true);
    std::map<int32_t, std::string> names;
    for (int16_t n = 1; n <= 4; ++n) names[place(n).left] = name(n);
    ASSERT_TRUE(designsel::setUdNumberSelected(editor, 1, c.byRows)) << c.byRows;
    editor->dosave(0);
    for (int16_t n = 1; n <= 4; ++n) {
      EXPECT_EQ(place(n).left, c.lefts[static_cast<size_t>(n - 1)]) << c.byRows << " field " << n;
      EXPECT_EQ(name(n), names[place(n).left]) << "the name goes with its field";
    }
    // Put back in the order made for the next case.
    for (int16_t n = 1; n <= 4; ++n) designsel::selectField(editor, editor->fieldof(n), false);
    const int32_t made[] = {27, 40, 60, 200};
    for (int16_t k = 1; k <= 4; ++k)
      for (int16_t n = 1; n <= 4; ++n)
        if (place(n).left == made[k - 1]) {
          ASSERT_TRUE(designsel::setUdNumber(editor, editor->fieldof(n), k));
        }
  }
  for (int16_t n = 2; n <= 4; ++n) designsel::selectField(editor, editor->fieldof(n), true);
  EXPECT_FALSE(designsel::setUdNumberSelected(editor, 0, true));
  EXPECT_FALSE(designsel::setUdNumberSelected(editor, 3, true)) << "3 to 5 is past the highest, 4";
  for (int16_t n = 1; n <= 4; ++n) EXPECT_EQ(place(n).left, (std::vector<int32_t>{27, 40, 60, 200})[n - 1]);
}

// The field-order window opens for two or more selected fields only,
// showing the lowest of their numbers and numbering down the columns;
// OK along the rows (the box unticked) numbers them from the number
// typed; Cancel changes nothing.
TEST_F(WindowClassEditor, TheFieldOrderWindowNumbersTheSelection) {
  ASSERT_EQ(editor->newField(kPushButton, qrect{13, 200, 32, 280}, true), 4);
  const auto lefts = [&] {
    std::vector<int32_t> out;
    for (int16_t n = 1; n <= 4; ++n) out.push_back(place(n).left);
    return out;
  };
  for (int16_t n = 1; n <= 4; ++n) designsel::selectField(editor, editor->fieldof(n), false);
  designsel::selectField(editor, editor->fieldof(2), true);
  EXPECT_EQ(tqfFieldOrder::open(editor, qpoint{100, 100}), nullptr) << "one field selected";
  for (int16_t n = 3; n <= 4; ++n) designsel::selectField(editor, editor->fieldof(n), true);
  tqfFieldOrder* order = tqfFieldOrder::open(editor, qpoint{100, 100});
  ASSERT_NE(order, nullptr);
  EXPECT_EQ(order->firstnumber()->gettext(), "2");
  EXPECT_TRUE(order->bycolumns()->isChecked());
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(order->getwnd()->window()->backbuffer(), "field_order_window", golden::tolerance{40, 400}));
  order->clicked(tqfFieldOrder::kCancel);
  wndevents::updateWindows();
  EXPECT_EQ(lefts(), (std::vector<int32_t>{27, 40, 60, 200}));
  order = tqfFieldOrder::open(editor, qpoint{100, 100});
  ASSERT_NE(order, nullptr);
  order->firstnumber()->settext("1");
  order->bycolumns()->check(0);
  order->clicked(tqfFieldOrder::kOK);
  wndevents::updateWindows();
  editor->dosave(0);
  EXPECT_EQ(lefts(), (std::vector<int32_t>{200, 40, 60, 27}));
  // The inspector's number line opens it for the fields it shows.
  ASSERT_EQ(doPropertyInspector(), 0);
  for (int16_t n = 1; n <= 4; ++n) designsel::selectField(editor, editor->fieldof(n), n <= 2);
  ASSERT_NE(gPropInspector, nullptr);
  ASSERT_EQ(gPropInspector->objects().size(), 2u);
  int32_t line = 0;
  for (const uchar tab : gPropInspector->tabs()) {
    gPropInspector->settab(tab);
    if ((line = gPropInspector->lineof(kAttOrder)) > 0) break;
  }
  ASSERT_GT(line, 0) << "the number line";
  auto* list = dynamic_cast<tqfPropertyList*>(gPropInspector->findChild(tqfPropertyInspector::kList, 0, tqfld::kAnyLevel));
  ASSERT_NE(list, nullptr);
  list->setcurrent(line);
  gPropInspector->editcurrent();
  tqwnd* opened = tqwnd::findWindowOfgnum(tqfFieldOrder::kKind);
  ASSERT_NE(opened, nullptr) << "the field-order window";
  opened->wclose(0, 0);
  delete gPropInspector;
}

TEST_F(WindowClassEditor, TheDesignIsStoredAndOpensAsTheSameWindow) {
  designsel::selectField(editor, editor->fieldof(3), true);
  editor->moveSelected(10, 30, false);
  ASSERT_EQ(editor->newField(kPushButton, qrect{120, 10, 139, 90}, true), 4);
  const std::string button = name(4);
  ASSERT_TRUE(editor->wClose(1, 0));
  EXPECT_EQ(tqfWndMod::find(ref()), nullptr);
  // The library holds it: read again from the store, the class opens as
  // a running window with the fields where they were designed.
  host->release(cls);
  ASSERT_EQ(tqfWndopen::doWndopen(ref()), 0);
  tqfWndopen* w = tqfWndopen::udfind(ref(), 0);
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->state(2) & tqfld::kState2Design);
  tqfld* moved = w->fldfromnum(3);
  ASSERT_NE(moved, nullptr);
  qrect r{};
  moved->getHwndRect(&r);
  EXPECT_EQ(r.top, 100);
  EXPECT_EQ(r.left, 90);
  tqfld* added = w->fldfromnum(4);
  ASSERT_NE(added, nullptr);
  added->getHwndRect(&r);
  EXPECT_EQ(r.top, 120);
  EXPECT_EQ(r.right - r.left + 1, 81);
  run("close all windows");
  editor = nullptr;
}

// The design window takes the class's boxes, so that storing the design
// (which writes its window's style into the class) keeps the class's
// style word: a new class (close box, resizable, modeless enter data) and
// one with a zoom box that is not resizable.
TEST_F(WindowClassEditor, StoringTheDesignKeepsTheClassesWindowStyle) {
  const auto style = [&] {
    classholder c(ref());
    int32_t word = 0;
    uint32_t flags = 0;
    wrprops::getwsty(*c.get(), word, flags);
    return word;
  };
  const int32_t made = style();
  EXPECT_EQ(made, 0x2300) << "a new window class's style";
  for (const int32_t given : {made, int32_t{0x2500}}) {
    delete tqfWndMod::find(ref());
    {
      classholder c(ref());
      ASSERT_TRUE(wrprops::setwsty(*c.get(), given, 0));
    }
    ASSERT_EQ(tqcFmtref(kEditWindow, ref()).run(), 0);
    editor = tqfWndMod::find(ref());
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->dosave(1), 0);
    EXPECT_EQ(style(), given) << std::hex << given;
  }
}

TEST_F(WindowClassEditor, RevertForgetsChangesNotStored) {
  designsel::selectField(editor, editor->fieldof(1), true);
  ASSERT_EQ(editor->dosave(1), 0);
  editor->moveSelected(40, 0, false);
  ASSERT_TRUE(editor->deleteSelected());
  EXPECT_EQ(fieldcount(), 2);
  editor->revert();
  EXPECT_EQ(fieldcount(), 3);
  EXPECT_EQ(place(1).top, 13);
}

}  // namespace

namespace {

// The open field list follows the editor: its fields, then the new one;
// a remote form class opens in its own editor the same way.
TEST_F(WindowClassEditor, TheFieldListFollowsAndRemoteFormsOpenInDesign) {
  auto* list = new tqfWindowFieldList(nullptr);
  ASSERT_EQ(tqcFmtref(kEditWindow, ref()).run(), 0);
  EXPECT_EQ(list->editor(), editor);
  EXPECT_EQ(list->count(), 3u);
  ASSERT_EQ(editor->newField(kPushButton, qrect{100, 10, 121, 110}, true), 4);
  EXPECT_EQ(list->count(), 4u);
  // A click on a line selects its field alone; with shift more; past the
  // lines none, and the root line is marked again.
  list->clickline(1, false);
  EXPECT_TRUE(editor->fieldof(2)->isdesignselected());
  EXPECT_EQ(editor->selection().size(), 1u);
  EXPECT_FALSE(list->rootmarked());
  list->clickline(2, true);
  EXPECT_EQ(editor->selection().size(), 2u);
  EXPECT_TRUE(list->marked(2));
  list->clickline(99, false);
  EXPECT_TRUE(editor->selection().empty());
  EXPECT_TRUE(list->rootmarked());
  delete editor;
  EXPECT_EQ(list->editor(), nullptr);
  delete list;
  const int32_t form = newclass("Remote", kFmtRemoteForm);
  run("Do $clib.$classes.Remote.$objs.$add(kEntry,10,10,20,100)");
  const fmtref rf{host.get(), form};
  ASSERT_EQ(tqcFmtref(kEditRemoteForm, rf).run(), 0);
  tqfWndMod* remote = tqfWndMod::find(rf);
  ASSERT_NE(remote, nullptr);
  EXPECT_TRUE(remote->isRemoteForm());
  EXPECT_EQ(remote->getwnd()->gnum, kEditRemoteForm);
  EXPECT_NE(remote->fieldof(1), nullptr);
  delete remote;
}

// The context menu's lines: arrangement, order, numbers, and the class
// opened as a running window with the design as it is now.
TEST_F(WindowClassEditor, ContextMenuCommands) {
  editor->selectAll(true);
  const int32_t alignTop = 502;
  EXPECT_EQ(WNDsendMessage(editor->hwnd(), 1031, 0, reinterpret_cast<unsigned long>(&alignTop)), 1u);
  for (int16_t n = 1; n <= 3; ++n) EXPECT_EQ(place(n).top, 13) << n;
  editor->selectAll(false);
  designsel::selectField(editor, editor->fieldof(3), true);
  const std::string third = name(3);
  ASSERT_TRUE(editor->localCommand(601));
  EXPECT_EQ(name(1), third) << "ordered first";
  ASSERT_TRUE(editor->localCommand(22));
  EXPECT_TRUE(editor->numbersShown());
  // The rulers, shown, come back with the class.
  ASSERT_TRUE(editor->localCommand(21));
  EXPECT_TRUE(editor->rulersShown());
  ASSERT_EQ(editor->dosave(1), 0);
  delete editor;
  ASSERT_EQ(tqcFmtref(kEditWindow, ref()).run(), 0);
  editor = tqfWndMod::find(ref());
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->rulersShown());
  EXPECT_FALSE(editor->localCommand(9999));
  // The design-switch shortcut runs it the same way, from the stack.
  stacksStart();
  qkey shortcut = makekey(static_cast<uchar>('T'), 0, 0, 1);
  ASSERT_TRUE(flddesignsvc().classeditorkey(&shortcut));
  tqcSstack* stack = tqcSstack::getStackForCurrentThread();
  ASSERT_NE(stack, nullptr);
  tqcmd* pushed = stack->top();
  ASSERT_NE(pushed, nullptr);
  stack->unlink(pushed);
  pushed->exec();
  tqfWndopen* w = tqfWndopen::udfind(ref(), 0);
  ASSERT_NE(w, nullptr);
  ASSERT_NE(w->fldfromnum(2), nullptr);
  qrect r{};
  w->fldfromnum(2)->getHwndRect(&r);
  EXPECT_EQ(r.top, 13);
  run("close all windows");
}

// The library's editors closing (as the program quits or the library
// closes) write a design not yet saved into the class.
TEST_F(WindowClassEditor, ADesignIsWrittenWhenTheLibrarysEditorsClose) {
  designsel::selectField(editor, editor->fieldof(2), true);
  editor->moveSelected(0, 30, false);
  closeLibraryEditors(host.get());
  EXPECT_EQ(tqfWndMod::find(ref()), nullptr);
  editor = nullptr;
  host->release(cls);
  EXPECT_EQ(run("set n to $clib.$classes.Form.$objs.2.$left").n, 70);
}

// A click on the window's own area, with a field selected or none, leaves
// nothing selected and shows the class in the inspector: the window's
// title is set there.
TEST_F(WindowClassEditor, AClickOnTheWindowsOwnAreaShowsTheClass) {
  stacksStart();
  doPropertyInspector();
  ASSERT_NE(gPropInspector, nullptr);
  // The inspector came to the front; a click brings the design forward.
  editor->getwnd()->tofront(1, 1);
  // The press and the let-go as the display sends them.
  const auto empty = [&] { click(editor->getwnd(), 300, 150); };
  // The title is a calculation: a text in quotes.
  const std::string titles[] = {"'Contacts'", "'People'"};
  for (const bool selectedfirst : {true, false}) {
    // The inspector shows the field, or nothing.
    if (selectedfirst)
      designsel::selectField(editor, editor->fieldof(2), true);
    else
      gPropInspector->clear();
    empty();
    EXPECT_TRUE(editor->selection().empty());
    ASSERT_EQ(gPropInspector->objects().size(), 1u);
    EXPECT_EQ(std::string(gPropInspector->objects()[0].name.view()), "$root.$libs.host.$windowclasses.Form");
    const propDisplayEntry* title = nullptr;
    for (const propDisplayEntry& p : gPropInspector->alllines())
      if (p.name == "$title") title = &p;
    ASSERT_NE(title, nullptr) << "the class's title is a property";
    fldval v;
    v.setchar(str255(titles[selectedfirst].c_str(), kCsetNative), 0);
    ASSERT_TRUE(gPropInspector->assign(title->anum, v));
    EXPECT_EQ(run("set s to $clib.$classes.Form.$title").s, titles[selectedfirst]) << selectedfirst;
  }
  // Words without quotes are no calculation: the inspector says so with
  // the calculation's error, and the title stays.
  svc.told.clear();
  for (const char* bare : {"Contacts", "Contact list"}) {
    const propDisplayEntry* title = nullptr;
    for (const propDisplayEntry& p : gPropInspector->alllines())
      if (p.name == "$title") title = &p;
    ASSERT_NE(title, nullptr);
    fldval v;
    v.setchar(str255(bare, kCsetNative), 0);
    EXPECT_FALSE(gPropInspector->assign(title->anum, v)) << bare;
    EXPECT_EQ(run("set s to $clib.$classes.Form.$title").s, "'Contacts'") << bare;
  }
  ASSERT_EQ(svc.told.size(), 2u) << "each refusal is told";
  // The calculation's own error (a name not found), not the plain
  // refusal of a value (5098).
  for (const auto& [number, text] : svc.told) {
    EXPECT_NE(number, 0);
    EXPECT_NE(number, 5098);
    EXPECT_FALSE(text.empty()) << number;
  }
  delete gPropInspector;
}

// With the inspector in front, one click on a field of the design behind
// brings the design forward and selects the field: the click is not spent
// on bringing the window forward.
TEST_F(WindowClassEditor, AClickOnTheDesignBehindTheInspectorSelects) {
  stacksStart();
  doPropertyInspector();
  ASSERT_NE(gPropInspector, nullptr);
  ASSERT_NE(tqwnd::topWindow(), editor->getwnd()) << "the inspector is in front";
  // The second field lies at 50 down, 40 across.
  const qrect second = place(2);
  click(editor->getwnd(), 60, 58);
  EXPECT_EQ(tqwnd::topWindow(), editor->getwnd());
  EXPECT_TRUE(editor->fieldof(2)->isdesignselected()) << second.left << "," << second.top;
  EXPECT_FALSE(editor->fieldof(1)->isdesignselected());
  ASSERT_EQ(gPropInspector->objects().size(), 1u) << "the inspector shows the field";
  // Again behind the inspector, a click on another field moves the
  // selection there at once.
  gPropInspector->getwnd()->tofront(1, 1);
  click(editor->getwnd(), 30, 20);
  EXPECT_TRUE(editor->fieldof(1)->isdesignselected());
  EXPECT_FALSE(editor->fieldof(2)->isdesignselected());
  delete gPropInspector;
}

// The class's name and grid through the editor's attributes.
TEST_F(WindowClassEditor, TheEditorAnswersTheClassNameAndTheGrid) {
  tqitemref item;
  const auto attribute = [&](short a, short op, fldval* value = nullptr) {
    fldval* parms[1] = {value};
    locptype at;
    valpasstype vp(&item, at, value ? reinterpret_cast<uchar*>(parms) : nullptr, value ? -1 : 0);
    fldval result;
    EXPECT_TRUE(editor->udAttrib(&item, a, op, 0, vp, result)) << a;
    return result;
  };
  fldval step;
  step.setlong(12);
  EXPECT_EQ(attribute(421, 9, &step).getlong(), 1);
  EXPECT_EQ(editor->gridH(), 12);
  EXPECT_EQ(attribute(421, 0).getlong(), 12);
  step.setlong(1);
  EXPECT_EQ(attribute(422, 9, &step).getlong(), 0) << "below the least step";
  fldval on;
  on.setlong(1);
  attribute(419, 9, &on);
  EXPECT_TRUE(editor->snapsMoves());
  EXPECT_FALSE(editor->snapsSizes());
  attribute(418, 9, &on);
  EXPECT_TRUE(editor->showsGrid());
  fldval name;
  name.setchar(str255("Contact", kCsetNative), 0);
  EXPECT_EQ(attribute(1, 9, &name).getlong(), 1);
  str255 now;
  attribute(1, 0).getchar(now, 0);
  EXPECT_EQ(std::string(now.view()), "Contact");
  EXPECT_NE(editor->getwnd()->gettitle().find("Contact"), std::string::npos);
  fldval empty;
  empty.setchar(str255(), 0);
  EXPECT_EQ(attribute(1, 9, &empty).getlong(), 0);
}

// A label (a background text object) is a field of the design: it is
// selected and moved, and saving keeps it with its new place.
TEST_F(WindowClassEditor, LabelsAreDesignedAndKept) {
  delete editor;
  run("Do $clib.$classes.Form.$bobjs.$add(kBackText,13,140,20,60)");
  ASSERT_EQ(tqcFmtref(kEditWindow, ref()).run(), 0);
  editor = tqfWndMod::find(ref());
  ASSERT_NE(editor, nullptr);
  tqfld* label = nullptr;
  for (tqfld* f : [&] {
         editor->selectAll(true);
         return editor->selection();
       }())
    if (f->udnumber() > 16384) label = f;
  ASSERT_NE(label, nullptr) << "the label is a field of the design";
  editor->selectAll(false);
  designsel::selectField(editor, label, true);
  editor->moveSelected(0, 20, false);
  ASSERT_EQ(editor->dosave(1), 0);
  host->release(cls);
  EXPECT_EQ(run("set n to $clib.$classes.Form.$bobjs.$count()").n, 1);
  EXPECT_EQ(run("set n to $clib.$classes.Form.$bobjs.$first().$left").n, 160);
}

// The design drawn: the fields, the grid's dots, the knobs around the
// selection.
TEST_F(WindowClassEditor, TheDesignIsDrawnWithItsGridAndKnobs) {
  editor->setGrid(10, 10);
  editor->setGridFlags(true, false, false);
  designsel::selectField(editor, editor->fieldof(1), true);
  designsel::selectField(editor, editor->fieldof(2), true);
  wndevents::updateWindows();
  OSwindow* os = editor->getwnd()->window();
  ASSERT_NE(os, nullptr);
  EXPECT_TRUE(golden::matches(os->backbuffer(), "design_window", golden::tolerance{8, 60}));
}

// A complex grid of the design refuses what it cannot hold: a tree list
// or grid from the component store, and the selection while a grid is in
// it; what it refuses goes nowhere.
TEST_F(WindowClassEditor, AComplexGridRefusesTheFieldsItCannotHold) {
  run("Do $clib.$classes.Form.$objs.$add(kComplexGrid,10,200,140,230)");
  run("Do $clib.$classes.Form.$objs.$add(kStringGrid,120,20,30,100)");
  editor->rebuild();
  ASSERT_EQ(fieldcount(), 5);
  tqfld* grid = editor->fieldof(4);
  ASSERT_NE(grid, nullptr);
  ASSERT_EQ(grid->kind(), 1046);
  // Rows a field fits in.
  dynamic_cast<tqfComplexGrid*>(grid)->setfmtlong(kTblRowHeight, 60);
  editor->dosave(0);
  editor->rebuild();
  grid = editor->fieldof(4);
  ASSERT_EQ(dynamic_cast<tqfComplexGrid*>(grid)->rowHeight(), 60);
  qpoint inside{60, 300};
  WNDmapWindowPoint(editor->hwnd(), kHWNDscreen, &inside);
  EXPECT_EQ(editor->containerat(inside), grid);
  qpoint outside{60, 150};
  WNDmapWindowPoint(editor->hwnd(), kHWNDscreen, &outside);
  EXPECT_EQ(editor->containerat(outside), nullptr);
  // From the component store: the tree list, the complex, string and data
  // grids are refused, other fields taken.
  struct row {
    int32_t type;
    bool refused;
  };
  for (const row& r : {row{20, true}, row{12, true}, row{21, true}, row{26, true}, row{kPushButton, false},
                       row{kListBox, false}})
    EXPECT_EQ(editor->refusesdrop(inside, r.type), r.refused) << r.type;
  EXPECT_FALSE(editor->refusesdrop(outside, 20)) << "no container, no refusal";
  qpoint desktop = inside;
  WNDmapWindowPoint(kHWNDscreen, kHWNDdesktop, &desktop);
  EXPECT_EQ(editor->dropStoreTile(20, desktop), 0);
  EXPECT_EQ(fieldcount(), 5) << "the refused tile made nothing";
  const int16_t button = editor->dropStoreTile(kPushButton, desktop);
  ASSERT_NE(button, 0);
  EXPECT_EQ(fieldcount(), 6);
  // The taken field is a member of the row cell it was let go in, and
  // the class keeps it there.
  const auto member = [&](int16_t n) {
    auto* g = dynamic_cast<tqfComplexGrid*>(editor->fieldof(4));
    uchar part = 0;
    int16_t column = 0;
    return g != nullptr && editor->fieldof(n)->parent() == g && g->linkInfo(editor->fieldof(n), part, column) &&
           part == tqfComplexGrid::kPartRows;
  };
  EXPECT_TRUE(member(button));
  editor->rebuild();
  EXPECT_TRUE(member(button)) << "stored in the grid";
  // Field 1 dragged onto the grid alone moves; with the string grid
  // selected too, neither moves.
  editor->selectAll(false);
  const qrect one = place(1);
  const int32_t dv = 60 - one.top - 5, dh = 300 - one.left - 5;
  drag(1, dv, dh);
  EXPECT_TRUE(member(1)) << "taken";
  const qrect moved = place(1), string = place(5);
  designsel::selectField(editor, editor->fieldof(5), true);
  drag(1, 10, 0);
  EXPECT_EQ(place(1).top, moved.top) << "refused with a grid in the selection";
  EXPECT_EQ(place(5).top, string.top);
  // Dragged off the grid, the same selection moves, field 1 back into
  // the window.
  qrect before;
  tqfld::getScreenRect(editor->fieldof(1)->frameHwnd(), &before);
  drag(1, 0, -250);
  qrect after;
  tqfld::getScreenRect(editor->fieldof(1)->frameHwnd(), &after);
  EXPECT_EQ(after.left, before.left - 250);
  EXPECT_EQ(editor->fieldof(1)->parent(), editor);
}

// A window listing toolbar classes, open in the editor: its toolbar
// shows a group of each, which the developer drags along the bar.
class WindowToolbarDesign : public WindowClassEditor {
 protected:
  // A development program (the design side takes part), or a
  // runtime-only one.
  struct program : gnumservice {
    explicit program(uchar runtime) : runtimeOnly(runtime) {}
    void appflags(gnumflags& f) override {
      gnumservice::appflags(f);
      f.runtimeOnly = runtimeOnly;
    }
    uchar runtimeOnly;
  };
  void runtimeonly(bool on) { setgnumservice(on ? &runtime : &development); }
  void SetUp() override {
    WindowClassEditor::SetUp();
    oldprogram = setgnumservice(&development);
    for (auto [name, count] : {std::pair{"Alpha", 2}, std::pair{"Beta", 1}, std::pair{"Gamma", 3}}) {
      const fmtref t{host.get(), newclass(name, kFmtToolbar)};
      std::unique_ptr<tooleditor> e;
      ASSERT_EQ(tooleditor::open(t, e), 0);
      for (int i = 0; i < count; i++) ASSERT_NE(e->inserttool(999, kToolButton), 0);
      e.reset();
      for (int i = 1; i <= count; i++)
        run("Do $clib.$classes." + std::string(name) + ".$objs." + std::to_string(i) + ".$text.$assign('" +
            std::string(name).substr(0, 1) + std::to_string(i) + "')");
    }
    delete editor;
    // The first field, which stood where the bar shows, goes below the
    // others.
    run("Do $clib.$classes.Form.$objs.$first().$top.$assign(120)");
    {
      classholder c(ref());
      wrprops::settoolbar(*c.get(), 1);
      wrprops::settoolbarName(*c.get(), str255("Alpha,Beta,Gamma", kCsetNative));
      ASSERT_EQ(host->save(cls, nullptr), 0);
    }
    openeditor();
  }
  // The class opened in its editor, its three groups on the bar.
  void openeditor() {
    ASSERT_EQ(tqcFmtref(kEditWindow, ref()).run(), 0);
    editor = tqfWndMod::find(ref());
    ASSERT_NE(editor, nullptr);
    bar = dynamic_cast<tqfWndToolbar*>(editor->gettoolbarfield());
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->toolgroups().size(), 3u);
  }
  std::string list() { return std::string(editor->toolbarclass().view()); }
  std::string shown() {
    std::string out;
    for (tqfToolGroup* g : bar->toolgroups()) out += (out.empty() ? "" : ",") + bar->groupname(g);
    return out;
  }
  qrect grouprect(size_t n) {
    qrect r{};
    bar->toolgroups()[n]->getHwndRect(&r);
    return r;
  }
  // A point of the bar's client area on the screen.
  qpoint onscreen(qpoint p) {
    WNDmapWindowPoint(bar->hwnd(), kHWNDscreen, &p);
    return p;
  }
  // A press in group n, a drag to a point of the screen and the release
  // there, as the window layer hands them to the window that holds the
  // mouse.
  // The insert line shown just before the release is kept in line.
  // The press is on the grip, or (press) that far into the group; before
  // the release, atend runs.
  void draggroup(size_t n, qpoint to, int32_t press = 3, const std::function<void()>& atend = {}) {
    const qrect r = grouprect(n);
    const qpoint from = onscreen(qpoint{r.top + kPressDown, r.left + press});
    HWNDstruct* h = nullptr;
    unsigned short hit = 0;
    qpoint under = from;
    ASSERT_TRUE(WNDgetWindowFromPt(&h, &hit, &under));
    qpoint local = from;
    WNDmapWindowPoint(kHWNDscreen, h, &local);
    WNDsetMouseState(from, true, false);
    WNDsendMessage(h, kWMlButtonDown, 0, WNDpackPoint(local.v, local.h));
    if (from.v == to.v && from.h == to.h) {
      // A click: the release goes to the window that holds the mouse.
      toheld(kWMlButtonUp, to);
      EXPECT_FALSE(FLDdragDrop::isValid(tqfld::smDragDrop)) << "the drag ended";
      return;
    }
    for (const qpoint& at : {qpoint{(from.v + to.v) / 2, (from.h + to.h) / 2}, to}) toheld(kWMmouseMove, at);
    line = bar->insertline();
    if (atend) atend();
    toheld(kWMlButtonUp, to);
  }
  // A mouse message at a point of the screen to the window that holds the
  // mouse (the button down for a move).
  static void toheld(unsigned msg, const qpoint& at) {
    WNDsetMouseState(at, msg == kWMmouseMove, false);
    HWNDstruct* held = WNDgetCapture(kCaptureMouse);
    ASSERT_NE(held, nullptr) << "the press started a drag";
    qpoint p = at;
    WNDmapWindowPoint(kHWNDscreen, held, &p);
    WNDsendMessage(held, msg, 0, WNDpackPoint(p.v, p.h));
  }
  void TearDown() override {
    setgnumservice(oldprogram);
    WindowClassEditor::TearDown();
  }
  // The presses are made this far down the bar.
  static constexpr int32_t kPressDown = 12;
  // A point of the bar's client area, left of group n's right side by dh,
  // on the screen.
  qpoint at(size_t n, int32_t dh) {
    const qrect r = grouprect(n);
    return onscreen(qpoint{r.top + kPressDown, r.right - dh});
  }
  tqfWndToolbar* bar = nullptr;
  int32_t line = -1;
  program development{0}, runtime{1};
  gnumservice* oldprogram = nullptr;
};

TEST_F(WindowToolbarDesign, TheEditorShowsTheWindowsToolbarClasses) {
  EXPECT_EQ(shown(), "Alpha,Beta,Gamma");
  EXPECT_EQ(list(), "Alpha,Beta,Gamma");
  // A group of each, with its class's tools, left to right; the tools
  // take no clicks in design.
  const size_t tools[] = {2, 1, 3};
  int32_t left = -1;
  for (size_t n = 0; n < 3; ++n) {
    tqfToolGroup* g = bar->toolgroups()[n];
    EXPECT_EQ(g->tools().size(), tools[n]) << n;
    EXPECT_GT(grouprect(n).left, left) << n;
    left = grouprect(n).right;
  }
  EXPECT_EQ(bar->enabled(), 0);
  EXPECT_EQ(bar->insertline(), -1);
}

// A window in design shows its toolbar classes' groups without running
// their construction; the running window runs it.
TEST_F(WindowToolbarDesign, DesignShowsTheGroupsWithoutRunningTheirMethods) {
  for (const char* name : {"Alpha", "Beta"}) {
    int32_t number = 0;
    fmtty type = 0;
    ASSERT_TRUE(wrprops::listedclass(host.get(), str255(name, kCsetNative), number, type));
    storetext(host.get(), number, 0, 0, "$construct", std::string("set #S1 to concat(#S1,'") + name[0] + "')");
  }
  run("set #S1 to ''");
  delete editor;
  openeditor();
  const auto ran = [this] { return run("set s to #S1").s; };
  EXPECT_EQ(ran(), "") << "design ran no method";
  // Opened at run time, each group's class is constructed.
  EXPECT_EQ(run("make r refer to $clib.$classes.Form.$open('w1')\nset s to #S1\nDo r.$close()").s, "AB");
}

TEST_F(WindowToolbarDesign, AGroupDraggedAlongTheBarMovesInTheWindowsList) {
  // Gamma let go over Alpha goes before it; the insert line stood before
  // Alpha.
  const qrect alpha = grouprect(0);
  draggroup(2, onscreen(qpoint{alpha.top + kPressDown, alpha.left + 2}));
  EXPECT_EQ(line, 0);
  EXPECT_EQ(bar->insertline(), -1) << "the line goes with the drop";
  EXPECT_EQ(list(), "Gamma,Alpha,Beta");
  EXPECT_EQ(shown(), "Gamma,Alpha,Beta") << "the groups open again in the new order";
  // Gamma (now first) let go past the last group goes to the end; the
  // insert line stands after the last group.
  draggroup(0, at(2, -20), 3, [&] {
    wndevents::updateWindows();
    OSwindow* os = editor->getwnd()->window();
    ASSERT_NE(os, nullptr);
    EXPECT_TRUE(golden::matches(os->backbuffer(), "design_toolbar_insert_line", golden::tolerance{8, 60}));
  });
  EXPECT_EQ(line, 3);
  EXPECT_EQ(list(), "Alpha,Beta,Gamma");
  ASSERT_EQ(editor->dosave(1), 0);
  {
    classholder c(ref());
    str255 saved;
    wrprops::gettoolbarName(*c.get(), saved);
    EXPECT_EQ(std::string(saved.view()), "Alpha,Beta,Gamma") << "the class keeps the order";
  }
  // Let go on its own place, or just after it, nothing changes: the
  // groups stay open as they were.
  const std::vector<tqfToolGroup*> before = bar->toolgroups();
  draggroup(1, at(1, 3));
  EXPECT_EQ(line, 1);
  draggroup(1, at(2, 3));
  EXPECT_EQ(line, 2);
  EXPECT_EQ(list(), "Alpha,Beta,Gamma");
  EXPECT_EQ(bar->toolgroups(), before);
}

TEST_F(WindowToolbarDesign, AGroupDraggedOffTheBarLeavesTheWindowsList) {
  // A click on a group leaves it where it is.
  const qrect r = grouprect(1);
  const int32_t ontool = tqfToolGroup::kGripWidth + 4;
  const qpoint click = onscreen(qpoint{r.top + kPressDown, r.left + ontool});
  draggroup(1, click, ontool);
  EXPECT_EQ(list(), "Alpha,Beta,Gamma");
  // Pressed on its tool and let go on the design, below the bar.
  draggroup(1, onscreen(qpoint{r.bottom + 60, r.left + 4}), ontool);
  EXPECT_EQ(line, -1) << "no insert line off the bar";
  EXPECT_EQ(list(), "Alpha,Gamma");
  EXPECT_EQ(shown(), "Alpha,Gamma");
  EXPECT_TRUE(editor->selection().empty()) << "the design's fields are not selected by it";
  EXPECT_EQ(fieldcount(), 3);
}

// A press on a group selects nothing of the design; a program without
// its design side drags no group.
TEST_F(WindowToolbarDesign, OnlyTheDesignDragsGroups) {
  const qrect r = grouprect(0);
  qpoint p{r.top + kPressDown, r.left + 4};
  HWNDstruct* h = bar->toolgroups()[0]->hwnd();
  WNDmapWindowPoint(bar->hwnd(), h, &p);
  runtimeonly(true);
  EXPECT_FALSE(bar->designing());
  WNDsetMouseState(onscreen(p), true, false);
  WNDsendMessage(h, kWMlButtonDown, 0, WNDpackPoint(p.v, p.h));
  EXPECT_FALSE(FLDdragDrop::isValid(tqfld::smDragDrop));
  WNDsendMessage(h, kWMlButtonUp, 0, WNDpackPoint(p.v, p.h));
  WNDsetMouseState(onscreen(p), false, false);
  WNDreleaseCapture(kCaptureMouse);
  runtimeonly(false);
  EXPECT_TRUE(bar->designing());
  EXPECT_EQ(list(), "Alpha,Beta,Gamma");
}

// Classes let go over the bar from the class browser: the toolbar classes
// join the window's list before the group under the point, or at the end
// past the last; other classes are left out, and outside the editor
// nothing changes.
TEST_F(WindowToolbarDesign, ToolbarClassesDroppedFromTheBrowserJoinTheList) {
  const fmtref delta{host.get(), newclass("Delta", kFmtToolbar)};
  const fmtref echo{host.get(), newclass("Echo", kFmtToolbar)};
  const fmtref menu{host.get(), newclass("Menu", kFmtMenu)};
  EXPECT_EQ(tqfWndToolbar::designbarat(at(1, 3)), bar);
  qpoint below{60, 60};
  WNDmapWindowPoint(editor->hwnd(), kHWNDscreen, &below);
  EXPECT_EQ(tqfWndToolbar::designbarat(below), nullptr) << "not over the bar";
  EXPECT_FALSE(bar->dropclasses({menu}, at(0, 3))) << "no toolbar class";
  int32_t alpha = 0;
  fmtty type = 0;
  ASSERT_TRUE(classdir(host.get()).find(str255("Alpha", kCsetNative), alpha, type, 1, 1));
  EXPECT_FALSE(bar->dropclasses({fmtref{host.get(), alpha}}, at(2, 3))) << "on the bar already";
  EXPECT_EQ(list(), "Alpha,Beta,Gamma");
  ASSERT_TRUE(bar->dropclasses({delta, menu}, at(1, 3)));
  EXPECT_EQ(list(), "Alpha,Delta,Beta,Gamma");
  EXPECT_EQ(shown(), "Alpha,Delta,Beta,Gamma");
  ASSERT_TRUE(bar->dropclasses({echo}, at(3, -30)));
  EXPECT_EQ(list(), "Alpha,Delta,Beta,Gamma,Echo");
  runtimeonly(true);
  EXPECT_FALSE(bar->dropclasses({delta}, at(0, 3)));
  EXPECT_EQ(tqfWndToolbar::designbarat(at(0, 3)), nullptr);
  runtimeonly(false);
  EXPECT_EQ(list(), "Alpha,Delta,Beta,Gamma,Echo");
}

// Where a drop goes along the bar, and the list it makes.
TEST_F(WindowToolbarDesign, TheDropPlaceAndTheListItMakes) {
  const qrect a = grouprect(0), b = grouprect(1), c = grouprect(2);
  struct place {
    int32_t h;
    int32_t index;
  };
  for (const place& p : {place{0, 0}, place{a.right, 0}, place{a.right + 1, 1}, place{b.left, 1},
                         place{b.right + 2, 2}, place{c.right, 2}, place{c.right + 1, 3}, place{2000, 3}})
    EXPECT_EQ(bar->getDropPos(qpoint{5, p.h}), p.index) << p.h;
  using names = std::vector<std::string>;
  struct move {
    size_t from, to;
    names out;
  };
  const names abc{"A", "B", "C"};
  for (const move& m : {move{2, 0, {"C", "A", "B"}}, move{0, 3, {"B", "C", "A"}}, move{0, 2, {"B", "A", "C"}},
                        move{1, 1, abc}, move{1, 2, abc}, move{2, 3, abc}, move{5, 0, abc}, move{0, 9, abc}})
    EXPECT_EQ(tqfWndToolbar::movedname(abc, m.from, m.to), m.out) << m.from << " to " << m.to;
}
}  // namespace

namespace {

// Whether the window under a point of the screen is the bar's or one of
// its insides.
bool inbar(tqfld* bar, qpoint p) {
  HWNDstruct* h = nullptr;
  unsigned short hit = 0;
  if (!WNDgetWindowFromPt(&h, &hit, &p)) return false;
  for (; h != nullptr; h = WNDgetParent(h))
    if (h == bar->frameHwnd()) return true;
  return false;
}

// A field whose top lies where the window's toolbar shows is under the
// bar, in the editor (also a field added there) and in the running
// window: a press on the bar over it reaches the bar.
TEST_F(WindowToolbarDesign, TheToolbarLiesOverTheFieldsItCovers) {
  run("Do $clib.$classes.Form.$objs.$first().$top.$assign(5)");
  ASSERT_TRUE(editor->wClose(1, 0));
  ASSERT_EQ(tqcFmtref(kEditWindow, ref()).run(), 0);
  editor = tqfWndMod::find(ref());
  ASSERT_NE(editor, nullptr);
  const int16_t added = editor->newField(kPushButton, qrect{8, 300, 27, 380}, true);
  ASSERT_GT(added, 0);
  // A point of the bar over each covered field.
  const auto covered = [](tqfld* field, tqfld* bar) {
    qrect f{}, b{};
    WNDgetWindowRect(field->frameHwnd(), &f);
    WNDgetWindowRect(bar->frameHwnd(), &b);
    EXPECT_LT(f.top, b.bottom) << "the field reaches under the bar";
    qpoint p{f.top + 2, f.left + 5};
    WNDmapWindowPoint(kHWNDdesktop, kHWNDscreen, &p);
    return p;
  };
  tqfld* const bar = editor->gettoolbarfield();
  for (int16_t n : {int16_t{1}, added}) EXPECT_TRUE(inbar(bar, covered(editor->fieldof(n), bar))) << "design " << n;
  ASSERT_TRUE(editor->wClose(1, 0));
  ASSERT_EQ(tqfWndopen::doWndopen(ref()), 0);
  tqfWndopen* w = tqfWndopen::udfind(ref(), 0);
  ASSERT_NE(w, nullptr);
  ASSERT_NE(w->gettoolbarfield(), nullptr);
  EXPECT_TRUE(inbar(w->gettoolbarfield(), covered(w->fldfromnum(1), w->gettoolbarfield()))) << "running";
}

}  // namespace

// A subwindow is designed as one field: it shows its class's fields,
// which belong to that class. A field dropped from the store onto it, even
// over a group box it shows, or dragged onto it, lands in the window
// around it where it was let go; the shown class gains nothing.
TEST_F(WindowClassEditor, ADropOnASubwindowLandsInTheWindowAroundIt) {
  const int32_t inner = newclass("Inner", kFmtWindow);
  run("Do $clib.$classes.Inner.$objs.$add(kGroupBox,5,5,100,120)");
  const auto innercount = [&] {
    classholder c(fmtref{host.get(), inner});
    return c.get() ? c->getownfldcnt() : -1;
  };
  ASSERT_EQ(innercount(), 1);
  run("Do $clib.$classes.Form.$objs.$add(kSubwindow,10,200,140,180)");
  const int16_t sub = fieldcount();
  {
    // Its class: a calculation that gives the name.
    constexpr short kClassCalcColumn = 28;
    classholder c(ref());
    ASSERT_NE(c.get(), nullptr);
    const std::string calc = "'Inner'";
    fldval v;
    ASSERT_EQ(v.toksetcalc(classloc(host.get(), cls), 1, 0, reinterpret_cast<const uchar*>(calc.data()),
                           static_cast<int32_t>(calc.size())),
              0);
    record(*c.get(), sub)->putfval(kClassCalcColumn, v);
    c->setalt(kFmtColFields);
    ASSERT_EQ(host->save(cls, nullptr), 0);
  }
  editor->rebuild();
  tqfld* subwindow = editor->fieldof(sub);
  ASSERT_NE(subwindow, nullptr);
  ASSERT_NE(subwindow->firstchild(), nullptr) << "it shows the group box of its class";
  const qpoint inside = onscreen(qpoint{60, 260});  // over the group box it shows
  EXPECT_EQ(editor->containerat(inside), nullptr);
  const int16_t made = droptile(kPushButton, inside);
  ASSERT_NE(made, 0);
  EXPECT_EQ(editor->fieldof(made)->parent(), editor);
  qrect dropped;
  tqfld::getScreenRect(editor->fieldof(made)->frameHwnd(), &dropped);
  EXPECT_TRUE(dropped.top <= inside.v && dropped.bottom >= inside.v) << "where it was let go";
  // Field 1 dragged onto it stays in the window.
  editor->selectAll(false);
  const qrect one = place(1);
  drag(1, 60 - one.top - 5, 330 - one.left - 5);
  EXPECT_EQ(editor->fieldof(1)->parent(), editor);
  editor->rebuild();
  EXPECT_EQ(editor->fieldof(made)->parent(), editor);
  EXPECT_EQ(innercount(), 1) << "the shown class gains nothing";
  classholder c(ref());
  ASSERT_NE(c.get(), nullptr);
  EXPECT_EQ(record(*c.get(), made)->getlong(convrec::kObjLink) & 0xFFFF, 0);
}

// A window class let go from the class browser over the design becomes a
// subwindow there showing that class; the class keeps it. Classes of
// other kinds, and the class designed itself, make nothing.
TEST_F(WindowClassEditor, AWindowClassLetGoOnTheDesignBecomesASubwindow) {
  const int32_t inner = newclass("Inner", kFmtWindow);
  {
    classholder c(fmtref{host.get(), inner});
    ASSERT_NE(c.get(), nullptr);
    gInitialNewForm(*c.get());
  }
  run("Do $clib.$classes.Inner.$objs.$add(kGroupBox,5,5,100,120)");
  const int32_t menu = newclass("Lines", kFmtMenu);
  const qpoint inside = onscreen(qpoint{60, 260});
  EXPECT_EQ(tqfWndMod::editorat(inside), editor);
  qpoint desktop = inside;
  WNDmapWindowPoint(kHWNDscreen, kHWNDdesktop, &desktop);
  const int16_t before = fieldcount();
  EXPECT_EQ(editor->dropWindowClass(fmtref{host.get(), menu}, desktop), 0) << "a menu class";
  EXPECT_EQ(editor->dropWindowClass(ref(), desktop), 0) << "the class designed";
  EXPECT_EQ(fieldcount(), before);
  const int16_t made = editor->dropWindowClass(fmtref{host.get(), inner}, desktop);
  ASSERT_NE(made, 0);
  EXPECT_EQ(fieldcount(), before + 1);
  const auto shown = [&] {
    auto* sub = dynamic_cast<tqfSubwindow*>(editor->fieldof(made));
    EXPECT_NE(sub, nullptr);
    str255 text;
    if (sub != nullptr) sub->getclasstext(text);
    return std::pair{std::string(text.view()), sub != nullptr && sub->firstchild() != nullptr};
  };
  EXPECT_EQ(shown(), (std::pair{std::string("Inner"), true})) << "it shows the group box of its class";
  qrect r;
  tqfld::getScreenRect(editor->fieldof(made)->frameHwnd(), &r);
  // Its top left where it was let go, as large as its class shows.
  EXPECT_LE(r.top, inside.v);
  EXPECT_GT(r.top, inside.v - 20);
  EXPECT_LE(r.left, inside.h);
  EXPECT_GE(r.right - r.left, 120);
  EXPECT_GE(r.bottom - r.top, 100);
  // Saved and opened again, the class keeps it.
  ASSERT_EQ(editor->dosave(1), 0);
  delete editor;
  ASSERT_EQ(tqcFmtref(kEditWindow, ref()).run(), 0);
  editor = tqfWndMod::find(ref());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(shown(), (std::pair{std::string("Inner"), true}));
}

// A window class its library flags as a subwindow is an entry of the
// component store's subwindows; added from the store, it is a subwindow
// of that class in the design.
TEST_F(WindowClassEditor, AFlaggedWindowClassIsASubwindowOfTheComponentStore) {
  constexpr int32_t kSubwindowFlag = 0x08;
  const int32_t inner = newclass("Inner", kFmtWindow);
  newclass("Plain", kFmtWindow);
  {
    classholder c(fmtref{host.get(), inner});
    ASSERT_NE(c.get(), nullptr);
    gInitialNewForm(*c.get());
  }
  run("Do $clib.$classes.Inner.$objs.$add(kGroupBox,5,5,100,120)");
  classdir dir(host.get());
  ASSERT_EQ(dir.setflag(inner, dir.getflag(inner) | kSubwindowFlag), 0);
  EXPECT_TRUE(compStoreSubwindowEntries().empty()) << "no store, no entries";
  gCSTlibrary = new CSTlibrary();
  // The library opens with the store there.
  gCSTlibrary->openLibrary(host.get(), 0);
  const std::vector<compStoreEntry> entries = compStoreSubwindowEntries();
  ASSERT_EQ(entries.size(), 1u) << "the flagged class only";
  EXPECT_EQ(entries[0].name, "Inner");
  EXPECT_EQ(entries[0].library, host.get());
  EXPECT_EQ(entries[0].classnumber, inner);
  EXPECT_EQ(entries[0].fieldtype, 13);
  ASSERT_EQ(tqfComponentStore::open(editor, 23), 0);
  tqfComponentStore* store = gGetStore();
  ASSERT_NE(store, nullptr);
  const compStoreEntry* shown = nullptr;
  for (const compStoreEntry* e : store->shownentries())
    if (e->classnumber == inner) shown = e;
  ASSERT_NE(shown, nullptr) << "the window editor's store shows it";
  const int16_t before = fieldcount();
  ASSERT_TRUE(store->adddesigned(*shown));
  EXPECT_EQ(fieldcount(), before + 1);
  auto* sub = dynamic_cast<tqfSubwindow*>(editor->fieldof(static_cast<int16_t>(before + 1)));
  ASSERT_NE(sub, nullptr);
  str255 text;
  sub->getclasstext(text);
  EXPECT_EQ(std::string(text.view()), "Inner");
  EXPECT_NE(sub->firstchild(), nullptr) << "it shows its class's fields";
  delete store;
  delete gCSTlibrary;
  gCSTlibrary = nullptr;
}

// A field dropped from the component store, or the selection dragged,
// lands in the container under the pointer (a group box, a scroll box, a
// tab or page pane), where it was let go; the class keeps it there, and a
// field dragged out again goes back to the window.
TEST_F(WindowClassEditor, ADropLandsInTheContainerUnderThePointer) {
  const auto screenrect = [](tqfld* f) {
    qrect r;
    tqfld::getScreenRect(f->frameHwnd(), &r);
    return r;
  };
  for (const char* kind : {"kGroupBox", "kScrollBox", "kTabPane", "kPagePane"}) {
    SCOPED_TRACE(kind);
    run(std::string("Do $clib.$classes.Form.$objs.$add(") + kind + ",10,200,120,160)");
    editor->rebuild();
    const int16_t container = fieldcount();
    tqfld* box = editor->fieldof(container);
    ASSERT_NE(box, nullptr);
    const qpoint inside = onscreen(qpoint{60, 260});
    ASSERT_EQ(editor->containerat(inside), box);
    const int16_t made = droptile(kPushButton, inside);
    ASSERT_NE(made, 0);
    tqfld* button = editor->fieldof(made);
    EXPECT_EQ(button->parent(), editor->fieldof(container));
    // On a tab or page pane it stands on the pane shown.
    if (auto* panes = dynamic_cast<tqfTabPane*>(editor->fieldof(container))) {
      EXPECT_NE(panes->currentPane(), 0);
      EXPECT_EQ(panes->paneNumber(button), panes->currentPane());
    }
    const qrect dropped = screenrect(button);
    EXPECT_TRUE(dropped.top <= inside.v && dropped.bottom >= inside.v) << "where it was let go";
    // The class keeps it in the container: built again from the records,
    // it is there, at the same place.
    {
      classholder c(ref());
      ASSERT_NE(c.get(), nullptr);
      EXPECT_EQ(record(*c.get(), made)->getlong(convrec::kObjLink) & 0xFFFF, container);
    }
    editor->rebuild();
    button = editor->fieldof(made);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->parent(), editor->fieldof(container));
    EXPECT_EQ(screenrect(button).top, dropped.top);
    EXPECT_EQ(screenrect(button).left, dropped.left);
    // Field 1 dragged in goes into it; dragged out, back to the window.
    editor->selectAll(false);
    const qrect one = place(1);
    drag(1, 60 - one.top - 5, 330 - one.left - 5);
    EXPECT_EQ(editor->fieldof(1)->parent(), editor->fieldof(container));
    editor->selectAll(false);
    drag(1, 0, -250);
    EXPECT_EQ(editor->fieldof(1)->parent(), editor) << "out of the container";
    // The container goes again for the next kind.
    editor->selectAll(false);
    designsel::selectField(editor, editor->fieldof(container), true);
    ASSERT_TRUE(editor->deleteSelected());
    editor->rebuild();
  }
}

namespace {

// A window class with a menu bar of three menu classes, opened in its
// editor. Alpha's construction leaves a mark.
class WindowMenubarDesign : public WindowToolbarDesign {
 protected:
  void SetUp() override {
    WindowToolbarDesign::SetUp();
    for (const char* name : {"Alpha", "Beta", "Gamma"}) {
      const std::string menu = std::string("M") + name;
      const int32_t number = newclass(menu.c_str(), kFmtMenu);
      const std::string c = "$clib.$classes." + menu;
      run("do " + c + ".$title.$assign('" + name + "')\ndo " + c + ".$objs.$add('Go " + name + "')");
      if (name[0] == 'A') storetext(host.get(), number, 0, 0, "$construct", "set #S1 to 'built'");
    }
    delete editor;
    run("set #S1 to ''");
    {
      classholder c(ref());
      ASSERT_TRUE(wrprops::setwmenus(*c.get(), "MAlpha,MBeta,MGamma"));
      ASSERT_EQ(host->save(cls, nullptr), 0);
    }
    openmenus();
    ASSERT_EQ(menubar->count(), 3);
  }
  void openmenus() {
    openeditor();
    menubar = dynamic_cast<tqfWndMenubar*>(editor->getmenubarfield());
    ASSERT_NE(menubar, nullptr);
  }
  std::string titles() {
    std::string out;
    for (int16_t n = 1; n <= menubar->count(); ++n) out += (n > 1 ? "," : "") + menubar->titletext(n);
    return out;
  }
  std::string names() { return std::string(editor->menunames().view()); }
  std::string saved() {
    EXPECT_EQ(editor->dosave(1), 0);
    classholder c(ref());
    return wrprops::getwmenustext(*c.get());
  }
  // A point in title n of the bar (its client area), dh into it; past
  // the last title for n beyond the count.
  qpoint titlepoint(int16_t n, int32_t dh = 4) {
    int32_t last = 0;
    for (int32_t h = 0; h < 400; ++h) {
      const int16_t at = menubar->ptToMenu(qpoint{6, h});
      if (at == n) return qpoint{6, h + dh};
      if (at != 0) last = h;
    }
    return qpoint{6, last + 20};
  }
  uint32_t send(unsigned msg, const qpoint& at, unsigned long wParam = 0) {
    return WNDsendMessage(menubar->hwnd(), msg, wParam, WNDpackPoint(at.v, at.h));
  }
  // A press on title from, a move and the release at a point of the bar.
  // Before the release, atend runs.
  void dragtitle(int16_t from, const qpoint& to, const std::function<void()>& atend = {}) {
    const qpoint start = titlepoint(from);
    send(kWMlButtonDown, start);
    send(kWMmouseMove, qpoint{(start.v + to.v) / 2, (start.h + to.h) / 2});
    send(kWMmouseMove, to);
    insertat = menubar->insertposition();
    if (atend) atend();
    send(kWMlButtonUp, to);
  }
  tqfWndMenubar* menubar = nullptr;
  int16_t insertat = 0;
};

// The editor shows the window's menus on its bar, greyed, without running
// their construction.
TEST_F(WindowMenubarDesign, TheEditorShowsTheWindowsMenuBar) {
  EXPECT_EQ(titles(), "Alpha,Beta,Gamma");
  EXPECT_TRUE(menubar->designing());
  EXPECT_EQ(run("set s to #S1").s, "") << "design ran no construction";
  wndevents::updateWindows();
  OSwindow* os = editor->getwnd()->window();
  ASSERT_NE(os, nullptr);
  EXPECT_TRUE(golden::matches(os->backbuffer(), "design_menubar", golden::tolerance{8, 60}));
  EXPECT_EQ(run("make r refer to $clib.$classes.Form.$open('w1')\nset s to #S1\nDo r.$close()").s, "built")
      << "the running window's menus are constructed";
}

TEST_F(WindowMenubarDesign, ATitleDraggedAlongTheBarMovesInTheWindowsMenus) {
  // Gamma let go on Alpha goes before it; the mark stood before Alpha.
  dragtitle(3, titlepoint(1), [&] {
    wndevents::updateWindows();
    OSwindow* os = editor->getwnd()->window();
    ASSERT_NE(os, nullptr);
    EXPECT_TRUE(golden::matches(os->backbuffer(), "design_menubar_insert_mark", golden::tolerance{8, 60}));
  });
  EXPECT_EQ(insertat, 1);
  EXPECT_EQ(menubar->insertposition(), 0) << "the mark goes with the release";
  EXPECT_EQ(titles(), "Gamma,Alpha,Beta");
  EXPECT_EQ(names(), "MGamma,MAlpha,MBeta");
  // Past the last title it goes to the end.
  dragtitle(1, titlepoint(9));
  EXPECT_EQ(insertat, 4);
  EXPECT_EQ(titles(), "Alpha,Beta,Gamma");
  // On itself, or just after it, nothing changes; a click neither.
  for (int16_t to : {2, 3}) {
    dragtitle(2, titlepoint(to, 6));
    EXPECT_EQ(titles(), "Alpha,Beta,Gamma") << to;
  }
  send(kWMlButtonDown, titlepoint(2));
  send(kWMlButtonUp, titlepoint(2));
  EXPECT_EQ(titles(), "Alpha,Beta,Gamma");
  EXPECT_EQ(saved(), "MAlpha,MBeta,MGamma");
  // Let go below the bar, Beta leaves it and the class's list.
  dragtitle(2, qpoint{80, titlepoint(2).h});
  EXPECT_EQ(insertat, -1) << "no mark off the bar";
  EXPECT_EQ(titles(), "Alpha,Gamma");
  EXPECT_EQ(saved(), "MAlpha,MGamma");
  EXPECT_TRUE(editor->selection().empty()) << "the design's fields are not selected by it";
}

// The context menu offers the program menus the end user's desktop shows,
// checked when the bar has them; a line chosen (message 1031) puts its
// menu on the bar or takes it off, and the class keeps it by its number.
TEST_F(WindowMenubarDesign, TheContextMenuPutsProgramMenusOnAndOff) {
  std::vector<int32_t> offered;
  for (int32_t n = 101; n <= 117; ++n)
    if (getStandardDesktopMode(n) & 2) offered.push_back(n);
  EXPECT_EQ(offered, (std::vector<int32_t>{101, 103, 105, 107, 113, 117}));
  // Down twice and Return: the second line, the File menu.
  for (SDL_Keycode k : {SDLK_DOWN, SDLK_DOWN, SDLK_RETURN}) menutest::push(menutest::key(k));
  send(kWMrButtonDown, titlepoint(2));
  ASSERT_EQ(menubar->count(), 4);
  EXPECT_EQ(menubar->programposition(kMenuFile), 4);
  EXPECT_EQ(menubar->menuat(4), nullptr) << "a program menu has no instance";
  EXPECT_EQ(names(), "MAlpha,MBeta,MGamma,*103");
  EXPECT_EQ(saved(), "MAlpha,MBeta,MGamma,*103") << "a program menu by its number";
  // Escape chooses nothing.
  menutest::push(menutest::key(SDLK_ESCAPE));
  send(kWMrButtonDown, titlepoint(1));
  EXPECT_EQ(menubar->count(), 4);
  // 1031 again takes it off; with the Edit menu, it goes on.
  EXPECT_EQ(send(tqfWndMenubar::kMsgToggleProgramMenu, qpoint{0, 0}, kMenuFile), 1u);
  EXPECT_EQ(send(tqfWndMenubar::kMsgToggleProgramMenu, qpoint{0, 0}, kMenuEdit), 1u);
  EXPECT_EQ(names(), "MAlpha,MBeta,MGamma,*105");
  // The program menu is dragged like any other.
  dragtitle(4, titlepoint(1));
  EXPECT_EQ(names(), "*105,MAlpha,MBeta,MGamma");
  EXPECT_EQ(saved(), "*105,MAlpha,MBeta,MGamma");
  delete editor;
  editor = nullptr;
  openmenus();
  EXPECT_EQ(menubar->count(), 4) << "opened again, the bar shows it";
  EXPECT_EQ(menubar->programposition(kMenuEdit), 1);
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

// A double click on a title opens its class's editor; the design asks the
// bar what it allows; menu classes let go over the bar from the class
// browser join the window's menus where they were let go, others and
// those on the bar already are left out.
TEST_F(WindowMenubarDesign, ADoubleClickOpensTheMenuClassAndDroppedClassesJoinTheBar) {
  int32_t beta = 0;
  fmtty type = 0;
  ASSERT_TRUE(classdir(host.get()).find(str255("MBeta", kCsetNative), beta, type, 1, 1));
  send(kWMlButtonDblClk, titlepoint(2));
  tqfMenuEdit* opened = tqfMenuEdit::find(fmtref{host.get(), beta});
  EXPECT_NE(opened, nullptr);
  delete opened;
  EXPECT_EQ(send(tqfld::kMsgDesign, qpoint{0, 0}, 6), 1u) << "the bar is the window's component";
  EXPECT_EQ(send(tqfld::kMsgDesign, qpoint{0, 0}, 13), 0u);
  EXPECT_EQ(send(tqfld::kMsgDesign, qpoint{0, 0}, 35), 1u);
  const fmtref delta{host.get(), newclass("MDelta", kFmtMenu)};
  run("do $clib.$classes.MDelta.$title.$assign('Delta')");
  qpoint over = titlepoint(2);
  WNDmapWindowPoint(menubar->hwnd(), kHWNDscreen, &over);
  EXPECT_EQ(tqfWndMenubar::designbarat(over), menubar);
  const fmtref toolbar{host.get(), newclass("Tools", kFmtToolbar)};
  EXPECT_FALSE(menubar->dropclasses({toolbar, fmtref{host.get(), beta}}, over)) << "none to add";
  ASSERT_TRUE(menubar->dropclasses({delta}, over));
  EXPECT_EQ(titles(), "Alpha,Delta,Beta,Gamma");
  EXPECT_EQ(saved(), "MAlpha,MDelta,MBeta,MGamma");
  runtimeonly(true);
  EXPECT_EQ(tqfWndMenubar::designbarat(over), nullptr) << "a runtime program designs nothing";
  runtimeonly(false);
}

// Each bar keeps records of its own of the development environment's
// menus: their numbers carry the bar's number; other menus are shared.
TEST_F(WindowMenubarDesign, EachBarHasItsOwnRecordsOfTheEnvironmentsMenus) {
  run("make r refer to $clib.$classes.Form.$open('w1')");
  auto* other = dynamic_cast<tqfWndMenubar*>(
      dynamic_cast<tqfWndopen*>(tqwnd::topWindow()->wfld)->getmenubarfield());
  ASSERT_NE(other, nullptr);
  ASSERT_NE(other, menubar);
  EXPECT_NE(other->barnumber(), menubar->barnumber());
  EXPECT_EQ(menubar->getMenuIdForBar(21005), (menubar->barnumber() << 16) | 21005);
  EXPECT_EQ(menubar->getMenuIdForBar(103), 103);
  EXPECT_EQ(menubar->getMenuIdForBar(22000), 22000);
  menubar->addmenus("21005,103");
  other->addmenus("21005,103");
  qmenu mine, theirs;
  ASSERT_TRUE(mine.open(menubar->getMenuIdForBar(21005)));
  ASSERT_TRUE(theirs.open(other->getMenuIdForBar(21005)));
  EXPECT_FALSE(mine.isequal(theirs)) << "a record of its own for each bar";
  // Its lines go to the bar's window as local menu commands; the
  // program's own menus keep theirs.
  const auto* local = dynamic_cast<const tqcLocmenu*>(qmenu::record(mine.index())->menucmd);
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(local->field, static_cast<tqfld*>(editor));
  qmenu file;
  ASSERT_TRUE(file.open(103));
  EXPECT_EQ(dynamic_cast<const tqcLocmenu*>(qmenu::record(file.index())->menucmd), nullptr);
  file.close();
  EXPECT_EQ(menubar->programposition(menubar->getMenuIdForBar(21005)), 4);
  EXPECT_EQ(menubar->programposition(103), 5);
  EXPECT_EQ(other->programposition(103), 5);
  mine.close();
  theirs.close();
  // A 25th title is not added.
  for (int32_t n = 21100; menubar->count() < tqfWndMenubar::kMostTitles; ++n) menubar->addmenus(std::to_string(n));
  EXPECT_FALSE(menubar->addprogram(117));
  EXPECT_EQ(menubar->count(), tqfWndMenubar::kMostTitles);
  run("Do r.$close()");
}

}  // namespace

namespace {

// The design window is a document window of its own: saving the design
// gives the class the boxes it has, and keeps the class's window kind and
// its other styles.
TEST_F(WindowClassEditor, SavingTheDesignKeepsTheClasssWindowKind) {
  delete editor;
  {
    classholder c(ref());
    ASSERT_TRUE(wrprops::setwsty(*c.get(), 1, 0));
    ASSERT_EQ(host->save(cls, nullptr), 0);
  }
  ASSERT_EQ(tqcFmtref(kEditWindow, ref()).run(), 0);
  editor = tqfWndMod::find(ref());
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(editor->dosave(0), 0);
  classholder c(ref());
  int32_t kind = 0;
  uint32_t bits = 0;
  wrprops::getwstybits(*c.get(), kind, bits);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(bits, 0u) << "no close box given";
}

}  // namespace

namespace {

// The design messages that copy the selection into a class and paste one
// (62, 63): the copy holds the selected fields and those inside a
// selected container, moved by the record's top and left; pasted, its
// fields come after the design's, selected, with their container links.
TEST_F(WindowClassEditor, TheSelectionCopiesIntoAClassThatPastesBack) {
  run("Do $clib.$classes.Form.$objs.$add(kGroupBox,10,200,120,160)");
  {
    classholder c(ref());
    ASSERT_NE(c.get(), nullptr);
    crbtype* inside = wrrec::recordof(*c.get(), 3, 1);
    inside->setlong(convrec::kObjLink, 4);
    inside->setlong(convrec::kObjTop, 20);
    inside->setlong(convrec::kObjLeft, 20);
    c->setalt(kFmtColFields);
  }
  editor->rebuild();
  editor->selectAll(false);
  for (int16_t n : {1, 4}) designsel::selectField(editor, editor->fieldof(n), true);
  DSGNmoveSizeInfoStruct by;
  by.dtop = 5;
  by.dleft = 7;
  const auto copied = static_cast<int32_t>(
      editor->WndProc(editor->hwnd(), tqfld::kMsgDesign, 62, 0, reinterpret_cast<unsigned long>(&by)));
  ASSERT_NE(copied, 0);
  const fmtref copy{host.get(), copied};
  ASSERT_EQ(fieldcount(), 4);
  const fmtref* given = &copy;
  ASSERT_EQ(editor->WndProc(editor->hwnd(), tqfld::kMsgDesign, 63, reinterpret_cast<unsigned long>(given), 0), 1u);
  releaseCompStoreFmtField(copy);
  ASSERT_EQ(fieldcount(), 7) << "the field, the box and the one in it";
  classholder c(ref());
  const auto row = [&](short n) {
    crbtype* r = record(*c.get(), n);
    return std::to_string(r->getlong(convrec::kObjLink)) + "@" + std::to_string(r->getlong(convrec::kObjTop)) + "," +
           std::to_string(r->getlong(convrec::kObjLeft));
  };
  EXPECT_EQ(row(5), "0@18,34") << "field 1, moved by the copy";
  EXPECT_EQ(row(6), "7@20,20") << "the field in the box, still in it";
  EXPECT_EQ(row(7), "0@15,207") << "the box, moved by the copy";
  std::vector<int16_t> selected;
  for (tqfld* f : editor->selection()) selected.push_back(f->udnumber());
  std::sort(selected.begin(), selected.end());
  EXPECT_EQ(selected, (std::vector<int16_t>{5, 6, 7}));
}

// A new field by the design message (64) takes the record's rectangle
// when a size was dragged; the field windows of records (65, 66) are
// made from the class, a number no record has making none.
TEST_F(WindowClassEditor, TheDesignMessagesMakeNewFieldsAndTheirWindows) {
  DSGNmoveSizeInfoStruct at;
  at.dtop = 120;
  at.dleft = 30;
  at.dbottom = 149;
  at.dright = 129;
  at.flags = DSGNmoveSizeInfoStruct::kApplySize;
  constexpr unsigned long kEntryType = 0;
  const auto made = static_cast<int16_t>(
      editor->WndProc(editor->hwnd(), tqfld::kMsgDesign, 64, kEntryType, reinterpret_cast<unsigned long>(&at)));
  ASSERT_EQ(made, 4);
  EXPECT_EQ(place(4).top, 120);
  EXPECT_EQ(place(4).left, 30);
  EXPECT_EQ(place(4).bottom, 149);
  EXPECT_EQ(place(4).right, 129);
  EXPECT_EQ(editor->WndProc(editor->hwnd(), tqfld::kMsgDesign, 65, 2, 0), 2u);
  EXPECT_EQ(editor->WndProc(editor->hwnd(), tqfld::kMsgDesign, 65, 99, 0), 0u) << "no such record";
  EXPECT_EQ(editor->WndProc(editor->hwnd(), tqfld::kMsgDesign, 65, 0, 0), 1u);
  tqfld* field = editor->fieldof(2);
  ASSERT_EQ(editor->WndProc(editor->hwnd(), tqfld::kMsgDesign, 66, reinterpret_cast<unsigned long>(field), 0), 1u);
  ASSERT_NE(editor->fieldof(2), nullptr);
  EXPECT_EQ(place(2).top, 50);
}

}  // namespace

namespace {

// The notation item of an object of the design (message 1044): the
// class's for the editor itself and for an object that is none of the
// design's, the field's object item for a field.
TEST_F(WindowClassEditor, TheNotationItemOfAnObjectNamesItOrTheClass) {
  const auto itemof = [&](tqfld* object) {
    tqitemref* item = nullptr;
    EXPECT_EQ(editor->WndProc(editor->hwnd(), tqfld::kMsgFieldItem, 0, reinterpret_cast<unsigned long>(object),
                              reinterpret_cast<unsigned long>(&item)),
              1u);
    return std::unique_ptr<tqitemref>(item);
  };
  const auto field = itemof(editor->fieldof(2));
  auto* object = dynamic_cast<tqiAppfmtobj*>(field.get());
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->getfldno(), 2);
  EXPECT_FALSE(object->isback());
  for (tqfld* other : {static_cast<tqfld*>(editor), static_cast<tqfld*>(nullptr)}) {
    const auto cls = itemof(other);
    EXPECT_NE(dynamic_cast<tqiAppfmt*>(cls.get()), nullptr) << "the class";
  }
}

}  // namespace

namespace {

// The grid's dots lie at least 8 pixels apart: a step is doubled until
// they do (2 draws every 8, 3 every 12, 5 every 10); drawn, a step of 3
// gives dots 12 pixels apart.
TEST_F(WindowClassEditor, TheGridsDotsLieAtLeastEightApart) {
  for (const auto& [step, drawn] : std::vector<std::pair<int32_t, int32_t>>{{2, 8}, {3, 12}, {5, 10}, {8, 8}, {9, 9}, {200, 200}})
    EXPECT_EQ(tqfWndMod::gridDrawingStep(step), drawn) << step;
  editor->setGrid(3, 3);
  editor->setGridFlags(true, false, false);
  wndevents::updateWindows();
  cairo_surface_t* picture = editor->getwnd()->window()->backbuffer();
  cairo_surface_flush(picture);
  const int stride = cairo_image_surface_get_stride(picture);
  const int height = cairo_image_surface_get_height(picture), width = cairo_image_surface_get_width(picture);
  const unsigned char* data = cairo_image_surface_get_data(picture);
  // The last row of the picture that holds dots, and their places.
  std::vector<int> dots;
  for (int y = height - 1; y >= 0 && dots.size() < 3; --y) {
    dots.clear();
    for (int x = 0; x < width; ++x)
      if ((*(reinterpret_cast<const uint32_t*>(data + y * stride) + x) & 0xFFFFFF) == 0x909090) dots.push_back(x);
  }
  ASSERT_GE(dots.size(), 3u);
  for (size_t k = 1; k < dots.size(); ++k) EXPECT_EQ(dots[k] - dots[k - 1], 12) << k;
}

}  // namespace

namespace {

// Fields pasted from a group make a group of their own: the copies share
// a fresh id, the fields copied keep theirs.
TEST_F(WindowClassEditor, PastedGroupsAreGroupsOfTheirOwn) {
  for (int16_t n : {1, 2}) editor->fieldof(n)->setgroupnumber(3);
  {
    classholder c(ref());
    crbtype* head = wrhead::head(*c.get());
    ASSERT_NE(head, nullptr);
    head->setlong(convrec::kHeadMaxGroup, 3);
  }
  ASSERT_EQ(editor->dosave(0), 0);
  editor->selectAll(false);
  designsel::selectField(editor, editor->fieldof(1), true);
  ASSERT_EQ(editor->selection().size(), 2u) << "the group selected as one";
  ASSERT_TRUE(editor->copySelected());
  ASSERT_TRUE(editor->paste(8));
  ASSERT_EQ(fieldcount(), 5);
  const int32_t first = editor->fieldof(4)->groupnumber();
  EXPECT_NE(first, 0);
  EXPECT_NE(first, 3);
  EXPECT_EQ(editor->fieldof(5)->groupnumber(), first);
  EXPECT_EQ(editor->fieldof(1)->groupnumber(), 3);
}

}  // namespace

namespace {

// A move of a few pixels soon after the press is part of a click; a press
// held half a second drags on any move.
TEST_F(WindowClassEditor, APressHeldHalfASecondDragsOnASmallMove) {
  editor->setGridFlags(false, false, false);
  const auto nudge = [&](bool hold) {
    HWNDstruct* h = editor->fieldof(1)->hwnd();
    WNDsendMessage(h, kWMlButtonDown, 0, WNDpackPoint(5, 5));
    if (hold) std::this_thread::sleep_for(std::chrono::milliseconds(600));
    WNDsendMessage(h, kWMmouseMove, 0, WNDpackPoint(7, 7));
    WNDsendMessage(h, kWMlButtonUp, 0, WNDpackPoint(7, 7));
  };
  const qrect before = place(1);
  nudge(false);
  EXPECT_EQ(place(1).top, before.top) << "a click";
  nudge(true);
  EXPECT_EQ(place(1).top, before.top + 2);
  EXPECT_EQ(place(1).left, before.left + 2);
}

}  // namespace

namespace {

// Fields pasted from another class name the variables they showed there:
// the class takes over those it lacks.
TEST_F(WindowClassEditor, PastedFieldsBringTheClassVariablesTheyShow) {
  const int32_t src = newclass("Src", kFmtWindow);
  {
    classholder c(fmtref{host.get(), src});
    ASSERT_NE(c.get(), nullptr);
    gInitialNewForm(*c.get());
  }
  addvar(host.get(), src, 121, "iFirst", kNumber);
  addvar(host.get(), src, 121, "iCity", kCharacter);
  run("Do $clib.$classes.Src.$objs.$add(kEntry,10,10,20,100)");
  const auto named = [&](int32_t in, const char* name) {
    fldfnxn ref;
    EXPECT_TRUE(ref.setfromname(classloc(host.get(), in), 121, str255(name, kCsetNative))) << name;
    return ref;
  };
  const auto shownby = [&](int32_t in, short n) {
    fldfnxn ref;
    classholder c(fmtref{host.get(), in});
    if (crbtype* r = c.get() != nullptr ? wrrec::recordof(*c.get(), n, 0) : nullptr)
      r->getfnxn(convrec::kObjDataName, classloc(host.get(), in), ref);
    return ref;
  };
  {
    classholder c(fmtref{host.get(), src});
    crbtype* r = wrrec::recordof(*c.get(), 1, 1);
    ASSERT_NE(r, nullptr);
    fldfnxn city = named(src, "iCity");
    r->setfnxn(convrec::kObjDataName, classloc(host.get(), src), city);
    c->setalt(kFmtColFields);
  }
  const fmtref copy = copyClassLines(fmtref{host.get(), src}, {1}, wrrec::stylemode::kept);
  ASSERT_NE(copy.cls, 0);
  const fmtref* given = &copy;
  ASSERT_EQ(editor->WndProc(editor->hwnd(), tqfld::kMsgDesign, 63, reinterpret_cast<unsigned long>(given), 0), 1u);
  releaseCompStoreFmtField(copy);
  ASSERT_EQ(fieldcount(), 4);
  fldfnxn here = named(cls, "iCity");
  EXPECT_TRUE(shownby(cls, 4).equal(here, 1)) << "the variable the field showed";
  fldfnxn first;
  EXPECT_FALSE(first.setfromname(classloc(host.get(), cls), 121, str255("iFirst", kCsetNative)))
      << "one it did not show stays behind";
}

}  // namespace

namespace {

int gEditMenuUpdates = 0;

// A line of the context menu brings the Edit menu up to date once it has
// run (a field event for no field in particular), whether it did what it
// asked or not; the design's own commands called directly do not.
TEST_F(WindowClassEditor, AContextLineBringsTheEditMenuUpToDate) {
  const editmenuproc menus = setEditMenuProc([](tqfld*) { ++gEditMenuUpdates; });
  constexpr int32_t kNumbers = 22, kNoSuchLine = 9999;
  for (const int32_t line : {kNumbers, kNoSuchLine}) {
    gEditMenuUpdates = 0;
    int32_t command = line;
    const uint32_t done = WNDsendMessage(editor->hwnd(), 1031, 0, reinterpret_cast<unsigned long>(&command));
    EXPECT_EQ(done, line == kNumbers ? 1u : 0u) << line;
    EXPECT_EQ(gEditMenuUpdates, 1) << line;
  }
  EXPECT_TRUE(editor->numbersShown());
  gEditMenuUpdates = 0;
  ASSERT_TRUE(editor->localCommand(kNumbers));
  EXPECT_EQ(gEditMenuUpdates, 0) << "not chosen from the menu";
  setEditMenuProc(menus);
}

// A new size of the editor's window places the knobs round the selection
// where its fields lie now; a move alone leaves them be.
TEST_F(WindowClassEditor, TheKnobsFollowTheSelectionWhenTheWindowIsSized) {
  designsel::selectField(editor, editor->fieldof(1), true);
  designsel::resetDesignKnobs(editor, false);
  const qrect before = tqfDesignKnob::overallRect();
  tqfld* first = editor->fieldof(1);
  WNDsetWindowPos(first->frameHwnd(), nullptr, 40, 70, 0, 0, kSWPnoSize | kSWPnoZOrder);
  WNDwindowPosStruct pos;
  pos.hwnd = editor->hwnd();
  pos.flags = kSWPnoSize | kSWPnoZOrder;
  editor->WndProc(editor->hwnd(), kWMposChanged, 0, reinterpret_cast<unsigned long>(&pos), 0);
  EXPECT_EQ(tqfDesignKnob::overallRect().top, before.top) << "a move alone";
  EXPECT_EQ(tqfDesignKnob::overallRect().left, before.left);
  pos.flags = kSWPnoZOrder;
  editor->WndProc(editor->hwnd(), kWMposChanged, 0, reinterpret_cast<unsigned long>(&pos), 0);
  const qrect after = tqfDesignKnob::overallRect();
  EXPECT_EQ(after.top - before.top, 70 - 13) << "round the field where it lies now";
  EXPECT_EQ(after.left - before.left, 40 - 27);
  designsel::resetDesignKnobs(editor, false);
  EXPECT_EQ(tqfDesignKnob::overallRect().top, after.top);
  EXPECT_EQ(tqfDesignKnob::overallRect().bottom, after.bottom);
}

// A drag begun on the design's own area comes from the editor's window
// (a top field's frame is its window: the field's own answer serves).
TEST_F(WindowClassEditor, ADragFromTheDesignComesFromTheEditorsWindow) {
  auto* drag = new FLDdragDrop;
  drag->sourcewnd = editor->fieldof(1)->hwnd();
  EXPECT_TRUE(editor->dragDrop(editor->hwnd(), kMsgDragDrop, kDragSourceWindow, reinterpret_cast<unsigned long>(drag), 0));
  EXPECT_EQ(drag->sourcewnd, editor->hwnd());
  FLDdragDrop::discard(drag);
}

}  // namespace

namespace {

// Whether the class's window may be sized is the editor's own while it is
// open: read from the class when it opens or reverts, refused where the
// kind forbids it, and given to the class by a save; the design window is
// sized either way.
TEST_F(WindowClassEditor, SizingIsKeptApartUntilTheDesignIsSaved) {
  tqitemref item;
  const auto call = [&](short op, const fldval* v) {
    fldval value = v != nullptr ? *v : fldval();
    fldval* parms[1] = {&value};
    locptype at;
    valpasstype vp(&item, at, v != nullptr ? reinterpret_cast<uchar*>(parms) : nullptr, v != nullptr ? -1 : 0);
    fldval result;
    EXPECT_TRUE(editor->udAttrib(&item, 407, op, 0, vp, result)) << op;
    return result.getlong();
  };
  const auto classsizes = [&] {
    classholder c(ref());
    int32_t word = 0;
    uint32_t flags = 0;
    wrprops::getwsty(*c.get(), word, flags);
    return (word & tqwnd::kStyleResizable) != 0;
  };
  fldval on, off;
  on.setlong(1);
  off.setlong(0);
  ASSERT_TRUE(classsizes());
  EXPECT_EQ(call(kOpGet, nullptr), 1);
  EXPECT_EQ(call(kOpAssign, &off), 1);
  EXPECT_EQ(call(kOpGet, nullptr), 0);
  EXPECT_TRUE(classsizes()) << "not yet the class's";
  EXPECT_TRUE(editor->ismodified());
  editor->revert();
  EXPECT_EQ(call(kOpGet, nullptr), 1) << "reverted: the class's again";
  EXPECT_EQ(call(kOpAssign, &off), 1);
  ASSERT_EQ(editor->dosave(1), 0);
  EXPECT_FALSE(classsizes());
  delete editor;
  ASSERT_EQ(tqcFmtref(kEditWindow, ref()).run(), 0);
  editor = tqfWndMod::find(ref());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(call(kOpGet, nullptr), 0) << "read from the class on opening";
  EXPECT_NE(editor->getwnd()->style & tqwnd::kStyleResizable, 0) << "the design window is sized";
  ASSERT_EQ(editor->dosave(1), 0);
  EXPECT_FALSE(classsizes()) << "the design window's box is not the class's";
  {
    classholder c(ref());
    ASSERT_TRUE(wrprops::setwsty(*c.get(), 1, 0));
  }
  EXPECT_EQ(call(kOpAssign, &on), 0) << "a window of kind 1 is not sized";
  EXPECT_EQ(call(kOpGet, nullptr), 0);
}

}  // namespace

namespace {

// The containers of a design show its grid over their own windows: a
// scroll box, a tab or page pane's pane and a complex grid's cells draw
// the dots a step apart, as the window does round them.
TEST_F(WindowClassEditor, ContainersShowTheGridInsideThem) {
  editor->setGrid(10, 10);
  editor->setGridFlags(true, false, false);
  for (const char* kind : {"kScrollBox", "kTabPane", "kPagePane", "kComplexGrid"}) {
    SCOPED_TRACE(kind);
    run(std::string("Do $clib.$classes.Form.$objs.$add(") + kind + ",10,200,120,160)");
    editor->rebuild();
    const int16_t container = fieldcount();
    tqfld* box = editor->fieldof(container);
    ASSERT_NE(box, nullptr);
    wndevents::updateWindows();
    cairo_surface_t* picture = editor->getwnd()->window()->backbuffer();
    cairo_surface_flush(picture);
    const int stride = cairo_image_surface_get_stride(picture);
    const unsigned char* data = cairo_image_surface_get_data(picture);
    // The container's lower part (clear of tabs and headings) in the
    // editor's window.
    qpoint from{50, 10}, to{100, 140};
    WNDmapWindowPoint(box->hwnd(), editor->hwnd(), &from);
    WNDmapWindowPoint(box->hwnd(), editor->hwnd(), &to);
    std::vector<int> dots;
    for (int y = from.v; y < to.v && dots.size() < 3; ++y) {
      dots.clear();
      for (int x = from.h; x < to.h; ++x)
        if ((*(reinterpret_cast<const uint32_t*>(data + y * stride) + x) & 0xFFFFFF) == 0x909090) dots.push_back(x);
    }
    ASSERT_GE(dots.size(), 3u) << "dots inside the container";
    for (size_t k = 1; k < dots.size(); ++k) EXPECT_EQ(dots[k] - dots[k - 1], 10) << k;
    editor->selectAll(false);
    designsel::selectField(editor, box, true);
    ASSERT_TRUE(editor->deleteSelected());
    editor->rebuild();
  }
}

}  // namespace

namespace {

// A grid step from 2 to 200 is taken, any other refused with nothing
// changed; the step the grid has already changes nothing.
TEST_F(WindowClassEditor, TheGridTakesStepsFromTwoToTwoHundred) {
  ASSERT_TRUE(editor->horzGrid(6));
  ASSERT_TRUE(editor->vertGrid(9));
  for (const int32_t refused : {1, 201, 0, -4}) {
    EXPECT_FALSE(editor->horzGrid(refused)) << refused;
    EXPECT_FALSE(editor->vertGrid(refused)) << refused;
  }
  EXPECT_EQ(editor->gridH(), 6);
  EXPECT_EQ(editor->gridV(), 9);
  EXPECT_TRUE(editor->horzGrid(200));
  EXPECT_TRUE(editor->vertGrid(2));
  EXPECT_EQ(editor->gridH(), 200);
  EXPECT_EQ(editor->gridV(), 2);
  EXPECT_TRUE(editor->horzGrid(200)) << "the same step";
  EXPECT_EQ(editor->gridH(), 200);
}

}  // namespace

namespace {

// The methods of a field the superclass defines are kept under its name:
// the first time a holder is made for it, later the same one is found;
// the class's own fields open under their own numbers.
TEST_F(WindowClassEditor, AnInheritedFieldsMethodsAreHeldUnderItsName) {
  delete editor;
  newclass("Base", kFmtWindow);
  run("Do $clib.$classes.Base.$objs.$add(kEntry,160,20,20,100)");
  run("Do $clib.$classes.Form.$superclass.$assign('Base')");
  ASSERT_EQ(tqcFmtref(kEditWindow, ref()).run(), 0);
  editor = tqfWndMod::find(ref());
  ASSERT_NE(editor, nullptr);
  std::vector<tqfld*> inherited;
  for (tqfld* at = nullptr; editor->belowChild(at, 1, 0);)
    if ((at->state(3) & tqfld::kState3UserDefined) && at->classlevel() != 0) inherited.push_back(at);
  ASSERT_EQ(inherited.size(), 1u);
  str255 name;
  editor->getUdName(inherited.front(), name);
  ASSERT_FALSE(name.empty());
  const short held = editor->methodHolder(inherited.front());
  ASSERT_NE(held, 0);
  EXPECT_GT(held, 3) << "not one of the class's own fields";
  {
    classholder c(ref());
    ASSERT_NE(c.get(), nullptr);
    EXPECT_EQ(c->findfld(name, 1, 1), held) << "the class holds it by the field's name";
  }
  EXPECT_EQ(editor->methodHolder(inherited.front()), held) << "found again, not made twice";
  EXPECT_EQ(editor->methodHolder(editor->fieldof(2)), 2);
  EXPECT_TRUE(editor->doFieldMethods(inherited.front()));
  EXPECT_TRUE(svc.told.empty());
  ASSERT_EQ(editor->dosave(0), 0);
  classholder c(ref());
  EXPECT_EQ(c->findfld(name, 1, 1), held) << "kept through a save of the design";
}

}  // namespace

namespace {

// A new scroll box and a new tab pane's strip show in design with the
// colours their fields start with (no colour of the class's own), never
// black: the box's inside and the strip beside the tabs.
TEST_F(WindowClassEditor, NewContainersPaintInTheirDefaultColours) {
  struct {
    const char* kind;
    int16_t top, left;  // a point inside the field, clear of tabs, bars and frame
  } cases[] = {{"kScrollBox", 40, 40}, {"kTabPane", 6, 130}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    run(std::string("Do $clib.$classes.Form.$objs.$add(") + c.kind + ",10,200,120,160)");
    editor->rebuild();
    tqfld* box = editor->fieldof(fieldcount());
    ASSERT_NE(box, nullptr);
    wndevents::updateWindows();
    cairo_surface_t* picture = editor->getwnd()->window()->backbuffer();
    cairo_surface_flush(picture);
    qpoint at{c.top, c.left};
    WNDmapWindowPoint(box->hwnd(), editor->hwnd(), &at);
    const int stride = cairo_image_surface_get_stride(picture);
    const uint32_t pixel =
        *(reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(picture) + at.v * stride) + at.h) & 0xFFFFFF;
    EXPECT_NE(pixel, 0x000000u) << "painted black";
    uint32_t back = 0, fore = 0;
    uint16_t pattern = 0;
    box->getEraseDetails(back, fore, pattern);
    EXPECT_EQ(GDIresolveColor(back), pixel) << "the field's erase colour";
    editor->selectAll(false);
    designsel::selectField(editor, box, true);
    ASSERT_TRUE(editor->deleteSelected());
    editor->rebuild();
  }
}

}  // namespace
