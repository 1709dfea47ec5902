// The scrolling of page panes and of forms with scroll bars: each page
// (and the form) keeps its positions in units of 8 pixels, ranges come
// from the area and the objects it holds, objects inside are shown and hit
// shifted by the positions of the panes above them and of their form, and
// a focused object is scrolled into view.

#include <algorithm>

#include "webclient/twexform.h"

namespace {

// A range's position before the page runs past its end.
int32_t lastPosition(int32_t max, int32_t page) { return std::max(0, max - page + 1); }

// The new position that shows the units from start to end: the start when
// it lies before the position, else the position when the end shows, else
// the end at the page's last unit (but never past the start).
int32_t positionShowing(int32_t start, int32_t end, int32_t pos, int32_t page) {
  if (start < pos) return start;
  if (end < pos + page) return pos;
  return std::min(end - page + 1, start);
}

}  // namespace

void tTWEXobj::paneClient(int32_t& x, int32_t& y, int32_t& w, int32_t& h) const {
  x = left;
  y = top;
  w = width;
  h = height;
}

void tTWEXpagePaneObj::paneClient(int32_t& x, int32_t& y, int32_t& w, int32_t& h) const {
  x = left;
  y = top;
  w = std::max(0, width - ((paneFlags & kPaneVScroll) ? kScrollBarWidth : 0));
  h = std::max(0, height - ((paneFlags & kPaneHScroll) ? kScrollBarWidth : 0));
}

int32_t tTWEXpagePaneObj::pageUnits(bool vertical) const {
  int32_t x = 0, y = 0, w = 0, h = 0;
  paneClient(x, y, w, h);
  return std::max(1, (vertical ? h : w) / kScrollUnit);
}

void tTWEXpagePaneObj::thumb(bool vertical, int32_t& start, int32_t& length) const {
  int32_t x = 0, y = 0, w = 0, h = 0;
  paneClient(x, y, w, h);
  const int32_t track = vertical ? h : w;
  const int32_t units = std::max(1, (vertical ? vMax : hMax) + 1);
  length = std::clamp(track * pageUnits(vertical) / units, std::min(track, kScrollBarWidth), track);
  const int32_t room = track - length, last = lastPosition(vertical ? vMax : hMax, pageUnits(vertical));
  start = last > 0 ? room * scrollPosition(vertical) / last : 0;
}

bool tTWEXpagePaneObj::scrollBarClick(int32_t x, int32_t y) {
  if (!(paneFlags & (kPaneVScroll | kPaneHScroll))) return false;
  int32_t dx = 0, dy = 0;
  scrollShift(dx, dy);
  x += dx;
  y += dy;
  int32_t cx = 0, cy = 0, cw = 0, ch = 0;
  paneClient(cx, cy, cw, ch);
  const bool onV = (paneFlags & kPaneVScroll) && x >= cx + cw && x < left + width && y >= top && y < cy + ch;
  const bool onH = (paneFlags & kPaneHScroll) && y >= cy + ch && y < top + height && x >= left && x < cx + cw;
  if (!onV && !onH) return false;
  int32_t start = 0, length = 0;
  thumb(onV, start, length);
  const int32_t along = onV ? y - cy : x - cx;
  const int32_t step = along < start ? -pageUnits(onV) : along >= start + length ? pageUnits(onV) : 0;
  if (step) scrollPages(onV, scrollPosition(onV) + step, false);
  return true;
}

void tTWEXpagePaneObj::setScrollRanges() {
  int32_t right = left + width, bottom = top + height;
  bool children = false;
  if (form)
    for (const auto& o : form->objects())
      if (o->containerField() == this) {
        children = true;
        right = std::max(right, o->left + o->width);
        bottom = std::max(bottom, o->top + o->height);
      }
  // With objects the extent has room for a step more at its right and bottom.
  const int32_t grow = children ? kScrollUnit : 0;
  hMax = (right + grow - left) / kScrollUnit - 1;
  vMax = (bottom + grow - top) / kScrollUnit - 1;
  pageHPos.resize(static_cast<size_t>(std::max<int16_t>(pageCount, 0)));
  pageVPos.resize(pageHPos.size());
  for (int32_t& p : pageHPos) p = std::clamp(p, 0, lastPosition(hMax, pageUnits(false)));
  for (int32_t& p : pageVPos) p = std::clamp(p, 0, lastPosition(vMax, pageUnits(true)));
}

