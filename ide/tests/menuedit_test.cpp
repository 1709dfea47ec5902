// The menu class editor: lines added, retexted, moved and deleted in the
// class, the menu installed for a trial and removed, the window's clicks
// and typing, and the lines a class inherits with the context menu on
// them.

#include <cairo.h>
#include <gtest/gtest.h>

#include <memory>

#include <string>

#include "core/util/keys.h"
#include "fields/flddrag.h"
#include "ide/menuedit.h"
#include "ide/menueditfields.h"
#include "ide/menueditpopup.h"
#include "ide/propinsp.h"
#include "fields/fldevent.h"
#include "library/tqiappfmt.h"
#include "library/tqiappfmtobj.h"
#include "platform/dlgdraw.h"
#include "ide/tests/editorfx.h"
#include "ide/tqcfmtref.h"
#include "core/util/config.h"
#include "library/appfmt.h"
#include "library/inherit.h"
#include "menus/menuinst.h"
#include "library/convrecords.h"
#include "menus/calctext.h"
#include "menus/menufmt.h"
#include "menus/menumsg.h"
#include "menus/menusigns.h"
#include "menus/menutrack.h"
#include "menus/qmenu.h"
#include "menus/tests/sdlevents.h"
#include "ide/tqffmtref.h"
#include "platform/gdi.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tests/golden.h"
#include "platform/wndevents.h"
#include "platform/wndtheme.h"

namespace {

class MenuClassEditor : public editortest::editorfx<tqfMenuEdit> {
 protected:
  void SetUp() override {
    editorfx::SetUp();
    openeditor("mFile", kFmtMenu, kEditMenu);
  }
};

TEST_F(MenuClassEditor, LinesAreAddedRetextedMovedAndDeleted) {
  EXPECT_EQ(editor->getwnd()->gnum, kEditMenu);
  ASSERT_EQ(editor->insertLine(s("New")), 1);
  ASSERT_EQ(editor->insertLine(s("Open")), 2);
  ASSERT_EQ(editor->insertLine(s("Save")), 3);
  EXPECT_EQ(editor->linecount(), 3);
  EXPECT_EQ(editor->linetext(2), "Open");
  EXPECT_TRUE(editor->lineenabled(2));
  ASSERT_TRUE(editor->setLineText(2, s("Open...")));
  EXPECT_EQ(editor->linetext(2), "Open...");
  ASSERT_TRUE(editor->moveLine(3, 1));
  EXPECT_EQ(editor->linetext(1), "Save");
  EXPECT_EQ(editor->linetext(2), "New");
  ASSERT_TRUE(editor->deleteLine(2));
  EXPECT_EQ(editor->linecount(), 2);
  EXPECT_EQ(editor->linetext(2), "Open...");
  EXPECT_FALSE(editor->deleteLine(9));
  // Saved, the class holds them.
  ASSERT_EQ(editor->dosave(1), 0);
  host->release(cls);
  EXPECT_EQ(editor->linecount(), 2);
  EXPECT_EQ(editor->linetext(1), "Save");
}

TEST_F(MenuClassEditor, TheMenuIsInstalledForATrialAndRemoved) {
  ASSERT_EQ(editor->insertLine(s("Quit")), 1);
  ASSERT_TRUE(editor->localCommand(tqfMenuEdit::kCmdInstall));
  EXPECT_NE(menuinst::find(ref(), 0), nullptr);
  ASSERT_TRUE(editor->localCommand(tqfMenuEdit::kCmdRemove));
  EXPECT_EQ(menuinst::find(ref(), 0), nullptr);
}

TEST_F(MenuClassEditor, ClicksAndTypingMakeTheLines) {
  // Typing on the empty line adds a line, each key stored at once; Return
  // opens a new line after it.
  typed(editor, "Print");
  EXPECT_TRUE(press(editor, vkReturn));
  typed(editor, "Close");
  ASSERT_EQ(editor->linecount(), 2);
  EXPECT_EQ(editor->linetext(2), "Close");
  // A click on the first line of the list, typing replaces its text.
  const qrect first = editor->list()->linerect(1);
  qpoint at{first.top + 3, first.left + 10};
  ASSERT_NE(editor->list(), nullptr);
  editor->list()->mouse(editor->list()->hwnd(), kWMlButtonDown, nullptr, &at, 1);
  EXPECT_EQ(editor->current(), 1);
  typed(editor, "Print...");
  EXPECT_EQ(editor->linetext(1), "Print...");
  EXPECT_TRUE(press(editor, vkDown));
  EXPECT_TRUE(press(editor, vkDelete));
  EXPECT_EQ(editor->linecount(), 1);
}

// The menu drawn: its title, its lines with the current one, and the
// empty line that takes a new one.
TEST_F(MenuClassEditor, TheMenuIsDrawn) {
  ASSERT_EQ(editor->insertLine(s("New")), 1);
  ASSERT_EQ(editor->insertLine(s("Open...")), 2);
  ASSERT_EQ(editor->insertLine(s("Quit")), 3);
  editor->setcurrent(2);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(editor->getwnd()->window()->backbuffer(), "menu_class_editor", golden::tolerance{8, 80}));
}

// The lines as the menu shows them: a checked line's mark, a shortcut at
// the right with the signs of its modifiers, a line without a text as a separator, a disabled line grey.
TEST_F(MenuClassEditor, TheLinesShowTheirMarksShortcutsAndSeparators) {
  for (const char* text : {"New", "Open...", "", "Quit"}) ASSERT_NE(editor->insertLine(s(text)), 0) << text;
  {
    classholder c(ref());
    ASSERT_NE(c.get(), nullptr);
    menufmt lines(*c.get(), ref());
    ASSERT_TRUE(lines.setShortCut(1, makekey(static_cast<uchar>('N'), 0, 0, 1), 0));
    ASSERT_TRUE(lines.setShortCut(2, makekey(static_cast<uchar>('O'), 0, 1, 1), 0));
    ASSERT_TRUE(lines.setShortCut(4, makekey(static_cast<uchar>('Q'), 1, 0, 1), 0));
    lines.line(2, 1)->setlong(convrec::kLineChecked, 1);
    lines.line(4, 1)->setlong(convrec::kLineEnabled, 0);
    c->setalt(kFmtColFields);
  }
  editor->rebuild();
  editor->setcurrent(5);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(editor->getwnd()->window()->backbuffer(), "menu_class_editor_lines",
                              golden::tolerance{8, 80}));
}

