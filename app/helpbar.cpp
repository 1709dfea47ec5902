// The help bar: its window along the bottom of the screen, the height it
// reserves there, its font and text, and the help strings of the fields
// that the main loop hands it.

#include "app/helpbar.h"

#include <algorithm>

#include "app/help.h"
#include "app/helpviewer.h"
#include "app/prefs.h"
#include "app/qappn.h"
#include "core/util/config.h"
#include "fields/fldtip.h"
#include "fields/tqfld.h"
#include "platform/fontcache.h"
#include "platform/fontmetrics.h"
#include "platform/fonts.h"
#include "platform/gdi.h"
#include "platform/oswindow.h"
#include "platform/screen.h"
#include "platform/textdraw.h"
#include "platform/tqwnd.h"
#include "platform/wndtheme.h"
#include "platform/xthread.h"

namespace {

// The bar's window: kind 5 (plain) in layer 0x50, so that it is hidden
// while the program is in the background; its first height 16.
constexpr int32_t kBarStyle = 85;
constexpr int32_t kFirstHeight = 16;
constexpr int16_t kFontMargin = 6;
constexpr int16_t kTextTop = 3;
constexpr int32_t kTextLeft = 10;
// The bottom strip of the screen that windows keep clear of.
constexpr short kBottomStrip = 2;
// The lines across its top: dark, then light; the text in the window text
// colour.
constexpr uint32_t kTopLine = 0x808080, kSecondLine = 0xFFFFFF, kBarBack = 0xECECEC, kBarText = 0x000000;
constexpr int32_t kHelpBarWindow = 80001;

machelpclass* sBar = nullptr;
bool sOpen = false;
std::string sLast;

bool preference() {
  qappn* app = qappn::shell();
  return app && (app->prefs.getLong(cfgPrefOptionFlags) & prefHelpBar) != 0;
}

qrect bottomstrip(int32_t height) {
  qrect screen{};
  GDIgetScreenRect(0, &screen);
  return qrect{screen.bottom - height + 1, screen.left, screen.bottom, screen.right};
}

}  // namespace

machelpclass::machelpclass() {
  if (!onMainThread() || !OSvideo()) return;
  WND_init();
  mWnd = new tqwnd(nullptr, bottomstrip(kFirstHeight), kBarStyle, 0);
  mWnd->gnum = kHelpBarWindow;
  qrect client{0, 0, kFirstHeight - 1, mWnd->window()->width() - 1};
  mRoot = doCreateWindow(nullptr, mWnd->window(), kWSvisible, 0, this, &client, nullptr);
  mWnd->setvisible(0);
}

machelpclass::~machelpclass() {
  if (mReserved) GDIrestrictScreenRect(kBottomStrip, GDIgetScreenRestriction(kBottomStrip) - mReserved);
  if (WNDisValid(mRoot)) WNDdestroyWindow(mRoot);
  if (tqwnd::isValid(mWnd)) delete mWnd;
}

bool machelpclass::visible() const { return tqwnd::isValid(mWnd) && mWnd->isvisible(); }

void machelpclass::paint(HDCstruct* dc) {
  if (!tqwnd::isValid(mWnd)) return;
  const int32_t width = mWnd->window()->width();
  const int32_t height = std::max<int32_t>(mHeight, kFirstHeight);
  theme::fill(dc, qrect{0, 0, height - 1, width - 1}, kBarBack);
  theme::fill(dc, qrect{0, 0, 0, width - 1}, kTopLine);
  theme::fill(dc, qrect{1, 0, 1, width - 1}, kSecondLine);
  if (mText.empty()) return;
  const qfnt spec{mSize, mFont, 0, 0, 0};
  HFONTstruct* f = GDIcreateDcFont(&spec, mStyle, dc);
  HFONTstruct* old = GDIselectObject(dc, f);
  GDIsetTextColor(dc, kBarText);
  GDIdrawText(dc, kTextLeft, mTextTop, reinterpret_cast<const uchar*>(mText.data()),
              static_cast<int16_t>(std::min<size_t>(mText.size(), INT16_MAX)), kJstLeft);
  GDIselectObject(dc, old);
  xFONTdeleteObject(f);
}

void machelpclass::openhelpwin() {
  if (!tqwnd::isValid(mWnd)) return;
  // The height reserved is this bar's alone: opening it again reserves it
  // once.
  const int32_t others = GDIgetScreenRestriction(kBottomStrip) - mReserved;
  const bool wasHidden = !mWnd->isvisible();
  const int32_t height = std::max<int32_t>(mHeight, kFirstHeight);
  GDIrestrictScreenRect(kBottomStrip, 0);
  mWnd->setwrect(bottomstrip(height), 1);
  WNDsetWindowPos(mRoot, nullptr, 0, 0, mWnd->window()->width(), height, kSWPnoZOrder);
  mText.clear();
  mWnd->tofront(1, 1);
  mReserved = static_cast<int16_t>(height + 1);
  GDIrestrictScreenRect(kBottomStrip, others + mReserved);
  if (wasHidden) WNDupdateWindow(mRoot);
}

