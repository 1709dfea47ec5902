// The settings files next to the program: text line files, the data bridge
// server file, the environment settings file, the build information file and
// the port configuration file, each on files written byte by byte in a
// program folder of the test's own.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/envfile.h"
#include "app/portconfig.h"
#include "app/textfile.h"
#include "core/data/lsttype.h"
#include "core/text/csetclass.h"
#include "core/util/config.h"
#include "core/value/fldval.h"
#include "engine/tests/progfolder.h"
#include "engine/tstack.h"

namespace {

// A text line file at a path of the test's choosing that records what its
// hook saw, and can stop at a line.
class probefile : public FILtextFile {
 public:
  explicit probefile(const std::string& path, int32_t stopAt = 0) : mStop(stopAt) { setPath(path); }
  std::vector<std::string> seen;

 protected:
  uchar processLine(int32_t n, fldval& line) override {
    str255 t;
    line.getchar(t, 0);
    seen.emplace_back(t.view());
    return n == mStop ? 0 : 1;
  }

 private:
  int32_t mStop;
};

std::vector<std::string> linesof(FILtextFile& f) {
  std::vector<std::string> out;
  lsttype* l = f.getLineList();
  for (int32_t n = 1; n <= l->linecnt(); ++n) {
    fldval* cell = nullptr;
    l->getcvalp(n, 1, cell, 0);
    str255 t;
    if (cell) cell->getchar(t, 0);
    out.emplace_back(t.view());
  }
  return out;
}

class ShellFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(csetclass::initialise(), 0);
    mDir = mFolder.dir.string();
    ::chmod(mDir.c_str(), 0700);  // the environment file's folder must be guarded
    traceClear();
  }
  std::string path(const std::string& name) const { return mDir + "/" + name; }
  void put(const std::string& name, const std::string& bytes, mode_t mode = 0600) const {
    std::ofstream(path(name), std::ios::binary | std::ios::trunc) << bytes;
    ::chmod(path(name).c_str(), mode);
  }
  std::string get(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  enginetest::progfolder mFolder{"shellfiles"};
  std::string mDir;
};

// --------------------------------------------------------------- text line files

TEST_F(ShellFiles, LinesSplitAtEveryLineEnd) {
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"line feeds", "a\nbb\n", {"a", "bb"}},
      {"returns", "a\rbb\r", {"a", "bb"}},
      {"pairs", "a\r\nbb\r\n", {"a", "bb"}},
      {"no end at the end", "a\r\nlast", {"a", "last"}},
      // A pair later in the text wins over an earlier lone end.
      {"later pair wins", "a\nb\r\nc", {"a\nb", "c"}},
      {"empty lines kept", "\n\nx", {"", "", "x"}},
      {"lone return before a pair", "\r\r\nx", {"\r", "x"}},
  };
  for (const auto& c : cases) {
    put("t.txt", c.bytes);
    probefile f(path("t.txt"));
    ASSERT_EQ(f.readFile(), 0) << c.name;
    EXPECT_EQ(linesof(f), c.lines) << c.name;
    EXPECT_EQ(f.seen, c.lines) << c.name;
    EXPECT_FALSE(f.emptyFile()) << c.name;
    EXPECT_FALSE(f.isopen()) << c.name;
  }
  put("t.txt", "");
  probefile empty(path("t.txt"));
  ASSERT_EQ(empty.readFile(), 0);
  EXPECT_TRUE(empty.emptyFile());
  EXPECT_EQ(empty.getLineList()->linecnt(), 0);

  // The hook stops the reading; the line it stopped at stays empty.
  put("t.txt", "one\ntwo\nthree\n");
  probefile stop(path("t.txt"), 2);
  ASSERT_EQ(stop.readFile(), 0);
  EXPECT_EQ(stop.seen, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(linesof(stop), (std::vector<std::string>{"one", ""}));
}

