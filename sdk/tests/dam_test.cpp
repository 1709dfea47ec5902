// The parts of the DAM base that stand on their own: the type table, the
// character maps read from map files, the text helpers, the statement list
// node, remote procedure definitions and dotted table names.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "sdk/damsta.h"

namespace {

std::string text(const strxxx& s) { return std::string(reinterpret_cast<const char*>(s.chars()), s.len()); }

TEST(DamTypeTable, EntriesFollowTypeAndSubtype) {
  struct one {
    int32_t type;
    int16_t subtype;
    int entry;
  };
  const one cases[] = {
      {21, 0, 0},   {22, 0, 1},   {23, 3, 2},  {23, 0, 3},  {23, 1, 3},  {23, 6, 4},  {23, 7, 2},
      {24, 0, 5},   {25, 2, 6},   {25, 0x2f, 7}, {25, 15, 8}, {26, 0, 9},  {26, 32, 10}, {27, 0, 11},
      {28, 0, 12},  {29, 0, 13},  {36, 0, 14}, {37, 0, 15}, {33, 0, 16}, {38, 0, 17},
  };
  for (const one& c : cases)
    EXPECT_EQ(DAMTypeTable::map2TableType(c.type, c.subtype), c.entry) << c.type << "/" << c.subtype;
  DAMTypeTable t;
  EXPECT_EQ(t.getCType(3), kCDate);
  EXPECT_EQ(t.getSendType(3), kSendConvert);
  EXPECT_EQ(t.getScale(6), 255);
  // Only the floating C types keep a scale.
  t.setCType(12, kCBinary, 4);
  EXPECT_EQ(t.getScale(12), 0);
  t.setCType(12, kCDouble, 4);
  EXPECT_EQ(t.getScale(12), 4);
}

class DamMapFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("zemra-dammap-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string write(const std::string& name, const std::string& bytes) {
    const auto p = dir / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  std::filesystem::path dir;
};

// A map's header is skipped; codes below its first mapped character keep
// their identity; a short or missing file is an error and leaves the
// identity map.
TEST_F(DamMapFile, MapsFromTheFirstMappedCharacter) {
  std::string bytes("\x03hdr", 4);
  bytes.push_back(static_cast<char>(128));
  for (int c = 128; c < 256; ++c) bytes.push_back(static_cast<char>(c == 0xE9 ? 'e' : c));
  DAMCharMapTable map;
  ASSERT_EQ(map.set(write("good.out", bytes).c_str()), 0);
  EXPECT_EQ(map.first(), 128);
  uint8_t sample[] = {'A', 0xE9, 0xE8};
  map.convert(sample, 3);
  EXPECT_EQ(sample[0], 'A');
  EXPECT_EQ(sample[1], 'e');
  EXPECT_EQ(sample[2], 0xE8);

  EXPECT_EQ(map.set((dir / "none.out").c_str()), -18);
  EXPECT_EQ(map.set(write("short.out", bytes.substr(0, 40)).c_str()), -22);
  EXPECT_EQ(map.map(0xE9), 0xE9);
}

TEST(DamText, StripTrailingAndCharacter) {
  uint8_t a[] = "ab \t\r\n";
  int32_t n = 6;
  EXPECT_TRUE(stripTrailing(a, n));
  EXPECT_EQ(n, 2);
  EXPECT_EQ(a[2], 0);
  uint8_t b[] = "   ";
  n = 3;
  EXPECT_TRUE(stripTrailing(b, n));
  EXPECT_EQ(n, 0);
  uint8_t c[] = "abc";
  n = 3;
  EXPECT_FALSE(stripTrailing(c, n));
  uint8_t d[] = "a-b-c";
  n = 5;
  EXPECT_TRUE(stripCharacter(d, n, '-'));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(d), static_cast<size_t>(n)), "abc");
}

TEST(DamList, NodesAppendAndUnlink) {
  genList a, b, c;
  EXPECT_FALSE(a.add(nullptr));
  a.add(&b);
  a.add(&c);
  EXPECT_EQ(a.getNext(), &b);
  EXPECT_EQ(b.getNext(), &c);
  b.remove();
  EXPECT_EQ(a.getNext(), &c);
  EXPECT_EQ(c.getPrevious(), &a);
  EXPECT_EQ(b.getNext(), nullptr);
}

// A redefinition with the same count keeps the return index; another count
// resets it.
TEST(DamRpc, ParameterCountsAndNames) {
  DAMrpcDefn d(str255("proc"), 2);
  EXPECT_EQ(d.count(), 2);
  d.returnIndex = 1;
  d.paramCount(2);
  EXPECT_EQ(d.returnIndex, 1);
  d.paramCount(3);
  EXPECT_EQ(d.returnIndex, -1);
  EXPECT_EQ(d.count(), 3);
  EXPECT_TRUE(d == str255("proc"));
  EXPECT_FALSE(d == str255("PROC"));
}

TEST(DamStatement, DottedTableNamesSplit) {
  struct one {
    const char* in;
    const char* first;
    const char* second;
    const char* name;
  };
  const one cases[] = {
      {"cat.owner.table", "cat", "owner", "table"},
      {"owner.table", "", "owner", "table"},
      {"table", "", "", "table"},
      {"a.b.c.d", "a", "b", "c.d"},
  };
  for (const one& c : cases) {
    str255 first("x"), second("y"), name(c.in);
    tqfDAMStatementObj::splitTableName(first, second, name);
    EXPECT_EQ(text(first), c.first) << c.in;
    EXPECT_EQ(text(second), c.second) << c.in;
    EXPECT_EQ(text(name), c.name) << c.in;
  }
}

}  // namespace
