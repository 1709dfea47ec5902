// The attributes of menu lines, toolbar classes and their tools, and of
// picture objects, answer by name in method text, as every attribute with
// a notation name does: each name finds its attribute, and the toolbar's
// own settings and a picture object's tiling are read and assigned by name.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "windows/tests/windowsfx.h"

namespace {

class AttNames : public windowstest::fieldsfx {
 protected:
  void SetUp() override {
    fieldsfx::SetUp();
    newclass("mMain", kFmtMenu);
    newclass("tBar", kFmtToolbar);
    run("do $clib.$classes.mMain.$objs.$add('Open')\ndo $clib.$classes.tBar.$objs.$add(2,'Cut',0,1)");
  }
  std::string eval(const std::string& expr) { return run("set s to " + expr).s; }
};

TEST_F(AttNames, EachNameOfALineAToolbarAndAToolFindsItsAttribute) {
  const std::string line = "$clib.$classes.mMain.$objs.Open";
  const std::string head = "$clib.$classes.tBar";
  const std::string tool = head + ".$objs.Cut";
  const std::vector<std::pair<std::string, std::vector<const char*>>> named = {
      {line, {"$cascade", "$access", "$commandkey", "$commandmodifiers", "$helptext", "$shortcut", "$shortcut2", "$shortcut3"}},
      {head, {"$candrag", "$canresize", "$initialowner", "$access"}},
      {tool, {"$calculationtext", "$listname", "$access", "$textplatforms", "$blank"}},
  };
  for (const auto& [item, names] : named)
    for (const char* name : names) EXPECT_EQ(eval(item + "." + name + ".$name"), name) << item;
}

TEST_F(AttNames, TheToolbarsSettingsAreReadAndAssignedByName) {
  const std::string head = "$clib.$classes.tBar";
  EXPECT_EQ(eval(head + ".$candrag"), "0");
  EXPECT_EQ(eval(head + ".$candrag.$assign(kTrue)"), "1");
  EXPECT_EQ(eval(head + ".$candrag"), "1");
  EXPECT_EQ(eval(head + ".$initialowner.$assign(4)"), "1");
  EXPECT_EQ(eval(head + ".$initialowner"), "4");
  EXPECT_EQ(eval(head + ".$access.$assign('138')"), "1");
  EXPECT_EQ(eval(head + ".$access"), "138");
}

TEST_F(AttNames, APictureObjectsCacheAndTilingAnswerByName) {
  ASSERT_NE(open("w1"), nullptr);
  const std::string back = "$root.$windows.w1.$bobjs";
  const std::string ident = eval(back + ".$add(kBackPicture,1,1,20,20).$ident");
  ASSERT_FALSE(ident.empty());
  const std::string picture = back + "." + ident;
  for (const char* name : {"$picture", "$picturecache", "$tiled"}) EXPECT_EQ(eval(picture + "." + name + ".$name"), name);
  EXPECT_EQ(eval(picture + ".$tiled"), "0");
  EXPECT_EQ(eval(picture + ".$tiled.$assign(kTrue)"), "1");
  EXPECT_EQ(eval(picture + ".$tiled"), "1");
  EXPECT_EQ(eval("isnull(" + picture + ".$picture)"), "0");
}

}  // namespace