TEST_F(ShellFiles, WritingEndsEveryLineWithAReturn) {
  probefile f(path("w.txt"));
  EXPECT_EQ(f.writeFile(0), kErrFileNotFound);  // without create nothing is made
  EXPECT_FALSE(std::filesystem::exists(path("w.txt")));
  f.addLine(str255("first", kCsetPlatform));
  f.addLine(str255("second", kCsetPlatform));
  ASSERT_EQ(f.writeFile(1), 0);
  EXPECT_EQ(get("w.txt"), "first\nsecond\n");
  // A shorter list replaces the file's whole contents; no list, no bytes.
  f.setLineList(FILtextFile::createLineList());
  f.addLine(str255("x", kCsetPlatform));
  ASSERT_EQ(f.writeFile(0), 0);
  EXPECT_EQ(get("w.txt"), "x\n");
  f.setLineList(nullptr);
  ASSERT_EQ(f.writeFile(0), 0);
  EXPECT_EQ(get("w.txt"), "");

  probefile closed(path("w.txt"));
  EXPECT_EQ(closed.readIntoLineList(), kErrFileNotOpen);
  EXPECT_EQ(closed.writeFromLineList(), kErrFileNotOpen);
  probefile missing(path("none.txt"));
  EXPECT_NE(missing.readFile(), 0);
}

TEST_F(ShellFiles, DataBridgeServerFile) {
  str255 address("kept", kCsetPlatform);
  EXPECT_FALSE(readZDBServer(address));  // no file: left as it was
  EXPECT_EQ(address.view(), "kept");

  const struct {
    const char* name;
    std::string bytes;
    std::string address;
  } cases[] = {
      // Blanks are stripped before the key is taken off: a blank after "=" stays.
      {"capital key", "Server= db.example\r", " db.example"},
      {"first keyed line", "# comment\n  SERVER=a:1  \nserver=b\n", "a:1"},
      {"no key", "host=x\n", ""},
  };
  for (const auto& c : cases) {
    put("zdbserver.txt", c.bytes);
    str255 got("old", kCsetPlatform);
    EXPECT_TRUE(readZDBServer(got)) << c.name;
    EXPECT_EQ(got.view(), c.address) << c.name;
  }

  str255 current("same", kCsetPlatform);
  std::filesystem::remove(path("zdbserver.txt"));
  EXPECT_TRUE(setZDBServer(current, str255("same", kCsetPlatform)));
  EXPECT_FALSE(std::filesystem::exists(path("zdbserver.txt")));  // nothing written
  EXPECT_TRUE(setZDBServer(current, str255("10.0.0.9:5900", kCsetPlatform)));
  EXPECT_EQ(current.view(), "10.0.0.9:5900");
  EXPECT_EQ(get("zdbserver.txt"), "server=10.0.0.9:5900\n");
  str255 back;
  EXPECT_TRUE(readZDBServer(back));
  EXPECT_EQ(back.view(), "10.0.0.9:5900");

  // An address that cannot be one line is refused, never written as two.
  for (const char* bad : {"h1\rserver=evil", "h1\nx", "h1\r\n", "\n"}) {
    EXPECT_FALSE(setZDBServer(current, str255(bad, kCsetPlatform))) << bad;
    EXPECT_EQ(current.view(), "10.0.0.9:5900") << bad;
    EXPECT_EQ(get("zdbserver.txt"), "server=10.0.0.9:5900\n") << bad;
  }
}

// ------------------------------------------------------------ environment settings

