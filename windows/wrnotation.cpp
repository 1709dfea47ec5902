// What a window class's item answers of the class as a whole: its title,
// bounds, window kind and style flags, background colours and pattern,
// any-size flag and start field, read and assigned through notation; remote
// form and report classes answer the same, a form with its setting and key
// objects, a report with its settings and page setup
// (windows/wrpagesetup.cpp). An assignment is saved at once, as every change
// the item makes to a class is; one the library cannot keep answers 0.

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/iface/calcsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/util/handle.h"
#include "core/util/resources.h"
#include "core/data/qlist.h"
#include "core/data/finfotype.h"
#include "engine/calc/names.h"
#include "engine/method/aparr.h"
#include "core/util/fldfnxn.h"
#include "engine/method/sqctype.h"
#include "core/value/fldval.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attnums.h"
#include "engine/notation/attops.h"
#include "engine/notation/group1.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "fields/tqfld.h"
#include "fields/tqwfld.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/convrecords.h"
#include "library/inherit.h"
#include "library/tqiappfmt.h"
#include "library/tqiappfmthooks.h"
#include "library/tqiappfmtmember.h"
#include "library/wrhead.h"
#include "windows/iconpages.h"
#include "windows/wrfmt.h"
#include "windows/wrpagesetup.h"
#include "windows/wrrparm.h"
#include "windows/wrprops.h"
#include "windows/wrrecords.h"

