// The debugger's engine on methods of the main stack: breakpoints stop a
// method before their line and go on from it, steps into, over and out of
// a called method, the method stack, variable breakpoints on a change and
// on a calculation, errors stopping at their line (and reported as before
// with the debugger closed), the method language's breakpoint command, the
// trace of traced lines, and thread stacks that never stop.

#include "engine/tests/flowfixture.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/util/config.h"
#include "core/util/interror.h"
#include "engine/tests/methodtext.h"
#include "engine/tests/progfolder.h"
#include "engine/debugger.h"
#include "engine/method/dispatch.h"
#include "engine/methodtrace.h"
#include "engine/tstack.h"

using namespace flowtest;

namespace {

class Debugger : public FlowFixture {
 protected:
  void SetUp() override {
    FlowFixture::SetUp();
    // The development environment's table: the debugger's commands work.
    initsqcExecarr(false);
    qdebugger::open();
    traceClear();
  }
  void TearDown() override {
    qdebugger::close();
    gDesignMode = 0;
    termsqcExecarr();
    FlowFixture::TearDown();
  }
  // The point of line n of method m.
  seqpt at(short m, short n) {
    instfmt cls(ref);
    seqnrec1 rec;
    EXPECT_TRUE(cls.getseqnrec1(0, m, rec));
    seqpt p;
    p.app = &lib;
    p.cls = kClass;
    p.method = m;
    p.offset = tqcSeqn::lineposition(rec, n);
    return p;
  }
  void breakat(short m, short n) { ASSERT_TRUE(qdebugger::addbrk(at(m, n), 0, 0)); }
  // Runs what the main stack holds: true when a method is held stopped.
  bool go() {
    int32_t code = 0;
    lasttext.clear();
    mainStack->exec1(nullptr, nullptr, code, lasttext);
    lastcode = code >= 100000 ? code - 100000 : code;
    return stopped();
  }
  bool start(short m) {
    mainStack->push(new tqcSeqn(ref, 0, m));
    return go();
  }
  static bool stopped() {
    tqcmd* t = mainStack->top();
    return t && t->kind == kCmdSeqn && static_cast<tqcSeqn*>(t)->halted;
  }
  // The method and line (from 1) the held top method stands at.
  std::pair<short, short> where() {
    auto* s = static_cast<tqcSeqn*>(mainStack->top());
    instfmt cls(ref);
    seqnrec1 rec;
    cls.getseqnrec1(0, s->method, rec);
    for (short n = 1; n <= 240; ++n)
      if (tqcSeqn::lineposition(rec, n) == s->nextpos) return {s->method, n};
    return {s->method, 0};
  }
  void cmd(int16_t n) {
    qdebugger::command(n, 0, 0, 0, nullptr);
  }
  // Method 1 adding 1, 10, 100 and 1000 to a, a breakpoint at line 2 and a
  // disabled one-time one at line 4: true when it is held at line 2.
  bool heldwithtwobreaks() {
    if (storetext(1, "set a to 1\nset a to a+10\nset a to a+100\nset a to a+1000") != "") return false;
    breakat(1, 2);
    return qdebugger::addbrk(at(1, 4), 1, 1) && start(1);
  }
  int32_t lastcode = 0;
};

TEST_F(Debugger, BreakpointStopsBeforeItsLineAndGoRunsItAndOn) {
  EXPECT_EQ(storetext(1, "set a to 1\nset a to 2\nset a to 3"), "");
  breakat(1, 2);
  ASSERT_TRUE(start(1));
  EXPECT_EQ(num("a"), 1);
  EXPECT_EQ(where(), std::make_pair(short{1}, short{2}));
  EXPECT_EQ(gDesignMode, 1);
  EXPECT_EQ(std::string(qdebugger::dispstr.view()).empty(), false);
  // Go: the stopped line runs (the first line after a resume never stops,
  // even with its breakpoint), then the rest.
  cmd(kDbgGo);
  EXPECT_FALSE(go());
  EXPECT_EQ(num("a"), 3);
  EXPECT_TRUE(mainStack->empty());
  EXPECT_EQ(qdebugger::brkcnt(), 1);  // a permanent breakpoint stays
}

// A library kept from the debugger runs past its breakpoints unseen.
TEST_F(Debugger, ALibraryKeptFromTheDebuggerNeverStops) {
  EXPECT_EQ(storetext(1, "set a to 1\nset a to 2"), "");
  breakat(1, 2);
  lib.setnodebug(true);
  EXPECT_FALSE(start(1));
  EXPECT_EQ(num("a"), 2);
  lib.setnodebug(false);
  EXPECT_TRUE(start(1)) << "seen again, it stops";
}

// Turning trace on traces the line that did it and every line after; an
// always-private library's lines are never traced.
TEST_F(Debugger, TraceOnTracesItsOwnLineAndTheLinesAfter) {
  const std::string traceon = methodtext::cmdname(389);
  ASSERT_EQ(storetext(1, "set a to 1\n" + traceon + "\nset a to 2\nset a to 3"), "");
  const auto traced = [](const std::string& text) {
    int32_t found = 0;
    for (const std::string& l : traceLines())
      if (l.size() >= text.size() && l.compare(l.size() - text.size(), text.size(), text) == 0) ++found;
    return found;
  };
  EXPECT_FALSE(start(1));
  EXPECT_EQ(num("a"), 3);
  EXPECT_EQ(traced(traceon), 1);
  EXPECT_EQ(traced("set a to 2"), 1);
  EXPECT_EQ(traced("set a to 3"), 1);
  EXPECT_EQ(traced("set a to 1"), 0);
  qdebugger::istrace = 0;
  qdebugger::recheck();
  traceClear();
  lib.setnodebug(true);
  EXPECT_FALSE(start(1));
  EXPECT_TRUE(traceLines().empty());
  lib.setnodebug(false);
  qdebugger::istrace = 0;
  qdebugger::recheck();
}

TEST_F(Debugger, OneTimeAndDisabledBreakpoints) {
  EXPECT_EQ(storetext(1, "set a to a+1\nset b to b+1"), "");
  ASSERT_TRUE(qdebugger::addbrk(at(1, 2), 1, 0));
  ASSERT_TRUE(start(1));
  EXPECT_EQ(qdebugger::brkcnt(), 0);  // removed by its stop
  cmd(kDbgGo);
  EXPECT_FALSE(go());
  ASSERT_TRUE(qdebugger::addbrk(at(1, 1), 0, 1));  // disabled: never stops
  EXPECT_FALSE(start(1));
  EXPECT_EQ(num("a"), 2);
  EXPECT_EQ(qdebugger::brkcnt(), 1);
}

TEST_F(Debugger, BreakpointCommandsToggleAndKeepTheLimit) {
  EXPECT_EQ(storetext(1, "set a to 1\nset a to 2"), "");
  const seqpt p = at(1, 2);
  qdebugger::command(kDbgBreakpoint, 0, 0, 0, &p);
  EXPECT_EQ(qdebugger::brkcnt(), 1);
  qdebugger::command(kDbgOneTime, 0, 0, 0, &p);  // permanent becomes one-time
  ASSERT_EQ(qdebugger::brkcnt(), 1);
  EXPECT_EQ(qdebugger::brkpts[0].onetime, 1);
  qdebugger::command(kDbgOneTime, 0, 0, 0, &p);  // and goes
  EXPECT_EQ(qdebugger::brkcnt(), 0);
  qdebugger::command(kDbgBreakpoint, 0, 0, 0, &p);
  qdebugger::command(kDbgBreakpoint, 0, 0, 0, &p);
  EXPECT_EQ(qdebugger::brkcnt(), 0);  // toggled twice: gone
  for (int32_t i = 0; i < kMaxBreakpoints; ++i) {
    seqpt q = p;
    q.offset = 1000 + i;
    ASSERT_TRUE(qdebugger::addbrk(q, 0, 0));
  }
  EXPECT_FALSE(qdebugger::addbrk(p, 0, 0));  // the 2001st
  qdebugger::command(kDbgClearBreakpoints, 0, 0, 0, nullptr);
  EXPECT_EQ(qdebugger::brkcnt(), 0);
}

TEST_F(Debugger, StepIntoOverAndOut) {
  EXPECT_EQ(storetext(2, "set b to b+1\nset b to b+1"), "");
  EXPECT_EQ(storetext(1, "set a to 1\ncall 2\nset a to 3\nset a to 4"), "");
  breakat(1, 2);
  // Step over: the called method runs whole, the stop is at the next line.
  ASSERT_TRUE(start(1));
  cmd(kDbgStepOver);
  ASSERT_TRUE(go());
  EXPECT_EQ(where(), std::make_pair(short{1}, short{3}));
  EXPECT_EQ(num("b"), 2);
  cmd(kDbgGo);
  EXPECT_FALSE(go());
  // Step into: the first line of the called method, the caller below it.
  ASSERT_TRUE(start(1));
  cmd(kDbgStepInto);
  ASSERT_TRUE(go());
  EXPECT_EQ(where(), std::make_pair(short{2}, short{1}));
  ASSERT_NE(mainStack->top()->next, nullptr);
  EXPECT_EQ(static_cast<tqcSeqn*>(mainStack->top()->next)->method, 1);
  // The stack: its caller, shown by the stack command below.
  tqcSeqn* callee = static_cast<tqcSeqn*>(mainStack->top());
  cmd(kDbgStackDown);
  EXPECT_EQ(qdebugger::stkcmd, mainStack->top()->next);
  cmd(kDbgStackUp);
  EXPECT_EQ(qdebugger::stkcmd, callee);
  // Step into again: the next line of the callee.
  cmd(kDbgStepInto);
  ASSERT_TRUE(go());
  EXPECT_EQ(where(), std::make_pair(short{2}, short{2}));
  // Step out: the rest of the callee runs, the stop is in its caller.
  cmd(kDbgStepOut);
  ASSERT_TRUE(go());
  EXPECT_EQ(where(), std::make_pair(short{1}, short{3}));
  EXPECT_EQ(num("b"), 4);
  cmd(kDbgGo);
  EXPECT_FALSE(go());
  EXPECT_EQ(num("a"), 4);
}

TEST_F(Debugger, StepOverCommentLinesStopsAtTheNextCommand) {
  EXPECT_EQ(storetext(1, "set a to 1\n# a comment\n\nset a to 2"), "");
  breakat(1, 1);
  ASSERT_TRUE(start(1));
  cmd(kDbgStepOver);
  ASSERT_TRUE(go());
  EXPECT_EQ(where(), std::make_pair(short{1}, short{4}));
  cmd(kDbgGo);
  EXPECT_FALSE(go());
}

TEST_F(Debugger, ClosingTheDebuggerLetsAHeldMethodGoOn) {
  EXPECT_EQ(storetext(1, "set a to 1\nset a to 2"), "");
  breakat(1, 2);
  ASSERT_TRUE(start(1));
  qdebugger::close();
  gDesignMode = 0;
  EXPECT_FALSE(go());
  EXPECT_EQ(num("a"), 2);
  EXPECT_TRUE(mainStack->empty());
}

TEST_F(Debugger, ALibraryClosingTakesItsBreakpoints) {
  EXPECT_EQ(storetext(1, "set a to 1\nset a to 2"), "");
  breakat(1, 2);
  qdebugger::selfldmenu(101, nullptr, varref(cloc, "a"));
  ASSERT_EQ(qdebugger::brkcnt(), 1);
  ASSERT_EQ(qdebugger::vbrkcnt(), 1);
  mainStack->closeapp(&lib);
  EXPECT_EQ(qdebugger::brkcnt(), 0);
  EXPECT_EQ(qdebugger::vbrkcnt(), 0);
}

TEST_F(Debugger, StopClearsTheStack) {
  EXPECT_EQ(storetext(1, "set a to 1\nset a to 2"), "");
  breakat(1, 2);
  ASSERT_TRUE(start(1));
  cmd(kDbgStop);
  EXPECT_TRUE(mainStack->empty());
  EXPECT_EQ(num("a"), 1);
}

TEST_F(Debugger, VariableBreakpointOnChangeAndOnCalculation) {
  EXPECT_EQ(storetext(1, "set b to 1\nset a to 5\nset b to 2\nset a to 5\nset a to 6\nset b to 3"), "");
  const fldfnxn a = varref(cloc, "a");
  qdebugger::selfldmenu(101, nullptr, a);
  ASSERT_EQ(qdebugger::vbrkcnt(), 1);
  ASSERT_TRUE(start(1));
  // Stopped after the line that changed it.
  EXPECT_EQ(where(), std::make_pair(short{1}, short{3}));
  EXPECT_EQ(qdebugger::gVBrk, 1);
  // An unchanged value never stops; the next change does.
  cmd(kDbgGo);
  ASSERT_TRUE(go());
  EXPECT_EQ(where(), std::make_pair(short{1}, short{6}));
  cmd(kDbgGo);
  EXPECT_FALSE(go());
  // A calculation breakpoint fires when it becomes true, not while it was
  // true from the start.
  qdebugger::selfldmenu(102, nullptr, a);
  EXPECT_EQ(qdebugger::vbrkcnt(), 0);  // no option left: removed
  EXPECT_EQ(storetext(2, "set b to 0\nset b to 1\nset b to 0\nset b to 1\nset c to 1"), "");
  fldfnxn b = varref(cloc, "b");
  handle tokens;
  int32_t es = 0, el = 0;
  const std::string text = "b=1";
  ASSERT_EQ(dmcTokcalc(cloc, 1, kCsetNative, reinterpret_cast<const uchar*>(text.data()),
                       static_cast<int32_t>(text.size()), tokens, es, el),
            0);
  std::vector<uchar> calc(tokens.data(), tokens.data() + tokens.used());
  tokens = qnil;
  qdebugger::selfldmenu(103, nullptr, b);
  qdebugger::selfldmenu(199, &calc, b);
  ASSERT_TRUE(start(2));
  EXPECT_EQ(where(), std::make_pair(short{2}, short{3}));
  EXPECT_FALSE(qdebugger::lastvbrkwascalc == 0);
  cmd(kDbgGo);
  ASSERT_TRUE(go());
  EXPECT_EQ(where(), std::make_pair(short{2}, short{5}));
  cmd(kDbgGo);
  EXPECT_FALSE(go());
}

TEST_F(Debugger, ErrorStopsAtItsLineWithTheMessage) {
  EXPECT_EQ(storetext(1, "set a to 1\nraise error 1234,'my text'\nset a to 3"), "");
  ASSERT_TRUE(start(1));
  EXPECT_EQ(lastcode, 0);  // not reported
  EXPECT_EQ(where(), std::make_pair(short{1}, short{2}));
  EXPECT_TRUE(qdebugger::dbiserr);
  EXPECT_NE(std::string(qdebugger::dberrstr.view()).find("1234"), std::string::npos);
  cmd(kDbgStop);
  // With the option that errors do not stop, or the debugger closed, the
  // error is reported as before.
  qdebugger::dbopts.noErrors = 1;
  EXPECT_FALSE(start(1));
  EXPECT_EQ(lastcode, 1234);
  qdebugger::dbopts.noErrors = 0;
  qdebugger::close();
  EXPECT_FALSE(start(1));
  EXPECT_EQ(lastcode, 1234);
  EXPECT_TRUE(mainStack->empty());
}

TEST_F(Debugger, BreakpointCommandOfAMethodStopsWithItsText) {
  EXPECT_EQ(storetext(1, "set a to 1\nbreak with message hello\nset a to 2"), "");
  ASSERT_TRUE(start(1));
  EXPECT_EQ(where(), std::make_pair(short{1}, short{2}));
  EXPECT_NE(std::string(qdebugger::dispstr.view()).find("hello"), std::string::npos);
  cmd(kDbgGo);
  EXPECT_FALSE(go());
  EXPECT_EQ(num("a"), 2);
  // Ignored with the option that ignores the debugger commands of methods.
  qdebugger::dbopts.noCommands = 1;
  EXPECT_FALSE(start(1));
}

TEST_F(Debugger, TraceModeLogsEveryLineRun) {
  EXPECT_EQ(storetext(1, "set a to 1\nset a to 2\nset a to 3"), "");
  breakat(1, 1);
  ASSERT_TRUE(start(1));
  traceClear();
  cmd(kDbgTrace);
  EXPECT_FALSE(go());
  const std::vector<traceline> rows = traceRows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_TRUE(rows[0].haspoint);
  EXPECT_NE(rows[1].second.find("a"), std::string::npos);
}

TEST_F(Debugger, ThreadStacksNeverStop) {
  EXPECT_EQ(storetext(1, "set a to 1\nset a to 2"), "");
  breakat(1, 2);
  // A method of a thread's stack runs its lines past the breakpoint.
  otherstack thread;
  auto* s = new tqcSeqn(ref, 0, 1);
  thread.push(s);
  int16_t r = kSeqnGoOn;
  for (int turns = 0; turns < 100 && r == kSeqnGoOn; ++turns) r = s->exec1(&thread, nullptr);
  EXPECT_EQ(r, kSeqnEnded);
  EXPECT_FALSE(s->halted);
  delete s;
  EXPECT_EQ(num("a"), 2);
}

TEST_F(Debugger, ThreadStacksRunOnWhileTheMainStackIsStopped) {
  // The main stack holds a method at a breakpoint; methods of thread
  // stacks run through the same breakpoint, an error and a text sent to
  // the trace log, and end: no stop, no lock held by the stopped method.
  EXPECT_EQ(storetext(1, "set a to 1\nset a to 2"), "");
  EXPECT_EQ(storetext(2, "set b to 1\nset b to 2\nwrite trace threads go on\nraise error 4321,'on a thread'"), "");
  breakat(1, 2);
  breakat(2, 2);
  ASSERT_TRUE(start(1));
  traceClear();
  CFGterminate();
  ASSERT_EQ(tqcTstack::constructStacks(), 0);
  for (int i = 0; i < 3; ++i) ASSERT_NE(tqcTstack::threadedPush(new tqcSeqn(ref, 0, 2), 0, 0), nullptr);
  tqcTstack::runStacks();
  for (tqcTstack* t = tqcTstack::mFirst; t; t = t->nextStack) EXPECT_TRUE(t->empty());
  EXPECT_EQ(num("b"), 2);
  int sent = 0, errors = 0;
  for (const std::string& l : traceLines()) {
    sent += l.find("threads go on") != std::string::npos ? 1 : 0;
    errors += l.find("on a thread") != std::string::npos ? 1 : 0;
  }
  EXPECT_EQ(sent, 3);
  EXPECT_EQ(errors, 3);
  tqcTstack::destructStacks();
  mainStack->makeCurrent(0);
  // The main stack's method is still held, and goes on.
  ASSERT_TRUE(stopped());
  cmd(kDbgGo);
  EXPECT_FALSE(go());
  EXPECT_EQ(num("a"), 2);
}

TEST_F(Debugger, TheTraceLogKeepsItsMostLinesAndDropsRepeatedMessages) {
  qdebugger::setTraceLogMaximum(2);
  traceAdd("one");
  traceAdd("two\tthree");
  traceAdd("four");
  EXPECT_EQ(traceLines(), (std::vector<std::string>{"two\tthree", "four"}));
  qdebugger::setTraceLogMaximum(200);
  traceClear();
  mpmt_addtracestr("listener on port $ with $ threads", 5912, 4, 0, 0, 0);
  mpmt_addtracestr("listener on port $ with $ threads", 5912, 4, 0, 0, 0);
  mpmt_addtracestr("listener on port $ with $ threads", 5913, 4, 0, 0, 0);
  const std::vector<traceline> rows = traceRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].second, "listener on port 5912 with 4 threads");
  EXPECT_EQ(rows[1].second, "listener on port 5913 with 4 threads");
  // A method point's trace line: its text, its line's text, the point.
  EXPECT_EQ(storetext(1, "set a to 1\nset a to 2"), "");
  traceClear();
  qdebugger::addtracept(at(1, 2), nullptr, 0);
  ASSERT_EQ(traceRows().size(), 1u);
  EXPECT_NE(traceRows()[0].first.find("flow/"), std::string::npos) << traceRows()[0].first;
  EXPECT_EQ(traceRows()[0].second, "set a to 2");
  EXPECT_TRUE(qdebugger::same(traceRows()[0].point, at(1, 2)));
}

