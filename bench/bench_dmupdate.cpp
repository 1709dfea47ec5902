// 100,000 updates in one transaction through the data manager's client
// layer beside SQLite, on the same 1,000,000 people in disk files of the
// same run (bench/benchpeople.h: same cache budget, warm):
//   Native: the transaction starts; for each of 100,000 record numbers
//           scattered over the file the record is found by its sequence
//           number (dmcRsnfind), prepared (dmcPreptrans: its record lock),
//           its score stored and the record updated (dmcUpdaterec); then
//           one commit that writes and flushes (dmcFinishtrans, fsync).
//   SQLite: BEGIN; 100,000 UPDATE people SET score = ? WHERE id = ? by the
//           primary key (the rowid); COMMIT (default synchronous: fsync).
// Each round writes a new score (the round number times the record number),
// so every update changes the record. Once before the timing both sides run
// a round and the sums of the scores they then hold are checked equal.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/benchpeople.h"

namespace {

using namespace benchpeople;

constexpr int32_t kUpdates = 100000;

// The record number of update k: a permutation step over the whole file.
int32_t seqof(int32_t k) { return 1 + static_cast<int32_t>((static_cast<int64_t>(k) * 9973) % kPeople); }
int32_t scoreof(int32_t round, int32_t seq) { return static_cast<int32_t>((static_cast<int64_t>(round) * seq) % 1000003); }

// A find by sequence number that gave the record asked for: 0, else the
// find's answer (22 when it gave another).
int16_t found(int16_t r, int32_t seq, int32_t k) {
  if (r != 0 && r != 21) return r;
  return seq == seqof(k) ? 0 : 22;
}

// One round on the native side; 0 or the first error.
int16_t nativeround(nativepeople& f, int32_t round) {
  fldfnxn score = f.ref(kScore);
  tqtrans* tr = f.tr();
  if (int16_t e = tr->start(1)) return e;
  fldval v;
  for (int32_t k = 0; k < kUpdates; ++k) {
    int32_t seq = seqof(k);
    int16_t e = found(dmcRsnfind(score, 0, 0, seq), seq, k);
    if (e == 0) e = dmcPreptrans(score, 0);
    if (e == 0) {
      v.setlong(scoreof(round, seq));
      e = tr->putfval(score, v, 1);
    }
    if (e == 0) e = dmcUpdaterec(0, score, 0, 0, 0);
    if (e) {
      dmcFinishtrans(0, 0, 0);
      return e;
    }
  }
  return dmcFinishtrans(1, 0, 1);
}

// The sum of the scores of the updated records, read back by sequence number.
int64_t nativescores(nativepeople& f) {
  fldfnxn score = f.ref(kScore);
  int64_t sum = 0;
  fldval v;
  for (int32_t k = 0; k < kUpdates; ++k) {
    int32_t seq = seqof(k);
    if (found(dmcRsnfind(score, 0, 0, seq), seq, k) != 0) return -1;
    f.tr()->getfval(score, kInteger, 0, v);
    sum += v.getlong();
  }
  return sum;
}

void BM_Update_Native(benchmark::State& state) {
  nativepeople* f = benchpeople::native();
  if (!f) return state.SkipWithError("cannot make the data file");
  int32_t round = 1;
  if (int16_t e = nativeround(*f, round)) return state.SkipWithError(("an update failed: " + std::to_string(e)).c_str());
  int64_t want = 0;
  for (int32_t k = 0; k < kUpdates; ++k) want += scoreof(round, seqof(k));
  if (nativescores(*f) != want) return state.SkipWithError("the updates did not all land");
  for (auto _ : state) {
    if (nativeround(*f, ++round)) {
      state.SkipWithError("an update failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * kUpdates);
}
BENCHMARK(BM_Update_Native)->Unit(benchmark::kMillisecond);


bool sqliteround(sqlitepeople& q, sqlite3_stmt* st, int32_t round) {
  bool good = q.exec("BEGIN");
  for (int32_t k = 0; good && k < kUpdates; ++k) {
    const int32_t seq = seqof(k);
    sqlite3_bind_int(st, 1, scoreof(round, seq));
    sqlite3_bind_int(st, 2, seq);
    good = sqlite3_step(st) == SQLITE_DONE && sqlite3_changes(q.db()) == 1;
    sqlite3_reset(st);
  }
  if (!good) {
    q.exec("ROLLBACK");
    return false;
  }
  return q.exec("COMMIT");
}

int64_t sqlitescores(sqlitepeople& q) {
  sqlite3_stmt* st = nullptr;
  if (!q.prepare("SELECT score FROM people WHERE id = ?", st)) return -1;
  int64_t sum = 0;
  for (int32_t k = 0; k < kUpdates && sum >= 0; ++k) {
    sqlite3_bind_int(st, 1, seqof(k));
    if (sqlite3_step(st) == SQLITE_ROW) sum += sqlite3_column_int(st, 0);
    else sum = -1;
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  return sum;
}

void BM_Update_SQLite(benchmark::State& state) {
  sqlitepeople* q = benchpeople::sqlite();
  nativepeople* f = benchpeople::native();
  sqlite3_stmt* st = nullptr;
  if (!q || !f || !q->prepare("UPDATE people SET score = ? WHERE id = ?", st))
    return state.SkipWithError("cannot make the database");
  // Both sides hold the same scores after the same round.
  int32_t round = 1;
  if (!sqliteround(*q, st, round) || nativeround(*f, round) != 0 || sqlitescores(*q) != nativescores(*f) ||
      sqlitescores(*q) <= 0) {
    sqlite3_finalize(st);
    return state.SkipWithError("SQLite and the native side differ");
  }
  for (auto _ : state) {
    if (!sqliteround(*q, st, ++round)) {
      state.SkipWithError("an update failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * kUpdates);
  sqlite3_finalize(st);
}
BENCHMARK(BM_Update_SQLite)->Unit(benchmark::kMillisecond);


}  // namespace
