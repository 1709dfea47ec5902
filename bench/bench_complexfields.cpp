// The complex fields beside their peers (no display: the offscreen driver,
// neither side copies to a screen).
//
// A tree of 100,000 nodes (100 top-level nodes of 10 children of 99
// leaves each) expanded whole: ours collapses it untimed, then per batch
// expands every node through the tree list (each expansion puts its
// children's lines into the list of shown lines after the node's and
// measures the new lines' texts for the horizontal range). The peer holds
// the same tree as GLib's GNode and per batch walks it in pre-order,
// putting every node into a GPtrArray of shown lines and measuring its
// text with Pango in the same font: the shown list of an expanded tree.
//
// A complex grid of 10,000 lines with two entry fields in its rows,
// scrolled from the top to the end a page at a time, each page painted by
// an update pass: every visible row's members painted through the list's
// line, the grid lines and the rule under each row. The peer draws the
// same pages with Cairo and Pango on a surface of the window's size: per
// row two framed white cells with their texts in 11-point DejaVu Sans,
// the grid lines and the rule.
#include <SDL2/SDL.h>
#include <cairo.h>
#include <glib.h>
#include <pango/pangocairo.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/benchfieldwindow.h"
#include "bench/benchpair.h"
#include "fields/tests/gridvarsfx.h"
#include "fields/tqfcomplexgrid.h"
#include "fields/tqfedit.h"
#include "fields/tqftreelist.h"
#include "platform/fonts.h"
#include "platform/oswindow.h"
#include "platform/wndevents.h"

