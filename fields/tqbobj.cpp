// Background objects: made from their object records, floated, invalidated
// and painted (lines, rectangles, rounded rectangles, ovals, borders, the
// text of labels and text objects).

#include "fields/tqbobj.h"

#include <algorithm>
#include <unordered_set>

#include "core/data/crbtype.h"
#include "core/iface/calcsvc.h"
#include "core/iface/locptype.h"
#include "core/iface/tqtrans.h"
#include "core/value/fldval.h"
#include "fields/fldscale.h"
#include "fields/linepen.h"
#include "fields/tqfld.h"
#include "library/attval.h"
#include "library/convert.h"
#include "library/convrecords.h"
#include "platform/gdicolor.h"
#include "platform/gdihelpers.h"
#include "platform/textdraw.h"

namespace {

// Record columns read here (others are named in convrecords.h).
constexpr short kColObjKind = 2;
constexpr short kColBobjKind = 3;  // of a field record of type 19
constexpr short kColStyle = 17;
constexpr short kColJustification = 18;
constexpr short kColLine = 19;
constexpr short kColPattern = 20;
constexpr short kColFloat = 21;
constexpr short kColPen = 31;
constexpr short kColTextColour = 32;
constexpr short kColBorderStyle = 42;
constexpr short kColFieldStyle = 47;
// The standard font slot: a stored font equal to it leaves the object's.
constexpr int kStandardFontSlot = 2;
constexpr short kColLineFlags = 13;
constexpr int32_t kFieldRecordOfBobj = 19;
constexpr uint32_t kHiddenBit = 0x1;
constexpr uint32_t kLineBorderBit = 0x400;
// The colour that keeps the default, a text style that keeps it.
constexpr uint32_t kColourUnset = 0x80000031;
constexpr int32_t kStyleDefault = 255;
// Patterns, the corner of rounded rectangles, and the bevel and shadow
// sizes every read sets.
constexpr int32_t kMostPattern = 15;
constexpr int32_t kCorner = 12;
constexpr int32_t kBorderSize = 2;
constexpr uint32_t kShadowColour = 0x80000034;
constexpr uint32_t kPenColour = 0x80000030;
// Coordinates a record may hold.
constexpr int32_t kMostCoordinate = 32767;
constexpr int32_t kLeastCoordinate = -32768;

std::unordered_set<const tqbobj*>& liveobjects() {
  static std::unordered_set<const tqbobj*> live;
  return live;
}
int32_t gNextUnique = 0;

bool inrange(int32_t v) { return v >= kLeastCoordinate && v <= kMostCoordinate; }

// The fill of a pattern: nothing (15), the background colour (1), the
// foreground colour (0), else the pattern in the two colours.
void fill(HDCstruct* dc, const qrect& r, uint16_t pattern, uint32_t fore, uint32_t back, int16_t kind) {
  if (pattern == tqbobj::kNoFill) return;
  GDIsetBkColor(dc, GDIresolveColor(back));
  GDIsetForeColor(dc, GDIresolveColor(fore));
  GDIsetTextColor(dc, GDIresolveColor(pattern == tqbobj::kSolidBack ? back : fore));
  HBRUSHstruct* brush = GDIcreateBrush(pattern == tqbobj::kSolidBack ? 0 : pattern);
  if (kind == tqbobj::kRoundRect) GDIfillRoundRect(dc, &r, kCorner, kCorner, brush);
  else if (kind == tqbobj::kOval) GDIfillEllipse(dc, &r, brush);
  else GDIfillRect(dc, &r, brush);
  GDIdeleteObject(brush);
}

}  // namespace

tqbobj::tqbobj() : unique(++gNextUnique) {
  border.pen.width = 1;
  setDefaults();
  liveobjects().insert(this);
}

tqbobj::~tqbobj() {
  // The style table keeps a line of own values for a styled object while
  // its library is open.
  if (style.saveline)
    if (STYfieldstyles* t = gSTYfindStyleTable(stylelib)) t->freeSaveCache(style.saveline);
  tag = 0;
  unique = 0;
  liveobjects().erase(this);
}

std::vector<tqbobj*> tqbobj::livelist() {
  std::vector<tqbobj*> out;
  out.reserve(liveobjects().size());
  for (const tqbobj* o : liveobjects()) out.push_back(const_cast<tqbobj*>(o));
  return out;
}

bool tqbobj::isValid(const tqbobj* object) {
  return object && liveobjects().count(object) != 0 && object->tag == kTag;
}

void tqbobj::setDefaults() {
  pattern = kSolidBack;
  backcolour = 0x8000002E;
  forecolour = 0x8000002F;
  border.pen.colour = kPenColour;
  text.colour = 0x80000008;
}

