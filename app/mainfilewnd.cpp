// The main file dialog's window: its list from the dialog's lines, its
// layout and painting, its keys and clicks, the answer it gives, and its
// place as the dialog's user in the program.

#include "app/mainfilewnd.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "library/convtext.h"
#include "platform/dlgdraw.h"
#include "platform/oswindow.h"
#include "platform/wndtheme.h"
#include "platform/xthread.h"

namespace {

// The texts: the dialog's title and the buttons.
constexpr int32_t kResTitle = 17340;
constexpr int32_t kResOK = 558, kResCancel = 559;
// The layout.
constexpr int32_t kMargin = 12;
constexpr int32_t kListTop = 12;
constexpr int32_t kButtonWidth = 80, kButtonHeight = 22;
using convtext::text;
using dlgdraw::inside;

}  // namespace

tqfMainfileWnd::tqfMainfileWnd(const tqfMainfile& dialog, bool show) {
  mTitle = text(kResTitle);
  mOK = text(kResOK);
  mCancel = text(kResCancel);
  for (int32_t i = 1; i <= dialog.list().lineCount(); ++i) {
    std::string line;
    dialog.list().getLine(i, line);
    mLines.push_back(line);
  }
  mCurrent = dialog.list().curLine() - 1;
  if (mCurrent >= static_cast<int32_t>(mLines.size())) mCurrent = -1;
  if (show) openwindow(mTitle, kWidth, kHeight);
}

qrect tqfMainfileWnd::fieldrect(int32_t field) const {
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

void tqfMainfileWnd::paint(HDCstruct* dc) {
  theme::fill(dc, qrect{0, 0, kHeight - 1, kWidth - 1}, dlgdraw::kBackground);
  dlgdraw::listbox(dc, fieldrect(kFieldList), mLines, mFirst, mCurrent, false);
  dlgdraw::button(dc, fieldrect(kFieldCancel), mCancel, false);
  dlgdraw::button(dc, fieldrect(kFieldOK), mOK, true);
}

void tqfMainfileWnd::press(int32_t field) {
  if (field != kFieldOK && field != kFieldCancel) return;
  // OK takes the current line (none: the dialog's choice stays as it is).
  const bool ok = field == kFieldOK;
  mChoice = mainfilechoice{ok && mCurrent >= 0 ? mCurrent + 1 : 0, 0, ok ? tqfMainfile::kOK : tqfMainfile::kCancel, 0};
  mDone = true;
}

void tqfMainfileWnd::openline() {
  if (mCurrent < 0 || mCurrent >= static_cast<int32_t>(mLines.size())) return;
  mChoice = mainfilechoice{mCurrent + 1, tqfMainfile::kCodeOpenLine, 0, tqfMainfile::kListField};
  mDone = true;
}

void tqfMainfileWnd::key(int32_t sym) {
  if (sym == SDLK_ESCAPE) return press(kFieldCancel);
  if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) {
    // Return opens the current line; with none it is OK.
    if (mCurrent >= 0) return openline();
    return press(kFieldOK);
  }
  if (!movecurrent(sym, mCurrent, static_cast<int32_t>(mLines.size()))) return;
  // The current line stays in sight.
  const qrect list = fieldrect(kFieldList);
  const int32_t rows = std::max(1, (list.bottom - list.top - 1) / dlgdraw::kRowHeight);
  if (mCurrent < mFirst) mFirst = mCurrent;
  if (mCurrent >= mFirst + rows) mFirst = mCurrent - rows + 1;
  redraw();
}

void tqfMainfileWnd::click(int32_t x, int32_t y, int32_t clicks) {
  for (int32_t field : {kFieldOK, kFieldCancel})
    if (inside(fieldrect(field), x, y)) {
      press(field);
      return;
    }
  const int32_t row = dlgdraw::listhit(fieldrect(kFieldList), static_cast<int32_t>(mLines.size()), mFirst, x, y);
  if (row < 0) return;
  mCurrent = row;
  redraw();
  if (clicks >= 2) openline();
}

mainfilechoice tqfMainfileWnd::run() {
  runloop();
  return mChoice;
}

bool answermainfilewindow(const tqfMainfile& dialog, mainfilechoice& choice) {
  if (!OSdisplay() || !onMainThread()) return false;
  tqfMainfileWnd window(dialog, true);
  choice = window.run();
  return true;
}

namespace {

// Before main runs: the program's user of the main file dialog.
const bool kInstalled = (setmainfileuser(&answermainfilewindow), true);

}  // namespace
