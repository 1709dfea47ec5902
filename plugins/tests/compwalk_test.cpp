// Every visual component bundle walked as a user meets it: its library
// loaded from a component folder, one of its components placed on a window
// class and opened, painted, and its own property and the field's standard
// ones answered from method text, with the library's constants as values.
// The picture list is the list field itself, walked by its own tests.

#include <cstdint>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "plugins/tests/compfieldfx.h"

namespace {

constexpr int32_t kWidth = 160, kHeight = 60;

struct walkcase {
  const char* bundle;
  const char* library;
  const char* component;
  const char* property;  // one of the component's own, numeric
  const char* value;     // method text assigned to it
  double expected;       // read back as a number
  bool drawsdetail;      // paints more than one colour without data
};

std::ostream& operator<<(std::ostream& out, const walkcase& c) { return out << c.library << "." << c.component; }

class ComponentWalk : public plugintest::compfieldfx, public ::testing::WithParamInterface<walkcase> {
 protected:
  ComponentWalk() : compfieldfx(GetParam().bundle) {}
  // The colours painted in the field.
  std::set<uint32_t> colours() {
    std::set<uint32_t> seen;
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x) seen.insert(pixel(x, y));
    return seen;
  }
};

TEST_P(ComponentWalk, IsPlacedPaintedAndAnswersFromMethodText) {
  const walkcase& c = GetParam();
  place(c.library, c.component, kWidth, kHeight);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(get("$name"), "c");
  EXPECT_EQ(get("$width"), std::to_string(kWidth));
  paint();
  EXPECT_EQ(colours().size() > 1, c.drawsdetail) << colours().size() << " colours";
  set(c.property, c.value);
  EXPECT_EQ(run("set n to " + path + "." + c.property).n, c.expected) << c.property;
  // Painting again after the change still works.
  paint();
}

const walkcase kCases[] = {
    {"ridu.comp", "Ridu", "RIDU", "$direction", "kRiduAcross", 2, true},
    {"sticks.comp", "Sticks", "DUDA", "$colorcycling", "kFalse", 0, true},
    // Drawn from icons: none are set here.
    {"sliders.comp", "Sliders", "Slider", "$sliderval", "40", 40, false},
    {"nativetabs.comp", "NativeTabs", "TabControl", "$selectedtab", "2", 2, true},
    {"samplegauge.comp", "SampleGauge", "Gauge", "$gaugevalue", "30", 30, true},
    {"moviecomp.comp", "Movie", "MovieField", "$scaling", "kMovieScaleKeep", 3, false},
};

INSTANTIATE_TEST_SUITE_P(Bundles, ComponentWalk, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<walkcase>& info) { return std::string(info.param.component); });

}  // namespace