void machelpclass::closehelpwin() {
  if (!tqwnd::isValid(mWnd) || !mWnd->isvisible()) return;
  GDIrestrictScreenRect(kBottomStrip, GDIgetScreenRestriction(kBottomStrip) - mReserved);
  mReserved = 0;
  mWnd->setvisible(0);
}

void machelpclass::stripcontrolchars(std::string& text) { std::replace(text.begin(), text.end(), '\r', ' '); }

void machelpclass::sethelp(const strxxx& text, uchar open) {
  if (!open) return;
  str255 platform(text);
  platform.convcset(kCsetPlatform);
  mText.assign(reinterpret_cast<const char*>(platform.chars()), static_cast<size_t>(platform.len()));
  stripcontrolchars(mText);
  if (WNDisValid(mRoot)) WNDinvalidateRect(mRoot, nullptr);
}

void machelpclass::clearhelp(uchar open) {
  if (!open) return;
  mText.clear();
  if (WNDisValid(mRoot)) WNDinvalidateRect(mRoot, nullptr);
}

void machelpclass::sethelpfont(const HLPfont& font) {
  if (font.name.empty()) return;
  str255 name(font.name);
  name.convcset(kCsetPlatform);
  mFont = xFONTgetFontNumber(std::string(name.view()));
  mSize = font.size;
  mStyle = font.style;
  const qfnt spec{mSize, mFont, 0, 0, 0};
  mHeight = static_cast<int16_t>(GDIfontPart(&spec, mStyle, kFontPartAscentDescent) + kFontMargin);
  mTextTop = kTextTop;
}

void machelpclass::showballoon(const strxxx& text, qpoint pt) {
  mBalloon.assign(text.view());
  mBalloonAt = pt;
}

namespace helpbar {

// The bar may be opened at all (a display is there). This file alone
// touches it, on the main thread.
static uchar canOpenMainHelpBar = 1;

machelpclass* bar() { return sBar; }
bool isopen() { return sOpen; }

void checkhelpconstructed() {
  if (sBar) return;
  sBar = new machelpclass;
  HLPfont font;
  gHLPdata().currentFont(font);
  sBar->sethelpfont(font);
}

void openMainHelpBar() {
  if (!canOpenMainHelpBar) return;
  checkhelpconstructed();
  if (sOpen) return;
  sOpen = true;
  sBar->openhelpwin();
  tqwnd::floatWindows();
}

void closeMainHelpBar() {
  if (!sBar || !sOpen) return;
  sOpen = false;
  sBar->closehelpwin();
  tqwnd::floatWindows();
}

void checkHelpBarStatus() {
  if (preference()) openMainHelpBar();
  else closeMainHelpBar();
}

void activateAllHelp() {
  if (sBar && preference()) openMainHelpBar();
}

void deactivateAllHelp() {
  if (sBar && preference()) closeMainHelpBar();
}

void writeHelpString(const strxxx& text) {
  if (!sBar) return;
  const std::string now(text.view());
  if (now == sLast) return;
  sLast = now;
  sBar->sethelp(text, sOpen ? 1 : 0);
}

void clearHelpString() {
  if (!sBar || sLast.empty()) return;
  sLast.clear();
  sBar->clearhelp(sOpen ? 1 : 0);
}

void setHelpFont(const HLPfont& font) {
  checkhelpconstructed();
  sBar->sethelpfont(font);
  if (sOpen) {
    // Opened again, so that the new height is reserved in place of the old.
    sOpen = false;
    openMainHelpBar();
  }
}

void feed() {
  if (!sBar || !sOpen) return;
  if (FLDtip::shown() && !FLDtip::text().empty()) {
    str255 t(FLDtip::text().substr(0, 255).c_str(), kCsetPlatform);
    writeHelpString(t);
    return;
  }
  tqfld* current = tqfld::smCurField;
  if (current && tqfld::isValid(current) && current->helpidistext()) {
    fldval id;
    current->getHelpContextId(id);
    str255 t;
    id.getchar(t, 0);
    writeHelpString(t);
    return;
  }
  clearHelpString();
}

void terminate() {
  helpviewer::doCommand(std::string(), kHelpQuit, 0);
  delete sBar;
  sBar = nullptr;
  sOpen = false;
  sLast.clear();
}

}  // namespace helpbar
