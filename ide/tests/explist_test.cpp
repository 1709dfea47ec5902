// The export and import forms' list box on the offscreen window layer: a
// press chooses the line under the mouse and, in a list whose drags start
// only once the mouse moves, holds the mouse for the drag.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "fields/flddrag.h"
#include "fields/tests/textfieldfx.h"
#include "ide/expfields.h"
#include "platform/hwnd.h"
#include "platform/wndevents.h"

namespace {

// A list whose drag may not start at the button-down, only after a move.
class movedlist : public tqfExplist {
 public:
  using tqfExplist::tqfExplist;
  bool dragDrop(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam, uchar mayRun) override {
    if (msg == kMsgDragDrop && wParam == kDragMayStart) return false;
    return tqfExplist::dragDrop(hwnd, msg, wParam, lParam, mayRun);
  }
};

class Explist : public fieldtest::textfieldfx<240, 160> {
 protected:
  tqfExplist* list() {
    auto* l = made<movedlist>(qrect{10, 10, 149, 229}, 0);
    l->setlines({"one", "two", "three"});
    wndevents::updateWindows();
    return l;
  }
  // The middle of a line, in the list's window.
  static qpoint middle(tqfExplist* l, int32_t line) {
    const qrect r = l->linerect(line);
    return qpoint{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>(r.left + 10)};
  }

  // A press on the second line with the drag mode given, a move of 12
  // pixels with the button held, and the release: whether a drag started.
  bool pressmoved(uchar mode) {
    tqfExplist* l = list();
    l->setdragmode(mode);
    const qpoint at = middle(l, 2);
    mouse(l, at.h, at.v, SDL_MOUSEBUTTONDOWN);
    EXPECT_EQ(l->current(), 2) << "the press chooses the line";
    EXPECT_EQ(WNDhasCapture(l->hwnd(), kCaptureMouse), mode != 0) << "held for a drag";
    mouse(l, at.h + 12, at.v, SDL_MOUSEMOTION);
    const bool started = FLDdragDrop::isValid(tqfld::smDragDrop);
    mouse(l, at.h + 12, at.v, SDL_MOUSEBUTTONUP);
    EXPECT_EQ(tqfld::smDragDrop, nullptr);
    EXPECT_EQ(WNDgetCapture(kCaptureMouse), nullptr) << "the button-up lets the mouse go";
    return started;
  }
};

// A list that drags holds the mouse from the press and starts the drag once
// the mouse moves (the press still choosing the line); one that does not
// drag only chooses the line.
TEST_F(Explist, APressInAListThatDragsStartsADragOnceTheMouseMoves) { EXPECT_TRUE(pressmoved(1)); }

TEST_F(Explist, APressInAListThatDoesNotDragOnlyChoosesTheLine) { EXPECT_FALSE(pressmoved(0)); }

}  // namespace
