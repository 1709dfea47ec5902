// The class browser on a real X display (the test command runs this
// program under xvfb-run): the program is started in development mode on
// a fresh copy of the example library; its class browser shows the
// library, a double click goes down to the classes, the toolbar's New
// class makes a class picked from the types whose name is typed in place, and what the X server shows of the browser is
// compared with golden pictures (the library's path, which names the
// test's own folder, may differ); the program ends on SIGTERM.

#include <cairo.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/tests/golden.h"

// Last: Xlib defines names (None, Bool, Status) other headers use.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char* kTitle = "Class browser";
constexpr const char* kClassesTitle = "Class browser: example";
// The browser's content.
constexpr int kW = 580, kH = 380;
// The toolbar's New class button at the class list.
constexpr int kNewClassX = 125, kNewClassY = 14, kPropertiesX = 535;
// The inspector: its title, the top of it the test looks at, and the
// value of its second line (the description).
constexpr const char* kInspectorTitle = "Property inspector";
constexpr int kInspectorW = 250, kInspectorH = 120, kValueX = 160, kDescY = 47;
constexpr auto kPatience = std::chrono::seconds(10);

// The top-level window of that title, at any depth below the root.
Window findtitled(Display* d, Window at, const char* title) {
  char* name = nullptr;
  if (XFetchName(d, at, &name) && name) {
    const bool match = std::string(name) == title;
    XFree(name);
    if (match) return at;
  }
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(d, at, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < count && !found; i++) found = findtitled(d, children[i], title);
  if (children) XFree(children);
  return found;
}

class BrowserOnTheDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("ZEMRA_TEST_DATA", ZEMRA_SOURCE_DIR "/ide/tests/data", 1);
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no DISPLAY: run under xvfb-run (tools/display-test)";
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    // SDL may make the program's window again (as a GL window, at its first
    // update) after it first showed: a request on the window that went
    // fails quietly, and the window is found again by its title.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    folder = fs::temp_directory_path() / ("zemra-browser-display-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The settings of the runs are their own, not the user's.
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    library = (folder / "example.lbs").string();
    const std::string make = std::string(ZEMRA_MAKEEXAMPLE) + " " + library + " " + (folder / "example.df").string();
    ASSERT_EQ(std::system(make.c_str()), 0);
  }
  void TearDown() override {
    if (child > 0) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
    }
    if (display) XCloseDisplay(display);
    fs::remove_all(folder);
  }
  // The window once it shows, else 0.
  Window waitforwindow(const char* title = kTitle) {
    const auto until = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < until) {
      if (Window w = findtitled(display, DefaultRootWindow(display), title)) {
        XWindowAttributes a;
        if (XGetWindowAttributes(display, w, &a) && a.map_state == IsViewable) return w;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
  }
  // What the X server shows of the window's content, as an image surface
  // (the window found again when it went).
  cairo_surface_t* readback(Window& w, int kW = ::kW, int kH = ::kH, const char* title = kTitle) {
    XImage* img = nullptr;
    const auto until = std::chrono::steady_clock::now() + kPatience;
    while (!img && std::chrono::steady_clock::now() < until) {
      XSync(display, False);
      img = XGetImage(display, w, 0, 0, kW, kH, AllPlanes, ZPixmap);
      if (img) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (Window again = waitforwindow(title)) w = again;
    }
    if (!img) return nullptr;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kW, kH);
    cairo_surface_flush(s);
    auto* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < kH; y++)
      for (int x = 0; x < kW; x++)
        reinterpret_cast<uint32_t*>(data + y * stride)[x] = static_cast<uint32_t>(XGetPixel(img, x, y)) & 0xFFFFFF;
    cairo_surface_mark_dirty(s);
    XDestroyImage(img);
    return s;
  }
  // Whether every pixel of a picture is the first one's colour.
  static bool onecolour(cairo_surface_t* s) {
    cairo_surface_flush(s);
    const auto* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    const uint32_t first = reinterpret_cast<const uint32_t*>(data)[0];
    for (int y = 0; y < kH; y++)
      for (int x = 0; x < kW; x++)
        if (reinterpret_cast<const uint32_t*>(data + y * stride)[x] != first) return false;
    return true;
  }
  void button(Window w, int type, int x, int y) {
    XEvent e{};
    e.xbutton.type = type;
    e.xbutton.display = display;
    e.xbutton.window = w;
    e.xbutton.root = DefaultRootWindow(display);
    e.xbutton.x = x;
    e.xbutton.y = y;
    e.xbutton.button = Button1;
    e.xbutton.same_screen = True;
    e.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
    XSendEvent(display, w, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &e);
    XFlush(display);
  }
  void click(Window w, int x, int y) {
    if (Window now = waitforwindow()) w = now;
    XWarpPointer(display, 0, w, 0, 0, 0, 0, x, y);
    button(w, ButtonPress, x, y);
    button(w, ButtonRelease, x, y);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  // A key pressed and let go while the window has the input focus.
  void key(Window w, KeySym sym) {
    XEvent e{};
    e.xkey.display = display;
    e.xkey.window = w;
    e.xkey.root = DefaultRootWindow(display);
    e.xkey.keycode = XKeysymToKeycode(display, sym);
    e.xkey.same_screen = True;
    for (int type : {KeyPress, KeyRelease}) {
      e.xkey.type = type;
      XSendEvent(display, w, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
    }
    XFlush(display);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // Clicks into the field at x, y and types over what it shows.
  void typeinto(Window w, int x, int y, const std::string& digits) {
    focusat(w, x, y);
    key(w, XK_End);
    for (int k = 0; k < 8; k++) key(w, XK_BackSpace);
    for (char ch : digits) key(w, XK_0 + (ch - '0'));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  // Clicks the field at x, y and gives the window the keyboard.
  void focusat(Window w, int x, int y) {
    click(w, x, y);
    if (Window now = waitforwindow()) w = now;
    XSetInputFocus(display, w, RevertToParent, CurrentTime);
    XSync(display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  void closebox(Window w) {
    if (Window now = waitforwindow()) w = now;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, w, False, NoEventMask, &e);
    XFlush(display);
  }
  // Whether the program ended by itself within the patience, with status 0.
  bool ended() {
    const auto until = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < until) {
      int status = 0;
      if (waitpid(child, &status, WNOHANG) == child) {
        child = 0;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  // The status the program ended with within the patience (-1: it did not
  // end).
  int endstatus(std::chrono::milliseconds patience) {
    const auto until = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < until) {
      int status = 0;
      if (waitpid(child, &status, WNOHANG) == child) {
        child = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 256 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }
  // Starts the program on the example with its error stream in a file.
  void spawnexample(const fs::path& errors) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    char* argv[] = {const_cast<char*>(ZEMRA_PROGRAM), const_cast<char*>(library.c_str()), nullptr};
    ASSERT_EQ(posix_spawn(&child, ZEMRA_PROGRAM, &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
  }

  Display* display = nullptr;
  fs::path folder;
  std::string library;
  pid_t child = 0;
};


TEST_F(BrowserOnTheDisplay, TheBrowserShowsTheLibraryMakesAndNamesAClass) {
  unsetenv("SDL_VIDEODRIVER");
  const fs::path errors = folder / "errors.txt";
  spawnexample(errors);
  Window w = waitforwindow();
  ASSERT_NE(w, 0u) << "the class browser did not show";
  XSetInputFocus(display, w, RevertToParent, CurrentTime);
  XSync(display, False);
  cairo_surface_t* shown = nullptr;
  const auto until = std::chrono::steady_clock::now() + kPatience;
  do {
    if (shown) cairo_surface_destroy(shown);
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    shown = readback(w);
  } while (shown && onecolour(shown) && std::chrono::steady_clock::now() < until);
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(golden::matches(shown, "class_browser_libraries", golden::tolerance{8, 900}));
  cairo_surface_destroy(shown);
  // A double click on the library's line goes down to its classes.
  XWarpPointer(display, 0, w, 0, 0, 0, 0, 60, 57);
  for (int i = 0; i < 2; i++) {
    button(w, ButtonPress, 60, 57);
    button(w, ButtonRelease, 60, 57);
  }
  Window classes = waitforwindow(kClassesTitle);
  ASSERT_NE(classes, 0u) << "Return did not show the classes";
  // The toolbar's New class pops the class types up; Down and Return take
  // one, whose name is typed in place.
  XSetInputFocus(display, classes, RevertToParent, CurrentTime);
  XSync(display, False);
  // While the menu is open, another connection sends its keys to the
  // browser's window (the menu follows the keys of the program's windows).
  std::thread picker([this, classes] {
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    Display* d = XOpenDisplay(nullptr);
    for (KeySym k : {XK_Down, XK_Return}) {
      XEvent e{};
      e.xkey.display = d;
      e.xkey.window = classes;
      e.xkey.root = DefaultRootWindow(d);
      e.xkey.keycode = XKeysymToKeycode(d, k);
      e.xkey.same_screen = True;
      for (int type : {KeyPress, KeyRelease}) {
        e.xkey.type = type;
        XSendEvent(d, classes, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
      }
      XFlush(d);
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    XCloseDisplay(d);
  });
  XWarpPointer(display, 0, classes, 0, 0, 0, 0, kNewClassX, kNewClassY);
  XSync(display, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  button(classes, ButtonPress, kNewClassX, kNewClassY);
  button(classes, ButtonRelease, kNewClassX, kNewClassY);
  picker.join();
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  if (Window again = waitforwindow(kClassesTitle)) classes = again;
  XSetInputFocus(display, classes, RevertToParent, CurrentTime);
  XSync(display, False);
  for (KeySym k : {XK_T, XK_o, XK_o, XK_l, XK_s}) key(classes, k);

  key(classes, XK_Return);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  cairo_surface_t* named = readback(classes);
  ASSERT_NE(named, nullptr);
  EXPECT_TRUE(golden::matches(named, "class_browser_display", golden::tolerance{8, 80}));
  cairo_surface_destroy(named);
  // The toolbar's Properties shows the class in the inspector; a double
  // click on its description's value opens it for typing, Return assigns.
  XWarpPointer(display, 0, classes, 0, 0, 0, 0, kPropertiesX, kNewClassY);
  XSync(display, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  button(classes, ButtonPress, kPropertiesX, kNewClassY);
  button(classes, ButtonRelease, kPropertiesX, kNewClassY);
  Window inspector = waitforwindow(kInspectorTitle);
  ASSERT_NE(inspector, 0u) << "the property inspector did not show";
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  XWarpPointer(display, 0, inspector, 0, 0, 0, 0, kValueX, kDescY);
  XSync(display, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  for (int i = 0; i < 2; i++) {
    button(inspector, ButtonPress, kValueX, kDescY);
    button(inspector, ButtonRelease, kValueX, kDescY);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  XSetInputFocus(display, inspector, RevertToParent, CurrentTime);
  XSync(display, False);
  for (KeySym k : {XK_s, XK_u, XK_m, XK_s}) key(inspector, k);
  key(inspector, XK_Return);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  cairo_surface_t* props = readback(inspector, kInspectorW, kInspectorH, kInspectorTitle);
  ASSERT_NE(props, nullptr);
  EXPECT_TRUE(golden::matches(props, "property_inspector_display", golden::tolerance{8, 80}));
  cairo_surface_destroy(props);
  kill(child, SIGTERM);
  EXPECT_GE(endstatus(std::chrono::milliseconds(8000)), 0) << "the program did not end";
}

}  // namespace
