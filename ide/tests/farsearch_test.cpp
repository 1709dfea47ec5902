// The find and replace tool's matching of one text value: positions from an
// offset, whole words, letter case, and replacing without replacing the
// replacement again, in plain text and with a regular expression (compiled
// once per pattern).

#include <gtest/gtest.h>

#include <string>

#include "core/text/csetclass.h"
#include "core/value/fldval.h"
#include "ide/farsearch.h"

namespace {

class FindText : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(csetclass::initialise(), 0); }
  static fldval text(const std::string& s) {
    fldval v;
    v.setchar(str255(s.c_str(), kCsetPlatform), 0);
    return v;
  }
  static std::string str(fldval& v) {
    str255 s;
    v.getchar(s, 0);
    return std::string(s.view());
  }
  // A state for find text f (upper-cased as a run makes it) and options.
  static FARseqsvarstype state(const std::string& f, uchar options, const std::string& r = "") {
    FARseqsvarstype s;
    s.findtext.set(f.c_str(), kCsetPlatform);
    s.replacetext.set(r.c_str(), kCsetPlatform);
    s.upperfind.assign(s.findtext);
    s.upperfind.convcase(1);
    s.options = options;
    s.runstate |= FARseqsvarstype::kRunQuiet;
    if (options & FARseqsvarstype::kOptRegex) {
      EXPECT_TRUE(s.compileExpression()) << f;
    }
    return s;
  }
};

TEST_F(FindText, PositionsWordsAndCase) {
  constexpr uchar kCase = FARseqsvarstype::kOptIgnoreCase, kWord = FARseqsvarstype::kOptWholeWord;
  struct row {
    const char* find;
    const char* in;
    int32_t start;
    uchar options;
    int32_t at, length;
  } rows[] = {
      {"ab", "xabab", 0, 0, 2, 2},
      {"ab", "xabab", 2, 0, 4, 2},
      {"ab", "xabab", 4, 0, 0, 0},
      {"ab", "ab.", 0, kWord, 1, 2},
      {"ab", "abc", 0, kWord, 0, 0},
      {"ab", "\"ab", 0, kWord, 2, 2},
      {"ab", "x'ab'", 0, kWord, 3, 2},
      // A word inside a longer one is passed over for the whole word after it.
      {"ab", "abc ab", 0, kWord, 5, 2},
      {"ab", "cab", 0, kWord, 0, 0},
      {"AbC", "xabcx", 0, kCase, 2, 3},
      {"AbC", "xabcx", 0, 0, 0, 0},
      {"", "anything", 0, kCase, 0, 0},
      {"longer", "long", 0, kCase, 0, 0},
  };
  for (const row& r : rows) {
    FARseqsvarstype s = state(r.find, r.options);
    fldval v = text(r.in);
    int32_t length = -1;
    EXPECT_EQ(s.searchInFval(v, r.start, length), r.at) << r.find << " in " << r.in;
    EXPECT_EQ(length, r.length) << r.find << " in " << r.in;
    EXPECT_EQ(str(v), r.in);
  }
}

TEST_F(FindText, ReplacingDoesNotReplaceTheReplacement) {
  struct row {
    const char* find;
    const char* with;
    const char* in;
    uchar options;
    const char* out;
  } rows[] = {
      {"a", "aa", "aXa", 0, "aaXaa"},
      {"old", "new", "OLD older Old", FARseqsvarstype::kOptIgnoreCase, "new newer new"},
      {"old", "new", "OLD older Old", FARseqsvarstype::kOptIgnoreCase | FARseqsvarstype::kOptWholeWord,
       "new older new"},
      {"x", "", "axbxc", 0, "abc"},
  };
  for (const row& r : rows) {
    FARseqsvarstype s = state(r.find, r.options, r.with);
    s.replacing = 1;
    fldval v = text(r.in);
    EXPECT_TRUE(s.searchReplaceInFval(v)) << r.in;
    EXPECT_EQ(str(v), r.out);
    EXPECT_EQ(s.classchanged, 1);
  }
  FARseqsvarstype s = state("zz", 0, "y");
  s.replacing = 1;
  fldval v = text("abc");
  EXPECT_FALSE(s.searchReplaceInFval(v));
  EXPECT_EQ(s.classchanged, 0);
}

