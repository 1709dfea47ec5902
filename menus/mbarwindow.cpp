// The main window with the menu bar: its titles laid out left to right from
// the bar's records, painted in the theme (the open title marked, each
// title's letter underlined), the tracking of its menus by mouse and keys,
// and the running of the command of the line picked.

#include "menus/mbarwindow.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>

#include "engine/stacks.h"
#include "engine/tqcmd.h"
#include "fields/fldevent.h"
#include "fields/tqfld.h"
#include "menus/dockwindow.h"
#include "menus/qmenu.h"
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

// One window, held in gBar, stands for the bar, and its preview hook sees SDL events ahead of the
// hook that was there before. take() turns a left press, F10 or Alt with a letter into a title
// index, track() runs the menus from that title, and run() turns the command picked into a field
// event. The titles are a cache: titles() compares the installed menus with those last laid out
// and calls layout() when they differ, so code that reads mTitles refreshes them through it first.
// menubarfit() works on the caller's list of menus and then refreshes the same cache.
constexpr int16_t kFontSize = 12;
constexpr int32_t kSansFamily = 3;
// A title's text starts 8 pixels into its rectangle, which is 16 wider.
constexpr int32_t kTitleLeft = 8, kTitleExtra = 16;
// The bar keeps this much of the screen's width free at its right.
constexpr int32_t kBarSlack = 40;
constexpr uint32_t kTitleText = 0x000000, kTitleDisabled = 0x909090, kBarEdge = 0xB4B4B4;
// Install positions whose menus are never dropped from a bar too wide.
constexpr int32_t kFirstKeptPosn = 300, kLastKeptPosn = 399;

menubarwindow* gBar = nullptr;
// The hook that open() displaced: preview() passes on to it what nobody here took, and close()
// puts it back.
wndevents::previewproc gPrevious = nullptr;

// The first taker ends the chain: the bar, then the dock windows, then the earlier hook.
bool preview(const SDL_Event& e) {
  if (gBar != nullptr && gBar->take(e)) return true;
  if (dockwindow::takeany(e)) return true;
  return gPrevious != nullptr && gPrevious(e);
}

// Measuring and painting both use this spec, so a title's rectangle matches the text drawn in it.
GDItextSpecStruct barspec() {
  GDItextSpecStruct spec;
  spec.font = qfnt{kFontSize, xFONTfamilyFontNumber(kSansFamily), 0, 0, 0};
  spec.colour = kTitleText;
  return spec;
}

// Lengths above 32767 are cut to it, so the narrowing cannot turn negative.
int16_t len16(const std::string& s) { return static_cast<int16_t>(std::min<size_t>(s.size(), INT16_MAX)); }
const uchar* bytes(const std::string& s) { return reinterpret_cast<const uchar*>(s.data()); }

// The program's name: the main window's title, and the title shown for a
// menu whose title is the platform's logo character, which no font of the
// desktop draws (it showed as an empty box).
constexpr const char* kProgramName = "zemra";
constexpr uchar kLogoTitle = 0x14;

// Gives an empty text for a missing record; layout() and menubarfit() then give that menu no room.
std::string titletext(int16_t index) {
  const mhantype* r = qmenu::record(index);
  if (r == nullptr) return std::string();
  std::string text(r->title.view());
  return text.size() == 1 && static_cast<uchar>(text[0]) == kLogoTitle ? std::string(kProgramName) : text;
}

// A text 30 pixels wide makes a title of 46: 8 on its left and 8 left over on its right.
int32_t titlewidth(const std::string& text, const GDItextSpecStruct& spec) {
  return menutextwidth(text, text.size(), spec) + kTitleExtra;
}

}  // namespace

menubarwindow::menubarwindow() {
  qrect screen;
  doGetMainScreen(&screen);
  // Rectangles include their last pixel, hence the - 1: a strip from 0 to 23 is 24 high.
  const qrect g{screen.top, screen.left, screen.top + kHeight - 1, screen.right};
  mOS = std::make_unique<OSwindow>(g, 0);
  mOS->settitle(kProgramName);
  qrect local{0, 0, kHeight - 1, g.right - g.left};
  WNDborderStruct none;
  mHwnd = doCreateWindow(nullptr, mOS.get(), kWSvisible, 0, this, &local, &none);
  WNDshowTopLevel(mOS.get(), true);
  setMenuBarStrip(kHeight);
  tqwnd::getWorkingRect(tqwnd::smCurrentWorkingRect);
}

menubarwindow::~menubarwindow() {
  HWNDstruct* const h = mHwnd;
  // The member is cleared before the window is destroyed, so code called back meanwhile finds no
  // handle in it.
  mHwnd = nullptr;
  if (WNDisValid(h)) WNDdestroyWindow(h);
  mOS.reset();
  setMenuBarStrip(0);
  tqwnd::getWorkingRect(tqwnd::smCurrentWorkingRect);
}