void tqbobj::setFlipped() {
  flags = static_cast<uchar>(flags & ~(kFlagFlippedH | kFlagFlippedV));
  if (rect.right < rect.left) flags |= kFlagFlippedH;
  if (rect.bottom < rect.top) flags |= kFlagFlippedV;
}

bool tqbobj::makeBasics(crbtype* record, tqappfile* lib) {
  if (record == nullptr) return false;
  int32_t k = record->getlong(kColObjKind);
  if (k == kFieldRecordOfBobj) k = record->getlong(kColBobjKind);
  if (k < kFirstKind || k > kLastKind) return false;
  const int32_t left = record->getlong(convrec::kObjLeft), top = record->getlong(convrec::kObjTop);
  const int32_t width = record->getlong(convrec::kObjWidth), height = record->getlong(convrec::kObjHeight);
  // A plain line keeps its end point where others keep their size.
  const bool line = k == kLine;
  const int32_t right = line ? width : left + width - 1, bottom = line ? height : top + height - 1;
  if (!inrange(left) || !inrange(top) || !inrange(right) || !inrange(bottom)) return false;
  if (!line && (width < 0 || height < 0)) return false;
  kind = static_cast<int16_t>(k);
  rect = qrect{top, left, bottom, right};
  setFlipped();
  const auto colour = [&](short col, uint32_t& into) {
    const auto v = static_cast<uint32_t>(record->getlong(col));
    if (v != kColourUnset) into = v;
  };
  colour(convrec::kObjForeground, forecolour);
  colour(convrec::kObjBackground, backcolour);
  colour(kColPen, border.pen.colour);
  colour(kColTextColour, text.colour);
  pattern = static_cast<uint16_t>(std::clamp(record->getlong(kColPattern), 0, kMostPattern));
  int32_t penwidth = 1;
  uint16_t penpattern = 0;
  uchar hairline = 0;
  penOfLineStyle(static_cast<short>(record->getlong(kColLine)), penwidth, penpattern, hairline, 0);
  border.pen.width = penwidth;
  border.pen.pattern = static_cast<int16_t>(penpattern);
  border.style = static_cast<int16_t>(record->getlong(kColBorderStyle));
  if (line && !(record->getlong(kColLineFlags) & kLineBorderBit)) border.style = 0;
  border.widthA = border.widthB = border.widthC = kBorderSize;
  border.colour = kShadowColour;
  if (kind == kText || kind == kLabel || kind == kComponent) readfont(record, lib);
  if (const int32_t style = record->getlong(kColStyle); style != kStyleDefault)
    text.style = static_cast<uint8_t>(style);
  text.justification = record->getlong(kColJustification);
  floatedges = tqfld::convQfltToFloat(static_cast<uint32_t>(record->getlong(kColFloat)));
  // A style the record names gives the object its values (the object
  // keeps its own for when the style goes).
  if (const int32_t number = record->getlong(kColFieldStyle); number != 0) bindstyle(number, lib, lib);
  if (record->getlong(convrec::kObjFlags) & kHiddenBit) moreflags |= kMoreHidden;
  else moreflags = static_cast<uchar>(moreflags & ~kMoreHidden);
  data.clear();
  calc = fldval();
  if (kind == kText || kind == kLabel) {
    fldval* value = nullptr;
    record->getfvalp(convrec::kObjData, value, 0);
    if (value && !value->isnull() && !value->isempty()) {
      // The text is kept as a calculation of its data kind: its text is
      // what was typed.
      locptype at;
      at.app = lib;
      if (value->gettype() == fftCalculation) {
        data = calcvaluetext(at, value);
        if (kind == kText) {
          calc = *value;
          calc.makemine1();
        }
      } else {
        str255 t;
        value->getchar(t, 0);
        if (t.cset() != kCsetPlatform) t.convcset(kCsetPlatform);
        data.assign(reinterpret_cast<const char*>(t.chars()), static_cast<size_t>(t.len()));
      }
    }
  }
  return true;
}

void tqbobj::readfont(crbtype* record, tqappfile* lib) {
  // An entry of the library's window (or a report's report) fonts with
  // its size; the standard font is the object's already.
  const bool report = (flags & kFlagReport) != 0;
  attval stored;
  stored.cfromx(kAttFontSizeExtra, static_cast<uint32_t>(record->getlong(convrec::kObjFont)));
  if (stored.font() < tqappfile::kFontEntries && stored.size() > 0) {
    const qfnt font = stored.fnt(lib, report);
    const qfnt standard = xFONTstandardFont(kStandardFontSlot);
    if (font.size != standard.size || font.font != standard.font || font.extra != standard.extra ||
        ((font.flags ^ standard.flags) & 0x01))
      text.font = font;
  }
  if (report) return;
  // A library that scales its windows scales their fonts when it says so
  // (not while designed); its design resolution scales them always.
  double h = 1, v = 1;
  if (!(flags & kFlagDesign) && FLDscalesFonts(lib) && FLDscaleFactors(lib, h, v))
    text.font.size = scalefntsize(text.font.size, v, false);
  GDIscaleFont(&text.font, FLDresolutionWord(lib));
}

