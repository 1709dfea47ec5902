// Decimal rounding and scaling, and the debug line.

#include "platform/decimal.h"

#include <cstdarg>
#include <cstdio>

namespace {
// Powers of ten for shifts of 0 to 14 places, exact in a double.
const double kPow10[15] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14};

// floor of a value that is not negative: below 2^53 a conversion to an
// integer truncates exactly, which is the floor, and costs far less than
// the library call (every number stored into a row is rounded here).
inline double floorpositive(double y) {
  return y < 9007199254740992.0 ? static_cast<double>(static_cast<int64_t>(y)) : std::floor(y);
}
}  // namespace

double roundxsteps(double value, short n) {
  const bool negative = value < 0;
  double v = negative ? -value : value;
  if (n <= 9) v += 1e-12;
  if (n == -1) {
    v = floorpositive(0.5 + v);
  } else {
    // Whole numbers (the most common places) need no scaling: multiplying
    // and dividing by 1 changes no value.
    if (n == 0) {
      v = floorpositive(0.5 + v);
    } else {
      const double scale = n >= 0 && n <= 14 ? kPow10[n] : std::pow(10.0, n);
      const double scaled = v * scale;
      // From 2^52 on a double has no fraction: the value carries no digit
      // beyond the n places, and scaling it back would only lose its last
      // bit (1.25 at 31 places came back as 1.2499999999999998).
      if (scaled < 4503599627370496.0) v = floorpositive(0.5 + scaled) / scale;
    }
  }
  return negative ? -v : v;
}

void norm(double& value, short a, short b) {
  if (value == 0 || a == b) return;
  const int shift = b - a;  // scale down by 10^shift
  // Dividing by an exact power of ten rounds correctly where multiplying by
  // its inexact reciprocal would not.
  if (shift >= 1 && shift <= 14)
    value /= kPow10[shift];
  else if (shift <= -1 && shift >= -14)
    value *= kPow10[-shift];
  else
    value *= std::pow(10.0, -shift);
}

namespace {
constexpr int kDebugLine = 255;
void tostderr(const char* line) { std::fprintf(stderr, "%s\n", line); }
debugsink gDebugSink = tostderr;
}  // namespace

debugsink setdebugsink(debugsink sink) {
  const debugsink was = gDebugSink;
  gDebugSink = sink ? sink : tostderr;
  return was;
}

void debugMsg(const char* format, ...) {
  char line[kDebugLine + 1];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  gDebugSink(line);
}
