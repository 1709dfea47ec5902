// The inspector's current line: its controls made once and shown one at a
// time by the row's value kind, their layout, the row painted under them,
// the keys and mouse it routes, assigning what was typed, and the button
// with its value list.

#include "ide/propcurline.h"

#include <algorithm>
#include <cstdlib>

#include "core/data/finfotype.h"
#include "core/text/locdata.h"
#include "core/util/keys.h"
#include "core/value/fldval.h"
#include "engine/notation/attcodes.h"
#include "fields/fldhelps.h"
#include "fields/tqfbobj.h"
#include "fields/tqfpopupedit.h"
#include "ide/idedialog.h"
#include "ide/methpanes.h"
#include "ide/propedit.h"
#include "ide/propinsp.h"
#include "ide/proppickers.h"
#include "ide/proppoplist.h"
#include "ide/proppopups.h"
#include "ide/proptable.h"
#include "ide/propvalue.h"
#include "platform/dlgdraw.h"
#include "platform/hwnd.h"
#include "platform/tqwnd.h"
#include "platform/wndtheme.h"

// Shared by all lines, as it is static. It follows the assignable flag of the row last set or
// reloaded, and both the arrow's colour and trackButton go by it.
bool propCurrentLine::sButtonIsDisabled = false;

namespace {

// The line's colours: its back, the name column of the current row, the
// frame's dark and light lines, the button's arrow and a greyed one.
constexpr uint32_t kLineBack = 0xECECEC, kNameBack = dlgdraw::kSelection, kNameText = 0xFFFFFF,
                   kFrameDark = 0x808080, kFrameLight = 0xFFFFFF, kArrow = 0x404040, kArrowGrey = 0xB0B0B0,
                   kPressed = 0xC8C8C8, kHoverBack = 0xF8F8F8, kGreyText = 0x8C8C8C;
// Counted twice when the room for the name is worked out, once for each side of the column.
constexpr int32_t kNameInset = 4;
// The constants of a boolean value.
constexpr int16_t kFirstBoolean = 1, kLastBoolean = 2;

// The field numbers of the controls within the line.
enum : int32_t { kEditNumber = 1, kStyleNumber = 2, kIconNumber = 3 };

// Passing a key on to a control or the pop-up: a nested offer of the same
// key (the style cell hands arrows back through the line and the list)
// is not taken.
bool gRoutingKey = false;

// Holds the flag for one scope, so every return clears it. It does not nest: the inner destructor
// would clear the flag for the outer one, so make it only after testing that the flag is off.
struct routing {
  routing() { gRoutingKey = true; }
  ~routing() { gRoutingKey = false; }
};

// The control starts with the parent's whole client area; adjustControls gives it its real place.
FLDcreateStruct childof(tqfld* parent, int32_t number, int32_t kind) {
  FLDcreateStruct c = panerecord(parent, number, idedialog::client(parent->hwnd()), 0, 0);
  c.kind = kind;
  return c;
}

}  // namespace

propCurrentLine::propCurrentLine(FLDcreateStruct* create, tqfPropertyList* list, tqfPropertyInspector* inspector)
    : tqfld(create), mList(list), mInspector(inspector) {}

// The pop-up goes first, while the line it refers to is still whole. The rich text editor is
// deleted only if it has not gone already.
propCurrentLine::~propCurrentLine() {
  closepopup();
  if (tqfPopupEditRich* open = richeditor()) delete open;
}

// Closes the pop-up without a choice. mPopup is cleared before the calls, so that a call back into
// the line finds no pop-up to close a second time, and forgetline comes before choose so that the
// pop-up has let go of the line by then.
void propCurrentLine::closepopup() {
  if (mPopup == nullptr) return;
  propPopupList* open = mPopup;
  mPopup = nullptr;
  open->forgetline();
  open->choose(-1);
}

void propCurrentLine::setDefaults() {
  tqfld::setDefaults();
  setBackgroundFill(0, kLineBack, kLineBack);
}

