#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app/prefs.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/tests/configstore.h"
#include "core/text/csetclass.h"
#include "core/text/strxxx.h"
#include "core/util/config.h"
#include "core/value/fldval.h"
#include "platform/qfile.h"
#include "platform/screen.h"
#include "platform/tests/tempdir.h"

namespace {

using namespace configstore;

void put(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// The stored form of a list built by the caller.
std::string storedForm(qlist& list) {
  std::string bytes(static_cast<size_t>(list.getdisklen()), '\0');
  list.todisk(reinterpret_cast<uchar*>(bytes.data()));
  return bytes;
}

// A list of the store's shape: two columns of no fixed type.
void makeStoreShape(qlist& list) {
  ASSERT_EQ(list.clear(listVariable), 0);
  finfotype any;
  ASSERT_EQ(list.addcol(1, any, nullptr), 1);
  ASSERT_EQ(list.addcol(2, any, nullptr), 2);
}

TEST_F(ConfigStore, AMissingOrEmptyFileIsCreatedHoldingAnEmptyTwoColumnList) {
  for (bool empty : {false, true}) {
    if (empty) put(file, "");
    EXPECT_EQ(initialise(), "") << "no report for a first start";
    EXPECT_EQ(CFGpathName(), file.string());

    // The file holds exactly the stored form of the empty table.
    qlist expect;
    makeStoreShape(expect);
    const std::string bytes = slurp(file);
    EXPECT_EQ(bytes, storedForm(expect));
    ASSERT_GE(bytes.size(), 12u);
    EXPECT_EQ(static_cast<uchar>(bytes[0]), kListFormTag);
    const uint32_t total = (static_cast<uchar>(bytes[8]) << 24) | (static_cast<uchar>(bytes[9]) << 16) |
                           (static_cast<uchar>(bytes[10]) << 8) | static_cast<uchar>(bytes[11]);
    EXPECT_EQ(total, bytes.size()) << "nothing before or after the stored form";
    expect = qnil;

    int32_t v = 0;
    CFGgetConfigLong(cfgPrefs, 1007, v, 3);
    EXPECT_EQ(v, 3);
    str255 s, dflt("none", kCsetNative);
    CFGgetConfigString(cfgSelectIcon, 14, s, dflt);
    EXPECT_EQ(text(s), "none");
    fldval* item = reinterpret_cast<fldval*>(1);
    EXPECT_FALSE(CFGgetConfigItem(cfgPrefs, 1007, item));
    EXPECT_EQ(item, nullptr);
    CFGterminate();
    fs::remove(file);
  }
}

TEST_F(ConfigStore, SettingsSurviveARestart) {
  initialise();
  CFGsetConfigLong(cfgPrefs, 1018, 64);
  CFGsetConfigLong(cfgPrefs, 1019, -7);
  CFGsetConfigString(cfgWebBrowser, 1, str255("firefox \x8E", kCsetPlatform));
  fldval num;
  num.setnum(2.5, 1);
  CFGsetConfigItem(cfgPrintDestination, 1011, num);
  const short numbers[3] = {1, -32768, 32767};
  CFGsetConfigArray(cfgClassBrowser, 1000, numbers, 3);
  EXPECT_EQ(CFGsave(), 0);
  CFGterminate();

  EXPECT_EQ(initialise(), "");
  int32_t v = 0;
  CFGgetConfigLong(cfgPrefs, 1018, v, 20);
  EXPECT_EQ(v, 64);
  CFGgetConfigLong(cfgPrefs, 1019, v, 5);
  EXPECT_EQ(v, -7);
  str255 s;
  CFGgetConfigString(cfgWebBrowser, 1, s, str255());
  s.convcset(kCsetPlatform);
  EXPECT_EQ(text(s), "firefox \x8E");
  fldval* item = nullptr;
  ASSERT_TRUE(CFGgetConfigItem(cfgPrintDestination, 1011, item));
  EXPECT_EQ(item->gettype(), kNumber);
  double x = 0;
  short dp = 0;
  item->getnum(x, dp);
  EXPECT_EQ(x, 2.5);
  short back[3] = {};
  EXPECT_TRUE(CFGgetConfigArray(cfgClassBrowser, 1000, back, 3));
  EXPECT_EQ(back[0], 1);
  EXPECT_EQ(back[1], -32768);
  EXPECT_EQ(back[2], 32767);
}

// Lookups stay right while the table grows and when another table takes
// its place, also one of the same number of lines with other keys.
TEST_F(ConfigStore, ItemsAreFoundAfterTheTableGrowsOrIsReplaced) {
  initialise();
  for (int32_t item = 0; item < 40; ++item) CFGsetConfigLong(cfgPrefs, item, item * 3);
  CFGsetConfigLong(cfgPrefs, 7, -1);  // an item already there keeps its line
  int32_t v = 0;
  for (int32_t item = 0; item < 40; ++item) {
    CFGgetConfigLong(cfgPrefs, item, v, 99);
    EXPECT_EQ(v, item == 7 ? -1 : item * 3) << item;
  }
  CFGgetConfigLong(cfgPrefs, 40, v, 99);
  EXPECT_EQ(v, 99);
  CFGterminate();
  fs::remove(file);
  initialise();
  for (int32_t item = 100; item < 140; ++item) CFGsetConfigLong(cfgWebBrowser, item, item);
  for (const auto& [group, item, want] : {std::tuple{cfgPrefs, 5, 99}, std::tuple{cfgWebBrowser, 105, 105},
                                          std::tuple{cfgWebBrowser, 139, 139}, std::tuple{cfgPrefs, 139, 99}}) {
    CFGgetConfigLong(group, item, v, 99);
    EXPECT_EQ(v, want) << static_cast<int>(group) << " " << item;
  }
}

// The settings are the user's: a file beside the program is read once, as
// the first settings of a user who has none, and never written; the user's
// changes go to the user's own file, and once it is there the program's is
// not read again.
TEST_F(ConfigStore, AFileBesideTheProgramIsOnlyTheFirstDefaultOfTheUsersOwn) {
  initialise();
  CFGsetConfigLong(cfgPrefs, 1018, 64);
  ASSERT_EQ(CFGsave(), 0);
  CFGterminate();
  fs::rename(file, program / "zemra.cfg");
  const std::string shipped = slurp(program / "zemra.cfg");

  EXPECT_EQ(initialise(), "");
  EXPECT_EQ(CFGpathName(), file.string());
  int32_t v = 0;
  CFGgetConfigLong(cfgPrefs, 1018, v, 20);
  EXPECT_EQ(v, 64);
  EXPECT_TRUE(fs::exists(file)) << "the user's file is made from the default";
  CFGsetConfigLong(cfgPrefs, 1018, 128);
  ASSERT_EQ(CFGsave(), 0);
  CFGterminate();
  EXPECT_EQ(slurp(program / "zemra.cfg"), shipped);

  // The program's file changes; the user's settings are still theirs.
  put(program / "zemra.cfg", "not a store");
  EXPECT_EQ(initialise(), "");
  CFGgetConfigLong(cfgPrefs, 1018, v, 20);
  EXPECT_EQ(v, 128);
  CFGterminate();
  // A default that holds no store is reported and left as it is; the user
  // starts with empty settings.
  fs::remove(file);
  EXPECT_NE(initialise().find((program / "zemra.cfg").string()), std::string::npos);
  CFGgetConfigLong(cfgPrefs, 1018, v, 20);
  EXPECT_EQ(v, 20);
  EXPECT_EQ(slurp(program / "zemra.cfg"), "not a store");
  EXPECT_EQ(CFGpathName(), file.string());
}

// Without XDG_CONFIG_HOME (or with a relative one) the settings folder is
// ~/.config/zemra, made when missing and for the user alone.
TEST_F(ConfigStore, WithoutAConfigHomeTheSettingsAreInTheHomesConfigFolder) {
  const char* home = std::getenv("HOME");
  const std::string savedhome = home ? home : "";
  const fs::path myhome = base / "home";
  fs::create_directories(myhome);
  ::setenv("HOME", myhome.c_str(), 1);
  for (const char* xdg : {static_cast<const char*>(nullptr), "relative/config"}) {
    if (xdg)
      ::setenv("XDG_CONFIG_HOME", xdg, 1);
    else
      ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(initialise(), "");
    const fs::path want = myhome / ".config" / "zemra" / "zemra.cfg";
    EXPECT_EQ(CFGpathName(), want.string());
    EXPECT_TRUE(fs::exists(want));
    EXPECT_EQ(fs::status(want.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
    CFGterminate();
    fs::remove_all(myhome / ".config");
  }
  ::setenv("HOME", savedhome.c_str(), 1);
}

TEST_F(ConfigStore, OneLinePerKeyAndTheKeyIsGroupShiftedOrItem) {
  initialise();
  CFGsetConfigLong(cfgSelectIcon, 10, 1);
  CFGsetConfigLong(cfgSelectIcon, 10, 2);
  CFGsetConfigLong(cfgMethodEditor, 1100, 9);
  int32_t v = 0;
  CFGgetConfigLong(cfgSelectIcon, 10, v, 0);
  EXPECT_EQ(v, 2);
  ASSERT_EQ(CFGsave(), 0);

  qlist stored = readFile();
  ASSERT_EQ(stored.linecnt(), 2);
  EXPECT_EQ(stored.colcnt(), 2);
  fldval key, value;
  stored.getcval(1, 1, kInteger, kLongint, key);
  stored.getcval(1, 2, kInteger, kLongint, value);
  EXPECT_EQ(key.getlong(), (3 << 16) | 10);
  EXPECT_EQ(value.getlong(), 2);
  stored.getcval(2, 1, kInteger, kLongint, key);
  EXPECT_EQ(key.getlong(), 0x5044C);
  stored = qnil;

  // The key is a bitwise or: an item number above 65535 reaches into the
  // group bits.
  CFGsetConfigLong(cfgPrefs, 0x10005, 77);
  CFGgetConfigLong(cfgClassBrowser, 5, v, 0);
  EXPECT_EQ(v, 77);
}

TEST_F(ConfigStore, AnyValueIsKeptWithItsOwnType) {
  initialise();
  qlist tools;
  makeStoreShape(tools);
  ASSERT_EQ(tools.insline(0, nullptr, 0), 1);
  fldval cell;
  cell.setlong(42);
  tools.putcval(1, 1, cell);
  fldval whole;
  whole.setlist(tools.getlist(), 1, 0);  // the value owns the list now
  CFGsetConfigItem(cfgIdeTools, 1100, whole);
  whole = qnil;
  ASSERT_EQ(CFGsave(), 0);
  CFGterminate();

  initialise();
  fldval* item = nullptr;
  ASSERT_TRUE(CFGgetConfigItem(cfgIdeTools, 1100, item));
  EXPECT_EQ(item->gettype(), kList);
  lsttype* list = item->getlist(0, 1, 0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->linecnt(), 1);
  fldval back;
  list->getcval(1, 1, kInteger, kLongint, back);
  EXPECT_EQ(back.getlong(), 42);
}

TEST_F(ConfigStore, RectanglesAreStoredAsTwoPackedLongsAndFittedOnTheScreen) {
  initialise();
  const qrect onScreen{10, 20, 300, 400};
  CFGsetConfigRect(cfgCatalog, onScreen);
  int32_t packed = 0;
  CFGgetConfigLong(cfgCatalog, 0, packed, 0);
  EXPECT_EQ(packed, (20 << 16) | 400);
  CFGgetConfigLong(cfgCatalog, 1, packed, 0);
  EXPECT_EQ(packed, (10 << 16) | 300);

  struct Case {
    qrect stored, expect;
  } cases[] = {
      {{10, 20, 300, 400}, {10, 20, 300, 400}},              // on the screen: unchanged
      {{100, 5000, 300, 5200}, {0, 0, 200, 200}},            // wholly off: to the top left, size kept
      {{-300, -300, -100, -100}, {0, 0, 200, 200}},          // negative sides are signed 16-bit numbers
      {{900, 1200, 1100, 1400}, {823, 1079, 1023, 1279}},    // hangs over the bottom right: shifted in
      {{-50, -60, 100, 100}, {0, 0, 150, 160}},              // hangs over the top left
      {{-10, -10, 2000, 3000}, {0, 0, 2010, 3010}},          // larger than the screen: top left stays visible
  };
  for (const Case& c : cases) {
    CFGsetConfigRect(cfgCatalog, c.stored);
    qrect r;
    CFGgetConfigRect(cfgCatalog, r);
    EXPECT_EQ(r.top, c.expect.top) << c.stored.top << "," << c.stored.left;
    EXPECT_EQ(r.left, c.expect.left) << c.stored.top << "," << c.stored.left;
    EXPECT_EQ(r.bottom, c.expect.bottom) << c.stored.top << "," << c.stored.left;
    EXPECT_EQ(r.right, c.expect.right) << c.stored.top << "," << c.stored.left;
  }

  // Never stored: the caller's rectangle stays as it is.
  qrect zero;
  CFGgetConfigRect(cfgMenuClassEditor, zero);
  EXPECT_EQ(zero.top | zero.left | zero.bottom | zero.right, 0);
  qrect given{1, 2, 3, 4};
  CFGgetConfigRect(cfgMenuClassEditor, given);
  EXPECT_EQ(given.top, 1);
  EXPECT_EQ(given.right, 4);
}

TEST_F(ConfigStore, AWhollyHiddenRectangleMayCoverTheReservedStrips) {
  initialise();
  GDIrestrictScreenRect(1, 40);
  GDIrestrictScreenRect(3, 30);
  // Partly visible: kept below and right of the strips.
  CFGsetConfigRect(cfgStylesWindow, qrect{10, 10, 110, 110});
  qrect r;
  CFGgetConfigRect(cfgStylesWindow, r);
  EXPECT_EQ(r.top, 40);
  EXPECT_EQ(r.left, 30);
  // Wholly off the screen: placed at the corner of the whole screen.
  CFGsetConfigRect(cfgStylesWindow, qrect{-500, -500, -400, -400});
  CFGgetConfigRect(cfgStylesWindow, r);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.bottom, 100);
  GDIrestrictScreenRect(1, 0);
  GDIrestrictScreenRect(3, 0);
}

TEST_F(ConfigStore, ArraysAreCommaSeparatedText) {
  initialise();
  short values[4] = {9, 9, 9, 9};
  EXPECT_FALSE(CFGgetConfigArray(cfgDataFileBrowser, 1000, values, 4));  // absent
  EXPECT_EQ(values[0], 9);
  CFGsetConfigString(cfgDataFileBrowser, 1000, str255());
  EXPECT_FALSE(CFGgetConfigArray(cfgDataFileBrowser, 1000, values, 4));  // empty
  EXPECT_EQ(values[0], 9);

  struct Case {
    const char* stored;
    short expect[4];
  } cases[] = {
      {"3,-2", {3, -2, 0, 0}},
      {"1,2,3,4,5", {1, 2, 3, 4}},
      {"7,,x,8", {7, 0, 0, 8}},                     // empty and non-numeric entries read 0
      {"12345678901234567890,5", {0, 5, 0, 0}},    // an entry is cut to 15 characters
  };
  for (const Case& c : cases) {
    CFGsetConfigString(cfgDataFileBrowser, 1001, str255(c.stored, kCsetNative));
    EXPECT_TRUE(CFGgetConfigArray(cfgDataFileBrowser, 1001, values, 4)) << c.stored;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(values[i], c.expect[i]) << c.stored << " entry " << i;
  }

  short many[60];
  for (short& m : many) m = -10000;  // 60 * 7 - 1 characters
  CFGsetConfigArray(cfgDataFileBrowser, 1002, many, 60);
  str255 s;
  CFGgetConfigString(cfgDataFileBrowser, 1002, s, str255());
  EXPECT_EQ(s.len(), 255);
  EXPECT_EQ(text(s).substr(0, 14), "-10000,-10000,");
}

TEST_F(ConfigStore, ASaveWritesBesideTheOldFileSoAFailedWriteLosesNothing) {
  initialise();
  CFGsetConfigLong(cfgWelcome, 1000, 1);
  ASSERT_EQ(CFGsave(), 0);
  const std::string old = slurp(file);
  str255 big;
  big.setlen(255);
  for (short i = 1; i <= 255; ++i) big[i] = 'a';
  for (int32_t i = 0; i < 20; ++i) CFGsetConfigString(cfgIdeTools, i, big);

  // The file system refuses the bytes part way through (as a full disk).
  struct rlimit limits {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limits), 0);
  auto handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = limits;
  small.rlim_cur = static_cast<rlim_t>(old.size());
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const int16_t err = CFGsave();
  setrlimit(RLIMIT_FSIZE, &limits);
  std::signal(SIGXFSZ, handler);
  EXPECT_EQ(err, kErrWriteFailed);
  EXPECT_EQ(slurp(file), old);
  EXPECT_EQ(names(), std::vector<std::string>{"zemra.cfg"}) << "the unfinished file is removed";

  EXPECT_EQ(CFGsave(), 0);
  EXPECT_NE(slurp(file), old);
  EXPECT_EQ(names(), std::vector<std::string>{"zemra.cfg"});
}

TEST_F(ConfigStore, ACrashAtAnyPointOfASaveLeavesTheOldOrTheNewFileWhole) {
  initialise();
  CFGsetConfigLong(cfgWelcome, 1000, 1);
  ASSERT_EQ(CFGsave(), 0);
  const std::string old = slurp(file);
  for (int32_t i = 0; i < 30; ++i) CFGsetConfigLong(cfgToolbarOptions, i, i);

  // A child process saves and is killed by the system when its file passes
  // the size limit: the crash happens in the middle of writing.
  std::vector<rlim_t> limits = {0, 1, 31, 32, 33, static_cast<rlim_t>(old.size()), static_cast<rlim_t>(old.size() + 100)};
  for (rlim_t limit : limits) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      struct rlimit r {};
      setrlimit(RLIMIT_CORE, &r);  // no core file for the expected crash
      getrlimit(RLIMIT_FSIZE, &r);
      r.rlim_cur = limit;
      setrlimit(RLIMIT_FSIZE, &r);
      _exit(CFGsave() == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "limit " << limit;
    EXPECT_EQ(slurp(file), old) << "limit " << limit;
  }

  // A child that finishes its save leaves the whole new file.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) _exit(CFGsave() == 0 ? 0 : 1);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const std::string fresh = slurp(file);
  EXPECT_NE(fresh, old);
  ASSERT_EQ(CFGsave(), 0);
  EXPECT_EQ(slurp(file), fresh);

  // After a crash the store opens with the old settings; the unfinished
  // files of the crashed saves are not taken for the store.
  CFGterminate();
  put(file, old);
  EXPECT_EQ(initialise(), "");
  int32_t v = 0;
  CFGgetConfigLong(cfgWelcome, 1000, v, 0);
  EXPECT_EQ(v, 1);
  CFGgetConfigLong(cfgToolbarOptions, 5, v, -1);
  EXPECT_EQ(v, -1);
}

// A damaged or foreign file is reported, kept in a copy beside it and
// replaced by an empty store; the start-up goes on, counting the problem.
TEST_F(ConfigStore, AMalformedFileIsReportedKeptAndRebuilt) {
  std::string valid;
  {
    initialise();
    CFGsetConfigLong(cfgWelcome, 1000, 5);
    ASSERT_EQ(CFGsave(), 0);
    CFGterminate();
    valid = slurp(file);
  }
  auto shaped = [](const std::function<void(qlist&)>& change) {
    qlist list;
    makeStoreShape(list);
    list.insline(0, nullptr, 0);
    change(list);
    std::string bytes = storedForm(list);
    list = qnil;
    return bytes;
  };
  std::string wrongTag = valid;
  wrongTag[0] = '\x80';
  struct Case {
    const char* what;
    std::string bytes;
    bool reportsMalformed;  // the reader's own error otherwise
  } cases[] = {
      {"text", "this is no list", true},
      {"three bytes", std::string("\x82\x01\x00", 3), true},
      {"wrong tag", wrongTag, true},
      {"truncated", valid.substr(0, valid.size() / 2), false},
      {"one column", shaped([](qlist& l) {
         l = qnil;
         ASSERT_EQ(l.clear(listVariable), 0);
         finfotype any;
         l.addcol(1, any, nullptr);
       }), true},
      {"typed columns", shaped([](qlist& l) {
         l = qnil;
         ASSERT_EQ(l.clear(listVariable), 0);
         finfotype integer;
         integer.type = kInteger;
         l.addcol(1, integer, nullptr);
         l.addcol(2, integer, nullptr);
       }), true},
      {"small line maximum", shaped([](qlist& l) { l.setlinemax(1); }), true},
      {"a row", shaped([](qlist& l) { l.getlist()->setrow(1); }), true},
      {"a text list", shaped([](qlist& l) { l.empty(listText); }), true},
  };
  for (const Case& c : cases) {
    put(file, c.bytes);
    const std::string report = initialise();
    EXPECT_NE(report.find(file.string()), std::string::npos) << c.what << ": " << report;
    if (c.reportsMalformed) {
      EXPECT_NE(report.find("(1111)"), std::string::npos) << c.what << ": " << report;
    }
    EXPECT_EQ(CFGpathName(), file.string()) << c.what;
    EXPECT_GT(CFGfailures(), 0) << c.what;
    // The damaged bytes are kept, under the name the report gives.
    const fs::path copy = dir / "zemra.cfg.damaged";
    EXPECT_NE(report.find(copy.string()), std::string::npos) << c.what << ": " << report;
    EXPECT_EQ(slurp(copy), c.bytes) << c.what;
    fs::remove(copy);

    // The store works with its defaults, and the file is a valid empty store.
    int32_t v = 0;
    CFGgetConfigLong(cfgWelcome, 1000, v, -1);
    EXPECT_EQ(v, -1) << c.what;
    CFGsetConfigLong(cfgWelcome, 1001, 8);
    CFGterminate();
    EXPECT_EQ(initialise(), "") << c.what;
    EXPECT_EQ(CFGfailures(), 0) << c.what;
    CFGgetConfigLong(cfgWelcome, 1001, v, -1);
    EXPECT_EQ(v, 8) << c.what;
    CFGterminate();
  }

  // A later damage never overwrites the copy of an earlier one; with every
  // name of a copy taken, the file itself stays as it is and the store has
  // no file this session.
  put(dir / "zemra.cfg.damaged", "first");
  put(file, "second");
  std::string report = initialise();
  EXPECT_EQ(slurp(dir / "zemra.cfg.damaged"), "first");
  EXPECT_EQ(slurp(dir / "zemra.cfg.damaged2"), "second");
  EXPECT_NE(report.find((dir / "zemra.cfg.damaged2").string()), std::string::npos) << report;
  CFGterminate();
  for (int n = 3; n <= 9; ++n) put(dir / ("zemra.cfg.damaged" + std::to_string(n)), "taken");
  put(file, "third");
  report = initialise();
  EXPECT_NE(report.find("(1111)"), std::string::npos) << report;
  EXPECT_NE(report.find("(1110)"), std::string::npos) << report;
  EXPECT_TRUE(CFGpathName().empty());
  CFGsetConfigLong(cfgWelcome, 1001, 9);
  CFGterminate();
  EXPECT_EQ(slurp(file), "third");
  EXPECT_EQ(names().size(), 10u) << "the file and its nine copies, nothing half made";
}

TEST_F(ConfigStore, WithoutATableReadsGiveDefaultsAndNothingIsWritten) {
  int32_t v = 0;
  CFGgetConfigLong(cfgPrefs, 1023, v, 20);
  EXPECT_EQ(v, 20);
  CFGsetConfigLong(cfgPrefs, 1023, 50);  // no table to keep it in
  CFGgetConfigLong(cfgPrefs, 1023, v, 20);
  EXPECT_EQ(v, 20);
  EXPECT_EQ(CFGsave(), kErrFileNotFound);
  EXPECT_FALSE(fs::exists(file));

  // After CFGterminate the file is not touched again.
  initialise();
  CFGsetConfigLong(cfgPrefs, 1023, 50);
  CFGterminate();
  const std::string kept = slurp(file);
  EXPECT_EQ(CFGsave(), kErrFileNotFound);
  EXPECT_EQ(slurp(file), kept);
  EXPECT_TRUE(CFGpathName().empty());
}

TEST_F(ConfigStore, AStorePathThatIsAFolderIsLeftAlone) {
  fs::create_directories(file / "inside");
  const std::string report = initialise();
  EXPECT_NE(report.find("(1110)"), std::string::npos) << report;
  EXPECT_TRUE(fs::is_directory(file / "inside"));
  EXPECT_TRUE(CFGpathName().empty());
  EXPECT_GT(CFGfailures(), 0) << "the run cannot keep its settings";
  // The table serves this session.
  CFGsetConfigLong(cfgPrefs, 1009, 1);
  int32_t v = 0;
  CFGgetConfigLong(cfgPrefs, 1009, v, 3);
  EXPECT_EQ(v, 1);
  EXPECT_EQ(CFGsave(), kErrFileNotFound);
  EXPECT_EQ(names(), std::vector<std::string>{"zemra.cfg"});
}

// Runs a check in a child process as an ordinary user (the superuser may
// read and write every file, so rights would not be tested); its stderr goes
// to a file. The child's exit status: 0 when every check passed, else the
// number of the first failed check.
int asUser(const fs::path& errors, const std::function<int()>& check) {
  const int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fd, 2);
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) _exit(99);
    _exit(check());
  }
  ::close(fd);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST_F(ConfigStore, AFileThatCannotBeReadOrWrittenIsNeverReplaced) {
  initialise();
  CFGsetConfigLong(cfgWelcome, 1000, 3);
  ASSERT_EQ(CFGsave(), 0);
  CFGterminate();
  const std::string old = slurp(file);
  const fs::path errors = fs::path(maketempdir("zemra-config-err-")) / "stderr";
  fs::permissions(dir, fs::perms::all);

  // Unreadable: the store has no file this session; saving answers 1201.
  fs::permissions(file, fs::perms::none);
  EXPECT_EQ(asUser(errors, [] {
              if (CFGinitialise() != 0) return 1;
              if (!CFGpathName().empty()) return 2;
              CFGsetConfigLong(cfgWelcome, 1000, 4);
              if (CFGsave() != kErrFileNotFound) return 3;
              return CFGfailures() > 0 ? 0 : 4;
            }),
            0);
  EXPECT_NE(slurp(errors).find("(1203)"), std::string::npos) << slurp(errors);
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(slurp(file), old);

  // Readable but not writable: read, but a save is refused although the
  // folder would allow a new file.
  EXPECT_EQ(asUser(errors, [] {
              if (CFGinitialise() != 0 || CFGpathName().empty()) return 1;
              int32_t v = 0;
              CFGgetConfigLong(cfgWelcome, 1000, v, 0);
              if (v != 3) return 2;
              if (CFGfailures() != 0) return 4;
              CFGsetConfigLong(cfgWelcome, 1000, 4);
              if (CFGsave() != kErrPermission) return 3;
              return CFGfailures() > 0 ? 0 : 5;
            }),
            0);
  EXPECT_EQ(slurp(file), old);
  EXPECT_EQ(names(), std::vector<std::string>{"zemra.cfg"});

  // Writable file in a folder that takes no new file: the save fails whole.
  fs::permissions(file, fs::perms::all);
  fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec);
  EXPECT_EQ(asUser(errors, [] {
              if (CFGinitialise() != 0 || CFGpathName().empty()) return 1;
              CFGsetConfigLong(cfgWelcome, 1000, 4);
              if (CFGsave() != kErrPermission) return 2;
              return 0;
            }),
            0);
  EXPECT_EQ(slurp(file), old);

  // No file and a folder that takes none: reported, the start-up goes on.
  fs::permissions(dir, fs::perms::all);
  fs::remove(file);
  fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec);
  EXPECT_EQ(asUser(errors, [] {
              if (CFGinitialise() != 0 || !CFGpathName().empty()) return 1;
              CFGsetConfigLong(cfgWelcome, 1000, 4);
              int32_t v = 0;
              CFGgetConfigLong(cfgWelcome, 1000, v, 0);
              if (v != 4) return 2;
              if (CFGfailures() == 0) return 4;
              return CFGsave() == kErrFileNotFound ? 0 : 3;
            }),
            0);
  EXPECT_NE(slurp(errors).find("(1110)"), std::string::npos) << slurp(errors);
  EXPECT_FALSE(fs::exists(file));
  fs::remove_all(errors.parent_path());
}

