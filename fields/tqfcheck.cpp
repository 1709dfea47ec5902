// Check boxes and radio buttons: their check state and its drawing, the
// press tracked by the mouse, the keys that click and move the check in a
// radio group, and the user classes that keep the state in a data item and
// answer the notation.

#include "fields/tqfcheck.h"

#include <algorithm>
#include <new>

#include "core/data/crbtype.h"
#include "core/iface/dmc.h"
#include "core/iface/gmvars.h"
#include "data/dmcparms.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/tqitemref.h"
#include "engine/tqcfld.h"
#include "engine/tqcmd.h"
#include "fields/editcmds.h"
#include "fields/evcodes.h"
#include "fields/fldevent.h"
#include "fields/rowpaint.h"
#include "fields/stdfields.h"
#include "fields/tqwfld.h"
#include "platform/fontcache.h"
#include "platform/gdicolor.h"
#include "platform/textdraw.h"
#include "platform/wndtheme.h"

namespace {

// The standard font slot of check boxes.
constexpr int kCheckFont = 8;

// The label colour of an inactive box (the system's grey text).
constexpr uint32_t kInactiveText = 0x80000011;
// The gap between the box and its text, and around the focus rectangle.
constexpr int32_t kTextGap = 4;
constexpr int32_t kFocusMargin = 2;
// The gap between a state's icon and the text.
constexpr int32_t kIconTextGap = 2;

// An icon id whose low 28 bits are 0 is no icon.
constexpr int32_t kIconIdMask = 0x0FFFFFFF;

// The return value says the request was handled, and the yes or no goes into result. So "return
// answer(result, false)" means handled with the answer no, and the base class is not asked.
bool answer(fldval& result, bool on) {
  result.setlong(on ? 1 : 0);
  return true;
}

// A border constant's number from 0 (either range); false for any other
// value.
bool borderconstant(const fldval& v, int32_t& n) {
  // getlong is called on a copy because v is const. The second range is tried only when the first
  // did not set ok.
  fldval copy(v);
  uchar ok = 0;
  n = copy.getlong(tqfld::kFirstEdgeStyleConstant, tqfld::kLastEdgeStyleConstant, &ok);
  if (ok) return true;
  n = copy.getlong(tqfld::kFirstOldEdgeStyleConstant, tqfld::kLastOldEdgeStyleConstant, &ok);
  return ok != 0;
}

}  // namespace

// ---------------------------------------------------------------- check boxes

// A box draws over its parent's background.
tqfCheck::tqfCheck(FLDcreateStruct* create) : tqfCheck(kKind, create) {}
// Run from a constructor, setDefaults here is tqfCheck's version even when a derived object is
// being built.
tqfCheck::tqfCheck(int32_t kind, FLDcreateStruct* create) : tqfPush(kind, create) {
  state(1) |= kState1ParentBackground;
  setDefaults();
}

// A button's defaults, in the check box font and the plain style.
void tqfCheck::setDefaults() {
  tqfPush::setDefaults();
  // This follows the button's defaults so that the check box font is the one left in place.
  takestandardfont(kCheckFont);
}

// Any nonzero value counts as on, so going from 1 to 5 is no change. An unchanged state returns
// early and causes no repaint.
void tqfCheck::check(uchar on) {
  if ((mChecked != 0) == (on != 0)) return;
  mChecked = on ? 1 : 0;
  inval(nullptr);
}

// Sets the state without a repaint, for loading data and for painting list rows. It takes a full
// int32_t and tests it against 0, so a data value of 256 counts as on; narrowed to uchar it would
// become 0.
void tqfCheck::checkNoDraw(int32_t value) { mChecked = value != 0 ? 1 : 0; }

// Only the low 28 bits decide whether there is an icon, but the id is stored whole: 0x10000000
// becomes 0, while 0x10000005 stays as it is.
void tqfCheck::seticonid(int32_t id) {
  mIcon = (id & kIconIdMask) ? id : 0;
  inval(nullptr);
}

void tqfCheck::linkstate(FLDeditFlags& flags) {
  udGetFnXn(flags.source);
  flags.copylink = 1;
}

