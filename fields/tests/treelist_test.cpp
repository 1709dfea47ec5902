// The tree list: nodes and their searches and walks, expanding and
// collapsing with the current line kept, deleting with a neighbour chosen,
// the flat and packed list layouts both ways, the class record written
// and read back byte for byte (a damaged edge list not taken), the
// notation, the in-place editor, and the picture of a drawn tree.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "fields/flddrag.h"
#include "fields/fldhelps.h"
#include "fields/stdfields.h"
#include "fields/tests/fieldrecordfx.h"
#include "fields/tests/textfieldfx.h"
#include "fields/tqfeditlistcol.h"
#include "fields/tqftreelist.h"
#include "fields/tqitreenode.h"
#include "platform/tests/golden.h"
#include "platform/wndevents.h"

namespace {

class TreeList : public fieldtest::textfieldfx<300, 220> {
 protected:
  tqfTreeList* tree(qrect r = qrect{10, 10, 209, 289}) {
    auto* t = made<tqfTreeList>(r, kWSvScroll);
    t->indent = 16;
    t->leftMargin = 10;
    return t;
  }
  // A(B(C, D), E) with F at the top level.
  static void sample(tqfTreeList* t) {
    nodeItem* a = t->addNewItem("A", 1, 0, true, nullptr, 0, nullptr, nullptr, false);
    nodeItem* b = t->addNewItem("B", 2, 0, false, a, 0, nullptr, nullptr, false);
    t->addNewItem("C", 3, 0, false, b, 0, nullptr, nullptr, false);
    t->addNewItem("D", 4, 0, false, b, 0, nullptr, nullptr, false);
    t->addNewItem("E", 5, 0, false, a, 0, nullptr, nullptr, false);
    t->addNewItem("F", 6, 0, false, nullptr, 0, nullptr, nullptr, false);
  }
  static std::vector<std::string> shown(tqfTreeList* t) {
    std::vector<std::string> out;
    for (int32_t l = 1; l <= t->lineCnt(); l++) out.push_back(t->getLine(l));
    return out;
  }
  // A list of character columns holding the rows' texts.
  static qlist textlist(const std::vector<std::vector<std::string>>& rows, short cols) {
    qlist l;
    l.clear(listVariable);
    for (short c = 1; c <= cols; c++) {
      finfotype f;
      f.type = kCharacter;
      f.length = 255;
      l.addcol(c, f, nullptr);
    }
    for (const auto& row : rows) {
      const int32_t line = l.insline(0, nullptr, 0);
      for (size_t c = 0; c < row.size(); c++) {
        fldval v;
        v.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(row[c].data()), static_cast<int32_t>(row[c].size()), 0);
        l.putcval(line, static_cast<short>(c + 1), v);
      }
    }
    return l;
  }
  // A method of the field run with its parameters.
  fldval call(tqfld* f, short attribute, std::vector<fldval> given) {
    tqitemref item(tqitemref::kPlainItem, nullptr, 0);
    locptype loc;
    std::vector<fldval*> parms;
    for (fldval& v : given) parms.push_back(&v);
    valpasstype vp(&item, loc, parms.empty() ? nullptr : reinterpret_cast<uchar*>(parms.data()),
                   parms.empty() ? valpasstype::kEmptyList : -static_cast<int32_t>(parms.size()));
    vp.location = &loc;
    fldval result;
    f->udAttrib(&item, attribute, tqfld::kOpGet, 0, vp, result);
    return result;
  }
  static fldval num(int32_t n) {
    fldval v;
    v.setlong(n);
    return v;
  }
  static fldval txt(const std::string& t) {
    fldval v;
    v.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(t.data()), static_cast<int32_t>(t.size()), 0);
    return v;
  }
  static nodeItem* nodeof(fldval& v) {
    auto* item = v.gettype() == kItemref ? dynamic_cast<tqiTreeNode*>(v.getliveitem()) : nullptr;
    return item ? item->getnode() : nullptr;
  }
  static std::string text(qlist& l, int32_t line, short col) {
    fldval v;
    l.getcval(line, col, 127, 255, v);
    str255 s;
    v.getchar(s, 0);
    return std::string(s.view());
  }
};

