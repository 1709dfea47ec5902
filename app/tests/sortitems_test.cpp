// A report class's sort field items from method text: their number, their
// group and a sort field of another report class copied over one, its
// field named again in the class it is copied to.

#include <string>
#include <vector>

#include "app/tests/rootfixture.h"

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

}  // namespace
