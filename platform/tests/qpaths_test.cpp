// The file layer's paths and folders: splitting and completing names, the
// recent folders and the search for a bare name, Finder information, and
// temporary files, positions, existence and sameness.

#include <gtest/gtest.h>
#include <strings.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/qfile.h"
#include "platform/tests/tempdir.h"
#include "platform/volumes.h"

namespace {

namespace fs = std::filesystem;

class Paths : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = maketempdir("zemra-qpaths-");
    fs::create_directories(dir);
    oldprogram = qfile::programFolder();
    qfile::setProgramFolder(dir);
    qfile::clearvrefs();
  }
  void TearDown() override {
    qfile::setProgramFolder(oldprogram);
    qfile::clearvrefs();
    setmounttable("");
    fs::remove_all(dir);
  }
  std::string make(const std::string& relative, const std::string& text = "x") {
    const fs::path p = fs::path(dir) / relative;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
    return p.string();
  }
  filevref_struct folder(const std::string& relative) { return qfile::getVrefFromPath(dir + "/" + relative); }

  std::string dir, oldprogram;
};

TEST_F(Paths, NamesSplitAndBecomeFull) {
  struct splitcase {
    const char* path;
    const char* dir;
    const char* file;
  };
  for (const splitcase& c : {splitcase{"/a/b/c.txt", "/a/b", "c.txt"}, splitcase{"bare", "", ""},
                             splitcase{"rel/x", "rel", "x"}}) {
    std::string d, f;
    qfile::getDirPathAndFileNameFromPath(c.path, d, f);
    EXPECT_EQ(d, c.dir) << c.path;
    EXPECT_EQ(f, c.file) << c.path;
  }
  const filevref_struct sub = folder("sub");
  std::string name = "/abs/file";
  qfile::fullfnam(name, sub);
  EXPECT_EQ(name, "/abs/file") << "a full path stays";
  name = "./f.txt";
  qfile::fullfnam(name, sub);
  EXPECT_EQ(name, dir + "/sub/f.txt");
  name = "zdb://host:5000:file";
  qfile::fullfnam(name, sub);
  EXPECT_EQ(name, "zdb://host:5000:file");
  name = "g";
  qfile::fullfnam(name, filevref_struct{999999, 1});
  EXPECT_EQ(name, "g") << "an unknown folder leaves the name";
  std::string program;
  qfile::getZemraFolder(program);
  EXPECT_EQ(program, dir + "/");
  std::string process;
  qfile::getProcessFolder(process);
  EXPECT_FALSE(process.empty());
  EXPECT_EQ(process.back(), '/');
}

TEST_F(Paths, TheRecentFoldersKeepTheLastSixNewestLast) {
  std::vector<filevref_struct> folders;
  for (int i = 1; i <= 7; ++i) {
    const std::string sub = "f" + std::to_string(i);
    make(sub + "/data");
    qfile f;
    ASSERT_EQ(f.open("data", folder(sub), 1, 0), 0);
    folders.push_back(f.getvref());
  }
  ASSERT_EQ(qfile::vrefcount(), 6);
  // Opening again from a listed folder moves it to the end.
  qfile again;
  ASSERT_EQ(again.open("data", folders[2], 1, 0), 0);
  std::vector<filevref_struct> walked;
  filevref_struct v;
  int32_t index = 0;
  ASSERT_TRUE(qfile::nextvref(index, v));
  EXPECT_EQ(v, qfile::defvref()) << "the default folder comes first";
  while (qfile::nextvref(index, v)) walked.push_back(v);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(walked, (std::vector<filevref_struct>{folders[1], folders[3], folders[4], folders[5], folders[6],
                                                  folders[2]}));
}

