/*
 * Checks the string type that holds UTF-16 units by converting it from and to Mac Roman, UTF-8 and
 * counted file names, and checks a separate routine that decomposes UTF-8 bytes canonically.
 * Expected values are written out as units or bytes, so a wrong conversion can't be hidden by an
 * equally wrong inverse. Output variables start with a leftover value, which shows whether a call
 * replaced, cleared or kept it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/osstring.h"

namespace {

// Copies exactly length() units, so the terminator stays out and comparisons check the length too.
std::vector<uint16_t> units(const osstring& s) { return {s.characters(), s.characters() + s.length()}; }

const unsigned char* u8(const char* s) { return reinterpret_cast<const unsigned char*>(s); }

TEST(Osstring, MacRomanBytesBecomeTheirCharacters) {
  const unsigned char bytes[] = {'A', 0x8E, 0xDB, 0xF0, 0xFF};
  const osstring s = osstring::fromMacRoman(bytes, 5);
  EXPECT_EQ(units(s), (std::vector<uint16_t>{'A', 0x00E9, 0x20AC, 0xF8FF, 0x02C7}));
  EXPECT_EQ(s.characters()[5], 0);  // terminated
  EXPECT_TRUE(osstring().empty());
  EXPECT_EQ(osstring().characters()[0], 0);
}

TEST(Osstring, EveryMacRomanByteComesBack) {
  std::vector<unsigned char> all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<unsigned char>(i);
  const osstring s = osstring::fromMacRoman(all.data(), all.size());
  // Starts nonzero so that the zero below must have been written by the call.
  std::size_t lost = 99;
  EXPECT_EQ(s.toMacRoman(0xC0, &lost), std::string(all.begin(), all.end()));
  EXPECT_EQ(lost, 0u);

  std::string utf8;
  ASSERT_TRUE(s.toUtf8(utf8));
  osstring again;
  ASSERT_TRUE(osstring::fromUtf8(utf8, again));
  EXPECT_EQ(again, s);
}

TEST(Osstring, Utf8MustBeWellFormed) {
  osstring s;
  ASSERT_TRUE(osstring::fromUtf8("a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", s));
  // Sequences of 1, 2, 3 and 4 bytes give five units, since the last needs a surrogate pair.
  EXPECT_EQ(units(s), (std::vector<uint16_t>{'a', 0x00E9, 0x4E2D, 0xD83D, 0xDE00}));

  // In order: overlong, cut short, an encoded surrogate, beyond U+10FFFF, a stray continuation
  // byte, and a lead byte followed by a letter.
  for (const char* bad : {"\xC0\xAF", "a\xC3", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\x80", "\xC3\x41"}) {
    // Begins as a non-empty copy, so the check below proves that failure clears it.
    osstring out = s;
    EXPECT_FALSE(osstring::fromUtf8(bad, out)) << bad;
    EXPECT_TRUE(out.empty());
  }
}

TEST(Osstring, MissingCharactersBecomeTheReplacementAndTheRestStays) {
  osstring s;
  ASSERT_TRUE(osstring::fromUtf8("Z\xC3\xBCrich \xE5\x8C\x97\xE4\xBA\xAC \xF0\x9F\x98\x80 \xE2\x82\xAC", s));
  std::size_t lost = 0;
  EXPECT_EQ(s.toMacRoman(0xC0, &lost), "Z\x9Frich \xC0\xC0 \xC0 \xDB");
  // Two ideographs and one emoji are lost; the u umlaut and the euro sign have bytes of their own.
  EXPECT_EQ(lost, 3u);  // the surrogate pair is one character

  // Unpaired surrogates are one unknown character each.
  const uint16_t odd[] = {0xDC00, 'a', 0xD800};
  EXPECT_EQ(osstring::fromUtf16(odd, 3).toMacRoman('?'), "?a?");

  // The output is cut at the room given.
  unsigned char buf[4];
  EXPECT_EQ(s.toMacRoman(buf, 3, 0xC0), 3u);
  EXPECT_EQ(std::memcmp(buf, "Z\x9Fr", 3), 0);
}

TEST(Osstring, Utf8OutputNeedsPairedSurrogates) {
  const uint16_t pair[] = {'x', 0xD83D, 0xDE00};
  std::string out;
  ASSERT_TRUE(osstring::fromUtf16(pair, 3).toUtf8(out));
  EXPECT_EQ(out, "x\xF0\x9F\x98\x80");

  // A high surrogate alone, a pair in the wrong order, and a high surrogate followed by a letter.
  for (std::vector<uint16_t> bad : {std::vector<uint16_t>{0xD83D}, {0xDE00, 0xD83D}, {0xD83D, 'a'}}) {
    out = "keep";
    EXPECT_FALSE(osstring::fromUtf16(bad.data(), bad.size()).toUtf8(out));
    EXPECT_TRUE(out.empty());
  }
}

TEST(Osstring, NamesAreReadUpTo255Units) {
  HFSUniStr255 name{};
  name.length = 2;
  name.unicode[0] = 'o';
  name.unicode[1] = 0x00E9;
  EXPECT_EQ(units(osstring::fromName(name)), (std::vector<uint16_t>{'o', 0x00E9}));
  // The length field can claim more than the 255 units the array holds, so reading must stop
  // there.
  name.length = 0xFFFF;
  EXPECT_EQ(osstring::fromName(name).length(), 255u);
}

TEST(Osstring, CanonicalDecomposition) {
  struct Case {
    std::string in;
    std::string nfd;
  } cases[] = {
      {"\xC3\xA9", "e\xCC\x81"},                               // e acute
      {"e\xCC\x81", "e\xCC\x81"},                              // already decomposed
      {"\xEA\xB0\x80", "\xE1\x84\x80\xE1\x85\xA1"},            // a Hangul syllable
      {"\xE1\xB8\x89", "c\xCC\xA7\xCC\x81"},                   // two marks, canonical order
      {"a\xCC\x81\xCC\xA7", "a\xCC\xA7\xCC\x81"},              // marks reordered
      {std::string("\xC3\xA9\0\xC3\xB1", 5), std::string("e\xCC\x81\0n\xCC\x83", 7)},  // zero byte kept
      {"", ""},
      {"plain", "plain"},
  };
  for (const auto& c : cases) {
    std::string out = "x";
    // The size is passed explicitly because a zero byte is data: that case goes from 5 bytes to 7.
    ASSERT_TRUE(normalizeNFD(u8(c.in.data()), c.in.size(), out)) << c.in;
    EXPECT_EQ(out, c.nfd);
  }
  for (const char* bad : {"\xC3", "\xC0\xAF", "ok\xFF"}) {
    // Unlike fromUtf8 and toUtf8, a failure here leaves the output as it was.
    std::string out = "unchanged";
    EXPECT_FALSE(normalizeNFD(u8(bad), std::strlen(bad), out));
    EXPECT_EQ(out, "unchanged");
  }
}

}  // namespace
