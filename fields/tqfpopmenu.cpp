// The pop-up menu field and its user class: the menu's title or current
// line drawn with its mnemonic, the menu popped up by a press or by option
// and the mnemonic, its shortcut keys, and the user class's menu class named
// by a calculation.

#include "fields/tqfpopmenu.h"

#include <algorithm>

#include "core/data/crbtype.h"
#include "core/util/service.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attnums.h"
#include "engine/notation/tqitemref.h"
#include "engine/stacks.h"
#include "engine/tqcmd.h"
#include "fields/fldevent.h"
#include "fields/stdfields.h"
#include "fields/tqfpush.h"
#include "fields/tqwfld.h"
#include "platform/fontcache.h"
#include "platform/gdibuttons.h"
#include "platform/gdicolor.h"
#include "platform/textdraw.h"
#include "platform/wndtheme.h"

// ---------------------------------------------------------------- the view

void* fldpopmenuview::open(tqfld*, const locptype&, const strxxx&) { return nullptr; }
// These defaults let the field work with no menus layer: open() gives null, so no handle is ever
// made, and the rest answer as an empty menu would.
void fldpopmenuview::close(void*) {}
int32_t fldpopmenuview::linecount(void*) { return 0; }
std::string fldpopmenuview::linetext(void*, int32_t) { return std::string(); }
bool fldpopmenuview::lineenabled(void*, int32_t) { return false; }
tqcmd* fldpopmenuview::linecommand(void*, int32_t) { return nullptr; }
tqcmd* fldpopmenuview::shortcut(void*, const qkey&) { return nullptr; }
void fldpopmenuview::rebuild(void*) {}
void fldpopmenuview::menuitem(void*, fldval& item) { item.setempty(kCharacter, 0); }

namespace {

serviceslot<fldpopmenuview> gPopMenuSlot;

constexpr int32_t kTextIndent = 5;
constexpr int16_t kBorderOwn = 255;
constexpr uint32_t kPopupPressed = 0x01, kPopupInactive = 0x10, kPopupHot = 0x2000;
constexpr uint32_t kInactiveText = 0x80000011;

// The menu name shares its number with the list data attribute, so tqfUpopmenu::udAttrib() must
// take it before the base class sees it.
constexpr short kAttMenuName = kAttListData;
constexpr short kAttMenuInstance = 572;
// Whether the attribute's value is a calculation of its own; the menu
// classes of the library as the menu name's choices.
constexpr short kOpIsCalc = 30;
constexpr short kMenuClassType = 5;

// The text without its first "&", and the place of the character after it.
std::string withoutMnemonic(const std::string& text, int32_t& at) {
  // "Save &As" gives "Save As" with at 5, the place of the "A". A text without "&", or whose first
  // "&" is its last character, comes back unchanged with at -1.
  at = -1;
  const size_t amp = text.find('&');
  if (amp == std::string::npos || amp + 1 >= text.size()) return text;
  at = static_cast<int32_t>(amp);
  return text.substr(0, amp) + text.substr(amp + 1);
}

}  // namespace

fldpopmenuview* setfldpopmenuview(fldpopmenuview* view) { return gPopMenuSlot.set(view); }
fldpopmenuview& fldpopmenus() { return gPopMenuSlot.get(); }

// ---------------------------------------------------------------- the field

tqfPopmenu::tqfPopmenu(FLDcreateStruct* create) : tqfPoplist(kKind, create) {
  if (create && create->border.style == kBorderListLook) mShowCurrentLine = 1;
  // The base constructor has already taken the bold pop-up font, so the defaults are set again
  // here to get the plain style.
  setDefaults();
  setNeedsHot(1);
}

// A pop-up list's defaults in the plain style.
void tqfPopmenu::setDefaults() { takepopupfont(0); }

tqfPopmenu::~tqfPopmenu() {
  // The handle is closed directly, without the new lines and the redraw that setmenu() would bring
  // to a field that is going away.
  if (mMenu) fldpopmenus().close(mMenu);
}

