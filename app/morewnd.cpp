// The more-windows dialog: its list of the listed windows' titles, its
// layout and painting, its keys and clicks, its modal loop, and carrying
// out the choice through the Window menu's own numbering.

#include "app/morewnd.h"

#include <algorithm>
#include <cctype>

#include "app/wndmenu.h"
#include "core/util/resources.h"
#include "library/convtext.h"
#include "platform/dlgdraw.h"
#include "platform/oswindow.h"
#include "platform/xthread.h"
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
using convtext::text;
using dlgdraw::inside;

morewindowsanswer sAnswer = nullptr;

bool sameignoringcase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

tqfMoreWndDlg::tqfMoreWndDlg(bool show) {
  mTitle = text(kResTitle);
  mOK = text(kResOK);
  mCancel = text(kResCancel);
  loadlist();
  if (show) openwindow(mTitle, kWidth, kHeight);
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
  redraw();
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
  if (sym == SDLK_ESCAPE) return press(kFieldCancel);
  if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) return press(kFieldOK);
  if (!movecurrent(sym, mCurrent, static_cast<int32_t>(mLines.size()))) return;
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

int32_t tqfMoreWndDlg::run() {
  runloop();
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
  } else if (OSdisplay() && onMainThread()) {
    tqfMoreWndDlg dialog(true);
    place = dialog.run();
  }
  // The dialog has gone before the window comes forward.
  if (place > 0) doWndmenu(kFirstWindowLine - 1 + place, 0, 1);
  return 0;
}
