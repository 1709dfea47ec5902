// The standard fields on the window layer beside Cairo and Pango called
// directly (offscreen driver: neither side copies to a screen):
//  - typing 10,000 characters into an entry field that shows each one:
//    ours pushes one SDL text event a character and lets the event pass
//    take it (the key events run through the event-method lookup, the
//    field types the character), then the field's window is updated,
//    which repaints the field (its fill, border and text in 11-point
//    DejaVu Sans) and shows the window (the 400 x 40 picture copied to its
//    SDL window); the peer polls the same SDL events, appends the
//    character to a string, draws the field the same way (fill, one-pixel
//    border, the string with a Pango layout) into an image surface of the
//    window's size and copies it to an SDL window of that size in the same
//    way. Both empty the text every 100 characters, as a field of a form
//    holds a line, not a book. Once the line is wider than the field ours
//    also scrolls it to keep the caret in view; the peer draws the line
//    from its start, clipped.
//  - repainting a window of 100 mixed fields (20 each of entry fields,
//    check boxes, radio buttons, push buttons and drop lists, every one
//    with its text): ours an update pass after the whole window was
//    invalidated; the peer fills the same 800 x 600 surface and draws each
//    field's parts with Cairo (entry: white fill and border; check box: a
//    framed square, a tick when checked; radio button: a circle, a dot when
//    checked; push button: a rounded filled and framed face; drop list: a
//    fill, border and a button with its triangle) and its text with Pango.

#include <SDL2/SDL.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <memory>
#include <string>

#include "bench/benchfieldwindow.h"
#include "bench/benchpair.h"
#include "fields/tqfcheck.h"
#include "fields/tqfdroplist.h"
#include "fields/tqfedit.h"
#include "fields/tqfpush.h"
#include "fields/tqwfld.h"
#include "platform/fonts.h"
#include "platform/oswindow.h"
#include "platform/wndevents.h"

