// Loop lines the run loops work from what they kept at the turn before: a
// method edited, local variables added or removed and the class's variables
// rebuilt between two runs of the same lines, each level of a recursion
// through the same lines, and an error met on a later turn, each give what
// the lines give when every turn finds its variables afresh.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "engine/tests/flowfixture.h"

using namespace flowtest;

namespace {

class LoopKeptLines : public FlowFixture {
 protected:
  // Runs method m from both forms and answers the class variables a, b, c
  // and n each leaves, with the error code (after each form's run the same
  // variables start from the same values), and the whole turns the run
  // worked from what its lines kept and the times it planned the turns
  // after one.
  struct outcome {
    int32_t code = 0;
    double a = 0, b = 0, c = 0, n = 0;
    std::string text;
    uint32_t keptturns = 0, planned = 0;
  };
  outcome runform(short m, bool fast) {
    resetvars();
    outcome o;
    const keptcounts before = tqFastseqn::kept;
    o.code = run(m, fast);
    o.keptturns = tqFastseqn::kept.keptturns - before.keptturns;
    o.planned = tqFastseqn::kept.planned - before.planned;
    o.a = num("a");
    o.b = num("b");
    o.c = num("c");
    o.n = num("n");
    o.text = std::string(lasttext.view());
    return o;
  }
  // A loop of a table: its text, the locals it declares and the n it leaves.
  struct loopcase {
    const char* name;
    const char* text;
    std::vector<local> locals;
    double n;
    bool planned = true;  // false: its lines cannot be worked from what they keep
  };
  // Runs c from both forms, beside the same loop whose turns all find their
  // variables afresh: the same code and variables, and c's n.
  void expectlikeafresh(const loopcase& c);
};

// The method's loop with a line that breaks every period of the places at
// the top of its body: each turn then finds its variables afresh, as the
// lines ran before any turn went on from the one before.
std::string afresh(const std::string& text) {
  const std::size_t body = text.find('\n', text.find("for "));
  EXPECT_NE(body, std::string::npos) << text;
  return text.substr(0, body + 1) + "set s to 'x'\n" + text.substr(body + 1);
}

void LoopKeptLines::expectlikeafresh(const loopcase& c) {
  for (bool fast : {false, true}) {
    SCOPED_TRACE(std::string(c.name) + (fast ? ", fast" : ", stored"));
    ASSERT_EQ(storetext(1, afresh(c.text), c.locals), "");
    const outcome want = runform(1, fast);
    ASSERT_EQ(storetext(1, c.text, c.locals), "");
    const outcome got = runform(1, fast);
    EXPECT_EQ(got.code, 0) << got.text;
    EXPECT_EQ(got.n, want.n);
    EXPECT_EQ(got.a, want.a);
    EXPECT_EQ(got.c, want.c);
    EXPECT_EQ(got.n, c.n);
    if (c.planned) {
      EXPECT_GT(got.keptturns, 0u) << "a whole turn ran from what the lines kept";
      EXPECT_GT(got.planned, 0u) << "the turns after it were planned";
    }
    if (std::string_view(c.text).find("for ") == std::string_view(c.text).rfind("for ")) {
      EXPECT_EQ(want.keptturns, 0u) << "the loop beside it found its variables afresh";
    }
  }
}

}  // namespace

