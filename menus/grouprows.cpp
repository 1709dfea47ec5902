// The places of tool groups in the rows of a docked strip: fitting a new
// group, and making room for one dropped among the others.

#include "menus/grouprows.h"

#include <algorithm>
#include <cassert>
#include <map>

void setCols(std::vector<moveGroupStruct>& list) {
  int16_t column = 0;
  for (size_t i = 0; i < list.size(); i++) {
    column = i == 0 || list[i].row != list[i - 1].row ? int16_t{0} : static_cast<int16_t>(column + 1);
    list[i].column = column;
  }
}

bool getStartEndForRow(const std::vector<moveGroupStruct>& list, int16_t row, size_t& first, size_t& last) {
  for (size_t i = 0; i < list.size(); i++) {
    if (list[i].row != row) continue;
    first = last = i;
    while (last + 1 < list.size() && list[last + 1].row == row) last++;
    return true;
  }
  return false;
}

std::optional<int32_t> findInsPosInRow(const std::vector<moveGroupStruct>& list, int16_t row, int32_t length,
                                       const rowextent& extent) {
  int32_t x = extent.lo;
  for (const moveGroupStruct& e : list) {
    if (e.row != row) continue;
    if (e.start >= x + length) return x;
    x = e.end + 1;
  }
  // A window's toolbar always takes it: its overflow shows the excess.
  if (!extent.program || x + length - 1 <= extent.hi) return x;
  return std::nullopt;
}

rowplace getInsertPos(const std::vector<moveGroupStruct>& list, int16_t rows, int16_t preferred, int32_t length,
                      const rowextent& extent) {
  if (preferred < 0) preferred = 0;
  if (const auto at = findInsPosInRow(list, preferred, length, extent)) return rowplace{preferred, *at};
  for (int16_t row = 0; row < rows; row++) {
    if (row == preferred) continue;
    if (const auto at = findInsPosInRow(list, row, length, extent)) return rowplace{row, *at};
  }
  return rowplace{std::max(rows, static_cast<int16_t>(preferred + 1)), extent.lo};
}

size_t moveArrayInsertGroup(std::vector<moveGroupStruct>& list, const moveGroupStruct& entry) {
  size_t at = 0;
  while (at < list.size() &&
         (list[at].row < entry.row || (list[at].row == entry.row && list[at].start < entry.start)))
    at++;
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), entry);
  list[at].moved = true;
  setCols(list);
  return at;
}

void moveArrayMakeRoom(std::vector<moveGroupStruct>& list, size_t i, const rowextent& extent) {
  assert(i < list.size());
  size_t first = 0, last = 0;
  const bool found = getStartEndForRow(list, list[i].row, first, last);
  assert(found && first <= i && i <= last);
  (void)found;
  moveGroupStruct& p = list[i];
  // 1. Off the next group: p ends one before it starts.
  if (i < last && list[i + 1].start <= p.end) p.offset(list[i + 1].start - p.end - 1);
  // 2. Into the extent.
  if (p.end > extent.hi) p.offset(extent.hi - p.end);
  if (p.start < extent.lo) p.offset(extent.lo - p.start);
  // 3. Over the group before it: the groups before give their free space
  // (nearest first), and what they cannot give moves p on.
  if (i > first && list[i - 1].end >= p.start) {
    int32_t v = list[i - 1].end - p.start + 1;
    std::vector<int32_t> gap(i, 0);
    for (size_t k = first; k < i; k++) gap[k] = k == first ? list[k].start - extent.lo : list[k].start - list[k - 1].end - 1;
    int32_t sum = 0;
    for (size_t k = i; k-- > first && sum < v;) sum += std::max(gap[k], 0);
    int32_t a = std::min(sum, v);
    for (size_t k = i; k-- > first && a > 0;) {
      list[k].offset(-a);
      a -= std::max(gap[k], 0);
      v -= std::max(gap[k], 0);
    }
    if (v > 0) p.offset(v);
  }
  // 4. The groups after it are pushed on while they overlap.
  for (size_t k = i + 1; k <= last; k++) {
    if (list[k].start > list[k - 1].end) break;
    list[k].offset(list[k - 1].end - list[k].start + 1);
  }
  if (!extent.program) return;
  // 5. A program strip sends a group past its end to the next row's start.
  for (size_t k = last + 1; k-- > i;) {
    if (k == first || list[k].end <= extent.hi) continue;
    moveGroupStruct moved = list[k];
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(k));
    moved.offsetRow(extent.lo);
    const size_t at = moveArrayInsertGroup(list, moved);
    moveArrayMakeRoom(list, at, extent);
  }
  setCols(list);
}

void removeEmptyRows(std::vector<moveGroupStruct>& list) {
  std::map<int16_t, int16_t> renumber;
  for (const moveGroupStruct& e : list) renumber.emplace(e.row, 0);
  int16_t next = 0;
  for (auto& [row, to] : renumber) to = next++;
  for (moveGroupStruct& e : list) {
    const int16_t to = renumber[e.row];
    if (to != e.row) e.moved = true;
    e.row = to;
  }
  setCols(list);
}
