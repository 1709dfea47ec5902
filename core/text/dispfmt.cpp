// Display formats: parsing a format text into number, text and boolean
// sections, checking it, applying each kind of section to a value, and
// getchar, which renders any value through a format.

#include "core/text/dispfmt.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "core/text/dates.h"
#include "core/text/locdata.h"
#include "core/text/machine.h"
#include "core/text/number.h"
#include "core/util/handle.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "platform/errors.h"

namespace {

// The predefined constants that name the colours of a format.
constexpr short kFirstColourConstant = 430;
constexpr short kLastColourConstant = 445;

// At most this many decimal and integer digits together are shown.
constexpr int kMaxSignificant = 16;

// The three digit positions differ when there is no digit to show: '0' writes a zero, '?' a blank
// and '#' nothing.
bool isdigitpos(uchar c) { return c == '0' || c == '#' || c == '?'; }
bool istextpos(uchar c) { return c == '@' || c == '&'; }

// Parses a format text into the sections of a container.
template <class SEC, int N>
void parseformat(const strxxx& format, SEC* (&sections)[N], uchar& empty, uchar& valid, uchar& tooLong) {
  // Both flags are set before anything is parsed, so the sections stay as they were and
  // validformat reports the length without looking for a section error.
  if (format.len() > kFmtMaxLength) {
    valid = 0;
    tooLong = 1;
    return;
  }
  str255 text(format);
  text.convcset(kCsetPlatform);
  uchar buf[kFmtMaxLength + 1];
  // The length is read after the conversion and bounded once more, so that buf keeps room for the
  // closing zero that FormatRead stops at.
  const int n = std::min<int>(text.len(), kFmtMaxLength);
  std::memcpy(buf, text.chars(), n);
  buf[n] = 0;
  FormatRead rd(buf);
  // ParseSection leaves the reader on the ';' that ended it, and its first GetNextToken steps past
  // that character. Text after the Nth section is not read.
  for (int i = 0; i < N && *rd.GetFormatPtr(); ++i) {
    SEC* sec = new SEC;
    sections[i] = sec;
    if (!sec->ParseSection(rd)) {
      valid = 0;  // the failed section stays, so that its error can be shown
      return;
    }
    // An empty section becomes a null entry, because the containers choose a fallback by testing
    // for null. In "0;;" the negative entry stays null, so negative numbers use the first section.
    if (sec->FmtSecEmpty()) {
      delete sec;
      sections[i] = nullptr;
    } else {
      empty = 0;
    }
  }
}

template <class SEC, int N>
void freesections(SEC* (&sections)[N]) {
  for (SEC*& sec : sections) {
    delete sec;
    sec = nullptr;
  }
}

// The message comes from the first section that holds an error code. For a valid format it is left
// empty.
template <class SEC, int N>
bool validformat(uchar valid, uchar tooLong, SEC* const (&sections)[N], strxxx& message) {
  message.clear();
  if (valid) return true;
  if (!tooLong) {
    for (const SEC* sec : sections) {
      if (sec && sec->error()) {
        sec->GetErrorStr(message);
        return false;
      }
    }
  }
  // Too long; also a section whose compiled text did not fit, which has no
  // error code of its own.
  rstr(kErrFmtTooLong, message);
  return false;
}

}  // namespace

// ------------------------------------------------------------ format modes

int32_t convffttofmtmode(ffttype t) {
  switch (t) {
    case kCharacter: return kFmtModeCharacter;
    case kBoolean: return kFmtModeBoolean;
    case kDate: return kFmtModeDate;
    // Both numeric types share one mode, so the way back through convfmtmodetofft gives kNumber
    // for an integer too.
    case kNumber:
    case kInteger: return kFmtModeNumber;
    default: return -1;
  }
}

ffttype convfmtmodetofft(int32_t mode) {
  switch (mode) {
    case kFmtModeNumber: return kNumber;
    case kFmtModeDate: return kDate;
    case kFmtModeBoolean: return kBoolean;
    case kFmtModeCharacter: return kCharacter;
    default: return fftNone;
  }
}

// ------------------------------------------------------------ reading

uchar FormatRead::GetNextToken() {
  // The first call returns the character the reader stands on and later calls step forward first.
  // The closing zero is not passed, so repeated calls at the end keep returning 0.
  if (!mStarted)
    mStarted = 1;
  else if (*mPtr)
    ++mPtr;
  return *mPtr;
}

// Copies quoted text up to the next quote of either kind, so a literal opened with ' also ends at
// ". The reader stays on the closing quote, which the next GetNextToken skips because mStarted is
// set. The result is 0 when the text ends before a closing quote.
uchar FormatRead::GetLiteral(uchar* buffer, int32_t size) {
  mStarted = 1;
  if (*mPtr) ++mPtr;  // past the opening quote
  int32_t n = 0;
  while (*mPtr && *mPtr != '"' && *mPtr != '\'') {
    // Characters beyond the buffer are skipped rather than stored, but reading goes on to the
    // closing quote so that parsing resumes in the right place.
    if (n < size - 1) buffer[n++] = *mPtr;
    ++mPtr;
  }
  if (size > 0) buffer[n] = 0;
  return *mPtr;
}

