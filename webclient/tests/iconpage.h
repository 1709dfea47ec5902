#pragma once
// An icon page picture for the web client's tests: small icons only, as
// PNG bytes, with one icon to find by its pixels.

#include <cairo.h>

#include <vector>

#include "platform/types.h"

namespace webclienttest {

// White, with icon 1's cell (x 16 to 31) holding a red square of 8 pixels
// at (4, 4) and the page's green in its top-left pixel.
inline std::vector<uchar> smallIconPage() {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 320, 16);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_rectangle(cr, 16 + 4, 4, 8, 8);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0, 0xCC / 255.0, 0);
  cairo_rectangle(cr, 16, 0, 1, 1);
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

}  // namespace webclienttest
