// Copying a class of 240 method lines (24 methods of 10 lines, two class
// variables) under a new name in its library, beside SQLite doing the same
// record work: read the source class's row (its stored bytes, about the
// same size) and insert a new record of those bytes with the name, type,
// flags, dates, description and superclass columns, in one transaction on
// a file. Both sides write to a file in /tmp and sync at commit: the copy
// is one transaction of the library store (its flushes are counted), and
// SQLite runs one with synchronous FULL. The copy is deleted again outside
// the timing on both sides.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchengine.h"
#include "core/util/handle.h"
#include "core/value/fldval.h"
#include "platform/qfile.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/classdir.h"

namespace {

namespace fs = std::filesystem;
constexpr int kMethods = 24;
constexpr int kLinesPerMethod = 10;

std::string tmppath(const char* what) {
  return (fs::temp_directory_path() / ("zemra-bench-copy-" + std::to_string(::getpid()) + what)).string();
}

struct setup {
  std::unique_ptr<tqappfileStd> lib;
  int32_t source = 0;
  std::vector<uchar> rowbytes;  // the source's stored class bytes
  bool ready = false;
  const char* failed = "the engine";

  setup() {
    static benchengine::engine eng({{"cv_a", kNumber}});  // starts the engine once
    if (!eng.ready) return;
    failed = "the library";
    fs::remove(tmppath(".lbs"));
    lib = std::make_unique<tqappfileStd>();
    uchar converted = 0;
    if (lib->create(str255(tmppath(".lbs").c_str(), kCsetPlatform), filevref_struct{}, 0, converted) != 0) return;
    classdir dir(lib.get());
    if (dir.insert(str255("Big", kCsetNative), kFmtObject, source) != 0) return;
    failed = "the methods";
    const fmtref ref{lib.get(), source};
    for (int m = 0; m < kMethods; ++m) {
      std::string text;
      for (int l = 0; l < kLinesPerMethod; ++l)
        text += "Set pn to pn*" + std::to_string(l + 2) + "+" + std::to_string(m) + "\r";
      if (!benchengine::storemethod(ref, static_cast<short>(m), text, {{"pn", 1}})) return;
      instfmt view(ref);
      view.setsqnum(0, static_cast<short>(m));
      view.setseqnname(str255(("$m" + std::to_string(m)).c_str(), kCsetNative));
    }
    failed = "saving";
    if (lib->save(source, nullptr) != 0) return;
    dir.setdesc(source, str255("a class of 240 method lines", kCsetNative));
    ownedhandle h;
    if (lib->classbytes(source, h.h) != 0) return;
    rowbytes.assign(h.h.data(), h.h.data() + h.h.used());
    ready = true;
  }
};

setup& shared() {
  static setup s;
  return s;
}

void BM_CopyClass(benchmark::State& state) {
  setup& s = shared();
  if (!s.ready) return state.SkipWithError(s.failed);
  int i = 0;
  int64_t flushes = 0;
  for (auto _ : state) {
    fmtref ref{s.lib.get(), s.source};
    const int32_t before = qfile::flushcount();
    str255 name(("Copy" + std::to_string(i++)).c_str(), kCsetNative);
    if (ref.dofcmd(73, &name) != 0) return state.SkipWithError("copy failed");
    flushes += qfile::flushcount() - before;
    state.PauseTiming();
    if (ref.dofcmd(74, nullptr) != 0) return state.SkipWithError("delete failed");
    state.ResumeTiming();
  }
  state.counters["row_bytes"] = static_cast<double>(s.rowbytes.size());
  state.counters["flushes"] = benchmark::Counter(static_cast<double>(flushes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CopyClass)->Unit(benchmark::kMicrosecond);

void BM_SqliteCopyRow(benchmark::State& state) {
  setup& s = shared();
  if (!s.ready) return state.SkipWithError(s.failed);
  const std::string path = tmppath(".sqlite");
  fs::remove(path);
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return state.SkipWithError("no database");
  sqlite3_exec(db,
               "PRAGMA synchronous=FULL;"
               "CREATE TABLE classes(id INTEGER PRIMARY KEY, name TEXT UNIQUE COLLATE NOCASE, descr TEXT,"
               " type INTEGER, flags INTEGER, created BLOB, changed BLOB, super BLOB, task BLOB, item14 BLOB,"
               " row BLOB, rowlen INTEGER);",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* put = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO classes(name, descr, type, flags, row, rowlen) VALUES('Big', ?, 11, 0, ?, ?)", -1,
                     &put, nullptr);
  sqlite3_bind_text(put, 1, "a class of 240 method lines", -1, SQLITE_STATIC);
  sqlite3_bind_blob(put, 2, s.rowbytes.data(), static_cast<int>(s.rowbytes.size()), SQLITE_STATIC);
  sqlite3_bind_int(put, 3, static_cast<int>(s.rowbytes.size()));
  sqlite3_step(put);
  sqlite3_finalize(put);
  sqlite3_stmt* copy = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO classes(name, descr, type, flags, created, changed, super, task, item14, row,"
                     " rowlen) SELECT ?, descr, type, flags & 24, created, changed, super, task, item14, row, rowlen"
                     " FROM classes WHERE name = 'Big'",
                     -1, &copy, nullptr);
  sqlite3_stmt* del = nullptr;
  sqlite3_prepare_v2(db, "DELETE FROM classes WHERE name = ?", -1, &del, nullptr);
  int i = 0;
  for (auto _ : state) {
    const std::string name = "Copy" + std::to_string(i++);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_bind_text(copy, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(copy) != SQLITE_DONE) return state.SkipWithError("copy failed");
    sqlite3_reset(copy);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    state.PauseTiming();
    sqlite3_bind_text(del, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(del);
    sqlite3_reset(del);
    state.ResumeTiming();
  }
  sqlite3_finalize(copy);
  sqlite3_finalize(del);
  sqlite3_close(db);
  fs::remove(path);
}
BENCHMARK(BM_SqliteCopyRow)->Unit(benchmark::kMicrosecond);

}  // namespace
