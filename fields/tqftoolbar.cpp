// Toolbars: their display options, and the row of tool groups a window's
// toolbar lays out and draws behind.
#include "fields/tqftoolbar.h"

#include <algorithm>

#include "core/util/config.h"
#include "fields/fldhelps.h"
#include "fields/tqftoolgroup.h"
#include "fields/tqwfld.h"
#include "platform/gdibuttons.h"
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
  mLaidWidth = client.right - client.left + 1;
  checkOverflow(client);
  inval(static_cast<const qrect*>(nullptr));
}

uint32_t tqfToolbar::WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                             unsigned long extra) {
  const uint32_t answer = tqfld::WndProc(h, msg, wParam, lParam, extra);
  if (msg == kWMposChanged && h == hwnd() && isWindowToolbar()) {
    qrect client;
    WNDgetClientRect(h, &client);
    if (client.right - client.left + 1 != mLaidWidth) rebuildToolGroups();
  }
  return answer;
}

void tqfToolbar::checkOverflow(const qrect& client) {
  // Only a window's toolbar along the top or the bottom overflows. An
  // object goes when its right edge reaches the bar's right side, and
  // then every object reaching into the arrows button goes with it; one
  // left of the button stays.
  const bool overflows = isWindowToolbar() && (mPosition == kTop || mPosition == kBottom);
  const int32_t right = client.right + 1;
  const auto edge = [](const tqfToolGroup* g, const tqfToolObj* t) {
    qrect group, tool = t->getRect();
    g->getHwndRect(&group);
    return group.left + tool.right + 1;
  };
  bool any = false;
  for (const tqfToolGroup* g : mGroups)
    for (const auto& t : g->tools())
      if (overflows && g->haswindow() && t->field() != nullptr && edge(g, t.get()) >= right) any = true;
  mOverflowCount = 0;
  for (tqfToolGroup* g : mGroups)
    for (const auto& t : g->tools()) {
      const bool out = any && g->haswindow() && t->field() != nullptr && edge(g, t.get()) >= right - kArrowsWidth;
      t->setIsOverflow(out ? 1 : 0);
      if (out) mOverflowCount++;
    }
  // The groups leave the button's room free for its clicks.
  if (mOverflowCount == 0) return;
  for (tqfToolGroup* g : mGroups) {
    if (!g->haswindow()) continue;
    qrect r;
    g->getHwndRect(&r);
    const int32_t room = right - kArrowsWidth - r.left;
    if (r.right >= right - kArrowsWidth)
      WNDmoveWindow(g->frameHwnd(), r.left, r.top, std::max(0, room), r.bottom - r.top + 1, 1);
  }
}

std::vector<tqfToolObj*> tqfToolbar::overflowtools() const {
  std::vector<tqfToolObj*> out;
  for (const tqfToolGroup* g : mGroups)
    for (const auto& t : g->tools())
      if (t->isOverflow() && t->field() != nullptr) out.push_back(t.get());
  return out;
}

qrect tqfToolbar::arrowsrect() const {
  if (mOverflowCount == 0 || !haswindow()) return qrect{0, 0, -1, -1};
  qrect client;
  WNDgetClientRect(hwnd(), &client);
  return qrect{client.top, client.right - kArrowsWidth + 1, client.bottom, client.right};
}

bool tqfToolbar::popupoverflow(const qkey& key, uchar mayRunMethods) {
  const std::vector<tqfToolObj*> tools = overflowtools();
  const qrect arrows = arrowsrect();
  if (tools.empty() || arrows.right < arrows.left) return false;
  std::vector<fldmenuservice::menuline> lines;
  for (size_t k = 0; k < tools.size(); ++k) {
    const tqfToolObj* t = tools[k];
    const std::string text = t->tooltip().empty() ? std::to_string(t->ident()) : t->tooltip();
    lines.push_back({static_cast<int32_t>(k + 1), text, t->isEnabled(), t->selected()});
  }
  // At half the button's height, at its right side.
  const qpoint at{(arrows.top + arrows.bottom + 1) / 2, arrows.right};
  bool opened = false;
  const int32_t picked = fldmenusvc().popuplines(kOverflowMenu, hwnd(), at, lines, opened);
  if (picked < 1 || picked > static_cast<int32_t>(tools.size())) return opened;
  tqfToolObj* tool = tools[static_cast<size_t>(picked - 1)];
  if (tool->isEnabled()) tool->group()->toolclicked(tool, key, mayRunMethods);
  return true;
}

bool tqfToolbar::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  // The overflow menu opens on a press of the arrows, but not in the
  // window class editor.
  if (msg == kWMlButtonDown && point != nullptr && kind() == kWindowKind) {
    const qrect arrows = arrowsrect();
    if (GDIptInRect(&arrows, point)) return popupoverflow(key ? *key : qkey{}, mayRunMethods);
  }
  return tqfld::mouse(hwnd, msg, key, point, mayRunMethods);
}

bool tqfToolbar::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  qrect client;
  WNDgetClientRect(hwnd, &client);
  theme::fill(ps->dc, client, GDIresolveColor(backcolour()));
  qrect arrows = arrowsrect();
  if (arrows.right >= arrows.left) GDIDrawToolbarArrows(ps->dc, &arrows, kind() == kDesignKind ? 16 : 0);
  return true;
}
