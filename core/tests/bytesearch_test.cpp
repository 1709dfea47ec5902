// Byte searches: first and last occurrences, the edge cases of empty and
// too-long needles, and inputs built to make a naive search quadratic.

#include <gtest/gtest.h>

#include <string>

#include "core/text/bytesearch.h"

namespace {

const uchar* U(const std::string& s) { return reinterpret_cast<const uchar*>(s.data()); }

TEST(ByteSearch, FirstAndLastOccurrences) {
  struct {
    std::string hay, needle;
    int64_t first, last;
  } const cases[] = {
      {"banana", "an", 1, 3},
      {"banana", "a", 1, 5},
      {"banana", "banana", 0, 0},
      {"banana", "nab", -1, -1},
      {"banana", "bananas", -1, -1},
      {"banana", "", 0, 6},
      {"", "", 0, 0},
      {"", "a", -1, -1},
      {std::string("a\0b\0a\0b", 7), std::string("\0b", 2), 1, 5},
      {"aaaaa", "aa", 0, 3},
      // One byte: at either end, a zero byte, and one the text lacks.
      {"abc", "c", 2, 2},
      {"abca", "a", 0, 3},
      {std::string("ab\0c\0", 5), std::string("\0", 1), 2, 4},
      {"abc", "z", -1, -1},
  };
  for (const auto& c : cases) {
    const auto n = static_cast<int64_t>(c.hay.size()), k = static_cast<int64_t>(c.needle.size());
    EXPECT_EQ(findfirst(U(c.hay), n, U(c.needle), k), c.first) << c.hay << " / " << c.needle;
    EXPECT_EQ(findlast(U(c.hay), n, U(c.needle), k), c.last) << c.hay << " / " << c.needle;
  }
}

TEST(ByteSearch, RepeatsThatMakeNaiveSearchesQuadratic) {
  // Half a megabyte of "a" ending in "b", looked for in a megabyte of "a"
  // with one "b": a naive search compares about 2^37 bytes.
  const std::string needle = std::string(512 * 1024 - 1, 'a') + "b";
  std::string hay(1024 * 1024, 'a');
  hay[700000] = 'b';
  const int64_t at = 700000 - static_cast<int64_t>(needle.size()) + 1;
  EXPECT_EQ(findfirst(U(hay), hay.size(), U(needle), needle.size()), at);
  EXPECT_EQ(findlast(U(hay), hay.size(), U(needle), needle.size()), at);
  hay[700000] = 'a';
  EXPECT_EQ(findfirst(U(hay), hay.size(), U(needle), needle.size()), -1);
  EXPECT_EQ(findlast(U(hay), hay.size(), U(needle), needle.size()), -1);
}

}  // namespace
