// The menu bar and toolbar fields of open window instances, and the menus
// layer's answers to the windows' bars: making the bars, opening the
// class's menus and toolbar classes into them as instances of the window,
// and closing them with it; in the window class editor, the toolbar's
// groups dragged to reorder the window's toolbar classes, and the menu
// bar's titles dragged, added and removed to change the window's menus.

#include "menus/wndbars.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <string>
#include <utility>

#include "core/iface/appsvc.h"
#include "core/text/strxxx.h"
#include "engine/stacks.h"
#include "engine/method/gnum.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "engine/tqcmd.h"
#include "fields/flddrag.h"
#include "fields/fldhelps.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "library/tqiappfmtinfo.h"
#include "library/appfmt.h"
#include "library/fmtref.h"
#include "menus/menuinst.h"
#include "menus/qmenu.h"
#include "menus/tqimenuinst.h"
#include "fields/tqftoolgroup.h"
#include "menus/toolgroupinst.h"
#include "platform/gdi.h"
#include "platform/gdicolor.h"
#include "platform/hwnd.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"
#include "platform/textdraw.h"
#include "platform/wndtheme.h"
#include "windows/wndbarsvc.h"
#include "windows/wndopen.h"
#include "windows/wrprops.h"

namespace {

constexpr unsigned kLeftDown = 513;
// Room around a title's text (half each side), and before the first
// title; the application menu's symbol is this wide.
constexpr int32_t kTitlePad = 8, kBarInset = 8, kSymbolWidth = 16;
constexpr uchar kApplicationSymbol = 20;
// A tool button: the room around its text and its least width.
constexpr int32_t kToolPad = 6, kLeastTool = 24;
constexpr uint32_t kTitleText = 0x000000, kDisabledText = 0x909090;

int32_t textwidth(const tqfld& field, const std::string& text) {
  return GDItextWidth(reinterpret_cast<const uchar*>(text.data()), static_cast<int16_t>(std::min<size_t>(text.size(), INT16_MAX)),
                      &field.textspec());
}

void drawtext(HDCstruct* dc, int32_t left, int32_t top, const std::string& text, uint32_t colour) {
  GDIsetTextColor(dc, GDIresolveColor(colour));
  GDIdrawText(dc, left, top, reinterpret_cast<const uchar*>(text.data()),
              static_cast<int16_t>(std::min<size_t>(text.size(), INT16_MAX)), kJstLeft);
}

std::string tooltext(toolgroupinst* g, int16_t n) {
  str255 t;
  g->tooltext(n, t);
  return std::string(t.view());
}

}  // namespace

// ---------------------------------------------------------------- the menu bar

namespace {

constexpr unsigned kRightDown = 516;
// The design's insert mark: a bar this wide, this far left of the title
// it stands before (right of the last title past them all).
constexpr int32_t kInsertMarkWidth = 6, kInsertMarkOff = 4;
// A press must move this far to drag a title.
constexpr int32_t kTitleDragThreshold = 3;
// The program menus the design offers, and the desktop mode they must
// show in.
constexpr int32_t kFirstProgramMenu = 101, kLastProgramMenu = 117;
constexpr int16_t kDesignDesktopMode = 2;
// The design capability query and its answers.
constexpr unsigned long kDesignPlaceQueries[] = {4, 6, 9, 10, 12};
constexpr unsigned long kDesignNoQuery = 13, kDesignYesQuery = 35;
constexpr long kLongComponentId = -21;
// The window class command that opens a class in its editor, and the
// inspector's line of the window's menus.
constexpr short kCmdOpenEditor = 60;
constexpr short kAttMenuList = 899;
// A menu number of the list addmenus reads is at most this long.
constexpr size_t kMostNumberChars = 15;

tqfWndopen* windowof(const tqfld* bar) { return dynamic_cast<tqfWndopen*>(const_cast<tqfld*>(bar)->parent()); }

appinst* taskof(tqfWndopen* window) {
  return window != nullptr && window->getinst() != nullptr ? window->getinst()->gettaskinst() : nullptr;
}

// Whether the window's program is a development one and the window is in
// design.
bool indesign(const tqfld* bar) {
  const tqfWndopen* window = windowof(bar);
  if (window == nullptr || !(const_cast<tqfWndopen*>(window)->state(2) & tqfld::kState2Design)) return false;
  gnumflags app;
  gnumsvc().appflags(app);
  return app.runtimeOnly == 0;
}

// The screen's bar of a kind under a point whose window is in design.
template <class Bar>
Bar* designbarunder(const qpoint& screen) {
  HWNDstruct* under = nullptr;
  unsigned short hit = 0;
  qpoint at = screen;
  if (!WNDgetWindowFromPt(&under, &hit, &at) || under == nullptr) return nullptr;
  for (HWNDstruct* w = under; WNDisValid(w); w = WNDgetParent(w))
    if (auto* bar = dynamic_cast<Bar*>(tqfld::fromHwnd(w))) return bar->designing() ? bar : nullptr;
  return nullptr;
}

// What opening a menu into a bar came to: shown on the bar; not opened
// (or the bar refused it); or the bar went meanwhile (with a construct
// method that closed the window).
enum class opened { shown, no, gone };

// Opens an instance of the menu class cls of the window into its bar; a
// window in design shows it without running its construction.
opened openmenuinto(tqfWndopen* window, tqfWndMenubar* bar, const fmtref& cls, uchar disabled) {
  const int32_t unique = bar->uniqueid();
  str255 newname("*", kCsetNative);
  menuinst* made = nullptr;
  const uchar construct = bar->designing() ? 0 : 1;
  if (menuinst::open(cls, &newname, menuinst::kUnlisted, construct, nullptr, nullptr, 0, &made, taskof(window)) != 0 ||
      made == nullptr)
    return opened::no;
  const bool gone = !tqfld::isValid(bar) || bar->uniqueid() != unique;
  if (gone || !bar->addmenu(made, disabled)) {
    made->close(1, 0, 0);
    return gone ? opened::gone : opened::no;
  }
  return opened::shown;
}

}  // namespace

int32_t tqfWndMenubar::mNextMenuInstanceNumber = 0;

tqfWndMenubar::tqfWndMenubar(FLDcreateStruct* create) : tqfld(kKind, create), mBarNumber(mNextMenuInstanceNumber++) {
  setBackgroundFill(0, forecolour(), theme::kMenuBar);
  state(1) |= kState1NeverCurrent;
}

tqfWndMenubar::~tqfWndMenubar() { closemenus(0); }

void tqfWndMenubar::setFlags() {
  tqfld::setFlags();
  state(1) |= kState1NotTabStop | kState1CannotBeCurrent;
}

int32_t tqfWndMenubar::getMenuIdForBar(int32_t id) const {
  if (id < kFirstIdeMenu || id > kLastIdeMenu) return id;
  return static_cast<int32_t>((static_cast<uint32_t>(mBarNumber) << 16) | static_cast<uint32_t>(id));
}