// The edit menu's state query for Copy is answered with 1 here, whatever the button class would
// say; other messages go on to it.
intptr_t tqfCheck::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  constexpr intptr_t kEditMenuCopy = 4;
  if (message == kMsgEditCommand && wParam == kEditStateOfEditMenu && lParam == kEditMenuCopy) return 1;
  return tqfPush::WndProc(message, wParam, lParam);
}

// The default icon is given only to a field of exactly this kind. Another kind with no icon of its
// own gets 0 here, which is why tqfRadio supplies its own default.
int32_t tqfCheck::iconID() const { return mIcon ? mIcon : (kind() == kKind ? kDefaultIcon : 0); }

bool tqfCheck::takesinput() const { return isActive() && !isReadOnly() && !(state(2) & kState2Design); }

// The result tells buttNotify and sendc whether the state changed, and they raise a click only on
// true. A check box changes on every click; a radio button that is already on does not.
bool tqfCheck::toggleforclick() {
  check(isChecked() ? 0 : 1);
  return true;
}

// The state changes before the event is raised, so a method that handles the click reads the new
// state.
void tqfCheck::buttNotify(const qkey& key, uchar mayRunMethods) {
  if (toggleforclick()) notifyclick(key, mayRunMethods);
}

void tqfCheck::notifyclick(const qkey& key, uchar mayRunMethods) {
  raiseFieldEvent(kEvClick, this, &key, nullptr, 0, mayRunMethods);
}

// With the box look the pressed state does not outlast the call: mPressed is set, the window is
// painted at once, then mPressed is cleared and a normal repaint is requested. For a press that
// lasts, use setpressed.
void tqfCheck::hilite(uchar on) {
  if (buttonstyle() != 0) {
    tqfPush::hilite(on);
    return;
  }
  if ((mPressed != 0) == (on != 0)) return;
  // A press by key or program: the box shows pressed for a moment.
  mPressed = on ? 1 : 0;
  // Invalidating alone would leave the painting until after mPressed is cleared, and the flash
  // would not be seen. WNDupdateWindow forces the paint now.
  if (on && haswindow() && WNDisValid(hwnd())) {
    WNDredrawWindow(hwnd(), nullptr, nullptr, kRDWinvalidate | kRDWarea);
    WNDupdateWindow(hwnd());
  }
  mPressed = 0;
  inval(nullptr);
}

// Unlike hilite, this keeps the box pressed until it is called with 0.
void tqfCheck::setpressed(uchar on) {
  if (buttonstyle() != 0) {
    tqfPush::setpressed(on);
    return;
  }
  if ((mPressed != 0) == (on != 0)) return;
  mPressed = on ? 1 : 0;
  inval(nullptr);
}

bool tqfCheck::ishilited() const { return buttonstyle() != 0 ? tqfPush::ishilited() : mPressed != 0; }

