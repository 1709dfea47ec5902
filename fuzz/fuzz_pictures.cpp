// Stored pictures from outside (values, libraries, icon files, the
// clipboard): bounds, decoding, drawing and conversion of malformed data
// must give no picture or an error, never a read past its end.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gdi.h"
#include "platform/storedpict.h"

namespace fuzzpictures {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  const auto n = static_cast<int32_t>(size);
  qrect bounds;
  GDIpictGetBounds(data, n, bounds);
  bool colour = false;
  if (n > 16) ispictcolor(data + 16, n - 16, colour);
  // Decoding may write a PNG's bounds into its record: a copy of its own.
  std::vector<uint8_t> copy(data, data + size);
  HPIXMAP pm = nullptr;
  GDIdecodePicture(copy.data(), n, pm);
  GDIdeleteHPIXMAP(pm);
  GDIisAlphaImage(data, n);
  // Drawn into a small page: scaled, and at its own size.
  static HBITMAP page = GDIcreateBitmap(64, 48, 32);
  static HDCstruct* dc = [] {
    HDCstruct* made;
    GDIcreateScreenDC(&made);
    GDIselectBitmap(made, page);
    return made;
  }();
  const qrect at{0, 0, 47, 63};
  GDIdrawPicture(dc, data, n, 2, &at, false, true);
  GDIdrawPicture(dc, data, n, 1, &at, true, false);
  std::vector<uint8_t> sys;
  GDIconvToSysPict(data, n, sys);
  std::vector<uint8_t> png(data, data + size);
  GDIconvToSharedPict(png, false, true);
  return 0;
}

}  // namespace fuzzpictures
