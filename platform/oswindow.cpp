// Top-level windows: their SDL windows, back buffers and device contexts,
// the front-to-back list, the update region, and the copy that shows what
// changed in a back buffer.

#include "platform/oswindow.h"

#include <SDL2/SDL.h>
#include <cairo.h>

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>

#include "platform/gdi.h"
#include "platform/hiddenupdate.h"
#include "platform/hwnd.h"
#include "platform/xerrors.h"
#include "platform/xtooltip.h"

namespace {

std::vector<OSwindow*>& windows() {
  static std::vector<OSwindow*> list;
  return list;
}

// Ids of windows that have no SDL window count down from the top, so that
// they never meet an SDL window's id.
uint32_t gOwnIds = 0xFFFFFFFFu;

enum class video { unknown, up, none };
video gVideo = video::unknown;

const char* drivername() { return std::getenv("SDL_VIDEODRIVER"); }

bool pretendDriver(const char* d) { return d && (std::strcmp(d, "offscreen") == 0 || std::strcmp(d, "dummy") == 0); }

bool directCopyDriver(const char* d) { return pretendDriver(d) || (d && std::strcmp(d, "x11") == 0); }

void flushToWindow(HDCstruct*, void* data) { static_cast<OSwindow*>(data)->present(); }

// A changed area of more rectangles than this is copied as its bounds:
// each rectangle costs the platform a call of its own.
constexpr int32_t kMaxCopyRects = 32;
// Bytes of a back buffer pixel (Cairo's ARGB32).
constexpr int kSourceDepth = 4;

}  // namespace

// An empty DISPLAY (as "DISPLAY= zemra" leaves it) names no display: SDL
// would try each of its drivers, and the Wayland library says on the error
// stream that it found none.
bool OSdisplaynamed() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* v = std::getenv(name); v && *v) return true;
  return false;
}

bool OSvideo() {
  if (gVideo != video::unknown) return gVideo == video::up;
  gVideo = video::none;
  const char* d = drivername();
  const bool named = d && *d;
  if (!named && !OSdisplaynamed()) return false;
  // The program handles its own signals: SDL must not turn an interrupt
  // into a quit event of its own.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Nor the last window closed: the program's main window closed is its
  // quit request, a document window closed is only that.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  // A wake-up that finds its window closed must not end the program.
  xerrors::install();
  // The back buffers are copied straight into the windows, only what
  // changed. Left to itself, SDL shows each copy through a GL texture: the
  // offscreen driver through a software renderer, and X11 redraws the whole
  // window on every copy (in software where there is no GPU, as under
  // Xvfb). The user's own setting of the hint still wins.
  if (directCopyDriver(SDL_GetCurrentVideoDriver())) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  gVideo = video::up;
  return true;
}

bool OSdisplay() {
  if (!OSvideo()) return false;
  const char* d = SDL_GetCurrentVideoDriver();
  return d && !pretendDriver(d);
}

bool OSdisplayUp() { return gVideo == video::up && OSdisplay(); }

OSwindow::OSwindow(const qrect& r, uint32_t attributes, int32_t windowclass)
    : mBounds(r), mAttributes(attributes), mClass(windowclass) {
  if (mBounds.right < mBounds.left) mBounds.right = mBounds.left;
  if (mBounds.bottom < mBounds.top) mBounds.bottom = mBounds.top;
  if (OSvideo()) {
    uint32_t flags = SDL_WINDOW_HIDDEN;
    if (mAttributes & (kOSresizable | kOSliveResize)) flags |= SDL_WINDOW_RESIZABLE;
    if (floating()) flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR;
    // SDL's tooltip and pop-up menu need no parent window (its X11 driver
    // makes them windows the window manager leaves alone: no frame, and
    // no focus given them); an overlay is a pop-up menu's kind.
    if (mClass == kOSclassHelp) flags |= SDL_WINDOW_TOOLTIP;
    if (mClass == kOSclassOverlay) flags |= SDL_WINDOW_POPUP_MENU;
    mSDL = SDL_CreateWindow("", mBounds.left, mBounds.top, width(), height(), flags);
    if (mSDL && mClass == kOSclassHelp) xtooltip::letinputthrough(mSDL);
  }
  mId = mSDL ? SDL_GetWindowID(mSDL) : gOwnIds--;
  makebuffer();
  windows().push_back(this);
}

