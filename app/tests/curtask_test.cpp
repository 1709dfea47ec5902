// The current task follows the methods that run: a method of an instance
// makes the instance's task current, with the events of the task that stops
// being current and of the one that becomes current, over real libraries,
// tasks and the application shell.

#include <string>
#include <utility>

#include "app/tests/rootfixture.h"
#include "core/util/interror.h"
#include "engine/method/gnum.h"
#include "engine/method/taskshell.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "engine/tstack.h"
#include "server/taskinst.h"

namespace {

class CurTask : public roottest::rootfx {
 protected:
  void SetUp() override {
    rootfx::SetUp();
    ASSERT_EQ(classdir(host.get()).insert(str255("Worker", kCsetNative), kFmtTask, worker), 0);
    addvar(host.get(), worker, 121, "log", kCharacter);
    storetext(host.get(), worker, 0, 0, "$nowcurrent", "set log to concat(log,'+',$thisinst.$name)");
    storetext(host.get(), worker, 0, 1, "$notcurrent", "set log to concat(log,'-',$thisinst.$name)");
    storetext(host.get(), worker, 0, 2, "$triple", "Return concat($thisinst.$name,'=',p*3)", {{"p", kNumber}});
    run("make r refer to $root.$tasks.$add('Worker','w1')\nmake r refer to $root.$tasks.$add('Worker','w2')");
    w1 = taskof("w1");
    w2 = taskof("w2");
    ASSERT_NE(w1, nullptr);
    ASSERT_NE(w2, nullptr);
    // A code class: its instances belong to the task current when they
    // are made.
    ASSERT_EQ(classdir(host.get()).insert(str255("Asker", kCsetNative), kFmtCode, asker), 0);
    addvar(host.get(), asker, 121, "got", kCharacter);
    addvar(host.get(), asker, 121, "r", kItemref);
  }

  static superinst*& current() { return threadGMvars::current().curtask; }

  // The task events logged since the last call.
  std::string events() {
    fldval v = classvalue(worker, 1);
    const std::string all = libtest::textval(v);
    std::string fresh = all.substr(std::min(seen, all.size()));
    seen = all.size();
    return fresh;
  }
  std::string got() {
    fldval v = classvalue(asker, 1);
    return libtest::textval(v);
  }

  // An Asker made while task is current (so it belongs to that task), with
  // method $probe.
  appinst* newasker(superinst* task, const std::string& probe) {
    storetext(host.get(), asker, 0, 0, "$probe", probe);
    current() = task;
    auto* inst = new appinst(fmtref{host.get(), asker}, nullptr, nullptr, 0, nullptr);
    fldval result;
    inst->construct(inst->getloc(), nullptr, 0, result, 0);
    return inst;
  }
  static void probe(appinst* inst) {
    fldval name;
    name.setchar(str255("$probe", kCsetNative), 0);
    EXPECT_TRUE(inst->customattrib(nullptr, 0, &name, 0, nullptr, nullptr, 0, nullptr));
  }

