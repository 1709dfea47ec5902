// The class directory: classes of several types inserted, found by number
// and by name, listed in name order under the visibility rule, renamed,
// described, flagged, deleted; loaded classes, temporary classes, the
// superclass and the design task; and the directory read back by a new
// process after the library was closed.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/iface/appsvc.h"
#include "core/util/interror.h"
#include "core/util/resources.h"
#include "data/dbase.h"
#include "data/tqindex.h"
#include "data/tqslot.h"
#include "engine/method/aparr.h"
#include "engine/tstack.h"
#include "library/appfmt.h"
#include "library/applist.h"
#include "library/classdir.h"
#include "library/tests/libfixture.h"

namespace libtest {
namespace {

class Directory : public libfx {
 protected:
  void TearDown() override {
    classdir::setinsensitivefinds(0);
    gSetFirstApp(nullptr);
    setclassbrowserservice(nullptr);
    setappservice(nullptr);
    libfx::TearDown();
  }

  // Inserts classes (name, type) and answers their numbers.
  std::vector<int32_t> insertall(classdir& dir, const std::vector<std::pair<std::string, fmtty>>& classes) {
    std::vector<int32_t> numbers;
    for (const auto& [name, type] : classes) {
      int32_t n = -1;
      EXPECT_EQ(dir.insert(nm(name), type, n), 0) << name;
      numbers.push_back(n);
    }
    return numbers;
  }

