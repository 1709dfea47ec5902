// The runtime commands run from method text: switches scoped to the method
// that sets them, the timer and about methods with their restoring at the
// method's end, the text block, the dialogs queued for the library, and the
// timer's turn in the idle pass.

#include "app/sqcrtime.h"

#include <gtest/gtest.h>

#include <cstring>

#include <functional>
#include <string>
#include <vector>

#include "app/copyright.h"
#include "app/qmain.h"
#include "app/timerseq.h"
#include "core/iface/gmvars.h"
#include "core/util/resources.h"
#include "engine/method/dispatch.h"
#include "engine/method/gnum.h"
#include "engine/method/linerefs.h"
#include "engine/tests/flowfixture.h"
#include "engine/tests/methodtext.h"
#include "menus/qmenu.h"
#include "platform/evloop.h"
#include "platform/locale.h"
#include "platform/tqwnd.h"

namespace {

using namespace flowtest;
using namespace methodtext;

// The loop work of app with its idle pass counted in idles: a loop that
// never ended would hang the test, so after some 10 seconds of idle passes
// it is asked to quit (and run then answers true).
evloop::callbacks boundedwork(qmain& app, int& idles) {
  evloop::callbacks work = app.loopwork();
  const std::function<void()> idle = work.idle;
  work.idle = [&idles, idle] {
    if (++idles > 400) evloop::quit();
    idle();
  };
  return work;
}

class RtimeCmds : public FlowFixture {
 protected:
  void SetUp() override {
    FlowFixture::SetUp();
    saved = gTimers();
    // A fresh state: the about method saved when a first library opened in
    // an earlier test would otherwise come back for an empty pointer.
    gTimers() = timerstate{};
    gTimers().settimseq(methodptr{}, 0);
    gTimers().setaboutseq(methodptr{});
  }
  void TearDown() override {
    gTimers().settimseq(methodptr{}, 0);
    gTimers() = saved;
    setedwcoption(true);
    gmv().textblock.clear();
    FlowFixture::TearDown();
  }

  threadGMvars& gmv() { return *mainStack->gmvars; }

  int32_t runtext(const std::string& text) {
    EXPECT_EQ(storetext(1, text), "") << text;
    return run(1, false);
  }

  // The first line of method text, built and run straight through the
  // handler outside a method (nothing is restored afterwards).
  int16_t runline(const std::string& text, tqcSstack* stack, const locptype& at) {
    EXPECT_EQ(storetext(9, text), "") << text;
    return runfirst(9, stack, at);
  }
  int16_t runfirst(short m, tqcSstack* stack, const locptype& at) {
    instfmt view(ref);
    seqnrec1 rec;
    EXPECT_TRUE(view.getseqnrec1(0, m, rec));
    sqctype line;
    rec.getsqc(1, line);
    return sqchandlerof(line.getsqc())(line, at, stack);
  }

  // Method m from text, the number operand of its first line set to value
  // (the text form does not carry that operand).
  void storewithnumber(short m, const std::string& text, int32_t value) {
    ASSERT_EQ(storetext(m, text), "") << text;
    instfmt view(ref);
    seqnrec1 rec;
    ASSERT_TRUE(view.getseqnrec1(0, m, rec));
    sqctype1 line;
    rec.getsqc(1, line);
    line.setsqfd(value);
    uchar changed = 0;
    ASSERT_EQ(rec.setsqc(1, line, changed), 0);
    tqFastseqn::release(ref, 0, m);
    view.setsqnum(0, m);
    ASSERT_EQ(view.setseqnrec(rec, 1), 0);
  }

  methodptr pointer(short method, int32_t interval = 0) {
    methodptr p;
    p.at.app = &lib;
    p.at.cls = kClass;
    p.at.method = method;
    p.interval = interval;
    return p;
  }

