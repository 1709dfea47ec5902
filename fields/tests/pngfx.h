#pragma once
// PNG data for the field tests' pictures, made with Cairo, and a Cairo
// surface over a bitmap of the window layer (a drag image) to compare with
// a golden picture.

#include <cairo.h>

#include <string>

#include "core/value/fldval.h"
#include "platform/pixmap.h"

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

// The bytes of a picture or binary value.
inline std::string bytesof(fldval& v) {
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v.getbinary(p, n, lock);
  return p && n > 0 ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

// A new surface (the caller's) showing a 32-bit bitmap: native pixels as
// they are, RGBA and BGRA ones premultiplied as Cairo keeps them.
inline cairo_surface_t* surfaceof(HBITMAP b) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, b->width, b->height);
  cairo_surface_flush(s);
  uint8_t* out = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int32_t y = 0; y < b->height; y++) {
    const uint8_t* in = b->pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(b->rowbytes);
    auto* row = reinterpret_cast<uint32_t*>(out + y * stride);
    for (int32_t x = 0; x < b->width; x++, in += 4) {
      uint32_t p = 0;
      if (b->format == kPixRGBA || b->format == kPixBGRA) {
        const bool rgba = b->format == kPixRGBA;
        const uint32_t a = in[3], r = rgba ? in[0] : in[2], g = in[1], bl = rgba ? in[2] : in[0];
        p = a << 24 | (r * a / 255) << 16 | (g * a / 255) << 8 | (bl * a / 255);
      } else {
        p = *reinterpret_cast<const uint32_t*>(in);
      }
      row[x] = p;
    }
  }
  cairo_surface_mark_dirty(s);
  return s;
}

}  // namespace fieldtest
