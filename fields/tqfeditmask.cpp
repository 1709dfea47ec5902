// Masked entry fields: the mask with its date format, the value shown
// through a display format while the field has no focus, the leave refused
// while the mask is not filled, the class record's columns and the
// notation.

#include "fields/tqfeditmask.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/iface/dmc.h"
#include "core/text/dates.h"
#include "core/text/dispfmt.h"
#include "core/text/machine.h"
#include "core/text/unicode.h"
#include "core/util/keys.h"
#include "core/util/resources.h"
#include "core/text/editmask.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/tqitemref.h"
#include "fields/stdfields.h"
#include "fields/tqfpush.h"
#include "library/dformtab.h"
#include "library/fmttables.h"
#include "platform/textdraw.h"

namespace {

constexpr int16_t kErrMaskNotFilled = 1;
// The kind of a literal element of a mask's pattern.
constexpr uchar kLiteralKind = '\\';
constexpr int32_t kCalcKind = 16;
// The bit of emptyAllowed among the extra-properties flags.
constexpr int32_t kFlagEmptyAllowed = 0x1;
constexpr short kAttFormat = 724;
constexpr short kAttMode = 726;
constexpr short kAttEmptyAllowed = 927;
// The field-type attribute a data type is described through.
constexpr short kAttDataType = 4;
// The constants of the format modes' data types, and the types.
constexpr short kFirstTypeConst = 790, kLastTypeConst = 793;
constexpr int32_t kModeTypes[] = {kNumber, kDate, kBoolean, kCharacter};
// The predefined constants of the data types, which a grid row's format
// mode is given as.
constexpr short kFirstDataTypeConst = 30, kLastDataTypeConst = 49;

int32_t modetype(int32_t mode) { return kModeTypes[mode >= 0 && mode <= 3 ? mode : 0]; }

// The mode of a data type; -1 for a type no mode shows.
int32_t modeoftype(int32_t type) {
  if (type == kCharacter) return tqfEditMask::kModeCharacter;
  if (type == kBoolean) return tqfEditMask::kModeBoolean;
  if (type == kDate) return tqfEditMask::kModeDate;
  if (type == kNumber || type == kInteger) return tqfEditMask::kModeNumber;
  return -1;
}


std::string platformof(strxxx& s) {
  fldval v;
  v.setchar(s, 0);
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v.getchar(kCsetPlatform, p, n, lock, 0);
  return p && n > 0 ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

str255 nativeof(const std::string& text) {
  fldval v;
  v.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()), 0);
  str255 s;
  v.getchar(s, 0);
  return s;
}

std::string textofvalue(fldval& v) {
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v.getchar(kCsetPlatform, p, n, lock, 0);
  return p && n > 0 ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

// A format text as UTF-8 binary, and back.
void setutf8(fldval& value, const std::string& text) {
  const str255 native = nativeof(text);
  CHRconvToEncodedCharacters utf8(1, native.chars(), native.len(), native.cset());
  value.setbinary(kBinary, utf8.data(), utf8.length(), 0);
}
std::string utf8of(fldval& value) {
  uchar* bytes = nullptr;
  int32_t n = 0;
  hptrlock lock;
  value.getbinary(bytes, n, lock);
  if (bytes == nullptr || n <= 0) return std::string();
  CHRconvFromEncodedCharacters native(1, bytes, n, kCsetNative);
  str255 text(kCsetNative);
  constexpr int32_t kLongest = 255;
  text.set(native.data(), static_cast<short>(std::min(native.length(), kLongest)), kCsetNative);
  return platformof(text);
}

// A column holding a stored form: the calculation of a text, or, where the
// class record's definition makes the column a character one, the text.
bool textcolumn(crbtype* row, short col) {
  if (row->getrdef() == nullptr) return false;
  finfotype info;
  row->getrdef()->getfinfo(col, info);
  return info.type == kCharacter;
}

std::string storedcolumn(crbtype* row, short col, const locptype& loc, short table) {
  fldval* value = nullptr;
  row->getfvalp(col, value, 0);
  if (value == nullptr) return std::string();
  if (value->gettype() == kCharacter) return tqfEditMask::fromstoredform(loc.app, textofvalue(*value), table);
  fldval text;
  if (!FLDtextcalctext(*value, loc, text)) return std::string();
  return tqfEditMask::fromstoredform(loc.app, textofvalue(text), table);
}

void putstoredcolumn(crbtype* row, short col, const locptype& loc, short table, const std::string& text) {
  const std::string stored = tqfEditMask::storedform(loc.app, text, table);
  const auto* bytes = reinterpret_cast<const uchar*>(stored.data());
  const auto n = static_cast<int32_t>(stored.size());
  fldval value;
  if (textcolumn(row, col))
    value.setchar(kCsetPlatform, bytes, n, 0);
  else if (stored.empty() || value.toksetcalc(loc, kCalcKind, kCsetPlatform, bytes, n) != 0)
    value.setbinary(fftCalculation, nullptr, 0, 0);
  row->putfval(col, value);
}

}  // namespace