bool tqfCheck::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  if (buttonstyle() != 0) {
    // The toggle look (drawpressed).
    return tqfPush::paint(hwnd, ps);
  }
  qrect client;
  WNDgetClientRect(hwnd, &client);
  eraseBackGroundRect(hwnd, ps->dc, client);
  const bool inactive = inactivelook();
  qrect area = client;
  if (mIcon == 0) {
    // The theme's box or circle.
    unsigned long themeState = 0;
    // The inactive look leaves out the pressed state, so a box cannot show both.
    if (inactive) themeState = (mChecked ? kThemeStateOn : 0) | kThemeStateInactive;
    else themeState = (mChecked ? kThemeStateOn : 0) | (mPressed ? kThemeStatePressed : 0);
    qrect box = client;
    const int32_t side = theme::kCheckSize;
    // Rectangles include their last row and column, hence the +1 for a height and the -1 for a
    // bottom. With a client 20 high and a side of 13, the box starts 3 below the top. The max
    // keeps the box at the top edge when the window is lower than the box.
    box.top = client.top + std::max(0, (client.bottom - client.top + 1 - side) / 2);
    box.bottom = box.top + side - 1;
    WNDdrawThemeControl(hwnd, ps->dc, kind() == tqfRadio::kKind ? kThemeRadio : kThemeCheckBox, themeState, &box);
    area.left = client.left + side + kTextGap;
  } else {
    // The state's icon, greyed with the inactive look, at the left and
    // centred vertically; the text starts two pixels after it.
    qrect bounds{0, 0, 0, 0};
    tqappfile* const library = getApp(nullptr);
    // The picture's size comes back in bounds and places the icon. If the call fails no icon is
    // drawn, and area.left stays at the client's edge, so the text starts there.
    if (GDIdrawManagedPicture(ps->dc, mIcon, bounds, 0, 0, false, false, library, nullptr)) {
      const int32_t w = bounds.right - bounds.left + 1, h = bounds.bottom - bounds.top + 1;
      qrect icon = client;
      icon.top = client.top + (client.bottom - client.top + 1 - h) / 2;
      icon.bottom = icon.top + h - 1;
      icon.right = icon.left + w - 1;
      GDIdrawManagedIcon(ps->dc, mIcon, icon, picMode(), inactive, kJstLeft, kJstCentre, library);
      // For an icon 16 wide, icon.right is left + 15 and the text starts at left + 18.
      area.left = icon.right + 1 + kIconTextGap;
    }
  }
  // When this returns true, the caption and the focus rectangle are both skipped. An empty caption
  // likewise ends the painting below, so a box without text shows no focus rectangle.
  if (FLDpaintsnumber(this, ps->dc, area)) return true;
  const std::string text = caption();
  if (text.empty()) return true;
  GDItextSpecStruct spec = textspec();
  spec.justification = 0;
  GDIstartText(ps->dc, &spec);
  GDIsetTextColor(ps->dc, GDIresolveColor(inactive ? kInactiveText : spec.colour));
  const int32_t lineHeight = GDIfontPart(ps->dc, kFontPartHeight);
  // The length is passed as an int16_t. Without the limit, a longer text could turn into a
  // negative length in the cast.
  const auto length = static_cast<int16_t>(std::min<size_t>(text.size(), INT16_MAX));
  const auto* chars = reinterpret_cast<const uchar*>(text.data());
  // Centres the line on inclusive edges: top 0, bottom 19 and a line height of 14 give 3.
  const int32_t top = (area.top + area.bottom + 1 - lineHeight) / 2;
  GDIdrawText(ps->dc, area.left, top, chars, length, kJstLeft);
  if (hasfocus()) {
    const int32_t width = GDItextWidth(ps->dc, chars, length);
    const qrect focus{std::max(client.top, top - 1), area.left - kFocusMargin,
                      std::min(client.bottom, top + lineHeight), std::min(client.right, area.left + width + 1)};
    GDIdrawFocusRect(ps->dc, &focus);
  }
  // Pairs with GDIstartText. The early returns all come before that call, so a new return between
  // the two must end the text as well.
  GDIendText(ps->dc, &spec);
  return true;
}

bool tqfCheck::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  return tqfPush::key(hwnd, msg, k, mayRunMethods);
}

// paint draws the focus rectangle according to hasfocus(), so gaining or losing the focus needs a
// repaint, requested after the base has handled the change.
void tqfCheck::setFocus() {
  tqfld::setFocus();
  inval(nullptr);
}

void tqfCheck::killFocus() {
  tqfld::killFocus();
  inval(nullptr);
}

// A replacement that is already set means the event has been dealt with, so the press is left
// alone. At the end the call goes straight to tqfld, passing over tqfPush.
void tqfCheck::sendc(int32_t code, const qkey& key, tqcmd*& replacement) {
  if (code == kEvPress && replacement == nullptr) {
    // A box drawn inactive takes no press, as it takes no mouse click. A
    // press the box takes (a queued click) is a click: it flashes, the
    // state changes as under the mouse and the click event follows, so
    // that its method sees the new state.
    if (isReadOnly() || !isActive()) {
      FLDrefusePress(replacement);
    } else {
      hilite(1);
      if (toggleforclick()) {
        qkey k = key;
        replacement = new (std::nothrow) tqcFld(kEvClick, this, &k, 0);
      } else {
        // Reached by a radio button that is already on: the press flashes it but is then refused,
        // and no click follows.
        FLDrefusePress(replacement);
      }
    }
  }
  tqfld::sendc(code, key, replacement);
}

