// The field list windows: the window class editor's tree of fields nested
// in their containers with their icons, its marks following the design's
// selection and its clicks, keys and context menu working on the design,
// its settings kept for the next list; the report class editor's tree of
// sections and objects; both windows as drawn.

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "app/qappn.h"
#include "app/qbase.h"
#include "app/tests/rootfixture.h"
#include "core/data/crbtype.h"
#include "core/iface/appsvc.h"
#include "core/util/config.h"
#include "core/util/keys.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "fields/flddrag.h"
#include "fields/fldhelps.h"
#include "fields/tqfld.h"
#include "fields/tqwfld.h"
#include "fields/tqftabpane.h"
#include "ide/designsel.h"
#include "ide/ebrowser.h"
#include "ide/fltree.h"
#include "ide/tests/textdest.h"
#include "ide/repdesign.h"
#include "ide/repfieldlist.h"
#include "ide/repmod.h"
#include "ide/tqcfmtref.h"
#include "ide/tqffmtref.h"
#include "ide/tests/editorfx.h"
#include "ide/wfieldlist.h"
#include "ide/wndmod.h"
#include "library/appfmt.h"
#include "library/classdir.h"
#include "library/convrecords.h"
#include "library/inherit.h"
#include "engine/method/gnum.h"
#include "menus/qmenu.h"
#include "menus/toolgroupinst.h"
#include "menus/tooledit.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tests/golden.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"
#include "windows/wrprops.h"
#include "windows/wrrecords.h"

namespace {

constexpr int32_t kCmdFieldList = 23;
// The design's field type of a push button.
constexpr int32_t kPushButton = 3;

class FieldListWindow : public roottest::rootfx {
 public:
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
    run("Do $clib.$classes.Form.$objs.$add(kPushButton,50,40,20,100)");
    run("Do $clib.$classes.Form.$objs.$add(kGroupBox,80,20,100,200)");
    run("Do $clib.$classes.Form.$bobjs.$add(kBackRect,10,250,30,30)");
    ASSERT_EQ(tqcFmtref(kEditWindow, ref()).run(), 0);
    editor = tqfWndMod::find(ref());
    ASSERT_NE(editor, nullptr);
  }
  void TearDown() override {
    delete tqfWindowFieldList::smWindowFieldList;
    if (tqfWndMod* open = tqfWndMod::find(ref())) delete open;
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    setappservice(before);
    rootfx::TearDown();
  }
  fmtref ref() const { return fmtref{host.get(), cls}; }
  // The class's editor opened again, and its field list (null when
  // either cannot be had).
  tqfWindowFieldList* reopenlist() {
    if (tqcFmtref(kEditWindow, ref()).run() != 0) return nullptr;
    editor = tqfWndMod::find(ref());
    return editor != nullptr ? openlist() : nullptr;
  }
  tqfWindowFieldList* openlist() {
    if (!editor->localCommand(kCmdFieldList)) return nullptr;
    return tqfWindowFieldList::smWindowFieldList;
  }
  // The tree's lines: each node's level and text without icons, the
  // shown ones only with shown.
  static std::string lines(tqfFlTree* tree) {
    std::string out = tqfFlTree::plain(tree->root()->text);
    for (nodeItem* node : tree->allNodes()) out += " " + std::to_string(node->level) + ":" + tqfFlTree::plain(node->text);
    return out;
  }
  // A press on the tree's shown line (from 1), with shift.
  static void click(tqfFlTree* tree, int32_t line, bool shift = false) {
    const qrect r = tree->getLineRect(line);
    qpoint at{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>(r.left + 90)};
    qkey k = makekey(static_cast<uchar>(0), shift ? 1 : 0, 0, 0);
    tree->mouse(tree->hwnd(), kWMlButtonDown, &k, &at, 1);
    tree->mouse(tree->hwnd(), kWMlButtonUp, &k, &at, 1);
  }
  static bool marked(const nodeItem* node) { return (node->nodeFlags & tqfFlTree::kMarked) != 0; }
  // The field numbered n in the design.
  tqfld* field(int16_t n) { return editor->fieldof(n); }
  editortest::designsvc svc;
  appservice* before = nullptr;
  int32_t cls = 0;
  tqfWndMod* editor = nullptr;
};

