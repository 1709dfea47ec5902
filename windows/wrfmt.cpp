// The class an object's class calculation names, the sharing of a class's
// pictures, the old-version rectangle of object records and the frames of
// the old field types, measured with the font layer and the picture manager.

#include "windows/wrfmt.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/iface/appsvc.h"
#include "core/iface/locptype.h"
#include "core/text/csetclass.h"
#include "core/text/strxxx.h"
#include "core/util/service.h"
#include "core/value/fldval.h"
#include "engine/method/sqctype.h"
#include "fields/bobjmake.h"
#include "fields/tqbobj.h"
#include "fields/tqfpush.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/attval.h"
#include "library/convert.h"
#include "library/convrecords.h"
#include "library/fmtref.h"
#include "library/inherit.h"
#include "platform/cursor.h"
#include "platform/fontmetrics.h"
#include "platform/ostext.h"
#include "platform/storedpict.h"
#include "windows/wrrecords.h"

namespace {
// What the class lookup answers when no class bears the name.
constexpr int16_t kClassNotFound = 1;
}  // namespace

// An empty name counts as success with out left empty, so a caller must test out to tell "no class
// named" from "class found". A failure clears out again. The error is written only for codes other
// than 0 and kClassNotFound, so the caller has to initialise it.
bool wrfmt::getformatfromdata(const fldval& calc, const locptype& loc, short type, fmtref& out, short* error) {
  out = fmtref{};
  fldval text;
  str255 name;
  // A calculation that cannot be evaluated leaves the name empty and is treated like one that
  // names no class.
  if (FLDevaltextcalc(calc, loc, false, text)) text.getchar(name, 0);
  if (name.empty()) return true;
  fmtref context;
  loc.getfref(context);
  short number = 0;
  const int16_t code = sqctype::getfrefline(name, context, loc, out, number, 0, 0, type, 0, 0);
  if (code == 0 && fmtref::isvalid(out)) return true;
  out = fmtref{};
  if (code != 0 && code != kClassNotFound && error != nullptr) *error = code;
  return false;
}