// A second call must not install the hook again: preview would be saved as its own predecessor and
// call itself without end. gBar is set before the bar is drawn because menubarfit() does nothing
// without it.
menubarwindow* menubarwindow::open() {
  if (gBar == nullptr) {
    gBar = new menubarwindow();
    gPrevious = wndevents::setpreviewproc(preview);
    qmenu::mbardraw(1);
    dockwindow::refresh();
  }
  return gBar;
}

void menubarwindow::close() {
  if (gBar == nullptr) return;
  // The hook goes first, so that no event is offered to a window being deleted.
  wndevents::setpreviewproc(gPrevious);
  gPrevious = nullptr;
  dockwindow::close();
  delete gBar;
  gBar = nullptr;
}

menubarwindow* menubarwindow::current() { return gBar; }

void menubarwindow::layout() {
  const GDItextSpecStruct spec = barspec();
  mTitles.clear();
  std::string taken;
  int32_t left = 0;
  for (size_t n = 0; n < mShown.size(); n++) {
    title t;
    t.record = mShown[n];
    t.text = mShownTexts[n];
    // A skipped title makes indexes in mTitles differ from places in the bar; the record number
    // kept in the title leads back to its menu.
    if (t.text.empty()) continue;
    t.mnemonic = mnemonicof(t.text, taken);
    const int32_t width = titlewidth(t.text, spec);
    // Widths of 46 and 60 give the spans 0 to 45 and 46 to 105. The bottom stops at 22, leaving
    // row 23 for the edge line.
    t.r = qrect{0, left, kHeight - 2, left + width - 1};
    left += width;
    mTitles.push_back(std::move(t));
  }
}

const std::vector<menubarwindow::title>& menubarwindow::titles() {
  std::vector<int16_t> bar = qmenu::menubar();
  std::vector<std::string> texts;
  for (int16_t i : bar) texts.push_back(titletext(i));
  // Texts are compared as well as records, since a menu can be renamed while its record number
  // stays the same.
  if (bar != mShown || texts != mShownTexts) {
    mShown = std::move(bar);
    mShownTexts = std::move(texts);
    layout();
    if (WNDisValid(mHwnd)) WNDinvalidateRect(mHwnd, nullptr);
  }
  return mTitles;
}

int32_t menubarwindow::titleatlocal(const qpoint& p) {
  titles();
  if (p.v < 0 || p.v >= kHeight) return -1;
  for (size_t i = 0; i < mTitles.size(); i++)
    if (p.h >= mTitles[i].r.left && p.h <= mTitles[i].r.right) return static_cast<int32_t>(i);
  return -1;
}

// Unlike titleatlocal() this does not refresh the titles: it answers from the last layout, for a
// point on the desktop.
int32_t menubarwindow::titleat(const qpoint& global) const {
  const qrect b = mOS->bounds();
  const qpoint p{global.v - b.top, global.h - b.left};
  if (p.v < 0 || p.v >= kHeight) return -1;
  for (size_t i = 0; i < mTitles.size(); i++)
    if (p.h >= mTitles[i].r.left && p.h <= mTitles[i].r.right) return static_cast<int32_t>(i);
  return -1;
}

int32_t menubarwindow::titleofletter(uchar ch) {
  titles();
  const int want = std::toupper(ch);
  for (size_t i = 0; i < mTitles.size(); i++) {
    const title& t = mTitles[i];
    // The cast keeps characters above 127 from reaching toupper as negative values, for which it
    // is undefined.
    if (t.mnemonic != std::string::npos && std::toupper(static_cast<uchar>(t.text[t.mnemonic])) == want)
      return static_cast<int32_t>(i);
  }
  return -1;
}

void menubarwindow::setopen(int32_t i) {
  if (i == mOpen) return;
  mOpen = i;
  if (WNDisValid(mHwnd)) WNDinvalidateRect(mHwnd, nullptr);
  // Paints at once, so the mark shows before track() goes on into the menu's own tracking.
  wndevents::updateWindows();
}

// Each turn opens one menu. A pick ends the loop with its command; otherwise nexttitle() chooses
// the title to go on with, and an index outside the titles ends the tracking with null.
tqcmd* menubarwindow::track(int32_t i, bool bykeys) {
  qmenu::mbardraw(0);
  titles();
  tqcmd* command = nullptr;
  while (i >= 0 && i < static_cast<int32_t>(mTitles.size())) {
    setopen(i);
    const title& t = mTitles[static_cast<size_t>(i)];
    const qrect b = mOS->bounds();
    const menupick pick = trackmenu(nullptr, qpoint{b.top + kHeight, b.left + t.r.left}, t.record, bykeys, this, i);
    if (pick.record != 0) {
      command = mbarcmd(qmenu::record(pick.record), pick.line, makekey(), 0);
      break;
    }
    i = nexttitle(pick, i, static_cast<int32_t>(mTitles.size()), bykeys);
  }
  // Reached after a pick and after a cancel alike, so no title stays marked.
  setopen(-1);
  return command;
}

