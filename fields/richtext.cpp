// The text escapes of rich text, the conversion of the older styled
// text, and the painter of rich text.

#include "fields/richtext.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "library/colortables.h"
#include "platform/fontmetrics.h"
#include "platform/fonts.h"
#include "platform/gdi.h"
#include "platform/gdicolor.h"
#include "platform/textdraw.h"

namespace {

constexpr uchar kOldStyle = 14;
constexpr uchar kOldColour = 15;
constexpr uchar kOldColourNumber = 16;

// An all-ones lookup result becomes the default text colour, so neither old colour code can write
// FFFFFFFF into an escape.
uint32_t orDefault(uint32_t colour) { return colour == 0xFFFFFFFFu ? kRichDefaultColour : colour; }

}  // namespace

void appendrichescape(std::string& text, uchar kind, uint32_t value) {
  static const char kHex[] = "0123456789ABCDEF";
  char escape[kRichEscapeLength] = {static_cast<char>(kRichEscape), static_cast<char>(kind)};
  // The highest four bits come first: 0x80000008 is written as 80000008, its first digit from
  // shift 28 and its last from shift 0.
  for (int k = 0; k < 8; ++k) escape[2 + k] = kHex[(value >> (28 - 4 * k)) & 15];
  escape[10] = '#';
  // The array has no closing zero, so its size must be given; it is the full 11 bytes.
  text.append(escape, sizeof escape);
}

bool convToNewRichText(std::string& text, const tqappfile* lib) {
  std::string out;
  // p points into text, so the result is gathered in out and text is replaced only after the loop.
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
      // The high byte comes first: 16 1 2 makes 258, so colour number 241 is looked up.
      const int32_t number = p[i + 1] * 256 + p[i + 2];
      i += 2;
      appendrichescape(out, kRichColour, orDefault(ngetcolval(lib, number - 17)));
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  // A text that was empty to begin with gives false too, as does one holding just a code without
  // its operand.
  if (out.empty()) return false;
  text = std::move(out);
  return true;
}

namespace {

// A piece of a line: bytes of the text in one style and colour.
struct richpiece {
  std::string bytes;
  uint8_t style = 0;
  uint32_t colour = 0;
  // Stays 0 until richwords has gathered all its pieces and measures them.
  int32_t width = 0;
};
using richline = std::vector<richpiece>;

// The value of an escape at p (its 8 hex digits), or false when the
// bytes there are no whole escape.
bool escapevalue(const uchar* p, size_t left, uchar& kind, uint32_t& value) {
  // The length is tested first, so the reads of p up to its eleventh byte stay inside the text.
  if (left < static_cast<size_t>(kRichEscapeLength) || p[0] != kRichEscape || p[kRichEscapeLength - 1] != '#')
    return false;
  kind = p[1];
  value = 0;
  for (int k = 0; k < 8; ++k) {
    const uchar c = p[2 + k];
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    // kind and value may already be changed here, so a caller may use them only after true.
    if (digit < 0) return false;
    value = (value << 4) | static_cast<uint32_t>(digit);
  }
  return true;
}

int32_t piecewidth(const richpiece& piece, const GDItextSpecStruct& spec) {
  GDItextSpecStruct s = spec;
  s.style = piece.style;
  // The byte count passed on is 16 bits wide, so a longer piece is measured, and later drawn, by
  // its first 32767 bytes only.
  return GDItextWidth(reinterpret_cast<const uchar*>(piece.bytes.data()),
                      static_cast<int16_t>(std::min<size_t>(piece.bytes.size(), INT16_MAX)), &s);
}

// The words of the text (each with the spaces after it) as pieces, a
// null piece (style 0xFF) for each line break.
constexpr uint8_t kBreak = 0xFF;
std::vector<richpiece> richwords(const std::string& text, const GDItextSpecStruct& spec) {
  std::vector<richpiece> out;
  uint8_t style = spec.style;
  uint32_t colour = spec.colour;
  richpiece word{std::string(), style, colour, 0};
  const auto flush = [&] {
    // Two escapes in a row, or a break right after one, must not leave an empty piece.
    if (word.bytes.empty()) return;
    out.push_back(word);
    word.bytes.clear();
  };
  const auto* p = reinterpret_cast<const uchar*>(text.data());
  for (size_t i = 0; i < text.size();) {
    uchar kind = 0;
    uint32_t value = 0;
    if (escapevalue(p + i, text.size() - i, kind, value)) {
      // The bytes gathered so far belong to the old style and colour, so they go out before word
      // takes the new ones. An escape inside a word therefore splits it into two pieces.
      flush();
      // Any other kind, an icon for one, changes nothing here but is still skipped whole.
      if (kind == kRichColour) colour = value;
      else if (kind == kRichStyle) style = static_cast<uint8_t>(value);
      word.style = style, word.colour = colour;
      i += kRichEscapeLength;
      continue;
    }
    // An escape byte that starts no whole escape lands here and is kept as an ordinary byte.
    const uchar c = p[i++];
    if (c == '\r' || c == '\n') {
      flush();
      // A carriage return with its line feed is one break; a line feed followed by a carriage
      // return counts as two.
      if (c == '\r' && i < text.size() && p[i] == '\n') ++i;
      out.push_back(richpiece{std::string(), kBreak, 0, 0});
      continue;
    }
    const bool space = c == ' ';
    // A word ends where a non-space follows a space: "a  b c" gives "a  ", "b " and "c". Spaces at
    // the start of a line form a piece of their own.
    if (!space && !word.bytes.empty() && word.bytes.back() == ' ') flush();
    word.bytes.push_back(static_cast<char>(c));
  }
  flush();
  for (richpiece& w : out)
    if (w.style != kBreak) w.width = piecewidth(w, spec);
  return out;
}

}  // namespace

