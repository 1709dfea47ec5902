// The binary value editor on a real X display (run under xvfb-run): a
// click on a byte cell sent as the display sends it, then hexadecimal
// digits typed as X key events of another client, reach the bytes through
// the editor over the byte cell; the window the X server shows is the
// program's back buffer.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "app/deskevents.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "data/dmcparms.h"
#include "engine/debugger.h"
#include "ide/binaryedit.h"
#include "ide/fvalwindow.h"
#include "ide/tests/display/designdisplay.h"
#include "ide/tests/display/methdisplayfx.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"

// Last: Xlib's names clash with other headers.
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include "platform/tests/display/xreadback.h"
#include "platform/tests/display/xsend.h"

namespace methtest {
namespace {

using namespace std::chrono_literals;

class ValueWindowOnTheDisplay : public methdisplayfx {
 protected:
  void SetUp() override {
    methdisplayfx::SetUp();
    // Field events queued and run by the loop, as in the program: the
    // desktop's keys are heard once.
    tqfld::smSendEventsAtOnce = 0;
    qdebugger::open();
  }
  void TearDown() override {
    qdebugger::close();
    methfx::TearDown();
  }
};

TEST_F(ValueWindowOnTheDisplay, DigitsTypedOnTheDisplayGoIntoTheBytes) {
  const int32_t cls = add("Bytes", kFmtCode);
  addvar(host.get(), cls, 121, "cv_b", kBinary);
  locptype at;
  at.app = host.get();
  at.cls = cls + locptype::kClassBase;
  fldfnxn b;
  ASSERT_TRUE(tqclientsvc::findname(at, str255("cv_b", kCsetNative), b, 0));
  const std::vector<uchar> d(20, 0x11);
  fldval v;
  v.setbinary(kBinary, d.data(), static_cast<int32_t>(d.size()), 0);
  ASSERT_EQ(dmcPutfval(b, v), 0);
  ASSERT_EQ(doFval(b, 0, 0, 0, 0, 0), 0);
  tqfFvalDlg* w = tqfFvalDlg::ofwindow(tqwnd::topWindow());
  ASSERT_NE(w, nullptr);
  tqfFldvalBinary* grid = w->pane()->binarypane();
  ASSERT_NE(grid, nullptr);
  OSwindow* os = w->getwnd()->window();
  ASSERT_NE(os, nullptr);
  ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
  settle(os);
  startDeskEvents();
  ASSERT_TRUE(infront(os));
  // A click on byte 1 (row 1, column 3) gives the editor the keys.
  const qrect cell = grid->cellRect(1, 3);
  // (The grid lies in the value pane, which lies in the window.)
  qpoint on{static_cast<int16_t>((cell.top + cell.bottom) / 2), static_cast<int16_t>((cell.left + cell.right) / 2)};
  WNDmapWindowPoint(grid->hwnd(), w->hwnd(), &on);
  for (int tries = 0; tries < 3 && tqfld::smCurField != grid->celledit(); ++tries) {
    // (A first click may only bring the window forward.)
    pushclick(os, SDL_BUTTON_LEFT, on);
    designdisplay::settle(200ms);
  }
  ASSERT_EQ(tqfld::smCurField, grid->celledit());
  ASSERT_EQ(grid->currentoffset(), 1);
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_TRUE(SDL_GetWindowWMInfo(os->sdl(), &info));
  const Window xwin = info.info.x11.window;
  designdisplay::play([&] {
    Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    // 7 and F: byte 1 is 0x7F and the editor moves on; then 3 and g (no
    // digit) in byte 2, and the arrow down leaves it.
    for (KeySym k : {static_cast<KeySym>('7'), static_cast<KeySym>('f'), static_cast<KeySym>('3'),
                     static_cast<KeySym>('g'), static_cast<KeySym>(XK_Down)}) {
      xreadback::sendkey(x, xwin, k);
      std::this_thread::sleep_for(80ms);
    }
    XCloseDisplay(x);
  });
  const std::vector<uchar>& now = grid->model().bytes();
  ASSERT_EQ(now.size(), d.size());
  EXPECT_EQ(now[1], 0x7F);
  EXPECT_EQ(now[2], 0x03) << "one digit, then a move: the byte takes it";
  EXPECT_EQ(grid->currentoffset(), 18);
  settle(os);
  qrect client;
  w->getwnd()->getcrect(client);
  const int32_t width = client.right - client.left, height = client.bottom - client.top;
  cairo_surface_t* shown = xreadback::readback(os, width, height);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(xreadback::differing(os->backbuffer(), shown, width, height), 0);
  cairo_surface_destroy(shown);
  w->wClose(0, 0);
  tqwnd::checkwclosed();
}

}  // namespace
}  // namespace methtest
