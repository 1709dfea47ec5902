// Draws the program's pictures about itself at build time: the start-up
// pictures 21 (the plain one) and 25 (the edition's) and the about box's
// pictures 23 and 26, PNG files named PICT<n>.png in the folder given,
// where the start-up window and the about box find them. The start-up
// pictures leave the progress bar's place near their bottom left plain, so
// the bar the window draws there reads against it.

#include <cairo.h>

#include <cstdio>
#include <iterator>
#include <string>

namespace {

constexpr int kWidth = 420, kHeight = 260;

// The progress bar's place in the picture: 100 by 8 pixels, 14 from the
// left and 30 above the picture's last row.
constexpr int kBarLeft = 14, kBarAbove = 30, kBarWidth = 100, kBarHeight = 8;

struct look {
  int number;
  double top[3], bottom[3];  // the background's gradient
  double title[3], words[3], rule[3];
  const char* subtitle;
};

constexpr look kLooks[] = {
    {21, {0.97, 0.97, 0.95}, {0.84, 0.87, 0.91}, {0.0, 0.20, 0.40}, {0.20, 0.22, 0.30}, {0.0, 0.20, 0.40},
     "database application environment"},
    {25, {0.12, 0.13, 0.16}, {0.04, 0.05, 0.07}, {0.08, 0.58, 0.80}, {0.80, 0.84, 0.88}, {0.08, 0.58, 0.80},
     "database application environment - edition"},
};

void text(cairo_t* cr, const char* words, double size, bool bold, double x, double y, const double* colour) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_set_source_rgb(cr, colour[0], colour[1], colour[2]);
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, words);
}

bool draw(const look& l, const std::string& folder) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  cairo_t* cr = cairo_create(s);
  cairo_pattern_t* back = cairo_pattern_create_linear(0, 0, 0, kHeight);
  cairo_pattern_add_color_stop_rgb(back, 0, l.top[0], l.top[1], l.top[2]);
  cairo_pattern_add_color_stop_rgb(back, 1, l.bottom[0], l.bottom[1], l.bottom[2]);
  cairo_set_source(cr, back);
  cairo_paint(cr);
  cairo_pattern_destroy(back);
  // A frame of one pixel around the picture, in the rule's colour.
  cairo_set_source_rgb(cr, l.rule[0], l.rule[1], l.rule[2]);
  cairo_set_line_width(cr, 1);
  cairo_rectangle(cr, 0.5, 0.5, kWidth - 1, kHeight - 1);
  cairo_stroke(cr);
  text(cr, "zemra", 64, true, 36, 118, l.title);
  cairo_rectangle(cr, 38, 136, kWidth - 76, 2);
  cairo_fill(cr);
  text(cr, l.subtitle, 15, false, 38, 162, l.words);
  // The progress bar's place, a little lighter than what surrounds it.
  const int bartop = kHeight - 1 - kBarAbove;
  cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
  cairo_rectangle(cr, kBarLeft - 2, bartop - 2, kBarWidth + 4, kBarHeight + 4);
  cairo_fill(cr);
  text(cr, "starting", 10, false, kBarLeft + kBarWidth + 8, bartop + kBarHeight, l.words);
  cairo_destroy(cr);
  const std::string path = folder + "/PICT" + std::to_string(l.number) + ".png";
  const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  if (!ok) std::fprintf(stderr, "makepictures: cannot write %s\n", path.c_str());
  return ok;
}

// The about box's picture: the program's initial on a square of the look's
// background, 100 by 100.
constexpr int kAboutSide = 100;
bool drawabout(const look& l, int number, const std::string& folder) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kAboutSide, kAboutSide);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_pattern_t* back = cairo_pattern_create_linear(0, 0, 0, kAboutSide);
  cairo_pattern_add_color_stop_rgb(back, 0, l.top[0], l.top[1], l.top[2]);
  cairo_pattern_add_color_stop_rgb(back, 1, l.bottom[0], l.bottom[1], l.bottom[2]);
  cairo_set_source(cr, back);
  cairo_rectangle(cr, 4, 4, kAboutSide - 8, kAboutSide - 8);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(back);
  cairo_set_source_rgb(cr, l.rule[0], l.rule[1], l.rule[2]);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  text(cr, "z", 72, true, 28, 74, l.title);
  cairo_destroy(cr);
  const std::string path = folder + "/PICT" + std::to_string(number) + ".png";
  const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  if (!ok) std::fprintf(stderr, "makepictures: cannot write %s\n", path.c_str());
  return ok;
}

// The about pictures of the two looks.
constexpr int kAboutNumbers[] = {23, 26};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: makepictures FOLDER\n");
    return 2;
  }
  for (size_t n = 0; n < std::size(kLooks); ++n)
    if (!draw(kLooks[n], argv[1]) || !drawabout(kLooks[n], kAboutNumbers[n], argv[1])) return 1;
  return 0;
}
