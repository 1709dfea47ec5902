#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/qfile.h"

namespace {

namespace fs = std::filesystem;

class FileWriting : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("zemra-qfile-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  static std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void put(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
  size_t entries() const { return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator())); }
  fs::path dir;
};

TEST_F(FileWriting, CreateRefusesAnExistingFileAndLeavesIt) {
  const std::string path = (dir / "a").string();
  qfile f;
  ASSERT_EQ(f.createpath(path, 0, 0, 0), 0);
  EXPECT_EQ(f.write("abc", 0, 3), 0);
  EXPECT_EQ(f.write("XY", 1, 2), 0);     // at a position
  EXPECT_EQ(f.write("!", -1, 1), 0);     // at the current position, after the last write
  EXPECT_EQ(f.write("ignored", 0, 0), 0);
  EXPECT_EQ(f.getlength(), 4);
  f.close();
  EXPECT_EQ(slurp(path), "aXY!");

  qfile g;
  EXPECT_EQ(g.createpath(path, 0, 0, 0), kErrDuplicateName);
  EXPECT_FALSE(g.isopen());
  EXPECT_EQ(slurp(path), "aXY!");
  EXPECT_EQ(g.createpath((dir / "none" / "b").string(), 0, 0, 0), kErrFileNotFound);
}

TEST_F(FileWriting, WritesOnAReadOnlyOrClosedFileDoNothing) {
  const fs::path p = dir / "r";
  put(p, "keep");
  qfile f;
  EXPECT_EQ(f.write("x", 0, 1), kErrFileNotOpen);
  ASSERT_EQ(f.openpath(p.string(), 1), 0);
  EXPECT_EQ(f.write("xxxx", 0, 4), 0);
  f.close();
  EXPECT_EQ(slurp(p), "keep");
}

TEST_F(FileWriting, ABesideFileIsNewUniqueAndInTheSameFolder) {
  const fs::path target = dir / "store.cfg";
  put(target, "old");
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  qfile a, b;
  std::string pa, pb;
  ASSERT_EQ(a.createbeside(target.string(), pa), 0);
  ASSERT_EQ(b.createbeside(target.string(), pb), 0);
  EXPECT_NE(pa, pb);
  EXPECT_EQ(fs::path(pa).parent_path(), dir);
  EXPECT_EQ(fs::status(pa).permissions(), fs::status(target).permissions());  // takes the old file's rights
  ASSERT_EQ(a.write("new", 0, 3), 0);
  EXPECT_EQ(a.flush(1), 0);
  a.close();
  b.close();
  EXPECT_EQ(qfile::renamepath(pa, target.string()), 0);
  EXPECT_EQ(slurp(target), "new");
  EXPECT_FALSE(fs::exists(pa));
  EXPECT_EQ(qfile::deleetpath(pb), 0);
  EXPECT_EQ(qfile::deleetpath(pb), kErrFileNotFound);
  EXPECT_EQ(entries(), 1u);

  std::string none;
  EXPECT_EQ(a.createbeside((dir / "missing" / "x").string(), none), kErrFileNotFound);
  EXPECT_TRUE(none.empty());
}

TEST_F(FileWriting, ARenameOntoAFolderFailsAndChangesNothing) {
  fs::create_directories(dir / "folder" / "inner");
  put(dir / "src", "s");
  EXPECT_NE(qfile::renamepath((dir / "src").string(), (dir / "folder").string()), 0);
  EXPECT_EQ(slurp(dir / "src"), "s");
  EXPECT_TRUE(fs::is_directory(dir / "folder" / "inner"));
  EXPECT_EQ(qfile::renamepath((dir / "nothing").string(), (dir / "x").string()), kErrFileNotFound);
}

TEST_F(FileWriting, AWriteBeyondTheFileSizeLimitIsAnErrorNotASuccess) {
  // The size limit makes the system refuse the bytes, as a full disk would.
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  qfile f;
  ASSERT_EQ(f.createpath((dir / "big").string(), 0, 0, 0), 0);
  struct rlimit small = saved;
  small.rlim_cur = 8;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const int16_t err = f.write("0123456789abcdef", 0, 16);
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  f.close();
  EXPECT_EQ(err, kErrWriteFailed);
}

TEST(ProgramFolder, InsertsTheFolderAndTurnsTildesIntoSeparators) {
  const std::string saved = qfile::programFolder();
  qfile::setProgramFolder("/opt/z");
  std::string out;
  EXPECT_TRUE(qfile::insertZemraFolder("zemra.cfg", out));
  EXPECT_EQ(out, "/opt/z/zemra.cfg");
  EXPECT_TRUE(qfile::insertZemraFolder("data~logs~trace.txt", out));
  EXPECT_EQ(out, "/opt/z/data/logs/trace.txt");
  EXPECT_TRUE(qfile::insertZemraFolder("caf\x8E", out));  // the platform set becomes UTF-8
  EXPECT_EQ(out, "/opt/z/caf\xC3\xA9");
  for (const char* bad : {"", "~x", "x~", "a~~b", "..~x", "a/b", "a:b"}) EXPECT_FALSE(qfile::insertZemraFolder(bad, out)) << bad;
  qfile::setProgramFolder(saved);
}

}  // namespace