std::string tqbobj::showntext() const {
  if (kind != kText || calc.gettype() != fftCalculation || (flags & kFlagDesign) || !tqfld::isValid(owner))
    return data;
  locptype loc{};
  if (!owner->getLocp(loc, 1)) return data;
  fldval held(calc);
  short calckind = 0;
  uchar* tokens = nullptr;
  int32_t n = 0;
  hptrlock lock;
  held.getcalc(calckind, tokens, n, lock);
  fldval value;
  if (n <= 0 || calcsvc::evalcalc(transof(&loc), loc, calckind, tokens, n, kCharacter, 0, value) != 0) return data;
  // The whole text, however long, in the platform set.
  uchar* p = nullptr;
  int32_t length = 0;
  hptrlock held2;
  value.getchar(kCsetPlatform, p, length, held2, 0);
  return p && length > 0 ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(length)) : std::string();
}

qrect tqbobj::area() const {
  qrect r{std::min(rect.top, rect.bottom), std::min(rect.left, rect.right), std::max(rect.top, rect.bottom),
          std::max(rect.left, rect.right)};
  if (kind == kLine) {
    const int32_t grow = border.pen.width + 1;
    r.top -= grow, r.left -= grow, r.bottom += grow, r.right += grow;
  }
  return r;
}

void tqbobj::inval() {
  HWNDstruct* w = window ? window : (owner && owner->haswindow() ? owner->hwnd() : nullptr);
  if (!WNDisValid(w)) return;
  const qrect r = area();
  WNDinvalidateRect(w, &r);
}

void tqbobj::floatObj(int32_t dx, int32_t dy) {
  const qrect before = rect;
  if (floatedges & 0x1) rect.left += dx;
  if (floatedges & 0x2) rect.right += dx;
  if (floatedges & 0x4) rect.top += dy;
  if (floatedges & 0x8) rect.bottom += dy;
  if (rect.top == before.top && rect.left == before.left && rect.bottom == before.bottom &&
      rect.right == before.right)
    return;
  if (!shown()) return;
  const qrect now = rect;
  rect = before;
  inval();
  rect = now;
  inval();
}

void tqbobj::paint(HDCstruct* dc) {
  if (dc == nullptr || !shown()) return;
  const qrect r = area();
  HPENstruct* pen = GDIcreatePen(border.pen.width, GDIresolveColor(border.pen.colour),
                                 static_cast<uint16_t>(border.pen.pattern));
  HPENstruct* old = GDIselectObject(dc, pen);
  const bool drawsLine = border.pen.width > 0 && border.pen.pattern != kNoFill;
  switch (kind) {
    case kLine:
      if (drawsLine) {
        GDImoveTo(dc, rect.left, rect.top);
        GDIlineTo(dc, rect.right, rect.bottom);
      }
      break;
    case kRect:
    case kRoundRect:
    case kOval:
      fill(dc, r, pattern, forecolour, backcolour, kind);
      if (drawsLine) {
        if (kind == kRect) GDIframeRect(dc, &r);
        else if (kind == kRoundRect) GDIframeRoundRect(dc, &r, kCorner, kCorner);
        else GDIframeEllipse(dc, &r);
      }
      break;
    case kBorder: {
      qrect inside = r;
      fill(dc, inside, pattern, forecolour, backcolour, kRect);
      if (WNDisValid(window)) WNDpaintBorder(window, dc, &inside, &border);
      break;
    }
    case kText:
    case kLabel: {
      if (kind == kText || pattern != kNoFill) fill(dc, r, pattern, forecolour, backcolour, kRect);
      GDItextSpecStruct spec = text;
      GDIstartText(dc, &spec);
      GDIsetTextColor(dc, GDIresolveColor(text.colour));
      const std::string shown = showntext();
      const auto n = static_cast<int16_t>(std::min<size_t>(shown.size(), INT16_MAX));
      const auto jst = static_cast<qjst>(text.justification == 1 ? kJstRight : text.justification == 2 ? kJstCentre
                                                                                                        : kJstLeft);
      const int32_t x = jst == kJstRight ? r.right : jst == kJstCentre ? (r.left + r.right) / 2 : r.left;
      GDIdrawText(dc, x, r.top, reinterpret_cast<const uchar*>(shown.data()), n, jst);
      GDIendText(dc, &spec);
      break;
    }
    default:
      // Pictures and component objects are not drawn yet; the other kinds
      // of the range draw nothing.
      break;
  }
  GDIselectObject(dc, old);
  GDIdeleteObject(pen);
}