  int32_t worker = 0, asker = 0;
  appinst* w1 = nullptr;
  appinst* w2 = nullptr;
  size_t seen = 0;
};

// An instance made while w1 was current runs its methods in w1 even when
// w2 is current by then: the task's method it calls and $thistask after
// the call answer for w1. The switch runs w2's stop-being-current method,
// then w1's become-current method; a second call, w1 current already, runs
// neither and changes no count.
TEST_F(CurTask, AnInstanceRunsItsMethodsInItsOwnTask) {
  appinst* inst = newasker(w1, "do $thistask.$triple(2) into got\nset got to concat(got,'#',$thistask.$name)");
  current() = w2;
  events();
  probe(inst);
  EXPECT_EQ(got(), "w1=6#w1");
  EXPECT_EQ(events(), "-w2+w1");
  EXPECT_EQ(current(), w1);

  const int16_t changes = threadGMvars::current().taskchanges;
  probe(inst);
  EXPECT_EQ(got(), "w1=6#w1");
  EXPECT_EQ(events(), "");
  EXPECT_EQ(threadGMvars::current().taskchanges, changes);
  inst->forceclose(0);
}

// A method that calls a method of another task's instance: the callee runs
// in its task, and the caller's next line is back in the caller's.
TEST_F(CurTask, NestedCallsAcrossTasksSwitchBack) {
  appinst* inst = newasker(w1,
                           "make r refer to $root.$tasks.$findname('w2')\nset got to r.$triple(1)\n"
                           "set got to concat(got,'#',$thistask.$name)");
  events();
  probe(inst);
  EXPECT_EQ(got(), "w2=3#w1");
  EXPECT_EQ(events(), "-w1+w2-w2+w1");
  EXPECT_EQ(current(), w1);
  inst->forceclose(0);
}

// An instance with no task (made while none was current) runs its method
// in the built-in task, and so does an object, which belongs to the
// built-in task whichever task is current when it is made: the task that
// was stops being current.
TEST_F(CurTask, AMethodOfAnInstanceWithNoTaskOrOfAnObjectRunsInTheBuiltInTask) {
  appinst* inst = newasker(nullptr, "set got to concat('[',$thistask.$name,']')");
  ASSERT_EQ(inst->gettask(), nullptr);
  int32_t thing = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("Thing", kCsetNative), kFmtObject, thing), 0);
  addvar(host.get(), thing, 121, "got", kCharacter);
  storetext(host.get(), thing, 0, 0, "$probe", "set got to concat('[',$thistask.$name,']')");
  current() = w2;
  auto* object = new appinst(fmtref{host.get(), thing}, nullptr, nullptr, 0, nullptr);
  EXPECT_EQ(object->gettaskinst(), appinst::builtintask);
  for (const auto& [at, cls] : {std::pair{inst, asker}, std::pair{object, thing}}) {
    current() = w1;
    events();
    probe(at);
    fldval v = classvalue(cls, 1);
    EXPECT_EQ(libtest::textval(v), "[builtintask]");
    EXPECT_EQ(events(), "-w1");
    EXPECT_EQ(current(), appinst::builtintask);
  }
  object->forceclose(0);
  inst->forceclose(0);
}

// The two compares a call makes before asking the task layer agree with
// the look-up in every case where they could differ: another task, no
// task, and a task that went while its instance stays.
TEST_F(CurTask, TheQuickTaskTestAgreesWithTheLookUp) {
  appinst* in1 = newasker(w1, "set got to 'x'");
  appinst* none = newasker(nullptr, "set got to 'y'");
  run("make r refer to $root.$tasks.$add('Worker','w3')");
  appinst* made = taskof("w3");
  ASSERT_NE(made, nullptr);
  appinst* in3 = newasker(made, "set got to concat('[',$thistask.$name,']')");
  ASSERT_EQ(in3->gettaskinst(), made);
  const struct {
    appinst* inst;
    superinst* task;
  } cases[] = {{in1, w1}, {in1, w2}, {in1, nullptr}, {none, nullptr}, {none, w1}, {in3, made}, {w2, w2}, {w2, w1}};
  for (const auto& c : cases) EXPECT_EQ(c.inst->intask(c.task), c.inst->gettaskinst() == c.task);

  instDestroyNotify watch(in3);
  made->forceclose(0);
  // The instance stays while closing a task leaves its instances open
  // (where the close takes them along, there is nothing left to test).
  if (watch.alive()) {
    // Its task gone, the instance belongs to the built-in task: the quick
    // test says no for every other task, and its method runs there.
    EXPECT_FALSE(in3->intask(nullptr));
    EXPECT_FALSE(in3->intask(w1));
    EXPECT_EQ(in3->gettaskinst(), appinst::builtintask);
    current() = w1;
    probe(in3);
    EXPECT_EQ(current(), appinst::builtintask);
    EXPECT_EQ(got().find("w3"), std::string::npos) << got();
    in3->forceclose(0);
  }
  in1->forceclose(0);
  none->forceclose(0);
}

