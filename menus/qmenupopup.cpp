// A menu popped up at a point: its lines (check marks, shortcuts, submenu
// arrows, disabled lines greyed) drawn in a child window of a window's root
// or in a top-level window of its own, picked with the mouse (a release
// over an enabled line) or the keys (up, down, home, end, Return, Enter,
// a line's underlined letter; Right opens a submenu, Left and Right from a
// bar's menu go to the neighbouring title; Escape goes without a pick), in
// a modal loop of its own over the platform's events. A press outside the
// menu closes it without a pick. Without a display, the loop ends once no
// event is left.

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/util/resources.h"
#include "menus/menutrack.h"
#include "menus/paintedwindow.h"
#include "menus/qmenu.h"
#include "platform/fonts.h"
#include "platform/fontcache.h"
#include "platform/fontmetrics.h"
#include "platform/gdi.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/textdraw.h"
#include "platform/userbreak.h"
#include "platform/wndevents.h"
#include "platform/wndtheme.h"

namespace {

constexpr int32_t kWaitMs = 50;
constexpr int16_t kFontSize = 12;
constexpr int32_t kSansFamily = 3;
constexpr int32_t kLineGap = 6, kTextInset = 22, kRightRoom = 22, kKeyGap = 24, kSeparatorHeight = 7,
                  kLeastWidth = 80;
constexpr uint32_t kTextColour = 0x000000, kDisabledText = 0x909090, kHiliteText = 0x000000, kFrame = 0x8A8A8A,
                   kSeparator = 0xC8C8C8;
// The names of the modifiers in a shortcut's text.
constexpr int32_t kResControlName = 29, kResOptionName = 28, kResShiftName = 32;

struct popupline {
  int16_t line = 0;
  int32_t id = 0;
  std::string text;
  std::string keytext;
  size_t mnemonic = std::string::npos;
  int16_t submenu = 0;
  bool enabled = false;
  bool checked = false;
  bool separator = false;
  int32_t top = 0, bottom = 0;  // in the menu window
};

int16_t len16(const std::string& s) { return static_cast<int16_t>(std::min<size_t>(s.size(), INT16_MAX)); }
const uchar* bytes(const std::string& s) { return reinterpret_cast<const uchar*>(s.data()); }

int32_t width(const std::string& s, const GDItextSpecStruct& spec) { return menutextwidth(s, s.size(), spec); }

std::string restext(int32_t number) {
  str255 s;
  rstr(number, s);
  return std::string(s.view());
}

// The lines a record shows: hidden lines only lend their keys.
std::vector<popupline> linesof(const mhantype& r) {
  std::vector<popupline> lines;
  std::string taken;
  for (int16_t line = 1; line <= r.linecount(); line++) {
    const mhanline& l = r.lines[static_cast<size_t>(line)];
    if (l.item == 0) continue;
    popupline p;
    p.line = line;
    p.id = l.id;
    p.text = std::string(l.text.view());
    p.separator = l.id == 0 && l.text.empty() && l.submenu == 0;
    p.enabled = !p.separator && !l.disabled && !l.noaccess && l.itemenabled;
    p.checked = l.checked != 0;
    p.submenu = l.submenu;
    if (!p.separator) {
      p.keytext = shortcuttext(l.key);
      p.mnemonic = mnemonicof(p.text, taken);
    }
    lines.push_back(std::move(p));
  }
  return lines;
}

// How a menu looks: its lines placed, measured and painted.
class menuface {
 public:
  explicit menuface(std::vector<popupline> lines) : mLines(std::move(lines)) {
    mSpec.font = qfnt{kFontSize, xFONTfamilyFontNumber(kSansFamily), 0, 0, 0};
    mSpec.colour = kTextColour;
  }
  // Places the lines; answers the menu's size (v height, h width).
  qpoint measure() {
    const int32_t height = GDIfontPart(&mSpec.font, 0, kFontPartHeight) + kLineGap;
    int32_t v = 1, text = 0, keys = 0;
    for (popupline& l : mLines) {
      l.top = v;
      v += l.separator ? kSeparatorHeight : height;
      l.bottom = v - 1;
      if (l.separator) continue;
      text = std::max(text, width(l.text, mSpec));
      if (!l.keytext.empty()) keys = std::max(keys, width(l.keytext, mSpec));
    }
    mKeyWidth = keys;
    const int32_t width = std::max(kLeastWidth, kTextInset + text + (keys ? kKeyGap + keys : 0) + kRightRoom);
    return qpoint{v + 1, width};
  }
  void paintlines(HDCstruct* dc, const qrect& client, int32_t current) {
    theme::drawMenuBackground(dc, client);
    theme::frame(dc, client, kFrame);
    GDIstartText(dc, &mSpec);
    const int32_t ascent = GDIfontPart(&mSpec.font, 0, kFontPartAscent);
    for (size_t i = 0; i < mLines.size(); i++) {
      const popupline& l = mLines[i];
      if (l.separator) {
        const int32_t v = (l.top + l.bottom) / 2;
        theme::line(dc, client.left + 1, v, client.right - 1, v, kSeparator);
        continue;
      }
      const qrect r{l.top, client.left + 1, l.bottom, client.right - 1};
      const bool marked = static_cast<int32_t>(i) == current;
      if (marked) theme::fill(dc, r, kGDIhiliteColour);
      const uint32_t colour = l.enabled ? (marked ? kHiliteText : kTextColour) : kDisabledText;
      GDIsetTextColor(dc, colour);
      const int32_t top = r.top + kLineGap / 2;
      if (l.checked) menucheckmark(dc, qrect{top, r.left + 6, top + ascent, r.left + 6 + ascent * 3 / 4}, colour);
      GDIdrawText(dc, r.left + kTextInset, top, bytes(l.text), len16(l.text), kJstLeft);
      if (l.mnemonic != std::string::npos) underline(dc, l, r.left + kTextInset, top + ascent + 1, colour);
      if (!l.keytext.empty())
        GDIdrawText(dc, r.right - kRightRoom + 4 - width(l.keytext, mSpec), top,
                    bytes(l.keytext), len16(l.keytext), kJstLeft);
      if (l.submenu != 0) {
        const int32_t mid = (r.top + r.bottom) / 2;
        theme::triangle(dc, qrect{mid - 4, r.right - 12, mid + 4, r.right - 8}, theme::arrow::right, colour);
      }
    }
    GDIendText(dc, &mSpec);
  }
  void underline(HDCstruct* dc, const popupline& l, int32_t x, int32_t v, uint32_t colour) const {
    underlineletter(dc, l.text, l.mnemonic, x, v, colour, mSpec);
  }