TEST_F(ShellFiles, EnvironmentSettings) {
  ::setenv("ZEMRA_T_PATH", "/usr/bin:/opt/bin", 1);
  ::setenv("ZEMRA_T_LIB", "/usr/lib", 1);
  ::unsetenv("ZEMRA_T_NEW");
  ::unsetenv("ZEMRA_T_COMMENT");
  put("zemraenv.txt",
      "; ZEMRA_T_COMMENT = 1\r\n"
      "   ;ZEMRA_T_COMMENT=2\r\n"
      "\r\n"
      "ZEMRA_T_PATH = +:/opt/bin\r\n"   // already there: ignored
      "ZEMRA_T_LIB = /opt/lib:+\r\n"    // put in front
      "ZEMRA_T_NEW = one \r\n"
      "ZEMRA_T_NEW = +:two\r\n"         // sees the value the line before set
      "no name here\r\n");
  applyEnvironmentFile();
  EXPECT_STREQ(std::getenv("ZEMRA_T_PATH"), "/usr/bin:/opt/bin");
  EXPECT_STREQ(std::getenv("ZEMRA_T_LIB"), "/opt/lib:/usr/lib");
  EXPECT_STREQ(std::getenv("ZEMRA_T_NEW"), "one:two");
  EXPECT_EQ(std::getenv("ZEMRA_T_COMMENT"), nullptr);
  const std::vector<std::string> trace = traceLines();
  const std::vector<std::string> expected = {
      "ENV: Warning: ZEMRA_T_PATH already contains :/opt/bin (ignored) ",
      "ENV: Setting ZEMRA_T_LIB to /opt/lib:/usr/lib",
      "ENV: Setting ZEMRA_T_NEW to one",
      "ENV: Setting ZEMRA_T_NEW to one:two",
      "ENV: Warning: line 8 has no name (ignored)",
  };
  EXPECT_EQ(trace, expected);

  // The containment test uses the value without "+", separator included.
  ::setenv("ZEMRA_T_PATH", "/usr/bin", 1);
  put("zemraenv.txt", "ZEMRA_T_PATH = +:/opt/bin\n");
  applyEnvironmentFile();
  EXPECT_STREQ(std::getenv("ZEMRA_T_PATH"), "/usr/bin:/opt/bin");
  ::unsetenv("ZEMRA_T_PATH");
  ::unsetenv("ZEMRA_T_LIB");
  ::unsetenv("ZEMRA_T_NEW");
}

// A search path is often longer than 255 characters: a "+" line must still
// add its folder to the whole value, and see a folder that lies beyond the
// 255th character, instead of setting the variable to the "+" line itself
// (which loses the path) or adding the folder a second time.
TEST_F(ShellFiles, EnvironmentPlusOnLongValue) {
  const std::string longpath = "/usr/bin:" + std::string(300, 'a');
  const struct {
    const char* name;
    std::string before, line, after;
  } cases[] = {
      {"appended to a long value", longpath, "+:/opt/bin", longpath + ":/opt/bin"},
      {"put in front of a long value", longpath, "/opt/bin:+", "/opt/bin:" + longpath},
      {"already there past character 255", longpath + ":/opt/bin", "+:/opt/bin", longpath + ":/opt/bin"},
  };
  for (const auto& c : cases) {
    ::setenv("ZEMRA_T_LONG", c.before.c_str(), 1);
    put("zemraenv.txt", "ZEMRA_T_LONG = " + c.line + "\n");
    applyEnvironmentFile();
    EXPECT_EQ(std::string(std::getenv("ZEMRA_T_LONG")), c.after) << c.name;
  }
  ::unsetenv("ZEMRA_T_LONG");
}

// The current value a "+" stands for comes from the system in UTF-8 and
// may name folders in any script: the variable keeps every character of it,
// where a folder with a character outside the program's own set lost it.
TEST_F(ShellFiles, EnvironmentPlusKeepsTheWholeCurrentText) {
  const std::string intl = "/usr/\xE6\x97\xA5\xE6\x9C\xAC/bin:/home/caf\xC3\xA9";  // "日本", "café"
  const struct {
    const char* name;
    std::string before, line, after;
  } cases[] = {
      {"appended", intl, "+:/opt/bin", intl + ":/opt/bin"},
      {"put in front", intl, "/opt/bin:+", "/opt/bin:" + intl},
      {"already there", intl + ":/opt/bin", "+:/opt/bin", intl + ":/opt/bin"},
  };
  for (const auto& c : cases) {
    ::setenv("ZEMRA_T_INTL", c.before.c_str(), 1);
    put("zemraenv.txt", "ZEMRA_T_INTL = " + c.line + "\n");
    applyEnvironmentFile();
    EXPECT_EQ(std::string(std::getenv("ZEMRA_T_INTL")), c.after) << c.name;
  }
  ::unsetenv("ZEMRA_T_INTL");
}

