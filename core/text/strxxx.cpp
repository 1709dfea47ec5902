// strxxx's operations: setting, character-set conversion, editing, searching
// and comparing; binval; and free helpers on texts (blank stripping, hex
// digits, tab columns, gerror, a message's terminal form).

#include "core/text/strxxx.h"

#include <algorithm>
#include <cstring>

#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "core/text/termtext.h"
#include "core/util/handle.h"
#include "core/util/resources.h"
#include "platform/errors.h"
#include "platform/ostext.h"

namespace {
// Text lengths are kept in one byte, so a count is forced into 0 to room before it is narrowed: -5
// gives 0, and 300 with a room of 255 gives 255. The room itself is not checked.
short clampcount(int32_t have, int32_t room) {
  if (have < 0) have = 0;
  return static_cast<short>(have < room ? have : room);
}

// A line break inside a text is a carriage return; terminaltext turns it into a line feed at the
// very end.
const uchar kNewLine = 13;

// The length of a zero-terminated text, read at most max bytes far.
short ztlen(const void* p, short max) {
  // A null pointer counts as empty. The limit lets callers pass a buffer that has no terminator
  // within max bytes.
  short n = 0;
  if (p)
    while (n < max && static_cast<const uchar*>(p)[n]) ++n;
  return n;
}
// Stands in for a slash pair that is to be shown as it is. keepQuoteMarkers puts it in, and
// replaceDoubleSlashWithNewLine and terminaltext turn it back after they have made the line
// breaks.
const char kNoQuoteMarker[] = "<___nq>";
}  // namespace

// ---------------------------------------------------------------- setting

void strxxx::set(const uchar* p, short n, uchar cset) {
  // A negative count asks for a full capacity of bytes, so p must then have mCap readable bytes. A
  // null p gives an empty text that still takes the new character set.
  if (n < 0) n = mCap;
  mCset = cset;
  mLen = static_cast<uchar>(p ? clampcount(n, mCap) : 0);
  // The source may lie inside this very text, as when copy takes a part of its own text, so the
  // ranges may overlap.
  if (mLen) std::memmove(chars(), p, mLen);
}

void strxxx::set(const uchar* p, uchar cset) {
  const short n = ztlen(p, mCap);
  set(p, n, cset);
}

void strxxx::set(const char* p, uchar cset) {
  // The length is cut before it is narrowed to short. A length of 40000 would otherwise wrap to
  // -25536, which the other set reads as a request for the whole capacity.
  const std::size_t n = p ? std::strlen(p) : 0;
  set(reinterpret_cast<const uchar*>(p), static_cast<short>(n > mCap ? mCap : n), cset);
}

void strxxx::set(uchar ch, uchar cset) {
  mCset = cset;
  chars()[0] = ch;
  mLen = 1;
}

void strxxx::assign(const strxxx& s) {
  if (this == &s) return;
  set(s.chars(), s.mLen, s.mCset);
}

void strxxx::copy(const strxxx& src, short pos, short n) {
  // A start outside the source or a count of 0 or less gives an empty text, which still takes the
  // source's character set.
  if (pos < 1 || pos > src.mLen || n <= 0) {
    mLen = 0;
    mCset = src.mCset;
    return;
  }
  // Positions count from 1 and the start itself is included: with 10 characters and pos 8, three
  // are left (8, 9 and 10).
  const short avail = static_cast<short>(src.mLen - pos + 1);
  set(src.chars() + pos - 1, n < avail ? n : avail, src.mCset);
}

// Raising the length makes the bytes already behind the old end part of the text, so they need to
// be filled in by the caller.
void strxxx::setlen(short n) { mLen = static_cast<uchar>(clampcount(n, mCap)); }

// ---------------------------------------------------------------- conversion

bool strxxx::convcset(uchar to) {
  // With no bytes to convert, an empty text simply takes the new code and cannot fail.
  if (mLen == 0 || mCset == to) {
    mCset = to;
    return true;
  }
  uchar* out;
  int32_t outlen;
  tempbuf buf;
  // On failure the old code stays. On success mLen is left alone and out and outlen are not looked
  // at, so the method counts on the bytes being converted where they stand, one for one.
  if (!csetclass::convcset(mCset, chars(), mLen, to, out, outlen, buf, 1)) return false;
  mCset = to;
  return true;
}