tqfEditMask::tqfEditMask(FLDcreateStruct* create) : tqfEdit(kKind, create) { applymasklimit(); }

void tqfEditMask::applymasklimit() {
  // A mask takes one character a data position; without one the field
  // holds what a display format can show.
  setMaxChars(editmask() ? editmask()->placeholders() : kMostUnmasked);
}

std::string tqfEditMask::storedform(tqappfile* lib, const std::string& text, short table) {
  if (text.empty()) return std::string();
  str255 coded = nativeof(text);
  convstrtoindex(lib, coded, table, table == 0 ? 1 : 0);
  return platformof(coded);
}

std::string tqfEditMask::fromstoredform(tqappfile* lib, const std::string& stored, short table) {
  if (stored.empty()) return std::string();
  if (stored[0] == '1') return stored.substr(1);
  if (stored[0] != '0') return std::string();
  const int32_t index = std::atoi(stored.c_str() + 1);
  str255 entry(kCsetNative);
  if (table == 0)
    getdformval(lib, index, entry, true, false);
  else
    gettablestr(lib, table, static_cast<short>(index), entry);
  return platformof(entry);
}

bool tqfEditMask::setEditMask(const std::string& given, uchar keepData) {
  std::string text = given;
  mDateFormat.clear();
  if (const size_t tilde = text.find('~'); tilde != std::string::npos) {
    mDateFormat = text.substr(tilde + 1);
    text = text.substr(0, tilde);
    if (const size_t end = mDateFormat.find('~'); end != std::string::npos) mDateFormat = mDateFormat.substr(0, end);
  }
  mMaskText = text;
  if (!keepData) settext(std::string());
  str255 message;
  // While edited, the data goes back to its value form for the new mask.
  (void)getRealData();
  const bool valid = setInputMask(nativeof(text), numbersonly() ? 1 : 0, message);
  applymasklimit();
  if (editmask() != nullptr) mOverwrite = rightjustified() ? 0 : 1;
  (void)dataValid(1, 1);
  inval(nullptr);
  return valid;
}

std::string tqfEditMask::getEditMask() const {
  if (mMaskText.empty()) return std::string();
  return mDateFormat.empty() ? mMaskText : mMaskText + "~" + mDateFormat + "~";
}

void tqfEditMask::setDisplayFormat(int32_t mode, const std::string& format) {
  formatMode = mode;
  mFormat = format;
  inval(nullptr);
}

