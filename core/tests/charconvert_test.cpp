// Conversion table files: a table is read whatever the length of the name
// it carries (0 to 255 bytes), and a file too short for its own layout is
// refused with the table left off.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/text/charconvert.h"
#include "core/text/strxxx.h"
#include "platform/qfile.h"
#include "platform/tests/tempdir.h"

namespace {

class TableFileNames : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = maketempdir("zemra-tablenames-");
    std::filesystem::create_directories(dir / "tables" / "charmaps");
    saved = qfile::programFolder();
    qfile::setProgramFolder(dir.string());
  }
  void TearDown() override {
    qfile::setProgramFolder(saved);
    std::filesystem::remove_all(dir);
  }
  int16_t load(charConvert& t, const std::string& bytes) {
    std::ofstream(dir / "tables" / "charmaps" / "map", std::ios::binary | std::ios::trunc) << bytes;
    return t.LoadFromFile(str255("map", kCsetPlatform));
  }
  std::filesystem::path dir;
  std::string saved;
};

// The stored layout [L][name][F][targets F..255]; target of code c is
// 255 - c, so every converted code is told apart from its identity.
std::string storedtable(int namelen, int first) {
  std::string bytes;
  bytes.push_back(static_cast<char>(namelen));
  for (int i = 0; i < namelen; ++i) bytes.push_back(static_cast<char>('a' + i % 26));
  bytes.push_back(static_cast<char>(first));
  for (int c = first; c < 256; ++c) bytes.push_back(static_cast<char>(255 - c));
  return bytes;
}

TEST_F(TableFileNames, ReadsTheTableBehindANameOfAnyLength) {
  const struct {
    int namelen;
    int first;
    size_t trailing;  // bytes after the targets, which are not the table's
  } cases[] = {{0, 0, 0}, {0, 128, 0}, {1, 0, 0}, {1, 200, 3}, {255, 0, 0}, {255, 128, 0}, {255, 255, 40}, {200, 0, 600}};
  for (const auto& c : cases) {
    std::string bytes = storedtable(c.namelen, c.first);
    ASSERT_EQ(bytes.size(), static_cast<size_t>(1 + c.namelen + 1 + 256 - c.first));
    bytes.append(c.trailing, '\x01');
    charConvert t;
    ASSERT_EQ(load(t, bytes), 0) << c.namelen << " " << c.first;
    EXPECT_TRUE(t.ison());
    EXPECT_EQ(t.first(), c.first);
    for (int code = 0; code < 256; ++code) {
      const int want = code < c.first ? code : 255 - code;
      ASSERT_EQ(t[static_cast<uchar>(code)], want) << c.namelen << " " << c.first << " code " << code;
    }
  }
}

TEST_F(TableFileNames, RefusesAFileShorterThanItsLayout) {
  const std::string longest = storedtable(255, 0);  // 513 bytes, the longest layout
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", std::string()},
      {"only the name's length", std::string("\x00", 1)},
      {"a name cut short", longest.substr(0, 100)},
      {"no first code behind a long name", longest.substr(0, 256)},
      {"the longest layout one target short", longest.substr(0, longest.size() - 1)},
      {"one target short behind a short name", storedtable(1, 0).substr(0, 257)},
  };
  for (const auto& c : cases) {
    charConvert t;
    // A table that was on before the load is reset, not kept.
    ASSERT_EQ(load(t, storedtable(0, 0)), 0);
    EXPECT_EQ(load(t, c.bytes), 1207) << c.what;
    EXPECT_FALSE(t.ison()) << c.what;
    EXPECT_EQ(t.first(), 0) << c.what;
    for (int code = 0; code < 256; ++code) ASSERT_EQ(t.table()[code], code) << c.what;
  }
}

}  // namespace
