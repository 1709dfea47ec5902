// Data definition without a data file: the statements make, change and
// delete file classes of the library the statement runs in (their fields
// and indexes), and a CREATE TABLE that fails leaves no class behind; the
// other open libraries' file classes are tables named with their library's
// prefix, and an index changed has the data of its class reorganised.

#include <memory>
#include <string>
#include <vector>

#include "core/data/rdeftype.h"
#include "library/classdir.h"
#include "library/filefmt.h"
#include "library/tests/fileclass.h"
#include "sql/engine/sqlhandlers.h"
#include "sql/engine/sqlexec.h"
#include "sql/tests/chanfixture.h"

namespace chantest {
namespace {

// The reorganisations the statements asked for: the library and class of
// each, in order.
std::vector<std::pair<tqappfile*, int32_t>> gReorganised;
void recordreorg(tqappfile* library, int32_t cls) { gReorganised.emplace_back(library, cls); }

class LibraryTables : public chanfx {
 protected:
  void SetUp() override {
    chanfx::SetUp();
    // A session with no data file: its tables are the library's classes.
    ok("sql start {ZMSQL}\nsql host {}\nsql logon");
    gReorganised.clear();
    before = sqlexec::setsqlclassreorg(&recordreorg);
  }
  void TearDown() override {
    sqlexec::setsqlclassreorg(before);
    chanfx::TearDown();
  }
  sqlexec::sqlclassreorgproc before = nullptr;
  // The class of that name and its type (0: none).
  int32_t classof(const char* name, fmtty& type) {
    int32_t number = 0;
    type = 0;
    return classdir(lib.get()).find(libtest::nm(name), number, type, 1, 1) ? number : 0;
  }
  std::vector<std::string> fields(int32_t cls) {
    short e = 0;
    filefmt f(fmtref{lib.get(), cls}, &e);
    std::vector<std::string> out;
    for (short n = 1; e == 0 && n <= f.getfcnt(); ++n) {
      f.setnum(n);
      str255 name;
      f.getname(name);
      out.emplace_back(name.view());
    }
    return out;
  }
  // 0, or the server's error code of a statement that failed.
  int32_t statement(const std::string& sql) {
    bool flag = false;
    EXPECT_EQ(run("sql 478 {" + sql + "}", &flag), 0) << sql;
    if (flag) return 0;
    calc("Set k to sys(131)");
    return static_cast<int32_t>(number("k"));
  }
};

TEST_F(LibraryTables, CreateTableMakesAFileClassOfTheLibrary) {
  EXPECT_EQ(statement("CREATE TABLE parts (a INTEGER NOT NULL, b CHAR(10), UNIQUE (a))"), 0) << lastmessage;
  fmtty type = 0;
  const int32_t cls = classof("parts", type);
  ASSERT_NE(cls, 0);
  EXPECT_EQ(type, kFmtFile);
  EXPECT_EQ(fields(cls), (std::vector<std::string>{"a", "b"}));
  short e = 0;
  filefmt f(fmtref{lib.get(), cls}, &e);
  std::unique_ptr<rdeftype> def(f.getrdef(1));
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->indcnt(), 1) << "the UNIQUE element's index";
  // ALTER TABLE adds its columns after the class's fields.
  EXPECT_EQ(statement("ALTER TABLE parts ADD c DATE"), 0) << lastmessage;
  EXPECT_EQ(fields(cls), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_NE(statement("ALTER TABLE nosuch ADD c DATE"), 0);
}

TEST_F(LibraryTables, ANameTakenOrAMissingConnectionMakesNoClass) {
  ASSERT_EQ(statement("CREATE TABLE parts (a INTEGER)"), 0) << lastmessage;
  struct row {
    const char* sql;
    int32_t error;
  };
  for (const row& r : {row{"CREATE TABLE parts (x INTEGER)", sqlexec::kErrTableExists},
                       row{"CREATE TABLE Host (x INTEGER)", sqlexec::kErrTableNotFileClass}}) {
    EXPECT_EQ(statement(r.sql), r.error) << r.sql << " " << lastmessage;
  }
  fmtty type = 0;
  EXPECT_EQ(fields(classof("parts", type)), (std::vector<std::string>{"a"}));
  // A connection names a file class of the library; a missing one leaves
  // no class made.
  EXPECT_EQ(statement("CREATE TABLE orphan (x INTEGER) CONNECTIONS (nosuch)"), sqlexec::kErrConnections);
  EXPECT_EQ(classof("orphan", type), 0);
  EXPECT_EQ(statement("CREATE TABLE lines (x INTEGER) CONNECTIONS (parts)"), 0) << lastmessage;
  const int32_t cls = classof("lines", type);
  ASSERT_NE(cls, 0);
  short e = 0;
  filefmt f(fmtref{lib.get(), cls}, &e);
  std::unique_ptr<rdeftype> def(f.getrdef(1));
  ASSERT_NE(def, nullptr);
  EXPECT_TRUE(def->isconnected(libtest::nm("parts")));
}

TEST_F(LibraryTables, IndexesAndTablesAreAddedToAndDroppedFromTheClasses) {
  ASSERT_EQ(statement("CREATE TABLE parts (a INTEGER, b CHAR(10))"), 0) << lastmessage;
  ASSERT_EQ(statement("CREATE TABLE other (c INTEGER)"), 0) << lastmessage;
  fmtty type = 0;
  const int32_t cls = classof("parts", type);
  const auto indexes = [&] {
    short e = 0;
    filefmt f(fmtref{lib.get(), cls}, &e);
    std::unique_ptr<rdeftype> def(f.getrdef(1));
    std::vector<std::string> names;
    for (short i = 1; def && i <= def->indcnt(); ++i) {
      str255 n;
      def->getindname(i, n);
      names.emplace_back(n.view());
    }
    return names;
  };
  EXPECT_EQ(statement("CREATE INDEX byb ON parts (b)"), 0) << lastmessage;
  EXPECT_EQ(indexes(), (std::vector<std::string>{"byb"}));
  struct row {
    const char* sql;
    int32_t error;
  };
  // The index's name is taken in any class of the library, case aside.
  for (const row& r : {row{"CREATE INDEX BYB ON other (c)", sqlexec::kErrIndexName},
                       row{"CREATE INDEX x ON nosuch (c)", sqlexec::kErrIndexTable},
                       row{"CREATE INDEX x ON parts (nosuch)", sqlexec::kErrIndexColumn},
                       row{"CREATE INDEX x ON parts (b, c)", sqlexec::kErrIndexOtherTable},
                       row{"DROP INDEX nosuch", sqlexec::kErrIndexMissing},
                       row{"DROP TABLE nosuch", sqlexec::kErrDropMissing},
                       row{"DROP TABLE Host", sqlexec::kErrDropMissing}})
    EXPECT_EQ(statement(r.sql), r.error) << r.sql << " " << lastmessage;
  EXPECT_EQ(statement("DROP INDEX BYB"), 0) << lastmessage;
  EXPECT_TRUE(indexes().empty());
  // Each change of an index, and only those, had the class's data
  // reorganised.
  using reorg = std::pair<tqappfile*, int32_t>;
  EXPECT_EQ(gReorganised, (std::vector<reorg>{{lib.get(), cls}, {lib.get(), cls}}));
  EXPECT_EQ(statement("DROP TABLE parts"), 0) << lastmessage;
  EXPECT_EQ(classof("parts", type), 0);
  EXPECT_NE(classof("Host", type), 0) << "a code class is no table";
  EXPECT_NE(classof("other", type), 0);
}

TEST_F(LibraryTables, TheCatalogueListsTheLibrarysFileClasses) {
  ASSERT_EQ(statement("CREATE TABLE parts (a INTEGER NOT NULL, b CHAR(10))"), 0) << lastmessage;
  ASSERT_EQ(statement("CREATE TABLE lines (c INTEGER)"), 0) << lastmessage;
  ASSERT_EQ(statement("CREATE UNIQUE INDEX bya ON parts (a)"), 0) << lastmessage;
  // The code class Host is no table.
  ok("sql describe database (tables)\nuse list lst\nset list columns s\nsql retrieve to list {lst} (replace)");
  EXPECT_EQ(lines("lst"), (std::vector<std::string>{"lines", "parts"}));
  ok("sql describe table (columns) {parts}\nuse list lst\nset list columns s\nsql retrieve to list {lst} (replace)");
  EXPECT_EQ(lines("lst"), (std::vector<std::string>{"a", "b"}));
  // A table that is not there has no columns.
  run("sql describe table (columns) {nosuch}\nuse list lst\nset list columns s\nsql retrieve to list {lst} (replace)");
  EXPECT_TRUE(lines("lst").empty());
}

// Another open library's file classes are tables named with its name as
// the prefix: listed after the library's own, described and indexed by
// that name; a connection must stay within the library.
TEST_F(LibraryTables, AnotherOpenLibrarysFileClassesGoByItsPrefix) {
  ASSERT_EQ(statement("CREATE TABLE parts (a INTEGER)"), 0) << lastmessage;
  short e = 0;
  std::unique_ptr<tqappfileStd> stock = make("stock.lbs", 0, &e);
  ASSERT_EQ(e, 0);
  const int32_t items = libtest::addfileclass(stock.get(), "items", {{"code", kInteger}, {"label", kCharacter, 20}});
  ASSERT_NE(items, 0);
  ok("sql describe database (tables)\nuse list lst\nset list columns s\nsql retrieve to list {lst} (replace)");
  EXPECT_EQ(lines("lst"), (std::vector<std::string>{"parts", "stock.items"}));
  ok("sql describe table (columns) {stock.items}\nuse list lst\nset list columns s\nsql retrieve to list {lst} "
     "(replace)");
  EXPECT_EQ(lines("lst"), (std::vector<std::string>{"code", "label"}));
  EXPECT_EQ(statement("CREATE INDEX bylabel ON stock.items (label)"), 0) << lastmessage;
  short err = 0;
  filefmt f(fmtref{stock.get(), items}, &err);
  ASSERT_EQ(err, 0);
  std::unique_ptr<rdeftype> def(f.getrdef(1));
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->indcnt(), 1);
  using reorg = std::pair<tqappfile*, int32_t>;
  EXPECT_EQ(gReorganised, (std::vector<reorg>{{stock.get(), items}}));
  EXPECT_EQ(statement("CREATE TABLE lines (x INTEGER) CONNECTIONS (stock.items)"), sqlexec::kErrConnections);
  stock->close();
}

}  // namespace
}  // namespace chantest
