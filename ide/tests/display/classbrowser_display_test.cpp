// The class browser on a real X display (the test command runs this
// program under xvfb-run): the program is started in development mode on
// a fresh copy of the example library; its class browser shows the
// library, a double click goes down to the classes (the component store
// beside them offering the class kinds), the toolbar's New
// class makes a class picked from the types whose name is typed in place,
// the toolbar's Properties shows it in the inspector, whose description
// is typed in place; what the X server shows is compared with golden
// pictures (the library's path, which names the test's own folder, may
// differ); the program ends on SIGTERM.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "core/util/config.h"
#include "platform/tests/display/xprogram.h"
#include "platform/tests/golden.h"

namespace {

using namespace xprogram;

constexpr const char* kTitle = "Class browser";
constexpr const char* kClassesTitle = "Class browser: example";
// The browser's content.
constexpr int kW = 580, kH = 380;
// The toolbar's New class button at the class list (below the menu bar),
// and the first line of the list.
constexpr int kNewClassX = 125, kNewClassY = 34, kPropertiesX = 470;
constexpr int kFirstLineX = 60, kFirstLineY = 77;
// The inspector: its title, the top of it the test looks at, and the
// value of its second line (the description).
constexpr const char* kInspectorTitle = "Property inspector";
// The inspector's settings, and its option of lines sorted by name.
constexpr CFGgroup kInspectorSettings = static_cast<CFGgroup>(2);
constexpr int32_t kInspectorSorted = 1208;
// The top of the component store beside the browser.
constexpr const char* kStoreTitle = "Component store";
constexpr int kStoreW = 280, kStoreH = 220;
// The inspector's top rows under its tabs, above the dates the class was
// made and changed (which differ from run to run), and the description's
// value.
constexpr int kInspectorW = 250, kInspectorH = 130, kValueX = 160, kDescY = 56;

class BrowserOnTheDisplay : public programfx {
 protected:
  void SetUp() override {
    mTitle = kTitle;
    mW = kW;
    mH = kH;
    openexample("zemra-browser-display-", ZEMRA_SOURCE_DIR "/ide/tests/data", ZEMRA_MAKEEXAMPLE);
  }
  // Whether the value's entry is open on the description's line: its
  // dark frame crosses the value column there (the list draws its lines
  // light), read again until it shows or the patience runs out.
  bool entryopens(Window& w, std::chrono::milliseconds patience) {
    const auto until = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < until) {
      cairo_surface_t* seen = readback(w, kInspectorW, kInspectorH, kInspectorTitle);
      if (seen == nullptr) return false;
      cairo_surface_flush(seen);
      const int stride = cairo_image_surface_get_stride(seen);
      const unsigned char* data = cairo_image_surface_get_data(seen);
      bool dark = false;
      for (int y = kDescY - 12; y <= kDescY + 12 && !dark; y++) {
        const uint32_t px = reinterpret_cast<const uint32_t*>(data + y * stride)[kValueX];
        dark = ((px >> 16) & 0xFF) < 0x50 && ((px >> 8) & 0xFF) < 0x50 && (px & 0xFF) < 0x50;
      }
      cairo_surface_destroy(seen);
      if (dark) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  // Whether the window comes to show the golden picture: the program may
  // still be taking the keys and clicks sent (a loaded machine runs it
  // late), so it is read again until it does or the patience runs out.
  bool settlesto(Window& w, int width, int height, const char* title, const char* name, golden::tolerance tol) {
    const auto until = std::chrono::steady_clock::now() + kPatience;
    for (;;) {
      cairo_surface_t* seen = readback(w, width, height, title);
      if (seen == nullptr) return false;
      const bool last = std::chrono::steady_clock::now() >= until;
      const bool same = golden::matches(seen, name, tol);
      cairo_surface_destroy(seen);
      if (same || last) return same;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  }
};

TEST_F(BrowserOnTheDisplay, TheBrowserShowsTheLibraryMakesAndNamesAClass) {
  unsetenv("SDL_VIDEODRIVER");
  const fs::path errors = folder / "errors.txt";
  // Settings of the test's own: the inspector lists its lines in its
  // table's order (the description second, the dates a class was made and
  // changed, which differ from run to run, below the top rows).
  const fs::path settings = folder / "settings";
  fs::create_directories(settings);
  setenv("XDG_CONFIG_HOME", settings.c_str(), 1);
  ASSERT_EQ(CFGinitialise(), 0);
  CFGsetConfigLong(kInspectorSettings, kInspectorSorted, 0);
  ASSERT_EQ(CFGsave(), 0);
  CFGterminate();
  // In development mode, as the program starts with a display.
  spawnprogram(ZEMRA_PROGRAM, errors, {});
  // The example's start-up messages are acknowledged first.
  ASSERT_EQ(acknowledge(kExampleFirstRunMessages), kExampleFirstRunMessages);
  Window w = waitforwindow();
  ASSERT_NE(w, 0u) << "the class browser did not show";
  XSetInputFocus(display, w, RevertToParent, CurrentTime);
  XSync(display, False);
  // The example's window opened over the browser, which opened first: a
  // click on the browser's status bar brings it forward.
  press(w, 300, 368);
  cairo_surface_t* shown = firstlook(w);
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(golden::matches(shown, "class_browser_libraries", golden::tolerance{8, 40}));
  cairo_surface_destroy(shown);
  // A double click on the library's line shows its classes in a browser
  // of their own; a click on its status bar brings it forward.
  XWarpPointer(display, 0, w, 0, 0, 0, 0, kFirstLineX, kFirstLineY);
  for (int i = 0; i < 2; i++) {
    button(w, ButtonPress, kFirstLineX, kFirstLineY);
    button(w, ButtonRelease, kFirstLineX, kFirstLineY);
  }
  Window classes = waitforwindow(kClassesTitle);
  ASSERT_NE(classes, 0u) << "the double click did not show the classes";
  press(classes, 300, 368);
  // The component store stands beside a browser of a library, offering
  // the class kinds to make.
  Window store = waitforwindow(kStoreTitle);
  ASSERT_NE(store, 0u) << "the component store did not show";
  EXPECT_TRUE(settlesto(store, kStoreW, kStoreH, kStoreTitle, "component_store_browser", golden::tolerance{8, 80}));
  // The toolbar's New class pops the class types up; Down and Return take
  // one, whose name is typed in place.
  XSetInputFocus(display, classes, RevertToParent, CurrentTime);
  XSync(display, False);
  // While the menu is open, another connection sends its keys to the
  // browser's window (the menu follows the keys of the program's windows).
  std::thread picker(sendkeys, classes, std::vector<KeySym>{XK_Down, XK_Return}, std::chrono::milliseconds(700));
  press(classes, kNewClassX, kNewClassY);
  picker.join();
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  if (Window again = waitforwindow(kClassesTitle)) classes = again;
  XSetInputFocus(display, classes, RevertToParent, CurrentTime);
  XSync(display, False);
  for (KeySym k : {XK_T, XK_o, XK_o, XK_l, XK_s}) key(classes, k);
  key(classes, XK_Return);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(settlesto(classes, kW, kH, kClassesTitle, "class_browser_display", golden::tolerance{8, 80}));
  // The toolbar's Properties shows the class in the inspector; a double
  // click on its description's value opens it for typing, Return assigns.
  press(classes, kPropertiesX, kNewClassY);
  Window inspector = waitforwindow(kInspectorTitle);
  ASSERT_NE(inspector, 0u) << "the property inspector did not show";
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  XWarpPointer(display, 0, inspector, 0, 0, 0, 0, kValueX, kDescY);
  XSync(display, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // The keys go to the value's entry once it is open: until then they
  // would reach the list. The two clicks come a moment apart, as a hand
  // makes them: the first brings the inspector forward (its press played
  // again once it is in front). A program starved of time on a loaded
  // machine may take them too far apart for a double click: they are sent
  // again until the entry opens.
  bool opened = false;
  for (int attempt = 0; attempt < 5 && !opened; attempt++) {
    for (int i = 0; i < 2; i++) {
      if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(150));
      button(inspector, ButtonPress, kValueX, kDescY);
      button(inspector, ButtonRelease, kValueX, kDescY);
    }
    opened = entryopens(inspector, std::chrono::milliseconds(2000));
  }
  ASSERT_TRUE(opened) << "the double clicks opened no entry";
  XSetInputFocus(display, inspector, RevertToParent, CurrentTime);
  XSync(display, False);
  for (KeySym k : {XK_s, XK_u, XK_m, XK_s}) key(inspector, k);
  key(inspector, XK_Return);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(settlesto(inspector, kInspectorW, kInspectorH, kInspectorTitle, "property_list_display",
                        golden::tolerance{8, 80}));
  kill(child, SIGTERM);
  EXPECT_GE(endstatus(std::chrono::milliseconds(8000)), 0) << "the program did not end";
}

}  // namespace
