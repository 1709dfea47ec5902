#pragma once
// Icon pages for the web client's tests: pictures as PNG bytes (small
// icons only, and cursors, each with one icon to find by its pixels) and
// the rows of a page list as the server sends them.

#include <cairo.h>

#include <vector>

#include "core/data/lsttype.h"
#include "core/data/wirelist.h"
#include "platform/types.h"

namespace webclienttest {

// A white picture of a size with a red square of 8 pixels at (x, y) and
// the page's green at (greenX, 0), as PNG bytes.
inline std::vector<uchar> pagePicture(int width, int height, int x, int y, int greenX) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_rectangle(cr, x, y, 8, 8);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0, 0xCC / 255.0, 0);
  cairo_rectangle(cr, greenX, 0, 1, 1);
  cairo_fill(cr);
  cairo_destroy(cr);
  std::vector<uchar> png;
  cairo_surface_write_to_png_stream(
      s,
      [](void* out, const unsigned char* data, unsigned int n) {
        auto* bytes = static_cast<std::vector<uchar>*>(out);
        bytes->insert(bytes->end(), data, data + n);
        return CAIRO_STATUS_SUCCESS;
      },
      &png);
  cairo_surface_destroy(s);
  return png;
}

// White, with icon 1's cell (x 16 to 31) holding a red square of 8 pixels
// at (4, 4) and the page's green in its top-left pixel.
inline std::vector<uchar> smallIconPage() { return pagePicture(320, 16, 16 + 4, 4, 16); }

// A cursor page (four cursors of four variants in bands of 32 pixels):
// cursor 0's colour variant (x 16 to 31, y 0 to 15) holding the red
// square at (4, 4).
inline std::vector<uchar> cursorPage() { return pagePicture(96, 128, 16 + 4, 4, 0); }

// Adds a page of the library's own icons to an icon page list as the
// server sends it: the page's id, flags and picture, and one icon at a
// position (small by default), with its flags and, when given, its 16
// bytes of hot spots.
inline void addIconPageRow(lsttype* list, int32_t page, uint32_t flags, const std::vector<uchar>& picture,
                           int32_t position, int32_t icon, int32_t iconFlags = 0,
                           const std::vector<uchar>& spots = {}) {
  constexpr int32_t kSmall = 1, kLibraryKind = 1;
  const int32_t row = wire::addrow(list, page);
  wire::setlong(list, row, 2, static_cast<int32_t>(flags));
  wire::setbinary(list, row, 3, picture.data(), static_cast<int32_t>(picture.size()));
  lsttype* lookup = wire::newlist(5);
  for (int32_t at = 0; at < position; ++at) wire::addrow(lookup, 0);
  const int32_t e = wire::addrow(lookup, icon);
  wire::setlong(lookup, e, 2, kSmall);
  wire::setlong(lookup, e, 4, iconFlags);
  if (!spots.empty()) wire::setbinary(lookup, e, 5, spots.data(), static_cast<int32_t>(spots.size()));
  wire::setlist(list, row, 4, lookup);
  wire::setlong(list, row, 5, kLibraryKind);
}

}  // namespace webclienttest
