// The window field's link to its window.

#include "fields/tqwfld.h"

#include <vector>

#include "platform/tqwnd.h"

// The top field takes no tab and never becomes current itself.
tqwfld::tqwfld(int32_t kind) : tqfld(kind, nullptr) { state(1) |= kState1NotTabStop | kState1CannotBeCurrent; }

tqwfld::~tqwfld() {
  if (tqwnd::isValid(mWnd) && mWnd->wfld == this) mWnd->wfld = nullptr;
}

void tqwfld::setWind(tqwnd* w) {
  mWnd = w;
  if (w == nullptr) return;
  w->wfld = this;
  w->gnum = fldkind();
}

bool tqwfld::wClose(uchar, uchar) { return false; }

tqfld* tqwfld::getcurfield() const {
  return tqfld::isValid(mCurField) && mCurField->uniqueid() == mCurUnique ? mCurField : nullptr;
}

void tqwfld::setcurfield(tqfld* field) {
  mCurField = field;
  mCurUnique = field ? field->uniqueid() : 0;
}

tqfld* tqwfld::findfieldbyname(const strxxx&) { return nullptr; }

uchar tqwfld::needsCurfld(int32_t code) {
  // A top field embedded in another field answers as any field.
  if (parent()) return tqfld::needsCurfld(code);
  return !((state(1) & kState1NotTabStop) && (state(1) & kState1CannotBeCurrent));
}

int16_t tqwfld::doCloseWindowCommand(int32_t code) {
  if (code != kCloseOthers && code != kCloseAll) return 0;
  tqwnd* const reference = tqwnd::topWindow();
  std::vector<tqwnd*> order;
  for (tqwnd* w = nullptr; tqwnd::nextWindow(w);) order.push_back(w);
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    tqwnd* w = *it;
    // A close may take other windows with it.
    if (!tqwnd::isValid(w) || w->gnum == tqwnd::kToolTip) continue;
    if (code == kCloseOthers && w == reference) continue;
    if (w->wfld != nullptr) w->wfld->wClose(0, 1);
  }
  return 0;
}
