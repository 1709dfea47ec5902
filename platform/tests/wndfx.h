#pragma once
// What the window layer's tests share: a window procedure that records the
// messages it gets and answers as told (painting its client in a colour of
// its own on message 15), and a fixture with one top-level window of
// 200 x 150 pixels whose root fills it, made on the offscreen driver.

#include <SDL2/SDL.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <vector>

#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/wndtheme.h"
#include "platform/wndevents.h"

namespace wndfx {

struct message {
  HWNDstruct* hwnd;
  unsigned msg;
  unsigned long wParam, lParam;
};

class recorder : public WNDprocClass {
 public:
  explicit recorder(uint32_t colour = 0xFFFFFF) : colour(colour) {}
  uint32_t WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam, unsigned long) override {
    log.push_back(message{h, msg, wParam, lParam});
    if (hook) {
      uint32_t answer = 0;
      if (hook(h, msg, wParam, lParam, answer)) return answer;
    }
    auto it = answers.find(msg);
    if (it != answers.end()) return it->second;
    if (msg == kWMpaint) {
      paints++;
      WNDpaintStruct ps;
      WNDbeginPaint(h, &ps);
      if (paintColour) {
        qrect r;
        WNDgetClientRect(h, &r);
        theme::fill(ps.dc, r, colour);
      }
      lastPaint = ps;
      WNDendPaint(h, &ps);
      return 0;
    }
    return static_cast<uint32_t>(DefWindowProc(h, msg, wParam, lParam));
  }
  int32_t count(unsigned msg) const {
    int32_t n = 0;
    for (const message& m : log)
      if (m.msg == msg) n++;
    return n;
  }
  std::vector<unsigned> messages() const {
    std::vector<unsigned> out;
    for (const message& m : log) out.push_back(m.msg);
    return out;
  }
  // The last message of a number (null: none came).
  const message* last(unsigned msg) const {
    for (auto it = log.rbegin(); it != log.rend(); ++it)
      if (it->msg == msg) return &*it;
    return nullptr;
  }
  void clear() { log.clear(), paints = 0; }

  uint32_t colour;
  bool paintColour = true;
  int32_t paints = 0;
  WNDpaintStruct lastPaint;
  std::vector<message> log;
  std::map<unsigned, uint32_t> answers;
  // Answers instead of the rest when it returns true.
  std::function<bool(HWNDstruct*, unsigned, unsigned long, unsigned long, uint32_t&)> hook;
};

// A pixel of a top-level window's back buffer as 0x00BBGGRR (read through
// the window's context, so that reading changes nothing).
inline uint32_t pixel(OSwindow* w, int32_t x, int32_t y) {
  cairo_surface_t* s = w->dc()->surface;
  cairo_surface_flush(s);
  const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                                       y * cairo_image_surface_get_stride(s));
  const uint32_t p = row[x];
  return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
}

inline qrect rect(int32_t top, int32_t left, int32_t bottom, int32_t right) { return qrect{top, left, bottom, right}; }

class WindowTest : public ::testing::Test {
 protected:
  static constexpr int32_t kWidth = 200, kHeight = 150;

  void SetUp() override {
    WND_init();
    os = new OSwindow(qrect{100, 50, 100 + kHeight - 1, 50 + kWidth - 1}, 0);
    qrect r{0, 0, kHeight - 1, kWidth - 1};
    root = doCreateWindow(nullptr, os, kWSvisible | kWSclipChildren, 0, &rootproc, &r, nullptr);
    WNDshowTopLevel(os, true);
    os->setactive(true);
    // What showing made pending is painted, so that each test starts clean.
    wndevents::updateWindows();
    rootproc.clear();
  }
  void TearDown() override {
    WNDdestroyWindow(root);
    delete os;
    // Posts and timer firings a test left behind go with it.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }

  // A child of parent at r (its client coordinates).
  HWNDstruct* child(HWNDstruct* parent, recorder& proc, qrect r, uint32_t style = kWSfield, uint32_t exstyle = 0,
                    WNDborderStruct* border = nullptr) {
    return WNDaddWindowComponent(parent, kCompOrdinary, style, exstyle, &proc, &r, border);
  }

  // A window procedure that lives as long as the fixture (so that windows a
  // test leaves are deleted while their procedures are still there).
  recorder& proc(uint32_t colour = 0xFFFFFF) {
    procs.emplace_back(colour);
    return procs.back();
  }

  // Runs the update passes that are due.
  void update() { wndevents::updateWindows(); }

  std::deque<recorder> procs;
  OSwindow* os = nullptr;
  HWNDstruct* root = nullptr;
  recorder rootproc{0xFFFFFF};
};

}  // namespace wndfx