bool tqfEditMask::getRealData() {
  EditMask* mask = editmask();
  if (mask == nullptr || !hasfocus()) return true;
  if (mEmptyAllowed && isEmpty()) {
    if (!gettext().empty()) reform(std::string());
    return true;
  }
  const std::string& data = gettext();
  if (numbersonly()) {
    // A number: the decimal point in its place, the unfilled positions in
    // front dropped and the others 0.
    std::string s = data;
    if (const int32_t k = beforepoint(); k >= 0) s.insert(std::min(static_cast<size_t>(k), s.size()), 1, static_cast<char>(dpch));
    s.erase(0, std::min(s.find_first_not_of('\0'), s.size()));
    std::replace(s.begin(), s.end(), '\0', '0');
    reform(s);
    return true;
  }
  if (static_cast<int32_t>(data.size()) != mask->placeholders() || data.find('\0') != std::string::npos) return false;
  if (mask->keepLiterals()) reform(tqfEdit::displaytext());
  return true;
}

bool tqfEditMask::numbersonly() const { return (numericfilter() & numbersOnly) != 0; }

int32_t tqfEditMask::beforepoint() const {
  const EditMask* mask = editmask();
  const int32_t point = mask->findDpch();
  if (point < 0) return -1;
  int32_t before = 0;
  while (before < mask->placeholders() && mask->dataToDisplayIndex(before) < point) before++;
  return before;
}

std::string tqfEditMask::formatted() const {
  mColour = 0;
  // Without a format the value shows through its mask, the mask's
  // literal characters (a separator) in their places (a mask that keeps
  // its literals has them in the value already); with a format the value
  // does not fit, as its text.
  const std::string value = gettext();
  if (mFormat.empty()) {
    const auto* mask = editmask();
    return value.empty() || mask == nullptr || mask->keepLiterals() ? value : tqfEdit::displaytext();
  }
  const str255 format = nativeof(mFormat);
  str255 message, out;
  int32_t colour = 0;
  fldval v;
  v.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(gettext().data()), static_cast<int32_t>(gettext().size()),
            0);
  switch (formatMode) {
    case kModeNumber: {
      NumberFormat f(format);
      if (!f.FormatValid(message) || gettext().empty()) return value;
      char* end = nullptr;
      const double x = std::strtod(gettext().c_str(), &end);
      if (end == gettext().c_str()) return value;
      if (!f.FormatValue(x, out, 0, colour)) return value;
      break;
    }
    case kModeBoolean: {
      BoolFormat f(format);
      if (!f.FormatValid(message)) return value;
      const std::string t = gettext();
      const short state = t.empty() ? 0 : (t == "1" || t == "Y" || t == "y" || t == "YES" || t == "yes") ? 2 : 1;
      if (!f.FormatValue(state, out, colour)) return value;
      break;
    }
    case kModeCharacter: {
      TextFormat f(format);
      if (!f.FormatValid(message)) return value;
      str255 data = nativeof(gettext());
      uchar buffer[256];
      int32_t n = 0;
      if (!f.FormatValue(data.chars(), data.len(), buffer, 255, n, isEmpty() ? 1 : 0, colour)) return value;
      out = str255(static_cast<short>(n), buffer, kCsetNative);
      break;
    }
    case kModeDate: {
      // The value read as a date (typed in the mask's date format when
      // the item holds dates), shown in the display format.
      datestamptype d{};
      if (!readdate(d)) return isEmpty() ? std::string() : value;
      if (gettext().empty()) return std::string();
      str255 shown = format;
      fldval::convdfstr(shown, 0);
      datestr(d, shown, out);
      break;
    }
    default:
      return value;
  }
  mColour = static_cast<uint32_t>(colour);
  return platformof(out);
}

bool tqfEditMask::readdate(datestamptype& d) const {
  fldfnxn ref;
  finfotype info;
  const bool dates = const_cast<tqfEditMask*>(this)->udGetFnXn(ref) && dmcGetftyp(ref, info, nullptr) &&
                     info.type == kDate;
  const str255 text = nativeof(gettext());
  if (dates && !mDateFormat.empty()) return typeddate(d);
  fldval v;
  v.setchar(text, 0);
  uchar ok = 0;
  v.getdate(d, dates ? info.subtype : kDatetime, &ok);
  return ok != 0;
}

