// The main test of the method engine: small methods run on the main stack,
// each from its stored lines and from its fast form, with the values of the
// class variables after the run (or the error the run reported).

#include "engine/tests/flowfixture.h"

#include <csignal>

#include "engine/method/dispatch.h"
#include "engine/method/handlers.h"
#include "engine/method/sqcflow.h"
#include "platform/evloop.h"
#include "platform/userbreak.h"

using namespace flowtest;

namespace {

struct expect {
  const char* var;
  double value;
};

// A method written as text (one command per line), the class variables
// after its run, and the error the run reports (0: none).
struct flowcase {
  const char* name;
  std::string text;
  std::vector<expect> values;
  int32_t error = 0;
};

// depth nested While loops around one calculation.
std::string nestedwhiles(int depth) {
  std::string t;
  for (int i = 0; i < depth; ++i) t += "while n<1\n";
  t += "set n to n+1\n";
  for (int i = 0; i < depth; ++i) t += "end while\n";
  return t;
}

const char* const kIfElse =
    "if a>3\n"
    "  set b to 1\n"
    "else if a>1\n"
    "  set b to 2\n"
    "else\n"
    "  set b to 3\n"
    "end if\n"
    "set c to 9";

const char* const kSwitch =
    "switch a\n"
    "  case 1\n"
    "    set b to 10\n"
    "  case 2,3\n"
    "    set b to 20\n"
    "  default\n"
    "    set b to 30\n"
    "end switch\n"
    "set c to 1";

const std::vector<flowcase>& cases() {
  static const std::vector<flowcase> all = {
      // --- If, Else If, Else ---
      {"if true branch", std::string("set a to 5\n") + kIfElse, {{"b", 1}, {"c", 9}}},
      {"else if branch", std::string("set a to 2\n") + kIfElse, {{"b", 2}, {"c", 9}}},
      {"else branch", std::string("set a to 0\n") + kIfElse, {{"b", 3}, {"c", 9}}},
      {"false if without else", "if 0\nset b to 1\nend if\nset c to 2", {{"b", 0}, {"c", 2}}},
      {"if inside a skipped branch is skipped whole",
       "if 0\n if 1\n  set a to 1\n else\n  set a to 2\n end if\nelse\n set b to 5\nend if",
       {{"a", 0}, {"b", 5}}},
      {"flag tests (the flag is clear when the stack starts)",
       "if flag false\nset a to 1\nend if\nif flag true\nset b to 1\nend if",
       {{"a", 1}, {"b", 0}}},
      {"if false without end if", "if 0\nset a to 1", {{"a", 0}}, kErrNoEndIf},
      {"else without end if", "if 1\nset a to 1\nelse\nset a to 2", {{"a", 1}}, kErrNoEndIf},

      // --- Repeat and Until ---
      {"repeat until", "set i to 0\nrepeat\nset i to i+1\nuntil i>=5\nset b to i", {{"i", 5}, {"b", 5}}},
      {"end repeat never ends the loop; leave does",
       "repeat\nset i to i+1\nif i>=3\nleave loop\nend if\nend repeat\nset b to 7",
       {{"i", 3}, {"b", 7}}},
      {"until without a loop", "until 1", {}, kErrUntilNoLevel},

      // --- While ---
      {"while", "while i<4\nset i to i+1\nend while\nset b to i", {{"i", 4}, {"b", 4}}},
      {"while false runs nothing", "while 0\nset a to 1\nend while\nset b to 1", {{"a", 0}, {"b", 1}}},
      {"end if inside a while body does not end the scan",
       "set i to 5\nwhile i<4\nif 1\nset a to 1\nend if\nend while\nset b to 2",
       {{"a", 0}, {"b", 2}}},
      {"nested while loops",
       "while i<3\nset i to i+1\nset j to 0\nwhile j<2\nset j to j+1\nset n to n+1\nend while\nend while",
       {{"i", 3}, {"n", 6}}},
      {"ten nested loops", nestedwhiles(10), {{"n", 1}}},
      {"eleven nested loops", nestedwhiles(11), {{"n", 0}}, kErrLoopTooDeep},
      {"end while without a loop", "end while", {}, kErrEndWhileNoLevel},
      {"while without end while", "while 0\nset a to 1", {{"a", 0}}, kErrNoEndWhile},
      {"until meeting a while", "while 1\nuntil 1\nend while", {}, kErrNoEndWhile},
      {"end while meeting a repeat", "repeat\nend while", {}, kErrNoUntil},

      // --- Leave and Cycle ---
      {"leave a while", "while 1\nset i to i+1\nif i=2\nleave loop\nend if\nend while\nset b to 1",
       {{"i", 2}, {"b", 1}}},
      {"cycle a while",
       "while i<5\nset i to i+1\nif i=2|i=4\ncycle loop\nend if\nset n to n+1\nend while",
       {{"i", 5}, {"n", 3}}},
      {"cycle a repeat goes to its until", "repeat\nset i to i+1\ncycle loop\nset n to n+1\nuntil i>=3",
       {{"i", 3}, {"n", 0}}},
      {"leave without a loop", "leave loop", {}, kErrLeaveNoLevel},
      {"cycle without a loop", "cycle loop", {}, kErrCycleNoLevel},
      {"leave switch outside a switch", "repeat\nleave switch\nend repeat", {}, kErrLeaveNotSwitch},

      // --- For over a range ---
      {"for 1 to 5", "for i from 1 to 5 step 1\nset n to n+i\nend for", {{"n", 15}, {"i", 6}}},
      {"for with a step", "for i from 1 to 10 step 3\nset n to n+1\nend for", {{"n", 4}, {"i", 13}}},
      {"for 3 to 1 step -1", "for i from 3 to 1 step -1\nset n to n*10+i\nend for", {{"n", 321}}},
      {"for 1 to 0 does not run", "for i from 1 to 0 step 1\nset n to n+1\nend for\nset b to 4",
       {{"n", 0}, {"b", 4}}},
      // The counter stepped where it lies must keep the number rules: a
      // decimal step, a counter past the 32-bit integers, an end worked out.
      {"for with a decimal step", "for fl from 0 to 2 step 0.5\nset n to n+1\nend for", {{"n", 5}, {"fl", 2.5}}},
      {"a counter of no decimals rounds a decimal step",
       "for i from 0 to 2 step 0.5\nset n to n+i\nend for", {{"n", 3}, {"i", 3}}},
      {"a long integer counter near its top",
       "for big from 2147483644 to 2147483647 step 1\nset n to n+1\nend for", {{"n", 4}}},
      {"for past the 32-bit integers",
       "for i from 2147483646 to 2147483649 step 1\nset n to n+1\nend for", {{"n", 4}, {"i", 2147483650.0}}},
      {"for to a calculation", "set a to 3\nfor i from 1 to a*2-1 step 1\nset n to n+i\nend for",
       {{"n", 15}, {"i", 6}}},
      {"the body may change the loop variable",
       "for i from 1 to 10 step 1\nset n to n+1\nset i to i+4\nend for", {{"n", 2}}},
      {"cycle a for", "for i from 1 to 4 step 1\nif i=2\ncycle loop\nend if\nset n to n+i\nend for",
       {{"n", 8}}},
      {"leave a for", "for i from 1 to 9 step 1\nif i=3\nleave loop\nend if\nend for\nset b to i",
       {{"b", 3}}},
      {"for without end for", "for i from 1 to 0 step 1\nset a to 1", {{"a", 0}}, kErrNoEndFor},
      {"end for without a loop", "end for", {}, kErrEndForNoLevel},
      // A loop variable that cannot hold the loop's numbers is refused
      // before the loop starts: End For would read back a value that never
      // passes the end, and the loop would run for ever.
      {"short integer loop outside 0 to 255", "for small from 1 to 300 step 1\nend for", {}, kErrForCounter},
      {"short integer loop within 0 to 255", "for small from 250 to 255 step 1\nset n to n+1\nend for", {{"n", 6}}},
      {"list as the loop variable", "for lst from 1 to 3 step 1\nset n to n+1\nend for\nset b to 1",
       {{"n", 0}, {"b", 0}}, kErrForCounter},
      {"boolean loop outside 0 and 1", "for yes from 1 to 3 step 1\nend for", {}, kErrForCounter},
      {"boolean loop over 0 and 1", "for yes from 0 to 1 step 1\nset n to n+1\nend for", {{"n", 2}}},
      {"list as the loop variable of a loop that would not run", "for lst from 1 to 0 step 1\nend for", {},
       kErrForCounter},

      // --- Switch and Case ---
      {"switch first case", std::string("set a to 1\n") + kSwitch, {{"b", 10}, {"c", 1}}},
      {"switch case of several values", std::string("set a to 3\n") + kSwitch, {{"b", 20}, {"c", 1}}},
      {"switch default", std::string("set a to 9\n") + kSwitch, {{"b", 30}, {"c", 1}}},
      {"default before the first case runs only without a match",
       "set a to 2\nswitch a\ndefault\nset b to 30\ncase 2\nset c to 5\nend switch",
       {{"b", 0}, {"c", 5}}},
      {"default before the first case without a match",
       "set a to 7\nswitch a\ndefault\nset b to 30\ncase 2\nset c to 5\nend switch\nset d to 1",
       {{"b", 30}, {"c", 0}, {"d", 1}}},
      {"no case matches and no default", "set a to 7\nswitch a\ncase 2\nset c to 5\nend switch\nset d to 1",
       {{"c", 0}, {"d", 1}}},
      {"switch on text",
       "set s to 'pear'\nswitch s\ncase 'apple'\nset b to 1\ncase 'pear'\nset b to 2\nend switch",
       {{"b", 2}}},
      {"nested switch",
       "set a to 1\nset c to 2\nswitch a\ncase 1\nswitch c\ncase 2\nset b to 12\nend switch\nset d to 1\n"
       "case 2\nset b to 99\nend switch",
       {{"b", 12}, {"d", 1}}},
      {"leave inside a switch inside a loop leaves only the switch",
       "while i<2\nset i to i+1\nswitch i\ncase 1\nleave loop\nset b to 99\nend switch\nset n to n+1\n"
       "end while",
       {{"i", 2}, {"n", 2}, {"b", 0}}},
      {"cycle inside a switch inside a while goes to the while",
       "while i<3\nset i to i+1\nswitch i\ncase 2\ncycle loop\nend switch\nset n to n+1\nend while",
       {{"i", 3}, {"n", 2}}},
      {"cycle inside nested switches inside a for",
       "for i from 1 to 3 step 1\nswitch 1\ncase 1\nswitch i\ncase 2\ncycle loop\nend switch\nend switch\n"
       "set n to n+i\nend for",
       {{"n", 4}, {"i", 4}}},
      {"leave switch", "switch 1\ncase 1\nleave switch\nset a to 1\nend switch\nset b to 1",
       {{"a", 0}, {"b", 1}}},
      {"switch without case or end switch", "switch 1\nset a to 1", {}, kErrSwitchScan},
      {"case without a switch", "case 1", {}, kErrSwitchValue},

      // --- reversible block ---
      {"an undoable block puts values back at the end",
       "set a to 1\nundoable block\nset a to 2\nset c to 5\nend undoable block\nset b to a\nset d to 3",
       {{"a", 1}, {"b", 2}, {"c", 0}, {"d", 3}}},

      // --- Calculate ---
      {"calculate", "set a to 2\nset b to a*3+1\nset s to 'x'\nset c to len(s)", {{"b", 7}, {"c", 1}}},
      {"calculate into a target by reference", "set a to 4\ncompute a+1 into b", {{"b", 5}}},

      // --- ending the method or the stack ---
      {"return ends the method", "set a to 1\nreturn\nset a to 2", {{"a", 1}}},
      {"cancel ends the stack", "set a to 1\ncancel\nset a to 2", {{"a", 1}}},
  };
  return all;
}

class Flow : public FlowFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(Flow, MethodsGiveTheirValues) {
  const bool fast = GetParam();
  for (const flowcase& c : cases()) {
    SCOPED_TRACE(c.name);
    resetvars();
    EXPECT_EQ(storetext(1, c.text), "");
    const int32_t err = run(1, fast);
    EXPECT_EQ(err, c.error) << std::string(lasttext.view());
    for (const expect& e : c.values) EXPECT_DOUBLE_EQ(num(e.var), e.value) << e.var;
    EXPECT_TRUE(mainStack->empty());
  }
}

INSTANTIATE_TEST_SUITE_P(StoredAndFast, Flow, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "fast" : "stored"; });

