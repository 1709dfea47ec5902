#pragma once
// The notation item of a window of the window layer (item kind 84): a
// field's frame window or own window, or a whole platform window, as an
// open window's handle attributes give it. Through it a method reads the
// window's place and size and the size of its client area, and moves or
// resizes a whole window. The item holds the window by its serial (a
// field's window) or unique number (a whole window), so that a window
// gone, or another made at its address, is never reached.

#include <cstdint>

#include "engine/notation/tqitemref.h"
#include "platform/screen.h"

struct HWNDstruct;
class tqwnd;

class tqiHwnd : public tqitemref {
 public:
  // The item of a field's window hwnd, or (hwnd null) of the whole window
  // w, at attribute number attnum; the caller owns it.
  static tqiHwnd* make(HWNDstruct* hwnd, tqwnd* w, short attnum);

  tqitemref* dup1(int32_t* check) const override;
  // The same kind naming the same window.
  bool isequal(const locptype& loc, tqitemref* other) override;
  // 401 to 404 the window's top, left, height and width (a whole window's
  // top and left less the screen's reserved strips; assignable for a whole
  // window), 589, 593, 594 and 608 its client area's left, top, width and
  // height; the rest as every item.
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;

  // The field's window while it lives, else null; the whole window while
  // it lives, else null.
  HWNDstruct* hwnd() const;
  tqwnd* window() const;

 private:
  tqiHwnd(uint32_t serial, int32_t unique, short attnum, int32_t* check);
  // The window's outer rectangle (in its parent's coordinates for a
  // field's window) and client rectangle; false when it is gone.
  bool rects(qrect& outer, qrect& client) const;
  bool assign(short a, valpasstype& vp, fldval& result);

  uint32_t mSerial;  // a field's window (0: none)
  int32_t mUnique;   // a whole window (0: none)
};
