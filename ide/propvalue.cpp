// The current line's style cell and icon control, the grow-to-fit pop-up
// of its text edit, and the calculation check every assignment of a
// calculation makes.

#include "ide/propvalue.h"

#include <algorithm>
#include <cstdlib>

#include "core/iface/dmc.h"
#include "core/util/handle.h"
#include "core/util/keys.h"
#include "core/util/resources.h"
#include "engine/method/gnum.h"
#include "ide/idedialog.h"
#include "ide/propcurline.h"
#include "ide/propedit.h"
#include "ide/propinsp.h"
#include "ide/proppickers.h"
#include "platform/dlgdraw.h"
#include "platform/hwnd.h"
#include "platform/tqwnd.h"
#include "platform/wndtheme.h"
#include "windows/ownwindow.h"

namespace {

// The cell's colours: its back, the frame and divider lines, the kind
// area of the icon control, and a value that cannot be assigned.
constexpr uint32_t kCellBack = 0xECECEC, kFrameLine = 0xA0A0A0, kKindBack = 0xFFFFFF, kGreyText = 0x8C8C8C;
// A swatch's width and the gap before its text.
constexpr int32_t kSwatchWidth = 34, kSwatchGap = 5;
// The icon value's kind bits (a size) and a cursor's kind byte.
constexpr uint32_t kSizeBits = 0xF0000000u, kCursorByte = 0xFF000000u;
// A kind shifted by this lands in the top byte, clear of the 24-bit number below it: kind 5
// becomes 0x05000000.
constexpr int32_t kCursorShift = 24;
// The size constants of an icon id and the kind constants of a cursor.
constexpr int16_t kFirstSize = 830, kLastSize = 833, kFirstCursor = 366, kLastCursor = 389;
// The cursor kind that stands for an icon of its own.
constexpr int32_t kCursorIconKind = 127;
// A plain borderless window, and the pop-up's inset around the edit.
constexpr int32_t kPlainStyle = 3;

// The row holds its value as decimal text, read here as 64 bits and then narrowed, so a value
// written unsigned keeps its bit pattern: "4294967295" becomes -1. No row and an empty text both
// give 0, which is why paint and layout test for an empty value themselves before they show a
// number.
int32_t currentvalue(propCurrentLine* line) {
  const propDisplayEntry* row = line->row();
  return row != nullptr ? static_cast<int32_t>(std::strtoll(row->value.c_str(), nullptr, 10)) : 0;
}

// The name of an icon value's size, or of a cursor's kind.
std::string kindname(int16_t valuekind, int32_t value) {
  // A cursor's kind is the first word of its text; a text without a space is taken whole.
  if (valuekind == kPropKindCursor) {
    const std::string text = cursortext(value);
    return text.substr(0, text.find(' '));
  }
  const auto bits = static_cast<uint32_t>(value);
  // The highest of the three bits that is set decides, and none set means 830: 0x20000005 gives
  // 832, and plain 5 gives 830.
  const int16_t constant = (bits & 0x40000000u) ? 833 : (bits & 0x20000000u) ? 832 : (bits & 0x10000000u) ? 831 : 830;
  // The range holds a single constant, so the first name found is the answer; if there is no name
  // for it, the result is empty.
  for (const auto& [name, number] : constantchoices(constant, constant)) return name;
  return {};
}

// Whether the key is an up or down arrow.
bool updown(const qkey* k) {
  if (k == nullptr) return false;
  const vchar vk = k->getvchar();
  return vk == vkUp || vk == vkDown;
}

}  // namespace

