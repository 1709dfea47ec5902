#pragma once
// Pictures compared with golden PNGs kept in platform/tests/golden/: a
// context's surface (or a bitmap) against the expected picture, pixel by
// pixel within a stated tolerance. A failing comparison writes the actual
// picture into the temporary folder (zemra-golden/NAME.png) and says
// where; ZEMRA_WRITE_GOLDEN=1 writes the picture as the new golden, and
// ZEMRA_GOLDEN_COUNTS=FILE adds a line per comparison to FILE (the name,
// the tolerance, the pixels beyond its channel, those that differ at all),
// to measure how far each golden really is from what this machine draws.

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/gdi.h"

namespace golden {

inline std::filesystem::path folder() {
  const char* data = std::getenv("ZEMRA_TEST_DATA");
  return std::filesystem::path(data ? data : "platform/tests/data").parent_path() / "golden";
}

// How the actual picture may differ: each channel by at most `channel`,
// and at most `pixels` pixels by more than that.
struct tolerance {
  int channel = 0;
  int pixels = 0;
};

// The IDE's windows of text, lists and buttons: the pixels they showed
// beyond the channel on the machine that drew their goldens were none, and
// a plain 20x20 button left out of one is some 80, which this refuses.
inline constexpr tolerance kIdeWindows{40, 40};

inline testing::AssertionResult matches(cairo_surface_t* surface, const std::string& name, tolerance tol = {}) {
  cairo_surface_flush(surface);
  const std::filesystem::path expected = folder() / (name + ".png");
  if (const char* w = std::getenv("ZEMRA_WRITE_GOLDEN"); w && std::string(w) == "1") {
    cairo_surface_write_to_png(surface, expected.c_str());
    return testing::AssertionSuccess() << "written " << expected;
  }
  const auto report = [&](const std::string& why) {
    std::error_code ec;
    const std::filesystem::path out = std::filesystem::temp_directory_path(ec) / "zemra-golden";
    std::filesystem::create_directories(out, ec);
    const std::filesystem::path actual = out / (name + ".png");
    cairo_surface_write_to_png(surface, actual.c_str());
    return testing::AssertionFailure() << name << ": " << why << "; actual picture in " << actual;
  };
  cairo_surface_t* want = cairo_image_surface_create_from_png(expected.c_str());
  if (cairo_surface_status(want) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(want);
    return report("no golden picture " + expected.string());
  }
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  if (cairo_image_surface_get_width(want) != w || cairo_image_surface_get_height(want) != h) {
    cairo_surface_destroy(want);
    return report("sizes differ");
  }
  const uint8_t* a = cairo_image_surface_get_data(surface);
  const uint8_t* b = cairo_image_surface_get_data(want);
  const int sa = cairo_image_surface_get_stride(surface), sb = cairo_image_surface_get_stride(want);
  int off = 0, any = 0, worst = 0;
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++) {
      const auto pa = reinterpret_cast<const uint32_t*>(a + y * sa)[x];
      const auto pb = reinterpret_cast<const uint32_t*>(b + y * sb)[x];
      int most = 0;
      for (int shift : {0, 8, 16}) most = std::max(most, std::abs(int((pa >> shift) & 0xFF) - int((pb >> shift) & 0xFF)));
      worst = std::max(worst, most);
      if (most > tol.channel) off++;
      if (most > 0) any++;
    }
  }
  cairo_surface_destroy(want);
  if (const char* counts = std::getenv("ZEMRA_GOLDEN_COUNTS"); counts && *counts)
    std::ofstream(counts, std::ios::app) << name << " channel " << tol.channel << " pixels " << tol.pixels << " off "
                                         << off << " any " << any << " worst " << worst << "\n";
  if (off > tol.pixels)
    return report(std::to_string(off) + " pixels differ by more than " + std::to_string(tol.channel) +
                  " (worst " + std::to_string(worst) + ")");
  return testing::AssertionSuccess();
}

inline testing::AssertionResult matches(HDCstruct* dc, const std::string& name, tolerance tol = {}) {
  dc->syncBitmap();
  return matches(dc->surface, name, tol);
}

}  // namespace golden
