// An application made without C++, as a new user makes it, on a real X
// display (the test command runs this program under xvfb-run) with the
// mouse and keys the X server sends only: the program started with no
// library makes one from the class browser, a file class contact (name,
// phone and city, an index on name) in the file class editor, a window
// class laid out in design mode from the component store with the
// property inspector (text labels, entry fields showing the file's
// fields, Previous, Next, New and Save buttons), the buttons' click
// methods and the start-up task's method typed into the method editor;
// the IDE toolbar saves, the window class opened again takes its title in
// the inspector, the File menu quits with its design still open (and
// written); the file class, the window class and the start-up task are
// then compared value by value with those the library interface makes for
// the same description. The library runs with --runtime, its start-up
// task making the data file; its window adds two contacts, finds the
// first again and changes it, and the next run finds them in name order.
// The data file is then checked whole. Last, the library alone, copied into a folder of its
// own with settings of its own, runs and stores a contact in a data file
// of its own. Each step's window is compared with its golden picture (the
// README's pictures in docs/ownapp/ are copies).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "core/text/csetclass.h"
#include "ide/compstore.h"
#include "ide/tqffmtref.h"
#include "ide/tests/classcompare.h"
#include "platform/tests/display/xprogram.h"
#include "platform/tests/golden.h"

namespace {

using namespace xprogram;
using namespace std::chrono_literals;

constexpr const char* kBrowser = "Class browser";
constexpr const char* kLibraryBrowser = "Class browser: contacts";
constexpr const char* kNewLibrary = "make a new library";
constexpr const char* kFileEditor = "file class contact";
constexpr const char* kWindowEditor = "window class contacts.wContact";
constexpr const char* kStore = "Component store";
constexpr const char* kInspector = "Property inspector";
constexpr const char* kMenuBar = "zemra";
// The IDE's toolbar; the browser's toolbar (below its menu bar): New
// library, New class; its class icons.
constexpr int kToolbarY = 14, kBrowserToolbarY = 34, kNewLibraryX = 55, kNewClassX = 125;
constexpr int kFirstIconX = 56, kSecondIconX = 162, kThirdIconX = 268, kIconY = 75;
// The file class editor: the field list's rows (below its headings), the
// Name, Length and Indexed boxes.
constexpr int kFieldRowTop = 26, kFieldRowHeight = 18, kDetailX = 228, kNameY = 258, kLengthY = 330,
              kIndexedY = 378;
// The kinds the window class takes from the component store's tiles:
// Entry field, Push button, Text (each tile found where the store lays it
// out for a window class editor).
constexpr int32_t kEntryTile = 0, kButtonTile = 3, kLabelTile = 64;
// The IDE toolbar's Inspector button, in its window (the one without a
// title).
constexpr int kInspectorButtonX = 480;
// A point of the inspector's property list and of its status line.
constexpr int kInspectorListX = 60, kInspectorListY = 200, kInspectorStatusY = 10;
// The method editor: the method list's lines, its entry line.
constexpr int kMethodListX = 60, kMethodLineHeight = 14, kMethodListTop = 7, kEntryLineX = 455, kEntryLineY = 262;

// The start-up window: the program's start-up picture (resources/ beside
// the program), the window 3 pixels wider and taller; its progress bar's
// frame one pixel inside the bar, 29 rows above the picture's last row and
// from 15 pixels from its left, in the plain progress colour.
constexpr int kStartupMargin = 3;
constexpr int kStartupFrameAbove = 29, kStartupFrameLeft = 15, kStartupFrameRight = 113;
constexpr uint32_t kStartupProgressPixel = 0x003366;
// The start-up picture the program shows (null: the program has none).
cairo_surface_t* startuppicture() {
  static cairo_surface_t* pict = [] {
    const fs::path file = fs::path(ZEMRA_PROGRAM).parent_path() / "resources" / "PICT21.png";
    cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) return s;
    cairo_surface_destroy(s);
    return static_cast<cairo_surface_t*>(nullptr);
  }();
  return pict;
}
// The pixel of an RGB24 picture at (x, y), as 0xRRGGBB.
uint32_t pixelof(cairo_surface_t* s, int x, int y) {
  cairo_surface_flush(s);
  const auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
  return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
}

// The window at run time: its entry fields and buttons where the design
// put them, its title the one the inspector gave the class.
constexpr const char* kRuntimeWindow = "Contacts";
// A point of the window class's design that no field covers.
constexpr int kDesignEmptyX = 380, kDesignEmptyY = 60;
constexpr int kEntryX = 210, kEntryY[] = {29, 59, 89}, kButtonX[] = {60, 170, 280, 390}, kButtonY = 130;

