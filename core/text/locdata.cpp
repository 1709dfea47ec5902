// LOCdata: the localisation items answered from their resource texts, the
// languages, and the one shared instance.

#include "core/text/locdata.h"

#include <cctype>
#include <cstring>
#include <string>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/iface/appsvc.h"
#include "core/value/fldval.h"
#include "core/text/machine.h"
#include "core/text/natorder.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "platform/errors.h"
#include "platform/locale.h"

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
constexpr int32_t kResFileName = 29500;
constexpr int32_t kResCannotRead = 29502;
// Fields of a language's record.
enum : short {
  // These are the field numbers of the file's record. The gap from 7 to 54 holds the items, whose
  // field numbers equal their item numbers, so load reads them with the kLoc constants.
  kFieldOrdering = 2,
  kFieldDecimal = 3,
  kFieldThousands = 4,
  kFieldParmSep = 5,
  kFieldChecked = 6,
  kFieldDslash = 55,
  kFieldImportDecimal = 56,
  kFieldImportSep = 57,
};
// Two digits for each of the 256 byte values of the ordering.
constexpr size_t kOrderingDigits = 512;
// The display list shows the ordering's bytes 16 to a line.
constexpr int kOrderingBytesPerLine = 16;
constexpr size_t kDslashMost = 15;

// Both stay null until setlocfile is called. Without a reader initialise keeps the built-in
// language, and without a writer setLanguage refuses every choice.
locfilereader sReader = nullptr;
locfilewriter sWriter = nullptr;

// Brings a name into the form addLanguage stores, so that load can compare the two with ==.
std::string uppercase(const std::string& s) {
  str255 t;
  t.set(s.c_str(), kCsetNative);
  t.convcase(1);
  return std::string(t.view());
}

// The value of one hexadecimal digit in either case, or -1, which load turns into kErrLocOrdering.
int hexdigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Appends one line holding text to a list of one character column.
void addtextline(lsttype* list, const strxxx& text) {
  // insline hands back the number of the new line here. When it fails the text is dropped
  // silently, so the list may end up shorter than expected.
  int32_t line = 0;
  if (list->insline(line) != 0 || line <= 0) return;
  fldval cell;
  cell.setchar(text, 0);
  list->putcval(line, 1, cell);
}

void addcharline(lsttype* list, uchar c) {
  str15 s;
  s.concat(c, kCsetNative);
  addtextline(list, s);
}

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
  // The runs of names have consecutive resource numbers, so the offset within the run is added:
  // item 22, the third day name, gives 733 + 2 = 735.
  if (item >= kLocDayAbbrFirst && item < kLocDayAbbrFirst + 7) return kResDayAbbrs + (item - kLocDayAbbrFirst);
  if (item >= kLocDayNameFirst && item < kLocDayNameFirst + 7) return kResDayNames + (item - kLocDayNameFirst);
  if (item >= kLocMonthNameFirst && item < kLocMonthNameFirst + 12) return kResMonthNames + (item - kLocMonthNameFirst);
  return 0;
}
}  // namespace

// Made at the first call. Its language list stays empty until initialise or load fills it.
LOCdata& gLOCdata() {
  static LOCdata data;
  return data;
}

bool LOCdata::readDataItem(short item, strxxx& out, uchar cset, uchar button) const {
  // Loaded data answer the whole range 7 to 54, month abbreviations included. Any other number
  // falls through to resourceOf, which gives 0 for it and so ends in gerror.
  if (mLoaded && item >= kLocYes && item <= kLocOff) {
    out.set(mItems[item].c_str(), kCsetNative);
  } else if (item >= kLocMonthAbbrFirst && item < kLocMonthAbbrFirst + 12) {
    // All twelve abbreviations stand in one text, three characters each, and positions count from
    // 1: item 27 starts at 3 * 27 - 80 = 1, item 38 at 34.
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
    // pos gives 0 when there is no "&". Only the first one is removed, and the lower case applies
    // whether or not one was found.
    const short amp = out.pos('&', kCsetNeutral);
    if (amp) out.deleet(amp, 1);
    out.convcase(0);
  }
  return true;
}

void LOCdata::initialise() {
  // The built-in state is set up first, so each early return below leaves a usable language list.
  unload();
  if (sReader == nullptr) return;
  LOCfile file;
  bool present = false;
  int16_t err = sReader(file, present);
  if (!present) return;
  if (err == 0) err = load(file);
  if (err == 0) return;
  // A damaged file is reported; the built-in language serves.
  str255 form, name, why;
  rstr(kResCannotRead, form);
  rstr(kResFileName, name);
  // The position counts from 1 while substr counts from 0, so the tilde's position is already the
  // index of the character after it: "ab~cd" gives 3 and leaves "cd". Without a tilde the whole
  // name is shown.
  const short tilde = name.pos('~', kCsetNeutral);
  std::string shown(name.view());
  if (tilde > 0) shown = shown.substr(static_cast<size_t>(tilde));
  rstr(err, why);
  std::string text(form.view());
  // The message's "$" marks are filled in order, the file name first and then the reason; a mark
  // that is absent is skipped.
  for (const std::string& part : {shown, std::string(why.view())}) {
    const size_t at = text.find('$');
    if (at != std::string::npos) text.replace(at, 1, part);
  }
  okText(kResCannotRead, str255(text.c_str(), kCsetNative));
}