// --- methods that call methods, return values and error handlers ---

struct methoddef {
  short number;
  std::string text;
  std::vector<local> locals;
};

// Methods of the class (method 1 runs), the class variables after the run
// and the error the run reports.
struct callcase {
  const char* name;
  std::vector<methoddef> methods;
  std::vector<expect> values;
  int32_t error = 0;
};

const std::vector<local> kPQ = {{"p", kNumber, 1}, {"q", kNumber, 2}};

const std::vector<callcase>& callcases() {
  static const std::vector<callcase> all = {
      {"parameters and return value",
       {{2, "return p*10+q", kPQ}, {1, "call 2 (3,4) into c\nset d to c+1", {}}},
       {{"c", 34}, {"d", 35}}},
      {"calls in a loop",
       {{2, "return p*10+q", kPQ}, {1, "for i from 1 to 3 step 1\ncall 2 (i,n) into n\nend for", {}}},
       {{"n", 60}}},
      {"parameters without an item are null (they have no initial values)",
       {{2, "return isnull(p)+isnull(q)", kPQ}, {1, "call 2 into c\ncall 2 (5) into d", {}}},
       {{"c", 2}, {"d", 1}}},
      {"set return value and go on",
       {{2, "set return value 41\nset a to 1", {}}, {1, "call 2 into c", {}}},
       {{"c", 41}, {"a", 1}}},
      {"return without a value",
       {{2, "set a to 5\nreturn\nset a to 6", {}}, {1, "set c to 7\ncall 2 into c\nset d to 1", {}}},
       {{"a", 5}, {"c", 0}, {"d", 1}}},
      {"recursion through the stack",
       {{2, "if n>0\nset n to n-1\nset k to k+1\ncall 2\nend if", {}}, {1, "set n to 5\ncall 2", {}}},
       {{"k", 5}, {"n", 0}}},
      {"a callee's loops do not disturb the caller's",
       {{2, "for j from 1 to 2 step 1\nset n to n+1\nend for", {}},
        {1, "for i from 1 to 3 step 1\ncall 2\nend for", {}}},
       {{"n", 6}, {"i", 4}}},
      {"cancel in a callee ends the caller too",
       {{2, "set a to 1\ncancel\nset a to 2", {}}, {1, "call 2\nset b to 1", {}}},
       {{"a", 1}, {"b", 0}}},
      {"a built-in command number runs after the call line, which goes on",
       {{1, "call 11005\nset a to 1", {}}}, {{"a", 1}}},

      // error handlers
      {"a handler takes the error and goes on",
       {{2, "set b to 99\nresume after error", {}},
        {1, "add error handler 2\nset a to 1\nraise error 5000,'bad'\nset c to 3", {}}},
       {{"a", 1}, {"b", 99}, {"c", 3}}},
      {"a handler reports the error",
       {{2, "set b to 99\nreport error", {}}, {1, "add error handler 2\nraise error 5000,'bad'\nset c to 3", {}}},
       {{"b", 99}, {"c", 0}},
       5000},
      {"the range selects the handler",
       {{2, "set b to 2\nresume after error", {}},
        {3, "set b to 3\nresume after error", {}},
        {1, "add error handler 2\nadd error handler 3 (6000,6010)\nraise error 6005,'x'\nset c to b\n"
            "raise error 7000,'y'\nset d to b",
         {}}},
       {{"c", 3}, {"d", 2}}},
      {"a handler takes errors of methods the method calls",
       {{2, "set b to 2\nresume after error", {}},
        {3, "raise error 5000,'x'\nset c to 1", {}},
        {1, "add error handler 2\ncall 3\nset d to 1", {}}},
       {{"b", 2}, {"c", 1}, {"d", 1}}},
      {"a handler that returns passes the error on",
       {{2, "set b to 2\nreturn", {}},
        {3, "set c to 3\nresume after error", {}},
        {1, "add error handler 3\nadd error handler 2\nraise error 5000,'x'\nset d to 1", {}}},
       {{"b", 2}, {"c", 3}, {"d", 1}}},
      {"a removed handler takes nothing",
       {{2, "set b to 2\nresume after error", {}},
        {1, "add error handler 2\nremove error handler 2\nraise error 5000,'bad'\nset c to 3", {}}},
       {{"b", 0}, {"c", 0}},
       5000},
      {"engine errors reach handlers too",
       {{2, "set b to 2\nresume after error", {}}, {1, "add error handler 2\nleave loop\nset c to 3", {}}},
       {{"b", 2}, {"c", 3}}},
  };
  return all;
}

