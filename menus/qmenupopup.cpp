// A menu popped up at a point of a window: its lines drawn in a child
// window of the window's root, picked with the mouse (a release over an
// enabled line) or the keys (up, down, home, end, Return, Enter; Escape
// goes without a pick), in a modal loop of its own over the platform's
// events. A press outside the menu closes it without a pick. Without a
// display, the loop ends once no event is left.

#include <SDL2/SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "menus/qmenu.h"
#include "platform/fonts.h"
#include "platform/fontcache.h"
#include "platform/fontmetrics.h"
#include "platform/gdi.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/textdraw.h"
#include "platform/wndevents.h"
#include "platform/wndtheme.h"

namespace {

constexpr int32_t kWaitMs = 50;
constexpr int16_t kFontSize = 12;
constexpr int32_t kSansFamily = 3;
constexpr int32_t kLineGap = 4, kTextInset = 18, kRightRoom = 18, kSeparatorHeight = 7, kLeastWidth = 80;
constexpr uint32_t kTextColour = 0x000000, kDisabledText = 0x909090, kHiliteText = 0x000000, kFrame = 0x8A8A8A,
                   kSeparator = 0xC8C8C8;

struct popupline {
  int32_t id = 0;
  std::string text;
  bool enabled = false;
  bool separator = false;
  int32_t top = 0, bottom = 0;  // in the menu window
};

class popupwindow final : public WNDprocClass {
 public:
  popupwindow(HWNDstruct* owner, const qpoint& at, std::vector<popupline> lines)
      : mLines(std::move(lines)) {
    mSpec.font = qfnt{kFontSize, xFONTfamilyFontNumber(kSansFamily), 0, 0, 0};
    mSpec.colour = kTextColour;
    mRoot = owner;
    while (HWNDstruct* up = WNDgetParent(mRoot)) mRoot = up;
    qpoint p = at;
    WNDmapWindowPoint(owner, mRoot, &p);
    // The lines' places and the width of the longest.
    const int32_t height = GDIfontPart(&mSpec.font, 0, kFontPartHeight) + kLineGap;
    int32_t v = 1, width = kLeastWidth;
    for (popupline& l : mLines) {
      l.top = v;
      v += l.separator ? kSeparatorHeight : height;
      l.bottom = v - 1;
      if (!l.separator)
        width = std::max(width, kTextInset + kRightRoom +
                                    GDItextWidth(reinterpret_cast<const uchar*>(l.text.data()),
                                                 static_cast<int16_t>(std::min<size_t>(l.text.size(), INT16_MAX)), &mSpec));
    }
    qrect client;
    WNDgetClientRect(mRoot, &client);
    qrect r{p.v, p.h, p.v + v, p.h + width - 1};
    // Kept inside the window where it fits.
    if (r.bottom > client.bottom && r.bottom - r.top < client.bottom - client.top) {
      r.top -= r.bottom - client.bottom;
      r.bottom = client.bottom;
    }
    if (r.right > client.right && r.right - r.left < client.right - client.left) {
      r.left -= r.right - client.right;
      r.right = client.right;
    }
    WNDborderStruct none;
    mHwnd = doCreateWindow(mRoot, nullptr, kWSchild | kWSvisible, 0, this, &r, &none);
    if (mHwnd) {
      WNDbringWindowToTop(mHwnd);
      WNDinvalidateRect(mHwnd, nullptr);
    }
  }
  ~popupwindow() {
    HWNDstruct* const h = mHwnd;
    mHwnd = nullptr;
    if (WNDisValid(h)) WNDdestroyWindow(h);
  }
  popupwindow(const popupwindow&) = delete;
  popupwindow& operator=(const popupwindow&) = delete;

  // Runs until a pick or a cancel: the id picked, 0 for none.
  int32_t run() {
    if (!WNDisValid(mHwnd)) return 0;
    WNDblockEvents(true);
    while (!mDone && WNDisValid(mHwnd)) {
      wndevents::updateWindows();
      SDL_Event e;
      bool got = SDL_WaitEventTimeout(&e, kWaitMs) != 0;
      if (!got && !OSdisplay()) break;
      while (got && !mDone) {
        event(e);
        got = !mDone && SDL_PollEvent(&e) != 0;
      }
    }
    WNDblockEvents(false);
    return mDone ? mPicked : 0;
  }

  uint32_t WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam, unsigned long) override {
    switch (msg) {
      case kWMpaint:
        paint(h);
        return 0;
      case kWMeraseBkgnd:
        return 1;
      case kWMdestroy:
        if (h == mHwnd) mHwnd = nullptr;
        mDone = true;
        return static_cast<uint32_t>(DefWindowProc(h, msg, wParam, lParam));
      default:
        return static_cast<uint32_t>(DefWindowProc(h, msg, wParam, lParam));
    }
  }