void LOCdata::unload() {
  // This also sets mCurrent to kNone, so it must come before the built-in language is added and
  // made current as entry 0. The old mItems remain, but readDataItem ignores them while mLoaded is
  // false.
  deleteLanguageNames();
  mLoaded = false;
  mPending = kNone;
  mOrdering = nullptr;
  str255 name;
  rstr(kResBuiltinLanguage, name);
  addLanguage(name);
  mCurrent = 0;
}

int16_t LOCdata::load(const LOCfile& file) {
  constexpr short kFirst = kFieldOrdering, kLast = kFieldImportSep;
  // An empty field list, meaning no record for the current language, is caught here too. The check
  // also keeps the indexing in field within bounds, since field n lies at index n - 2.
  if (file.fields.size() < static_cast<size_t>(kLast - kFirst + 1)) return kErrLocNoCurrent;
  auto field = [&](short n) -> const std::string& { return file.fields[static_cast<size_t>(n - kFirst)]; };
  // The ordering: 512 hexadecimal digits, two a byte.
  const std::string& order = field(kFieldOrdering);
  if (order.size() != kOrderingDigits) return kErrLocOrdering;
  uchar disk[256];
  for (size_t i = 0; i < 256; ++i) {
    // The high digit comes first: "1F" gives 1 * 16 + 15 = 31.
    const int hi = hexdigit(order[2 * i]), lo = hexdigit(order[2 * i + 1]);
    if (hi < 0 || lo < 0) return kErrLocOrdering;
    disk[i] = static_cast<uchar>(hi * 16 + lo);
  }
  for (short n : {kFieldDecimal, kFieldThousands, kFieldParmSep, kFieldChecked, kFieldImportDecimal, kFieldImportSep})
    if (field(n).size() != 1) return kErrLocOneCharacter;
  if (field(kFieldDslash).size() > kDslashMost) return kErrLocOneCharacter;
  // The system's names stand in for empty day and month names.
  std::string sysabbr[7], sysday[7], sysmabbr[12], sysmonth[12];
  const bool system = getSystemDates(sysabbr, sysday, sysmabbr, sysmonth);
  // Indexed directly by item number, so entries below 7 and above 54 stay unused. The texts are
  // gathered here first and reach mItems only after the checks above have passed.
  std::string items[59];
  for (short n = kLocYes; n <= kLocOff; ++n) {
    std::string v = field(n);
    const bool blank = v.empty() || v == "0" || v == " ";
    // Covers items 13 to 50, the day and month names. When the system gives no names, the field's
    // own text is kept as it is.
    if (blank && system && n >= kLocDayAbbrFirst && n < kLocMorning) {
      if (n < kLocDayNameFirst) v = sysabbr[n - kLocDayAbbrFirst];
      else if (n < kLocMonthAbbrFirst) v = sysday[n - kLocDayNameFirst];
      else if (n < kLocMonthNameFirst) v = sysmabbr[n - kLocMonthAbbrFirst];
      else v = sysmonth[n - kLocMonthNameFirst];
    }
    // Only "0" asks the system for the morning and afternoon texts; an empty field stays empty.
    // The system's text arrives in the platform set and is converted, because items are held in
    // the native set.
    if ((n == kLocMorning || n == kLocAfternoon) && v == "0") {
      if (n == kLocMorning) getSystemAm(v); else getSystemPm(v);
      str255 t;
      t.set(v.c_str(), kCsetPlatform);
      t.convcset(kCsetNative);
      v.assign(t.view());
    }
    items[n] = v;
  }
  // Every field could be taken: now the data change.
  static NATordering ordering;
  // The object is static because mOrdering keeps pointing at it after load returns; a later load
  // overwrites the same object.
  ordering.setFromDiskOrderingValue(disk);
  mOrdering = &ordering;
  // A field of '0' means the system's character, and the fallback serves when the system has none.
  // Reading [0] relies on the one-character check above.
  auto onechar = [&](short n, uchar system, uchar fallback) -> uchar {
    const uchar c = static_cast<uchar>(field(n)[0]);
    if (c != '0' && c != 0) return c;
    return system != 0 ? system : fallback;
  };
  uchar sysdp = 0, syssep = 0;
  getDecPtSep(sysdp);
  getThousSep(syssep);
  dpch = onechar(kFieldDecimal, sysdp, '.');
  coch = onechar(kFieldThousands, syssep, ',');
  // Taken literally, unlike the two separators before it: a '0' here is not replaced by a system
  // character.
  fsch = static_cast<uchar>(field(kFieldParmSep)[0]);
  sepch = '.';
  dslash.set(field(kFieldDslash).c_str(), kCsetNative);
  idpch = static_cast<uchar>(field(kFieldImportDecimal)[0]);
  imsep = static_cast<uchar>(field(kFieldImportSep)[0]);
  for (short n = kLocYes; n <= kLocOff; ++n) mItems[n] = items[n];
  // Clearing the list also resets mCurrent to kNone, which is how the test after the loop can tell
  // that no name matched.
  deleteLanguageNames();
  for (const std::string& name : file.languages) addLanguage(str255(name.c_str(), kCsetNative));
  const std::string current = uppercase(file.current);
  for (size_t i = 0; i < mLanguages.size(); ++i)
    if (mLanguages[i] == current) mCurrent = i;
  if (mCurrent == kNone) {
    unload();
    return kErrLocNoCurrent;
  }
  mLoaded = true;
  return 0;
}

