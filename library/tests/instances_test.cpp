// Instances of the classes of a library file: their levels along the
// superclass chain, the global list and validity, construct, destruct and
// close with the class methods they run, closing groups, destroy watchers
// and deferred errors.

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "core/iface/appsvc.h"
#include "engine/method/sqcinfo.h"
#include "engine/method/sqctype.h"
#include "engine/tests/methodtext.h"
#include "library/tests/instfixture.h"

namespace libtest {
namespace {

using Instances = InstFixture;

appinst* newinst(const fmtref& cls, const char* name = nullptr, fmtty type = 0, appinst* task = nullptr) {
  str255 n;
  if (name) n = str255(name, kCsetNative);
  return new appinst(cls, name ? &n : nullptr, nullptr, type, task);
}

// ---------------------------------------------------------------- levels

TEST_F(Instances, LevelsFollowTheSuperclassChainAndStopAtARepeat) {
  const fmtref base = addclass("base", kFmtObject);
  const fmtref mid = addclass("mid", kFmtObject, "base");
  const fmtref leaf = addclass("leaf", kFmtObject, "mid");
  const fmtref selfish = addclass("selfish", kFmtObject, "selfish");
  const fmtref ping = addclass("ping", kFmtObject, "pong");
  const fmtref pong = addclass("pong", kFmtObject, "ping");
  const fmtref orphan = addclass("orphan", kFmtObject, "nosuch");
  struct row {
    fmtref cls;
    std::vector<int32_t> levels;
    int32_t error;  // reported while the levels were made
  };
  const row rows[] = {
      {base, {base.cls}, 0},
      {leaf, {leaf.cls, mid.cls, base.cls}, 0},
      {selfish, {selfish.cls}, 0},         // names itself
      {ping, {ping.cls, pong.cls}, 0},     // a class higher in its own chain
      {orphan, {orphan.cls}, kErrInstNoSuper},  // still made, with fewer levels
  };
  int32_t lastunq = 0;
  for (const row& r : rows) {
    threadGMvars::current().errcode = 0;
    appinst* inst = newinst(r.cls);
    EXPECT_EQ(levelclasses(inst), r.levels) << r.cls.cls;
    EXPECT_EQ(threadGMvars::current().errcode, r.error) << r.cls.cls;
    short depth = 0;
    for (superinst* level = inst; level; level = level->getnext(), ++depth) {
      EXPECT_EQ(level->gettop(), inst);
      EXPECT_EQ(level->getlevel(), depth);
      EXPECT_EQ(level->gettype(), kFmtObject);
      EXPECT_GT(level->ident(), lastunq);  // every level a new, higher number
      lastunq = level->ident();
      EXPECT_EQ(inst->getsuperinst(level->getfref()), level);
      EXPECT_EQ(inst->getsuperinst(depth), level);
      // Each level is its own location, marked inherited below the top.
      EXPECT_EQ(level->getloc().inst, level);
      EXPECT_EQ(level->getloc().inherited, depth > 0 ? 1 : 0);
    }
    EXPECT_EQ(inst->getsuperinst(depth), nullptr);
    delete inst;
  }
  EXPECT_NE(threadGMvars::current().errtext.view().find("nosuch"), std::string::npos);
}

TEST_F(Instances, ValidityAndTheGlobalListForgetDestroyedInstances) {
  const fmtref win = addclass("win", kFmtWindow);
  const fmtref task = addclass("job", kFmtTask);
  appinst* t = newinst(task);
  appinst* a = newinst(win);
  appinst* b = newinst(win, nullptr, 0, t);
  EXPECT_EQ(t->gettask(), t);  // a task is its own task
  EXPECT_EQ(b->gettask(), t);
  EXPECT_EQ(a->gettask(), nullptr);  // no current task
  std::vector<appinst*> order;
  for (appinst* at = nullptr; appinst::next(at, static_cast<uchar>(0));) order.push_back(at);
  EXPECT_EQ(order, (std::vector<appinst*>{t, a, b}));
  order.clear();
  for (appinst* at = nullptr; appinst::next(at, static_cast<uchar>(1));) order.push_back(at);
  EXPECT_EQ(order, (std::vector<appinst*>{b, a, t}));
  order.clear();
  for (appinst* at = nullptr; appinst::next(at, t);) order.push_back(at);
  EXPECT_EQ(order, (std::vector<appinst*>{b}));  // the task itself excluded
  order.clear();
  for (appinst* at = nullptr; appinst::next(at, fmtty{kFmtWindow}, 1);) order.push_back(at);
  EXPECT_EQ(order, (std::vector<appinst*>{b, a}));

  const int32_t unq = a->ident();
  EXPECT_TRUE(appinst::isvalid(a, unq, 1, 0));
  EXPECT_TRUE(appinst::isvalid(a, 0, 1, 1));
  EXPECT_FALSE(appinst::isvalid(a, unq + 1, 0, 0));
  EXPECT_EQ(appinst::findfromunq(unq), a);
  delete a;
  // A stale pair fails, and so does any new level with the old pointer.
  EXPECT_FALSE(appinst::isvalid(a, unq, 0, 0));
  EXPECT_FALSE(superinst::isvalid(a, unq));
  EXPECT_EQ(appinst::findfromunq(unq), nullptr);
  appinst* c = newinst(win);
  EXPECT_GT(c->ident(), unq);
  if (c == a) {
    EXPECT_FALSE(superinst::isvalid(c, unq));
  }
  EXPECT_EQ(appinst::count(), 3);
}

// The validity of a level is read without a lock: a thread asking about a
// level that stays, and about a destroyed one, gets the right answer while
// this thread makes and destroys thousands of levels (the table grows and
// moves entries meanwhile).
TEST_F(Instances, ValidityIsRightWhileOtherLevelsComeAndGo) {
  constexpr int kRounds = 40, kPerRound = 500;
  auto steady = std::make_unique<superinst>();
  const int32_t steadyid = steady->ident();
  auto* gone = new superinst();
  const int32_t goneid = gone->ident();
  delete gone;
  std::atomic<bool> done{false};
  std::atomic<int> wrong{0}, asked{0};
  std::thread reader([&] {
    while (!done.load(std::memory_order_acquire)) {
      if (!superinst::isvalid(steady.get(), steadyid) || !superinst::isvalid(steady.get()) ||
          superinst::isvalid(steady.get(), steadyid + 1) || superinst::isvalid(gone, goneid))
        wrong.fetch_add(1);
      asked.fetch_add(1);
    }
  });
  for (int r = 0; r < kRounds; ++r) {
    std::vector<std::unique_ptr<superinst>> made;
    for (int i = 0; i < kPerRound * (r % 4 + 1); ++i) made.push_back(std::make_unique<superinst>());
    for (const auto& level : made) ASSERT_TRUE(superinst::isvalid(level.get(), level->ident()));
  }
  while (asked.load() == 0) std::this_thread::yield();
  done.store(true, std::memory_order_release);
  reader.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(superinst::find(steadyid), steady.get());
  EXPECT_EQ(superinst::find(goneid), nullptr);
}

TEST_F(Instances, ACopyCopiesEveryLevelAndItsVariablesAndCountsAsConstructed) {
  const fmtref base = addclass("base", kFmtObject);
  const fmtref sub = addclass("sub", kFmtObject, "base");
  addvar(base, 126, "ib");
  addvar(sub, 126, "is");
  addvar(sub, 121, "made");
  method(sub, "$construct", "Set made to made+1");
  std::unique_ptr<appinst> source(newinst(sub));
  fldval v;
  v.setnum(7, 0);
  setinstval(source.get(), "is", v);
  v.setnum(8, 0);
  setinstval(source->getnext(), "ib", v);
  std::unique_ptr<appinst> copy(new appinst(source.get(), nullptr));
  EXPECT_EQ(levelclasses(copy.get()), levelclasses(source.get()));
  EXPECT_NE(copy->getnext(), source->getnext());
  EXPECT_EQ(num(instval(copy.get(), "is")), 7);
  EXPECT_EQ(num(instval(copy->getnext(), "ib")), 8);
  v.setnum(1, 0);
  setinstval(source.get(), "is", v);  // the copy's values are its own
  EXPECT_EQ(num(instval(copy.get(), "is")), 7);
  EXPECT_TRUE(copy->getflags() & appinst::kConstructed);
  // A message to the copy does not construct it first.
  EXPECT_FALSE(copy->customattrib(9999));
  EXPECT_EQ(classnum(sub, "made"), 0);
}

// ---------------------------------------------------------------- construct and destruct

TEST_F(Instances, ConstructAndDestructRunTheFirstLevelThatHasTheMethod) {
  // base and its subclasses log into class variables of their own; each
  // row of the table says which classes have the two methods and whose
  // counters an instance of the leaf moves.
  struct row {
    const char* name;
    bool leafconstruct, leafdestruct;
    std::vector<double> constructs, destructs;  // leaf, base
  };
  const row rows[] = {
      {"both", true, true, {1, 0}, {1, 0}},
      {"inherits", false, false, {0, 1}, {0, 1}},
      {"mixed", true, false, {1, 0}, {0, 1}},
  };
  const fmtref base = addclass("base", kFmtObject);
  addvar(base, 121, "c");
  addvar(base, 121, "d");
  addvar(base, 126, "who");
  method(base, "$construct", "Set c to c+1\nSet who to pn", {"pn"});
  method(base, "$destruct", "Set d to d+1");
  for (const row& r : rows) {
    const fmtref leaf = addclass(r.name, kFmtObject, "base");
    addvar(leaf, 121, "c");
    addvar(leaf, 121, "d");
    addvar(leaf, 126, "who");
    if (r.leafconstruct) method(leaf, "$construct", "Set c to c+1\nSet who to pn*10", {"pn"});
    if (r.leafdestruct) method(leaf, "$destruct", "Set d to d+1");
    setclassnum(base, "c", 0);
    setclassnum(base, "d", 0);
    appinst* inst = newinst(leaf);
    fldval parm, result;
    parm.setnum(4, 0);
    fldval* parms[1] = {&parm};
    EXPECT_TRUE(inst->construct(inst->getloc(), reinterpret_cast<uchar*>(parms), -1, result, 0)) << r.name;
    EXPECT_EQ(classnum(leaf, "c"), r.constructs[0]) << r.name;
    EXPECT_EQ(classnum(base, "c"), r.constructs[1]) << r.name;
    // The method ran in the location of its own level.
    if (r.leafconstruct) {
      EXPECT_EQ(num(instval(inst, "who")), 40) << r.name;
    } else {
      EXPECT_EQ(num(instval(inst->getnext(), "who")), 4) << r.name;
    }
    EXPECT_TRUE(inst->getflags() & appinst::kConstructed);
    EXPECT_FALSE(inst->getflags() & appinst::kConstructing);
    inst->destruct(0);
    inst->destruct(0);  // runs once
    EXPECT_EQ(classnum(leaf, "d"), r.destructs[0]) << r.name;
    EXPECT_EQ(classnum(base, "d"), r.destructs[1]) << r.name;
    EXPECT_TRUE(inst->close(1, 0, 0));  // already destructed: no second run
    EXPECT_EQ(classnum(leaf, "d") + classnum(base, "d"), 1) << r.name;
  }
}

// A destruct method that fails with no method running (its library closing
// at the end of the program) is shown with its error: nothing else would
// ever say why the program ended with an error.
TEST_F(Instances, AFailingDestructOutsideAnyRunIsShown) {
  struct shown : appservice {
    void oktext(int32_t, const strxxx& text) override { texts.emplace_back(text.view()); }
    std::vector<std::string> texts;
  } service;
  appservice* previous = setappservice(&service);
  const fmtref cls = addclass("fails", kFmtObject);
  addvar(cls, 121, "d");
  method(cls, "$destruct", "Set d to 1\nraise error 1234,'cannot let go'\nSet d to 2");
  setclassnum(cls, "d", 0);
  appinst* inst = newinst(cls);
  inst->destruct(0);
  setappservice(previous);
  EXPECT_EQ(classnum(cls, "d"), 1) << "the method stopped at its error";
  ASSERT_EQ(service.texts.size(), 1u);
  EXPECT_NE(service.texts[0].find("cannot let go"), std::string::npos) << service.texts[0];
  EXPECT_EQ(mainStack->errorTextTarget, nullptr);
}

TEST_F(Instances, CloseRunsDestructOnlyWhenAskedAndCanCloseDecides) {
  const fmtref cls = addclass("door", kFmtWindow);
  addvar(cls, 121, "d");
  addvar(cls, 121, "asked");
  addvar(cls, 121, "answer");
  method(cls, "$destruct", "Set d to d+1");
  method(cls, "$canclose", "Set asked to pf\nReturn answer", {"pf"});
  struct row {
    uchar destruct, ask;
    double answer;
    bool closed;
    double destructs;
  };
  const row rows[] = {
      {1, 1, 1, true, 1},   // may close
      {1, 1, 0, false, 0},  // refused: still open
      {0, 1, 1, true, 0},   // closed without destruct
      {1, 0, 0, true, 1},   // not asked
  };
  for (const row& r : rows) {
    setclassnum(cls, "d", 0);
    setclassnum(cls, "answer", r.answer);
    appinst* inst = newinst(cls);
    const int32_t unq = inst->ident();
    EXPECT_EQ(inst->close(r.destruct, r.ask, 0), r.closed);
    EXPECT_EQ(appinst::isvalid(inst, unq, 1, 0), !r.closed);
    EXPECT_EQ(classnum(cls, "d"), r.destructs);
    if (!r.closed) inst->forceclose(0);
  }
  // The can-close message carries the force flag.
  appinst* inst = newinst(cls);
  setclassnum(cls, "answer", 1);
  EXPECT_TRUE(inst->canclose(1, nullptr, 1));
  EXPECT_EQ(classnum(cls, "asked"), 1);
  inst->forceclose(0);
  // Without a method the answer is yes.
  const fmtref plain = addclass("plain", kFmtWindow);
  appinst* quiet = newinst(plain);
  EXPECT_TRUE(quiet->canclose(1, nullptr, 0));
  quiet->forceclose(0);
}

TEST_F(Instances, APrivateInstanceOfAnotherTaskCannotBeClosedFromItUnlessShared) {
  const fmtref job = addclass("job", kFmtTask);
  const fmtref win = addclass("win", kFmtWindow);
  appinst* mine = newinst(job);
  appinst* other = newinst(job);
  appinst* inst = newinst(win, nullptr, 0, other);
  inst->setprivate(true);
  EXPECT_FALSE(inst->canclose(0, mine, 0));
  EXPECT_TRUE(inst->canclose(0, other, 0));
  EXPECT_TRUE(inst->canclose(0, mine, 1));  // forced
  other->settaskflags(appinst::kTaskShared);
  EXPECT_TRUE(inst->canclose(0, mine, 0));
}

// Closed with its destruct or without it (forceclose(0)), the instance
// undoes what its construct method did reversibly.
TEST_F(Instances, ReversibleWorkOfTheConstructMethodIsUndoneWhenClosed) {
  const fmtref cls = addclass("tidy", kFmtObject);
  addvar(cls, 121, "state");
  method(cls, "$construct",
         methodtext::cmdname(10) + "\nSet state to 5\n" + methodtext::cmdname(11) + "\nSet state to state+1");
  for (uchar destruct : {1, 0}) {
    SCOPED_TRACE(static_cast<int>(destruct));
    setclassnum(cls, "state", 1);
    appinst* inst = newinst(cls);
    fldval result;
    ASSERT_TRUE(inst->construct(inst->getloc(), nullptr, 0, result, 0));
    EXPECT_EQ(classnum(cls, "state"), 6);  // kept while the instance lives
    EXPECT_TRUE(inst->hastermhan());
    if (destruct)
      inst->close(1, 0, 0);
    else
      inst->forceclose(0);
    EXPECT_EQ(classnum(cls, "state"), 1);
  }
}

TEST_F(Instances, DeferredErrorsRefuseConstructionAndMessages) {
  const fmtref cls = addclass("faulty", kFmtObject);
  addvar(cls, 121, "c");
  method(cls, "$construct", "Set c to c+1");
  method(cls, "$poke", "Set c to c+10");
  std::unique_ptr<appinst> inst(newinst(cls));
  str255 text("the component is missing", kCsetNative);
  inst->seterrcode(4242, &text);
  fldval result;
  EXPECT_TRUE(inst->construct(inst->getloc(), nullptr, 0, result, 0));  // counts as done
  EXPECT_EQ(threadGMvars::current().errcode, 4242);
  EXPECT_EQ(threadGMvars::current().errtext.view(), "the component is missing");
  fldval name;
  name.setchar(str255("$poke", kCsetNative), 0);
  EXPECT_TRUE(inst->customattrib(nullptr, 0, &name, 0, nullptr, nullptr, 0, nullptr));  // taken, not run
  EXPECT_EQ(classnum(cls, "c"), 0);
  inst->seterrcode(0, nullptr);
  // An object nobody constructed is constructed by its first message.
  EXPECT_TRUE(inst->customattrib(nullptr, 0, &name, 0, nullptr, nullptr, 0, nullptr));
  EXPECT_EQ(classnum(cls, "c"), 11);
  EXPECT_TRUE(inst->customattrib(nullptr, 0, &name, 0, nullptr, nullptr, 0, nullptr));
  EXPECT_EQ(classnum(cls, "c"), 21);
}

// ---------------------------------------------------------------- closing groups

// An instance whose destruct closes another instance (as a destruct method
// that closes a neighbour would), and records the order of destruction.
class chained : public appinst {
 public:
  chained(const fmtref& cls, std::vector<std::string>* log, const char* tag)
      : appinst(cls, nullptr, nullptr, 0, nullptr), mLog(log), mTag(tag) {}
  void destruct(uchar withFields) override {
    if (getflags() & kDestructed) return;
    appinst::destruct(withFields);
    mLog->push_back(mTag);
    if (mVictim && isvalid(mVictim, mVictimUnq, 0, 0)) mVictim->forceclose(1);
  }
  void victim(appinst* v) {
    mVictim = v;
    mVictimUnq = v->ident();
  }

