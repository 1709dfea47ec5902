// The program's theme, "zemra plain": flat faces with one-pixel edges,
// drawn pixel-exact through Cairo without antialiasing (the soft shadow
// alone is blended). Every part takes the rectangle, kind, state and
// adornments the layer gives and draws within it.

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/gdicolor.h"
#include "platform/pixmap.h"
#include "platform/screen.h"
#include "platform/wndtheme.h"

namespace theme {

namespace {

// Opens a drawing bracket: the state saved here is what end restores, so a caller has to pair the
// two and must not return in between. Colour, antialiasing and line settings made inside the
// bracket do not leak into later drawing.
cairo_t* begin(HDCstruct* dc) {
  GDIcheckPort(dc);
  dc->doCheckCGContext();
  cairo_save(dc->cr);
  cairo_set_antialias(dc->cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_operator(dc->cr, CAIRO_OPERATOR_OVER);
  return dc->cr;
}

void end(HDCstruct* dc) { cairo_restore(dc->cr); }

// The resolved colour holds red in its lowest byte, then green, then blue: 0x0000FF gives (1.0, 0,
// 0). fill resolves through the same call, so both ways of drawing agree on a colour.
void source(cairo_t* cr, uint32_t colour) {
  const uint32_t c = GDIresolveColor(colour);
  cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
}

// Edges are inclusive, hence the + 1: left 3 and right 5 cover three columns. The rectangle only
// joins the current path; nothing shows until the caller runs cairo_fill.
void box(cairo_t* cr, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (right < left || bottom < top) return;
  cairo_rectangle(cr, left, top, right - left + 1, bottom - top + 1);
}

// With inclusive edges, right == left is still one pixel wide; only right < left is empty.
bool empty(const qrect& r) { return r.right < r.left || r.bottom < r.top; }

// May turn a small rectangle inside out: left 5, right 5 inset by 1 becomes left 6, right 4. fill,
// frame, triangle and the ellipses skip such a result, but line does not.
qrect inset(qrect r, int32_t d) {
  r.top += d, r.left += d, r.bottom -= d, r.right -= d;
  return r;
}

// The raised or sunken bevel of one pixel: top-left and bottom-right lines.
void bevel(HDCstruct* dc, const qrect& r, uint32_t topleft, uint32_t bottomright) {
  line(dc, r.left, r.bottom, r.left, r.top, topleft);
  line(dc, r.left, r.top, r.right, r.top, topleft);
  // The right and bottom lines start one pixel in, so the top-right and bottom-left corners keep
  // the top-left colour.
  line(dc, r.right, r.top + 1, r.right, r.bottom, bottomright);
  line(dc, r.left + 1, r.bottom, r.right, r.bottom, bottomright);
}

uint32_t edgeOf(int32_t state) { return state == kInactive ? kEdgeInactive : kEdge; }
uint32_t markOf(int32_t state) { return state == kInactive ? kMarkInactive : kMark; }

// The order matters: frame paints the corner pixels too, so they are set back to kFace after it,
// and the default ring goes last, one pixel inside the edge.
void pushButton(HDCstruct* dc, const qrect& r, const button& b) {
  fill(dc, inset(r, 1), b.state == kPressed ? kFacePressed : kFace);
  frame(dc, r, edgeOf(b.state));
  // Corners cut by one pixel, so that the button reads as a button.
  for (auto [x, y] : {std::pair{r.left, r.top}, {r.right, r.top}, {r.left, r.bottom}, {r.right, r.bottom}})
    fill(dc, qrect{y, x, y, x}, kFace);
  if ((b.adornment & kAdornDefault) && b.state != kInactive) frame(dc, inset(r, 1), kRing);
}

void checkBox(HDCstruct* dc, const qrect& r, const button& b) {
  // Centres the square in the height, with an odd spare pixel going below: 5 spare rows put 2
  // above it. The max keeps the square from starting above r when r is the shorter one.
  const int32_t top = r.top + std::max(0, (r.bottom - r.top + 1 - kCheckSize) / 2);
  const qrect sq{top, r.left, top + kCheckSize - 1, r.left + kCheckSize - 1};
  fill(dc, inset(sq, 1), b.state == kPressed ? kFacePressed : 0xFFFFFF);
  frame(dc, sq, edgeOf(b.state));
  if (b.value) {
    // A tick: down from the left, then up to the right, two pixels thick.
    const uint32_t m = markOf(b.state);
    // The second pass repeats both strokes one pixel lower, which gives the thickness. The offsets
    // are fixed and do not follow kCheckSize, so a change of that size needs them adjusted as
    // well.
    for (int32_t t = 0; t < 2; t++) {
      line(dc, sq.left + 3, sq.top + 6 + t, sq.left + 5, sq.top + 8 + t, m);
      line(dc, sq.left + 5, sq.top + 8 + t, sq.left + 10, sq.top + 3 + t, m);
    }
  }
}

void radioButton(HDCstruct* dc, const qrect& r, const button& b) {
  const int32_t top = r.top + std::max(0, (r.bottom - r.top + 1 - kCheckSize) / 2);
  const qrect sq{top, r.left, top + kCheckSize - 1, r.left + kCheckSize - 1};
  // Fill and outline take their rows from the same ellipseRows over the same square, so the
  // outline lands exactly on the rim of the filled disc.
  fillEllipse(dc, sq, b.state == kPressed ? kFacePressed : 0xFFFFFF);
  frameEllipse(dc, sq, edgeOf(b.state));
  if (b.value) fillEllipse(dc, inset(sq, 4), markOf(b.state));
}

void bevelButton(HDCstruct* dc, const qrect& r, const button& b) {
  // A button whose value is set looks pressed in whatever state it is, and down wins over hot in
  // the choice of face.
  const bool down = b.state == kPressed || b.value;
  const bool hot = (b.adornment & kAdornHot) && b.state == kActive;
  fill(dc, r, down ? kFacePressed : hot ? kFaceHot : kFace);
  frame(dc, r, edgeOf(b.state));
  // Down moves kEdgeInactive from the bottom-right lines to the top-left ones, so the face seems
  // sunken. The empty test is needed because line sorts its end points and would paint a rectangle
  // turned inside out.
  if (!empty(inset(r, 1))) bevel(dc, inset(r, 1), down ? kEdgeInactive : 0xFFFFFF, down ? kFace : kEdgeInactive);
}

void arrowButton(HDCstruct* dc, const qrect& r, const button& b) {
  // Hot needs kActive, so a pressed button falls through to pushButton even while the hot
  // adornment is set. A flat one that is neither hot nor pressed gets its arrow alone, over
  // whatever is already there.
  const bool hot = (b.adornment & kAdornHot) && b.state == kActive;
  if (hot) {
    fill(dc, inset(r, 1), kFaceHot);
    frame(dc, r, kRing);
  } else if (!(b.adornment & kAdornFlat) || b.state == kPressed) {
    pushButton(dc, r, b);
  }
  // Up wins over left when both are set, and down is the answer when neither is. With the inset of
  // 4, a button of 8 pixels or less in either direction shows no arrow.
  const arrow dir = (b.adornment & kAdornArrowUp) ? arrow::up : (b.adornment & kAdornLeftArrow) ? arrow::left : arrow::down;
  triangle(dc, inset(r, 4), dir, markOf(b.state));
}

void popupButton(HDCstruct* dc, const qrect& r, const button& b) {
  pushButton(dc, r, b);
  // The arrow part is the 15 columns just inside the right edge, its first column being the
  // divider. buttonContent ends at r.right - 17, which leaves one free column before that divider;
  // the two must change together.
  const qrect part{r.top + 1, r.right - 15, r.bottom - 1, r.right - 1};
  line(dc, part.left, part.top, part.left, part.bottom, edgeOf(b.state));
  triangle(dc, inset(part, 4), arrow::down, markOf(b.state));
}

void listHeader(HDCstruct* dc, const qrect& r, const button& b) {
  const bool hot = (b.adornment & kAdornHot) && b.state == kActive;
  // The first match wins: pressed, then value set, then hot, then the plain header.
  fill(dc, r, b.state == kPressed ? kFacePressed : b.value ? 0xE0E0E0 : hot ? kHeaderHot : kHeader);
  line(dc, r.right, r.top + 2, r.right, r.bottom - 2, kEdgeInactive);
  if ((b.adornment & kAdornUpArrow) && b.value) {
    // A box of 9 columns by 6 rows about the middle. In a header with rows 0 to 19 it covers rows
    // 6 to 11, and triangle fills five of them, 6 to 10, from the tip down to a base of 9.
    const qrect ind{r.top + (r.bottom - r.top) / 2 - 3, r.right - 12, r.top + (r.bottom - r.top) / 2 + 2, r.right - 4};
    triangle(dc, ind, arrow::up, markOf(b.state));
  }
}

void circular(HDCstruct* dc, const qrect& r, const button& b) {
  fillEllipse(dc, r, b.state == kPressed ? kFacePressed : kFace);
  frameEllipse(dc, r, edgeOf(b.state));
  if ((b.adornment & kAdornDefault) && b.state != kInactive) frameEllipse(dc, inset(r, 1), kRing);
}

}  // namespace

// A solid fill goes straight into the surface's pixels, within the port's
// clip: the same pixels Cairo would set, without building its clip.
void fill(HDCstruct* dc, const qrect& r, uint32_t colour) {
  if (empty(r)) return;
  GDIcheckPort(dc);
  const uint32_t px = GDInativePixel(GDIresolveColor(colour));
  // From the port's coordinates to those of the surface, in which the clip rectangles are also
  // given.
  const qrect d{r.top - dc->portoriginv, r.left - dc->portoriginh, r.bottom - dc->portoriginv,
                r.right - dc->portoriginh};
  const std::vector<qrect>& clip = GDIdeviceClip(dc);
  // Pixels may be touched only between this call and GDIendPixels, so the loop must not return
  // early; a clip rectangle that misses d is merely passed over.
  GDIpixels p = GDIbeginPixels(dc);
  for (const qrect& c : clip) {
    qrect x;
    if (!GDIintersectRect(&x, &d, &c)) continue;
    // Locals, so that the stores through the row pointers alias nothing.
    const int32_t left = x.left, width = x.right - x.left + 1, bottom = x.bottom;
    uint32_t* row = p.row(x.top);
    // The stride counts 32-bit pixels, not bytes, since it is added to a uint32_t pointer.
    for (int32_t y = x.top; y <= bottom; y++, row += p.stride) std::fill_n(row + left, width, px);
  }
  GDIendPixels(dc);
}

void frame(HDCstruct* dc, const qrect& r, uint32_t colour, int32_t width) {
  if (empty(r)) return;
  // Limits the width to half the rectangle, rounded up, so that opposite sides meet but do not
  // spill out: 5 columns with a width of 10 give 3, that is columns 0 to 2 and 2 to 4.
  const int32_t w = std::min({width, (r.right - r.left + 2) / 2, (r.bottom - r.top + 2) / 2});
  fill(dc, qrect{r.top, r.left, r.top + w - 1, r.right}, colour);
  fill(dc, qrect{r.bottom - w + 1, r.left, r.bottom, r.right}, colour);
  // The sides leave out the rows the top and bottom strips cover; in a rectangle too low for any
  // others they come out empty, and fill skips them.
  fill(dc, qrect{r.top + w, r.left, r.bottom - w, r.left + w - 1}, colour);
  fill(dc, qrect{r.top + w, r.right - w + 1, r.bottom - w, r.right}, colour);
}

// Both end points are painted and may come in either order. Arguments run x before y, whereas
// qrect runs top, left, bottom, right, hence the swap below. Only slanted lines need Cairo.
void line(HDCstruct* dc, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour) {
  if (x0 == x1 || y0 == y1) {
    fill(dc, qrect{std::min(y0, y1), std::min(x0, x1), std::max(y0, y1), std::max(x0, x1)}, colour);
    return;
  }
  cairo_t* cr = begin(dc);
  source(cr, colour);
  {
    // Bresenham: the pixels a one-pixel pen sets from end to end.
    const int32_t dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int32_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int32_t err = dx + dy;
    for (;;) {
      box(cr, x0, y0, x0, y0);
      if (x0 == x1 && y0 == y1) break;
      // Taken once, before both tests, so that one pass can step in x and y together. From (3,6)
      // to (5,8) err starts at 0 and both tests hold: the next pixel is (4,7), then (5,8).
      const int32_t e2 = 2 * err;
      if (e2 >= dy) err += dy, x0 += sx;
      if (e2 <= dx) err += dx, y0 += sy;
    }
  }
  cairo_fill(cr);
  end(dc);
}

namespace {
// The pixel rows of an ellipse in r: for each row the leftmost and rightmost
// column inside it.
template <typename F>
void ellipseRows(const qrect& r, F&& row) {
  // Callers must rule out an empty r first. Rows are measured at their pixel centres: in a 4 x 4
  // square at 0, row 0 has dy -0.75 and half 1.32, giving columns 1 to 2, while row 1 gives 0 to
  // 3.
  const double a = (r.right - r.left + 1) / 2.0, b = (r.bottom - r.top + 1) / 2.0;
  const double cx = r.left + a, cy = r.top + b;
  for (int32_t y = r.top; y <= r.bottom; y++) {
    const double dy = (y + 0.5 - cy) / b;
    const double s = 1 - dy * dy;
    if (s < 0) continue;
    const double half = a * std::sqrt(s);
    const int32_t l = static_cast<int32_t>(std::lround(cx - half)), rr = static_cast<int32_t>(std::lround(cx + half)) - 1;
    // Near the ends of a narrow ellipse the rounding can leave no column at all; such a row is not
    // reported.
    if (rr >= l) row(y, l, rr);
  }
}
}  // namespace

void fillEllipse(HDCstruct* dc, const qrect& r, uint32_t colour) {
  if (empty(r)) return;
  cairo_t* cr = begin(dc);
  source(cr, colour);
  ellipseRows(r, [&](int32_t y, int32_t l, int32_t rr) { box(cr, l, y, rr, y); });
  cairo_fill(cr);
  end(dc);
}

void frameEllipse(HDCstruct* dc, const qrect& r, uint32_t colour) {
  if (empty(r)) return;
  struct span {
    int32_t y, l, r;
  };
  std::vector<span> rows;
  // Collected first, because the outline test looks at the rows above and below. The list can be
  // shorter than r is high, so an entry carries its own y.
  ellipseRows(r, [&](int32_t y, int32_t l, int32_t rr) { rows.push_back({y, l, rr}); });
  // Past the last row the answer is false, so the bottom row is outlined whole, as the test for i
  // == 0 does for the top one.
  const auto inrow = [&](size_t i, int32_t x) { return i < rows.size() && x >= rows[i].l && x <= rows[i].r; };
  cairo_t* cr = begin(dc);
  source(cr, colour);
  // The outline: the pixels of the shape with a neighbour outside it.
  for (size_t i = 0; i < rows.size(); i++)
    for (int32_t x = rows[i].l; x <= rows[i].r; x++)
      if (x == rows[i].l || x == rows[i].r || i == 0 || !inrow(i - 1, x) || !inrow(i + 1, x))
        box(cr, x, rows[i].y, x, rows[i].y);
  cairo_fill(cr);
  end(dc);
}

void triangle(HDCstruct* dc, const qrect& r, arrow dir, uint32_t colour) {
  if (empty(r)) return;
  cairo_t* cr = begin(dc);
  source(cr, colour);
  const int32_t w = r.right - r.left + 1, h = r.bottom - r.top + 1;
  if (dir == arrow::up || dir == arrow::down) {
    // The triangle has half + 1 rows and a base of 2 * half + 1, losing a pixel at both ends per
    // row. In a 7 x 7 box half is 3 and top is 1: pointing down, rows 1 to 4 are 7, 5, 3 and 1
    // wide.
    const int32_t half = std::min((w - 1) / 2, h - 1);
    const int32_t cx = r.left + (w - 1) / 2;
    const int32_t top = r.top + (h - half - 1) / 2;
    for (int32_t i = 0; i <= half; i++) {
      const int32_t y = dir == arrow::down ? top + i : top + half - i;
      box(cr, cx - (half - i), y, cx + (half - i), y);
    }
  } else {
    // The same shape with the axes exchanged: columns take the place of rows, and i = 0 is again
    // the base.
    const int32_t half = std::min((h - 1) / 2, w - 1);
    const int32_t cy = r.top + (h - 1) / 2;
    const int32_t left = r.left + (w - half - 1) / 2;
    for (int32_t i = 0; i <= half; i++) {
      const int32_t x = dir == arrow::right ? left + i : left + half - i;
      box(cr, x, cy - (half - i), x, cy + (half - i));
    }
  }
  cairo_fill(cr);
  end(dc);
}

void drawButton(HDCstruct* dc, const qrect& r, const button& b) {
  // The parts rely on this test: several call line directly, which would paint an inside-out
  // rectangle.
  if (empty(r)) return;
  switch (b.kind) {
    case kCheck:
      checkBox(dc, r, b);
      break;
    case kRadio:
      radioButton(dc, r, b);
      break;
    case kBevel:
    case kSmallBevel:
      bevelButton(dc, r, b);
      break;
    case kArrow:
      arrowButton(dc, r, b);
      break;
    case kPopup:
      popupButton(dc, r, b);
      break;
    case kListHeader:
      listHeader(dc, r, b);
      break;
    case kCircular:
    case kLargeCircular:
      circular(dc, r, b);
      break;
    // Any kind not named above is drawn as a push button, and buttonContent likewise falls back to
    // a plain inset for kinds it does not name.
    default:
      pushButton(dc, r, b);
      break;
  }
}

// The rectangle left for the label or picture. It can come out empty for a small button, which is
// left to the caller to notice.
qrect buttonContent(const qrect& r, const button& b) {
  switch (b.kind) {
    case kPopup:
      return qrect{r.top + 2, r.left + 6, r.bottom - 2, r.right - 17};
    case kListHeader:
      return qrect{r.top + 1, r.left + 4, r.bottom - 1, r.right - 4};
    case kCheck:
    case kRadio:
      // The text starts four columns after the square that checkBox and radioButton draw at the
      // left edge.
      return qrect{r.top, r.left + kCheckSize + 4, r.bottom, r.right};
    default:
      return inset(r, 2);
  }
}

void drawTab(HDCstruct* dc, const qrect& r, bool front, bool south) {
  // The inset leaves the outermost row on the pane's side unpainted. A front tab draws no edge
  // there either, so what lies beneath shows through and the tab stays open towards its pane.
  fill(dc, inset(r, 1), front ? kPane : kFace);
  const uint32_t e = kEdge;
  if (south) {
    // The side lines stop one pixel short of the outer edge, and that edge is one pixel short at
    // both ends, so the two outer corners are left as they were.
    line(dc, r.left, r.top, r.left, r.bottom - 1, e);
    line(dc, r.left + 1, r.bottom, r.right - 1, r.bottom, e);
    line(dc, r.right, r.top, r.right, r.bottom - 1, e);
    if (!front) line(dc, r.left, r.top, r.right, r.top, e);
  } else {
    line(dc, r.left, r.top + 1, r.left, r.bottom, e);
    line(dc, r.left + 1, r.top, r.right - 1, r.top, e);
    line(dc, r.right, r.top + 1, r.right, r.bottom, e);
    if (!front) line(dc, r.left, r.bottom, r.right, r.bottom, e);
  }
}

void drawTabPane(HDCstruct* dc, const qrect& r) {
  fill(dc, r, kPane);
  frame(dc, r, kEdge);
}

void drawListViewHeader(HDCstruct* dc, const qrect& r) {
  fill(dc, r, kHeader);
  line(dc, r.left, r.bottom, r.right, r.bottom, kEdgeInactive);
}

void drawMenuBarBackground(HDCstruct* dc, const qrect& r) {
  fill(dc, r, kMenuBar);
  line(dc, r.left, r.bottom, r.right, r.bottom, kEdgeInactive);
}

void drawMenuBackground(HDCstruct* dc, const qrect& r) { fill(dc, r, 0xFFFFFF); }

void drawDrawerBackground(HDCstruct* dc, const qrect& r) { fill(dc, r, kDrawer); }

// The ring's two pixels lie inside r, so a caller wanting it around a control passes a rectangle
// already enlarged.
void drawFocusRing(HDCstruct* dc, const qrect& r) { frame(dc, r, kRing, 2); }

// --- scroll bars ---

namespace {

struct barparts {
  qrect up, down, track;  // the arrow boxes and the track between them
};

barparts partsOf(const qrect& r, bool vertical) {
  barparts p;
  const int32_t len = vertical ? r.bottom - r.top + 1 : r.right - r.left + 1;
  // Half the length at most, so the arrow boxes of a short bar do not overlap. At length 8 with
  // arrows of 4 they take 0 to 3 and 4 to 7, and the track is 4 to 3, which is empty.
  const int32_t arrowlen = std::min(kScrollArrow, len / 2);
  if (vertical) {
    p.up = qrect{r.top, r.left, r.top + arrowlen - 1, r.right};
    p.down = qrect{r.bottom - arrowlen + 1, r.left, r.bottom, r.right};
    p.track = qrect{p.up.bottom + 1, r.left, p.down.top - 1, r.right};
  } else {
    p.up = qrect{r.top, r.left, r.bottom, r.left + arrowlen - 1};
    p.down = qrect{r.top, r.right - arrowlen + 1, r.bottom, r.right};
    p.track = qrect{r.top, p.up.right + 1, r.bottom, p.down.left - 1};
  }
  return p;
}

}  // namespace

qrect scrollThumb(const qrect& r, bool vertical, int32_t min, int32_t max, int32_t value, int32_t page) {
  const barparts p = partsOf(r, vertical);
  const int32_t tracklen = vertical ? p.track.bottom - p.track.top + 1 : p.track.right - p.track.left + 1;
  // An empty rectangle means no thumb: nothing to scroll, or a track too short. The test also
  // guards the steps below, since the clamp needs kScrollThumbMin <= tracklen and the division
  // needs max > min.
  if (max <= min || tracklen < kScrollThumbMin) return qrect{0, 0, -1, -1};
  // The thumb's share of the track is page / (max - min + page), a page below 1 counting as 1.
  // With a track of 100, values 0 to 100 and a page of 25, the thumb is 20 long (if
  // kScrollThumbMin allows), travel is 80, and value 50 puts it at 40.
  const double range = static_cast<double>(max - min) + std::max(page, 1);
  int32_t thumb = static_cast<int32_t>(tracklen * std::max(page, 1) / range);
  thumb = std::clamp(thumb, kScrollThumbMin, tracklen);
  const int32_t travel = tracklen - thumb;
  const int32_t at = static_cast<int32_t>(std::lround(travel * static_cast<double>(std::clamp(value, min, max) - min) / (max - min)));
  if (vertical) return qrect{p.track.top + at, r.left, p.track.top + at + thumb - 1, r.right};
  return qrect{r.top, p.track.left + at, r.bottom, p.track.left + at + thumb - 1};
}

int32_t scrollPart(const qrect& r, bool vertical, int32_t min, int32_t max, int32_t value, int32_t page, qpoint pt) {
  auto in = [&](const qrect& q) { return pt.v >= q.top && pt.v <= q.bottom && pt.h >= q.left && pt.h <= q.right; };
  // 0 stands for no part: a point outside the bar, or a bar with nothing to scroll, whose arrows
  // then do not answer either.
  if (!in(r) || max <= min) return 0;
  const barparts p = partsOf(r, vertical);
  if (in(p.up)) return kPartUpArrow;
  if (in(p.down)) return kPartDownArrow;
  const qrect t = scrollThumb(r, vertical, min, max, value, page);
  if (in(t)) return kPartThumb;
  // The arrows and the thumb are ruled out by now, so the point lies in the track on one side of
  // the thumb.
  const bool before = vertical ? pt.v < t.top : pt.h < t.left;
  return before ? kPartPageUp : kPartPageDown;
}

int32_t scrollValueFor(const qrect& r, bool vertical, int32_t min, int32_t max, int32_t page, int32_t startValue,
                       int32_t delta) {
  const barparts p = partsOf(r, vertical);
  // Only the thumb's length is used, and that does not depend on the value.
  const qrect t = scrollThumb(r, vertical, min, max, startValue, page);
  const int32_t tracklen = vertical ? p.track.bottom - p.track.top + 1 : p.track.right - p.track.left + 1;
  const int32_t thumb = vertical ? t.bottom - t.top + 1 : t.right - t.left + 1;
  const int32_t travel = tracklen - thumb;
  if (travel <= 0 || max <= min) return startValue;
  // Values per pixel of travel, the inverse of the placing in scrollThumb: for 0 to 100 over a
  // travel of 80 it is 1.25, so a delta of 8 adds 10. The delta is the whole distance from where
  // startValue held, not a step since the last call.
  const double per = static_cast<double>(max - min) / travel;
  return std::clamp(startValue + static_cast<int32_t>(std::lround(delta * per)), min, max);
}

void drawScrollBar(HDCstruct* dc, const qrect& r, bool vertical, int32_t min, int32_t max, int32_t value,
                   int32_t page, bool active, int32_t pressedPart) {
  if (empty(r)) return;
  const barparts p = partsOf(r, vertical);
  // A bar that is inactive or has no range keeps its track and arrow boxes, but its arrows take
  // kMarkInactive and it gets no thumb.
  const bool usable = active && max > min;
  // Painted from the back forwards: the arrow boxes and the thumb cover the track and redraw their
  // share of the outer frame.
  fill(dc, p.track, kTrack);
  frame(dc, r, kEdge);
  for (int32_t part : {kPartUpArrow, kPartDownArrow}) {
    const qrect& b = part == kPartUpArrow ? p.up : p.down;
    fill(dc, inset(b, 1), pressedPart == part ? kFacePressed : kFace);
    frame(dc, b, kEdge);
    const arrow dir = vertical ? (part == kPartUpArrow ? arrow::up : arrow::down)
                               : (part == kPartUpArrow ? arrow::left : arrow::right);
    triangle(dc, inset(b, 4), dir, usable ? kMark : kMarkInactive);
  }
  if (!usable) return;
  const qrect t = scrollThumb(r, vertical, min, max, value, page);
  if (empty(t)) return;
  fill(dc, inset(t, 1), pressedPart == kPartThumb ? kFacePressed : kFace);
  frame(dc, t, kEdge);
}

// Paints beyond r, so the caller's clip must leave room: with the pen's half width of 4, it
// reaches 5 pixels out at the left and right, 2 above and 8 below.
void softShadow(HDCstruct* dc, const qrect& r) {
  cairo_t* cr = begin(dc);
  // Undoes the setting begin made; end brings back the context's own.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, 8);
  const double x = r.left, y = r.top, w = r.right - r.left + 1, h = r.bottom - r.top + 1;
  // Eight wide strokes, each one pixel further in and darker, from 0.02 to 0.16. They overlap, so
  // the shade builds up gradually instead of in steps.
  for (int i = 0; i < 8; i++) {
    cairo_set_source_rgba(cr, 0, 0, 0, 0.02 * (i + 1));
    // The recipe's rectangles (x - 1 + i, y - 4 + i, w + 2 - 2i, h + 2 - 2i)
    // with y upward, turned into the context's downward coordinates.
    cairo_rectangle(cr, x - 1 + i, y + 2 + i, w + 2 - 2 * i, h + 2 - 2 * i);
    // Stroking also clears the path, so the next rectangle is drawn alone at its own strength.
    cairo_stroke(cr);
  }
  end(dc);
}

}  // namespace theme