// The menu is as wide as its widest line: the text, the check mark column
// and the room beside it, and a shortcut's 32 pixels, 14 more with option
// and 11 more with shift; the list's window takes that and its frame.
TEST_F(MenuClassEditor, TheMenuIsAsWideAsItsWidestLineWithItsShortcut) {
  constexpr int32_t kBesideText = 16 + 26, kFrame = 4;
  const std::string text = "Save a copy";
  const struct {
    const char* what;
    bool shortcut;
    qkey key;
    int32_t keys;
  } cases[] = {
      {"no shortcut", false, {}, 0},
      {"Ctrl+S", true, makekey(static_cast<uchar>('S'), 0, 0, 1), 32},
      {"Ctrl+Alt+S", true, makekey(static_cast<uchar>('S'), 0, 1, 1), 32 + 14},
      {"Ctrl+Shift+S", true, makekey(static_cast<uchar>('S'), 1, 0, 1), 32 + 11},
      {"Ctrl+Alt+Shift+S", true, makekey(static_cast<uchar>('S'), 1, 1, 1), 32 + 14 + 11},
  };
  ASSERT_EQ(editor->insertLine(s("Go")), 1);
  ASSERT_EQ(editor->insertLine(s(text.c_str())), 2);
  tqfMenuList* list = editor->list();
  ASSERT_NE(list, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    {
      classholder h(ref());
      ASSERT_NE(h.get(), nullptr);
      menufmt lines(*h.get(), ref());
      // The short line's shortcut never makes it the widest.
      ASSERT_TRUE(lines.setShortCut(1, makekey(static_cast<uchar>('G'), 0, 0, 1), 0));
      // The first case comes before any shortcut is set on it.
      if (c.shortcut) {
        ASSERT_TRUE(lines.setShortCut(2, c.key, 0));
      }
      h->setalt(kFmtColFields);
    }
    editor->rebuild();
    const int32_t expected = dlgdraw::textwidth(text) + kBesideText + c.keys + kFrame;
    EXPECT_EQ(list->measureMenu(), expected);
    qrect place;
    WNDgetWindowRect(list->hwnd(), &place);
    EXPECT_EQ(place.right - place.left + 1, expected);
    EXPECT_EQ(list->linerect(2).right, expected - kFrame - 1);
  }
}

}  // namespace

namespace {

// The context menu's lines follow the editor: install turns to remove
// while the menu is installed, the line's methods want a current line
// with a text, delete a current line, quick typing shows its state, and a
// read-only class offers neither insert nor delete.
TEST_F(MenuClassEditor, TheContextMenuFollowsTheEditor) {
  using E = tqfMenuEdit;
  const auto line = [&](int32_t command) -> const E::contextline* {
    static std::vector<E::contextline> lines;
    lines = editor->contextmenu();
    for (const E::contextline& l : lines)
      if (l.command == command) return &l;
    return nullptr;
  };
  ASSERT_NE(line(E::kCmdInstall), nullptr);
  EXPECT_EQ(line(E::kCmdRemove), nullptr);
  EXPECT_FALSE(line(E::kCmdDelete)->enabled) << "no line yet";
  EXPECT_FALSE(line(E::kCmdLineMethods)->enabled);
  EXPECT_EQ(line(E::kCmdEvents), nullptr) << "not an edition class";
  ASSERT_EQ(editor->insertLine(s("Quit")), 1);
  editor->setcurrent(1);
  EXPECT_TRUE(line(E::kCmdDelete)->enabled);
  EXPECT_TRUE(line(E::kCmdLineMethods)->enabled);
  EXPECT_FALSE(line(E::kCmdOpenOwner)->enabled) << "an own line";
  EXPECT_TRUE(line(E::kCmdQuickTyping)->checked);
  ASSERT_TRUE(editor->localCommand(E::kCmdQuickTyping));
  EXPECT_FALSE(line(E::kCmdQuickTyping)->checked);
  ASSERT_TRUE(editor->localCommand(E::kCmdInstall));
  EXPECT_NE(line(E::kCmdRemove), nullptr) << "installed: remove in its place";
  EXPECT_EQ(line(E::kCmdInstall), nullptr);
  ASSERT_TRUE(editor->localCommand(E::kCmdRemove));
  ASSERT_NE(line(E::kCmdInstall), nullptr);
  editor->setreadonly(true);
  EXPECT_FALSE(line(E::kCmdInsert)->enabled) << "read-only";
  EXPECT_FALSE(line(E::kCmdDelete)->enabled);
}

}  // namespace

