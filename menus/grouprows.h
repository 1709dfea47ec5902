#pragma once
// Where the tool groups of a docked strip stand in its rows: each group
// has a place of its own (a row and a start along it); a new group goes
// where it first fits, and a group dropped onto a row pushes its
// neighbours aside, using the free space before them first. A program
// strip sends a group pushed past its end on to the next row; a window's
// toolbar leaves it there, for its overflow to show.

#include <cstdint>
#include <optional>
#include <vector>

// One group of the move list: its span along the row (first and last
// pixel), its row, its index within the row (from 0), whether the
// planned place differs from the one it had, and which group it is (an
// index of the caller's).
struct moveGroupStruct {
  int32_t start = 0, end = 0;
  int16_t row = 0;
  int16_t column = 0;
  bool moved = false;
  int32_t group = -1;

  int32_t length() const { return end - start + 1; }
  // Along the row by d.
  void offset(int32_t d) {
    start += d;
    end += d;
    moved = true;
  }
  // To the start (lo) of the next row.
  void offsetRow(int32_t lo) {
    end += lo - start;
    start = lo;
    row++;
    moved = true;
  }
};

// The extent of a strip along its rows (first and last pixel a group may
// take) and whether it is a program strip, which wraps.
struct rowextent {
  int32_t lo = 0, hi = 0;
  bool program = true;
};

// Numbers the groups of each run of equal rows from 0.
void setCols(std::vector<moveGroupStruct>& list);
// The first and last index of the first run of entries in row; false when
// the row holds none.
bool getStartEndForRow(const std::vector<moveGroupStruct>& list, int16_t row, size_t& first, size_t& last);

// Where a group of a length fits in a row: before the first group that
// leaves room before it, else after the row's last; a program strip
// refuses a place that passes its end (no value).
std::optional<int32_t> findInsPosInRow(const std::vector<moveGroupStruct>& list, int16_t row, int32_t length,
                                       const rowextent& extent);
// The row and start of a new group: the preferred row first, then every
// other row from 0, and a new row after the last when none has room.
struct rowplace {
  int16_t row = 0;
  int32_t start = 0;
};
rowplace getInsertPos(const std::vector<moveGroupStruct>& list, int16_t rows, int16_t preferred, int32_t length,
                      const rowextent& extent);

// Puts a group into the list (kept in row order, and by start within a
// row) at its planned place; answers its index.
size_t moveArrayInsertGroup(std::vector<moveGroupStruct>& list, const moveGroupStruct& entry);
// Makes room around entry i, which keeps as near its place as it can: it
// moves off the next group and into the extent, the groups before it give
// the free space before them, and the groups after it are pushed on; on
// a program strip a group pushed past the end goes on to the start of the
// next row, where room is made for it in turn.
void moveArrayMakeRoom(std::vector<moveGroupStruct>& list, size_t i, const rowextent& extent);
// Drops the rows no group stands in: the rows after them move up.
void removeEmptyRows(std::vector<moveGroupStruct>& list);
