// The descriptions the objects groups of a class give their add and
// remove methods: the add ones by the container they add into, and a
// remote form's background groups their own.

#include <gtest/gtest.h>

#include <string>

#include "engine/notation/attnums.h"
#include "library/classdir.h"
#include "windows/tests/windowsfx.h"

namespace {

using namespace windowstest;

class GroupDescriptions : public fieldsfx {
 protected:
  // Whether the description method m of group gives is text n: the same
  // words before the parameters (which the insert methods give with the
  // place first).
  ::testing::AssertionResult describes(const std::string& group, const char* m, short n) {
    str255 own;
    attnums::getdescstr(n, own);
    const auto words = [](const std::string& t) { return t.substr(0, t.find(" (")); };
    const std::string text(own.view()), said = run("set s to " + group + "." + m + ".$desc").s;
    if (text.empty() || words(said) != words(text))
      return ::testing::AssertionFailure() << group << "." << m << " says \"" << said << "\", not text " << n << " \""
                                           << text << "\"";
    return ::testing::AssertionSuccess();
  }
};

TEST_F(GroupDescriptions, AddsAreDescribedByTheirContainerAndRemoveAsOne) {
  constexpr int32_t kScrollBox = 17, kTabPane = 23, kPagePane = 27, kComplexGrid = 12;
  constexpr short kInClass = 1910, kInPane = 1953, kInGrid = 1952, kFormBack = 2029, kFormBackInPane = 2028,
                  kRemove = 1907;
  const std::string win = "$clib.$classes.Win";
  const struct {
    int32_t boxtype;
    short add;
  } cases[] = {{kScrollBox, kInClass}, {kTabPane, kInPane}, {kPagePane, kInPane}, {kComplexGrid, kInGrid}};
  EXPECT_TRUE(describes(win + ".$objs", "$add", kInClass));
  EXPECT_TRUE(describes(win + ".$bobjs", "$addafter", kInClass));
  EXPECT_TRUE(describes(win + ".$objs", "$remove", kRemove));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.boxtype);
    column(kBox, convrec::kObjType, c.boxtype);
    for (const char* m : {"$add", "$addbefore", "$addafter"}) {
      EXPECT_TRUE(describes(win + ".$objs.box.$objs", m, c.add));
      EXPECT_TRUE(describes(win + ".$objs.box.$bobjs", m, c.add));
    }
    EXPECT_TRUE(describes(win + ".$objs.box.$objs", "$remove", kRemove));
  }

  // A remote form's background groups, in the class and in a pane.
  int32_t form = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("Form", kCsetNative), kFmtRemoteForm, form), 0);
  const std::string objs = "$clib.$classes.Form.$objs";
  const std::string pane = run("set s to " + objs + ".$add(kTabPane,10,10,100,100).$name").s;
  ASSERT_FALSE(pane.empty());
  EXPECT_TRUE(describes("$clib.$classes.Form.$bobjs", "$add", kFormBack));
  EXPECT_TRUE(describes(objs + "." + pane + ".$bobjs", "$add", kFormBackInPane));
  EXPECT_TRUE(describes(objs + "." + pane + ".$objs", "$add", kInPane));
  EXPECT_TRUE(describes(objs, "$add", kInClass));
}

}  // namespace
