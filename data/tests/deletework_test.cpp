// Deletes of rows through their slot, as a statement's walk makes them: the
// deletes of one transaction with their chain moves held leave the file
// byte for byte as the same deletes moved one by one, sound and counted;
// and a row's stored values go with it wherever its record holds them.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "core/value/fldval.h"
#include "data/tests/records_fixture.h"
#include "platform/locale.h"
#include "platform/tests/tempdir.h"

namespace {

using namespace rectest;
namespace fs = std::filesystem;

constexpr int32_t kPeople = 600;

std::vector<char> readfile(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

class DeleteWork : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = maketempdir("zemra-delwork-");
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "d.df1").string();
    saved = gman;
    // A fixed clock: files made apart are alike.
    setSystemTimeOverride(&kClock);
  }
  void TearDown() override {
    setSystemTimeOverride(nullptr);
    gman = saved;
    fs::remove_all(dir);
  }

  // A new file at path with the people slot, holding the people of the
  // numbers given, put in that order.
  void fill(const std::string& at, const std::vector<int32_t>& numbers) {
    fs::remove(at);
    dfile f;
    ASSERT_EQ(f.create(at), 0);
    ASSERT_EQ(f.open(at, 0, 0, true), 0);
    f.tr->start(1);
    for (int32_t n : numbers) {
      f.put(personof(n));
      ASSERT_EQ(f.slot->insert(f.tr.get(), f.row.get(), 1, 0), 0) << n;
    }
    ASSERT_EQ(f.tr->finish(1, 0, 0), 0);
  }
  // The slot's count of data bytes in the file at at.
  static int32_t databytes(const std::string& at) {
    dfile f;
    EXPECT_EQ(f.open(at, 0), 0);
    return f.slot ? f.slot->databytes() : -1;
  }
  // Deletes the people of goes, each found by its name, in one
  // transaction; hold: with the chain moves held, as a statement holds them.
  static int16_t deletes(dfile& f, const std::vector<int32_t>& goes, bool hold) {
    f.tr->start(1);
    const bool held = f.slot->holdchains(f.tr.get(), hold);
    EXPECT_EQ(held, hold);
    int16_t r = 0;
    for (size_t i = 0; i < goes.size() && !r; ++i) {
      const int32_t n = goes[i];
      r = f.findname(personof(n).name) == tqindex::kExact ? f.slot->deleet(f.tr.get(), f.row.get(), 0) : -1;
    }
    if (held) f.slot->holdchains(f.tr.get(), false);
    const short fin = f.tr->finish(r ? 0 : 1, 0, 0);
    return r ? r : fin;
  }
  // The full check of the people slot of the file at path: 0 when sound.
  int16_t check() {
    dfile f;
    EXPECT_EQ(f.open(path, 0), 0);
    int32_t slots[] = {1, f.slot ? f.slot->number() : 0};
    return f.db->checkdata(f.tr.get(), slots, 1, 1, 1, 0);
  }
  // Every index of the slot walked whole leads to the people of want, each
  // once and as put.
  void everyindexholds(const std::set<int32_t>& want) {
    dfile f;
    ASSERT_EQ(f.open(path, 0), 0);
    for (tqindex* ix = f.slot->indexes(); ix; ix = ix->next()) {
      int16_t end = 0;
      std::multiset<int32_t> got;
      for (const auto& [seq, p] : f.walk(ix->number(), true, end, 2 * kPeople)) {
        EXPECT_EQ(p, personof(p.code / 3));
        got.insert(p.code / 3);
      }
      EXPECT_EQ(end, tqindex::kNone) << ix->number();
      EXPECT_EQ(got, std::multiset<int32_t>(want.begin(), want.end())) << ix->number();
    }
  }

  static constexpr systemtime kClock{2026, 11, 3, 8, 15, 0};
  fs::path dir;
  std::string path;
  tqdmanager* saved = nullptr;
};

// The deletes of a table of shapes, from the same file of people (every
// seventh with a note stored apart; a name and a code index beside the
// sequence index): held and moved one by one they leave equal files, which
// check sound, whose every index leads to the people left, and whose count
// of data bytes lost exactly that of the people deleted.
TEST_F(DeleteWork, HeldDeletesLeaveTheFileAsDeletesMovedOneByOne) {
  const auto numbers = [](int32_t from, int32_t to, int32_t every, bool (*take)(int32_t)) {
    std::vector<int32_t> v;
    for (int32_t n = from; n < to; n += every)
      if (!take || take(n)) v.push_back(n);
    return v;
  };
  struct shape {
    const char* what;
    std::vector<int32_t> goes;
  };
  std::vector<int32_t> backwards = numbers(0, kPeople, 2, nullptr);
  std::reverse(backwards.begin(), backwards.end());
  // Deletes taken in turn from two halves of the file: a block moves again
  // after others have moved.
  std::vector<int32_t> inturn;
  for (int32_t n = 0; n < kPeople / 2; n += 2) {
    inturn.push_back(n);
    inturn.push_back(kPeople - 1 - n);
  }
  const shape shapes[] = {
      {"one in every block", numbers(0, kPeople, 10, nullptr)},
      {"whole blocks", numbers(100, 400, 1, nullptr)},
      {"every second, backwards", backwards},
      {"in turn from both halves", inturn},
      {"the people with a note stored apart", numbers(0, kPeople, 1, [](int32_t n) { return n % 7 == 0; })},
      {"every record", numbers(0, kPeople, 1, nullptr)},
  };
  const std::string snap = path + ".snap";
  const std::string gone = path + ".gone";
  fill(snap, numbers(0, kPeople, 1, nullptr));
  const int32_t before = databytes(snap);
  for (const shape& s : shapes) {
    SCOPED_TRACE(s.what);
    // The data bytes of the people that go, put alone.
    fill(gone, s.goes);
    const int32_t left = before - databytes(gone);
    std::vector<char> held;
    for (const bool hold : {true, false}) {
      fs::copy_file(snap, path, fs::copy_options::overwrite_existing);
      {
        dfile f;
        ASSERT_EQ(f.open(path, 0), 0);
        ASSERT_EQ(deletes(f, s.goes, hold), 0);
        EXPECT_EQ(f.slot->datadamaged(), 0);
        EXPECT_EQ(f.slot->records(), kPeople - static_cast<int32_t>(s.goes.size()));
        EXPECT_EQ(f.slot->databytes(), left);
      }
      EXPECT_EQ(check(), 0);
      if (hold) {
        held = readfile(path);
      } else {
        EXPECT_TRUE(readfile(path) == held) << "the held moves left another file";
      }
    }
    std::set<int32_t> want;
    for (int32_t n = 0; n < kPeople; ++n) want.insert(n);
    for (int32_t n : s.goes) want.erase(n);
    everyindexholds(want);
  }
}

