// Fields on the window layer beside Cairo, Pango and SDL2 called directly
// (no display: the offscreen driver, neither side copies to a screen):
//  - opening a window of 200 entry fields and painting it: ours makes the
//    window field and 200 entry fields with their windows (each with its
//    text "Field n", a one-pixel border and a white fill), paints the whole
//    window in one update pass (each field's erase, border and text in
//    11-point DejaVu Sans) and destroys it all again; the peer fills the
//    same 800 x 600 ARGB32 surface, then for each of the same 200
//    rectangles fills it white, strokes its border and draws its text with
//    a Pango layout in the same font. The peer makes nothing and frees
//    nothing but its one layout, so the difference is the cost of making
//    the fields and their windows and of the layer's paint pass.
//  - repainting that window: ours an update pass after the whole window
//    was invalidated (the fields stay); the peer the same drawing as above.
//  - 10,000 typed characters through an entry field, in rounds of 1,000
//    (SDL's queue holds at most 65,535), each round typed into an emptied
//    field: ours pushes SDL text events of one character each and lets
//    the machine's event pass take them (the current field's key-down and
//    key-up events, each run through the event-method lookup on the
//    method stack, then the entry field types the character, measures
//    where its caret goes and, when the caret passes the right side,
//    scrolls, which paints what was pending and the strip the scroll
//    uncovers at once); the update pass after each round paints what is
//    left. Our field has the horizontal scroll style, so that it scrolls
//    sideways and takes every character (without it the field takes only
//    what fits its width); a round's 1,000 characters stay within its
//    scroll range, so its caret stays in view throughout. The peer pushes
//    the same SDL events and polls them, appending each character to a
//    std::string and drawing the field after every one as a field that
//    keeps its end in view would: fill, border and the last characters
//    (as many as can show) in a Pango layout, placed so that the text
//    ends at the field's right side once it is wider than the field. So
//    both sides keep the field's pixels current key by key (ours on the
//    keys that scroll, about every other one, and at the round's end).
//    Ours also copies the window's back buffer (800 x 600) to its SDL
//    window on every key that scrolls (a scroll shows its pixels at once)
//    and after each round; the peer never does.
#include <SDL2/SDL.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/benchfieldwindow.h"
#include "bench/benchpair.h"
#include "fields/tqfedit.h"
#include "fields/tqfld.h"
#include "fields/tqwfld.h"
#include "platform/fonts.h"
#include "platform/oswindow.h"
#include "platform/wndborder.h"
#include "platform/wndevents.h"