 private:
  // The line under a point of the menu window (-1: none).
  int32_t lineat(const qpoint& p) const {
    qrect client;
    WNDgetClientRect(mHwnd, &client);
    if (p.v < client.top || p.v > client.bottom || p.h < client.left || p.h > client.right) return -1;
    for (size_t i = 0; i < mLines.size(); i++)
      if (p.v >= mLines[i].top && p.v <= mLines[i].bottom) return static_cast<int32_t>(i);
    return -1;
  }
  bool pickable(int32_t i) const {
    return i >= 0 && i < static_cast<int32_t>(mLines.size()) && mLines[static_cast<size_t>(i)].enabled &&
           !mLines[static_cast<size_t>(i)].separator;
  }
  void hilite(int32_t i) {
    if (i == mCurrent) return;
    mCurrent = i;
    if (WNDisValid(mHwnd)) WNDinvalidateRect(mHwnd, nullptr);
  }
  void pick(int32_t i) {
    mPicked = pickable(i) ? mLines[static_cast<size_t>(i)].id : 0;
    mDone = true;
  }
  // Moves the highlight to the next pickable line in a direction.
  void step(int32_t from, int32_t dir) {
    const auto n = static_cast<int32_t>(mLines.size());
    for (int32_t i = from + dir; i >= 0 && i < n; i += dir)
      if (pickable(i)) {
        hilite(i);
        return;
      }
  }
  // A point of the OS window an event came from, in the menu window's
  // coordinates; false for another program window's event.
  bool local(uint32_t windowID, int32_t x, int32_t y, qpoint& p) const {
    OSwindow* w = OSwindow::fromid(windowID);
    if (w == nullptr || !w->tree || w->tree->root != mRoot) return false;
    qrect rootScreen, menuScreen;
    WNDgetWindowRect(mRoot, &rootScreen);
    WNDgetWindowRect(mHwnd, &menuScreen);
    const qrect b = w->bounds();
    p = qpoint{b.top + y - menuScreen.top, b.left + x - menuScreen.left};
    return true;
  }
  void event(const SDL_Event& e) {
    qpoint p{};
    switch (e.type) {
      case SDL_MOUSEMOTION:
        if (local(e.motion.windowID, e.motion.x, e.motion.y, p) && pickable(lineat(p))) hilite(lineat(p));
        return;
      case SDL_MOUSEBUTTONDOWN:
        // A press outside the menu closes it.
        if (!local(e.button.windowID, e.button.x, e.button.y, p) || lineat(p) < 0) {
          mDone = true;
          mPicked = 0;
        } else if (pickable(lineat(p))) {
          hilite(lineat(p));
        }
        return;
      case SDL_MOUSEBUTTONUP:
        if (local(e.button.windowID, e.button.x, e.button.y, p) && pickable(lineat(p))) pick(lineat(p));
        return;
      case SDL_KEYDOWN:
        key(e.key.keysym.sym);
        return;
      case SDL_KEYUP:
      case SDL_TEXTINPUT:
      case SDL_MOUSEWHEEL:
        return;
      default:
        wndevents::dispatch(e);
        return;
    }
  }
  void key(SDL_Keycode sym) {
    const auto n = static_cast<int32_t>(mLines.size());
    switch (sym) {
      case SDLK_UP: step(mCurrent < 0 ? n : mCurrent, -1); return;
      case SDLK_DOWN: step(mCurrent, 1); return;
      case SDLK_HOME: step(-1, 1); return;
      case SDLK_END: step(n, -1); return;
      case SDLK_RETURN:
      case SDLK_KP_ENTER: pick(mCurrent); return;
      case SDLK_ESCAPE:
        mDone = true;
        mPicked = 0;
        return;
      default: return;
    }
  }
  void paint(HWNDstruct* h) {
    WNDpaintStruct ps;
    WNDbeginPaint(h, &ps);
    if (ps.dc) {
      qrect client;
      WNDgetClientRect(h, &client);
      theme::drawMenuBackground(ps.dc, client);
      theme::frame(ps.dc, client, kFrame);
      GDIstartText(ps.dc, &mSpec);
      for (size_t i = 0; i < mLines.size(); i++) {
        const popupline& l = mLines[i];
        if (l.separator) {
          const int32_t v = (l.top + l.bottom) / 2;
          theme::line(ps.dc, client.left + 1, v, client.right - 1, v, kSeparator);
          continue;
        }
        const qrect r{l.top, client.left + 1, l.bottom, client.right - 1};
        if (static_cast<int32_t>(i) == mCurrent) theme::fill(ps.dc, r, kGDIhiliteColour);
        GDIsetTextColor(ps.dc, l.enabled ? (static_cast<int32_t>(i) == mCurrent ? kHiliteText : kTextColour)
                                         : kDisabledText);
        GDIdrawText(ps.dc, r.left + kTextInset, r.top + kLineGap / 2, reinterpret_cast<const uchar*>(l.text.data()),
                    static_cast<int16_t>(std::min<size_t>(l.text.size(), INT16_MAX)), kJstLeft);
      }
      GDIendText(ps.dc, &mSpec);
    }
    WNDendPaint(h, &ps);
  }

  std::vector<popupline> mLines;
  GDItextSpecStruct mSpec;
  HWNDstruct* mRoot = nullptr;
  HWNDstruct* mHwnd = nullptr;
  int32_t mCurrent = -1;
  int32_t mPicked = 0;
  bool mDone = false;
};

}  // namespace

int32_t qmenu::popup(HWNDstruct* hwnd, const qpoint& at) {
  mhantype* r = rec();
  if (r == nullptr || !WNDisValid(hwnd)) return 0;
  std::vector<popupline> lines;
  for (int16_t line = 1; line <= r->linecount(); line++) {
    const mhanline& l = r->lines[static_cast<size_t>(line)];
    // Hidden lines only lend their keys.
    if (l.item == 0) continue;
    popupline p;
    p.id = l.id;
    p.text = std::string(l.text.view());
    p.separator = l.id == 0 && l.text.empty();
    p.enabled = !p.separator && !l.disabled && !l.noaccess && l.itemenabled;
    lines.push_back(std::move(p));
  }
  if (lines.empty()) return 0;
  mPopup = 1;
  popupwindow menu(hwnd, at, std::move(lines));
  const int32_t picked = menu.run();
  mPopup = 0;
  return picked;
}
