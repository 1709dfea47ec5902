// The window manager object: the style word and its layers and groups,
// resource titles, front-to-back order by group with the demotion of
// windows kept on top, activation, clicks behind a modal window, sheets
// and drawers, two-phase closing and the zoomed state.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/screen.h"
#include "platform/tests/tempdir.h"
#include "platform/tqwnd.h"
#include "platform/wndresource.h"

namespace {

const qrect kRect{100, 100, 300, 400};
// A modal window's style: kind 1, so bit 0 is set (the wide border).
constexpr int32_t kKindModalStyle = tqwnd::kKindModal;

// The shown windows in the order the desktop shows them, front to back.
std::vector<tqwnd*> visible() {
  std::vector<tqwnd*> out;
  for (OSwindow* os : OSwindow::all())
    if (tqwnd* w = tqwnd::ofOSwindow(os); w && w->isvisible() && !w->isclosing()) out.push_back(w);
  return out;
}

TEST(WindowStyle, KindsChooseLayersDefinitionsAndBoxes) {
  struct row {
    int32_t style;
    uchar instance;
    int32_t layer, group, definition, styleAfter;
  };
  const row rows[] = {
      {0, 0, 0x10, 8, 1024, 0x10},
      {0x200 | 0x400, 0, 0x10, 8, 1031, 0x610},
      {0x1000, 0, 0x60, 3, 1024, 0x1060},
      // An instance's floating window is a runtime palette; the IDE's is a
      // document window.
      {4, 1, 0x20, 7, 1057, 0x24},
      {4, 0, 0x10, 8, 1057, 0x14},
      // An instance's dialog loses its grow box; any kind but the document
      // kind its zoom box.
      {1 | 0x800 | 0x200, 1, 0x10, 8, 1043, 0x811},
      {1 | 0x800 | 0x200, 0, 0x10, 8, 1046, 0xA11},
      {3 | 0x400, 0, 0x10, 8, 1104, 0x13},
      {5, 0, 0x40, 5, 1104, 0x45},
      {6, 0, 0x30, 6, 1057, 0x36},
      {7, 0, 0x10, 8, 1088, 0x17},
      {8 | 0x80, 0, 0x80, 1, 1500, 0x88},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.style);
    tqwnd w(nullptr, kRect, r.style, r.instance);
    EXPECT_EQ(w.layer(), r.layer);
    EXPECT_EQ(w.group(), r.group);
    EXPECT_EQ(tqwnd::definitionOf(w.style), r.definition);
    EXPECT_EQ(w.style, r.styleAfter);
  }
  // Consecutive windows get consecutive numbers.
  tqwnd a(nullptr, kRect, 0, 0), b(nullptr, kRect, 0, 0);
  EXPECT_EQ(b.waunq, a.waunq + 1);
}

TEST(WindowStyle, ResourceTitlesAndShownTitles) {
  int32_t icon = 0;
  EXPECT_EQ(tqwnd::parseResourceTitle("Find+2010~Find and Replace", icon), "Find and Replace");
  EXPECT_EQ(icon, 2010);
  EXPECT_EQ(tqwnd::parseResourceTitle("Find~Find", icon), "Find");
  EXPECT_EQ(icon, 2000);
  EXPECT_EQ(tqwnd::parseResourceTitle("Plain title", icon), "Plain title");
  EXPECT_EQ(icon, 2000);

  tqwnd doc(nullptr, kRect, 0, 1);
  doc.settitle("Salt && Pepper");
  EXPECT_EQ(doc.gettitle(), "Salt & Pepper");
  doc.settitle("Salt & Pepper");
  EXPECT_EQ(doc.gettitle(), "Salt & Pepper");
  tqwnd palette(nullptr, kRect, tqwnd::kKindFloating, 0);
  palette.settitle("Tools");
  EXPECT_EQ(palette.gettitle(), "");
  tqwnd titled(nullptr, kRect, tqwnd::kKindFloating | tqwnd::kStyleMovable, 0);
  titled.settitle("Tools");
  EXPECT_EQ(titled.gettitle(), "Tools");
  doc.setMinIcon(0);
  EXPECT_EQ(doc.minIcon, 2006);
}

