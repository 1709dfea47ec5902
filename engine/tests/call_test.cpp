// Calls, Do-method and the commands that end methods or stacks, beyond the
// main table of flow_test.cpp: targets by name, call errors, Do-method
// prefixes, dropping queued commands and cancelling asynchronous methods.

#include "engine/tests/flowfixture.h"

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "core/util/config.h"
#include "engine/method/decodedseqn.h"
#include "engine/method/dispatch.h"
#include "engine/method/gnum.h"
#include "engine/method/handlers.h"
#include "engine/method/seqlog.h"
#include "engine/method/taskshell.h"
#include "engine/tstack.h"
#include "library/instance.h"
#include "platform/errors.h"
#include "platform/qfile.h"
#include "platform/tests/tempdir.h"

using namespace flowtest;

namespace {

class Calls : public FlowFixture, public ::testing::WithParamInterface<bool> {
 protected:
  // A callee of parameters p and q returning a value, called into a
  // variable of the caller.
  struct paircase {
    const char* name;
    local p, q;
    const char* value;   // what the callee returns
    const char* call;    // the caller's call line
    const char* target;  // the variable looked at after the call
    const char* shown;   // what it shows (null: only the same both ways)
  };
  // Each case returns its value on the callee's first line and after
  // another line, and both leave the same in the target: the same text,
  // type, subtype, number and places, and the same code. Each is run again
  // with the call made twice in one run: the second call finds the
  // callee's lines decoded and its value compiled.
  void firstlinereturnsasthegeneral(const std::vector<paircase>& table) {
    for (int calls = 1; calls <= 2; ++calls) {
      for (const paircase& c : table) {
        SCOPED_TRACE(std::string(c.name) + (calls == 2 ? ", called twice" : ""));
        const std::string call = calls == 2 ? std::string(c.call) + "\n" + c.call : std::string(c.call);
        std::string seen[2];
        int32_t codes[2] = {};
        fldval kept[2];
        for (int later = 0; later < 2; ++later) {
          const std::string body = std::string(later ? "set e to e+1\n" : "") + "return " + c.value;
          EXPECT_EQ(storetext(2, body, {c.p, c.q}), "");
          EXPECT_EQ(storetext(1, std::string("set n to 100\nset nf to 100\nset n2 to 100\nset s to 'abc'\n") + call,
                              {{"x", kNumber, 0, kFloatdp}}),
                    "");
          resetvars();
          codes[later] = run(1, GetParam());
          seen[later] = text(c.target);
          fldfnxn r = varref(cloc, c.target);
          ASSERT_EQ(dmcGetfval(r, 127, 255, kept[later]), 0);
          EXPECT_TRUE(mainStack->empty());
        }
        EXPECT_EQ(seen[0], seen[1]);
        EXPECT_EQ(codes[0], codes[1]);
        EXPECT_EQ(kept[0].gettype(), kept[1].gettype());
        EXPECT_EQ(kept[0].getsubtype(), kept[1].getsubtype());
        EXPECT_EQ(kept[0].isnull(), kept[1].isnull());
        double x[2] = {0, 0};
        short dp[2] = {0, 0};
        for (int later = 0; later < 2; ++later) kept[later].getnum(x[later], dp[later]);
        EXPECT_EQ(x[0], x[1]);
        EXPECT_EQ(dp[0], dp[1]);
        if (c.shown) {
          EXPECT_EQ(seen[0], c.shown);
          EXPECT_EQ(codes[0], 0) << std::string(lasttext.view());
        }
      }
    }
  }
};

TEST_P(Calls, TargetsByNumberAndName) {
  EXPECT_EQ(storetext(2, "set a to a+1"), "");
  name(2, "bump");
  // By number, by name, and by class and method name.
  EXPECT_EQ(storetext(1, "call 2\ncall bump\ncall flow/bump\ncall flow/2"), "");
  resetvars();
  EXPECT_EQ(run(1, GetParam()), 0) << std::string(lasttext.view());
  EXPECT_DOUBLE_EQ(num("a"), 4);
}

// A line that calls again and again reads a target written as a method
// number once and a target in square brackets afresh at every call; a
// callee stored anew between two runs of the caller is the new one.
TEST_P(Calls, TargetsOfALineThatCallsAgain) {
  EXPECT_EQ(storetext(2, "set a to a+1"), "");
  EXPECT_EQ(storetext(3, "set b to b+1"), "");
  EXPECT_EQ(storetext(1, "for i from 2 to 3 step 1\ncall [i]\ncall 2\nend for"), "");
  resetvars();
  EXPECT_EQ(run(1, GetParam()), 0) << std::string(lasttext.view());
  EXPECT_DOUBLE_EQ(num("a"), 3);
  EXPECT_DOUBLE_EQ(num("b"), 1);
  EXPECT_EQ(storetext(2, "set b to b+10"), "");
  resetvars();
  EXPECT_EQ(run(1, GetParam()), 0) << std::string(lasttext.view());
  EXPECT_DOUBLE_EQ(num("a"), 0);
  EXPECT_DOUBLE_EQ(num("b"), 31);
}

TEST_P(Calls, ErrorsOfCalls) {
  struct callcase {
    const char* name;
    const char* text;
    int32_t error;
    const char* shown;  // part of the reported text
  } table[] = {
      {"no such class", "call nosuchclass/1", 101, "nosuchclass"},
      {"no such method", "call nosuchmethod", 101, "nosuchmethod"},
      {"number too large", "call flow/30001", 101, "30001"},
      {"by reference to a built-in command number", "callref 11005", 25153, ""},
  };
  for (const callcase& c : table) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(storetext(1, std::string(c.text) + "\nset a to 1"), "");
    resetvars();
    EXPECT_EQ(run(1, GetParam()), c.error);
    EXPECT_NE(std::string(lasttext.view()).find(c.shown), std::string::npos) << std::string(lasttext.view());
    EXPECT_DOUBLE_EQ(num("a"), 0);
    EXPECT_TRUE(mainStack->empty());
  }
}

// The variable a call returns into is empty from the callee's start, for
// each call: one callee returning into one variable and then another (and
// back), into a variable of another type, into the caller's local variable,
// by reference, and from a callee that returns nothing.
TEST_P(Calls, TheReturnVariableIsEmptyWhileTheCalleeRuns) {
  EXPECT_EQ(storetext(2, "set c to c+a+b\nreturn i"), "");
  EXPECT_EQ(storetext(3, "set e to e+1"), "");
  EXPECT_EQ(storetext(4, "set f to len(s)\nreturn 'xy'"), "");
  EXPECT_EQ(storetext(1, "for i from 1 to 3 step 1\nset a to 100\nset b to 100\ncall 2 into a\ncall 2 into b\n"
                         "set x to 100\ncall 2 into x\nset d to d+x\nend for\n"
                         "set s to 'abc'\ncall 4 into s\ncallref 2 into a\nset j to 7\ncall 3 into j",
                         {{"x", kNumber, 0}}),
            "");
  resetvars();
  EXPECT_EQ(run(1, GetParam()), 0) << std::string(lasttext.view());
  // Each turn: 100 (a emptied, b not yet), i (b emptied), i+i (x emptied),
  // then 3 (a emptied by the call by reference).
  EXPECT_DOUBLE_EQ(num("c"), 300 + 6 + 12 + 3);
  EXPECT_DOUBLE_EQ(num("b"), 3);
  EXPECT_DOUBLE_EQ(num("d"), 6);
  EXPECT_DOUBLE_EQ(num("a"), num("i")) << "returned by reference";
  EXPECT_DOUBLE_EQ(num("f"), 0) << "s was empty";
  EXPECT_EQ(text("s"), "xy");
  EXPECT_DOUBLE_EQ(num("j"), 0) << "a callee without a value leaves it empty";
  EXPECT_DOUBLE_EQ(num("e"), 1);
}

// What a callee that returns nothing leaves in the variable it returns
// into is the variable's own empty value, as storing an empty value gives
// it: a number with its places (0 places: an integer), an integer, a text.
TEST_P(Calls, TheReturnVariableKeepsTheEmptyValueOfItsType) {
  addclassvar("n0", kNumber, 0);
  addclassvar("n2", kNumber, 2);
  addclassvar("nf", kNumber, kFloatdp);
  EXPECT_EQ(storetext(3, "set e to e+1"), "");
  EXPECT_EQ(storetext(1, "set n0 to 5\nset n2 to 5\nset nf to 5\nset small to 5\nset s to 'x'\n"
                         "call 3 into n0\ncall 3 into n2\ncall 3 into nf\ncall 3 into small\ncall 3 into s"),
            "");
  resetvars();
  EXPECT_EQ(run(1, GetParam()), 0) << std::string(lasttext.view());
  struct emptied {
    const char* name;
    ffttype type;
    short subtype;
    fvkind kind;
    const char* shown;
  } table[] = {
      {"n0", kInteger, 0, fvInline, "0"},
      {"n2", kNumber, 2, fvInline, "0.00"},
      {"nf", kNumber, kFloatdp, fvInline, "0"},
      {"small", kInteger, 0, fvInline, "0"},
      {"s", kCharacter, 0, fvEmpty, ""},
  };
  for (const emptied& c : table) {
    SCOPED_TRACE(c.name);
    fldval v;
    fldfnxn r = varref(cloc, c.name);
    ASSERT_EQ(dmcGetfval(r, 127, 255, v), 0);
    EXPECT_EQ(v.gettype(), c.type);
    EXPECT_EQ(v.getsubtype(), c.subtype);
    EXPECT_EQ(v.getkind(), c.kind);
    EXPECT_EQ(text(c.name), c.shown);
  }
  EXPECT_DOUBLE_EQ(num("e"), 5);
}

TEST_P(Calls, CallByReference) {
  EXPECT_EQ(storetext(2, "return p+1", {{"p", kNumber, 1}}), "");
  EXPECT_EQ(storetext(1, "callref 2 (4) into c"), "");
  resetvars();
  EXPECT_EQ(run(1, GetParam()), 0) << std::string(lasttext.view());
  EXPECT_DOUBLE_EQ(num("c"), 5);
}

TEST_P(Calls, DoMethodOfTheClass) {
  EXPECT_EQ(storetext(2, "return p*2", {{"p", kNumber, 1}}), "");
  name(2, "twice");
  EXPECT_EQ(storetext(1, "do twice (21) into c"), "");
  resetvars();
  EXPECT_EQ(run(1, GetParam()), 0) << std::string(lasttext.view());
  EXPECT_DOUBLE_EQ(num("c"), 42);

  EXPECT_EQ(storetext(1, "do nosuch\nset a to 1"), "");
  EXPECT_EQ(run(1, GetParam()), 25156);
  EXPECT_DOUBLE_EQ(num("a"), 0);
}

TEST_P(Calls, DoMethodOfAnObjectNamedByAttribute) {
  // The target's object is named by an attribute: $thisinst (77) is the
  // running instance, which this run has none of; the name of a notation
  // method must begin with "$"; another attribute names no object.
  const struct {
    const char* line;
    int32_t error;
  } cases[] = {
      {"do $thisinst.$doit", 25157},
      {"do $thisinst.doit", 25158},
      {"do $cinst.$doit", 25157},
      // Prefix Y names the running instance for a field's method: a class
      // method has no field.
      {"do $methodfield.$doit", 25157},
      {"do $methodfield.doit", 25158},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(storetext(1, std::string(c.line) + "\nset a to 1"), "") << c.line;
    resetvars();
    EXPECT_EQ(run(1, GetParam()), c.error) << c.line;
    EXPECT_DOUBLE_EQ(num("a"), 0) << c.line;
  }
}