void tqfWndMenubar::addmenus(const std::string& numbers) {
  size_t at = 0;
  while (at <= numbers.size()) {
    size_t comma = numbers.find(',', at);
    if (comma == std::string::npos) comma = numbers.size();
    const std::string one = numbers.substr(at, std::min(comma - at, kMostNumberChars));
    at = comma + 1;
    const int32_t number = static_cast<int32_t>(std::strtol(one.c_str(), nullptr, 10));
    if (number > 0) addprogram(getMenuIdForBar(number));
  }
}

menuinst* tqfWndMenubar::live(const title& t) const {
  return t.inst != nullptr && superinst::isvalid(t.inst, t.ident) ? t.inst : nullptr;
}

qmenu tqfWndMenubar::record(const title& t) const {
  if (t.program != 0) return t.menu;
  menuinst* m = live(t);
  return m != nullptr ? m->platformmenu() : qmenu();
}

void tqfWndMenubar::prune() {
  std::erase_if(mTitles, [this](const title& t) { return !shown(t); });
}

int16_t tqfWndMenubar::count() const {
  return static_cast<int16_t>(std::count_if(mTitles.begin(), mTitles.end(), [this](const title& t) { return shown(t); }));
}

bool tqfWndMenubar::addmenu(menuinst* menu, uchar disabled) {
  prune();
  if (menu == nullptr || static_cast<int16_t>(mTitles.size()) >= kMostTitles) return false;
  title t;
  t.inst = menu;
  t.ident = menu->ident();
  t.disabled = disabled != 0;
  mTitles.push_back(std::move(t));
  menu->setbar(this);
  layout();
  inval(static_cast<const qrect*>(nullptr));
  return true;
}

bool tqfWndMenubar::addprogram(int32_t number) {
  prune();
  if (number <= 0 || static_cast<int16_t>(mTitles.size()) >= kMostTitles || programposition(number) != 0) return false;
  title t;
  t.program = number;
  t.menu.open(number, number & 0xFFFF);
  if (!t.menu.isopen()) return false;
  // The development environment's menus of a bar send their lines to the
  // bar's window (message 1031 with the line's id).
  if ((number & 0xFFFF) >= kFirstIdeMenu && (number & 0xFFFF) <= kLastIdeMenu && parent() != nullptr)
    t.menu.setcmd(0, new tqcLocmenu(parent(), 0, 0, 0));
  // A title held disabled in its record shows so on the bar.
  t.disabled = !t.menu.isenabled(0);
  mTitles.push_back(std::move(t));
  layout();
  inval(static_cast<const qrect*>(nullptr));
  return true;
}

void tqfWndMenubar::removeAllMenus(uchar destruct) {
  closemenus(destruct);
  inval(static_cast<const qrect*>(nullptr));
}

void tqfWndMenubar::closemenus(uchar destruct) {
  // Taken off the bar first: a destruct method may ask the bar.
  std::vector<title> held;
  held.swap(mTitles);
  for (title& t : held) {
    if (t.program != 0) t.menu.close();
    if (menuinst* m = live(t)) m->close(destruct, 0, 0);
  }
}

std::vector<menuinst*> tqfWndMenubar::menus() const {
  std::vector<menuinst*> out;
  for (const title& t : mTitles)
    if (menuinst* m = live(t)) out.push_back(m);
  return out;
}

menuinst* tqfWndMenubar::menuat(int16_t n) const {
  int16_t at = 0;
  for (const title& t : mTitles)
    if (shown(t) && ++at == n) return live(t);
  return nullptr;
}

bool tqfWndMenubar::isMenuEnabled(int16_t n) const {
  int16_t at = 0;
  for (const title& t : mTitles)
    if (shown(t) && ++at == n) return !t.disabled;
  return false;
}

void tqfWndMenubar::enable(int16_t n, uchar on) {
  int16_t at = 0;
  for (title& t : mTitles)
    if (shown(t) && ++at == n) {
      t.disabled = on == 0;
      inval(static_cast<const qrect*>(nullptr));
      return;
    }
}

std::string tqfWndMenubar::titletext(int16_t n) const {
  int16_t at = 0;
  for (const title& t : mTitles)
    if (shown(t) && ++at == n) {
      str255 text;
      record(t).gettext(0, text);
      return std::string(text.view());
    }
  return {};
}

tqcmd* tqfWndMenubar::shortcut(const qkey& key) {
  for (size_t k = 0; k < mTitles.size(); ++k) {
    if (!shown(mTitles[k]) || mTitles[k].disabled) continue;
    qmenu menu = record(mTitles[k]);
    const int32_t id = menu.shortcutline(key);
    mhantype* r = qmenu::record(menu.index());
    const int16_t line = id != 0 && r != nullptr ? r->findline(id) : 0;
    if (line != 0) return mbarcmd(r, line, qkey{}, 0);
  }
  return nullptr;
}

bool tqfWndMenubar::needsKey(const qkey& key) {
  if (!isActive() || isReadOnly() || (state(2) & kState2Design) || !isVisible(1)) return false;
  tqcmd* command = shortcut(key);
  if (command == nullptr) return false;
  delete command;
  return true;
}

bool tqfWndMenubar::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg == kWMkeyDown && k != nullptr && isActive() && !isReadOnly() && !(state(2) & kState2Design) && isVisible(1))
    if (tqcmd* command = shortcut(*k)) {
      if (gstack != nullptr) gstack->push(command);
      else command->exec();
      return true;
    }
  return tqfld::key(hwnd, msg, k, mayRunMethods);
}

int16_t tqfWndMenubar::position(const fmtref& cls) const {
  int16_t at = 0;
  for (const title& t : mTitles) {
    if (!shown(t)) continue;
    ++at;
    if (menuinst* m = live(t); m != nullptr && m->getfref().app == cls.app && m->getfref().cls == cls.cls) return at;
  }
  return 0;
}

int16_t tqfWndMenubar::programposition(int32_t number) const {
  int16_t at = 0;
  for (const title& t : mTitles) {
    if (!shown(t)) continue;
    ++at;
    if (t.program != 0 && t.program == number) return at;
  }
  return 0;
}

void tqfWndMenubar::setPosn(int16_t from, int16_t to) {
  prune();
  const int16_t last = count();
  if (last == 0) return;
  from = std::clamp<int16_t>(from, 1, last);
  to = std::clamp<int16_t>(to, 1, last);
  if (from == to) return;
  title moved = std::move(mTitles[static_cast<size_t>(from - 1)]);
  mTitles.erase(mTitles.begin() + (from - 1));
  mTitles.insert(mTitles.begin() + (to - 1), std::move(moved));
  inval(static_cast<const qrect*>(nullptr));
}

bool tqfWndMenubar::delMenu(menuinst* menu) {
  prune();
  const auto at = std::find_if(mTitles.begin(), mTitles.end(), [&](const title& t) { return live(t) == menu; });
  if (menu == nullptr || at == mTitles.end()) return false;
  // Taken off the bar first: its destruct method may ask the bar.
  mTitles.erase(at);
  inval(static_cast<const qrect*>(nullptr));
  menu->close(1, 0, 0);
  return true;
}

bool tqfWndMenubar::delMenu(int16_t n) {
  prune();
  if (n < 1 || n > count()) return false;
  if (menuinst* m = menuat(n)) return delMenu(m);
  mTitles[static_cast<size_t>(n - 1)].menu.close();
  mTitles.erase(mTitles.begin() + (n - 1));
  inval(static_cast<const qrect*>(nullptr));
  return true;
}

