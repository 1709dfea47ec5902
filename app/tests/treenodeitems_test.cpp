// The node items of a tree list in an open window, from method text: what
// a node answers of itself and its children, its settings, adding, moving
// and removing children, and items whose node has gone.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/bmpmanager.h"
#include "app/tests/fakeiconstore.h"
#include "engine/notation/valpass.h"
#include "fields/tqftreelist.h"
#include "fields/tqitreenode.h"
#include "windows/tests/windowsfx.h"
#include "windows/wndopen.h"

namespace {

constexpr short kTree = 5;
const std::string kField = "$root.$windows.w1.$objs.tree";
const std::string kA = kField + ".$findname('A')";
const std::string kB = kA + ".$findname('B')";
const std::string kD = kA + ".$findname('D')";

struct askcase {
  std::string calc;
  std::string expect;
};

class TreeNodeItems : public windowstest::fieldsfx {
 protected:
  void SetUp() override {
    fieldsfx::SetUp();
    addfield(kTree, "tree", nullptr, 0, 0, tqfTreeList::kFieldType);
    tqfWndopen* w = open("w1");
    ASSERT_NE(w, nullptr);
    tree = dynamic_cast<tqfTreeList*>(w->fldfromnum(kTree));
    ASSERT_NE(tree, nullptr);
    // A(B(C), D), then F at the top level.
    a = tree->addNewItem("A", 1, 0, false, nullptr, 0, nullptr, nullptr, false);
    nodeItem* b = tree->addNewItem("B", 2, 0, false, a, 0, nullptr, nullptr, false);
    tree->addNewItem("C", 3, 0, false, b, 0, nullptr, nullptr, false);
    tree->addNewItem("D", 4, 0, false, a, 0, nullptr, nullptr, false);
    tree->addNewItem("F", 6, 0, false, nullptr, 0, nullptr, nullptr, false);
  }
  std::string eval(const std::string& calc) { return run("set s to " + calc).s; }
  // The names of the node's children, in order, joined by commas.
  static std::string children(const nodeItem* n) {
    std::string out;
    for (const nodeItem* c : n->children) out += (out.empty() ? "" : ",") + c->text;
    return out;
  }
  void runcases(const std::vector<askcase>& cases) {
    for (const askcase& c : cases) EXPECT_EQ(eval(c.calc), c.expect) << c.calc;
  }