OSwindow::~OSwindow() {
  WNDsetHiddenUpdate(this, nullptr);
  // A window tree that outlives its window is no longer attached to it.
  if (tree && tree->window == this) tree->window = nullptr;
  auto& list = windows();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  GDIdeleteSurfaceDC(mDC);
  cairo_surface_destroy(mBuffer);
  if (mSDL) SDL_DestroyWindow(mSDL);
}

void OSwindow::makebuffer() {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width(), height());
  // Overlays start transparent, other windows white.
  cairo_t* cr = cairo_create(s);
  if (mClass == kOSclassOverlay) {
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  } else {
    cairo_set_source_rgb(cr, 1, 1, 1);
  }
  cairo_paint(cr);
  cairo_destroy(cr);
  if (mDC) {
    // The context keeps its state; only its surface changes.
    GDIdeleteSurfaceDC(mDC);
  }
  if (mBuffer) cairo_surface_destroy(mBuffer);
  mBuffer = s;
  mDC = GDIcreateSurfaceDC(kHDCwindow, s);
  mDC->flushproc = flushToWindow;
  mDC->flushdata = this;
  mDC->changed = &mChanged;
  changedall();
}

void OSwindow::changedall() { mChanged.setrect(whole()); }

_cairo_surface* OSwindow::backbuffer() {
  changedall();
  return mBuffer;
}

_cairo_surface* OSwindow::backbuffer(const qrgn& changing) {
  qrgn in(changing);
  in.intersect(whole());
  mChanged.unite(in);
  return mBuffer;
}

const std::vector<OSwindow*>& OSwindow::all() { return windows(); }

bool OSwindow::isValid(const OSwindow* w) {
  const auto& list = windows();
  return w && std::find(list.begin(), list.end(), w) != list.end();
}

OSwindow* OSwindow::at(qpoint p) {
  for (OSwindow* w : windows()) {
    if (!w->mVisible || w->floating()) continue;
    const qrect& b = w->mBounds;
    if (p.v >= b.top && p.v <= b.bottom && p.h >= b.left && p.h <= b.right) return w;
  }
  return nullptr;
}

OSwindow* OSwindow::fromid(uint32_t id) {
  for (OSwindow* w : windows())
    if (w->mId == id) return w;
  return nullptr;
}

void OSwindow::setbounds(const qrect& r) {
  const bool resized = r.right - r.left != mBounds.right - mBounds.left || r.bottom - r.top != mBounds.bottom - mBounds.top;
  mBounds = r;
  if (mBounds.right < mBounds.left) mBounds.right = mBounds.left;
  if (mBounds.bottom < mBounds.top) mBounds.bottom = mBounds.top;
  if (mSDL) {
    SDL_SetWindowPosition(mSDL, mBounds.left, mBounds.top);
    if (resized) SDL_SetWindowSize(mSDL, width(), height());
    followplace();
  }
  if (resized) {
    makebuffer();
    mUpdate.setrect(whole());
  }
}

void OSwindow::followplace() {
  int x = mBounds.left, y = mBounds.top;
  SDL_GetWindowPosition(mSDL, &x, &y);
  mBounds.right += x - mBounds.left;
  mBounds.bottom += y - mBounds.top;
  mBounds.left = x;
  mBounds.top = y;
}

qrect OSwindow::frameinsets() const {
  int top = 0, left = 0, bottom = 0, right = 0;
  if (mSDL == nullptr || SDL_GetWindowBordersSize(mSDL, &top, &left, &bottom, &right) != 0) return qrect{};
  return qrect{top, left, bottom, right};
}

void OSwindow::move(int32_t left, int32_t top) {
  setbounds(qrect{top, left, top + height() - 1, left + width() - 1});
}

