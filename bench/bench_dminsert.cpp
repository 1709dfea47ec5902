// Records inserted one transaction each, as a method's "begin insert" and
// "save records" insert them through the data manager's client layer,
// beside SQLite inserting the same rows one statement (one transaction)
// each, in the same run (bench/benchpair.h), into a new file every batch:
//   Native: per record the buffer is cleared (dmcClearsval), the
//           transaction prepared (dmcPreptrans), the four values stored,
//           the record added (dmcUpdateall) and the transaction finished
//           with writing (dmcFinishtrans, the stack's flush setting);
//   SQLite: per record one INSERT of the four values, prepared once.
// Both files hold the records in the order they came (the native slot by
// its sequence numbers, SQLite by its rowid) with one index on code.
// Both files are kept by this program alone (the native file single-user,
// SQLite in exclusive locking mode) with caches of the same memory (bench/
// benchlitecache.h: ours_cache_kB, peer_cache_kB and what SQLite's cache
// held after the last batch, peer_cache_used_kB), each in a
// folder of its own under TMPDIR, made afresh (untimed) before each batch.
//   Unflushed  10,000 records; the native stack's setting "do not flush
//              data" (flushdata 0: the commits are journaled and sync
//              nothing), SQLite with synchronous=OFF (its rollback journal
//              kept, nothing synced).
//   Flushed    200 records; the native setting "flush data" (each commit
//              synced), SQLite with synchronous=FULL (each commit synced).
// The counters ours_syncs and peer_syncs give each side's syncs per batch;
// every record is counted back on both sides once before the timing.

#include <benchmark/benchmark.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/benchlitecache.h"
#include "bench/benchpair.h"
#include "bench/benchpeople.h"
#include "core/iface/gmvars.h"

// Every file sync either side makes passes through these two (the native
// file syncs with fsync, SQLite with fdatasync; the executable's own
// definitions stand before the C library's for both).
namespace {
std::atomic<int64_t> syncs{0};
}  // namespace
extern "C" int fsync(int fd) {
  syncs.fetch_add(1, std::memory_order_relaxed);
  return static_cast<int>(::syscall(SYS_fsync, fd));
}
extern "C" int fdatasync(int fd) {
  syncs.fetch_add(1, std::memory_order_relaxed);
  return static_cast<int>(::syscall(SYS_fdatasync, fd));
}