// The file is written with the system's tools, in UTF-8: its names and
// values reach the system as they stand (they were taken for platform
// bytes and set converted twice, "café" as "cafÃ©"). A line that is not
// UTF-8 is one in the platform set, and is converted; a value is cut at
// 255 characters, never inside one.
TEST_F(ShellFiles, EnvironmentFileTextReachesTheSystemAsWritten) {
  const std::string e255 = [] {
    std::string s;
    for (int i = 0; i < 255; ++i) s += "\xC3\xA9";
    return s;
  }();
  const struct {
    const char* name;
    std::string line, after;
  } cases[] = {
      {"UTF-8", "ZEMRA_T_TEXT = caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC", "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC"},
      {"platform set", "ZEMRA_T_TEXT = caf\x8E", "caf\xC3\xA9"},
      {"cut at 255 characters", "ZEMRA_T_TEXT=" + e255 + "\xC3\xA9", e255},
      {"appended to", "ZEMRA_T_TEXT = +:caf\xC3\xA9", "/opt:caf\xC3\xA9"},
  };
  for (const auto& c : cases) {
    ::setenv("ZEMRA_T_TEXT", "/opt", 1);
    put("zemraenv.txt", c.line + "\n");
    applyEnvironmentFile();
    EXPECT_EQ(std::string(std::getenv("ZEMRA_T_TEXT")), c.after) << c.name;
  }
  // The trace shows the text in the program's own set.
  put("zemraenv.txt", "ZEMRA_T_TEXT = caf\xC3\xA9\n");
  applyEnvironmentFile();
  EXPECT_EQ(traceLines().back(), "ENV: Setting ZEMRA_T_TEXT to caf\x8E");
  ::unsetenv("ZEMRA_T_TEXT");
}

// A variable of the platform ends at a NUL byte: a line with one in its name
// set another variable (the name's part before the byte), and one with it
// in its value set the value cut short. Such a line is left out and traced;
// the lines around it still apply.
TEST_F(ShellFiles, EnvironmentLineWithANulByteIsLeftOut) {
  for (const char* v : {"ZEMRA_T_NUL", "ZEMRA_T_N", "ZEMRA_T_AFTER"}) ::unsetenv(v);
  ::setenv("ZEMRA_T_KEPT", "before", 1);
  const char bytes[] = "ZEMRA_T_N\0UL = x\r\nZEMRA_T_KEPT = ab\0cd\r\nZEMRA_T_AFTER = yes\r\n";
  put("zemraenv.txt", std::string(bytes, sizeof bytes - 1));
  applyEnvironmentFile();
  EXPECT_EQ(std::getenv("ZEMRA_T_N"), nullptr);
  EXPECT_EQ(std::getenv("ZEMRA_T_NUL"), nullptr);
  EXPECT_STREQ(std::getenv("ZEMRA_T_KEPT"), "before");
  EXPECT_STREQ(std::getenv("ZEMRA_T_AFTER"), "yes");
  const std::vector<std::string> expected = {
      "ENV: Warning: line 1 holds a NUL byte (ignored)",
      "ENV: Warning: line 2 holds a NUL byte (ignored)",
      "ENV: Setting ZEMRA_T_AFTER to yes",
  };
  EXPECT_EQ(traceLines(), expected);
  for (const char* v : {"ZEMRA_T_KEPT", "ZEMRA_T_AFTER"}) ::unsetenv(v);
}

// A file that someone else may change would let them set the library paths
// of the program: it is not applied, and says so.
TEST_F(ShellFiles, EnvironmentFileOthersMayChangeIsNotApplied) {
  ::unsetenv("ZEMRA_T_GUARD");
  const struct {
    const char* name;
    mode_t file, folder;
    bool applied;
  } cases[] = {
      {"owner only", 0600, 0700, true},
      {"group may write", 0620, 0700, false},
      {"anyone may write", 0606, 0700, false},
      {"folder others may write", 0600, 0777, false},
  };
  for (const auto& c : cases) {
    put("zemraenv.txt", "ZEMRA_T_GUARD = on\n", c.file);
    ::chmod(mDir.c_str(), c.folder);
    testing::internal::CaptureStderr();
    applyEnvironmentFile();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::getenv("ZEMRA_T_GUARD") != nullptr, c.applied) << c.name;
    EXPECT_EQ(said.find("zemraenv.txt") != std::string::npos, !c.applied) << c.name << ": " << said;
    ::unsetenv("ZEMRA_T_GUARD");
  }
  ::chmod(mDir.c_str(), 0700);
  // A missing file is neither applied nor reported.
  std::filesystem::remove(path("zemraenv.txt"));
  traceClear();
  testing::internal::CaptureStderr();
  applyEnvironmentFile();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(traceLines().empty());
}

