// The old-style support library's keyboard and window list on a real X
// display: a key pressed through the XTEST extension is down in KEYDOWN
// until it is let go, and a top-level window is found by its title.

#include <dlfcn.h>

#include <gtest/gtest.h>

#include "sdk/oldlib.h"

// After gtest: Xlib's macros (None, Bool) would clash with its names.
#include <X11/Xlib.h>

namespace {

// The key codes of the A and S keys, and their X key codes (the kernel's
// input codes plus 8).
constexpr int16_t kKeyA = 0, kKeyS = 1, kKeyEscape = 53;
constexpr unsigned int kXKeyA = 38, kXKeyEscape = 9;

using FakeKey = int (*)(Display*, unsigned int, Bool, unsigned long);

class OldKeysOnX : public ::testing::Test {
 protected:
  void SetUp() override {
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "no X display";
  }
  void TearDown() override {
    if (display) XCloseDisplay(display);
  }
  // A key pressed or let go as the keyboard would, through XTEST.
  void fake(unsigned int keycode, bool down) {
    static void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
    ASSERT_NE(xtst, nullptr);
    auto f = reinterpret_cast<FakeKey>(dlsym(xtst, "XTestFakeKeyEvent"));
    ASSERT_NE(f, nullptr);
    f(display, keycode, down ? True : False, 0);
    XSync(display, False);
  }
  Display* display = nullptr;
};

TEST_F(OldKeysOnX, AKeyIsDownUntilItIsLetGo) {
  EXPECT_FALSE(KEYDOWN(kKeyA));
  fake(kXKeyA, true);
  EXPECT_TRUE(KEYDOWN(kKeyA));
  EXPECT_FALSE(KEYDOWN(kKeyS)) << "only the key pressed";
  fake(kXKeyEscape, true);
  EXPECT_TRUE(KEYDOWN(kKeyEscape));
  fake(kXKeyEscape, false);
  fake(kXKeyA, false);
  EXPECT_FALSE(KEYDOWN(kKeyA));
  EXPECT_FALSE(KEYDOWN(kKeyEscape));
}

TEST_F(OldKeysOnX, ATopLevelWindowIsFoundByItsTitle) {
  const Window back = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 50, 50, 0, 0, 0);
  const Window front = XCreateSimpleWindow(display, DefaultRootWindow(display), 20, 20, 50, 50, 0, 0, 0);
  XStoreName(display, back, "Ledger");
  XStoreName(display, front, "Ledger");
  XMapWindow(display, back);
  XMapRaised(display, front);
  XSync(display, False);
  EXPECT_EQ(windowbyname("Ledger"), reinterpret_cast<void*>(front)) << "the first from the front";
  EXPECT_EQ(windowbyname("Ledge"), nullptr) << "the whole title";
  EXPECT_EQ(windowbyname(nullptr), nullptr);
  XDestroyWindow(display, front);
  XSync(display, False);
  EXPECT_EQ(windowbyname("Ledger"), reinterpret_cast<void*>(back));
  XDestroyWindow(display, back);
  XSync(display, False);
}

}  // namespace
