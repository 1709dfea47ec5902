// The built-in SQL engine beside SQLite, the same statements over the same
// data in disk files of this run (a folder of its own under TMPDIR):
//   people  1,000,000 rows: id (indexed, 1..N), grp (0..999), amount, name
//   dims     1,000 rows: id (indexed), label
//   facts   100,000 rows: id, dimid (1..1000), qty
// Both sides compile each statement once and execute it with bound values
// (the engine: parsed once, run through call 3, rows fetched with calls 4
// and 5, its compiled query kept between runs as SQLite keeps its prepared
// statement; SQLite: prepared once, bound, stepped), read every value of
// every row, and produce the same count and sum, checked once before the
// timing. SQLite runs in exclusive locking mode with a page cache of as
// much memory as the engine's block cache holds in all (bench/
// benchlitecache.h; each statement reports both sides' and what SQLite's
// holds at its end: ours_cache_kB, peer_cache_kB, peer_cache_used_kB), the engine's data file is opened for this program alone; neither
// side syncs at commit: SQLite with synchronous=OFF, the engine with its
// group's flush off and the method stack's flush setting off (it is on by
// default, and either one makes a commit sync its file and journal).
// Each statement also reports the kB each side hands to write calls per
// batch, its journal included (ours_written_kb, peer_written_kb).
// The engine copies blocks its cache lacks from a mapping of its file, and
// SQLite maps its file too (mmap_size past the file's size, read back: a
// SQLite that keeps another size stops the run before any timing).
//   PointSelect   1,000 selects of one row by its indexed id.
//   RangeSelect   id BETWEEN x AND x + 9,999: 10,000 rows (1%).
//   Join          facts x dims on dimid = id: 100,000 rows.
//   LargeJoin     facts x small on id = id (small indexed on id): two
//                 tables of 100,000 rows, 100,000 rows out.
//   FilteredCount COUNT(*) of the quarter of small's 100,000 rows with
//                 grp < 250 (no index on grp: both sides scan).
//   GroupBy       grp, COUNT(*), SUM(amount) over 1,000,000 rows.
//   OrderBy       id, amount ordered by amount: 1,000,000 rows.
//   BulkInsert    INSERT INTO copy SELECT ... of 100,000 rows, into an
//                 empty table (emptied, untimed, before each batch).
//   Delete10      DELETE of the 10% of a 100,000-row table with grp < 100
//                 (the table filled afresh, untimed, before each batch).

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchlitecache.h"
#include "bench/benchlitemap.h"
#include "bench/benchpair.h"
#include "bench/benchwritten.h"
#include "core/data/crbtype.h"
#include "core/iface/gmvars.h"
#include "core/iface/tqtrans.h"
#include "core/text/strxxx.h"
#include "data/dbase.h"
#include "data/dmanager.h"
#include "data/tqslot.h"
#include "platform/tests/tempdir.h"
#include "sql/engine/sqlengine.h"
#include "sql/engine/sqlhandlers.h"
#include "sql/engine/sqlparse.h"

