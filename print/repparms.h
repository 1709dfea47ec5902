#pragma once
// Report parameters: what a report run takes from the method stack that
// starts it (the class, title, margins, columns, copies, sort fields, the
// record source and the run's flags), and the stack's own set of them.

#include <cstdint>

#include "core/data/cdeftype.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "library/fmtref.h"
#include "platform/types.h"

class grttype {
 public:
  // flags bits.
  static constexpr uchar kColumns = 0x01;
  static constexpr uchar kExport = 0x02;
  static constexpr uchar kFromList = 0x04;
  static constexpr uchar kNoTotals = 0x08;
  static constexpr uchar kWide = 0x10;
  // Bit 8 of the class header's options; the engine reads nothing from it.
  static constexpr uchar kHeadOption = 0x20;
  static constexpr uchar kDialog = 0x40;
  // The sort levels 1 to 9 (item 0 is never used).
  static constexpr short kLevels = 9;

  grttype() = default;
  grttype(const grttype&) = delete;
  // Copies every field; of the flags only the columns, export, list,
  // no-totals and dialog bits, the target keeping its others.
  grttype& operator=(const grttype& src);
  // Back to a fresh set: no class, no title, no margins, one column, one
  // copy, no export, no sort fields, no record source.
  grttype& operator=(qniltype);
  // Clears the dialog bit; the parameters themselves.
  grttype& reset(uchar);

  fmtref cls;
  str255 title;
  int32_t lmargin = 0, tmargin = 0, rmargin = 0, bmargin = 0;
  int32_t colwidth = 0, recspacing = 0;
  int16_t ncolumns = 0, copies = 0, expformat = 0;
  // The sort levels 1 to 9, each with its switches and intervals.
  stfldtype sortfields;
  fldfnxn mainfile;
  fldfnxn mainlist;
  uchar flags = 0;
};

// Makes to a copy of from: the count and every item, each with a
// calculation of its own.
void copysortfields(const stfldtype& from, stfldtype& to);
// The running stack's report parameters (a fresh set until first used).
grttype& gRepParms();
// Fills out from the report settings class cls stores (a class that cannot
// be read stores none).
void loadrepsettings(const fmtref& cls, grttype& out);
