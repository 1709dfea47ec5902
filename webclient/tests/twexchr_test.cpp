// The web client's character conversion: UTF-8 and UTF-16 of program
// characters with malformed input replaced, the native set both ways, the
// code pages, the Unicode encodings with their marks, the encoding mode,
// the canonical decomposition and where results are kept.

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "webclient/twexchr.h"

namespace {

using namespace twexgui;

std::vector<uint8_t> bytesOf(const uint8_t* p, int32_t n) { return std::vector<uint8_t>(p, p + n); }

TEST(TwexChr, Utf8AndUtf16OfProgramCharacters) {
  const pchar text[] = {0xE9, 0x20AC, 0x1F600};
  CHRconvToBytes utf8(text, 3);
  EXPECT_EQ(bytesOf(utf8.result(), utf8.count()),
            (std::vector<uint8_t>{0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80}));
  CHRconvFromBytes back(utf8.result(), utf8.count());
  ASSERT_EQ(back.count(), 3);
  EXPECT_EQ(charCompare(back.result(), text, 3), 0);
  CHRconvToOs utf16(text, 3);
  EXPECT_EQ(std::u16string(utf16.result(), static_cast<size_t>(utf16.count())), (std::u16string{0xE9, 0x20AC, 0xD83D, 0xDE00}));
  CHRconvFromOs again(utf16.result(), utf16.count());
  EXPECT_EQ(again.count(), 3);
  // Beyond Unicode: the replacement character, never bytes of another meaning.
  const pchar big[] = {0x200000, 0x110000};
  CHRconvToBytes bad(big, 2);
  EXPECT_EQ(bytesOf(bad.result(), bad.count()), (std::vector<uint8_t>{0xEF, 0xBF, 0xBD, 0xEF, 0xBF, 0xBD}));
  CHRconvToOs bad16(big + 1, 1);
  EXPECT_EQ(bad16.result()[0], 0xFFFD);
}

TEST(TwexChr, MalformedInputIsReplacedOrStops) {
  const struct {
    std::vector<uint8_t> in;
    std::vector<pchar> out;
  } cases[] = {
      {{0xC3}, {kReplacement}},                     // cut off at the end
      {{0x80, 0x41}, {kReplacement, 0x41}},         // a continuation byte where a character starts
      {{0xC0, 0xAF}, {kReplacement, kReplacement}}, // an overlong form
      {{0xED, 0xA0, 0x80}, {kReplacement, kReplacement, kReplacement}},  // a surrogate
      {{0xE2, 0x41, 0x42}, {kReplacement, 0x41, 0x42}},                  // a broken sequence
  };
  for (const auto& c : cases) {
    CHRconvFromBytes chars(c.in.data(), static_cast<int32_t>(c.in.size()));
    EXPECT_EQ(std::vector<pchar>(chars.result(), chars.result() + chars.count()), c.out) << int(c.in[0]);
  }
  const char16_t units[] = {0x41, 0xDC00, 0x42};
  CHRconvFromOs stops(units, 3);
  EXPECT_EQ(stops.count(), 1) << "a lone low surrogate ends the text";
  const char16_t last[] = {0x41, 0xD800};
  EXPECT_EQ(CHRconvFromOs(last, 2).count(), 1);
}

TEST(TwexChr, TheNativeSetAndTheEncodingMode) {
  const uint8_t b249 = 249;
  CHRconvFromZemra native(&b249, 1);
  EXPECT_EQ(native.result()[0], 0xBB);
  EXPECT_EQ(CHRunicode::unicodeToZemra(0xBB), 249) << "the later byte wins";
  EXPECT_EQ(CHRunicode::unicodeToZemra(0x2122), 170) << "the first of a wide code point";
  EXPECT_EQ(CHRunicode::unicodeToZemra(0xA4), kNativeUnknown);
  const uint8_t ten[10] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j'};
  pchar out[10] = {};
  CHRunicode::setEncodingMode(false);
  EXPECT_EQ(CHRunicode::encodedCharactersToChar(false, ten, 10, out, 4), 4);
  const pchar e = 0xE9;
  EXPECT_EQ(CHRconvToEncodedCharacters(false, &e, 1).count(), 1) << "native: one byte";
  CHRunicode::setEncodingMode(true);
  EXPECT_EQ(CHRconvToEncodedCharacters(false, &e, 1).count(), 2) << "UTF-8 mode";
  CHRunicode::setEncodingMode(false);
  EXPECT_EQ(CHRconvToEncodedCharacters(true, &e, 1).count(), 2) << "UTF-8 forced";
}

TEST(TwexChr, CodePages) {
  const uint8_t bytes[] = {0x81, 0x80, 0xBF};
  CHRconvFromAnsiCodePage from(1513, bytes, 3);
  ASSERT_TRUE(from.known());
  EXPECT_EQ(from.result()[0], 0xBF) << "undefined in 1252";
  EXPECT_EQ(from.result()[1], 0x20AC);
  const pchar chars[] = {0x20AC, 0x4E00, 0xBF};
  CHRconvToAnsiCodePage to(1513, chars, 3);
  EXPECT_EQ(bytesOf(to.result(), to.count()), (std::vector<uint8_t>{0x80, '.', 0xBF}))
      << "the inverted question mark keeps its own byte";
  const uint8_t cyr = 0xC0;
  EXPECT_EQ(CHRconvFromAnsiCodePage(1512, &cyr, 1).result()[0], 0x0410) << "1251: A of the Cyrillic";
  EXPECT_FALSE(CHRconvFromAnsiCodePage(1400, bytes, 3).known());
  EXPECT_EQ(CHRconvFromAnsiCodePage::getCodePage(1509), nullptr);
}

TEST(TwexChr, UnicodeEncodingsWithTheirMarks) {
  const struct {
    std::vector<uint8_t> in;
    std::vector<pchar> out;
    uint8_t marker;
  } decoded[] = {
      {{0xFF, 0xFE, 0, 0, 0x41, 0, 0, 0}, {0x41}, 1},
      {{0xFF, 0xFE, 0x41, 0}, {0x41}, 1},
      {{0xFE, 0xFF, 0, 0x41}, {0x41}, 1},
      {{0xEF, 0xBB, 0xBF, 0x41}, {0x41}, 1},
      {{0x8E, 0x41}, {0xE9, 0x41}, 2},  // no mark: Mac OS Roman
  };
  for (const auto& c : decoded) {
    CHRconvFromUnicodeEncoding d(kEncDetect, c.in.data(), static_cast<int32_t>(c.in.size()));
    ASSERT_TRUE(d.isCharacters());
    EXPECT_EQ(std::vector<pchar>(d.chars(), d.chars() + d.count()), c.out) << int(c.in[0]);
    EXPECT_EQ(d.marker(), c.marker);
  }
  const uint8_t raw[] = {1, 2, 3};
  CHRconvFromUnicodeEncoding kept(kEncNone, raw, 3);
  EXPECT_FALSE(kept.isCharacters());
  EXPECT_EQ(bytesOf(kept.bytes(), kept.count()), (std::vector<uint8_t>{1, 2, 3}));

  const pchar a = 0x41;
  const struct {
    int16_t encoding;
    std::vector<uint8_t> out;
  } encoded[] = {
      {kEncUtf16BE, {0xFE, 0xFF, 0, 0x41}},
      {kEncUtf16LE, {0xFF, 0xFE, 0x41, 0}},
      {kEncUtf32BE, {0, 0, 0xFE, 0xFF, 0, 0, 0, 0x41}},
      {kEncUtf8, {0xEF, 0xBB, 0xBF, 0x41}},
  };
  for (const auto& c : encoded) {
    CHRconvToUnicodeEncoding e(c.encoding, &a, 1, true);
    EXPECT_EQ(bytesOf(e.result(), e.count()), c.out) << c.encoding;
  }
}

TEST(TwexChr, ShortResultsStayInTheConverterAndTheDecomposition) {
  std::vector<pchar> text(1024, 'x');
  CHRconvFromZemra fits(reinterpret_cast<const uint8_t*>(std::string(1024, 'x').data()), 1024);
  EXPECT_FALSE(fits.owned());
  CHRconvFromZemra larger(reinterpret_cast<const uint8_t*>(std::string(1025, 'x').data()), 1025);
  EXPECT_TRUE(larger.owned());
  EXPECT_EQ(larger.count(), 1025);
  EXPECT_EQ(CHRconvToBytes(text.data(), 0).result(), nullptr) << "nothing to convert: no result";
  const pchar e = 0xE9;
  CHRconvToBytes nfd(&e, 1);
  nfd.makeCanonical();
  EXPECT_EQ(bytesOf(nfd.result(), nfd.count()), (std::vector<uint8_t>{'e', 0xCC, 0x81}));
  uint8_t pascal[4] = {};
  const pchar word[] = {'a', 0xE9, 'z'};
  CHRconvToBytes::makeUtf8PascalString(word, 3, pascal, 4);
  EXPECT_EQ(pascal[0], 3) << "cut to the room";
}

}  // namespace
