/*
 * Checks the string, memory, tokenizer and number conversion functions of zmstring.h with
 * GoogleTest, on ordinary input and on edge cases such as null pointers, zero counts and 32-bit
 * limits. Many tests reuse one buffer, so an assertion often depends on what the calls before it
 * left there, and reordering them changes the expected values. The tokenizer also carries state of
 * its own: a call with text starts a scan, and calls with nullptr continue it on the same thread.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/text/zmstring.h"

namespace {

TEST(ZMstring, NullPointersAreTolerated) {
  EXPECT_EQ(ZMstrlen(nullptr), 0);
  // A null text compares equal to an empty one, not just to another null.
  EXPECT_TRUE(ZMstrequal(nullptr, ""));
  EXPECT_TRUE(ZMstrequal(nullptr, nullptr));
  EXPECT_FALSE(ZMstrequal(nullptr, "a"));
  EXPECT_FALSE(ZMstrequal("ab", "abc"));
  EXPECT_TRUE(ZMstrequal("ab", "ab"));
  EXPECT_EQ(ZMstrchr(nullptr, 'a'), nullptr);
  EXPECT_EQ(ZMstrrchr(nullptr, 'a'), nullptr);
  EXPECT_EQ(ZMstrstr(nullptr, "a"), nullptr);
  EXPECT_EQ(ZMstrpbrk("abc", nullptr), nullptr);
  EXPECT_EQ(ZMstrspn("abc", nullptr), 0);
  // With a null set no character can end the span, so the result is the whole length, 3; ZMstrspn
  // above gives 0 because nothing can match.
  EXPECT_EQ(ZMstrcspn("abc", nullptr), 3);
  EXPECT_EQ(ZMmemchr(nullptr, 'a', 4), nullptr);

  char buf[8] = "ab";
  EXPECT_EQ(ZMstrcat(buf, nullptr), buf);
  EXPECT_STREQ(buf, "ab");
  EXPECT_EQ(ZMstrcat(nullptr, "x"), nullptr);
  EXPECT_EQ(ZMstrncat(buf, nullptr, 3), buf);
  EXPECT_STREQ(buf, "ab");
  // Copying from null empties the destination, unlike appending null, so this check has to follow
  // those that still expect "ab".
  EXPECT_EQ(ZMstrcpy(buf, nullptr), buf);
  EXPECT_STREQ(buf, "");
}

TEST(ZMstring, CopyingAndAppending) {
  char buf[8];
  std::memset(buf, 'x', sizeof buf);
  ZMstrncpy(buf, "ab", 5);
  // With count 5, two letters are copied and three zeros pad the rest; the x bytes at 5 to 7 show
  // that nothing past the count is written.
  const char expect[] = {'a', 'b', 0, 0, 0, 'x', 'x', 'x'};
  EXPECT_EQ(std::memcmp(buf, expect, 8), 0);

  std::memset(buf, 'x', sizeof buf);
  ZMstrncpy(buf, "abcdef", 3);  // no terminator when src is longer
  EXPECT_EQ(std::memcmp(buf, "abcx", 4), 0);
  std::memset(buf, 'x', sizeof buf);
  ZMstrncpy(buf, nullptr, 2);
  EXPECT_EQ(std::memcmp(buf, "\0\0x", 3), 0);

  char s[16];
  EXPECT_EQ(ZMstrcpy(s, "ab"), s);
  EXPECT_EQ(ZMstrcat(s, "cd"), s);
  EXPECT_STREQ(s, "abcd");
  // Two of the four letters are appended and then a terminator, so unlike ZMstrncpy the result is
  // a closed string even when the source is cut.
  EXPECT_EQ(ZMstrncat(s, "efgh", 2), s);
  EXPECT_STREQ(s, "abcdef");
  ZMstrncat(s, "g", 5);
  EXPECT_STREQ(s, "abcdefg");
}

TEST(ZMstring, ComparisonsGiveOnlyMinusOneZeroOrOne) {
  struct Case {
    const char* a;
    const char* b;
    int32_t cmp;
  };
  const Case cases[] = {
      {"abc", "abc", 0}, {"a", "z", -1},   {"z", "a", 1},    {"ab", "abc", -1},
      {"abc", "ab", 1},  {"", "", 0},      {"\xF0", "a", 1},  // bytes are unsigned
      {nullptr, "", 0},  {nullptr, "a", -1},
  };
  for (const Case& c : cases) {
    // Only the first text of a case may be null: the second is appended to a std::string, which
    // needs a valid pointer.
    SCOPED_TRACE(std::string(c.a ? c.a : "(null)") + " / " + c.b);
    EXPECT_EQ(ZMstrcmp(c.a, c.b), c.cmp);
    // The limit of 10 exceeds the length of all texts in the table, so the comparison must stop at
    // the terminator and agree with ZMstrcmp.
    EXPECT_EQ(ZMstrncmp(c.a, c.b, 10), c.cmp);
  }
  EXPECT_EQ(ZMstrncmp("abcx", "abcy", 3), 0);
  EXPECT_EQ(ZMstrncmp("abcx", "abcy", 4), -1);
  EXPECT_EQ(ZMstrncmp("ab", "abc", 3), -1);  // a text that ends first is smaller
  EXPECT_EQ(ZMstrncmp("x", "y", 0), 0);

  EXPECT_EQ(ZMmemcmp("abc", "abd", 3), -1);
  EXPECT_EQ(ZMmemcmp("abd", "abc", 3), 1);
  EXPECT_EQ(ZMmemcmp("abd", "abc", 2), 0);
  EXPECT_EQ(ZMmemcmp("\xFF", "\x01", 1), 1);
  EXPECT_EQ(ZMmemcmp("a\0b", "a\0c", 3), -1);  // zero bytes do not stop it
  EXPECT_EQ(ZMmemcmp(nullptr, "a", 1), -1);
  EXPECT_EQ(ZMmemcmp("a", nullptr, 1), 1);
}

TEST(ZMstring, Searching) {
  const char* t = "abcabc";
  EXPECT_EQ(ZMstrchr(t, 'b'), t + 1);
  EXPECT_EQ(ZMstrchr(t, 0), nullptr);  // the terminator is not found
  EXPECT_EQ(ZMstrchr(t, 'z'), nullptr);
  const char* accent = "a\xE9";
  // 0xE9 is the int 233, while the stored byte reads as -23 where char is signed; a match needs
  // both reduced to the same byte.
  EXPECT_EQ(ZMstrchr(accent, 0xE9), accent + 1);
  EXPECT_EQ(ZMstrrchr(t, 'b'), t + 4);
  EXPECT_EQ(ZMstrrchr(t, 'a'), t + 3);
  EXPECT_EQ(ZMstrrchr(t, 0), nullptr);
  EXPECT_EQ(ZMstrrchr("", 'a'), nullptr);
  EXPECT_EQ(ZMstrstr(t, "ca"), t + 2);
  EXPECT_EQ(ZMstrstr(t, "cb"), nullptr);
  EXPECT_EQ(ZMstrstr(t, ""), t);
  EXPECT_EQ(ZMstrstr(t, nullptr), t);
  EXPECT_EQ(ZMstrstr("ab", "abc"), nullptr);
  EXPECT_EQ(ZMstrpbrk(t, "xc"), t + 2);
  EXPECT_EQ(ZMstrpbrk(t, "xyz"), nullptr);
  EXPECT_EQ(ZMstrspn("aabxa", "ab"), 3);
  EXPECT_EQ(ZMstrspn("aab", ""), 0);
  EXPECT_EQ(ZMstrcspn("xyab", "ba"), 2);
  EXPECT_EQ(ZMstrcspn("xy", "ab"), 2);
  // There is no terminator here, so the count alone bounds the search. The zero at index 1 must
  // not stop it: 'b' is found at index 2 with count 4, but lies out of reach with count 2.
  const char data[] = {'a', 0, 'b', 'b'};
  EXPECT_EQ(ZMmemchr(data, 'b', 4), data + 2);
  EXPECT_EQ(ZMmemchr(data, 'b', 2), nullptr);
  EXPECT_EQ(ZMmemchr(data, 0, 4), data + 1);
}

TEST(ZMstring, Tokenizer) {
  // The text has to be a writable array, since the tokenizer puts zeros into it. Runs of
  // delimiters count as one, so no empty tokens come back.
  char text[] = ",,ab,c;;d,,";
  EXPECT_STREQ(ZMstrtok(text, ",;"), "ab");
  EXPECT_STREQ(ZMstrtok(nullptr, ",;"), "c");
  EXPECT_STREQ(ZMstrtok(nullptr, ",;"), "d");
  EXPECT_EQ(ZMstrtok(nullptr, ",;"), nullptr);  // only delimiters remain
  EXPECT_EQ(ZMstrtok(nullptr, ",;"), nullptr);  // and nothing is saved now
  EXPECT_EQ(text[4], 0);                       // the delimiter after "ab" was overwritten

  char last[] = "x y";
  EXPECT_STREQ(ZMstrtok(last, " "), "x");
  // This token ends at the terminator and not at a delimiter, so the next call must find nothing
  // instead of reading on past the array.
  EXPECT_STREQ(ZMstrtok(nullptr, " "), "y");
  EXPECT_EQ(ZMstrtok(nullptr, " "), nullptr);

  char only[] = "  ";
  EXPECT_EQ(ZMstrtok(only, " "), nullptr);
  char any[] = "a";
  EXPECT_EQ(ZMstrtok(any, nullptr), nullptr);
}

TEST(ZMstring, TokenizerKeepsItsPositionPerThread) {
  // Two threads scanning their own texts at the same time each see their
  // own tokens in order.
  auto scan = [](std::string text, std::vector<std::string>& out) {
    std::vector<char> buf(text.begin(), text.end());
    buf.push_back(0);
    for (int round = 0; round < 200; ++round) {
      // Each round needs a fresh copy, because the previous scan replaced the blanks with zeros
      // and a second pass would see only the first word.
      std::vector<char> work = buf;
      for (char* t = ZMstrtok(work.data(), " "); t; t = ZMstrtok(nullptr, " ")) {
        // Only the first round is recorded, so the expected lists hold each word once; the other
        // rounds keep both threads scanning longer.
        if (round == 0) out.emplace_back(t);
        // Yielding between tokens gives the other thread a chance to run in the middle of this
        // scan.
        std::this_thread::yield();
      }
    }
  };
  std::vector<std::string> a, b;
  // std::thread copies its arguments, so std::ref is needed to let the lambda fill the caller's
  // vector; the vectors are read only after both joins.
  std::thread ta(scan, "one two three four", std::ref(a));
  std::thread tb(scan, "red green blue", std::ref(b));
  ta.join();
  tb.join();
  EXPECT_EQ(a, (std::vector<std::string>{"one", "two", "three", "four"}));
  EXPECT_EQ(b, (std::vector<std::string>{"red", "green", "blue"}));

  // A scan started on this thread is not disturbed by another thread's scan.
  char mine[] = "p q r";
  EXPECT_STREQ(ZMstrtok(mine, " "), "p");
  std::thread other([] {
    char theirs[] = "x y";
    ZMstrtok(theirs, " ");
    ZMstrtok(nullptr, " ");
  });
  // Joining here puts the whole foreign scan between the first and second token of mine; a shared
  // position would no longer lead to "q".
  other.join();
  EXPECT_STREQ(ZMstrtok(nullptr, " "), "q");
}

TEST(ZMstring, ParsingIntegers) {
  struct Case {
    const char* text;
    int32_t base;
    int32_t value;
    int32_t used;  // bytes before the end position
  };
  // Base 0 picks the base from the prefix: 0x gives 16, a leading 0 gives 8, anything else 10. In
  // "  -0x1F" two blanks, the sign and four more characters make 7 bytes used, and the value is
  // -(1 * 16 + 15) = -31. When no digit is read, the end position goes back to the start of the
  // text, before any blanks or sign.
  const Case cases[] = {
      {"  -0x1F", 0, -31, 7},
      {"017", 0, 15, 3},
      {"12z", 10, 12, 2},
      {"+", 10, 0, 0},       // a sign and nothing more
      {"-", 0, 0, 0},
      {"\t+42", 0, 42, 4},   // tabs and blanks only are skipped
      {"\n42", 10, 0, 0},
      {"0X1a", 0, 26, 4},
      {"0xg", 0, 0, 1},      // "0" read in base 8, stops at the x
      {"0x1F", 16, 0, 1},    // the prefix is read only with base 0
      {"zz", 36, 35 * 36 + 35, 2},
      {"109", 2, 2, 2},      // digits at or above the base end the number
      {"19", 0, 19, 2},
      {"08", 0, 0, 1},       // 8 is no octal digit
      {"12", 1, 0, 0},       // base outside 2 to 36
      {"12", 37, 0, 0},
      {"12", -1, 0, 0},
      {"2147483647", 10, INT32_MAX, 10},
      {"-2147483648", 10, INT32_MIN, 11},
      {"2147483648", 10, INT32_MIN, 10},  // wraps in 32 bits
      {"4294967297", 10, 1, 10},
      {"FFFFFFFF", 16, -1, 8},
      {"99999999999999999999", 10, 1661992959, 20},  // 10^20 - 1 modulo 2^32
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " base " + std::to_string(c.base));
    char* end = nullptr;
    EXPECT_EQ(ZMstrtoul(c.text, &end, c.base), c.value);
    EXPECT_EQ(end - c.text, c.used);
  }
  EXPECT_EQ(ZMstrtoul("77", nullptr, 8), 63);
  // The non-null start value proves that the call itself stores null in end.
  char* end = reinterpret_cast<char*>(1);
  EXPECT_EQ(ZMstrtoul(nullptr, &end, 10), 0);
  EXPECT_EQ(end, nullptr);
}

TEST(ZMstring, LongToString) {
  char out[16];
  // INT32_MIN has no positive counterpart in 32 bits, so it cannot simply be negated first. Its 11
  // characters and the terminator are the longest result and fit in out.
  const std::pair<int32_t, const char*> cases[] = {
      {0, "0"}, {-45, "-45"}, {7, "7"}, {INT32_MAX, "2147483647"}, {INT32_MIN, "-2147483648"}};
  for (const auto& [value, text] : cases) {
    // Filling with x leaves no zero behind, so a match shows that the function writes its own
    // terminator.
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(ZMlongToString(out, value), out);
    EXPECT_STREQ(out, text);
  }
}

TEST(ZMstring, MemmoveIsSafeForOverlapInBothDirections) {
  // Destination one byte above the source: every byte must move intact
  // (a forward byte copy would repeat the first byte).
  char up[] = "abcdef";
  EXPECT_EQ(ZMmemmove(up + 1, up, 5), up + 1);
  EXPECT_STREQ(up, "aabcde");
  char down[] = "abcdef";
  // The opposite overlap: copying backward byte by byte would overwrite source bytes before they
  // are read and give "efefef".
  ZMmemmove(down, down + 2, 4);
  EXPECT_STREQ(down, "cdefef");
  char apart[8] = "xxxx";
  ZMmemmove(apart, "ab", 2);
  EXPECT_STREQ(apart, "abxx");
  ZMmemmove(apart, apart, 4);
  EXPECT_STREQ(apart, "abxx");
  EXPECT_EQ(ZMmemmove(apart, nullptr, 4), apart);
  // A negative count copies nothing; it must not turn into a huge unsigned size.
  ZMmemmove(apart, "zz", -3);
  EXPECT_STREQ(apart, "abxx");
}

TEST(ZMstring, Memset) {
  char buf[6] = "abcde";
  // 0x41 + 256 is 0x141, whose low byte is 'A'; the untouched 'a' and 'e' on either side show that
  // exactly three bytes are set.
  EXPECT_EQ(ZMmemset(buf + 1, 0x41 + 256, 3), buf + 1);  // only the low byte counts
  EXPECT_STREQ(buf, "aAAAe");
  ZMmemset(buf, 'z', 0);
  EXPECT_STREQ(buf, "aAAAe");
  EXPECT_EQ(ZMmemset(nullptr, 0, 4), nullptr);
}

}  // namespace
