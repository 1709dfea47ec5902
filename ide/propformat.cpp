// The property inspector's format editor: its window, the formats of the
// field's format mode, the insertion buttons and the format assigned.

#include "ide/propformat.h"

#include <functional>

#include "core/value/fldval.h"
#include "fields/tqfedit.h"
#include "fields/tqflistfield.h"
#include "ide/idedialog.h"
#include "ide/methpanes.h"
#include "ide/propinsp.h"
#include "ide/proppickers.h"
#include "platform/dlgdraw.h"
#include "platform/tqwnd.h"
#include "windows/ownwindow.h"

namespace {

constexpr int32_t kWindowStyle = tqwnd::kKindDocument | tqwnd::kStyleCloseBox;
constexpr int32_t kWidth = 340, kHeight = 236;
// Places are top, left, bottom, right with the last pixel included, so 331 leaves 8 pixels free at
// the right of a window 340 wide (0 to 339), matching the left margin.
constexpr qrect kEntryPlace{8, 8, 30, 331};
constexpr qrect kListPlace{38, 8, 158, 331};
constexpr qrect kOKPlace{202, 252, 224, 331};
// Button i starts at 8 + i * 39. The longest set has eight texts, so its last button runs from 281
// to 316 and still ends before the entry's right edge at 331.
constexpr int32_t kInsertTop = 168, kInsertLeft = 8, kInsertHeight = 24, kInsertWidth = 36, kInsertGap = 3;
constexpr int32_t kResOK = 21244;

// The characters each kind of format is made of, one button each; the
// character formats' third and sixth are "&" and "<".
struct insertset {
  short attribute;
  // Not looked at for the input mask, which has one set for every mode.
  int32_t mode;
  std::vector<std::string> texts;
};
const insertset kInsertSets[] = {
    {kAnumInputMask, 0, {"#", "A", "@", "n", "*", "\""}},
    {kAnumFormat, kFormatModeCharacter, {"@", "U", "&", "L", "X", "<"}},
    {kAnumFormat, kFormatModeBoolean, {"'", ";"}},
    {kAnumFormat, kFormatModeDate, {"%d", "%m", "%Y", "%H", "%M", "%S", "%j", "%W"}},
    {kAnumFormat, kFormatModeNumber, {"#", "0", ",", ".", "%", ";", "E+", "[red]"}},
};

// An attribute and mode without a set give an empty list, and the window then has no insertion
// buttons.
const std::vector<std::string>& insertionsfor(short attribute, int32_t mode) {
  static const std::vector<std::string> none;
  for (const insertset& s : kInsertSets)
    if (s.attribute == attribute && (attribute == kAnumInputMask || s.mode == mode)) return s.texts;
  return none;
}

}  // namespace

// The base class handles the message first, so curLine() is already the row the click led to. A
// release on the row that was current before reports it again, which puts its text back over an
// edited entry.
bool tqfChoiceList::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  const bool taken = tqfListField::mouse(hwnd, msg, key, point, mayRunMethods);
  if (msg == kWMlButtonUp && curLine() > 0) mChosen(curLine());
  if (msg == kWMlButtonDblClk && curLine() > 0 && mTwice) mTwice(curLine());
  return taken;
}

// Reports a row only when the key moved to another one, so other keys leave what was typed in the
// entry alone.
bool tqfChoiceList::key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) {
  const int32_t before = curLine();
  const bool taken = tqfListField::key(hwnd, msg, key, mayRunMethods);
  if (curLine() != before && curLine() > 0) mChosen(curLine());
  return taken;
}

