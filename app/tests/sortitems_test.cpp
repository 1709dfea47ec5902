// A report class's sort field items from method text: their number, their
// group and a sort field of another report class copied over one, its
// field named again in the class it is copied to; and whether a
// subclass's sort field is inherited.

#include <memory>
#include <string>
#include <vector>

#include "app/tests/rootfixture.h"
#include "engine/notation/valpass.h"
#include "library/tqiappfmtmember.h"

namespace {

using SortItems = roottest::rootfx;
using roottest::vars;

TEST_F(SortItems, ASortFieldAnswersAndTakesAnotherClasssField) {
  const int32_t one = newclass("First", kFmtReport);
  const int32_t two = newclass("Second", kFmtReport);
  for (const int32_t cls : {one, two}) addvar(host.get(), cls, 121, "city", kCharacter);
  addvar(host.get(), two, 121, "count", kInteger);
  const std::string first = "$clib.$classes.First.$sorts", second = "$clib.$classes.Second.$sorts";
  run("do " + first + ".$add('city')\ndo " + first + ".1.$descending.$assign(kTrue)\ndo " + first +
      ".1.$subtotalinterval.$assign(3)\ndo " + second + ".$add('count')");
  const struct {
    std::string calc, expect;
  } cases[] = {
      {first + ".$findident(1).$name", "1"},
      {"isnull(" + first + ".1.$group)", "0"},
      {second + ".1.$fieldname", "count"},
      {second + ".1.$assign(" + first + ".1)", "1"},
      {second + ".1.$fieldname", "city"},
      {second + ".1.$descending", "1"},
      {second + ".1.$subtotalinterval", "3"},
      {first + ".1.$fieldname", "city"},
      {second + ".1.$assign(" + second + ".1)", "1"},
  };
  for (const auto& c : cases) {
    const vars v = run("set s to " + c.calc);
    EXPECT_EQ(v.s, c.expect) << c.calc;
  }
}

// A sort field of a subclass is inherited or its own as the class's
// inherited header attribute of its number says; a class with no
// superclass cannot inherit it. A copy made as inheritance makes it marks
// the field inherited, a plain copy its own.
TEST_F(SortItems, ASortFieldIsInheritedAsItsClassSays) {
  const int32_t one = newclass("First", kFmtReport);
  const int32_t two = newclass("Second", kFmtReport);
  for (const int32_t cls : {one, two}) addvar(host.get(), cls, 121, "city", kCharacter);
  const std::string first = "$clib.$classes.First.$sorts", second = "$clib.$classes.Second.$sorts";
  run("do " + first + ".$add('city')\ndo " + second + ".$add('city')");
  const struct {
    std::string calc, expect;
  } before[] = {
      {first + ".1.$inherited", "0"},
      {first + ".1.$inherited.$canassign", "0"},
      {first + ".1.$inherited.$assign(kTrue)", "0"},
      {"$clib.$classes.Second.$superclass.$assign('First')", "1"},
      {second + ".1.$inherited.$canassign", "1"},
      {second + ".1.$inherited.$assign(kTrue)", "1"},
      {second + ".1.$inherited", "1"},
      {second + ".1.$inherited.$assign(kFalse)", "1"},
      {second + ".1.$inherited", "0"},
  };
  for (const auto& c : before) EXPECT_EQ(run("set s to " + c.calc).s, c.expect) << c.calc;
  // The copy as inheritance makes it, and the plain one.
  const auto copy = [&](short question) {
    locptype at;
    at.set(fmtref{host.get(), two});
    std::unique_ptr<tqiRepfmtsort> to(tqiRepfmtsort::make(at, fmtref{host.get(), two}, 1, nullptr));
    fldval from;
    from.setitemref(tqiRepfmtsort::make(at, fmtref{host.get(), one}, 1, nullptr), 1);
    fldval* parms[1] = {&from};
    tqitemref caller(tqitemref::kPlainItem, nullptr, 0);
    valpasstype vp(&caller, at, reinterpret_cast<uchar*>(parms), -1);
    vp.location = &at;
    fldval r;
    EXPECT_TRUE(to->value1(9, question, 0, vp, r));
    return r.getlong();
  };
  EXPECT_EQ(copy(31), 1);
  EXPECT_EQ(run("set s to " + second + ".1.$inherited").s, "1");
  EXPECT_EQ(copy(0), 1);
  EXPECT_EQ(run("set s to " + second + ".1.$inherited").s, "0");
}

}  // namespace