// Parameters of every kind reach the callee as the values they are at the
// call: a variable read where it lies, another variable on the same line or
// on the next call, an expression, a literal, the caller's own local
// variable; the callee's changes to its parameters stay its own.
TEST_P(Calls, ParametersAreTheCallersValuesAtEachCall) {
  EXPECT_EQ(storetext(2, "set p to p*10\nreturn p+q", {{"p", kNumber, 1}, {"q", kNumber, 2}}), "");
  EXPECT_EQ(storetext(3, "return t", {{"t", kCharacter, 1}}), "");
  EXPECT_EQ(storetext(5, "return p+q*cnt", {{"p", kNumber, 1}, {"cnt", kNumber, 255}, {"q", kNumber, 2}}), "");
  const struct {
    const char* caller;
    double c, a, b;
  } table[] = {
      {"set a to 2\nset b to 3\ncall 2 (a,b) into c", 23, 2, 3},
      {"set a to 2\nset b to 3\ncall 2 (b,a) into c", 32, 2, 3},
      {"set a to 2\ncall 2 (a,a) into c", 22, 2, 0},
      {"set a to 2\ncall 2 (a+1,4) into c", 34, 2, 0},
      {"set a to 2\ncall 2 (a,a+1) into c", 23, 2, 0},
      // The parameter count is stored between the two parameters.
      {"set a to 2\nset b to 3\ncall 5 (a,b) into c", 8, 2, 3},
      {"call 2 (5,0) into c", 50, 0, 0},
      // The same line calls again and again: the values of each turn.
      {"set c to 0\nfor i from 1 to 4 step 1\ncall 2 (i,c) into c\nend for", 100, 0, 0},
      // Two lines reading other variables through the same caller.
      {"set a to 1\nset b to 2\ncall 2 (a,b) into c\ncall 2 (b,a) into d\nset c to c+d", 33, 1, 2},
  };
  for (const auto& t : table) {
    SCOPED_TRACE(t.caller);
    EXPECT_EQ(storetext(1, t.caller), "");
    resetvars();
    EXPECT_EQ(run(1, GetParam()), 0) << std::string(lasttext.view());
    EXPECT_DOUBLE_EQ(num("c"), t.c);
    EXPECT_DOUBLE_EQ(num("a"), t.a);
    EXPECT_DOUBLE_EQ(num("b"), t.b);
  }
  // A local variable of the caller and a text.
  EXPECT_EQ(storetext(4, "set x to 6\ncall 2 (x,1) into c\nset a to x\ncall 3 (s) into s",
                      {{"x", kNumber, 0}}),
            "");
  resetvars();
  EXPECT_EQ(storetext(1, "set s to 'text'\ncall 4"), "");
  EXPECT_EQ(run(1, GetParam()), 0) << std::string(lasttext.view());
  EXPECT_DOUBLE_EQ(num("c"), 61);
  EXPECT_DOUBLE_EQ(num("a"), 6);
  EXPECT_EQ(text("s"), "text");
}

// A call line that runs again and again keeps its target written as a
// method number, with its parameter list and return variable, and the
// callee's first-line return keeps its compiled value: every turn does
// what a target in square brackets, read afresh at every call, does. The
// callees take parameters of each type (rounded to their places), by
// reference, fewer than they declare, call themselves, fail, or return
// into a local variable of the caller.
TEST_P(Calls, ALineThatKeepsItsTargetCallsAsATargetReadAfreshCalls) {
  addclassvar("x", kNumber, 2);
  EXPECT_EQ(storetext(2, "return p+q", {{"p", kNumber, 1}, {"q", kNumber, 2}}), "");
  EXPECT_EQ(storetext(3, "return p*10+q", {{"p", kNumber, 1, 1}, {"q", kInteger, 2}}), "");
  EXPECT_EQ(storetext(4, "return t", {{"t", kCharacter, 1}}), "");
  EXPECT_EQ(storetext(5, "set r to r+i\nreturn r", {{"r", kFieldreference, 1}}), "");
  EXPECT_EQ(storetext(6, "return p+q", {{"p", kNumber, 1}, {"q", kNumber, 2}}), "");
  EXPECT_EQ(storetext(7, "if p>0\ncall 7 (p-1) into r\nreturn r+p\nend if\nreturn 0",
                      {{"p", kNumber, 1}, {"r", kNumber, 0}}),
            "");
  EXPECT_EQ(storetext(8, "set b to b+1\ncall nosuchmethod\nreturn 1"), "");
  struct callcase {
    const char* name;
    short target;      // the method called
    short method;      // the caller: method 1 runs its text, else this one
    const char* text;  // @ stands for the target
    bool fails;
  } table[] = {
      {"two numbers", 2, 1, "set c to 0\nfor i from 1 to 4 step 1\ncall @ (i,c) into c\nend for", false},
      {"rounded to the parameters' places", 3, 1,
       "set c to 0\nset x to 0.25\nfor i from 1 to 3 step 1\ncall @ (i+x,c/7) into c\nset x to x+0.1\nend for", false},
      {"a text", 4, 1, "set s to 'ab'\nfor i from 1 to 3 step 1\ncall @ (s+'c') into s\nend for", false},
      {"by reference", 5, 1, "set a to 0\nfor i from 1 to 3 step 1\ncall @ (a) into c\nend for", false},
      {"by reference into the return variable", 6, 1,
       "set a to 5\nfor i from 1 to 3 step 1\ncallref @ (a,i) into a\nend for", false},
      {"fewer parameters than declared", 2, 1, "set c to 0\nfor i from 1 to 3 step 1\ncall @ (i) into c\nend for",
       false},
      {"no parameters and no return variable", 6, 1, "for i from 1 to 3 step 1\ncall @\nend for", false},
      {"recursion", 7, 1, "set c to 0\nfor i from 1 to 4 step 1\ncall @ (i*3) into d\nset c to c+d\nend for", false},
      {"an error in the callee", 8, 1, "set b to 0\nfor i from 1 to 3 step 1\ncall @ into c\nend for\nset a to 1",
       true},
      {"into a local variable", 6, 9, "", false},
  };
  for (const callcase& c : table) {
    SCOPED_TRACE(c.name);
    int32_t code[2] = {};
    std::string shown[2];
    double vars[2][5] = {};
    std::string texts[2];
    for (int afresh = 0; afresh < 2; ++afresh) {
      const std::string target =
          afresh ? "[" + std::to_string(c.target) + "]" : std::to_string(c.target);
      std::string caller =
          c.method == 1 ? c.text : "set y to 0\nfor i from 1 to 4 step 1\ncall @ (y,i) into y\nend for\nset c to y";
      caller.replace(caller.find('@'), 1, target);
      if (c.method == 1) {
        EXPECT_EQ(storetext(1, caller), "");
      } else {
        EXPECT_EQ(storetext(c.method, caller, {{"y", kNumber, 0}}), "");
        EXPECT_EQ(storetext(1, "call " + std::to_string(c.method)), "");
      }
      resetvars();
      code[afresh] = run(1, GetParam());
      shown[afresh] = std::string(lasttext.view());
      const char* names[] = {"a", "b", "c", "d", "x"};
      for (int v = 0; v < 5; ++v) vars[afresh][v] = num(names[v]);
      texts[afresh] = text("s");
      EXPECT_TRUE(mainStack->empty());
    }
    EXPECT_EQ(code[0] != 0, c.fails) << shown[0];
    EXPECT_EQ(code[0], code[1]);
    EXPECT_EQ(shown[0], shown[1]);
    for (int v = 0; v < 5; ++v) EXPECT_DOUBLE_EQ(vars[0][v], vars[1][v]) << "variable " << v;
    EXPECT_EQ(texts[0], texts[1]);
  }
  // The table reached what it names: a sum, a text, an error.
  EXPECT_EQ(storetext(1, "set c to 0\nfor i from 1 to 4 step 1\ncall 2 (i,c) into c\nend for"), "");
  resetvars();
  EXPECT_EQ(run(1, GetParam()), 0) << std::string(lasttext.view());
  EXPECT_DOUBLE_EQ(num("c"), 10);
}

// A line that calls again and again keeps what it read of its parameter
// list: every call still passes the values of its turn, a callee stored
// anew with its parameters in another order gets them as its new
// definition says, and a parameter by reference still reaches the
// caller's variable.
TEST_P(Calls, ParametersOfALineThatCallsAgain) {
  EXPECT_EQ(storetext(2, "return p*10+q", {{"p", kNumber, 1}, {"q", kNumber, 2}}), "");
  EXPECT_EQ(storetext(1, "set c to 0\nfor i from 1 to 3 step 1\ncall 2 (i,c+1) into c\nend for"), "");
  resetvars();
  EXPECT_EQ(run(1, GetParam()), 0) << std::string(lasttext.view());
  EXPECT_DOUBLE_EQ(num("c"), 63);  // 11, 32, 63
  EXPECT_EQ(storetext(2, "return p*10+q", {{"q", kNumber, 1}, {"p", kNumber, 2}}), "");
  resetvars();
  EXPECT_EQ(run(1, GetParam()), 0) << std::string(lasttext.view());
  EXPECT_DOUBLE_EQ(num("c"), 1233);  // 11, 122, 1233
  EXPECT_EQ(storetext(2, "set r to r+i\nreturn r", {{"r", kFieldreference, 1}}), "");
  EXPECT_EQ(storetext(1, "set a to 0\nfor i from 1 to 3 step 1\ncall 2 (a) into c\nend for"), "");
  resetvars();
  EXPECT_EQ(run(1, GetParam()), 0) << std::string(lasttext.view());
  EXPECT_DOUBLE_EQ(num("a"), 6);
  EXPECT_DOUBLE_EQ(num("c"), 6);
}

