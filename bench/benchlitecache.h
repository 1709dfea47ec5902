#pragma once
// The one cache rule of the benchmarks that pair a data file with SQLite:
// SQLite's page cache gets as much memory as the data manager's block cache
// holds in all (kCacheMemory), and each pairing reports what each side has.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "data/dmanager.h"

namespace benchlite {

inline constexpr int64_t kKib = 1024;

// The pages a calibration fills: enough that the cache's fixed part is a
// small share of its bytes.
inline constexpr int kCalibrationPages = 256;

// The bytes SQLite's cache holds for db now, or -1 when unknown.
inline int64_t cacheused(sqlite3* db) {
  int current = 0;
  int highest = 0;
  if (sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_USED, &current, &highest, 0) != SQLITE_OK) return -1;
  return current;
}

// A number a statement of one column returns for db, or -1.
inline int64_t pragmavalue(sqlite3* db, const char* sql) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) return -1;
  const int64_t value = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
  sqlite3_finalize(s);
  return value;
}

// The bytes of cache one page of pagesize costs, as SQLite counts them
// (SQLITE_DBSTATUS_CACHE_USED: the page, its bookkeeping and the
// allocator's rounding), read from a database in memory, whose pages all
// stay cached, filled with kCalibrationPages pages; -1 when it fails. The
// cache's fixed part is counted in, so the cost is rather high than low.
// It is found once for each page size: a pairing that opens its database
// in the timing (the open and close cycles) must not time it.
// cache_size in kilobytes is not used: SQLite divides them by its own
// estimate of a page's cost, which is below this one, and so held 2.5%
// more than the kilobytes asked for.
inline int64_t pagecost(int64_t pagesize) {
  static std::map<int64_t, int64_t> found;
  if (const auto it = found.find(pagesize); it != found.end()) return it->second;
  sqlite3* db = nullptr;
  int64_t cost = -1;
  const std::string size = "PRAGMA page_size = " + std::to_string(pagesize);
  const std::string row = "INSERT INTO t VALUES(zeroblob(" + std::to_string(pagesize / 2) + "))";
  const auto exec = [&](const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; };
  if (sqlite3_open(":memory:", &db) == SQLITE_OK && exec(size.c_str()) && exec("CREATE TABLE t(b BLOB)")) {
    bool ok = true;
    while (ok && pragmavalue(db, "PRAGMA page_count") < kCalibrationPages) ok = exec(row.c_str());
    const int64_t pages = pragmavalue(db, "PRAGMA page_count");
    const int64_t used = cacheused(db);
    if (ok && pages > 0 && used > 0) cost = (used + pages - 1) / pages;
  }
  sqlite3_close(db);
  if (cost > 0) found[pagesize] = cost;
  return cost;
}

// The pages of SQLite's cache for db: as many as kCacheMemory pays for at
// the cost of a page of db's size; -1 when it cannot be found.
inline int64_t cachepages(sqlite3* db) {
  const int64_t cost = pagecost(pragmavalue(db, "PRAGMA page_size"));
  return cost > 0 ? kCacheMemory / cost : -1;
}

// Sets SQLite's page cache by the rule (after db's page size is set):
// false, with the reason on stderr, when it cannot be.
inline bool setcache(sqlite3* db) {
  const int64_t pages = cachepages(db);
  const std::string set = "PRAGMA cache_size = " + std::to_string(pages);
  if (pages > 0 && sqlite3_exec(db, set.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  std::fprintf(stderr, "SQLite's cache cannot be set to %lld bytes (\"%s\"): %s\n",
               static_cast<long long>(kCacheMemory), set.c_str(), sqlite3_errmsg(db));
  return false;
}

// Reports each side's cache memory on state; with db, also what SQLite's
// cache holds now, said on stderr when it is past our side's memory (the
// pairing would then not be like for like).
inline void cachecounters(benchmark::State& state, sqlite3* db = nullptr) {
  state.counters["ours_cache_kB"] = static_cast<double>(kCacheMemory) / kKib;
  if (!db) return;
  const int64_t pages = pragmavalue(db, "PRAGMA cache_size");
  state.counters["peer_cache_pages"] = static_cast<double>(pages);
  state.counters["peer_cache_kB"] = static_cast<double>(pages * pagecost(pragmavalue(db, "PRAGMA page_size"))) / kKib;
  const int64_t used = cacheused(db);
  state.counters["peer_cache_used_kB"] = static_cast<double>(used) / kKib;
  if (used > kCacheMemory)
    std::fprintf(stderr, "SQLite's cache holds %lld bytes, past the %lld of ours\n", static_cast<long long>(used),
                 static_cast<long long>(kCacheMemory));
}

}  // namespace benchlite
