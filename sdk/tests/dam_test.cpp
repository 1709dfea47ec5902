// The parts of the DAM base that stand on their own: the type table, the
// character maps read from map files, the text helpers, the statement list
// node, remote procedure definitions and dotted table names.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "sdk/damenv.h"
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

// A value longer than the buffer is kept whole and goes out chunk by chunk:
// the buffer holds the first chunk, each call the next, the last answers 2
// and sets the position back; a value that fits is not chunked.
TEST(DamChunks, SendingWalksTheValueChunkByChunk) {
  struct one {
    std::string value;
    int32_t buffer;
    bool chunked;
  };
  const one cases[] = {{"abcd", 4, false}, {"abcde", 4, true}, {"abcdefgh", 4, true}, {"abcdefghijk", 3, true},
                       {"", 4, false}};
  for (const one& c : cases) {
    DAMParam p(nullptr);
    p.bufferLength = c.buffer;
    ASSERT_TRUE(p.setBuffers(1));
    p.setZemraRef(nullptr);
    ASSERT_TRUE(p.setChunkData(reinterpret_cast<const uint8_t*>(c.value.data()),
                               static_cast<int32_t>(c.value.size())));
    EXPECT_EQ(p.chunked(), c.chunked) << c.value;
    std::string sent(reinterpret_cast<const char*>(p.getParamBuffer()),
                     static_cast<size_t>(p.getParamLenBuffer()[0]));
    if (!c.chunked) {
      EXPECT_EQ(sent, c.value);
      int32_t n = 0;
      EXPECT_EQ(p.readNextChunk(n), 1) << "nothing more to send";
      continue;
    }
    int32_t r = 0, calls = 0;
    do {
      int32_t n = 0;
      r = p.readNextChunk(n);
      ASSERT_GE(r, 0);
      ASSERT_LE(n, c.buffer);
      EXPECT_EQ(p.getParamLenBuffer()[0], n);
      sent.append(reinterpret_cast<const char*>(p.getParamBuffer()), static_cast<size_t>(n));
      ASSERT_LT(++calls, 10);
    } while (r == 0);
    EXPECT_EQ(r, 2);
    EXPECT_EQ(sent, c.value);
    EXPECT_EQ(p.getChunkPosition(), 0);
  }
}

// A NULL value sends nothing; chunks read from a server collect into one
// owned handle that grows as they come, and an empty chunk is refused.
TEST(DamChunks, ReadingCollectsChunksAndNullSendsNothing) {
  DAMParam p(nullptr);
  p.bufferLength = 3;
  ASSERT_TRUE(p.setBuffers(1));
  p.setZemraRef(nullptr);
  ASSERT_TRUE(p.setChunkData(reinterpret_cast<const uint8_t*>("abcdefg"), 7));
  p.getParamLenBuffer()[0] = -1;
  int32_t n = 5;
  EXPECT_EQ(p.readNextChunk(n), 1);
  EXPECT_EQ(n, 0);

  p.clearChunkHandle();
  const std::string parts[] = {"xyz", "uvw", "q"};
  for (const std::string& part : parts) {
    std::memcpy(p.getParamBuffer(), part.data(), part.size());
    p.getParamLenBuffer()[0] = static_cast<int32_t>(part.size());
    ASSERT_TRUE(p.writeNextChunk());
  }
  ASSERT_EQ(p.chunkLength(), 7);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.chunkData()), 7), "xyzuvwq");
  p.setChunkLength(2);
  EXPECT_EQ(p.chunkLength(), 2);
  p.setChunkLength(50);
  EXPECT_EQ(p.chunkLength(), 2) << "never lengthened";
  p.getParamLenBuffer()[0] = 0;
  EXPECT_FALSE(p.writeNextChunk());
  p.getParamLenBuffer()[0] = 4;
  EXPECT_FALSE(p.writeNextChunk()) << "longer than the buffer";
  p.clearChunkHandle();
  EXPECT_EQ(p.getChunkHandle(), nullptr);
}

// The settings file's lines: comments and lines without "=" are skipped,
// the last "=" outside quotes splits, quotes go, line ends of either kind.
TEST(DamEnvironment, LinesSplitAtTheLastEqualsOutsideQuotes) {
  const std::string text =
      "# a comment=x\r\n"
      "  ODBCINI=/etc/odbc.ini\n"
      "\tno equals here\n"
      "A=b=c\r"
      "Q=\"x=y\"\n"
      "'S'='it''s'\n"
      "TRAIL =v\n"
      "EMPTY=";
  const std::vector<DAMenvSetting> got = DAMparseEnvText(text.data(), text.size());
  const std::vector<std::pair<std::string, std::string>> want = {
      {"ODBCINI", "/etc/odbc.ini"}, {"A=b", "c"}, {"Q", "x=y"}, {"S", "its"}, {"TRAIL", "v"}, {"EMPTY", ""}};
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].name, want[i].first);
    EXPECT_EQ(got[i].value, want[i].second);
  }
}

// What reaches the environment: plain names only, never the loader's; the
// values are not shown on stderr, and a missing file sets nothing.
TEST(DamEnvironment, OnlyPlainNamesAreSetAndValuesAreNotShown) {
  for (const char* ok : {"ODBCINI", "ODBCSYSINI", "MYSQL_HOME", "_x1"}) EXPECT_TRUE(DAMenvNameAllowed(ok)) << ok;
  for (const char* no : {"LD_PRELOAD", "LD_LIBRARY_PATH", "GCONV_PATH", "A=b", "1X", "", "A B"})
    EXPECT_FALSE(DAMenvNameAllowed(no)) << no;

  const auto path = std::filesystem::temp_directory_path() / ("zemra-damenv-" + std::to_string(::getpid()) + ".ini");
  std::ofstream(path) << "ZEMRA_DAMENV_TEST=secret-value\nLD_PRELOAD=/tmp/x.so\n";
  ::unsetenv("ZEMRA_DAMENV_TEST");
  const char* before = std::getenv("LD_PRELOAD");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(DAMapplyEnvFile(path.c_str(), "TESTDAM"), 1);
  const std::string said = ::testing::internal::GetCapturedStderr();
  std::filesystem::remove(path);
  ASSERT_NE(std::getenv("ZEMRA_DAMENV_TEST"), nullptr);
  EXPECT_STREQ(std::getenv("ZEMRA_DAMENV_TEST"), "secret-value");
  EXPECT_EQ(std::getenv("LD_PRELOAD"), before);
  EXPECT_NE(said.find("TESTDAM: Setting ZEMRA_DAMENV_TEST"), std::string::npos) << said;
  EXPECT_NE(said.find("TESTDAM: Not setting LD_PRELOAD"), std::string::npos) << said;
  EXPECT_EQ(said.find("secret-value"), std::string::npos) << said;
  ::unsetenv("ZEMRA_DAMENV_TEST");
  EXPECT_EQ(DAMapplyEnvFile(path.c_str(), "TESTDAM"), 0);
}
