// The plug-in's strings, its case tables, its number texts and the text
// conversion at the platform boundary.

#include "sdk/sdkstr.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/ostext.h"

// The number readers and qrealToString look at these at each call, so a change applies from the
// next conversion on. A number text reads back correctly only under separators that match those it
// was written with.
uint8_t gEXTdpch = '.';
uint8_t gEXTcoch = ',';
uint8_t gEXTsepch = '.';

namespace {

constexpr uint8_t kDollar = '$';
constexpr uint8_t kBlank = ' ';
constexpr uint8_t kTab = 9;
constexpr uint8_t kMissingChar = 0xC0;  // the inverted question mark

// Null means not made yet. Each table is built on first use by upper() or lower() and kept until
// gStrFreeMem.
uint8_t* sUpper = nullptr;
uint8_t* sLower = nullptr;

// The thirteen Mac Roman capitals the lower-case table maps, and their small
// letters: À Ä Ã Å Æ Ç É Ñ Ö Õ Ø Œ Ü.
constexpr uint8_t kCapitals[] = {0xCB, 0x80, 0xCC, 0x81, 0xAE, 0x82, 0x83, 0x84, 0x85, 0xCD, 0xAF, 0xCE, 0x86};
// Paired with kCapitals by index. The assertion below checks only that the lengths agree, so an
// entry added or moved in one list must be added or moved at the same place in the other.
constexpr uint8_t kSmalls[] = {0x88, 0x8A, 0x8B, 0x8C, 0xBE, 0x8D, 0x8E, 0x96, 0x9A, 0x9B, 0xBF, 0xCF, 0x9F};
static_assert(sizeof(kCapitals) == sizeof(kSmalls));

// The pointer is good only until gStrFreeMem; fetch it again for each operation instead of keeping
// it.
const uint8_t* upper() {
  if (!sUpper) inituprarray();
  return sUpper;
}
const uint8_t* lower() {
  if (!sLower) initlowarray();
  return sLower;
}

bool isdigitchar(uint8_t c) { return c >= '0' && c <= '9'; }
// Blanks and control characters, "+" and the thousands separator are passed
// over by the number readers.
bool skippable(uint8_t c) { return c <= kBlank || c == '+' || c == gEXTcoch; }

// Digits are counted as they are read, leading zeros included, so "00000000001" is refused for its
// eleven digits although its value is 1.
constexpr int kMaxLongDigits = 10;
constexpr int64_t kMaxLong = 2147483647;
constexpr int kMaxExponent = 100;
constexpr int kAdjustBelowDecimals = 10;
constexpr double kNudge = 1e-12;

// 10 to the power n (n may be negative), computed by division for negative
// powers so that exact decimals stay as exact as a double allows.
double scale(double value, int n) {
  if (n == 0 || value == 0) return value;
  // Dividing by 100 is closer than multiplying by 0.01, because 100 is exact as a double and 0.01
  // is not: 125 with n = -2 gives 125 / 100 = 1.25.
  const double p = std::pow(10.0, n < 0 ? -n : n);
  return n < 0 ? value / p : value * p;
}

void settext(strxxx& text, const std::string& s) {
  text.setbytes(reinterpret_cast<const uint8_t*>(s.data()), static_cast<int32_t>(s.size()));
}

// The significant digits of a non-zero value (at most digits of them,
// rounded to nearest) and the exponent e with |value| = D * 10^e.
void significant(double value, int digits, std::string& d, int& e) {
  char buf[64];
  // The format puts one digit before the point, hence digits - 1 after it. 1234.5 with 6 digits
  // prints as "1.23450e+03".
  std::snprintf(buf, sizeof buf, "%.*e", digits > 0 ? digits - 1 : 0, std::fabs(value));
  const char* p = buf;
  d.clear();
  for (; *p && *p != 'e'; ++p)
    if (isdigitchar(static_cast<uint8_t>(*p))) d.push_back(*p);
  const int first = *p == 'e' ? std::atoi(p + 1) : 0;
  // The printed exponent belongs to the first digit, while e belongs to the last. For
  // "1.23450e+03" d is "123450" and e is 3 - 5 = -2.
  e = first - (static_cast<int>(d.size()) - 1);
}

std::string floating(double value, int digits) {
  if (value == 0) return "0";
  std::string d;
  int e = 0;
  significant(value, digits, d, e);
  // Drops zeros only behind the decimal point: "123450" with e -2 becomes "12345" with e -1, and
  // 1200 at 6 digits stops at "1200" with e 0, keeping its own zeros.
  while (e < 0 && d.size() > 1 && d.back() == '0') {
    d.pop_back();
    ++e;
  }
  const int n = static_cast<int>(d.size());
  std::string out;
  if (e == 0) {
    out = d;
  } else if (e > 0 && n + e <= digits) {
    out = d + std::string(static_cast<size_t>(e), '0');
  } else if (e < 0 && -e < digits) {
    // With digits left before the point it is set among them: "12345" with e -1 gives "1234.5".
    // Otherwise zeros fill the gap: "123" with e -5 gives "0." and two zeros, so "0.00123".
    if (n > -e)
      out = d.substr(0, static_cast<size_t>(n + e)) + "." + d.substr(static_cast<size_t>(n + e));
    else
      out = "0." + std::string(static_cast<size_t>(-e - n), '0') + d;
  } else {
    // Too small or too large for plain digits at this precision. The exponent is moved back to the
    // first digit: "123" with e -6 at 6 digits gives 3 - 6 - 1 = -4, so "1.23e-4".
    out = d.substr(0, 1);
    if (n > 1) out += "." + d.substr(1);
    out += "e" + std::to_string(n + e - 1);
  }
  return value < 0 ? "-" + out : out;
}

}  // namespace

