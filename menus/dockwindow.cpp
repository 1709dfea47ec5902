// The top toolbar's strip: its tools laid out from the instances docked at
// the top, painted as theme bevel buttons, and their clicks.

#include "menus/dockwindow.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>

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

constexpr int16_t kFontSize = 11;
constexpr int32_t kSansFamily = 3;
// A tool is its text's width and 8 on each side; groups stand 10 apart.
constexpr int32_t kToolPad = 8, kToolGap = 2, kGroupGap = 10, kLeftEdge = 4, kToolTop = 3, kLeastTool = 28;
constexpr uint32_t kText = 0x000000, kTextDisabled = 0x909090, kEdge = 0xB4B4B4;

constexpr int16_t kDocks = 5;
constexpr int16_t kTopToolbar = 0, kBottomToolbar = 1, kLeftToolbar = 2, kRightToolbar = 3, kFloatingToolbar = 4;
constexpr int32_t kFloatInset = 40;
std::array<dockwindow*, kDocks> gDocks{};
constexpr unsigned kTipTimer = 2;
constexpr int32_t kTipPad = 4, kTipBelow = 4;
constexpr uint32_t kTipBack = 0xFFFFE1, kTipFrame = 0x8A8A8A;

GDItextSpecStruct toolspec() {
  GDItextSpecStruct spec;
  spec.font = qfnt{kFontSize, xFONTfamilyFontNumber(kSansFamily), 0, 0, 0};
  spec.colour = kText;
  return spec;
}

}  // namespace

// The tip's own window: a framed box with the text, on top of the others.
class dockwindow::tip final : public paintedwindow {
 public:
  tip(const std::string& text, const qpoint& at) : mText(text) {
    const GDItextSpecStruct spec = toolspec();
    const int32_t w = menutextwidth(text, text.size(), spec) + 2 * kTipPad;
    const int32_t h = GDIfontPart(&spec.font, 0, kFontPartHeight) + 2 * kTipPad;
    mOS = std::make_unique<OSwindow>(qrect{at.v, at.h, at.v + h - 1, at.h + w - 1}, 0, kOSclassOverlay);
    qrect local{0, 0, h - 1, w - 1};
    WNDborderStruct none;
    mHwnd = doCreateWindow(nullptr, mOS.get(), kWSvisible, 0, this, &local, &none);
    WNDshowTopLevel(mOS.get(), true);
    WNDinvalidateRect(mHwnd, nullptr);
  }
  ~tip() {
    HWNDstruct* const h = mHwnd;
    mHwnd = nullptr;
    if (WNDisValid(h)) WNDdestroyWindow(h);
  }
  OSwindow* os() const { return mOS.get(); }

 private:
  void paint(HDCstruct* dc, const qrect& client) override {
    theme::fill(dc, client, kTipBack);
    theme::frame(dc, client, kTipFrame);
    GDItextSpecStruct spec = toolspec();
    GDIstartText(dc, &spec);
    GDIsetTextColor(dc, kText);
    GDIdrawText(dc, kTipPad, kTipPad, reinterpret_cast<const uchar*>(mText.data()),
                static_cast<int16_t>(std::min<size_t>(mText.size(), INT16_MAX)), kJstLeft);
    GDIendText(dc, &spec);
  }
  std::string mText;
  std::unique_ptr<OSwindow> mOS;
};

dockwindow::dockwindow(int16_t toolbar) : mToolbar(toolbar) {}

dockwindow::~dockwindow() {
  closetip();
  show(false);
  unmake();
}

void dockwindow::unmake() {
  HWNDstruct* const h = mHwnd;
  mHwnd = nullptr;
  if (WNDisValid(h)) WNDdestroyWindow(h);
  mOS.reset();
}

dockwindow* dockwindow::current(int16_t toolbar) {
  return toolbar >= 0 && toolbar < kDocks ? gDocks[static_cast<size_t>(toolbar)] : nullptr;
}

void dockwindow::close() {
  for (dockwindow*& d : gDocks) {
    delete d;
    d = nullptr;
  }
}