TEST(WindowStyle, AWindowFromItsResource) {
  const std::string dir = maketempdir("zemra-wndman-");
  ASSERT_FALSE(dir.empty());
  const std::string old = WNDresource::folder();
  WNDresource::setFolder(dir);
  WNDresourceControl d;
  d.bounds = qrect{40, 60, 239, 459};
  d.title = "Find+2010~Find and Replace";
  const std::vector<uint8_t> bytes = WNDwriteResource(d, 0, 0);
  std::ofstream(dir + "/DIALOG4020.zwr", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  std::unique_ptr<tqwnd> w(tqwnd::fromResource(nullptr, 4020));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->gettitle(), "Find and Replace");
  EXPECT_EQ(w->minIcon, 2010);
  EXPECT_EQ(w->resNum, 4020);
  qrect r;
  w->getwrect(r);
  EXPECT_EQ(r.right - r.left, 399);
  // A resource that is not there makes no window.
  EXPECT_EQ(tqwnd::fromResource(nullptr, 4021), nullptr);
  WNDresource::setFolder(old);
  std::filesystem::remove_all(dir);
}

TEST(WindowOrder, GroupsKeepTheirOrderAndOnTopWindowsGiveWay) {
  tqwnd doc1(nullptr, kRect, 0, 1), doc2(nullptr, kRect, 0, 1);
  tqwnd ontop(nullptr, kRect, 0x1000, 1);
  tqwnd popup(nullptr, kRect, 0x80, 0);
  tqwnd toolbar(nullptr, kRect, 5, 0);
  for (tqwnd* w : {&doc1, &doc2, &ontop, &toolbar}) w->tofront(1, 1);
  // The toolbar came last but stays in its group: behind the windows kept
  // on top, in front of the documents.
  EXPECT_EQ(visible(), (std::vector<tqwnd*>{&ontop, &toolbar, &doc2, &doc1}));
  EXPECT_EQ(tqwnd::topWindow(), &ontop);
  popup.tofront(1, 1);
  EXPECT_EQ(visible().front(), &popup);
  popup.setvisible(0);
  ontop.tofront(1, 1);
  // A document window brought forward while a window kept on top is the
  // top window demotes it into the documents, just behind it.
  doc1.tofront(1, 1);
  EXPECT_EQ(ontop.layer(), tqwnd::kLayerDocument);
  EXPECT_EQ(visible(), (std::vector<tqwnd*>{&toolbar, &doc1, &ontop, &doc2}));
  doc1.toback();
  EXPECT_EQ(visible().back(), &doc1);
  doc1.toback(&ontop);
  EXPECT_EQ(visible(), (std::vector<tqwnd*>{&toolbar, &ontop, &doc1, &doc2}));
}

TEST(WindowOrder, TheFrontDocumentIsActiveWithItsGroup) {
  tqwnd a(nullptr, kRect, 0, 1), b(nullptr, kRect, 0, 1), c(nullptr, kRect, 0, 1);
  tqwnd palette(nullptr, kRect, 4, 1);
  int group = 0;
  b.setgrpfld(&group, 0);
  c.setgrpfld(&group, 1);
  for (tqwnd* w : {&a, &b, &palette, &c}) w->tofront(1, 1);
  EXPECT_TRUE(c.isactive());
  EXPECT_TRUE(b.isactive());  // shares c's group
  EXPECT_FALSE(a.isactive());
  EXPECT_TRUE(palette.isactive());
  EXPECT_TRUE(c.window()->active());
  a.tofront(1, 1);
  EXPECT_TRUE(a.isactive());
  EXPECT_FALSE(b.isactive());
  EXPECT_FALSE(c.isactive());

  // In the background the palette is hidden, the documents are not; they
  // come back with the program.
  tqwnd::appDeactivate();
  EXPECT_TRUE(tqwnd::inback());
  EXPECT_FALSE(palette.isvisible());
  EXPECT_TRUE(a.isvisible());
  EXPECT_FALSE(a.isactive());
  tqwnd::appActivate();
  EXPECT_TRUE(palette.isvisible());
  EXPECT_TRUE(a.isactive());
}

