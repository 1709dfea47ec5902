// Masked entry fields: the mask with its date format, the value shown
// through a display format while the field has no focus, the leave refused
// while the mask is not filled, the class record's columns and the
// notation.

#include "fields/tqfeditmask.h"

#include <cstdlib>

#include "core/data/crbtype.h"
#include "core/text/dispfmt.h"
#include "core/text/machine.h"
#include "core/util/keys.h"
#include "core/util/resources.h"
#include "core/text/editmask.h"
#include "engine/notation/tqitemref.h"
#include "fields/stdfields.h"
#include "fields/tqfpush.h"
#include "platform/textdraw.h"

namespace {

constexpr int16_t kErrMaskNotFilled = 1;
constexpr int32_t kCalcKind = 16;
// The extra-properties row's flags column and the bit of emptyAllowed.
constexpr short kExtraFlags = 2;
constexpr int32_t kFlagEmptyAllowed = 0x1;
constexpr short kAttFormat = 724;
constexpr short kAttMask = 725;
constexpr short kAttMode = 726;
constexpr short kAttEmptyAllowed = 927;
// The constants of the format modes' data types, and the types.
constexpr short kFirstTypeConst = 790, kLastTypeConst = 793;
constexpr int32_t kModeTypes[] = {kNumber, kDate, kBoolean, kCharacter};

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

// A column holding a stored form, as the calculation of a text.
std::string readstored(crbtype* row, short col, const locptype& loc) {
  fldval* calc = nullptr;
  row->getfvalp(col, calc, 0);
  fldval text;
  if (calc == nullptr || !FLDtextcalctext(*calc, loc, text)) return std::string();
  return tqfEditMask::fromstoredform(textofvalue(text));
}

void writestored(crbtype* row, short col, const locptype& loc, const std::string& text) {
  const std::string stored = tqfEditMask::storedform(text);
  fldval calc;
  if (stored.empty() || calc.toksetcalc(loc, kCalcKind, kCsetPlatform, reinterpret_cast<const uchar*>(stored.data()),
                                        static_cast<int32_t>(stored.size())) != 0)
    calc.setbinary(fftCalculation, nullptr, 0, 0);
  row->putfval(col, calc);
}

}  // namespace

tqfEditMask::tqfEditMask(FLDcreateStruct* create) : tqfEdit(kKind, create) {}

std::string tqfEditMask::storedform(const std::string& text) { return text.empty() ? std::string() : "1" + text; }

std::string tqfEditMask::fromstoredform(const std::string& stored) {
  if (!stored.empty() && stored[0] == '1') return stored.substr(1);
  return std::string();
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
  const bool valid = setInputMask(nativeof(text), 0, message);
  inval(nullptr);
  return valid;
}

std::string tqfEditMask::getEditMask() const {
  if (mMaskText.empty()) return std::string();
  return mDateFormat.empty() ? mMaskText : mMaskText + "~" + mDateFormat + "~";
}

void tqfEditMask::setDisplayFormat(int32_t mode, const std::string& format) {
  mMode = mode;
  mFormat = format;
  inval(nullptr);
}

bool tqfEditMask::getRealData() const {
  if (editmask() == nullptr) return true;
  if (mEmptyAllowed && isEmpty()) return true;
  return static_cast<int32_t>(gettext().size()) >= editmask()->placeholders();
}

std::string tqfEditMask::formatted() const {
  mColour = 0;
  const std::string value = tqfEdit::displaytext();
  if (mFormat.empty()) return value;
  const str255 format = nativeof(mFormat);
  str255 message, out;
  int32_t colour = 0;
  fldval v;
  v.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(gettext().data()), static_cast<int32_t>(gettext().size()),
            0);
  switch (mMode) {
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
    default:
      // Dates show as they are typed.
      return value;
  }
  mColour = static_cast<uint32_t>(colour);
  return platformof(out);
}

void tqfEditMask::setFocus() {
  tqfEdit::setFocus();
  // A field that is not right-justified types over what it holds.
  mOverwrite = textspec().justification != kJstRight ? 1 : 0;
}