// The tree shows the class, then its fields by number, the button made in
// the group box under the box's line, the background object last; each
// line begins with its icon (and the root with the class's) while icons
// show, and without them the texts lose their escapes and the lines their
// spacing. A field made in the design gets its line at its number's place.
TEST_F(FieldListWindow, TheTreeNestsTheFieldsInTheirContainers) {
  tqfWindowFieldList* list = openlist();
  ASSERT_NE(list, nullptr);
  tqfFlTree* tree = list->tree();
  ASSERT_NE(tree, nullptr);
  // A button in the group box: its record links it to the box.
  run("Do $clib.$classes.Form.$objs.$add(kPushButton,120,40,20,100)");
  {
    classholder c(ref());
    ASSERT_NE(c.get(), nullptr);
    wrrec::recordof(*c.get(), 4, 1)->setlong(convrec::kObjLink, 3);
  }
  editor->rebuild();
  ASSERT_EQ(field(4)->parent(), field(3)) << "in the box";
  const std::string names = "Form 2:form_kentry_1001 2:form_kpushbutton_1002 2:form_kgroupbox_1003 "
                            "3:form_kpushbutton_1005 2:1004";
  EXPECT_EQ(lines(tree), names);
  EXPECT_EQ(list->count(), 5u);
  EXPECT_EQ(list->fieldof(3), field(4));
  str255 title;
  list->title(title);
  EXPECT_EQ(std::string(title.view()), "Window field list: Form");
  // Icons: the root's class icon, an entry's and a button's field icons.
  EXPECT_EQ(tree->root()->text.substr(0, 11), std::string("\x1b\x09") + "000006A8#");
  nodeItem* entry = tree->nodeof(field(1));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->text.substr(0, 11), std::string("\x1b\x09") + "0000070B#");
  EXPECT_EQ(entry->text.substr(11, 11), std::string("\x1b\x03") + "00000020#");
  EXPECT_EQ(tree->extraLineSpacing, tqfFlTree::kSpacingIcons);
  ASSERT_TRUE(list->doLocMenu(tqfFieldList::kCmdIcons));
  EXPECT_EQ(entry->text, "form_kentry_1001");
  EXPECT_EQ(tree->extraLineSpacing, tqfFlTree::kSpacingPlain);
  EXPECT_EQ(lines(tree), names);
  // The box's line opens to the button inside it.
  nodeItem* box = tree->nodeof(field(3));
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->expanded());
  ASSERT_TRUE(list->doLocMenu(tqfFieldList::kCmdExpandAll));
  EXPECT_TRUE(box->expanded());
  // Deleted in the design, the box takes the button's line with its own.
  editor->selectAll(false);
  designsel::selectField(editor, field(3), true);
  ASSERT_TRUE(editor->deleteSelected());
  EXPECT_EQ(lines(tree), "Form 2:form_kentry_1001 2:form_kpushbutton_1002 2:1004");
  // The editor closing empties the list; the window stays.
  delete editor;
  editor = nullptr;
  EXPECT_EQ(list->editor(), nullptr);
  EXPECT_EQ(tree->root(), nullptr);
  list->title(title);
  EXPECT_EQ(std::string(title.view()), "Window field list");
}

// The marks of the lines follow the design's selection, the class's line
// marked exactly when nothing is selected.
// The printed tree: each line's name indented by its level, no escape
// printed, and a data line's row in the columns after its name.
TEST_F(FieldListWindow, ThePrintedTreeShowsEachLineAndADataLinesRow) {
  tqfWindowFieldList* list = openlist();
  ASSERT_NE(list, nullptr);
  tqfFlTree* tree = list->tree();
  nodeItem* entry = tree->nodeof(field(1));
  ASSERT_NE(entry, nullptr);
  // As a line of level 2 prints: its start at 0, its icon, the screen's
  // name position made one ending at 60, the name placed at 40; a text
  // without positions gets its name's place at the start (40 - 20).
  const std::string icon = entry->text.substr(0, 11);
  EXPECT_EQ(icon.substr(0, 2), "\x1b\x09") << "the icons are shown";
  const auto esc = [](char code, uint32_t points) {
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08X", points);
    return std::string("\x1b") + code + hex + "#";
  };
  EXPECT_EQ(tqfFlTree::printedText(entry->text, 2),
            esc('\x03', 0) + icon + esc('\x05', 60) + esc('\x03', 40) + "form_kentry_1001");
  EXPECT_EQ(tqfFlTree::printedText("form", 2), esc('\x03', 0) + esc('\x03', 20) + "form");
  EXPECT_EQ(tqfFlTree::printedText("form", 1), esc('\x03', 20) + "form") << "the class's line";
  entry->hasColumnData = true;
  entry->columnData = "\tChar\t30\tThe name\t";
  methtest::textdest dest(testing::TempDir() + "fieldlist-print.txt");
  ASSERT_EQ(list->print(), 0u);
  const std::string printed = dest.take();
  EXPECT_EQ(printed.find('\x1b'), std::string::npos) << "no escape printed";
  std::istringstream lines(printed);
  std::string line, entryLine;
  while (std::getline(lines, line))
    if (line.find("form_kentry_1001") != std::string::npos) entryLine = line;
  ASSERT_FALSE(entryLine.empty()) << printed;
  // The first two of the row's columns (the page's 120 characters end
  // before the others).
  const size_t name = entryLine.find("form_kentry_1001"), type = entryLine.find("Char"),
               length = entryLine.find("30");
  ASSERT_NE(type, std::string::npos) << entryLine;
  ASSERT_NE(length, std::string::npos) << entryLine;
  EXPECT_LT(name, type);
  EXPECT_LT(type, length);
  EXPECT_NE(printed.find("form_kgroupbox_1003"), std::string::npos);
}

