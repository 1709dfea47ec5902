// A data file opened read-only: every change (a slot made or deleted, a
// record inserted, updated or deleted, a slot emptied, an index made or
// dropped, a slot renamed, a segment added or grown, the sort order, the
// Unicode mark) answers 1593 and changes nothing, neither in the open
// session nor on disk; the refusal stays pending in the transaction, so
// that its commit answers it too.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/text/locdata.h"
#include "data/slotdir.h"
#include "data/tests/records_fixture.h"
#include "platform/tests/tempdir.h"

namespace {

using namespace rectest;
namespace fs = std::filesystem;

std::vector<char> readfile(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}
void writefile(const std::string& p, const std::vector<char>& b) {
  std::ofstream(p, std::ios::binary | std::ios::trunc).write(b.data(), static_cast<std::streamsize>(b.size()));
}

struct change {
  const char* what;
  // The change's answer (the transaction's pending error when it answers
  // through a null object).
  std::function<int16_t(dfile&)> run;
  // It works in a transaction of its own, not the caller's: nothing stays
  // pending there.
  bool own = false;
};

class ReadOnly : public ::testing::TestWithParam<uchar> {
 protected:
  void SetUp() override {
    dir = maketempdir("zemra-readonly-");
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "r.df1").string();
    saved = gman;
  }
  void TearDown() override {
    gman = saved;
    fs::remove_all(dir);
  }
  // Everything the session shows of the file: the slots by number and the
  // people of the people slot.
  static std::string session(dfile& f) {
    std::string out;
    int32_t n = 0;
    while (f.db->nextslot(f.tr.get(), n)) {
      str255 name;
      f.db->getslotname(f.tr.get(), n, name);
      out += std::to_string(n) + ":" + std::string(name.view()) + ";";
    }
    int16_t end = 0;
    for (const auto& [s, p] : f.walk(1, true, end)) out += std::to_string(s) + "=" + p.name + "/" + std::to_string(p.note.size()) + ";";
    out += "end " + std::to_string(end) + "; records " + std::to_string(f.slot->records());
    int indexes = 0;
    for (tqindex* ix = f.slot->indexes(); ix; ix = ix->next()) ++indexes;
    out += "; indexes " + std::to_string(indexes);
    out += "; 'a' sorts " + std::to_string(f.db->ordering()->weight(uchar{'a'}));
    return out;
  }
  fs::path dir;
  std::string path;
  tqdmanager* saved = nullptr;
};

