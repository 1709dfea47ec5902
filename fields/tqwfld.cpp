// The window field's link to its window.

#include "fields/tqwfld.h"

#include <vector>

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
