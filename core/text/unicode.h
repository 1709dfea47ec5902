#pragma once
// Character-set and Unicode conversion: the native character set defined by
// its Unicode mapping, UTF-8, UTF-16 and UTF-32 codecs, encoded text with or
// without byte order marks, and the converter objects used where text enters
// or leaves the program.
//
// Text from outside (files, requests) may be malformed: decoders report that
// as an error code to the caller and never end the program.

#include <cstdint>

#include "core/util/types.h"

// A malformed UTF-8 sequence (overlong, bad continuation, surrogate, beyond
// U+10FFFF, or cut off by the end of the data).
inline constexpr int16_t kErrBadUtf8 = 25250;
inline constexpr int16_t kErrUtf16TooLarge = 25246;     // code point above U+10FFFF for UTF-16
inline constexpr int16_t kErrUtf16LoneHigh = 25247;     // high surrogate as the last unit
inline constexpr int16_t kErrUtf16BadPair = 25248;      // surrogate that does not form a pair
inline constexpr int16_t kErrUtf8TooLarge = 25249;      // code point above U+1FFFFF
inline constexpr int16_t kErrNoCanonicalConverter = 22274;

// The Unicode code point of each native character.
extern const uint16_t sZemraToUnicodeMap[256];

class CHRunicode {
 public:
  // Writes the UTF-8 form of one code point at dst; gives the byte count (1 to 4).
  static int32_t utf8EncodeChar(uint32_t cp, uchar* dst, uchar report);
  // Decodes the sequence that starts at data[index]; index ends on the last
  // byte consumed. raw gives the code point, else its native code. A
  // malformed sequence sets *err (when given) to kErrBadUtf8 and gives 0.
  static uint32_t getUtf8EncodedChar(const uchar* data, int32_t len, int32_t& index, uchar raw,
                                     int16_t* err = nullptr);
  // Every byte as the code point of the same value (Latin-1).
  static int32_t charToUtf8(const uchar* src, int32_t n, uchar* dst);
  // UTF-8 to native codes; max 0 means unbounded. Gives the characters
  // written; stops at a malformed sequence with *err set.
  static int32_t utf8ToChar(const uchar* src, int32_t n, uchar* dst, int32_t max, int16_t* err = nullptr);
  static int32_t charToEncodedCharacters(uchar utf8, const uchar* src, int32_t n, uchar* dst);
  static int32_t encodedCharactersToChar(uchar utf8, const uchar* src, int32_t n, uchar* dst, int32_t max,
                                         int16_t* err = nullptr);
  static void setEncodingMode(uchar mode);
};
