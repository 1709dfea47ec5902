// The log commands of the find and replace window: clearing the log only
// when the user says yes, deleting the selected lines, and sorting by the
// order of finding or by the kind of place (then the order of finding).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/prefs.h"
#include "core/data/lsttype.h"
#include "core/value/fldval.h"
#include "ide/farlog.h"
#include "ide/farwindow.h"
#include "ide/tests/browserfx.h"

namespace {

class FindWindowLog : public browsertest::ClassBrowser {
 protected:
  void SetUp() override {
    ClassBrowser::SetUp();
    FALclearLogList();
    doFindAndReplace(nullptr, nullptr, nullptr);
    ASSERT_NE(gFindAndReplace, nullptr);
  }
  void TearDown() override {
    termFindAndReplace();
    ClassBrowser::TearDown();
  }
  // A log line whose kind of place is kind and whose text is text.
  static void addline(const std::string& text, const std::string& kind) {
    bool redraw = false;
    const int32_t line = FALaddLogLine(redraw);
    ASSERT_GT(line, 0);
    fldval v;
    v.setchar(str255(text.c_str(), kCsetNative), 0);
    gFALlogList->putcval(line, kFALcolWhere, v);
    v.setchar(str255(kind.c_str(), kCsetNative), 0);
    gFALlogList->putcval(line, kFALcolKind, v);
  }
  static std::vector<std::string> texts() {
    std::vector<std::string> out;
    for (int32_t line = 1; gFALlogList && line <= gFALlogList->linecnt(); ++line) out.push_back(FALlineText(line));
    return out;
  }
};

TEST_F(FindWindowLog, DeletingAndSortingTheLines) {
  addline("a", "method line");
  addline("b", "field name");
  addline("c", "method line");
  addline("d", "field name");
  gFindAndReplace->doLocMenu(tqfFindAndReplace::kCmdSortLogByKind);
  EXPECT_EQ(texts(), (std::vector<std::string>{"b", "d", "a", "c"}));
  gFindAndReplace->doLocMenu(tqfFindAndReplace::kCmdSortLogByOrder);
  EXPECT_EQ(texts(), (std::vector<std::string>{"a", "b", "c", "d"}));
  gFALlogList->selline(2, 1, 0);
  gFALlogList->selline(4, 1, 0);
  gFindAndReplace->doLocMenu(tqfFindAndReplace::kCmdDeleteLogLines);
  EXPECT_EQ(texts(), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(gFALlogList->curline(), 0);
}

TEST_F(FindWindowLog, TheLogIsClearedOnlyOnYes) {
  addline("a", "method line");
  setnoyesanswer([](int32_t) { return false; });
  gFindAndReplace->doLocMenu(tqfFindAndReplace::kCmdClearLog);
  EXPECT_EQ(texts(), std::vector<std::string>{"a"});
  setnoyesanswer([](int32_t message) { return message == 15905; });
  gFindAndReplace->doLocMenu(tqfFindAndReplace::kCmdClearLog);
  EXPECT_TRUE(texts().empty());
}

}  // namespace
