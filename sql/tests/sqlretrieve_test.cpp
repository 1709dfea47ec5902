// Retrieving rows: into the channel's import file (confined to the
// program's default folder, appended to, written to the disk when closed),
// into lists up to their size, into fields one row at a time, and into a
// file class built from a table's column listing.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/data/rdeftype.h"
#include "library/classdir.h"
#include "library/filefmt.h"
#include "library/tests/fileclass.h"
#include "platform/qfile.h"
#include "platform/userbreak.h"
#include "sql/channels/sqlclass.h"
#include "sql/tests/chanfixture.h"

namespace chantest {
namespace {

class Retrieve : public chanfx {
 protected:
  void SetUp() override {
    chanfx::SetUp();
    std::error_code ec;
    before = std::filesystem::current_path(ec);
    // The default folder of import files is the working folder: the test's own.
    std::filesystem::create_directories(dir / "work");
    std::filesystem::current_path(dir / "work");
    ok(logon() +
       "sql 478 {CREATE TABLE t (n INTEGER, s CHAR(40))}\n"
       "sql 478 {INSERT INTO t VALUES (1, 'one')}\n"
       "sql 478 {INSERT INTO t VALUES (2, 'two')}\n"
       "sql 478 {INSERT INTO t VALUES (3, 'three')}\n"
       "sql 478 {INSERT INTO t VALUES (4, 'four')}");
  }
  void TearDown() override {
    termremote();
    std::filesystem::current_path(before);
    chanfx::TearDown();
  }
  std::string contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path before;
};

TEST_F(Retrieve, RowsGoToTheImportFileAsTabbedLines) {
  ok("sql import file {rows.txt}\nsql open import file\n"
     "sql 478 {SELECT n, s FROM t WHERE n <= 2 ORDER BY n}\nsql retrieve to file\nsql close import file");
  EXPECT_EQ(contents(dir / "work" / "rows.txt"), "1\tone\t\r2\ttwo\t\r");
  // Opened again, the file keeps its rows and takes more after them; a
  // statement without rows writes nothing.
  ok("sql open import file\nsql 478 {SELECT n, s FROM t WHERE n = 3}\nsql retrieve to file\n"
     "sql 478 {SELECT n FROM t WHERE n > 10}\nsql retrieve to file\nsql close import file");
  EXPECT_EQ(contents(dir / "work" / "rows.txt"), "1\tone\t\r2\ttwo\t\r3\tthree\t\r");
  ok("sql delete import file");
  EXPECT_FALSE(fs::exists(dir / "work" / "rows.txt"));
}

TEST_F(Retrieve, TheImportFileStaysInsideTheDefaultFolder) {
  fs::create_directories(dir / "work" / "sub");
  fs::create_symlink(dir, dir / "work" / "out");
  struct {
    std::string name;
    bool allowed;
  } const cases[] = {
      {"plain.txt", true},
      {"sub/inside.txt", true},
      {(dir / "work" / "sub" / "absolute.txt").string(), true},
      {"../escape.txt", false},
      {"sub/../../escape.txt", false},
      {(dir / "elsewhere.txt").string(), false},
      {"out/through-link.txt", false},
      {"/proc/self/environ", false},
      {"sub", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool flag = !c.allowed;
    const int32_t r = run("sql import file {" + c.name + "}\nsql open import file", &flag);
    EXPECT_EQ(flag, c.allowed);
    if (!c.allowed) {
      EXPECT_EQ(r, kErrSqlPlace);
    }
    run("sql close import file");
  }
  EXPECT_FALSE(fs::exists(dir / "escape.txt"));
  EXPECT_FALSE(fs::exists(dir / "elsewhere.txt"));
  EXPECT_FALSE(fs::exists(dir / "through-link.txt"));
  // A refused name is no name: delete removes nothing outside.
  std::ofstream(dir / "keep.txt") << "kept";
  run("sql import file {../keep.txt}\nsql delete import file");
  EXPECT_TRUE(fs::exists(dir / "keep.txt"));
}

TEST_F(Retrieve, WritesReachTheDiskWhenTheFileCloses) {
  const int32_t flushes = qfile::flushcount();
  ok("sql import file {flushed.txt}\nsql open import file\n"
     "sql 478 {SELECT n FROM t WHERE n = 1}\nsql retrieve to file\nsql close import file");
  EXPECT_GT(qfile::flushcount(), flushes);
  EXPECT_EQ(contents(dir / "work" / "flushed.txt"), "1\t\r");
}

TEST_F(Retrieve, AListTakesRowsUpToItsSize) {
  calc("use list lst\nset list columns n,s");
  lsttype* list = listof("lst");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->setlinemax(3), 0);
  ok("sql 478 {SELECT n, s FROM t ORDER BY n}\nsql retrieve to list {lst}");
  EXPECT_EQ(lines("lst"), (std::vector<std::string>{"1|one", "2|two", "3|three"}));
  // Retrieved again without clearing, a full list takes no more.
  ok("sql 478 {SELECT n, s FROM t ORDER BY n}\nsql retrieve to list {lst}");
  EXPECT_EQ(lines("lst").size(), 3u);
  ok("sql 478 {SELECT n, s FROM t WHERE n > 2 ORDER BY n}\nsql retrieve to list {lst} (replace)");
  EXPECT_EQ(lines("lst"), (std::vector<std::string>{"3|three", "4|four"}));
  // A name that is no list is refused.
  bool flag = true;
  EXPECT_EQ(run("sql 478 {SELECT n FROM t}\nsql retrieve to list {s}", &flag), kErrSqlNotList);
  EXPECT_FALSE(flag);
}

// A list of no columns takes no lines: there is nowhere to put a value.
TEST_F(Retrieve, AListOfNoColumnsTakesNoLines) {
  ok("sql 478 {SELECT n, s FROM t ORDER BY n}\nsql retrieve to list {lst}");
  lsttype* list = listof("lst");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->colcnt(), 0);
  EXPECT_EQ(list->linecnt(), 0);
}

// Each row becomes a new last line after the lines the list holds, its
// values made the types of the list's columns (an integer into a text
// column, a text of digits into a number column), a column the row lacks
// left empty and a value the list has no column for dropped.
TEST_F(Retrieve, RowsTakeTheTypesOfTheListsColumns) {
  calc("use list lst\nset list columns s,n,t");
  lsttype* list = listof("lst");
  ASSERT_NE(list, nullptr);
  int32_t kept = 0;
  ASSERT_EQ(list->insline(kept), 0);
  fldval v;
  v.setchar(kCsetNative, reinterpret_cast<const uchar*>("kept"), 4, 0);
  list->putcval(kept, 1, v);
  ok("sql 478 {SELECT n, s, n + 10, s FROM t WHERE n < 3 ORDER BY n}\nsql retrieve to list {lst}");
  EXPECT_EQ(lines("lst"), (std::vector<std::string>{"kept|0|", "1|0|11", "2|0|12"}));
  ok("sql 478 {SELECT n, s FROM t WHERE n = 4}\nsql retrieve to list {lst}");
  EXPECT_EQ(lines("lst").back(), "4|0|");
  list = listof("lst");
  ASSERT_NE(list, nullptr);
  const ffttype want[] = {kCharacter, kNumber, kCharacter};
  for (int32_t line = 2; line <= 3; ++line)
    for (short c = 1; c <= 3; ++c) {
      fldval cell;
      list->getcval(line, c, 127, 255, cell);
      EXPECT_EQ(cell.gettype(), want[c - 1]) << "line " << line << ", column " << c;
    }
}

// A list's columns are read at the start of each retrieve: redefined
// between two retrieves (the same list, as many columns), the second
// retrieve's rows take the new columns' types. A null is a null of its
// column's type; a whole number into a number column stays a whole number.
TEST_F(Retrieve, EachRetrieveTakesTheListsColumnsAsTheyAreThen) {
  struct step {
    const char* columns;
    ffttype nulls[2];   // the types of the first line's nulls
    ffttype values[2];  // the types of the second line's values
    const char* line;   // the second line
  };
  const step steps[] = {{"n,s", {kNumber, kCharacter}, {kInteger, kCharacter}, "2|two"},
                        {"s,n", {kCharacter, kNumber}, {kCharacter, kNumber}, "2|0"},
                        {"n,s", {kNumber, kCharacter}, {kInteger, kCharacter}, "2|two"}};
  ok("sql 478 {INSERT INTO t VALUES (NULL, NULL)}");
  for (const step& st : steps) {
    calc(std::string("use list lst\nset list columns ") + st.columns);
    ok("sql 478 {SELECT n, s FROM t WHERE n = 2 OR n IS NULL ORDER BY n}\nsql retrieve to list {lst}");
    lsttype* list = listof("lst");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(lines("lst"), (std::vector<std::string>{"NULL|NULL", st.line})) << st.columns;
    for (short c = 1; c <= 2; ++c) {
      fldval null, value;
      list->getcval(1, c, 127, 255, null);
      list->getcval(2, c, 127, 255, value);
      EXPECT_TRUE(null.isnull()) << st.columns << ", column " << c;
      EXPECT_EQ(null.gettype(), st.nulls[c - 1]) << st.columns << ", column " << c;
      EXPECT_EQ(value.gettype(), st.values[c - 1]) << st.columns << ", column " << c;
    }
  }
}

// The columns of a list of whole numbers, short texts (one shorter than
// some of the values), a longer text and numbers.
std::unique_ptr<lsttype> typedlist() {
  short err = 0;
  rdeftype def(err);
  struct column {
    const char* name;
    ffttype type;
    int32_t length;
  };
  const column columns[] = {{"a", kInteger, 0}, {"b", kCharacter, 40}, {"c", kCharacter, 3},
                            {"d", kCharacter, 1000}, {"e", kNumber, 0}};
  short at = 1;
  for (const column& c : columns) {
    def.setname(at, str255(c.name, kCsetNative));
    finfotype info;
    info.type = c.type;
    info.length = c.length;
    def.setfinfo(at++, info);
  }
  return std::unique_ptr<lsttype>(new lsttype(listVariable, &def, 0, 1, err));
}

std::vector<uchar> storedbytes(lsttype& l) {
  l.setcrbline(-1);
  std::vector<uchar> out(static_cast<size_t>(l.getdisklen(0)));
  l.todisk(out.data(), 0);
  return out;
}

// Retrieved lines are stored as the same values stored cell by cell into
// inserted lines would be: whole numbers and texts that fit their columns,
// a text cut to its column, a long text column and a number column.
TEST_F(Retrieve, RetrievedLinesHoldWhatTheirValuesStoredOneByOneGive) {
  fldval v;
  v.setlist(typedlist().release(), 1, 0);
  setvar("lst", v);
  ok("sql 478 {SELECT n, s, s, s, n FROM t ORDER BY n}\nsql retrieve to list {lst}");
  lsttype* got = listof("lst");
  ASSERT_NE(got, nullptr);
  const std::vector<std::pair<int32_t, std::string>> rows = {{1, "one"}, {2, "two"}, {3, "three"}, {4, "four"}};
  std::unique_ptr<lsttype> want = typedlist();
  for (const auto& [n, text] : rows) {
    int32_t line = 0;
    ASSERT_EQ(want->insline(line), 0);
    for (short c = 1; c <= 5; ++c) {
      fldval cell;
      if (c == 1 || c == 5) cell.setlong(n);
      else cell.setchar(kCsetNative, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()), 0);
      want->putcval(line, c, cell);
    }
  }
  ASSERT_EQ(got->linecnt(), want->linecnt());
  for (int32_t line = 1; line <= want->linecnt(); ++line)
    for (short c = 1; c <= 5; ++c) {
      fldval a, b;
      got->getcval(line, c, 127, 255, a);
      want->getcval(line, c, 127, 255, b);
      EXPECT_EQ(a.gettype(), b.gettype()) << "line " << line << ", column " << c;
      EXPECT_EQ(sqlchars(a), sqlchars(b)) << "line " << line << ", column " << c;
    }
  EXPECT_EQ(lines("lst")[2], "3|three|thr|three|3");
  EXPECT_EQ(storedbytes(*got), storedbytes(*want));
}

