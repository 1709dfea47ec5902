// The menu class editor: the menu's lines read from and written into the
// class, the trial installation, and the window's drawing, clicks and
// typing.

#include "ide/menuedit.h"

#include <algorithm>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/text/machine.h"
#include "core/util/keys.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/convrecords.h"
#include "library/inherit.h"
#include "menus/calctext.h"
#include "menus/classlines.h"
#include "menus/menuinst.h"
#include "platform/dlgdraw.h"
#include "platform/hwnd.h"
#include "platform/tqwnd.h"
#include "windows/wrrecords.h"

namespace {

constexpr int32_t kDocumentStyle = 0x100;
constexpr qrect kPlace{80, 120, 439, 479};
constexpr unsigned kMsgLocalCommand = 1031;
// The class commands that install a menu class's menu and remove it.
constexpr int16_t kClassInstallMenu = 50, kClassRemoveMenus = 51;
// The window's layout: the title bar, then one row per line.
constexpr int32_t kTitleHeight = 22, kMargin = 8, kWidth = 240;

}  // namespace

tqfMenuEdit::tqfMenuEdit(const fmtref& cls) : tqfFmtref(kKind, kDocumentStyle, 0, cls) {
  str255 name;
  if (cls.app != nullptr) cls.app->getname(cls.cls, name);
  setupownwindow(kPlace, name);
}

tqfMenuEdit::~tqfMenuEdit() {
  if (mRegError == 0) dosave(1);
}

int16_t tqfMenuEdit::open(const fmtref& cls) { return openclasseditor<tqfMenuEdit>(cls); }

tqfMenuEdit* tqfMenuEdit::find(const fmtref& cls) { return findclasseditor<tqfMenuEdit>(cls); }

short tqfMenuEdit::linecount() {
  classholder c(mRef);
  return c.get() ? c->getfldcnt(0) : 0;
}

std::string tqfMenuEdit::linetext(short n) {
  classholder c(mRef);
  if (c.get() == nullptr || n < 1 || n > c->getfldcnt(0)) return {};
  crbtype* rec = convrec::definitionrow(c->getfldcrb(n, 0), n, convrec::menulinedef(), convrec::kLineColumns);
  if (rec == nullptr) return {};
  fldval text;
  getcalctext(rec, convrec::kLineText, mRef, text);
  str255 t;
  text.getchar(t, 0);
  return platformtext(t);
}

bool tqfMenuEdit::lineenabled(short n) {
  classholder c(mRef);
  if (c.get() == nullptr || n < 1 || n > c->getfldcnt(0)) return false;
  crbtype* rec = convrec::definitionrow(c->getfldcrb(n, 0), n, convrec::menulinedef(), convrec::kLineColumns);
  return rec != nullptr && rec->getlong(convrec::kLineEnabled) != 0;
}

void tqfMenuEdit::setcurrent(short n) {
  mCurrent = std::clamp<short>(n, 1, static_cast<short>(linecount() + 1));
  mTyping.active = false;
  redraw();
}

short tqfMenuEdit::insertLine(const strxxx& text, short position) {
  if (mReadOnly) return 0;
  classholder c(mRef);
  if (c.get() == nullptr) return 0;
  // The line's values as a call gives them: its text, enabled.
  fldval t, on;
  t.setchar(text, 0);
  on.setlong(1);
  fldval* parms[2] = {&t, &on};
  tqitemref item;
  locptype at;
  at.set(mRef);
  valpasstype vp(&item, at, reinterpret_cast<uchar*>(parms), -2);
  const short n = addclassline(*c.get(), mRef, false, &item, position, 1, vp);
  redraw();
  return n;
}

bool tqfMenuEdit::setLineText(short n, const strxxx& text) {
  if (mReadOnly) return false;
  classholder c(mRef);
  if (c.get() == nullptr || n < 1 || n > c->getfldcnt(0)) return false;
  crbtype* rec = convrec::definitionrow(c->getfldcrb(n, 1), n, convrec::menulinedef(), convrec::kLineColumns);
  fldval t;
  t.setchar(text, 0);
  if (rec == nullptr || !putcalctext(rec, convrec::kLineText, mRef, t)) return false;
  c->setalt(kFmtColFields);
  redraw();
  return true;
}

bool tqfMenuEdit::deleteLine(short n) {
  if (mReadOnly) return false;
  classholder c(mRef);
  if (c.get() == nullptr || !c->deletefld(n)) return false;
  if (mCurrent > c->getfldcnt(0) + 1) mCurrent = static_cast<short>(c->getfldcnt(0) + 1);
  redraw();
  return true;
}

bool tqfMenuEdit::moveLine(short from, short to) {
  if (mReadOnly) return false;
  classholder c(mRef);
  if (c.get() == nullptr) return false;
  const bool moved = wrrec::movefield(*c.get(), mRef, from, to);
  redraw();
  return moved;
}

int16_t tqfMenuEdit::dosave(uchar store) {
  if (!store || !tqappfile::isvalid(mRef.app)) return 0;
  return mRef.app->save(mRef.cls, nullptr);
}