namespace {

constexpr int kW = 800, kH = 600, kCols = 10, kRows = 20, kCellW = 80, kCellH = 30, kGap = 4;
constexpr int kFields = kCols * kRows;
constexpr int kRounds = 8;
constexpr int kKeys = 10000, kKeyRound = 1000;
constexpr int kFontSize = 11;
// The characters a field that keeps its end in view lays out: more than
// its 76 pixels show of 11-point text.
constexpr size_t kTail = 40;

qrect cell(int i) {
  const int32_t x = (i % kCols) * kCellW, y = (i / kCols) * kCellH;
  return qrect{y + kGap / 2, x + kGap / 2, y + kCellH - kGap / 2 - 1, x + kCellW - kGap / 2 - 1};
}

std::string label(int i) { return "Field " + std::to_string(i + 1); }

// A window field of 200 entry fields with their windows; the first has
// the style firstStyle too (a horizontal scroll bar lets it take more text
// than fits its width).
struct fieldwindow {
  explicit fieldwindow(OSwindow* os, uint32_t firstStyle = 0) {
    top = std::make_unique<tqwfld>(700);
    FLDcreateStruct c;
    c.port = os;
    c.style = kWSvisible | kWSclipChildren;
    c.rect = qrect{0, 0, kH - 1, kW - 1};
    top->setup(&c);
    top->setBackgroundFill(0, 0, 0xF0F0F0);
    const GDItextSpecStruct spec{qfnt{kFontSize, xFONTgetFontNumber("DejaVu Sans"), 0, 0, 0}, 0, 0, 0};
    for (int i = 0; i < kFields; i++) {
      FLDcreateStruct f;
      f.parent = top.get();
      f.insertafter = top->lastchild();
      f.fieldnumber = i + 1;
      f.rect = cell(i);
      f.border = WNDborderStruct(1);
      if (i == 0) f.style |= firstStyle;
      auto* edit = new tqfEdit(&f);
      edit->setTextSpec(spec);
      edit->setBackgroundFill(0, 0, 0xFFFFFF);
      edit->settext(label(i));
      edit->setup(&f);
    }
  }
  std::unique_ptr<tqwfld> top;
};

struct pangopeer {
  pangopeer() {
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
    cr = cairo_create(surface);
    layout = pango_cairo_create_layout(cr);
    PangoFontDescription* desc = pango_font_description_from_string("DejaVu Sans 11");
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
  }
  ~pangopeer() {
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  bool paint() {
    cairo_set_source_rgb(cr, 0.94, 0.94, 0.94);
    cairo_rectangle(cr, 0, 0, kW, kH);
    cairo_fill(cr);
    for (int i = 0; i < kFields; i++) paintcell(i, label(i));
    cairo_surface_flush(surface);
    return cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  }
  // One field's rectangle: its fill, its border and its text, the text's
  // end in view (the text starts at the left inset while it fits; else it
  // ends at the right inset, of it only the last kTail characters laid
  // out, more than the field's width shows).
  void paintcell(int i, const std::string& text, bool endInView = false) {
    const qrect c = cell(i);
    const double w = c.right - c.left + 1, h = c.bottom - c.top + 1;
    cairo_save(cr);
    cairo_rectangle(cr, c.left, c.top, w, h);
    cairo_clip(cr);
    cairo_set_line_width(cr, 1);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, c.left, c.top, w, h);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_rectangle(cr, c.left + 0.5, c.top + 0.5, w - 1, h - 1);
    cairo_stroke(cr);
    const size_t from = endInView && text.size() > kTail ? text.size() - kTail : 0;
    pango_layout_set_text(layout, text.c_str() + from, static_cast<int>(text.size() - from));
    double x = c.left + 3;
    if (endInView) {
      PangoRectangle logical;
      pango_layout_get_extents(layout, nullptr, &logical);
      const double width = logical.width / double(PANGO_SCALE), room = w - 6;
      if (width > room) x += room - width;
    }
    cairo_move_to(cr, x, c.top + 2);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
  }
  cairo_surface_t* surface;
  cairo_t* cr;
  PangoLayout* layout;
};

void BM_OpenAndPaintTwoHundredFields(benchmark::State& state) {
  benchfields::startup();
  OSwindow os(qrect{0, 0, kH - 1, kW - 1}, 0);
  pangopeer peer;
  auto ours = [&] {
    fieldwindow w(&os);
    WNDshowTopLevel(&os, true);
    wndevents::updateWindows();
    const bool painted = !os.updatepending();
    WNDshowTopLevel(&os, false);
    return painted;
  };
  benchpair::alternate(state, kRounds, ours, [&] { return peer.paint(); });
}
BENCHMARK(BM_OpenAndPaintTwoHundredFields)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RepaintTwoHundredFields(benchmark::State& state) {
  benchfields::startup();
  OSwindow os(qrect{0, 0, kH - 1, kW - 1}, 0);
  fieldwindow w(&os);
  WNDshowTopLevel(&os, true);
  wndevents::updateWindows();
  pangopeer peer;
  const qrgn all(qrect{0, 0, kH - 1, kW - 1});
  auto ours = [&] {
    os.invalidate(all);
    wndevents::updateWindows();
    return !os.updatepending();
  };
  benchpair::alternate(state, kRounds, ours, [&] { return peer.paint(); });
}
BENCHMARK(BM_RepaintTwoHundredFields)->Unit(benchmark::kMillisecond)->Iterations(1);

void pushText(uint32_t window, char c) {
  SDL_Event e;
  SDL_zero(e);
  e.type = SDL_TEXTINPUT;
  e.text.windowID = window;
  e.text.text[0] = c;
  SDL_PushEvent(&e);
}

void BM_TenThousandKeysThroughAField(benchmark::State& state) {
  benchfields::startup();
  // The keys go straight into SDL's queue, which takes none before it is
  // started: without a display nothing in the set-up starts it (the window
  // layer starts it when first needed) and the first round's keys would be lost.
  wndevents::startEvents();
  tqfld::smSendEventsAtOnce = 1;
  OSwindow os(qrect{0, 0, kH - 1, kW - 1}, 0);
  // The typed field scrolls: without it the field takes only what fits.
  fieldwindow w(&os, kWShScroll);
  WNDshowTopLevel(&os, true);
  os.setactive(true);
  wndevents::updateWindows();
  auto* edit = static_cast<tqfEdit*>(w.top->firstchild());
  tqfld::setCurField(edit);
  const uint32_t id = os.id();
  size_t taken = 0;
  auto ours = [&] {
    taken = 0;
    for (int done = 0; done < kKeys; done += kKeyRound) {
      edit->settext("");
      for (int i = 0; i < kKeyRound; i++) pushText(id, static_cast<char>('a' + i % 26));
      wndevents::dispatchEvents(0);
      taken += edit->gettext().size();
    }
    return taken == static_cast<size_t>(kKeys) && edit->hscrollpos() > edit->scrollorigin();
  };
  std::string typed;
  pangopeer drawn;
  auto peer = [&] {
    taken = 0;
    SDL_Event e;
    for (int done = 0; done < kKeys; done += kKeyRound) {
      typed.clear();
      for (int i = 0; i < kKeyRound; i++) pushText(id, static_cast<char>('a' + i % 26));
      while (SDL_PollEvent(&e))
        if (e.type == SDL_TEXTINPUT) {
          typed += e.text.text;
          drawn.paintcell(0, typed, true);
        }
      taken += typed.size();
    }
    cairo_surface_flush(drawn.surface);
    return taken == static_cast<size_t>(kKeys);
  };
  benchpair::alternate(state, kRounds, ours, peer);
  tqfld::setCurField(nullptr);
  tqfld::smSendEventsAtOnce = 0;
}
BENCHMARK(BM_TenThousandKeysThroughAField)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
