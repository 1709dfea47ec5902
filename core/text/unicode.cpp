// The native set's Unicode tables (built before every other static object)
// and the converters: UTF-8 primitives, encoded characters, UTF-16, UTF-32,
// numbered encodings and platform strings.

#include "core/text/unicode.h"

#include <atomic>
#include <bit>
#include <climits>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "core/text/csetclass.h"
#include "core/text/strxxx.h"
#include "platform/errors.h"
#include "platform/ostext.h"

namespace {

// Native codes 0xDE to 0xFF; below them the native set is Mac OS Roman.
constexpr int kNativeOwnFirst = 0xDE;
// The index is the native code minus 0xDE, so the order of entries is part of the data: code 0xFF
// reads index 33, the last of the 34 entries, and gives U+2122. Inserting or dropping an entry
// would shift the meaning of all codes after it.
constexpr uint16_t kNativeOwn[256 - kNativeOwnFirst] = {
    0x00B7, 0x00B8, 0x00B9, 0x00BC, 0x00BD, 0x00BE, 0x00C1, 0x00C2,  // DE-E5
    0x00C8, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF, 0x00D0,  // E6-ED
    0x00D2, 0x00D3, 0x00D4, 0x00D9, 0x00DA, 0x00DB, 0x00DD, 0x00DE,  // EE-F5
    0x00FD, 0x00FE, 0x00D7, 0x00BB, 0x0153, 0x009C, 0x017E, 0x0178,  // F6-FD
    0x0160, 0x2122,                                                  // FE-FF
};

// The native set's Unicode table and, for speed, the UTF-8 form of each
// native code. Built before any other static object of the program, so that
// static objects elsewhere may already convert text.
struct NativeTables {
  struct Utf8 {
    uchar len;
    uchar bytes[3];
  };
  uint16_t toUnicode[256];
  Utf8 utf8[256];