// Looks the bracketed name up among the colour constants and returns the value of the first match.
// An empty or unknown name gives 0, which ParseSection reports as a colour error. The reader is
// left on the ']'.
int32_t FormatRead::GetColor() {
  mStarted = 1;
  if (*mPtr) ++mPtr;  // past the '['
  str80 name;
  name.setcset(kCsetPlatform);
  while (*mPtr && *mPtr != ']') {
    name.concat(*mPtr, kCsetPlatform);  // cut at the capacity
    ++mPtr;
  }
  if (name.empty()) return 0;
  for (short n = kFirstColourConstant; n <= kLastColourConstant; ++n) {
    str255 constant;
    fldval::getpreconst(n, constant);
    if (constant.empty()) continue;
    // A constant's name also matches without its first character (its prefix letter).
    str255 rest;
    rest.copy(constant, 2, static_cast<short>(constant.len() - 1));
    if (name.compare(constant, 1) == 0 || (!rest.empty() && name.compare(rest, 1) == 0)) {
      int32_t v = 0;
      fldval::cfmpreconst(n, v);
      return v;
    }
  }
  return 0;
}

// ------------------------------------------------------------ writing

FormatWrite::FormatWrite(strxxx& s)
    : mStringMode(1), mString(&s), mBuffer(nullptr), mCapacity(s.capacity()), mIndex(0) {
  // Writing continues after the text the string already holds, so a caller that wants a fresh
  // result clears it first. Text that cannot be converted is dropped, since one string cannot mix
  // character sets.
  if (!s.convcset(kCsetPlatform)) s.clear();
  s.setcset(kCsetPlatform);
  mBuffer = s.chars();
  mIndex = s.len();
}

FormatWrite::FormatWrite(uchar* buffer, int32_t capacity)
    : mStringMode(0), mString(nullptr), mBuffer(buffer), mCapacity(buffer && capacity > 0 ? capacity : 0), mIndex(0) {}

void FormatWrite::AppendCh(uchar c) {
  // A character that does not fit is dropped and noted in mOverflow. The caller is not stopped, so
  // a long result ends up cut at the capacity.
  if (mIndex >= mCapacity) {
    mOverflow = 1;
    return;
  }
  mBuffer[mIndex++] = c;
  // The bytes go straight into the string's buffer, so its length has to be kept in step by hand.
  if (mStringMode) mString->setlen(static_cast<short>(mIndex));
}

void FormatWrite::InsertCh(uchar c, int32_t pos) {
  // A position equal to mIndex is allowed and appends at the end.
  if (pos < 0 || pos > mIndex) return;
  if (mIndex >= mCapacity) {
    mOverflow = 1;
    return;
  }
  // The two ranges overlap by all but one byte, which memmove allows and memcpy does not.
  std::memmove(mBuffer + pos + 1, mBuffer + pos, mIndex - pos);
  mBuffer[pos] = c;
  ++mIndex;
  if (mStringMode) mString->setlen(static_cast<short>(mIndex));
}

// ------------------------------------------------------------ sections

bool GenFmtSec::StoreCode(uchar c) {
  if (mLength + 1 > kFmtTextSize) {
    mOverflow = 1;
    return false;
  }
  mText[mLength++] = c;
  return true;
}

// A literal is stored as a backslash and the character, so that a literal '0' is not taken for a
// digit position when the text is walked. Both bytes are stored or neither, since a lone backslash
// would take the next code as its literal.
void GenFmtSec::AddLiteral(uchar c) {
  if (mLength + 2 > kFmtTextSize) {
    mOverflow = 1;
    return;
  }
  mText[mLength++] = '\\';
  mText[mLength++] = c;
}

void GenFmtSec::AddSpecial(uchar c) { StoreCode(c); }

bool GenFmtSec::ParseSpecific(uchar, FormatRead&) { return false; }

// An overflow makes the section invalid without setting an error code, which is why validformat
// has a message for that case.
bool GenFmtSec::CheckValid() { return !mOverflow; }

void GenFmtSec::SetFmtError(int32_t code, uchar ch) {
  // The first error is kept, so a later check cannot hide the cause that was found first.
  if (mError) return;
  mError = code;
  mErrorChar = ch;
}

void GenFmtSec::GetErrorStr(strxxx& s) const {
  rstr(mError, s);
  // Errors that concern no particular character carry 0 here and show the resource text alone.
  if (mErrorChar) s.insertstr(str15(mErrorChar, kCsetPlatform));
}

