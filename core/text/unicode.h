#pragma once
// Character-set and Unicode conversion: the native character set defined by
// its Unicode mapping, UTF-8, UTF-16 and UTF-32 codecs, encoded text with or
// without byte order marks, and the converter objects used where text enters
// or leaves the program.
//
// Text from outside (files, requests) may be malformed: decoders report that
// as an error code to the caller and never end the program.

#include <cstdint>
#include <memory>

#include "platform/osstring.h"
#include "platform/types.h"

class strxxx;

// A malformed UTF-8 sequence (overlong, bad continuation, surrogate, beyond
// U+10FFFF, or cut off by the end of the data).
inline constexpr int16_t kErrBadUtf8 = 25250;
inline constexpr int16_t kErrUtf16TooLarge = 25246;     // code point above U+10FFFF for UTF-16
inline constexpr int16_t kErrUtf16LoneHigh = 25247;     // high surrogate as the last unit
inline constexpr int16_t kErrUtf16BadPair = 25248;      // surrogate that does not form a pair
inline constexpr int16_t kErrUtf8TooLarge = 25249;      // code point above U+1FFFFF
// The canonical decomposition could not be set up (it needs no set-up here).
inline constexpr int16_t kErrNoCanonicalConverter = 22274;

// The Unicode code point of each native character: Mac OS Roman (with the
// euro sign at 0xDB) for 0x00 to 0xDD, the native table beyond. Filled before
// the program's other static objects are constructed.
extern const uint16_t (&sZemraToUnicodeMap)[256];

class CHRunicode {
 public:
  // Writes the UTF-8 form of one code point at dst; gives the byte count (1 to 4).
  // Above U+1FFFFF: the fatal error kErrUtf8TooLarge with report set, else
  // the four bytes "!BAD".
  static int32_t utf8EncodeChar(uint32_t cp, uchar* dst, uchar report);
  // Decodes the sequence that starts at data[index]; index ends on the last
  // byte consumed. raw gives the code point, else its native code. A
  // malformed sequence sets *err (when given) to kErrBadUtf8, gives 0 and
  // leaves index where it was.
  static uint32_t getUtf8EncodedChar(const uchar* data, int32_t len, int32_t& index, uchar raw,
                                     int16_t* err = nullptr);
  // Every byte as the code point of the same value (Latin-1).
  static int32_t charToUtf8(const uchar* src, int32_t n, uchar* dst);
  // UTF-8 to native codes; max 0 means unbounded. Gives the characters
  // written; stops at a malformed sequence with *err set.
  static int32_t utf8ToChar(const uchar* src, int32_t n, uchar* dst, int32_t max, int16_t* err = nullptr);
  // Native text as UTF-8 (when utf8 or the encoding mode is set; at most 3
  // bytes a character) or copied unchanged; gives the byte count.
  static int32_t charToEncodedCharacters(uchar utf8, const uchar* src, int32_t n, uchar* dst);
  static int32_t encodedCharactersToChar(uchar utf8, const uchar* src, int32_t n, uchar* dst, int32_t max,
                                         int16_t* err = nullptr);
  // Non-zero makes every conversion to or from encoded characters use UTF-8.
  static void setEncodingMode(uchar mode);
};

// Byte order marks.
extern const uchar gUtf8Signature[3];
extern const uchar gUtf16BESignature[2];
extern const uchar gUtf16LESignature[2];
extern const uchar gUtf32BESignature[4];
extern const uchar gUtf32LESignature[4];

// Unicode encoding codes, as users choose them for files and transfers.
enum : int16_t {
  kEncDetect = 1500,    // reading only: taken from the byte order mark
  kEncUtf8 = 1501,
  kEncUtf16BE = 1502,
  kEncUtf16LE = 1503,
  kEncUtf16Host = 1504,  // read as 1503
  kEncUtf32BE = 1505,
  kEncUtf32LE = 1506,
  kEncUtf32Host = 1507,  // read as 1506
  kEncPlatform = 1508,   // no Unicode: 8-bit text in the platform set
};