// The switch itself: the answer says whether the task changed; no-resume
// runs the old task's event and not the new one's; every step counts.
TEST_F(CurTask, SwitchingRunsTheEventsAndCounts) {
  current() = w1;
  events();
  int16_t changes = threadGMvars::current().taskchanges;
  EXPECT_EQ(taskinst::checkcurtask(w2, 1), 1);
  EXPECT_EQ(events(), "-w1");
  EXPECT_EQ(current(), w2);
  EXPECT_EQ(static_cast<int16_t>(threadGMvars::current().taskchanges - changes), 1);

  changes = threadGMvars::current().taskchanges;
  EXPECT_EQ(taskinst::checkcurtask(w2, 0), 0);
  EXPECT_EQ(events(), "");
  EXPECT_EQ(threadGMvars::current().taskchanges, changes);

  // An instance of a task stands for its task; no instance for the
  // built-in task.
  EXPECT_EQ(taskinst::checkcurtask(w1, 0), 1);
  EXPECT_EQ(events(), "-w2+w1");
  EXPECT_EQ(static_cast<int16_t>(threadGMvars::current().taskchanges - changes), 2);
  EXPECT_EQ(taskinst::checkcurtask(nullptr, 0), 1);
  EXPECT_EQ(events(), "-w1");
  EXPECT_EQ(current(), appinst::builtintask);
}

// The default task: the library's start-up task, or the built-in task; the old task
// stops being current, the new one runs no method. A current task that is
// no live task is reported and replaced.
TEST_F(CurTask, TheDefaultTaskIsTheLibrarysStartupTaskOrTheBuiltInTask) {
  host->setstartuptask(w1);
  current() = w2;
  events();
  taskinst::setdefaulttask(host.get());
  EXPECT_EQ(current(), w1);
  EXPECT_EQ(events(), "-w2");
  taskinst::setdefaulttask(host.get());
  EXPECT_EQ(events(), "");

  host->setstartuptask(nullptr);
  taskinst::setdefaulttask(host.get());
  EXPECT_EQ(current(), appinst::builtintask);
  EXPECT_EQ(events(), "-w1");

  current() = w1;
  taskinst::setdefaulttask(nullptr);
  EXPECT_EQ(current(), appinst::builtintask);
  EXPECT_EQ(events(), "-w1");

  appinst plain;
  current() = &plain;
  clearinterrorlog();
  host->setstartuptask(w2);
  taskinst::setdefaulttask(host.get());
  EXPECT_EQ(current(), w2);
  ASSERT_EQ(interrorlog().size(), 1u);
  EXPECT_EQ(interrorlog()[0].source, "taskinst::setdefaulttask");
  EXPECT_EQ(events(), "");
  host->setstartuptask(nullptr);
}

// While a method's task is made current, the task events may make the
// parameters of the methods on the stack safe; the method being checked
// has not taken its parameters yet and is left alone. The stand-in for the
// task layer tries to make them safe in the middle of each switch, then
// switches as the task layer does: the callee still gets its argument.
TEST_F(CurTask, AMethodWhoseTaskIsBeingMadeCurrentKeepsItsCallersParameters) {
  struct seen {
    bool parms, checking, madesafe;
  };
  struct midswitch final : taskshellservice {
    taskshellservice* real = nullptr;
    std::vector<seen> log;
    int16_t checkcurtask(superinst* inst, uchar noresume) override {
      tqcSstack* stack = tqcSstack::tlsStack();
      tqcmd* top = stack != nullptr ? stack->head : nullptr;
      if (top != nullptr && top->kind == kCmdSeqn) {
        auto* run = static_cast<tqcSeqn*>(top);
        const bool parms = run->callparms != nullptr;
        run->safeparameters();
        log.push_back({parms, run->checkingtask != 0, run->safeparms != nullptr});
      }
      return real->checkcurtask(inst, noresume);
    }
  } svc;
  appinst* inst = newasker(w1, "make r refer to $root.$tasks.$findname('w2')\nset got to r.$triple(4)");
  svc.real = settaskshellservice(&svc);
  probe(inst);
  settaskshellservice(svc.real);
  EXPECT_EQ(got(), "w2=12");
  // The call of w2's method switches with its argument waiting.
  bool withparms = false;
  for (const seen& s : svc.log) {
    EXPECT_TRUE(s.checking);
    EXPECT_FALSE(s.madesafe);
    withparms = withparms || s.parms;
  }
  EXPECT_TRUE(withparms);
  inst->forceclose(0);
}