// Handles the syntax shared by the section kinds and passes other characters to ParseSpecific. A
// ';' inside quotes or after a backslash does not end the section, because those cases consume it
// before the switch sees it.
bool GenFmtSec::ParseSection(FormatRead& rd) {
  for (;;) {
    const uchar c = rd.GetNextToken();
    switch (c) {
      case 0:
      case ';':
        // CheckValid does more than test: for a number section it also turns trailing commas into
        // scaling codes, so it has to run before the section renders a value.
        return mError == 0 && CheckValid();
      case ' ':
        AddLiteral(' ');
        break;
      case '"':
      case '\'': {
        // Room for more than a section can hold, so a longer literal still overflows.
        uchar literal[kFmtTextSize + 1];
        rd.GetLiteral(literal, sizeof literal);
        for (const uchar* p = literal; *p; ++p) AddLiteral(*p);
        break;
      }
      case '\\': {
        // A backslash that ends the text escapes nothing.
        const uchar next = rd.GetNextToken();
        if (next) AddLiteral(next);
        break;
      }
      case '[': {
        // The colour applies to the whole section wherever it stands, and a later one replaces an
        // earlier one.
        const int32_t colour = rd.GetColor();
        if (colour == 0) {
          SetFmtError(kErrFmtColour, 0);
          return false;
        }
        mColour = colour;
        break;
      }
      case 'P':
      case 'p':
        // The stored 'p' marks where padding goes, while the character after it is kept in mFill
        // and not in the text. If the format ends right after the 'p', mFill is 0 and nothing is
        // padded.
        AddSpecial('p');
        mFill = rd.GetNextToken();
        break;
      default:
        if (!ParseSpecific(c, rd)) {
          SetFmtError(kErrFmtChar, c);
          return false;
        }
        break;
    }
  }
}

// ------------------------------------------------------------ number sections

void NumFmtSec::AddSpecial(uchar c) {
  // The index is taken before StoreCode moves mLength on. CheckCommas compares against it to tell
  // grouping commas from scaling commas.
  const int16_t at = mLength;
  if (StoreCode(c)) mLastSpecial = at;
}

bool NumFmtSec::ParseSpecific(uchar c, FormatRead& rd) {
  switch (c) {
    case '0':
    case '#':
    case '?':
      AddSpecial(c);
      // The exponent is tested first because mHasPoint stays set after the point. "0.00E+00"
      // counts one integer, two decimal and two exponent digits.
      if (mHasExponent)
        ++mExpDigits;
      else if (mHasPoint)
        ++mDecDigits;
      else
        ++mIntDigits;
      return true;
    case '.':
      AddSpecial(c);
      mHasPoint = 1;
      return true;
    case ',':
      // StoreCode is called directly so that a comma does not move mLastSpecial. Otherwise a
      // trailing comma would count as the last position and could not be recognised as a scaling
      // comma.
      StoreCode(c);
      ++mCommas;
      return true;
    case '%':
      // The sign is shown as a literal, and the flag makes ExtractDigits multiply the value by
      // 100.
      AddLiteral(c);
      mPercent = 1;
      return true;
    case 'E':
    case 'e': {
      AddSpecial(c);
      mHasExponent = 1;
      // The sign is required and is consumed here without being stored. With '+' both signs of an
      // exponent are shown, with '-' just the negative one.
      const uchar sign = rd.GetNextToken();
      if (sign == '+') {
        mExponentSign = 1;
      } else if (sign == '-') {
        mExponentSign = 0;
      } else {
        SetFmtError(kErrFmtExpSign, 0);
        return false;
      }
      return true;
    }
    case '$':
    case '(':
    case ')':
    case '+':
    case '-':
      AddLiteral(c);
      return true;
    default:
      return false;
  }
}

// Separates the two uses of a comma and checks the grouping ones. In "#,##0," the last comma
// follows the final position, so it becomes '>' and divides by 1000. The first has three integer
// positions after it and stays a grouping comma.
bool NumFmtSec::CheckCommas() {
  // Commas after the last position are scaling commas.
  for (int i = 0; i < mLength; i += ItemSize(i)) {
    if (mText[i] == ',' && i > mLastSpecial) {
      mText[i] = '>';
      ++mScale;
      --mCommas;
    }
  }
  if (mCommas <= 0) return true;
  // Grouping commas need integer positions to group, so a format that has commas but no such
  // positions is refused.
  bool bad = mIntDigits == 0;
  int toCome = mIntDigits;  // integer digit positions after the current item
  bool inInteger = true;
  bool seenDigit = false;
  for (int i = 0; i < mLength && !bad; i += ItemSize(i)) {
    const uchar c = mText[i];
    if (c == '\\') continue;
    if (c == '.' || c == 'E' || c == 'e') {
      inInteger = false;
    } else if (isdigitpos(c)) {
      seenDigit = true;
      if (inInteger) --toCome;
    } else if (c == ',') {
      // A grouping comma needs a position before it and a multiple of three integer positions
      // after it. "#,##0" has three to come and passes, "#,#0" has two and fails. A comma among
      // the decimals fails because none are left.
      if (!seenDigit || toCome <= 0 || toCome % 3 != 0) bad = true;
    }
  }
  if (bad) {
    SetFmtError(kErrFmtComma, 0);
    return false;
  }
  return true;
}

