// Creating and opening data files: what a new file holds, refusing to
// create over an existing or open file, what a failure or a crash during
// creation leaves, the version check and conversion, the blocks the first
// open makes, channels, and the transactions a data file brackets its own
// work with.

#include <algorithm>

#include "core/iface/dmvars.h"
#include "core/text/locdata.h"
#include "core/text/natorder.h"
#include "core/text/strxxx.h"
#include "data/tests/open_fixture.h"

namespace {

using namespace opentest;

class OpenCreate : public openfx {};

// --- creating ---

TEST_F(OpenCreate, ANewFileOpensAndTheProcessSharesOneOpenFile) {
  makefile("a.df1");
  tqdbase* db = nullptr;
  ASSERT_EQ(opendb("a.df1", db), 0);
  EXPECT_FALSE(db->ismultiuser());
  EXPECT_FALSE(db->isconverted());
  EXPECT_EQ(db->usernumber(), 0);
  tqdbase* again = nullptr;
  ASSERT_EQ(opendb("a.df1", again), 0);
  EXPECT_EQ(again, db);
  // The same file under another name of it.
  tqdbase* viapath = nullptr;
  ASSERT_EQ(man->adddbase(client, viapath, nm((dir / "." / "a.df1").string()), vrefSearch, 0, 0, 0, nullptr), 0);
  EXPECT_EQ(viapath, db);
  // Open in single-user mode here: a multi-user open is refused.
  tqdbase* multi = nullptr;
  EXPECT_EQ(opendb("a.df1", multi, 1), 1228);
  EXPECT_EQ(multi, nullptr);
  man->deldbase(db, 0);
}

// Opened through a link to its folder or to itself, a file is known by its
// own path: the process shares one open file by it, and the journal goes
// beside the file, not beside the link.
TEST_F(OpenCreate, AFileOpenedThroughALinkIsKnownByItsOwnPath) {
  makefile("a.df1");
  fs::create_directory_symlink(dir, dir / "folderlink");
  fs::create_symlink(dir / "a.df1", dir / "filelink.df1");
  const std::string own = fs::canonical(path("a.df1")).string();
  for (const fs::path& name :
       {dir / "folderlink" / "a.df1", dir / "filelink.df1", dir / "folderlink" / "filelink.df1"}) {
    SCOPED_TRACE(name.string());
    tqdbase* db = nullptr;
    ASSERT_EQ(man->adddbase(client, db, nm(name.string()), vrefSearch, 0, 0, 0, nullptr), 0);
    ASSERT_NE(db->segfile(1), nullptr);
    EXPECT_EQ(db->segfile(1)->ospath(), own);
    tqdbase* again = nullptr;
    ASSERT_EQ(opendb("a.df1", again), 0);
    EXPECT_EQ(again, db);
    man->deldbase(db, 0);
  }
}

TEST_F(OpenCreate, NamesThatDifferInCaseAreTwoFiles) {
  makefile("case.df1");
  makefile("CASE.df1");
  tqdbase* a = nullptr;
  tqdbase* b = nullptr;
  ASSERT_EQ(opendb("case.df1", a), 0);
  ASSERT_EQ(opendb("CASE.df1", b), 0);
  EXPECT_NE(a, b);
  man->deldbase(a, 0);
  man->deldbase(b, 0);
}

// Letters the file names' character set lacks in the folder's name: the
// journal and the other segments are found beside the file all the same.
TEST_F(OpenCreate, AFileInAFolderNamedInOtherLettersOpensWritesAndReopens) {
  const fs::path top = dir;
  // The fixture's folder again at the end, even after a failed check, so
  // that it is cleared away.
  struct restore {
    fs::path& dir;
    fs::path top;
    ~restore() { dir = top; }
  } back{dir, top};
  for (const char* sub : {"Данные", "数据 ファイル"}) {
    for (uchar library : {uchar{0}, uchar{1}}) {
      SCOPED_TRACE(std::string(sub) + (library ? " library" : " data file"));
      dir = top / sub / (library ? "lib" : "data");
      fs::create_directories(dir);
      folder = qfile::getVrefFromPath(dir.string());
      makefile("b.df1", library);
      tqdbase* db = nullptr;
      ASSERT_EQ(opendb("b.df1", db, 0, 0, library), 0);
      short seg = 0;
      tqtrans add(man.get(), client, nullptr, nullptr);
      ASSERT_EQ(db->addsegment(&add, folder, 2, seg, nullptr), 0);
      EXPECT_EQ(seg, 2);
      man->deldbase(db, 0);
      EXPECT_TRUE(exists("b.df2"));
      EXPECT_FALSE(exists("b.df1-journal"));

      // Opened again, with its second segment beside it; the segment's
      // file goes with it.
      ASSERT_EQ(opendb("b.df1", db, 0, 0, library), 0);
      EXPECT_EQ(db->countsegments(nullptr), 2);
      tqtrans drop(man.get(), client, nullptr, nullptr);
      EXPECT_EQ(db->deletesegment(&drop, 2), 0);
      EXPECT_FALSE(exists("b.df2"));
      man->deldbase(db, 0);
      ASSERT_EQ(opendb("b.df1", db, 0, 0, library), 0);
      EXPECT_EQ(db->countsegments(nullptr), 1);
      man->deldbase(db, 0);
    }
  }
}

TEST_F(OpenCreate, CreatingNeverReplacesAFileThatExists) {
  // Not a data file at all: still a file of that name.
  std::ofstream(path("other.txt")) << "keep me";
  const std::vector<uchar> before = file("other.txt");
  EXPECT_EQ(create("other.txt"), 1227);
  EXPECT_EQ(file("other.txt"), before);

  makefile("d.df1");
  const std::vector<uchar> data = file("d.df1");
  EXPECT_EQ(create("d.df1"), 1227);
  EXPECT_EQ(file("d.df1"), data);

  // Open here: neither created over nor replaced.
  tqdbase* db = nullptr;
  ASSERT_EQ(opendb("d.df1", db), 0);
  EXPECT_EQ(create("d.df1"), 1227);
  EXPECT_EQ(dmCreateDbase(client, nm("d.df1"), folder, 0, 1, nullptr), 1203);
  man->deldbase(db, 0);
  EXPECT_EQ(file("d.df1"), data);

  // Replacing a file nobody has open gives a new file.
  ASSERT_EQ(dmCreateDbase(client, nm("other.txt"), folder, 0, 1, nullptr), 0);
  EXPECT_EQ(file("other.txt").size(), 10u * 512);
  EXPECT_EQ(file("other.txt")[0], 44);
}

TEST_F(OpenCreate, AFileAnotherProcessHasOpenIsNeitherCreatedOverNorReplaced) {
  makefile("busy.df1");
  const std::vector<uchar> data = file("busy.df1");
  pipesig ready, done;
  const fs::path d = dir;
  const pid_t child = spawn([&] {
    proc p;
    tqdbase* db = nullptr;
    if (p.err || p.open("busy.df1", qfile::getVrefFromPath(d.string()), db, 0) != 0) return false;
    ready.send();
    done.wait();
    return true;
  });
  ASSERT_EQ(ready.wait(), 1);
  EXPECT_EQ(create("busy.df1"), 1227);
  EXPECT_EQ(dmCreateDbase(client, nm("busy.df1"), folder, 0, 1, nullptr), 1203);
  done.send();
  EXPECT_TRUE(succeeded(child));
  EXPECT_EQ(file("busy.df1"), data);
}

TEST_F(OpenCreate, ACrashAtAnyWriteOfACreationLeavesNoFileOrAFileThatOpens) {
  for (int32_t n = 1;; ++n) {
    const std::string name = "crash" + std::to_string(n) + ".df1";
    qfile::setfault(qfilefault{n, 1});
    const short err = create(name);
    const int32_t writes = qfile::writecount();
    qfile::clearfault();
    if (exists(name)) {
      tqdbase* db = nullptr;
      EXPECT_EQ(opendb(name, db), 0) << "write " << n;
      if (db) man->deldbase(db, 0);
    } else {
      EXPECT_NE(err, 0) << "write " << n;
    }
    if (writes < n) {
      EXPECT_EQ(err, 0);
      break;
    }
    ASSERT_LT(n, 100);
  }
  // Nothing else is left in the folder.
  for (const auto& entry : fs::directory_iterator(dir))
    EXPECT_EQ(entry.path().extension(), ".df1") << entry.path();
}

TEST_F(OpenCreate, ACrashWhileReplacingLeavesTheOldFileOrTheNewOne) {
  std::ofstream(path("old.df1")) << "the old contents";
  const std::vector<uchar> old = file("old.df1");
  for (int32_t n = 1;; ++n) {
    qfile::setfault(qfilefault{n, 1});
    const short err = dmCreateDbase(client, nm("old.df1"), folder, 0, 1, nullptr);
    const int32_t writes = qfile::writecount();
    qfile::clearfault();
    if (writes < n) {
      EXPECT_EQ(err, 0);
      EXPECT_EQ(file("old.df1").size(), 10u * 512);
      break;
    }
    EXPECT_NE(err, 0);
    EXPECT_EQ(file("old.df1"), old) << "write " << n;
    ASSERT_LT(n, 100);
  }
}

TEST_F(OpenCreate, AFileTheCallerGivesIsInitialisedAndLeftOpen) {
  qfile f;
  ASSERT_EQ(f.create(nm("given.df1").view(), folder, 1, 0, 0), 0);
  ASSERT_EQ(dmCreateDbase(client, nm("given.df1"), folder, 1, 0, &f), 0);
  EXPECT_TRUE(f.isopen());
  // Opened over the same open file, and closed without closing it.
  tqdbase* db = nullptr;
  ASSERT_EQ(man->adddbase(client, db, nm("given.df1"), folder, 0, 0, 1, &f), 0);
  man->deldbase(db, 1);
  EXPECT_TRUE(f.isopen());
  uchar b[2];
  EXPECT_EQ(f.read(b, 0, 2), 0);
  EXPECT_EQ(b[0], 45);
  f.close();
  EXPECT_EQ(file("given.df1").size(), 20u * 512);
}

// --- the version check ---

struct versioncase {
  const char* what;
  uchar version;
  uchar marker;
  uchar unicode;
  uchar library;   // opened as a library
  uchar readonly;
  bool agree;      // the user's answer when asked
  int16_t err;
  short asked;     // the question asked (0: none)
  uchar after;     // byte 0 on disk afterwards
};

TEST_F(OpenCreate, TheVersionByteDecidesWhetherAFileOpensIsConvertedOrIsRefused) {
  const versioncase cases[] = {
      {"current data file", 44, 0xFF, 0, 0, 0, false, 0, 0, 44},
      {"current library", 45, 0xFF, 0, 1, 0, false, 0, 0, 45},
      {"library opened as a data file is refused", 45, 0xFF, 0, 0, 0, false, 25228, 0, 45},
      {"data file opened as a library: converted", 44, 0xFF, 0, 1, 0, true, 0, 508, 45},
      {"data file opened as a library: refused", 44, 0xFF, 0, 1, 0, false, 1285, 508, 44},
      {"older data file converted", 40, 0xFF, 0, 0, 0, true, 0, 505, 44},
      {"older data file refused", 43, 0xFF, 0, 0, 0, false, 1285, 505, 43},
      {"version 96 converted", 96, 0xFF, 0, 0, 0, true, 0, 505, 44},
      {"older file read-only: no question", 42, 0xFF, 0, 0, 1, false, 0, 0, 42},
      {"version 3", 3, 0xFF, 0, 0, 0, true, 503, 0, 3},
      {"version 5 with bit 6", 0x45, 0xFF, 0, 0, 0, true, 503, 0, 0x45},
      {"below 40", 39, 0xFF, 0, 0, 0, true, 25228, 0, 39},
      {"no header marker", 44, 0x00, 0, 0, 0, true, 25228, 0, 44},
      {"newer data file", 46, 0xFF, 0, 0, 0, true, 503, 0, 46},
      {"newer library", 47, 0xFF, 0, 1, 0, true, 503, 0, 47},
      {"unicode data file", 44, 0xFF, 3, 0, 0, true, 22256, 0, 44},
      {"unicode library", 45, 0xFF, 3, 1, 0, true, 22255, 0, 45},
      {"any mark in byte 2", 44, 0xFF, 1, 0, 0, true, 22256, 0, 44},
  };
  int i = 0;
  for (const versioncase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "v" + std::to_string(i++) + ".df1";
    makefile(name);
    poke(name, 0, {c.version});
    poke(name, 2, {c.unicode});
    poke(name, 510, {c.marker, c.marker});
    answers::reset();
    answers::convertYes = c.agree;
    convertmessagedone = 0;
    tqdbase* db = nullptr;
    EXPECT_EQ(opendb(name, db, 0, c.readonly, c.library), c.err);
    EXPECT_EQ(answers::convertAsked, c.asked);
    EXPECT_EQ(convertmessagedone, c.asked ? 1 : 0);
    if (db) {
      EXPECT_EQ(db->isconverted(), c.asked && c.agree ? 1 : 0);
      man->deldbase(db, 0);
    } else {
      // A refused open leaves nothing open and holds nothing.
      EXPECT_EQ(man->firstdbase(), nullptr);
    }
    EXPECT_EQ(file(name)[0], c.after);
  }
}

TEST_F(OpenCreate, AFileTooShortForAHeaderIsRefused) {
  std::ofstream(path("short.df1")) << std::string(100, '\0');
  tqdbase* db = nullptr;
  EXPECT_EQ(opendb("short.df1", db), 503);
  EXPECT_EQ(db, nullptr);
  EXPECT_EQ(man->firstdbase(), nullptr);
}

// --- what the first open makes ---

TEST_F(OpenCreate, TheFirstOpenMakesTheUniqueLockTableAndKeepsTheSortOrder) {
  makefile("s.df1");
  const filptr unq = ptrat("s.df1", kHdrUnqLocks);
  const filptr order = ptrat("s.df1", kHdrSortOrder);
  ASSERT_EQ(unq.segment, 1);
  ASSERT_EQ(order.segment, 1);
  EXPECT_NE(unq.block, order.block);
  const std::vector<uchar> u = block("s.df1", unq.block);
  EXPECT_EQ(u[510], 0xFA);
  EXPECT_EQ(u[511], 0xFA);
  EXPECT_EQ(xlongat(u.data()), 0);  // no keys
  const std::vector<uchar> o = block("s.df1", order.block);
  EXPECT_EQ(o[510], 0xFC);
  EXPECT_EQ(o[511], 0xFC);
  // The block holds the ordering: place i holds the character that sorts
  // i-th.
  const NATordering* lang = gLOCdata().readNationalOrdering();
  for (int c = 0; c < 256; ++c) EXPECT_EQ(o[lang->weight(static_cast<uchar>(c))], c) << "character " << c;
  for (int k = 256; k < 510; ++k) EXPECT_EQ(o[static_cast<std::size_t>(k)], 0);

  // A file keeps its own order: one stored differently is read back, its
  // ranks made from the places of the characters.
  const uchar wa = lang->weight(uchar{'a'});
  const uchar wb = lang->weight(uchar{'b'});
  std::vector<uchar> swapped(o.begin(), o.begin() + 256);
  std::swap(swapped[wa], swapped[wb]);
  poke("s.df1", order.block * 512, swapped);
  tqdbase* db = nullptr;
  ASSERT_EQ(opendb("s.df1", db), 0);
  EXPECT_EQ(db->ordering()->weight(uchar{'a'}), wb);
  EXPECT_EQ(db->ordering()->weight(uchar{'b'}), wa);
  EXPECT_EQ(db->ordering()->weight(uchar{'c'}), lang->weight(uchar{'c'}));
  man->deldbase(db, 0);

  // A forged block that names one character twice: the character it lacks
  // sorts last, and the twice-named one takes its first place.
  std::vector<uchar> forged(o.begin(), o.begin() + 256);
  forged[wb] = uchar{'a'};
  poke("s.df1", order.block * 512, forged);
  ASSERT_EQ(opendb("s.df1", db), 0);
  EXPECT_EQ(db->ordering()->weight(uchar{'b'}), 255);
  EXPECT_EQ(db->ordering()->weight(uchar{'a'}), std::min(wa, wb));
  man->deldbase(db, 0);
  // The second open made no further blocks.
  EXPECT_EQ(ptrat("s.df1", kHdrUnqLocks).block, unq.block);
  EXPECT_EQ(ptrat("s.df1", kHdrSortOrder).block, order.block);
}

TEST_F(OpenCreate, ADamagedSortOrderPointerIsAnErrorNotARead) {
  makefile("bad.df1");
  struct {
    filptr p;
    const char* what;
  } bad[] = {{{1, 0, 500}, "beyond the file"}, {{7, 0, 2}, "a segment the file lacks"}, {{1, 0, 0}, "the header"}};
  for (const auto& b : bad) {
    SCOPED_TRACE(b.what);
    pokeptr("bad.df1", kHdrSortOrder, b.p);
    tqdbase* db = nullptr;
    EXPECT_EQ(opendb("bad.df1", db), 503);
    EXPECT_EQ(man->firstdbase(), nullptr);
  }
}

// A sound header whose sort-order pointer leads into the file, to a block
// that is not the sort-order block (its marker damaged, or the pointer to
// another block): the open names the sort-order block (1269), not the
// header.
TEST_F(OpenCreate, ADamagedSortOrderBlockIsNamedByTheOpen) {
  makefile("so.df1");
  const filptr order = ptrat("so.df1", kHdrSortOrder);
  ASSERT_NE(order.segment, 0);
  const std::vector<uchar> sound = block("so.df1", order.block);
  // The marker flipped, or the pointer led to the unique-lock table.
  const filptr unq = ptrat("so.df1", kHdrUnqLocks);
  for (const bool marker : {true, false}) {
    SCOPED_TRACE(marker ? "the marker flipped" : "the unique-lock table");
    std::vector<uchar> damaged = sound;
    if (marker) damaged[510] ^= 0x5A;
    poke("so.df1", 512 * order.block, damaged);
    pokeptr("so.df1", kHdrSortOrder, marker ? order : unq);
    tqdbase* db = nullptr;
    EXPECT_EQ(opendb("so.df1", db), 1269);
    EXPECT_EQ(man->firstdbase(), nullptr);
  }
  poke("so.df1", 512 * order.block, sound);
  pokeptr("so.df1", kHdrSortOrder, order);
  tqdbase* db = nullptr;
  EXPECT_EQ(opendb("so.df1", db), 0);
  man->deldbase(db, 0);
}

// --- channels ---

TEST_F(OpenCreate, TheFileStaysOpenUntilItsLastChannelGoes) {
  makefile("c.df1");
  tqdbase* db = nullptr;
  ASSERT_EQ(opendb("c.df1", db), 0);
  auto* one = new tqchan(client, db, 0);
  auto* two = new tqchan(client, db, 0);
  EXPECT_TRUE(one->othersuse());
  delete one;
  EXPECT_EQ(man->firstdbase(), db);
  EXPECT_FALSE(two->othersuse());
  delete two;
  EXPECT_EQ(man->firstdbase(), nullptr);
  // Closed for real: an exclusive open elsewhere succeeds.
  qfile f;
  EXPECT_EQ(f.open(nm("c.df1").view(), folder, 0, 1), 0);
  f.close();
}

// A library closes its file itself, and a data file closes when its last
// channel goes: a file open here as the one is not shared as the other, or
// either close would take the file from under the other's use.
TEST_F(OpenCreate, AFileOpenHereAsALibraryIsNoDataFileHereAndTheOtherWayRound) {
  const struct {
    const char* name;
    uchar first, second;
  } cases[] = {
      {"library, then data file", 1, 0},
      {"data file, then library", 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = c.first ? "shared.lbs" : "shared.df1";
    makefile(name, c.first);
    tqdbase* first = nullptr;
    ASSERT_EQ(opendb(name, first, 1, 0, c.first), 0);
    tqdbase* second = nullptr;
    EXPECT_EQ(opendb(name, second, 1, 0, c.second), 1227);
    EXPECT_EQ(second, nullptr);
    // The first is untouched: still its kind, still open, its header as it
    // was.
    EXPECT_EQ(man->firstdbase(), first);
    EXPECT_EQ(file(name)[0], c.first ? 45 : 44);
    // The same kind still shares the one open file.
    tqdbase* same = nullptr;
    ASSERT_EQ(opendb(name, same, 1, 0, c.first), 0);
    EXPECT_EQ(same, first);
    man->deldbase(first, 0);
  }
}

TEST_F(OpenCreate, SingleUserModeNestsPerChannelAndAFileOfOneUserNeedsNone) {
  makefile("m.df1");
  tqdbase* db = nullptr;
  ASSERT_EQ(opendb("m.df1", db, 1), 0);
  auto* a = new tqchan(client, db, 1);
  auto* b = new tqchan(client, db, 1);
  EXPECT_EQ(db->setoneuser(client, a), 0);
  EXPECT_EQ(db->setoneuser(client, a), 0);
  EXPECT_EQ(db->setoneuser(client, b), 1);
  EXPECT_EQ(db->clearoneuser(b, 1), 2);  // not the holder: nothing changes
  EXPECT_EQ(db->clearoneuser(a, 0), 1);
  EXPECT_EQ(db->clearoneuser(a, 0), 0);
  EXPECT_EQ(db->setoneuser(client, b), 0);
  EXPECT_EQ(db->clearoneuser(b, 1), 0);
  delete a;
  delete b;

  tqdbase* single = nullptr;
  makefile("n.df1");
  ASSERT_EQ(opendb("n.df1", single), 0);
  EXPECT_EQ(single->setoneuser(client, nullptr), 0);
  man->deldbase(single, 0);
}

// --- transactions of the file's own work ---

TEST_F(OpenCreate, TheFirstErrorOfATransactionWinsUnlessALaterOneIsForced) {
  tqtrans tr(man.get(), client, nullptr, nullptr);
  EXPECT_EQ(tr.seterr(27, 1), 27);
  EXPECT_EQ(tr.geterr(), 0);
  tr.seterr(4, 0);
  tr.seterr(5, 0);
  EXPECT_EQ(tr.geterr(), 4);
  tr.seterr(0, 0);
  EXPECT_EQ(tr.geterr(), 4);
  tr.seterr(5, 1);
  EXPECT_EQ(tr.geterr(), 5);
  EXPECT_EQ(tr.start(1), 5);  // a pending error refuses the start
  EXPECT_FALSE(tr.started());
  EXPECT_EQ(tr.finish(0, 0, 0), 5);
  EXPECT_EQ(tr.geterr(), 0);
}

TEST_F(OpenCreate, StartTransUsesAStartedCallerOrMakesItsOwnAndFinishTransEndsIt) {
  makefile("t.df1");
  tqdbase* db = nullptr;
  ASSERT_EQ(opendb("t.df1", db), 0);
  threadDMvars& vars = threadDMvars::current();
  tqtrans* saved = vars.currtrans;

  tqtrans caller(man.get(), client, nullptr, nullptr);
  vars.currtrans = &caller;
  tqtrans* work = nullptr;
  ASSERT_EQ(db->starttrans(&caller, work), 0);
  EXPECT_NE(work, &caller);
  EXPECT_TRUE(work->started());
  EXPECT_EQ(vars.currtrans, work);
  EXPECT_TRUE(db->datalock(work, 0));
  EXPECT_EQ(db->finishtrans(&caller, work, 0), 0);
  EXPECT_EQ(vars.currtrans, &caller);
  EXPECT_EQ(db->lockholder(), nullptr);

  // A started caller does the work itself; its error is handed back and
  // cleared, and an error passed in takes precedence (27 does not).
  caller.start(1);
  ASSERT_EQ(db->starttrans(&caller, work), 0);
  EXPECT_EQ(work, &caller);
  caller.seterr(1009, 0);
  EXPECT_EQ(db->finishtrans(&caller, work, 27), 1009);
  EXPECT_EQ(caller.geterr(), 0);
  caller.seterr(1009, 0);
  EXPECT_EQ(db->finishtrans(&caller, &caller, 1224), 1224);
  caller.finish(0, 0, 0);
  vars.currtrans = saved;
  man->deldbase(db, 0);
}

TEST_F(OpenCreate, TheDataLockIsOneTransactionsAtATime) {
  makefile("l.df1");
  tqdbase* db = nullptr;
  ASSERT_EQ(opendb("l.df1", db, 1), 0);
  auto one = trans();
  auto two = trans();
  EXPECT_TRUE(db->datalock(one.get(), 1));
  EXPECT_TRUE(db->datalock(one.get(), 0));
  EXPECT_EQ(db->lockholder(), one.get());
  EXPECT_FALSE(db->datalock(two.get(), 1));
  EXPECT_EQ(two->geterr(), 1028);
  two->clearerr();
  db->dataunlock(two.get(), 0);  // not the holder: nothing happens
  EXPECT_EQ(db->lockholder(), one.get());
  db->dataunlock(one.get(), 1);
  EXPECT_EQ(db->lockholder(), nullptr);
  // Taken again at once (no least interval).
  EXPECT_TRUE(db->datalock(two.get(), 0));
  // An unstarted transaction is started by taking the lock.
  two->finish(0, 0, 0);
  tqtrans fresh(man.get(), client, nullptr, nullptr);
  EXPECT_TRUE(db->datalock(&fresh, 0));
  EXPECT_TRUE(fresh.started());
  EXPECT_EQ(fresh.finish(0, 0, 1), 0);
  EXPECT_EQ(db->lockholder(), nullptr);
  man->deldbase(db, 0);
}

TEST_F(OpenCreate, FinishingWithoutWritingReadsAChangedHeaderBack) {
  makefile("h.df1");
  tqdbase* db = nullptr;
  ASSERT_EQ(opendb("h.df1", db), 0);
  auto tr = trans();
  ASSERT_TRUE(db->readhead(tr.get(), 1, 1));
  const int32_t before = db->freecount();
  filptr p;
  ASSERT_TRUE(db->alloc(tr.get(), p));
  EXPECT_EQ(db->freecount(), before - 1);
  tr->seterr(1009, 0);
  EXPECT_EQ(tr->finish(1, 0, 0), 1009);
  EXPECT_EQ(db->freecount(), before);
  EXPECT_EQ(db->lockholder(), nullptr);
  man->deldbase(db, 0);
}

TEST_F(OpenCreate, ChangedSlotsReachTheDiskWithTheBlocksOrAreReadBackAfterAnError) {
  makefile("w.df1");
  tqdbase* db = nullptr;
  ASSERT_EQ(opendb("w.df1", db), 0);
  ASSERT_NE(db->hislot, nullptr);
  const int32_t seq = db->hislot->lastseq();

  // Finishing with writing saves the changed slot before the blocks go out.
  auto tr = trans();
  ASSERT_TRUE(db->datalock(tr.get(), 1));
  ASSERT_TRUE(db->hislot->readslot(tr.get(), 1, 1));
  db->hislot->setlastseq(seq + 7);
  db->hislot->writeslot(tr.get());
  EXPECT_EQ(tr->finish(1, 0, 0), 0);
  EXPECT_FALSE(db->hislot->changed());

  // After an error nothing is written: the slot holds what the disk holds.
  ASSERT_TRUE(db->datalock(tr.get(), 1));
  ASSERT_TRUE(db->hislot->readslot(tr.get(), 1, 1));
  db->hislot->setlastseq(seq + 100);
  db->hislot->writeslot(tr.get());
  tr->seterr(1009, 0);
  EXPECT_EQ(tr->finish(1, 0, 0), 1009);
  EXPECT_FALSE(db->hislot->changed());
  EXPECT_EQ(db->hislot->lastseq(), seq + 7);

  // Writing without finishing saves the slot too, so finishing without
  // writing afterwards loses nothing.
  ASSERT_TRUE(db->datalock(tr.get(), 1));
  ASSERT_TRUE(db->hislot->readslot(tr.get(), 1, 1));
  db->hislot->setlastseq(seq + 9);
  db->hislot->writeslot(tr.get());
  EXPECT_EQ(tr->writeblks(1), 0);
  EXPECT_FALSE(db->hislot->changed());
  EXPECT_EQ(tr->finish(0, 0, 0), 0);
  EXPECT_EQ(db->hislot->lastseq(), seq + 9);
  man->deldbase(db, 0);

  ASSERT_EQ(opendb("w.df1", db), 0);
  EXPECT_EQ(db->hislot->lastseq(), seq + 9);

  // A slot save that fails to reach the disk is the finish's error, and the
  // slot is read back as the disk has it.
  ASSERT_TRUE(db->datalock(tr.get(), 1));
  ASSERT_TRUE(db->hislot->readslot(tr.get(), 1, 1));
  db->hislot->setlastseq(seq + 20);
  db->hislot->writeslot(tr.get());
  qfile::setfault(qfilefault{1, 1});
  EXPECT_NE(tr->finish(1, 0, 0), 0);
  qfile::clearfault();
  EXPECT_FALSE(db->hislot->changed());
  EXPECT_EQ(db->hislot->lastseq(), seq + 9);
  man->deldbase(db, 0);
  ASSERT_EQ(opendb("w.df1", db), 0);
  EXPECT_EQ(db->hislot->lastseq(), seq + 9);
  man->deldbase(db, 0);
}

}  // namespace
