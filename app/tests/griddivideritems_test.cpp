// The dividers (grid lines) of a complex grid from method text, in an open
// window and in its window class: the group's walk, a divider's number,
// group, grid and settings, a reference to one, lines added to the class
// opening in its next window, and items held after the window closed.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/data/crbtype.h"
#include "engine/notation/valpass.h"
#include "fields/tqfcomplexgrid.h"
#include "fields/tqitabdivider.h"
#include "library/convrecords.h"
#include "windows/tests/windowsfx.h"
#include "windows/wndopen.h"

namespace {

constexpr short kGrid = 5;
const std::string kField = "$root.$windows.w1.$objs.grid";
const std::string kGroup = kField + ".$dividers";

class GridDividerItems : public windowstest::fieldsfx {
 protected:
  void SetUp() override {
    fieldsfx::SetUp();
    addfield(kGrid, "grid", nullptr, 0, 0, tqfComplexGrid::kFieldType, 0, 0, [](crbtype* r) {
      r->setlong(convrec::kObjTop, 10);
      r->setlong(convrec::kObjLeft, 10);
      r->setlong(convrec::kObjHeight, 100);
      r->setlong(convrec::kObjWidth, 200);
    });
    tqfWndopen* w = open("w1");
    ASSERT_NE(w, nullptr);
    grid = dynamic_cast<tqfComplexGrid*>(w->fldfromnum(kGrid));
    ASSERT_NE(grid, nullptr);
  }
  std::string eval(const std::string& calc) { return run("set s to " + calc).s; }