  // The visible classes in listing order, as "name" (all types) or only
  // those of one type.
  static std::vector<std::string> listing(classdir& dir, uchar internalok, uchar internalprotok, fmtty only = -1) {
    std::vector<std::string> out;
    int32_t n = 0;
    str255 name;
    fmtty type = 0;
    for (int guard = 0; guard < 1000; ++guard) {
      const bool more = only < 0 ? dir.next(n, &name, type, internalok, internalprotok)
                                 : dir.next(n, only, &name, internalok, internalprotok);
      if (!more) {
        EXPECT_EQ(n, 0);
        break;
      }
      if (only >= 0) {
        dir.getty(n, type);
        EXPECT_EQ(type, only);
      }
      out.emplace_back(name.view());
    }
    return out;
  }
};

// A row standing for a loaded class row: column 1 the class type, column 11
// the flags (the two the class array reads).
std::shared_ptr<crbtype> loadedrow(int32_t type, int32_t flags) {
  static rdeftype* def = [] {
    short err = 0;
    auto* d = new rdeftype(err);
    for (short c = 11; c >= 1; --c) {
      finfotype f;
      f.type = kInteger;
      f.subtype = 32;
      d->setfinfo(c, f);
      d->setname(c, str255(("R" + std::to_string(c)).c_str(), kCsetNative));
    }
    d->buildnameind();
    return d;
  }();
  short err = 0;
  auto row = std::make_shared<crbtype>(def, 0, 0, err);
  row->initrec(0);
  row->setlong(kClassRowType, type);
  row->setlong(kClassRowFlags, flags);
  return row;
}

// Puts a raw value into a class record's column, as a program that does
// not know the directory's rules might.
void putraw(tqappfileStd& lib, int32_t number, short column, int32_t value) {
  ASSERT_EQ(lib.crbFindid(number), 21);
  fldval v;
  v.setlong(value);
  lib.crbPutfval(column, v);
  ASSERT_EQ(lib.crbUpdate(), 0);
}

int32_t stored(tqappfileStd& lib, int32_t number, short column) {
  if (lib.crbFindid(number) != 21) return -1;
  fldval v;
  lib.crbGetfval(column, v, 0);
  return v.getlong();
}

// Drops a library's entries from the class array before the library goes
// (the store does not do it on close yet), also when a test stops early.
struct forgetloaded {
  tqappfile* lib;
  ~forgetloaded() { aparr().delfmthan(lib); }
};

class browser : public classbrowserservice {
 public:
  bool inbrowsertask() override { return true; }
  void informchanged(const fmtref& cls, short item) override { told.push_back(cls.cls * 100 + item); }
  std::vector<int32_t> told;
};

class development : public appservice {
 public:
  bool isdevelopment() override { return true; }
};

TEST_F(Directory, TheCheckValueIsAFixedFunctionOfSeedNumberAndFlags) {
  // Stored check values rely on these: a changed function would turn every
  // class of every library internal.
  struct {
    int32_t seed, number, flags, value;
  } const golden[] = {
      {0, 0, 0, static_cast<int32_t>(0x944fb554U)},
      {12345, 257, 0, static_cast<int32_t>(0x0586f2aeU)},
      {12345, 257, 2, static_cast<int32_t>(0x20a2e975U)},
      {-7, 1, 1, static_cast<int32_t>(0xd6ddc6ccU)},
      {2147483647, 267386879, 0x43, static_cast<int32_t>(0xe48eb4a9U)},
  };
  for (const auto& g : golden)
    EXPECT_EQ(classdir::checkvalue(g.seed, g.number, g.flags), g.value) << g.seed << ' ' << g.number << ' ' << g.flags;
  // Each of the three changes it.
  const int32_t a = classdir::checkvalue(12345, 257, 0);
  EXPECT_NE(a, classdir::checkvalue(12346, 257, 0));
  EXPECT_NE(a, classdir::checkvalue(12345, 258, 0));
  EXPECT_NE(a, classdir::checkvalue(12345, 257, 2));
}

TEST_F(Directory, ClassesOfSeveralTypesAreNumberedAndDescribed) {
  short err = 0;
  auto lib = make("types.lbs", 0, &err);
  ASSERT_EQ(err, 0);
  classdir dir(lib.get());
  const std::vector<std::pair<std::string, fmtty>> classes = {
      {"Customers", kFmtFile}, {"wMain", kFmtWindow}, {"Orders", kFmtFile},   {"rList", kFmtReport},
      {"mFile", kFmtMenu},     {"tStart", kFmtTask},  {"oCode", kFmtObject}, {"jRemote", kFmtRemoteTask},
      {"sysTab", kFmtSystemTable}};
  const std::vector<int32_t> numbers = insertall(dir, classes);
  // File classes take the numbers below the header class; the others the
  // numbers after it.
  EXPECT_EQ(numbers, (std::vector<int32_t>{1, 257, 2, 258, 259, 260, 261, 262, 263}));
  for (size_t i = 0; i < classes.size(); ++i) {
    const int32_t n = numbers[i];
    SCOPED_TRACE(classes[i].first);
    EXPECT_TRUE(dir.isvalid(n));
    str255 name;
    dir.getname(n, name);
    EXPECT_EQ(name.view(), classes[i].first);
    fmtty type = -1;
    dir.getty(n, type);
    EXPECT_EQ(type, classes[i].second);
    int32_t fn = -1;
    dir.getfn(n, fn);
    EXPECT_EQ(fn, classes[i].second == kFmtFile ? n : 0);
    EXPECT_EQ(dir.getflag(n), 0);
    // Flags 0 are stored with their check value.
    EXPECT_EQ(stored(*lib, n, 10), classdir::checkvalue(lib->checkseed(), n, 0));
    // An empty class row of the type, its stored length beside it.
    fldval row;
    dir.getinfo(n, 11, row);
    const std::vector<uchar> bytes = binval(row);
    EXPECT_FALSE(bytes.empty());
    EXPECT_EQ(stored(*lib, n, 12), static_cast<int32_t>(bytes.size()));
    crbtype* classrow = nullptr;
    ASSERT_EQ(appfmt::fmtcrb(bytes.data(), static_cast<int32_t>(bytes.size()), classrow), 0);
    EXPECT_EQ(classrow->getlong(kFmtColType), classes[i].second);
    EXPECT_EQ(classrow->getlong(kFmtColVersion), 6);
    delete classrow;
    // Item 1 is the class number itself.
    fldval item;
    dir.getinfo(n, 1, item);
    EXPECT_EQ(item.getlong(), n);
  }
  // A class that does not exist.
  str255 name("kept", kCsetNative);
  dir.getname(500, name);
  EXPECT_EQ(name.len(), 0);
  fmtty type = 9;
  dir.getty(500, type);
  EXPECT_EQ(type, 0);
  EXPECT_FALSE(dir.isvalid(500));
  EXPECT_EQ(dir.getflag(500), 1);
  fldval untouched;
  untouched.setlong(77);
  dir.getinfo(500, 3, untouched);
  EXPECT_EQ(untouched.getlong(), 77);
  // Descriptions.
  ASSERT_EQ(dir.setdesc(257, nm("the main window")), 0);
  str255 desc;
  dir.getdesc(257, desc);
  EXPECT_EQ(desc.view(), "the main window");
  dir.getdesc(500, desc);
  EXPECT_EQ(desc.len(), 0);
  clearinterrorlog();
  EXPECT_EQ(dir.setdesc(500, nm("nobody")), 1);
  ASSERT_EQ(interrorlog().size(), 1u);
  EXPECT_EQ(interrorlog()[0].number, 5);
}

TEST_F(Directory, FileClassNumbersFollowTheHighestBelowTheHeader) {
  short err = 0;
  auto lib = make("files.lbs", 0, &err);
  ASSERT_EQ(err, 0);
  classdir dir(lib.get());
  for (int32_t i = 1; i <= 7; ++i) {
    int32_t n = 0;
    ASSERT_EQ(dir.insert(nm("F" + std::to_string(i)), kFmtFile, n), 0);
    EXPECT_EQ(n, i);
  }
  int32_t n = 0;
  ASSERT_EQ(dir.insert(nm("F8"), kFmtFile, n), 0);
  EXPECT_EQ(n, 8);
  // A gap below is not filled: the number follows the highest.
  ASSERT_EQ(dir.deleet(3), 0);
  ASSERT_EQ(dir.insert(nm("F9"), kFmtFile, n), 0);
  EXPECT_EQ(n, 9);
  // With class 99 below the header the file numbers the class itself.
  lib->crbClear();
  putclass(*lib, classof(99));
  ASSERT_EQ(lib->crbInsert(99, 1), 0);
  ASSERT_EQ(dir.insert(nm("F100"), kFmtFile, n), 0);
  EXPECT_GT(n, 256);
  fmtty type = 0;
  dir.getty(n, type);
  EXPECT_EQ(type, kFmtFile);
}

TEST_F(Directory, FindingByNameExactAndInOtherCase) {
  short err = 0;
  auto lib = make("find.lbs", 0, &err);
  ASSERT_EQ(err, 0);
  classdir dir(lib.get());
  const std::vector<int32_t> numbers = insertall(
      dir, {{"Customers", kFmtFile}, {"wMain", kFmtWindow}, {"a_long_prefix_one", kFmtWindow},
            {"A_LONG_PREFIX_two", kFmtReport}, {"wmainx", kFmtWindow}});
  const int32_t customers = numbers[0], wmain = numbers[1], one = numbers[2], two = numbers[3];
  struct {
    const char* name;
    uchar insensitive;  // insensitivefinds
    uchar casefiles;    // the library's case-sensitive file names preference
    uchar listed;       // the library is in the list of open libraries
    int32_t number;     // 0: not found
  } const cases[] = {
      {"Customers", 0, 0, 1, customers},
      {"CUSTOMERS", 0, 0, 1, customers},     // a file class in other case
      {"CUSTOMERS", 0, 1, 1, 0},             // ... not with case-sensitive file names
      {"Customers", 0, 1, 1, customers},
      {"CUSTOMERS", 0, 1, 0, customers},     // ... which a library not open has not
      {"CUSTOMERS", 1, 1, 1, customers},     // insensitive finds win
      {"wMain", 0, 0, 1, wmain},
      {"WMAIN", 0, 0, 1, 0},                 // a window class only in its own case
      {"WMAIN", 1, 0, 1, wmain},             // ... or with insensitive finds
      {"A_LONG_PREFIX_ONE", 1, 0, 1, one},
      {"a_long_prefix_one", 0, 0, 1, one},
      {"A_LONG_PREFIX_two", 0, 0, 1, two},
      {"a_long_prefix", 1, 0, 1, 0},         // a prefix names nothing
      {"wMai", 0, 0, 1, 0},
      {"Nothing", 1, 0, 1, 0},
  };
  // The stored header item is the shell's to read on opening: the finds
  // follow the preference of the open library, whatever the item holds now.
  fldval stored;
  stored.setlong(1);
  ASSERT_EQ(lib->setmisc(6, stored, 1), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    classdir::setinsensitivefinds(c.insensitive);
    lib->setCaseSensitiveFileNames(c.casefiles);
    gSetFirstApp(c.listed ? lib.get() : nullptr);
    int32_t n = -1;
    fmtty type = -1;
    const bool found = dir.find(nm(c.name), n, type, 1, 0);
    EXPECT_EQ(found, c.number != 0);
    if (c.number) {
      EXPECT_EQ(n, c.number);
      fmtty want = 0;
      dir.getty(c.number, want);
      EXPECT_EQ(type, want);
    }
  }
  gSetFirstApp(nullptr);
}

TEST_F(Directory, ListingFollowsNameOrderAndTheVisibilityRule) {
  short err = 0;
  auto lib = make("list.lbs", 0, &err);
  ASSERT_EQ(err, 0);
  classdir dir(lib.get());
  // An empty library lists nothing (its header class is hidden).
  int32_t n = 0;
  fmtty type = 0;
  EXPECT_FALSE(dir.next(n, nullptr, type, 1, 0));
  EXPECT_EQ(n, 0);
  const std::vector<int32_t> numbers =
      insertall(dir, {{"plain", kFmtWindow},         {"Hidden", kFmtWindow},  {"shown", kFmtReport},
                      {"Both", kFmtWindow},          {"report2", kFmtReport}, {"a_long_prefix_one", kFmtReport},
                      {"A_LONG_PREFIX_two", kFmtReport}, {"zFile", kFmtFile}});
  ASSERT_EQ(dir.setflag(numbers[1], 1), 0);  // internal
  ASSERT_EQ(dir.setflag(numbers[2], 2), 0);  // always visible
  ASSERT_EQ(dir.setflag(numbers[3], 3), 0);  // both
  EXPECT_EQ(dir.getflag(numbers[3]), 3);
  // Name order: the first 12 characters in any case, then the type, then
  // the flags; classes with equal keys in the order they were made.
  const std::string one = "a_long_prefix_one", two = "A_LONG_PREFIX_two";
  struct {
    uchar internalok, internalprotok;
    fmtty only;
    std::vector<std::string> names;
  } const cases[] = {
      {1, 0, -1, {one, two, "Both", "plain", "report2", "shown", "zFile"}},
      {0, 0, -1, {"Both", "shown"}},
      {1, 1, -1, {"", one, two, "Both", "Hidden", "plain", "report2", "shown", "zFile"}},
      {0, 1, -1, {"", one, two, "Both", "Hidden", "plain", "report2", "shown", "zFile"}},
      {1, 0, kFmtReport, {one, two, "report2", "shown"}},
      {1, 0, kFmtWindow, {"Both", "plain"}},
      {0, 0, kFmtWindow, {"Both"}},
      {1, 1, kFmtWindow, {"Both", "Hidden", "plain"}},
      {1, 0, kFmtMenu, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.internalok) << int(c.internalprotok) << " type " << c.only);
    EXPECT_EQ(listing(dir, c.internalok, c.internalprotok, c.only), c.names);
  }
  // A listing goes on from the class given, also between classes with equal
  // keys, after other work moved the record buffer.
  n = 0;
  str255 name;
  ASSERT_TRUE(dir.next(n, &name, type, 1, 0));
  EXPECT_EQ(name.view(), one);
  int32_t other = 0;
  ASSERT_TRUE(dir.find(nm("zFile"), other, type, 1, 0));
  ASSERT_TRUE(dir.next(n, &name, type, 1, 0));
  EXPECT_EQ(name.view(), two);
  ASSERT_TRUE(dir.find(nm(one), other, type, 1, 0));
  ASSERT_TRUE(dir.next(n, &name, type, 1, 0));
  EXPECT_EQ(name.view(), "Both");
}

TEST_F(Directory, InternalClassesAreSeenOnlyByTheClassBrowser) {
  short err = 0;
  auto lib = make("browser.lbs", 0, &err);
  ASSERT_EQ(err, 0);
  classdir dir(lib.get());
  const std::vector<int32_t> numbers = insertall(dir, {{"Secret", kFmtCode}, {"Open", kFmtCode}});
  ASSERT_EQ(dir.setflag(numbers[0], 1), 0);
  struct {
    bool browser, development;
    bool found;
  } const cases[] = {{false, false, false}, {true, false, false}, {false, true, false}, {true, true, true}};
  // Only the class a listing starts from is judged by the whole rule (from
  // the first class, the header class, which reads as internal); the steps
  // never show an internal class.
  browser b;
  development d;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.browser << c.development);
    setclassbrowserservice(c.browser ? &b : nullptr);
    setappservice(c.development ? &d : nullptr);
    int32_t n = 0;
    fmtty type = 0;
    EXPECT_EQ(dir.find(nm("Secret"), n, type, 1, 0), c.found);
    const std::vector<std::string> shown =
        c.found ? std::vector<std::string>{"", "Open"} : std::vector<std::string>{"Open"};
    EXPECT_EQ(listing(dir, 1, 0), shown);
  }
}

