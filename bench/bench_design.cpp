// A window class of 300 entry fields in its class editor, beside Cairo
// and Pango drawing the same picture directly (no display: the offscreen
// driver; neither side copies to a screen):
//  - opening and drawing the design: ours opens the class editor on the
//    class (the window, and the 300 fields made from the class's records
//    to be designed, each with its window), draws the whole window in one
//    update pass (the window's fill, the grid's dots every 8 pixels, each
//    field's border, fill and name in its design look) and closes the
//    editor again; the peer fills the same 800 x 720 ARGB32 surface, draws
//    the same dots and, for each of the 300 rectangles, fills it, strokes
//    its border and lays out its name with Pango. The peer makes nothing,
//    so the difference is the cost of making the design and of the
//    layer's paint pass.
//  - dragging all 300 selected fields: ours moves the selection by 8
//    pixels down and across (each field's move a record sent to it, snapped
//    to the grid, kept as a line of one undo step) and back again, then
//    draws what the moves left due in one update pass; the knobs follow
//    the selection. The peer draws the whole picture with every rectangle
//    moved, twice (there and back). Both sides leave the picture current.
// Build type: Release (bench/ is built in Release).

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/benchpair.h"
#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "core/iface/locptype.h"
#include "engine/stacks.h"
#include "ide/tqffmtref.h"
#include "ide/wndmod.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "library/convrecords.h"
#include "library/inherit.h"
#include "platform/gdi.h"
#include "platform/oswindow.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"
#include "windows/wrprops.h"
#include "windows/wrrecords.h"

namespace {

namespace fs = std::filesystem;

constexpr int kW = 800, kH = 720, kCols = 10, kRows = 30, kCellW = 80, kCellH = 24, kGap = 4;
constexpr int kFields = kCols * kRows;
constexpr int kRounds = 6;
constexpr int kGrid = 8;
constexpr int32_t kEntryType = 0;

qrect cell(int i) {
  const int32_t x = (i % kCols) * kCellW, y = (i / kCols) * kCellH;
  // On the grid, so that a snapped move there and back ends where it began.
  return qrect{y, x, y + kCellH - kGap - 1, x + kCellW - 2 * kGap - 1};
}

std::string tmppath() { return (fs::temp_directory_path() / ("zemra-bench-design-" + std::to_string(::getpid()) + ".lbs")).string(); }

struct setup {
  std::unique_ptr<tqappfileStd> lib;
  fmtref cls;
  bool ready = false;
  setup() {
    csetclass::initialise();
    gxmachine().Start();
    stacksStart();
    WND_init();
    GDI_init();
    fs::remove(tmppath());
    lib = std::make_unique<tqappfileStd>();
    uchar converted = 0;
    if (lib->create(str255(tmppath().c_str(), kCsetPlatform), filevref_struct{}, 0, converted) != 0) return;
    int32_t number = 0;
    if (classdir(lib.get()).insert(str255("Big", kCsetNative), kFmtWindow, number) != 0) return;
    cls = fmtref{lib.get(), number};
    classholder c(cls);
    if (c.get() == nullptr) return;
    appfmt& fmt = *c.get();
    gInitialNewForm(fmt);
    wrprops::setwbnd(fmt, qrect{0, 0, kH - 1, kW - 1});
    locptype loc;
    loc.set(cls);
    for (int i = 0; i < kFields; ++i) {
      const short n = fmt.insertfld(0);
      if (n == 0) return;
      fmt.setfldident(n, wrrec::newident(fmt));
      crbtype* record = wrrec::recordof(fmt, n, 1);
      if (record == nullptr) return;
      wrrec::setDefaultFieldValues(*record, kEntryType, 0, cell(i), loc, false);
      fmt.setdefaultfldname(n);
    }
    fmt.setalt(kFmtColFields);
    ready = lib->save(number, nullptr) == 0;
  }
  ~setup() {
    lib.reset();
    fs::remove(tmppath());
  }
};

setup& shared() {
  static setup* s = new setup;
  return *s;
}

struct pangopeer {
  pangopeer() {
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
    cr = cairo_create(surface);
    layout = pango_cairo_create_layout(cr);
    PangoFontDescription* desc = pango_font_description_from_string("DejaVu Sans 9");
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
  }
  ~pangopeer() {
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  // The whole picture with every rectangle moved by d.
  bool paint(int d) {
    cairo_set_source_rgb(cr, 0.87, 0.87, 0.87);
    cairo_rectangle(cr, 0, 0, kW, kH);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.56, 0.56, 0.56);
    for (int y = 0; y < kH; y += kGrid)
      for (int x = 0; x < kW; x += kGrid) cairo_rectangle(cr, x, y, 1, 1);
    cairo_fill(cr);
    cairo_set_line_width(cr, 1);
    for (int i = 0; i < kFields; ++i) {
      const qrect c = cell(i);
      const double x = c.left + d, y = c.top + d, w = c.right - c.left + 1, h = c.bottom - c.top + 1;
      cairo_save(cr);
      cairo_rectangle(cr, x, y, w, h);
      cairo_clip(cr);
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_rectangle(cr, x, y, w, h);
      cairo_fill(cr);
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_rectangle(cr, x + 0.5, y + 0.5, w - 1, h - 1);
      cairo_stroke(cr);
      const std::string name = "big_kentry_" + std::to_string(1001 + i);
      pango_layout_set_text(layout, name.c_str(), static_cast<int>(name.size()));
      cairo_move_to(cr, x + 2, y + 1);
      pango_cairo_show_layout(cr, layout);
      cairo_restore(cr);
    }
    cairo_surface_flush(surface);
    return cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  }
  cairo_surface_t* surface;
  cairo_t* cr;
  PangoLayout* layout;
};

// The editor as the class-editor command opens it, shown.
tqfWndMod* openeditor(const fmtref& cls) {
  auto* editor = new tqfWndMod(cls, kEditWindow);
  editor->getwnd()->tofront(1, 1);
  return editor;
}

void BM_OpenAndDrawDesignOf300Fields(benchmark::State& state) {
  setup& s = shared();
  if (!s.ready) return state.SkipWithError("the class could not be made");
  pangopeer peer;
  auto ours = [&] {
    tqfWndMod* editor = openeditor(s.cls);
    editor->setGridFlags(true, true, true);
    wndevents::updateWindows();
    const bool ok = editor->fieldof(kFields) != nullptr && !editor->getwnd()->window()->updatepending();
    delete editor;
    return ok;
  };
  benchpair::alternate(state, kRounds, ours, [&] { return peer.paint(0); });
}
BENCHMARK(BM_OpenAndDrawDesignOf300Fields)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DragDesignOf300Fields(benchmark::State& state) {
  setup& s = shared();
  if (!s.ready) return state.SkipWithError("the class could not be made");
  tqfWndMod* editor = openeditor(s.cls);
  editor->setGrid(kGrid, kGrid);
  editor->setGridFlags(true, true, true);
  editor->selectAll(true);
  wndevents::updateWindows();
  pangopeer peer;
  auto ours = [&] {
    editor->moveSelected(kGrid, kGrid, false);
    editor->moveSelected(-kGrid, -kGrid, false);
    wndevents::updateWindows();
    qrect r{};
    editor->fieldof(1)->getHwndRect(&r);
    return r.top == cell(0).top && !editor->getwnd()->window()->updatepending();
  };
  benchpair::alternate(state, kRounds, ours, [&] { return peer.paint(kGrid) && peer.paint(0); });
  delete editor;
}
BENCHMARK(BM_DragDesignOf300Fields)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