// Data lines ahead of the first field's line print under the root's own
// line, a level further in than they would alone.
TEST_F(FieldListWindow, DataLinesAheadOfTheFieldsPrintUnderTheRootsLine) {
  tqfWindowFieldList* list = openlist();
  ASSERT_NE(list, nullptr);
  tqfFlTree* tree = list->tree();
  ASSERT_NE(tree->root(), nullptr);
  const std::string root = tqfFlTree::plain(tree->root()->text);
  ASSERT_FALSE(root.empty());
  const auto printedlines = [&] {
    methtest::textdest dest(testing::TempDir() + "fieldlist-print-data.txt");
    EXPECT_EQ(list->print(), 0u);
    std::istringstream in(dest.take());
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
      if (line.find_first_not_of(' ') != std::string::npos) out.push_back(line);
    return out;
  };
  // Past the page's title and the headings.
  const auto find = [](const std::vector<std::string>& lines, const std::string& what) {
    for (size_t k = 2; k < lines.size(); ++k)
      if (lines[k].find(what) != std::string::npos) return static_cast<int>(k);
    return -1;
  };
  EXPECT_EQ(find(printedlines(), root), -1) << "the root's line prints only ahead of data lines";
  // A data line's text as the tree makes it: its icon, then its name's
  // position.
  const std::string icon = std::string("\x1b\x09") + "000006A8#", place = std::string("\x1b\x03") + "00000020#";
  nodeItem* data = tree->addNewItem(icon + place + "counter", 0, 0, false, tree->root(), 1, nullptr, nullptr, true);
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(tree->fieldof(tree->allNodes().front()), nullptr);
  const std::vector<std::string> lines = printedlines();
  const int rootline = find(lines, root), dataline = find(lines, "counter");
  ASSERT_GE(rootline, 0);
  ASSERT_GT(dataline, rootline);
  const int entry = find(lines, "form_kentry_1001");
  ASSERT_GT(entry, dataline);
  EXPECT_GT(lines[static_cast<size_t>(dataline)].find("counter"), lines[static_cast<size_t>(entry)].find("form_kentry_1001"))
      << "the data line one level further in than a field line of its level";
  // Each name at its level's place: the class's line at 40 points, a
  // field's (level 2) at 40, the data line ahead of them (one level
  // deeper than its own 2) at 60; the device's cells are 1000 units wide
  // from the page's 2000-unit margin.
  const auto column = [](int32_t points) { return static_cast<size_t>((2000 + points * 25400 / 72) / 1000); };
  EXPECT_EQ(lines[static_cast<size_t>(rootline)].find(root), column(40));
  EXPECT_EQ(lines[static_cast<size_t>(dataline)].find("counter"), column(60));
  EXPECT_EQ(lines[static_cast<size_t>(entry)].find("form_kentry_1001"), column(40));
}

TEST_F(FieldListWindow, TheMarksFollowTheDesignsSelection) {
  tqfWindowFieldList* list = openlist();
  ASSERT_NE(list, nullptr);
  tqfFlTree* tree = list->tree();
  nodeItem* first = tree->nodeof(field(1));
  nodeItem* second = tree->nodeof(field(2));
  ASSERT_TRUE(first && second);
  EXPECT_TRUE(marked(tree->root()));
  designsel::selectField(editor, field(2), true);
  EXPECT_TRUE(marked(second));
  EXPECT_FALSE(marked(first));
  EXPECT_FALSE(marked(tree->root()));
  designsel::selectField(editor, field(1), true);
  designsel::selectField(editor, field(2), false);
  EXPECT_TRUE(marked(first));
  EXPECT_FALSE(marked(second));
  EXPECT_FALSE(marked(tree->root()));
  editor->selectAll(false);
  EXPECT_FALSE(marked(first));
  EXPECT_TRUE(marked(tree->root()));
}

// A press on a line selects its field alone; with shift it is added, and
// taken away again; a press on the class's line selects none; backspace
// in the list deletes what is selected in the design.
TEST_F(FieldListWindow, ClicksAndKeysInTheListWorkOnTheDesign) {
  tqfWindowFieldList* list = openlist();
  ASSERT_NE(list, nullptr);
  tqfFlTree* tree = list->tree();
  const struct {
    int32_t line;
    bool shift;
    const char* selected;  // the numbers of the fields selected after it
  } steps[] = {{2, false, "1"}, {3, true, "12"}, {2, true, "2"}, {4, false, "3"}, {1, false, ""}, {3, false, "2"}};
  for (const auto& s : steps) {
    click(tree, s.line, s.shift);
    std::string selected;
    for (tqfld* f : editor->selection()) selected += std::to_string(f->udnumber());
    EXPECT_EQ(selected, s.selected) << "line " << s.line;
    EXPECT_EQ(marked(tree->root()), selected.empty()) << "line " << s.line;
  }
  // The Edit menu's clear, chosen while the list is in front, acts on
  // the design.
  constexpr intptr_t kEditMenu = 2, kClear = 5;
  click(tree, 4);
  ASSERT_EQ(editor->selection().size(), 1u);
  list->WndProc(tqfld::kMsgEditCommand, kEditMenu, kClear);
  EXPECT_EQ(lines(tree), "Form 2:form_kentry_1001 2:form_kpushbutton_1002 2:1004");
  click(tree, 3);
  qkey back = makekey(vkBackspace, 0, 0, 0);
  ASSERT_TRUE(tree->key(tree->hwnd(), kWMkeyDown, &back, 1));
  EXPECT_EQ(lines(tree), "Form 2:form_kentry_1001 2:1004");
  EXPECT_TRUE(marked(tree->root()));
}

