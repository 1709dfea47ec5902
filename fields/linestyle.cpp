// Line style numbers to pens and back (see linestyle.h).

#include "fields/linestyle.h"
#include "fields/linepen.h"

uchar convLineStyleToPen(short style, qpen* pen, uchar oneBased) {
  // With oneBased, style 1 becomes 0, while a style of 0 becomes -1 and ends in the last branch as
  // a solid one-pixel line.
  const int e = oneBased ? style - 1 : style;
  // Cleared first because only the hairline branch sets it; a reused pen would otherwise stay a
  // hairline.
  pen->flag = 0;
  if (e >= 0 && e <= kLineStyleWidest) {
    pen->width = e + 1;
    pen->pattern = kPenSolid;
  } else if (e == kLineStyleHairline) {
    pen->width = 1;
    pen->pattern = kPenSolid;
    pen->flag = 1;
  } else if (e >= kLineStyleDashFirst && e <= kLineStyleDashLast) {
    pen->width = 1;
    pen->pattern = static_cast<uint16_t>(e + (kPenDashFirst - kLineStyleDashFirst));
  } else if (e == kLineStyleNone) {
    pen->width = 0;
    pen->pattern = kPenNone;
  } else {
    pen->width = 1;
    pen->pattern = kPenSolid;
  }
  return 1;
}

uchar convPenToLineStyle(const qpen* pen, short& style, uchar oneBased) {
  int e;
  // Tested before pattern and width: a hairline is also solid and 1 wide, so it would otherwise
  // come back as style 0.
  if (pen->flag)
    e = kLineStyleHairline;
  else if (pen->pattern == kPenNone)
    e = kLineStyleNone;
  else if (pen->pattern != kPenSolid)
    e = pen->pattern - (kPenDashFirst - kLineStyleDashFirst);
  else
    e = pen->width - 1;
  style = static_cast<short>(oneBased ? e + 1 : e);
  return 1;
}

void penOfLineStyle(short style, int32_t& width, uint16_t& pattern, uchar& hairline, uchar oneBased) {
  qpen pen;
  // Each branch sets width and pattern, so the local pen needs no initial values; its colour is
  // not read.
  convLineStyleToPen(style, &pen, oneBased);
  width = pen.width;
  pattern = pen.pattern;
  hairline = pen.flag;
}