// A line that calls again and again stores the variables of its list that
// are passed alone straight into the callee's parameters, and gives the rest
// to the general assignment from the first item that cannot go in so: in
// every mix of items, kinds and counts, each turn gives the callee what the
// same items in brackets (each evaluated and assigned) give it.
TEST_P(Calls, AListOfVariablesAndOtherItemsGivesWhatEvaluatedItemsGive) {
  addclassvar("x", kNumber, 2);
  addclassvar("u", kNumber, 0);
  struct listcase {
    const char* name;
    std::vector<local> parms;
    const char* body;       // method 2
    const char* plain;      // the list as passed
    const char* evaluated;  // the same items in brackets
    const char* shown;      // c after the last turn (null: only the same both ways)
    const char* before = "";  // lines of the caller before its loop
  } table[] = {
      {"two variables", {{"p", kNumber, 1}, {"q", kNumber, 2}}, "return p*10+q", "i,a", "(i),(a)", "32"},
      {"a calculation between variables", {{"p", kNumber, 1}, {"q", kNumber, 2}, {"r", kNumber, 3}},
       "return p*100+q*10+r", "i,a+1,b", "(i),(a+1),(b)", "333"},
      {"a calculation first", {{"p", kNumber, 1}, {"q", kNumber, 2}}, "return p*10+q", "i+1,a", "(i+1),(a)", "42"},
      {"a number between variables", {{"p", kNumber, 1}, {"q", kNumber, 2}, {"r", kNumber, 3}},
       "return p*100+q*10+r", "i,5,a", "(i),(5),(a)", "352"},
      // A parameter not passed is empty at every call, whatever the call
      // before left in it.
      {"fewer values than parameters", {{"p", kNumber, 1}, {"q", kNumber, 2}, {"r", kNumber, 3}},
       "if r=5\nreturn 1\nend if\nset r to 5\nreturn p*100+q*10", "i,a", "(i),(a)", "320"},
      {"more values than parameters", {{"p", kNumber, 1}, {"q", kNumber, 2}}, "return p*10+q", "i,a,b", "(i),(a),(b)",
       "32"},
      {"the count between the parameters", {{"p", kNumber, 1}, {"cnt", kNumber, 255}, {"q", kNumber, 2}},
       "return p*100+cnt*10+q", "i,a", "(i),(a)", "322"},
      {"a parameter number left out", {{"p", kNumber, 1}, {"r", kNumber, 3}}, "return p*10+r", "i,a,b", "(i),(a),(b)",
       "33"},
      {"the parameters in another order", {{"q", kNumber, 2}, {"p", kNumber, 1}}, "return p*10+q", "i,a", "(i),(a)",
       "32"},
      {"a text made a number", {{"p", kNumber, 1}, {"q", kNumber, 2}}, "return p*10+q", "s,i", "(s),(i)", "43"},
      {"places rounded and kept", {{"p", kNumber, 1, 1}, {"q", kNumber, 2, kFloatdp}}, "return (p+q)*100",
       "x,x", "(x),(x)", "996"},
      {"an integer, a text and a boolean", {{"p", kInteger, 1}, {"t", kCharacter, 2}, {"f", kBoolean, 3}},
       "set s to t\nreturn p*10+f", "x,x,i", "(x),(x),(i)", nullptr},
      {"a reference among them", {{"p", kNumber, 1}, {"r", kFieldreference, 2}, {"q", kNumber, 3}},
       "set r to r+p\nreturn q*10+r", "i,e,a", "(i),e,(a)", "26"},
      // Numbers into number parameters of other places, rounded as any
      // number stored there is.
      {"a negative half into no places", {{"p", kNumber, 1}, {"q", kNumber, 2, kFloatdp}}, "return (p*10+q)*10",
       "x,x", "(x),(x)", "-325", "set x to -2.5\n"},
      {"minus zero into no places", {{"p", kNumber, 1}, {"q", kNumber, 2}}, "return p*10+q", "d,d", "(d),(d)", "0",
       "set d to -1*0\n"},
      {"a whole number too large for a fraction", {{"p", kNumber, 1}, {"q", kNumber, 2, 2}}, "return p-q", "d,d",
       "(d),(d)", "0", "set d to 1e17\n"},
      {"more places than the value has", {{"p", kNumber, 1, 1}, {"q", kNumber, 2, 3}}, "return (p*10+q)*100", "x,x",
       "(x),(x)", "5496"},
      // Values that are not a number held in a number variable.
      {"an integer variable into a number", {{"p", kNumber, 1, 1}, {"q", kNumber, 2}}, "return p*10+q", "small,a",
       "(small),(a)", "72", "set small to 7\n"},
      {"a variable never set", {{"p", kNumber, 1}, {"q", kNumber, 2}}, "return p*10+q+1", "u,a", "(u),(a)", "3"},
      {"a number into a text and an integer", {{"t", kCharacter, 1}, {"p", kInteger, 2}}, "set s to t\nreturn p",
       "x,x", "(x),(x)", "5"},
  };
  for (const listcase& t : table) {
    SCOPED_TRACE(t.name);
    EXPECT_EQ(storetext(2, t.body, t.parms), "");
    std::string seen[2], texts[2];
    double sums[2] = {0, 0};
    for (int form = 0; form < 2; ++form) {
      const std::string list = form == 0 ? t.plain : t.evaluated;
      EXPECT_EQ(storetext(1, "set a to 2\nset b to 3\nset s to '4'\nset x to 4.96\n" + std::string(t.before) +
                                 "for i from 1 to 3 step 1\ncall 2 (" + list + ") into c\nend for"),
                "");
      resetvars();
      EXPECT_EQ(run(1, GetParam()), 0) << std::string(lasttext.view());
      seen[form] = text("c");
      texts[form] = text("s");
      sums[form] = num("e");
      EXPECT_TRUE(mainStack->empty());
    }
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(texts[0], texts[1]);
    EXPECT_DOUBLE_EQ(sums[0], sums[1]);
    if (t.shown) {
      EXPECT_EQ(seen[0], t.shown);
    }
  }
}

// Several lines of one loop call in turn, each again and again: they read
// their variables through the places their caller keeps for them all (each
// line finding a place the line before found for another variable), some
// lists go in straight and some give the rest to the general assignment
// after the first went in, and the variables read are class variables and
// the caller's own local variable. Each line gives its callee what the
// same items in brackets give it, at every turn.
TEST_P(Calls, LinesCallingInTurnThroughTheSamePlacesGiveWhatEvaluatedItemsGive) {
  addclassvar("x", kNumber, 2);
  EXPECT_EQ(storetext(2, "return p*10+q", {{"p", kNumber, 1}, {"q", kNumber, 2, kFloatdp}}), "");
  EXPECT_EQ(storetext(3, "set r to r+p\nreturn p*10", {{"p", kNumber, 1, 1}, {"r", kFieldreference, 2}}), "");
  // More parameters than the caller keeps places for.
  EXPECT_EQ(storetext(4, "return u*10000+t*1000+r*100+q*10+p",
                      {{"p", kNumber, 1}, {"q", kNumber, 2}, {"r", kNumber, 3}, {"t", kNumber, 4}, {"u", kNumber, 5}}),
            "");
  const char* const shown[] = {"c", "d", "e", "f", "j", "n", "k"};
  constexpr int kShown = 7;
  std::string seen[2][kShown];
  for (int form = 0; form < 2; ++form) {
    const bool plain = form == 0;
    auto item = [&](const char* v) { return plain ? std::string(v) : "(" + std::string(v) + ")"; };
    auto call = [&](const char* p, const char* q, const char* into) {
      return "call 2 (" + item(p) + "," + item(q) + ") into " + into + "\n";
    };
    const std::string loop = "set a to 2\nset b to 3\nset x to 4.96\nset e to 0\nset m to 7\n"
                             "for i from 1 to 4 step 1\n" +
                             call("i", "a", "c") + call("a", "i", "d") + "call 3 (" + item("x") + ",e) into f\n" +
                             call("m", "i", "j") + call("x", "b", "n") + "call 4 (" + item("i") + "," + item("a") +
                             "," + item("b") + "," + item("m") + "," + item("x") + ") into k\nend for";
    SCOPED_TRACE(loop);
    EXPECT_EQ(storetext(1, loop, {{"m", kNumber, 0}}), "");
    resetvars();
    EXPECT_EQ(run(1, GetParam()), 0) << std::string(lasttext.view());
    EXPECT_TRUE(mainStack->empty());
    for (int k = 0; k < kShown; ++k) seen[form][k] = text(shown[k]);
  }
  for (int k = 0; k < kShown; ++k) EXPECT_EQ(seen[0][k], seen[1][k]) << shown[k];
  // 4.96 goes in as 5 (no places) and as 5.0 (one place); e gains 5 a turn.
  const char* const expected[] = {"42", "24", "20", "50", "74", "53", "57324"};
  for (int k = 0; k < kShown; ++k) EXPECT_EQ(seen[0][k], expected[k]) << shown[k];
}

// Lines of one loop pass, in the same place of their lists, the caller's
// local variables and class variables: the place the caller keeps for that
// parameter holds the local variables' row when the next line asks it for
// a class variable, whose column in that row holds another number, and
// must not answer it (nor the class variables' row for a local variable).
// Each line gives its callee what the same items in brackets give it, at
// every turn.
TEST_P(Calls, APlaceKeptForAnotherRowIsNotTakenForAVariableOfTheSameColumn) {
  EXPECT_EQ(storetext(2, "return p*10+q", {{"p", kNumber, 1}, {"q", kNumber, 2}}), "");
  // As many locals as the class has variables, each holding 50.
  std::deque<std::string> names;
  std::vector<local> locals = {{"m", kNumber, 0}};
  std::string setlocals = "set m to 7\n";
  for (char c = 'a'; c <= 'w'; ++c) {
    names.push_back(std::string("loc") + c);
    locals.push_back({names.back().c_str(), kNumber, 0});
    setlocals += "set " + names.back() + " to 50\n";
  }
  std::string seen[2][3];
  for (int form = 0; form < 2; ++form) {
    auto item = [&](const char* v) { return form == 0 ? std::string(v) : "(" + std::string(v) + ")"; };
    const std::string loop = "set a to 2\nset b to 3\n" + setlocals + "for i from 1 to 3 step 1\n" +
                             "call 2 (" + item("m") + "," + item("b") + ") into c\n" +
                             "call 2 (" + item("a") + "," + item("m") + ") into d\n" +
                             "call 2 (" + item("m") + "," + item("a") + ") into f\nset m to m+1\nend for";
    SCOPED_TRACE(loop);
    EXPECT_EQ(storetext(1, loop, locals), "");
    resetvars();
    EXPECT_EQ(run(1, GetParam()), 0) << std::string(lasttext.view());
    EXPECT_TRUE(mainStack->empty());
    seen[form][0] = text("c");
    seen[form][1] = text("d");
    seen[form][2] = text("f");
  }
  // The last turn passes m as 9.
  const char* const expected[] = {"93", "29", "92"};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(seen[0][k], seen[1][k]) << k;
    EXPECT_EQ(seen[0][k], expected[k]) << k;
  }
}

// The parameters of a method stored anew between two runs of a caller that
// calls it again and again are taken as the method has them now: one
// added, one taken away, one renamed, a kind changed, a variable made a
// parameter or a parameter a plain variable.
TEST_P(Calls, AMethodStoredAnewTakesItsParametersAsItHasThemNow) {
  EXPECT_EQ(storetext(1, "set a to 2\nset b to 3\nset c to 0\nfor i from 1 to 3 step 1\ncall 2 (i,a,b) into c\nend for"),
            "");
  const struct {
    const char* name;
    std::vector<local> parms;
    const char* body;
    const char* shown;
    const char* text = "";  // s after the run
  } table[] = {
      {"two parameters", {{"p", kNumber, 1}, {"q", kNumber, 2}}, "return p*10+q", "32"},
      {"a third added", {{"p", kNumber, 1}, {"q", kNumber, 2}, {"r", kNumber, 3}}, "return p*100+q*10+r", "323"},
      {"the second taken away", {{"p", kNumber, 1}, {"r", kNumber, 3}}, "return p*10+r", "33"},
      {"the first renamed", {{"u", kNumber, 1}, {"r", kNumber, 3}}, "return u*10+r", "33"},
      {"a kind changed", {{"u", kCharacter, 1}, {"r", kNumber, 3}}, "set s to u\nreturn r", "3", "3"},
      {"a parameter made a plain variable", {{"u", kNumber, 0}, {"r", kNumber, 3}}, "set u to u+1\nreturn u*10+r",
       "13"},
      {"a plain variable made a parameter", {{"u", kNumber, 2}, {"r", kNumber, 3}}, "return u*10+r", "23"},
  };
  for (const auto& t : table) {
    SCOPED_TRACE(t.name);
    EXPECT_EQ(storetext(2, t.body, t.parms), "");
    resetvars();
    EXPECT_EQ(run(1, GetParam()), 0) << std::string(lasttext.view());
    EXPECT_EQ(text("c"), t.shown);
    EXPECT_EQ(text("s"), t.text);
  }
}


// A variable passed alone is read where it lies and stored straight into
// the callee's parameter; in brackets it is evaluated and assigned. Either
// way the parameter takes the value converted to its own type, the same at
// every turn of a line that calls again and again.
TEST_P(Calls, AVariablePassedAloneIsConvertedAsAnExpressionIs) {
  const struct {
    const char* setup;
    const char* passed;
    ffttype type;
  } table[] = {
      {"set a to 3.7", "a", kInteger},       {"set a to 2", "a", kBoolean},
      {"set a to 7.25", "a", kCharacter},    {"set a to 0", "a", kCharacter},
      {"set s to '12.5'", "s", kNumber},     {"set s to 'abc'", "s", kNumber},
      {"set s to '300'", "s", kInteger},     {"set small to 300", "small", kNumber},
      {"set s to 'text'", "s", kCharacter},  {"set a to -4.5", "a", kInteger},
  };
  for (const auto& t : table) {
    SCOPED_TRACE(std::string(t.setup) + " passed to a parameter of type " + std::to_string(t.type));
    EXPECT_EQ(storetext(2, "set c to c+p\nset s to p", {{"p", t.type, 1}}), "");
    std::string texts[2];
    double sums[2] = {0, 0};
    for (int form = 0; form < 2; ++form) {
      const std::string item = form == 0 ? t.passed : "(" + std::string(t.passed) + ")";
      EXPECT_EQ(storetext(1, std::string(t.setup) + "\nfor i from 1 to 3 step 1\ncall 2 (" + item + ")\nend for"), "");
      resetvars();
      EXPECT_EQ(run(1, GetParam()), 0) << std::string(lasttext.view());
      texts[form] = text("s");
      sums[form] = num("c");
    }
    EXPECT_EQ(texts[0], texts[1]);
    EXPECT_DOUBLE_EQ(sums[0], sums[1]);
  }
}