// ---------------------------------------------------------------- radio buttons

tqfRadio::tqfRadio(FLDcreateStruct* create) : tqfCheck(kKind, create) {}

int32_t tqfRadio::iconID() const { return iconid() ? iconid() : kDefaultIcon; }

// A group is a run of adjacent radio siblings. It ends at a sibling of another kind or at a button
// marked as a group start. The mark is tested on this button going back, but on the neighbour
// going forward.
tqfRadio* tqfRadio::previngroup() {
  if (mGroupStart) return nullptr;
  tqfld* p = prevsibling();
  return p && p->kind() == kKind ? static_cast<tqfRadio*>(p) : nullptr;
}

tqfRadio* tqfRadio::nextingroup() {
  tqfld* n = nextsibling();
  if (n == nullptr || n->kind() != kKind) return nullptr;
  auto* r = static_cast<tqfRadio*>(n);
  return r->mGroupStart ? nullptr : r;
}

// Both results are set, since the walk starts from this button; a button alone in its group is
// both first and last.
void tqfRadio::getRadioRange(tqfRadio*& first, tqfRadio*& last) {
  first = last = this;
  while (tqfRadio* p = first->previngroup()) first = p;
  while (tqfRadio* n = last->nextingroup()) last = n;
}

// Counts from 0: the third button of a group is 2. tqfUradio stores this number in the data item
// and compares the data with it, so reordering the buttons changes what a stored value selects.
int32_t tqfRadio::position() {
  int32_t i = 0;
  for (tqfRadio* r = this; (r = r->previngroup()) != nullptr;) i++;
  return i;
}

// Null when no button of the group is on, which callers must allow for.
tqfRadio* tqfRadio::isRadioButtonChecked() {
  tqfRadio *first = nullptr, *last = nullptr;
  getRadioRange(first, last);
  for (tqfRadio* r = first; r; r = r->nextingroup())
    if (r->isChecked()) return r;
  return nullptr;
}

// Turning a button on turns the others off first. Their state is changed through tqfCheck::check,
// which does not walk the group again. Turning a button off leaves the others as they are, so a
// group can have none on.
void tqfRadio::check(uchar on) {
  if (on) {
    tqfRadio *first = nullptr, *last = nullptr;
    getRadioRange(first, last);
    for (tqfRadio* r = first; r; r = r->nextingroup())
      if (r != this) r->tqfCheck::check(0);
  }
  tqfCheck::check(on);
}

bool tqfRadio::toggleforclick() {
  if (isChecked()) return false;
  check(1);
  return true;
}

// Handles only the up and down arrows without control, and only for a focused button that takes
// input. Everything else goes to the check box.
bool tqfRadio::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg != kWMkeyDown || k == nullptr || !hasfocus() || !takesinput() || k->iscontrol())
    return tqfCheck::key(hwnd, msg, k, mayRunMethods);
  const int32_t v = k->getvchar();
  if (v != vkUp && v != vkDown) return tqfCheck::key(hwnd, msg, k, mayRunMethods);
  // The walk wraps within the group and skips buttons that cannot become
  // current.
  tqfRadio *first = nullptr, *last = nullptr;
  getRadioRange(first, last);
  tqfRadio* r = this;
  // The wrap is tested before each step, so r is not null inside the group. From the last of
  // three, down goes to the first. A button alone in its group comes back to itself and the loop
  // ends.
  do {
    if (v == vkDown) r = r == last ? first : r->nextingroup();
    else r = r == first ? last : r->previngroup();
  } while (r != this && !r->needsCurfld(kEvMakeCurrent));
  // No other button can become current; the arrow is still consumed and nothing changes.
  if (r == this) return true;
  // The target becomes current and takes the focus before its click is raised, so the click's
  // method finds the move completed.
  tqfld::setCurField(r);
  tqfld::setFocusField(r);
  r->buttNotify(*k, mayRunMethods);
  return true;
}

