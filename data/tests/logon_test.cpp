// Several processes on one multi-user data file: logging on, seeing the
// other users, the position of a process that ended without logging off,
// the data lock between processes, single-user mode, and changing the
// sharing mode. Every actor is a process of its own (the test process opens
// nothing itself, so that no open file is inherited by a child).

#include "data/tests/open_fixture.h"

namespace {

using namespace opentest;

class Logon : public openfx {
 protected:
  // The folder as a child names it.
  filevref_struct here() const { return qfile::getVrefFromPath(dir.string()); }
};

TEST_F(Logon, TwoProcessesLogOnAndAnEndedProcesssPositionIsFreeAgain) {
  makefile("u.df1");
  pipesig fromA, toA, fromB, toB, fromC;
  const pid_t a = spawn([&] {
    proc p;
    tqdbase* db = nullptr;
    if (p.err || p.open("u.df1", here(), db, 1) != 0) return false;
    fromA.send(db->usernumber());
    toA.wait();
    ::_exit(0);  // ends without closing or logging off
    return true;
  });
  const int32_t userA = fromA.wait();
  EXPECT_GE(userA, 1);
  const pid_t b = spawn([&] {
    proc p;
    tqdbase* db = nullptr;
    if (p.err || p.open("u.df1", here(), db, 1) != 0) return false;
    fromB.send(db->usernumber());
    fromB.send(db->setoneuser(p.client, nullptr));  // the other process is logged on
    toB.wait();
    fromB.send(db->setoneuser(p.client, nullptr));  // alone now
    db->clearoneuser(nullptr, 1);
    toB.wait();
    return true;
  });
  const int32_t userB = fromB.wait();
  EXPECT_GE(userB, 1);
  EXPECT_NE(userA, userB);
  EXPECT_EQ(fromB.wait(), 1);
  toA.send();
  EXPECT_TRUE(succeeded(a));
  toB.send();
  EXPECT_EQ(fromB.wait(), 0);
  // The position the ended process held is taken again.
  const pid_t c = spawn([&] {
    proc p;
    tqdbase* db = nullptr;
    if (p.err || p.open("u.df1", here(), db, 1) != 0) return false;
    fromC.send(db->usernumber());
    return true;
  });
  EXPECT_EQ(fromC.wait(), userA);
  EXPECT_TRUE(succeeded(c));
  toB.send();
  EXPECT_TRUE(succeeded(b));
}

TEST_F(Logon, OnlyTheOnlyUserClearsTheUniqueLocksLeftBehind) {
  makefile("q.df1");
  const filptr record{1, 7, 3};
  pipesig fromA, toA, fromB, toB;
  // Locks a record, then ends without unlocking it.
  const pid_t a = spawn([&] {
    proc p;
    tqdbase* db = nullptr;
    if (p.err || p.open("q.df1", here(), db, 1) != 0) return false;
    auto tr = p.trans();
    fromA.send(db->unqlocks()->recsetsem(tr.get(), record, 0) ? 1 : 0);
    toA.wait();
    ::_exit(0);
    return true;
  });
  ASSERT_EQ(fromA.wait(), 1);
  // Opens while A is on: the table is left as it is, the record is locked.
  const pid_t b = spawn([&] {
    proc p;
    tqdbase* db = nullptr;
    if (p.err || p.open("q.df1", here(), db, 1) != 0) return false;
    auto tr = p.trans();
    const bool got = db->unqlocks()->recsetsem(tr.get(), record, 0);
    fromB.send(got ? 1 : 0);
    fromB.send(tr->geterr());  // 1028 is not recorded
    toB.wait();
    return true;
  });
  EXPECT_EQ(fromB.wait(), 0);
  EXPECT_EQ(fromB.wait(), 0);
  toA.send();
  EXPECT_TRUE(succeeded(a));
  // A process that opens while B is on is not the only user either.
  auto tryrecord = [&](pipesig& out) {
    return spawn([&] {
      proc p;
      tqdbase* db = nullptr;
      if (p.err || p.open("q.df1", here(), db, 1) != 0) return false;
      auto tr = p.trans();
      out.send(db->unqlocks()->recsetsem(tr.get(), record, 0) ? 1 : 0);
      return true;
    });
  };
  pipesig fromC, fromD;
  const pid_t c = tryrecord(fromC);
  EXPECT_EQ(fromC.wait(), 0);
  EXPECT_TRUE(succeeded(c));
  toB.send();
  EXPECT_TRUE(succeeded(b));
  // Alone: the locks A left behind are gone.
  const pid_t d = tryrecord(fromD);
  EXPECT_EQ(fromD.wait(), 1);
  EXPECT_TRUE(succeeded(d));
}

TEST_F(Logon, TheDataLockIsHeldByOneProcessAtATime) {
  makefile("d.df1");
  pipesig fromA, toA, fromB, toB;
  const pid_t a = spawn([&] {
    proc p;
    tqdbase* db = nullptr;
    if (p.err || p.open("d.df1", here(), db, 1) != 0) return false;
    fromA.send(1);
    toA.wait();
    auto tr = p.trans();
    fromA.send(db->datalock(tr.get(), 1) ? 1 : 0);
    toA.wait();
    tr->finish(0, 0, 1);
    fromA.send(db->lockholder() == nullptr ? 1 : 0);
    toA.wait();
    return true;
  });
  ASSERT_EQ(fromA.wait(), 1);
  const pid_t b = spawn([&] {
    proc p;
    tqdbase* db = nullptr;
    if (p.err || p.open("d.df1", here(), db, 1) != 0) return false;
    fromB.send(1);
    toB.wait();
    auto tr = p.trans();
    fromB.send(db->datalock(tr.get(), 0) ? 1 : 0);
    fromB.send(tr->geterr());
    tr->clearerr();
    answers::reset();
    answers::cancelAfter = 2;  // the user gives up the third wait
    fromB.send(db->datalock(tr.get(), 1) ? 1 : 0);
    fromB.send(tr->geterr());
    fromB.send(answers::waits);
    tr->clearerr();
    toB.wait();
    answers::reset();
    fromB.send(db->datalock(tr.get(), 1) ? 1 : 0);
    tr->finish(0, 0, 1);
    return true;
  });
  ASSERT_EQ(fromB.wait(), 1);
  toA.send();
  ASSERT_EQ(fromA.wait(), 1);
  toB.send();
  EXPECT_EQ(fromB.wait(), 0);
  EXPECT_EQ(fromB.wait(), 1028);
  EXPECT_EQ(fromB.wait(), 0);
  EXPECT_EQ(fromB.wait(), 1028);
  EXPECT_EQ(fromB.wait(), 3);
  toA.send();
  EXPECT_EQ(fromA.wait(), 1);
  toB.send();
  EXPECT_EQ(fromB.wait(), 1);
  EXPECT_TRUE(succeeded(b));
  toA.send();
  EXPECT_TRUE(succeeded(a));
}

TEST_F(Logon, ALogonWaitsWhileAnotherProcessHoldsSingleUserMode) {
  makefile("s.df1");
  pipesig fromA, toA, fromB, toB;
  const pid_t a = spawn([&] {
    proc p;
    tqdbase* db = nullptr;
    if (p.err || p.open("s.df1", here(), db, 1) != 0) return false;
    fromA.send(db->setoneuser(p.client, nullptr));
    toA.wait();
    db->clearoneuser(nullptr, 1);
    fromA.send(1);
    toA.wait();
    return true;
  });
  ASSERT_EQ(fromA.wait(), 0);
  const pid_t b = spawn([&] {
    proc p;
    if (p.err) return false;
    answers::reset();
    answers::cancelAfter = 3;
    tqdbase* db = nullptr;
    fromB.send(p.open("s.df1", here(), db, 1));
    fromB.send(p.man->firstdbase() == nullptr ? 1 : 0);  // nothing is left open
    toB.wait();
    answers::reset();
    fromB.send(p.open("s.df1", here(), db, 1));
    return true;
  });
  EXPECT_EQ(fromB.wait(), 1028);
  EXPECT_EQ(fromB.wait(), 1);
  toA.send();
  EXPECT_EQ(fromA.wait(), 1);
  toB.send();
  EXPECT_EQ(fromB.wait(), 0);
  EXPECT_TRUE(succeeded(b));
  toA.send();
  EXPECT_TRUE(succeeded(a));
}

TEST_F(Logon, TheSharingModeChangesWithoutReopeningAndAFailureIsTheCallersError) {
  makefile("m.df1");
  pipesig fromA, toA;
  auto tryopen = [&] {
    pipesig out;
    const pid_t pid = spawn([&] {
      proc p;
      tqdbase* db = nullptr;
      out.send(p.open("m.df1", here(), db, 1));
      return true;
    });
    const int32_t err = out.wait();
    EXPECT_TRUE(succeeded(pid));
    return err;
  };
  const pid_t a = spawn([&] {
    proc p;
    tqdbase* db = nullptr;
    if (p.err || p.open("m.df1", here(), db, 0) != 0) return false;
    auto* chan = new tqchan(p.client, db, 0);
    fromA.send(1);
    toA.wait();
    fromA.send(chan->muflagchanged(p.client, 1));
    fromA.send(db->usernumber());
    toA.wait();
    fromA.send(chan->muflagchanged(p.client, 0));  // another user is on
    fromA.send(chan->multiuser());
    toA.wait();
    fromA.send(chan->muflagchanged(p.client, 0));
    fromA.send(db->ismultiuser());
    fromA.send(db->usernumber());
    toA.wait();
    delete chan;
    return true;
  });
  ASSERT_EQ(fromA.wait(), 1);
  EXPECT_EQ(tryopen(), 1204);  // held exclusively
  toA.send();
  EXPECT_EQ(fromA.wait(), 0);
  EXPECT_GE(fromA.wait(), 1);  // logged on
  // A second user that stays on while A tries to leave multi-user mode.
  pipesig fromB, toB;
  const pid_t b = spawn([&] {
    proc p;
    tqdbase* db = nullptr;
    fromB.send(p.open("m.df1", here(), db, 1));
    toB.wait();
    return true;
  });
  EXPECT_EQ(fromB.wait(), 0);
  toA.send();
  EXPECT_EQ(fromA.wait(), 1028);
  EXPECT_EQ(fromA.wait(), 1);
  toB.send();
  EXPECT_TRUE(succeeded(b));
  toA.send();
  EXPECT_EQ(fromA.wait(), 0);
  EXPECT_EQ(fromA.wait(), 0);
  EXPECT_EQ(fromA.wait(), 0);
  EXPECT_EQ(tryopen(), 1204);  // exclusive again
  toA.send();
  EXPECT_TRUE(succeeded(a));
  EXPECT_EQ(tryopen(), 0);     // closed
}

TEST_F(Logon, ALogonThatFailsLeavesTheFileUnsharedAndIsTheCallersError) {
  makefile("f.df1");
  // Nothing forks here: the open files of this process are its own.
  tqdbase* db = nullptr;
  ASSERT_EQ(opendb("f.df1", db, 0), 0);
  auto* chan = new tqchan(client, db, 0);
  // The first logon makes the logon block: its write fails.
  qfile::setfault(qfilefault{1, 1});
  EXPECT_NE(chan->muflagchanged(client, 1), 0);
  qfile::clearfault();
  EXPECT_EQ(chan->multiuser(), 0);
  EXPECT_EQ(db->ismultiuser(), 0);
  EXPECT_EQ(db->usernumber(), 0);
  EXPECT_EQ(db->lockholder(), nullptr);
  // Still this process's alone: another open of the file is refused.
  qfile other;
  EXPECT_EQ(other.open(nm("f.df1").view(), folder, 0, 0), 1204);
  // The program goes on, and the change works once the disk does.
  EXPECT_EQ(chan->muflagchanged(client, 1), 0);
  EXPECT_EQ(chan->multiuser(), 1);
  EXPECT_GE(db->usernumber(), 1);
  ASSERT_EQ(other.open(nm("f.df1").view(), folder, 0, 0), 0);
  other.close();
  delete chan;
  EXPECT_EQ(man->firstdbase(), nullptr);
}

}  // namespace
