// The find and replace log: message lines with their escapes and sequence
// numbers, and when a run's header block is written.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data/lsttype.h"
#include "core/text/csetclass.h"
#include "core/value/fldval.h"
#include "ide/farlog.h"

namespace {

class FindLog : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(csetclass::initialise(), 0); }
  void SetUp() override { FALclearLogList(); }
  void TearDown() override { FALclearLogList(); }
  static std::vector<std::string> lines() {
    std::vector<std::string> out;
    for (int32_t n = 1; gFALlogList && n <= gFALlogList->linecnt(); ++n) out.push_back(FALlineText(n));
    return out;
  }
  static std::string raw(int32_t line) {
    fldval v;
    gFALlogList->getcval(line, kFALcolWhere, kCharacter, 0, v);
    str255 s;
    v.getchar(s, 0);
    return std::string(s.view());
  }
  static int32_t seq(int32_t line) {
    fldval v;
    gFALlogList->getcval(line, kFALcolSeq, kInteger, 0, v);
    return v.getlong();
  }
};

TEST_F(FindLog, MessageLines) {
  const str255 first("first", kCsetNative), second("second", kCsetNative);
  FALaddLogList(&first, &second, 1758);
  FALaddLogList(nullptr, nullptr, 0);
  FALaddLogList(&first, nullptr, 0);
  ASSERT_NE(gFALlogList, nullptr);
  ASSERT_EQ(gFALlogList->linecnt(), 3);
  EXPECT_EQ(raw(1), "\x1b\x08" "000006DE#\x1b\x03" "00000018#first second");
  EXPECT_EQ(lines(), (std::vector<std::string>{"first second", " ", "first "}));
  EXPECT_LT(seq(1), seq(2));
  EXPECT_LT(seq(2), seq(3));
}

TEST_F(FindLog, HeaderBlocks) {
  FARseqsvarstype state;
  state.findtext.set("old", kCsetNative);
  state.replacetext.set("new", kCsetNative);
  const str255 where("Lib.Target", kCsetNative);
  const std::string dashes(200, '-');
  int32_t before = -1;
  // The first block opens the log without an empty line.
  FALsetupLogList(state, kFARfindAll, true, before, where, false);
  EXPECT_EQ(before, 0);
  EXPECT_EQ(lines(), (std::vector<std::string>{dashes + " ", "Find \"old\" in Lib.Target ", dashes + " "}));
  // A targeted run writes none, and neither does a find after a find
  // unless asked always; a replace after a find does.
  FALsetupLogList(state, kFARreplace, true, before, where, true);
  FALsetupLogList(state, kFARfind, false, before, where, false);
  EXPECT_EQ(before, 3);
  EXPECT_EQ(gFALlogList->linecnt(), 3);
  FALsetupLogList(state, kFARreplaceAll, false, before, where, false);
  EXPECT_EQ(before, 3);
  const std::vector<std::string> all = lines();
  ASSERT_EQ(all.size(), 7u);
  EXPECT_EQ(all[3], " ");
  EXPECT_EQ(all[4], dashes + " ");
  EXPECT_EQ(all[5], "Replace \"old\" by \"new\" in Lib.Target ");
  // A replace after a replace only when asked always.
  FALsetupLogList(state, kFARreplace, false, before, where, false);
  EXPECT_EQ(gFALlogList->linecnt(), 7);
  FALsetupLogList(state, kFARreplace, true, before, where, false);
  EXPECT_EQ(gFALlogList->linecnt(), 11);
}

}  // namespace
