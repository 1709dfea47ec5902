// The command parameter parser: the word helpers, the bracket and quote
// check, and the check of one stretch of a line against one slot kind.

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/method/parmparse.h"
#include "engine/method/sqcinfo.h"
#include "engine/method/sqctype.h"
#include "tokfixture.h"

namespace {

const uchar* U(const char* s) { return reinterpret_cast<const uchar*>(s); }

TEST(ParmWords, NextwordSplitsAtBlanksAndAfterSemicolons) {
  const char* text = "  Calc x;y\tz ;;c";
  const uchar* p = U(text);
  int32_t n = static_cast<int32_t>(std::strlen(text));
  str80 w;
  std::vector<std::string> got;
  while (nextword(kCsetNative, p, n, w, 1)) got.emplace_back(reinterpret_cast<const char*>(w.chars()), w.len());
  EXPECT_EQ(got, (std::vector<std::string>{"CALC", "X;", "Y", "Z", ";", ";", "C"}));
  EXPECT_EQ(n, 0);
  // The cursor stops right after the word, before the blank that follows.
  p = U("ab cd");
  n = 5;
  ASSERT_TRUE(nextword(kCsetNative, p, n, w, 0));
  EXPECT_EQ(*p, ' ');
  EXPECT_EQ(n, 3);
  p = U("   ");
  n = 3;
  EXPECT_FALSE(nextword(kCsetNative, p, n, w, 0));
  EXPECT_TRUE(w.empty());
}

TEST(ParmWords, CompwordsIgnoresSpacingAndOptionallyCase) {
  struct row {
    const char* a;
    const char* b;
    uchar upper;
    bool same;
  } rows[] = {
      {"on  error", "ON error", 1, true},  {"on error", "ON error", 0, false}, {"a b", "a b c", 1, false},
      {"", "   ", 1, true},                {"ab", "a b", 1, false},
  };
  for (const row& r : rows) {
    EXPECT_EQ(compwords(str255(r.a, kCsetNative), str255(r.b, kCsetNative), r.upper), r.same) << r.a << "|" << r.b;
  }
}

TEST(ParmWords, Checkamps1RemovesMarksButNotTheLastCharacter) {
  struct row {
    const char* in;
    const char* out;
  } rows[] = {{"&Print", "Print"}, {"a&&b", "a&b"}, {"ab&", "ab&"}, {"&&", "&"}, {"p&r&int", "print"}, {"", ""}};
  for (const row& r : rows) {
    str255 s(r.in, kCsetNative);
    checkamps1(s);
    EXPECT_EQ(std::string(s.view()), r.out) << r.in;
  }
}

TEST(ParmBalance, IsvalidcalcByKind) {
  // The literal-region marker comes from the locale; "//" here.
  const str15 saved = dslash;
  dslash.set("//", kCsetNative);
  struct row {
    short kind;
    const char* text;
    bool ok;
  } rows[] = {
      {0, "((", true},           {16, "'", true},           {2, "cust", true},          {2, "f(1,(2))", true},
      {2, "lst[3]+(", true},     {2, "a+b", false},         {2, "#1 $x %y", true},      {1, "'it''s'", true},
      {1, "(1+2", false},        {32, "(1+2", true},        {32, "'x", false},          {1, "\"a(\"", true},
      {1, "{x", false},          {1, "{x}", true},          {4, "abc+def", true},       {4, "abc (1", false},
      {1, "a // ( // b", true},  {1, "'a // b", false},     {1, "a // (", false},
  };
  for (const row& r : rows) {
    EXPECT_EQ(isvalidcalc(r.kind, U(r.text), static_cast<int32_t>(std::strlen(r.text))), r.ok)
        << r.kind << " " << r.text;
  }
  dslash = saved;
}

class ParmokTest : public TokFixture {
 protected:
  // Checks one stretch (the whole text after "cmd ") against a slot.
  bool check(uchar kind, const std::string& stretch, const sqcinfo& info, sqctype1& line, int16_t& score,
             const char* keyword = nullptr) {
    text = "cmd " + stretch;
    parmpos pp;
    pp.kind = kind;
    pp.start = U(text.c_str()) + 4;
    pp.end = U(text.c_str()) + text.size();
    if (keyword) pp.keyword.set(keyword, kCsetNative);
    const bool ok = pp.parmok(loc, info, line, U(text.c_str()) + 3, U(text.c_str()) + text.size());
    score = pp.score;
    return ok;
  }