TEST_F(Directory, FlagsAreWrittenWithTheirCheckValueAndInternalClassesKeepThem) {
  short err = 0;
  auto lib = make("flags.lbs", 0, &err);
  ASSERT_EQ(err, 0);
  classdir dir(lib.get());
  const std::vector<int32_t> numbers = insertall(dir, {{"Table", kFmtSystemTable}, {"Other", kFmtWindow}});
  const int32_t table = numbers[0], other = numbers[1];
  EXPECT_EQ(dir.isTableWriteable(nm("Table")), 0);
  struct {
    int32_t set;
    short result;
    int32_t after;
  } const steps[] = {
      {0x40, 0, 0x40},        // other bits are kept as they are
      {0x42, 0, 0x42},
      {0x42, 0, 0x42},        // the same flags: nothing to do
      {1, 0, 1},              // internal ...
      {0, kErrClassInternal, 1},  // ... for good
      {1, 0, 1},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.set);
    EXPECT_EQ(dir.setflag(table, s.set), s.result);
    EXPECT_EQ(dir.getflag(table), s.after);
    EXPECT_EQ(stored(*lib, table, 5), s.after);
    EXPECT_EQ(stored(*lib, table, 10), classdir::checkvalue(lib->checkseed(), table, s.after));
  }
  // An internal system table is not writeable; other names are.
  EXPECT_EQ(dir.isTableWriteable(nm("Table")), kErrClassInternal);
  EXPECT_EQ(dir.isTableWriteable(nm("Other")), 0);
  EXPECT_EQ(dir.isTableWriteable(nm("Missing")), 0);
  // The library itself hands its caller the same error code.
  tqappfile& asked = *lib;
  EXPECT_EQ(asked.isTableWriteable(nm("Table")), kErrClassInternal);
  EXPECT_EQ(asked.isTableWriteable(nm("Other")), 0);
  // A check value altered in the file: the class reads as internal, is
  // hidden from ordinary finding and listing, and keeps its flags.
  ASSERT_EQ(dir.setflag(other, 2), 0);
  putraw(*lib, other, 10, 12345);
  EXPECT_EQ(dir.getflag(other), 1);
  int32_t n = 0;
  fmtty type = 0;
  EXPECT_FALSE(dir.find(nm("Other"), n, type, 1, 0));
  EXPECT_TRUE(dir.find(nm("Other"), n, type, 1, 1));
  EXPECT_TRUE(listing(dir, 1, 0).empty());
  EXPECT_EQ(dir.setflag(other, 0), kErrClassInternal);
  EXPECT_EQ(stored(*lib, other, 5), 2);
  EXPECT_EQ(stored(*lib, other, 10), 12345);
  // Flags written without their check value read as internal too.
  putraw(*lib, table, 5, 0);
  EXPECT_EQ(dir.getflag(table), 1);
  clearinterrorlog();
  EXPECT_EQ(dir.setflag(500, 0), 1);
  ASSERT_EQ(interrorlog().size(), 1u);
  EXPECT_EQ(interrorlog()[0].number, 6);
}

TEST_F(Directory, RenamingRefusesANameInUse) {
  short err = 0;
  auto lib = make("rename.lbs", 0, &err);
  ASSERT_EQ(err, 0);
  classdir dir(lib.get());
  const std::vector<int32_t> numbers =
      insertall(dir, {{"wFirst", kFmtWindow}, {"wSecond", kFmtWindow}, {"Files", kFmtFile}});
  const int32_t first = numbers[0], second = numbers[1];
  struct {
    int32_t number;
    const char* name;
    short result;
    const char* after;  // the class's name afterwards
  } const cases[] = {
      {first, "wRenamed", 0, "wRenamed"},
      {first, "wSecond", kErrClassNameUsed, "wRenamed"},
      {first, "WSECOND", kErrClassNameUsed, "wRenamed"},  // in any case
      {first, "files", kErrClassNameUsed, "wRenamed"},
      {first, "WRENAMED", 0, "WRENAMED"},                 // its own name in other case
      {second, "wFirst", 0, "wFirst"},                    // a name given up is free
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dir.setname(c.number, nm(c.name)), c.result);
    str255 name;
    dir.getname(c.number, name);
    EXPECT_EQ(name.view(), c.after);
    int32_t n = 0;
    fmtty type = 0;
    ASSERT_TRUE(dir.find(nm(c.after), n, type, 1, 0));
    EXPECT_EQ(n, c.number);
  }
  int32_t n = 0;
  fmtty type = 0;
  EXPECT_FALSE(dir.find(nm("wSecond"), n, type, 1, 1));
  // A new class may not take a name in use either.
  EXPECT_EQ(dir.insert(nm("wfirst"), kFmtWindow, n), kErrClassNameUsed);
  EXPECT_EQ(n, 0);
  // The name as an information item is a rename.
  fldval v;
  v.setchar(nm("Files"), 0);
  EXPECT_EQ(dir.setinfo(first, 2, v), kErrClassNameUsed);
  v.setchar(nm("wThird"), 0);
  EXPECT_EQ(dir.setinfo(first, 2, v), 0);
  str255 name;
  dir.getname(first, name);
  EXPECT_EQ(name.view(), "wThird");
  clearinterrorlog();
  EXPECT_EQ(dir.setname(500, nm("ghost")), 1);
  ASSERT_EQ(interrorlog().size(), 1u);
  EXPECT_EQ(interrorlog()[0].number, 4);
}