 std::vector<popupline> mLines;
  GDItextSpecStruct mSpec;
  int32_t mKeyWidth = 0;
};

class popupwindow final : public paintedwindow, private menuface {
 public:
  // owner null: at is global and the window is top-level.
  popupwindow(HWNDstruct* owner, const qpoint& at, std::vector<popupline> lines, bool firstmarked,
              const menubarhost* bar, int32_t bartitle)
      : menuface(std::move(lines)), mBar(bar), mBarTitle(bartitle), mKeysWent(WNDgetCapture(kCaptureKey)) {
    const qpoint size = measure();
    if (owner != nullptr) makechild(owner, at, size);
    else maketoplevel(at, size);
    if (mHwnd) {
      // Laid over its window's fields, the menu is the last of them painted
      // (fields that do not clip their siblings would paint over it); its
      // own loop takes the clicks, wherever it stands among them.
      if (mOS)
        WNDbringWindowToTop(mHwnd);
      else
        WNDsetWindowPos(mHwnd, kHWNDbottom, 0, 0, 0, 0, kSWPnoMove | kSWPnoSize);
      WNDinvalidateRect(mHwnd, nullptr);
    }
    if (firstmarked) step(-1, 1);
  }
  ~popupwindow() {
    HWNDstruct* const h = mHwnd;
    mHwnd = nullptr;
    if (WNDisValid(h)) WNDdestroyWindow(h);
    mOS.reset();
    // The keys go back where they went before the menu's window showed.
    if (OSwindow::isValid(mKeysWindow)) mKeysWindow->takefocus();
    if (WNDisValid(mKeysWent) && WNDgetCapture(kCaptureKey) != mKeysWent) WNDsetCapture(mKeysWent, kCaptureKey);
  }
  popupwindow(const popupwindow&) = delete;
  popupwindow& operator=(const popupwindow&) = delete;

