#pragma once
// The web client's character conversion: text held as program characters
// (32-bit code points) to and from UTF-16, UTF-8, the encoded characters of
// the server (UTF-8 or the native 8-bit set, by the process-wide encoding
// mode), the native set, the Windows code pages 874 and 1250 to 1258, and
// the Unicode encodings of files with their byte-order marks. Each
// converter does its whole conversion when made and holds the result;
// short results stay in the converter itself.

#include <cstdint>

namespace twexgui {

using pchar = char32_t;

// Encoding numbers of files and binary values.
enum : int16_t {
  kEncDetect = 1500,
  kEncUtf8 = 1501,
  kEncUtf16BE = 1502,
  kEncUtf16LE = 1503,
  kEncUtf16Native = 1504,
  kEncUtf32BE = 1505,
  kEncUtf32LE = 1506,
  kEncUtf32Native = 1507,
  kEncSystem8Bit = 1508,
  kEncNone = 1509,
  kEncFirstCodePage = 1510,  // 874, then 1250 to 1258
  kEncLastCodePage = 1519,
};

// What a target that cannot hold a character gets: the replacement
// character in Unicode forms, 192 in the native set, "." in a code page.
inline constexpr pchar kReplacement = 0xFFFD;
inline constexpr uint8_t kNativeUnknown = 192;

class CHRunicode {
 public:
  // One character as UTF-8 (1 to 4 bytes; beyond U+10FFFF and surrogates
  // the replacement character).
  static int32_t utf8EncodeChar(pchar c, uint8_t* out);
  // The character starting at pos, pos left on its last byte; a malformed
  // or cut-off sequence gives the replacement character and only its
  // first byte is used.
  static pchar getUtf8EncodedChar(const uint8_t* bytes, int32_t n, int32_t& pos);
  static int32_t charToUtf8(const pchar* chars, int32_t n, uint8_t* out);
  // At most max characters when max is not 0.
  static int32_t utf8ToChar(const uint8_t* bytes, int32_t n, pchar* out, int32_t max);
  static int32_t charToEncodedCharacters(bool forceUtf8, const pchar* chars, int32_t n, uint8_t* out);
  static int32_t encodedCharactersToChar(bool forceUtf8, const uint8_t* bytes, int32_t n, pchar* out, int32_t max);
  static void convertZemraToUnicode(const uint8_t* bytes, int32_t n, pchar* out, int32_t max);
  static uint8_t unicodeToZemra(pchar c);
  static void setEncodingMode(bool utf8);
  static bool encodingModeUtf8();
};

// The result of a conversion: count elements, in the converter's own
// buffer up to kInline of them, else in a block it frees.
template <class T>
class CHRresult {
 public:
  static constexpr int32_t kInline = 1024;
  CHRresult() = default;
  ~CHRresult() { release(); }
  CHRresult(const CHRresult&) = delete;
  CHRresult& operator=(const CHRresult&) = delete;
  const T* result() const { return mResult; }
  int32_t count() const { return mCount; }
  bool owned() const { return mOwned; }

