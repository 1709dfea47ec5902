#pragma once
// A row element: the notation item of one member of a complex grid on one
// row of its list. Its attributes from 60 on are the member's, as a row
// exception of that row: assigned, they are set for the row alone; read,
// the row's exception or else the member's own value. Attribute 512
// clears the member's exceptions on the row. The element keeps the grid
// and the member with their unique numbers, so that it stands for nothing
// once either is gone.

#include <cstdint>

#include "engine/notation/tqitemref.h"

class tqfComplexGrid;
class tqfld;

class tqiTabelem : public tqitemref {
 public:
  static constexpr short kFirstMemberAttribute = 60, kAttClear = 512;
  static tqiTabelem* make(tqfComplexGrid* grid, tqfld* member, int32_t row, tqitemref* parent);
  ~tqiTabelem() override;

  tqfComplexGrid* gettable() const;
  tqfld* getmember() const;
  int32_t row() const { return mRow; }

  tqitemref* dup1(int32_t* ident) const override;
  bool isequal(const locptype& loc, tqitemref* other) override;
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;

 private:
  tqiTabelem(tqfComplexGrid* grid, tqfld* member, int32_t row, tqitemref* parent, int32_t* ident);
  tqfComplexGrid* mGrid;
  int32_t mGridUnique;
  tqfld* mMember;
  int32_t mMemberUnique;
  int32_t mRow;
};
