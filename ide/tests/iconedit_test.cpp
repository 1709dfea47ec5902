// The icon editor on the offscreen window layer: a new icon file shows its
// first page; pixels drawn with the pencil, shapes and the fill, erased,
// undone; sizes and pages changed; the page stored and read back from the
// file; cells dragged; icon ids given; the commands' enabled and checked
// states and the editor's keys (golden pictures of the window, looked at).

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "core/util/config.h"
#include "core/util/helpcontext.h"
#include "core/util/recentfiles.h"
#include "fields/editcmds.h"
#include "fields/fldhelps.h"
#include "icons/iconcrb.h"
#include "icons/iconnotation.h"
#include "icons/iconpixels.h"
#include "library/appstore.h"
#include "ide/tests/iconeditfx.h"
#include "platform/clipboard.h"
#include "platform/cursor.h"
#include "platform/navigate.h"
#include "platform/tests/golden.h"

namespace {

using iconedittest::editorfx;

// The first tool's command.
constexpr int32_t kTool = tqfZemraPicEditor::kCmdFirstTool;
// The palette indexes of the colours the tests paint in.
const int32_t kRedIndex = GDInearestIndex(GDIgetMacColorTable(8), 0x0000FF);
const int32_t kBlueIndex = GDInearestIndex(GDIgetMacColorTable(8), 0xFF0000);

class IconEditor : public editorfx {
 protected:
  uint32_t red() const { return editor->picker()->cellcolour(kRedIndex); }
  uint32_t blue() const { return editor->picker()->cellcolour(kBlueIndex); }
  // The stored normal picture of a page of the file, in the full layout,
  // as the editor's store reads it from the file.
  HBITMAP stored(int32_t page) {
    pagedZemraPic* s = editor->store();
    s->fetchPage(page);
    fldval v;
    s->getPageFvals(v, 0);
    return gExpandStoredPage(v, s->flags);
  }
};

TEST_F(IconEditor, ANewFileShowsItsFirstPage) {
  EXPECT_TRUE(editor->isopen());
  EXPECT_EQ(editor->currentpage(), 1);
  ASSERT_EQ(editor->pagelist()->lines().size(), 1u);
  EXPECT_EQ(editor->pagelist()->lines()[0].first, "New page");
  EXPECT_EQ(editor->pagemode(), kViewSmall);
  EXPECT_EQ(editor->view()->zoom(), 15);
  EXPECT_EQ(editor->getTitle(), "Icon editor - ICONS.DF1");
  EXPECT_EQ(editor->statustext(), "Page 1, icon 0");
}

TEST_F(IconEditor, PixelsAreDrawnErasedAndUndone) {
  tool(kTool + tqfPicView::kPencil);
  EXPECT_EQ(editor->view()->picmode(), tqfPicView::kPencil);
  // Over the pane the cursor is the tool's.
  motion(at(editor->view(), 30, 30), false);
  WNDsendMessage(editor->view()->hwnd(), kWMsetCursor, reinterpret_cast<unsigned long>(editor->view()->hwnd()),
                 kHTclient);
  EXPECT_EQ(doGetCursor(), 25);
  colour(kRedIndex);
  EXPECT_EQ(editor->picker()->index(), kRedIndex);
  drag(editor->view(), {pixel(2, 3), pixel(3, 3), pixel(4, 3)});
  // The page bitmap holds them (cell 0 of the 16-pixel row).
  for (int32_t h : {2, 3, 4}) EXPECT_EQ(pagepixel(h, 3), red()) << h;
  EXPECT_EQ(pagepixel(5, 3), kIconWhite);
  EXPECT_TRUE(editor->modified());
  // The eraser by its letter: a square of three pixels.
  typed('e');
  EXPECT_EQ(editor->view()->picmode(), tqfPicView::kEraser);
  click(editor->view(), pixel(3, 3).first, pixel(3, 3).second);
  EXPECT_EQ(pagepixel(3, 3), kIconWhite);
  EXPECT_EQ(pagepixel(4, 3), kIconWhite);
  EXPECT_EQ(pagepixel(2, 3), red());
  // Undo swaps: twice is where it was.
  editor->view()->restoreRealUndo();
  EXPECT_EQ(pagepixel(3, 3), red());
  editor->view()->restoreRealUndo();
  EXPECT_EQ(pagepixel(3, 3), kIconWhite);
  // The fill stops at the icon's edge.
  tool(kTool + tqfPicView::kFill);
  colour(kBlueIndex);
  click(editor->view(), pixel(10, 10).first, pixel(10, 10).second);
  EXPECT_EQ(pagepixel(15, 15), blue());
  EXPECT_EQ(pagepixel(16, 0), kIconWhite);  // the next cell
  EXPECT_EQ(pagepixel(2, 3), red());
}

// A file opened again shows its first page in a size the page holds:
// 16 when it holds 16, else 32, with what was drawn on it.
TEST_F(IconEditor, AnOpenedFileShowsItsFirstPageInASizeItHolds) {
  tool(kTool + tqfPicView::kPencil);
  colour(kRedIndex);
  click(editor->view(), pixel(3, 3).first, pixel(3, 3).second);
  tool(tqfZemraPicEditor::kCmdSave);
  editor->closeIconFile(false);
  ASSERT_EQ(editor->openIconFile(path("ICONS.DF1")), 0);
  EXPECT_EQ(editor->currentpage(), 1);
  EXPECT_EQ(editor->pagemode(), kViewSmall);
  EXPECT_EQ(pagepixel(3, 3), red());
  // A page of 32-pixel icons only.
  editor->doLocMenu(tqfZemraPicEditor::kCmdHolds32);
  editor->doLocMenu(tqfZemraPicEditor::kCmdHolds16);
  ASSERT_FALSE(editor->state(tqfZemraPicEditor::kCmdHolds16).checked);
  tool(tqfZemraPicEditor::kCmdSave);
  editor->closeIconFile(false);
  ASSERT_EQ(editor->openIconFile(path("ICONS.DF1")), 0);
  EXPECT_EQ(editor->pagemode(), kViewMedium);
}

TEST_F(IconEditor, SizesAndPagesChangeAndThePageIsStored) {
  // The page also holds 32-pixel icons; the view shows them.
  editor->doLocMenu(tqfZemraPicEditor::kCmdHolds32);
  EXPECT_TRUE(editor->state(tqfZemraPicEditor::kCmdHolds32).checked);
  tool(tqfZemraPicEditor::kCmdView32);
  EXPECT_EQ(editor->pagemode(), kViewMedium);
  EXPECT_EQ(editor->view()->zoom(), 7);
  tool(kTool + tqfPicView::kFillRect);
  colour(kRedIndex);
  drag(editor->view(), {pixel(4, 4), pixel(10, 8)});
  const qrect cell = gGetIndexedRect(0, 2);
  EXPECT_EQ(pagepixel(cell.left + 4, cell.top + 4), red());
  EXPECT_EQ(pagepixel(cell.left + 10, cell.top + 8), red());
  EXPECT_EQ(pagepixel(cell.left + 11, cell.top + 8), kIconWhite);
  // A second cell, chosen in the page pane.
  click(editor->pagepane(), tqfPicPage::kCell + 20, 20);
  EXPECT_EQ(editor->pagepane()->getCurrentIndex(), 1);
  tool(kTool + tqfPicView::kLine);
  drag(editor->view(), {pixel(0, 0), pixel(31, 31)});
  const qrect second = gGetIndexedRect(1, 2);
  EXPECT_EQ(pagepixel(second.left + 16, second.top + 16), red());
  // Stored; a new page comes and goes; the file holds what was drawn.
  tool(tqfZemraPicEditor::kCmdSave);
  EXPECT_FALSE(editor->modified());
  const int32_t two = editor->createNewPage("Second", kViewSmall, 0, 0);
  EXPECT_EQ(two, 2);
  EXPECT_EQ(editor->pagelist()->lines().size(), 2u);
  EXPECT_EQ(editor->currentpage(), 2);
  tool(kTool + tqfPicView::kPencil);
  click(editor->view(), pixel(1, 1).first, pixel(1, 1).second);
  // Back to the first page through the list: the second is stored first.
  click(editor->pagelist(), 20, 9);
  EXPECT_EQ(editor->currentpage(), 1);
  EXPECT_EQ(pagepixel(cell.left + 4, cell.top + 4), red());
  HBITMAP first = stored(1), made = stored(2);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(GDIpixelColour(*first, cell.left + 4, cell.top + 4), red());
  EXPECT_EQ(GDIpixelColour(*first, second.left + 16, second.top + 16), red());
  EXPECT_EQ(GDIpixelColour(*made, 1, 1), red());
  GDIdeleteBitmap(first);
  GDIdeleteBitmap(made);
  tool(tqfZemraPicEditor::kCmdView32);
  EXPECT_TRUE(golden::matches(os->backbuffer(), "icon_editor", golden::tolerance{8, 60}));
}

TEST_F(IconEditor, CellsAreDraggedAndIconsGetTheirIds) {
  editor->setNewIconID(500);
  EXPECT_EQ(editor->entry(0).id, 500);
  EXPECT_EQ(editor->entry(0).defsize, 1);
  EXPECT_TRUE(editor->validateIconID(500));
  EXPECT_FALSE(editor->validateIconID(0));
  EXPECT_FALSE(editor->validateIconID(501));
  tool(kTool + tqfPicView::kPencil);
  colour(kRedIndex);
  click(editor->view(), pixel(5, 5).first, pixel(5, 5).second);
  // Dragged onto the third cell: the icon and its picture move.
  drag(editor->pagepane(), {{20, 20}, {2 * tqfPicPage::kCell + 20, 20}});
  EXPECT_EQ(editor->entry(0).id, 0);
  EXPECT_EQ(editor->entry(2).id, 500);
  EXPECT_EQ(pagepixel(2 * 16 + 5, 5), red());
  EXPECT_EQ(pagepixel(5, 5), kIconWhite);
  // With Control it is duplicated: the source stays.
  drag(editor->pagepane(), {{2 * tqfPicPage::kCell + 20, 20}, {3 * tqfPicPage::kCell + 20, 20}}, true);
  EXPECT_EQ(editor->entry(2).id, 500);
  EXPECT_EQ(pagepixel(3 * 16 + 5, 5), red());
  EXPECT_EQ(pagepixel(2 * 16 + 5, 5), red());
  int32_t page = 0;
  EXPECT_EQ(editor->store()->fetchLookup(500, page), kIconFound);
  EXPECT_TRUE(editor->findAndSetIcon(500));
  EXPECT_EQ(editor->pagepane()->getCurrentIndex(), 2);
  EXPECT_FALSE(editor->findAndSetIcon(77));
}

TEST_F(IconEditor, CommandsAreEnabledForThePagesTheyFit) {
  using E = tqfZemraPicEditor;
  EXPECT_FALSE(editor->state(E::kCmdNewFile).enabled);  // a file is open
  EXPECT_TRUE(editor->state(E::kCmdCloseFile).enabled);
  EXPECT_TRUE(editor->state(E::kCmdHolds16).enabled);
  EXPECT_TRUE(editor->state(E::kCmdHolds16).checked);
  EXPECT_FALSE(editor->state(E::kCmdResizePage).enabled);
  EXPECT_FALSE(editor->state(kTool + tqfPicView::kHotSpot).enabled);
  // A free-size page: no size toggles, its resize line.
  editor->createNewPage("Free", kViewFree, 5000, 40);
  EXPECT_EQ(editor->pagebounds().right, kLargestFreePage - 1);
  EXPECT_FALSE(editor->state(E::kCmdHolds16).enabled);
  EXPECT_TRUE(editor->state(E::kCmdResizePage).enabled);
  editor->resizePage(100, 50, true);
  EXPECT_EQ(editor->pagebounds().right, 99);
  EXPECT_EQ(editor->pagebounds().bottom, 49);
  // A cursor page: the hot spot tool, four cells a row.
  editor->createNewPage("Cursors", kViewCursor, 0, 0);
  EXPECT_EQ(editor->pagepane()->columns(), 4);
  EXPECT_TRUE(editor->state(kTool + tqfPicView::kHotSpot).enabled);
  // Deleting every page leaves none shown.
  for (int i = 0; i < 3; i++) editor->deleteCurrentPage();
  EXPECT_EQ(editor->currentpage(), 0);
  EXPECT_TRUE(editor->pagelist()->lines().empty());
  editor->closeIconFile();
  EXPECT_TRUE(editor->state(E::kCmdNewFile).enabled);
  EXPECT_EQ(editor->getTitle(), "Icon editor - no file");
}

TEST_F(IconEditor, TheEraserKeepsItsSizeBetweenNoneAndTen) {
  tqfPicView::sEraseSize = 9;
  typed('+');
  typed('+');
  EXPECT_EQ(tqfPicView::sEraseSize, 10);
  tqfPicView::sEraseSize = 1;
  typed('-');
  typed('-');
  EXPECT_EQ(tqfPicView::sEraseSize, 0);
  tqfPicView::sEraseSize = 2;
  typed('p');
  EXPECT_EQ(editor->view()->picmode(), tqfPicView::kPencil);
}

TEST_F(IconEditor, MenusAreSetUpForThePageShown) {
  using E = tqfZemraPicEditor;
  auto line = [&](int32_t bar, int32_t command) {
    for (const E::menuline& l : editor->menulines(bar))
      if (l.command == command) return l;
    return E::menuline{};
  };
  EXPECT_EQ(line(E::kMenuPage, E::kCmdHolds16).text, "16 x 16 icons");
  EXPECT_TRUE(line(E::kMenuPage, E::kCmdHolds16).state.enabled);
  EXPECT_TRUE(line(E::kMenuPage, E::kCmdHolds16).state.checked);
  EXPECT_FALSE(line(E::kMenuPage, E::kCmdResizePage).state.enabled);
  EXPECT_FALSE(line(E::kMenuFile, E::kCmdOpenFile).state.enabled);
  EXPECT_TRUE(line(E::kMenuView, E::kCmdView16).state.checked);
  EXPECT_FALSE(line(E::kMenuView, E::kCmdView32).state.enabled);
  editor->createNewPage("Free", kViewFree, 64, 64);
  EXPECT_FALSE(line(E::kMenuPage, E::kCmdHolds16).state.enabled);
  EXPECT_TRUE(line(E::kMenuPage, E::kCmdResizePage).state.enabled);
  // The window's messages: a menu command, the Edit menu's select all
  // and clear.
  editor->WndProc(1031, kTool + tqfPicView::kFillRect, 0);
  EXPECT_EQ(editor->view()->picmode(), tqfPicView::kFillRect);
  colour(kRedIndex);
  drag(editor->view(), {pixel(0, 0), pixel(20, 20)});
  EXPECT_EQ(pagepixel(10, 10), red());
  editor->WndProc(1039, 2, 6);
  EXPECT_TRUE(editor->view()->hasselection());
  editor->WndProc(1039, 2, 5);
  EXPECT_EQ(pagepixel(10, 10), kIconWhite);
}

TEST_F(IconEditor, SamplesDropOntoEachOtherAndTheSmallPanesFollowThePage) {
  // A 48-pixel icon dropped onto the 16-pixel sample: scaled into it.
  editor->doLocMenu(tqfZemraPicEditor::kCmdHolds48);
  tool(tqfZemraPicEditor::kCmdView48);
  tool(kTool + tqfPicView::kFillRect);
  colour(kRedIndex);
  drag(editor->view(), {pixel(0, 0), pixel(23, 47)});
  const qrect big = gGetIndexedRect(0, 3);
  EXPECT_EQ(pagepixel(big.left + 10, big.top + 10), red());
  tqfPicSample* s48 = editor->sample(3);
  tqfPicSample* s16 = editor->sample(1);
  EXPECT_FALSE(s48->dropOn(s48));
  // Pressed on the 48-pixel sample, let go over the 16-pixel one.
  const qpoint from = at(s48, 30, 40), to = at(s16, 30, 40);
  button(SDL_MOUSEBUTTONDOWN, from);
  motion(to, true);
  button(SDL_MOUSEBUTTONUP, to);
  settle();
  EXPECT_EQ(pagepixel(3, 8), red());   // the left half, scaled to 16 pixels
  EXPECT_EQ(pagepixel(12, 8), kIconWhite);
  // The thumbnail shows only on free-size pages, the test area only on
  // cursor pages, the samples on icon pages.
  EXPECT_TRUE(s16->isVisible(0));
  EXPECT_FALSE(editor->thumbnail()->isVisible(0));
  editor->createNewPage("Free", kViewFree, 80, 60);
  EXPECT_FALSE(s16->isVisible(0));
  EXPECT_TRUE(editor->thumbnail()->isVisible(0));
  editor->createNewPage("Cursors", kViewCursor, 0, 0);
  EXPECT_TRUE(editor->cursortest()->isVisible(0));
  EXPECT_FALSE(editor->thumbnail()->isVisible(0));
  // Inside the test area the cursor is the cursor cell's; outside, the
  // arrow again.
  tqfCursorTestArea* area = editor->cursortest();
  motion(at(area, 20, 20), false);
  ASSERT_NE(area->testcursor(), nullptr);
  EXPECT_EQ(doGetCursor(), reinterpret_cast<intptr_t>(area->testcursor()));
  motion(at(area, 20, 200), false);
  EXPECT_EQ(area->testcursor(), nullptr);
  EXPECT_EQ(doGetCursor(), kCursorArrow);
}

TEST_F(IconEditor, ALibrarysIconTableIsEditedAsAFileIs) {
  auto lib = std::make_unique<tqappfileStd>();
  uchar converted = 0;
  ASSERT_EQ(lib->create(str255(path("shop.lbs").c_str(), kCsetPlatform), filevref_struct{}, 0, converted), 0);
  editor->closeIconFile();
  editor->setFromAppfile(lib.get());
  EXPECT_TRUE(editor->isopen());
  EXPECT_TRUE(editor->needsApp(lib.get()));
  EXPECT_EQ(editor->getTitle().rfind("Icons of ", 0), 0u) << editor->getTitle();
  EXPECT_EQ(editor->createNewPage("Shop icons", kViewSmall, 0, 0), 1);
  editor->setNewIconID(4000);
  tool(kTool + tqfPicView::kPencil);
  colour(kRedIndex);
  click(editor->view(), pixel(6, 6).first, pixel(6, 6).second);
  tool(tqfZemraPicEditor::kCmdSave);
  // The library's table holds the page, its picture and the icon.
  iconCRB* table = gGetIconTable(lib.get());
  ASSERT_NE(table, nullptr);
  int32_t page = 0;
  EXPECT_EQ(table->fetchLookup(4000, page), kIconFound);
  EXPECT_EQ(page, 1);
  HBITMAP b = stored(1);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(GDIpixelColour(*b, 6, 6), red());
  GDIdeleteBitmap(b);
  editor->closeIconFile();
  EXPECT_FALSE(editor->needsApp(lib.get()));
  lib->close();
}

// A file made through the dialog with a name of no extension takes the
// icon files' own, so the open dialog lists it and opens it again; a name
// with an extension keeps it.
std::string gNavName;
std::vector<std::string> gNavListed;
bool answerNav(const navshown& shown, std::vector<std::string>& chosen) {
  gNavListed.clear();
  for (const navitem& item : shown.items) gNavListed.push_back(item.name);
  if (shown.kind == kNavOpen) {
    for (const navitem& item : shown.items)
      if (item.name == gNavName) chosen.push_back(shown.folder + item.name);
    return !chosen.empty();
  }
  chosen.push_back(shown.folder + gNavName);
  return true;
}

TEST_F(IconEditor, AFileMadeThroughTheDialogOpensThroughItAgain) {
  // The dialogs start in the current folder: the test's own while it runs,
  // and no answers left behind however it ends.
  struct restore {
    std::filesystem::path before = std::filesystem::current_path();
    ~restore() {
      std::filesystem::current_path(before);
      setnavanswer(nullptr);
    }
  } restored;
  setnavanswer(answerNav);
  std::filesystem::current_path(folder);
  gNavName = "mine";
  ASSERT_EQ(editor->newIconFile(""), 0);
  EXPECT_TRUE(std::filesystem::exists(path("mine.df1")));
  EXPECT_FALSE(std::filesystem::exists(path("mine")));
  editor->closeIconFile();
  gNavName = "mine.df1";
  ASSERT_EQ(editor->openIconFile(""), 0);
  EXPECT_EQ(editor->getTitle(), "Icon editor - mine.df1");
  editor->closeIconFile();
  gNavName = "other.DF1";
  ASSERT_EQ(editor->newIconFile(""), 0);
  EXPECT_TRUE(std::filesystem::exists(path("other.DF1")));
  editor->closeIconFile();
}

TEST_F(IconEditor, RecentFilesReopenAndGoneFilesLeaveTheList) {
  CFGinitialise();
  for (int i = 0; i < kRecentEntries; i++) reportErrorAndRemoveFromList(1, cfgPictureEditor, 1050);
  for (int i = 0; i < kRecentEntries; i++) reportErrorAndRemoveFromList(1, cfgPictureEditor, 1070);
  // (A third, older entry follows the one taken out below.)
  ASSERT_EQ(editor->newIconFile(path("THIRD.DF1")), 0);
  ASSERT_EQ(editor->newIconFile(path("FIRST.DF1")), 0);
  ASSERT_EQ(editor->newIconFile(path("SECOND.DF1")), 0);
  auto entries = editor->recents();
  ASSERT_GE(entries.size(), 2u);
  EXPECT_EQ(entries[0].second, "SECOND.DF1");
  EXPECT_EQ(entries[1].second, "FIRST.DF1");
  // The File menu lists them after its commands; the second line reopens
  // the first file.
  bool listed = false;
  for (const auto& l : editor->menulines(tqfZemraPicEditor::kMenuFile))
    listed = listed || (l.command == tqfZemraPicEditor::kCmdFirstRecent + 1 && l.text == "FIRST.DF1");
  EXPECT_TRUE(listed);
  editor->doLocMenu(tqfZemraPicEditor::kCmdFirstRecent + 1);
  EXPECT_EQ(editor->getTitle(), "Icon editor - FIRST.DF1");
  // A file that has gone is taken out of the list when chosen.
  editor->closeIconFile();
  std::filesystem::remove(path("SECOND.DF1"));
  entries = editor->recents();
  const size_t before = entries.size();
  ASSERT_EQ(entries[1].second, "SECOND.DF1");
  editor->doLocMenu(tqfZemraPicEditor::kCmdFirstRecent + 1);
  EXPECT_FALSE(editor->isopen());
  EXPECT_EQ(editor->recents().size(), before - 1);
  for (const auto& [where, name] : editor->recents())
    EXPECT_EQ(std::filesystem::path(where).filename().string(), name) << "each name stays with its path";
  CFGterminate();
}

TEST_F(IconEditor, TheBarsAreShownAndHidden) {
  using E = tqfZemraPicEditor;
  EXPECT_TRUE(editor->state(E::kCmdToolbar).checked);
  editor->doLocMenu(E::kCmdToolbar);
  EXPECT_FALSE(editor->tools()->isVisible(0));
  EXPECT_FALSE(editor->state(E::kCmdToolbar).checked);
  editor->doLocMenu(E::kCmdToolbar);
  EXPECT_TRUE(editor->tools()->isVisible(0));
}

// The status text message: shown, kept and put back in the status bar, on
// the help bar while the bar is hidden; a help context request still gets
// the window's answer (its title), and a context menu's end puts the text
// it found back instead of clearing it.
TEST_F(IconEditor, TheStatusTextIsShownKeptAndPutBack) {
  using E = tqfZemraPicEditor;
  const auto send = [&](unsigned long kind, const std::string& text) {
    hlpContextInfo info;
    info.text[0].set(text.c_str(), kCsetPlatform);
    const auto answer = WNDsendMessage(editor->hwnd(), tqfld::kMsgHelpRequest, kind, reinterpret_cast<unsigned long>(&info));
    return std::make_pair(answer, std::string(info.text[0].view()));
  };
  const std::string first = editor->statustext();
  const struct {
    unsigned long kind;
    std::string text, shown;
  } steps[] = {
      {tqfld::kHelpMenuStarts, "", first},         {tqfld::kHelpShowText, "Pick a colour", "Pick a colour"},
      {tqfld::kHelpMenuEnded, "", first},          {tqfld::kHelpShowText, "Second", "Second"},
      {tqfld::kHelpMenuStarts, "", "Second"},      {tqfld::kHelpShowText, "", ""},
      {tqfld::kHelpMenuEnded, "", "Second"},
  };
  for (const auto& s : steps) {
    EXPECT_EQ(send(s.kind, s.text).first, 1u) << s.kind;
    EXPECT_EQ(editor->statustext(), s.shown) << s.kind << " " << s.text;
  }
  EXPECT_TRUE(answers.helped.empty()) << "a shown status bar takes every text";
  const auto context = send(tqfld::kHelpContext, "");
  EXPECT_EQ(context.first, 1u);
  EXPECT_EQ(context.second, editor->getTitle()) << "the help context is the window's";
  editor->doLocMenu(E::kCmdStatusBar);
  ASSERT_FALSE(editor->state(E::kCmdStatusBar).checked);
  send(tqfld::kHelpShowText, "To the help bar");
  EXPECT_EQ(editor->statustext(), "Second");
  EXPECT_EQ(answers.helped, std::vector<std::string>{"To the help bar"});
}

// Each button's tip names what it does, over the button it belongs to.
TEST_F(IconEditor, TheToolbarsButtonsHaveTips) {
  using E = tqfZemraPicEditor;
  tqfPicTools* tools = editor->tools();
  const struct {
    int32_t command;
    const char* tip;
  } cases[] = {{kTool + tqfPicView::kPencil, "Pencil"},  {kTool + tqfPicView::kHotSpot, "Hot spot"},
               {E::kCmdOpenFile, "Open icon file..."}, {E::kCmdGrid, "Pixel grid"},
               {E::kCmdView32, "Show 32 x 32"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tip);
    const qrect r = tools->buttonrect(c.command);
    FLDtoolTip request;
    request.h = (r.left + r.right) / 2;
    request.v = (r.top + r.bottom) / 2;
    EXPECT_EQ(tools->WndProc(tools->hwnd(), 1035, 1, reinterpret_cast<unsigned long>(&request), 0), 1u);
    EXPECT_TRUE(request.filled);
    EXPECT_EQ(request.text.view(), c.tip);
    EXPECT_EQ(std::vector<int32_t>({request.rect.top, request.rect.left, request.rect.bottom, request.rect.right}),
              std::vector<int32_t>({r.top, r.left, r.bottom, r.right}));
  }
  // Between two buttons there is none.
  FLDtoolTip gap;
  gap.h = tools->buttonrect(E::kCmdCloseFile).right + 5;
  gap.v = 10;
  EXPECT_EQ(tools->WndProc(tools->hwnd(), 1035, 1, reinterpret_cast<unsigned long>(&gap), 0), 0u);
  EXPECT_FALSE(gap.filled);
}

int sReloads = 0;

TEST_F(IconEditor, SavingAndClosingReloadThePictureManagersPages) {
  sReloads = 0;
  gSetIconReloader([] { ++sReloads; });
  tool(tqfZemraPicEditor::kCmdSave);
  EXPECT_EQ(sReloads, 1);
  editor->closeIconFile();
  EXPECT_EQ(sReloads, 2);
  gSetIconReloader(nullptr);
}

TEST_F(IconEditor, AFreeSizePictureLargerThanThePaneScrolls) {
  editor->createNewPage("Free", kViewFree, 200, 100);
  ASSERT_EQ(editor->view()->mode(), kViewFree);
  tool(kTool + tqfPicView::kPencil);
  colour(kRedIndex);
  click(editor->view(), 5, 5);  // image pixel (0, 0) at zoom 10
  EXPECT_EQ(pagepixel(0, 0), red());
  // The arrow keys scroll, as far as the picture goes.
  qkey right = makekey(vkRight, 0, 0, 0);
  WNDdoKeyMessage(&right, kWMkeyDown);
  EXPECT_EQ(editor->view()->scrolled().h, 1);
  editor->view()->scrollby(500, 0);
  EXPECT_EQ(editor->view()->scrolled().h, 200 - 244 / editor->view()->zoom());
  editor->view()->scrollby(-500, 30);
  EXPECT_EQ(editor->view()->scrolled().h, 0);
  EXPECT_EQ(editor->view()->scrolled().v, 30);
  click(editor->view(), 5, 5);
  EXPECT_EQ(pagepixel(0, 30), red());
  // A stroke dragged past the pane's edge scrolls toward the pointer.
  drag(editor->view(), {{100, 100}, {100, 300}, {100, 300}});
  EXPECT_GT(editor->view()->scrolled().v, 30);
}

TEST_F(IconEditor, SelectionsMoveCopyAndGoThroughTheClipboard) {
  // A red block at (2, 2)-(4, 4) of the 16-pixel icon.
  tool(kTool + tqfPicView::kFillRect);
  colour(kRedIndex);
  drag(editor->view(), {pixel(2, 2), pixel(4, 4)});
  tool(kTool + tqfPicView::kSelect);
  // The Edit menu's lines as the window answers for them.
  const auto editmenu = [&] {
    FLDeditFlags f;
    editor->WndProc(kMsgEditState, kEditStateOfEditMenu, reinterpret_cast<intptr_t>(&f));
    return std::vector<int>(std::begin(f.on), std::end(f.on));
  };
  // Undo, cut, paste, copy, clear, select all, editable.
  clipboardclear();
  clipboardfinish();
  EXPECT_EQ(editmenu(), (std::vector<int>{1, 0, 0, 0, 0, 1, 1}));
  // A click at (0, 0) makes no selection; a click elsewhere one pixel.
  click(editor->view(), pixel(0, 0).first, pixel(0, 0).second);
  EXPECT_FALSE(editor->view()->hasselection());
  click(editor->view(), pixel(7, 7).first, pixel(7, 7).second);
  EXPECT_TRUE(editor->view()->hasselection());
  EXPECT_EQ(editmenu(), (std::vector<int>{1, 1, 0, 1, 1, 1, 1}));
  EXPECT_EQ(editor->view()->selection().right - editor->view()->selection().left, 0);
  // Selected and dragged three pixels right: white where it came from.
  drag(editor->view(), {pixel(2, 2), pixel(4, 4)});
  drag(editor->view(), {pixel(3, 3), pixel(6, 3)});
  EXPECT_EQ(pagepixel(6, 3), red());
  EXPECT_EQ(pagepixel(2, 3), kIconWhite);
  // With Control the drag leaves a copy behind.
  drag(editor->view(), {pixel(6, 3), pixel(6, 9)}, true);
  EXPECT_EQ(pagepixel(6, 9), red());
  EXPECT_EQ(pagepixel(6, 3), red());
  // Copied and pasted into another cell's image.
  editor->view()->copy();
  EXPECT_EQ(editmenu()[FLDeditFlags::kPaste], 1);
  click(editor->pagepane(), tqfPicPage::kCell + 20, 20);
  editor->view()->paste(false, nullptr);
  EXPECT_TRUE(editor->view()->hasselection());
  EXPECT_EQ(pagepixel(16 + 8, 8), red());  // stretched over the whole icon
  // Cut takes it out again.
  editor->view()->cut();
  EXPECT_EQ(pagepixel(16 + 8, 8), kIconWhite);
}

TEST_F(IconEditor, TheHotSpotToolSetsTheCursorsHotSpot) {
  editor->createNewPage("Cursors", kViewCursor, 0, 0);
  editor->pagepane()->choose(2, 2);  // the second cursor, its second 16-pixel cell
  editor->updateEditArea();
  editor->setNewIconID(300);
  tool(kTool + tqfPicView::kHotSpot);
  click(editor->view(), pixel(5, 3).first, pixel(5, 3).second);
  const BMPlookup& e = editor->entry(1);
  ASSERT_TRUE(e.hashotspots);
  EXPECT_EQ(e.hotspots[1][0], 5);  // h of the cell's point
  EXPECT_EQ(e.hotspots[1][1], 3);
  // The store keeps it with the cursor.
  BMPlookup stored[kIconCells];
  editor->store()->fetchIconIdArray(editor->currentpage(), stored);
  ASSERT_TRUE(stored[1].hashotspots);
  EXPECT_EQ(stored[1].hotspots[1][0], 5);
  EXPECT_EQ(stored[1].hotspots[1][1], 3);
}

}  // namespace