TEST_F(Paths, TheSearchFindsABareNameInRecentFoldersThenAtAVolumesTop) {
  make("one/here.txt");
  make("vol/top.txt");
  filevref_struct v{0, kVolSearch};
  EXPECT_FALSE(qfile::findFile("here.txt", v));
  qfile::addvref(folder("one"));
  v = filevref_struct{0, kVolSearch};
  ASSERT_TRUE(qfile::findFile("here.txt", v));
  EXPECT_EQ(v, folder("one"));
  qfile f;
  EXPECT_EQ(f.open("here.txt", 1, 0), 0) << "the open without a folder searches";
  // A mount table whose volume holds the file at its top.
  const std::string table = make("mounts", "/dev/x " + dir + "/vol ext4 rw 0 0\nproc /proc proc rw 0 0\n");
  setmounttable(table);
  v = filevref_struct{0, kVolSearch};
  ASSERT_TRUE(qfile::findFile("top.txt", v));
  EXPECT_EQ(v, folder("vol"));
  // A file found by its path moves the default folder to its folder.
  const filevref_struct before = qfile::defvref();
  v = filevref_struct{0, kVolSearch};
  ASSERT_TRUE(qfile::findFile(dir + "/one/here.txt", v));
  EXPECT_EQ(qfile::defvref(), folder("one"));
  EXPECT_NE(before, qfile::defvref());
  // Not found anywhere; a folder is said to be one; a path is only looked
  // for where it points.
  qfile g;
  EXPECT_EQ(g.open("nowhere.txt", 1, 0), kErrFileNotFound);
  fs::create_directories(dir + "/one/afolder");
  EXPECT_EQ(g.open("afolder", 1, 0), kErrNotPlainFile);
  v = filevref_struct{0, kVolSearch};
  EXPECT_FALSE(qfile::findFile("sub/top.txt", v));
}

TEST_F(Paths, FinderInformationIsKeptWithTheFile) {
  constexpr uint32_t kType = 0x54455854, kCreator = 0x5A4D5241;  // 'TEXT', 'ZMRA'
  qfile f;
  ASSERT_EQ(f.create("typed", folder(""), 1, static_cast<int32_t>(kType), static_cast<int32_t>(kCreator)), 0);
  uint32_t creator = 0, type = 0;
  ASSERT_TRUE(qfile::getCreatorAndFileType("typed", folder(""), creator, type));
  EXPECT_EQ(type, kType);
  EXPECT_EQ(creator, kCreator);
  ASSERT_EQ(f.setfinder(0x4C494253, kCreator), 0);
  qfile::FInfo info;
  ASSERT_EQ(qfile::sGetFInfo(dir + "/typed", {}, info), 0);
  EXPECT_EQ(info.fdType, 0x4C494253u);
  make("plain");
  ASSERT_EQ(qfile::sGetFInfo("plain", folder(""), info), 0);
  EXPECT_EQ(info.fdType, 0u) << "a file that never got any has none";
  EXPECT_EQ(qfile::sGetFInfo("missing", folder(""), info), kErrFileNotFound);
  EXPECT_EQ(qfile::sSetFInfo("missing", folder(""), info), kErrFileNotFound);
}

TEST_F(Paths, TemporaryFilesAreFreshAndGoWhenClosed) {
  qfile::settempnames("ztest$");
  // A stale file of the next number is deleted and its name used.
  qfile probe;
  ASSERT_EQ(probe.createtemp(".tmp"), 0);
  std::string first;
  probe.getname(first, 1);
  ASSERT_EQ(probe.close(), 0);
  EXPECT_FALSE(fs::exists(first)) << "closing a temporary file deletes it";
  // The number the next one takes is one more than the first's.
  const std::string numbers = first.substr(first.rfind("ztest") + 5);
  const int32_t next = std::stoi(numbers) + 1;
  const std::string stale = dir + "/ztest" + std::to_string(next) + ".tmp";
  std::ofstream(stale) << "old contents";
  qfile t;
  ASSERT_EQ(t.createtemp(".tmp"), 0);
  std::string name;
  t.getname(name, 1);
  EXPECT_EQ(name, stale);
  EXPECT_EQ(t.getlength(), 0) << "the stale file was replaced";
  EXPECT_TRUE(t.istemp());
  ASSERT_EQ(t.close(), 0);
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_EQ(t.close(), 0) << "closing a closed file does nothing";
}