TEST_P(ReadOnly, EveryChangeIsRefusedAndChangesNothing) {
  const uchar multi = GetParam();
  {
    dfile f;
    short err = 0;
    f.man = std::make_unique<tqdmanager>(err);
    ASSERT_EQ(f.man->addclient(f.client), 0);
    ASSERT_EQ(dmCreateDbase(f.client, str255(path.c_str(), kCsetPlatform), filevref_struct{}, 0, 0, nullptr), 0);
    ASSERT_EQ(f.open(path, 0, 0, true), 0);
    ASSERT_EQ(f.insert(0, 12), 0);
  }
  {
    // The file's order differs from the language's ('a' and 'b' change
    // places), so that taking the language's would show.
    std::vector<char> bytes = readfile(path);
    filptr at;
    ctofptrC(static_cast<uchar>(bytes[1]), reinterpret_cast<const uchar*>(bytes.data()) + kHdrSortOrder, at);
    ASSERT_EQ(at.segment, 1);
    const NATordering* lang = gLOCdata().readNationalOrdering();
    std::swap(bytes[512 * at.block + lang->weight(uchar{'a'})], bytes[512 * at.block + lang->weight(uchar{'b'})]);
    writefile(path, bytes);
  }
  const std::vector<char> before = readfile(path);
  dfile f;
  ASSERT_EQ(f.open(path, multi, 1), 0);
  const std::string shown = session(f);
  auto pending = [](dfile& d, bool made) -> int16_t { return made ? 0 : d.tr->geterr(); };
  // Locates person n in the row (its values read).
  auto locate = [](dfile& d, int32_t n) { return d.findname(personof(n).name) == tqindex::kExact; };
  const change changes[] = {
      {"a new slot",
       [&](dfile& d) {
         str255 n("other", kCsetNative);
         rdeftype* def = peopledef();
         tqslot* s = d.db->newslot(d.tr.get(), n, def, 0, 0);
         delete def;
         return pending(d, s != nullptr);
       }},
      {"an insert",
       [](dfile& d) {
         d.put(personof(99));
         return d.slot->insert(d.tr.get(), d.row.get(), 1, 0);
       }},
      {"an update",
       [&](dfile& d) -> int16_t {
         if (!locate(d, 3)) return -1;
         fldval v;
         v.setchar(str255("changed", kCsetNative), 0);
         d.row->putfval(kNote, v);
         return d.slot->update(d.tr.get(), d.row.get(), 1);
       }},
      {"a delete",
       [&](dfile& d) -> int16_t {
         if (!locate(d, 4)) return -1;
         return d.slot->deleet(d.tr.get(), d.row.get(), 1);
       }},
      {"emptying the slot", [](dfile& d) { return d.slot->deleteall(d.tr.get()); }},
      {"deleting the slot",
       [](dfile& d) {
         int32_t list[] = {1, d.slot->number()};
         return d.db->deleteslots(d.tr.get(), list);
       }},
      {"a new index",
       [&](dfile& d) {
         finfotype t;
         t.type = kCharacter;
         t.length = 40;
         tqindex* ix = d.slot->newindex(d.tr.get(), kNote, t, 1, 0, 0, 0);
         return pending(d, ix != nullptr);
       }},
      {"dropping the indexes", [](dfile& d) { return d.db->dropindexes(d.tr.get(), d.slot->number()); }},
      {"renaming the slot",
       [](dfile& d) { return d.db->setslotname(d.tr.get(), d.slot->number(), str255("renamed", kCsetNative)); }},
      {"the unique-lock mode", [](dfile& d) { return d.db->setuniquelock(d.tr.get(), d.slot->number(), 1); }},
      {"a new segment",
       [&](dfile& d) {
         short seg = 0;
         return d.db->addsegment(d.tr.get(), qfile::getVrefFromPath(dir.string()), 20, seg, nullptr);
       }},
      {"a larger segment",
       [](dfile& d) {
         int32_t actual = 0;
         return d.db->setsegmentsize(d.tr.get(), 1, d.db->segsize(1) + 100, actual);
       }},
      {"a record lock block",
       [&](dfile& d) { return pending(d, d.slot->createrlkptr(d.tr.get())); }},
      {"a repairing check",
       [](dfile& d) {
         int32_t slots[] = {1, d.slot->number()};
         return d.db->checkdata(d.tr.get(), slots, 1, 1, 1, 1);
       }},
      {"the free block check",
       [](dfile& d) {
         int32_t count = 0;
         return d.db->checkfreeblocks(d.tr.get(), count, 0);
       }},
      {"a repair from the log", [](dfile& d) { return d.db->repairlog(d.tr.get()); }},
      {"building the indexes", [](dfile& d) { return d.db->buildindexes(d.tr.get(), d.slot->number()); }},
      {"the sort order", [](dfile& d) { return d.db->setSortOrder(d.tr.get()); }},
      {"the Unicode mark", [](dfile& d) { return d.db->setUnicode(); }, true},
  };
  // Each runs as a method runs it, in a started transaction: the refusal
  // stays pending, so that the commit answers it as well.
  for (const change& c : changes) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(f.tr->start(1), 0);
    EXPECT_EQ(c.run(f), kErrReadOnlyFile);
    const int16_t kept = c.own ? 0 : kErrReadOnlyFile;
    EXPECT_EQ(f.tr->geterr(), kept);
    EXPECT_EQ(f.tr->finish(1, 0, 0), kept);
    f.tr->clearerr();
    EXPECT_EQ(session(f), shown) << "the session sees no change";
  }
  f.close();
  EXPECT_EQ(readfile(path), before) << "nothing reached the disk";
  EXPECT_FALSE(fs::exists(path + "-journal"));
  // Opened for writing again, the file holds what it held.
  dfile w;
  ASSERT_EQ(w.open(path, 0), 0);
  int16_t end = 0;
  EXPECT_EQ(w.walk(1, true, end).size(), 12u);
}

INSTANTIATE_TEST_SUITE_P(SingleAndMultiUser, ReadOnly, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<uchar>& info) {
                           return info.param ? std::string("multiuser") : std::string("singleuser");
                         });

}  // namespace
