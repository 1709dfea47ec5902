// What converting an old window class asks of the window layer: the
// rectangles its fields occupied in the old version and the line heights
// of their fonts (installed when the program loads).

#include "library/convert.h"
#include "platform/fontmetrics.h"
#include "windows/wrfmt.h"

namespace {

class windowconversions : public layoutwindowservice {
 public:
  bool v3rect(crbtype* record, bool anysize, const locptype& loc, int32_t (&rect)[4]) override {
    const qrect r = wrfmt::getv3rect(record, false, anysize, loc);
    rect[0] = r.left;
    rect[1] = r.top;
    rect[2] = r.right;
    rect[3] = r.bottom;
    return true;
  }
  bool lineheight(crbtype* record, tqappfile* lib, int32_t& height) override {
    const qfnt font = wrfmt::recordfont(record, false, lib);
    height = GDIfontHeight(&font);
    return true;
  }
};

const bool gInstalled = [] {
  static windowconversions conversions;
  setlayoutwindowservice(&conversions);
  return true;
}();

}  // namespace