void strxxx::convcase(uchar upper) { csetclass::convcase(mCset, chars(), mLen, upper); }

uchar* strxxx::pstring(uchar cs) {
  convcset(cs);
  // Counts on the length byte lying directly before the first character. The pointer leads into
  // this object, so it lasts no longer than the object does, and later edits show through it.
  return chars() - 1;
}

char* strxxx::cstring(uchar cs) {
  convcset(cs);
  // The terminator goes behind the last character and is not counted in mLen. For a full text that
  // is the byte after mCap characters, which the storage has to provide. A zero byte within the
  // text ends the C string early.
  chars()[mLen] = 0;
  return reinterpret_cast<char*>(chars());
}

// Brings this text and a piece of n bytes at p to one character set before they are joined. 0
// means p and n are usable as they were, 1 that they now point into tmp, which must therefore
// outlive their use, and -1 that no conversion was possible.
int strxxx::reconcile(const uchar*& p, short& n, uchar cs, str255& tmp) {
  if (mLen == 0) {
    mCset = cs;
    return 0;
  }
  if (cs == mCset) return 0;
  // A neutral text gives way to the set of the piece: here this text is converted and the piece
  // stays as it is. In the other cases the piece is converted to the set of this text.
  if (mCset == kCsetNeutral) return convcset(cs) ? 0 : -1;
  tmp.set(p, n > 255 ? 255 : n, cs);
  if (!tmp.convcset(mCset)) return -1;
  p = tmp.chars();
  n = tmp.len();
  return 1;
}

// ---------------------------------------------------------------- editing

void strxxx::concat(const uchar* p, short n, uchar cset) {
  if (n <= 0 || !p) {
    if (mLen == 0) mCset = cset;
    return;
  }
  str255 tmp;
  if (reconcile(p, n, cset, tmp) < 0) return;
  // What does not fit is dropped from the end of the piece: 13 characters with a capacity of 15
  // take 2 of 5 new ones.
  const short k = clampcount(n, mCap - mLen);
  std::memmove(chars() + mLen, p, static_cast<std::size_t>(k));
  mLen = static_cast<uchar>(mLen + k);
}

void strxxx::concat(const strxxx& s) {
  // Appending a text to itself goes through a copy, so that the source does not change while it is
  // being added.
  if (&s == this) {
    str255 copy(s);
    concat(copy.chars(), copy.len(), copy.cset());
    return;
  }
  concat(s.chars(), s.mLen, s.mCset);
}

void strxxx::concat(const char* p, uchar cset) {
  const std::size_t n = p ? std::strlen(p) : 0;
  concat(reinterpret_cast<const uchar*>(p), static_cast<short>(n > 255 ? 255 : n), cset);
}

void strxxx::concat(uchar ch, uchar cset) {
  if (full()) return;
  // A neutral character is stored without conversion, and the text keeps its own set unless it was
  // empty.
  if (cset != kCsetNeutral) {
    const uchar* p = &ch;
    short n = 1;
    str255 tmp;
    if (reconcile(p, n, cset, tmp) < 0) return;
    ch = p[0];
  } else if (mLen == 0) {
    mCset = cset;
  }
  chars()[mLen++] = ch;
}

void strxxx::insert(const strxxx& s, short pos) {
  if (pos < 1 || pos > mLen + 1) return;
  // The copy allows a text to be inserted into itself, and keeps the source unchanged if reconcile
  // converts this text.
  str255 src(s);
  const uchar* p = src.chars();
  short n = src.len();
  str255 tmp;
  if (n > 0 && reconcile(p, n, src.cset(), tmp) < 0) return;
  // The piece is cut to the free room, not the tail, so no character already in the text is pushed
  // out. The position mLen + 1 appends.
  const short k = clampcount(n, mCap - mLen);
  if (k == 0) return;
  uchar* c = chars();
  std::memmove(c + pos - 1 + k, c + pos - 1, static_cast<std::size_t>(mLen - pos + 1));
  std::memmove(c + pos - 1, p, static_cast<std::size_t>(k));
  mLen = static_cast<uchar>(mLen + k);
}

void strxxx::insert(uchar ch, short pos, uchar cset) {
  if (full() || pos < 1 || pos > mLen + 1) return;
  if (cset != kCsetNeutral) {
    const uchar* p = &ch;
    short n = 1;
    str255 tmp;
    if (reconcile(p, n, cset, tmp) < 0) return;
    ch = p[0];
  } else if (mLen == 0) {
    mCset = cset;
  }
  uchar* c = chars();
  std::memmove(c + pos, c + pos - 1, static_cast<std::size_t>(mLen - pos + 1));
  c[pos - 1] = ch;
  ++mLen;
}

