#pragma once
// The notation items of a complex grid's grid lines: the group of its
// lines (line 0) and one line. Each keeps the grid with its unique number
// and stands for nothing once the grid is gone. A line answers its colour
// (464), its line style counted from 1 (469), whether it leaves the
// heading area undivided (496, read only) and its position (497); the
// group finds a line by number (41), the first (42) and the next (47),
// counts them (53),
// adds one (44, at a position) and removes one (49). A line also answers
// its number (1, 25), its group (24) and the grid's own item (473).

#include <cstdint>

#include "engine/notation/tqitemref.h"

class tqfComplexGrid;

class tqiTabdivider : public tqitemref {
 public:
  static constexpr short kAttGroupOf = 485, kAttGrid = 473;
  static constexpr short kAttColour = 464, kAttStyle = 469, kAttNoHeading = 496, kAttPosition = 497;
  // The group operations.
  static constexpr short kOpMember = 41, kOpFirst = 42, kOpAdd = 44, kOpNext = 47, kOpRemove = 49, kOpCount = 53;
  static bool isgroupop(short op) {
    return op == kOpMember || op == kOpFirst || op == kOpAdd || op == kOpNext || op == kOpRemove || op == kOpCount;
  }
  static tqiTabdivider* make(tqfComplexGrid* grid, int16_t line, tqitemref* parent);
  ~tqiTabdivider() override;

  tqfComplexGrid* getgrid() const;
  int16_t line() const { return mLine; }

  tqitemref* dup1(int32_t* ident) const override;
  bool isequal(const locptype& loc, tqitemref* other) override;
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;
  // A line is written by its number, the group as the attribute it is.
  bool token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) override;

 private:
  tqiTabdivider(tqfComplexGrid* grid, int16_t line, tqitemref* parent, int32_t* ident);
  bool group(short b, valpasstype& vp, fldval& result);
  // The number, the group and the grid's item of a line.
  bool ownattrib(tqfComplexGrid* grid, short a, short b, fldval& result);
  tqfComplexGrid* mGrid;
  int32_t mGridUnique;
  int16_t mLine;
};
