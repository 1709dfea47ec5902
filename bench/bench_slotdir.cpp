// Opening a data file and describing every stored table in it, beside
// SQLite doing the same for a database of the same tables, in the same run:
//   Native  open a data file of 40 slots (each of six fields, one of them
//           indexed, a few records), walk the slot directory and for every
//           slot read its description (name, field count, record count,
//           lengths, blocks, index count) and a copy of its record
//           definition, then close the file;
//   SQLite  open a database of 40 tables of the same six columns (each
//           with an index on the same column and the same records), walk
//           sqlite_master and for every table read its columns
//           (PRAGMA table_info) and its indexes (PRAGMA index_list), then
//           close the database.
// Both read their directory through their own catalogue: the native slot
// directory and index directory, SQLite's schema table. Neither changes
// anything. A file of its own for each engine, made once outside the timing.
// NativeShared opens the data file for sharing with other processes (none
// is there): each question then takes the file's lock and reads its write
// count, as SQLite in its normal locking mode does for each statement.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "data/dbase.h"
#include "data/dfengine.h"
#include "data/dmanager.h"
#include "data/tqslot.h"
#include "platform/tests/tempdir.h"

#include <sqlite3.h>

namespace {

constexpr int kTables = 40;
constexpr int kRecordsEach = 5;


void removefolder(const std::string& folder) {
  if (folder.empty()) return;
  std::string cmd = "rm -rf '" + folder + "'";
  (void)!std::system(cmd.c_str());
}

std::string tablename(int i) { return "table" + std::to_string(i); }

// ---------------------------------------------------------------------------
// The native engine

tqclient* nativeclient() {
  static tqclient* client = [] {
    tqclient* c = nullptr;
    return dmConnect(c) == 0 ? c : nullptr;
  }();
  return client;
}

void addfield(rdeftype& d, short n, const char* name, ffttype t, int32_t length) {
  finfotype f;
  f.type = t;
  f.length = length;
  d.setname(n, str255(name, kCsetNative));
  d.setfinfo(n, f);
}

// The six fields of every table: a key (integer, indexed), a name, an
// amount, a date, a city and a note.
rdeftype* tabledef() {
  short err = 0;
  auto* d = new rdeftype(err);
  addfield(*d, 1, "key", kInteger, 0);
  addfield(*d, 2, "name", kCharacter, 30);
  addfield(*d, 3, "amount", kNumber, 0);
  addfield(*d, 4, "date", kDate, 0);
  addfield(*d, 5, "city", kCharacter, 20);
  addfield(*d, 6, "note", kCharacter, 100);
  d->setind(1, 1, 0, 0, 0, 0, 0);
  d->buildnameind();
  return d;
}

// The data file, made once; its path (empty when it could not be made).
const std::string& nativepath() {
  static const std::string path = []() -> std::string {
    static const std::string folder = maketempdir("bench-slotdir-");
    std::atexit([] { removefolder(folder); });
    tqclient* client = nativeclient();
    if (folder.empty() || !client) return {};
    const std::string p = folder + "/data.df";
    const str255 name(p.c_str(), kCsetPlatform);
    if (dmCreateDbase(client, name, filevref_struct{}, 0, 0, nullptr) != 0) return {};
    tqdbase* db = nullptr;
    if (gman->adddbase(client, db, name, filevref_struct{}, 0, 0, 0, nullptr) != 0) return {};
    bool good = true;
    {
      tqtrans tr(gman, client, nullptr, nullptr);
      rdeftype* def = tabledef();
      for (int t = 0; t < kTables && good; ++t) {
        str255 slotname(tablename(t).c_str(), kCsetNative);
        tqslot* slot = db->newslot(&tr, slotname, def, 0, 0);
        if (!slot) {
          good = false;
          break;
        }
        short err = 0;
        crbtype row(&tr, slot, err, nullptr);
        tr.start(0);
        for (int r = 0; r < kRecordsEach && !err; ++r) {
          row.recset(0);
          fldval v;
          v.setlong(r + 1);
          row.putfval(1, v);
          fldval s;
          const std::string text = "name " + std::to_string(r);
          s.setchar(kCsetNative, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()), 0);
          row.putfval(2, s);
          if (slot->insert(&tr, &row, 0, 0)) good = false;
        }
        if (tr.finish(1, 0, 0)) good = false;
        if (err) good = false;
      }
      delete def;
    }
    gman->deldbase(db, 0);
    return good ? p : std::string();
  }();
  return path;
}