tqfld* tqfRadio::needsTab(uchar descend, uchar listOrder, uchar unused) {
  if (tqfld::needsTab(descend, listOrder, unused) == nullptr) return nullptr;
  // Only the group's first button in the direction of travel answers for
  // the group; tabbing from inside the group leaves it.
  tqfRadio *first = nullptr, *last = nullptr;
  getRadioRange(first, last);
  tqfRadio* const start = listOrder ? last : first;
  if (start != this) return nullptr;
  tqfRadio* found = nullptr;
  // A checked button wins over the first usable one. With A, B and C, C checked and none current,
  // tabbing forward asks A and gets C; with none checked it gets A. The qualified tqfld::needsTab
  // tests one button alone and avoids re-entering this group logic.
  for (tqfRadio* r = start; r; r = listOrder ? r->previngroup() : r->nextingroup()) {
    if (r == smCurField) return nullptr;
    if (!r->isVisible(0) || r->tqfld::needsTab(descend, listOrder, unused) == nullptr) continue;
    if (r->isChecked()) return r;
    if (found == nullptr) found = r;
  }
  return found;
}

// ---------------------------------------------------------------- user check boxes and radio buttons

template <class Engine>
void tqfUchoice<Engine>::settextcalc(const fldval& calc, const locptype& loc) {
  // The calculation is kept together with its location, because evaluating it and saving the data
  // name both use mTextLoc.
  fldval given(calc);
  textCalc.makefrom(given);
  mTextLoc = loc;
}

// Does nothing without a calculation, leaving a plain text as it is. In design a failed evaluation
// keeps the text already shown; outside design the result is taken even then.
template <class Engine>
void tqfUchoice<Engine>::showtext() {
  if (textCalc.gettype() != fftCalculation) return;
  fldval text;
  const bool design = (this->state(2) & tqfld::kState2Design) != 0;
  if (FLDevaltextcalc(textCalc, mTextLoc, design, text) || !design) this->shown().makefrom(text);
}

// Paints one list row by lending the field that row's state and text, then putting its own back.
// checkNoDraw is used because check would request another repaint from within painting. The text
// is restored only when a calculation replaced it, with setTextInfo after each change.
template <class Engine>
bool tqfUchoice<Engine>::paintData(HWNDstruct* hwnd, qlist* list, uchar keepHighlight) {
  fldval value;
  this->rowvalue(list, value);
  const bool checked = this->isChecked();
  this->checkNoDraw(checkedby(value.getlong()) ? 1 : 0);
  fldval own(this->getshown());
  const bool calculated = textCalc.gettype() == fftCalculation;
  if (calculated) {
    fldval text;
    FLDevaltextcalc(textCalc, mTextLoc, false, text);
    this->shown().makefrom(text);
    this->setTextInfo();
  }
  const bool painted = Engine::paintData(hwnd, list, keepHighlight);
  if (calculated) {
    this->shown().makefrom(own);
    this->setTextInfo();
  }
  this->checkNoDraw(checked ? 1 : 0);
  return painted;
}

// A missing data name and a failed read both give 0, the same as a stored 0. A radio group without
// data therefore shows its first button on, as that has position 0.
template <class Engine>
int32_t tqfUchoice<Engine>::datavalue() {
  fldfnxn ref;
  if (!this->udGetFnXn(ref)) return 0;
  fldval v;
  if (dmcGetfval(ref, 127, 255, v) != 0) return 0;
  return v.getlong();
}

template <class Engine>
void tqfUchoice<Engine>::storevalue(int32_t value) {
  fldfnxn ref;
  if (this->isReadOnly() || !this->udGetFnXn(ref)) return;
  // A prompted find stores into the variable itself and makes an indexed
  // one the field it finds by; otherwise a field that shows a list's line
  // stores into that line.
  tqwfld* const container = this->getWrfmtField();
  const bool prompted = container != nullptr && container->getedmode() == kEdmodeFind;
  // This must be a named object: a temporary would be destroyed at the end of the statement,
  // before the value is read and written below.
  const FLDlistline line(this, !prompted);
  // Only a different value is written, but the find field and line.stored below are handled even
  // when the value is unchanged.
  if (datavalue() != value) {
    fldval v;
    v.setlong(value);
    dmcPutfval(ref, v);
  }
  if (prompted && dmcIsindexed(ref)) threadGMvars::current().pfindfield = ref;
  line.stored(ref);
}

