// The form cache on disk: the id of a connect list, entries kept across
// cache objects, the one oldest entry evicted past the limit (the higher
// line among equal dates, never the entry asked for), free index lines
// used again, and an entry removed.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <tuple>
#include <vector>
#include <memory>
#include <string>

#include "core/data/lsttype.h"
#include "core/data/wirelist.h"
#include "core/text/dates.h"
#include "platform/tests/tempdir.h"
#include "webclient/twexcache.h"
#include "webclient/twexinst.h"

namespace {

// Each test gets its own cache folder. A test that needs earlier entries calls index() before it
// makes a tTWEXcacheFile, because the constructor alone already finds the entry asked for and
// evicts another.
class TwexCache : public ::testing::Test {
 protected:
  void SetUp() override {
    root = maketempdir("twexcache");
    inst = std::make_unique<tTWEXinst>("test");
    inst->setCacheFolder(root);
    // The folder is derived from the instance, so the cache folder has to be set first. It is
    // created here because an ofstream makes no directories and index() writes straight into it.
    dir = tTWEXcacheFile::folder(*inst);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    inst.reset();
    std::filesystem::remove_all(root);
  }
  // An index of entries (id, year written, size), each with its file.
  void index(const std::vector<std::tuple<std::string, int, int32_t>>& entries) {
    std::unique_ptr<lsttype> l(wire::newlist(3));
    for (const auto& [id, year, size] : entries) {
      // Rows count from 1 and the row number names the entry's file: the second entry is 2.fca.
      const int32_t r = wire::addrow(l.get(), 0);
      wire::settext(l.get(), r, 1, id);
      datestamptype d{};
      d.year = static_cast<int16_t>(year);
      d.month = 1;
      d.day = 1;
      d.hasdate = 1;
      fldval v;
      v.setdate(d, 0);
      wire::set(l.get(), r, 2, v);
      // The size is only what the index claims, as each file holds one byte. Eviction can thus be
      // tested without large files.
      wire::setlong(l.get(), r, 3, size);
      // An empty id stands for a free line, which has no file.
      if (!id.empty()) std::ofstream(dir + "/" + std::to_string(r) + ".fca") << "x";
    }
    const std::vector<uchar> b = wire::stored(l.get());
    // The temporary stream closes at the end of the statement, so the index is complete on disk
    // before a cache object opens it.
    std::ofstream(dir + "/index.fci", std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
  }
  bool entry(int line) const { return std::filesystem::exists(dir + "/" + std::to_string(line) + ".fca"); }
  static std::unique_ptr<lsttype> reply(int32_t kind) {
    std::unique_ptr<lsttype> l(wire::newlist());
    wire::addrow(l.get(), kind);
    return l;
  }

  std::string root, dir;
  std::unique_ptr<tTWEXinst> inst;
};

TEST_F(TwexCache, TheIdJoinsTheValuesOfLinesFiveFourAndTwo) {
  std::unique_ptr<lsttype> l(wire::newlist(2));
  for (const char* v : {"a", "b", "c", "d", "e"}) wire::settext(l.get(), wire::addrow(l.get(), 0), 2, v);
  EXPECT_EQ(tTWEXcacheFile::makeCacheID(l.get()), "e.d.b");
  // Four lines remain, so the fifth value is empty but its dot stays.
  l->delline(5);
  EXPECT_EQ(tTWEXcacheFile::makeCacheID(l.get()), ".d.b");
}

TEST_F(TwexCache, AnEntryIsKeptAcrossCacheObjectsAndRemoved) {
  {
    tTWEXcacheFile c(*inst, "x.y.z");
    EXPECT_FALSE(c.hasEntry());
    auto r = reply(eTWEXparamCacheInfo);
    wire::settext(r.get(), 1, 4, "dates");
    c.cacheList(r.get());
  }
  tTWEXcacheFile again(*inst, "x.y.z");
  ASSERT_TRUE(again.hasEntry());
  ASSERT_NE(again.getList(), nullptr);
  std::unique_ptr<lsttype> message(wire::newlist());
  again.addCacheInformation("x.y.z", message.get());
  ASSERT_EQ(message->linecnt(), 1);
  EXPECT_EQ(wire::text(message.get(), 1, 4), "dates") << "the server is told what the client holds";
  // Both halves of the removal are checked: the file 1.fca here, then the index through a new
  // object.
  again.deleteCache();
  EXPECT_FALSE(entry(1));
  tTWEXcacheFile gone(*inst, "x.y.z");
  EXPECT_FALSE(gone.hasEntry());
}

TEST_F(TwexCache, PastTheLimitTheHigherOfTwoOldestEntriesGoes) {
  index({{"a", 2001, 500000}, {"b", 2001, 500000}, {"c", 2010, 24001}});
  tTWEXcacheFile c(*inst, "new");
  EXPECT_TRUE(entry(1));
  EXPECT_FALSE(entry(2)) << "equal dates: the line met first from the end";
  EXPECT_TRUE(entry(3));
  // At the limit nothing more goes.
  tTWEXcacheFile next(*inst, "new");
  EXPECT_TRUE(entry(1));
}

TEST_F(TwexCache, TheEntryAskedForIsNeverEvicted) {
  // The sum of 1100000 is past the limit. The 1990 entry would go by date, but it is the one asked
  // for, so the 2005 entry goes instead.
  index({{"old", 1990, 900000}, {"newer", 2005, 200000}});
  tTWEXcacheFile c(*inst, "old");
  EXPECT_TRUE(c.hasEntry());
  EXPECT_TRUE(entry(1));
  EXPECT_FALSE(entry(2));
}

TEST_F(TwexCache, AFreeLineIsUsedBeforeOneIsAdded) {
  index({{"a", 2001, 10}, {"", 2001, 0}, {"c", 2001, 10}});
  {
    tTWEXcacheFile c(*inst, "new");
    auto r = reply(eTWEXparamHeader);
    c.cacheList(r.get());
  }
  tTWEXcacheFile c(*inst, "new");
  EXPECT_TRUE(c.hasEntry());
  EXPECT_TRUE(entry(2));
  EXPECT_FALSE(entry(4));
  std::ifstream in(dir + "/index.fci", std::ios::binary);
  const std::vector<uchar> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int16_t err = 0;
  std::unique_ptr<lsttype> l(wire::fromstored(b.data(), static_cast<int32_t>(b.size()), err));
  ASSERT_TRUE(l);
  EXPECT_EQ(l->linecnt(), 3);
  EXPECT_EQ(wire::text(l.get(), 2, 1), "new");
}

}  // namespace