TEST_F(TreeList, NodesAreSearchedWalkedAndFoundInvalidOnceGone) {
  tqfTreeList* t = tree();
  sample(t);
  nodeItem* a = t->getRootNode();
  nodeItem* b = a->getChildItem(1);
  nodeItem* c = b->getChildItem(1);
  EXPECT_EQ(c->getBaseParent(), a);
  EXPECT_EQ(a->getBaseParent(), nullptr);
  EXPECT_EQ(a->findNodeLine(c), 0) << "a grandchild is no child";
  EXPECT_TRUE(a->isChild(c));
  EXPECT_EQ(t->findNodeByName(nullptr, "C", false, false), nullptr) << "a flat search sees the top level only";
  EXPECT_EQ(t->findNodeByName(nullptr, "C", true, false), c);
  EXPECT_EQ(t->findNodeByName(nullptr, "", true, false), nullptr);
  EXPECT_EQ(t->findNodeByIdent(a, 4, true)->text, "D");
  EXPECT_EQ(t->countAllNodes(), 6);
  EXPECT_EQ(t->countNodesDeep(nullptr, true), 3);
  // The walks: after D (a last child) the next sibling of its parent.
  nodeItem* d = b->getChildItem(2);
  EXPECT_EQ(nodeItem::getNextNode(d, false, t->tops()), nullptr);
  EXPECT_EQ(nodeItem::getNextNode(d, true, t->tops())->text, "E");
  EXPECT_EQ(nodeItem::getNextNode(a->getChildItem(2), true, t->tops())->text, "F");
  // Sorted without case: beta goes before Beta.
  t->sortChildren = 1;
  t->sortIgnoresCase = 1;
  nodeItem* s = t->addNewItem("S", 9, 0, false, nullptr, 0, nullptr, nullptr, false);
  t->addNewItem("Alpha", 0, 0, false, s, 0, nullptr, nullptr, false);
  t->addNewItem("Beta", 0, 0, false, s, 0, nullptr, nullptr, false);
  t->addNewItem("beta", 0, 0, false, s, 0, nullptr, nullptr, false);
  EXPECT_EQ(s->getChildItem(2)->text, "beta");
  // Pieces of column data.
  std::string data = "a";
  nodeItem::setPiece("b", 3, data);
  EXPECT_EQ(data, "a\t\tb");
  std::string piece;
  EXPECT_TRUE(nodeItem::getPiece(data, 3, piece));
  EXPECT_EQ(piece, "b");
  EXPECT_FALSE(nodeItem::getPiece(data, 4, piece));
  t->deleteNode(b, false, false, false);
  EXPECT_FALSE(nodeItem::isValid(c)) << "a node deleted with its parent tests invalid";
  EXPECT_TRUE(nodeItem::isValid(a));
}

TEST_F(TreeList, ExpandingAndCollapsingShowsTheChildrenAndKeepsTheCurrentLine) {
  tqfTreeList* t = tree();
  sample(t);
  EXPECT_EQ(shown(t), (std::vector<std::string>{"A", "F"})) << "children of a collapsed node add no line";
  t->setcline(2, 0, 0, 0);
  EXPECT_EQ(t->expandCollapseNode(1, false), 1);
  EXPECT_EQ(shown(t), (std::vector<std::string>{"A", "B", "E", "F"}));
  EXPECT_EQ(t->getCurrentNode()->text, "F") << "the current line moved down with its node";
  t->expandCollapseNode(2, false);
  EXPECT_EQ(shown(t), (std::vector<std::string>{"A", "B", "C", "D", "E", "F"}));
  // A child added at the end of an expanded parent whose last child is
  // expanded goes after that child's lines.
  nodeItem* a = t->getRootNode();
  t->addNewItem("G", 7, 0, false, a, 0, nullptr, nullptr, false);
  EXPECT_EQ(shown(t), (std::vector<std::string>{"A", "B", "C", "D", "E", "G", "F"}));
  // Collapsing while a descendant is current makes the node's line current.
  t->setcline(3, 0, 0, 0);
  events.codes.clear();
  t->expandCollapseNode(1, false);
  EXPECT_EQ(shown(t), (std::vector<std::string>{"A", "F"}));
  EXPECT_EQ(t->curLine(), 1);
  // Events: a refused expansion changes nothing.
  t->state(3) |= tqfld::kState3UserDefined;
  events.codes.clear();
  events.discard = tqfTreeList::kEvExpand;
  EXPECT_EQ(t->expandCollapseNode(1, false), 0);
  EXPECT_EQ(shown(t), (std::vector<std::string>{"A", "F"}));
  events.discard = 0;
  events.codes.clear();
  t->expandCollapseNode(1, false);
  EXPECT_EQ(events.codes, (std::vector<int32_t>{tqfTreeList::kEvExpand, tqfTreeList::kEvExpandCollapsed}));
  // Expanding all passes over a node whose method refuses, and ends.
  events.discard = tqfTreeList::kEvExpand;
  t->expandAllNodes(true);
  events.discard = 0;
  t->expandAllNodes(true);
  EXPECT_EQ(t->lineCnt(), 7);
  t->expandAllNodes(false);
  EXPECT_EQ(shown(t), (std::vector<std::string>{"A", "F"}));
}

