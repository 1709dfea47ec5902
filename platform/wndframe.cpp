// Borders and the non-client area: the border styles with their insets
// and exact line recipes, the client rectangle, paint margins of the
// shadow styles, changing a window's border, painting the frame (border,
// scroll bars, size-box corner), backgrounds asked with message 0x7001,
// the focus ring and the rubber band.

#include <algorithm>
#include <cstring>

#include "platform/gdicolor.h"
#include "platform/hwndint.h"
#include "platform/wndtheme.h"

namespace {

using namespace wndint;

// Grey shades of the borders.
constexpr uint32_t kWhite = 0xFFFFFF, kVeryLight = 0xE0E0E0, kLight = 0xC0C0C0, kMedium = 0x808080;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kFaceColour = 0x80000033;

// Starting values of the greys that paintStyle hands to the line recipes. The bevels, chisels and
// one-pixel frames use the constants directly, so a change here reaches only styles 2, 3 and 12.
struct shades {
  uint32_t white = kWhite, verylight = kVeryLight, light = kLight, medium = kMedium, black = kBlack;
};

// The window marked for the focus ring. It can outlive its window, so it is tested with WNDisValid
// before it is followed. focusWindow hands it out by reference, so code elsewhere can change it
// too.
HWNDstruct* gFocus = nullptr;
bool gFocusRings = true;

struct insets {
  int32_t top = 0, left = 0, bottom = 0, right = 0;
};

// Only the low 16 bits count, read as signed: 0x10002 gives 2 and 0xFFFF gives -1. plainFrame
// therefore tests for <= 0, not just for zero.
int32_t penWidth(const WNDborderStruct& b) { return static_cast<int16_t>(b.pen.width & 0xFFFF); }

// How far each side of the client area lies inside the frame, as positive amounts. The amounts
// must agree with what paintStyle draws for the same style, or the frame and the client area
// overlap or leave a gap.
insets insetsOf(HWNDstruct* h, const WNDborderStruct& b) {
  const auto all = [](int32_t n) { return insets{n, n, n, n}; };
  switch (b.style) {
    case 0:
    case 35:
    case 36:
    case 37:
      return all(0);
    case 1:
      return all(penWidth(b));
    case 4:
    case 5:
      return all(b.widthA + b.widthB + b.widthC);
    // The shadow adds to the right and bottom only. Pen width 1, widthA 3 and widthB 4 give top 1,
    // left 1, bottom 5, right 4.
    case 8: {
      const int32_t w = penWidth(b);
      return insets{w, w, w + b.widthB, w + b.widthA};
    }
    case 9:
    case 10:
    case 33:
    case 34:
      return all(1);
    case 255: {
      // The window says: message 0x7005 on a rectangle of nothing.
      qrect r{0, 0, 0, 0};
      // The window insets the zero rectangle, so a two-pixel border turns it into 2, 2, -2, -2.
      // Bottom and right are negated below to give 2 on each side. Without a valid window and proc
      // the insets stay zero.
      if (WNDisValid(h) && h->proc) WNDsendMessage(h, kWMborderSize, 0, reinterpret_cast<unsigned long>(&r));
      return insets{r.top, r.left, -r.bottom, -r.right};
    }
    // Takes in the two-pixel styles 2, 3, 6, 7, 11, 12, 32 and 38, and also any number not listed
    // above.
    default:
      return all(2);
  }
}

// Lines of the two-pixel frames on R (exclusive right and bottom).
void twoPixelFrame(HDCstruct* dc, const GDIplatformRect& R, uint32_t otl, uint32_t obr, uint32_t itl, uint32_t ibr) {
  // As right and bottom are exclusive, the last pixel is at r - 1 and b - 1. A frame of 0, 0, 10,
  // 10 has its outer ring on coordinates 0 and 9 and its inner ring on 1 and 8.
  const int32_t l = R.left, t = R.top, r = R.right, b = R.bottom;
  theme::line(dc, l, b - 1, l, t, otl);
  theme::line(dc, l, t, r - 1, t, otl);
  theme::line(dc, r - 1, t, r - 1, b - 1, obr);
  theme::line(dc, r - 1, b - 1, l, b - 1, obr);
  theme::line(dc, l + 1, b - 2, l + 1, t + 1, itl);
  theme::line(dc, l + 1, t + 1, r - 2, t + 1, itl);
  theme::line(dc, r - 2, t + 1, r - 2, b - 2, ibr);
  theme::line(dc, r - 2, b - 2, l + 1, b - 2, ibr);
}

// The top-left lines come last but stop at r - 2 and b - 2, so the top-right and bottom-left
// corner pixels keep the bottom-right colour.
void onePixelFrame(HDCstruct* dc, const GDIplatformRect& R, uint32_t tl, uint32_t br) {
  const int32_t l = R.left, t = R.top, r = R.right, b = R.bottom;
  theme::line(dc, l, b - 1, r - 1, b - 1, br);
  theme::line(dc, r - 1, b - 1, r - 1, t, br);
  theme::line(dc, r - 2, t, l, t, tl);
  theme::line(dc, l, t, l, b - 2, tl);
}

// n bevel lines from the outside in.
void bevelLines(HDCstruct* dc, GDIplatformRect R, int32_t n, uint32_t tl, uint32_t br) {
  for (int32_t i = 0; i < n; i++) {
    const int32_t l = R.left + i, t = R.top + i, r = R.right - i, b = R.bottom - i;
    // Ends the bevel once the rings meet: in a rectangle 4 pixels wide with n = 3, the rings for i
    // = 0 and 1 are drawn, and at i = 2 the width is 0.
    if (r - l < 1 || b - t < 1) return;
    theme::line(dc, l, b - 1, l, t, tl);
    theme::line(dc, l, t, r - 1, t, tl);
    theme::line(dc, r - 1, t + 1, r - 1, b - 1, br);
    theme::line(dc, r - 1, b - 1, l + 1, b - 1, br);
  }
}

void plainFrame(HWNDstruct* h, HDCstruct* dc, const qrect& r, const WNDborderStruct& b) {
  const int32_t w = penWidth(b);
  if (w <= 0) return;
  // These pen patterns need the DC's background colour as well, so the window is asked for it
  // first. Pattern 1 in its answer means the back colour counts, any other the fore colour.
  if (b.pen.pattern >= 20 && b.pen.pattern <= 26) {
    const WNDeraseInfoStruct bg = eraseInfo(h, 1, WNDeraseInfoStruct{kWhite, kBlack, 1, 0});
    GDIsetBkColor(dc, bg.pattern == 1 ? bg.back : bg.fore);
  }
  HPENstruct* pen = GDIcreatePen(w, b.pen.colour, static_cast<uint16_t>(b.pen.pattern));
  HPENstruct* old = GDIselectObject(dc, pen);
  GDIframeRect(dc, &r);
  // The old pen goes back in before the new one is deleted, so the DC is not left holding a
  // deleted pen.
  GDIselectObject(dc, old);
  GDIdeleteObject(pen);
}

// Fills the right and bottom strips with the shadow colour, then paints two corners back to the
// window's background so that the shadow looks shifted down and right. The edges of a qrect are
// inclusive: right 100 with widthA 3 fills columns 98 to 100.
void shadowBorder(HWNDstruct* h, HDCstruct* dc, const qrect& R, const WNDborderStruct& b) {
  const int32_t A = b.widthA, B = b.widthB;
  theme::fill(dc, qrect{R.top, R.right - A + 1, R.bottom, R.right}, b.colour);
  theme::fill(dc, qrect{R.bottom - B + 1, R.left, R.bottom, R.right}, b.colour);
  const WNDeraseInfoStruct bg = eraseInfo(h, 0, WNDeraseInfoStruct{kWhite, kBlack, 1, h ? h->uservalue : 0});
  // Must follow the two strip fills, which cover these corners: widthA by widthB pixels at the top
  // right and at the bottom left.
  fillBackground(h, dc, qrect{R.top, R.right - A + 1, R.top + B - 1, R.right}, bg);
  fillBackground(h, dc, qrect{R.bottom - B + 1, R.left, R.bottom, R.left + A - 1}, bg);
  if (penWidth(b) != 0) plainFrame(h, dc, qrect{R.top, R.left, R.bottom - B, R.right - A}, b);
}

// Two one-pixel frames, the first shifted one pixel down and right. The second is drawn over it
// and wins where they cross.
void chisel(HWNDstruct* h, HDCstruct* dc, const GDIplatformRect& R, uint32_t first, uint32_t second) {
  const qrect q = GDIconv(R);
  theme::frame(dc, qrect{q.top + 1, q.left + 1, q.bottom, q.right}, first);
  theme::frame(dc, qrect{q.top, q.left, q.bottom - 1, q.right - 1}, second);
  const WNDeraseInfoStruct bg = eraseInfo(h, 0, WNDeraseInfoStruct{kBlack, kWhite, 0, 0});
  const uint32_t shown = bg.pattern == 1 ? bg.back : bg.fore;
  // Neither frame reaches the top-right and bottom-left pixels, so each is filled with the
  // background, as a rectangle whose edges are equal.
  theme::fill(dc, qrect{q.top, q.right, q.top, q.right}, shown);
  theme::fill(dc, qrect{q.bottom, q.left, q.bottom, q.left}, shown);
}

void systemShadow(HWNDstruct* h, HDCstruct* dc, const qrect& r, int16_t style) {
  if ((style == 35 || style == 37) && WNDisValid(h)) {
    // The window gets a copy relative to its client origin: r.top 98 with crect.top 100 arrives as
    // -2. Changes it makes to the copy do not affect the shadow drawn below.
    qrect c = r;
    c.top -= h->crect.top, c.bottom -= h->crect.top, c.left -= h->crect.left, c.right -= h->crect.left;
    WNDsendMessage(h, kWMshadowNotice, 0, reinterpret_cast<unsigned long>(&c));
  }
  theme::softShadow(dc, r);
}

// Draws the border for one style; style 0 and unknown numbers draw nothing. A new style needs its
// width in insetsOf too, and h may be null or invalid, so window messages are sent only after a
// check.
void paintStyle(HWNDstruct* h, HDCstruct* dc, const qrect& r, const WNDborderStruct& b) {
  const GDIplatformRect R = GDIconv(r);
  shades s;
  switch (b.style) {
    case 1:
      plainFrame(h, dc, r, b);
      break;
    case 2:
      twoPixelFrame(dc, R, s.light, s.white, s.medium, s.light);
      break;
    case 3:
      twoPixelFrame(dc, R, s.white, s.medium, s.light, s.light);
      break;
    case 4:
    case 5: {
      // Style 4 is raised outside and sunken inside, style 5 the reverse. From the outside in come
      // widthA bevel lines, a flat band of widthB and widthC bevel lines.
      const bool raisedOut = b.style == 4;
      bevelLines(dc, R, b.widthA, raisedOut ? kWhite : kMedium, raisedOut ? kMedium : kWhite);
      const qrect mid{r.top + b.widthA, r.left + b.widthA, r.bottom - b.widthA, r.right - b.widthA};
      if (b.widthB > 0) theme::frame(dc, mid, kLight, b.widthB);
      GDIplatformRect in = R;
      offsetrect(in, 0, 0);
      // With widths 2, 1 and 2 the inner bevel starts 3 pixels in and ends at 5, the total
      // insetsOf gives.
      const int32_t d = b.widthA + b.widthB;
      in.top = static_cast<int16_t>(in.top + d), in.left = static_cast<int16_t>(in.left + d);
      in.bottom = static_cast<int16_t>(in.bottom - d), in.right = static_cast<int16_t>(in.right - d);
      bevelLines(dc, in, b.widthC, raisedOut ? kMedium : kWhite, raisedOut ? kWhite : kMedium);
      break;
    }
    case 6:
    case 38:
      chisel(h, dc, R, kWhite, kMedium);
      break;
    case 7:
      chisel(h, dc, R, kMedium, kWhite);
      break;
    case 8:
      shadowBorder(h, dc, r, b);
      break;
    case 9:
      onePixelFrame(dc, R, kMedium, kWhite);
      break;
    case 10:
      onePixelFrame(dc, R, kWhite, kMedium);
      break;
    case 11: {
      const uint32_t f = kFaceColour;
      twoPixelFrame(dc, R, f, f, f, f);
      break;
    }
    case 12:
      // Light and black become the face: outer top-left, inner bottom-right.
      twoPixelFrame(dc, R, kFaceColour, s.white, s.medium, kFaceColour);
      break;
    case 32: {
      // The side lines run from t + 1 to bb - 2, which leaves the corner pixels to the top and
      // bottom lines.
      const int32_t l = R.left, t = R.top, rr = R.right, bb = R.bottom;
      theme::line(dc, l, t, rr - 1, t, kMedium);
      theme::line(dc, l + 1, t + 1, rr - 2, t + 1, kLight);
      theme::line(dc, l, t + 1, l, bb - 2, kLight);
      theme::line(dc, rr - 1, t + 1, rr - 1, bb - 2, kLight);
      theme::line(dc, l, bb - 1, rr - 1, bb - 1, kVeryLight);
      theme::line(dc, l + 1, t + 2, l + 1, bb - 2, kWhite);
      theme::line(dc, l + 1, bb - 2, rr - 2, bb - 2, kWhite);
      theme::line(dc, rr - 2, t + 2, rr - 2, bb - 2, kWhite);
      break;
    }
    case 33:
    case 34: {
      // The same outer ring as style 32 without its inner one, hence an inset of 1 instead of 2.
      const int32_t l = R.left, t = R.top, rr = R.right, bb = R.bottom;
      theme::line(dc, l, t, rr - 1, t, kMedium);
      theme::line(dc, l, t + 1, l, bb - 2, kLight);
      theme::line(dc, rr - 1, t + 1, rr - 1, bb - 2, kLight);
      theme::line(dc, l, bb - 1, rr - 1, bb - 1, kVeryLight);
      break;
    }
    case 35:
    case 36:
    case 37:
      systemShadow(h, dc, r, b.style);
      break;
    case 255:
      if (WNDisValid(h) && h->proc) {
        qrect c = r;
        WNDsendMessage(h, kWMborderPaint, reinterpret_cast<unsigned long>(dc), reinterpret_cast<unsigned long>(&c));
      }
      break;
    default:
      break;
  }
}

// Whether a window's scroll bars lie inside its border (for the size box).
bool barsInside(const HWNDstruct* h) {
  switch (h->border.style) {
    case 1:
    case 2:
    case 32:
    case 33:
      return true;
    case 8:
      return penWidth(h->border) != 0;
    case 0:
      // A borderless body component takes its parent's answer, climbing until a window has a
      // border, is not a body or has no parent.
      return h->componentid == kCompBody && h->parent && barsInside(h->parent);
    default:
      return false;
  }
}

void sizeBox(HWNDstruct* h, HDCstruct* dc, const qrect& frame) {
  // Both scroll bar bits must be set. With one bar or none, a corner is painted only if the window
  // asks for a size box.
  const bool both = (h->style & kWSscrollBars) == kWSscrollBars;
  if (!both && !(h->exstyle & kWSEsizeBox)) return;
  // The client rectangle, moved with the frame when painted elsewhere.
  const int32_t dv = frame.top - h->wrect.top, dh = frame.left - h->wrect.left;
  // calcClientRect has already taken the bars off the client rectangle, so the corner between them
  // starts one pixel past its edges.
  const int32_t B = h->crect.bottom + dv, R = h->crect.right + dh, L = h->crect.left + dh;
  qrect sq;
  if (both) {
    // Bars inside the border make the corner one pixel smaller: with B = 100 it covers rows 101 to
    // 114, otherwise 101 to 115.
    const int32_t e = barsInside(h) ? 2 : 1;
    sq.top = B + 1, sq.bottom = B + 16 - e;
    if (h->exstyle & kWSEscrollLeft)
      sq.left = L - 16, sq.right = L - 1;
    else
      sq.left = R + 1, sq.right = R + 16 - e;
  } else {
    // Without both bars the corner is measured from the inside of the border: a frame bottom of
    // 200 with an inset of 2 gives rows 184 to 198.
    const insets in = insetsOf(h, h->border);
    const int32_t ib = frame.bottom - in.bottom, ir = frame.right - in.right, il = frame.left + in.left;
    sq.top = ib - 14, sq.bottom = ib;
    if (h->exstyle & kWSEscrollLeft)
      sq.left = il, sq.right = il + 15;
    else
      sq.left = ir - 15, sq.right = ir;
  }
  const WNDeraseInfoStruct bg = eraseInfo(h, 0, WNDeraseInfoStruct{kWhite, kBlack, 1, h->uservalue});
  fillBackground(h, dc, sq, bg);
}

}  // namespace

