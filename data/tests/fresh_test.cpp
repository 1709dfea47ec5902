// Readers and writers of a shared data file in separate processes: a
// reader that holds no data lock sees every record another process added
// (the file grew meanwhile), reports nothing as damaged and writes nothing;
// four writers that update shared records under record locks find each of
// them exactly.

#include <fcntl.h>
#include <signal.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "data/slotdir.h"
#include "data/steadyview.h"
#include "data/tests/records_fixture.h"
#include "platform/qfile.h"
#include "platform/tests/tempdir.h"

namespace {

using namespace rectest;
namespace fs = std::filesystem;

// A one-way channel between two processes carrying 32-bit numbers.
struct channel {
  int fd[2] = {-1, -1};
  channel() {
    if (::pipe(fd) != 0) fd[0] = fd[1] = -1;
  }
  ~channel() {
    for (int f : fd) {
      if (f >= 0) ::close(f);
    }
  }
  void send(int32_t v) const { (void)!::write(fd[1], &v, sizeof v); }
  int32_t wait() const {
    int32_t v = -1;
    return ::read(fd[0], &v, sizeof v) == sizeof v ? v : -1;
  }
  // The last number sent so far without waiting (or was when none came).
  int32_t latest(int32_t was) const {
    const int flags = ::fcntl(fd[0], F_GETFL);
    ::fcntl(fd[0], F_SETFL, flags | O_NONBLOCK);
    int32_t v = 0;
    while (::read(fd[0], &v, sizeof v) == sizeof v) was = v;
    ::fcntl(fd[0], F_SETFL, flags);
    return was;
  }
};

pid_t spawn(const std::function<int()>& work) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    int code = 99;
    try {
      code = work();
    } catch (...) {
    }
    ::_exit(code);
  }
  return pid;
}

int exitcode(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Another process adds records in random name order among those the file
// holds and commits every ten with no pause between commits, so that
// blocks split everywhere in the name index while the reader, which only
// reads, finds every record committed before its scan began and walks every
// index both ways. Each answer is checked: a find or a step that began
// before a commit and read on after it answered another record (an exact
// find gave 0), or a walk ended normally having passed over records; asked
// again, the same find was right. The fault showed in about one round of
// ten: the round is repeated on a new file each time. The file lies in
// memory where the system has such a folder, for a commit to the disk is
// slow beside a reader's find and hides the fault.
// With intransaction, each find and each walk runs in a transaction of
// the reader's own, started before and finished after it, which changes
// nothing.
// Moves a test's folder (and its file's path) into memory where the system
// has such a folder: a commit to the disk is slow beside a reader's find,
// and hides what a commit between two of its reads does.
void intomemory(fs::path& dir, std::string& path) {
  std::error_code ec;
  if (!fs::is_directory("/dev/shm", ec)) return;
  fs::remove_all(dir);
  char tmpl[] = "/dev/shm/zemra-shared-XXXXXX";
  if (::mkdtemp(tmpl)) {
    dir = tmpl;
    path = (dir / "people.df1").string();
  }
}

void racingreader(fs::path& dir, std::string& path, bool intransaction) {
  constexpr int32_t kStart = 100, kStride = 8, kBatch = 10, kRounds = 60;
  constexpr int32_t kAll = kStart * kStride;
  intomemory(dir, path);
  for (int32_t round = 0; round < kRounds && !::testing::Test::HasFailure(); ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The file holds every kStride-th person; the writer adds the others.
    std::vector<int32_t> added;
    {
      dfile f;
      ASSERT_EQ(f.create(path), 0);
      ASSERT_EQ(f.open(path, 0, 0, true), 0);
      f.tr->start(1);
      for (int32_t n = 0; n < kAll; ++n) {
        if (n % kStride != 0) {
          added.push_back(n);
          continue;
        }
        f.put(personof(n));
        ASSERT_EQ(f.slot->insert(f.tr.get(), f.row.get(), 1, 0), 0);
      }
      ASSERT_EQ(f.tr->finish(1, 0, 0), 0);
    }
    std::mt19937 rng(static_cast<unsigned>(101 + round));
    std::shuffle(added.begin(), added.end(), rng);
    const auto count = static_cast<int32_t>(added.size());
    dfile a;
    ASSERT_EQ(a.open(path, 1), 0);
    channel committed;
    const pid_t writer = spawn([&] {
      dfile b;
      if (b.open(path, 1) != 0) return 2;
      for (int32_t i = 0; i < count; i += kBatch) {
        b.tr->start(1);
        for (int32_t j = i; j < std::min(i + kBatch, count); ++j) {
          b.put(personof(added[static_cast<size_t>(j)]));
          if (b.slot->insert(b.tr.get(), b.row.get(), 1, 0) != 0) return 3;
        }
        if (b.tr->finish(1, 0, 0) != 0) return 4;
        committed.send(std::min(i + kBatch, count));
      }
      return 0;
    });
    // One scan: it must find every first record and every one committed
    // before it began.
    auto scan = [&](int32_t known) {
      std::vector<bool> must(static_cast<size_t>(kAll), false);
      for (int32_t n = 0; n < kAll; n += kStride) must[static_cast<size_t>(n)] = true;
      for (int32_t i = 0; i < known; ++i) must[static_cast<size_t>(added[static_cast<size_t>(i)])] = true;
      for (int32_t n = 0; n < kAll; ++n) {
        if (!must[static_cast<size_t>(n)]) continue;
        if (intransaction) a.tr->start(1);
        const int16_t r = a.findname(personof(n).name);
        const person got = a.get();
        if (intransaction) a.tr->finish(0, 0, 0);
        ASSERT_EQ(r, tqindex::kExact) << n << " (delivered " << got.name << ")";
        ASSERT_EQ(got, personof(n));
      }
      for (int32_t ix : {1, a.indexno(kName), a.indexno(kCode)}) {
        for (bool forward : {true, false}) {
          SCOPED_TRACE("index " + std::to_string(ix) + (forward ? " forwards" : " backwards"));
          int16_t end = 0;
          if (intransaction) a.tr->start(1);
          const auto recs = a.walk(ix, forward, end, 2 * kAll);
          if (intransaction) a.tr->finish(0, 0, 0);
          EXPECT_EQ(end, tqindex::kNone);
          std::vector<bool> seen(must.size(), false);
          int32_t held = 0;
          for (const auto& [seq, p] : recs) {
            const int32_t n = p.code / 3;
            ASSERT_TRUE(n >= 0 && n < kAll) << n;
            ASSERT_EQ(p, personof(n));
            ASSERT_FALSE(seen[static_cast<size_t>(n)]) << "twice: " << n;
            seen[static_cast<size_t>(n)] = true;
            if (must[static_cast<size_t>(n)]) ++held;
          }
          ASSERT_EQ(held, kStart + known) << "the walk of " << recs.size() << " records passed over some";
        }
      }
      EXPECT_EQ(a.tr->geterr(), 0);
      for (tqindex* ix = a.slot->indexes(); ix; ix = ix->next()) EXPECT_FALSE(ix->damaged());
    };
    int32_t known = 0;
    int status = 0;
    bool ended = false;
    while (!ended && !::testing::Test::HasFailure()) {
      // The writer's end is seen before the count it sent last is read.
      ended = ::waitpid(writer, &status, WNOHANG) == writer;
      known = committed.latest(known);
      scan(known);
    }
    if (ended) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
      EXPECT_EQ(known, count);
    } else {
      EXPECT_EQ(exitcode(writer), 0);
    }
  }
}