// A table of loops whose lines go on from the turn before, each beside the
// same loop whose turns all find their variables afresh: on the class's
// variables, on the method's own locals, with a literal, down and up steps.
TEST_F(LoopKeptLines, LoopsGiveWhatTurnsFoundAfreshGive) {
  const struct {
    const char* name;
    const char* text;
    std::vector<local> locals;
  } cases[] = {
      {"class variables", "set n to 0\nfor i from 1 to 100 step 1\nset n to n+i\nend for", {}},
      {"locals", "set m to 0\nfor j from 1 to 50 step 1\nset m to m+j\nset t to m-j\nend for\nset n to m\nset c to t",
       {{"m", kNumber, 0}, {"j", kNumber, 0}, {"t", kNumber, 0}}},
      {"a literal and two places", "set p to 1\nfor i from 1 to 20 step 1\nset p to p*1.1\nend for\nset n to p*100",
       {{"p", kNumber, 0, 2}}},
      {"down", "set n to 1000\nfor i from 10 to 1 step -3\nset n to n-i\nend for\nset a to i", {}},
  };
  for (const auto& c : cases) {
    for (bool fast : {false, true}) {
      ASSERT_EQ(storetext(1, afresh(c.text), c.locals), "") << c.name;
      const outcome want = runform(1, fast);
      ASSERT_EQ(storetext(1, c.text, c.locals), "") << c.name;
      const outcome got = runform(1, fast);
      EXPECT_EQ(got.code, 0) << c.name;
      EXPECT_EQ(got.n, want.n) << c.name << (fast ? " fast" : " stored");
      EXPECT_EQ(got.a, want.a) << c.name;
      EXPECT_EQ(got.c, want.c) << c.name;
      EXPECT_NE(got.n, 0) << c.name;
      EXPECT_GT(got.planned, 0u) << c.name << ": the turns were planned";
      EXPECT_EQ(want.keptturns, 0u) << c.name << ": the loop beside it found its variables afresh";
    }
  }
}

// Loops counting with a whole-number literal, on either side of the
// operator, into variables that hold integers (a number variable set from
// a whole number holds one): each gives what the same loop gives when every
// turn finds its variables afresh, an integer that outgrows the integers
// going on as a number, and the sums are the arithmetic's.
TEST_F(LoopKeptLines, LoopsCountingWithAWholeNumberGiveWhatTurnsFoundAfreshGive) {
  const loopcase cases[] = {
      {"the literal after", "set n to 0\nfor i from 1 to 100 step 1\nset n to n+1\nend for", {}, 100},
      {"the literal before", "set d to 0\nfor i from 1 to 101 step 1\nset d to 5-d\nend for\nset n to d", {}, 5},
      {"down on a local", "set m to 300\nfor i from 1 to 100 step 1\nset m to m-3\nend for\nset n to m",
       {{"m", kNumber, 0}}, 0},
      {"past the integers", "set n to 2147483640\nfor i from 1 to 20 step 1\nset n to n+1\nend for", {}, 2147483660.0},
      {"below the integers", "set n to -2147483640\nfor i from 1 to 20 step 1\nset n to n-1\nend for", {},
       -2147483660.0},
      {"doubling", "set n to 1\nfor i from 1 to 40 step 1\nset n to 2*n\nend for", {}, 1099511627776.0},
      {"floating places", "set fl to 0\nfor i from 1 to 30 step 1\nset fl to fl+1\nset c to fl/4\nend for\nset n to fl",
       {}, 30},
      {"an integer variable", "set big to 0\nfor i from 1 to 30 step 1\nset big to big+2\nend for\nset n to big", {}, 60, false},
      {"a literal text", "set n to 0\nfor i from 1 to 30 step 1\nset n to n+'2'\nend for", {}, 60, false},
  };
  for (const loopcase& c : cases) expectlikeafresh(c);
}

// The same lines run again after the method was edited, after local
// variables were added before and removed from among the ones its lines
// name, and after the class's variable table was rebuilt: every run stores
// through the variables as they are now.
TEST_F(LoopKeptLines, ChangesBetweenTwoRunsOfTheSameLinesAreSeen) {
  const std::string loop = "set m to 0\nfor j from 1 to 10 step 1\nset m to m+j\nend for\nset n to n+m";
  for (bool fast : {false, true}) {
    resetvars();
    ASSERT_EQ(storetext(1, loop, {{"m", kNumber, 0}, {"j", kNumber, 0}}), "");
    ASSERT_EQ(run(1, fast), 0);
    EXPECT_EQ(num("n"), 55);
    // Edited: the same loop multiplies now.
    ASSERT_EQ(storetext(1, "set m to 1\nfor j from 1 to 5 step 1\nset m to m*j\nend for\nset n to n+m",
                        {{"m", kNumber, 0}, {"j", kNumber, 0}}),
              "");
    ASSERT_EQ(run(1, fast), 0);
    EXPECT_EQ(num("n"), 55 + 120);
    // Locals declared before the ones the lines name move them in the row.
    ASSERT_EQ(storetext(1, loop, {{"x", kCharacter, 0}, {"y", kNumber, 0, 3}, {"m", kNumber, 0}, {"j", kNumber, 0}}), "");
    ASSERT_EQ(run(1, fast), 0);
    EXPECT_EQ(num("n"), 55 + 120 + 55);
    // And removed again.
    ASSERT_EQ(storetext(1, loop, {{"j", kNumber, 0}, {"m", kNumber, 0}}), "");
    ASSERT_EQ(run(1, fast), 0);
    EXPECT_EQ(num("n"), 55 + 120 + 55 + 55);
    // The class's variables rebuilt between two runs of the same lines.
    ASSERT_EQ(storetext(2, "for i from 1 to 10 step 1\nset n to n+i\nend for"), "");
    resetvars();
    ASSERT_EQ(run(2, fast), 0);
    addclassvar(fast ? "later1" : "later2", kNumber, 2);
    ASSERT_EQ(run(2, fast), 0);
    EXPECT_EQ(num("n"), 110);
  }
}

