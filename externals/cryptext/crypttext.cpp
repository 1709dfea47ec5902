// The encryption external's text functions: delimited items of texts and
// variables, line wrapping and line endings, and the small text and binary
// helpers.

#include <cstring>

#include "externals/cryptext/cryptext.h"

namespace cryptext {

namespace {

// Picks items out of delimited texts, rewraps and converts lines, and does small jobs on
// characters and bytes. The item functions share itemat, which finds where one item ends and the
// next begins, and textof, which takes off the quotes. The line functions first find the text's
// own ending and then rebuild the text with the new one. Each function works on a copy or on its
// own block; only takevariableitem changes a variable of the program.
constexpr int kDelimiterMax = 23;
constexpr int kSoughtMax = 255;
constexpr int kNameMax = 127;
constexpr int kEndingMax = 3;
constexpr int kPrefixMax = 3;
constexpr int kExtraMax = 64;
constexpr int16_t kMinWidth = 10;

// Leaves the result unset on failure, so that the caller can stop before it changes anything else;
// resultchars is the form for callers with nothing left to do.
bool resultbytes(const std::string& s, extcode_table t) {
  xext::cblock b;
  if (!b.assign(s)) return false;
  xext::resultchar(b, t);
  return true;
}
void resultchars(const std::string& s, extcode_table t) {
  if (!resultbytes(s, t)) xext::resultempty(t);
}

// ---------------------------------------------------------------- items

struct item {
  // Offsets into the text, end being one past the item. Surrounding quotes are still inside the
  // range.
  size_t begin = 0, end = 0;
  bool delimited = false;  // ended by a delimiter
  size_t next = 0;         // where the next item begins
};

bool isquote(char c) { return c == '\'' || c == '"'; }

// The item starting at offset at, which must not exceed the text's size. The delimiter must not be
// empty, or next would not advance; callers check this first.
item itemat(const std::string& s, size_t at, const std::string& delim, bool quotes) {
  item it;
  it.begin = at;
  size_t end = std::string::npos;
  if (quotes && at < s.size() && isquote(s[at])) {
    // A closing quote counts only before a delimiter or at the end of the text, so quotes within
    // the item are passed over. For "a,b",c with a comma as delimiter, the item ends at 5 and the
    // next begins at 6. Without a closing quote the rest of the text is one item.
    for (size_t j = at + 1; j < s.size(); ++j)
      if (s[j] == s[at] && (j + 1 == s.size() || s.compare(j + 1, delim.size(), delim) == 0)) {
        end = j + 1;
        break;
      }
    if (end == std::string::npos) end = s.size();
  } else {
    end = s.find(delim, at);
    if (end == std::string::npos) end = s.size();
  }
  it.end = end;
  it.delimited = end < s.size() && s.compare(end, delim.size(), delim) == 0;
  it.next = it.delimited ? end + delim.size() : s.size();
  return it;
}

std::string textof(const std::string& s, const item& it, bool quotes) {
  std::string text = s.substr(it.begin, it.end - it.begin);
  // The size check keeps a lone quote from being taken as both the opening and the closing one.
  if (quotes && text.size() >= 2 && isquote(text.front()) && text.back() == text.front())
    text = text.substr(1, text.size() - 2);
  return text;
}

// Item n (from 1); false when the text has fewer or the last is empty.
bool nthitem(const std::string& s, int n, const std::string& delim, bool quotes, item& out) {
  if (n <= 0 || s.empty() || delim.empty()) return false;
  size_t at = 0;
  for (int k = 1; k < n; ++k) {
    const item it = itemat(s, at, delim, quotes);
    // A delimiter at the very end opens no further item: "a," has no item 2. An empty item between
    // two delimiters does count, so item 2 of "a,,b" is found and empty.
    if (!it.delimited || it.next == s.size()) return false;
    at = it.next;
  }
  out = itemat(s, at, delim, quotes);
  return true;
}

}  // namespace

void gettextitem(extcode_table t) {
  const int16_t n = xext::readint(1, t);
  xext::cblock b;
  const std::string delim = xext::readtext(3, kDelimiterMax, t);
  const bool quotes = xext::readint(4, t) != 0;
  item it;
  if (!xext::readchar(2, b, t) || !nthitem(b.str(), n, delim, quotes, it)) return xext::resultempty(t);
  resultchars(textof(b.str(), it, quotes), t);
}

void findtextitem(extcode_table t) {
  const std::string sought = xext::readtext(1, kSoughtMax, t);
  const std::string delim = xext::readtext(3, kDelimiterMax, t);
  const bool quotes = xext::readint(4, t) != 0;
  xext::cblock b;
  if (sought.empty() || delim.empty() || !xext::readchar(2, b, t) || b.length() == 0) return xext::resultnumber(0, t);
  const std::string s = b.str();
  int n = 1;
  // Counts from 1, so "c" in "a,b,c" gives 3. A delimiter at the end leads to one more, empty
  // item, which cannot equal the non-empty sought text, and the search then ends with 0.
  for (size_t at = 0;; ++n) {
    const item it = itemat(s, at, delim, quotes);
    if (textof(s, it, quotes) == sought) return xext::resultnumber(n, t);
    if (!it.delimited) return xext::resultnumber(0, t);
    at = it.next;
  }
}

// Two modes: with a nonzero item number the item is only read; otherwise the first item is
// returned and removed from the variable, so "a,b,c" gives "a" and leaves "b,c".
void takevariableitem(extcode_table t) {
  const int16_t count = xext::paramcount(t);
  const std::string name = xext::readtext(1, kNameMax, t);
  const std::string delim = xext::readtext(2, kDelimiterMax, t);
  const int16_t n = xext::readint(3, t);
  const bool quotes = count >= 4 && xext::readint(4, t) != 0;
  const int16_t ref = name.empty() ? 0 : GetFldRef(name.c_str(), t);
  // An item number of 0 is refused when it is the last parameter given; with a fourth parameter it
  // selects the removing mode.
  if (!ref || delim.empty() || (count == 3 && n == 0)) return xext::resultempty(t);
  int32_t length = 0;
  GetFldVal(ref, kXCharLength, 4, &length, t);
  xext::cblock b;
  // An empty block is made first because the value is delivered into its handle.
  if (length <= 0 || !b.resize(0)) return xext::resultempty(t);
  GetFldVal(ref, kXCharHandle, length, b.handle(), t);
  const std::string s = b.str();
  item it;
  if (count >= 3 && n != 0) {
    if (!nthitem(s, n, delim, quotes, it)) return xext::resultempty(t);
    return resultchars(textof(s, it, quotes), t);
  }
  it = itemat(s, 0, delim, quotes);
  // The result is set before the variable is changed, so a failure here leaves the variable whole.
  if (!resultbytes(textof(s, it, quotes), t)) return xext::resultempty(t);
  // The last item was taken, so the variable becomes empty.
  if (!it.delimited) {
    char none[] = "";
    return SetFldVal(ref, kXCString, none, t);
  }
  if (b.assign(s.substr(it.next))) SetFldVal(ref, kXCharHandle, b.handle(), t);
}

// ---------------------------------------------------------------- lines

namespace {

// The comparison is signed: besides the blank and the control characters, bytes from 0x80 up are
// negative and count as break points too.
bool breakpoint(uint8_t c) { return static_cast<int8_t>(c) <= 32; }

// The text's own line ending: CR LF, CR, LF or none.
std::string endingof(const std::string& s) {
  // The first break decides for the whole text; callers then look for that ending alone.
  const size_t at = s.find_first_of("\r\n");
  if (at == std::string::npos) return std::string();
  if (s[at] == '\r') return at + 1 < s.size() && s[at + 1] == '\n' ? "\r\n" : "\r";
  return "\n";
}

std::string newending(extcode_table t, int n) {
  const std::string e = xext::readtext(n, kEndingMax, t);
  // Two characters are enough for CR LF.
  return e.substr(0, 2);
}

}  // namespace

// count <= 0: the first key among the first -count characters (or -count);
// count > 0: the first key among count characters, else the break point
// scanned back from the end (one past a space), else count.
int32_t lineSense(const uint8_t* text, int32_t count, int key) {
  const int32_t window = count < 0 ? -count : count;
  for (int32_t i = 0; i < window; ++i)
    if (text[i] == key) return i;
  if (count <= 0) return window;
  // Scans from the end so that the line is as long as it can be. A blank belongs to the line
  // before it, hence i + 1; another break point begins the next line.
  for (int32_t i = count - 1; i >= 0; --i)
    if (breakpoint(text[i])) return text[i] == ' ' ? i + 1 : i;
  return count;
}

void wraplines(extcode_table t) {
  xext::cblock b;
  const std::string prefix = xext::readtext(2, kPrefixMax, t), ending = newending(t, 3);
  const int16_t width = xext::readint(4, t);
  if (!xext::readchar(1, b, t) || b.length() == 0 || ending.empty() || width < kMinWidth) return xext::resultempty(t);
  const std::string s = b.str(), own = endingof(s);
  // One character more than the text room of a line, so that a blank just past a full line can be
  // seen. With a width of at least 10 and a prefix of at most 3 it is at least 8, so each cut
  // moves pos forward.
  const auto window = static_cast<size_t>(width + 1 - static_cast<int>(prefix.size()));
  // No byte equals -1, so without an ending of its own the text is searched for break points
  // alone.
  const int key = own.empty() ? -1 : static_cast<uint8_t>(own[0]);
  std::string out;
  for (size_t pos = 0; pos < s.size();) {
    out += prefix;
    const size_t e = own.empty() ? std::string::npos : s.find(own, pos);
    const size_t line = (e == std::string::npos ? s.size() : e) - pos;
    // The rest of the line fits, prefix included. An empty line adds nothing here, and pos then
    // moves on by skipping the line's own ending below.
    if (line < window) {
      out.append(s, pos, line);
      pos += line;
    } else {
      const auto* p = reinterpret_cast<const uint8_t*>(s.data() + pos);
      const auto k = static_cast<size_t>(lineSense(p, static_cast<int32_t>(window), key));
      // Either no usable break point was found or it is the window's last character.
      if (k == window) {
        out.append(s, pos, window);
        pos += window;
      } else if (k > 0 && p[k - 1] == ' ') {
        // The blank at the cut is dropped. With width 10 and no prefix, "hello big world" has a
        // window of 11 and k = 10: "hello big" is written and pos moves on by 10, to "world".
        out.append(s, pos, k - 1);
        pos += k;
      } else if (k > 0) {
        out.append(s, pos, k);
        pos += k;
      } else {
        // The window's only break point starts it: the window is kept whole.
        out.append(s, pos, window);
        pos += window;
      }
    }
    out += ending;
    // The old ending is skipped because the new one has just been written. At the end of the text
    // compare has nothing to match, so the check holds there too.
    if (!own.empty() && s.compare(pos, own.size(), own) == 0) pos += own.size();
  }
  resultchars(out, t);
}

void convertlineends(extcode_table t) {
  xext::cblock b;
  const std::string ending = newending(t, 2);
  if (!xext::readchar(1, b, t) || b.length() == 0 || ending.empty()) return xext::resultempty(t);
  const std::string s = b.str(), own = endingof(s);
  // A text that already uses the wanted ending is returned unchanged, without an ending added at
  // its end.
  if (own == ending) return xext::resultchar(b, t);
  std::string out;
  for (size_t pos = 0; pos < s.size();) {
    const size_t e = own.empty() ? std::string::npos : s.find(own, pos);
    const size_t line = (e == std::string::npos ? s.size() : e) - pos;
    out.append(s, pos, line);
    // Written after the last line as well: with LF changed to CR, "a", LF, "b" becomes "a", CR,
    // "b", CR.
    out += ending;
    pos += line;
    if (!own.empty() && s.compare(pos, own.size(), own) == 0) pos += own.size();
  }
  resultchars(out, t);
}

// ---------------------------------------------------------------- small functions

void stripnulls(extcode_table t) {
  xext::cblock b;
  if (!xext::readchar(1, b, t)) return xext::resultempty(t);
  std::string s = b.str();
  std::erase(s, '\0');
  resultchars(s, t);
}

void countoccurrences(extcode_table t) {
  xext::cblock f, s;
  if (!xext::readchar(1, f, t) || !xext::readchar(2, s, t)) return xext::resultempty(t);
  const int32_t m = f.length(), n = s.length();
  int32_t count = 0;
  // An empty sought text counts as 0 occurrences.
  for (int32_t p = 0; m > 0 && p < n;) {
    int32_t k = 0;
    while (k < m && p + k < n && s.data()[p + k] == f.data()[k]) ++k;
    if (k == m) {
      ++count;
      // Matches do not overlap: "aa" occurs twice in "aaaa".
      p += m;
    } else {
      p += k + 1;
    }
  }
  SetFldLong(kOldRefResult, count, t);
}

void xorbytes(extcode_table t) {
  xext::cblock b;
  if (!xext::readchar(1, b, t)) return xext::resultempty(t);
  uint8_t x = 0;
  for (int32_t i = 0; i < b.length(); ++i) x ^= b.data()[i];
  // Bytes that cancel out to zero give an empty text rather than a zero character. "Aa" gives 0x41
  // ^ 0x61 = 0x20, a blank.
  xext::resulttext(x ? std::string(1, static_cast<char>(x)) : std::string(), t);
}

void joinbinary(extcode_table t) {
  xext::cblock a, m, z;
  if (!xext::readchar(1, a, t) || !xext::readbinary(2, m, t) || !xext::readchar(3, z, t)) return xext::resultempty(t);
  // With nothing to add on either side, the middle block is handed on without building a copy.
  if (a.length() == 0 && z.length() == 0) return xext::resultbinary(m, t);
  if (!m.assign(a.str() + m.str() + z.str())) return xext::resultempty(t);
  xext::resultbinary(m, t);
}

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

// The number that starts the text, found by moving i past what may belong to it: "-12.5kg" gives
// "-12.5" with dot and "-12" without. A nonzero second parameter stops a minus from being
// accepted.
void leading(bool dot, extcode_table t) {
  xext::cblock b;
  if (!xext::readchar(1, b, t)) return xext::resultempty(t);
  const bool nosign = xext::readint(2, t) != 0;
  const std::string s = b.str();
  size_t i = 0;
  if (!nosign && i < s.size() && s[i] == '-') ++i;
  bool dotseen = false;
  for (; i < s.size(); ++i) {
    if (digit(s[i])) continue;
    if (dot && s[i] == '.' && !dotseen) {
      dotseen = true;
      continue;
    }
    break;
  }
  xext::resulttext(s.substr(0, i), t);
}

// The mirror of leading, scanned from the end: "item-12.5" gives "-12.5" with dot and "5" without.
// The minus is looked for after the digits because it stands before them.
void trailing(bool dot, extcode_table t) {
  xext::cblock b;
  if (!xext::readchar(1, b, t)) return xext::resultempty(t);
  const bool nosign = xext::readint(2, t) != 0;
  const std::string s = b.str();
  size_t i = s.size();
  bool dotseen = false;
  for (; i > 0; --i) {
    const char c = s[i - 1];
    if (digit(c)) continue;
    if (dot && c == '.' && !dotseen) {
      dotseen = true;
      continue;
    }
    break;
  }
  if (!nosign && i > 0 && s[i - 1] == '-') --i;
  xext::resulttext(s.substr(i), t);
}

}  // namespace

