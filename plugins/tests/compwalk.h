#pragma once
// The visual component bundles a user walks through: for each, its
// library and component, one numeric property of its own with the method
// text assigned to it and the number read back, and whether it paints more
// than one colour before it has data, and whether the component store
// offers it as a background object. The picture list is the list field
// itself and is walked by its own tests.

#include <ostream>

namespace plugintest {

struct walkcase {
  const char* bundle;
  const char* library;
  const char* component;
  const char* property;
  const char* value;
  double expected;
  bool drawsdetail;
  // The component store offers it among the background objects.
  bool background = false;
};

inline std::ostream& operator<<(std::ostream& out, const walkcase& c) {
  return out << c.library << "." << c.component;
}

inline constexpr walkcase kWalkCases[] = {
    {"ridu.comp", "Ridu", "RIDU", "$direction", "kRiduAcross", 2, true, true},
    {"sticks.comp", "Sticks", "DUDA", "$colorcycling", "kFalse", 0, true},
    // Drawn from icons: none are set here.
    {"sliders.comp", "Sliders", "Slider", "$sliderval", "40", 40, false},
    {"nativetabs.comp", "NativeTabs", "TabControl", "$selectedtab", "2", 2, true},
    {"samplegauge.comp", "SampleGauge", "Gauge", "$gaugevalue", "30", 30, true},
    {"moviecomp.comp", "Movie", "MovieField", "$scaling", "kMovieScaleKeep", 3, false},
};

}  // namespace plugintest
