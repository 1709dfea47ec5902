// Command stacks and the main method stack: pushing, queueing, clearing,
// the run loop over commands, the gstack diversion, error routing to
// handlers and the error report.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/iface/gmvars.h"
#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/method/errhandler.h"
#include "engine/method/instfmt.h"
#include "engine/method/seqnrec.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "engine/tstack.h"
#include "library/appfile.h"
#include "library/instance.h"
#include "platform/errors.h"

namespace {

std::vector<std::string> gLog;

// A command that logs its name when it runs.
struct named : tqcmd {
  named(const char* n, qctype k = 30) : tqcmd(k), name(n) {}
  void exec() override {
    gLog.push_back(name);
    delete this;
  }
  std::string name;
};

// A command that runs some code when it runs.
template <typename F>
struct action : tqcmd {
  explicit action(F f) : tqcmd(31), fn(f) {}
  void exec() override {
    // Deleted also when the code throws the error out of the loops.
    const std::unique_ptr<action> self(this);
    fn();
  }
  F fn;
};
template <typename F>
tqcmd* makeaction(F f) {
  return new action<F>(f);
}

std::vector<tqcmd*> order(const tqcStack& s) {
  std::vector<tqcmd*> out;
  for (tqcmd* c = s.head; c; c = c->next) out.push_back(c);
  return out;
}

std::string text(const strxxx& s) { return std::string(s.view()); }

class MethodStacks : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(csetclass::initialise(), 0);
    gxmachine().Start();
  }
  void SetUp() override {
    made = mainStack == nullptr;
    stacksStart();
    gLog.clear();
    threadGMvars::current().errcode = 0;
    gDefaultDataFileOpened = 0;
  }
  void TearDown() override {
    mainStack->forceclear();
    gstack->forceclear();
    mainStack->registeredHandlers->unregisterall(nullptr);
    mainStack->handlersInUse = 0;
    altstack = nullptr;
    gDefaultDataFileOpened = 0;
    if (made) stacksEnd();
  }
  bool made = false;
};

}  // namespace

TEST_F(MethodStacks, PushQueueAndQueue1PlaceCommandsWhereTheyMustRun) {
  tqcSstack& s = *mainStack;
  auto* a = new named("a");
  auto* b = new named("b");
  s.push(a);
  s.push(b);
  EXPECT_EQ(order(s), (std::vector<tqcmd*>{b, a}));
  EXPECT_EQ(a->stack, &s);

  auto* bottom = new named("bottom");
  s.queue(bottom);  // no enter-data command: at the bottom
  EXPECT_EQ(order(s), (std::vector<tqcmd*>{b, a, bottom}));

  auto* below = new named("below-b");
  s.queue1(below, b);  // directly below b
  EXPECT_EQ(order(s), (std::vector<tqcmd*>{b, below, a, bottom}));
  auto* last = new named("last");
  s.queue1(last, nullptr);
  EXPECT_EQ(order(s).back(), last);
  tqcmd stranger(30);
  auto* missing = new named("missing");
  s.queue1(missing, &stranger);  // not on the stack: at the bottom
  EXPECT_EQ(order(s).back(), missing);
  s.forceclear();

  // An enter-data mode command: queueing goes directly above it.
  auto* edata = new tqcmd(kCmdEdata);
  auto* under = new named("under");
  s.push(under);
  s.push(edata);
  auto* q = new named("q");
  s.queue(q);
  EXPECT_EQ(order(s), (std::vector<tqcmd*>{q, edata, under}));
  auto* before = new named("before-edata");
  s.pushBeforeEdata(before);
  EXPECT_EQ(order(s), (std::vector<tqcmd*>{q, before, edata, under}));
  s.forceclear();
  EXPECT_TRUE(s.empty());

  auto* alone = new named("alone");
  s.queue1(alone, nullptr);  // an empty stack: pushed
  EXPECT_EQ(s.head, alone);
  EXPECT_EQ(s.ready, 1);
}