void tqfEditMask::editagain() {
  if (!std::exchange(mValueForm, false) || !hasfocus()) return;
  (void)dataValid(1, 1);
}

void tqfEditMask::leaveDiscarded() { editagain(); }

void tqfEditMask::killFocus() {
  mValueForm = false;
  tqfEdit::killFocus();
}

void tqfEditMask::setFocus() {
  mValueForm = false;
  tqfEdit::setFocus();
  // The value becomes the edit form the mask takes.
  (void)dataValid(1, 1);
  // A field that is not right-justified types over what it holds; one
  // that is takes what is typed at its end, pushing in from the right.
  mOverwrite = rightjustified() ? 0 : 1;
  if (!mOverwrite && editmask() != nullptr)
    setSelection(static_cast<int32_t>(gettext().size()), static_cast<int32_t>(gettext().size()));
  checkcaret();
}

bool tqfEditMask::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg == kWMkeyDown) editagain();
  if (msg != kWMkeyDown || k == nullptr || editmask() == nullptr || !editable())
    return tqfEdit::key(hwnd, msg, k, mayRunMethods);
  const uchar c = k->getpchar();
  if (c == dpch && !k->iscontrol() && hasfocus() && decimalkey()) return true;
  const int32_t size = static_cast<int32_t>(gettext().size());
  int32_t from = selfirst(), to = sellast();
  if (c >= ' ' && !k->iscontrol()) {
    if (!canReplaceSelection(c)) return true;
    // Overwrite: a character typed at a filled position takes its place.
    if (mOverwrite && from == to && from < size) to = from + 1;
    setSelection(from, to);
    saveUndo();
    replaceSelection(std::string(1, static_cast<char>(c)));
    return true;
  }
  // Backspace and Delete go through the entry field's keys, which clear
  // positions here through replaceSelection.
  return tqfEdit::key(hwnd, msg, k, mayRunMethods);
}

void tqfEditMask::replaceSelection(const std::string& text) {
  EditMask* mask = editmask();
  if (mask == nullptr) {
    tqfEdit::replaceSelection(text);
    return;
  }
  editagain();
  const int32_t from = selfirst(), to = sellast();
  if (!mOverwrite) {
    if (!insertmasked(text)) refuse();
  } else if (text.empty()) {
    tqfEdit::replaceSelection(std::string(static_cast<size_t>(to - from), '\0'));
    setSelection(from, from);
  } else {
    std::string taken;
    for (const char ch : text) {
      uchar c = static_cast<uchar>(ch);
      const int32_t at = from + static_cast<int32_t>(taken.size());
      if (at >= mask->placeholders() || !mask->validChar(c, at)) break;
      taken.push_back(static_cast<char>(c));
    }
    // What the mask refuses in part is refused whole.
    if (taken.size() < text.size()) refuse();
    else {
      setSelection(from, std::min(from + static_cast<int32_t>(taken.size()), static_cast<int32_t>(gettext().size())));
      tqfEdit::replaceSelection(taken);
    }
  }
  (void)dataValid(0, 0);
  inval(nullptr);
}

bool tqfEditMask::insertmasked(const std::string& text) {
  const bool right = rightjustified();
  std::string s = gettext();
  int32_t from = selfirst(), to = sellast();
  if (from != to) {
    s.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
    (void)fitmask(s);
    // Right-justified, the padding went in at the front.
    if (!right) to = from;
  }
  int32_t at = right ? to : from;
  bool refused = false;
  for (const char ch : text) {
    // The position at the far end takes the push.
    const size_t end = right ? 0 : s.size() - 1;
    if (s.empty() || s[end] != '\0') {
      refused = true;
      break;
    }
    std::string tried = s;
    tried.insert(static_cast<size_t>(at), 1, ch);
    if (!fitmask(tried)) {
      refused = true;
      break;
    }
    s = tried;
    if (!right) at++;
  }
  // A text refused in part leaves the data as it was.
  if (refused) return false;
  setSelection(0, static_cast<int32_t>(gettext().size()));
  tqfEdit::replaceSelection(s);
  setSelection(at, at);
  return true;
}

