// The window field's link to its window.

#include "fields/tqwfld.h"

#include "platform/tqwnd.h"

tqwfld::~tqwfld() {
  if (tqwnd::isValid(mWnd) && mWnd->wfld == this) mWnd->wfld = nullptr;
}

void tqwfld::setWind(tqwnd* w) {
  mWnd = w;
  if (w == nullptr) return;
  w->wfld = this;
  w->gnum = mKind;
}