TEST_F(Debugger, OptionsFollowTheirWindowCommands) {
  qdebugger::dognum(nullptr, 1906);
  EXPECT_EQ(qdebugger::dbopts.editorOpt, 1);
  qdebugger::dognum(nullptr, 1907);
  EXPECT_EQ(qdebugger::dbopts.readOnly, 1);
  qdebugger::dognum(nullptr, 1906);  // off takes 1907 with it
  EXPECT_EQ(qdebugger::dbopts.readOnly, 0);
  qdebugger::dognum(nullptr, 1907);  // on takes 1906 with it
  EXPECT_EQ(qdebugger::dbopts.editorOpt, 1);
  EXPECT_EQ(qdebugger::testgnum(1907), 1);
}

}  // namespace

// ---------------------------------------------------------------- debug tables

namespace {
// The marks of method m of a debug table by their places.
std::vector<dbtabmark> marksof(handle& block, short m) {
  std::vector<dbtabmark> out;
  const dbtable table(block);
  for (int32_t k = 1; k <= table.count(); ++k)
    if (table.mark(k).method == m) out.push_back(table.mark(k));
  return out;
}
uint16_t flagsat(handle& block, const seqpt& p) {
  for (const dbtabmark& e : marksof(block, p.method))
    if (e.offset == p.offset) return e.flags;
  return 0;
}
}  // namespace

