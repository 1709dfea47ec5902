// The evaluator, its entry points, the evaluation stack and the compiler,
// over hand-written token streams and a transaction of our own that keeps
// a few variables.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "core/data/cdeftype.h"
#include "core/data/lsttype.h"
#include "core/text/machine.h"
#include "core/util/fldfnxn.h"
#include "core/util/resources.h"
#include "data/dfengine.h"
#include "engine/calc/calchead.h"
#include "engine/calc/calcrec.h"
#include "engine/calc/fnpriv.h"
#include "engine/calc/tokens.h"
#include "engine/tstack.h"
#include "library/appfile.h"

namespace {

// A transaction whose variables live in a map keyed by (file, field). The
// field 127/99 reads the line the transaction is bound to.
class faketrans : public tqtrans {
 public:
  std::map<std::pair<int32_t, int16_t>, exfldval> vars;
  // Variables of a fixed width: a text stored there keeps that many bytes.
  std::map<std::pair<int32_t, int16_t>, int32_t> widths;
  int puts = 0;

  int16_t getfval(fldfnxn& ref, ffttype t, short sub, fldval& out) override {
    if (ref.fn == kFnLocalVar && ref.xn == 99) {
      out.setlong(shadowln());
      return 0;
    }
    auto it = vars.find({ref.fn, ref.xn});
    if (it == vars.end()) {
      out.setempty(fftAnyChar, 0);
      return 0;
    }
    out = it->second;
    if (t != 127) out.conv(t, sub);
    return 0;
  }
  int16_t putfval(fldfnxn& ref, fldval& v, uchar) override {
    ++puts;
    exfldval& slot = vars[{ref.fn, ref.xn}];
    slot = qnil;
    slot.makefrom(v);
    slot.makemine1();
    auto width = widths.find({ref.fn, ref.xn});
    if (width != widths.end() && slot.gettype() == kCharacter && slot.getbinlen() > width->second)
      slot.substr(1, width->second);
    return 0;
  }
  bool getfvalp(fldfnxn& ref, fldval*& out, uchar, uchar, uchar) override {
    auto it = vars.find({ref.fn, ref.xn});
    out = it == vars.end() ? nullptr : &it->second;
    return out != nullptr;
  }
  bool getchain(fldfnxn&, fldfnxn&, uchar) override { return false; }
};

using bytes = std::string;
bytes B(std::initializer_list<int> v) {
  bytes s;
  for (int c : v) s.push_back(static_cast<char>(c));
  return s;
}
// Local variable n as a short reference token.
bytes var(int n) { return B({0xFF, n}); }
bytes str(const char* s) { return "'" + bytes(s) + "'"; }
bytes fn(int n) { return n <= 124 ? B({n}) : B({0x7D, n >> 8, n & 0xFF}); }
const bytes ADD = B({1}), SUB = B({2}), MUL = B({3}), DIV = B({4}), OPEN = B({5}), CLOSE = B({6}), GT = B({7}),
            LT = B({8}), EQ = B({10}), AND = B({13}), OR = B({14}), SEP = B({19}), NEG = B({25});

const uchar* U(const bytes& s) { return reinterpret_cast<const uchar*>(s.data()); }

class CalcEval : public ::testing::Test {
 protected:
  faketrans trans;
  locptype loc;