namespace wndint {

HWNDstruct*& focusWindow() { return gFocus; }
bool focusRingsEnabled() { return gFocusRings; }

// The window may overwrite any field of the answer; what it leaves alone keeps the caller's
// default. An invalid or null window gives the defaults unchanged.
WNDeraseInfoStruct eraseInfo(HWNDstruct* h, unsigned long own, const WNDeraseInfoStruct& defaults) {
  WNDeraseInfoStruct info = defaults;
  if (WNDisValid(h)) {
    WNDsendMessage(h, kWMeraseInfo, own, reinterpret_cast<unsigned long>(&info));
  }
  return info;
}

void fillBackground(HWNDstruct* h, HDCstruct* dc, const qrect& r, const WNDeraseInfoStruct& info) {
  // Equal edges pass, as they mean one pixel; only reversed edges count as empty.
  if (r.right < r.left || r.bottom < r.top) return;
  if (info.theme != 0 && WNDisValid(h)) {
    qrect q = r;
    // When the theme draws nothing, control falls through to the plain brush below.
    if (WNDdrawThemeBackground(h, dc, &q, info.theme)) return;
  }
  GDIcheckPort(dc);
  GDIsetBkColor(dc, info.pattern == 1 ? info.back : info.fore);
  GDIsetTextColor(dc, info.fore);
  HBRUSHstruct* brush = GDIcreateBrush(static_cast<uint16_t>(info.pattern));
  GDIfillRect(dc, &r, brush);
  GDIdeleteObject(brush);
}

// Rebuilds the client rectangle from the window rectangle: first the border comes off, then the
// bars from what is left. A style 255 window is asked for its insets while crect still equals
// wrect.
void calcClientRect(HWNDstruct* h) {
  h->crect = h->wrect;
  if (h->border.style < 35 || h->border.style > 37) {
    const insets in = insetsOf(h, h->border);
    h->crect.top = static_cast<int16_t>(h->crect.top + in.top);
    h->crect.left = static_cast<int16_t>(h->crect.left + in.left);
    h->crect.bottom = static_cast<int16_t>(h->crect.bottom - in.bottom);
    h->crect.right = static_cast<int16_t>(h->crect.right - in.right);
  }
  if (h->style & kWShScroll) h->crect.bottom = static_cast<int16_t>(h->crect.bottom - kScrollBarWidth);
  if (h->style & kWSvScroll) {
    if (h->exstyle & kWSEscrollLeft)
      h->crect.left = static_cast<int16_t>(h->crect.left + kScrollBarWidth);
    else
      h->crect.right = static_cast<int16_t>(h->crect.right - kScrollBarWidth);
  }
}

void initBorder(HWNDstruct* h) {
  // Both flags are cleared first, so a window leaving a shadow style loses its paint margins. The
  // margins array is not reset for other styles, so its numbers mean nothing without the flag.
  h->state &= ~(kWSTclientMargins | kWSTwindowMargins);
  const int16_t s = h->border.style;
  if (s < 35 || s > 37) return;
  h->state |= kWSTwindowMargins;
  if (s == 35) {
    std::fill(std::begin(h->margins), std::end(h->margins), 0);
  } else {
    h->margins[0] = -2, h->margins[1] = -6, h->margins[2] = 8, h->margins[3] = 6;
  }
}

void paintNonClientArea(HWNDstruct* h, HDCstruct* dc) {
  if (GDIisOptionClick()) return;
  const qrect frame = frameRect(h);
  if (h->border.style != 0) {
    // The border DC is set only around paintStyle, which may send the window messages while it
    // draws, and must be cleared again afterwards.
    setBorderDC(dc);
    paintStyle(h, dc, frame, h->border);
    setBorderDC(nullptr);
  }
  // Either bar is enough here, unlike in sizeBox, which runs last to fill the corner.
  if (h->style & kWSscrollBars) drawScrollBars(h, dc, false);
  sizeBox(h, dc, frame);
}

}  // namespace wndint

