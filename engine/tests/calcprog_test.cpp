// The program of a compiled calculation: which calculations have one, that
// running it gives exactly what the evaluation machine gives over the same
// calculation (value, type, places, error), that the machine takes over
// when the evaluation stack lacks room, and that damaged programs fail
// cleanly.

#include <cstring>
#include <string>

#include "engine/calc/calchead.h"
#include "engine/calc/calcprog.h"
#include "engine/tests/fnfixture.h"
#include "library/appfile.h"

using namespace fntest;

namespace {

const bytes ADD = B({1}), SUB = B({2}), MUL = B({3}), DIV = B({4}), OPEN = B({5}), GT = B({7}), LT = B({8}),
            EQ = B({10}), AND = B({13}), OR = B({14});

struct compiled {
  uchar* bytes = nullptr;
  int32_t n = 0;
  short kind = 0;
  compiled(const locptype& loc, const fntest::bytes& tokens) {
    makecalc(1, loc, kTokCalc, reinterpret_cast<const uchar*>(tokens.data()), static_cast<int32_t>(tokens.size()),
             kind, bytes, n, 0);
  }
  ~compiled() { disposecalc(kind, bytes, n, 1); }
  compiled(const compiled&) = delete;
  compiled& operator=(const compiled&) = delete;
  bool hasprogram() const {
    std::vector<uchar> program;
    return kind == kTokCompiled && buildcalcprog(bytes, n, program);
  }
};

// A result as a comparable text: type, subtype, value and error.
std::string outcome(fldval& v, int16_t err) {
  double x = 0;
  short dp = 0;
  v.getnum(x, dp);
  str255 s;
  v.getchar(s, 0);
  return std::to_string(v.gettype()) + "/" + std::to_string(v.getsubtype()) + "/" + std::to_string(x) + "/" +
         std::string(s.view()) + "/" + (v.isnull() ? "null" : "") + "/e" + std::to_string(err);
}

class CalcProgram : public FnFixture {
 protected:
  // The program's result and the machine's over the calculation after the
  // program.
  void bothways(const compiled& c, std::string& byprogram, std::string& bymachine) {
    fldval* res = nullptr;
    int16_t err = 0;
    evalcompiled(&trans, loc, c.bytes, c.n, res, err, nullptr);
    byprogram = outcome(*res, err);
    EXPECT_EQ(threadcalchead()->top, -1);
    int32_t end = c.n;
    { calcrec machine(&trans, loc, c.bytes, 0, end, res, err, 1); }
    bymachine = outcome(*res, err);
  }
};

}  // namespace

TEST_F(CalcProgram, RunsLikeTheMachine) {
  setvar(1, "i:6");
  setvar(2, "i:2147483647");
  setvar(3, "t:abc");
  setvar(4, "i:0");
  setvar(5) = qnil;
  setvar(5).setnum(2.125, 3);
  setvar(6) = qnil;
  setvar(6).setnull(kNumber, 0);
  const bytes a = var(1), big = var(2), text = var(3), zero = var(4), dec = var(5), null = var(6);
  const struct {
    const char* name;
    bytes tokens;
  } cases[] = {
      {"a*b+c", a + MUL + "3" + ADD + a},
      {"precedence", a + ADD + "2" + MUL + a + SUB + "8" + DIV + "4"},
      {"parentheses", OPEN + a + ADD + "2" + B({6}) + MUL + OPEN + a + SUB + "1" + B({6})},
      {"negation", NEG + OPEN + a + ADD + dec + B({6}) + MUL + a},
      {"negated operand", a + MUL + NEG + a},
      {"integer overflow", big + ADD + a},
      {"negative overflow", NEG + big + SUB + a},
      {"places kept", dec + ADD + "1.5"},
      {"places of a product", dec + MUL + "2"},
      {"division", a + DIV + "4"},
      {"division by zero", a + DIV + zero},
      {"text and number", text + ADD + a},
      {"text compared", text + LT + str("abd")},
      {"and, or", a + GT + "2" + AND + a + LT + "10" + OR + zero},
      {"equality", dec + EQ + "2.125"},
      {"null operand", null + ADD + a},
      {"null compared", null + EQ + null},
      {"unclosed", OPEN + a + ADD + "1"},
  };
  for (const auto& c : cases) {
    compiled form(loc, c.tokens);
    EXPECT_TRUE(form.hasprogram()) << c.name;
    std::string p, m;
    bothways(form, p, m);
    EXPECT_EQ(p, m) << c.name;
  }
  // The same with division by zero allowed by the library.
  tqappfile lib;
  lib.setcalcerrors(false);
  loc.app = &lib;
  compiled form(loc, a + DIV + zero);
  std::string p, m;
  bothways(form, p, m);
  EXPECT_EQ(p, m);
  EXPECT_NE(p.find("/e0"), std::string::npos);
  loc.app = nullptr;
}

