// The string grid moved by keys: tab across the data columns wrapping to
// the next and the previous row, up and down within the data rows, and a
// row added past the last cell when the grid extends its list.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/util/keys.h"
#include "fields/tqfstrgrid.h"

namespace {

// A grid whose cell editor's owner takes every move.
class grid : public tqfStringGrid {
 public:
  grid() : tqfStringGrid(nullptr, 3) {}
  using tqfStringGrid::WndProc;
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override {
    if (message == kMsgCellEditor) return 1;
    return tqfStringGrid::WndProc(message, wParam, lParam);
  }
  std::pair<int32_t, short> at() const { return {currow(), curcol()}; }
};

TEST(StringGridKeys, TabWrapsAcrossRowsAndUpAndDownStayInTheData) {
  grid g;
  g.setrows(3);  // the heading row and two data rows
  ASSERT_TRUE(g.setCurrentCell(2, 2));
  using cell = std::pair<int32_t, short>;
  struct step {
    vchar key;
    bool shift;
    bool moves;
    cell to;
  } steps[] = {
      {vkTab, false, true, {2, 3}},  {vkTab, false, true, {3, 2}},   {vkTab, false, true, {3, 3}},
      {vkTab, false, false, {3, 3}},  // past the last cell without extending: it stays
      {vkTab, true, true, {3, 2}},   {vkTab, true, true, {2, 3}},    {vkTab, true, true, {2, 2}},
      {vkTab, true, false, {2, 2}},   // back from the first data cell: it stays
      {vkUp, false, false, {2, 2}},  {vkDown, false, true, {3, 2}},  {vkDown, false, false, {3, 2}},
  };
  for (const step& s : steps) {
    EXPECT_EQ(g.movebykey(s.key, s.shift), s.moves) << g.at().first << "," << g.at().second;
    EXPECT_EQ(g.at(), s.to);
  }
  // Extending, a tab past the last cell adds a row.
  g.extendList = 1;
  ASSERT_TRUE(g.setCurrentCell(3, 3));
  EXPECT_TRUE(g.movebykey(vkTab, false));
  EXPECT_EQ(g.rowcount(), 4);
  EXPECT_EQ(g.at(), (cell{4, 2}));
  // A grid of its heading row alone does not move.
  grid heading;
  heading.setrows(1);
  EXPECT_FALSE(heading.movebykey(vkDown, false));
}

}  // namespace