namespace {

// A menu class with a superclass: its editor shows the superclass's lines
// first (the inherited order left at its default), its own after them.
class InheritedMenuLines : public MenuClassEditor {
 protected:
  void SetUp() override {
    MenuClassEditor::SetUp();
    base = newclass("mBase", kFmtMenu);
    ASSERT_EQ(tqcFmtref(kEditMenu, fmtref{host.get(), base}).run(), 0);
    tqfMenuEdit* above = tqfMenuEdit::find(fmtref{host.get(), base});
    ASSERT_NE(above, nullptr);
    ASSERT_EQ(above->insertLine(s("About")), 1);
    ASSERT_EQ(above->insertLine(s("Help")), 2);
    ASSERT_EQ(above->dosave(1), 0);
    delete above;
    ASSERT_EQ(editor->insertLine(s("Quit")), 1);
    // A class open in its editor keeps its superclass: it is given one
    // with the editor closed, then opened again.
    delete editor;
    ASSERT_EQ(run("set n to $clib.$classes.mFile.$superclass.$assign('mBase')").n, 1);
    ASSERT_EQ(tqcFmtref(kEditMenu, ref()).run(), 0);
    editor = tqfMenuEdit::find(ref());
    ASSERT_NE(editor, nullptr);
  }
  void TearDown() override {
    delete tqfMenuEdit::find(fmtref{host.get(), base});
    MenuClassEditor::TearDown();
  }
  std::string lines() {
    std::string out;
    for (short n = 1; n <= editor->linecount(); ++n)
      out += (editor->lineinherited(n) ? "^" : "") + editor->linetext(n) + " ";
    return out;
  }
  int32_t base = 0;
};

// The inherited lines show but refuse every change; own lines are
// inserted, retexted, moved and deleted among them, the class keeping only
// its own.
TEST_F(InheritedMenuLines, TheInheritedLinesShowButDoNotChange) {
  EXPECT_EQ(lines(), "^About ^Help Quit ");
  EXPECT_FALSE(editor->setLineText(1, s("Info")));
  EXPECT_FALSE(editor->deleteLine(2));
  EXPECT_FALSE(editor->moveLine(1, 3));
  EXPECT_EQ(lines(), "^About ^Help Quit ") << "nothing changed";
  // A line inserted before an inherited line goes before the class's next
  // own line; one past the end last.
  EXPECT_EQ(editor->insertLine(s("Open"), 2), 3);
  EXPECT_EQ(editor->insertLine(s("Close")), 5);
  EXPECT_EQ(lines(), "^About ^Help Open Quit Close ");
  ASSERT_TRUE(editor->moveLine(5, 3));
  EXPECT_EQ(lines(), "^About ^Help Close Open Quit ");
  ASSERT_TRUE(editor->setLineText(4, s("Open...")));
  ASSERT_TRUE(editor->deleteLine(5));
  EXPECT_EQ(lines(), "^About ^Help Close Open... ");
  classholder own(ref());
  ASSERT_NE(own.get(), nullptr);
  EXPECT_EQ(own->getfldcnt(0), 2) << "the class holds its own lines only";
}

// On an inherited line the context menu offers its owner and no delete;
// picked from the drawn menu (down to its fifth enabled line and Return),
// the superclass opens in its own editor. On an own line the owner line is
// disabled and the command beeps.
TEST_F(InheritedMenuLines, TheContextMenuOpensTheClassThatOwnsALine) {
  using E = tqfMenuEdit;
  const auto state = [&](int32_t command) {
    for (const E::contextline& l : editor->contextmenu())
      if (l.command == command) return std::string(l.enabled ? "e" : "-");
    return std::string("none");
  };
  editor->setcurrent(3);
  EXPECT_EQ(state(E::kCmdOpenOwner) + state(E::kCmdDelete), "-e") << "an own line";
  EXPECT_FALSE(editor->localCommand(E::kCmdOpenOwner));
  EXPECT_EQ(E::find(fmtref{host.get(), base}), nullptr);
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  for (int i = 0; i < 5; ++i) menutest::push(menutest::key(SDLK_DOWN));
  menutest::push(menutest::key(SDLK_RETURN));
  const qrect second = editor->list()->linerect(2);
  qpoint at{static_cast<int16_t>(second.top + 3), static_cast<int16_t>(second.left + 10)};
  editor->list()->mouse(editor->list()->hwnd(), kWMrButtonDown, nullptr, &at, 1);
  EXPECT_EQ(editor->current(), 2) << "the line pressed became current";
  EXPECT_EQ(state(E::kCmdOpenOwner) + state(E::kCmdDelete), "e-") << "an inherited line";
  EXPECT_NE(E::find(fmtref{host.get(), base}), nullptr) << "the owner's editor opened";
}

// The editor with inherited lines in the designer's colour for them, and
// its context menu as it pops up on an inherited line.
TEST_F(InheritedMenuLines, TheInheritedLinesAndTheContextMenuAreDrawn) {
  editor->setcurrent(3);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(editor->getwnd()->window()->backbuffer(), "menu_class_editor_inherited",
                              golden::tolerance{8, 80}));
  editor->setcurrent(1);
  qmenu menu;
  editor->buildContentMenu(menu);
  const qpoint size = paintmenu(nullptr, menu.index(), -1);
  ASSERT_GT(size.v, 0);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.h, size.v);
  HDCstruct* dc = GDIcreateSurfaceDC(kHDCwindow, surface);
  paintmenu(dc, menu.index(), -1);
  EXPECT_TRUE(golden::matches(dc, "menu_class_editor_context", golden::tolerance{8, 80}));
  GDIdeleteSurfaceDC(dc);
  cairo_surface_destroy(surface);
  menu.close(0, 0);
}

}  // namespace

namespace {

// F8 opens the class's methods, shift-F8 the current line's (nothing for
// a line without a text); the quick typing option kept with the
// window's setup is the next editor's.
TEST_F(MenuClassEditor, F8OpensMethodsAndTheSetupIsKept) {
  const auto methodsopen = [&] { return editortest::methodeditorsopen(ref()); };
  const auto closemethods = [&] { editortest::closemethodeditors(ref()); };
  ASSERT_EQ(editor->insertLine(s("Quit")), 1);
  ASSERT_EQ(editor->insertLine(str255()), 2);
  const auto f8 = static_cast<vchar>(vkF1 + 7);
  struct play {
    const char* what;
    short line;
    bool shift;
    int opened;
  } const plays[] = {{"F8: the class's", 2, false, 1},
                     {"shift-F8 on a line with a text", 1, true, 1},
                     {"shift-F8 on a line without", 2, true, 0}};
  for (const play& p : plays) {
    closemethods();
    editor->setcurrent(p.line);
    EXPECT_TRUE(press(editor, f8, p.shift)) << p.what;
    EXPECT_EQ(methodsopen(), p.opened) << p.what;
  }
  closemethods();
  // Quick typing off, kept with the setup: the next editor has it off.
  ASSERT_TRUE(editor->localCommand(tqfMenuEdit::kCmdQuickTyping));
  ASSERT_TRUE(editor->localCommand(tqfMenuEdit::kCmdSaveSetup));
  delete editor;
  ASSERT_EQ(tqcFmtref(kEditMenu, ref()).run(), 0);
  editor = tqfMenuEdit::find(ref());
  ASSERT_NE(editor, nullptr);
  EXPECT_FALSE(editor->quickTyping());
  // The next tests start from the defaults again.
  CFGsetConfigLong(cfgMenuClassEditor, tqfMenuEdit::kItemQuickTyping, 1);
  CFGsetConfigRect(cfgMenuClassEditor, qrect{0, 0, 0, 0});
}

// The File menu names the class; save and revert are there while the
// class has changes not saved, and revert drops them.
TEST_F(MenuClassEditor, TheFileMenuSavesAndReverts) {
  ASSERT_EQ(editor->insertLine(s("Quit")), 1);
  ASSERT_EQ(editor->dosave(1), 0);
  const auto state = [&] {
    FLDfileState st;
    EXPECT_EQ(editor->WndProc(1038, 1, reinterpret_cast<intptr_t>(&st)), 1);
    return st;
  };
  EXPECT_EQ(state().flags & FLDfileState::kSave, 0);
  EXPECT_EQ(std::string(state().save.view()), "Save menu mFile");
  ASSERT_EQ(editor->insertLine(s("Close")), 2);
  EXPECT_NE(state().flags & FLDfileState::kRevert, 0);
  ASSERT_EQ(editor->WndProc(1039, 1, 3), 1) << "revert, the question answered yes";
  EXPECT_EQ(svc.asked, (std::vector<int32_t>{4002}));
  EXPECT_EQ(editor->linecount(), 1) << "the line not saved is gone";
}

}  // namespace