// Each level of a recursion runs the same loop lines, from inside the loop
// of the level above: each level's turns go on from its own, and a level
// that returns leaves the one above to find its variables again.
TEST_F(LoopKeptLines, EachLevelOfARecursionThroughTheSameLoopKeepsItsOwn) {
  // Level p sums 1+2+3 into its own t three times over its loop, calling
  // level p-1 from every turn; 1 + 3 + 9 levels run.
  ASSERT_EQ(storetext(2, "set t to 0\nfor j from 1 to 3 step 1\nset t to t+j\nif p>0\ncall 2 (p-1)\nend if\nend for\n"
                         "set n to n+t",
                      {{"p", kNumber, 1}, {"t", kNumber, 0}, {"j", kNumber, 0}}),
            "");
  ASSERT_EQ(storetext(1, "set n to 0\ncall 2 (2)"), "");
  for (bool fast : {false, true}) {
    resetvars();
    ASSERT_EQ(run(1, fast), 0) << lasttext.view();
    EXPECT_EQ(num("n"), 13 * 6) << (fast ? "fast" : "stored");
  }
}

// A division by zero met on the third turn of lines that went on from the
// turn before (the values numbers, not integers, so that every line goes
// on), after the line before it in the same turn went on too, stops the
// method with the code and at the line that a line finding its variables
// afresh gives.
TEST_F(LoopKeptLines, AnErrorOnALaterTurnNamesTheSameCodeAndLine) {
  lib.setcalcerrors(true);
  // The division is line 5 of both methods.
  ASSERT_EQ(storetext(1, "set a to 0.5+99.5\nset fl to 1.5\nfor i from 1 to 5 step 1\nset fl to fl-0.5\nset c to a/fl\n"
                         "end for"),
            "");
  ASSERT_EQ(storetext(2, "set a to 100\nset fl to 0\nset c to 200\nset i to 3\nset c to a/fl"), "");
  for (bool fast : {false, true}) {
    const outcome want = runform(2, fast);
    setnum("fl", 0);
    const outcome got = runform(1, fast);
    ASSERT_NE(want.code, 0);
    EXPECT_EQ(got.code, want.code) << (fast ? "fast" : "stored");
    EXPECT_NE(got.text.find(" line 5/"), std::string::npos) << got.text;
    EXPECT_NE(want.text.find(" line 5/"), std::string::npos) << want.text;
    // The turns before the error stored their values; the division leaves
    // its variable as a division by zero leaves it.
    EXPECT_EQ(num("i"), 3);
    EXPECT_EQ(num("fl"), 0);
    EXPECT_EQ(got.c, want.c);
  }
  lib.setcalcerrors(false);
}

