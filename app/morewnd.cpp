// The more-windows dialog: its list of the listed windows' titles, its
// layout and painting, its keys and clicks, its modal loop, and carrying
// out the choice through the Window menu's own numbering.

#include "app/morewnd.h"

#include <algorithm>
#include <cctype>

#include "app/paintproc.h"
#include "app/wndmenu.h"
#include "core/util/resources.h"
#include "platform/dlgdraw.h"
#include "platform/hwnd.h"
#include "platform/ostext.h"
#include "platform/oswindow.h"
#include "platform/userbreak.h"
#include "platform/wndevents.h"
#include "platform/wndtheme.h"

namespace {

constexpr int32_t kFirstWindowLine = 8500;
// The texts: the dialog's title, the buttons, and the title left out of
// the list (up to its '~').
constexpr int32_t kResTitle = 6004;
constexpr int32_t kResOK = 558, kResCancel = 559;
constexpr int32_t kResLeftOut = 32080;
// The layout.
constexpr int32_t kMargin = 12;
constexpr int32_t kListTop = 12;
constexpr int32_t kButtonWidth = 80, kButtonHeight = 22;
// How long the modal loop waits for an event before painting again.
constexpr int32_t kWaitMs = 50;
using dlgdraw::inside;

morewindowsanswer sAnswer = nullptr;

std::string text(int32_t n) {
  str255 s;
  rstr(n, s);
  return std::string(s.view());
}

bool sameignoringcase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

class tqfMoreWndDlg::proc final : public paintproc {
 public:
  explicit proc(tqfMoreWndDlg& d) : mDialog(d) {}

 protected:
  void paint(HDCstruct* dc) override { mDialog.paint(dc); }