class OwnApplication : public programfx {
 protected:
  void SetUp() override {
    setenv("ZEMRA_TEST_DATA", ZEMRA_SOURCE_DIR "/ide/tests/data", 1);
    unsetenv("SDL_VIDEODRIVER");
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no DISPLAY: run under xvfb-run (tools/display-test)";
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    folder = fs::temp_directory_path() / ("zemra-ownapp-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    library = (folder / "contacts.lbs").string();
  }

  // A failed step leaves the whole screen as it stood beside the pictures.
  void TearDown() override {
    if (HasFailure() && display != nullptr) {
      Window root = DefaultRootWindow(display);
      XWindowAttributes a;
      XGetWindowAttributes(display, root, &a);
      if (cairo_surface_t* s = readback(root, a.width, a.height, "")) {
        std::error_code ec;
        const fs::path out = fs::temp_directory_path() / "zemra-golden";
        fs::create_directories(out, ec);
        cairo_surface_write_to_png(s, (out / "ownapp_screen.png").c_str());
        cairo_surface_destroy(s);
      }
      std::ifstream errors(folder / "errors.txt");
      std::cerr << "the program's errors:\n" << errors.rdbuf();
    }
    programfx::TearDown();
  }

  // Starts the program in the test's folder (or the one given) with those
  // arguments.
  void start(const std::vector<std::string>& args, const fs::path& in = {}) {
    const fs::path at = in.empty() ? folder : in;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const fs::path errors = at / "errors.txt";
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    std::vector<char*> argv{const_cast<char*>(ZEMRA_PROGRAM)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const fs::path here = fs::current_path();
    fs::current_path(at);
    ASSERT_EQ(posix_spawn(&child, ZEMRA_PROGRAM, &actions, nullptr, argv.data(), environ), 0);
    fs::current_path(here);
    posix_spawn_file_actions_destroy(&actions);
  }

  // The window of a title, once it shows (0: it did not); a title that
  // ends in "*" names the first window whose title begins with the rest.
  Window find(const char* title) {
    const std::string want(title);
    if (want.empty() || want.back() != '*') return waitforwindow(title);
    const auto until = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < until) {
      if (Window w = prefixed(DefaultRootWindow(display), want.substr(0, want.size() - 1))) return w;
      std::this_thread::sleep_for(50ms);
    }
    return 0;
  }
  Window prefixed(Window at, const std::string& prefix) {
    if (overrides(display, at)) return 0;
    char* name = nullptr;
    if (XFetchName(display, at, &name) && name) {
      const bool match = std::string(name).rfind(prefix, 0) == 0;
      XFree(name);
      XWindowAttributes a;
      if (match && XGetWindowAttributes(display, at, &a) && a.map_state == IsViewable) return at;
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, at, &root, &parent, &children, &count)) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; i++) found = prefixed(children[i], prefix);
    if (children) XFree(children);
    return found;
  }

  // The top-level windows the program maps, in the order it maps them,
  // with the place each had and whether it has gone again: the root is
  // watched from before the program starts, so that a window which shows
  // only while the program starts is seen too.
  struct mapped {
    Window w = 0;
    int x = 0, y = 0, width = 0, height = 0;
    bool shown = false, gone = false;
  };
  void watchroot() {
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    while (XPending(display) > 0) {
      XEvent e;
      XNextEvent(display, &e);
    }
    watched.clear();
  }
  const std::vector<mapped>& mappedwindows() {
    XSync(display, False);
    const auto at = [&](Window w) -> mapped& {
      for (mapped& m : watched)
        if (m.w == w) return m;
      watched.push_back(mapped{w});
      return watched.back();
    };
    while (XPending(display) > 0) {
      XEvent e;
      XNextEvent(display, &e);
      switch (e.type) {
        case CreateNotify: {
          mapped& m = at(e.xcreatewindow.window);
          m = mapped{m.w, e.xcreatewindow.x, e.xcreatewindow.y, e.xcreatewindow.width, e.xcreatewindow.height};
          break;
        }
        case ConfigureNotify: {
          mapped& m = at(e.xconfigure.window);
          m.x = e.xconfigure.x, m.y = e.xconfigure.y, m.width = e.xconfigure.width, m.height = e.xconfigure.height;
          break;
        }
        case MapNotify: {
          // Shown, or shown again (a pop-up's window kept for the next).
          mapped& m = at(e.xmap.window);
          m.shown = true;
          m.gone = false;
          break;
        }
        case UnmapNotify:
          at(e.xunmap.window).gone = true;
          break;
        case DestroyNotify:
          at(e.xdestroywindow.window).gone = true;
          break;
        default:
          break;
      }
    }
    return watched;
  }
  // The start-up window as the program showed it: the first window of the
  // start-up picture's size (3 pixels larger) it mapped before the window
  // before (0: any); null when it showed none.
  const mapped* startupwindow(Window before = 0) {
    cairo_surface_t* pict = startuppicture();
    if (pict == nullptr) return nullptr;
    const int width = cairo_image_surface_get_width(pict) + kStartupMargin;
    const int height = cairo_image_surface_get_height(pict) + kStartupMargin;
    for (const mapped& m : mappedwindows()) {
      if (before != 0 && m.w == before) return nullptr;
      if (m.shown && m.width == width && m.height == height) return &m;
    }
    return nullptr;
  }
  // Whether the start-up window, while it shows, has been seen showing the
  // start-up picture with the progress bar's frame over it.
  bool startupwindowseen() {
    cairo_surface_t* pict = startuppicture();
    const auto until = std::chrono::steady_clock::now() + kPatience;
    while (pict && std::chrono::steady_clock::now() < until) {
      const mapped* m = startupwindow();
      if (m != nullptr && m->gone) return false;
      if (m != nullptr)
        if (cairo_surface_t* s = lookat(m->w)) {
          const int w = cairo_image_surface_get_width(pict), h = cairo_image_surface_get_height(pict);
          bool same = true;
          // The picture's pixels away from the bar, and the bar's frame.
          for (const auto& [x, y] : {std::pair{w / 2, h / 4}, std::pair{w / 4, h / 2}, std::pair{w - 2, 1}})
            same = same && pixelof(s, x, y) == pixelof(pict, x, y);
          const int frame = h - 1 - kStartupFrameAbove;
          for (int x = kStartupFrameLeft; x <= kStartupFrameRight; x += 7)
            same = same && pixelof(s, x, frame) == kStartupProgressPixel;
          cairo_surface_destroy(s);
          if (same) return true;
        }
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }
  std::vector<mapped> watched;

  // A picture of the window's content as the X server shows it (its
  // pixels copied a row at a time: the server's are 32 bits wide).
  cairo_surface_t* look(const char* title) {
    Window w = find(title);
    if (w == 0) return nullptr;
    return lookat(w, title);
  }
  cairo_surface_t* lookat(Window w, const char* title = "") {
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, w, &a)) return nullptr;
    XSync(display, False);
    XImage* img = XGetImage(display, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                            AllPlanes, ZPixmap);
    if (img == nullptr) return nullptr;
    if (img->bits_per_pixel != 32) {
      XDestroyImage(img);
      return readback(w, a.width, a.height, title);
    }
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, a.width, a.height);
    cairo_surface_flush(s);
    auto* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < a.height; y++)
      std::memcpy(data + y * stride, img->data + y * img->bytes_per_line, static_cast<size_t>(a.width) * 4);
    cairo_surface_mark_dirty(s);
    XDestroyImage(img);
    return s;
  }
  static bool same(cairo_surface_t* a, cairo_surface_t* b) {
    if (a == nullptr || b == nullptr) return false;
    const int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
    if (w != cairo_image_surface_get_width(b) || h != cairo_image_surface_get_height(b)) return false;
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    const int sa = cairo_image_surface_get_stride(a);
    return std::memcmp(cairo_image_surface_get_data(a), cairo_image_surface_get_data(b),
                       static_cast<size_t>(sa) * static_cast<size_t>(h)) == 0;  // RGB24: the fourth byte is unused
  }
  // The window once what it shows has stopped changing (two looks a
  // moment apart alike): the program has done what the last input asked.
  cairo_surface_t* settled(const char* title) {
    cairo_surface_t* before = look(title);
    const auto until = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(100ms);
      cairo_surface_t* now = look(title);
      const bool done = same(before, now);
      if (before) cairo_surface_destroy(before);
      before = now;
      if (done) break;
    }
    return before;
  }
  void settle(const char* title) {
    if (cairo_surface_t* s = settled(title)) cairo_surface_destroy(s);
  }
  // A window that must show an input's end (a field dropped, a value
  // stored): waited for until it differs from how it looked before the
  // input, then settled. Two alike looks alone cannot tell a loaded
  // program that has not yet read the input from one done with it.
  void changed(const char* title, cairo_surface_t* before, const char* step) {
    bool moved = false;
    const auto until = std::chrono::steady_clock::now() + kPatience;
    while (!moved && std::chrono::steady_clock::now() < until) {
      cairo_surface_t* now = look(title);
      moved = now != nullptr && !same(before, now);
      if (now) cairo_surface_destroy(now);
      if (!moved) std::this_thread::sleep_for(50ms);
    }
    if (before) cairo_surface_destroy(before);
    EXPECT_TRUE(moved) << title << " showed nothing new after " << step;
    settle(title);
  }
  // The settled window compared with its golden picture.
  void picture(const char* title, const char* name, golden::tolerance tol = {8, 400}) {
    cairo_surface_t* s = settled(title);
    ASSERT_NE(s, nullptr) << title;
    EXPECT_TRUE(golden::matches(s, name, tol));
    cairo_surface_destroy(s);
  }

  // The hand on the mouse: the pointer moved into the window (which a
  // window manager gives the keyboard as it is clicked), then pressed and
  // let go; a double click's two clicks a moment apart.
  void handclick(const char* title, int x, int y, unsigned int which = Button1, int clicks = 1) {
    Window w = find(title);
    ASSERT_NE(w, 0u) << title;
    XSetInputFocus(display, w, RevertToParent, CurrentTime);
    XWarpPointer(display, 0, w, 0, 0, 0, 0, x, y);
    XSync(display, False);
    std::this_thread::sleep_for(100ms);
    for (int i = 0; i < clicks; i++) {
      if (i > 0) std::this_thread::sleep_for(150ms);
      button(w, ButtonPress, x, y, which);
      button(w, ButtonRelease, x, y, which);
    }
    settle(title);
  }
  // A press at one point of a window, the pointer dragged in steps, and
  // the release at another (the points in the pressed window's
  // coordinates: the X server sends the whole drag to it).
  void handdrag(const char* title, int x1, int y1, int x2, int y2) {
    Window w = find(title);
    ASSERT_NE(w, 0u) << title;
    XSetInputFocus(display, w, RevertToParent, CurrentTime);
    XWarpPointer(display, 0, w, 0, 0, 0, 0, x1, y1);
    XSync(display, False);
    std::this_thread::sleep_for(100ms);
    button(w, ButtonPress, x1, y1);
    constexpr int kSteps = 8;
    for (int i = 1; i <= kSteps; i++) {
      const int x = x1 + (x2 - x1) * i / kSteps, y = y1 + (y2 - y1) * i / kSteps;
      motion(w, x, y, Button1Mask);
      std::this_thread::sleep_for(40ms);
    }
    std::this_thread::sleep_for(100ms);
    button(w, ButtonRelease, x2, y2);
    settle(title);
  }
  // Keys pressed while the window has the keyboard; text typed key by key
  // (capitals and signs with Shift).
  void keys(const char* title, std::initializer_list<KeySym> syms) {
    Window w = find(title);
    ASSERT_NE(w, 0u) << title;
    XSetInputFocus(display, w, RevertToParent, CurrentTime);
    for (KeySym k : syms) stroke(w, k, 0);
    settle(title);
  }
  void type(const char* title, const std::string& text) {
    Window w = find(title);
    ASSERT_NE(w, 0u) << title;
    XSetInputFocus(display, w, RevertToParent, CurrentTime);
    for (char c : text) {
      unsigned int shift = 0;
      const KeySym k = symof(c, shift);
      ASSERT_NE(k, static_cast<KeySym>(NoSymbol)) << "no key for " << c;
      stroke(w, k, shift);
    }
    settle(title);
  }
  void stroke(Window w, KeySym sym, unsigned int state) {
    sendkey(display, w, sym, state);
    std::this_thread::sleep_for(15ms);
  }
  static KeySym symof(char c, unsigned int& shift) {
    shift = 0;
    if (c >= 'a' && c <= 'z') return XK_a + (c - 'a');
    if (c >= 'A' && c <= 'Z') {
      shift = ShiftMask;
      return XK_a + (c - 'A');
    }
    if (c >= '0' && c <= '9') return XK_0 + (c - '0');
    struct sign {
      char c;
      KeySym sym;
      bool shifted;
    };
    static const sign kSigns[] = {{' ', XK_space, false},     {'.', XK_period, false},    {',', XK_comma, false},
                                  {'$', XK_4, true},          {'{', XK_bracketleft, true}, {'}', XK_bracketright, true},
                                  {'-', XK_minus, false},     {'_', XK_minus, true},      {'#', XK_3, true},
                                  {'(', XK_9, true},          {')', XK_0, true},          {'\'', XK_apostrophe, false}};
    for (const sign& s : kSigns)
      if (s.c == c) {
        shift = s.shifted ? ShiftMask : 0;
        return s.sym;
      }
    return NoSymbol;
  }

  // The window's close box, as a window manager tells of it.
  void close(const char* title) {
    Window w = find(title);
    ASSERT_NE(w, 0u) << title;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, w, False, NoEventMask, &e);
    XFlush(display);
    const auto until = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < until && gone(title) == false) std::this_thread::sleep_for(50ms);
  }
  bool gone(const char* title) {
    const std::string want(title);
    return want.back() == '*' ? prefixed(DefaultRootWindow(display), want.substr(0, want.size() - 1)) == 0
                              : findtitled(display, DefaultRootWindow(display), title) == 0;
  }

  // A popup menu's line picked by its letter, the menu opened by a press
  // and release (the letter goes to the window with the keyboard) and
  // waited for: a letter sent before the menu shows goes to the window
  // under it.
  void menuline(const char* title, int x, int y, unsigned int which, KeySym letter) {
    const std::vector<Window> windows = showing();
    cairo_surface_t* before = look(title);
    handclick(title, x, y, which);
    EXPECT_TRUE(popupshown(title, before, windows)) << "no pop-up menu showed after the click in " << title;
    settle(title);
    keys(title, {letter});
  }
  // Whether a pop-up shows (waited for): drawn inside the window, which
  // then looks different from before, or in a window of its own, one not
  // among those shown before.
  bool popupshown(const char* title, cairo_surface_t* before, const std::vector<Window>& windows) {
    bool shown = false;
    const auto until = std::chrono::steady_clock::now() + kPatience;
    while (!shown && std::chrono::steady_clock::now() < until) {
      for (Window w : showing())
        if (std::find(windows.begin(), windows.end(), w) == windows.end()) shown = true;
      if (cairo_surface_t* now = shown ? nullptr : look(title)) {
        shown = !same(before, now);
        cairo_surface_destroy(now);
      }
      if (!shown) std::this_thread::sleep_for(50ms);
    }
    if (before) cairo_surface_destroy(before);
    return shown;
  }
  // The top-level windows shown now, as the root's watch has seen them.
  std::vector<Window> showing() {
    std::vector<Window> shown;
    for (const mapped& m : mappedwindows())
      if (m.shown && !m.gone) shown.push_back(m.w);
    return shown;
  }

  // The library as the environment wrote it, compared class by class with
  // one the library interface makes for the same description (the
  // example maker's contacts library, its window made as design mode
  // makes one).
  void sameclasses() {
    const std::string made = (folder / "interface.lbs").string();
    ASSERT_EQ(std::system((std::string(ZEMRA_MAKEEXAMPLE) + " --contacts " + made).c_str()), 0);
    ASSERT_EQ(csetclass::initialise(), 0);
    tqappfileStd ours, theirs;
    uchar converted = 0;
    ASSERT_EQ(ours.open(str255(library.c_str(), kCsetPlatform), filevref_struct{}, 0, 1, 0, converted), 0);
    ASSERT_EQ(theirs.open(str255(made.c_str(), kCsetPlatform), filevref_struct{}, 0, 1, 0, converted), 0);
    classcompare::comparer compare(allowed);
    const classcompare::outcome found = compare.classes(ours, theirs, {"contact", "Startup_Task", "wContact"});
    EXPECT_TRUE(found.differ.empty()) << ::testing::PrintToString(found.differ);
    // Each kind of difference the rule allows is there: the rule skips
    // what the design writes, not a class left uncompared.
    for (const char* why : {"a date", "the design's grid", "the mark of a field's save", "the class's superclass part"})
      EXPECT_TRUE(std::any_of(found.skipped.begin(), found.skipped.end(),
                              [&](const std::string& s) { return s.find(why) != std::string::npos; }))
          << why;
    ours.close();
    theirs.close();
  }
  // What may differ. In the class record: the dates a class was made and
  // last changed, the check of its flags (made from each library's own
  // seed), and the class row's stored length (its values are compared one
  // by one). In a window class: the grid design mode keeps in its header;
  // the bit a field sets in its object's flags (column 13) whenever it
  // saves itself, where the two values differ by that bit alone; and the
  // superclass part, which design mode writes as zeros for none and the
  // interface leaves empty.
  static const char* allowed(const classcompare::place& p) {
    constexpr short kHeader = 3, kSuperInfo = 19, kGrid = 4, kFields = 4, kDefinition = 5, kFieldFlags = 13;
    constexpr uint32_t kSavedMark = 0x40000000;
    if (p.steps.size() == 1) {
      if (p.at(0, "record", 6) || p.at(0, "record", 7)) return "a date";
      if (p.at(0, "record", 10)) return "the library's own check";
      if (p.at(0, "record", 12)) return "the class row's length";
      return nullptr;
    }
    if (p.cls != "wContact") return nullptr;
    if (p.steps.size() == 2 && p.at(0, "row", kSuperInfo)) return "the class's superclass part";
    if (p.steps.size() == 3 && p.at(1, "row", kHeader) && p.at(0, "column", kGrid)) return "the design's grid";
    if (p.steps.size() == 5 && p.at(3, "row", kFields) && p.at(1, "column", kDefinition) &&
        p.at(0, "column", kFieldFlags) && p.ours != nullptr && p.theirs != nullptr &&
        (static_cast<uint32_t>(p.ours->getlong()) ^ static_cast<uint32_t>(p.theirs->getlong())) == kSavedMark)
      return "the mark of a field's save";
    return nullptr;
  }

  // A data file checked whole (its structure, records and indexes) by a
  // library of its own.
  void checkdata(const fs::path& data) {
    const std::string reader = (folder / "reader.lbs").string();
    const std::string method = "open data file {" + data.string() +
                               ",contacts}\ncheck data (check structure,check records,check indexes)\n"
                               "show message {sound:[#F]}";
    ASSERT_EQ(std::system((std::string(ZEMRA_MAKEEXAMPLE) + " --method " + reader + " \"" + method + "\"").c_str()),
              0);
    const std::string checked =
        output("env -u DISPLAY SDL_VIDEODRIVER=offscreen " + std::string(ZEMRA_PROGRAM) + " " + reader + " 2>&1");
    EXPECT_NE(checked.find("sound:1"), std::string::npos) << data << ": " << checked;
  }

  // --- the steps ---

  // Text typed into an entry field of the window at run time, in place
  // of what it showed.
  void entry(int i, const std::string& text) {
    handclick(kRuntimeWindow, kEntryX, kEntryY[i]);
    keys(kRuntimeWindow, {XK_End});
    for (int k = 0; k < 12; k++) keys(kRuntimeWindow, {XK_BackSpace});
    type(kRuntimeWindow, text);
  }

  // A class made from the browser's New class menu, named in place.
  void newclass(KeySym kindletter, const std::string& name) {
    menuline(kLibraryBrowser, kNewClassX, kBrowserToolbarY, Button1, kindletter);
    type(kLibraryBrowser, name);
    keys(kLibraryBrowser, {XK_Return});
  }
  // A field of the file class: its row, name and length.
  void filefield(int row, const std::string& name, const std::string& length) {
    handclick(kFileEditor, 100, kFieldRowTop + (row - 1) * kFieldRowHeight + 9);
    handclick(kFileEditor, kDetailX, kNameY);
    type(kFileEditor, name);
    keys(kFileEditor, {XK_Return});
    handclick(kFileEditor, kDetailX, kLengthY);
    type(kFileEditor, length);
    keys(kFileEditor, {XK_Return});
  }
  // A tile of the store dragged onto the window class at a point of its
  // design (the store's and the design window's places on the screen).
  void drop(int32_t fieldtype, int x, int y) {
    XWindowAttributes store, design;
    ASSERT_TRUE(XGetWindowAttributes(display, find(kStore), &store));
    ASSERT_TRUE(XGetWindowAttributes(display, find(kWindowEditor), &design));
    // The tile's middle, in the store's layout of its window as it is now.
    const qrect client{0, 0, static_cast<int16_t>(store.height - 1), static_cast<int16_t>(store.width - 1)};
    const qrect tile = tqfComponentStore::tileof(kEditWindow, fieldtype, client);
    ASSERT_LT(tile.top, tile.bottom) << "the store shows no tile of field type " << fieldtype;
    ASSERT_LT(tile.bottom, store.height) << "the tile of field type " << fieldtype << " is below the store's window";
    const int tilex = (tile.left + tile.right) / 2, tiley = (tile.top + tile.bottom) / 2;
    // The design shows the new field, and the inspector (once open) names
    // it: what a property set next is given to.
    cairo_surface_t* designed = look(kWindowEditor);
    cairo_surface_t* inspected = gone(kInspector) ? nullptr : look(kInspector);
    handdrag(kStore, tilex, tiley, design.x + x - store.x, design.y + y - store.y);
    changed(kWindowEditor, designed, "a drop");
    if (inspected) changed(kInspector, inspected, "a drop");
  }
  // A property of what the inspector shows, picked by typing its name
  // and given a value (Return opens it for typing and stores it).
  void property(const std::string& name, const std::string& value) {
    handclick(kInspector, kInspectorListX, kInspectorStatusY);
    handclick(kInspector, kInspectorListX, kInspectorListY);
    type(kInspector, name);
    keys(kInspector, {XK_Return});
    type(kInspector, value);
    cairo_surface_t* typed = look(kInspector);
    keys(kInspector, {XK_Return});
    changed(kInspector, typed, "a value stored");
  }
  // The lines of a method the list shows at a line, typed after the last.
  void lines(const char* editor, int line, const std::vector<std::string>& text) {
    handclick(editor, kMethodListX, kMethodListTop + (line - 1) * kMethodLineHeight);
    handclick(editor, kEntryLineX, kEntryLineY);
    for (const std::string& l : text) {
      type(editor, l);
      keys(editor, {XK_Return});
    }
  }
  // A method named in the method list under the line given (the class or
  // a field), its lines typed into the entry line one by one.
  void method(const char* editor, int owner, int node, const std::string& name, const std::vector<std::string>& lines) {
    const int y = kMethodListTop + (owner - 1) * kMethodLineHeight;
    handclick(editor, kMethodListX, y);
    menuline(editor, kMethodListX, y, Button3, XK_n);
    handclick(editor, kMethodListX, kMethodListTop + (node - 1) * kMethodLineHeight, Button1, 2);
    type(editor, name);
    keys(editor, {XK_Return});
    handclick(editor, kEntryLineX, kEntryLineY);
    for (const std::string& l : lines) {
      type(editor, l);
      keys(editor, {XK_Return});
    }
  }

};