TEST_P(Flow, MethodsCallingMethods) {
  const bool fast = GetParam();
  for (const callcase& c : callcases()) {
    SCOPED_TRACE(c.name);
    resetvars();
    for (const methoddef& m : c.methods) EXPECT_EQ(storetext(m.number, m.text, m.locals), "") << m.number;
    const int32_t err = run(1, fast);
    EXPECT_EQ(err, c.error) << std::string(lasttext.view());
    for (const expect& e : c.values) EXPECT_DOUBLE_EQ(num(e.var), e.value) << e.var;
    EXPECT_TRUE(mainStack->empty());
    mainStack->registeredHandlers->unregisterall(nullptr);
    mainStack->handlersInUse = 0;
  }
}

// For over the lines of the current list: all lines, selected lines only,
// backwards, a range. A probe command in the body records the current line
// of each turn.
std::vector<int32_t> gTurns;
lsttype* gProbeList = nullptr;
constexpr uint16_t kProbe = 49;  // a command number without a command
int16_t probeline(sqctype&, const locptype&, tqcSstack*) {
  gTurns.push_back(gProbeList ? gProbeList->curline() : -1);
  return 0;
}

TEST_P(Flow, ForOverTheLinesOfAList) {
  const bool fast = GetParam();
  initsqcExecarr();
  const sqchandler saved = sqcExecarr[kProbe];
  sqcExecarr[kProbe] = probeline;
  struct listcase {
    const char* name;
    uint32_t flags;  // option 1: selected lines only; option 3: backwards
    const char* values;
    int32_t lines;
    std::initializer_list<int32_t> selected;
    std::vector<int32_t> turns;
  } table[] = {
      {"all lines", 0, "", 5, {}, {1, 2, 3, 4, 5}},
      {"selected lines only, one selected", 1, "", 5, {4}, {4}},
      {"selected lines only, two selected", 1, "", 5, {2, 5}, {2, 5}},
      {"selected lines only, none selected", 1, "", 5, {}, {}},
      {"backwards", 4, "", 3, {}, {3, 2, 1}},
      {"from 2 to 4", 0, "2,4", 5, {}, {2, 3, 4}},
      {"from 4 to 2 is turned round", 0, "4,2", 5, {}, {2, 3, 4}},
      {"every second line", 0, "1,5,2", 5, {}, {1, 3, 5}},
      {"an empty list", 0, "", 0, {}, {}},
  };
  for (const listcase& c : table) {
    SCOPED_TRACE(c.name);
    resetvars();
    gProbeList = makelist(c.lines, c.selected);
    ASSERT_NE(gProbeList, nullptr);
    gTurns.clear();
    store(1, {{171, "", 62, c.values, c.flags}, bare(kProbe), bare(ENDFOR), calc("b", "1")});
    EXPECT_EQ(run(1, fast), 0) << std::string(lasttext.view());
    EXPECT_EQ(gTurns, c.turns);
    EXPECT_DOUBLE_EQ(num("b"), 1);
  }
  gProbeList = nullptr;
  sqcExecarr[kProbe] = saved;
  threadDMvars::current().curlist = fldfnxn();
  store(1, {{171, "", 62, "", 0}, bare(ENDFOR)});
  EXPECT_EQ(run(1, fast), kErrNoCurrentList);
}