void tqfPopmenu::setmenu(void* menu) {
  // Setting the handle already held does not close it. udSetData() relies on this to load the
  // lines again after a rebuild.
  if (mMenu && mMenu != menu) fldpopmenus().close(mMenu);
  mMenu = menu;
  std::string lines;
  const int32_t n = menu ? fldpopmenus().linecount(menu) : 0;
  for (int32_t line = 1; line <= n; line++) {
    int32_t at = 0;
    // The lines are joined with a carriage return between them and none at the end, as in
    // "Cut\rCopy\rPaste". Their mnemonic places are dropped, since only the field's own text
    // underlines one.
    if (line > 1) lines += '\r';
    lines += withoutMnemonic(fldpopmenus().linetext(menu, line), at);
  }
  setLines(lines);
  // The list needs a line that exists: with 4 lines, a current line of 0 selects 1 and 9 selects
  // 4. mCurrentLine itself keeps its value.
  if (mShowCurrentLine && n > 0) setListCurLine(std::clamp(mCurrentLine, 1, n));
  inval(nullptr);
}

void tqfPopmenu::setCurLine(int32_t line) {
  if (line == mCurrentLine) return;
  // The line is kept even when the list has no such line or shows the title, so that a later
  // setmenu() can use it.
  mCurrentLine = line;
  if (mShowCurrentLine) {
    if (line >= 1 && line <= linecount()) setListCurLine(line);
    inval(nullptr);
  }
}

void tqfPopmenu::setFlags() {
  tqfPoplist::setFlags();
  state(1) |= kState1NotTabStop | kState1CannotBeCurrent;
}

std::string tqfPopmenu::shownText(int32_t& mnemonicAt) const {
  mnemonicAt = -1;
  if (state(2) & kState2Design) return withoutMnemonic(mDesignText, mnemonicAt);
  if (mMenu == nullptr) return std::string();
  const int32_t line = mShowCurrentLine ? mCurrentLine : 0;
  return withoutMnemonic(fldpopmenus().linetext(mMenu, line), mnemonicAt);
}

bool tqfPopmenu::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  qrect client;
  WNDgetClientRect(hwnd, &client);
  const bool design = (state(2) & kState2Design) != 0;
  // Unlike the pop-up list, a menu field is also dimmed when it is read-only, since it then can't
  // be opened.
  const bool inactive = !design && (!isActive() || isReadOnly());
  if (borderkind() == kBorderOwn) {
    qrect r = client;
    GDIdrawSystemPopup(ps->dc, &r, 0,
                       (inactive ? kPopupInactive : 0) | (isdropped() ? kPopupPressed : 0) |
                           ((state(1) & kState1Hot) ? kPopupHot : 0));
  } else {
    eraseBackGroundRect(hwnd, ps->dc, client);
  }
  // When this call answers true the field's text is not drawn.
  if (FLDpaintsnumber(this, ps->dc, client)) return true;
  int32_t at = -1;
  const std::string text = shownText(at);
  if (text.empty()) return true;
  GDItextSpecStruct spec = textspec();
  GDIstartText(ps->dc, &spec);
  const int32_t height = GDIfontPart(ps->dc, kFontPartHeight);
  // The second + 1 rounds an odd remainder up: with top 0, bottom 19 and a font height of 13, the
  // text starts at (20 - 13 + 1) / 2 = 4, where the pop-up list would give 3.
  const int32_t top = client.top + (client.bottom - client.top + 1 - height + 1) / 2;
  const int32_t left = client.left + kTextIndent;
  GDIsetTextColor(ps->dc, GDIresolveColor(inactive ? kInactiveText : spec.colour));
  const auto* p = reinterpret_cast<const uchar*>(text.data());
  const auto length = static_cast<int16_t>(std::min<size_t>(text.size(), INT16_MAX));
  if (at < 0) {
    GDIdrawText(ps->dc, left, top, p, length, kJstLeft);
  } else {
    // The characters before the mnemonic, the mnemonic underlined, the rest.
    GDIdrawText(ps->dc, left, top, p, static_cast<int16_t>(at), kJstLeft);
    // The place of the mnemonic is the width of the text before it, so it is measured while the
    // plain font is still in use.
    const int32_t x = left + GDItextWidth(ps->dc, p, static_cast<int16_t>(at));
    GDItextSpecStruct under = spec;
    under.style = static_cast<uint8_t>(under.style | kStyleUnderline);
    // Each GDIstartText() is paired with a GDIendText() on the same spec before the next one
    // starts, so the order of these calls must be kept.
    GDIendText(ps->dc, &spec);
    GDIstartText(ps->dc, &under);
    GDIdrawText(ps->dc, x, top, p + at, 1, kJstLeft);
    const int32_t after = x + GDItextWidth(ps->dc, p + at, 1);
    GDIendText(ps->dc, &under);
    GDIstartText(ps->dc, &spec);
    // For "Save As" with the mnemonic at 5, five characters are drawn plain, one underlined, and 7
    // - 5 - 1 = 1 is left for here.
    GDIdrawText(ps->dc, after, top, p + at + 1, static_cast<int16_t>(length - at - 1), kJstLeft);
  }
  GDIendText(ps->dc, &spec);
  return true;
}

