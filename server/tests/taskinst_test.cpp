// Calling every task: each task's method of the event gets the value, in
// the order the tasks were made, and a task whose method closes the next
// one does not stop the walk. The built-in task: its life, the walk that
// never yields it, and the places it takes when no other task is there.
// The active task and its events.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/iface/gmvars.h"
#include "core/value/fldval.h"
#include "library/instance.h"
#include "server/taskinst.h"

namespace {

// A task that notes the messages it gets; its method may close another
// task.
class notedtask : public appinst {
 public:
  notedtask(std::vector<int>& log, int tag)
      : appinst(fmtref{}, nullptr, nullptr, kInstTask, nullptr), mLog(log), mTag(tag) {}
  bool customattrib(tqitemref*, short, fldval*, short attnum, const locptype*, uchar* params, int32_t paramLen,
                    fldval*) override {
    fldval** values = reinterpret_cast<fldval**>(params);
    mLog.push_back(mTag * 10000 + attnum);
    // The one value, -1 when it is empty.
    if (paramLen == -1) mLog.push_back(values[0]->isempty() ? -1 : values[0]->getlong());
    if (mCloses != nullptr) mCloses->forceclose(0);
    mCloses = nullptr;
    if (mOnce) {
      std::function<void()> step = std::move(mOnce);
      mOnce = nullptr;
      step();
    }
    return true;
  }
  appinst* mCloses = nullptr;
  std::function<void()> mOnce;  // run by the next message, once

 private:
  std::vector<int>& mLog;
  int mTag;
};

TEST(TaskSend, EveryTaskGetsTheEventAndTheWalkGoesOnPastAClosedOne) {
  std::vector<int> log;
  auto* first = new notedtask(log, 1);
  auto* second = new notedtask(log, 2);
  auto* third = new notedtask(log, 3);
  appinst* object = new appinst(fmtref{}, nullptr, nullptr, kInstObject, nullptr);  // no task: not called
  taskinst::sendZemraEvent(1125, 7);
  EXPECT_EQ(log, (std::vector<int>{11125, 7, 21125, 7, 31125, 7}));

  log.clear();
  first->mCloses = second;
  taskinst::sendZemraEvent(1126, 4);
  EXPECT_EQ(log, (std::vector<int>{11126, 4, 31126, 4}));

  // Event 1131 carries an empty value.
  log.clear();
  taskinst::sendZemraEvent(1131, 9);
  EXPECT_EQ(log, (std::vector<int>{11131, -1, 31131, -1}));
  for (appinst* inst : {static_cast<appinst*>(first), static_cast<appinst*>(third), object}) inst->forceclose(0);
}

// Over a built-in task of their own: tasks a, b and c whose methods log
// "a305" and the like.
class BuiltinTask : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(taskinst::initialize(), 0);
    builtin = appinst::builtintask;
    ASSERT_NE(builtin, nullptr);
    a = new notedtask(log, 1);
    b = new notedtask(log, 2);
    c = new notedtask(log, 3);
    threadGMvars::current().curtask = builtin;
  }
  void TearDown() override {
    for (appinst* task : {a, b, c})
      if (superinst::isvalid(task)) task->forceclose(0);
    threadGMvars::current().curtask = nullptr;
    taskinst::terminate();
  }
  // The messages since the last call, as "a305 b304".
  std::string events() {
    std::string out;
    for (const int entry : log) {
      if (!out.empty()) out += ' ';
      out += static_cast<char>('a' + entry / 10000 - 1);
      out += std::to_string(entry % 10000);
    }
    log.clear();
    return out;
  }
  static superinst*& current() { return threadGMvars::current().curtask; }

  std::vector<int> log;
  appinst* builtin = nullptr;
  notedtask* a = nullptr;
  notedtask* b = nullptr;
  notedtask* c = nullptr;
};