using namespace wndint;

bool WNDsetBorderSpec(HWNDstruct* h, WNDborderStruct* spec, unsigned char redraw) {
  if (!WNDisValid(h) || !h->proc || !spec) return false;
  // The window can refuse the change by any answer but 1. It gets the caller's own spec, so edits
  // it makes there are part of what is stored later.
  if (WNDsendMessage(h, kWMborderChanging, redraw, reinterpret_cast<unsigned long>(spec)) != 1) return false;
  const bool drawn = redraw && isDrawable(h);
  // Without redraw, drawing is switched off for the whole change and on again at the end, but only
  // if it was on before; a caller's own switch-off is left in force.
  const bool switched = !redraw && !(h->state & kWSTredrawOff);
  if (switched) WNDsetRedraw(h, 0);
  // The old shadow must be invalidated while the old style is still set; the second call further
  // down covers the new border.
  if (drawn && h->border.style >= 35 && h->border.style <= 37) invalKind(h, kRgnWindowSib);
  WNDwindowPosStruct pos = posOf(h, kSWPnoSize | kSWPnoMove | kSWPnoZOrder | kSWPframeChanged);
  WNDsendMessage(h, kWMposChanging, 0, reinterpret_cast<unsigned long>(&pos));
  // Saved before calcClientRect overwrites it, so the children can move with the client origin: a
  // top inset going from 1 to 2 shifts every child down by 1.
  const int32_t oldv = h->crect.top, oldh = h->crect.left;
  h->border = *spec;
  calcClientRect(h);
  for (HWNDstruct* c = h->child; c; c = c->next) offsetTree(c, h->crect.top - oldv, h->crect.left - oldh);
  if (h->exstyle & ~kWSEfloatMask) adjustComponents(h);
  if (h->growbox) WNDdestroyWindow(h->growbox);
  initBorder(h);
  if (drawn) invalKind(h, kRgnWindowSib);
  // Taken afresh, as the window may have altered the first record and the client rectangle has
  // changed since.
  pos = posOf(h, kSWPnoSize | kSWPnoMove | kSWPnoZOrder | kSWPframeChanged);
  WNDsendMessage(h, kWMposChanged, 0, reinterpret_cast<unsigned long>(&pos));
  if (switched) WNDsetRedraw(h, 1);
  WNDsendMessage(h, kWMborderChanged, 0, reinterpret_cast<unsigned long>(&h->border));
  return true;
}