bool tqfPopmenu::mayPopup() {
  if (mMenu == nullptr) return false;
  tqfld* parent = this->parent();
  // A field with no parent window has nobody to ask and may open. Otherwise the parent gets the
  // field's number and the menu handle, and an answer of 0 refuses.
  if (parent == nullptr || !parent->haswindow()) return true;
  return WNDsendMessage(parent->hwnd(), kMsgMayPopup, static_cast<unsigned long>(fieldnumber()),
                        reinterpret_cast<unsigned long>(mMenu)) != 0;
}

bool tqfPopmenu::popmenu(uchar mayRunMethods) {
  if (!mayPopup() || openPopup() != nullptr) return false;
  tqwfld* top = getWrfmtField();
  // The top window is told before the lines open; closed() sends the matching end message.
  if (top && top->haswindow()) WNDsendMessage(top->hwnd(), kMsgHelpRequest, kHelpMenuStarts, 0);
  mMayRun = mayRunMethods;
  drop(1);
  // The answer is whether the lines really opened, so callers can pass the press or key on when
  // they did not.
  return isdropped();
}

// This replaces the pop-up list's version: a pick runs the line's command and changes neither the
// current line nor a selection.
void tqfPopmenu::closed(int32_t line) {
  const bool cancelled = cancelclose();
  closepopup();
  clearcancelclose();
  tqwfld* top = getWrfmtField();
  // The end message goes out before the test for a cancel, so the top window hears of the end even
  // when nothing was chosen.
  if (top && top->haswindow()) WNDsendMessage(top->hwnd(), kMsgHelpRequest, kHelpMenuEnded, 0);
  inval(nullptr);
  // The null test stands before lineenabled(), so the view is not asked about a missing menu. A
  // disabled line closes the menu and does nothing more.
  if (cancelled || line <= 0 || mMenu == nullptr || !fldpopmenus().lineenabled(mMenu, line)) return;
  if (tqcmd* command = fldpopmenus().linecommand(mMenu, line)) command->exec();
}

bool tqfPopmenu::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  if (msg == kWMlButtonDown && point && !isReadOnly() && isActive() && !(state(2) & kState2Design)) {
    clearHotState();
    // If the parent refuses or the menu is already open, the press goes on to the base field.
    if (popmenu(mayRunMethods)) return true;
  }
  return tqfld::mouse(hwnd, msg, key, point, mayRunMethods);
}

