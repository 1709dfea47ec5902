// Scroll bars: ranges and positions (headings read their body's), the
// bars' rectangles beside the client area (clear of the grow box), their
// drawing in the program's theme, tracking a click with the messages it
// sends, and scrolling a window's content and children.

#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/hwndint.h"
#include "platform/wndtheme.h"
#include "platform/wndevents.h"

namespace {

using namespace wndint;

// Mouse tracking of a pressed arrow or page area repeats after this long,
// then at this interval, while the mouse stays in it.
constexpr int32_t kRepeatDelayMs = 300, kRepeatMs = 60;

bool isHeading(const HWNDstruct* h) {
  return h->componentid == kCompColumnHeading || h->componentid == kCompRowHeading;
}

// The first body among the heading's siblings wins. The answer is null when the heading has no
// parent or no body stands beside it, and the getters then report zeros.
HWNDstruct* bodyOf(const HWNDstruct* heading) {
  if (!heading->parent) return nullptr;
  for (HWNDstruct* c = heading->parent->child; c; c = c->next)
    if (c->componentid == kCompBody) return c;
  return nullptr;
}

// Relies on each vertical entry of the scroll array coming right after its horizontal twin.
int idx(bool vertical, int horizontalIndex) { return horizontalIndex + (vertical ? 1 : 0); }

// maxpos is the highest position the bar can take, not the end of the range: a range of 0 to 99
// with a page of 10 has maxpos 90. When min equals maxpos there is nothing to scroll.
struct bardata {
  int32_t pos, min, maxpos, page;
};

bardata dataOf(HWNDstruct* h, bool vertical) {
  return bardata{h->scroll[idx(vertical, kScrollHPos)], h->scroll[idx(vertical, kScrollHMin)],
                 h->scroll[idx(vertical, kScrollHMax)], h->scroll[idx(vertical, kScrollHPage)]};
}

unsigned barMessage(bool vertical) { return vertical ? kWMvScroll : kWMhScroll; }

bool active(HWNDstruct* h) {
  OSwindow* w = oswindow(h);
  return w && w->active() && !h->childpaint;
}

// Draws nothing when the window lacks this bar's style. A bar without room to scroll is drawn
// inactive, even in an active window.
void drawBar(HWNDstruct* h, HDCstruct* dc, bool vertical, int32_t pressed) {
  GDIplatformRect r;
  if (!scrollBarRect(h, vertical, r)) return;
  const bardata d = dataOf(h, vertical);
  theme::drawScrollBar(dc, toq(r), vertical, d.min, d.maxpos, d.pos, d.page, active(h) && d.min < d.maxpos, pressed);
}

// Draws a bar now, outside a paint, clipped to the window's visible frame.
void redrawBar(HWNDstruct* h, bool vertical, int32_t pressed = 0) {
  if (!isDrawable(h)) return;
  if (!(h->style & (vertical ? kWSvScroll : kWShScroll))) return;
  HDCstruct* dc = windowdc(h);
  // The current context is kept and made current again at the end, as this can run in the middle
  // of a caller's own drawing.
  HDCstruct* saved = gCurHDC;
  GDIcheckPort(dc);
  SetPortOrigin(dc, 0, 0);
  qrgn frame;
  getVisibleRegion(h, kRgnFrame, frame);
  GDIsetClipRgn(dc, &frame);
  drawBar(h, dc, vertical, pressed);
  GDIclearClip(dc);
  GDIcheckPort(saved);
  // No flush while a bar is tracked. trackScrollBar clears the marks before its last redraw, so
  // that one does flush.
  if (!(h->state & (kWSTvTracked | kWSThTracked))) GDIflushDC(dc);
}

// Walks the whole tree below h, a parent before its children. Only windows with the play style get
// the message, and h itself never does.
void playMessage(HWNDstruct* h, unsigned msg) {
  for (HWNDstruct* c = h->child; c; c = c->next) {
    if (c->exstyle & kWSEplayMessages) WNDsendMessage(c, msg, 0, 0);
    if (WNDisValid(c)) playMessage(c, msg);
  }
}

unsigned long codeOfPart(int32_t part) {
  switch (part) {
    case theme::kPartUpArrow:
      return kSBlineUp;
    case theme::kPartDownArrow:
      return kSBlineDown;
    case theme::kPartPageUp:
      return kSBpageUp;
    case theme::kPartPageDown:
      return kSBpageDown;
    default:
      return kSBthumbTrack;
  }
}

// Copies the pixels of a region (port coordinates) by dx, dy within the
// back buffer; answers the part of the region the copy left uncovered.
qrgn scrollPixels(OSwindow* w, const qrgn& region, int32_t dx, int32_t dy) {
  // Only pixels whose source also lies in the region can be copied. With rows 0 to 99 and dy -10,
  // the shifted region is -10 to 89, dest is 0 to 89, and rows 90 to 99 are left uncovered.
  qrgn moved(region);
  moved.offset(dx, dy);
  qrgn dest(region);
  dest.intersect(moved);
  qrgn uncovered(region);
  uncovered.subtract(dest);
  cairo_surface_t* s = w->backbuffer(dest);
  // Cairo must finish pending drawing before the pixels are touched directly, and must be told of
  // the change afterwards (the mark_dirty below).
  cairo_surface_flush(s);
  auto* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  const qrect b = region.bounds();
  const int32_t bw = b.right - b.left + 1;
  // Source and destination overlap, so the old pixels are copied out first; moving rows in place
  // could overwrite some before they are read.
  std::vector<uint32_t> copy(static_cast<size_t>(bw) * static_cast<size_t>(b.bottom - b.top + 1));
  for (int32_t y = b.top; y <= b.bottom; y++)
    std::memcpy(&copy[static_cast<size_t>(y - b.top) * bw], data + y * stride + b.left * 4, static_cast<size_t>(bw) * 4);
  // Each destination pixel reads from its place less dx, dy: with dy -10, row 0 takes old row 10.
  // The source lies within the region's bounds because dest was cut to the shifted region.
  for (int32_t i = 0; i < dest.count(); i++) {
    const qrect r = dest.rect(i);
    const int32_t n = r.right - r.left + 1;
    for (int32_t y = r.top; y <= r.bottom; y++)
      std::memcpy(data + y * stride + r.left * 4, &copy[static_cast<size_t>(y - dy - b.top) * bw + (r.left - dx - b.left)],
                  static_cast<size_t>(n) * 4);
  }
  cairo_surface_mark_dirty(s);
  return uncovered;
}

}  // namespace

