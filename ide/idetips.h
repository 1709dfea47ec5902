#pragma once
// The tips the development environment's lists and tiles give: a text
// shown over a line or tile, the tip's window just below it.

#include <cstdint>
#include <string>

#include "fields/fldhelps.h"
#include "platform/types.h"

namespace idetips {

// Fills a tip request with text over rect (the field window's
// coordinates), the tip below it at its left; answers 1, the request
// handled.
inline uint32_t fillbelow(FLDtoolTip& tip, const std::string& text, const qrect& rect) {
  tip.text.set(text.c_str(), kCsetPlatform);
  tip.rect = rect;
  tip.h = rect.left;
  tip.v = rect.bottom + 1;
  tip.filled = 1;
  return 1;
}

}  // namespace idetips
