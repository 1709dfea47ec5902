// The drawing device: lines, shapes, borders, pictures and texts of a page
// drawn into a drawing context in the context's own units.

#include "print/prihdc.h"

#include <algorithm>
#include <string>

#include "core/value/fldval.h"
#include "platform/fontcache.h"
#include "platform/gdicolor.h"
#include "platform/hwnd.h"
#include "platform/storedpict.h"
#include "platform/textdraw.h"
#include "print/prifonttab.h"
#include "print/prijob.h"
#include "print/pritextdev.h"

namespace {

constexpr int32_t kUnitsPerInch = kPriUnitsPerInch;
constexpr int32_t kPointsPerInch = 72;
// The fill pattern that fills nothing, and the one that fills with the
// background colour; the pen pattern that draws no line.
constexpr uint16_t kNoFill = 15, kSolidBack = 1, kSolidFore = 0;
constexpr uint16_t kNoPen = 15;
// The corner of a rounded rectangle, in points.
constexpr int32_t kCornerPoints = 12;
// The frame of a bitmap or picture with a border: inset widths and the
// system colour of the inset.
constexpr int32_t kPictureInset = 2;
constexpr uint32_t kPictureInsetColour = 0x80000034;
// The resolution of a picture object that gives none.
constexpr int32_t kDefaultPictureDpi = 72;
// The text escapes that name an icon (the icon's number, or one an
// external component gives), and the room after an icon, in parts of the
// line's height.
constexpr uchar kEsc = 27, kEscIcon = 9, kEscComponentIcon = 10;
// An icon escape in text form: the byte, the code, eight hexadecimal
// digits and "#".
constexpr int16_t kIconEscLength = 11;
constexpr int32_t kIconGapParts = 4;

// A printed line's icon and text: the first icon escape that comes before
// any text, and the text with every escape left out (a printed text has
// no use for the screen's positions and colours).
struct iconline {
  int32_t icon = 0;
  std::string text;
};

iconline splitescapes(const std::string& text) {
  iconline out;
  const auto* bytes = reinterpret_cast<const uchar*>(text.data());
  const auto length = static_cast<int16_t>(std::min<size_t>(text.size(), INT16_MAX));
  for (int16_t i = 0; i < length;) {
    if (bytes[i] != kEsc) {
      out.text += static_cast<char>(bytes[i++]);
      continue;
    }
    const int16_t n = GDIcalcJstEscLen(bytes + i, static_cast<int16_t>(length - i), true);
    if (n <= 0) break;  // a broken escape ends the text
    const uchar code = i + 1 < length ? bytes[i + 1] : 0;
    if ((code == kEscIcon || code == kEscComponentIcon) && out.icon == 0 && out.text.empty() && n == kIconEscLength)
      out.icon = static_cast<int32_t>(std::stoul(text.substr(static_cast<size_t>(i) + 2, 8), nullptr, 16));
    i = static_cast<int16_t>(i + n);
  }
  return out;
}

int32_t dpiof(const HDCstruct* dc, bool vertical) {
  const int32_t dpi = vertical ? dc->vres : dc->hres;
  return dpi > 0 ? dpi : kPointsPerInch;
}

// The fill of a pattern in the object's two colours.
void fillshape(HDCstruct* dc, const qrect& r, const PRIobjectStruct* object, int32_t kind, int32_t corner) {
  const uint16_t pattern = object->fillpattern;
  if (pattern == kNoFill) return;
  const uint32_t fore = GDIresolveColor(object->fillfore), back = GDIresolveColor(object->fillback);
  GDIsetBkColor(dc, back);
  GDIsetForeColor(dc, fore);
  GDIsetTextColor(dc, pattern == kSolidBack ? back : fore);
  HBRUSHstruct* brush = GDIcreateBrush(pattern == kSolidBack ? kSolidFore : pattern);
  if (kind == kPriRoundRect) GDIfillRoundRect(dc, &r, corner, corner, brush);
  else if (kind == kPriOval) GDIfillEllipse(dc, &r, brush);
  else GDIfillRect(dc, &r, brush);
  GDIdeleteObject(brush);
}

// The object's border as the window layer paints borders.
WNDborderStruct windowborder(const PRIborder& border, const qpen& pen) {
  WNDborderStruct out;
  out.style = border.style;
  out.pen.width = pen.width;
  out.pen.pattern = pen.pattern;
  out.pen.colour = GDIresolveColor(pen.colour);
  out.widthA = border.inset1;
  out.widthB = border.inset2;
  out.widthC = border.inset3;
  out.colour = GDIresolveColor(border.insetcolour);
  return out;
}

// A picture's bounds in pixels; false when the data says none.
bool picturesize(const uint8_t* data, int32_t length, int32_t& width, int32_t& height) {
  qrect bounds;
  GDIpictGetBounds(data, length, bounds);
  width = bounds.right - bounds.left + 1;
  height = bounds.bottom - bounds.top + 1;
  return width > 0 && height > 0;
}

// Shrinks r, keeping its top left corner, to the largest rectangle with
// the proportions of an image of width by height.
void fitinto(qrect& r, int32_t width, int32_t height) {
  const double across = static_cast<double>(r.right - r.left + 1) / width;
  const double down = static_cast<double>(r.bottom - r.top + 1) / height;
  const double scale = std::min(across, down);
  r.right = r.left + static_cast<int32_t>(width * scale) - 1;
  r.bottom = r.top + static_cast<int32_t>(height * scale) - 1;
}

}  // namespace

