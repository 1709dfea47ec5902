#pragma once
// What the tests of the development environment's entry fields share: the
// host library of the root tests, and an open window whose top field an
// entry field is placed in, with a location in the host library.

#include <gtest/gtest.h>

#include "app/tests/rootfixture.h"
#include "fields/tqwfld.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tqwnd.h"

namespace entrytest {

class entryfx : public roottest::rootfx {
 protected:
  void SetUp() override {
    rootfx::SetUp();
    top.setWind(&wnd);
    FLDcreateStruct c;
    c.port = &os;
    c.style = kWSvisible | kWSclipChildren;
    c.rect = qrect{0, 0, 99, 299};
    ASSERT_TRUE(top.setup(&c));
    loc.setfref(host.get(), 0);
  }
  void TearDown() override {
    top.setWind(nullptr);
    rootfx::TearDown();
  }
  // The creation record of a field in the window's top field.
  FLDcreateStruct entry() {
    FLDcreateStruct e;
    e.parent = &top;
    e.insertafter = top.lastchild();
    e.fieldnumber = 1;
    e.rect = qrect{10, 10, 30, 280};
    e.style = kWSvisible;
    return e;
  }
  static constexpr qrect kBounds{100, 50, 199, 349};
  OSwindow os{kBounds, 0};
  tqwfld top{700};
  tqwnd wnd{&top, kBounds, 0, 1};
  locptype loc;
};

}  // namespace entrytest