TEST_F(Paths, PositionsEmptyingExistenceAndSameness) {
  make("s/file.dat", "0123456789");
  qfile f;
  ASSERT_EQ(f.open("file.dat", folder("s"), 0, 0), 0);
  EXPECT_EQ(f.getposn(), 0);
  char buf[4] = {};
  ASSERT_EQ(f.setposn(6), 0);
  ASSERT_EQ(f.read(buf, -1, 3), 0);
  EXPECT_EQ(std::string(buf, 3), "678");
  EXPECT_EQ(f.getposn(), 9);
  EXPECT_TRUE(qfile::exists("file.dat", folder("s")));
  EXPECT_FALSE(qfile::exists("other.dat", folder("s")));
  EXPECT_TRUE(f.issame(dir + "/s/file.dat", {}));
  EXPECT_TRUE(f.issame("FILE.DAT", filevref_struct{0, kVolSearch})) << "a bare name by the file's own, any case";
  EXPECT_FALSE(f.issame("file.da", filevref_struct{0, kVolSearch}));
  ASSERT_EQ(f.setempty(), 0);
  EXPECT_EQ(f.getlength(), 0);
  EXPECT_EQ(f.getposn(), 0);
  EXPECT_EQ(f.openResources("file.dat", 1, 0), kErrFileNotFound) << "files have no resource fork here";
  EXPECT_EQ(f.openResources("zdb://h:1:f", 1, 0), kErrRemoteName);
  qfile closed;
  EXPECT_EQ(closed.setposn(3), kErrFileNotOpen);
  EXPECT_EQ(closed.setempty(), kErrFileNotOpen);
  EXPECT_FALSE(closed.issame(dir + "/s/file.dat", {}));
  // A link to a folder opens as the folder it is.
  fs::create_directories(dir + "/s/inner");
  fs::create_directory_symlink(dir + "/s/inner", dir + "/s/tofolder");
  qfile g;
  EXPECT_EQ(g.open("tofolder", folder("s"), 1, 0), kErrNotPlainFile);
  EXPECT_TRUE(qfile::createDirectory(dir + "/made"));
  EXPECT_TRUE(fs::is_directory(dir + "/made"));
  EXPECT_FALSE(qfile::createDirectory(dir + "/no/such/parent"));
}

}  // namespace

// Colon paths to system paths and back: a full path's volume is a mounted
// volume by its name (case ignored) or a folder in the other volumes'
// folder; relative paths step up with "::"; a "/" inside a name is the
// system's ":".
TEST_F(Paths, ColonPathsConvertBothWays) {
  const std::string table = make("mounts", "/dev/x /media/usb ext4 rw 0 0\n/dev/y / ext4 rw 0 0\n");
  setmounttable(table);
  const struct {
    const char* hfs;
    const char* posix;
  } cases[] = {
      {"USB:notes:a.txt", "/media/usb/notes/a.txt"},
      {"usb:", "/media/usb"},
      {"home:ann:x", "/home/ann/x"},
      {":data:x.df1", "data/x.df1"},
      {"::up:x", "../up/x"},
      {":folder:", "folder/"},
      {"a/b", "a:b"},
      {"plain", "plain"},
  };
  for (const auto& c : cases) {
    std::string posix, back;
    ASSERT_EQ(qfile::convertHFSToPosix(c.hfs, posix, "/"), 0) << c.hfs;
    EXPECT_EQ(posix, c.posix) << c.hfs;
    ASSERT_EQ(qfile::convertPosixToHFS(posix, back, "/"), 0) << posix;
    EXPECT_EQ(strcasecmp(back.c_str(), c.hfs), 0) << posix << " gave " << back;
  }
  std::string out;
  EXPECT_EQ(qfile::convertHFSToPosix("other:x", out, "/Volumes"), 0);
  EXPECT_EQ(out, "/Volumes/other/x");
  EXPECT_EQ(qfile::convertHFSToPosix("", out, "/"), -37);
  EXPECT_EQ(qfile::convertHFSToPosix(std::string("a:\0b", 4), out, "/"), -37);
  EXPECT_TRUE(qfile::iscolonpath("vol:x"));
  EXPECT_FALSE(qfile::iscolonpath("/tmp/a:b"));
  EXPECT_FALSE(qfile::iscolonpath("zdb://1.2.3.4:5:x"));
  EXPECT_FALSE(qfile::iscolonpath("bare"));
}