// The user breaks off after the second row: the rows placed stay, the
// command fails with the break's runtime error.
int gBreakAfter = 0;
bool breakat(uchar) { return --gBreakAfter == 0; }

TEST_F(Retrieve, TheBreakKeyEndsARetrieveKeepingItsRows) {
  calc("use list lst\nset list columns n,s");
  gBreakAfter = 2;
  setbreaktest(&breakat);
  bool flag = true;
  EXPECT_EQ(run("sql 478 {SELECT n, s FROM t ORDER BY n}\nsql retrieve to list {lst}", &flag), 0);
  setbreaktest(nullptr);
  EXPECT_FALSE(flag);
  EXPECT_EQ(err.code_, kErrSqlBreak);
  EXPECT_EQ(lines("lst"), (std::vector<std::string>{"1|one", "2|two"}));
}

TEST_F(Retrieve, FieldsTakeOneRowAtATime) {
  ok("sql 478 {SELECT n, s FROM t ORDER BY n}\nsql set result fields {n,s}\nsql fetch");
  EXPECT_EQ(number("n"), 1);
  EXPECT_EQ(chars("s"), "one");
  ok("sql fetch");
  EXPECT_EQ(number("n"), 2);
  // More fields than columns: the rest keep their values; fewer: the
  // columns beyond them are not taken.
  setchars("u", "unchanged");
  ok("sql set result fields {n,s,u}\nsql fetch");
  EXPECT_EQ(chars("u"), "unchanged");
  EXPECT_EQ(number("n"), 3);
}

