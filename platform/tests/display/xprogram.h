#pragma once
// What the display tests that drive the program from outside share: the
// program started on a fresh copy of the example library in a folder of
// the test's own, its windows found on the X server by their titles and
// read back, and clicks, keys and the close box sent to them as X events.
// Tests that start the program itself include it (the tests of windows
// in-process use xreadback.h).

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
#include <vector>

// Last: Xlib defines names (None, Bool, Status) other headers use.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "platform/tests/display/xsend.h"

extern char** environ;

namespace xprogram {

namespace fs = std::filesystem;

constexpr auto kPatience = std::chrono::seconds(10);
// The messages the example shows in boxes before its window: on its first
// run what it stored, then on every run what it found and printed
// (examples/makeexample.cpp).
constexpr int kExampleFirstRunMessages = 3, kExampleLaterRunMessages = 2;

// Runs a command line and answers what it printed.
inline std::string output(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return out;
  std::array<char, 256> buffer{};
  while (fgets(buffer.data(), static_cast<int>(buffer.size()), p)) out += buffer.data();
  pclose(p);
  return out;
}

// Whether a window is one the window manager leaves alone: a tooltip,
// which is never the window a test looks for (its tips are untitled, as
// the IDE toolbar is).
inline bool overrides(Display* d, Window w) {
  XWindowAttributes a;
  return XGetWindowAttributes(d, w, &a) && a.override_redirect;
}

// The top-level window of that title, at any depth below the root (tips
// aside).
inline Window findtitled(Display* d, Window at, const char* title) {
  if (overrides(d, at)) return 0;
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

class programfx : public ::testing::Test {
 protected:
  // Opens the display, makes a folder of the test's own (its settings the
  // runs' own) with a fresh copy of the example library in it, made by the
  // program maker; the test data folder is testdata.
  void openexample(const std::string& prefix, const char* testdata, const char* maker) {
    setenv("ZEMRA_TEST_DATA", testdata, 1);
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no DISPLAY: run under xvfb-run (tools/display-test)";
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    // SDL may make the program's window again (as a GL window, at its first
    // update) after it first showed: a request on the window that went
    // fails quietly, and the window is found again by its title.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    folder = fs::temp_directory_path() / (prefix + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The settings of the runs are their own, not the user's.
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    library = (folder / "example.lbs").string();
    const std::string make = std::string(maker) + " " + library + " " + (folder / "example.df").string();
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
  // The window of a title (null: the test's own) once it shows, else 0.
  Window waitforwindow(const char* title = nullptr) {
    if (title == nullptr) title = mTitle;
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
  // The message box the program shows next, once it shows and is drawn
  // (0: none did within the patience): the window with the keyboard, titled
  // as the message it shows is (untitled: no name). A box's windows take
  // the keyboard in turn as they open: the one that has it once the box is
  // drawn is the box.
  Window focusnamed(const char* title) {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    return focus > PointerRoot && viewable(focus) && nameof(focus) == title ? focus : 0;
  }
  Window waitforbox(const char* title = "") {
    const auto until = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < until) {
      if (Window box = focusnamed(title)) {
        XWindowAttributes a;
        if (XGetWindowAttributes(display, box, &a)) {
          cairo_surface_t* seen = firstlook(box, a.width, a.height, title);
          if (seen != nullptr) cairo_surface_destroy(seen);
        }
        if (Window now = focusnamed(title)) return now;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
  }
  // Answers a message box with a key (Return: its default button) and
  // answers whether the box went within the patience.
  bool answerbox(Window box, KeySym key = XK_Return) {
    sendkey(display, box, key);
    const auto until = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < until) {
      if (!viewable(box)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // Acknowledges the untitled messages the program shows one after the
  // other (the example says what it stored, found and printed) with
  // Return; answers how many were.
  int acknowledge(int count) {
    int done = 0;
    while (done < count) {
      const Window box = waitforbox();
      if (box == 0 || !answerbox(box)) break;
      done++;
    }
    return done;
  }
  bool viewable(Window w) {
    XWindowAttributes a;
    return XGetWindowAttributes(display, w, &a) && a.map_state == IsViewable;
  }
  std::string nameof(Window w) {
    char* name = nullptr;
    std::string named;
    if (XFetchName(display, w, &name) && name) named = name;
    if (name) XFree(name);
    return named;
  }
  // What the X server shows of the window's content, as an image surface
  // (the window found again when it went).
  cairo_surface_t* readback(Window& w) { return readback(w, mW, mH, mTitle); }
  cairo_surface_t* readback(Window& w, int width, int height, const char* title) {
    XImage* img = nullptr;
    const auto until = std::chrono::steady_clock::now() + kPatience;
    while (!img && std::chrono::steady_clock::now() < until) {
      XSync(display, False);
      img = XGetImage(display, w, 0, 0, width, height, AllPlanes, ZPixmap);
      if (img) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (Window again = waitforwindow(title)) w = again;
    }
    if (!img) return nullptr;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_surface_flush(s);
    auto* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < height; y++)
      for (int x = 0; x < width; x++)
        reinterpret_cast<uint32_t*>(data + y * stride)[x] = static_cast<uint32_t>(XGetPixel(img, x, y)) & 0xFFFFFF;
    cairo_surface_mark_dirty(s);
    XDestroyImage(img);
    return s;
  }
  // Whether every pixel of a picture is the first one's colour.
  static bool onecolour(cairo_surface_t* s) {
    const int width = cairo_image_surface_get_width(s), height = cairo_image_surface_get_height(s);
    cairo_surface_flush(s);
    const auto* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    const uint32_t first = reinterpret_cast<const uint32_t*>(data)[0];
    for (int y = 0; y < height; y++)
      for (int x = 0; x < width; x++)
        if (reinterpret_cast<const uint32_t*>(data + y * stride)[x] != first) return false;
    return true;
  }
  // A press or release of a mouse button (the first unless named) at a
  // point of the window, with the buttons held (a release holds its own).
  void button(Window w, int type, int x, int y, unsigned int which = Button1, unsigned int held = 0) {
    XEvent e{};
    e.xbutton.type = type;
    e.xbutton.display = display;
    e.xbutton.window = w;
    e.xbutton.root = DefaultRootWindow(display);
    e.xbutton.x = x;
    e.xbutton.y = y;
    e.xbutton.button = which;
    e.xbutton.same_screen = True;
    e.xbutton.state = held | (type == ButtonRelease ? (which == Button1 ? Button1Mask : which == Button3 ? Button3Mask : 0) : 0);
    XSendEvent(display, w, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &e);
    XFlush(display);
  }
  // The pointer moved to a point of the window with the buttons held.
  void motion(Window w, int x, int y, unsigned int held) {
    XWarpPointer(display, 0, w, 0, 0, 0, 0, x, y);
    XEvent e{};
    e.xmotion.type = MotionNotify;
    e.xmotion.display = display;
    e.xmotion.window = w;
    e.xmotion.root = DefaultRootWindow(display);
    e.xmotion.x = x;
    e.xmotion.y = y;
    e.xmotion.state = held;
    e.xmotion.same_screen = True;
    XSendEvent(display, w, True, PointerMotionMask | ButtonMotionMask, &e);
    XFlush(display);
  }
  void click(Window w, int x, int y) {
    if (Window now = waitforwindow()) w = now;
    XWarpPointer(display, 0, w, 0, 0, 0, 0, x, y);
    button(w, ButtonPress, x, y);
    button(w, ButtonRelease, x, y);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  // A key pressed and let go at a window, over a connection, with the
  // modifiers held (Shift for a capital).
  static void sendkey(Display* d, Window w, KeySym sym, unsigned int state = 0) {
    xreadback::sendkey(d, w, sym, state);
  }
  // A key pressed and let go while the window has the input focus.
  void key(Window w, KeySym sym) {
    sendkey(display, w, sym);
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
  // The window's first drawn look (the window is drawn a moment after it
  // maps: on a busy machine the first looks may find it one colour); null
  // when it cannot be read.
  cairo_surface_t* firstlook(Window& w) { return firstlook(w, mW, mH, mTitle); }
  cairo_surface_t* firstlook(Window& w, int width, int height, const char* title) {
    cairo_surface_t* shown = nullptr;
    const auto until = std::chrono::steady_clock::now() + kPatience;
    do {
      if (shown) cairo_surface_destroy(shown);
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
      shown = readback(w, width, height, title);
    } while (shown && onecolour(shown) && std::chrono::steady_clock::now() < until);
    return shown;
  }
  // A press and a let-go at a point, the pointer moved there first (the
  // platform takes a button's place from the pointer's moves).
  void press(Window w, int x, int y) {
    XWarpPointer(display, 0, w, 0, 0, 0, 0, x, y);
    XSync(display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    button(w, ButtonPress, x, y);
    button(w, ButtonRelease, x, y);
  }
  // Keys sent to a window over a connection of their own after a pause
  // (for a thread of the test while the program runs a menu's loop).
  static void sendkeys(Window w, std::vector<KeySym> keys, std::chrono::milliseconds after) {
    std::this_thread::sleep_for(after);
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) return;
    for (KeySym k : keys) {
      sendkey(d, w, k);
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    XCloseDisplay(d);
  }
  // Starts the program on the example with its error stream in a file,
  // the options given before the library.
  void spawnprogram(const char* program, const fs::path& errors, const std::vector<std::string>& options) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const std::string& o : options) argv.push_back(const_cast<char*>(o.c_str()));
    argv.push_back(const_cast<char*>(library.c_str()));
    argv.push_back(nullptr);
    ASSERT_EQ(posix_spawn(&child, program, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
  }

  Display* display = nullptr;
  fs::path folder;
  std::string library;
  pid_t child = 0;
  // The test's window: its title and the size of its content.
  const char* mTitle = "";
  int mW = 0, mH = 0;
};

}  // namespace xprogram
