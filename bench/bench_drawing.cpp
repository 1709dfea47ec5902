// The drawing layer beside Cairo and Pango called directly, on the same
// 1024 x 768 ARGB32 image surface, the same shapes and the same colours,
// each side with its state made before the timing:
//  - 10,000 filled rectangles: ours GDIfillRect with a solid stock brush in
//    the text colour (a context, its pending state, its clip); the peer
//    cairo_rectangle and cairo_fill with a solid source, no antialiasing.
//  - 10,000 black lines one pixel wide: ours GDImoveTo and GDIlineTo with
//    the stock pen (the pixels of the pen rule, as rectangles filled by
//    Cairo); the peer cairo_move_to, cairo_line_to and cairo_stroke of a
//    one-pixel line through pixel centres, no antialiasing.
//  - 10,000 text runs of 20 characters: ours GDIdrawText at a point in a
//    font of the font cache (the run converted to UTF-8, laid out and
//    drawn at its baseline); the peer one PangoLayout, its text set and
//    drawn with pango_cairo_show_layout, in the same font description.
//  - a 1024 x 768 copy through a 1-bit mask: ours GDIdrawBitmap of a
//    native 32-bit bitmap with a mask bitmap; the peer cairo_mask_surface
//    of the image surface through an A8 surface of the same mask.
// Both sides draw into surfaces of their own of the same size.

#include <cairo.h>
#include <pango/pangocairo.h>

#include <random>
#include <string>
#include <vector>

#include "bench/benchpair.h"
#include "platform/pixdraw.h"
#include "platform/textdraw.h"

