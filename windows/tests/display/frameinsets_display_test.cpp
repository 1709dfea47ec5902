// A window under a window manager on a real X display (the test command
// runs this program under xvfb-run; the test starts evilwm, a small window
// manager tools/setup installs, on that display and ends it afterwards):
// the frame the manager puts round a window is the window's frame insets,
// its outer rectangle is the content grown by them, and once the manager
// placed the window the outer rectangle lies where the X server shows the
// frame.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <unistd.h>

#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tests/wndfx.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"

// Last: Xlib (which SDL's window-manager header brings) defines names
// (None, Bool, Status) the headers above use.
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "platform/tests/xdisplayfx.h"

namespace {

using namespace wndfx;

// The border evilwm is asked to draw round each window, in pixels.
constexpr int kBorder = xdisplayfx::evilwm::kBorder;
constexpr int32_t kH = 100, kW = 200;
constexpr uint32_t kWaitMs = 5000;

// What the X server says of a window: the frame extents its manager
// gives it (left, right, top, bottom; all 0 when none is set), and where
// its top left corner and its frame's lie on the screen.
struct xview {
  long extents[4] = {0, 0, 0, 0};
  int x = 0, y = 0;          // the window's content
  int framex = 0, framey = 0;  // the frame the manager put it in
  int framewidth = 0, frameheight = 0;
};

class UnderAWindowManager : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no DISPLAY: run under xvfb-run (tools/display-test)";
    x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    wm = std::make_unique<xdisplayfx::evilwm>();
    ASSERT_TRUE(wm->started()) << "evilwm is not installed (bash tools/setup installs it)";
    ASSERT_TRUE(until([&] { return xdisplayfx::managed(x); })) << "the window manager did not start";
    ASSERT_TRUE(OSdisplay()) << "SDL did not open the display: " << SDL_GetError();
    ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
    WND_init();
    w = new tqwnd(nullptr, qrect{200, 300, 200 + kH - 1, 300 + kW - 1}, 0, 0);
    qrect client{0, 0, kH - 1, kW - 1};
    frame = doCreateWindow(nullptr, w->window(), kWSvisible, 0, &proc, &client, nullptr);
    w->setvisible(1);
  }
  void TearDown() override {
    if (frame) WNDdestroyWindow(frame);
    delete w;
    wm.reset();
    if (x) XCloseDisplay(x);
  }
  // Runs the event loop until done answers true (false after kWaitMs).
  template <class F>
  static bool until(F done) {
    const uint32_t end = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetTicks() + kWaitMs : 0;
    for (int tries = 0; tries < static_cast<int>(kWaitMs / 10); ++tries) {
      if (SDL_WasInit(SDL_INIT_VIDEO)) wndevents::dispatchEvents(10);
      else usleep(10000);
      if (done()) return true;
      if (end && SDL_GetTicks() > end) break;
    }
    return false;
  }
  // What the X server shows of the window now.
  xview seen() {
    xview v;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(w->window()->sdl(), &info)) return v;
    const Window own = info.info.x11.window;
    XSync(x, False);
    const Atom extents = XInternAtom(x, "_NET_FRAME_EXTENTS", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x, own, extents, 0, 4, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        count == 4)
      for (int i = 0; i < 4; ++i) v.extents[i] = reinterpret_cast<long*>(data)[i];
    if (data) XFree(data);
    Window child = 0, root = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    XTranslateCoordinates(x, own, DefaultRootWindow(x), 0, 0, &v.x, &v.y, &child);
    if (XQueryTree(x, own, &root, &parent, &children, &n) && parent != root) {
      // The frame's outer corner: its border lies outside its origin.
      XWindowAttributes a;
      XGetWindowAttributes(x, parent, &a);
      XTranslateCoordinates(x, parent, root, 0, 0, &v.framex, &v.framey, &child);
      v.framex -= a.border_width;
      v.framey -= a.border_width;
      v.framewidth = a.width + 2 * a.border_width;
      v.frameheight = a.height + 2 * a.border_width;
    }
    if (children) XFree(children);
    return v;
  }

  Display* x = nullptr;
  std::unique_ptr<xdisplayfx::evilwm> wm;
  tqwnd* w = nullptr;
  HWNDstruct* frame = nullptr;
  recorder proc;
};

// The manager's frame is the window's insets: they are what it says of
// the frame, the frame is the content grown by them, and the content and
// outer rectangles convert by them.
TEST_F(UnderAWindowManager, TheFrameIsTheInsets) {
  ASSERT_TRUE(until([&] {
    const qrect in = w->window()->frameinsets();
    return in.top > 0 && in.left > 0;
  })) << "the window never had a frame";
  const xview v = seen();
  const qrect in = w->window()->frameinsets();
  EXPECT_EQ(in.left, v.extents[0]);
  EXPECT_EQ(in.right, v.extents[1]);
  EXPECT_EQ(in.top, v.extents[2]);
  EXPECT_EQ(in.bottom, v.extents[3]);
  EXPECT_EQ(in.top, kBorder);
  EXPECT_EQ(v.framewidth, kW + in.left + in.right);
  EXPECT_EQ(v.frameheight, kH + in.top + in.bottom);
  qrect content;
  w->getcrect(content);
  qrect outer = content;
  w->ctowrect(outer);
  EXPECT_EQ(outer.right - outer.left + 1, v.framewidth);
  EXPECT_EQ(outer.bottom - outer.top + 1, v.frameheight);
  w->ctocrect(outer);
  EXPECT_EQ(outer.top, content.top);
  EXPECT_EQ(outer.left, content.left);
  EXPECT_EQ(outer.bottom, content.bottom);
  EXPECT_EQ(outer.right, content.right);
}

// Given an outer rectangle, the window goes where the manager puts it
// for that, and the window's rectangles then are where the X server shows
// the content and the frame, of the size given.
TEST_F(UnderAWindowManager, TheRectanglesFollowWhereTheManagerPutsTheWindow) {
  ASSERT_TRUE(until([&] { return w->window()->frameinsets().top > 0; })) << "the window never had a frame";
  const qrect in = w->window()->frameinsets();
  const qrect outer{400, 500, 400 + in.top + kH - 1 + in.bottom, 500 + in.left + kW - 1 + in.right};
  w->setwrect(outer, 1);
  const auto placed = [&] {
    const xview v = seen();
    qrect c;
    w->getcrect(c);
    return v.x != 0 && c.left == v.x && c.top == v.y && v.x >= outer.left && v.y >= outer.top;
  };
  ASSERT_TRUE(until(placed)) << "the content never followed the window's place" << [&] {
    const xview v = seen();
    qrect c;
    w->getcrect(c);
    int sx = 0, sy = 0;
    SDL_GetWindowPosition(w->window()->sdl(), &sx, &sy);
    return ": content " + std::to_string(c.left) + "," + std::to_string(c.top) + " sdl " + std::to_string(sx) +
           "," + std::to_string(sy) + " x " + std::to_string(v.x) + "," + std::to_string(v.y);
  }();
  const xview v = seen();
  qrect now, content;
  w->getwrect(now);
  w->getcrect(content);
  EXPECT_EQ(now.left, v.framex);
  EXPECT_EQ(now.top, v.framey);
  EXPECT_EQ(now.right - now.left + 1, v.framewidth);
  EXPECT_EQ(now.bottom - now.top + 1, v.frameheight);
  EXPECT_EQ(content.bottom - content.top + 1, kH);
  EXPECT_EQ(content.right - content.left + 1, kW);
}

}  // namespace
