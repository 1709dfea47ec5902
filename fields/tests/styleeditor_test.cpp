// The field style editor's window: one editor per library, the grid of
// styles and its cell editing, the platform list and the delete-platform
// button, the style rows' context menu and its commands, the buttons and
// OK and Cancel through field events, dropping on rows, and the dialog
// that deletes custom properties; the grid drawn in an offscreen window
// and compared with its golden picture.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/data/lsttype.h"
#include "core/iface/appsvc.h"
#include "core/util/keys.h"
#include "engine/tqcfld.h"
#include "fields/evcodes.h"
#include "fields/fieldicons.h"
#include "fields/fieldstyles.h"
#include "fields/flddrag.h"
#include "fields/fldevent.h"
#include "fields/tqfmodstyles.h"
#include "platform/gdicolor.h"
#include "fields/tqistyles.h"
#include "core/iface/itemkinds.h"
#include "engine/notation/idesvc.h"
#include "engine/notation/valpass.h"
#include "library/appfile.h"
#include "library/systable.h"
#include "library/tests/libfixture.h"
#include "platform/fontmetrics.h"
#include "platform/fonts.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tests/golden.h"
#include "platform/textdraw.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"
#include "platform/wndtheme.h"

namespace {

using libtest::nm;

class StyleEditor : public libtest::libfx {
 protected:
  struct answers : appservice {
    void oktext(int32_t message, const strxxx&) override { shown.push_back(message); }
    bool noyestext(int32_t message, const strxxx& text, uchar) override {
      asked.push_back(message);
      askedabout.emplace_back(text.view());
      return yes;
    }
    bool isdevelopment() override { return development; }
    std::vector<int32_t> shown, asked;
    std::vector<std::string> askedabout;
    bool yes = true;
    bool development = false;
  };
  void SetUp() override {
    libtest::libfx::SetUp();
    WND_init();
    before = setappservice(&svc);
    lib = make("editor.lbs");
    ASSERT_EQ(gSTYloadStyleTable(lib.get()), 1);
    t = gSTYgetStyleTable(lib.get());
    for (const char* name : {"Plain", "Bold"}) {
      int32_t line = 0;
      ASSERT_EQ(t->addstyle(nm(name), line, 1), 1);
    }
    ASSERT_EQ(doModifyStyles(lib.get()), 0);
    editor = tqfModStyles::find(lib.get());
    ASSERT_NE(editor, nullptr);
    grid = editor->grid();
    ASSERT_NE(grid, nullptr);
  }
  void TearDown() override {
    delete tqfModStyles::find(lib.get());
    tqwnd::checkwclosed();
    setappservice(before);
    if (lib) lib->close();
    lib.reset();
    libtest::libfx::TearDown();
  }
  std::string stylename(int32_t line) {
    str255 s;
    t->getstylehead(line, STYfieldstyles::kColName, s);
    return std::string(s.view());
  }
  // A field event of one of the editor's fields on its way up.
  tqcmd* event(int32_t number, int32_t code, int32_t wrapped = 0) {
    tqcmd* replacement = nullptr;
    editor->field(number)->sendEvent(code, wrapped, makekey(), replacement);
    return replacement;
  }
  // Types text into the current cell and moves to another.
  bool type(const std::string& text, int32_t row, short column) {
    grid->celleditor()->text = text;
    return grid->setCurrentCell(row, column);
  }