TEST_F(MethodStacks, ClearMarksOrDeletesDownToTheGivenCommand) {
  tqcStack s(1);
  auto* c1 = new named("1");
  auto* c2 = new named("2");
  auto* c3 = new named("3");
  s.push(c1);
  s.push(c2);
  s.push(c3);
  s.clear(c1, nullptr, 1, 0);
  EXPECT_EQ(c3->cancelled, 1);
  EXPECT_EQ(c2->cancelled, 1);
  EXPECT_EQ(c1->cancelled, 0);
  EXPECT_EQ(s.isslowclear(), 1);
  EXPECT_EQ(s.canexec(), 1) << "a cancelled top can always go";
  s.exec();  // cancelled commands are deleted unexecuted
  EXPECT_EQ(gLog, (std::vector<std::string>{"1"}));

  auto* d1 = new named("d1");
  auto* d2 = new named("d2");
  s.push(d1);
  s.push(d2);
  auto* repl = new named("repl");
  s.clear(d1, repl, 0, 0);
  EXPECT_EQ(order(s), (std::vector<tqcmd*>{repl, d1}));

  // The method stack only marks, and queues the replacement below upto.
  tqcSstack& m = *mainStack;
  auto* m1 = new named("m1");
  auto* m2 = new named("m2");
  m.push(m1);
  m.push(m2);
  auto* r = new named("r");
  m.clear(m1, r, 0, 0);
  EXPECT_EQ(order(m), (std::vector<tqcmd*>{m2, m1, r}));
  EXPECT_EQ(m2->cancelled, 1);
  EXPECT_EQ(m1->cancelled, 0);
}

TEST_F(MethodStacks, DupCopiesEveryCommandInOrder) {
  tqcStack s(0);
  s.push(new tqcmd(27));
  s.push(new tqcBlock(kBlockDefaultData));
  s.push(new tqcmd(29));
  tqcmd* d = s.dup();
  auto* copy = static_cast<tqcStack*>(d);
  std::vector<qctype> kinds;
  for (tqcmd* c : order(*copy)) {
    kinds.push_back(c->kind);
    EXPECT_EQ(c->stack, copy);
  }
  EXPECT_EQ(kinds, (std::vector<qctype>{29, kCmdBlock, 27}));
  EXPECT_EQ(copy->keep, 0);
  // A stack without keep runs what it can and then deletes itself: the
  // block (its data file not opened) stops it.
  copy->exec();  // deletes the copy (the block is freed with it)
}

TEST_F(MethodStacks, ThePlainStackRunsWhileItsTopCanRun) {
  tqcStack s(1);
  s.push(new named("low"));
  s.push(new tqcBlock(kBlockDefaultData));
  s.push(new named("top"));
  s.exec();
  EXPECT_EQ(gLog, (std::vector<std::string>{"top"}));
  EXPECT_EQ(s.head->kind, kCmdBlock);
  EXPECT_EQ(s.canexec(), 0);
  EXPECT_EQ(s.ready, 0);
  gDefaultDataFileOpened = 1;
  s.exec();
  EXPECT_EQ(gLog, (std::vector<std::string>{"top", "low"}));
  EXPECT_TRUE(s.empty());
}

TEST_F(MethodStacks, TheRunLoopRunsCommandsAndEndsAtAnEndRunBlock) {
  tqcSstack& m = *mainStack;
  int32_t code = -1;
  str255 err;
  m.push(new named("after-block"));
  m.push(new tqcBlock(kBlockEndRun));
  m.push(new named("second"));
  m.push(new named("first"));
  m.exec1(nullptr, nullptr, code, err);
  EXPECT_EQ(gLog, (std::vector<std::string>{"first", "second"}));
  ASSERT_FALSE(m.empty()) << "the end-run block stops the run";
  EXPECT_EQ(code, 0);
  m.exec1(nullptr, nullptr, code, err);
  EXPECT_EQ(gLog.back(), "after-block");
  EXPECT_TRUE(m.empty());
}