// A number variable passed alone goes into a number parameter as the same
// number in brackets does: rounded to the parameter's places, or with its
// own places into a parameter whose places float. The callee keeps what it
// was given in a variable whose places float, so that nothing rounds it
// again, over three turns of a loop.
TEST_P(Calls, ANumberPassedAloneTakesTheParametersPlaces) {
  addclassvar("n0", kNumber, 0);
  addclassvar("n2", kNumber, 2);
  addclassvar("nf", kNumber, kFloatdp);
  addclassvar("got", kNumber, kFloatdp);
  const struct {
    const char* source;
    short places;
    const char* shown;
  } table[] = {
      {"nf", 0, "7"},           {"nf", 2, "7.26"},     {"nf", kFloatdp, "7.2567"},
      {"n2", 0, "7"},           {"n2", 1, "7.3"},      {"n2", kFloatdp, "7.26"},
      {"n0", 2, "7.00"},        {"n0", kFloatdp, "7"},
  };
  for (const auto& t : table) {
    SCOPED_TRACE(std::string(t.source) + " into a parameter of places " + std::to_string(t.places));
    EXPECT_EQ(storetext(2, "set got to p\nset s to p", {{"p", kNumber, 1, t.places}}), "");
    fldval kept[2];
    std::string shown[2];
    for (int form = 0; form < 2; ++form) {
      const std::string item = form == 0 ? t.source : "(" + std::string(t.source) + ")";
      EXPECT_EQ(storetext(1, "set " + std::string(t.source) + " to 7.2567\nfor i from 1 to 3 step 1\ncall 2 (" +
                                 item + ")\nend for"),
                "");
      resetvars();
      EXPECT_EQ(run(1, GetParam()), 0) << std::string(lasttext.view());
      fldfnxn r = varref(cloc, "got");
      ASSERT_EQ(dmcGetfval(r, 127, 255, kept[form]), 0);
      shown[form] = text("s");
    }
    EXPECT_EQ(shown[0], t.shown);
    EXPECT_EQ(shown[1], t.shown);
    EXPECT_EQ(kept[0].gettype(), kept[1].gettype());
    EXPECT_EQ(kept[0].getsubtype(), kept[1].getsubtype());
    double x[2] = {0, 0};
    short dp[2] = {0, 0};
    for (int form = 0; form < 2; ++form) kept[form].getnum(x[form], dp[form]);
    EXPECT_EQ(x[0], x[1]);
    EXPECT_EQ(dp[0], dp[1]);
  }
}

TEST_P(Calls, DeepRecursionSumsAndLeavesNoTables) {
  // Each level has its own local variables; 10,000 levels once took time
  // quadratic in the depth (every new table walked all the others).
  EXPECT_EQ(storetext(2, "if p>0\ncall 2 (p-1) into r\nreturn r+p\nend if\nreturn 0",
                      {{"p", kNumber, 1}, {"r", kNumber, 0}}),
            "");
  EXPECT_EQ(storetext(1, "call 2 (10000) into c"), "");
  resetvars();
  EXPECT_EQ(run(1, GetParam()), 0) << std::string(lasttext.view());
  EXPECT_DOUBLE_EQ(num("c"), 50005000);
  EXPECT_TRUE(mainStack->empty());
}

// A calculation with a function in it is evaluated by the machine, which
// reads a local variable straight from its run's row: each read sees the
// value as it is now, whether the loop changed it, a callee changed it
// through a reference or a run of the same method further in has its own.
TEST_P(Calls, LocalsReadBesideAFunctionAreEachRunsOwnAsTheyAreNow) {
  constexpr int kTurns = 6, kDepth = 40;  // the recursion passes the direct depth
  double turns = 0, doubled = 0, doubling = 1;
  for (int i = 1; i <= kTurns; ++i) {
    turns += i;
    doubling *= 2;
    doubled += doubling;
  }
  EXPECT_EQ(storetext(3, "set r to r*2", {{"r", kFieldreference, 1}}), "");
  const struct {
    const char* name;
    const char* callee;
    const char* caller;
    double want;  // c after the run
  } table[] = {
      {"a local the loop changes", "", "set m to 0\nfor i from 1 to 6 step 1\nset m to m+abs(i)\nend for\nset c to m",
       turns},
      {"a local a callee changes through its reference", "",
       "set m to 1\nfor i from 1 to 6 step 1\ncall 3 (m)\nset a to a+abs(m)\nend for\nset c to a", doubled},
      {"each level of a recursion", "if p>0\ncall 2 (p-1) into r\nreturn abs(r)+p\nend if\nreturn 0",
       "call 2 (40) into c", kDepth * (kDepth + 1) / 2.0},
  };
  for (const auto& t : table) {
    SCOPED_TRACE(t.name);
    if (*t.callee) {
      EXPECT_EQ(storetext(2, t.callee, {{"p", kNumber, 1}, {"r", kNumber, 0}}), "");
    }
    EXPECT_EQ(storetext(1, t.caller, {{"i", kNumber, 0}, {"m", kNumber, 0}}), "");
    resetvars();
    EXPECT_EQ(run(1, GetParam()), 0) << std::string(lasttext.view());
    EXPECT_DOUBLE_EQ(num("c"), t.want);
    EXPECT_TRUE(mainStack->empty());
  }
}

// A method that calls itself for ever stops at the deepest level a call
// may reach, with the memory error (before, it took memory until there was
// none and the program died): reported and the stack emptied, or taken by
// a handler, which goes on after the failing line, so that every level
// ends. Calls run as before afterwards.
TEST_P(Calls, AMethodThatCallsItselfForEverStopsWithTheMemoryError) {
  EXPECT_EQ(storetext(2, "set a to a+1\ncall 2\nset d to d+1"), "");
  EXPECT_EQ(storetext(3, "set c to code\nresume after error", {{"code", kNumber, 1}}), "");
  for (const bool handled : {false, true}) {
    SCOPED_TRACE(handled ? "handled" : "not handled");
    EXPECT_EQ(storetext(1, std::string(handled ? "add error handler 3\n" : "") + "call 2\nset b to 1"), "");
    resetvars();
    EXPECT_EQ(run(1, GetParam()), handled ? 0 : kErrNoMemory) << std::string(lasttext.view());
    EXPECT_DOUBLE_EQ(num("a"), tqcSeqn::kMaxCallDepth);
    EXPECT_DOUBLE_EQ(num("c"), handled ? kErrNoMemory : 0);
    EXPECT_DOUBLE_EQ(num("d"), handled ? tqcSeqn::kMaxCallDepth : 0);
    EXPECT_DOUBLE_EQ(num("b"), handled ? 1 : 0);
    EXPECT_TRUE(mainStack->empty());
    mainStack->registeredHandlers->unregisterall(nullptr);
    mainStack->handlersInUse = 0;
  }
  EXPECT_EQ(storetext(2, "set a to a+1\nif a<10\ncall 2\nend if"), "");
  resetvars();
  EXPECT_EQ(run(1, GetParam()), 0) << std::string(lasttext.view());
  EXPECT_DOUBLE_EQ(num("a"), 10);
  EXPECT_DOUBLE_EQ(num("b"), 1);
}

// A callee runs straight from its call line, inside the caller's run, for
// a few levels; what the stack does between two methods is still done when
// the callee does not simply end: the callee fails or is cancelled, drops
// the commands below it (the caller with them), pushes a command of its
// own, or calls deeper than the few levels that run inside one another.
TEST_P(Calls, WhatTheStackDoesAfterACalleeIsDoneWhateverTheDepth) {
  struct endcase {
    const char* name;
    const char* callee;  // method 2, called 40 levels deep when it recurses
    const char* caller;  // method 1
    int32_t error;
    std::vector<std::pair<const char*, double>> values;
  } table[] = {
      {"an error with no handler ends both", "set a to 1\nraise error 5000,'x'\nset a to 2",
       "call 2\nset b to 1", 5000, {{"a", 1}, {"b", 0}}},
      {"cancel ends both", "set a to 1\ncancel\nset a to 2", "call 2\nset b to 1", 0, {{"a", 1}, {"b", 0}}},
      {"dropping the commands below drops the caller", "drop queued commands\nset a to 1", "call 2\nset b to 1", 0,
       {{"a", 1}, {"b", 0}}},
      {"a command number the callee pushes runs before it goes on", "call 11005\nset a to 1",
       "call 2\nset b to a+1", 0, {{"a", 1}, {"b", 2}}},
      {"a handler of the caller takes the callee's error", "set a to 1\nraise error 5000,'x'\nset a to a+1",
       "add error handler 3\ncall 2\nset b to a", 0, {{"a", 2}, {"b", 2}, {"c", 1}}},
  };
  EXPECT_EQ(storetext(3, "set c to c+1\nresume after error"), "");
  for (const endcase& t : table) {
    SCOPED_TRACE(t.name);
    EXPECT_EQ(storetext(2, t.callee), "");
    EXPECT_EQ(storetext(1, t.caller), "");
    resetvars();
    EXPECT_EQ(run(1, GetParam()), t.error) << std::string(lasttext.view());
    for (const auto& [var, value] : t.values) EXPECT_DOUBLE_EQ(num(var), value) << var;
    EXPECT_TRUE(mainStack->empty());
    mainStack->registeredHandlers->unregisterall(nullptr);
    mainStack->handlersInUse = 0;
  }

  // The same ends at the bottom of a recursion, each level adding one on
  // the way back: depths on both sides of where the levels stop running
  // inside one another, and past it more than once.
  EXPECT_EQ(storetext(2, "if p>0\ncall 2 (p-1) into r\nreturn r+1\nend if\nset e to e+1\nraise error 5000,'x'\n"
                         "return 100",
                      {{"p", kNumber, 1}, {"r", kNumber, 0}}),
            "");
  for (const int depth : {0, 1, 31, 32, 33, 64, 65, 100}) {
    SCOPED_TRACE(depth);
    for (const bool handled : {true, false}) {
      SCOPED_TRACE(handled ? "handled" : "not handled");
      EXPECT_EQ(storetext(1, std::string(handled ? "add error handler 3\n" : "") + "call 2 (" +
                                 std::to_string(depth) + ") into d\nset b to 1"),
                "");
      resetvars();
      EXPECT_EQ(run(1, GetParam()), handled ? 0 : 5000) << std::string(lasttext.view());
      EXPECT_DOUBLE_EQ(num("e"), 1);
      EXPECT_DOUBLE_EQ(num("c"), handled ? 1 : 0);
      EXPECT_DOUBLE_EQ(num("d"), handled ? 100 + depth : 0);
      EXPECT_DOUBLE_EQ(num("b"), handled ? 1 : 0);
      EXPECT_TRUE(mainStack->empty());
      mainStack->registeredHandlers->unregisterall(nullptr);
      mainStack->handlersInUse = 0;
    }
  }
}

// A probe line in a callee: the change it makes to the caller's rows.
constexpr uint16_t kProbe = 49;  // a command number without a command
std::function<void(const locptype& caller)> gProbe;
int16_t probeline(sqctype&, const locptype& loc, tqcSstack* stack) {
  // The caller lies right below the callee running the probe.
  tqcmd* below = stack && loc.seqn ? loc.seqn->next : nullptr;
  if (gProbe && below && below->kind == tqcSeqn::kKind) gProbe(static_cast<tqcSeqn*>(below)->loc);
  return 0;
}

