// The executor's localisation data, filled from the client's system (the
// platform's day and month names, its AM and PM texts and its date order)
// and from numbered texts where the system gives nothing: the program's
// catalogue, else the framework's own texts of the same numbers.

#include "webclient/twexlocale.h"

#include <algorithm>
#include <cctype>

#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "platform/locale.h"
#include "webclient/twexchr.h"
#include "webclient/twexinst.h"

namespace twexec {

namespace {

enum : int32_t {
  kResYes = 700, kResNo = 701, kResMonthAbbrs = 702, kResDateFormat = 707, kResTimeFormat = 708, kResOk = 709,
  kResCancel = 710, kResSeparators = 712, kResAm = 718, kResPm = 719, kResSuffixes = 720, kResFirstMonth = 721,
  kResFirstDay = 733, kResOn = 780, kResOff = 781, kResTrue = 782, kResFalse = 783, kResFirstDayAbbr = 380,
  kResDateTime = 680, kResDateTimeMonthFirst = 681, kResDateTimeOther = 15102, kResFirstCode = 16009,
};
constexpr int kDateCodes = 20;

// A numbered text in the platform set: the program's, else the framework's.
std::string text(int32_t n) {
  str255 s;
  // An empty program text counts as missing, so the framework's text of the same number replaces
  // it.
  if (rstr(n, s, kCsetPlatform) && s.len()) return std::string(s.view());
  return twexText(n);
}

// Text that the converter can't present as characters comes back empty. An item stored from it
// then counts as unset, and readDataItem uses the numbered text instead.
std::u32string fromPlatform(const std::string& platform) {
  twexgui::CHRconvFromUnicodeEncoding chars(twexgui::kEncSystem8Bit, reinterpret_cast<const uint8_t*>(platform.data()),
                                            static_cast<int32_t>(platform.size()));
  return chars.isCharacters() ? std::u32string(chars.chars(), static_cast<size_t>(chars.count())) : std::u32string();
}

// The text an empty item reads.
std::u32string standIn(int16_t item) {
  struct range {
    int16_t first, last;
    int32_t res;
  };
  // Within a range, items and text numbers rise in step, so both must stay in the same order. Item
  // 22 is the third of 20 to 26 and reads text 733 + 2 = 735.
  static const range kRanges[] = {
      {LOCdata::kYes, LOCdata::kYes, kResYes},         {LOCdata::kNo, LOCdata::kNo, kResNo},
      {LOCdata::kOk, LOCdata::kOk, kResOk},            {LOCdata::kCancel, LOCdata::kCancel, kResCancel},
      {LOCdata::kTrue, LOCdata::kTrue, kResTrue},      {LOCdata::kFalse, LOCdata::kFalse, kResFalse},
      {13, 19, kResFirstDayAbbr},                      {20, 26, kResFirstDay},
      {39, 50, kResFirstMonth},                        {LOCdata::kAm, LOCdata::kAm, kResAm},
      {LOCdata::kPm, LOCdata::kPm, kResPm},            {LOCdata::kOn, LOCdata::kOn, kResOn},
      {LOCdata::kOff, LOCdata::kOff, kResOff},
  };
  // The abbreviations share one text, so they can't use the one-number-per-item table below.
  if (item >= LOCdata::kFirstMonthAbbr && item < LOCdata::kFirstMonth) {
    // Three characters of the month abbreviations' text each.
    const std::string all = text(kResMonthAbbrs);
    // The third month has index 2 and starts at offset 6. The size check gives an empty result for
    // a text that ends too early, where substr would throw.
    const size_t at = static_cast<size_t>(item - LOCdata::kFirstMonthAbbr) * 3;
    return at < all.size() ? fromPlatform(all.substr(at, 3)) : std::u32string();
  }
  for (const range& r : kRanges)
    if (item >= r.first && item <= r.last) return fromPlatform(text(r.res + (item - r.first)));
  return std::u32string();
}

LOCformats& formats() {
  static LOCformats f;
  return f;
}

// A date format code's text: up to its first blank or "=".
std::string codeText(std::string t, bool first) {
  // Only the first code may carry a prefix, which is dropped through its tilde: "x~D = day" gives
  // "D". Without a blank or "=" the whole text is kept.
  if (first)
    if (const size_t tilde = t.find('~'); tilde != std::string::npos) t.erase(0, tilde + 1);
  return t.substr(0, t.find_first_of(" ="));
}

}  // namespace

LOCdata& locData() {
  static LOCdata data;
  return data;
}

const LOCformats& locFormats() { return formats(); }
LOCformats& changeLocFormats() { return formats(); }

void LOCdata::clear() {
  for (auto& item : mItems) item.clear();
}

void LOCdata::setItem(int16_t item, const std::u32string& t) {
  if (item >= 0 && item < kItems) mItems[item] = t;
}

// Clearing first leaves every item the system doesn't supply empty, which is what makes
// readDataItem fall back to standIn.
void LOCdata::setup() {
  clear();
  std::string am, pm;
  getSystemAm(am);
  getSystemPm(pm);
  setItem(kAm, fromPlatform(am));
  setItem(kPm, fromPlatform(pm));
  std::string dayAbbrs[7], days[7], monthAbbrs[12], months[12];
  // AM and PM are already stored here and stay; the day and month items remain empty.
  if (!getSystemDates(dayAbbrs, days, monthAbbrs, months)) return;
  for (int i = 0; i < 7; ++i) {
    setItem(static_cast<int16_t>(kFirstDayAbbr + i), fromPlatform(dayAbbrs[i]));
    setItem(static_cast<int16_t>(kFirstDay + i), fromPlatform(days[i]));
  }
  for (int i = 0; i < 12; ++i) {
    setItem(static_cast<int16_t>(kFirstMonthAbbr + i), fromPlatform(monthAbbrs[i]));
    setItem(static_cast<int16_t>(kFirstMonth + i), fromPlatform(months[i]));
  }
}

bool LOCdata::readDataItem(int16_t item, std::u32string& out, bool button) const {
  if (item < 0 || item >= kItems) return false;
  out = mItems[item].empty() ? standIn(item) : mItems[item];
  // For a button, "&Yes" becomes "yes": the first ampersand goes, and only ASCII letters are
  // lowered, since tolower isn't defined for arbitrary larger values.
  if (button && (item == kYes || item == kNo)) {
    if (const size_t amp = out.find(U'&'); amp != std::u32string::npos) out.erase(amp, 1);
    for (char32_t& c : out)
      if (c < 128) c = static_cast<char32_t>(std::tolower(static_cast<int>(c)));
  }
  return true;
}

void LOCinitialise() {
  locData().setup();
  LOCformats& f = formats();
  // Resetting first means a short separators text leaves the remaining separators at their
  // defaults, not at values from an earlier call.
  f = LOCformats();
  const bool monthFirst = monthbeforeday();
  f.dforms = text(kResDateFormat);
  if (f.dforms.empty()) f.dforms = monthFirst ? "m D Y" : "D m Y";
  f.tforms = text(kResTimeFormat);
  f.dtforms = text(monthFirst ? kResDateTimeMonthFirst : kResDateTime);
  f.dtcforms = text(kResDateTimeOther);
  f.numbersuffixes = text(kResSuffixes);
  const std::string seps = text(kResSeparators);
  // The order here is the order of characters in the text: ".,;:/-" would give dpch '.', coch ',',
  // fsch ';', sepch ':' and dslash "/-".
  char* const targets[] = {&f.dpch, &f.coch, &f.fsch, &f.sepch};
  for (size_t i = 0; i < 4 && i < seps.size(); ++i) *targets[i] = seps[i];
  if (seps.size() > 4) f.dslash = seps.substr(4);
  for (int i = 0; i < kDateCodes; ++i) f.dformcodes[i] = codeText(text(kResFirstCode + i), i == 0);
}

// Both objects stay alive and references to them stay valid; only their contents are reset.
void LOCterminate() {
  locData().clear();
  formats() = LOCformats();
}

}  // namespace twexec