namespace {

// A line dragged from one menu editor and let go over the empty part of
// another's window is copied to the end of that menu; within an editor it
// moves before the line under the pointer, and onto itself it is refused.
TEST_F(MenuClassEditor, DraggedLinesCopyBetweenEditorsAndMoveWithinOne) {
  ASSERT_EQ(editor->insertLine(s("New")), 1);
  ASSERT_EQ(editor->insertLine(s("Quit")), 2);
  const int32_t other = newclass("mEdit", kFmtMenu);
  ASSERT_EQ(tqcFmtref(kEditMenu, fmtref{host.get(), other}).run(), 0);
  tqfMenuEdit* second = tqfMenuEdit::find(fmtref{host.get(), other});
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(second->insertLine(s("Undo")), 1);
  // Drags start from the list's lines; a drop on the editor's window
  // beside its list is the list's.
  const auto send = [](tqfld* f, unsigned long code, const void* arg) {
    return f->dragDrop(f->hwnd(), kMsgDragDrop, code, reinterpret_cast<unsigned long>(arg), 1);
  };
  const auto online = [this](short n) {
    const qrect r = editor->list()->linerect(n);
    return qpoint{static_cast<int16_t>(r.top + 3), static_cast<int16_t>(r.left + 10)};
  };
  const auto onscreen = [](tqfld* f, qpoint p) {
    WNDmapWindowPoint(f->hwnd(), kHWNDscreen, &p);
    return p;
  };
  qpoint at = online(2);
  ASSERT_TRUE(send(editor->list(), kDragMayStart, &at));
  FLDdragDrop drag;
  drag.sourcefield = editor->list();
  ASSERT_TRUE(send(editor->list(), kDragSetType, &drag));
  drag.current = onscreen(second, qpoint{300, 100});  // below its lines
  ASSERT_TRUE(send(second, kDragCanDrop, &drag));
  EXPECT_EQ(second->dropLine(), 0) << "the end of the menu";
  ASSERT_TRUE(send(second, kDragDrop, &drag));
  ASSERT_EQ(second->linecount(), 2);
  EXPECT_EQ(second->linetext(2), "Quit");
  EXPECT_EQ(editor->linecount(), 2) << "a copy leaves the source";
  // Within the editor: line 2 before line 1; onto itself, refused.
  at = online(2);
  ASSERT_TRUE(send(editor->list(), kDragMayStart, &at));
  drag.current = onscreen(editor->list(), online(2));
  EXPECT_FALSE(send(editor->list(), kDragCanDrop, &drag)) << "onto itself";
  drag.current = onscreen(editor->list(), online(1));
  ASSERT_TRUE(send(editor->list(), kDragCanDrop, &drag));
  ASSERT_TRUE(send(editor->list(), kDragDrop, &drag));
  EXPECT_EQ(editor->linetext(1), "Quit");
  EXPECT_EQ(editor->linetext(2), "New");
  delete second;
}

}  // namespace

namespace {

// A double click on the window's own area opens the class's methods, one
// on a line of the list that line's; the window is at least 200 pixels
// each way.
TEST_F(MenuClassEditor, ADoubleClickBesideTheLinesOpensTheClassMethods) {
  ASSERT_EQ(editor->insertLine(s("Quit")), 1);
  const qrect line = editor->list()->linerect(1);
  qpoint online{static_cast<int16_t>(line.top + 3), static_cast<int16_t>(line.left + 10)};
  editor->list()->mouse(editor->list()->hwnd(), kWMlButtonDblClk, nullptr, &online, 1);
  EXPECT_EQ(editortest::methodeditorsopen(ref()), 1) << "the line's";
  editortest::closemethodeditors(ref());
  qpoint beside{300, 100};
  editor->mouse(editor->hwnd(), kWMlButtonDblClk, nullptr, &beside, 1);
  EXPECT_EQ(editortest::methodeditorsopen(ref()), 1);
  editortest::closemethodeditors(ref());
  WNDminMaxInfo info;
  editor->WndProc(editor->hwnd(), kWMminMax, 0, reinterpret_cast<unsigned long>(&info), 0);
  EXPECT_EQ(info.mintrackh, 200);
  EXPECT_EQ(info.mintrackv, 200);
}

}  // namespace

namespace {

// The design message that switches the class's read-only state: while it
// is read-only no line is added.
TEST_F(MenuClassEditor, TheReadOnlySwitchStopsChanges) {
  EXPECT_EQ(editor->WndProc(editor->hwnd(), tqfld::kMsgDesign, 41, 1, 0), 1u);
  EXPECT_TRUE(editor->isreadonly());
  EXPECT_EQ(editor->insertLine(s("Quit")), 0);
  EXPECT_EQ(editor->WndProc(editor->hwnd(), tqfld::kMsgDesign, 41, 0, 0), 1u);
  EXPECT_EQ(editor->insertLine(s("Quit")), 1);
}

}  // namespace