namespace {

constexpr int kW = 1024, kH = 768, kCount = 10000, kRounds = 8;

struct shape {
  int32_t x0, y0, x1, y1;
  uint32_t colour;
};

std::vector<shape> shapes() {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int32_t> x(0, kW - 1), y(0, kH - 1), c(0, 0xFFFFFF);
  std::vector<shape> out;
  for (int i = 0; i < kCount; i++) {
    shape s{x(rng), y(rng), x(rng), y(rng), static_cast<uint32_t>(c(rng))};
    // Rectangles of moderate size: at most 64 pixels a side.
    s.x1 = std::min(kW - 1, s.x0 + static_cast<int32_t>(s.colour % 64));
    s.y1 = std::min(kH - 1, s.y0 + static_cast<int32_t>((s.colour >> 8) % 64));
    out.push_back(s);
  }
  return out;
}

void rgb(cairo_t* cr, uint32_t c) {
  cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
}

// Our context over a bitmap, and the peer's surface and context.
struct sides {
  HBITMAP bm = GDIcreateBitmap(kW, kH, 32);
  HDCstruct* dc = nullptr;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
  cairo_t* cr = cairo_create(surface);
  sides() {
    GDIcreateScreenDC(&dc);
    GDIselectBitmap(dc, bm);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  }
  ~sides() {
    GDIselectBitmap(dc, nullptr);
    GDIdeleteScreenDC(dc);
    GDIdeleteBitmap(bm);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
};

void BM_FilledRectangles(benchmark::State& state) {
  const std::vector<shape> s = shapes();
  sides d;
  HBRUSHstruct* solid = GDIgetStockBrush(0);
  benchpair::alternate(
      state, kRounds,
      [&] {
        for (const shape& r : s) {
          GDIsetTextColor(d.dc, r.colour);
          const qrect q{r.y0, r.x0, r.y1, r.x1};
          GDIfillRect(d.dc, &q, solid);
        }
        return true;
      },
      [&] {
        for (const shape& r : s) {
          rgb(d.cr, r.colour);
          cairo_rectangle(d.cr, r.x0, r.y0, r.x1 - r.x0 + 1, r.y1 - r.y0 + 1);
          cairo_fill(d.cr);
        }
        return true;
      });
}
BENCHMARK(BM_FilledRectangles)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Lines(benchmark::State& state) {
  std::vector<shape> s = shapes();
  std::mt19937 rng(11);
  std::uniform_int_distribution<int32_t> x(0, kW - 1), y(0, kH - 1);
  for (shape& l : s) l.x1 = x(rng), l.y1 = y(rng);
  sides d;
  GDIselectObject(d.dc, GDIgetStockPen(0));
  rgb(d.cr, 0x000000);
  cairo_set_line_width(d.cr, 1);
  cairo_set_line_cap(d.cr, CAIRO_LINE_CAP_SQUARE);
  benchpair::alternate(
      state, kRounds,
      [&] {
        for (const shape& l : s) {
          GDImoveTo(d.dc, l.x0, l.y0);
          GDIlineTo(d.dc, l.x1, l.y1);
        }
        return true;
      },
      [&] {
        for (const shape& l : s) {
          cairo_move_to(d.cr, l.x0 + 0.5, l.y0 + 0.5);
          cairo_line_to(d.cr, l.x1 + 0.5, l.y1 + 0.5);
          cairo_stroke(d.cr);
        }
        return true;
      });
}
BENCHMARK(BM_Lines)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_TextRuns(benchmark::State& state) {
  const std::vector<shape> s = shapes();
  sides d;
  const qfnt spec{12, xFONTgetFontNumber("DejaVu Sans"), 0, 0, 0};
  HFONTstruct* font = GDIcreateFont(&spec, 0);
  HFONTstruct* was = GDIselectObject(d.dc, font);
  std::vector<std::string> runs;
  for (int i = 0; i < 64; i++) {
    std::string r;
    for (int k = 0; k < 20; k++) r += static_cast<char>('a' + (i * 7 + k * 3) % 26);
    runs.push_back(r);
  }
  PangoLayout* layout = pango_cairo_create_layout(d.cr);
  PangoFontDescription* desc = pango_font_description_from_string("DejaVu Sans 12");
  pango_layout_set_font_description(layout, desc);
  benchpair::alternate(
      state, 2,
      [&] {
        int i = 0;
        for (const shape& t : s) {
          GDIsetTextColor(d.dc, t.colour);
          const std::string& r = runs[static_cast<size_t>(i++ % 64)];
          GDIdrawText(d.dc, t.x0, t.y0, reinterpret_cast<const uchar*>(r.data()), 20, kJstLeft);
        }
        return true;
      },
      [&] {
        int i = 0;
        for (const shape& t : s) {
          rgb(d.cr, t.colour);
          const std::string& r = runs[static_cast<size_t>(i++ % 64)];
          pango_layout_set_text(layout, r.data(), 20);
          cairo_move_to(d.cr, t.x0, t.y0);
          pango_cairo_show_layout(d.cr, layout);
        }
        return true;
      });
  GDIselectObject(d.dc, was);
  xFONTdeleteObject(font);
  g_object_unref(layout);
  pango_font_description_free(desc);
}
BENCHMARK(BM_TextRuns)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_MaskedCopy(benchmark::State& state) {
  sides d;
  HBITMAP image = GDIcreateBitmap(kW, kH, 32), mask = GDIcreateBitmap(kW, kH, 1);
  cairo_surface_t* a8 = cairo_image_surface_create(CAIRO_FORMAT_A8, kW, kH);
  cairo_surface_flush(a8);
  uint8_t* m = cairo_image_surface_get_data(a8);
  const int stride = cairo_image_surface_get_stride(a8);
  for (int32_t y = 0; y < kH; y++) {
    for (int32_t x = 0; x < kW; x++) {
      GDIsetPixelColour(*image, x, y, static_cast<uint32_t>(x * 0x100 + y));
      const bool on = ((x / 16) + (y / 16)) % 3 != 0;
      GDIsetMaskBit(*mask, x, y, on);
      m[y * stride + x] = on ? 255 : 0;
    }
  }
  cairo_surface_mark_dirty(a8);
  cairo_surface_t* src = cairo_image_surface_create_for_data(image->pixels.data(), CAIRO_FORMAT_ARGB32, kW, kH,
                                                             image->rowbytes);
  benchpair::alternate(
      state, kRounds,
      [&] {
        qrect dst{0, 0, 0, 0};
        GDIdrawBitmap(d.dc, image, mask, nullptr, &dst, false);
        return true;
      },
      [&] {
        cairo_set_source_surface(d.cr, src, 0, 0);
        cairo_mask_surface(d.cr, a8, 0, 0);
        return true;
      });
  cairo_surface_destroy(src);
  cairo_surface_destroy(a8);
  GDIdeleteBitmap(image);
  GDIdeleteBitmap(mask);
}
BENCHMARK(BM_MaskedCopy)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