// The loops test for a user break: with breaks allowed a break cancels the
// stack; without, it is remembered (cancdone) and the loop goes on.
TEST_P(Flow, UserBreakInLoops) {
  const bool fast = GetParam();
  setbreaktest([](uchar allowed) { return allowed != 0; });
  EXPECT_EQ(storetext(1, "set a to 1\nwhile 1\nset n to n+1\nend while\nset b to 1"), "");
  resetvars();
  mainStack->gmvars->breakallowed = 1;
  EXPECT_EQ(run(1, fast), 0);
  EXPECT_DOUBLE_EQ(num("a"), 1);
  EXPECT_DOUBLE_EQ(num("b"), 0);
  EXPECT_TRUE(mainStack->empty());

  setbreaktest([](uchar) { return true; });
  mainStack->gmvars->breakallowed = 0;
  cancdone = 0;
  EXPECT_EQ(storetext(1, "for i from 1 to 3 step 1\nset n to n+1\nend for\nset b to 1"), "");
  resetvars();
  EXPECT_EQ(run(1, fast), 0);
  EXPECT_DOUBLE_EQ(num("n"), 3);
  EXPECT_DOUBLE_EQ(num("b"), 1);
  EXPECT_EQ(cancdone, 1);
  setbreaktest(nullptr);
  cancdone = 0;
}

