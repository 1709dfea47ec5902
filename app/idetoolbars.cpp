// Setting up the development environment's tool groups at start-up, and
// the IDE toolbars dialog that chooses them.

#include "app/idetoolbars.h"

#include "core/util/config.h"
#include "menus/toolbars.h"
#include "platform/tqwnd.h"
#include "windows/ownwindow.h"

namespace {

int32_t groupof(size_t i) { return kIdeToolgroupFirst + kIdeToolgroupStep * static_cast<int32_t>(i); }

// Shows the chosen groups and takes the others off their toolbars.
void applychoice(const std::array<uchar, kIdeToolgroupCount>& chosen) {
  if (gTLBmanager == nullptr) return;
  for (size_t i = 0; i < chosen.size(); ++i) {
    const int32_t group = groupof(i);
    if (!chosen[i])
      gTLBmanager->removeToolGroup(group);
    else if (gTLBmanager->findToolgroup(group) < 0)
      gTLBmanager->addToolGroup(0, group);
  }
}

}  // namespace

void setupToolBar() {
  if (gTLBmanager == nullptr) return;
  for (int16_t i = 0; i < kIdeToolgroupCount; ++i) {
    const int32_t group = kIdeToolgroupFirst + kIdeToolgroupStep * i;
    int32_t shown = 1;
    CFGgetConfigLong(cfgIdeToolbars, kIdeToolgroupItemFirst + i, shown, 1);
    if (shown == 0 || gTLBmanager->findToolgroup(group) >= 0) continue;
    gTLBmanager->addToolGroup(0, group);
    // The standard group's buttons that need a library follow the
    // libraries once that group has its tool objects; the groups here are
    // names on a toolbar and have none yet.
  }
}

tqfToolbarIDE::tqfToolbarIDE() : tqwfld(kKind) {
  for (size_t i = 0; i < mLines.size(); ++i) {
    int32_t shown = 1;
    CFGgetConfigLong(cfgIdeToolbars, kIdeToolgroupItemFirst + static_cast<int32_t>(i), shown, 1);
    mLines[i] = mStored[i] = shown != 0 ? 1 : 0;
  }
  setWind(new tqwnd(this, qrect{}, 0, 0));
  mWnd->tofront(1, 1);
}

tqfToolbarIDE::~tqfToolbarIDE() {
  deleteownwindow(this);
}

tqfToolbarIDE* tqfToolbarIDE::find() {
  return findwindowfield<tqfToolbarIDE>();
}

void tqfToolbarIDE::select(int16_t line, uchar on) {
  if (line >= 1 && line <= kIdeToolgroupCount) mLines[static_cast<size_t>(line - 1)] = on ? 1 : 0;
}

void tqfToolbarIDE::ok() {
  for (size_t i = 0; i < mLines.size(); ++i)
    CFGsetConfigLong(cfgIdeToolbars, kIdeToolgroupItemFirst + static_cast<int32_t>(i), mLines[i]);
  applychoice(mLines);
  delete this;
}

void tqfToolbarIDE::cancel() {
  applychoice(mStored);
  delete this;
}

int16_t doToolbarsIDE() {
  if (tqfToolbarIDE* open = tqfToolbarIDE::find())
    open->getwnd()->tofront(1, 1);
  else
    new tqfToolbarIDE();
  return 0;
}