class Shared : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = maketempdir("zemra-shared-");
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "people.df1").string();
    saved = gman;
    // Waiting for another process's lock is short here.
    qfile::setwaitsemproc([] {
      ::usleep(500);
      return true;
    });
  }
  void TearDown() override {
    qfile::setwaitsemproc(nullptr);
    gman = saved;
    fs::remove_all(dir);
  }
  // A new file with the people slot and the records 0 to n - 1.
  void makefile(int32_t n) {
    dfile f;
    ASSERT_EQ(f.create(path), 0);
    ASSERT_EQ(f.open(path, 0, 0, true), 0);
    ASSERT_EQ(f.insert(0, n), 0);
  }

  // Everything a reader can see of records 0 to n - 1 (at least, with more
  // allowed): the scan by sequence number, the walks of both indexes both
  // ways and an exact find of every record by name (of every step-th).
  static void readall(dfile& f, int32_t n, bool exactly, int32_t step = 1) {
    int16_t end = 0;
    auto numbers = [](const std::vector<std::pair<int32_t, person>>& recs) {
      std::vector<int32_t> v;
      for (const auto& [s, p] : recs) v.push_back(p.code / 3);
      return v;
    };
    const auto byseq = f.walk(1, true, end);
    EXPECT_EQ(end, tqindex::kNone);
    ASSERT_GE(byseq.size(), static_cast<size_t>(n));
    if (exactly) {
      EXPECT_EQ(byseq.size(), static_cast<size_t>(n));
    }
    for (size_t i = 0; i < byseq.size(); ++i) {
      // Records are numbered in the order they were inserted.
      ASSERT_EQ(byseq[i].second, personof(static_cast<int32_t>(i))) << i;
      EXPECT_EQ(byseq[i].first, static_cast<int32_t>(i + 1));
    }
    const std::vector<int32_t> want = numbers(byseq);
    for (short field : {kName, kCode}) {
      const auto fwd = f.walk(f.indexno(field), true, end);
      EXPECT_EQ(end, tqindex::kNone) << field;
      std::vector<int32_t> got = numbers(fwd);
      if (got.size() > want.size()) got.resize(want.size());
      EXPECT_EQ(got, want) << "index on field " << field;
    }
    const auto back = f.walk(f.indexno(kName), false, end);
    EXPECT_EQ(end, tqindex::kNone);
    ASSERT_GE(back.size(), static_cast<size_t>(n));
    for (int32_t i = 0; i < n; i += step) {
      ASSERT_EQ(f.findname(personof(i).name), tqindex::kExact) << i;
      ASSERT_EQ(f.get(), personof(i)) << i;
    }
    EXPECT_EQ(f.tr->geterr(), 0);
    for (tqindex* ix = f.slot->indexes(); ix; ix = ix->next()) EXPECT_FALSE(ix->damaged());
  }

  fs::path dir;
  std::string path;
  tqdmanager* saved = nullptr;
};