// A held method's table: its breakpoints (a disabled one-time one a single
// mark of both flags), the go point and the held line as stack point 1;
// another class's table holds none of them.
TEST_F(Debugger, ADebugTableMarksTheBreakpointsTheGoPointAndTheHeldLine) {
  ASSERT_TRUE(heldwithtwobreaks());
  ownedhandle block;
  qdebugger::getdbtable(ref, block.h);
  const dbtable table(block.h);
  ASSERT_TRUE(table.valid());
  EXPECT_EQ(table.head().version, qdebugger::ldbtvers);
  EXPECT_EQ(table.head().shown, mainStack->top());
  EXPECT_EQ(table.count(), 2);
  EXPECT_EQ(flagsat(block.h, at(1, 2)), kMarkBreak | kMarkGoPoint | kMarkCurrent | kMarkCurrentGo | 1);
  EXPECT_EQ(flagsat(block.h, at(1, 4)), kMarkOneTime | kMarkDisabled);
  EXPECT_TRUE(qdebugger::same(table.head().stack[0], at(1, 2)));
  EXPECT_EQ(table.head().stack[1].app, nullptr);
  ownedhandle other;
  qdebugger::getdbtable(classref{&lib, kClass + 1}, other.h);
  EXPECT_EQ(dbtable(other.h).count(), 0);
  EXPECT_EQ(dbtable(other.h).head().shown, nullptr);
  // The web client debugger reads the same breakpoints.
  const seqpt* all = nullptr;
  int32_t count = 0;
  qdebugger::getbrkpts(all, count);
  ASSERT_EQ(count, 2);
  EXPECT_TRUE(qdebugger::same(all[1], at(1, 4)));
}