long WNDgetBorderSpec(HWNDstruct* h, WNDborderStruct* spec) {
  if (!WNDisValid(h) || !spec) return 0;
  *spec = h->border;
  return 1;
}

void WNDpaintBorder(HWNDstruct* window, HDCstruct* dc, qrect* rect, WNDborderStruct* spec) {
  if (!dc || !rect || !spec) return;
  // Painting may change the background colour, so it is kept here and put back at the end. The
  // pending flags mark the pen, brush and text colour as due to be set again, since painting
  // changed them too.
  const uint32_t back = dc->back;
  paintStyle(window, dc, *rect, *spec);
  dc->pending |= kPendPenSize | kPendPenPattern | kPendPenColour | kPendBrush | kPendTextColour;
  dc->back = back;
}

void doInsetBorderRect(HWNDstruct* window, qrect* rect, WNDborderStruct* spec, unsigned char outset) {
  if (!rect || !spec) return;
  // The window adjusts the real rectangle itself and is told the direction. insetsOf is no use
  // here, as it asks only about a zero rectangle and only for insetting.
  if (spec->style == 255) {
    if (WNDisValid(window) && window->proc)
      WNDsendMessage(window, kWMborderSize, outset, reinterpret_cast<unsigned long>(rect));
    return;
  }
  const insets in = insetsOf(window, *spec);
  // The sign turns the inset into an outset: with 2 on each side, top goes up by 2 when insetting
  // and down by 2 when outsetting, and bottom the other way.
  const int32_t s = outset ? -1 : 1;
  rect->top += s * in.top;
  rect->left += s * in.left;
  rect->bottom -= s * in.bottom;
  rect->right -= s * in.right;
}

