#pragma once
// The names of report sections, as the report class editor shows them and
// as converted report classes of older libraries are given them: one text
// per section kind, with the sort level of subtotal headings and subtotals.

#include "core/text/strxxx.h"

class REPfmtObjInfo {
 public:
  // Section kinds 1 to 26 (column 22 of a section record).
  static constexpr short kFirstPageHeading = 1;
  static constexpr short kPageHeading = 2;
  static constexpr short kSubtotalsHeading = 3;
  static constexpr short kSubtotalHeadingFirst = 4;  // 4 to 12: sort levels 1 to 9
  static constexpr short kRecord = 13;
  static constexpr short kSubtotalFirst = 14;  // 14 to 22: sort levels 9 down to 1
  static constexpr short kPageFooter = 23;
  static constexpr short kTotals = 24;
  static constexpr short kSection = 25;
  static constexpr short kPosition = 26;

  // The display name of a section kind (empty for any other number). For a
  // kind with a sort level the level takes the text's first "$"; for the
  // others a given name does, and without one the text is as it stands.
  static void getSectionName(short type, str255& text, const strxxx* name);
};
