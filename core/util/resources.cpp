// Resource texts looked up in the compiled catalogue, and the helpers built
// on them: numbered suffixes, type codes, list headings, the fatal-error
// message, and the bell.

#include "core/util/resources.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "core/text/number.h"
#include "core/util/rescatalogue.h"
#include "platform/errors.h"
#include "platform/ostext.h"
#include "platform/oswindow.h"
#include "platform/sound.h"

str255 errstring(kCsetUnset);

namespace rescatalogue {
const entry* find(int32_t number) {
  const entry* end = kCore + kCoreCount;
  const entry* it = std::lower_bound(kCore, end, number, [](const entry& e, int32_t n) { return e.number < n; });
  if (it == end || it->number != number || it->length == 0) return nullptr;
  return it;
}
}  // namespace rescatalogue

void rstr(int32_t n, strxxx& s) {
  const rescatalogue::entry* e = rescatalogue::find(n);
  if (!e) {
    s.set(static_cast<const uchar*>(nullptr), 0, kCsetPlatform);
    return;
  }
  s.set(e->text, static_cast<short>(e->length > 255 ? 255 : e->length), kCsetPlatform);
}

void rstro(int32_t n, strxxx& s) { rstr(n, s); }

void errortext(int32_t code, strxxx& s) {
  constexpr int32_t kRecorded = 100000;    // the offset of an error recorded by the system
  constexpr int32_t kNumberMessage = 1501;  // "Error $"
  const int32_t n = code > kRecorded ? code - kRecorded : code;
  if (n > 99) {
    rstr(n, s);
    if (!s.empty()) return;
  }
  rstr(kNumberMessage, s);
  const std::string digits = std::to_string(n);
  s.insertstr(str255(digits.c_str(), kCsetNative));
}

bool rstr(int32_t n, strxxx& s, uchar cset) {
  rstr(n, s);
  return s.convcset(cset);
}

int32_t getrstrnumber(strxxx& s) {
  short end = s.len();
  if (end < 2 || s[end] < '0' || s[end] > '9') return 0;
  short start = end;
  while (start > 2 && s[start - 1] >= '0' && s[start - 1] <= '9') --start;
  int32_t value = 0;
  for (short i = start; i <= end; ++i) value = value * 10 + (s[i] - '0');
  short cut = start - 1;
  while (cut > 0 && s[cut] == ' ') --cut;
  s.setlen(cut);
  return value;
}

uint32_t getFinderType(short n) {
  str255 s;
  rstr(n, s);
  uint32_t code = 0;
  // A text shorter than four characters is filled with blanks.
  for (short i = 1; i <= 4; ++i) code = (code << 8) | (i <= s.len() ? s[i] : ' ');
  return code;
}

void AdjustListHeadings(short restext, short resmarks, const short* cols, str255& out, uchar escform) {
  str255 marks, text;
  rstr(resmarks, marks);
  rstr(restext, text);
  AdjustListHeadings(text, marks, cols, out, escform);
}

void AdjustListHeadings(const strxxx& headings, const strxxx& markers, const short* cols, str255& out,
                        uchar escform) {
  str255 marks(markers), text(headings);
  short col = 0;
  for (short at = marks.pos('$', kCsetNeutral); at; at = marks.pos('$', kCsetNeutral)) {
    ++col;
    marks[at] = ' ';
    const short next = marks.pos('$', kCsetNeutral);
    if (at > text.len() || text[at] == ' ') continue;
    short last = next ? static_cast<short>(next - 1) : text.len();
    if (last > text.len()) last = text.len();
    while (last >= at && text[last] == ' ') --last;
    str255 heading;
    heading.copy(text, at, static_cast<short>(last - at + 1));
    if (escform) {
      uchar esc[12] = {27, 3};
      esc[2] = 0;
      int2hexcat(esc + 2, static_cast<short>(cols[col] * 8), 8);
      esc[10] = '#';
      out.concat(esc, 11, kCsetNeutral);
    } else {
      out.concat(uchar{9}, kCsetNeutral);
      out.concat(static_cast<uchar>(cols[col]), kCsetNeutral);
    }
    out.concat(heading);
  }
}

void checkamps(strxxx& s) {
  // The character that moves into the place of a removed "&" is not looked
  // at again, and the last character is never looked at.
  for (short i = 1; i < s.len(); ++i)
    if (s[i] == '&') s.deleet(i, 1);
}

// Only the comma: the texts split here hold paths (a library, a data file
// of a lookup), and every path of this platform holds slashes, so a slash
// taken as a delimiter cut "/home/me/app.lbs" into folders.
short posparameterdelimiter(const strxxx& s) { return s.pos(',', kCsetNeutral); }

bool isparameterdelimiter(short pos, const strxxx& s) {
  if (pos < 1 || pos > s.len()) return false;
  return s[pos] == ',';
}

bool alphach(uchar ch, uchar cset) { return cset >= 1 && cset <= 3 && ostext::isMacRomanLetter(ch); }

void api_initcasearray(uchar upper, uchar* array) { csetclass::api_initcasearray(upper, array); }

void bellp() {
  if (inback) return;
  // On the desktop the program's windows show on, the alert sounds through
  // its audio; anywhere else (or with no audio device) the terminal rings.
  if (OSdisplayUp() && ossound::queuealert()) return;
  if (isatty(STDERR_FILENO)) (void)!write(STDERR_FILENO, "\a", 1);
}

namespace {
// The system this layer stands in for offers what version 10.5 offered.
constexpr int32_t kSystemVersion = 0x1050;
}  // namespace

bool isMacOS(int32_t version) { return version <= kSystemVersion; }

void waitUntilFront() {
  // Without windows of its own the program has nothing to bring forward:
  // being in front means no longer being marked as in the background.
  inback = false;
}

std::string fatalmessage(const zmfatal& err) {
  str255 s;
  if (!err.extra().empty())
    s.set(err.extra().data(), static_cast<short>(err.extra().size() > 255 ? 255 : err.extra().size()), kCsetPlatform);
  else
    rstr(err.code(), s);
  if (s.len() == 0) {
    s.set("error ", kCsetPlatform);
    str15 num;
    stri(err.code(), num);
    s.concat(num);
  }
  str255 msg;
  rstr(236, msg);
  if (msg.len() == 0 || msg.pos('$', kCsetNeutral) == 0) return std::string(reinterpret_cast<const char*>(s.chars()), s.len());
  msg.insertstr(s);
  return std::string(reinterpret_cast<const char*>(msg.chars()), msg.len());
}