// ---------------------------------------------------------------- strings

void strxxx::setLength(int32_t n) { mLen = static_cast<uint8_t>(n < 0 ? 0 : n > mCap ? mCap : n); }

// Null bytes or a negative count empty the string, and a count above the capacity is cut. The
// source may lie inside this string, as stripblank and copy can pass it, so the move must allow
// overlap.
void strxxx::setbytes(const uint8_t* bytes, int32_t n) {
  if (!bytes || n < 0) n = 0;
  if (n > mCap) n = mCap;
  if (n > 0 && bytes != chars()) std::memmove(chars(), bytes, static_cast<size_t>(n));
  mLen = static_cast<uint8_t>(n);
}

void strxxx::assign(const strxxx& other) {
  if (&other != this) setbytes(other.chars(), other.len());
}

// Text beyond the capacity is dropped without notice; a caller that must know compares the lengths
// first.
void strxxx::concat(const strxxx& other) {
  const int32_t room = mCap - mLen;
  const int32_t n = other.len() < room ? other.len() : room;
  if (n > 0) std::memmove(chars() + mLen, other.chars(), static_cast<size_t>(n));
  mLen = static_cast<uint8_t>(mLen + n);
}

void strxxx::concat(uint8_t ch) {
  if (mLen < mCap) chars()[mLen++] = ch;
}

// Positions count from 1, and length + 1 appends. A position outside that range leaves the string
// unchanged.
void strxxx::insert(const strxxx& text, int16_t position) {
  if (position < 1 || position > mLen + 1) return;
  // A copy first: text may be this string.
  str255 in(text);
  // When room is short the inserted text is cut, not the old tail: with 3 bytes free, a text of 5
  // contributes its first 3.
  const int32_t room = mCap - mLen;
  const int32_t n = in.len() < room ? in.len() : room;
  if (n <= 0) return;
  uint8_t* at = chars() + position - 1;
  // The tail must move up before the new bytes are written, or they would overwrite it.
  std::memmove(at + n, at, static_cast<size_t>(mLen - (position - 1)));
  std::memcpy(at, in.chars(), static_cast<size_t>(n));
  mLen = static_cast<uint8_t>(mLen + n);
}

void strxxx::insert(uint8_t ch, int16_t position) {
  if (mLen >= mCap || position < 1 || position > mLen + 1) return;
  uint8_t* at = chars() + position - 1;
  std::memmove(at + 1, at, static_cast<size_t>(mLen - (position - 1)));
  *at = ch;
  ++mLen;
}