TEST_F(TreeList, DeletingANodeMovesTheCurrentLineToItsNeighbour) {
  tqfTreeList* t = tree();
  sample(t);
  t->expandAllNodes(true);
  nodeItem* b = t->getRootNode()->getChildItem(1);
  t->setcline(3, 0, 0, 0);  // C, below B
  t->deleteNode(b, false, false, true);
  EXPECT_EQ(shown(t), (std::vector<std::string>{"A", "E", "F"}));
  EXPECT_EQ(t->getCurrentNode()->text, "E");
  // The current top-level node on line 1 deleted: no current line.
  t->setcline(1, 0, 0, 0);
  t->deleteNode(t->getRootNode(), false, false, false);
  EXPECT_EQ(shown(t), (std::vector<std::string>{"F"}));
  EXPECT_EQ(t->curLine(), 0);
  // A node cannot move under its own descendant.
  nodeItem* f = t->getRootNode();
  nodeItem* g = t->addNewItem("G", 0, 0, false, f, 0, nullptr, nullptr, false);
  EXPECT_FALSE(t->moveNode(f, g, 0));
  EXPECT_TRUE(t->moveNode(g, nullptr, 0));
  EXPECT_EQ(shown(t), (std::vector<std::string>{"F", "G"}));
}

TEST_F(TreeList, FlatAndPackedListsCarryTheNodesBothWays) {
  tqfTreeList* t = tree();
  // A(B(C)): three rows, each path in its level columns.
  nodeItem* a = t->addNewItem("A", 1, 0, false, nullptr, 0, nullptr, nullptr, false);
  nodeItem* b = t->addNewItem("B", 2, 0, false, a, 0, nullptr, nullptr, false);
  std::string data = "\tx\ty";
  t->addNewItem("C", 3, 0, false, b, 0, &data, nullptr, false);
  qlist flat;
  flat.clear(listVariable);
  t->getList(nullptr, flat, false, false);
  ASSERT_EQ(flat.linecnt(), 3);
  ASSERT_EQ(flat.colcnt(), 8);
  EXPECT_EQ(text(flat, 1, 1), "A");
  EXPECT_EQ(text(flat, 1, 2), "");
  EXPECT_EQ(text(flat, 3, 3), "C");
  fldval ident;
  flat.getcval(3, 5, 127, 255, ident);
  EXPECT_EQ(ident.getlong(), 3);
  // From a node: its descendants only, the levels counted from below it
  // (B of A(B(C, D)) gives one level column and the rows C and D).
  t->addNewItem("D", 4, 0, false, b, 0, nullptr, nullptr, false);
  qlist below;
  below.clear(listVariable);
  t->getList(b, below, false, false);
  ASSERT_EQ(below.linecnt(), 2);
  EXPECT_EQ(below.colcnt(), 6) << "one level column and the definitions";
  EXPECT_EQ(text(below, 1, 1), "C");
  EXPECT_EQ(text(below, 2, 1), "D");
  below = qnil;
  t->deleteNode(t->findNodeByName(nullptr, "D", true, false), false, false, false);
  // With column data the definitions move one column on.
  qlist withData;
  withData.clear(listVariable);
  t->getList(nullptr, withData, false, true);
  EXPECT_EQ(withData.colcnt(), 9);
  fldval id2;
  withData.getcval(1, 6, 127, 255, id2);
  EXPECT_EQ(id2.getlong(), 1) << "a node without column data keeps the definitions aligned";
  // Read back into another tree, the same list comes out.
  tqfTreeList* u = tree(qrect{0, 0, 99, 99});
  u->setList(nullptr, withData, 3, 5, false, 4);
  EXPECT_EQ(u->countAllNodes(), 3);
  nodeItem* c = u->findNodeByName(nullptr, "C", true, false);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->columnData, "\tx\ty");
  EXPECT_EQ(c->level, 3);
  // Packed: A(B(C(E)), H) gives [A B C E] and [A H].
  tqfTreeList* p = tree(qrect{0, 0, 99, 99});
  qlist rows = textlist({{"A", "B", "C", "E"}, {"A", "H"}}, 4);
  p->setListDataPacked(nullptr, rows);
  EXPECT_EQ(p->rootNodeCount(), 1);
  EXPECT_EQ(p->countAllNodes(), 5);
  qlist packed;
  packed.clear(listVariable);
  p->getListDataPacked(nullptr, packed);
  ASSERT_EQ(packed.linecnt(), 2);
  EXPECT_EQ(text(packed, 1, 4), "E");
  EXPECT_EQ(text(packed, 2, 2), "H");
  // Rows that share a prefix share nodes only when they are adjacent.
  tqfTreeList* q = tree(qrect{0, 0, 99, 99});
  qlist apart = textlist({{"X", "Y"}, {"W", "V"}, {"X", "Z"}}, 2);
  q->setListDataPacked(nullptr, apart);
  EXPECT_EQ(q->rootNodeCount(), 3);
  // Tab-separated column data and lists.
  fldval row;
  const std::string tabbed = "\ta\t\tb";
  tqfTreeList::convertTabSepToList(&tabbed, row);
  std::string back;
  tqfTreeList::convertListToTabSep(row, back);
  EXPECT_EQ(back, "\ta\t\tb");
  withData = qnil;
  flat = qnil;
  rows = qnil;
  packed = qnil;
  apart = qnil;
}