int32_t PRIconvToDC(const HDCstruct* dc, int32_t value, bool vertical) {
  return sPRIconvTo(value, dpiof(dc, vertical));
}

qrect PRIconvRectToDC(const HDCstruct* dc, const qprirect& from) {
  qrect to;
  to.left = PRIconvToDC(dc, from.left, false);
  to.right = to.left + PRIconvToDC(dc, from.width(), false) - 1;
  to.top = PRIconvToDC(dc, from.top, true);
  to.bottom = to.top + PRIconvToDC(dc, from.height(), true) - 1;
  return to;
}

int32_t PRIconvFromDC(const HDCstruct* dc, int32_t value, bool vertical) {
  return sPRIconvFrom(value, dpiof(dc, vertical)) + 1;
}

void PRIconvRectFromDC(const HDCstruct* dc, const qrect& from, qprirect& to) {
  const int32_t hdpi = dpiof(dc, false), vdpi = dpiof(dc, true);
  to.left = sPRIconvFrom(from.left, hdpi) + 1;
  to.right = to.left + sPRIconvFrom(from.right - from.left + 1, hdpi);
  to.top = sPRIconvFrom(from.top, vdpi) + 1;
  to.bottom = to.top + sPRIconvFrom(from.bottom - from.top + 1, vdpi);
}

namespace {

qpen penOnDC(const HDCstruct* dc, const PRIborder& border) {
  qpen pen;
  pen.pattern = static_cast<int16_t>(border.penpattern);
  pen.colour = border.pencolour;
  int32_t units = border.penwidth;
  if (!border.units && units != 0)
    units = static_cast<int32_t>(static_cast<double>(units) * kUnitsPerInch / kPointsPerInch + 0.5);
  pen.width = std::max(1, PRIconvToDC(dc, units, false));
  return pen;
}

}  // namespace

qpen PRIoutputHDC::initPenSize(const PRIobjectStruct* object) const { return penOnDC(mHdc, object->border); }

WNDborderStruct PRIwindowBorder(const HDCstruct* dc, const PRIborder& border) {
  return windowborder(border, penOnDC(dc, border));
}

uint32_t PRIoutputHDC::drawObject(PRIobjectStruct* object, qprirect* clip) {
  // A context the plug-in handed over and freed since is not drawn into.
  if (mHdc == nullptr || !GDIisValidDC(mHdc)) return 0;
  if (clip != nullptr) {
    const qrect r = PRIconvRectToDC(mHdc, *clip);
    GDIsetClipRect(mHdc, &r);
  }
  return PRIoutput::drawObject(object, clip);
}

uint32_t PRIoutputHDC::drawLine(PRIobjectStruct* object) {
  const qpen pen = initPenSize(object);
  if (pen.pattern == kNoPen) return 0;
  // Each end by itself, so that the line keeps its direction.
  const qprirect& r = object->pos.rect;
  HPENstruct* made = GDIcreatePen(&pen);
  made->colour = GDIresolveColor(pen.colour);
  HPENstruct* old = GDIselectObject(mHdc, made);
  GDImoveTo(mHdc, PRIconvToDC(mHdc, r.left, false), PRIconvToDC(mHdc, r.top, true));
  GDIlineTo(mHdc, PRIconvToDC(mHdc, r.right, false), PRIconvToDC(mHdc, r.bottom, true));
  GDIselectObject(mHdc, old);
  GDIdeleteObject(made);
  return 0;
}