// A loop of quick turns looks at the clock seldom, yet a break marked in
// the middle of it is seen at the very next turn: the loop below has run
// thousands of turns (its clock count grown to the most) when a line marks
// the break, and the End For after it stops the method.
int32_t gBreakTurn = 0;
int16_t markbreak(sqctype&, const locptype&, tqcSstack*) {
  if (++gBreakTurn == 5000) cancdone = 1;
  return 0;
}
TEST_P(Flow, ABreakMarkedInALongLoopStopsItAtTheNextTurn) {
  initsqcExecarr();
  const sqchandler saved = sqcExecarr[kProbe];
  sqcExecarr[kProbe] = markbreak;
  gBreakTurn = 0;
  cancdone = 0;
  resetvars();
  mainStack->gmvars->breakallowed = 1;
  store(1, {list(FOR, 62, "1,1000000,1", "i"), bare(kProbe), bare(ENDFOR), calc("b", "1")});
  run(1, GetParam());
  sqcExecarr[kProbe] = saved;
  EXPECT_EQ(gBreakTurn, 5000);
  EXPECT_DOUBLE_EQ(num("b"), 0);
  EXPECT_TRUE(mainStack->empty());
  cancdone = 0;
}

// The terminal's interrupt is seen the same way: raised in the middle of a
// long loop of quick turns, it stops the method at the End For after it
// (and the interrupt stays until the program has ended).
int16_t interruptat5000(sqctype&, const locptype&, tqcSstack*) {
  if (++gBreakTurn == 5000) std::raise(SIGINT);
  return 0;
}
TEST_P(Flow, AnInterruptInALongLoopStopsItAtTheNextTurn) {
  initsqcExecarr();
  const sqchandler saved = sqcExecarr[kProbe];
  sqcExecarr[kProbe] = interruptat5000;
  gBreakTurn = 0;
  cancdone = 0;
  resetvars();
  mainStack->gmvars->breakallowed = 1;
  catchInterrupts();
  store(1, {list(FOR, 62, "1,1000000,1", "i"), bare(kProbe), bare(ENDFOR), calc("b", "1")});
  run(1, GetParam());
  sqcExecarr[kProbe] = saved;
  EXPECT_TRUE(interrupted());
  clearInterrupted();
  evloop::run(evloop::callbacks{});  // takes the interrupt's request to end
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  EXPECT_EQ(gBreakTurn, 5000);
  EXPECT_DOUBLE_EQ(num("b"), 0);
  EXPECT_TRUE(mainStack->empty());
  cancdone = 0;
}

