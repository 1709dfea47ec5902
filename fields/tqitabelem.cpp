// Row elements of complex grids.

#include "fields/tqitabelem.h"

#include "core/iface/itemkinds.h"
#include "engine/notation/attnums.h"
#include "engine/notation/attops.h"
#include "engine/notation/valpass.h"
#include "fields/tqfcomplexgrid.h"

namespace {


// The static pointer is filled on the first call, so all row elements share one table. It lists
// just the clearing attribute; the member's attributes are not entered, since value1 passes them
// on by number.
short* table() {
  static const short own[] = {tqiTabelem::kAttClear};
  static short* t = attnums::newtable(own, 1);
  return t;
}

}  // namespace

tqiTabelem::tqiTabelem(tqfComplexGrid* grid, tqfld* member, int32_t row, tqitemref* parent, int32_t* ident)
    : tqitemref(static_cast<itemtype>(kTabelemItem), parent, 0, table(), ident),
      mGrid(grid),
      mGridUnique(grid ? grid->uniqueid() : 0),
      mMember(member),
      mMemberUnique(member ? member->uniqueid() : 0),
      mRow(row) {}

tqiTabelem::~tqiTabelem() = default;

// Rows count from 1, so a row of 0 or less gives null, as does a grid or member that is not valid.
// Callers must be ready for null.
tqiTabelem* tqiTabelem::make(tqfComplexGrid* grid, tqfld* member, int32_t row, tqitemref* parent) {
  if (!tqfld::isValid(grid) || !tqfld::isValid(member) || row < 1) return nullptr;
  return new tqiTabelem(grid, member, row, parent, nullptr);
}

tqfComplexGrid* tqiTabelem::gettable() const { return tqfld::isValid(mGrid, mGridUnique) ? mGrid : nullptr; }
tqfld* tqiTabelem::getmember() const {
  // The member counts only while its grid does, so a non-null member implies a usable grid.
  return gettable() && tqfld::isValid(mMember, mMemberUnique) ? mMember : nullptr;
}

tqitemref* tqiTabelem::dup1(int32_t* ident) const {
  auto* copy = new tqiTabelem(mGrid, mMember, mRow, nullptr, ident);
  copy->mGridUnique = mGridUnique;
  copy->mMemberUnique = mMemberUnique;
  copyflags(copy);
  return copy;
}

bool tqiTabelem::isequal(const locptype&, tqitemref* other) {
  auto* e = other && other->kind() == kind() ? dynamic_cast<tqiTabelem*>(other) : nullptr;
  return e != nullptr && e->mGrid == mGrid && e->mGridUnique == mGridUnique && e->mMember == mMember &&
         e->mMemberUnique == mMemberUnique && e->mRow == mRow;
}

bool tqiTabelem::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  tqfComplexGrid* const grid = gettable();
  tqfld* const member = getmember();
  if (c != 0) return tqitemref::value1(a, b, c, vp, result);
  if (a == 0 && b == kOpGet) {
    result.setitemref(dup(nullptr), 1);
    return true;
  }
  // This test must stand before the range test below: 512 also lies above 60 and a read of it
  // would otherwise go to the member.
  if (a == kAttClear && b == kOpGet) {
    result.setlong(grid && member && grid->clearExceptions(mRow, member) ? 1 : 0);
    return true;
  }
  if (a < kFirstMemberAttribute) return tqitemref::value1(a, b, c, vp, result);
  if (grid == nullptr || member == nullptr) {
    result.setlong(0);
    // With the grid or member gone, an assignment is taken as handled and answers 0, while a read
    // returns false.
    return b == kOpAssign || b == kOpCanAssign;
  }
  if (b == kOpAssign) {
    fldval v;
    // The exception is set only when parameter 1 can be read. Either way the call counts as
    // handled, and the 1 or 0 in the result tells whether it took effect.
    result.setlong(getparmval(1, vp, v) && grid->setException(mRow, member, a, v) ? 1 : 0);
    return true;
  }
  if (b == kOpCanAssign || b == kOpGet) {
    // The row's exception when it has one, else what the member answers.
    if (b == kOpGet && grid->getException(mRow, member, a, result)) return true;
    return member->udAttrib(this, a, b, 0, vp, result);
  }
  return tqitemref::value1(a, b, c, vp, result);
}