// The native code of a Unicode code point: a direct table for code points up
// to 255 and a short list of the native characters beyond. A code point the
// native set lacks gives 0xC0 (the inverted question mark). Where two native
// codes share a code point up to 255 the higher one is found, above 255 the
// lower one.
class CHRunicodeToZemra {
 public:
  CHRunicodeToZemra();
  CHRunicodeToZemra(const CHRunicodeToZemra&) = delete;
  CHRunicodeToZemra& operator=(const CHRunicodeToZemra&) = delete;

  uchar mapUnicodeToZemra(uint32_t cp) const {
    if (cp <= 255) {
      if (mTable[cp] != 0 || cp == 0) return mTable[cp];
      return kNoChar;
    }
    for (uint16_t i = 0; i < mCount; ++i)
      if (mCodePoints[i] == cp) return mCodes[i];
    return kNoChar;
  }

  static constexpr uchar kNoChar = 0xC0;

 private:
  uchar mTable[256];
  uint16_t mCount;
  uint16_t mCodePoints[256];
  uchar mCodes[256];
};

extern const CHRunicodeToZemra sUnicodeToZemra;

// Conversion results: a result that fits lives in an inline buffer of the
// converter, a longer one in a heap block the converter owns. None of the
// converters can be copied.
template <typename T>
class CHRblock {
 public:
  CHRblock() = default;
  CHRblock(const CHRblock&) = delete;
  CHRblock& operator=(const CHRblock&) = delete;
  // A new block of n units (the previous one is freed); n of 0 gives none.
  // Running out of memory is the fatal memory error.
  T* alloc(int64_t n);
  void free() { mBlock.reset(); }
  void swap(CHRblock& o) noexcept { mBlock.swap(o.mBlock); }
  T* get() const { return mBlock.get(); }
  explicit operator bool() const { return static_cast<bool>(mBlock); }

 private:
  std::unique_ptr<T[]> mBlock;
};

// The result of a converter: a result that fits lives in an inline buffer of
// the converter, a longer one in a heap block the converter owns.
template <typename T>
class CHRresult {
 public:
  CHRresult(const CHRresult&) = delete;
  CHRresult& operator=(const CHRresult&) = delete;

  const T* data() const { return mData; }
  int32_t length() const { return mLen; }
  int16_t error() const { return mError; }
  bool onHeap() const { return static_cast<bool>(mHeap); }

 protected:
  CHRresult() = default;
  ~CHRresult() = default;

  T* mData = mInline;
  int32_t mLen = 0;
  int16_t mError = 0;
  CHRblock<T> mHeap;
  T mInline[1024];
};

// Native, platform or neutral text to encoded characters: UTF-8 when asked
// for (or when the encoding mode is set), else the native bytes.
class CHRconvToEncodedCharacters : public CHRresult<uchar> {
 public:
  CHRconvToEncodedCharacters() = default;
  CHRconvToEncodedCharacters(uchar utf8, const uchar* p, int32_t n, uchar cs) { init(utf8, p, n, cs); }

  void init(uchar utf8, const uchar* p, int32_t n, uchar cs);
  // Rewrites the held UTF-8 in the canonical decomposed form; the text stays
  // as it was when it is not well-formed UTF-8.
  void makeCanonical();
};

// Encoded characters to text of a character set. A malformed UTF-8 input
// gives an empty result and error() kErrBadUtf8.
class CHRconvFromEncodedCharacters : public CHRresult<uchar> {
 public:
  CHRconvFromEncodedCharacters() = default;
  CHRconvFromEncodedCharacters(uchar utf8, const uchar* p, int32_t n, uchar cs) { init(utf8, p, n, cs); }
  // A zero-terminated text into the native set.
  CHRconvFromEncodedCharacters(uchar utf8, const uchar* text);

  void init(uchar utf8, const uchar* p, int32_t n, uchar cs);
};

