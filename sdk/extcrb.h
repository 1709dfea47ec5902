#pragma once
// The plug-in's handle on one row buffer of the program: columns by number
// and the row's flat bytes for files. The wrapper frees the row only when it
// made it; every operation is one call of the program's row table.

#include <cstdint>

#include "sdk/xcomp.h"

class EXTcrb {
 public:
  // A new empty row of the program's, which the wrapper owns.
  EXTcrb();
  // An existing row (for instance one a component object keeps); owned only
  // when owns is set.
  explicit EXTcrb(crbtype* row, uint8_t owns = 0) : mRow(row), mOwns(owns) {}
  ~EXTcrb();
  EXTcrb(const EXTcrb&) = delete;
  EXTcrb& operator=(const EXTcrb&) = delete;

  crbtype* row() const { return mRow; }
  // Hands the row over: the wrapper forgets it and frees nothing.
  crbtype* release();

  // Columns count from 1; writing past the row's last column extends it.
  void setLong(int16_t column, int32_t value);
  int32_t getLong(int16_t column) const;
  void setData(int16_t column, fldval* value);
  // The column's value in place (null for no row or a column below 1); with
  // forChange the column and the row are marked changed.
  fldval* getDataRef(int16_t column, uint8_t forChange) const;

  // The flat form: its length, the bytes written (0 when the buffer is too
  // short: nothing is then written), and the row read back from them.
  int32_t getFlatSize() const;
  int32_t flatten(uint8_t* buffer, int32_t length) const;
  bool unflatten(uint8_t* bytes, int32_t length);

 private:
  crbtype* mRow = nullptr;
  uint8_t mOwns = 0;
};
