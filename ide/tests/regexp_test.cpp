// The regular expression matcher: where patterns match and what their groups
// take, the patterns that do not compile, the program's size and group
// limits, the prefilters and the bounded depth over long texts.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "ide/regexp.h"

namespace {

struct freer {
  void operator()(regexp* r) const { std::free(r); }
};
using compiled = std::unique_ptr<regexp, freer>;

compiled make(const std::string& pattern) { return compiled(regcomp(pattern.c_str())); }

// The match of a pattern in a text as "offset:match", with the groups that
// took part after it as "|n=text"; "-" for no match, "!" when the pattern
// does not compile.
std::string match(const std::string& pattern, const std::string& text) {
  compiled r = make(pattern);
  if (!r) return "!";
  if (regexec(r.get(), text.c_str()) != 1) return "-";
  const char* t = text.c_str();
  std::string out = std::to_string(r->groupStart[0] - t) + ":" + std::string(r->groupStart[0], r->groupEnd[0]);
  for (int g = 1; g < kRegGroups; ++g) {
    if (r->groupStart[g] == nullptr && r->groupEnd[g] == nullptr) continue;
    out += "|" + std::to_string(g) + "=";
    if (r->groupStart[g] != nullptr && r->groupEnd[g] != nullptr) out += std::string(r->groupStart[g], r->groupEnd[g]);
    else out += "?";
  }
  return out;
}

TEST(RegexMatch, WhereAndWhatPatternsMatch) {
  struct row {
    const char* pattern;
    const char* text;
    const char* result;
  } rows[] = {
      {"a+b", "xaaab", "1:aaab"},
      {"a*", "bbb", "0:"},
      // The first alternative that lets the rest complete, not the longest.
      {"(a|ab)(c|bcd)(d*)", "abcd", "0:abcd|1=a|2=bcd|3="},
      // A group passed several times keeps its last pass.
      {"(a)*", "aaa", "0:aaa|1=a"},
      {"(ab|c)+x", "abcabx", "0:abcabx|1=ab"},
      {"[]a]", "x]", "1:]"},
      {"[]a]", "xa", "1:a"},
      {"[a-]", "x-", "1:-"},
      {"[^-z]", "-zq", "2:q"},
      {"[^-z]", "-z", "-"},
      {"[a-c]+", "xxbcad", "2:bca"},
      {"[\\n]", "a\\", "1:\\"},
      {"x^y", "x^y", "-"},
      {"\\^", "a^", "1:^"},
      {"\\*\\(", "a*(", "1:*("},
      {"^ab", "cab", "-"},
      {"^ab", "abab", "0:ab"},
      {"ab$", "abab", "2:ab"},
      {"ab$", "abx", "-"},
      {"", "", "0:"},
      {"", "abc", "0:"},
      {"$", "abc", "3:"},
      {"$?", "abc", "0:"},
      {"a.c", "abc", "0:abc"},
      {".", "", "-"},
      {"colou?r", "color", "0:color"},
      {"colou?r", "colour", "0:colour"},
      // A repetition takes the last byte of a literal run only.
      {"ab*", "abbb", "0:abbb"},
      {"ab*", "ac", "0:a"},
      {"ab+c", "abbbc ac", "0:abbbc"},
      // Greedy single-byte repetitions back off to let the rest match.
      {"a.*b", "axbyb", "0:axbyb"},
      {"[0-9]+5", "12345", "0:12345"},
      // Braces and the other bytes are ordinary.
      {"a{2}", "aa{2}", "1:a{2}"},
      // The case is the caller's business.
      {"ABC", "abc", "-"},
      // Alternatives at the top level and in a group.
      {"cat|dog", "hotdog", "3:dog"},
      {"x(cat|dog)y", "xdogy", "0:xdogy|1=dog"},
      // Nested groups and a group that took no part.
      {"((a)b)?c", "c", "0:c"},
      {"((a)b)?c", "abc", "0:abc|1=ab|2=a"},
      {"(a)|(b)", "b", "0:b|2=b"},
  };
  for (const row& r : rows) EXPECT_EQ(match(r.pattern, r.text), r.result) << r.pattern << " on " << r.text;
}

TEST(RegexMatch, PatternsThatDoNotCompile) {
  for (const char* bad : {"a**", "a+?", "a?*", "*a", "+", "?", "a|*b", "(*a)", "()*", "^*", "(a?)+", "($)+", "(a",
                          "a)", "((a)", "a\\", "[abc", "[", "[^", "[z-a]", "a||*"}) {
    EXPECT_EQ(match(bad, "anything"), "!") << bad;
  }
  // "?" may follow a piece that matches nothing; a "*" may follow a group
  // that always consumes.
  for (const char* good : {"$?", "()?", "(a)*", "(a|b)+", "[*+?]", "\\\\", "a|", "|a", "[--z]"})
    EXPECT_NE(match(good, "x"), "!") << good;
  EXPECT_EQ(regcomp(nullptr), nullptr);
}

TEST(RegexMatch, GroupAndSizeLimits) {
  EXPECT_EQ(match("(a)(b)(c)(d)(e)(f)(g)(h)(i)", "abcdefghi"), "0:abcdefghi|1=a|2=b|3=c|4=d|5=e|6=f|7=g|8=h|9=i");
  EXPECT_EQ(match("(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)", "abcdefghij"), "!");
  EXPECT_EQ(match("((((((((((a))))))))))", "a"), "!");
  // A literal of n bytes takes a 3-byte node, its bytes and a NUL; with the
  // magic byte, the branch and the end node that is n + 11 bytes.
  const std::string fits(kRegMaxProgram - 11, 'q');
  compiled r = make(fits);
  ASSERT_TRUE(r);
  EXPECT_EQ(regexec(r.get(), (fits + "!").c_str()), 1);
  EXPECT_EQ(make(fits + "q"), nullptr);
  // Links span the whole program: an alternative after the long literal.
  EXPECT_EQ(match(std::string(kRegMaxProgram - 40, 'z') + "|ab", "xab"), "1:ab");
}

TEST(RegexMatch, PrefiltersAndDamagedPrograms) {
  compiled lit = make("ab+c");
  ASSERT_TRUE(lit);
  EXPECT_EQ(lit->firstChar, 'a');
  EXPECT_EQ(lit->anchored, 0);
  compiled anch = make("^x");
  ASSERT_TRUE(anch);
  EXPECT_EQ(anch->anchored, 1);
  // A leading repetition: the longest top-level literal, the later on a tie.
  compiled must = make("x*abc(d)*efg");
  ASSERT_TRUE(must);
  ASSERT_NE(must->mustText, nullptr);
  EXPECT_EQ(std::string(must->mustText, static_cast<size_t>(must->mustLength)), "efg");
  EXPECT_EQ(regexec(must.get(), "abcefg"), 1);
  EXPECT_EQ(regexec(must.get(), "abcef"), 0);
  // Two alternatives: no prefilter.
  compiled two = make("ab|cd");
  ASSERT_TRUE(two);
  EXPECT_EQ(two->firstChar, 0);
  EXPECT_EQ(two->mustText, nullptr);
  EXPECT_EQ(regexec(two.get(), nullptr), 0);
  EXPECT_EQ(regexec(nullptr, "ab"), 0);
  two->program()[0] = 0;
  EXPECT_EQ(regexec(two.get(), "ab"), 0);
}

TEST(RegexMatch, GoingOnAfterAnEarlierMatch) {
  const char* text = "abab";
  compiled ab = make("ab");
  ASSERT_TRUE(ab);
  ASSERT_EQ(regexecfrom(ab.get(), text, 1), 1);
  EXPECT_EQ(ab->groupStart[0] - text, 2);
  EXPECT_EQ(regexecfrom(ab.get(), text, 3), 0);
  // "^" stays the start of the whole text.
  compiled start = make("^ab");
  ASSERT_TRUE(start);
  EXPECT_EQ(regexecfrom(start.get(), text, 0), 1);
  EXPECT_EQ(regexecfrom(start.get(), text, 2), 0);
  compiled later = make("b^|ab");
  ASSERT_TRUE(later);
  ASSERT_EQ(regexecfrom(later.get(), text, 1), 1);
  EXPECT_EQ(later->groupStart[0] - text, 2);
  // An empty match at the very end.
  compiled end = make("x*");
  ASSERT_TRUE(end);
  ASSERT_EQ(regexecfrom(end.get(), text, 4), 1);
  EXPECT_EQ(end->groupStart[0] - text, 4);
}

TEST(RegexMatch, LongTextsDoNotExhaustTheStack) {
  // Each pass of a repeated group nests the matcher deeper: past its limit
  // the match is given up rather than the stack.
  const std::string text(200000, 'a');
  compiled group = make("(a|b)*[cd]");
  ASSERT_TRUE(group);
  EXPECT_EQ(regexec(group.get(), text.c_str()), 0);
  compiled loop = make("(a)*$");
  ASSERT_TRUE(loop);
  EXPECT_EQ(regexec(loop.get(), text.c_str()), 0);
  // Within the limit the same pattern matches.
  EXPECT_EQ(regexec(loop.get(), std::string(100, 'a').c_str()), 1);
  // A single-byte repetition counts its run without nesting.
  compiled run = make("a*c");
  ASSERT_TRUE(run);
  EXPECT_EQ(regexec(run.get(), (text + "c").c_str()), 1);
  EXPECT_EQ(run->groupEnd[0] - run->groupStart[0], 200001);
}

TEST(RegexMatch, NestedRepetitionsThatBacktrackWithoutEndAreGivenUp) {
  // "(a+)+" can split a run of a's between its passes in every way there
  // is: before the "ab" near the end the search would try them all at each
  // start position, and never end. It gives up at its step limit with the
  // matcher's failure, even though the text holds a match further on.
  compiled nested = make("(a+)+b");
  ASSERT_TRUE(nested);
  const std::string run(60, 'a');
  EXPECT_EQ(regexec(nested.get(), (run + "cab").c_str()), 0);
  // The same pattern finds its match when no backtracking is needed, and
  // the limit holds for one search only: the next one starts afresh.
  ASSERT_EQ(regexec(nested.get(), (run + "b").c_str()), 1);
  EXPECT_EQ(nested->groupEnd[0] - nested->groupStart[0], 61);
  const char* const shortone = "aacab";
  ASSERT_EQ(regexec(nested.get(), shortone), 1);
  EXPECT_EQ(nested->groupStart[0] - shortone, 3);
  EXPECT_EQ(nested->groupEnd[0] - shortone, 5);
}

}  // namespace