// UTF-8 to UTF-16 units, in the byte order opposite to the machine's when
// swap is set, with U+FEFF first when signature is set. Errors (empty
// result): kErrBadUtf8, kErrUtf16TooLarge.
class CHRconvToUtf16 : public CHRresult<uint16_t> {
 public:
  CHRconvToUtf16(const uchar* utf8, int32_t n, uchar swap, uchar signature);
};

// UTF-16 units (byte-swapped first when swap is set) to UTF-8. Errors
// (empty result): kErrUtf16LoneHigh, kErrUtf16BadPair.
class CHRconvFromUtf16 : public CHRresult<uchar> {
 public:
  CHRconvFromUtf16(const uint16_t* units, int32_t count, uchar swap)
      : CHRconvFromUtf16(reinterpret_cast<const uchar*>(units), count, swap) {}


 private:
  friend class CHRconvFromUnicodeEncoding;
  // count units read from bytes of any alignment.
  CHRconvFromUtf16(const uchar* bytes, int32_t count, uchar swap);
};

// Native text to UTF-32 units through the native table.
class CHRconvToUtf32FromChar {
 public:
  CHRconvToUtf32FromChar(const uchar* p, int32_t n, uchar swap, uchar signature);
  CHRconvToUtf32FromChar(const CHRconvToUtf32FromChar&) = delete;
  CHRconvToUtf32FromChar& operator=(const CHRconvToUtf32FromChar&) = delete;

  const uint32_t* data() const { return mBlock.get(); }
  int32_t length() const { return mLen; }  // in units

 private:
  int32_t mLen = 0;
  CHRblock<uint32_t> mBlock;
};

// UTF-32 units (byte-swapped when swap is set; the caller's units are left
// as they are) to native text; a unit the native set lacks gives 0xC0.
class CHRconvFromUtf32ToChar {
 public:
  CHRconvFromUtf32ToChar(const int32_t* units, int32_t count, uchar swap)
      : CHRconvFromUtf32ToChar(reinterpret_cast<const uchar*>(units), count, swap) {}
  CHRconvFromUtf32ToChar(const CHRconvFromUtf32ToChar&) = delete;
  CHRconvFromUtf32ToChar& operator=(const CHRconvFromUtf32ToChar&) = delete;

  const uchar* data() const { return mBlock.get(); }
  int32_t length() const { return mLen; }

 private:
  friend class CHRconvFromUnicodeEncoding;
  CHRconvFromUtf32ToChar(const uchar* bytes, int32_t count, uchar swap);

  int32_t mLen = 0;
  CHRblock<uchar> mBlock;
};

// Native text to the bytes of an encoding (kEncUtf8 .. kEncUtf32Host); any
// other code copies the bytes unchanged.
class CHRconvToUnicodeEncoding {
 public:
  CHRconvToUnicodeEncoding(int16_t code, const uchar* p, int32_t n, uchar signature);
  CHRconvToUnicodeEncoding(const CHRconvToUnicodeEncoding&) = delete;
  CHRconvToUnicodeEncoding& operator=(const CHRconvToUnicodeEncoding&) = delete;

  // The held bytes become the prefix followed by the source (no block when
  // the total is 0).
  void setData(const uchar* src, int32_t n, const uchar* prefix, int32_t prefixLength);

  const uchar* data() const { return mBlock.get(); }
  int32_t length() const { return mLen; }

 private:
  int32_t mLen = 0;
  CHRblock<uchar> mBlock;
};

// The bytes of an encoding to native text (kEncDetect reads the byte order
// mark), to platform text (kEncPlatform) or, for any other code, to binary
// data. Malformed Unicode input gives an empty result and the error code.
class CHRconvFromUnicodeEncoding {
 public:
  CHRconvFromUnicodeEncoding() = default;
  CHRconvFromUnicodeEncoding(const CHRconvFromUnicodeEncoding&) = delete;
  CHRconvFromUnicodeEncoding& operator=(const CHRconvFromUnicodeEncoding&) = delete;

  void init(int16_t code, const uchar* p, int32_t n);
  // A copy as character data of a set, or as binary data (no block when n is 0).
  void setChar(uchar cs, const uchar* p, int32_t n);
  void setBinary(const uchar* p, int32_t n);