namespace {

constexpr int32_t kPeople = 1000000;
constexpr int32_t kDim = 1000;
constexpr int32_t kFacts = 100000;
constexpr int32_t kGroups = 1000;
constexpr int32_t kPoints = 1000;
constexpr int32_t kRange = 10000;
constexpr int kRounds = 3;

int32_t grpof(int32_t i) { return static_cast<int32_t>((static_cast<int64_t>(i) * 7919) % kGroups); }
int32_t amountof(int32_t i) { return static_cast<int32_t>((static_cast<int64_t>(i) * 48271) % 100000); }
std::string nameof(int32_t i) {
  char b[24];
  std::snprintf(b, sizeof b, "person %07d", static_cast<int>(i));
  return b;
}

struct total {
  int64_t rows = 0;
  int64_t sum = 0;
  bool operator==(const total& o) const { return rows == o.rows && sum == o.sum; }
};

// Adds a value to the sum: numbers as they are, texts by their length.
void addvalue(total& t, fldval& v) {
  if (v.isnull()) return;
  if (v.gettype() == kCharacter) {
    uchar* p = nullptr;
    int32_t n = 0;
    hptrlock lock;
    uchar cs = 0;
    v.getchar(p, n, lock, cs, 0);
    t.sum += n;
    return;
  }
  double x = 0;
  short dp = 0;
  v.getnum(x, dp);
  t.sum += static_cast<int64_t>(x);
}

// --- the engine's side ---

class engineside {
 public:
  engineside(const std::string& folder) {
    path_ = folder + "/engine.df";
    tqclient* c = nullptr;
    if (dmConnect(c)) return;
    if (dmCreateDbase(c, str255(path_.c_str(), kCsetPlatform), filevref_struct{}, 0, 0, nullptr)) return;
    dmDisconnect(c);
    group_.multiuser = 0;  // a file of this program alone, as SQLite's exclusive mode
    threadGMvars::current().flushdata = 0;  // commits do not sync, as SQLite's synchronous=OFF
    sqlsetgroup(&group_);
    if (CallBackSQL(kSqlLogon, const_cast<char*>(path_.c_str()))) return;
    ok_ = step(exec("CREATE TABLE people (id INTEGER, grp INTEGER, amount INTEGER, name CHAR(20))")) &&
          step(exec("CREATE TABLE dims (id INTEGER, label CHAR(20))")) &&
          step(exec("CREATE TABLE facts (id INTEGER, dimid INTEGER, qty INTEGER)")) &&
          step(exec("CREATE TABLE copy (id INTEGER, grp INTEGER, amount INTEGER, name CHAR(20))")) &&
          step(exec("CREATE TABLE small (id INTEGER, grp INTEGER, amount INTEGER, name CHAR(20))")) &&
          step(exec("CREATE TABLE victims (id INTEGER, grp INTEGER, amount INTEGER, name CHAR(20))")) &&
          step(fill("people", kPeople, 4)) && step(fill("dims", kDim, 2)) && step(fill("facts", kFacts, 3)) &&
          step(fill("small", kFacts, 4)) && step(exec("CREATE INDEX peopleid ON people (id)")) &&
          step(exec("CREATE INDEX dimsid ON dims (id)")) && step(exec("CREATE INDEX smallid ON small (id)"));
  }
  int failedstep() const { return step_; }
  ~engineside() { sqlsetgroup(nullptr); }
  bool ok() const { return ok_; }

  // One prepared statement.
  struct statement {
    sqlptr tree = 0;
    sqlmemlist* mem = nullptr;
    ~statement() { disposeparsemem(mem); }
  };
  bool prepare(const std::string& sql, statement& s) {
    return DoParse(sql.data(), static_cast<int32_t>(sql.size()), &s.tree, &s.mem, nullptr) == 0;
  }
  // Runs it with binds, reading every value of every row into t.
  bool run(statement& s, const std::vector<int32_t>& binds, total& t) {
    sqlbinds area;
    area.vars.resize(binds.size());
    for (size_t i = 0; i < binds.size(); ++i) area.vars[i].setlong(binds[i]);
    statementInfo info;
    info.tree = s.tree;
    info.zemraDA = sqlregister(&area);
    bool good = CallBackSQL(kSqlStatement, &info) == 0;
    if (good && info.handle) {
      sqlrowvars vars;
      sqlFetchRecord f;
      f.handle = info.handle;
      f.sqlda = sqlregister(&vars);
      short r = CallBackSQL(kSqlFetchFirst, &f);
      for (; r == 0; r = CallBackSQL(kSqlFetchNext, &f)) {
        ++t.rows;
        for (fldval* v : vars.vars) addvalue(t, *v);
      }
      good = f.endOfData == 1;
      sqlunregister(f.sqlda);
      CallBackSQL(kSqlEndStatement, reinterpret_cast<void*>(static_cast<uintptr_t>(info.handle)));
    } else if (good) {
      t.rows += info.rows;
    }
    sqlunregister(info.zemraDA);
    return good;
  }
  bool exec(const std::string& sql) {
    statement s;
    total t;
    return prepare(sql, s) && run(s, {}, t);
  }

