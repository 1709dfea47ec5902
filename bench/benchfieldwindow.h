#pragma once
// What the field benchmarks share: the program's start-up once (character
// sets, the machine, the method stacks, the window layer) and a window of
// a given size on the offscreen driver whose window field holds the fields
// measured, on a light grey background.

#include <memory>

#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "engine/stacks.h"
#include "fields/tqwfld.h"
#include "platform/oswindow.h"

namespace benchfields {

inline void startup() {
  static const bool started = [] {
    csetclass::initialise();
    gxmachine().Start();
    stacksStart();
    WND_init();
    return true;
  }();
  (void)started;
}

struct window {
  window(int width, int height) : os(qrect{0, 0, height - 1, width - 1}, 0), top(std::make_unique<tqwfld>(700)) {
    FLDcreateStruct c;
    c.port = &os;
    c.style = kWSvisible | kWSclipChildren;
    c.rect = qrect{0, 0, height - 1, width - 1};
    top->setup(&c);
    top->setBackgroundFill(0, 0, 0xF0F0F0);
  }
  // The creation record of a field numbered 1 at r, last of the window's.
  FLDcreateStruct field(const qrect& r) const {
    FLDcreateStruct f;
    f.parent = top.get();
    f.insertafter = top->lastchild();
    f.fieldnumber = 1;
    f.rect = r;
    return f;
  }
  OSwindow os;
  std::unique_ptr<tqwfld> top;
};

}  // namespace benchfields