namespace wndint {

// Answers false, leaving r untouched, when the window has no such bar. The bar lies just outside
// the client rectangle. With both bars shown each is one pixel longer, so that a vertical bar on
// the right meets the horizontal one at the corner.
bool scrollBarRect(HWNDstruct* h, bool vertical, GDIplatformRect& r) {
  const bool hasv = (h->style & kWSvScroll) != 0, hash = (h->style & kWShScroll) != 0;
  if (vertical ? !hasv : !hash) return false;
  const bool left = (h->exstyle & kWSEscrollLeft) != 0;
  const GDIplatformRect& c = h->crect;
  if (vertical) {
    r.top = c.top;
    r.bottom = static_cast<int16_t>(c.bottom + (hash ? 1 : 0));
    r.left = left ? static_cast<int16_t>(c.left - kScrollBarWidth) : c.right;
    r.right = static_cast<int16_t>(r.left + kScrollBarWidth);
  } else {
    r.left = c.left;
    r.right = static_cast<int16_t>(c.right + (hasv ? 1 : 0));
    r.top = c.bottom;
    r.bottom = static_cast<int16_t>(c.bottom + kScrollBarWidth);
  }
  OSwindow* w = oswindow(h);
  // Two bars together already leave the corner free, so neither is shortened, except that a
  // vertical bar on the left is still tested.
  if (w && (w->attributes() & (kOSresizable | kOSliveResize)) && (!(hasv && hash) || (vertical && left))) {
    const GDIplatformRect grow{static_cast<int16_t>(w->height() - kOSgrowBox), static_cast<int16_t>(w->width() - kOSgrowBox),
                               static_cast<int16_t>(w->height()), static_cast<int16_t>(w->width())};
    // The bar ends where the grow box begins: a bar from 0 to 200 with the box's top at 185 ends
    // at 185. One that starts below that, at 190, becomes empty instead of turning inside out.
    if (vertical && grow.left < r.right && grow.right > r.left && grow.top < r.bottom) r.bottom = std::max(r.top, grow.top);
    if (!vertical && grow.top < r.bottom && grow.bottom > r.top && grow.left < r.right) r.right = std::max(r.left, grow.left);
  }
  if (h->childpaint) {
    const qrect f = frameRect(h);
    offsetrect(r, f.top - h->wrect.top, f.left - h->wrect.left);
  }
  return true;
}

// A tracked bar is skipped, since painting it here with no pressed part would wipe out its pressed
// look.
void drawScrollBars(HWNDstruct* h, HDCstruct* dc, bool) {
  for (bool vertical : {true, false}) {
    if (h->state & (vertical ? kWSTvTracked : kWSThTracked)) continue;
    drawBar(h, dc, vertical, 0);
  }
}

// Runs its own mouse loop until the tracking ends; port is the point of the press in port
// coordinates. Every message sent may destroy the window, so h is checked again before it is used
// further.
void trackScrollBar(HWNDstruct* h, bool vertical, qpoint port) {
  playMessage(h, kWMtrackStart);
  if (!WNDisValid(h)) return;
  const uint32_t mark = vertical ? kWSTvTracked : kWSThTracked;
  h->state |= mark;
  GDIplatformRect pr;
  const unsigned msg = barMessage(vertical);
  bardata d = dataOf(h, vertical);
  // A bar with nothing to scroll sends no scroll messages, but the track start and end messages
  // still go out.
  if (scrollBarRect(h, vertical, pr) && d.min < d.maxpos) {
    const qrect r = toq(pr);
    const int32_t part = theme::scrollPart(r, vertical, d.min, d.maxpos, d.pos, d.page, port);
    const qpoint origin = portorigin(h);
    if (part == theme::kPartThumb) {
      const int32_t start = d.pos, from = vertical ? port.v : port.h;
      int32_t value = start;
      redrawBar(h, vertical, part);
      WNDblockEvents(true);
      for (;;) {
        qpoint g;
        if (wndevents::nextMouse(g, -1) != 1 || !WNDisValid(h)) break;
        const int32_t at = vertical ? g.v - origin.v : g.h - origin.h;
        // The value comes from the starting position and the whole distance since the press, not
        // from step to step, so rounding does not add up and dragging back restores the start.
        const int32_t v = theme::scrollValueFor(r, vertical, d.min, d.maxpos, d.page, start, at - from);
        if (v == value) continue;
        value = v;
        WNDsendMessage(h, msg, kSBthumbTrack, static_cast<unsigned long>(value));
      }
      WNDblockEvents(false);
      // The final position is sent even if the thumb never moved, and the end of scrolling follows
      // it.
      if (WNDisValid(h)) WNDsendMessage(h, msg, kSBthumbPosition, static_cast<unsigned long>(value));
      if (WNDisValid(h)) WNDsendMessage(h, msg, kSBendScroll, 0);
    } else if (part != 0) {
      // The action at once, then repeated while the mouse stays there.
      qpoint at = port;
      int32_t wait = kRepeatDelayMs;
      WNDblockEvents(true);
      for (;;) {
        // Read again on each turn, because the message's handler may have changed the position or
        // range.
        d = dataOf(h, vertical);
        // Off the pressed part nothing is sent, but the loop goes on and resumes when the mouse
        // returns. Paging also stops by itself once the thumb arrives under the mouse, as the part
        // there is then no longer the page area.
        if (theme::scrollPart(r, vertical, d.min, d.maxpos, d.pos, d.page, at) == part) {
          redrawBar(h, vertical, part);
          WNDsendMessage(h, msg, codeOfPart(part), 0);
          if (!WNDisValid(h)) break;
        }
        qpoint g;
        // 1 is a mouse move and 2 ends the tracking; anything else lets the action repeat. Each
        // move starts another call with the full wait.
        int32_t step;
        while ((step = wndevents::nextMouse(g, wait)) == 1) at = qpoint{g.v - origin.v, g.h - origin.h};
        if (step == 2) break;
        wait = kRepeatMs;
      }
      WNDblockEvents(false);
      if (WNDisValid(h)) WNDsendMessage(h, msg, kSBendScroll, 0);
    }
  }
  if (!WNDisValid(h)) return;
  // The marks must go before the redraw, which would otherwise not be flushed.
  h->state &= ~(kWSTvTracked | kWSThTracked);
  redrawBar(h, vertical);
  playMessage(h, kWMtrackEnd);
}

}  // namespace wndint