  tqfTreeList* tree = nullptr;
  nodeItem* a = nullptr;
};

// A node answers its name, ident, level, parent, children and number; a
// search sees direct children only, by exact name.
TEST_F(TreeNodeItems, ANodeAnswersItselfAndItsChildren) {
  runcases({
      {kA + ".$name", "A"},
      {kA + ".$ident", "1"},
      {kA + ".$level", "1"},
      {kB + ".$level", "2"},
      {kB + ".$findname('C').$level", "3"},
      {kA + ".$nodeparent", "0"},
      {kB + ".$nodeparent().$name", "A"},
      {kA + ".$count", "2"},
      {kD + ".$count", "0"},
      {kA + ".$first().$name", "B"},
      {kA + ".$findident(4).$name", "D"},
      {"isnull(" + kA + ".$findident(3))", "1"},
      {"isnull(" + kA + ".$findname('C'))", "1"},
      {"isnull(" + kA + ".$findname('b'))", "1"},
      {"isnull(" + kA + ".$findname(''))", "1"},
      {kA + ".$nodenumber", std::to_string(a->seedId)},
      {"isnull(" + kA + ".$tag)", "1"},
      {kA + ".$isexpanded", "0"},
      {kA + ".$level.$canassign", "0"},
      {kA + ".$name.$canassign", "1"},
      {kB + ".$findname('C').$fullname", eval(kField + ".$fullname") + ".A.B.C"},
  });
  EXPECT_EQ(a->seedId, 2) << "the first node a tree makes is number 2";
}

// The settings a node keeps, and the two ways of reading a flag: 474,
// 571 and 756 are set by 1 alone, the inactive flag by anything but 0. A
// node is selected only while its line is shown.
TEST_F(TreeNodeItems, SettingsAreKeptAndFlagsReadTheirOwnWay) {
  runcases({
      {kA + ".$name.$assign('Top')", "1"},
      {kField + ".$findname('Top').$ident.$assign(11)", "1"},
      {kField + ".$findident(11).$name", "Top"},
      {kField + ".$findname('Top').$name.$assign('A')", "1"},
      {kA + ".$enterdata.$assign(1)", "1"},
      {kA + ".$enterdata", "1"},
      {kA + ".$enterdata.$assign(2)", "1"},
      {kA + ".$enterdata", "0"},
      {kA + ".$inactive.$assign(2)", "1"},
      {kA + ".$inactive", "1"},
      {kA + ".$inactive.$assign(0)", "1"},
      {kA + ".$showexpandalways.$assign(1)", "1"},
      {kA + ".$showexpandalways", "1"},
      {kA + ".$paneicon.$assign(1642)", "1"},
      {kA + ".$paneicon", "1642"},
      {kA + ".$selected", "0"},
      {kA + ".$nodeselected.$assign(1)", "1"},
      {kA + ".$selected", "1"},
      {kB + ".$nodeselected.$assign(1)", "1"},
      {kB + ".$selected", "0"},
      {kA + ".$textcolor.$assign(255)", "1"},
      {kA + ".$textcolor", "255"},
      {kA + ".$tag.$assign('kept')", "1"},
      {kA + ".$tag", "kept"},
      {kA + ".$nodecolumndata.$assign(row('one','two'))", "1"},
      {kA + ".$name.$assign('" + std::string(300, 'x') + "')", "1"},
      {"len(" + kField + ".$findident(11).$name)", "255"},
  });
  EXPECT_TRUE(a->editable() == false && a->expandable() && !a->disabled());
  EXPECT_EQ(a->columnData, "\tone\ttwo");
}

// Adding: with only a name at the end with ident 0 and the next number;
// before or after a child; after a node that is no child, at the end.
TEST_F(TreeNodeItems, ChildrenAreAddedWhereTheyAreAsked) {
  const int32_t last = tree->nextSeedId;
  runcases({
      {kA + ".$add('E').$ident", "0"},
      {kA + ".$findname('E').$nodenumber", std::to_string(last + 1)},
      {kA + ".$addbefore(" + kD + ",'G',7).$ident", "7"},
      {kA + ".$addafter(" + kB + ",'H').$name", "H"},
      {kA + ".$addafter(" + kB + ".$findname('C'),'I').$name", "I"},
      {kA + ".$addafter(" + kA + ".$findname('I'),'J').$name", "J"},
  });
  EXPECT_EQ(children(a), "B,H,G,D,E,I,J");
  const auto nodes = tree->countAllNodes();
  EXPECT_EQ(eval(kA + ".$add(" + kField + ".$findname('F')).$name"), "F") << "an item moves its node";
  EXPECT_EQ(tree->countAllNodes(), nodes);
  EXPECT_EQ(tree->rootNodeCount(), 1);
  EXPECT_EQ(children(a), "B,H,G,D,E,I,J,F");
  EXPECT_EQ(eval(kB + ".$add(" + kA + ")"), "0") << "no node goes under its own child";
  EXPECT_EQ(eval(kA + ".$add(" + kA + ")"), "0") << "nor under itself";
  EXPECT_EQ(children(a), "B,H,G,D,E,I,J,F");
}

// A moved node that was expanded stays so under an expanded parent that
// is shown, and goes collapsed under a collapsed one; its subtree's
// levels follow it.
TEST_F(TreeNodeItems, AMovedNodeKeepsItsExpansionWhereItIsShown) {
  ASSERT_EQ(eval(kA + ".$expand"), "");
  ASSERT_EQ(eval(kB + ".$expand"), "");
  runcases({
      {kA + ".$isexpanded", "1"},
      {kB + ".$isexpanded", "1"},
      {kField + ".$findname('F').$add('K').$name", "K"},
      {kField + ".$findname('F').$add(" + kB + ").$isexpanded", "0"},
      {kField + ".$findname('F').$findname('B').$findname('C').$level", "3"},
  });
  runcases({
      {kField + ".$findname('F').$expand", ""},
      {kField + ".$findname('F').$findname('B').$expand", ""},
      {kD + ".$add('L').$name", "L"},
      {kD + ".$expand", ""},
      {kD + ".$add(" + kField + ".$findname('F').$findname('B')).$isexpanded", "1"},
      {kD + ".$findname('B').$level", "3"},
  });
  std::vector<std::string> lines;
  for (int32_t l = 1; l <= tree->lineCnt(); l++) lines.push_back(tree->getLine(l));
  EXPECT_EQ(lines, (std::vector<std::string>{"A", "D", "L", "B", "C", "F", "K"}));
}

// A removed node goes with its subtree; a reference to it or to its
// child then reads as nothing, and an item held of it answers as an item
// without a node: gets 0, finds nothing, assignments 1 with no effect,
// adds 0.
TEST_F(TreeNodeItems, ItemsOfARemovedNodeStandForNothing) {
  nodeItem* b = a->children.front();
  const int32_t number = b->seedId;
  std::unique_ptr<tqiTreeNode> held(tqiTreeNode::make(tree, b, nullptr));
  ASSERT_NE(held, nullptr);
  const roottest::vars v = run("make r refer to " + kB + "\nmake c refer to " + kB + ".$findname('C')\n"
                               "set code to r.$nodenumber\nset n to " + kA + ".$remove(r)\n"
                               "set s to concat(r.$name,c.$name,r.$nodenumber)",
                               {{"c", kItemref}});
  EXPECT_EQ(v.code, number) << "read through the reference";
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.s, "#???#???0") << "the names of gone items, no node number";
  EXPECT_EQ(children(a), "D");
  EXPECT_EQ(tree->countAllNodes(), 3);
  EXPECT_EQ(held->getnode(), nullptr);
  const struct {
    short att, op;
    bool answered;
    int32_t answer;
  } gone[] = {{25, 0, true, 0},  {53, 0, true, 0},  {766, 0, true, 0}, {25, 9, true, 1},
              {44, 0, true, 0},  {1, 0, false, 0},  {763, 0, false, 0}, {3, 0, false, 0}};
  for (const auto& g : gone) {
    tqitemref caller(tqitemref::kPlainItem, nullptr, 0);
    locptype loc;
    fldval given;
    given.setlong(5);
    fldval* parms[1] = {&given};
    valpasstype vp(&caller, loc, reinterpret_cast<uchar*>(parms), -1);
    vp.location = &loc;
    fldval r;
    const bool answered = held->value1(g.att, g.op, 0, vp, r) && !r.isempty();
    EXPECT_EQ(answered, g.answered) << g.att << " " << g.op;
    if (g.answered) {
      EXPECT_EQ(r.getlong(), g.answer) << g.att << " " << g.op;
    }
  }
  // No node at all is not removed; the children all go at once.
  EXPECT_EQ(eval(kA + ".$remove(0)"), "1");
  EXPECT_EQ(tree->countAllNodes(), 3);
  EXPECT_EQ(eval(kA + ".$clearallnodes"), "1");
  EXPECT_EQ(children(a), "");
  EXPECT_EQ(tree->countAllNodes(), 2);
}

}  // namespace

