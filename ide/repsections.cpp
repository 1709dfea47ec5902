// Report object records read for the report class editor and printing:
// section names and option texts from the catalogue's texts, rectangles,
// heights and fills; and the answer the conversion of old report classes
// asks for (installed when the program loads).

#include "ide/repsections.h"

#include <cassert>
#include <cstdio>
#include <string>

#include "core/data/crbtype.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "library/attval.h"
#include "library/convert.h"
#include "library/fonttab.h"
#include "platform/screen.h"
#include "print/pagesetup.h"
#include "print/repfill.h"
#include "windows/wrrecords.h"

namespace {

// The text of a kind without a level (0: none).
int32_t nametext(short type) {
  switch (type) {
    case REPfmtObjInfo::kFirstPageHeading: return 5317;
    case REPfmtObjInfo::kPageHeading: return 5300;
    case REPfmtObjInfo::kSubtotalsHeading: return 5301;
    case REPfmtObjInfo::kRecord: return 5302;
    case REPfmtObjInfo::kPageFooter: return 5318;
    case REPfmtObjInfo::kTotals: return 5303;
    case REPfmtObjInfo::kSection: return 5304;
    case REPfmtObjInfo::kPosition: return 5305;
    default: return 0;
  }
}
constexpr int32_t kSubtotalHeadingText = 5319;
constexpr int32_t kSubtotalText = 5306;

class sectionnames : public sectionnameservice {
 public:
  bool sectionname(short type, str255& text) override {
    REPfmtObjInfo::getSectionName(type, text, nullptr);
    return true;
  }
};

// The initialiser does the work and the value only gives it a place to run. names is static so
// that the address handed over stays good after the lambda returns. It runs during static
// initialisation, so setsectionnameservice must be callable before main.
const bool gInstalled = [] {
  static sectionnames names;
  setsectionnameservice(&names);
  return true;
}();

}  // namespace

// The two ranges with levels are tested before the plain kinds, and nametext has no entry for
// them. An unknown kind leaves the text empty, since it is cleared first.
void REPfmtObjInfo::getSectionName(short type, str255& text, const strxxx* name) {
  text.setlen(0);
  int level = 0;
  if (type >= kSubtotalHeadingFirst && type < kRecord) {
    rstr(kSubtotalHeadingText, text);
    // Levels rise with the kind here: 4 is level 1 and 12 is level 9.
    level = type - 3;
  } else if (type >= kSubtotalFirst && type < kPageFooter) {
    rstr(kSubtotalText, text);
    // Subtotals run the other way, mirroring their headings: 14 is level 9 and 22 is level 1.
    level = 23 - type;
  } else if (const int32_t n = nametext(type); n != 0) {
    rstr(n, text);
  } else {
    return;
  }
  // A level wins over a given name, which is then ignored.
  if (level > 0)
    text.insertstr(str255(std::to_string(level).c_str(), kCsetNative));
  else if (name)
    text.insertstr(*name);
}

namespace {

// Columns of an object record.
enum : short {
  kColType = 2,
  kColInsets = 3,
  kColLeft = 4,
  kColWidth = 6,
  kColHeight = 7,
  kColOffset = 8,
  kColData = 11,
  kColFlags = 12,
  kColFlags2 = 13,
  kColFont = 16,
  kColJust = 18,
  kColSection = 22,
};
// First flag word: the entry field's calculation option, floating, the
// record-spacing and first-page options of a section.
constexpr uint32_t kBitCalc = 1u << 2, kBitFloating = 1u << 26, kBitRecSpacing = 1u << 27,
                   kBitFirstPage = 1u << 28;
// Second flag word: full justification.
constexpr uint32_t kBitFullJust = 1u << 27;
constexpr int32_t kJustFull = 3;
constexpr int32_t kLineObject = 70;
constexpr int32_t kMostCalcText = 255;

// Texts of section options.
constexpr int32_t kStrInches = 5315, kStrCentimetres = 5316, kStrStartInches = 5323, kStrStartCentimetres = 5322;
constexpr int32_t kStrFirstPageOff = 5327, kStrFirstPageOn = 5328, kStrRecSpacing = 5329;
constexpr int32_t kStrPageNone = 5307, kStrPageNew = 5308, kStrPageKeep = 5309, kStrPageSpans = 5330;
// Start modes 1 to 4 use four texts in a row, 5311 to 5314. The next number is already the inches
// text, so the row has no room for a fifth mode.
constexpr int32_t kStrStartNone = 5310, kStrStartModes = 5311, kStrStartAt = 5324;
constexpr int32_t kStrPrintIf = 5331, kStrPrintHeight = 5332, kStrCustom = 5333;

// Rounds a positive length to the nearest point: 7 gives (504 + 500) / 1000 = 1, while 6 gives 932
// / 1000 = 0.
int32_t topoints(int32_t thou) { return (thou * 72 + 500) / 1000; }

str255 native(const std::string& s) { return str255(s.c_str(), kCsetNative); }

std::string threedecimals(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", v);
  return buf;
}

// A distance in thousandths of an inch in the user's unit, three decimals.
std::string distance(int32_t thou) {
  double v = 0;
  wrrec::ctomeas(thou, v);
  return threedecimals(v);
}

// Centimetres come first in the parameters. The resource numbers are no guide to the order: inches
// is the lower of one pair and the higher of the other.
std::string unitword(int32_t centimetres, int32_t inches) {
  str255 s;
  rstr(measureincm() ? centimetres : inches, s);
  return std::string(s.view());
}

void resinto(int32_t n, str255& text) {
  text.setlen(0);
  rstr(n, text);
}

}  // namespace