  timerstate saved;
};

TEST_F(RtimeCmds, GroupsBelongToTheRuntime) {
  for (uint16_t op : {39, 57, 58, 92, 93, 98, 99, 253, 288, 289, 290, 294, 295, 328})
    EXPECT_EQ(sqchandlerof(op), sqcRtimeCommand) << op;
  for (uint16_t op : {229, 488, 489}) EXPECT_EQ(sqchandlerof(op), sqcTextBlockCommand) << op;
  // Taken back, the engine's stand-in answers again; the built table is
  // patched both ways.
  EXPECT_EQ(installsqcgroup(sqcRtime, nullptr), sqcRtimeCommand);
  EXPECT_EQ(sqchandlerof(290), sqcRtime);
  EXPECT_EQ(installsqcgroup(sqcRtime, sqcRtimeCommand), nullptr);
  EXPECT_EQ(sqchandlerof(290), sqcRtimeCommand);
  EXPECT_EQ(installsqcgroup(sqcNull, sqcRtimeCommand), nullptr);  // no group of that handler
}

TEST_F(RtimeCmds, ScopedSwitchesComeBackWhenTheMethodEnds) {
  struct sw {
    uint16_t off, on;
    std::function<bool()> get;
    std::function<void(bool)> set;
  };
  const std::vector<sw> switches = {
      {294, 295, [&] { return gmv().breakallowed != 0; }, [&](bool v) { gmv().breakallowed = v; }},
      {98, 99, [&] { return gmv().waitlocks != 0; }, [&](bool v) { gmv().waitlocks = v; }},
      {288, 289, [] { return edwcoption(); }, [](bool v) { setedwcoption(v); }},
  };
  for (const sw& s : switches) {
    for (bool before : {true, false}) {
      s.set(before);
      // Inside a method: the value it set goes when it ends, however often
      // the method switched it.
      const std::string flip = cmdname(before ? s.off : s.on), back = cmdname(before ? s.on : s.off);
      EXPECT_EQ(runtext(flip), 0) << s.off;
      EXPECT_EQ(s.get(), before) << s.off;
      EXPECT_EQ(runtext(flip + "\n" + back + "\n" + flip + "\n" + flip), 0) << s.off;
      EXPECT_EQ(s.get(), before) << s.off;
      // Outside a method the command simply sets it.
      EXPECT_EQ(runline(cmdname(before ? s.off : s.on), mainStack, cloc), 0) << s.off;
      EXPECT_EQ(s.get(), !before) << s.off;
    }
  }
}

// The break test and the lock wait start on, for the thread's own
// switches and for a stack's, and a new thread's stack starts with what the
// thread it comes from has: a locked record is waited for unless a method
// says otherwise.
TEST_F(RtimeCmds, BreakTestAndLockWaitStartOnAndANewThreadTakesItsParents) {
  threadGMvars fresh;
  EXPECT_EQ(fresh.breakallowed, 1);
  EXPECT_EQ(fresh.waitlocks, 1);
  threadGMvars first(nullptr, nullptr);
  EXPECT_EQ(first.breakallowed, 1);
  EXPECT_EQ(first.waitlocks, 1);
  for (uchar brk : {0, 1})
    for (uchar wait : {0, 1}) {
      threadGMvars parent;
      parent.breakallowed = brk;
      parent.waitlocks = wait;
      threadGMvars child(nullptr, &parent);
      EXPECT_EQ(child.breakallowed, brk) << int(brk) << int(wait);
      EXPECT_EQ(child.waitlocks, wait) << int(brk) << int(wait);
    }
}

TEST_F(RtimeCmds, TextBlockCollectsTextAndEndings) {
  const std::string add = cmdname(488), get = cmdname(489) + " s", clear = cmdname(229);
  const std::string all = " (" + optlabel(3381) + "," + optlabel(3382) + "," + optlabel(3383) + ")";
  const std::string text = clear + "\n" + add + all + " {ab}\n" + add + " {c}\n" + get +
                           "\nset a to len(s)\n" + clear + " (" + optlabel(3380) + ")\n" + get;
  EXPECT_EQ(runtext(text), 0) << std::string(lasttext.view());
  EXPECT_EQ(num("a"), 6);
  // Kept text survives a clear with the keep option and a get.
  EXPECT_EQ(this->text("s"), "ab\r\n\rc");
  EXPECT_EQ(runtext(clear + "\n" + get), 0);
  EXPECT_EQ(this->text("s"), "");
}

// The timer method a method sets outlives it, and so does the stop of a
// timer method that stops itself: only an undoable block puts the old one
// back when the method ends. The about method follows the same rule.
TEST_F(RtimeCmds, TimerMethodIsRestoredOnlyAtTheEndOfAnUndoableBlock) {
  EXPECT_EQ(storetext(3, "set b to b+1"), "");
  name(3, "tick");
  const methodptr before = pointer(5, 7);
  const std::string block = cmdname(10), endblock = cmdname(11);
  gTimers().settimseq(before, 100);
  storewithnumber(1, cmdname(92) + " tick", 2);
  EXPECT_EQ(run(1, false), 0) << std::string(lasttext.view());
  EXPECT_EQ(gTimers().timseq().at.method, 3);
  EXPECT_EQ(gTimers().timseq().interval, 2);
  // Stopped by a method (the timer method itself, say), it stays stopped.
  EXPECT_EQ(runtext(cmdname(93)), 0);
  EXPECT_TRUE(gTimers().timseq().empty());
  // Inside an undoable block the old one comes back: the timer, and the
  // stop of it.
  gTimers().settimseq(before, 100);
  EXPECT_EQ(runtext(block + "\n" + cmdname(92) + " tick\n" + endblock), 0) << std::string(lasttext.view());
  EXPECT_TRUE(gTimers().timseq().samemethod(before));
  EXPECT_EQ(gTimers().timseq().interval, 7);
  EXPECT_EQ(runtext(block + "\n" + cmdname(93) + "\n" + endblock), 0);
  EXPECT_TRUE(gTimers().timseq().samemethod(before));
  // The about method.
  EXPECT_EQ(runtext(cmdname(290) + " tick"), 0) << std::string(lasttext.view());
  EXPECT_EQ(gTimers().aboutseqnow().at.method, 3);
  gTimers().setaboutseq(pointer(5));
  EXPECT_EQ(runtext(block + "\n" + cmdname(290) + " tick\n" + endblock), 0);
  EXPECT_EQ(gTimers().aboutseqnow().at.method, 5);
  // Outside a method it is set, and stopped, as well.
  storewithnumber(9, cmdname(92) + " tick", 2);
  EXPECT_EQ(runfirst(9, mainStack, cloc), 0);
  EXPECT_EQ(gTimers().timseq().at.method, 3);
  EXPECT_EQ(runline(cmdname(93), mainStack, cloc), 0);
  EXPECT_TRUE(gTimers().timseq().empty());
}

// The program's loop: a timer method that is set keeps it waiting, the idle
// pass starts the method once its interval (here none) has passed, and the
// loop ends by itself once the method has stopped the timer.
TEST_F(RtimeCmds, ASetTimerKeepsTheLoopUntilItsMethodStopsIt) {
  EXPECT_EQ(storetext(3, "set b to b+1\n" + cmdname(93)), "");
  name(3, "tick");
  EXPECT_EQ(runtext(cmdname(92) + " tick"), 0) << std::string(lasttext.view());
  // An application object of the test's own, whose loop work runs.
  qmain app;
  const auto layer = tqcEv::smLayers[tqcEv::kLayerRuntime];
  qrtime::installlayer();
  int idles = 0;
  evloop::callbacks work = boundedwork(app, idles);
  EXPECT_FALSE(evloop::run(work));
  EXPECT_EQ(num("b"), 1);
  EXPECT_TRUE(gTimers().timseq().empty());
  EXPECT_GE(idles, 1);
  tqcEv::smLayers[tqcEv::kLayerRuntime] = layer;
}

// A timer method that stops with an error is shown once and not started
// again: the error's reset drops the timer method, and the loop ends.
TEST_F(RtimeCmds, ATimerMethodThatFailsIsNotStartedAgain) {
  EXPECT_EQ(storetext(3, "set b to b+1\nraise error 5000,'bad'"), "");
  name(3, "tick");
  EXPECT_EQ(runtext(cmdname(92) + " tick"), 0) << std::string(lasttext.view());
  // An application object of the test's own, whose loop work runs.
  qmain app;
  const auto layer = tqcEv::smLayers[tqcEv::kLayerRuntime];
  qrtime::installlayer();
  int idles = 0;
  evloop::callbacks work = boundedwork(app, idles);
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(evloop::run(work));
  const std::string shown = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(num("b"), 1);
  EXPECT_TRUE(gTimers().timseq().empty());
  EXPECT_NE(shown.find("error 5000"), std::string::npos) << shown;
  tqcEv::smLayers[tqcEv::kLayerRuntime] = layer;
  mainStack->lastReported = 0;
}

// The interval is written before the method, as the line shows it: the
// number is the interval, not the start of the method's name.
TEST_F(RtimeCmds, TimerIntervalWrittenInTheMethodText) {
  EXPECT_EQ(storetext(3, "set b to b+1"), "");
  name(3, "tick");
  struct intervalcase {
    std::string text;
    int32_t interval;
  } cases[] = {{cmdname(92) + " 4 tick", 4}, {cmdname(92) + " tick", 0}, {cmdname(92) + " 30000 tick", 30000}};
  for (const intervalcase& c : cases) {
    SCOPED_TRACE(c.text);
    gTimers().settimseq(methodptr{}, 0);
    ASSERT_EQ(storetext(9, c.text), "");
    EXPECT_EQ(runfirst(9, mainStack, cloc), 0) << std::string(lasttext.view());
    EXPECT_EQ(gTimers().timseq().at.method, 3);
    EXPECT_EQ(gTimers().timseq().interval, c.interval);
  }
}

TEST_F(RtimeCmds, SavedPointerIntoAClosedLibraryComesBackEmpty) {
  methodptr stale;
  {
    tqappfile gone;
    stale.at.app = &gone;
    stale.at.cls = kClass;
    stale.at.method = 1;
  }
  const methodptr live = pointer(2, 4);
  for (int32_t op : {92, 290}) {
    gTimers().settimseq(pointer(6), 1);
    gTimers().setaboutseq(pointer(6));
    sqcRtimeTerm(cloc, mainStack, op, 0, reinterpret_cast<unsigned char*>(&stale), sizeof stale);
    EXPECT_TRUE((op == 92 ? gTimers().timseq() : gTimers().aboutseqnow()).empty()) << op;
    methodptr copy = live;
    sqcRtimeTerm(cloc, mainStack, op, 0, reinterpret_cast<unsigned char*>(&copy), sizeof copy);
    EXPECT_TRUE((op == 92 ? gTimers().timseq() : gTimers().aboutseqnow()).samemethod(live)) << op;
  }
}

// The reversal buffer keeps a saved pointer's bytes wherever they fall;
// they are read back whatever their alignment (a sanitizer build reports a
// pointer read in place from an odd address).
TEST_F(RtimeCmds, SavedPointerIsReadBackAtAnyAlignment) {
  const methodptr live = pointer(2, 4);
  alignas(8) unsigned char buffer[sizeof(methodptr) + 8];
  for (int32_t op : {92, 290}) {
    for (size_t offset = 0; offset < 8; ++offset) {
      gTimers().settimseq(pointer(6), 1);
      gTimers().setaboutseq(pointer(6));
      std::memcpy(buffer + offset, &live, sizeof live);
      sqcRtimeTerm(cloc, mainStack, op, 0, buffer + offset, sizeof live);
      const methodptr& back = op == 92 ? gTimers().timseq() : gTimers().aboutseqnow();
      EXPECT_TRUE(back.samemethod(live)) << op << " at " << offset;
      if (op == 92) {
        EXPECT_EQ(back.interval, 4) << offset;
      }
    }
  }
}

// A name that is no method of the class, alone or after a class that is
// there, is a method not found, and so is a class named without a method; a
// class that is not there is reported as such. A method that sets one shows
// the user that error.
TEST_F(RtimeCmds, MethodReferencesThatNameNoMethod) {
  name(3, "tick");
  str255 classless;
  rstr(8109, classless);
  classless.insertstr(str255("nosuch/tick", kCsetNative));
  const struct {
    uint16_t op;
    const char* target;
    int16_t code;
  } cases[] = {
      {92, "1 $nosuch", kErrNoMethodClass},    {290, "$nosuch", kErrNoMethodClass},
      {92, "nosuchmethod", kErrNoMethodClass}, {92, "flow/$nosuch", kErrNoMethodClass},
      {92, "flow", kErrNoMethodClass},         {92, "nosuch/tick", kErrCurrentError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    gmv().seterror(0, str255());
    EXPECT_EQ(runline(cmdname(c.op) + " " + c.target, mainStack, cloc), c.code);
    if (c.code == kErrCurrentError) {
      EXPECT_EQ(std::string(gmv().errtext.view()), std::string(classless.view()));
    }
  }
  EXPECT_TRUE(gTimers().timseq().empty());
  str255 notfound;
  rstr(kErrNoMethodClass, notfound);
  EXPECT_EQ(runtext(cmdname(92) + " 1 $nosuch"), kErrNoMethodClass);
  EXPECT_TRUE(std::string(lasttext.view()).ends_with(std::string(notfound.view()))) << std::string(lasttext.view());
  EXPECT_TRUE(gTimers().timseq().empty());
  // A method number where no class is known.
  locptype noclass;
  noclass.app = &lib;
  EXPECT_EQ(runline(cmdname(92) + " 5", mainStack, noclass), kErrNoMethodClass);
  EXPECT_EQ(runline(cmdname(290) + " 5", mainStack, noclass), kErrNoMethodClass);
}

TEST_F(RtimeCmds, DialogsAreQueuedOnlyFromTheMainStack) {
  otherstack other;
  EXPECT_EQ(runline(cmdname(57), &other, cloc), kErrNotMainStack);
  EXPECT_EQ(runline(cmdname(58), &other, cloc), kErrNotMainStack);
  // Outside a method the command goes on the global stack for the library.
  EXPECT_EQ(runline(cmdname(58), mainStack, cloc), 0);
  auto* queued = dynamic_cast<tqcGnum*>(gstack->top());
  ASSERT_NE(queued, nullptr);
  EXPECT_EQ(queued->number, 10);
  EXPECT_EQ(queued->app, &lib);
}

TEST_F(RtimeCmds, TimerKeepsItsScheduleForTheSameMethod) {
  timerstate t;
  t.settimseq(pointer(2, 5), 1000);
  EXPECT_EQ(t.timlast(), 1000u);
  t.settimseq(pointer(2, 9), 4000);
  EXPECT_EQ(t.timlast(), 1000u);
  EXPECT_EQ(t.timseq().interval, 9);
  t.settimseq(pointer(4, 9), 5000);
  EXPECT_EQ(t.timlast(), 5000u);
  t.settimseq(methodptr{}, 6000);
  EXPECT_EQ(t.timlast(), 0u);
}

TEST_F(RtimeCmds, IdlePassRunsTheTimerMethodOnceAtATime) {
  EXPECT_EQ(storetext(2, "set c to c+1"), "");
  timerstate t;
  t.settimseq(pointer(2, 1), 1000);
  struct turn {
    uint32_t now;
    timertop top;
    bool pushed;
  };
  // 60 ticks a second; a dialog on top holds it back; the difference is
  // taken either way round.
  const std::vector<turn> turns = {
      {1059, timertop::none, false}, {1060, timertop::other, false}, {1060, timertop::none, true},
      {1200, timertop::none, true},  {1100, timertop::none, true},
  };
  for (const turn& x : turns) {
    EXPECT_EQ(t.idle(x.now, x.top), x.pushed) << x.now;
    if (!x.pushed) continue;
    EXPECT_EQ(t.timlast(), x.now);
    EXPECT_TRUE(tqcTimerSeqn::running());
    // While it runs no other starts, however long it takes.
    EXPECT_FALSE(t.idle(x.now + 6000, timertop::none));
    mainStack->forceclear();
    EXPECT_FALSE(tqcTimerSeqn::running());
  }
}

// An interval longer than the tick count can span is not cut to a few
// ticks: 71582789 seconds are 4294967340 ticks, 44 more than 32 bits hold.
TEST_F(RtimeCmds, ALongIntervalIsNotCutToAFewTicks) {
  EXPECT_EQ(storetext(2, "set c to c+1"), "");
  timerstate t;
  t.settimseq(pointer(2, 71582789), 1000);
  EXPECT_FALSE(t.idle(1000 + 60, timertop::none));
  EXPECT_FALSE(t.idle(1000 + 60 * 60 * 24, timertop::none));
  EXPECT_FALSE(tqcTimerSeqn::running());
  mainStack->forceclear();
}

TEST_F(RtimeCmds, UserWindowOnTopIsBroughtForwardFirst) {
  timerstate t;
  t.settimseq(pointer(2, 0), 1);
  ASSERT_TRUE(t.idle(1, timertop::user));
  ASSERT_NE(dynamic_cast<tqcTimerSeqn*>(mainStack->top()), nullptr);
  tqcmd* below = mainStack->top()->next;
  auto* forward = dynamic_cast<tqcGnum*>(below);
  ASSERT_NE(forward, nullptr);
  EXPECT_EQ(forward->number, 701);
}

TEST_F(RtimeCmds, AboutLineText) {
  EXPECT_EQ(storetext(2, "set c to 1"), "");
  name(2, "Credits");
  timerstate t;
  str255 text;
  t.getabouttext(text);
  EXPECT_EQ(text.view(), "About zemra...");
  t.setaboutseq(pointer(2));
  t.getabouttext(text);
  EXPECT_EQ(text.view(), "Credits...");
  // A method number past the class's methods: the standard text.
  t.setaboutseq(pointer(40));
  t.getabouttext(text);
  EXPECT_EQ(text.view(), "About zemra...");
  // An empty one brings back the one saved when the first library opened.
  t.setaboutseq(pointer(2));
  t.firstlibraryopened();
  t.setaboutseq(pointer(40));
  t.setaboutseq(methodptr{});
  EXPECT_EQ(t.aboutseqnow().at.method, 2);
}

// The about command runs a library's about method on the main stack in
// place of the about box; without one the about box opens.
TEST_F(RtimeCmds, TheAboutCommandRunsTheAboutMethodInPlaceOfTheBox) {
  EXPECT_EQ(storetext(2, "set c to c+1"), "");
  setnum("c", 0);
  gTimers().setaboutseq(pointer(2));
  EXPECT_EQ(doAbout(), 0);
  EXPECT_EQ(tqfAboutDialog::find(), nullptr);
  int32_t code = 0;
  str255 t;
  mainStack->exec1(nullptr, nullptr, code, t);
  EXPECT_DOUBLE_EQ(num("c"), 1);
  gTimers().setaboutseq(methodptr{});
  EXPECT_EQ(doAbout(), 0);
  tqfAboutDialog* box = tqfAboutDialog::find();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(tqwnd::topWindow(), box->getwnd());
  EXPECT_DOUBLE_EQ(num("c"), 1);
  delete box;
  mainStack->forceclear();
}

// A method that shows the about box waits until the box closes, which no
// one can do without a display: once nothing else could bring work the
// program's loop gives that wait up, and the method runs to its end (it
// used to end there with the rest of the method, and every library queued
// behind it, dropped).
TEST_F(RtimeCmds, TheLoopGivesUpAWaitForTheAboutBoxAndTheMethodGoesOn) {
  qmain app;
  EXPECT_EQ(storetext(2, cmdname(58) + "\nset c to c+1"), "");
  setnum("c", 0);
  mainStack->push(new tqcSeqn(ref, 0, 2));
  int idles = 0;
  evloop::callbacks work = boundedwork(app, idles);
  EXPECT_FALSE(evloop::run(work));
  EXPECT_DOUBLE_EQ(num("c"), 1);
  EXPECT_TRUE(mainStack->empty());
  tqfAboutDialog* box = tqfAboutDialog::find();
  EXPECT_NE(box, nullptr);
  delete box;
}

// The application menu's About line follows the about method: renamed when
// one is set, and named after it when the menu is built again.
TEST_F(RtimeCmds, TheAboutLineTakesTheAboutMethodsName) {
  EXPECT_EQ(storetext(2, "set c to 1"), "");
  name(2, "Credits");
  mhanreset();
  qmenu app;
  ASSERT_TRUE(app.open(101, static_cast<int32_t>(0)));
  auto about = [&] {
    str255 text;
    app.gettext(10, text);
    return std::string(text.view());
  };
  EXPECT_EQ(about(), "About zemra...");
  gTimers().setaboutseq(pointer(2));
  EXPECT_EQ(about(), "Credits...");
  app.rebuild();
  EXPECT_EQ(about(), "Credits...");
  EXPECT_TRUE(app.isenabled(10));
  gTimers().setaboutseq(methodptr{});
  EXPECT_EQ(about(), "About zemra...");
  app.close();
  mhanreset();
}

TEST_F(RtimeCmds, MenuLineTestFollowsTheCommandsState) {
  // Menu 101: line 3 closes all libraries (22, disabled while none is
  // open), line 5 quits (9).
  struct row {
    fmtref menu;
    short number;
    bool available;
  };
  const std::vector<row> rows = {
      {fmtref{nullptr, 101}, 3, false}, {fmtref{nullptr, 101}, 5, true}, {fmtref{nullptr, 101}, 11022, false},
      {fmtref{nullptr, 101}, 11009, true}, {fmtref{nullptr, 101}, 0, false}, {fmtref{nullptr, 101}, 4, false},
      {fmtref{&lib, 9}, 0, true}, {fmtref{&lib, 9}, -1, false},
  };
  for (const row& r : rows) EXPECT_EQ(menulineavailable(r.menu, r.number), r.available) << r.menu.cls << "/" << r.number;
}

TEST_F(RtimeCmds, MenuLineTestFromMethodText) {
  ASSERT_EQ(instfmt::newclass(&lib, 8, 5, str255("mymenu", kCsetNative)), 0);
  struct row {
    const char* ref;
    int32_t error;
    double flag;
  };
  const std::vector<row> rows = {
      {"11009", 0, 1}, {"11022", 0, 0}, {"mymenu/3", 0, 1}, {"nosuch/2", kErrRefFailed, 0}, {"flow/3", kErrRefFailed, 0},
  };
  for (const row& r : rows) {
    setnum("a", 7);
    EXPECT_EQ(runtext(cmdname(253) + " {" + r.ref + "}\nset a to 0\nif flag true\nset a to 1\nend if"), r.error)
        << r.ref;
    if (r.error == 0) {
      EXPECT_EQ(num("a"), r.flag) << r.ref;
    }
  }
}

// Kind 0 queues the help mode. Without a help file nothing can open: a new
// help file's kinds 1 and 3 set the flag (the help tool shows them when
// there is one), its other kinds and an old help file's clear it, as no
// outside help viewer exists here.
TEST_F(RtimeCmds, HelpModeIsQueuedAndHelpFilesSayWhetherTheyOpen) {
  gmv().flag = 0;
  EXPECT_EQ(runline(cmdname(328) + " 0", mainStack, cloc), 0);
  EXPECT_EQ(gmv().flag, 1);
  auto* queued = dynamic_cast<tqcGnum*>(gstack->top());
  ASSERT_NE(queued, nullptr);
  EXPECT_EQ(queued->number, 29052);
  const struct {
    const char* parms;
    uchar flag;
  } rows[] = {{"3 ('guide')", 1}, {"1 ('guide','intro')", 1}, {"2 ('guide')", 0}, {"4 ('guide')", 0},
              {"1 ('OLD.HLP',7)", 0}, {"3 ('OLD.HLP')", 0}};
  for (const auto& r : rows) {
    gmv().flag = 7;
    EXPECT_EQ(runline(cmdname(328) + " " + r.parms, mainStack, cloc), 0) << r.parms;
    EXPECT_EQ(gmv().flag, r.flag) << r.parms;
  }
}

}  // namespace
