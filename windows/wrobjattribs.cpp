// The attributes every window and report class record answers: its
// number, field type, background flag and bounds, its flag bits, its
// plain values, its font and style settings, its columns and its user
// information. The groups that ask them are in wrfmtobjs.cpp.

#include <algorithm>
#include <initializer_list>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>
#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/data/rdeftype.h"
#include "core/iface/appsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/locptype.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attops.h"
#include "engine/notation/tqitemref.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/method/instfmt.h"
#include "engine/notation/attnums.h"
#include "engine/notation/userinfo.h"
#include "fields/fieldstyles.h"
#include "fields/fldhelps.h"
#include "fields/stdfields.h"
#include "fields/tblconvert.h"
#include "fields/tqfextcomp.h"
#include "fields/tqfld.h"
#include "library/appfmt.h"
#include "library/attval.h"
#include "library/appstore.h"
#include "library/classobjs.h"
#include "library/convert.h"
#include "library/convrecords.h"
#include "library/inherit.h"
#include "library/tqiappfmt.h"
#include "library/tqiappfmtobj.h"
#include "platform/errors.h"
#include "platform/fonts.h"
#include "plugins/compmanager.h"
#include "plugins/comppict.h"
#include "windows/wrprops.h"
#include "windows/rformfmt.h"
#include "windows/wrcomp.h"
#include "windows/wrfmtobjs.h"
#include "windows/wrinfo.h"
#include "windows/wrlink.h"
#include "windows/tqfwrfmt.h"
#include "windows/wrorder.h"
#include "windows/wrrecords.h"
#include "windows/wrobjattr.h"
#include "windows/wrfmt.h"

