// The row wrapper: each operation forwards to the program's row table.

#include "sdk/extcrb.h"

#include "sdk/extfval.h"
#include "sdk/hostcalls.h"

EXTcrb::EXTcrb() : mRow(CRBcreate()), mOwns(1) {}

EXTcrb::~EXTcrb() {
  if (mOwns && mRow) CRBdestroy(mRow);
}

crbtype* EXTcrb::release() {
  crbtype* row = mRow;
  mRow = nullptr;
  mOwns = 0;
  return row;
}

void EXTcrb::setLong(int16_t column, int32_t value) {
  if (mRow && column >= 1) CRBsetLong(mRow, column, value);
}

int32_t EXTcrb::getLong(int16_t column) const { return mRow && column >= 1 ? CRBgetLong(mRow, column) : 0; }

void EXTcrb::setData(int16_t column, fldval* value) {
  if (!mRow || column < 1 || !value) return;
  EXTfldval wrapped(value);
  CRBsetData(mRow, column, wrapped);
}

fldval* EXTcrb::getDataRef(int16_t column, uint8_t forChange) const {
  return mRow && column >= 1 ? CRBgetDataRef(mRow, column, forChange) : nullptr;
}

int32_t EXTcrb::getFlatSize() const { return mRow ? CRBgetFlatSize(mRow) : 0; }

int32_t EXTcrb::flatten(uint8_t* buffer, int32_t length) const {
  if (!mRow || !buffer || length < getFlatSize()) return 0;
  return CRBflatten(mRow, buffer, length);
}

bool EXTcrb::unflatten(uint8_t* bytes, int32_t length) {
  return mRow && bytes && length > 0 && CRBunflatten(mRow, bytes, length);
}