// The text is tokenised just to learn whether it can be; the caller gets the verdict and the place
// of the error, not the tokens. All three outputs are written on success too, but the marked range
// matters only with a code other than 0.
bool sValidateCalc(const std::string& text, const locptype& loc, int16_t kind, int32_t& first, int32_t& last,
                   int16_t& code) {
  handle tokens;
  int32_t start = 0, length = 0;
  code = dmcTokcalc(loc, kind, kCsetPlatform, reinterpret_cast<const uchar*>(text.data()),
                    static_cast<int32_t>(text.size()), tokens, start, length);
  // The limit is on the tokenised size, not on the length of the text. No single character is to
  // blame, so the whole text is marked.
  if (code == 0 && tokens.used() > kMostCalcBytes) {
    code = kMsgCalcTooLong;
    start = 0;
    length = static_cast<int32_t>(text.size());
  }
  tokens.alloc(0);
  // The offending characters within the text; an error with none of its
  // own (the text ends too soon) marks the character it stands at, or at
  // the end the whole text.
  const auto size = static_cast<int32_t>(text.size());
  // The reported place may lie past the end of the text, so both ends are held within it before
  // they are used as a selection.
  first = std::clamp(start, 0, size);
  last = std::clamp(start + length, 0, size);
  // An empty range would select nothing. In a text of 10 characters, start 3 with length 0 marks 3
  // to 4, while start 12 is clamped to 10 and so marks 0 to 10.
  if (code != 0 && last <= first) {
    if (first < size) {
      last = first + 1;
    } else {
      first = 0;
      last = size;
    }
  }
  return code == 0;
}

// --- the style cell ---

tqfPropStyle::tqfPropStyle(FLDcreateStruct* create, propCurrentLine* line) : tqfld(create), mLine(line) {}

void tqfPropStyle::setDefaults() {
  tqfld::setDefaults();
  setBackgroundFill(0, kCellBack, kCellBack);
}

bool tqfPropStyle::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  const qrect r = idedialog::client(hwnd);
  theme::fill(ps->dc, r, kCellBack);
  theme::line(ps->dc, r.left, r.bottom, r.right, r.bottom, kFrameLine);
  const propDisplayEntry* row = mLine->row();
  // Objects of different values show no cell.
  if (row == nullptr || row->value.empty()) return true;
  const int32_t value = currentvalue(mLine);
  // A qrect is given as top, left, bottom, right. In a cell from 0,0 with bottom 19 the swatch is
  // 2, 1, 17, 34, and the text starts at 39.
  const qrect swatch{r.top + 2, r.left + 1, r.bottom - 2, r.left + kSwatchWidth};
  gPaintProperty(mCellKind, ps->dc, swatch, value);
  // A colour's text is worked out from the number itself; a pattern or line style is named from
  // the choices the inspector offers for the row.
  const std::string text =
      mCellKind == kPropKindColour ? sGetColorText(value) : choicetext(*row, mLine->inspector()->choices(*row));
  dlgdraw::text(ps->dc, swatch.right + kSwatchGap, r.top + 2, text, dlgdraw::kFontSize,
                propCurrentLine::sButtonIsDisabled ? kGreyText : dlgdraw::kText);
  return true;
}

// The cell has no editing of its own: a double click adjusts the value through the line, and a
// press anywhere on the cell works as a press on the line's button. Without a button the press
// goes to the base field.
bool tqfPropStyle::mouse(HWNDstruct* hwnd, unsigned msg, qkey* k, qpoint* point, uchar mayRunMethods) {
  if (msg == kWMlButtonDblClk) {
    mLine->enumAdjust(true);
    return true;
  }
  if (msg == kWMlButtonDown && mLine->hasbutton()) {
    setFocusField(this);
    // The point is copied because it is mapped from the cell's window to the line's, and the
    // caller's point must stay as it is.
    qpoint at = point != nullptr ? *point : qpoint{0, 0};
    WNDmapWindowPoint(hwnd, mLine->hwnd(), &at);
    mLine->trackButton(mLine->hwnd(), kWMlButtonDown, k, &at);
    return true;
  }
  return tqfld::mouse(hwnd, msg, k, point, mayRunMethods);
}

// Up and down belong to the current line, so they are passed on with the line's window rather than
// the cell's.
bool tqfPropStyle::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg == kWMkeyDown && updown(k)) return mLine->key(mLine->hwnd(), msg, k, mayRunMethods);
  return tqfld::key(hwnd, msg, k, mayRunMethods);
}

// --- the icon control ---

tqfIconEdit::tqfIconEdit(FLDcreateStruct* create, tqfPropIcon* icon, propCurrentLine* line)
    : tqfEdit(create), mIcon(icon), mLine(line) {}