namespace {

// The editor's bar holds up to 24 menus' titles side by side, the first
// at 8 and each as wide as its text and 16 more; the 25th is refused and
// the titles keep their places. The list finds the line under a point.
TEST_F(MenuClassEditor, TheBarPlacesItsTitlesAndTheListFindsItsLines) {
  tqfDesignMenubar* bar = editor->bar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->menucount(), 1);
  EXPECT_EQ(bar->curMenu(), 1);
  fmtref shown;
  ASSERT_TRUE(bar->getCurMenu(shown));
  EXPECT_EQ(shown.cls, ref().cls);
  qrect first;
  ASSERT_TRUE(bar->getTitleRect(1, first));
  EXPECT_EQ(first.left, 8);
  EXPECT_EQ(first.right, 8 + dlgdraw::textwidth("mFile") + 16 - 1);
  for (short n = 2; n <= tqfDesignMenubar::kMostMenus; ++n) ASSERT_TRUE(bar->addMenu(ref())) << n;
  EXPECT_FALSE(bar->addMenu(ref())) << "the 25th";
  EXPECT_EQ(bar->menucount(), tqfDesignMenubar::kMostMenus);
  qrect again;
  ASSERT_TRUE(bar->getTitleRect(1, again));
  EXPECT_EQ(again.left, first.left);
  EXPECT_EQ(again.right, first.right);
  qrect second;
  ASSERT_TRUE(bar->getTitleRect(2, second));
  EXPECT_EQ(second.left, first.right + 1);
  EXPECT_EQ(bar->titleat(qpoint{first.top + 3, first.left + 2}), 1);
  EXPECT_EQ(bar->titleat(qpoint{second.top + 3, second.left + 2}), 2);
  bar->setCurMenu(0);
  EXPECT_FALSE(bar->getCurMenu(shown));
  // The list: one row per line, then the empty line.
  ASSERT_EQ(editor->insertLine(s("New")), 1);
  ASSERT_EQ(editor->insertLine(s("Quit")), 2);
  tqfMenuList* list = editor->list();
  ASSERT_NE(list, nullptr);
  const qrect two = editor->list()->linerect(2);
  EXPECT_EQ(list->lineat(qpoint{two.top + 2, two.left + 5}), 2);
  const qrect empty = editor->list()->linerect(3);
  EXPECT_EQ(list->lineat(qpoint{empty.top + 2, empty.left + 5}), 0) << "the empty line";
  qrect client;
  WNDgetClientRect(list->hwnd(), &client);
  EXPECT_GE(client.bottom - client.top + 1, 3 * dlgdraw::kRowHeight) << "the list holds its lines";
}

}  // namespace

namespace {

// The notation item of the editor's fields (message 1044): over the list
// the current line's (or the one under the mouse) in its class, else the
// class's.
TEST_F(MenuClassEditor, TheNotationItemIsTheLinesOrTheClasss) {
  ASSERT_EQ(editor->insertLine(s("New")), 1);
  ASSERT_EQ(editor->insertLine(s("Quit")), 2);
  editor->setcurrent(2);
  const auto itemof = [&](tqfld* field, unsigned long current) {
    tqitemref* item = nullptr;
    EXPECT_EQ(editor->WndProc(editor->hwnd(), tqfld::kMsgFieldItem, current, reinterpret_cast<unsigned long>(field),
                              reinterpret_cast<unsigned long>(&item)),
              1u);
    return std::unique_ptr<tqitemref>(item);
  };
  const auto line = itemof(editor->list(), 1);
  auto* object = dynamic_cast<tqiAppfmtobj*>(line.get());
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->getfldno(), 2);
  // Under the mouse: the first line.
  qpoint at{editor->list()->linerect(1).top + 3, 10};
  WNDmapWindowPoint(editor->list()->hwnd(), kHWNDscreen, &at);
  tqfld::smLastMouseEventPoint = at;
  const auto under = itemof(editor->list(), 0);
  object = dynamic_cast<tqiAppfmtobj*>(under.get());
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->getfldno(), 1);
  const auto cls = itemof(editor, 0);
  EXPECT_NE(dynamic_cast<tqiAppfmt*>(cls.get()), nullptr);
}

}  // namespace

namespace {

// The keys of quick typing: a key with command held is the current line's
// shortcut (an inherited line only beeps), the program's save key passes
// on to the menu bar, Backspace on a line not typed into edits its text,
// and Delete asks before the line goes.
TEST_F(MenuClassEditor, QuickTypingSetsShortcutsAndEditsTheLine) {
  ASSERT_EQ(editor->insertLine(s("New")), 1);
  ASSERT_EQ(editor->insertLine(s("Quit")), 2);
  ASSERT_TRUE(editor->quickTyping());
  editor->setcurrent(1);
  const auto withcommand = [&](uchar c) {
    qkey k = makekey(c, 0, 0, 1);
    return editor->key(editor->hwnd(), kWMkeyDown, &k, 1);
  };
  EXPECT_TRUE(withcommand('n'));
  EXPECT_EQ(editor->lineshortcut(1), shortcuttext(makekey(static_cast<uchar>('N'), 0, 0, 1)));
  EXPECT_FALSE(withcommand('s')) << "the program's save key";
  EXPECT_TRUE(editor->lineshortcut(2).empty());
  // Backspace: the line's own text, less its last character.
  editor->setcurrent(2);
  EXPECT_TRUE(press(editor, vkBackspace));
  EXPECT_EQ(std::string(editor->edittext().view()), "Qui");
  EXPECT_EQ(editor->linetext(2), "Qui");
  editor->setcurrent(2);
  EXPECT_TRUE(press(editor, vkDelete));
  EXPECT_EQ(svc.asked, (std::vector<int32_t>{6298}));
  EXPECT_EQ(editor->linecount(), 1);
}

}  // namespace