bool propCurrentLine::setup(FLDcreateStruct* create) {
  if (!tqfld::setup(create)) return false;
  FLDcreateStruct e = childof(this, kEditNumber, tqfEdit::kKind);
  mEdit = static_cast<tqfPropEdit*>(idedialog::place(new tqfPropEdit(&e, this), e));
  FLDcreateStruct s = childof(this, kStyleNumber, tqfPropStyle::kKind);
  mStyle = static_cast<tqfPropStyle*>(idedialog::place(new tqfPropStyle(&s, this), s));
  FLDcreateStruct i = childof(this, kIconNumber, tqfPropIcon::kKind);
  mIcon = static_cast<tqfPropIcon*>(idedialog::place(new tqfPropIcon(&i, this), i));
  // All three controls start hidden and mControl is null, so the first showcontrol has nothing to
  // hide and makes exactly one visible.
  for (tqfld* control : {static_cast<tqfld*>(mEdit), static_cast<tqfld*>(mStyle), static_cast<tqfld*>(mIcon)})
    if (control != nullptr) control->setVisible(0);
  mControl = nullptr;
  adjustControls();
  return true;
}

// Reports the erasing as done, because paint fills the whole line itself.
bool propCurrentLine::eraseBackGround(HWNDstruct* hwnd, HDCstruct* dc) {
  (void)hwnd;
  (void)dc;
  return true;
}

const propDisplayEntry* propCurrentLine::row() const {
  const std::vector<propDisplayEntry>& rows = mInspector->lines();
  if (mLine < 1 || mLine > static_cast<int32_t>(rows.size())) return nullptr;
  const propDisplayEntry& p = rows[static_cast<size_t>(mLine - 1)];
  return p.anum == mAnum ? &p : nullptr;
}

// In screen coordinates, because the value list and the rich text editor are placed on the screen
// and not inside the line.
qrect propCurrentLine::valueonscreen() const {
  qrect r = idedialog::client(hwnd());
  r.left += mList->separator() + 1;
  WNDmapWindowRect(hwnd(), kHWNDscreen, &r);
  return r;
}

void propCurrentLine::adjustControls() {
  if (!haswindow()) return;
  const qrect r = idedialog::client(hwnd());
  const int32_t left = r.left + mList->separator() + 1;
  const int32_t right = r.right - (mHasButton ? kButtonRoom : 0);
  // Below the line's top edge, which the frame draws black.
  const int32_t top = r.top + 1;
  // Edges are inclusive: with a client area from 0 to 299, the separator at 120 and no button,
  // left is 121 and the width 299 - 121 + 1 = 179. The least size of 1 covers a separator pushed
  // to the right edge.
  const int32_t width = std::max<int32_t>(1, right - left + 1), height = std::max<int32_t>(1, r.bottom - top + 1);
  // In the line's own coordinates and as tall as the line. It is set even when the row has no
  // button, so test mHasButton before using it.
  mButtonRect = qrect{r.top, r.right - kButtonWidth + 1, r.bottom, r.right};
  if (mStyle != nullptr && mStyle->haswindow()) WNDmoveWindow(mStyle->hwnd(), left, top, width, height, 1);
  if (mIcon != nullptr && mIcon->haswindow()) {
    WNDmoveWindow(mIcon->hwnd(), left, top, width, height, 1);
    mIcon->layout();
  }
  // One pixel shorter than the other two controls, which leaves the bottom row of pixels to the
  // frame's dark line.
  if (mEdit != nullptr && mEdit->haswindow()) WNDmoveWindow(mEdit->hwnd(), left, top, width, height - 1, 1);
  if (mControl != nullptr) mControl->inval(nullptr);
  inval(nullptr);
}

void propCurrentLine::showcontrol(tqfld* control) {
  if (control == mControl) return;
  // Read before the old control is hidden, as hiding it may move the focus. The icon cell's number
  // entry counts as the icon cell here.
  tqfld* const focused = tqfld::smFocusField;
  const bool hadfocus = mControl != nullptr && focused != nullptr &&
                        (focused == mControl || (mIcon != nullptr && focused == mIcon->numberedit()));
  if (mControl != nullptr) mControl->setVisible(0);
  mControl = control;
  if (mControl != nullptr) {
    mControl->setVisible(1);
    mControl->inval(nullptr);
  }
  // A row typed in takes the keys when the inspector is the top window;
  // a row whose control stays the same leaves them where they are (so a
  // name typed in the list goes on selecting rows).
  if (mControl != nullptr && mControl == mEdit && mEdit->haswindow() && inspectoristop()) {
    focusedit();
    return;
  }
  // The focus moves with the value from one control to the next.
  if (hadfocus && mControl != nullptr) {
    tqfld* take = mControl == mIcon && mIcon->numberedit() != nullptr ? static_cast<tqfld*>(mIcon->numberedit()) : mControl;
    tqfld::setCurField(take);
    tqfld::setFocusField(take);
  }
}

