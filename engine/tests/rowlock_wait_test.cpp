// Record locks between method stacks of one process, with the real wait:
// a stack that waits for a lock gives up the execution turn, so that the
// stack holding the lock runs, lets it go, and the waiter takes it; one
// that does not wait fails at once, and a stack never waits for itself.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "data/dbase.h"
#include "data/dfengine.h"
#include "data/dmanager.h"
#include "data/slotdir.h"
#include "data/tests/open_fixture.h"
#include "data/tqindex.h"
#include "data/tqslot.h"
#include "engine/stacks.h"
#include "engine/tstack.h"
#include "platform/qfile.h"

namespace {

using namespace opentest;

std::mutex gLogLock;
std::vector<std::string> gLog;

void log(const std::string& s) {
  std::lock_guard<std::mutex> lk(gLogLock);
  gLog.push_back(s);
}

std::vector<std::string> logged() {
  std::lock_guard<std::mutex> lk(gLogLock);
  return gLog;
}

// A command that runs a step of the test on the stack that executes it.
struct step : tqcmd {
  explicit step(std::function<void(tqcSstack*)> f) : tqcmd(35), work(std::move(f)) {}
  void exec() override {
    work(tqcSstack::getStackForCurrentThread());
    delete this;
  }
  std::function<void(tqcSstack*)> work;
};

class RowLockWait : public openfx {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(csetclass::initialise(), 0); }

  void SetUp() override {
    openfx::SetUp();
    // The real wait, not the fixture's quick one.
    qfile::setwaitsemproc(nullptr);
    made = mainStack == nullptr;
    stacksStart();
    mainStack->makeCurrent(0);
    gLog.clear();
  }
  void TearDown() override {
    tqcTstack::destructStacks();
    mainStack->makeCurrent(0);
    mainStack->forceclear();
    if (made) stacksEnd();
    rows.clear();
    trs.clear();
    if (db) man->deldbase(db, 0);
    db = nullptr;
    openfx::TearDown();
  }

  // n thread stacks, each on a thread of its own.
  std::vector<tqcTstack*> pool(int n) {
    tqcTstack::smServing = true;
    std::vector<tqcTstack*> out;
    for (int i = 0; i < n; ++i) {
      short err = 0;
      out.push_back(new tqcTstack(err));
      EXPECT_EQ(err, 0);
    }
    return out;
  }

  // A data file with one slot of two records, opened for one user or
  // several.
  void makefile(uchar multi, const std::string& name = "w.df1") {
    ASSERT_EQ(create(name), 0);
    ASSERT_EQ(opendb(name, db, multi), 0);
    tqtrans* tr = newtrans(nullptr);
    short err = 0;
    rdeftype* def = new rdeftype(err);
    def->setname(1, str255("name", kCsetNative));
    finfotype f;
    f.type = kCharacter;
    f.length = 30;
    def->setfinfo(1, f);
    def->buildnameind();
    str255 slotname("things", kCsetNative);
    slot = db->newslot(tr, slotname, def, 0, 0);
    delete def;
    ASSERT_NE(slot, nullptr);
    crbtype* row = newrow(tr);
    for (int i = 1; i <= 2; ++i) {
      row->recset(0);
      fldval v;
      v.setchar(str255(("thing" + std::to_string(i)).c_str(), kCsetNative), 0);
      row->putfval(1, v);
      ASSERT_EQ(slot->insert(tr, row, 1, 0), 0);
    }
    ASSERT_EQ(tr->finish(1, 0, 1), 0);
  }
  // A transaction whose lock owner is a method stack.
  tqtrans* newtrans(tqcSstack* owner) {
    trs.push_back(std::make_unique<tqtrans>(man.get(), client, nullptr, nullptr));
    trs.back()->setowner(owner);
    return trs.back().get();
  }
  // A row on record 1.
  crbtype* newrow(tqtrans* tr, bool onfirst = false) {
    short err = 0;
    rows.push_back(std::make_unique<crbtype>(tr, slot, err, nullptr));
    EXPECT_EQ(err, 0);
    crbtype* row = rows.back().get();
    if (onfirst) {
      uchar key[4];
      ctoxlongC(1, key);
      EXPECT_EQ(slot->find(4, tr, row, kFirstUserIndex, 1, key, 4), tqindex::kExact);
    }
    return row;
  }

  bool made = false;
  tqdbase* db = nullptr;
  tqslot* slot = nullptr;
  std::vector<std::unique_ptr<tqtrans>> trs;
  std::vector<std::unique_ptr<crbtype>> rows;
};

// Stack A locks the record and hands its turn on; stack B waits for the
// lock; A goes on, lets the lock go and ends; B takes the lock. The wait
// must give B's turn back to A, or neither could ever go on.
TEST_F(RowLockWait, AWaitingThreadStackLetsTheHolderRunAndThenTakesTheLock) {
  for (uchar multi : {0, 1}) {
    SCOPED_TRACE(multi ? "several users" : "one user");
    makefile(multi, multi ? "many.df1" : "one.df1");
    auto stacks = pool(2);
    tqtrans* ta = newtrans(stacks[0]);
    tqtrans* tb = newtrans(stacks[1]);
    crbtype* a = newrow(ta, true);
    crbtype* b = newrow(tb, true);
    std::atomic<int> bresult{-1};
    ASSERT_EQ(tqcTstack::threadedPush(new step([&](tqcSstack* self) {
                                        EXPECT_TRUE(a->reclock(ta, 0, 0, 0));
                                        log("A locked");
                                        // B gets its work now, so that it runs only while A holds the lock.
                                        stacks[1]->queue1(new step([&](tqcSstack*) {
                                                            log("B waits");
                                                            bresult = b->reclock(tb, 1, 0, 0) ? 1 : 0;
                                                            log("B locked");
                                                          }),
                                                          nullptr);
                                        self->maybeYield(1);
                                        log("A releases");
                                        a->recunlock(ta, 0);
                                      }),
                                      0, 0),
              stacks[0]);
    tqcTstack::runStacks();
    EXPECT_EQ(logged(), (std::vector<std::string>{"A locked", "B waits", "A releases", "B locked"}));
    EXPECT_EQ(bresult, 1);
    EXPECT_EQ(tb->geterr(), 0);
    EXPECT_EQ(b->lockowner(), stacks[1]);
    EXPECT_EQ(a->lockowner(), nullptr);
    b->recunlock(tb, 0);
    tqcTstack::destructStacks();
    rows.clear();
    trs.clear();
    man->deldbase(db, 0);
    db = nullptr;
    gLog.clear();
  }
}