void leadinginteger(extcode_table t) { leading(false, t); }
void trailinginteger(extcode_table t) { trailing(false, t); }
void leadingnumber(extcode_table t) { leading(true, t); }
void trailingnumber(extcode_table t) { trailing(true, t); }

void pathfilename(extcode_table t) {
  xext::cblock b;
  if (!xext::readchar(1, b, t)) return xext::resultempty(t);
  const std::string s = b.str();
  const size_t colon = s.rfind(':');
  // "Disk:Folder:File" gives "File"; a text without a colon is returned whole.
  resultchars(colon == std::string::npos ? s : s.substr(colon + 1), t);
}

void pathfolder(extcode_table t) {
  xext::cblock b;
  if (!xext::readchar(1, b, t)) return xext::resultempty(t);
  const std::string s = b.str();
  const size_t colon = s.rfind(':');
  // The last colon is kept, so "Disk:Folder:File" gives "Disk:Folder:" and joins directly with the
  // name from pathfilename.
  resultchars(colon == std::string::npos ? s : s.substr(0, colon + 1), t);
}

void filtercharacters(extcode_table t) {
  xext::cblock b;
  if (!xext::readchar(1, b, t)) return xext::resultempty(t);
  const int16_t count = xext::paramcount(t);
  const std::string extra = xext::readtext(2, kExtraMax, t);
  // A flag that was not passed takes its default; of one that was, only the low byte counts.
  auto flag = [&](int n, bool byDefault) { return count >= n ? (xext::readint(n, t) & 0xff) != 0 : byDefault; };
  const bool keepLeading = flag(3, false), keepInner = flag(4, true), keepTrailing = flag(5, false);
  const std::string s = b.str();
  // Blanks before lead are leading and those from trail on are trailing. A text of blanks alone
  // counts as leading throughout. By default "  a-b c " becomes "ab c".
  size_t lead = 0, trail = s.size();
  while (lead < s.size() && s[lead] == ' ') ++lead;
  while (trail > lead && s[trail - 1] == ' ') --trail;
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    // Blanks are settled by the flags alone, so one listed among the extra characters changes
    // nothing.
    if (c == ' ') {
      const bool keep = i < lead ? keepLeading : i >= trail ? keepTrailing : keepInner;
      if (keep) out += c;
    } else if (c && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || digit(c) ||
                     extra.find(c) != std::string::npos)) {
      out += c;
    }
  }
  xext::resulttext(out, t);
}