TEST_F(TreeList, TheRecordIsWrittenAndReadBackByteForByte) {
  tqfTreeList* t = tree();
  sample(t);
  t->setColumnNames("Name,10+Size+");
  t->defaultColumnWidth = 60;
  t->headingHidden = 0;
  t->headingBold = 1;
  t->indent = 14;
  t->iconHiliteMode = 2;
  t->state(2) |= tqfld::kState2Design;
  t->setEdge(1, 150);
  t->setEdge(2, 230);
  t->resetColumnWidths();
  auto record = fieldtest::fieldrecord();
  t->udSaveField(record.get());
  t->state(2) &= static_cast<uchar>(~tqfld::kState2Design);
  FLDcreateStruct c = place(qrect{10, 10, 189, 289}, 0);
  std::unique_ptr<tqfld> made(FLDmakeStandardField(tqfTreeList::kFieldType, record.get(), c, locptype{}));
  auto* again = dynamic_cast<tqfTreeList*>(made.get());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->indent, 14);
  EXPECT_EQ(again->columnCount(), 2);
  EXPECT_EQ(again->columnat(1).name, "Name");
  EXPECT_EQ(again->edge(1), 150) << "the stored edges are restored";
  EXPECT_EQ(again->headingHidden, 0);
  EXPECT_EQ(again->headingBackColour, 0x80000033u);
  auto twice = fieldtest::fieldrecord();
  ASSERT_TRUE(twice->setrec(record->recbytes(), record->getreclen(), 0));
  again->udSaveField(twice.get());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(record->recbytes()), static_cast<size_t>(record->getreclen())),
            std::string(reinterpret_cast<const char*>(twice->recbytes()), static_cast<size_t>(twice->getreclen())));
  // A damaged edge list (edges going back) is not taken; a column count of
  // 0 makes one column.
  std::vector<fldval> values(19);
  values[11].setlong(0);
  qlist edges;
  edges.clear(listVariable);
  finfotype f;
  f.type = kInteger;
  edges.addcol(1, f, nullptr);
  for (int32_t x : {0, 80, 40}) {
    const int32_t line = edges.insline(0, nullptr, 0);
    fldval v;
    v.setlong(x);
    edges.putcval(line, 1, v);
  }
  values[17].setlist(edges.getlist(), 1, 0);
  auto damaged = fieldtest::fieldrecord();
  FLDputrow(damaged.get(), 3, values);
  FLDcreateStruct c2 = place(qrect{10, 10, 189, 289}, 0);
  std::unique_ptr<tqfld> bad(FLDmakeStandardField(tqfTreeList::kFieldType, damaged.get(), c2, locptype{}));
  auto* b = dynamic_cast<tqfTreeList*>(bad.get());
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->columnCount(), 1);
  EXPECT_TRUE(b->savedColumnEdges.empty());
}