 protected:
  // Room for at least n elements.
  T* room(int32_t n);
  void release();
  T* mResult = nullptr;
  int32_t mCount = 0;
  bool mOwned = false;
  T mBuffer[kInline];
};

class CHRconvToOs : public CHRresult<char16_t> {
 public:
  CHRconvToOs(const pchar* chars, int32_t n) { init(chars, n); }
  void init(const pchar* chars, int32_t n);
  static int32_t convToOs(const pchar* chars, int32_t n, char16_t* out);
};

class CHRconvFromOs : public CHRresult<pchar> {
 public:
  CHRconvFromOs(const char16_t* units, int32_t n) { init(units, n); }
  void init(const char16_t* units, int32_t n);
  // Stops at a malformed surrogate with what it has.
  static int32_t convFromOs(const char16_t* units, int32_t n, pchar* out, int32_t max);
};

class CHRconvToBytes : public CHRresult<uint8_t> {
 public:
  CHRconvToBytes(const pchar* chars, int32_t n) { init(chars, n); }
  void init(const pchar* chars, int32_t n);
  // The result in the canonical decomposition (unchanged when that fails).
  void makeCanonical();
  // A length byte, then as many bytes of the UTF-8 as fit (at most 255).
  static void makeUtf8PascalString(const pchar* chars, int32_t n, uint8_t* out, int32_t size);
};

class CHRconvFromBytes : public CHRresult<pchar> {
 public:
  CHRconvFromBytes(const uint8_t* bytes, int32_t n) { init(bytes, n); }
  void init(const uint8_t* bytes, int32_t n);
};

class CHRconvToEncodedCharacters : public CHRresult<uint8_t> {
 public:
  CHRconvToEncodedCharacters(bool forceUtf8, const pchar* chars, int32_t n) { init(forceUtf8, chars, n); }
  int32_t init(bool forceUtf8, const pchar* chars, int32_t n);
};

class CHRconvFromEncodedCharacters : public CHRresult<pchar> {
 public:
  CHRconvFromEncodedCharacters(bool forceUtf8, const uint8_t* bytes, int32_t n) { init(forceUtf8, bytes, n); }
  int32_t init(bool forceUtf8, const uint8_t* bytes, int32_t n);
};

class CHRconvToZemra : public CHRresult<uint8_t> {
 public:
  CHRconvToZemra(const pchar* chars, int32_t n) { init(chars, n); }
  void init(const pchar* chars, int32_t n);
};

class CHRconvFromZemra : public CHRresult<pchar> {
 public:
  CHRconvFromZemra(const uint8_t* bytes, int32_t n) { init(bytes, n); }
  void init(const uint8_t* bytes, int32_t n);
};

class CHRconvToAnsiCodePage : public CHRresult<uint8_t> {
 public:
  CHRconvToAnsiCodePage(int16_t codePage, const pchar* chars, int32_t n) { init(codePage, chars, n); }
  void init(int16_t codePage, const pchar* chars, int32_t n);
  bool known() const { return mKnown; }

 private:
  bool mKnown = false;
};

class CHRconvFromAnsiCodePage : public CHRresult<pchar> {
 public:
  CHRconvFromAnsiCodePage(int16_t codePage, const uint8_t* bytes, int32_t n) { init(codePage, bytes, n); }
  void init(int16_t codePage, const uint8_t* bytes, int32_t n);
  bool known() const { return mKnown; }
  // The 256 code points of a code page (1510 to 1519), null for another number.
  static const char16_t* getCodePage(int16_t codePage);

 private:
  bool mKnown = false;
};

// Bytes in an encoding to program characters (or, for an encoding
// without a conversion, the bytes kept as they are).
class CHRconvFromUnicodeEncoding {
 public:
  CHRconvFromUnicodeEncoding(int16_t encoding, const uint8_t* bytes, int32_t n);
  ~CHRconvFromUnicodeEncoding();
  CHRconvFromUnicodeEncoding(const CHRconvFromUnicodeEncoding&) = delete;
  CHRconvFromUnicodeEncoding& operator=(const CHRconvFromUnicodeEncoding&) = delete;
  bool isCharacters() const { return mIsChars; }
  const pchar* chars() const { return mIsChars ? reinterpret_cast<const pchar*>(mData) : nullptr; }
  const uint8_t* bytes() const { return mIsChars ? nullptr : mData; }
  int32_t count() const { return mCount; }
  uint8_t marker() const { return mMarker; }

 private:
  void init(int16_t encoding, const uint8_t* bytes, int32_t n);
  void setChar(uint8_t marker, const pchar* chars, int32_t n);
  void setBinary(const uint8_t* bytes, int32_t n);
  uint8_t* mData = nullptr;
  int32_t mCount = 0;
  bool mIsChars = false;
  uint8_t mMarker = 1;
};

// Program characters to bytes in an encoding.
class CHRconvToUnicodeEncoding {
 public:
  CHRconvToUnicodeEncoding(int16_t encoding, const pchar* chars, int32_t n, bool withMark);
  ~CHRconvToUnicodeEncoding();
  CHRconvToUnicodeEncoding(const CHRconvToUnicodeEncoding&) = delete;
  CHRconvToUnicodeEncoding& operator=(const CHRconvToUnicodeEncoding&) = delete;
  const uint8_t* result() const { return mData; }
  int32_t count() const { return mCount; }

 private:
  void setData(const uint8_t* bytes, int32_t n, const uint8_t* prefix, int32_t prefixLength);
  uint8_t* mData = nullptr;
  int32_t mCount = 0;
};

// Compares n characters as unsigned numbers: -1, 0 or 1.
int charCompare(const pchar* a, const pchar* b, int32_t n);

}  // namespace twexgui