// Taken back with the held line's mark at line 3's place (as after an
// edit), the run goes on from line 3 and the breakpoint and go point are
// there; the one-time disabled breakpoint comes back as it was.
TEST_F(Debugger, ATableTakenBackMovesTheHeldRunAndTheBreakpoints) {
  ASSERT_TRUE(heldwithtwobreaks());
  ownedhandle block;
  qdebugger::getdbtable(ref, block.h);
  dbtable table(block.h);
  for (int32_t k = 1; k <= table.count(); ++k)
    if (table.mark(k).offset == at(1, 2).offset) table.mark(k).offset = at(1, 3).offset;
  qdebugger::setdbtable(block.h);
  EXPECT_EQ(where(), std::make_pair(short{1}, short{3}));
  ASSERT_EQ(qdebugger::brkcnt(), 2);
  EXPECT_EQ(qdebugger::findbrk(at(1, 2), 0), 0);
  const int32_t moved = qdebugger::findbrk(at(1, 3), 0);
  ASSERT_NE(moved, 0);
  EXPECT_EQ(qdebugger::brkpts[moved - 1].onetime, 0);
  const int32_t once = qdebugger::findbrk(at(1, 4), 0);
  ASSERT_NE(once, 0);
  EXPECT_EQ(qdebugger::brkpts[once - 1].onetime, 1);
  EXPECT_EQ(qdebugger::brkpts[once - 1].disabled, 1);
  EXPECT_TRUE(qdebugger::same(qdebugger::gopt, at(1, 3)));
  EXPECT_TRUE(qdebugger::same(table.head().stack[0], at(1, 3))) << "the stack point follows";
  cmd(kDbgGo);
  EXPECT_FALSE(go());
  EXPECT_EQ(num("a"), 1101) << "line 2 was passed over";
}

