// What a reader pays for a shared data file: exact finds by name and walks
// of the name index on a file of 20,000 people opened multi-user, beside the
// same on the same file opened single-user, with no other process at work.
// Every find and every step of a walk on the shared file holds the file
// still for its length (the data lock taken and given up, the header's write
// count looked at); the single-user file takes no lock.
//   Find   one exact find of a random name (the record read);
//   Walk   every record in name order (one step of the walk per record);
//   Read   one read of a random record by its position, outside any
//          transaction (the name and the code taken from the row), as a
//          row reads its record again.
// The file is made once in a folder of its own under the temporary folder
// (TMPDIR when set) and stays in the operating system's file cache.
// The peer is SQLite with the same 20,000 people (name, code, note; an index
// on the name), warm in its page cache (the default size holds them all):
// in the normal locking mode every statement of its own takes the file's
// shared lock and looks at the file's change counter, then gives the lock
// up, as a find on the shared file does; in the exclusive locking mode the
// lock is taken once and kept, as the single-user file needs none. Its find
// reads the name and the code of the row found (the native find reads the
// record without its note stored apart); its walk makes every row a person,
// as the native walk does, and is one statement, so it takes the lock once
// for the whole walk where the native walk takes it at every step. Its read
// by position is the row of a random rowid, its name and code read, one
// statement for each as each native read holds the file still by itself.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "data/tests/records_fixture.h"
#include "platform/tests/tempdir.h"

namespace {

using namespace rectest;

constexpr int32_t kPeople = 20000;

// The folder and the file of the run, made at first use and removed at exit.
struct peoplefile {
  std::string dir;
  std::string path;
  bool ok = false;
  peoplefile() {
    dir = maketempdir("zemra-bench-shared-");
    if (dir.empty()) return;
    path = dir + "/people.df1";
    dfile f;
    ok = f.create(path) == 0 && f.open(path, 0, 0, true) == 0 && f.insert(0, kPeople) == 0;
  }
  ~peoplefile() {
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  }
};

const peoplefile& people() {
  static peoplefile file;
  return file;
}

// The names both engines' finds look for, in the same random order.
const std::vector<std::string>& findnames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    std::mt19937 rng(5);
    for (int i = 0; i < 4096; ++i) v.push_back(personof(static_cast<int32_t>(rng() % kPeople)).name);
    return v;
  }();
  return names;
}

// The record numbers both engines' reads by position take, in the same
// random order (a record's number is its place in the order of insertion).
const std::vector<int32_t>& readnumbers() {
  static const std::vector<int32_t> numbers = [] {
    std::vector<int32_t> v;
    std::mt19937 rng(11);
    for (int i = 0; i < 4096; ++i) v.push_back(static_cast<int32_t>(rng() % kPeople));
    return v;
  }();
  return numbers;
}