using namespace wndint;

void WNDsetScrollRange(HWNDstruct* h, short bar, long min, long max, long page, unsigned char redraw) {
  if (!WNDisValid(h) || isHeading(h)) return;
  const bool vertical = bar == 1;
  const int32_t mn = static_cast<int32_t>(min), pg = static_cast<int32_t>(page);
  // max is the last unit of the range, so the top position is a page short of it: 0 to 99 with
  // page 10 gives 90. A range shorter than the page, 0 to 5, gives -4, raised to min. This keeps
  // min at or below maxpos, which the clamps here and in WNDsetScrollPos need.
  const int32_t maxpos = std::max(mn, static_cast<int32_t>(max) - pg + 1);
  int32_t& pos = h->scroll[idx(vertical, kScrollHPos)];
  const int32_t clamped = std::clamp(pos, mn, maxpos);
  // Sent before anything is stored, so the handler still reads the old range and position. Without
  // redraw the position is clamped silently.
  if (clamped != pos && redraw) WNDsendMessage(h, barMessage(vertical), kSBthumbPosition, static_cast<unsigned long>(clamped));
  if (!WNDisValid(h)) return;
  h->scroll[idx(vertical, kScrollHPage)] = pg;
  h->scroll[idx(vertical, kScrollHMin)] = mn;
  h->scroll[idx(vertical, kScrollHMax)] = maxpos;
  // Stored last, so it replaces a position the handler may have set.
  pos = clamped;
  if (redraw && !(h->state & (vertical ? kWSTvTracked : kWSThTracked))) redrawBar(h, vertical);
}