TEST_F(TreeList, NotationSetsColumnsHeadingsAndHotTracking) {
  tqfTreeList* t = tree();
  sample(t);
  assigntext(t, 623, "4");
  EXPECT_EQ(t->columnCount(), 4);
  assigntext(t, 366, "A,,C");
  EXPECT_EQ(gettext(t, 366), "A,,C");
  EXPECT_EQ(t->columnat(4).name, "");
  t->defaultColumnWidth = 50;
  assigntext(t, 657, ",80");
  EXPECT_EQ(t->columnat(1).width, 50);
  EXPECT_EQ(t->columnat(2).width, 80);
  assigntext(t, 623, "31");
  EXPECT_EQ(t->columnCount(), 4) << "a count above 30 is refused";
  assigntext(t, 741, "2");
  EXPECT_EQ(getlong(t, 741), 50);
  assigntext(t, 1108, "2");
  EXPECT_EQ(getlong(t, 1108), 2);
  EXPECT_EQ(getlong(t, 938), 6);
  EXPECT_EQ(getlong(t, 53), 2);
  fldval r;
  get(t, 763, r);
  EXPECT_EQ(t->lineCnt(), 6);
}

TEST_F(TreeList, ClicksExpandBoxesAndEditNodesInPlace) {
  tqfTreeList* t = tree();
  sample(t);
  t->setUpScrollRange(1);
  focus(t);
  const int32_t h = t->rowheight();
  // The expand box of line 1.
  const qrect box = t->getExpandCollapseBoxForNode(1, t->getRootNode());
  click(t, (box.left + box.right) / 2, h / 2);
  EXPECT_EQ(t->lineCnt(), 4);
  // Control-right expands the current node, control-left collapses it.
  t->setcline(2, 1, 0, 0);
  key(vkRight, 0, 0, 1);
  EXPECT_EQ(t->lineCnt(), 6);
  key(vkLeft, 0, 0, 1);
  EXPECT_EQ(t->lineCnt(), 4);
  // A click on the text of the current editable node opens the editor;
  // the typed text goes into the node on Return.
  t->setcline(1, 1, 0, 0);
  const qrect text = t->getTextBoxForNode(1, t->getRootNode());
  click(t, text.left + 3, h / 2);
  ASSERT_NE(t->editor(), nullptr);
  focus(t->editor());
  type("Alpha");
  key(vkReturn);
  EXPECT_EQ(t->getRootNode()->text, "Alpha");
  EXPECT_EQ(t->editor(), nullptr);
}

TEST_F(TreeList, ATreeIsDrawnWithItsHeadingsBoxesIconsAndColumns) {
  fieldtest::squares pictures;
  tqfTreeList* t = tree();
  sample(t);
  t->setColumnNames("Name,12+Kind+");
  t->headingHidden = 0;
  t->columnLines = 1;
  t->defaultColumnWidth = 100;
  nodeItem* f = t->findNodeByName(nullptr, "F", false, false);
  f->hasColumnData = true;
  f->columnData = "\tfile";
  t->expandAllNodes(true);
  t->setUpScrollRange(1);
  t->setcline(3, 1, 0, 0);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(os->backbuffer(), "tree_list", golden::tolerance{8, 60}));
}

