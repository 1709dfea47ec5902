// The picture manager's decoding and encoding of stored pictures, lent to
// the plug-in host for the picture formats its component libraries convert
// and for the pictures plug-ins ask the drawing table for, and its fitting
// of a frame to a picture, a slot of the drawing table.

#include "app/pictcomp.h"
#include "app/storedpict.h"
#include "plugins/cbtables.h"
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

uint8_t alignpicture(qrect* frame, qrect* picture, int16_t alignment, uint8_t scale, uint8_t keepprop,
                     uint8_t keephor, uint8_t keepvert) {
  if (!frame || !picture) return 0;
  qrect fitted = *frame;
  const qrect bounds = *picture;
  const bool ok = GDIalignPicture(fitted, bounds, alignment, scale != 0, keepprop != 0, keephor != 0, keepvert != 0);
  *frame = fitted;
  return ok ? 1 : 0;
}

bool install() {
  setpicturehostservice(&sPictures);
  using AlignPicture = uint8_t (*)(qrect*, qrect*, int16_t, uint8_t, uint8_t, uint8_t, uint8_t);
  setslot<AlignPicture>(cbgroup::gdi, kGdiAlignPicture, &alignpicture);
  return true;
}

const bool kInstalled = install();

}  // namespace