namespace {

// A node holds its icon's picture from the picture manager while it shows
// it: taken when the icon is set, given back with a new icon, when the
// node is removed and when its window closes; a borrowed picture is never
// given back by the node.
TEST_F(TreeNodeItems, ANodeHoldsItsIconsPictureWhileItShowsIt) {
  BMPmanager mgr;
  auto* store = new fakestore(nullptr, true, "icons");
  mgr.setProgramStore(0, store);
  store->addpage(1, kPage16, 4100, 4, pagepicture(64, 16, 16));
  store->addpage(2, kPage16, 4200, 4, pagepicture(64, 16, 16));
  BMPmanager* const started = gBMPmanager;
  gBMPmanager = &mgr;
  // The uses of an icon's page, other than the look itself.
  auto uses = [&](int32_t id) {
    BMPref* r = mgr.getBMP(static_cast<uint32_t>(id), 0, nullptr);
    if (r == &gDeadRef) return -1;
    const int32_t n = r->page()->usecount() - 1;
    r->release();
    return n;
  };
  struct step {
    std::string line;
    int32_t first, second;  // the uses of pages 4100 and 4200 after it
  };
  const std::vector<step> steps{
      {"Do " + kA + ".$paneicon.$assign(4100)", 1, 0},
      {"Do " + kB + ".$paneicon.$assign(4101)", 2, 0},
      {"Do " + kA + ".$paneicon.$assign(4200)", 1, 1},
      {"Do " + kA + ".$paneicon.$assign(4200)", 1, 1},
      {"make r refer to " + kB + "\nDo " + kA + ".$remove(r)", 0, 1},
      {"Do " + kA + ".$paneicon.$assign(0)", 0, 0},
      {"Do " + kD + ".$paneicon.$assign(4102)", 1, 0},
  };
  for (const step& s : steps) {
    run(s.line, {{"r", kItemref}});
    EXPECT_EQ(uses(4100), s.first) << s.line;
    EXPECT_EQ(uses(4200), s.second) << s.line;
  }
  EXPECT_EQ(run("set n to " + kD + ".$paneicon").n, 4102);
  // A borrowed picture stays with its holder when the node takes another.
  BMPref* lent = mgr.getBMP(4201, 0, nullptr);
  nodeItem* d = a->children.back();
  d->borrowPicture(lent);
  EXPECT_EQ(uses(4100), 0) << "the node's own went";
  run("Do " + kD + ".$paneicon.$assign(4103)");
  EXPECT_EQ(uses(4200), 1) << "the lent one is still held by the lender";
  EXPECT_EQ(uses(4100), 1);
  lent->release();
  // The window closes with the tree: its nodes give their pictures back.
  run("Do $root.$windows.w1.$close()");
  EXPECT_EQ(uses(4100), 0);
  EXPECT_EQ(uses(4200), 0);
  gBMPmanager = started;
}

}  // namespace