// Takes over the command: it is deleted here when makefrom() reports it consumed or makes no
// event, and is otherwise left to the event.
void menubarwindow::run(tqcmd* command) {
  if (command == nullptr) return;
  uchar consumed = 0;
  tqcFld* const event = makefrom(command, consumed);
  if (consumed) delete command;
  if (event == nullptr) {
    if (!consumed) delete command;
    return;
  }
  if (tqfld::smSendEventsAtOnce || gstack == nullptr) event->exec();
  else gstack->push(event);
}

bool menubarwindow::take(const SDL_Event& e) {
  if (e.type == SDL_MOUSEBUTTONDOWN && e.button.windowID == mOS->id()) {
    // Other buttons do nothing on the bar, yet their presses are taken and go no further.
    if (e.button.button != SDL_BUTTON_LEFT) return true;
    const int32_t i = titleatlocal(qpoint{e.button.y, e.button.x});
    if (i >= 0) run(track(i, false));
    return true;
  }
  if (e.type != SDL_KEYDOWN || tqwnd::inback()) return false;
  const Uint16 mod = e.key.keysym.mod;
  const bool ctrl = (mod & (KMOD_CTRL | KMOD_GUI)) != 0, alt = (mod & KMOD_ALT) != 0;
  const SDL_Keycode sym = e.key.keysym.sym;
  if (sym == SDLK_F10 && !ctrl && !alt && (mod & KMOD_SHIFT) == 0) {
    if (titles().empty()) return false;
    run(track(0, true));
    return true;
  }
  // The range test comes before isalnum, which accepts only character values; SDL's codes for keys
  // without a character lie far above 127.
  if (alt && !ctrl && sym > 0 && sym < 128 && std::isalnum(static_cast<int>(sym))) {
    const int32_t i = titleofletter(static_cast<uchar>(sym));
    // A letter that no title has is not taken, so the dock windows and the earlier hook still get
    // the key.
    if (i < 0) return false;
    // The typed letter's text input waits behind the key: it is dropped.
    run(track(i, true));
    SDL_FlushEvent(SDL_TEXTINPUT);
    return true;
  }
  return false;
}

void menubarwindow::paint(HDCstruct* dc, const qrect& client) {
  titles();
  theme::drawMenuBarBackground(dc, client);
  theme::line(dc, client.left, client.bottom, client.right, client.bottom, kBarEdge);
  GDItextSpecStruct spec = barspec();
  GDIstartText(dc, &spec);
  const int32_t height = GDIfontPart(&spec.font, 0, kFontPartHeight);
  const int32_t ascent = GDIfontPart(&spec.font, 0, kFontPartAscent);
  for (size_t i = 0; i < mTitles.size(); i++) {
    const title& t = mTitles[i];
    const mhantype* r = qmenu::record(t.record);
    const bool enabled = r != nullptr && r->platformenabled;
    if (static_cast<int32_t>(i) == mOpen) theme::fill(dc, t.r, kGDIhiliteColour);
    const uint32_t colour = enabled ? kTitleText : kTitleDisabled;
    GDIsetTextColor(dc, colour);
    // Centres the text in the 23 rows above the edge line: a font 15 high starts at row 4.
    const int32_t top = (kHeight - 1 - height) / 2;
    const int32_t x = t.r.left + kTitleLeft;
    GDIdrawText(dc, x, top, bytes(t.text), len16(t.text), kJstLeft);
    if (t.mnemonic != std::string::npos) underlineletter(dc, t.text, t.mnemonic, x, top + ascent + 1, colour, spec);
  }
  GDIendText(dc, &spec);
}

void menubarfit(std::vector<int16_t>& bar) {
  if (gBar == nullptr) return;
  const GDItextSpecStruct spec = barspec();
  qrect screen;
  doGetMainScreen(&screen);
  // A screen from 0 to 1023 leaves 1024 - 40 = 984 pixels for titles.
  const int32_t room = screen.right - screen.left + 1 - kBarSlack;
  auto width = [&] {
    int32_t w = 0;
    for (int16_t i : bar) {
      const std::string t = titletext(i);
      if (!t.empty()) w += titlewidth(t, spec);
    }
    return w;
  };
  // Menus without the keep flag go from the right until the bar fits.
  for (size_t n = bar.size(); width() > room && n-- > 0;) {
    const mhantype* r = qmenu::record(bar[n]);
    // Skipped menus stay, so a bar made up only of these can remain wider than the room.
    if (r == nullptr || r->keep || (r->posn >= kFirstKeptPosn && r->posn <= kLastKeptPosn)) continue;
    // Going from the right, an erase leaves the indexes still to be visited unchanged; the width
    // is then measured afresh.
    bar.erase(bar.begin() + static_cast<std::ptrdiff_t>(n));
  }
  // Enabled states may have changed with the same titles.
  gBar->titles();
  if (WNDisValid(gBar->hwnd())) WNDinvalidateRect(gBar->hwnd(), nullptr);
}
