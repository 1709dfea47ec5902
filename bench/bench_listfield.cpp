// A list field of 100,000 lines scrolled through beside Cairo and Pango
// drawing the same visible text directly (no display: the offscreen
// driver, neither side copies to a screen). Ours makes the field's list
// once, then per batch scrolls it from the top to the end a page at a time
// (page down through the field's scroll), each page painted by an update
// pass: the scroll moves the pixels, the lines uncovered are erased and
// their texts drawn in 11-point DejaVu Sans. The peer fills the same
// field's rectangle of a surface of the window's size white and draws the
// same lines' texts, a page at a time, in a Pango layout of the same font.
// Both draw every line of the list once; ours also pays for the window
// layer's scroll, its clipping and its paint messages.
#include <SDL2/SDL.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <memory>
#include <string>

#include "bench/benchfieldwindow.h"
#include "bench/benchpair.h"
#include "fields/tqflistfield.h"
#include "platform/fonts.h"
#include "platform/oswindow.h"
#include "platform/wndborder.h"
#include "platform/wndevents.h"

namespace {

constexpr int kW = 320, kH = 420;
constexpr int kLines = 100000;
constexpr int kRounds = 4;
constexpr int kFontSize = 11;
const qrect kField{10, 10, 409, 309};

std::string label(int i) { return "Line " + std::to_string(i) + " of the list, with some text after it"; }

void BM_ScrollAHundredThousandLines(benchmark::State& state) {
  benchfields::startup();
  benchfields::window win(kW, kH);
  OSwindow& os = win.os;
  FLDcreateStruct f = win.field(kField);
  auto* list = new tqfListField(&f);
  list->setTextSpec(GDItextSpecStruct{qfnt{kFontSize, xFONTgetFontNumber("DejaVu Sans"), 0, 0, 0}, 0, 0, 0});
  list->setBackgroundFill(0, 0, 0xFFFFFF);
  list->setup(&f);
  list->setMode(0, 1, 0);
  for (int i = 1; i <= kLines; i++) list->insertLine(0, label(i), i);
  list->setMode(0, 0, 0);
  list->setUpScrollRange(1);
  WNDshowTopLevel(&os, true);
  wndevents::updateWindows();
  int32_t first = 0, last = 0;
  list->getVisRange(first, last);
  const int page = last - first;
  const int h = list->lineheight();

  auto ours = [&] {
    list->scroll(list->hwnd(), kWMvScroll, kSBthumbPosition, 1, 0);
    wndevents::updateWindows();
    const int64_t before = list->paintedlines();
    while (list->topline() + page <= kLines) {
      list->scroll(list->hwnd(), kWMvScroll, kSBpageDown, 0, 0);
      wndevents::updateWindows();
    }
    return list->paintedlines() - before >= kLines - page && !os.updatepending();
  };

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
  cairo_t* cr = cairo_create(surface);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* desc = pango_font_description_from_string("DejaVu Sans 11");
  pango_layout_set_font_description(layout, desc);
  pango_font_description_free(desc);
  const double w = kField.right - kField.left + 1, fh = kField.bottom - kField.top + 1;
  auto peer = [&] {
    int drawn = 0;
    for (int topline = 1; topline <= kLines; topline += page) {
      cairo_save(cr);
      cairo_rectangle(cr, kField.left, kField.top, w, fh);
      cairo_clip(cr);
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_paint(cr);
      cairo_set_source_rgb(cr, 0, 0, 0);
      for (int line = topline; line < topline + page + 1 && line <= kLines; line++) {
        const std::string text = label(line);
        pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
        cairo_move_to(cr, kField.left + 2, kField.top + (line - topline) * h);
        pango_cairo_show_layout(cr, layout);
        drawn++;
      }
      cairo_restore(cr);
    }
    cairo_surface_flush(surface);
    return drawn >= kLines && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  };
  benchpair::alternate(state, kRounds, ours, peer);
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  win.top.reset();
}
BENCHMARK(BM_ScrollAHundredThousandLines)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