// -------------------------------------------------------------- build information

TEST_F(ShellFiles, BuildInformation) {
  const struct {
    const char* name;
    const char* bytes;  // null: no file
    const char* build;
  } cases[] = {
      {"no file", nullptr, "development build"},
      {"version and build", " 4.3 \r  nightly 77 \r", "nightly 77"},
      {"first line not a version", "beta\rnightly 77\r", "development build"},
      {"version only", "4.3\r", "development build"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(path("buildinfo.txt"));
    if (c.bytes) put("buildinfo.txt", c.bytes);
    BASbuildInfo::reset();
    str80 build;
    BASbuildInfo::getBuildText(build, 0);
    EXPECT_EQ(build.view(), c.build) << c.name;
  }
  // Read once: a later file is not seen until the program starts again.
  put("buildinfo.txt", "1\rlater\r");
  str80 build;
  BASbuildInfo::getBuildText(build, 0);
  EXPECT_EQ(build.view(), "development build");
  BASbuildInfo::reset();
  BASbuildInfo::getBuildText(build, 1);
  EXPECT_EQ(build.view(), "later");
  str15 version;
  BASbuildInfo::getVersionNumber(version, 0);
  EXPECT_EQ(version.view(), "1.0.0");
  BASbuildInfo::getAboutVersionNumber(version, 1);
  EXPECT_EQ(version.view(), "1.0.0");
  BASbuildInfo::reset();

  const struct {
    const char* source;
    const char* version;
  } texts[] = {{"release 4.3.1 ", "4.3.1"}, {"no digits", ""}, {"7", "7"}, {"v 12 beta  ", "12 beta"}};
  for (const auto& t : texts) {
    str15 out;
    BASbuildInfo::extractVersionFromString(str255(t.source, kCsetPlatform), out);
    EXPECT_EQ(out.view(), t.version) << t.source;
  }
}

// ------------------------------------------------------------ port configuration

TEST_F(ShellFiles, PortConfigurationFile) {
  const struct {
    const char* name;
    const char* bytes;
    bool velmora;
    const char* port;  // item 1017 afterwards
    bool refused;      // said so on the standard error stream
  } cases[] = {
      {"second line", "# the server\nserverport=5912\nserverport=6000\n", true, "5912", false},
      {"text before the key", "use serverport= 8080 \n", true, "8080", false},
      {"key at the end", "serverport=\nserverport=7000\n", true, "old", false},
      {"other letter case", "ServerPort=5912\n", true, "old", false},
      {"flag off", "serverport=5912\n", false, "old", false},
      // Not a port number: the listener would get whatever follows the key.
      {"not a number", "serverport=80; rm\n", true, "old", true},
      {"out of range", "serverport=65536\n", true, "old", true},
      {"zero", "serverport=0\n", true, "old", true},
  };
  for (const auto& c : cases) {
    CFGsetConfigString(cfgPrefs, cfgPrefWebPort, str255("old", kCsetPlatform));
    put("zemraport.txt", c.bytes);
    testing::internal::CaptureStderr();
    gSetPortForBrenvaltix(c.velmora);
    const std::string said = testing::internal::GetCapturedStderr();
    str255 port;
    CFGgetConfigString(cfgPrefs, cfgPrefWebPort, port, str255());
    EXPECT_EQ(port.view(), c.port) << c.name;
    EXPECT_EQ(!said.empty(), c.refused) << c.name << ": " << said;
  }
}

}  // namespace