// The record's flag has the opposite sense to the field's: kNoInactiveLook set means no greying.
// saveowncolumns turns it back.
template <class Engine>
void tqfUchoice<Engine>::takerecord(crbtype* row, const locptype& loc) {
  const auto flags = static_cast<uint32_t>(row->getlong(checkrec::kColFlags));
  this->setgreywheninactive((flags & checkrec::kNoInactiveLook) ? 0 : 1);
  this->setbuttonstyle(row->getlong(checkrec::kColStyle));
  this->seticonid(row->getlong(checkrec::kColIcon));
  fldfnxn ref;
  row->getfnxn(checkrec::kColData, loc, ref);
  this->setdataname(ref);
  // A row with no text keeps none (an empty column stays unwritten).
  fldval* text = nullptr;
  row->getfvalp(checkrec::kColText, text, 0);
  if (text && !text->isempty()) settextcalc(*text, loc);
  else mTextLoc = loc;
}

template <class Engine>
void tqfUchoice<Engine>::udSaveField(crbtype* row) {
  if (row == nullptr) return;
  Engine::udSaveField(row);
  saveowncolumns(row);
}

// The flags column is read back and only one bit is changed, so the bits that the engine's save
// put there survive; this must therefore run after Engine::udSaveField. The data and text columns
// are written only when there is something to write.
template <class Engine>
void tqfUchoice<Engine>::saveowncolumns(crbtype* row) {
  row->setlong(checkrec::kColType, recordtype());
  auto flags = static_cast<uint32_t>(row->getlong(checkrec::kColFlags));
  flags = this->greywheninactive() ? flags & ~checkrec::kNoInactiveLook : flags | checkrec::kNoInactiveLook;
  row->setlong(checkrec::kColFlags, static_cast<int32_t>(flags));
  row->setlong(checkrec::kColStyle, this->oldstyle() ? 2 : this->buttonstyle());
  row->setlong(checkrec::kColIcon, this->iconid());
  fldfnxn ref;
  if (this->udGetFnXn(ref)) row->setfnxn(checkrec::kColData, mTextLoc, ref);
  if (textCalc.gettype() == fftCalculation) {
    fldval calc(textCalc);
    row->putfval(checkrec::kColText, calc);
  }
}

// The user's read-only state wins. Otherwise mode 1 allows changes, a find allows them only on an
// indexed data name, and any other mode, or no container, makes the field read-only.
template <class Engine>
void tqfUchoice<Engine>::udVisChanged() {
  if (this->state(2) & tqfld::kState2Design) return;
  bool readOnly = this->udReadOnly();
  if (!readOnly) {
    tqwfld* const container = this->getWrfmtField();
    const int32_t mode = container ? container->getedmode() : 0;
    fldfnxn ref;
    if (mode == 1) readOnly = false;
    else if (mode == kEdmodeFind) readOnly = !(this->udGetFnXn(ref) && dmcIsindexed(ref));
    else readOnly = true;
  }
  this->setReadOnly(readOnly);
  if (this->haswindow()) this->setVisible(!this->udInvisible());
}

