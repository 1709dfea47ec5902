// Toolbars: their display options, and the row of tool groups a window's
// toolbar lays out and draws behind.
#include "fields/tqftoolbar.h"

#include <algorithm>

#include "core/util/config.h"
#include "fields/tqftoolgroup.h"
#include "fields/tqwfld.h"
#include "platform/gdicolor.h"
#include "platform/hwnd.h"
#include "platform/wndtheme.h"

bool gStyle97Tracking = false;

namespace {

// The nibbles of the options value: docked program bars, the floating
// one, window toolbars.
constexpr int kDockedShift = 0, kFloatingShift = 4, kWindowShift = 8;
// The windows whose toolbars may show large icons.
constexpr int32_t kOpenWindowKind = 700;

int32_t barkind(const FLDcreateStruct* create) {
  if (create == nullptr) return tqfToolbar::kProgramKind;
  return create->kind == static_cast<uint32_t>(tqfToolbar::kDesignKind) ? tqfToolbar::kDesignKind
                                                                         : tqfToolbar::kWindowKind;
}

bool vertical(int16_t position) { return position == tqfToolbar::kLeft || position == tqfToolbar::kRight; }

}  // namespace

tqfToolbar::tqfToolbar(FLDcreateStruct* create, int16_t position, uchar edgeMask, uchar flag)
    : tqfld(barkind(create), create), mPosition(position), mEdgeMask(edgeMask), mFlags(flag ? 1 : 0) {
  getDefaultOptions(mOptions[0], mOptions[1], mOptions[2]);
  setBackgroundFill(0, forecolour(), theme::kMenuBar);
  state(1) |= kState1NeverCurrent;
}

tqfToolbar::~tqfToolbar() {
  // The groups are children and go with the bar; none keeps it.
  for (tqfToolGroup* g : mGroups) g->setToolbar(nullptr);
}

void tqfToolbar::setFlags() {
  tqfld::setFlags();
  state(1) |= kState1NotTabStop | kState1CannotBeCurrent;
}

void tqfToolbar::setOptions(uchar first, uchar second, uchar third, uchar redraw) {
  mOptions[0] = first ? 1 : 0;
  mOptions[1] = second ? 1 : 0;
  mOptions[2] = third && !vertical(mPosition) ? 1 : 0;
  if (redraw) inval();
}

void tqfToolbar::getDefaultOptions(uchar& first, uchar& second, uchar& third) const {
  int32_t all = kOptionsDefault;
  CFGgetConfigLong(cfgToolbarOptions, kOptionsItem, all, kOptionsDefault);
  const int shift = isWindowToolbar() ? kWindowShift : mPosition == kFloating ? kFloatingShift : kDockedShift;
  const int32_t family = (all >> shift) & 0xF;
  first = (family >> 1) & 1;
  second = (family >> 2) & 1;
  third = vertical(mPosition) ? 0 : (family >> 3) & 1;
  // With the nibble's first bit, large icons are for the toolbars of open
  // windows and of the window class editor only.
  if (isWindowToolbar() && (family & 1)) {
    const tqwfld* const window = const_cast<tqfToolbar*>(this)->getWrfmtField();
    if (window == nullptr || (window->kind() != kOpenWindowKind && window->kind() != tqfld::kWindowEditorKind)) second = 0;
  }
}

void tqfToolbar::inval() {
  mRepaint = true;
  if (haswindow()) tqfld::inval(static_cast<const qrect*>(nullptr));
}

bool tqfToolbar::addToolGroup(tqfToolGroup* group, tqfToolGroup* before) {
  if (group == nullptr || group->parent() != this || std::find(mGroups.begin(), mGroups.end(), group) != mGroups.end())
    return false;
  mGroups.insert(std::find(mGroups.begin(), mGroups.end(), before), group);
  group->setToolbar(this);
  group->setEnabled(mEnabled);
  rebuildToolGroups();
  return true;
}

void tqfToolbar::removeFromChains(tqfToolGroup* group) { std::erase(mGroups, group); }

bool tqfToolbar::removeToolgroup(tqfToolGroup* group) {
  if (std::find(mGroups.begin(), mGroups.end(), group) == mGroups.end()) return false;
  delete group;  // takes itself off the bar
  rebuildToolGroups();
  return true;
}

tqfToolGroup* tqfToolbar::findToolgroup(int16_t number) const {
  for (tqfToolGroup* g : mGroups)
    if (g->builtinNumber() == number) return g;
  return nullptr;
}

void tqfToolbar::setEnabled(uchar on) {
  mEnabled = on ? 1 : 0;
  for (tqfToolGroup* g : mGroups) g->setEnabled(mEnabled);
}

void tqfToolbar::rebuildToolGroups() {
  if (!haswindow()) return;
  qrect client;
  WNDgetClientRect(hwnd(), &client);
  int32_t left = client.left + kBarInset;
  for (tqfToolGroup* g : mGroups) {
    if (!g->haswindow()) continue;
    const int32_t width = g->getTotalWidth();
    WNDmoveWindow(g->frameHwnd(), left, client.top, width, client.bottom - client.top + 1, 1);
    left += width + kGroupGap;
  }
  inval(static_cast<const qrect*>(nullptr));
}

bool tqfToolbar::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  qrect client;
  WNDgetClientRect(hwnd, &client);
  theme::fill(ps->dc, client, GDIresolveColor(backcolour()));
  return true;
}