// A typed text is kept as a calculation (kind 0) where it reads as one and
// does not end in "[", else as a plain text (kind 16); lines stored as
// texts before read back as they were, and the menu shows either alike.
TEST_F(MenuClassEditor, ATypedTextIsKeptAsAnExpressionOrAText) {
  ASSERT_EQ(editor->insertLine(s("Old")), 1);
  const auto storedkind = [&](short n) {
    classholder c(ref());
    crbtype* rec = convrec::definitionrow(c->getfldcrb(n, 0), n, convrec::menulinedef(), convrec::kLineColumns);
    short kind = -1;
    uchar* tokens = nullptr;
    int32_t count = 0;
    hptrlock lock;
    return rec != nullptr && calcofcolumn(rec, convrec::kLineText, kind, tokens, count, lock) ? kind : short{-1};
  };
  EXPECT_EQ(storedkind(1), 16);
  EXPECT_EQ(editor->linetext(1), "Old");
  const struct {
    std::string typed, shown;
    short kind;
  } cases[] = {
      {"  Open...  ", "Open...", 0},
      {"Don't [", "Don't [", 16},
      {"Say 'hi", "Say 'hi", 0},
      {"Sum [1+", "Sum [1+", 16},
      {"con('A','B')", "con('A','B')", 0},
      {"Items [", "Items [", 16},
      {"1+2", "1+2", 0},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(editor->setLineText(1, s(c.typed.c_str()))) << c.typed;
    EXPECT_EQ(storedkind(1), c.kind) << c.typed;
    EXPECT_EQ(editor->linetext(1), c.shown) << c.typed;
    classholder h(ref());
    crbtype* rec = convrec::definitionrow(h->getfldcrb(1, 0), 1, convrec::menulinedef(), convrec::kLineColumns);
    locptype at;
    at.set(ref());
    str255 shown;
    evalcalctext(rec, convrec::kLineText, at, shown);
    // The menu shows it the same either way.
    EXPECT_EQ(std::string(shown.view()), c.shown) << c.typed;
  }
}

// A press on the current line's text opens the in-place editor over it:
// Return stores what was typed there, Escape keeps the line, leaving the
// field stores; an inherited or read-only line opens none.
TEST_F(MenuClassEditor, TheCurrentLineIsEditedInPlace) {
  ASSERT_EQ(editor->insertLine(s("Open")), 1);
  ASSERT_EQ(editor->insertLine(s("Save")), 2);
  tqfMenuList* list = editor->list();
  ASSERT_NE(list, nullptr);
  const qrect first = editor->list()->linerect(1);
  const auto click = [&](int32_t h) {
    qpoint at{first.top + 3, first.left + h};
    list->mouse(list->hwnd(), kWMlButtonDown, nullptr, &at, 1);
  };
  // The first press makes the line current, one beside it opens nothing.
  editor->setcurrent(2);
  click(30);
  EXPECT_EQ(editor->current(), 1);
  EXPECT_FALSE(list->editing());
  click(10);
  EXPECT_FALSE(list->editing()) << "on the check mark's column";
  click(200);
  EXPECT_FALSE(list->editing()) << "far past the text";
  click(30);
  ASSERT_TRUE(list->editing());
  tqfPopupEdit* popup = list->popupEdit();
  ASSERT_NE(popup->editor(), nullptr);
  EXPECT_EQ(popup->line(), 1);
  EXPECT_EQ(popup->editor()->gettext(), "Open");
  // The pop-up lies over the row right of the check mark's column.
  qrect row = first;
  WNDmapWindowRect(list->hwnd(), kHWNDscreen, &row);
  qrect placed{};
  WNDgetWindowRect(popup->hwnd(), &placed);
  EXPECT_EQ(placed.left, row.left + 22);
  EXPECT_EQ(placed.top, row.top);
  const int32_t before = placed.right - placed.left;
  typed(popup->editor(), "Open a long file name...");
  EXPECT_EQ(popup->editor()->gettext(), "Open a long file name...") << "the whole text was selected";
  WNDgetWindowRect(popup->hwnd(), &placed);
  EXPECT_GT(placed.right - placed.left, before) << "the pop-up grows with the text";
  EXPECT_TRUE(press(popup->editor(), vkReturn));
  EXPECT_FALSE(list->editing());
  EXPECT_EQ(editor->linetext(1), "Open a long file name...");
  // Escape keeps the line as it was.
  ASSERT_TRUE(list->editLine(2));
  typed(list->popupEdit()->editor(), "Gone");
  EXPECT_TRUE(press(list->popupEdit()->editor(), vkEscape));
  EXPECT_FALSE(list->editing());
  EXPECT_EQ(editor->linetext(2), "Save");
  // Leaving the field after an edit stores it.
  ASSERT_TRUE(list->editLine(2));
  typed(list->popupEdit()->editor(), "Save as");
  tqcmd* replacement = nullptr;
  list->popupEdit()->editor()->sendc(kEvAfter, qkey{}, replacement);
  EXPECT_EQ(replacement, nullptr);
  EXPECT_FALSE(list->editing());
  EXPECT_EQ(editor->linetext(2), "Save as");
  // A read-only class edits nothing in place.
  editor->setreadonly(true);
  EXPECT_FALSE(list->editLine(1));
  EXPECT_FALSE(list->editing());
}

