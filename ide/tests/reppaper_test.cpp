// The brackets of the report class editor's strip: which section a
// section's connection joins, and the last line its bracket reaches.

#include <gtest/gtest.h>

#include <vector>

#include "ide/reppaper.h"

namespace {

TEST(ReportPaper, ASectionsBracketEndsWithItsPartnersBody) {
  using reppaper::section;
  struct row {
    const char* what;
    std::vector<section> sections;
    size_t index;
    int32_t end, partner;
  };
  const std::vector<section> full = {{1, 0}, {2, 2}, {3, 4}, {4, 6}, {13, 8}, {22, 12}, {23, 14}, {24, 16}, {25, 18}};
  const row rows[] = {
      {"the report heading: the totals, to the line above the end", full, 0, 17, 7},
      {"the page heading: the footer", full, 1, 15, 6},
      {"the subtotals heading: level 1's subtotals", full, 2, 13, 5},
      {"a level 1 subtotal heading: level 1's subtotals too", full, 3, 13, 5},
      {"the record section: itself", full, 4, 11, 4},
      {"the subtotals have no bracket of their own", full, 5, -1, -1},
      {"no totals: above the first later kind, the end", {{1, 0}, {13, 3}, {25, 9}}, 0, 8, -1},
      {"the record section last but the end", {{13, 3}, {25, 9}}, 0, 8, 0},
      {"a partner with nothing after it: the last line", {{1, 0}, {24, 5}}, 0, 30, 1},
  };
  for (const row& r : rows) {
    // Starts at a value no row expects, so a call that leaves partner unwritten fails even where
    // -1 is the answer.
    int32_t partner = -2;
    EXPECT_EQ(reppaper::connectionend(r.sections, r.index, 30, partner), r.end) << r.what;
    EXPECT_EQ(partner, r.end < 0 ? -1 : r.partner) << r.what;
  }
  // Heading and subtotal kinds of one level add up to 26: 4 goes with 22, 12 with 14.
  EXPECT_EQ(reppaper::partnerkind(12), 14) << "level 9's heading, level 9's subtotals";
  EXPECT_EQ(reppaper::partnerkind(26), 0);
}

}  // namespace