// A calculation error stops the method when the library reports
// calculation errors; otherwise the calculation engine gives its quiet
// result (a division by zero gives 1e100) and the method goes on.
TEST_P(Flow, CalculationErrorsFollowTheLibrarySetting) {
  EXPECT_EQ(storetext(1, "set b to 1\nset a to 1/0\nset b to 2"), "");
  resetvars();
  lib.setcalcerrors(false);
  EXPECT_EQ(run(1, GetParam()), 0) << std::string(lasttext.view());
  EXPECT_DOUBLE_EQ(num("a"), 1e100);
  EXPECT_DOUBLE_EQ(num("b"), 2);
  lib.setcalcerrors(true);
  resetvars();
  EXPECT_NE(run(1, GetParam()), 0);
  EXPECT_DOUBLE_EQ(num("b"), 1);
  lib.setcalcerrors(false);
}

TEST_P(Flow, IfUserBreak) {
  EXPECT_EQ(storetext(1, "if user break\nset a to 1\nelse\nset a to 2\nend if"), "");
  resetvars();
  EXPECT_EQ(run(1, GetParam()), 0);
  EXPECT_DOUBLE_EQ(num("a"), 2);
  setbreaktest([](uchar allowed) { return allowed != 0; });
  EXPECT_EQ(run(1, GetParam()), 0);
  setbreaktest(nullptr);
  EXPECT_DOUBLE_EQ(num("a"), 1);
}

