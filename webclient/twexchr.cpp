// The web client's character conversion over program characters: UTF-8
// (decoded with validation), UTF-16, the encoded characters of the
// encoding mode, the native 8-bit set of the program's own table and its
// reverse, the Windows code pages (their tables read once from the
// system's converter under a lock), the Unicode encodings with their
// byte-order marks, and the canonical decomposition through GLib.

#include "webclient/twexchr.h"

#include <glib.h>
#include <iconv.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "core/text/unicode.h"

namespace twexgui {

namespace {

// Converts text in layers: static routines work on buffers the caller has sized, the small
// converter classes size a result and call those routines, and the two file-encoding classes pick
// a converter by encoding number and copy its output into a block of their own. An init drops the
// old result, rejects null or empty input, asks for room and sets the count last, so a failed
// allocation reads as an empty result. Shared by the whole process are the mode flag declared
// here, which chooses UTF-8 or the native set for encoded characters, and lookup tables built at
// first use.
std::atomic<bool> sEncodingModeUtf8{false};

constexpr pchar kMaxCodePoint = 0x10FFFF;
constexpr char16_t kCodePageUndefined = 0x00BF;
constexpr uint8_t kCodePageUnknown = '.';
const uint8_t kUtf8Mark[] = {0xEF, 0xBB, 0xBF};

bool isSurrogate(pchar c) { return c >= 0xD800 && c <= 0xDFFF; }

// The native set's reverse: bytes of the code points below 256 (a later
// byte wins), then the wide code points in byte order (the first wins).
struct nativeReverse {
  // Zero means that no byte maps here, so a lookup must treat code point 0 separately, as
  // unicodeToZemra does.
  uint8_t low[256] = {};
  std::vector<std::pair<pchar, uint8_t>> wide;
  nativeReverse() {
    for (int b = 0; b < 256; ++b) {
      const pchar c = sZemraToUnicodeMap[b];
      if (c < 256) low[c] = static_cast<uint8_t>(b);
      else wide.emplace_back(c, static_cast<uint8_t>(b));
    }
  }
};
const nativeReverse& reverseNative() {
  static const nativeReverse table;
  return table;
}

// The code pages by number, their tables read from the system's converter
// once (a position it does not define is U+00BF), and their reverses.
const char* const kCodePageNames[] = {"CP874",  "CP1250", "CP1251", "CP1252", "CP1253",
                                      "CP1254", "CP1255", "CP1256", "CP1257", "CP1258"};
// Must equal both the number of names above and the span of code page numbers, 1519 - 1510 + 1 =
// 10, because pageIndex results are used directly as subscripts.
constexpr int kCodePages = 10;
// Two guards protect a page: the once flag covers forward and defined, while reverseLock covers
// reverse and reverseMade. Once built, the tables stay unchanged, so callers read them without a
// lock.
struct codePage {
  std::once_flag made;
  char16_t forward[256] = {};
  bool defined[256] = {};
  std::vector<uint8_t> reverse;  // entry count: the largest code point + 1
  bool reverseMade = false;
};
// The pages live in a function-local static array, so references and table pointers taken from it
// stay valid after the call returns.
codePage& pageOf(int index) {
  static codePage pages[kCodePages];
  return pages[index];
}
std::mutex& reverseLock() {
  static std::mutex m;
  return m;
}

// Fills the forward table one byte at a time, so that a byte the converter rejects affects just
// its own position. When the converter cannot be opened, the ASCII half still works and the
// positions from 0x80 up stay undefined.
void readCodePage(int index, codePage& page) {
  iconv_t cd = iconv_open("UTF-32LE", kCodePageNames[index]);
  for (int b = 0; b < 256; ++b) {
    page.forward[b] = b < 0x80 ? static_cast<char16_t>(b) : kCodePageUndefined;
    page.defined[b] = b < 0x80;
    if (cd == reinterpret_cast<iconv_t>(-1) || b < 0x80) continue;
    char in = static_cast<char>(b);
    uint8_t out[8] = {};
    char* ip = &in;
    char* op = reinterpret_cast<char*>(out);
    size_t il = 1, ol = sizeof out;
    // Resets the conversion state, so nothing from the preceding byte carries over into this one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // Exactly four bytes must have been written, which is one UTF-32 character. With 8 bytes of
    // room, ol has to end at 4; otherwise the position keeps its undefined default.
    if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || ol != sizeof out - 4) continue;
    // Put together by shifts in little-endian order, to match the UTF-32LE asked for whatever the
    // byte order of the machine.
    const uint32_t c = out[0] | out[1] << 8 | out[2] << 16 | static_cast<uint32_t>(out[3]) << 24;
    // The table holds 16-bit entries, so a code point above U+FFFF would be cut short if stored.
    if (c > 0xFFFF) continue;
    page.forward[b] = static_cast<char16_t>(c);
    page.defined[b] = true;
  }
  if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
}

// Also serves as the test for a code page number: 1510 gives 0, 1513 gives 3 (CP1252), and a
// number outside 1510 to 1519 gives -1.
int pageIndex(int16_t number) {
  return number >= kEncFirstCodePage && number <= kEncLastCodePage ? number - kEncFirstCodePage : -1;
}

// Builds the reverse table at the first request. The index must already be valid, since
// getCodePage would return null for a bad number and the search below would read through it.
const std::vector<uint8_t>& reverseOf(int index) {
  codePage& page = pageOf(index);
  // Called for its effect as well as its pointer: it makes sure that forward and defined are
  // filled before they are read below.
  const char16_t* forward = CHRconvFromAnsiCodePage::getCodePage(static_cast<int16_t>(kEncFirstCodePage + index));
  std::lock_guard<std::mutex> lock(reverseLock());
  if (!page.reverseMade) {
    // Sizing by the largest code point keeps the table short. In CP1252 that is U+2122, which
    // gives 0x2123 entries; callers must check the size before indexing. The fill then runs from
    // byte 255 down, so the lowest byte wins when two share a code point.
    const char16_t top = *std::max_element(forward, forward + 256);
    page.reverse.assign(static_cast<size_t>(top) + 1, kCodePageUnknown);
    // Positions the code page leaves undefined read as U+00BF but never
    // take that code point back from the byte that has it.
    for (int b = 255; b >= 0; --b)
      if (page.defined[b]) page.reverse[forward[b]] = static_cast<uint8_t>(b);
    page.reverseMade = true;
  }
  return page.reverse;
}

// Reverses the four bytes in place, turning a big-endian unit into a little-endian one or back.
void swap32(uint8_t* p) {
  std::swap(p[0], p[3]);
  std::swap(p[1], p[2]);
}

}  // namespace