namespace {

constexpr int kRounds = 4;
constexpr int kTops = 100, kChildren = 10, kLeaves = 99;
constexpr int kFontSize = 11;
constexpr int kW = 360, kH = 420;

std::string nodetext(int a, int b, int c) {
  return "Node " + std::to_string(a) + "." + std::to_string(b) + "." + std::to_string(c);
}

GDItextSpecStruct spec() { return GDItextSpecStruct{qfnt{kFontSize, xFONTgetFontNumber("DejaVu Sans"), 0, 0, 0}, 0, 0, 0}; }

void BM_ExpandATreeOfAHundredThousandNodes(benchmark::State& state) {
  benchfields::startup();
  benchfields::window win(kW, kH);
  FLDcreateStruct f = win.field(qrect{10, 10, 409, 349});
  f.style = kWSvisible | kWSvScroll;
  auto* tree = new tqfTreeList(&f);
  tree->setTextSpec(spec());
  tree->indent = 12;
  tree->setup(&f);
  for (int a = 1; a <= kTops; a++) {
    nodeItem* top = tree->addNewItem(nodetext(a, 0, 0), a, 0, false, nullptr, 0, nullptr, nullptr, false);
    for (int b = 1; b <= kChildren; b++) {
      nodeItem* child = tree->addNewItem(nodetext(a, b, 0), b, 0, false, top, 0, nullptr, nullptr, false);
      for (int c = 1; c <= kLeaves; c++) tree->addNewItem(nodetext(a, b, c), c, 0, false, child, 0, nullptr, nullptr, false);
    }
  }
  const int32_t all = tree->countAllNodes();
  auto ours = [&] {
    tree->expandAllNodes(true);
    return tree->lineCnt() == all && tree->widestLine() > 0;
  };
  // The peer's tree and its font.
  GNode* root = g_node_new(nullptr);
  std::vector<std::string> texts;
  texts.reserve(static_cast<size_t>(all));
  for (int a = 1; a <= kTops; a++) {
    texts.push_back(nodetext(a, 0, 0));
    GNode* top = g_node_append_data(root, nullptr);
    for (int b = 1; b <= kChildren; b++) {
      texts.push_back(nodetext(a, b, 0));
      GNode* child = g_node_append_data(top, nullptr);
      for (int c = 1; c <= kLeaves; c++) {
        texts.push_back(nodetext(a, b, c));
        g_node_append_data(child, nullptr);
      }
    }
  }
  // Each node's data is its text, in the order the texts were made.
  size_t next = 0;
  g_node_traverse(root, G_PRE_ORDER, G_TRAVERSE_ALL, -1,
                  [](GNode* n, gpointer data) -> gboolean {
                    auto* at = static_cast<std::pair<std::vector<std::string>*, size_t*>*>(data);
                    if (n->parent) n->data = const_cast<char*>((*at->first)[(*at->second)++].c_str());
                    return FALSE;
                  },
                  new std::pair<std::vector<std::string>*, size_t*>(&texts, &next));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  cairo_t* cr = cairo_create(surface);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* desc = pango_font_description_from_string("DejaVu Sans 11");
  pango_layout_set_font_description(layout, desc);
  pango_font_description_free(desc);
  struct walk {
    GPtrArray* shown;
    PangoLayout* layout;
    int widest;
  };
  auto peer = [&] {
    walk w{g_ptr_array_new(), layout, 0};
    g_node_traverse(root, G_PRE_ORDER, G_TRAVERSE_ALL, -1,
                    [](GNode* n, gpointer data) -> gboolean {
                      auto* at = static_cast<walk*>(data);
                      if (n->parent == nullptr) return FALSE;
                      g_ptr_array_add(at->shown, n);
                      const char* t = static_cast<const char*>(n->data);
                      pango_layout_set_text(at->layout, t, -1);
                      int width = 0, height = 0;
                      pango_layout_get_pixel_size(at->layout, &width, &height);
                      at->widest = std::max(at->widest, width + 12 * static_cast<int>(g_node_depth(n)));
                      return FALSE;
                    },
                    &w);
    const bool ok = static_cast<int32_t>(w.shown->len) == all && w.widest > 0;
    g_ptr_array_free(w.shown, TRUE);
    return ok;
  };
  auto setup = [&](bool oursnow) {
    if (oursnow) tree->expandAllNodes(false);
    return !oursnow || tree->lineCnt() == kTops;
  };
  benchpair::alternate(state, kRounds, ours, peer, setup);
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  g_node_destroy(root);
  win.top.reset();
}
BENCHMARK(BM_ExpandATreeOfAHundredThousandNodes)->Unit(benchmark::kMillisecond)->Iterations(1);

constexpr int kLines = 10000;
const qrect kGrid{10, 10, 409, 349};

void BM_ScrollAComplexGridOfTenThousandLines(benchmark::State& state) {
  benchfields::startup();
  benchfields::window win(kW, kH);
  fieldtest::gridvars vars(kLines);
  FLDcreateStruct f = win.field(kGrid);
  f.style = kWSvisible | kWSvScroll;
  auto* grid = new tqfComplexGrid(&f);
  grid->setTextSpec(spec());
  grid->setBackgroundFill(0, 0xFFFFFF, 0xFFFFFF);
  grid->setup(&f);
  grid->setColumnCount(2, 0, 160);
  grid->gridPosChanged(2, 280);
  grid->setdatalist(fieldtest::localvar(1));
  // List mode: every row is painted from the list, none stands live.
  grid->setFlag(6, false);
  for (int16_t column = 1; column <= 2; column++) {
    FLDcreateStruct e;
    e.parent = grid;
    e.insertafter = grid->lastchild();
    e.fieldnumber = 20 + column;
    e.rect = qrect{0, 0, 15, 100};
    e.style = kWSvisible;
    e.border = WNDborderStruct(1);
    auto* m = new tqfEdit(&e);
    m->setTextSpec(spec());
    m->setBackgroundFill(0, 0, 0xFFFFFF);
    m->setup(&e);
    m->setdataname(fieldtest::localvar(static_cast<int16_t>(column + 1)));
    grid->addMember(m, tqfComplexGrid::kPartRows, column, qrect{2, 4, 17, column == 1 ? 150 : 110});
  }
  grid->udSetData(1);
  WNDshowTopLevel(&win.os, true);
  wndevents::updateWindows();
  int32_t first = 0, last = 0;
  grid->getVisRows(first, last);
  const int page = last - first;
  auto ours = [&] {
    grid->scroll(grid->hwnd(), kWMvScroll, kSBthumbPosition, 1, 0);
    wndevents::updateWindows();
    const int64_t before = grid->paintedrows();
    long pos = 0, at = -1;
    while (pos != at) {
      at = pos;
      grid->scroll(grid->hwnd(), kWMvScroll, kSBpageDown, 0, 0);
      wndevents::updateWindows();
      WNDgetScrollPos(grid->hwnd(), 1, &pos);
    }
    return grid->paintedrows() - before >= kLines - page && !win.os.updatepending();
  };
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
  cairo_t* cr = cairo_create(surface);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* desc = pango_font_description_from_string("DejaVu Sans 11");
  pango_layout_set_font_description(layout, desc);
  pango_font_description_free(desc);
  const int h = grid->rowHeight();
  const int top = kGrid.top + 20;
  auto cell = [&](double x, double y, double w, const std::string& t) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, x, y, w, 16);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_rectangle(cr, x + 0.5, y + 0.5, w - 1, 15);
    cairo_stroke(cr);
    pango_layout_set_text(layout, t.c_str(), static_cast<int>(t.size()));
    cairo_move_to(cr, x + 2, y + 1);
    pango_cairo_show_layout(cr, layout);
  };
  auto peer = [&] {
    int64_t rows = 0;
    for (int from = 1; from <= kLines; from += page) {
      cairo_save(cr);
      cairo_rectangle(cr, kGrid.left, kGrid.top, kGrid.right - kGrid.left + 1, kGrid.bottom - kGrid.top + 1);
      cairo_clip(cr);
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_paint(cr);
      for (int row = from; row < from + page + 1 && row <= kLines; row++, rows++) {
        const double y = top + (row - from) * h;
        cell(kGrid.left + 4, y + 2, 147, "Item " + std::to_string(row));
        cell(kGrid.left + 165, y + 2, 107, std::to_string(row * 10));
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_move_to(cr, kGrid.left, y + h - 0.5);
        cairo_line_to(cr, kGrid.right, y + h - 0.5);
        cairo_stroke(cr);
      }
      for (double x : {kGrid.left + 160.5, kGrid.left + 280.5}) {
        cairo_move_to(cr, x, top);
        cairo_line_to(cr, x, kGrid.bottom);
      }
      cairo_stroke(cr);
      cairo_restore(cr);
    }
    cairo_surface_flush(surface);
    return rows >= kLines && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  };
  benchpair::alternate(state, kRounds, ours, peer);
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  win.top.reset();
}
BENCHMARK(BM_ScrollAComplexGridOfTenThousandLines)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