// A For line with fewer than two values cannot be written as text (the
// builder always gives start, end and step): it is encoded directly.
TEST_P(Flow, ForNeedsTwoValues) {
  resetvars();
  store(1, {list(FOR, 62, "1", "i"), calc("n", "1"), bare(ENDFOR)});
  EXPECT_EQ(run(1, GetParam()), kErrForValues);
  EXPECT_DOUBLE_EQ(num("n"), 0);
}

// The fast form really is used when asked for, and the scan sets hold the
// commands of the scan rule.
TEST_F(FlowFixture, FastFormIsBuiltForTheRun) {
  EXPECT_EQ(storetext(1, "set a to 1"), "");
  resetvars();
  EXPECT_EQ(run(1, true), 0);
  tqFastseqn* form = tqFastseqn::load(ref, 0, 1, 0);
  ASSERT_NE(form, nullptr);
  form->unload();
}

TEST(FlowScan, NestingRule) {
  // An End If at nesting 0 ends a scan for End If; inside a nested If it
  // only closes that If.
  short nesting = 0;
  EXPECT_FALSE(skipline(22, skset_else, nesting));
  EXPECT_EQ(nesting, 1);
  EXPECT_FALSE(skipline(27, skset_else, nesting));
  EXPECT_EQ(nesting, 0);
  EXPECT_TRUE(skipline(27, skset_else, nesting));
  // Closers never take the count below 0; opcodes outside the two ranges
  // are not looked at.
  EXPECT_FALSE(skipline(35, skset_for, nesting));
  EXPECT_EQ(nesting, 0);
  EXPECT_FALSE(skipline(1, skset_for, nesting));
  EXPECT_FALSE(skipline(172 + 10, skset_for, nesting));
  EXPECT_TRUE(skinset(skset_switch, 175));
  EXPECT_TRUE(skinset(skset_switch, 177));
  EXPECT_FALSE(skinset(skset_switch, 176));
}

}  // namespace