TEST_F(Directory, DeletedClassesAreGoneAndNextidWalksNumbers) {
  short err = 0;
  auto lib = make("delete.lbs", 0, &err);
  ASSERT_EQ(err, 0);
  classdir dir(lib.get());
  const std::vector<int32_t> numbers =
      insertall(dir, {{"F1", kFmtFile}, {"wA", kFmtWindow}, {"F2", kFmtFile}, {"wB", kFmtWindow}});
  std::vector<int32_t> ids;
  std::vector<fmtty> types;
  int32_t n = 0;
  fmtty type = 0;
  while (dir.nextid(n, type)) {
    ids.push_back(n);
    types.push_back(type);
  }
  EXPECT_EQ(n, 0);
  EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 256, 257, 258}));
  EXPECT_EQ(types, (std::vector<fmtty>{kFmtFile, kFmtFile, 14, kFmtWindow, kFmtWindow}));
  n = 2;
  ASSERT_TRUE(dir.nextid(n, type));
  EXPECT_EQ(n, 256);
  for (int32_t gone : {numbers[0], numbers[1]}) {
    SCOPED_TRACE(gone);
    ASSERT_EQ(dir.deleet(gone), 0);
    EXPECT_FALSE(dir.isvalid(gone));
    str255 name;
    dir.getname(gone, name);
    EXPECT_EQ(name.len(), 0);
  }
  EXPECT_FALSE(dir.find(nm("F1"), n, type, 1, 1));
  EXPECT_EQ(dir.deleet(4000), 0);  // nothing to delete
  // The header class stays: the library would not open without it.
  EXPECT_EQ(dir.deleet(256), kErrClassInternal);
  EXPECT_TRUE(dir.isvalid(256));
  ids.clear();
  n = 0;
  while (dir.nextid(n, type)) ids.push_back(n);
  EXPECT_EQ(ids, (std::vector<int32_t>{2, 256, 258}));
  EXPECT_EQ(listing(dir, 1, 0), (std::vector<std::string>{"F2", "wB"}));
  // A listing from a class deleted meanwhile starts again.
  n = numbers[1];
  str255 name;
  ASSERT_TRUE(dir.next(n, &name, type, 1, 0));
  EXPECT_EQ(name.view(), "F2");
}

TEST_F(Directory, InformationItems) {
  short err = 0;
  auto lib = make("info.lbs", 0, &err);
  ASSERT_EQ(err, 0);
  classdir dir(lib.get());
  development d;
  setappservice(&d);
  browser b;
  setclassbrowserservice(&b);
  int32_t n = 0;
  ASSERT_EQ(dir.insert(nm("wInfo"), kFmtWindow, n), 0);
  const std::vector<uchar> bytes = {1, 2, 3, 0, 255};
  for (short item : {8, 14, 15}) {
    fldval v;
    v.setbinary(kBinary, bytes.data(), static_cast<int32_t>(bytes.size()), 0);
    ASSERT_EQ(dir.setinfo(n, item, v), 0) << item;
    fldval back;
    dir.getinfo(n, item, back);
    EXPECT_EQ(binval(back), bytes) << item;
  }
  // Only the items the class browser shows are told to it.
  EXPECT_EQ(b.told, (std::vector<int32_t>{n * 100 + 14}));
  // Items outside 2 to 15 write nothing.
  fldval v;
  v.setlong(5);
  EXPECT_EQ(dir.setinfo(n, 16, v), 0);
  EXPECT_EQ(dir.setinfo(n, 1, v), 0);
  fldval back;
  dir.getinfo(n, 1, back);
  EXPECT_EQ(back.getlong(), n);
  EXPECT_EQ(dir.setinfo(500, 8, v), 1);
}

TEST_F(Directory, TemporaryAndLoadedClasses) {
  short err = 0;
  auto lib = make("loaded.lbs", 0, &err);
  ASSERT_EQ(err, 0);
  classdir dir(lib.get());
  forgetloaded forget{lib.get()};
  const int32_t temp = tqappfile::kFirstTemp;
  str255 text, name;
  rstr(kTextTempClass, text);
  ASSERT_GT(text.len(), 0);
  dir.getname(temp, name);
  EXPECT_EQ(name.view(), text.view());
  EXPECT_FALSE(dir.isvalid(temp));
  ASSERT_EQ(aparr().addfmthan(lib.get(), temp, nullptr, loadedrow(kFmtWindow, 0)), 0);
  EXPECT_TRUE(dir.isvalid(temp));
  dir.getname(temp, name);
  EXPECT_EQ(name.view(), text.view());
  fmtty type = 0;
  dir.getty(temp, type);
  EXPECT_EQ(type, kFmtWindow);
  ASSERT_EQ(dir.deleet(temp), 0);
  EXPECT_FALSE(dir.isvalid(temp));

  // A loaded class: its flags are its row's, found by its name there.
  int32_t n = 0;
  ASSERT_EQ(dir.insert(nm("wLoaded"), kFmtWindow, n), 0);
  std::shared_ptr<crbtype> row = loadedrow(kFmtWindow, 0);
  const str255 loadedname = nm("wLoaded");
  ASSERT_EQ(aparr().addfmthan(lib.get(), n, &loadedname, row), 0);
  ASSERT_EQ(dir.setflag(n, 2), 0);
  EXPECT_EQ(row->getlong(kClassRowFlags), 2);
  EXPECT_EQ(stored(*lib, n, 5), 2);
  int32_t found = 0;
  ASSERT_TRUE(dir.find(nm("wLoaded"), found, type, 0, 0));
  EXPECT_EQ(found, n);
  // Renamed: the class array's entry follows.
  ASSERT_EQ(dir.setname(n, nm("wAgain")), 0);
  str255 held;
  ASSERT_TRUE(aparr().getfmtname(lib.get(), n, held));
  EXPECT_EQ(held.view(), "wAgain");
  // Internal: refused before the loaded row is touched.
  ASSERT_EQ(dir.setflag(n, 1), 0);
  EXPECT_EQ(dir.setflag(n, 0), kErrClassInternal);
  EXPECT_EQ(row->getlong(kClassRowFlags), 1);
  EXPECT_EQ(dir.getflag(n), 1);
  ASSERT_EQ(dir.deleet(n), 0);
  EXPECT_EQ(aparr().findfmthan(lib.get(), n), nullptr);
}

