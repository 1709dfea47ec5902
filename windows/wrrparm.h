#pragma once
// A report class's report parameters as one record: the lengths, copies,
// columns, export and list settings of its header's parameter row, and its
// nine sort fields, read and written whole by wrfmt::getrparm and setrparm.

#include <cstdint>

#include "core/util/fldfnxn.h"
#include "platform/types.h"

// One sort field: the field, the five flags of its flag cell (bits 0 to
// 4) and its four numbers.
struct rstflditem {
  fldfnxn field;
  uchar descending = 0, ignorecase = 0, newpage = 0, subtotals = 0, fifth = 0;
  double subinterval = 0, substart = 0, pageinterval = 0, pagestart = 0;
};

// The parameters in the order of their columns' meaning; the lengths are
// thousandths of an inch. Sort entries 1 to 9 are used, entry 0 is not.
struct rparmtype {
  static constexpr int kSorts = 10;
  int32_t left = 0, top = 0, bottom = 0, right = 0, spacing = 0;
  int16_t copies = 0;
  uchar incolumns = 0;
  int16_t columncount = 0;
  int32_t colwidth = 0;
  uchar exporting = 0;
  int16_t exportformat = 0;
  uchar fromlist = 0;
  uchar nototals = 0;
  fldfnxn mainfile, mainlist;
  rstflditem sorts[kSorts];
  uchar flag15 = 0, wide = 0;
};