// The context menu: methods for the class's line and for fields, not for
// a background object; the icons line checked while icons show; no modify
// line outside the data view. Its methods command opens the methods of
// the line's field.
TEST_F(FieldListWindow, TheContextMenuFollowsItsLine) {
  tqfWindowFieldList* list = openlist();
  ASSERT_NE(list, nullptr);
  tqfFlTree* tree = list->tree();
  // The background object's line is the last.
  nodeItem* object = tree->nodeof(list->fieldof(list->count() - 1));
  ASSERT_NE(object, nullptr);
  const struct {
    nodeItem* node;
    bool methods;
  } rows[] = {{tree->root(), true}, {tree->nodeof(field(1)), true}, {object, false}, {nullptr, false}};
  for (const auto& r : rows) {
    qmenu menu;
    tree->fillContextMenu(r.node, menu);
    EXPECT_EQ(menu.isenabled(tqfFieldList::kCmdMethods), r.methods);
    EXPECT_TRUE(menu.ischecked(tqfFieldList::kCmdIcons));
    EXPECT_FALSE(menu.isenabled(tqfFieldList::kCmdModify));
  }
  qmenu menu;
  tree->fillContextMenu(tree->nodeof(field(2)), menu);
  EXPECT_EQ(tree->contextField(), field(2));
  ASSERT_TRUE(list->doLocMenu(tqfFieldList::kCmdMethods));
  EXPECT_EQ(editortest::methodeditorsopen(ref()), 1);
  editortest::closemethodeditors(ref());
}

// The settings saved from the context menu are the next list's: icons
// off and the window's place; a kept place of all zeros is passed over.
TEST_F(FieldListWindow, TheSettingsAreKeptForTheNextList) {
  tqfWindowFieldList* list = openlist();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->tree()->options & tqfFlTree::kOptIcons) << "on without settings";
  ASSERT_TRUE(list->doLocMenu(tqfFieldList::kCmdIcons));
  qrect place{};
  list->getwnd()->getwrect(place);
  place.top += 30, place.bottom += 30, place.left -= 40, place.right -= 40;
  list->getwnd()->setwrect(place, 0);
  ASSERT_TRUE(list->doLocMenu(tqfFieldList::kCmdSaveSettings));
  delete list;
  ASSERT_EQ(tqfWindowFieldList::smWindowFieldList, nullptr);
  list = openlist();
  ASSERT_NE(list, nullptr);
  EXPECT_FALSE(list->tree()->options & tqfFlTree::kOptIcons);
  qrect now{};
  list->getwnd()->getwrect(now);
  EXPECT_EQ(now.top, place.top);
  EXPECT_EQ(now.left, place.left);
  EXPECT_EQ(tqfFlTree::plain(list->tree()->root()->text), list->tree()->root()->text) << "no icons";
  // Asked again, the open list is only aimed at the editor and comes
  // forward.
  EXPECT_EQ(openlist(), list);
  delete list;
  CFGsetConfigRect(tqfWindowFieldList::kGroup, qrect{0, 0, 0, 0});
  list = openlist();
  ASSERT_NE(list, nullptr);
  list->getwnd()->getwrect(now);
  EXPECT_NE(now.top, place.top) << "the window's own place";
  // Closed by its window, the list is gone; the editor goes on without it.
  list->getwnd()->wclose(1, 0);
  EXPECT_EQ(tqfWindowFieldList::smWindowFieldList, nullptr);
  EXPECT_EQ(tqfWindowFieldList::open(editor, false), nullptr) << "made only when asked to come forward";
  designsel::selectField(editor, field(1), true);
  EXPECT_TRUE(field(1)->isdesignselected());
}

// The list as drawn: the class's line, the fields with their icons, the
// selected field's line marked.
TEST_F(FieldListWindow, TheWindowIsDrawnWithItsTree) {
  tqfWindowFieldList* list = openlist();
  ASSERT_NE(list, nullptr);
  designsel::selectField(editor, field(2), true);
  list->getwnd()->tofront(1, 1);
  wndevents::updateWindows();
  OSwindow* os = list->getwnd()->window();
  ASSERT_NE(os, nullptr);
  EXPECT_TRUE(golden::matches(os->backbuffer(), "field_list_window", golden::tolerance{8, 60}));
}

// The context menu asked for on a line, or by the keyboard on the
// current line, shows its lines for that line; the line picked runs.
class pickedmenu : public fldmenuservice {
 public:
  int32_t popuplines(int32_t resno, HWNDstruct*, const qpoint&, const std::vector<menuline>& shown,
                     bool& opened) override {
    title = resno;
    lines = shown;
    opened = true;
    return pick;
  }
  bool enabled(int32_t id) const {
    for (const menuline& l : lines)
      if (l.id == id) return l.enabled;
    return false;
  }
  int32_t title = 0, pick = 0;
  std::vector<menuline> lines;
};