namespace wrobjattr {

// Whether a bound of a window record of a type may take a value.
bool boundok(short a, int32_t type, int32_t v) {
  switch (a) {
    case kAttTop:
    case kAttLeft: return v >= -kMostCoordinate && v <= kMostCoordinate;
    case kAttHeight: return (v >= 0 && v <= kMostCoordinate) || (v < 0 && v >= -kMostLines);
    default: return v >= (type == kLineType ? -kMostCoordinate : 0) && v <= kMostCoordinate;
  }
}

short boundcolumn(short a) {
  switch (a) {
    case kAttTop: return convrec::kObjTop;
    case kAttLeft: return convrec::kObjLeft;
    case kAttHeight: return convrec::kObjHeight;
    default: return convrec::kObjWidth;
  }
}

// The styles of the class's library a record of a type can take: a first
// line for none, then those that suit its field type (a component's, of
// its library and control).
void stylesfor(const fmtref& cls, crbtype& record, int32_t type, fldval& result) {
  STYfieldstyles* const table = gSTYgetStyleTable(cls.app);
  if (type != kComponentType && type != kBackComponentType) {
    STYfieldstyles::stylelist(table, static_cast<int16_t>(type), result);
    return;
  }
  str255 library, control;
  fldval* v = nullptr;
  record.getfvalp(tqfBaseExtcomp::kColLibrary, v, 0);
  if (v != nullptr && v->gettype() == kCharacter) v->getchar(library, 0);
  v = nullptr;
  record.getfvalp(tqfBaseExtcomp::kColComponent, v, 0);
  if (v != nullptr && v->gettype() == kCharacter) v->getchar(control, 0);
  STYfieldstyles::stylelist(table, STYfieldstyles::kComponentField, result, library, control);
}

// The record attributes of record number (background objects from 16385)
// of a window (window set) or report class: its number, its field type,
// whether it is a background object, and the bounds of window records;
// the name of a field record can be assigned. False when not answered.
bool recordattrib(tqitemref* item, const fmtref& cls, short number, bool window, short a, short b, short c,
                  valpasstype& vp, fldval& result) {
  const bool back = number > kFirstBackground;
  const bool bound = window && a >= kAttTop && a <= kAttWidth;
  const bool styled = window && a == kAttFieldStyle;
  if (c != 0 ||
      !(a == kAttName || a == kAttNumber || a == kAttType || a == kAttIsBack || a == kAttData || bound || styled))
    return false;
  if (a == kAttName && b != kOpAssign && b != kOpCanAssign) return false;
  // The field types a record can be.
  if (a == kAttType && b == kOpList) {
    attnums::doPropList(result, tqfld::kFirstTypeConstant, tqfld::kLastTypeConstant);
    return true;
  }
  heldobject held(cls, number, b == kOpAssign);
  if (!held) return false;
  appfmt& fmt = held.fmt();
  crbtype* record = held.record();
  const int32_t type = held.type();
  switch (b) {
    case kOpList:
      if (!styled) return false;
      stylesfor(cls, *record, type, result);
      return true;
    case kOpGet:
      if (a == kAttNumber) {
        if (back || !window) return false;
        result.setlong(number);
      } else if (a == kAttType) {
        result.setlong(type == kBackComponentType ? kComponentType : type);
      } else if (a == kAttIsBack) {
        result.setlong(back && window ? 1 : 0);
      } else if (a == kAttFieldStyle) {
        str80 name;
        if (STYfieldstyles* t = gSTYgetStyleTable(cls.app))
          t->getStyleName(static_cast<int32_t>(record->getlong(kObjFieldStyle)), name);
        result.setchar(name, 0);
      } else if (a == kAttData) {
        fldfnxn data;
        record->getfnxn(kObjData, classloc(cls), data);
        str255 name;
        if (!data.isempty1()) dmcGetname(data, 0, name);
        result.setchar(name, 0);
      } else {
        result.setlong(static_cast<int32_t>(record->getlong(boundcolumn(a))) + wrrec::lineextent(type, a));
      }
      return true;
    case kOpCanAssign:
      if (a == kAttIsBack) return false;
      if (a == kAttNumber)
        result.setlong(window && !back ? 1 : 0);
      else
        result.setlong(a == kAttType || (a == kAttName && back) ? 0 : 1);
      return true;
    case kOpAssign: {
      if (a != kAttName && a != kAttNumber && a != kAttData && !bound && !styled) return false;
      fldval v;
      bool done = item != nullptr && item->getparmval(1, vp, v);
      // Reading the value may reach other records of the class, and the
      // class keeps one buffer for the record read last: the record is
      // taken again.
      if (done) {
        record = recordof(fmt, number, 1);
        done = record != nullptr;
      }
      if (done && styled) {
        // A style of the class's library by name; an empty name takes none.
        str255 name;
        v.getchar(name, 0);
        stripblank(name, 1, 1);
        STYfieldstyles* t = gSTYgetStyleTable(cls.app);
        const int32_t number = t && !name.empty() ? t->getStyleID(name) : 0;
        done = t != nullptr && (name.empty() || number != 0);
        if (done) record->setlong(kObjFieldStyle, number);
      } else if (done && a == kAttData) {
        // A name of a field or variable at the class; an empty one clears it.
        fldfnxn data;
        const locptype at = classloc(cls);
        done = item->getparmval(1, vp, at, data) == 0;
        if (done) record = recordof(fmt, number, 1);
        done = done && record != nullptr;
        if (done) record->setfnxn(kObjData, at, data);
      } else if (done && a == kAttNumber) {
        // Another place in the tab order: a field record's number.
        const int32_t to = v.getlong();
        done = window && !back && to >= 1 && to <= fmt.getownfldcnt() &&
               swapfields(fmt, cls, number, static_cast<short>(to));
      } else if (done && a == kAttName) {
        // A name too long to keep is refused, and the record keeps its name.
        str255 name;
        done = !back && tqitemref::nametext(v, name);
        if (!back && !done) setrterror(kErrBadName);
        if (done) fmt.setfldname(number, name);
      } else if (done) {
        const int32_t to = v.getlong();
        done = boundok(a, type, to);
        if (done) record->setlong(boundcolumn(a), to - wrrec::lineextent(type, a));
      }
      if (done) {
        fmt.setalt(back ? kFmtColBackground : kFmtColFields);
        done = store(cls);
      }
      result.setlong(done ? 1 : 0);
      return true;
    }
    default:
      return false;
  }
}

// The flag attributes of object records: each one bit of the first (12)
// or second (13) flag word, read and assigned, some inverted, some for one
// class kind or some field types only.
enum flagrule : uint8_t { kBoth = 0, kWindowsOnly = 1, kReportsOnly = 2 };
struct flagatt {
  short attnum;
  bool second;
  uint8_t bit;
  bool inverted;
  flagrule kind;
  std::initializer_list<int32_t> types;  // empty: every type
};
const flagatt kFlagAtts[] = {
    {446, false, 0, true, kBoth, {}},     {447, false, 1, false, kBoth, {}},    {506, false, 1, true, kBoth, {}},
    {448, false, 2, false, kBoth, {}},    {450, false, 3, false, kBoth, {}},    {451, false, 4, false, kBoth, {}},
    {452, false, 5, false, kBoth, {}},    {453, false, 6, false, kBoth, {}},    {454, false, 7, false, kBoth, {}},
    {455, false, 8, false, kBoth, {}},    {456, false, 9, false, kBoth, {}},    {457, false, 10, false, kBoth, {}},
    {458, false, 11, false, kBoth, {}},   {462, false, 12, false, kBoth, {}},   {409, false, 13, false, kBoth, {}},
    {410, false, 14, false, kBoth, {}},   {459, false, 17, false, kBoth, {}},   {463, false, 18, false, kBoth, {}},
    {461, false, 19, false, kBoth, {}},   {552, false, 20, false, kBoth, {}},   {553, false, 21, false, kBoth, {}},
    {554, false, 22, false, kBoth, {}},   {555, false, 23, false, kBoth, {}},   {556, false, 24, false, kBoth, {}},
    {557, false, 25, false, kBoth, {}},   {565, false, 26, false, kBoth, {}},   {563, false, 27, false, kBoth, {}},
    {438, false, 29, false, kBoth, {}},   {619, false, 30, false, kBoth, {}},
    {1130, true, 1, false, kWindowsOnly, {}},  {471, true, 2, false, kBoth, {}},
    {1177, true, 3, false, kWindowsOnly, {}},  {566, true, 7, false, kBoth, {0, 64, 74}},
    {567, true, 8, true, kBoth, {}},           {514, true, 9, true, kBoth, {}},
    {449, true, 10, false, kWindowsOnly, {13}}, {536, true, 11, false, kWindowsOnly, {13}},
    {437, true, 13, false, kBoth, {}},         {278, true, 14, false, kBoth, {}},
    {915, true, 15, false, kReportsOnly, {0, 6, 14}},
    {692, true, 16, false, kWindowsOnly, {}},  {693, true, 17, false, kWindowsOnly, {}},
    {694, true, 18, false, kWindowsOnly, {}},  {695, true, 19, false, kWindowsOnly, {}},
    {930, true, 20, true, kWindowsOnly, {6, 72, 19}}, {987, true, 21, false, kBoth, {}},
    {1014, true, 22, false, kBoth, {kPictureObject}}, {1015, true, 23, true, kBoth, {}},
    {1022, true, 25, false, kBoth, {}},        {1042, true, 26, false, kBoth, {13}},
    {1071, true, 27, false, kBoth, {}},        {1087, true, 28, false, kBoth, {13}},
    {1107, true, 29, false, kWindowsOnly, {}}, {1117, true, 31, false, kWindowsOnly, {0, 15, 16, 11, 21, 26}},
};
// What some assignments change besides their bit: the floating offset
// (column 8) with 565 off, bit 30 of the first word with 278 off, second
// bits 10, 13 and 14 with 536; an external component's record marks its
// two flags (456, 457) as its own when it first takes one.
constexpr short kAttScrollTipsShown = 619;
constexpr short kAttFloatOn = 565, kAttScrollTips = 278, kAttSubwindowOwn = 536, kAttCompFirst = 456,
                kAttCompSecond = 457;
constexpr short kObjFloatOffset = 8;
constexpr uint32_t kFirstBit30 = 1u << 30;
constexpr uint32_t kSubwindowClears = (1u << 10) | (1u << 13) | (1u << 14);
constexpr uint32_t kCompOwnFlags = 1u << 31, kCompBit9 = 1u << 9, kCompBit10 = 1u << 10;
// The second flag word's column.
constexpr short kObjFlagsSecond = 13;
constexpr short kObjEdgeFloat = 21;
constexpr uint32_t kLastPlainFloat = 16;

bool flagattrib(tqitemref* item, const fmtref& cls, short number, bool window, short a, short b, short c,
                valpasstype& vp, fldval& result) {
  if (c != 0 || (b != kOpGet && b != kOpAssign && b != kOpCanAssign)) return false;
  const flagatt* f = nullptr;
  for (const flagatt& e : kFlagAtts)
    if (e.attnum == a) f = &e;
  if (f == nullptr || (f->kind == kWindowsOnly && !window) || (f->kind == kReportsOnly && window)) return false;
  heldobject held(cls, number, b == kOpAssign);
  if (!held) return false;
  appfmt& fmt = held.fmt();
  const bool back = number > kFirstBackground;
  crbtype* record = held.record();
  const auto type = held.type();
  // A picture object is also a background-object field that holds one.
  const bool pictureobject = type == kPictureObject || (type == kBackObjectField && record->getlong(convrec::kObjStyle) == kPictureObject);
  if (a == kAttPictureOnly) {
    if (b == kOpCanAssign) {
      result.setlong(pictureobject ? 1 : 0);
      return true;
    }
    if (!pictureobject) return false;
  } else if (f->types.size() != 0 && std::find(f->types.begin(), f->types.end(), type) == f->types.end()) {
    return false;
  }
  const short column = f->second ? kObjFlagsSecond : static_cast<short>(convrec::kObjFlags);
  const uint32_t bit = 1u << f->bit;
  auto word = static_cast<uint32_t>(record->getlong(column));
  const bool component = type == kComponentType && (a == kAttCompFirst || a == kAttCompSecond) && !f->second;
  if (b == kOpCanAssign) {
    // A record with a resolution keeps its flag of one; the floating
    // flag only for edges that float.
    bool can = true;
    if (a == kAttHasResolution) {
      int32_t first = 0, second = 0;
      wrrec::getResolution(record, first, second);
      can = first == 0 && second == 0;
    }
    if (a == kAttDockedFlag) {
      attval edges;
      edges.cfromx(attkind::kEdgeFloat, static_cast<uint32_t>(record->getlong(kObjEdgeFloat)));
      can = !back && edges.value() > kLastPlainFloat;
    }
    result.setlong(can ? 1 : 0);
    return true;
  }
  if (b == kOpGet) {
    // A component record that has not taken the two flags reads them on.
    const bool on = component && !(word & kCompOwnFlags) ? true : ((word & bit) != 0) != f->inverted;
    result.setlong(on ? 1 : 0);
    return true;
  }
  fldval v;
  if (item == nullptr || !item->getparmval(1, vp, v)) {
    result.setlong(0);
    return true;
  }
  // Reading the value may reach other records: the record is taken again.
  record = recordof(fmt, number, 1);
  if (record == nullptr) {
    result.setlong(0);
    return true;
  }
  word = static_cast<uint32_t>(record->getlong(column));
  const bool on = (v.getlong() != 0) != f->inverted;
  uint32_t changed = on ? word | bit : word & ~bit;
  if (component && !(word & kCompOwnFlags)) changed |= kCompOwnFlags | (a == kAttCompFirst ? kCompBit10 : kCompBit9);
  if (a == kAttSubwindowOwn) changed &= ~kSubwindowClears;
  if (changed == word) {
    result.setlong(1);
    return true;
  }
  const short kindBefore = wrrec::getdataty(*record, type);
  record->setlong(column, static_cast<int32_t>(changed));
  // Data of the kind the record no longer takes goes.
  if (wrrec::getdataty(*record, type) != kindBefore) wrrec::cleardata(*record);
  if (a == kAttFloatOn && !on) record->setlong(kObjFloatOffset, 0);
  if (a == kAttScrollTips && !on)
    record->setlong(convrec::kObjFlags, static_cast<int32_t>(static_cast<uint32_t>(record->getlong(convrec::kObjFlags)) & ~kFirstBit30));
  fmt.setalt(back ? kFmtColBackground : kFmtColFields);
  const bool stored = store(cls);
  // The inspector shows afresh what went with it.
  if (stored && a == kAttScrollTips && !on) flddesignsvc().inspectorline(kAttScrollTipsShown);
  result.setlong(stored ? 1 : 0);
  return true;
}

// The attribute values of object records: colours, pattern, pen, font
// size, text style and floating edges, each an attribute kind kept in a
// column of its own, for the record types the kind applies to.
struct valueatt {
  short attnum;
  attribtype kind;
  short column;
};
constexpr valueatt kValueAtts[] = {
    {kAttBackColour, attkind::kBackColour, 15},
    {kAttForeColour, attkind::kForeColour, 14},
    {kAttBorderColour, attkind::kBorderColour, 31},
    {kAttTextColour, attkind::kTextColour, 32},
    {kAttBackPattern, attkind::kPattern, 20},
    {kAttLineStyle, attkind::kLine, 19},
    {kAttFontSize, attkind::kSize, 16},
    {kAttTextStyle, attkind::kStyle, 17},
    {kAttFloat, attkind::kEdgeFloat, 21},
};
constexpr int32_t kMostPattern = 15, kMostPen = 16, kMostFontSize = 255, kMostTextStyle = 31;
constexpr short kFirstStyleConstant = 160, kLastStyleConstant = 163;
constexpr int32_t kReportSection = 80;

bool valueattrib(tqitemref* item, const fmtref& cls, short number, bool window, short a, short b, short c,
                 valpasstype& vp, fldval& result) {
  // The floating edges a record can take: a background object fewer.
  if (c == 0 && b == kOpList && a == kAttFloat && window) {
    attnums::doPropList(result, tqfld::kFirstFloatConstant,
                        number > kFirstBackground ? tqfld::kLastWindowFloatConstant : tqfld::kLastFloatConstant);
    return true;
  }
  if (c != 0 || (b != kOpGet && b != kOpAssign && b != kOpCanAssign)) return false;
  const valueatt* att = nullptr;
  for (const valueatt& e : kValueAtts)
    if (e.attnum == a) att = &e;
  if (att == nullptr) return false;
  heldobject held(cls, number, b == kOpAssign);
  if (!held) return false;
  appfmt& fmt = held.fmt();
  const bool back = number > kFirstBackground;
  crbtype* record = held.record();
  const auto type = held.type();
  if (!wrrec::hasattrib(type, !window, att->kind)) return false;
  const bool section = !window && type == kReportSection;
  const short lastFloat = back ? tqfld::kLastWindowFloatConstant : tqfld::kLastFloatConstant;
  attval stored;
  stored.cfromx(att->kind, static_cast<uint32_t>(record->getlong(att->column)));
  if (b == kOpCanAssign) {
    result.setlong(1);
    return true;
  }
  if (b == kOpGet) {
    const auto value = static_cast<int32_t>(stored.value());
    if (a == kAttBackPattern) result.setlong(section ? kMostPattern - (value & kMostPattern) : value & kMostPattern);
    else if (a == kAttLineStyle) result.setlong(value + 1);
    else if (a == kAttFloat) result.setconstant(tqfld::kFirstFloatConstant, lastFloat, value);
    else result.setlong(value);
    return true;
  }
  fldval v;
  bool done = item != nullptr && item->getparmval(1, vp, v);
  int64_t n = done ? v.getlong() : 0;
  if (done && a == kAttTextStyle && (v.gettype() == kCharacter || v.gettype() == fftConstant)) {
    // A text or a constant is one of the style constants.
    uchar ok = 0;
    n = v.getlong(kFirstStyleConstant, kLastStyleConstant, &ok);
    done = ok != 0;
  } else if (done && a == kAttFloat) {
    uchar ok = 0;
    n = v.getlong(tqfld::kFirstFloatConstant, lastFloat, &ok);
    done = ok != 0;
  }
  // Each value in its range: a pattern of 16 or more, a pen outside 1 to
  // 16, a size or style beyond theirs is refused.
  if (done && a == kAttBackPattern) done = n >= 0 && n <= kMostPattern;
  if (done && a == kAttLineStyle) done = n >= 1 && n <= kMostPen;
  if (done && a == kAttFontSize) done = n >= 0 && n <= kMostFontSize;
  if (done && a == kAttTextStyle) done = n >= 0 && n <= kMostTextStyle;
  if (done) record = recordof(fmt, number, 1);
  // A record locked against changes of its look keeps it.
  done = done && record != nullptr && !wrfmt::isLocked(record);
  if (done) {
    if (a == kAttBackPattern && section) n = kMostPattern - n;
    if (a == kAttLineStyle) --n;
    uint32_t word = static_cast<uint32_t>(record->getlong(att->column));
    attval(att->kind, static_cast<uint32_t>(n)).ctox(att->kind, word);
    record->setlong(att->column, static_cast<int32_t>(word));
    fmt.setalt(back ? kFmtColBackground : kFmtColFields);
    done = store(cls);
    // Whether the record floats as a whole depends on its edges.
    if (done && a == kAttFloat) flddesignsvc().inspectorline(kAttDockedFlag);
  }
  result.setlong(done ? 1 : 0);
  return true;
}

// The style constant (460) and tab value (250) of object records (their
// font, justification and border or button style are attcodes.h's).
constexpr short kAttStyleConst = 460, kAttTabValue = 250;
// Operations: the choices, and the font's name.
constexpr short kOpFontName = kOpText;
constexpr short kObjJustify = 18, kObjStyleConst = 10, kObjBorderStyle = 42, kObjTabValue = 43;
constexpr int32_t kLibraryFonts = wrprops::kLibraryFonts;
constexpr short kFirstJustify = 170, kLastJustify = 179;
// The justification older libraries kept reads and is given as left (a
// report class's records answer it with theirs, wrrecords.cpp).
constexpr int32_t kOldJustify = 3;
constexpr short kFirstStyleConst = 140, kLastStyleConst = 159;
constexpr short kFirstButtonStyle = 730, kLastButtonStyle = 738;
// Button styles 2 and 3 are read and stored as 1.
constexpr int32_t kButtonStylesAsOne[] = {2, 3};
constexpr int32_t kTabPane = 23, kCheckBoxList = 22;

bool isbutton(int32_t type) { return type >= 1 && type <= 3; }

std::string fontof(tqappfile* lib, bool report, int32_t entry) { return wrprops::libraryfont(lib, report, entry); }

// The entry whose font is named name (case ignored); 0 when none.
int32_t findfont(tqappfile* lib, bool report, const strxxx& name) {
  for (int32_t entry = 1; entry <= kLibraryFonts; ++entry) {
    const std::string font = fontof(lib, report, entry);
    if (!font.empty() && str255(font.c_str(), kCsetNative).compare(name, 1) == 0) return entry;
  }
  return 0;
}

bool settingattrib(tqitemref* item, const fmtref& cls, short number, bool window, short a, short b, short c,
                   valpasstype& vp, fldval& result) {
  if (c != 0) return false;
  if (a != kAttFontNumber && a != kAttAlign && a != kAttStyleConst && a != kAttBorderKind &&
      a != kAttButtonStyle && a != kAttTabValue)
    return false;
  const bool listing = b == kOpList && (a == kAttFontNumber || a == kAttAlign || a == kAttButtonStyle);
  if (!listing && b != kOpGet && b != kOpAssign && b != kOpCanAssign && !(b == kOpFontName && a == kAttFontNumber))
    return false;
  heldobject held(cls, number, 0);
  if (!held) return false;
  appfmt& fmt = held.fmt();
  const bool back = number > kFirstBackground;
  crbtype* record = held.record();
  const auto type = held.type();
  if (a == kAttFontNumber && !wrrec::hasattrib(type, !window, attkind::kFont)) return false;
  if (a == kAttAlign && !wrrec::hasattrib(type, !window, attkind::kJust)) return false;
  // A tab pane's value is the pane's own attribute, a check-box list's in
  // its row; neither is kept in the record column.
  if (a == kAttTabValue && (type == kTabPane || type == kCheckBoxList)) return false;
  if (listing) {
    if (a == kAttFontNumber) {
      wrprops::libraryfonts(result, cls.app, !window);
    } else if (a == kAttAlign) {
      attnums::doPropList(result, kFirstJustify, kLastJustify);
    } else {
      attnums::doPropList(result, kFirstButtonStyle, kLastButtonStyle);
    }
    return true;
  }
  const short column = a == kAttAlign ? kObjJustify : a == kAttStyleConst ? kObjStyleConst
                       : a == kAttTabValue ? kObjTabValue : a == kAttFontNumber ? static_cast<short>(convrec::kObjFont)
                                                                                : kObjBorderStyle;
  attval font;
  if (a == kAttFontNumber) font.cfromx(attkind::kFont, static_cast<uint32_t>(record->getlong(column)));
  if (b == kOpFontName) {
    result.setchar(str255(fontof(cls.app, !window, static_cast<int32_t>(font.value()) + 1).c_str(), kCsetNative), 0);
    return true;
  }
  if (b == kOpCanAssign) {
    result.setlong(1);
    return true;
  }
  if (b == kOpGet) {
    if (a == kAttAlign && record->getlong(kObjJustify) == kOldJustify) {
      record = recordof(fmt, number, 1);
      if (record == nullptr) return false;
      record->setlong(kObjJustify, 0);
      fmt.setalt(back ? kFmtColBackground : kFmtColFields);
      store(cls);
      // Storing the class may move its records: the record is taken again.
      record = heldrecord(fmt, number, 0);
      if (record == nullptr) return false;
    }
    auto value = static_cast<int32_t>(record->getlong(column));
    switch (a) {
      case kAttFontNumber: result.setlong(static_cast<int32_t>(font.value()) + 1); break;
      case kAttAlign: result.setconstant(kFirstJustify, kLastJustify, value); break;
      case kAttStyleConst: result.setconstant(kFirstStyleConst, kLastStyleConst, value); break;
      case kAttTabValue: result.setlong(value); break;
      default:
        if (isbutton(type)) {
          if (std::find(std::begin(kButtonStylesAsOne), std::end(kButtonStylesAsOne), value) != std::end(kButtonStylesAsOne)) value = 1;
          result.setconstant(kFirstButtonStyle, kLastButtonStyle, value);
        } else {
          result.setconstant(kNoBorderConstant, tqfld::kLastEdgeStyleConstant, value);
        }
    }
    return true;
  }
  fldval v;
  if (item == nullptr || !item->getparmval(1, vp, v)) {
    result.setlong(0);
    return true;
  }
  uchar ok = 0;
  int32_t n = 0;
  switch (a) {
    case kAttFontNumber:
      if (v.gettype() == kCharacter) {
        str255 name;
        v.getchar(name, 0);
        n = findfont(cls.app, !window, name);
        ok = n != 0 || !name.empty() ? 1 : 0;
        // A name that is no font of the table may still be a number.
        if (n == 0) n = v.getlong(&ok);
      } else {
        n = v.getlong(&ok);
      }
      ok = ok && n >= 1 && n <= kLibraryFonts;
      break;
    case kAttAlign: n = v.getlong(kFirstJustify, kLastJustify, &ok); break;
    case kAttStyleConst: n = v.getlong(kFirstStyleConst, kLastStyleConst, &ok); break;
    case kAttTabValue: n = v.getlong(&ok); break;
    default:
      if (isbutton(type)) {
        n = v.getlong(kFirstButtonStyle, kLastButtonStyle, &ok);
        if (std::find(std::begin(kButtonStylesAsOne), std::end(kButtonStylesAsOne), n) != std::end(kButtonStylesAsOne)) n = 1;
      } else {
        // A border style, or one of the older numbering.
        n = v.getlong(kNoBorderConstant, tqfld::kLastEdgeStyleConstant,
                      tqfld::kFirstOldEdgeStyleConstant, tqfld::kLastOldEdgeStyleConstant, &ok);
      }
  }
  // Reading the value may reach other records: the record is taken again.
  record = ok ? recordof(fmt, number, 1) : nullptr;
  bool done = record != nullptr;
  // A record locked against changes of its look keeps its font.
  if (done && a == kAttFontNumber) done = !wrfmt::isLocked(record);
  if (done) {
    if (a == kAttFontNumber) {
      uint32_t word = static_cast<uint32_t>(record->getlong(column));
      attval(attkind::kFont, static_cast<uint32_t>(n - 1)).ctox(attkind::kFont, word);
      record->setlong(column, static_cast<int32_t>(word));
    } else if (a == kAttAlign && n == kOldJustify) {
      record->setlong(column, 0);
    } else {
      record->setlong(column, n);
    }
    fmt.setalt(back ? kFmtColBackground : kFmtColFields);
    done = store(cls);
  }
  result.setlong(done ? 1 : 0);
  return true;
}

constexpr short kObjDragIcon = 48, kObjPictureName = 58;
constexpr short kMostPictureName = 15;

bool columnattrib(tqitemref* item, const fmtref& cls, short number, short a, short b, short c, valpasstype& vp,
                  fldval& result) {
  if (c != 0 || (b != kOpGet && b != kOpAssign && b != kOpCanAssign)) return false;
  if (a != kAttAutoTab && a != kAttDragIcon && a != kAttPictureName && a != kAttGroupOf && a != kAttLocked)
    return false;
  // The value is read before the record: reading it may reach other records.
  fldval v;
  const bool given = assignedvalue(item, b, vp, v);
  heldobject held(cls, number, 0);
  if (!held) return false;
  appfmt& fmt = held.fmt();
  const bool back = number > kFirstBackground;
  crbtype* record = held.record();
  if (a == kAttPictureName && record->getlong(convrec::kObjType) != kPictureType) return false;
  if (b == kOpCanAssign) {
    result.setlong(1);
    return true;
  }
  if (b == kOpGet) {
    switch (a) {
      case kAttPictureName: {
        str255 name;
        fldval* held = nullptr;
        record->getfvalp(kObjPictureName, held, 0);
        if (held != nullptr && held->gettype() == kCharacter) held->getchar(name, 0);
        result.setchar(name, 0);
        break;
      }
      case kAttGroupOf: result.setlong(wrfmt::isOfGroup(record)); break;
      case kAttLocked: result.setlong(wrfmt::isLocked(record) ? 1 : 0); break;
      case kAttAutoTab: result.setlong(wrfmt::getautotabattribs(record)); break;
      default: result.setlong(static_cast<int32_t>(record->getlong(kObjDragIcon)));
    }
    return true;
  }
  bool done = given;
  str255 name;
  if (done && a == kAttPictureName) {
    v.getchar(name, 0);
    done = name.len() <= kMostPictureName;
  }
  const int32_t n = done && a != kAttPictureName ? v.getlong() : 0;
  // A group the class has given out, the next one, or none.
  if (done && a == kAttGroupOf) {
    done = wrrec::setgroup(fmt, number, n) && store(cls);
    result.setlong(done ? 1 : 0);
    return true;
  }
  record = done ? recordof(fmt, number, 1) : nullptr;
  done = record != nullptr;
  if (done) {
    switch (a) {
      case kAttPictureName: {
        fldval text;
        text.setchar(name, 0);
        record->putfval(kObjPictureName, text);
        break;
      }
      case kAttLocked: wrfmt::setLock(n != 0, record); break;
      case kAttAutoTab: wrfmt::setautotabattribs(record, n); break;
      default: record->setlong(kObjDragIcon, n);
    }
    fmt.setalt(back ? kFmtColBackground : kFmtColFields);
    done = store(cls);
  }
  result.setlong(done ? 1 : 0);
  return true;
}

// The user information kept with record number (background objects from
// 16385): any value, read, assigned (and saved); the property inspector
// shows and takes only the values it can show.
bool userinfo(tqitemref* item, const fmtref& cls, short number, short a, short b, short c, valpasstype& vp,
              fldval& result) {
  if (a != kAttUserInfo || c != 0 || (b != kOpGet && b != kOpAssign && b != kOpCanAssign)) return false;
  classholder h(cls);
  if (h.get() == nullptr) return false;
  if (b == kOpCanAssign) {
    fldval info;
    h->getuserinfo(number, info);
    result.setlong(canassignuserinfovalue(vp, info) ? 1 : 0);
    return true;
  }
  if (b == kOpGet) {
    h->getuserinfo(number, result);
    checkuserinfovalue(vp, result);
    return true;
  }
  fldval v;
  bool done = item != nullptr && item->getparmval(1, vp, v);
  if (done) {
    v.makemine1();
    h->setuserinfo(number, v);
    done = store(cls);
  }
  result.setlong(done ? 1 : 0);
  return true;
}

}  // namespace wrobjattr