REPfmtObjInfo::REPfmtObjInfo(crbtype* record, const locptype* loc, bool owns, tqappfile* library)
    : mRecord(record), mFlags(owns ? 1 : 0), mLibrary(library) {
  // The assert is gone in builds with NDEBUG, so the caller has to keep the promise of a record.
  assert(record != nullptr);
  if (loc != nullptr) mLoc = *loc;
}

REPfmtObjInfo::~REPfmtObjInfo() {
  // Bit 0 of mFlags marks ownership. Without it the record belongs to the caller and must outlive
  // this object, which reads it afresh in each call.
  if (mFlags & 1) delete mRecord;
}

bool REPfmtObjInfo::istext() {
  const int32_t type = mRecord->getlong(kColType);
  return type == 0 || type == 64 || type == 74;
}

bool REPfmtObjInfo::getSectionFillInfo(repfill& fill, qrect* rect, uchar plain) {
  // The leading :: is needed: without it the name would find this member instead of the free
  // function. When that answers false, rect is left untouched.
  if (!::getSectionFillInfo(mRecord, plain, fill)) return false;
  if (rect != nullptr) {
    rect->left = fill.insets.left;
    rect->top = fill.insets.top;
    rect->right = fill.insets.right;
    rect->bottom = fill.insets.bottom;
  }
  return true;
}

int32_t REPfmtObjInfo::getHeight(int32_t n) {
  attval a;
  a.cfromx(attkind::kFontSizeExtra, static_cast<uint32_t>(mRecord->getlong(kColFont)));
  int32_t size = a.size();
  if (mLibrary != nullptr) size = a.fnt(mLibrary, true).size;
  // Each line takes the font size plus 2 points, and n is a negated line count: size 10 with n =
  // -2 gives 12 * 2 = 24. With a library the size comes from its font entry instead of the
  // record's own value.
  return (size + 2) * -n;
}

void REPfmtObjInfo::getRect(qrect& rect) {
  const int32_t type = mRecord->getlong(kColType);
  rect.left = topoints(mRecord->getlong(kColLeft));
  const int32_t width = topoints(mRecord->getlong(kColWidth));
  int32_t height = mRecord->getlong(kColHeight);
  // A line object's right and bottom are its end point, so nothing is taken off. With left 1000
  // and width 500 a line runs from 72 to 108, while another object ends at 107.
  if (type == kLineObject) {
    rect.top = mRecord->getlong(kColOffset);
    rect.bottom = rect.top + height;
    rect.right = rect.left + width;
    return;
  }
  const bool text = istext();
  // Left and width are converted from thousandths, but height is already in points, or for text a
  // negative count of lines that has to be turned into points before bottom is worked out.
  if (text && height < 0) height = getHeight(height);
  const bool floating = (static_cast<uint32_t>(mRecord->getlong(kColFlags)) & kBitFloating) != 0;
  // Text without the floating option starts at the top of its line, whatever offset its record
  // still holds.
  rect.top = !text || floating ? mRecord->getlong(kColOffset) : 0;
  rect.bottom = rect.top + height - 1;
  rect.right = rect.left + width - 1;
}

void REPfmtObjInfo::adjForMinHeight(int32_t& height) {
  // Negative heights are line counts already and stay. With a font of size 10 the limit is 24
  // points: 23, and also 0, becomes -1, while 24 is kept.
  if (height >= 0 && istext() && height < getHeight(-2)) height = -1;
}

void REPfmtObjInfo::getCalc(fldval& out) {
  fldval* v = nullptr;
  mRecord->getfvalp(kColData, v, 0);
  std::string text = calcvaluetext(mLoc, v);
  // The cut is made on the finished text, before its length is passed to setchar.
  if (text.size() > kMostCalcText) text.resize(kMostCalcText);
  out.setchar(kCsetNative, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()), 0);
}