// A table built before the program entered design mode again, or a block
// too short for what it counts, changes nothing; a table without the held
// line's mark (its line deleted) ends the main stack's run.
TEST_F(Debugger, AStaleOrBrokenTableIsIgnoredAndALostLineEndsTheRun) {
  EXPECT_EQ(storetext(1, "set a to 1\nset a to a+10\nset a to a+100"), "");
  breakat(1, 2);
  ASSERT_TRUE(start(1));
  ownedhandle block;
  qdebugger::getdbtable(ref, block.h);
  dbtable table(block.h);
  table.remove(1);
  ASSERT_EQ(table.count(), 0);
  qdebugger::buildmd(1);  // design mode entered again: a new version
  qdebugger::setdbtable(block.h);
  EXPECT_EQ(qdebugger::brkcnt(), 1);
  EXPECT_TRUE(stopped());
  // Too short for its head, then counting more marks than it holds.
  ownedhandle tiny;
  ASSERT_TRUE(tiny.h.calloc(4));
  qdebugger::setdbtable(tiny.h);
  ownedhandle lying;
  qdebugger::getdbtable(ref, lying.h);
  dbtable(lying.h).head().count = 200;
  EXPECT_FALSE(dbtable(lying.h).valid());
  qdebugger::setdbtable(lying.h);
  EXPECT_EQ(qdebugger::brkcnt(), 1);
  EXPECT_TRUE(stopped());
  // A current table without the held line's mark.
  qdebugger::getdbtable(ref, block.h);
  dbtable(block.h).remove(1);
  qdebugger::setdbtable(block.h);
  EXPECT_EQ(qdebugger::brkcnt(), 0);
  EXPECT_TRUE(mainStack->empty());
  EXPECT_EQ(num("a"), 1);
}

