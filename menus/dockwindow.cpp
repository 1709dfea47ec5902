// The top toolbar's strip: its tools laid out from the instances docked at
// the top, painted as theme bevel buttons, and their clicks.

#include "menus/dockwindow.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "core/text/strxxx.h"
#include "menus/mbarwindow.h"
#include "menus/menutrack.h"
#include "menus/toolbars.h"
#include "menus/toolgroupinst.h"
#include "library/instance.h"
#include "platform/fontcache.h"
#include "platform/fontmetrics.h"
#include "platform/fonts.h"
#include "platform/gdi.h"
#include "platform/oswindow.h"
#include "platform/textdraw.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"
#include "platform/wndtheme.h"

namespace {

constexpr int16_t kTopToolbar = 0;
constexpr int16_t kFontSize = 11;
constexpr int32_t kSansFamily = 3;
// A tool is its text's width and 8 on each side; groups stand 10 apart.
constexpr int32_t kToolPad = 8, kToolGap = 2, kGroupGap = 10, kLeftEdge = 4, kToolTop = 3, kLeastTool = 28;
constexpr uint32_t kText = 0x000000, kTextDisabled = 0x909090, kEdge = 0xB4B4B4;

dockwindow* gDock = nullptr;

GDItextSpecStruct toolspec() {
  GDItextSpecStruct spec;
  spec.font = qfnt{kFontSize, xFONTfamilyFontNumber(kSansFamily), 0, 0, 0};
  spec.colour = kText;
  return spec;
}

}  // namespace

dockwindow::dockwindow() {
  qrect screen;
  doGetMainScreen(&screen);
  const int32_t top = screen.top + (menubarwindow::current() ? menubarwindow::kHeight : 0);
  const qrect g{top, screen.left, top + kHeight - 1, screen.right};
  mOS = std::make_unique<OSwindow>(g, 0);
  qrect local{0, 0, kHeight - 1, g.right - g.left};
  WNDborderStruct none;
  mHwnd = doCreateWindow(nullptr, mOS.get(), kWSvisible, 0, this, &local, &none);
}

dockwindow::~dockwindow() {
  show(false);
  HWNDstruct* const h = mHwnd;
  mHwnd = nullptr;
  if (WNDisValid(h)) WNDdestroyWindow(h);
  mOS.reset();
}

dockwindow* dockwindow::current() { return gDock; }

void dockwindow::close() {
  delete gDock;
  gDock = nullptr;
}

void dockwindow::show(bool on) {
  if (on == mShown) return;
  mShown = on;
  WNDshowTopLevel(mOS.get(), on);
  GDIrestrictScreenRect(1, on ? kHeight : 0);
  tqwnd::getWorkingRect(tqwnd::smCurrentWorkingRect);
}

void dockwindow::refresh() {
  const bool wanted = gTLBmanager != nullptr && gTLBmanager->visibleToolbar(kTopToolbar) &&
                      !gTLBmanager->instances(kTopToolbar).empty();
  if (!wanted && gDock == nullptr) return;
  if (gDock == nullptr) gDock = new dockwindow();
  gDock->layout();
  gDock->show(wanted && !gDock->mTools.empty());
  if (WNDisValid(gDock->mHwnd)) WNDinvalidateRect(gDock->mHwnd, nullptr);
}

void dockwindow::layout() {
  mTools.clear();
  if (gTLBmanager == nullptr) return;
  const GDItextSpecStruct spec = toolspec();
  int32_t left = kLeftEdge;
  for (toolgroupinst* inst : gTLBmanager->instances(kTopToolbar)) {
    if (!superinst::isvalid(inst) || inst->hidden()) continue;
    for (short n = 1; n <= inst->toolcount(); n++) {
      tool t;
      t.inst = inst;
      t.n = n;
      str255 text;
      inst->tooltext(n, text);
      t.text = std::string(text.view());
      t.enabled = inst->toolenabled(n);
      const int32_t width = std::max(kLeastTool, menutextwidth(t.text, t.text.size(), spec) + 2 * kToolPad);
      t.r = qrect{kToolTop, left, kHeight - 1 - kToolTop, left + width - 1};
      left += width + kToolGap;
      mTools.push_back(std::move(t));
    }
    left += kGroupGap;
  }
}

bool dockwindow::take(const SDL_Event& e) {
  if (e.type != SDL_MOUSEBUTTONDOWN || !mShown || e.button.windowID != mOS->id()) return false;
  if (e.button.button != SDL_BUTTON_LEFT) return true;
  for (const tool& t : mTools) {
    if (e.button.x < t.r.left || e.button.x > t.r.right || e.button.y < t.r.top || e.button.y > t.r.bottom) continue;
    // The click may close the instance: the tools are laid out again.
    if (t.enabled && superinst::isvalid(t.inst)) t.inst->doclick(t.n);
    refresh();
    break;
  }
  return true;
}

void dockwindow::paint(HDCstruct* dc, const qrect& client) {
  theme::drawMenuBarBackground(dc, client);
  theme::line(dc, client.left, client.bottom, client.right, client.bottom, kEdge);
  GDItextSpecStruct spec = toolspec();
  GDIstartText(dc, &spec);
  const int32_t height = GDIfontPart(&spec.font, 0, kFontPartHeight);
  for (const tool& t : mTools) {
    theme::button b;
    b.kind = theme::kSmallBevel;
    b.state = t.enabled ? theme::kActive : theme::kInactive;
    theme::drawButton(dc, t.r, b);
    GDIsetTextColor(dc, t.enabled ? kText : kTextDisabled);
    const int32_t top = t.r.top + (t.r.bottom - t.r.top + 1 - height) / 2;
    GDIdrawText(dc, t.r.left + kToolPad, top, reinterpret_cast<const uchar*>(t.text.data()),
                static_cast<int16_t>(std::min<size_t>(t.text.size(), INT16_MAX)), kJstLeft);
  }
  GDIendText(dc, &spec);
}