void tqfWndMenubar::menugone(const menuinst* menu) {
  // A menu the bar closes itself is off the bar already.
  const auto at = std::find_if(mTitles.begin(), mTitles.end(), [&](const title& t) { return t.inst == menu; });
  if (at == mTitles.end()) return;
  mTitles.erase(at);
  inval(static_cast<const qrect*>(nullptr));
}

void tqfWndMenubar::layout() {
  prune();
  int32_t left = kBarInset;
  for (size_t k = 0; k < mTitles.size(); ++k) {
    const std::string text = titletext(static_cast<int16_t>(k + 1));
    const bool symbol = text.size() == 1 && static_cast<uchar>(text[0]) == kApplicationSymbol;
    const int32_t width = (symbol ? kSymbolWidth : textwidth(*this, text)) + 2 * kTitlePad;
    mTitles[k].left = left;
    mTitles[k].right = left + width - 1;
    left += width;
  }
}

int16_t tqfWndMenubar::ptToMenu(const qpoint& point) {
  layout();
  for (size_t k = 0; k < mTitles.size(); ++k)
    if (point.h >= mTitles[k].left && point.h <= mTitles[k].right) return static_cast<int16_t>(k + 1);
  return 0;
}

int32_t tqfWndMenubar::titleat(const qpoint& global) const {
  if (!haswindow()) return -1;
  qpoint at = global;
  WNDmapWindowPoint(kHWNDscreen, hwnd(), &at);
  qrect client;
  WNDgetClientRect(hwnd(), &client);
  if (at.v < client.top || at.v > client.bottom) return -1;
  for (size_t k = 0; k < mTitles.size(); ++k)
    if (at.h >= mTitles[k].left && at.h <= mTitles[k].right) return static_cast<int32_t>(k);
  return -1;
}

bool tqfWndMenubar::popmenu(int16_t n) {
  if (!isMenuEnabled(n) || !haswindow()) return false;
  layout();
  qrect client;
  WNDgetClientRect(hwnd(), &client);
  const int32_t self = uniqueid();
  bool bykeys = false;
  tqcmd* command = nullptr;
  for (int32_t i = n - 1; i >= 0 && i < static_cast<int32_t>(mTitles.size()) && isMenuEnabled(static_cast<int16_t>(i + 1));) {
    // The instance's lines are built into its record before it shows.
    qmenu shown = record(mTitles[static_cast<size_t>(i)]);
    shown.rebuild();
    // A development environment's menu is the window's own: the window
    // sets its lines before it shows.
    if (const int32_t number = mTitles[static_cast<size_t>(i)].program;
        (number & 0xFFFF) >= kFirstIdeMenu && (number & 0xFFFF) <= kLastIdeMenu && parent() != nullptr &&
        parent()->haswindow()) {
      WNDsendMessage(parent()->hwnd(), kMsgMenuOpening, static_cast<unsigned long>(number),
                     reinterpret_cast<unsigned long>(&shown));
      if (!isValid(this, self)) return false;
    }
    qpoint under{client.bottom + 1, mTitles[static_cast<size_t>(i)].left};
    WNDmapWindowPoint(hwnd(), kHWNDscreen, &under);
    setopentitle(static_cast<int16_t>(i + 1));
    const menupick pick = trackmenu(nullptr, under, shown.index(), bykeys, this, i);
    if (!isValid(this, self)) return false;
    if (pick.record != 0) {
      const bool still = i < static_cast<int32_t>(mTitles.size()) && this->shown(mTitles[static_cast<size_t>(i)]);
      if (still) command = mbarcmd(qmenu::record(pick.record), pick.line, qkey{}, 0);
      break;
    }
    i = nexttitle(pick, i, static_cast<int32_t>(mTitles.size()), bykeys);
  }
  setopentitle(0);
  if (command == nullptr) return false;
  command->exec();
  return true;
}

void tqfWndMenubar::setopentitle(int16_t n) {
  if (n == mOpenTitle) return;
  mOpenTitle = n;
  inval(static_cast<const qrect*>(nullptr));
  wndevents::updateWindows();
}

bool tqfWndMenubar::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  qrect client;
  WNDgetClientRect(hwnd, &client);
  // The theme's menu bar, as the main bar shows it.
  theme::drawMenuBarBackground(ps->dc, client);
  layout();
  // In design every title shows disabled: its menu does not open there.
  const bool design = (state(2) & kState2Design) != 0 || designing();
  GDItextSpecStruct spec = textspec();
  GDIstartText(ps->dc, &spec);
  for (size_t k = 0; k < mTitles.size(); ++k) {
    const auto n = static_cast<int16_t>(k + 1);
    if (n == mOpenTitle)
      theme::fill(ps->dc, qrect{client.top, mTitles[k].left, client.bottom, mTitles[k].right}, kGDIhiliteColour);
    drawtext(ps->dc, mTitles[k].left + kTitlePad, client.top + 2, titletext(n),
             !design && isMenuEnabled(n) ? kTitleText : kDisabledText);
  }
  GDIendText(ps->dc, &spec);
  if (mInsertAt > 0 && !mTitles.empty()) {
    const bool past = mInsertAt > static_cast<int16_t>(mTitles.size());
    const int32_t left = past ? mTitles.back().right + 1 + kInsertMarkOff - kInsertMarkWidth / 2
                              : mTitles[static_cast<size_t>(mInsertAt - 1)].left - kInsertMarkOff;
    const qrect mark{client.top, std::max(client.left, left), client.bottom,
                     std::max(client.left, left) + kInsertMarkWidth - 1};
    GDIinvertRect(ps->dc, &mark);
  }
  return true;
}

bool tqfWndMenubar::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  if (point == nullptr || (state(2) & kState2Design)) return tqfld::mouse(hwnd, msg, key, point, mayRunMethods);
  if (mDisabledPress && (msg == kWMmouseMove || msg == kWMlButtonUp)) {
    const int16_t n = msg == kWMmouseMove ? ptToMenu(*point) : 0;
    if (msg == kWMlButtonUp || (n != 0 && isMenuEnabled(n))) {
      mDisabledPress = false;
      WNDreleaseCapture(kCaptureMouse);
    }
    if (n != 0 && isMenuEnabled(n)) popmenu(n);
    return true;
  }
  if (msg != kLeftDown) return tqfld::mouse(hwnd, msg, key, point, mayRunMethods);
  const int16_t n = ptToMenu(*point);
  if (n == 0) return tqfld::mouse(hwnd, msg, key, point, mayRunMethods);
  if (!isMenuEnabled(n)) {
    // Nothing opens; the mouse is held for a move on to another title.
    mDisabledPress = true;
    WNDsetCapture(hwnd, kCaptureMouse);
    return true;
  }
  popmenu(n);
  return true;
}

// ---------------------------------------------------------------- the menu bar's edge

namespace {
// The border kind a field draws itself, and the system colours of the
// edge's lines.
constexpr int16_t kBorderOwn = 255;
constexpr uint32_t kSysColour21 = 0x80000015, kSysColour52 = 0x80000034, kSysColour54 = 0x80000036;
}  // namespace