tqfFormatting::tqfFormatting(short attribute, int32_t mode, tqappfile* library, const std::string& value,
                             const qpoint& at)
    : tqwfld(kKind), mAttribute(attribute), mInsertions(insertionsfor(attribute, mode)) {
  for (const auto& [text, entry] : formatchoices(library, attribute, mode)) mLines.push_back(text);
  setWind(new tqwnd(this, qrect{at.v, at.h, at.v + kHeight - 1, at.h + kWidth - 1}, kWindowStyle, 0));
  if (tqwnd* w = getwnd(); tqwnd::isValid(w)) w->settitle(propertytitle(attribute));
  if (setupInWindow()) {
    setBackgroundFill(0, 0, dlgdraw::kBackground);
    FLDcreateStruct e = idedialog::child(this, kFormat, tqfEdit::kKind, kEntryPlace, 2);
    mEntry = static_cast<tqfEdit*>(idedialog::place(new tqfEdit(&e), e));
    FLDcreateStruct l = idedialog::child(this, kList, tqfListField::kKind, kListPlace, 2);
    // The scroll style has to be in the create record before the list is constructed from it.
    l.style |= kWSvScroll;
    mList = static_cast<tqfListField*>(
        idedialog::place(new tqfChoiceList(&l, [this](int32_t n) { choose(n); }), l));
    // A button's number carries its index in mInsertions, which insert() gets back by subtracting
    // kFirstInsert. Texts past kLastInsert get no button.
    for (size_t i = 0; i < mInsertions.size() && kFirstInsert + static_cast<int32_t>(i) <= kLastInsert; ++i) {
      const int32_t left = kInsertLeft + static_cast<int32_t>(i) * (kInsertWidth + kInsertGap);
      FLDcreateStruct b = idedialog::child(this, kFirstInsert + static_cast<int32_t>(i), tqfPush::kKind,
                                           qrect{kInsertTop, left, kInsertTop + kInsertHeight - 1, left + kInsertWidth - 1});
      auto* button = new tqfPaneButton(&b, [this](int32_t n) { insert(n); });
      button->setlabel(mInsertions[i]);
      idedialog::place(button, b);
    }
    FLDcreateStruct o = idedialog::child(this, kOK, tqfPush::kKind, kOKPlace);
    auto* ok = new tqfPaneButton(&o, [this](int32_t) { save(); });
    ok->setlabel(idedialog::text(kResOK));
    idedialog::place(ok, o);
  }
  if (mList != nullptr) {
    int32_t current = 0;
    for (size_t n = 0; n < mLines.size(); ++n) {
      mList->insertLine(0, mLines[n], 0);
      // Rows count from 1 and the first match wins: a value equal to mLines[2] gives row 3. Zero
      // means no listed format matches, and no row is selected.
      if (current == 0 && mLines[n] == value) current = static_cast<int32_t>(n + 1);
    }
    mList->setcline(current, 0, current > 0 ? 1 : 0, 0);
    mList->setUpScrollRange(0);
  }
  if (mEntry != nullptr) {
    // Set from the value itself, not from the list, so a format that is not listed is shown too.
    mEntry->settext(value);
    mEntry->setSelection(0, 0);
  }
  getwnd()->tofront(1, 1);
  if (mEntry != nullptr) {
    tqfld::setCurField(mEntry);
    tqfld::setFocusField(mEntry);
  }
}

tqfFormatting::~tqfFormatting() { deleteownwindow(this); }

// The child pointers are cleared and the window's link to this object is cut before the object
// deletes itself. Nothing may touch a member after the delete.
void tqfFormatting::windowDeleted() {
  mEntry = nullptr;
  mList = nullptr;
  if (tqwnd* w = getwnd(); tqwnd::isValid(w) && w->wfld == this) w->wfld = nullptr;
  tqwfld::windowDeleted();
  delete this;
}

// Only fills the entry; the property changes when save() runs. Row n is mLines[n - 1].
void tqfFormatting::choose(int32_t n) {
  if (mEntry == nullptr || n < 1 || n > static_cast<int32_t>(mLines.size())) return;
  mEntry->settext(mLines[static_cast<size_t>(n - 1)]);
  mEntry->inval(nullptr);
}

// The text goes at the end of the entry whatever is selected: "#,##" and the number set's second
// button give "#,##0". The caret and the focus then move there so typing can go on.
void tqfFormatting::insert(int32_t button) {
  const int32_t i = button - kFirstInsert;
  if (mEntry == nullptr || i < 0 || i >= static_cast<int32_t>(mInsertions.size())) return;
  const std::string text = mEntry->gettext() + mInsertions[static_cast<size_t>(i)];
  mEntry->settext(text);
  const auto end = static_cast<int32_t>(text.size());
  mEntry->setSelection(end, end);
  mEntry->inval(nullptr);
  tqfld::setCurField(mEntry);
  tqfld::setFocusField(mEntry);
}

// False leaves the window open with the text still in it, as when the inspector is gone or refuses
// the value.
bool tqfFormatting::save() {
  if (mClosing) return true;
  if (mEntry == nullptr) return false;
  fldval v;
  v.setchar(str255(mEntry->gettext().c_str(), kCsetPlatform), 0);
  if (gPropInspector == nullptr || !gPropInspector->assign(mAttribute, v)) return false;
  // Set before the close, so a further call returns true without assigning again. Closing can end
  // in windowDeleted(), which deletes this object, so no member is used afterwards.
  mClosing = true;
  getwnd()->wclose(0, 0);
  return true;
}
