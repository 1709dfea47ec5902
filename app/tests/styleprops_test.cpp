// A field's property dropped on a library's field style from method text:
// the style binds to the field's type and carries the property with its
// value, which its platforms then read and change by number; properties
// the style has anyway, fields of another type and parameters that name
// no property are refused.

#include <string>
#include <utility>
#include <vector>

#include "fields/fieldstyles.h"
#include "windows/tests/windowsfx.h"

namespace {

const std::string kStyle = "$clib.$fieldstyles.Props";
const std::string kPlatform = kStyle + ".$platforms.$findident(1)";
const std::string kField = "$clib.$classes.Win.$objs.fa";

class StyleProperties : public windowstest::fieldsfx {
 protected:
  void SetUp() override {
    fieldsfx::SetUp();
    ASSERT_EQ(eval("$clib.$fieldstyles.$add('Props').$name"), "Props");
  }
  std::string eval(const std::string& calc) { return run("set s to " + calc).s; }
  // Drops the property a path names on the style: the answer of $add.
  std::string drop(const std::string& property) {
    return run("make r refer to " + property + "\nset s to " + kStyle + ".$add(r)").s;
  }
  // The number of custom properties the style carries.
  size_t carried() {
    STYfieldstyles* styles = gSTYgetStyleTable(host.get());
    return styles ? styles->getcustomlist(styles->findstyleln(str255("Props", kCsetNative))).size() : 0;
  }
  void table(const std::vector<std::pair<std::string, std::string>>& cases) {
    for (const auto& [calc, expect] : cases) EXPECT_EQ(eval(calc), expect) << calc;
  }
};

TEST_F(StyleProperties, AFieldsPropertyBecomesACustomPropertyOfTheStyle) {
  table({
      {kField + ".$helpid.$assign(42)", "1"},
      {kStyle + ".$add.$cando", "1"},
      {kStyle + ".$hasfieldtype", "0"},
  });
  // A style bound to no field type has no further properties to name.
  EXPECT_EQ(eval("isnull(" + kPlatform + ".$helpid)"), "1");
  EXPECT_EQ(drop(kField + ".$helpid"), "1");
  table({
      {kStyle + ".$hasfieldtype", "1"},
      // The value came with it, and each platform keeps its own.
      {kPlatform + ".$helpid", "42"},
      {kPlatform + ".$helpid.$canassign", "1"},
      {kPlatform + ".$helpid.$assign(7)", "1"},
      {kPlatform + ".$helpid", "7"},
      {kStyle + ".$platforms.$findident(2).$helpid", "42"},
      // The field itself is unchanged.
      {kField + ".$helpid", "42"},
  });
}

// A property the style has of its own, a second drop of one it carries, a
// field of another type than the style's and a parameter that names no
// property add nothing; dropping a carried one again adds no second.
TEST_F(StyleProperties, WhatCannotBeAddedIsRefused) {
  addfield(5, "btn", nullptr, 0, 0, 3, 0, 0);
  // No reference: nothing happens and nothing is answered.
  EXPECT_EQ(eval(kStyle + ".$add(5)"), "");
  EXPECT_EQ(eval(kStyle + ".$hasfieldtype"), "0");
  EXPECT_EQ(drop(kField + ".$textcolor"), "0") << "a property every style has";
  EXPECT_EQ(eval(kStyle + ".$hasfieldtype"), "0");
  EXPECT_EQ(drop(kField + ".$helpid"), "1");
  // A second drop takes the field's value again and adds nothing.
  EXPECT_EQ(drop(kField + ".$helpid"), "1");
  EXPECT_EQ(drop("$clib.$classes.Win.$objs.btn.$helpid"), "0") << "a push button is not the style's type";
  EXPECT_EQ(carried(), 1u);
}

}  // namespace
