// LOCdata: the localisation items answered from their resource texts, the
// languages, and the one shared instance.

#include "core/text/locdata.h"

#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "platform/errors.h"

namespace {
// Resource numbers of the built-in texts.
constexpr int32_t kResYes = 700;
constexpr int32_t kResNo = 701;
constexpr int32_t kResMonthAbbrs = 702;  // three characters per month
constexpr int32_t kResOk = 709;
constexpr int32_t kResCancel = 710;
constexpr int32_t kResMorning = 718;
constexpr int32_t kResAfternoon = 719;
constexpr int32_t kResMonthNames = 721;  // 721 to 732
constexpr int32_t kResDayNames = 733;    // 733 to 739
constexpr int32_t kResOn = 780;
constexpr int32_t kResOff = 781;
constexpr int32_t kResTrue = 782;
constexpr int32_t kResFalse = 783;
constexpr int32_t kResDayAbbrs = 380;  // 380 to 386
constexpr int32_t kResBuiltinLanguage = 29501;

// The resource of an item that has a text of its own; 0 for the month
// abbreviations (which share one resource) and for numbers without a text.
int32_t resourceOf(short item) {
  switch (item) {
    case kLocYes: return kResYes;
    case kLocNo: return kResNo;
    case kLocOk: return kResOk;
    case kLocCancel: return kResCancel;
    case kLocTrue: return kResTrue;
    case kLocFalse: return kResFalse;
    case kLocMorning: return kResMorning;
    case kLocAfternoon: return kResAfternoon;
    case kLocOn: return kResOn;
    case kLocOff: return kResOff;
    default: break;
  }
  if (item >= kLocDayAbbrFirst && item < kLocDayAbbrFirst + 7) return kResDayAbbrs + (item - kLocDayAbbrFirst);
  if (item >= kLocDayNameFirst && item < kLocDayNameFirst + 7) return kResDayNames + (item - kLocDayNameFirst);
  if (item >= kLocMonthNameFirst && item < kLocMonthNameFirst + 12) return kResMonthNames + (item - kLocMonthNameFirst);
  return 0;
}
}  // namespace

LOCdata& gLOCdata() {
  static LOCdata data;
  return data;
}

bool LOCdata::readDataItem(short item, strxxx& out, uchar cset, uchar button) const {
  if (item >= kLocMonthAbbrFirst && item < kLocMonthAbbrFirst + 12) {
    str255 all;
    rstr(kResMonthAbbrs, all);
    out.copy(all, static_cast<short>(3 * item - 80), 3);
  } else {
    const int32_t res = resourceOf(item);
    if (res == 0) gerror(kErrLocItem);
    rstr(res, out);
  }
  if (!out.convcset(cset)) return false;
  if (button && (item == kLocYes || item == kLocNo)) {
    const short amp = out.pos('&', kCsetNeutral);
    if (amp) out.deleet(amp, 1);
    out.convcase(0);
  }
  return true;
}

void LOCdata::initialise() {
  // Without a language data file the built-in texts serve, under the name
  // of the built-in language.
  deleteLanguageNames();
  str255 name;
  rstr(kResBuiltinLanguage, name);
  addLanguage(name);
  mCurrent = 0;
}

void LOCdata::getCurrentLanguage(strxxx& out) const {
  if (mCurrent < mLanguages.size())
    out.set(mLanguages[mCurrent].c_str(), kCsetNative);
  else
    out.clear();
}

void LOCdata::getNewLanguage(strxxx& out) const { out.clear(); }

int16_t LOCdata::setLanguage(const strxxx&) {
  // The choice lives only in the language data file: with none read (never
  // in this build) there is nowhere to keep it.
  return kErrLocNotLoaded;
}

void LOCdata::addLanguage(const strxxx& name) {
  str255 upper;
  upper.set(name);
  upper.convcset(kCsetNative);
  upper.convcase(1);
  mLanguages.emplace_back(upper.view());
}

void LOCdata::deleteLanguageNames() {
  mLanguages.clear();
  mCurrent = kNone;
}
