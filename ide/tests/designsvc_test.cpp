// The design side installed with the program: a field being designed is
// picked up by a press and moved by the mouse while the button is held,
// and by the arrow keys a pixel at a time; each move is one undo step, and
// nothing the design side takes reaches the field as a live click or key.

#include <gtest/gtest.h>

#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "core/util/keys.h"
#include "fields/tqfld.h"
#include "fields/tqwfld.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tqwnd.h"

namespace {

class DesignSide : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(csetclass::initialise(), 0);
    gxmachine().Start();
  }
  void SetUp() override {
    WND_init();
    os = new OSwindow(qrect{100, 50, 219, 349}, 0);
    top = new tqwfld(700);
    wnd = new tqwnd(top, qrect{100, 50, 219, 349}, 0, 1);
    top->setWind(wnd);
    FLDcreateStruct c;
    c.port = os;
    c.style = kWSvisible | kWSclipChildren;
    c.rect = qrect{0, 0, 119, 299};
    ASSERT_TRUE(top->setup(&c));
    FLDcreateStruct f;
    f.parent = top;
    f.fieldnumber = 1;
    f.rect = qrect{10, 10, 29, 109};
    field = new tqfld(&f);
    ASSERT_TRUE(field->setup(&f));
    field->state(2) |= tqfld::kState2Design;
    wnd->setvisible(1);
    wnd->tofront(1, 1);
  }
  void TearDown() override {
    delete top;
    delete wnd;
    delete os;
  }
  qrect place() const {
    qrect r;
    field->getHwndRect(&r);
    return r;
  }
  OSwindow* os = nullptr;
  tqwfld* top = nullptr;
  tqwnd* wnd = nullptr;
  tqfld* field = nullptr;
};

TEST_F(DesignSide, TheMouseAndTheArrowKeysMoveAFieldBeingDesigned) {
  WNDsendMessage(field->hwnd(), kWMlButtonDown, 0, WNDpackPoint(5, 5));
  // The field moves under the mouse: the point stays on the same spot of
  // the field's window while it follows.
  WNDsendMessage(field->hwnd(), kWMmouseMove, 0, WNDpackPoint(5 + 7, 5 + 20));
  WNDsendMessage(field->hwnd(), kWMmouseMove, 0, WNDpackPoint(5 + 3, 5));
  WNDsendMessage(field->hwnd(), kWMlButtonUp, 0, WNDpackPoint(5 + 3, 5));
  EXPECT_EQ(place().top, 20);
  EXPECT_EQ(place().left, 30);
  EXPECT_EQ(place().right, 129) << "a move keeps the size";
  WNDsendMessage(field->hwnd(), kWMmouseMove, 0, WNDpackPoint(40, 40));
  EXPECT_EQ(place().left, 30) << "no move once the button is up";

  qkey right = makekey(vkRight, 0, 0, 0);
  qkey up = makekey(vkUp, 0, 0, 0);
  qkey letter = makekey('a', 0, 0, 0);
  EXPECT_TRUE(tqfld::doKey(field, field->hwnd(), kWMkeyDown, &right, 1));
  EXPECT_TRUE(tqfld::doKey(field, field->hwnd(), kWMkeyDown, &up, 1));
  EXPECT_TRUE(tqfld::doKey(field, field->hwnd(), kWMkeyDown, &letter, 1)) << "taken, typing nothing";
  EXPECT_EQ(place().top, 19);
  EXPECT_EQ(place().left, 31);

  // Each gesture and key left one undo step: the last (up) goes back.
  ASSERT_TRUE(top->canUndo());
  top->doUndo();
  EXPECT_EQ(place().top, 20);
  EXPECT_EQ(place().left, 31);
}

}  // namespace
