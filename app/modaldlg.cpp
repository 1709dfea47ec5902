// The shell's modal dialogs' window and loop: the window made and centred,
// its paint handed to the dialog, and the events of the loop sorted into
// the dialog's keys, typing, clicks and closing.

#include "app/modaldlg.h"

#include <algorithm>

#include "app/paintproc.h"
#include "core/util/resources.h"
#include "platform/hwnd.h"
#include "platform/ostext.h"
#include "platform/oswindow.h"
#include "platform/userbreak.h"
#include "platform/wndevents.h"

namespace {

// How long the loop waits for an event before painting again.
constexpr int32_t kWaitMs = 50;

}  // namespace

// Passes the paint message on to the dialog's own paint. It holds a plain reference, which stays
// good because the dialog owns this object and deletes it in its destructor.
class modaldialog::proc final : public paintproc {
 public:
  explicit proc(modaldialog& d) : mDialog(d) {}

 protected:
  void paint(HDCstruct* dc) override { mDialog.paint(dc); }

 private:
  modaldialog& mDialog;
};

modaldialog::~modaldialog() {
  // The window goes first, since it was created on mOS with mProc as its procedure; the two
  // objects it refers to follow. For a dialog that never opened its window all three are null and
  // nothing happens.
  if (mRoot) WNDdestroyWindow(mRoot);
  delete mOS;
  delete mProc;
}

void modaldialog::openwindow(const std::string& title, int32_t width, int32_t height) {
  mWidth = width;
  mHeight = height;
  WND_init();
  qrect screen;
  doGetMainScreen(&screen);
  // Centres the window, but never places it left of or above the screen's area when it is larger.
  // For a screen from 0 to 1919 and a width of 400, left is (0 + 1919 - 400) / 2 = 759.
  const int32_t left = std::max(screen.left, (screen.left + screen.right - width) / 2);
  const int32_t top = std::max(screen.top, (screen.top + screen.bottom - height) / 2);
  // Rectangles include their last row and column, hence the - 1: left 759 and width 400 give right
  // 1158.
  mOS = new OSwindow(qrect{top, left, top + height - 1, left + width - 1}, 0);
  mOS->settitle(ostext::macRomanToUtf8(reinterpret_cast<const uchar*>(title.data()), title.size()));
  mProc = new proc(*this);
  qrect r{0, 0, height - 1, width - 1};
  mRoot = doCreateWindow(nullptr, mOS, kWSvisible, 0, mProc, &r, nullptr);
  WNDshowTopLevel(mOS, true);
  mOS->setactive(true);
  wndevents::updateWindows();
}

void modaldialog::redraw() {
  // A list may be filled before its window is opened, as the more-windows dialog does, so having
  // no window yet is normal here.
  if (mOS) mOS->invalidate(qrect{0, 0, mHeight - 1, mWidth - 1});
}

void modaldialog::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT: closed(); return;
    case SDL_KEYDOWN: key(e.key.keysym.sym); return;
    case SDL_TEXTINPUT: typed(e.text.text); return;
    case SDL_MOUSEBUTTONDOWN:
      if (mOS && e.button.windowID == mOS->id()) {
        if (e.button.button == SDL_BUTTON_LEFT) click(e.button.x, e.button.y, e.button.clicks);
      } else {
        bellp();  // a click in another window
      }
      return;
    case SDL_KEYUP:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
      return;  // modal: no input reaches other windows
    case SDL_WINDOWEVENT:
      // Just the close of the dialog's own window ends it; other window events are still
      // dispatched.
      if (mOS && e.window.windowID == mOS->id() && e.window.event == SDL_WINDOWEVENT_CLOSE) {
        closed();
        return;
      }
      wndevents::dispatch(e);
      return;
    default: wndevents::dispatch(e);
  }
}

bool modaldialog::movecurrent(int32_t sym, int32_t& current, int32_t count) {
  if (sym == SDLK_UP) {
    if (current > 0) --current;
    return true;
  }
  if (sym == SDLK_DOWN) {
    if (current + 1 < count) ++current;
    return true;
  }
  return false;
}

void modaldialog::pump(int32_t waitms) {
  SDL_Event e;
  bool got = waitms > 0 ? SDL_WaitEventTimeout(&e, waitms) != 0 : SDL_PollEvent(&e) != 0;
  while (got && !mDone) {
    handle(e);
    got = SDL_PollEvent(&e) != 0;
  }
  wndevents::updateWindows();
}

void modaldialog::runloop() {
  {
    // Lives in its own block so that tracking has ended before closed() is called below.
    const modaltracking tracking;
    while (!mDone && !interrupted()) pump(kWaitMs);
  }
  // Still not done here means that an interrupt ended the loop.
  if (!mDone) closed();
}