TEST_F(MethodStacks, AWaitThatCannotEndIsGivenUpInsteadOfHanging) {
  tqcSstack& m = *mainStack;
  auto* target = new named("target");
  m.push(target);
  m.push(new tqcBlock(kBlockDefaultData, 1));
  int32_t code = 0;
  str255 err;
  // Nothing can bring work in this build: the nested wait gives up and the
  // target stays on the stack.
  m.exec1(target, nullptr, code, err);
  EXPECT_TRUE(m.contains(target));
  EXPECT_EQ(eventloopDepth(), 0);
  gDefaultDataFileOpened = 1;
  m.exec1(target, nullptr, code, err);
  EXPECT_EQ(gLog, (std::vector<std::string>{"target"}));
  EXPECT_TRUE(m.empty());
}

// The run loop skips the walk for its target while nothing waited on has
// left any stack; each way a command leaves must still end the wait, and a
// move within the stack must not.
TEST_F(MethodStacks, ALoopWaitsUntilItsTargetLeavesTheStackHoweverItLeaves) {
  tqcStack other(1);
  struct leavecase {
    const char* name;
    std::function<void(tqcSstack& m, tqcmd* target, tqcmd* bottom)> leave;
    std::vector<std::string> log;
    bool bottomStays;
  } table[] = {
      {"it runs", [](tqcSstack&, tqcmd*, tqcmd*) {}, {"target"}, true},
      {"it is deleted", [](tqcSstack&, tqcmd* t, tqcmd*) { delete t; }, {}, true},
      {"it is cancelled", [](tqcSstack& m, tqcmd*, tqcmd* b) { m.clear(b, nullptr, 0, 0); }, {}, true},
      {"the stack is cleared", [](tqcSstack& m, tqcmd*, tqcmd*) { m.forceclear(); }, {}, false},
      {"it moves to another stack", [&](tqcSstack&, tqcmd* t, tqcmd*) { other.push(t); }, {}, true},
      {"it moves below the bottom", [](tqcSstack& m, tqcmd* t, tqcmd* b) { m.insertbelow(t, b); },
       {"bottom", "target"}, false},
  };
  for (const leavecase& c : table) {
    SCOPED_TRACE(c.name);
    tqcSstack& m = *mainStack;
    gLog.clear();
    auto* bottom = new named("bottom");
    auto* target = new named("target");
    m.push(bottom);
    m.push(target);
    // Two turns before the target leaves: the loop has found it once and
    // takes the next turn on that knowledge.
    m.push(makeaction([&] { c.leave(m, target, bottom); }));
    m.push(new named("first"));
    int32_t code = 0;
    str255 err;
    m.exec1(target, nullptr, code, err);
    std::vector<std::string> want{"first"};
    want.insert(want.end(), c.log.begin(), c.log.end());
    EXPECT_EQ(gLog, want);
    EXPECT_EQ(m.head == bottom, c.bottomStays);
    m.forceclear();
    other.forceclear();
  }
}

// A command freed while a loop waits for it, and a new one made at the same
// address and pushed: the loop takes the new one for its target (it compares
// addresses), and must see that one leave too.
TEST_F(MethodStacks, ANewCommandAtTheTargetsAddressIsWaitedForInItsTurn) {
  tqcSstack& m = *mainStack;
  void* place = ::operator new(sizeof(named));
  auto* target = new (place) named("old");
  auto* bottom = new named("bottom");
  m.push(bottom);
  m.push(target);
  m.push(makeaction([&] {
    target->~named();  // off the stack, the memory kept
    m.push(new (place) named("new"));
  }));
  m.push(new named("first"));
  int32_t code = 0;
  str255 err;
  m.exec1(place == target ? target : nullptr, nullptr, code, err);
  EXPECT_EQ(gLog, (std::vector<std::string>{"first", "new"}));
  EXPECT_EQ(m.head, bottom);
}