// Rows whose stored value lies anywhere in their record (after a run of
// fields not stored, after items, or none at all) are deleted among others
// in one statement's transaction: the values go with them (the slot counts
// the data bytes of the rows left, as a file of those rows alone does, and
// the file checks sound), and the rows left read back whole.
TEST_F(DeleteWork, AStoredValueGoesWithItsRowWhereverTheRecordHoldsIt) {
  struct rowshape {
    const char* what;
    bool name;
    bool code;
    int32_t note;  // the note's length (0: none)
  };
  const rowshape shapes[] = {
      {"a note alone, after a run of fields not stored", false, false, 900},
      {"a note after a name and a code", true, true, 700},
      {"a note after a code alone", false, true, 800},
      {"a short note, in the record", true, true, 20},
      {"a name alone, the record ending before the note", true, false, 0},
  };
  constexpr int kEach = 12;
  // The row of number n: of shape n % 5, its fields from its number.
  const auto put = [&](dfile& f, int32_t n) {
    const rowshape& s = shapes[n % std::size(shapes)];
    f.row->recset(0);
    if (s.name) {
      fldval v;
      v.setchar(str255(personof(n).name.c_str(), kCsetNative), 0);
      f.row->putfval(kName, v);
    }
    if (s.code) f.row->setlong(kCode, n);
    if (s.note) {
      const std::string note(static_cast<size_t>(s.note + n), static_cast<char>('a' + n % 26));
      fldval v;
      v.setchar(kCsetNative, reinterpret_cast<const uchar*>(note.data()), static_cast<int32_t>(note.size()), 0);
      f.row->putfval(kNote, v);
    }
  };
  const auto make = [&](const std::string& at, bool (*keep)(int32_t)) {
    fs::remove(at);
    dfile f;
    ASSERT_EQ(f.create(at), 0);
    ASSERT_EQ(f.open(at, 0, 0, true), 0);
    f.tr->start(1);
    for (int32_t n = 0; n < kEach * static_cast<int32_t>(std::size(shapes)); ++n) {
      if (keep && !keep(n)) continue;
      put(f, n);
      ASSERT_EQ(f.slot->insert(f.tr.get(), f.row.get(), 1, 0), 0) << n;
    }
    ASSERT_EQ(f.tr->finish(1, 0, 0), 0);
  };
  // Every third row stays.
  const auto stays = [](int32_t n) { return n % 3 == 0; };
  const std::string kept = path + ".kept";
  make(kept, stays);
  make(path, nullptr);
  EXPECT_EQ(check(), 0) << "before";
  int32_t records = 0;
  {
    dfile f;
    ASSERT_EQ(f.open(path, 0), 0);
    // The rows in the order of their sequence numbers: those that go are
    // deleted as the walk reads them.
    f.tr->start(1);
    ASSERT_TRUE(f.slot->holdchains(f.tr.get(), true));
    f.row->recset(0);
    int16_t r = f.slot->find(0, f.tr.get(), f.row.get(), 1, 1, nullptr, 0);
    int32_t n = 0;
    for (; r == 0; ++n, r = f.slot->find(2, f.tr.get(), f.row.get(), 1, 1, nullptr, 0))
      if (!stays(n)) {
        ASSERT_EQ(f.slot->deleet(f.tr.get(), f.row.get(), 0), 0) << shapes[n % std::size(shapes)].what;
      }
    EXPECT_EQ(r, tqindex::kNone);
    EXPECT_EQ(n, kEach * static_cast<int32_t>(std::size(shapes)));
    f.slot->holdchains(f.tr.get(), false);
    ASSERT_EQ(f.tr->finish(1, 0, 0), 0);
    EXPECT_EQ(f.slot->datadamaged(), 0);
    records = f.slot->records();
  }
  EXPECT_EQ(databytes(path), databytes(kept));
  EXPECT_EQ(check(), 0);
  // The rows left, each with its value, as the file of those rows alone
  // holds them.
  const auto rows = [](const std::string& at, int32_t& count) {
    dfile f;
    EXPECT_EQ(f.open(at, 0), 0);
    int16_t end = 0;
    std::vector<person> out;
    for (const auto& [seq, p] : f.walk(1, true, end)) out.push_back(p);
    EXPECT_EQ(end, tqindex::kNone);
    count = f.slot ? f.slot->records() : -1;
    return out;
  };
  int32_t keptrecords = 0;
  const std::vector<person> theirs = rows(kept, keptrecords);
  EXPECT_EQ(rows(path, records), theirs);
  EXPECT_EQ(records, keptrecords);
}

}  // namespace