int32_t tqfWndMenubar::edgewidth(int32_t style) {
  if (style == 1) return 1;
  return style == 3 || style == 6 ? 2 : style;
}

void tqfWndMenubar::setstyleborder(int32_t style) {
  tqfld::setstyleborder(style);
  if (!haswindow()) return;
  WNDborderStruct spec;
  WNDgetBorderSpec(hwnd(), &spec);
  spec.style = style != 0 ? kBorderOwn : 0;
  WNDsetBorderSpec(hwnd(), &spec, 1);
}

namespace {

void edgeline(HDCstruct* dc, const qrect& r, int32_t up, uint32_t colour) {
  const int32_t v = r.bottom - up;
  theme::fill(dc, qrect{v, r.left, v, r.right}, GDIresolveColor(colour));
}

}  // namespace

// ---------------------------------------------------------------- the menu bar in design

bool tqfWndMenubar::designing() const { return indesign(this); }

tqfWndMenubar* tqfWndMenubar::designbarat(const qpoint& screen) { return designbarunder<tqfWndMenubar>(screen); }

std::string tqfWndMenubar::rebuildMenuList() const {
  const tqfWndopen* window = windowof(this);
  tqappfile* own = window != nullptr ? const_cast<tqfWndopen*>(window)->getfref().app : nullptr;
  std::string out;
  const auto add = [&out](const std::string& name) {
    if (!name.empty()) out += (out.empty() ? "" : ",") + name;
  };
  for (const title& t : mTitles) {
    if (t.program != 0) {
      // By its name where the program names it, else by its number.
      str255 name;
      builtinmenuname(t.program, name);
      add("*" + (name.empty() ? std::to_string(t.program) : std::string(name.view())));
      continue;
    }
    menuinst* m = live(t);
    if (m == nullptr) continue;
    str255 name;
    tqappfileStd* lib = tqappfileStd::openstore(m->getfref().app);
    if (lib != nullptr && m->getfref().app == own)
      classdir(lib).getname(m->getfref().cls, name);
    else
      m->getfref().getfullname(name);
    add(std::string(name.view()));
  }
  for (const std::string& name : mUnopened) add(name);
  return out;
}

void tqfWndMenubar::designchanged() {
  layout();
  inval(static_cast<const qrect*>(nullptr));
  mMenuList = rebuildMenuList();
  if (tqfWndopen* window = windowof(this)) window->setmenunames(str255(rebuildMenuList().c_str(), kCsetNative));
  flddesignsvc().inspectorline(kAttMenuList);
}

bool tqfWndMenubar::openindesign(const fmtref& cls) {
  tqfWndopen* window = windowof(this);
  return window != nullptr && position(cls) == 0 && openmenuinto(window, this, cls, 0) == opened::shown;
}

bool tqfWndMenubar::dropclasses(const std::vector<fmtref>& classes, const qpoint& screen) {
  if (!designing() || !haswindow()) return false;
  qpoint at = screen;
  WNDmapWindowPoint(kHWNDscreen, hwnd(), &at);
  const int16_t under = ptToMenu(at);
  int16_t to = under != 0 ? under : static_cast<int16_t>(count() + 1);
  bool any = false;
  for (const fmtref& cls : classes) {
    tqappfileStd* lib = tqappfileStd::openstore(cls.app);
    if (lib == nullptr || clsitem::classtype(lib, cls.cls) != kFmtMenu || !openindesign(cls)) continue;
    // Each in order at the place of the drop.
    setPosn(count(), to++);
    any = true;
  }
  if (!any) return false;
  designchanged();
  if (tqfWndopen* window = windowof(this); window != nullptr && window->getwnd() != nullptr)
    window->getwnd()->tofront(1, 1);
  return true;
}

void tqfWndMenubar::toggleprogram(int32_t number) {
  if (const int16_t at = programposition(number)) delMenu(at);
  else addprogram(number);
  designchanged();
}

void tqfWndMenubar::designcontext(const qpoint& at) {
  qmenu offered;
  offered.opennew(kProgramMenusMenu, str255());
  for (int32_t n = kFirstProgramMenu; n <= kLastProgramMenu; ++n) {
    if (!(getStandardDesktopMode(n) & kDesignDesktopMode)) continue;
    qmenu program;
    program.open(n, n);
    str255 name;
    program.gettext(0, name);
    program.close();
    offered.addline(n, name, qkey{}, 1, programposition(n) != 0 ? 1 : 0, 0, 0);
  }
  const int32_t picked = offered.popup(hwnd(), at);
  offered.close();
  if (picked != 0) WNDsendMessage(hwnd(), kMsgToggleProgramMenu, static_cast<unsigned long>(picked), 0);
}

void tqfWndMenubar::designpress(const qpoint& at) {
  mDragTitle = ptToMenu(at);
  mInsertAt = 0;
  mPressAt = at;
  if (mDragTitle != 0) WNDsetCapture(hwnd(), kCaptureMouse);
}

void tqfWndMenubar::designmove(const qpoint& at) {
  if (mDragTitle == 0) return;
  if (mInsertAt == 0 && std::abs(at.h - mPressAt.h) + std::abs(at.v - mPressAt.v) < kTitleDragThreshold) return;
  qrect client;
  WNDgetClientRect(hwnd(), &client);
  int16_t to = 0;
  if (at.v >= client.top && at.v <= client.bottom && at.h >= client.left && at.h <= client.right) {
    const int16_t under = ptToMenu(at);
    to = under != 0 ? under : static_cast<int16_t>(count() + 1);
  }
  // Off the bar the mark goes: let go there, the title leaves the bar.
  if (to == 0) to = -1;
  if (to != mInsertAt) {
    mInsertAt = to;
    inval(static_cast<const qrect*>(nullptr));
  }
}

void tqfWndMenubar::designrelease(const qpoint& at) {
  designmove(at);
  const int16_t from = mDragTitle, to = mInsertAt;
  mDragTitle = 0;
  mInsertAt = 0;
  WNDreleaseCapture(kCaptureMouse);
  inval(static_cast<const qrect*>(nullptr));
  // A click moves nothing.
  if (from == 0 || to == 0) return;
  if (to < 0) delMenu(from);
  else if (to != from && to != from + 1) setPosn(from, to > from ? static_cast<int16_t>(to - 1) : to);
  else return;
  designchanged();
}