namespace {

using namespace benchpeople;

constexpr int kRounds = 5;

// A folder of its own for each side's files, removed with what it holds.
class folder {
 public:
  folder() : path_(maketempdir("zemra-bench-insert-")) {}
  ~folder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  folder(const folder&) = delete;
  folder& operator=(const folder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The native side: a new data file on a channel, the people file class on
// a stand-in main stack, its transaction current in this thread.
class nativeinserts : public nativechannel {
 public:
  explicit nativeinserts(const std::string& path) : nativechannel(path, kFile, "people", peopledef()) {}

  // Person i inserted as a method's save inserts it; 0 or the error.
  int16_t insert(int32_t i) {
    fldfnxn name = ref(kName);
    dmcClearsval(name);
    if (int16_t e = dmcPreptrans(name, 0)) return e;
    const std::string s = nameof(i);
    fldval v;
    v.setchar(kCsetNative, reinterpret_cast<const uchar*>(s.data()), static_cast<int32_t>(s.size()), 0);
    int16_t e = put(kName, v);
    v.setlong(codeof(i));
    if (!e) e = put(kCode, v);
    v.setlong(amountof(i));
    if (!e) e = put(kAmount, v);
    v.setlong(i);
    if (!e) e = put(kScore, v);
    if (!e) e = dmcUpdateall(1, name, 0);
    const int16_t f = dmcFinishtrans(e == 0 ? 1 : 0, 0);
    return e ? e : f;
  }
  // The records in the file (-1 when it cannot be read).
  int32_t count() {
    fldfnxn name = ref(kName);
    tqslot* slot = nullptr;
    crbtype* row = dmcGetcrb(name);
    slot = row ? dynamic_cast<tqslot*>(row->getslot()) : nullptr;
    return slot ? slot->records() : -1;
  }

 private:
  int16_t put(short xn, fldval& v) {
    fldfnxn f = ref(xn);
    return tr_->putfval(f, v, 1);
  }
};

// SQLite's side: the same four columns, one autocommit INSERT per row.
class sqliteinserts {
 public:
  sqliteinserts(const std::string& path, bool flushed) {
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) return;
    ok_ = exec("PRAGMA locking_mode=EXCLUSIVE") && benchlite::setcache(db_) && exec("PRAGMA journal_mode=DELETE") &&
          exec(flushed ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF") &&
          exec("CREATE TABLE people(name TEXT, code INTEGER, amount INTEGER, score INTEGER)") &&
          exec("CREATE INDEX people_code ON people(code)") &&
          sqlite3_prepare_v2(db_, "INSERT INTO people VALUES(?, ?, ?, ?)", -1, &ins_, nullptr) == SQLITE_OK;
  }
  ~sqliteinserts() {
    sqlite3_finalize(ins_);
    if (db_) sqlite3_close(db_);
  }
  sqliteinserts(const sqliteinserts&) = delete;
  sqliteinserts& operator=(const sqliteinserts&) = delete;
  bool ok() const { return ok_; }
  sqlite3* handle() const { return db_; }
  bool insert(int32_t i) {
    const std::string s = nameof(i);
    sqlite3_bind_text(ins_, 1, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(ins_, 2, codeof(i));
    sqlite3_bind_int(ins_, 3, amountof(i));
    sqlite3_bind_int(ins_, 4, i);
    const bool done = sqlite3_step(ins_) == SQLITE_DONE;
    sqlite3_reset(ins_);
    return done;
  }
  int32_t count() {
    sqlite3_stmt* s = nullptr;
    int32_t n = -1;
    if (sqlite3_prepare_v2(db_, "SELECT COUNT(*) FROM people", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
      n = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    return n;
  }

 private:
  bool exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
  sqlite3* db_ = nullptr;
  sqlite3_stmt* ins_ = nullptr;
  bool ok_ = false;
};

void pairinserts(benchmark::State& state, int32_t records, bool flushed) {
  threadGMvars& gm = threadGMvars::current();
  const uchar setting = gm.flushdata;
  gm.flushdata = flushed ? 1 : 0;
  // Each batch works on files the setup made for it; the files of the
  // batch before go first.
  std::unique_ptr<folder> ourdir, peerdir;
  std::unique_ptr<nativeinserts> ours;
  std::unique_ptr<sqliteinserts> peer;
  int64_t oursyncs = 0, peersyncs = 0;
  int batches = 0;
  bool counted = false;
  const auto setup = [&](bool oursnow) {
    if (oursnow) {
      ours.reset();
      ourdir = std::make_unique<folder>();
      ours = std::make_unique<nativeinserts>(ourdir->path() + "/people.df");
      return ours->ok();
    }
    peer.reset();
    peerdir = std::make_unique<folder>();
    peer = std::make_unique<sqliteinserts>(peerdir->path() + "/people.db", flushed);
    return peer->ok();
  };
  benchpair::alternate(
      state, kRounds,
      [&] {
        const int64_t before = syncs.load();
        for (int32_t i = 0; i < records; ++i)
          if (ours->insert(i) != 0) return false;
        oursyncs += syncs.load() - before;
        ++batches;
        // The first batch's records are counted back (untimed, as the
        // setup is not: the next batch's setup closes the file).
        if (!counted) return ours->count() == records;
        return true;
      },
      [&] {
        const int64_t before = syncs.load();
        for (int32_t i = 0; i < records; ++i)
          if (!peer->insert(i)) return false;
        peersyncs += syncs.load() - before;
        if (!counted) {
          counted = true;
          return peer->count() == records;
        }
        return true;
      },
      setup);
  benchlite::cachecounters(state, peer ? peer->handle() : nullptr);
  ours.reset();
  peer.reset();
  gm.flushdata = setting;
  state.counters["records"] = records;
  if (batches) {
    state.counters["ours_syncs"] = static_cast<double>(oursyncs) / batches;
    state.counters["peer_syncs"] = static_cast<double>(peersyncs) / batches;
  }
}

void BM_InsertsUnflushed(benchmark::State& state) { pairinserts(state, 10000, false); }
void BM_InsertsFlushed(benchmark::State& state) { pairinserts(state, 200, true); }

BENCHMARK(BM_InsertsUnflushed)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_InsertsFlushed)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