// Puts the line on another row. Text typed but not yet assigned is dropped here, so checkForSave
// has to run first if it is to be kept.
void propCurrentLine::setPropTypeControl(int32_t line, const propDisplayEntry& p) {
  mLine = line;
  mAnum = p.anum;
  // Must be cleared before reload, which leaves the entry's text alone while this is set.
  mChanged = false;
  mKind = p.kind;
  mIsCalc = p.kind == kPropKindCalculation;
  mCalcKind = mIsCalc ? 1 : 0;
  sButtonIsDisabled = !p.assignable;
  // A text object's row gets the button too, even without a picker, because the button opens the
  // rich text editor there.
  mHasButton = mInspector->haspicker(p) || textobjectfield(p) != nullptr ? 1 : 0;
  // Control-space offers the notation that can follow what is typed.
  if (mEdit != nullptr && !mInspector->objects().empty()) mEdit->setnotation(mInspector->objects()[0].loc);
  tqfld* control = mEdit;
  if (p.kind == kPropKindColour || p.kind == kPropKindPattern || p.kind == kPropKindLineStyle) {
    control = mStyle;
    if (mStyle != nullptr) mStyle->setcellkind(p.kind);
  } else if (p.kind == kPropKindIcon || p.kind == kPropKindCursor) {
    control = mIcon;
  }
  // Comes before reload, which lays out the icon cell only if it is already the shown control.
  showcontrol(control);
  adjustControls();
  reload(p);
}

// Brings the line up to date with its row. While something typed waits to be assigned, the entry
// keeps its text, colour and read-only state.
void propCurrentLine::reload(const propDisplayEntry& p) {
  sButtonIsDisabled = !p.assignable;
  if (mEdit != nullptr && !mChanged) {
    // Sets and booleans are picked, not typed; a value that cannot be
    // assigned is only shown.
    mEdit->setReadOnly(!p.assignable || p.kind == kPropKindSet || p.type == kBoolean);
    GDItextSpecStruct spec = idedialog::textspec();
    spec.colour = p.assignable ? dlgdraw::kText : kGreyText;
    mEdit->setTextSpec(spec);
    const std::string text = gGetPropertyText(p, mInspector->choices(p));
    // Equal text is not set again, so a refresh without a new value leaves the caret and the
    // selection where they are.
    if (text != mEdit->gettext()) {
      mEdit->settext(text);
      if (p.assignable) mEdit->setSelection(0, static_cast<int32_t>(text.size()));
    }
  }
  if (mIcon != nullptr && mControl == mIcon) mIcon->layout();
  if (mControl != nullptr) mControl->inval(nullptr);
  inval(nullptr);
}