// Thousands of turns of lines that go on from the turn before, where all
// but the first turns run from what the turn before left: the End For is
// given back to the run loop whenever the break test looks at the clock and
// the turns are taken up again after it, and the division is given back at
// the turn it meets zero. With errors on, the method stops at that turn with
// the code, at the division's line; with them off it goes on to the end.
// Either way the variables are what the same loop leaves when every turn
// finds its variables afresh.
TEST_F(LoopKeptLines, ALineGivenBackOnALateTurnGivesWhatTurnsFoundAfreshGive) {
  const std::string text =
      "set fl to 2000.5\nset n to 0\nfor i from 1 to 5000 step 1\nset fl to fl-0.5\nset n to n+i\nset c to n/fl\n"
      "end for";
  for (bool errors : {true, false}) {
    lib.setcalcerrors(errors);
    for (bool fast : {false, true}) {
      SCOPED_TRACE(std::string(errors ? "errors" : "no errors") + (fast ? ", fast" : ", stored"));
      ASSERT_EQ(storetext(1, afresh(text)), "");
      const outcome want = runform(1, fast);
      const double wanti = num("i"), wantfl = num("fl");
      ASSERT_EQ(storetext(1, text), "");
      const outcome got = runform(1, fast);
      EXPECT_EQ(got.code, want.code);
      EXPECT_EQ(got.n, want.n);
      EXPECT_EQ(got.c, want.c);
      EXPECT_EQ(num("i"), wanti);
      EXPECT_EQ(num("fl"), wantfl);
      if (errors) {
        EXPECT_NE(got.code, 0);
        EXPECT_EQ(wanti, 4001);
        // The division is line 6, and line 7 with the line that breaks the turns.
        EXPECT_NE(got.text.find(" line 6/"), std::string::npos) << got.text;
        EXPECT_NE(want.text.find(" line 7/"), std::string::npos) << want.text;
      } else {
        EXPECT_EQ(got.code, 0) << got.text;
        EXPECT_EQ(got.n, 5000.0 * 5001 / 2);
        EXPECT_EQ(wantfl, -499.5);
      }
    }
  }
  lib.setcalcerrors(false);
}

// Loops whose lines store into variables of other types and places, loops
// that call a method changing what the kept lines store into (the variable
// made a text's number, the variables emptied, the For variable stepped
// on), a line that steps the For variable and a loop ended and begun again
// inside another: each gives what the same loop gives when every turn finds
// its variables afresh, and the sums are the arithmetic's.
TEST_F(LoopKeptLines, StoresIntoOtherTypesAndAfterACallGiveWhatTurnsFoundAfreshGive) {
  ASSERT_EQ(storetext(2, "set n to '7'"), "");
  ASSERT_EQ(storetext(3, "clear class variables"), "");
  ASSERT_EQ(storetext(4, "set i to i+2"), "");
  const loopcase cases[] = {
      {"two places", "set p to 0\nfor i from 1 to 30 step 1\nset p to p+0.25\nend for\nset n to p*1000",
       {{"p", kNumber, 0, 2}}, 7500},
      {"an integer", "set k to 0\nfor i from 1 to 30 step 1\nset k to k+i\nend for\nset n to k",
       {{"k", kInteger, 0}}, 465, false},
      {"a text", "set t to 0\nfor i from 1 to 5 step 1\nset t to t+i\nend for\nset n to t", {{"t", kCharacter, 0}},
       15, false},
      {"a call storing a text", "for i from 1 to 6 step 1\nset n to n+i\ncall 2\nset a to a+n\nend for", {}, 7, false},
      {"a call emptying", "set a to 0\nfor j from 1 to 4 step 1\nset n to n+j\ncall 3\nset a to a+j\nend for",
       {{"j", kNumber, 0}}, 0, false},
      {"a call stepping the For variable",
       "set n to 0\nfor i from 1 to 20 step 1\nset n to n+i\ncall 4\nend for\nset a to i", {}, 1 + 4 + 7 + 10 + 13 + 16 + 19, false},
      // The End For steps on from what the line before it stored, each sum
      // rounded to n's places.
      {"a line stepping the For variable",
       "set n to 0\nfor fl from 1 to 60 step 1\nset fl to fl+0.5\nset n to n+fl\nend for\nset a to fl", {}, 1240},
      {"a loop inside a loop",
       "set n to 0\nfor j from 1 to 30 step 1\nfor i from 1 to 40 step 1\nset n to n+i\nend for\nset n to n+j\nend for",
       {}, 30 * 820 + 465},
  };
  for (const loopcase& c : cases) expectlikeafresh(c);
}

