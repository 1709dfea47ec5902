// The library preferences item: its attribute table, copies and equality,
// the settings of the open library it reads and changes, the header items
// it reads and writes at once, and the groups of font table rows.

#include "library/tqiappprefs.h"

#include <cstdint>
#include <string>

#include "core/data/finfotype.h"
#include "core/data/qlist.h"
#include "core/iface/locptype.h"
#include "core/text/dates.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/impexp/tqexport.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attnums.h"
#include "engine/notation/attops.h"
#include "engine/notation/group1.h"
#include "engine/notation/groupitem.h"
#include "engine/notation/prefsvc.h"
#include "engine/notation/stylesvc.h"
#include "engine/notation/tqiappfile.h"
#include "engine/notation/tqisysrow.h"
#include "engine/notation/valpass.h"
#include "library/appfile.h"
#include "library/appfmt.h"

namespace {

constexpr short kAttItem = attnums::kOwnValue;

// The preferences' own attributes, in their stored order.
constexpr short kOwn[] = {680, 681, 682, 684, 685, 686, 687, 688, 689, 709, 692, 693, 694,  695,  696,  697,  698, 699,
                          700, 702, 703, 704, 705, 715, 716, 869, 706, 707, 708, 735, 736, 737, 738,  728,  710,  713, 714,
                          889, 712, 683, 585, 816, 962, 1031, 1115, 1124, 1139, 1140, 1141, 1147, 1171, 1175};
constexpr int kOwnCount = static_cast<int>(sizeof kOwn / sizeof kOwn[0]);

short* attributetable() {
  static short* const table = attnums::newtable(kOwn, kOwnCount);
  return table;
}


// Settings whose answer is a constant of a group: the share mode is its
// constant's value (a mode no constant names reads as its number), the day
// of the week counts from 1.
constexpr short kAttPictShare = 681;
constexpr short kPictShareFirst = 1076, kPictShareLast = 1079;
constexpr short kAttFieldSearch = 684;
constexpr short kAttCaseFileNames = 685;
constexpr short kAttFiscalYearEnd = 715;
constexpr short kAttWeekStart = 716;
constexpr short kWeekStartFirst = 626, kWeekStartLast = 632;
constexpr short kAttCenturyRange = 869;
constexpr int32_t kCenturyFirst = 1, kCenturyLast = 9899;

// Header items read and written at once.
constexpr short kAttDefaultData = 585;
constexpr short kMiscDefaultData = 1;
constexpr short kAttStartupTask = 710;
constexpr short kMiscStartupTask = 36;
constexpr short kAttInternalName = 728;
constexpr short kMiscInternalName = 30;
constexpr short kAttDelimiter = 816;
constexpr short kAttWriteOnly = 1031;
constexpr short kMiscWriteOnly = 48;
constexpr short kAttHelpFile = 712;
constexpr short kMiscHelpFile = 37;

// A 16-bit word of window settings in header item 56: a number in bits 0
// to 12 and 15, and a choice of three in bits 13 and 14.
constexpr short kAttWindowNumber = 1140;
constexpr short kAttWindowChoice = 1141;
constexpr short kMiscWindowWord = 56;
constexpr int32_t kWindowWordDefault = 96;
constexpr int32_t kBit13 = 1 << 13, kBit14 = 1 << 14;
constexpr int32_t kWindowNumberFirst = 12, kWindowNumberLast = 8191;
constexpr short kWindowChoiceFirst = 796, kWindowChoiceLast = 798;

// The scaling settings, which answer alike whatever the sub-attribute.
constexpr short kAttScaleFirst = 705, kAttScaleLast = 708;

// A setting the open library keeps as a flag or a number.
enum class settingkind : uchar {
  flag,     // 0 or 1; any value other than 0 sets it
  number,   // the number as it is
  exactone  // reads 1 only while it is exactly 1; set to whether the value is 1
};
struct setting {
  short anum;
  settingkind kind;
  int32_t (*get)(const tqappfile&);
  void (*set)(tqappfile&, int32_t);
  // Whether only an open library can be assigned; otherwise can-assign
  // answers 1 even for a closed one.
  bool candoopen = false;
};

#define ZEMRA_FLAG(anum, getter, setter)                                                                     \
  {anum, settingkind::flag, [](const tqappfile& l) -> int32_t { return l.getter() ? 1 : 0; },              \
   [](tqappfile& l, int32_t v) { l.setter(v != 0 ? 1 : 0); }}
#define ZEMRA_EVENTS(anum, which)                                                                            \
  {anum, settingkind::flag, [](const tqappfile& l) -> int32_t { return l.needevents(tqappfile::which) ? 1 : 0; }, \
   [](tqappfile& l, int32_t v) { l.setneedevents(tqappfile::which, v != 0 ? 1 : 0); }}
#define ZEMRA_ITEMFLAG(anum, item, openonly)                                                                 \
  {anum, settingkind::flag, [](const tqappfile& l) -> int32_t { return l.getprefflag(item) ? 1 : 0; },     \
   [](tqappfile& l, int32_t v) { l.setprefflag(item, v != 0 ? 1 : 0); }, openonly}
#define ZEMRA_FACTOR(anum, k)                                                                                \
  {anum, settingkind::number, [](const tqappfile& l) -> int32_t { return l.scalingfactor(k); },            \
   [](tqappfile& l, int32_t v) { l.setscalingfactor(k, static_cast<int16_t>(v)); }}

const setting kSettings[] = {
    ZEMRA_FLAG(680, quotedExport, setquotedExport),
    ZEMRA_FLAG(682, uniquefldname, setuniquefldname),
    ZEMRA_EVENTS(692, kKeyEvents),
    ZEMRA_EVENTS(693, kMouseEvents),
    ZEMRA_EVENTS(694, kRMouseEvents),
    ZEMRA_EVENTS(695, kStatusEvents),
    {703, settingkind::number, [](const tqappfile& l) -> int32_t { return l.Canfocusbuttons(); },
     [](tqappfile& l, int32_t v) { l.setCanfocusbuttons(static_cast<int16_t>(v)); }},
    ZEMRA_FLAG(704, Sqlstripspaces, setSqlstripspaces),
    {705, settingkind::exactone, [](const tqappfile& l) -> int32_t { return l.AppScaleSetting() == 1 ? 1 : 0; },
     [](tqappfile& l, int32_t v) { l.setAppWillScale(v == 1 ? 1 : 0); }},
    ZEMRA_FACTOR(706, 0),
    ZEMRA_FACTOR(707, 1),
    {708, settingkind::exactone, [](const tqappfile& l) -> int32_t { return l.AppFontScaleSetting() == 1 ? 1 : 0; },
     [](tqappfile& l, int32_t v) { l.setAppWillFontScale(v == 1 ? 1 : 0); }},
    ZEMRA_ITEMFLAG(709, 35, false),
    {714, settingkind::number, [](const tqappfile& l) -> int32_t { return static_cast<int32_t>(l.DefaultWindowColor()); },
     [](tqappfile& l, int32_t v) { l.setDefaultWindowColor(static_cast<uint32_t>(v)); }},
    ZEMRA_ITEMFLAG(1115, 51, false),
    ZEMRA_ITEMFLAG(1124, 52, false),
    ZEMRA_FLAG(1139, getcalcerrors, setcalcerrors),
    ZEMRA_ITEMFLAG(1147, 55, true),
    ZEMRA_ITEMFLAG(1171, 57, true),
    ZEMRA_FLAG(1175, convertknownjavaobjects, setconvertknownjavaobjects),
};

#undef ZEMRA_FLAG
#undef ZEMRA_EVENTS
#undef ZEMRA_ITEMFLAG
#undef ZEMRA_FACTOR

const setting* findsetting(short anum) {
  for (const setting& s : kSettings)
    if (s.anum == anum) return &s;
  return nullptr;
}

// Parameter 1 of the call, false when there is none.
bool parm(tqitemref& item, valpasstype& vp, fldval& v) { return item.getparmval(1, vp, v) && !v.isnull(); }

int32_t parmlong(tqitemref& item, valpasstype& vp) {
  fldval v;
  return parm(item, vp, v) ? static_cast<int32_t>(v.getlong()) : 0;
}

void parmtext(tqitemref& item, valpasstype& vp, str255& text) {
  fldval v;
  text.clear();
  if (parm(item, vp, v)) v.getchar(text, 0);
}

// A setting kept by the open library: get, assign and can-assign.
bool setting1(const setting& s, tqappfile* lib, short b, tqitemref& item, valpasstype& vp, fldval& result) {
  switch (b) {
    case kOpGet:
      result.setlong(lib != nullptr ? s.get(*lib) : 0);
      return true;
    case kOpCanAssign:
      result.setlong(!s.candoopen || lib != nullptr ? 1 : 0);
      return true;
    case kOpAssign:
      if (lib != nullptr) s.set(*lib, parmlong(item, vp));
      result.setlong(lib != nullptr ? 1 : 0);
      return true;
    default:
      return false;
  }
}

// Header item n as text (empty when it holds none).
void misctext(tqappfile& lib, short n, str255& text) {
  fldval v;
  text.clear();
  if (lib.getmisc(n, v) == 0 && !v.isnull()) v.getchar(text, 0);
}

bool setmisctext(tqappfile& lib, short n, const strxxx& text) {
  fldval v;
  v.setchar(text, 0);
  return lib.setmisc(n, v, 1) == 0;
}

// Whether the library has a task class of that name.
bool istaskclass(tqappfile& lib, const strxxx& name) {
  int32_t number = 0;
  fmtty type = 0;
  return lib.find(name, number, type, 1, 1) && type == kFmtTask;
}

// The header item that holds setting a.
short miscitem(short a) {
  switch (a) {
    case kAttDefaultData: return kMiscDefaultData;
    case kAttStartupTask: return kMiscStartupTask;
    case kAttInternalName: return kMiscInternalName;
    case kAttHelpFile: return kMiscHelpFile;
    case kAttWriteOnly: return kMiscWriteOnly;
    default: return kMiscDelimiter;
  }
}

// The delimiter a text gives: its first character (one byte, native text
// being one byte a character), the default for none.
str255 delimiterof(const str255& text) {
  const char first = text.empty() ? static_cast<char>(gEXPuserDelimiterDefault) : static_cast<char>(text.chars()[0]);
  return str255(std::string(1, first).c_str(), kCsetNative);
}

// The header items read and written at once.
bool miscsetting(short a, short b, tqappfile* lib, tqitemref& item, valpasstype& vp, fldval& result) {
  if (b == kOpCanAssign) {
    // The write-only setting says it cannot be assigned, reads 0, and yet
    // an assignment stores it: all three are its own rules.
    result.setlong(a == kAttDefaultData || a == kAttWriteOnly ? 0 : 1);
    return true;
  }
  if (b == kOpList && a == kAttStartupTask) {
    attnums::doPropList(result, lib, kFmtTask);
    return true;
  }
  if (b == kOpGet) {
    str255 text;
    if (a == kAttWriteOnly) {
      result.setlong(0);
      return true;
    }
    // A closed library reads empty; an open one with no stored delimiter
    // reads the default.
    if (lib != nullptr) {
      misctext(*lib, miscitem(a), text);
      if (a == kAttDelimiter) text = delimiterof(text);
    }
    result.setchar(text, 0);
    return true;
  }
  if (b != kOpAssign || a == kAttDefaultData) return false;
  fldval given;
  bool done = false;
  if (lib != nullptr) {
    switch (a) {
      case kAttWriteOnly:
        if (!parm(item, vp, given)) given.setlong(0);
        done = lib->setmisc(miscitem(a), given, 1) == 0;
        break;
      case kAttDelimiter: {
        str255 text;
        parmtext(item, vp, text);
        done = setmisctext(*lib, miscitem(a), delimiterof(text));
        break;
      }
      case kAttStartupTask: {
        str255 text;
        parmtext(item, vp, text);
        done = (text.empty() || istaskclass(*lib, text)) && setmisctext(*lib, miscitem(a), text);
        break;
      }
      default: {
        str255 text;
        parmtext(item, vp, text);
        done = setmisctext(*lib, miscitem(a), text);
        // The help file names the library's line in the help menus.
        if (done && a == kAttHelpFile) shellprefs().helpfilechanged();
        break;
      }
    }
  }
  result.setlong(done ? 1 : 0);
  return true;
}

// The settings that read or take a constant, a date or a checked number.
bool checkedsetting(short a, short b, tqappfile* lib, tqitemref& item, valpasstype& vp, fldval& result) {
  if (b == kOpCanAssign) {
    result.setlong(a == kAttFieldSearch ? (lib != nullptr && !lib->StdFldNames() ? 1 : 0) : 1);
    return true;
  }
  if (b == kOpGet) {
    if (lib == nullptr) {
      result.setlong(0);
      return true;
    }
    switch (a) {
      case kAttPictShare:
        result.setconstant(kPictShareFirst, kPictShareLast, lib->pictshare());
        break;
      case kAttFieldSearch:
        result.setlong(lib->senFieldSearch() ? 1 : 0);
        break;
      case kAttCaseFileNames:
        result.setlong(lib->CaseSensitiveFileNames() ? 1 : 0);
        break;
      case kAttFiscalYearEnd: {
        datestamptype date{};
        lib->getFiscalYearEnd(date);
        result.setdate(date, 0);
        break;
      }
      case kAttWeekStart:
        result.setconstant(static_cast<short>(kWeekStartFirst + lib->getWeekStart() - 1));
        break;
      default:
        result.setlong(lib->getCenturyRangeSetting());
        break;
    }
    return true;
  }
  if (b != kOpAssign) return false;
  fldval given;
  const bool hasvalue = lib != nullptr && parm(item, vp, given);
  uchar ok = 0;
  bool done = false;
  switch (a) {
    case kAttPictShare: {
      const int32_t mode = hasvalue ? given.getlong(kPictShareFirst, kPictShareLast, &ok) : 0;
      done = ok != 0;
      if (done) lib->setpictshare(static_cast<uchar>(mode));
      break;
    }
    case kAttFieldSearch:
      done = lib != nullptr && !lib->StdFldNames();
      if (done) lib->setsenFieldSearch(hasvalue && given.getlong() != 0 ? 1 : 0);
      break;
    case kAttCaseFileNames: {
      // The setting it already has is taken as it stands; a change goes
      // through the development environment, which checks the library's
      // file class names first. Its switch answers 0 also when it only
      // told the developer of a clash, so the flag itself says whether the
      // change was made.
      const bool wanted = hasvalue && given.getlong() != 0;
      done = lib != nullptr && (wanted == lib->CaseSensitiveFileNames() ||
                                (shellprefs().togglecasefilenames(lib, 0) == 0 && wanted == lib->CaseSensitiveFileNames()));
      break;
    }
    case kAttFiscalYearEnd: {
      datestamptype date{};
      if (hasvalue) given.getdate(date, 0, &ok);
      done = ok != 0;
      if (done) lib->setFiscalYearEnd(date);
      break;
    }
    case kAttWeekStart: {
      // Always taken, but only a day constant changes it.
      const short n = hasvalue ? given.getconstant(kWeekStartFirst, kWeekStartLast, &ok) : 0;
      if (ok != 0) lib->setWeekStart(static_cast<uchar>(n - kWeekStartFirst + 1));
      done = lib != nullptr;
      break;
    }
    default: {
      const int32_t year = hasvalue ? static_cast<int32_t>(given.getlong()) : 0;
      done = year >= kCenturyFirst && year <= kCenturyLast;
      if (done) lib->setCenturyRange(year);
      break;
    }
  }
  result.setlong(done ? 1 : 0);
  return true;
}

// The window settings word: what the header item holds, the default for
// none or 0.
int32_t windowword(tqappfile& lib) {
  fldval v;
  const int32_t stored = lib.getmisc(kMiscWindowWord, v) == 0 && !v.isnull() ? static_cast<int32_t>(v.getlong()) : 0;
  return (stored & 0xFFFF) != 0 ? stored & 0xFFFF : kWindowWordDefault;
}

bool windowsetting(short a, short b, tqappfile* lib, tqitemref& item, valpasstype& vp, fldval& result) {
  if (b == kOpCanAssign) {
    result.setlong(1);
    return true;
  }
  if (b == kOpGet) {
    const int32_t word = lib != nullptr ? windowword(*lib) : 0;
    if (a == kAttWindowNumber)
      result.setlong(word & ~(kBit13 | kBit14));
    else if (lib == nullptr)
      result.setlong(0);
    else
      result.setconstant(static_cast<short>(kWindowChoiceFirst + ((word & kBit14) != 0) + ((word & kBit13) != 0)));
    return true;
  }
  if (b != kOpAssign) return false;
  fldval given;
  const bool hasvalue = lib != nullptr && parm(item, vp, given);
  const int32_t word = lib != nullptr ? windowword(*lib) : 0;
  int32_t now = -1;
  if (hasvalue && a == kAttWindowNumber) {
    const int32_t n = static_cast<int32_t>(given.getlong());
    if (n >= kWindowNumberFirst && n <= kWindowNumberLast) now = n | (word & (kBit13 | kBit14));
  } else if (hasvalue) {
    uchar ok = 0;
    const short c = given.getconstant(kWindowChoiceFirst, kWindowChoiceLast, &ok);
    if (ok != 0) {
      now = word & ~(kBit13 | kBit14);
      if (c != kWindowChoiceFirst) now |= kBit14;
      if (c == kWindowChoiceLast) now |= kBit13;
    }
  }
  fldval v;
  v.setlong(now);
  result.setlong(now >= 0 && lib->setmisc(kMiscWindowWord, v, 1) == 0 ? 1 : 0);
  return true;
}

// The item kind of the rows of the table group a.
itemtype memberkind(short a) {
  switch (a) {
    case kAttWindowFonts:
    case kAttReportFonts: return tqitemref::kFonttableItem;
    case tqiColortable::kGroup: return tqitemref::kColortableItem;
    case tqiDatetable::kGroup: return tqitemref::kDatetableItem;
    case tqiColormap::kGroup: return tqitemref::kColormapItem;
    default: return tqitemref::kFirstFormatstable + (a - tqiFormatstable::kFirstGroup);
  }
}

// The field style platform: the built-in platforms are the constants
// 650 to 654 (platform 1 to 5), the developer's platforms have ids of
// their own and are named by the style table's platform list.
constexpr short kAttStylePlatform = 889;
constexpr short kPlatformFirst = 650, kPlatformLast = 654;
// The built-in platforms offered in the list of possible values.
constexpr short kPlatformListLast = 653;

// The platform a value names: a built-in platform's constant, -id for an
// added platform, else an added platform's name; 0 for none.
int32_t platformof(tqappfile& lib, fldval& given) {
  uchar ok = 0;
  const short constant = given.getconstant(kPlatformFirst, kPlatformLast, &ok);
  if (ok != 0) return constant - kPlatformFirst + 1;
  const bool isnumber = given.gettype() == kNumber || given.gettype() == kInteger;
  // A platform is 16-bit: a larger id names none, and is never negated.
  const int32_t asnumber = isnumber ? given.getlong() : 0;
  if (asnumber < 0) return asnumber >= -INT16_MAX ? styletables().findplatform(&lib, -asnumber, nullptr, nullptr) : 0;
  str255 name;
  given.getchar(name, 0);
  return name.empty() ? 0 : styletables().findplatform(&lib, 0, &name, nullptr);
}

// The possible platforms: the built-in ones (their constant's text and
// number), then the added ones (their name and negated id).
void platformlist(tqappfile* lib, fldval& result) {
  qlist made;
  finfotype name, number;
  name.type = kCharacter;
  name.length = finfotype::kMaxVarLength;
  number.type = kInteger;
  number.subtype = kLongint;
  if (made.clear(listVariable) != 0 || made.addcol(1, name, nullptr) != 1 || made.addcol(2, number, nullptr) != 2) {
    result.setempty(kList, 0);
    return;
  }
  auto addrow = [&made](const strxxx& text, int32_t n) {
    const int32_t line = made.insline(0, nullptr, 0);
    if (line <= 0) return false;
    fldval cell;
    cell.setchar(text, 0);
    made.putcval(line, 1, cell);
    cell.setlong(n);
    made.putcval(line, 2, cell);
    return true;
  };
  for (short c = kPlatformFirst; c <= kPlatformListLast; c++) {
    str255 text;
    fldval::getpreconst(c, text);
    addrow(text, c);
  }
  lsttype* added = lib != nullptr ? styletables().platforms(lib) : nullptr;
  for (int32_t line = 1; added != nullptr && line <= added->linecnt(); line++) {
    fldval id;
    added->getcval(line, 1, kInteger, kLongint, id);
    str255 text;
    if (styletables().findplatform(lib, static_cast<int32_t>(id.getlong()), nullptr, &text) != 0)
      addrow(text, -static_cast<int32_t>(id.getlong()));
  }
  result.setlist(made.getlist(), 1, 0);
}

bool styleplatform(short b, tqappfile* lib, tqitemref& item, valpasstype& vp, fldval& result) {
  switch (b) {
    case kOpGet: {
      str255 name;
      if (lib != nullptr) styletables().platformname(lib, styletables().platform(lib), name);
      result.setchar(name, 0);
      return true;
    }
    case kOpCanAssign:
      result.setlong(1);
      return true;
    case kOpList:
      platformlist(lib, result);
      return true;
    case kOpAssign: {
      fldval given;
      const int32_t number = lib != nullptr && parm(item, vp, given) ? platformof(*lib, given) : 0;
      const bool fits = number > 0 && number <= INT16_MAX;
      result.setlong(fits && styletables().setplatform(lib, static_cast<int16_t>(number)) ? 1 : 0);
      return true;
    }
    default:
      return false;
  }
}

bool ischecked(short a) {
  return a == kAttPictShare || a == kAttFieldSearch || a == kAttCaseFileNames || a == kAttFiscalYearEnd ||
         a == kAttWeekStart || a == kAttCenturyRange;
}

bool ismisc(short a) {
  return a == kAttDefaultData || a == kAttStartupTask || a == kAttInternalName || a == kAttDelimiter ||
         a == kAttWriteOnly || a == kAttHelpFile;
}

}  // namespace

