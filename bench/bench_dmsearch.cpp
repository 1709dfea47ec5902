// Searches of 1,000,000 people through the data manager's client layer
// beside SQLite, the same records read from disk files in the same run
// (bench/benchpeople.h: same cache budget, warm, files of this run alone):
//   Range     code BETWEEN 500,000 AND 509,999 on the indexed code: 10,000
//             records (1%), scattered over the file. Native: a search built
//             of two field conditions, its index choice and range skipping
//             given to a sorted table over the file class's buffer
//             (dmBuildtable/dmFetch), each record tested by the search;
//             code and amount read through the transaction for every row.
//             SQLite: SELECT code, amount FROM people WHERE code BETWEEN ?
//             AND ? (through the index on code).
//   Unindexed amount < 1,000 on a field with no index: 10,000 records.
//             Native: the same kind of table and search; the search offers
//             no index, so every record is read in sequence and tested.
//             SQLite: the same SELECT ... WHERE amount < ? (a full scan).
//   RangeNoChoice  the native range search with the test only, no index
//             choice or skipping: every record read in sequence and tested,
//             as a table made without the search's index choice reads.
// Both sides produce the count and the sum of code + amount of the rows,
// checked equal once before the timing.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "bench/benchpeople.h"
#include "data/dmtable.h"
#include "data/search.h"

namespace {

using namespace benchpeople;

constexpr int32_t kRangeLo = 500000;
constexpr int32_t kRangeHi = 509999;
constexpr int32_t kAmountBelow = 1000;

struct result {
  int64_t rows = 0;
  int64_t sum = 0;
  bool operator==(const result& o) const { return rows == o.rows && sum == o.sum; }
  int64_t tested = 0;  // records the search tested (the native side)
};

// A search of one or two conditions on fields of the file class.
struct search {
  handle h;
  explicit search(nativepeople& f, std::initializer_list<std::pair<qtptype, std::pair<short, int32_t>>> items) {
    tqtrans* tr = f.tr();
    srchAdditem(tr, h, kQtClear, nullptr, nullptr, 0, kSrchPlain);
    bool first = true;
    for (const auto& [kind, fv] : items) {
      if (!first) srchAdditem(tr, h, kQtAnd, nullptr, nullptr, 0, kSrchPlain);
      first = false;
      fldfnxn ref = f.ref(fv.first);
      fldval v;
      v.setlong(fv.second);
      srchAdditem(tr, h, kind, &ref, &v, 0, kSrchPlain);
    }
    ok = srchAdditem(tr, h, kQtFinish, nullptr, nullptr, 0, kSrchPlain) == 0;
    int16_t e = 0;
    srchptr sp(h, e);
    ok = ok && e == 0 && sp.setixn(tr, f.row(), 0) == 0;
  }
  ~search() { srchDispose(h); }
  search(const search&) = delete;
  search& operator=(const search&) = delete;
  bool ok = false;
};

// Builds the table of the search (offering it the search's index choice
// and range skip, or only its test), fetches every row and reads code and
// amount through the transaction. False on an error.
bool runnative(nativepeople& f, search& s, bool offer, result& out, bool& chose) {
  tqtrans* tr = f.tr();
  handle* h = &s.h;
  out = {};
  dmstableparms p;
  p.main = f.row();
  int64_t* tested = &out.tested;
  p.test = [tr, h, tested]() {
    ++*tested;
    return srchTest(tr, *h);
  };
  if (offer) {
    p.skip = [tr, h](crbtype* row, tqindex* index, uchar backwards, uchar lock) -> int16_t {
      int16_t e = 0;
      srchptr sp(*h, e);
      return sp.sskip(tr, row, index, backwards, lock);
    };
    p.choose = [tr, h](uchar freechoice, tqindex* own, short& parentno, tqindex*& index, uchar& descending) {
      int16_t e = 0;
      srchptr sp(*h, e);
      tqclf* clf = nullptr;
      return sp.sgetbestindex(tr, freechoice, own, clf, parentno, index, descending);
    };
  }
  tqtable* t = nullptr;
  if (dmBuildtable(tr, std::move(p), t)) return false;
  chose = static_cast<tqstable*>(t)->searchchose() != 0;
  fldfnxn code = f.ref(kCode);
  fldfnxn amount = f.ref(kAmount);
  fldval v;
  int16_t r = dmFetch(t, 0, 0, 0);
  for (; r == 0; r = dmFetch(t, 2, 0, 0)) {
    tr->getfval(code, kInteger, 0, v);
    out.sum += v.getlong();
    tr->getfval(amount, kInteger, 0, v);
    out.sum += v.getlong();
    ++out.rows;
  }
  dmDisposetable(t);
  return r == 22;
}

void native(benchmark::State& state, search& s, nativepeople& f, bool offer, bool wantindex) {
  result r;
  bool chose = false;
  if (!s.ok || !runnative(f, s, offer, r, chose)) {
    state.SkipWithError("the search or the table failed");
    return;
  }
  if (chose != wantindex) {
    state.SkipWithError("the search's index choice is not the one expected");
    return;
  }
  // Without the choice the same rows come (the offered run is the one
  // checked against SQLite).
  result offered;
  if (!offer && (!runnative(f, s, true, offered, chose) || !(offered == r))) {
    state.SkipWithError("the rows differ with and without the index choice");
    return;
  }
  for (auto _ : state) {
    runnative(f, s, offer, r, chose);
    benchmark::DoNotOptimize(r.sum);
  }
  state.counters["rows"] = static_cast<double>(r.rows);
  state.counters["tested"] = static_cast<double>(r.tested);
}

void BM_Range_Native(benchmark::State& state) {
  nativepeople* f = benchpeople::native();
  if (!f) return state.SkipWithError("cannot make the data file");
  search s(*f, {{kQtGe, {kCode, kRangeLo}}, {kQtLe, {kCode, kRangeHi}}});
  native(state, s, *f, true, true);
}

void BM_RangeNoChoice_Native(benchmark::State& state) {
  nativepeople* f = benchpeople::native();
  if (!f) return state.SkipWithError("cannot make the data file");
  search s(*f, {{kQtGe, {kCode, kRangeLo}}, {kQtLe, {kCode, kRangeHi}}});
  native(state, s, *f, false, false);
}

void BM_Unindexed_Native(benchmark::State& state) {
  nativepeople* f = benchpeople::native();
  if (!f) return state.SkipWithError("cannot make the data file");
  search s(*f, {{kQtLt, {kAmount, kAmountBelow}}});
  native(state, s, *f, true, false);
}


bool runsqlite(sqlite3_stmt* st, result& out) {
  out = {};
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    out.sum += sqlite3_column_int(st, 0);
    out.sum += sqlite3_column_int(st, 1);
    ++out.rows;
  }
  sqlite3_reset(st);
  return rc == SQLITE_DONE;
}