// Loops inside one another with targets of their own, and two loops that
// wait for the same command: each ends when its own target has gone, and
// an inner loop that ends while its target stays leaves the outer loop's
// wait as it was.
TEST_F(MethodStacks, NestedLoopsEachWaitForTheirOwnTarget) {
  tqcSstack& m = *mainStack;
  auto* bottom = new named("bottom");
  auto* target = new named("target");
  auto* inner = new named("inner");
  int32_t code = 0;
  str255 err;
  m.push(bottom);
  m.push(target);
  m.push(makeaction([&] {
    // The inner loop's target stays: a block that cannot run yet stops
    // it, and its wait cannot end in this build.
    m.push(inner);
    m.push(new tqcBlock(kBlockDefaultData, 1));
    m.push(new named("before-block"));
    int32_t c = 0;
    str255 e;
    m.exec1(inner, nullptr, c, e);
    gLog.push_back(m.contains(inner) ? "inner-stays" : "inner-gone");
    gDefaultDataFileOpened = 1;
    m.exec1(inner, nullptr, c, e);  // runs the block, then it
    // A second loop for the outer loop's own target.
    m.push(new named("above-target"));
    m.exec1(target, nullptr, c, e);
    gLog.push_back(m.contains(target) ? "target-stays" : "target-gone");
  }));
  m.exec1(target, nullptr, code, err);
  EXPECT_EQ(gLog, (std::vector<std::string>{"before-block", "inner-stays", "inner", "above-target", "target",
                                            "target-gone"}));
  EXPECT_EQ(m.head, bottom) << "the outer loop ends with its target";
}

TEST_F(MethodStacks, PushingOntoGstackWhileTheMainStackRunsLandsOnTheMainStack) {
  tqcSstack& m = *mainStack;
  m.push(makeaction([] { gstack->push(new named("pushed-while-running")); }));
  int32_t code = 0;
  str255 err;
  m.exec1(nullptr, nullptr, code, err);
  EXPECT_EQ(gLog, (std::vector<std::string>{"pushed-while-running"}));
  EXPECT_TRUE(gstack->empty());
  EXPECT_EQ(altstack, nullptr) << "restored after the run";

  // Inside a modal wait the diversion is off: the command lands on gstack.
  tqcmd* landed = nullptr;
  m.push(makeaction([&] {
    auto* modal = new tqcModal(77);
    landed = new named("in-modal");
    gstack->push(landed);
    modal->exec();
  }));
  m.exec1(nullptr, nullptr, code, err);
  EXPECT_TRUE(gstack->contains(landed));
  gstack->exec();
  EXPECT_EQ(gLog.back(), "in-modal");
}

TEST_F(MethodStacks, PendingErrorsKeepTheirCodeBeyondSixteenBits) {
  EXPECT_EQ(pendingtocode(170000), 70000);
  EXPECT_EQ(pendingtocode(165536), 65536);
  EXPECT_EQ(pendingtocode(100001), 1);
  EXPECT_EQ(pendingtocode(100000), 99);
  EXPECT_EQ(pendingtocode(5), 99);
}

class StackRouting : public MethodStacks {
 protected:
  void SetUp() override {
    MethodStacks::SetUp();
    ref = fmtref{&app, 5};
    failing = new tqcSeqn(ref, 0, 1);
    mainStack->push(failing);
  }
  // A handler method of the class (list 0) registered on the main stack.
  void addhandler(short index, int32_t from = 0, int32_t to = 0) {
    ASSERT_EQ(mainStack->registeredHandlers->registerhandler(ref, 0, index, from, to, 0), 1);
    mainStack->handlersInUse = 1;
  }
  tqcSeqn* top() { return static_cast<tqcSeqn*>(mainStack->head); }

  tqappfile app;
  fmtref ref;
  tqcSeqn* failing = nullptr;
  int32_t code = 0;
  str255 err;
};

TEST_F(StackRouting, CodesBelow99AreNotErrorsAnd99GoesOnSilently) {
  for (int32_t c : {2, 5, 13, 50, 98}) EXPECT_EQ(mainStack->errorstuff(failing, c, code, err), 0) << c;
  EXPECT_EQ(mainStack->errorstuff(failing, kSeqnReported, code, err), 0);
  EXPECT_EQ(mainStack->head, failing);
  EXPECT_EQ(threadGMvars::current().errcode, 0);
}