uint32_t tqfWndMenubar::WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                                unsigned long extra) {
  // The edge: its room at the bottom and its lines.
  const int32_t style = styleborder();
  if (msg == kWMborderSize && lParam != 0 && style != 0) {
    auto* r = reinterpret_cast<qrect*>(lParam);
    r->bottom += wParam != 0 ? edgewidth(style) : -edgewidth(style);
    return 1;
  }
  if (msg == kWMborderPaint && wParam != 0 && lParam != 0 && style != 0) {
    auto* dc = reinterpret_cast<HDCstruct*>(wParam);
    const qrect& r = *reinterpret_cast<const qrect*>(lParam);
    if (style == 1) edgeline(dc, r, 0, kSysColour52);
    if (style == 3) {
      edgeline(dc, r, 0, kSysColour21);
      edgeline(dc, r, 1, kSysColour52);
    }
    if (style == 6) {
      edgeline(dc, r, 1, kSysColour52);
      edgeline(dc, r, 0, kSysColour54);
    }
    return 1;
  }
  if (msg == kWMborderChanging && lParam != 0 && style != 0) {
    reinterpret_cast<WNDborderStruct*>(lParam)->style = kBorderOwn;
    return 1;
  }
  if (h != hwnd() || !designing()) return tqfld::WndProc(h, msg, wParam, lParam, extra);
  const qpoint at = WNDunpackPoint(lParam);
  switch (msg) {
    case kLeftDown:
      designpress(at);
      return 0;
    case kWMmouseMove:
      if (WNDhasCapture(h, kCaptureMouse)) designmove(at);
      return 0;
    case kWMlButtonUp:
      if (WNDhasCapture(h, kCaptureMouse)) designrelease(at);
      return 0;
    case kWMlButtonDblClk:
      // A menu instance's title opens its class in the class's editor.
      if (menuinst* m = menuat(ptToMenu(at))) {
        fmtref cls = m->getfref();
        cls.dofcmd(kCmdOpenEditor, nullptr);
      }
      return 0;
    case kRightDown:
      designcontext(at);
      return 0;
    case kMsgToggleProgramMenu:
      toggleprogram(static_cast<int32_t>(wParam));
      return 1;
    case kMsgDesign: {
      const auto* end = std::end(kDesignPlaceQueries);
      if (std::find(std::begin(kDesignPlaceQueries), end, wParam) != end &&
          WNDgetWindowLong(frameHwnd(), kLongComponentId) == tqfWndopen::kMenuBarComponent)
        return 1;
      if (wParam == kDesignNoQuery) return 0;
      if (wParam == kDesignYesQuery) return 1;
      break;
    }
    default:
      break;
  }
  return tqfld::WndProc(h, msg, wParam, lParam, extra);
}

// ---------------------------------------------------------------- the toolbar

namespace {

// The group of a tool group instance: a click on one of its tools sends
// the tool's click event to the instance.
class instancegroup final : public tqfToolGroup {
 public:
  instancegroup(FLDcreateStruct* create, toolgroupinst* inst) : tqfToolGroup(create), mIdent(inst->ident()) {
    setinstance(inst);
  }
  toolgroupinst* live() const {
    auto* inst = static_cast<toolgroupinst*>(instance());
    return superinst::isvalid(inst, mIdent) ? inst : nullptr;
  }
  void doEvent(tqfToolObj* tool, const qkey&, uchar) override {
    if (toolgroupinst* inst = live()) inst->doclick(tool->ident());
  }
  // In the window class editor a press drags the group along its bar.
  uint32_t WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  using tqfToolGroup::WndProc;
  bool holdsToolPresses() const override {
    auto* bar = dynamic_cast<tqfWndToolbar*>(const_cast<instancegroup*>(this)->parent());
    return bar != nullptr && bar->designing();
  }
  // There a drag over the group is the bar's.
  bool dragDrop(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam, uchar mayRun) override;

 private:
  int32_t mIdent;
};

// The live instance of one of the bar's groups; null for a group some
// other code put on the bar.
toolgroupinst* instanceof(tqfToolGroup* group) {
  auto* mine = dynamic_cast<instancegroup*>(group);
  return mine != nullptr ? mine->live() : nullptr;
}

}  // namespace

tqfWndToolbar::tqfWndToolbar(FLDcreateStruct* create) : tqfToolbar(create, kTop) {}

tqfWndToolbar::~tqfWndToolbar() { closegroups(0); }

void tqfWndToolbar::addgroup(toolgroupinst* inst, toolgroupinst* before) {
  if (inst == nullptr) return;
  tqfToolGroup* anchor = nullptr;
  for (tqfToolGroup* g : toolgroups())
    if (before != nullptr && instanceof(g) == before) anchor = g;
  FLDcreateStruct c;
  c.parent = this;
  c.insertafter = lastchild();
  c.style = kWSvisible | kWSclipChildren;
  qrect client{0, 0, -1, -1};
  if (haswindow()) WNDgetClientRect(hwnd(), &client);
  // The bar gives the group its place and width.
  c.rect = qrect{client.top, 0, client.bottom, tqfToolGroup::kGripWidth};
  auto* group = new instancegroup(&c, inst);
  group->setTextSpec(textspec());
  group->setBackgroundFill(0, forecolour(), backcolour());
  if (haswindow() && group->setup(&c)) loadtools(group, inst);
  addToolGroup(group, anchor);
}

bool tqfWndToolbar::removegroup(toolgroupinst* inst) {
  for (tqfToolGroup* g : toolgroups())
    if (inst != nullptr && instanceof(g) == inst) {
      removeToolgroup(g);
      inst->close(1, 0, 1);
      return true;
    }
  return false;
}

void tqfWndToolbar::loadtools(tqfToolGroup* group, toolgroupinst* inst) {
  std::vector<int16_t> held;
  for (const auto& tool : group->tools()) held.push_back(tool->ident());
  for (int16_t ident : held) group->removeToolObj(ident);
  const short count = inst->toolcount();
  for (int16_t n = 1; n <= count; ++n) {
    const std::string text = tooltext(inst, n);
    const int32_t width = std::max(kLeastTool, textwidth(*this, text) + 2 * kToolPad);
    if (group->addButton(n, text, width, 0, "") != nullptr)
      group->getToolControlFromId(n, 0)->setEnabled(inst->toolenabled(n) ? 1 : 0);
  }
}

void tqfWndToolbar::removeAllToolgroups(uchar destruct) {
  closegroups(destruct);
  inval();
}

void tqfWndToolbar::closegroups(uchar destruct) {
  const std::vector<tqfToolGroup*> held = toolgroups();
  for (tqfToolGroup* g : held) {
    toolgroupinst* const inst = instanceof(g);
    removeToolgroup(g);
    if (inst) inst->close(destruct, 0, 1);
  }
}

std::vector<toolgroupinst*> tqfWndToolbar::groups() const {
  std::vector<toolgroupinst*> out;
  for (tqfToolGroup* g : toolgroups())
    if (toolgroupinst* t = instanceof(g)) out.push_back(t);
  return out;
}

bool tqfWndToolbar::shows(const fmtref& cls) const {
  for (toolgroupinst* t : groups())
    if (t->getfref().app == cls.app && t->getfref().cls == cls.cls) return true;
  return false;
}