// Moves the ring mark. In both directions invalKind runs while gFocus is h, so keep the order of
// assignment and invalidation.
void WNDshowFocusBorder(HWNDstruct* h, unsigned char on) {
  if (!WNDisValid(h)) return;
  if (on) {
    if (gFocus == h) return;
    // The old holder is switched off through this same function so that its ring is invalidated
    // too. This happens even if h turns out to be a component that gets no ring.
    if (WNDisValid(gFocus)) WNDshowFocusBorder(gFocus, 0);
    gFocus = nullptr;
    if (h->componentid != kCompOrdinary) return;
    gFocus = h;
    if (isDrawable(h)) invalKind(h, kRgnFrameRing);
    return;
  }
  if (gFocus != h) return;
  if (isDrawable(h)) invalKind(h, kRgnFrameRing);
  gFocus = nullptr;
}

HWNDstruct* WNDgetFocusBorder() { return WNDisValid(gFocus) ? gFocus : nullptr; }

// Nothing is invalidated here, so rings already on screen stay as they are until their next paint.
void WNDenableFocusRings(bool on) { gFocusRings = on; }

void GDIdrawFocusRectOSX(HWNDstruct* window, qrect* rect) {
  if (!WNDisValid(window) || !rect || !window->win || !WNDisValid(window->win->root)) return;
  HWNDstruct* root = window->win->root;
  HDCstruct* dc = windowdc(root);
  if (!dc) return;
  qrect r = *rect;
  // From desktop to root client coordinates, then by the client origin into those of the root's
  // window DC, whose port origin is set to 0, 0 below. The caller's rectangle is not changed.
  WNDmapWindowRect(kHWNDdesktop, root, &r);
  r.top += root->crect.top, r.bottom += root->crect.top, r.left += root->crect.left, r.right += root->crect.left;
  // GDIcheckPort makes another DC current, so the previous one is remembered and made current
  // again at the end.
  HDCstruct* saved = gCurHDC;
  GDIcheckPort(dc);
  SetPortOrigin(dc, 0, 0);
  GDIclearClip(dc);
  GDIdrawFocusRect(dc, &r);
  GDIcheckPort(saved);
}