bool propCurrentLine::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  const qrect r = idedialog::client(hwnd);
  // The order matters: the fills cover the whole line, then the frame and the divider are drawn
  // over them, then the name and the button.
  theme::fill(ps->dc, r, kLineBack);
  const int32_t s = r.left + mList->separator();
  theme::fill(ps->dc, qrect{r.top, r.left, r.bottom, s - 1}, kNameBack);
  // The frame: dark along the bottom and the left, black along the top,
  // light on the right and just above the bottom, and the divider.
  theme::line(ps->dc, r.left, r.bottom, r.right, r.bottom, kFrameDark);
  theme::line(ps->dc, r.left, r.bottom, r.left, r.top, kFrameDark);
  theme::line(ps->dc, r.left, r.top, r.right, r.top, dlgdraw::kText);
  theme::line(ps->dc, r.right, r.top, r.right, r.bottom - 1, kFrameLight);
  theme::line(ps->dc, s, r.top, s, r.bottom, kFrameDark);
  if (const propDisplayEntry* p = row()) {
    std::string name = mList->inspector()->shownname(*p);
    // Reckons seven pixels to a character: with the divider at 120 the room is (120 - 8) / 7 = 16,
    // so a name of 20 characters shows its first 15 and the mark. The least room of 4 keeps a
    // narrow column from giving a negative number, which would turn huge as a size_t.
    const size_t room = static_cast<size_t>(std::max(4, (s - kNameInset * 2) / 7));
    if (name.size() > room) name = name.substr(0, room - 1) + "\xC9";
    dlgdraw::text(ps->dc, r.left + kNameInset, r.top + 2, name, dlgdraw::kFontSize, kNameText);
  }
  if (mHasButton) {
    const qrect b = mButtonRect;
    // Pressed wins over hover, as the pointer is over the button in both cases.
    if (mPressed) theme::fill(ps->dc, b, kPressed);
    else if (mHover) theme::fill(ps->dc, b, kHoverBack);
    theme::line(ps->dc, b.left - 1, b.top, b.left - 1, b.bottom, kFrameDark);
    theme::triangle(ps->dc, qrect{b.top + 6, b.left + 4, b.bottom - 6, b.right - 4}, theme::arrow::down,
                    sButtonIsDisabled ? kArrowGrey : kArrow);
  }
  // The fill above also covered the control's area, so the control is asked to paint again.
  if (mControl != nullptr) mControl->inval(nullptr);
  return true;
}

void propCurrentLine::sethover(bool on) {
  // Mouse moves arrive in a stream; without this test each of them would repaint the line.
  if (mHover == on) return;
  mHover = on;
  if (mHasButton) inval(nullptr);
}

// The button gets its own clicks and, while the line holds the capture, all further messages
// wherever the pointer is, so a release outside it still ends the press. What is left goes to the
// list.
bool propCurrentLine::mouse(HWNDstruct* hwnd, unsigned msg, qkey* k, qpoint* point, uchar mayRunMethods) {
  const bool captured = WNDgetCapture(kCaptureMouse) == this->hwnd();
  if (msg == kWMmouseMove) sethover(true);
  if (mHasButton && point != nullptr &&
      (captured || (msg == kWMlButtonDown && point->h >= mButtonRect.left && point->h <= mButtonRect.right))) {
    trackButton(hwnd, msg, k, point);
    return true;
  }
  if (point == nullptr || mList == nullptr || !mList->haswindow()) return tqfld::mouse(hwnd, msg, k, point, mayRunMethods);
  // The name column is the list's: a click there selects rows as on any.
  qpoint at = *point;
  WNDmapWindowPoint(hwnd, mList->hwnd(), &at);
  return mList->mouse(mList->hwnd(), msg, k, &at, mayRunMethods);
}

bool propCurrentLine::tolist(HWNDstruct* window, unsigned message, qkey* k, uchar mayRunMethods) {
  (void)window;
  if (mList == nullptr || !mList->haswindow()) return false;
  return mList->key(mList->hwnd(), message, k, mayRunMethods);
}

bool propCurrentLine::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg == kWMkeyDown && k != nullptr) {
    const vchar vk = k->getvchar();
    // Plain arrows that carry no character are swallowed while the line itself has the focus, and
    // so do not reach the list.
    if (hasfocus() && (vk == vkLeft || vk == vkRight) && k->getpchar() == 0) return true;
    // Option-down opens the value list or picker as the button does.
    if (vk == vkDown && k->isoption() && mHasButton) {
      // With a value list already open the key is still taken, but no second one is opened. The
      // missing point does no harm, as the key-down branch does not read it.
      if (mPopup == nullptr) trackButton(hwnd, kWMkeyDown, k, nullptr);
      return true;
    }
  }
  return tolist(hwnd, msg, k, mayRunMethods);
}

// The line does not keep the focus: it hands it to the shown control, and for the icon cell to its
// number entry if there is one.
void propCurrentLine::setFocus() {
  tqfld::setFocus();
  if (mControl == nullptr) return;
  if (mControl == mEdit) {
    focusedit();
    return;
  }
  tqfld* take = mControl == mIcon && mIcon->numberedit() != nullptr ? static_cast<tqfld*>(mIcon->numberedit()) : mControl;
  tqfld::setFocusField(take);
}

