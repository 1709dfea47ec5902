// The regular expression matcher: where patterns match and what their groups
// take, the patterns that do not compile, the program's size and group
// limits, the prefilters, long texts and hostile patterns, and a plain
// reading of the rules that the matcher must agree with.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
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
                          "a)", "((a)", "a\\", "[abc", "[", "[^", "[z-a]", "a||*",
                          // A repetition of a piece that can match nothing (the
                          // hostile "(a*)*b" among them) never compiles.
                          "(a*)*b", "(a*)+b", "(a|b*)*", "((a)*)+"}) {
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
  // Each pass of a repeated group is a step of the matcher's own stack, not
  // of the program's: a text of any length is searched to its answer.
  const std::string text(200000, 'a');
  compiled group = make("(a|b)*[cd]");
  ASSERT_TRUE(group);
  EXPECT_EQ(regexec(group.get(), text.c_str()), 0);
  ASSERT_EQ(regexec(group.get(), (text + "d").c_str()), 1);
  EXPECT_EQ(group->groupEnd[0] - group->groupStart[0], 200001);
  EXPECT_EQ(group->groupEnd[1] - group->groupStart[1], 1);
  compiled loop = make("(a)*$");
  ASSERT_TRUE(loop);
  ASSERT_EQ(regexec(loop.get(), text.c_str()), 1);
  EXPECT_EQ(loop->groupEnd[0] - loop->groupStart[0], 200000);
  // The group keeps its last pass: the text's last byte.
  EXPECT_EQ(loop->groupStart[1] - loop->groupStart[0], 199999);
  // A single-byte repetition counts its run.
  compiled run = make("a*c");
  ASSERT_TRUE(run);
  EXPECT_EQ(regexec(run.get(), (text + "c").c_str()), 1);
  EXPECT_EQ(run->groupEnd[0] - run->groupStart[0], 200001);
}

TEST(RegexMatch, NestedRepetitionsAreSearchedToTheirAnswer) {
  // "(a+)+" can split a run of a's between its passes in every way there
  // is; a search that tried them all would never end before the "ab" near
  // the end. The states that failed once are not tried again, so the
  // search finds the match, at once, whatever the run's length.
  compiled nested = make("(a+)+b");
  ASSERT_TRUE(nested);
  for (size_t length : {60u, 10000u}) {
    const std::string text = std::string(length, 'a') + "cab";
    ASSERT_EQ(regexec(nested.get(), text.c_str()), 1) << length;
    EXPECT_EQ(nested->groupStart[0] - text.c_str(), static_cast<long>(length) + 1);
    EXPECT_EQ(nested->groupEnd[0] - nested->groupStart[0], 2);
    EXPECT_EQ(nested->groupStart[1] - text.c_str(), static_cast<long>(length) + 1);
  }
  struct row {
    const char* pattern;
    const char* tail;
    long start;  // of the match after the run; -1 for none
  } rows[] = {
      {"(a|aa)*b", "cb", 1}, {"(aa|a)+c", "b", -1}, {"(a|a)*b", "xb", 1}, {"((a+)|(a))*[bc]", "dc", 1},
      {"(aa?)+d", "b", -1},
  };
  const std::string run(10000, 'a');
  for (const row& r : rows) {
    compiled c = make(r.pattern);
    ASSERT_TRUE(c) << r.pattern;
    const std::string text = run + r.tail;
    const int found = regexec(c.get(), text.c_str());
    if (r.start < 0) {
      EXPECT_EQ(found, 0) << r.pattern;
      continue;
    }
    ASSERT_EQ(found, 1) << r.pattern;
    EXPECT_EQ(c->groupStart[0] - text.c_str(), static_cast<long>(run.size()) + r.start) << r.pattern;
  }
  // The same compiled pattern after such a search: each search starts afresh.
  const char* const shortone = "aacab";
  ASSERT_EQ(regexec(nested.get(), shortone), 1);
  EXPECT_EQ(nested->groupStart[0] - shortone, 3);
  EXPECT_EQ(nested->groupEnd[0] - shortone, 5);
}

