#pragma once
// The window procedure of the menus' own drawn windows (the main window's
// bar, a popped-up menu): painting goes to paint(), the background is the
// painter's, and a destroyed window is forgotten; every other message has
// the default handling.

#include <cstdint>

#include "platform/hwnd.h"

class HDCstruct;

class paintedwindow : public WNDprocClass {
 public:
  uint32_t WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;

 protected:
  ~paintedwindow() = default;
  virtual void paint(HDCstruct* dc, const qrect& client) = 0;
  // The window went (mHwnd is null by then).
  virtual void destroyed() {}
  HWNDstruct* mHwnd = nullptr;
};