// Names given to the file layer may be colon paths: a full one names its
// own place, a relative one lies in the folder given ("::" a folder up);
// references are made only of items that exist.
TEST_F(Paths, ColonPathsNameFilesAndReferences) {
  const std::string file = make("sub/in.txt", "colon");
  make("up.txt");
  std::string hfs;
  ASSERT_EQ(qfile::convertPosixToHFS(file, hfs, qfile::otherVolumes()), 0);
  ASSERT_TRUE(qfile::iscolonpath(hfs)) << hfs;
  std::string full;
  ASSERT_TRUE(qfile::fullpath(hfs, filevref_struct{}, full));
  EXPECT_EQ(full, file);
  const struct {
    const char* name;
    const char* in;
    std::string leadsto;
  } relative[] = {{":in.txt", "sub", file}, {":sub:in.txt", "", file}, {"::up.txt", "sub", dir + "/up.txt"}};
  for (const auto& c : relative) {
    ASSERT_TRUE(qfile::fullpath(c.name, folder(c.in), full)) << c.name;
    EXPECT_TRUE(fs::equivalent(full, c.leadsto)) << c.name << " gave " << full;
  }
  // Opened by the search and in a folder; a colon path of no file is not
  // found, nor is a relative one looked for in the recent folders.
  qfile f;
  ASSERT_EQ(f.open(hfs, 1, 0), 0);
  char got[5] = {};
  int32_t n = 0;
  ASSERT_EQ(f.readsome(got, 0, 5, n), 0);
  EXPECT_EQ(std::string(got, 5), "colon");
  f.close();
  EXPECT_EQ(f.open(hfs + "x", 1, 0), kErrFileNotFound);
  EXPECT_EQ(f.open(":in.txt", 1, 0), 0) << "the file found by its path moved the default folder there";
  f.close();
  make("other/only.txt");
  qfile::addvref(folder("other"));
  EXPECT_EQ(f.open(":only.txt", 1, 0), kErrFileNotFound);
  EXPECT_EQ(f.open("only.txt", 1, 0), 0) << "a bare name is looked for in the recent folders";
  f.close();

  // Split and made full in the colon form.
  std::string d, name;
  qfile::getDirPathAndFileNameFromPath("Disk:a:b.txt", d, name);
  EXPECT_EQ(d, "Disk:a");
  EXPECT_EQ(name, "b.txt");
  name = ":in.txt";
  qfile::fullfnam(name, folder("sub"));
  EXPECT_EQ(name, file);
  name = "Disk:a:b.txt";
  qfile::fullfnam(name, folder("sub"));
  EXPECT_EQ(name, "Disk:a:b.txt") << "a full colon path stays";

  qfile::FSRef ref;
  ASSERT_EQ(qfile::getFsRefFromPath(ref, hfs), 0);
  EXPECT_EQ(ref.path, file);
  std::string back;
  ASSERT_EQ(qfile::getPathFromFsRef(back, ref), 0);
  EXPECT_EQ(back, hfs);
  EXPECT_EQ(qfile::getFsRefFromPath(ref, hfs + "x"), -43);
  EXPECT_EQ(qfile::getFsRefFromPath(ref, "in.txt"), -43) << "a bare name is no path";
  EXPECT_EQ(qfile::getFsRefFromPath(ref, std::string("a:\0b", 4)), -37);
  ASSERT_EQ(qfile::getFsRefFromPathOrName_AndVref(ref, "in.txt", folder("sub")), 0);
  EXPECT_EQ(ref.path, file);
  EXPECT_EQ(qfile::getFsRefFromPathOrName_AndVref(ref, "none.txt", folder("sub")), -43);
  ASSERT_EQ(qfile::getFsRefFromPathOrName(ref, "only.txt"), 0) << "found in a recent folder";
  EXPECT_EQ(ref.path, dir + "/other/only.txt");
  EXPECT_EQ(qfile::getFsRefFromPathOrName(ref, "never.txt"), -43);
}