 private:
  // Fills a table through the data file's slot in one transaction (the
  // engine's INSERT would make a transaction per row).
  bool fill(const char* table, int32_t rows, int columns) {
    tqdbase* db = sqlexec::currentdbase();
    auto tr = sqlexec::newtrans();
    str255 name(table, kCsetNative);
    tqslot* slot = db->getslot(tr.get(), name, 1, 1);
    if (!slot || tr->start(1)) return false;
    short err = 0;
    crbtype row(tr.get(), slot, err, nullptr);
    row.setrowkind(0);
    for (int32_t i = 0; i < rows && !err; ++i) {
      row.recset(0);
      fldval v;
      v.setlong(i + 1);
      row.putfval(1, v);
      if (columns == 2) {
        const std::string s = "label " + std::to_string(i + 1);
        v.setchar(kCsetNative, reinterpret_cast<const uchar*>(s.data()), static_cast<int32_t>(s.size()), 0);
        row.putfval(2, v);
      } else if (columns == 3) {
        v.setlong(i % kDim + 1);
        row.putfval(2, v);
        v.setlong(i % 7);
        row.putfval(3, v);
      } else {
        v.setlong(grpof(i));
        row.putfval(2, v);
        v.setlong(amountof(i));
        row.putfval(3, v);
        const std::string s = nameof(i);
        v.setchar(kCsetNative, reinterpret_cast<const uchar*>(s.data()), static_cast<int32_t>(s.size()), 0);
        row.putfval(4, v);
      }
      err = slot->insert(tr.get(), &row, 0, 0);
    }
    return sqlexec::endtrans(tr.get(), err) == 0;
  }

  bool step(bool good) {
    if (good) ++step_;
    return good;
  }

  std::string path_;
  sqlgroup group_;
  bool ok_ = false;
  int step_ = 0;
};

// --- SQLite's side ---

class liteside {
 public:
  liteside(const std::string& folder) {
    if (sqlite3_open((folder + "/lite.db").c_str(), &db_) != SQLITE_OK) return;
    ok_ = exec("PRAGMA locking_mode=EXCLUSIVE") && benchlite::setcache(db_) && exec("PRAGMA synchronous=OFF") &&
          benchlite::mapfile(db_) &&
          exec("CREATE TABLE people (id INTEGER, grp INTEGER, amount INTEGER, name CHAR(20))") &&
          exec("CREATE TABLE dims (id INTEGER, label CHAR(20))") &&
          exec("CREATE TABLE facts (id INTEGER, dimid INTEGER, qty INTEGER)") &&
          exec("CREATE TABLE copy (id INTEGER, grp INTEGER, amount INTEGER, name CHAR(20))") &&
          exec("CREATE TABLE small (id INTEGER, grp INTEGER, amount INTEGER, name CHAR(20))") &&
          exec("CREATE TABLE victims (id INTEGER, grp INTEGER, amount INTEGER, name CHAR(20))") &&
          fill("people", kPeople, 4) && fill("dims", kDim, 2) && fill("facts", kFacts, 3) && fill("small", kFacts, 4) &&
          exec("CREATE INDEX peopleid ON people (id)") && exec("CREATE INDEX dimsid ON dims (id)") &&
          exec("CREATE INDEX smallid ON small (id)");
  }
  ~liteside() {
    if (db_) sqlite3_close(db_);
  }
  bool ok() const { return ok_; }
  sqlite3* handle() const { return db_; }
  bool exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
  sqlite3_stmt* prepare(const char* sql) {
    sqlite3_stmt* s = nullptr;
    return sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) == SQLITE_OK ? s : nullptr;
  }
  static bool run(sqlite3_stmt* s, const std::vector<int32_t>& binds, total& t) {
    for (size_t i = 0; i < binds.size(); ++i) sqlite3_bind_int(s, static_cast<int>(i) + 1, binds[i]);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      ++t.rows;
      for (int c = 0; c < sqlite3_column_count(s); ++c) {
        const int type = sqlite3_column_type(s, c);
        if (type == SQLITE_TEXT) t.sum += sqlite3_column_bytes(s, c);
        else if (type != SQLITE_NULL) t.sum += sqlite3_column_int64(s, c);
      }
    }
    if (sqlite3_column_count(s) == 0) t.rows += sqlite3_changes(sqlite3_db_handle(s));
    sqlite3_reset(s);
    return rc == SQLITE_DONE;
  }

 private:
  bool fill(const char* table, int32_t rows, int columns) {
    std::string q = std::string("INSERT INTO ") + table + " VALUES (?" + std::string(columns > 1 ? ", ?" : "") +
                    (columns > 2 ? ", ?" : "") + (columns > 3 ? ", ?" : "") + ")";
    sqlite3_stmt* s = prepare(q.c_str());
    bool good = s && exec("BEGIN");
    for (int32_t i = 0; good && i < rows; ++i) {
      sqlite3_bind_int(s, 1, i + 1);
      if (columns == 2) {
        const std::string l = "label " + std::to_string(i + 1);
        sqlite3_bind_text(s, 2, l.c_str(), -1, SQLITE_TRANSIENT);
      } else if (columns == 3) {
        sqlite3_bind_int(s, 2, i % kDim + 1);
        sqlite3_bind_int(s, 3, i % 7);
      } else {
        sqlite3_bind_int(s, 2, grpof(i));
        sqlite3_bind_int(s, 3, amountof(i));
        const std::string n = nameof(i);
        sqlite3_bind_text(s, 4, n.c_str(), -1, SQLITE_TRANSIENT);
      }
      good = sqlite3_step(s) == SQLITE_DONE;
      sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    return good && exec("COMMIT");
  }
  sqlite3* db_ = nullptr;
  bool ok_ = false;
};

