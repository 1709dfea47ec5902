// SQL channels over the built-in engine beside SQLite's C API, the same
// work on the same rows in disk files of this run (a folder of its own
// under TMPDIR): t (n INTEGER, s CHAR(40)).
//   Insert    10,000 INSERTs with two bind variables, in 10 rounds of
//             1,000 per side (the table emptied, untimed, before each
//             batch). Every INSERT is a commit that reaches the disk on both
//             sides (on a shared disk some 2.5 ms ours, 1.2 ms SQLite's), so
//             100,000 a side took over 400 s. Ours: one statement prepared
//             once on a channel, its bind variables two class variables set
//             before each execute (the channel's bind descriptor carries
//             them to the engine's own SQL external, which hands them to the
//             engine). SQLite: one statement prepared once, bound and stepped
//             for each row.
//   Retrieve  100,000 rows of two columns into a list, 3 rounds per side.
//             Ours: the statement run on the channel and retrieved into a
//             list variable (a fetch through the external for each row, each
//             value copied into the list's line). SQLite: the statement
//             stepped, each row's two values made values and put into the
//             cells of a list of the same columns.
// Locking and durability: both files are shared with other processes. Each
// of our statements is a transaction of its own, its rollback journal
// synced, the data file's segments not synced at commit (the engine's
// group does not flush); SQLite commits every INSERT on its own in its
// rollback journal mode with synchronous=NORMAL (the journal synced, the
// database not synced at every commit). Both sides read every value of
// every row, checked once before the timing.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/benchengine.h"
#include "bench/benchpair.h"
#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/iface/dmc.h"
#include "core/iface/dmvars.h"
#include "core/iface/gmvars.h"
#include "core/iface/tqtrans.h"
#include "data/dmanager.h"
#include "data/vartables.h"
#include "platform/tests/tempdir.h"
#include "sql/channels/sqlchan.h"

namespace {

constexpr int32_t kInsertBatch = 1000;
constexpr int kInsertRounds = 10;
constexpr int32_t kRows = 100000;
constexpr int kRetrieveRounds = 3;

// The rows of r: n from 0 to kRows - 1, made by doubling one row (the
// same statements on both sides).
std::string fillstatements(const char* line = "sql 478 {", const char* end = "}\r") {
  std::string out = std::string(line) + "INSERT INTO r VALUES (0, 'a row of r')" + end;
  for (int32_t k = 1; k < kRows; k *= 2)
    out += std::string(line) + "INSERT INTO r SELECT n + " + std::to_string(k) + ", s FROM r" + end;
  out += std::string(line) + "DELETE FROM r WHERE n >= " + std::to_string(kRows) + end;
  return out;
}

std::string textof(int32_t i) {
  char b[24];
  std::snprintf(b, sizeof b, "row %07d", static_cast<int>(i));
  return b;
}

// A list of the columns n (integer) and s (character, 40), as both sides fill.
std::unique_ptr<lsttype> newlist(short& err) { return std::unique_ptr<lsttype>(benchengine::numbertextlist(err)); }

// --- our side: a channel over the engine's external ---

class ours {
 public:
  explicit ours(const std::string& folder)
      : engine_({{"n", kInteger}, {"s", kCharacter}, {"lst", kList}}) {
    if (!engine_.ready) return;
    path_ = folder + "/channel.df";
    tqclient* c = nullptr;
    if (dmConnect(c) || dmCreateDbase(c, str255(path_.c_str(), kCsetPlatform), filevref_struct{}, 0, 0, nullptr))
      return;
    dmDisconnect(c);
    ready_ = makelist() && method("sql start {ZMSQL}\rsql host {" + path_ + "}\rsql logon\r"
                    "sql 478 {CREATE TABLE t (n INTEGER, s CHAR(40))}\r"
                    "sql 478 {CREATE TABLE r (n INTEGER, s CHAR(40))}") &&
             method(fillstatements());
  }
  ~ours() { termremote(); }
  bool ready() const { return ready_; }

  bool empty() { return method("sql 478 {DELETE FROM t}\rsql reset\rsql perform {INSERT INTO t VALUES (@[n], @[s])}"); }
  // One batch of inserts of the prepared statement.
  bool inserts(int32_t from) {
    SQLChannel::LockChan(1);
    sqlcommandstate::current().trans = threadDMvars::current().currtrans;
    bool good = gGroup != nullptr;
    for (int32_t i = from; good && i < from + kInsertBatch; ++i) {
      setnumber(i);
      set("s", textof(i));
      good = gGroup->SQLExecute() == 0;
    }
    SQLChannel::LockChan(0);
    return good;
  }
  // The list variable's list: the columns n and s.
  bool makelist() {
    short err = 0;
    std::unique_ptr<lsttype> list = newlist(err);
    if (err) return false;
    fldval v;
    v.setlist(list.release(), 1, 0);
    vtGetcrb(engine_.cloc, 121)->putfval(xn("lst"), v);
    return true;
  }
  // All rows of r into the list.
  bool retrieve() { return method("sql 478 {SELECT n, s FROM r}\rsql retrieve to list {lst} (replace)"); }
  // The list's rows and the sum of its first column.
  bool count(int64_t& rows, int64_t& sum) {
    fldfnxn ref;
    tqclientnames::findname(engine_.cloc, str255("lst", kCsetNative), ref, 0);
    fldval v;
    dmcGetfval(ref, 127, 255, v);
    return benchengine::listsum(v.getlist(0, 1, 0), rows, sum);
  }

