// A library in other processes: written, closed and read back by a new
// process byte for byte; read by a second process while the first keeps
// saving classes, which never shows it a class half written; and kept open
// while another process adds and deletes classes, its directory checked
// against what the file holds then.

#include <poll.h>

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "data/dbase.h"
#include "data/tqslot.h"
#include "library/tests/libfixture.h"

namespace libtest {
namespace {

class Shared : public libfx {};

// The stored header block (column 9 of the header's class row).
std::vector<uchar> storedblock(tqappfileStd& lib) {
  if (lib.crbFindid(256) != 21) return {};
  fldval v;
  lib.crbGetfval(11, v, 0);
  std::vector<uchar> rec = binval(v);
  short err = 0;
  crbtype row(tqappfileStd::headerrowdef(), 0, 0, err);
  row.setrec(rec.data(), static_cast<int32_t>(rec.size()), 0);
  row.recset(1);
  row.getfval(9, 127, 255, v);
  return binval(v);
}

TEST_F(Shared, ClassRowsWrittenAndClosedReadBackIdenticalInANewProcess) {
  std::vector<int32_t> numbers;
  std::vector<uchar> block;
  {
    short err = 0;
    auto lib = make("round.lbs", 0, &err);
    ASSERT_EQ(err, 0);
    for (int32_t n : {1, 2, 7}) {
      lib->crbClear();
      putclass(*lib, classof(n));
      ASSERT_EQ(lib->crbInsert(n, 1), 0);
      numbers.push_back(n);
    }
    for (int i = 0; i < 13; ++i) {
      lib->crbClear();
      // Every class type, numbered by the file.
      classdata c = classof(257 + i);
      putclass(*lib, c);
      ASSERT_EQ(lib->crbInsert(0, 1), 0);
      ASSERT_EQ(lib->crbGetid(), 257 + i);
      numbers.push_back(257 + i);
    }
    ASSERT_EQ(lib->setuname(1, pw("round trip")), 0);
    block = storedblock(*lib);
    ASSERT_EQ(block.size(), 512u);
    EXPECT_EQ(block[0], 1);
  }
  const pid_t child = spawn([&] {
    tqappfileStd lib;
    uchar converted = 0;
    if (lib.open(nm(path("round.lbs")), filevref_struct{}, 0, 1, 0, converted) != 0) return false;
    if (storedblock(lib) != block) return false;
    if (!lib.checkuname(1, pw("round trip"))) return false;
    std::vector<int32_t> seen;
    lib.crbClear();
    while (lib.crbNext(1, 0) == 0) {
      const int32_t n = lib.crbGetid();
      if (n == 256) continue;
      if (!same(getclass(lib), classof(n))) return false;
      seen.push_back(n);
    }
    return seen == numbers;
  });
  EXPECT_TRUE(succeeded(child));
}

// A library opened again while the object it replaces is still there (its
// start-up method reopened it and is still running) shares that object's
// file: the first to close leaves the file to the other, which still reads
// and writes its classes, and the last one closes it.
TEST_F(Shared, ALibraryOpenTwiceInTheProcessKeepsItsFileUntilBothClose) {
  short err = 0;
  auto first = make("twice.lbs", 1, &err);
  ASSERT_EQ(err, 0);
  first->crbClear();
  putclass(*first, classof(7));
  ASSERT_EQ(first->crbInsert(7, 1), 0);
  tqappfileStd second;
  ASSERT_EQ(openlib(second, "twice.lbs", 1), 0);
  ASSERT_EQ(second.dbase(), first->dbase());
  ASSERT_EQ(first->close(), 0);
  first.reset();
  ASSERT_TRUE(second.isopen());
  bool stillopen = false;
  for (tqdbase* db = gman->firstdbase(); db; db = db->nextdbase()) stillopen = stillopen || db == second.dbase();
  ASSERT_TRUE(stillopen);
  EXPECT_EQ(second.crbFindid(7), 21);
  EXPECT_TRUE(same(getclass(second), classof(7)));
  second.crbClear();
  putclass(second, classof(8));
  EXPECT_EQ(second.crbInsert(8, 1), 0);
  ASSERT_EQ(second.close(), 0);
  // Closed for real: the file opens for this process alone, and holds both
  // classes.
  qfile alone;
  EXPECT_EQ(alone.open(path("twice.lbs"), filevref_struct{}, 0, 1), 0);
  alone.close();
  tqappfileStd again;
  ASSERT_EQ(openlib(again, "twice.lbs"), 0);
  EXPECT_EQ(again.crbFindid(7), 21);
  EXPECT_EQ(again.crbFindid(8), 21);
  EXPECT_TRUE(same(getclass(again), classof(8)));
  again.close();
}

TEST_F(Shared, AReaderInAnotherProcessNeverSeesAClassHalfWritten) {
  constexpr int32_t kClasses = 5;
  short err = 0;
  auto lib = make("busy.lbs", 1, &err);
  ASSERT_EQ(err, 0);
  for (int32_t n = 1; n <= kClasses; ++n) {
    lib->crbClear();
    putclass(*lib, classof(n, 1));
    ASSERT_EQ(lib->crbInsert(n, 1), 0);
  }
  int ready[2], stop[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(stop), 0);
  for (uchar readonly : {uchar(0), uchar(1)}) {
    const pid_t child = spawn([&] {
      tqappfileStd reader;
      uchar converted = 0;
      const short e = reader.open(nm(path("busy.lbs")), filevref_struct{}, 1, readonly, 0, converted);
      const char one = e == 0 ? 1 : 0;
      (void)!::write(ready[1], &one, 1);
      if (e) return false;
      int passes = 0;
      for (;;) {
        pollfd p{stop[0], POLLIN, 0};
        const bool last = ::poll(&p, 1, 0) > 0;
        for (int32_t n = 1; n <= kClasses; ++n) {
          if (reader.crbFindid(n) != 21) return false;
          const classdata got = getclass(reader);
          if (got.ha11.size() < 2) return false;
          // Every column of the class from one save.
          const int32_t version = (got.ha11[0] << 8) | got.ha11[1];
          if (!same(got, classof(n, version))) return false;
        }
        ++passes;
        if (last) break;
        ::usleep(500);
      }
      return passes > 1;
    });
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 1) << "the second process could not open the library";
    // Saves while the other process reads.
    int32_t version = 2;
    for (int round = 0; round < 4; ++round) {
      for (int32_t n = 1; n <= kClasses; ++n) {
        ASSERT_EQ(lib->crbFindid(n), 21);
        putclass(*lib, classof(n, version));
        ASSERT_EQ(lib->crbUpdate(), 0);
      }
      ++version;
    }
    const char s = 1;
    ASSERT_EQ(::write(stop[1], &s, 1), 1);
    EXPECT_TRUE(succeeded(child)) << "read only: " << int(readonly);
    EXPECT_GT(version, 3);
    char drain = 0;
    ASSERT_EQ(::read(stop[0], &drain, 1), 1);
  }
  for (int f : {ready[0], ready[1], stop[0], stop[1]}) ::close(f);
}

// The classes a library lists, every one counted, in name order.
std::vector<std::string> classnames(tqappfileStd& lib) {
  std::vector<std::string> out;
  str255 name;
  fmtty type = 0;
  for (int32_t n = 0; out.size() < 1000 && classdir(&lib).next(n, &name, type, 1, 1);) out.emplace_back(name.view());
  return out;
}

// A library kept open in this process while another process adds classes
// and deletes others: the directory this process checks and lists is the
// one the file holds now. The count of classes it read before the other
// process wrote is no measure of the walk, which otherwise reported the
// library damaged (a second open of it in this process failed the same
// way).
TEST_F(Shared, AKeptLibraryThatAnotherProcessChangedChecksAndListsWhole) {
  short err = 0;
  auto lib = make("kept.lbs", 1, &err);
  ASSERT_EQ(err, 0);
  for (int i = 1; i <= 6; ++i) {
    int32_t n = 0;
    ASSERT_EQ(classdir(lib.get()).insert(nm("Class_" + std::to_string(i)), kFmtObject, n), 0);
  }
  ASSERT_EQ(classdir(lib.get()).checkindex(), 0);
  const struct {
    const char* what;
    std::vector<std::string> add, drop;
  } rounds[] = {
      {"adds", {"Added_1", "Added_2", "Added_3"}, {}},
      {"deletes", {}, {"Class_1", "Class_2", "Added_2", "Class_5"}},
      {"adds and deletes", {"Added_4", "Added_5"}, {"Class_3", "Added_1", "Class_6"}},
  };
  for (const auto& r : rounds) {
    SCOPED_TRACE(r.what);
    std::vector<std::string> expected = classnames(*lib);
    const pid_t child = spawn([&] {
      tqappfileStd other;
      if (openlib(other, "kept.lbs", 1) != 0) return false;
      classdir dir(&other);
      for (const std::string& name : r.add) {
        int32_t n = 0;
        if (dir.insert(nm(name), kFmtObject, n) != 0) return false;
      }
      for (const std::string& name : r.drop) {
        int32_t n = 0;
        fmtty type = 0;
        if (!dir.find(nm(name), n, type, 1, 1) || dir.deleet(n) != 0) return false;
      }
      return other.close() == 0;
    });
    ASSERT_TRUE(succeeded(child));
    for (const std::string& name : r.add) expected.push_back(name);
    for (const std::string& name : r.drop) std::erase(expected, name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(classdir(lib.get()).checkindex(), 0);
    std::vector<std::string> listed = classnames(*lib);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, expected);
    tqappfileStd again;
    EXPECT_EQ(openlib(again, "kept.lbs", 1), 0);
    EXPECT_EQ(again.close(), 0);
  }
}

// What the file says of itself still counts: another process leaves the
// class slot's count on disk one above or below the classes it holds, and
// the library kept open here reads that count and reports the damage.
TEST_F(Shared, AKeptLibraryReportsACountOnDiskThatDisagreesWithItsClasses) {
  for (const int32_t by : {1, -1}) {
    SCOPED_TRACE(by);
    const std::string name = "forged" + std::to_string(by + 1) + ".lbs";
    short err = 0;
    auto lib = make(name, 1, &err);
    ASSERT_EQ(err, 0);
    for (int i = 1; i <= 4; ++i) {
      int32_t n = 0;
      ASSERT_EQ(classdir(lib.get()).insert(nm("Class_" + std::to_string(i)), kFmtObject, n), 0);
    }
    ASSERT_EQ(classdir(lib.get()).checkindex(), 0);
    const pid_t child = spawn([&] {
      tqappfileStd other;
      if (openlib(other, name, 1) != 0 || other.begin() != 0) return false;
      tqslot* slot = other.slot();
      if (!slot->readslot(other.trans(), 0, 1)) return false;
      slot->setcounts(slot->records() + by, slot->databytes());
      slot->writeslot(other.trans());
      return other.end(1, 0) == 0;
    });
    ASSERT_TRUE(succeeded(child));
    EXPECT_EQ(classdir(lib.get()).checkindex(), kErrLibDamaged);
    tqappfileStd again;
    EXPECT_EQ(openlib(again, name, 1), kErrLibDamaged);
  }
}

}  // namespace
}  // namespace libtest