  tqfComplexGrid* grid = nullptr;
};

// The group adds and walks its dividers; a divider answers its number as
// name and ident, the group it came through and the grid's own item.
TEST_F(GridDividerItems, ADividerAnswersItsNumberGroupAndGrid) {
  const int16_t before = grid->gridLineCount();
  ASSERT_EQ(eval(kGroup + ".$add(40).$ident"), std::to_string(before + 1));
  ASSERT_EQ(eval(kGroup + ".$add(80).$ident"), std::to_string(before + 2));
  const std::string second = kGroup + ".$findident(" + std::to_string(before + 2) + ")";
  const struct {
    std::string calc, expect;
  } cases[] = {
      {second + ".$name", std::to_string(before + 2)},
      {second + ".$ident", std::to_string(before + 2)},
      {second + ".$dividerposition", "80"},
      {"isnull(" + second + ".$group)", "0"},
      {"isnull(" + second + ".$containerfield)", "0"},
      {second + ".$containerfield.$name", "grid"},
      {second + ".$group.$count", std::to_string(before + 2)},
      {kGroup + ".$count", std::to_string(before + 2)},
      {second + ".$linestyle.$assign(3)", "1"},
      {second + ".$linestyle", "3"},
      {second + ".$forecolor.$assign(255)", "1"},
      {second + ".$forecolor", "255"},
      {second + ".$undividedheading.$canassign", "0"},
      {"isnull(" + kGroup + ".$next(" + second + "))", "1"},
      {"isnull(" + kGroup + ".$findident(" + std::to_string(before + 3) + "))", "1"},
  };
  for (const auto& c : cases) EXPECT_EQ(eval(c.calc), c.expect) << c.calc;
  EXPECT_EQ(grid->gridlines()[static_cast<size_t>(before + 1)].pen.colour, 255u);
}

// A reference to a divider is kept by its number and reads the divider
// that number names; removing the divider through it leaves one fewer.
TEST_F(GridDividerItems, AReferenceKeepsTheDividerByItsNumber) {
  const int16_t before = grid->gridLineCount();
  const roottest::vars v = run("set n to " + kGroup + ".$add(60).$ident\nmake r refer to " + kGroup +
                               ".$findident(n)\nset code to r.$dividerposition\nset s to r.$fullname\n"
                               "set msg to " + kGroup + ".$remove(r)");
  EXPECT_EQ(v.n, before + 1);
  EXPECT_EQ(v.code, 60);
  EXPECT_EQ(v.s, kGroup.substr(0, kGroup.size()) + "." + std::to_string(before + 1)) << "written by its number";
  EXPECT_EQ(v.msg, "1");
  EXPECT_EQ(grid->gridLineCount(), before);
}

// An item held after its window closed reaches no freed grid: it and its
// number, group and grid answer empty.
TEST_F(GridDividerItems, AnItemHeldAfterItsWindowClosedAnswersEmpty) {
  ASSERT_EQ(eval(kGroup + ".$add(30).$dividerposition"), "30");
  std::unique_ptr<tqiTabdivider> held(tqiTabdivider::make(grid, 1, nullptr));
  ASSERT_NE(held, nullptr);
  run("close all windows");
  EXPECT_EQ(held->getgrid(), nullptr);
  const auto ask = [&](short a) {
    tqitemref caller(tqitemref::kPlainItem, nullptr, 0);
    locptype loc;
    valpasstype vp(&caller, loc, nullptr, valpasstype::kEmptyList);
    vp.location = &loc;
    fldval r;
    held->value1(a, 0, 0, vp, r);
    return r;
  };
  for (short a : {short{0}, short{24}, short{473}}) {
    fldval r = ask(a);
    EXPECT_TRUE(r.gettype() == kItemref && r.getliveitem() == nullptr) << a;
  }
  EXPECT_EQ(ask(25).getlong(), 1) << "its number still answers";
  fldval colour = ask(464);
  EXPECT_TRUE(colour.isempty() || colour.isnull()) << "no line setting without the grid";
}

// The dividers of the class's grid: added, changed and removed there, kept
// in the class (a window opened afterwards has them), each line's grid
// the class object item of the grid; a field that is no grid has none.
TEST_F(GridDividerItems, TheClassesGridKeepsItsOwnDividers) {
  run("close all windows");
  const std::string cls = "$clib.$classes.Win.$objs.grid";
  const std::string group = cls + ".$dividers";
  ASSERT_EQ(eval(group + ".$count"), "0");
  ASSERT_EQ(eval(group + ".$add(50).$ident"), "1");
  ASSERT_EQ(eval(group + ".$add(140).$ident"), "2");
  const std::string second = group + ".$findident(2)";
  const std::string gridname = eval(cls + ".$fullname");
  const struct {
    std::string calc, expect;
  } cases[] = {
      {group + ".$count", "2"},
      {second + ".$dividerposition", "140"},
      {second + ".$dividerposition.$assign(150)", "1"},
      {second + ".$dividerposition", "150"},
      {second + ".$linestyle.$assign(4)", "1"},
      {second + ".$linestyle", "4"},
      {second + ".$forecolor.$assign(65280)", "1"},
      {group + ".$next(" + group + ".$first).$dividerposition", "150"},
      {"isnull(" + group + ".$next(" + second + "))", "1"},
      {second + ".$containerfield.$name", "grid"},
      {second + ".$group.$count", "2"},
      {second + ".$fullname", gridname + ".$dividers.2"},
      {group + ".$remove(" + group + ".$first)", "1"},
      {group + ".$count", "1"},
      {group + ".$first().$dividerposition", "150"},
      {"isnull($clib.$classes.Win.$objs.fa.$dividers)", "1"},
  };
  for (const auto& c : cases) EXPECT_EQ(eval(c.calc), c.expect) << c.calc;
  // A window of the class draws the line the class keeps.
  tqfWndopen* w = open("w2");
  ASSERT_NE(w, nullptr);
  auto* live = dynamic_cast<tqfComplexGrid*>(w->fldfromnum(kGrid));
  ASSERT_NE(live, nullptr);
  ASSERT_EQ(live->gridLineCount(), 1);
  EXPECT_EQ(live->gridlines()[0].position, 150);
  EXPECT_EQ(live->gridlines()[0].pen.colour, 65280u);
}

}  // namespace
