// A DELETE whose walk deletes the records it keeps, against the same DELETE
// made to take each record as a row first (the condition read through the
// row), on identical copies: conditions of every shape, other integer kinds,
// records from before a field was added, indexes made and dropped, a cursor
// open on the table, statements after it, and a write failing anywhere.

#include <filesystem>
#include <string>
#include <vector>

#include "data/dbcheck.h"
#include "data/dmanager.h"
#include "platform/locale.h"
#include "platform/qfile.h"
#include "sql/engine/sqlhandlers.h"
#include "sql/tests/sqlfixture.h"

namespace {

using namespace sqltest;

constexpr int kHash = 7919;        // spreads the groups over the records
constexpr int kGroups = 1000;      // a tenth of them below 100
constexpr int kNullEvery = 13;     // a row of no group
constexpr int kTinyNullEvery = 17; // a row of no tiny
constexpr int kApartEvery = 29;    // a row whose long name is stored apart
constexpr int kApartLength = 300;
constexpr int kBigHash = 104729;   // spreads big over negatives and 32-bit values
constexpr int kBigSpan = 200000;
constexpr int kTinySpan = 200;
constexpr int kSmallSpan = 50;

using rows = std::vector<std::vector<std::string>>;

// The clock held at one minute while it lives: each commit stores the
// minute of the change, which two files compared byte for byte must share.
struct fixedclock {
  static constexpr systemtime kAt{2027, 1, 2, 10, 30, 0};
  fixedclock() { setSystemTimeOverride(&kAt); }
  ~fixedclock() { setSystemTimeOverride(nullptr); }
  fixedclock(const fixedclock&) = delete;
  fixedclock& operator=(const fixedclock&) = delete;
};

// A SELECT left open, its rows fetched one at a time (two columns each).
class opencursor {
 public:
  explicit opencursor(const std::string& sql) {
    ok = DoParse(sql.data(), static_cast<int32_t>(sql.size()), &mTree, &mMem, nullptr, &mPos) == 0;
    mInfo.tree = mTree;
    mInfo.zemraDA = sqlregister(&mArea);
    ok = ok && CallBackSQL(kSqlStatement, &mInfo) == 0;
    mFetch.handle = mInfo.handle;
    mFetch.sqlda = sqlregister(&mVars);
  }
  ~opencursor() {
    sqlunregister(mFetch.sqlda);
    if (ok) CallBackSQL(kSqlEndStatement, reinterpret_cast<void*>(static_cast<uintptr_t>(mInfo.handle)));
    sqlunregister(mInfo.zemraDA);
    disposeparsemem(mMem);
  }
  opencursor(const opencursor&) = delete;
  opencursor& operator=(const opencursor&) = delete;
  // The next row, false at the end (ended then tells whether it was the
  // end of the rows rather than a failure).
  bool next(std::vector<std::string>& row) {
    const short r = CallBackSQL(mFirst ? kSqlFetchFirst : kSqlFetchNext, &mFetch);
    mFirst = false;
    if (r != 0) return false;
    row = {show(*mVars.vars[0]), show(*mVars.vars[1])};
    return true;
  }
  bool ended() const { return mFetch.endOfData; }
  bool ok = false;

