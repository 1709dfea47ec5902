// The complex fields of a window class made from their records when the
// window opens: a tab pane whose fields stand on the panes their records
// name (each shown only on its pane, a pane beyond the count taken as the
// last), a complex grid whose member is placed in the cell its record
// names, and a tree list; saving the open window gives each record back
// the pane or cell it names.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/util/encodings.h"
#include "engine/notation/group1.h"
#include "engine/notation/tqiappfile.h"
#include "engine/notation/valpass.h"
#include "fields/bobjarray.h"
#include "fields/flddrag.h"
#include "fields/fldhelps.h"
#include "fields/stdfields.h"
#include "fields/tblconvert.h"
#include "fields/tqbobj.h"
#include "fields/tqfcomplexgrid.h"
#include "fields/tqftabpane.h"
#include "fields/tqftreelist.h"
#include "fields/tqitreenode.h"
#include "windows/tests/windowsfx.h"

namespace {

using namespace windowstest;

enum : short { kTabs = 5, kOnFirst = 6, kOnSecond = 7, kOnNinth = 8, kGrid = 9, kCell = 10, kTree = 11 };

class ComplexFieldRecords : public fieldsfx {
 protected:
  void SetUp() override {
    fieldsfx::SetUp();
    // A tab pane of three panes.
    addfield(kTabs, "tabs", nullptr, 0, 0, tqfTabPane::kFieldType, 0, 0, [](crbtype* r) {
      qlist panes;
      panes.clear(listVariable);
      finfotype text, number;
      text.type = kCharacter;
      text.length = 255;
      number.type = kInteger;
      panes.addcol(1, text, nullptr);
      panes.addcol(2, text, nullptr);
      panes.addcol(3, number, nullptr);
      for (const char* caption : {"One", "Two", "Three"}) {
        const int32_t line = panes.insline(0, nullptr, 0);
        fldval v;
        v.setchar(str255(caption, kCsetPlatform), 0);
        panes.putcval(line, 1, v);
      }
      std::vector<fldval> settings(10);
      settings[0].setlong(0);
      settings[7].setlist(panes.getlist(), 1, 0);
      FLDputrow(r, 3, settings);
      r->setlong(convrec::kObjTop, 10);
      r->setlong(convrec::kObjLeft, 10);
      r->setlong(convrec::kObjHeight, 120);
      r->setlong(convrec::kObjWidth, 200);
    });
    const auto onpane = [this](short n, const char* name, int32_t pane) {
      addfield(n, name, "v", kTabs | (pane << 16), 0, 0, 0, 0, [](crbtype* r) {
        r->setlong(convrec::kObjTop, 60);
        r->setlong(convrec::kObjLeft, 30);
        r->setlong(convrec::kObjHeight, 20);
        r->setlong(convrec::kObjWidth, 80);
      });
    };
    onpane(kOnFirst, "first", 1);
    onpane(kOnSecond, "second", 2);
    onpane(kOnNinth, "ninth", 9);
    // A complex grid with an entry field in the row cell of column 1.
    addfield(kGrid, "grid", nullptr, 0, 0, tqfComplexGrid::kFieldType, 0, 0, [](crbtype* r) {
      r->setlong(convrec::kObjTop, 140);
      r->setlong(convrec::kObjLeft, 10);
      r->setlong(convrec::kObjHeight, 100);
      r->setlong(convrec::kObjWidth, 200);
    });
    addfield(kCell, "cell", "v", kGrid | (tqfComplexGrid::kPartRows << 16) | (1 << 24), 0, 0, 0, 0,
             [](crbtype* r) {
               r->setlong(convrec::kObjTop, 2);
               r->setlong(convrec::kObjLeft, 3);
               r->setlong(convrec::kObjHeight, 16);
               r->setlong(convrec::kObjWidth, 60);
             });
    addfield(kTree, "tree", nullptr, 0, 0, tqfTreeList::kFieldType);
  }
  void TearDown() override {
    run("close all windows");
    fieldsfx::TearDown();
  }
};

TEST_F(ComplexFieldRecords, FieldsStandOnThePanesAndCellsTheirRecordsName) {
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  auto* tabs = dynamic_cast<tqfTabPane*>(w->fldfromnum(kTabs));
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->panecount(), 3);
  tqfld* first = w->fldfromnum(kOnFirst);
  tqfld* second = w->fldfromnum(kOnSecond);
  tqfld* ninth = w->fldfromnum(kOnNinth);
  ASSERT_TRUE(first && second && ninth);
  EXPECT_EQ(tabs->paneNumber(ninth), 3) << "a pane beyond the count is the last";
  EXPECT_TRUE(first->isVisible(0));
  EXPECT_FALSE(second->isVisible(0));
  tabs->setTabPane(2, false);
  EXPECT_FALSE(first->isVisible(0));
  EXPECT_TRUE(second->isVisible(0));
  auto* grid = dynamic_cast<tqfComplexGrid*>(w->fldfromnum(kGrid));
  ASSERT_NE(grid, nullptr);
  uchar part = 0;
  int16_t column = 0;
  ASSERT_TRUE(grid->linkInfo(w->fldfromnum(kCell), part, column));
  EXPECT_EQ(part, tqfComplexGrid::kPartRows);
  EXPECT_EQ(column, 1);
  EXPECT_NE(dynamic_cast<tqfTreeList*>(w->fldfromnum(kTree)), nullptr);
  // Saved, the records name the same panes and cell, the cell's place kept.
  std::unique_ptr<appfmt> saved = classdata(w);
  ASSERT_NE(saved, nullptr);
  const auto linkof = [&](short n) {
    crbtype* r = convrec::definitionrow(saved->getfldcrb(n, 0), n, convrec::objectdef(), convrec::kObjColumns);
    return r ? static_cast<int32_t>(r->getlong(convrec::kObjLink)) : -1;
  };
  EXPECT_EQ(linkof(kOnSecond) >> 16, 2);
  EXPECT_EQ(linkof(kOnNinth) >> 16, 3);
  EXPECT_EQ(linkof(kCell) >> 16, tqfComplexGrid::kPartRows | (1 << 8));
  crbtype* cell = convrec::definitionrow(saved->getfldcrb(kCell, 0), kCell, convrec::objectdef(), convrec::kObjColumns);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->getlong(convrec::kObjLeft), 3);
  EXPECT_EQ(cell->getlong(convrec::kObjTop), 2);
}