// Made at start-up: a task with no class, its own task, named by the text
// of attribute 83 without its "$", the active task, and one that may not
// become active by asking. It never closes, the walk over the tasks never
// yields it, and the end deletes it.
TEST_F(BuiltinTask, LastsFromStartToEndNeverClosesAndIsNoMemberOfTheWalk) {
  EXPECT_EQ(builtin->gettype(), kInstTask);
  EXPECT_EQ(builtin->getfref().app, nullptr);
  EXPECT_EQ(builtin->gettaskinst(), builtin);
  str255 name;
  builtin->getname(name);
  EXPECT_EQ(name.view(), "builtintask");
  EXPECT_EQ(appinst::activetask, builtin);
  EXPECT_FALSE(taskinst::canbeactive(builtin));
  EXPECT_TRUE(taskinst::canbeactive(a));

  EXPECT_FALSE(builtin->canclose(1, nullptr, 0));
  EXPECT_FALSE(builtin->canclose(0, builtin, 1));
  EXPECT_FALSE(builtin->close(1, 1, 0));
  EXPECT_FALSE(builtin->close(0, 0, 0));
  EXPECT_TRUE(superinst::isvalid(builtin));

  std::vector<appinst*> walked;
  appinst* at = nullptr;
  while (taskinst::next(at)) walked.push_back(at);
  EXPECT_EQ(at, nullptr);
  EXPECT_EQ(walked, (std::vector<appinst*>{a, b, c}));

  const int32_t ident = builtin->ident();
  current() = nullptr;
  taskinst::terminate();
  EXPECT_FALSE(superinst::isvalid(builtin, ident));
  EXPECT_EQ(appinst::builtintask, nullptr);
  EXPECT_EQ(appinst::activetask, nullptr);
}

// Wherever no other task is, the built-in task is current: for no
// instance and an instance of no task, when the target went while the old
// task's stop method ran (and the target runs no method), as the default
// task of no library, when the current task is deleted, and on a new
// method stack whatever task its creator runs in.
TEST_F(BuiltinTask, TakesThePlaceOfTheCurrentTaskWhenNoOtherIsThere) {
  appinst* none = new appinst(fmtref{}, nullptr, nullptr, kInstNoType, nullptr);
  ASSERT_EQ(none->gettaskinst(), nullptr);
  const struct {
    const char* what;
    std::function<void()> act;
    const char* log;
  } cases[] = {
      {"no instance", [] { EXPECT_EQ(taskinst::checkcurtask(nullptr, 0), 1); }, "a305"},
      {"instance of no task", [&] { EXPECT_EQ(taskinst::checkcurtask(none, 0), 1); }, "a305"},
      {"target gone",
       [&] {
         a->mCloses = b;
         EXPECT_EQ(taskinst::checkcurtask(b, 0), 1);
       },
       "a305"},
      {"default of no library", [] { taskinst::setdefaulttask(nullptr); }, "a305"},
      {"current task deleted", [&] { delete a; }, ""},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    if (!superinst::isvalid(a)) a = new notedtask(log, 1);
    current() = a;
    const int16_t changes = threadGMvars::current().taskchanges;
    events();
    k.act();
    EXPECT_EQ(current(), builtin);
    EXPECT_EQ(events(), k.log);
    EXPECT_NE(threadGMvars::current().taskchanges, changes);
  }
  // The built-in task current already: nothing changes.
  const int16_t changes = threadGMvars::current().taskchanges;
  EXPECT_EQ(taskinst::checkcurtask(nullptr, 0), 0);
  EXPECT_EQ(threadGMvars::current().taskchanges, changes);

  current() = c;
  threadGMvars fresh(nullptr, &threadGMvars::current());
  EXPECT_EQ(fresh.curtask, builtin);
  none->forceclose(0);
}

