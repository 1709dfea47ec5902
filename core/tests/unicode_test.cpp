/*
 * Checks the conversions between native one-byte text, UTF-8, UTF-16, UTF-32 and platform strings.
 * Expected bytes are written out in tables or come from a trip there and back, and are compared as
 * hex text so that a failure shows the bytes. A malformed UTF-8 or UTF-16 input must give an error
 * code and an empty result, while a valid character without a native code becomes 0xC0. The
 * encoding mode is global state, and a test that changes it has to restore it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/text/strxxx.h"
#include "core/text/unicode.h"
#include "platform/errors.h"
#include "platform/osstring.h"

namespace {

using Bytes = std::vector<uchar>;

Bytes B(std::initializer_list<int> v) {
  Bytes out;
  for (int b : v) out.push_back(static_cast<uchar>(b));
  return out;
}
Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }
// An empty conversion may return a null pointer, so the pointer is used only when n is above 0.
Bytes B(const uchar* p, int32_t n) { return n > 0 ? Bytes(p, p + n) : Bytes(); }

std::string hex(const Bytes& b) {
  std::string s;
  // Each byte prints as two digits and a blank, which with the terminator fills the 4 characters
  // exactly.
  char buf[4];
  for (uchar c : b) {
    std::snprintf(buf, sizeof buf, "%02X ", c);
    s += buf;
  }
  return s;
}

// The native text of every code, starting at 1: a UTF-16 little-endian text
// that starts with U+0000 after its mark would read as a UTF-32 mark.
Bytes allCodes() {
  Bytes b(256);
  // The last value, 256, wraps to 0, so the zero byte comes at the end and all 256 codes are
  // present once.
  for (int i = 0; i < 256; ++i) b[i] = static_cast<uchar>(i + 1);
  return b;
}

// The native code each code comes back as after a trip through Unicode: the
// table gives four codes a code point that a lower or higher code also has.
uchar roundTripped(uchar c) {
  switch (c) {
    case 0xC8: return 0xF9;  // U+00BB: up to 255 the higher code wins
    case 0xFA: return 0xCF;  // U+0153: above 255 the lower code wins
    case 0xFD: return 0xD9;  // U+0178
    case 0xFF: return 0xAA;  // U+2122
    default: return c;
  }
}

// Sets the global mode for one scope and resets it even when an assertion leaves the test early.
// It goes back to 0 and not to the previous mode, so guards can't be nested.
class EncodingModeGuard {
 public:
  explicit EncodingModeGuard(uchar mode) { CHRunicode::setEncodingMode(mode); }
  ~EncodingModeGuard() { CHRunicode::setEncodingMode(0); }
};

Bytes toUtf8(const Bytes& native) {
  CHRconvToEncodedCharacters c(1, native.data(), static_cast<int32_t>(native.size()), kCsetNative);
  // The bytes are copied out because the converter and its buffer end with this function.
  return B(c.data(), c.length());
}

// ---------------------------------------------------------------- UTF-8

TEST(Unicode, NativeCodesEncodeThroughTheirTable) {
  struct Case {
    uchar code;
    Bytes utf8;
  } cases[] = {
      {'A', B({0x41})},
      {0x8E, B({0xC3, 0xA9})},        // e acute, Mac OS Roman range
      {0xC0, B({0xC2, 0xBF})},        // inverted question mark
      {0xDB, B({0xE2, 0x82, 0xAC})},  // euro sign
      {0xDD, B({0xE2, 0x80, 0xBA})},  // last code taken from Mac OS Roman
      {0xDE, B({0xC2, 0xB7})},        // first code of the native table: middle dot
      {0xFB, B({0xC2, 0x9C})},        // the control character U+009C, as the table says
      {0xFF, B({0xE2, 0x84, 0xA2})},  // trade mark sign
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hex(toUtf8(Bytes{c.code})), hex(c.utf8)) << int(c.code);
    uchar buf[4];
    // The returned count must match the table as well. No code here needs more than the 4 bytes of
    // buf.
    ASSERT_EQ(CHRunicode::charToEncodedCharacters(1, &c.code, 1, buf), static_cast<int32_t>(c.utf8.size()));
  }
}

// The flag before err chooses the result: 0 gives the native code and 1 the code point itself.
// Code points without a native code, such as U+4E2D, give 0xC0 in the first form but come back
// unchanged in the second, without an error.
TEST(Unicode, CodePointsDecodeToNativeCodes) {
  struct Case {
    uint32_t cp;
    uchar native;
  } cases[] = {
      {0x0000, 0x00}, {0x0041, 'A'},  {0x00E9, 0x8E}, {0x20AC, 0xDB}, {0x00BB, 0xF9}, {0x0153, 0xCF},
      {0x0178, 0xD9}, {0x2122, 0xAA}, {0x00B7, 0xDE}, {0x009C, 0xFB}, {0x00A4, 0xC0}, {0x00F0, 0xC0},
      {0x0080, 0xC0}, {0x00AD, 0xC0}, {0x20A1, 0xC0}, {0x4E2D, 0xC0}, {0x1F600, 0xC0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sUnicodeToZemra.mapUnicodeToZemra(c.cp), c.native) << std::hex << c.cp;
    uchar utf8[4];
    const int32_t n = CHRunicode::utf8EncodeChar(c.cp, utf8, 1);
    int32_t index = 0;
    int16_t err = 0;
    EXPECT_EQ(CHRunicode::getUtf8EncodedChar(utf8, n, index, 0, &err), c.native) << std::hex << c.cp;
    // A caller that loops over a text therefore has to step index once more to reach the next
    // character. For the euro sign, 3 bytes long, index stops at 2.
    EXPECT_EQ(index, n - 1);  // on the last byte of the sequence
    index = 0;
    EXPECT_EQ(CHRunicode::getUtf8EncodedChar(utf8, n, index, 1, &err), c.cp);
    EXPECT_EQ(err, 0);
  }
}

// The last argument decides what happens to a code point too large for four bytes. With 0 the four
// characters !BAD are written in its place, and with 1 a zmfatal is thrown.
TEST(Unicode, Utf8EncodeCharAtEachLengthBoundary) {
  struct Case {
    uint32_t cp;
    Bytes utf8;
  } cases[] = {
      {0x7F, B({0x7F})},
      {0x80, B({0xC2, 0x80})},
      {0x7FF, B({0xDF, 0xBF})},
      {0x800, B({0xE0, 0xA0, 0x80})},
      {0xFFFF, B({0xEF, 0xBF, 0xBF})},
      {0x10000, B({0xF0, 0x90, 0x80, 0x80})},
      {0x10FFFF, B({0xF4, 0x8F, 0xBF, 0xBF})},
      {0x1FFFFF, B({0xF7, 0xBF, 0xBF, 0xBF})},  // beyond Unicode, still written
      {0x200000, B("!BAD")},                    // not writable: reported only when asked
  };
  for (const auto& c : cases) {
    uchar buf[4];
    const int32_t n = CHRunicode::utf8EncodeChar(c.cp, buf, 0);
    EXPECT_EQ(hex(B(buf, n)), hex(c.utf8)) << std::hex << c.cp;
  }
  uchar buf[4];
  try {
    CHRunicode::utf8EncodeChar(0x200000, buf, 1);
    FAIL() << "no error for a code point above U+1FFFFF";
  } catch (const zmfatal& e) {
    EXPECT_EQ(e.code(), kErrUtf8TooLarge);
  }
}

// This conversion does not use the native table: 0x8E becomes U+008E, C2 8E, and not the e acute
// that the native code means.
TEST(Unicode, CharToUtf8ReadsBytesAsLatin1) {
  const Bytes src = B({'a', 0x8E, 0xDB, 0xFF});
  uchar dst[16];
  const int32_t n = CHRunicode::charToUtf8(src.data(), 4, dst);
  EXPECT_EQ(hex(B(dst, n)), hex(B({'a', 0xC2, 0x8E, 0xC3, 0x9B, 0xC3, 0xBF})));
}

// Each input goes through four readers. The two low-level ones report where the text went wrong,
// and the two converter classes give up the whole text. Overlong forms are refused because they
// hide a character behind a second spelling: C0 AF would decode to a plain slash, 0x2F.
TEST(Unicode, MalformedUtf8IsAnErrorNotAGuess) {
  struct Case {
    const char* what;
    Bytes in;
    int32_t goodBefore;  // characters decoded before the bad sequence
  } cases[] = {
      {"lead byte cut off at the end", B({'x', 0xC3}), 1},
      {"three-byte sequence cut off", B({0xE2, 0x82}), 0},
      {"continuation byte as lead", B({0x80, 0x41}), 0},
      {"overlong slash", B({0xC0, 0xAF}), 0},
      {"overlong dot", B({0xC0, 0xAE}), 0},
      {"overlong three-byte slash", B({0xE0, 0x80, 0xAF}), 0},
      {"overlong four-byte", B({0xF0, 0x80, 0x80, 0xAF}), 0},
      {"bad continuation", B({'a', 'b', 0xC3, 0x41}), 2},
      {"surrogate", B({0xED, 0xA0, 0x80}), 0},
      {"beyond U+10FFFF", B({0xF4, 0x90, 0x80, 0x80}), 0},
      {"five-byte lead", B({0xF8, 0x88, 0x80, 0x80, 0x80}), 0},
      {"FF", B({0xFF}), 0},
      {"after an ASCII run", B({'0', '1', '2', '3', '4', '5', '6', '7', '8', 0xC3, 0x28}), 9},
  };
  for (const auto& c : cases) {
    const auto n = static_cast<int32_t>(c.in.size());
    uchar dst[32];
    int16_t err = 0;
    // The return value counts the characters decoded before the bad sequence, so it is not zero on
    // every error; err has to be checked too.
    EXPECT_EQ(CHRunicode::utf8ToChar(c.in.data(), n, dst, 0, &err), c.goodBefore) << c.what;
    EXPECT_EQ(err, kErrBadUtf8) << c.what;

    const int32_t at = c.goodBefore;
    // Reading starts at the bad sequence itself, which works because every character before it in
    // these inputs is one byte long. On an error index stays there, so a loop that only watches
    // index would never end.
    int32_t index = at;
    err = 0;
    EXPECT_EQ(CHRunicode::getUtf8EncodedChar(c.in.data(), n, index, 1, &err), 0u) << c.what;
    EXPECT_EQ(err, kErrBadUtf8) << c.what;
    EXPECT_EQ(index, at) << c.what;

    CHRconvFromEncodedCharacters conv(1, c.in.data(), n, kCsetNative);
    EXPECT_EQ(conv.error(), kErrBadUtf8) << c.what;
    // The good characters in front are dropped too, so a caller can't take half a text for a whole
    // one.
    EXPECT_EQ(conv.length(), 0) << c.what;

    CHRconvFromUnicodeEncoding enc;
    enc.init(kEncUtf8, c.in.data(), n);
    EXPECT_EQ(enc.error(), kErrBadUtf8) << c.what;
    EXPECT_EQ(enc.length(), 0) << c.what;
  }
}

TEST(Unicode, Utf8ToCharStopsAtMax) {
  uchar dst[64];
  // The fill character shows whether anything was written behind the last allowed character.
  std::memset(dst, '#', sizeof dst);
  const Bytes abcd = B("abcd");
  EXPECT_EQ(CHRunicode::utf8ToChar(abcd.data(), 4, dst, 3), 3);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(dst), 4), "abc#");

  // Across the eight-byte ASCII run: exactly max characters are written.
  const Bytes run(20, 'z');
  std::memset(dst, '#', sizeof dst);
  // One run of 8 leaves room for 2 more characters, and a second whole run would write past the
  // limit.
  EXPECT_EQ(CHRunicode::utf8ToChar(run.data(), 20, dst, 10), 10);
  EXPECT_EQ(dst[9], 'z');
  EXPECT_EQ(dst[10], '#');

  const Bytes accents = B({0xC3, 0xA9, 0xC3, 0xA9, 0xC3, 0xA9});
  // The limit counts characters and not bytes: 2 characters use 4 of the 6 bytes. A limit of 0
  // means no limit, so all 3 are decoded in the next line.
  EXPECT_EQ(CHRunicode::utf8ToChar(accents.data(), 6, dst, 2), 2);
  EXPECT_EQ(CHRunicode::utf8ToChar(accents.data(), 6, dst, 0), 3);
  EXPECT_EQ(dst[2], 0x8E);

  // Without UTF-8, max cuts the copy.
  EXPECT_EQ(CHRunicode::encodedCharactersToChar(0, abcd.data(), 4, dst, 2), 2);
  EXPECT_EQ(CHRunicode::encodedCharactersToChar(0, abcd.data(), 4, dst, 0), 4);
}

TEST(Unicode, EncodingModeForcesUtf8) {
  const Bytes e = B({0x8E});
  uchar dst[8];
  EXPECT_EQ(CHRunicode::charToEncodedCharacters(0, e.data(), 1, dst), 1);
  EXPECT_EQ(dst[0], 0x8E);
  {
    // The calls in this block still pass 0 for plain text, but mode 1 overrides that argument in
    // both directions. The same call after the block gives one byte again, which shows that the
    // guard has reset the mode.
    EncodingModeGuard mode(1);
    EXPECT_EQ(CHRunicode::charToEncodedCharacters(0, e.data(), 1, dst), 2);
    EXPECT_EQ(hex(B(dst, 2)), hex(B({0xC3, 0xA9})));
    const Bytes utf8 = B({0xC3, 0xA9});
    EXPECT_EQ(CHRunicode::encodedCharactersToChar(0, utf8.data(), 2, dst, 0), 1);
    EXPECT_EQ(dst[0], 0x8E);
  }
  EXPECT_EQ(CHRunicode::charToEncodedCharacters(0, e.data(), 1, dst), 1);
}

TEST(Unicode, ZeroTerminatedTextDropsItsTerminator) {
  const uchar text[] = {'c', 'a', 'f', 0xC3, 0xA9, 0};
  CHRconvFromEncodedCharacters c(1, text);
  EXPECT_EQ(hex(B(c.data(), c.length())), hex(B({'c', 'a', 'f', 0x8E})));
  // A terminator follows the text but is not part of the length.
  EXPECT_EQ(c.data()[c.length()], 0);
  CHRconvFromEncodedCharacters plain(0, text);
  EXPECT_EQ(plain.length(), 5);
  // The terminator comes where a continuation byte is due, so the sequence is cut off and the a
  // before it is lost as well.
  const uchar bad[] = {'a', 0xC3, 0};
  CHRconvFromEncodedCharacters broken(1, bad);
  EXPECT_EQ(broken.length(), 0);
  EXPECT_EQ(broken.error(), kErrBadUtf8);
}

// ---------------------------------------------------------------- round trips

TEST(Unicode, AllNativeCodesRoundTrip) {
  const Bytes all = allCodes();
  Bytes expected(256);
  for (int i = 0; i < 256; ++i) expected[i] = roundTripped(all[i]);

  const Bytes utf8 = toUtf8(all);
  CHRconvFromEncodedCharacters back(1, utf8.data(), static_cast<int32_t>(utf8.size()), kCsetNative);
  ASSERT_EQ(back.error(), 0);
  EXPECT_EQ(hex(B(back.data(), back.length())), hex(expected));

  for (int16_t code : {kEncUtf8, kEncUtf16BE, kEncUtf16LE, kEncUtf16Host, kEncUtf32BE, kEncUtf32LE, kEncUtf32Host}) {
    for (uchar sig : {0, 1}) {
      CHRconvToUnicodeEncoding out(code, all.data(), 256, sig);
      CHRconvFromUnicodeEncoding in;
      // With a signature the reader gets only kEncDetect and must find the encoding from the mark.
      // Without one it must be told the code, since unmarked text would be read as platform text.
      in.init(sig ? int16_t{kEncDetect} : code, out.data(), out.length());
      ASSERT_EQ(in.error(), 0) << code;
      EXPECT_TRUE(in.isChar());
      EXPECT_EQ(in.cset(), kCsetNative) << code << " sig " << int(sig);
      EXPECT_EQ(hex(B(in.data(), in.length())), hex(expected)) << code << " sig " << int(sig);
    }
  }

  // Exactly the four codes that share a code point fail to come back as themselves.
  Bytes changed;
  for (int i = 0; i < back.length(); ++i)
    if (back.data()[i] != all[i]) changed.push_back(all[i]);
  // The codes are collected in text order, so they are sorted to match the ascending list below.
  std::sort(changed.begin(), changed.end());
  EXPECT_EQ(hex(changed), hex(B({0xC8, 0xFA, 0xFD, 0xFF})));
}

// ---------------------------------------------------------------- encodings

TEST(Unicode, WritingEachEncoding) {
  struct Case {
    int16_t code;
    uchar sig;
    Bytes text;
    Bytes out;
  } cases[] = {
      {kEncUtf16BE, 1, B({0x8E}), B({0xFE, 0xFF, 0x00, 0xE9})},
      {kEncUtf16LE, 1, B({0x8E}), B({0xFF, 0xFE, 0xE9, 0x00})},
      {kEncUtf16Host, 1, B({0x8E}), B({0xFF, 0xFE, 0xE9, 0x00})},
      {kEncUtf32BE, 1, B({0x8E}), B({0x00, 0x00, 0xFE, 0xFF, 0x00, 0x00, 0x00, 0xE9})},
      {kEncUtf32LE, 1, B({0x8E}), B({0xFF, 0xFE, 0x00, 0x00, 0xE9, 0x00, 0x00, 0x00})},
      {kEncUtf32Host, 1, B({0x8E}), B({0xFF, 0xFE, 0x00, 0x00, 0xE9, 0x00, 0x00, 0x00})},
      {kEncUtf8, 1, B({0x8E}), B({0xEF, 0xBB, 0xBF, 0xC3, 0xA9})},
      {kEncPlatform, 1, B({0x8E}), B({0x8E})},
      {kEncUtf16BE, 0, B({0xDB}), B({0x20, 0xAC})},
      {kEncUtf16LE, 0, B({0xDB}), B({0xAC, 0x20})},
      {kEncUtf32BE, 0, B({0xDB}), B({0x00, 0x00, 0x20, 0xAC})},
      {kEncUtf8, 0, B({0xDB}), B({0xE2, 0x82, 0xAC})},
      {kEncDetect, 1, B({0xDB}), B({0xDB})},  // not a writing code: copied
      {1234, 0, B({0xDB}), B({0xDB})},
      // An empty text: only UTF-8 and UTF-32 write a lone signature.
      {kEncUtf32LE, 1, Bytes(), B({0xFF, 0xFE, 0x00, 0x00})},
      {kEncUtf32BE, 1, Bytes(), B({0x00, 0x00, 0xFE, 0xFF})},
      {kEncUtf8, 1, Bytes(), B({0xEF, 0xBB, 0xBF})},
      {kEncUtf16BE, 1, Bytes(), Bytes()},
      {kEncUtf16LE, 1, Bytes(), Bytes()},
      {kEncUtf8, 0, Bytes(), Bytes()},
      {kEncUtf16LE, 0, Bytes(), Bytes()},
      {kEncUtf32LE, 0, Bytes(), Bytes()},
      {kEncPlatform, 0, Bytes(), Bytes()},
  };
  for (const auto& c : cases) {
    CHRconvToUnicodeEncoding out(c.code, c.text.data(), static_cast<int32_t>(c.text.size()), c.sig);
    EXPECT_EQ(hex(B(out.data(), out.length())), hex(c.out)) << c.code << " sig " << int(c.sig);
    // An empty result has a null data pointer, so callers must go by the length.
    if (c.out.empty()) {
      EXPECT_EQ(out.data(), nullptr);
    }
  }
}

// A UTF-32 LE mark begins with the UTF-16 LE mark FF FE, so the longer one has to be tried first.
// When a byte order is given, it wins over the mark: FE FF is skipped, and 41 00 is still read low
// byte first as A. An odd last byte is dropped, and a surrogate pair such as D83D DE00 becomes a
// single 0xC0.
TEST(Unicode, ReadingDetectsTheByteOrderMark) {
  struct Case {
    const char* what;
    int16_t code;
    Bytes in;
    Bytes text;
    uchar cset;
  } cases[] = {
      {"UTF-16 LE", kEncDetect, B({0xFF, 0xFE, 0x41, 0x00}), B("A"), kCsetNative},
      {"UTF-16 BE", kEncDetect, B({0xFE, 0xFF, 0x00, 0x41}), B("A"), kCsetNative},
      {"UTF-32 LE", kEncDetect, B({0xFF, 0xFE, 0x00, 0x00, 0x41, 0x00, 0x00, 0x00}), B("A"), kCsetNative},
      {"UTF-32 BE", kEncDetect, B({0x00, 0x00, 0xFE, 0xFF, 0x00, 0x00, 0x00, 0x41}), B("A"), kCsetNative},
      {"UTF-8", kEncDetect, B({0xEF, 0xBB, 0xBF, 0x41}), B("A"), kCsetNative},
      {"no mark", kEncDetect, B({0x41, 0x42}), B("AB"), kCsetPlatform},
      {"empty", kEncDetect, Bytes(), Bytes(), kCsetPlatform},
      {"a lone FF", kEncDetect, B({0xFF}), B({0xFF}), kCsetPlatform},
      {"UTF-16 LE mark only", kEncDetect, B({0xFF, 0xFE}), Bytes(), kCsetNative},
      {"UTF-16 LE with a big-endian mark", kEncUtf16LE, B({0xFE, 0xFF, 0x41, 0x00}), B("A"), kCsetNative},
      {"UTF-16 BE with a little-endian mark", kEncUtf16BE, B({0xFF, 0xFE, 0x00, 0x41}), B("A"), kCsetNative},
      {"UTF-16 LE without a mark", kEncUtf16LE, B({0x41, 0x00, 0xAC, 0x20}), B({0x41, 0xDB}), kCsetNative},
      {"UTF-16 odd last byte", kEncUtf16LE, B({0x41, 0x00, 0x42}), B("A"), kCsetNative},
      {"UTF-16 host order", kEncUtf16Host, B({0x41, 0x00}), B("A"), kCsetNative},
      {"UTF-16 pair", kEncUtf16LE, B({0x3D, 0xD8, 0x00, 0xDE}), B({0xC0}), kCsetNative},
      {"UTF-32 unit beyond Unicode", kEncUtf32LE, B({0x00, 0x00, 0x11, 0x00, 0xE9, 0, 0, 0}), B({0xC0, 0x8E}),
       kCsetNative},
      {"UTF-8 without a mark", kEncUtf8, B({0xC3, 0xA9}), B({0x8E}), kCsetNative},
      {"platform text", kEncPlatform, B({0x8E, 0x00}), B({0x8E, 0x00}), kCsetPlatform},
  };
  for (const auto& c : cases) {
    CHRconvFromUnicodeEncoding in;
    in.init(c.code, c.in.data(), static_cast<int32_t>(c.in.size()));
    EXPECT_EQ(in.error(), 0) << c.what;
    EXPECT_TRUE(in.isChar()) << c.what;
    EXPECT_EQ(in.cset(), c.cset) << c.what;
    EXPECT_EQ(hex(B(in.data(), in.length())), hex(c.text)) << c.what;
  }

  CHRconvFromUnicodeEncoding bin;
  const Bytes raw = B({0x00, 0xFF, 0x10});
  // A code that names no text encoding keeps the bytes as binary, and isChar tells the caller so.
  bin.init(42, raw.data(), 3);
  EXPECT_FALSE(bin.isChar());
  EXPECT_EQ(hex(B(bin.data(), bin.length())), hex(raw));
  bin.setBinary(raw.data(), 0);
  EXPECT_EQ(bin.data(), nullptr);
  EXPECT_EQ(bin.length(), 0);
}

// The two errors differ in where the text breaks. A high surrogate with nothing after it is
// kErrUtf16LoneHigh, and one followed by anything but a low surrogate, or a low one that comes
// first, is kErrUtf16BadPair.
TEST(Unicode, ReadingBadUtf16GivesTheErrorAndNothingElse) {
  struct Case {
    const char* what;
    int16_t code;
    Bytes in;
    int16_t err;
  } cases[] = {
      {"high surrogate last", kEncUtf16LE, B({0x41, 0x00, 0x00, 0xD8}), kErrUtf16LoneHigh},
      {"low surrogate first", kEncUtf16LE, B({0x00, 0xDC, 0x41, 0x00}), kErrUtf16BadPair},
      {"high surrogate then a letter", kEncUtf16LE, B({0x00, 0xD8, 0x41, 0x00}), kErrUtf16BadPair},
      {"two high surrogates", kEncUtf16BE, B({0xD8, 0x00, 0xD8, 0x00}), kErrUtf16BadPair},
      {"detected, cut pair", kEncDetect, B({0xFE, 0xFF, 0xD8, 0x00}), kErrUtf16LoneHigh},
  };
  for (const auto& c : cases) {
    CHRconvFromUnicodeEncoding in;
    in.init(c.code, c.in.data(), static_cast<int32_t>(c.in.size()));
    EXPECT_EQ(in.error(), c.err) << c.what;
    EXPECT_EQ(in.length(), 0) << c.what;
    EXPECT_EQ(in.data(), nullptr) << c.what;
    // A good text read afterwards clears the error.
    const Bytes good = B({0x41, 0x00});
    // The same object is used again, so init has to replace the error as well as the text.
    in.init(kEncUtf16LE, good.data(), 2);
    EXPECT_EQ(in.error(), 0);
    EXPECT_EQ(in.length(), 1);
  }
}

// ---------------------------------------------------------------- UTF-16 and UTF-32

TEST(Unicode, Utf16PairsBothWays) {
  struct Case {
    std::vector<uint16_t> units;
    Bytes utf8;
  } cases[] = {
      {{0xD800, 0xDC00}, B({0xF0, 0x90, 0x80, 0x80})},
      {{0xD83D, 0xDE00}, B({0xF0, 0x9F, 0x98, 0x80})},
      {{0xDBFF, 0xDFFF}, B({0xF4, 0x8F, 0xBF, 0xBF})},
      {{0x0041, 0x20AC, 0xFFFF}, B({0x41, 0xE2, 0x82, 0xAC, 0xEF, 0xBF, 0xBF})},
  };
  for (const auto& c : cases) {
    const auto count = static_cast<int32_t>(c.units.size());
    CHRconvFromUtf16 from(c.units.data(), count, 0);
    ASSERT_EQ(from.error(), 0);
    EXPECT_EQ(hex(B(from.data(), from.length())), hex(c.utf8));

    CHRconvToUtf16 to(c.utf8.data(), static_cast<int32_t>(c.utf8.size()), 0, 0);
    ASSERT_EQ(to.error(), 0);
    EXPECT_EQ(std::vector<uint16_t>(to.data(), to.data() + to.length()), c.units);

    // Swapped: every unit, the signature too, in the other byte order.
    CHRconvToUtf16 swapped(c.utf8.data(), static_cast<int32_t>(c.utf8.size()), 1, 1);
    ASSERT_EQ(swapped.length(), count + 1);
    EXPECT_EQ(swapped.data()[0], 0xFFFE);
    // The signature is skipped, so that only the text goes back through the converter.
    std::vector<uint16_t> back(swapped.data() + 1, swapped.data() + swapped.length());
    CHRconvFromUtf16 unswapped(back.data(), count, 1);
    EXPECT_EQ(hex(B(unswapped.data(), unswapped.length())), hex(c.utf8));
  }
}

TEST(Unicode, Utf16ErrorsAreReturned) {
  struct From {
    std::vector<uint16_t> units;
    int16_t err;
  } from[] = {
      {{0xD800}, kErrUtf16LoneHigh},
      {{0x41, 0xDBFF}, kErrUtf16LoneHigh},
      {{0xDC00}, kErrUtf16BadPair},
      {{0xDC00, 0x41}, kErrUtf16BadPair},
      {{0xD800, 0x41}, kErrUtf16BadPair},
      {{0xD800, 0xD800}, kErrUtf16BadPair},
  };
  for (const auto& c : from) {
    CHRconvFromUtf16 conv(c.units.data(), static_cast<int32_t>(c.units.size()), 0);
    EXPECT_EQ(conv.error(), c.err);
    EXPECT_EQ(conv.length(), 0);
  }
  // UTF-16 ends at U+10FFFF, so a complete sequence for U+110000, F4 90 80 80, gets its own error,
  // while the same bytes cut short are simply bad UTF-8. A signature is asked for each time, and
  // none may remain after an error.
  struct To {
    Bytes utf8;
    int16_t err;
  } to[] = {
      {B({0xF4, 0x90, 0x80, 0x80}), kErrUtf16TooLarge},
      {B({'a', 0xF7, 0xBF, 0xBF, 0xBF}), kErrUtf16TooLarge},
      {B({0xF4, 0x90, 0x80}), kErrBadUtf8},
      {B({0xC0, 0xAF}), kErrBadUtf8},
      {B({0xED, 0xA0, 0x80}), kErrBadUtf8},
  };
  for (const auto& c : to) {
    CHRconvToUtf16 conv(c.utf8.data(), static_cast<int32_t>(c.utf8.size()), 0, 1);
    EXPECT_EQ(conv.error(), c.err) << hex(c.utf8);
    EXPECT_EQ(conv.length(), 0);
  }
  // Empty input gives no units even with the signature asked for.
  CHRconvToUtf16 none(nullptr, 0, 0, 1);
  EXPECT_EQ(none.length(), 0);
  CHRconvFromUtf16 nothing(static_cast<const uint16_t*>(nullptr), 0, 0);
  EXPECT_EQ(nothing.length(), 0);
}

// UTF-32 units beyond Unicode are not an error here: 0x110000 and -1 become 0xC0, just like the
// valid U+00F0 that has no native code.
TEST(Unicode, Utf32UnitsToNativeLeaveTheInputAlone) {
  const std::vector<int32_t> units = {0x41, 0x20AC, 0x0153, 0x110000, -1, 0x00F0};
  std::vector<int32_t> swapped;
  for (int32_t u : units) swapped.push_back(static_cast<int32_t>(__builtin_bswap32(static_cast<uint32_t>(u))));
  const std::vector<int32_t> copy = swapped;
  const Bytes expected = B({0x41, 0xDB, 0xCF, 0xC0, 0xC0, 0xC0});

  CHRconvFromUtf32ToChar plain(units.data(), 6, 0);
  EXPECT_EQ(hex(B(plain.data(), plain.length())), hex(expected));
  CHRconvFromUtf32ToChar fromSwapped(swapped.data(), 6, 1);
  EXPECT_EQ(hex(B(fromSwapped.data(), fromSwapped.length())), hex(expected));
  // The bytes must be swapped while reading and not in the caller's array.
  EXPECT_EQ(swapped, copy);

  // Two characters and the signature make 3 units, so the euro sign is at index 2.
  CHRconvToUtf32FromChar to(expected.data(), 2, 0, 1);
  ASSERT_EQ(to.length(), 3);
  EXPECT_EQ(to.data()[0], 0xFEFFu);
  EXPECT_EQ(to.data()[2], 0x20ACu);
  CHRconvToUtf32FromChar empty(nullptr, 0, 0, 0);
  EXPECT_EQ(empty.data(), nullptr);
}

TEST(Unicode, ReadsUnitsAtAnyAlignment) {
  // File data rarely sits on a unit boundary of the buffer that holds it.
  Bytes buf = B({0x00, 0xFF, 0xFE, 0xE9, 0x00, 0xAC, 0x20});
  CHRconvFromUnicodeEncoding in;
  // Starting at the second byte makes the 16-bit units sit at an offset of 1 in the buffer. The
  // first byte only shifts the text and is not read.
  in.init(kEncDetect, buf.data() + 1, 6);
  EXPECT_EQ(hex(B(in.data(), in.length())), hex(B({0x8E, 0xDB})));
  Bytes buf32 = B({0x00, 0xE9, 0x00, 0x00, 0x00});
  in.init(kEncUtf32LE, buf32.data() + 1, 4);
  EXPECT_EQ(hex(B(in.data(), in.length())), hex(B({0x8E})));
}

// ---------------------------------------------------------------- buffers

TEST(Unicode, ResultsMoveToTheHeapOnlyBeyondTheInlineBuffer) {
  // UTF-8 output needs room for 4 bytes a character: 256 characters fit.
  for (int n : {256, 257}) {
    const Bytes text(static_cast<std::size_t>(n), 0x8E);
    CHRconvToEncodedCharacters c(1, text.data(), n, kCsetNative);
    // The room is reserved for the worst case before converting. 257 characters ask for 1028 bytes
    // and go to the heap, though they fill only 514.
    EXPECT_EQ(c.onHeap(), n > 256) << n;
    ASSERT_EQ(c.length(), 2 * n);
    EXPECT_EQ(c.data()[2 * n - 1], 0xA9);

    CHRconvFromEncodedCharacters back(1, c.data(), c.length(), kCsetNative);
    // Going back needs at most one character for each input byte. 514 bytes stay below 1024, so
    // both sizes use the inline buffer here.
    EXPECT_EQ(back.onHeap(), 2 * n > 1024) << n;
    EXPECT_EQ(hex(B(back.data(), back.length())), hex(text));
  }
  for (int n : {1024, 1025}) {
    const Bytes text(static_cast<std::size_t>(n), 'q');
    CHRconvToEncodedCharacters c(0, text.data(), n, kCsetNative);
    EXPECT_EQ(c.onHeap(), n > 1024);
    EXPECT_EQ(c.length(), n);
    CHRconvFromEncodedCharacters back(0, text.data(), n, kCsetNative);
    EXPECT_EQ(back.onHeap(), n > 1024);
    EXPECT_EQ(back.length(), n);

    // 1024 units with the signature.
    CHRconvToUtf16 u(text.data(), n - 1, 0, 1);
    EXPECT_EQ(u.onHeap(), n > 1024);
    ASSERT_EQ(u.length(), n);
    EXPECT_EQ(u.data()[n - 1], 'q');
  }
  // Here too 4 bytes are set aside for each unit, so 256 units fill 1024 bytes. The euro sign uses
  // 3 of them.
  for (int count : {256, 257}) {
    const std::vector<uint16_t> units(static_cast<std::size_t>(count), 0x20AC);
    CHRconvFromUtf16 c(units.data(), count, 0);
    EXPECT_EQ(c.onHeap(), count > 256);
    ASSERT_EQ(c.length(), 3 * count);
    EXPECT_EQ(c.data()[3 * count - 1], 0xAC);
  }
  // A converter used again frees its block and goes back to the inline buffer.
  const Bytes big(600, 'x');
  CHRconvToEncodedCharacters c(1, big.data(), 600, kCsetNative);
  EXPECT_TRUE(c.onHeap());
  c.init(1, big.data(), 3, kCsetNative);
  EXPECT_FALSE(c.onHeap());
  EXPECT_EQ(c.length(), 3);
}

TEST(Unicode, SetDataPutsThePrefixFirst) {
  CHRconvToUnicodeEncoding e(kEncPlatform, reinterpret_cast<const uchar*>("abc"), 3, 0);
  // The source lies inside the buffer that setData is about to fill, so its bytes must not be lost
  // when the prefix is put in front.
  e.setData(e.data() + 1, 2, reinterpret_cast<const uchar*>("<"), 1);  // from its own bytes
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(e.data()), e.length()), "<bc");
  e.setData(nullptr, 0, nullptr, 0);
  EXPECT_EQ(e.data(), nullptr);
  EXPECT_EQ(e.length(), 0);
}

// ---------------------------------------------------------------- canonical form

TEST(Unicode, MakeCanonicalDecomposes) {
  const Bytes text = B({'e', 0x8E, 0x80, 'n', 0x96});  // e, e acute, A diaeresis, n, n tilde
  CHRconvToEncodedCharacters c(1, text.data(), 5, kCsetNative);
  c.makeCanonical();
  EXPECT_EQ(hex(B(c.data(), c.length())),
            hex(B({'e', 'e', 0xCC, 0x81, 'A', 0xCC, 0x88, 'n', 'n', 0xCC, 0x83})));

  // Long text, zero bytes kept.
  Bytes longText(500, 0x8E);
  // The zero byte lies in the middle, so a conversion that stopped at a terminator would lose the
  // second half. 250 letters of 3 bytes come before it, which puts it at 750.
  longText[250] = 0;
  CHRconvToEncodedCharacters l(1, longText.data(), 500, kCsetNative);
  l.makeCanonical();
  ASSERT_EQ(l.length(), 499 * 3 + 1);
  EXPECT_EQ(l.data()[250 * 3], 0);
  EXPECT_EQ(l.data()[l.length() - 1], 0x81);

  // Held bytes that are not UTF-8 stay as they were.
  CHRconvToEncodedCharacters raw(0, text.data(), 5, kCsetNative);
  raw.makeCanonical();
  EXPECT_EQ(hex(B(raw.data(), raw.length())), hex(text));

  CHRconvToEncodedCharacters empty(1, nullptr, 0, kCsetNative);
  empty.makeCanonical();
  EXPECT_EQ(empty.length(), 0);
}

// ---------------------------------------------------------------- platform strings

TEST(Unicode, PlatformStringToPlatformTextKeepsWhatTheSetHolds) {
  osstring s;
  ASSERT_TRUE(osstring::fromUtf8("caf\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80!", s));  // cafe, CJK, emoji
  CHRconvFromOs c(s);
  // Each character outside the platform set becomes one 0xC0, the emoji included, although it
  // takes two UTF-16 units.
  EXPECT_EQ(std::string(c.data()), "caf\x8E \xC0 \xC0!");
  EXPECT_EQ(c.length(), 9);
  EXPECT_FALSE(c.onHeap());

  // The braces matter: with parentheses this line would declare a function.
  CHRconvFromOs empty{osstring()};
  EXPECT_EQ(empty.length(), 0);
  EXPECT_STREQ(empty.data(), "");

  // The inline buffer holds the text and its terminator: 1023 characters.
  for (int n : {1023, 1024}) {
    const Bytes text(static_cast<std::size_t>(n), 0x8E);
    CHRconvFromOs big(osstring::fromMacRoman(text.data(), text.size()));
    EXPECT_EQ(big.onHeap(), n > 1023);
    ASSERT_EQ(big.length(), n);
    EXPECT_EQ(static_cast<uchar>(big.data()[n - 1]), 0x8E);
    EXPECT_EQ(big.data()[n], 0);
  }
}

TEST(Unicode, StringsFromPlatformStringsAndNames) {
  osstring s;
  ASSERT_TRUE(osstring::fromUtf8("\xE6\x96\x87\xE6\x9B\xB8 r\xC3\xA9sum\xC3\xA9.txt", s));
  str255 a(s);
  EXPECT_EQ(a.cset(), kCsetPlatform);
  EXPECT_EQ(std::string(a.view()), "\xC0\xC0 r\x8Esum\x8E.txt");

  osstring longer;
  ASSERT_TRUE(osstring::fromUtf8("0123456789\xE2\x82\xAC" "abcdefghij", longer));
  str15 shortStr(longer);  // cut at the capacity
  // The cut is made in converted characters. The euro sign is one of them, so 10 digits, the sign
  // and 4 letters fill the 15.
  EXPECT_EQ(std::string(shortStr.view()), "0123456789\xDB" "abcd");
  str15 one("x", kCsetNative);
  one.set(osstring());
  EXPECT_EQ(one.len(), 0);
  EXPECT_EQ(one.cset(), kCsetPlatform);

  HFSUniStr255 name{};
  // The units hold one valid pair and one low surrogate on its own. Each of the two gives a single
  // 0xC0 and no error, so a name always yields a string.
  const uint16_t units[] = {'N', 0x00E9, 0xD83D, 0xDE00, 0xDC00, 'z'};
  name.length = 6;
  std::memcpy(name.unicode, units, sizeof units);
  str255 n(name);
  EXPECT_EQ(std::string(n.view()), "N\x8E\xC0\xC0z");
  name.length = 4000;  // a bad length reads as 255 units, here 254 characters
  n.set(name);
  // The units behind the six are zero and count as characters. Only the pair joins two units into
  // one, which makes 255 units 254 characters.
  EXPECT_EQ(n.len(), 254);

  str255 text("r\x8Esum\x8E", kCsetPlatform);
  const osstring back = text.getCFStringRef();
  std::string utf8;
  ASSERT_TRUE(back.toUtf8(utf8));
  EXPECT_EQ(utf8, "r\xC3\xA9sum\xC3\xA9");
}

TEST(Unicode, StringsHandedToThePlatform) {
  str255 s("abc", kCsetNative);
  CHRconvToOs os(s);
  // The converter changes the string it is given: the caller's own object is in the platform set
  // afterwards, even when it is empty.
  EXPECT_EQ(s.cset(), kCsetPlatform);
  EXPECT_STREQ(os.data(), "abc");
  EXPECT_EQ(os.length(), 3u);
  str255 empty;
  CHRconvToOs e(empty);
  EXPECT_EQ(empty.cset(), kCsetPlatform);
  EXPECT_EQ(e.length(), 0u);
  EXPECT_STREQ(e.data(), "");

  str15 t("old", kCsetNative);
  CHRconvFromOs::convFromOs("0123456789abcdefghij", 20, t);
  EXPECT_EQ(std::string(t.view()), "0123456789abcde");
  EXPECT_EQ(t.cset(), kCsetPlatform);

  uchar pascal[6];
  std::memset(pascal, '#', sizeof pascal);
  // The size counts the length byte, so 5 bytes hold 4 characters and the sixth byte stays as it
  // was. The second call has room for 399, but a length byte can't express more than 255.
  EXPECT_EQ(CHRconvFromOs::pascalStringFromOs("abcdefgh", 8, pascal, 5), 4);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(pascal), 6), "\x04" "abcd#");
  std::vector<uchar> wide(400);
  const std::string long300(300, 'k');
  EXPECT_EQ(CHRconvFromOs::pascalStringFromOs(long300.data(), 300, wide.data(), 400), 255);
  EXPECT_EQ(wide[0], 255);

  // The zeroed array supplies the terminator for the comparison, whether or not convToOs writes
  // one.
  char dst[4] = {};
  EXPECT_EQ(CHRconvToOs::convToOs(reinterpret_cast<const uchar*>("xyz"), 3, dst), 3);
  EXPECT_STREQ(dst, "xyz");

  str255 ascii("hello", kCsetNeutral);
  CHRconvToAscii a(ascii);
  EXPECT_STREQ(a.data(), "hello");
  EXPECT_EQ(a.length(), 5);

  const Bytes native = B({'a', 0xDB, 0xE1});
  CHRconvToUniChar u(native.data(), 3);
  ASSERT_EQ(u.count(), 3);
  // Read as Mac OS Roman: 0xE1 is the platform's middle dot, not the native U+00BC.
  EXPECT_EQ(u.characters()[1], 0x20AC);
  EXPECT_EQ(u.characters()[2], 0x00B7);
  EXPECT_EQ(u.characters()[3], 0);
}

}  // namespace
