// Class storage helpers: array search, format errors, subtype list lines.

#include "library/fmthelpers.h"

#include "platform/errors.h"

int32_t findinarray(int32_t n, const int32_t* a, int32_t value) {
  if (n <= 0 || a == nullptr) return 0;
  int32_t low = 1, high = n;
  while (low <= high) {
    const int32_t mid = low + (high - low) / 2;
    if (a[mid] == value) return mid;
    if (a[mid] < value)
      low = mid + 1;
    else
      high = mid - 1;
  }
  // Reached whenever halving misses, so an unsorted array is still answered correctly, and an
  // absent value costs n further steps.
  for (int32_t i = 1; i <= n; i++)
    if (a[i] == value) return i;
  return 0;
}

void doFmtTypeErr(int32_t result, int16_t* out) {
  const int16_t code = static_cast<int16_t>(-result);
  if (out) {
    *out = code;
    return;
  }
  if (code == kErrNoMemory) merror();
  gerror(code);
}

int16_t convfmtmodetotabid(int32_t mode) {
  switch (mode) {
    case 2:
      return 2;
    case 3:
      return 3;
    case 0:
      return 1;
    default:
      return 0;
  }
}

int16_t setsubtypefromdp(int32_t s) {
  // Tested first because 254 also has bit 0x20 set and would otherwise give 3.
  if (s == 254) return 0;
  if (s & 0x20) return (s & 0x1F) == 2 ? 4 : 3;
  const int32_t low = s & 0x1F;
  if (low <= 6) return static_cast<int16_t>(s + 6);
  switch (s) {
    case 8:
      return 13;
    case 10:
      return 14;
    case 12:
      return 15;
    case 14:
      return 16;
    default:
      return 5;
  }
}

int16_t setsubtypefromdpDates(int32_t s) {
  if (s == 254) return 1;
  // Must precede the mask: 1000 gives 5 here, but its low three bits are 0, which would give 1.
  if (s >= 1000 && s <= 1030) return static_cast<int16_t>(s - 995);
  switch (s & 7) {
    case 0:
      return 1;
    case 1:
      return 2;
    case 2:
      return 3;
    case 6:
      return 4;
    default: {
      // Low bits 3, 4, 5 or 7 leave the choice to the higher bits: 3 gives 5, 11 gives 6.
      const int32_t shifted = s >> 3;
      return static_cast<int16_t>(shifted == 0 ? 5 : shifted + 5);
    }
  }
}
