// The picture manager's icon sizes for the old-version rectangles of icon
// buttons (installed when the program loads).

#include "app/bmpmanager.h"
#include "windows/wrfmt.h"

namespace {

class managericons : public wrfmticons {
 public:
  bool iconrect(uint32_t id, tqappfile* lib, qrect& r) override {
    if (!gBMPmanager) return false;
    BMPref* icon = gBMPmanager->getBMP(id, 0, lib);
    r = icon->getV3Rect();
    icon->release();
    return true;
  }
};

const bool gInstalled = [] {
  static managericons icons;
  setwrfmticons(&icons);
  return true;
}();

}  // namespace