short strxxx::deleet(short pos, short n) {
  if (pos < 1 || pos > mLen || n <= 0) return mLen;
  // A count reaching past the end means up to the end. The tail then closes the gap: from
  // "abcdef", pos 2 and n 3 move the last 6 - 2 - 3 + 1 = 2 characters forward, leaving "aef".
  if (n > mLen - pos + 1) n = static_cast<short>(mLen - pos + 1);
  uchar* c = chars();
  std::memmove(c + pos - 1, c + pos - 1 + n, static_cast<std::size_t>(mLen - pos - n + 1));
  mLen = static_cast<uchar>(mLen - n);
  return mLen;
}

// Replaces the first placeholder with the text s. An empty s just removes the placeholder.
void strxxx::insertstrAtChar(const strxxx& s, uchar placeholder) {
  str255 src(s);
  const uchar* p = src.chars();
  short n = src.len();
  str255 tmp;
  // This comes before the search because it may convert the bytes of this text. An empty s is kept
  // out of it when this text has characters, so that it cannot change their set.
  if (!(n == 0 && mLen > 0) && reconcile(p, n, src.cset(), tmp) < 0) return;
  const uchar* c = chars();
  const void* hit = std::memchr(c, placeholder, mLen);
  if (!hit) return;
  const short at = static_cast<short>(static_cast<const uchar*>(hit) - c + 1);
  if (n == 0) {
    deleet(at, 1);
    return;
  }
  // Unlike insert, this does not cut the piece: when the sum exceeds the capacity the text stays
  // as it is, placeholder included.
  if (mLen + n > mCap) return;
  uchar* w = chars();
  // The tail starts behind the placeholder, which is overwritten. In "a^b" with "xyz" for "^", the
  // b moves from offset 2 to 4 and the length becomes 3 + 3 - 1 = 5.
  std::memmove(w + at - 1 + n, w + at, static_cast<std::size_t>(mLen - at));
  std::memmove(w + at - 1, p, static_cast<std::size_t>(n));
  mLen = static_cast<uchar>(mLen + n - 1);
}

void strxxx::repwith0() {
  uchar* c = chars();
  // The length stays the same, so the text now holds zero bytes, and a reader that stops at a
  // terminator sees just the part before the first.
  for (short i = 0; i < mLen; ++i)
    if (c[i] == '$') c[i] = 0;
}

// Places a text at a column in one of two ways: as an escape sequence carrying the position,
// followed by the text, or by writing the characters into this text at that column, over what
// stands there.
void strxxx::justify(const strxxx& text, short column, uchar right, uchar escape, uchar hexform) {
  str255 src(text);
  const uchar* p = src.chars();
  short n = src.len();
  str255 tmp;
  if (!(n == 0 && mLen > 0) && reconcile(p, n, src.cset(), tmp) < 0) return;
  if (escape) {
    // The sequence carries eight units for each column. Column 10 is 80, written as 00000050 and
    // "#" in the hex form, or as the bytes 80, 0, 0, 0, lowest first, in the binary form.
    const short position = static_cast<short>(column * 8);
    uchar esc[12] = {27, static_cast<uchar>(right ? 5 : 3), 0};
    short esclen;
    if (hexform) {
      // int2hexcat appends at the first zero byte, which the initialiser leaves at esc[2]. The "#"
      // then takes the place of the terminator it writes.
      int2hexcat(esc + 2, position, 8);
      esc[10] = '#';
      esclen = 11;
    } else {
      const uint32_t v = static_cast<uint32_t>(static_cast<int32_t>(position));
      esc[2] = static_cast<uchar>(v);
      esc[3] = static_cast<uchar>(v >> 8);
      esc[4] = static_cast<uchar>(v >> 16);
      esc[5] = static_cast<uchar>(v >> 24);
      esclen = 6;
    }
    concat(esc, esclen, kCsetNeutral);
    concat(p, n, mCset);
    return;
  }
  if (column + n > mCap) n = static_cast<short>(mCap - column);
  if (n < 1) return;
  // Right-aligned text ends just before the column: three characters at column 10 fill 7 to 9,
  // while left-aligned ones fill 10 to 12. A right-aligned text too long for its column starts at
  // 1 and runs past it.
  short first = right ? static_cast<short>(column - n) : column;
  if (first < 1) first = 1;
  const short last = static_cast<short>(first + n - 1);
  uchar* c = chars();
  if (last > mLen) {
    // Fills the gap between the old end and the new one, so no leftover bytes show between the old
    // text and the new.
    std::memset(c + mLen, ' ', static_cast<std::size_t>(last - mLen));
    mLen = static_cast<uchar>(last);
  }
  std::memmove(c + first - 1, p, static_cast<std::size_t>(n));
}