// Constructing an instance makes its task current before its construct
// method runs: the task that was current stops being current, the
// instance's task gets no become-current event; an instance of no task
// is constructed with the built-in task current.
TEST_F(CurTask, ConstructingSwitchesToTheInstancesTaskWithoutResuming) {
  storetext(host.get(), asker, 0, 1, "$construct", "set got to concat('[',$thistask.$name,']')");
  const struct {
    superinst* owner;
    superinst* before;
    const char* log;
    const char* ran;
  } cases[] = {{w1, w2, "-w2", "[w1]"}, {w1, w1, "", "[w1]"}, {nullptr, w1, "-w1", "[builtintask]"}};
  for (const auto& c : cases) {
    current() = c.owner;
    auto* inst = new appinst(fmtref{host.get(), asker}, nullptr, nullptr, 0, nullptr);
    current() = c.before;
    events();
    fldval result;
    inst->construct(inst->getloc(), nullptr, 0, result, 0);
    EXPECT_EQ(events(), c.log);
    EXPECT_EQ(got(), c.ran);
    EXPECT_EQ(current(), c.owner != nullptr ? c.owner : appinst::builtintask);
    inst->forceclose(0);
  }
}

// A task whose events leave another task current each time its method's
// task is made current: the stack would switch for ever. The stand-in
// for the task layer switches as the layer does and then makes w2 current
// again, the first `away` times. A switch that gets there in the end
// runs the method in its task; one that never does is given up after a
// bounded number of tries, and the method runs in the task current then.
TEST_F(CurTask, ASwitchThatNeverSticksIsGivenUp) {
  struct moveaway final : taskshellservice {
    taskshellservice* real = nullptr;
    superinst* to = nullptr;
    int away = 0;
    int calls = 0;
    int16_t checkcurtask(superinst* inst, uchar noresume) override {
      const int16_t r = real->checkcurtask(inst, noresume);
      if (++calls <= away) threadGMvars::current().curtask = to;
      return r;
    }
  };
  const struct {
    int away;
    const char* ran;
    int mincalls, maxcalls;
  } cases[] = {{5, "w1", 6, 6}, {2000, "w2", 2, 32}};
  for (const auto& c : cases) {
    appinst* inst = newasker(w1, "set got to $thistask.$name");
    moveaway svc;
    svc.to = w2;
    svc.away = c.away;
    current() = w2;
    svc.real = settaskshellservice(&svc);
    probe(inst);
    settaskshellservice(svc.real);
    EXPECT_EQ(got(), c.ran);
    EXPECT_GE(svc.calls, c.mincalls);
    EXPECT_LE(svc.calls, c.maxcalls);
    inst->forceclose(0);
  }
}

// A numbered command makes the task of the instance it carries current
// with the events of the switch; carrying an instance of no task, the
// built-in task; carrying nothing, the default task of no library (the
// built-in task, even while the library has a start-up task), with the
// old task's stop event only.
TEST_F(CurTask, ANumberedCommandSwitchesToItsTaskOrTheDefault) {
  host->setstartuptask(w2);
  appinst* inw1 = newasker(w1, "set got to 'x'");
  appinst* none = newasker(nullptr, "set got to 'y'");
  appinst* const builtin = appinst::builtintask;
  const struct {
    appinst* carried;
    superinst* before;
    superinst* after;
    const char* log;
  } cases[] = {{w1, w2, w1, "-w2+w1"},   {inw1, w2, w1, "-w2+w1"}, {w1, w1, w1, ""},
               {none, w1, builtin, "-w1"}, {nullptr, w1, builtin, "-w1"}, {nullptr, builtin, builtin, ""}};
  for (const auto& c : cases) {
    current() = c.before;
    events();
    tqcGnum cmd(0, c.carried);
    cmd.checkcurtask();
    EXPECT_EQ(current(), c.after);
    EXPECT_EQ(events(), c.log);
  }
  host->setstartuptask(nullptr);
  inw1->forceclose(0);
  none->forceclose(0);
}