  answers svc;
  appservice* before = nullptr;
  std::unique_ptr<tqappfileStd> lib;
  STYfieldstyles* t = nullptr;
  tqfModStyles* editor = nullptr;
  tqfStyleGrid* grid = nullptr;
};

// One editor per library: asking again brings the same one. Its grid has
// the headings, a row per style and the empty last row; its platform list
// the all line, the built-in platforms by their constants' names and the
// developer's own.
TEST_F(StyleEditor, TheWindowShowsTheStylesAndPlatforms) {
  ASSERT_EQ(doModifyStyles(lib.get()), 0);
  EXPECT_EQ(tqfModStyles::find(lib.get()), editor);
  ASSERT_NE(editor->getwnd(), nullptr);
  EXPECT_EQ(editor->getwnd()->gnum, tqfModStyles::kKind);
  EXPECT_EQ(editor->getwnd()->gettitle(), "field styles of " + std::string(lib->getinternalname().view()));
  EXPECT_FALSE(editor->readonly());

  ASSERT_EQ(grid->rowcount(), 4);
  EXPECT_EQ(grid->cell(1, 2), "name");
  EXPECT_EQ(grid->cell(1, 3), "description") << "the heading without its last three characters";
  EXPECT_EQ(grid->cell(2, 1), "1");
  EXPECT_EQ(grid->cell(3, 2), "Bold");
  EXPECT_EQ(grid->cell(4, 2), "");
  EXPECT_EQ(grid->currow(), 2);
  EXPECT_EQ(grid->getCellWidth(0), 25);
  EXPECT_EQ(grid->getCellWidth(1), 100);

  const tqfList& platforms = editor->platformlist();
  ASSERT_EQ(platforms.lineCount(), 5);
  std::string text;
  platforms.getLine(1, text);
  EXPECT_EQ(text, "(all platforms)");
  platforms.getLine(2, text);
  EXPECT_EQ(text, "kPlatformWindows");
  platforms.getLine(5, text);
  EXPECT_EQ(text, "kPlatformMacOSX");
  EXPECT_EQ(platforms.curLine(), 1);
  EXPECT_EQ(editor->inspectedstyle(), t->getstylehead(1, STYfieldstyles::kColNumber));
  EXPECT_EQ(editor->inspectedplatform(), 0);

  // A platform of the developer's is added under a free name and selected;
  // only it may be deleted.
  EXPECT_TRUE(editor->field(tqfModStyles::kFieldDeletePlatform)->isReadOnly());
  delete event(tqfModStyles::kFieldNewPlatform, kEvClick);
  ASSERT_EQ(platforms.lineCount(), 6);
  platforms.getLine(6, text);
  EXPECT_EQ(text, "new platform");
  EXPECT_EQ(platforms.curLine(), 6);
  EXPECT_EQ(editor->inspectedplatform(), 100);
  EXPECT_FALSE(editor->field(tqfModStyles::kFieldDeletePlatform)->isReadOnly());
  editor->platformlist().setCurrentLine(3, false);
  editor->updateInspector(0);
  EXPECT_TRUE(editor->field(tqfModStyles::kFieldDeletePlatform)->isReadOnly()) << "a built-in platform";
  EXPECT_FALSE(editor->deleteStyle(0, 0));
  editor->platformlist().setCurrentLine(6, false);
  svc.yes = false;
  EXPECT_FALSE(editor->deleteStyle(0, 0)) << "the question said no";
  svc.yes = true;
  delete event(tqfModStyles::kFieldDeletePlatform, kEvClick);
  EXPECT_EQ(platforms.lineCount(), 5);
  EXPECT_EQ(svc.askedabout, (std::vector<std::string>{"new platform", "new platform"}));
  EXPECT_EQ(platforms.curLine(), 5) << "the new last line";
}

// The window is never smaller than 200 by 400; the File menu can save.
TEST_F(StyleEditor, TheWindowKeepsItsLeastSizeAndOffersSaving) {
  WNDminMaxInfo limits;
  limits.mintrackv = 50;
  limits.mintrackh = 500;
  editor->WndProc(nullptr, 72, 0, reinterpret_cast<unsigned long>(&limits), 0);
  EXPECT_EQ(limits.mintrackv, 200);
  EXPECT_EQ(limits.mintrackh, 500) << "a larger least size stays";
  EXPECT_EQ(editor->WndProc(1038, 1, 0) & 0x08, 0x08);
}

// The style grid takes what a larger window gives: it grows across and
// down as the editor's window does, where it stands.
TEST_F(StyleEditor, TheGridGrowsWithTheWindow) {
  ASSERT_TRUE(editor->haswindow());
  ASSERT_TRUE(grid->haswindow());
  qrect window, before, after;
  WNDgetWindowRect(editor->frameHwnd(), &window);
  grid->getHwndRect(&before);
  constexpr int32_t kWider = 40, kTaller = 30;
  WNDmoveWindow(editor->frameHwnd(), window.left, window.top, window.right - window.left + kWider,
                window.bottom - window.top + kTaller, 0);
  qrect grown;
  WNDgetWindowRect(editor->frameHwnd(), &grown);
  const int32_t wider = (grown.right - grown.left) - (window.right - window.left);
  const int32_t taller = (grown.bottom - grown.top) - (window.bottom - window.top);
  ASSERT_GT(wider, 0);
  ASSERT_GT(taller, 0);
  grid->getHwndRect(&after);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.right - after.left, before.right - before.left + wider);
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top + taller);
}