bool tqfWndToolbar::toolAt(const qpoint& point, toolgroupinst*& inst, int16_t& tool) {
  if (!haswindow()) return false;
  for (tqfToolGroup* g : toolgroups()) {
    toolgroupinst* const t = instanceof(g);
    if (t == nullptr || !g->haswindow()) continue;
    qpoint at = point;
    WNDmapWindowPoint(hwnd(), g->hwnd(), &at);
    int16_t ident = 0;
    if (g->getEveryToolControlFromPt(at, &ident) != nullptr) {
      inst = t;
      tool = ident;
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------- design reordering

namespace {

// The design drag of a group: the icon its image shows, the cursor over
// the bar, the width and colour of the insert line, and the inspector's
// line of the window's toolbar list.
constexpr int32_t kGroupDragIcon = 1705;
constexpr intptr_t kGroupDragCursor = 20;
constexpr int32_t kInsertLineWidth = 2;
constexpr uint32_t kInsertLineColour = 0x000000;
constexpr short kAttToolbarList = 813;

std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ",") + n;
  return out;
}

}  // namespace

bool tqfWndToolbar::designing() const { return indesign(this); }

std::string tqfWndToolbar::groupname(const tqfToolGroup* group) const {
  toolgroupinst* const inst = group != nullptr ? instanceof(const_cast<tqfToolGroup*>(group)) : nullptr;
  return inst != nullptr ? classname(inst->getfref()) : std::string();
}

int32_t tqfWndToolbar::getDropPos(const qpoint& point) const {
  // One row: the first group whose right side is at or past the point
  // takes the drop before it; past them all, it goes at the end.
  int32_t index = 0;
  for (tqfToolGroup* g : toolgroups()) {
    if (!g->haswindow()) continue;
    qrect r;
    g->getHwndRect(&r);
    if (r.right >= point.h) return index;
    ++index;
  }
  return index;
}

std::vector<std::string> tqfWndToolbar::movedname(std::vector<std::string> names, size_t from, size_t to) {
  if (from >= names.size() || to == from || to == from + 1 || to > names.size()) return names;
  std::string moving = names[from];
  names.erase(names.begin() + static_cast<std::ptrdiff_t>(from));
  if (to > from) --to;
  names.insert(names.begin() + static_cast<std::ptrdiff_t>(to), std::move(moving));
  return names;
}

tqfToolGroup* tqfWndToolbar::draggedgroup() const {
  for (tqfToolGroup* g : toolgroups())
    if (mDragged != 0 && g->uniqueid() == mDragged) return g;
  return nullptr;
}

void tqfWndToolbar::setnames(const std::vector<std::string>& names) {
  tqfWndopen* window = windowof(this);
  if (window == nullptr) return;
  const str255 list(joined(names).c_str(), kCsetNative);
  if (list.compare(window->toolbarclass()) == 0) return;
  window->settoolbarclass(list);
  flddesignsvc().inspectorline(kAttToolbarList);
}

void tqfWndToolbar::showinsertline(int32_t index) {
  if (index == mInsertLine) return;
  mInsertLine = index;
  inval(static_cast<const qrect*>(nullptr));
}

bool tqfWndToolbar::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  tqfToolbar::paint(hwnd, ps);
  if (mInsertLine < 0 || ps == nullptr || ps->dc == nullptr) return true;
  // In the gap after the group before the index (before the first group:
  // at the start of the row), as high as the row.
  qrect client;
  WNDgetClientRect(hwnd, &client);
  int32_t left = client.left;
  int32_t index = 0;
  for (tqfToolGroup* g : toolgroups()) {
    if (!g->haswindow()) continue;
    if (index++ == mInsertLine) break;
    qrect r;
    g->getHwndRect(&r);
    left = r.right + 1;
  }
  const qrect line{client.top, left, client.bottom, left + kInsertLineWidth - 1};
  theme::fill(ps->dc, line, kInsertLineColour);
  return true;
}

std::string tqfWndToolbar::classname(const fmtref& cls) const {
  tqappfileStd* const lib = tqappfileStd::openstore(cls.app);
  const tqfWndopen* window = windowof(this);
  str255 name;
  if (window != nullptr && lib != nullptr && cls.app == const_cast<tqfWndopen*>(window)->getfref().app)
    classdir(lib).getname(cls.cls, name);
  else
    cls.getfullname(name);
  return std::string(name.view());
}

bool tqfWndToolbar::dropclasses(const std::vector<fmtref>& classes, const qpoint& screen) {
  if (!designing() || !haswindow()) return false;
  std::vector<std::string> names;
  for (tqfToolGroup* g : toolgroups())
    if (g->haswindow() && instanceof(g) != nullptr) names.push_back(groupname(g));
  // A class the bar shows already keeps its one place.
  std::vector<std::string> dropped;
  for (const fmtref& cls : classes)
    if (tqappfileStd* lib = tqappfileStd::openstore(cls.app);
        lib != nullptr && clsitem::classtype(lib, cls.cls) == kFmtToolbar && !shows(cls))
      dropped.push_back(classname(cls));
  if (dropped.empty()) return false;
  qpoint at = screen;
  WNDmapWindowPoint(kHWNDscreen, hwnd(), &at);
  const auto index = static_cast<size_t>(getDropPos(at));
  names.insert(names.begin() + static_cast<std::ptrdiff_t>(std::min(index, names.size())), dropped.begin(),
               dropped.end());
  setnames(names);
  if (tqfWndopen* window = windowof(this); window != nullptr && window->getwnd() != nullptr)
    window->getwnd()->tofront(1, 1);
  return true;
}

tqfWndToolbar* tqfWndToolbar::designbarat(const qpoint& screen) { return designbarunder<tqfWndToolbar>(screen); }

bool tqfWndToolbar::designpress(HWNDstruct* from, const qpoint& at) {
  if (!designing() || !haswindow()) return false;
  qpoint p = at;
  WNDmapWindowPoint(from, hwnd(), &p);
  tqfld::dragDrop(hwnd(), kWMlButtonDown, 0, WNDpackPoint(p.v, p.h), 1);
  return true;
}

uint32_t tqfWndToolbar::WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                                unsigned long extra) {
  if (msg == kWMlButtonDown && !WNDhasCapture(h, kCaptureMouse) && designpress(h, WNDunpackPoint(lParam))) return 0;
  return tqfToolbar::WndProc(h, msg, wParam, lParam, extra);
}

uint32_t instancegroup::WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                                unsigned long extra) {
  auto* bar = dynamic_cast<tqfWndToolbar*>(parent());
  if (msg == kWMlButtonDown && bar != nullptr && !WNDhasCapture(h, kCaptureMouse) &&
      bar->designpress(h, WNDunpackPoint(lParam)))
    return 0;
  return tqfToolGroup::WndProc(h, msg, wParam, lParam, extra);
}

bool instancegroup::dragDrop(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam, uchar mayRun) {
  auto* bar = dynamic_cast<tqfWndToolbar*>(parent());
  if (msg == kMsgDragDrop && bar != nullptr && bar->designing()) {
    if (wParam == kDragSearchParent || wParam == kDragPassOver) return true;
    if (wParam == kDragCanDrop) return false;
  }
  return tqfToolGroup::dragDrop(h, msg, wParam, lParam, mayRun);
}