struct sides {
  sides() : folder(maketempdir("zemra-bench-sql-")), ours(folder), peer(folder) {}
  ~sides() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  std::string folder;
  engineside ours;
  liteside peer;
};

sides* both() {
  static std::unique_ptr<sides> s = [] {
    auto p = std::make_unique<sides>();
    if (!p->ours.ok()) std::fprintf(stderr, "the engine's data cannot be made (step %d)\n", p->ours.failedstep());
    if (!p->peer.ok()) std::fprintf(stderr, "SQLite's data cannot be made\n");
    return p->ours.ok() && p->peer.ok() ? std::move(p) : std::unique_ptr<sides>();
  }();
  return s.get();
}

// Times one statement on both sides, run `times` times per batch with the
// binds that `bindsof` gives for each run.
template <typename Binds, typename Setup = bool (*)(bool)>
void pair(benchmark::State& state, const std::string& ours, const char* peer, int times, Binds bindsof,
          Setup setup = benchpair::nosetup) {
  sides* s = both();
  if (!s) return state.SkipWithError("cannot make the data");
  engineside::statement st;
  sqlite3_stmt* ps = s->peer.prepare(peer);
  if (!s->ours.prepare(ours, st) || !ps) return state.SkipWithError("cannot prepare");
  total a, b;
  auto runours = [&]() {
    a = {};
    for (int i = 0; i < times; ++i)
      if (!s->ours.run(st, bindsof(i), a)) return false;
    return true;
  };
  auto runpeer = [&]() {
    b = {};
    for (int i = 0; i < times; ++i)
      if (!liteside::run(ps, bindsof(i), b)) return false;
    return true;
  };
  if (!setup(true) || !runours() || !setup(false) || !runpeer() || !(a == b) || a.rows == 0) {
    sqlite3_finalize(ps);
    return state.SkipWithError("the two sides differ");
  }
  // The bytes each side hands to write calls per batch, its journal
  // included (the untimed first batch counted with the timed ones). They
  // are read between the batches, outside their timing (a read of the
  // count takes some microseconds, much of a short batch): every batch
  // follows a setup, which marks the count after its own work, and the
  // next setup (or the end) gives the batch what was written since.
  int64_t written[2] = {0, 0};
  int batches[2] = {0, 0};
  int ran = -1;  // the side whose batch follows the mark: 0 ours, 1 the peer's; -1 none
  int64_t mark = 0;
  const auto settle = [&] {
    if (ran < 0) return;
    written[ran] += benchio::writtenbytes() - mark;
    ++batches[ran];
    ran = -1;
  };
  const auto setupcounted = [&](bool oursnow) {
    settle();
    if (!setup(oursnow)) return false;
    mark = benchio::writtenbytes();
    ran = oursnow ? 0 : 1;
    return true;
  };
  benchpair::alternate(state, kRounds, runours, runpeer, setupcounted);
  settle();
  state.counters["rows"] = static_cast<double>(a.rows);
  const auto perbatch = [](int64_t bytes, int count) {
    return count ? static_cast<double>(bytes) / count / benchlite::kKib : 0.0;
  };
  state.counters["ours_written_kb"] = perbatch(written[0], batches[0]);
  state.counters["peer_written_kb"] = perbatch(written[1], batches[1]);
  benchlite::cachecounters(state, s->peer.handle());
  sqlite3_finalize(ps);
}

