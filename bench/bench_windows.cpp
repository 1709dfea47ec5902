// The window layer beside SDL2 and Cairo called directly:
//  - 100,000 posted messages: ours WNDpostMessage to a window and the
//    machine's event pass that delivers each to its window procedure (the
//    window found by its serial, the procedure called); the peer
//    SDL_PushEvent of as many user events and an SDL_PollEvent loop that
//    takes them. Both in rounds of 1,000 (SDL's queue holds at most 65,535
//    events), the same event type family, no display.
//  - 20 full repaints of a window with 200 child windows: ours an update
//    pass of the root after the whole window was invalidated (each
//    window's visible region, its paint message, begin-paint's clip and
//    origin, a fill of its client in its colour, end-paint), the root
//    filling what its children leave; the peer one fill of the whole
//    surface and 200 cairo_rectangle and cairo_fill calls of the same
//    rectangles and colours, no antialiasing. The same 800 x 600 ARGB32
//    surface size; no display. With no SDL video driver neither side
//    copies anything further; with the offscreen or dummy driver our pass
//    ends, as on a display, in its one copy of the back buffer into the
//    SDL window's surface (the whole window each pass here), which the
//    Cairo side does not make.

#include <SDL2/SDL.h>
#include <cairo.h>

#include <vector>

#include "bench/benchpair.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/wndtheme.h"
#include "platform/wndevents.h"

namespace {

constexpr int kMessages = 100000, kRound = 1000, kRounds = 8;
constexpr int kRepaints = 20;  // repaints a batch
constexpr int kW = 800, kH = 600, kCols = 20, kRows = 10, kCell = 40, kCellH = 60, kGap = 4;

class counter : public WNDprocClass {
 public:
  uint32_t WndProc(HWNDstruct*, unsigned msg, unsigned long wParam, unsigned long, unsigned long) override {
    if (msg == kPostedMsg) sum += wParam;
    return 1;
  }
  static constexpr unsigned kPostedMsg = 0x7400;
  unsigned long sum = 0;
};

void BM_PostedMessages(benchmark::State& state) {
  WND_init();
  OSwindow os(qrect{0, 0, 99, 99}, 0);
  counter proc;
  qrect r{0, 0, 99, 99};
  HWNDstruct* w = doCreateWindow(nullptr, &os, 0, 0, &proc, &r, nullptr);
  const uint32_t peertype = SDL_RegisterEvents(1);
  auto ours = [&] {
    proc.sum = 0;
    for (int done = 0; done < kMessages; done += kRound) {
      for (int i = 0; i < kRound; i++)
        if (WNDpostMessage(w, counter::kPostedMsg, 1, 0) != 1) return false;
      wndevents::dispatchEvents(0);
    }
    return proc.sum == static_cast<unsigned long>(kMessages);
  };
  auto peer = [&] {
    unsigned long sum = 0;
    SDL_Event e;
    for (int done = 0; done < kMessages; done += kRound) {
      for (int i = 0; i < kRound; i++) {
        SDL_zero(e);
        e.type = peertype;
        e.user.code = static_cast<Sint32>(counter::kPostedMsg);
        e.user.data1 = reinterpret_cast<void*>(1);
        if (SDL_PushEvent(&e) != 1) return false;
      }
      while (SDL_PollEvent(&e))
        if (e.type == peertype) sum += reinterpret_cast<unsigned long>(e.user.data1);
    }
    return sum == static_cast<unsigned long>(kMessages);
  };
  benchpair::alternate(state, kRounds, ours, peer);
  WNDdestroyWindow(w);
}
BENCHMARK(BM_PostedMessages)->Unit(benchmark::kMillisecond)->Iterations(1);

class filler : public WNDprocClass {
 public:
  explicit filler(uint32_t c) : colour(c) {}
  uint32_t WndProc(HWNDstruct* h, unsigned msg, unsigned long, unsigned long, unsigned long) override {
    if (msg == kWMeraseBkgnd) return 1;  // the paint covers the whole client
    if (msg != kWMpaint) return 1;
    WNDpaintStruct ps;
    WNDbeginPaint(h, &ps);
    qrect r;
    WNDgetClientRect(h, &r);
    theme::fill(ps.dc, r, colour);
    WNDendPaint(h, &ps);
    return 0;
  }
  uint32_t colour;
};

qrect cell(int i) {
  const int32_t x = (i % kCols) * kCell, y = (i / kCols) * kCellH;
  return qrect{y + kGap / 2, x + kGap / 2, y + kCellH - kGap / 2 - 1, x + kCell - kGap / 2 - 1};
}

uint32_t colourOf(int i) { return static_cast<uint32_t>(0x102030 * (i + 1)) & 0xFFFFFF; }

void BM_RepaintTwoHundredChildren(benchmark::State& state) {
  WND_init();
  OSwindow os(qrect{0, 0, kH - 1, kW - 1}, 0);
  filler rootproc(0xFFFFFF);
  qrect r{0, 0, kH - 1, kW - 1};
  HWNDstruct* root = doCreateWindow(nullptr, &os, kWSvisible | kWSclipChildren, 0, &rootproc, &r, nullptr);
  std::vector<filler> procs;
  procs.reserve(kCols * kRows);
  for (int i = 0; i < kCols * kRows; i++) procs.emplace_back(colourOf(i));
  for (int i = 0; i < kCols * kRows; i++) {
    qrect c = cell(i);
    WNDaddWindowComponent(root, kCompOrdinary, kWSfield, 0, &procs[static_cast<size_t>(i)], &c, nullptr);
  }
  WNDshowTopLevel(&os, true);
  const qrgn all(qrect{0, 0, kH - 1, kW - 1});
  auto ours = [&] {
    for (int n = 0; n < kRepaints; n++) {
      os.invalidate(all);
      WNDdoSystemUpdates(root, 0);
      if (os.updatepending()) return false;
    }
    return true;
  };
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
  cairo_t* cr = cairo_create(s);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  auto peer = [&] {
    for (int n = 0; n < kRepaints; n++) {
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_rectangle(cr, 0, 0, kW, kH);
      cairo_fill(cr);
      for (int i = 0; i < kCols * kRows; i++) {
        const qrect c = cell(i);
        const uint32_t col = colourOf(i);
        cairo_set_source_rgb(cr, (col & 0xFF) / 255.0, ((col >> 8) & 0xFF) / 255.0, ((col >> 16) & 0xFF) / 255.0);
        cairo_rectangle(cr, c.left, c.top, c.right - c.left + 1, c.bottom - c.top + 1);
        cairo_fill(cr);
      }
      cairo_surface_flush(s);
    }
    return true;
  };
  benchpair::alternate(state, kRounds, ours, peer);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  WNDdestroyWindow(root);
}
BENCHMARK(BM_RepaintTwoHundredChildren)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