void OSwindow::show(bool on) {
  if (mVisible == on) return;
  mVisible = on;
  // A help tag or an overlay is mapped as it is, leaving the keyboard
  // where it was.
  if (mSDL && !(floating() && xtooltip::map(mSDL, on))) {
    if (on)
      SDL_ShowWindow(mSDL);
    else
      SDL_HideWindow(mSDL);
  }
  if (on) {
    mUpdate.setrect(whole());
    changedall();
  }
}

void OSwindow::tofront() {
  auto& list = windows();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  list.insert(list.begin(), this);
  if (mSDL && mVisible) SDL_RaiseWindow(mSDL);
}

void OSwindow::takefocus() {
  if (mSDL == nullptr || !mVisible || mClass == kOSclassHelp) return;
  if (SDL_SetWindowInputFocus(mSDL) != 0) SDL_RaiseWindow(mSDL);
  mFocusRequests++;
}

void OSwindow::settitle(const std::string& utf8) {
  if (mSDL) SDL_SetWindowTitle(mSDL, utf8.c_str());
}

void OSwindow::invalidate(const qrgn& r) {
  qrgn in(r);
  in.intersect(whole());
  mUpdate.unite(in);
  mChanged.unite(in);
  if (!mVisible && !in.empty()) WNDreportHiddenUpdate(this, in.bounds());
}

namespace {
std::vector<std::pair<OSwindow*, WNDhiddenUpdate>>& hiddenreports() {
  static std::vector<std::pair<OSwindow*, WNDhiddenUpdate>> reports;
  return reports;
}
}  // namespace

void WNDsetHiddenUpdate(OSwindow* window, WNDhiddenUpdate report) {
  auto& reports = hiddenreports();
  std::erase_if(reports, [window](const auto& r) { return r.first == window; });
  if (window != nullptr && report) reports.emplace_back(window, std::move(report));
}

void WNDreportHiddenUpdate(OSwindow* window, const qrect& area) {
  // Copied: a report may change the reports.
  for (const auto& [w, report] : hiddenreports())
    if (w == window) {
      const WNDhiddenUpdate copy = report;
      copy(area);
      return;
    }
}

void OSwindow::validate(const qrgn& r) { mUpdate.subtract(r); }

qrgn OSwindow::takeupdate() {
  qrgn taken(mUpdate);
  mUpdate.setempty();
  return taken;
}

void OSwindow::present() {
  mPresents++;
  if (!mSDL || !mVisible) return;
  SDL_Surface* target = SDL_GetWindowSurface(mSDL);
  if (!target) return;
  // A surface the platform made afresh holds none of the window's pixels.
  if (target != mShown || target->w != mShownWidth || target->h != mShownHeight) changedall();
  mShown = target;
  mShownWidth = target->w;
  mShownHeight = target->h;
  qrgn area;
  area.swap(mChanged);
  // What is drawn from now on counts again, under the clip it uses now.
  mDC->changenoted = false;
  area.intersect(qrect{0, 0, std::min(target->h, height()) - 1, std::min(target->w, width()) - 1});
  if (area.empty()) return;
  if (area.count() > kMaxCopyRects) area.setrect(area.bounds());
  cairo_surface_flush(mBuffer);
  const uint8_t* from = cairo_image_surface_get_data(mBuffer);
  const int stride = cairo_image_surface_get_stride(mBuffer);
  auto* to = static_cast<uint8_t*>(target->pixels);
  const int depth = target->format->BytesPerPixel;
  std::vector<SDL_Rect> rects;
  rects.reserve(static_cast<size_t>(area.count()));
  for (int32_t i = 0; i < area.count(); i++) {
    const qrect r = area.rect(i);
    const SDL_Rect copy{r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1};
    SDL_ConvertPixels(copy.w, copy.h, SDL_PIXELFORMAT_ARGB8888, from + r.top * stride + r.left * kSourceDepth, stride,
                      target->format->format, to + r.top * target->pitch + r.left * depth, target->pitch);
    rects.push_back(copy);
  }
  SDL_UpdateWindowSurfaceRects(mSDL, rects.data(), static_cast<int>(rects.size()));
}
