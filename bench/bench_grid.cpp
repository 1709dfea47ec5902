// A string grid of 100,000 rows and three columns scrolled through beside
// Cairo and Pango drawing the same visible cells directly (no display: the
// offscreen driver, neither side copies to a screen). Ours fills the
// grid's list once, then per batch scrolls it from the top to the end a
// page at a time (page down through the grid's scroll), each page painted
// by an update pass: the heading row, then every cell in view filled,
// given its two grid lines and its text in 11-point DejaVu Sans. The peer
// does the same for the same pages on a surface of the window's size:
// per page the heading cells and the visible cells, each filled, its two
// lines stroked and its text shown in a Pango layout of the same font.
// Both draw every row of the list once; ours also pays for the window
// layer's clipping and paint messages, and reads each text from the list.
#include <SDL2/SDL.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <memory>
#include <string>

#include "bench/benchfieldwindow.h"
#include "bench/benchpair.h"
#include "fields/tqfstrgrid.h"
#include "platform/fonts.h"
#include "platform/oswindow.h"
#include "platform/wndevents.h"

namespace {

constexpr int kW = 320, kH = 420;
constexpr int kRows = 100000, kCols = 3;
constexpr int kRounds = 4;
constexpr int kFontSize = 11;
const qrect kField{10, 10, 409, 309};

std::string text(int row, int col) { return "Cell " + std::to_string(row) + "." + std::to_string(col); }

void BM_ScrollAGridOfAHundredThousandRows(benchmark::State& state) {
  benchfields::startup();
  benchfields::window win(kW, kH);
  OSwindow& os = win.os;
  FLDcreateStruct f = win.field(kField);
  f.style = kWSvisible | kWSvScroll;
  auto* grid = new tqfStringGrid(&f, kCols);
  grid->setTextSpec(GDItextSpecStruct{qfnt{kFontSize, xFONTgetFontNumber("DejaVu Sans"), 0, 0, 0}, 0, 0, 0});
  grid->setBackgroundFill(0, 0xFFFFFF, 0xFFFFFF);
  grid->setup(&f);
  grid->fixedCols = 0;
  grid->setrows(kRows + 1);
  for (int r = 1; r <= kRows + 1; r++)
    for (int col = 1; col <= kCols; col++) grid->setcell(r, col, text(r, col));
  grid->updateScrollRange();
  WNDshowTopLevel(&os, true);
  wndevents::updateWindows();
  // The rows a page moves.
  long before = 0, after = 0;
  grid->scroll(grid->hwnd(), kWMvScroll, kSBpageDown, 0, 0);
  WNDgetScrollPos(grid->hwnd(), 1, &after);
  const int page = static_cast<int>(after - before);
  const int h = grid->rowHeight, w = grid->colWidth;
  const int shown = (kField.bottom - kField.top + 1) / h + 1;

  auto ours = [&] {
    grid->scroll(grid->hwnd(), kWMvScroll, kSBthumbPosition, 0, 0);
    wndevents::updateWindows();
    long pos = 0, last = -1;
    int64_t cells = 0;
    while (pos != last) {
      last = pos;
      grid->scroll(grid->hwnd(), kWMvScroll, kSBpageDown, 0, 0);
      wndevents::updateWindows();
      cells += grid->paintedCells();
      WNDgetScrollPos(grid->hwnd(), 1, &pos);
    }
    return cells >= static_cast<int64_t>(kRows) * kCols && !os.updatepending();
  };

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
  cairo_t* cr = cairo_create(surface);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* desc = pango_font_description_from_string("DejaVu Sans 11");
  pango_layout_set_font_description(layout, desc);
  pango_font_description_free(desc);
  auto cell = [&](int row, int col, int y, double grey) {
    const double x = kField.left + (col - 1) * w;
    cairo_set_source_rgb(cr, grey, grey, grey);
    cairo_rectangle(cr, x, y, w - 1, h - 1);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.75, 0.75, 0.75);
    cairo_move_to(cr, x, y + h - 0.5);
    cairo_line_to(cr, x + w, y + h - 0.5);
    cairo_move_to(cr, x + w - 0.5, y);
    cairo_line_to(cr, x + w - 0.5, y + h);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    const std::string t = text(row, col);
    pango_layout_set_text(layout, t.c_str(), static_cast<int>(t.size()));
    cairo_move_to(cr, x + 1, y + 2);
    pango_cairo_show_layout(cr, layout);
  };
  auto peer = [&] {
    int64_t drawn = 0;
    for (int first = 2; first <= kRows + 1; first += page) {
      cairo_save(cr);
      cairo_rectangle(cr, kField.left, kField.top, kField.right - kField.left + 1, kField.bottom - kField.top + 1);
      cairo_clip(cr);
      for (int col = 1; col <= kCols; col++) cell(1, col, kField.top, 0.9);
      for (int row = first; row < first + shown && row <= kRows + 1; row++)
        for (int col = 1; col <= kCols; col++, drawn++) cell(row, col, kField.top + (row - first + 1) * h, 1.0);
      cairo_restore(cr);
    }
    cairo_surface_flush(surface);
    return drawn >= static_cast<int64_t>(kRows) * kCols && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  };
  benchpair::alternate(state, kRounds, ours, peer);
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  win.top.reset();
}
BENCHMARK(BM_ScrollAGridOfAHundredThousandRows)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
