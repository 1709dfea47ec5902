// Menus: 1,000 menus of 30 lines opened (their records made, their lines
// added with texts, shortcuts and states, measured as they pop up, and
// closed); and the paint of a 30-line menu beside Cairo and Pango drawing
// the same boxes and texts directly, on ARGB32 image surfaces of the same
// size: the background, the frame, the marked line's box, a separator
// every tenth line, each line's text and its shortcut's text right-aligned
// (measured first), in the same font family and size.

#include <cairo.h>
#include <pango/pangocairo.h>

#include <string>
#include <vector>

#include "bench/benchpair.h"
#include "menus/menutrack.h"
#include "menus/qmenu.h"
#include "platform/gdi.h"

namespace {

constexpr int kMenus = 1000, kLines = 30, kRounds = 8, kPaints = 200;
constexpr int32_t kFirstMenu = 20000;

std::string linetext(int n) { return "Menu line number " + std::to_string(n); }

// A menu of 30 lines: every tenth a separator, every third with a
// shortcut, every seventh disabled, every fifth checked.
void fill(qmenu& m) {
  for (int n = 1; n <= kLines; n++) {
    if (n % 10 == 0) {
      m.addline(0, str255(), qkey{}, 1, 0, 0, 0);
      continue;
    }
    const qkey key = n % 3 == 0 ? makekey(static_cast<uchar>('A' + n % 26), 0, 0, 1) : qkey{};
    m.addline(n, str255(linetext(n).c_str(), kCsetNative), key, n % 7 != 0, n % 5 == 0, 0, 0);
  }
}

void BM_OpenMenus(benchmark::State& state) {
  for (auto _ : state) {
    mhanreset();
    int32_t height = 0;
    for (int i = 0; i < kMenus; i++) {
      qmenu m;
      if (!m.open(kFirstMenu + i, str255("Menu", kCsetNative))) {
        state.SkipWithError("a menu did not open");
        return;
      }
      fill(m);
      height += paintmenu(nullptr, m.index(), -1).v;
      m.close();
      qmenu::checkdispose();
    }
    benchmark::DoNotOptimize(height);
  }
  mhanreset();
  state.SetItemsProcessed(state.iterations() * kMenus);
}
BENCHMARK(BM_OpenMenus)->Unit(benchmark::kMillisecond);

// What the peer draws: the same lines' texts and states.
struct peerline {
  std::string text, key;
  bool separator = false, enabled = true, checked = false;
};

std::vector<peerline> peerlines() {
  std::vector<peerline> out;
  for (int n = 1; n <= kLines; n++) {
    peerline l;
    l.separator = n % 10 == 0;
    if (!l.separator) {
      l.text = linetext(n);
      if (n % 3 == 0) l.key = shortcuttext(makekey(static_cast<uchar>('A' + n % 26), 0, 0, 1));
      l.enabled = n % 7 != 0;
      l.checked = n % 5 == 0;
    }
    out.push_back(l);
  }
  return out;
}

void rgb(cairo_t* cr, uint32_t c) {
  cairo_set_source_rgb(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0);
}

void BM_PaintMenu(benchmark::State& state) {
  mhanreset();
  qmenu m;
  m.open(kFirstMenu, str255("Menu", kCsetNative));
  fill(m);
  const qpoint size = paintmenu(nullptr, m.index(), -1);
  cairo_surface_t* ours = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.h, size.v);
  HDCstruct* dc = GDIcreateSurfaceDC(kHDCwindow, ours);
  cairo_surface_t* theirs = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.h, size.v);
  cairo_t* cr = cairo_create(theirs);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string("Sans");
  pango_font_description_set_absolute_size(font, 12 * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  const std::vector<peerline> lines = peerlines();
  const double height = (size.v - 2 - 7 * 3) / 27.0;
  const auto peer = [&] {
    for (int i = 0; i < kPaints; i++) {
      rgb(cr, 0xF6F6F6);
      cairo_paint(cr);
      rgb(cr, 0x8A8A8A);
      cairo_rectangle(cr, 0.5, 0.5, size.h - 1, size.v - 1);
      cairo_stroke(cr);
      double v = 1;
      for (size_t n = 0; n < lines.size(); n++) {
        const peerline& l = lines[n];
        if (l.separator) {
          rgb(cr, 0xC8C8C8);
          cairo_move_to(cr, 1, v + 3.5);
          cairo_line_to(cr, size.h - 1, v + 3.5);
          cairo_stroke(cr);
          v += 7;
          continue;
        }
        if (n == 1) {
          rgb(cr, 0xB4D5FE);
          cairo_rectangle(cr, 1, v, size.h - 2, height);
          cairo_fill(cr);
        }
        rgb(cr, l.enabled ? 0x000000 : 0x909090);
        if (l.checked) {
          cairo_move_to(cr, 6, v + 8);
          cairo_line_to(cr, 9, v + 12);
          cairo_line_to(cr, 15, v + 4);
          cairo_stroke(cr);
        }
        pango_layout_set_text(layout, l.text.c_str(), static_cast<int>(l.text.size()));
        cairo_move_to(cr, 22, v + 3);
        pango_cairo_show_layout(cr, layout);
        if (!l.key.empty()) {
          pango_layout_set_text(layout, l.key.c_str(), static_cast<int>(l.key.size()));
          int w = 0, h = 0;
          pango_layout_get_pixel_size(layout, &w, &h);
          cairo_move_to(cr, size.h - 18 - w, v + 3);
          pango_cairo_show_layout(cr, layout);
        }
        v += height;
      }
    }
    cairo_surface_flush(theirs);
    return true;
  };
  const auto mine = [&] {
    for (int i = 0; i < kPaints; i++) paintmenu(dc, m.index(), 1);
    dc->syncBitmap();
    return true;
  };
  benchpair::alternate(state, kRounds, mine, peer);
  pango_font_description_free(font);
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_destroy(theirs);
  GDIdeleteSurfaceDC(dc);
  cairo_surface_destroy(ours);
  m.close();
  mhanreset();
}
BENCHMARK(BM_PaintMenu)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