TEST_F(FieldListWindow, TheContextMenuShowsAndRunsItsLines) {
  tqfWindowFieldList* list = openlist();
  ASSERT_NE(list, nullptr);
  tqfFlTree* tree = list->tree();
  pickedmenu menus;
  fldmenuservice* was = setfldmenuservice(&menus);
  // On the background object's line (the last): no methods; icons picked.
  FLDcontextMenuRequest request;
  request.field = tree;
  const qrect last = tree->getLineRect(tree->lineCnt());
  request.point = qpoint{static_cast<int16_t>((last.top + last.bottom) / 2), 40};
  menus.pick = tqfFieldList::kCmdIcons;
  EXPECT_EQ(tree->contextMenuRequest(request), kCtxFilled);
  EXPECT_EQ(menus.title, tqfFieldList::kContextMenu);
  EXPECT_FALSE(menus.enabled(tqfFieldList::kCmdMethods));
  EXPECT_TRUE(menus.enabled(tqfFieldList::kCmdIcons));
  EXPECT_FALSE(tree->options & tqfFlTree::kOptIcons) << "the line picked ran";
  EXPECT_EQ(tree->curLine(), tree->lineCnt()) << "the line asked on is current";
  // By the keyboard: the current line, the class's.
  tree->setcline(1, 0, 0, 0);
  request.point = qpoint{-1, -1};
  menus.pick = 0;
  EXPECT_EQ(tree->contextMenuRequest(request), kCtxFilled);
  EXPECT_TRUE(menus.enabled(tqfFieldList::kCmdMethods));
  EXPECT_EQ(tree->contextField(), nullptr) << "the class";
  setfldmenuservice(was);
}

// A press on the line of a field on a tab pane's hidden pane shows that
// pane first, then selects the field.
TEST_F(FieldListWindow, APressOnAFieldOfAHiddenPaneShowsThePane) {
  run("Do $clib.$classes.Form.$objs.$add(kTabPane,10,300,120,160)");
  run("Do $clib.$classes.Form.$objs.$add(kPushButton,40,320,20,80)");
  {
    classholder c(ref());
    ASSERT_NE(c.get(), nullptr);
    wrrec::recordof(*c.get(), 5, 1)->setlong(convrec::kObjLink, 4);
  }
  editor->rebuild();
  auto* tabs = dynamic_cast<tqfTabPane*>(field(4));
  ASSERT_NE(tabs, nullptr);
  tqfld* button = field(5);
  ASSERT_NE(button, nullptr);
  // Two panes at least: the button on the last, the first shown.
  int16_t pane = tabs->insertTabPane(0);
  if (pane <= 1) pane = tabs->insertTabPane(0);
  tabs->movetopane(button, pane);
  tabs->setTabPane(1, false);
  ASSERT_NE(tabs->currentPane(), pane);
  tqfWindowFieldList* list = openlist();
  ASSERT_NE(list, nullptr);
  nodeItem* node = list->tree()->nodeof(button);
  ASSERT_NE(node, nullptr) << "listed under the tab pane";
  EXPECT_EQ(node->parentNode, list->tree()->nodeof(tabs));
  list->tree()->clickNode(node, false, false);
  EXPECT_EQ(tabs->currentPane(), pane);
  EXPECT_TRUE(button->isdesignselected());
}

// A line dragged out carries its field's notation item.
TEST_F(FieldListWindow, ALineDraggedOutCarriesItsFieldsItem) {
  tqfWindowFieldList* list = openlist();
  ASSERT_NE(list, nullptr);
  tqfFlTree* tree = list->tree();
  tree->setcline(3, 0, 0, 0);
  FLDdragDrop drag;
  ASSERT_TRUE(tree->dragDrop(tree->hwnd(), kMsgDragDrop, kDragSetType, reinterpret_cast<unsigned long>(&drag), 1));
  tqitemref* item = drag.getDragValue(0).getitemref(0, 1);
  ASSERT_NE(item, nullptr);
  locptype loc;
  loc.set(ref());
  fldval text;
  item->fullname(loc, text, 0, 0, 1);
  str255 name;
  text.getchar(name, 0);
  EXPECT_NE(std::string(name.view()).find("form_kpushbutton_1002"), std::string::npos) << name.view();
}

// The data view, a designer class's only: the heading's columns, and
// under a field the line of its data name, renewed when the name
// changes; switched off, the lines go and the heading with them.
class DesignerServices : public editortest::designsvc {
 public:
  bool isquorvel() override { return true; }
};

