#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <thread>

#include "core/text/strxxx.h"
#include "platform/qfile.h"
#include "platform/tests/tempdir.h"

namespace {

namespace fs = std::filesystem;

class FileWriting : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = maketempdir("zemra-qfile-");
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

// The import buffer is the file's: made on first use, kept while the file
// is read (a moved file takes it along), and freed by setempty and close.
TEST_F(FileWriting, TheImportBufferLivesWithTheFile) {
  const std::string path = (dir / "in").string();
  qfile f;
  ASSERT_EQ(f.createpath(path, 0, 0, 0), 0);
  std::vector<uchar>* buffer = f.getimhan();
  ASSERT_NE(buffer, nullptr);
  EXPECT_GE(buffer->capacity(), qfile::kImportBufferBytes);
  buffer->assign(5000, 'x');
  EXPECT_EQ(f.getimhan()->size(), 5000u) << "the same buffer again";
  qfile moved(std::move(f));
  EXPECT_EQ(moved.getimhan()->size(), 5000u);
  ASSERT_EQ(moved.setempty(), 0);
  EXPECT_TRUE(moved.getimhan()->empty());
  EXPECT_LT(moved.getimhan()->capacity(), 5000u) << "freed, made anew";
  moved.getimhan()->assign(5000, 'y');
  moved.close();
  EXPECT_LT(moved.getimhan()->capacity(), 5000u);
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

// A named pipe holds no file: opening one by its path is refused at once,
// for reading and for writing, where a read-only open waited for a writer
// for ever. The open runs on a thread of its own, so that the old wait
// ends (a writer comes after five seconds) and is reported instead of
// hanging the test.
TEST_F(FileWriting, OpeningANamedPipeByItsPathIsRefusedWithoutWaiting) {
  const std::string pipe = (dir / "pipe").string();
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  for (unsigned char readonly : {1, 0}) {
    std::promise<int16_t> answer;
    std::future<int16_t> got = answer.get_future();
    std::thread opener([&] {
      qfile f;
      answer.set_value(f.openpath(pipe, readonly));
    });
    const bool waited = got.wait_for(std::chrono::seconds(5)) != std::future_status::ready;
    if (waited) {
      const int writer = ::open(pipe.c_str(), O_WRONLY);
      if (writer >= 0) ::close(writer);
    }
    opener.join();
    EXPECT_FALSE(waited) << "readonly " << int(readonly);
    EXPECT_EQ(got.get(), kErrFileNotFound) << "readonly " << int(readonly);
  }
  // A plain file still opens, and reads block as before.
  put(dir / "plain", "abc");
  qfile f;
  ASSERT_EQ(f.openpath((dir / "plain").string(), 1), 0);
  char back[3] = {};
  EXPECT_EQ(f.read(back, 0, 3), 0);
  EXPECT_EQ(std::string(back, 3), "abc");
}

// A pipe or a device named as a file to open (a library, a data file) is
// no plain file: refused with 1223, and never waited on. A read-only open
// by a user who may only read the pipe waited for a writer for ever; it
// runs in a child process that becomes nobody, and a writer that comes
// after five seconds ends the old wait, so that it is reported rather
// than hanging the test.
TEST_F(FileWriting, APipeOrADeviceOpenedByNameIsRefusedWithoutWaiting) {
  const std::string pipe = (dir / "pipe").string();
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    if (::geteuid() == 0 && ::setuid(65534) != 0) ::_exit(90);
    int bad = 0;
    for (const std::string& path : {pipe, std::string("/dev/null"), std::string("/dev/zero")})
      for (unsigned char readonly : {1, 0}) {
        qfile f;
        if (f.open(path, filevref_struct{}, readonly, 0) != kErrNotPlainFile || f.isopen()) ++bad;
      }
    ::_exit(bad);
  }
  ASSERT_GT(child, 0);
  int status = 0;
  bool waited = true;
  for (int i = 0; i < 500 && waited; ++i) {
    if (::waitpid(child, &status, WNOHANG) == child) waited = false;
    else std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (waited) {
    const int writer = ::open(pipe.c_str(), O_WRONLY);
    if (writer >= 0) ::close(writer);
    ::waitpid(child, &status, 0);
  }
  EXPECT_FALSE(waited);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "opens not refused as no plain file";
  // A plain file still opens.
  put(dir / "plain", "abc");
  qfile f;
  EXPECT_EQ(f.open((dir / "plain").string(), filevref_struct{}, 1, 0), 0);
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

// A replacement is written beside, and renamed to, the file a path's links
// name in the end: absolute and relative links, chains of them and links in
// another folder; a path that is no link, or names nothing at all, is its
// own place. Links that lead nowhere, or to a folder, are refused.
TEST_F(FileWriting, AReplacementTakesThePlaceOfTheFileALinkNames) {
  fs::create_directories(dir / "real");
  fs::create_directories(dir / "links" / "deeper");
  fs::create_directories(dir / "folder");
  put(dir / "real" / "file", "old");
  fs::create_symlink(dir / "real" / "file", dir / "links" / "absolute");
  fs::create_symlink("../real/file", dir / "links" / "relative");
  fs::create_symlink("../relative", dir / "links" / "deeper" / "chain");
  fs::create_symlink(dir / "links" / "deeper", dir / "folderlink");
  fs::create_symlink(dir / "real" / "gone", dir / "links" / "dangling");
  fs::create_symlink(dir / "folder", dir / "links" / "tofolder");
  fs::create_symlink("loop2", dir / "links" / "loop1");
  fs::create_symlink("loop1", dir / "links" / "loop2");
  fs::create_symlink("self", dir / "links" / "self");
  struct Case {
    fs::path given;
    int16_t err;
    fs::path place;  // the same file as this (for a found place)
  };
  const Case cases[] = {
      {dir / "real" / "file", 0, dir / "real" / "file"},
      {dir / "real" / "new", 0, dir / "real" / "new"},
      {dir / "links" / "absolute", 0, dir / "real" / "file"},
      {dir / "links" / "relative", 0, dir / "real" / "file"},
      {dir / "links" / "deeper" / "chain", 0, dir / "real" / "file"},
      {dir / "folderlink" / "chain", 0, dir / "real" / "file"},
      {dir / "links" / "dangling", kErrFileNotFound, {}},
      {dir / "links" / "tofolder", kErrWriteFailed, {}},
      {dir / "folder", kErrWriteFailed, {}},
      {dir / "links" / "loop1", kErrWriteFailed, {}},
      {dir / "links" / "self", kErrWriteFailed, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given.string());
    std::string place;
    EXPECT_EQ(qfile::replacetarget(c.given.string(), place), c.err);
    if (c.err) continue;
    // A place where no file is yet is the given path itself.
    if (fs::exists(c.place))
      EXPECT_TRUE(fs::equivalent(place, c.place)) << place;
    else
      EXPECT_EQ(place, c.given.string());
  }
  // The found place is the file the links name; the replacement keeps the
  // links and the old file's rights.
  fs::permissions(dir / "real" / "file", fs::perms::owner_read | fs::perms::owner_write);
  for (const char* name : {"absolute", "relative", "deeper/chain"}) {
    SCOPED_TRACE(name);
    const fs::path link = dir / "links" / name;
    std::string place, temp;
    ASSERT_EQ(qfile::replacetarget(link.string(), place), 0);
    qfile f;
    ASSERT_EQ(f.createbeside(place, temp), 0);
    ASSERT_EQ(f.write(name, 0, static_cast<int32_t>(std::strlen(name))), 0);
    f.close();
    ASSERT_EQ(qfile::renamepath(temp, place), 0);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(slurp(link), name);
    EXPECT_EQ(slurp(dir / "real" / "file"), name);
    EXPECT_EQ(fs::status(dir / "real" / "file").permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "real"), fs::directory_iterator()), 1);
  }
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

// --- names in folders, sharing, byte-range locks, the write-fault seam ---

// A file name as the file layer takes it: platform bytes.
std::string_view nm(std::string_view s) { return s; }

// Runs a check in a child process: its answer is the exit status. The child
// opens what it uses itself, so no open file is shared with the parent.
bool inchild(const std::function<bool()>& check) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(check() ? 0 : 1);
  int status = 0;
  return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class FileSharing : public FileWriting {
 protected:
  void SetUp() override {
    FileWriting::SetUp();
    folder = qfile::getVrefFromPath(dir.string());
    put(dir / "f", std::string(1024, 'x'));
  }
  void TearDown() override {
    qfile::clearfault();
    FileWriting::TearDown();
  }
  filevref_struct folder;
};

TEST_F(FileSharing, NamesAreOpenedInTheirFolderAndReportedBack) {
  qfile f;
  ASSERT_EQ(f.open(nm("f"), folder, 1, 0), 0);
  std::string name;
  f.getname(name, 0);
  EXPECT_EQ(name, "f");
  f.getname(name, 1);
  EXPECT_EQ(name, fs::canonical(dir / "f").string());
  EXPECT_EQ(f.getvref(), folder);
  EXPECT_EQ(qfile::getVrefFromPath(dir.string() + "/"), folder);
  f.close();
  f.getname(name, 1);
  EXPECT_TRUE(name.empty());

  EXPECT_EQ(f.open(nm((dir / "f").string()), filevref_struct{}, 1, 0), 0);  // a path ignores the folder
  f.close();
  EXPECT_EQ(f.open(nm("missing"), folder, 1, 0), kErrFileNotFound);
  EXPECT_EQ(f.open(nm(".."), folder, 1, 0), kErrFileNotFound);
  // A folder is no file, for reading or for writing, by name or by path;
  // opened by name (a data file or library the user names) it says it is a
  // folder, where "not found" sent the user looking for what is there.
  fs::create_directory(dir / "sub");
  for (unsigned char readonly : {1, 0}) {
    EXPECT_EQ(f.open(nm("sub"), folder, readonly, 0), kErrNotPlainFile) << "readonly " << int(readonly);
    EXPECT_EQ(f.open(nm((dir / "sub").string()), filevref_struct{}, readonly, 0), kErrNotPlainFile)
        << "readonly " << int(readonly);
    EXPECT_EQ(f.openpath((dir / "sub").string(), readonly), kErrFileNotFound) << "readonly " << int(readonly);
  }
  EXPECT_EQ(f.open(nm("f"), filevref_struct{999, 1}, 1, 0), kErrFileNotFound);
  // A name longer than the system allows is refused as too long, the
  // refusal of names everywhere, never a read error nor a file not found;
  // making a file of it too.
  const std::string toolong(300, 'n');
  for (unsigned char readonly : {1, 0}) {
    EXPECT_EQ(f.open(nm(toolong), folder, readonly, 0), kErrNameTooLong) << "readonly " << int(readonly);
    EXPECT_EQ(f.openpath((dir / toolong).string(), readonly), kErrNameTooLong) << "readonly " << int(readonly);
  }
  EXPECT_EQ(f.create(nm(toolong), folder, 1, 0, 0), kErrNameTooLong);
  // Links that lead round and round reach no file: not found, as a
  // dangling link is, never a read error.
  fs::create_symlink("loop2", dir / "loop1");
  fs::create_symlink("loop1", dir / "loop2");
  fs::create_symlink("self", dir / "self");
  fs::create_symlink("gone", dir / "dangling");
  for (const char* link : {"loop1", "self", "dangling"})
    for (unsigned char readonly : {1, 0}) {
      EXPECT_EQ(f.open(nm(link), folder, readonly, 0), kErrFileNotFound) << link << " readonly " << int(readonly);
      EXPECT_EQ(f.openpath((dir / link).string(), readonly), kErrFileNotFound) << link << " readonly " << int(readonly);
    }
  EXPECT_EQ(f.create(nm("f"), folder, 1, 0, 0), kErrDuplicateName);
  EXPECT_EQ(slurp(dir / "f"), std::string(1024, 'x'));
  ASSERT_EQ(f.create(nm("g"), folder, 1, 0, 0), 0);
  f.close();
  EXPECT_EQ(qfile::deleet(nm("g"), folder), 0);
  EXPECT_EQ(qfile::deleet(nm("g"), folder), kErrFileNotFound);
  // A remote name goes to the remote client (whose host here cannot be
  // found); a file on a remote server is neither made nor deleted here.
  EXPECT_EQ(f.open(nm("ZDB://host.invalid:5000:data"), folder, 0, 0), kErrFileNotFound);
  EXPECT_FALSE(f.isopen());
  EXPECT_EQ(f.create(nm("zdb://host:5000:data"), folder, 0, 0, 0), kErrRemoteName);
  EXPECT_EQ(qfile::deleet(nm("zdb://host:5000:data"), folder), kErrRemoteName);
}

TEST_F(FileSharing, AnExclusiveOpenExcludesEveryOtherWriterInAnyProcess) {
  qfile ex;
  ASSERT_EQ(ex.open(nm("f"), folder, 0, 1), 0);
  const std::string path = (dir / "f").string();
  EXPECT_TRUE(inchild([&] {
    qfile a, b, c;
    return a.open(nm(path), {}, 0, 1) == kErrOpenForWriting && b.open(nm(path), {}, 0, 0) == kErrOpenForWriting &&
           c.open(nm(path), {}, 1, 0) == 0;  // reading is allowed
  }));
  ex.close();

  qfile sh;
  ASSERT_EQ(sh.open(nm("f"), folder, 0, 0), 0);
  EXPECT_TRUE(inchild([&] {
    qfile a, b;
    return a.open(nm(path), {}, 0, 0) == 0 && b.open(nm(path), {}, 0, 1) == kErrOpenForWriting;
  }));
  // Turning a shared open exclusive fails while another shares it, and
  // leaves the sharing as it was.
  qfile other;
  ASSERT_EQ(other.open(nm("f"), folder, 0, 0), 0);
  EXPECT_EQ(sh.setshare(1), kErrOpenForWriting);
  other.close();
  EXPECT_EQ(sh.setshare(1), 0);
  EXPECT_TRUE(inchild([&] {
    qfile a;
    return a.open(nm(path), {}, 0, 0) == kErrOpenForWriting;
  }));
  EXPECT_EQ(sh.setshare(0), 0);
  EXPECT_TRUE(inchild([&] {
    qfile a;
    return a.open(nm(path), {}, 0, 0) == 0;
  }));
  sh.close();
}

TEST_F(FileSharing, MappedReadsSeeEveryWriteGrowthAndShorteningOfTheFile) {
  // An exclusive open reads through its mapping: what it and another
  // descriptor of the same file write, the file grown past the mapping,
  // and the file shortened by another object (a read past the new end is
  // the end of the file, never a fault); a shared open reads as before.
  for (const uchar exclusive : {uchar{1}, uchar{0}}) {
    SCOPED_TRACE(exclusive ? "exclusive" : "shared");
    qfile f;
    ASSERT_EQ(f.open(nm("f"), folder, 0, exclusive), 0);
    f.mapreads();
    char b[8] = {};
    ASSERT_EQ(f.read(b, 1000, 4), 0);
    EXPECT_EQ(std::string(b, 4), "xxxx");
    ASSERT_EQ(f.write("abcd", 1000, 4), 0);
    ASSERT_EQ(f.read(b, 999, 6), 0);
    EXPECT_EQ(std::string(b, 6), "xabcdx");
    qfile g;
    ASSERT_EQ(g.share(f), 0);
    ASSERT_EQ(g.write("WXYZ", 10, 4), 0);
    ASSERT_EQ(f.read(b, 10, 4), 0);
    EXPECT_EQ(std::string(b, 4), "WXYZ");
    // Grown far past the first mapping.
    const int32_t far = (int32_t{100} << 20) + 3;
    ASSERT_EQ(g.write("end!", far, 4), 0);
    ASSERT_EQ(f.read(b, far, 4), 0);
    EXPECT_EQ(std::string(b, 4), "end!");
    ASSERT_EQ(f.read(b, 1000, 4), 0);
    EXPECT_EQ(std::string(b, 4), "abcd");
    // Shortened through the other descriptor: what is left reads, what went
    // is the end of the file.
    ASSERT_EQ(g.setlength(1002), 0);
    ASSERT_EQ(f.read(b, 998, 4), 0);
    EXPECT_EQ(std::string(b, 4), "xxab");
    EXPECT_EQ(f.read(b, 1000, 4), kErrEndOfFile);
    EXPECT_EQ(f.read(b, far, 4), kErrEndOfFile);
    g.close();
    f.close();
    put(dir / "f", std::string(1024, 'x'));
  }
}

TEST_F(FileSharing, AMappedFileShortenedBehindItsBackReadsAsItsEndNotAFault) {
  // A program that ignores the file's share shortens it: the mapped read of
  // a page that went faults, and the read answers what the system says.
  qfile f;
  ASSERT_EQ(f.open(nm("f"), folder, 0, 1), 0);
  f.mapreads();
  ASSERT_EQ(f.write("far", 12000, 3), 0);
  char b[4] = {};
  ASSERT_EQ(f.read(b, 12000, 3), 0);
  EXPECT_EQ(std::string(b, 3), "far");
  ASSERT_EQ(::truncate((dir / "f").c_str(), 100), 0);
  EXPECT_EQ(f.read(b, 12000, 3), kErrEndOfFile);
  ASSERT_EQ(f.read(b, 10, 3), 0);
  EXPECT_EQ(std::string(b, 3), "xxx");
  f.close();
}

TEST_F(FileSharing, ByteRangeLocksExcludeOtherProcessesAndEndWithTheirOpen) {
  const std::string path = (dir / "f").string();
  int ready[2], done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    qfile f;
    bool ok = f.open(nm(path), {}, 0, 0) == 0 && f.setsem(100) && f.setsem(200, 10);
    // Another open of the same file in this process, closed again, takes
    // none of the locks with it.
    qfile g;
    ok = ok && g.open(nm(path), {}, 0, 0) == 0 && !g.setsem(100);
    g.close();
    char c = ok ? 'y' : 'n';
    (void)!::write(ready[1], &c, 1);
    (void)!::read(done[0], &c, 1);
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  EXPECT_EQ(c, 'y');
  qfile f;
  ASSERT_EQ(f.open(nm("f"), folder, 0, 0), 0);
  EXPECT_FALSE(f.setsem(100));
  EXPECT_FALSE(f.setsem(205, 100));
  EXPECT_TRUE(f.testsem(0, 474));
  EXPECT_TRUE(f.testsem(209, 1));
  EXPECT_FALSE(f.testsem(101, 99));
  EXPECT_TRUE(f.setsem(101));
  EXPECT_TRUE(f.setsem(101));  // held already by this open
  EXPECT_FALSE(f.testsem(101, 1));  // its own lock is no conflict
  c = 'x';
  ASSERT_EQ(::write(done[1], &c, 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // The process ended: its locks are gone.
  EXPECT_FALSE(f.testsem(0, 474));
  EXPECT_TRUE(f.setsem(100));
  f.clrsem(100);
  f.clrsem(101);
  EXPECT_FALSE(f.setsem(-1));
  EXPECT_FALSE(f.setsem(5, 0));
  for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
}

TEST_F(FileSharing, ASharedDescriptorKeepsTheLocksAfterTheFirstIsClosed) {
  const std::string path = (dir / "f").string();
  qfile f, g;
  ASSERT_EQ(f.open(nm("f"), folder, 0, 0), 0);
  ASSERT_TRUE(f.setsem(7));
  ASSERT_EQ(g.share(f), 0);
  EXPECT_FALSE(f == g);
  // A move hands the file over: the source holds nothing after it.
  qfile moved(std::move(f));
  EXPECT_FALSE(f.isopen());
  EXPECT_TRUE(moved.isopen());
  f = std::move(moved);
  EXPECT_FALSE(moved.isopen());
  EXPECT_TRUE(f.setsem(7));  // still the same open: its lock is held
  f.close();
  EXPECT_TRUE(inchild([&] {
    qfile h;
    return h.open(nm(path), {}, 0, 0) == 0 && !h.setsem(7);
  }));
  char b[4];
  EXPECT_EQ(g.read(b, 0, 4), 0);
  g.close();
  EXPECT_TRUE(inchild([&] {
    qfile h;
    return h.open(nm(path), {}, 0, 0) == 0 && h.setsem(7);
  }));
  EXPECT_EQ(g.share(f), kErrFileNotOpen);
}

TEST_F(FileSharing, AReadOnlyOpenStillLocksAgainstOthers) {
  qfile ro;
  ASSERT_EQ(ro.open(nm("f"), folder, 1, 0), 0);
  EXPECT_EQ(ro.write("y", 0, 1), 0);
  EXPECT_EQ(slurp(dir / "f")[0], 'x');
  ASSERT_TRUE(ro.setsem(0));
  const std::string path = (dir / "f").string();
  EXPECT_TRUE(inchild([&] {
    qfile h;
    return h.open(nm(path), {}, 1, 0) == 0 && !h.setsem(0);
  }));
}

TEST_F(FileSharing, WaitingForALockCanBeAnsweredByTheTest) {
  qfile::setwaitsemproc([] { return false; });
  EXPECT_FALSE(qfile::waitsem());
  qfile::setwaitsemproc(nullptr);
  EXPECT_TRUE(qfile::waitsem());
  EXPECT_EQ(qfile::testlocking(), 0);
  EXPECT_FALSE(qfile::canconvert(505));
  qfile::setcanconvertproc([](short m) { return m == 505; });
  EXPECT_TRUE(qfile::canconvert(505));
  EXPECT_FALSE(qfile::canconvert(508));
  qfile::setcanconvertproc(nullptr);
}

TEST_F(FileSharing, TheWriteFaultSeamFailsTheChosenWritesLikeACrashOrAFullDisk) {
  qfile f;
  ASSERT_EQ(f.create(nm("w"), folder, 1, 0, 0), 0);
  qfile::setfault({2, 0, -1, kErrDiskFull});
  EXPECT_EQ(f.write("a", 0, 1), 0);
  EXPECT_EQ(f.write("b", 1, 1), kErrDiskFull);
  EXPECT_EQ(f.write("c", 2, 1), 0);
  EXPECT_EQ(qfile::writecount(), 3);
  qfile::setfault({2, 1, -1, kErrWriteFailed});  // from the second write on, nothing
  EXPECT_EQ(f.write("d", 3, 1), 0);
  EXPECT_EQ(f.write("e", 4, 1), kErrWriteFailed);
  EXPECT_EQ(f.write("f", 5, 1), kErrWriteFailed);
  EXPECT_EQ(f.setlength(100), kErrWriteFailed);
  qfile::setfault({0, 0, 8, kErrDiskFull});  // a disk with room for 8 bytes
  EXPECT_EQ(f.write("0123456789", 0, 10), kErrDiskFull);
  EXPECT_EQ(f.setlength(9), kErrDiskFull);
  qfile::clearfault();
  EXPECT_EQ(qfile::writecount(), 0);
  f.close();
  EXPECT_EQ(slurp(dir / "w"), "01234567");
}

TEST_F(FileSharing, ANewNameNeverReplacesAFile) {
  put(dir / "a", "A");
  put(dir / "b", "B");
  EXPECT_EQ(qfile::renamenew((dir / "a").string(), (dir / "b").string()), kErrDuplicateName);
  EXPECT_EQ(slurp(dir / "b"), "B");
  EXPECT_EQ(slurp(dir / "a"), "A");
  EXPECT_EQ(qfile::renamenew((dir / "a").string(), (dir / "c").string()), 0);
  EXPECT_EQ(slurp(dir / "c"), "A");
  EXPECT_FALSE(fs::exists(dir / "a"));
  qfile f;
  ASSERT_EQ(f.open(nm("c"), folder, 0, 1), 0);
  EXPECT_EQ(f.setlength(600), 0);
  EXPECT_EQ(f.getlength(), 600);
  f.close();
}

}  // namespace
