// Comparisons in WHERE of integer columns read from their items as the
// records hold them (byte, short and 32-bit items, NULL), against numbers
// on either side and against each other: the rows found are the ones the
// values say.

#include <algorithm>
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

TEST_F(engine, IntegerComparisonsFindTheRowsTheirValuesSay) {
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

}  // namespace
