// Number text: doubles to text by decimal places or significant digits and
// back, integers to text and back, the mathematical functions of
// calculations, and the machine values that evalxsys answers.

#include "core/text/number.h"

#include <locale.h>

#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "platform/memory.h"

namespace {

// Longest text the conversions build before it is cut to the target: 255
// significant digits with up to 255 leading zeros, a sign, a point and an
// exponent.
constexpr int kWorkSize = 1100;
// Significant digits written at most; a string holds no more characters.
constexpr int kMaxSig = 255;
// Significant digits of a fixed text that does not fit its target.
constexpr short kFallbackSig = 15;
// The most characters a fixed text is written in: the room every caller
// gives the text. Beyond it (a huge number with its decimals) the text is
// written in significant digits instead.
constexpr int kFixedRoom = 80;

constexpr double kPow10[24] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                               1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22, 1e23};
// From this size on every double is an integer, so scaled values need no rounding.
constexpr double kTwo52 = 4503599627370496.0;

bool isdigitch(uchar c) { return c >= '0' && c <= '9'; }

void nearestmode() {
  if (std::fegetround() != FE_TONEAREST) std::fesetround(FE_TONEAREST);
}

// The significant digits of ax (finite, above 0): exactly sig digits into d,
// rounded half away from zero from the shortest decimal that reads back as
// ax, so that a value reads as it was typed (0.15 is 0.2 at one digit).
// Gives the power of ten of the first digit.
int sigdigits(double ax, int sig, char* d) {
  char buf[40];
  const auto res = std::to_chars(buf, buf + sizeof buf, ax, std::chars_format::scientific);
  const char* p = buf;
  int n = 0;
  char m[24];
  while (p < res.ptr && *p != 'e') {
    if (*p != '.') m[n++] = *p;
    ++p;
  }
  int e10 = 0;
  std::from_chars(*(p + 1) == '+' ? p + 2 : p + 1, res.ptr, e10);
  if (n <= sig) {
    std::memcpy(d, m, static_cast<size_t>(n));
    std::memset(d + n, '0', static_cast<size_t>(sig - n));
    return e10;
  }
  std::memcpy(d, m, static_cast<size_t>(sig));
  if (m[sig] >= '5') {
    int i = sig - 1;
    while (i >= 0 && d[i] == '9') d[i--] = '0';
    if (i >= 0) {
      ++d[i];
    } else {  // 9.99 became 10.0
      d[0] = '1';
      ++e10;
    }
  }
  return e10;
}

// Appends the decimal text of an integer.
char* putint(char* p, int32_t n) {
  str15 t;
  stri(n, t);
  std::memcpy(p, t.chars(), t.len());
  return p + t.len();
}

// The exponent form of the C library: -sig significant digits, "e", the sign
// of the exponent and at least two exponent digits.
int cexponentform(double ax, int digits, char* out) {
  char d[kMaxSig];
  const int e10 = ax == 0 ? 0 : sigdigits(ax, digits, d);
  if (ax == 0) std::memset(d, '0', static_cast<size_t>(digits));
  char* p = out;
  *p++ = d[0];
  if (digits > 1) {
    *p++ = '.';
    std::memcpy(p, d + 1, static_cast<size_t>(digits - 1));
    p += digits - 1;
  }
  *p++ = 'e';
  *p++ = e10 < 0 ? '-' : '+';
  const int ae = e10 < 0 ? -e10 : e10;
  if (ae < 10) *p++ = '0';
  p = putint(p, ae);
  return static_cast<int>(p - out);
}