bool tqfIconEdit::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg == kWMkeyDown && k != nullptr) {
    const vchar vk = k->getvchar();
    if (updown(k)) {
      // A typed number is assigned before the line sees the arrow. If it is refused, the key
      // counts as taken and goes no further.
      if (mLine->changed() && !mIcon->assignNow()) return true;
      return mLine->key(mLine->hwnd(), msg, k, mayRunMethods);
    }
    if (vk == vkReturn || vk == vkEnter) {
      mIcon->assignNow();
      return true;
    }
    const uchar c = k->getpchar();
    // Keys that can alter the text mark the line as changed before the base edit acts on them.
    // That mark keeps layout from overwriting the typing, and tells killFocus there is something
    // to assign.
    if ((vk == 0 && c >= ' ' && !k->iscontrol()) || vk == vkBackspace || vk == vkDelete) mLine->setchanged(true);
  }
  return tqfEdit::key(hwnd, msg, k, mayRunMethods);
}

void tqfIconEdit::killFocus() {
  tqfEdit::killFocus();
  // The line's inspector must still be the current one: a number left behind when the inspector
  // has gone or been replaced is dropped, not assigned.
  if (mLine->changed() && gPropInspector != nullptr && gPropInspector == mLine->inspector()) mIcon->assignNow();
}

tqfPropIcon::tqfPropIcon(FLDcreateStruct* create, propCurrentLine* line) : tqfld(create), mLine(line) {}

bool tqfPropIcon::setup(FLDcreateStruct* create) {
  if (!tqfld::setup(create)) return false;
  const qrect r = idedialog::client(hwnd());
  FLDcreateStruct c;
  c.parent = this;
  c.parentwnd = hwnd();
  c.kind = tqfEdit::kKind;
  c.fieldnumber = 1;
  // This is a first placing; layout moves the edit whenever it runs.
  c.rect = qrect{r.top, r.right - kNumberAt, r.bottom, r.right};
  mNumber = static_cast<tqfIconEdit*>(idedialog::place(new tqfIconEdit(&c, this, mLine), c));
  return true;
}

void tqfPropIcon::setDefaults() {
  tqfld::setDefaults();
  setBackgroundFill(0, kCellBack, kCellBack);
}

// Masks the kind away and leaves the number: icon value 0x20000064 and cursor value 0x7F000064
// both give 100. The work is done unsigned because the top bits would otherwise involve the sign.
int32_t tqfPropIcon::numberof(int16_t valuekind, int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  return static_cast<int32_t>(valuekind == kPropKindCursor ? bits & ~kCursorByte : bits & ~kSizeBits);
}

void tqfPropIcon::layout() {
  // Does nothing until both the control and its number edit have windows.
  if (mNumber == nullptr || !haswindow() || !mNumber->haswindow()) return;
  const qrect r = idedialog::client(hwnd());
  // The edges of a qrect are inclusive, hence the 1 added to the height.
  WNDmoveWindow(mNumber->hwnd(), r.right - kNumberAt, r.top, kNumberWidth, r.bottom - r.top + 1, 1);
  const propDisplayEntry* row = mLine->row();
  const bool mixed = row == nullptr || row->value.empty();
  // While a number is being typed the text is left alone. Otherwise objects of different values
  // show a blank, and a common value shows its number without the kind.
  if (!mLine->changed())
    mNumber->settext(mixed ? std::string() : std::to_string(numberof(mLine->valuekind(), currentvalue(mLine))));
}

bool tqfPropIcon::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  const qrect r = idedialog::client(hwnd);
  theme::fill(ps->dc, r, kCellBack);
  // The areas are measured from the right edge. With right at 200 the kind area ends at 143, the
  // button runs from 144 to 159, and the number edit starts at 160.
  theme::fill(ps->dc, qrect{r.top, r.left + 1, r.bottom - 1, r.right - kKindButtonLeft}, kKindBack);
  // The kind button.
  const qrect button{r.top + 1, r.right - kKindButtonLeft + 1, r.bottom - 1, r.right - kKindButtonRight};
  theme::frame(ps->dc, button, kFrameLine);
  theme::triangle(ps->dc, qrect{button.top + 5, button.left + 4, button.bottom - 5, button.right - 4},
                  theme::arrow::down, propCurrentLine::sButtonIsDisabled ? kGreyText : 0x404040);
  theme::line(ps->dc, r.left, r.bottom, r.right, r.bottom, kFrameLine);
  const propDisplayEntry* row = mLine->row();
  if (row != nullptr && !row->value.empty()) {
    const int32_t value = currentvalue(mLine);
    const qrect swatch{r.top + 2, r.left + 2, r.bottom - 2, r.left + r.bottom - r.top};
    sPaintIconID(ps->dc, swatch, numberof(mLine->valuekind(), value));
    // The name within the kind area, cut to fit.
    std::string name = kindname(mLine->valuekind(), value);
    // The space between the swatch and the button. The name loses characters from its end until it
    // fits, and may end up empty when there is no room at all.
    const int32_t room = r.right - kKindButtonLeft - (swatch.right + kSwatchGap) - 2;
    while (!name.empty() && dlgdraw::textwidth(name) > room) name.pop_back();
    dlgdraw::text(ps->dc, swatch.right + kSwatchGap, r.top + 2, name, dlgdraw::kFontSize,
                  propCurrentLine::sButtonIsDisabled ? kGreyText : dlgdraw::kText);
  }
  return true;
}