bool NumFmtSec::CheckFloat() {
  if (!mHasExponent) return true;
  if (mExpDigits == 0) {
    SetFmtError(kErrFmtExpDigits, 0);
    return false;
  }
  // Exponent notation yields one digit before the point, so the format must offer exactly one
  // integer position.
  if (mIntDigits != 1) {
    SetFmtError(kErrFmtExpInt, 0);
    return false;
  }
  return true;
}

bool NumFmtSec::CheckValid() {
  const bool commas = CheckCommas();
  const bool exponent = commas && CheckFloat();
  return commas && exponent && !mOverflow;
}

void NumFmtSec::ExtractDigits(int64_t v, strxxx& ints) const {
  // The caller passes a widened 32-bit value, so negating the most negative one and multiplying by
  // 100 both stay within 64 bits.
  int64_t m = v < 0 ? -v : v;
  if (mPercent) m *= 100;
  // Integer division drops the remainder: 1999 with one scaling comma gives 1.
  for (int i = 0; i < mScale && m; ++i) m /= 1000;
  ints.clear();
  ints.setcset(kCsetNeutral);
  // Zero has no digits, which leaves the choice to the positions: '0' shows a zero and '#' shows
  // nothing.
  if (m == 0) return;
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, m);
  ints.set(buf, static_cast<short>(r.ptr - buf), kCsetNeutral);
}

// Splits the value into integer digits, decimals and a signed exponent for NumFmtPrint. It returns
// false for values it will not show: not a number, infinity, or 1e100 and above once the percent
// factor is applied.
bool NumFmtSec::ExtractDigits(double x, strxxx& ints, strxxx& decs, strxxx& exp) const {
  ints.clear();
  decs.clear();
  exp.clear();
  x = std::fabs(x);
  // Not a number has no digits to show.
  if (std::isnan(x)) return false;
  if (mPercent) x *= 100;
  if (!(x < 1e100)) return false;
  for (int i = 0; i < mScale; ++i) x /= 1000;

  const char* format = mHasExponent ? "%#.*e" : "%#.*f";
  char buf[kRealTextSize];
  short d = std::min<short>(mDecDigits, kMaxSignificant);
  int len = 0;
  int pointAt = 0;  // where the integer digits end: the point, the 'e' or the end
  int intLen = 0;   // the number of integer digits; a lone 0 is none
  // Renders the number with d decimals and finds the end of its integer digits. It is a lambda
  // because changing d requires a new rendering and new measurements.
  auto measure = [&] {
    len = frealtoch(buf, format, x, d);
    pointAt = 0;
    while (pointAt < len && buf[pointAt] != '.' && buf[pointAt] != 'e') ++pointAt;
    // Counting a lone 0 as no digit lets "#.00" show 0.5 as ".50", with the decimal character of
    // the locale.
    intLen = pointAt == 1 && buf[0] == '0' ? 0 : pointAt;
  };
  measure();
  // The integer digits have first claim on the digit limit. A value with 12 integer digits and a
  // format with 6 decimals leaves room for 4, so it is rendered again with 4 decimals and rounded
  // there.
  const int room = intLen > kMaxSignificant ? 0 : kMaxSignificant - intLen;
  if (room < d) {
    d = static_cast<short>(room);
    measure();
  }
  ints.set(buf, static_cast<short>(intLen), kCsetNeutral);
  int at = pointAt;
  if (at < len && buf[at] == '.') {
    const int decStart = ++at;
    while (at < len && buf[at] != 'e') ++at;
    // Trailing zeros are removed so that the format decides about them: for 1.50 just "5" remains,
    // which "0.00" shows as 1.50 and "0.0#" as 1.5.
    int decEnd = at;
    while (decEnd > decStart && buf[decEnd - 1] == '0') --decEnd;
    decs.set(buf + decStart, static_cast<short>(decEnd - decStart), kCsetNeutral);
  }
  if (mHasExponent) {
    if (at >= len || buf[at] != 'e') return false;
    ++at;
    char sign = '+';
    if (at < len && (buf[at] == '+' || buf[at] == '-')) sign = buf[at++];
    while (at < len && buf[at] == '0') ++at;  // an exponent of 0 has no digits
    // The exponent is handed over as its sign followed by digits without leading zeros, so "e+05"
    // becomes "+5". NumFmtPrint takes the sign off again.
    exp.set(static_cast<uchar>(sign), kCsetNeutral);
    exp.concat(buf + at, static_cast<short>(len - at), kCsetNeutral);
  }
  return true;
}