// Aliases are symbolic links: one to a file gives the file's path and
// folder, one to a folder 1223, one to nothing 1222; a plain file is no
// alias. The default folder is set and read; the program's folder and a
// reference's folder are references too.
TEST_F(Paths, AliasesFoldersAndTheDefaultFolder) {
  const std::string target = make("real/t.txt");
  fs::create_directories(dir + "/links");
  fs::create_symlink(target, dir + "/links/to-file");
  fs::create_symlink(dir + "/real", dir + "/links/to-folder");
  fs::create_symlink(dir + "/real/none", dir + "/links/to-nothing");
  make("links/plain.txt");
  const struct {
    const char* name;
    int16_t code;
    uchar alias;
  } cases[] = {{"to-file", 0, 1}, {"to-folder", kErrNotPlainFile, 1}, {"to-nothing", kErrAliasTarget, 1},
               {"plain.txt", 0, 0}, {"absent", kErrFileNotFound, 0}};
  for (const auto& c : cases) {
    std::string name = c.name;
    filevref_struct at = folder("links");
    uchar was = 9;
    EXPECT_EQ(qfile::resolveAlias(name, at, was), c.code) << c.name;
    if (c.code == kErrFileNotFound) continue;
    EXPECT_EQ(was, c.alias) << c.name;
    if (c.code == 0 && c.alias) {
      EXPECT_EQ(name, target);
      EXPECT_EQ(at, folder("real"));
    }
  }
  filevref_struct before{}, now{};
  ASSERT_EQ(qfile::xGetVol(&before), 0);
  ASSERT_EQ(qfile::xSetVol(folder("real")), 0);
  ASSERT_EQ(qfile::xGetVol(&now), 0);
  EXPECT_EQ(now, folder("real"));
  qfile f;
  EXPECT_EQ(f.open("t.txt", 1, 0), 0) << "a bare name is looked for in the default folder first";
  f.close();
  EXPECT_EQ(qfile::xSetVol(filevref_struct{999999, 1}), kErrFileNotFound);
  qfile::convvref({}, now);
  EXPECT_EQ(now, qfile::getVrefFromPath(dir));
  qfile::FSRef ref{target};
  EXPECT_EQ(qfile::getVrefFromFsRef(ref, true), folder("real"));
  EXPECT_EQ(qfile::getVrefFromFsRef(qfile::FSRef{dir + "/real"}, false), folder("real"));
  EXPECT_EQ(qfile::getVrefFromFsRef(qfile::FSRef{dir + "/gone"}, true), (filevref_struct{0, kVolTemp}));
  ASSERT_EQ(qfile::setforapple("t.txt", folder("real"), 0x54455854, 0x5A454D52), 0);
  uint32_t creator = 0, type = 0;
  ASSERT_TRUE(qfile::getCreatorAndFileType("t.txt", folder("real"), creator, type));
  EXPECT_EQ(type, 0x54455854u);
  EXPECT_EQ(creator, 0x5A454D52u);
  qfile::FInfo info;
  filevref_struct fixed{};
  ASSERT_EQ(qfile::sGetFInfoAndFix(target, fixed, info), 0);
  EXPECT_EQ(fixed, folder("real")) << "a path names its folder";
  EXPECT_EQ(qfile::xSetVol(before), 0);
}