  bytes mainparm(sqctype1& line, short& kind) {
    uchar* tokens = nullptr;
    int32_t len = 0;
    hptrlock lock;
    line.sqs(0, kind, tokens, len, lock, 0);
    return tokens ? bytes(tokens, tokens + len) : bytes();
  }

  std::string text;
};

TEST_F(ParmokTest, EmptyStretchScores) {
  sqcinfo info;
  info.parmkind = 1;
  for (uchar kind : {'S', 'B', 'C', 'D', 'E', 'I', 'Z', 'K', 'F', 'G', 'Q'}) {
    sqctype1 line(9);
    int16_t score = -1;
    EXPECT_TRUE(check(kind, "", info, line, score)) << kind;
    EXPECT_EQ(score, (kind == 'F' || kind == 'G') ? 4 : 0) << kind;
  }
  // An unknown slot letter takes nothing else.
  sqctype1 line(9);
  int16_t score = 0;
  EXPECT_FALSE(check('Q', "x", info, line, score));
}

TEST_F(ParmokTest, KeywordSlot) {
  sqcinfo info;
  sqctype1 line(9);
  int16_t score = 0;
  EXPECT_TRUE(check('S', "as", info, line, score, "AS"));
  EXPECT_EQ(score, 4);
  EXPECT_FALSE(check('S', "ass", info, line, score, "AS"));
  EXPECT_EQ(score, 0);
}

TEST_F(ParmokTest, CalculationSlotsTokeniseIntoTheMainParameter) {
  sqcinfo info;
  info.parmkind = 1;
  struct row {
    uchar kind;
    const char* stretch;
    bool ok;
    int16_t score;
    const char* tokens;  // the text whose tokens the main parameter holds
  } rows[] = {
      {'C', "a + 1", true, 4, "a + 1"}, {'E', "a + 1", true, 4, "a + 1"}, {'E', "{a + 1}", true, 6, "a + 1"},
      {'C', "{a}", true, 4, "a"},       {'E', "(a + 1", false, 0, ""},   {'C', ";; note", false, 0, ""},
      {'I', "= b * 2", true, 4, "b * 2"}, {'I', "b * 2", false, 0, ""},
  };
  for (const row& r : rows) {
    sqctype1 line(9);
    int16_t score = -1;
    EXPECT_EQ(check(r.kind, r.stretch, info, line, score), r.ok) << r.stretch;
    EXPECT_EQ(score, r.score) << r.stretch;
    if (r.ok) {
      short kind = 0;
      EXPECT_EQ(mainparm(line, kind), tok(1, r.tokens)) << r.stretch;
      EXPECT_EQ(kind, 1);
    }
  }
}

TEST_F(ParmokTest, BracesRequiredAndClassGroupsCut) {
  sqcinfo info;
  info.parmkind = 1;
  info.parmbraces = 1;
  sqctype1 line(9);
  int16_t score = 0;
  EXPECT_FALSE(check('E', "a", info, line, score));
  EXPECT_TRUE(check('E', "{a}", info, line, score));
  EXPECT_EQ(score, 6);

  // A main parameter that names a class keeps only the calculation before
  // a trailing braced group (the menu line text shown with it).
  sqcinfo cls;
  cls.parmkind = 1;
  cls.places[sqcinfo::kPlaceClassRef] = 6;
  sqctype1 call(9);
  EXPECT_TRUE(check('C', "a + b {some menu text}", cls, call, score));
  short kind = 0;
  EXPECT_EQ(mainparm(call, kind), tok(1, "a + b"));

  // An unbraced E stretch that ends with a braced group holds the text of
  // an earlier slot before the braced parameter: it is not this slot's,
  // even when the parameter is plain text that would take anything.
  sqcinfo text;
  text.parmkind = 0;
  sqctype1 plain(9);
  EXPECT_FALSE(check('E', "a {b + 1}", text, plain, score));
  EXPECT_EQ(score, 0);
  EXPECT_TRUE(check('E', "{a {b + 1}}", text, plain, score));
  EXPECT_EQ(score, 6);
  EXPECT_TRUE(check('E', "a{b}", text, plain, score));
}

TEST_F(ParmokTest, CalculateRejectsACalculationRightAfterItsName) {
  sqcinfo info;
  info.parmkind = 1;
  sqctype1 line(kCmdCalculate);
  int16_t score = 0;
  // The stretch starts right after the blank that follows the name.
  EXPECT_FALSE(check('C', "a + 1", info, line, score));
  sqctype1 other(9);
  EXPECT_TRUE(check('C', "a + 1", info, other, score));
  // A name operand of Calculate must not take the line to its end.
  info.opkind = sqcinfo::kOpName;
  EXPECT_FALSE(check('F', "a", info, line, score));
  EXPECT_TRUE(check('F', "a", info, other, score));
}

TEST_F(ParmokTest, RestOfLineSlotTakesEverythingAfterTheName) {
  sqcinfo info;
  info.parmkind = 1;
  text = "cmd a + 1";
  parmpos pp;
  pp.kind = 'Z';
  pp.start = U(text.c_str()) + 8;  // only "1"
  pp.end = U(text.c_str()) + 9;
  sqctype1 line(9);
  ASSERT_TRUE(pp.parmok(loc, info, line, U(text.c_str()) + 3, U(text.c_str()) + 9));
  short kind = 0;
  EXPECT_EQ(mainparm(line, kind), tok(1, "a + 1"));
}

TEST_F(ParmokTest, FieldOperandsByOperandKind) {
  sqcinfo names;
  names.opkind = sqcinfo::kOpName;
  sqctype1 line(9);
  int16_t score = 0;
  ASSERT_TRUE(check('F', "cust", names, line, score));
  EXPECT_EQ(score, 4);
  fldfnxn ref;
  line.sqfd(loc, ref);
  EXPECT_EQ(ref.fn, 127);
  EXPECT_EQ(ref.xn, 4);
  ASSERT_TRUE(check('G', "b", names, line, score));
  line.sqfd2(loc, ref);
  EXPECT_EQ(ref.xn, 2);
  EXPECT_FALSE(check('F', "nosuchname", names, line, score));
  EXPECT_FALSE(check('F', "a+b", names, line, score));

  sqcinfo numbers;
  numbers.opkind = sqcinfo::kOpNumber;
  numbers.opmin = 0;
  numbers.opmax = 30000;
  ASSERT_TRUE(check('F', "30000", numbers, line, score));
  EXPECT_EQ(line.sqfd(loc), 30000);
  EXPECT_FALSE(check('F', "30001", numbers, line, score));
  EXPECT_FALSE(check('F', "-1", numbers, line, score));
  EXPECT_FALSE(check('F', "[]", numbers, line, score));
  EXPECT_FALSE(check('F', "x7", numbers, line, score));
  ASSERT_TRUE(check('G', "[a+1]", numbers, line, score));
  short kind = 0;
  uchar* tokens = nullptr;
  int32_t len = 0;
  hptrlock lock;
  line.sqfd2(kind, tokens, len, lock);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(bytes(tokens, tokens + len), tok(1, "a+1"));

  sqcinfo calc;
  calc.opkind = sqcinfo::kOpCalc;
  ASSERT_TRUE(check('F', "total [a]", calc, line, score));
  line.sqfd(kind, tokens, len, lock);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(bytes(tokens, tokens + len), tok(0, "total [a]"));
}

TEST_F(ParmokTest, EmptyFieldSlotLeavesNoOperandOfAnEarlierTry) {
  sqcinfo names;
  names.opkind = sqcinfo::kOpName;
  sqctype1 line(9);
  int16_t score = 0;
  ASSERT_TRUE(check('F', "cust", names, line, score));
  ASSERT_TRUE(check('F', "", names, line, score));
  fldfnxn ref;
  line.sqfd(loc, ref);
  EXPECT_EQ(ref.fn, 0);
}

TEST_F(ParmokTest, InlineComment) {
  sqcinfo info;
  sqctype1 line(9);
  int16_t score = 0;
  ASSERT_TRUE(check('K', ";;   the total", info, line, score));
  EXPECT_EQ(score, 1);
  fldval v;
  line.getinlinecomment(loc, v);
  str255 s;
  v.getchar(s, 0);
  EXPECT_EQ(std::string(s.view()), "the total");
  EXPECT_FALSE(check('K', "x ;; y", info, line, score));
  EXPECT_TRUE(check('K', "", info, line, score));
  line.getinlinecomment(loc, v);
  v.getchar(s, 0);
  EXPECT_TRUE(s.empty());
}

// The option and constant texts are the catalogue's; the stretches are made
// from them, so the tests hold for any wording.
std::string label(int32_t n) {
  str255 s;
  rstr(n, s);
  const short tilde = s.pos('~', s.cset());
  if (tilde > 0) s.setlen(tilde - 1);
  checkamps1(s);
  return std::string(s.view());
}

TEST_F(ParmokTest, OptionListSetsFlagsAndChoices) {
  sqcinfo info;
  info.set(91, 0);  // four option flags
  ASSERT_GT(info.flaglabel(4), 0);
  const std::string first = label(info.flaglabel(1));
  const std::string fourth = label(info.flaglabel(4));
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(fourth.empty());
  sqctype1 line(91);
  int16_t score = 0;
  std::string upperFourth = fourth;
  for (char& c : upperFourth) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  ASSERT_TRUE(check('B', "(" + first + ",," + upperFourth + ")", info, line, score));
  EXPECT_EQ(score, 5);
  EXPECT_TRUE(line.sqfl(1));
  EXPECT_FALSE(line.sqfl(2));
  EXPECT_FALSE(line.sqfl(3));
  EXPECT_TRUE(line.sqfl(4));
  // A piece that names no option fails the stretch; so does a stretch
  // without its parentheses.
  EXPECT_FALSE(check('B', "(" + first + ",no such option)", info, line, score));
  EXPECT_FALSE(check('B', first, info, line, score));
  // An empty list clears what an earlier try set.
  ASSERT_TRUE(check('B', "", info, line, score));
  EXPECT_FALSE(line.sqfl(1));
  EXPECT_FALSE(line.sqfl(4));

  sqcinfo choices;
  choices.set(239, 0);  // two choices
  ASSERT_GT(choices.choicelabel(2), 0);
  sqctype1 chosen(239);
  ASSERT_TRUE(check('B', "(" + label(choices.choicelabel(2)) + ")", choices, chosen, score));
  EXPECT_EQ(chosen.sqfd(loc), 24);
}

TEST_F(ParmokTest, NamedConstantFromTheList) {
  // The first entry of the list whose words match gives its number.
  str255 entry;
  rstr(kParmConstFirst + 1, entry);
  const short tilde = entry.pos('~', entry.cset());
  if (tilde > 0) entry.deleet(1, tilde);
  const int32_t value = getrstrnumber(entry);
  ASSERT_FALSE(entry.empty());
  std::string word(entry.view());
  for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  sqcinfo info;
  sqctype1 line(392);
  int16_t score = 0;
  ASSERT_TRUE(check('D', word, info, line, score));
  EXPECT_EQ(score, 4);
  EXPECT_EQ(line.sqfd(loc), value);
  EXPECT_FALSE(check('D', "no such constant", info, line, score));
  EXPECT_EQ(line.sqfd(loc), 0);
}

}  // namespace
