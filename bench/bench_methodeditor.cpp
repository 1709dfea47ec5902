// The method editor beside Cairo and Pango drawing the same visible texts
// directly (no display: the offscreen driver, neither side copies to a
// screen).
//
// Opening: a class of 500 methods in a library file. Ours makes the method
// editor window on the class and paints it once: the method list of the
// class (own methods read from the class, in method order), the first
// method's lines rendered as text with their colour runs through a run of
// the method, the command palette, the variable pane and the status bar,
// every pane's visible rows drawn in 11-point DejaVu Sans; then closes the
// window. The peer fills a surface of the window's size and draws the same
// visible texts (the method names, the lines, the palette's names, the
// grid's headings) with one Pango layout of the same font, each at its
// place.
//
// Scrolling: a method of 240 lines (the most a method holds: a method of
// 5,000 lines cannot be made). Ours scrolls the command list of the open
// editor from the top to the end a page at a time, each page painted by an
// update pass (the rows coloured run by run, indented by block level); the
// peer draws the same rows' texts, a page at a time, plain, in a Pango
// layout over the list's rectangle.

#include <SDL2/SDL.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchpair.h"
#include "core/data/finfotype.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "engine/calc/names.h"
#include "engine/method/instfmt.h"
#include "engine/stacks.h"
#include "ide/methedit.h"
#include "ide/methpanes.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"

namespace {

constexpr int kRounds = 4;
constexpr int kMethods = 500;
constexpr int kLongMethod = 240;

// The library file with the class, its methods stored from text.
struct library {
  std::filesystem::path dir;
  tqappfileStd lib;
  int32_t cls = 0;
  bool ready = false;