// A return ends the request here, while a break passes it to the engine class. given is true only
// for an assignment whose first parameter could be read, so it also guards the uses of v.
template <class Engine>
bool tqfUchoice<Engine>::udAttrib(tqitemref* item, short attribute, short operation, short subItem,
                                  valpasstype& params, fldval& result) {
  if (subItem != 0) return Engine::udAttrib(item, attribute, operation, subItem, params, result);
  fldval v;
  const bool given = operation == tqfld::kOpAssign && item != nullptr && item->getparmval(1, params, v);
  const bool design = (this->state(2) & tqfld::kState2Design) != 0;
  switch (attribute) {
    case kAttContents:
      if (operation == tqfld::kOpGet) return answer(result, this->isChecked());
      if (operation == tqfld::kOpCanAssign) return answer(result, true);
      if (operation != tqfld::kOpAssign) break;
      // An assignment without a readable value turns the box off. This changes the shown state
      // only; storevalue, which writes the data item, is called from the click handling in sendc.
      this->check(given && v.getlong() != 0 ? 1 : 0);
      return answer(result, true);
    case kAttIcon:
      if (operation == tqfld::kOpGet) {
        result.setlong(this->iconid());
        return true;
      }
      if (operation == tqfld::kOpCanAssign) return answer(result, true);
      if (operation != tqfld::kOpAssign || !given) break;
      if (design) this->modified(1);
      this->seticonid(v.getlong());
      return answer(result, true);
    case kAttText:
      if (operation == tqfld::kOpGet) {
        if (!FLDtextcalctext(textCalc, mTextLoc, result)) {
          result = this->getshown();
          result.makemine1();
        }
        return true;
      }
      if (operation == tqfld::kOpCanAssign) return answer(result, true);
      if (operation != tqfld::kOpAssign || !given) break;
      {
        str255 text;
        v.getchar(text, 0);
        fldval calc;
        // A nonzero result means the text did not become a calculation; the old one is kept and
        // the engine class gets the request.
        if (calc.toksetcalc(mTextLoc, 0, text.cset(), text.chars(), text.len()) != 0) break;
        if (design) this->modified(1);
        textCalc.makefrom(calc);
        // Evaluates the new text and, outside design, also reloads the check state from the data.
        this->udSetData(1);
      }
      return answer(result, true);
    case kAttNoInactiveLook:
      if (operation == tqfld::kOpGet) return answer(result, !this->greywheninactive());
      if (operation == tqfld::kOpCanAssign) return answer(result, true);
      if (operation != tqfld::kOpAssign || !given) break;
      this->setgreywheninactive(v.getlong() != 0 ? 0 : 1);
      this->inval(nullptr);
      return answer(result, true);
    case kAttAlign:
      // A box with its plain look draws its label at the left whatever the alignment, so the
      // attribute is reported as not assignable.
      if (operation == tqfld::kOpCanAssign && this->buttonstyle() == 0) return answer(result, false);
      break;
    case kAttBorderKind: {
      if (operation != tqfld::kOpAssign) return this->udAttribSupport(item, attribute, operation, subItem, params, result);
      int32_t n = 0;
      if (!given || !borderconstant(v, n)) return answer(result, false);
      if (design) this->modified(1);
      // The border is expressed as an icon. Constants 0 and 1 both give style 0, and constant 2
      // gives style 1.
      this->seticonid(iconforstyle(n > 0 ? n - 1 : 0));
      return answer(result, true);
    }
    case kAttDataName:
      if (operation == tqfld::kOpCanAssign) return answer(result, true);
      if (operation == tqfld::kOpGet) {
        fldfnxn ref;
        str255 name;
        if (this->udGetFnXn(ref)) dmcGetname(ref, 0, name);
        result.setchar(name, 0);
        return true;
      }
      break;
    default:
      break;
  }
  return Engine::udAttrib(item, attribute, operation, subItem, params, result);
}

template <class Engine>
bool tqfUchoice<Engine>::udException(short operation, short attribute, fldval& value) {
  if (attribute != kAttBorderKind) return Engine::udException(operation, attribute, value);
  switch (operation) {
    case tqfld::kExcToStored: {
      // The stored form is the icon of the constant's own value (an
      // assignment, above, takes one off first).
      int32_t n = 0;
      if (!borderconstant(value, n)) return false;
      value.setlong(iconforstyle(n));
      return true;
    }
    case tqfld::kExcToNotation: {
      const int32_t icon = value.getlong();
      // The test for 0 keeps a box without an icon from matching a style that has none. An icon
      // that matches neither style reads as constant 0.
      const int32_t n = icon != 0 && icon == iconforstyle(1) ? 1 : icon != 0 && icon == iconforstyle(2) ? 2 : 0;
      value.setconstant(tqfld::kFirstEdgeStyleConstant, tqfld::kLastEdgeStyleConstant, n);
      return true;
    }
    default: {
      // Exchanges the icon: the field takes the one in value, and value returns the previous one,
      // so a second call can put it back.
      const int32_t old = this->iconid();
      this->seticonid(static_cast<int16_t>(value.getlong()));
      value.setlong(old);
      return true;
    }
  }
}