// A count past the end is cut to what is there: position 3 and count 10 on "abcdef" leave "ab". A
// position outside the text changes nothing.
void strxxx::deleet(int16_t position, int16_t count) {
  if (position < 1 || position > mLen || count <= 0) return;
  const int32_t after = mLen - (position - 1);
  const int32_t n = count < after ? count : after;
  uint8_t* at = chars() + position - 1;
  std::memmove(at, at + n, static_cast<size_t>(after - n));
  mLen = static_cast<uint8_t>(mLen - n);
}

// Unlike deleet, a position outside the source gives an empty string. The source may be this
// string itself.
void strxxx::copy(const strxxx& source, int16_t position, int16_t count) {
  if (position < 1 || position > source.len() || count <= 0) {
    mLen = 0;
    return;
  }
  const int32_t after = source.len() - (position - 1);
  setbytes(source.chars() + position - 1, count < after ? count : after);
}

// Returns the difference of the first unequal bytes, so callers may rely on the sign only. When
// one text begins the other, the shorter sorts first: "ab" against "abc" gives -1.
int16_t strxxx::compare(const strxxx& other) const {
  const int32_t n = mLen < other.len() ? mLen : other.len();
  for (int32_t i = 0; i < n; ++i)
    if (chars()[i] != other.chars()[i]) return static_cast<int16_t>(chars()[i] - other.chars()[i]);
  if (mLen == other.len()) return 0;
  return mLen > other.len() ? 1 : -1;
}

int16_t strxxx::uprCmp(const strxxx& other) const {
  const int32_t n = mLen < other.len() ? mLen : other.len();
  const int16_t c = ::uprCmp(chars(), other.chars(), n);
  if (c != 0 || mLen == other.len()) return c;
  return mLen > other.len() ? 1 : -1;
}

int16_t strxxx::pos(uint8_t ch) const {
  for (int32_t i = 0; i < mLen; ++i)
    if (chars()[i] == ch) return static_cast<int16_t>(i + 1);
  return 0;
}

// Gives a position from 1, or 0 when not found. An empty text counts as not found.
int16_t strxxx::pos(const strxxx& text) const {
  if (text.empty() || empty() || text.len() > mLen) return 0;
  for (int32_t i = 0; i + text.len() <= mLen; ++i)
    if (std::memcmp(chars() + i, text.chars(), text.len()) == 0) return static_cast<int16_t>(i + 1);
  return 0;
}

void strxxx::upps() { uppC(chars(), mLen); }

void strxxx::convcase(uint8_t toupper) {
  if (toupper) {
    upps();
    return;
  }
  const uint8_t* low = lower();
  for (int32_t i = 0; i < mLen; ++i) chars()[i] = low[chars()[i]];
}

// The zero goes just after the text and does not count in the length, so that byte must exist even
// when the string is full. The result is the string's own storage and follows later changes to it.
uint8_t* strxxx::cString() {
  chars()[mLen] = 0;
  return chars();
}

// Turns the markers into zero bytes for insertStr0. A "$" inside a text that is put in later is
// then not taken for a marker.
void strxxx::repWith0() {
  for (int32_t i = 0; i < mLen; ++i)
    if (chars()[i] == kDollar) chars()[i] = 0;
}

// Handles the first marker only, so successive calls fill successive markers. False means that no
// marker was found or the text did not fit; the string is then unchanged.
bool strxxx::replaceMarker(uint8_t marker, const strxxx& text) {
  int32_t at = -1;
  for (int32_t i = 0; i < mLen; ++i)
    if (chars()[i] == marker) {
      at = i;
      break;
    }
  if (at < 0) return false;
  if (text.empty()) {
    deleet(static_cast<int16_t>(at + 1), 1);
    return true;
  }
  // The marker still counts here: with 250 of 255 bytes used, a text of 5 passes and one of 6 is
  // refused.
  if (mCap < mLen + text.len()) return false;
  // The text may be this string, which deleet is about to change, so insert's own copy would come
  // too late.
  str255 in(text);
  deleet(static_cast<int16_t>(at + 1), 1);
  insert(in, static_cast<int16_t>(at + 1));
  return true;
}

void strxxx::insertStr(const strxxx& text) { replaceMarker(kDollar, text); }
void strxxx::insertStr0(const strxxx& text) { replaceMarker(0, text); }