TEST(WindowOrder, ClicksBehindAModalWindow) {
  tqwnd ide(nullptr, kRect, 0, 0), inst(nullptr, kRect, 0, 1), floating(nullptr, kRect, 4, 0);
  tqwnd modalide(nullptr, kRect, 1, 0), modalinst(nullptr, kRect, 0x1000, 1);
  modalide.stateFlags |= tqwnd::kStateModal;
  modalinst.stateFlags |= tqwnd::kStateModal;
  EXPECT_TRUE(tqwnd::canClickBehind(&ide, &inst));  // modeless
  EXPECT_TRUE(tqwnd::canClickBehind(&modalide, &floating));
  EXPECT_FALSE(tqwnd::canClickBehind(&modalide, &ide));
  EXPECT_TRUE(tqwnd::canClickBehind(&modalinst, &ide));
  EXPECT_FALSE(tqwnd::canClickBehind(&modalinst, &inst));
  tqwnd instfloat(nullptr, kRect, 4 | 0x20, 1);
  EXPECT_FALSE(tqwnd::canClickBehind(&modalinst, &instfloat));
  // The modal window's own sheet takes clicks.
  tqwnd sheet(nullptr, qrect{0, 0, 50, 100}, tqwnd::kKindSheet, 0);
  sheet.setSheetDrawerParent(&modalide);
  EXPECT_TRUE(tqwnd::canClickBehind(&modalide, &sheet));
  EXPECT_TRUE(tqwnd::canClickBehind(&sheet, &modalide));
}

TEST(SheetsAndDrawers, LinksFollowTheParentAndPlacesBesideIt) {
  tqwnd p1(nullptr, kRect, 0, 0), p2(nullptr, kRect, 0, 0);
  tqwnd drawer(nullptr, qrect{0, 0, 100, 50}, tqwnd::kKindDrawer | 0x40000, 0);
  drawer.setSheetDrawerParent(&p1);
  EXPECT_EQ(p1.attached, &drawer);
  EXPECT_EQ(drawer.linkFlags & tqwnd::kLinkDrawer, tqwnd::kLinkDrawer);
  // Attached to a second parent, the first forgets it.
  drawer.setSheetDrawerParent(&p2);
  EXPECT_EQ(p1.attached, nullptr);
  EXPECT_EQ(p2.attached, &drawer);
  p2.tofront(1, 1);
  drawer.setvisible(1);
  qrect r;
  drawer.getwrect(r);
  EXPECT_EQ(r.left, kRect.right + 1);  // right edge, level with the top
  EXPECT_EQ(r.top, kRect.top);
  EXPECT_EQ(visible(), (std::vector<tqwnd*>{&p2, &drawer}));
  // The zoomed state leaves the drawer's room.
  p2.setzoomstate(0);
  qrect screen;
  GDIgetScreenRect(kScreenLessTop | kScreenLessBottom | kScreenLessLeft | kScreenLessRight, &screen);
  EXPECT_EQ(p2.standardState().right, screen.right - 2 - (r.right - r.left) - 1);
  EXPECT_EQ(p2.standardState().top, screen.top + 2);

  tqwnd sheet(nullptr, qrect{0, 0, 80, 100}, tqwnd::kKindSheet, 0);
  sheet.setSheetDrawerParent(&p1);
  sheet.setvisible(1);
  sheet.getwrect(r);
  EXPECT_EQ(r.top, kRect.top);
  EXPECT_EQ(r.left, kRect.left + (300 - 100) / 2);
  EXPECT_TRUE(p1.isvisible());  // a sheet shows its parent first
}

