// The field-order editor: the first number and the order of numbering
// for the selected fields of a design.

#include "ide/fieldorder.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <tuple>

#include "engine/notation/attcodes.h"
#include "fields/screenplace.h"
#include "fields/tqfcheck.h"
#include "fields/tqfedit.h"
#include "ide/designsel.h"
#include "ide/idedialog.h"
#include "ide/methpanes.h"
#include "ide/propinsp.h"
#include "platform/dlgdraw.h"
#include "platform/tqwnd.h"
#include "windows/ownwindow.h"

namespace {

// Asks for a first number and a direction and hands both to designsel for the selected fields
// below mTop. open makes the window only for two or more selected fields, and the constructor
// fills in the lowest number found among them. Both buttons call clicked, which applies the choice
// on OK and closes the window either way. The object then deletes itself in windowDeleted.
constexpr int32_t kWindowStyle = tqwnd::kKindDocument | tqwnd::kStyleCloseBox;
constexpr int32_t kWidth = 260, kHeight = 112;
// Starting value of the search for the lowest number, and its result when no selected field has a
// number of 1 or more.
constexpr int16_t kNoNumber = 32000;
// The sides run top, left, bottom, right and are inclusive, so the number box is 22 high and 121
// wide.
constexpr qrect kNumberPlace{10, 130, 31, 250}, kColumnsPlace{40, 10, 59, 250};
constexpr qrect kCancelPlace{78, 80, 101, 160}, kOKPlace{78, 170, 101, 250};
// The title, the number's label, the check box's and the buttons' texts.
constexpr int32_t kResTitle = 21241, kResFirst = 21242, kResByColumns = 21243, kResOK = 21244, kResCancel = 21245;
constexpr int32_t kLabelTop = 14, kLabelLeft = 10;

}  // namespace

// Selected fields numbered 7, 0 and 3 give 3, as numbers below 1 are passed over.
int16_t tqfFieldOrder::sGetSmallestUDFieldNum(tqwfld* top) {
  int16_t lowest = kNoNumber;
  for (tqfld* at = nullptr; top != nullptr && top->belowChild(at, 1, 0);)
    if (at->isdesignselected() && at->udnumber() >= 1) lowest = std::min(lowest, at->udnumber());
  return lowest;
}

tqfFieldOrder* tqfFieldOrder::open(tqwfld* top, const qpoint& at) {
  if (top == nullptr || designsel::countSelected(top) < 2) return nullptr;
  return new tqfFieldOrder(top, at);
}

tqfFieldOrder::tqfFieldOrder(tqwfld* top, const qpoint& at) : tqwfld(kKind), mTop(top) {
  // Below the inspector's line, kept on the screen as its pop-ups are.
  qrect place{at.v, at.h, at.v + kHeight - 1, at.h + kWidth - 1};
  // The rectangle is adjusted before the window is made from it.
  FLDkeepOnScreen(place);
  setWind(new tqwnd(this, place, kWindowStyle, 0));
  if (tqwnd* w = getwnd(); tqwnd::isValid(w)) w->settitle(idedialog::text(kResTitle));
  // If this fails mNumber and mColumns stay null, which is why later code tests them.
  if (setupInWindow()) {
    setBackgroundFill(0, 0, dlgdraw::kBackground);
    FLDcreateStruct n = idedialog::child(this, kFirstNumber, tqfEdit::kKind, kNumberPlace, 2);
    mNumber = static_cast<tqfEdit*>(idedialog::place(new tqfEdit(&n), n));
    FLDcreateStruct c = idedialog::child(this, kByColumns, tqfCheck::kKind, kColumnsPlace);
    mColumns = static_cast<tqfCheck*>(idedialog::place(new tqfCheck(&c), c));
    for (const auto& [number, place, text] :
         {std::tuple{int32_t{kCancel}, kCancelPlace, kResCancel}, std::tuple{int32_t{kOK}, kOKPlace, kResOK}}) {
      FLDcreateStruct b = idedialog::child(this, number, tqfPush::kKind, place);
      // The callback holds this object's pointer, so the button must not outlive it.
      auto* button = new tqfPaneButton(&b, [this](int32_t clickedon) { clicked(clickedon); });
      button->setlabel(idedialog::text(text));
      idedialog::place(button, b);
    }
  }
  if (mColumns != nullptr) {
    mColumns->setlabel(idedialog::text(kResByColumns));
    // Ticked at first, so numbering runs down the columns unless the user changes it.
    mColumns->check(1);
  }
  if (mNumber != nullptr) {
    mNumber->settext(std::to_string(sGetSmallestUDFieldNum(top)));
    // The whole number is selected so that typing replaces it.
    mNumber->setSelection(0, static_cast<int32_t>(mNumber->gettext().size()));
    tqfld::setCurField(mNumber);
    tqfld::setFocusField(mNumber);
  }
  getwnd()->tofront(1, 1);
}

tqfFieldOrder::~tqfFieldOrder() { deleteownwindow(this); }

void tqfFieldOrder::windowDeleted() {
  if (tqwnd* w = getwnd(); tqwnd::isValid(w) && w->wfld == this) w->wfld = nullptr;
  tqwfld::windowDeleted();
  // Must stay last: no member may be used afterwards.
  delete this;
}

bool tqfFieldOrder::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return tqwfld::paint(hwnd, ps);
  // The base class paints first so that its background does not cover the label.
  tqwfld::paint(hwnd, ps);
  dlgdraw::text(ps->dc, kLabelLeft, kLabelTop, idedialog::text(kResFirst));
  return true;
}

void tqfFieldOrder::clicked(int32_t number) {
  // The design may have been closed meanwhile; OK then only closes this window.
  if (number == kOK && tqfld::isValid(mTop)) {
    // The number read as a whole number; the check box ticked numbers
    // down the columns, else along the rows.
    const auto first = static_cast<int16_t>(mNumber != nullptr ? std::atoi(mNumber->gettext().c_str()) : 0);
    // The flag is the reverse of the box: ticked gives false, and so does a missing box.
    const bool byRows = mColumns != nullptr && !mColumns->isChecked();
    designsel::setUdNumberSelected(mTop, first, byRows);
    // Runs after the numbers are set, so the inspector can show the new ones.
    gPropertyInspectorUpdateAnum(kAttOrder);
  }
  // Closing comes last because windowDeleted deletes this object.
  if (number == kOK || number == kCancel) getwnd()->wclose(1, 0);
}
