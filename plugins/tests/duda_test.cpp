// The DUDA component as a field of an open window: its trail of sticks
// painted step by step into the field's device context, counted by the
// shades of the colours the pixels have, and its colour cycling property.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/data/crbtype.h"
#include "fields/fldtip.h"
#include "fields/tqfextcomp.h"
#include "platform/gdi.h"
#include "platform/hwnd.h"
#include "platform/wndevents.h"
#include "plugins/tests/compfield.h"
#include "plugins/tests/componentfolder.h"
#include "windows/tests/windowsfx.h"

namespace {

// Low enough for a tooltip to cover it.
constexpr int32_t kWidth = 160, kHeight = 18;
constexpr short kField = 5;
constexpr unsigned kTimerId = 100;
constexpr int kTrail = 10;
// The most frames in a row on which the trail's oldest stick may lie
// wholly outside the field.
constexpr int kOutsideFrames = 2;
const std::string kSticks = "$root.$windows.w1.$objs.d";

// The painted pixels by colour, black (the erased field) left out.
using colours = std::map<uint32_t, int>;

class Duda : public windowstest::fieldsfx {
 protected:
  void SetUp() override {
    folder = std::make_unique<plugintest::componentfolder>(
        std::vector<std::pair<const char*, const char*>>{{ZEMRA_SAMPLE_COMPONENTS, "sticks.comp"}});
    fieldsfx::SetUp();
    addfield(kField, "d", nullptr, 0, 0, tqfBaseExtcomp::kFieldType, 0, 0, [](crbtype* record) {
      plugintest::componentrecord(record, kWidth, kHeight, "Sticks", "DUDA");
    });
    window = open("w1");
    ASSERT_NE(window, nullptr);
    field = dynamic_cast<tqfBaseExtcomp*>(window->fldfromnum(kField));
    ASSERT_NE(field, nullptr);
  }
  void TearDown() override {
    run("set s to $root.$windows.w1.$close()");
    fieldsfx::TearDown();
    folder.reset();
  }
  // n paints, each one step of the animation; the pixels after the last.
  colours paint(int n) {
    for (int i = 0; i < n; ++i) EXPECT_EQ(field->WndProc(15, 0, 0), 1);
    colours out;
    HDCstruct* dc = field->paintdc();
    if (!dc) return out;
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x)
        if (const uint32_t p = GDIgetPixel(dc, x, y) & 0xFFFFFF; p != 0) ++out[p];
    return out;
  }
  // The shades of one colour component (shift 0 red, 8 green, 16 blue)
  // among the colours; false when a colour mixes components.
  static bool shadesOf(const colours& seen, int shift, std::vector<uint32_t>& shades) {
    shades.clear();
    for (const auto& [colour, n] : seen) {
      if (colour & ~(0xFFu << shift)) return false;
      shades.push_back(colour >> shift);
    }
    return true;
  }
  // The shades a trail of n sticks has, oldest first.
  static std::vector<uint32_t> trailShades(int n) {
    std::vector<uint32_t> out;
    for (int i = n - 1; i >= 0; --i) out.push_back(static_cast<uint32_t>(255 - 25 * i));
    return out;
  }
  // The pixels show a trail of n sticks in one colour component: sticks
  // overlap (the newest lies under the older ones) and every shade is one
  // of the trail's; false when the oldest shade is not among them.
  static bool trailOf(const colours& seen, int shift, int n) {
    std::vector<uint32_t> shades;
    EXPECT_TRUE(shadesOf(seen, shift, shades)) << "a colour of more than one component";
    EXPECT_FALSE(shades.empty());
    const std::vector<uint32_t> trail = trailShades(n);
    for (uint32_t s : shades) EXPECT_TRUE(std::find(trail.begin(), trail.end(), s) != trail.end()) << s;
    return !shades.empty() && shades.front() == trail.front();
  }
  // Paints steps steps and expects a trail of n sticks in one colour
  // component whose oldest stick shows: it is drawn last, over the others.
  // Its ends start where the clock puts them and run up to two pixels past
  // an edge before they turn, so the oldest stick may lie wholly outside the
  // field (on about one frame in eighty, never more than two frames in a
  // row); the frame is then painted on, a step at a time, until it shows,
  // the trail growing with each step to ten. Answers the steps painted
  // beyond those asked.
  int expectTrail(int steps, int shift, int n) {
    colours seen = paint(steps);
    int more = 0;
    while (!trailOf(seen, shift, n) && more < kOutsideFrames) {
      seen = paint(1);
      n = std::min(n + 1, kTrail);
      ++more;
    }
    EXPECT_TRUE(trailOf(seen, shift, n)) << "the oldest stick did not show in " << more + 1 << " frames";
    return more;
  }