TEST_F(FieldListWindow, TheDataViewShowsTheFieldsDataNames) {
  DesignerServices designer;
  struct restore {
    appservice* was;
    ~restore() { setappservice(was); }
  } restored{setappservice(&designer)};
  // The class's superclass is set while no editor has it open.
  delete editor;
  newclass("qv_window", kFmtWindow);
  run("Do $clib.$classes.Form.$superclass.$assign('qv_window')");
  ASSERT_TRUE(ref().isQUorvelClass());
  run("Do $clib.$classes.Form.$objs.form_kentry_1001.$fieldname.$assign('#S1')");
  EXPECT_EQ(run("set s to $clib.$classes.Form.$objs.form_kentry_1001.$fieldname").s, "#S1");
  tqfWindowFieldList* list = reopenlist();
  ASSERT_NE(list, nullptr);
  tqfFlTree* tree = list->tree();
  ASSERT_TRUE(tree->options & tqfFlTree::kOptDataView);
  EXPECT_FALSE(tree->headingHidden);
  EXPECT_EQ(tree->columnCount(), 5);
  nodeItem* entry = tree->nodeof(field(1));
  ASSERT_NE(entry, nullptr);
  ASSERT_EQ(entry->children.size(), 1u);
  EXPECT_EQ(tqfFlTree::plain(entry->children[0]->text), "#S1");
  // Named anew in the design (as the inspector names it), the field's
  // line follows.
  {
    fldval name;
    name.setchar(str255("#S2", kCsetNative), 0);
    fldval* parms[1] = {&name};
    tqitemref item;
    locptype loc;
    loc.set(ref());
    valpasstype vp(&item, loc, reinterpret_cast<uchar*>(parms), -1);
    fldval result;
    ASSERT_TRUE(field(1)->udAttribStyle(&item, kAttDataName, tqfld::kOpAssign, 0, vp, result));
  }
  ASSERT_EQ(entry->children.size(), 1u);
  EXPECT_EQ(tqfFlTree::plain(entry->children[0]->text), "#S2");
  ASSERT_TRUE(list->doLocMenu(tqfFieldList::kCmdDataView));
  entry = tree->nodeof(field(1));
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(entry->children.empty());
  EXPECT_TRUE(tree->headingHidden);
}

// A window class showing its status bar lists it under its own text.
TEST_F(FieldListWindow, TheStatusBarHasItsLine) {
  delete editor;
  run("Do $clib.$classes.Form.$showstatusbar.$assign(kTrue)");
  ASSERT_EQ(tqcFmtref(kEditWindow, ref()).run(), 0);
  editor = tqfWndMod::find(ref());
  ASSERT_NE(editor, nullptr);
  tqfWindowFieldList* list = openlist();
  ASSERT_NE(list, nullptr);
  EXPECT_NE(lines(list->tree()).find("2:Status bar"), std::string::npos) << lines(list->tree());
}

// A field the superclass defines stands in the inherited colour, the
// class's own in the tree's.
TEST_F(FieldListWindow, AnInheritedFieldShowsInTheInheritedColour) {
  delete editor;
  newclass("Base", kFmtWindow);
  run("Do $clib.$classes.Base.$objs.$add(kEntry,160,20,20,100)");
  run("Do $clib.$classes.Form.$superclass.$assign('Base')");
  ASSERT_EQ(tqcFmtref(kEditWindow, ref()).run(), 0);
  editor = tqfWndMod::find(ref());
  ASSERT_NE(editor, nullptr);
  tqfWindowFieldList* list = openlist();
  ASSERT_NE(list, nullptr);
  int inherited = 0, own = 0;
  for (nodeItem* node : list->tree()->allNodes()) {
    tqfld* f = list->tree()->fieldof(node);
    ASSERT_NE(f, nullptr);
    if (f->classlevel() != 0) {
      ++inherited;
      EXPECT_EQ(node->textColour, tqfld::inheritedColour());
    } else {
      ++own;
      EXPECT_EQ(node->textColour, nodeItem::kDefaultColour);
    }
  }
  EXPECT_EQ(inherited, 1);
  EXPECT_EQ(own, 4);
}

// In the data view the window's menus lead the class's lines in bar
// order, each menu class with its lines.
TEST_F(FieldListWindow, TheDataViewShowsTheWindowsMenus) {
  DesignerServices designer;
  struct restore {
    appservice* was;
    ~restore() { setappservice(was); }
  } restored{setappservice(&designer)};
  for (const char* name : {"Alpha", "Beta"}) {
    const std::string menu = std::string("M") + name;
    newclass(menu.c_str(), kFmtMenu);
    run("do $clib.$classes." + menu + ".$title.$assign('" + name + "')\ndo $clib.$classes." + menu +
        ".$objs.$add('Go " + name + "')");
  }
  delete editor;
  newclass("qv_window", kFmtWindow);
  run("Do $clib.$classes.Form.$superclass.$assign('qv_window')");
  {
    classholder c(ref());
    ASSERT_NE(c.get(), nullptr);
    ASSERT_TRUE(wrprops::setwmenus(*c.get(), "MAlpha,MBeta"));
    ASSERT_EQ(host->save(cls, nullptr), 0);
  }
  ASSERT_EQ(tqcFmtref(kEditWindow, ref()).run(), 0);
  editor = tqfWndMod::find(ref());
  ASSERT_NE(editor, nullptr);
  tqfWindowFieldList* list = openlist();
  ASSERT_NE(list, nullptr);
  const std::string shown = lines(list->tree());
  EXPECT_EQ(shown.substr(0, shown.find(" 2:form_")), "Form 2:MAlpha 3:Go Alpha 2:MBeta 3:Go Beta")
      << shown;
}

