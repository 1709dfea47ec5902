// The find and replace tool's matching of one text value: positions from an
// offset, whole words, letter case, and replacing without replacing the
// replacement again.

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

}  // namespace