TEST_F(Directory, SuperclassAndDesignTaskAreResolvedAndCached) {
  short err = 0;
  auto lib = make("family.lbs", 0, &err);
  ASSERT_EQ(err, 0);
  classdir dir(lib.get());
  forgetloaded forget{lib.get()};
  const std::vector<int32_t> numbers = insertall(
      dir, {{"wBase", kFmtWindow}, {"wSub", kFmtWindow}, {"tTask", kFmtTask}, {"jRemote", kFmtRemoteTask},
            {"wOrphan", kFmtWindow}});
  const int32_t base = numbers[0], sub = numbers[1], task = numbers[2], remote = numbers[3], orphan = numbers[4];
  auto settext = [&](int32_t cls, short item, const std::string& text) {
    fldval v;
    v.setchar(nm(text), 0);
    ASSERT_EQ(dir.setinfo(cls, item, v), 0);
  };
  struct {
    const char* text;
    bool ok;
    int32_t super;  // 0: the empty reference
  } const supers[] = {
      {"", true, 0},
      {"wBase", true, base},
      {"family.wBase", true, base},   // the full name of this library
      {"FAMILY.wBase", true, base},
      {"other.wBase", false, 0},      // another library: not found from here
      {"wMissing", false, 0},
  };
  for (const auto& s : supers) {
    SCOPED_TRACE(s.text);
    settext(sub, 9, s.text);
    fmtref ref{lib.get(), -1};
    str255 name;
    EXPECT_EQ(dir.getsuperclass(sub, ref, &name), s.ok);
    EXPECT_EQ(ref.cls, s.super);
    EXPECT_EQ(ref.app, s.super ? lib.get() : nullptr);
    EXPECT_EQ(name.view(), s.text);
  }
  // A loaded class caches its superclass until the superclass is renamed.
  settext(sub, 9, "wBase");
  const str255 subname = nm("wSub");
  ASSERT_EQ(aparr().addfmthan(lib.get(), sub, &subname, loadedrow(kFmtWindow, 0)), 0);
  fmtref ref;
  ASSERT_TRUE(dir.getsuperclass(sub, ref, nullptr));
  {
    threadCritical crit;
    aparritem* entry = aparr().findfmthan(lib.get(), sub);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->superknown);
    EXPECT_EQ(entry->superclass.cls, base);
  }
  str255 name;
  ASSERT_TRUE(dir.getsuperclass(sub, ref, &name));
  EXPECT_EQ(name.view(), "wBase");
  ASSERT_EQ(dir.setname(base, nm("wRoot")), 0);
  {
    threadCritical crit;
    EXPECT_FALSE(aparr().findfmthan(lib.get(), sub)->superknown);
  }
  // The stored name no longer names a class.
  EXPECT_FALSE(dir.getsuperclass(sub, ref, &name));
  // A full name: first the stored text, then from the cache the library's
  // name with the class's.
  settext(sub, 9, "FAMILY.wRoot");
  ASSERT_TRUE(dir.getsuperclass(sub, ref, &name));
  EXPECT_EQ(name.view(), "FAMILY.wRoot");
  ASSERT_TRUE(dir.getsuperclass(sub, ref, &name));
  EXPECT_EQ(name.view(), "family.wRoot");
  EXPECT_EQ(ref.cls, base);
  // The design task: a task is its own; others the task their HA13 names.
  settext(orphan, 13, "wBase");
  settext(base, 13, "jRemote");
  settext(sub, 13, "tTask");
  struct {
    int32_t cls, task;
  } const tasks[] = {{task, task}, {remote, remote}, {sub, task}, {base, remote}, {orphan, 0}, {4000, 0}};
  for (const auto& t : tasks) {
    SCOPED_TRACE(t.cls);
    fmtref tv{lib.get(), -1};
    dir.gettvarsfref(t.cls, tv);
    EXPECT_EQ(tv.cls, t.task);
  }
  // Cached for the loaded class, forgotten when its item 13 changes.
  {
    threadCritical crit;
    EXPECT_TRUE(aparr().findfmthan(lib.get(), sub)->taskvarsknown);
  }
  settext(sub, 13, "jRemote");
  fmtref tv;
  dir.gettvarsfref(sub, tv);
  EXPECT_EQ(tv.cls, remote);
}

// What a process reads of a library's directory, as text.
std::string describe(tqappfileStd& lib) {
  classdir dir(&lib);
  std::ostringstream out;
  int32_t n = 0;
  str255 name;
  fmtty type = 0;
  while (dir.next(n, &name, type, 1, 1)) {
    str255 desc;
    dir.getdesc(n, desc);
    out << n << '|' << name.view() << '|' << type << '|' << dir.getflag(n) << '|' << desc.view() << '\n';
  }
  int32_t found = 0;
  for (const char* probe : {"customers", "wMain", "wmain", "Hidden", "wGone"})
    out << probe << '=' << (dir.find(nm(probe), found, type, 1, 0) ? found : 0) << '\n';
  return out.str();
}

// A listing that meets an index block it cannot read (the file damaged
// after the library opened) ends with the store's error made the running
// method's, not as if the classes before the block were all there are.
TEST_F(Directory, AListingThatMeetsAnUnreadableIndexBlockSaysSo) {
  // The runtime's error code as a method run would keep it.
  struct errorkeeper : appservice {
    void seterrcode(int32_t code) override { kept = code; }
    int32_t geterrcode() override { return kept; }
    int32_t kept = 0;
  } errors;
  setappservice(&errors);
  auto lib = make("listed.lbs");
  classdir dir(lib.get());
  std::vector<std::pair<std::string, fmtty>> classes;
  for (int k = 10; k < 70; ++k) classes.push_back({"Listed_" + std::to_string(k), kFmtCode});
  insertall(dir, classes);
  ASSERT_EQ(lib->close(), 0);
  ASSERT_EQ(openlib(*lib, "listed.lbs"), 0);
  // A leaf of the name index (blocks of kind 0x82) holding a late key.
  std::vector<uchar> bytes = file("listed.lbs");
  static const char kKey[] = "LISTED_60";
  size_t leaf = 0;
  for (size_t b = 512; b + 512 <= bytes.size() && !leaf; b += 512)
    if (bytes[b + 510] == 0x82 && bytes[b + 511] == 0x82 &&
        std::search(bytes.begin() + b, bytes.begin() + b + 510, kKey, kKey + sizeof kKey - 1) != bytes.begin() + b + 510)
      leaf = b;
  ASSERT_NE(leaf, 0u);
  bytes[leaf + 510] = bytes[leaf + 511] = 0;
  const auto count = [&] {
    int32_t n = 0;
    str255 name;
    fmtty type = 0;
    int listed = 0;
    while (lib->next(n, &name, type, 1, 1) && listed <= 100) ++listed;
    return listed;
  };
  const int all = count();
  ASSERT_EQ(errors.kept, 0);
  writefile("listed.lbs", bytes);
  gman->freeblk(*lib->dbase()->segfile(1));
  const int listed = count();
  EXPECT_LT(listed, all);
  EXPECT_EQ(errors.kept, kErrLibDamaged) << listed << " of " << all << " listed";
}

