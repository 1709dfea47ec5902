#pragma once
// A component bundle's icon picture for tests that look at where an icon
// is drawn: 16 by 16 pixels, red on its left half and blue on its right.

#include <cairo.h>

#include <filesystem>

namespace idetest {

// Writes the picture as the bundle's first icon; false when it could not.
inline bool writehalvesicon(const std::filesystem::path& bundle) {
  const std::filesystem::path pictures = bundle / "xcomp.rsrc";
  std::filesystem::create_directories(pictures);
  cairo_surface_t* icon = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 16, 16);
  cairo_t* cr = cairo_create(icon);
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_rectangle(cr, 0, 0, 8, 16);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0, 0, 1);
  cairo_rectangle(cr, 8, 0, 8, 16);
  cairo_fill(cr);
  cairo_destroy(cr);
  const bool written = cairo_surface_write_to_png(icon, (pictures / "1.png").c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(icon);
  return written;
}

}  // namespace idetest