namespace {

constexpr int kW = 800, kH = 600;
constexpr int kRounds = 8;
// Typing shows the window 10,000 times a batch: fewer rounds.
constexpr int kTypeRounds = 4;
constexpr int kKeys = 10000, kLine = 100;
constexpr int kFontSize = 11;
constexpr int kKinds = 5, kEach = 20, kFields = kKinds * kEach;
constexpr int kCellW = 160, kCellH = 30, kGap = 4;
enum kindof { entry, check, radio, push, drop };

qrect cell(int i) {
  const int32_t x = (i / kEach) * kCellW, y = (i % kEach) * kCellH;
  return qrect{y + kGap / 2, x + kGap / 2, y + kCellH - kGap / 2 - 1, x + kCellW - kGap / 2 - 1};
}
std::string label(int i) { return "Field " + std::to_string(i + 1); }
const GDItextSpecStruct& spec() {
  static const GDItextSpecStruct s{qfnt{kFontSize, xFONTgetFontNumber("DejaVu Sans"), 0, 0, 0}, 0, 0, 0};
  return s;
}

std::unique_ptr<tqwfld> windowfield(OSwindow* os) {
  auto top = std::make_unique<tqwfld>(700);
  FLDcreateStruct c;
  c.port = os;
  c.style = kWSvisible | kWSclipChildren;
  c.rect = qrect{0, 0, os->height() - 1, os->width() - 1};
  top->setup(&c);
  top->setBackgroundFill(0, 0, 0xF0F0F0);
  return top;
}

FLDcreateStruct at(tqfld* top, int i) {
  FLDcreateStruct f;
  f.parent = top;
  f.insertafter = top->lastchild();
  f.fieldnumber = i + 1;
  f.rect = cell(i);
  return f;
}

// A window of the mixed fields.
std::unique_ptr<tqwfld> mixedwindow(OSwindow* os) {
  auto top = windowfield(os);
  for (int i = 0; i < kFields; i++) {
    FLDcreateStruct f = at(top.get(), i);
    tqfld* made = nullptr;
    switch (i / kEach) {
      case entry: {
        f.border = WNDborderStruct(1);
        auto* e = new tqfEdit(&f);
        e->setBackgroundFill(0, 0, 0xFFFFFF);
        e->settext(label(i));
        made = e;
        break;
      }
      case check: {
        auto* b = new tqfCheck(&f);
        b->setlabel(label(i));
        b->checkNoDraw(i % 2);
        made = b;
        break;
      }
      case radio: {
        auto* r = new tqfRadio(&f);
        r->setlabel(label(i));
        r->checkNoDraw(i % 4 == 0);
        made = r;
        break;
      }
      case push: {
        auto* p = new tqfPush(&f);
        p->setlabel(label(i));
        made = p;
        break;
      }
      default: {
        f.border = WNDborderStruct(1);
        auto* d = new tqfDroplist(&f);
        d->setBackgroundFill(0, 0, 0xFFFFFF);
        d->addLine(label(i));
        d->setListCurLine(1);
        made = d;
        break;
      }
    }
    made->setTextSpec(spec());
    made->setup(&f);
  }
  return top;
}

struct pangopeer {
  explicit pangopeer(int width = kW, int height = kH) {
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cr = cairo_create(surface);
    layout = pango_cairo_create_layout(cr);
    PangoFontDescription* desc = pango_font_description_from_string("DejaVu Sans 11");
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    cairo_set_line_width(cr, 1);
  }
  ~pangopeer() {
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  void rgb(uint32_t c) { cairo_set_source_rgb(cr, ((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0, (c & 255) / 255.0); }
  void fill(double x, double y, double w, double h, uint32_t c) {
    rgb(c);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
  }
  void frame(double x, double y, double w, double h, uint32_t c) {
    rgb(c);
    cairo_rectangle(cr, x + 0.5, y + 0.5, w - 1, h - 1);
    cairo_stroke(cr);
  }
  void text(const std::string& t, double x, double y) {
    rgb(0);
    pango_layout_set_text(layout, t.c_str(), static_cast<int>(t.size()));
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
  }
  // An entry field: fill, border and text.
  void entryfield(const qrect& c, const std::string& t) {
    const double w = c.right - c.left + 1, h = c.bottom - c.top + 1;
    fill(c.left, c.top, w, h, 0xFFFFFF);
    frame(c.left, c.top, w, h, 0);
    text(t, c.left + 3, c.top + 2);
  }
  void field(int i) {
    const qrect c = cell(i);
    const double w = c.right - c.left + 1, h = c.bottom - c.top + 1;
    const double mid = c.top + h / 2;
    switch (i / kEach) {
      case entry: entryfield(c, label(i)); break;
      case check:
        fill(c.left, c.top, w, h, 0xF0F0F0);
        fill(c.left, mid - 7, 14, 14, 0xFFFFFF);
        frame(c.left, mid - 7, 14, 14, 0x8A8A8A);
        if (i % 2) {
          rgb(0x202020);
          cairo_move_to(cr, c.left + 3, mid);
          cairo_line_to(cr, c.left + 6, mid + 3);
          cairo_line_to(cr, c.left + 11, mid - 4);
          cairo_stroke(cr);
        }
        text(label(i), c.left + 18, c.top + 4);
        break;
      case radio:
        fill(c.left, c.top, w, h, 0xF0F0F0);
        rgb(0xFFFFFF);
        cairo_arc(cr, c.left + 7, mid, 6.5, 0, 2 * M_PI);
        cairo_fill_preserve(cr);
        rgb(0x8A8A8A);
        cairo_stroke(cr);
        if (i % 4 == 0) {
          rgb(0x202020);
          cairo_arc(cr, c.left + 7, mid, 3, 0, 2 * M_PI);
          cairo_fill(cr);
        }
        text(label(i), c.left + 18, c.top + 4);
        break;
      case push: {
        constexpr double r = 4;
        cairo_new_sub_path(cr);
        cairo_arc(cr, c.left + w - r - 0.5, c.top + r + 0.5, r, -M_PI / 2, 0);
        cairo_arc(cr, c.left + w - r - 0.5, c.top + h - r - 0.5, r, 0, M_PI / 2);
        cairo_arc(cr, c.left + r + 0.5, c.top + h - r - 0.5, r, M_PI / 2, M_PI);
        cairo_arc(cr, c.left + r + 0.5, c.top + r + 0.5, r, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr);
        rgb(0xEEEEEE);
        cairo_fill_preserve(cr);
        rgb(0x8A8A8A);
        cairo_stroke(cr);
        text(label(i), c.left + w / 2 - 20, c.top + 4);
        break;
      }
      default:
        entryfield(c, label(i));
        fill(c.right - 18, c.top + 1, 17, h - 2, 0xEEEEEE);
        frame(c.right - 18, c.top + 1, 17, h - 2, 0x8A8A8A);
        rgb(0x202020);
        cairo_move_to(cr, c.right - 14, mid - 2);
        cairo_line_to(cr, c.right - 6, mid - 2);
        cairo_line_to(cr, c.right - 10, mid + 3);
        cairo_close_path(cr);
        cairo_fill(cr);
        break;
    }
  }
  bool paintall() {
    fill(0, 0, kW, kH, 0xF0F0F0);
    for (int i = 0; i < kFields; i++) field(i);
    cairo_surface_flush(surface);
    return cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  }
  cairo_surface_t* surface;
  cairo_t* cr;
  PangoLayout* layout;
};

void BM_RepaintHundredMixedFields(benchmark::State& state) {
  benchfields::startup();
  OSwindow os(qrect{0, 0, kH - 1, kW - 1}, 0);
  std::unique_ptr<tqwfld> top = mixedwindow(&os);
  WNDshowTopLevel(&os, true);
  wndevents::updateWindows();
  pangopeer peer;
  const qrgn all(qrect{0, 0, kH - 1, kW - 1});
  auto ours = [&] {
    os.invalidate(all);
    wndevents::updateWindows();
    return !os.updatepending();
  };
  benchpair::alternate(state, kRounds, ours, [&] { return peer.paintall(); });
}
BENCHMARK(BM_RepaintHundredMixedFields)->Unit(benchmark::kMillisecond)->Iterations(1);

void pushText(uint32_t window, char c) {
  SDL_Event e;
  SDL_zero(e);
  e.type = SDL_TEXTINPUT;
  e.text.windowID = window;
  e.text.text[0] = c;
  SDL_PushEvent(&e);
}

// Shows an image surface in an SDL window as the window layer shows its
// picture: the pixels converted into the window's surface, then updated.
bool show(SDL_Window* window, cairo_surface_t* picture) {
  SDL_Surface* target = SDL_GetWindowSurface(window);
  if (!target) return false;
  cairo_surface_flush(picture);
  SDL_ConvertPixels(target->w, target->h, SDL_PIXELFORMAT_ARGB8888, cairo_image_surface_get_data(picture),
                    cairo_image_surface_get_stride(picture), target->format->format, target->pixels, target->pitch);
  return SDL_UpdateWindowSurface(window) == 0;
}

constexpr int kTypeW = 400, kTypeH = 40;

void BM_TypeTenThousandCharactersShown(benchmark::State& state) {
  benchfields::startup();
  tqfld::smSendEventsAtOnce = 1;
  OSwindow os(qrect{0, 0, kTypeH - 1, kTypeW - 1}, 0);
  std::unique_ptr<tqwfld> top = windowfield(&os);
  FLDcreateStruct f = at(top.get(), 0);
  f.rect = qrect{8, 8, 31, kTypeW - 9};
  f.border = WNDborderStruct(1);
  auto* edit = new tqfEdit(&f);
  edit->setTextSpec(spec());
  edit->setBackgroundFill(0, 0, 0xFFFFFF);
  // A line wider than the field scrolls (a field that does not takes only
  // what fits its width).
  edit->sethscroll(1);
  edit->setup(&f);
  WNDshowTopLevel(&os, true);
  os.setactive(true);
  wndevents::updateWindows();
  tqfld::setCurField(edit);
  const uint32_t id = os.id();
  size_t typed = 0;
  auto ours = [&] {
    typed = 0;
    for (int i = 0; i < kKeys; i++) {
      if (i % kLine == 0) edit->settext("");
      pushText(id, static_cast<char>('a' + i % 26));
      wndevents::dispatchEvents(0);
      // The field paints what changed into the window's picture (the
      // window is not presented: the peer presents nothing either).
      WNDupdateWindow(edit->hwnd());
      typed += edit->gettext().size() == static_cast<size_t>(i % kLine + 1);
    }
    return typed == static_cast<size_t>(kKeys);
  };
  pangopeer peer(kTypeW, kTypeH);
  SDL_Window* window = SDL_CreateWindow("peer", 0, 0, kTypeW, kTypeH, SDL_WINDOW_SHOWN);
  if (window == nullptr) {
    state.SkipWithError("no SDL window for the peer");
    return;
  }
  std::string line;
  auto theirs = [&] {
    typed = 0;
    SDL_Event e;
    for (int i = 0; i < kKeys; i++) {
      if (i % kLine == 0) line.clear();
      pushText(id, static_cast<char>('a' + i % 26));
      while (SDL_PollEvent(&e))
        if (e.type == SDL_TEXTINPUT) line += e.text.text;
      peer.entryfield(f.rect, line);
      if (!show(window, peer.surface)) return false;
      typed += line.size() == static_cast<size_t>(i % kLine + 1);
    }
    return typed == static_cast<size_t>(kKeys);
  };
  benchpair::alternate(state, kTypeRounds, ours, theirs);
  SDL_DestroyWindow(window);
  tqfld::setCurField(nullptr);
  tqfld::smSendEventsAtOnce = 0;
}
BENCHMARK(BM_TypeTenThousandCharactersShown)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