// In the data view each tool group of the window's toolbar stands first
// under the class (a later group above an earlier one), with its tools.
TEST_F(FieldListWindow, TheDataViewShowsTheWindowsToolGroups) {
  DesignerServices designer;
  struct restore {
    appservice* was;
    gnumservice* program;
    ~restore() {
      setappservice(was);
      setgnumservice(program);
    }
  } restored{setappservice(&designer), setgnumservice(nullptr)};
  // A development program: the design side takes part.
  gnumservice development;
  setgnumservice(&development);
  for (auto [name, count] : {std::pair{"Alpha", 2}, std::pair{"Beta", 1}}) {
    const fmtref t{host.get(), newclass(name, kFmtToolbar)};
    std::unique_ptr<tooleditor> e;
    ASSERT_EQ(tooleditor::open(t, e), 0);
    for (int i = 0; i < count; i++) ASSERT_NE(e->inserttool(999, kToolButton), 0);
  }
  delete editor;
  newclass("qv_window", kFmtWindow);
  run("Do $clib.$classes.Form.$superclass.$assign('qv_window')");
  {
    classholder c(ref());
    ASSERT_NE(c.get(), nullptr);
    wrprops::settoolbar(*c.get(), 1);
    wrprops::settoolbarName(*c.get(), str255("Alpha,Beta", kCsetNative));
    ASSERT_EQ(host->save(cls, nullptr), 0);
  }
  ASSERT_EQ(tqcFmtref(kEditWindow, ref()).run(), 0);
  editor = tqfWndMod::find(ref());
  ASSERT_NE(editor, nullptr);
  tqfWindowFieldList* list = openlist();
  ASSERT_NE(list, nullptr);
  const std::string shown = lines(list->tree());
  EXPECT_EQ(shown.substr(0, shown.find(" 2:form_")), "Form 2:Beta 3:_1001 2:Alpha 3:_1001 3:_1002")
      << shown;
}

// The open list follows the editor opened; coming to the front it shows
// the front-most window class editor, passing over a report editor in
// front of it; a renamed class is shown by its new name.
TEST_F(FieldListWindow, TheListFollowsTheEditorInFront) {
  tqfWindowFieldList* list = openlist();
  ASSERT_NE(list, nullptr);
  const fmtref other{host.get(), newclass("Other", kFmtWindow)};
  ASSERT_EQ(tqcFmtref(kEditWindow, other).run(), 0);
  tqfWndMod* second = tqfWndMod::find(other);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(list->editor(), second);
  editor->getwnd()->tofront(1, 1);
  EXPECT_EQ(list->editor(), second) << "only an editor opened re-aims it";
  const fmtref report{host.get(), newclass("Invoice", kFmtReport)};
  ASSERT_EQ(tqcFmtref(kEditReport, report).run(), 0);
  list->WndProc(list->hwnd(), kWMncActivate, 1, 0, 0);
  EXPECT_EQ(list->editor(), editor) << "the front-most window class editor";
  delete tqfRepMod::find(report);
  // The class command that renames a class.
  constexpr short kRenameClass = 70;
  str255 name("Renamed", kCsetNative);
  fmtref form = ref();
  ASSERT_EQ(form.dofcmd(kRenameClass, &name), 0);
  str255 title;
  list->title(title);
  EXPECT_EQ(std::string(title.view()), "Window field list: Renamed");
  EXPECT_EQ(tqfFlTree::plain(list->tree()->root()->text), "Renamed");
  delete second;
  EXPECT_EQ(list->editor(), editor) << "another editor closing leaves the list as it is";
}

// Of the fields of one container with one number only the first in the
// child chain is listed, but for the numbers 0 and 16384, which any
// number of fields share.
TEST(FieldListNumbers, OnlyTheFirstFieldOfANumberIsListed) {
  tqwfld editor(tqfld::kWindowEditorKind);
  const int16_t numbers[] = {2, 1, 2, 0, 0, tqwfld::kMostUdNumber + 1, tqwfld::kMostUdNumber + 1, 3};
  std::vector<tqfld*> made;
  for (int16_t n : numbers) {
    FLDcreateStruct c;
    c.parent = &editor;
    c.insertafter = editor.lastchild();
    c.fieldnumber = static_cast<short>(made.size() + 1);
    made.push_back(new tqfld(&c));
    made.back()->setudnumber(n);
    made.back()->state(3) |= tqfld::kState3UserDefined;
  }
  tqfWindowFieldList list(&editor);
  std::string listed;
  for (size_t n = 0; n < list.count(); ++n) listed += std::to_string(list.fieldof(n)->fieldnumber()) + " ";
  // By number: the two 0s, 1, the first 2, 3, the two 16384s.
  EXPECT_EQ(listed, "4 5 2 1 8 6 7 ");
}

// The report class editor's list: the sections with their objects, a
// press on an object's line selects it on the paper, and the list as
// drawn with every section open.
class ReportFieldListWindow : public roottest::rootfx {
 protected:
  void SetUp() override {
    rootfx::SetUp();
    before = setappservice(&svc);
    host->setcuruser(0);
    WND_init();
    rep = newclass("Invoice", kFmtReport);
    run("Do $clib.$classes.Invoice.$objs.$add(kEntry,2,0.5,0.25,1)");
    run("Do $clib.$classes.Invoice.$objs.$add(kSectionMarker,kRecordSection,4,0,0,0)");
    run("Do $clib.$classes.Invoice.$objs.$add(kEntry,6,0.5,0.25,1)");
    ASSERT_EQ(tqcFmtref(kEditReport, fmtref{host.get(), rep}).run(), 0);
    editor = tqfRepMod::find(fmtref{host.get(), rep});
    ASSERT_NE(editor, nullptr);
  }
  void TearDown() override {
    delete tqfReportFieldList::smReportFieldList;
    delete tqfRepMod::find(fmtref{host.get(), rep});
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    setappservice(before);
    rootfx::TearDown();
  }
  editortest::designsvc svc;
  appservice* before = nullptr;
  int32_t rep = 0;
  tqfRepMod* editor = nullptr;
};

