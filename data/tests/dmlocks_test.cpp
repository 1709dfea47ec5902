// Record locks of prepared transactions between processes: every test but
// the flush ones forks another user of the same shared data file and drives
// it through a pipe, because locks of one process never refuse that process.
// Also the flush setting of a finish.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/iface/dmvars.h"
#include "core/iface/gmvars.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "data/dbase.h"
#include "data/dfengine.h"
#include "data/dmanager.h"
#include "data/dmclient.h"
#include "data/journal.h"
#include "data/tqchan.h"
#include "data/unqlocks.h"
#include "platform/qfile.h"
#include "platform/tests/tempdir.h"
#include "platform/tests/zmdsstub.h"

namespace {

// people: name (indexed), code. towns: town (indexed), size.
enum : short { kName = 1, kCode = 2 };
enum : short { kTown = 1, kSize = 2 };
constexpr int32_t kPeople = 5;
constexpr int32_t kTowns = 6;
constexpr int32_t kPeople2 = 7;  // people of the second data file

rdeftype* keyeddef(const char* key, const char* other) {
  short err = 0;
  auto* d = new rdeftype(err);
  d->setname(1, str255(key, kCsetNative));
  finfotype k;
  k.type = kCharacter;
  k.length = 30;
  d->setfinfo(1, k);
  d->setname(2, str255(other, kCsetNative));
  finfotype n;
  n.type = kInteger;
  d->setfinfo(2, n);
  d->setind(1, 1, 0, 0, 0, 0, 0);
  d->buildnameind();
  return d;
}

// The client layer uses a stack only as the key of its instance table and
// the owner of its record locks.
struct fakestack {
  int dummy = 0;
  tqcSstack* ptr() { return reinterpret_cast<tqcSstack*>(this); }
};

std::atomic<int32_t> gWaits{0};

// Another process's lock is waited for a millisecond a try here.
bool shortwait() {
  ++gWaits;
  ::usleep(1000);
  return true;
}

// One user of data files: its own client, a channel per file, one
// transaction of its stack, and the file classes people and towns on the
// first file (people also on the second file, when open).
struct session {
  tqclient* client = nullptr;
  tqchan* chan = nullptr;
  tqchan* chan2 = nullptr;
  tqtrans* tr = nullptr;
  tqtrans* saved = nullptr;
  fakestack stack;
  locptype loc{};

