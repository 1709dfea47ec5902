// A method item from method text: its name and description changed, a
// method stored over another, its class, place, web-client flag and the
// definitions of its local variables; a private class keeps its methods.

#include <string>
#include <vector>

#include "app/tests/rootfixture.h"
#include "library/classdir.h"
#include "library/classeditors.h"

namespace {

using roottest::vars;

// Each test gets a fresh class holding two methods that differ in text and in local variables, so
// storing one over the other shows in what is read back.
class MethodItems : public roottest::rootfx {
 protected:
  void SetUp() override {
    rootfx::SetUp();
    holder = newclass("Holder", kFmtCode);
    // The numbers 1 and 2 are relied on later: $findident(2) looks up the second method, and the
    // editor test expects its record to end in "/0/2".
    storetext(host.get(), holder, 0, 1, "$one", "set #1 to 5", {{"loc", kNumber}});
    storetext(host.get(), holder, 0, 2, "$two", "set #1 to 7");
  }
  int32_t holder = 0;
};

// A calculation in notation and the text it must give; numbers and yes/no answers are compared as
// text too, such as "1".
struct askcase {
  std::string calc;
  std::string expect;
};

const std::string kMethods = "$clib.$classes.Holder.$methods";

TEST_F(MethodItems, AMethodAnswersAndChanges) {
  // The order of the rows matters, since they all work on the same class. The description set by
  // the first row is read by the second and again at the end under the new name $uno. Storing $two
  // over itself must leave its text alone before $one is stored over it, after which method 2
  // reads "set #1 to 5".
  const std::vector<askcase> cases = {
      {kMethods + ".$one.$methoddesc.$assign('the first')", "1"},
      {kMethods + ".$one.$methoddesc", "the first"},
      {kMethods + ".$one.$name.$canassign", "1"},
      {kMethods + ".$one.$canassign", "1"},
      {kMethods + ".$one.$cclass.$name", "Holder"},
      {kMethods + ".$one.$order>0", "1"},
      {kMethods + ".$one.$order.$canassign", "0"},
      {kMethods + ".$one.$clientexec", "no"},
      {kMethods + ".$one.$clientexec.$canassign", "0"},
      {kMethods + ".$one.$webservicetype", "0"},
      {kMethods + ".$one.$lvardefs.$first().$name", "loc"},
      {kMethods + ".$one.$lvardefs.$count()", "1"},
      {kMethods + ".$one.$lvardefs.$first().$cmethod.$name", "$one"},
      {kMethods + ".$one.$lvardefs.$first().$fieldtype", "kNumber"},
      {kMethods + ".$one.$lvardefs.$first().$parmnumber", "1"},
      {kMethods + ".$two.$assign(" + kMethods + ".$two)", "1"},
      {kMethods + ".$two.$methodtext", "set #1 to 7"},
      {kMethods + ".$two.$assign(" + kMethods + ".$one)", "1"},
      {kMethods + ".$findident(2).$methodtext", "set #1 to 5"},
      {kMethods + ".$one.$name.$assign('$uno')", "1"},
      {"isnull(" + kMethods + ".$findname('$uno'))", "0"},
      {kMethods + ".$findname('$uno').$methoddesc", "the first"},
  };
  for (const askcase& c : cases) {
    const vars v = run("set s to " + c.calc);
    EXPECT_EQ(v.s, c.expect) << c.calc;
  }
}

// Opening a method in the editor asks the development environment's
// method editor for it.
class openedmethods : public classeditorservice {
 public:
  std::vector<std::string> opened;
  int16_t editmethod(const fmtref& cls, short group, short method) override {
    // Records class/group/method, so method 2 of group 0 in class 7 gives "7/0/2".
    opened.push_back(std::to_string(cls.cls) + "/" + std::to_string(group) + "/" + std::to_string(method));
    return 0;
  }
};

TEST_F(MethodItems, AMethodOpensInTheEditor) {
  openedmethods editors;
  // The service is a local object, so the previous one is put back before the test returns;
  // otherwise a dangling pointer would stay registered.
  classeditorservice* before = setclasseditorservice(&editors);
  const uchar rtonly = app->rtonly;
  app->rtonly = 0;
  const vars v = run("set n to " + kMethods + ".$two.$openeditor()");
  // Without the development environment nothing opens.
  app->rtonly = 1;
  // Asks for $one rather than $two, so an editor opened here would add a distinct second entry to
  // the list.
  const vars runtime = run("set n to " + kMethods + ".$one.$openeditor()");
  app->rtonly = rtonly;
  setclasseditorservice(before);
  EXPECT_EQ(v.n, 1);
  EXPECT_NE(runtime.n, 1);
  EXPECT_EQ(editors.opened, std::vector<std::string>{std::to_string(holder) + "/0/2"});
}

// The methods of a private class are not changed through notation.
TEST_F(MethodItems, APrivateClassKeepsItsMethods) {
  ASSERT_EQ(classdir(host.get()).setflag(holder, 1), 0);
  // The same kinds of request answer "1" in the first test, where the class is not private.
  const std::vector<askcase> cases = {
      {kMethods + ".$one.$methoddesc.$assign('x')", "0"},
      {kMethods + ".$one.$canassign", "0"},
      {kMethods + ".$two.$assign(" + kMethods + ".$one)", "0"},
  };
  for (const askcase& c : cases) {
    const vars v = run("set s to " + c.calc);
    EXPECT_EQ(v.s, c.expect) << c.calc;
  }
}

}  // namespace