// Walks the section text and takes digits from the three strings. Integer and exponent digits are
// aligned to the right of their positions, decimals to the left. The text is added to what out
// already holds.
bool NumFmtSec::NumFmtPrint(const strxxx& ints, const strxxx& decs, const strxxx& exp, strxxx& out,
                            uchar minus) const {
  FormatWrite w(out);
  const uchar* intp = ints.chars();
  const int nInt = ints.len();
  int iInt = 0;
  int kInt = mIntDigits;
  const uchar* decp = decs.chars();
  const int nDec = decs.len();
  int iDec = 0;
  const uchar* expp = exp.chars();
  int nExp = exp.len();
  uchar expSign = '+';
  if (nExp > 0 && (expp[0] == '+' || expp[0] == '-')) {
    expSign = expp[0];
    ++expp;
    --nExp;
  }
  int iExp = 0;
  int kExp = mExpDigits;

  bool started = false;     // the first digit position or point has been reached
  bool expStarted = false;  // the first exponent digit position has been reached
  bool inDecimals = false;
  bool inExponent = false;
  bool digitWritten = false;
  bool blankWritten = false;
  int padPlaces = 0;
  int padPos = -1;

  for (int i = 0; i < mLength; i += ItemSize(i)) {
    const uchar c = mText[i];
    if (c == '\\') {
      if (i + 1 < mLength) w.AppendCh(mText[i + 1]);
      continue;
    }
    const bool digit = isdigitpos(c);
    // The minus sign waits for the first digit position or the point, so literals before it come
    // first: -5 through "$0" gives "$-5".
    if (!started && (digit || c == '.')) {
      started = true;
      if (minus) w.AppendCh('-');
      // Digits beyond the integer positions are shown in front of them.
      for (; nInt - iInt > kInt; ++iInt) {
        w.AppendCh(intp[iInt]);
        // The place is the digit's number counted from the right. The format's own commas cover
        // the lower places, so extra ones start at place 7. For 1234567 and "#,##0" the loop
        // writes "1,23" and the positions add "4,567".
        const int place = nInt - iInt;
        if (mCommas > 0 && place >= 7 && (place - 7) % 3 == 0) w.AppendCh(coch);
        digitWritten = true;
      }
    }
    if (digit && inExponent && !expStarted) {
      expStarted = true;
      // Exponent digits beyond the positions go in front of the first one, so an exponent of 12 is
      // shown whole by "E+0".
      for (; nExp - iExp > kExp; ++iExp) w.AppendCh(expp[iExp]);
    }
    switch (c) {
      case '0':
      case '#':
      case '?':
        if (inExponent) {
          // A digit is taken once the digits left are at least as many as the positions left. An
          // exponent of 5 with "00" gives '0' first and then '5'.
          if (iExp < nExp && nExp - iExp >= kExp)
            w.AppendCh(expp[iExp++]);
          else if (c != '#')
            w.AppendCh(c == '0' ? '0' : ' ');
          if (kExp > 0) --kExp;
        } else if (inDecimals) {
          if (iDec < nDec)
            w.AppendCh(decp[iDec++]);
          else if (c != '#')
            w.AppendCh(c == '0' ? '0' : ' ');
        } else {
          // The same right alignment applies here: 5 through "000" finds fewer digits than
          // positions twice, writes two zeros and then the 5.
          if (iInt < nInt && nInt - iInt >= kInt) {
            const uchar d = intp[iInt++];
            w.AppendCh(d);
            (d == ' ' ? blankWritten : digitWritten) = true;
          } else if (c == '0') {
            w.AppendCh('0');
            digitWritten = true;
          } else if (c == '?') {
            w.AppendCh(' ');
            blankWritten = true;
          } else {
            // An unused '#' writes nothing but is counted, so that the fill character can make up
            // its width later.
            ++padPlaces;
          }
          if (kInt > 0) --kInt;
        }
        break;
      case ',':
        // A grouping comma is shown after a digit and becomes a blank after blank positions.
        // Otherwise it counts as a place to pad. So 12 through "#,##0" is "12", not ",12".
        if (digitWritten)
          w.AppendCh(coch);
        else if (blankWritten)
          w.AppendCh(' ');
        else
          ++padPlaces;
        break;
      case '.':
        w.AppendCh(dpch);
        inDecimals = true;
        break;
      case 'E':
      case 'e':
        w.AppendCh(c);
        if (expSign == '-' || mExponentSign) w.AppendCh(expSign);
        inExponent = true;
        kExp = mExpDigits;
        break;
      case 'p':
        padPos = w.CurrentIndex();
        break;
      default:  // '>' and anything else shows nothing
        break;
    }
  }
  // Filling waits until the end because the number of unused places is not known earlier. For 12
  // and "p*#,##0" two '#' and the comma are unused, which gives "***12".
  if (mFill && padPos >= 0)
    for (int j = 0; j < padPlaces; ++j) w.InsertCh(mFill, padPos);
  // A result longer than the string is cut, not refused.
  return true;
}

bool NumFmtSec::NumFmtValue(int32_t v, strxxx& out, uchar minus) const {
  str80 ints;
  str255 none;
  // The value is widened before its sign is dropped, because the magnitude of the most negative
  // 32-bit integer does not fit in 32 bits.
  ExtractDigits(static_cast<int64_t>(v), ints);
  return NumFmtPrint(ints, none, none, out, minus);
}

bool NumFmtSec::NumFmtValue(double x, strxxx& out, uchar minus) const {
  str255 ints;
  str255 decs;
  str15 exp;
  if (!ExtractDigits(x, ints, decs, exp)) return false;
  return NumFmtPrint(ints, decs, exp, out, minus);
}

// ------------------------------------------------------------ text sections