// Opens the file (for sharing with others, or not), describes every slot,
// closes it; the fields counted.
int64_t nativedescribe(const std::string& path, bool shared) {
  tqclient* client = nativeclient();
  const str255 name(path.c_str(), kCsetPlatform);
  tqdbase* db = nullptr;
  if (gman->adddbase(client, db, name, filevref_struct{}, shared ? 1 : 0, 0, 0, nullptr) != 0 || !db) return -1;
  int64_t total = 0;
  {
    tqtrans tr(gman, client, nullptr, nullptr);
    int32_t n = 0;
    while (db->nextslot(&tr, n)) {
      str255 slotname;
      int32_t fields, records, average, maximum, blocks;
      uchar system, unique;
      db->getslotinfo(&tr, n, slotname, fields, records, average, maximum, blocks, system, unique);
      rdeftype* def = nullptr;
      db->getslotffmt(&tr, n, def);
      total += fields + records + (def ? def->fldcnt() : 0);
      delete def;
    }
  }
  gman->deldbase(db, 0);
  return total;
}

void nativeopendescribe(benchmark::State& state, bool shared) {
  const std::string& path = nativepath();
  if (path.empty()) {
    state.SkipWithError("the data file could not be made");
    return;
  }
  for (auto _ : state) {
    const int64_t total = nativedescribe(path, shared);
    if (total < 0) {
      state.SkipWithError("the data file did not open");
      return;
    }
    benchmark::DoNotOptimize(total);
  }
  state.counters["tables"] = kTables;
}
void BM_NativeOpenDescribe(benchmark::State& state) { nativeopendescribe(state, false); }
BENCHMARK(BM_NativeOpenDescribe)->Unit(benchmark::kMicrosecond);
void BM_NativeSharedOpenDescribe(benchmark::State& state) { nativeopendescribe(state, true); }
BENCHMARK(BM_NativeSharedOpenDescribe)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------
// SQLite


const std::string& sqlitepath() {
  static const std::string path = []() -> std::string {
    static const std::string folder = maketempdir("bench-slotdir-sqlite-");
    std::atexit([] { removefolder(folder); });
    if (folder.empty()) return {};
    const std::string p = folder + "/data.db";
    sqlite3* db = nullptr;
    if (sqlite3_open(p.c_str(), &db) != SQLITE_OK) return {};
    std::string sql = "BEGIN;";
    for (int t = 0; t < kTables; ++t) {
      const std::string name = tablename(t);
      sql += "CREATE TABLE " + name +
             " (key INTEGER, name TEXT, amount REAL, date TEXT, city TEXT, note TEXT);"
             "CREATE INDEX " + name + "_key ON " + name + " (key);";
      for (int r = 0; r < kRecordsEach; ++r)
        sql += "INSERT INTO " + name + " (key, name) VALUES (" + std::to_string(r + 1) + ", 'name " +
               std::to_string(r) + "');";
    }
    sql += "COMMIT;";
    const bool good = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return good ? p : std::string();
  }();
  return path;
}

int64_t sqlitedescribe(const std::string& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return -1;
  }
  int64_t total = 0;
  sqlite3_stmt* tables = nullptr;
  sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid", -1, &tables, nullptr);
  while (tables && sqlite3_step(tables) == SQLITE_ROW) {
    const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(tables, 0));
    for (const char* pragma : {"PRAGMA table_info(", "PRAGMA index_list("}) {
      sqlite3_stmt* st = nullptr;
      const std::string sql = std::string(pragma) + name + ")";
      if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW) ++total;
      sqlite3_finalize(st);
    }
  }
  sqlite3_finalize(tables);
  sqlite3_close(db);
  return total;
}

void BM_SqliteOpenDescribe(benchmark::State& state) {
  const std::string& path = sqlitepath();
  if (path.empty()) {
    state.SkipWithError("the database could not be made");
    return;
  }
  for (auto _ : state) {
    const int64_t total = sqlitedescribe(path);
    if (total < 0) {
      state.SkipWithError("the database did not open");
      return;
    }
    benchmark::DoNotOptimize(total);
  }
  state.counters["tables"] = kTables;
}
BENCHMARK(BM_SqliteOpenDescribe)->Unit(benchmark::kMicrosecond);


}  // namespace
