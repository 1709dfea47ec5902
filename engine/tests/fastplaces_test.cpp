// Method lines that keep the places of their variables: the fast form gives
// what the stored lines give (rounding, clamping, types, errors), each run
// reads its own local variables, and class variables are found again after
// their table changed between runs of one shared fast form.

#include <cstring>
#include <functional>
#include <iterator>
#include <memory>

#include "core/iface/tqtrans.h"
#include "engine/calc/calchead.h"
#include "engine/calc/calcprog.h"
#include "engine/calc/calcrec.h"
#include "engine/calc/tokens.h"
#include "engine/tests/flowfixture.h"

using namespace flowtest;

namespace {

class FastPlaces : public FlowFixture {
 protected:
  // The compiled form of a calculation's text at a location.
  std::vector<uchar> compiledat(const locptype& at, const std::string& text) {
    std::vector<uchar> out;
    handle tokens;
    int32_t es = 0, ee = 0;
    EXPECT_EQ(tokcalc(at, kTokCalc, kCsetNative, reinterpret_cast<const uchar*>(text.data()),
                      static_cast<int32_t>(text.size()), tokens, es, ee),
              0)
        << text;
    uchar* c = nullptr;
    int32_t len = 0;
    short kind = 0;
    makecalc(1, at, kTokCalc, tokens.data(), tokens.used(), kind, c, len, 0);
    tokens.alloc(0);
    EXPECT_EQ(kind, kTokCompiled) << text;
    out.assign(c, c + len);
    disposecalc(kind, c, len, 1);
    return out;
  }
  struct outcome {
    int32_t code = 0;
    double a = 0, b = 0, c = 0, n = 0, small = 0;
    std::string s;
  };
  // Runs method 1 from the stored lines or the fast form, from the same
  // starting values.
  outcome runonce(bool fast) {
    resetvars();
    setnum("small", 0);
    outcome o;
    o.code = run(1, fast);
    o.a = num("a");
    o.b = num("b");
    o.c = num("c");
    o.n = num("n");
    o.small = num("small");
    o.s = text("s");
    return o;
  }
};

}  // namespace