bool TxtFmtSec::ParseSpecific(uchar c, FormatRead&) {
  switch (c) {
    case '@':
    case '&':
      AddSpecial(c);
      ++mPositions;
      return true;
    case '<':
      // This code sets a flag and stores nothing, so it works for the whole section wherever it is
      // written.
      mLeftAlign = 1;
      return true;
    case 'U':
    case 'u':
      AddSpecial(c);
      mUpper = 1;
      // Each case letter switches the other off, so the last one in the section decides for the
      // whole value.
      mLower = 0;
      return true;
    case 'L':
    case 'l':
      AddSpecial(c);
      mLower = 1;
      mUpper = 0;
      return true;
    case 'X':
    case 'x':
      mTruncate = 1;
      return true;
    default:
      return false;
  }
}

bool TxtFmtSec::CheckValid() { return GenFmtSec::CheckValid(); }

uchar TxtFmtSec::MapCase(uchar c) const {
  if (mUpper) return uppc(c, kCsetPlatform);
  if (mLower) return lowc(c, kCsetPlatform);
  return c;
}

// Places the characters in the '@' and '&' positions, to the right unless the section is
// left-aligned. Through "@@@", "ab" becomes " ab", or "ab " when left-aligned. Case mapping
// applies to the value, not to literals or the fill character.
int32_t TxtFmtSec::TxtFmtValue(const uchar* data, int32_t n, uchar* out, int32_t capacity) const {
  if (!data || n < 0) n = 0;
  FormatWrite w(out, capacity);
  int32_t k = mPositions;  // positions still to fill
  int32_t left = n;        // characters still to place
  int32_t at = 0;          // the next character
  bool started = false;
  // An unfilled '@' is a blank even if a fill character is set. An unfilled '&' shows the fill
  // character, or nothing without one.
  auto empty = [&](uchar code) {
    if (code == '@')
      w.AppendCh(' ');
    else if (mFill)
      w.AppendCh(mFill);
  };
  for (int i = 0; i < mLength; i += ItemSize(i)) {
    const uchar c = mText[i];
    const bool literal = c == '\\';
    const bool position = !literal && istextpos(c);
    // Surplus characters are dealt with once, at the first position. A section without positions
    // does this at its first item, so the value comes before its literals.
    if (!started && (position || mPositions == 0)) {
      started = true;
      if (left > k) {
        const int32_t surplus = left - k;
        if (!mTruncate) {
          // Without truncation the surplus goes in front: "abcde" through "@@@" writes "ab" here
          // and "cde" in the positions. With truncation the result is "cde", or "abc" when
          // left-aligned.
          for (int32_t j = 0; j < surplus; ++j) w.AppendCh(MapCase(data[at++]));
          left -= surplus;
        } else if (!mLeftAlign) {
          at += surplus;  // the leading characters that do not fit are dropped
          left -= surplus;
        }
      }
    }
    if (literal) {
      if (i + 1 < mLength) w.AppendCh(mText[i + 1]);
      continue;
    }
    if (!position) continue;  // case letters and the padding position
    if (mLeftAlign) {
      if (left > 0) {
        w.AppendCh(MapCase(data[at++]));
        --left;
      } else {
        empty(c);
      }
    } else if (left > 0 && left >= k) {
      const uchar d = data[at++];
      --left;
      if (d != 0)
        w.AppendCh(MapCase(d));
      else if (mFill)
        w.AppendCh(mFill);
    } else {
      empty(c);
    }
    --k;
  }
  return w.CurrentIndex();
}

// ------------------------------------------------------------ boolean sections

bool BolFmtSec::ParseSpecific(uchar c, FormatRead&) {
  // The codes '1', 't' and 'y' give fixed single characters, while 'T', 'Y' and 'O' give words
  // from the locale data.
  switch (c) {
    case '1':
    case 't':
    case 'y':
    case 'T':
    case 'Y':
    case 'O':
      AddSpecial(c);
      ++mCodes;
      return true;
    default:
      return false;
  }
}

bool BolFmtSec::CheckValid() { return GenFmtSec::CheckValid(); }

void BolFmtSec::TFString(short state, str80& word) {
  word.clear();
  word.setcset(kCsetPlatform);
  // Another state leaves the word empty, so the caller needs no separate test.
  if (state == kBoolTrue || state == kBoolFalse)
    gLOCdata().readDataItem(state == kBoolTrue ? kLocTrue : kLocFalse, word, kCsetPlatform, 0);
}

void BolFmtSec::YesNoString(short state, str80& word) {
  word.clear();
  word.setcset(kCsetPlatform);
  if (state != kBoolTrue && state != kBoolFalse) return;
  // As a button text (first '&' removed), then in upper case.
  gLOCdata().readDataItem(state == kBoolTrue ? kLocYes : kLocNo, word, kCsetPlatform, 1);
  word.convcase(1);
}

void BolFmtSec::OnOffString(short state, str80& word) {
  word.clear();
  word.setcset(kCsetPlatform);
  if (state == kBoolTrue || state == kBoolFalse)
    gLOCdata().readDataItem(state == kBoolTrue ? kLocOn : kLocOff, word, kCsetPlatform, 0);
}