bool tqfPropIcon::mouse(HWNDstruct* hwnd, unsigned msg, qkey* k, qpoint* point, uchar mayRunMethods) {
  if (msg == kWMlButtonDown && point != nullptr && !propCurrentLine::sButtonIsDisabled) {
    const qrect r = idedialog::client(hwnd);
    // The hit area follows the button's painted edges, so a change to one needs the same change in
    // paint.
    if (point->h >= r.right - kKindButtonLeft && point->h <= r.right - kKindButtonRight) {
      // The kinds: sizes of an icon, the kinds of a cursor.
      const bool cursor = mLine->valuekind() == kPropKindCursor;
      // The list is stored in the line before the pop-up opens, since the index passed to
      // openPopup counts within it.
      mLine->values() = cursor ? constantchoices(kFirstCursor, kLastCursor) : constantchoices(kFirstSize, kLastSize);
      const std::string shown = kindname(mLine->valuekind(), currentvalue(mLine));
      // The present kind is found by its name; -1 stays when no entry matches.
      int32_t current = -1;
      for (size_t i = 0; i < mLine->values().size(); ++i)
        if (mLine->values()[i].first == shown) current = static_cast<int32_t>(i);
      qrect anchor = r;
      WNDmapWindowRect(hwnd, kHWNDscreen, &anchor);
      // The anchor stops short of the number edit, so it covers just the kind part of the control.
      anchor.right -= kNumberWidth;
      mLine->openPopup(anchor, current);
      return true;
    }
  }
  return tqfld::mouse(hwnd, msg, k, point, mayRunMethods);
}

bool tqfPropIcon::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg == kWMkeyDown && updown(k)) return mLine->key(mLine->hwnd(), msg, k, mayRunMethods);
  return tqfld::key(hwnd, msg, k, mayRunMethods);
}

bool tqfPropIcon::assignNow() {
  if (mNumber == nullptr || mLine->inspector() == nullptr) return false;
  // Cleared before the assignment, so that a loss of focus while it runs finds nothing changed and
  // does not assign a second time.
  mLine->setchanged(false);
  // Text that does not start with a number, or none at all, reads as 0.
  const auto number = static_cast<uint32_t>(std::strtoll(mNumber->gettext().c_str(), nullptr, 10));
  const auto kept = static_cast<uint32_t>(currentvalue(mLine)) & kSizeBits;
  fldval v;
  // For an icon, the size comes from the present value and the rest from the typing: 0x20000005
  // with 100 typed becomes 0x20000064.
  v.setlong(static_cast<int32_t>(kept | (number & ~kSizeBits)));
  const bool taken = mLine->inspector()->assign(mLine->attribute(), v);
  if (taken) {
    mLine->inval(nullptr);
    inval(nullptr);
  }
  return taken;
}

// For an icon, chosen must already carry its size in the top four bits: 0x10000064 with 0x20000000
// chosen becomes 0x20000064. For a cursor, chosen is a plain kind number: 5 gives 0x05000000 and
// the old number is dropped. Choosing 127 returns a value that has a number unchanged, and
// otherwise gives 0x7F000000.
int32_t tqfPropIcon::assignEnumPart(int16_t valuekind, int32_t value, int32_t chosen) {
  const auto bits = static_cast<uint32_t>(value);
  if (valuekind == kPropKindCursor) {
    if (chosen == kCursorIconKind && (bits & ~kCursorByte) != 0) return value;
    return static_cast<int32_t>(static_cast<uint32_t>(chosen) << kCursorShift);
  }
  return static_cast<int32_t>((bits & ~kSizeBits) | (static_cast<uint32_t>(chosen) & kSizeBits));
}