void LOCdata::getCurrentLanguage(strxxx& out) const {
  // kNone is the largest size_t, so this one comparison covers both no current language and an
  // empty list.
  if (mCurrent < mLanguages.size())
    out.set(mLanguages[mCurrent].c_str(), kCsetNative);
  else
    out.clear();
}

void LOCdata::getNewLanguage(strxxx& out) const {
  if (mPending < mLanguages.size())
    out.set(mLanguages[mPending].c_str(), kCsetNative);
  else
    out.clear();
}

int16_t LOCdata::setLanguage(const strxxx& name) {
  // The choice lives only in the language data file.
  if (!mLoaded || sWriter == nullptr) return kErrLocNotLoaded;
  str255 upper;
  upper.set(name);
  upper.convcset(kCsetNative);
  upper.convcase(1);
  // The last match wins, as in load, so a name listed twice leads to the same index in both and
  // the comparison with mCurrent holds.
  size_t found = kNone;
  for (size_t i = 0; i < mLanguages.size(); ++i)
    if (mLanguages[i] == upper.view()) found = i;
  if (found == kNone) return kErrLocUnknownLanguage;
  if (found == mCurrent) {
    mPending = kNone;
    return 0;
  }
  // The choice becomes pending only once it has been written. mCurrent is untouched, so the
  // running texts do not change.
  if (const int16_t err = sWriter(mLanguages[found])) return err;
  mPending = found;
  return 0;
}

// Only stores the pair and reads nothing, so it must be called before initialise for the file to
// be used. A caller can reinstall the returned pair later.
locfileprocs setlocfile(locfilereader reader, locfilewriter writer) {
  const locfileprocs before{sReader, sWriter};
  sReader = reader;
  sWriter = writer;
  return before;
}

// Duplicates are not filtered, and the current language is left for the caller to set.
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

void LOCdata::copyDataToList(lsttype* list) const {
  list->delalllines();
  // A list that already has columns keeps them, and the lines go into its first. If no column can
  // be added, the list is left empty.
  if (list->colcnt() == 0) {
    finfotype type;
    type.type = kCharacter;
    type.length = finfotype::kMaxVarLength;
    if (list->addcol(1, type, nullptr) != 1) return;
  }
  str255 language;
  getCurrentLanguage(language);
  language.concat(mLoaded ? ":1" : ":0", kCsetNeutral);
  addtextline(list, language);
  addcharline(list, ' ');
  for (uchar c : {dpch, coch, fsch, sepch}) addcharline(list, c);
  for (short item = kLocYes; item <= kLocOff; ++item) {
    str255 text;
    // Without the button flag the texts of yes and no keep their "&" and their case.
    readDataItem(item, text, kCsetNative, 0);
    addtextline(list, text);
  }
  addtextline(list, dslash);
  addcharline(list, idpch);
  addcharline(list, imsep);
  uchar ordering[256];
  readNationalOrdering()->diskOrderingValue(ordering);
  for (int row = 0; row < 256 / kOrderingBytesPerLine; ++row) {
    // Each byte takes two digits and a blank, so a line needs 3 * 16 characters and the
    // terminator, 49 in all. The zero fill gives the appending calls an empty string to start
    // from.
    uchar digits[3 * kOrderingBytesPerLine + 1] = {};
    for (int k = 0; k < kOrderingBytesPerLine; ++k) {
      int2hexcat(digits, ordering[row * kOrderingBytesPerLine + k], 2);
      std::strcat(reinterpret_cast<char*>(digits), " ");
    }
    addtextline(list, str255(reinterpret_cast<const char*>(digits), kCsetNeutral));
  }
}