// Background objects inside a tab pane stand on panes as its fields do:
// those of other panes are neither painted nor found under the mouse,
// and saving keeps each one's pane in its link.
TEST_F(ComplexFieldRecords, BackgroundObjectsStandOnThePanesTheirRecordsName) {
  const auto place = [](crbtype* r) {
    r->setlong(convrec::kObjTop, 70);
    r->setlong(convrec::kObjLeft, 40);
    r->setlong(convrec::kObjHeight, 20);
    r->setlong(convrec::kObjWidth, 60);
  };
  addback(1, kTabs | (2 << 16), 0, place);
  addback(2, kTabs | (9 << 16), 0, place);
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  auto* tabs = dynamic_cast<tqfTabPane*>(w->fldfromnum(kTabs));
  ASSERT_NE(tabs, nullptr);
  const BOBJarray* inside = bobjarray::contained(tabs, false);
  ASSERT_NE(inside, nullptr);
  ASSERT_EQ(inside->size(), 2u);
  tqbobj* second = (*inside)[0].get();
  tqbobj* last = (*inside)[1].get();
  EXPECT_EQ(tabs->paneNumber(second), 2);
  EXPECT_EQ(tabs->paneNumber(last), 3) << "a pane beyond the count is the last";
  EXPECT_FALSE(second->shown());
  EXPECT_FALSE(last->shown());
  const qpoint on{static_cast<int16_t>(second->area().top + 5), static_cast<int16_t>(second->area().left + 5)};
  EXPECT_TRUE(bobjarray::hitContained(tabs, on).empty());
  tabs->setTabPane(2, false);
  EXPECT_TRUE(second->shown());
  EXPECT_FALSE(last->shown());
  EXPECT_EQ(bobjarray::hitContained(tabs, on), (std::vector<tqbobj*>{second}));
  // Moved to pane 1, it goes when pane 2 is shown; a pane out of range or
  // an object of another holder is refused.
  EXPECT_TRUE(tabs->movetopane(second, 1));
  EXPECT_FALSE(second->shown());
  EXPECT_FALSE(tabs->movetopane(second, 4));
  tqbobj stranger;
  EXPECT_FALSE(tabs->movetopane(&stranger, 1));
  EXPECT_EQ(tabs->paneNumber(&stranger), 0);
  // Notation: 937 reads and moves an object by its item; 936 (every
  // pane) is no background object's.
  const locptype loc = classloc(host.get(), win);
  std::unique_ptr<tqitemref> paneitem(w->makeNotation(loc, tabs));
  ASSERT_NE(paneitem, nullptr);
  constexpr short kBackGroup = 152;
  fldval first;
  {
    valpasstype vp(paneitem.get(), loc, nullptr, 0);
    vp.location = &loc;
    ASSERT_TRUE(paneitem->value(kBackGroup, groupops::kOpFirst, 0, vp, first));
  }
  ASSERT_EQ(first.gettype(), kItemref);
  const auto call = [&](short attribute, std::vector<fldval> parameters) {
    std::vector<fldval*> pointers;
    for (fldval& v : parameters) pointers.push_back(&v);
    valpasstype vp(paneitem.get(), loc, reinterpret_cast<uchar*>(pointers.data()), -static_cast<int32_t>(pointers.size()));
    vp.location = &loc;
    fldval result;
    result.setlong(-1);
    EXPECT_TRUE(tabs->udAttrib(paneitem.get(), attribute, tqfld::kOpGet, 0, vp, result));
    return result.getlong();
  };
  fldval three;
  three.setlong(3);
  EXPECT_EQ(call(937, {first}), 1);
  EXPECT_EQ(call(937, {first, three}), 1);
  EXPECT_EQ(tabs->paneNumber(second), 3);
  // 936 puts it on every pane, its pane kept as its home.
  fldval yes, no;
  yes.setlong(1);
  no.setlong(0);
  EXPECT_EQ(call(936, {first}), 0);
  EXPECT_EQ(call(936, {first, yes}), 1);
  EXPECT_EQ(call(936, {first}), 1);
  for (int16_t s = 1; s <= 3; s++) {
    tabs->setTabPane(s, false);
    EXPECT_TRUE(second->shown()) << "pane " << s;
  }
  EXPECT_EQ(tabs->paneNumber(second), 3);
  EXPECT_EQ(call(936, {first, no}), 1);
  tabs->setTabPane(1, false);
  EXPECT_FALSE(second->shown()) << "back on its own pane";
  EXPECT_TRUE(tabs->movetopane(second, 1));
  std::unique_ptr<appfmt> saved = classdata(w);
  ASSERT_NE(saved, nullptr);
  std::vector<int32_t> links;
  for (short n = 1; n <= saved->getbfldcnt(); n++) {
    crbtype* r = convrec::definitionrow(saved->getfldcrb(static_cast<short>(kFirstBackground + n), 0), n,
                                        convrec::objectdef(), convrec::kObjColumns);
    ASSERT_NE(r, nullptr);
    links.push_back(static_cast<int32_t>(r->getlong(convrec::kObjLink)) >> 16);
  }
  EXPECT_EQ(links, (std::vector<int32_t>{1, 3}));
}

