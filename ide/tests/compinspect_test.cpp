// Each visual component bundle as a new user meets it in the development
// environment: the component placed on a window class, its own property
// shown by the property inspector and assigned there, the class reading
// the value back through notation.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/value/fldval.h"
#include "ide/propinsp.h"
#include "ide/tests/browserfx.h"
#include "plugins/tests/componentfolder.h"
#include "plugins/tests/compwalk.h"

namespace {

using plugintest::walkcase;

class ComponentInInspector : public browsertest::ClassBrowser, public ::testing::WithParamInterface<walkcase> {
 protected:
  void SetUp() override {
    ClassBrowser::SetUp();
    newclass("Win", kFmtWindow);
  }
  static const propline* line(const std::string& name) {
    for (const propline& p : gPropInspector->alllines())
      if (p.name == name) return &p;
    return nullptr;
  }
};

TEST_P(ComponentInInspector, ItsOwnPropertyIsShownAndAssigned) {
  const walkcase& c = GetParam();
  plugintest::componentfolder folder(
      std::vector<std::pair<const char*, const char*>>{{ZEMRA_SAMPLE_COMPONENTS, c.bundle}});
  const std::string group = std::string("$clib.$classes.Win.") + (c.background ? "$bobjs" : "$objs");
  // Background objects are numbered from their own base.
  const std::string field = group + ".$first()";
  ASSERT_EQ(run("set n to isnull(" + group + ".$add(kComponent,'" + c.library + "','" + c.component +
                "',10,20,60,160))")
                .n,
            0);
  run("set code to $root.$modes.$idecall(kIdeBrowser,1," + field + ".$ref,0,1)");
  ASSERT_NE(gPropInspector, nullptr);
  ASSERT_EQ(gPropInspector->objects().size(), 1u);
  const propline* own = line(c.property);
  ASSERT_NE(own, nullptr) << "the component's own property has a line";
  EXPECT_TRUE(own->assignable);
  // Assigned in the inspector as the number the constant stands for.
  const std::string number = std::to_string(static_cast<long>(c.expected));
  fldval v;
  v.setchar(str255(number.c_str(), kCsetNative), 0);
  ASSERT_TRUE(gPropInspector->assign(own->anum, v));
  EXPECT_EQ(run("set n to " + field + "." + c.property).n, c.expected);
  EXPECT_EQ(line(c.property)->value, number);
  gPropertyInspectorClearAll(gPropInspector->owner());
}

INSTANTIATE_TEST_SUITE_P(Bundles, ComponentInInspector, ::testing::ValuesIn(plugintest::kWalkCases),
                         [](const ::testing::TestParamInfo<walkcase>& info) { return std::string(info.param.component); });

// The picture list is a list field whose lines the component draws.
constexpr walkcase kPictureList{"picturelist.comp", "Picturelist", "PictureList", "$lineheight", "20", 20, true};
INSTANTIATE_TEST_SUITE_P(ListField, ComponentInInspector, ::testing::Values(kPictureList));

}  // namespace