void REPfmtObjInfo::setCalc(short kind, const fldval* tokens) {
  fldval calc;
  // kind is used only for an empty calculation; tokens with content are stored as they come, with
  // the kind they carry.
  if (tokens == nullptr || tokens->isnull())
    calc.setnull(fftCalculation, kind);
  else
    calc = *tokens;
  mRecord->putfval(kColData, calc);
}

short REPfmtObjInfo::getcty() {
  if (mRecord->getlong(kColType) != 0) return 1;
  return (static_cast<uint32_t>(mRecord->getlong(kColFlags)) & kBitCalc) != 0 ? 1 : 0;
}

bool REPfmtObjInfo::secFirstPage() {
  const bool on = (static_cast<uint32_t>(mRecord->getlong(kColFlags)) & kBitFirstPage) != 0;
  // For a page heading the stored bit means off: a clear bit reads as true and a set one as false.
  // Code that writes this bit has to turn it round in the same way.
  return mRecord->getlong(kColSection) == kPageHeading ? !on : on;
}

bool REPfmtObjInfo::secUseRecSpacing() {
  return (static_cast<uint32_t>(mRecord->getlong(kColFlags)) & kBitRecSpacing) != 0;
}

void REPfmtObjInfo::fixjst(uchar force) {
  // Running this twice does no harm: after the first call the justification is 0, so without force
  // the second returns here.
  if (!force && mRecord->getlong(kColJust) != kJustFull) return;
  mRecord->setlong(kColJust, 0);
  // The bit is added to the word as read, so the other options in it survive.
  mRecord->setlong(kColFlags2, static_cast<int32_t>(static_cast<uint32_t>(mRecord->getlong(kColFlags2)) | kBitFullJust));
}

void REPfmtObjInfo::getSectionFlagsText(short type, uchar firstPage, uchar recSpacing, str255& text) {
  text.setlen(0);
  // firstPage is taken as it is meant, on or off; the inverted reading for page headings belongs
  // to secFirstPage and isn't repeated here.
  if (type == kPageHeading || type == kPageFooter)
    resinto(firstPage ? kStrFirstPageOn : kStrFirstPageOff, text);
  else if (type == kRecord && recSpacing)
    resinto(kStrRecSpacing, text);
}

void REPfmtObjInfo::getSectionPrintheightText(int32_t height, str255& text) {
  text.setlen(0);
  if (height == 0) return;
  double v = 0;
  PRIconvToCMorINCH(height, v);
  resinto(kStrPrintHeight, text);
  // The order of the two insertions matters, since each takes the first "$" still left: the number
  // goes in first, then the unit.
  text.insertstr(native(threedecimals(v)));
  text.insertstr(native(unitword(kStrCentimetres, kStrInches)));
}

bool REPfmtObjInfo::isCustom(const strxxx& printIf) { return printIf.view() == "0"; }

void REPfmtObjInfo::getSectionPrintifText(const strxxx& printIf, str255& text) {
  text.setlen(0);
  if (printIf.len() == 0) return;
  // This test has to come before the general one, or the marker "0" would be shown as if it were a
  // condition. Only that exact text counts, so "00" is an ordinary condition.
  if (isCustom(printIf)) {
    resinto(kStrCustom, text);
    return;
  }
  resinto(kStrPrintIf, text);
  text.insertstr(printIf);
}

void REPfmtObjInfo::getSectionPageModeText(short mode, int32_t distance_, str255& text, uchar showNone) {
  text.setlen(0);
  switch (mode) {
    case 0:
      if (showNone) resinto(kStrPageNone, text);
      break;
    case 1: resinto(kStrPageNew, text); break;
    case 2:
      resinto(kStrPageKeep, text);
      // Number and unit go in as one string, so this text needs a single "$", unlike the print
      // height and start texts. The parameter's trailing underscore keeps it from hiding the
      // function distance.
      text.insertstr(native(distance(distance_) + unitword(kStrCentimetres, kStrInches)));
      break;
    case 3: resinto(kStrPageSpans, text); break;
    default: break;
  }
}

void REPfmtObjInfo::getSectionStartModeText(short type, short mode, int32_t distance_, str255& text,
                                            uchar showNone) {
  text.setlen(0);
  if (mode == 0) {
    // Mode 0 has a text only for positioned sections; for other kinds the result stays empty even
    // with showNone.
    if (showNone && type == kPosition) resinto(kStrStartNone, text);
    return;
  }
  // This guards the sum below, where the mode picks the resource number: mode 3 reads text 5313.
  if (mode < 1 || mode > 4) return;
  resinto(kStrStartAt, text);
  text.insertstr(native(distance(distance_)));
  text.insertstr(native(unitword(kStrStartCentimetres, kStrStartInches)));
  str255 how;
  rstr(kStrStartModes + mode - 1, how);
  text.concat(native(" "), how);
}