// Names and descriptions typed into the grid are stored as the cell is
// left: a name on the last row adds a style (one a style has adds nothing
// and says nothing), a name another style has is refused with 19505 and
// the cell stays, and the last row's description cannot be entered.
TEST_F(StyleEditor, TheGridStoresWhatIsTypedAsACellIsLeft) {
  ASSERT_NE(grid->celleditor(), nullptr);
  constexpr uint32_t kWindowText = 0x80000029;
  EXPECT_EQ(grid->celleditor()->textspec().colour, kWindowText);
  const qrect place{10, 20, 27, 119};
  grid->WndProc(tqfStringGrid::kMsgCellEditor, tqfStringGrid::kEdMove, reinterpret_cast<intptr_t>(&place));
  EXPECT_EQ(grid->celleditor()->scrollamount, GDIfontHeight(&grid->celleditor()->textspec().font))
      << "it scrolls by its font's line";
  EXPECT_EQ(grid->celleditor()->place.right, place.right);
  ASSERT_TRUE(grid->setCurrentCell(2, 3));
  EXPECT_TRUE(type("for headings", 2, 2));
  str255 desc;
  t->getstylehead(1, STYfieldstyles::kColDesc, desc);
  EXPECT_EQ(std::string(desc.view()), "for headings");
  EXPECT_EQ(grid->celleditor()->text, "Plain") << "the editor takes the new cell";

  EXPECT_FALSE(type("Bold", 3, 2));
  EXPECT_EQ(svc.shown, std::vector<int32_t>{19505});
  EXPECT_EQ(grid->currow(), 2) << "refused: the cell stays";
  EXPECT_EQ(stylename(1), "Plain");
  EXPECT_TRUE(type("  Quiet ", 3, 2));
  EXPECT_EQ(stylename(1), "Quiet");
  EXPECT_EQ(grid->cell(2, 2), "Quiet");

  ASSERT_TRUE(grid->setCurrentCell(4, 2));
  EXPECT_EQ(grid->celleditor()->text, "") << "the last row is empty";
  EXPECT_TRUE(type("Bold", 2, 2));
  EXPECT_EQ(t->styles()->linecnt(), 2) << "a name a style has adds nothing";
  EXPECT_EQ(svc.shown.size(), 1u) << "and shows no message";
  ASSERT_TRUE(grid->setCurrentCell(4, 2));
  EXPECT_TRUE(type("Italic", 2, 2));
  EXPECT_EQ(t->styles()->linecnt(), 3);
  EXPECT_EQ(grid->rowcount(), 5) << "the grid shows the new style";
  EXPECT_EQ(grid->cell(4, 2), "Italic");
  EXPECT_FALSE(grid->setCurrentCell(5, 3)) << "the last row's description";

  // A style added elsewhere shows once all styles are told of.
  int32_t line = 0;
  ASSERT_EQ(t->addstyle(nm("Elsewhere"), line, 1), 1);
  t->styleChanged(0, 1, 0, 1);
  EXPECT_EQ(grid->rowcount(), 6);
  EXPECT_EQ(grid->cell(5, 2), "Elsewhere");
  // So does one a copied field brought, told of to every field.
  ASSERT_EQ(t->addstyle(nm("Copied"), line, 1), 1);
  tqfld::stdMessAll(tqfld::kStdLineCopied, 0, 0);
  EXPECT_EQ(grid->rowcount(), 7);
  EXPECT_EQ(grid->cell(6, 2), "Copied");
}

// A style row's context menu names the style and remembers its line; the
// heading row, the last row and a read-only editor have none. Duplicating
// twice names the copies from text 15111, then with " 1"; deleting asks
// first and leaves the new last style's row current.
TEST_F(StyleEditor, TheContextMenuDuplicatesAndDeletes) {
  qpoint onBold{grid->cellRect(3, 2).top + 2, grid->cellRect(3, 2).left + 2};
  EXPECT_EQ(grid->WndProc(1036, 0, reinterpret_cast<intptr_t>(&onBold)), 1);
  EXPECT_EQ(tqfStyleGrid::smMenuLine, 2);
  EXPECT_EQ(grid->menutexts(), (std::vector<std::string>{"delete Bold", "delete custom properties...", "duplicate Bold"}));
  qpoint onHeading{2, 2};
  EXPECT_EQ(grid->WndProc(1036, 0, reinterpret_cast<intptr_t>(&onHeading)), 0);
  qpoint onLast{grid->cellRect(4, 2).top + 2, grid->cellRect(4, 2).left + 2};
  EXPECT_EQ(grid->WndProc(1036, 0, reinterpret_cast<intptr_t>(&onLast)), 0);

  EXPECT_EQ(grid->WndProc(1036, 0, reinterpret_cast<intptr_t>(&onBold)), 1);
  EXPECT_EQ(grid->WndProc(1031, tqfStyleGrid::kCmdDuplicate, 0), 1);
  EXPECT_EQ(stylename(3), "copy of Bold");
  EXPECT_EQ(grid->currow(), 4);
  EXPECT_EQ(grid->curcol(), 2);
  EXPECT_EQ(grid->WndProc(1031, tqfStyleGrid::kCmdDuplicate, 0), 1);
  EXPECT_EQ(stylename(4), "copy of Bold 1");
  EXPECT_EQ(grid->rowcount(), 6);

  // The last style goes: the row of the style now last is current.
  qpoint onCopy{grid->cellRect(5, 2).top + 2, grid->cellRect(5, 2).left + 2};
  EXPECT_EQ(grid->WndProc(1036, 0, reinterpret_cast<intptr_t>(&onCopy)), 1);
  EXPECT_EQ(tqfStyleGrid::smMenuLine, 4);
  EXPECT_EQ(grid->WndProc(1031, tqfStyleGrid::kCmdDelete, 0), 1);
  EXPECT_EQ(svc.asked, std::vector<int32_t>{1542});
  EXPECT_EQ(t->styles()->linecnt(), 3);
  EXPECT_EQ(grid->currow(), 4) << "the row of style 3, the last";
  svc.yes = false;
  EXPECT_FALSE(editor->deleteStyle(1, 1));
  EXPECT_EQ(t->styles()->linecnt(), 3) << "no: nothing goes";

  // A right click on a row pops the menu up over the grid's window: the
  // keys pick its third line, which duplicates the row's style.
  ASSERT_TRUE(grid->haswindow());
  for (SDL_Keycode sym : {SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_RETURN}) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    SDL_PushEvent(&e);
  }
  qpoint onPlain{grid->cellRect(2, 2).top + 2, grid->cellRect(2, 2).left + 2};
  EXPECT_EQ(grid->doContextMenu(grid->hwnd(), onPlain, 0), 1);
  EXPECT_EQ(t->styles()->linecnt(), 4);
  EXPECT_EQ(stylename(4), "copy of Plain");
}