  short open(const std::string& path, uchar multiuser, const std::string& path2 = {}) {
    if (short err = dmConnect(client)) return err;
    if (short err = client->addchan(chan, str255(path.c_str(), kCsetPlatform), filevref_struct{}, multiuser, 0, 0,
                                    nullptr))
      return err;
    if (!path2.empty())
      if (short err = client->addchan(chan2, str255(path2.c_str(), kCsetPlatform), filevref_struct{}, multiuser, 0,
                                      0, nullptr))
        return err;
    dmcSetmainstack(stack.ptr());
    if (short err = client->addtrans(tr, stack.ptr(), nullptr)) return err;
    saved = threadDMvars::current().currtrans;
    threadDMvars::current().currtrans = tr;
    short err = declare(kPeople, "people", keyeddef("name", "code"), chan);
    if (!err) err = declare(kTowns, "towns", keyeddef("town", "size"), chan);
    if (!err && chan2) err = declare(kPeople2, "people", keyeddef("name", "code"), chan2);
    return err;
  }
  void close() {
    if (!client) return;
    client->closestack(stack.ptr());
    threadDMvars::current().currtrans = saved;
    while (client->transs()) client->deltrans(client->transs());
    if (chan2) client->delchan(nullptr, chan2);
    if (chan) client->delchan(nullptr, chan);
    dmcSetmainstack(nullptr);
    dmDisconnect(client);
    client = nullptr;
  }
  short declare(int32_t fn, const char* name, rdeftype* def, tqchan* on) {
    if (short err = client->setfileno(tr, loc, fn, str255(name, kCsetNative), kDmdReadWrite, on, 1)) return err;
    tqclf* c = client->findclf(tr, loc, fn);
    if (!c) return 1;
    c->setffmt(def);
    return 0;
  }
  fldfnxn ref(int32_t fn, int16_t xn) {
    fldfnxn f;
    f.set(loc, fn, xn);
    return f;
  }
  short put(int32_t fn, int16_t xn, const std::string& s) {
    fldval v;
    v.setchar(str255(s.c_str(), kCsetNative), 0);
    fldfnxn f = ref(fn, xn);
    return tr->putfval(f, v, 1);
  }
  short put(int32_t fn, int16_t xn, int32_t n) {
    fldval v;
    v.setlong(n);
    fldfnxn f = ref(fn, xn);
    return tr->putfval(f, v, 1);
  }
  int32_t number(int32_t fn, int16_t xn) {
    fldval v;
    fldfnxn f = ref(fn, xn);
    tr->getfval(f, kInteger, 0, v);
    return v.getlong();
  }
  // Makes the record with key k the file's current one: 21 when found.
  short find(int32_t fn, const std::string& key) {
    fldfnxn f = ref(fn, 1);
    fldval v;
    v.setchar(str255(key.c_str(), kCsetNative), 0);
    return tr->singlefind(f, 0, &v, 0);
  }
  // Inserts records with keys k and numbers n, committed.
  short insert(int32_t fn, const std::string& key, int32_t n) {
    if (short err = tr->start(1)) return err;
    fldfnxn f = ref(fn, 1);
    dmcClearsval(f);
    short err = put(fn, 1, key);
    if (!err) err = put(fn, 2, n);
    if (!err) err = tr->updaterec(1, f, 0, 0, 0);
    const short fin = tr->finish(err ? 0 : 1, 0, 1);
    return err ? err : fin;
  }
  // Changes the number of the current record, committed.
  short update(int32_t fn, int32_t n) {
    if (short err = tr->start(1)) return err;
    fldfnxn f = ref(fn, 1);
    short err = put(fn, 2, n);
    if (!err) err = tr->updaterec(0, f, 0, 0, 0);
    const short fin = tr->finish(err ? 0 : 1, 0, 1);
    return err ? err : fin;
  }
  filptr position(int32_t fn) {
    filptr at{};
    fldfnxn f = ref(fn, 1);
    tr->getfilptr(f, at);
    return at;
  }
};

// What the other user is asked to do.
enum op : int32_t {
  kFind,          // arg: person number; answers the find's result
  kFindTown,      // arg: 1 york, 2 leeds
  kPrepare,       // arg: wait; answers the result and the number of waits
  kFinish,        // arg: write; answers the result
  kTakeDatalock,  // starts and takes the data lock without waiting; answers 1 when had
  kRetake,        // gives the data lock up and takes it again at once without waiting; answers 1 when had
  kUpdate,        // arg: the current person's new code
  kInsertTown,    // arg: size of a new town "leeds"
  kUpdateTown,    // arg: york's new size
  kLockWaits,     // arg: the bounded number of lock waits
  kTableHolds,    // arg: person number; loads the unique-lock table: 1 when it holds the record, 0 when not
  kFind2,         // arg: person number in the second file
  kState,         // answers prepared and the pending error
};

std::string person(int32_t n) { return "p" + std::to_string(n); }

class SharedLocks : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = maketempdir("dmlocks");
    ASSERT_FALSE(folder.empty());
    path = folder + "/shared.df";
    path2 = folder + "/second.df";
    for (const std::string* p : {&path, &path2}) {
      tqclient* c = nullptr;
      ASSERT_EQ(dmConnect(c), 0);
      ASSERT_EQ(dmCreateDbase(c, str255(p->c_str(), kCsetPlatform), filevref_struct{}, 0, 0, nullptr), 0);
      dmDisconnect(c);
    }
    // people p10 to p50 and the town york in the first file; p10 and p20 in
    // the second.
    session s;
    ASSERT_EQ(s.open(path, 0, path2), 0);
    for (int32_t k = 1; k <= 5; ++k) ASSERT_EQ(s.insert(kPeople, person(10 * k), 10 * k), 0);
    ASSERT_EQ(s.insert(kTowns, "york", 100), 0);
    for (int32_t k = 1; k <= 2; ++k) ASSERT_EQ(s.insert(kPeople2, person(10 * k), 10 * k), 0);
    if (uniquelocks) {
      int32_t slot = 0;
      ASSERT_TRUE(s.tr->getfileslot(s.loc, kPeople, s.chan, slot));
      ASSERT_EQ(s.chan->dbase()->setuniquelock(s.tr, slot, 1), 0);
    }
    s.close();
    qfile::setwaitsemproc(shortwait);
    gWaits = 0;
  }
  void TearDown() override {
    me.close();
    stopother();
    qfile::setwaitsemproc(nullptr);
    dmcSetlockwait(180);
    const std::string cmd = "rm -rf '" + folder + "'";
    (void)!std::system(cmd.c_str());
  }

  // Starts the other user: a process of its own with a session on both
  // files that does what it is asked until the pipe closes.
  void startother() {
    int ask[2], answer[2];
    ASSERT_EQ(::pipe(ask), 0);
    ASSERT_EQ(::pipe(answer), 0);
    child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ask[1]);
      ::close(answer[0]);
      serve(ask[0], answer[1]);
      ::_exit(0);
    }
    ::close(ask[0]);
    ::close(answer[1]);
    toother = ask[1];
    fromother = answer[0];
    // It is ready once it answers.
    ASSERT_EQ(other(kState, 0).second, 0);
  }
  void stopother() {
    if (toother >= 0) ::close(toother);
    if (fromother >= 0) ::close(fromother);
    toother = fromother = -1;
    if (child > 0) {
      int status = 0;
      ::waitpid(child, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    child = -1;
  }
  // The body of APrepareLocksItsOwnCopyOfTheParentsBuffer for one form of
  // prepare.
  void ownedcopy(bool onefile);
  // The body of APrepareAfterTheServerWentAwayAnswersTheFailureWithoutWaiting,
  // with the file's record locks or its lock table.
  void preparelost();
  std::pair<int32_t, int32_t> other(op what, int32_t arg) {
    const int32_t msg[2] = {what, arg};
    int32_t reply[2] = {-1, -1};
    if (::write(toother, msg, sizeof msg) != sizeof msg || ::read(fromother, reply, sizeof reply) != sizeof reply)
      ADD_FAILURE() << "the other user does not answer";
    return {reply[0], reply[1]};
  }

  void serve(int in, int out) {
    session s;
    const short opened = s.open(path, 1, path2);
    qfile::setwaitsemproc(shortwait);
    int32_t msg[2];
    while (::read(in, msg, sizeof msg) == sizeof msg) {
      int32_t reply[2] = {0, 0};
      const int32_t arg = msg[1];
      switch (msg[0]) {
        case kFind: reply[0] = s.find(kPeople, person(arg)); break;
        case kFindTown: reply[0] = s.find(kTowns, arg == 1 ? "york" : "leeds"); break;
        case kPrepare:
          gWaits = 0;
          reply[0] = s.tr->prepare(static_cast<uchar>(arg));
          reply[1] = gWaits;
          break;
        case kFinish: reply[0] = s.tr->finish(static_cast<uchar>(arg), 0, 1); break;
        case kTakeDatalock: reply[0] = s.chan->dbase()->datalock(s.tr, 0) ? 1 : 0; break;
        case kRetake:
          s.tr->finish(0, 0, 1);
          reply[0] = s.chan->dbase()->datalock(s.tr, 0) ? 1 : 0;
          break;
        case kUpdate: reply[0] = s.update(kPeople, arg); break;
        case kInsertTown: reply[0] = s.insert(kTowns, "leeds", arg); break;
        case kUpdateTown:
          reply[0] = s.find(kTowns, "york");
          if (reply[0] == 21) reply[0] = s.update(kTowns, arg);
          break;
        case kLockWaits: dmcSetlockwait(arg); break;
        case kTableHolds: {
          tqunqlocks* unq = s.chan->dbase()->unqlocks();
          if (!unq || s.find(kPeople, person(arg)) != 21) {
            reply[0] = -1;
            break;
          }
          reply[1] = unq->loadlocks(s.tr);
          int32_t at = 0, count = 0;
          reply[0] = reply[1] == 0 && unq->findlock(tqunqlocks::tolong(s.position(kPeople)), at, count) ? 1 : 0;
          unq->droplocks();
          break;
        }
        case kFind2: reply[0] = s.find(kPeople2, person(arg)); break;
        case kState:
          reply[0] = s.tr->prepared();
          reply[1] = opened ? opened : s.tr->geterr();
          break;
      }
      if (::write(out, reply, sizeof reply) != sizeof reply) break;
    }
    s.close();
  }

  std::string folder, path, path2;
  bool uniquelocks = false;
  session me;
  pid_t child = -1;
  int toother = -1, fromother = -1;
};

// Another user's prepared record refuses this user's prepare: at once
// without waiting, after the bounded number of waits with it; neither
// leaves the refused transaction prepared or with an error. Once the
// holder finishes, the record is free and the roles turn.
TEST_F(SharedLocks, APreparedRecordRefusesAnotherUser) {
  startother();
  ASSERT_EQ(me.open(path, 1), 0);
  ASSERT_EQ(me.find(kPeople, "p10"), 21);
  ASSERT_EQ(me.tr->prepare(0), 0);
  // The data lock was only borrowed for the locking.
  EXPECT_EQ(me.chan->dbase()->lockholder(), nullptr);

  ASSERT_EQ(other(kFind, 10).first, 21);
  EXPECT_EQ(other(kPrepare, 0), std::make_pair(int32_t{1028}, int32_t{0}));
  other(kLockWaits, 3);
  EXPECT_EQ(other(kPrepare, 1), std::make_pair(int32_t{1028}, int32_t{3}));
  EXPECT_EQ(other(kState, 0), std::make_pair(int32_t{0}, int32_t{0}));
  // A record of the other file class is not locked.
  ASSERT_EQ(other(kFind, 10).first, 21);
  ASSERT_EQ(other(kFindTown, 1).first, 21);

  EXPECT_EQ(me.tr->finish(0, 0, 1), 0);
  EXPECT_FALSE(me.tr->prepared());
  EXPECT_EQ(other(kPrepare, 0).first, 0);
  EXPECT_EQ(me.tr->prepare(0), 1028);
  EXPECT_FALSE(me.tr->prepared());
  EXPECT_EQ(other(kFinish, 0).first, 0);
  EXPECT_EQ(me.tr->prepare(0), 0);
  me.tr->finish(0, 0, 1);
}

// The data lock is only tried: while the other user holds it, records are
// still locked (at once, without a wait), and the other user, holding it,
// cannot lock them.
TEST_F(SharedLocks, RecordsAreLockedWhileAnotherUserHoldsTheDataLock) {
  startother();
  ASSERT_EQ(me.open(path, 1), 0);
  ASSERT_EQ(me.find(kPeople, "p30"), 21);
  // The slot's record-lock block is made by the first lock, under the data
  // lock (waiting for it): it exists before the other user takes that.
  ASSERT_EQ(me.tr->prepare(0), 0);
  me.tr->finish(0, 0, 1);
  ASSERT_EQ(other(kFind, 30).first, 21);
  ASSERT_EQ(other(kTakeDatalock, 0).first, 1);
  gWaits = 0;
  EXPECT_EQ(me.tr->prepare(1), 0);
  EXPECT_EQ(gWaits, 0);
  EXPECT_EQ(other(kPrepare, 0).first, 1028);
  EXPECT_EQ(other(kFinish, 0).first, 0);
  me.tr->finish(0, 0, 1);
  EXPECT_EQ(other(kPrepare, 0).first, 0);
  other(kFinish, 0);
}

// A user that gives the data lock up and takes it again at once, as a
// writer committing in a loop does, first lets a user that waits for the
// lock take it: the waiter waits for one holding of the lock, never for a
// run of them. The holder takes the lock again once it is free.
TEST_F(SharedLocks, AUserWaitingForTheDataLockGoesBeforeItsHolderTakesItAgain) {
  startother();
  ASSERT_EQ(me.open(path, 1), 0);
  ASSERT_EQ(other(kTakeDatalock, 0).first, 1);
  gWaits = 0;
  // The other user is asked once this user waits; a holder that took the
  // lock again is asked to give it up, so that the wait ends either way.
  int32_t retook = -1;
  std::thread holder([&] {
    while (gWaits == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    retook = other(kRetake, 0).first;
    if (retook != 0) other(kFinish, 0);
  });
  const bool had = me.chan->dbase()->datalock(me.tr, 1);
  holder.join();
  EXPECT_TRUE(had);
  EXPECT_EQ(retook, 0) << "the holder took the lock again before the user that waited";
  me.tr->finish(0, 0, 1);
  EXPECT_EQ(other(kTakeDatalock, 0).first, 1);
  other(kFinish, 0);
}

// A record read before the lock may have been changed by another user
// since: once locked it reads what that user wrote, whether the data lock
// was free for the locking or the other user still holds it.
TEST_F(SharedLocks, ALockedRecordReadsWhatAnotherUserWroteBefore) {
  startother();
  ASSERT_EQ(me.open(path, 1), 0);
  // The slot's record-lock block exists before the data lock is taken away.
  ASSERT_EQ(me.find(kPeople, "p40"), 21);
  ASSERT_EQ(me.tr->prepare(0), 0);
  me.tr->finish(0, 0, 1);
  // Every buffer, or the one file's.
  for (const bool onefile : {false, true})
    for (const int32_t holds : {0, 1}) {
      ASSERT_EQ(me.find(kPeople, "p10"), 21);
      const int32_t was = me.number(kPeople, kCode);
      ASSERT_EQ(other(kFind, 10).first, 21);
      ASSERT_EQ(other(kUpdate, was + 1).first, 0);
      if (holds) {
        ASSERT_EQ(other(kTakeDatalock, 0).first, 1);
      }
      fldfnxn f = me.ref(kPeople, kName);
      ASSERT_EQ(onefile ? me.tr->prepare(f, 0) : me.tr->prepare(0), 0);
      EXPECT_EQ(me.number(kPeople, kCode), was + 1) << "one file: " << onefile << ", data lock held: " << holds;
      me.tr->finish(0, 0, 1);
      if (holds) other(kFinish, 0);
    }
}

// A transaction that has started writing keeps the data lock it holds
// through a prepare; one that has not gives back the lock it borrowed.
TEST_F(SharedLocks, AStartedTransactionKeepsItsDataLock) {
  ASSERT_EQ(me.open(path, 1), 0);
  tqdbase* db = me.chan->dbase();
  ASSERT_EQ(me.find(kPeople, "p10"), 21);
  ASSERT_EQ(me.tr->start(1), 0);
  ASSERT_TRUE(db->datalock(me.tr, 0));
  ASSERT_EQ(me.tr->prepare(0), 0);
  EXPECT_EQ(db->lockholder(), me.tr);
  EXPECT_EQ(me.tr->finish(0, 0, 1), 0);
  EXPECT_EQ(db->lockholder(), nullptr);
  ASSERT_EQ(me.tr->prepare(0), 0);
  EXPECT_EQ(db->lockholder(), nullptr);
  EXPECT_FALSE(me.tr->started());
  me.tr->finish(0, 0, 1);
}

// A transaction that uses its parent's buffer locks a copy of its own that
// stands for the same record; the parent's buffer is left as it was.
TEST_F(SharedLocks, APrepareLocksItsOwnCopyOfTheParentsBuffer) {
  startother();
  ASSERT_EQ(me.open(path, 1), 0);
  ASSERT_EQ(other(kFind, 20).first, 21);
  // Every buffer, or the one file's.
  for (const bool onefile : {false, true}) {
    SCOPED_TRACE(onefile ? "one file" : "every buffer");
    ownedcopy(onefile);
  }
}

void SharedLocks::ownedcopy(bool onefile) {
  ASSERT_EQ(me.find(kPeople, "p20"), 21);
  fldfnxn f = me.ref(kPeople, kName);
  crbtype* parents = dmcGetcrb(f);
  ASSERT_NE(parents, nullptr);
  tqtrans* child = nullptr;
  ASSERT_EQ(me.client->addtrans(child, me.stack.ptr(), me.tr), 0);
  ASSERT_EQ(onefile ? child->prepare(f, 0) : child->prepare(0), 0);
  EXPECT_EQ(other(kPrepare, 0).first, 1028);
  crbtype* own = nullptr;
  ASSERT_TRUE(child->getcrb(f, own, 0, 0, 0));
  EXPECT_NE(own, parents);
  EXPECT_EQ(own->gettrans(), child);
  EXPECT_NE(own->lockowner(), nullptr);
  EXPECT_EQ(parents->lockowner(), nullptr);
  // The same record, read again under the lock.
  EXPECT_EQ(own->currpos().segment, parents->currpos().segment);
  EXPECT_EQ(own->currpos().block, parents->currpos().block);
  EXPECT_EQ(own->currpos().offset, parents->currpos().offset);
  fldval v;
  ASSERT_EQ(child->getfval(f, kCharacter, 0, v), 0);
  str255 name;
  v.getchar(name, 0);
  EXPECT_EQ(std::string(name.view()), "p20");
  EXPECT_EQ(child->finish(0, 0, 1), 0);
  EXPECT_EQ(own->lockowner(), nullptr);
  me.client->deltrans(child);
  EXPECT_EQ(other(kPrepare, 0).first, 0);
  EXPECT_EQ(other(kFinish, 0).first, 0);
}

// A child transaction's prepare that fails (its copy of a record its
// parent holds is the same stack's lock) releases only what it locked: the
// parent's buffers on the channels after the failure keep their locks.
TEST_F(SharedLocks, AFailedPrepareLeavesTheParentsLocks) {
  ASSERT_EQ(me.open(path, 1, path2), 0);
  ASSERT_EQ(me.find(kPeople, "p10"), 21);
  ASSERT_EQ(me.find(kPeople2, "p10"), 21);
  ASSERT_EQ(me.tr->prepare(0), 0);
  fldfnxn first = me.ref(kPeople, kName);
  crbtype* held = dmcGetcrb(first);
  ASSERT_NE(held, nullptr);
  ASSERT_NE(held->lockowner(), nullptr);
  tqtrans* child = nullptr;
  ASSERT_EQ(me.client->addtrans(child, me.stack.ptr(), me.tr), 0);
  EXPECT_EQ(child->prepare(0), 1028);
  EXPECT_FALSE(child->prepared());
  EXPECT_NE(held->lockowner(), nullptr);
  me.client->deltrans(child);
  me.tr->finish(0, 0, 1);
  EXPECT_EQ(held->lockowner(), nullptr);
}

// Prepared records do not keep another user from writing the file: it
// changes and adds records of the same file (not those locked) and this
// user, still holding its lock, reads what it wrote.
TEST_F(SharedLocks, AnotherUserWritesTheFileWhileRecordsAreLocked) {
  startother();
  ASSERT_EQ(me.open(path, 1), 0);
  ASSERT_EQ(me.find(kPeople, "p10"), 21);
  ASSERT_EQ(me.tr->prepare(0), 0);

  EXPECT_EQ(other(kUpdateTown, 250).first, 0);
  EXPECT_EQ(other(kInsertTown, 7).first, 0);
  ASSERT_EQ(other(kFind, 50).first, 21);
  EXPECT_EQ(other(kUpdate, 55).first, 0);

  ASSERT_EQ(me.find(kTowns, "york"), 21);
  EXPECT_EQ(me.number(kTowns, kSize), 250);
  ASSERT_EQ(me.find(kTowns, "leeds"), 21);
  EXPECT_EQ(me.number(kTowns, kSize), 7);
  ASSERT_EQ(me.find(kPeople, "p50"), 21);
  EXPECT_EQ(me.number(kPeople, kCode), 55);
  // The lock on p10 held all along.
  ASSERT_EQ(other(kFind, 10).first, 21);
  EXPECT_EQ(other(kPrepare, 0).first, 1028);
  me.tr->finish(0, 0, 1);
}

// Records are locked channel by channel (the newest channel first): a
// record the other user holds in the first file refuses the prepare after
// the second file's record was locked, and that lock is given back.
TEST_F(SharedLocks, ALockRefusedOnOneChannelReleasesTheOthers) {
  startother();
  ASSERT_EQ(me.open(path, 1, path2), 0);
  ASSERT_EQ(me.client->chans(), me.chan2);
  ASSERT_EQ(other(kFind, 20).first, 21);
  ASSERT_EQ(other(kPrepare, 0).first, 0);
  ASSERT_EQ(me.find(kPeople2, "p10"), 21);
  ASSERT_EQ(me.find(kPeople, "p20"), 21);
  EXPECT_EQ(me.tr->prepare(0), 1028);
  EXPECT_FALSE(me.tr->prepared());
  fldfnxn second = me.ref(kPeople2, kName);
  crbtype* row = dmcGetcrb(second);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->lockowner(), nullptr);
  ASSERT_EQ(other(kFind2, 10).first, 21);
  EXPECT_EQ(other(kPrepare, 0).first, 0);
  EXPECT_EQ(other(kFinish, 0).first, 0);
  EXPECT_EQ(me.tr->prepare(0), 0);
  EXPECT_NE(row->lockowner(), nullptr);
  me.tr->finish(0, 0, 1);
}

// A data server that went away under a user holds no record lock to wait
// for: a prepare, waiting or not, answers the failed request's message at
// once, never "locked by another user" after a wait for nobody.
TEST_F(SharedLocks, APrepareAfterTheServerWentAwayAnswersTheFailureWithoutWaiting) { preparelost(); }

void SharedLocks::preparelost() {
  dmcSetlockwait(3);
  for (const uchar wait : {uchar(0), uchar(1)}) {
    SCOPED_TRACE(wait ? "waiting" : "not waiting");
    auto stub = std::make_unique<zmdsstub::server>(folder);
    const std::string name = stub->name("shared.df");
    ASSERT_EQ(me.open(name, 1), 0);
    ASSERT_EQ(me.find(kPeople, "p10"), 21);
    stub.reset();
    errstring = str255();
    gWaits = 0;
    EXPECT_EQ(me.tr->prepare(wait), 101);
    EXPECT_EQ(gWaits, 0);
    EXPECT_FALSE(me.tr->prepared());
    const std::string reached = "the remote data file " + name + " cannot be reached";
    EXPECT_EQ(std::string(errstring.view()).substr(0, reached.size()), reached);
    me.close();
  }
}

class SharedUniqueLocks : public SharedLocks {
 protected:
  void SetUp() override {
    uniquelocks = true;
    SharedLocks::SetUp();
  }
};

// In unique-lock mode the prepare lists exactly the records it locks in the
// file's table and writes it back at once: the other user finds the key
// there (the table's own lock is free again), is refused that record, and
// can lock every other one, even of the same block. Finishing takes the
// key out.
TEST_F(SharedUniqueLocks, ThePreparedRecordIsListedInTheTable) {
  startother();
  ASSERT_EQ(me.open(path, 1), 0);
  tqunqlocks* unq = me.chan->dbase()->unqlocks();
  ASSERT_NE(unq, nullptr);
  EXPECT_EQ(other(kTableHolds, 10), std::make_pair(int32_t{0}, int32_t{0}));
  ASSERT_EQ(me.find(kPeople, "p10"), 21);
  ASSERT_EQ(me.tr->prepare(0), 0);
  EXPECT_FALSE(unq->loaded());
  EXPECT_EQ(other(kTableHolds, 10), std::make_pair(int32_t{1}, int32_t{0}));
  EXPECT_EQ(other(kTableHolds, 20), std::make_pair(int32_t{0}, int32_t{0}));

  ASSERT_EQ(other(kFind, 10).first, 21);
  EXPECT_EQ(other(kPrepare, 0).first, 1028);
  ASSERT_EQ(other(kFind, 20).first, 21);
  EXPECT_EQ(other(kPrepare, 0).first, 0);
  EXPECT_EQ(other(kTableHolds, 20), std::make_pair(int32_t{1}, int32_t{0}));
  EXPECT_EQ(other(kFinish, 0).first, 0);

  EXPECT_EQ(me.tr->finish(0, 0, 1), 0);
  EXPECT_FALSE(unq->loaded());
  EXPECT_EQ(other(kTableHolds, 10), std::make_pair(int32_t{0}, int32_t{0}));
  ASSERT_EQ(other(kFind, 10).first, 21);
  EXPECT_EQ(other(kPrepare, 0).first, 0);
  other(kFinish, 0);
}

// ---------------------------------------------------------------------------
// The flush setting

// The lock table of a server that went away refuses a prepare the same way.
TEST_F(SharedUniqueLocks, APrepareAfterTheServerWentAwayAnswersTheFailureWithoutWaiting) { preparelost(); }

// A data server that went away under a user of the lock table holds no
// table to wait for: giving back the locks of a prepared transaction ends at
// once, never waiting for the table's lock.
TEST_F(SharedUniqueLocks, LocksAreGivenBackAtOnceAfterTheServerWentAway) {
  auto stub = std::make_unique<zmdsstub::server>(folder);
  ASSERT_EQ(me.open(stub->name("shared.df"), 1), 0);
  ASSERT_EQ(me.find(kPeople, "p10"), 21);
  ASSERT_EQ(me.tr->prepare(0), 0);
  stub.reset();
  gWaits = 0;
  me.tr->finish(0, 0, 1);
  EXPECT_FALSE(me.tr->prepared());
  EXPECT_EQ(gWaits, 0);
  me.close();
}

class FlushSetting : public SharedLocks {
 protected:
  void TearDown() override {
    threadGMvars::current().flushdata = 1;
    SharedLocks::TearDown();
  }
};

// A finish flushes the segment files of the files whose data lock the
// transaction holds when the stack's setting says so (the two-argument
// finish), or when asked (the three-argument one) whatever the setting.
TEST_F(FlushSetting, FinishFlushesAsTheStackSays) {
  ASSERT_EQ(me.open(path, 0, path2), 0);
  tqdbase* db = me.chan->dbase();
  struct row {
    int form;  // 2 or 3 arguments
    uchar setting, asked;
    int32_t flushes;
  };
  const row cases[] = {{2, 1, 0, 1}, {2, 0, 0, 0}, {3, 0, 1, 1}, {3, 1, 0, 0}};
  for (const row& c : cases) {
    threadGMvars::current().flushdata = c.setting;
    ASSERT_EQ(me.tr->start(1), 0);
    ASSERT_TRUE(db->datalock(me.tr, 0));
    const int32_t before = qfile::flushcount();
    EXPECT_EQ(c.form == 2 ? dmcFinishtrans(0, 0) : dmcFinishtrans(0, 0, c.asked), 0);
    EXPECT_EQ(qfile::flushcount() - before, c.flushes) << c.form << " " << int{c.setting} << " " << int{c.asked};
    EXPECT_EQ(db->lockholder(), nullptr);
  }
}

// A commit with the setting clear syncs nothing, not even its journal, and
// still leaves no journal behind; what it wrote owes a sync, which the next
// flush of the file makes once (a flushed commit, a flush of what is owed,
// or the file's close), and a file that owes none is not synced by it.
TEST_F(FlushSetting, AnUnflushedCommitSyncsNothingAndIsSyncedByTheNextFlush) {
  ASSERT_EQ(me.open(path, 0, path2), 0);
  tqdbase* db = me.chan->dbase();
  const std::string journal = db->segfile(1)->ospath() + "-journal";
  auto change = [&](int32_t code) {
    ASSERT_EQ(me.tr->start(1), 0);
    ASSERT_EQ(me.find(kPeople, "p10"), 21);
    ASSERT_EQ(me.put(kPeople, kCode, code), 0);
    fldfnxn f = me.ref(kPeople, kName);
    ASSERT_EQ(me.tr->updaterec(0, f, 0, 0, 0), 0);
  };
  threadGMvars::current().flushdata = 0;
  int32_t before = qfile::flushcount();
  for (int32_t code = 11; code < 14; ++code) {
    change(code);
    EXPECT_EQ(dmcFinishtrans(1, 0), 0);
  }
  EXPECT_EQ(qfile::flushcount(), before);
  // What stays beside the file for the next commit plays back nothing: its
  // header is void.
  if (std::filesystem::exists(journal)) {
    std::ifstream in(journal, std::ios::binary);
    std::string head(24, 'x');
    in.read(head.data(), 24);
    EXPECT_EQ(head, std::string(24, '\0'));
  }
  EXPECT_NE(db->madejournal()->unsynced(), 0);
  // The flush of what is owed syncs the written segment once.
  before = qfile::flushcount();
  EXPECT_EQ(dmcFlushunsynced(), 0);
  EXPECT_EQ(qfile::flushcount() - before, 1);
  EXPECT_EQ(db->madejournal()->unsynced(), 0);
  before = qfile::flushcount();
  EXPECT_EQ(dmcFlushunsynced(), 0);
  EXPECT_EQ(qfile::flushcount(), before);
  // A flushed commit after unflushed ones syncs what they owed too.
  change(14);
  EXPECT_EQ(dmcFinishtrans(1, 0), 0);
  threadGMvars::current().flushdata = 1;
  change(15);
  before = qfile::flushcount();
  EXPECT_EQ(dmcFinishtrans(1, 0), 0);
  EXPECT_GT(qfile::flushcount(), before);
  EXPECT_EQ(db->madejournal()->unsynced(), 0);
  // The close of a file that owes a sync makes it.
  threadGMvars::current().flushdata = 0;
  change(16);
  EXPECT_EQ(dmcFinishtrans(1, 0), 0);
  before = qfile::flushcount();
  me.close();
  EXPECT_GT(qfile::flushcount(), before);
  EXPECT_FALSE(std::filesystem::exists(journal)) << "the close takes the journal away";
  // Every commit is in the file.
  ASSERT_EQ(me.open(path, 0, path2), 0);
  ASSERT_EQ(me.tr->start(1), 0);
  ASSERT_EQ(me.find(kPeople, "p10"), 21);
  EXPECT_EQ(me.number(kPeople, kCode), 16);
  me.tr->finish(0, 0, 1);
}

// A commit syncs the segments it wrote: a flush asked for after it, at the
// finish or with the write-out, syncs none of them again while nothing has
// been written since (that sync would write nothing), and syncs them again
// once something has.
TEST_F(FlushSetting, AFlushAfterACommitSyncsWhatItWroteOnce) {
  ASSERT_EQ(me.open(path, 0, path2), 0);
  threadGMvars::current().flushdata = 0;
  auto change = [&](int32_t code) {
    ASSERT_EQ(me.tr->start(1), 0);
    ASSERT_EQ(me.find(kPeople, "p10"), 21);
    ASSERT_EQ(me.put(kPeople, kCode, code), 0);
    fldfnxn f = me.ref(kPeople, kName);
    ASSERT_EQ(me.tr->updaterec(0, f, 0, 0, 0), 0);
  };
  const std::string other = path + ".other";
  // The syncs of a commit alone; with a flushed finish; with a flushed
  // write-out; of a write-out's commit and a flushed finish after it; the
  // same with a write of another file between the two.
  int32_t syncs[5] = {};
  for (int way = 0; way < 5; ++way) {
    SCOPED_TRACE(way);
    change(30 + way);
    const int32_t before = qfile::flushcount();
    if (way >= 2) {
      EXPECT_EQ(me.tr->writeblks(way == 2 ? 1 : 0), 0);
    }
    if (way == 4) {
      qfile f;
      ASSERT_EQ(f.create(other, filevref_struct{}, 0, 0, 0), 0);
      EXPECT_EQ(f.write("x", 0, 1), 0);
      f.close();
    }
    EXPECT_EQ(dmcFinishtrans(1, 0, way == 1 || way >= 3 ? 1 : 0), 0);
    syncs[way] = qfile::flushcount() - before;
  }
  (void)qfile::deleetpath(other);
  // The commit of way 0 is not flushed: it syncs nothing at all. The
  // others sync what the flushed commit alone does.
  EXPECT_EQ(syncs[0], 0);
  EXPECT_GT(syncs[1], 0);
  EXPECT_EQ(syncs[2], syncs[1]);
  EXPECT_EQ(syncs[3], syncs[1]);
  EXPECT_EQ(syncs[4], syncs[1] + 1);
}

// Flushing the transaction flushes every open data file, whether or not it
// holds their data locks.
TEST_F(FlushSetting, FlushtransFlushesEveryOpenFile) {
  ASSERT_EQ(me.open(path, 0, path2), 0);
  int32_t before = qfile::flushcount();
  dmcFlushtrans();
  EXPECT_EQ(qfile::flushcount() - before, 2);
  before = qfile::flushcount();
  me.tr->flushall(0);
  EXPECT_EQ(qfile::flushcount() - before, 0);
}

}  // namespace