// Forty-one methods of the class on the stack, each at its own place: the
// first 31 from the top are stack points, the others have no mark.
TEST_F(Debugger, ATableListsTheFirstThirtyOnePlacesAsStackPoints) {
  constexpr short kMethods = 41;
  for (short m = 1; m < kMethods; ++m)
    ASSERT_EQ(storetext(m, "call " + std::to_string(m + 1) + "\nset b to 1"), "");
  ASSERT_EQ(storetext(kMethods, "set a to 1\nset a to 2"), "");
  breakat(kMethods, 2);
  ASSERT_TRUE(start(1));
  ownedhandle block;
  qdebugger::getdbtable(ref, block.h);
  std::vector<int32_t> points;
  for (short m = 1; m <= kMethods; ++m) {
    points.push_back(flagsat(block.h, at(m, 2)) & kMarkStackMask);
  }
  for (short m = kMethods; m >= 1; --m) {
    const int32_t expected = kMethods - m + 1 <= kDbtabStackPoints ? kMethods - m + 1 : 0;
    EXPECT_EQ(points[static_cast<size_t>(m - 1)], expected) << "method " << m;
  }
  EXPECT_EQ(dbtable(block.h).head().stack[kDbtabStackPoints - 1].method, kMethods - kDbtabStackPoints + 1);
  cmd(kDbgStop);
}

// Marks at one place combine; a table grows past the room it started with.
TEST_F(Debugger, MarksAtOnePlaceCombineAndATableGrows) {
  ownedhandle block;
  qdebugger::getdbtable(ref, block.h);
  dbtable table(block.h);
  seqpt p;
  p.method = 1;
  p.offset = 7;
  addbarr(table, p, kMarkBreak);
  addbarr(table, p, kMarkDisabled);
  ASSERT_EQ(table.count(), 1);
  EXPECT_EQ(table.mark(1).flags, kMarkBreak | kMarkDisabled);
  for (int32_t k = 0; k < 100; ++k) {
    p.offset = 100 + k;
    addbarr(table, p, kMarkOneTime);
  }
  ASSERT_EQ(table.count(), 101);
  EXPECT_TRUE(table.valid());
  EXPECT_EQ(table.mark(101).offset, 199);
  EXPECT_EQ(table.mark(1).flags, kMarkBreak | kMarkDisabled);
}

// A value against a stored one: by the value comparison, none held being
// the empty value.
TEST_F(Debugger, AValueComparesWithAStoredOne) {
  struct row {
    fldval value, stored;
    uchar has;
    int sign;
  };
  const auto number = [](int32_t n) {
    fldval v;
    v.setlong(n);
    return v;
  };
  const auto text = [](const char* s) {
    fldval v;
    v.setchar(str255(s, kCsetNative), 0);
    return v;
  };
  std::vector<row> rows = {
      {number(5), number(5), 1, 0},  {number(5), number(7), 1, -1}, {number(9), number(7), 1, 1},
      {text("b"), text("a"), 1, 1},  {text("a"), text("a"), 1, 0},  {text("a"), fldval{}, 0, 1},
      {fldval{}, number(3), 0, 0},
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    const int16_t c = qdebugger::cmpvalhan(rows[i].value, rows[i].stored, rows[i].has);
    EXPECT_EQ((c > 0) - (c < 0), rows[i].sign) << "row " << i;
  }
}