bool tqfPopmenu::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  // While the lines are open, shortcuts and the mnemonic are off and the pop-up list's handling
  // applies, where escape closes.
  if (isdropped()) return tqfPoplist::key(hwnd, msg, k, mayRunMethods);
  if (msg != kWMkeyDown || k == nullptr || (state(2) & kState2Design) || mMenu == nullptr)
    return tqfld::key(hwnd, msg, k, mayRunMethods);
  if (isActive() && !isReadOnly() && isVisible(1)) {
    int32_t at = -1;
    const std::string text = shownText(at);
    const uchar c = k->getpchar();
    // Both characters are put in upper case, so option with "a" or "A" matches "Save &As".
    // popmenu() stands last, so it only runs on a match; if it refuses, the key is still tried as
    // a shortcut below.
    if (at >= 0 && k->isoption() && c != 0 &&
        uppc(c, kCsetPlatform) == uppc(static_cast<uchar>(text[static_cast<size_t>(at)]), kCsetPlatform) &&
        popmenu(mayRunMethods))
      return true;
    if (tqcmd* command = fldpopmenus().shortcut(mMenu, *k)) {
      // shortcut() hands over a command that the caller owns. Pushing passes it to the method
      // stack, and without a stack it has to be deleted here.
      if (gstack) gstack->push(command);
      else delete command;
      return true;
    }
  }
  return tqfld::key(hwnd, msg, k, mayRunMethods);
}

bool tqfPopmenu::needsKey(const qkey& k) {
  if (!isActive() || isReadOnly() || (state(2) & kState2Design) || !isVisible(1) || mMenu == nullptr) return false;
  // The view can only answer by making the command, so it is made for the test and deleted again;
  // key() asks for its own.
  tqcmd* command = fldpopmenus().shortcut(mMenu, k);
  if (command == nullptr) return false;
  delete command;
  return true;
}

void tqfPopmenu::sendc(int32_t code, const qkey& key, tqcmd*& replacement) {
  // A replacement already chosen is left alone. mayPopup() is false without a menu, so shortcut()
  // is not reached with a null handle.
  if (replacement == nullptr && code == kEvKeyDown && !isReadOnly() && mayPopup())
    replacement = fldpopmenus().shortcut(mMenu, key);
  tqfPoplist::sendc(code, key, replacement);
}

// ---------------------------------------------------------------- the user class

tqfUpopmenu::tqfUpopmenu(FLDcreateStruct* create) : tqfPopmenu(create) {}

tqfUpopmenu* tqfUpopmenu::makefld(crbtype* row, FLDcreateStruct& create, const locptype& loc) {
  // The system pop-up look, unless the class record gives a border.
  create.border = WNDborderStruct(kBorderOwn);
  auto* f = new tqfUpopmenu(&create);
  // The place has to be set before setcalc(), which evaluates the calculation and opens the menu
  // class there.
  f->mLoc = loc;
  if (row == nullptr) return f;
  fldval* calc = nullptr;
  row->getfvalp(kColCalc, calc, 0);
  if (calc) f->setcalc(*calc);
  // Designed, setcalc() only stores the calculation, so its text is put into the field here.
  if (f->state(2) & kState2Design) f->udSetData(1);
  return f;
}

void tqfUpopmenu::udSaveField(crbtype* row) {
  if (row == nullptr) return;
  tqfld::udSaveField(row);
  saveowncolumns(row);
}

void tqfUpopmenu::saveowncolumns(crbtype* row) {
  row->setlong(kColType, kType);
  // The work is done on a copy, so that saving leaves the field's value alone. A field without a
  // calculation writes an empty one, which keeps the column's type the same.
  fldval calc(mCalc);
  if (calc.gettype() != fftCalculation) calc.setbinary(fftCalculation, nullptr, 0, 0);
  row->putfval(kColCalc, calc);
}

bool tqfUpopmenu::setcalc(const fldval& calc) {
  fldval given(calc);
  mCalc.makefrom(given);
  // The old menu goes first, so every early return below leaves the field without a menu, not with
  // one that no longer fits the calculation.
  setmenu(nullptr);
  if ((state(2) & kState2Design) || !hascalc()) return true;
  fldval name;
  if (!FLDevaltextcalc(mCalc, mLoc, false, name)) return false;
  str255 text;
  name.getchar(text, 0);
  // A calculation that gives an empty name is accepted and means no menu; one that fails to
  // evaluate, or names an unknown class, gives false.
  if (text.len() == 0) return true;
  void* menu = fldpopmenus().open(this, mLoc, text);
  if (menu == nullptr) return false;
  setmenu(menu);
  return true;
}