void strxxx::justify(const strxxx& text, int16_t column, uint8_t right, uint8_t asCode) {
  // In code form nothing is padded: a tab, the column as one byte, a byte 1 for right alignment,
  // then the text.
  if (asCode) {
    concat(kTab);
    concat(static_cast<uint8_t>(column));
    if (right) concat(uint8_t{1});
    concat(text);
    return;
  }
  // Columns count from 1. Right-aligned text ends just before its column: "abc" at column 10
  // starts at 7 and fills 7 to 9. Text too long for that starts at 1.
  int32_t start = right ? column - text.len() : column;
  if (start < 1) start = 1;
  // The gap after the old end is filled with blanks.
  while (mLen < start - 1 && mLen < mCap) chars()[mLen++] = kBlank;
  int32_t n = text.len();
  if (start - 1 + n > mCap) n = mCap - (start - 1);
  if (n <= 0) return;
  std::memmove(chars() + start - 1, text.chars(), static_cast<size_t>(n));
  // Text laid over existing characters replaces them, and the length only grows, so what stands to
  // the right is kept.
  if (start - 1 + n > mLen) mLen = static_cast<uint8_t>(start - 1 + n);
}

// Strips the blank character only, not tabs. A text of blanks alone becomes empty, since neither
// scan passes the other's end.
void stripblank(strxxx& text, uint8_t leading, uint8_t trailing) {
  int32_t first = 0, last = text.len();
  if (leading)
    while (first < last && text.chars()[first] == kBlank) ++first;
  if (trailing)
    while (last > first && text.chars()[last - 1] == kBlank) --last;
  text.setbytes(text.chars() + first, last - first);
}

// ---------------------------------------------------------------- case tables

void inituprarray() {
  if (sUpper) return;
  sUpper = static_cast<uint8_t*>(std::malloc(256));
  if (!sUpper) return;
  sUpper[0] = 0;
  for (int b = 1; b < 256; ++b) sUpper[b] = ostext::upperMacRoman(static_cast<unsigned char>(b));
}

void initlowarray() {
  if (sLower) return;
  sLower = static_cast<uint8_t*>(std::malloc(256));
  if (!sLower) return;
  // Every byte starts as itself, and then the letters are laid over it, so bytes without a small
  // form pass through unchanged.
  for (int b = 0; b < 256; ++b) sLower[b] = static_cast<uint8_t>(b);
  for (int b = 'A'; b <= 'Z'; ++b) sLower[b] = static_cast<uint8_t>(b - 'A' + 'a');
  for (size_t i = 0; i < sizeof(kCapitals); ++i) sLower[kCapitals[i]] = kSmalls[i];
}

void gStrFreeMem() {
  std::free(sUpper);
  std::free(sLower);
  // Resetting to null lets the next use build the tables again.
  sUpper = sLower = nullptr;
}

bool gStrTablesMade() { return sUpper != nullptr || sLower != nullptr; }

void uppC(uint8_t* bytes, int32_t length) {
  const uint8_t* up = upper();
  for (int32_t i = 0; i < length; ++i) bytes[i] = up[bytes[i]];
}
uint8_t uppC(uint8_t ch) { return upper()[ch]; }
uint8_t lowC(uint8_t ch) { return lower()[ch]; }