namespace {

// The bytes at the offset as an integer; false when they lie outside.
bool readbytes(int width, int32_t need, int64_t& out, extcode_table t) {
  xext::cblock b;
  if (!xext::readchar(1, b, t)) return false;
  const int16_t o = xext::readint(2, t);
  const bool big = (xext::readint(3, t) & 0xff) != 0;
  // The offset counts from 0, and need bytes from there on must lie within the value.
  if (o < 0 || o + need > b.length()) return false;
  uint32_t v = 0;
  for (int i = 0; i < width; ++i) {
    // The bytes are taken most significant first in either order: 01 02 reads as 258 when big is
    // set and as 513 otherwise.
    const uint32_t byte = b.data()[o + (big ? i : width - 1 - i)];
    v = v << 8 | byte;
  }
  // The narrowing cast brings in the sign, so the two bytes FF FF give -1.
  out = width == 4 ? static_cast<int32_t>(v) : static_cast<int16_t>(v);
  return true;
}

}  // namespace

void readlong(extcode_table t) {
  int64_t v = 0;
  if (!readbytes(4, 4, v, t)) return xext::resultempty(t);
  SetFldLong(kOldRefResult, static_cast<int32_t>(v), t);
}

// The read asks one byte more than the two it takes.
void readshort(extcode_table t) {
  int64_t v = 0;
  if (!readbytes(2, 3, v, t)) return xext::resultempty(t);
  SetFldInt(kOldRefResult, static_cast<int16_t>(v), t);
}

uint16_t DoChecksum(const uint8_t* text, int32_t n, uint16_t initial) {
  constexpr uint8_t kSyn = 0x16;
  constexpr uint16_t kPolynomial = 0x1021;
  // One leading kSyn byte is left out of the sum.
  int32_t i = n > 0 && text[0] == kSyn ? 1 : 0;
  uint16_t r = initial;
  for (; i < n; ++i) {
    r ^= text[i];
    for (int k = 0; k < 8; ++k) r = static_cast<uint16_t>(r & 0x8000 ? (r << 1) ^ kPolynomial : r << 1);
  }
  return r;
}

void checksumtext(extcode_table t) {
  xext::cblock b;
  // -1 cannot be mistaken for a checksum, which lies between 0 and 65535.
  if (!xext::readchar(1, b, t) || b.length() < 2) return xext::resultnumber(-1, t);
  SetFldLong(kOldRefResult, DoChecksum(b.data(), b.length(), 0), t);
}

}  // namespace cryptext