// The type alone does not decide: a calculation with no tokens counts as none.
bool tqfUpopmenu::hascalc() const {
  if (mCalc.gettype() != fftCalculation) return false;
  fldval copy(mCalc);
  short kind = 0;
  uchar* tokens = nullptr;
  int32_t n = 0;
  hptrlock lock;
  copy.getcalc(kind, tokens, n, lock);
  return n > 0;
}

void tqfUpopmenu::udSetData(uchar redraw) {
  if (state(2) & kState2Design) {
    // Designed, the field shows its calculation.
    fldval text;
    std::string shown;
    if (hascalc() && FLDtextcalctext(mCalc, mLoc, text)) {
      str255 s;
      text.getchar(s, 0);
      shown = std::string(s.view());
    }
    setdesigntext(shown);
  } else if (menu()) {
    // The rebuild changes the menu behind the same handle, and setting that handle again copies
    // the new lines into the field without closing it.
    fldpopmenus().rebuild(menu());
    setmenu(menu());
  }
  if (redraw) inval(nullptr);
}

void tqfUpopmenu::udConstructDestruct(uchar destruct) {
  // The menu is closed before the base class does its part. The handle is null afterwards, so the
  // destructor does not close it a second time.
  if (destruct) setmenu(nullptr);
  tqfPopmenu::udConstructDestruct(destruct);
}

void tqfUpopmenu::udVisChanged() {
  if (state(2) & kState2Design) return;
  // The field's own setting alone decides here; the container's mode, which the pop-up list also
  // looks at, plays no part.
  setReadOnly(udReadOnly());
  if (haswindow()) setVisible(!udInvisible());
}

bool tqfUpopmenu::udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                           fldval& result) {
  if (subItem != 0) return tqfPopmenu::udAttrib(item, attribute, operation, subItem, params, result);
  if (borderattrib(item, attribute, operation, params, result)) return true;
  switch (attribute) {
    case kAttMenuName:
    case kAttText:
      if (operation == kOpGet) {
        // Reading gives the calculation's text, not the name it evaluates to, and an empty text
        // when there is none to give.
        if (!FLDtextcalctext(mCalc, mLoc, result)) result.setchar(str255(), 0);
        return true;
      }
      if (operation == kOpCanAssign) {
        result.setlong(1);
        return true;
      }
      if (operation == kOpIsCalc && attribute == kAttText) {
        result.setlong(0);
        return true;
      }
      // Only the menu name offers the library's menu classes as choices; the same request for the
      // calculation goes to the base class.
      if (operation == kOpList && attribute == kAttMenuName) {
        attnums::doPropList(result, mLoc.app, kMenuClassType);
        return true;
      }
      if (operation == kOpAssign) {
        modified(1);
        fldval v;
        if (item == nullptr || !item->getparmval(1, params, v)) break;
        str255 text;
        v.getchar(text, 0);
        fldval calc;
        // A text that can't be turned into a calculation leaves the old one and its menu in place,
        // and the base class answers the request.
        if (calc.toksetcalc(mLoc, 0, text.cset(), text.chars(), text.len()) != 0) break;
        // The answer is 1 only if a menu is open afterwards. An empty name makes setcalc() give
        // true but opens nothing, so it answers 0.
        result.setlong(setcalc(calc) && menu() != nullptr ? 1 : 0);
        udSetData(1);
        return true;
      }
      break;
    case kAttMenuInstance:
      if (operation == kOpGet) {
        if (menu()) fldpopmenus().menuitem(menu(), result);
        else result.setempty(kCharacter, 0);
        return true;
      }
      break;
    default:
      break;
  }
  return tqfPopmenu::udAttrib(item, attribute, operation, subItem, params, result);
}