// The significant-digits form: plain where that is short, else with an
// exponent; trailing zeros stay while the exponent is positive.
int sigform(double ax, int sig, char* out) {
  char d[kWorkSize];
  int nd;
  int e;
  if (ax == 0) {
    d[0] = '0';
    nd = 1;
    e = 0;
  } else {
    e = sigdigits(ax, sig, d) - (sig - 1);
    nd = sig;
  }
  char* p = out;
  if (e == 0) {
    std::memcpy(p, d, static_cast<size_t>(nd));
    return nd;
  }
  if (e > 0 && nd + e <= sig) {
    std::memcpy(p, d, static_cast<size_t>(nd));
    std::memset(p + nd, '0', static_cast<size_t>(e));
    return nd + e;
  }
  while (e < 0 && nd > 1 && d[nd - 1] == '0') {
    --nd;
    ++e;
  }
  if (e == 0) {
    std::memcpy(p, d, static_cast<size_t>(nd));
    return nd;
  }
  if (e < 0 && -e < sig) {
    const int after = -e;
    if (nd > after) {
      std::memcpy(p, d, static_cast<size_t>(nd - after));
      p += nd - after;
      *p++ = '.';
      std::memcpy(p, d + nd - after, static_cast<size_t>(after));
      p += after;
    } else {  // 0.00123
      *p++ = '0';
      *p++ = '.';
      const int zeros = after - nd;
      std::memset(p, '0', static_cast<size_t>(zeros));
      p += zeros;
      std::memcpy(p, d, static_cast<size_t>(nd));
      p += nd;
    }
    return static_cast<int>(p - out);
  }
  *p++ = d[0];
  if (nd > 1) {
    *p++ = '.';
    std::memcpy(p, d + 1, static_cast<size_t>(nd - 1));
    p += nd - 1;
  }
  *p++ = 'e';
  p = putint(p, nd + e - 1);
  return static_cast<int>(p - out);
}

// The significant-digits form of a value of either sign.
int signedsigform(double x, int sig, char* out) {
  char* p = out;
  if (x < 0) *p++ = '-';
  return static_cast<int>(p - out) + sigform(std::fabs(x), sig, p);
}

// Fixed text of a value so large that scaling it by 10^dp leaves no
// fraction, where roundx's arithmetic is no longer exact: the exact decimal
// expansion (such a double has fewer than 4 * dp + 2 decimals) is rounded
// half away from zero as text.
int largefixed(double x, int dp, char* out) {
  const int exact = 4 * dp + 2;
  char* end = std::to_chars(out, out + kWorkSize, x, std::chars_format::fixed, exact).ptr;
  char* point = static_cast<char*>(std::memchr(out, '.', static_cast<size_t>(end - out)));
  const bool up = point[dp + 1] >= '5';
  end = dp > 0 ? point + dp + 1 : point;
  if (up) {
    const int first = out[0] == '-' ? 1 : 0;
    int i = static_cast<int>(end - out) - 1;
    for (; i >= first && (out[i] == '9' || out[i] == '.'); --i)
      if (out[i] == '9') out[i] = '0';
    if (i >= first) {
      ++out[i];
    } else {  // 999.9 became 1000.0
      std::memmove(out + first + 1, out + first, static_cast<size_t>(end - out - first));
      out[first] = '1';
      ++end;
    }
  }
  return static_cast<int>(end - out);
}

int clampsig(int sig) { return sig < 1 ? 1 : sig > kMaxSig ? kMaxSig : sig; }

}  // namespace

void strx(double x, short dp, strxxx& s, short sig) {
  nearestmode();
  char buf[kWorkSize];
  int len;
  if (std::isnan(x)) {
    len = 3;
    std::memcpy(buf, "nan", 3);
  } else if (std::isinf(x)) {
    len = x < 0 ? 4 : 3;
    std::memcpy(buf, x < 0 ? "-inf" : "inf", static_cast<size_t>(len));
  } else if (dp >= 0 && dp < kDpFloating) {
    if (std::fabs(x) * kPow10[dp] < kTwo52) {
      x = roundx(x, dp);
      if (x == 0) x = 0;  // -0 is written as 0
      len = static_cast<int>(std::to_chars(buf, buf + kWorkSize, x, std::chars_format::fixed, dp).ptr - buf);
    } else {
      len = largefixed(x, dp, buf);
    }
    if (len > kFixedRoom || len > s.capacity()) len = signedsigform(x, kFallbackSig, buf);
  } else {
    if (x == 0) x = 0;  // -0 is written as 0
    if (sig >= 0) {
      len = signedsigform(x, clampsig(sig), buf);
    } else {
      char* p = buf;
      if (x < 0) *p++ = '-';
      len = static_cast<int>(p - buf) + cexponentform(std::fabs(x), clampsig(-sig), p);
    }
  }
  if (dpch != '.') {
    if (char* point = static_cast<char*>(std::memchr(buf, '.', static_cast<size_t>(len)))) *point = static_cast<char>(dpch);
  }
  s.set(buf, static_cast<short>(len > 255 ? 255 : len), kCsetPlatform);
}

