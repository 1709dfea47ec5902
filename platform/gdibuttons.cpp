// Buttons and theme controls: the theme push, circular, pop-up, arrow and
// heading buttons handed to the program's theme with their kinds, states
// and adornments; the classic push button line by line; the toolbar
// chevrons and the soft shadow.

#include "platform/gdibuttons.h"

#include <cairo.h>

#include "platform/gdicolor.h"
#include "platform/wndtheme.h"

namespace {

// The circle and combo values are side lengths in pixels, used whatever rectangle the caller
// passes; a list header taller than kHeadingMax rows is drawn as a bevel button instead.
constexpr int32_t kSmallCircle = 19, kLargeCircle = 41, kComboSize = 21, kHeadingMax = 17;
constexpr uint32_t kHeadingLine = 0x7F7F7F;

// Inactive wins over pressed when both flags are set.
int32_t stateOf(uint32_t flags) {
  return (flags & kBtnInactive) ? theme::kInactive : (flags & kBtnPressed) ? theme::kPressed : theme::kActive;
}

// All four sides are inclusive and move by d, so the width and the height each lose 2 * d: 0 to 20
// with d = 3 becomes 3 to 17, 21 pixels down to 15. A negative d grows the rectangle, which
// GDIinflateButtonRect relies on.
qrect inset(qrect r, int32_t d) {
  r.top += d, r.left += d, r.bottom -= d, r.right -= d;
  return r;
}

// The previous pen is selected back before the temporary one is deleted, so that the context is
// not left with a pointer to a freed pen.
void roundFrame(HDCstruct* dc, const qrect& r, int32_t oval, uint32_t colour, int32_t width = 1) {
  HPENstruct* pen = GDIcreatePen(width, colour, 0);
  HPENstruct* old = GDIselectObject(dc, pen);
  GDIframeRoundRect(dc, &r, oval, oval);
  GDIselectObject(dc, old);
  GDIdeleteObject(pen);
}

// The fill colour is handed over as the context's text colour, and is still set there on return.
void roundFill(HDCstruct* dc, const qrect& r, int32_t oval, uint32_t colour) {
  GDIsetTextColor(dc, colour);
  GDIfillRoundRect(dc, &r, oval, oval, GDIgetStockBrush(0));
}

struct classicColours {
  uint32_t face, light, ring, shade, mid, dark, frame;
};

// The face is chosen independently of the frame. A system frame colour selects a mostly fixed grey
// palette; a frame colour of the caller's own has the edge tones worked out from system colour 51.
classicColours coloursOf(uint32_t frame, uint32_t face) {
  classicColours c;
  c.face = face == kBtnSystemColour ? GDIgetSysColor(51) : GDIresolveColor(face);
  if (frame == kBtnSystemColour) {
    c.light = GDIgetSysColor(22);
    c.ring = 0xAAAAAA;
    c.shade = 0x555555;
    c.mid = 0x999999;
    c.dark = 0x404040;
    c.frame = GDIgetSysColor(21);
    return c;
  }
  const uint32_t F = GDIgetSysColor(51);
  c.light = ((F << 1) | 0x010101) & 0xFFFFFF;
  // A shift of the whole word moves low bits of one channel into the top of the next, and the mask
  // removes them: 0xDDDDDD shifted by one is 0x6EEEEE, masked 0x6E6E6E. The shift by two below
  // needs the narrower mask for the same reason.
  c.ring = (F >> 1) & 0x7F7F7F;
  c.dark = (F >> 2) & 0x3F3F3F;
  c.shade = 0x555555;
  c.frame = GDIresolveColor(frame);
  // Between the face and its shade, channel by channel.
  c.mid = 0;
  // Each channel is isolated before the addition, so a carry cannot reach its neighbour: face 0xDD
  // and shade 0x55 give (221 + 85) / 2 = 153, or 0x99.
  for (int s = 0; s < 24; s += 8) c.mid |= ((((c.face >> s) & 0xFF) + ((c.shade >> s) & 0xFF)) / 2) << s;
  return c;
}

// The classic push button (the rectangle's sides exclusive as drawn).
int32_t classicPushButton(HDCstruct* dc, qrect* q, uint32_t frameArg, uint32_t faceArg, uint32_t flags) {
  const classicColours c = coloursOf(frameArg, faceArg);
  const bool inactive = (flags & kBtnInactive) != 0, pressed = (flags & kBtnPressed) != 0;
  const bool isdefault = (flags & kBtnDefault) != 0;
  const auto line = [dc](int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour) {
    theme::line(dc, x0, y0, x1, y1, colour);
  };
  qrect R = *q;  // inclusive; the recipe's right and bottom are R.right + 1 and R.bottom + 1
  // The default ring takes three pixels on each side, one for the outer frame and two for the
  // ring, and the button proper is then drawn in what remains.
  if (isdefault) {
    roundFrame(dc, R, 10, inactive ? c.shade : c.frame);
    R = inset(R, 1);
    // These edges are taken before R shrinks by two more, so the highlights below follow the ring
    // and not the button inside it. B and Rt are exclusive: B - 1 is the last row.
    const int32_t T = R.top, L = R.left, B = R.bottom + 1, Rt = R.right + 1;
    roundFrame(dc, R, 8, c.ring, 2);
    R = inset(R, 2);
    if (!inactive) {
      line(L + 1, B - 2, L + 1, B - 2, c.light);
      line(L, B - 3, L, T + 2, c.light);
      line(L + 1, T + 1, L + 1, T + 1, c.light);
      line(L + 2, T, Rt - 3, T, c.light);
      line(L + 2, B - 1, Rt - 3, B - 1, c.shade);
      line(Rt - 2, B - 2, Rt - 2, B - 2, c.shade);
      line(Rt - 1, B - 3, Rt - 1, T + 2, c.shade);
      line(Rt - 2, T + 1, Rt - 2, T + 1, c.shade);
      line(L + 2, T + 3, L + 3, T + 2, c.shade);
      line(L + 2, B - 4, L + 3, B - 3, c.shade);
      line(Rt - 3, T + 3, Rt - 4, T + 2, c.shade);
      line(Rt - 3, B - 4, Rt - 4, B - 3, c.shade);
    }
  }
  // The fill comes first because the frame uses the same rectangle and must paint over its edge.
  roundFill(dc, R, 8, pressed ? c.shade : c.face);
  roundFrame(dc, R, 8, inactive ? c.shade : c.frame);
  R = inset(R, 1);
  const int32_t t = R.top, l = R.left, b = R.bottom + 1, r = R.right + 1;
  // An inactive button gets no bevel. A pressed one has the dark tone at the top and left and the
  // middle tone opposite; a raised one has the face and light tones there, with the dark and ring
  // tones opposite.
  if (!inactive) {
    const uint32_t first = pressed ? c.dark : c.face;
    line(l, b - 2, l, t + 2, first);
    line(l, t + 2, l + 2, t, first);
    line(l + 2, t, r - 2, t, first);
    uint32_t second = c.mid;
    if (!pressed) {
      line(l + 1, b - 2, l + 1, t + 2, c.light);
      line(l + 1, t + 2, l + 2, t + 1, c.light);
      line(l + 2, t + 1, r - 2, t + 1, c.light);
      second = c.dark;
    }
    line(l + 2, b - 1, r - 2, b - 1, second);
    line(r - 2, b - 1, r - 1, b - 2, second);
    line(r - 1, b - 2, r - 1, t + 2, second);
    line(r - 2, b - 1, r - 2, b - 2, second);
    if (!pressed) {
      line(l + 2, b - 2, r - 3, b - 2, c.ring);
      line(r - 3, b - 2, r - 2, b - 3, c.ring);
      line(r - 2, b - 3, r - 2, t + 2, c.ring);
    }
  }
  // The drawing above went through other pens and colours, so these parts are marked as not held
  // by the port and are applied again before the next drawing that needs them.
  dc->pending |= kPendPenSize | kPendPenPattern | kPendPenColour | kPendBrush | kPendTextColour;
  // The label area is measured from the caller's rectangle, not from the shrunken R, and the same
  // inset is returned.
  const int32_t label = isdefault ? 7 : 3;
  *q = inset(*q, label);
  return label;
}

// Shared by the inset and inflate calls so that one undoes the other; an unknown type gives 0 and
// leaves the rectangle as it was.
int32_t borderOf(int32_t type) {
  switch (type) {
    case 1:
    case 4:
    case 5:
      return 2;
    case 2:
    case 3:
      return 3;
    default:
      return 0;
  }
}

}  // namespace

