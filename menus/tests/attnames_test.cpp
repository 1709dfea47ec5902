// The attributes of menu lines, toolbar classes and their tools, and of
// picture objects, answer by name in method text, as every attribute with
// a notation name does: each name finds its attribute, and the toolbar's
// own settings and a picture object's tiling are read and assigned by name.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/method/instfmt.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "library/appfmt.h"
#include "library/inherit.h"
#include "library/tests/instfixture.h"
#include "windows/tests/windowsfx.h"

namespace libtest {
namespace {

class BarAttNames : public InstFixture {
 protected:
  void SetUp() override {
    InstFixture::SetUp();
    menu = addclass("mMain", kFmtMenu);
    line(menu, "Open");
    bar = addclass("tBar", kFmtToolbar);
    line(bar, "Cut");
    probe = addclass("probe", kFmtObject);
    inst = new appinst(probe, nullptr, nullptr, 0, nullptr);
  }
  // A first line (or tool) of the class, named name.
  void line(const fmtref& cls, const char* name) {
    classholder c(cls);
    ASSERT_NE(c.get(), nullptr);
    c->getfldcrb(1, 1);
    c->setfldname(1, str255(name, kCsetNative));
    c->setfldident(1, 1001);
    c->setalt(kFmtColFields);
    ASSERT_EQ(lib->save(cls.cls, nullptr), 0);
  }
  // The value a method of probe built from text returns, as text.
  std::string value(const std::string& text) {
    const short m = instfmt(probe).getscnt(0);
    storetext(lib.get(), probe.cls, 0, m, "$case", text, {}, 0);
    auto* s = new tqcSeqn(inst, probe, 0, 0, m);
    mainStack->push(s);
    fldval result;
    int32_t code = 0;
    str255 error;
    mainStack->exec1(s, &result, code, error);
    EXPECT_EQ(code, 0) << text << ": " << error.view();
    return textval(result);
  }

  fmtref menu, bar, probe;
  appinst* inst = nullptr;
};

TEST_F(BarAttNames, EachNameFindsItsAttribute) {
  const std::string line = "$clib.$classes.mMain.$objs.Open";
  const std::string head = "$clib.$classes.tBar";
  const std::string tool = head + ".$objs.Cut";
  const std::vector<std::pair<std::string, std::vector<const char*>>> named = {
      {line, {"$cascade", "$access", "$key", "$modifiers", "$helptext", "$keyslot0", "$keyslot1", "$keyslot2"}},
      {head, {"$candrag", "$canresize", "$initialowner", "$access"}},
      {tool, {"$calculationtext", "$listname", "$access", "$textplatforms", "$blank"}},
  };
  for (const auto& [item, names] : named)
    for (const char* name : names) EXPECT_EQ(value("Return " + item + "." + name + ".$name"), name) << item;
}

TEST_F(BarAttNames, TheToolbarsSettingsAreReadAndAssignedByName) {
  const std::string head = "$clib.$classes.tBar";
  EXPECT_EQ(value("Return " + head + ".$candrag"), "0");
  EXPECT_EQ(value("Return " + head + ".$candrag.$assign(kTrue)"), "1");
  EXPECT_EQ(value("Return " + head + ".$candrag"), "1");
  EXPECT_EQ(value("Return " + head + ".$initialowner.$assign(4)"), "1");
  EXPECT_EQ(value("Return " + head + ".$initialowner"), "4");
  EXPECT_EQ(value("Return " + head + ".$access.$assign('138')"), "1");
  EXPECT_EQ(value("Return " + head + ".$access"), "138");
}

class PictureAttNames : public windowstest::fieldsfx {};

TEST_F(PictureAttNames, APictureObjectsCacheAndTilingAnswerByName) {
  ASSERT_NE(open("w1"), nullptr);
  const std::string back = "$root.$windows.w1.$bobjs";
  const std::string ident = run("set s to " + back + ".$add(kBackPicture,1,1,20,20).$ident").s;
  ASSERT_FALSE(ident.empty());
  const std::string picture = back + "." + ident;
  for (const char* name : {"$picturecache", "$tiled"})
    EXPECT_EQ(run("set s to " + picture + "." + name + ".$name").s, name);
  EXPECT_EQ(run("set s to " + picture + ".$tiled").s, "0");
  EXPECT_EQ(run("set s to " + picture + ".$tiled.$assign(kTrue)").s, "1");
  EXPECT_EQ(run("set s to " + picture + ".$tiled").s, "1");
}

}  // namespace
}  // namespace libtest
