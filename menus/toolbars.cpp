// The toolbar manager's toolbars and the tool groups on them.

#include "menus/toolbars.h"

#include <algorithm>

// Keeps two ordered lists for each toolbar, one of built-in group numbers and one of instance
// pointers, and answers by searching them. Adding first asks the matching find method and refuses
// what it finds, so a group or an instance stands on one toolbar at most; removing and moving
// learn the toolbar the same way. Hidden groups and previous places are kept in side lists, which
// must be tidied when an entry leaves. Instances are not deleted here, and hiding or showing only
// changes this record.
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
  // A group taken off while hidden would otherwise still count as hidden when it is added again.
  std::erase(mHiddenGroups, group);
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
  // The entry is keyed by the bare pointer; left behind, it could be read as the past of a later
  // instance at the same address.
  std::erase_if(mPrevious, [inst](const auto& p) { return p.first == inst; });
  return true;
}

bool toolbarManager::moveInstance(toolgroupinst* inst, int16_t toolbar, size_t index) {
  const int16_t bar = findInstance(inst);
  if (bar < 0 || toolbar < 0 || toolbar >= kToolbars) return false;
  std::vector<toolgroupinst*>& from = mInstances[bar];
  const size_t was = static_cast<size_t>(std::find(from.begin(), from.end(), inst) - from.begin());
  from.erase(from.begin() + static_cast<std::ptrdiff_t>(was));
  // The index was counted with the instance still in the list, and taking it out moved the later
  // ones down: in A B C, moving A before C (index 2, was 0) inserts at 1 and gives B A C.
  if (bar == toolbar && was < index) index--;
  std::vector<toolgroupinst*>& to = mInstances[toolbar];
  to.insert(to.begin() + static_cast<std::ptrdiff_t>(std::min(index, to.size())), inst);
  if (bar != toolbar) {
    // A move along the same toolbar leaves the remembered place alone; a change of toolbar
    // replaces it, so an instance has one entry at most.
    std::erase_if(mPrevious, [inst](const auto& p) { return p.first == inst; });
    mPrevious.emplace_back(inst, place{bar, was});
  }
  return true;
}

toolbarManager::place toolbarManager::previous(const toolgroupinst* inst) const {
  for (const auto& p : mPrevious)
    if (p.first == inst) return p.second;
  return {};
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

bool toolbarManager::toolgroupShown(int32_t group) const {
  return findToolgroup(group) >= 0 && std::find(mHiddenGroups.begin(), mHiddenGroups.end(), group) == mHiddenGroups.end();
}

// Only groups still shown are added, so a second call in a row changes nothing, answers false and
// is not counted.
bool toolbarManager::hideToolgroups() {
  bool changed = false;
  for (const std::vector<int32_t>& bar : mBars)
    for (const int32_t group : bar)
      if (toolgroupShown(group)) {
        mHiddenGroups.push_back(group);
        changed = true;
      }
  if (changed) ++mGroupChanges;
  return changed;
}

bool toolbarManager::restoreToolgroups() {
  // Only groups still on a toolbar come back; one taken off meanwhile is
  // forgotten.
  const bool changed = std::any_of(mHiddenGroups.begin(), mHiddenGroups.end(),
                                   [this](int32_t group) { return findToolgroup(group) >= 0; });
  mHiddenGroups.clear();
  if (changed) ++mGroupChanges;
  return changed;
}