  // Runs until a pick or a cancel.
  menupick run(int16_t record) {
    mRecord = record;
    if (!WNDisValid(mHwnd)) return {};
    WNDblockEvents(true);
    const modaltracking tracking;
    // A signal from the terminal ends the menu as a cancel: the run stops.
    while (!mDone && WNDisValid(mHwnd) && !interrupted()) {
      // A menu laid over its window's fields paints again after they do
      // (a line the opening click made current): fields that do not clip
      // their siblings would paint over it.
      const bool under = !mOS && WNDisValid(mRoot) && mRoot->win != nullptr && mRoot->win->window != nullptr &&
                         mRoot->win->window->updatepending();
      wndevents::updateWindows();
      if (under && WNDisValid(mHwnd)) {
        WNDinvalidateRect(mHwnd, nullptr);
        wndevents::updateWindows();
      }
      SDL_Event e;
      bool got = SDL_WaitEventTimeout(&e, kWaitMs) != 0;
      if (!got && !OSdisplay()) break;
      while (got && !mDone) {
        event(e);
        got = !mDone && SDL_PollEvent(&e) != 0;
      }
    }
    WNDblockEvents(false);
    droptextofkeys();
    return mDone ? mPick : menupick{};
  }

  // The window's global rectangle.
  qrect screenrect() const {
    qrect r{};
    if (WNDisValid(mHwnd)) WNDgetWindowRect(mHwnd, &r);
    return r;
  }