bool tqfEditMask::decimalkey() {
  EditMask* mask = editmask();
  const int32_t before = beforepoint();
  if (before < 0 || !numbersonly()) return false;
  // The digits typed so far line up before the decimal point, the places
  // in front of them and those after it unfilled.
  const std::string& data = gettext();
  const size_t first = data.find_first_not_of('\0');
  std::string digits =
      first == std::string::npos ? std::string() : data.substr(first, data.find_last_not_of('\0') - first + 1);
  if (static_cast<int32_t>(digits.size()) > before) {
    refuse();
  } else {
    digits.insert(0, static_cast<size_t>(before) - digits.size(), '\0');
    digits.append(static_cast<size_t>(mask->placeholders() - before), '\0');
    std::string fitted = digits;
    if (fitmask(fitted) && fitted == digits) settypedtext(digits);
    else refuse();
  }
  mOverwrite = 1;
  setSelection(before, before);
  inval(nullptr);
  return true;
}

std::string tqfEditMask::displaytext() const {
  if (hasfocus()) return tqfEdit::displaytext();
  return formatted();
}

uint32_t tqfEditMask::displaycolour() const {
  if (!hasfocus()) {
    (void)formatted();
    if (mColour != 0) return mColour;
  }
  return tqfEdit::displaycolour();
}

bool tqfEditMask::validformat(const std::string& text) const {
  // A date format is always taken.
  if (formatMode == kModeDate) return true;
  str255 message;
  return isvalidformatstring(nativeof(text), formattable(formatMode), message) != 0;
}

bool tqfEditMask::udException(short operation, short attribute, fldval& value) {
  if (attribute == kAttFormat) {
    switch (operation) {
      case kExcToNotation: {
        const std::string text = utf8of(value);
        value.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()), 0);
        return true;
      }
      case kExcToStored: {
        const std::string text = textofvalue(value);
        if (!validformat(text)) break;
        setutf8(value, text);
        return true;
      }
      case kExcApply: {
        const std::string text = utf8of(value);
        if (!validformat(text)) break;
        setutf8(value, mFormat);
        setDisplayFormat(formatMode, text);
        return true;
      }
      default: break;
    }
  } else if (attribute == kAttMode) {
    switch (operation) {
      case kExcToNotation:
        tqitemref::finfotofval(kAttDataType, static_cast<ffttype>(modetype(value.getlong())), 0, 0, value);
        return true;
      case kExcToStored: {
        uchar ok = 0;
        const int32_t type = value.getlong(kFirstDataTypeConst, kLastDataTypeConst, &ok);
        const int32_t mode = ok ? modeoftype(type) : -1;
        if (mode < 0) break;
        value.setlong(mode);
        return true;
      }
      case kExcApply: {
        const int32_t old = formatMode;
        formatMode = value.getlong();
        value.setlong(old);
        inval(nullptr);
        return true;
      }
      default: break;
    }
  }
  return tqfEdit::udException(operation, attribute, value);
}

namespace {
// The type of the item a reference names (none: fftNone).
finfotype typeofitem(fldfnxn& ref) {
  finfotype info;
  if (!dmcGetftyp(ref, info, nullptr)) info.type = fftNone;
  return info;
}
}  // namespace

bool tqfEditMask::typeddate(datestamptype& d) const {
  str255 typed = nativeof(mDateFormat);
  fldval::convdfstr(typed, 0);
  // The data as typed, or with the mask's literals among it.
  if (checkdate(nativeof(gettext()), kDateDefault, typed, d)) return true;
  return editmask() != nullptr && checkdate(nativeof(tqfEdit::displaytext()), kDateDefault, typed, d);
}