namespace {

// Whether a "//" that follows the bytes c[0 .. before - 1] is the one of an
// address (zdb:, http:, https:, ftp:), which keeps it.
bool addressslashes(const uchar* c, size_t before) {
  static const char* const kKeepAfter[] = {"zdb:", "ZDB:", "http:", "HTTP:", "https:", "HTTPS:", "ftp:", "FTP:"};
  for (const char* prefix : kKeepAfter) {
    const size_t plen = std::strlen(prefix);
    if (before >= plen && std::memcmp(c + before - plen, prefix, plen) == 0) return true;
  }
  return false;
}

}  // namespace

short strxxx::replaceDoubleSlashWithNewLine() {
  // Counts lines, not breaks, so a text without a pair gives 1. "a//b" becomes a, carriage return,
  // b and gives 2.
  short lines = 1;
  short i = mLen;
  // Going from the end keeps the positions still to be visited valid when a character is deleted.
  // It also decides runs of slashes: in "a///b" the last two become the break and the first one
  // stays.
  while (i >= 2) {
    uchar* c = chars();
    if (c[i - 1] != '/' || c[i - 2] != '/') {
      --i;
      continue;
    }
    // The pair is at i - 1 and i; what stands before it is c[0 .. i - 3].
    if (!addressslashes(c, static_cast<size_t>(i - 2))) {
      c[i - 2] = kNewLine;
      deleet(i, 1);
      ++lines;
    }
    i = static_cast<short>(i - 2);
  }
  // Markers are resolved after the breaks; done earlier, the slashes they give back would be taken
  // for breaks themselves.
  str15 marker(kNoQuoteMarker, kCsetNeutral);
  for (int k = 0; k < 19; ++k) {
    const short at = pos(marker);
    if (!at) break;
    deleet(at, marker.len());
    insert(dslash, at);
  }
  return lines;
}

void strxxx::keepQuoteMarkers() {
  if (dslash.len() == 0) return;
  str15 quote(dslash);
  // Converted first so that the length given to deleet is counted in the set of this text.
  quote.convcset(mCset);
  const str15 marker(kNoQuoteMarker, kCsetNeutral);
  // As many as the line-break turn gives back.
  for (int k = 0; k < 19; ++k) {
    const short at = pos(quote);
    if (!at) break;
    deleet(at, quote.len());
    insert(marker, at);
  }
}

// ---------------------------------------------------------------- searching and comparing

short strxxx::poscore(const uchar* p, short n) const {
  // A pattern longer than the text ends the search here, and the loop bound keeps each comparison
  // inside the text. Results count from 1, so 0 is free to mean not found.
  if (n <= 0 || mLen == 0 || n > mLen) return 0;
  const uchar* c = chars();
  const uchar first = p[0];
  for (short i = 0; i + n <= mLen; ++i)
    if (c[i] == first && std::memcmp(c + i + 1, p + 1, static_cast<std::size_t>(n - 1)) == 0)
      return static_cast<short>(i + 1);
  return 0;
}

short strxxx::pos(const uchar* p, short n, uchar cset) const {
  if (!p || n <= 0 || mLen == 0) return 0;
  if (cset == mCset) return poscore(p, n);
  // The pattern is converted, not this text, so a search changes nothing. A pattern that cannot be
  // converted counts as not found.
  str255 tmp;
  tmp.set(p, n > 255 ? 255 : n, cset);
  if (!tmp.convcset(mCset)) return 0;
  return poscore(tmp.chars(), tmp.len());
}

short strxxx::pos(const strxxx& s) const { return pos(s.chars(), s.mLen, s.mCset); }

short strxxx::pos(const uchar* p, uchar cset) const {
  const short n = ztlen(p, mCap);
  return pos(p, n, cset);
}