 private:
  short xn(const char* name) {
    fldfnxn ref;
    tqclientnames::findname(engine_.cloc, str255(name, kCsetNative), ref, 0);
    return ref.xn;
  }
  void set(const char* name, const std::string& text) {
    fldval v;
    v.setchar(kCsetNative, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()), 0);
    vtGetcrb(engine_.cloc, 121)->putfval(xn(name), v);
  }
  void setnumber(int32_t i) {
    fldval v;
    v.setlong(i);
    vtGetcrb(engine_.cloc, 121)->putfval(nxn_ ? nxn_ : (nxn_ = xn("n")), v);
  }
  // Runs method text as a method of the class whose variables it uses: no
  // error, and (flag) its last line's flag set.
  bool method(const std::string& text, bool flag = true) { return benchengine::runtext(engine_, text, flag); }

  benchengine::engine engine_;
  std::string path_;
  short nxn_ = 0;
  bool ready_ = false;
};

// --- SQLite's side ---

class peer {
 public:
  explicit peer(const std::string& folder) {
    if (sqlite3_open((folder + "/peer.db").c_str(), &db_) != SQLITE_OK) return;
    ready_ = exec("PRAGMA journal_mode=DELETE") && exec("PRAGMA synchronous=NORMAL") &&
             exec("CREATE TABLE t (n INTEGER, s VARCHAR(40))") && exec("CREATE TABLE r (n INTEGER, s VARCHAR(40))") &&
             prepare("INSERT INTO t VALUES (?, ?)", insert_) && prepare("SELECT n, s FROM r", select_);
    ready_ = ready_ && sqlite3_exec(db_, fillstatements("", ";").c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    short err = 0;
    list_ = newlist(err);
    ready_ = ready_ && err == 0;
  }
  ~peer() {
    sqlite3_finalize(insert_);
    sqlite3_finalize(select_);
    sqlite3_close(db_);
  }
  bool ready() const { return ready_; }
  bool empty() { return exec("DELETE FROM t"); }
  bool inserts(int32_t from) {
    for (int32_t i = from; i < from + kInsertBatch; ++i)
      if (!step(insert_, i)) return false;
    return true;
  }
  bool retrieve() {
    list_->setfinalline(0, 0);
    int32_t line = 0;
    for (int r = sqlite3_step(select_); r == SQLITE_ROW; r = sqlite3_step(select_)) {
      ++line;
      fldval n, s;
      n.setlong(sqlite3_column_int(select_, 0));
      const auto* text = sqlite3_column_text(select_, 1);
      s.setchar(kCsetNative, text, sqlite3_column_bytes(select_, 1), 0);
      if (list_->QuickPutCVal(line, 1, n, nullptr, nullptr, 0) || list_->QuickPutCVal(line, 2, s, nullptr, nullptr, 0))
        return false;
    }
    sqlite3_reset(select_);
    return true;
  }
  bool count(int64_t& rows, int64_t& sum) {
    rows = list_->linecnt();
    sum = 0;
    for (int32_t i = 1; i <= rows; ++i) {
      int32_t n = 0;
      if (list_->getclong(i, 1, n)) sum += n;
    }
    return true;
  }

 private:
  bool exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
  bool prepare(const char* sql, sqlite3_stmt*& s) { return sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) == SQLITE_OK; }
  static bool step(sqlite3_stmt* s, int32_t i) {
    const std::string text = textof(i);
    sqlite3_bind_int(s, 1, i);
    sqlite3_bind_text(s, 2, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    const bool done = sqlite3_step(s) == SQLITE_DONE;
    sqlite3_reset(s);
    return done;
  }
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  std::unique_ptr<lsttype> list_;
  bool ready_ = false;
};

struct sides {
  std::string folder = maketempdir("benchchan");
  ours a{folder};
  peer b{folder};
  ~sides() { std::filesystem::remove_all(folder); }
};

sides& both() {
  static sides s;
  return s;
}

void BM_Insert(benchmark::State& state) {
  sides& s = both();
  if (!s.a.ready() || !s.b.ready()) {
    state.SkipWithError("the sides could not be set up");
    return;
  }
  int32_t oursfrom = 0, peerfrom = 0;
  benchpair::alternate(
      state, kInsertRounds, [&] { return s.a.inserts((oursfrom += kInsertBatch) - kInsertBatch); },
      [&] { return s.b.inserts((peerfrom += kInsertBatch) - kInsertBatch); },
      [&](bool oursnext) { return oursnext ? s.a.empty() : s.b.empty(); });
}
BENCHMARK(BM_Insert)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Retrieve(benchmark::State& state) {
  sides& s = both();
  if (!s.a.ready() || !s.b.ready()) {
    state.SkipWithError("the sides could not be set up");
    return;
  }
  int64_t rows[2] = {}, sums[2] = {};
  if (!s.a.retrieve() || !s.b.retrieve() || !s.a.count(rows[0], sums[0]) || !s.b.count(rows[1], sums[1]) ||
      rows[0] != kRows || rows[0] != rows[1] || sums[0] != sums[1]) {
    state.SkipWithError("the sides do not retrieve the same rows");
    return;
  }
  benchpair::alternate(
      state, kRetrieveRounds, [&] { return s.a.retrieve(); }, [&] { return s.b.retrieve(); });
}
BENCHMARK(BM_Retrieve)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