TEST_F(TreeList, NodeMethodsAddFindMoveAndDeleteNodesThroughTheirItems) {
  tqfTreeList* t = tree();
  sample(t);
  fldval added = call(t, 44, {txt("G"), num(7)});
  nodeItem* g = nodeof(added);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->ident, 7);
  EXPECT_EQ(t->rootNodeCount(), 3);
  fldval found = call(t, 41, {num(6)});
  ASSERT_NE(nodeof(found), nullptr);
  EXPECT_EQ(nodeof(found)->text, "F");
  fldval none = call(t, 41, {num(3)});
  EXPECT_EQ(nodeof(none), nullptr) << "a flat search sees top-level nodes only";
  fldval deep = call(t, 827, {fldval(), num(3), num(1)});
  ASSERT_NE(nodeof(deep), nullptr);
  EXPECT_EQ(nodeof(deep)->text, "C");
  // The node item answers the ident and the column data.
  auto* item = dynamic_cast<tqiTreeNode*>(deep.getliveitem());
  ASSERT_NE(item, nullptr);
  {
    tqitemref holder(tqitemref::kPlainItem, nullptr, 0);
    locptype loc;
    fldval data = txt("\tone\ttwo");
    fldval* parms[1] = {&data};
    valpasstype vp(&holder, loc, reinterpret_cast<uchar*>(parms), -1);
    vp.location = &loc;
    fldval r;
    EXPECT_TRUE(item->value1(tqiTreeNode::kAttColumnData, 9, 0, vp, r));
    EXPECT_EQ(nodeof(deep)->columnData, "\tone\ttwo");
  }
  // Next in depth-first order; the line of a shown node.
  fldval next = call(t, 824, {deep, num(1)});
  EXPECT_EQ(nodeof(next)->text, "D");
  EXPECT_EQ(call(t, 939, {found}).getlong(), 2);
  // Moved under another node with its children; refused under its own.
  fldval a = call(t, 40, {txt("A")});
  fldval b = call(t, 826, {a, txt("B"), num(0), num(0)});
  ASSERT_NE(nodeof(b), nullptr);
  EXPECT_EQ(call(t, 49, {a, b}).getlong(), 0) << "no node goes under its own child";
  EXPECT_EQ(call(t, 49, {b, found}).getlong(), 1);
  EXPECT_EQ(nodeof(b)->parentNode, nodeof(found));
  EXPECT_EQ(nodeof(deep)->level, 3);
  // Deleted: its items stand for nothing.
  EXPECT_EQ(call(t, 49, {b}).getlong(), 1);
  EXPECT_EQ(nodeof(b), nullptr);
  EXPECT_EQ(nodeof(deep), nullptr);
  EXPECT_EQ(t->countAllNodes(), 4);
}

TEST_F(TreeList, EditingStartsThroughNotation) {
  tqfTreeList* t = tree();
  sample(t);
  // Editing started by notation: the current editable node's text.
  t->setcline(1, 1, 0, 0);
  EXPECT_EQ(call(t, 279, {num(1), num(1)}).getlong(), 1);
  EXPECT_NE(t->editor(), nullptr);
  t->deleteEditNode();
  t->setcline(2, 1, 0, 0);
  EXPECT_EQ(call(t, 279, {num(1), num(1)}).getlong(), 0) << "F is not editable";
}

TEST_F(TreeList, ADragRestingOverACollapsedNodeExpandsIt) {
  tqfTreeList* t = tree();
  sample(t);
  t->setcline(2, 0, 0, 0);  // F
  t->dropOver(1);
  EXPECT_EQ(t->lineCnt(), 2) << "not before the delay";
  const uint32_t until = SDL_GetTicks() + 3000;
  while (t->lineCnt() == 2 && SDL_GetTicks() < until) wndevents::dispatchEvents(20);
  EXPECT_EQ(t->lineCnt(), 4);
  EXPECT_EQ(t->getCurrentNode()->text, "F") << "the current node stays current";
  // A drag that leaves first expands nothing.
  t->expandAllNodes(false);
  t->dropOver(1);
  t->dropOver(0);
  const uint32_t wait = SDL_GetTicks() + 1000;
  while (SDL_GetTicks() < wait) wndevents::dispatchEvents(20);
  EXPECT_EQ(t->lineCnt(), 2);
}