bool BolFmtSec::BolFmtValue(short state, strxxx& out) const {
  FormatWrite w(out);
  const bool isTrue = state == kBoolTrue;
  const bool known = isTrue || state == kBoolFalse;
  for (int i = 0; i < mLength; i += ItemSize(i)) {
    const uchar c = mText[i];
    if (c == '\\') {
      if (i + 1 < mLength) w.AppendCh(mText[i + 1]);
      continue;
    }
    // For a state that is neither true nor false the codes show nothing, but the literals of the
    // section still appear.
    if (!known) continue;
    str80 word;
    switch (c) {
      case '1': w.AppendCh(isTrue ? '1' : '0'); break;
      case 't': w.AppendCh(isTrue ? 'T' : 'F'); break;
      case 'y': w.AppendCh(isTrue ? 'Y' : 'N'); break;
      case 'T': TFString(state, word); break;
      case 'Y': YesNoString(state, word); break;
      case 'O': OnOffString(state, word); break;
      default: break;
    }
    // The word is empty after the single-character codes, so this adds nothing for them.
    for (short j = 1; j <= word.len(); ++j) w.AppendCh(word[j]);
  }
  return true;
}

// ------------------------------------------------------------ containers

NumberFormat::NumberFormat(const strxxx& format) { parseformat(format, mSections, mEmpty, mValid, mTooLong); }
NumberFormat::~NumberFormat() { freesections(mSections); }
bool NumberFormat::FormatValid(strxxx& message) const { return validformat(mValid, mTooLong, mSections, message); }

// The sections stand for positive, negative, zero and null values in that order. Without a
// negative section the first one is used and fellBack asks for a minus sign. With one, the format
// must mark the sign itself: -5 gives "-5" through "0" and "(5)" through "0;(0)".
NumFmtSec* NumberFormat::GetNumFmt(uchar negative, uchar zero, uchar isNull, uchar& fellBack) const {
  fellBack = 0;
  if (isNull) return mSections[3];
  if (negative) {
    if (mSections[1]) return mSections[1];
    fellBack = 1;
    return mSections[0];
  }
  if (zero && mSections[2]) return mSections[2];
  return mSections[0];
}

bool NumberFormat::FormatValue(int32_t v, strxxx& out, uchar isNull, int32_t& colour) const {
  out.clear();
  out.setcset(kCsetPlatform);
  colour = 0;
  // False tells the caller that nothing was formatted, so that it can show the plain value. A
  // missing section is different: it returns true with empty text.
  if (!mValid || mEmpty) return false;
  if (isNull) v = 0;
  uchar fellBack = 0;
  const NumFmtSec* sec = GetNumFmt(v < 0, v == 0, isNull, fellBack);
  if (!sec) return true;
  colour = sec->FmtSecColor();
  // The magnitude of a negative value is taken by the section, so that the
  // most negative integer keeps its digits.
  return sec->NumFmtValue(v, out, fellBack);
}

bool NumberFormat::FormatValue(double x, strxxx& out, uchar isNull, int32_t& colour) const {
  out.clear();
  out.setcset(kCsetPlatform);
  colour = 0;
  if (!mValid || mEmpty) return false;
  if (isNull) x = 0;
  uchar fellBack = 0;
  const NumFmtSec* sec = GetNumFmt(x < 0, x == 0, isNull, fellBack);
  if (!sec) return true;
  colour = sec->FmtSecColor();
  return sec->NumFmtValue(std::fabs(x), out, fellBack);
}

TextFormat::TextFormat(const strxxx& format) { parseformat(format, mSections, mEmpty, mValid, mTooLong); }
TextFormat::~TextFormat() { freesections(mSections); }
bool TextFormat::FormatValid(strxxx& message) const { return validformat(mValid, mTooLong, mSections, message); }

bool TextFormat::FormatValue(const uchar* data, int32_t n, uchar* out, int32_t capacity, int32_t& outLength,
                             uchar isEmpty, int32_t& colour) const {
  outLength = 0;
  colour = 0;
  if (!mValid || mEmpty) return false;
  // Empty input uses the second section. If there is none, the result is empty text and still
  // counts as formatted.
  const TxtFmtSec* sec = isEmpty || n <= 0 || !data ? mSections[1] : mSections[0];
  if (!sec) return true;
  colour = sec->FmtSecColor();
  outLength = sec->TxtFmtValue(data, n, out, capacity);
  return true;
}

BoolFormat::BoolFormat(const strxxx& format) { parseformat(format, mSections, mEmpty, mValid, mTooLong); }
BoolFormat::~BoolFormat() { freesections(mSections); }
bool BoolFormat::FormatValid(strxxx& message) const { return validformat(mValid, mTooLong, mSections, message); }

