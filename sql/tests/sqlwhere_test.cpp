// Comparisons in WHERE of integer columns read from their items as the
// records hold them (byte, short and 32-bit items, NULL), against numbers
// on either side and against each other: the rows found are the ones the
// values say.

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

}  // namespace
