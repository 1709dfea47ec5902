// The command entry of an external command (510) labels its slots as the
// external says: the timed-entry external of the build, loaded from a
// program folder of the test's own, answers for its commands' parameters
// and result; a command of an external not loaded, or a slot it does not
// answer for, keeps the resource text.

#include <gtest/gtest.h>

#include <string>

#include "core/util/resources.h"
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

}  // namespace