// Background objects inside a complex grid stand in the cells their
// records' links name, their places relative to the cell as the class
// keeps them; the window's own painting of contained objects passes them
// over (the grid draws them in their cells), one whose link names no cell
// is not drawn, and saving gives every record back its link and its place
// in its cell.
TEST_F(ComplexFieldRecords, BackgroundObjectsStandInTheCellsTheirRecordsName) {
  const auto at = [](int32_t top, int32_t left) {
    return [top, left](crbtype* r) {
      r->setlong(convrec::kObjTop, top);
      r->setlong(convrec::kObjLeft, left);
      r->setlong(convrec::kObjHeight, 10);
      r->setlong(convrec::kObjWidth, 20);
    };
  };
  constexpr int32_t kRowCell = (tqfComplexGrid::kPartRows << 16) | (1 << 24);
  constexpr int32_t kHeaderCell = tqfComplexGrid::kPartHeader << 16;
  constexpr int32_t kNoCell = 16 << 16;
  addback(1, kGrid | kRowCell, 0, at(2, 5));
  addback(2, kGrid | kHeaderCell, 0, at(3, 40));
  addback(3, kGrid | kNoCell, 0, at(4, 6));
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  auto* grid = dynamic_cast<tqfComplexGrid*>(w->fldfromnum(kGrid));
  ASSERT_NE(grid, nullptr);
  const BOBJarray* inside = bobjarray::contained(grid, false);
  ASSERT_NE(inside, nullptr);
  ASSERT_EQ(inside->size(), 3u);
  EXPECT_EQ(grid->cellbobjcount(), 3u);
  qrect place{};
  ASSERT_TRUE(grid->cellbobjplace((*inside)[0].get(), place));
  EXPECT_EQ(place.top, 2);
  EXPECT_EQ(place.left, 5);
  EXPECT_EQ(place.bottom, 11);
  EXPECT_EQ(place.right, 24);
  ASSERT_TRUE(grid->cellbobjplace((*inside)[1].get(), place));
  EXPECT_EQ(place.left, 40);
  EXPECT_EQ(grid->cellbobjlink((*inside)[0].get()), kRowCell);
  EXPECT_EQ(grid->cellbobjlink((*inside)[1].get()), kHeaderCell);
  EXPECT_EQ(grid->cellbobjlink((*inside)[2].get()), kNoCell);
  for (const auto& o : *inside) EXPECT_FALSE(o->shown()) << "the grid draws them, not the window";
  tqbobj stranger;
  EXPECT_FALSE(grid->cellbobjplace(&stranger, place));
  EXPECT_EQ(grid->cellbobjlink(&stranger), 0);
  std::unique_ptr<appfmt> saved = classdata(w);
  ASSERT_NE(saved, nullptr);
  ASSERT_EQ(saved->getbfldcnt(), 3);
  struct kept {
    int32_t link, top, left;
  };
  std::vector<kept> records;
  for (short n = 1; n <= saved->getbfldcnt(); n++) {
    crbtype* r = convrec::definitionrow(saved->getfldcrb(static_cast<short>(kFirstBackground + n), 0), n,
                                        convrec::objectdef(), convrec::kObjColumns);
    ASSERT_NE(r, nullptr);
    records.push_back(kept{static_cast<int32_t>(r->getlong(convrec::kObjLink)) & ~0xFFFF,
                           static_cast<int32_t>(r->getlong(convrec::kObjTop)),
                           static_cast<int32_t>(r->getlong(convrec::kObjLeft))});
  }
  EXPECT_EQ(records[0].link, kRowCell);
  EXPECT_EQ(records[0].top, 2);
  EXPECT_EQ(records[0].left, 5);
  EXPECT_EQ(records[1].link, kHeaderCell);
  EXPECT_EQ(records[1].top, 3);
  EXPECT_EQ(records[1].left, 40);
  EXPECT_EQ(records[2].link, kNoCell);
  EXPECT_EQ(records[2].left, 6);
  for (const auto& o : *inside) EXPECT_FALSE(o->shown()) << "saving left them as they were";
}