namespace {

// The question put before the first picture is converted, and the sharing
// setting that asks for PNG pictures.
constexpr int32_t kMsgSharePictures = 12505;
constexpr uchar kShareAsPng = 2;
// The picture kinds already shared (and the monochrome one, which stays).
constexpr uint8_t kSharedKinds[] = {kPictKindMono, kPictKindColour, kPictKindPng};

// The picture a picture object's record holds, expanded; empty for none.
// kind receives the data kind it is stored with.
std::string storedpicture(crbtype* record, short& kind) {
  fldval* value = nullptr;
  record->getfvalp(convrec::kObjData, value, 0);
  // Only a value stored as a calculation holds picture bytes; a missing, null or otherwise typed
  // value gives the empty string, and kind keeps what the caller put in it.
  if (value == nullptr || value->isnull() || value->gettype() != fftCalculation) return {};
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  value->getcalc(kind, p, n, lock);
  if (p == nullptr || n <= 0) return {};
  std::string bytes(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
  BOBJuncompressPicture(bytes);
  return bytes;
}

// Whether a picture is one to convert: longer than its header and of a
// kind that is not shared already.
bool toconvert(const std::string& bytes) {
  // The length is tested first, so the kind byte is read only from data longer than the header.
  if (bytes.size() <= static_cast<size_t>(kPictHeader)) return false;
  const auto kind = static_cast<uint8_t>(bytes[1]);
  return std::find(std::begin(kSharedKinds), std::end(kSharedKinds), kind) == std::end(kSharedKinds);
}

}  // namespace

// Returns how many pictures were converted, or kSharingRefused when the user declines. Classes
// that are not reports have just their background objects looked at. Changed records are marked in
// fmt but not saved here; sharepictures does that.
int32_t wrfmt::converttoshared(appfmt& fmt, bool report) {
  tqappfile* const lib = fmt.getfref().app;
  const uchar share = tqappfile::isvalid(lib) ? lib->pictshare() : 0;
  if (share == 0) return 0;
  std::vector<short> numbers;
  if (report)
    for (short n = 1; n <= fmt.getownfldcnt(); ++n) numbers.push_back(n);
  // Background objects are numbered above kFirstBackground, the third being kFirstBackground + 3,
  // which is how the setalt call below tells them from the report's own fields.
  for (short n = 1; n <= fmt.getbfldcnt(); ++n) numbers.push_back(static_cast<short>(kFirstBackground + n));
  int32_t converted = 0;
  bool asked = false;
  intptr_t cursor = 0;
  for (const short n : numbers) {
    crbtype* record = wrrec::recordof(fmt, n, 0);
    if (record == nullptr || record->getlong(convrec::kObjType) != tqbobj::kPicture) continue;
    short kind = 0;
    const std::string bytes = storedpicture(record, kind);
    if (!toconvert(bytes)) continue;
    // The question waits until a picture really needs converting and is put once. A refusal
    // therefore returns before any record has changed and before the cursor is replaced.
    if (!asked) {
      if (!noyesWithIcon(kMsgSharePictures, 1)) return kSharingRefused;
      asked = true;
      cursor = doSetCursor(stdcursor::kWatch);
    }
    std::vector<uint8_t> picture(bytes.begin(), bytes.end());
    // The conversion works on a copy, so a picture that cannot be converted stays as stored and is
    // not counted.
    if (!GDIconvToSharedPict(picture, false, share == kShareAsPng)) continue;
    std::string made(picture.begin(), picture.end());
    BOBJcompressPicture(made);
    fldval value;
    value.setcalc(kind, reinterpret_cast<const uchar*>(made.data()), static_cast<int32_t>(made.size()));
    // The record was fetched above for reading only; it is fetched again for change once there is
    // a new picture to put in it.
    crbtype* const changed = wrrec::recordof(fmt, n, 1);
    if (changed == nullptr) continue;
    changed->putfval(convrec::kObjData, value);
    fmt.setalt(n >= kFirstBackground ? kFmtColBackground : kFmtColFields);
    ++converted;
  }
  if (asked) doSetCursor(cursor);
  return converted;
}

// The class is held while its pictures are converted and stored. A result of 0 means either that
// nothing was converted or that the class could not be had.
int32_t wrfmt::sharepictures(const fmtref& cls) {
  classholder held(cls);
  if (held.get() == nullptr) return 0;
  const int32_t converted = converttoshared(*held.get(), held->getfmtty() == kFmtReport);
  if (converted > 0) wrrec::store(cls);
  return converted;
}

namespace {

using namespace convrec;

constexpr short kObjTypeNumber = 10;   // types 3 and 4: a type-specific number
constexpr short kObjSecondFlags = 13;  // bit 4: the new colour scheme
constexpr short kObjPen = 19;
constexpr short kObjTextStyle = 17;
constexpr short kObjJust = 18;
constexpr short kObjButtonLines = 40;  // old push buttons: lines of text
constexpr int32_t kLineObject = 70;
constexpr int32_t kSection = 80;

// The slot is a local static, made at first use, so icons can be set before this file's own
// statics would have been built.
serviceslot<wrfmticons>& iconslot() {
  static serviceslot<wrfmticons> slot;
  return slot;
}

// Cuts a column to a signed 16-bit number, so that a stored 65535 reads as -1. The sign matters:
// negative heights count lines of text.
int16_t col16(crbtype* r, short c) { return static_cast<int16_t>(r->getlong(c)); }

// Moves each edge outwards, so the height gains 2 * v and the width 2 * h.
void grow(qrect& r, int32_t v, int32_t h) {
  r.top -= v;
  r.bottom += v;
  r.left -= h;
  r.right += h;
}

// The object data as text ("" for none).
std::string datatext(crbtype* r, const locptype& loc) {
  fldval* v = nullptr;
  r->getfvalp(kObjData, v, 0);
  return calcvaluetext(loc, v);
}

// The width of native text in a font and style.
int32_t nativewidth(std::string text, const qfnt& font, uchar style) {
  uchar* out = nullptr;
  int32_t n = 0;
  tempbuf buf;
  if (!csetclass::convcset(kCsetNative, reinterpret_cast<uchar*>(text.data()), static_cast<int32_t>(text.size()),
                           kCsetPlatform, out, n, buf, 0))
    return 0;
  return GDItextWidth(ostext::macRomanToUtf8(out, static_cast<size_t>(n)), font, style);
}

}  // namespace

wrfmticons* setwrfmticons(wrfmticons* icons) { return iconslot().set(icons); }

// A report's font comes out two sizes larger than its table entry: an entry of size 10 is measured
// as 12.
qfnt wrfmt::recordfont(crbtype* record, bool report, tqappfile* lib) {
  attval a;
  a.cfromx(attkind::kFontSizeExtra, static_cast<uint32_t>(record->getlong(kObjFont)));
  qfnt f = a.fnt(lib, report);
  if (report) f.size = static_cast<int16_t>(f.size + 2);
  return f;
}

// The growth is uneven: the height gains 4 but the width only 3, as the right edge moves by 1.
void wrfmt::adjrectPush(qrect& r) {
  r.top -= 2;
  r.left -= 2;
  r.bottom += 2;
  r.right += 1;
}

void wrfmt::adjrectDefPush(qrect& r) {
  r.top -= 6;
  r.left -= 4;
  r.bottom += 6;
  r.right += 3;
}

void wrfmt::ftPushfix(qrect& r) {
  r.top -= 1;
  r.bottom += 2;
}

// Works out the enlarged rectangle in r from the record's type, style and height. With oneWay that
// is the result; without it the same adjustment is taken off rect instead.
void wrfmt::adjv3rect(qrect& rect, crbtype* record, short type, bool report, bool anysize, bool oneWay,
                      bool bordered, const locptype& loc) {
  qrect r = rect;
  const int16_t style = col16(record, kObjStyle);
  const int16_t height = col16(record, kObjHeight);
  switch (type) {
    case 0:
      if (!report) {
        const int16_t b = style;
        const bool framed = b >= 1 && b <= 4;
        // Style 1, and styles 2 to 4 when the stored height is -1, grow by 3 and 4; styles 2 to 4
        // at other heights grow by 2 all round. Other styles have no frame and stay as they are.
        if (b < 2 || b > 4 || height == -1) {
          if (framed) grow(r, 3, 4);
        } else {
          grow(r, 2, 2);
        }
        if (framed && (record->getlong(kObjSecondFlags) & 0x10)) {
          attval pen;
          pen.cfromx(attkind::kLine, static_cast<uint32_t>(record->getlong(kObjPen)));
          // The growth above already allows for a pen of width 1, so only the excess is added: a
          // pen of width 3 moves each edge by 2 more.
          const int32_t w = pen.pen().width - 1;
          grow(r, w, w);
        }
      }
      break;
    case 1:
    case 2:
    case 3:
      // Only heights given in text lines are adjusted; a fixed height is left alone. Taking the
      // adjustment off is also skipped when anysize is set, unless the button is bordered.
      if (height < 0 && (oneWay || !anysize || bordered)) {
        uchar kind3d = 0;
        int32_t value3d = 0;
        get3Dattribs(record, kind3d, value3d);
        // Types 1 and 2 grow only with a 3D value, a text and a style other than 0. Type 3 grows
        // unless it has a 3D value but no text.
        const bool needs3d = type != 3 && value3d == 0;
        const bool needstext = value3d != 0 && datatext(record, loc).empty();
        if (!needs3d && !needstext && (type == 3 || style != 0)) adjrectPush(r);
      }
      break;
    case 5:
      r.top -= 1;
      r.bottom += 1;
      r.left -= 2;
      r.right += 2;
      break;
    case 7:
    case 9: grow(r, 2, 2); break;
    case 8:
    case 11: {
      uchar kind = 0;
      int32_t value3d = 0;
      get3Dattribs(record, kind, value3d);
      if (kind == 1 || kind == 2)
        grow(r, 4, 4);
      else if (kind == 0)
        grow(r, 3, 2);
      else
        grow(r, 2, 2);
      break;
    }
    case 65:
      r.top -= 1;
      r.bottom += 4;
      r.left -= 4;
      r.right += 4;
      break;
    case kLineObject:
      if (!report) {
        // The right and bottom edges become a width and a height: left 10 and right 60 give 50.
        // Taken the other way below, 2 * 50 - 40 gives 60 again.
        r.right -= r.left;
        r.bottom -= r.top;
      }
      break;
    default: break;
  }
  if (oneWay) {
    rect = r;
  } else {
    // Mirrors each edge's movement: a top of 10 that would grow to 8 becomes 2 * 10 - 8 = 12.
    rect.top = 2 * rect.top - r.top;
    rect.left = 2 * rect.left - r.left;
    rect.bottom = 2 * rect.bottom - r.bottom;
    rect.right = 2 * rect.right - r.right;
  }
}

// Builds the rectangle from the record's position, then finds the height from the stored number,
// the font or the icon, and lastly adds the frame through adjv3rect.
qrect wrfmt::getv3rect(crbtype* record, bool report, bool anysize, const locptype& loc) {
  tqappfile* lib = loc.app;
  const auto type = static_cast<short>(record->getlong(kObjType));
  const int16_t style = col16(record, kObjStyle);
  qrect r;
  if (report) {
    // Report positions are scaled by 72/1000 and rounded by the 500: 1507 gives 109. The width is
    // rounded on its own and then added to the left edge.
    r.left = (record->getlong(kObjLeft) * 72 + 500) / 1000;
    r.right = r.left + (record->getlong(kObjWidth) * 72 + 500) / 1000;
    // With no editor to place the line, a line is 12 points.
    r.top = col16(record, kObjTop) * 12 + record->getlong(8);
  } else {
    r.left = col16(record, kObjLeft);
    r.right = r.left + col16(record, kObjWidth);
    r.top = col16(record, kObjTop);
  }
  const int16_t stored = col16(record, kObjHeight);
  int32_t height = stored;
  if (isadhocline(record) || type == kSection) {
    height = 2;
  } else if (stored < 0 && !isline(record)) {
    // A negative height counts lines of text: -3 in a font 15 high gives 45. Type 3 takes its line
    // count from its own column instead, with at least one line.
    const qfnt font = recordfont(record, report, lib);
    const int32_t fh = GDIfontHeight(&font);
    if (type == 3) {
      const int32_t lines = record->getlong(kObjButtonLines);
      height = lines > 1 ? fh * lines : fh;
    } else {
      height = -stored * fh;
    }
    uchar kind3d = 0;
    int32_t value3d = 0;
    get3Dattribs(record, kind3d, value3d);
    // Values 200 to 203 with style 0 are left out here and keep the plain text height and the
    // stored width.
    if (type >= 1 && type <= 3 && value3d > 0 && (value3d < 200 || value3d > 203 || style != 0)) {
      const std::string text = datatext(record, loc);
      if (text.empty()) {
        r.right = r.left + 24;
        height = 22;
      } else {
        // The rectangle starts as a marker: if iconrect leaves it untouched, ih comes out as -5 -
        // 0 + 1 = -4 and the default height of 22 is used.
        qrect icon{0, 0, -5, -5};
        iconslot().get().iconrect(static_cast<uint32_t>(value3d), lib, icon);
        const int32_t ih = icon.bottom - icon.top + 1;
        const int32_t iconheight = ih == -4 ? 22 : ih + 4;
        const int32_t iconwidth = std::max(icon.right - icon.left + 2, int32_t{24});
        const int32_t textwidth =
            nativewidth(text, font, static_cast<uchar>(record->getlong(kObjTextStyle))) + 15;
        int32_t just = record->getlong(kObjJust);
        if (type != 3) {
          height += style == 1 ? 8 : 4;
          just = 0;
        }
        // With 2 the icon and text are stacked, so heights add up and the wider one sets the
        // width; otherwise they stand side by side and the widths add up. Types 1 and 2 were set
        // to 0 above and are never stacked.
        if (just == 2) {
          r.right = r.left + std::max(iconwidth, textwidth);
          height = fh + iconheight;
        } else {
          r.right = r.left + iconwidth + textwidth;
          height = std::max(iconheight, height);
        }
      }
    }
  }
  // A fixed-height button of this sort is inset rather than grown: top 100 and height 30 become
  // 101 to 123. adjv3rect then leaves it alone, since its stored height is positive.
  if (!report && type == 3 && stored > 0 && style != 1 && record->getlong(kObjTypeNumber) == 1) {
    r.top += 1;
    r.right -= 4;
    r.left += 4;
    height -= 8;
  }
  // The bottom can be set only now, after the last changes to both top and height, and adjv3rect
  // needs it complete.
  r.bottom = r.top + height;
  adjv3rect(r, record, type, report, anysize, true, false, loc);
  // All four edges move by one, which shifts the rectangle without changing its size.
  r.top += 1;
  r.left += 1;
  r.bottom += 1;
  r.right += 1;
  return r;
}