// The start-up task's method editor (its title names what its methods
// are of).
constexpr const char* kTaskMethods = "task class contacts.Startup_Task*";
constexpr const char* kWindowMethods = "window class contacts.wContact: *";
constexpr int kFirstButtonLine = 5;
// The IDE toolbar's Save; the menu bar's File title.
constexpr int kSaveButtonX = 33, kFileMenuX = 70, kMenuBarY = 11;

TEST_F(OwnApplication, MadeInTheEnvironmentAndRunAtRuntime) {
  // With a display and no library: the start-up window first, centred
  // across the screen, gone once the program has started; then the class
  // browser over no library.
  watchroot();
  ASSERT_NE(startuppicture(), nullptr) << "the program has no start-up picture";
  start({});
  EXPECT_TRUE(startupwindowseen()) << "the start-up window did not show its picture and progress bar";
  ASSERT_NE(find(kBrowser), 0u) << "the class browser did not show";
  {
    const mapped* shown = startupwindow(find(kBrowser));
    ASSERT_NE(shown, nullptr) << "the start-up window did not show before the browser" << [&] {
      std::string seen;
      for (const mapped& m : mappedwindows())
        seen += " " + nameof(m.w) + (m.shown ? "" : " (unmapped)") + (m.gone ? " (gone) " : " ") +
                std::to_string(m.width) + "x" + std::to_string(m.height) + ";";
      return seen;
    }();
    const int screen = DisplayWidth(display, DefaultScreen(display));
    EXPECT_NEAR(shown->x + shown->width / 2, screen / 2, 2) << "the start-up window is not centred";
    // Up and down it is centred in the working area, which the menu bar and
    // the strip at the bottom take from the screen.
    EXPECT_NEAR(shown->y + shown->height / 2, DisplayHeight(display, DefaultScreen(display)) / 2, 40)
        << "the start-up window is not centred";
    const Window startup = shown->w;
    const auto until = std::chrono::steady_clock::now() + kPatience;
    while (startupwindow() != nullptr && !startupwindow()->gone && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(50ms);
    const mapped* after = startupwindow();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->w, startup);
    EXPECT_TRUE(after->gone) << "the start-up window stayed once the program had started";
  }
  picture(kBrowser, "ownapp_1_browser");
  // New library: the file dialog takes the name.
  handclick(kBrowser, kNewLibraryX, kBrowserToolbarY);
  ASSERT_NE(find(kNewLibrary), 0u) << "the new library dialog did not show";
  handclick(kNewLibrary, 300, 246);
  keys(kNewLibrary, {XK_End});
  for (int i = 0; i < 16; i++) keys(kNewLibrary, {XK_BackSpace});
  type(kNewLibrary, "contacts.lbs");
  keys(kNewLibrary, {XK_Return});
  ASSERT_NE(find(kLibraryBrowser), 0u) << "the new library's classes did not show";
  ASSERT_TRUE(fs::exists(library));
  // The file class and its fields; name is indexed.
  newclass(XK_f, "contact");
  handclick(kLibraryBrowser, kFirstIconX, kIconY, Button1, 2);
  ASSERT_NE(find(kFileEditor), 0u) << "the file class editor did not open";
  filefield(1, "name", "40");
  filefield(2, "phone", "20");
  filefield(3, "city", "30");
  handclick(kFileEditor, 100, kFieldRowTop + 9);
  handclick(kFileEditor, kDetailX, kIndexedY);
  picture(kFileEditor, "ownapp_2_file_class");
  close(kFileEditor);
  // The window class, laid out from the store with the inspector.
  newclass(XK_w, "wContact");
  handclick(kLibraryBrowser, kThirdIconX, kIconY, Button1, 2);
  ASSERT_NE(find(kWindowEditor), 0u) << "the window class editor did not open";
  ASSERT_NE(find(kStore), 0u);
  settle(kStore);
  drop(kLabelTile, 70, 25);
  handclick("", kInspectorButtonX, kToolbarY);
  ASSERT_NE(find(kInspector), 0u) << "the property inspector did not show";
  const char* const labels[] = {"Name", "Phone", "City"};
  const char* const fields[] = {"contact.name", "contact.phone", "contact.city"};
  for (int i = 0; i < 3; i++) {
    if (i > 0) drop(kLabelTile, 70, 25 + 30 * i);
    property("text", labels[i]);
    property("width", "70");
  }
  for (int i = 0; i < 3; i++) {
    drop(kEntryTile, 210, 25 + 30 * i);
    property("name", std::string("e") + labels[i]);
    property("fieldname", fields[i]);
  }
  const char* const buttons[] = {"Previous", "Next", "New", "Save"};
  for (int i = 0; i < 4; i++) {
    drop(kButtonTile, 70 + 110 * i, 125);
    property("name", std::string("b") + buttons[i]);
    property("text", buttons[i]);
    property("width", "100");
  }
  picture(kWindowEditor, "ownapp_3_window_class");
  picture(kInspector, "ownapp_4_properties");
  // Closed, the design is written into the class.
  close(kWindowEditor);
  // Each button's click method, typed into the method editor of the
  // window class.
  handclick(kLibraryBrowser, 500, 300);
  handclick(kLibraryBrowser, kThirdIconX, kIconY);
  menuline(kLibraryBrowser, kThirdIconX, kIconY, Button3, XK_t);
  ASSERT_NE(find(kWindowMethods), 0u) << "the method editor did not open";
  const std::vector<std::string> clicks[] = {
      {"on event kEvClick", "previous record", "begin edit", "redraw fields"},
      {"on event kEvClick", "next record", "begin edit", "redraw fields"},
      {"on event kEvClick", "begin insert", "redraw fields"},
      {"on event kEvClick", "save records", "begin edit", "redraw fields"}};
  // The list's last owner line (End) first: a method made shows under
  // its owner, and the owner lines above it keep their places.
  handclick(kWindowMethods, kMethodListX, kMethodListTop);
  keys(kWindowMethods, {XK_End});
  for (int i = 3; i >= 0; i--) {
    method(kWindowMethods, kFirstButtonLine + i, kFirstButtonLine + i + 1, "$event", clicks[i]);
  }
  picture(kWindowMethods, "ownapp_5_button_method");
  close(kWindowMethods);
  // The start-up task's $construct: the data file, its first record in
  // name order ready to change, the window.
  handclick(kLibraryBrowser, 500, 300);
  handclick(kLibraryBrowser, kSecondIconX, kIconY);
  menuline(kLibraryBrowser, kSecondIconX, kIconY, Button3, XK_t);
  ASSERT_NE(find(kTaskMethods), 0u) << "the start-up task's method editor did not open";
  lines(kTaskMethods, 1,
         {"open data file {contacts.df,contact}", "if flag false", "create data file {contacts.df,contact}", "end if",
          "use main file {contact}", "find first contact.name", "if flag true", "begin edit", "else",
          "begin insert", "end if", "open window wContact", "wait for entry"});
  picture(kTaskMethods, "ownapp_6_startup");
  handclick("", kSaveButtonX, kToolbarY);
  // The window class again: a click where no field lies shows the class
  // in the inspector, which gives the window its title. The design is
  // left open: quitting writes it.
  handclick(kLibraryBrowser, 500, 300);
  handclick(kLibraryBrowser, kThirdIconX, kIconY, Button1, 2);
  ASSERT_NE(find(kWindowEditor), 0u) << "the window class editor did not open again";
  handclick(kWindowEditor, kDesignEmptyX, kDesignEmptyY);
  handclick("", kInspectorButtonX, kToolbarY);
  ASSERT_NE(find(kInspector), 0u);
  property("title", "'Contacts'");
  // Quit from the File menu: the program ends, the library written.
  menuline(kMenuBar, kFileMenuX, kMenuBarY, Button1, XK_q);
  ASSERT_EQ(endstatus(std::chrono::milliseconds(10000)), 0) << "the program did not end when quit";
  sameclasses();

  // The library at run time: its start-up task makes the data file and
  // opens the window, ready for a new record. Two contacts are added (New
  // clears the fields, Save stores them), the first found again with
  // Previous and its city changed.
  watchroot();
  start({"--runtime", library});
  ASSERT_NE(find(kRuntimeWindow), 0u) << "the library's window did not show at run time";
  EXPECT_EQ(startupwindow(), nullptr) << "the start-up window showed at run time";
  const char* const first[] = {"Ada", "555 0101", "London"};
  const char* const second[] = {"Bob", "555 0202", "Paris"};
  for (int i = 0; i < 3; i++) entry(i, first[i]);
  picture(kRuntimeWindow, "ownapp_7_runtime");
  handclick(kRuntimeWindow, kButtonX[3], kButtonY);
  handclick(kRuntimeWindow, kButtonX[2], kButtonY);
  for (int i = 0; i < 3; i++) entry(i, second[i]);
  handclick(kRuntimeWindow, kButtonX[3], kButtonY);
  handclick(kRuntimeWindow, kButtonX[0], kButtonY);
  entry(2, "Leeds");
  handclick(kRuntimeWindow, kButtonX[3], kButtonY);
  picture(kRuntimeWindow, "ownapp_8_changed");
  close(kRuntimeWindow);
  ASSERT_EQ(endstatus(std::chrono::milliseconds(10000)), 0) << "the library did not end with its window";
  ASSERT_TRUE(fs::exists(folder / "contacts.df")) << "the start-up task made no data file";
  // Run again: the window finds the first contact in name order as it
  // was changed, and Next the second.
  start({"--runtime", library});
  ASSERT_NE(find(kRuntimeWindow), 0u) << "the library's window did not show the second time";
  picture(kRuntimeWindow, "ownapp_9_found");
  handclick(kRuntimeWindow, kButtonX[1], kButtonY);
  picture(kRuntimeWindow, "ownapp_10_next");
  close(kRuntimeWindow);
  EXPECT_EQ(endstatus(std::chrono::milliseconds(10000)), 0) << "the second run did not end with its window";
  checkdata(folder / "contacts.df");
  // In the development environment the library opens with the class
  // browser at hand, and its start-up task opens the window.
  watchroot();
  start({library});
  ASSERT_NE(find(kBrowser), 0u) << "the class browser did not show with the library";
  EXPECT_NE(startupwindow(find(kBrowser)), nullptr) << "the start-up window did not show with the library";
  ASSERT_NE(find(kRuntimeWindow), 0u) << "the start-up task's window did not show in the environment";
  close(kRuntimeWindow);
  menuline(kMenuBar, kFileMenuX, kMenuBarY, Button1, XK_q);
  EXPECT_EQ(endstatus(std::chrono::milliseconds(10000)), 0) << "the program did not end when quit";
  // The library alone, copied into a folder of its own with settings of
  // its own, runs as a user who was handed it runs it: its start-up task
  // makes the data file there and the window takes a new contact.
  const fs::path fresh = folder / "handed";
  fs::create_directories(fresh / "settings");
  fs::copy_file(library, fresh / "contacts.lbs");
  setenv("XDG_CONFIG_HOME", (fresh / "settings").c_str(), 1);
  start({"--runtime", (fresh / "contacts.lbs").string()}, fresh);
  ASSERT_NE(find(kRuntimeWindow), 0u) << "the copied library's window did not show";
  const char* const third[] = {"Cy", "555 0303", "Oslo"};
  for (int i = 0; i < 3; i++) entry(i, third[i]);
  handclick(kRuntimeWindow, kButtonX[3], kButtonY);
  close(kRuntimeWindow);
  EXPECT_EQ(endstatus(std::chrono::milliseconds(10000)), 0) << "the copied library did not end with its window";
  ASSERT_TRUE(fs::exists(fresh / "contacts.df")) << "the copied library made no data file of its own";
  checkdata(fresh / "contacts.df");
}

}  // namespace
