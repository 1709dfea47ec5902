// The event recipient dialog's window: layout, painting, the list of the
// bus's programs, the buttons, keys and clicks, and its modal loop.

#include "app/recipdialog.h"

#include "app/aerecipients.h"
#include "app/dlgplaces.h"
#include "core/util/resources.h"
#include "library/convtext.h"
#include "platform/busdoor.h"
#include "platform/busicons.h"
#include "platform/hwnd.h"
#include "platform/ostext.h"
#include "platform/oswindow.h"
#include "platform/storedpict.h"
#include "platform/userbreak.h"
#include "platform/wndevents.h"
#include "platform/wndtheme.h"

namespace {

// The texts: the column heading, the buttons.
constexpr int32_t kResHeading = 553;
constexpr int32_t kResReload = 557, kResOK = 558, kResCancel = 559;
// The layout.
using dlgplaces::kMargin;
constexpr int32_t kTitleTop = 8, kPromptTop = 28, kHeadingTop = 48, kListTop = 66;
constexpr int16_t kTitleSize = 11;
constexpr uint32_t kHeadingBack = 0xDCDCDC;
// A program's icon in its line: 16 pixels square, inset from the left.
constexpr int32_t kIconSide = 16, kIconInset = 3;
using convtext::text;
using dlgdraw::inside;

}  // namespace

recipientdialog::recipientdialog(const std::string& title, const std::string& prompt)
    : mTitle(title), mPrompt(prompt) {
  mHeading = text(kResHeading);
  mReload = text(kResReload);
  mOK = text(kResOK);
  mCancel = text(kResCancel);
  loadProcesses();
  openwindow(mTitle, kWidth, kHeight);
}

// The programs on the bus, line 1 current, each with its desktop icon
// when it has one.
void recipientdialog::loadProcesses() {
  mLines = recipients::loadProcesses();
  mIcons.assign(mLines.size(), {});
  for (size_t k = 0; k < mLines.size(); ++k) {
    const size_t tab = mLines[k].find('\t');
    if (tab == std::string::npos) continue;
    const std::string png = busprogramicon(mLines[k].substr(tab + 1));
    if (!png.empty())
      GDIconvFromSysPict(reinterpret_cast<const uint8_t*>(png.data()), static_cast<int32_t>(png.size()), mIcons[k]);
  }
  mCurrent = mLines.empty() ? -1 : 0;
}

qrect recipientdialog::fieldrect(int32_t field) const {
  const dlgplaces::places p = dlgplaces::listandbuttons(kWidth, kHeight, kListTop);
  switch (field) {
    case kFieldOK: return p.ok;
    case kFieldCancel: return p.cancel;
    // Reload at the foot's other end.
    case kFieldReload: return qrect{p.ok.top, kMargin, p.ok.bottom, kMargin + dlgplaces::kButtonWidth - 1};
    case kFieldList: return p.list;
    default: return qrect{};
  }
}

void recipientdialog::paint(HDCstruct* dc) {
  theme::fill(dc, qrect{0, 0, kHeight - 1, kWidth - 1}, dlgdraw::kBackground);
  dlgdraw::text(dc, kMargin, kTitleTop, mTitle, kTitleSize, dlgdraw::kText, 1);
  if (!mPrompt.empty()) dlgdraw::text(dc, kMargin, kPromptTop, mPrompt);
  const qrect list = fieldrect(kFieldList);
  theme::fill(dc, qrect{kHeadingTop, list.left, kListTop - 1, list.right}, kHeadingBack);
  dlgdraw::text(dc, list.left + 4, kHeadingTop + 1, mHeading);
  // A line shows the program's name and, after its tab, where it runs from;
  // a line with an icon shows the icon first and its text after it.
  std::vector<std::string> shown;
  for (const std::string& l : mLines) {
    const size_t tab = l.find('\t');
    shown.push_back(tab == std::string::npos ? l : l.substr(0, tab) + "   " + l.substr(tab + 1));
  }
  std::vector<std::string> plain = shown;
  for (size_t k = 0; k < plain.size() && k < mIcons.size(); ++k)
    if (!mIcons[k].empty()) plain[k].clear();
  dlgdraw::listbox(dc, list, plain, 0, mCurrent, true);
  for (size_t k = 0; k < mIcons.size() && k < shown.size(); ++k) {
    if (mIcons[k].empty()) continue;
    const qrect row = dlgdraw::listrow(list, static_cast<int32_t>(k), 0);
    if (row.bottom >= list.bottom) break;
    const int32_t top = row.top + (row.bottom - row.top + 1 - kIconSide) / 2;
    const qrect icon{top, row.left + kIconInset, top + kIconSide - 1, row.left + kIconInset + kIconSide - 1};
    GDIdrawPicture(dc, mIcons[k].data(), static_cast<int32_t>(mIcons[k].size()), 0, &icon, false, true);
    dlgdraw::text(dc, icon.right + kIconInset + 1, row.top + 2, shown[k], dlgdraw::kFontSize, dlgdraw::kText, 0, true);
  }
  dlgdraw::button(dc, fieldrect(kFieldReload), mReload, false);
  dlgdraw::button(dc, fieldrect(kFieldCancel), mCancel, false);
  dlgdraw::button(dc, fieldrect(kFieldOK), mOK, true);
}

void recipientdialog::press(int32_t field) {
  switch (field) {
    case kFieldOK: {
      // A program that quit since the list was made: message 554 (shown by
      // the choice) and the dialog stays open.
      if (mCurrent < 0 || mCurrent >= static_cast<int32_t>(mLines.size())) return;
      const std::string bus = recipients::getProcessDesc(mLines[static_cast<size_t>(mCurrent)]);
      if (bus.empty()) return;
      mChosen = bus;
      mResult = 0;
      mDone = true;
      return;
    }
    case kFieldCancel:
      mResult = kAEErrUserCanceled;
      mDone = true;
      return;
    case kFieldReload:
      loadProcesses();
      redraw();
      return;
    default: return;
  }
}

void recipientdialog::key(int32_t sym) {
  if (sym == SDLK_ESCAPE) return press(kFieldCancel);
  if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) return press(kFieldOK);
  if (movecurrent(sym, mCurrent, static_cast<int32_t>(mLines.size()))) redraw();
}

void recipientdialog::click(int32_t x, int32_t y, int32_t clicks) {
  for (int32_t field : {kFieldOK, kFieldCancel, kFieldReload})
    if (inside(fieldrect(field), x, y)) {
      press(field);
      return;
    }
  const qrect list = fieldrect(kFieldList);
  const int32_t row = dlgdraw::listhit(list, static_cast<int32_t>(mLines.size()), 0, x, y);
  if (row < 0) return;
  mCurrent = row;
  redraw();
  if (clicks >= 2) press(kFieldOK);
}

int16_t recipientdialog::run(std::string& busname) {
  // An interrupt from the terminal (Ctrl-C, SIGTERM) ends the dialog as a
  // Cancel, so that the method that asked is broken off and the run ends.
  runloop();
  busname = mChosen;
  return mResult;
}