 private:
  sqlptr mTree = 0;
  sqlmemlist* mMem = nullptr;
  int32_t mPos = -1;
  sqlbinds mArea;
  statementInfo mInfo;
  sqlrowvars mVars;
  sqlFetchRecord mFetch;
  bool mFirst = true;
};

// Replaces every $T in text by table.
std::string named(std::string text, const std::string& table) {
  for (size_t at = text.find("$T"); at != std::string::npos; at = text.find("$T", at + table.size()))
    text.replace(at, 2, table);
  return text;
}

class SweepReview : public engine {
 protected:
  SweepReview() { multiuser = 0; }
  static constexpr const char* kShape =
      " (id INTEGER, grp INTEGER, tiny TINYINT, flag BIT, small SMALLINT, big INTEGER, name VARCHAR(600))";
  static constexpr const char* kColumns = "id, grp, tiny, flag, small, big, name";
  // Table name of n rows: NULLs, 8-, 16- and 32-bit integers, negatives,
  // and long names stored apart among them.
  void fill(const std::string& name, int n) {
    ok("CREATE TABLE " + name + kShape);
    for (int i = 1; i <= n; ++i) {
      const val grp = i % kNullEvery == 0 ? null() : num(i * kHash % kGroups);
      const val tiny = i % kTinyNullEvery == 0 ? null() : num(i % kTinySpan);
      const val big = num(static_cast<double>(static_cast<int64_t>(i) * kBigHash % kBigSpan - kBigSpan / 2));
      const val label = text(i % kApartEvery == 0 ? std::string(kApartLength, 'x') : "n" + std::to_string(i));
      ok("INSERT INTO " + name + " VALUES ([][], [][], [][], [][], [][], [][], [][])",
         {num(i), grp, tiny, num(i % 2), num(i % kSmallSpan), big, label});
    }
  }
  void relogon(const std::string& file) {
    ASSERT_EQ(CallBackSQL(kSqlLogoff, nullptr), 0);
    ASSERT_EQ(CallBackSQL(kSqlLogon, const_cast<char*>(file.c_str())), 0);
  }
  int16_t check() { return dmcCheckdata(group->chan, nullptr, 1, 1, 1, 0); }
  rows rowsof(const std::string& table, const std::string& columns = kColumns) {
    return ok("SELECT " + columns + " FROM " + table + " ORDER BY id").data;
  }
};

// A statement pair: the DELETE as written on the swept copy, and the same
// condition read through the row on the other.
struct deletepair {
  const char* where;
  const char* plain;
  values binds = {};
};

// Each condition's DELETE of one copy against the row by row DELETE of
// another: the same count, the same rows left, the file sound. Where the
// walk could not judge the condition alone the two must still agree.
TEST_F(SweepReview, EveryShapeOfConditionDeletesTheRowsTheRowByRowDeleteDeletes) {
  fill("t", 2000);
  const struct {
    deletepair p;
    const char* before;  // run on both copies first ($T: the copy)
  } cases[] = {
      {{"(grp < 100)", "((grp + 0) < 100)"}, ""},
      {{"grp < 100 OR grp > 900", "(grp + 0) < 100 OR (grp + 0) > 900"}, ""},
      {{"NOT (grp < 100)", "NOT ((grp + 0) < 100)"}, ""},
      {{"NOT (grp >= 100)", "NOT ((grp + 0) >= 100)"}, ""},
      {{"grp BETWEEN 10 AND 90", "(grp + 0) BETWEEN 10 AND 90"}, ""},
      {{"grp < 100 AND grp > 10", "(grp + 0) < 100 AND (grp + 0) > 10"}, ""},
      {{"grp < [][]", "(grp + 0) < [][]", {num(100)}}, ""},
      {{"grp < [][]", "(grp + 0) < [][]", {num(99.5)}}, ""},
      {{"[][] > grp", "[][] > (grp + 0)", {num(100)}}, ""},
      {{"grp < 100.5", "(grp + 0) < 100.5"}, ""},
      {{"grp > -1.5", "(grp + 0) > -1.5"}, ""},
      {{"grp <= 2147483647", "(grp + 0) <= 2147483647"}, ""},
      {{"grp < 3000000000", "(grp + 0) < 3000000000"}, ""},
      {{"grp > -3000000000", "(grp + 0) > -3000000000"}, ""},
      {{"grp <> 1000000", "(grp + 0) <> 1000000"}, ""},
      {{"big < 0", "(big + 0) < 0"}, ""},
      {{"big >= 50000", "(big + 0) >= 50000"}, ""},
      {{"big = 4729", "(big + 0) = 4729"}, ""},
      {{"tiny < 50", "(tiny + 0) < 50"}, ""},
      {{"tiny <> 0", "(tiny + 0) <> 0"}, ""},
      {{"flag = 1", "(flag + 0) = 1"}, ""},
      {{"small < 10", "(small + 0) < 10"}, ""},
      {{"id < grp", "(id + 0) < grp"}, ""},
      {{"grp IN (1, 2, 3)", "(grp + 0) IN (1, 2, 3)"}, ""},
      {{"id > 0", "(id + 0) > 0"}, ""},
      {{"id <= 1999", "(id + 0) <= 1999"}, ""},
      // Records from before a field was added, some rewritten since.
      {{"grp < 100", "(grp + 0) < 100"}, "ALTER TABLE $T ADD extra INTEGER"},
      {{"extra < 5", "(extra + 0) < 5"}, "ALTER TABLE $T ADD extra INTEGER;UPDATE $T SET extra = id - 990 WHERE id > 980"},
      {{"grp < 100", "(grp + 0) < 100"}, "ALTER TABLE $T ADD extra INTEGER;UPDATE $T SET extra = 1 WHERE id < 700"},
      {{"extra < 100", "(extra + 0) < 100"}, "ALTER TABLE $T ADD extra SEQUENCE"},
      // Another index: of the condition's column, made after the rows;
      // one made and dropped again.
      {{"grp < 100", "(grp + 0) < 100"}, "CREATE INDEX $Tg ON $T (grp)"},
      {{"grp < 100", "(grp + 0) < 100"}, "CREATE INDEX $Ti ON $T (id)"},
      {{"big < 0", "(big + 0) < 0"}, "CREATE INDEX $Tn ON $T (name)"},
      {{"tiny < 50", "(tiny + 0) < 50"}, "CREATE INDEX $Ti ON $T (id);CREATE INDEX $Tn ON $T (name);DROP INDEX $Ti"},
      {{"grp < 100", "(grp + 0) < 100"}, "CREATE INDEX $Ti ON $T (id);DROP INDEX $Ti"},
      // Thinned first: leaves of few entries.
      {{"grp <> 7", "(grp + 0) <> 7"}, "DELETE FROM $T WHERE (id + 0) > 100 AND (id + 0) < 1900"},
      {{"grp < 500", "(grp + 0) < 500"}, "DELETE FROM $T WHERE (grp + 0) >= 500"},
      // Thinned to about a record a leaf: leaves dissolved into the level
      // above, whose blocks hold records between their child entries.
      {{"grp < 10", "(grp + 0) < 10"}, "DELETE FROM $T WHERE (grp + 0) >= 15 OR grp IS NULL"},
      {{"grp > 3", "(grp + 0) > 3"}, "DELETE FROM $T WHERE (grp + 0) >= 15 OR grp IS NULL"},
      // Leaves of a few records, records between child entries above them.
      {{"grp > 5", "(grp + 0) > 5"}, "DELETE FROM $T WHERE (grp + 0) >= 40 OR grp IS NULL"},
      {{"grp > 5", "(grp + 0) > 5"}, "DELETE FROM $T WHERE (grp + 0) >= 70 OR grp IS NULL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.p.where) + " / " + c.before);
    for (const std::string copy : {"a1", "b1"}) {
      ok("CREATE TABLE " + copy + kShape);
      ok("INSERT INTO " + copy + " SELECT * FROM t");
      const std::string before = named(c.before, copy);
      for (size_t from = 0; from < before.size();) {
        const size_t to = std::min(before.find(';', from), before.size());
        ok(before.substr(from, to - from));
        from = to + 1;
      }
    }
    const std::string columns = std::string(c.before).find("extra") != std::string::npos
                                    ? std::string(kColumns) + ", extra"
                                    : std::string(kColumns);
    const uint64_t swept = sqlexec::sweptrecords();
    const result walked = ok(std::string("DELETE FROM a1 WHERE ") + c.p.where, c.p.binds);
    const uint64_t sweptnow = sqlexec::sweptrecords() - swept;
    const result plain = ok(std::string("DELETE FROM b1 WHERE ") + c.p.plain, c.p.binds);
    EXPECT_EQ(sqlexec::sweptrecords() - swept, sweptnow) << "the condition read through the row sweeps nothing";
    SCOPED_TRACE(testing::Message() << "swept " << sweptnow << " of " << walked.rows);
    EXPECT_EQ(walked.rows, plain.rows);
    EXPECT_LE(sweptnow, static_cast<uint64_t>(walked.rows));
    EXPECT_EQ(rowsof("a1", columns), rowsof("b1", columns));
    EXPECT_EQ(check(), 0);
    ok("DROP TABLE a1");
    ok("DROP TABLE b1");
  }
}

// The shapes of condition the walk judges alone do delete there: a check
// that the table above compares swept deletes, not two row by row ones.
TEST_F(SweepReview, TheConditionsTheWalkJudgesAloneAreSwept) {
  for (const char* where : {"(grp < 100)", "big < 0", "tiny < 50", "id > 0"}) {
    SCOPED_TRACE(where);
    fill("s", 600);
    const uint64_t swept = sqlexec::sweptrecords();
    const result r = ok(std::string("DELETE FROM s WHERE ") + where);
    EXPECT_GT(sqlexec::sweptrecords(), swept);
    EXPECT_EQ(ok(std::string("SELECT COUNT(*) FROM s WHERE ") + where).data, (rows{{"0"}}));
    EXPECT_GT(r.rows, 0);
    ok("DROP TABLE s");
  }
}

// A cursor of the table left open part way, the DELETE run, then the cursor
// fetched to its end: it meets the same rows on both copies.
TEST_F(SweepReview, ACursorOpenOnTheTableMeetsTheRowsTheRowByRowDeleteLeaves) {
  fill("t", 1500);
  const struct {
    const char* select;  // $T: the copy
    int first;           // rows fetched before the DELETE
    deletepair p;
  } cases[] = {
      {"SELECT id, grp FROM $T", 200, {"grp < 100", "(grp + 0) < 100"}},
      {"SELECT id, grp FROM $T", 1, {"grp <> 5", "(grp + 0) <> 5"}},
      {"SELECT id, grp FROM $T WHERE grp < 300", 40, {"grp < 100", "(grp + 0) < 100"}},
      {"SELECT id, grp FROM $T WHERE grp >= 100", 40, {"grp < 100", "(grp + 0) < 100"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.select) + " / " + c.p.where);
    rows got[2];
    int32_t deleted[2] = {};
    const std::string copies[2] = {"a1", "b1"};
    for (int k = 0; k < 2; ++k) {
      const std::string& copy = copies[k];
      ok("CREATE TABLE " + copy + kShape);
      ok("INSERT INTO " + copy + " SELECT * FROM t");
      opencursor cursor(named(c.select, copy));
      ASSERT_TRUE(cursor.ok);
      std::vector<std::string> row;
      for (int n = 0; cursor.next(row);) {
        got[k].push_back(row);
        if (++n != c.first) continue;
        const uint64_t swept = sqlexec::sweptrecords();
        deleted[k] = ok("DELETE FROM " + copy + " WHERE " + (k == 0 ? c.p.where : c.p.plain)).rows;
        EXPECT_EQ(sqlexec::sweptrecords() > swept, k == 0) << copy;
      }
      EXPECT_TRUE(cursor.ended());
    }
    EXPECT_GT(deleted[0], 0);
    EXPECT_EQ(deleted[0], deleted[1]);
    EXPECT_EQ(got[0], got[1]);
    EXPECT_EQ(rowsof("a1"), rowsof("b1"));
    EXPECT_EQ(check(), 0);
    ok("DROP TABLE a1");
    ok("DROP TABLE b1");
  }
}

// Statements after the DELETE on the same table, each on both copies: the
// walk leaves the table, its index and its counts as the row by row delete
// leaves them for whatever comes next.
TEST_F(SweepReview, StatementsAfterTheDeleteFindTheTableTheRowByRowDeleteLeaves) {
  fill("t", 1500);
  const std::vector<deletepair> steps = {
      {"DELETE FROM $T WHERE grp < 100", "DELETE FROM $T WHERE (grp + 0) < 100"},
      {"INSERT INTO $T (id, grp, name) VALUES (5000, 1, 'new')", nullptr},
      {"INSERT INTO $T SELECT * FROM t WHERE id < 300", nullptr},
      {"UPDATE $T SET grp = grp + 1, name = 'u' WHERE id < 400", nullptr},
      {"DELETE FROM $T WHERE grp < 150", "DELETE FROM $T WHERE (grp + 0) < 150"},
      {"UPDATE $T SET name = 'longer name than before' WHERE grp > 800", nullptr},
      {"DELETE FROM $T WHERE grp <> 3", "DELETE FROM $T WHERE (grp + 0) <> 3"},
      {"INSERT INTO $T SELECT * FROM t", nullptr},
      {"DELETE FROM $T WHERE id > 0", "DELETE FROM $T WHERE (id + 0) > 0"},
      {"INSERT INTO $T SELECT * FROM t WHERE id > 1000", nullptr},
  };
  for (const std::string copy : {"a1", "b1"}) ok("CREATE TABLE " + copy + kShape);
  for (const deletepair& s : steps) {
    SCOPED_TRACE(s.where);
    const uint64_t swept = sqlexec::sweptrecords();
    const result a = ok(named(s.where, "a1"));
    const bool sweeps = sqlexec::sweptrecords() > swept;
    const result b = ok(named(s.plain ? s.plain : s.where, "b1"));
    EXPECT_EQ(a.rows, b.rows);
    if (s.plain) {
      EXPECT_TRUE(sweeps || a.rows == 0);
    }
    EXPECT_EQ(rowsof("a1"), rowsof("b1"));
    EXPECT_EQ(ok("SELECT COUNT(*), SUM(grp), MIN(id), MAX(id) FROM a1").data,
              ok("SELECT COUNT(*), SUM(grp), MIN(id), MAX(id) FROM b1").data);
    EXPECT_EQ(ok("SELECT id FROM a1 WHERE grp = 3").data, ok("SELECT id FROM b1 WHERE grp = 3").data);
    EXPECT_EQ(check(), 0);
  }
  // And as a new logon reads them from the file.
  relogon(path);
  EXPECT_EQ(rowsof("a1"), rowsof("b1"));
  EXPECT_EQ(check(), 0);
}

// Shapes of table on two copies of one file, the DELETE swept in one and
// row by row in the other: the files end byte for byte alike.
TEST_F(SweepReview, EveryShapeOfTableEndsAsTheRowByRowDeleteWritesIt) {
  const fixedclock clock;
  const struct {
    const char* what;
    int rows;
    std::vector<const char*> before;  // on table t, before the file is copied
    deletepair p;
    bool swept = true;  // whether the walk deletes records itself
  } cases[] = {
      {"every record", 1200, {}, {"id > 0", "(id + 0) > 0"}},
      {"a root alone", 40, {}, {"grp < 500", "(grp + 0) < 500"}},
      {"a field added", 1200, {"ALTER TABLE t ADD extra INTEGER", "UPDATE t SET extra = 1 WHERE id < 500"},
       {"big < 0", "(big + 0) < 0"}},
      {"an index dropped", 1200, {"CREATE INDEX tn ON t (id)", "DROP INDEX tn"}, {"tiny < 100", "(tiny + 0) < 100"}},
      {"thinned", 1200, {"DELETE FROM t WHERE (id + 0) > 100 AND (id + 0) < 1100"}, {"grp <> 7", "(grp + 0) <> 7"}},
      {"leaves dissolved", 3000, {"DELETE FROM t WHERE (grp + 0) >= 15 OR grp IS NULL"}, {"grp > 3", "(grp + 0) > 3"}},
      {"leaves of two or three", 3000, {"DELETE FROM t WHERE (grp + 0) >= 40 OR grp IS NULL"}, {"grp > 5", "(grp + 0) > 5"}},
      {"another index", 1200, {"CREATE INDEX tx ON t (id)"}, {"grp < 100", "(grp + 0) < 100"}, false},
      {"another index made and dropped", 1200, {"CREATE INDEX tx ON t (id)", "DROP INDEX tx"},
       {"grp < 100", "(grp + 0) < 100"}},
      {"leaves of four or five", 3000, {"DELETE FROM t WHERE (grp + 0) >= 70 OR grp IS NULL"}, {"grp > 5", "(grp + 0) > 5"}},
  };
  const std::string other = path + ".rowbyrow";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fill("t", c.rows);
    for (const char* s : c.before) ok(s);
    ASSERT_EQ(CallBackSQL(kSqlLogoff, nullptr), 0);
    std::filesystem::copy_file(path, other, std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(CallBackSQL(kSqlLogon, const_cast<char*>(path.c_str())), 0);
    const uint64_t swept = sqlexec::sweptrecords();
    const int32_t gone = ok(std::string("DELETE FROM t WHERE ") + c.p.where).rows;
    EXPECT_EQ(sqlexec::sweptrecords() > swept, c.swept);
    EXPECT_EQ(check(), 0);
    relogon(other);
    EXPECT_EQ(ok(std::string("DELETE FROM t WHERE ") + c.p.plain).rows, gone);
    EXPECT_EQ(check(), 0);
    ASSERT_EQ(CallBackSQL(kSqlLogoff, nullptr), 0);
    EXPECT_TRUE(bytesof(path) == bytesof(other)) << "the files differ";
    ASSERT_EQ(CallBackSQL(kSqlLogon, const_cast<char*>(path.c_str())), 0);
    ok("DROP TABLE t");
  }
}

// A swept DELETE whose n-th write fails, for every n until it succeeds, on
// shapes of table the walk meets: each failure leaves the rows as before,
// in the engine and as a new logon reads them, and the file sound; the
// first success deletes what the row by row delete deletes.
TEST_F(SweepReview, EveryShapeOfTableWhoseNthWriteFailsLeavesItAsBefore) {
  const struct {
    const char* what;
    int rows;
    const char* before;
    deletepair p;
  } cases[] = {
      {"every record", 600, "", {"id > 0", "(id + 0) > 0"}},
      {"a root alone", 40, "", {"grp < 500", "(grp + 0) < 500"}},
      {"a field added", 600, "ALTER TABLE $T ADD extra INTEGER", {"big < 0", "(big + 0) < 0"}},
      {"thinned", 800, "DELETE FROM $T WHERE (id + 0) > 100 AND (id + 0) < 700", {"grp <> 7", "(grp + 0) <> 7"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fill("t", c.rows);
    fill("w", c.rows);
    if (*c.before) {
      ok(named(c.before, "t"));
      ok(named(c.before, "w"));
    }
    const rows before = rowsof("t");
    const int32_t want = ok(std::string("DELETE FROM w WHERE ") + c.p.plain).rows;
    const rows left = rowsof("w");
    int failed = 0;
    for (int32_t n = 1;; ++n) {
      SCOPED_TRACE(n);
      qfilefault fault;
      fault.failat = n;
      qfile::setfault(fault);
      const uint64_t swept = sqlexec::sweptrecords();
      const result r = run(std::string("DELETE FROM t WHERE ") + c.p.where);
      qfile::clearfault();
      if (r.code != 0) {
        ++failed;
        EXPECT_EQ(r.rows, 0);
        EXPECT_EQ(rowsof("t"), before);
        relogon(path);
        EXPECT_EQ(rowsof("t"), before) << "as read again from the file";
        EXPECT_EQ(check(), 0);
        if (HasFailure()) break;
        continue;
      }
      EXPECT_GT(sqlexec::sweptrecords(), swept);
      EXPECT_EQ(r.rows, want);
      EXPECT_EQ(rowsof("t"), left);
      relogon(path);
      EXPECT_EQ(rowsof("t"), left);
      EXPECT_EQ(check(), 0);
      break;
    }
    EXPECT_GT(failed, 0);
    ok("DROP TABLE t");
    ok("DROP TABLE w");
  }
}

// A swept DELETE of a table of more blocks than the cache, which writes
// blocks out part way through its walk: the file it leaves is the row by
// row delete's, byte for byte; and with its n-th write failing for n
// spread over its writes, once alone and once with every write after it
// failing too (the program stopped there, the journal played back at the
// next logon): each leaves the table as before and the file sound.
TEST_F(SweepReview, ADeleteOfMoreBlocksThanTheCacheWhoseNthWriteFailsLeavesItAsBefore) {
  const fixedclock clock;
  constexpr int kSeedRows = 16;
  constexpr int kDoublings = 13;
  constexpr int32_t kEnds = 3;
  constexpr int32_t kSpread = 12;
  ok("CREATE TABLE big (k INTEGER, g INTEGER, s CHAR(20))");
  for (int i = 1; i <= kSeedRows; ++i)
    ok("INSERT INTO big VALUES ([][], [][], 'a row of text')", {num(i), num(i * kHash % kGroups)});
  for (int d = 0, n = kSeedRows; d < kDoublings; ++d, n *= 2) {
    const std::string k = "k + " + std::to_string(n);
    ok("INSERT INTO big SELECT " + k + ", MOD((" + k + ") * " + std::to_string(kHash) + ", " +
       std::to_string(kGroups) + "), s FROM big");
  }
  ASSERT_GT(static_cast<int64_t>(std::filesystem::file_size(path)), int64_t{2} * kCacheBlocks * 512);
  const auto state = [&] {
    const result r = ok("SELECT COUNT(*), SUM(k), SUM(g) FROM big");
    return r.data.empty() ? std::string() : r.data[0][0] + "/" + r.data[0][1] + "/" + r.data[0][2];
  };
  const std::string kept = path + ".kept";
  ASSERT_EQ(CallBackSQL(kSqlLogoff, nullptr), 0);
  std::filesystem::copy_file(path, kept, std::filesystem::copy_options::overwrite_existing);
  const auto fresh = [&] {
    ASSERT_EQ(CallBackSQL(kSqlLogoff, nullptr), 0);
    std::filesystem::copy_file(kept, path, std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(CallBackSQL(kSqlLogon, const_cast<char*>(path.c_str())), 0);
  };
  for (const deletepair& p : {deletepair{"g < 100", "(g + 0) < 100"}, deletepair{"g <> 5", "(g + 0) <> 5"}}) {
    SCOPED_TRACE(p.where);
    const std::string statement = std::string("DELETE FROM big WHERE ") + p.where;
    fresh();
    const std::string before = state();
    const int32_t want = ok(std::string("DELETE FROM big WHERE ") + p.plain).rows;
    const std::string after = state();
    ASSERT_EQ(CallBackSQL(kSqlLogoff, nullptr), 0);
    const std::string rowbyrow = bytesof(path);
    ASSERT_EQ(CallBackSQL(kSqlLogon, const_cast<char*>(path.c_str())), 0);
    // The writes the swept statement makes, from the file just logged on to.
    fresh();
    qfilefault none;
    none.failat = INT32_MAX;
    qfile::setfault(none);
    const uint64_t swept = sqlexec::sweptrecords();
    ASSERT_EQ(ok(statement).rows, want);
    const int32_t writes = qfile::writecount();
    qfile::clearfault();
    EXPECT_GT(sqlexec::sweptrecords(), swept);
    EXPECT_EQ(state(), after);
    ASSERT_EQ(CallBackSQL(kSqlLogoff, nullptr), 0);
    EXPECT_TRUE(bytesof(path) == rowbyrow) << "the file differs from the row by row delete's";
    ASSERT_EQ(CallBackSQL(kSqlLogon, const_cast<char*>(path.c_str())), 0);
    std::vector<int32_t> spread;
    for (int32_t n = 1; n <= kEnds; ++n) spread.push_back(n);
    for (int32_t i = 1; i < kSpread; ++i) spread.push_back(static_cast<int32_t>(int64_t{writes} * i / kSpread));
    for (int32_t n = writes - kEnds + 1; n <= writes; ++n) spread.push_back(n);
    for (const int32_t n : spread)
      for (const uchar sticky : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "write " << n << " of " << writes << (sticky ? ", and all after" : ""));
        fresh();
        qfilefault fault;
        fault.failat = n;
        fault.sticky = sticky;
        qfile::setfault(fault);
        const result r = run(statement);
        qfile::clearfault();
        if (r.code == 0) {
          // A failed growth of the file made smaller: the whole change.
          EXPECT_EQ(r.rows, want);
          EXPECT_EQ(state(), after);
        } else {
          EXPECT_EQ(r.rows, 0);
          if (!sticky) {
            EXPECT_EQ(state(), before);
          }
        }
        relogon(path);
        EXPECT_EQ(state(), r.code == 0 ? after : before) << "as read again from the file";
        EXPECT_EQ(check(), 0);
        if (HasFailure()) return;
      }
  }
}

}  // namespace
