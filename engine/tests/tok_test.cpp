// Calculation token streams: golden bytes of every token kind, the
// tokeniser's errors and their ranges, untokenising in the current locale
// with current names, round trips in each locale setting, the examination
// map, and readers of token bytes that came from outside.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/text/unicode.h"
#include "core/util/keys.h"
#include "engine/calc/funcnames.h"
#include "engine/calc/tokens.h"
#include "engine/parmlist.h"
#include "engine/tests/tokfixture.h"

#include "engine/notation/tqitemref.h"

namespace {

class Tok : public TokFixture {};

// An external list with one function, "myext", identifier 1234.
class FakeExternals : public DMRexternallist {
 public:
  int32_t GetCommandID(const strxxx& name, short) override {
    return std::string(name.view()) == "MYEXT" ? 1234 : 0;
  }
  bool GetCommandNameFromID(int32_t id, short, strxxx& name) override {
    if (id != 1234) return false;
    name.set("myext", kCsetNative);
    return true;
  }
};

// ---------------------------------------------------------------- golden bytes

TEST_F(Tok, GoldenCalculationStreams) {
  struct {
    const char* text;
    bytes stream;
  } cases[] = {
      {"", B({})},
      {"a+b", B({0xFF, 1, 0x01, 0xFF, 2})},
      {"a + b", B({0xFF, 1, 0x01, 0xFF, 2})},
      {"-x", B({0x19, 0xFF, 3})},
      {"x-1", B({0xFF, 3, 0x02, '1'})},
      {"x", B({0xFF, 3})},
      {"#1", B({0xE4, 1})},
      {"a*b/x", B({0xFF, 1, 3, 0xFF, 2, 4, 0xFF, 3})},
      {"(a>=b)&(a<>b)|a<=b",
       B({5, 0xFF, 1, 11, 0xFF, 2, 6, 13, 5, 0xFF, 1, 9, 0xFF, 2, 6, 14, 0xFF, 1, 12, 0xFF, 2})},
      {"a=b", B({0xFF, 1, 10, 0xFF, 2})},
      {"a>b", B({0xFF, 1, 7, 0xFF, 2})},
      {"a<b", B({0xFF, 1, 8, 0xFF, 2})},
      // Strings: a single quote is always stored doubled; the double-quote form is marked.
      {"'it''s'", B({0x27, 'i', 't', 0x27, 0x27, 's', 0x27})},
      {"\"it's\"", B({0x27, 0x01, 'i', 't', 0x27, 0x27, 's', 0x27})},
      {"\"say \"\"hi\"\"\"", B({0x27, 0x01, 's', 'a', 'y', ' ', 0x22, 'h', 'i', 0x22, 0x27})},
      // Numbers in canonical form.
      {"1.5E-3", S("1.5e-3")},
      {"1000", S("1000")},
      // Functions: 17 on #1, plus one; 200 escaped; 21 (up to 100 parameters).
      {"len(#1)+1", B({0x11, 0xE4, 0x01, 0x06, 0x01, 0x31})},
      {"LEN (#1)", B({0x11, 0xE4, 0x01, 0x06})},
      {"setenv('a','b')", B({0x7D, 0x00, 0xC8, 0x27, 'a', 0x27, 0x13, 0x27, 'b', 0x27, 0x06})},
      {"concat(a,1)", B({21, 0xFF, 1, 0x13, '1', 0x06})},
      // Embedded field lists.
      {"selectnames(a, b)", B({0x57, 2, 12, 3, 2, 0xFF, 1, 12, 3, 2, 0xFF, 2, 0x06})},
      {"selectnames()", B({0x57, 1, 16, 0, 0x06})},
      {"wherenames(a)", B({0x64, 1, 12, 3, 2, 0xFF, 1, 0x06})},
      // Function 91 takes ordinary operands.
      {"wherelist(a)", B({91, 0xFF, 1, 0x06})},
  };
  for (auto& c : cases) EXPECT_EQ(tok(kTokCalc, c.text), c.stream) << c.text;
}

// A literal of ten million characters is tokenised whole and reads back
// as it was (the stream grows by a part of itself, not a hundred bytes at
// a time).
TEST_F(Tok, ALongLiteralIsKeptWhole) {
  const std::string literal(10'000'000, 'a');
  const bytes stream = tok(kTokCalc, "'" + literal + "'");
  ASSERT_EQ(stream.size(), literal.size() + 2);
  EXPECT_EQ(untok(kTokCalc, stream), "'" + literal + "'");
}

TEST_F(Tok, LongReferenceForm) {
  // Field 300 of file class 5 does not fit the short form.
  std::vector<std::string> names;
  for (int i = 1; i <= 300; ++i) names.push_back("f" + std::to_string(i));
  short err = 0;
  rdeftype* def = new rdeftype(err);
  for (short i = 1; i <= 300; ++i) {
    def->setname(i, s255(names[i - 1].c_str()));
    finfotype info;
    info.type = kInteger;
    def->setfinfo(i, info);
  }
  ASSERT_TRUE(vtSetfileno(loc, kFile, s255("things"), def));
  delete def;
  EXPECT_EQ(tok(kTokCalc, "f300"), B({0x7F, 0, 0, 0, 5, 0x01, 0x2C}));
  EXPECT_EQ(tok(kTokCalc, "f3"), B({0x85, 3}));
  EXPECT_EQ(untok(kTokCalc, B({0x7F, 0, 0, 0, 5, 0x01, 0x2C})), "f300");
}

TEST_F(Tok, ExternalFunctions) {
  FakeExternals externals;
  DMRexternallist* before = DMRsetExternalList(&externals);
  const bytes stream = tok(kTokCalc, "myext(1,2)");
  EXPECT_EQ(stream, B({0x54, '1', '2', '3', '4', 0x13, '1', 0x13, '2', 0x06}));
  EXPECT_EQ(tok(kTokCalc, "myext()"), B({0x54, '1', '2', '3', '4', 0x06}));
  EXPECT_EQ(untok(kTokCalc, stream), "myext(1,2)");
  EXPECT_EQ(untok(kTokCalc, tok(kTokCalc, "myext(-1)")), "myext(-1)");
  DMRsetExternalList(before);
  // Once the external is gone: X and its identifier.
  EXPECT_EQ(untok(kTokCalc, stream), "X1234(1,2)");
  // An identifier that with its separator makes more than 15 bytes reads as 0.
  EXPECT_EQ(untok(kTokCalc, S("\x54" "1234567890123456\x13" "1\x06")), "X0(1)");
}

TEST_F(Tok, SquareBracketTexts) {
  EXPECT_EQ(tok(kTokSquare, "a[#1]b[[c]"), B({'a', 0x5B, 0xE4, 1, 0x5D, 'b', 0x5B, 0x5B, 'c', ']'}));
  EXPECT_EQ(tok(kTokWindowSquare, "a[#1]b[[c]"), B({'a', 0x1F, 0xE4, 1, 0x5D, 'b', 0x1F, 0x5B, 'c', ']'}));
  // An unclosed calculation runs to the end; "[" as the last character is dropped.
  EXPECT_EQ(tok(kTokSquare, "t[1"), B({'t', 0x5B, '1', 0x5D}));
  EXPECT_EQ(tok(kTokSquare, "t["), B({'t'}));
  EXPECT_EQ(tok(kTokSquare, "[]"), B({0x5B, 0x5D}));
  // Function 91's byte is "[": as the first token it takes the escaped form.
  const bytes s91 = tok(kTokSquare, "[wherelist(a)]");
  EXPECT_EQ(s91, B({0x5B, 0x7D, 0x00, 0x5B, 0xFF, 1, 0x06, 0x5D}));
  EXPECT_EQ(untok(kTokSquare, s91), "[wherelist(a)]");
  EXPECT_EQ(untok(kTokWindowSquare, tok(kTokWindowSquare, "[wherelist(a)]")), "[wherelist(a)]");
  // Form B opens its calculations with 0x1F: as text the byte is refused,
  // in form A it is text like any other.
  const failure b = fails(kTokWindowSquare, "a\x1F" "b[1]");
  EXPECT_EQ(b.code, kErrTokControlByte);
  EXPECT_EQ(b.start, 1);
  EXPECT_EQ(b.end, 2);
  EXPECT_EQ(tok(kTokSquare, "a\x1F"), B({'a', 0x1F}));
  // Errors of an embedded calculation come back with their place in the text.
  const failure f = fails(kTokSquare, "ab[1+]");
  EXPECT_EQ(f.code, kErrTokOperand);
  EXPECT_EQ(f.start, 5);  // the "]" that ends it
  const failure g = fails(kTokSquare, "ab[1 2]");
  EXPECT_EQ(g.code, kErrTokOperand);
  EXPECT_EQ(g.start, 5);
}

TEST_F(Tok, KeyLists) {
  qRecordKey f1, f2;
  ASSERT_TRUE(f1.convFromText(s255("F1"), 0));
  ASSERT_TRUE(f2.convFromText(s255("F2"), 0));
  EXPECT_EQ(tok(kTokKeyList, "F1 F2"), B({0x15, 0x00, f1.b[0], f1.b[1], f2.b[0], f2.b[1]}));
  EXPECT_EQ(tok(kTokKeyList, "  "), B({0x15, 0x00}));
  EXPECT_EQ(tok(kTokKeyList, "#1"), B({0x15, 0x01, 0xE4, 1}));
  EXPECT_EQ(untok(kTokKeyList, tok(kTokKeyList, "F1 F2")), "F1 F2");
  EXPECT_EQ(untok(kTokKeyList, tok(kTokKeyList, "#1")), "#1");
  failure f = fails(kTokKeyList, "F1 zz");
  EXPECT_EQ(f.code, kErrTokKey);
  EXPECT_EQ(f.start, 3);
  EXPECT_EQ(f.end, 5);
  // Neither a key nor a calculation: the first word.
  f = fails(kTokKeyList, "zz+1 y");
  EXPECT_EQ(f.code, kErrTokKeyCalc);
  EXPECT_EQ(f.start, 0);
  EXPECT_EQ(f.end, 4);
  // Text after a separator is refused, not dropped.
  f = fails(kTokKeyList, "#1,#2");
  EXPECT_EQ(f.code, kErrTokKeyCalc);
  EXPECT_EQ(f.start, 2);
  // A word that reads as the empty key (the byte 0) once went into the list
  // and dropped out of its text; it is refused like any word that is no key.
  f = fails(kTokKeyList, std::string("F1 \0 F2", 7));
  EXPECT_EQ(f.code, kErrTokKey);
  EXPECT_EQ(f.start, 3);
  EXPECT_EQ(f.end, 4);
}

// The stored calculation of a key list can show a lone "[" first: with no
// library open a path whose bracket holds a quoted name shows as "[ //...",
// and "[" alone reads as a key. That text reads back to the same bytes,
// while a typed text whose first word is a key and whose next is none still
// fails at that word.
TEST_F(Tok, AKeyListCalculationShowingABracketFirstReadsBack) {
  // The quote marker of names, as the program starts it, put back after.
  struct markerscope {
    str15 saved = dslash;
    markerscope() { dslash.set("//", kCsetNative); }
    ~markerscope() { dslash = saved; }
  } marker;
  const locptype bare;  // no library open
  auto tokbare = [&](const bytes& text, handle& out, int32_t& s, int32_t& e) {
    return tokcalc(bare, kTokKeyList, kCsetNative, text.data(), static_cast<int32_t>(text.size()), out, s, e);
  };
  const std::string given("[\0\0.[]o\0._]\xCEn'\0e", 16);
  handle stored, shown, again;
  int32_t s = -1, e = -1;
  ASSERT_EQ(tokbare(bytes(given.begin(), given.end()), stored, s, e), 0);
  const bytes first(stored.data(), stored.data() + stored.used());
  ASSERT_GE(first.size(), 2u);
  EXPECT_EQ(first[1], kKeyListCalc);
  uchar cs = 0;
  ASSERT_EQ(untokcalc(bare, kTokKeyList, first.data(), static_cast<int32_t>(first.size()), shown, cs), 0);
  const bytes text(shown.data(), shown.data() + shown.used());
  ASSERT_GE(text.size(), 4u);
  EXPECT_EQ(std::string(text.begin(), text.begin() + 4), "[ //");
  ASSERT_EQ(tokbare(text, again, s, e), 0) << s << ".." << e;
  EXPECT_EQ(bytes(again.data(), again.data() + again.used()), first);
  stored.alloc(0);
  shown.alloc(0);
  again.alloc(0);

  struct {
    const char* text;
    int16_t code;
    int32_t start, end;
  } refused[] = {
      {"a +b", kErrTokKey, 2, 4},        // a key, then a word that is none
      {"[ +b", kErrTokKey, 2, 4},        // a lone bracket typed as a key
      {"[ //x", kErrTokKey, 2, 5},       // no quoted name closes: no calculation's text
      {"F1 //x// zz", kErrTokKey, 3, 8},  // only a bracket opens a path so
  };
  for (const auto& c : refused) {
    const failure f = fails(kTokKeyList, c.text);
    EXPECT_EQ(f.code, c.code) << c.text;
    EXPECT_EQ(f.start, c.start) << c.text;
    EXPECT_EQ(f.end, c.end) << c.text;
  }
  // A bracket key before other keys stays a key list.
  qRecordKey bracket, f1;
  ASSERT_TRUE(bracket.convFromText(s255("["), 0));
  ASSERT_TRUE(f1.convFromText(s255("F1"), 0));
  EXPECT_EQ(tok(kTokKeyList, "[ F1"), B({0x15, 0x00, bracket.b[0], bracket.b[1], f1.b[0], f1.b[1]}));
}

TEST_F(Tok, EventLists) {
  const bytes stream = tok(kTokEventList, "kEvClick,2,,my event");
  EXPECT_EQ(stream, B({0, 0, 5, 0, 0, 2, 8, 'm', 'y', ' ', 'e', 'v', 'e', 'n', 't'}));
  EXPECT_EQ(untok(kTokEventList, stream), "kEvClick,2,my event");
  // A name of 255 characters or more takes the escape form.
  const std::string longname(300, 'n');
  const bytes escaped = tok(kTokEventList, longname);
  ASSERT_EQ(escaped.size(), 303u);
  EXPECT_EQ(escaped[0], 0xFF);
  EXPECT_EQ(escaped[1], 0x01);
  EXPECT_EQ(escaped[2], 0x2C);
  EXPECT_EQ(untok(kTokEventList, escaped), longname);
}

TEST_F(Tok, PlainTextAndOtherKinds) {
  EXPECT_EQ(tok(kTokPlainText, "a+[b"), S("a+[b"));
  EXPECT_EQ(tok(kTokFieldCalc, "a+b"), B({}));
  // SQL text is plain text elements (its own tests cover the rest).
  EXPECT_EQ(tok(kTokSql, "select"), B({35, 0, 6, 's', 'e', 'l', 'e', 'c', 't'}));
}

// ---------------------------------------------------------------- errors

TEST_F(Tok, ErrorsAndTheirRanges) {
  struct {
    std::string text;
    int16_t code;
    int32_t start, end;
  } cases[] = {
      {"a==b", kErrTokComparison, 0, 1},
      {"a=>b", kErrTokComparison, 0, 1},
      {"a><b", kErrTokComparison, 0, 1},
      {"a<<b", kErrTokComparison, 0, 1},
      {"a = = b", kErrTokOperand, 4, 5},
      {"(a)(b)", kErrTokOperand, 3, 4},
      {"1 2", kErrTokOperand, 2, 3},
      {"+1", kErrTokOperand, 0, 1},
      {"a,b", kErrTokSeparator, 2, 3},
      {"len(1,2)", kErrTokSeparator, 6, 7},
      {")", kErrTokUnopened, 0, 1},
      {"(((((((((1)))))))))", kErrTokDepth, 8, 9},
      {"len(len(len(len(len(len(len(len(len(1)))))))))", kErrTokDepth, 32, 36},
      {"(1", kErrTokUnclosed, 2, 3},
      {"'abc", kErrTokString, 1, 4},
      {"pos(,'a')", kErrTokOperand, 4, 5},
      {"pos('a')", kErrTokTooFew, 7, 8},
      {"inrange(1,2)", kErrTokTooFew, 11, 12},
      {"justify(1,2,3)", kErrTokOddCount, 13, 14},
      {"cell(1,2,3)", kErrTokNotName40, 10, 11},
      {"nameof(1)", kErrTokNotName75, 8, 9},
      {"1.2.3", kErrTokNumber, 0, 5},
      {std::string("6\0", 2), kErrTokNumber, 0, 2},
      {"(1]2)", kErrTokNumber, 1, 4},
      {"2abc", kErrTokNumber, 0, 4},
      {"nosuchname", kErrTokNotFound, 0, 10},
      {"a b", kErrTokNotFound, 0, 3},
      // A calculation or a parenthesis that ends on an operator wants an
      // operand it never gets: refused here, not when it runs.
      {"1+", kErrTokOperand, 2, 3},
      {"a-", kErrTokOperand, 2, 3},
      {"-", kErrTokOperand, 1, 2},
      {"1 <> ", kErrTokOperand, 5, 6},
      {"(1+)", kErrTokOperand, 3, 4},
      {"len(a&)", kErrTokOperand, 6, 7},
  };
  for (auto& c : cases) {
    const failure f = fails(kTokCalc, c.text);
    EXPECT_EQ(f.code, c.code) << c.text;
    EXPECT_EQ(f.start, c.start) << c.text;
    EXPECT_EQ(f.end, c.end) << c.text;
  }
  const failure f = fails(kTokCalc, std::string(256, '1'));
  EXPECT_EQ(f.code, kErrTokNumber);
  EXPECT_EQ(f.end, 256);
}

TEST_F(Tok, AcceptedForms) {
  for (const char* text : {"pos('a',)", "date(1)", "date(1,2)", "justify(1,2)", "cell(lst,1,a)", "nameof(a)",
                           "-(-1)", "-a", "1e-5*2", "pos('a',)+1", "lookup(1)", "lookup(1,2,3)"}) {
    int16_t err = -1;
    tok(kTokCalc, text, &err);
    EXPECT_EQ(err, 0) << text;
  }
}

TEST_F(Tok, ParameterCountsUpToOneHundred) {
  // concat takes up to 100 parameters: every count from 1 to 100 is accepted
  // (91 to 99 included), 101 is too many.
  for (int n = 1; n <= 101; ++n) {
    std::string text = "concat(1";
    for (int i = 2; i <= n; ++i) text += ",1";
    text += ")";
    int16_t err = -1;
    int32_t s = 0, e = 0;
    tok(kTokCalc, text, &err, &s, &e);
    if (n <= 100)
      EXPECT_EQ(err, 0) << n;
    else
      EXPECT_EQ(err, kErrTokSeparator) << n;
  }
  // row takes up to 1000.
  std::string text = "row(1";
  for (int i = 2; i <= 995; ++i) text += ",1";
  text += ")";
  int16_t err = -1;
  tok(kTokCalc, text, &err);
  EXPECT_EQ(err, 0);
}

// ---------------------------------------------------------------- untokenising

TEST_F(Tok, UntokeniseShowsCurrentNamesAndDeadReferences) {
  const bytes stream = tok(kTokCalc, "cust+1");
  ASSERT_EQ(stream, B({0xFF, 4, 0x01, '1'}));
  // The local is renamed: the stored calculation shows the new name.
  str255 n = s255("client");
  finfotype info;
  info.type = kInteger;
  short fieldno = 0;
  uchar renamed = 0;
  ASSERT_EQ(tqclientnames::addlocvar(loc, 127, 4, 0, n, info, fieldno, renamed), 0);
  ASSERT_EQ(fieldno, 4);
  EXPECT_EQ(untok(kTokCalc, stream), "client+1");
  // A notation item is shown as its path; one that cannot be rebuilt (an
  // attribute number of 0) as the dead reference.
  EXPECT_EQ(untok(kTokCalc, B({0x7E, 0, 1, 0x08, 0x01})), "$name");
  EXPECT_EQ(untok(kTokCalc, B({0x7E, 0, 1, 0x08, 0x00})), "#???");
  // A reference to a field beyond its table.
  EXPECT_EQ(untok(kTokCalc, B({0xFF, 99})), "#???");
  // An empty stored calculation.
  EXPECT_EQ(untok(kTokCalc, B({})), "");
}

TEST_F(Tok, FileClassPrefixWhenTheLibraryShowsFileNames) {
  declare(kFile, "people", {"name", "town"});
  const bytes stream = tok(kTokCalc, "name+town");
  EXPECT_EQ(stream, B({0x85, 1, 0x01, 0x85, 2}));
  EXPECT_EQ(untok(kTokCalc, stream), "name+town");
  lib.setshowfilenames(1);
  EXPECT_EQ(untok(kTokCalc, stream), "people.name+people.town");
  EXPECT_EQ(tok(kTokCalc, "people.name+people.town"), stream);
  lib.setshowfilenames(0);
}

TEST_F(Tok, RoundTripsInThePointLocale) {
  struct {
    const char* text;
    const char* back;
  } cases[] = {
      {"a + b", "a+b"},
      {"-x", "-x"},
      {"x-1", "x-1"},
      {"'it''s'", "'it''s'"},
      {"\"it's\"", "\"it's\""},
      {"\"say \"\"hi\"\" 'x'\"", "\"say \"\"hi\"\" 'x'\""},
      {"LEN(#1)+1", "len(#1)+1"},
      {"setenv('a', 'b')", "setenv('a','b')"},
      {"1.5E-3 * 2", "1.5e-3*2"},
      {"(a >= b) & (a <> b) | a <= b", "(a>=b)&(a<>b)|a<=b"},
      {"concat(a, 'x', 1000)", "concat(a,'x',1000)"},
      {"selectnames(a, b)", "selectnames(a,b)"},
      {"selectnames()", "selectnames()"},
      {"createnames(a/N, b/NN)", "createnames(a/N,b/NN)"},
      {"wherenames(a, 'or', b)", "wherenames(a,'OR',b)"},
      {"#1*2.5", "#1*2.5"},
      {"len((a))", "len((a))"},
  };
  for (auto& c : cases) EXPECT_EQ(untok(kTokCalc, tok(kTokCalc, c.text)), c.back) << c.text;
  for (const char* text : {"a[#1]b[[c]", "[wherelist(a)] and [len('x]')]", "no brackets", "[a+b]"}) {
    EXPECT_EQ(untok(kTokSquare, tok(kTokSquare, text)), text);
    EXPECT_EQ(untok(kTokWindowSquare, tok(kTokWindowSquare, text)), text);
  }
}

TEST_F(Tok, RoundTripsInTheCommaLocale) {
  localescope locale(',', '.', ';');
  struct {
    const char* text;
    const char* back;
  } cases[] = {
      {"1,5 * a", "1,5*a"},
      {"pos('a'; 'b')", "pos('a';'b')"},
      {"concat(1,5; 2; x)", "concat(1,5;2;x)"},
      {"1.000,25", "1.000,25"},
      {"selectnames(a; b)", "selectnames(a;b)"},
  };
  for (auto& c : cases) EXPECT_EQ(untok(kTokCalc, tok(kTokCalc, c.text)), c.back) << c.text;
  // Stored with "." and 0x13 whatever the locale.
  EXPECT_EQ(tok(kTokCalc, "pos(1,5;2)"), B({18, '1', '.', '5', 0x13, '2', 0x06}));
  EXPECT_EQ(tok(kTokCalc, "1.000,25"), S("1,000.25"));
}

TEST_F(Tok, StreamsReadInAnotherLocale) {
  bytes stream;
  {
    localescope locale(',', '.', ';');
    stream = tok(kTokCalc, "pos(1,5;2)");
  }
  {
    localescope locale('.', ',', ',');
    EXPECT_EQ(untok(kTokCalc, stream), "pos(1.5,2)");
  }
  {
    localescope locale(',', ' ', ';');
    EXPECT_EQ(untok(kTokCalc, S("1,000.25")), "1 000,25");
  }
}

// ---------------------------------------------------------------- examination

TEST_F(Tok, ExaminationMaps) {
  // a + 1: the reference, the operator, the digit, and the end mark.
  EXPECT_EQ(exam(kTokCalc, tok(kTokCalc, "#1 + 1")), B({2, 0, 5, 1, 21, 0, 0, 0}));
  EXPECT_EQ(exam(kTokCalc, tok(kTokCalc, "len('ab')")), B({4, 5, 1, 0, 5, 0, 21, 0, 0, 0}));
  // A function with an embedded list: count, item kind and length, the
  // item code, the reference, the closing byte.
  EXPECT_EQ(exam(kTokCalc, tok(kTokCalc, "selectnames(a)")), B({4, 13, 17, 10, 5, 2, 0, 6, 21, 0, 0, 0}));
  // Square text: literal, brackets, the calculation.
  EXPECT_EQ(exam(kTokSquare, tok(kTokSquare, "t[#1]")), B({1, 5, 2, 0, 5, 21, 0, 0, 0}));
  // Escaped function number.
  EXPECT_EQ(exam(kTokCalc, tok(kTokCalc, "setenv(a,b)")),
            B({5, 4, 0, 2, 0, 5, 2, 0, 5, 21, 0, 0, 0}));
  // Plain text, key lists and event lists.
  EXPECT_EQ(exam(kTokPlainText, S("abc")), B({1, 0, 0, 21, 0, 0, 0}));
  EXPECT_EQ(exam(kTokKeyList, tok(kTokKeyList, "F1")), B({15, 0, 0, 0, 21, 0, 0, 0}));
  EXPECT_EQ(exam(kTokEventList, B({0, 0, 5, 2, 'a', 'b'})), B({5, 0, 0, 0, 16, 0, 21, 0, 0, 0}));
  // An empty stream.
  EXPECT_EQ(exam(kTokCalc, B({})), B({21, 0, 0, 0}));
}

TEST_F(Tok, ExaminationThroughTheClientService) {
  // The value layer asks the installed client service for the map; it is
  // the examination of this engine.
  const bytes stream = tok(kTokCalc, "cust+len('ab')");
  handle map;
  ASSERT_EQ(tqclientsvc::examcalc(loc, kTokCalc, stream.data(), static_cast<int32_t>(stream.size()), map), 0);
  EXPECT_EQ(bytes(map.data(), map.data() + stream.size() + 4), exam(kTokCalc, stream));
  map.alloc(0);
  // A stored calculation rewritten with its literal texts in UTF-8: the
  // string's character and the name text change, every other token stays.
  const bytes stored = B({0xFF, 4, 0x01, 0x27, 0x8E, 'x', 0x27, 0x01, 0x7C, 2, 0x8E, 'c'});
  fldval v;
  v.setcalc(kTokCalc, stored.data(), static_cast<int32_t>(stored.size()));
  ASSERT_EQ(v.convertCalculationToUnicode(loc, nullptr), 0);
  short kind = 0;
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v.getcalc(kind, p, n, lock);
  const uchar e8[1] = {0x8E};
  const CHRconvToEncodedCharacters utf8(1, e8, 1, kCsetNative);
  const bytes u(utf8.data(), utf8.data() + utf8.length());
  ASSERT_GT(u.size(), 1u);
  const bytes expected = B({0xFF, 4, 0x01, 0x27}) + u + B({'x', 0x27, 0x01, 0x7C, static_cast<int>(u.size() + 1)}) +
                         u + B({'c'});
  EXPECT_EQ(bytes(p, p + n), expected);
}

TEST_F(Tok, ExaminingAnItemOfAParameterList) {
  // Item 2 of a list (kind 128 + 1) is read in place: its marks stand at
  // its own bytes.
  const bytes list = tok(11, "1, #1");
  ASSERT_EQ(list, B({2, 1, 1, '1', 2, 2, 0xE4, 1}));
  const bytes map = exam(129, list);
  EXPECT_EQ(map[6], 2);
  EXPECT_EQ(map[8], 21);
  EXPECT_EQ(untok(129, list), "#1");
  EXPECT_EQ(untok(128, list), "1");
  EXPECT_EQ(untok(130, list), "");
}

TEST_F(Tok, NameTextItems) {
  // Event parameters above 99 and constants above 1767 are kept as their names.
  const bytes constant = B({0x7C, 3, 'a', 'b', 'c', 0x01, '1'});
  EXPECT_EQ(untok(kTokCalc, constant), "abc+1");
  EXPECT_EQ(exam(kTokCalc, constant), B({5, 0, 16, 0, 0, 5, 1, 21, 0, 0, 0}));
  EXPECT_EQ(untok(kTokCalc, B({0x7B, 2, 'e', 'v'})), "ev");
  EXPECT_TRUE(checktokens(loc, kTokCalc, constant.data(), static_cast<int32_t>(constant.size())));
}

TEST_F(Tok, NotationMarkerStartsANotationPath) {
  str15 saved = dslash;
  dslash.set("//", kCsetNative);
  // No notation parser answers yet: the path is a name found nowhere.
  failure f = fails(kTokCalc, "a+//x.y//");
  EXPECT_EQ(f.code, kErrTokNotFound);
  EXPECT_EQ(f.start, 2);
  dslash.set("", kCsetNative);
  f = fails(kTokCalc, "a+//x");
  EXPECT_EQ(f.code, kErrTokOperand);
  dslash = saved;
}

TEST_F(Tok, TextInAnotherCharacterSet) {
  // Text in the platform set is converted to the native set first.
  const std::string text = "'\x8E'";
  bytes platform = B({0x27, 0x8E, 0x27});
  handle out;
  int32_t s = 0, e = 0;
  ASSERT_EQ(tokcalc(loc, kTokCalc, kCsetPlatform, platform.data(), 3, out, s, e), 0);
  str255 expected;
  expected.set(platform.data() + 1, 1, kCsetPlatform);
  expected.convcset(kCsetNative);
  ASSERT_EQ(out.used(), 3);
  EXPECT_EQ(out.data()[1], expected[1]);
  out.alloc(0);
}

TEST_F(Tok, TokenReader) {
  const bytes stream = tok(kTokCalc, "len('a''b')+selectnames(a)-setenv(#1,x)*1.5");
  std::vector<toktype> types;
  std::vector<int32_t> lengths;
  for (int32_t pos = 0; pos < static_cast<int32_t>(stream.size());) {
    calctoken t;
    ASSERT_TRUE(readcalctoken(loc, stream.data(), pos, static_cast<int32_t>(stream.size()), t));
    types.push_back(t.type);
    lengths.push_back(t.len);
    if (t.type == toktype::string) {
      EXPECT_EQ(bytes(stream.begin() + t.datapos, stream.begin() + t.datapos + t.datalen), S("a''b"));
    }
    if (t.type == toktype::function && t.fn == 87) {
      EXPECT_EQ(t.datalen, 6);
    }
    if (t.type == toktype::function && t.fn == 200) {
      EXPECT_EQ(t.len, 3);
    }
    if (t.type == toktype::fieldRef && t.file == 100) {
      EXPECT_EQ(t.field, 1);
    }
    pos += t.len;
  }
  const std::vector<toktype> expected = {
      toktype::function, toktype::string, toktype::op,       toktype::op, toktype::function, toktype::op,
      toktype::op,       toktype::function, toktype::fieldRef, toktype::op, toktype::fieldRef, toktype::op,
      toktype::op,       toktype::number};
  EXPECT_EQ(types, expected);
  calctoken t;
  EXPECT_FALSE(readcalctoken(loc, stream.data(), 0, 0, t));
  EXPECT_EQ(t.type, toktype::end);
  const bytes cut = B({0x7F, 0, 0, 0});
  EXPECT_FALSE(readcalctoken(loc, cut.data(), 0, 4, t));
  EXPECT_EQ(t.type, toktype::bad);
  for (int b = 0; b < 256; ++b) {
    const bool special = b <= 14 || b == 19 || b == 25 || b == 0x27 || b == '.' || (b >= '0' && b <= '9') ||
                         b == 0x54 || b == 0x5D || b >= 0x7B;
    EXPECT_EQ(isfunctionbyte(static_cast<uchar>(b)), !special) << b;
  }
}

// ---------------------------------------------------------------- outside bytes

TEST_F(Tok, EveryTokenisedFormPassesTheCheck) {
  const struct {
    short kind;
    const char* text;
  } cases[] = {
      {kTokCalc, "a+b*(len('x')-1.5e-3)"}, {kTokCalc, "selectnames(a,b)"}, {kTokCalc, "setenv('a','b')"},
      {kTokSquare, "x[a]y[[z"},           {kTokWindowSquare, "x[a]y"},     {kTokKeyList, "F1 F2"},
      {kTokKeyList, "#1"},                {kTokEventList, "kEvClick,x"},  {11, "1,2,a"},
      {5, "a (1,2)"},                     {3, "a,b/5"},                    {7, "between 1 and 2"},
      {kTokPlainText, "any"},             {63, "w/centred (1,2)"},         {63, "w"},
      {63, "(1)"},                        {65, "go (1)"},                  {8, "1,2"},
      {61, "a/NN,b"},                     {10, "'or',a/Q"},                {64, "[a],b"},
  };
  for (auto& c : cases) {
    const bytes b = tok(c.kind, c.text);
    EXPECT_TRUE(checktokens(loc, c.kind, b.data(), static_cast<int32_t>(b.size()))) << c.text;
  }
  // Forms cut short or with a wrong length fail.
  const bytes bad[] = {B({0x27, 'a'}),        B({0x7F, 0, 0}),    B({0x7B, 5, 'a'}), B({0x7D, 0}),
                       B({0x57, 2, 12, 3, 2}), B({5, 0xE4, 1}),     B({6}),            B({0x5D}),
                       B({0x11, 0xE4, 1}),     B({0x7E, 0})};
  for (auto& b : bad) EXPECT_FALSE(checktokens(loc, kTokCalc, b.data(), static_cast<int32_t>(b.size())));
  // A text that merely starts with 0x01.
  const bytes text = S("\x01" "abc");
  EXPECT_FALSE(checktokens(loc, kTokCalc, text.data(), static_cast<int32_t>(text.size())));
}

TEST_F(Tok, NestingIsBounded) {
  // Calculations inside embedded lists inside calculations: the nesting
  // counts like parentheses, in text and in stored bytes alike.
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "selectnames(";
  const failure f = fails(kTokCalc, text);
  EXPECT_EQ(f.code, kErrTokDepth);
  EXPECT_EQ(f.start, 8 * 12);
  // Stored bytes nested 10,000 deep (each level a function 87 whose list
  // holds one calculation item): read without exhausting the stack, and
  // refused by the check.
  bytes deep = B({0xE4, 1});
  for (int i = 0; i < 10000; ++i) {
    const int32_t n = static_cast<int32_t>(deep.size());
    bytes level = n > 255 ? B({0x57, 1, 0x81, n >> 8, n & 0xFF}) : B({0x57, 1, 1, n});
    deep = level + deep + B({0x06});
  }
  ASSERT_LE(deep.size(), 65535u + 6);
  const std::string shown = untok(kTokCalc, deep);
  EXPECT_NE(shown.find("#???"), std::string::npos);
  EXPECT_EQ(exam(kTokCalc, deep).size(), deep.size() + 4);
  EXPECT_FALSE(checktokens(loc, kTokCalc, deep.data(), static_cast<int32_t>(deep.size())));
}

TEST_F(Tok, ReadersNeverLeaveTheirBytes) {
  // Every prefix of well-formed streams, and random mutations of them, are
  // read by the untokeniser, the examiner, the check and the list reader
  // without reading outside the bytes (the sanitizers watch).
  std::vector<std::pair<short, bytes>> seeds;
  for (const char* t : {"a+b*(len('x')-1.5e-3)", "selectnames(a,b/Q)", "setenv('a','b')", "\"q\"\"\"",
                        "createnames(a/N)"})
    seeds.emplace_back(kTokCalc, tok(kTokCalc, t));
  seeds.emplace_back(kTokSquare, tok(kTokSquare, "x[a]y[[z"));
  seeds.emplace_back(7, tok(7, "between 1 and 2,in (1,2),='x'"));
  seeds.emplace_back(63, tok(63, "w/centred (1,2)"));
  seeds.emplace_back(kTokEventList, tok(kTokEventList, "kEvClick,x"));
  seeds.emplace_back(kTokKeyList, tok(kTokKeyList, "#1+1"));
  std::mt19937 rng(12345);
  for (auto& [kind, seed] : seeds) {
    for (int round = 0; round < 400; ++round) {
      bytes b = seed;
      if (round < static_cast<int>(seed.size())) {
        b.resize(static_cast<std::size_t>(round));
      } else if (!b.empty()) {
        for (int k = 0; k < 3; ++k) b[rng() % b.size()] = static_cast<uchar>(rng());
      }
      // Copy into an exact-size block so that an overread is caught.
      std::vector<uchar> exact(b);
      const int32_t n = static_cast<int32_t>(exact.size());
      const short kinds[] = {kind, kTokCalc, kTokSquare, 3, 7, 63, kTokEventList, kTokKeyList, 130};
      for (short k : kinds) {
        handle out;
        uchar cs = 0;
        untokcalc(loc, k, exact.data(), n, out, cs);
        out.alloc(0);
        handle map;
        examcalc(loc, k, exact.data(), n, map);
        ASSERT_GE(map.size(), n + 4);
        map.alloc(0);
        checktokens(loc, k, exact.data(), n);
      }
      short ik = 0;
      int32_t off = 0, len = 0;
      for (short i = 1; i <= 3; ++i)
        if (getparmlistitem(i, exact.data(), n, ik, off, len, 1)) {
          EXPECT_LE(off + len, n);
        }
    }
  }
}

TEST_F(Tok, NotationPathsComeBackAsTheirText) {
  for (const char* text : {"$cinst.$name", "a+$root.$libs"}) {
    const bytes b = tok(kTokCalc, text);
    EXPECT_EQ(untok(kTokCalc, b), text);
    const bytes map = exam(kTokCalc, b);
    EXPECT_EQ(map.size(), b.size() + 4);
  }
}

// The text of a calculation tokenises again to the same bytes. Where two
// tokens written side by side would read as something else, a blank keeps
// them apart; nowhere else does the text change.
TEST_F(Tok, NeighbouringTokensStayApartInTheirText) {
  str15 saved = dslash;
  dslash.set("//", kCsetNative);
  const struct {
    const char* text;
    const char* back;
    short kind = kTokCalc;
  } cases[] = {
      // The division operator before a quoted name ("~" is no name unquoted)
      // once ran into the opening marker: "a///~//.$name" opens the quote one
      // character early.
      {"a / //~//.$name", "a/ //~//.$name"},
      {"$cinst.//~// / //~//.$name", "$cinst.//~/// //~//.$name"},
      // A name ending in "/" takes the strict quote, closed by the marker
      // and byte 31.
      {"a / //\x1Fx///\x1F.$name", "a/ //\x1Fx///\x1F.$name"},
      // A quoted name before the operator closes its quote first: no blank.
      {"$cinst.//~// / a", "$cinst.//~///a"},
      {"$cinst.//~// * //~//.$name", "$cinst.//~//*//~//.$name"},
      // Operators beside operators read back as they were.
      {"a - -b", "a--b"},
      {"a / -b", "a/-b"},
      {"a < -b", "a<-b"},
      {"-(-a)", "-(-a)"},
      {"a/(b)", "a/(b)"},
      // A bracket of a name whose calculation starts with a quoted name: the
      // marker right after "[" would quote the bracket itself.
      {"$cinst.x[ //~//.$name]", "$cinst.x[ //~//.$name]"},
      {"$cinst.x[//a]", "$cinst.x[//a]"},
      // A name of digits alone is quoted: unquoted it reads back as an
      // ident number.
      {"$cinst.//123// / 2", "$cinst.//123///2"},
      // In square-bracket text a calculation that is a bracketed name once
      // ran into its opening "[" and made the escaped "[[".
      {"a[ [1]]", "a[ [1]]", kTokSquare},
      {"a[ [1]]", "a[ [1]]", kTokWindowSquare},
      {"a[[[1]]", "a[[[1]]", kTokSquare},
      // A Do method head ending in "[": square-bracket text drops that
      // character, so it no longer makes the head square-bracket text (whose
      // text read back as a plain target, another head).
      {"x[", "x[", kListDoMethod},
      {"x[a]", "x[a]", kListDoMethod},
      // Nor before the "(" of its items, where the head is shown with a
      // blank after it: that blank made it square-bracket text the second
      // time (whose text read back without the "[").
      {"x[(1)", "x[ (1)", kListDoMethod},
      {"x[  (1)", "x[ (1)", kListDoMethod},
      {"#0#[(#S1*0,44)", "#0#[ (#S1*0,44)", kListDoMethod},
      // A list of a head alone that shows nothing once had an empty text,
      // which holds no list at all.
      {")", "()", kListSquareHead},
      {"()", "()", kListSquareHead},
      {"()", "()", kListHiddenHead},
      // A head alone whose text ends in ")": without the empty parentheses
      // that ")" read as the list's own ("len" with the item "a").
      {"len(a)()", "len(a)()", kListCalcHead},
      {"len(a) (1)", "len(a) (1)", kListCalcHead},
      // Empty parentheses of kind 62 hold a list without items, whose text
      // was empty.
      {"()", "()", kListCalcs62},
      {" ( ) ", "()", kListCalcs62},
      {"len(a)( )", "len(a)()", kListCalcHead},
      // A field list item that is a quoted name: the quote marker begins
      // with "/", which also starts the item's qualifier, and the reader
      // stopped at it (822).
      {"//~//.$name", "//~//.$name", kListFields},
      {"-//~//.$name", "-//~//.$name", kListFields},
      {"$cinst.~ /3", "$cinst.//~///3", kListFields},
      {"//a~//.$name/Q", "//a~//.$name/Q", kListQuotedFields},
      {"//~//.$name/q", "//~//.$name/Q", kListSelectFields},
      {"$cinst.~/NN,//~//.$name", "$cinst.//~///NN,//~//.$name", kListCreateFields},
      {"$cinst.//\x1F'x///\x1F/N", "$cinst.//\x1F'x///\x1F/N", kListCreateFields},
      // Quote characters inside a quoted name are no string quotes: the
      // scan for a list's opening parenthesis took them for one (809).
      {"len(a)($cinst.//'x//)", "len(a) ($cinst.//'x//)", kListCalcHead},
      {"x($cinst.//\"x//,1)", "x ($cinst.//\"x//,1)", kListSquareHead},
      {"($cinst.//a'//+'b//')", "($cinst.//a'//+'b//')", kListHiddenHead},
      {"($cinst.//'x//)", "$cinst.//'x//", kListCalcs62},
      {"len(a)($cinst.//\x1F'(x///\x1F)", "len(a) ($cinst.//\x1F'(x///\x1F)", kListCalcHead},
      // Nor is a quote inside a name (only where an operand begins does a
      // quote open a string), nor a doubled quote inside a string.
      {"($cinst.x'y)", "($cinst.//x'y//)", kListHiddenHead},
      {"len('a''(')(1)", "len('a''(') (1)", kListCalcHead},
      // The head of square-bracket text is literal outside its brackets:
      // its quotes and markers open nothing.
      {"'a//b(1)", "'a//b (1)", kListSquareHead},
      {"x//[ '(' ]//'y(1,$cinst.//'z//)", "x//['(']//'y (1,$cinst.//'z//)", kListSquareHead},
      // A marker inside a string is no marker.
      {"len('//(')(a,'//')", "len('//(') (a,'//')", kListCalcHead},
      // A literal head with parentheses of its own: a marker inside them
      // quoted the list's "(" together with the text up to a quoted name
      // among the items (837). The list opens at the first "(" whose rest
      // reads as a calculation closed by the last ")".
      {"(x//y()($cinst.//'z//)", "(x//y() ($cinst.//'z//)", kListOpenWindow},
      {"(x//y()($cinst.//'z//)", "(x//y() ($cinst.//'z//)", kListSquareHead},
      {"(//($cinst.//'z//)", "(// ($cinst.//'z//)", kListSquareHead},
      {"a(b)c('x(y')", "a(b)c ('x(y')", kListSquareHead},
      {"(low.r.RE//C0''E()(L'CE('1')(#28))", "(low.r.RE//C0''E() (//L'CE//('1')(#28))", kListOpenWindow},
      // After a name's "]" the name goes on as its own text, a marker
      // that never closes and a quote with it: they kept the list's "("
      // from opening it.
      {"a[]//)", "(a[]//)", kListSquareHead},
      {"a[]//)", "(a[]//)", kListCalcHead},
      {"x.a[]o'//y)", "(x.a[]o'//y)", kListOpenWindow},
      {"a[]o'n//)", "(a[]o'n//)", kListCalcHead},
      // A name that goes on to a "[" is read again as bracket text, where a
      // marker before the bracket is two characters of the name: the list
      // reader took it for a quote and the ")" after the "[" for the end.
      {"//.//[)//)", "(//.//[)//)", kListCalcHead},
      // Only the same name: after its separator another name begins.
      {"(y($cinst.//'z//.b[]c)())", "(y($cinst.//'z//.b[]c)())", kListOpenWindow},
      // A Do method's target is text: a marker in it pairs with none of the
      // items' markers (it took the list's "(" into a quoted name).
      {"x//y($cinst.//'z//)", "x//y ($cinst.//'z//)", kListDoMethod},
      // The window mode is a word after "/" in the head's text, never inside
      // one of its calculations: the name shown as "//centred~//" there
      // read as the mode "centred".
      {"x[$cinst.//centred~//]", "x[$cinst.//centred~//]", kListOpenWindow},
      // A quote inside such a name opens no string there either: the search
      // took the name's "'" for one and found the mode inside the name.
      {"x[$cinst.//centred'//]", "x[$cinst.//centred'//]", kListOpenWindow},
      {"x[$cinst.//a'//+'/centred']", "x[$cinst.//a'//+'/centred']", kListOpenWindow},
      {"x['/centred']/Centred", "x['/centred']/centred", kListOpenWindow},
      {"x/ centred", "x/centred", kListOpenWindow},
  };
  for (auto& c : cases) {
    const std::string text = c.text, back = c.back;
    const bytes stream = tok(c.kind, text);
    EXPECT_FALSE(stream.empty()) << text;
    const std::string shown = untok(c.kind, stream);
    EXPECT_EQ(shown, back) << text;
    EXPECT_EQ(tok(c.kind, shown), stream) << text;
  }
  // A name longer than 255 characters is shown whole: cut, it read back as
  // another name.
  const std::string longname = "$cinst.//" + std::string(300, '~') + "//";
  EXPECT_EQ(untok(kTokCalc, tok(kTokCalc, longname)), longname);
  // A list text of blanks only holds nothing, as the empty text does (it
  // once held an empty item, whose text is empty).
  for (short kind : {kListHiddenHead, kListCalcs, kListDoMethod}) EXPECT_EQ(tok(kind, "   "), bytes()) << kind;
  // Blanks between a Do method head and its "(" are no part of the head.
  EXPECT_EQ(tok(kListDoMethod, "x[ (1)"), tok(kListDoMethod, "x[(1)"));
  EXPECT_EQ(tok(kListDoMethod, "x  (1)"), tok(kListDoMethod, "x(1)"));
  dslash = saved;
}

// Blanks before a path are no part of its first name, as a calculation,
// which skips them before every operand, reads it: a first name that kept
// them (here square-bracket text) made a chain whose text read back as
// another chain.
TEST_F(Tok, BlanksBeforeAPathAreNoPartOfItsFirstName) {
  str255 terms;
  terms.set("+-*/><=&|),]", kCsetNative);
  auto chain = [&](const std::string& text) {
    tqitemref* item = nullptr;
    int32_t end = static_cast<int32_t>(text.size()), es = 0, ee = 0;
    const int16_t err = tqitemref::setfromfullname(nullptr, item, loc, kCsetNative,
                                                   reinterpret_cast<const uchar*>(text.data()), 0, end, &terms, es,
                                                   ee, 0);
    bytes token;
    int32_t len = 0;
    if (err == 0 && item != nullptr && item->fulltoken(loc, 70000, nullptr, len, 0)) {
      token.resize(static_cast<std::size_t>(len));
      if (!item->fulltoken(loc, len, token.data(), len, 0)) token.clear();
    }
    delete item;
    return token;
  };
  // The second path, control bytes and NULs before a bracket, is the one
  // that showed the fault.
  const std::string paths[] = {"x[1]y", std::string("\x0e\0 \xcb\0\0[1]y", 10), "$cinst.$name"};
  for (const std::string& path : paths) {
    const bytes alone = chain(path);
    ASSERT_FALSE(alone.empty()) << path;
    EXPECT_EQ(chain(" " + path), alone) << path;
    EXPECT_EQ(chain("   " + path), alone) << path;
    // The chain's text tokenises back to the chain.
    EXPECT_EQ(tok(kTokCalc, untok(kTokCalc, alone)), alone) << path;
  }
  // Blanks after a separator stay: they begin a name of their own.
  EXPECT_NE(chain("$root. x[1]y"), chain("$root.x[1]y"));
}

TEST_F(Tok, PathsLongerThanATokenCanHoldAreRefusedAsTheyAreRead) {
  // A chain's token holds at most 255 items (the root and 254 names here).
  // A longer path is refused, however long: a name of 200,000 components
  // once overflowed the stack while its token was written, after every
  // item had been made. The names name no variable: a variable's name
  // after the root is found through its group, which joins the chain.
  auto path = [](int items) {
    std::string t = "$root";
    for (int i = 1; i < items; ++i) t += ".z";
    return t;
  };
  int16_t err = 0;
  EXPECT_FALSE(tok(kTokCalc, path(254), &err).empty());
  EXPECT_EQ(err, 0);
  // The text of a path is written whole: cut to 255 characters it read
  // back as a shorter path.
  EXPECT_EQ(untok(kTokCalc, tok(kTokCalc, path(254))), path(254));
  for (int items : {255, 256, 200000}) {
    int32_t es = -1, ee = -1;
    EXPECT_TRUE(tok(kTokCalc, path(items), &err, &es, &ee).empty()) << items;
    EXPECT_EQ(err, 835) << items;
  }
}

TEST_F(Tok, AStoredPathWithAnUnnamedAttributeReadsAsDead) {
  // $root.<attribute 439>.$name: attribute 439 has no name. Leaving it out
  // of the text gave "$root.$name", which tokenises to another path.
  tqitemref* root = tqitemref::makeroot();
  ASSERT_NE(root, nullptr);
  tqitemref* unnamed = root->makeattitem(loc, 439, 0);
  ASSERT_NE(unnamed, nullptr);
  tqitemref* leaf = unnamed->makeattitem(loc, 1, 0);  // $name
  ASSERT_NE(leaf, nullptr);
  std::vector<uchar> token(256);
  int32_t len = 0;
  ASSERT_TRUE(leaf->fulltoken(loc, static_cast<int32_t>(token.size()), token.data(), len, 0));
  delete leaf;
  token.resize(static_cast<std::size_t>(len));
  EXPECT_EQ(untok(kTokCalc, token), "#???");
  // A path whose items all have names reads back to itself.
  EXPECT_EQ(untok(kTokCalc, tok(kTokCalc, "$root.$name")), "$root.$name");
}

}  // namespace