bool tqfEditMask::convFval(fldval& value, fldfnxn& ref) {
  const finfotype info = typeofitem(ref);
  if (isEmpty()) {
    if (info.type != fftNone) value.setempty(info.type, info.subtype);
    return true;
  }
  if (info.type != kDate || mDateFormat.empty()) return true;
  datestamptype d{};
  if (!typeddate(d)) return false;
  value.setdate(d, info.subtype);
  return true;
}

intptr_t tqfEditMask::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  if (message == kMsgCmpData) {
    const auto* given = reinterpret_cast<const FLDdataBytes*>(lParam);
    if (dataNull || (wParam == kDataBytes && given != nullptr && given->length == 0)) return kDataDifferent;
  }
  return tqfEdit::WndProc(message, wParam, lParam);
}

void tqfEditMask::udSetData(uchar redraw) {
  tqfEdit::udSetData(redraw);
  dataNull = getshown().isnull() ? 1 : 0;
  applymasklimit();
  fldfnxn ref;
  if (editmask() == nullptr || mDateFormat.empty() || !udGetFnXn(ref) || typeofitem(ref).type != kDate) return;
  fldval value;
  if (dmcGetfval(ref, kDate, kDatetime, value) != 0 || value.isnull() || value.isempty()) return;
  datestamptype d{};
  value.getdate(d, kDatetime);
  str255 typed = nativeof(mDateFormat), shown;
  fldval::convdfstr(typed, 0);
  datestr(d, typed, shown);
  // The date as typed through the mask: its characters at the mask's
  // placeholders, the literals left out.
  const std::string display = platformof(shown);
  std::string data;
  for (int32_t i = 0; i < static_cast<int32_t>(display.size()); i++) {
    const int32_t at = editmask()->displayToDataIndex(i);
    if (at < editmask()->placeholders() && editmask()->dataToDisplayIndex(at) == i)
      data.push_back(display[static_cast<size_t>(i)]);
  }
  settext(data);
  (void)dataValid(0, redraw);
  if (redraw) inval(nullptr);
}

bool tqfEditMask::rightjustified() const { return textspec().justification == kJstRight; }

bool tqfEditMask::fitmask(std::string& s) const {
  const EditMask* mask = editmask();
  const auto positions = static_cast<size_t>(mask->placeholders());
  bool refused = false;
  for (bool again = true; again;) {
    // Padded or cut one character at a time: a right-justified field at
    // the front, any other at the end. Cutting a filled position loses it.
    while (s.size() < positions) s.insert(rightjustified() ? s.begin() : s.end(), '\0');
    while (s.size() > positions) {
      const auto cut = rightjustified() ? s.begin() : s.end() - 1;
      if (*cut != '\0') refused = true;
      s.erase(cut);
    }
    again = false;
    for (size_t i = 0; i < s.size(); i++) {
      uchar c = static_cast<uchar>(s[i]);
      if (c == 0) continue;
      if (!mask->validChar(c, static_cast<int32_t>(i))) {
        // The gap is padded and checked again.
        s.erase(i, 1);
        refused = again = true;
        break;
      }
      s[i] = static_cast<char>(c);
    }
  }
  return !refused;
}