bool dockwindow::vertical() const { return mToolbar == kLeftToolbar || mToolbar == kRightToolbar; }

// Where the strip stands: docked along its edge of the main screen (the
// sides between the top and bottom strips), or floating near the working
// area's top right.
qrect dockwindow::frame() const {
  qrect screen;
  doGetMainScreen(&screen);
  const int32_t below = screen.top + GetThemeMenuBarHeight();
  switch (mToolbar) {
    case kTopToolbar: return qrect{below, screen.left, below + kHeight - 1, screen.right};
    case kBottomToolbar: return qrect{screen.bottom - kHeight + 1, screen.left, screen.bottom, screen.right};
    case kLeftToolbar:
    case kRightToolbar: {
      const int32_t top = below + GDIgetScreenRestriction(1), bottom = screen.bottom - GDIgetScreenRestriction(2);
      const int32_t left = mToolbar == kLeftToolbar ? screen.left : screen.right - mExtent + 1;
      return qrect{top, left, bottom, left + mExtent - 1};
    }
    default: {
      qrect area;
      GDIgetScreenRect(kScreenLessTop | kScreenLessBottom | kScreenLessLeft | kScreenLessRight, &area);
      const int32_t top = area.top + kFloatInset, right = area.right - kFloatInset;
      return qrect{top, right - mExtent + 1, top + kHeight - 1, right};
    }
  }
}

// The strip's window stands where frame() says: made again when that moved.
void dockwindow::place() {
  const qrect g = frame();
  const bool shown = mShown;
  if (mOS != nullptr) {
    const qrect b = mOS->bounds();
    if (b.top == g.top && b.left == g.left && b.bottom == g.bottom && b.right == g.right) return;
    show(false);
    unmake();
  }
  mOS = std::make_unique<OSwindow>(g, 0);
  qrect local{0, 0, g.bottom - g.top, g.right - g.left};
  WNDborderStruct none;
  mHwnd = doCreateWindow(nullptr, mOS.get(), kWSvisible, 0, this, &local, &none);
  if (shown) show(true);
}

void dockwindow::show(bool on) {
  if (on == mShown || mOS == nullptr) return;
  mShown = on;
  WNDshowTopLevel(mOS.get(), on);
  // A docked strip keeps its edge of the working area; a floating one none.
  if (mToolbar < kFloatingToolbar)
    GDIrestrictScreenRect(static_cast<short>(mToolbar + 1), on ? (vertical() ? mExtent : kHeight) : 0);
  tqwnd::getWorkingRect(tqwnd::smCurrentWorkingRect);
}

void dockwindow::refresh() {
  for (int16_t n = 0; n < kDocks; n++) {
    const bool wanted =
        gTLBmanager != nullptr && gTLBmanager->visibleToolbar(n) && !gTLBmanager->instances(n).empty();
    dockwindow*& d = gDocks[static_cast<size_t>(n)];
    if (!wanted && d == nullptr) continue;
    if (d == nullptr) d = new dockwindow(n);
    d->layout();
    d->place();
    d->show(wanted && !d->mTools.empty());
    if (WNDisValid(d->mHwnd)) WNDinvalidateRect(d->mHwnd, nullptr);
  }
}

