// The RIDU component as a field of an open window: its colours and
// direction through the notation, and the gradient it paints, read back
// from the field's device context.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/data/crbtype.h"
#include "fields/tqfextcomp.h"
#include "platform/gdi.h"
#include "platform/tests/golden.h"
#include "plugins/tests/compfield.h"
#include "plugins/tests/componentfolder.h"
#include "windows/tests/windowsfx.h"

namespace {

constexpr int32_t kWidth = 120, kHeight = 20;
constexpr uint32_t kRed = 0x0000FF, kBlue = 0xFF0000, kGrey = 0x808080;

class Ridu : public windowstest::fieldsfx {
 protected:
  void SetUp() override {
    folder = std::make_unique<plugintest::componentfolder>(
        std::vector<std::pair<const char*, const char*>>{{ZEMRA_SAMPLE_COMPONENTS, "ridu.comp"}});
    fieldsfx::SetUp();
  }
  void TearDown() override {
    fieldsfx::TearDown();
    folder.reset();
  }
  // A RIDU field n of the window class.
  void addridu(short n, const char* name) {
    addfield(n, name, nullptr, 0, 0, tqfBaseExtcomp::kFieldType, 0, 0, [](crbtype* record) {
      plugintest::componentrecord(record, kWidth, kHeight, "Ridu", "RIDU");
    });
  }
  // The field's pixels as it paints them.
  static std::vector<uint32_t> painted(tqfWndopen* w, short n) {
    auto* f = dynamic_cast<tqfBaseExtcomp*>(w->fldfromnum(n));
    std::vector<uint32_t> out;
    if (!f || f->WndProc(15, 0, 0) != 1 || !f->paintdc()) return out;
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x) out.push_back(GDIgetPixel(f->paintdc(), x, y) & 0xFFFFFF);
    return out;
  }
  // How much of a column is of the colour, from 0 to 1.
  static double share(const std::vector<uint32_t>& pixels, int32_t x, uint32_t colour) {
    int32_t n = 0;
    for (int32_t y = 0; y < kHeight; ++y) n += pixels[static_cast<size_t>(y * kWidth + x)] == colour;
    return static_cast<double>(n) / kHeight;
  }
  // The mean of a colour component over a column (shift 0 red, 16 blue).
  static double component(const std::vector<uint32_t>& pixels, int32_t x, int shift) {
    double sum = 0;
    for (int32_t y = 0; y < kHeight; ++y) sum += (pixels[static_cast<size_t>(y * kWidth + x)] >> shift) & 0xFF;
    return sum / kHeight;
  }
  static double redness(const std::vector<uint32_t>& pixels, int32_t x) { return component(pixels, x, 0); }
  static double blueness(const std::vector<uint32_t>& pixels, int32_t x) { return component(pixels, x, 16); }

  std::unique_ptr<plugintest::componentfolder> folder;
};

constexpr short kFirst = 5, kSecond = 6;

// Across from red to blue: red at the left, blue at the right, less red
// the further right; the properties read back as set.
TEST_F(Ridu, AGradientRunsFromTheStartColourToTheEndColour) {
  addridu(kFirst, "g");
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  const roottest::vars v = run("set $root.$windows.w1.$objs.g.$startcolor to " + std::to_string(kRed) +
                               "\nset $root.$windows.w1.$objs.g.$endcolor to " + std::to_string(kBlue) +
                               "\nset $root.$windows.w1.$objs.g.$direction to kRiduAcross\n"
                               "set s to concat($root.$windows.w1.$objs.g.$startcolor,'/',"
                               "$root.$windows.w1.$objs.g.$endcolor,'/',$root.$windows.w1.$objs.g.$direction)");
  EXPECT_EQ(v.s, std::to_string(kRed) + "/" + std::to_string(kBlue) + "/2");
  const std::vector<uint32_t> pixels = painted(w, kFirst);
  ASSERT_EQ(pixels.size(), static_cast<size_t>(kWidth * kHeight));
  // The bands overshoot the field a little (each is at least a pixel longer
  // than its steps), so the last columns are nearly, not quite, blue.
  EXPECT_GE(share(pixels, 1, kRed), 0.8);
  EXPECT_GT(blueness(pixels, kWidth - 1), 0xE0);
  EXPECT_LT(redness(pixels, kWidth - 1), 0x30);
  EXPECT_GT(redness(pixels, 10), redness(pixels, 60));
  EXPECT_GT(redness(pixels, 60), redness(pixels, 110));
  run("set s to $root.$windows.w1.$close()");
}

// One colour at both ends fills the field with it; direction 1 is
// direction 0 with the colours exchanged.
TEST_F(Ridu, EqualColoursFillAndTheReverseDirectionsExchangeThem) {
  addridu(kFirst, "a");
  addridu(kSecond, "b");
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  const std::string a = "$root.$windows.w1.$objs.a", b = "$root.$windows.w1.$objs.b";
  run("set " + a + ".$startcolor to " + std::to_string(kGrey) + "\nset " + a + ".$endcolor to " +
      std::to_string(kGrey));
  const std::vector<uint32_t> flat = painted(w, kFirst);
  ASSERT_FALSE(flat.empty());
  for (uint32_t p : flat) ASSERT_EQ(p, kGrey);
  run("set " + a + ".$startcolor to " + std::to_string(kRed) + "\nset " + a + ".$endcolor to " +
      std::to_string(kBlue) + "\nset " + b + ".$startcolor to " + std::to_string(kBlue) + "\nset " + b +
      ".$endcolor to " + std::to_string(kRed) + "\nset " + b + ".$direction to kRiduUp");
  const std::vector<uint32_t> down = painted(w, kFirst);
  auto* first = dynamic_cast<tqfBaseExtcomp*>(w->fldfromnum(kFirst));
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(golden::matches(first->paintdc(), "ridu_down"));
  const std::vector<uint32_t> up = painted(w, kSecond);
  ASSERT_FALSE(down.empty());
  EXPECT_EQ(down, up);
  // Down: red at the top, far bluer at the bottom (a short field ends
  // before its last steps: each band is at least two pixels).
  EXPECT_EQ(down[1], kRed);
  const uint32_t bottom = down[static_cast<size_t>((kHeight - 1) * kWidth + 1)];
  EXPECT_GT((bottom >> 16) & 0xFF, 0x80u);
  EXPECT_LT(bottom & 0xFF, 0x80u);
  run("set s to $root.$windows.w1.$close()");
}

}  // namespace
