// The ODBC access module beside the ODBC API driven directly, through
// iODBC and PostgreSQL's ANSI driver on the private server of
// tools/dbservers, both in the driver's autocommit mode (the module's
// automatic mode commits after each statement; the server runs with fsync
// off, so neither side waits for the disk):
//   Insert   10,000 inserts with two bind variables (a whole number and a
//            text of 20 characters). Through the module: a session object
//            of ODBCDAM, one statement prepared once with "@[#1]" and
//            "@[#S1]", then per row the two hash variables set and $execute
//            called through its notation item. Directly: the same INSERT
//            prepared once with SQLPrepare and two SQLBindParameter, then
//            per row the two values put in the buffers and SQLExecute.
//   Fetch    100,000 rows into a list of two columns, one row per fetch on
//            both sides. Through the module: $execdirect of the SELECT and
//            one $fetch of all rows into a list value. Directly:
//            SQLExecDirect, two SQLBindCol, SQLFetch per row and the two
//            values copied into a new line of a list of the same columns.
// The table is emptied (untimed) before each insert batch, its count of
// rows checked first; both sides' fetched rows are counted.
// On a busy machine the server's speed moves with the other work: give it
// a quiet core of its own for the run (tools/dbservers pin 1, the
// benchmark under taskset -c 0).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "bench/benchdam.h"
#include "bench/benchodbc.h"
#include "bench/benchpair.h"

namespace {

constexpr int32_t kInsertRows = 10000;
constexpr int32_t kFetchRows = 100000;
constexpr int kRounds = 7;  // enough for the median of the rounds' ratios to settle
constexpr const char* kInsert = "INSERT INTO t (a,b) VALUES (@[#1],@[#S1])";

struct setup {
  std::unique_ptr<benchdam::module> dam;
  benchodbc::direct peer;
  bool ready = false;
  setup() {
    const benchodbc::sources files;
    if (!files.ready()) return;
    dam = std::make_unique<benchdam::module>(ZEMRA_DAMS, ".ODBCDAM.ODBCSESS",
                                             std::vector<std::pair<const char*, fldval>>{}, benchodbc::kSource,
                                             benchodbc::env("ZEMRA_PG_USER"), benchodbc::env("ZEMRA_PG_PASSWORD"));
    ready = dam->ready && dam->direct("DROP TABLE IF EXISTS t") && dam->direct(benchodbc::kCreate) &&
            peer.connect();
  }
};

setup& shared() {
  static setup* s = new setup;
  return *s;
}

bool insertdam() { return shared().dam->insert(kInsert, kInsertRows); }
bool insertdirect() { return shared().peer.insert(kInsertRows); }

// Empties the table, which holds the rows of the batch before (none before
// the first): false when it holds any other count.
bool emptytable(bool) {
  static bool first = true;
  const int64_t want = first ? 0 : kInsertRows;
  first = false;
  return shared().peer.rows() == want && shared().dam->direct("DELETE FROM t");
}

bool filltable() {
  setup& s = shared();
  return s.dam->direct("DELETE FROM t") && s.dam->insert(kInsert, kFetchRows);
}

bool fetchdam() { return shared().dam->fetchall(benchodbc::kSelect, kFetchRows); }
bool fetchdirect() { return shared().peer.fetch(kFetchRows); }

void Insert(benchmark::State& state) {
  if (!shared().ready) return state.SkipWithError("setup failed");
  benchpair::alternate(state, kRounds, insertdam, insertdirect, emptytable);
}
BENCHMARK(Insert)->Unit(benchmark::kMillisecond)->Iterations(1);

void Fetch(benchmark::State& state) {
  if (!shared().ready || !filltable()) return state.SkipWithError("setup failed");
  benchpair::alternate(state, kRounds, fetchdam, fetchdirect);
}
BENCHMARK(Fetch)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
