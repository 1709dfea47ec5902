// The tolerance the IDE's window goldens are compared with: tight enough
// that a window drawn without one of its buttons fails the comparison,
// which the former 800 pixels let pass.

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/tests/golden.h"

namespace {

// A golden, the tolerance its window is compared with, the top left corner
// of one of its 20x20 buttons and a point of the background beside it.
struct missingbutton {
  const char* golden;
  golden::tolerance tol;
  int x, y;
  int bgx, bgy;
};

constexpr int kButton = 20;
constexpr golden::tolerance kFormer{40, 800};

uint32_t& pixel(cairo_surface_t* s, int x, int y) {
  unsigned char* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
  return reinterpret_cast<uint32_t*>(row)[x];
}

TEST(GoldenTolerance, AWindowWithoutOneOfItsButtonsFails) {
  // Writing goldens would write the damaged picture as the golden.
  if (const char* w = std::getenv("ZEMRA_WRITE_GOLDEN"); w && std::string(w) == "1") GTEST_SKIP();
  // The failing comparisons write their pictures into a folder of the
  // test's own, taken away at the end.
  const char* tmp = std::getenv("TMPDIR");
  const std::string before = tmp ? tmp : "";
  std::string folder = (std::filesystem::temp_directory_path() / "zemra-tolerance-XXXXXX").string();
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  ::setenv("TMPDIR", folder.c_str(), 1);
  const missingbutton cases[] = {
      {"method_editor", golden::kIdeWindows, 0, 540, 97, 541},          // the first of the bottom buttons
      {"method_fonts_dialog", golden::kIdeWindows, 296, 8, 140, 30},    // the first list's drop button
  };
  for (const missingbutton& c : cases) {
    const std::string path = (golden::folder() / (std::string(c.golden) + ".png")).string();
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
      ADD_FAILURE() << "no golden " << path;
      cairo_surface_destroy(s);
      continue;
    }
    EXPECT_TRUE(golden::matches(s, c.golden, c.tol)) << "the golden's own picture";
    cairo_surface_flush(s);
    const uint32_t background = pixel(s, c.bgx, c.bgy);
    for (int y = c.y; y < c.y + kButton; ++y)
      for (int x = c.x; x < c.x + kButton; ++x) pixel(s, x, y) = background;
    cairo_surface_mark_dirty(s);
    EXPECT_TRUE(golden::matches(s, c.golden, kFormer)) << c.golden << ": the former tolerance let it pass";
    EXPECT_FALSE(golden::matches(s, c.golden, c.tol)) << c.golden << ": the button's absence went unseen";
    cairo_surface_destroy(s);
  }
  if (tmp) ::setenv("TMPDIR", before.c_str(), 1);
  else ::unsetenv("TMPDIR");
  std::filesystem::remove_all(folder);
}

}  // namespace
