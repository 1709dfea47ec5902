// The bars of an open window instance: its status bar, made from its class
// and shown, hidden and moved as methods and the class say.

#include <algorithm>

#include "fields/tqfstatusbar.h"
#include "library/inherit.h"
#include "platform/hwnd.h"
#include "windows/wndopen.h"
#include "windows/wrprops.h"

namespace {

// The window components of a status bar: at the bottom, and at the two
// other positions.
constexpr int32_t kStatusComponent = 128, kStatusComponentOther = 2048;
constexpr int32_t kMostStatusPosition = 2;
// Showing and hiding a field's window.
constexpr unsigned long kShow = 5, kHide = 0;

void showbar(tqfStatusbar* bar, bool show) {
  if (show)
    bar->state(4) &= static_cast<uchar>(~tqfld::kState4UserInvisible);
  else
    bar->state(4) |= tqfld::kState4UserInvisible;
  if (bar->haswindow()) WNDshowWindow(bar->frameHwnd(), show ? kShow : kHide);
}

}  // namespace

int32_t tqfWndopen::getStatusBarCompID(int32_t position) {
  return position == 1 || position == 2 ? kStatusComponentOther : kStatusComponent;
}

tqfStatusbar* tqfWndopen::getstatusbar() const {
  return tqfld::isValid(mStatusBar) && mStatusBar->uniqueid() == mStatusUnique ? mStatusBar : nullptr;
}

tqfStatusbar* tqfWndopen::setWndStatusBar(uchar show, int32_t position) {
  position = std::clamp(position, 0, kMostStatusPosition);
  tqfStatusbar* bar = getstatusbar();
  if (bar != nullptr) {
    if (position != mStatusPos && bar->haswindow())
      WNDchangeComponentId(bar->frameHwnd(), static_cast<unsigned long>(getStatusBarCompID(position)));
    showbar(bar, show != 0);
  } else if (show) {
    classholder cls(getfref());
    const int32_t height = cls.get() ? wrprops::getstatusbarht(*cls.get()) : wrprops::kStatusTextHeight;
    FLDcreateStruct create;
    create.kind = tqfStatusbar::kKind;
    create.parent = this;
    create.insertafter = lastchild();
    bar = new tqfStatusbar(&create);
    // The class's panes and help pane; its texts are worked out where the
    // instance's methods run.
    const wrprops::statusbar stored = cls.get() ? wrprops::getstatusbar(*cls.get()) : wrprops::statusbar{1, {}};
    bar->setPaneCount(static_cast<int16_t>(std::max<size_t>(stored.panes.size(), 1)), wrprops::kNewPaneWidth,
                      wrprops::kNewPaneFlags);
    for (size_t k = 0; k < stored.panes.size(); ++k) {
      const auto pane = static_cast<int16_t>(k + 1);
      bar->setPaneFlags(pane, stored.panes[k].flags);
      bar->setPaneWidth(pane, stored.panes[k].width);
    }
    bar->setHelpMsgPane(static_cast<int16_t>(stored.helppane));
    if (mInst != nullptr) bar->setlocation(mInst->getloc());
    bar->setbounds(0, 0, height, width());
    if (haswindow()) {
      qrect client;
      WNDgetClientRect(hwnd(), &client);
      create.parentwnd = hwnd();
      create.componentid = getStatusBarCompID(position);
      create.rect = qrect{0, 0, height - 1, client.right};
      bar->setup(&create);
    }
    mStatusBar = bar;
    mStatusUnique = bar->uniqueid();
  }
  mStatusPos = position;
  mBarBits = show ? mBarBits | kBarStatus : mBarBits & static_cast<uchar>(~kBarStatus);
  return bar;
}