bool propCurrentLine::inspectoristop() const {
  tqwnd* const top = tqwnd::topWindow();
  return top != nullptr && mInspector != nullptr && top == mInspector->getwnd();
}

void propCurrentLine::focusedit() {
  if (mEdit == nullptr || mControl != mEdit) return;
  tqfld::setCurField(mEdit);
  tqfld::setFocusField(mEdit);
  // With the whole text selected, the first character typed replaces the old value.
  if (!mEdit->isReadOnly()) mEdit->setSelection(0, static_cast<int32_t>(mEdit->gettext().size()));
}

// An open value list gets the key first, except over the style cell, which handles its own keys
// while it has the focus. False means that nobody took the key.
bool propCurrentLine::checkKeyMessage(HWNDstruct* window, unsigned message, qkey* k, uchar option) {
  (void)option;
  if (gRoutingKey) return false;
  // Lives until the call in the return statement has finished, so keys handed back during that
  // call are refused.
  routing guard;
  if (mPopup != nullptr && mControl != mStyle && mPopup->listfield() != nullptr) {
    tqfEnumList* list = mPopup->listfield();
    return list->key(list->hwnd(), message, k, 1);
  }
  if (mControl == mStyle && mStyle != nullptr && mStyle->hasfocus()) return mStyle->key(window, message, k, 1);
  return false;
}

// Assigns the entry's text to a line, -1 standing for the current one. False means that the
// inspector refused the value; having nothing to assign counts as true. The icon cell has its own
// assignNow, so it is left out here.
bool propCurrentLine::assignNow(uchar flag, int32_t line) {
  (void)flag;
  if (mControl == mIcon) return true;
  // Cleared before the assignment, so that reload may replace the text afterwards and a
  // checkForSave called meanwhile does not assign it again.
  mChanged = false;
  const int32_t target = line == -1 ? mLine : line;
  if (target == 0 || mEdit == nullptr) return true;
  const std::vector<propDisplayEntry>& rows = mInspector->lines();
  if (target < 1 || target > static_cast<int32_t>(rows.size())) return true;
  // For the current line the remembered number is used and not that of the row, so the text goes
  // to the property it was typed for even if the rows have changed.
  const short anum = target == mLine ? mAnum : rows[static_cast<size_t>(target - 1)].anum;
  str255 text(mEdit->gettext().c_str(), kCsetPlatform);
  // The entry holds platform text, while the value is handed over in the native character set.
  text.convcset(kCsetNative);
  fldval v;
  v.setchar(text, 0);
  const bool taken = mInspector->assign(anum, v);
  if (taken) {
    // The value as the property took it, all of it selected.
    if (const propDisplayEntry* p = row()) reload(*p);
    if (!mEdit->isReadOnly()) mEdit->setSelection(0, static_cast<int32_t>(mEdit->gettext().size()));
    inval(nullptr);
    if (mControl != nullptr) mControl->inval(nullptr);
  }
  return taken;
}

void propCurrentLine::checkForSave(int32_t line) {
  if (mChanged && line != 0) {
    if (mControl == mIcon && mIcon != nullptr) mIcon->assignNow();
    else assignNow(0, line);
  }
  mChanged = false;
}

propCurrentLine::entries propCurrentLine::buildEnumList(short attribute) {
  int16_t first = 0, last = 0;
  // An attribute without a range of constants gives an empty list.
  if (!gEnumRange(attribute, first, last)) return {};
  return constantchoices(first, last);
}