// A window field that may refuse to close, and counts what it is told.
struct closefield {
  bool refuse = false;
  int told = 0;
};
closefield* fieldOf(tqwfld* f) { return reinterpret_cast<closefield*>(f); }

class Closing : public ::testing::Test {
 protected:
  void SetUp() override {
    tqwnd::fieldview v;
    v.closeInstance = [](tqwfld* f, uchar) { return !fieldOf(f)->refuse; };
    v.willClose = [](tqwfld* f) { fieldOf(f)->told++; };
    tqwnd::setFieldView(v);
  }
  void TearDown() override { tqwnd::setFieldView(tqwnd::fieldview{}); }
  tqwnd* make(closefield& f) {
    auto* w = new tqwnd(reinterpret_cast<tqwfld*>(&f), kRect, 0, 0);
    w->tofront(1, 1);
    return w;
  }
};

TEST_F(Closing, ARefusalLeavesTheWindowAndItsDrawerOpen) {
  closefield fp, fd;
  tqwnd* parent = make(fp);
  auto* drawer = new tqwnd(reinterpret_cast<tqwfld*>(&fd), kRect, tqwnd::kKindDrawer, 0);
  drawer->setSheetDrawerParent(parent);
  fd.refuse = true;
  EXPECT_FALSE(parent->wclose(0, 1));
  EXPECT_FALSE(parent->isclosing());
  EXPECT_TRUE(tqwnd::isValid(drawer));
  fd.refuse = false;
  EXPECT_TRUE(parent->wclose(0, 1));
  EXPECT_FALSE(tqwnd::isValid(drawer));  // the drawer closes at once
  EXPECT_TRUE(parent->isclosing());
  EXPECT_EQ(parent->attached, nullptr);
  // Marked, then deleted between events.
  EXPECT_TRUE(tqwnd::isValid(parent));
  EXPECT_NE(tqwnd::topWindow(), parent);
  EXPECT_TRUE(tqwnd::checkwclosed());
  EXPECT_FALSE(tqwnd::isValid(parent));
  EXPECT_FALSE(tqwnd::checkwclosed());
}

TEST_F(Closing, TheGroupOwnerClosesItsGroupAndCloseAllSkipsARefusal) {
  closefield fo, fm, fx;
  tqwnd* owner = make(fo);
  tqwnd* member = make(fm);
  tqwnd* other = make(fx);
  owner->setgrpfld(owner->wfld, 0);
  member->setgrpfld(owner->wfld, 1);
  // A window that merely shares the group closes alone.
  EXPECT_TRUE(member->wclose(0, 1));
  EXPECT_FALSE(owner->isclosing());
  tqwnd::checkwclosed();
  member = make(fm);
  member->setgrpfld(owner->wfld, 1);
  EXPECT_TRUE(owner->wclose(0, 1));
  EXPECT_TRUE(member->isclosing());
  EXPECT_FALSE(other->isclosing());
  EXPECT_EQ(fm.told, 2);
  tqwnd::checkwclosed();
  closefield fy;
  tqwnd* last = make(fy);
  fx.refuse = true;
  tqwnd::closeall();
  EXPECT_TRUE(tqwnd::isValid(other));
  EXPECT_FALSE(tqwnd::isValid(last));
  tqwnd::forcecloseall();
  EXPECT_FALSE(tqwnd::isValid(other));
}

TEST(WindowGeometry, ZoomAndRestoreKeepTheUserState) {
  tqwnd w(nullptr, kRect, 0x400, 0);
  w.tofront(1, 1);
  w.maximize(1);
  EXPECT_TRUE(w.iszoomed());
  qrect r;
  w.getwrect(r);
  EXPECT_EQ(r.top, w.standardState().top);
  EXPECT_EQ(w.window()->bounds().right, w.standardState().right);
  w.restore(1, 1);
  EXPECT_FALSE(w.iszoomed());
  w.getwrect(r);
  EXPECT_EQ(r.left, kRect.left);
  EXPECT_EQ(r.bottom, kRect.bottom);
  // A minimised window keeps its rectangle.
  w.minimize(1);
  w.setwrect(qrect{0, 0, 10, 10}, 1);
  w.getwrect(r);
  EXPECT_EQ(r.right, kRect.right);
  w.restore(1, 1);
  EXPECT_EQ(w.stateFlags & tqwnd::kStateMinimised, 0);
}