void dockwindow::layout() {
  closetip();
  mHover = -1;
  mTools.clear();
  if (gTLBmanager == nullptr) return;
  const GDItextSpecStruct spec = toolspec();
  // Side strips stack their tools, as wide as the widest.
  int32_t along = kLeftEdge, widest = kLeastTool;
  for (toolgroupinst* inst : gTLBmanager->instances(mToolbar)) {
    if (!superinst::isvalid(inst) || inst->hidden()) continue;
    for (short n = 1; n <= inst->toolcount(); n++) {
      tool t;
      t.inst = inst;
      t.n = n;
      str255 text;
      inst->tooltext(n, text);
      t.text = std::string(text.view());
      t.enabled = inst->toolenabled(n);
      inst->tooltip(n, text);
      t.tip = std::string(text.view());
      const int32_t width = std::max(kLeastTool, menutextwidth(t.text, t.text.size(), spec) + 2 * kToolPad);
      widest = std::max(widest, width);
      const int32_t size = vertical() ? kHeight - 2 * kToolTop : width;
      t.r = vertical() ? qrect{along, kToolTop, along + size - 1, kToolTop + width - 1}
                       : qrect{kToolTop, along, kHeight - 1 - kToolTop, along + width - 1};
      along += size + kToolGap;
      mTools.push_back(std::move(t));
    }
    along += kGroupGap;
  }
  if (vertical()) {
    for (tool& t : mTools) t.r.right = t.r.left + widest - 1;
    mExtent = widest + 2 * kToolTop;
  } else {
    mExtent = along;
  }
}

int32_t dockwindow::toolat(int32_t x, int32_t y) const {
  for (size_t i = 0; i < mTools.size(); i++) {
    const qrect& r = mTools[i].r;
    if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) return static_cast<int32_t>(i);
  }
  return -1;
}

bool dockwindow::take(const SDL_Event& e) {
  if (mOS == nullptr) return false;
  if (e.type == SDL_MOUSEMOTION) {
    const bool here = mShown && e.motion.windowID == mOS->id();
    hover(here ? toolat(e.motion.x, e.motion.y) : -1);
    return false;
  }
  if (e.type != SDL_MOUSEBUTTONDOWN || !mShown || e.button.windowID != mOS->id()) return false;
  closetip();
  if (e.button.button != SDL_BUTTON_LEFT) return true;
  const int32_t i = toolat(e.button.x, e.button.y);
  if (i >= 0) {
    const tool& t = mTools[static_cast<size_t>(i)];
    // The click may close the instance: the tools are laid out again.
    if (t.enabled && superinst::isvalid(t.inst)) t.inst->doclick(t.n);
    refresh();
  }
  return true;
}

void dockwindow::hover(int32_t i) {
  if (i == mHover) return;
  closetip();
  mHover = i;
  if (i >= 0 && !mTools[static_cast<size_t>(i)].tip.empty()) WNDsetTimer(mHwnd, kTipTimer, kTipDelayMs, nullptr);
}

void dockwindow::showtip() {
  WNDkillTimer(mHwnd, kTipTimer);
  if (mHover < 0 || mHover >= static_cast<int32_t>(mTools.size())) return;
  const tool& t = mTools[static_cast<size_t>(mHover)];
  const qrect b = mOS->bounds();
  mTipText = t.tip;
  mTip = std::make_unique<tip>(t.tip, qpoint{b.top + t.r.bottom + kTipBelow, b.left + t.r.left});
  wndevents::updateWindows();
}

void dockwindow::closetip() {
  if (WNDisValid(mHwnd)) WNDkillTimer(mHwnd, kTipTimer);
  mTip.reset();
  mTipText.clear();
}

OSwindow* dockwindow::tipwindow() const { return mTip ? mTip->os() : nullptr; }

uint32_t dockwindow::WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                             unsigned long extra) {
  if (msg == kWMtimer && wParam == kTipTimer) {
    showtip();
    return 0;
  }
  return paintedwindow::WndProc(h, msg, wParam, lParam, extra);
}

void dockwindow::paint(HDCstruct* dc, const qrect& client) {
  theme::drawMenuBarBackground(dc, client);
  // The edge that faces the working area; a floating strip is framed.
  switch (mToolbar) {
    case kTopToolbar: theme::line(dc, client.left, client.bottom, client.right, client.bottom, kEdge); break;
    case kBottomToolbar: theme::line(dc, client.left, client.top, client.right, client.top, kEdge); break;
    case kLeftToolbar: theme::line(dc, client.right, client.top, client.right, client.bottom, kEdge); break;
    case kRightToolbar: theme::line(dc, client.left, client.top, client.left, client.bottom, kEdge); break;
    default: theme::frame(dc, client, kEdge); break;
  }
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
