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

#include "library/convrecords.h"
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
  // The pixels of the open window, with the field's top left corner at
  // (left, top), that differ from the field as the component painted it.
  int32_t unlikeinwindow(int32_t left, int32_t top) {
    OSwindow* os = wndint::oswindow(field->hwnd());
    EXPECT_NE(os, nullptr);
    if (!os) return -1;
    wndevents::updateWindows();
    cairo_surface_t* shown = os->backbuffer();
    cairo_surface_flush(shown);
    int32_t differ = 0;
    for (int32_t y = 0; y < kHeight; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(shown) +
                                                          (y + top) * cairo_image_surface_get_stride(shown));
      for (int32_t x = 0; x < kWidth; ++x) {
        // The surface holds 0xRRGGBB; the field's pixels read 0xBBGGRR.
        const uint32_t p = row[x + left];
        if ((((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF)) != pixel(x, y)) ++differ;
      }
    }
    return differ;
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
  EXPECT_EQ(unlikeinwindow(0, 0), 0);
}

// Away from the window's corner the field's picture is where the field is.
class ComponentPlaced : public ComponentWalk {};

TEST_P(ComponentPlaced, AFieldAwayFromTheCornerShowsWhereItIs) {
  constexpr int32_t kLeft = 30, kTop = 20;
  const walkcase& c = GetParam();
  addfield(kField, "c", nullptr, 0, 0, tqfBaseExtcomp::kFieldType, 0, 0, [&](crbtype* record) {
    plugintest::componentrecord(record, kWidth, kHeight, c.library, c.component);
    record->setlong(convrec::kObjLeft, kLeft);
    record->setlong(convrec::kObjTop, kTop);
  });
  tqfWndopen* w = open("w1");
  field = w ? dynamic_cast<tqfBaseExtcomp*>(w->fldfromnum(kField)) : nullptr;
  ASSERT_NE(field, nullptr);
  paint();
  EXPECT_EQ(unlikeinwindow(kLeft, kTop), 0);
}

INSTANTIATE_TEST_SUITE_P(Gradient, ComponentPlaced, ::testing::Values(plugintest::kWalkCases[0]));

INSTANTIATE_TEST_SUITE_P(Bundles, ComponentWalk, ::testing::ValuesIn(plugintest::kWalkCases),
                         [](const ::testing::TestParamInfo<walkcase>& info) { return std::string(info.param.component); });

}  // namespace
