#pragma once
// A window procedure of the shell's own windows that only paint: the paint
// message opens the window's painting, hands its context to paint and ends
// it; every other message goes to the default procedure.

#include "platform/hwnd.h"

class paintproc : public WNDprocClass {
 public:
  uint32_t WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam, unsigned long) override {
    if (msg != kWMpaint) return static_cast<uint32_t>(DefWindowProc(h, msg, wParam, lParam));
    WNDpaintStruct ps;
    WNDbeginPaint(h, &ps);
    paint(ps.dc);
    WNDendPaint(h, &ps);
    return 0;
  }

 protected:
  virtual void paint(HDCstruct* dc) = 0;
};
