#pragma once
// PNG data for the field tests' pictures, made with Cairo.

#include <cairo.h>

#include <string>

namespace fieldtest {

// PNG data of a picture of one colour (with an alpha channel when a is
// below 1).
inline std::string pngof(int32_t width, int32_t height, double r, double g, double b, double a = 1) {
  cairo_surface_t* s = cairo_image_surface_create(a < 1 ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(s);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, r, g, b, a);
  cairo_paint(cr);
  cairo_destroy(cr);
  std::string out;
  cairo_surface_write_to_png_stream(
      s,
      [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
      },
      &out);
  cairo_surface_destroy(s);
  return out;
}

}  // namespace fieldtest
