// The more-windows dialog: its list of the listed windows' titles, its
// buttons, its modal loop, and carrying out the choice through the Window
// menu's own numbering.

#include "app/morewnd.h"

#include <algorithm>
#include <cctype>

#include "app/wndmenu.h"
#include "core/util/resources.h"
#include "library/convtext.h"
#include "platform/oswindow.h"
#include "platform/xthread.h"

namespace {

constexpr int32_t kFirstWindowLine = 8500;
// The texts: the dialog's title and the title left out of the list (up
// to its '~').
constexpr int32_t kResTitle = 6004;
constexpr int32_t kResLeftOut = 32080;
using convtext::text;

morewindowsanswer sAnswer = nullptr;

bool sameignoringcase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

tqfMoreWndDlg::tqfMoreWndDlg(bool show) : listdialog(kResTitle) {
  loadlist();
  if (show) openlistwindow();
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