// A reference of the matcher's rules, written as plainly as they read:
// every way tried in order, recursively, on short texts only.
struct reference {
  const unsigned char* base;
  const char* bol;
  const char* starts[kRegGroups];
  const char* ends[kRegGroups];
  static const unsigned char* next(const unsigned char* p) {
    const int offset = ((p[1] & 0x7F) << 8) | p[2];
    if (offset == 0) return nullptr;
    return p[0] == kRegBack ? p - offset : p + offset;
  }
  bool one(const unsigned char* p, char c) {
    const char* set = reinterpret_cast<const char*>(p + 3);
    switch (p[0]) {
      case kRegAny: return c != 0;
      case kRegExactly: return c == set[0];
      case kRegAnyOf: return c != 0 && std::strchr(set, c) != nullptr;
      case kRegAnyBut: return c != 0 && std::strchr(set, c) == nullptr;
      default: return false;
    }
  }
  bool match(const unsigned char* p, const char* at, const char*& end) {
    for (; p != nullptr;) {
      const unsigned char* n = next(p);
      const char* opnd = reinterpret_cast<const char*>(p + 3);
      switch (p[0]) {
        case kRegEnd: end = at; return true;
        case kRegBol: if (at != bol) return false; break;
        case kRegEol: if (*at) return false; break;
        case kRegAny: case kRegAnyOf: case kRegAnyBut:
          if (!one(p, *at)) return false;
          at++;
          break;
        case kRegExactly:
          if (std::strncmp(opnd, at, std::strlen(opnd)) != 0) return false;
          at += std::strlen(opnd);
          break;
        case kRegNothing: case kRegBack: break;
        case kRegBranch:
          if (n == nullptr || n[0] != kRegBranch) { n = p + 3; break; }
          for (const unsigned char* b = p; b && b[0] == kRegBranch; b = next(b))
            if (match(b + 3, at, end)) return true;
          return false;
        case kRegStar: case kRegPlus: {
          int count = 0;
          while (one(p + 3, at[count])) count++;
          for (int k = count; k >= (p[0] == kRegStar ? 0 : 1); k--)
            if (match(n, at + k, end)) return true;
          return false;
        }
        default: {
          const bool open = p[0] > kRegOpen && p[0] < kRegOpen + kRegGroups;
          if (!match(n, at, end)) return false;
          const char** slot = open ? &starts[p[0] - kRegOpen] : &ends[p[0] - kRegClose];
          if (*slot == nullptr) *slot = at;
          return true;
        }
      }
      p = n;
    }
    return false;
  }
  std::string search(const std::string& text) {
    bol = text.c_str();
    for (size_t s = 0; s <= text.size(); s++) {
      for (int i = 0; i < kRegGroups; i++) starts[i] = ends[i] = nullptr;
      const char* end = nullptr;
      if (!match(base + 1, bol + s, end)) continue;
      std::string out = std::to_string(s) + ":" + std::string(bol + s, end);
      for (int g = 1; g < kRegGroups; ++g) {
        if (starts[g] == nullptr && ends[g] == nullptr) continue;
        out += "|" + std::to_string(g) + "=";
        if (starts[g] && ends[g]) out += std::string(starts[g], ends[g]);
        else out += "?";
      }
      return out;
    }
    return "-";
  }
};

TEST(RegexMatch, AgreesWithAPlainReadingOfItsRules) {
  // Random patterns over a small alphabet, random short texts: the
  // matcher and a plain recursive reading of the rules give the same match
  // and groups (the prefilters only ever leave out tries that fail).
  std::srand(117);
  const char atoms[] = "ab.";
  int compared = 0;
  for (int i = 0; i < 20000; i++) {
    std::string pattern;
    const int pieces = 1 + std::rand() % 4;
    int open = 0;
    for (int k = 0; k < pieces; k++) {
      const int r = std::rand() % 10;
      if (r < 5) pattern += atoms[std::rand() % 3];
      else if (r == 5) pattern += "[ab]";
      else if (r == 6 && open < 3) { pattern += "("; open++; pattern += atoms[std::rand() % 2]; }
      else if (r == 7 && open > 0) { pattern += ")"; open--; }
      else if (r == 8) pattern += "|";
      else pattern += "a";
      const int m = std::rand() % 5;
      if (m == 0) pattern += "*";
      else if (m == 1) pattern += "+";
      else if (m == 2) pattern += "?";
    }
    while (open-- > 0) pattern += ")";
    compiled c = make(pattern);
    if (!c) continue;
    std::string text;
    for (int k = std::rand() % 14; k > 0; k--) text += "aabc"[std::rand() % 4];
    reference ref{c->program(), nullptr, {}, {}};
    EXPECT_EQ(match(pattern, text), ref.search(text)) << pattern << " on " << text;
    compared++;
  }
  EXPECT_GT(compared, 8000);
}

}  // namespace
