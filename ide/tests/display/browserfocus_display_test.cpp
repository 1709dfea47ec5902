// A class browser a double click opened, on a real X display (the test
// command runs this program under xvfb-run): it keeps the keyboard, so
// it stays the active window, its toolbar live without a click first.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/tests/display/xprogram.h"

namespace {

using namespace xprogram;

constexpr const char* kTitle = "Class browser";
constexpr const char* kClassesTitle = "Class browser: example";
constexpr const char* kStoreTitle = "Component store";
constexpr int kW = 580, kH = 380;
// The library's line in the browser of libraries, and its status bar.
constexpr int kLibraryX = 60, kLibraryY = 57, kStatusX = 300, kStatusY = 368;
// How long the program may take to settle after the new browser shows.
constexpr auto kSettle = std::chrono::milliseconds(1500);

class BrowserFromADoubleClick : public programfx {
 protected:
  void SetUp() override {
    mTitle = kTitle;
    mW = kW;
    mH = kH;
    openexample("zemra-browserfocus-display-", ZEMRA_SOURCE_DIR "/ide/tests/data", ZEMRA_MAKEEXAMPLE);
  }
  // The window that has the keyboard.
  Window keyboard() {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    return focus;
  }
};

TEST_F(BrowserFromADoubleClick, KeepsTheKeyboardOverTheBrowserClicked) {
  unsetenv("SDL_VIDEODRIVER");
  const fs::path errors = folder / "errors.txt";
  spawnprogram(ZEMRA_PROGRAM, errors, {});
  ASSERT_EQ(acknowledge(kExampleFirstRunMessages), kExampleFirstRunMessages);
  Window w = waitforwindow();
  ASSERT_NE(w, 0u) << "the class browser did not show";
  XSetInputFocus(display, w, RevertToParent, CurrentTime);
  XSync(display, False);
  // The example's window opened over the browser: a click on the
  // browser's status bar brings it forward.
  press(w, kStatusX, kStatusY);
  cairo_surface_t* shown = firstlook(w);
  ASSERT_NE(shown, nullptr);
  cairo_surface_destroy(shown);
  // A double click on the library's line, as a hand makes it: the second
  // release still goes to the browser clicked.
  XWarpPointer(display, 0, w, 0, 0, 0, 0, kLibraryX, kLibraryY);
  XSync(display, False);
  for (int i = 0; i < 2; i++) {
    button(w, ButtonPress, kLibraryX, kLibraryY);
    button(w, ButtonRelease, kLibraryX, kLibraryY);
  }
  Window classes = waitforwindow(kClassesTitle);
  ASSERT_NE(classes, 0u) << "the double click did not show the classes";
  ASSERT_NE(waitforwindow(kStoreTitle), 0u) << "the component store did not show";
  std::this_thread::sleep_for(kSettle);
  if (Window again = waitforwindow(kClassesTitle)) classes = again;
  // The keys stay with the new browser in front; the one clicked behind
  // it taking them back would leave the new one inactive, its toolbar
  // dead until a click brought it forward again.
  const Window keys = keyboard();
  EXPECT_EQ(keys, classes) << "the keyboard went to \"" << nameof(keys) << "\"";
  kill(child, SIGTERM);
  EXPECT_GE(endstatus(std::chrono::milliseconds(8000)), 0) << "the program did not end";
}

}  // namespace
