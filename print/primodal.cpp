// The print layer's drawn dialogs: their modal window, and their modal
// wait over SDL's queue.

#include "print/primodal.h"

#include <SDL2/SDL.h>

#include "core/util/keys.h"
#include "platform/hwnd.h"
#include "platform/wndborder.h"
#include "platform/oswindow.h"
#include "platform/tqwnd.h"
#include "platform/userbreak.h"
#include "platform/wndevents.h"

namespace {
// On a real display a pause only turns the loop (timers, the caret).
constexpr int32_t kDisplayWaitMs = 250;
// All rectangles here count their last pixel in: a button of width 88 runs from left to left + 87,
// which is why the sums below add or take away 1.
constexpr int32_t kMargin = 12, kButtonWidth = 88, kButtonHeight = 22, kButtonBelow = 12, kButtonGap = 8;
}  // namespace

uint32_t PRIdialogProc::WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                                unsigned long) {
  if (msg == kWMpaint) {
    WNDpaintStruct ps;
    WNDbeginPaint(h, &ps);
    paint(ps.dc);
    WNDendPaint(h, &ps);
    return 0;
  }
  // A click acts when the button comes up, at the place it went down: a
  // dialog closed by the press would leave its release to no window, and
  // the platform would take the button as still held, losing the next
  // press anywhere.
  if (msg == kWMlButtonDown || msg == kWMlButtonDblClk) {
    mPressAt = WNDunpackPoint(lParam);
    mPressTwice = msg == kWMlButtonDblClk;
    mPressed = true;
    return 0;
  }
  // A release without a recorded press is swallowed. The press is marked done before clicked runs,
  // because clicked may close this dialog or open another modal one.
  if (msg == kWMlButtonUp) {
    if (!mPressed) return 0;
    mPressed = false;
    clicked(mPressAt.h, mPressAt.v, mPressTwice);
    return 0;
  }
  // lParam carries a pointer to the key record. A key that pressed does not take goes on to the
  // default procedure.
  if (msg == kWMkeyDown && lParam != 0 && pressed(*reinterpret_cast<const qkey*>(lParam))) return 0;
  if (msg == kWMmultiKey && lParam != 0) {
    typed(*reinterpret_cast<const WNDmultiKey*>(lParam));
    return 0;
  }
  return static_cast<uint32_t>(DefWindowProc(h, msg, wParam, lParam));
}

PRIdialogFrame::PRIdialogFrame(WNDprocClass* proc, int32_t width, int32_t height, const std::string& title) {
  WND_init();
  mWindow = new tqwnd(nullptr, qrect{0, 0, height - 1, width - 1}, tqwnd::kKindModal | tqwnd::kStyleMovable, 0);
  mWindow->settitle(title);
  mWindow->centreWindow();
  qrect client{0, 0, height - 1, width - 1};
  mRoot = doCreateWindow(nullptr, mWindow->window(), kWSvisible, 0, proc, &client, nullptr);
  // The former key holder must be read before the next line replaces it; the destructor hands the
  // keys back to it.
  mKeysBefore = WNDgetCapture(kCaptureKey);
  WNDsetCapture(mRoot, kCaptureKey);
  mWindow->tofront(1, 1);
  wndevents::updateWindows();
}

PRIdialogFrame::~PRIdialogFrame() {
  // Each window may already be gone, so each is tested first. The former key holder is tested too,
  // since it can be destroyed while the dialog is up.
  if (WNDisValid(mRoot)) WNDdestroyWindow(mRoot);
  if (tqwnd::isValid(mWindow)) delete mWindow;
  if (WNDisValid(mKeysBefore)) WNDsetCapture(mKeysBefore, kCaptureKey);
}

OSwindow* PRIdialogFrame::oswindow() const { return tqwnd::isValid(mWindow) ? mWindow->window() : nullptr; }

void PRIdialogFrame::changed(bool open) {
  // Closing only hides the window; it is deleted with the frame, so the dialog's state stays
  // readable after the wait ends.
  if (!open && tqwnd::isValid(mWindow)) mWindow->setvisible(0);
  if (WNDisValid(mRoot)) WNDinvalidateRect(mRoot, nullptr);
}

qrect PRIdialogFrame::okrect(int32_t width, int32_t height) {
  // For a dialog of 400 by 300, top is 300 - 12 - 22 = 266 and right is 387, giving 266 to 287
  // down and 300 to 387 across.
  const int32_t top = height - kButtonBelow - kButtonHeight, right = width - kMargin - 1;
  return qrect{top, right - kButtonWidth + 1, top + kButtonHeight - 1, right};
}

qrect PRIdialogFrame::cancelrect(int32_t width, int32_t height) {
  const qrect ok = okrect(width, height);
  // With OK starting at 300, Cancel spans 204 to 291, which leaves the 8 pixels 292 to 299 between
  // them.
  return qrect{ok.top, ok.left - kButtonGap - kButtonWidth, ok.bottom, ok.left - kButtonGap - 1};
}

void PRIrunModal(const std::function<OSwindow*()>& os, const std::function<bool()>& isOpen,
                 const std::function<void()>& confirm, const std::function<void()>& cancel) {
  const bool waitsForUser = OSdisplay();
  const modaltracking tracking;
  while (isOpen()) {
    SDL_Event e;
    // Without video the wait is skipped and the idle branch runs at once. In that branch e holds
    // no event, so continue must come before the switch.
    if (!OSvideo() || SDL_WaitEventTimeout(&e, waitsForUser ? kDisplayWaitMs : kPriIdleWaitMs) == 0) {
      if (!waitsForUser) cancel();
      wndevents::idle();
      wndevents::updateWindows();
      continue;
    }
    OSwindow* w = os();
    switch (e.type) {
      case SDL_QUIT:
        // cancel has to close the dialog before the event is queued again; a dialog still open
        // would fetch the same quit over and over.
        cancel();
        SDL_PushEvent(&e);
        break;
      case SDL_KEYDOWN:
        // Return and Escape are answered here and not dispatched, so the dialog's own pressed does
        // not get them from this loop.
        if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER)
          confirm();
        else if (e.key.keysym.sym == SDLK_ESCAPE)
          cancel();
        else
          wndevents::dispatch(e);
        break;
      case SDL_WINDOWEVENT:
        // Only this dialog's close box cancels; window events of other windows are dispatched as
        // usual.
        if (w != nullptr && e.window.windowID == w->id() && e.window.event == SDL_WINDOWEVENT_CLOSE)
          cancel();
        else
          wndevents::dispatch(e);
        break;
      default:
        wndevents::dispatch(e);
        break;
    }
    wndevents::updateWindows();
  }
}