TEST_F(StackRouting, AnErrorWithoutHandlerIsRecordedAndReported) {
  EXPECT_EQ(mainStack->errorstuff(failing, 8260, code, err), 1);
  EXPECT_EQ(code, 108260);
  EXPECT_EQ(threadGMvars::current().errcode, 108260);
  EXPECT_EQ(mainStack->head, failing) << "the failing method stays for the report";

  // 2865 stands for the thread's current error.
  threadGMvars::current().errcode = 0;
  EXPECT_EQ(mainStack->errorstuff(failing, 2865, code, err), 1);
  EXPECT_EQ(code, 102865);
  threadGMvars::current().errcode = 1234;
  mainStack->errorstuff(failing, 2865, code, err);
  EXPECT_EQ(code, 101234);
  threadGMvars::current().errcode = 170000;
  mainStack->errorstuff(failing, 2865, code, err);
  EXPECT_EQ(code, 170000) << "a recorded error keeps its code";

  // A code that does not fit 16 bits is not wrapped.
  mainStack->errorstuff(failing, 70000, code, err);
  EXPECT_EQ(code, 170000);
}

TEST_F(StackRouting, AHandlerRunsForTheErrorAndGoOnReturnsToTheFailingMethod) {
  addhandler(2);
  EXPECT_EQ(mainStack->errorstuff(failing, 8260, code, err), 0);
  tqcSeqn* h = top();
  ASSERT_NE(h, failing);
  EXPECT_EQ(h->method, 2);
  EXPECT_EQ(h->handlerdepth, 1);
  EXPECT_EQ(h->cref.app, &app);
  EXPECT_EQ(mainStack->activeHandlers->iserror(ref, 0, 2), 1);
  EXPECT_EQ(code, 0) << "the handler takes the error";

  threadGMvars::current().errcode = 0;  // the handler may change it
  EXPECT_EQ(mainStack->errorstuff(h, kSeqnHandlerGoOn, code, err), 0);
  EXPECT_EQ(mainStack->head, failing);
  EXPECT_EQ(mainStack->activeHandlers->count(), 0);
  EXPECT_EQ(threadGMvars::current().errcode, 108260) << "the handled error is the thread's error again";
}

TEST_F(StackRouting, RepeatSetsTheFailingMethodBackToTheLineThatFailed) {
  addhandler(2);
  failing->curpos = 10;
  failing->nextpos = 25;
  failing->lineno = 4;
  mainStack->errorstuff(failing, 8260, code, err);
  tqcSeqn* h = top();
  EXPECT_EQ(mainStack->errorstuff(h, kSeqnHandlerRepeat, code, err), 0);
  EXPECT_EQ(mainStack->head, failing);
  EXPECT_EQ(failing->nextpos, 10);
  EXPECT_EQ(failing->lineno, 3);
}

TEST_F(StackRouting, ReportFromAHandlerReportsTheOriginalError) {
  addhandler(2);
  mainStack->errorstuff(failing, 8260, code, err);
  tqcSeqn* h = top();
  EXPECT_EQ(mainStack->errorstuff(h, kSeqnHandlerReport, code, err), 1);
  EXPECT_EQ(code, 108260);
  EXPECT_EQ(mainStack->head, failing) << "the handler is off the stack";
  EXPECT_EQ(h->stack, nullptr);
  delete h;
}

TEST_F(StackRouting, AHandlerThatQuitsPassesTheErrorToTheNextHandler) {
  addhandler(2);
  addhandler(3);  // registered last: asked first
  mainStack->errorstuff(failing, 8260, code, err);
  tqcSeqn* first = top();
  EXPECT_EQ(first->method, 3);
  EXPECT_EQ(mainStack->errorstuff(first, kSeqnEnded, code, err), 0);
  tqcSeqn* second = top();
  ASSERT_NE(second, failing);
  EXPECT_EQ(second->method, 2);
  EXPECT_EQ(mainStack->activeHandlers->iserror(ref, 0, 2), 1);
  EXPECT_EQ(mainStack->activeHandlers->iserror(ref, 0, 3), 0);
  // The last one quits too: the error is reported after all.
  EXPECT_EQ(mainStack->errorstuff(second, kSeqnEnded, code, err), 1);
  EXPECT_EQ(code, 108260);
  delete second;
}