// Fills mValues with what the button offers. True means there is a list to open, with current as
// the index from 0 of the present value, or -1 if it is not listed. False means no list, and
// picker then tells whether a picker opens instead.
bool propCurrentLine::buildvalues(const propDisplayEntry& p, int32_t& current, bool& picker) {
  mValues.clear();
  mByText = false;
  current = -1;
  picker = false;
  if (p.type == kBoolean) {
    mValues = constantchoices(kFirstBoolean, kLastBoolean);
    // The value is compared with the text shown for true, so any other text selects the entry
    // numbered 0.
    const int32_t on = p.value == idedialog::text(kResTrueText) ? 1 : 0;
    for (size_t i = 0; i < mValues.size(); ++i)
      if (mValues[i].second == on) current = static_cast<int32_t>(i);
    return !mValues.empty();
  }
  if (!mInspector->haslist(p)) {
    picker = mInspector->haspicker(p);
    return false;
  }
  if (languageline(p.anum)) {
    // Languages have no numbers, so they are entered with 0 and found and assigned by name.
    for (const std::string& name : gLOCdata().languageNames()) mValues.emplace_back(name, 0);
    mByText = true;
  } else if (p.anum == tqfPropertyInspector::kAnumFont) {
    // The fonts the object gives, picked by name.
    if (mInspector->objectlist(p.anum, mValues) == kObject) {
      picker = true;
      return false;
    }
    mByText = true;
  } else {
    mValues = mInspector->choices(p);
    // The object is asked only when the inspector has no choices of its own. A single number other
    // than 0 makes the whole list go by number.
    if (mValues.empty() && mInspector->objectlist(p.anum, mValues) == kList) {
      // Names without numbers are assigned as they read.
      mByText = std::all_of(mValues.begin(), mValues.end(), [](const auto& e) { return e.second == 0; });
    }
  }
  if (mValues.empty()) {
    picker = mInspector->haspicker(p);
    return false;
  }
  const auto number = std::strtoll(p.value.c_str(), nullptr, 10);
  // Stops at the first match: the value 3 among the numbers 1, 3 and 5 gives current 1.
  for (size_t i = 0; i < mValues.size() && current < 0; ++i)
    if (mByText ? mValues[i].first == p.value : mValues[i].second == number) current = static_cast<int32_t>(i);
  return true;
}

void propCurrentLine::openPopup(const qrect& anchor, int32_t current) {
  closepopup();
  mPopup = new propPopupList(this, anchor, current);
}

// Compares first, so a late notice from an earlier pop-up does not clear the pointer to a newer
// one.
void propCurrentLine::popupGone(propPopupList* popup) {
  if (mPopup == popup) mPopup = nullptr;
}

// Runs the button from press to release. Rich text and value lists open on the press, and so does
// a picker opened by key; a picker opened by mouse waits for the release.
void propCurrentLine::trackButton(HWNDstruct* window, unsigned message, qkey* k, qpoint* point) {
  (void)window;
  (void)k;
  const propDisplayEntry* p = row();
  if (p == nullptr) return;
  if (message == kWMkeyDown || message == kWMlButtonDown) {
    if (sButtonIsDisabled) return;
    if (tqfld* object = textobjectfield(*p)) {
      // The capture is given up before another window opens, or the line would go on receiving
      // that window's mouse messages.
      if (WNDgetCapture(kCaptureMouse) != nullptr) WNDreleaseCapture(kCaptureMouse);
      openrichtext(object, *p);
      return;
    }
    int32_t current = -1;
    bool picker = false;
    if (buildvalues(*p, current, picker)) {
      if (WNDgetCapture(kCaptureMouse) != nullptr) WNDreleaseCapture(kCaptureMouse);
      openPopup(valueonscreen(), current);
      return;
    }
    if (!picker) return;
    if (message == kWMkeyDown) {
      mInspector->pickcurrent();
      return;
    }
    // A picker opens when the button lets go: its window takes the mouse.
    mPickerPending = true;
    mPressed = true;
    WNDsetCapture(hwnd(), kCaptureMouse);
    inval(nullptr);
    return;
  }
  if (message == kWMmouseMove && point != nullptr) {
    const bool inside = point->h >= mButtonRect.left && point->h <= mButtonRect.right &&
                        point->v >= mButtonRect.top && point->v <= mButtonRect.bottom;
    // While a picker waits, the pressed look follows the pointer off the button and back on.
    if (inside != mPressed && mPickerPending) {
      mPressed = inside;
      inval(nullptr);
    }
    return;
  }
  if (message == kWMlButtonUp) {
    if (WNDgetCapture(kCaptureMouse) == hwnd()) WNDreleaseCapture(kCaptureMouse);
    // Worked out before the flags are cleared. Letting go outside the button leaves mPressed
    // false, so that drops the picker.
    const bool open = mPickerPending && mPressed;
    mPickerPending = false;
    mPressed = false;
    inval(nullptr);
    // Last, when the capture and the flags are already reset, since the picker's window takes over
    // from here.
    if (open) mInspector->pickcurrent();
  }
}

