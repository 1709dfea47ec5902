// The method editor's menus on the debugger's tool strip: the method menu
// built for the class's type, its lines named and enabled by the current
// place (the method list or the lines, an inherited method, read only),
// the options menu checking what the editor shows, and chosen lines run.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/debugger.h"
#include "ide/dbgeditmenus.h"
#include "ide/dbgmenus.h"
#include "ide/dbgpane.h"
#include "ide/tests/dbgfixture.h"
#include "library/classdir.h"
#include "menus/qmenu.h"

namespace methtest {
namespace {

class EditorMenus : public dbgfx {
 protected:
  // The ids of a menu's lines, in order (separators left out).
  static std::vector<int32_t> ids(const qmenu& m) {
    std::vector<int32_t> out;
    for (int16_t line = 1, count = m.countlines(0); line <= count; ++line)
      if (const int32_t id = m.getid(line); id != 0) out.push_back(id);
    return out;
  }
  static std::string text(const qmenu& m, int32_t id) {
    str255 t;
    m.gettext(id, t);
    return std::string(t.view());
  }
  // Menu number filled for the pane, as the strip shows it.
  static void fill(qmenu& m, int32_t number, tqfDebug* pane) {
    ASSERT_TRUE(dbgopenmenu(m, number));
    willpopup(m, number, pane);
  }
};

// The method menu's lines by class type: a window class opens a window, a
// remote form is tested, any other class has neither; the design line only
// where the class has a design; the class's file lines in a submenu.
TEST_F(EditorMenus, TheMethodMenuIsBuiltForTheClassType) {
  struct row {
    const char* name;
    fmtty type;
    int32_t first;  // the line before "run the method", 0 for none
    bool design;
  };
  const row rows[] = {{"Code", kFmtCode, 0, false},
                      {"Win", kFmtWindow, 2232, true},
                      {"Form", kFmtRemoteForm, 2201, true},
                      {"Thing", kFmtObject, 0, false}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    const int32_t cls = add(r.name, r.type);
    storetext(host.get(), cls, 0, 0, "$m", "set #1 to 1");
    tqfMethodEditor* e = open(cls, 0);
    ASSERT_NE(e, nullptr);
    qmenu m;
    fill(m, kEditorMenu, e->debugpane());
    std::vector<int32_t> want;
    if (r.first != 0) want.push_back(r.first);
    for (int32_t id : {2211, 2213, 2214, 2217, 2221, 2222, 2224, 3006}) want.push_back(id);
    // The class lines' submenu, then the design line where there is one.
    want.push_back(kResClassLines + 5);
    if (r.design) want.push_back(kCmdShowDesign);
    EXPECT_EQ(ids(m), want);
    qmenu sub;
    ASSERT_TRUE(m.gethier(kResClassLines + 5, sub));
    EXPECT_EQ(ids(sub), (std::vector<int32_t>{2253, 2254, 2255}));
    sub.close(0, 0);
    m.close(0, 0);
    closeLibraryEditors(nullptr);
  }
}

// Lines 2213 and 2214 name a method on the method list and a line
// elsewhere; an inherited method takes no new or deleted line, is not run
// and shows read only; the read-only line turns the editor read only.
TEST_F(EditorMenus, TheMethodMenusLinesFollowTheCurrentPlace) {
  const int32_t base = add("Base", kFmtCode);
  storetext(host.get(), base, 0, 0, "$base", "set #1 to 1");
  const int32_t sub = add("Sub", kFmtCode);
  storetext(host.get(), sub, 0, 0, "$own", "set #1 to 2\nset #1 to 3");
  setsuper(sub, "Base");
  tqfMethodEditor* e = open(sub, 0);
  ASSERT_NE(e, nullptr);
  tqfDebug* pane = e->debugpane();
  ASSERT_NE(pane, nullptr);
  const short own = e->findcf0(0, 0);
  ASSERT_GT(own, 0);
  short inherited = 0;
  for (short n = 1; n <= e->nodecount(); ++n)
    if (e->isinherited(n)) inherited = n;
  ASSERT_GT(inherited, 0);

  struct place {
    const char* what;
    bool onmethods;
    short node;
    std::string newtext;
    bool mayedit, run, readonly;
  };
  const place places[] = {
      {"own method, on the lines", false, own, "Insert a line", true, true, false},
      {"own method, on the method list", true, own, "New method", true, true, false},
      {"inherited method, on the lines", false, inherited, "Insert a line", false, false, true},
      {"inherited method, on the method list", true, inherited, "New method", true, false, false},
  };
  for (const place& p : places) {
    SCOPED_TRACE(p.what);
    e->setcf0(p.node, 1);
    tqfld::setCurField(p.onmethods ? static_cast<tqfld*>(e->procslist()) : e->commslist());
    qmenu m;
    fill(m, kEditorMenu, pane);
    EXPECT_EQ(text(m, 2213), p.newtext);
    EXPECT_EQ(text(m, 2214), p.onmethods ? "Delete the method" : "Delete the line");
    EXPECT_EQ(m.isenabled(2213), p.mayedit);
    const bool own_place = !e->isinherited(p.node);
    for (int32_t id : {2214, 2221, 2222}) EXPECT_EQ(m.isenabled(id), p.mayedit && own_place) << id;
    EXPECT_EQ(m.isenabled(2211), p.run);
    EXPECT_EQ(m.isenabled(2217), own_place);
    EXPECT_EQ(m.ischecked(kDbgReadOnly), p.readonly);
    EXPECT_TRUE(m.isenabled(kDbgReadOnly));
    m.close(0, 0);
  }

  // The class's file lines: saved, there is nothing to save; revert and
  // print can run.
  ASSERT_EQ(e->dosave(1), 0);
  {
    qmenu m;
    fill(m, kEditorMenu, pane);
    qmenu file;
    ASSERT_TRUE(m.gethier(kResClassLines + 5, file));
    EXPECT_FALSE(file.isenabled(2253));
    EXPECT_TRUE(file.isenabled(2254));
    EXPECT_TRUE(file.isenabled(2255));
    file.close(0, 0);
    m.close(0, 0);
  }
  // Chosen lines reach the editor: a new line after the current one.
  e->setcf0(own, 1);
  tqfld::setCurField(e->commslist());
  const short before = e->linecount();
  dbgrunline(kEditorMenu, 2217, pane);
  EXPECT_EQ(e->linecount(), before + 1);
  // Changed, the class can be saved.
  {
    qmenu m;
    fill(m, kEditorMenu, pane);
    qmenu file;
    ASSERT_TRUE(m.gethier(kResClassLines + 5, file));
    EXPECT_TRUE(file.isenabled(2253));
    file.close(0, 0);
    m.close(0, 0);
  }
  // Read only from the menu: nothing takes a change; the line checked.
  dbgrunline(kEditorMenu, kDbgReadOnly, pane);
  EXPECT_TRUE(e->isreadonly());
  {
    qmenu m;
    fill(m, kEditorMenu, pane);
    for (int32_t id : {2213, 2214, 2217, 2221, 2222}) EXPECT_FALSE(m.isenabled(id)) << id;
    EXPECT_TRUE(m.ischecked(kDbgReadOnly));
    m.close(0, 0);
  }
  dbgrunline(kEditorMenu, kDbgReadOnly, pane);
  EXPECT_FALSE(e->isreadonly());
  // A code class has no design to show: the line, were it chosen, changes
  // nothing.
  dbgrunline(kEditorMenu, kCmdShowDesign, pane);
  EXPECT_EQ(tqfMethodEditor::ofwindow(tqwnd::topWindow()), e);
  // Without an editor every line is off.
  qmenu none;
  ASSERT_TRUE(dbgopenmenu(none, kEditorMenu));
  willpopup(none, kEditorMenu, nullptr);
  for (int32_t id : ids(none)) EXPECT_FALSE(none.isenabled(id)) << id;
  none.close(0, 0);
}

// The options menu checks the method list, the palette and the method
// numbers as the editor shows them; the palette line is off while the
// editor is read only, the method manager for a code class; the print
// submenu prints the selected or all methods; its lines run.
TEST_F(EditorMenus, TheOptionsMenuFollowsWhatTheEditorShows) {
  struct row {
    const char* name;
    fmtty type;
    bool manager;
  };
  for (const row& r : {row{"Code", kFmtCode, false}, row{"Thing", kFmtObject, true}}) {
    SCOPED_TRACE(r.name);
    const int32_t cls = add(r.name, r.type);
    storetext(host.get(), cls, 0, 0, "$m", "set #1 to 1");
    tqfMethodEditor* e = open(cls, 0);
    ASSERT_NE(e, nullptr);
    tqfDebug* pane = e->debugpane();
    for (bool shown : {true, false}) {
      SCOPED_TRACE(shown);
      e->showmethodlist(shown);
      e->showpalette(shown);
      e->showvariables(shown);
      qmenu m;
      fill(m, kEditorOptionsMenu, pane);
      // The generated blocks' line only in Quorvel mode.
      EXPECT_EQ(ids(m), (std::vector<int32_t>{2205, 2226, 2239, 2241, 2262, kResEditorPrint, 3593, 3592, 3591, 2240, 2243}));
      EXPECT_EQ(m.ischecked(2243), e->nodeiconsshown());
      EXPECT_EQ(m.ischecked(2240), tqfMethodEditor::smShowVariableTips);
      EXPECT_EQ(m.ischecked(3591), e->showTool(tqfMethodEditor::kToolColumns, tqfMethodEditor::kCMEquery));
      EXPECT_EQ(m.ischecked(2205), shown);
      EXPECT_EQ(m.ischecked(2226), shown);
      EXPECT_EQ(m.ischecked(3592), shown);
      EXPECT_EQ(m.ischecked(2239), tqfMethodEditor::smShowMethodNumbers);
      EXPECT_EQ(m.isenabled(2241), r.manager);
      EXPECT_TRUE(m.isenabled(2226));
      qmenu print;
      ASSERT_TRUE(m.gethier(kResEditorPrint, print));
      EXPECT_EQ(ids(print), (std::vector<int32_t>{2209, 2210}));
      print.close(0, 0);
      m.close(0, 0);
    }
    // The method list's line shows it again.
    dbgrunline(kEditorOptionsMenu, 2205, pane);
    EXPECT_TRUE(e->methodlistshown());
    // Read only: the palette's line is off.
    dbgrunline(kEditorMenu, kDbgReadOnly, pane);
    {
      qmenu m;
      fill(m, kEditorOptionsMenu, pane);
      EXPECT_FALSE(m.isenabled(2226));
      m.close(0, 0);
    }
    dbgrunline(kEditorMenu, kDbgReadOnly, pane);
    closeLibraryEditors(nullptr);
  }
}

// The command list's columns line turns them over in the editor that shows
// debugging, checked while they show; in Quorvel mode the generated
// blocks' line is there, checked while they may be edited, and runs 2242.
class quorvelmode final : public appservice {
 public:
  bool isquorvel() override { return true; }
};

TEST_F(EditorMenus, TheColumnsAndGeneratedBlocksLinesTurnThemOver) {
  const int32_t cls = add("Code", kFmtCode);
  storetext(host.get(), cls, 0, 0, "$m", "set #1 to 1");
  tqfMethodEditor* e = open(cls, 0);
  ASSERT_NE(e, nullptr);
  tqfDebug* pane = e->debugpane();
  setwhdebug(e, true);
  quorvelmode quorvel;
  appservice* const before = setappservice(&quorvel);
  e->showTool(tqfMethodEditor::kToolColumns, tqfMethodEditor::kCMEshow);
  for (bool columns : {false, true}) {
    SCOPED_TRACE(columns);
    dbgrunline(kEditorOptionsMenu, kDbgShowTool, pane);
    EXPECT_EQ(e->showTool(tqfMethodEditor::kToolColumns, tqfMethodEditor::kCMEquery), columns);
    EXPECT_EQ(e->commslist()->columnsshown(), columns);
    dbgrunline(kEditorOptionsMenu, 2242, pane);
    qmenu m;
    fill(m, kEditorOptionsMenu, pane);
    const std::vector<int32_t> shown = ids(m);
    EXPECT_NE(std::find(shown.begin(), shown.end(), 2242), shown.end());
    EXPECT_EQ(m.ischecked(kDbgShowTool), columns);
    EXPECT_EQ(m.ischecked(2242), !columns);
    EXPECT_EQ(tqfMethodEditor::smEditQuorvelCode, !columns);
    m.close(0, 0);
  }
  setappservice(before);
  setwhdebug(nullptr, true);
  closeLibraryEditors(nullptr);
}

// The strip has a button for each of the editor's menus before the debug
// menu's, then the stack and breakpoint menus'; a button drops its menu
// down and the line chosen runs.
TEST_F(EditorMenus, TheStripHasAButtonForEachMenu) {
  const int32_t cls = add("Code", kFmtCode);
  storetext(host.get(), cls, 0, 0, "$m", "set #1 to 1");
  tqfMethodEditor* e = open(cls, 0);
  ASSERT_NE(e, nullptr);
  e->showdebug(true);
  tqfDbgTools* strip = e->debugpane()->toolstrip();
  ASSERT_NE(strip, nullptr);
  std::vector<int16_t> menus;
  for (const tqfDbgTools::tool& t : strip->tools())
    if (t.command < 0) menus.push_back(t.command);
  EXPECT_EQ(menus, (std::vector<int16_t>{tqfDbgTools::kOptionsMenuTool, tqfDbgTools::kMethodMenuTool,
                                         tqfDbgTools::kMenuTool, tqfDbgTools::kStackMenuTool,
                                         tqfDbgTools::kBreakpointMenuTool}));
  // Every button lies inside the width the editor opens with, each after
  // the one before; a press on one is that tool's.
  int32_t right = 0;
  for (size_t n = 0; n < strip->tools().size(); ++n) {
    const qrect r = strip->toolrect(n);
    EXPECT_GT(r.left, right) << n;
    EXPECT_GE(r.right - r.left + 1, tqfDbgTools::kToolWidth) << n;
    EXPECT_EQ(strip->hit(qpoint{5, static_cast<int16_t>((r.left + r.right) / 2)}), static_cast<int32_t>(n));
    right = r.right;
  }
  EXPECT_LE(right, tqfMethodEditor::kWidth);
  // The options button drops its menu down; its first line, chosen with
  // the keys, hides the method list.
  e->showmethodlist(true);
  size_t options = 0;
  while (options < strip->tools().size() && strip->tools()[options].command != tqfDbgTools::kOptionsMenuTool)
    ++options;
  ASSERT_LT(options, strip->tools().size());
  const qrect r = strip->toolrect(options);
  qpoint at{5, static_cast<int16_t>((r.left + r.right) / 2)};
  pushkey(SDLK_DOWN);
  pushkey(SDLK_RETURN);
  strip->mouse(strip->hwnd(), kWMlButtonUp, nullptr, &at, 0);
  EXPECT_FALSE(e->methodlistshown());
}

}  // namespace
}  // namespace methtest