// range(0): 1 opens the file multi-user, 0 single-user.
void BM_Find(benchmark::State& state) {
  const peoplefile& file = people();
  dfile f;
  if (!file.ok || f.open(file.path, static_cast<uchar>(state.range(0))) != 0) {
    state.SkipWithError("the file cannot be made or opened");
    return;
  }
  const std::vector<std::string>& names = findnames();
  size_t next = 0;
  for (auto _ : state) {
    if (f.findname(names[next++ & 4095]) != tqindex::kExact) {
      state.SkipWithError("a find was not exact");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Find)->ArgName("shared")->Arg(0)->Arg(1);

void BM_Walk(benchmark::State& state) {
  const peoplefile& file = people();
  dfile f;
  if (!file.ok || f.open(file.path, static_cast<uchar>(state.range(0))) != 0) {
    state.SkipWithError("the file cannot be made or opened");
    return;
  }
  const int32_t index = f.indexno(kName);
  for (auto _ : state) {
    int16_t end = 0;
    if (f.walk(index, true, end).size() != static_cast<size_t>(kPeople) || end != tqindex::kNone) {
      state.SkipWithError("the walk did not give every record");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * kPeople);
}
BENCHMARK(BM_Walk)->ArgName("shared")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Read(benchmark::State& state) {
  const peoplefile& file = people();
  dfile f;
  if (!file.ok || f.open(file.path, static_cast<uchar>(state.range(0))) != 0) {
    state.SkipWithError("the file cannot be made or opened");
    return;
  }
  // The position of every record, in the order of its number.
  std::vector<filptr> at;
  f.row->recset(0);
  for (int16_t r = f.slot->find(0, f.tr.get(), f.row.get(), 1, 1, nullptr, 0); r == 0;
       r = f.slot->find(2, f.tr.get(), f.row.get(), 1, 1, nullptr, 0))
    at.push_back(f.row->currpos());
  if (at.size() != static_cast<size_t>(kPeople)) {
    state.SkipWithError("the walk did not give every record");
    return;
  }
  const std::vector<int32_t>& numbers = readnumbers();
  size_t next = 0;
  for (auto _ : state) {
    const int32_t n = numbers[next++ & 4095];
    if (f.slot->readrec(f.tr.get(), f.row.get(), at[static_cast<size_t>(n)], 0) != 0 ||
        f.row->getlong(kCode) != n * 3) {
      state.SkipWithError("a read did not give its record");
      break;
    }
    benchmark::DoNotOptimize(f.text(kName));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Read)->ArgName("shared")->Arg(0)->Arg(1);

// The peer's database of the same people, made once beside the native file;
// each benchmark opens it in its locking mode. Empty when it cannot be made.
const std::string& sqlitepeople() {
  static const std::string path = [] {
    const peoplefile& file = people();
    if (!file.ok) return std::string();
    const std::string db = file.dir + "/people.db";
    sqlite3* h = nullptr;
    sqlite3_stmt* ins = nullptr;
    bool ok = sqlite3_open(db.c_str(), &h) == SQLITE_OK &&
              sqlite3_exec(h, "CREATE TABLE people(name TEXT, code INTEGER, note TEXT); BEGIN", nullptr, nullptr,
                           nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(h, "INSERT INTO people VALUES(?, ?, ?)", -1, &ins, nullptr) == SQLITE_OK;
    for (int32_t n = 0; ok && n < kPeople; ++n) {
      const person p = personof(n);
      sqlite3_bind_text(ins, 1, p.name.data(), static_cast<int>(p.name.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int(ins, 2, p.code);
      sqlite3_bind_text(ins, 3, p.note.data(), static_cast<int>(p.note.size()), SQLITE_TRANSIENT);
      ok = sqlite3_step(ins) == SQLITE_DONE && sqlite3_reset(ins) == SQLITE_OK;
    }
    sqlite3_finalize(ins);
    ok = ok && sqlite3_exec(h, "COMMIT; CREATE INDEX byname ON people(name)", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(h);
    return ok ? db : std::string();
  }();
  return path;
}

// The peer opened in the locking mode of range(0) (1 normal, 0 exclusive),
// with statement sql prepared; null when either fails.
struct sqlitepeer {
  sqlite3* db = nullptr;
  sqlite3_stmt* stmt = nullptr;
  sqlitepeer(bool shared, const char* sql) {
    const std::string& path = sqlitepeople();
    const char* mode = shared ? "PRAGMA locking_mode = NORMAL" : "PRAGMA locking_mode = EXCLUSIVE";
    if (path.empty() || sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, mode, nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
      sqlite3_finalize(stmt);
      stmt = nullptr;
    }
  }
  ~sqlitepeer() {
    sqlite3_finalize(stmt);
    sqlite3_close(db);
  }
  sqlitepeer(const sqlitepeer&) = delete;
  sqlitepeer& operator=(const sqlitepeer&) = delete;
};

void BM_Find_SQLite(benchmark::State& state) {
  sqlitepeer peer(state.range(0) != 0, "SELECT name, code FROM people WHERE name = ?");
  if (!peer.stmt) {
    state.SkipWithError("the database cannot be made or opened");
    return;
  }
  const std::vector<std::string>& names = findnames();
  size_t next = 0;
  for (auto _ : state) {
    const std::string& name = names[next++ & 4095];
    sqlite3_bind_text(peer.stmt, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
    if (sqlite3_step(peer.stmt) != SQLITE_ROW) {
      state.SkipWithError("a find found nothing");
      break;
    }
    benchmark::DoNotOptimize(sqlite3_column_text(peer.stmt, 0));
    benchmark::DoNotOptimize(sqlite3_column_int(peer.stmt, 1));
    sqlite3_reset(peer.stmt);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Find_SQLite)->ArgName("shared")->Arg(0)->Arg(1);

void BM_Read_SQLite(benchmark::State& state) {
  sqlitepeer peer(state.range(0) != 0, "SELECT name, code FROM people WHERE rowid = ?");
  if (!peer.stmt) {
    state.SkipWithError("the database cannot be made or opened");
    return;
  }
  const std::vector<int32_t>& numbers = readnumbers();
  size_t next = 0;
  for (auto _ : state) {
    const int32_t n = numbers[next++ & 4095];
    sqlite3_bind_int(peer.stmt, 1, n + 1);
    if (sqlite3_step(peer.stmt) != SQLITE_ROW || sqlite3_column_int(peer.stmt, 1) != n * 3) {
      state.SkipWithError("a read did not give its row");
      break;
    }
    benchmark::DoNotOptimize(sqlite3_column_text(peer.stmt, 0));
    sqlite3_reset(peer.stmt);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Read_SQLite)->ArgName("shared")->Arg(0)->Arg(1);

void BM_Walk_SQLite(benchmark::State& state) {
  sqlitepeer peer(state.range(0) != 0, "SELECT name, code, note FROM people ORDER BY name");
  if (!peer.stmt) {
    state.SkipWithError("the database cannot be made or opened");
    return;
  }
  for (auto _ : state) {
    std::vector<std::pair<int32_t, person>> out;
    int32_t row = 0;
    while (sqlite3_step(peer.stmt) == SQLITE_ROW) {
      const auto text = [&](int col) {
        return std::string(reinterpret_cast<const char*>(sqlite3_column_text(peer.stmt, col)),
                           static_cast<size_t>(sqlite3_column_bytes(peer.stmt, col)));
      };
      out.emplace_back(++row, person{text(0), sqlite3_column_int(peer.stmt, 1), text(2)});
    }
    sqlite3_reset(peer.stmt);
    if (out.size() != static_cast<size_t>(kPeople)) {
      state.SkipWithError("the walk did not give every row");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * kPeople);
}
BENCHMARK(BM_Walk_SQLite)->ArgName("shared")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
