// Comparisons in WHERE of integer columns read from their items as the
// records hold them (byte, short and 32-bit items, NULL), against numbers
// on either side and against each other: the rows found are the ones the
// values say.

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "sql/tests/sqlfixture.h"

namespace {

using namespace sqltest;

struct compareop {
  const char* sql;
  bool (*holds)(long long, long long);
};

const compareop kOps[] = {
    {"<", [](long long x, long long y) { return x < y; }},  {"<=", [](long long x, long long y) { return x <= y; }},
    {"=", [](long long x, long long y) { return x == y; }}, {"<>", [](long long x, long long y) { return x != y; }},
    {">", [](long long x, long long y) { return x > y; }},  {">=", [](long long x, long long y) { return x >= y; }},
};

// On a file shared, and on one of this program alone (whose scans may pass
// over the records a comparison refuses without reading them).
class where : public engine, public ::testing::WithParamInterface<uchar> {
 protected:
  void SetUp() override {
    multiuser = GetParam();
    engine::SetUp();
  }
};

TEST_P(where, IntegerComparisonsFindTheRowsTheirValuesSay) {
  // Every item width and its edges, negatives, and NULL.
  const std::vector<std::optional<long long>> as = {0,     1,     127,    128,    255,        256,
                                                    -1,    -300,  32767,  32768,  70000,      -70000,
                                                    1999999999, -1999999999, std::nullopt, -128};
  ok("CREATE TABLE t (id INTEGER, a INTEGER, b INTEGER)");
  const size_t n = as.size();
  // b is a read backwards, so that each row compares two different widths.
  const auto bof = [&](size_t i) { return as[n - 1 - i]; };
  const auto bind = [](const std::optional<long long>& x) { return x ? num(static_cast<double>(*x)) : null(); };
  for (size_t i = 0; i < n; ++i)
    ok("INSERT INTO t VALUES ([][], [][], [][])", {num(static_cast<double>(i)), bind(as[i]), bind(bof(i))});

  const auto ids = [&](const std::string& where) {
    std::vector<std::string> out;
    for (const auto& row : ok("SELECT id FROM t WHERE " + where + " ORDER BY id").data) out.push_back(row[0]);
    return out;
  };
  std::vector<long long> limits = {-2000000000, 2000000000, 200, -129};
  for (const auto& a : as)
    if (a) limits.push_back(*a);
  for (const compareop& op : kOps) {
    for (long long k : limits) {
      std::vector<std::string> want;
      for (size_t i = 0; i < n; ++i)
        if (as[i] && op.holds(*as[i], k)) want.push_back(std::to_string(i));
      EXPECT_EQ(ids("a " + std::string(op.sql) + " " + std::to_string(k)), want) << "a " << op.sql << " " << k;
      // The number first: the comparison the other way round.
      std::vector<std::string> back;
      for (size_t i = 0; i < n; ++i)
        if (as[i] && op.holds(k, *as[i])) back.push_back(std::to_string(i));
      EXPECT_EQ(ids(std::to_string(k) + " " + op.sql + " a"), back) << k << " " << op.sql << " a";
    }
    std::vector<std::string> want;
    for (size_t i = 0; i < n; ++i)
      if (as[i] && bof(i) && op.holds(*as[i], *bof(i))) want.push_back(std::to_string(i));
    EXPECT_EQ(ids(std::string("a ") + op.sql + " b"), want) << "a " << op.sql << " b";
  }
  // A DELETE finds its rows the same way.
  int32_t negatives = 0;
  for (const auto& a : as) negatives += a && *a < 0;
  EXPECT_EQ(ok("DELETE FROM t WHERE a < 0").rows, negatives);
  EXPECT_EQ(ids("a < 0"), std::vector<std::string>{});
}

// So they do in records too long for one fragment of a block, beside
// short ones, the compared column before the long texts and after them.
TEST_P(where, IntegerComparisonsFindTheRowsInRecordsOfSeveralFragments) {
  ok("CREATE TABLE w (id INTEGER, a INTEGER, s1 CHAR(250), s2 CHAR(250), s3 CHAR(250), b INTEGER)");
  constexpr int kRows = 60;
  const auto valueof = [](int i) { return (i * 37) % 200 - 50; };
  for (int i = 0; i < kRows; ++i) {
    // Every other record holds three long texts.
    const std::string s(i % 2 ? 240 : 3, static_cast<char>('a' + i % 26));
    const double v = valueof(i);
    ok("INSERT INTO w VALUES ([][], [][], [][], [][], [][], [][])",
       {num(i), num(v), text(s), text(s), text(s), num(v)});
  }
  for (const char* column : {"a", "b"}) {
    for (const compareop& op : kOps) {
      for (long long k : {-50LL, 0LL, 17LL, 149LL}) {
        std::vector<std::string> want;
        for (int i = 0; i < kRows; ++i)
          if (op.holds(valueof(i), k)) want.push_back(std::to_string(i));
        std::vector<std::string> got;
        const std::string where = std::string(column) + " " + op.sql + " " + std::to_string(k);
        for (const auto& row : ok("SELECT id FROM w WHERE " + where + " ORDER BY id").data) got.push_back(row[0]);
        EXPECT_EQ(got, want) << where;
      }
    }
  }
}

// A column of every numeric kind, and an integer column after a text long
// enough to be stored apart from its record: a comparison with a number
// finds the rows whose values, as a plain SELECT reads them, say it holds,
// also in a query FOR UPDATE.
TEST_P(where, ComparisonsOfEveryNumericKindFindTheRowsTheirReadValuesSay) {
  // Every value and bound here is a whole number of quarters: compared as
  // quarters, exactly.
  const auto quarters = [](const std::string& x) { return std::llround(std::stod(x) * 4); };
  const char* const columns[] = {"t", "i", "s", "b", "d", "f", "j"};
  ok("CREATE TABLE k (id INTEGER, t TINYINT, i INTEGER, s SMALLINT, b BIT, d DECIMAL(8,2), f FLOAT, "
     "long1 CHAR(4000), j INTEGER)");
  const std::vector<std::optional<double>> as = {0,   1,    2,     -1,   127,        128,          255, 256,
                                                 300, -128, -129,  2.5,  -0.5,       1999999999.0, std::nullopt,
                                                 70000, -70000, 32767, -32768, 1.25};
  for (size_t r = 0; r < as.size(); ++r) {
    const val v = as[r] ? num(*as[r]) : null();
    // Every other record's text is stored apart.
    const std::string longtext(r % 2 ? 3000 : 2, static_cast<char>('a' + r % 26));
    // A column holds each value as it takes it (a TINYINT one kept
    // within its range): the SELECT below reads what it holds.
    ok("INSERT INTO k VALUES ([][], [][], [][], [][], [][], [][], [][], [][], [][])",
        {num(static_cast<double>(r)), v, v, v, v, v, v, text(longtext), v});
  }
  ASSERT_EQ(ok("SELECT id FROM k").data.size(), as.size());
  for (const char* column : columns) {
    // The values as a SELECT without a condition reads them.
    std::vector<std::pair<std::string, long long>> held;
    for (const auto& row : ok(std::string("SELECT id, ") + column + " FROM k ORDER BY id").data)
      if (row[1] != "NULL") held.emplace_back(row[0], quarters(row[1]));
    for (const compareop& op : kOps) {
      for (const char* k : {"-129", "-1", "0", "1", "2", "2.5", "127", "128", "255", "256", "-0.5", "10000000000"}) {
        std::vector<std::string> want, back;
        for (const auto& [id, x] : held) {
          if (op.holds(x, quarters(k))) want.push_back(id);
          if (op.holds(quarters(k), x)) back.push_back(id);
        }
        const std::string where = std::string(column) + " " + op.sql + " " + k;
        const std::string reversed = std::string(k) + " " + op.sql + " " + column;
        std::vector<std::string> got, gotback;
        for (const auto& row : ok("SELECT id FROM k WHERE " + where + " ORDER BY id").data) got.push_back(row[0]);
        for (const auto& row : ok("SELECT id FROM k WHERE " + reversed + " ORDER BY id").data) gotback.push_back(row[0]);
        EXPECT_EQ(got, want) << where;
        EXPECT_EQ(gotback, back) << reversed;
        // So does a query that locks each row it delivers.
        std::vector<std::string> locked;
        for (const auto& row : ok("SELECT id FROM k WHERE " + where + " ORDER BY id FOR UPDATE").data)
          locked.push_back(row[0]);
        EXPECT_EQ(locked, want) << where << " FOR UPDATE";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Usage, where, ::testing::Values(uchar{1}, uchar{0}),
                         [](const ::testing::TestParamInfo<uchar>& i) { return i.param ? "Shared" : "Alone"; });

// A walk of an index range ends at its high key whatever follows that key's
// last entry: more entries of the key in the next leaves, the next key in
// the same leaf or another, the index's end, or the entry of a record
// deleted just before. The keys are numbers of 32-bit items, which the walk
// reads in place.
TEST_F(engine, AnIndexRangeEndsAfterTheLastEntryOfItsHighKey) {
  ok("CREATE TABLE d (id INTEGER, n INTEGER, other CHAR(4))");
  ok("CREATE INDEX did ON d (id)");
  constexpr int kBase = 100000;
  constexpr int kKeys = 12;
  // Key k held by copies(k) records: one key by many more than a leaf holds.
  const auto copies = [](int k) { return k == 5 ? 90 : k % 3 + 1; };
  std::vector<std::pair<int, int>> rows;  // (id, n)
  for (int k = 1; k <= kKeys; ++k)
    for (int c = 0; c < copies(k); ++c) rows.emplace_back(kBase + k, static_cast<int>(rows.size()));
  for (const auto& [id, n] : rows) ok("INSERT INTO d VALUES ([][], [][], 'x')", {num(id), num(n)});
  const auto check = [&](const std::string& why) {
    for (int lo = kBase; lo <= kBase + kKeys + 1; ++lo)
      for (int hi : {lo, lo + 1, lo + 4}) {
        long long count = 0, sum = 0;
        for (const auto& [id, n] : rows)
          if (id >= lo && id <= hi) ++count, sum += n;
        const std::vector<std::string> want = {std::to_string(count), count ? std::to_string(sum) : "NULL"};
        const result r = ok("SELECT COUNT(*), SUM(n) FROM d WHERE id BETWEEN [][] AND [][]", {num(lo), num(hi)});
        EXPECT_EQ(r.data, std::vector<std::vector<std::string>>{want}) << why << " " << lo << ".." << hi;
        if (lo == hi) {
          EXPECT_EQ(ok("SELECT n FROM d WHERE id = [][]", {num(lo)}).data.size(), static_cast<size_t>(count))
              << why << " = " << lo;
        }
      }
  };
  // The file of this program alone (its index read without holding it
  // still), then shared.
  for (const uchar shared : {0, 1}) {
    ASSERT_EQ(CallBackSQL(kSqlLogon, const_cast<char*>("")), 0);
    group->multiuser = shared;
    ASSERT_EQ(CallBackSQL(kSqlLogon, const_cast<char*>(path.c_str())), 0);
    const std::string how = shared ? "shared" : "alone";
    check(how);
    // The first record of a key after a bound goes.
    for (int k : {6 + shared, 2 + shared, kKeys - shared}) {
      const auto first = std::find_if(rows.begin(), rows.end(), [k](const auto& r) { return r.first == kBase + k; });
      ok("DELETE FROM d WHERE id = [][] AND n = [][]", {num(kBase + k), num(first->second)});
      rows.erase(first);
    }
    check(how + ", after deletes");
  }
}

// A walk of an index range that another statement changes as it reaches
// the high key's first row ends as the index then stands: the rows of the
// high key added go with it, the rows moved past the key do not, and the
// next key's rows, added or taken away, end it.
TEST_F(engine, AnOpenIndexRangeEndsAtItsHighKeyAsTheIndexStandsThen) {
  constexpr int kBase = 100000;  // 32-bit items, which the walk reads in place
  constexpr int kLo = kBase + 2, kHi = kBase + 5;
  constexpr int kAdded = 300;  // more than a leaf holds
  enum effect { kAddsRows, kLeavesRange, kMovesHighKey };
  struct change {
    const char* what;
    const char* sql;  // T: the table; its binds: the key, and a new row's n
    int key;
    int times;
    effect does;
  };
  const change changes[] = {
      {"a row of the high key added", "INSERT INTO T VALUES ([][], [][], 'y')", kHi, 1, kAddsRows},
      {"rows of the high key added past a leaf", "INSERT INTO T VALUES ([][], [][], 'y')", kHi, kAdded, kAddsRows},
      {"rows of the next key added past a leaf", "INSERT INTO T VALUES ([][], [][], 'y')", kHi + 1, kAdded,
       kAddsRows},
      {"the next key's rows deleted", "DELETE FROM T WHERE id = [][]", kHi + 1, 1, kLeavesRange},
      {"the high key's rows moved past it", "UPDATE T SET id = id + 1 WHERE id = [][]", kHi, 1, kMovesHighKey},
  };
  int tables = 0;
  for (const uchar shared : {0, 1})
    for (const change& c : changes) {
      SCOPED_TRACE(testing::Message() << (shared ? "shared, " : "alone, ") << c.what);
      ASSERT_EQ(CallBackSQL(kSqlLogon, const_cast<char*>("")), 0);
      group->multiuser = shared;
      ASSERT_EQ(CallBackSQL(kSqlLogon, const_cast<char*>(path.c_str())), 0);
      const std::string t = "d" + std::to_string(tables++);
      ok("CREATE TABLE " + t + " (id INTEGER, n INTEGER, other CHAR(4))");
      ok("CREATE INDEX i" + t + " ON " + t + " (id)");
      std::vector<std::pair<int, int>> rows;  // (id, n) in index order
      for (int i = 0; i < 40; ++i) rows.emplace_back(kBase + i / 4, i);
      for (const auto& [id, n] : rows) ok("INSERT INTO " + t + " VALUES ([][], [][], 'x')", {num(id), num(n)});
      std::string sql = c.sql;
      sql.replace(sql.find(" T "), 3, " " + t + " ");
      const std::string q = "SELECT id, n FROM " + t + " WHERE id BETWEEN [][] AND [][]";
      sqlptr tree = 0;
      sqlmemlist* mem = nullptr;
      int32_t pos = -1;
      ASSERT_EQ(DoParse(q.data(), static_cast<int32_t>(q.size()), &tree, &mem, nullptr, &pos), 0);
      sqlbinds area;
      area.vars.resize(2);
      setval(area.vars[0], num(kLo));
      setval(area.vars[1], num(kHi));
      statementInfo info;
      info.tree = tree;
      info.zemraDA = sqlregister(&area);
      ASSERT_EQ(CallBackSQL(kSqlStatement, &info), 0);
      sqlrowvars vars;
      sqlFetchRecord f;
      f.handle = info.handle;
      f.sqlda = sqlregister(&vars);
      std::vector<std::pair<int, int>> got, want;
      for (short r = CallBackSQL(kSqlFetchFirst, &f); r == 0; r = CallBackSQL(kSqlFetchNext, &f)) {
        got.emplace_back(std::stoi(show(*vars.vars[0])), std::stoi(show(*vars.vars[1])));
        if (!want.empty() || got.back().first != kHi) continue;
        // The rows in range met so far, and those ahead the change leaves.
        for (const auto& row : rows)
          if (row.first >= kLo && row.first <= kHi &&
              (c.does != kMovesHighKey || row.first < kHi || row == got.back()))
            want.push_back(row);
        for (int m = 0; m < c.times; ++m) {
          const int n = 1000 + m;
          ok(sql, c.does == kAddsRows ? values{num(c.key), num(n)} : values{num(c.key)});
          // A record added goes after the others of its key.
          if (c.does == kAddsRows && c.key == kHi) want.emplace_back(kHi, n);
        }
      }
      EXPECT_TRUE(f.endOfData);
      EXPECT_FALSE(want.empty());
      EXPECT_EQ(got, want);
      sqlunregister(f.sqlda);
      CallBackSQL(kSqlEndStatement, reinterpret_cast<void*>(static_cast<uintptr_t>(info.handle)));
      sqlunregister(info.zemraDA);
      disposeparsemem(mem);
    }
}

}  // namespace