// --- the grow-to-fit pop-up ---

tqfGrowEdit::tqfGrowEdit(FLDcreateStruct* create, tqfPEdit* owner) : tqfEditMul(create), mOwner(owner) {}

// Until setCalc has been called the text is plain and passes unchecked. The error is selected in
// the quiet case as well; quiet holds back just the message.
bool tqfGrowEdit::validateCalc(bool quiet) {
  if (!mIsCalc) return true;
  int32_t first = 0, last = 0;
  int16_t code = 0;
  if (sValidateCalc(gettext(), mLoc, mKind, first, last, code)) return true;
  setSelection(first, last);
  if (quiet) return false;
  str255 text;
  // The error code is also the number of the message's text in the resources.
  rstr(code, text);
  idedialog::message(code, text);
  return false;
}

int32_t tqfGrowEdit::getRealLineInfo() {
  // The line breaks are worked out afresh from the first line, so the count fits the present text.
  // Even an empty text counts as one line.
  calcAllLineIndexes(0);
  return std::max<int32_t>(1, linecount());
}

bool tqfGrowEdit::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg == kWMkeyDown && k != nullptr) {
    const vchar vk = k->getvchar();
    if (vk == vkReturn || vk == vkEnter) {
      // Each step needs the one before it: an invalid calculation is not assigned, and a refused
      // value leaves the pop-up open with its text. The key is taken either way, so it never types
      // a line break.
      if (validateCalc() && mOwner->doAssign()) mOwner->close();
      return true;
    }
    if (vk == vkEscape) {
      // The value as it was before the pop-up opened.
      settext(mOwner->propedit()->gettext());
      mOwner->close();
      return true;
    }
  }
  const bool taken = tqfEditMul::key(hwnd, msg, k, mayRunMethods);
  // Any other key may have changed the text, so the window is fitted again after the base edit has
  // handled it.
  mOwner->sizeToData();
  return taken;
}

// Builds the pop-up over the edit's place on the screen, which is kept in mEditRect for later
// sizing. If the window or the inner edit cannot be made, the constructor returns early with mGrow
// null, and the other methods test for that.
tqfPEdit::tqfPEdit(tqfPropEdit* edit) : tqwfld(kKind), mEdit(edit) {
  mEditRect = idedialog::client(edit->hwnd());
  WNDmapWindowRect(edit->hwnd(), kHWNDscreen, &mEditRect);
  const qrect place{mEditRect.top - kGrowInset, mEditRect.left - kGrowInset, mEditRect.bottom + kGrowInset,
                    mEditRect.right + kGrowInset - 1};
  setWind(new tqwnd(this, place, kPlainStyle, 0));
  if (tqwnd* w = getwnd(); tqwnd::isValid(w)) w->gnum = kNumber;
  if (!setupInWindow()) return;
  setBackgroundFill(0, kCellBack, kCellBack);
  const qrect all = idedialog::client(hwnd());
  FLDcreateStruct c = idedialog::child(this, 1, tqfEditMul::kKind, qrect{all.top, all.left, all.bottom - 1, all.right - 1}, 1);
  mGrow = static_cast<tqfGrowEdit*>(idedialog::place(new tqfGrowEdit(&c, this), c));
  if (mGrow == nullptr) return;
  // The text goes in before sizing, which measures it; the focus moves last, once the window is in
  // front.
  mGrow->settext(edit->gettext());
  sizeToData();
  getwnd()->tofront(1, 1);
  tqfld::setCurField(mGrow);
  tqfld::setFocusField(mGrow);
}

tqfPEdit::~tqfPEdit() {
  // After close the link is already null, so the edit is told once whichever way the pop-up goes.
  if (mEdit != nullptr) mEdit->growgone(this);
  deleteownwindow(this);
}

namespace {
bool iscatalog(const tqwnd* w) { return tqwnd::isValid(w) && w->gnum == kGnumFieldNames; }
}  // namespace