TEST_F(StackRouting, OnlyHandlersOfTheRangeAreAskedAndAnActiveHandlerIsNotStartedAgain) {
  addhandler(2, 9000, 9100);
  EXPECT_EQ(mainStack->errorstuff(failing, 8260, code, err), 1) << "out of range";
  EXPECT_EQ(mainStack->head, failing);
  EXPECT_EQ(mainStack->errorstuff(failing, 9050, code, err), 0);
  tqcSeqn* h = top();
  ASSERT_NE(h, failing);
  // A nested error while the handler runs: the handler is active already.
  EXPECT_EQ(mainStack->errorstuff(h, 9060, code, err), 1);
  EXPECT_EQ(code, 109060);
}

TEST_F(StackRouting, AMethodThatEndsIsRemoved) {
  EXPECT_EQ(mainStack->errorstuff(failing, kSeqnEnded, code, err), 0);
  EXPECT_TRUE(mainStack->empty());
}

TEST_F(StackRouting, TheMainStackReportNamesTheMethod) {
  ASSERT_EQ(instfmt::newclass(&app, 5, 0, str255("orders", kCsetNative)), 0);
  instfmt view(ref);
  view.setsqnum(0, 1);
  ASSERT_EQ(view.setseqnname(str255("total", kCsetNative)), 0);
  str255 msg("division by zero", kCsetNative);
  int32_t c = 108260;
  uchar report = 0;
  str255 copy;
  mainStack->errorTextTarget = &copy;
  mainStack->reportError(failing, c, msg, report);
  mainStack->errorTextTarget = nullptr;
  EXPECT_EQ(report, 1);
  // A run not yet started has no line; the report is what the target gets,
  // as the caller that takes it shows it.
  EXPECT_EQ(text(msg), "error in method orders/total//division by zero");
  EXPECT_EQ(text(copy), text(msg));

  // The class by its full name, and the line that failed (the run's line
  // number is that of the line after it).
  app.setinternalname(str255("sales", kCsetNative));
  failing->lineno = 4;
  str255 again("division by zero", kCsetNative);
  mainStack->reportError(failing, c, again, report);
  EXPECT_EQ(text(again), "error in method sales.orders/total line 3//division by zero");

  // A method of a temporary class keeps the text as it is.
  tqcSeqn temp(fmtref{&app, kFirstTempClass + 1}, 0, 1);
  str255 msg2("x", kCsetNative);
  mainStack->reportError(&temp, c, msg2, report);
  EXPECT_EQ(text(msg2), "x");
  instfmt::release(ref);
}

