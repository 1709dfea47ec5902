#pragma once
// The date formats and texts the tests of dates write: a format of given
// placeholders and literal text with its part mask and closing byte, and a
// text in the native character set.

#include <string>

#include "core/text/strxxx.h"

namespace datefmt {

inline str255 fmt(std::string body, uchar mask = 0x7F) {
  body.push_back(static_cast<char>(mask));
  body.push_back(1);
  return str255(static_cast<short>(body.size()), body.data(), kCsetNative);
}

inline str255 txt(const char* s) { return str255(s, kCsetNative); }

}  // namespace datefmt