// The same records found by both sides (the native result made here).
bool checkequal(sqlite3_stmt* st, search& s, result& got) {
  nativepeople* f = benchpeople::native();
  result mine;
  bool chose = false;
  return f && s.ok && runnative(*f, s, true, mine, chose) && runsqlite(st, got) && got == mine && got.rows > 0;
}

void sqliteloop(benchmark::State& state, sqlite3_stmt* st, search& s) {
  result r;
  if (!checkequal(st, s, r)) {
    sqlite3_finalize(st);
    return state.SkipWithError("SQLite and the native side differ");
  }
  for (auto _ : state) {
    runsqlite(st, r);
    benchmark::DoNotOptimize(r.sum);
  }
  state.counters["rows"] = static_cast<double>(r.rows);
  sqlite3_finalize(st);
}

void BM_Range_SQLite(benchmark::State& state) {
  sqlitepeople* q = benchpeople::sqlite();
  nativepeople* f = benchpeople::native();
  sqlite3_stmt* st = nullptr;
  if (!q || !f || !q->prepare("SELECT code, amount FROM people WHERE code BETWEEN ? AND ?", st))
    return state.SkipWithError("cannot make the database");
  sqlite3_bind_int(st, 1, kRangeLo);
  sqlite3_bind_int(st, 2, kRangeHi);
  search s(*f, {{kQtGe, {kCode, kRangeLo}}, {kQtLe, {kCode, kRangeHi}}});
  sqliteloop(state, st, s);
}

void BM_Unindexed_SQLite(benchmark::State& state) {
  sqlitepeople* q = benchpeople::sqlite();
  nativepeople* f = benchpeople::native();
  sqlite3_stmt* st = nullptr;
  if (!q || !f || !q->prepare("SELECT code, amount FROM people WHERE amount < ?", st))
    return state.SkipWithError("cannot make the database");
  sqlite3_bind_int(st, 1, kAmountBelow);
  search s(*f, {{kQtLt, {kAmount, kAmountBelow}}});
  sqliteloop(state, st, s);
}


BENCHMARK(BM_Range_Native)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Range_SQLite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RangeNoChoice_Native)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Unindexed_Native)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Unindexed_SQLite)->Unit(benchmark::kMillisecond);

}  // namespace