bool tqfEditMask::editform(std::string& s, uchar fix) const {
  const EditMask* mask = editmask();
  // Digits dropped on the way (other than zeros) are lost too.
  const auto lost = [](const std::string& dropped) { return dropped.find_first_not_of(std::string("0\0", 2)) != std::string::npos; };
  bool kept = true;
  if (fix && numbersonly()) {
    // A number's integer part ends just before the mask's decimal point;
    // without one in the mask its decimals go.
    const int32_t before = beforepoint();
    const size_t point = s.find(static_cast<char>(dpch));
    size_t end = std::string::npos;
    if (point != std::string::npos && before < 0) {
      kept = !lost(s.substr(point + 1));
      s.resize(point);
    } else if (point != std::string::npos) {
      s.erase(point, 1);
      end = point;
    } else if (before >= 0) {
      end = s.size();
    }
    if (end != std::string::npos) {
      const auto wanted = static_cast<size_t>(before);
      if (end < wanted) {
        s.insert(0, wanted - end, '\0');
      } else {
        kept = kept && !lost(s.substr(0, end - wanted));
        s.erase(0, end - wanted);
      }
      // The decimals fill the places after the point, unfilled at the
      // end: padding the whole at the front would shift them into the
      // integer part.
      const auto positions = static_cast<size_t>(mask->placeholders());
      if (s.size() < positions) {
        s.append(positions - s.size(), '\0');
      } else {
        kept = kept && !lost(s.substr(positions));
        s.resize(positions);
      }
    }
  } else if (fix && (mask->keepLiterals() || !mDateFormat.empty())) {
    // A display form: the mask's literals go, its placeholder characters
    // become unfilled positions.
    std::vector<std::pair<uchar, uchar>> elements;
    for (int16_t at = 0; at < mask->patternLength();) {
      const uchar* entry = mask->pattern() + at;
      elements.emplace_back(entry[0], entry[1]);
      const int16_t step = EditMask::PatSize(entry);
      if (step == 0) break;
      at = static_cast<int16_t>(at + step);
    }
    for (size_t i = std::min(s.size(), elements.size()); i-- > 0;) {
      if (static_cast<uchar>(s[i]) != elements[i].second) continue;
      if (elements[i].first == kLiteralKind) s.erase(i, 1);
      else s[i] = '\0';
    }
  }
  return fitmask(s) && kept;
}

bool tqfEditMask::takes(const std::string& text) const {
  if (editmask() == nullptr || (mEmptyAllowed && text.find_first_not_of('\0') == std::string::npos)) return true;
  std::string s = text;
  return editform(s, 1);
}

bool tqfEditMask::dataValid(uchar fix, uchar redraw) {
  if ((mEmptyAllowed && isEmpty()) || editmask() == nullptr || !hasfocus()) return true;
  std::string s = gettext();
  const bool valid = editform(s, fix);
  if (s != gettext()) reform(s);
  if (redraw) inval(nullptr);
  return valid;
}

void tqfEditMask::dataChanged(uchar redraw) {
  // Data refused left the old data in the form it had.
  if (!keptold()) (void)dataValid(1, redraw);
  tqfEdit::dataChanged(redraw);
}

int16_t tqfEditMask::checkValue(uchar fromOk) {
  // A mask not filled keeps the focus (the field beeps); the value form
  // is what is stored.
  editagain();
  if (!getRealData()) return kErrMaskNotFilled;
  const int16_t err = tqfEdit::checkValue(fromOk);
  // A value refused leaves the field being edited: back to the edit form.
  if (err != 0) (void)dataValid(1, 1);
  else mValueForm = hasfocus() && editmask() != nullptr;
  return err;
}

void tqfEditMask::fmtModeFromCrb(crbtype* row, int32_t& mode) { mode = static_cast<int32_t>(row->getlong(kColMode)); }

void tqfEditMask::fmtModeToCrb(crbtype* row, int32_t mode) { row->setlong(kColMode, mode); }

void tqfEditMask::fmtStrFromCrb(crbtype* row, const locptype& loc, std::string& text) {
  int32_t mode = kModeNumber;
  fmtModeFromCrb(row, mode);
  text = storedcolumn(row, kColFormat, loc, formattable(mode));
}

void tqfEditMask::fmtStrToCrb(crbtype* row, const locptype& loc, int32_t mode, const std::string& text) {
  putstoredcolumn(row, kColFormat, loc, formattable(mode), text);
}

void tqfEditMask::maskStrFromCrb(crbtype* row, const locptype& loc, std::string& text) {
  text = storedcolumn(row, kColMask, loc, kMaskTable);
}