int32_t sDrawCarbonPushButton(HDCstruct* dc, qrect* r, uint32_t flags) {
  if (!dc || !r) return 0;
  GDIcheckPort(dc);
  theme::button b;
  b.state = stateOf(flags);
  // A default button that is pressed shows the pressed state in place of the default adornment.
  if (flags & kBtnDefault) {
    if (flags & kBtnPressed)
      b.state = theme::kPressed;
    else
      b.adornment |= theme::kAdornDefault;
  }
  qrect button = *r;
  const bool circular = (flags & (kBtnLargeCircular | kBtnSmallCircular)) != 0;
  if (circular) {
    // The small size wins if both circular flags are set. A rectangle smaller than the circle
    // gives negative offsets below, so the button overhangs it.
    const int32_t side = (flags & kBtnSmallCircular) ? kSmallCircle : kLargeCircle;
    button = qrect{r->top, r->left, r->top + side - 1, r->left + side - 1};
    const int32_t dx = (r->right - (button.right + 1)) / 2, dy = (r->bottom - (button.bottom + 1)) / 2;
    button.left += dx, button.right += dx, button.top += dy, button.bottom += dy;
    b.kind = (flags & kBtnSmallCircular) ? theme::kCircular : theme::kLargeCircular;
  }
  theme::drawButton(dc, button, b);
  if (circular) {
    *r = button;
  } else {
    // Only the left and right sides move in; a circular button instead returns its own square in
    // *r.
    r->left += 2;
    r->right -= 2;
  }
  return 2;
}

