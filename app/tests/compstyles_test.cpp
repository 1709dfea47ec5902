// A field style bound to the sample gauge from method text: a platform of
// the style reads and changes by name the gauge's properties the style
// carries; one it does not carry cannot be assigned.

#include <string>

#include "app/tests/gaugecomponents.h"
#include "app/tests/rootfixture.h"
#include "fields/fieldstyles.h"

namespace {

class ComponentStyles : public roottest::rootfx {
 protected:
  void SetUp() override {
    rootfx::SetUp();
    components.install();
  }
  void TearDown() override {
    components.remove();
    rootfx::TearDown();
  }
  apptest::gaugecomponents components{"compstyles"};
};

TEST_F(ComponentStyles, APlatformAnswersTheComponentsPropertiesItCarries) {
  STYfieldstyles* t = gSTYgetStyleTable(host.get());
  ASSERT_NE(t, nullptr);
  int32_t line = 0;
  ASSERT_EQ(t->addstyle(str255("Gauges", kCsetNative), line, 1), 1);
  ASSERT_EQ(t->setStyleFldType(line, STYfieldstyles::kComponentField, str255("SampleGauge", kCsetNative),
                               str255("Gauge", kCsetNative)),
            1);
  const int16_t value = t->getExtPropertyNumber(line, str255("$gaugevalue", kCsetNative));
  ASSERT_NE(value, 0);
  fldval five;
  five.setlong(5);
  ASSERT_EQ(t->addCustomProp(line, value, &five), 1);
  ASSERT_EQ(t->save(), 0);
  const std::string platform = "$clib.$fieldstyles.Gauges.$platforms.$findident(1)";
  const struct {
    std::string calc, expect;
  } cases[] = {
      {platform + ".$gaugevalue", "5"},
      {platform + ".$gaugevalue.$canassign", "1"},
      {platform + ".$gaugevalue.$assign(7)", "1"},
      {platform + ".$gaugevalue", "7"},
      {platform + ".$gaugemax.$canassign", "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(run("set s to " + c.calc).s, c.expect) << c.calc;
}

}  // namespace