// A file's own data manager is current while the file is used and the one
// current before it is current again once the file goes: it was lost (and
// leaked), no manager being current afterwards.
TEST_F(Shared, AFileOfItsOwnPutsBackTheCurrentDataManager) {
  short err = 0;
  tqdmanager current(err);
  ASSERT_EQ(err, 0);
  gman = &current;
  {
    dfile f;
    ASSERT_EQ(f.create(path), 0);
    EXPECT_EQ(gman, f.man.get());
  }
  EXPECT_EQ(gman, &current);
}

// A caller's object for a segment is a descriptor of its own: closing it
// leaves the data file's open. It shared the file's descriptor number, so
// closing it closed the data file's and the next write went nowhere.
TEST_F(Shared, ClosingACallersObjectOfASegmentLeavesTheDataFileOpen) {
  makefile(10);
  dfile a;
  ASSERT_EQ(a.open(path, 0), 0);
  qfile mine;
  a.db->getsegmentqfile(a.tr.get(), 1, mine);
  ASSERT_TRUE(mine.isopen());
  EXPECT_EQ(mine.getlength(), a.db->segfile(1)->getlength());
  EXPECT_EQ(mine.close(), 0);
  qfile none;
  a.db->getsegmentqfile(a.tr.get(), 2, none);
  EXPECT_FALSE(none.isopen());
  EXPECT_EQ(a.insert(10, 20), 0);
  a.close();
  dfile b;
  ASSERT_EQ(b.open(path, 0), 0);
  readall(b, 20, true);
}

// Another process grows the file from about 90 blocks to a few thousand in
// three commits; after each the reader, which only reads and never takes
// the data lock itself, finds every record through every index, and leaves
// no index marked damaged on disk.
TEST_F(Shared, AReaderFindsWhatAnotherProcessAddedAndWritesNothing) {
  makefile(100);
  dfile a;
  ASSERT_EQ(a.open(path, 1), 0);
  readall(a, 100, true);
  const int32_t before = a.db->segsize(1);
  channel go, done;
  const pid_t writer = spawn([&] {
    dfile b;
    if (b.open(path, 1) != 0) return 2;
    for (int32_t round = 0; round < 3; ++round) {
      if (go.wait() != round) return 3;
      if (b.insert(100 + 1000 * round, 1100 + 1000 * round) != 0) return 4;
      done.send(1100 + 1000 * round);
    }
    return 0;
  });
  for (int32_t round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    go.send(round);
    const int32_t n = done.wait();
    ASSERT_EQ(n, 1100 + 1000 * round);
    readall(a, n, true, 3);
  }
  EXPECT_EQ(exitcode(writer), 0);
  EXPECT_GT(a.db->segsize(1), before + 1000) << "the reader learned the file's new size";
  a.close();
  // Nothing was marked damaged on disk.
  dfile c;
  ASSERT_EQ(c.open(path, 0), 0);
  for (tqindex* ix = c.slot->indexes(); ix; ix = ix->next()) EXPECT_FALSE(ix->damaged());
  EXPECT_FALSE(c.slot->datadamaged());
  readall(c, 3100, true, 50);
}

// The reader scans while the other process commits: every scan holds at
// least every record committed before it began, in order and whole.
TEST_F(Shared, AReaderScansWhileAnotherProcessCommits) {
  makefile(50);
  dfile a;
  ASSERT_EQ(a.open(path, 1), 0);
  channel committed;
  constexpr int32_t kBatches = 30, kBatch = 40;
  const pid_t writer = spawn([&] {
    dfile b;
    if (b.open(path, 1) != 0) return 2;
    for (int32_t k = 0; k < kBatches; ++k) {
      const int32_t from = 50 + k * kBatch;
      if (b.insert(from, from + kBatch) != 0) return 3;
      committed.send(from + kBatch);
    }
    return 0;
  });
  int32_t known = 50;
  int scans = 0;
  for (;;) {
    const int32_t now = committed.latest(known);
    const bool last = now == 50 + kBatches * kBatch;
    known = now;
    SCOPED_TRACE(known);
    readall(a, known, last, 17);
    ++scans;
    if (HasFailure() || last) break;
  }
  EXPECT_EQ(exitcode(writer), 0);
  EXPECT_GT(scans, 1);
}

// A reader that takes no transaction.
TEST_F(Shared, AReaderIsRightWhileAnotherProcessCommitsWithoutPause) { racingreader(dir, path, false); }

// A reader whose finds and walks each run in a transaction of their own.
TEST_F(Shared, AReadersTransactionIsRightWhileAnotherProcessCommitsWithoutPause) { racingreader(dir, path, true); }