// Without kBtnClassic the frame and face colours are ignored and the theme draws the button. In
// option-click mode nothing is drawn and *r stays unchanged.
int32_t GDIdrawSystemPushButton(HDCstruct* dc, qrect* r, uint32_t frame, int16_t, uint32_t face, uint32_t, uint32_t,
                                uint32_t flags) {
  if (GDIisOptionClick() || !dc || !r) return 0;
  if (!(flags & kBtnClassic)) return sDrawCarbonPushButton(dc, r, flags);
  GDIcheckPort(dc);
  return classicPushButton(dc, r, frame, face, flags);
}

int32_t GDIdrawSystem3dPushButton(HDCstruct* dc, qrect* r, uint32_t, uint32_t, uint32_t, uint32_t flags) {
  return sDrawCarbonPushButton(dc, r, flags);
}

int32_t GDIdraw3dPushButton(HDCstruct* dc, qrect* r, uint32_t, uint32_t, uint32_t, uint32_t flags) {
  if (GDIisOptionClick()) return 0;
  return sDrawCarbonPushButton(dc, r, flags);
}

// The button is 20 rows high from the top of *r, whatever height was passed, and *r comes back as
// the content area the theme reports.
void GDIdrawSystemPopup(HDCstruct* dc, qrect* r, uint32_t, uint32_t flags) {
  if (GDIisOptionClick() || !dc || !r) return;
  GDIcheckPort(dc);
  theme::button b;
  b.kind = theme::kPopup;
  b.state = stateOf(flags);
  // Platform sides (top, left + 2, top + 20, right - 1), inclusive here.
  const qrect button{r->top, r->left + 2, r->top + 19, r->right - 2};
  theme::drawButton(dc, button, b);
  *r = theme::buttonContent(button, b);
}

void GDIdrawComboButton(HDCstruct* dc, qrect* r, uint32_t flags) {
  if (GDIisOptionClick() || !dc || !r) return;
  GDIcheckPort(dc);
  // The requested clip is copied because the next call replaces it; the clip to *r cuts off a
  // button larger than the rectangle.
  const qrgn saved = dc->clip;
  GDIsetClipRect(dc, r);
  const int32_t dx = (r->right - r->left - kComboSize) / 2, dy = (r->bottom - r->top - kComboSize) / 2;
  const qrect button{r->top + dy, r->left + dx, r->top + dy + kComboSize - 1, r->left + dx + kComboSize - 1};
  theme::button b;
  b.kind = theme::kArrow;
  b.state = stateOf(flags);
  // Up wins over left, and down is the default. This assignment must precede the hot and flat
  // flags, which are added to it.
  b.adornment = (flags & kBtnUpArrow) ? theme::kAdornArrowUp
                : (flags & kBtnLeftArrow) ? theme::kAdornLeftArrow
                                          : theme::kAdornDownArrow;
  if (flags & kBtnHot) b.adornment |= theme::kAdornHot;
  if (flags & kBtnToolFrame) b.adornment |= theme::kAdornFlat;
  theme::drawButton(dc, button, b);
  GDIsetClipRgn(dc, &saved);
  *r = inset(*r, 2);
}