short strxxx::pos(const char* p, uchar cset) const {
  const short n = ztlen(p, 255);
  return pos(reinterpret_cast<const uchar*>(p), n, cset);
}

short strxxx::pos(uchar ch, uchar cset) const {
  if (mLen == 0) return 0;
  if (cset != mCset && cset != kCsetNeutral) {
    str15 tmp;
    tmp.set(ch, cset);
    if (!tmp.convcset(mCset)) return 0;
    ch = tmp[1];
  }
  const void* hit = std::memchr(chars(), ch, mLen);
  return hit ? static_cast<short>(static_cast<const uchar*>(hit) - chars() + 1) : 0;
}

short strxxx::compareraw(const uchar* p, short n, uchar cs) const {
  // Equal sets with codes 1 to 3 are compared byte by byte here; other pairs go to csetclass. The
  // result may be any byte difference, so callers should test its sign and not for 1 or -1. A text
  // that is the start of the other sorts first.
  if (cs == mCset && cs >= 1 && cs <= 3) {
    const short m = mLen < n ? mLen : n;
    const uchar* c = chars();
    for (short i = 0; i < m; ++i)
      if (c[i] != p[i]) return static_cast<short>(c[i] - p[i]);
    if (mLen == n) return 0;
    return mLen < n ? -1 : 1;
  }
  return csetclass::compare(mCset, chars(), mLen, cs, p, n, 0);
}

short strxxx::compare(const strxxx& s) const { return compareraw(s.chars(), s.mLen, s.mCset); }

short strxxx::compare(const strxxx& s, uchar ignorecase) const {
  return csetclass::compare(mCset, chars(), mLen, s.mCset, s.chars(), s.mLen, ignorecase);
}

short strxxx::compare(const uchar* p, uchar cset) const {
  const short n = ztlen(p, mCap);
  return compareraw(p, n, cset);
}

short strxxx::compare(const char* p, uchar cset) const {
  const short n = ztlen(p, 255);
  return compareraw(reinterpret_cast<const uchar*>(p), n, cset);
}

short strxxx::compare(const uchar* p, uchar cset, uchar ignorecase) const {
  const short n = ztlen(p, mCap);
  return csetclass::compare(mCset, chars(), mLen, cset, p, n, ignorecase);
}

short strxxx::compare(const char* p, uchar cset, uchar ignorecase) const {
  const short n = ztlen(p, 255);
  return csetclass::compare(mCset, chars(), mLen, cset, reinterpret_cast<const uchar*>(p), n, ignorecase);
}

short strxxx::ncompare(const strxxx& s, short n, uchar ignorecase) const {
  if (n < 0) n = 0;
  // Each side is cut to n by itself, so a text shorter than n is compared at its full length and
  // can still differ from a longer one.
  const short a = mLen < n ? mLen : n;
  const short b = s.mLen < n ? s.mLen : n;
  return csetclass::compare(mCset, chars(), a, s.mCset, s.chars(), b, ignorecase);
}

// ---------------------------------------------------------------- binval

bool binval::set(const uchar* p, int32_t n) {
  if (n < 0) n = 0;
  // Up to 256 bytes are held, one more than a byte can count, hence the short length. Longer input
  // is cut and reported by false.
  const bool whole = n <= 256;
  mLen = static_cast<short>(whole ? n : 256);
  if (p && mLen) std::memmove(mBytes, p, static_cast<std::size_t>(mLen));
  return whole;
}

bool binval::set(const handle& h) {
  if (h.isnull()) {
    mLen = 0;
    return true;
  }
  return set(h.data(), h.used());
}

bool binval::operator!=(const binval& o) const {
  return mLen != o.mLen || std::memcmp(mBytes, o.mBytes, static_cast<std::size_t>(mLen)) != 0;
}

void binval::stripBlank(uchar leading, uchar trailing) {
  // Trailing blanks go first, so a value of nothing but blanks is already empty when the leading
  // ones are counted.
  if (trailing)
    while (mLen > 0 && mBytes[mLen - 1] == ' ') --mLen;
  if (leading) {
    short k = 0;
    while (k < mLen && mBytes[k] == ' ') ++k;
    if (k) {
      std::memmove(mBytes, mBytes + k, static_cast<std::size_t>(mLen - k));
      mLen = static_cast<short>(mLen - k);
    }
  }
}