namespace {

// The inspector's choices of a value; the type, subtype and length of a
// value; what the title answers to operation 30.
constexpr short kOpPropList = kOpList;
constexpr short kOpFirstType = 4, kOpLastType = 6;
constexpr short kOpTitleSpecial = 30;
constexpr int32_t kMostNameLength = 255;

enum : short {
  kAttKind = 405,
  kAttNotAnySize = 423,
  kAttStartField = 430,
  kAttIconPages = 948,
  kAttToolbarFirstOption = 212,
  kAttToolbarPos = 812,
  kAttToolbarClass = 813,
  kAttToolbarOptions = 1095,
  kAttUseSheets = 1092,
  kAttFormSetting = 956,
  kAttKeyObject1 = 980,
  kAttKeyObject2 = 985,
  kAttKeyObject3 = 1045,
};
// The remote forms' header columns: a setting, and three key objects.
constexpr short kHeadFormSetting = 43;
constexpr short kHeadKeyObject1 = 41, kHeadKeyObject2 = 42, kHeadKeyObject3 = 48;
constexpr size_t kMostIdentDigits = 10;
// The entry that stands for no key object.
constexpr int32_t kStrNoKeyObject = 19504;
// The toolbar positions' constants, and the parts of the toolbar word:
// its position, its first option, its three options.
constexpr short kFirstToolbarPos = wrprops::kFirstToolbarPosConstant,
                kLastToolbarPos = wrprops::kLastToolbarPosConstant;
constexpr int32_t kToolbarWordMask = 0xFE1F, kToolbarPositionBits = 0x0F;
constexpr int32_t kToolbarFirstOption = 0x80, kToolbarThreeOptions = 0xE0;
// The floating edges' constants of window classes.
constexpr short kFirstFloatConstant = tqfld::kFirstFloatConstant, kLastFloatConstant = tqfld::kLastWindowFloatConstant;

// The window kind constants.
constexpr short kFirstKindConstant = wrprops::kFirstKindConstant, kLastKindConstant = wrprops::kLastKindConstant;
// The title calculation's kind.
constexpr short kPatterns = 16;

// The style attributes: which bit of the style word, or which of the six
// booleans (inverted for 414).
struct styleatt {
  short attnum;
  int32_t wordbit;  // 0: a boolean
  short boolean;    // from 0
  bool inverted;
};
constexpr styleatt kStyleAtts[] = {
    {406, 0x100, 0, false},  {407, 0x200, 0, false},  {408, 0x400, 0, false},  {409, 0, 0, false},
    {410, 0, 1, false},      {411, 0, 2, false},      {412, 0, 3, false},      {413, 0, 4, false},
    {414, 0, 5, true},       {415, 0x1000, 0, false}, {424, 0x800, 0, false},  {425, 0x2000, 0, false},
    {426, 0x4000, 0, false}, {431, 0x8000, 0, false},
};
constexpr int32_t kKindMask = 0x0F;

const styleatt* findstyleatt(short a) {
  for (const styleatt& s : kStyleAtts)
    if (s.attnum == a) return &s;
  return nullptr;
}


bool parm(valpasstype& vp, fldval& v) { return wrfmt::parm1(vp.item, vp, v); }

// The first steps of an attribute that can always be assigned: "can it be
// assigned" is answered yes, and an assignment reads the value to assign
// into `v`; any other request, or an assignment without a value, is refused.
enum class assignstep { answered, refused, value };
assignstep assignable(short b, valpasstype& vp, fldval& result, fldval& v) {
  if (b == kOpCanAssign) {
    result.setlong(1);
    return assignstep::answered;
  }
  if (b != kOpAssign || !parm(vp, v)) return assignstep::refused;
  return assignstep::value;
}

bool title(appfmt& fmt, short b, valpasstype& vp, fldval& result) {
  if (b == kOpGet) {
    wrprops::getwtitletext(fmt, result);
    return true;
  }
  fldval v;
  if (const assignstep step = assignable(b, vp, result, v); step != assignstep::value)
    return step == assignstep::answered;
  str255 text;
  v.getchar(text, 0);
  if (wrprops::toksetwtitle(fmt, wrfmt::getwrfmtlocp(fmt), text) != 0) return false;
  result.setlong(1);
  return true;
}

// 401 to 404: each side from 0 to 16000, the size kept when an edge moves.
bool bounds(appfmt& fmt, short a, short b, valpasstype& vp, fldval& result) {
  qrect r = wrprops::getwbnd(fmt);
  if (b == kOpGet) {
    const int32_t values[] = {r.top, r.left, r.bottom - r.top, r.right - r.left};
    result.setlong(values[a - kAttTop]);
    return true;
  }
  fldval v;
  if (const assignstep step = assignable(b, vp, result, v); step != assignstep::value)
    return step == assignstep::answered;
  const int64_t n = v.getlong();
  if (n < 0 || n > wrprops::kMostBound) return false;
  const auto value = static_cast<int32_t>(n);
  switch (a) {
    case kAttTop: r.bottom += value - r.top; r.top = value; break;
    case kAttLeft: r.right += value - r.left; r.left = value; break;
    case kAttHeight: r.bottom = r.top + value; break;
    default: r.right = r.left + value; break;
  }
  result.setlong(wrprops::setwbnd(fmt, r) ? 1 : 0);
  return true;
}

// Whether a style attribute can be assigned, by the current style word.
bool styleassignable(int32_t word, short a) {
  constexpr int32_t kCloseBox = 0x100, kZoomBox = 0x400, kMovable = 0x800, kCollapseBox = 0x4000;
  const int32_t kind = word & kKindMask;
  const bool bit8 = (word & kCloseBox) != 0, bit11 = (word & kMovable) != 0;
  switch (a) {
    case 406: return kind == 0 || kind == 4 || (kind == 1 && bit11);
    case 407:
    case 408: return kind == 0;
    case 424: return kind == 4 || kind == 1;
    case 426: return kind == 0 && bit8;
    case 431: return bit8 && (kind == 0 || (kind == 1 && bit11)) && (word & kZoomBox) == 0 && (word & kCollapseBox) == 0;
    default: return true;
  }
}

bool style(appfmt& fmt, short a, short b, valpasstype& vp, fldval& result) {
  int32_t word = 0;
  uint32_t flags = 0;
  wrprops::getwsty(fmt, word, flags);
  const styleatt* s = a == kAttKind ? nullptr : findstyleatt(a);
  auto isset = [&] {
    const bool on = s->wordbit ? (word & s->wordbit) != 0 : (flags & (1u << s->boolean)) != 0;
    return s->inverted ? !on : on;
  };
  if (b == kOpGet) {
    if (a == kAttKind)
      result.setconstant(kFirstKindConstant, kLastKindConstant, word & kKindMask);
    else
      result.setlong(isset() ? 1 : 0);
    return true;
  }
  if (b == kOpCanAssign && a != kAttKind) {
    result.setlong(styleassignable(word, a) ? 1 : 0);
    return true;
  }
  fldval v;
  if (const assignstep step = assignable(b, vp, result, v); step != assignstep::value)
    return step == assignstep::answered;
  if (a != kAttKind && v.getlong() != 0) {
    int32_t kind = 0;
    uint32_t bits = 0;
    wrprops::getwstybits(fmt, kind, bits);
    if (!wrprops::gCanWndHaveStyle(bits, kind, a)) {
      result.setlong(0);
      return true;
    }
  }
  if (a == kAttKind) {
    uchar ok = 0;
    const int32_t kind = v.getlong(kFirstKindConstant, kLastKindConstant, &ok);
    if (!ok || kind < 0 || kind > wrprops::kMostKind) {
      result.setlong(0);
      return true;
    }
    word = (word & ~kKindMask) | kind;
  } else {
    bool on = v.getlong() != 0;
    if (s->inverted) on = !on;
    if (s->wordbit)
      word = on ? word | s->wordbit : word & ~s->wordbit;
    else
      flags = on ? flags | (1u << s->boolean) : flags & ~(1u << s->boolean);
  }
  result.setlong(wrprops::setwsty(fmt, word, flags) ? 1 : 0);
  if (a == kAttKind)
    wrprops::refreshinspector({424, 426, 408, 407, 406, 431});
  else
    wrprops::refreshinspector({406, 426, 431});
  return true;
}

bool colours(appfmt& fmt, short a, short b, valpasstype& vp, fldval& result) {
  const bool second = a == kAttForeColour;
  if (b == kOpGet) {
    if (a == kAttBackPattern)
      result.setlong(static_cast<int32_t>(wrprops::getwbpat(fmt)));
    else
      result.setlong(static_cast<int32_t>(wrprops::getwbcolID(fmt, second)));
    return true;
  }
  fldval v;
  if (const assignstep step = assignable(b, vp, result, v); step != assignstep::value)
    return step == assignstep::answered;
  const auto n = static_cast<uint32_t>(v.getlong());
  if (a == kAttBackPattern) {
    if (n >= kPatterns) return false;
    wrprops::setwbpat(fmt, n);
  } else {
    wrprops::setwbcol(fmt, n, second);
  }
  result.setlong(1);
  return true;
}

bool simplecolumn(appfmt& fmt, short a, short b, valpasstype& vp, fldval& result) {
  crbtype* h = wrhead::head(fmt);
  if (h == nullptr) return false;
  if (b == kOpGet) {
    if (a == kAttNotAnySize)
      result.setlong(wrprops::getanysize(fmt) ? 0 : 1);
    else
      result.setlong(wrprops::GetStartField(fmt));
    return true;
  }
  fldval v;
  if (const assignstep step = assignable(b, vp, result, v); step != assignstep::value)
    return step == assignstep::answered;
  const int64_t n = v.getlong();
  if (a == kAttNotAnySize) {
    wrprops::setanysize(fmt, n == 0);
  } else {
    if (n < 0 || n > fmt.getownfldcnt()) return false;
    h->setlong(wrprops::kColStartField, static_cast<int32_t>(n));
    wrhead::headchanged(fmt, h, wrprops::kColStartField);
  }
  result.setlong(1);
  return true;
}

// Header columns the item reads and assigns as they stand: numbers,
// constants of one or two groups, flags, and values of any kind.
enum class colkind : uchar {
  number,     // a long; mask: the bits kept both ways (0: all)
  constant,   // a constant of the first group, else the second
  lowflag,    // a flag in the column's low byte
  shownflag,  // a flag stored inverted: 1 when the low byte given is 0
  bitflag,    // bit `mask` of the column
  plusone,    // 1 to 16, stored less one
  anyvalue,   // any value, stored as given
  menuname,   // a character value of up to 255 characters
};
struct headcolumn {
  short attnum;
  short column;
  colkind kind;
  bool reportonly;
  int32_t mask;
  short from1, to1, from2, to2;
};
// The edge constants, and the constant groups of single columns.
constexpr short kEdgeFrom = tqfld::kFirstEdgeStyleConstant, kEdgeTo = tqfld::kLastEdgeStyleConstant,
                kEdgeFrom2 = tqfld::kFirstOldEdgeStyleConstant, kEdgeTo2 = tqfld::kLastOldEdgeStyleConstant;
constexpr int32_t kLowByte = 0xFF;
constexpr headcolumn kHeadColumns[] = {
    {494, 32, colkind::constant, false, 0, kEdgeFrom, kEdgeTo, kEdgeFrom2, kEdgeTo2},
    {654, 35, colkind::constant, false, 0, kEdgeFrom, kEdgeTo, kEdgeFrom2, kEdgeTo2},
    {655, 36, colkind::constant, false, 0, kEdgeFrom, kEdgeTo, kEdgeFrom2, kEdgeTo2},
    {656, 37, colkind::constant, false, 0, kEdgeFrom, kEdgeTo, kEdgeFrom2, kEdgeTo2},
    {1019, 44, colkind::constant, false, 0, 1370, 1378, 0, 0},
    {1055, wrprops::kColSkinMode, colkind::constant, false, 0, 1088, 1098, 0, 0},
    {1070, 53, colkind::constant, false, 0, 1395, 1397, 0, 0},
    {1054, wrprops::kColSkinPicture, colkind::number, false, 0, 0, 0, 0, 0},
    {1134, 58, colkind::number, false, 0, 0, 0, 0, 0},
    {805, wrprops::kColMinimiseIcon, colkind::number, false, wrprops::kMinimiseIconMask, 0, 0, 0, 0},
    {720, 55, colkind::number, true, 0, 0, 0, 0, 0},
    {469, 54, colkind::plusone, true, 0, 0, 0, 0, 0},
    {1051, wrprops::kColCallPrintOnExport, colkind::lowflag, false, 0, 0, 0, 0, 0},
    {533, 21, colkind::shownflag, false, 0, 0, 0, 0, 0},
    {924, 19, colkind::bitflag, true, 10, 0, 0, 0, 0},
    {1069, 19, colkind::bitflag, true, 11, 0, 0, 0, 0},
    {759, 33, colkind::anyvalue, false, 0, 0, 0, 0, 0},
    {760, 34, colkind::menuname, false, 0, 0, 0, 0, 0},
};
constexpr int32_t kMostLineStyle = 16;
// Every open window hears when a report's setting of bit 10 changes.
constexpr short kAttReportBit10 = 924;

const headcolumn* findheadcolumn(short a) {
  for (const headcolumn& c : kHeadColumns)
    if (c.attnum == a) return &c;
  return nullptr;
}

bool headcolumnattrib(appfmt& fmt, const headcolumn& c, short b, valpasstype& vp, fldval& result) {
  if (c.reportonly && fmt.getfmtty() != kFmtReport) return false;
  crbtype* h = wrhead::head(fmt);
  if (h == nullptr) return false;
  const int32_t stored = h->getlong(c.column);
  if (b == kOpGet) {
    switch (c.kind) {
      case colkind::number: result.setlong(c.mask ? stored & c.mask : stored); break;
      case colkind::constant: {
        short n = 0;
        if (c.from2 != 0 && !fldval::ctopreconst(c.from1, c.to1, stored, n))
          result.setconstant(c.from2, c.to2, stored);
        else
          result.setconstant(c.from1, c.to1, stored);
        break;
      }
      case colkind::lowflag: result.setlong((stored & kLowByte) != 0 ? 1 : 0); break;
      case colkind::shownflag: result.setlong((stored & kLowByte) == 0 ? 1 : 0); break;
      case colkind::bitflag: result.setlong((stored >> c.mask) & 1); break;
      case colkind::plusone: result.setlong(stored + 1); break;
      case colkind::anyvalue:
      case colkind::menuname: h->getfval(c.column, 127, 255, result); break;
    }
    return true;
  }
  fldval v;
  if (const assignstep step = assignable(b, vp, result, v); step != assignstep::value)
    return step == assignstep::answered;
  int32_t n = stored;
  switch (c.kind) {
    case colkind::number: n = c.mask ? static_cast<int32_t>(v.getlong()) & c.mask : static_cast<int32_t>(v.getlong()); break;
    case colkind::constant: {
      uchar ok = 0;
      n = c.from2 != 0 ? v.getlong(c.from1, c.to1, c.from2, c.to2, &ok) : v.getlong(c.from1, c.to1, &ok);
      if (!ok) {
        result.setlong(0);
        return true;
      }
      break;
    }
    case colkind::lowflag: n = v.getlong() != 0 ? 1 : 0; break;
    case colkind::shownflag: n = (v.getlong() & kLowByte) == 0 ? 1 : 0; break;
    case colkind::bitflag:
      n = v.getlong() != 0 ? stored | (1 << c.mask) : stored & ~(1 << c.mask);
      break;
    case colkind::plusone: {
      const int64_t given = v.getlong();
      if (given < 1 || given > kMostLineStyle) return false;
      n = static_cast<int32_t>(given - 1);
      break;
    }
    case colkind::anyvalue:
    case colkind::menuname: {
      fldval keep(v);
      if (c.kind == colkind::menuname) {
        str255 name;
        v.getchar(name, 0);
        keep.setchar(name, 0);
      }
      keep.makemine1();
      h->putfval(c.column, keep);
      break;
    }
  }
  if (c.kind != colkind::anyvalue && c.kind != colkind::menuname) h->setlong(c.column, n);
  wrhead::headchanged(fmt, h, c.column);
  if (c.attnum == kAttReportBit10) tqfld::stdMessAll(tqfld::kStdWindowHeaderChanged, 0, 0);
  result.setlong(1);
  return true;
}

// The grid (418 to 420 its flags, 421 and 422 its spacings: pixels in
// windows, the user's unit in reports) and the status bar (attcodes.h's
// kAttShowStatusBar and kAttStatusBarPos).
constexpr short kAttGridFirstFlag = 418;
constexpr int32_t kLeastWindowGrid = 2, kMostWindowGrid = 200;
constexpr int32_t kLeastReportGrid = 10, kMostReportGrid = 4000;
constexpr short kMeasurePlaces = 3;
constexpr short kFirstStatusPosition = wrprops::kFirstStatusPosConstant,
                kLastStatusPosition = wrprops::kLastStatusPosConstant;

bool gridattrib(appfmt& fmt, short a, short b, valpasstype& vp, fldval& result) {
  const bool report = fmt.getfmtty() == kFmtReport;
  wrprops::grid g = wrprops::getgrid(fmt);
  int32_t* spacing = a == kAttGridH ? &g.h : a == kAttGridV ? &g.v : nullptr;
  if (b == kOpGet) {
    if (spacing == nullptr) {
      result.setlong(g.flags[a - kAttGridFirstFlag] ? 1 : 0);
    } else if (report) {
      double x = 0;
      wrrec::ctomeas(*spacing, x);
      result.setnum(x, kMeasurePlaces);
    } else {
      result.setlong(*spacing);
    }
    return true;
  }
  fldval v;
  if (const assignstep step = assignable(b, vp, result, v); step != assignstep::value)
    return step == assignstep::answered;
  if (spacing == nullptr) {
    g.flags[a - kAttGridFirstFlag] = v.getlong() != 0;
  } else {
    int32_t n = 0;
    bool valid = false;
    if (report) {
      double x = 0;
      short places = 0;
      uchar ok = 1;
      v.getnum(x, places, &ok);
      valid = ok && wrrec::cfmmeas(x, n) && n >= kLeastReportGrid && n <= kMostReportGrid;
    } else {
      uchar ok = 1;
      const int64_t given = v.getlong(&ok);
      valid = ok && given >= kLeastWindowGrid && given <= kMostWindowGrid;
      n = static_cast<int32_t>(given);
    }
    if (!valid) {
      result.setlong(0);
      return true;
    }
    *spacing = n;
  }
  wrprops::setgrid(fmt, g);
  result.setlong(1);
  return true;
}

bool statusattrib(appfmt& fmt, short a, short b, valpasstype& vp, fldval& result) {
  int32_t position = 0;
  const bool shown = wrprops::getstatusbarflag(fmt, &position);
  if (b == kOpGet) {
    if (a == kAttShowStatusBar)
      result.setlong(shown ? 1 : 0);
    else
      result.setconstant(kFirstStatusPosition, kLastStatusPosition, position);
    return true;
  }
  fldval v;
  if (const assignstep step = assignable(b, vp, result, v); step != assignstep::value)
    return step == assignstep::answered;
  if (a == kAttShowStatusBar) {
    wrprops::setstatusbarflag(fmt, v.getlong() != 0, nullptr);
  } else {
    uchar ok = 0;
    const int32_t p = v.getlong(kFirstStatusPosition, kLastStatusPosition, &ok);
    if (!ok) {
      result.setlong(0);
      return true;
    }
    wrprops::setstatusbarflag(fmt, shown, &p);
  }
  result.setlong(1);
  return true;
}

// The report parameters kept as lengths (margins, column width and the
// like): read in the user's unit with three decimals, assigned from it.
struct parmlength {
  short attnum;
  int32_t rparmtype::*member;
};
constexpr parmlength kParmLengths[] = {{520, &rparmtype::top},     {521, &rparmtype::left},
                                       {522, &rparmtype::bottom},  {523, &rparmtype::spacing},
                                       {527, &rparmtype::colwidth}, {568, &rparmtype::right}};

bool islength(short a) {
  for (const parmlength& p : kParmLengths)
    if (p.attnum == a) return true;
  return false;
}

bool reportlength(appfmt& fmt, short a, short b, valpasstype& vp, fldval& result) {
  const parmlength* length = nullptr;
  for (const parmlength& p : kParmLengths)
    if (p.attnum == a) length = &p;
  rparmtype parms;
  if (length == nullptr || !wrfmt::getrparm(fmt, parms)) return false;
  int32_t& value = parms.*(length->member);
  if (b == kOpGet) {
    double x = 0;
    wrrec::ctomeas(value, x);
    result.setnum(x, kMeasurePlaces);
    return true;
  }
  fldval given;
  if (const assignstep step = assignable(b, vp, result, given); step != assignstep::value)
    return step == assignstep::answered;
  double x = 0;
  short places = 0;
  uchar ok = 1;
  given.getnum(x, places, &ok);
  int32_t stored = 0;
  if (!ok || !wrrec::cfmmeas(x, stored)) return false;
  if (!wrrec::marginok(fmt.getfref(), a, stored)) {
    // A margin that leaves no paper is refused; nothing changes.
    result.setlong(0);
    return true;
  }
  value = stored;
  wrfmt::setrparm(fmt, parms);
  result.setlong(1);
  return true;
}

// The report parameters kept as numbers and flags (524 to 534), the list
// the records come from (531) and the main file (664). Whether the
// records come from the list is 530.
enum class parmkind : uchar { upto, flag, readflag, constant };
struct parmatt {
  short attnum;
  parmkind kind;
  int32_t limit;  // upto: the first number refused
  int32_t (*get)(const rparmtype&);
  void (*set)(rparmtype&, int32_t);
};
constexpr short kFirstExportFormat = 273, kLastExportFormat = 289;
const parmatt kParmAtts[] = {
    {524, parmkind::upto, 1000, [](const rparmtype& r) -> int32_t { return r.copies; },
     [](rparmtype& r, int32_t n) { r.copies = static_cast<int16_t>(n); }},
    {525, parmkind::flag, 0, [](const rparmtype& r) -> int32_t { return r.incolumns; },
     [](rparmtype& r, int32_t n) { r.incolumns = static_cast<uchar>(n); }},
    {526, parmkind::upto, 100, [](const rparmtype& r) -> int32_t { return r.columncount; },
     [](rparmtype& r, int32_t n) { r.columncount = static_cast<int16_t>(n); }},
    {528, parmkind::readflag, 0, [](const rparmtype& r) -> int32_t { return r.exporting; }, nullptr},
    {529, parmkind::constant, 0, [](const rparmtype& r) -> int32_t { return r.exportformat; },
     [](rparmtype& r, int32_t n) {
       r.exportformat = static_cast<int16_t>(n);
       r.exporting = n != 0 ? 1 : 0;
     }},
    {530, parmkind::flag, 0, [](const rparmtype& r) -> int32_t { return r.fromlist; },
     [](rparmtype& r, int32_t n) { r.fromlist = static_cast<uchar>(n); }},
    {534, parmkind::flag, 0, [](const rparmtype& r) -> int32_t { return r.wide; },
     [](rparmtype& r, int32_t n) { r.wide = static_cast<uchar>(n); }},
};
constexpr short kAttRecordList = 531, kAttMainFile = 664, kAttFromList = 530;
constexpr short kClassTypeFile = 1;

bool parmnumber(appfmt& fmt, const parmatt& p, short b, valpasstype& vp, fldval& result) {
  rparmtype parms;
  if (!wrfmt::getrparm(fmt, parms)) return false;
  const int32_t stored = p.get(parms);
  if (b == kOpGet) {
    switch (p.kind) {
      case parmkind::upto: result.setlong(stored); break;
      case parmkind::constant: result.setconstant(kFirstExportFormat, kLastExportFormat, stored); break;
      default: result.setlong(stored != 0 ? 1 : 0); break;
    }
    return true;
  }
  if (p.kind == parmkind::readflag) {
    if (b != kOpCanAssign) return false;
    result.setlong(0);
    return true;
  }
  fldval v;
  if (const assignstep step = assignable(b, vp, result, v); step != assignstep::value)
    return step == assignstep::answered;
  int32_t n = 0;
  if (p.kind == parmkind::upto) {
    const auto given = static_cast<uint32_t>(v.getlong());
    if (given >= static_cast<uint32_t>(p.limit)) return false;
    n = static_cast<int32_t>(given);
  } else if (p.kind == parmkind::constant) {
    uchar ok = 0;
    n = v.getlong(kFirstExportFormat, kLastExportFormat, &ok);
    if (!ok) return false;
  } else {
    n = v.getlong() != 0 ? 1 : 0;
  }
  p.set(parms, n);
  wrfmt::setrparm(fmt, parms);
  result.setlong(1);
  return true;
}

// The list the records come from and the main file: read by name,
// assigned by name in the class's location; the list flag follows.
bool parmreference(appfmt& fmt, short a, short b, valpasstype& vp, fldval& result) {
  if (b >= kOpFirstType && b <= kOpLastType) {
    tqitemref::finfotofval(b, kCharacter, 0, kMostNameLength, result);
    return true;
  }
  if (b == kOpPropList) {
    if (a != kAttMainFile) return false;
    attnums::doPropList(result, fmt.getfref().app, kClassTypeFile);
    return true;
  }
  rparmtype parms;
  if (!wrfmt::getrparm(fmt, parms)) return false;
  const locptype at = wrfmt::getwrfmtlocp(fmt);
  fldfnxn& stored = a == kAttMainFile ? parms.mainfile : parms.mainlist;
  if (b == kOpGet) {
    str255 name;
    if (!stored.isempty1()) {
      if (a == kAttMainFile)
        tqclientnames::getfilename(at, stored.fn, name);
      else
        dmcGetname(stored, 0, name);
    }
    result.setchar(name, 0);
    return true;
  }
  fldval v;
  if (const assignstep step = assignable(b, vp, result, v); step != assignstep::value)
    return step == assignstep::answered;
  str255 text;
  v.getchar(text, 0);
  fldfnxn ref;
  if (a == kAttMainFile) {
    if (!text.empty() && !sqctype::getfn(at, text, ref, 0)) return false;
    parms.fromlist = ref.isempty1() && !parms.mainlist.isempty1() ? 1 : 0;
  } else {
    if (!text.empty()) {
      finfotype info;
      int32_t errpos = 0, errlen = 0;
      const std::string name(text.view());
      if (ref.setfromname(at, kCsetNative, reinterpret_cast<const uchar*>(name.data()), static_cast<int32_t>(name.size()),
                          errpos, errlen, 0) != 0 ||
          !dmcGetftyp(ref, info, nullptr) || info.type != kList) {
        result.setlong(0);
        return true;
      }
    }
    parms.fromlist = ref.isempty1() ? 0 : 1;
  }
  stored = ref;
  wrfmt::setrparm(fmt, parms);
  wrprops::refreshinspector({kAttFromList});
  result.setlong(1);
  return true;
}

// The report's sort fields 1 to 9 (1056 to 1064): the member of its sort
// group, read as an item; assigning it assigns that member's field (its
// kAttDataName).
constexpr short kAttFirstSort = 1056, kAttLastSort = 1064;

bool sortfield(appfmt& fmt, short a, short b, valpasstype& vp, fldval& result) {
  if (b != kOpGet && b != kOpAssign && b != kOpCanAssign) return false;
  if (b == kOpCanAssign) {
    result.setlong(1);
    return true;
  }
  locptype at = wrfmt::getwrfmtlocp(fmt);
  at.stack = vp.location ? vp.location->stack : nullptr;
  // The member lives under the sort group of a class item of its own.
  tqitemref* cls = tqiAppfmt::make(at, fmt.getfref(), kFmtReport, nullptr, 0);
  tqitemref* group = cls != nullptr ? cls->makeattitem(at, kAttSortGroup, 0) : nullptr;
  if (group == nullptr) {
    delete cls;
    return false;
  }
  tqiRepfmtsort* member = tqiRepfmtsort::make(at, fmt.getfref(), static_cast<short>(a - kAttFirstSort + 1), group);
  if (b == kOpGet) {
    result.setitemref(member, 1);
    return true;
  }
  fldval holder;
  holder.setitemref(member, 1);
  return member->value1(kAttDataName, kOpAssign, 0, vp, result);
}

// A window or remote form class keeps no report parameters: they read as
// zero (the names as empty) and cannot be assigned.
bool noreportparm(short a, short b, fldval& result) {
  const bool name = a == kAttRecordList || a == kAttMainFile;
  bool known = name || islength(a);
  for (const parmatt& p : kParmAtts) known = known || p.attnum == a;
  if (!known || (b != kOpGet && b != kOpCanAssign)) return false;
  if (b == kOpCanAssign)
    result.setlong(0);
  else if (name)
    result.setchar(str255(), 0);
  else if (islength(a))
    result.setnum(0, kMeasurePlaces);
  else
    result.setlong(0);
  return true;
}

bool reportparmattrib(appfmt& fmt, short a, short b, valpasstype& vp, fldval& result) {
  if (fmt.getfmtty() != kFmtReport) return noreportparm(a, b, result);
  if (a == kAttRecordList || a == kAttMainFile) return parmreference(fmt, a, b, vp, result);
  if (a >= kAttFirstSort && a <= kAttLastSort) return sortfield(fmt, a, b, vp, result);
  for (const parmatt& p : kParmAtts)
    if (p.attnum == a) return parmnumber(fmt, p, b, vp, result);
  return false;
}

// The icon pages (948): read as their text form (from the list form, else
// from the older block form); a list of the list form is stored as it is,
// any other value is a text matched against the pages that exist. Adding
// (op 44) puts the page of an icon into the text.
bool iconpages(appfmt& fmt, short b, valpasstype& vp, fldval& result) {
  auto currenttext = [&fmt] {
    std::string text;
    if (!wrprops::geticonpagestext(fmt, text)) wrprops::blockpagestext(fmt, text);
    return text;
  };
  if (b == kOpGet) {
    result.setchar(str255(currenttext().c_str(), kCsetNative), 0);
    return true;
  }
  if (b == kOpCanAssign) {
    result.setlong(1);
    return true;
  }
  fldval v;
  if ((b != kOpAssign && b != groupops::kOpAdd) || !parm(vp, v)) return false;
  if (b == groupops::kOpAdd) {
    uchar ok = 1;
    const int64_t id = v.getlong(&ok);
    if (!ok) return false;
    const std::string text = currenttext();
    std::string added = text;
    if (wrprops::addIconPages(static_cast<uint32_t>(id), text, added, fmt.getfref().app) && added != text)
      wrprops::setIconsFromChar(fmt, added);
    result.setlong(1);
    return true;
  }
  if (v.gettype() == kList) {
    result.setlong(wrprops::seticonpageslist(fmt, v) ? 1 : 0);
    return true;
  }
  str255 text;
  v.getchar(text, 0);
  wrprops::setIconsFromChar(fmt, std::string(text.view()));
  result.setlong(1);
  return true;
}

// The class's toolbar (212, 812, 813, 1095), whether its windows use
// sheets (1092) and their floating edges (470, window classes only).
bool toolbarattrib(appfmt& fmt, short a, short b, valpasstype& vp, fldval& result) {
  const int32_t word = wrprops::gettoolbar(fmt, false);
  const int32_t raw = wrprops::gettoolbar(fmt, true);
  const bool has = (word & kToolbarWordMask) != 0;
  if (b == kOpCanAssign) {
    result.setlong(a == kAttToolbarOptions ? (has ? 1 : 0) : 1);
    return true;
  }
  if (b == kOpGet) {
    switch (a) {
      case kAttToolbarPos: result.setconstant(kFirstToolbarPos, kLastToolbarPos, word & kToolbarWordMask); break;
      case kAttToolbarOptions: result.setlong(word & wrprops::kToolbarOptionsMask); break;
      case kAttToolbarFirstOption: result.setlong((raw & kToolbarFirstOption) ? 1 : 0); break;
      default: {
        str255 names;
        wrprops::gettoolbarName(fmt, names);
        result.setchar(names, 0);
      }
    }
    return true;
  }
  if (b != kOpAssign) return false;
  fldval v;
  if (!parm(vp, v)) return false;
  bool done = true;
  if (a == kAttToolbarPos) {
    // Not one of the positions: refused, the caller's fallback answers.
    uchar ok = 0;
    const short n = v.getconstant(kFirstToolbarPos, kLastToolbarPos, &ok);
    if (!ok) return false;
    wrprops::settoolbar(fmt, (word & ~kToolbarPositionBits) | (n - kFirstToolbarPos));
  } else if (a == kAttToolbarOptions) {
    done = has;
    if (done) wrprops::settoolbar(fmt, (raw & kToolbarWordMask) | (static_cast<int32_t>(v.getlong()) & wrprops::kToolbarOptionsMask));
  } else if (a == kAttToolbarFirstOption) {
    wrprops::settoolbar(fmt, (raw & ~kToolbarThreeOptions) | (v.getlong() != 0 ? kToolbarFirstOption : 0));
  } else {
    str255 names, now;
    v.getchar(names, 0);
    wrprops::gettoolbarName(fmt, now);
    if (names.compare(now) != 0) wrprops::settoolbarName(fmt, names);
  }
  result.setlong(done ? 1 : 0);
  return true;
}

bool sheetsfloat(appfmt& fmt, short a, short b, valpasstype& vp, fldval& result) {
  if (b == kOpCanAssign) {
    result.setlong(1);
    return true;
  }
  if (b == kOpGet) {
    if (a == kAttUseSheets)
      result.setlong(wrprops::getUseSheetsFlag(fmt) ? 1 : 0);
    else
      result.setconstant(kFirstFloatConstant, kLastFloatConstant, wrprops::getheadlong(fmt, wrprops::kColFloat));
    return true;
  }
  if (b != kOpAssign) return false;
  fldval v;
  if (!parm(vp, v)) return false;
  if (a == kAttUseSheets) {
    wrprops::setUseSheetsFlag(fmt, v.getlong() != 0);
    result.setlong(1);
    return true;
  }
  uchar ok = 0;
  const int32_t n = v.getlong(kFirstFloatConstant, kLastFloatConstant, &ok);
  if (ok) wrprops::setheadlong(fmt, wrprops::kColFloat, n);
  result.setlong(ok ? 1 : 0);
  return true;
}

// A remote form's setting of column 43 (956), a long.
bool formsetting(appfmt& fmt, short b, valpasstype& vp, fldval& result) {
  if (b == kOpGet) {
    result.setlong(wrprops::getheadlong(fmt, kHeadFormSetting));
    return true;
  }
  fldval v;
  if (const assignstep step = assignable(b, vp, result, v); step != assignstep::value)
    return step == assignstep::answered;
  wrprops::setheadlong(fmt, kHeadFormSetting, static_cast<int32_t>(v.getlong()));
  result.setlong(1);
  return true;
}

// A remote form's key objects (980, 985, 1045): the name of an object,
// kept as text; an older class keeps the object's ident, read as its name.
bool keyobject(appfmt& fmt, short a, short b, valpasstype& vp, fldval& result) {
  const short column = a == kAttKeyObject1 ? kHeadKeyObject1 : a == kAttKeyObject2 ? kHeadKeyObject2 : kHeadKeyObject3;
  crbtype* h = wrhead::head(fmt);
  if (h == nullptr) return false;
  if (b == kOpCanAssign) {
    result.setlong(fmt.getfmtty() == kFmtRemoteForm ? 1 : 0);
    return true;
  }
  if (b == kOpGet) {
    fldval stored;
    h->getfval(column, kCharacter, 0, stored);
    str255 name;
    stored.getchar(name, 0);
    // Digits alone are the ident an older class kept: the object's name.
    const std::string text(name.view());
    if (!text.empty() && text.size() < kMostIdentDigits && text.find_first_not_of("0123456789") == std::string::npos) {
      const short n = fmt.findfld(static_cast<int32_t>(std::stol(text)));
      name.clear();
      if (n > 0) fmt.getfldname(n, name);
    }
    result.setchar(name, 0);
    return true;
  }
  if (b != kOpAssign) return false;
  fldval v;
  if (!parm(vp, v)) return false;
  str255 text, none;
  v.getchar(text, 0);
  rstr(kStrNoKeyObject, none);
  if (!none.empty() && std::string(text.view()).find(none.view()) != std::string::npos) text.clear();
  fldval name;
  name.setchar(text, 0);
  h->putfval(column, name);
  wrhead::headchanged(fmt, h, column);
  result.setlong(1);
  return true;
}

// ---------------------------------------------------------------------------
// The window's drag and drop (509), its menu bar and menus (811, 899), the
// designer properties (1035, 1036), the list of a class kind's events (op 50
// of 956), the choices the inspector offers (op 29) and the descriptions of
// a remote form's attributes (op 2).

constexpr short kOpDescription = 2, kOpEvents = 50;
constexpr short kAttWindowMenus = 899;
constexpr short kAttDesigner1 = kAttDesigner, kAttDesigner2 = 1036;
constexpr short kHeadDesigner1 = 46, kHeadDesigner2 = 47;
constexpr short kAttHelpMenu = kAttContextMenu, kAttEdge1 = 654, kAttEdge3 = 656;
// The descriptions a remote form gives of 132, 327 and 430.
constexpr short kDescFormSend = 2001, kDescFormRedraw = 2002, kDescFormStartField = 2032;
constexpr short kClassTypeMenu = 5, kClassTypeToolbar = 8;

bool dropvalue(appfmt& fmt, short b, valpasstype& vp, fldval& result) {
  if (b == kOpGet) {
    result.setlong(static_cast<int32_t>(wrprops::getwdropvalue(fmt)));
    return true;
  }
  fldval v;
  if (const assignstep step = assignable(b, vp, result, v); step != assignstep::value)
    return step == assignstep::answered;
  wrprops::setwdropvalue(fmt, static_cast<uint32_t>(v.getlong()));
  result.setlong(1);
  return true;
}

bool menubarflag(appfmt& fmt, short b, valpasstype& vp, fldval& result) {
  if (b == kOpGet) {
    result.setlong(wrprops::getmenubarflag(fmt) ? 1 : 0);
    return true;
  }
  fldval v;
  if (const assignstep step = assignable(b, vp, result, v); step != assignstep::value)
    return step == assignstep::answered;
  wrprops::setmenubarflag(fmt, v.getlong() != 0);
  result.setlong(1);
  return true;
}

bool windowmenus(appfmt& fmt, short b, valpasstype& vp, fldval& result) {
  if (b == kOpGet) {
    result.setchar(str255(wrprops::getwmenustext(fmt).c_str(), kCsetNative), 0);
    return true;
  }
  fldval v;
  if (const assignstep step = assignable(b, vp, result, v); step != assignstep::value)
    return step == assignstep::answered;
  str255 text;
  v.getchar(text, 0);
  result.setlong(wrprops::setwmenus(fmt, std::string(text.view())) ? 1 : 0);
  return true;
}

// A designer property, kept in a header column for classes of the designer
// kind only: others read nothing and assign nothing.
bool designerproperty(appfmt& fmt, short a, short b, valpasstype& vp, fldval& result) {
  fldval v;
  if (b == kOpAssign && !parm(vp, v)) return false;
  crbtype* h = wrhead::head(fmt);
  const short column = a == kAttDesigner1 ? kHeadDesigner1 : kHeadDesigner2;
  bool changed = false;
  if (!wrprops::designerproperty(fmt.getfref().isQUorvelClass(), h, column, b, b == kOpAssign ? &v : nullptr, result,
                                 changed))
    return false;
  if (changed) wrhead::headchanged(fmt, h, column);
  return true;
}

bool eventlist(appfmt& fmt, fldval& result) {
  qlist list;
  tqfld::getEventList(static_cast<short>(fmt.getfmtty()), nullptr, list, 1);
  result.setlist(list.getlist(), 1, 0);
  return true;
}

void constantnames(fldval& list, const short* numbers, size_t count) {
  std::vector<std::string> names;
  for (size_t i = 0; i < count; ++i) {
    str255 name;
    fldval::getpreconst(numbers[i], name);
    if (!name.empty()) names.emplace_back(name.view());
  }
  attnums::doPropListNames(list, names);
}

// The key objects a remote form class offers: the entry for none, then,
// while the class is open in its design editor, the names of the fields
// the editor shows, in tree order (unless all, only those that say they
// can be one).
std::vector<std::string> keyobjects(const fmtref& cls, bool all) {
  str255 none;
  rstr(kStrNoKeyObject, none);
  std::vector<std::string> names{std::string(none.view())};
  classwindow* design = tqappfile::isvalid(cls.app) ? cls.app->getwh(cls.cls, 0) : nullptr;
  auto* const top = dynamic_cast<tqwfld*>(design);
  if (top == nullptr) return names;
  constexpr unsigned long kDesignKeyObject = 40;
  for (tqfld* f = top->lastchild(); f != nullptr && f != top;) {
    if (all || f->WndProc(f->haswindow() ? f->hwnd() : nullptr, tqfld::kMsgDesign, kDesignKeyObject, 0, 0) != 0) {
      // A field's name is kept by the window format field it is in.
      tqwfld* const owner = f->getWrfmtField();
      str255 name;
      (owner != nullptr ? owner : top)->getUdName(f, name);
      names.emplace_back(name.view());
    }
    // The next in tree order, each field before its children and in the
    // order they were made (the last child first).
    if (f->lastchild() != nullptr) {
      f = f->lastchild();
      continue;
    }
    while (f != top && f->prevsibling() == nullptr) f = f->parent();
    f = f != top ? f->prevsibling() : nullptr;
  }
  return names;
}

// The choices of op 29: menu and toolbar classes, floating-edge and edge
// constants, and the key objects of a remote form.
bool proplist(appfmt& fmt, short a, fldval& result) {
  tqappfile* lib = fmt.getfref().app;
  const bool report = fmt.getfmtty() == kFmtReport;
  const bool form = fmt.getfmtty() == kFmtRemoteForm;
  if (a == kAttHelpMenu || (a == kAttWindowMenus && !report)) {
    attnums::doPropList(result, lib, kClassTypeMenu);
  } else if (a == kAttToolbarClass) {
    attnums::doPropList(result, lib, kClassTypeToolbar);
  } else if (a == kAttFloat && !report) {
    attnums::doPropList(result, kFirstFloatConstant, kLastFloatConstant);
  } else if (a >= kAttEdge1 && a <= kAttEdge3) {
    constantnames(result, wrprops::kOfferedEdgeConstants, std::size(wrprops::kOfferedEdgeConstants));
  } else if (form && (a == kAttKeyObject1 || a == kAttKeyObject2 || a == kAttKeyObject3)) {
    attnums::doPropListNames(result, keyobjects(fmt.getfref(), a == kAttKeyObject3));
  } else {
    return false;
  }
  return true;
}

bool description(appfmt& fmt, short a, fldval& result) {
  if (fmt.getfmtty() != kFmtRemoteForm) return false;
  const short n = a == kAttSendData ? kDescFormSend : a == kAttRedraw ? kDescFormRedraw
                  : a == kAttStartField ? kDescFormStartField : 0;
  if (n == 0) return false;
  str255 text;
  attnums::getdescstr(n, text);
  result.setchar(text, 0);
  return true;
}

// Every class kind answers here; the report flag decides the rows of one
// kind only.
bool headattrib(appfmt& fmt, short a, short b, short c, valpasstype& vp, fldval& result) {
  if (c != 0) return false;
  const bool report = fmt.getfmtty() == kFmtReport;
  const bool form = fmt.getfmtty() == kFmtRemoteForm;
  if (b == kOpPropList && proplist(fmt, a, result)) return true;
  if (b == kOpDescription) return description(fmt, a, result);
  if (b >= kOpFirstType && b <= kOpLastType) {
    // The lengths in the user's unit are numbers of three decimals.
    if (report && (a == kAttGridH || a == kAttGridV || islength(a))) {
      tqitemref::finfotofval(b, kNumber, kMeasurePlaces, 0, result);
      return true;
    }
    if (a == kAttTitle) {
      tqitemref::finfotofval(b, kCharacter, 0, kMostNameLength, result);
      return true;
    }
  }
  if (a == kAttTitle && b == kOpTitleSpecial) {
    result.setlong(0);
    return true;
  }
  if (a == kAttFormSetting && b == kOpEvents) return eventlist(fmt, result);
  if (form && a == kAttFormSetting) return formsetting(fmt, b, vp, result);
  if (a == kAttDropFlags) return dropvalue(fmt, b, vp, result);
  if (form && (a == kAttKeyObject1 || a == kAttKeyObject2 || a == kAttKeyObject3)) return keyobject(fmt, a, b, vp, result);
  if (a == kAttTitle) return title(fmt, b, vp, result);
  if (a == kAttIconPages) return iconpages(fmt, b, vp, result);
  fldval v;
  if (wrprops::backpictureattrib(fmt, a, b, b == kOpAssign && parm(vp, v) ? &v : nullptr, result)) return true;
  if (a >= kAttTop && a <= kAttWidth) return bounds(fmt, a, b, vp, result);
  if (a == kAttKind || findstyleatt(a)) return style(fmt, a, b, vp, result);
  if (a == kAttBackColour || a == kAttForeColour || a == kAttBackPattern) return colours(fmt, a, b, vp, result);
  if (a == kAttNotAnySize) return simplecolumn(fmt, a, b, vp, result);
  if (const headcolumn* column = findheadcolumn(a)) return headcolumnattrib(fmt, *column, b, vp, result);
  if (a >= kAttGridFirstFlag && a <= kAttGridV) return gridattrib(fmt, a, b, vp, result);
  return false;
}

// The presence of a section kind in a report class (attributes 213 to
// 229 and 237 to 243): read, true when the class has a section of the
// kind; assigned true, a section of the kind goes in with four empty lines
// at the first section of a later kind (position sections aside), or four
// lines below the last used line; assigned false, the section goes with
// its marker line, and the empty lines below it when no records lie
// between it and the next section. The record section stays.
struct sectionline {
  short number;
  short kind;
  int32_t line;
};
std::vector<sectionline> sectionsof(appfmt& fmt, int32_t& lastused, std::vector<int32_t>& lines) {
  constexpr int32_t kSectionRecord = 80;
  std::vector<sectionline> out;
  lastused = -1;
  lines.clear();
  for (short n = 1, count = fmt.getownfldcnt(); n > 0 && n <= count; ++n) {
    crbtype* r = wrrec::recordof(fmt, n, 0);
    if (r == nullptr) continue;
    const auto line = static_cast<int32_t>(r->getlong(convrec::kObjTop));
    lastused = std::max(lastused, line);
    lines.push_back(line);
    if (r->getlong(convrec::kObjType) == kSectionRecord)
      out.push_back(sectionline{n, static_cast<short>(r->getlong(convrec::kObjSection)), line});
  }
  std::sort(out.begin(), out.end(), [](const sectionline& x, const sectionline& y) { return x.line < y.line; });
  return out;
}

bool sectionpresence(appfmt& fmt, short a, short b, valpasstype& vp, fldval& result) {
  constexpr short kRecordKind = 13, kPositionKind = 26, kSectionRecord = 80;
  constexpr int32_t kNewLines = 4, kLastLine = 1000;
  const short kind = sectiontypeof(a);
  if (kind == 0 || fmt.getfmtty() != kFmtReport) return false;
  int32_t lastused = -1;
  std::vector<int32_t> lines;
  std::vector<sectionline> sections = sectionsof(fmt, lastused, lines);
  const auto found = std::find_if(sections.begin(), sections.end(), [&](const sectionline& x) { return x.kind == kind; });
  if (b == kOpGet) {
    result.setlong(found != sections.end() ? 1 : 0);
    return true;
  }
  fldval v;
  if (const assignstep step = assignable(b, vp, result, v); step != assignstep::value)
    return step == assignstep::answered;
  const bool show = v.getlong() != 0;
  // An inherited section comes from the superclass as the class is shown
  // and printed: loading the superclass's values makes no own one.
  if (show == (found != sections.end()) || inLoadInherited) {
    result.setlong(1);
    return true;
  }
  if (show) {
    int32_t at = lastused + kNewLines;
    for (const sectionline& x : sections)
      if (x.kind > kind && x.kind != kPositionKind) {
        at = x.line;
        break;
      }
    at = std::clamp(at, 0, kLastLine);
    for (int32_t k = 0; k < kNewLines; ++k) wrrec::insertline(fmt, at);
    fmt.setalt(kFmtColFields);
    // The class as it stands now is what the new record joins.
    if (!wrrec::store(fmt.getfref())) return false;
    result.setlong(wrrec::addreportobject(fmt.getfref(), kSectionRecord, kind, at, 0, 0, 0) != 0 ? 1 : 0);
    return true;
  }
  if (kind == kRecordKind) {
    result.setlong(0);
    return true;
  }
  // Down to the next section's line, when nothing stands between.
  const int32_t line = found->line;
  int32_t next = kLastLine + 1;
  for (const sectionline& x : sections)
    if (x.line > line) next = std::min(next, x.line);
  const bool empty = std::none_of(lines.begin(), lines.end(), [&](int32_t l) { return l > line && l < next; });
  const int32_t last = empty && next <= kLastLine ? next - 1 : line;
  wrrec::deletelines(fmt, line, last);
  fmt.setalt(kFmtColFields);
  result.setlong(1);
  return true;
}

// The rest of the header: the start field, the status bar, menus and
// toolbar, sheets and floating edges, the designer's properties, and a
// report's parameters and page setup.
bool headattrib1(appfmt& fmt, short a, short b, short c, valpasstype& vp, fldval& result) {
  if (c != 0) return false;
  const bool report = fmt.getfmtty() == kFmtReport;
  if (wrpage::headattrib(fmt, a, b, vp, result)) return true;
  if (reportlength(fmt, a, b, vp, result)) return true;
  if (reportparmattrib(fmt, a, b, vp, result)) return true;
  if (sectionpresence(fmt, a, b, vp, result)) return true;
  if (a == kAttDesigner1 || a == kAttDesigner2) return designerproperty(fmt, a, b, vp, result);
  if (a == kAttMenuBar) return menubarflag(fmt, b, vp, result);
  if (a == kAttWindowMenus && !report) return windowmenus(fmt, b, vp, result);
  if (a == kAttToolbarPos || a == kAttToolbarClass || a == kAttToolbarOptions || a == kAttToolbarFirstOption)
    return toolbarattrib(fmt, a, b, vp, result);
  if ((a == kAttUseSheets || a == kAttFloat) && !report) return sheetsfloat(fmt, a, b, vp, result);
  if (a == kAttStartField) return simplecolumn(fmt, a, b, vp, result);
  if (a == kAttShowStatusBar || a == kAttStatusBarPos) return statusattrib(fmt, a, b, vp, result);
  return false;
}

bool answerhead(const fmtref& cls, short a, short b, short c, valpasstype& vp, fldval& result) {
  classholder held(cls);
  if (held.get() == nullptr || !held->headattrib(vp.item, a, b, c, vp, result)) return false;
  // A change the library did not keep is not reported as made.
  if ((b == kOpAssign || b == groupops::kOpAdd) && result.getlong() != 0 && !wrrec::store(cls)) result.setlong(0);
  return true;
}

}  // namespace

bool wrfmt::headattrib(tqitemref* item, short a, short b, short c, valpasstype& vp, fldval& result) {
  return ::headattrib(*this, a, b, c, vp, result) || headattrib1(item, a, b, c, vp, result);
}

bool wrfmt::headattrib1(tqitemref*, short a, short b, short c, valpasstype& vp, fldval& result) {
  return ::headattrib1(*this, a, b, c, vp, result);
}

namespace {

// The three class kinds of the window format answer alike.
const bool gInstalled = (setheadattribanswer(kFmtWindow, &answerhead), setheadattribanswer(kFmtRemoteForm, &answerhead),
                         setheadattribanswer(kFmtReport, &answerhead), true);

}  // namespace