// Orders by the unsigned values of the upper-case table and reads exactly length bytes from both
// sides; comparing different lengths is left to strxxx::uprCmp.
int16_t uprCmp(const uint8_t* a, const uint8_t* b, int32_t length) {
  const uint8_t* up = upper();
  for (int32_t i = 0; i < length; ++i) {
    const uint8_t x = up[a[i]], y = up[b[i]];
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

// ---------------------------------------------------------------- numbers

void qlongToString(int32_t value, strxxx& text) { settext(text, std::to_string(value)); }

// A minus may stand anywhere, so "12-" gives -12, and a text without digits gives 0 and true. The
// limit is the same for both signs, so -2147483648 is refused.
bool stringToQlong(const strxxx& text, int32_t& value) {
  value = 0;
  int64_t n = 0;
  int digits = 0;
  bool negative = false;
  for (int32_t i = 0; i < text.len(); ++i) {
    const uint8_t c = text.chars()[i];
    if (isdigitchar(c)) {
      n = n * 10 + (c - '0');
      // Checked after each digit, so the 64-bit n cannot overflow before the text is refused.
      if (++digits > kMaxLongDigits || n > kMaxLong) return false;
    } else if (c == '-') {
      if (negative) {
        // A second minus is the one failure that leaves a value: "12-3-4" returns false with -123.
        value = static_cast<int32_t>(-n);
        return false;
      }
      negative = true;
    } else if (!skippable(c)) {
      return false;
    }
  }
  value = static_cast<int32_t>(negative ? -n : n);
  return true;
}

// Multiplies by 10 to the power from - to: 12345 from 0 to 2 becomes 123.45.
void norm(double& value, int16_t from, int16_t to) {
  if (from == to || value == 0) return;
  value = scale(value, from - to);
}

void qrealToString(double value, int16_t decimals, strxxx& text, int16_t digits) {
  if (value == 0) value = 0;  // negative zero counts as zero
  std::string out;
  if (decimals < kFloatingDecimals) {
    const int places = decimals < 0 ? 0 : decimals;
    // Pushes the value away from zero so that decimals stored slightly low still round as written:
    // 1.005 is held just below itself and would print as "1.00" at two places, but prints as
    // "1.01".
    if (places < kAdjustBelowDecimals && value != 0) value += value > 0 ? kNudge : -kNudge;
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*f", places, value);
    out = buf;
  } else if (digits < 0) {
    char buf[512];
    // A negative digits asks for the C library's general format with that many significant digits.
    std::snprintf(buf, sizeof buf, "%.*g", -digits, value);
    out = buf;
    if (out.size() >= 3 && out[out.size() - 3] == 'e') out.insert(out.size() - 1, "0");
  } else {
    out = floating(value, digits);
  }
  if (gEXTdpch != '.') {
    const size_t dot = out.find('.');
    if (dot != std::string::npos) out[dot] = static_cast<char>(gEXTdpch);
  }
  settext(text, out);
}

// Reads the digits as one whole number, counts those after the point and scales once at the end.
// On failure value stays 0. An empty text gives 0 and true, but a single character must be a
// digit.
bool stringToQreal(const strxxx& text, double& value, int16_t& decimals) {
  value = 0;
  decimals = 0;
  if (text.len() == 1) {
    const uint8_t c = text.chars()[0];
    if (!isdigitchar(c)) return false;
    value = c - '0';
    return true;
  }
  double mantissa = 0;
  bool negative = false, point = false, exponent = false, expnegative = false;
  int expdigits = 0, exp = 0;
  int16_t places = 0;
  for (int32_t i = 0; i < text.len(); ++i) {
    const uint8_t c = text.chars()[i];
    if (exponent) {
      if (isdigitchar(c)) {
        exp = exp * 10 + (c - '0');
        ++expdigits;
        // Checked at each digit, so exp cannot overflow; 100 itself passes.
        if (exp > kMaxExponent) return false;
      } else if (c == '-') {
        expnegative = true;
      } else if (!skippable(c)) {
        return false;
      }
      continue;
    }
    if (isdigitchar(c)) {
      mantissa = mantissa * 10 + (c - '0');
      if (point) ++places;
    } else if (c == gEXTdpch || (c == '.' && gEXTcoch != '.')) {
      if (point) return false;
      point = true;
    } else if (c == '-') {
      negative = true;
    } else if (c == 'e' || c == 'E') {
      exponent = true;
    } else if (!skippable(c)) {
      return false;
    }
  }
  if (exponent && expdigits == 0) return false;
  if (negative) mantissa = -mantissa;
  if (exponent) {
    // Exponent and decimal places go into one scaling: "1.5e3" has mantissa 15 and one place, so
    // 15 is multiplied by 10 to the power 3 - 1, giving 1500.
    norm(mantissa, static_cast<int16_t>(expnegative ? -exp : exp), places);
    decimals = kFloatingDecimals;
  } else {
    norm(mantissa, 0, places);
    // Reports the places as typed, trailing zeros included: "1.50" gives 1.5 with 2 decimals.
    decimals = places;
  }
  value = mantissa;
  return true;
}

void* MEMrealloc(void* block, uint32_t size) {
  // realloc resizes in place when it can and keeps the old block on failure.
  return std::realloc(block, size ? size : 1);
}

// ---------------------------------------------------------------- platform text

int32_t CHRutf8ToRoman(const uint8_t* utf8, int32_t length, uint8_t* out, int32_t capacity) {
  if (!utf8 || length <= 0 || !out || capacity <= 0) return 0;
  const std::string_view in(reinterpret_cast<const char*>(utf8), static_cast<size_t>(length));
  int32_t n = 0;
  for (size_t i = 0; i < in.size() && n < capacity;) {
    const int32_t cp = ostext::decodeUtf8(in, i);
    // decodeUtf8 moves i past a good character. A byte that does not decode yields one mark and is
    // stepped over singly, so reading resumes at the next byte.
    if (cp < 0) {
      out[n++] = kMissingChar;
      ++i;
      continue;
    }
    const int b = ostext::unicodeToMacRoman(static_cast<uint32_t>(cp));
    out[n++] = static_cast<uint8_t>(b < 0 ? kMissingChar : b);
  }
  return n;
}

// One Mac Roman byte can take up to three bytes in UTF-8, so the output may need three times the
// length; what exceeds the capacity is cut.
int32_t CHRromanToUtf8(const uint8_t* text, int32_t length, uint8_t* out, int32_t capacity) {
  if (!text || length <= 0 || !out || capacity <= 0) return 0;
  const std::string s = ostext::macRomanToUtf8(text, static_cast<size_t>(length));
  const int32_t n = static_cast<int32_t>(s.size()) < capacity ? static_cast<int32_t>(s.size()) : capacity;
  std::memcpy(out, s.data(), static_cast<size_t>(n));
  return n;
}

int32_t CHRconvToUnicodeEncoding(int16_t encoding, const uint8_t* text, int32_t length, uint8_t mark, uint8_t* out,
                                 int32_t capacity) {
  // Length 0 is allowed, and with mark set it yields the byte order mark alone.
  if (!out || capacity <= 0 || length < 0 || (length > 0 && !text)) return 0;
  std::string bytes;
  // Appends the low width bytes of v in the chosen order: 0xFEFF at width 2 gives FE FF when big
  // and FF FE otherwise.
  auto unit = [&](uint32_t v, int width, bool big) {
    for (int i = 0; i < width; ++i) {
      const int shift = big ? 8 * (width - 1 - i) : 8 * i;
      bytes.push_back(static_cast<char>((v >> shift) & 0xFF));
    }
  };
  if (encoding == kChrEncUtf16Host) encoding = kChrEncUtf16LE;
  if (encoding == kChrEncUtf32Host) encoding = kChrEncUtf32LE;
  const std::string utf8 = length ? ostext::macRomanToUtf8(text, static_cast<size_t>(length)) : std::string();
  switch (encoding) {
    case kChrEncUtf8:
      if (mark) bytes.append("\xEF\xBB\xBF");
      bytes += utf8;
      break;
    case kChrEncUtf16BE: case kChrEncUtf16LE: case kChrEncUtf32BE: case kChrEncUtf32LE: {
      const bool big = encoding == kChrEncUtf16BE || encoding == kChrEncUtf32BE;
      const int width = encoding == kChrEncUtf16BE || encoding == kChrEncUtf16LE ? 2 : 4;
      if (mark) unit(0xFEFF, width, big);
      for (size_t i = 0; i < utf8.size();) {
        const int32_t c = ostext::decodeUtf8(utf8, i);
        if (c < 0) break;
        if (width == 2 && c > 0xFFFF) {
          // Splits a character above 0xFFFF into a surrogate pair: 0x1F600 less 0x10000 is 0xF600,
          // whose upper bits give 0xD83D and whose low ten bits give 0xDE00.
          unit(0xD800 + ((static_cast<uint32_t>(c) - 0x10000) >> 10), 2, big);
          unit(0xDC00 + ((static_cast<uint32_t>(c) - 0x10000) & 0x3FF), 2, big);
        } else {
          unit(static_cast<uint32_t>(c), width, big);
        }
      }
      break;
    }
    // Any other encoding passes the bytes through unconverted, and mark has no effect.
    default: bytes.assign(reinterpret_cast<const char*>(text), static_cast<size_t>(length)); break;
  }
  const int32_t n = static_cast<int32_t>(bytes.size()) < capacity ? static_cast<int32_t>(bytes.size()) : capacity;
  std::memcpy(out, bytes.data(), static_cast<size_t>(n));
  return n;
}