std::vector<int32_t> none(int) { return {}; }

void BM_PointSelect(benchmark::State& state) {
  pair(state, "SELECT name, amount FROM people WHERE id = [][]", "SELECT name, amount FROM people WHERE id = ?",
       kPoints, [](int i) { return std::vector<int32_t>{static_cast<int32_t>((int64_t{i} * 104729) % kPeople + 1)}; });
}

void BM_RangeSelect(benchmark::State& state) {
  pair(state, "SELECT id, amount FROM people WHERE id BETWEEN [][] AND [][]",
       "SELECT id, amount FROM people WHERE id BETWEEN ? AND ?", 1,
       [](int) { return std::vector<int32_t>{500000, 500000 + kRange - 1}; });
}

void BM_Join(benchmark::State& state) {
  pair(state, "SELECT f.id, d.label FROM facts f, dims d WHERE f.dimid = d.id",
       "SELECT f.id, d.label FROM facts f, dims d WHERE f.dimid = d.id", 1, none);
}

void BM_LargeJoin(benchmark::State& state) {
  pair(state, "SELECT f.qty, s.amount FROM facts f, small s WHERE f.id = s.id",
       "SELECT f.qty, s.amount FROM facts f, small s WHERE f.id = s.id", 1, none);
}

void BM_FilteredCount(benchmark::State& state) {
  pair(state, "SELECT COUNT(*) FROM small WHERE grp < 250", "SELECT COUNT(*) FROM small WHERE grp < 250", 1, none);
}

void BM_GroupBy(benchmark::State& state) {
  pair(state, "SELECT grp, COUNT(*), SUM(amount) FROM people GROUP BY grp",
       "SELECT grp, COUNT(*), SUM(amount) FROM people GROUP BY grp", 1, none);
}

void BM_OrderBy(benchmark::State& state) {
  pair(state, "SELECT id, amount FROM people ORDER BY amount", "SELECT id, amount FROM people ORDER BY amount", 1,
       none);
}

void BM_BulkInsert(benchmark::State& state) {
  // The copy emptied before each batch.
  auto empty = [](bool oursnow) {
    sides* s = both();
    return oursnow ? s->ours.exec("DELETE FROM copy") : s->peer.exec("DELETE FROM copy");
  };
  pair(state, "INSERT INTO copy SELECT id, grp, amount, name FROM small",
       "INSERT INTO copy SELECT id, grp, amount, name FROM small", 1, none, empty);
}

void BM_Delete10(benchmark::State& state) {
  // A fresh copy of the 100,000 rows before each batch.
  auto fresh = [](bool oursnow) {
    sides* s = both();
    const char* del = "DELETE FROM victims";
    const char* put = "INSERT INTO victims SELECT id, grp, amount, name FROM small";
    return oursnow ? s->ours.exec(del) && s->ours.exec(put) : s->peer.exec(del) && s->peer.exec(put);
  };
  pair(state, "DELETE FROM victims WHERE grp < 100", "DELETE FROM victims WHERE grp < 100", 1, none, fresh);
}

BENCHMARK(BM_PointSelect)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RangeSelect)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Join)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LargeJoin)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FilteredCount)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_GroupBy)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OrderBy)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BulkInsert)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Delete10)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