// A "#STYLES" class under version control and not checked out opens the
// editor read-only: its title says so, every field but 255 and the
// platform list is read-only, and no button, cell or context menu
// changes the table. The class's read-only state changing (1037 with 41)
// makes it editable again.
TEST_F(StyleEditor, AReadOnlyClassOpensTheEditorReadOnly) {
  delete editor;
  svc.development = true;
  fldval controlled;
  controlled.setchar(nm("controlled"), 0);
  constexpr short kVersionControl = 40;
  ASSERT_EQ(lib->setmisc(kVersionControl, controlled, 1), 0);
  ASSERT_EQ(doModifyStyles(lib.get()), 0);
  editor = tqfModStyles::find(lib.get());
  ASSERT_NE(editor, nullptr);
  grid = editor->grid();
  ASSERT_TRUE(editor->readonly());
  EXPECT_EQ(editor->getwnd()->gettitle(), "(read-only) field styles of editor");
  for (int32_t n : {tqfModStyles::kFieldGrid, tqfModStyles::kFieldNewStyle, tqfModStyles::kFieldDeleteStyle,
                    tqfModStyles::kFieldNewPlatform, tqfModStyles::kFieldDeletePlatform})
    EXPECT_TRUE(editor->field(n)->isReadOnly()) << n;
  for (int32_t n : {tqfModStyles::kFieldPlatforms, tqfModStyles::kFieldAlwaysEditable})
    EXPECT_FALSE(editor->field(n)->isReadOnly()) << n;

  std::vector<uchar> before;
  ASSERT_EQ(getsystable(lib.get(), nm("#STYLES"), before), 0);
  delete event(tqfModStyles::kFieldNewStyle, kEvClick);
  delete event(tqfModStyles::kFieldNewPlatform, kEvClick);
  grid->placeCurrent(2, 2);
  delete event(tqfModStyles::kFieldDeleteStyle, kEvClick);
  EXPECT_TRUE(type("Renamed", 3, 2));
  qpoint onPlain{grid->cellRect(2, 2).top + 2, grid->cellRect(2, 2).left + 2};
  EXPECT_EQ(grid->WndProc(1036, 0, reinterpret_cast<intptr_t>(&onPlain)), 0) << "no context menu";
  std::vector<uchar> after;
  ASSERT_EQ(getsystable(lib.get(), nm("#STYLES"), after), 0);
  EXPECT_EQ(after, before) << "nothing changed the table";
  EXPECT_TRUE(svc.asked.empty());

  fldval none;
  none.setchar(nm(""), 0);
  ASSERT_EQ(lib->setmisc(kVersionControl, none, 1), 0);
  fmtref other = editor->stylesclass();
  other.cls++;
  EXPECT_EQ(editor->WndProc(1037, 41, reinterpret_cast<intptr_t>(&other)), 0) << "another class";
  EXPECT_TRUE(editor->readonly());
  fmtref mine = editor->stylesclass();
  EXPECT_EQ(editor->WndProc(1037, 41, reinterpret_cast<intptr_t>(&mine)), 1);
  EXPECT_FALSE(editor->readonly());
  EXPECT_EQ(editor->getwnd()->gettitle(), "field styles of editor");
  EXPECT_FALSE(editor->field(tqfModStyles::kFieldNewStyle)->isReadOnly());
  delete event(tqfModStyles::kFieldNewStyle, kEvClick);
  EXPECT_EQ(t->styles()->linecnt(), 3) << "editable again";
}