  NativeTables() {
    for (int b = 0; b < 256; ++b) {
      toUnicode[b] = b < kNativeOwnFirst ? ostext::kMacRomanToUnicode[b] : kNativeOwn[b - kNativeOwnFirst];
      uchar tmp[4];
      // Every code point of the table lies in the basic plane: at most 3 bytes.
      utf8[b].len = static_cast<uchar>(osunicode::encodeUtf8(toUnicode[b], tmp));
      // Three bytes are copied whatever the length, so bytes beyond len are leftovers of tmp.
      // Readers have to go by len.
      std::memcpy(utf8[b].bytes, tmp, 3);
    }
  }
};

// Lower priorities are constructed first. This table must exist before sUnicodeToZemra (priority
// 1001), whose constructor reads it, and before objects of default priority, which may convert
// text while they are being constructed.
__attribute__((init_priority(1000))) const NativeTables gNative;

// Relaxed access is enough because the flag stands alone: no other data is published through it.
// Any nonzero value switches the conversions that test it to UTF-8, even when their own utf8
// argument is 0.
std::atomic<uchar> sEncodingModeUtf8{0};

bool encodingModeUtf8() { return sEncodingModeUtf8.load(std::memory_order_relaxed) != 0; }

// The top bit of each byte in an eight-byte word. When a word ANDed with this is zero, all eight
// bytes are ASCII; the test gives the same answer in either byte order.
constexpr uint64_t kHighBits = 0x8080808080808080ull;

// Copying through memcpy lets p be unaligned, as it may well be after a two-byte signature was
// skipped. Reading through a cast pointer would not be allowed there.
inline uint16_t load16(const uchar* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

inline uint32_t load32(const uchar* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

inline std::string_view bytesView(const uchar* p, int32_t n) {
  return {reinterpret_cast<const char*>(p), static_cast<std::size_t>(n)};
}

// Why a sequence that failed to decode failed, for UTF-16 output: a
// well-shaped four-byte sequence beyond U+10FFFF has no UTF-16 form, anything
// else is malformed UTF-8.
int16_t utf16DecodeError(const uchar* p, int32_t n, int32_t i) {
  const uchar b = p[i];
  // Only lead bytes F4 to F7 can start a four-byte shape whose value passes U+10FFFF. For F4 90 80
  // 80 the value grows from 4 to 0x110, 0x4400 and 0x110000, which gives kErrUtf16TooLarge. With
  // fewer than four bytes left, or a byte that is not a continuation byte, the answer is
  // kErrBadUtf8.
  if (b >= 0xF4 && b <= 0xF7 && n - i >= 4) {
    uint32_t cp = b & 0x07;
    for (int k = 1; k <= 3; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return kErrBadUtf8;
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    if (cp > 0x10FFFF) return kErrUtf16TooLarge;
  }
  return kErrBadUtf8;
}

// Units in the given byte order: swap means the order opposite to the machine's.
bool swapFor(bool bigEndian) { return bigEndian != (std::endian::native == std::endian::big); }

}  // namespace

const uint16_t (&sZemraToUnicodeMap)[256] = gNative.toUnicode;

__attribute__((init_priority(1001))) const CHRunicodeToZemra sUnicodeToZemra;

const uchar gUtf8Signature[3] = {0xEF, 0xBB, 0xBF};
const uchar gUtf16BESignature[2] = {0xFE, 0xFF};
const uchar gUtf16LESignature[2] = {0xFF, 0xFE};
const uchar gUtf32BESignature[4] = {0x00, 0x00, 0xFE, 0xFF};
const uchar gUtf32LESignature[4] = {0xFF, 0xFE, 0x00, 0x00};

// Inverts the native table. Code points up to 255 are looked up directly in mTable; the others go
// into two parallel lists in rising order of native code. Some code points occur twice, so the way
// back need not give the starting code: 0xAA and 0xFF both mean U+2122, which maps back to 0xAA,
// while 0xC8 and 0xF9 both mean U+00BB, which maps back to 0xF9.
CHRunicodeToZemra::CHRunicodeToZemra() : mTable{}, mCount(0), mCodePoints{}, mCodes{} {
  for (int b = 0; b < 256; ++b) {
    const uint16_t cp = sZemraToUnicodeMap[b];
    if (cp <= 255) {
      mTable[cp] = static_cast<uchar>(b);  // the higher native code wins
    } else {
      mCodePoints[mCount] = cp;  // searched from the start: the lower native code wins
      mCodes[mCount] = static_cast<uchar>(b);
      ++mCount;
    }
  }
}

template <typename T>
T* CHRblock<T>::alloc(int64_t n) {
  // The old block is released before the new one is made, so pointers into it are dead from here
  // on. A caller whose source may lie in the block has to fill a second block and swap, as setData
  // does.
  mBlock.reset();
  if (n <= 0) return nullptr;
  // Keeps the size in bytes within a 32-bit signed integer, so that lengths stored as int32_t can
  // hold it. For uint32_t the largest count is 536870911.
  if (n > INT32_MAX / static_cast<int64_t>(sizeof(T))) merror();
  T* p = new (std::nothrow) T[static_cast<std::size_t>(n)];
  if (!p) merror();
  mBlock.reset(p);
  return p;
}

// The body of alloc is defined in this source file, so a block of another element type needs its
// own instantiation here to link.
template class CHRblock<uchar>;
template class CHRblock<char>;
template class CHRblock<uint16_t>;
template class CHRblock<uint32_t>;

// ---------------------------------------------------------------- UTF-8 primitives

int32_t CHRunicode::utf8EncodeChar(uint32_t cp, uchar* dst, uchar report) {
  // Four UTF-8 bytes carry 21 bits, hence the limit 0x1FFFFF. Above it, with report 0, the four
  // characters "!BAD" stand in for the character without a terminating zero. The buffer needs room
  // for four bytes either way.
  if (cp > 0x1FFFFF) {
    if (report) gerror(kErrUtf8TooLarge);
    std::memcpy(dst, "!BAD", 4);
    return 4;
  }
  return osunicode::encodeUtf8(cp, dst);
}

// On success index is left on the last byte of the character, so that a caller's loop can step on
// with its usual increment: for a three-byte character at index 5 the decoder moves to 8 and index
// becomes 7. On failure index stays put and the result is 0, which is also the value of a zero
// byte. Since err is written on failure alone, the caller must clear it first and test it.
uint32_t CHRunicode::getUtf8EncodedChar(const uchar* data, int32_t len, int32_t& index, uchar raw, int16_t* err) {
  if (index < 0 || index >= len) {
    if (err) *err = kErrBadUtf8;
    return 0;
  }
  const uchar b = data[index];
  if (b < 0x80) return b;
  std::size_t i = static_cast<std::size_t>(index);
  const int32_t cp = ostext::decodeUtf8(bytesView(data, len), i);
  if (cp < 0) {
    if (err) *err = kErrBadUtf8;
    return 0;
  }
  index = static_cast<int32_t>(i) - 1;
  return raw ? static_cast<uint32_t>(cp) : sUnicodeToZemra.mapUnicodeToZemra(static_cast<uint32_t>(cp));
}

// Takes the byte value itself as the code point and does not use the native table. Byte 0xDE
// becomes C3 9E (U+00DE) here, while charToEncodedCharacters turns it into C2 B7 (U+00B7). The
// output can be twice as long as the input.
int32_t CHRunicode::charToUtf8(const uchar* src, int32_t n, uchar* dst) {
  int32_t out = 0;
  for (int32_t i = 0; i < n; ++i) out += utf8EncodeChar(src[i], dst + out, 1);
  return out;
}

int32_t CHRunicode::utf8ToChar(const uchar* src, int32_t n, uchar* dst, int32_t max, int16_t* err) {
  // A max of 0 or less means no limit, and then dst needs up to n bytes: a character takes at
  // least one byte of input and gives exactly one of output, so out never passes i. Reaching max
  // ends the conversion without an error.
  const int32_t limit = max > 0 ? max : INT32_MAX;
  const std::string_view all = bytesView(src, n > 0 ? n : 0);
  int32_t out = 0;
  int32_t i = 0;
  while (i < n && out < limit) {
    // Runs of ASCII, the common case, go eight bytes at a time.
    if (n - i >= 8 && limit - out >= 8) {
      uint64_t w;
      std::memcpy(&w, src + i, 8);
      // A single non-ASCII byte sends the word to the slower path below, which handles one
      // character; the next turn of the loop then tries eight bytes again from the new position.
      if ((w & kHighBits) == 0) {
        std::memcpy(dst + out, &w, 8);
        i += 8;
        out += 8;
        continue;
      }
    }
    const uchar b = src[i];
    if (b < 0x80) {
      dst[out++] = b;
      ++i;
      continue;
    }
    std::size_t at = static_cast<std::size_t>(i);
    const int32_t cp = ostext::decodeUtf8(all, at);
    if (cp < 0) {
      if (err) *err = kErrBadUtf8;
      // The characters converted so far stay in dst and are counted in the result, so a caller
      // that wants all or nothing has to check err.
      return out;
    }
    dst[out++] = sUnicodeToZemra.mapUnicodeToZemra(static_cast<uint32_t>(cp));
    i = static_cast<int32_t>(at);
  }
  return out;
}

// When UTF-8 is in force the output can run ahead of the input, up to three bytes for one, so dst
// must have that room and must not overlap src. When it is not, the bytes are moved unchanged and
// dst may be src itself.
int32_t CHRunicode::charToEncodedCharacters(uchar utf8, const uchar* src, int32_t n, uchar* dst) {
  if (n <= 0) return 0;
  if (!utf8 && !encodingModeUtf8()) {
    if (src != dst) std::memmove(dst, src, static_cast<std::size_t>(n));
    return n;
  }
  uchar* d = dst;
  int32_t i = 0;
  while (i < n) {
    if (n - i >= 8) {
      uint64_t w;
      std::memcpy(&w, src + i, 8);
      if ((w & kHighBits) == 0) {
        std::memcpy(d, &w, 8);
        d += 8;
        i += 8;
        continue;
      }
    }
    const uchar b = src[i++];
    if (b < 0x80) {
      *d++ = b;
      continue;
    }
    const NativeTables::Utf8& e = gNative.utf8[b];
    // Two bytes can be stored without looking at the length: native codes from 0x80 up stand for
    // code points from U+0080 up, whose UTF-8 form has two or three bytes.
    d[0] = e.bytes[0];
    d[1] = e.bytes[1];
    if (e.len == 3) d[2] = e.bytes[2];
    d += e.len;
  }
  return static_cast<int32_t>(d - dst);
}

int32_t CHRunicode::encodedCharactersToChar(uchar utf8, const uchar* src, int32_t n, uchar* dst, int32_t max,
                                            int16_t* err) {
  if (utf8 || encodingModeUtf8()) return utf8ToChar(src, n, dst, max, err);
  if (n <= 0) return 0;
  const int32_t count = max > 0 && max < n ? max : n;
  if (src != dst) std::memmove(dst, src, static_cast<std::size_t>(count));
  return count;
}

void CHRunicode::setEncodingMode(uchar mode) { sEncodingModeUtf8.store(mode, std::memory_order_relaxed); }

// ---------------------------------------------------------------- encoded characters

void CHRconvToEncodedCharacters::init(uchar utf8, const uchar* p, int32_t n, uchar cs) {
  mHeap.free();
  mData = mInline;
  mLen = 0;
  if (n <= 0) return;
  tempbuf tmp;
  const uchar* src = p;
  if (cs != kCsetNative) {
    uchar* out;
    // When the conversion reports failure, src keeps pointing at p and the bytes are encoded as if
    // they were native.
    int32_t outlen;
    // A copy is converted (inplace 0), so the caller's text is only read.
    if (csetclass::convcset(cs, const_cast<uchar*>(p), n, kCsetNative, out, outlen, tmp, 0)) src = out;
  }
  // Four bytes per character is a generous bound, as the longest native character takes three. The
  // product is formed in 64 bits because it would overflow 32 bits from n = 536870912 on.
  const int64_t need = (utf8 || encodingModeUtf8()) ? 4 * static_cast<int64_t>(n) : n;
  uchar* buf = need <= static_cast<int64_t>(sizeof mInline) ? mInline : mHeap.alloc(need);
  mData = buf;
  mLen = CHRunicode::charToEncodedCharacters(utf8, src, n, buf);
}

void CHRconvToEncodedCharacters::makeCanonical() {
  if (mLen == 0) return;
  std::string nfd;
  // When no normalized text is produced, the present text stays as it is.
  if (!normalizeNFD(mData, static_cast<std::size_t>(mLen), nfd)) return;
  const auto len = static_cast<int64_t>(nfd.size());
  if (len <= static_cast<int64_t>(sizeof mInline)) {
    // The normalized text lives in its own string, so the inline buffer can be overwritten even if
    // mData pointed there. mData has to be set again in both branches, because the heap block it
    // may have pointed to is given up.
    std::memcpy(mInline, nfd.data(), nfd.size());
    mHeap.free();
    mData = mInline;
  } else {
    CHRblock<uchar> block;
    std::memcpy(block.alloc(len), nfd.data(), nfd.size());
    mHeap.swap(block);
    mData = mHeap.get();
  }
  mLen = static_cast<int32_t>(len);
}

CHRconvFromEncodedCharacters::CHRconvFromEncodedCharacters(uchar utf8, const uchar* text) {
  if (!text) return;
  const std::size_t n = std::strlen(reinterpret_cast<const char*>(text));
  // Leaves room for the terminator: n + 1 must still fit an int32_t.
  if (n >= static_cast<std::size_t>(INT32_MAX)) merror();
  // The terminator goes through the conversion with the text.
  init(utf8, text, static_cast<int32_t>(n) + 1, kCsetNative);
  // Takes the terminator out of the length but leaves it in the buffer. For "abc" four bytes are
  // converted and the length becomes 3, with a zero byte right behind the text. After a decoding
  // error the length is already 0 and must not go below it.
  if (mLen > 0) --mLen;
}

void CHRconvFromEncodedCharacters::init(uchar utf8, const uchar* p, int32_t n, uchar cs) {
  mHeap.free();
  mData = mInline;
  mLen = 0;
  mError = 0;
  if (n <= 0) return;
  // Decoding never gives more bytes than it reads, so n bytes are enough in both modes.
  uchar* buf = n <= static_cast<int32_t>(sizeof mInline) ? mInline : mHeap.alloc(n);
  int16_t err = 0;
  const int32_t len = CHRunicode::encodedCharactersToChar(utf8, p, n, buf, n, &err);
  // A decoding error drops the part already converted: the object stays empty, with mData on the
  // inline buffer and the cause in mError.
  if (err) {
    mError = err;
    mHeap.free();
    return;
  }
  mData = buf;
  mLen = len;
  if (cs != kCsetNative && mLen > 0) {
    uchar* out;
    int32_t outlen;
    tempbuf tmp;
    // Converts the text where it lies. mData and mLen are not updated from out and outlen, so this
    // relies on the result keeping its place and its length.
    csetclass::convcset(kCsetNative, mData, mLen, cs, out, outlen, tmp, 1);
  }
}

// ---------------------------------------------------------------- UTF-16

CHRconvToUtf16::CHRconvToUtf16(const uchar* utf8, int32_t n, uchar swap, uchar signature) {
  // Empty input returns before the mark is written, so it gives no units even when a signature is
  // asked for.
  if (n <= 0) return;
  // One unit per input byte is enough: sequences of one to three bytes give one unit and a
  // four-byte sequence gives two. The signature needs one more.
  const int64_t units = static_cast<int64_t>(n) + (signature ? 1 : 0);
  uint16_t* buf = units <= static_cast<int64_t>(sizeof mInline / sizeof mInline[0]) ? mInline : mHeap.alloc(units);
  int32_t out = 0;
  if (signature) buf[out++] = 0xFEFF;
  const std::string_view all = bytesView(utf8, n);
  for (int32_t i = 0; i < n;) {
    const uchar b = utf8[i];
    if (b < 0x80) {
      buf[out++] = b;
      ++i;
      continue;
    }
    std::size_t at = static_cast<std::size_t>(i);
    const int32_t cp = ostext::decodeUtf8(all, at);
    if (cp < 0) {
      mError = utf16DecodeError(utf8, n, i);
      mHeap.free();
      return;
    }
    out += osunicode::encodeUtf16(static_cast<uint32_t>(cp), buf + out);
    i = static_cast<int32_t>(at);
  }
  // Swapping comes last and covers the signature too, so the mark always matches the order of the
  // units behind it.
  if (swap)
    for (int32_t k = 0; k < out; ++k) buf[k] = static_cast<uint16_t>((buf[k] << 8) | (buf[k] >> 8));
  mData = buf;
  mLen = out;
}

CHRconvFromUtf16::CHRconvFromUtf16(const uchar* bytes, int32_t count, uchar swap) {
  if (count <= 0) return;
  // The parameter count is in 16-bit units, not bytes. A single unit gives at most three UTF-8
  // bytes and a surrogate pair gives four for two units, so four per unit always fits.
  const int64_t need = 4 * static_cast<int64_t>(count);
  uchar* buf = need <= static_cast<int64_t>(sizeof mInline) ? mInline : mHeap.alloc(need);
  auto unit = [&](int32_t k) -> uint32_t {
    const uint16_t u = load16(bytes + 2 * static_cast<int64_t>(k));
    return swap ? static_cast<uint16_t>((u << 8) | (u >> 8)) : u;
  };
  int32_t out = 0;
  for (int32_t i = 0; i < count; ++i) {
    uint32_t cp = unit(i);
    // A surrogate is accepted only as a high one followed directly by a low one. A low one in
    // front, or a high one before something else, is a bad pair; a high one as the very last unit
    // has its own error code. The end test must come before unit(i + 1), which would otherwise
    // read past the input.
    if (osunicode::isSurrogate(cp)) {
      int16_t err = 0;
      if (osunicode::isLowSurrogate(cp))
        err = kErrUtf16BadPair;
      else if (i + 1 >= count)
        err = kErrUtf16LoneHigh;
      else if (!osunicode::isLowSurrogate(unit(i + 1)))
        err = kErrUtf16BadPair;
      if (err) {
        mError = err;
        mHeap.free();
        return;
      }
      // The increment consumes the low half, so the loop does not meet it again as a stray. D83D
      // followed by DE00 gives U+1F600.
      cp = osunicode::combineSurrogates(cp, unit(++i));
    }
    out += osunicode::encodeUtf8(cp, buf + out);
  }
  mData = buf;
  mLen = out;
}

// ---------------------------------------------------------------- UTF-32

CHRconvToUtf32FromChar::CHRconvToUtf32FromChar(const uchar* p, int32_t n, uchar swap, uchar signature) {
  if (n < 0) n = 0;
  // Each native character becomes exactly one 32-bit unit. An empty text with a signature still
  // gives the mark alone; without one the count is 0, alloc gives null and the object stays empty.
  const int64_t count = static_cast<int64_t>(n) + (signature ? 1 : 0);
  uint32_t* buf = mBlock.alloc(count);
  if (!buf) return;
  int32_t out = 0;
  if (signature) buf[out++] = 0xFEFF;
  for (int32_t i = 0; i < n; ++i) buf[out++] = sZemraToUnicodeMap[p[i]];
  if (swap)
    for (int32_t k = 0; k < out; ++k) buf[k] = __builtin_bswap32(buf[k]);
  mLen = out;
}

CHRconvFromUtf32ToChar::CHRconvFromUtf32ToChar(const uchar* bytes, int32_t count, uchar swap) {
  uchar* buf = mBlock.alloc(count);
  if (!buf) return;
  for (int32_t i = 0; i < count; ++i) {
    uint32_t u = load32(bytes + 4 * static_cast<int64_t>(i));
    if (swap) u = __builtin_bswap32(u);
    // Each unit gives one native byte, so the length equals count, and no error is raised for
    // values outside the native set: the mapping decides what they become.
    buf[i] = sUnicodeToZemra.mapUnicodeToZemra(u);
  }
  mLen = count;
}

// ---------------------------------------------------------------- encodings

CHRconvToUnicodeEncoding::CHRconvToUnicodeEncoding(int16_t code, const uchar* p, int32_t n, uchar signature) {
  if (n < 0) n = 0;
  // The host codes are folded into the little-endian ones, so the switch needs no cases for them;
  // swapFor then compares the chosen order with the machine's.
  if (code == kEncUtf16Host) code = kEncUtf16LE;
  if (code == kEncUtf32Host) code = kEncUtf32LE;
  switch (code) {
    case kEncUtf8: {
      CHRconvToEncodedCharacters enc(1, p, n, kCsetNative);
      setData(enc.data(), enc.length(), signature ? gUtf8Signature : nullptr, signature ? 3 : 0);
      break;
    }
    case kEncUtf16BE:
    case kEncUtf16LE: {
      CHRconvToEncodedCharacters enc(1, p, n, kCsetNative);
      // Native text always has a UTF-16 form, so this cannot fail.
      CHRconvToUtf16 u(enc.data(), enc.length(), swapFor(code == kEncUtf16BE), signature);
      setData(reinterpret_cast<const uchar*>(u.data()), 2 * u.length(), nullptr, 0);
      break;
    }
    case kEncUtf32BE:
    case kEncUtf32LE: {
      CHRconvToUtf32FromChar u(p, n, swapFor(code == kEncUtf32BE), signature);
      setData(reinterpret_cast<const uchar*>(u.data()), 4 * u.length(), nullptr, 0);
      break;
    }
    // For any other code the bytes are copied unchanged and the signature argument has no effect.
    default:
      setData(p, n, nullptr, 0);
      break;
  }
}

void CHRconvToUnicodeEncoding::setData(const uchar* src, int32_t n, const uchar* prefix, int32_t prefixLength) {
  if (n < 0) n = 0;
  if (prefixLength < 0) prefixLength = 0;
  const int64_t total = static_cast<int64_t>(n) + prefixLength;
  // Built aside first: the source may be the block being replaced.
  CHRblock<uchar> block;
  // A total above INT32_MAX is refused by alloc, so the narrowing below loses nothing. For a total
  // of 0 buf is null, both copies are skipped and the object ends up with an empty block.
  uchar* buf = block.alloc(total);
  if (prefixLength) std::memcpy(buf, prefix, static_cast<std::size_t>(prefixLength));
  if (n) std::memcpy(buf + prefixLength, src, static_cast<std::size_t>(n));
  mBlock.swap(block);
  mLen = static_cast<int32_t>(total);
}

void CHRconvFromUnicodeEncoding::init(int16_t code, const uchar* p, int32_t n) {
  // The old result is released before p is read, so p must not point into this object's own data.
  mBlock.free();
  mLen = 0;
  mChar = 0;
  mCset = kCsetNative;
  mError = 0;
  if (n < 0) n = 0;
  if (code == kEncUtf16Host) code = kEncUtf16LE;
  if (code == kEncUtf32Host) code = kEncUtf32LE;
  auto starts = [&](const uchar* mark, int32_t k) {
    return n >= k && std::memcmp(p, mark, static_cast<std::size_t>(k)) == 0;
  };
  switch (code) {
    // The order of the tests matters: the UTF-32 little-endian mark FF FE 00 00 begins with the
    // UTF-16 one, so the longer is tried first. FF FE 41 00 falls through to UTF-16. The nested
    // call gets a definite code, so it goes one level deep. Data without a mark is taken as
    // platform text.
    case kEncDetect: {
      // Bytes missing at the end of short data read as 0x01, which no mark holds.
      uchar b[4];
      for (int k = 0; k < 4; ++k) b[k] = k < n ? p[k] : 0x01;
      if (b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
        init(kEncUtf8, p + 3, n - 3);
      else if (b[0] == 0xFE && b[1] == 0xFF)
        init(kEncUtf16BE, p + 2, n - 2);
      else if (b[0] == 0xFF && b[1] == 0xFE && b[2] == 0 && b[3] == 0)
        init(kEncUtf32LE, p + 4, n - 4);
      else if (b[0] == 0xFF && b[1] == 0xFE)
        init(kEncUtf16LE, p + 2, n - 2);
      else if (b[0] == 0 && b[1] == 0 && b[2] == 0xFE && b[3] == 0xFF)
        init(kEncUtf32BE, p + 4, n - 4);
      else
        init(kEncPlatform, p, n);
      return;
    }
    case kEncUtf8: {
      if (n > 2 && starts(gUtf8Signature, 3)) {
        p += 3;
        n -= 3;
      }
      CHRconvFromEncodedCharacters c(1, p, n, kCsetNative);
      if (c.error()) {
        mError = c.error();
        return;
      }
      setChar(kCsetNative, c.data(), c.length());
      return;
    }
    case kEncUtf16BE:
    case kEncUtf16LE: {
      // A mark of either byte order is skipped, but the order used for reading still comes from
      // code.
      if (n > 1 && (starts(gUtf16LESignature, 2) || starts(gUtf16BESignature, 2))) {
        p += 2;
        n -= 2;
      }
      // An odd last byte is ignored: five bytes are read as two units.
      CHRconvFromUtf16 u(p, n / 2, swapFor(code == kEncUtf16BE));
      if (u.error()) {
        mError = u.error();
        return;
      }
      // The units reach the native set by way of UTF-8, so an error can come from either stage and
      // is checked after both.
      CHRconvFromEncodedCharacters c(1, u.data(), u.length(), kCsetNative);
      if (c.error()) {
        mError = c.error();
        return;
      }
      setChar(kCsetNative, c.data(), c.length());
      return;
    }
    case kEncUtf32BE:
    case kEncUtf32LE: {
      // As with UTF-16, the mark is skipped without choosing the order. Up to three bytes left
      // over at the end are ignored by the division below.
      if (n > 3 && (starts(gUtf32LESignature, 4) || starts(gUtf32BESignature, 4))) {
        p += 4;
        n -= 4;
      }
      CHRconvFromUtf32ToChar c(p, n / 4, swapFor(code == kEncUtf32BE));
      setChar(kCsetNative, c.data(), c.length());
      return;
    }
    case kEncPlatform:
      setChar(kCsetPlatform, p, n);
      return;
    // An unknown code is no error: the bytes are kept as binary, with mChar 0 and mCset still
    // native from the reset above.
    default:
      setBinary(p, n);
      return;
  }
}

void CHRconvFromUnicodeEncoding::set(const uchar* p, int32_t n) {
  if (n < 0) n = 0;
  CHRblock<uchar> block;
  uchar* buf = block.alloc(n);
  if (n) std::memcpy(buf, p, static_cast<std::size_t>(n));
  mBlock.swap(block);
  mLen = n;
}

void CHRconvFromUnicodeEncoding::setChar(uchar cs, const uchar* p, int32_t n) {
  set(p, n);
  mChar = 1;
  mCset = cs;
}

void CHRconvFromUnicodeEncoding::setBinary(const uchar* p, int32_t n) {
  set(p, n);
  mChar = 0;
}

// ---------------------------------------------------------------- platform strings

CHRconvFromOs::CHRconvFromOs(const osstring& s) {
  mInline[0] = 0;
  if (s.empty()) return;
  // Counts the terminating zero. Up to 1024 bytes fit inline; the conversion is limited to size -
  // 1 so that the zero written at buf[n] stays inside the buffer.
  const std::size_t size = s.maxMacRomanSize() + 1;
  char* buf = size < 1025 ? mInline : mHeap.alloc(static_cast<int64_t>(size) + 1);
  const std::size_t n =
      s.toMacRoman(reinterpret_cast<uchar*>(buf), size - 1, CHRunicodeToZemra::kNoChar);
  buf[n] = 0;
  mData = buf;
  mLen = static_cast<int32_t>(n);
}

void CHRconvFromOs::convFromOs(const char* src, int32_t n, strxxx& s) {
  if (n < 0) n = 0;
  // The cut has to come before the cast: a length of 70000 would turn into 4464 as a short,
  // whereas a capacity is at most 255.
  if (n > s.capacity()) n = s.capacity();
  s.set(src, static_cast<short>(n), kCsetPlatform);
}

int32_t CHRconvFromOs::pascalStringFromOs(const char* src, int32_t n, uchar* dst, int32_t capacity) {
  if (capacity <= 0) return 0;
  int32_t k = n < 0 ? 0 : n;
  // The capacity includes the length byte, so 20 characters into a 16-byte buffer are cut to 15.
  // The next limit, 255, is the most that one length byte can state.
  if (k > capacity - 1) k = capacity - 1;
  if (k > 255) k = 255;
  dst[0] = static_cast<uchar>(k);
  if (k) std::memmove(dst + 1, src, static_cast<std::size_t>(k));
  return k;
}

// Converts the caller's string itself, not a copy, so s is in the platform set afterwards. The
// characters are used where they lie, so s must outlive this object and stay unchanged meanwhile.
CHRconvToOs::CHRconvToOs(strxxx& s) : mData(s.cstring(kCsetPlatform)), mLen(s.len()) {}

int32_t CHRconvToOs::convToOs(const uchar* src, int32_t n, char* dst) {
  if (n > 0 && reinterpret_cast<const void*>(src) != reinterpret_cast<const void*>(dst))
    std::memmove(dst, src, static_cast<std::size_t>(n));
  return n;
}

void CHRconvToUniChar::init(const uchar* p, int32_t n) {
  mString = osstring::fromMacRoman(p, n > 0 ? static_cast<std::size_t>(n) : 0);
}

CHRconvToAscii::CHRconvToAscii(strxxx& s) : mData(s.cstring(kCsetPlatform)), mLen(s.len()) {}

// ---------------------------------------------------------------- strings and platform strings

void strxxx::set(const osstring& s) {
  // Written straight into the string, cut to its capacity; characters the
  // platform set lacks become the inverted question mark.
  const std::size_t n = s.toMacRoman(chars(), mCap, CHRunicodeToZemra::kNoChar);
  // The bytes just written are already platform characters, so the code is set directly; convcset
  // would convert them a second time. The count is at most mCap and therefore fits the length
  // byte.
  mCset = kCsetPlatform;
  mLen = static_cast<uchar>(n);
}

void strxxx::set(const HFSUniStr255& name) { set(osstring::fromName(name)); }

osstring strxxx::getCFStringRef() const { return osstring::fromMacRoman(chars(), mLen); }