TEST_F(Retrieve, AFileClassIsBuiltFromAColumnListing) {
  ok("sql describe database (tables)\nuse list lst\nset list columns s\nsql retrieve to list {lst} (replace)");
  EXPECT_EQ(lines("lst"), (std::vector<std::string>{"t"}));
  ok("sql describe table (columns) {t}\nsql make file class {Mirror}");
  int32_t cls = 0;
  fmtty type = 0;
  ASSERT_TRUE(classdir(lib.get()).find(libtest::nm("Mirror"), cls, type, 1, 1));
  EXPECT_EQ(type, kFmtFile);
  short e = 0;
  filefmt f(fmtref{lib.get(), cls}, &e);
  ASSERT_EQ(e, 0);
  ASSERT_EQ(f.getfcnt(), 2);
  f.setnum(1);
  str255 name;
  f.getname(name);
  EXPECT_EQ(std::string(name.view()), "n");
  finfotype info;
  f.getfinfo(info);
  EXPECT_EQ(info.type, kInteger);
  f.setnum(2);
  f.getname(name);
  f.getfinfo(info);
  EXPECT_EQ(std::string(name.view()), "s");
  EXPECT_EQ(info.type, kCharacter);
  EXPECT_EQ(info.length, 40);
  // A class of the other kind is not overwritten.
  bool flag = true;
  EXPECT_EQ(run("sql describe table (columns) {t}\nsql make schema class {Mirror}", &flag), kErrSqlClassKind);
  EXPECT_FALSE(flag);
}

