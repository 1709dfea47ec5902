// A scan that passes over the records a comparison of an integer column
// with a number refuses, judged on their stored bytes: it finds and deletes
// the rows the same condition finds when it is read through the row.

#include <cstdint>
#include <string>
#include <vector>

#include "data/dbcheck.h"
#include "sql/engine/sqlhandlers.h"
#include "sql/tests/sqlfixture.h"

namespace {

using namespace sqltest;

// A column kind and the values it holds as they are.
struct intkind {
  const char* type;
  std::vector<val> values;
};

const intkind kKinds[] = {
    {"INTEGER",
     {num(INT32_MIN), num(INT32_MIN + 1.0), num(-100000), num(-101), num(-100), num(-99), num(-1), num(0), num(1),
      num(2), num(99), num(100), num(101), num(32767), num(INT32_MAX - 1.0), num(INT32_MAX), null()}},
    {"SMALLINT", {num(-32768), num(-100), num(-1), num(0), num(1), num(99), num(100), num(101), num(32767), null()}},
    {"TINYINT", {num(0), num(1), num(99), num(100), num(101), num(255), null()}},
    {"BIT", {num(0), num(1), null()}},
};

// The value most rows hold, in long runs: the records a condition refuses
// (or keeps) together fill whole blocks and leaves.
const val kCommon = num(1);

constexpr int kRows = 3000;      // several levels of the sequence index
constexpr int kRun = 150;        // rows of one run of the common value
constexpr int kLongEvery = 37;   // a row of a text longer than a block
constexpr int kLongText = 1500;  // (its record is of several fragments)

// A condition the pass judges, and the same condition written so that it
// is read through the row: the column in a calculation, "$C" in the text
// standing for v in it.
struct condcase {
  const char* sieved;
  const char* plain;
};

const condcase kConds[] = {
    {"v < 100", "$C < 100"},
    {"v <= -1", "$C <= -1"},
    {"v = 0", "$C = 0"},
    {"v = 1", "$C = 1"},
    {"v <> 1", "$C <> 1"},
    {"v > 99", "$C > 99"},
    {"v >= 101", "$C >= 101"},
    {"100 > v", "100 > $C"},
    {"-1 >= v", "-1 >= $C"},
    {"0 = v", "0 = $C"},
    {"1 <> v", "1 <> $C"},
    {"-100 < v", "-100 < $C"},
    {"99 <= v", "99 <= $C"},
    {"v < 2.5", "$C < 2.5"},
    {"v = 2.5", "$C = 2.5"},
    {"v <> 0.5", "$C <> 0.5"},
    {"v > -99.5", "$C > -99.5"},
    {"v < -3000000000", "$C < -3000000000"},
    {"v > 3000000000", "$C > 3000000000"},
    {"v <> 3000000000", "$C <> 3000000000"},
    {"v >= -3000000000", "$C >= -3000000000"},
    {"v = 2147483647", "$C = 2147483647"},
    {"v < -2147483647", "$C < -2147483647"},
    {"v >= 2147483647", "$C >= 2147483647"},
    {"v <= -2147483648", "$C <= -2147483648"},
    {"v > 2147483646", "$C > 2147483646"},
    {"v BETWEEN -100 AND 100", "$C BETWEEN -100 AND 100"},
    {"v NOT BETWEEN 0 AND 100", "$C NOT BETWEEN 0 AND 100"},
    {"v < 100 AND id > 1000", "$C < 100 AND id > 1000"},
    // w, a copy of v after the text: a long text's record holds it in a
    // fragment after the first.
    {"w < 100", "(w + 0) < 100"},
    {"w <> 1", "(w + 0) <> 1"},
    {"99 <= w", "99 <= (w + 0)"},
};

std::string plainof(const condcase& c) {
  std::string s = c.plain;
  for (size_t at = s.find("$C"); at != std::string::npos; at = s.find("$C", at)) s.replace(at, 2, "(v + 0)");
  return s;
}

std::string withwhere(std::string shape, const std::string& where) {
  return shape.replace(shape.find("$W"), 2, where);
}

// The file for this program alone: a scan that reads it holds it still,
// and passes over what the sieve refuses as a change does.
class Sieve : public engine {
 protected:
  Sieve() { multiuser = 0; }
  // Table t of the kind: runs of the common value between rows of each
  // of the kind's values, some of them long.
  void fill(const intkind& k) {
    ok(std::string("CREATE TABLE t (id INTEGER, v ") + k.type + ", pad VARCHAR(2000), w " + k.type + ")");
    const std::string longtext(kLongText, 'x');
    for (int i = 1; i <= kRows; ++i) {
      const bool common = (i / kRun) % 3 == 0;
      const val v = common ? kCommon : k.values[static_cast<size_t>(i) % k.values.size()];
      const val pad = text(i % kLongEvery == 0 ? longtext : "p" + std::to_string(i));
      ok("INSERT INTO t VALUES ([][], [][], [][], [][])", {num(i), v, pad, v});
    }
  }
  int16_t check() { return dmcCheckdata(group->chan, nullptr, 1, 1, 1, 0); }
  // Every condition's rows in the shapes of query a scan of t serves.
  void selects();
  // Every condition's DELETE against the same DELETE of a copy of t.
  void deletes();
};

TEST_F(Sieve, ASelectFindsTheRowsTheConditionReadThroughTheRowFinds) { selects(); }

TEST_F(Sieve, ADeleteTakesTheRowsTheConditionReadThroughTheRowTakes) { deletes(); }

// A COUNT(*) whose condition the walk judges alone counts the records it
// keeps itself, on their bytes, and makes rows only of those it cannot
// judge (records of several fragments): the count is the count of the rows
// the condition finds, and most of it the walk's own.
TEST_F(Sieve, ACountOfWhatTheWalkKeepsIsTheWalksOwn) {
  fill(kKinds[0]);
  for (const char* where : {"v < 100", "v <> 1", "v = 1", "v > 2147483646"}) {
    SCOPED_TRACE(where);
    const uint64_t before = sqlexec::talliedrecords();
    const result counted = ok(std::string("SELECT COUNT(*) FROM t WHERE ") + where);
    const uint64_t tallied = sqlexec::talliedrecords() - before;
    const result rows = ok(std::string("SELECT id FROM t WHERE ") + where);
    ASSERT_EQ(counted.data.size(), 1u);
    EXPECT_EQ(counted.data[0][0], std::to_string(rows.data.size()));
    EXPECT_LE(tallied, rows.data.size());
    EXPECT_GE(tallied, rows.data.size() * 9 / 10) << "the walk counts most of what it keeps";
    // The condition read through the row, or joined with another, is the
    // query's to count.
    const uint64_t again = sqlexec::talliedrecords();
    ok(std::string("SELECT COUNT(*) FROM t WHERE (v + 0)") + (where + 1));
    ok(std::string("SELECT COUNT(*) FROM t WHERE ") + where + " AND id > 0");
    EXPECT_EQ(sqlexec::talliedrecords(), again);
  }
}

// The file shared: only a change holds it still.
class SharedSieve : public Sieve {
 protected:
  SharedSieve() { multiuser = 1; }
};

TEST_F(SharedSieve, ASelectFindsTheRowsTheConditionReadThroughTheRowFinds) { selects(); }

TEST_F(SharedSieve, ADeleteTakesTheRowsTheConditionReadThroughTheRowTakes) { deletes(); }

void Sieve::selects() {
  for (const intkind& k : kKinds) {
    SCOPED_TRACE(k.type);
    fill(k);
    // One table alone, and the records of t with each of a table of one.
    ok("CREATE TABLE one (k INTEGER)");
    ok("INSERT INTO one VALUES (7)");
    for (const condcase& c : kConds)
      for (const std::string shape : {"SELECT id, v FROM t WHERE $W", "SELECT COUNT(*), MAX(id) FROM t WHERE $W",
                                      "SELECT COUNT(*) FROM t WHERE $W",
                                      "SELECT COUNT(*), COUNT(*) FROM t WHERE $W",
                                      "SELECT id, v, k FROM t, one WHERE $W",
                                      "SELECT k, id, v FROM one, t WHERE $W ORDER BY id"}) {
        const std::string sieved = withwhere(shape, c.sieved);
        EXPECT_EQ(ok(sieved).data, ok(withwhere(shape, plainof(c))).data) << sieved;
      }
    ok("DROP TABLE one");
    ok("DROP TABLE t");
  }
}

void Sieve::deletes() {
  for (const intkind& k : kKinds) {
    SCOPED_TRACE(k.type);
    fill(k);
    for (const condcase& c : kConds) {
      SCOPED_TRACE(c.sieved);
      // Two copies of t, one emptied by each form of the condition.
      for (const char* copy : {"a", "b"}) {
        ok(std::string("CREATE TABLE ") + copy + " (id INTEGER, v " + k.type + ", pad VARCHAR(2000), w " + k.type +
           ")");
        ok(std::string("INSERT INTO ") + copy + " SELECT id, v, pad, w FROM t");
      }
      const result sieved = ok(std::string("DELETE FROM a WHERE ") + c.sieved);
      const result plain = ok("DELETE FROM b WHERE " + plainof(c));
      EXPECT_EQ(sieved.rows, plain.rows);
      EXPECT_EQ(ok("SELECT id, v, pad, w FROM a ORDER BY id").data,
                ok("SELECT id, v, pad, w FROM b ORDER BY id").data);
      // The rows left are found by a scan as they were.
      EXPECT_EQ(ok(std::string("SELECT id FROM a WHERE ") + c.sieved + " ORDER BY id").data,
                ok("SELECT id FROM b WHERE " + plainof(c) + " ORDER BY id").data);
      EXPECT_EQ(check(), 0);
      ok("DROP TABLE a");
      ok("DROP TABLE b");
    }
    ok("DROP TABLE t");
  }
}

}  // namespace