 private:
  std::vector<std::string>* mLog;
  std::string mTag;
  appinst* mVictim = nullptr;
  int32_t mVictimUnq = 0;
};

TEST_F(Instances, ClosingALibraryGoesOnAfterADestructClosedTheNextInstance) {
  const fmtref win = addclass("win", kFmtWindow);
  const fmtref obj = addclass("obj", kFmtObject);
  const fmtref table = addclass("tab", kFmtTable);
  const fmtref job = addclass("job", kFmtTask);
  const fmtref remote = addclass("rt", kFmtRemoteTask);
  std::vector<std::string> log;
  auto* o1 = new chained(obj, &log, "o1");
  auto* t1 = new chained(table, &log, "t1");
  auto* w1 = new chained(win, &log, "w1");
  auto* o2 = new chained(obj, &log, "o2");
  auto* o3 = new chained(obj, &log, "o3");
  auto* j1 = new chained(job, &log, "j1");
  auto* r1 = new chained(remote, &log, "r1");
  auto* w2 = new chained(win, &log, "w2");
  (void)o1, (void)t1, (void)w1, (void)j1, (void)r1, (void)w2;
  o2->victim(o3);  // o2's destruct closes o3, the next in the walk
  appinst::closeall(lib.get(), 1, 1);
  // Remote tasks, tasks and windows newest first; then all but tables, then
  // tables.
  EXPECT_EQ(log, (std::vector<std::string>{"r1", "j1", "w2", "w1", "o1", "o2", "o3", "t1"}));
  EXPECT_EQ(appinst::count(), 0);
}

TEST_F(Instances, ClosingByClassOrTaskTakesOnlyThoseInstances) {
  const fmtref base = addclass("base", kFmtWindow);
  const fmtref sub = addclass("sub", kFmtWindow, "base");
  const fmtref other = addclass("other", kFmtWindow);
  const fmtref job = addclass("job", kFmtTask);
  appinst* task = newinst(job);
  appinst* a = newinst(sub);
  appinst* b = newinst(other, nullptr, 0, task);
  appinst* c = newinst(base, nullptr, 0, task);
  const int32_t ua = a->ident(), ub = b->ident(), uc = c->ident(), ut = task->ident();
  appinst::closeall(base, 1, 1);  // at any level
  EXPECT_FALSE(appinst::isvalid(a, ua, 0, 0));
  EXPECT_FALSE(appinst::isvalid(c, uc, 0, 0));
  EXPECT_TRUE(appinst::isvalid(b, ub, 0, 0));
  appinst::closeall(task, 1, 1);  // not the task itself
  EXPECT_FALSE(appinst::isvalid(b, ub, 0, 0));
  EXPECT_TRUE(appinst::isvalid(task, ut, 0, 0));
  // Before the data manager goes, everything goes, library by library.
  tqappfile memory;
  ASSERT_EQ(instfmt::newclass(&memory, 5, kFmtObject, str255("mem", kCsetNative)), 0);
  newinst(fmtref{&memory, 5});
  newinst(other);
  appinst::closeAllBeforeDmcDisconnect();
  EXPECT_EQ(appinst::count(), 0);
}

TEST_F(Instances, MessagesAndMethodTestsLookDownTheLevels) {
  const fmtref base = addclass("base", kFmtWindow);
  const fmtref sub = addclass("sub", kFmtWindow, "base");
  addvar(base, 121, "runs");
  method(base, "$construct", "Set runs to runs+1");
  method(base, "$destruct", "");
  std::unique_ptr<appinst> inst(newinst(sub));
  EXPECT_TRUE(inst->hascustom(0, kMsgConstruct, 1));   // the base level's
  EXPECT_TRUE(inst->hascustom(0, kMsgDestruct, 0));
  EXPECT_FALSE(inst->hascustom(0, kMsgDestruct, 1));   // its lines are empty
  EXPECT_FALSE(inst->hascustom(0, kMsgCanClose, 0));
  fldval name;
  name.setchar(str255("$construct", kCsetNative), 0);
  EXPECT_TRUE(inst->customattrib(nullptr, 0, &name, 0, nullptr, nullptr, 0, nullptr));
  EXPECT_EQ(classnum(base, "runs"), 1);
  name.setchar(str255("$none", kCsetNative), 0);
  EXPECT_FALSE(inst->customattrib(nullptr, 0, &name, 0, nullptr, nullptr, 0, nullptr));
  // Sent to the superclass level itself, the walk starts there.
  EXPECT_TRUE(inst->getnext()->customattrib(kMsgConstruct));
  EXPECT_EQ(classnum(base, "runs"), 2);
}

TEST_F(Instances, AWatcherSeesItsInstanceGo) {
  const fmtref cls = addclass("brief", kFmtWindow);
  appinst* a = newinst(cls);
  appinst* b = newinst(cls);
  instDestroyNotify wa(a), wb(b);
  a->forceclose(0);
  EXPECT_FALSE(wa.alive());
  EXPECT_TRUE(wb.alive());
  a = newinst(cls);
  b->forceclose(1);
  EXPECT_FALSE(wb.alive());
}

TEST_F(Instances, ForceCloseDuringConstructionEndsTheConstructSequence) {
  // An instance closed from inside its construct message: the construct
  // sequence notices and answers false.
  class selfclosing : public appinst {
   public:
    explicit selfclosing(const fmtref& cls) : appinst(cls, nullptr, nullptr, 0, nullptr) {}
    using appinst::customattrib;
    bool customattrib(tqitemref*, short, fldval*, short attnum, const locptype*, uchar*, int32_t,
                      fldval*) override {
      if (attnum == kMsgConstruct) forceclose(mDestruct);
      return true;
    }
    uchar mDestruct = 0;
  };
  const fmtref cls = addclass("oops", kFmtWindow);
  for (uchar destruct : {0, 1}) {
    auto* inst = new selfclosing(cls);
    inst->mDestruct = destruct;
    const int32_t unq = inst->ident();
    fldval result;
    EXPECT_FALSE(inst->construct(inst->getloc(), nullptr, 0, result, 0));
    EXPECT_FALSE(appinst::isvalid(inst, unq, 0, 0));
  }
}

}  // namespace
}  // namespace libtest
