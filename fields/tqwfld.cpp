// The window field's link to its window.

#include "fields/tqwfld.h"

#include "platform/tqwnd.h"

tqwfld::tqwfld(int32_t kind) : tqfld(kind, nullptr) {}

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