// A library that scales its windows shows a complex grid's sizes and
// grid lines scaled (heights by the vertical factor, the row heading's
// width and the lines' positions by the horizontal one), and saving the
// open window stores them as designed.
TEST_F(ComplexFieldRecords, AGridsSizesAreScaledAndSavedAsDesigned) {
  constexpr int32_t kHeader = 20, kHeading = 18, kRowHead = 30, kRow = 16, kLine = 100;
  {
    classholder c(fmtref{host.get(), win});
    ASSERT_NE(c.get(), nullptr);
    crbtype* record = convrec::definitionrow(c->getfldcrb(kGrid, 1), kGrid, convrec::objectdef(), convrec::kObjColumns);
    ASSERT_NE(record, nullptr);
    short err = 0;
    auto* format = new crbtype(tblformatdef(), 0, 0, err);
    ASSERT_EQ(err, 0);
    format->initrec(0);
    format->setlong(kTblHeaderHeight, kHeader);
    format->setlong(kTblHeadingHeight, kHeading);
    format->setlong(kTblRowHeadWidth, kRowHead);
    format->setlong(kTblRowHeight, kRow);
    format->setlong(kTblFlags, (1 << 0) | (1 << 1) | (1 << 2) | (1 << 3));
    auto* lines = new lsttype(listVariable, tblgridlinedef(), 0, 1, err);
    ASSERT_EQ(err, 0);
    int32_t line = 0;
    lines->insline(line);
    fldval v;
    v.setlong(6);
    lines->putcval(line, kGridLineKind, v);
    v.setlong(kLine);
    lines->putcval(line, kGridLinePosition, v);
    fldval list;
    list.setlist(lines, 1, 0);
    format->putfval(kTblGridLines, list);
    fldval nested;
    nested.setcrbptr(format, 1);
    record->putfval(3, nested);
    c->setalt(kFmtColFields);
    ASSERT_EQ(host->save(win, nullptr), 0);
  }
  scaleByTwoAndFour();
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  auto* grid = dynamic_cast<tqfComplexGrid*>(w->fldfromnum(kGrid));
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->fmtlong(kTblHeaderHeight), kHeader * 4);
  EXPECT_EQ(grid->fmtlong(kTblHeadingHeight), kHeading * 4);
  EXPECT_EQ(grid->fmtlong(kTblRowHeadWidth), kRowHead * 2);
  EXPECT_EQ(grid->rowHeight(), kRow * 4);
  ASSERT_EQ(grid->gridlines().size(), 2u);
  EXPECT_EQ(grid->gridlines()[0].position, kLine * 2);
  std::unique_ptr<appfmt> saved = classdata(w);
  ASSERT_NE(saved, nullptr);
  crbtype* record = convrec::definitionrow(saved->getfldcrb(kGrid, 0), kGrid, convrec::objectdef(), convrec::kObjColumns);
  ASSERT_NE(record, nullptr);
  fldval* stored = nullptr;
  record->getfvalp(3, stored, 0);
  ASSERT_NE(stored, nullptr);
  crbtype* format = convrec::rowin(stored, tblformatdef(), kTblColumns);
  ASSERT_NE(format, nullptr);
  EXPECT_EQ(format->getlong(kTblHeaderHeight), kHeader);
  EXPECT_EQ(format->getlong(kTblHeadingHeight), kHeading);
  EXPECT_EQ(format->getlong(kTblRowHeadWidth), kRowHead);
  EXPECT_EQ(format->getlong(kTblRowHeight), kRow);
  fldval* l = nullptr;
  format->getfvalp(kTblGridLines, l, 0);
  ASSERT_NE(l, nullptr);
  lsttype* back = l->getlist(0, 1, 0);
  ASSERT_NE(back, nullptr);
  fldval p;
  back->getcval(1, kGridLinePosition, kInteger, 0, p);
  EXPECT_EQ(p.getlong(), kLine);
  EXPECT_EQ(grid->gridlines()[0].position, kLine * 2) << "the open grid keeps its screen sizes";
  EXPECT_EQ(grid->fmtlong(kTblHeaderHeight), kHeader * 4);
}