tqiAppprefs::tqiAppprefs(tqappfile* lib, tqitemref* parent, short anum, int32_t* check)
    : tqitemref(kAppprefsItem, parent, anum, attributetable(), check), mLib(lib) {}

tqiAppprefs* tqiAppprefs::make(const locptype& loc, tqappfile* lib, tqitemref* parent, short anum) {
  if (parent == nullptr) parent = makegroup(loc, lib);
  return new tqiAppprefs(lib, parent, anum != 0 ? anum : kPrefsAnum, nullptr);
}

tqitemref* tqiAppprefs::makegroup(const locptype& loc, tqappfile* lib) { return tqiAppfile::make(loc, lib, nullptr, 0); }

tqappfile* tqiAppprefs::library() const { return tqappfile::isvalid(mLib) ? mLib : nullptr; }

tqitemref* tqiAppprefs::dup1(int32_t* check) const {
  auto* copy = new tqiAppprefs(mLib, nullptr, anum(), check);
  copyflags(copy);
  return copy;
}

bool tqiAppprefs::isequal(const locptype&, tqitemref* other) {
  if (other == nullptr || liveident(other) == 0 || other->kind() != kind()) return false;
  return static_cast<tqiAppprefs*>(other)->mLib == mLib;
}

bool tqiAppprefs::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  if (tqiSysrow::rowsof(a) != 0) return tablerows(a, b, c, vp, result);
  if (c != 0 && (a < kAttScaleFirst || a > kAttScaleLast)) return tqitemref::value1(a, b, c, vp, result);
  tqappfile* const lib = library();
  const locptype none;
  const locptype& loc = vp.location ? *vp.location : none;
  if (a == kAttItem && b == kOpGet) {
    result.setitemref(make(loc, mLib, nullptr, 0), 1);
    return true;
  }
  if (a == kAttGroup && (b == kOpGet || b == kOpCanDo)) {
    if (b == kOpGet)
      result.setitemref(makegroup(loc, mLib), 1);
    else
      result.setlong(1);
    return true;
  }
  if (a == kAttIconLibrary) return tqiAppfile::iconlibrary(lib, b, *this, vp, result) || tqitemref::value1(a, b, c, vp, result);
  if (const setting* s = findsetting(a))
    if (setting1(*s, lib, b, *this, vp, result)) return true;
  if (ischecked(a) && checkedsetting(a, b, lib, *this, vp, result)) return true;
  if (ismisc(a) && miscsetting(a, b, lib, *this, vp, result)) return true;
  if ((a == kAttWindowNumber || a == kAttWindowChoice) && windowsetting(a, b, lib, *this, vp, result)) return true;
  if (a == kAttStylePlatform && styleplatform(b, lib, *this, vp, result)) return true;
  return tqitemref::value1(a, b, c, vp, result);
}

