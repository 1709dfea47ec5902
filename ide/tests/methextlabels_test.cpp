// The command entry of an external command (510) labels its slots as the
// external says: the timed-entry external of the build, loaded from a
// program folder of the test's own, answers for its commands' parameters
// and result; a command of an external not loaded, or a slot it does not
// answer for, keeps the resource text. The external also describes its
// command and edits the command's design data.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/util/resources.h"
#include "ide/tests/describingext.h"
#include "engine/method/sqcinfo.h"
#include "ide/methentry.h"
#include "plugins/oldext.h"
#include "plugins/tests/xfolder.h"
#include "sdk/extcomp.h"

namespace {

// The external's commands: TimedSet is the fourth after its base.
constexpr int32_t kTimedSet = 6504;

std::string resource(int32_t n) {
  str255 s;
  rstr(n, s);
  return std::string(s.view());
}

TEST(ExternalCommandLabels, TheExternalLabelsItsSlotsWhenLoaded) {
  exttest::xfolder folder("extlabels", {"timedlist"});
  const sqcinfo info = [] {
    sqcinfo i;
    i.set(sqcinfo::kExternal, 0);
    return i;
  }();
  const std::string calclabel = resource(info.places[5]), oplabel = resource(info.places[6]);
  ASSERT_FALSE(calclabel.empty());
  ASSERT_FALSE(oplabel.empty());

  // Not loaded: the resource texts.
  methentrypane pane;
  pane.csqcset(sqcinfo::kExternal, kTimedSet, true, false, true, false);
  EXPECT_EQ(pane.at(5).label, calclabel);
  EXPECT_EQ(pane.at(6).label, oplabel);

  ExtParmListRec record;
  ASSERT_EQ(oldext::CallExtensionByName("TIMEDLIST", kOldLoad, locptype(), record, true, kExtKindPlain), 0);
  pane.csqcset(sqcinfo::kExternal, kTimedSet, true, false, true, false);
  EXPECT_EQ(pane.at(5).label, "Parms: (name,text,date[,count])");
  EXPECT_EQ(pane.at(6).label, "Return Code :");
  // Another command than the external's, or no identifier: the resources.
  pane.csqcset(sqcinfo::kExternal, 1, true, false, true, false);
  EXPECT_EQ(pane.at(5).label, calclabel);
  pane.csqcset(sqcinfo::kExternal, 0, true, false, true, false);
  EXPECT_EQ(pane.at(6).label, oplabel);
  oldext::CallExtensionByName("TIMEDLIST", kOldUnload, locptype(), record, false, kExtKindPlain);
}

// An external command's external describes it, and edits the design data
// its calculation keeps as hexadecimal digits in "DATA(...)".
TEST(ExternalCommandData, TheExternalDescribesItsCommandAndEditsItsData) {
  methtest::describingexternal external;
  DMRexternallist* const before = DMRsetExternalList(&external);
  sqcinfo info;
  info.set(sqcinfo::kExternal, methtest::describingexternal::kCommand);
  EXPECT_EQ(info.places[sqcinfo::kPlaceOp2], methtest::describingexternal::kOp2Label) << "the external's description";
  info.set(sqcinfo::kExternal, methtest::describingexternal::kCommand + 1);
  EXPECT_EQ(info.places[sqcinfo::kPlaceOp2], 0) << "a command no external has: the table's";

  methentrypane pane;
  pane.csqcset(sqcinfo::kExternal, methtest::describingexternal::kCommand, true, false, true, false);
  ASSERT_TRUE(pane.hasexternaldata());
  struct datacase {
    const char* calc;
    const char* after;
    std::vector<uint8_t> given;
  };
  const datacase cases[] = {
      {"x,\"DATA(0102)\"", "x,\"DATA(0201FF)\"", {1, 2}},
      {"\"DATA()\" and more", "\"DATA(FF)\" and more", {}},
      {"abc", "abc,\"DATA(FF)\"", {}},
      {"abc,", "abc,\"DATA(FF)\"", {}},
      {"", "\"DATA(FF)\"", {}},
  };
  for (const datacase& c : cases) {
    SCOPED_TRACE(c.calc);
    pane.at(methentrypane::kCalc).text = c.calc;
    EXPECT_TRUE(pane.editexternaldata());
    EXPECT_EQ(pane.at(methentrypane::kCalc).text, c.after);
    EXPECT_EQ(external.given, c.given);
  }
  // An answer longer than the data can be keeps its first 64 bytes.
  external.answerlong = true;
  pane.at(methentrypane::kCalc).text = "\"DATA(01)\"";
  EXPECT_TRUE(pane.editexternaldata());
  EXPECT_EQ(pane.at(methentrypane::kCalc).text.size(), std::string("\"DATA()\"").size() + 2 * 64);
  // A command without design data, or one no external answers for.
  pane.csqcset(sqcinfo::kExternal, methtest::describingexternal::kCommand + 1, true, false, true, false);
  EXPECT_FALSE(pane.hasexternaldata());
  pane.at(methentrypane::kCalc).text = "abc";
  EXPECT_FALSE(pane.editexternaldata());
  EXPECT_EQ(pane.at(methentrypane::kCalc).text, "abc");
  DMRsetExternalList(before);
}

}  // namespace