// A class replaced between two runs of the same method number: the run
// takes the lines of the class as it is now (here none), never those of the
// form made of the class it replaced.
TEST_F(LoopKeptLines, AClassReplacedBetweenTwoRunsRunsItsOwnLines) {
  int32_t codes[2] = {-1, -1};
  for (bool fast : {false, true}) {
    ASSERT_EQ(instfmt::newclass(&lib, kClass, kClassTypeCode, str255("flow", kCsetNative)), 0);
    for (const char* v : kNumberVars) addclassvar(v, kNumber, 0);
    addclassvar("s", kCharacter, 0);
    ASSERT_EQ(storetext(1, "for i from 1 to 10 step 1\nset n to n+i\nend for"), "");
    resetvars();
    ASSERT_EQ(run(1, fast), 0);
    EXPECT_EQ(num("n"), 55);
    // The same number, a class of its own with the same variables and no
    // method 1.
    ASSERT_EQ(instfmt::newclass(&lib, kClass, kClassTypeCode, str255("again", kCsetNative)), 0);
    for (const char* v : kNumberVars) addclassvar(v, kNumber, 0);
    addclassvar("s", kCharacter, 0);
    resetvars();
    codes[fast] = run(1, fast);
    EXPECT_EQ(num("n"), 0) << (fast ? "fast" : "stored");
  }
  EXPECT_EQ(codes[1], codes[0]);
}

// A loop whose turns run from what they keep still stops when its stack is
// cancelled from another thread: the cancel is asked after every turn, as
// after any line that ran nothing.
TEST_F(LoopKeptLines, ALoopOfKeptTurnsStopsWhenItsStackIsCancelled) {
  constexpr double kTurns = 2000000000;  // about half a minute when not stopped
  ASSERT_EQ(storetext(1, "set n to 0.5\nfor i from 1 to 2000000000 step 1\nset n to n+0.5\nend for"), "");
  for (bool fast : {false, true}) {
    resetvars();
    std::thread canceller([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      mainStack->cancelAsync = 1;
    });
    run(1, fast);
    canceller.join();
    mainStack->cancelAsync = 0;
    EXPECT_LT(num("i"), kTurns) << (fast ? "fast" : "stored");
    EXPECT_LT(num("n"), kTurns) << (fast ? "fast" : "stored");
  }
}

namespace {
// A stack off the main one that, at each ask to give its turn away, notes
// the line its run is at and the loop's sum then; it never gives way.
class notingstack : public otherstack {
 public:
  uchar maybeYield(uchar) override {
    seen.emplace_back(run->lineno, sum());
    return 0;
  }
  tqcSeqn* run = nullptr;
  std::function<double()> sum;
  std::vector<std::pair<int16_t, double>> seen;
};
}  // namespace

// Whatever looks at a run while its stack is asked to give way (another
// stack taking the turn, say) finds it at the line after the one that just
// ran, in turns run from what they kept as in any other: after the sum
// line has run, that is the End For.
TEST_F(LoopKeptLines, AStackAskedToGiveWayFindsItsRunAfterTheLineThatRan) {
  constexpr int16_t kSumLine = 3;
  constexpr int kTurns = 20;
  ASSERT_EQ(storetext(1, "set n to 0.5\nfor i from 1 to 20 step 1\nset n to n+0.5\nend for"), "");
  for (bool fast : {false, true}) {
    resetvars();
    notingstack stack;
    stack.sum = [this] { return num("n"); };
    stack.run = new tqcSeqn(ref, 0, 1);
    stack.run->optimise = fast ? 1 : 0;
    stack.push(stack.run);
    ASSERT_EQ(stack.run->exec1(&stack, nullptr), kSeqnEnded);
    int sums = 0;
    for (std::size_t k = 1; k < stack.seen.size(); ++k) {
      if (stack.seen[k].second == stack.seen[k - 1].second) continue;
      ++sums;
      EXPECT_EQ(stack.seen[k].first, kSumLine + 1) << (fast ? "fast" : "stored") << " ask " << k;
    }
    EXPECT_EQ(sums, kTurns) << (fast ? "fast" : "stored");
  }
}