// An error with no text is reported by its code: by the code's message
// when it has one, else as "Error" and the number (the report said where
// the method failed and nothing of what). An error with a text keeps it.
TEST_F(StackRouting, AnErrorWithNoTextIsReportedByItsCode) {
  ASSERT_EQ(instfmt::newclass(&app, 5, 0, str255("orders", kCsetNative)), 0);
  instfmt view(ref);
  view.setsqnum(0, 1);
  ASSERT_EQ(view.setseqnname(str255("total", kCsetNative)), 0);
  str255 own;
  rstr(8193, own);
  ASSERT_FALSE(own.empty());
  const struct {
    int32_t code;
    const char* text;
    std::string shown;
  } cases[] = {
      {12345, "", "Error 12345"},           // raised with no text, no message of its own
      {42, "", "Error 42"},                 // a small code
      {108193, "", std::string(own.view())},  // recorded with the offset, its message
      {12345, "mine", "mine"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    str255 msg(c.text, kCsetNative);
    int32_t code = c.code;
    uchar report = 0;
    mainStack->reportError(failing, code, msg, report);
    EXPECT_EQ(report, 1);
    EXPECT_EQ(text(msg), "error in method orders/total//" + c.shown);
  }
  instfmt::release(ref);
}

TEST_F(StackRouting, CloseappCancelsTheLibrarysMethodsAndDropsItsHandlers) {
  addhandler(2);
  tqappfile other;
  ASSERT_EQ(mainStack->registeredHandlers->registerhandler(fmtref{&other, 1}, 0, 1, 0, 0, 0), 1);
  auto* above = new named("above");
  mainStack->push(above);
  auto* below = new named("below");
  mainStack->queue1(below, nullptr);
  mainStack->closeapp(&app);
  EXPECT_EQ(above->cancelled, 1);
  EXPECT_EQ(failing->cancelled, 1);
  EXPECT_EQ(below->cancelled, 0);
  EXPECT_EQ(mainStack->registeredHandlers->count(), 1) << "only the other library's handler stays";
}

TEST_F(MethodStacks, TheMainStackRunsAClosedModalWaitAtOnce) {
  tqcSstack& m = *mainStack;
  tqcStack alt(1);
  altstack = &alt;
  auto* modal = new tqcModal(4242);  // no window of that serial is open
  m.push(modal);
  EXPECT_EQ(m.canexec(), 1);
  EXPECT_TRUE(m.empty()) << "the wait ran while the stack was asked";
  EXPECT_EQ(altstack, &alt) << "and put the alternative stack back";
  altstack = nullptr;

  // Design mode or a stopped debugger keep the main stack from running.
  m.push(new named("held"));
  gDebuggerStopped = 1;
  EXPECT_EQ(m.canexec(), 0);
  gDebuggerStopped = 0;
  EXPECT_EQ(m.canexec(), 1);
}

TEST_F(MethodStacks, TheEventLoopRunsGstackAndTheMainStackUntilNothingCanRun) {
  gstack->push(new named("event"));
  mainStack->push(new named("work"));
  EXPECT_TRUE(eventloop(nullptr));
  EXPECT_EQ(gLog, (std::vector<std::string>{"event", "work"}));
  EXPECT_TRUE(gstack->empty());
  EXPECT_TRUE(mainStack->empty());
  EXPECT_EQ(eventloopDepth(), 0);
}

// A missing window raised in a nested (modal) loop leaves every loop up to
// the restart point further out; the loops take their depth and their mark
// on the command they wait for with them, so the loop started again is the
// only one.
TEST_F(MethodStacks, AnErrorLeavingNestedLoopsTakesTheirDepthAndWaitWithThem) {
  struct failing : tqcmd {
    failing() : tqcmd(30) {}
    void exec() override {
      delete this;
      noHwndError();
    }
  };
  auto* modal = new named("modal", kCmdModal);
  int32_t nestedDepth = 0;
  gstack->push(makeaction([&] {
    mainStack->push(modal);
    mainStack->push(new failing());
    nestedDepth = eventloopDepth() + 1;
    eventloop(modal);
  }));
  try {
    eventloop(nullptr);
    ADD_FAILURE() << "the error did not leave the loops";
  } catch (const zmfatal& e) {
    EXPECT_EQ(e.code(), kErrNoWindow);
  }
  EXPECT_EQ(nestedDepth, 2);
  EXPECT_EQ(eventloopDepth(), 0);
  EXPECT_EQ(modal->waiters, 0) << "the nested loop's mark on its wait stayed";

  int32_t restartedDepth = 0;
  mainStack->forceclear();
  gstack->push(makeaction([&] { restartedDepth = eventloopDepth(); }));
  EXPECT_TRUE(eventloop(nullptr));
  EXPECT_EQ(restartedDepth, 1);
}

// An error raised while the main stack's run waits for its target in a
// nested loop leaves the run too: the run's mark on the target and the
// alternative stack it replaced go back as on a normal end.
TEST_F(MethodStacks, AnErrorThroughTheRunsNestedWaitTakesItsMarkWithIt) {
  tqcSstack& m = *mainStack;
  auto* target = new named("target");
  m.push(target);
  m.push(new tqcBlock(kBlockDefaultData, 1));  // holds the run: it waits
  bool waited = false;
  gstack->push(makeaction([&] {
    waited = eventloopDepth() == 1 && target->waiters > 0;
    noHwndError();
  }));
  tqcStack alt(1);
  altstack = &alt;  // set after the push, which it would divert
  int32_t code = 0;
  str255 err;
  try {
    m.exec1(target, nullptr, code, err);
    ADD_FAILURE() << "the error did not leave the run";
  } catch (const zmfatal& e) {
    EXPECT_EQ(e.code(), kErrNoWindow);
  }
  EXPECT_TRUE(waited) << "the error was not raised inside the nested wait";
  EXPECT_EQ(target->waiters, 0) << "the run's mark on its target stayed";
  EXPECT_EQ(altstack, &alt) << "the alternative stack was not put back";
  EXPECT_EQ(eventloopDepth(), 0);

  // The target is still there and runs once the run is started again.
  gDefaultDataFileOpened = 1;
  m.exec1(target, nullptr, code, err);
  EXPECT_EQ(gLog, (std::vector<std::string>{"target"}));
  EXPECT_TRUE(m.empty());
}

TEST_F(MethodStacks, AMethodWithoutLinesEndsAndLeavesTheMainStack) {
  auto* s = new tqcSeqn();
  s->setseqnrec(new seqnrec(), 1);
  mainStack->push(new named("below"));
  mainStack->push(s);
  mainStack->exec();
  EXPECT_TRUE(mainStack->empty()) << "the ended method is removed and the command below runs";
  EXPECT_EQ(gLog, (std::vector<std::string>{"below"}));
  EXPECT_EQ(mainStack->lastReported, 0);
}

TEST_F(StackRouting, ClearingForAnInstanceCancelsItsDeepestMethodAndAllAbove) {
  superinst inst;
  auto* deep = new tqcSeqn(&inst, ref, 0, 0, 2);
  mainStack->queue1(deep, nullptr);  // at the bottom, below failing
  auto* mid = new named("mid");
  mainStack->push(mid);
  auto* shallow = new tqcSeqn(&inst, ref, 0, 0, 3);
  mainStack->push(shallow);
  auto* top = new named("top");
  mainStack->push(top);
  tqcSstack::clearstacks(&inst, 1);
  for (tqcmd* c : std::vector<tqcmd*>{top, shallow, mid, failing, deep})
    EXPECT_EQ(c->cancelled, 1);

  // A method stopped at a debugger break stays when asked to keep it.
  for (tqcmd* c = mainStack->head; c; c = c->next) c->cancelled = 0;
  seqnrec* rec = new seqnrec();
  const uchar bytes[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  rec->setlines(bytes, 8);
  shallow->setseqnrec(rec, 1);
  shallow->halted = 1;
  shallow->nextpos = 1;
  mainStack->clear(nullptr, nullptr, 1, 0);
  EXPECT_EQ(top->cancelled, 1);
  EXPECT_EQ(shallow->cancelled, 0);
  EXPECT_EQ(mid->cancelled, 0);
}

TEST_F(MethodStacks, UnarmedWindowBlocksAreArmed) {
  auto* armed = new tqcBlock(kBlockWindowsGone);
  auto* unarmed = new tqcBlock(kBlockWindowsGone);
  armed->mark = 77;
  unarmed->mark = 0;
  unarmed->spare = 5;
  auto* other = new tqcBlock(kBlockDefaultData);
  mainStack->push(armed);
  mainStack->push(unarmed);
  mainStack->push(other);
  mainStack->clearblockwaunq(nullptr);
  EXPECT_EQ(armed->mark, 77);
  EXPECT_EQ(unarmed->mark, wndstate::lastwaunq());
  EXPECT_EQ(unarmed->spare, 0);
  EXPECT_EQ(other->mark, 0);
}
