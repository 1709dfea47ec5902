#pragma once
// Decimal scaling and rounding, the one rounding rule of every number that
// is stored, turned into text, scaled or printed; and debug output, a
// formatted line for the platform's debugger (standard error here).

#include <cmath>
#include <cstdint>

// Rounds to n decimal places, halves away from zero (n = -1: to an integer).
// A whole number rounded to no places is itself (zero without its sign), as
// roundxsteps would give it: below 2^52 adding a half and cutting off the
// fraction returns the same whole number. Inline, as every number stored
// into a field of no places is rounded.
double roundxsteps(double value, short n);
[[gnu::always_inline]] inline double roundx(double value, short n) {
  if (n == 0) {
    const double magnitude = std::fabs(value);
    if (magnitude < 4503599627370496.0) {
      // Zero is told by the whole number already made, not by another
      // comparison of doubles.
      const int64_t whole = static_cast<int64_t>(magnitude);
      if (magnitude == static_cast<double>(whole)) return whole == 0 ? 0.0 : value;
    }
  }
  return roundxsteps(value, n);
}
// Scales a value by 10^(a - b).
void norm(double& value, short a, short b);

// The same under the names the drawing helpers give them.
inline void GDInormReal(double& value, short a, short b) { norm(value, a, b); }
inline double GDIroundReal(double value, short n) { return roundx(value, n); }

// Formats a line (at most 255 characters, the rest cut) with the standard
// C rules and writes it to the debug output.
void debugMsg(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Where debug lines go: standard error unless a test takes them.
using debugsink = void (*)(const char* line);
debugsink setdebugsink(debugsink sink);
