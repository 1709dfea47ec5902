// The toolbar manager's toolbars, their docking bars and the tool groups
// on them.

#include "menus/toolbars.h"

#include <algorithm>

#include "core/util/config.h"

tqfToolbar::tqfToolbar(int16_t position) : mPosition(position) {
  getDefaultOptions(mOptions[0], mOptions[1], mOptions[2]);
}

void tqfToolbar::setOptions(uchar first, uchar second, uchar third, uchar redraw) {
  mOptions[0] = first ? 1 : 0;
  mOptions[1] = second ? 1 : 0;
  mOptions[2] = third && mPosition != 2 && mPosition != 3 ? 1 : 0;
  if (redraw) inval();
}

void tqfToolbar::getDefaultOptions(uchar& first, uchar& second, uchar& third) const {
  int32_t all = kOptionsDefault;
  CFGgetConfigLong(cfgToolbarOptions, kOptionsItem, all, kOptionsDefault);
  const int32_t family = (all >> (mPosition == 4 ? 4 : 0)) & 0xF;
  first = (family >> 1) & 1;
  second = (family >> 2) & 1;
  third = mPosition == 2 || mPosition == 3 ? 0 : (family >> 3) & 1;
}

toolbarManager* gTLBmanager = nullptr;

bool toolbarManager::addToolGroup(int16_t toolbar, int32_t group) {
  if (toolbar < 0 || toolbar >= kToolbars || findToolgroup(group) >= 0) return false;
  mBars[toolbar].push_back(group);
  return true;
}

bool toolbarManager::removeToolGroup(int32_t group) {
  const int16_t bar = findToolgroup(group);
  if (bar < 0) return false;
  std::erase(mBars[bar], group);
  return true;
}

int16_t toolbarManager::findToolgroup(int32_t group) const {
  for (int16_t bar = 0; bar < kToolbars; ++bar)
    if (std::find(mBars[bar].begin(), mBars[bar].end(), group) != mBars[bar].end()) return bar;
  return -1;
}

std::vector<int32_t> toolbarManager::groups(int16_t toolbar) const {
  if (toolbar < 0 || toolbar >= kToolbars) return {};
  return mBars[toolbar];
}

bool toolbarManager::addInstance(int16_t toolbar, toolgroupinst* inst) {
  if (toolbar < 0 || toolbar >= kToolbars || inst == nullptr || findInstance(inst) >= 0) return false;
  mInstances[toolbar].push_back(inst);
  return true;
}

bool toolbarManager::removeInstance(toolgroupinst* inst) {
  const int16_t bar = findInstance(inst);
  if (bar < 0) return false;
  std::erase(mInstances[bar], inst);
  return true;
}

int16_t toolbarManager::findInstance(const toolgroupinst* inst) const {
  for (int16_t bar = 0; bar < kToolbars; ++bar)
    if (std::find(mInstances[bar].begin(), mInstances[bar].end(), inst) != mInstances[bar].end()) return bar;
  return -1;
}

std::vector<toolgroupinst*> toolbarManager::instances(int16_t toolbar) const {
  if (toolbar < 0 || toolbar >= kToolbars) return {};
  return mInstances[toolbar];
}

tqfToolbar* toolbarManager::toolbar(int16_t toolbar) {
  return toolbar >= 0 && toolbar < kToolbars ? &mDock[toolbar] : nullptr;
}

bool toolbarManager::visibleToolbar(int16_t toolbar) const {
  return toolbar >= 0 && toolbar < kToolbars && mShown[toolbar];
}

void toolbarManager::showToolbar(int16_t toolbar) {
  if (toolbar >= 0 && toolbar < kToolbars) mShown[toolbar] = true;
}

void toolbarManager::hideToolbar(int16_t toolbar) {
  if (toolbar >= 0 && toolbar < kToolbars) mShown[toolbar] = false;
}