// Calculations with anything else keep the machine.
TEST_F(CalcProgram, OnlyPlainCalculationsGetOne) {
  setvar(1, "i:4");
  const struct {
    const char* name;
    bytes tokens;
    bool program;
  } cases[] = {
      {"operand and constant", var(1) + ADD + "1", true},
      {"constant alone", bytes("12"), true},
      {"function call", call(17, {str("hello")}) + ADD + var(1), false},
      {"function inside", var(1) + MUL + call(16, {NEG + "5"}), false},
      {"list cell", call(40, {var(1)}), false},
  };
  for (const auto& c : cases) {
    compiled form(loc, c.tokens);
    EXPECT_EQ(form.hasprogram(), c.program) << c.name;
    if (form.kind != kTokCompiled) continue;
    // Whatever the form, it evaluates as the stream does.
    exfldval fromstream, fromform;
    const int16_t e1 = eval(c.tokens, fromstream);
    const int16_t e2 = evalcalc(&trans, loc, kTokCompiled, form.bytes, form.n, 127, 255, fromform);
    EXPECT_EQ(outcome(fromform, e2), outcome(fromstream, e1)) << c.name;
  }
}

// With too little room left on the evaluation stack the machine evaluates,
// and reports what it reports without a program.
TEST_F(CalcProgram, MachineTakesOverWithoutRoom) {
  setvar(1, "i:1");
  bytes deep = var(1);
  for (int k = 0; k < 5; ++k) deep = var(1) + ADD + OPEN + deep + B({6});
  compiled form(loc, deep);
  ASSERT_TRUE(form.hasprogram());
  const int32_t saved = maxcustomcnt;
  for (int32_t size : {kMaxcustomcntMin, 6, 7, 8, 9, 10, kMaxcustomcntDefault}) {
    setmaxcustomcnt(size);
    { calcheadreserve idle(threadcalchead()); }  // takes the new size
    std::string p, m;
    bothways(form, p, m);
    EXPECT_EQ(p, m) << size;
  }
  setmaxcustomcnt(saved);
  { calcheadreserve idle(threadcalchead()); }
}

// A line's kept program with any byte damaged, or the calculation cut
// anywhere: an error or a value, never a crash, and the stack left as it
// was.
TEST_F(CalcProgram, DamagedProgramsFailCleanly) {
  setvar(1, "i:3");
  compiled form(loc, var(1) + MUL + OPEN + var(1) + ADD + "2" + B({6}) + SUB + NEG + var(1));
  calcplaces kept;
  ASSERT_TRUE(buildcalcprog(form.bytes, form.n, kept.program));
  const std::vector<uchar> good = kept.program;
  const uchar values[] = {0, 1, 3, 0x7F, 0xFF, 'o', 'b', 'n'};
  for (std::size_t at = 0; at < good.size(); ++at) {
    for (uchar b : values) {
      calcplaces bad;
      bad.program = good;
      bad.program[at] = b;
      bad.programmade = 1;
      fldval* res = nullptr;
      int16_t err = 0;
      evalcompiled(&trans, loc, form.bytes, form.n, res, err, &bad);
      ASSERT_NE(res, nullptr);
      EXPECT_EQ(threadcalchead()->top, -1) << at << " " << int(b);
    }
  }
  for (int32_t cut = 0; cut < form.n; ++cut) {
    fldval* res = nullptr;
    int16_t err = 0;
    evalcompiled(&trans, loc, form.bytes, cut, res, err, nullptr);
    EXPECT_EQ(threadcalchead()->top, -1) << cut;
  }
  // The undamaged program kept by a line gives the machine's answer.
  fldval* res = nullptr;
  int16_t err = 0;
  evalcompiled(&trans, loc, form.bytes, form.n, res, err, &kept);
  const std::string bykept = outcome(*res, err);
  int32_t end = form.n;
  { calcrec machine(&trans, loc, form.bytes, 0, end, res, err, 1); }
  EXPECT_EQ(bykept, outcome(*res, err));
}
