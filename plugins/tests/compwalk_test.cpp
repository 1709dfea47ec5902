// Every visual component bundle walked as a user meets it: its library
// loaded from a component folder, one of its components placed on a window
// class and opened, painted, and its own property and the field's standard
// ones answered from method text, with the library's constants as values;
// the window shows the field as the component painted it.

#include <cstdint>
#include <set>
#include <string>

#include <cairo.h>
#include <gtest/gtest.h>

#include "platform/hwndint.h"
#include "platform/oswindow.h"
#include "platform/wndevents.h"
#include "plugins/tests/compfieldfx.h"
#include "plugins/tests/compwalk.h"

namespace {

using plugintest::walkcase;

constexpr int32_t kWidth = 160, kHeight = 60;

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
  // Its window shows it where the field is, as the component painted it.
  OSwindow* os = wndint::oswindow(field->hwnd());
  ASSERT_NE(os, nullptr);
  wndevents::updateWindows();
  cairo_surface_t* shown = os->backbuffer();
  ASSERT_NE(shown, nullptr);
  cairo_surface_flush(shown);
  int32_t differ = 0;
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x) {
      const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(shown) +
                                                          y * cairo_image_surface_get_stride(shown));
      // The surface holds 0xRRGGBB; the field's pixels read 0xBBGGRR.
      const uint32_t p = row[x];
      if ((((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF)) != pixel(x, y)) ++differ;
    }
  EXPECT_EQ(differ, 0) << "pixels of the window unlike the field's";
}

INSTANTIATE_TEST_SUITE_P(Bundles, ComponentWalk, ::testing::ValuesIn(plugintest::kWalkCases),
                         [](const ::testing::TestParamInfo<walkcase>& info) { return std::string(info.param.component); });

}  // namespace
