#pragma once
// The notation items of a complex grid's grid lines: the group of its
// lines (line 0) and one line, in two forms. The live form keeps the grid
// of an open window with its unique number and stands for nothing once
// the grid is gone; the class form keeps a window class and the grid's
// field number there, and reads and changes the lines the class stores.
// A line answers its colour (464), its line style counted from 1 (469),
// whether it leaves the heading area undivided (496, read only) and its
// position (497); the group finds a line by number (41), the first (42)
// and the next (47), counts them (53), adds one (44, at a position) and
// removes one (49). A line also answers its number (1, 25), its group
// (24) and the grid's own item (473).

#include <cstdint>

#include "engine/notation/attcodes.h"
#include "engine/notation/tqitemref.h"
#include "library/fmtref.h"

class tqfComplexGrid;
class tqiAppfmtobj;

class tqiTabdivider : public tqitemref {
 public:
  static constexpr short kAttGroupOf = 485, kAttGrid = 473;
  static constexpr short kAttColour = kAttForeColour, kAttStyle = 469, kAttNoHeading = 496, kAttPosition = 497;
  // The group operations.
  static constexpr short kOpMember = 41, kOpFirst = 42, kOpAdd = 44, kOpNext = 47, kOpRemove = 49, kOpCount = 53;
  static bool isgroupop(short op) {
    return op == kOpMember || op == kOpFirst || op == kOpAdd || op == kOpNext || op == kOpRemove || op == kOpCount;
  }
  // The live form: line of a grid of an open window (0: its group).
  static tqiTabdivider* make(tqfComplexGrid* grid, int16_t line, tqitemref* parent);
  // The class form: line of the grid that is field `field` of a window
  // class (0: its group); a null parent is replaced by the group, under
  // the grid's class object item.
  static tqiTabdivider* make(const fmtref& cls, short type, short field, int16_t line, tqitemref* parent);
  // What a window class's complex grid answers of its dividers (485):
  // the group, and its operations; false for other attributes and fields.
  static bool classattrib(tqiAppfmtobj* item, short a, short b, short c, valpasstype& vp, fldval& result);
  ~tqiTabdivider() override;

  tqfComplexGrid* getgrid() const;
  int16_t line() const { return mLine; }
  bool isclassform() const { return mField != 0; }

  tqitemref* dup1(int32_t* ident) const override;
  bool isequal(const locptype& loc, tqitemref* other) override;
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;
  // A line is written by its number, the group as the attribute it is.
  bool token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) override;

 private:
  tqiTabdivider(tqfComplexGrid* grid, int16_t line, tqitemref* parent, int32_t* ident);
  // Another line of the same form and grid, under parent.
  tqiTabdivider* sibling(int16_t line, tqitemref* parent) const;
  // Whether the item is usable: the live grid still there, the class valid.
  bool usable() const;
  // What the item answers of a grid, live or made from the class: changed
  // is set when the lines changed.
  bool answer(tqfComplexGrid* grid, short a, short b, short c, valpasstype& vp, fldval& result, bool& changed);
  bool group(tqfComplexGrid* grid, short b, valpasstype& vp, fldval& result, bool& changed);
  bool lineattrib(tqfComplexGrid* grid, short a, short b, valpasstype& vp, fldval& result, bool& changed);
  // The number, the group and the grid's item of a line (and what is
  // asked of the group or the grid beyond).
  bool ownattrib(short a, short b, short c, valpasstype& vp, fldval& result);
  tqfComplexGrid* mGrid;
  int32_t mGridUnique;
  int16_t mLine;
  // The class form: the class, its type and the grid's field number.
  fmtref mRef{};
  short mType = 0;
  short mField = 0;
};