// What a caller's lines found of their variables before a call serves them
// after it while the callee has left the rows where they were; a callee
// that makes a row's values anew (variables added to the class or to the
// caller's own local variables) or empties the variables makes the
// caller's next lines find them again. The callee then changes the values
// where they are now: a line that read them where they were before reads
// what is no longer theirs.
TEST_P(Calls, TheCallersLinesFindTheirVariablesAfterACalleeChangedTheirRows) {
  initsqcExecarr();
  const sqchandler saved = sqcExecarr[kProbe];
  sqcExecarr[kProbe] = probeline;
  int added = 0;
  // Adds a number variable to the class, or to the caller's local variables.
  auto addvar = [&](const locptype& at, int32_t file) {
    addvarat(at, file, ("added" + std::to_string(++added)).c_str(), kNumber, 0);
  };
  auto addto = [&](const locptype& at, const char* var, double x) { setnumat(at, var, numat(at, var) + x); };
  struct rowcase {
    const char* name;
    std::function<void(const locptype&)> probe;
    const char* callee;  // the callee's text, when it has no probe line
    double n, a, b;
  } table[] = {
      {"nothing changed", nullptr, nullptr, 10, 30, 5},
      {"class variables added, then n changed",
       [&](const locptype&) {
         addvar(cloc, 121);
         addto(cloc, "n", 100);
       },
       nullptr, 410, 1030, 5},
      {"the caller's local variables added to, then its loop variable changed",
       [&](const locptype& caller) {
         addvar(caller, 127);
         addto(caller, "t", 10);
       },
       nullptr, 1, 12, 12},
      {"the class variables emptied", nullptr, "clear class variables", 0, 4, 5},
      {"a class variable the caller reads changed", nullptr, "set n to n*2", 52, 94, 5},
  };
  for (const rowcase& t : table) {
    SCOPED_TRACE(t.name);
    gProbe = t.probe;
    if (t.callee) EXPECT_EQ(storetext(2, t.callee), "");
    else store(2, {bare(kProbe)});
    EXPECT_EQ(storetext(1, "for t from 1 to 4 step 1\nset n to n+t\ncall 2\nset a to a+n+t\nend for\nset b to t",
                        {{"t", kNumber, 0}}),
              "");
    resetvars();
    EXPECT_EQ(run(1, GetParam()), 0) << std::string(lasttext.view());
    EXPECT_DOUBLE_EQ(num("n"), t.n);
    EXPECT_DOUBLE_EQ(num("a"), t.a);
    EXPECT_DOUBLE_EQ(num("b"), t.b);
    EXPECT_TRUE(mainStack->empty());
  }
  gProbe = nullptr;
  sqcExecarr[kProbe] = saved;
}

// A loop whose end and whose calculation (a function in it, so that the
// machine works it) find the loop's variable and the target again after
// every call: whether the callee left the rows where they were, changed
// the loop's variable, made the caller's local variables anew, emptied the
// class variables or ended in rows that are freed, and whether each run is
// a level of a recursion with loop variables of its own, every turn steps
// and stores the variable as it is after the call.
TEST_P(Calls, ALoopStepsAndStoresWhatEachCallLeavesItsVariables) {
  initsqcExecarr();
  const sqchandler saved = sqcExecarr[kProbe];
  sqcExecarr[kProbe] = probeline;
  int added = 0;
  constexpr int kEnd = 6, kDepth = 36;  // the recursion passes the direct depth
  // a and b as the caller's loop leaves them: each turn calls, then adds
  // the loop variable as the call left it (bump: what the call adds to it;
  // cleared: the call empties a first), and b takes the variable after it.
  auto worked = [&](double bump, bool cleared) {
    double a = 0, v = 1;
    for (; v <= kEnd; ++v) {
      v += bump;
      if (cleared) a = 0;
      a += v;
    }
    return std::pair<double, double>(a, v);
  };
  const std::string loop = " from 1 to " + std::to_string(kEnd) + " step 1\ncall 2\nset a to a+abs(";
  auto caller = [&](const char* var) {
    return std::string("for ") + var + loop + var + ")\nend for\nset b to " + var;
  };
  struct loopcase {
    const char* name;
    std::string caller;  // method 1
    const char* callee;  // method 2, when it has no probe line
    std::function<void(const locptype&)> probe;
    bool keep;  // runs kept for the next call
    std::pair<double, double> ab;
    double d;
  } table[] = {
      {"a local loop variable", caller("t"), "set d to d+1", nullptr, true, worked(0, false), kEnd},
      {"a class loop variable", caller("n"), "set d to d+1", nullptr, true, worked(0, false), kEnd},
      {"a class loop variable the callee steps", caller("n"), "set n to n+1", nullptr, true, worked(1, false), 0},
      {"a local loop variable the callee steps", caller("t"), nullptr,
       [&](const locptype& at) { setnumat(at, "t", numat(at, "t") + 1); }, true, worked(1, false), 0},
      {"the caller's local variables added to", caller("t"), nullptr,
       [&](const locptype& at) { addvarat(at, 127, ("added" + std::to_string(++added)).c_str(), kNumber, 0); },
       true, worked(0, false), 0},
      {"the class variables emptied", caller("t"), "clear class variables", nullptr, true, worked(0, true), 0},
      {"the callee's rows freed after each call", caller("t"), "set q to 1\nset d to d+q", nullptr, false,
       worked(0, false), kEnd},
  };
  for (const loopcase& t : table) {
    SCOPED_TRACE(t.name);
    gProbe = t.probe;
    if (t.callee) EXPECT_EQ(storetext(2, t.callee, {{"q", kNumber, 0}}), "");
    else store(2, {bare(kProbe)});
    EXPECT_EQ(storetext(1, t.caller, {{"t", kNumber, 0}}), "");
    resetvars();
    runspares::keeping = t.keep;
    EXPECT_EQ(run(1, GetParam()), 0) << std::string(lasttext.view());
    runspares::keeping = true;
    EXPECT_DOUBLE_EQ(num("a"), t.ab.first);
    EXPECT_DOUBLE_EQ(num("b"), t.ab.second);
    EXPECT_DOUBLE_EQ(num("d"), t.d);
    EXPECT_TRUE(mainStack->empty());
  }
  gProbe = nullptr;
  sqcExecarr[kProbe] = saved;
  // Each level of a recursion loops over its own variable around the call
  // of the next level: every level adds 1 and 2 to a and its last t to b.
  EXPECT_EQ(storetext(2, "for t from 1 to 2 step 1\nif t=1\nif p>0\ncall 2 (p-1)\nend if\nend if\n"
                         "set a to a+abs(t)\nend for\nset b to b+t",
                      {{"p", kNumber, 1}, {"t", kNumber, 0}}),
            "");
  EXPECT_EQ(storetext(1, "call 2 (" + std::to_string(kDepth) + ")"), "");
  resetvars();
  EXPECT_EQ(run(1, GetParam()), 0) << std::string(lasttext.view());
  EXPECT_DOUBLE_EQ(num("a"), (1 + 2) * (kDepth + 1));
  EXPECT_DOUBLE_EQ(num("b"), 3 * (kDepth + 1));
  EXPECT_TRUE(mainStack->empty());
}

// One call line run twice in one run of its caller, with the callee stored
// anew between the two calls (by a probe the loop calls after the first):
// its body edited, a parameter added or taken away. The second call passes
// the parameters as the callee has them now; an error the edited callee
// meets names the code and the line a first call of it names.
TEST_P(Calls, ACalleeStoredAnewBetweenTwoCallsOfOneLineRunsAsItIsNow) {
  initsqcExecarr();
  const sqchandler saved = sqcExecarr[kProbe];
  sqcExecarr[kProbe] = probeline;
  store(3, {bare(kProbe)});
  lib.setcalcerrors(true);
  const std::vector<local> two = {{"p", kNumber, 1}, {"q", kNumber, 2}};
  const struct {
    const char* name;
    std::vector<local> parms;
    const char* body;
    double second;  // c after the second call
  } table[] = {
      {"the body edited", two, "return p*100+q", 210},
      {"a third parameter added", {{"p", kNumber, 1}, {"q", kNumber, 2}, {"r", kNumber, 3}}, "return p*100+q*10+r",
       307},
      {"the second taken away", {{"p", kNumber, 1}}, "return p*1000", 2000},
      {"the first made a plain variable", {{"p", kNumber, 0}, {"q", kNumber, 2}}, "return p+q", 10},
      {"an error on line 2", two, "set d to 1\nreturn q/(p-2)", 0},
  };
  for (const auto& t : table) {
    SCOPED_TRACE(t.name);
    bool edited = false;
    gProbe = [&](const locptype&) {
      if (!edited) {
        EXPECT_EQ(storetext(2, t.body, t.parms), "");
      }
      edited = true;
    };
    EXPECT_EQ(storetext(2, "return p+q", two), "");
    EXPECT_EQ(storetext(1, "for t from 1 to 2 step 1\ncall 2 (t,10,7) into c\nset a to a+c\ncall 3\nend for",
                        {{"t", kNumber, 0}}),
              "");
    resetvars();
    const int32_t code = run(1, GetParam());
    const std::string seen(lasttext.view());
    EXPECT_TRUE(mainStack->empty());
    if (t.second == 0) {
      // The same callee called once from a fresh line.
      gProbe = nullptr;
      EXPECT_EQ(storetext(1, "set a to 11\ncall 2 (2,10,7) into c", {}), "");
      resetvars();
      const int32_t fresh = run(1, GetParam());
      EXPECT_NE(fresh, 0);
      EXPECT_EQ(code, fresh) << seen;
      EXPECT_NE(seen.find(" line 2"), std::string::npos) << seen;
      EXPECT_NE(std::string(lasttext.view()).find(" line 2"), std::string::npos) << lasttext.view();
      EXPECT_DOUBLE_EQ(num("a"), 11);
      continue;
    }
    EXPECT_EQ(code, 0) << seen;
    EXPECT_DOUBLE_EQ(num("a"), 11 + t.second);
    EXPECT_DOUBLE_EQ(num("c"), t.second);
  }
  lib.setcalcerrors(false);
  gProbe = nullptr;
  sqcExecarr[kProbe] = saved;
}

// A line that calls again and again carries what it asked about the places
// of its parameters from one call to the next, and so does a callee's first
// line that returns into its caller's variable: whatever runs between two
// calls, each call reads the values of its turn and its result goes where
// the general assignment puts it. Method 3 is a probe that changes the
// caller's rows between two calls.
TEST_P(Calls, ALineThatCallsAgainReadsAndStoresWhatEachTurnHas) {
  initsqcExecarr();
  const sqchandler saved = sqcExecarr[kProbe];
  sqcExecarr[kProbe] = probeline;
  int added = 0;
  auto addvar = [&](const locptype& at, int32_t file) {
    addvarat(at, file, ("added" + std::to_string(++added)).c_str(), kNumber, 0);
  };
  EXPECT_EQ(storetext(2, "return p+q", {{"p", kNumber, 1}, {"q", kNumber, 2}}), "");
  store(3, {bare(kProbe)});
  const std::vector<local> mine = {{"t", kNumber, 0}, {"m", kNumber, 0}};
  const std::string intoclass = "set n to 0\nfor t from 1 to 4 step 1\ncall 2 (t,n) into n\n";
  const std::string intolocal = "set m to 0\nfor t from 1 to 4 step 1\ncall 2 (t,m) into m\n";
  const std::string end = "end for\nset n to n+m";
  struct turncase {
    const char* name;
    std::string between;  // the loop's lines after the call
    std::function<void(const locptype&)> probe;
    double n;
  } table[] = {
      {"into a class variable, nothing between", intoclass, nullptr, 10},
      {"into a local variable, nothing between", intolocal, nullptr, 10},
      {"into a class variable, class variables added between", intoclass + "call 3\n",
       [&](const locptype&) { addvar(cloc, 121); }, 10},
      {"into a local variable, the caller's local variables added to between", intolocal + "call 3\n",
       [&](const locptype& caller) { addvar(caller, 127); }, 10},
      {"into a class variable, changed by another method between", intoclass + "call 3\n",
       [&](const locptype&) { setnumat(cloc, "n", numat(cloc, "n") + 100); }, 410},
      {"into a local variable, the loop's variable changed by another method between", intolocal + "call 3\n",
       [&](const locptype& caller) { setnumat(caller, "t", numat(caller, "t") + 1); }, 4},
      {"into a class variable, the class variables emptied between", intoclass + "if t=2\nclear class variables\nend if\n",
       nullptr, 7},
  };
  for (const turncase& t : table) {
    SCOPED_TRACE(t.name);
    gProbe = t.probe;
    EXPECT_EQ(storetext(1, t.between + end, mine), "");
    resetvars();
    EXPECT_EQ(run(1, GetParam()), 0) << std::string(lasttext.view());
    EXPECT_DOUBLE_EQ(num("n"), t.n);
    EXPECT_TRUE(mainStack->empty());
  }
  gProbe = nullptr;
  sqcExecarr[kProbe] = saved;
}