short binval::pos(uchar b) const {
  const void* hit = std::memchr(mBytes, b, static_cast<std::size_t>(mLen));
  // Offsets count from 0 here and -1 means not found, unlike strxxx::pos, which counts from 1 and
  // gives 0.
  return hit ? static_cast<short>(static_cast<const uchar*>(hit) - mBytes) : -1;
}

// ---------------------------------------------------------------- free functions

void stripblank(strxxx& s, uchar leading, uchar trailing) {
  if (trailing) {
    short n = s.len();
    while (n > 0 && s[n] == ' ') --n;
    s.setlen(n);
  }
  if (leading) {
    short k = 0;
    while (k < s.len() && s[static_cast<short>(k + 1)] == ' ') ++k;
    if (k) s.deleet(1, k);
  }
}

void stripblank(handle& h, uchar leading, uchar trailing) {
  if (h.isnull()) return;
  uchar* d = h.data();
  int32_t n = h.used();
  if (trailing)
    while (n > 0 && d[n - 1] == ' ') --n;
  if (leading) {
    int32_t k = 0;
    while (k < n && d[k] == ' ') ++k;
    if (k) {
      std::memmove(d, d + k, static_cast<std::size_t>(n - k));
      n -= k;
    }
  }
  // The handle keeps its block; the new length is recorded once, after both ends are done.
  h.setused(n);
}

uchar lowc(uchar ch, uchar cset) { return csetclass::convcase(cset, ch, 0); }
uchar uppc(uchar ch, uchar cset) { return csetclass::convcase(cset, ch, 1); }
void uppc(uchar* p, int32_t n, uchar cset) { csetclass::convcase(cset, p, n, 1); }
void upps(strxxx& s) { s.convcase(1); }

short uprcmp(const uchar* a, const uchar* b, int32_t n, uchar cset) {
  return csetclass::compare(cset, a, n, cset, b, n, 1);
}

void int2hexcat(uchar* text, short value, short digits) {
  static const char kHex[] = "0123456789ABCDEF";
  // Appends, so the buffer must already hold a terminated text and have room for the digits and a
  // new terminator.
  uchar* p = text + std::strlen(reinterpret_cast<char*>(text));
  const int64_t v = value;  // sign-extended
  for (short k = static_cast<short>(digits - 1); k >= 0; --k) {
    // The highest digit comes first. From the 17th digit on the shift would reach 64, the width of
    // the value, which is undefined, so those digits repeat the sign: 0 or F.
    const int shift = 4 * k;
    *p++ = static_cast<uchar>(kHex[shift < 63 ? (v >> shift) & 15 : (v < 0 ? 15 : 0)]);
  }
  *p = 0;
}

void hex2intcat(uchar* out, const uchar* text) {
  static const char kHex[] = "0123456789ABCDEF";
  auto digit = [](uchar c) -> int {
    // strchr also finds the terminator of kHex, so a zero byte is sorted out beforehand. Digits
    // are numbered from 1 to leave 0 for no match.
    const char* hit = c ? std::strchr(kHex, c) : nullptr;
    return hit ? static_cast<int>(hit - kHex) + 1 : 0;
  };
  for (const uchar* p = text; p[0]; p += 2) {
    *out++ = static_cast<uchar>(16 * (digit(p[0]) - 1) + (digit(p[1]) - 1));
    if (!p[1]) break;  // an odd last digit: never read past the terminator
  }
}

std::string terminaltext(const strxxx& text) { return terminaltext(std::string(text.view())); }

std::string terminaltext(const std::string& native) {
  // "//" breaks the line, but not in an address; the marker of a "//" kept
  // as it was becomes the two slashes again.
  // Pairs are taken from the end, as in a short text.
  std::string lines;
  const auto* c = reinterpret_cast<const uchar*>(native.data());
  for (size_t i = native.size(); i > 0;) {
    if (i >= 2 && c[i - 1] == '/' && c[i - 2] == '/' && !addressslashes(c, i - 2)) {
      lines += static_cast<char>(kNewLine);
      i -= 2;
      continue;
    }
    lines += native[--i];
  }
  // The text was collected backwards. It must be turned round before the search below, as a
  // reversed marker would not be found.
  std::reverse(lines.begin(), lines.end());
  for (size_t at; (at = lines.find(kNoQuoteMarker)) != std::string::npos;)
    lines.replace(at, std::strlen(kNoQuoteMarker), std::string(dslash.view()));
  std::string m = ostext::macRomanToUtf8(reinterpret_cast<const uchar*>(lines.data()), static_cast<int32_t>(lines.size()));
  // Replacing single bytes after the conversion is sound because UTF-8 uses bytes below 128 for
  // ASCII characters alone.
  for (char& c : m)
    if (c == '\r') c = '\n';
  // A terminal shows no NUL, and the C output the text goes through would
  // end the message at the first one.
  m.erase(std::remove(m.begin(), m.end(), '\0'), m.end());
  return m;
}