  int16_t eval(const bytes& tokens, exfldval& out, short kind = kTokCalc) {
    out = qnil;
    return evalcalc(&trans, loc, kind, U(tokens), static_cast<int32_t>(tokens.size()), 127, 255, out);
  }
  double num(const bytes& tokens, int16_t* err = nullptr) {
    exfldval v;
    const int16_t e = eval(tokens, v);
    if (err) *err = e;
    double x;
    short dp;
    v.getnum(x, dp);
    return x;
  }
  std::string text(const bytes& tokens, int16_t* err = nullptr) {
    exfldval v;
    const int16_t e = eval(tokens, v);
    if (err) *err = e;
    str255 s;
    v.getchar(s, 0);
    return std::string(s.view());
  }
  void setvar(int n, int32_t v) { trans.vars[{kFnLocalVar, static_cast<int16_t>(n)}].setlong(v); }
  void setvar(int n, const char* s) {
    trans.vars[{kFnLocalVar, static_cast<int16_t>(n)}].setchar(kCsetNative, reinterpret_cast<const uchar*>(s),
                                                                 static_cast<int32_t>(std::strlen(s)), 0);
  }
  // Evaluates the stream and its compiled form; both must agree.
  void both(const bytes& tokens, exfldval& fromstream, exfldval& fromcompiled, int16_t& e1, int16_t& e2) {
    e1 = eval(tokens, fromstream);
    uchar* compiled = nullptr;
    int32_t n = 0;
    short kind = 0;
    makecalc(1, loc, kTokCalc, U(tokens), static_cast<int32_t>(tokens.size()), kind, compiled, n, 0);
    fromcompiled = qnil;
    e2 = evalcalc(&trans, loc, kind, compiled, n, 127, 255, fromcompiled);
    disposecalc(kind, compiled, n, 1);
  }
};

struct numcase {
  const char* name;
  bytes tokens;
  double value;
  ffttype type;
};

TEST_F(CalcEval, PrecedenceAndTypesStreamAndCompiled) {
  const numcase cases[] = {
      {"2+3*4", "2" + ADD + "3" + MUL + "4", 14, kNumber},
      {"(2+3)*4", OPEN + "2" + ADD + "3" + CLOSE + MUL + "4", 20, kNumber},
      {"10-4-3", "10" + SUB + "4" + SUB + "3", 3, kInteger},
      {"-2*3", NEG + "2" + MUL + "3", -6, kNumber},
      {"1<2&3>4", "1" + LT + "2" + AND + "3" + GT + "4", 0, kInteger},
      {"1|0&0", "1" + OR + "0" + AND + "0", 0, kInteger},
      {"7/2", "7" + DIV + "2", 3.5, kNumber},
      {"2147483647+1", "2147483647" + ADD + "1", 2147483648.0, kNumber},
      {"-2147483647-10", NEG + "2147483647" + SUB + "10", -2147483657.0, kNumber},
      {"'abc'='abc'", str("abc") + EQ + str("abc"), 1, kInteger},
      {"'abc'>'abd'", str("abc") + GT + str("abd"), 0, kInteger},
      {"(2+3 unclosed", OPEN + "2" + ADD + "3", 5, kInteger},
      {"1.25+1", "1.25" + ADD + "1", 2.25, kNumber},
      {"len('hello')", fn(17) + str("hello") + CLOSE, 5, kInteger},
      {"abs(-5)", fn(16) + NEG + "5" + CLOSE, 5, kInteger},
      {"abs(-2.5)*2", fn(16) + NEG + "2.5" + CLOSE + MUL + "2", 5, kNumber},
      {"min(5,2,9)", fn(70) + "5" + SEP + "2" + SEP + "9" + CLOSE, 2, kInteger},
      {"max(5,2,9)", fn(71) + "5" + SEP + "2" + SEP + "9" + CLOSE, 9, kInteger},
      {"pos('c','abcd')", fn(18) + str("c") + SEP + str("abcd") + CLOSE, 3, kInteger},
      {"lastpos('a','banana')", fn(189) + str("a") + SEP + str("banana") + CLOSE, 6, kInteger},
      {"asc('abc',0)", fn(44) + str("abc") + SEP + "0" + CLOSE, -1, kInteger},
      {"asc('abc',2)", fn(44) + str("abc") + SEP + "2" + CLOSE, 'b', kInteger},
      {"not(0)", fn(15) + "0" + CLOSE, 1, kInteger},
      {"int(-2.7)", fn(23) + NEG + "2.7" + CLOSE, -2, kNumber},
      {"cos(60)", fn(62) + "60" + CLOSE, 0.5, kNumber},
      {"fact(200)=fact(100)", fn(74) + "200" + CLOSE + EQ + fn(74) + "100" + CLOSE, 1, kInteger},
      {"between(5,1,9)", fn(22) + "5" + SEP + "1" + SEP + "9" + CLOSE, 1, kInteger},
      {"isnull(1)", fn(95) + "1" + CLOSE, 0, kInteger},
  };
  for (const numcase& c : cases) {
    exfldval a, b;
    int16_t e1, e2;
    both(c.tokens, a, b, e1, e2);
    EXPECT_EQ(e1, 0) << c.name;
    EXPECT_EQ(e2, 0) << c.name << " compiled";
    for (exfldval* v : {&a, &b}) {
      double x;
      short dp;
      v->getnum(x, dp);
      EXPECT_NEAR(x, c.value, 1e-9 * (1 + std::fabs(c.value))) << c.name;
      EXPECT_EQ(v->gettype(), c.type) << c.name;
    }
  }
}

TEST_F(CalcEval, DivisionKeepsFloatCodeAndFollowsTheLibraryFlag) {
  exfldval v;
  ASSERT_EQ(eval("7" + DIV + "2", v), 0);
  EXPECT_EQ(v.getsubtype(), kFloatdp);

  // No valid library: division by zero is an error.
  EXPECT_EQ(eval("4" + DIV + "0", v), kErrCalcDivZero);
  tqappfile lib;
  loc.app = &lib;
  lib.setcalcerrors(false);
  traceClear();
  ASSERT_EQ(eval("4" + DIV + "0", v), 0);
  double x;
  short dp;
  v.getnum(x, dp);
  EXPECT_EQ(x, 1e100);
  EXPECT_TRUE(traceLines().empty());
  lib.setcalcerrors(true);
  EXPECT_EQ(eval("4" + DIV + "0", v), kErrCalcDivZero);
  // The evaluator logged it once in the debugger's trace log (the general
  // entry does not log again): the calculation, a tab, the message.
  const std::vector<std::string> lines = traceLines();
  ASSERT_EQ(lines.size(), 1u);
  str255 message;
  rstr(kErrCalcDivZero, message, kCsetNative);
  EXPECT_NE(lines[0].find("4/0\t" + std::string(message.view())), std::string::npos) << lines[0];
  traceClear();
  loc.app = nullptr;
}

// A text whose calculations are evaluated by the evaluator (square-bracket
// text, a key list made by a calculation) logs each error once: the
// evaluator's line, not a second one for the text around it. An error the
// evaluator never saw (the key list's text does not tokenise) is logged by
// the entry.
TEST_F(CalcEval, ErrorsInsideTextsAreLoggedOnce) {
  tqappfile lib;
  loc.app = &lib;
  lib.setcalcerrors(true);
  const bytes divide = bytes("4") + DIV + "0";
  str255 text;
  rstr(kErrCalcDivZero, text, kCsetNative);
  const std::string message(text.view());
  struct logcase {
    const char* name;
    bytes tokens;
    short kind;
    int16_t error;
    size_t lines;
  };
  const logcase cases[] = {
      {"square bracket", "a [" + divide + "] b", kTokSquare, kErrCalcDivZero, 1},
      {"two failing brackets", "[" + divide + "]-[" + divide + "]", kTokSquare, kErrCalcDivZero, 2},
      {"window square bracket", "a " + B({kWindowSquareOpen}) + divide + "] b", kTokWindowSquare, kErrCalcDivZero, 1},
      {"key list by calculation", B({0x15, kKeyListCalc}) + divide, kTokKeyList, kErrCalcDivZero, 1},
      {"key list text that does not tokenise", B({0x15, kKeyListCalc}) + str("1+"), kTokKeyList, kErrTokOperand, 1},
  };
  for (const logcase& c : cases) {
    traceClear();
    exfldval v;
    EXPECT_EQ(eval(c.tokens, v, c.kind), c.error) << c.name;
    const std::vector<std::string> lines = traceLines();
    EXPECT_EQ(lines.size(), c.lines) << c.name;
    // A division's line names the calculation that failed, not the whole
    // text.
    if (c.error == kErrCalcDivZero) {
      for (const std::string& line : lines) EXPECT_NE(line.find("4/0\t" + message), std::string::npos) << line;
    }
  }
  traceClear();
  loc.app = nullptr;
}

TEST_F(CalcEval, TextFunctionsAndLiterals) {
  EXPECT_EQ(text(fn(21) + str("ab") + SEP + str("cd") + SEP + "5" + CLOSE), "abcd5");
  EXPECT_EQ(text(B({0x27, 'i', 't', 0x27, 0x27, 's', 0x27})), "it's");
  EXPECT_EQ(text(B({0x27, 0x01, 'x', 0x27})), "x");
  EXPECT_EQ(text(fn(43) + "65" + SEP + "300" + SEP + "66" + CLOSE), "AB");
  EXPECT_EQ(text(fn(24) + str("abcdef") + SEP + "2" + SEP + "3" + CLOSE), "bcd");
  EXPECT_EQ(text(fn(174) + str("abcdef") + SEP + "2" + CLOSE), "ab");
  EXPECT_EQ(text(fn(175) + str("abcdef") + SEP + "2" + CLOSE), "ef");
  EXPECT_EQ(text(fn(37) + "2.346" + SEP + "2" + CLOSE), "2.35");
  // Choice by a 0-based index; outside the parameters an empty value.
  EXPECT_EQ(text(fn(69) + "1" + SEP + str("a") + SEP + str("b") + SEP + str("c") + CLOSE), "b");
  EXPECT_EQ(text(fn(69) + "3" + SEP + str("a") + SEP + str("b") + SEP + str("c") + CLOSE), "");
  EXPECT_EQ(text(fn(69) + NEG + "1" + SEP + str("a") + SEP + str("b") + CLOSE), "");
}

TEST_F(CalcEval, VariablesNullsAndReferences) {
  setvar(1, 2);
  setvar(2, 3);
  setvar(3, 4);
  EXPECT_EQ(num(var(1) + MUL + var(2) + ADD + var(3)), 10);
  trans.vars[{kFnLocalVar, 4}].setnull(kInteger, 0);
  exfldval v;
  ASSERT_EQ(eval(var(4) + ADD + "1", v), 0);
  EXPECT_TRUE(v.isnull());
  EXPECT_EQ(v.gettype(), kCharacter);
  ASSERT_EQ(eval(fn(70) + "5" + SEP + var(4) + SEP + "9" + CLOSE, v), 0);
  EXPECT_TRUE(v.isnull());
  EXPECT_EQ(num(fn(95) + var(4) + CLOSE), 1);

  // A single variable is read directly, in its own type or the one asked.
  setvar(5, "12");
  exfldval s;
  const bytes one = var(5);
  ASSERT_EQ(evalcalc(&trans, loc, kTokCalc, U(one), 2, 127, 255, s), 0);
  EXPECT_EQ(s.gettype(), kCharacter);
  ASSERT_EQ(evalcalc(&trans, loc, kTokCalc, U(one), 2, kNumber, 2, s), 0);
  EXPECT_EQ(s.gettype(), kNumber);
  EXPECT_EQ(s.getsubtype(), 2);

  // Kind 2 with bytes after the reference: an empty character value.
  const bytes extra = var(5) + "1";
  ASSERT_EQ(evalcalc(&trans, loc, kTokFieldCalc, U(extra), 3, 127, 255, s), 0);
  EXPECT_EQ(s.gettype(), kCharacter);
  EXPECT_EQ(s.getbinlen(), 0);

  // The choice function keeps the reference of the value it chose, so the
  // name function applied to it still reaches the variable.
  exfldval pick;
  ASSERT_EQ(eval(fn(69) + "0" + SEP + var(5) + CLOSE, pick), 0);
  EXPECT_EQ(text(fn(69) + "0" + SEP + var(5) + CLOSE), "12");
}

TEST_F(CalcEval, EmptyAndTypedEntry) {
  fldval* p = nullptr;
  int32_t end = 0;
  int16_t err = -5;
  { calcrec c(&trans, loc, nullptr, 0, end, p, err, 0); }
  EXPECT_EQ(err, 0);
  EXPECT_EQ(p, &emptyfval);
  exfldval v;
  ASSERT_EQ(evalcalc(&trans, loc, kTokCalc, nullptr, 0, kNumber, 2, v), 0);
  EXPECT_EQ(v.gettype(), kNumber);
  double x;
  short dp;
  v.getnum(x, dp);
  EXPECT_EQ(x, 0);
}

TEST_F(CalcEval, StackLimits) {
  // Fifteen nested parentheses.
  bytes deep;
  for (int i = 0; i < 15; ++i) deep += OPEN;
  deep += "1";
  exfldval v;
  EXPECT_EQ(eval(deep, v), kErrCalcStackFull);
  bytes fourteen;
  for (int i = 0; i < 14; ++i) fourteen += OPEN;
  EXPECT_EQ(eval(fourteen + "1", v), 0);

  // A function that does not fold its parameters, with more of them than
  // the stack has slots.
  bytes many = fn(17);
  for (int i = 0; i < 33; ++i) many += (i ? SEP : bytes()) + "1";
  EXPECT_EQ(eval(many + CLOSE, v), kErrCalcStackFull);
  // A folding function takes any number.
  bytes con = fn(21);
  for (int i = 0; i < 100; ++i) con += (i ? SEP : bytes()) + "1";
  EXPECT_EQ(eval(con + CLOSE, v), 0);
  EXPECT_EQ(v.getbinlen(), 100);
  EXPECT_EQ(threadcalchead()->top, -1);
}

TEST_F(CalcEval, MalformedStreamsFailCleanly) {
  const bytes bad[] = {
      ADD + "3",                    // no left operand
      "3" + ADD,                    // no right operand
      fn(17) + ADD + "3" + CLOSE,   // an operator with no operand inside a call
      B({0x7F, 0, 0}),              // a long reference cut short
      B({0xFF}),                    // a short reference cut short
      B({0x7D, 0}),                 // an escaped function cut short
      B({0x7B, 40, 'a'}),           // a name item longer than the bytes
      fn(87) + B({3, 1, 200}),      // an embedded list that runs past the end
  };
  for (const bytes& b : bad) {
    exfldval v;
    const int16_t e = eval(b, v);
    (void)e;
    EXPECT_EQ(threadcalchead()->top, -1);
  }
  exfldval v;
  EXPECT_EQ(eval(ADD + "3", v), kErrNotCalculation);
  EXPECT_EQ(eval("3" + ADD, v), kErrNotCalculation);
}

TEST_F(CalcEval, InputsTheFuzzerFound) {
  // A localisation item the data does not have: an error code, no fatal error.
  exfldval v;
  const bytes item = B({0x7F, 0x7F});
  EXPECT_NE(eval(item, v, 45), 0);
  // A count far outside the text.
  EXPECT_EQ(text(fn(175) + str("abc") + SEP + NEG + "2147483647" + CLOSE), "");
  // A long text handed over to the caller, then the slot reused.
  std::string longtext(600, 'x');
  setvar(1, longtext.c_str());
  for (int i = 0; i < 3; ++i) {
    exfldval out;
    ASSERT_EQ(eval(fn(21) + var(1) + SEP + str("y") + CLOSE, out), 0);
    EXPECT_EQ(out.getbinlen(), 601);
  }
  EXPECT_EQ(num("12" + ADD + "1"), 13);
}

TEST_F(CalcEval, LocalisationItemsOfTheNumberCharacters) {
  // Token 45 and an item number: items 3 to 6 are the program's own
  // characters (a plug-in reads them on its first call), not errors.
  const struct {
    int item;
    uchar ch;
  } cases[] = {{3, dpch}, {4, coch}, {5, fsch}, {6, sepch}};
  for (const auto& c : cases) {
    exfldval v;
    ASSERT_EQ(eval(B({0, c.item}), v, 45), 0) << c.item;
    str255 s;
    v.getchar(s, 0);
    EXPECT_EQ(std::string(s.view()), std::string(1, static_cast<char>(c.ch))) << c.item;
  }
  exfldval v;
  ASSERT_EQ(eval(B({0, 7}), v, 45), 0);
  EXPECT_FALSE(v.isempty());
}

TEST_F(CalcEval, DecimalCommaLocale) {
  const uchar savedp = dpch, savecoch = coch;
  dpch = ',';
  coch = '.';
  EXPECT_DOUBLE_EQ(num("1.5" + ADD + "1"), 2.5);
  EXPECT_DOUBLE_EQ(num("1,000.5"), 1000.5);
  // Compiled: a constant one and a half, the operator, a field element, the end.
  setvar(1, 1);
  const bytes src = "1.5" + ADD + var(1);
  uchar* c = nullptr;
  int32_t n = 0;
  short kind = 0;
  makecalc(1, loc, kTokCalc, U(src), static_cast<int32_t>(src.size()), kind, c, n, 0);
  ASSERT_EQ(kind, kTokCompiled);
  ASSERT_GE(n, 16 + 8);
  EXPECT_EQ(c[0], '2');
  double x;
  std::memcpy(&x, c + 6, 8);
  EXPECT_DOUBLE_EQ(x, 1.5);
  EXPECT_EQ(c[15], kOpAdd);
  EXPECT_EQ(c[16], '1');
  int32_t file;
  int16_t field;
  std::memcpy(&file, c + 17, 4);
  std::memcpy(&field, c + 21, 2);
  EXPECT_EQ(file, kFnLocalVar);
  EXPECT_EQ(field, 1);
  EXPECT_EQ(c[23], 0);
  EXPECT_EQ(n, 24);
  exfldval v;
  ASSERT_EQ(evalcalc(&trans, loc, kind, c, n, 127, 255, v), 0);
  v.getnum(x, field);
  EXPECT_DOUBLE_EQ(x, 2.5);
  disposecalc(kind, c, n, 1);
  dpch = savedp;
  coch = savecoch;
}

TEST_F(CalcEval, CompilerKindsAndCopies) {
  short kind = 0;
  handle out;
  const bytes plain = "no brackets";
  ASSERT_TRUE(makefastcalc(loc, kTokSquare, U(plain), static_cast<int32_t>(plain.size()), kind, out, 0));
  EXPECT_EQ(kind, kTokPlainText);
  out.alloc(0);
  const bytes square = "a[1]";
  EXPECT_FALSE(makefastcalc(loc, kTokSquare, U(square), 4, kind, out, 0));
  const bytes single = var(1);
  EXPECT_FALSE(makefastcalc(loc, kTokCalc, U(single), 2, kind, out, 0));

  // A copy stays valid after the original is freed.
  const bytes src = str("hello") + ADD + "2";
  uchar* c = nullptr;
  int32_t n = 0;
  makecalc(1, loc, kTokCalc, U(src), static_cast<int32_t>(src.size()), kind, c, n, 0);
  ASSERT_EQ(kind, kTokCompiled);
  uchar* copy = nullptr;
  int32_t cn = 0;
  dupcalc(kind, c, n, copy, cn, 1);
  disposecalc(kind, c, n, 1);
  const bytes concat = fn(21) + str("x") + SEP + "2" + CLOSE;
  makecalc(1, loc, kTokCalc, U(concat), static_cast<int32_t>(concat.size()), kind, c, n, 0);
  exfldval v;
  ASSERT_EQ(evalcalc(&trans, loc, kind, c, n, 127, 255, v), 0);
  str255 s;
  v.getchar(s, 0);
  EXPECT_EQ(std::string(s.view()), "x2");
  disposecalc(kind, c, n, 1);
  ASSERT_EQ(evalcalc(&trans, loc, kTokCompiled, copy, cn, 127, 255, v), 0);
  double x;
  short dp;
  v.getnum(x, dp);
  EXPECT_EQ(x, 2);  // 'hello' reads as 0
  disposecalc(kTokCompiled, copy, cn, 1);

  // A compiled form cut anywhere fails cleanly.
  makecalc(1, loc, kTokCalc, U(src), static_cast<int32_t>(src.size()), kind, c, n, 0);
  for (int32_t cut = 0; cut < n; ++cut) {
    evalcalc(&trans, loc, kTokCompiled, c, cut, 127, 255, v);
    EXPECT_EQ(threadcalchead()->top, -1);
  }
  disposecalc(kind, c, n, 1);
}

TEST_F(CalcEval, SquareBracketText) {
  exfldval v;
  const bytes a = "A" + B({0x5B, 0x5B}) + "B";
  ASSERT_EQ(eval(a, v, kTokSquare), 0);
  str255 s;
  v.getchar(s, 0);
  EXPECT_EQ(std::string(s.view()), "A[B");
  const bytes b = "x[" + bytes("1") + ADD + "1]y";
  ASSERT_EQ(eval(b, v, kTokSquare), 0);
  v.getchar(s, 0);
  EXPECT_EQ(std::string(s.view()), "x2y");
  // The embedded calculation stops at its bracket and reports the offset.
  exfldval r;
  int32_t end = static_cast<int32_t>(b.size());
  ASSERT_EQ(evalcalc(&trans, loc, U(b), 2, end, r), 0);
  EXPECT_EQ(end, 5);

  // A calculation that fails gives nothing and the text answers its first
  // error, but the text around it stays, up to the end.
  struct tcase {
    const char* name;
    bytes tokens;
    const char* text;
    int16_t error;
  };
  const tcase failing[] = {
      {"division", "a [" + bytes("1") + DIV + "0] b", "a  b", kErrCalcDivZero},
      {"two brackets", "[" + bytes("4") + DIV + "0]-[" + bytes("1") + ADD + "1]-[" + str("]") + "]", "-2-]",
       kErrCalcDivZero},
      {"an evaluated text that does not tokenise", "x [" + fn(82) + str("1+") + CLOSE + "] y", "x  y",
       kErrCalcTokenise},
      {"the last bracket unclosed", "p [" + bytes("1") + DIV + "0", "p ", kErrCalcDivZero},
  };
  for (const tcase& c : failing) {
    EXPECT_EQ(eval(c.tokens, v, kTokSquare), c.error) << c.name;
    v.getchar(s, 0);
    EXPECT_EQ(std::string(s.view()), c.text) << c.name;
  }
}

TEST_F(CalcEval, AssignAndPointerEntries) {
  fldfnxn target;
  target.set(loc, kFnLocalVar, 9);
  const bytes src = "6" + MUL + "7";
  ASSERT_EQ(evalcalc(&trans, loc, target, kTokCalc, U(src), static_cast<int32_t>(src.size()), 0), 0);
  double x;
  short dp;
  trans.vars[{kFnLocalVar, 9}].getnum(x, dp);
  EXPECT_EQ(x, 42);
  fldval* p = nullptr;
  ASSERT_EQ(evalcalc(&trans, loc, kTokCalc, U(src), static_cast<int32_t>(src.size()), p), 0);
  p->getnum(x, dp);
  EXPECT_EQ(x, 42);
  // After the evaluation the result slot still holds the result.
  EXPECT_EQ(threadcalchead()->top, -1);
  EXPECT_EQ(p, &threadcalchead()->values[threadcalchead()->resultindex]);
}

// A value the evaluator hands over (stored into a variable, taken by the
// typed entry, chosen by a function from a slot above its first) is no
// longer held by the slot it was worked out in: its new owner may free it
// at once, and a text written into that slot later, by the compiled form,
// would read the freed data.
TEST_F(CalcEval, SlotsLetGoOfTheValuesTheyHandOver) {
  const std::string longtext(300, 'a');
  setvar(1, longtext.c_str());
  const auto dataof = [](fldval& v) {
    uchar* p = nullptr;
    int32_t n = 0;
    hptrlock lock;
    v.getbinary(p, n, lock);
    return p;
  };
  // Whether a slot of the thread's stack holds the data block at p.
  const auto slotholds = [&](const uchar* p) {
    calchead* head = threadcalchead();
    for (int i = 0; i < head->count; ++i)
      if (head->values[i].getkind() == fvHandle && dataof(head->values[i]) == p) return true;
    return false;
  };
  fldfnxn target;
  target.set(loc, kFnLocalVar, 9);
  struct tcase {
    const char* name;
    bytes tokens;
    bool assigned;
  };
  const tcase cases[] = {
      {"a variable stored", var(1), true},
      {"a concatenation stored", fn(21) + var(1) + SEP + str("b") + CLOSE, true},
      {"a concatenation taken", fn(21) + var(1) + SEP + str("b") + CLOSE, false},
      {"a choice", fn(69) + "0" + SEP + var(1) + CLOSE, false},
  };
  for (const tcase& c : cases) {
    exfldval taken;
    if (c.assigned) {
      ASSERT_EQ(evalcalc(&trans, loc, target, kTokCalc, U(c.tokens), static_cast<int32_t>(c.tokens.size()), 0), 0);
    } else {
      ASSERT_EQ(eval(c.tokens, taken), 0);
    }
    exfldval& owner = c.assigned ? trans.vars[{kFnLocalVar, 9}] : taken;
    ASSERT_EQ(owner.getkind(), fvHandle) << c.name;
    EXPECT_GE(owner.getbinlen(), 300) << c.name;
    EXPECT_FALSE(slotholds(dataof(owner))) << c.name;
    // The owner frees it; texts written into the slots afterwards.
    owner = qnil;
    exfldval s, k;
    int16_t e1 = 0, e2 = 0;
    both(str("b") + EQ + str("b"), s, k, e1, e2);
    EXPECT_EQ(e2, 0) << c.name;
    EXPECT_EQ(k.getlong(), 1) << c.name;
  }
}

TEST_F(CalcEval, SumOverListLines) {
  short err = 0;
  lsttype list(listText, nullptr, err);
  ASSERT_EQ(err, 0);
  int32_t n;
  for (int i = 0; i < 3; ++i) list.insline(n);
  trans.vars[{kFnLocalVar, 7}].setlist(&list, 0, 0);
  // sum(list, line) where the line is read through the transaction.
  EXPECT_EQ(num(fn(79) + var(7) + SEP + var(99) + CLOSE), 6);
  EXPECT_EQ(trans.shadowlst(), nullptr);
  lsttype empty(listText, nullptr, err);
  trans.vars[{kFnLocalVar, 8}].setlist(&empty, 0, 0);
  EXPECT_EQ(num(fn(79) + var(8) + SEP + var(99) + CLOSE), 0);
}

TEST_F(CalcEval, SumInsideASumKeepsTheOuterLines) {
  // The inner total binds its own lines beside the outer's: the outer total
  // must go on over all of its lines and add every inner result.
  short err = 0;
  lsttype outer(listText, nullptr, err), inner(listText, nullptr, err);
  ASSERT_EQ(err, 0);
  int32_t n;
  for (int i = 0; i < 3; ++i) outer.insline(n);
  for (int i = 0; i < 2; ++i) inner.insline(n);
  trans.vars[{kFnLocalVar, 7}].setlist(&outer, 0, 0);
  trans.vars[{kFnLocalVar, 8}].setlist(&inner, 0, 0);
  const bytes innercount = fn(79) + var(8) + SEP + "1" + CLOSE;
  const bytes innerlines = fn(79) + var(8) + SEP + var(99) + CLOSE;
  struct {
    const char* name;
    bytes tokens;
    double value;
  } const cases[] = {
      {"sum(outer, sum(inner, 1))", fn(79) + var(7) + SEP + innercount + CLOSE, 6},
      {"sum(outer, sum(inner, line))", fn(79) + var(7) + SEP + innerlines + CLOSE, 9},
      {"sum(outer, line + sum(inner, 1))", fn(79) + var(7) + SEP + var(99) + ADD + innercount + CLOSE, 12},
      {"sum(outer, sum(inner, 1) + sum(inner, 1))", fn(79) + var(7) + SEP + innercount + ADD + innercount + CLOSE, 12},
  };
  for (const auto& c : cases) {
    exfldval a, b;
    int16_t e1, e2;
    both(c.tokens, a, b, e1, e2);
    EXPECT_EQ(e1, 0) << c.name;
    EXPECT_EQ(e2, 0) << c.name;
    for (exfldval* v : {&a, &b}) {
      double x;
      short dp;
      v->getnum(x, dp);
      EXPECT_EQ(x, c.value) << c.name;
    }
    EXPECT_EQ(trans.shadowlst(), nullptr) << c.name;
  }
  // An error inside the inner total leaves no line bound.
  int16_t e = 0;
  num(fn(79) + var(7) + SEP + fn(79) + var(8) + SEP + "1" + DIV + "0" + CLOSE + CLOSE, &e);
  EXPECT_EQ(e, kErrCalcDivZero);
  EXPECT_EQ(trans.shadowlst(), nullptr);
}

TEST_F(CalcEval, EvaluatedTextIsCheckedFirst) {
  // Tokens after 0x01 run only when they are a sound stream.
  setvar(1, "");
  std::string ok = "\x01" + ("2" + ADD + "3");
  trans.vars[{kFnLocalVar, 1}].setchar(kCsetNative, U(ok), static_cast<int32_t>(ok.size()), 0);
  EXPECT_EQ(num(fn(82) + var(1) + CLOSE), 5);
  // A text that calls itself is stopped by the nesting bound.
  std::string self = "\x01" + (fn(82) + var(2) + CLOSE);
  trans.vars[{kFnLocalVar, 2}].setchar(kCsetNative, U(self), static_cast<int32_t>(self.size()), 0);
  int16_t e = 0;
  num(fn(82) + var(2) + CLOSE, &e);
  EXPECT_EQ(e, kErrCalcStackFull);
  EXPECT_EQ(threadcalchead()->top, -1);
  // Bytes after 0x01 that are no sound stream are not run as tokens.
  std::string bad = "\x01" + B({0x7F, 0, 0});
  trans.vars[{kFnLocalVar, 3}].setchar(kCsetNative, U(bad), static_cast<int32_t>(bad.size()), 0);
  num(fn(82) + var(3) + CLOSE, &e);
  EXPECT_NE(e, 0);
}

TEST_F(CalcEval, KeptEvaluationNeverRunsCutTokens) {
  // Function 83 keeps the tokens of its text in the variable for the next
  // time. Tokens cut to a variable too short for them are another
  // calculation (123*45 here): such a variable keeps its text instead.
  trans.widths[{kFnLocalVar, 4}] = 7;
  setvar(4, "123*456");
  setvar(5, "123*456");
  for (int run = 1; run <= 3; ++run) {
    int16_t e = 0;
    EXPECT_EQ(num(fn(83) + var(4) + CLOSE, &e), 56088) << "short variable, run " << run;
    EXPECT_EQ(e, 0) << run;
    EXPECT_EQ(num(fn(83) + var(5) + CLOSE, &e), 56088) << "wide variable, run " << run;
    EXPECT_EQ(e, 0) << run;
  }
  str255 kept;
  trans.vars[{kFnLocalVar, 4}].getchar(kept, 0);
  EXPECT_EQ(std::string(kept.view()), "123*456");
  trans.vars[{kFnLocalVar, 5}].getchar(kept, 0);
  ASSERT_GT(kept.len(), 0);
  EXPECT_EQ(kept[1], 0x01) << "the wide variable keeps the tokens";
}

TEST_F(CalcEval, TimePlusAnyNumberWrapsAroundTheDayAtOnce) {
  // 23:30 plus a number of minutes: the result is the remainder, computed
  // exactly and at once however large the number (it used to step by a day).
  struct {
    const char* name;
    bytes tokens;
    double minutes;
  } const cases[] = {
      {"+90", var(1) + ADD + "90", 60},
      {"-1500", var(1) + SUB + "1500", 1350},
      {"+1e13", var(1) + ADD + "10000000000000", 610},
      {"-1e13", var(1) + SUB + "10000000000000", 770},
      {"+1e20", var(1) + ADD + "100000000000000000000", 640},
  };
  for (const auto& c : cases) {
    exfldval& t = trans.vars[{kFnLocalVar, 1}];
    t.setnum(1410, 0);
    t.conv(kDate, kTime);
    exfldval a, b;
    int16_t e1, e2;
    both(c.tokens, a, b, e1, e2);
    EXPECT_EQ(e1, 0) << c.name;
    EXPECT_EQ(e2, 0) << c.name;
    for (exfldval* v : {&a, &b}) {
      EXPECT_EQ(v->gettype(), kDate) << c.name;
      double x;
      short dp;
      v->getnum(x, dp);
      EXPECT_DOUBLE_EQ(x, c.minutes) << c.name;
    }
  }
}

TEST_F(CalcEval, DateArithmeticKeepsTheDateFormatOfItsOperand) {
  // A date that carries a format of its own counts in that format's unit
  // and is shown by it; the sum must keep the format, or a second addition
  // counts in the default unit and the text comes out in another form.
  struct {
    const char* name;
    const char* format;
    int16_t fromyear;
    int8_t frommonth, fromday;
    bytes tokens;
    int16_t year;
    int8_t month, day;
    const char* text;
  } const cases[] = {
      {"years +1 +1", "%Y", 2024, 1, 1, var(1) + ADD + "1" + ADD + "1", 2026, 1, 1, "2026"},
      {"months +1 +1", "%m/%Y", 2024, 2, 1, var(1) + ADD + "1" + ADD + "1", 2024, 4, 1, "04/2024"},
      {"days +1 +1", "%d/%m/%Y", 2024, 2, 28, var(1) + ADD + "1" + ADD + "1", 2024, 3, 1, "01/03/2024"},
      {"1 + months", "%m/%Y", 2024, 12, 1, "1" + ADD + var(1), 2025, 1, 1, "01/2025"},
      {"addmonths", "%m/%Y", 2024, 1, 1, fn(34) + var(1) + SEP + "2" + CLOSE, 2024, 3, 1, "03/2024"},
  };
  for (const auto& c : cases) {
    exfldval& d = trans.vars[{kFnLocalVar, 1}];
    datestamptype stamp;
    stamp.clear();
    stamp.year = c.fromyear;
    stamp.month = c.frommonth;
    stamp.day = c.fromday;
    stamp.hasdate = 1;
    d.setdate(stamp, 255);
    d.setdfstr(str80(c.format, kCsetNative));
    exfldval a, b;
    int16_t e1, e2;
    both(c.tokens, a, b, e1, e2);
    EXPECT_EQ(e1, 0) << c.name;
    EXPECT_EQ(e2, 0) << c.name;
    for (exfldval* v : {&a, &b}) {
      datestamptype got;
      v->getdate(got, 255);
      EXPECT_EQ(got.year, c.year) << c.name;
      EXPECT_EQ(got.month, c.month) << c.name;
      EXPECT_EQ(got.day, c.day) << c.name;
      str255 text;
      v->getchar(text, 0);
      EXPECT_EQ(std::string(text.view()), c.text) << c.name;
    }
  }
}

TEST_F(CalcEval, DatesOfTwoUnitsAreAddedInTheFinerOne) {
  // A date (counted in days) and a time (in minutes) are both counted in
  // minutes: 1 January 2024 less 12:30 is 11:30 on the day before, not 750
  // days before.
  struct {
    const char* name;
    bytes tokens;
    int16_t year;
    int8_t month, day, hour, minute;
  } const cases[] = {
      {"date - time", var(1) + SUB + var(2), 2023, 12, 31, 11, 30},
      {"date + time", var(1) + ADD + var(2), 2024, 1, 1, 12, 30},
  };
  for (const auto& c : cases) {
    datestamptype stamp;
    stamp.clear();
    stamp.year = 2024;
    stamp.month = 1;
    stamp.day = 1;
    stamp.hasdate = 1;
    trans.vars[{kFnLocalVar, 1}].setdate(stamp, 1);  // a date alone
    exfldval& t = trans.vars[{kFnLocalVar, 2}];
    t.setnum(750, 0);
    t.conv(kDate, kTime);
    exfldval a, b;
    int16_t e1, e2;
    both(c.tokens, a, b, e1, e2);
    EXPECT_EQ(e1, 0) << c.name;
    EXPECT_EQ(e2, 0) << c.name;
    for (exfldval* v : {&a, &b}) {
      datestamptype got;
      v->getdate(got, 255);
      EXPECT_EQ(got.year, c.year) << c.name;
      EXPECT_EQ(got.month, c.month) << c.name;
      EXPECT_EQ(got.day, c.day) << c.name;
      EXPECT_EQ(got.hour, c.hour) << c.name;
      EXPECT_EQ(got.minute, c.minute) << c.name;
    }
  }
}

TEST_F(CalcEval, SearchesOfHostileSizesAnswerInLinearTime) {
  // Half a megabyte of "a" ending in "b" in a megabyte of "a" holding one
  // "b": each of these took seconds to minutes with a naive search.
  const std::string needle = std::string(512 * 1024 - 1, 'a') + "b";
  std::string hay(1024 * 1024, 'a');
  hay[700000] = 'b';
  auto put = [&](int n, const std::string& s) {
    trans.vars[{kFnLocalVar, static_cast<int16_t>(n)}].setchar(kCsetNative, reinterpret_cast<const uchar*>(s.data()),
                                                               static_cast<int32_t>(s.size()), 0);
  };
  put(1, needle);
  put(2, hay);
  const double at = 700000 - static_cast<double>(needle.size()) + 2;  // from 1
  EXPECT_EQ(num(fn(18) + var(1) + SEP + var(2) + CLOSE), at) << "pos";
  EXPECT_EQ(num(fn(189) + var(1) + SEP + var(2) + CLOSE), at) << "lastpos";
  EXPECT_EQ(num(fn(180) + var(1) + SEP + var(2) + SEP + "0" + CLOSE), at - 1) << "binpos";
  exfldval v;
  ASSERT_EQ(eval(fn(155) + var(2) + SEP + var(1) + SEP + str("x") + CLOSE, v), 0) << "replaceall";
  EXPECT_EQ(v.getbinlen(), static_cast<int32_t>(hay.size() - needle.size() + 1));
}

TEST_F(CalcEval, ConcatenationSharesTheLimitOfGrowingFunctions) {
  const std::string part(20 * 1024 * 1024, 'z');
  trans.vars[{kFnLocalVar, 1}].setchar(kCsetNative, reinterpret_cast<const uchar*>(part.data()),
                                       static_cast<int32_t>(part.size()), 0);
  int16_t e = 0;
  exfldval v;
  e = eval(fn(21) + var(1) + SEP + var(1) + SEP + var(1) + CLOSE, v);
  EXPECT_EQ(e, 0) << "60 MB is within the limit";
  EXPECT_EQ(v.getbinlen(), 3 * static_cast<int32_t>(part.size()));
  e = eval(fn(21) + var(1) + SEP + var(1) + SEP + var(1) + SEP + var(1) + CLOSE, v);
  EXPECT_EQ(e, kErrFnTooLarge) << "80 MB is not";
}

TEST_F(CalcEval, UnavailableFunctionsSayItPlainly) {
  int16_t e = 0;
  num(fn(182) + "1" + CLOSE, &e);
  EXPECT_EQ(e, kErrCalcNoFunction);
  num(fn(186) + "1" + CLOSE, &e);
  EXPECT_EQ(e, kErrCalcNoFunction);
  EXPECT_EQ(num(fn(184) + CLOSE, &e), 0);
  EXPECT_EQ(num(fn(194) + CLOSE, &e), 1);
}

TEST(CalcHead, SettingIsClampedAndResizeWaitsForIdle) {
  const int32_t saved = maxcustomcnt;
  EXPECT_EQ(setmaxcustomcnt(2), 5);
  EXPECT_EQ(setmaxcustomcnt(100000), kMaxcustomcntMax);
  calchead* head = nullptr;
  setmaxcustomcnt(5);
  setup_calchead(head, 1);
  EXPECT_EQ(head->count, 7);
  {
    calcheadreserve r(head);
    setmaxcustomcnt(40);
    { calcheadreserve inner(head); }
    EXPECT_EQ(head->count, 7);
  }
  EXPECT_EQ(head->count, 42);
  clear_calchead(nullptr);
  clear_calchead(head);
  setup_calchead(head, 0);
  EXPECT_EQ(head, nullptr);
  setmaxcustomcnt(saved);
}

}  // namespace