bool tqfWndToolbar::dragDrop(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                             uchar mayRunMethods) {
  if (msg != kMsgDragDrop || !designing()) return tqfToolbar::dragDrop(hwnd, msg, wParam, lParam, mayRunMethods);
  auto* drag = reinterpret_cast<FLDdragDrop*>(lParam);
  const bool record = wParam != kDragMayStart && wParam != kDragMayStartMoved && FLDdragDrop::isValid(drag);
  switch (wParam) {
    case kDragMayStart:
    case kDragMayStartMoved: {
      // A press on a group starts a drag of it.
      mDragged = 0;
      const auto* at = reinterpret_cast<const qpoint*>(lParam);
      if (at == nullptr) return false;
      for (tqfToolGroup* g : toolgroups()) {
        qrect r;
        if (!g->haswindow() || instanceof(g) == nullptr) continue;
        g->getHwndRect(&r);
        if (at->v >= r.top && at->v <= r.bottom && at->h >= r.left && at->h <= r.right) mDragged = g->uniqueid();
      }
      return mDragged != 0;
    }
    case kDragSetType:
      if (!record) return false;
      if (tqfToolGroup* g = draggedgroup()) {
        drag->getDragValue(1).setchar(str255(groupname(g).c_str(), kCsetNative), 0);
        setdragicon(kGroupDragIcon);
        drag->state |= FLDdragDrop::kNotation;
      }
      return false;
    case kDragMakeImage: {
      if (!record) return true;
      if (draggedgroup() == nullptr) {
        drag->end |= FLDdragDrop::kCancelled;
        return true;
      }
      drag->candropcursor = kGroupDragCursor;
      str255 text;
      drag->getDragValue(0).getchar(text, 0);
      setDragIcon(hwnd, drag, &text);
      showinsertline(-1);
      return true;
    }
    case kDragCanDrop: {
      // Only the bar's own groups are taken, at the place under the mouse
      // (the point the drag is asked about).
      if (!record || drag->sourcefield != this || draggedgroup() == nullptr) return false;
      qpoint at = drag->droppoint;
      WNDmapWindowPoint(kHWNDscreen, hwnd, &at);
      drag->foundpart = getDropPos(at) + 1;
      return true;
    }
    case kDragShowFrame:
      if (record && drag->sourcefield == this && drag->foundpart > 0) showinsertline(drag->foundpart - 1);
      return true;
    case kDragHideFrame:
      showinsertline(-1);
      return true;
    case kDragMoveFields: {
      // The drop: the dragged group's name goes before the group at the
      // insert index.
      showinsertline(-1);
      tqfToolGroup* moving = draggedgroup();
      if (!record || drag->sourcefield != this || moving == nullptr || drag->foundpart <= 0) return false;
      std::vector<std::string> names;
      size_t from = 0;
      for (tqfToolGroup* g : toolgroups()) {
        if (!g->haswindow() || instanceof(g) == nullptr) continue;
        if (g == moving) from = names.size();
        names.push_back(groupname(g));
      }
      mDragged = 0;
      setnames(movedname(names, from, static_cast<size_t>(drag->foundpart - 1)));
      if (tqfWndopen* window = windowof(this); window != nullptr && window->getwnd() != nullptr)
        window->getwnd()->tofront(1, 1);
      return true;
    }
    case kDragDrop: {
      // The source's end of the drag: a group moved and let go anywhere
      // but on the bar leaves the window's list (a click leaves it).
      const bool elsewhere = record && (drag->state & FLDdragDrop::kMoved) &&
                             !(drag->end & FLDdragDrop::kCancelled) && drag->target != this;
      const int32_t dragged = mDragged;
      const int32_t self = uniqueid();
      const bool done = tqfToolbar::dragDrop(hwnd, msg, wParam, lParam, mayRunMethods);
      if (!isValid(this, self)) return done;
      showinsertline(-1);
      if (elsewhere && dragged != 0 && dragged == mDragged) {
        std::vector<std::string> names;
        for (tqfToolGroup* g : toolgroups())
          if (g->haswindow() && instanceof(g) != nullptr && g->uniqueid() != dragged) names.push_back(groupname(g));
        setnames(names);
      }
      mDragged = 0;
      return done;
    }
    default:
      return tqfToolbar::dragDrop(hwnd, msg, wParam, lParam, mayRunMethods);
  }
}

// ---------------------------------------------------------------- the windows' bars

namespace {

// The names of a comma-separated text, each without its surrounding
// blanks; empty ones dropped.
std::vector<str255> splitnames(const strxxx& names) {
  std::vector<str255> out;
  const std::string all(str255(names).view());
  size_t at = 0;
  while (at <= all.size()) {
    size_t comma = all.find(',', at);
    if (comma == std::string::npos) comma = all.size();
    std::string name = all.substr(at, comma - at);
    const size_t first = name.find_first_not_of(' ');
    const size_t last = name.find_last_not_of(' ');
    if (first != std::string::npos) out.emplace_back(name.substr(first, last - first + 1).c_str(), kCsetNative);
    at = comma + 1;
  }
  return out;
}

// The program menu "*" and its number or name names (0: none).
int32_t programnumber(const str255& name) {
  const std::string text(name.view());
  if (text.size() < 2 || text[0] != '*') return 0;
  long number = 0;
  classref builtin{};
  if (text.find_first_not_of("0123456789", 1) == std::string::npos)
    number = std::strtol(text.c_str() + 1, nullptr, 10);
  else if (builtinmenu(name, builtin))
    number = builtin.cls;
  return number >= kFirstProgramMenu && number <= kLastProgramMenu ? static_cast<int32_t>(number) : 0;
}

// The class a name gives in lib, as the window's lists name classes.
bool findclass(tqappfile* lib, const str255& name, int32_t& number, fmtty& type) {
  return wrprops::listedclass(lib, name, number, type);
}

// Opens the menus a list names onto the bar of window: menu classes of the
// window's library, and program menus by "*" and their number or name;
// with once, a menu class already on the bar is passed over; names that
// find nothing are kept for the window's list. False when the bar went
// meanwhile.
bool openmenulist(tqfWndopen* window, tqfWndMenubar* bar, const strxxx& names, uchar disabled, bool once) {
  tqappfile* lib = window->getfref().app;
  std::vector<std::string> unopened;
  for (const str255& name : splitnames(names)) {
    int32_t number = 0;
    fmtty type = 0;
    if (findclass(lib, name, number, type) && type == kFmtMenu) {
      const fmtref cls{lib, number};
      if ((!once || bar->position(cls) == 0) && openmenuinto(window, bar, cls, disabled) == opened::gone) return false;
      continue;
    }
    if (const int32_t program = programnumber(name); program != 0) {
      bar->addprogram(program);
      continue;
    }
    unopened.emplace_back(name.view());
  }
  bar->setunopened(std::move(unopened));
  bar->setmenulist(std::string(str255(names).view()));
  return true;
}

class windowbars final : public wndbarservice {
  static opened openmenu(tqfWndopen* window, tqfWndMenubar* bar, const fmtref& cls, uchar disabled) {
    return openmenuinto(window, bar, cls, disabled);
  }
  // Opens a tool group instance of the toolbar class cls for the window
  // into its bar before the group of before (null: at the end). A window
  // in design shows its groups without running their classes' methods.
  static opened opengroup(tqfWndopen* window, tqfWndToolbar* bar, const fmtref& cls, toolgroupinst* before,
                          toolgroupinst** out = nullptr, uchar design = 0) {
    const int32_t unique = bar->uniqueid();
    toolgroupinst* made = nullptr;
    if (toolgroupinst::openinwindow(cls, window, &made, design ? 0 : 1) != 0 || made == nullptr) return opened::no;
    if (!tqfld::isValid(bar) || bar->uniqueid() != unique) {
      made->close(1, 0, 1);
      return opened::gone;
    }
    bar->addgroup(made, before);
    if (out != nullptr) *out = made;
    return opened::shown;
  }