// Another user's write leaves the header of an index unusable (a key
// length past every key a search can hold): the reader's next find through
// that index reads the header anew, refuses it and answers the damage,
// searching by nothing of it (the search key was written past its buffer,
// which a sanitizer build showed; found by fuzzing the directories, input
// kept).
TEST_F(Shared, AFindThroughAHeaderAnotherUserSpoiledAnswersDamage) {
  makefile(5);
  dfile a;
  ASSERT_EQ(a.open(path, 1), 0);
  const std::vector<uchar> key = dfile::namekey(personof(2).name);
  auto find = [&] {
    a.row->recset(0);
    return a.slot->find(4, a.tr.get(), a.row.get(), a.indexno(kName), 1, const_cast<uchar*>(key.data()),
                        static_cast<short>(key.size()));
  };
  ASSERT_EQ(find(), tqindex::kExact);
  {
    dfile b;
    ASSERT_EQ(b.open(path, 1), 0);
    tqtrans* tr = b.tr.get();
    crbtype* dir = b.db->hicrb;
    uchar number[4];
    ctoxlongC(b.indexno(kName), number);
    tr->start(1);
    ASSERT_EQ(b.db->hislot->find(4, tr, dir, kIndexIdxSeq, 1, number, 4), tqindex::kExact);
    fldval v;
    dir->getfval(kHI4, 127, 255, v);
    uchar header[tqindex::kHeaderLen] = {};
    int32_t n = 0;
    v.getbinary(tqindex::kHeaderLen, header, n);
    ASSERT_EQ(n, tqindex::kHeaderLen);
    header[16] = 255;  // the key length
    v.setbinary(kBinary, header, tqindex::kHeaderLen, 0);
    dir->putfval(kHI4, v);
    ASSERT_EQ(b.db->hislot->simpleupdate(tr, dir, 0), 0);
    ASSERT_EQ(tr->finish(1, 0, 0), 0);
  }
  EXPECT_EQ(find(), tqindex::kErrBroken);
}

// A reader of a shared file asks about a slot again after another user
// renamed it, then deleted it: each question answers what the file holds
// then, also right after a question about the same slot that found it as
// it was.
TEST_F(Shared, QuestionsAboutASlotSeeAnotherUsersChangeAtOnce) {
  makefile(3);
  dfile a;
  ASSERT_EQ(a.open(path, 1), 0);
  const int32_t number = a.slot->number();
  auto nameof = [&] {
    str255 name;
    a.db->getslotname(a.tr.get(), number, name);
    return std::string(name.view());
  };
  auto walk = [&] {
    std::vector<int32_t> got;
    int32_t n = 0;
    while (a.db->nextslot(a.tr.get(), n) && got.size() < 20) got.push_back(n);
    return got;
  };
  ASSERT_EQ(walk(), (std::vector<int32_t>{257, 258, number}));
  // The last question before each change is about the slot itself.
  ASSERT_EQ(nameof(), "people");
  ASSERT_EQ(nameof(), "people");
  const struct {
    const char* what;
    std::function<int16_t(dfile&)> change;
    std::string name;
    std::vector<int32_t> slots;
  } changes[] = {
      {"a rename", [&](dfile& b) { return b.db->setslotname(b.tr.get(), number, str255("persons", kCsetNative)); },
       "persons", {257, 258, number}},
      {"a deletion",
       [&](dfile& b) {
         int32_t list[] = {1, number};
         return b.db->deleteslots(b.tr.get(), list);
       },
       "", {257, 258}},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.what);
    {
      dfile b;
      ASSERT_EQ(b.openfile(path, 1), 0);
      ASSERT_EQ(c.change(b), 0);
    }
    EXPECT_EQ(nameof(), c.name);
    EXPECT_EQ(walk(), c.slots);
    EXPECT_EQ(nameof(), c.name);
    EXPECT_EQ(nameof(), c.name);
    EXPECT_EQ(a.tr->geterr(), 0);
  }
}

// A reader that holds no lock holds a shared file still by a transaction of
// its own; what the directories read again under that lock (their records,
// their index sets) makes the transaction their rows' own. When the lock
// goes, so does the transaction: the rows are given back the reader's, and
// no later read of a value stored apart goes through the one that is gone.
TEST_F(Shared, DirectoryRowsGetTheReadersTransactionBackWhenItsOwnLockGoes) {
  makefile(3);
  dfile a;
  ASSERT_EQ(a.open(path, 1), 0);
  tqtrans* reader = a.tr.get();
  ASSERT_FALSE(reader->started());
  steadyview view;
  ASSERT_TRUE(view.take(reader, a.db));
  tqtrans* own = a.db->lockholder();
  ASSERT_NE(own, nullptr);
  ASSERT_NE(own, reader);
  ASSERT_TRUE(a.db->hsslot->readslot(own, 1, 0));
  ASSERT_TRUE(a.db->hislot->readindexes(own, 0));
  const auto ownaddress = reinterpret_cast<uintptr_t>(own);
  for (crbtype* row : {a.db->hscrb, a.db->hicrb}) ASSERT_EQ(reinterpret_cast<uintptr_t>(row->gettrans()), ownaddress);
  view.release();
  EXPECT_EQ(a.db->lockholder(), nullptr);
  for (crbtype* row : {a.db->hscrb, a.db->hicrb}) EXPECT_EQ(row->gettrans(), reader);
  // The directories answer through them as before.
  str255 name;
  a.db->getslotname(reader, a.slot->number(), name);
  EXPECT_EQ(std::string(name.view()), "people");
}