bool focusincatalog() {
  tqfld* const f = tqfld::smFocusField;
  return f != nullptr && tqfld::isValid(f) && iscatalog(tqwfld::windowOf(f));
}

bool catalogontop() { return iscatalog(tqwnd::topWindow()); }

uint32_t tqfPEdit::WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                           unsigned long extra) {
  // The base handles the message first and its answer is what is returned, whatever happens to the
  // pop-up afterwards.
  const uint32_t answer = tqwfld::WndProc(hwnd, msg, wParam, lParam, extra);
  // A wParam of 0 means the window is becoming inactive. The mClosing test keeps a pop-up that is
  // already going away from assigning again.
  if (msg == kWMncActivate && hwnd == this->hwnd() && wParam == 0 && !mClosing && mGrow != nullptr) {
    // The catalog came forward: the pop-up stays for the name taken from
    // it, and the click back into the list only brings the inspector up.
    if (focusincatalog() || catalogontop()) {
      if (tqfPropertyList* list = mEdit != nullptr && mEdit->currentline() != nullptr ? mEdit->currentline()->list() : nullptr)
        list->mIgnoreNextClick = true;
      return answer;
    }
    // The check is quiet, so no message box opens in the middle of a change of window. A value
    // that is invalid or refused keeps the pop-up open.
    if (mGrow->validateCalc(true) && doAssign()) close();
  }
  return answer;
}

void tqfPEdit::windowDeleted() {
  // The window's link back to this object is cut before the object is deleted, and nothing may
  // touch a member after the delete at the end.
  if (tqwnd* w = getwnd(); tqwnd::isValid(w) && w->wfld == this) w->wfld = nullptr;
  if (tqfPropertyList* list = mEdit != nullptr && mEdit->currentline() != nullptr ? mEdit->currentline()->list() : nullptr)
    list->mIgnoreNextClick = false;
  tqwfld::windowDeleted();
  delete this;
}

void tqfPEdit::sizeToData() {
  if (mGrow == nullptr || !haswindow()) return;
  const int32_t height = dlgdraw::lineheight();
  const int32_t e = mEditRect.right - mEditRect.left + 1;
  const std::string& text = mGrow->gettext();
  const int32_t width = text.empty() ? 0 : dlgdraw::textwidth(text);
  // Text narrower than the edit stays on one line without counting; wider text gets its real line
  // count, up to kMostLines.
  mLines = width >= e ? std::min(kMostLines, mGrow->getRealLineInfo()) : 1;
  const int32_t top = mEditRect.top - kGrowInset, left = mEditRect.left - kGrowInset;
  // The top stays fixed and the window grows downwards: 3 lines of height 14 make it 3 * 14 + 2 *
  // 5 = 52 high.
  const int32_t bottom = top + height * mLines + 2 * kGrowInset, right = mEditRect.right + kGrowInset - 1;
  // The pop-up's own window moves over the line (global coordinates); its
  // frame fills it from the window's origin.
  qrect place{top, left, bottom, right};
  getwnd()->setcrect(place);
  if (mGrow->haswindow()) WNDmoveWindow(mGrow->hwnd(), 0, 0, right - left, bottom - top, 1);
}

bool tqfPEdit::doAssign() {
  if (mGrow == nullptr || mEdit == nullptr) return false;
  mEdit->settext(mGrow->gettext());
  propCurrentLine* line = mEdit->currentline();
  // With no current line the text has still been moved into the prop edit, and that counts as
  // success.
  return line == nullptr || line->assignNow(0, -1);
}

void tqfPEdit::close() {
  if (mClosing) return;
  // Set before anything else, because the focus changes below can deactivate this window and bring
  // control back to WndProc.
  mClosing = true;
  tqfPropEdit* edit = mEdit;
  // The link is cleared before growgone is called, so the destructor does not report the pop-up a
  // second time; the local copy serves the rest of the method.
  mEdit = nullptr;
  if (edit != nullptr) edit->growgone(this);
  if (edit != nullptr && edit->currentline() != nullptr) edit->currentline()->list()->mIgnoreNextClick = false;
  // The deletion is put off because the call may come from the inner edit's key, which still uses
  // this object when close returns.
  idedialog::closesoon(this);
  if (edit != nullptr && tqfld::isValid(edit)) {
    tqfld::setCurField(edit);
    tqfld::setFocusField(edit);
  }
}