// Method 247 fills a tree list with the development environment's tree of
// object classes (a class left out), finds a class's node by its name and
// gives a node's class name back; a tree without the library stays empty.
TEST_F(ComplexFieldRecords, ATreeShowsTheObjectClassesAndFindsThem) {
  int32_t alpha = 0, beta = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("Alpha", kCsetNative), kFmtObject, alpha), 0);
  ASSERT_EQ(classdir(host.get()).insert(str255("Beta", kCsetNative), kFmtObject, beta), 0);
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  auto* tree = dynamic_cast<tqfTreeList*>(w->fldfromnum(kTree));
  ASSERT_NE(tree, nullptr);
  const locptype loc = classloc(host.get(), win);
  const auto call = [&](std::vector<fldval> parameters) {
    tqitemref item(tqitemref::kPlainItem, nullptr, 0);
    std::vector<fldval*> pointers;
    for (fldval& v : parameters) pointers.push_back(&v);
    valpasstype vp(&item, loc, reinterpret_cast<uchar*>(pointers.data()), -static_cast<int32_t>(pointers.size()));
    vp.location = &loc;
    fldval result;
    EXPECT_TRUE(tree->udAttrib(&item, 247, tqfld::kOpGet, 0, vp, result));
    return result;
  };
  const auto n = [](int32_t v) {
    fldval out;
    out.setlong(v);
    return out;
  };
  const auto text = [](const std::string& t) {
    fldval out;
    out.setchar(str255(t.c_str(), kCsetPlatform), 0);
    return out;
  };
  const auto textof = [](const fldval& v) {
    str255 t;
    fldval copy(v);
    copy.getchar(t, 0);
    return std::string(t.view());
  };
  fldval lib, excluded;
  lib.setitemref(tqiAppfile::make(loc, host.get(), nullptr, 0), 1);
  excluded.setitemref(tqiAppfmt::make(loc, fmtref{host.get(), beta}, kFmtObject, nullptr, 0), 1);
  EXPECT_EQ(call({n(1), lib, n(0), n(0), excluded}).getlong(), 0);
  nodeItem* alphaNode = tree->findNodeByName(nullptr, "Alpha", true, false);
  ASSERT_NE(alphaNode, nullptr);
  EXPECT_EQ(alphaNode->iconId, 0) << "no icons asked for";
  // With icons: classes and their library show an object, the components'
  // root a folder.
  constexpr int32_t kObjectIcon = 1712, kFolderIcon = 1652;
  call({n(1), lib, n(1), n(1), excluded});
  alphaNode = tree->findNodeByName(nullptr, "Alpha", true, false);
  ASSERT_NE(alphaNode, nullptr);
  EXPECT_EQ(alphaNode->iconId, kObjectIcon);
  ASSERT_NE(alphaNode->parentNode, nullptr);
  EXPECT_EQ(alphaNode->parentNode->iconId, kObjectIcon) << "its library";
  std::vector<int32_t> rootIcons;
  for (const nodeItem* root : tree->tops()) rootIcons.push_back(root->iconId);
  ASSERT_FALSE(rootIcons.empty());
  EXPECT_EQ(rootIcons.front(), kObjectIcon) << "the entry for no class";
  EXPECT_TRUE(std::all_of(rootIcons.begin(), rootIcons.end(),
                          [](int32_t icon) { return icon == kObjectIcon || icon == kFolderIcon; }));
  call({n(1), lib, n(0), n(0), excluded});
  EXPECT_EQ(tree->findNodeByName(nullptr, "Beta", true, false), nullptr) << "the class left out";
  const int32_t without = tree->countAllNodes();
  // With the first root: the entry for no class as well.
  call({n(1), lib, n(0), n(1)});
  EXPECT_EQ(tree->countAllNodes(), without + 2) << "the no-class entry, and Beta";
  // Found by name: its library's node opened, its line current.
  call({n(2), text("Alpha")});
  nodeItem* current = tree->getCurrentNode();
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->text, "Alpha");
  fldval node;
  node.setitemref(tqiTreeNode::make(tree, current, nullptr), 1);
  EXPECT_EQ(textof(call({n(0), node})), "Alpha");
  EXPECT_EQ(textof(call({n(0), n(5)})), "") << "no node";
  // A number where the library should be: an empty tree.
  call({n(1), n(7)});
  EXPECT_EQ(tree->countAllNodes(), 0);
  call({n(2), text("Alpha")});
  EXPECT_EQ(tree->getCurrentNode(), nullptr);
}