uint32_t PRIoutputHDC::drawShape(PRIobjectStruct* object, int32_t kind) {
  const qrect r = PRIconvRectToDC(mHdc, object->pos.rect);
  const int32_t corner = PRIconvToDC(mHdc, kCornerPoints * kUnitsPerInch / kPointsPerInch, false);
  fillshape(mHdc, r, object, kind, corner);
  const qpen pen = initPenSize(object);
  if (pen.pattern == kNoPen) return 0;
  HPENstruct* made = GDIcreatePen(&pen);
  made->colour = GDIresolveColor(pen.colour);
  HPENstruct* old = GDIselectObject(mHdc, made);
  if (kind == kPriRoundRect) GDIframeRoundRect(mHdc, &r, corner, corner);
  else if (kind == kPriOval) GDIframeEllipse(mHdc, &r);
  else GDIframeRect(mHdc, &r);
  GDIselectObject(mHdc, old);
  GDIdeleteObject(made);
  return 0;
}

uint32_t PRIoutputHDC::drawRect(PRIobjectStruct* object) { return drawShape(object, kPriRect); }
uint32_t PRIoutputHDC::drawRoundRect(PRIobjectStruct* object) { return drawShape(object, kPriRoundRect); }
uint32_t PRIoutputHDC::drawOval(PRIobjectStruct* object) { return drawShape(object, kPriOval); }

uint32_t PRIoutputHDC::drawBorder(PRIobjectStruct* object) {
  qrect r = PRIconvRectToDC(mHdc, object->pos.rect);
  fillshape(mHdc, r, object, kPriRect, 0);
  WNDborderStruct border = windowborder(object->border, initPenSize(object));
  WNDpaintBorder(nullptr, mHdc, &r, &border);
  return 0;
}

uint32_t PRIoutputHDC::drawPicture(PRIobjectStruct* object) {
  qrect r = PRIconvRectToDC(mHdc, object->pos.rect);
  if (object->border.style != 0) {
    WNDborderStruct border = windowborder(object->border, initPenSize(object));
    border.widthA = border.widthB = border.widthC = kPictureInset;
    border.colour = GDIresolveColor(kPictureInsetColour);
    WNDpaintBorder(nullptr, mHdc, &r, &border);
    doInsetBorderRect(nullptr, &r, &border, 0);
  }
  if (object->value == nullptr) return 0;
  uchar* data = nullptr;
  int32_t length = 0;
  hptrlock lock;
  object->value->getbinary(data, length, lock);
  if (data == nullptr || length <= 0) return 0;
  int32_t width = 0, height = 0;
  if (!picturesize(data, length, width, height)) return 0;
  if (!(object->flags3 & PRIobjectStruct::k3KeepSize)) {
    if ((object->flags3 & PRIobjectStruct::k3Scale) && !(object->flags1 & PRIobjectStruct::k1WidthFromContent))
      fitinto(r, width, height);
    GDIdrawPicture(mHdc, data, length, object->spec.just, &r, false, false);
    return 0;
  }
  // Tiled at its natural size, row by row within the rectangle.
  const int32_t hres = object->hres > 0 ? object->hres : kDefaultPictureDpi;
  const int32_t vres = object->vres > 0 ? object->vres : kDefaultPictureDpi;
  qrect tile = PRIconvRectToDC(mHdc, qprirect(0, 0, width * kUnitsPerInch / hres - 1,
                                              height * kUnitsPerInch / vres - 1));
  const int32_t tw = tile.right - tile.left + 1, th = tile.bottom - tile.top + 1;
  if (tw <= 0 || th <= 0) return 0;
  GDIsetClipRect(mHdc, &r);
  for (int32_t top = r.top; top <= r.bottom; top += th) {
    for (int32_t left = r.left; left <= r.right; left += tw) {
      const qrect at{top, left, top + th - 1, left + tw - 1};
      GDIdrawPicture(mHdc, data, length, 0, &at, false, false);
    }
  }
  GDIclearClip(mHdc);
  return 0;
}

uint32_t PRIoutputHDC::drawBitmap(PRIobjectStruct* object) {
  if (object->value == nullptr || object->value->gettype() != kPicture) return 0;
  return drawPicture(object);
}