// A library whose class indexes lost an entry, gained one, or hold one
// that leads elsewhere is refused at its check and at its open, and mended
// with every class there when the user says so. The check reads each
// class record once when the indexes are sound; this is what it must
// still refuse.
TEST_F(Directory, ClassIndexesThatMissOrMisleadAreRefusedAndMended) {
  constexpr short kNameColumn = 2;  // the class name, the name index's first field
  // The record of a class by number in the library's row; its pointer.
  const auto findrecord = [](tqappfileStd& lib, int32_t number) {
    crbtype* row = lib.row();
    row->recset(0);
    row->putsfval(-1, number);
    EXPECT_EQ(lib.slot()->find(4, lib.trans(), row, 1, 1, nullptr, 0), tqindex::kExact) << number;
    return row->currpos();
  };
  const auto nameindex = [](tqappfileStd& lib) {
    for (crbind* ib = lib.row()->indexes(); ib; ib = ib->next)
      if (ib->index && ib->index->firstfield() == kNameColumn) return ib->index;
    return static_cast<tqindex*>(nullptr);
  };
  const auto numberindex = [](tqappfileStd& lib) { return tqslot::keybuffer(lib.row(), 1)->index; };
  // The key an index has for a class record, optionally under another name.
  const auto keyof = [&](tqappfileStd& lib, tqindex* index, int32_t number, const char* renamed) {
    findrecord(lib, number);
    if (renamed) {
      fldval v;
      v.setchar(nm(renamed), 0);
      lib.row()->putfval(kNameColumn, v);
    }
    std::vector<uchar> key(tqindex::kMaxKey);
    index->getival(lib.trans(), lib.row(), key.data(), 0, 0);
    return key;
  };
  // Each damage done to classes b and c of the library.
  using damage = std::function<int16_t(tqappfileStd&, int32_t, int32_t)>;
  const struct {
    const char* what;
    damage change;
    short refused;
  } cases[] = {
      {"nothing changed", [](tqappfileStd&, int32_t, int32_t) { return int16_t{0}; }, 0},
      {"a name entry gone",
       [&](tqappfileStd& lib, int32_t b, int32_t) {
         tqindex* ix = nameindex(lib);
         return ix->deleteind(lib.trans(), keyof(lib, ix, b, nullptr).data(), findrecord(lib, b));
       },
       kErrLibDamaged},
      {"a number entry gone",
       [&](tqappfileStd& lib, int32_t b, int32_t) {
         tqindex* ix = numberindex(lib);
         return ix->deleteind(lib.trans(), keyof(lib, ix, b, nullptr).data(), findrecord(lib, b));
       },
       kErrLibDamaged},
      {"a name entry leading to another class",
       [&](tqappfileStd& lib, int32_t b, int32_t c) {
         tqindex* ix = nameindex(lib);
         const std::vector<uchar> key = keyof(lib, ix, b, nullptr);
         return ix->reinsertind(lib.trans(), key.data(), findrecord(lib, b), findrecord(lib, c));
       },
       kErrLibDamaged},
      {"a number entry leading to another class",
       [&](tqappfileStd& lib, int32_t b, int32_t c) {
         tqindex* ix = numberindex(lib);
         const std::vector<uchar> key = keyof(lib, ix, b, nullptr);
         return ix->reinsertind(lib.trans(), key.data(), findrecord(lib, b), findrecord(lib, c));
       },
       kErrLibDamaged},
      {"a name entry under another name",
       [&](tqappfileStd& lib, int32_t b, int32_t) {
         tqindex* ix = nameindex(lib);
         const std::vector<uchar> key = keyof(lib, ix, b, nullptr);
         const std::vector<uchar> other = keyof(lib, ix, b, "Zebra");
         const filptr at = findrecord(lib, b);
         const int16_t gone = ix->deleteind(lib.trans(), key.data(), at);
         return gone ? gone : ix->insertind(lib.trans(), other.data(), at);
       },
       kErrLibDamaged},
      {"a second name entry",
       [&](tqappfileStd& lib, int32_t b, int32_t) {
         tqindex* ix = nameindex(lib);
         const std::vector<uchar> other = keyof(lib, ix, b, "Zebra");
         return ix->insertind(lib.trans(), other.data(), findrecord(lib, b));
       },
       kErrLibDamaged},
  };
  // The user's answer to whether a damaged library may be mended.
  struct yes : appservice {
    bool noyestext(int32_t, const strxxx&, uchar) override { return true; }
  } mend;
  const std::vector<std::string> names = {"Alpha", "Bravo", "Charlie", "Delta", "Echo"};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    const std::string name = std::string("idx") + std::to_string(&k - cases) + ".lbs";
    std::vector<int32_t> numbers;
    {
      auto lib = make(name);
      classdir dir(lib.get());
      for (const std::string& n : names) numbers.push_back(insertall(dir, {{n, kFmtCode}}).front());
      ASSERT_EQ(lib->begin(), 0);
      ASSERT_EQ(k.change(*lib, numbers[1], numbers[2]), 0);
      lib->row()->recset(0);
      ASSERT_EQ(lib->end(1, 0), 0);
      EXPECT_EQ(dir.checkindex(), k.refused);
      ASSERT_EQ(lib->close(), 0);
    }
    // Refused read-only, and when no one says it may be mended.
    for (const uchar readonly : {1, 0}) {
      tqappfileStd refused;
      EXPECT_EQ(openlib(refused, name, 0, readonly), k.refused) << int{readonly};
    }
    EXPECT_FALSE(fs::exists(path(name + ".damaged")));
    setappservice(&mend);
    tqappfileStd lib;
    ASSERT_EQ(openlib(lib, name), 0);
    setappservice(nullptr);
    EXPECT_EQ(fs::exists(path(name + ".damaged")), k.refused != 0);
    classdir dir(&lib);
    EXPECT_EQ(dir.checkindex(), 0);
    std::vector<std::string> listed = listing(dir, 1, 1);
    std::erase_if(listed, [&](const std::string& n) { return std::find(names.begin(), names.end(), n) == names.end(); });
    EXPECT_EQ(listed, names);
  }
}

// A class whose column holds a value stored apart from its record (a long
// binary value) is refused at the check and at the open when that value
// cannot be read: reading each class once must still read such a value.
TEST_F(Directory, AClassValueStoredApartThatCannotBeReadIsRefused) {
  constexpr short kColumnApart = 14;  // a binary column of the class record
  constexpr size_t kLongValue = 3000;
  static const char kMark[] = "ApartValueMark";
  std::vector<uchar> value(kLongValue, 'q');
  for (size_t at = 0; at + sizeof kMark <= value.size(); at += 256)
    std::copy(kMark, kMark + sizeof kMark - 1, value.begin() + static_cast<std::ptrdiff_t>(at));
  std::vector<int32_t> numbers;
  {
    auto lib = make("apart.lbs");
    classdir dir(lib.get());
    numbers = insertall(dir, {{"Alpha", kFmtCode}, {"Bravo", kFmtCode}, {"Charlie", kFmtCode}});
    fldval v;
    v.setbinary(kBinary, value.data(), static_cast<int32_t>(value.size()), 0);
    ASSERT_EQ(dir.setinfo(numbers[1], kColumnApart, v), 0);
    ASSERT_EQ(dir.checkindex(), 0);
    // The premise: the value lies apart from the record's bytes.
    ASSERT_EQ(lib->crbFindid(numbers[1]), 21);
    dfttype t = 0;
    uchar* data = nullptr;
    int32_t n = 0;
    hptrlock lock;
    lib->row()->getrhandata(kColumnApart, t, data, n, lock);
    ASSERT_NE(t, 0u);
    ASSERT_EQ(data, nullptr);
    lib->row()->recset(0);
    ASSERT_EQ(lib->close(), 0);
  }
  // Every block that holds a piece of the value loses its kind.
  std::vector<uchar> bytes = file("apart.lbs");
  int damaged = 0;
  for (size_t b = 512; b + 512 <= bytes.size(); b += 512)
    if (std::search(bytes.begin() + b, bytes.begin() + b + 510, kMark, kMark + sizeof kMark - 1) !=
        bytes.begin() + b + 510) {
      bytes[b + 510] = bytes[b + 511] = 0;
      ++damaged;
    }
  ASSERT_GT(damaged, 0);
  writefile("apart.lbs", bytes);
  for (const uchar readonly : {1, 0}) {
    tqappfileStd refused;
    EXPECT_EQ(openlib(refused, "apart.lbs", 0, readonly), kErrLibDamaged) << int{readonly};
  }
}