// A tree list that drags its data drags itself: the drag value is an
// item reference naming the field; a tree in design drags nothing so.
TEST_F(ComplexFieldRecords, ATreeDragsAnItemThatNamesIt) {
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  auto* tree = dynamic_cast<tqfTreeList*>(w->fldfromnum(kTree));
  ASSERT_NE(tree, nullptr);
  tree->setdragmode(1);
  FLDdragDrop drag;
  ASSERT_TRUE(tree->dragDrop(tree->hwnd(), kMsgDragDrop, kDragSetType, reinterpret_cast<unsigned long>(&drag), 0));
  EXPECT_EQ(drag.getDragType(), 1);
  fldval& value = drag.getDragValue(0);
  ASSERT_EQ(value.gettype(), kItemref);
  EXPECT_EQ(FLDfieldOfItem(value.getliveitem()), tree);
  FLDdragDrop designed;
  tree->state(2) |= tqfld::kState2Design;
  tree->dragDrop(tree->hwnd(), kMsgDragDrop, kDragSetType, reinterpret_cast<unsigned long>(&designed), 0);
  tree->state(2) &= static_cast<uchar>(~tqfld::kState2Design);
  EXPECT_NE(designed.getDragValue(0).gettype(), kItemref);
}

// The all-panes list of a tab pane names background objects too: one it
// names is shown on every pane, and saving lists it again (and no longer
// once it is taken off).
TEST_F(ComplexFieldRecords, ABackgroundObjectTheListNamesIsOnEveryPane) {
  constexpr short kSettings = 3, kSettingsCount = 10;
  addback(1, kTabs | (2 << 16), 0, [](crbtype* r) {
    r->setlong(convrec::kObjTop, 70);
    r->setlong(convrec::kObjLeft, 40);
    r->setlong(convrec::kObjHeight, 20);
    r->setlong(convrec::kObjWidth, 60);
  });
  const auto allpanes = [](crbtype* tabsRecord) {
    fldval list;
    FLDgetrowvalue(tabsRecord, kSettings, kSettingsCount, list);
    std::vector<int32_t> idents;
    std::vector<uchar> bytes(static_cast<size_t>(list.isnull() ? 0 : list.getbinlen()));
    int32_t got = 0;
    if (!bytes.empty()) list.getbinary(static_cast<int32_t>(bytes.size()), bytes.data(), got);
    for (int32_t at = 0; at + 4 <= got; at += 4) {
      int32_t id = 0;
      cfmxlongC(bytes.data() + at, id);
      idents.push_back(id);
    }
    return idents;
  };
  {
    classholder c(fmtref{host.get(), win});
    crbtype* r = convrec::definitionrow(c->getfldcrb(kTabs, 0), kTabs, convrec::objectdef(), convrec::kObjColumns);
    ASSERT_NE(r, nullptr);
    std::vector<fldval> settings(kSettingsCount);
    for (short k = 1; k <= kSettingsCount; k++) FLDgetrowvalue(r, kSettings, k, settings[static_cast<size_t>(k - 1)]);
    uchar ident[4];
    ctoxlongC(2001, ident);
    settings[kSettingsCount - 1].setbinary(kBinary, ident, 4, 0);
    FLDputrow(r, kSettings, settings);
    c->setalt(kFmtColFields);
    ASSERT_EQ(host->save(win, nullptr), 0);
  }
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  auto* tabs = dynamic_cast<tqfTabPane*>(w->fldfromnum(kTabs));
  ASSERT_NE(tabs, nullptr);
  const BOBJarray* inside = bobjarray::contained(tabs, false);
  ASSERT_TRUE(inside != nullptr && inside->size() == 1u);
  tqbobj* object = (*inside)[0].get();
  EXPECT_EQ(object->ident, 2001);
  EXPECT_TRUE(tabs->isAllPanes(object));
  EXPECT_EQ(tabs->paneNumber(object), 2) << "its home";
  for (int16_t s = 1; s <= 3; s++) {
    tabs->setTabPane(s, false);
    EXPECT_TRUE(object->shown()) << "pane " << s;
  }
  const auto savedTabs = [&](std::unique_ptr<appfmt>& saved) {
    saved = classdata(w);
    return saved ? convrec::definitionrow(saved->getfldcrb(kTabs, 0), kTabs, convrec::objectdef(), convrec::kObjColumns)
                 : nullptr;
  };
  std::unique_ptr<appfmt> saved;
  crbtype* record = savedTabs(saved);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(allpanes(record), (std::vector<int32_t>{2001}));
  ASSERT_TRUE(tabs->setAllPanes(object, false));
  tabs->setTabPane(1, false);
  EXPECT_FALSE(object->shown());
  record = savedTabs(saved);
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(allpanes(record).empty());
}

}  // namespace
