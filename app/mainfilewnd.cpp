// The main file dialog's window: its list from the dialog's lines, the
// answer it gives, and its place as the dialog's user in the program.

#include "app/mainfilewnd.h"

#include <string>

#include "platform/oswindow.h"
#include "platform/xthread.h"

namespace {

// The dialog's title.
constexpr int32_t kResTitle = 17340;

}  // namespace

tqfMainfileWnd::tqfMainfileWnd(const tqfMainfile& dialog, bool show) : listdialog(kResTitle) {
  for (int32_t i = 1; i <= dialog.list().lineCount(); ++i) {
    std::string line;
    dialog.list().getLine(i, line);
    mLines.push_back(line);
  }
  mCurrent = dialog.list().curLine() - 1;
  if (mCurrent >= static_cast<int32_t>(mLines.size())) mCurrent = -1;
  if (show) openlistwindow();
}

void tqfMainfileWnd::press(int32_t field) {
  if (field != kFieldOK && field != kFieldCancel) return;
  // OK takes the current line (none: the dialog's choice stays as it is).
  const bool ok = field == kFieldOK;
  mChoice = mainfilechoice{ok && mCurrent >= 0 ? mCurrent + 1 : 0, 0, ok ? tqfMainfile::kOK : tqfMainfile::kCancel, 0};
  mDone = true;
}

void tqfMainfileWnd::openline() {
  if (mCurrent < 0 || mCurrent >= static_cast<int32_t>(mLines.size())) return press(kFieldOK);
  mChoice = mainfilechoice{mCurrent + 1, tqfMainfile::kCodeOpenLine, 0, tqfMainfile::kListField};
  mDone = true;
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