// The template's members are defined in this source file, so they are generated for these two
// engines only; another engine needs its own line here.
template class tqfUchoice<tqfCheck>;
template class tqfUchoice<tqfRadio>;

// The caller receives the new field, with no window made here. A null row is allowed and leaves
// the constructor's defaults.
tqfUcheck* tqfUcheck::makefld(crbtype* row, FLDcreateStruct& create, const locptype& loc) {
  auto* f = new tqfUcheck(&create);
  f->fromrecord(row, loc);
  return f;
}

void tqfUcheck::fromrecord(crbtype* row, const locptype& loc) {
  if (row) takerecord(row, loc);
  udSetData(0);
}

// The text is refreshed in design too, but the data is not read there. The comparison with 0 comes
// before the narrowing to uchar, so 256 still checks the box.
void tqfUcheck::udSetData(uchar redraw) {
  const FLDlistline line(this);
  showtext();
  if (state(2) & kState2Design) return;
  const int32_t v = datavalue();
  if (redraw) check(v != 0 ? 1 : 0);
  else checkNoDraw(v);
}

// The state is reloaded before the field is entered, and a click is stored before the base handles
// it, so the data item is already up to date at that point.
void tqfUcheck::sendc(int32_t code, const qkey& key, tqcmd*& replacement) {
  if (replacement == nullptr && code == kEvBefore) udSetData(1);
  if (replacement == nullptr && code == kEvClick) storevalue(isChecked() ? 1 : 0);
  tqfCheck::sendc(code, key, replacement);
}

tqfUradio* tqfUradio::makefld(crbtype* row, FLDcreateStruct& create, const locptype& loc) {
  auto* f = new tqfUradio(&create);
  f->fromrecord(row, loc);
  return f;
}

void tqfUradio::fromrecord(crbtype* row, const locptype& loc) {
  if (row) takerecord(row, loc);
  // This must come before udSetData, which compares the data with position(), and that depends on
  // the group start mark.
  regroup();
  udSetData(0);
}

// A button joins the group before it only if the previous sibling is a radio button with an equal
// data name. Data names x, x, y give the marks 1, 0, 1. Without a data name it starts its own
// group. The field must already stand in its place among its siblings.
void tqfUradio::regroup() {
  tqfld* p = prevsibling();
  fldfnxn mine, theirs;
  const bool same = p && p->kind() == tqfRadio::kKind && udGetFnXn(mine) && p->udGetFnXn(theirs) &&
                    mine.equal(theirs, 0);
  setgroupstart(same ? 0 : 1);
}

// The button is on when the data equals its position: 1 selects the second of a group, and 7 in a
// group of three selects none. Switching on uses the group's check, which clears the others, while
// switching off touches this button alone.
void tqfUradio::udSetData(uchar redraw) {
  const FLDlistline line(this);
  showtext();
  if (state(2) & kState2Design) return;
  const int32_t v = datavalue();
  const bool on = v == position();
  if (redraw) {
    if (on) check(1);
    else tqfCheck::check(0);
  } else {
    checkNoDraw(on ? 1 : 0);
  }
}

void tqfUradio::sendc(int32_t code, const qkey& key, tqcmd*& replacement) {
  if (replacement == nullptr && code == kEvBefore) udSetData(1);
  if (replacement == nullptr && code == kEvClick) {
    // The stored number belongs to the button that is on in the group, which need not be this one;
    // with none on, 0 is stored.
    tqfRadio* on = isRadioButtonChecked();
    storevalue(on ? on->position() : 0);
  }
  tqfCheck::sendc(code, key, replacement);
}