// A question about a slot reads the slot's own directory record and the
// index directory's records of its indexes: its count of blocks is the
// slot's own and its indexes' together. Another process adds records and
// commits with no pause; every answer the reader gets (the count of
// records, the count of blocks) is one the writer saw right after one of its
// commits. With each read holding the file still by itself, a commit
// between them gave the records of one state with the index blocks of the
// next.
TEST_F(Shared, AQuestionAboutASlotIsAnsweredFromOneStateOfTheFile) {
  constexpr int32_t kStart = 50, kBatch = 5, kCommits = 400;
  intomemory(dir, path);
  fs::create_directories(dir);
  makefile(kStart);
  dfile a;
  ASSERT_EQ(a.open(path, 1), 0);
  const int32_t number = a.slot->number();
  auto info = [number](dfile& f) {
    str255 name;
    int32_t fields, records, average, longest, blocks;
    uchar system, unique;
    f.db->getslotinfo(f.tr.get(), number, name, fields, records, average, longest, blocks, system, unique);
    return std::pair<int32_t, int32_t>{records, blocks};
  };
  channel seen;
  const pid_t writer = spawn([&] {
    dfile b;
    if (b.open(path, 1) != 0) return 2;
    for (int32_t c = 0; c < kCommits; ++c) {
      b.tr->start(1);
      for (int32_t n = kStart + c * kBatch; n < kStart + (c + 1) * kBatch; ++n) {
        b.put(personof(n));
        if (b.slot->insert(b.tr.get(), b.row.get(), 1, 0) != 0) return 3;
      }
      if (b.tr->finish(1, 0, 0) != 0) return 4;
      const auto [records, blocks] = info(b);
      seen.send(records);
      seen.send(blocks);
    }
    return 0;
  });
  std::vector<std::pair<int32_t, int32_t>> answers = {info(a)};
  const std::pair<int32_t, int32_t> first = answers.front();
  int status = 0;
  while (::waitpid(writer, &status, WNOHANG) != writer) answers.push_back(info(a));
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  std::vector<std::pair<int32_t, int32_t>> states = {first};
  for (int32_t c = 0; c < kCommits; ++c) {
    const int32_t records = seen.wait();
    states.push_back({records, seen.wait()});
  }
  ASSERT_EQ(states.back().first, kStart + kCommits * kBatch);
  int32_t torn = 0;
  for (const auto& got : answers)
    if (std::find(states.begin(), states.end(), got) == states.end() && torn++ == 0)
      ADD_FAILURE() << got.first << " records in " << got.second << " blocks is no state the file was in";
  EXPECT_EQ(torn, 0) << "of " << answers.size() << " answers";
  EXPECT_EQ(a.tr->geterr(), 0);
}

// Another process commits transaction after transaction, each giving every
// one of a few records its number: in the code, and in a note long enough
// to be stored apart from the record. A reader kept open reads those
// records by their positions outside any transaction, in a loop, and
// nothing else. Every record it gets is one a commit left (code and note of
// the same transaction), none older than the last commit the writer had
// reported before the read, and nothing is marked damaged. A read by
// position never looked at the write count: it went on answering the
// blocks it had cached before the first commit.
TEST_F(Shared, AReadByPositionSeesTheLastCommitWhole) {
  constexpr int32_t kRecords = 6, kCommits = 1000;
  intomemory(dir, path);
  fs::create_directories(dir);
  makefile(kRecords);
  // A record as the file was made (0) or as a commit left it.
  auto stateof = [](int32_t n, int32_t txn) {
    person p = personof(n);
    if (txn == 0) return p;
    p.code = txn;
    p.note = "transaction " + std::to_string(txn) + " " + std::string(700, static_cast<char>('a' + txn % 26));
    return p;
  };
  dfile a;
  ASSERT_EQ(a.open(path, 1), 0);
  std::vector<filptr> at;
  for (int32_t n = 0; n < kRecords; ++n) {
    ASSERT_EQ(a.findname(personof(n).name), tqindex::kExact);
    at.push_back(a.row->currpos());
  }
  channel committed;
  const pid_t writer = spawn([&] {
    dfile b;
    if (b.open(path, 1) != 0) return 2;
    for (int32_t txn = 1; txn <= kCommits; ++txn) {
      b.tr->start(1);
      for (int32_t n = 0; n < kRecords; ++n) {
        const filptr& p = at[static_cast<size_t>(n)];
        if (b.slot->readrec(b.tr.get(), b.row.get(), p, 1) != 0) return 3;
        const person s = stateof(n, txn);
        b.row->setlong(kCode, s.code);
        fldval nt;
        nt.setchar(kCsetNative, reinterpret_cast<const uchar*>(s.note.data()), static_cast<int32_t>(s.note.size()), 0);
        b.row->putfval(kNote, nt);
        if (b.slot->update(b.tr.get(), b.row.get(), 1) != 0) return 4;
        const filptr& now = b.row->currpos();
        if (now.segment != p.segment || now.block != p.block || now.offset != p.offset) return 5;
      }
      if (b.tr->finish(1, 0, 0) != 0) return 6;
      committed.send(txn);
    }
    return 0;
  });
  int32_t known = 0, reads = 0;
  std::string wrong;
  int status = 0;
  bool ended = false;
  while (!ended && wrong.empty()) {
    ended = ::waitpid(writer, &status, WNOHANG) == writer;
    known = committed.latest(known);
    for (int32_t n = 0; n < kRecords && wrong.empty(); ++n) {
      const int16_t r = a.slot->readrec(a.tr.get(), a.row.get(), at[static_cast<size_t>(n)], 0);
      const person got = a.get();
      ++reads;
      const std::string what = "record " + std::to_string(n) + " after commit " + std::to_string(known) + ": ";
      if (r != 0 || a.tr->geterr() != 0)
        wrong = what + "answer " + std::to_string(r) + ", error " + std::to_string(a.tr->geterr());
      const int32_t txn = got == personof(n) ? 0 : got.code;
      if (wrong.empty() && (txn < known || txn > kCommits || got != stateof(n, txn)))
        wrong = what + "code " + std::to_string(got.code) + " with the note \"" + got.note.substr(0, 16) + "\"";
    }
  }
  EXPECT_EQ(wrong, "") << "after " << reads << " reads";
  if (ended) {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(known, kCommits);
  } else {
    ::kill(writer, SIGKILL);
    (void)exitcode(writer);
  }
  EXPECT_FALSE(a.slot->datadamaged());
  a.close();
  dfile c;
  ASSERT_EQ(c.open(path, 0), 0);
  EXPECT_FALSE(c.slot->datadamaged()) << "marked damaged on disk";
  for (tqindex* ix = c.slot->indexes(); ix; ix = ix->next()) EXPECT_FALSE(ix->damaged());
  for (int32_t n = 0; n < kRecords && ended; ++n) {
    ASSERT_EQ(c.slot->readrec(c.tr.get(), c.row.get(), at[static_cast<size_t>(n)], 0), 0);
    EXPECT_EQ(c.get(), stateof(n, kCommits)) << n;
  }
}