void tqfEditMask::maskStrToCrb(crbtype* row, const locptype& loc, const std::string& text) {
  putstoredcolumn(row, kColMask, loc, kMaskTable, text);
}

tqfEditMask* tqfEditMask::makefld(crbtype* row, FLDcreateStruct& create, const locptype& loc) {
  auto* f = new tqfEditMask(&create);
  f->mLoc = loc;
  if (row == nullptr) return f;
  // The entry field's columns first.
  tqfEdit::makefld(row, create, loc, f);
  int32_t mode = kModeNumber;
  fmtModeFromCrb(row, mode);
  std::string text;
  fmtStrFromCrb(row, loc, text);
  f->setDisplayFormat(mode, text);
  maskStrFromCrb(row, loc, text);
  if (!text.empty()) f->setEditMask(text, 0);
  f->setemptyallowed(fmtGetFlag(row, kFlagEmptyAllowed) ? 1 : 0);
  return f;
}

void tqfEditMask::udSaveField(crbtype* row) {
  if (row == nullptr) return;
  tqfEdit::udSaveField(row);
  saveowncolumns(row);
}

void tqfEditMask::saveowncolumns(crbtype* row) {
  row->setlong(kColType, kType);
  fmtModeToCrb(row, formatMode);
  fmtStrToCrb(row, mLoc, formatMode, mFormat);
  maskStrToCrb(row, mLoc, getEditMask());
  fmtSetFlag(row, kFlagEmptyAllowed, mEmptyAllowed);
}

bool tqfEditMask::udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                           fldval& result) {
  const bool own = attribute == kAttFormat || attribute == kAttMask || attribute == kAttMode ||
                   attribute == kAttEmptyAllowed;
  if (subItem != 0 || !own || (operation != kOpGet && operation != kOpAssign && operation != kOpCanAssign))
    return tqfEdit::udAttrib(item, attribute, operation, subItem, params, result);
  if (operation == kOpCanAssign) {
    result.setlong(1);
    return true;
  }
  const auto settext = [&](const std::string& t) {
    result.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(t.data()), static_cast<int32_t>(t.size()), 0);
    return true;
  };
  if (operation == kOpGet) {
    switch (attribute) {
      case kAttFormat: return settext(mFormat);
      case kAttMask: return settext(getEditMask());
      case kAttMode: {
        // The constant whose value is the type (790 character ... 793
        // number, in the constants' own order).
        result.setconstant(kFirstTypeConst, kLastTypeConst, modetype(formatMode));
        return true;
      }
      default:
        result.setlong(mEmptyAllowed);
        return true;
    }
  }
  modified(1);
  fldval v;
  if (item == nullptr || !item->getparmval(1, params, v)) {
    result.setlong(0);
    return true;
  }
  switch (attribute) {
    case kAttFormat: {
      const std::string text = textofvalue(v);
      const bool valid = validformat(text);
      if (valid) setDisplayFormat(formatMode, text);
      result.setlong(valid ? 1 : 0);
      return true;
    }
    case kAttMask: {
      const std::string text = textofvalue(v);
      const bool valid = setEditMask(text, 1);
      setSelection(0, 0);
      result.setlong(text.empty() || valid ? 1 : 0);
      return true;
    }
    case kAttMode: {
      int32_t type = v.getlong(kFirstTypeConst, kLastTypeConst, nullptr);
      if (type == 0) type = v.getlong();
      const int32_t mode = modeoftype(type);
      if (mode < 0) {
        result.setlong(0);
        return true;
      }
      if (mode != formatMode && (state(2) & kState2Design)) mFormat.clear();
      formatMode = mode;
      inval(nullptr);
      result.setlong(1);
      return true;
    }
    default:
      mEmptyAllowed = v.getlong() != 0 ? 1 : 0;
      result.setlong(1);
      return true;
  }
}