void tTWEXpagePaneObj::scrollPages(bool vertical, int32_t position, bool all) {
  setScrollRanges();
  const int32_t to = std::clamp(position, 0, lastPosition(vertical ? vMax : hMax, pageUnits(vertical)));
  std::vector<int32_t>& pages = vertical ? pageVPos : pageHPos;
  if (all) {
    for (int32_t& p : pages) p = to;
  } else if (currentPage >= 1 && currentPage <= static_cast<int32_t>(pages.size())) {
    pages[static_cast<size_t>(currentPage) - 1] = to;
  }
}

int32_t tTWEXpagePaneObj::scrollPosition(bool vertical) const {
  const std::vector<int32_t>& pos = vertical ? pageVPos : pageHPos;
  if (pos.empty()) return 0;
  const int32_t page = currentPage >= 1 && currentPage <= static_cast<int32_t>(pos.size()) ? currentPage : 1;
  return pos[static_cast<size_t>(page) - 1];
}

void tTWEXobj::scrollShift(int32_t& dx, int32_t& dy) const {
  dx = dy = 0;
  for (const tTWEXobj* p = containerField(); p; p = p->containerField()) {
    dx += kScrollUnit * p->scrollPosition(false);
    dy += kScrollUnit * p->scrollPosition(true);
  }
  // The form's own bars move everything it holds.
  if (form) {
    dx += kScrollUnit * form->scrollPosition(false);
    dy += kScrollUnit * form->scrollPosition(true);
  }
}

bool tTWEXobj::insidePanes(int32_t x, int32_t y) const {
  for (const tTWEXobj* p = containerField(); p; p = p->containerField()) {
    if (!p->pagePane()) continue;
    int32_t dx = 0, dy = 0, cx = 0, cy = 0, cw = 0, ch = 0;
    p->scrollShift(dx, dy);
    p->paneClient(cx, cy, cw, ch);
    if (x + dx < cx || y + dy < cy || x + dx >= cx + cw || y + dy >= cy + ch) return false;
  }
  return true;
}

int32_t tTWEXobj::shownLeft() const {
  int32_t dx = 0, dy = 0;
  scrollShift(dx, dy);
  return left - dx;
}

int32_t tTWEXobj::shownTop() const {
  int32_t dx = 0, dy = 0;
  scrollShift(dx, dy);
  return top - dy;
}

void tTWEXobj::scrollToView() {
  // The object's rectangle relative to each pane above, in the pane's
  // unscrolled pixels; each pane that scrolls moves it for the next.
  int32_t shiftX = 0, shiftY = 0;
  for (tTWEXobj* o = containerField(); o; o = o->containerField()) {
    tTWEXpagePaneObj* p = o->pagePane();
    if (!p || p->currentPage < 1) continue;
    p->setScrollRanges();
    const size_t page = static_cast<size_t>(p->currentPage) - 1;
    if (page >= p->pageVPos.size()) continue;
    const struct {
      bool on, vertical;
      int32_t start, end;
    } bars[] = {
        {(p->paneFlags & tTWEXpagePaneObj::kPaneVScroll) != 0, true, top - shiftY - p->top, top - shiftY - p->top + height - 1},
        {(p->paneFlags & tTWEXpagePaneObj::kPaneHScroll) != 0, false, left - shiftX - p->left, left - shiftX - p->left + width - 1},
    };
    for (const auto& b : bars) {
      if (!b.on) continue;
      int32_t& pos = (b.vertical ? p->pageVPos : p->pageHPos)[page];
      const int32_t wanted = positionShowing(b.start / kScrollUnit, b.end / kScrollUnit, pos, p->pageUnits(b.vertical));
      pos = std::clamp(wanted, 0, lastPosition(b.vertical ? p->vMax : p->hMax, p->pageUnits(b.vertical)));
    }
    shiftX += kScrollUnit * p->pageHPos[page];
    shiftY += kScrollUnit * p->pageVPos[page];
  }
  // Then the form's own bars, for where the object now shows in it.
  if (form && form->scrollFlags) {
    tTWEXobj shown;
    shown.left = left - shiftX;
    shown.top = top - shiftY;
    shown.width = width;
    shown.height = height;
    form->scrollToView(shown);
  }
}

// The form's own scrolling.

int32_t tTWEXform::clientWidth() const { return std::max(0, width - ((scrollFlags & kFormVScroll) ? kFormBarWidth : 0)); }

int32_t tTWEXform::clientHeight() const {
  return std::max(0, height - ((scrollFlags & kFormHScroll) ? kFormBarWidth : 0));
}

