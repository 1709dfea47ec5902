#include "core/text/number.h"

#include "core/text/strxxx.h"

void stri(int32_t n, strxxx& s) {
  uchar digits[12];
  int k = 0;
  int64_t v = n;
  const bool negative = v < 0;
  if (negative) v = -v;
  do {
    digits[k++] = static_cast<uchar>('0' + v % 10);
    v /= 10;
  } while (v);
  s.set(static_cast<const uchar*>(nullptr), 0, kCsetNeutral);
  if (negative) s.concat(uchar{'-'}, kCsetNeutral);
  while (k) s.concat(digits[--k], kCsetNeutral);
}
