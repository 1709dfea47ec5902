// The window procedure of the menus' drawn windows.

#include "menus/paintedwindow.h"

uint32_t paintedwindow::WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                                unsigned long) {
  switch (msg) {
    case kWMpaint: {
      WNDpaintStruct ps;
      WNDbeginPaint(h, &ps);
      if (ps.dc) {
        qrect client;
        WNDgetClientRect(h, &client);
        paint(ps.dc, client);
      }
      WNDendPaint(h, &ps);
      return 0;
    }
    // Answering 1 reports the background as done, so nothing is filled in under the drawing before
    // paint() runs.
    case kWMeraseBkgnd:
      return 1;
    case kWMdestroy:
      // A message for another handle leaves mHwnd alone and does not count as the end of this
      // window.
      if (h == mHwnd) {
        mHwnd = nullptr;
        destroyed();
      }
      return static_cast<uint32_t>(DefWindowProc(h, msg, wParam, lParam));
    default:
      return static_cast<uint32_t>(DefWindowProc(h, msg, wParam, lParam));
  }
}