// A task that closes while another stack has it for its current task: that
// stack forgets it too (the built-in task takes its place), and an open
// library forgets it as its start-up task.
TEST_F(CurTask, ATaskClosedWhileCurrentOnAnotherStackIsForgottenThere) {
  short err = 0;
  auto* other = new tqcTstack(err);
  ASSERT_EQ(err, 0);
  other->gmvars->curtask = w1;
  const int16_t changes = other->gmvars->taskchanges;
  current() = w2;
  w1->forceclose(0);
  EXPECT_EQ(other->gmvars->curtask, appinst::builtintask);
  EXPECT_NE(other->gmvars->taskchanges, changes);
  EXPECT_EQ(current(), w2);
  tqcTstack::destructStacks();

  const std::string a = newlib("alpha.lbs", true);
  const roottest::vars v = run("make r refer to $root.$libs.$add(" + quoted(a) + ",0,'Alpha','',code,msg)");
  ASSERT_EQ(v.code, 0);
  tqappfile* alpha = app->findapp(str255("alpha", kCsetNative));
  ASSERT_NE(alpha, nullptr);
  appinst* startup = alpha->getstartuptask();
  ASSERT_NE(startup, nullptr);
  startup->forceclose(0);
  EXPECT_EQ(alpha->getstartuptask(), nullptr);
}

// The instance a run's task comes from, found below it, is what a walk of
// the stack finds, when the run right below had found it already and when
// a run was put in below since (the one count that stands for what lies
// below every top), or the run it came from was taken away.
TEST_F(CurTask, TheInstanceFoundBelowARunIsWhatAWalkFinds) {
  appinst* one = newasker(w1, "set got to 'x'");
  appinst* two = newasker(w2, "set got to 'y'");
  const fmtref cls{host.get(), asker};
  auto walk = [](tqcSeqn* run) -> superinst* {
    for (tqcmd* below = run->next; below != nullptr; below = below->next)
      if (below->kind == kCmdSeqn && static_cast<tqcSeqn*>(below)->inst != nullptr)
        return static_cast<tqcSeqn*>(below)->inst;
    return nullptr;
  };
  {
    tqcStack stack(0);
    auto* bottom = new tqcSeqn(one, cls, 0, 0, 0);
    stack.push(bottom);
    tqcSeqn* levels[6];
    for (auto*& level : levels) {
      level = new tqcSeqn(cls, 0, 0);
      stack.push(level);
    }
    for (tqcSeqn* level : levels) {
      EXPECT_EQ(level->instbelow(), walk(level));
      EXPECT_EQ(level->instbelow(), one);
    }
    // A run of another instance put in below the middle: the levels above
    // it find that one, those below it still the first.
    // Asked from the top down, so that each level's own run below still
    // holds what it found before the change.
    stack.insertbelow(new tqcSeqn(two, cls, 0, 0, 0), levels[2]);
    for (int i = 5; i >= 0; --i) EXPECT_EQ(levels[i]->instbelow(), walk(levels[i])) << i;
    EXPECT_EQ(levels[5]->instbelow(), two);
    EXPECT_EQ(levels[1]->instbelow(), one);
    // The first instance's run taken away: nothing is below the lowest
    // levels any more, and a level above asks again.
    stack.unlink(bottom);
    delete bottom;
    for (int i = 5; i >= 0; --i) EXPECT_EQ(levels[i]->instbelow(), walk(levels[i])) << i;
    EXPECT_EQ(levels[0]->instbelow(), nullptr);
    EXPECT_EQ(levels[5]->instbelow(), two);
  }
  one->forceclose(0);
  two->forceclose(0);
}