TEST_F(ReportFieldListWindow, APressOnAnObjectsLineSelectsItOnThePaper) {
  ASSERT_TRUE(editor->doLocMenu(tqfRepMod::kCmdFieldList));
  tqfReportFieldList* list = tqfReportFieldList::smReportFieldList;
  ASSERT_NE(list, nullptr);
  tqfFlTree* tree = list->tree();
  ASSERT_TRUE(list->doLocMenu(tqfFieldList::kCmdExpandAll));
  // 1 Invoice, 2 Record, 3 its entry, 4 Section, 5 Outside the sections,
  // 6 the entry above the first section.
  EXPECT_EQ(tree->lineCnt(), 6);
  FieldListWindow::click(tree, 3);
  tqfRepModClient* d = editor->designer();
  ASSERT_EQ(d->selected().size(), 1u);
  EXPECT_EQ(d->objects()[static_cast<size_t>(d->selected().front())].name, "invoice_kentry_1003");
  FieldListWindow::click(tree, 6, true);
  EXPECT_EQ(d->selected().size(), 2u);
  EXPECT_FALSE(FieldListWindow::marked(tree->root()));
  // A press on the paper outside every object selects none: the list's
  // marks follow.
  qkey k = makekey(static_cast<uchar>(0), 0, 0, 0);
  qpoint at{static_cast<int16_t>(d->linetop(5) + 2), static_cast<int16_t>(d->marginrect().left + 300)};
  d->mouse(d->hwnd(), kWMlButtonDown, &k, &at, 1);
  d->mouse(d->hwnd(), kWMlButtonUp, &k, &at, 1);
  EXPECT_TRUE(d->selected().empty());
  EXPECT_TRUE(FieldListWindow::marked(tree->root()));
  FieldListWindow::click(tree, 2);
  EXPECT_TRUE(d->sectionselected()) << "the record section";
  list->getwnd()->tofront(1, 1);
  wndevents::updateWindows();
  OSwindow* os = list->getwnd()->window();
  ASSERT_NE(os, nullptr);
  EXPECT_TRUE(golden::matches(os->backbuffer(), "report_field_list", golden::tolerance{8, 60}));
}

}  // namespace

namespace {

// Modify on a data line of a designer class asks the IDE browser (its
// "$eb_modifyfld") to change the data of the field the line lies under,
// saying whether the line carries a data row.
TEST_F(FieldListWindow, ModifyAsksTheBrowserForTheLinesField) {
  DesignerServices designer;
  struct restore {
    appservice* was;
    uchar edition;
    ~restore() {
      qbase::cleanUpTools();
      qappn::setquorvel(edition);
      setappservice(was);
    }
  } restored{setappservice(&designer), qappn::quorvel};
  delete editor;
  newclass("qv_window", kFmtWindow);
  run("Do $clib.$classes.Form.$superclass.$assign('qv_window')");
  run("Do $clib.$classes.Form.$objs.form_kentry_1001.$fieldname.$assign('#S1')");
  // The browser: a task of the IDE's library that logs what it is asked.
  host->setidelibrary(1);
  qappn::setquorvel(1);
  int32_t task = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("Browser", kCsetNative), kFmtTask, task), 0);
  addvar(host.get(), task, 121, "log", kCharacter);
  storetext(host.get(), task, 0, 0, "$construct", "Do $root.$modes.$installtool(kIdeTool8)");
  storetext(host.get(), task, 0, 1, "$eb_modifyfld", "set log to concat(log,f.$name,' ',n,';')",
            {{"f", kItemref}, {"n", kInteger}}, 2);
  run("make r refer to $root.$tasks.$add('Browser','b1')");
  ASSERT_TRUE(ebrowser::present(ebrowser::kKindEdition));
  tqfWindowFieldList* list = reopenlist();
  ASSERT_NE(list, nullptr);
  tqfFlTree* tree = list->tree();
  nodeItem* entry = tree->nodeof(field(1));
  ASSERT_NE(entry, nullptr);
  ASSERT_EQ(entry->children.size(), 1u);
  nodeItem* data = entry->children[0];
  qmenu menu;
  tree->fillContextMenu(data, menu);
  menu.close(0, 0);
  ASSERT_TRUE(list->doLocMenu(tqfFieldList::kCmdModify));
  fldval logged = classvalue(task, 1);
  EXPECT_EQ(libtest::textval(logged), "form_kentry_1001 1;") << "the data name's line carries no row";
  // A line with a row says so.
  data->hasColumnData = true;
  ASSERT_TRUE(list->doLocMenu(tqfFieldList::kCmdModify));
  logged = classvalue(task, 1);
  EXPECT_EQ(libtest::textval(logged), "form_kentry_1001 1;form_kentry_1001 0;");
}

}  // namespace
