// Background objects: made from their object records, floated, invalidated
// and painted (lines, rectangles, rounded rectangles, ovals, borders,
// pictures, the text of labels and text objects).

#include "fields/tqbobj.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "core/data/crbtype.h"
#include "core/iface/calcsvc.h"
#include "core/iface/locptype.h"
#include "core/iface/tqtrans.h"
#include "core/value/fldval.h"
#include "fields/bobjmake.h"
#include "fields/fldscale.h"
#include "fields/linepen.h"
#include "fields/richtext.h"
#include "fields/tqfld.h"
#include "library/appfile.h"
#include "library/attval.h"
#include "library/convert.h"
#include "library/convrecords.h"
#include "platform/gdicolor.h"
#include "platform/gdihelpers.h"
#include "platform/pixdraw.h"
#include "platform/pngglue.h"
#include "platform/storedpict.h"
#include "platform/textdraw.h"

namespace {

// Record columns read here (others are named in convrecords.h and
// bobjmake.h).
using namespace bobjrec;
constexpr short kColObjKind = 2;
constexpr short kColFieldStyle = 47;
// The standard font slot: a stored font equal to it leaves the object's.
constexpr int kStandardFontSlot = 2;
constexpr int32_t kFieldRecordOfBobj = 19;
// The field that shows a background object in the class editor.
constexpr int32_t kDesignWrapperKind = 1064;
// The frame a picture shows in design.
constexpr uint32_t kDesignFrame = 0x808080;
// The colour that keeps the default, a text style that keeps it.
constexpr uint32_t kColourUnset = 0x80000031;
constexpr int32_t kStyleDefault = 255;
// The justification only report objects keep.
constexpr int32_t kJstReport = 3;
// Patterns, the corner of rounded rectangles, and the bevel and shadow
// sizes every read sets.
constexpr int32_t kMostPattern = 15;
constexpr int32_t kCorner = 12;
constexpr int32_t kBorderSize = 2;
constexpr uint32_t kShadowColour = 0x80000034;
constexpr uint32_t kPenColour = 0x80000030;
// The background an object has by default.
constexpr uint32_t kBackColour = 0x8000002E;
// Coordinates a record may hold.
constexpr int32_t kMostCoordinate = 32767;
constexpr int32_t kLeastCoordinate = -32768;

std::unordered_set<const tqbobj*>& liveobjects() {
  static std::unordered_set<const tqbobj*> live;
  return live;
}
int32_t gNextUnique = 0;

bool inrange(int64_t v) { return v >= kLeastCoordinate && v <= kMostCoordinate; }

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

// The style table keeps a line of own values for a styled object while
// its library is open.
void tqbobj::dropsaveline() {
  if (style.saveline)
    if (STYfieldstyles* t = gSTYfindStyleTable(stylelib)) t->freeSaveCache(style.saveline);
  style.saveline = 0;
}

tqbobj::~tqbobj() {
  dropcomponent();
  clearCachedPicture();
  dropsaveline();
  tag = 0;
  unique = 0;
  liveobjects().erase(this);
}

tqfld* tqbobj::parent() const {
  if (!tqfld::isValid(owner)) return nullptr;
  return owner->kind() == kDesignWrapperKind ? owner->parent() : owner;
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
  backcolour = kBackColour;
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
  // A plain line keeps its end point where others (a line that is a
  // field too) keep their size.
  const bool line = k == kLine;
  const bool plainline = line && record->getlong(kColObjKind) != kFieldRecordOfBobj;
  // (Far edges of columns out of range are worked out wide, then refused.)
  const int64_t right = plainline ? width : int64_t{left} + width - 1;
  const int64_t bottom = plainline ? height : int64_t{top} + height - 1;
  if (!inrange(left) || !inrange(top) || !inrange(right) || !inrange(bottom)) return false;
  if (!plainline && (width < 0 || height < 0)) return false;
  kind = static_cast<int16_t>(k);
  library = lib;
  if (record->getlong(kColObjKind) == kFieldRecordOfBobj) flags |= kFlagIsField;
  else flags = static_cast<uchar>(flags & ~kFlagIsField);
  rect = qrect{top, left, static_cast<int32_t>(bottom), static_cast<int32_t>(right)};
  setFlipped();
  // The default keeps the object's own colour, which saving stores as
  // the default again while it is unchanged.
  storeddefaults = {};
  const auto colour = [&](short col, uint32_t& into, defaultcolours::slot slot) {
    const auto v = static_cast<uint32_t>(record->getlong(col));
    if (v != kColourUnset) into = v;
    storeddefaults.take(slot, v, into);
  };
  colour(convrec::kObjForeground, forecolour, defaultcolours::kFore);
  colour(convrec::kObjBackground, backcolour, defaultcolours::kBack);
  // A line takes its pen colour even when it is not set: its raised and
  // sunken styles draw that in colours of their own.
  // (The border is a packed record: its pen's colour is set as a value.)
  uint32_t pencolour = border.pen.colour;
  if (line) pencolour = static_cast<uint32_t>(record->getlong(kColPen));
  else colour(kColPen, pencolour, defaultcolours::kBorder);
  border.pen.colour = pencolour;
  colour(kColTextColour, text.colour, defaultcolours::kText);
  pattern = static_cast<uint16_t>(std::clamp(record->getlong(kColPattern), 0, kMostPattern));
  int32_t penwidth = 1;
  uint16_t penpattern = 0;
  uchar hairline = 0;
  penOfLineStyle(static_cast<short>(record->getlong(kColLine)), penwidth, penpattern, hairline, 0);
  border.pen.width = penwidth;
  border.pen.pattern = static_cast<int16_t>(penpattern);
  border.pen.spare = hairline;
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
  setpicture(std::string());
  if (kind == kPicture) {
    const auto bits = static_cast<uint32_t>(record->getlong(kColLineFlags));
    flags = static_cast<uchar>(bits & kPictureNoCacheBit ? flags & ~kFlagPictureCache : flags | kFlagPictureCache);
    moreflags = static_cast<uchar>(bits & kPictureTiledBit ? moreflags | kMoreTiled : moreflags & ~kMoreTiled);
    fldval* value = nullptr;
    record->getfvalp(convrec::kObjData, value, 0);
    const ffttype type = value && !value->isnull() ? value->gettype() : kCharacter;
    if (type == ::kPicture || type == kBinary || type == fftCalculation) {
      // Stored as the calculation of its data kind (the bytes as they are)
      // or, by older writers, as a picture value.
      uchar* p = nullptr;
      int32_t n = 0;
      hptrlock lock;
      short datakind = 0;
      if (type == fftCalculation) value->getcalc(datakind, p, n, lock);
      else value->getbinary(p, n, lock);
      if (p && n > 0) {
        // A colour picture is stored compressed.
        std::string bytes(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
        BOBJuncompressPicture(bytes);
        setpicture(bytes);
      }
    }
  }
  complibrary.clear();
  compcontrol.clear();
  if (kind == kComponent) {
    const auto named = [&](short col) {
      fldval v;
      record->getfval(col, kCharacter, 0, v);
      str255 t;
      v.getchar(t, 0);
      t.convcset(kCsetPlatform);
      return std::string(t.view());
    };
    complibrary = named(kColCompLibrary);
    compcontrol = named(kColCompControl);
    makeExtBObj(record);
  } else {
    dropcomponent();
  }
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
  stored.cfromx(attkind::kFontSizeExtra, static_cast<uint32_t>(record->getlong(convrec::kObjFont)));
  if (stored.font() < tqappfile::kFontEntries && stored.size() > 0) {
    const qfnt font = stored.fnt(lib, report);
    const qfnt standard = xFONTstandardFont(kStandardFontSlot);
    if (font.size != standard.size || font.font != standard.font || font.extra != standard.extra ||
        ((font.flags ^ standard.flags) & 0x01))
      text.font = font;
  }
  // A library that scales its windows scales their fonts when it says so
  // (not while designed, nor on reports); its design resolution scales
  // them always, as saving takes it back always.
  text.font.size = FLDshownFontSize(lib, text.font, !report && !(flags & kFlagDesign));
}

bool tqbobj::levellocp(locptype& loc) const {
  constexpr int kLevelShift = 16;
  return tqfld::isValid(owner) &&
         owner->getLocpAtLevel(loc, static_cast<int16_t>((inheritance >> kLevelShift) & 0x7FFF));
}

std::string tqbobj::showntext() const {
  if (kind != kText || calc.gettype() != fftCalculation || (flags & kFlagDesign) || !tqfld::isValid(owner))
    return data;
  locptype loc{};
  if (!levellocp(loc)) return data;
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
  // An object in a window of its own may show what is behind it: the
  // parent redraws the window's place, its children with it.
  HWNDstruct* const parent = (flags & kFlagOwnWindow) ? WNDgetParent(w) : nullptr;
  qrect r{};
  if (WNDisValid(parent)) {
    tqfld::getScreenRect(w, &r);
    WNDmapWindowRect(kHWNDscreen, parent, &r);
  } else {
    r = area();
    offsetForScroll(w, r);
  }
  // A raised or sunken border reaches a pixel past the rectangle.
  if (border.style == kLineRaised) r.bottom++, r.right++;
  if (border.style == kLineSunken) r.top--, r.left--;
  if (WNDisValid(parent)) {
    constexpr unsigned long kRedrawParent = kRDWframe | kRDWerase | kRDWchildren | kRDWinvalidate;
    WNDredrawWindow(parent, &r, nullptr, kRedrawParent);
  } else {
    WNDinvalidateRect(w, &r);
  }
}

void tqbobj::offsetForScroll(HWNDstruct* w, qrect& r) {
  const tqfld* field = WNDisValid(w) ? tqfld::fromHwnd(w) : nullptr;
  if (!tqfld::isValid(field)) return;
  constexpr short kHorizontal = 0, kVertical = 1;
  long h = 0, v = 0, hmin = 0, vmin = 0, max = 0, page = 0;
  WNDgetScrollPos(w, kHorizontal, &h);
  WNDgetScrollPos(w, kVertical, &v);
  WNDgetScrollRange(w, kHorizontal, &hmin, &max, &page);
  WNDgetScrollRange(w, kVertical, &vmin, &max, &page);
  const auto dx = static_cast<int32_t>(-(h - hmin) * field->scrollunit(0));
  const auto dy = static_cast<int32_t>(-(v - vmin) * field->scrollunit(1));
  r.left += dx, r.right += dx, r.top += dy, r.bottom += dy;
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

namespace {

// A pen of the object's, selected into the context until the end of the
// scope.
class selectedpen {
 public:
  selectedpen(HDCstruct* dc, int32_t width, uint32_t colour, uint16_t pattern)
      : mDc(dc), mPen(GDIcreatePen(width, GDIresolveColor(colour), pattern)), mOld(GDIselectObject(dc, mPen)) {}
  ~selectedpen() {
    GDIselectObject(mDc, mOld);
    GDIdeleteObject(mPen);
  }
  selectedpen(const selectedpen&) = delete;
  selectedpen& operator=(const selectedpen&) = delete;

 private:
  HDCstruct* mDc;
  HPENstruct* mPen;
  HPENstruct* mOld;
};

bool framed(const WNDborderPen& pen) { return pen.width > 0 && pen.pattern != tqbobj::kNoFill; }

// The fill of a rounded rectangle or oval under a pen wider than 1 lies
// this far inside its frame.
constexpr int32_t kWidePenInset = 2;
// The two colours of a raised or sunken line whose colour is not set.
constexpr uint32_t kLineDark = 0x80000034, kLineLight = 0x80000035;

qrect inset(qrect r, int32_t by) { return qrect{r.top + by, r.left + by, r.bottom - by, r.right - by}; }

}  // namespace

void tqbobj::paintRect(HDCstruct* dc, const qrect& r, const WNDborderPen& pen, uint32_t back, uint32_t fore,
                       uint16_t pattern, uint32_t frameBack) {
  qrect inside = r;
  if (framed(pen)) {
    selectedpen p(dc, pen.width, pen.colour, static_cast<uint16_t>(pen.pattern));
    GDIsetBkColor(dc, GDIresolveColor(frameBack));
    GDIframeRect(dc, &r);
    inside = inset(r, pen.width);
  }
  fill(dc, inside, pattern, fore, back, kRect);
}

void tqbobj::paintRndRect(HDCstruct* dc, const qrect& r, const WNDborderPen& pen, uint32_t back, uint32_t fore,
                          uint16_t pattern, uint32_t frameBack) {
  fill(dc, framed(pen) && pen.width > 1 ? inset(r, kWidePenInset) : r, pattern, fore, back, kRoundRect);
  if (!framed(pen)) return;
  selectedpen p(dc, pen.width, pen.colour, static_cast<uint16_t>(pen.pattern));
  GDIsetBkColor(dc, GDIresolveColor(frameBack));
  GDIframeRoundRect(dc, &r, kCorner, kCorner);
}

void tqbobj::paintOval(HDCstruct* dc, const qrect& r, const WNDborderPen& pen, uint32_t back, uint32_t fore,
                       uint16_t pattern, uint32_t frameBack) {
  fill(dc, pen.width > 1 ? inset(r, kWidePenInset) : r, pattern, fore, back, kOval);
  // The ellipse is always framed (a pen of no width draws nothing).
  selectedpen p(dc, pen.width, pen.colour, static_cast<uint16_t>(pen.pattern));
  GDIsetBkColor(dc, GDIresolveColor(frameBack));
  GDIframeEllipse(dc, &r);
}

uint32_t tqbobj::lighterLineColour(uint32_t colour) {
  const auto lighter = [](uint32_t x) { return ((x * 2) | 0x010101u) & 0xFFFFFFu; };
  return lighter(lighter(GDIresolveColor(colour)));
}

void tqbobj::paintLine(HDCstruct* dc, const qrect& r, const WNDborderStruct& border) {
  if (border.style != kLineRaised && border.style != kLineSunken) {
    if (!framed(border.pen)) return;
    selectedpen p(dc, border.pen.width, border.pen.colour, static_cast<uint16_t>(border.pen.pattern));
    GDImoveTo(dc, r.left, r.top);
    GDIlineTo(dc, r.right, r.bottom);
    return;
  }
  const bool unset = border.pen.colour == kColourUnset;
  const uint32_t dark = unset ? kLineDark : border.pen.colour;
  const uint32_t light = unset ? kLineLight : lighterLineColour(border.pen.colour);
  const int32_t d = border.style == kLineRaised ? 1 : -1;
  {
    selectedpen p(dc, 1, dark, 0);
    GDImoveTo(dc, r.left, r.top);
    GDIlineTo(dc, r.right, r.bottom);
  }
  selectedpen p(dc, 1, light, 0);
  GDImoveTo(dc, r.left + d, r.top + d);
  GDIlineTo(dc, r.right + d, r.bottom + d);
}

uint32_t tqbobj::getBorderBackColor() const {
  uint32_t back = backcolour, fore = forecolour;
  uint16_t pat = pattern;
  tqfld* f = tqfld::isValid(owner) ? owner : nullptr;
  if (f && (f->state(2) & tqfld::kState2Design)) f = f->parent();
  if (f) {
    while ((f->state(1) & tqfld::kState1ParentBackground) && f->parent()) f = f->parent();
    f->getEraseDetails(back, fore, pat);
  }
  return pat == kSolidBack ? back : fore;
}

bool tqbobj::plaintext() const {
  return (kind == kText || kind == kLabel) && pattern == kSolidBack && backcolour == kBackColour;
}

uchar tqbobj::isTransparent() const { return (flags & kFlagIsField) && pattern != kNoFill ? 0 : 1; }

void tqbobj::checkTransparency() {
  if (!(flags & kFlagOwnWindow) || !WNDisValid(window)) return;
  constexpr long kExStyle = -20;
  const unsigned long ex = WNDgetWindowLong(window, kExStyle);
  WNDsetWindowLong(window, kExStyle, isTransparent() ? ex | kExTransparent : ex & ~kExTransparent);
}

void tqbobj::getUserinfo(fldval& out) const {
  if (!mUserinfo) {
    out.setempty(kCharacter, 0);
    return;
  }
  out = *mUserinfo;
  out.makemine1();
}

void tqbobj::setUserinfo(const fldval& value) {
  if (fldval given(value); given.isnull() || given.isempty()) {
    mUserinfo.reset();
    return;
  }
  if (!mUserinfo) mUserinfo = std::make_unique<fldval>();
  *mUserinfo = value;
  mUserinfo->makemine1();
}

void tqbobj::setpicture(const std::string& bytes) {
  picture = bytes;
  clearCachedPicture();
}

void tqbobj::clearCachedPicture() {
  if (mCached) GDIdeleteHPIXMAP(mCached);
  mCached = nullptr;
}

HPIXMAP tqbobj::picturepixmap(HPIXMAP& made) {
  made = nullptr;
  if (mCached) return mCached;
  if (picture.empty()) return nullptr;
  HPIXMAP pm = GDIpixmapOfPicture(reinterpret_cast<const uint8_t*>(picture.data()),
                                  static_cast<int32_t>(picture.size()), gStripAlpha);
  if (pm == nullptr) return nullptr;
  // The picture cache and tiling keep the pixmap until the picture changes.
  if ((flags & kFlagPictureCache) || (moreflags & kMoreTiled)) return mCached = pm;
  return made = pm;
}

void tqbobj::paintpicture(HDCstruct* dc, const qrect& r) {
  HPIXMAP made = nullptr;
  HPIXMAP pm = picturepixmap(made);
  // A picture that gives no pixmap is drawn from its data, as the drawing
  // layer draws what it cannot decode (a classic picture as the box that
  // stands for it, a broken one not at all).
  const auto* bytes = reinterpret_cast<const uint8_t*>(picture.data());
  const auto length = static_cast<int32_t>(picture.size());
  const auto draw = [&](const qrect& to, bool scaled) {
    if (pm == nullptr) {
      GDIdrawPicture(dc, bytes, length, static_cast<int32_t>(kJstLeft), &to, !scaled, true);
      return;
    }
    const qrect source{0, 0, pm->height - 1, pm->width - 1};
    GDIdrawHPIXMAP(dc, pm, &source, &to, scaled);
  };
  if (moreflags & kMoreTiled) {
    qrect bounds{0, 0, -1, -1};
    if (pm) bounds = qrect{0, 0, pm->height - 1, pm->width - 1};
    else GDIpictGetBounds(bytes, length, bounds);
    const int32_t th = bounds.bottom - bounds.top + 1, tw = bounds.right - bounds.left + 1;
    if (th > 0 && tw > 0) {
      // Whole tiles from the top-left corner, each starting a pixel after
      // the one before, clipped to the rectangle.
      qrect clip{};
      GDIgetClipRect(dc, &clip);
      GDIintersectClipRect(dc, &r);
      for (int32_t y = r.top; y <= r.bottom; y += th)
        for (int32_t x = r.left; x <= r.right; x += tw) draw(qrect{y, x, y + th - 1, x + tw - 1}, false);
      GDIsetClipRect(dc, &clip);
    }
  } else {
    draw(r, true);
  }
  if (made) GDIdeleteHPIXMAP(made);
  designframe(dc, r);
}

void tqbobj::designframe(HDCstruct* dc, const qrect& r) const {
  if (!(flags & kFlagDesign)) return;
  selectedpen grey(dc, 1, kDesignFrame, 0);
  GDIframeRect(dc, &r);
}

void tqbobj::paint(HDCstruct* dc) {
  if (dc == nullptr || !shown()) return;
  // In a scrolled window the object stands off its place by the distance
  // scrolled.
  qrect r = area();
  qrect stored = rect;
  if (!(flags & kFlagOwnWindow)) {
    offsetForScroll(window, r);
    offsetForScroll(window, stored);
  }
  // With the class editor showing numbers, texts show no text and
  // components are not drawn: the number stands there instead.
  const bool numbers = (flags & kFlagDesign) && tqfld::isValid(owner) && owner->showsnumbers();
  switch (kind) {
    case kLine:
      paintLine(dc, stored, border);
      break;
    case kRect:
      paintRect(dc, r, border.pen, backcolour, forecolour, pattern, getBorderBackColor());
      break;
    case kRoundRect:
      paintRndRect(dc, r, border.pen, backcolour, forecolour, pattern, getBorderBackColor());
      break;
    case kOval:
      paintOval(dc, r, border.pen, backcolour, forecolour, pattern, getBorderBackColor());
      break;
    case kPicture:
      if (!picture.empty()) paintpicture(dc, r);
      break;
    case kBorder: {
      qrect inside = r;
      if (WNDisValid(window)) {
        WNDpaintBorder(window, dc, &inside, &border);
        doInsetBorderRect(window, &inside, &border, 0);
      }
      fill(dc, inside, pattern, forecolour, backcolour, kRect);
      break;
    }
    case kText:
    case kLabel: {
      // Report objects show the page behind their text, and so does a
      // text of the default background the window it stands on.
      if (!(flags & kFlagReport) && !plaintext()) fill(dc, r, pattern, forecolour, backcolour, kRect);
      if (numbers) {
        designframe(dc, r);
        break;
      }
      if (kind == kText && tqfld::isValid(owner) && !data.empty()) {
        // A text is laid out in lines across its width, in the styles and
        // colours its text names.
        GDItextSpecStruct spec = text;
        if (spec.justification == kJstReport) spec.justification = kJstLeft;
        paintRichText(dc, showntext(), r, spec);
        designframe(dc, r);
        break;
      }
      // One line, clipped to the rectangle; in design a pixel in from the
      // edge it is placed against, inside the design frame.
      qrect clip{};
      GDIgetClipRect(dc, &clip);
      GDIintersectClipRect(dc, &r);
      GDItextSpecStruct spec = text;
      GDIstartText(dc, &spec);
      GDIsetTextColor(dc, GDIresolveColor(text.colour));
      const std::string shown = showntext();
      const auto n = static_cast<int16_t>(std::min<size_t>(shown.size(), INT16_MAX));
      const auto jst = static_cast<qjst>(text.justification == 1 ? kJstRight : text.justification == 2 ? kJstCentre
                                                                                                        : kJstLeft);
      const int32_t inwards = (flags & kFlagDesign) ? 1 : 0;
      const int32_t x = jst == kJstRight    ? r.right - inwards
                        : jst == kJstCentre ? r.left + (r.right - r.left + 1 + 1) / 2
                                            : r.left + inwards;
      GDIdrawText(dc, x, r.top, reinterpret_cast<const uchar*>(shown.data()), n, jst);
      GDIendText(dc, &spec);
      GDIsetClipRect(dc, &clip);
      designframe(dc, r);
      break;
    }
    case kComponent:
      if (!numbers) paintExtBObj(dc, r);
      break;
    default:
      // The other kinds of the range draw nothing.
      break;
  }
  if (numbers && (!(flags & kFlagIsField) || istextual()))
    tqfld::paintNumberText(dc, r, text, inheritance != 0 ? std::string() : std::to_string(recordnumber),
                           (owner->designlook() & tqfld::kLookBoxed) != 0);
}