  library() {
    csetclass::initialise();
    gxmachine().Start();
    setclientservice(namesclientservice());
    setdmcservice(namesdmcservice());
    stacksStart();
    WND_init();
    dir = std::filesystem::temp_directory_path() / ("zemra-bench-methedit-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    uchar converted = 0;
    if (lib.create(str255((dir / "bench.lbs").c_str(), kCsetPlatform), filevref_struct{}, 0, converted) != 0) return;
    lib.setcuruser(0);
    if (classdir(&lib).insert(str255("Methods", kCsetNative), kFmtCode, cls) != 0) return;
    locptype at;
    at.app = &lib;
    at.cls = cls + locptype::kClassBase;
    finfotype info;
    info.type = kInteger;
    short fieldno = 0;
    uchar renamed = 0;
    str255 name("cv_n", kCsetNative);
    if (tqclientnames::addlocvar(at, 121, 0, 0, name, info, fieldno, renamed) != 0) return;
    std::string longer;
    for (int i = 1; i < kLongMethod; ++i)
      longer += (i % 20 == 1 ? "if cv_n>" + std::to_string(i) : i % 20 == 19 ? std::string("end if")
                                                                                 : "set cv_n to cv_n+" + std::to_string(i)) +
                "\r";
    longer += "return cv_n";
    for (int m = 0; m < kMethods; ++m) {
      const std::string text = m == 0 ? longer
                                      : "set cv_n to " + std::to_string(m) + "\rset cv_n to cv_n*2 ;; doubled\rreturn cv_n";
      if (!store(static_cast<short>(m), "$method" + std::to_string(m), text)) return;
    }
    ready = lib.save(cls, nullptr) == 0;
  }
  ~library() {
    lib.close();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  bool store(short m, const std::string& name, const std::string& text) {
    const fmtref ref{&lib, cls};
    fmtref temp;
    str255 message;
    if (instfmt::buildscript(&lib, kCsetNative, reinterpret_cast<const uchar*>(text.data()),
                             static_cast<int32_t>(text.size()), temp, message, &ref, nullptr, nullptr, 0, 0) != 0)
      return false;
    seqnrec1 rec;
    instfmt(temp).getseqnrec1(0, 0, rec);
    instfmt::release(temp);
    instfmt view(ref);
    while (view.getscnt(0) <= m)
      if (view.insert(0, view.getscnt(0)) < 0) return false;
    view.setsqnum(0, m);
    return view.setseqnrec(rec, 1) == 0 && view.setseqnname(str255(name.c_str(), kCsetNative)) == 0;
  }
};

library& shared() {
  static library lib;
  return lib;
}

// A text drawn at a place by the peer.
struct placed {
  std::string text;
  int x = 0, y = 0;
};

// The texts the editor's panes show, each at its place in the window.
std::vector<placed> visibletexts(tqfMethodEditor& e) {
  std::vector<placed> out;
  auto of = [&](tqfListField* list, bool rows) {
    int32_t first = 0, last = 0;
    list->getVisRange(first, last);
    qpoint origin{0, 0};
    WNDmapWindowPoint(list->hwnd(), e.hwnd(), &origin);
    for (int32_t line = first; line <= last && line <= list->lineCnt(); ++line) {
      const qrect r = list->getLineRect(line);
      std::string text = rows ? e.linetext(static_cast<short>(line)) : list->getLine(line);
      out.push_back(placed{std::move(text), origin.h + r.left + 2, origin.v + r.top});
    }
  };
  of(e.procslist(), false);
  of(e.commslist(), true);
  of(e.palette(), false);
  qpoint origin{0, 0};
  WNDmapWindowPoint(e.varsgrid()->hwnd(), e.hwnd(), &origin);
  for (int32_t row = 1; row <= e.varsgrid()->rowcount(); ++row)
    for (short col = 1; col <= e.varsgrid()->colcount(); ++col) {
      const qrect r = e.varsgrid()->cellRect(row, col);
      out.push_back(placed{e.varsgrid()->cell(row, col), origin.h + r.left + 3, origin.v + r.top});
    }
  return out;
}

// The peer's drawing: a white surface of the window's size, the texts with
// one layout in the editor's font.
struct pangopeer {
  cairo_surface_t* surface;
  cairo_t* cr;
  PangoLayout* layout;
  pangopeer()
      : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, tqfMethodEditor::kWidth, tqfMethodEditor::kHeight)),
        cr(cairo_create(surface)),
        layout(pango_cairo_create_layout(cr)) {
    PangoFontDescription* desc = pango_font_description_from_string("DejaVu Sans 11");
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
  }
  ~pangopeer() {
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  void draw(const std::vector<placed>& texts, double x, double y, double w, double h) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (const placed& t : texts) {
      pango_layout_set_text(layout, t.text.c_str(), static_cast<int>(t.text.size()));
      cairo_move_to(cr, t.x, t.y);
      pango_cairo_show_layout(cr, layout);
    }
    cairo_restore(cr);
    cairo_surface_flush(surface);
  }
};

void BM_PairedOpenEditorOn500Methods(benchmark::State& state) {
  library& lib = shared();
  if (!lib.ready) {
    state.SkipWithError("the library could not be made");
    return;
  }
  const fmtref ref{&lib.lib, lib.cls};
  std::vector<placed> texts;
  auto ours = [&] {
    auto* e = new tqfMethodEditor(ref, 0, 1);
    e->getwnd()->tofront(1, 1);
    wndevents::updateWindows();
    const bool ok = e->nodecount() == kMethods && e->linecount() == 3 && !e->getwnd()->window()->updatepending();
    if (texts.empty()) texts = visibletexts(*e);
    delete e;
    return ok;
  };
  pangopeer peer;
  auto theirs = [&] {
    peer.draw(texts, 0, 0, tqfMethodEditor::kWidth, tqfMethodEditor::kHeight);
    return !texts.empty() && cairo_surface_status(peer.surface) == CAIRO_STATUS_SUCCESS;
  };
  benchpair::alternate(state, kRounds, ours, theirs);
}
BENCHMARK(BM_PairedOpenEditorOn500Methods)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PairedScrollTheLongestMethod(benchmark::State& state) {
  library& lib = shared();
  if (!lib.ready) {
    state.SkipWithError("the library could not be made");
    return;
  }
  const fmtref ref{&lib.lib, lib.cls};
  auto* e = new tqfMethodEditor(ref, 0, 0);
  e->getwnd()->tofront(1, 1);
  wndevents::updateWindows();
  tqfCommslist* list = e->commslist();
  int32_t first = 0, last = 0;
  list->getVisRange(first, last);
  const int page = last - first;
  const int rows = list->lineCnt();
  const int h = list->lineheight();
  // The rows' texts, as the peer draws them (the row after the last line
  // is empty).
  std::vector<std::string> texts;
  for (int n = 1; n <= rows; ++n) texts.push_back(e->linetext(static_cast<short>(n)));
  auto ours = [&] {
    list->scroll(list->hwnd(), kWMvScroll, kSBthumbPosition, 1, 0);
    wndevents::updateWindows();
    const int64_t before = list->paintedlines();
    while (list->topline() + page <= rows) {
      list->scroll(list->hwnd(), kWMvScroll, kSBpageDown, 0, 0);
      wndevents::updateWindows();
    }
    return e->linecount() == kLongMethod && list->paintedlines() - before >= rows - page &&
           !e->getwnd()->window()->updatepending();
  };
  qrect r;
  WNDgetClientRect(list->hwnd(), &r);
  qpoint origin{0, 0};
  WNDmapWindowPoint(list->hwnd(), e->hwnd(), &origin);
  pangopeer peer;
  auto theirs = [&] {
    int drawn = 0;
    for (int topline = 1; topline <= rows; topline += page) {
      std::vector<placed> shown;
      for (int line = topline; line < topline + page + 1 && line <= rows; ++line) {
        shown.push_back(placed{texts[static_cast<size_t>(line - 1)], origin.h + tqfCommslist::kIconMargin + 2,
                               origin.v + (line - topline) * h});
        drawn++;
      }
      peer.draw(shown, origin.h, origin.v, r.right - r.left + 1, r.bottom - r.top + 1);
    }
    return drawn >= rows && cairo_surface_status(peer.surface) == CAIRO_STATUS_SUCCESS;
  };
  benchpair::alternate(state, kRounds, ours, theirs);
  delete e;
}
BENCHMARK(BM_PairedScrollTheLongestMethod)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
