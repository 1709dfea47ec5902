// The collapse state of a report class's sections: kinds as bits,
// position sections one by one, and the stored big-endian form.

#include <gtest/gtest.h>

#include <string>

#include "ide/repcollapse.h"

namespace {

TEST(ReportCollapse, KindsAndPositionSections) {
  tCollapseInfo c;
  c.doCollapse(4, 0, 0, true);
  EXPECT_TRUE(c.isCollapsed(4, 0, 0));
  EXPECT_EQ(c.kinds(), 1u << 4);
  c.doCollapse(4, 0, 0, false);
  EXPECT_EQ(c.kinds(), 0u);
  // A position section once, however often it is collapsed.
  c.doCollapse(tCollapseInfo::kPositionKind, 1007, 0, true);
  c.doCollapse(tCollapseInfo::kPositionKind, 1007, 0, true);
  EXPECT_EQ(c.count(), 1u);
  EXPECT_EQ(c.capacity(), tCollapseInfo::kStep);
  EXPECT_TRUE(c.isCollapsed(tCollapseInfo::kPositionKind, 1007, 0));
  EXPECT_FALSE(c.isCollapsed(tCollapseInfo::kPositionKind, 1007, 1));
  c.doCollapse(tCollapseInfo::kPositionKind, 1007, 0, false);
  EXPECT_EQ(c.count(), 0u);
}

// Kinds 2 and 5 collapsed, of which only 5 is present; position sections
// 1009 (own) and 1010 (inherited): the stored words keep 5 and 1009.
TEST(ReportCollapse, TheStoredFormIsBigEndianWords) {
  tCollapseInfo c;
  c.doCollapse(2, 0, 0, true);
  c.doCollapse(5, 0, 0, true);
  c.doCollapse(tCollapseInfo::kPositionKind, 1009, 0, true);
  c.doCollapse(tCollapseInfo::kPositionKind, 1010, 1, true);
  const std::string saved = c.save(1u << 5);
  const std::string golden("\x00\x00\x00\x20\x00\x00\x00\x01\x00\x00\x03\xF1\x00\x00\x00\x00", 16);
  EXPECT_EQ(saved, golden);
  tCollapseInfo back;
  back.load(saved);
  EXPECT_TRUE(back.isCollapsed(5, 0, 0));
  EXPECT_FALSE(back.isCollapsed(2, 0, 0));
  EXPECT_TRUE(back.isCollapsed(tCollapseInfo::kPositionKind, 1009, 0));
  // Nothing stored changes nothing; a short value keeps whole entries only.
  back.load(std::string());
  EXPECT_TRUE(back.isCollapsed(5, 0, 0));
  tCollapseInfo cut;
  cut.load(saved.substr(0, 12));
  EXPECT_EQ(cut.count(), 0u);
}

}  // namespace