// Runs of one method calling themselves from the same lines, twice from
// each run, while every run also calls a method that returns the sum of
// its two parameters into the run's own variable: what each line carries
// from its last call belongs to another run at nearly every call, and
// every run still reads and stores its own variables.
TEST_P(Calls, RunsOfOneMethodCallingFromTheSameLinesEachKeepTheirOwn) {
  EXPECT_EQ(storetext(2, "return p+q", {{"p", kNumber, 1}, {"q", kNumber, 2}}), "");
  EXPECT_EQ(storetext(4,
                      "set r to acc\nset q to p-1\nfor k from 1 to 2 step 1\nif p>0\ncall 4 (q,r) into r\nend if\n"
                      "call 2 (r,p) into r\nend for\nreturn r",
                      {{"p", kNumber, 1}, {"acc", kNumber, 2}, {"r", kNumber, 0}, {"q", kNumber, 0}, {"k", kNumber, 0}}),
            "");
  // The same worked out here.
  std::function<double(int, double)> expected = [&](int p, double acc) {
    double r = acc;
    for (int k = 1; k <= 2; ++k) {
      if (p > 0) r = expected(p - 1, r);
      r += p;
    }
    return r;
  };
  for (const int depth : {1, 3, 6}) {
    SCOPED_TRACE(depth);
    EXPECT_EQ(storetext(1, "call 4 (" + std::to_string(depth) + ",5) into c"), "");
    resetvars();
    EXPECT_EQ(run(1, GetParam()), 0) << std::string(lasttext.view());
    EXPECT_DOUBLE_EQ(num("c"), expected(depth, 5));
    EXPECT_TRUE(mainStack->empty());
  }
}

// Two methods of different local variables take turns calling, each from
// a line of its own, a method whose first line returns into the caller's
// variable; every call is a new run of its caller, so the runs, their
// groups of local variables and their rows end and are made anew (at the
// same addresses, as often as not) between one call from a line and the
// next, and the class variables are freed once in between. What the call
// lines and the first line carry from their last call must never answer
// an ended run's row or a freed one.
TEST_P(Calls, CallsFromRunsMadeAnewEachTimeStoreIntoTheirOwnRun) {
  EXPECT_EQ(storetext(2, "return p+q", {{"p", kNumber, 1}, {"q", kNumber, 2}}), "");
  EXPECT_EQ(storetext(5, "set r to p\ncall 2 (p,r) into r\nset c to c+r", {{"p", kNumber, 1}, {"r", kNumber, 0}}),
            "");
  EXPECT_EQ(storetext(6, "set s to p\ncall 2 (s,p) into s\nset c to c+s",
                      {{"u", kNumber, 0}, {"p", kNumber, 1}, {"s", kNumber, 0}}),
            "");
  EXPECT_EQ(storetext(1, "for t from 1 to 30 step 1\nif t=10\nclear class variables\nend if\ncall 5 (t)\ncall 6 (t)\n"
                         "end for",
                      {{"t", kNumber, 0}}),
            "");
  resetvars();
  EXPECT_EQ(run(1, GetParam()), 0) << std::string(lasttext.view());
  // Each turn from the tenth on adds 2t twice.
  EXPECT_DOUBLE_EQ(num("c"), 4 * 420);
  EXPECT_TRUE(mainStack->empty());
}

// A callee whose first line returns a value leaves the variable it returns
// into as a callee whose return comes after another line does, whatever the
// value reads and whatever the variable is: worked out from the callee's own
// local variables into a number variable it is stored at once (the
// variable is not emptied first, which nothing could see); in every other
// case the variable is emptied before the value is worked out.
TEST_P(Calls, AReturnOnTheFirstLineLeavesWhatAReturnAfterAnotherLineLeaves) {
  struct returncase {
    const char* name;
    const char* value;   // what the callee returns
    const char* call;    // the caller's call line
    const char* target;  // the variable shown after the call
    const char* shown;   // what it shows (null: only the same both ways)
  } table[] = {
      {"its parameters into a number", "p+q", "call 2 (3,4) into n", "n", "7"},
      {"a parameter alone", "p", "call 2 (3,4) into n", "n", "3"},
      {"a literal", "7", "call 2 (3,4) into n", "n", "7"},
      {"a local variable that takes no parameter", "p+t", "call 2 (3,4) into n", "n", "3"},
      {"the variable it returns into", "n+p", "call 2 (3,4) into n", "n", "3"},
      {"another class variable", "a+p", "call 2 (3,4) into n", "n", "13"},
      {"through a reference to the variable it returns into", "r+1", "call 2 (3,4,n) into n", "n", "1"},
      {"into a text", "p+q", "call 2 (3,4) into s", "s", "7"},
      {"into an integer", "p*q", "call 2 (3,4) into small", "small", "12"},
      {"into the caller's local variable", "p+q", "call 2 (3,4) into x\nset d to x", "d", "7"},
      {"a division by nothing", "p/(q-4)", "call 2 (3,4) into n", "n", nullptr},
  };
  const std::vector<local> locals = {
      {"p", kNumber, 1}, {"q", kNumber, 2}, {"r", kFieldreference, 3}, {"t", kNumber, 0}};
  // Each case is run again with the call made twice in one run: the second
  // call finds the callee's lines decoded and its value compiled.
  for (int calls = 1; calls <= 2; ++calls) {
    for (const returncase& c : table) {
      SCOPED_TRACE(std::string(c.name) + (calls == 2 ? ", called twice" : ""));
      const std::string call = calls == 2 ? std::string(c.call) + "\n" + c.call : std::string(c.call);
      std::string seen[2];
      int32_t codes[2] = {};
      ffttype types[2] = {};
      for (int later = 0; later < 2; ++later) {
        const std::string body = std::string(later ? "set e to e+1\n" : "") + "return " + c.value;
        EXPECT_EQ(storetext(2, body, locals), "");
        EXPECT_EQ(storetext(1, std::string("set n to 100\nset a to 10\nset s to 'abc'\nset small to 100\n") +
                                   call,
                            {{"x", kNumber, 0}}),
                  "");
        resetvars();
        codes[later] = run(1, GetParam());
        seen[later] = text(c.target);
        fldval v;
        fldfnxn r = varref(cloc, c.target);
        ASSERT_EQ(dmcGetfval(r, 127, 255, v), 0);
        types[later] = v.gettype();
        EXPECT_TRUE(mainStack->empty());
      }
      EXPECT_EQ(seen[0], seen[1]);
      EXPECT_EQ(codes[0], codes[1]);
      EXPECT_EQ(types[0], types[1]);
      if (c.shown) {
        EXPECT_EQ(seen[0], c.shown);
        EXPECT_EQ(codes[0], 0) << std::string(lasttext.view());
      }
    }
  }
}

// A first line that returns two parameters with an operator between them
// stores the result as a return after another line does, whatever the
// parameters hold and whatever the variable it returns into: numbers with
// and without places (rounded to the target's places, or kept where they
// float), integers, a text, a boolean, a number made from a text, a
// parameter not passed, one variable twice, a reference, a division by
// nothing, and targets of the number, text, integer and list types and the
// caller's local variable, and a local and a class variable in turn (the
// first field of their rows) from one callee's line; with a class variable
// of the first field in place of a parameter it reads the class variable,
// not the parameter of the same field.
TEST_P(Calls, AReturnOfTwoParametersOnTheFirstLineStoresWhatTheGeneralReturnStores) {
  addclassvar("n2", kNumber, 2);
  addclassvar("nf", kNumber, kFloatdp);
  firstlinereturnsasthegeneral({
      {"numbers rounded to no places", {"p", kNumber, 1, 2}, {"q", kNumber, 2, 2}, "p+q", "call 2 (1.5,1.25) into n", "n", "3"},
      {"numbers into floating places", {"p", kNumber, 1, 2}, {"q", kNumber, 2, 2}, "p+q", "call 2 (1.5,1.25) into nf", "nf", "2.75"},
      {"a product rounded to two places", {"p", kNumber, 1, kFloatdp}, {"q", kNumber, 2, kFloatdp}, "p*q", "call 2 (1.5,1.25) into n2", "n2", "1.88"},
      {"a difference rounded half away from zero", {"p", kNumber, 1, 1}, {"q", kNumber, 2, 0}, "p-q", "call 2 (-0.5,2) into n", "n", "-3"},
      {"parameters rounded as they are passed", {"p", kNumber, 1, 0}, {"q", kNumber, 2, 0}, "p/q", "call 2 (7.4,2.6) into nf", "nf", "2.33333333333333"},
      {"a division by nothing", {"p", kNumber, 1, 0}, {"q", kNumber, 2, 0}, "p/q", "call 2 (3,0) into n", "n", nullptr},
      {"a product past the largest number", {"p", kNumber, 1, kFloatdp}, {"q", kNumber, 2, kFloatdp}, "p*q", "call 2 (1e90,1e20) into nf", "nf", nullptr},
      {"integers", {"p", kInteger, 1, 0}, {"q", kInteger, 2, 0}, "p-q", "call 2 (3,4) into n", "n", "-1"},
      {"an integer and a number", {"p", kInteger, 1, 0}, {"q", kNumber, 2, 2}, "p+q", "call 2 (3,0.25) into n2", "n2", "3.25"},
      {"a text", {"p", kCharacter, 1, 0}, {"q", kNumber, 2, 0}, "p+q", "call 2 ('12.5',2) into nf", "nf", nullptr},
      {"a boolean", {"p", kBoolean, 1, 0}, {"q", kNumber, 2, 0}, "p+q", "call 2 (1,2) into n", "n", nullptr},
      {"a number made from a text", {"p", kNumber, 1, 2}, {"q", kNumber, 2, 0}, "p+q", "call 2 ('7.25',1) into nf", "nf", "8.25"},
      {"a parameter not passed", {"p", kNumber, 1, 0}, {"q", kNumber, 2, 0}, "p+q", "call 2 (3) into n", "n", nullptr},
      {"one parameter twice", {"p", kNumber, 1, 2}, {"q", kNumber, 2, 0}, "p*p", "call 2 (1.5,9) into nf", "nf", "2.25"},
      {"a reference to the variable it returns into", {"p", kFieldreference, 1, 0}, {"q", kNumber, 2, 0}, "p+q", "call 2 (n,4) into n", "n", nullptr},
      {"into a text", {"p", kNumber, 1, 2}, {"q", kNumber, 2, 2}, "p+q", "call 2 (1.5,1.25) into s", "s", "2.75"},
      {"into an integer", {"p", kNumber, 1, 2}, {"q", kNumber, 2, 2}, "p+q", "call 2 (1.5,1.25) into small", "small", "3"},
      {"into a list", {"p", kNumber, 1, 2}, {"q", kNumber, 2, 2}, "p+q", "call 2 (1.5,1.25) into lst", "lst", nullptr},
      {"into the caller's local variable", {"p", kNumber, 1, 2}, {"q", kNumber, 2, 2}, "p+q", "call 2 (1.5,1.25) into x\nset nf to x", "nf", "2.75"},
      {"into a local and a class variable in turn", {"p", kNumber, 1, 2}, {"q", kNumber, 2, 2}, "p+q", "call 2 (1.5,1.25) into x\ncall 2 (1,2) into a\ncall 2 (0.5,0.25) into x\nset nf to a+x*10", "nf", "10.5"},
      {"a class variable of the first field and a parameter", {"p", kNumber, 1, 2}, {"q", kNumber, 2, 2}, "a+q", "set a to 20\ncall 2 (1.5,1.25) into nf", "nf", "21.25"},
      {"a parameter and a class variable of the first field", {"p", kNumber, 1, 2}, {"q", kNumber, 2, 2}, "q-a", "set a to 20\ncall 2 (1.5,1.25) into nf", "nf", "-18.75"},
  });
}