std::vector<tqfMenuEdit::contextline> tqfMenuEdit::contextmenu() {
  const bool writable = !mReadOnly;
  const bool online = mCurrent >= 1 && mCurrent <= linecount();
  const bool hastext = online && !linetext(mCurrent).empty();
  // The editor shows the class's own lines only (not those of its
  // superclasses), so no current line is inherited.
  constexpr bool kInherited = false;
  const bool installed = menuinst::find(mRef, 0) != nullptr;
  std::vector<contextline> lines{{installed ? kCmdRemove : kCmdInstall, true, false},
                                 {kCmdInsert, writable, false},
                                 {kCmdDelete, writable && online, false},
                                 {kCmdLineMethods, hastext, false},
                                 {kCmdClassMethods, true, false},
                                 {kCmdSaveSetup, true, false},
                                 {kCmdGlobal, true, false},
                                 {kCmdOpenOwner, online && kInherited, false},
                                 {kCmdQuickTyping, true, mQuickTyping}};
  if (mRef.isQUorvelClass()) lines.push_back({kCmdEvents, hastext, false});
  return lines;
}

bool tqfMenuEdit::localCommand(int32_t command) {
  switch (command) {
    case kCmdInstall: {
      dosave(1);
      str255 name;
      mRef.app->getname(mRef.cls, name);
      return mRef.dofcmd(kClassInstallMenu, &name) == 0;
    }
    case kCmdRemove: return mRef.dofcmd(kClassRemoveMenus, nullptr) == 0;
    case kCmdInsert: return insertLine(str255(), mCurrent <= linecount() ? mCurrent : 0) != 0;
    case kCmdDelete: return deleteLine(mCurrent);
    case kCmdQuickTyping: mQuickTyping = !mQuickTyping; return true;
    default: return false;
  }
}

uint32_t tqfMenuEdit::WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                              unsigned long extra) {
  if (msg == kMsgLocalCommand && lParam != 0) return localCommand(*reinterpret_cast<const int32_t*>(lParam)) ? 1 : 0;
  return tqfFmtref::WndProc(h, msg, wParam, lParam, extra);
}

qrect tqfMenuEdit::linerect(short n) {
  const int32_t top = kMargin + kTitleHeight + (n - 1) * dlgdraw::kRowHeight;
  return qrect{top, kMargin, top + dlgdraw::kRowHeight - 1, kMargin + kWidth - 1};
}

void tqfMenuEdit::redraw() {
  if (haswindow()) WNDinvalidateRect(hwnd(), nullptr);
}

bool tqfMenuEdit::paint(HWNDstruct*, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  // The menu's title in its bar, then its lines and the empty line that
  // takes a new one.
  str255 name;
  if (mRef.app != nullptr) mRef.app->getname(mRef.cls, name);
  const qrect bar{kMargin, kMargin, kMargin + kTitleHeight - 2, kMargin + kWidth - 1};
  dlgdraw::listbox(ps->dc, bar, {platformtext(name)}, 0, 0, false);
  const short count = linecount();
  std::vector<std::string> rows;
  std::vector<uint32_t> colours;
  for (short n = 1; n <= count + 1; ++n) {
    const bool editing = mTyping.active && n == mCurrent;
    rows.push_back(editing ? platformtext(mTyping.text) : n <= count ? linetext(n) : std::string());
    colours.push_back(n <= count && !lineenabled(n) ? 0x808080u : dlgdraw::kText);
  }
  const qrect list{kMargin + kTitleHeight, kMargin, kMargin + kTitleHeight + (count + 1) * dlgdraw::kRowHeight + 3,
                   kMargin + kWidth - 1};
  dlgdraw::listbox(ps->dc, list, rows, 0, mCurrent - 1, false, colours);
  return true;
}

void tqfMenuEdit::type(const strxxx& t) {
  mTyping.type(t);
  redraw();
}

bool tqfMenuEdit::enter() {
  if (!mTyping.active) return false;
  mTyping.active = false;
  const bool done = mCurrent > linecount() ? insertLine(mTyping.text) != 0 : setLineText(mCurrent, mTyping.text);
  if (done && mCurrent > linecount() - 1) setcurrent(static_cast<short>(linecount() + 1));
  redraw();
  return done;
}

bool tqfMenuEdit::mouse(HWNDstruct*, unsigned msg, qkey*, qpoint* point, uchar) {
  if (msg != kWMlButtonDown || point == nullptr) return true;
  for (short n = 1; n <= linecount() + 1; ++n)
    if (dlgdraw::inside(linerect(n), point->h, point->v)) {
      enter();
      setcurrent(n);
      return true;
    }
  return true;
}

bool tqfMenuEdit::key(HWNDstruct*, unsigned msg, qkey* k, uchar) {
  if (msg != kWMkeyDown || k == nullptr) return false;
  switch (k->getvchar()) {
    case vkReturn: case vkEnter: enter(); return true;
    case vkUp: case vkDown:
      enter();
      setcurrent(static_cast<short>(mCurrent + (k->getvchar() == vkUp ? -1 : 1)));
      return true;
    case vkDelete: deleteLine(mCurrent); return true;
    case vkBackspace:
      mTyping.back();
      redraw();
      return true;
    default: break;
  }
  const uchar c = k->getpchar() ? k->getpchar() : static_cast<uchar>(k->character);
  if (mQuickTyping && c >= ' ' && !k->iscontrol()) {
    mTyping.typechar(c);
    redraw();
    return true;
  }
  return false;
}