// What the open's check keeps of the classes lists them as the records do:
// the same classes with the same numbers and types in the same order under
// every visibility rule, flags judged by their check value, a loaded
// class's flags and name from the class array; and a change made after the
// open, by this process through any library object on the file or by
// another process, is listed as the records have it.
class KeptDirectory : public Directory {
 protected:
  // The visible classes in listing order as "name:number:type".
  static std::vector<std::string> described(classdir& dir, uchar internalok, uchar internalprotok, fmtty only) {
    std::vector<std::string> out;
    int32_t n = 0;
    str255 name;
    fmtty type = 0;
    for (int guard = 0; guard < 1000; ++guard) {
      const bool more = only < 0 ? dir.next(n, &name, type, internalok, internalprotok)
                                 : dir.next(n, only, &name, internalok, internalprotok);
      if (!more) break;
      if (only >= 0) type = only;
      out.push_back(std::string(name.view()) + ":" + std::to_string(n) + ":" + std::to_string(type));
    }
    EXPECT_EQ(dir.listerror(), 0);
    return out;
  }
  static std::vector<std::string> names(const std::vector<std::string>& listed) {
    std::vector<std::string> out;
    for (const std::string& s : listed) out.push_back(s.substr(0, s.find(':')));
    return out;
  }
  // Listings read from the records: a kept directory that cannot be used.
  static void keepnothing(tqappfileStd& lib) {
    auto none = std::make_unique<classkeep>();
    none->usable = false;
    none->readfrom(lib.slot(), lib.dbase());
    lib.keepclasses(std::move(none));
  }
  // The classes of the listing test, written and the library opened again.
  void makeclasses(const std::string& file, uchar multi) {
    short err = 0;
    auto lib = make(file, multi, &err);
    ASSERT_EQ(err, 0);
    classdir dir(lib.get());
    numbers = insertall(dir, {{"plain", kFmtWindow}, {"Hidden", kFmtWindow}, {"shown", kFmtReport},
                              {"Both", kFmtWindow}, {"report2", kFmtReport}, {"a_long_prefix_one", kFmtReport},
                              {"A_LONG_PREFIX_two", kFmtReport}, {"zFile", kFmtFile}, {"Forged", kFmtCode}});
    ASSERT_EQ(dir.setflag(numbers[1], 1), 0);
    ASSERT_EQ(dir.setflag(numbers[2], 2), 0);
    ASSERT_EQ(dir.setflag(numbers[3], 3), 0);
    putraw(*lib, numbers[8], 5, 2);  // always visible, without its check value: reads as internal
    ASSERT_EQ(lib->close(), 0);
  }
  std::vector<int32_t> numbers;
};

TEST_F(KeptDirectory, ListingsFromWhatTheOpenKeptAreThoseOfTheRecords) {
  makeclasses("kept.lbs", 0);
  tqappfileStd lib;
  ASSERT_EQ(openlib(lib, "kept.lbs"), 0);
  forgetloaded forget{&lib};
  const classkeep* keep = lib.keptclasses();
  ASSERT_NE(keep, nullptr);
  ASSERT_TRUE(keep->usable);
  EXPECT_EQ(keep->entries.size(), numbers.size() + 1);  // and the header class
  // "report2" loaded under another name with flags of its own (internal).
  const str255 held = nm("rLoaded");
  ASSERT_EQ(aparr().addfmthan(&lib, numbers[4], &held, loadedrow(kFmtReport, 1)), 0);
  const str255 shownheld = nm("sLoaded");
  ASSERT_EQ(aparr().addfmthan(&lib, numbers[2], &shownheld, loadedrow(kFmtReport, 2)), 0);
  classdir dir(&lib);
  const std::string one = "a_long_prefix_one", two = "A_LONG_PREFIX_two";
  struct {
    uchar internalok, internalprotok;
    fmtty only;
    std::vector<std::string> names;
  } const cases[] = {
      {1, 0, -1, {one, two, "Both", "plain", "sLoaded", "zFile"}},
      {0, 0, -1, {"Both", "sLoaded"}},
      {1, 1, -1, {"", one, two, "Both", "Forged", "Hidden", "plain", "rLoaded", "sLoaded", "zFile"}},
      {1, 0, kFmtReport, {one, two, "sLoaded"}},
      {0, 0, kFmtWindow, {"Both"}},
      {1, 1, kFmtWindow, {"Both", "Hidden", "plain"}},
      {1, 0, kFmtMenu, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.internalok) << int(c.internalprotok) << " type " << c.only);
    const std::vector<std::string> fromkeep = described(dir, c.internalok, c.internalprotok, c.only);
    EXPECT_EQ(names(fromkeep), c.names);
    EXPECT_EQ(lib.keptclasses(), keep) << "the listing did not list from what the open kept";
    keepnothing(lib);
    EXPECT_EQ(described(dir, c.internalok, c.internalprotok, c.only), fromkeep);
    // Read again by the next listing that goes on (nothing changed); one
    // that ends at its first step reads no more than that step.
    lib.keepclasses(nullptr);
    EXPECT_EQ(described(dir, c.internalok, c.internalprotok, c.only), fromkeep);
    if (fromkeep.empty()) {
      EXPECT_EQ(lib.keptclasses(), nullptr);
      described(dir, 1, 1, -1);
    }
    keep = lib.keptclasses();
    ASSERT_NE(keep, nullptr);
    EXPECT_TRUE(keep->usable);
  }
  // Finds walk the name index and take names and types from the keep: the
  // same answers, and on a miss the same last class looked at.
  struct found {
    bool yes;
    int32_t number;
    fmtty type;
    bool operator==(const found&) const = default;
  };
  const auto findall = [&](uchar internalok) {
    std::vector<found> out;
    for (const char* name : {"A_LONG_PREFIX_two", "a_long_prefix_TWO", "a_long_prefix_one", "ZFILE", "zFile", "both",
                             "Both", "Hidden", "Forged", "report2", "sLoaded", "Nothing", "A_LONG_PREFIX_", "zz"}) {
      found f{false, -1, -1};
      f.yes = dir.find(nm(name), f.number, f.type, internalok, 0);
      out.push_back(f);
    }
    return out;
  };
  for (uchar internalok : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "finds " << int(internalok));
    lib.keepclasses(nullptr);
    described(dir, 1, 1, -1);  // read again
    ASSERT_NE(lib.keptclasses(), nullptr);
    const std::vector<found> fromkeep = findall(internalok);
    EXPECT_NE(lib.keptclasses(), nullptr);
    EXPECT_EQ(fromkeep[0], (found{internalok != 0, numbers[6], kFmtReport}));
    EXPECT_FALSE(fromkeep[1].yes);  // another case, not a file class
    EXPECT_EQ(fromkeep[3], (found{internalok != 0, numbers[7], kFmtFile}));
    EXPECT_EQ(fromkeep[10], (found{true, numbers[2], kFmtReport}));  // by the class array's name
    keepnothing(lib);
    EXPECT_EQ(findall(internalok), fromkeep);
  }
  // A listing goes on from the class given, whatever other work did.
  int32_t n = 0, other = 0;
  str255 name;
  fmtty type = 0;
  ASSERT_TRUE(dir.next(n, &name, type, 1, 0));
  EXPECT_EQ(name.view(), one);
  ASSERT_TRUE(dir.find(nm("zFile"), other, type, 1, 0));
  ASSERT_TRUE(dir.next(n, &name, type, 1, 0));
  EXPECT_EQ(name.view(), two);
  // A number that names no class lists from the first again.
  n = 999999;
  ASSERT_TRUE(dir.next(n, &name, type, 1, 0));
  EXPECT_EQ(name.view(), one);
}

