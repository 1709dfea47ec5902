// The multi-line text editor of the property inspector: its window, the
// text field, and the text assigned through the inspector.

#include "ide/multilinebox.h"

#include "core/value/fldval.h"
#include "fields/screenplace.h"
#include "ide/idedialog.h"
#include "ide/methpanes.h"
#include "ide/propinsp.h"
#include "ide/proppickers.h"
#include "platform/dlgdraw.h"
#include "platform/tqwnd.h"
#include "windows/ownwindow.h"

namespace {

// Builds a small window with a text field and a button, and hands the typed text to the property
// inspector. The button and a loss of focus go through save(), a close of the window through
// closeInstance(). Both go on only if assigntext() returns true, and share mClosing so that text
// already taken is not assigned again.
constexpr int32_t kWindowStyle = tqwnd::kKindDocument | tqwnd::kStyleCloseBox;
constexpr int32_t kWidth = 320, kHeight = 220;
// Sides run top, left, bottom, right, inclusive: columns 8 to 311 of a 320-wide window leave 8
// pixels on either side.
constexpr qrect kTextPlace{8, 8, 176, 311};
constexpr qrect kOKPlace{186, 232, 208, 311};
constexpr int32_t kResOK = 21244;

}  // namespace

tqfMultilineEdit::tqfMultilineEdit(FLDcreateStruct* create, tqfMultilineBox* box) : tqfEditMul(create), mBox(box) {}

void tqfMultilineEdit::killFocus() {
  tqfEditMul::killFocus();
  if (mBox != nullptr) mBox->save();
}

tqfMultilineBox::tqfMultilineBox(short attribute, const std::string& value, const qpoint& at)
    : tqwfld(kKind), mAttribute(attribute) {
  // Below the inspector's line, kept on the screen as its pop-ups are.
  qrect place{at.v, at.h, at.v + kHeight - 1, at.h + kWidth - 1};
  FLDkeepOnScreen(place);
  setWind(new tqwnd(this, place, kWindowStyle, 0));
  if (tqwnd* w = getwnd(); tqwnd::isValid(w)) w->settitle(propertytitle(attribute));
  if (setupInWindow()) {
    setBackgroundFill(0, 0, dlgdraw::kBackground);
    FLDcreateStruct e = idedialog::child(this, kText, tqfEditMul::kKind, kTextPlace, 2);
    e.style |= kWSvScroll;
    mEdit = static_cast<tqfMultilineEdit*>(idedialog::place(new tqfMultilineEdit(&e, this), e));
    FLDcreateStruct b = idedialog::child(this, kOK, tqfPush::kKind, kOKPlace);
    auto* ok = new tqfPaneButton(&b, [this](int32_t) { save(); });
    ok->setlabel(idedialog::text(kResOK));
    idedialog::place(ok, b);
  }
  if (mEdit != nullptr) {
    mEdit->settext(value);
    mEdit->calcAllLineIndexes(1);
    const auto end = static_cast<int32_t>(value.size());
    // An equal start and end select nothing: for five characters both are 5, after the last one.
    mEdit->setSelection(end, end);
    mEdit->inval(nullptr);
  }
  getwnd()->tofront(1, 1);
  if (mEdit != nullptr) {
    tqfld::setCurField(mEdit);
    tqfld::setFocusField(mEdit);
  }
}

tqfMultilineBox::~tqfMultilineBox() { deleteownwindow(this); }

// Deleting the object comes last, as no member may be touched after it.
void tqfMultilineBox::windowDeleted() {
  mEdit = nullptr;
  if (tqwnd* w = getwnd(); tqwnd::isValid(w) && w->wfld == this) w->wfld = nullptr;
  tqwfld::windowDeleted();
  delete this;
}

bool tqfMultilineBox::assigntext() {
  // Without a field there is nothing to assign, and true lets the close go on.
  if (mEdit == nullptr) return true;
  const std::string& text = mEdit->gettext();
  fldval v;
  v.setchar(str255(text.c_str(), kCsetPlatform), 0);
  return gPropInspector != nullptr && gPropInspector->assign(mAttribute, v);
}

bool tqfMultilineBox::save() {
  if (mClosing) return true;
  if (!assigntext()) return false;
  // Set before wclose(), so a focus loss during the close returns early from save(). A refusal
  // leaves it false, and the next attempt assigns again.
  mClosing = true;
  getwnd()->wclose(0, 0);
  return true;
}

bool tqfMultilineBox::closeInstance(uchar ask) {
  if (!mClosing) {
    if (!assigntext()) return false;
    mClosing = true;
  }
  return tqwfld::closeInstance(ask);
}