// The window under a point: tool tips let the point through; a window
// with a sizing border of its own answers for the few pixels inside its
// edge, wider for a style with bit 0, unless it is zoomed.
TEST(WindowOrder, ThePartUnderAPointPassesToolTipsAndFindsSizingBorders) {
  tqwnd doc(nullptr, qrect{100, 100, 199, 299}, 0, 0);
  tqwnd framed(nullptr, qrect{300, 100, 399, 299}, kKindModalStyle, 0);
  tqwnd tip(nullptr, qrect{150, 150, 169, 249}, 0, 0);
  tip.gnum = tqwnd::kToolTip;
  for (tqwnd* w : {&doc, &framed, &tip}) w->tofront(1, 1);
  tqwnd* w = nullptr;
  int16_t part = 0;
  ASSERT_TRUE(tqwnd::findWindow(qpoint{160, 200}, w, part));
  EXPECT_EQ(w, &doc) << "through the tool tip";
  EXPECT_EQ(part, tqwnd::kPartContent);
  EXPECT_FALSE(tqwnd::findWindow(qpoint{250, 200}, w, part));
  EXPECT_EQ(w, nullptr);
  EXPECT_EQ(part, tqwnd::kPartNone);
  // No sizing border of the program's: content to the edge.
  EXPECT_EQ(tqwnd::findwind(qpoint{101, 150}, w), tqwnd::kPartContent);
  doc.stateFlags |= tqwnd::kStateSizingBorder;
  framed.stateFlags |= tqwnd::kStateSizingBorder;
  struct {
    qpoint at;
    tqwnd* window;
    int16_t part;
  } const cases[] = {
      {{101, 150}, &doc, tqwnd::kPartSizingTop},       // in the top border
      {{102, 150}, &doc, tqwnd::kPartSizingTop},       // its last row
      {{103, 150}, &doc, tqwnd::kPartContent},         // just inside
      {{150, 297}, &doc, tqwnd::kPartSizingBorder},    // the right side
      {{198, 101}, &doc, tqwnd::kPartSizingBorder},    // the bottom-left corner
      {{350, 106}, &framed, tqwnd::kPartSizingBorder}, // 8 pixels wide: bit 0
      {{350, 109}, &framed, tqwnd::kPartContent},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tqwnd::findwind(c.at, w), c.part) << c.at.v << "," << c.at.h;
    EXPECT_EQ(w, c.window) << c.at.v << "," << c.at.h;
  }
  // A zoomed window has no sizing border.
  doc.setzoomed(true);
  EXPECT_EQ(tqwnd::findwind(qpoint{101, 150}, w), tqwnd::kPartContent);
}

}  // namespace

namespace {

// A procedure that answers every message with the window layer's default.
class plainproc : public WNDprocClass {
 public:
  uint32_t WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam, unsigned long) override {
    return static_cast<uint32_t>(DefWindowProc(h, msg, wParam, lParam));
  }
};