TEST_F(KeptDirectory, ChangesAfterTheOpenAreListedAsTheRecordsHaveThem) {
  using change = std::function<void(tqappfileStd&, classdir&, const std::vector<int32_t>&)>;
  const struct {
    const char* what;
    change make;
    std::vector<std::string> names;  // listed with internalok
  } cases[] = {
      {"renamed", [](tqappfileStd&, classdir& d, const std::vector<int32_t>& k) { ASSERT_EQ(d.setname(k[0], nm("zzPlain")), 0); },
       {"a_long_prefix_one", "A_LONG_PREFIX_two", "Both", "report2", "shown", "zFile", "zzPlain"}},
      {"inserted", [](tqappfileStd&, classdir& d, const std::vector<int32_t>&) {
         int32_t n = 0;
         ASSERT_EQ(d.insert(nm("Boat"), kFmtMenu, n), 0);
       },
       {"a_long_prefix_one", "A_LONG_PREFIX_two", "Boat", "Both", "plain", "report2", "shown", "zFile"}},
      {"deleted", [](tqappfileStd&, classdir& d, const std::vector<int32_t>& k) { ASSERT_EQ(d.deleet(k[3]), 0); },
       {"a_long_prefix_one", "A_LONG_PREFIX_two", "plain", "report2", "shown", "zFile"}},
      {"made internal", [](tqappfileStd&, classdir& d, const std::vector<int32_t>& k) { ASSERT_EQ(d.setflag(k[0], 1), 0); },
       {"a_long_prefix_one", "A_LONG_PREFIX_two", "Both", "report2", "shown", "zFile"}},
      {"flags written without their check value",
       [](tqappfileStd& lib, classdir&, const std::vector<int32_t>& k) { putraw(lib, k[2], 5, 0); },
       {"a_long_prefix_one", "A_LONG_PREFIX_two", "Both", "plain", "report2", "zFile"}},
      {"inserted through another object on the file",
       [this](tqappfileStd&, classdir&, const std::vector<int32_t>&) {
         tqappfileStd second;
         ASSERT_EQ(openlib(second, "changed.lbs", 1), 0);
         int32_t n = 0;
         ASSERT_EQ(classdir(&second).insert(nm("Second"), kFmtCode, n), 0);
         ASSERT_EQ(second.close(), 0);
       },
       {"a_long_prefix_one", "A_LONG_PREFIX_two", "Both", "plain", "report2", "Second", "shown", "zFile"}},
      {"inserted by another process",
       [this](tqappfileStd&, classdir&, const std::vector<int32_t>&) {
         const pid_t child = spawn([&] {
           tqappfileStd other;
           if (openlib(other, "changed.lbs", 1) != 0) return false;
           int32_t n = 0;
           return classdir(&other).insert(nm("Child"), kFmtCode, n) == 0;
         });
         ASSERT_TRUE(succeeded(child));
       },
       {"a_long_prefix_one", "A_LONG_PREFIX_two", "Both", "Child", "plain", "report2", "shown", "zFile"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    makeclasses("changed.lbs", 1);
    tqappfileStd lib;
    ASSERT_EQ(openlib(lib, "changed.lbs", 1), 0);
    ASSERT_NE(lib.keptclasses(), nullptr);
    classdir dir(&lib);
    ASSERT_EQ(described(dir, 1, 0, -1).size(), 7u);
    c.make(lib, dir, numbers);
    const std::vector<std::string> listed = described(dir, 1, 0, -1);
    EXPECT_EQ(names(listed), c.names);
    keepnothing(lib);
    EXPECT_EQ(described(dir, 1, 0, -1), listed);
    ASSERT_EQ(lib.close(), 0);
    std::filesystem::remove(path("changed.lbs"));
  }
}

TEST_F(Directory, ANewProcessReadsTheSameDirectoryAfterReopening) {
  std::string before;
  {
    short err = 0;
    auto lib = make("again.lbs", 0, &err);
    ASSERT_EQ(err, 0);
    classdir dir(lib.get());
    const std::vector<int32_t> numbers =
        insertall(dir, {{"Customers", kFmtFile}, {"wMain", kFmtWindow}, {"Hidden", kFmtCode},
                        {"wGone", kFmtWindow}, {"rSales", kFmtReport}, {"Shown", kFmtObject}});
    ASSERT_EQ(dir.setflag(numbers[2], 1), 0);
    ASSERT_EQ(dir.setflag(numbers[5], 2), 0);
    ASSERT_EQ(dir.setname(numbers[4], nm("rTurnover")), 0);
    ASSERT_EQ(dir.setdesc(numbers[1], nm("the first window")), 0);
    ASSERT_EQ(dir.deleet(numbers[3]), 0);
    before = describe(*lib);
  }
  // The listing holds every class written (hidden ones shown to the full
  // view), with its flags and description.
  EXPECT_NE(before.find("|Hidden|7|1|"), std::string::npos) << before;
  EXPECT_NE(before.find("|the first window"), std::string::npos) << before;
  EXPECT_NE(before.find("Hidden=0"), std::string::npos) << before;
  EXPECT_EQ(before.find("wGone|"), std::string::npos) << before;
  const std::string expected = before;
  const pid_t child = spawn([&] {
    tqappfileStd lib;
    uchar converted = 0;
    if (lib.open(nm(path("again.lbs")), filevref_struct{}, 0, 1, 0, converted) != 0) return false;
    return describe(lib) == expected;
  });
  EXPECT_TRUE(succeeded(child));
}

}  // namespace
}  // namespace libtest

namespace libtest {
namespace {

TEST_F(Directory, TwoProcessesShareTheDirectoryOfALibrary) {
  short err = 0;
  auto lib = make("shared.lbs", 1, &err);
  ASSERT_EQ(err, 0);
  classdir dir(lib.get());
  int32_t mine = 0;
  ASSERT_EQ(dir.insert(nm("wParent"), kFmtWindow, mine), 0);
  // The other process sees the parent's class, may not take its name, and
  // adds one of its own with flags.
  const pid_t child = spawn([&] {
    tqappfileStd other;
    uchar converted = 0;
    if (other.open(nm(path("shared.lbs")), filevref_struct{}, 1, 0, 0, converted) != 0) return false;
    classdir d(&other);
    int32_t n = 0;
    fmtty type = 0;
    if (!d.find(nm("wParent"), n, type, 1, 0) || n != mine) return false;
    if (d.insert(nm("WPARENT"), kFmtWindow, n) != kErrClassNameUsed) return false;
    if (d.insert(nm("wChild"), kFmtWindow, n) != 0) return false;
    return d.setflag(n, 2) == 0 && d.setdesc(n, nm("from the child")) == 0;
  });
  ASSERT_TRUE(succeeded(child));
  int32_t n = 0;
  fmtty type = 0;
  ASSERT_TRUE(dir.find(nm("wChild"), n, type, 0, 0));
  EXPECT_EQ(dir.getflag(n), 2);
  str255 desc;
  dir.getdesc(n, desc);
  EXPECT_EQ(desc.view(), "from the child");
  // Numbers are not given twice.
  int32_t next = 0;
  ASSERT_EQ(dir.insert(nm("wAfter"), kFmtWindow, next), 0);
  EXPECT_GT(next, n);
}

}  // namespace
}  // namespace libtest
