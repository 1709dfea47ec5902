#pragma once
// The date formats and texts the tests of dates write: a format of given
// placeholders and literal text with its part mask and closing byte, and a
// text in the native character set; a date and time stamp.

#include <string>

#include "core/text/dates.h"
#include "core/text/strxxx.h"

namespace datefmt {

inline str255 fmt(std::string body, uchar mask = 0x7F) {
  body.push_back(static_cast<char>(mask));
  body.push_back(1);
  return str255(static_cast<short>(body.size()), body.data(), kCsetNative);
}

inline str255 txt(const char* s) { return str255(s, kCsetNative); }

inline datestamptype stamp(int y, int m, int d, int h = -1, int mi = 0) {
  datestamptype s{};
  s.year = static_cast<int16_t>(y);
  s.month = static_cast<int8_t>(m);
  s.day = static_cast<int8_t>(d);
  s.hasdate = 1;
  if (h >= 0) {
    s.hour = static_cast<int8_t>(h);
    s.minute = static_cast<int8_t>(mi);
    s.hastime = 1;
  }
  return s;
}

}  // namespace datefmt
