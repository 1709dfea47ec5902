// The chart library's control in a window: a component field that draws
// the numbers of the list its data name names as bars, with the level
// rules its $proplevels asks for; its data name read and assigned like any
// field's.

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/data/crbtype.h"
#include "fields/tqfextcomp.h"
#include "library/convrecords.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tests/golden.h"
#include "platform/wndevents.h"
#include "plugins/tests/compfield.h"
#include "plugins/tests/componentfolder.h"
#include "plugins/tests/graphchartfx.h"
#include "windows/tests/windowsfx.h"

namespace {

// The chart's paper, bars and rules, as 0xBBGGRR.
constexpr uint32_t kPaper = 0xFFFFFF, kBars = 0x9C4A1F, kRules = 0xC0C0C0;

class GraphField : public plugintest::graphchartfx {
 protected:
  void addclass() override {
    addvar(host.get(), win, 121, "other", kList);
    method(win, 0, "$count", "Return lv.$linecount");
    method(win, 0, "$third", "Return lv.3.n");
  }
  std::string filltext() const override {
    return std::string(kFillList) + "\ndo other.$cols.$add('n',kInteger,kLongint)\ndo other.$add(4)\ndo other.$add(4)";
  }
  tqfld* field() { return window->fldfromnum(kField); }
  cairo_surface_t* picture() {
    wndevents::updateWindows();
    OSwindow* os = window->getwnd()->window();
    return os ? os->backbuffer() : nullptr;
  }
  // A pixel of the chart, as 0xBBGGRR, at x, y of its field.
  uint32_t pixel(int32_t x, int32_t y) {
    cairo_surface_t* s = picture();
    if (!s) return 0xFFFFFFFF;
    qpoint p{static_cast<int16_t>(y), static_cast<int16_t>(x)};
    WNDmapWindowPoint(field()->hwnd(), window->hwnd(), &p);
    cairo_surface_flush(s);
    const auto* data = cairo_image_surface_get_data(s);
    const uint32_t c = reinterpret_cast<const uint32_t*>(data + p.v * cairo_image_surface_get_stride(s))[p.h];
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
  }
  // The middle of bar i of n.
  static int32_t barx(int32_t i, int32_t n) {
    const int32_t span = kWidth - 1 - 2 * kInset;
    return kInset + span * i / n + span / n / 2;
  }
  // The height above the chart's bottom line of value v of a scale to most.
  static int32_t bary(double v, double most) {
    const int32_t bottom = kHeight - 1 - kInset, span = bottom - kInset;
    return bottom - static_cast<int32_t>(v * span / most);
  }
};

// Each number is a bar from the bottom as high as its share of the
// greatest; above it the paper shows.
TEST_F(GraphField, EachNumberOfTheListIsABarOfItsShareOfTheGreatest) {
  ASSERT_NE(dynamic_cast<tqfBaseExtcomp*>(field()), nullptr);
  ASSERT_NE(dynamic_cast<tqfBaseExtcomp*>(field())->component(), nullptr) << "the library is loaded";
  const double values[] = {1, 2, 4};
  for (int32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const int32_t top = bary(values[i], 4);
    EXPECT_EQ(pixel(barx(i, 3), top + 2), kBars) << "inside the bar";
    EXPECT_EQ(pixel(barx(i, 3), kHeight - kInset - 2), kBars) << "at its foot";
    if (i < 2) {
      EXPECT_EQ(pixel(barx(i, 3), top - 3), kPaper) << "above it";
    }
  }
  EXPECT_TRUE(golden::matches(picture(), "graph_chart", golden::tolerance{8, 40}));
}

// The level rules: as many as asked, at equal steps of the scale, from 0
// (none) to 10; any other count is refused and the rules stay.
TEST_F(GraphField, TheLevelRulesAreAsManyAsItsPropertySays) {
  EXPECT_EQ(run("set n to " + kChart + ".$proplevels").n, 0);
  const int32_t above = barx(0, 3), height = kHeight - 1 - 2 * kInset;
  // A rule halfway up crosses the space above the first bar (value 1 of 4).
  const int32_t half = kHeight - 1 - kInset - height / 2;
  EXPECT_EQ(pixel(above, half), kPaper);
  run("set " + kChart + ".$proplevels to 1");
  EXPECT_EQ(run("set n to " + kChart + ".$proplevels").n, 1);
  EXPECT_EQ(pixel(above, half), kRules);
  for (const int32_t refused : {-1, 11}) {
    run("set " + kChart + ".$proplevels to " + std::to_string(refused));
    EXPECT_EQ(run("set n to " + kChart + ".$proplevels").n, 1) << refused;
  }
  run("set " + kChart + ".$proplevels to 0");
  EXPECT_EQ(run("set n to " + kChart + ".$proplevels").n, 0);
  EXPECT_EQ(pixel(above, half), kPaper);
}

// The data name ($fieldname) reads as the field was made with, and
// another list assigned to it is drawn and kept.
TEST_F(GraphField, ItsDataNameReadsAndTakesAnotherList) {
  EXPECT_EQ(run("set s to " + kChart + ".$fieldname").s, "lv");
  run("set " + kChart + ".$fieldname to 'other'");
  EXPECT_EQ(run("set s to " + kChart + ".$fieldname").s, "other");
  // Two equal bars: both as high as the chart.
  for (int32_t i = 0; i < 2; ++i) EXPECT_EQ(pixel(barx(i, 2), kInset + 2), kBars) << i;
  run("set " + kChart + ".$fieldname to 'nosuchname'");
  EXPECT_EQ(run("set s to " + kChart + ".$fieldname").s, "other") << "a name that is not found changes nothing";
}

// The chart never changes the list it shows.
TEST_F(GraphField, TheListIsLeftAsItWas) {
  run("do " + kChart + ".$redraw()");
  picture();
  EXPECT_EQ(run("set n to $root.$windows.w1.$count()").n, 3);
  EXPECT_EQ(run("set n to $root.$windows.w1.$third()").n, 4);
}

}  // namespace