namespace {
// A stored calculation: its text, its value through the transaction given
// and, once compiled, the same value from the compiled form; a compiled or
// empty calculation has no text to show.
TEST_F(CalcEval, StoredCalculationEvaluatesTextAndCompiles) {
  setvar(1, 6);
  const bytes tokens = var(1) + MUL + "7" + ADD + "1";
  calcstruct c;
  c.set(loc, kTokCalc, U(tokens), static_cast<int32_t>(tokens.size()), kInteger, 0, 0);
  exfldval v;
  ASSERT_EQ(c.eval(&trans, v), 0);
  EXPECT_EQ(v.gettype(), kInteger);
  double x;
  short dp;
  v.getnum(x, dp);
  EXPECT_DOUBLE_EQ(x, 43);

  exfldval text;
  c.untokenize(text);
  str255 s;
  text.getchar(s, 0);
  EXPECT_FALSE(s.empty());
  EXPECT_NE(std::string(s.view()).find('7'), std::string::npos);

  c.makefast();
  EXPECT_EQ(c.kind, kTokCompiled);
  setvar(1, 2);
  ASSERT_EQ(c.eval(&trans, v), 0);
  v.getnum(x, dp);
  EXPECT_DOUBLE_EQ(x, 15);
  c.untokenize(text);
  text.getchar(s, 0);
  EXPECT_TRUE(s.empty());
  // A copy carries the compiled form.
  calcstruct copy(c);
  ASSERT_EQ(copy.eval(&trans, v), 0);
  v.getnum(x, dp);
  EXPECT_DOUBLE_EQ(x, 15);

  calcstruct none;
  v.setlong(5);
  ASSERT_EQ(none.eval(&trans, v), 0);
  EXPECT_EQ(v.gettype(), fftNone);
  none.makefast();
  none.untokenize(text);
  text.getchar(s, 0);
  EXPECT_TRUE(s.empty());
}
}  // namespace

