// The engine's conformance table (conformcases.h) on the engine: each
// statement runs on the engine and on SQLite over the same tables and
// data, and the results are compared row by row (in order where the
// statement orders them, else as sets of rows). Where the engine's dialect
// differs from SQLite's, the case says how in its note and gives the
// engine's expected result, and SQLite's result is checked to differ.
// Data-changing cases compare the rows they affect and a query of the
// table afterwards.

#include "sql/tests/conformcases.h"

namespace {

using namespace sqlconform;

// On a file shared, and on one of this program alone (whose scans may
// decide records on their bytes before any row reads them).
class Conformance : public engine, public ::testing::WithParamInterface<uchar> {
 protected:
  void SetUp() override {
    multiuser = GetParam();
    engine::SetUp();
    lite = makelite();
    ASSERT_NE(lite, nullptr);
    for (const char* t : kTables) ok(t);
    for (const tablerows& t : alldata()) {
      std::string marks;
      for (int i = 0; i < t.columns; ++i) marks += i ? ", [][]" : "[][]";
      for (const values& r : t.rows) ok(std::string("INSERT INTO ") + t.table + " VALUES (" + marks + ")", r);
    }
    for (const char* i : kIndexes) ok(i);
  }
  void TearDown() override {
    sqlite3_close(lite);
    engine::TearDown();
  }
  sqlite3* lite = nullptr;
};

TEST_P(Conformance, EveryStatementAgreesWithSQLiteOrSaysHowTheDialectsDiffer) {
  for (ccase& c : cases()) {
    SCOPED_TRACE(std::string(c.kind) + ": " + c.sql);
    const std::string lsql = litetext(c);
    result ours = run(c.sql, c.binds);
    literesult theirs = runlite(lite, lsql, c.binds);
    if (c.error) {
      EXPECT_EQ(ours.code, c.error);
      // Without a note SQLite refuses the statement too.
      if (!c.note && !c.lite) {
        EXPECT_TRUE(theirs.failed);
      }
    } else {
      EXPECT_EQ(ours.code, 0) << "at " << ours.pos;
      EXPECT_FALSE(theirs.failed && !c.expect);
      if (c.expect) {
        EXPECT_EQ(ours.data, parserows(c.expect));
        if (!theirs.failed) {
          EXPECT_NE(theirs.data, ours.data) << "the note says the dialects differ";
        }
      } else if (c.ordered) {
        EXPECT_EQ(ours.data, theirs.data);
      } else {
        EXPECT_EQ(sorted(ours.data), sorted(theirs.data));
      }
      if (changesdata(c)) {
        EXPECT_EQ(ours.rows, theirs.changes);
      }
    }
    if (c.check) {
      result a = run(c.check);
      literesult b = runlite(lite, c.check);
      EXPECT_EQ(a.code, 0);
      EXPECT_EQ(sorted(a.data), sorted(b.data)) << "after: " << c.check;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Usage, Conformance, ::testing::Values(uchar{1}, uchar{0}),
                         [](const ::testing::TestParamInfo<uchar>& i) { return i.param ? "Shared" : "Alone"; });

}  // namespace