// The open inspector is shown the style of the grid's current row (kind
// 79) or its values for the platform of the list's current line (kind
// 80); the items read and change the table as notation asks them.
TEST_F(StyleEditor, TheInspectorShowsTheStyleAndItsPlatformValues) {
  struct inspector : idetoolservice {
    bool inspectoropen() override { return true; }
    void inspect(const locptype&, void*, tqappfile*, tqitemref* item, uchar) override {
      shown.reset(item ? item->dup(nullptr) : nullptr);
    }
    void inspectorupdateall() override { all++; }
    void inspectorupdate(short attribute, uchar) override { lines.push_back(attribute); }
    std::unique_ptr<tqitemref> shown;
    int all = 0;
    std::vector<short> lines;
  } tools;
  idetoolservice* was = setidetoolservice(&tools);
  grid->placeCurrent(3, 2);
  editor->updateInspector(0);
  ASSERT_NE(tools.shown, nullptr);
  EXPECT_EQ(tools.shown->kind(), itemkinds::kAppfmtstylesItem);
  std::unique_ptr<tqitemref> style(tools.shown->dup(nullptr));
  editor->platformlist().setCurrentLine(2, true);  // the first built-in platform
  editor->updateInspector(0);
  ASSERT_NE(tools.shown, nullptr);
  EXPECT_EQ(tools.shown->kind(), itemkinds::kAppfmtstylesattrsItem);
  EXPECT_EQ(dynamic_cast<tqiAppfmtstylesattrs*>(tools.shown.get())->platform(), 1);
  EXPECT_NE(tqfModStyles::getPropTable(style.get()), nullptr);
  // One attribute's line is redrawn alone; the inspector keeps what it shows.
  const tqitemref* showing = tools.shown.get();
  editor->updateInspector(466);
  EXPECT_EQ(tools.lines, (std::vector<short>{466}));
  EXPECT_EQ(tools.all, 0);
  EXPECT_EQ(tools.shown.get(), showing);
  // A change of the styles redraws what the inspector shows.
  t->styleChanged(0, 1, 0, 1);
  EXPECT_EQ(tools.all, 1);
  setidetoolservice(was);

  locptype loc;
  loc.setfref(lib.get(), 0);
  tqitemref caller;
  const auto ask = [&](tqitemref* item, short attribute, short operation, const fldval* parm) {
    fldval value = parm ? *parm : fldval();
    fldval* parms[1] = {&value};
    valpasstype vp(&caller, loc, parm ? reinterpret_cast<uchar*>(parms) : nullptr, parm ? -1 : 0);
    fldval result;
    EXPECT_TRUE(item->value1(attribute, operation, 0, vp, result)) << attribute;
    return result;
  };
  const auto text = [](const char* t) {
    fldval v;
    v.setchar(nm(t), 0);
    return v;
  };
  const auto number = [](int32_t n) {
    fldval v;
    v.setlong(n);
    return v;
  };
  str255 got;
  ask(style.get(), 1, 0, nullptr).getchar(got, 0);
  EXPECT_EQ(std::string(got.view()), "Bold");
  const fldval taken = text("Plain"), renamed = text("Heavy");
  ask(style.get(), 1, 9, &taken);
  EXPECT_EQ(stylename(2), "Bold") << "a name another style has";
  ask(style.get(), 1, 9, &renamed);
  EXPECT_EQ(stylename(2), "Heavy");
  const fldval on = number(1), size = number(14);
  ask(style.get(), 466, 9, &on);
  EXPECT_EQ(ask(style.get(), 891, 0, nullptr).getlong(), 1) << "the size's flag by its other number";
  EXPECT_EQ(static_cast<uint32_t>(t->getstylehead(2, STYfieldstyles::kColMask)) & STYfieldstyles::kPropSize,
            STYfieldstyles::kPropSize);
  EXPECT_EQ(ask(tools.shown.get(), 466, 9, &size).getlong(), 1);
  EXPECT_EQ(ask(tools.shown.get(), 466, 0, nullptr).getlong(), 14);
  fldval kept;
  ASSERT_EQ(t->getstyleattr(2, 1, STYfieldstyles::kPlatSize, kept), 1);
  EXPECT_EQ(kept.getlong(), 14);
  EXPECT_EQ(ask(tools.shown.get(), 25, 0, nullptr).getlong(), 0) << "platform 1 less 1";
  EXPECT_EQ(ask(tools.shown.get(), 1, 10, nullptr).getlong(), 0) << "a built-in platform keeps its name";
  ASSERT_EQ(t->delstyle(t->getstylehead(2, STYfieldstyles::kColNumber)), 1);
  fldval none;
  valpasstype vp(&caller, loc, nullptr, 0);
  EXPECT_TRUE(style->value1(1, 0, 0, vp, none)) << "a deleted style's item answers as every item";
}

