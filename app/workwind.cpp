// The state of the working message, kept apart from the shell's other state
// because every layer opens, advances and closes it through the service.

#include "app/workwind.h"

#include <mutex>

#include "app/paintproc.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "platform/dlgdraw.h"
#include "platform/hwnd.h"
#include "platform/ostext.h"
#include "platform/oswindow.h"
#include "platform/tqwnd.h"
#include "platform/userbreak.h"
#include "platform/wndevents.h"
#include "platform/wndtheme.h"
#include "platform/xthread.h"

namespace {

// The window: its size, the message's place and the Cancel button's at the
// right (79 pixels wide, 9 pixels right of the message).
constexpr int32_t kWorkWindow = 800;
constexpr int32_t kWidth = 340, kHeight = 70, kMargin = 12, kMessageTop = 14;
constexpr int32_t kCancelWidth = 79, kCancelTop = 22, kCancelBottom = 44;
constexpr int32_t kResCancel = 2919;

// The window of the working message and what it draws (main thread only).
class workwindowproc final : public paintproc {
 public:
  void paint(HDCstruct* dc) override {
    theme::fill(dc, qrect{0, 0, kHeight - 1, kWidth - 1}, dlgdraw::kBackground);
    dlgdraw::text(dc, kMargin, kMessageTop, message);
    // A break reported rings the button (it is highlighted).
    if (cancel) dlgdraw::button(dc, cancelrect(), caption, hilited);
  }
  static qrect cancelrect() {
    const int32_t left = kWidth - kMargin - kCancelWidth;
    return qrect{kCancelTop, left, kCancelBottom, left + kCancelWidth - 1};
  }
  std::string message, caption;
  bool cancel = false, hilited = false;
};

struct workview {
  tqwnd* window = nullptr;
  HWNDstruct* root = nullptr;
  workwindowproc proc;
};
workview sView;

void closewindow() {
  if (sView.window == nullptr) return;
  setworkcancel(nullptr, qrect{});
  if (WNDisValid(sView.root)) WNDdestroyWindow(sView.root);
  if (tqwnd::isValid(sView.window)) delete sView.window;
  sView.window = nullptr;
  sView.root = nullptr;
}

void hilitecancel() {
  sView.proc.hilited = true;
  if (WNDisValid(sView.root)) WNDinvalidateRect(sView.root, nullptr);
}

// Shows the message (in the program's character set, as the dialogs draw
// it) in a window of its own, centred, in front; the title is UTF-8.
void openwindow(bool cancel, const std::string& text, const std::string& title) {
  closewindow();
  if (!onMainThread() || !OSvideo()) return;
  WND_init();
  sView.proc.message = text;
  sView.proc.cancel = cancel;
  str255 caption;
  rstr(kResCancel, caption);
  sView.proc.caption = std::string(caption.view());
  auto* w = new tqwnd(nullptr, qrect{0, 0, kHeight - 1, kWidth - 1}, tqwnd::kKindModal | tqwnd::kStyleMovable, 0);
  w->gnum = kWorkWindow;
  w->settitle(title);
  w->centreWindow();
  qrect client{0, 0, kHeight - 1, kWidth - 1};
  sView.root = doCreateWindow(nullptr, w->window(), kWSvisible, 0, &sView.proc, &client, nullptr);
  sView.window = w;
  w->tofront(1, 1);
  sView.proc.hilited = false;
  if (cancel) setworkcancel(w, workwindowproc::cancelrect(), hilitecancel);
  wndevents::updateWindows();
}

void redrawwindow(const std::string& text, const std::string& title) {
  if (sView.window == nullptr || !onMainThread()) return;
  sView.proc.message = text;
  if (sView.window->gettitle() != title) sView.window->settitle(title);
  if (WNDisValid(sView.root)) WNDinvalidateRect(sView.root, nullptr);
}

struct workstate {
  bool shown = false;
  int32_t message = 0;
  int64_t progress = 0;
  bool breakAllowed = false;
  std::string text;   // in the internal character set
  std::string title;
};

std::string textof(const strxxx* s) { return s ? std::string(s->view()) : std::string(); }
// A title for the desktop, which shows UTF-8.
std::string utf8of(const strxxx* s) {
  const std::string t = textof(s);
  return ostext::macRomanToUtf8(reinterpret_cast<const uchar*>(t.data()), t.size());
}
// Guarded by sWorkLock: opened and advanced by whichever stack holds the
// execution turn, and by the main thread while it waits for asynchronous
// methods to stop.
std::mutex sWorkLock;
workstate sWork;
}  // namespace

void workopen(uchar breakAllowed, int32_t messageNumber, const strxxx* text, const strxxx* title) {
  {
    std::lock_guard<std::mutex> g(sWorkLock);
    sWork.shown = true;
    sWork.message = messageNumber;
    sWork.progress = 0;
    sWork.breakAllowed = breakAllowed != 0;
    sWork.text = textof(text);
    sWork.title = textof(title);
  }
  // A new working message forgets a break seen before it (the break test's
  // state is the main thread's).
  if (onMainThread()) cancdone = 0;
  openwindow(breakAllowed != 0, textof(text), utf8of(title));
}

void worktext(const strxxx& text, const strxxx* title) {
  {
    std::lock_guard<std::mutex> g(sWorkLock);
    if (!sWork.shown) return;
    sWork.text = textof(&text);
    sWork.title = textof(title);
  }
  redrawwindow(textof(&text), utf8of(title));
}

bool workshown() {
  std::lock_guard<std::mutex> g(sWorkLock);
  return sWork.shown;
}

void workadvance(int32_t step) {
  std::lock_guard<std::mutex> g(sWorkLock);
  if (sWork.shown) sWork.progress += step;
}

void workshut() {
  {
    std::lock_guard<std::mutex> g(sWorkLock);
    sWork = workstate{};
  }
  if (onMainThread()) closewindow();
}

tqwnd* workwindow() { return tqwnd::isValid(sView.window) ? sView.window : nullptr; }

bool workcancelhilited() { return workwindow() != nullptr && sView.proc.hilited; }

bool workcancelrect(qrect& r) {
  if (workwindow() == nullptr || !sView.proc.cancel) return false;
  r = workwindowproc::cancelrect();
  return true;
}

int32_t workmessagenumber() {
  std::lock_guard<std::mutex> g(sWorkLock);
  return sWork.shown ? sWork.message : 0;
}

std::string worktextshown() {
  std::lock_guard<std::mutex> g(sWorkLock);
  return sWork.text;
}

std::string worktitleshown() {
  std::lock_guard<std::mutex> g(sWorkLock);
  return sWork.title;
}

int64_t workprogress() {
  std::lock_guard<std::mutex> g(sWorkLock);
  return sWork.progress;
}

bool workbreakallowed() {
  std::lock_guard<std::mutex> g(sWorkLock);
  return sWork.breakAllowed;
}