 private:
  // The text of the keys the menu took (a letter that picked a line comes
  // as a key and then as its text) is the menu's: left queued, it would be
  // typed into the field the pick makes current. Text behind a later key is
  // the user's next typing and stays.
  static void droptextofkeys() {
    constexpr int kMostPeeked = 64;
    SDL_PumpEvents();
    std::array<SDL_Event, kMostPeeked> queued;
    const int n = SDL_PeepEvents(queued.data(), kMostPeeked, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    int texts = 0;
    for (int i = 0; i < n && queued[static_cast<size_t>(i)].type != SDL_KEYDOWN; i++)
      if (queued[static_cast<size_t>(i)].type == SDL_TEXTINPUT) texts++;
    if (texts > 0) SDL_PeepEvents(queued.data(), texts, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
  }
  void makechild(HWNDstruct* owner, const qpoint& at, const qpoint& size) {
    mRoot = owner;
    while (HWNDstruct* up = WNDgetParent(mRoot)) mRoot = up;
    qpoint p = at;
    WNDmapWindowPoint(owner, mRoot, &p);
    qrect client;
    WNDgetClientRect(mRoot, &client);
    qrect r{p.v, p.h, p.v + size.v - 1, p.h + size.h - 1};
    // A menu that does not fit in the window below and right of the point
    // opens there all the same, in a window of its own on the screen.
    if (r.bottom > client.bottom || r.right > client.right) {
      mRoot = nullptr;
      qpoint global = at;
      WNDmapWindowPoint(owner, kHWNDscreen, &global);
      maketoplevel(global, size);
      return;
    }
    WNDborderStruct none;
    mHwnd = doCreateWindow(mRoot, nullptr, kWSchild | kWSvisible, 0, this, &r, &none);
  }
  void maketoplevel(const qpoint& at, const qpoint& size) {
    qrect screen;
    GDIgetScreenRect(kScreenWithMenuBar | kScreenAll, &screen);
    qrect g{at.v, at.h, at.v + size.v - 1, at.h + size.h - 1};
    // Kept on the screen: moved up (or left) by what goes beyond.
    if (g.bottom > screen.bottom) {
      const int32_t d = std::min(g.bottom - screen.bottom, g.top - screen.top);
      g.top -= d;
      g.bottom -= d;
    }
    if (g.right > screen.right) {
      const int32_t d = std::min(g.right - screen.right, g.left - screen.left);
      g.left -= d;
      g.right -= d;
    }
    mOS = std::make_unique<OSwindow>(g, 0, kOSclassOverlay);
    qrect local{0, 0, size.v - 1, size.h - 1};
    WNDborderStruct none;
    mHwnd = doCreateWindow(nullptr, mOS.get(), kWSvisible, 0, this, &local, &none);
    mRoot = mHwnd;
    // The menu's window takes no keys (the menu reads them from the
    // window they go to): the window that had them keeps them.
    SDL_Window* const had = SDL_GetKeyboardFocus();
    WNDshowTopLevel(mOS.get(), true);
    mKeysWindow = had != nullptr ? OSwindow::fromid(SDL_GetWindowID(had)) : nullptr;
    if (OSwindow::isValid(mKeysWindow)) mKeysWindow->takefocus();
  }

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
  void finish(const menupick& pick) {
    mPick = pick;
    mDone = true;
  }
  // Picks line i: a line with a submenu opens it beside the line, and only
  // a pick made there ends this menu.
  void pick(int32_t i) {
    if (!pickable(i)) {
      finish({});
      return;
    }
    const popupline& l = mLines[static_cast<size_t>(i)];
    if (l.submenu == 0) {
      finish(menupick{mRecord, l.line, 0, -1});
      return;
    }
    opensubmenu(i);
  }
  void opensubmenu(int32_t i) {
    const popupline& l = mLines[static_cast<size_t>(i)];
    const qrect here = screenrect();
    const menupick sub = trackmenu(nullptr, qpoint{here.top + l.top, here.right + 1}, l.submenu, true, nullptr, -1);
    if (WNDisValid(mHwnd)) WNDinvalidateRect(mHwnd, nullptr);
    if (sub.record != 0) finish(sub);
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
  // A point of the OS window an event came from, on the desktop (global)
  // and in the menu window's coordinates (p): the window that gets the
  // events of a press may be another one (a press on the bar keeps them
  // while the button is down), so the point is what counts. False for an
  // event of no window of the program.
  bool local(uint32_t windowID, int32_t x, int32_t y, qpoint& p, qpoint& global) const {
    OSwindow* w = OSwindow::fromid(windowID);
    if (w == nullptr) return false;
    const qrect b = w->bounds();
    global = qpoint{b.top + y, b.left + x};
    const qrect menuScreen = screenrect();
    p = qpoint{global.v - menuScreen.top, global.h - menuScreen.left};
    return true;
  }
  void event(const SDL_Event& e) {
    qpoint p{}, g{};
    switch (e.type) {
      case SDL_MOUSEMOTION:
        // SDL reports the pointer leaving a window as a move to that
        // window's edge (leaving the bar: its bottom row, over whichever
        // title is there); a move from a window the pointer has left
        // already is not where it is.
        if (SDL_Window* at = SDL_GetMouseFocus(); at != nullptr && SDL_GetWindowID(at) != e.motion.windowID) return;
        if (!local(e.motion.windowID, e.motion.x, e.motion.y, p, g)) return;
        if (lineat(p) >= 0) {
          mArmed = true;
          if (pickable(lineat(p))) hilite(lineat(p));
        } else if (mBar != nullptr) {
          // Over another title of the bar: that title's menu opens.
          const int32_t t = mBar->titleat(g);
          if (t >= 0 && t != mBarTitle) finish(menupick{0, 0, 0, t});
        }
        return;
      case SDL_MOUSEBUTTONDOWN:
        // A press outside the menu closes it.
        if (!local(e.button.windowID, e.button.x, e.button.y, p, g) || lineat(p) < 0) {
          finish(menupick{0, 0, 0, mBar ? mBar->titleat(g) : -1});
        } else {
          mArmed = true;
          if (pickable(lineat(p))) hilite(lineat(p));
        }
        return;
      case SDL_MOUSEBUTTONUP:
        // The release of the press that opened the menu (the pointer not
        // moved over it since) leaves it open: a click opens a menu.
        if (mArmed && local(e.button.windowID, e.button.x, e.button.y, p, g) && pickable(lineat(p))) pick(lineat(p));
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
      case SDLK_RIGHT:
        if (pickable(mCurrent) && mLines[static_cast<size_t>(mCurrent)].submenu != 0) opensubmenu(mCurrent);
        else if (mBar != nullptr) finish(menupick{0, 0, 1, -1});
        return;
      case SDLK_LEFT:
        if (mBar != nullptr) finish(menupick{0, 0, -1, -1});
        else finish({});
        return;
      case SDLK_ESCAPE: finish({}); return;
      default: letter(sym); return;
    }
  }
  // A line's underlined letter picks it.
  void letter(SDL_Keycode sym) {
    if (sym <= 0 || sym > 127 || !std::isalnum(static_cast<int>(sym))) return;
    const int want = std::toupper(static_cast<int>(sym));
    for (size_t i = 0; i < mLines.size(); i++) {
      const popupline& l = mLines[i];
      if (l.mnemonic != std::string::npos && std::toupper(static_cast<uchar>(l.text[l.mnemonic])) == want &&
          pickable(static_cast<int32_t>(i))) {
        hilite(static_cast<int32_t>(i));
        pick(static_cast<int32_t>(i));
        return;
      }
    }
  }
  void paint(HDCstruct* dc, const qrect& client) override { paintlines(dc, client, mCurrent); }
  void destroyed() override { mDone = true; }

  const menubarhost* mBar = nullptr;
  int32_t mBarTitle = -1;
  // A press on the menu or a move over it came since it opened.
  bool mArmed = false;
  HWNDstruct* mKeysWent = nullptr;
  OSwindow* mKeysWindow = nullptr;
  std::unique_ptr<OSwindow> mOS;
  HWNDstruct* mRoot = nullptr;
  int16_t mRecord = 0;
  int32_t mCurrent = -1;
  menupick mPick;
  bool mDone = false;
};

}  // namespace

int32_t menutextwidth(const std::string& text, size_t n, const GDItextSpecStruct& spec) {
  // Menus are drawn again at every move over their lines, in one font:
  // the widths of their texts are kept (all of them dropped once many are).
  static std::unordered_map<std::string, int32_t> known;
  constexpr size_t kMostKept = 4096;
  n = std::min(n, text.size());
  std::string key(text, 0, n);
  key.push_back('\0');
  key += std::to_string(spec.font.size) + "/" + std::to_string(spec.font.font) + "/" + std::to_string(spec.font.flags) + "/" + std::to_string(spec.style);
  if (const auto it = known.find(key); it != known.end()) return it->second;
  if (known.size() >= kMostKept) known.clear();
  const int32_t w = n == 0 ? 0 : GDItextWidth(bytes(text), static_cast<int16_t>(std::min<size_t>(n, INT16_MAX)), &spec);
  known.emplace(std::move(key), w);
  return w;
}

void underlineletter(HDCstruct* dc, const std::string& text, size_t at, int32_t x, int32_t v, uint32_t colour,
                     const GDItextSpecStruct& spec) {
  const int32_t from = x + menutextwidth(text, at, spec);
  const int32_t to = x + menutextwidth(text, at + 1, spec) - 1;
  theme::line(dc, from, v, to, v, colour);
}

void menucheckmark(HDCstruct* dc, const qrect& r, uint32_t colour) {
  const int32_t midv = r.bottom - (r.bottom - r.top) / 3, midh = r.left + (r.right - r.left) / 3;
  for (int32_t d = 0; d < 2; d++) {
    theme::line(dc, r.left, midv - 2 + d, midh, r.bottom + d - 1, colour);
    theme::line(dc, midh, r.bottom + d - 1, r.right, r.top + 1 + d, colour);
  }
}

std::string shortcutkeyname(const qkey& key) {
  const uchar ch = key.character;
  if (key.flags & qkey::kVirtual) return ch >= vkF1 && ch <= vkF16 ? "F" + std::to_string(ch) : std::string();
  return ch > ' ' ? std::string(1, static_cast<char>(std::toupper(ch))) : std::string();
}

std::string shortcuttext(const qkey& key) {
  const std::string name = shortcutkeyname(key);
  if (name.empty()) return {};
  std::string text;
  if (key.iscontrol()) text += restext(kResControlName);
  if (key.isoption()) text += restext(kResOptionName);
  if (key.isshift()) text += restext(kResShiftName);
  return text + name;
}

size_t mnemonicof(const std::string& text, std::string& taken) {
  for (size_t i = 0; i < text.size(); i++) {
    const auto c = static_cast<uchar>(text[i]);
    if (c > 127 || !std::isalnum(c)) continue;
    const char up = static_cast<char>(std::toupper(c));
    if (taken.find(up) != std::string::npos) continue;
    taken += up;
    return i;
  }
  return std::string::npos;
}

menupick trackmenu(HWNDstruct* owner, const qpoint& at, int16_t index, bool firstmarked, const menubarhost* bar,
                   int32_t bartitle) {
  mhantype* r = qmenu::record(index);
  if (r == nullptr || (owner != nullptr && !WNDisValid(owner))) return {};
  std::vector<popupline> lines = linesof(*r);
  if (lines.empty()) return {};
  popupwindow menu(owner, at, std::move(lines), firstmarked, bar, bartitle);
  return menu.run(index);
}

qpoint paintmenu(HDCstruct* dc, int16_t index, int32_t marked) {
  const mhantype* r = qmenu::record(index);
  if (r == nullptr) return {};
  menuface face(linesof(*r));
  const qpoint size = face.measure();
  if (dc != nullptr) face.paintlines(dc, qrect{0, 0, size.v - 1, size.h - 1}, marked);
  return size;
}

int32_t qmenu::popup(HWNDstruct* hwnd, const qpoint& at, int16_t* from) {
  if (from != nullptr) *from = 0;
  mhantype* r = rec();
  if (r == nullptr || !WNDisValid(hwnd)) return 0;
  mPopup = 1;
  const menupick pick = trackmenu(hwnd, at, mIndex, false, nullptr, -1);
  mPopup = 0;
  const mhantype* picked = record(pick.record);
  if (picked == nullptr || pick.line <= 0) return 0;
  if (from != nullptr) *from = pick.record;
  return picked->lines[static_cast<size_t>(pick.line)].id;
}