// A drop between lines is marked by one black line along the top of the
// line it goes before, gone when the drag leaves.
TEST_F(TreeList, ADropBetweenLinesIsMarkedByABlackLine) {
  tqfTreeList* t = tree();
  sample(t);
  t->expandAllNodes(true);
  t->setoption(tqfListField::kDropBetweenLines, true);
  wndevents::updateWindows();
  const qrect r = t->getLineRect(3);
  qpoint top{static_cast<int16_t>(r.top), static_cast<int16_t>(r.right - 20)};
  qpoint below{static_cast<int16_t>(r.top + 1), static_cast<int16_t>(r.right - 20)};
  WNDmapWindowPoint(t->hwnd(), this->top->hwnd(), &top);
  WNDmapWindowPoint(t->hwnd(), this->top->hwnd(), &below);
  const uint32_t before = wndfx::pixel(os, top.h, top.v);
  EXPECT_NE(before, 0x000000u);
  FLDdragDrop drag;
  drag.foundpart = 3;
  t->dragDrop(t->hwnd(), kMsgDragDrop, kDragShowFrame, reinterpret_cast<unsigned long>(&drag), 0);
  wndevents::updateWindows();
  EXPECT_EQ(t->droplinemark(), 3);
  EXPECT_EQ(wndfx::pixel(os, top.h, top.v), 0x000000u);
  EXPECT_EQ(wndfx::pixel(os, below.h, below.v), before) << "one pixel high";
  t->dragDrop(t->hwnd(), kMsgDragDrop, kDragHideFrame, reinterpret_cast<unsigned long>(&drag), 0);
  wndevents::updateWindows();
  EXPECT_EQ(wndfx::pixel(os, top.h, top.v), before);
}

TEST_F(TreeList, ADesignedTreeShowsSampleNodes) {
  tqfTreeList* t = tree();
  t->initTreeList();
  EXPECT_EQ(t->rootNodeCount(), 3);
  EXPECT_EQ(t->lineCnt(), 3);
  EXPECT_EQ(t->getLine(1), "Tree line 1");
  t->state(2) |= tqfld::kState2Design;
  t->initTreeList();
  EXPECT_EQ(t->countAllNodes(), 7);
  EXPECT_EQ(t->lineCnt(), 7) << "the second node shown expanded";
  t->state(2) &= static_cast<uchar>(~tqfld::kState2Design);
}

TEST_F(TreeList, ATreeOfAHundredThousandNodesExpandsCollapsesAndTravelsBothWays) {
  tqfTreeList* t = tree();
  // A packed list of 99,000 leaves: 100 top-level nodes of 10 children
  // of 99 leaves each.
  qlist rows;
  rows.clear(listVariable);
  for (short c = 1; c <= 3; c++) {
    finfotype f;
    f.type = kCharacter;
    f.length = 255;
    rows.addcol(c, f, nullptr);
  }
  constexpr int kTops = 100, kChildren = 10, kLeaves = 99;
  rows.getlist()->lstexp(kTops * kChildren * kLeaves, 0);
  int32_t line = 0;
  for (int a = 1; a <= kTops; a++)
    for (int b = 1; b <= kChildren; b++)
      for (int c = 1; c <= kLeaves; c++) {
        ++line;
        for (short col = 1; col <= 3; col++) {
          const std::string text = std::to_string(col == 1 ? a : col == 2 ? b : c);
          fldval v;
          v.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()), 0);
          rows.putcval(line, col, v);
        }
      }
  t->setListDataPacked(nullptr, rows);
  ASSERT_EQ(t->countAllNodes(), kTops + kTops * kChildren + kTops * kChildren * kLeaves);
  EXPECT_EQ(t->lineCnt(), kTops);
  t->expandAllNodes(true);
  EXPECT_EQ(t->lineCnt(), t->countAllNodes());
  // A node deep in the tree edited in place.
  const int32_t target = t->lineCnt() - 5;
  t->nodeAt(target)->setflag(nodeItem::kEditable, true);
  t->scrollToLine(target, 1, 0);
  t->setcline(target, 1, 1, 0);
  ASSERT_TRUE(t->createEditNode(target, t->nodeAt(target), 1));
  focus(t->editor());
  t->editor()->setSelection(0, 32767);
  type("Renamed");
  key(vkReturn);
  EXPECT_EQ(t->nodeAt(target)->text, "Renamed");
  t->expandAllNodes(false);
  EXPECT_EQ(t->lineCnt(), kTops);
  // Back into a list: one row per leaf, the renamed one among them.
  qlist back;
  back.clear(listVariable);
  t->getListDataPacked(nullptr, back);
  ASSERT_EQ(back.linecnt(), kTops * kChildren * kLeaves);
  EXPECT_EQ(text(back, back.linecnt() - 5, 3), "Renamed");
  rows = qnil;
  back = qnil;
}