namespace {

// Quick typing stores every key as it comes: typing on a line just made
// current replaces its text, Return opens a new line after the current
// one, Backspace typed down to nothing deletes the line without asking,
// and the text takes at most 80 characters. Without quick typing a space
// is swallowed and other characters pass on.
TEST_F(MenuClassEditor, QuickTypingStoresEachKeyAndReturnOpensALine) {
  ASSERT_EQ(editor->insertLine(s("New")), 1);
  ASSERT_EQ(editor->insertLine(s("Open")), 2);
  editor->setcurrent(1);
  typed(editor, "Fr");
  EXPECT_EQ(editor->linetext(1), "Fr") << "stored at once, the old text replaced";
  typed(editor, "esh");
  EXPECT_EQ(editor->linetext(1), "Fresh");
  EXPECT_TRUE(press(editor, vkReturn));
  ASSERT_EQ(editor->linecount(), 3);
  EXPECT_EQ(editor->current(), 2);
  EXPECT_EQ(editor->linetext(2), "") << "a new line after the current one";
  EXPECT_EQ(editor->linetext(3), "Open");
  typed(editor, "Mid");
  EXPECT_EQ(editor->linetext(2), "Mid");
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(press(editor, vkBackspace));
  EXPECT_EQ(editor->linecount(), 3);
  EXPECT_TRUE(press(editor, vkBackspace));
  EXPECT_EQ(editor->linecount(), 2) << "typed away to nothing";
  EXPECT_TRUE(svc.asked.empty()) << "without a question";
  EXPECT_EQ(editor->linetext(2), "Open");
  // At most 80 characters: the key after them passes on.
  editor->setcurrent(1);
  typed(editor, std::string(tqfMenuEdit::kMostTyped, 'x'));
  qkey more = makekey(static_cast<uchar>('y'), 0, 0, 0);
  EXPECT_FALSE(editor->key(editor->hwnd(), kWMkeyDown, &more, 1));
  EXPECT_EQ(editor->linetext(1), std::string(tqfMenuEdit::kMostTyped, 'x'));
  // Quick typing off.
  ASSERT_TRUE(editor->localCommand(tqfMenuEdit::kCmdQuickTyping));
  ASSERT_FALSE(editor->quickTyping());
  editor->setcurrent(2);
  qkey space = makekey(static_cast<uchar>(' '), 0, 0, 0), letter = makekey(static_cast<uchar>('a'), 0, 0, 0);
  EXPECT_TRUE(editor->key(editor->hwnd(), kWMkeyDown, &space, 1));
  EXPECT_FALSE(editor->key(editor->hwnd(), kWMkeyDown, &letter, 1));
  EXPECT_EQ(editor->linetext(2), "Open");
}

// A press on the menu's title with a line current leaves no line current;
// the next opens the title in place: what is typed there becomes the
// menu's title and the bar places its title anew. A read-only class opens
// none.
TEST_F(MenuClassEditor, TheTitleIsEditedInPlace) {
  ASSERT_EQ(editor->insertLine(s("New")), 1);
  editor->setcurrent(1);
  tqfDesignMenubar* bar = editor->bar();
  ASSERT_NE(bar, nullptr);
  qrect title;
  ASSERT_TRUE(bar->getTitleRect(1, title));
  const auto click = [&] {
    qpoint at{title.top + 3, title.left + 4};
    bar->mouse(bar->hwnd(), kWMlButtonDown, nullptr, &at, 1);
  };
  click();
  EXPECT_EQ(editor->current(), 0) << "no line current";
  EXPECT_FALSE(editor->list()->editing());
  click();
  ASSERT_TRUE(editor->list()->editing());
  tqfPopupEdit* popup = editor->list()->popupEdit();
  EXPECT_EQ(popup->line(), 0);
  EXPECT_TRUE(bar->editingTitle());
  EXPECT_EQ(popup->editor()->gettext(), "mFile") << "a menu without a title shows its name";
  qrect placed{};
  WNDgetWindowRect(popup->hwnd(), &placed);
  qrect over = title;
  WNDmapWindowRect(bar->hwnd(), kHWNDscreen, &over);
  EXPECT_EQ(placed.top, over.top - 1);
  EXPECT_EQ(placed.left, over.left - 1);
  typed(popup->editor(), "Documents");
  EXPECT_TRUE(press(popup->editor(), vkReturn));
  EXPECT_FALSE(editor->list()->editing());
  EXPECT_EQ(editor->titletext(), "Documents");
  EXPECT_EQ(bar->titletext(1), "Documents");
  ASSERT_TRUE(bar->getTitleRect(1, title));
  EXPECT_EQ(title.right, 8 + dlgdraw::textwidth("Documents") + 16 - 1) << "placed anew";
  EXPECT_EQ(editor->linecount(), 1) << "the lines are as they were";
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(editor->getwnd()->window()->backbuffer(), "menu_class_editor_title",
                              golden::tolerance{8, 80}));
  // Saved, the class keeps it as its title.
  ASSERT_EQ(editor->dosave(1), 0);
  {
    classholder c(ref());
    crbtype* head = menufmt(*c.get(), ref()).line(0, 0);
    ASSERT_NE(head, nullptr);
    fldval text;
    getcalctext(head, convrec::kLineText, ref(), text);
    str255 t;
    text.getchar(t, 0);
    EXPECT_EQ(std::string(t.view()), "Documents");
  }
  // A title the class is given by notation is placed anew too.
  run("Do $clib.$classes.mFile.$title.$assign('Go')");
  EXPECT_EQ(bar->titletext(1), "Go");
  ASSERT_TRUE(bar->getTitleRect(1, title));
  EXPECT_EQ(title.right, 8 + dlgdraw::textwidth("Go") + 16 - 1);
  ASSERT_EQ(editor->WndProc(editor->hwnd(), tqfld::kMsgDesign, 41, 1, 0), 1u);
  EXPECT_FALSE(bar->editTitle()) << "read-only";
}

// A line made current shows in the open property inspector, owned by the
// editor; with no line current the menu itself shows.
TEST_F(MenuClassEditor, TheCurrentLineShowsInTheOpenInspector) {
  ASSERT_EQ(editor->insertLine(s("New")), 1);
  ASSERT_EQ(editor->insertLine(s("Quit")), 2);
  ASSERT_EQ(doPropertyInspector(), 0);
  ASSERT_NE(gPropInspector, nullptr);
  editor->setcurrent(2);
  EXPECT_EQ(gPropertyInspectorGetLastOwner(), editor);
  ASSERT_EQ(gPropInspector->objects().size(), 1u);
  tqitemref* shown = gPropInspector->objects().front().item->getliveitem();
  auto* line = dynamic_cast<tqiAppfmtobj*>(shown);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->getfldno(), 2);
  editor->setcurrent(0);
  ASSERT_EQ(gPropInspector->objects().size(), 1u);
  shown = gPropInspector->objects().front().item->getliveitem();
  EXPECT_NE(dynamic_cast<tqiAppfmt*>(shown), nullptr) << "the menu";
  delete gPropInspector;
}

}  // namespace