int32_t GDIdrawHeadingButton(HDCstruct* dc, qrect* r, uint32_t, uint32_t, uint32_t flags) {
  if (GDIisOptionClick() || !dc || !r) return 0;
  GDIcheckPort(dc);
  const int32_t height = r->bottom - r->top + 1;
  theme::button b;
  // A list header of up to 17 rows gives up its last row for the line drawn at the end. With top 0
  // and bottom 16 the button covers rows 0 to 15 and the line is row 16.
  if ((flags & kBtnListHeader) && height > kHeadingMax) {
    b.kind = theme::kBevel;
  } else if (flags & kBtnListHeader) {
    b.kind = theme::kListHeader;
    r->bottom -= 1;
  } else {
    b.kind = theme::kSmallBevel;
  }
  b.state = stateOf(flags);
  b.value = (flags & kBtnSelected) ? 1 : 0;
  if (!(flags & (kBtnSortPart | kBtnNoSortUp))) b.adornment = theme::kAdornUpArrow;
  if (flags & kBtnHot) b.adornment |= theme::kAdornHot;
  const qrgn saved = dc->clip;
  qrect button = *r;
  const bool header = b.kind == theme::kListHeader;
  if (header) {
    theme::fill(dc, button, 0xFFFFFF);
    b.adornment |= theme::kAdornNoShadow;
    r->bottom = r->top + 15;
    button = *r;
    GDIsetClipRect(dc, r);
  }
  theme::drawButton(dc, button, b);
  qrect content = theme::buttonContent(button, b);
  if (header && (flags & kBtnSortPart)) {
    if (flags & kBtnSelected) {
      // The strip is 20 columns wide, and the button drawn again through it is 20 columns wider,
      // so its right end falls outside the strip. For a button from 0 to 99 the strip is 78 to 97
      // and the wider button ends at 119, leaving plain button body in the strip.
      const qrect strip{button.top, button.right - 21, button.bottom - 1, button.right - 2};
      GDIsetClipRect(dc, &strip);
      qrect wider = button;
      wider.right += 20;
      theme::drawButton(dc, wider, b);
    }
    content.right += 12;
  }
  // The clip must be restored before the heading line, which lies one row below the header's clip
  // and would otherwise not appear.
  GDIsetClipRgn(dc, &saved);
  if (header) theme::line(dc, button.left, button.bottom + 1, button.right + 1, button.bottom + 1, kHeadingLine);
  *r = content;
  return 1;
}

void GDIinsetButtonRect(qrect* r, int32_t type) {
  if (r) *r = inset(*r, borderOf(type));
}

void GDIinflateButtonRect(qrect* r, int32_t type) {
  if (r) *r = inset(*r, -borderOf(type));
}

void GDIDrawToolbarArrows(HDCstruct* dc, qrect* r, uint32_t flags) {
  if (!dc || !r) return;
  // The sides are inclusive, so offsets of 13 and 8 make 14 columns by 9 rows, the extent of the
  // two chevrons. A rectangle from 0 to 29 gives left 8 and right 21; *r returns this centred
  // area.
  r->left += (r->right - r->left - 13) / 2;
  r->top += (r->bottom - r->top - 8) / 2;
  r->right = r->left + 13;
  r->bottom = r->top + 8;
  const GDIcgRect q = GDIconv(dc, *r);
  CGContextDrawToolbarArrows(dc, q.x, q.y, flags);
}

void CGContextDrawToolbarArrows(HDCstruct* dc, double x, double y, uint32_t flags) {
  GDIcheckPort(dc);
  dc->doCheckCGContext();
  cairo_t* cr = dc->cr;
  cairo_save(cr);
  // The context's coordinates with y upward, as the recipe gives them.
  const double height = cairo_image_surface_get_height(dc->surface);
  // Translating before the negative scale maps y to height - y, so in a surface 100 high y = 10
  // lands at 90. The save and restore around the drawing keep this flip from later calls.
  cairo_translate(cr, 0, height);
  cairo_scale(cr, 1, -1);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
  const double grey = (flags & kBtnPressed) ? 0.4 : 0.5;
  cairo_set_source_rgba(cr, grey, grey, grey, (flags & kBtnInactive) ? 0.5 : 1.0);
  // Each pass adds one chevron pointing right, made of a lower and an upper slanted bar that meet
  // at y + 5; the second stands five units further right.
  for (double a : {x, x + 5}) {
    cairo_move_to(cr, a, y);
    cairo_line_to(cr, a + 4, y);
    cairo_line_to(cr, a + 9, y + 5);
    cairo_line_to(cr, a + 5, y + 5);
    cairo_close_path(cr);
    cairo_move_to(cr, a + 4, y + 5);
    cairo_line_to(cr, a + 8, y + 5);
    cairo_line_to(cr, a + 4, y + 9);
    cairo_line_to(cr, a, y + 9);
    cairo_close_path(cr);
  }
  // One fill paints all four bars and empties the path, which cairo_restore would not do.
  cairo_fill(cr);
  cairo_restore(cr);
}

// The rectangle arrives with y counted upward and is converted to the context's local coordinates
// for the theme.
void CGContextShadowRect(HDCstruct* dc, const GDIcgRect& r) { theme::softShadow(dc, GDIconv(dc, r)); }