TEST_F(TreeList, HeadingEdgesAreDraggedAndCutTextsTipped) {
  tqfTreeList* t = tree();
  sample(t);
  t->setColumnNames("Name,10+Kind+");
  t->headingHidden = 0;
  t->defaultColumnWidth = 60;
  t->doSetScrollRangeAndAmount(1);
  const int32_t was = t->edge(1);
  // The edge between the columns dragged 30 pixels on; the columns after
  // it move along, a column keeps at least 4 pixels.
  mouse(t, was, t->headingheight() / 2, SDL_MOUSEBUTTONDOWN);
  mouse(t, was + 30, t->headingheight() / 2, SDL_MOUSEBUTTONUP);
  EXPECT_EQ(t->edge(1), was + 30);
  mouse(t, t->edge(1), t->headingheight() / 2, SDL_MOUSEBUTTONDOWN);
  mouse(t, 0, t->headingheight() / 2, SDL_MOUSEBUTTONUP);
  EXPECT_EQ(t->edge(1), t->edge(0) + 4);
  // Now the first column is narrow: its texts are tipped whole.
  FLDtoolTip tip;
  tip.h = 2;  // within the first column
  tip.v = t->headingheight() + t->rowheight() / 2;
  t->WndProc(t->hwnd(), 1035, 1, reinterpret_cast<unsigned long>(&tip), 0);
  EXPECT_TRUE(tip.filled);
  EXPECT_EQ(std::string(tip.text.view()), "A");
}

TEST_F(TreeList, StyledTextsTakeTheRoomOfTheirTextAlone) {
  tqfTreeList* t = tree();
  const std::string plain = "Quick";
  const std::string styled = "\x1b\x02" "00000001#Quick";
  t->addNewItem(plain, 0, 0, false, nullptr, 0, nullptr, nullptr, false);
  t->addNewItem(styled, 0, 0, false, nullptr, 0, nullptr, nullptr, false);
  t->styledText = 1;
  const qrect a = t->getTextBoxForNode(1, t->nodeAt(1)), b = t->getTextBoxForNode(2, t->nodeAt(2));
  EXPECT_LT(b.right - b.left, a.right - a.left + 8) << "the escape is no text";
  EXPECT_GE(b.right - b.left, a.right - a.left) << "bold is at least as wide";
  t->styledText = 0;
  const qrect raw = t->getTextBoxForNode(2, t->nodeAt(2));
  EXPECT_GT(raw.right - raw.left, b.right - b.left) << "unstyled, the escape is measured as text";
}

TEST_F(TreeList, HotTrackingOpensTheNodeClickedAndClosesItsSibling) {
  tqfTreeList* t = tree();
  nodeItem* a = t->addNewItem("A", 1, 0, false, nullptr, 0, nullptr, nullptr, false);
  nodeItem* b = t->addNewItem("B", 2, 0, false, nullptr, 0, nullptr, nullptr, false);
  for (nodeItem* p : {a, b}) t->addNewItem("child", 0, 0, false, p, 0, nullptr, nullptr, false);
  t->doSetHot(tqfTreeList::kHotOn, true);
  t->setUpScrollRange(1);
  focus(t);
  const int32_t h = t->rowheight();
  const qrect ta = t->getTextBoxForNode(1, a);
  click(t, ta.left + 2, h / 2);
  EXPECT_TRUE(a->expanded());
  // B is on line 3 now; clicked, it opens and A closes.
  const qrect tb = t->getTextBoxForNode(3, b);
  click(t, tb.left + 2, 2 * h + h / 2);
  EXPECT_TRUE(b->expanded());
  EXPECT_FALSE(a->expanded());
  EXPECT_EQ(t->lineCnt(), 3);
}

}  // namespace