bool valx(const strxxx& s, double& x, short& dp) {
  x = 0;
  dp = 0;
  const int n = s.len();
  const uchar* p = s.chars();
  if (n == 1) {
    if (!isdigitch(p[0])) return false;
    x = p[0] - '0';
    return true;
  }
  // The significant digits (leading zeros dropped) and the exponent are
  // collected and converted once, so the value is the double nearest to the
  // text ('0.3' is exactly the double 0.3).
  char digits[300];
  int nd = 0;
  int decimals = 0;
  int expo = 0;
  bool negative = false, point = false, inexp = false, expnegative = false, expdigits = false;
  for (int i = 0; i < n; ++i) {
    const uchar c = p[i];
    if (!inexp) {
      if (isdigitch(c)) {
        if (nd > 0 || c != '0') digits[nd++] = static_cast<char>(c);
        if (point) ++decimals;
      } else if (c == dpch || (c == '.' && coch != '.')) {
        if (point) return false;
        point = true;
      } else if (c == '-') {
        negative = true;
      } else if (c == 'E' || c == 'e') {
        inexp = true;
      } else if (!(c < '!' || c == coch || c == '+')) {
        return false;
      }
    } else {
      if (isdigitch(c)) {
        expo = expo * 10 + (c - '0');
        expdigits = true;
        if (expo > 100) return false;
      } else if (c == '-') {
        expnegative = true;
      } else if (!(c < '!' || c == coch || c == '+')) {
        return false;
      }
    }
  }
  if (inexp && !expdigits) return false;
  double v = 0;
  if (nd > 0) {
    const int e10 = (expnegative ? -expo : expo) - decimals;
    char* q = digits + nd;
    *q++ = 'e';
    q = std::to_chars(q, digits + sizeof digits, e10).ptr;
    const auto res = std::from_chars(digits, q, v);
    if (res.ec == std::errc::result_out_of_range) {
      // Too large for a double is not a number; too small is 0.
      if (nd + e10 > 0) return false;
      v = 0;
    }
  }
  x = negative && v != 0 ? -v : v;
  // Every code from 24 up means floating, but a value shows its places
  // through the low bits of its subtype, where 32 decimals would read as 0:
  // more decimals than a fixed code holds are the floating code itself.
  dp = static_cast<short>(inexp || decimals >= kDpFloating ? kDpFloating : decimals);
  return true;
}

bool checknum(strxxx& s, double& x, short& dp) {
  if (s.empty()) {
    x = 0;
    dp = 0;
    return true;
  }
  if (valx(s, x, dp)) return true;
  x = 0;
  dp = 0;
  return false;
}

void stri(int32_t n, strxxx& s) {
  // Digits are produced from the right into a small buffer, then stored at once.
  uchar text[12];
  int at = sizeof text;
  int64_t v = n;
  const bool negative = v < 0;
  if (negative) v = -v;
  do {
    text[--at] = static_cast<uchar>('0' + v % 10);
    v /= 10;
  } while (v);
  if (negative) text[--at] = '-';
  s.set(text + at, static_cast<short>(sizeof text - at), kCsetNeutral);
}

bool vali(const strxxx& s, int32_t& n) {
  n = 0;
  const uchar* p = s.chars();
  int len = s.len();
  str255 copy;
  if (s.cset() < kCsetNative || s.cset() > kCsetNeutral) {
    copy = s;
    if (!copy.convcset(kCsetNeutral)) return false;
    p = copy.chars();
    len = copy.len();
  }
  bool negative = false;
  int nd = 0;
  int64_t v = 0;
  for (int i = 0; i < len; ++i) {
    const uchar c = p[i];
    if (isdigitch(c)) {
      if (nd == 10) return false;
      v = v * 10 + (c - '0');
      ++nd;
      if (v > INT32_MAX) return false;
    } else if (c == '-') {
      if (negative) return false;
      negative = true;
    } else if (!(c < '!' || c == coch || c == '+')) {
      return false;
    }
  }
  n = static_cast<int32_t>(negative ? -v : v);
  return true;
}

int32_t roundi(double x) {
  nearestmode();
  if (std::isnan(x)) return 0;
  // std::round takes halves away from zero at every size; the tolerance
  // makes a value just below a half (2.4999999999999) count as the half.
  const double r = x >= 0 ? std::round(x + smallreal) : std::round(x - smallreal);
  if (r > INT32_MAX) return INT32_MAX;
  if (r < -INT32_MAX) return -INT32_MAX;
  return static_cast<int32_t>(r);
}