bool BoolFormat::FormatValue(short state, strxxx& out, int32_t& colour) const {
  out.clear();
  out.setcset(kCsetPlatform);
  colour = 0;
  if (!mValid || mEmpty) return false;
  const BolFmtSec* sec;
  if (state == kBoolTrue)
    sec = mSections[0];
  else if (state == kBoolFalse)
    sec = mSections[1] ? mSections[1] : mSections[0];
  else
    sec = mSections[2];
  if (!sec) return true;
  colour = sec->FmtSecColor();
  return sec->BolFmtValue(state, out);
}

// ------------------------------------------------------------ rendering values

void getchar(fldval& value, strxxx& out, const strxxx& format, int32_t mode, uchar& formatted, int32_t& colour,
             uchar zeroEmpty) {
  formatted = 0;
  colour = 0;
  if (!format.empty()) {
    switch (mode) {
      case kFmtModeNumber: {
        const NumberFormat fmt(format);
        if (!fmt.isValid()) break;
        // A null value keeps its null section even when the conversion gives it a number.
        const bool wasNull = value.isnull();
        const ffttype t = value.gettype();
        // This converts the caller's value itself, and the type tests below read the result. If it
        // fails, the plain text at the end is used.
        if (!value.ctoNumber(t == kNumber || t == kInteger ? value.getsubtype() : 255)) break;
        if (wasNull || value.isnull()) {
          formatted = fmt.FormatValue(0, out, 1, colour);
        } else if (value.gettype() == kNumber) {
          double x = 0;
          short dp = 0;
          value.getnum(x, dp);
          // A zero that is to appear empty skips the format and is left to the plain rendering,
          // which receives zeroEmpty as well.
          if (!(x == 0 && zeroEmpty)) formatted = fmt.FormatValue(x, out, 0, colour);
        } else if (value.gettype() == kInteger) {
          const int32_t v = value.getlong(nullptr);
          if (!(v == 0 && zeroEmpty)) formatted = fmt.FormatValue(v, out, 0, colour);
        }
        break;
      }
      case kFmtModeDate: {
        // convdfstr works on the string it is given, so the caller's format is copied first.
        str255 dateFormat(format);
        fldval::convdfstr(dateFormat, 0);
        datestamptype d{};
        value.getdate(d, kDateDefault);
        datestr(d, dateFormat, out);
        formatted = 1;
        break;
      }
      case kFmtModeBoolean: {
        const BoolFormat fmt(format);
        if (fmt.isValid()) formatted = fmt.FormatValue(value.getbool(), out, colour);
        break;
      }
      case kFmtModeCharacter: {
        const TextFormat fmt(format);
        if (!fmt.isValid()) break;
        uchar* p = nullptr;
        int32_t n = 0;
        hptrlock lock;
        value.getchar(kCsetPlatform, p, n, lock, zeroEmpty);
        int32_t len = 0;
        formatted = fmt.FormatValue(p, n, out.chars(), out.capacity(), len, value.isempty(), colour);
        // FormatValue writes into the raw buffer here, so the string does not learn its new length
        // until this call.
        out.setlen(static_cast<short>(len));
        out.setcset(kCsetPlatform);
        break;
      }
      default:
        break;
    }
  }
  // Reached without a format, with an invalid or empty one, and for values the format could not
  // show. The colour is reset because a section may have set it before its rendering failed.
  if (!formatted) {
    colour = 0;
    value.getchar(out, zeroEmpty);
  }
}

void getchar(fldval& value, handle& out, uchar& cs, const strxxx& format, int32_t mode, uchar& formatted,
             int32_t& colour, uchar zeroEmpty) {
  cs = kCsetPlatform;
  formatted = 0;
  colour = 0;
  // Character values are written straight into the handle, since they can be longer than the
  // str255 that other values pass through.
  if (mode == kFmtModeCharacter && value.gettype() == kCharacter) {
    uchar* p = nullptr;
    int32_t n = 0;
    hptrlock lock;
    value.getchar(kCsetPlatform, p, n, lock, zeroEmpty);
    if (!p) n = 0;
    // An output character comes from either the value or one character of the format, so the sum
    // of both lengths is enough. It is formed in 64 bits so that it cannot wrap before the test
    // against INT32_MAX.
    const int64_t room = static_cast<int64_t>(format.len()) + n + 4;
    if (room > INT32_MAX || !out.alloc(room)) merror();
    const TextFormat fmt(format);
    int32_t len = 0;
    if (fmt.isValid() && fmt.FormatValue(p, n, out.data(), static_cast<int32_t>(room), len, value.isempty(), colour)) {
      formatted = 1;
    } else {
      // The unformatted value is copied instead, and it fits because room is larger than n.
      colour = 0;
      len = n;
      if (n > 0) std::memcpy(out.data(), p, n);
    }
    out.setused(len);
    return;
  }
  str255 text;
  getchar(value, text, format, mode, formatted, colour, zeroEmpty);
  // The plain rendering may leave the text in another character set, while cs already promises the
  // platform's.
  text.convcset(kCsetPlatform);
  if (!out.alloc(text.len() + 4)) merror();
  if (!text.empty()) std::memcpy(out.data(), text.chars(), text.len());
  out.setused(text.len());
}
