// The places of tool groups in a strip's rows: a new group goes where it
// first fits, a dropped one pushes its neighbours (using the free space
// before them first), a program strip wraps what passes its end, a
// window's toolbar keeps it in the row, and empty rows close up.

#include "menus/grouprows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr rowextent kProgram{0, 99, true};
constexpr rowextent kWindow{0, 99, false};

moveGroupStruct entry(int32_t group, int16_t row, int32_t start, int32_t length) {
  moveGroupStruct e;
  e.group = group;
  e.row = row;
  e.start = start;
  e.end = start + length - 1;
  return e;
}

// The list as "group:row:start-end" in its order.
std::string places(const std::vector<moveGroupStruct>& list) {
  std::string s;
  for (const moveGroupStruct& e : list)
    s += (s.empty() ? "" : " ") + std::to_string(e.group) + ":" + std::to_string(e.row) + ":" +
         std::to_string(e.start) + "-" + std::to_string(e.end);
  return s;
}

// Drops group 9 of a length at start in row onto the list and makes room.
std::string drop(std::vector<moveGroupStruct> list, int16_t row, int32_t start, int32_t length,
                 const rowextent& extent) {
  const size_t at = moveArrayInsertGroup(list, entry(9, row, start, length));
  moveArrayMakeRoom(list, at, extent);
  return places(list);
}

TEST(GroupRows, ADroppedGroupPushesItsNeighbours) {
  const struct {
    const char* what;
    std::vector<moveGroupStruct> list;
    int16_t row;
    int32_t start, length;
    rowextent extent;
    const char* expect;
  } cases[] = {
      {"onto the start of a group with room before it: it ends just before that group, which stays",
       {entry(1, 0, 40, 20), entry(2, 0, 60, 10)}, 0, 40, 20, kProgram, "9:0:20-39 1:0:40-59 2:0:60-69"},
      {"the group before gives its free space; what it lacks pushes the next on",
       {entry(1, 0, 10, 20), entry(2, 0, 40, 20)}, 0, 40, 25, kProgram, "1:0:0-19 9:0:20-44 2:0:45-64"},
      {"the nearest group before gives its free space, the ones before it stay",
       {entry(1, 0, 10, 10), entry(2, 0, 30, 10), entry(3, 0, 60, 10)}, 0, 60, 25, kProgram,
       "1:0:10-19 2:0:25-34 9:0:35-59 3:0:60-69"},
      {"without room before, it pushes the groups after it on",
       {entry(1, 0, 0, 30), entry(2, 0, 30, 20), entry(3, 0, 50, 10)}, 0, 10, 15, kWindow,
       "1:0:0-29 9:0:30-44 2:0:45-64 3:0:65-74"},
      {"past the end of the strip: it is moved back into it", {entry(1, 0, 0, 20)}, 0, 95, 20, kProgram,
       "1:0:0-19 9:0:80-99"},
      {"a program strip sends the group pushed past its end to the next row",
       {entry(1, 0, 0, 40), entry(2, 0, 40, 40), entry(3, 1, 0, 30)}, 0, 20, 30, kProgram,
       "1:0:0-39 9:0:40-69 2:1:0-39 3:1:40-69"},
      {"a window's toolbar leaves it in its row for the overflow",
       {entry(1, 0, 0, 40), entry(2, 0, 40, 40)}, 0, 20, 30, kWindow, "1:0:0-39 9:0:40-69 2:0:70-109"},
      {"into an empty row: at its place", {entry(1, 0, 0, 40)}, 1, 30, 10, kProgram, "1:0:0-39 9:1:30-39"},
  };
  for (const auto& c : cases) EXPECT_EQ(drop(c.list, c.row, c.start, c.length, c.extent), c.expect) << c.what;
}

TEST(GroupRows, ANewGroupGoesWhereItFirstFits) {
  const std::vector<moveGroupStruct> full = {entry(1, 0, 0, 90), entry(2, 1, 0, 50), entry(3, 2, 0, 95),
                                             entry(4, 3, 0, 10)};
  struct expect {
    int16_t row;
    int32_t start;
  };
  const struct {
    const char* what;
    int16_t preferred;
    int32_t length;
    rowextent extent;
    expect at;
  } cases[] = {
      {"row 0 first without a remembered place", 0, 10, kProgram, {0, 90}},
      {"a row that is full is passed for the next with room", 0, 40, kProgram, {1, 50}},
      {"the remembered row first", 3, 40, kProgram, {3, 10}},
      {"then row 0, 1, and on, skipping the remembered one", 2, 40, kProgram, {1, 50}},
      {"no row has room: a new row after the last", 0, 95, kProgram, {4, 0}},
      {"a remembered row below the last is an empty row", 6, 60, kProgram, {6, 0}},
      {"a window's toolbar always takes it in the row", 0, 60, kWindow, {0, 90}},
  };
  for (const auto& c : cases) {
    const rowplace p = getInsertPos(full, 4, c.preferred, c.length, c.extent);
    EXPECT_EQ(p.row, c.at.row) << c.what;
    EXPECT_EQ(p.start, c.at.start) << c.what;
  }
  // Room between two groups is found before the row's end.
  EXPECT_EQ(findInsPosInRow({entry(1, 0, 0, 10), entry(2, 0, 40, 10)}, 0, 25, kProgram).value_or(-1), 10);
  EXPECT_FALSE(findInsPosInRow({entry(1, 0, 0, 90)}, 0, 20, kProgram).has_value());
}

// The only group of row 0 dropped into row 2: row 0 closes up, so the
// group stands in what is then row 1.
TEST(GroupRows, EmptyRowsCloseUp) {
  std::vector<moveGroupStruct> list = {entry(2, 1, 0, 30), entry(3, 2, 0, 30)};
  const size_t at = moveArrayInsertGroup(list, entry(1, 2, 50, 20));
  moveArrayMakeRoom(list, at, kProgram);
  removeEmptyRows(list);
  EXPECT_EQ(places(list), "2:0:0-29 3:1:0-29 1:1:50-69");
  size_t first = 0, last = 0;
  ASSERT_TRUE(getStartEndForRow(list, 1, first, last));
  EXPECT_EQ(first, 1u);
  EXPECT_EQ(last, 2u);
  EXPECT_EQ(list[2].column, 1);
  EXPECT_FALSE(getStartEndForRow(list, 2, first, last));
}

}  // namespace