// A first line that returns one variable alone stores it as a return after
// another line does, whatever it holds and wherever it goes: a number
// rounded to the target's places or kept where they float, an integer, a
// text, a boolean, a parameter not passed, a local variable that takes no
// parameter, a reference to the variable it returns into, that variable
// itself, and targets of the text, integer and list types and the caller's
// local variable, and a local and a class variable in turn; a class
// variable of the first field alone is the class variable's value.
TEST_P(Calls, AReturnOfOneVariableOnTheFirstLineStoresWhatTheGeneralReturnStores) {
  addclassvar("n2", kNumber, 2);
  addclassvar("nf", kNumber, kFloatdp);
  const local q = {"q", kNumber, 2, 0};
  firstlinereturnsasthegeneral({
      {"a number rounded to no places", {"p", kNumber, 1, 2}, q, "p", "call 2 (1.25) into n", "n", "1"},
      {"a number into floating places", {"p", kNumber, 1, 2}, q, "p", "call 2 (1.25) into nf", "nf", "1.25"},
      {"a floating number rounded to two places", {"p", kNumber, 1, kFloatdp}, q, "p", "call 2 (2/3) into n2", "n2", "0.67"},
      {"a floating number kept floating", {"p", kNumber, 1, kFloatdp}, q, "p", "call 2 (2/3) into nf", "nf", nullptr},
      {"a number rounded half away from zero", {"p", kNumber, 1, 1}, q, "p", "call 2 (-2.5) into n", "n", "-3"},
      {"an integer", {"p", kInteger, 1, 0}, q, "p", "call 2 (3) into n", "n", "3"},
      {"a text", {"p", kCharacter, 1, 0}, q, "p", "call 2 ('12.5') into nf", "nf", nullptr},
      {"a boolean", {"p", kBoolean, 1, 0}, q, "p", "call 2 (1) into n", "n", nullptr},
      {"a parameter not passed", {"p", kNumber, 1, 0}, q, "p", "call 2 into n", "n", nullptr},
      {"a local variable that takes no parameter", {"p", kNumber, 0, 0}, q, "p", "call 2 (3) into n", "n", "0"},
      {"a reference to the variable it returns into", {"p", kFieldreference, 1, 0}, q, "p", "call 2 (n) into n", "n", nullptr},
      {"the variable it returns into", {"p", kNumber, 1, 0}, q, "n", "call 2 (3) into n", "n", nullptr},
      {"into a text", {"p", kNumber, 1, 2}, q, "p", "call 2 (1.5) into s", "s", nullptr},
      {"into an integer", {"p", kNumber, 1, 2}, q, "p", "call 2 (2.5) into small", "small", nullptr},
      {"into a list", {"p", kNumber, 1, 2}, q, "p", "call 2 (1.5) into lst", "lst", nullptr},
      {"into the caller's local variable", {"p", kNumber, 1, 2}, q, "p", "call 2 (1.25) into x\nset nf to x", "nf", "1.25"},
      {"into a local and a class variable in turn", {"p", kNumber, 1, 2}, q, "p", "call 2 (1.25) into x\ncall 2 (2) into a\ncall 2 (0.5) into x\nset nf to a+x*10", "nf", "7"},
      {"a class variable of the first field", {"p", kNumber, 1, 2}, q, "a", "set a to 20\ncall 2 (1.25) into nf", "nf", "20"},
  });
}

// A return whose command another handler stands in for sees the variable it
// returns into emptied before it runs, as every line of a callee does.
int16_t quitprobe(sqctype& line, const locptype& loc, tqcSstack* stack) {
  if (gProbe) gProbe(loc);
  return sqcQuit(line, loc, stack);
}

TEST_P(Calls, AReturnRunByAnotherHandlerSeesTheVariableEmptied) {
  constexpr uint16_t kReturnValue = 41;
  initsqcExecarr();
  const sqchandler saved = sqcExecarr[kReturnValue];
  sqcExecarr[kReturnValue] = quitprobe;
  std::vector<double> seen;
  gProbe = [&](const locptype&) { seen.push_back(num("n")); };
  EXPECT_EQ(storetext(2, "return p+q", {{"p", kNumber, 1}, {"q", kNumber, 2}}), "");
  EXPECT_EQ(storetext(1, "set n to 100\ncall 2 (3,4) into n"), "");
  resetvars();
  EXPECT_EQ(run(1, GetParam()), 0) << std::string(lasttext.view());
  gProbe = nullptr;
  sqcExecarr[kReturnValue] = saved;
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_DOUBLE_EQ(seen[0], 0);
  EXPECT_DOUBLE_EQ(num("n"), 7);
}

// With the line log on, every line a run of stored lines begins is logged
// before it runs: a callee's first line that returns two of its numbers is
// logged as any other line is.
TEST_P(Calls, TheLineLogHoldsACalleesFirstLineThatReturnsItsNumbers) {
  const std::string folder = qfile::programFolder();
  const std::string dir = maketempdir("calllog");
  ASSERT_FALSE(dir.empty());
  qfile::setProgramFolder(dir);
  seqlogrestart();
  setseqlogmessageproc([](const std::string&) {});
  addclassvar("nf", kNumber, kFloatdp);
  EXPECT_EQ(storetext(2, "return p+q", {{"p", kNumber, 1, kFloatdp}, {"q", kNumber, 2, kFloatdp}}), "");
  // The second call finds the callee's lines decoded and its value compiled.
  EXPECT_EQ(storetext(1, "call 2 (1.5,2.25) into nf\ncall 2 (2.5,1.75) into nf\nset a to 1"), "");
  resetvars();
  seqlog = 1;
  const int32_t code = run(1, GetParam());
  seqlog = 0;
  setseqlogmessageproc(nullptr);
  seqlogrestart();
  qfile::setProgramFolder(folder);
  EXPECT_EQ(code, 0) << std::string(lasttext.view());
  EXPECT_DOUBLE_EQ(num("nf"), 4.25);
  // Fixed records: a number in 8 columns, the method point, blanks to 199
  // and a line end; the point ends in the method and the line.
  std::ifstream in(dir + "/SEQLOG0.TXT", std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove_all(dir);
  std::vector<std::string> points;
  for (size_t at = 0; at + 200 <= file.size(); at += 200) {
    std::string point = file.substr(at + 8, 191);
    point.erase(point.find_last_not_of(' ') + 1);
    points.push_back(point.substr(point.find('/', point.find('/') + 1) + 1));
  }
  // The fast form logs none of the caller's lines; its callee is stored.
  const std::vector<std::string> expected =
      GetParam() ? std::vector<std::string>{"2/1", "2/1"} : std::vector<std::string>{"1/1", "2/1", "1/2", "2/1", "1/3"};
  EXPECT_EQ(points, expected);
}

// A called method's local variables read the definition the class holds
// for the method until something asks for it in a form that may change it:
// then they get a copy of their own, their values stay, and the class's
// definition (which later calls read) is left as it was.
class CallsOnThreads : public FlowFixture {
 protected:
  void TearDown() override {
    tqcTstack::destructStacks();
    mainStack->makeCurrent(0);
    FlowFixture::TearDown();
  }
};

// The same caller runs on two thread stacks, taking turns at their time
// slices: its call line, and the callee's first line that returns into
// the caller's variable, carry what they asked from one call to the next
// whichever stack made it, and each stack's calls read and store the local
// variables of its own run.
TEST_F(CallsOnThreads, OneLineCallingOnTwoStacksReadsAndStoresEachStacksOwnRun) {
  EXPECT_EQ(storetext(7, "return p+q", {{"p", kNumber, 1}, {"q", kNumber, 2}}), "");
  EXPECT_EQ(storetext(3, "set m to 0\nfor t from 1 to 300 step 1\ncall 7 (t,m) into m\nend for\nset c to c+m",
                      {{"t", kNumber, 0}, {"m", kNumber, 0}}),
            "");
  resetvars();
  CFGterminate();
  ASSERT_EQ(tqcTstack::constructStacks(), 0);
  tqcTstack* first = tqcTstack::mFirst;
  tqcTstack* second = first->nextStack;
  ASSERT_EQ(tqcTstack::threadedPush(new tqcSeqn(ref, 0, 3), 0, 0), first);
  ASSERT_EQ(tqcTstack::threadedPush(new tqcSeqn(ref, 0, 3), 0, 0), second);
  tqcTstack::runStacks();
  EXPECT_TRUE(first->empty());
  EXPECT_TRUE(second->empty());
  EXPECT_DOUBLE_EQ(num("c"), 2 * 45150);
  tqcTstack::destructStacks();
}

class SharedLocals : public FlowFixture {};

TEST_F(SharedLocals, CalledMethodLocalsShareTheDefinitionUntilChanged) {
  EXPECT_EQ(storetext(2, "set a to p+q", {{"p", kNumber, 1}, {"q", kNumber, 2}}), "");
  instfmt cls(ref);
  cls.setsqnum(0, 2);
  const std::shared_ptr<const rdeftype> held = cls.sharelocvars();
  ASSERT_NE(held, nullptr);

  auto* callee = new tqcSeqn(ref, 0, 2);
  ASSERT_EQ(callee->setssq(), 0);
  const locptype at = callee->loc;
  ASSERT_EQ(callee->setparameters(&cloc, 1, nullptr, 0), 0);
  EXPECT_EQ(vtViewlocals(at), held.get());  // no copy made for the parameters
  fldfnxn p;
  p.set(at, 127, 1);
  fldval five;
  five.setnum(5, 0);
  ASSERT_EQ(dmcPutfval(p, five), 0);

  rdeftype* own = vtGetffmt(at, 127, 0);
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, held.get());
  EXPECT_EQ(vtViewlocals(at), own);
  own->setname(1, str255("renamed", kCsetNative));
  vtFfmtchanged(at, 127);
  str255 name;
  const_cast<rdeftype*>(held.get())->getname(1, name);
  EXPECT_EQ(std::string(name.view()), "p");
  fldval got;
  ASSERT_EQ(dmcGetfval(p, static_cast<ffttype>(127), 255, got), 0);
  double x = 0;
  short dp = 0;
  got.getnum(x, dp);
  EXPECT_DOUBLE_EQ(x, 5);
  delete callee;

  // The next call reads the class's definition unchanged.
  EXPECT_EQ(storetext(1, "call 2 (3,4)"), "");
  resetvars();
  EXPECT_EQ(run(1, false), 0) << std::string(lasttext.view());
  EXPECT_DOUBLE_EQ(num("a"), 7);
}

// With no built-in task (as in use without the application object) a
// method with no instance, of a library with no start-up task, runs while
// a task is current: the task layer is asked for no task at all, once, and
// the methods it calls run with none current.
TEST_P(Calls, AMethodOfNoTaskRunsWhileATaskIsCurrentWithoutABuiltInTask) {
  struct switcher : taskshellservice {
    int16_t checkcurtask(superinst* inst, uchar) override {
      asked.push_back(inst);
      threadGMvars::current().curtask = inst;
      return 1;
    }
    std::vector<superinst*> asked;
  } service;
  taskshellservice* const previous = settaskshellservice(&service);
  appinst* const builtin = appinst::builtintask;
  appinst::builtintask = nullptr;
  ASSERT_EQ(lib.getstartuptask(), nullptr);
  appinst task(fmtref{}, nullptr, nullptr, kInstTask, nullptr);
  superinst*& current = threadGMvars::current().curtask;
  superinst* const before = current;
  current = &task;
  EXPECT_EQ(storetext(2, "set a to a+1"), "");
  EXPECT_EQ(storetext(1, "call 2\ncall 2\nset b to 5"), "");
  resetvars();
  EXPECT_EQ(run(1, GetParam()), 0) << std::string(lasttext.view());
  EXPECT_DOUBLE_EQ(num("a"), 2);
  EXPECT_DOUBLE_EQ(num("b"), 5);
  EXPECT_EQ(service.asked, std::vector<superinst*>{nullptr});
  EXPECT_EQ(current, nullptr);
  current = before;
  appinst::builtintask = builtin;
  settaskshellservice(previous);
}