// A calculation of one variable compiled for a return line answers as its
// stream does, through the entry that assigns it and the one that reads it:
// the same type, subtype, places, text and list, whatever the variable holds.
TEST_F(CalcEval, LoneVariableCompiledAnswersAsItsStream) {
  short err = 0;
  lsttype list(listText, nullptr, err);
  ASSERT_EQ(err, 0);
  int32_t line = 0;
  for (int i = 0; i < 2; ++i) list.insline(line);
  datestamptype day{};
  day.year = 2026;
  day.month = 12;
  day.day = 29;
  day.hasdate = 1;
  const uchar raw[] = {0, 1, 0xFF};
  struct lonecase {
    const char* name;
    void (*set)(exfldval&, lsttype*, const datestamptype&, const uchar*);
  };
  const lonecase cases[] = {
      {"integer", [](exfldval& v, lsttype*, const datestamptype&, const uchar*) { v.setlong(-7); }},
      {"number with places", [](exfldval& v, lsttype*, const datestamptype&, const uchar*) { v.setnum(2.345, 2); }},
      {"number of float places", [](exfldval& v, lsttype*, const datestamptype&, const uchar*) { v.setnum(1e20 / 3, 255); }},
      {"character", [](exfldval& v, lsttype*, const datestamptype&, const uchar*) {
         v.setchar(kCsetNative, reinterpret_cast<const uchar*>("12"), 2, 0);
       }},
      {"empty character", [](exfldval& v, lsttype*, const datestamptype&, const uchar*) { v.setempty(fftAnyChar, 0); }},
      {"null integer", [](exfldval& v, lsttype*, const datestamptype&, const uchar*) { v.setnull(kInteger, 0); }},
      {"boolean", [](exfldval& v, lsttype*, const datestamptype&, const uchar*) { v.setbool(1, 0); }},
      {"date", [](exfldval& v, lsttype*, const datestamptype& d, const uchar*) { v.setdate(d, 0); }},
      {"binary", [](exfldval& v, lsttype*, const datestamptype&, const uchar* b) { v.setbinary(kBinary, b, 3, 0); }},
      {"list", [](exfldval& v, lsttype* l, const datestamptype&, const uchar*) { v.setlist(l, 0, 0); }},
      {"row", [](exfldval& v, lsttype* l, const datestamptype&, const uchar*) { v.setlist(l, 0, 1); }},
      {"never set", nullptr},
  };
  for (const lonecase& c : cases) {
    trans.vars.erase({kFnLocalVar, 20});
    if (c.set) c.set(trans.vars[{kFnLocalVar, 20}], &list, day, raw);
    const bytes one = var(20);
    handle compiled;
    ASSERT_TRUE(makefastref(loc, U(one), 2, compiled)) << c.name;
    // One field element and the end byte.
    ASSERT_EQ(compiled.used(), 8) << c.name;
    EXPECT_EQ(compiled.data()[0], '1') << c.name;
    EXPECT_EQ(compiled.data()[7], 0) << c.name;

    fldfnxn a, b;
    a.set(loc, kFnLocalVar, 60);
    b.set(loc, kFnLocalVar, 61);
    EXPECT_EQ(evalcalc(&trans, loc, a, kTokCalc, U(one), 2, 0), 0) << c.name;
    EXPECT_EQ(evalcalc(&trans, loc, b, kTokCompiled, compiled.data(), compiled.used(), 0), 0) << c.name;
    exfldval direct, general;
    EXPECT_EQ(evalcalc(&trans, loc, kTokCalc, U(one), 2, 127, 255, direct), 0) << c.name;
    EXPECT_EQ(evalcalc(&trans, loc, kTokCompiled, compiled.data(), compiled.used(), 127, 255, general), 0) << c.name;

    exfldval& fromstream = trans.vars[{kFnLocalVar, 60}];
    for (exfldval* v : {&trans.vars[{kFnLocalVar, 61}], &direct, &general}) {
      EXPECT_EQ(v->gettype(), fromstream.gettype()) << c.name;
      EXPECT_EQ(v->getsubtype(), fromstream.getsubtype()) << c.name;
      EXPECT_EQ(v->isnull(), fromstream.isnull()) << c.name;
      if (fromstream.gettype() == kList || fromstream.gettype() == kRow) {
        lsttype* l = v->getlist(0, 1, 0);
        ASSERT_NE(l, nullptr) << c.name;
        EXPECT_EQ(l->linecnt(), 2) << c.name;
        continue;
      }
      double x = 0, y = 0;
      short dx = 0, dy = 0;
      v->getnum(x, dx);
      fromstream.getnum(y, dy);
      EXPECT_EQ(x, y) << c.name;
      EXPECT_EQ(dx, dy) << c.name;
      str255 s, t;
      v->getchar(s, 0);
      fromstream.getchar(t, 0);
      EXPECT_EQ(std::string(s.view()), std::string(t.view())) << c.name;
    }
    compiled.alloc(0);
    trans.vars.erase({kFnLocalVar, 60});
    trans.vars.erase({kFnLocalVar, 61});
  }

  // Anything but one short reference stays for the stream.
  handle none;
  const bytes notone[] = {var(20) + ADD + "1", B({kTokNotation, 0, 0}), fn(17), "5", B({0x7F})};
  for (const bytes& t : notone)
    EXPECT_FALSE(makefastref(loc, U(t), static_cast<int32_t>(t.size()), none)) << t.size();
  EXPECT_FALSE(makefastref(loc, nullptr, 2, none));
}