TEST(WindowOrder, AClassEditorShowingAGrowBoxHasItInItsBottomRightCorner) {
  WND_init();
  plainproc proc;
  struct row {
    int32_t style, gnum;
    unsigned long exstyle;
    qpoint at;
    int16_t part;
  };
  // The window is 100..199 down and 100..299 across.
  const row rows[] = {
      {tqwnd::kStyleResizable, tqwnd::kClassEditor, kWSEgrowBox, {199, 299}, tqwnd::kPartGrow},
      {tqwnd::kStyleResizable, tqwnd::kClassEditor, kWSEgrowBox, {185, 285}, tqwnd::kPartGrow},  // 15 square
      {tqwnd::kStyleResizable, tqwnd::kClassEditor, kWSEgrowBox, {184, 285}, tqwnd::kPartContent},
      {tqwnd::kStyleResizable | tqwnd::kKindModal, tqwnd::kClassEditor, kWSEgrowBox, {177, 277},
       tqwnd::kPartGrow},  // a dialog's is 23 square
      {tqwnd::kStyleResizable | tqwnd::kKindModal, tqwnd::kClassEditor, kWSEgrowBox, {176, 277},
       tqwnd::kPartContent},
      // Not resizable, not a class editor, or no grow box shown: content.
      {0, tqwnd::kClassEditor, kWSEgrowBox, {199, 299}, tqwnd::kPartContent},
      {tqwnd::kStyleResizable, tqwnd::kWindowInstance, kWSEgrowBox, {199, 299}, tqwnd::kPartContent},
      {tqwnd::kStyleResizable, tqwnd::kClassEditor, 0, {199, 299}, tqwnd::kPartContent},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.style << " " << r.gnum << " " << r.at.v << "," << r.at.h);
    tqwnd w(nullptr, qrect{100, 100, 199, 299}, r.style, 0);
    w.gnum = r.gnum;
    qrect client{0, 0, 99, 199};
    HWNDstruct* frame = doCreateWindow(nullptr, w.window(), kWSvisible, r.exstyle, &proc, &client, nullptr);
    w.tofront(1, 1);
    tqwnd* found = nullptr;
    EXPECT_EQ(tqwnd::findwind(r.at, found), r.part);
    EXPECT_EQ(found, &w);
    WNDdestroyWindow(frame);
  }
}

// Content and outer rectangles: the offscreen desktop draws no frame, so
// the two are one; setcrect moves without sizing when only the place
// changes, sizes the window tree's frame window with the window, and
// leaves its rectangle in the local form.
TEST(WindowGeometry, TheContentRectangleMovesAndSizesTheWindowAndItsFrameWindow) {
  WND_init();
  plainproc proc;
  tqwnd w(nullptr, qrect{100, 100, 199, 299}, 0, 0);
  qrect client{0, 0, 99, 199};
  HWNDstruct* frame = doCreateWindow(nullptr, w.window(), kWSvisible, 0, &proc, &client, nullptr);
  const qrect none = w.window()->frameinsets();
  EXPECT_EQ(none.top + none.left + none.bottom + none.right, 0) << "no frame is known";
  qrect outer, content;
  w.getwrect(outer);
  w.getcrect(content);
  EXPECT_EQ(content.top, outer.top);
  EXPECT_EQ(content.right, outer.right);
  // The present rectangle changes nothing; a new place moves only.
  qrect r{100, 100, 199, 299};
  w.setcrect(r);
  EXPECT_EQ(r.bottom, 99);
  EXPECT_EQ(r.right, 199);
  r = qrect{150, 120, 249, 319};
  w.setcrect(r);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.bottom, 99);
  w.getwrect(outer);
  EXPECT_EQ(outer.top, 150);
  EXPECT_EQ(outer.left, 120);
  EXPECT_EQ(w.window()->width(), 200);
  // A new size takes the frame window with it.
  r = qrect{150, 120, 299, 419};
  w.setcrect(r);
  qrect f;
  WNDgetWindowRect(frame, &f);
  EXPECT_EQ(w.window()->width(), 300);
  EXPECT_EQ(f.right - f.left, 299);  // inclusive: 300 pixels
  EXPECT_EQ(f.bottom - f.top, 149);
  // The outer rectangle given back is where the window stays.
  w.getwrect(outer);
  w.setwrect(outer, 1);
  w.getcrect(content);
  EXPECT_EQ(content.top, 150);
  EXPECT_EQ(content.left, 120);
  EXPECT_EQ(content.bottom, 299);
  WNDdestroyWindow(frame);
}

}  // namespace