// A deleted task hands over what it held: the active task's place, and
// every instance still belonging to it. Objects belong to the built-in
// task whichever task is current; tables to the current task.
TEST_F(BuiltinTask, InheritsTheActivePlaceAndTheInstancesOfADeletedTask) {
  ASSERT_EQ(taskinst::checkactivetask(a, 0), 1);
  appinst* left = new appinst(fmtref{}, nullptr, nullptr, kInstWindow, a);
  ASSERT_EQ(left->gettaskinst(), a);
  delete a;
  EXPECT_EQ(appinst::activetask, builtin);
  EXPECT_EQ(left->gettaskinst(), builtin);
  EXPECT_TRUE(left->intask(builtin));
  left->forceclose(0);

  threadGMvars vars(nullptr, nullptr);
  vars.curtask = b;
  threadGMvars::setcurrent(&vars);
  appinst* object = new appinst(fmtref{}, nullptr, nullptr, kInstObject, nullptr);
  appinst* table = new appinst(fmtref{}, nullptr, nullptr, kInstTable, nullptr);
  threadGMvars::setcurrent(nullptr);
  EXPECT_EQ(object->gettaskinst(), builtin);
  EXPECT_EQ(table->gettaskinst(), b);
  object->forceclose(0);
  table->forceclose(0);
}

// Activating: the active task's method 307, then the new one's 306; a
// task that is active already, or one that may not become active when
// only an allowed one may, changes nothing. A task whose 307 makes
// another task active has that one deactivated too; one whose 307 makes
// the target active ends the switch; a target that goes meanwhile leaves
// the built-in task active.
TEST_F(BuiltinTask, ActivatingRunsTheEventsAndFallsBackToTheBuiltInTask) {
  EXPECT_EQ(taskinst::checkactivetask(a, 1), 1);
  EXPECT_EQ(events(), "a306");
  EXPECT_EQ(taskinst::checkactivetask(a, 1), 0);
  EXPECT_EQ(taskinst::checkactivetask(builtin, 1), 0);
  EXPECT_EQ(appinst::activetask, a);
  EXPECT_EQ(events(), "");
  EXPECT_EQ(taskinst::checkactivetask(builtin, 0), 1);
  EXPECT_EQ(events(), "a307");
  EXPECT_EQ(appinst::activetask, builtin);

  const struct {
    const char* what;
    std::function<void()> during;  // run by a's method 307
    appinst* active;
    const char* log;
  } cases[] = {
      {"plain", nullptr, b, "a307 b306"},
      {"307 makes another active", [&] { taskinst::checkactivetask(c, 0); }, b, "a307 c306 c307 b306"},
      {"307 makes the target active", [&] { taskinst::checkactivetask(b, 0); }, b, "a307 b306"},
      {"target gone", [&] { delete b; }, builtin, "a307"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    if (!superinst::isvalid(b)) b = new notedtask(log, 2);
    ASSERT_EQ(taskinst::checkactivetask(a, 0), 1);
    events();
    a->mOnce = k.during;
    EXPECT_EQ(taskinst::checkactivetask(b, 1), 1);
    EXPECT_EQ(appinst::activetask, k.active == builtin ? builtin : static_cast<appinst*>(b));
    EXPECT_EQ(events(), k.log);
  }
}

}  // namespace

namespace {

// An instance of a task that may refuse to close.
class member : public appinst {
 public:
  explicit member(appinst* task) : appinst(fmtref{}, nullptr, nullptr, kInstObject, task) {}
  bool canclose(uchar, appinst*, uchar) override { return allow; }
  bool allow = false;
};

TEST(TaskClose, ATaskClosesWhenEveryInstanceOfItAgreesAndTakesThemWithIt) {
  auto* task = new taskinst(fmtref{}, nullptr);
  const int32_t taskid = task->ident();
  auto* m = new member(task);
  const int32_t memberid = m->ident();
  ASSERT_EQ(m->gettaskinst(), task);
  EXPECT_FALSE(task->close(1, 1, 0)) << "its instance refuses";
  EXPECT_TRUE(superinst::isvalid(task, taskid));
  m->allow = true;
  EXPECT_TRUE(task->close(1, 1, 0));
  EXPECT_FALSE(superinst::isvalid(task, taskid));
  EXPECT_FALSE(superinst::isvalid(m, memberid)) << "closed with its task";
}

TEST(TaskClose, TheBuiltInTaskNeverCloses) {
  ASSERT_EQ(taskinst::initialize(), 0);
  appinst* builtin = appinst::builtintask;
  EXPECT_FALSE(builtin->close(1, 1, 0));
  builtin->forceclose(0);
  EXPECT_EQ(appinst::builtintask, builtin);
  taskinst::terminate();
}

}  // namespace