// A callee run in the caller's place, a first line that returns its own
// numbers worked out without the evaluation machine, and a call of such a
// method that makes no run at all, leave what the loop and the machine
// leave: the code, the error text (which names the method and line the
// stack shows), every variable and an empty stack, for missing parameters
// (also after calls that made no run), a field reference, a reference held to the callee's
// own row by a call of its own, recursion past the depth the callees run in
// one another, an error with and without a handler, the running method read
// by the callee, and a task the callee's method makes current.
TEST_P(Calls, ACalleeRunInTheCallersPlaceLeavesWhatTheLoopLeaves) {
  // Two number parameters, as the commonest callee takes them.
  const std::vector<local> pq{{"p", kNumber, 1, kFloatdp}, {"q", kNumber, 2, kFloatdp}};
  struct shapecase {
    const char* name;
    const char* callee;  // method 2
    std::vector<local> locals;
    const char* caller;  // method 1
    std::vector<const char*> shown;
    bool bare = false;  // some call of the caller's makes no run
    std::vector<local> callerlocals = {};  // method 1's own variables
  } table[] = {
      {"a parameter missing", "return p+q", {{"p", kNumber, 1, kFloatdp}, {"q", kNumber, 2, kFloatdp}},
       "call 2 (1.5,2.25) into a\ncall 2 (1.5) into n\ncall 2 into b\ncall 2 (a,a) into c",
       {"n", "a", "b", "c"}},
      {"calls again with no run, then one with a parameter missing", "return p+q",
       {{"p", kNumber, 1, kFloatdp}, {"q", kNumber, 2, kFloatdp}},
       "call 2 (1.5,2.25) into a\nfor b from 1 to 4 step 1\ncall 2 (a,c) into c\ncall 2 (b,a) into n\nend for\n"
       "call 2 (1.5) into n\ncall 2 into b",
       {"a", "c", "n", "b"}, true},
      {"a field reference read and stored through", "set r to r+p\nreturn p+r",
       {{"p", kNumber, 1}, {"r", kFieldreference, 2}}, "set a to 5\ncall 2 (3,a) into n\ncall 2 (1,a) into b",
       {"n", "a", "b"}},
      {"the callee's own row held by a reference of its callee",
       "call 3 (q) into t\nreturn p+q+t", {{"p", kNumber, 1}, {"q", kNumber, 2}, {"t", kNumber, 0}},
       "call 2 (3,4) into n\ncall 2 (5,6) into a", {"n", "a", "b"}},
      {"recursion past the direct depth",
       "if p>0\ncall 2 (p-1) into r\nreturn r+p\nend if\nreturn 0", {{"p", kNumber, 1}, {"r", kNumber, 0}},
       "call 2 (40) into n\ncall 2 (3) into a", {"n", "a"}},
      {"an error without a handler", "set a to p\nraise error 5000,'x'\nreturn 1", {{"p", kNumber, 1}},
       "call 2 (3) into n\nset b to 1", {"n", "a", "b"}},
      {"an error taken by the caller's handler", "return p/q", {{"p", kNumber, 1}, {"q", kNumber, 2}},
       "add error handler 4\ncall 2 (3,0) into n\ncall 2 (3,2) into a", {"n", "a", "c"}},
      {"an error on the first line, with the method and line the stack shows", "return p/q",
       {{"p", kNumber, 1, kFloatdp}, {"q", kNumber, 2, kFloatdp}},
       "call 2 (1.5,2) into n\ncall 2 (1.5,0) into a\nset b to 1",
       {"n", "a", "b"}},
      {"the running method read", "set s to $cmethod.$fullname\nreturn p", {{"p", kNumber, 1}},
       "call 2 (3) into n", {"n", "s"}},
      // Calls with no run among calls of other methods from the same run,
      // with the stack's ended runs going and coming back in other places,
      // and with a run of the method made in between.
      {"two methods called in turn with no run", "return p+q", pq,
       "set a to 1.5\nfor b from 1 to 4 step 1\ncall 2 (a,b) into c\ncall 5 (c,b) into n\nend for",
       {"a", "b", "c", "n"}, true},
      {"methods called in turn, and once one more than the stack keeps ended runs of", "return p+q", pq,
       "set a to 1.5\nfor b from 1 to 5 step 1\ncall 2 (a,b) into c\ncall 5 (c,b) into n\ncall 6 (n,b) into a\n"
       "call 7 (a,c) into n\nif b=2\ncall 8 (n,b) into c\nend if\nend for",
       {"a", "b", "c", "n"}, true},
      {"calls with no run with a run of the method between them", "return p+q", pq,
       "for b from 1 to 4 step 1\ncall 2 (b,a) into c\ncall 2 into n\nset a to a+c\nend for",
       {"a", "b", "c", "n"}, true},
      // The answer goes into a variable of the caller's own.
      {"calls with no run into the caller's own variables", "return p+q", pq,
       "set x to 0.5\nfor b from 1 to 4 step 1\ncall 2 (b,x) into x\ncall 5 (x,b) into y\nend for\n"
       "set n to x\nset a to y",
       {"n", "a", "b"}, true, {{"x", kNumber, 0, kFloatdp}, {"y", kNumber, 0, kFloatdp}}},
      {"calls with no run into a variable of the caller's of no decimal places", "return p+q", pq,
       "for b from 1 to 3 step 1\ncall 2 (b,x) into x\ncall 2 (x,0.375) into x\nend for\nset n to x",
       {"n", "b"}, true, {{"x", kNumber, 0, 0}}},
      // Calls from a level of a recursion make their runs; the answers
      // stay each level's own.
      {"calls from a loop into the own variable of each level of a recursion",
       "if p>0\ncall 2 (p-1,q+1) into r\nfor s from 1 to 3 step 1\ncall 5 (r,p) into r\nend for\nreturn r\n"
       "end if\nreturn q",
       {{"p", kNumber, 1}, {"q", kNumber, 2}, {"r", kNumber, 0}, {"s", kNumber, 0}}, "call 2 (4,1) into n\ncall 2 (2,0) into a",
       {"n", "a"}},
  };
  // Method 3 changes its caller's variable through the reference; method
  // 4 is the handler.
  EXPECT_EQ(storetext(3, "set r to r*2\nset b to b+r\nreturn r", {{"r", kFieldreference, 1}}), "");
  EXPECT_EQ(storetext(4, "set c to c+1\nresume after error"), "");
  // Methods 5 to 7 are called in turn with method 2, as many as the stack
  // keeps ended runs of, and method 8 once among them.
  EXPECT_EQ(storetext(5, "return p-q", pq), "");
  EXPECT_EQ(storetext(6, "return p*q", pq), "");
  EXPECT_EQ(storetext(7, "return q-p", pq), "");
  EXPECT_EQ(storetext(8, "return p+q+q", pq), "");
  // Each shape runs with every shortcut off, then with the callees in the
  // caller's place and the worked-out returns but every call making its
  // run, then with the calls that make none too.
  auto runboth = [&](const std::vector<const char*>& shown, const std::function<void()>& prepare,
                     bool bare = false) {
    constexpr int kModes = 3;
    int32_t codes[kModes] = {};
    uint64_t bares[kModes] = {};
    std::string errors[kModes];
    std::vector<std::string> seen[kModes];
    for (int mode = 0; mode < kModes; ++mode) {
      tqcSstack::directcalls = mode > 0;
      runreturns::ownpairs = mode > 0;
      tqcSeqn::barecalls = mode > 1;
      resetvars();
      if (prepare) prepare();
      const uint64_t made = mainStack->barecallsmade;
      codes[mode] = run(1, GetParam());
      bares[mode] = mainStack->barecallsmade - made;
      errors[mode] = std::string(lasttext.view());
      for (const char* var : shown) seen[mode].push_back(text(var));
      EXPECT_TRUE(mainStack->empty());
      mainStack->registeredHandlers->unregisterall(nullptr);
      mainStack->handlersInUse = 0;
    }
    tqcSstack::directcalls = true;
    runreturns::ownpairs = true;
    tqcSeqn::barecalls = true;
    for (int mode = 1; mode < kModes; ++mode) {
      SCOPED_TRACE(mode);
      EXPECT_EQ(codes[mode], codes[0]);
      EXPECT_EQ(errors[mode], errors[0]);
      EXPECT_EQ(seen[mode], seen[0]);
    }
    // Only the last mode makes calls with no run, and where the shape has
    // one it does make it: the comparison is not of two general paths.
    EXPECT_EQ(bares[0], 0u);
    EXPECT_EQ(bares[1], 0u);
    if (bare) {
      EXPECT_GT(bares[2], 0u);
    }
  };
  for (const shapecase& t : table) {
    SCOPED_TRACE(t.name);
    EXPECT_EQ(storetext(2, t.callee, t.locals), "");
    EXPECT_EQ(storetext(1, t.caller, t.callerlocals), "");
    runboth(t.shown, nullptr, t.bare);
  }

  // The callee's method belongs to no task while a task is current: the
  // task check makes another current, both ways alike.
  SCOPED_TRACE("a task change");
  struct switcher : taskshellservice {
    int16_t checkcurtask(superinst* inst, uchar) override {
      threadGMvars::current().curtask = inst;
      return 1;
    }
  } service;
  taskshellservice* const previous = settaskshellservice(&service);
  appinst* const builtin = appinst::builtintask;
  appinst::builtintask = nullptr;
  appinst task(fmtref{}, nullptr, nullptr, kInstTask, nullptr);
  superinst*& current = threadGMvars::current().curtask;
  superinst* const before = current;
  EXPECT_EQ(storetext(2, "return p+1", {{"p", kNumber, 1}}), "");
  EXPECT_EQ(storetext(1, "call 2 (1) into n\ncall 2 (n) into a\nset b to 5"), "");
  runboth({"n", "a", "b"}, [&] { current = &task; });
  EXPECT_EQ(current, nullptr);
  current = before;
  appinst::builtintask = builtin;
  settaskshellservice(previous);
}

INSTANTIATE_TEST_SUITE_P(StoredAndFast, Calls, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "fast" : "stored"; });

class Quit : public FlowFixture {};

TEST_F(Quit, DropQueuedCommandsKeepsTheTopMethod) {
  EXPECT_EQ(storetext(1, "set a to 1\ndrop queued commands\nset b to 2"), "");
  EXPECT_EQ(storetext(2, "set c to 3"), "");
  // Method 2 waits below method 1: dropping discards it.
  mainStack->push(new tqcSeqn(ref, 0, 2));
  resetvars();
  EXPECT_EQ(run(1, false), 0);
  EXPECT_DOUBLE_EQ(num("a"), 1);
  EXPECT_DOUBLE_EQ(num("b"), 2);
  EXPECT_DOUBLE_EQ(num("c"), 0);
  EXPECT_TRUE(mainStack->empty());
}

TEST_F(Quit, CancelOnBreak) {
  EXPECT_EQ(storetext(1, "set a to 1\ncancel on break\nset a to 2"), "");
  resetvars();
  EXPECT_EQ(run(1, false), 0);
  EXPECT_DOUBLE_EQ(num("a"), 2);  // no break asked for

  setbreaktest([](uchar allowed) { return allowed != 0; });
  EXPECT_EQ(run(1, false), 0);
  setbreaktest(nullptr);
  EXPECT_DOUBLE_EQ(num("a"), 1);  // the break cancelled the stack
  EXPECT_TRUE(mainStack->empty());
}

TEST_F(Quit, CancelAsyncNeedsAnIdentifier) {
  EXPECT_EQ(storetext(1, "cancel async 0"), "");
  resetvars();
  EXPECT_EQ(run(1, false), 25278);
  EXPECT_EQ(storetext(1, "cancel async 12345\nset a to 1"), "");
  EXPECT_EQ(run(1, false), 0);
  EXPECT_DOUBLE_EQ(num("a"), 1);
  EXPECT_EQ(threadGMvars::current().flag, 0);  // nothing of that identifier to cancel
}

}  // namespace