  std::unique_ptr<plugintest::componentfolder> folder;
  tqfWndopen* window = nullptr;
  tqfBaseExtcomp* field = nullptr;
};

// The field's construction starts window timer 100; the first step makes
// one stick in the newest shade of red.
TEST_F(Duda, ConstructionStartsTheTimerAndTheFirstStepMakesOneStick) {
  expectTrail(1, 0, 1);
  EXPECT_NE(WNDkillTimer(field->window(), kTimerId), 0);
}

// The trail grows a stick a step to ten and then stays at ten, its shades
// falling by 25 from the newest.
TEST_F(Duda, TheTrailGrowsToTenSticksAndStaysAtTen) {
  for (int n = 1; n <= kTrail + 5; ++n) {
    SCOPED_TRACE(n);
    n += expectTrail(1, 0, std::min(n, kTrail));
  }
}

// Cycling on, the 81st to 160th draws are green; set to 256 (a low byte of
// 0) cycling is off and every stick is red whatever the phase.
TEST_F(Duda, ColourCyclingTurnsGreenAndPropertyOneOf256TurnsItOff) {
  EXPECT_EQ(run("set s to " + kSticks + ".$colorcycling").s, "1");
  // Each check may paint up to two steps more: the phases' bounds are far.
  expectTrail(85, 8, kTrail);
  run("set " + kSticks + ".$colorcycling to 256");
  EXPECT_EQ(run("set s to " + kSticks + ".$colorcycling").s, "0");
  expectTrail(1, 0, kTrail);
  expectTrail(90, 0, kTrail);
  run("set " + kSticks + ".$colorcycling to 1");
  expectTrail(1, 16, kTrail);
}

// A timer message makes a step outside a paint: three of them and a paint
// leave a trail of four.
TEST_F(Duda, EachTimerMessageMakesAStep) {
  for (int i = 0; i < 3; ++i) EXPECT_EQ(field->WndProc(kWMtimer, kTimerId, 0), 0);
  expectTrail(1, 0, 4);
}

// The window layer's timer 100 sends the field's window timer messages:
// a paint after some of its periods finds a trail longer than one stick.
TEST_F(Duda, TheWindowTimerMovesTheTrailOn) {
  WND_init();
  for (int i = 0; i < 10; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    wndevents::dispatchEvents(20);
  }
  std::vector<uint32_t> shades;
  ASSERT_TRUE(shadesOf(paint(1), 0, shades));
  ASSERT_FALSE(shades.empty());
  EXPECT_LE(shades.front(), trailShades(2).front());
}

// An erase fills the field with one colour; the next paint draws the whole
// trail again.
TEST_F(Duda, AnEraseFillsTheFieldAndTheNextPaintDrawsTheTrailAgain) {
  expectTrail(kTrail, 0, kTrail);
  HDCstruct* dc = field->paintdc();
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(field->WndProc(20, reinterpret_cast<intptr_t>(dc), 0), 1);
  const uint32_t fill = GDIgetPixel(dc, 0, 0) & 0xFFFFFF;
  int other = 0;
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x) other += (GDIgetPixel(dc, x, y) & 0xFFFFFF) != fill;
  EXPECT_EQ(other, 0);
  EXPECT_EQ(fill, 0u);
  expectTrail(1, 0, kTrail);
}

// With a tooltip showing over the whole field, no stick is drawn; once it
// has gone, the next paint draws the whole trail.
TEST_F(Duda, NoStickIsDrawnUnderAShowingTooltip) {
  qpoint at{0, 0};
  WNDmapWindowPoint(field->window(), kHWNDscreen, &at);
  at.v -= FLDtip::kOffset;
  at.h -= FLDtip::kOffset;
  FLDtip::showScrollTip(str255("a tooltip as wide as the field of sticks", kCsetNative), at);
  ASSERT_TRUE(FLDtip::shown());
  qrect tip = FLDtip::area();
  WNDmapWindowRect(kHWNDscreen, field->window(), &tip);
  ASSERT_TRUE(tip.top <= 0 && tip.left <= 0 && tip.bottom >= kHeight - 1 && tip.right >= kWidth - 1)
      << tip.top << " " << tip.left << " " << tip.bottom << " " << tip.right;
  EXPECT_TRUE(paint(kTrail).empty());
  FLDtip::close();
  expectTrail(1, 0, kTrail);
}

}  // namespace