short zerocmp(double x, short dp) {
  if (std::isnan(x)) return 0;
  if (dp <= 9 && std::fabs(x) <= smallreal) return 0;
  return x > 0 ? 1 : x < 0 ? -1 : 0;
}

double truncx(double x) { return std::trunc(x); }
double floorx(double x) { return std::floor(x); }
double ceilx(double x) { return std::ceil(x); }

int frealtoch(char* buf, const char* format, double x, short count) {
  // The C locale for the call, so that the point is "." whatever locale the
  // program runs in; the setting belongs to this thread only.
  static const locale_t clocale = newlocale(LC_ALL_MASK, "C", locale_t{});
  const locale_t old = clocale ? uselocale(clocale) : locale_t{};
  const int n = std::snprintf(buf, kRealTextSize, format, static_cast<int>(count), x);
  if (clocale) uselocale(old);
  if (n < 0) {
    buf[0] = 0;
    return 0;
  }
  return n < kRealTextSize ? n : kRealTextSize - 1;
}

double xpwry(double x, double y) { return std::pow(x, y); }

double logn(double x) { return std::log(x); }

namespace {

// x to the power y; a negative x with a fractional power has no real result and gives 0.
double power(double x, double y) {
  if (x < 0 && y != std::trunc(y)) return 0;
  return xpwry(x, y);
}

}  // namespace

double evalmath(short fn, double x, double y) {
  switch (fn) {
    case 30:
      return power(x, y);
    case 31:
      return std::sqrt(std::fabs(x));
    case 32:
      return power(1 + x / 100, y);
    case 58:
      return std::exp(x);
    case 59:
      return x <= 0 ? -1e100 : logn(x);
    case 60:
      // The library's own common logarithm is exact at powers of ten, where
      // the natural logarithm times log10(e) is not (1e15 would give 14.999...).
      return x <= 0 ? -1e100 : std::log10(x);
    case 61:
      return std::sin(x);
    case 62:
      return std::cos(x);
    case 63:
      return std::tan(x);
    case 64:
      return x < -1 || x > 1 ? 0 : std::asin(x);
    case 65:
      return x < -1 || x > 1 ? 0 : std::acos(x);
    case 66:
      return std::atan(x);
    case 67: {
      if (y == 0) return 0;
      const double a = std::atan(x / y);
      if (x > 0 && a < 0) return a + hashpi;
      if (x <= 0 && a > 0) return a - hashpi;
      return a;
    }
    case 68: {
      if (y == 0) return 0;
      const double ay = std::fabs(y);
      double r = std::remainder(x, y);
      if (x >= 0 && r < 0)
        r += ay;
      else if (x < 0 && r > 0)
        r -= ay;
      // A remainder a hair short of the divisor is a whole multiple, on
      // either side of zero.
      if (std::fabs(ay - std::fabs(r)) <= smallreal) return 0;
      return r;
    }
    case 74: {
      // x is limited to 0 to 100 before the product: a negative x is 0!.
      const int32_t n = roundi(x);
      double f = 1;
      for (int32_t i = 2; i <= (n > 100 ? 100 : n); ++i) f *= i;
      return f;
    }
    default:
      return x;
  }
}

bool evalxsys(int32_t sel, fldval& v) {
  auto clamp = [](int64_t n) { return static_cast<int32_t>(n > INT32_MAX ? INT32_MAX : n < 0 ? 0 : n); };
  switch (sel) {
    case 100:
      v.setlong(1);
      return true;
    case 101: {
      // No print session exists yet, so there is no current printer.
      str15 none(kCsetPlatform);
      v.setchar(none, 0);
      return true;
    }
    case 102:
      v.setlong(incolor ? 1 : 0);
      return true;
    case 103:
      v.setnum(1, 255);
      return true;
    case 104:
    case 105: {
      Rect r{};
      GDIgetGrayBounds(&r);
      v.setlong(sel == 104 ? r.right : r.bottom);
      return true;
    }
    case 106:
    case 108:
    case 109:
      v.setlong(clamp(maxsafehandle(0)));
      return true;
    case 107:
      v.setlong(clamp(purgeablememory()));
      return true;
    case 110:
    case 111:
      // No processor numbering and no ROM on this platform.
      v.setlong(0);
      return true;
    case 120:
    case 121:
      v.setlong(0);
      return true;
    case 4500:
    case 4501:
      return true;
    default:
      return false;
  }
}