// The buttons add and delete styles; OK keeps the changes and closes,
// Cancel (also wrapped in an after event) puts the table back as it was
// at opening, exactly, and closes.
TEST_F(StyleEditor, ButtonsAddStylesAndCancelPutsTheTableBack) {
  std::vector<uchar> before;
  ASSERT_EQ(getsystable(lib.get(), nm("#STYLES"), before), 0);
  delete event(tqfModStyles::kFieldNewStyle, kEvClick);
  delete event(tqfModStyles::kFieldNewStyle, kEvClick);
  EXPECT_EQ(stylename(3), "new style");
  EXPECT_EQ(stylename(4), "new style2");
  EXPECT_EQ(grid->rowcount(), 6);
  grid->placeCurrent(2, 1);
  delete event(tqfModStyles::kFieldDeleteStyle, kEvClick);
  EXPECT_EQ(stylename(1), "Bold") << "the current row's style went";

  tqcmd* next = event(tqfModStyles::kFieldGrid, kEvAfter, kEvCancel);
  ASSERT_NE(next, nullptr) << "the wrapped Cancel goes no further";
  delete next;
  EXPECT_TRUE(editor->getwnd() == nullptr || editor->getwnd()->isclosing());
  std::vector<uchar> after;
  ASSERT_EQ(getsystable(lib.get(), nm("#STYLES"), after), 0);
  EXPECT_EQ(after, before);
  EXPECT_EQ(stylename(1), "Plain");
  tqwnd::checkwclosed();
  EXPECT_EQ(tqfModStyles::find(lib.get()), nullptr) << "the editor went with its window";

  ASSERT_EQ(doModifyStyles(lib.get()), 0);
  editor = tqfModStyles::find(lib.get());
  ASSERT_NE(editor, nullptr);
  delete event(tqfModStyles::kFieldNewStyle, kEvClick);
  tqcmd* ok = nullptr;
  editor->sendc(kEvOK, makekey(), ok);
  delete ok;
  tqwnd::checkwclosed();
  EXPECT_EQ(tqfModStyles::find(lib.get()), nullptr);
  EXPECT_EQ(t->styles()->linecnt(), 3) << "OK kept the new style";
}

// A drop goes only to a notation drag over a style row; the target frame
// marks the row and goes again; the cell editor lets drops pass to the
// grid.
TEST_F(StyleEditor, DropsAreForNotationOverAStyleRow) {
  FLDdragDrop drag;
  drag.getDragValue(1).setchar(nm("$root"), 0);
  drag.droppoint = qpoint{grid->cellRect(2, 2).top + 2, grid->cellRect(2, 2).left + 2};
  EXPECT_FALSE(grid->dragDrop(nullptr, kMsgDragDrop, kDragCanDrop, reinterpret_cast<unsigned long>(&drag), 1))
      << "not a notation drag";
  drag.state |= FLDdragDrop::kNotation;
  EXPECT_FALSE(grid->dragDrop(nullptr, kMsgDragDrop, kDragCanDrop, reinterpret_cast<unsigned long>(&drag), 1))
      << "the root is no attribute of an object";
  drag.foundpart = 3;
  grid->clearInvalidated();
  EXPECT_TRUE(grid->dragDrop(nullptr, kMsgDragDrop, kDragShowFrame, reinterpret_cast<unsigned long>(&drag), 1));
  EXPECT_EQ(grid->droptarget(), 3);
  EXPECT_TRUE(drag.state & FLDdragDrop::kTargetFrame);
  EXPECT_EQ(grid->invalidated(), (std::vector<int32_t>{2, 3})) << "the old current row and the target";
  EXPECT_TRUE(grid->dragDrop(nullptr, kMsgDragDrop, kDragHideFrame, reinterpret_cast<unsigned long>(&drag), 1));
  EXPECT_EQ(grid->droptarget(), 0);
  EXPECT_FALSE(drag.state & FLDdragDrop::kTargetFrame);
  tqfStyleGridEdit* cell = grid->celleditor();
  EXPECT_FALSE(cell->dragDrop(nullptr, kMsgDragDrop, kDragCanDrop, reinterpret_cast<unsigned long>(&drag), 1));
  EXPECT_TRUE(cell->dragDrop(nullptr, kMsgDragDrop, 15, reinterpret_cast<unsigned long>(&drag), 1));
}