void striptabch(strxxx& s) {
  for (short i = 1; i <= s.len(); ++i) {
    // Undoes the sequences convtabch inserts: a tab, a column byte and, for right alignment, a 1.
    // Each byte becomes a blank, so the length stays. The column byte is blanked before the loop
    // reaches it, so column 9 is not mistaken for a tab.
    if (s[i] != 9) continue;
    s[i] = ' ';
    if (i + 1 <= s.len()) {
      s[static_cast<short>(i + 1)] = ' ';
      if (i + 2 <= s.len() && s[static_cast<short>(i + 2)] == 1) s[static_cast<short>(i + 2)] = ' ';
    }
  }
}

void convtabch(short n, short* cols, int32_t rescols, int32_t restext, str255& text, uchar needgap) {
  str255 colstext, headings;
  rstr(rescols, colstext);
  if (restext) rstr(restext, headings);
  convtabch(n, cols, colstext, restext ? &headings : nullptr, text, needgap);
}

// Reads column positions from the "$" signs in colstext, then rewrites the headings so that a tab
// sequence replaces the blanks before each word standing at a column. cols is used from 1 to n,
// and cols[0] is read as the lower bound for the first column, so the caller must set it.
void convtabch(short n, short* cols, const strxxx& colstext, const strxxx* headings, str255& text, uchar needgap) {
  text = colstext;
  for (short i = 1; i <= n; ++i) {
    const short at = text.pos('$', kCsetNeutral);
    cols[i] = at ? at : 255;
    // Blanking the sign lets the next search find the following one. Once none is left, the
    // remaining columns get 255, which means no column.
    if (at) text[at] = ' ';
  }
  if (!headings) return;
  text = *headings;
  // From right to left, since each replacement shifts what follows it, while the columns still to
  // be done lie further left.
  for (short i = n; i >= 1; --i) {
    const short col = cols[i];
    if (col == 255 || col > text.len() || text[col] == ' ') continue;
    if (needgap && !(col > 2 && text[static_cast<short>(col - 1)] == ' ' && text[static_cast<short>(col - 2)] == ' '))
      continue;
    short before = static_cast<short>(col - 1);
    while (before >= 1 && text[before] != ' ') --before;
    if (before < 1) continue;  // no blank before the word
    const short wstart = static_cast<short>(before + 1);
    short after = static_cast<short>(col + 1);
    while (after <= text.len() && text[after] != ' ') ++after;
    // The run of blanks before the word, not reaching below the previous column.
    short bstart = before;
    const short floor = static_cast<short>(cols[i - 1] + 1);
    while (bstart - 1 >= 1 && bstart - 1 >= floor && text[static_cast<short>(bstart - 1)] == ' ') --bstart;
    if (bstart < floor) bstart = wstart;
    text.deleet(bstart, static_cast<short>(wstart - bstart));
    str15 seq(kCsetNeutral);
    seq.concat(uchar{9}, kCsetNeutral);
    // The nearer end of the word decides its alignment. For a word at 10 to 13, before is 9 and
    // after is 14: column 10 compares 1 with 4 and gives left alignment at 10, column 13 compares
    // 4 with 1 and gives right alignment at 14.
    if (col - before <= after - col) {
      seq.concat(static_cast<uchar>(wstart), kCsetNeutral);
    } else {
      seq.concat(static_cast<uchar>(after), kCsetNeutral);
      seq.concat(uchar{1}, kCsetNeutral);
    }
    text.insert(seq, bstart);
  }
}

void gerror(int32_t code, const strxxx* text) {
  if (!text) gerror(code);
  gerror(code, std::string_view(reinterpret_cast<const char*>(text->chars()), static_cast<std::size_t>(text->len())));
}
