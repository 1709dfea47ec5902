// Makes the program's icon file at build time: the built-in icons of
// icons/builtin/builtinicons.h drawn with Cairo at 16, 32 and 48 pixels
// (a shape in its colour and a mark over it), twenty to a true-colour page
// with an alpha picture, stored through the icon store as the program
// reads them.
//
//   makeicons <icon file>     (an existing file of that name is replaced)

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>

#include "core/text/csetclass.h"
#include "icons/builtin/builtinicons.h"
#include "icons/iconstore.h"

namespace {

using builtinicons::shape;

constexpr int32_t kSizes[] = {16, 32, 48};
constexpr int32_t kPageFlags = kPage16 | kPage32 | kPage48 | kPageTrueColour | kPageAlpha;

struct rgb {
  double r, g, b;
};
rgb colourof(uint32_t c, double towhite = 0) {
  const double r = ((c >> 16) & 0xFF) / 255.0, g = ((c >> 8) & 0xFF) / 255.0, b = (c & 0xFF) / 255.0;
  return {r + (1 - r) * towhite, g + (1 - g) * towhite, b + (1 - b) * towhite};
}
void paint(cairo_t* cr, const rgb& c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

void rounded(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// Fills the current path in the colour and strokes it a shade darker.
void fillframe(cairo_t* cr, const rgb& fill, const rgb& edge, double line) {
  paint(cr, fill);
  cairo_fill_preserve(cr);
  paint(cr, edge);
  cairo_set_line_width(cr, line);
  cairo_stroke(cr);
}

// A closed path through points given in fractions of the side s.
void polygon(cairo_t* cr, double s, std::initializer_list<std::pair<double, double>> points) {
  bool first = true;
  for (const auto& [x, y] : points) {
    if (first) cairo_move_to(cr, s * x, s * y);
    else cairo_line_to(cr, s * x, s * y);
    first = false;
  }
  cairo_close_path(cr);
}

// Draws the shape in a square of side s; true when the mark goes on a
// filled shape (in white) rather than on a light one (in the colour).
bool drawshape(cairo_t* cr, const builtinicons::icon& icon, double s) {
  const rgb c = colourof(icon.colour), dark = colourof(icon.colour & 0x7F7F7F), light = colourof(icon.colour, 0.82);
  const rgb white = colourof(0xFFFFFF);
  const double line = std::max(1.0, s / 24);
  switch (icon.form) {
    case shape::tile: rounded(cr, s * 0.06, s * 0.06, s * 0.88, s * 0.88, s * 0.18); break;
    case shape::circle: cairo_arc(cr, s / 2, s / 2, s * 0.43, 0, 2 * M_PI); break;
    case shape::diamond: polygon(cr, s, {{0.5, 0.04}, {0.96, 0.5}, {0.5, 0.96}, {0.04, 0.5}}); break;
    case shape::folder:
      polygon(cr, s, {{0.06, 0.22}, {0.40, 0.22}, {0.48, 0.32}, {0.94, 0.32}, {0.94, 0.88}, {0.06, 0.88}});
      break;
    case shape::arrow:
      polygon(cr, s, {{0.08, 0.34}, {0.52, 0.34}, {0.52, 0.12}, {0.94, 0.5}, {0.52, 0.88}, {0.52, 0.66}, {0.08, 0.66}});
      break;
    case shape::page:
      polygon(cr, s, {{0.16, 0.05}, {0.62, 0.05}, {0.86, 0.29}, {0.86, 0.95}, {0.16, 0.95}});
      fillframe(cr, light, c, line);
      // The folded corner.
      cairo_move_to(cr, s * 0.62, s * 0.05);
      cairo_line_to(cr, s * 0.62, s * 0.29);
      cairo_line_to(cr, s * 0.86, s * 0.29);
      cairo_stroke(cr);
      return false;
    case shape::window:
      cairo_rectangle(cr, s * 0.06, s * 0.10, s * 0.88, s * 0.80);
      fillframe(cr, white, c, line);
      cairo_rectangle(cr, s * 0.06, s * 0.10, s * 0.88, s * 0.22);
      paint(cr, c);
      cairo_fill(cr);
      return false;
    case shape::list:
      cairo_rectangle(cr, s * 0.10, s * 0.06, s * 0.80, s * 0.88);
      fillframe(cr, white, c, line);
      paint(cr, light);
      for (double y : {0.24, 0.50, 0.76}) {
        cairo_rectangle(cr, s * 0.18, s * y - line / 2, s * 0.64, line);
        cairo_fill(cr);
      }
      return false;
    case shape::box:
      rounded(cr, s * 0.06, s * 0.14, s * 0.88, s * 0.72, s * 0.12);
      fillframe(cr, white, c, line);
      return false;
  }
  // The filled shapes: the colour, a darker edge.
  fillframe(cr, c, dark, line);
  return true;
}

void drawmark(cairo_t* cr, const builtinicons::icon& icon, double s, bool filled) {
  std::string mark = icon.mark;
  if (mark.empty()) return;
  const size_t letters = static_cast<size_t>(std::count_if(mark.begin(), mark.end(), [](char ch) {
    return (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
  }));
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, s * (letters > 2 ? 0.34 : letters == 2 ? 0.42 : 0.56));
  cairo_text_extents_t e;
  cairo_text_extents(cr, mark.c_str(), &e);
  const double top = icon.form == shape::window ? 0.60 : icon.form == shape::folder ? 0.60 : 0.52;
  cairo_move_to(cr, s / 2 - e.width / 2 - e.x_bearing, s * top - e.height / 2 - e.y_bearing);
  paint(cr, filled ? colourof(0xFFFFFF) : colourof(icon.colour & 0xA0A0A0));
  cairo_show_text(cr, mark.c_str());
}

// Draws an icon at a size into both pictures at a rectangle: the alpha
// picture with its antialiased alpha, the normal picture over white.
void drawicon(const builtinicons::icon& icon, int32_t size, const qrect& at, HBITMAP normal, HBITMAP alpha) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(surface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
  const bool filled = drawshape(cr, icon, size);
  drawmark(cr, icon, size, filled);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  const uint8_t* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int32_t y = 0; y < size; y++)
    for (int32_t x = 0; x < size; x++) {
      uint32_t px = 0;
      std::memcpy(&px, data + y * stride + 4 * x, 4);
      const uint32_t a = px >> 24;
      // Cairo's pixels are premultiplied: over white, and without it.
      auto over = [&](int shift) { return ((px >> shift) & 0xFF) + (255 - a); };
      auto plain = [&](int shift) { return a ? std::min<uint32_t>(255, ((px >> shift) & 0xFF) * 255 / a) : 0; };
      const uint32_t white = over(16) | over(8) << 8 | over(0) << 16;
      const uint32_t own = plain(16) | plain(8) << 8 | plain(0) << 16;
      GDIsetPixelColour(*normal, at.left + x, at.top + y, white);
      GDIsetPixelColour(*alpha, at.left + x, at.top + y, own, static_cast<uint8_t>(a));
    }
  cairo_surface_destroy(surface);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: makeicons <icon file>\n");
    return 2;
  }
  if (csetclass::initialise() != 0) return 1;
  const std::filesystem::path out(argv[1]);
  std::error_code ec;
  std::filesystem::create_directories(out.parent_path(), ec);
  std::filesystem::remove(out, ec);
  pagedZemraPic store;
  if (const int16_t err = store.create(str255(out.string().c_str(), kCsetPlatform))) {
    std::fprintf(stderr, "makeicons: %s cannot be made (%d)\n", out.string().c_str(), err);
    return 1;
  }
  const size_t count = std::size(builtinicons::kIcons);
  int32_t pages = 0;
  for (size_t first = 0; first < count; first += kIconCells) {
    store.newPage(kFullPageWidth, kFullPageHeight, kPageFlags);
    const size_t last = std::min(count, first + kIconCells);
    for (size_t i = first; i < last; i++)
      for (int32_t size = 1; size <= 3; size++)
        drawicon(builtinicons::kIcons[i], kSizes[size - 1], gGetIndexedRect(static_cast<int32_t>(i - first), size),
                 store.normalbitmap(), store.alphabitmap());
    store.flags = kPageFlags;
    int32_t page = 0;
    uchar fresh = 1;
    const std::string name = "Built-in " + std::to_string(++pages);
    store.savePage(page, str255(name.c_str(), kCsetPlatform), 15, fresh);
    if (fresh) {
      std::fprintf(stderr, "makeicons: page %d cannot be stored\n", pages);
      return 1;
    }
    for (size_t i = first; i < last; i++) {
      int32_t at = page;
      store.updateLookupSlot(1, builtinicons::kIcons[i].id, at, static_cast<int16_t>(i - first + 1), nullptr, -1, -1);
    }
  }
  store.close();
  return 0;
}