// Clamps to the stored range, so a new range must be set before a position beyond the old one. No
// message is sent.
void WNDsetScrollPos(HWNDstruct* h, short bar, long pos, unsigned char redraw) {
  if (!WNDisValid(h) || isHeading(h)) return;
  const bool vertical = bar == 1;
  h->scroll[idx(vertical, kScrollHPos)] =
      std::clamp(static_cast<int32_t>(pos), h->scroll[idx(vertical, kScrollHMin)], h->scroll[idx(vertical, kScrollHMax)]);
  if (redraw && !(h->state & (vertical ? kWSTvTracked : kWSThTracked))) redrawBar(h, vertical);
}

void WNDgetScrollRange(HWNDstruct* h, short bar, long* min, long* max, long* page) {
  long mn = 0, mx = 0, pg = 0;
  const bool vertical = bar == 1;
  HWNDstruct* from = WNDisValid(h) && isHeading(h) ? bodyOf(h) : WNDisValid(h) ? h : nullptr;
  if (from) {
    const bardata d = dataOf(from, vertical);
    mn = d.min;
    pg = d.page;
    // Undoes the sum in WNDsetScrollRange: 90 + 10 - 1 gives 99. A range shorter than its page
    // comes back as one full page: 0 to 5 with page 10 reads as 0 to 9.
    mx = d.maxpos + d.page - 1;
    // A heading scrolls along one axis only.
    if ((h->componentid == kCompColumnHeading && vertical) || (h->componentid == kCompRowHeading && !vertical))
      mx = mn;
  }
  if (min) *min = mn;
  if (max) *max = mx;
  if (page) *page = pg;
}

// A heading asked about the axis it does not scroll along answers its body's minimum.
void WNDgetScrollPos(HWNDstruct* h, short bar, long* pos) {
  if (!pos) return;
  *pos = 0;
  const bool vertical = bar == 1;
  HWNDstruct* from = WNDisValid(h) && isHeading(h) ? bodyOf(h) : WNDisValid(h) ? h : nullptr;
  if (!from) return;
  const bardata d = dataOf(from, vertical);
  *pos = ((h->componentid == kCompColumnHeading && vertical) || (h->componentid == kCompRowHeading && !vertical))
             ? d.min
             : d.pos;
}

// Positive dx and dy move the content right and down. Pixels are copied where possible and the
// rest is repainted before returning, with flushing held off until the end.
void WNDscrollWindow(HWNDstruct* h, long dx, long dy) {
  if (!WNDisValid(h)) return;
  GDIsetFlush(false);
  const int32_t x = static_cast<int32_t>(dx), y = static_cast<int32_t>(dy);
  caretMove(h, y, x);
  // The content moves; bars docked along the window's edges stay.
  for (HWNDstruct* c = h->child; c; c = c->next)
    if (!dockedWidth(c->componentid) && !dockedHeight(c->componentid)) offsetTree(c, y, x);
  if (isDrawable(h)) {
    // Only pixels the port has can move: a tree placed past the port's
    // edges has none there.
    qrgn region;
    getVisibleRegion(h, kRgnClientSib | kRgnPortVisible, region);
    if (!region.empty()) {
      OSwindow* w = oswindow(h);
      qrgn uncovered = scrollPixels(w, region, x, y);
      // The copied pixels are not relied on in these cases, and the whole region is repainted;
      // otherwise only the uncovered part is.
      const bool whole = (h->parent && !h->parent->parent) || region.count() > 1 ||
                         ((h->exstyle & kWSEgrowBox) && (h->border.style == 0 || (h->border.style >= 35 && h->border.style <= 37)));
      invalRgn(h, whole ? region : uncovered);
      // Painting happens at once, after the children have been offset, so they are drawn in their
      // new places. It may destroy the window, hence the check that follows.
      updatePass(h, true, nullptr, false);
    }
  }
  if (WNDisValid(h) && h->componentid == kCompBody && h->parent) {
    // Headings follow their body, each along its own axis. They are not bodies themselves, so the
    // recursion goes no deeper.
    for (HWNDstruct* c = h->parent->child; c; c = c->next) {
      if (c->componentid == kCompColumnHeading && x != 0) WNDscrollWindow(c, x, 0);
      if (c->componentid == kCompRowHeading && y != 0) WNDscrollWindow(c, 0, y);
    }
  }
  GDIsetFlush(true);
  if (WNDisValid(h)) GDIflushDC(windowdc(h));
}