int32_t tTWEXform::pageUnits(bool vertical) const {
  return std::max(1, (vertical ? clientHeight() : clientWidth()) / tTWEXobj::kScrollUnit);
}

int32_t tTWEXform::lastPosition(bool vertical) const {
  return ::lastPosition(vertical ? vMax : hMax, pageUnits(vertical));
}

void tTWEXform::setFormScrollRange() {
  int32_t right = 0, bottom = 0;
  for (const auto& o : mObjects)
    if (!o->containerField()) {
      right = std::max(right, o->left + o->width);
      bottom = std::max(bottom, o->top + o->height);
    }
  hMax = (right + 1) / tTWEXobj::kScrollUnit;
  vMax = (bottom + 1) / tTWEXobj::kScrollUnit;
  hPos = std::clamp(hPos, 0, lastPosition(false));
  vPos = std::clamp(vPos, 0, lastPosition(true));
}

bool tTWEXform::scroll(bool vertical, uint32_t code, uint32_t position) {
  enum : uint32_t { kUnitBack, kUnitOn, kPageBack, kPageOn, kTrack, kThumb, kStart, kEnd, kEndScroll };
  if (!(scrollFlags & (vertical ? kFormVScroll : kFormHScroll))) return false;
  // (Objects moved or resized since change the range.)
  setFormScrollRange();
  int32_t& pos = vertical ? vPos : hPos;
  const int32_t page = (vertical ? clientHeight() : clientWidth()) / tTWEXobj::kScrollUnit;
  int32_t to = 0;
  switch (code) {
    case kUnitBack: to = pos - 1; break;
    case kUnitOn: to = pos + 1; break;
    case kPageBack: to = pos - page; break;
    case kPageOn: to = pos + page; break;
    case kTrack:
    case kThumb: to = static_cast<int16_t>(position & 0xFFFF); break;
    case kStart: to = 0; break;
    case kEnd: to = lastPosition(vertical); break;
    case kEndScroll: return false;
    default: break;
  }
  pos = std::clamp(to, 0, lastPosition(vertical));
  return true;
}

void tTWEXform::setScrollBar(bool vertical, bool on) {
  const uint32_t bit = vertical ? kFormVScroll : kFormHScroll;
  scrollFlags = on ? scrollFlags | bit : scrollFlags & ~bit;
  if (!on) (vertical ? vPos : hPos) = 0;
  setFormScrollRange();
}

void tTWEXform::thumb(bool vertical, int32_t& start, int32_t& length) const {
  const int32_t track = vertical ? clientHeight() : clientWidth();
  const int32_t units = std::max(1, (vertical ? vMax : hMax) + 1);
  length = std::clamp(track * pageUnits(vertical) / units, std::min(track, kFormBarWidth), track);
  const int32_t room = track - length, last = lastPosition(vertical);
  start = last > 0 ? room * scrollPosition(vertical) / last : 0;
}

bool tTWEXform::scrollBarClick(int32_t x, int32_t y) {
  const int32_t cw = clientWidth(), ch = clientHeight();
  const bool onV = (scrollFlags & kFormVScroll) && x >= cw && x < width && y >= 0 && y < ch;
  const bool onH = (scrollFlags & kFormHScroll) && y >= ch && y < height && x >= 0 && x < cw;
  if (!onV && !onH) return false;
  int32_t start = 0, length = 0;
  thumb(onV, start, length);
  const int32_t along = onV ? y : x;
  constexpr uint32_t kPageBack = 2, kPageOn = 3;
  if (along < start) scroll(onV, kPageBack, 0);
  else if (along >= start + length) scroll(onV, kPageOn, 0);
  return true;
}

void tTWEXform::scrollToView(const tTWEXobj& o) {
  // o's rectangle in the form's unscrolled pixels.
  const struct {
    uint32_t bit;
    bool vertical;
    int32_t start, end;
  } bars[] = {{kFormVScroll, true, o.top, o.top + o.height - 1}, {kFormHScroll, false, o.left, o.left + o.width - 1}};
  setFormScrollRange();
  for (const auto& b : bars) {
    if (!(scrollFlags & b.bit)) continue;
    int32_t& pos = b.vertical ? vPos : hPos;
    const int32_t wanted = positionShowing(b.start / tTWEXobj::kScrollUnit, b.end / tTWEXobj::kScrollUnit, pos,
                                           pageUnits(b.vertical));
    pos = std::clamp(wanted, 0, lastPosition(b.vertical));
  }
}
