// A field style bound to the sample gauge from method text: a platform of
// the style reads and changes by name the gauge's properties the style
// carries; one it does not carry cannot be assigned.

#include <string>

#include "app/tests/gaugecomponents.h"
#include "app/tests/rootfixture.h"
#include "fields/fieldstyles.h"
#include "fields/tqistyles.h"
#include "plugins/compfldinfo.h"
#include "plugins/compmanager.h"
#include "plugins/compstdtables.h"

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

// A style's item, and its item of one platform, answer the record of the
// component the style is tied to (its library, component and entry); a
// style tied to none, or whose library is gone, answers none.
TEST_F(ComponentStyles, AStylesItemsAnswerTheRecordOfItsComponent) {
  STYfieldstyles* t = gSTYgetStyleTable(host.get());
  ASSERT_NE(t, nullptr);
  int32_t line = 0;
  ASSERT_EQ(t->addstyle(str255("Gauges", kCsetNative), line, 1), 1);
  const int32_t id = t->getStyleID(str255("Gauges", kCsetNative));
  ASSERT_NE(id, 0);
  std::unique_ptr<tqiAppfmtstyles> style(tqiAppfmtstyles::make(host.get(), id, nullptr, 0));
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(gGetFldInfo(style.get()), nullptr) << "tied to no component";
  ASSERT_EQ(t->setStyleFldType(line, STYfieldstyles::kComponentField, str255("SampleGauge", kCsetNative),
                               str255("Gauge", kCsetNative)),
            1);
  EXTCompItem* library = gEXTCompManager->find("SampleGauge", 1, 0, 0);
  ASSERT_NE(library, nullptr);
  int32_t gauge = 0;
  ASSERT_TRUE(library->getCompId("Gauge", gauge));
  EXTcompFldInfo* record = gGetFldInfo(style.get());
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->component, library);
  EXPECT_EQ(record->object, gauge);
  EXPECT_EQ(record->element, library->findElementList(gauge, 0, 1));
  EXPECT_EQ(record->owner, static_cast<void*>(style.get()));
  EXPECT_EQ(gGetFldInfo(style.get()), record) << "kept with the item";
  EXPECT_EQ(gGetExtStdPropTable(nullptr, 0, style.get()), gDESOBJ_extComponent);
  std::unique_ptr<tqiAppfmtstylesattrs> platform(tqiAppfmtstylesattrs::make(host.get(), id, 1, nullptr, 0));
  ASSERT_NE(platform, nullptr);
  ASSERT_NE(gGetFldInfo(platform.get()), nullptr);
  EXPECT_EQ(gGetFldInfo(platform.get())->component, library);
  // Its library gone.
  components.remove();
  EXPECT_EQ(gGetFldInfo(style.get()), nullptr);
  components.install();
}

}  // namespace