// A variable changed by every line stops before every next line while on
// change is set (the first line after a resume never stops, nor takes the
// value as seen); with only on next change set it stops once, and the
// entry, with no option left, goes when the run resumes. Command 3302
// clears the change options and keeps a watched entry.
TEST_F(Debugger, AChangeOnEveryLineStopsEachTimeAndANextChangeOnce) {
  EXPECT_EQ(storetext(1, "set a to 1\nset a to 2\nset a to 3\nset a to 4\nset b to 1"), "");
  const fldfnxn a = varref(cloc, "a");
  qdebugger::selfldmenu(101, nullptr, a);
  std::vector<short> stops;
  for (bool held = start(1); held; held = go()) {
    stops.push_back(where().second);
    cmd(kDbgGo);
  }
  EXPECT_EQ(stops, (std::vector<short>{2, 3, 4, 5}));
  qdebugger::selfldmenu(102, nullptr, a);
  qdebugger::selfldmenu(3462, nullptr, a);
  ASSERT_EQ(qdebugger::vbrkcnt(), 1);
  stops.clear();
  for (bool held = start(1); held; held = go()) {
    stops.push_back(where().second);
    cmd(kDbgGo);
  }
  EXPECT_EQ(stops, (std::vector<short>{2}));
  EXPECT_EQ(qdebugger::vbrkcnt(), 0);
  const fldfnxn b = varref(cloc, "b");
  qdebugger::selfldmenu(101, nullptr, a);
  qdebugger::selfldmenu(101, nullptr, b);
  qdebugger::selfldmenu(107, nullptr, b);
  ASSERT_EQ(qdebugger::vbrkcnt(), 2);
  cmd(kDbgClearVbreaks);
  ASSERT_EQ(qdebugger::vbrkcnt(), 1);
  vbrkpttype kept;
  EXPECT_EQ(qdebugger::getvbrkpt(b, kept), 1);
  EXPECT_EQ(kept.watched, 1);
  EXPECT_EQ(kept.onchange, 0);
}

// The state's readers: display updates freeze while a run is held in
// design mode; a message box's stop key records one stop, none while the
// stop key is off; the step command and the go point read back.
TEST_F(Debugger, TheStateReadersFollowAStop) {
  EXPECT_EQ(storetext(1, "set a to 1\nset a to 2"), "");
  EXPECT_FALSE(qdebugger::freezemd());
  breakat(1, 2);
  ASSERT_TRUE(start(1));
  EXPECT_TRUE(qdebugger::freezemd());
  seqpt resume;
  gDEBgetGoPt(resume);
  EXPECT_TRUE(qdebugger::same(resume, at(1, 2)));
  gDEBsetStepcmd(mainStack->top());
  EXPECT_EQ(gDEBgetStepcmd(), mainStack->top());
  gDEBsetStepcmd(nullptr);
  cmd(kDbgGo);
  EXPECT_FALSE(go());
  EXPECT_FALSE(qdebugger::isstopped());
  qdebugger::dbopts.noStopKey = 1;
  EXPECT_FALSE(qdebugger::messwindStoppedByKey());
  qdebugger::dbopts.noStopKey = 0;
  EXPECT_TRUE(qdebugger::messwindStoppedByKey());
  EXPECT_FALSE(qdebugger::messwindStoppedByKey()) << "one recorded already";
  EXPECT_TRUE(qdebugger::isstopped());
  EXPECT_TRUE(start(1)) << "the recorded stop stops the next run";
  cmd(kDbgStop);
}

// While the debugger holds a method the main stack runs nothing, not even
// a method put above the held one, and the next event does not change
// that; a resume, a stop or the debugger closing lets it run again. An
// error stop holds it the same way.
TEST_F(Debugger, TheMainStackRunsNothingWhileAMethodIsHeld) {
  EXPECT_EQ(storetext(1, "set a to 1\nset a to 2"), "");
  EXPECT_EQ(storetext(2, "set a to 50"), "");
  EXPECT_EQ(storetext(3, "raise error 1234,'held'"), "");
  EXPECT_EQ(gDebuggerStopped, 0);
  breakat(1, 2);
  ASSERT_TRUE(start(1));
  EXPECT_EQ(gDebuggerStopped, 1);
  qdebugger::evloop(0, 0);
  EXPECT_FALSE(qdebugger::getdbdonestop()) << "the event's own stop is over";
  EXPECT_EQ(gDebuggerStopped, 1) << "the hold is not";
  mainStack->push(new tqcSeqn(ref, 0, 2));
  EXPECT_EQ(mainStack->canexec(), 0);
  go();
  EXPECT_EQ(num("a"), 1) << "the method above the held one waits";
  cmd(kDbgGo);
  EXPECT_EQ(gDebuggerStopped, 0);
  EXPECT_FALSE(go());
  EXPECT_EQ(num("a"), 2) << "the waiting method ran, then the held one's rest";
  EXPECT_TRUE(mainStack->empty());
  // An error stop holds; a stop lets go.
  ASSERT_TRUE(start(3));
  EXPECT_EQ(gDebuggerStopped, 1);
  cmd(kDbgStop);
  EXPECT_EQ(gDebuggerStopped, 0);
  // The debugger closing lets the held method go on.
  ASSERT_TRUE(start(1));
  EXPECT_EQ(gDebuggerStopped, 1);
  qdebugger::close();
  EXPECT_EQ(gDebuggerStopped, 0);
  gDesignMode = 0;  // as the shell leaves the stop's design mode
  EXPECT_FALSE(go());
  EXPECT_EQ(num("a"), 2);
  EXPECT_TRUE(mainStack->empty());
}