// A user outside the data lock looks at the write count on disk and for a
// journal beside the file, over and over, while another process commits
// small transactions. Each commit raises the count twice: once its journal
// is there (before anything is written into it or into the file), and
// after its blocks are written, before the journal goes. So the count,
// raised an odd number of times since the writer began, is never seen
// without the journal. It was raised before the journal was made: a user
// that looked between the two found the count moved and no journal, and
// read on while the writer wrote its blocks.
TEST_F(Shared, TheWriteCountNeverMovesBeforeTheJournalIsThere) {
  constexpr int32_t kCommits = 3000;
  intomemory(dir, path);
  fs::create_directories(dir);
  makefile(3);
  const std::string jpath = path + "-journal";
  qfile look;
  ASSERT_EQ(look.openpath(path, 1), 0);
  auto count = [&] {
    uchar x[4] = {};
    EXPECT_EQ(look.read(x, kHdrWriteCount, 4), 0);
    return static_cast<uint32_t>(xlongat(x));
  };
  channel ready, go;
  const pid_t writer = spawn([&] {
    dfile b;
    if (b.open(path, 1) != 0 || b.findname(personof(1).name) != tqindex::kExact) return 2;
    const filptr at = b.row->currpos();
    ready.send(1);
    if (go.wait() != 1) return 3;
    for (int32_t txn = 1; txn <= kCommits; ++txn) {
      b.tr->start(1);
      if (b.slot->readrec(b.tr.get(), b.row.get(), at, 1) != 0) return 4;
      b.row->setlong(kCode, txn);
      if (b.slot->update(b.tr.get(), b.row.get(), 1) != 0) return 5;
      if (b.tr->finish(1, 0, 0) != 0) return 6;
    }
    return 0;
  });
  ASSERT_EQ(ready.wait(), 1);
  const uint32_t base = count();
  go.send(1);
  int32_t without = 0, with = 0;
  int status = 0;
  while (::waitpid(writer, &status, WNOHANG) != writer) {
    const uint32_t before = count();
    const bool journal = fs::exists(jpath);
    if (count() != before || (before - base) % 2 == 0) continue;
    ++(journal ? with : without);
  }
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(count() - base, static_cast<uint32_t>(2 * kCommits)) << "two raises a commit";
  EXPECT_GT(with, 0) << "no look fell inside a commit";
  EXPECT_EQ(without, 0) << "looks that found the count raised and no journal (" << with << " found it)";
}