// ---------------------------------------------------------------- single characters

int32_t CHRunicode::utf8EncodeChar(pchar c, uint8_t* out) {
  // Replacing the value first means that the branches below see valid code points alone, and the
  // replacement character itself takes the three-byte branch. The caller must allow 4 bytes per
  // character.
  if (c > kMaxCodePoint || isSurrogate(c)) c = kReplacement;
  if (c < 0x80) {
    out[0] = static_cast<uint8_t>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<uint8_t>(0xC0 | (c >> 6));
    out[1] = static_cast<uint8_t>(0x80 | (c & 0x3F));
    return 2;
  }
  // U+20AC shows the split: 0x20AC >> 12 is 2, giving E2; the middle six bits are 2, giving 82;
  // the low six are 0x2C, giving AC.
  if (c < 0x10000) {
    out[0] = static_cast<uint8_t>(0xE0 | (c >> 12));
    out[1] = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<uint8_t>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<uint8_t>(0xF0 | (c >> 18));
  out[1] = static_cast<uint8_t>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<uint8_t>(0x80 | (c & 0x3F));
  return 4;
}

// Needs 0 <= pos < n on entry. Since pos moves on success alone, a caller that adds one after each
// call goes on at the byte after a bad lead byte.
pchar CHRunicode::getUtf8EncodedChar(const uint8_t* bytes, int32_t n, int32_t& pos) {
  const uint8_t b = bytes[pos];
  if (b < 0x80) return b;
  int follow = 0;
  pchar c = 0, least = 0;
  // The lead bytes C0 and C1 are left out because they could only begin overlong forms of ASCII.
  // The variable least is the smallest code point that needs this many bytes.
  if (b >= 0xC2 && b <= 0xDF) follow = 1, c = b & 0x1F, least = 0x80;
  else if (b >= 0xE0 && b <= 0xEF) follow = 2, c = b & 0x0F, least = 0x800;
  else if (b >= 0xF0 && b <= 0xF4) follow = 3, c = b & 0x07, least = 0x10000;
  else return kReplacement;
  // The last byte of the sequence is at pos + follow, so that index must lie below n before any
  // following byte is read.
  if (pos + follow >= n) return kReplacement;
  for (int i = 1; i <= follow; ++i) {
    const uint8_t cont = bytes[pos + i];
    if ((cont & 0xC0) != 0x80) return kReplacement;
    c = (c << 6) | (cont & 0x3F);
  }
  // Checked after decoding because the lead byte alone cannot tell: E0 80 80 decodes to 0, below
  // the least value 0x800, and ED A0 80 decodes to the surrogate U+D800.
  if (c < least || c > kMaxCodePoint || isSurrogate(c)) return kReplacement;
  pos += follow;
  return c;
}

int32_t CHRunicode::charToUtf8(const pchar* chars, int32_t n, uint8_t* out) {
  int32_t bytes = 0;
  for (int32_t i = 0; i < n; ++i) bytes += utf8EncodeChar(chars[i], out + bytes);
  return bytes;
}

// Writes at most one character per input byte, so room for n characters is enough. A cut-off E2 82
// at the end gives two replacement characters, one for each byte.
int32_t CHRunicode::utf8ToChar(const uint8_t* bytes, int32_t n, pchar* out, int32_t max) {
  int32_t count = 0;
  for (int32_t pos = 0; pos < n; ++pos) {
    if (max && count >= max) break;
    out[count++] = getUtf8EncodedChar(bytes, n, pos);
  }
  return count;
}

// Code point 0 is answered first, because a zero in the low table means no entry. The wide code
// points are searched in sequence, so the first byte stored for a code point is the one returned.
uint8_t CHRunicode::unicodeToZemra(pchar c) {
  if (c == 0) return 0;
  const nativeReverse& r = reverseNative();
  if (c < 256 && r.low[c]) return r.low[c];
  for (const auto& [wide, b] : r.wide)
    if (wide == c) return b;
  return kNativeUnknown;
}

void CHRunicode::convertZemraToUnicode(const uint8_t* bytes, int32_t n, pchar* out, int32_t max) {
  // A max of 0 means no limit: n = 10 with max = 4 converts 4, and with max = 0 all 10.
  const int32_t count = max && max < n ? max : n;
  for (int32_t i = 0; i < count; ++i) out[i] = sZemraToUnicodeMap[bytes[i]];
}

// The size of out depends on the mode: up to 4 bytes per character for UTF-8, exactly one for the
// native set.
int32_t CHRunicode::charToEncodedCharacters(bool forceUtf8, const pchar* chars, int32_t n, uint8_t* out) {
  if (forceUtf8 || encodingModeUtf8()) return charToUtf8(chars, n, out);
  for (int32_t i = 0; i < n; ++i) out[i] = unicodeToZemra(chars[i]);
  return n;
}

int32_t CHRunicode::encodedCharactersToChar(bool forceUtf8, const uint8_t* bytes, int32_t n, pchar* out,
                                            int32_t max) {
  if (forceUtf8 || encodingModeUtf8()) return utf8ToChar(bytes, n, out, max);
  convertZemraToUnicode(bytes, n, out, max);
  return max && max < n ? max : n;
}

void CHRunicode::setEncodingMode(bool utf8) { sEncodingModeUtf8 = utf8; }
bool CHRunicode::encodingModeUtf8() { return sEncodingModeUtf8; }

// ---------------------------------------------------------------- results

template <class T>
T* CHRresult<T>::room(int32_t n) {
  // Drops the old result first, so pointers from an earlier result() must not be used afterwards.
  // The count stays 0 until the caller has filled the room, and null comes back when the
  // allocation fails.
  release();
  if (n <= kInline) return mResult = mBuffer;
  mResult = new (std::nothrow) T[static_cast<size_t>(n)]();
  mOwned = mResult != nullptr;
  return mResult;
}

template <class T>
void CHRresult<T>::release() {
  // A short result points into mBuffer, which must not be deleted; mOwned tells the two cases
  // apart. Clearing the fields allows a second release, as when init is followed by the
  // destructor.
  if (mOwned) delete[] mResult;
  mResult = nullptr;
  mOwned = false;
  mCount = 0;
}

// The template's member bodies are in this source file, so other sources can link only the element
// types instantiated here. A converter with a new element type needs another line.
template class CHRresult<char16_t>;
template class CHRresult<pchar>;
template class CHRresult<uint8_t>;

// ---------------------------------------------------------------- converters

int32_t CHRconvToOs::convToOs(const pchar* chars, int32_t n, char16_t* out) {
  // The caller must provide room for two units per character in the worst case. Lone surrogate
  // code points pass through unchanged; only values above U+10FFFF are replaced.
  int32_t units = 0;
  for (int32_t i = 0; i < n; ++i) {
    pchar c = chars[i];
    if (c > kMaxCodePoint) c = kReplacement;
    if (c < 0x10000) {
      out[units++] = static_cast<char16_t>(c);
      continue;
    }
    // For U+1F600 the remainder is 0xF600: its upper ten bits, 0x3D, give D83D and its lower ten,
    // 0x200, give DE00.
    c -= 0x10000;
    out[units++] = static_cast<char16_t>(0xD800 + (c >> 10));
    out[units++] = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  }
  return units;
}

void CHRconvToOs::init(const pchar* chars, int32_t n) {
  release();
  if (!chars || n <= 0) return;
  // Up to kInline characters fit the buffer unless surrogate pairs grow them.
  int32_t units = 0;
  // Must count by the same rule as convToOs, or the room would be too small. A value above
  // U+10FFFF counts as one unit because it becomes U+FFFD.
  for (int32_t i = 0; i < n; ++i) units += chars[i] >= 0x10000 && chars[i] <= kMaxCodePoint ? 2 : 1;
  if (char16_t* out = room(units)) mCount = convToOs(chars, n, out);
}

int32_t CHRconvFromOs::convFromOs(const char16_t* units, int32_t n, pchar* out, int32_t max) {
  int32_t count = 0;
  for (int32_t i = 0; i < n && (!max || count < max); ++i) {
    const char16_t u = units[i];
    if (u < 0xD800 || u > 0xDFFF) {
      out[count++] = u;
      continue;
    }
    // A low surrogate without a high one before it, or a high one without a low one after it, ends
    // the conversion. The bound on i + 1 is tested before that unit is read.
    if (u >= 0xDC00 || i + 1 >= n || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF) break;
    // Undoes the split into a pair: D83D and DE00 give (0x3D << 10) + 0x200 + 0x10000 = 0x1F600.
    // The extra step of i passes the low half.
    out[count++] = ((static_cast<pchar>(u) & 0x3FF) << 10) + (units[i + 1] & 0x3FF) + 0x10000;
    ++i;
  }
  return count;
}

void CHRconvFromOs::init(const char16_t* units, int32_t n) {
  release();
  if (!units || n <= 0) return;
  if (pchar* out = room(n)) mCount = convFromOs(units, n, out, n);
}

void CHRconvToBytes::init(const pchar* chars, int32_t n) {
  release();
  if (!chars || n <= 0) return;
  // Up to 256 characters need at most 1024 bytes, which the inline buffer always has, so asking
  // for n is enough. Beyond that the worst case of 4 bytes each is requested.
  if (uint8_t* out = room(n <= kInline / 4 ? n : n * 4)) mCount = CHRunicode::charToUtf8(chars, n, out);
}

// GLib returns null for invalid UTF-8, and the result then stays as it was. The new block is
// filled before the old result is released, so a failed allocation also leaves it intact.
// Afterwards the result is an owned block even when it is short.
void CHRconvToBytes::makeCanonical() {
  if (!mResult || mCount <= 0) return;
  gchar* nfd = g_utf8_normalize(reinterpret_cast<const gchar*>(mResult), mCount, G_NORMALIZE_NFD);
  if (!nfd) return;
  const int32_t length = static_cast<int32_t>(std::strlen(nfd));
  auto* block = new (std::nothrow) uint8_t[static_cast<size_t>(std::max(length, 1))]();
  if (block) {
    std::memcpy(block, nfd, static_cast<size_t>(length));
    release();
    mResult = block;
    mOwned = true;
    mCount = length;
  }
  g_free(nfd);
}

void CHRconvToBytes::makeUtf8PascalString(const pchar* chars, int32_t n, uint8_t* out, int32_t size) {
  if (size <= 0) return;
  CHRconvToBytes utf8(chars, n);
  // The smallest of three limits: the space after the length byte, the UTF-8 length, and what one
  // byte can count. With size = 10 and 12 bytes of text, 9 are stored.
  const int32_t length = std::min({size - 1, utf8.count(), 255});
  out[0] = static_cast<uint8_t>(length);
  if (length > 0) std::memcpy(out + 1, utf8.result(), static_cast<size_t>(length));
}

void CHRconvFromBytes::init(const uint8_t* bytes, int32_t n) {
  release();
  if (!bytes || n <= 0) return;
  if (pchar* out = room(n)) mCount = CHRunicode::utf8ToChar(bytes, n, out, 0);
}

int32_t CHRconvToEncodedCharacters::init(bool forceUtf8, const pchar* chars, int32_t n) {
  release();
  if (!chars || n <= 0) return 0;
  const bool utf8 = forceUtf8 || CHRunicode::encodingModeUtf8();
  // Sized for the encoding that will be written: 4 bytes per character for UTF-8, one for the
  // native set. The test of forceUtf8 and the mode mirrors the one in charToEncodedCharacters.
  if (uint8_t* out = room(utf8 && n > kInline / 4 ? n * 4 : n * (utf8 ? 4 : 1)))
    mCount = CHRunicode::charToEncodedCharacters(forceUtf8, chars, n, out);
  return mCount;
}

int32_t CHRconvFromEncodedCharacters::init(bool forceUtf8, const uint8_t* bytes, int32_t n) {
  release();
  if (!bytes || n <= 0) return 0;
  if (pchar* out = room(n)) mCount = CHRunicode::encodedCharactersToChar(forceUtf8, bytes, n, out, 0);
  return mCount;
}

void CHRconvToZemra::init(const pchar* chars, int32_t n) {
  release();
  if (!chars || n <= 0) return;
  if (uint8_t* out = room(n)) {
    for (int32_t i = 0; i < n; ++i) out[i] = CHRunicode::unicodeToZemra(chars[i]);
    mCount = n;
  }
}

void CHRconvFromZemra::init(const uint8_t* bytes, int32_t n) {
  release();
  if (!bytes || n <= 0) return;
  if (pchar* out = room(n)) {
    CHRunicode::convertZemraToUnicode(bytes, n, out, 0);
    mCount = n;
  }
}

// The first call for a page reads its table and concurrent callers wait until that is finished.
// The table belongs to the process and must not be freed by the caller.
const char16_t* CHRconvFromAnsiCodePage::getCodePage(int16_t number) {
  const int index = pageIndex(number);
  if (index < 0) return nullptr;
  codePage& page = pageOf(index);
  std::call_once(page.made, [&] { readCodePage(index, page); });
  return page.forward;
}

void CHRconvFromAnsiCodePage::init(int16_t number, const uint8_t* bytes, int32_t n) {
  release();
  const char16_t* table = getCodePage(number);
  // Set before the input is checked, so known() can tell an unsupported code page from empty
  // input, both of which give a count of 0.
  mKnown = table != nullptr;
  if (!table || !bytes || n <= 0) return;
  if (pchar* out = room(n)) {
    for (int32_t i = 0; i < n; ++i) out[i] = table[bytes[i]];
    mCount = n;
  }
}

void CHRconvToAnsiCodePage::init(int16_t number, const pchar* chars, int32_t n) {
  release();
  const int index = pageIndex(number);
  mKnown = index >= 0;
  if (index < 0 || !chars || n <= 0) return;
  const std::vector<uint8_t>& reverse = reverseOf(index);
  if (uint8_t* out = room(n)) {
    // The size check keeps code points above the page's largest one from reading past the table;
    // they become "." just like gaps inside it.
    for (int32_t i = 0; i < n; ++i) out[i] = chars[i] < reverse.size() ? reverse[chars[i]] : kCodePageUnknown;
    mCount = n;
  }
}

// ---------------------------------------------------------------- encodings

CHRconvFromUnicodeEncoding::CHRconvFromUnicodeEncoding(int16_t encoding, const uint8_t* bytes, int32_t n) {
  // Null or empty input skips init altogether: the object then holds no data, is not marked as
  // characters, and keeps marker 1.
  if (bytes && n > 0) init(encoding, bytes, n);
}

CHRconvFromUnicodeEncoding::~CHRconvFromUnicodeEncoding() { delete[] mData; }

void CHRconvFromUnicodeEncoding::setChar(uint8_t marker, const pchar* chars, int32_t n) {
  delete[] mData;
  // Characters are kept as raw bytes, four each, so that one pointer can serve both kinds of
  // content. At least one element is allocated, so an empty text still has a non-null pointer.
  mData = new (std::nothrow) uint8_t[static_cast<size_t>(std::max(n, 1)) * 4]();
  mCount = mData ? n : 0;
  if (mData && n > 0) std::memcpy(mData, chars, static_cast<size_t>(n) * 4);
  mIsChars = true;
  mMarker = marker;
}

void CHRconvFromUnicodeEncoding::setBinary(const uint8_t* bytes, int32_t n) {
  delete[] mData;
  mData = new (std::nothrow) uint8_t[static_cast<size_t>(std::max(n, 1))]();
  mCount = mData ? n : 0;
  if (mData && n > 0) std::memcpy(mData, bytes, static_cast<size_t>(n));
  mIsChars = false;
}

void CHRconvFromUnicodeEncoding::init(int16_t encoding, const uint8_t* bytes, int32_t n) {
  // The native forms are treated as little-endian, in both directions of conversion.
  if (encoding == kEncUtf16Native) encoding = kEncUtf16LE;
  if (encoding == kEncUtf32Native) encoding = kEncUtf32LE;
  switch (encoding) {
    case kEncDetect: {
      // Filled with ones so that short input cannot look like a longer mark: the two bytes FF FE
      // alone leave head[2] at 1 and are taken as UTF-16LE, where zeros would have matched the
      // UTF-32LE mark.
      uint8_t head[4] = {1, 1, 1, 1};
      std::memcpy(head, bytes, static_cast<size_t>(std::min(n, 4)));
      if (std::memcmp(head, kUtf8Mark, 3) == 0) return init(kEncUtf8, bytes, n);
      if (head[0] == 0xFE && head[1] == 0xFF) return init(kEncUtf16BE, bytes, n);
      // The UTF-16LE mark is also the start of the UTF-32LE mark FF FE 00 00, so the next two
      // bytes decide between them.
      if (head[0] == 0xFF && head[1] == 0xFE)
        return head[2] == 0 && head[3] == 0 ? init(kEncUtf32LE, bytes, n) : init(kEncUtf16LE, bytes, n);
      if (head[0] == 0 && head[1] == 0 && head[2] == 0xFE && head[3] == 0xFF) return init(kEncUtf32BE, bytes, n);
      return init(kEncSystem8Bit, bytes, n);
    }
    case kEncUtf8: {
      const int32_t skip = n >= 3 && std::memcmp(bytes, kUtf8Mark, 3) == 0 ? 3 : 0;
      CHRconvFromBytes chars(bytes + skip, n - skip);
      return setChar(1, chars.result(), chars.count());
    }
    case kEncUtf16BE:
    case kEncUtf16LE: {
      const bool big = encoding == kEncUtf16BE;
      // A mark of either order is skipped, but the byte order itself comes from the encoding
      // number.
      const int32_t skip = n >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF)) ? 2 : 0;
      // An odd last byte is dropped: 7 bytes with a mark give (7 - 2) / 2 = 2 units.
      std::vector<char16_t> units(static_cast<size_t>((n - skip) / 2));
      for (size_t i = 0; i < units.size(); ++i) {
        const uint8_t* p = bytes + skip + 2 * i;
        units[i] = static_cast<char16_t>(big ? (p[0] << 8 | p[1]) : (p[1] << 8 | p[0]));
      }
      CHRconvFromOs chars(units.data(), static_cast<int32_t>(units.size()));
      return setChar(1, chars.result(), chars.count());
    }
    case kEncUtf32BE:
    case kEncUtf32LE: {
      const bool big = encoding == kEncUtf32BE;
      const auto mark = [&](const uint8_t* p) {
        return (p[0] == 0xFF && p[1] == 0xFE && p[2] == 0 && p[3] == 0) || (p[0] == 0 && p[1] == 0 && p[2] == 0xFE && p[3] == 0xFF);
      };
      const int32_t skip = n >= 4 && mark(bytes) ? 4 : 0;
      // One to three bytes left over at the end are dropped. The values are taken over without a
      // range check.
      std::vector<pchar> chars(static_cast<size_t>((n - skip) / 4));
      for (size_t i = 0; i < chars.size(); ++i) {
        uint8_t unit[4];
        std::memcpy(unit, bytes + skip + 4 * i, 4);
        if (big) swap32(unit);
        std::memcpy(&chars[i], unit, 4);
      }
      return setChar(1, chars.data(), static_cast<int32_t>(chars.size()));
    }
    case kEncSystem8Bit: {
      // The system's Mac OS Roman, through the system's converter.
      std::vector<pchar> chars;
      iconv_t cd = iconv_open("UTF-32LE", "MACINTOSH");
      if (cd != reinterpret_cast<iconv_t>(-1)) {
        chars.resize(static_cast<size_t>(n));
        char* ip = reinterpret_cast<char*>(const_cast<uint8_t*>(bytes));
        char* op = reinterpret_cast<char*>(chars.data());
        size_t il = static_cast<size_t>(n), ol = chars.size() * 4;
        iconv(cd, &ip, &il, &op, &ol);
        // ol is the output space left unused, so the text is cut to the characters really written,
        // even if the converter stopped early.
        chars.resize(chars.size() - ol / 4);
        iconv_close(cd);
      }
      return setChar(2, chars.data(), static_cast<int32_t>(chars.size()));
    }
    default:
      if (pageIndex(encoding) >= 0) {
        CHRconvFromAnsiCodePage chars(encoding, bytes, n);
        return setChar(1, chars.result(), chars.count());
      }
      return setBinary(bytes, n);
  }
}

