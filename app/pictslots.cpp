// The picture manager's decoding and encoding of stored pictures, lent to
// the plug-in host for the picture formats its component libraries convert
// and for the pictures plug-ins ask the drawing table for.

#include "app/storedpict.h"
#include "plugins/comppict.h"

namespace {

class storedpictures final : public picturehostservice {
 public:
  void bounds(const uint8_t* data, int32_t length, qrect& out) override { GDIpictGetBounds(data, length, out); }
  HPIXMAPstruct* tobitmap(uint8_t* data, int32_t length) override { return GDIHPIXMAPfromSharedPicture(data, length); }
  bool frombitmap(HPIXMAPstruct* pixmap, handle& out, bool topng) override {
    return GDIpixmapToColorShared(pixmap, out, topng);
  }
};

storedpictures sPictures;
const bool kInstalled = (setpicturehostservice(&sPictures), true);

}  // namespace