 private:
  tqfMoreWndDlg& mDialog;
};

tqfMoreWndDlg::tqfMoreWndDlg(bool show) {
  mTitle = text(kResTitle);
  mOK = text(kResOK);
  mCancel = text(kResCancel);
  loadlist();
  if (!show) return;
  WND_init();
  qrect screen;
  doGetMainScreen(&screen);
  const int32_t left = std::max(0, (screen.left + screen.right - kWidth) / 2);
  const int32_t top = std::max(0, (screen.top + screen.bottom - kHeight) / 2);
  mOS = new OSwindow(qrect{top, left, top + kHeight - 1, left + kWidth - 1}, 0);
  mOS->settitle(ostext::macRomanToUtf8(reinterpret_cast<const uchar*>(mTitle.data()), mTitle.size()));
  mProc = new proc(*this);
  qrect r{0, 0, kHeight - 1, kWidth - 1};
  mRoot = doCreateWindow(nullptr, mOS, kWSvisible, 0, mProc, &r, nullptr);
  WNDshowTopLevel(mOS, true);
  mOS->setactive(true);
  wndevents::updateWindows();
}

tqfMoreWndDlg::~tqfMoreWndDlg() {
  if (mRoot) WNDdestroyWindow(mRoot);
  delete mOS;
  delete mProc;
}

void tqfMoreWndDlg::loadlist() {
  std::string leftout = text(kResLeftOut);
  leftout = leftout.substr(0, leftout.find('~'));
  mLines.clear();
  mPlaces.clear();
  // A line keeps the window's place in the Window menu's numbering, which
  // counts the windows the dialog leaves out.
  int32_t place = 0;
  for (const std::string& title : listedwindowtitles()) {
    ++place;
    if (sameignoringcase(title, leftout)) continue;
    mLines.push_back(title);
    mPlaces.push_back(place);
  }
  mCurrent = mLines.empty() ? -1 : 0;
  mFirst = 0;
  if (mOS) redraw();
}

qrect tqfMoreWndDlg::fieldrect(int32_t field) const {
  const int32_t buttonTop = kHeight - kMargin - kButtonHeight;
  const qrect ok{buttonTop, kWidth - kMargin - kButtonWidth, buttonTop + kButtonHeight - 1, kWidth - kMargin - 1};
  switch (field) {
    case kFieldOK: return ok;
    case kFieldCancel: return qrect{ok.top, ok.left - kMargin - kButtonWidth, ok.bottom, ok.left - kMargin - 1};
    case kFieldList: {
      const int32_t rows = std::max(1, (buttonTop - kMargin - kListTop) / dlgdraw::kRowHeight);
      return qrect{kListTop, kMargin, kListTop + rows * dlgdraw::kRowHeight + 1, kWidth - kMargin - 1};
    }
    default: return qrect{};
  }
}

void tqfMoreWndDlg::paint(HDCstruct* dc) {
  theme::fill(dc, qrect{0, 0, kHeight - 1, kWidth - 1}, dlgdraw::kBackground);
  dlgdraw::listbox(dc, fieldrect(kFieldList), mLines, mFirst, mCurrent, false);
  dlgdraw::button(dc, fieldrect(kFieldCancel), mCancel, false);
  dlgdraw::button(dc, fieldrect(kFieldOK), mOK, true);
}

void tqfMoreWndDlg::redraw() {
  if (mOS) mOS->invalidate(qrect{0, 0, kHeight - 1, kWidth - 1});
}

void tqfMoreWndDlg::press(int32_t field) {
  if (field == kFieldCancel) {
    mChosen = 0;
    mDone = true;
    return;
  }
  if (field != kFieldOK) return;
  // OK with no line current: the alert sounds and the dialog stays.
  if (mCurrent < 0 || mCurrent >= static_cast<int32_t>(mLines.size())) {
    bellp();
    return;
  }
  mChosen = mPlaces[static_cast<size_t>(mCurrent)];
  mDone = true;
}

void tqfMoreWndDlg::key(int32_t sym) {
  const int32_t n = static_cast<int32_t>(mLines.size());
  switch (sym) {
    case SDLK_ESCAPE: press(kFieldCancel); return;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: press(kFieldOK); return;
    case SDLK_UP:
      if (mCurrent > 0) --mCurrent;
      break;
    case SDLK_DOWN:
      if (mCurrent + 1 < n) ++mCurrent;
      break;
    default: return;
  }
  // The current line stays in sight.
  const qrect list = fieldrect(kFieldList);
  const int32_t rows = std::max(1, (list.bottom - list.top - 1) / dlgdraw::kRowHeight);
  if (mCurrent < mFirst) mFirst = mCurrent;
  if (mCurrent >= mFirst + rows) mFirst = mCurrent - rows + 1;
  redraw();
}

void tqfMoreWndDlg::click(int32_t x, int32_t y, int32_t clicks) {
  for (int32_t field : {kFieldOK, kFieldCancel})
    if (inside(fieldrect(field), x, y)) {
      press(field);
      return;
    }
  const int32_t row = dlgdraw::listhit(fieldrect(kFieldList), static_cast<int32_t>(mLines.size()), mFirst, x, y);
  if (row < 0) return;
  mCurrent = row;
  redraw();
  if (clicks >= 2) press(kFieldOK);
}

void tqfMoreWndDlg::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT: press(kFieldCancel); return;
    case SDL_KEYDOWN: key(e.key.keysym.sym); return;
    case SDL_MOUSEBUTTONDOWN:
      if (mOS && e.button.windowID == mOS->id() && e.button.button == SDL_BUTTON_LEFT)
        click(e.button.x, e.button.y, e.button.clicks);
      return;
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
      return;  // modal: no input reaches other windows
    case SDL_WINDOWEVENT:
      if (mOS && e.window.windowID == mOS->id() && e.window.event == SDL_WINDOWEVENT_CLOSE) {
        press(kFieldCancel);
        return;
      }
      wndevents::dispatch(e);
      return;
    default: wndevents::dispatch(e);
  }
}

int32_t tqfMoreWndDlg::run() {
  // An interrupt from the terminal ends the dialog as a Cancel.
  const modaltracking tracking;
  while (!mDone && !interrupted()) {
    SDL_Event e;
    bool got = SDL_WaitEventTimeout(&e, kWaitMs) != 0;
    while (got && !mDone) {
      handle(e);
      got = SDL_PollEvent(&e) != 0;
    }
    wndevents::updateWindows();
  }
  if (!mDone) press(kFieldCancel);
  return mChosen;
}

void setmorewindowsanswer(morewindowsanswer answer) { sAnswer = answer; }

int16_t doMoreWindows() {
  int32_t place = 0;
  if (sAnswer) {
    tqfMoreWndDlg dialog(false);
    const int32_t line = sAnswer(dialog.lines());
    if (line >= 1 && line <= static_cast<int32_t>(dialog.lines().size())) {
      dialog.setcurrent(line - 1);
      dialog.press(tqfMoreWndDlg::kFieldOK);
      place = dialog.chosen();
    }
  } else if (OSdisplay()) {
    tqfMoreWndDlg dialog(true);
    place = dialog.run();
  }
  // The dialog has gone before the window comes forward.
  if (place > 0) doWndmenu(kFirstWindowLine - 1 + place, 0, 1);
  return 0;
}
