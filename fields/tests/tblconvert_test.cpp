// Members of an old complex grid placed in its parts and columns: the
// header, heading and row bands with the first and last pixel of each, the
// row-heading column, and the grid lines on either side of a member.

#include <gtest/gtest.h>

#include <memory>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/value/fldval.h"
#include "fields/tblconvert.h"
#include "library/convrecords.h"

namespace {

// A format record of header 20, headings 20, rows 20, a row-heading column
// 50 wide and grid lines at 100 and 200 (their list in that order).
std::unique_ptr<crbtype> format() {
  short err = 0;
  auto f = std::make_unique<crbtype>(tblformatdef(), 0, 0, err);
  f->initrec(0);
  f->setlong(kTblHeaderHeight, 20);
  f->setlong(kTblHeadingHeight, 20);
  f->setlong(kTblRowHeight, 20);
  f->setlong(kTblRowHeadWidth, 50);
  auto* lines = new lsttype(listVariable, tblgridlinedef(), 0, 1, err);
  lines->lstexp(2, 0);
  for (int32_t k = 1; k <= 2; ++k) {
    fldval p;
    p.setlong(100 * k);
    lines->putcval(k, kGridLinePosition, p);
  }
  fldval v;
  v.setlist(lines, 1, 0);
  f->putfval(kTblGridLines, v);
  return f;
}

TEST(GridMembers, PlacedInTheirPartAndColumn) {
  const auto f = format();
  struct row {
    int32_t x, y;       // in the whole grid
    int32_t part, column, cx, cy;  // where it goes, relative to its cell
  } const rows[] = {
      {30, 45, kTblPartRows, 0, 30, 5},       // the row-heading column
      {120, 45, kTblPartRows, 1, 70, 5},
      {180, 45, kTblPartRows, 2, 30, 5},
      {400, 45, kTblPartRows, 3, 150, 5},     // past the last line
      {48, 45, kTblPartRows, 0, 48, 5},       // 50 > 48 + 1
      {49, 45, kTblPartRows, 1, -1, 5},       // 50 is not past 49 + 1
      {10, 18, kTblPartHeader, 0, 10, 18},    // the header has no columns
      {10, 19, kTblPartHeading, 0, 10, -1},   // tested as 20: a heading
      {120, 25, kTblPartHeading, 1, 70, 5},
      {10, 39, kTblPartRows, 0, 10, -1},      // tested as 40: the rows
      {10, 59, kTblPartNone, 0, 10, -1},      // tested as 60: below the first row
      {-5, -3, kTblPartHeader, 0, 0, 0},      // negatives count as 0, y tested as 1
  };
  for (const row& r : rows) {
    short err = 0;
    crbtype m(convrec::objectdef(), 0, 0, err);
    m.initrec(0);
    m.setlong(convrec::kObjLeft, r.x);
    m.setlong(convrec::kObjTop, r.y);
    m.setlong(convrec::kObjLink, 7);
    convertLinkedField(f.get(), &m, 7);
    EXPECT_EQ(m.getlong(convrec::kObjLeft), r.cx) << r.x << "," << r.y;
    EXPECT_EQ(m.getlong(convrec::kObjTop), r.cy) << r.x << "," << r.y;
    EXPECT_EQ(m.getlong(convrec::kObjLink), r.column * (1 << 24) + r.part * (1 << 16) + 7) << r.x << "," << r.y;
  }
}

}  // namespace
