// A join that seeks each row's match through an index of the later table:
// it finds the rows the same join finds with the later column read through
// the row, whether a value has one record or a run of them, in one leaf of
// the index or across the edge of two, on a file of this program alone and
// on a shared one.

#include <random>
#include <string>

#include "sql/tests/sqlfixture.h"

namespace {

using namespace sqltest;

constexpr int kRows = 1500;  // several leaves of the index of a
constexpr int kValues = 600;

class JoinSeek : public engine {
 protected:
  JoinSeek() { multiuser = 0; }
  // Table a: values in runs of one to five records (so that runs meet the
  // edges of the index's leaves), some missing and some NULL; table b: every
  // value once and a few twice.
  void fill() {
    ok("CREATE TABLE a (id INTEGER, k INTEGER)");
    ok("CREATE TABLE b (id INTEGER, k INTEGER)");
    std::mt19937 rng(4);
    int value = 0;
    for (int i = 1; i <= kRows;) {
      const int run = 1 + static_cast<int>(rng() % 5);
      value += 1 + static_cast<int>(rng() % 2);
      for (int r = 0; r < run && i <= kRows; ++r, ++i)
        ok("INSERT INTO a VALUES ([][], [][])", {num(i), i % 97 == 0 ? null() : num(value)});
    }
    for (int v = 0; v < kValues; ++v) {
      ok("INSERT INTO b VALUES ([][], [][])", {num(v), num(v)});
      if (v % 50 == 0) ok("INSERT INTO b VALUES ([][], [][])", {num(v + 100000), num(v)});
    }
    ok("CREATE INDEX ak ON a (k)");
  }
};

TEST_F(JoinSeek, FindsTheRowsTheJoinReadThroughTheRowFinds) {
  fill();
  const result seek = ok("SELECT b.id, a.id FROM b, a WHERE b.k = a.k ORDER BY b.id, a.id");
  const result plain = ok("SELECT b.id, a.id FROM b, a WHERE b.k = (a.k + 0) ORDER BY b.id, a.id");
  EXPECT_GT(seek.data.size(), static_cast<size_t>(kRows / 2));
  EXPECT_EQ(seek.data, plain.data);
  // The same after the runs change: some records gone, some added to runs.
  ok("DELETE FROM a WHERE id BETWEEN 400 AND 600");
  for (int i = 0; i < 100; ++i) ok("INSERT INTO a VALUES ([][], [][])", {num(kRows + 1 + i), num(100 + i * 3)});
  EXPECT_EQ(ok("SELECT b.id, a.id FROM b, a WHERE b.k = a.k ORDER BY b.id, a.id").data,
            ok("SELECT b.id, a.id FROM b, a WHERE b.k = (a.k + 0) ORDER BY b.id, a.id").data);
}

class SharedJoinSeek : public JoinSeek {
 protected:
  SharedJoinSeek() { multiuser = 1; }
};

TEST_F(SharedJoinSeek, FindsTheRowsTheJoinReadThroughTheRowFinds) {
  fill();
  EXPECT_EQ(ok("SELECT b.id, a.id FROM b, a WHERE b.k = a.k ORDER BY b.id, a.id").data,
            ok("SELECT b.id, a.id FROM b, a WHERE b.k = (a.k + 0) ORDER BY b.id, a.id").data);
}

}  // namespace