// The picture manager's part: a picture is a dark square at the centre of
// the rectangle given; the pictures asked for are kept.
class squares : public GDIpictureDrawer {
 public:
  static constexpr int32_t kSide = 8;
  bool drawIcon(HDCstruct*, int32_t, qrect&, bool, bool) override { return false; }
  void drawPicture(HDCstruct* dc, int32_t id, qrect& rect, int32_t, int32_t, bool, bool draw, tqappfile*,
                   uchar*) override {
    asked.push_back(id);
    const int32_t top = (rect.top + rect.bottom + 1 - kSide) / 2, left = (rect.left + rect.right + 1 - kSide) / 2;
    if (draw) theme::fill(dc, qrect{top, left, top + kSide - 1, left + kSide - 1}, 0x404040);
  }
  std::vector<int32_t> asked;
};

// The grid drawn: the headings with the styles picture, the style rows
// with the current row's header highlighted, the empty last row; a drop
// target takes the highlight from the current row while it is shown.
TEST_F(StyleEditor, TheGridDrawsAsItsGoldenPicture) {
  squares pictures;
  GDIpictureDrawer* was = GDIsetPictureDrawer(&pictures);
  ASSERT_TRUE(editor->haswindow()) << "the editor's window is drawn from its resource";
  ASSERT_TRUE(grid->haswindow());
  for (int32_t n : {tqfModStyles::kFieldNewStyle, tqfModStyles::kFieldDeletePlatform, tqfModStyles::kFieldAlwaysEditable})
    EXPECT_TRUE(editor->field(n)->haswindow()) << n;
  OSwindow* os = editor->getwnd()->window();
  grid->setTextSpec(GDItextSpecStruct{qfnt{11, xFONTgetFontNumber("DejaVu Sans"), 0, 0, 0}, 0, 0, 0x000000});
  grid->setCellWidth(tqfStyleGrid::kColDesc - 1, 120, 0);
  grid->setcell(2, tqfStyleGrid::kColDesc, "plain text");
  for (int32_t row = 1; row <= grid->rowcount(); row++) grid->invalRow(row);
  WNDshowTopLevel(os, true);
  wndevents::updateWindows();
  // The grid's part of the window.
  qpoint at{0, 0};
  WNDmapWindowPoint(grid->hwnd(), editor->hwnd(), &at);
  constexpr int32_t kHeight = 84, kWidth = 240;
  cairo_surface_t* whole = os->backbuffer();
  cairo_surface_flush(whole);
  cairo_surface_t* part = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  cairo_t* cr = cairo_create(part);
  cairo_set_source_surface(cr, whole, -at.h, -at.v);
  cairo_paint(cr);
  cairo_destroy(cr);
  EXPECT_TRUE(golden::matches(part, "style_grid", golden::tolerance{8, 60}));
  cairo_surface_destroy(part);
  EXPECT_EQ(pictures.asked, std::vector<int32_t>{tqfStyleGrid::kHeadingPicture});

  // A header cell's colour in the window.
  const auto header = [&](int32_t row) {
    const qrect r = grid->cellRect(row, tqfStyleGrid::kColRow);
    cairo_surface_t* s = os->backbuffer();
    cairo_surface_flush(s);
    const int32_t y = at.v + r.top + 2, x = at.h + r.left + 2;
    return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s))[x] &
           0xFFFFFF;
  };
  // The highlight colour names its blue in the low byte; pixels hold red
  // there.
  const uint32_t hilite = (kGDIhiliteColour & 0xFF) << 16 | (kGDIhiliteColour & 0xFF00) | kGDIhiliteColour >> 16;
  EXPECT_EQ(header(2), hilite) << "the current row";
  EXPECT_EQ(header(3), tqfStringGrid::kCellColour);
  FLDdragDrop drag;
  drag.foundpart = 3;
  ASSERT_TRUE(grid->dragDrop(nullptr, kMsgDragDrop, kDragShowFrame, reinterpret_cast<unsigned long>(&drag), 1));
  wndevents::updateWindows();
  EXPECT_EQ(header(3), hilite) << "the drop target";
  EXPECT_EQ(header(2), tqfStringGrid::kCellColour);
  const uint32_t heading = GDIresolveColor(tqfGrid::kColourGridLine);
  EXPECT_EQ(header(4), (heading & 0xFF) << 16 | (heading & 0xFF00) | heading >> 16) << "the last row is no style's";

  // A style tied to a field type shows the type's icon at 16 pixels; a
  // component style whose component is not there shows none.
  ASSERT_EQ(t->setStyleFldType(2, 1, str255(), str255()), 1);
  ASSERT_EQ(t->setStyleFldType(1, STYfieldstyles::kComponentField, nm("nolib"), nm("nocontrol")), 1);
  pictures.asked.clear();
  for (int32_t row = 1; row <= grid->rowcount(); row++) grid->invalRow(row);
  wndevents::updateWindows();
  EXPECT_EQ(pictures.asked, (std::vector<int32_t>{tqfStyleGrid::kHeadingPicture,
                                                  static_cast<int32_t>(ICNfieldIconId16(1))}));
  EXPECT_EQ(ICNfieldIconId16(1), 1806u | 0x90000000u);
  uint32_t cell = 7;
  EXPECT_EQ(t->getExtInfo(STYfieldstyles::kExtIcon, 1, &cell), 0u);
  EXPECT_EQ(t->getExtInfo(STYfieldstyles::kExtIcon, 2, &cell), 0u) << "no component";

  // A click on the platform list makes its line current: a built-in
  // platform, which cannot be deleted.
  tqfld* platforms = editor->field(tqfModStyles::kFieldPlatforms);
  ASSERT_TRUE(platforms->haswindow());
  WNDsendMessage(platforms->hwnd(), kWMlButtonDown, 0, WNDpackPoint(tqfStylePlatforms::kLineHeight + 5, 10));
  EXPECT_EQ(editor->platformlist().curLine(), 2);
  EXPECT_EQ(editor->inspectedplatform(), 1);
  EXPECT_TRUE(editor->field(tqfModStyles::kFieldDeletePlatform)->isReadOnly());

  GDIsetPictureDrawer(was);
  delete editor;
  editor = nullptr;
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

