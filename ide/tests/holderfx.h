#pragma once
// A window of a test's own for IDE parts placed in it: a document window
// with the dialogs' background, gone with the holder.

#include "fields/tqwfld.h"
#include "platform/dlgdraw.h"
#include "platform/tqwnd.h"
#include "windows/ownwindow.h"

namespace idetest {

class holder : public tqwfld {
 public:
  holder(int32_t kind, const qrect& place) : tqwfld(kind) {
    setWind(new tqwnd(this, place, tqwnd::kKindDocument, 0));
    if (setupInWindow()) setBackgroundFill(0, 0, dlgdraw::kBackground);
  }
  ~holder() override { deleteownwindow(this); }
};

}  // namespace idetest