TEST_F(FindText, RegularExpressions) {
  constexpr uchar kRx = FARseqsvarstype::kOptRegex, kCase = FARseqsvarstype::kOptIgnoreCase,
                  kWord = FARseqsvarstype::kOptWholeWord;
  struct row {
    const char* find;
    const char* in;
    int32_t start;
    uchar options;
    int32_t at, length;
  } rows[] = {
      {"a+b", "xaaab", 0, kRx, 2, 4},
      {"ab", "xabab", 2, kRx, 4, 2},
      {"ab", "xabab", 4, kRx, 0, 0},
      // Letter case: pattern and text are both upper-cased, sets included.
      {"a[a-z]", "XAB", 0, kRx | kCase, 2, 2},
      {"a[a-z]", "XAB", 0, kRx, 0, 0},
      // "^" is the start of the value, also when the search goes on.
      {"^ab", "xab", 0, kRx, 0, 0},
      {"^ab", "abab", 1, kRx, 0, 0},
      {"b$", "abab", 0, kRx, 4, 1},
      // An empty match is a match, of length 0.
      {"x*", "abc", 0, kRx, 1, 0},
      {"x*", "abc", 3, kRx, 4, 0},
      // Whole words: a match inside a word does not hide a later whole word.
      {"ab", "abc ab", 0, kRx | kWord, 5, 2},
      {"b+", "abb b", 0, kRx | kWord, 5, 1},
      {"o[a-z]*", "$old 'older'", 0, kRx | kWord, 7, 5},
      {"ab", "abc", 0, kRx | kWord, 0, 0},
  };
  for (const row& r : rows) {
    FARseqsvarstype s = state(r.find, r.options);
    fldval v = text(r.in);
    int32_t length = -1;
    EXPECT_EQ(s.searchInFval(v, r.start, length), r.at) << r.find << " in " << r.in;
    EXPECT_EQ(length, r.length) << r.find << " in " << r.in;
    EXPECT_EQ(str(v), r.in);
  }
}

TEST_F(FindText, ReplacingWithARegularExpression) {
  constexpr uchar kRx = FARseqsvarstype::kOptRegex, kCase = FARseqsvarstype::kOptIgnoreCase,
                  kWord = FARseqsvarstype::kOptWholeWord;
  struct row {
    const char* find;
    const char* with;
    const char* in;
    uchar options;
    const char* out;
  } rows[] = {
      {"[0-9]+", "#", "a1b22c333", kRx, "a#b#c#"},
      // The replace text is taken as it stands and not searched again.
      {"a+", "(a)", "caaat aa", kRx, "c(a)t (a)"},
      {"a", "aa", "aXa", kRx, "aaXaa"},
      // "^" stands at the start of the value only.
      {"^a", "b", "aaa", kRx, "baa"},
      // Empty matches between the bytes, each once, and at the end.
      {"x*", "-", "abc", kRx, "-a-b-c-"},
      {"", "-", "", kRx, "-"},
      {"old", "new", "OLD older Old", kRx | kCase | kWord, "new older new"},
  };
  for (const row& r : rows) {
    FARseqsvarstype s = state(r.find, r.options, r.with);
    s.replacing = 1;
    fldval v = text(r.in);
    EXPECT_TRUE(s.searchReplaceInFval(v)) << r.find << " in " << r.in;
    EXPECT_EQ(str(v), r.out) << r.find << " in " << r.in;
  }
}

TEST_F(FindText, TheExpressionIsCompiledOncePerPattern) {
  FARseqsvarstype s = state("ab", FARseqsvarstype::kOptRegex);
  const regexp* first = s.compiled.get();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(s.compileExpression());
  EXPECT_EQ(s.compiled.get(), first);
  // Ignoring case compiles the upper-case text.
  s.options |= FARseqsvarstype::kOptIgnoreCase;
  EXPECT_TRUE(s.compileExpression());
  EXPECT_EQ(std::string(s.compiledpattern.view()), "AB");
  fldval v = text("xab");
  int32_t length = 0;
  EXPECT_EQ(s.searchInFval(v, 0, length), 2);
  // A pattern that does not compile leaves no expression and fails the run.
  s.findtext.set("a(b", kCsetPlatform);
  s.upperfind.set("A(B", kCsetPlatform);
  EXPECT_FALSE(s.compileExpression());
  EXPECT_EQ(s.compiled.get(), nullptr);
  EXPECT_NE(s.runstate & FARseqsvarstype::kRunFailed, 0);
  EXPECT_EQ(s.searchInFval(v, 0, length), 0);
}

}  // namespace