// A go (not a step) asks the environment to bring forward what shows the
// resumed method's instance: the web browser, for a remote form's.
TEST_F(Debugger, AGoAsksForTheResumedInstancesBrowser) {
  struct heard : debuggerservice {
    void browsertofront(superinst* inst) override { asked.push_back(inst); }
    std::vector<superinst*> asked;
  } ui;
  debuggerservice* const before = setdebuggerservice(&ui);
  EXPECT_EQ(storetext(1, "set a to 1\nset a to 2\nset a to 3"), "");
  breakat(1, 2);
  ASSERT_TRUE(start(1));
  superinst* const held = static_cast<tqcSeqn*>(mainStack->top())->loc.inst;
  cmd(kDbgStepInto);
  EXPECT_TRUE(ui.asked.empty()) << "a step leaves the browser where it is";
  ASSERT_TRUE(go());
  cmd(kDbgGo);
  EXPECT_EQ(ui.asked, std::vector<superinst*>{held});
  EXPECT_FALSE(go());
  setdebuggerservice(before);
}

// A text line: tabs become blanks, a diagnostic line is marked; with the
// file flag it is appended to the internal error log file when that file
// exists. Clearing empties the log.
TEST_F(Debugger, ATextLineGoesToTheTraceLogAndTheErrorFile) {
  enginetest::progfolder folder{"tracestr"};
  resetinterrorfile();
  const std::string file = folder.dir.string() + "/" + kInterrorFileName;
  std::ofstream(file).flush();
  traceClear();
  const str255 first("a\tb", kCsetNative), second("c\td", kCsetNative);
  qdebugger::addtracestr(&first, &second, 1, 1);
  qdebugger::addtracestr(nullptr, &second, 0, 0);
  const std::vector<traceline> rows = traceRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].first, "a b");
  EXPECT_EQ(rows[0].second, "c d");
  EXPECT_EQ(rows[0].diagnostic, 1);
  EXPECT_EQ(rows[1].first, "");
  EXPECT_EQ(rows[1].diagnostic, 0);
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "a\tb: c\td\r");
  gClearTraceLog(0);
  EXPECT_EQ(traceRows().size(), 2u);
  gClearTraceLog(1);
  EXPECT_TRUE(traceRows().empty());
  resetinterrorfile();
}

// Once the application quits the trace log takes no more lines: a
// method's trace command, a text line (nor the error file with it), a
// program message and a method point's trace all go nowhere, and the log
// keeps what it had.
TEST_F(Debugger, TheTraceLogTakesNoLinesOnceTheApplicationQuits) {
  enginetest::progfolder folder{"tracequit"};
  resetinterrorfile();
  const std::string file = folder.dir.string() + "/" + kInterrorFileName;
  std::ofstream(file).flush();
  traceClear();
  traceAdd("before");
  EXPECT_EQ(storetext(1, "set a to 1\n" + methodtext::cmdname(391) + " closing [a]"), "");
  istracelist = false;
  ASSERT_EQ(run(1, false), 0);
  const str255 text("late", kCsetNative);
  qdebugger::addtracestr(&text, &text, 0, 1);
  mpmt_addtracestr("listener on port $", 5912, 0, 0, 0, 0);
  qdebugger::addtracept(at(1, 2), nullptr, 0);
  EXPECT_EQ(traceLines(), std::vector<std::string>{"before"});
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "");
  inittracelist();
  ASSERT_EQ(run(1, false), 0);
  EXPECT_EQ(traceLines(), (std::vector<std::string>{"before", "closing 1"}));
  traceClear();
  resetinterrorfile();
}

// A table fetched before its library closed is stale: it brings none of
// the library's breakpoints back.
TEST_F(Debugger, ATableFromBeforeItsLibraryClosedBringsNothingBack) {
  EXPECT_EQ(storetext(1, "set a to 1\nset a to 2"), "");
  breakat(1, 2);
  ownedhandle block;
  qdebugger::getdbtable(ref, block.h);
  ASSERT_EQ(dbtable(block.h).count(), 1);
  mainStack->closeapp(&lib);
  ASSERT_EQ(qdebugger::brkcnt(), 0);
  qdebugger::setdbtable(block.h);
  EXPECT_EQ(qdebugger::brkcnt(), 0);
  EXPECT_FALSE(start(1));
}