// A transaction under way that locks records reads one by its position
// (or finds it by name) through a row that does not lock, then waits for
// another user's record lock on a second; that user changes its record and
// commits, which takes the data lock. Had the read held the file still for
// the transaction to its end, the two would wait for each other: the read
// lets the data lock go with the read.
TEST_F(Shared, AReadByPositionInALockingTransactionLetsTheDataLockGo) {
  // The slot's block of record locks known before the transaction starts,
  // or looked up under way (the holder made it after this process read the
  // slot, and the look takes the data lock, which it lets go again too);
  // the first record read by its position, or found by name.
  const struct {
    const char* what;
    bool known, byfind;
  } cases[] = {
      {"block known, read by position", true, false},
      {"block looked up under way, read by position", false, false},
      {"block known, found by name", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const bool known = c.known;
    path = (dir / (std::string(known ? "known" : "later") + (c.byfind ? "-find" : "") + ".df1")).string();
    makefile(3);
    // A wait for a lock gives up after about two seconds.
    static int waits = 0;
    qfile::setwaitsemproc([] {
      ::usleep(500);
      return ++waits < 4000;
    });
    dfile a;
    ASSERT_EQ(a.open(path, 1), 0);
    std::vector<filptr> at;
    for (int32_t n = 0; n < 3; ++n) {
      ASSERT_EQ(a.findname(personof(n).name), tqindex::kExact);
      at.push_back(a.row->currpos());
    }
    channel locked, go;
    const pid_t holder = spawn([&] {
      dfile b;
      if (b.open(path, 1) != 0) return 2;
      b.row->setrowkind(0);  // a row whose reads lock records
      b.tr->setprepared(1);
      if (b.slot->readrec(b.tr.get(), b.row.get(), at[1], 1) != 0) return 3;
      locked.send(1);
      if (go.wait() != 1) return 4;
      b.row->setlong(kCode, 7);
      if (b.slot->update(b.tr.get(), b.row.get(), 1) != 0 || b.tr->finish(1, 0, 0) != 0) return 5;
      b.row->recunlock(b.tr.get(), 0);
      return 0;
    });
    ASSERT_EQ(locked.wait(), 1);
    const dmdtype plain = a.row->rowkind();
    a.row->setrowkind(0);
    a.tr->setprepared(1);
    if (known) {
      ASSERT_EQ(a.slot->readrec(a.tr.get(), a.row.get(), at[2], 1), 0);
      a.row->recunlock(a.tr.get(), 0);
    }
    a.tr->start(1);
    waits = 0;
    a.row->setrowkind(plain);
    if (c.byfind) {
      ASSERT_EQ(a.findname(personof(0).name), tqindex::kExact);
    } else {
      ASSERT_EQ(a.slot->readrec(a.tr.get(), a.row.get(), at[0], 1), 0);
    }
    EXPECT_EQ(a.db->lockholder(), nullptr) << "the read kept the data lock";
    a.row->setrowkind(0);
    go.send(1);
    EXPECT_EQ(a.slot->readrec(a.tr.get(), a.row.get(), at[1], 1), 0) << "error " << a.tr->geterr();
    EXPECT_EQ(a.row->getlong(kCode), 7);
    a.row->recunlock(a.tr.get(), 0);
    a.tr->finish(0, 0, 0);
    a.tr->setprepared(0);
    // (A holder waiting for the data lock gives up as the waits above do.)
    EXPECT_EQ(exitcode(holder), 0);
  }
}

// Four processes update shared records (each found by name, locked, changed
// and written back) and add records of their own between them, all at once,
// so that blocks split under the readers: every find of a record that
// exists is exact and delivers that record.
TEST_F(Shared, FourWritersFindEverySharedRecordExactly) {
  constexpr int32_t kShared = 60, kRounds = 30, kPerRound = 8;
  // Shared records are the multiples of 1000; a writer's own ones lie
  // between them (numbers 4k + w + 1 that are no multiple of 1000).
  {
    dfile f;
    ASSERT_EQ(f.create(path), 0);
    ASSERT_EQ(f.open(path, 0, 0, true), 0);
    f.tr->start(1);
    for (int32_t i = 0; i < kShared; ++i) {
      f.put(personof(i * 1000));
      ASSERT_EQ(f.slot->insert(f.tr.get(), f.row.get(), 1, 0), 0);
    }
    ASSERT_EQ(f.tr->finish(1, 0, 0), 0);
  }
  auto ownof = [](int w, int32_t k) { return 4 * k + w + 1; };
  auto ownlist = [&](int w) {
    std::vector<int32_t> v;
    for (int32_t k = 0; k < kShared * 250; ++k)
      if (ownof(w, k) % 1000 != 0) v.push_back(ownof(w, k));
    std::mt19937 rng(static_cast<unsigned>(31 + w));
    std::shuffle(v.begin(), v.end(), rng);
    v.resize(kRounds * kPerRound);
    return v;
  };
  std::vector<pid_t> writers;
  for (int w = 0; w < 4; ++w) {
    writers.push_back(spawn([&, w] {
      dfile f;
      if (f.open(path, 1) != 0) return 2;
      f.row->setrowkind(0);  // a row whose reads lock records
      std::mt19937 rng(static_cast<unsigned>(7 + w));
      const std::vector<int32_t> own = ownlist(w);
      for (int32_t i = 0; i < kRounds; ++i) {
        const int32_t n = static_cast<int32_t>(rng() % kShared) * 1000;
        f.tr->setprepared(1);
        const int16_t r = f.findname(personof(n).name);
        if (r != tqindex::kExact) return 10;
        if (f.get().name != personof(n).name || f.get().code != n * 3) return 11;
        fldval nt;
        const std::string note = "changed by " + std::to_string(w) + " in round " + std::to_string(i);
        nt.setchar(kCsetNative, reinterpret_cast<const uchar*>(note.data()), static_cast<int32_t>(note.size()), 0);
        f.row->putfval(kNote, nt);
        const int16_t u = f.slot->update(f.tr.get(), f.row.get(), 1);
        const short fin = f.tr->finish(u ? 0 : 1, 0, 0);
        if (u || fin) return 12;
        f.row->recunlock(f.tr.get(), 0);
        f.tr->setprepared(0);
        // Records of its own among the shared ones, found again at once.
        f.tr->start(1);
        for (int32_t j = 0; j < kPerRound; ++j) {
          f.put(personof(own[i * kPerRound + j]));
          if (f.slot->insert(f.tr.get(), f.row.get(), 1, 0)) return 13;
        }
        if (f.tr->finish(1, 0, 0)) return 13;
        for (int32_t j = 0; j < kPerRound; ++j) {
          const int32_t m = own[i * kPerRound + j];
          if (f.findname(personof(m).name) != tqindex::kExact || f.get() != personof(m)) return 14;
        }
      }
      return 0;
    }));
  }
  for (pid_t pid : writers) EXPECT_EQ(exitcode(pid), 0);
  dfile c;
  ASSERT_EQ(c.open(path, 0), 0);
  int16_t end = 0;
  EXPECT_EQ(c.walk(1, true, end).size(), static_cast<size_t>(kShared + 4 * kRounds * kPerRound));
  EXPECT_EQ(end, tqindex::kNone);
  for (int32_t i = 0; i < kShared; ++i) {
    ASSERT_EQ(c.findname(personof(i * 1000).name), tqindex::kExact) << i;
    EXPECT_EQ(c.get().code, i * 3000);
  }
  for (int w = 0; w < 4; ++w)
    for (int32_t m : ownlist(w)) {
      ASSERT_EQ(c.findname(personof(m).name), tqindex::kExact) << m;
      EXPECT_EQ(c.get(), personof(m));
    }
  for (tqindex* ix = c.slot->indexes(); ix; ix = ix->next()) EXPECT_FALSE(ix->damaged());
}

// A reader holds the file still (the data lock) while it reads two records
// of one block, lets the lock go, and another process changes the first of
// them and commits. Read again under the lock taken anew, the record is as
// the other process left it, though the reader's last read was of its
// block and the block is still cached.
TEST_F(Shared, ARecordOfTheBlockReadLastIsReadAsAnotherProcessCommittedIt) {
  constexpr int32_t kRecords = 6;
  const person longer{personof(0).name, 1234, std::string(900, 'x')};
  const struct {
    const char* what;
    int writes;  // 0 rewrite, 1 rewrite with a long note, 2 delete
    std::optional<person> after;
  } cases[] = {
      {"rewritten", 0, person{personof(0).name, 77, personof(0).note}},
      {"rewritten longer", 1, longer},
      {"deleted", 2, std::nullopt},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    path = (dir / ("people" + std::to_string(++n) + ".df1")).string();
    makefile(kRecords);
    dfile a;
    ASSERT_EQ(a.open(path, 1), 0);
    ASSERT_EQ(a.findname(personof(0).name), tqindex::kExact);
    const filptr at0 = a.row->currpos();
    ASSERT_EQ(a.findname(personof(1).name), tqindex::kExact);
    const filptr at1 = a.row->currpos();
    ASSERT_EQ(at0.block, at1.block) << "the records share a block";
    ASSERT_TRUE(a.db->datalock(a.tr.get(), 1));
    ASSERT_EQ(a.slot->readrec(a.tr.get(), a.row.get(), at1, 0), 0);
    ASSERT_EQ(a.slot->readrec(a.tr.get(), a.row.get(), at0, 0), 0);
    EXPECT_EQ(a.get(), personof(0));
    ASSERT_EQ(a.slot->readrec(a.tr.get(), a.row.get(), at1, 0), 0);
    a.db->dataunlock(a.tr.get(), 0);
    const int writes = c.writes;
    const pid_t writer = spawn([&] {
      dfile b;
      if (b.open(path, 1) != 0) return 2;
      b.tr->start(1);
      if (b.slot->readrec(b.tr.get(), b.row.get(), at0, 1) != 0) return 3;
      int16_t r = 0;
      if (writes == 2) {
        r = b.slot->deleet(b.tr.get(), b.row.get(), 1);
      } else {
        const person s = writes == 0 ? person{personof(0).name, 77, personof(0).note} : longer;
        b.row->setlong(kCode, s.code);
        fldval nt;
        nt.setchar(kCsetNative, reinterpret_cast<const uchar*>(s.note.data()), static_cast<int32_t>(s.note.size()), 0);
        b.row->putfval(kNote, nt);
        r = b.slot->update(b.tr.get(), b.row.get(), 1);
      }
      if (r != 0) return 4;
      return b.tr->finish(1, 0, 0) != 0 ? 5 : 0;
    });
    ASSERT_EQ(exitcode(writer), 0);
    ASSERT_TRUE(a.db->datalock(a.tr.get(), 1));
    const int16_t r = a.slot->readrec(a.tr.get(), a.row.get(), at0, 0);
    if (c.after) {
      EXPECT_EQ(r, 0);
      EXPECT_EQ(a.get(), *c.after);
    } else {
      EXPECT_NE(r, 0);
      EXPECT_FALSE(a.row->hasrecord());
    }
    ASSERT_EQ(a.slot->readrec(a.tr.get(), a.row.get(), at1, 0), 0);
    EXPECT_EQ(a.get(), personof(1));
    a.db->dataunlock(a.tr.get(), 0);
    EXPECT_FALSE(a.slot->datadamaged());
  }
}

}  // namespace