TEST_F(FastPlaces, FastLinesStoreWhatStoredLinesStore) {
  struct Case {
    const char* name;
    const char* text;
  };
  const Case cases[] = {
      // n has no decimal places: every sum stored is rounded.
      {"rounded sums", "set n to 0\nfor i from 1 to 40 step 1\nset n to n+i*0.37\nend for"},
      {"rounded halves", "set n to 0\nfor i from 1 to 9 step 1\nset n to n/2+i-0.5\nend for"},
      // A short integer is kept between 0 and 255.
      {"clamped", "set small to 250\nfor i from 1 to 10 step 1\nset small to small+1\nend for"},
      {"clamped below", "set small to 3\nset small to small-10"},
      {"integer overflow", "set i to 5\nset n to -(2147483647+i)*2-1"},
      {"precedence", "set a to 2\nset b to 3\nset c to a+b*a-(b-a)/a"},
      {"comparisons", "set a to 3\nset b to (a>2)&(a<5)|0\nset c to a=3"},
      {"text operand", "set s to 'x'\nfor i from 1 to 3 step 1\nset s to s+i\nend for"},
      {"text compared", "set s to 'abc'\nset a to s<'abd'"},
      {"division by zero", "set a to 7\nset b to 0\nset c to a/b\nset n to 1"},
      {"loop down", "set n to 0\nfor i from 10 to 1 step -3\nset n to n*10+i\nend for"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(storetext(1, c.text), "") << c.name;
    const outcome stored = runonce(false);
    const outcome fast = runonce(true);
    EXPECT_EQ(fast.code, stored.code) << c.name;
    EXPECT_EQ(fast.a, stored.a) << c.name;
    EXPECT_EQ(fast.b, stored.b) << c.name;
    EXPECT_EQ(fast.c, stored.c) << c.name;
    EXPECT_EQ(fast.n, stored.n) << c.name;
    EXPECT_EQ(fast.small, stored.small) << c.name;
    EXPECT_EQ(fast.s, stored.s) << c.name;
    tqFastseqn::release(ref, 0, 1);
  }
  // What the rounding gives, so that both forms cannot be wrong together.
  ASSERT_EQ(storetext(1, cases[0].text), "");
  EXPECT_EQ(runonce(true).n, 303);  // every sum rounded half up to a whole number
  ASSERT_EQ(storetext(1, cases[2].text), "");
  EXPECT_EQ(runonce(true).small, 255);
}

// The shared fast form serves every run; each run's local variable starts
// empty and is its own, whatever address the run is made at.
TEST_F(FastPlaces, EachRunReadsItsOwnLocalVariables) {
  ASSERT_EQ(storetext(1, "for i from 1 to 20 step 1\nset t to t+i\nend for\nset n to n+t", {{"t", kNumber, 0}}),
            "");
  for (bool fast : {false, true}) {
    resetvars();
    for (int k = 0; k < 3; ++k) EXPECT_EQ(run(1, fast), 0) << lasttext.view();
    EXPECT_EQ(num("n"), 630) << (fast ? "fast" : "stored");
  }
}

// What a loop's lines found in a period is carried over a line that ran code
// and ended well (a call) only while the rows are as they were before that
// code ran: a row freed, a row's values made anew or exchanged with another
// row's, or another transaction, while the code runs or after it before the
// next line starts (another stack's turn), make the next line begin a new
// period; values stored and a row renewed (as a callee's local variables
// are when it ends) do not.
TEST_F(FastPlaces, APeriodCarriedOverACallEndsWhenTheRowsChange) {
  short err = 0;
  std::unique_ptr<rdeftype> def(new rdeftype(err));
  ASSERT_EQ(err, 0);
  for (short n = 1; n <= 2; ++n) {
    finfotype info;
    info.type = kNumber;
    def->setfinfo(n, info);
  }
  threadDMvars& dm = threadDMvars::current();
  tqtrans other;
  crbtype spare(def.get(), 0, 0, err);
  ASSERT_EQ(err, 0);
  struct event {
    const char* name;
    std::function<void(crbtype& row)> happen;
    bool ends;
  } table[] = {
      {"nothing", [](crbtype&) {}, false},
      {"a value stored",
       [](crbtype& row) {
         fldval v;
         v.setnum(3, 0);
         row.putfval(1, v);
       },
       false},
      {"the row renewed",
       [](crbtype& row) {
         row.recunset(0, 0);
         row.recset(1);
         ASSERT_TRUE(row.renew());
       },
       false},
      {"another row freed",
       [&](crbtype&) {
         short e = 0;
         delete new crbtype(def.get(), 0, 0, e);
       },
       true},
      {"the row's definition changed", [](crbtype& row) { EXPECT_EQ(row.rdefchanged(), 0); }, true},
      {"the row grown", [](crbtype& row) { row.extendfcnt(20); }, true},
      {"the row's values exchanged with another's", [&](crbtype& row) { row.swapcrb(&spare); }, true},
      {"another transaction",
       [&](crbtype&) { dm.currtrans = &other; },
       true},
  };
  tqtrans* const plain = dm.currtrans;
  ASSERT_NE(plain, nullptr);
  for (const event& t : table) {
    for (const bool during : {true, false}) {
      SCOPED_TRACE(std::string(t.name) + (during ? ", while the code runs" : ", before the next line"));
      crbtype row(def.get(), 0, 0, err);
      ASSERT_EQ(err, 0);
      placescope scope;
      scope.dm = &dm;
      EXPECT_TRUE(scope.startline(false));
      const uint64_t period = scope.gen;
      const placescope::rowsmark before = scope.markrows();
      if (during) t.happen(row);
      scope.carryover(before, cloc);
      EXPECT_FALSE(scope.endline()) << "the line's own checks are made";
      if (!during) t.happen(row);
      EXPECT_EQ(scope.startline(false), t.ends);
      EXPECT_EQ(scope.gen == period, !t.ends);
      dm.currtrans = plain;
    }
  }
}

// Class variables added between two runs of one fast form rebuild the row's
// fields; the kept places read and write the row as it is now.
TEST_F(FastPlaces, ClassVariablesFoundAgainAfterTheirTableChanged) {
  ASSERT_EQ(storetext(1, "for i from 1 to 10 step 1\nset n to n+i\nend for"), "");
  resetvars();
  ASSERT_EQ(run(1, true), 0);
  EXPECT_EQ(num("n"), 55);
  addclassvar("later1", kNumber, 2);
  addclassvar("later2", kCharacter, 0);
  ASSERT_EQ(run(1, true), 0);
  EXPECT_EQ(num("n"), 110);
  // Values written directly meanwhile are the ones the next run reads.
  setnum("n", 1000);
  ASSERT_EQ(run(1, true), 0);
  EXPECT_EQ(num("n"), 1055);
}

// Calculations worked in doubles while every value is a number, handing over
// to the value slots at a text, a null, a division by zero or a negated
// number: the fast form stores the same type, places and bits as the stored
// lines, into variables of every number kind.
TEST_F(FastPlaces, NumberCalculationsStoreTheSameBits) {
  addclassvar("p2", kNumber, 2);
  addclassvar("fl", kNumber, kFloatdp);
  addclassvar("li", kInteger, 0);
  const char* const vars[] = {"a", "b", "c", "n", "p2", "fl", "li", "s", "small"};
  struct stored {
    ffttype type = 0;
    short sub = 0;
    uint64_t bits = 0;
    std::string text;
  };
  auto read = [&](const char* name) {
    fldfnxn r = varref(cloc, name);
    fldval v;
    EXPECT_EQ(dmcGetfval(r, 127, 255, v), 0);
    stored o;
    o.type = v.gettype();
    o.sub = v.getsubtype();
    double x = 0;
    short dp = 0;
    if (v.inlinenum(x, dp)) std::memcpy(&o.bits, &x, sizeof x);
    str255 t;
    v.getchar(t, 0);
    o.text = std::string(t.view());
    return o;
  };
  const struct {
    const char* name;
    const char* text;
  } cases[] = {
      {"short integer alone", "set small to 200\nset fl to small\nset a to (small)"},
      {"decimal literals", "set fl to 0.5+0.125\nset a to fl+1.5\nset n to 0.25+a"},
      {"places", "set p2 to 1.005\nset fl to p2*3\nset n to p2+fl\nset a to fl-p2"},
      {"float places", "set fl to 1/3\nset p2 to fl+fl\nset n to fl*3"},
      {"integers", "set li to 2147483600\nset li to li+40\nset a to li+li\nset n to -li-li"},
      {"integer negated past the top", "set li to -2147483647-1\nset fl to -li\nset a to -(li)"},
      {"number negated", "set p2 to 2.5\nset n to -(p2*3)+1\nset fl to -p2"},
      {"text after numbers", "set s to 'x'\nset s to 1+2*3+s\nset n to 4*2+s"},
      {"text literal after numbers", "set s to 1+2+'ab'\nset a to 2*3<'7'"},
      {"division by zero inside", "set i to 5\nset n to 1+2+3/(i-i)\nset fl to 7+1/0"},
      {"deep", "set a to 1\nset n to ((((a+1)*2)+3)*4)-(a-(a-(a-1)))"},
      {"rounded every turn", "set p2 to 0\nfor i from 1 to 30 step 1\nset p2 to p2+i/7\nend for\nset n to p2"},
      {"products past the largest real", "set fl to 1000000000*1000000000\nset fl to fl*fl*fl*fl*fl*fl\nset n to -fl*fl/3"},
      // Two operands and an operator, again and again in a loop.
      {"pairs in a loop",
       "set p2 to 0.5\nset fl to 1/3\nfor i from 1 to 12 step 1\nset p2 to p2+0.005\nset fl to fl*1.5\n"
       "set n to n-0.5\nset a to fl/p2\nset b to a-p2\nset li to li+3\nset c to n+li\nend for"},
      {"a pair divided by zero on a later turn", "set a to 100\nfor i from 1 to 4 step 1\nset b to 3-i\nset c to a/b\nend for"},
      {"integers held by number variables", "set li to 5\nset n to li\nfor i from 1 to 3 step 1\nset n to n+i\nset a to n*2\nend for"},
      {"float places meet whole numbers", "set fl to 0.1\nfor i from 1 to 9 step 1\nset fl to fl+0.2\nset n to fl*i\nend for"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(storetext(1, c.text), "") << c.name;
    std::vector<stored> byform[2];
    int32_t codes[2] = {0, 0};
    for (bool fast : {false, true}) {
      resetvars();
      for (const char* v : {"p2", "fl", "li", "small"}) setnum(v, 0);
      codes[fast] = run(1, fast);
      for (const char* v : vars) byform[fast].push_back(read(v));
    }
    EXPECT_EQ(codes[1], codes[0]) << c.name;
    for (std::size_t k = 0; k < std::size(vars); ++k) {
      const stored& s = byform[0][k];
      const stored& f = byform[1][k];
      EXPECT_EQ(f.type, s.type) << c.name << " " << vars[k];
      EXPECT_EQ(f.sub, s.sub) << c.name << " " << vars[k];
      EXPECT_EQ(f.bits, s.bits) << c.name << " " << vars[k];
      EXPECT_EQ(f.text, s.text) << c.name << " " << vars[k];
    }
    tqFastseqn::release(ref, 0, 1);
  }
  // What some of them give, so that both forms cannot be wrong together.
  ASSERT_EQ(storetext(1, "set p2 to 1.005\nset fl to p2*3\nset n to p2+fl"), "");
  resetvars();
  ASSERT_EQ(run(1, true), 0);
  EXPECT_EQ(num("p2"), 1.01);  // 1.005 rounded half up to two places
  EXPECT_EQ(num("n"), 4);      // 1.01 + 3.03, to no places
  ASSERT_EQ(storetext(1, "set li to 2147483600\nset li to li+40\nset a to li+li"), "");
  resetvars();
  ASSERT_EQ(run(1, true), 0);
  EXPECT_EQ(num("a"), 4294967280.0);  // past the integers: worked as numbers
}

// A variable and an operator with a second variable or a number literal,
// again and again in a loop whose lines all read and store where the values
// lie: each turn gives what the arithmetic and the variable's places give
// (a whole number for n, a, c; two places for p2; floating places for fl).
TEST_F(FastPlaces, PairsOfNumbersInALoopGiveTheirArithmetic) {
  addclassvar("p2", kNumber, 2);
  addclassvar("fl", kNumber, kFloatdp);
  const struct {
    const char* name;
    const char* text;
    const char* var;
    double value;
  } cases[] = {
      {"divided, then subtracted", "set a to 100\nset b to 7\nfor i from 1 to 3 step 1\nset c to a/b\nset a to a-b\nend for",
       "c", 12},  // 100/7, 93/7, 86/7 rounded
      {"subtracted", "set a to 100\nset b to 7\nfor i from 1 to 3 step 1\nset c to a/b\nset a to a-b\nend for", "a", 79},
      {"two places", "set p2 to 1\nfor i from 1 to 4 step 1\nset p2 to p2/3\nend for", "p2", 0.01},
      {"a literal", "set n to 50\nfor i from 1 to 3 step 1\nset n to n-7\nend for", "n", 29},
      {"floating places", "set fl to 10\nfor i from 1 to 2 step 1\nset fl to fl/4\nend for", "fl", 0.625},
      {"multiplied", "set a to 3\nset b to 2\nfor i from 1 to 4 step 1\nset a to a*b\nend for", "a", 48},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(storetext(1, c.text), "") << c.name;
    for (bool fast : {false, true}) {
      resetvars();
      setnum("p2", 0);
      setnum("fl", 0);
      ASSERT_EQ(run(1, fast), 0) << c.name;
      EXPECT_EQ(num(c.var), c.value) << c.name << (fast ? " fast" : " stored");
    }
    tqFastseqn::release(ref, 0, 1);
  }
}

// A calculation of numbers into a variable that holds no number (a text, a
// boolean, a date) or into a variable read through an item stores what the
// stored lines store: the value goes through the variable's own conversion.
TEST_F(FastPlaces, NumberResultsIntoOtherTypesConvertAsStoredLinesDo) {
  addclassvar("yes", kBoolean, 0);
  addclassvar("when", kDate, 0);
  ASSERT_EQ(storetext(1,
                      "set a to 2\nfor i from 1 to 3 step 1\nset s to a*i+0.25\nset yes to a-i+1\n"
                      "set when to a*i*1000+0.25\nend for"),
            "");
  std::string got[2][3];
  for (bool fast : {false, true}) {
    resetvars();
    ASSERT_EQ(run(1, fast), 0) << lasttext.view();
    got[fast][0] = text("s");
    got[fast][1] = text("yes");
    got[fast][2] = text("when");
  }
  for (int k = 0; k < 3; ++k) EXPECT_EQ(got[1][k], got[0][k]) << k;
  EXPECT_EQ(got[1][0], "6.25");  // the last turn's 2*3+0.25, held as text
}

// The lines of a loop that read and store numbers where they lie go on from
// what the line before found; any other line between them (one that empties
// the variables, calls a method that changes them) makes the next line find
// its variables again, and a value a line stores is the one the next line
// reads. Both forms give the same, and what they give is checked.
TEST_F(FastPlaces, LinesBetweenKeptLinesAreSeen) {
  ASSERT_EQ(storetext(2, "set n to n+100"), "");
  const struct {
    const char* name;
    const char* text;
    double n, a;
  } cases[] = {
      {"emptied between", "for t from 1 to 5 step 1\nset n to n+t\nclear class variables\nset a to a+t+n\nend for", 0,
       5},
      {"a call between", "for t from 1 to 3 step 1\nset n to n+t\ncall 2\nset a to n+t\nend for", 306, 309},
      {"the loop variable stored in the loop",
       "set n to 0\nfor i from 1 to 10 step 1\nset i to i+1\nset n to n+i\nend for\nset a to i", 30, 11},
      {"a store read by the next line", "for t from 1 to 4 step 1\nset a to t*2\nset n to n+a\nset a to a+n\nend for",
       20, 28},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(storetext(1, c.text, {{"t", kNumber, 0}}), "") << c.name;
    double got[2][2] = {};
    for (bool fast : {false, true}) {
      resetvars();
      ASSERT_EQ(run(1, fast), 0) << c.name << " " << lasttext.view();
      got[fast][0] = num("n");
      got[fast][1] = num("a");
    }
    EXPECT_EQ(got[1][0], got[0][0]) << c.name;
    EXPECT_EQ(got[1][1], got[0][1]) << c.name;
    EXPECT_EQ(got[1][0], c.n) << c.name;
    EXPECT_EQ(got[1][1], c.a) << c.name;
    tqFastseqn::release(ref, 0, 1);
  }
}

// A line that ran in a run called from between two lines has found the
// called run's variables there: the calling run's next line finds its own
// again (here each level of a recursion reads and writes its own t after
// the levels below it have ended).
TEST_F(FastPlaces, EachLevelOfARecursionKeepsItsOwnPlaces) {
  ASSERT_EQ(storetext(2, "set t to p*10\nif p>0\ncall 2 (p-1)\nend if\nset t to t+1\nset n to n+t\nset t to t*2",
                      {{"p", kNumber, 1}, {"t", kNumber, 0}}),
            "");
  ASSERT_EQ(storetext(1, "set n to 0\ncall 2 (3)\ncall 2 (1)"), "");
  for (bool fast : {false, true}) {
    resetvars();
    ASSERT_EQ(run(1, fast), 0) << lasttext.view();
    EXPECT_EQ(num("n"), 31 + 21 + 11 + 1 + 11 + 1) << (fast ? "fast" : "stored");
  }
}

// A compiled calculation evaluated again without a line of its own keeps
// the places of its variables with the thread's calculations: the same
// bytes evaluated at another class read that class's variables, and values
// written meanwhile and a table rebuilt since are seen.
TEST_F(FastPlaces, CompiledCalculationsReadEachLocationsVariables) {
  constexpr int32_t kOther = kClass + 1;
  ASSERT_EQ(instfmt::newclass(&lib, kOther, kClassTypeCode, str255("other", kCsetNative)), 0);
  locptype other = cloc;
  other.cls = kOther + locptype::kClassBase;
  // The same variables in the same order: n has the same field number.
  for (const char* name : kNumberVars) {
    str255 n(name, kCsetNative);
    finfotype info;
    info.type = kNumber;
    short fieldno = 0;
    uchar renamed = 0;
    ASSERT_EQ(tqclientnames::addlocvar(other, 121, 0, 0, n, info, fieldno, renamed), 0) << name;
  }
  ASSERT_EQ(varref(other, "n").xn, varref(cloc, "n").xn);
  const std::vector<uchar> here = compiledat(cloc, "n*2+1"), there = compiledat(other, "n*2+1");
  ASSERT_EQ(here, there);  // one calculation, two places it reads
  auto eval = [&](const locptype& at) {
    fldval* r = nullptr;
    EXPECT_EQ(evalcalc(&trans, at, kTokCompiled, here.data(), static_cast<int32_t>(here.size()), r), 0);
    double x = 0;
    short dp = 0;
    if (r) r->getnum(x, dp);
    return x;
  };
  setnum("n", 5);
  fldfnxn othern = varref(other, "n");
  fldval v;
  v.setnum(20, 0);
  ASSERT_EQ(dmcPutfval(othern, v), 0);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(eval(cloc), 11);
    EXPECT_EQ(eval(other), 41);
  }
  setnum("n", 7);
  EXPECT_EQ(eval(cloc), 15);
  addclassvar("later", kNumber, 0);
  setnum("n", 8);
  EXPECT_EQ(eval(cloc), 17);
  EXPECT_EQ(eval(other), 41);
  // A transaction of another type answers the variables itself, before and
  // after the plain one reads them where they lie.
  struct answering : tqtrans {
    int16_t getfval(fldfnxn&, ffttype, short, fldval& out) override {
      out.setnum(50, 0);
      return 0;
    }
  } own;
  for (int k = 0; k < 2; ++k) {
    fldval* r = nullptr;
    EXPECT_EQ(evalcalc(&own, cloc, kTokCompiled, here.data(), static_cast<int32_t>(here.size()), r), 0);
    double x = 0;
    short dp = 0;
    if (r) r->getnum(x, dp);
    EXPECT_EQ(x, 101);
    EXPECT_EQ(eval(cloc), 17);
  }
}

// Compiled calculations evaluated again and again without a line of their
// own give what the evaluation machine gives over the same bytes (type,
// subtype, bits, text, error), whatever the variables they read hold from
// one evaluation to the next: integers past the integers, numbers with
// places, a division by zero, products past the largest real, nulls and
// empties, and variables declared again with another type (text, date,
// boolean) or a table rebuilt since.
TEST_F(FastPlaces, CompiledCalculationsGiveTheMachinesAnswersAsTheirVariablesChange) {
  const char* const texts[] = {"a*b+c", "a+b+c", "-(a-b)*c/2", "a/b-c", "(a+1)*(b-2.5)+c*c", "(a)", "2*b"};
  std::vector<std::vector<uchar>> forms;
  for (const char* t : texts) forms.push_back(compiledat(cloc, t));
  auto put = [&](const char* name, const fldval& v) {
    fldfnxn r = varref(cloc, name);
    fldval copy;
    copy = v;
    EXPECT_EQ(dmcPutfval(r, copy), 0) << name;
  };
  auto number = [](double x, short dp) {
    fldval v;
    v.setnum(x, dp);
    return v;
  };
  auto integer = [](int32_t l) {
    fldval v;
    v.setlong(l);
    return v;
  };
  auto outcome = [](const fldval& r, int16_t err) {
    fldval v;
    v = r;
    double x = 0;
    short dp = 0;
    uint64_t bits = 0;
    if (v.inlinenum(x, dp)) std::memcpy(&bits, &x, sizeof x);
    str255 t;
    v.getchar(t, 0);
    return std::to_string(v.gettype()) + "/" + std::to_string(v.getsubtype()) + "/" + std::to_string(bits) + "/" +
           std::string(t.view()) + (v.isnull() ? "/null" : "") + "/e" + std::to_string(err);
  };
  // What the kept places give, twice over, beside the machine's answer.
  auto compare = [&](const char* state) {
    for (std::size_t k = 0; k < forms.size(); ++k) {
      const std::vector<uchar>& f = forms[k];
      const int32_t n = static_cast<int32_t>(f.size());
      fldval* r = nullptr;
      int32_t end = n;
      int16_t err = 0;
      { calcrec machine(&trans, cloc, f.data(), 0, end, r, err, 1); }
      const std::string bymachine = outcome(*r, err);
      for (int again = 0; again < 2; ++again) {
        evalcompiled(&trans, cloc, f.data(), n, r, err, nullptr);
        EXPECT_EQ(outcome(*r, err), bymachine) << state << ": " << texts[k];
        EXPECT_EQ(threadcalchead()->top, -1) << state << ": " << texts[k];
      }
    }
  };
  const struct {
    const char* name;
    std::function<void()> change;
  } states[] = {
      {"numbers", [&] { put("a", number(2, 0)), put("b", number(3, 0)), put("c", number(4, 0)); }},
      {"integers past the integers",
       [&] {
         addclassvar("a", kInteger, 0);
         addclassvar("b", kInteger, 0);
         put("a", integer(2147483647)), put("b", integer(5)), put("c", number(-7, 0));
       }},
      {"places", [&] { addclassvar("c", kNumber, 2), put("c", number(1.25, 2)); }},
      {"floating places", [&] { addclassvar("c", kNumber, kFloatdp), put("c", number(1.0 / 3, kFloatdp)); }},
      {"division by zero", [&] { put("b", integer(0)); }},
      {"past the largest real",
       [&] { addclassvar("a", kNumber, kFloatdp), addclassvar("b", kNumber, kFloatdp), put("a", number(1e99, kFloatdp)),
             put("b", number(-1e99, kFloatdp)); }},
      {"null", [&] { fldval v; v.setnull(kNumber, 0); put("c", v); }},
      {"empty", [&] { fldval v; v.setempty(kNumber, 0); put("c", v), put("a", number(6, 0)); }},
      {"text", [&] { addclassvar("a", kCharacter, 0); fldval v; v.setchar(str255("12x", kCsetNative), 0); put("a", v); }},
      {"date and boolean",
       [&] {
         addclassvar("a", kDate, 0);
         addclassvar("b", kBoolean, 0);
         fldval d;
         d.setchar(str255("2026-12-19", kCsetNative), 0);
         put("a", d);
         fldval t;
         t.setbool(kBoolTrue, 0);
         put("b", t);
       }},
      {"numbers again", [&] { addclassvar("a", kNumber, 0), addclassvar("b", kInteger, 0), put("a", number(9, 0)),
                              put("b", integer(-4)), put("c", number(0.5, kFloatdp)); }},
      {"the table rebuilt", [&] { addclassvar("later", kNumber, 0), put("b", integer(12)); }},
      {"the tables dropped and made again",
       [&] {
         const short before = varref(cloc, "c").xn;
         vtCloseapp(&lib);
         for (const char* v : {"a", "b", "c"}) addclassvar(v, kNumber, 0);
         ASSERT_EQ(varref(cloc, "c").xn, before);  // the same field numbers: the same bytes
         put("a", number(5, 0)), put("b", number(-6, 0)), put("c", number(7, 0));
       }},
  };
  for (const auto& st : states) {
    st.change();
    compare(st.name);
  }
  // What two of them give, so that both ways cannot be wrong together.
  addclassvar("a", kInteger, 0);
  addclassvar("b", kInteger, 0);
  addclassvar("c", kInteger, 0);
  put("a", integer(2)), put("b", integer(3)), put("c", integer(4));
  fldval* r = nullptr;
  ASSERT_EQ(evalcalc(&trans, cloc, kTokCompiled, forms[0].data(), static_cast<int32_t>(forms[0].size()), r), 0);
  EXPECT_EQ(outcome(*r, 0), outcome(number(10, kFloatdp), 0));  // a product has floating places
  ASSERT_EQ(evalcalc(&trans, cloc, kTokCompiled, forms[1].data(), static_cast<int32_t>(forms[1].size()), r), 0);
  EXPECT_EQ(outcome(*r, 0), outcome(integer(9), 0));  // integers added stay integers
}

// A loop line's store of a number goes straight into the value the store
// before made only in the same quiet stretch of the period, into the same
// row and field, while that value is still a number: a field's changed
// flag cleared by code that ran (which begins a new stretch), the value
// made another type, another field or row, all take the general store;
// each store rounds to the field's places.
TEST_F(FastPlaces, AKeptNumberStoreGoesStraightInOnlyWhereNothingTouchedItsValue) {
  short err = 0;
  std::unique_ptr<rdeftype> def(new rdeftype(err));
  ASSERT_EQ(err, 0);
  constexpr short kPlaces2 = 1, kFloating = 2, kCharField = 3;
  finfotype info;
  info.type = kNumber;
  info.subtype = 2;
  def->setfinfo(kPlaces2, info);
  info.subtype = kFloatdp;
  def->setfinfo(kFloating, info);
  info.type = kCharacter;
  info.subtype = 0;
  def->setfinfo(kCharField, info);
  crbtype row(def.get(), 0, 0, err), other(def.get(), 0, 0, err);
  ASSERT_EQ(err, 0);
  threadDMvars& dm = threadDMvars::current();
  placescope scope;
  scope.dm = &dm;
  ASSERT_TRUE(scope.startline(false));
  const auto number = [](crbtype& r, short i) {
    const fldval* v = r.plainval(i);
    double x = -1;
    short dp = -1;
    EXPECT_TRUE(v && v->inlinenum(x, dp));
    return std::pair<double, short>(x, dp);
  };
  keptnumber kept;
  // The first store of a stretch and the next: both rounded to two places.
  ASSERT_TRUE(kept.store(&row, kPlaces2, 1.006, 3, scope.quiet));
  ASSERT_TRUE(kept.store(&row, kPlaces2, 2.004, 3, scope.quiet));
  EXPECT_EQ(number(row, kPlaces2), std::make_pair(2.0, short{2}));
  // Code ran and cleared the changed flag: its carry-over begins a new
  // stretch, and the store marks the field again.
  const placescope::rowsmark before = scope.markrows();
  row.clearalt(kPlaces2);
  const uint64_t stretch = scope.quiet;
  scope.carryover(before, cloc);
  EXPECT_NE(scope.quiet, stretch);
  EXPECT_FALSE(scope.startline(false)) << "the period goes on";
  ASSERT_TRUE(kept.store(&row, kPlaces2, 3.333, 3, scope.quiet));
  EXPECT_TRUE(row.fld(kPlaces2)->flags & crbfld::kAltered);
  EXPECT_EQ(number(row, kPlaces2), std::make_pair(3.33, short{2}));
  // The value made a text in the same stretch: the store makes it a number.
  row.rawval(kPlaces2)->setchar(kCsetNative, reinterpret_cast<const uchar*>("ab"), 2, 0);
  ASSERT_TRUE(kept.store(&row, kPlaces2, 4.5, 1, scope.quiet));
  EXPECT_EQ(number(row, kPlaces2), std::make_pair(4.5, short{2}));
  // Another field and another row in the same stretch: each gets its own
  // number with its own places, and the one before keeps its own.
  ASSERT_TRUE(kept.store(&row, kFloating, 0.125, 3, scope.quiet));
  EXPECT_EQ(number(row, kFloating), std::make_pair(0.125, short{3}));
  ASSERT_TRUE(kept.store(&other, kPlaces2, 7.777, 3, scope.quiet));
  EXPECT_EQ(number(other, kPlaces2), std::make_pair(7.78, short{2}));
  EXPECT_EQ(number(row, kPlaces2), std::make_pair(4.5, short{2}));
  EXPECT_EQ(number(row, kFloating), std::make_pair(0.125, short{3}));
  // A field that takes no number stores nothing, and the next store of a
  // number field goes the general way.
  EXPECT_FALSE(kept.store(&row, kCharField, 1, 0, scope.quiet));
  ASSERT_TRUE(kept.store(&other, kPlaces2, 8.5, 1, scope.quiet));
  EXPECT_EQ(number(other, kPlaces2), std::make_pair(8.5, short{2}));
}

// A character put behind a kept number writes the number into the record
// ahead of it; the next kept store of the stretch must still reach the
// record, read back from its bytes.
TEST_F(FastPlaces, AKeptNumberStoredAfterACharacterBehindItReachesTheRecord) {
  short err = 0;
  auto* def = new rdeftype(err);  // the row owns it
  ASSERT_EQ(err, 0);
  constexpr short kNum = 1, kText = 2;
  finfotype info;
  info.type = kNumber;
  info.subtype = 2;
  def->setfinfo(kNum, info);
  info.type = kCharacter;
  info.subtype = 0;
  info.length = 20;
  def->setfinfo(kText, info);
  crbtype row(def, 1, 0, err);
  ASSERT_EQ(err, 0);
  placescope scope;
  scope.dm = &threadDMvars::current();
  ASSERT_TRUE(scope.startline(false));
  keptnumber kept;
  ASSERT_TRUE(kept.store(&row, kNum, 1.5, 1, scope.quiet));
  fldval text;
  text.setchar(kCsetNative, reinterpret_cast<const uchar*>("ab"), 2, 0);
  row.putfval(kText, text);
  ASSERT_TRUE(kept.store(&row, kNum, 7.256, 3, scope.quiet));
  ASSERT_TRUE(kept.store(&row, kNum, 8.125, 3, scope.quiet));
  row.recunset(0, 0);

  crbtype back(def, 0, 0, err);
  ASSERT_EQ(err, 0);
  ASSERT_TRUE(back.setrec(row.recbytes(), row.getreclen(), 0));
  back.recset(1);
  for (crbtype* r : {&row, &back}) {
    fldval v;
    r->getfval(kNum, kNumber, 2, v, 1);
    double got = 0;
    short dp = 0;
    v.getnum(got, dp);
    EXPECT_DOUBLE_EQ(got, 8.13);
    fldval s;
    r->getfval(kText, kCharacter, 0, s, 1);
    EXPECT_EQ(s.getbinlen(), 2);
  }
}