 public:
  tqfld* makebar(FLDcreateStruct* create) override {
    if (create->fieldnumber == tqfWndopen::kMenuBarIdent) return new tqfWndMenubar(create);
    if (create->fieldnumber == tqfWndopen::kToolbarIdent) return new tqfWndToolbar(create);
    return wndbarservice::makebar(create);
  }

  void openmenus(tqfWndopen* window, tqfld* field, const strxxx& names, uchar disabled) override {
    auto* bar = dynamic_cast<tqfWndMenubar*>(field);
    if (bar != nullptr && window != nullptr) openmenulist(window, bar, names, disabled, false);
  }

  added addmenu(tqfWndopen* window, const fmtref& cls, int32_t position, appinst*& member) override {
    auto* bar = window != nullptr ? dynamic_cast<tqfWndMenubar*>(window->setWndMenuBar(1)) : nullptr;
    if (bar == nullptr) return added::none;
    const auto to = static_cast<int16_t>(std::clamp<int32_t>(position, 0, tqfWndMenubar::kMostTitles));
    if (const int16_t at = bar->position(cls); at != 0) {
      bar->setPosn(at, to);
      member = bar->menuat(bar->position(cls));
      return added::member;
    }
    if (bar->count() >= tqfWndMenubar::kMostTitles) return added::full;
    if (openmenu(window, bar, cls, 0) != opened::shown) return added::none;
    if (to != 0) bar->setPosn(bar->count(), to);
    const int16_t at = bar->position(cls);
    if (at == 0) return added::none;
    member = bar->menuat(at);
    return added::member;
  }

  bool removemenu(tqfWndopen* window, appinst* menu) override {
    auto* bar = window != nullptr ? dynamic_cast<tqfWndMenubar*>(window->getmenubarfield()) : nullptr;
    return bar != nullptr && menu != nullptr && bar->delMenu(dynamic_cast<menuinst*>(menu));
  }

  void removemenus(tqfld* field, uchar destruct) override {
    if (auto* bar = dynamic_cast<tqfWndMenubar*>(field)) bar->removeAllMenus(destruct);
  }

  void opentoolgroups(tqfWndopen* window, tqfld* field, strxxx& names, uchar design) override {
    auto* bar = dynamic_cast<tqfWndToolbar*>(field);
    if (bar == nullptr || window == nullptr) return;
    bar->setEnabled(design ? 0 : 1);
    tqappfile* lib = window->getfref().app;
    std::string kept;
    auto keep = [&](const str255& name) {
      if (!kept.empty()) kept += ',';
      kept += std::string(name.view());
    };
    for (const str255& name : splitnames(names)) {
      int32_t number = 0;
      fmtty type = 0;
      if (!findclass(lib, name, number, type)) {
        keep(name);
        continue;
      }
      if (type != kFmtToolbar) continue;
      keep(name);
      const fmtref cls{lib, number};
      if (bar->shows(cls)) continue;
      if (opengroup(window, bar, cls, nullptr, nullptr, design) == opened::gone) return;
    }
    names.set(str255(kept.c_str(), kCsetNative));
  }

  appinst* addtoolgroup(tqfWndopen* window, const fmtref& cls, appinst* before) override {
    auto* bar = window != nullptr ? dynamic_cast<tqfWndToolbar*>(window->gettoolbarfield()) : nullptr;
    toolgroupinst* made = nullptr;
    if (bar == nullptr || opengroup(window, bar, cls, dynamic_cast<toolgroupinst*>(before), &made) != opened::shown)
      return nullptr;
    return made;
  }

  bool removetoolgroup(tqfWndopen* window, appinst* group) override {
    auto* bar = window != nullptr ? dynamic_cast<tqfWndToolbar*>(window->gettoolbarfield()) : nullptr;
    return bar != nullptr && bar->removegroup(dynamic_cast<toolgroupinst*>(group));
  }

  // Every open window that asks for the standard menu holds it: the first
  // puts it on the bar, the last takes it off, unless the program had put
  // it there itself before the first.
  void standardmenu(bool on) override {
    qmenu standard;
    standard.open(kMenuStandard, 0);
    if (on) {
      if (mStandardHolders++ == 0) {
        mStandardOurs = standard.isinstalled() == 0;
        if (mStandardOurs) standard.install(kMenuStandard);
      }
      return;
    }
    assert(mStandardHolders > 0);
    if (--mStandardHolders == 0 && mStandardOurs) standard.install(0);
  }

  std::vector<appinst*> windowgroups(tqfWndopen* window) override {
    std::vector<appinst*> out;
    appinst* at = nullptr;
    while (appinst::next(at, fmtty{kFmtToolbar}, 0))
      if (auto* t = dynamic_cast<toolgroupinst*>(at); t != nullptr && window != nullptr && t->getwindow() == window)
        out.push_back(t);
    return out;
  }

  void removetoolgroups(tqfld* field, uchar destruct) override {
    if (auto* bar = dynamic_cast<tqfWndToolbar*>(field)) bar->removeAllToolgroups(destruct);
  }

  std::vector<appinst*> barmenus(tqfld* field) override {
    auto* bar = dynamic_cast<tqfWndMenubar*>(field);
    if (bar == nullptr) return {};
    const std::vector<menuinst*> held = bar->menus();
    return {held.begin(), held.end()};
  }
  std::vector<appinst*> bargroups(tqfld* field) override {
    auto* bar = dynamic_cast<tqfWndToolbar*>(field);
    if (bar == nullptr) return {};
    const std::vector<toolgroupinst*> held = bar->groups();
    return {held.begin(), held.end()};
  }
  tqitemref* makemenuitem(tqfWndopen* window, appinst* menu, tqitemref* parent) override {
    return tqiWndMenu::make(window, menu, parent, 0);
  }

 private:
  int32_t mStandardHolders = 0;  // open windows holding the standard menu
  bool mStandardOurs = false;    // the windows put it on the bar
};

windowbars gWindowBars;
const bool kInstalled = (setwndbarservice(&gWindowBars), true);

}  // namespace

bool tqfWndMenubar::udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                             fldval& result) {
  if (attribute != kAttMenuList) return tqfld::udAttrib(item, attribute, operation, subItem, params, result);
  switch (operation) {
    case kOpGet:
      result.setchar(str255(mMenuList.c_str(), kCsetNative), 0);
      return true;
    case kOpCanAssign:
      result.setlong(1);
      return true;
    case kOpAssign: {
      fldval v;
      str255 names;
      if (item != nullptr && item->getparmval(1, params, v)) v.getchar(names, 0);
      tqfWndopen* window = windowof(this);
      if (window != nullptr && std::string(names.view()) != mMenuList) {
        const int32_t self = uniqueid();
        removeAllMenus(1);
        if (!isValid(this, self) || !openmenulist(window, this, names, 0, true)) return true;
        layout();
        inval(static_cast<const qrect*>(nullptr));
      }
      result.setlong(1);
      return true;
    }
    default:
      return tqfld::udAttrib(item, attribute, operation, subItem, params, result);
  }
}