// A save that would write the bytes the file already holds writes nothing:
// a run that changed no setting leaves the file alone, and one whose
// program folder the user may not write to ends without a message about a
// file it never asked to change. A changed setting is still written, or
// its loss reported.
TEST_F(ConfigStore, ASaveThatChangesNothingWritesNothing) {
  initialise();
  CFGsetConfigLong(cfgWelcome, 1000, 3);
  ASSERT_EQ(CFGsave(), 0);
  auto inode = [&] {
    struct stat st {};
    EXPECT_EQ(::stat(file.c_str(), &st), 0);
    return st.st_ino;
  };
  const auto first = inode();
  CFGsetConfigLong(cfgWelcome, 1000, 3);  // the value it has
  EXPECT_EQ(CFGsave(), 0);
  EXPECT_EQ(inode(), first) << "rewritten with the same bytes";
  CFGsetConfigLong(cfgWelcome, 1000, 5);
  EXPECT_EQ(CFGsave(), 0);
  EXPECT_NE(inode(), first);
  CFGsetConfigLong(cfgWelcome, 1000, 3);
  CFGterminate();
  const std::string old = slurp(file);

  // Readable, not writable, in a folder the user cannot write to.
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec);
  const fs::path errors = fs::temp_directory_path() / ("zemra-config-same-" + std::to_string(::getpid()));
  EXPECT_EQ(asUser(errors, [] {
              if (CFGinitialise() != 0 || CFGpathName().empty()) return 1;
              CFGsetConfigLong(cfgWelcome, 1000, 3);
              if (CFGsave() != 0) return 2;
              CFGterminate();
              return 0;
            }),
            0);
  EXPECT_EQ(slurp(errors), "");
  EXPECT_EQ(asUser(errors, [] {
              if (CFGinitialise() != 0) return 1;
              CFGsetConfigLong(cfgWelcome, 1000, 4);
              if (CFGsave() != kErrPermission) return 2;
              CFGterminate();
              return 0;
            }),
            0);
  EXPECT_NE(slurp(errors).find("(1203)"), std::string::npos) << slurp(errors);
  EXPECT_EQ(slurp(file), old);
  fs::remove(errors);
}

}  // namespace