bool tqiAppprefs::tablerows(short a, short b, short c, valpasstype& vp, fldval& result) {
  using namespace groupops;
  const bool member = b == kOpFindNumber || b == kOpFirst || b == kOpNext;
  if (c == kOpCanDo && member) {
    result.setlong(1);
    return true;
  }
  tqappfile* const lib = library();
  const int16_t rows = tqiSysrow::rowsof(a);
  int16_t row = 0;
  if (c == 0 && b == kOpGroup) {
    result.setitemref(callgroupitem(*this, a, vp), 1);
    return true;
  }
  if (c == 0 && lib != nullptr && b == kOpFindNumber) {
    const int32_t n = parmlong(*this, vp);
    if (n >= 1 && n <= rows) row = static_cast<int16_t>(n);
  } else if (c == 0 && lib != nullptr && b == kOpFirst) {
    row = 1;
  } else if (c == 0 && lib != nullptr && b == kOpNext) {
    fldval v;
    auto* from = parm(*this, vp, v) ? dynamic_cast<tqiSysrow*>(v.getliveitem()) : nullptr;
    if (from != nullptr && from->library() == lib && from->groupanum() == a) {
      // Nothing comes after the last row.
      if (from->row() >= rows) {
        result.setitemref(nullptr, 0);
        return true;
      }
      row = static_cast<int16_t>(from->row() + 1);
    }
  }
  if (row == 0) {
    group1(memberkind(a), 0, member ? 1 : 0, 0, a, b, c, vp, result);
    return true;
  }
  const locptype none;
  tqiSysrow* made = tqiSysrow::makerow(vp.location ? *vp.location : none, lib, a, row, callgroupitem(*this, a, vp));
  made->setbynumber(b == kOpFindNumber ? 1 : 0);
  result.setitemref(made, 1);
  return true;
}