bool tqfEditMask::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg != kWMkeyDown || k == nullptr || editmask() == nullptr || !editable())
    return tqfEdit::key(hwnd, msg, k, mayRunMethods);
  const uchar c = k->getpchar();
  if (c == dpch && !k->iscontrol() && hasfocus() && decimalkey()) return true;
  const int32_t size = static_cast<int32_t>(gettext().size());
  // Overwrite: a character typed at a filled position takes its place.
  if (mOverwrite && c >= ' ' && !k->iscontrol() && selfirst() == sellast() && selfirst() < size)
    setSelection(selfirst(), selfirst() + 1);
  return tqfEdit::key(hwnd, msg, k, mayRunMethods);
}

bool tqfEditMask::decimalkey() {
  EditMask* mask = editmask();
  const int32_t point = mask->findDpch();
  if (point < 0) return false;
  // The digits typed so far line up before the decimal point.
  int32_t before = 0;
  while (before < mask->placeholders() && mask->dataToDisplayIndex(before) < point) before++;
  std::string digits = gettext();
  if (static_cast<int32_t>(digits.size()) > before) {
    bellp();
  } else {
    digits.insert(0, static_cast<size_t>(before) - digits.size(), '0');
    bool fits = true;
    for (int32_t i = 0; i < before && fits; i++) {
      uchar d = static_cast<uchar>(digits[static_cast<size_t>(i)]);
      fits = mask->validChar(d, i) != 0;
    }
    if (fits) settypedtext(digits);
    else bellp();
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

int16_t tqfEditMask::checkValue(uchar fromOk) {
  // A mask not filled keeps the focus (the field beeps).
  if (!getRealData()) return kErrMaskNotFilled;
  return tqfEdit::checkValue(fromOk);
}

tqfEditMask* tqfEditMask::makefld(crbtype* row, FLDcreateStruct& create, const locptype& loc) {
  auto* f = new tqfEditMask(&create);
  f->mLoc = loc;
  if (row == nullptr) return f;
  f->setDisplayFormat(row->getlong(kColMode), readstored(row, kColFormat, loc));
  if (const std::string mask = readstored(row, kColMask, loc); !mask.empty()) f->setEditMask(mask, 0);
  f->setemptyallowed((FLDgetrowlong(row, kColExtra, kExtraFlags) & kFlagEmptyAllowed) ? 1 : 0);
  return f;
}

void tqfEditMask::udSaveField(crbtype* row) {
  row->setlong(kColType, kType);
  row->setlong(kColMode, mMode);
  writestored(row, kColFormat, mLoc, mFormat);
  writestored(row, kColMask, mLoc, getEditMask());
  fldval password;
  FLDgetrowvalue(row, kColExtra, 1, password);
  if (password.gettype() != kCharacter) password.setempty(kCharacter, 0);
  std::vector<fldval> extra(2);
  extra[0].makefrom(password);
  const int32_t flags = FLDgetrowlong(row, kColExtra, kExtraFlags);
  extra[1].setlong(mEmptyAllowed ? flags | kFlagEmptyAllowed : flags & ~kFlagEmptyAllowed);
  FLDputrow(row, kColExtra, extra);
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
        const int32_t type = kModeTypes[mMode >= 0 && mMode <= 3 ? mMode : 0];
        // The constant whose value is the type (790 character ... 793
        // number, in the constants' own order).
        result.setlong(type);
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
      const str255 format = nativeof(text);
      str255 message;
      bool valid = true;
      if (mMode == kModeNumber) valid = NumberFormat(format).FormatValid(message);
      else if (mMode == kModeBoolean) valid = BoolFormat(format).FormatValid(message);
      else if (mMode == kModeCharacter) valid = TextFormat(format).FormatValid(message);
      if (valid) setDisplayFormat(mMode, text);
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
      int32_t mode = -1;
      if (type == kCharacter) mode = kModeCharacter;
      else if (type == kBoolean) mode = kModeBoolean;
      else if (type == kDate) mode = kModeDate;
      else if (type == kNumber || type == kInteger) mode = kModeNumber;
      if (mode < 0) {
        result.setlong(0);
        return true;
      }
      if (mode != mMode && (state(2) & kState2Design)) mFormat.clear();
      mMode = mode;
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