// The dialog lists a style's custom properties last first by name;
// deleting some keeps the others with their values, deleting all unties
// the style from its field type.
TEST_F(StyleEditor, TheDialogDeletesCustomProperties) {
  ASSERT_EQ(t->setStyleFldType(1, 0, str255(), str255()), 1);
  for (int16_t attribute : {470, 538, 469}) {
    fldval v;
    v.setlong(attribute);
    ASSERT_EQ(t->addCustomProp(1, attribute, 0, &v), 1);
  }
  qpoint onPlain{grid->cellRect(2, 2).top + 2, grid->cellRect(2, 2).left + 2};
  ASSERT_EQ(grid->WndProc(1036, 0, reinterpret_cast<intptr_t>(&onPlain)), 1);
  ASSERT_EQ(grid->WndProc(1031, tqfStyleGrid::kCmdDeleteCustom, 0), 1);
  tqfDeleteCustomStyles* dialog = tqfDeleteCustomStyles::find();
  ASSERT_NE(dialog, nullptr);
  ASSERT_EQ(dialog->list().lineCount(), 3);
  std::string text;
  dialog->list().getLine(1, text);
  EXPECT_EQ(text, "$linestyle") << "the last added first";
  EXPECT_EQ(dialog->list().lineId(3), 470);

  tqcmd* none = nullptr;
  dialog->findChild(tqfDeleteCustomStyles::kFieldSelectAll, 0, tqfld::kAnyLevel)->sendEvent(kEvClick, 0, makekey(), none);
  EXPECT_EQ(dialog->selected(), (std::vector<bool>{true, true, true}));
  dialog->findChild(tqfDeleteCustomStyles::kFieldSelectNone, 0, tqfld::kAnyLevel)->sendEvent(kEvClick, 0, makekey(), none);
  EXPECT_EQ(dialog->selected(), (std::vector<bool>{false, false, false}));
  dialog->selected()[1] = true;  // 538
  dialog->sendc(kEvOK, makekey(), none);
  delete none;
  EXPECT_EQ(t->getcustomlist(1), (std::vector<std::pair<int16_t, int16_t>>{{470, 0}, {469, 0}}));
  fldval v;
  ASSERT_EQ(t->getCustomProp(1, 0, 469, &v), 1);
  EXPECT_EQ(v.getlong(), 469) << "the later property keeps its value";
  tqwnd::checkwclosed();
  EXPECT_EQ(tqfDeleteCustomStyles::find(), nullptr);

  auto* again = new tqfDeleteCustomStyles(editor, 1);
  std::fill(again->selected().begin(), again->selected().end(), true);
  none = nullptr;
  again->sendc(kEvOK, makekey(), none);
  delete none;
  int32_t type = 0;
  EXPECT_EQ(t->getStyleFldType(1, type, nullptr, nullptr), 0) << "all went: no field type";
  EXPECT_TRUE(t->getcustomlist(1).empty());
  tqwnd::checkwclosed();
}

}  // namespace