// A method with no instance below it runs in its library's start-up task,
// or in the built-in task when the library has none. The built-in task
// current already is answered by the call's own quick test, without the
// task layer; any other task current is switched away from.
TEST_F(CurTask, AMethodWithNoInstanceRunsInTheBuiltInTaskAskingNothingWhenItIsCurrent) {
  struct counting final : taskshellservice {
    taskshellservice* real = nullptr;
    int calls = 0;
    int16_t checkcurtask(superinst* inst, uchar noresume) override {
      ++calls;
      return real->checkcurtask(inst, noresume);
    }
  } svc;
  appinst* const builtin = appinst::builtintask;
  ASSERT_NE(builtin, nullptr);
  const fmtref cls{host.get(), asker};
  const struct {
    appinst* startup;
    superinst* before;
    bool switched;
    int calls;
    superinst* after;
    const char* log;
  } cases[] = {{nullptr, builtin, false, 0, builtin, ""},
               {nullptr, w1, true, 1, builtin, "-w1"},
               {w2, builtin, true, 1, w2, "+w2"},
               {w2, w2, false, 0, w2, ""}};
  for (const auto& c : cases) {
    host->setstartuptask(c.startup);
    tqcStack stack(0);
    auto* run = new tqcSeqn(cls, 0, 0);
    stack.push(run);
    current() = c.before;
    events();
    svc.calls = 0;
    svc.real = settaskshellservice(&svc);
    const bool switched = run->checkcurtask();
    settaskshellservice(svc.real);
    EXPECT_EQ(switched, c.switched);
    EXPECT_EQ(svc.calls, c.calls);
    EXPECT_EQ(current(), c.after);
    EXPECT_EQ(events(), c.log);
  }
  host->setstartuptask(nullptr);
}

// The application object makes the built-in task and deletes it at its
// end; one made inside another keeps the outer one's.
TEST_F(CurTask, TheApplicationObjectMakesAndEndsTheBuiltInTask) {
  appinst* const builtin = appinst::builtintask;
  ASSERT_NE(builtin, nullptr);
  EXPECT_EQ(appinst::activetask, builtin);
  {
    qappn inner;
    EXPECT_EQ(appinst::builtintask, builtin);
  }
  EXPECT_EQ(appinst::builtintask, builtin);
  EXPECT_TRUE(superinst::isvalid(builtin));
  const int32_t ident = builtin->ident();
  current() = nullptr;
  app->closeallapp(1, 1);
  app.reset();
  EXPECT_EQ(appinst::builtintask, nullptr);
  EXPECT_EQ(appinst::activetask, nullptr);
  EXPECT_FALSE(superinst::isvalid(builtin, ident));
  app = std::make_unique<qmain>();
  EXPECT_NE(appinst::builtintask, nullptr);
}