namespace {

// A menu longer than the window gets the window a vertical scroll bar
// over its whole height, which scrolls the lines into view; shortened
// again, the bar goes and the menu stands at its start.
TEST_F(MenuClassEditor, ALongMenuScrollsInTheWindow) {
  const auto scrolls = [&] { return (WNDgetWindowLong(editor->hwnd(), kLongStyle) & kWSvScroll) != 0; };
  const auto listtop = [&] {
    qrect r{};
    WNDgetWindowRect(editor->list()->hwnd(), &r);
    WNDmapWindowRect(kHWNDscreen, editor->hwnd(), &r);
    return r.top;
  };
  ASSERT_EQ(editor->insertLine(s("First")), 1);
  EXPECT_FALSE(scrolls());
  const int32_t start = listtop();
  for (int n = 2; n <= 40; ++n) ASSERT_EQ(editor->insertLine(s("Line")), n);
  ASSERT_TRUE(scrolls());
  long least = 0, most = 0, page = 0;
  WNDgetScrollRange(editor->hwnd(), 1, &least, &most, &page);
  EXPECT_EQ(least, 1);
  EXPECT_EQ(most, editor->getMaxHeight());
  qrect client{};
  WNDgetClientRect(editor->hwnd(), &client);
  EXPECT_EQ(page, client.bottom - client.top + 1);
  EXPECT_GT(editor->getMaxHeight(), page);
  editor->scroll(editor->hwnd(), kWMvScroll, kSBthumbPosition, most, 0);
  EXPECT_LT(listtop(), start) << "the lines move up into view";
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(editor->getwnd()->window()->backbuffer(), "menu_class_editor_scrolled",
                              golden::tolerance{8, 80}));
  for (short n = 40; n >= 2; --n) ASSERT_TRUE(editor->deleteLine(n));
  EXPECT_FALSE(scrolls());
  EXPECT_EQ(listtop(), start);
}

}  // namespace

namespace {

// An inherited line shows in the inspector but takes no assignment there:
// the superclass keeps its line as it was; an own line takes it, its row
// redrawn with the check mark.
TEST_F(InheritedMenuLines, TheInspectorChangesNoInheritedLine) {
  constexpr short kChecked = 571;
  ASSERT_EQ(doPropertyInspector(), 0);
  ASSERT_NE(gPropInspector, nullptr);
  editor->setcurrent(1);
  ASSERT_TRUE(editor->lineinherited(1));
  fldval on;
  on.setlong(1);
  gPropInspector->assign(kChecked, on);
  EXPECT_FALSE(editor->linechecked(1)) << "the inherited line";
  {
    tqfMenuEdit* above = nullptr;
    ASSERT_EQ(tqcFmtref(kEditMenu, fmtref{host.get(), base}).run(), 0);
    above = tqfMenuEdit::find(fmtref{host.get(), base});
    ASSERT_NE(above, nullptr);
    EXPECT_FALSE(above->linechecked(1)) << "the superclass's line";
    delete above;
  }
  editor->setcurrent(3);
  gPropInspector->assign(kChecked, on);
  EXPECT_TRUE(editor->linechecked(3)) << "an own line";
  delete gPropInspector;
}

}  // namespace

namespace {

// The menu's own properties through the inspector: a new title places the
// titles again at once, a disabled menu draws its lines grey.
TEST_F(MenuClassEditor, TheMenusTitleAssignedInTheInspectorIsPlacedAgain) {
  constexpr short kTitle = 400;
  ASSERT_EQ(editor->insertLine(s("New")), 1);
  ASSERT_EQ(doPropertyInspector(), 0);
  editor->setcurrent(0);
  fldval title;
  title.setchar(s("A much longer title"), 0);
  ASSERT_TRUE(gPropInspector->assign(kTitle, title));
  tqfDesignMenubar* bar = editor->bar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->titletext(1), "A much longer title");
  qrect r;
  ASSERT_TRUE(bar->getTitleRect(1, r));
  EXPECT_EQ(r.right, 8 + dlgdraw::textwidth("A much longer title") + 16 - 1);
  delete gPropInspector;
}

}  // namespace

namespace {

// A shortcut shows its key at the right and, before it, the signs of its
// modifiers: Ctrl as the command sign 14 pixels before the key, Shift 25
// before it, Alt as the option sign 14 before the last sign; a key
// without modifiers (a function key) shows no sign. Every dark pixel
// left of the key is a set pixel of one of the signs expected there.
TEST_F(MenuClassEditor, AShortcutsModifiersShowAsSignsBeforeItsKey) {
  using menusigns::DrawSICN;
  constexpr int32_t kW = 200, kH = 18;
  const qrect row{0, 0, kH, kW};
  const int32_t keyLeft = kW - 5 - dlgdraw::textwidth("W");
  struct sign {
    int16_t icon;
    int32_t before;
  };
  const struct {
    const char* what;
    qkey key;
    std::vector<sign> signs;
  } cases[] = {
      {"Ctrl+N", makekey(static_cast<uchar>('N'), 0, 0, 1), {{menusigns::kCommand, 14}}},
      {"Ctrl+Shift+N", makekey(static_cast<uchar>('N'), 1, 0, 1), {{menusigns::kCommand, 14}, {menusigns::kShift, 25}}},
      {"Ctrl+Alt+N", makekey(static_cast<uchar>('N'), 0, 1, 1), {{menusigns::kCommand, 14}, {menusigns::kOption, 28}}},
      {"Ctrl+Alt+Shift+N",
       makekey(static_cast<uchar>('N'), 1, 1, 1),
       {{menusigns::kCommand, 14}, {menusigns::kShift, 25}, {menusigns::kOption, 39}}},
      {"F5", makekey(static_cast<vchar>(vkF1 + 4), 0, 0, 0), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
    HDCstruct* dc = GDIcreateSurfaceDC(kHDCwindow, surface);
    theme::fill(dc, row, 0xFFFFFF);
    tqfMenuList::drawShortcut(dc, c.key, row, 0x000000);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const auto dark = [&](int32_t x, int32_t y) {
      const auto* px = reinterpret_cast<const uint32_t*>(data + y * stride) + x;
      return (*px & 0xFF) < 0x80;
    };
    const int32_t left = dlgdraw::textwidth("F5") > dlgdraw::textwidth("W") && c.signs.empty()
                             ? kW - 5 - dlgdraw::textwidth("F5")
                             : keyLeft;
    int32_t expected = 0, found = 0;
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < left - 1; ++x) {
        bool set = false;
        for (const sign& g : c.signs) set = set || menusigns::sicnpixel(g.icon, x - (keyLeft - g.before), y);
        if (set) ++expected;
        if (dark(x, y)) {
          ++found;
          EXPECT_TRUE(set) << "a dark pixel off the signs at " << x << "," << y;
        }
      }
    EXPECT_EQ(found, expected);
    EXPECT_EQ(c.signs.empty(), expected == 0);
    GDIdeleteSurfaceDC(dc);
    cairo_surface_destroy(surface);
  }
}

}  // namespace