// The main stack waits for a lock a thread stack holds: the thread stack
// gets the turn, lets the lock go, and the main stack takes it.
TEST_F(RowLockWait, TheMainStackWaitingLetsAThreadStackRun) {
  makefile(1);
  auto stacks = pool(1);
  tqtrans* tt = newtrans(stacks[0]);
  tqtrans* tm = newtrans(mainStack);
  crbtype* held = newrow(tt, true);
  crbtype* mine = newrow(tm, true);
  tqcTstack::threadedPush(new step([&](tqcSstack* self) {
                            EXPECT_TRUE(held->reclock(tt, 0, 0, 0));
                            log("thread locked");
                            // The main stack has work: it takes the next turn.
                            {
                              threadCritical crit;
                              mainStack->ready = 1;
                            }
                            self->maybeYield(1);
                            log("thread releases");
                            held->recunlock(tt, 0);
                          }),
                          0, 0);
  tqcTstack::selectCurstack(1);
  while (tqcSstack::getExecutingStack() != mainStack) mainStack->haltThread(1);
  {
    threadCritical crit;
    mainStack->ready = 0;
  }
  log("main waits");
  // Without waiting: at once 1028.
  EXPECT_FALSE(mine->reclock(tm, 0, 0, 0));
  EXPECT_EQ(tm->geterr(), 1028);
  tm->clearerr();
  EXPECT_TRUE(mine->reclock(tm, 1, 0, 0));
  log("main locked");
  EXPECT_EQ(logged(),
            (std::vector<std::string>{"thread locked", "main waits", "thread releases", "main locked"}));
  EXPECT_EQ(mine->lockowner(), mainStack);
  EXPECT_EQ(tqcSstack::getExecutingStack(), mainStack);
  mine->recunlock(tm, 0);
}

// Without waiting another stack fails at once; a stack that holds the
// record through one row gets 1231 through another, with or without wait,
// and never waits for itself.
TEST_F(RowLockWait, NoWaitFailsAtOnceAndAStackNeverWaitsForItself) {
  makefile(1);
  auto stacks = pool(2);
  tqtrans* ta = newtrans(stacks[0]);
  tqtrans* tb = newtrans(stacks[1]);
  crbtype* a = newrow(ta, true);
  crbtype* a2 = newrow(ta, true);
  crbtype* b = newrow(tb, true);
  struct outcome {
    bool locked;
    short err;
  };
  outcome nowait{true, 0}, self0{true, 0}, self1{true, 0};
  tqcTstack::threadedPush(new step([&](tqcSstack*) {
                            EXPECT_TRUE(a->reclock(ta, 0, 0, 0));
                            stacks[1]->queue1(new step([&](tqcSstack*) {
                                                nowait = {b->reclock(tb, 0, 0, 0), tb->geterr()};
                                              }),
                                              nullptr);
                            // Same stack, another row: with and without wait.
                            self0 = {a2->reclock(ta, 0, 0, 0), ta->geterr()};
                            ta->clearerr();
                            self1 = {a2->reclock(ta, 1, 0, 0), ta->geterr()};
                            ta->clearerr();
                          }),
                          0, 0);
  tqcTstack::runStacks();
  EXPECT_FALSE(nowait.locked);
  EXPECT_EQ(nowait.err, 1028);
  EXPECT_FALSE(self0.locked);
  EXPECT_EQ(self0.err, 1231);
  EXPECT_FALSE(self1.locked);
  EXPECT_EQ(self1.err, 1231);
  EXPECT_EQ(a->lockowner(), stacks[0]);
  EXPECT_EQ(b->lockowner(), nullptr);
  a->recunlock(ta, 0);
}

// Two transactions of one method stack that name no owner lock for their
// stack: the second gets 1231 at once instead of waiting for itself.
TEST_F(RowLockWait, TwoTransactionsOfOneStackNeverWaitForEachOther) {
  makefile(0);
  trs.push_back(std::make_unique<tqtrans>(man.get(), client, mainStack, nullptr));
  tqtrans* first = trs.back().get();
  trs.push_back(std::make_unique<tqtrans>(man.get(), client, mainStack, nullptr));
  tqtrans* second = trs.back().get();
  crbtype* a = newrow(first, true);
  crbtype* b = newrow(second, true);
  ASSERT_TRUE(a->reclock(first, 0, 0, 0));
  EXPECT_EQ(a->lockowner(), mainStack);
  EXPECT_FALSE(b->reclock(second, 1, 0, 0));
  EXPECT_EQ(second->geterr(), 1231);
  a->recunlock(first, 0);
}

}  // namespace
