// What a window format does in design beyond running: the fill it passes
// to the transparent subwindows it holds.

#include <gtest/gtest.h>

#include "windows/tqfsubwin.h"
#include "windows/tests/windowsfx.h"

namespace {

using windowsfx = windowstest::fieldsfx;
class DesignFill : public windowsfx {
 protected:
  void TearDown() override {
    run("close all windows");
    windowsfx::TearDown();
  }
};

// In design a window's new fill goes to its transparent subwindows, which
// show it; a subwindow with a background of its own keeps that.
TEST_F(DesignFill, ATransparentSubwindowTakesTheWindowsFillInDesign) {
  // The subwindow's flag word: bit 11, transparent.
  constexpr uint32_t kTransparent = 1u << 11;
  constexpr uint16_t kPattern = 3;
  constexpr uint32_t kFore = 0x00112233, kBack = 0x00445566;
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  const auto sub = [&](bool transparent) {
    FLDcreateStruct create;
    create.parent = w;
    return new tqfSubwindow(&create, fmtref{}, transparent ? kTransparent : 0);
  };
  tqfSubwindow* clear = sub(true);
  tqfSubwindow* opaque = sub(false);
  const uint32_t opaqueBack = opaque->backcolour();
  ASSERT_NE(opaqueBack, kBack);
  const struct {
    const char* what;
    bool design;
    uint32_t back;
  } cases[] = {{"running", false, clear->backcolour()}, {"in design", true, kBack}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.design) w->state(2) |= tqfld::kState2Design;
    w->setBackgroundFill(kPattern, kFore, kBack);
    EXPECT_EQ(clear->backcolour(), c.back);
    EXPECT_EQ(clear->backpattern() == kPattern, c.design);
    EXPECT_EQ(clear->forecolour() == kFore, c.design);
    EXPECT_EQ(opaque->backcolour(), opaqueBack);
  }
  w->state(2) &= static_cast<uchar>(~tqfld::kState2Design);
}

}  // namespace