// The text object's field, if the row is the text attribute and exactly one object is selected
// that has a live field with a window. Null otherwise, so callers also use it as a yes or no.
tqfld* propCurrentLine::textobjectfield(const propDisplayEntry& p) const {
  if (p.anum != kAttText || mInspector->objects().size() != 1) return nullptr;
  tqitemref* item = mInspector->objects()[0].item->getitemref(0, 1);
  auto* field = dynamic_cast<tqfBobj*>(item != nullptr ? FLDfieldOfItem(item) : nullptr);
  if (field == nullptr || !tqfld::isValid(field) || !field->haswindow() || field->object() == nullptr) return nullptr;
  return field->object()->kind == tqbobj::kText ? field : nullptr;
}

// The editor can go away without telling the line. Its unique number is checked along with the
// pointer, so that another field made at the same address is not taken for it.
tqfPopupEditRich* propCurrentLine::richeditor() const {
  return mRich != nullptr && tqfld::isValid(mRich, mRichUnique) ? mRich : nullptr;
}

void propCurrentLine::openrichtext(tqfld* field, const propDisplayEntry& p) {
  constexpr int32_t kLeastWidth = 300;
  closepopup();
  if (tqfPopupEditRich* open = richeditor()) delete open;
  // Below the line from the value column, as wide as the object (at least
  // the least width) and as tall, kept on the screen.
  qrect object = idedialog::client(field->hwnd());
  const qrect value = valueonscreen();
  const int32_t width = std::max<int32_t>(kLeastWidth, object.right - object.left + 1);
  const int32_t height = object.bottom - object.top + 1;
  // With the value's bottom at 99 and an object 50 high, the editor covers rows 100 to 149. An
  // object 200 wide gets the least width, so from a left edge of 500 it reaches 799.
  qrect place{value.bottom + 1, value.left, value.bottom + height, value.left + width - 1};
  popupProp::keeponscreen(place);
  mRich = new tqfPopupEditRich(1, field, place, field->textspec(), p.value, 0);
  mRichUnique = mRich->uniqueid();
}

// Takes entry n, from 0, of the values buildvalues left in mValues. The capture, the pop-up and
// the focus are settled first, so an n out of range, such as -1, just closes the list and returns
// the keys to the property list.
void propCurrentLine::assignEnum(int32_t n) {
  if (WNDgetCapture(kCaptureMouse) != nullptr) WNDreleaseCapture(kCaptureMouse);
  mPopup = nullptr;
  if (mList != nullptr && tqfld::isValid(mList)) {
    tqfld::setCurField(mList);
    tqfld::setFocusField(mList);
  }
  if (n < 0 || n >= static_cast<int32_t>(mValues.size())) return;
  const auto& [text, number] = mValues[static_cast<size_t>(n)];
  fldval v;
  if (mControl == mIcon && mIcon != nullptr) {
    const propDisplayEntry* p = row();
    const auto value = p != nullptr ? static_cast<int32_t>(std::strtoll(p->value.c_str(), nullptr, 10)) : 0;
    // For the icon cell the pick is one part of the value, so it is combined with the row's
    // present number, or with 0 if the row is gone.
    v.setlong(tqfPropIcon::assignEnumPart(mKind, value, number));
  } else if (mByText) {
    v.setchar(str255(text.c_str(), kCsetPlatform), 0);
  } else {
    v.setlong(number);
  }
  if (mInspector->assign(mAnum, v)) {
    inval(nullptr);
    if (mControl != nullptr) mControl->inval(nullptr);
  }
}

// The inspector does the stepping; the line repaints only when it reports success.
void propCurrentLine::enumAdjust(bool forward) {
  if (mInspector->stepcurrent(forward)) {
    inval(nullptr);
    if (mControl != nullptr) mControl->inval(nullptr);
  }
}