// A task's attributes: whether it belongs to the development environment
// and whether it may become the active task, changed only by the current
// task (the second also on the built-in task, the first never there).
TEST_F(CurTask, TheCurrentTaskChangesItsOwnTaskFlags) {
  appinst* builtin = appinst::builtintask;
  current() = w1;
  const struct {
    const char* path;
    int answer;
  } steps[] = {
      {"$root.$tasks.w1.$idetask", 0},
      {"$root.$tasks.w1.$canbeactive", 1},
      {"$root.$builtintask.$canbeactive", 0},
      {"$root.$builtintask.$idetask", 0},
      // Another task is not changed.
      {"$root.$tasks.w2.$idetask.$assign(1)", 0},
      {"$root.$tasks.w2.$canbeactive.$assign(0)", 0},
      {"$root.$tasks.w2.$idetask", 0},
      {"$root.$tasks.w2.$canbeactive", 1},
      {"$root.$tasks.w1.$idetask.$assign(1)", 1},
      {"$root.$tasks.w1.$idetask", 1},
      {"$root.$tasks.w1.$canbeactive.$assign(0)", 1},
      {"$root.$tasks.w1.$canbeactive", 0},
      {"$root.$builtintask.$idetask.$assign(1)", 0},
      {"$root.$builtintask.$canbeactive.$assign(1)", 1},
      {"$root.$builtintask.$canbeactive", 1},
      // Its private flag, set only by the task itself, and its task.
      {"$root.$tasks.w1.$private", 0},
      {"$root.$tasks.w2.$private.$assign(1)", 0},
      {"$root.$tasks.w1.$private.$assign(1)", 1},
      {"$root.$tasks.w1.$private", 1},
      {"$root.$tasks.w1.$private.$assign(0)", 1},
      {"$root.$tasks.w1.$validate('x')", 1},
  };
  for (const auto& s : steps) {
    current() = w1;
    EXPECT_EQ(run(std::string("set n to ") + s.path).n, s.answer) << s.path;
  }
  EXPECT_TRUE(w1->gettaskflags() & appinst::kTaskShared);
  EXPECT_FALSE(w2->gettaskflags() & appinst::kTaskShared);
  EXPECT_FALSE(taskinst::canbeactive(w1));
  EXPECT_TRUE(taskinst::canbeactive(w2));
  EXPECT_TRUE(taskinst::canbeactive(builtin));
  // A task that may not be active is not made active when only an allowed
  // one may be.
  EXPECT_EQ(taskinst::checkactivetask(w1, 1), 0);
  EXPECT_NE(appinst::activetask, w1);
  builtin->settaskflags(appinst::kTaskNoActivate);
}

// What a task makes belongs to its related task, the task itself until
// another live task is named; objects belong to the built-in task's
// related task. A name that is no task changes nothing, and a related
// task that closes is forgotten.
TEST_F(CurTask, WhatATaskMakesBelongsToItsRelatedTask) {
  appinst* builtin = appinst::builtintask;
  auto made = [&](superinst* task, fmtty type) {
    current() = task;
    auto* inst = new appinst(fmtref{}, nullptr, nullptr, type, nullptr);
    appinst* owner = inst->gettaskinst();
    inst->forceclose(0);
    return owner;
  };
  auto related = [&](const char* task) {
    current() = w1;
    return run(std::string("set s to ") + task + ".$relatedtask().$name").s;
  };
  EXPECT_EQ(related("$root.$tasks.w1"), "w1");
  EXPECT_EQ(made(w1, kInstWindow), w1);
  current() = w1;
  EXPECT_EQ(run("set n to $root.$tasks.w1.$relatedtask.$assign($root.$libs)").n, 0);
  EXPECT_EQ(run("set n to $root.$tasks.w2.$relatedtask.$assign($root.$tasks.w1)").n, 0) << "not the current task";
  EXPECT_EQ(related("$root.$tasks.w1"), "w1");
  EXPECT_EQ(related("$root.$tasks.w2"), "w2");
  EXPECT_EQ(run("set n to $root.$tasks.w1.$relatedtask.$assign($root.$tasks.w2)").n, 1);
  EXPECT_EQ(w1->relatedtask(), w2);
  EXPECT_EQ(made(w1, kInstWindow), w2);
  EXPECT_EQ(made(w1, kInstTable), w1) << "a table belongs to the current task";
  EXPECT_EQ(made(w1, kInstObject), builtin);
  current() = w1;
  EXPECT_EQ(run("set n to $root.$builtintask.$relatedtask.$assign($root.$tasks.w1)").n, 1);
  EXPECT_EQ(made(w2, kInstObject), w1);
  // The related task goes: the task stands for itself again.
  w2->forceclose(0);
  EXPECT_EQ(w1->relatedtask(), w1);
  EXPECT_EQ(made(w1, kInstWindow), w1);
  builtin->setrelatedtask(builtin);
}

}  // namespace