uint32_t PRIoutputHDC::drawText(PRIobjectStruct* object) {
  if (object->value == nullptr) return 0;
  const qrect r = PRIconvRectToDC(mHdc, object->pos.rect);
  const iconline icon = splitescapes(PRIobjectText(object));
  const std::string& text = icon.text;
  const auto* bytes = reinterpret_cast<const uchar*>(text.data());
  const auto length = static_cast<int16_t>(std::min<size_t>(text.size(), INT16_MAX));
  PRItextSpec spec = object->spec;
  // A reference into the job's font table needs the job; otherwise the
  // standard font stands in for a missing one.
  if (mJob != nullptr || object->style >= 0) PRIfontTableClass(mJob).setSpec(object->style, spec);

  HFONTstruct* font = GDIcreateDcFont(&spec.font, spec.style, mHdc);
  HFONTstruct* oldfont = GDIselectObject(mHdc, font);
  GDIsetTextColor(mHdc, GDIresolveColor(spec.colour));
  // Clipped to the object unless its width comes from its text or it is
  // one line of a wrapped text.
  const bool clips =
      !(object->flags1 & PRIobjectStruct::k1WidthFromContent) && !(object->flags2 & PRIobjectStruct::k2WrappedLine);
  qrect saved;
  GDIgetClipRect(mHdc, &saved);
  if (clips) GDIintersectClipRect(mHdc, &r);
  int32_t left = r.left;
  if (std::vector<PRIplacedRun> runs; PRIpositionRuns(PRIobjectText(object), runs)) {
    drawPlacedRuns(runs, r);
  } else {
    if (icon.icon != 0) left = drawLineIcon(icon.icon, r, GDIfontHeight(mHdc, 0));
    if (!(object->flags1 & (PRIobjectStruct::k1Slides | PRIobjectStruct::k1WidthFromContent)) &&
        (spec.just == 1 || spec.just == 2)) {
      const int32_t width = GDItextWidth(mHdc, bytes, length);
      left = spec.just == 1 ? r.right - width : r.left + (r.right - r.left + 1 - width) / 2;
    }
    GDIdrawText(mHdc, left, r.top, bytes, length, kJstLeft);
  }
  if (clips) GDIsetClipRect(mHdc, &saved);
  GDIselectObject(mHdc, oldfont);
  xFONTdeleteObject(font);
  return 0;
}

void PRIoutputHDC::drawPlacedRuns(const std::vector<PRIplacedRun>& runs, const qrect& line) {
  constexpr uchar kCentred = 4, kEnding = 5;
  const int32_t dpi = dpiof(mHdc, false);
  int32_t x = line.left;
  for (size_t k = 0; k < runs.size(); ++k) {
    // Each run's icon (one it starts with) and text, from its place.
    const iconline run = splitescapes(runs[k].text);
    const auto* bytes = reinterpret_cast<const uchar*>(run.text.data());
    const auto length = static_cast<int16_t>(std::min<size_t>(run.text.size(), INT16_MAX));
    if (k > 0) {
      x = line.left + runs[k].points * dpi / kPointsPerInch;
      const int32_t width = GDItextWidth(mHdc, bytes, length);
      if (runs[k].code == kCentred) x -= width / 2;
      if (runs[k].code == kEnding) x -= width;
    }
    if (run.icon != 0) x = drawLineIcon(run.icon, qrect{line.top, x, line.bottom, line.right}, GDIfontHeight(mHdc, 0));
    GDIdrawText(mHdc, x, line.top, bytes, length, kJstLeft);
    x += GDItextWidth(mHdc, bytes, length);
  }
}

int32_t PRIoutputHDC::drawLineIcon(int32_t icon, const qrect& line, int32_t height) {
  // A square as high as the text's line, at the line's start.
  const int32_t side = std::max(1, std::min(height, line.bottom - line.top + 1));
  qrect at{line.top, line.left, line.top + side - 1, line.left + side - 1};
  // The text keeps its colour whatever the icon's drawing sets.
  const uint32_t colour = GDIgetTextColor(mHdc);
  const bool drawn = GDIdrawIcon(mHdc, icon, &at, true, true);
  GDIsetTextColor(mHdc, colour);
  return drawn ? line.left + side + side / kIconGapParts : line.left;
}

uint32_t PRIoutputHDC::drawExternal(PRIobjectStruct* object) {
  if (mJob == nullptr) return 0;
  return iPRIsend(mJob, kPriMsgDrawExternal, reinterpret_cast<uintptr_t>(mHdc), object);
}