int32_t paintRichText(HDCstruct* dc, const std::string& text, const qrect& r, const GDItextSpecStruct& spec) {
  // Both edges belong to r: left 10 and right 109 give a room of 100.
  const int32_t room = r.right - r.left + 1;
  // There is a line from the start, so an empty text counts as one line, and a break at the very
  // end adds an empty one.
  std::vector<richline> lines(1);
  int32_t used = 0;
  for (richpiece& w : richwords(text, spec)) {
    if (w.style == kBreak) {
      lines.emplace_back();
      used = 0;
      continue;
    }
    // With a room of 100 and 70 used, a word 40 wide starts a new line. The test on used keeps a
    // word wider than the room from leaving an empty line before it.
    if (used > 0 && used + w.width > room) {
      lines.emplace_back();
      used = 0;
    }
    used += w.width;
    lines.back().push_back(std::move(w));
  }
  // Without a context the text is only laid out and its lines counted.
  if (dc == nullptr) return static_cast<int32_t>(lines.size());
  qrect clip{};
  GDIgetClipRect(dc, &clip);
  GDIintersectClipRect(dc, &r);
  const int32_t height = GDIfontHeight(&spec.font);
  int32_t y = r.top;
  for (const richline& line : lines) {
    // Lines that would start below r are not drawn, but the result still counts them.
    if (y > r.bottom) break;
    // Trailing spaces take no room at the end of a line.
    int32_t width = 0;
    for (const richpiece& p : line) width += p.width;
    if (!line.empty()) {
      const std::string& last = line.back().bytes;
      const size_t kept = last.find_last_not_of(' ');
      richpiece trimmed = line.back();
      trimmed.bytes = kept == std::string::npos ? std::string() : last.substr(0, kept + 1);
      // Only the last piece is measured again: pieces of 30 and 25, the last 20 without its
      // spaces, make a width of 50.
      width += piecewidth(trimmed, spec) - line.back().width;
    }
    // With r from 10 to 109 and a width of 50, a right-justified line starts at 60 and a centred
    // one at 35.
    int32_t x = spec.justification == kJstRight    ? r.right + 1 - width
                : spec.justification == kJstCentre ? r.left + (room - width) / 2
                                                   : r.left;
    for (const richpiece& p : line) {
      // Style and colour can differ from piece to piece, so each one starts and ends its own text.
      // It is drawn left-justified because x already holds the line's justification.
      GDItextSpecStruct s = spec;
      s.style = p.style;
      GDIstartText(dc, &s);
      GDIsetTextColor(dc, GDIresolveColor(p.colour));
      GDIdrawText(dc, x, y, reinterpret_cast<const uchar*>(p.bytes.data()),
                  static_cast<int16_t>(std::min<size_t>(p.bytes.size(), INT16_MAX)), kJstLeft);
      GDIendText(dc, &s);
      x += p.width;
    }
    y += height;
  }
  // The clip found on entry is put back, so the caller's later drawing is not cut to r.
  GDIsetClipRect(dc, &clip);
  return static_cast<int32_t>(lines.size());
}
