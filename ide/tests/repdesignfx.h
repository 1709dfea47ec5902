#pragma once
// A window of the tests of the report class editor: a top field on a
// window of its own that holds one report design field, over the whole
// window, on a class location; and the editor that field hosts. And the
// program's pictures drawn as green squares while a test lives.

#include <algorithm>
#include <vector>

#include "fields/tqfrepfields.h"
#include "fields/tqwfld.h"
#include "ide/repdesign.h"
#include "platform/gdi.h"
#include "platform/gdicolor.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/textdraw.h"
#include "platform/tqwnd.h"
#include "platform/wndtheme.h"

// The program's pictures, while it lives: each a 16-pixel green square,
// placed as asked (centred for 2); the numbers asked kept.
struct greensquares : GDIpictureDrawer {
  static constexpr uint32_t kGreen = 0x00FF00;
  std::vector<int32_t> asked;
  GDIpictureDrawer* kept = GDIsetPictureDrawer(this);
  greensquares() = default;
  greensquares(const greensquares&) = delete;
  greensquares& operator=(const greensquares&) = delete;
  ~greensquares() override { GDIsetPictureDrawer(kept); }
  bool drawIcon(HDCstruct*, int32_t, qrect&, bool, bool) override { return false; }
  void drawPicture(HDCstruct* dc, int32_t id, qrect& rect, int32_t hjst, int32_t vjst, bool, bool draw, tqappfile*,
                   uchar*) override {
    asked.push_back(id);
    constexpr int32_t kSide = 16;
    const int32_t left = hjst == 2 ? (rect.left + rect.right + 1 - kSide) / 2 : rect.left;
    const int32_t top = vjst == 2 ? (rect.top + rect.bottom + 1 - kSide) / 2 : rect.top;
    if (draw) theme::fill(dc, qrect{top, left, top + kSide - 1, left + kSide - 1}, kGreen);
  }
};

struct repdesignwindow {
  OSwindow* os = nullptr;
  tqwfld* top = nullptr;
  tqwnd* wnd = nullptr;
  tqfURepMod* field = nullptr;
  tqfRepModClient* designer = nullptr;

  repdesignwindow() = default;
  repdesignwindow(const repdesignwindow&) = delete;
  repdesignwindow& operator=(const repdesignwindow&) = delete;
  ~repdesignwindow() {
    delete top;
    delete wnd;
    delete os;
  }
  // The window at bounds (global) with the field at the location; false
  // when a field cannot be set up.
  bool make(const qrect& bounds, const locptype& at) {
    os = new OSwindow(bounds, 0);
    top = new tqwfld(700);
    wnd = new tqwnd(top, bounds, 0, 1);
    top->setWind(wnd);
    wnd->setvisible(1);
    FLDcreateStruct c;
    c.port = os;
    c.style = kWSvisible | kWSclipChildren;
    c.rect = qrect{0, 0, bounds.bottom - bounds.top, bounds.right - bounds.left};
    if (!top->setup(&c)) return false;
    FLDcreateStruct d;
    d.parent = top;
    d.fieldnumber = 1;
    d.rect = c.rect;
    field = tqfURepMod::makefld(nullptr, d, at);
    if (field == nullptr || !field->setup(&d)) return false;
    designer = dynamic_cast<tqfRepModClient*>(static_cast<tqfld*>(field->editor()));
    return designer != nullptr;
  }
};

// A designer painted into a bitmap width wide and height high, which check
// looks at (with the bitmap's context): its design area, then its fields'
// windows over it, the lowest first, as the window layer paints them.
template <typename F>
void paintdesigner(tqfRepModClient* designer, int32_t width, int32_t height, F check) {
  auto* page = GDIcreateBitmap(width, height, 32);
  HDCstruct* dc = nullptr;
  GDIcreateScreenDC(&dc);
  GDIselectBitmap(dc, page);
  WNDpaintStruct ps{};
  ps.dc = dc;
  designer->paint(designer->hwnd(), &ps);
  qrect origin{};
  WNDgetWindowRect(designer->hwnd(), &origin);
  // The children are clipped to the designer's client area, as on the
  // screen, and theirs (the objects on the paper) to their parent's.
  qrect inside{};
  WNDgetClientRect(designer->hwnd(), &inside);
  const qrect area{0, 0, std::min(height - 1, inside.bottom), std::min(width - 1, inside.right)};
  // (The window layer's first child and next window.)
  constexpr unsigned kFirstChild = 1, kNextWindow = 4;
  const auto paintchildren = [&](const auto& self, HWNDstruct* parent, const qrect& within) -> void {
    std::vector<HWNDstruct*> children;
    for (HWNDstruct* w = WNDgetWindow(parent, kFirstChild); w != nullptr; w = WNDgetWindow(w, kNextWindow))
      if (tqfld::fromHwnd(w) != nullptr && (WNDgetWindowLong(w, -16) & kWSvisible)) children.push_back(w);
    // The first window is the topmost.
    for (auto w = children.rbegin(); w != children.rend(); ++w) {
      qrect r{};
      WNDgetWindowRect(*w, &r);
      qrect target{r.top - origin.top, r.left - origin.left, r.bottom - origin.top, r.right - origin.left};
      qrect clip = within;
      if (void* painting = WNDchildPaintBegin(nullptr, designer->hwnd(), dc, *w, &target, &clip)) {
        WNDpaintStruct child{};
        child.dc = dc;
        tqfld::fromHwnd(*w)->paint(*w, &child);
        WNDchildPaintEnd(painting);
      }
      const qrect inner{std::max(within.top, target.top), std::max(within.left, target.left),
                        std::min(within.bottom, target.bottom), std::min(within.right, target.right)};
      if (inner.bottom >= inner.top && inner.right >= inner.left) self(self, *w, inner);
    }
  };
  paintchildren(paintchildren, designer->hwnd(), area);
  check(dc);
  GDIselectBitmap(dc, nullptr);
  GDIdeleteScreenDC(dc);
  GDIdeleteBitmap(page);
}

// Whether column x of a painted designer holds, from top to bottom, a dot
// of the grey frame a designed field shows where it lies.
inline bool greyframeat(HDCstruct* dc, int32_t x, int32_t top, int32_t bottom) {
  const uint32_t grey = GDIresolveColor(0x80000034) & 0xFFFFFFu;
  for (int32_t y = top; y <= bottom; ++y)
    if ((GDIgetPixel(dc, x, y) & 0xFFFFFFu) == grey) return true;
  return false;
}
