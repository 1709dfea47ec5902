#pragma once
// Icon page pictures for the web client's tests, as PNG bytes: small
// icons only, and cursors, each with one icon to find by its pixels.

#include <cairo.h>

#include <vector>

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

}  // namespace webclienttest