CHRconvToUnicodeEncoding::CHRconvToUnicodeEncoding(int16_t encoding, const pchar* chars, int32_t n, bool withMark) {
  // A count of 0 is let through, unlike in the reading class, so an empty text can still produce
  // its byte-order mark.
  if (!chars || n < 0) return;
  if (encoding == kEncUtf16Native) encoding = kEncUtf16LE;
  if (encoding == kEncUtf32Native) encoding = kEncUtf32LE;
  switch (encoding) {
    case kEncUtf8: {
      CHRconvToBytes utf8(chars, n);
      setData(utf8.result(), utf8.count(), withMark ? kUtf8Mark : nullptr, withMark ? 3 : 0);
      return;
    }
    case kEncUtf16BE:
    case kEncUtf16LE: {
      const bool big = encoding == kEncUtf16BE;
      CHRconvToOs units(chars, n);
      std::vector<uint8_t> bytes;
      if (withMark) bytes = big ? std::vector<uint8_t>{0xFE, 0xFF} : std::vector<uint8_t>{0xFF, 0xFE};
      for (int32_t i = 0; i < units.count(); ++i) {
        const char16_t u = units.result()[i];
        const uint8_t hi = static_cast<uint8_t>(u >> 8), lo = static_cast<uint8_t>(u & 0xFF);
        bytes.push_back(big ? hi : lo);
        bytes.push_back(big ? lo : hi);
      }
      setData(bytes.data(), static_cast<int32_t>(bytes.size()), nullptr, 0);
      return;
    }
    case kEncUtf32BE:
    case kEncUtf32LE: {
      std::vector<uint8_t> bytes;
      // Writes one unit in the chosen order. The mark goes through it too, so U+FEFF comes out as
      // FF FE 00 00 or 00 00 FE FF without a separate table.
      const auto put = [&](pchar c) {
        uint8_t unit[4];
        std::memcpy(unit, &c, 4);
        if (encoding == kEncUtf32BE) swap32(unit);
        bytes.insert(bytes.end(), unit, unit + 4);
      };
      if (withMark) put(0xFEFF);
      for (int32_t i = 0; i < n; ++i) put(chars[i]);
      setData(bytes.data(), static_cast<int32_t>(bytes.size()), nullptr, 0);
      return;
    }
    case kEncSystem8Bit: {
      CHRconvToZemra native(chars, n);
      setData(native.result(), native.count(), nullptr, 0);
      return;
    }
    default:
      if (pageIndex(encoding) >= 0) {
        CHRconvToAnsiCodePage page(encoding, chars, n);
        setData(page.result(), page.count(), nullptr, 0);
      return;
      }
      // No conversion: the characters' bytes as they are.
      setData(reinterpret_cast<const uint8_t*>(chars), n * 4, nullptr, 0);
      return;
  }
}

CHRconvToUnicodeEncoding::~CHRconvToUnicodeEncoding() { delete[] mData; }

void CHRconvToUnicodeEncoding::setData(const uint8_t* bytes, int32_t n, const uint8_t* prefix, int32_t prefixLength) {
  // The prefix and the data share one block. With no text and a UTF-8 mark the total is 3; with
  // neither, one byte is still allocated and the count is 0.
  const int32_t total = std::max(n, 0) + prefixLength;
  mData = new (std::nothrow) uint8_t[static_cast<size_t>(std::max(total, 1))]();
  if (!mData) return;
  if (prefixLength) std::memcpy(mData, prefix, static_cast<size_t>(prefixLength));
  if (n > 0 && bytes) std::memcpy(mData + prefixLength, bytes, static_cast<size_t>(n));
  mCount = total;
}

int charCompare(const pchar* a, const pchar* b, int32_t n) {
  for (int32_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}

}  // namespace twexgui
