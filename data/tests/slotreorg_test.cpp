// The test of what a slot needs to follow a changed record definition: how
// much work each kind of change calls for, whether the stored definition
// differs, and that the test changes nothing.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/data/rdeftype.h"
#include "data/slotreorg.h"
#include "data/tests/records_fixture.h"
#include "platform/qfile.h"

namespace {

using namespace rectest;
namespace fs = std::filesystem;

class SlotReorgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    dir = fs::temp_directory_path() /
          ("zemra-reorg-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)));
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "r.df1").string();
    saved = gman;
    ASSERT_EQ(f.create(path), 0);
    ASSERT_EQ(f.open(path, 0, 0, true), 0);
    ASSERT_EQ(f.insert(0, 20), 0);
  }
  void TearDown() override {
    f.close();
    gman = saved;
    fs::remove_all(dir);
  }

  dfile f;
  fs::path dir;
  std::string path;
  tqdmanager* saved = nullptr;
};

void setfield(rdeftype* d, short n, const char* name, ffttype type, int32_t length) {
  finfotype t;
  t.type = type;
  t.length = length;
  d->setname(n, str255(name, kCsetNative));
  d->setfinfo(n, t);
}

TEST_F(SlotReorgTest, EachKindOfChangeCallsForItsWork) {
  struct change {
    const char* what;
    std::function<void(rdeftype*)> apply;
    reorgmode mode;
    int defchanged;  // -1: either
  };
  const std::vector<change> changes{
      {"nothing", [](rdeftype*) {}, kReorgNone, 0},
      {"a field renamed", [](rdeftype* d) { d->setname(kCode, str255("number", kCsetNative)); }, kReorgNone, 1},
      {"a description", [](rdeftype* d) { d->setdesc(kNote, str255("what", kCsetNative)); }, kReorgNone, 1},
      {"a longer character field", [](rdeftype* d) { setfield(d, kNote, "note", kCharacter, 6000); }, kReorgNone, 1},
      {"a number field made character", [](rdeftype* d) { setfield(d, kCode, "code", kCharacter, 10); },
       kReorgRewrite, 0},
      {"a field more", [](rdeftype* d) { setfield(d, 4, "extra", kInteger, 0); }, kReorgNone, 1},
      {"the last field removed", [](rdeftype* d) { d->deleet(kNote); }, kReorgRewrite, -1},
      {"the last field without a name", [](rdeftype* d) { d->clear(kNote); }, kReorgRewrite, -1},
      {"an index added", [](rdeftype* d) { d->setind(3, kNote, 20, 0, 0, 0, 0); }, kReorgIndexes, 0},
      {"an index removed", [](rdeftype* d) { d->deleetind(2); }, kReorgIndexes, 0},
      {"an index made unique", [](rdeftype* d) { d->setindunique(1, 1); }, kReorgNone, 1},
      {"a connection added", [](rdeftype* d) { d->setconnection(str255("parent", kCsetNative), 1); },
       kReorgIndexes, 0},
  };
  for (const change& c : changes) {
    rdeftype* def = peopledef();
    c.apply(def);
    reorginfo info;
    info.mode = -7;
    EXPECT_EQ(f.db->testreorg(f.tr.get(), f.slot->number(), def, info), 0) << c.what;
    EXPECT_EQ(info.mode, c.mode) << c.what;
    if (c.defchanged >= 0) {
      EXPECT_EQ(info.defchanged, c.defchanged) << c.what;
    }
    EXPECT_EQ(info.datadamaged, 0) << c.what;
    delete def;
  }
  // The test changed nothing: the stored definition is still the first.
  rdeftype* stored = nullptr;
  f.db->getslotffmt(f.tr.get(), f.slot->number(), stored);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->fldcnt(), 3);
  str255 name;
  stored->getname(kCode, name);
  EXPECT_EQ(std::string(name.view()), "code");
  delete stored;
}

TEST_F(SlotReorgTest, AConnectionNoLongerMadeCallsForARewrite) {
  rdeftype* connected = peopledef();
  connected->setconnection(str255("parent", kCsetNative), 1);
  str255 name("child", kCsetNative);
  tqslot* child = f.db->newslot(f.tr.get(), name, connected, 0, 0);
  ASSERT_NE(child, nullptr);
  reorginfo info;
  EXPECT_EQ(f.db->testreorg(f.tr.get(), child->number(), connected, info), 0);
  EXPECT_EQ(info.mode, kReorgNone);
  rdeftype* plain = peopledef();
  EXPECT_EQ(f.db->testreorg(f.tr.get(), child->number(), plain, info), 0);
  EXPECT_EQ(info.mode, kReorgRewrite);
  delete plain;
  delete connected;
}

TEST_F(SlotReorgTest, AMissingSlotOrFileIsAnErrorWithTheInformationCleared) {
  rdeftype* def = peopledef();
  reorginfo info;
  info.mode = kReorgRewrite;
  info.defchanged = 1;
  EXPECT_EQ(f.db->testreorg(f.tr.get(), 99999, def, info), 1233);
  EXPECT_EQ(info.mode, kReorgNone);
  EXPECT_EQ(info.defchanged, 0);
  info.mode = kReorgRewrite;
  EXPECT_EQ(dmcTestreorg(nullptr, f.slot->number(), def, info), kErrFileNotFound);
  EXPECT_EQ(info.mode, kReorgNone);
  delete def;
}

}  // namespace
