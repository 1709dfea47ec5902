// The notation helper: the names that can follow a typed path, from the
// root, from an object it names, none after a name already whole.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ide/nothelp.h"
#include "ide/tests/browserfx.h"

namespace {

using NotationHelp = browsertest::ClassBrowser;

bool has(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

TEST_F(NotationHelp, NamesFollowTheTypedPath) {
  locptype loc;
  loc.setfref(lib, 0);
  std::string word;
  std::vector<std::string> names = notationcandidates("set x to $root.$li", loc, word);
  EXPECT_EQ(word, "$li");
  EXPECT_TRUE(has(names, "$libs")) << ::testing::PrintToString(names);
  for (const std::string& n : names) EXPECT_EQ(n.rfind("$li", 0), 0u) << n;
  // From the root when nothing comes before the word, ignoring case.
  names = notationcandidates("$ROO", loc, word);
  EXPECT_TRUE(has(names, "$root")) << ::testing::PrintToString(names);
  // An object the path names offers its own attributes.
  names = notationcandidates("$root.$libs.shop.$cla", loc, word);
  EXPECT_TRUE(has(names, "$classes")) << ::testing::PrintToString(names);
  // A path that names nothing offers nothing.
  EXPECT_TRUE(notationcandidates("$root.$nosuchthing.$na", loc, word).empty());
}

}  // namespace