TEST_F(Retrieve, ABuiltClassGetsUniqueFieldNamesEvenAtTheLongestName) {
  // Repeated names, case aside, take an "X" until unique; a name of 255
  // characters cannot, and is numbered from 1001 instead.
  const std::string longest(255, 'q');
  const int32_t cls = libtest::addfileclass(lib.get(), "Built",
                                            {{"a", kCharacter, 10},
                                             {"A", kCharacter, 10},
                                             {"aX", kCharacter, 10},
                                             {"a", kCharacter, 10},
                                             {longest.c_str(), kCharacter, 10},
                                             {longest.c_str(), kCharacter, 10},
                                             {longest.c_str(), kCharacter, 10}});
  ASSERT_NE(cls, 0);
  short e = 0;
  filefmt f(fmtref{lib.get(), cls}, &e);
  ASSERT_EQ(e, 0);
  EXPECT_EQ(FinishBuildFile(f, fmtref{lib.get(), cls}), 0);
  filefmt saved(fmtref{lib.get(), cls}, &e);
  ASSERT_EQ(e, 0);
  std::vector<std::string> names;
  for (short n = 1; n <= saved.getfcnt(); ++n) {
    saved.setnum(n);
    str255 name;
    saved.getname(name);
    names.emplace_back(name.view());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"a", "AX", "aXX", "aXXX", longest, "XXX1001", "XXX1002"}));
}

}  // namespace
}  // namespace chantest