  const uchar* data() const { return mBlock.get(); }
  int32_t length() const { return mLen; }
  bool isChar() const { return mChar != 0; }
  uchar cset() const { return mCset; }
  int16_t error() const { return mError; }

 private:
  void set(const uchar* p, int32_t n);

  int32_t mLen = 0;
  CHRblock<uchar> mBlock;
  uchar mChar = 0;
  uchar mCset = kCsetNative;
  int16_t mError = 0;
};

// A platform string to a zero-terminated text in the platform set. A
// character the set lacks becomes 0xC0 and the rest is kept.
class CHRconvFromOs : public CHRresult<char> {
 public:
  explicit CHRconvFromOs(const osstring& s);

  // Copies n platform bytes into a string, cut to its capacity, code 2.
  static void convFromOs(const char* src, int32_t n, strxxx& s);
  // Writes a length-prefixed string: dst[0] = count, then the bytes. dst
  // holds capacity bytes, the length byte included, so at most capacity - 1
  // (and at most 255) bytes are copied. Gives the count copied.
  static int32_t pascalStringFromOs(const char* src, int32_t n, uchar* dst, int32_t capacity);
};

// A string made ready for a platform call: converted in place to the
// platform set and terminated by a zero byte. Valid while the string is
// unchanged.
class CHRconvToOs {
 public:
  explicit CHRconvToOs(strxxx& s);
  CHRconvToOs(const CHRconvToOs&) = delete;
  CHRconvToOs& operator=(const CHRconvToOs&) = delete;

  const char* data() const { return mData; }
  uint32_t length() const { return mLen; }

  // Copies n bytes (nothing when src and dst are the same) and gives n.
  static int32_t convToOs(const uchar* src, int32_t n, char* dst);

 private:
  const char* mData;
  uint32_t mLen;
};

// Native bytes as a platform string and its UTF-16 characters. The bytes are
// read as Mac OS Roman, as the platform's own text is.
class CHRconvToUniChar {
 public:
  CHRconvToUniChar() = default;
  CHRconvToUniChar(const uchar* p, int32_t n) { init(p, n); }
  CHRconvToUniChar(const CHRconvToUniChar&) = delete;
  CHRconvToUniChar& operator=(const CHRconvToUniChar&) = delete;

  void init(const uchar* p, int32_t n);
  const osstring& string() const { return mString; }
  // The string's own units, followed by a zero unit.
  const uint16_t* characters() const { return mString.characters(); }
  int32_t count() const { return static_cast<int32_t>(mString.length()); }

 private:
  osstring mString;
};

// A string's text as a zero-terminated text in the platform set.
class CHRconvToAscii {
 public:
  explicit CHRconvToAscii(strxxx& s);
  CHRconvToAscii(const CHRconvToAscii&) = delete;
  CHRconvToAscii& operator=(const CHRconvToAscii&) = delete;

  const char* data() const { return mData; }
  int32_t length() const { return mLen; }

 private:
  const char* mData;
  int32_t mLen;
};

// Text handed to and from the rest of the system: on this platform it
// passes through unchanged, so these only keep the pointer and length.
class CHRpassthrough {
 public:
  CHRpassthrough() = default;
  CHRpassthrough(const uchar* p, int32_t n) { init(p, n); }
  CHRpassthrough(const CHRpassthrough&) = delete;
  CHRpassthrough& operator=(const CHRpassthrough&) = delete;
  void init(const uchar* p, int32_t n) {
    mData = p;
    mLen = n;
  }
  const uchar* data() const { return mData; }
  int32_t length() const { return mLen; }

 private:
  const uchar* mData = nullptr;
  int32_t mLen = 0;
};

class CHRconvToZemra : public CHRpassthrough {
 public:
  using CHRpassthrough::CHRpassthrough;
};

class CHRconvFromZemra : public CHRpassthrough {
 public:
  using CHRpassthrough::CHRpassthrough;
};
