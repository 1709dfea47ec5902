// The text escapes of rich text and the conversion of the older styled
// text.

#include "fields/richtext.h"

#include <utility>

#include "library/colortables.h"

namespace {

constexpr uchar kOldStyle = 14;
constexpr uchar kOldColour = 15;
constexpr uchar kOldColourNumber = 16;

uint32_t orDefault(uint32_t colour) { return colour == 0xFFFFFFFFu ? kRichDefaultColour : colour; }

}  // namespace

void appendrichescape(std::string& text, uchar kind, uint32_t value) {
  static const char kHex[] = "0123456789ABCDEF";
  char escape[kRichEscapeLength] = {static_cast<char>(kRichEscape), static_cast<char>(kind)};
  for (int k = 0; k < 8; ++k) escape[2 + k] = kHex[(value >> (28 - 4 * k)) & 15];
  escape[10] = '#';
  text.append(escape, sizeof escape);
}

bool convToNewRichText(std::string& text, const tqappfile* lib) {
  std::string out;
  const auto* p = reinterpret_cast<const uchar*>(text.data());
  const size_t length = text.size();
  for (size_t i = 0; i < length; ++i) {
    const uchar c = p[i];
    if (c == kOldStyle || c == kOldColour) {
      if (i + 1 >= length) break;
      const int32_t n = p[++i];
      if (c == kOldStyle)
        appendrichescape(out, kRichStyle, static_cast<uint32_t>(n - 1) & 0xFFu);
      else
        appendrichescape(out, kRichColour, orDefault(convColor(lib, n - 1, kRichDefaultColour)));
    } else if (c == kOldColourNumber) {
      if (i + 2 >= length) break;
      const int32_t number = p[i + 1] * 256 + p[i + 2];
      i += 2;
      appendrichescape(out, kRichColour, orDefault(ngetcolval(lib, number - 17)));
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  if (out.empty()) return false;
  text = std::move(out);
  return true;
}
