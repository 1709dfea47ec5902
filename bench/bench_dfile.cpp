// The native data file engine beside SQLite, doing the same work on the same
// data in the same run:
//   Insert  100,000 records of five fields (integer key, name, amount, date,
//           city) with one index on the key, in one transaction that is
//           flushed to disk when it finishes;
//   Find    100,000 random finds by key through the index, every field read;
//   Scan    every record in key order through the index, every field read;
//   Update  10% of the records found by key and two fields changed, in one
//           transaction flushed when it finishes;
//   Cycles  1,000 times: open a closed file of 1,000 records, five finds by
//           key, close it; the resident memory after the first 100 cycles,
//           at the end, and at its peak are counters (memory stays bounded).
// Both engines keep a file in a folder of its own under the temporary folder (TMPDIR when set). The native
// file is created and opened as the engine's own tests do it; SQLite runs
// with prepared statements, a rowid table and a separate index on the key
// (the native slot likewise keeps its records in sequence order with a
// separate key index).
//
// Like with like:
//   locking     the native file is opened single-user (no other process may
//               write it, no lock is taken per find); SQLite runs in
//               exclusive locking mode, so it too takes its file lock once
//               and keeps it instead of taking it for every statement;
//   durability  the native file keeps a rollback journal beside it that
//               is synced before blocks are overwritten, and the commit
//               syncs the file and empties the journal; SQLite keeps its
//               rollback journal (journal_mode DELETE) with synchronous
//               FULL, which syncs the same way at commit;
//               The counter "syncs" gives the file syncs of the timed work
//               per iteration on each side (a commit's cost at this size
//               is mostly its syncs);
//   cache       SQLite's page cache, its bookkeeping counted in, gets as
//               much memory as the native block cache holds in all (its
//               entries, marks and buckets: bench/benchlitecache.h); the
//               paired benchmarks report both (ours_cache_kB,
//               peer_cache_kB) and what SQLite's cache holds at their end
//               (peer_cache_used_kB); a block the native
//               cache lacks is copied from a mapping of the file (the file
//               is this program's alone), and SQLite maps its file too
//               (mmap_size past the file's size), so that a page its cache
//               lacks is had from the mapping, not read with a system call
//               of its own (SQLite's default, no mmap_size, had made every
//               miss of the scans and finds through the key index a read
//               of 4 kB and SQLite's side about twice as slow);
//   back to the record
//               on both sides the key index leads to the record, kept
//               apart in sequence order: a native index entry holds the
//               record's place in the file, a SQLite index entry its rowid,
//               looked up in the table's own tree (the engines' own
//               layouts; the integer-key pairings below have the table
//               SQLite's users would write, the key the rowid itself);
//   warm        both files are filled once outside the timing and stay in
//               the operating system's file cache.
//
// The finds, the scan and the update work on one file per engine filled
// once (outside the timing) with the same records as the insert. The
// finds, the scan and the update also run paired turn about in one run
// (BM_Paired*, at the end).

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/benchlitecache.h"
#include "bench/benchlitemap.h"
#include "bench/benchpair.h"
#include "bench/benchwritten.h"
#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/text/dates.h"
#include "core/text/strxxx.h"
#include "core/util/handle.h"
#include "core/value/fldval.h"
#include "data/dbase.h"
#include "data/dfengine.h"
#include "data/dmanager.h"
#include "data/tqindex.h"
#include "data/tqslot.h"
#include "platform/tests/tempdir.h"

#include <sqlite3.h>
#include <sys/syscall.h>

#include <atomic>

// Every file sync either engine makes passes through these two (the native
// file syncs with fsync, SQLite with fdatasync; the executable's own
// definitions stand before the C library's for both), so that a benchmark
// can say how many syncs its timed work made: at this size a pair's time can
// be mostly its syncs.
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

using benchio::writtenbytes;

// Counts the syncs made while it lives into the benchmark's counter
// "syncs", added up over the iterations and given per iteration.
class synccount {
 public:
  explicit synccount(benchmark::State& state) : state_(state), start_(syncs.load()) {}
  ~synccount() {
    benchmark::Counter& c = state_.counters["syncs"];
    c.value += static_cast<double>(syncs.load() - start_);
    c.flags = benchmark::Counter::kAvgIterations;
  }
  synccount(const synccount&) = delete;
  synccount& operator=(const synccount&) = delete;

 private:
  benchmark::State& state_;
  int64_t start_;
};

constexpr int32_t kRecords = 100000;
constexpr int32_t kFinds = 100000;
constexpr int32_t kUpdates = kRecords / 10;
constexpr int32_t kCycles = 1000;        // opens and closes of a file
constexpr int32_t kCycleRecords = 1000;  // records of that file
constexpr int32_t kCycleFinds = 5;       // finds of each cycle
// SQLite's page size, set where its file is made.
constexpr int32_t kSqlitePageSize = 4096;

// ---------------------------------------------------------------------------
// The data, the same for both engines

struct record {
  int32_t key;
  std::string name;
  double amount;
  int16_t year;
  int8_t month;
  int8_t day;
  std::string iso;  // the date as SQLite keeps it: YYYY-MM-DD
  std::string city;
};

struct dataset {
  std::vector<record> records;      // in insertion order (keys shuffled)
  std::vector<int32_t> findkeys;    // random keys, repeats allowed
  std::vector<int32_t> updatekeys;  // distinct random keys
  std::vector<std::string> newcity; // the city each update writes
  std::vector<int32_t> deletekeys;  // a tenth of the keys, distinct, in random order
};

// The records 1..n (keys shuffled) and the keys the work asks for; the
// same n always gives the same data.
dataset makedata(int32_t n) {
  {
    dataset out;
    std::mt19937 rng(20261217);
    std::vector<int32_t> keys(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) keys[static_cast<size_t>(i)] = i + 1;
    std::shuffle(keys.begin(), keys.end(), rng);
    static const char* const cities[] = {"amsterdam", "berlin", "copenhagen", "dublin",  "edinburgh",
                                         "florence",  "geneva", "helsinki",   "istanbul", "jena"};
    char buf[32];
    for (int32_t k : keys) {
      record r;
      r.key = k;
      std::snprintf(buf, sizeof buf, "customer %07d", static_cast<int>(rng() % 10000000));
      r.name = buf;
      r.amount = static_cast<double>(rng() % 1000000) / 100.0;
      r.year = static_cast<int16_t>(1990 + rng() % 35);
      r.month = static_cast<int8_t>(1 + rng() % 12);
      r.day = static_cast<int8_t>(1 + rng() % 28);
      std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", r.year, r.month, r.day);
      r.iso = buf;
      r.city = cities[rng() % 10];
      out.records.push_back(std::move(r));
    }
    std::uniform_int_distribution<int32_t> any(1, n);
    for (int32_t i = 0; i < kFinds; ++i) out.findkeys.push_back(any(rng));
    std::shuffle(keys.begin(), keys.end(), rng);
    out.updatekeys.assign(keys.begin(), keys.begin() + std::min(kUpdates, n));
    for (int32_t i = 0; i < kUpdates; ++i) out.newcity.push_back(cities[rng() % 10]);
    std::shuffle(keys.begin(), keys.end(), rng);
    out.deletekeys.assign(keys.begin(), keys.begin() + n / 10);
    return out;
  }
}

// The data of n records, made once.
const dataset& data(int32_t n = kRecords) {
  static std::map<int32_t, std::unique_ptr<dataset>> made;
  std::unique_ptr<dataset>& d = made[n];
  if (!d) d = std::make_unique<dataset>(makedata(n));
  return *d;
}


// The size of a file in kilobytes (0 when it cannot be had).
double filekb(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<double>(st.st_size) / 1024.0 : 0.0;
}

void removefolder(const std::string& folder) {
  if (folder.empty()) return;
  std::string cmd = "rm -rf '" + folder + "'";
  (void)!std::system(cmd.c_str());
}

// A line of /proc/self/status in kilobytes ("VmRSS", "VmHWM"); 0 when it
// cannot be had.
double statuskb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(in, line))
    if (line.compare(0, key.size(), key) == 0) return std::strtod(line.c_str() + key.size(), nullptr);
  return 0.0;
}

// Starts the peak resident size (VmHWM) again from the current size, so that
// a peak counter tells about the cycles alone; false when the system does
// not allow it (the peak then covers the whole run, as ru_maxrss does).
bool resetpeak() {
  std::ofstream out("/proc/self/clear_refs");
  out << "5";
  out.flush();
  return static_cast<bool>(out);
}

// The peak resident size in kilobytes: VmHWM, or ru_maxrss without it.
double peakkb() {
  const double hwm = statuskb("VmHWM");
  if (hwm > 0) return hwm;
  rusage ru{};
  return getrusage(RUSAGE_SELF, &ru) == 0 ? static_cast<double>(ru.ru_maxrss) : 0.0;
}

// Runs the cycles of one engine, each a call of cycle() that answers false
// when it failed, and sets the memory counters; false on a failure.
template <typename F>
bool runcycles(benchmark::State& state, F cycle) {
  const bool reset = resetpeak();
  double first100 = 0;
  for (int32_t i = 0; i < kCycles; ++i) {
    if (!cycle(i)) return false;
    if (i + 1 == 100) first100 = statuskb("VmRSS");
  }
  state.counters["rss_100_kB"] = first100;
  state.counters["rss_end_kB"] = statuskb("VmRSS");
  state.counters["peak_kB"] = peakkb();
  state.counters["peak_of_cycles"] = reset ? 1 : 0;
  return true;
}

// ---------------------------------------------------------------------------
// The native engine

void addfield(rdeftype& d, short n, const char* name, ffttype t, int32_t length, short sub) {
  finfotype f;
  f.type = t;
  f.subtype = sub;
  f.length = length;
  d.setname(n, str255(name, kCsetNative));
  d.setfinfo(n, f);
}

// The key (integer, indexed), a name (character 30), an amount (number), a
// date and a city (character 20).
rdeftype* customersdef() {
  short err = 0;
  auto* d = new rdeftype(err);
  addfield(*d, 1, "key", kInteger, 0, 0);
  addfield(*d, 2, "name", kCharacter, 30, 0);
  addfield(*d, 3, "amount", kNumber, 0, kFloatdp);
  addfield(*d, 4, "date", kDate, 0, kDatetime);
  addfield(*d, 5, "city", kCharacter, 20, 0);
  d->setind(1, 1, 0, 0, 0, 0, 0);
  d->setindname(1, str255("bykey", kCsetNative));
  d->buildnameind();
  return d;
}

// The data manager's client, for the whole run.
tqclient* nativeclient() {
  static tqclient* client = [] {
    tqclient* c = nullptr;
    return dmConnect(c) == 0 ? c : nullptr;
  }();
  return client;
}

// A data file of one slot in a folder of its own, open.
class nativefile {
 public:
  nativefile() {
    folder_ = maketempdir("bench-dfile-");
    tqclient* client = nativeclient();
    if (folder_.empty() || !client) return;
    path_ = folder_ + "/data.df";
    const str255 name(path_.c_str(), kCsetPlatform);
    if (dmCreateDbase(client, name, filevref_struct{}, 0, 0, nullptr) != 0) return;
    if (gman->adddbase(client, db_, name, filevref_struct{}, 0, 0, 0, nullptr) != 0) return;
    tr_ = new tqtrans(gman, client, nullptr, nullptr);
    str255 slotname("customers", kCsetNative);
    rdeftype* def = customersdef();
    slot_ = db_->newslot(tr_, slotname, def, 0, 0);
    delete def;
    takeslot();
  }
  // Closes the file and opens it again as a user opens a file written
  // before: nothing of it in this program's caches. False when it cannot.
  bool reopen() {
    close();
    tqclient* client = nativeclient();
    const str255 name(path_.c_str(), kCsetPlatform);
    if (!client || gman->adddbase(client, db_, name, filevref_struct{}, 0, 0, 0, nullptr) != 0) return false;
    tr_ = new tqtrans(gman, client, nullptr, nullptr);
    str255 slotname("customers", kCsetNative);
    slot_ = db_->getslot(tr_, slotname, 1, 1);
    takeslot();
    return ok();
  }
  ~nativefile() {
    close();
    removefolder(folder_);
  }
  // Closes the file; it stays in its folder until the object goes.
  void close() {
    delete row_;
    row_ = nullptr;
    if (tr_ && tr_->started()) tr_->finish(0, 0, 0);
    delete tr_;
    tr_ = nullptr;
    if (db_) gman->deldbase(db_, 0);
    db_ = nullptr;
    slot_ = nullptr;
    keyindex_ = 0;
  }
  nativefile(const nativefile&) = delete;
  nativefile& operator=(const nativefile&) = delete;

  bool ok() const { return keyindex_ != 0; }
  const std::string& path() const { return path_; }
  tqtrans* tr() const { return tr_; }
 private:
  // The row and the key index of the slot just made or found.
  void takeslot() {
    if (!slot_) return;
    short err = 0;
    row_ = new crbtype(tr_, slot_, err, nullptr);
    if (err) return;
    // The sequence index comes first, then the key index.
    tqindex* ix = slot_->indexes();
    if (ix && ix->next()) keyindex_ = ix->next()->number();
  }

 public:
  tqslot* slot() const { return slot_; }
  crbtype* row() const { return row_; }
  int32_t keyindex() const { return keyindex_; }

 private:
  std::string folder_, path_;
  tqdbase* db_ = nullptr;
  tqtrans* tr_ = nullptr;
  tqslot* slot_ = nullptr;
  crbtype* row_ = nullptr;
  int32_t keyindex_ = 0;
};

void putchar(crbtype* row, short i, const std::string& s) {
  fldval v;
  v.setchar(kCsetNative, reinterpret_cast<const uchar*>(s.data()), static_cast<int32_t>(s.size()), 0);
  row->putfval(i, v);
}

// Puts a record into the row, ready to insert.
void nativerow(crbtype* row, const record& r) {
  row->recset(0);
  row->setlong(1, r.key);
  putchar(row, 2, r.name);
  row->setnum(3, r.amount);
  datestamptype st{};
  st.year = r.year;
  st.month = r.month;
  st.day = r.day;
  st.hasdate = 1;
  fldval d;
  d.setdate(st, kDatetime);
  row->putfval(4, d);
  putchar(row, 5, r.city);
}

// Inserts the first count records of d in one transaction, written and
// flushed at the end; 0 or the first error.
int16_t nativeinsert(nativefile& f, int32_t count = kRecords, const dataset& d = data()) {
  tqtrans* tr = f.tr();
  crbtype* row = f.row();
  for (int32_t i = 0; i < count; ++i) {
    nativerow(row, d.records[static_cast<size_t>(i)]);
    const int16_t e = f.slot()->insert(tr, row, 1, 0);
    if (e) {
      tr->finish(0, 0, 0);
      return e;
    }
  }
  return tr->finish(1, 0, 1);
}


// Reads every field of the row's record; the sum keeps the reads alive.
int64_t nativeread(crbtype* row) {
  int64_t sum = row->getlong(1);
  fldval* p = nullptr;
  uchar* bytes = nullptr;
  int32_t n = 0;
  hptrlock lock;
  uchar cs = 0;
  row->getfvalp(2, p, 0);
  p->getchar(bytes, n, lock, cs, 0);
  sum += n + (n ? bytes[n - 1] : 0);
  row->getfvalp(3, p, 0);
  double x = 0;
  short dp = 0;
  p->getnum(x, dp);
  sum += static_cast<int64_t>(x);
  row->getfvalp(4, p, 0);
  sum += p->inldate().day;
  row->getfvalp(5, p, 0);
  hptrlock lock2;
  p->getchar(bytes, n, lock2, cs, 0);
  sum += n;
  return sum;
}

// The file of n records the finds, the scans, the updates and the deletes
// work on; null when it cannot be made.
nativefile* nativefilled(int32_t n = kRecords) {
  static std::map<int32_t, std::unique_ptr<nativefile>> made;
  auto [at, fresh] = made.try_emplace(n);
  if (fresh) {
    auto nf = std::make_unique<nativefile>();
    if (nf->ok() && nativeinsert(*nf, n, data(n)) == 0) at->second = std::move(nf);
  }
  return at->second.get();
}

void BM_Insert_Native(benchmark::State& state) {
  data();
  for (auto _ : state) {
    state.PauseTiming();
    auto f = std::make_unique<nativefile>();
    if (!f->ok()) {
      state.SkipWithError("cannot create the data file");
      break;
    }
    state.ResumeTiming();
    int16_t e = 0;
    {
      synccount counted(state);
      e = nativeinsert(*f);
    }
    state.PauseTiming();
    if (e) {
      state.SkipWithError(("insert failed: " + std::to_string(e)).c_str());
      break;
    }
    state.counters["file_kB"] = filekb(f->path());
    f.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}

// Finds count keys of the find list from its key first on, every field
// read into sum; the keys not found.
int32_t nativefinds(nativefile& f, size_t first, size_t count, int64_t& sum, const dataset& d = data()) {
  crbtype* row = f.row();
  int32_t missed = 0;
  for (size_t k = first; k < first + count; ++k) {
    const int32_t key = d.findkeys[k];
    row->recset(0);
    row->setlong(1, key);
    if (f.slot()->find(4, f.tr(), row, f.keyindex(), 1, nullptr, 0) != tqindex::kExact || row->getlong(1) != key) {
      ++missed;
      continue;
    }
    sum += nativeread(row);
  }
  return missed;
}

// Every record in key order through the index, every field read into sum;
// the records seen, and ordered cleared when a key came out of order.
int32_t nativescan(nativefile& f, int64_t& sum, bool& ordered) {
  crbtype* row = f.row();
  int32_t count = 0;
  int32_t last = 0;
  int16_t r = f.slot()->find(0, f.tr(), row, f.keyindex(), 1, nullptr, 0);
  while (r == 0) {
    const int32_t key = row->getlong(1);
    ordered = ordered && key > last;
    last = key;
    sum += nativeread(row);
    ++count;
    r = f.slot()->find(2, f.tr(), row, f.keyindex(), 1, nullptr, 0);
  }
  return count;
}

// Changes the amount (to key + bump) and the city of each record of the
// update list, found by key, in one transaction flushed at its end; 0, or
// the first error (-1: a key not found).
int16_t nativeupdate(nativefile& f, double bump) {
  const dataset& d = data();
  crbtype* row = f.row();
  tqtrans* tr = f.tr();
  int16_t failed = 0;
  for (int32_t i = 0; i < kUpdates && !failed; ++i) {
    const int32_t key = d.updatekeys[static_cast<size_t>(i)];
    row->recset(0);
    row->setlong(1, key);
    if (f.slot()->find(4, tr, row, f.keyindex(), 1, nullptr, 0) != tqindex::kExact) {
      failed = -1;
      break;
    }
    row->setnum(3, static_cast<double>(key) + bump);
    putchar(row, 5, d.newcity[static_cast<size_t>(i)]);
    failed = f.slot()->update(tr, row, 1);
  }
  if (failed) {
    tr->finish(0, 0, 0);
    return failed;
  }
  return tr->finish(1, 0, 1);
}

// Whether the last record the update list changes holds what an update
// with bump wrote.
bool nativeupdated(nativefile& f, double bump) {
  const dataset& d = data();
  crbtype* row = f.row();
  const int32_t key = d.updatekeys.back();
  row->recset(0);
  row->setlong(1, key);
  fldval* p = nullptr;
  double x = 0;
  short dp = 0;
  str255 city;
  if (f.slot()->find(4, f.tr(), row, f.keyindex(), 1, nullptr, 0) == tqindex::kExact) {
    row->getfvalp(3, p, 0);
    p->getnum(x, dp);
    row->getfvalp(5, p, 0);
    p->getchar(city, 0);
  }
  return x == static_cast<double>(key) + bump && city.view() == d.newcity.back();
}

void BM_Find_Native(benchmark::State& state) {
  nativefile* f = nativefilled();
  if (!f) {
    state.SkipWithError("cannot fill the data file");
    return;
  }
  int32_t missed = 0;
  synccount counted(state);
  for (auto _ : state) {
    int64_t sum = 0;
    missed += nativefinds(*f, 0, kFinds, sum);
    benchmark::DoNotOptimize(sum);
  }
  if (missed) state.SkipWithError(("keys not found: " + std::to_string(missed)).c_str());
  state.SetItemsProcessed(state.iterations() * kFinds);
}

void BM_Scan_Native(benchmark::State& state) {
  nativefile* f = nativefilled();
  if (!f) {
    state.SkipWithError("cannot fill the data file");
    return;
  }
  bool ordered = true;
  int32_t count = 0;
  synccount counted(state);
  for (auto _ : state) {
    int64_t sum = 0;
    count = nativescan(*f, sum, ordered);
    benchmark::DoNotOptimize(sum);
  }
  if (count != kRecords || !ordered)
    state.SkipWithError(("scan saw " + std::to_string(count) + (ordered ? "" : " unordered")).c_str());
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_Update_Native(benchmark::State& state) {
  nativefile* f = nativefilled();
  if (!f) {
    state.SkipWithError("cannot fill the data file");
    return;
  }
  int16_t failed = 0;
  double bump = 0;
  synccount counted(state);
  for (auto _ : state) {
    bump += 1;
    if ((failed = nativeupdate(*f, bump)) != 0) break;
  }
  if (!failed && !nativeupdated(*f, bump)) failed = -2;
  if (failed) state.SkipWithError(("update failed: " + std::to_string(failed)).c_str());
  state.SetItemsProcessed(state.iterations() * kUpdates);
}

// The key the find k of cycle i looks for: one of the cycle file's records.
int32_t cyclekey(int32_t i, int32_t k) {
  return data().records[static_cast<size_t>((i * kCycleFinds + k) % kCycleRecords)].key;
}

// One cycle: the file opened, its slot and key index found, the finds made
// and every field read, the file closed; false when a step failed.
bool nativecycle(const str255& name, int32_t i, int64_t& sum) {
  tqclient* client = nativeclient();
  tqdbase* db = nullptr;
  if (gman->adddbase(client, db, name, filevref_struct{}, 0, 0, 0, nullptr) != 0) return false;
  bool ok = false;
  auto* tr = new tqtrans(gman, client, nullptr, nullptr);
  str255 slotname("customers", kCsetNative);
  if (tqslot* slot = db->getslot(tr, slotname, 1, 0)) {
    short err = 0;
    auto* row = new crbtype(tr, slot, err, nullptr);
    tqindex* ix = slot->indexes();
    if (!err && ix && ix->next()) {
      ok = true;
      for (int32_t k = 0; k < kCycleFinds && ok; ++k) {
        const int32_t key = cyclekey(i, k);
        row->recset(0);
        row->setlong(1, key);
        ok = slot->find(4, tr, row, ix->next()->number(), 1, nullptr, 0) == tqindex::kExact && row->getlong(1) == key;
        if (ok) sum += nativeread(row);
      }
    }
    delete row;
  }
  if (tr->started()) tr->finish(0, 0, 0);
  delete tr;
  gman->deldbase(db, 0);
  return ok;
}

void BM_Cycles_Native(benchmark::State& state) {
  data();
  nativefile f;
  if (!f.ok() || nativeinsert(f, kCycleRecords) != 0) {
    state.SkipWithError("cannot fill the data file");
    return;
  }
  f.close();
  const str255 name(f.path().c_str(), kCsetPlatform);
  int64_t sum = 0;
  synccount counted(state);
  for (auto _ : state) {
    if (!runcycles(state, [&](int32_t i) { return nativecycle(name, i, sum); })) {
      state.SkipWithError("a cycle failed");
      break;
    }
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * kCycles);
}

// ---------------------------------------------------------------------------
// SQLite


// The settings that pair SQLite with the native file (see the top): the lock
// kept, the rollback journal synced at commit, the cache of the same memory,
// and the file mapped so that a page the cache lacks is had from the mapping.
bool sqlitesettings(sqlite3* db) {
  const std::string page = "PRAGMA page_size = " + std::to_string(kSqlitePageSize);
  const std::string map = benchlite::mapstatement();
  for (const char* sql : {"PRAGMA locking_mode = EXCLUSIVE", "PRAGMA journal_mode = DELETE", "PRAGMA synchronous = FULL",
                          page.c_str(), map.c_str()})
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) return false;
  return benchlite::setcache(db);
}

// The two tables SQLite is paired with: rows in rowid order with a separate
// index on the key, as the native slot keeps them (its records in sequence
// order, a separate key index); or the key as the table's INTEGER PRIMARY
// KEY, the rowid itself, the table a user of SQLite would write, whose
// finds and ordered scans walk the table's own tree.
enum class schema { rowidindex, integerkey };

class sqlitefile {
 public:
  explicit sqlitefile(schema kind = schema::rowidindex) {
    folder_ = maketempdir("bench-sqlite-");
    if (folder_.empty()) return;
    path_ = folder_ + "/data.db";
    // The mapping is checked once, where the file is made: a SQLite that
    // does not take it stops the benchmark before any timing.
    if (sqlite3_open(path_.c_str(), &db_) != SQLITE_OK || !sqlitesettings(db_) || !benchlite::mapped(db_)) return;
    if (kind == schema::integerkey
            ? !exec("CREATE TABLE customers(key INTEGER PRIMARY KEY, name TEXT, amount REAL, date TEXT, city TEXT)")
            : !exec("CREATE TABLE customers(key INTEGER, name TEXT, amount REAL, date TEXT, city TEXT)") ||
                  !exec("CREATE INDEX bykey ON customers(key)"))
      return;
    ok_ = prepareall();
  }
  // Closes the database and opens it again, as nativefile::reopen does.
  bool reopen() {
    close();
    if (sqlite3_open(path_.c_str(), &db_) != SQLITE_OK || !sqlitesettings(db_) || !benchlite::mapped(db_))
      return false;
    ok_ = prepareall();
    return ok_;
  }
  bool prepareall() {
    if (!prepare("INSERT INTO customers(key, name, amount, date, city) VALUES(?, ?, ?, ?, ?)", insert_) ||
        !prepare("SELECT key, name, amount, date, city FROM customers WHERE key = ?", find_) ||
        !prepare("SELECT key, name, amount, date, city FROM customers ORDER BY key", scan_) ||
        !prepare("UPDATE customers SET amount = ?, city = ? WHERE key = ?", update_) ||
        !prepare("DELETE FROM customers WHERE key = ?", delete_) || !prepare("BEGIN", begin_) ||
        !prepare("COMMIT", commit_))
      return false;
    return true;
  }
  ~sqlitefile() {
    close();
    removefolder(folder_);
  }
  // Closes the database; it stays in its folder until the object goes.
  void close() {
    for (sqlite3_stmt*& s : {std::ref(insert_), std::ref(find_), std::ref(scan_), std::ref(update_),
                             std::ref(delete_), std::ref(begin_), std::ref(commit_)}) {
      sqlite3_finalize(s);
      s = nullptr;
    }
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    ok_ = false;
  }
  sqlitefile(const sqlitefile&) = delete;
  sqlitefile& operator=(const sqlitefile&) = delete;

  bool ok() const { return ok_; }
  const std::string& path() const { return path_; }
  sqlite3* handle() const { return db_; }
  bool exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
  // Runs a statement that returns no rows; true when it is done.
  static bool run(sqlite3_stmt* s) {
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    return rc == SQLITE_DONE;
  }
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* find_ = nullptr;
  sqlite3_stmt* scan_ = nullptr;
  sqlite3_stmt* update_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;

 private:
  bool prepare(const char* sql, sqlite3_stmt*& s) { return sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) == SQLITE_OK; }
  std::string folder_, path_;
  sqlite3* db_ = nullptr;
  bool ok_ = false;
};

// Inserts one record with the prepared insert; false when it failed.
bool sqliterow(sqlitefile& f, const record& r) {
  sqlite3_stmt* s = f.insert_;
  sqlite3_bind_int(s, 1, r.key);
  sqlite3_bind_text(s, 2, r.name.data(), static_cast<int>(r.name.size()), SQLITE_STATIC);
  sqlite3_bind_double(s, 3, r.amount);
  sqlite3_bind_text(s, 4, r.iso.data(), static_cast<int>(r.iso.size()), SQLITE_STATIC);
  sqlite3_bind_text(s, 5, r.city.data(), static_cast<int>(r.city.size()), SQLITE_STATIC);
  return sqlitefile::run(s);
}

bool sqliteinsert(sqlitefile& f, int32_t count = kRecords, const dataset& d = data()) {
  if (!sqlitefile::run(f.begin_)) return false;
  for (int32_t i = 0; i < count; ++i)
    if (!sqliterow(f, d.records[static_cast<size_t>(i)])) return false;
  return sqlitefile::run(f.commit_);
}

// Reads every column of the current row; the sum keeps the reads alive.
int64_t sqliteread(sqlite3_stmt* s) {
  int64_t sum = sqlite3_column_int(s, 0);
  const unsigned char* name = sqlite3_column_text(s, 1);
  int n = sqlite3_column_bytes(s, 1);
  sum += n + (n ? name[n - 1] : 0);
  sum += static_cast<int64_t>(sqlite3_column_double(s, 2));
  const unsigned char* date = sqlite3_column_text(s, 3);
  sum += sqlite3_column_bytes(s, 3) == 10 ? date[9] : 0;
  sqlite3_column_text(s, 4);
  sum += sqlite3_column_bytes(s, 4);
  return sum;
}

sqlitefile* sqlitefilled() {
  static std::unique_ptr<sqlitefile> f = [] {
    auto sf = std::make_unique<sqlitefile>();
    if (!sf->ok() || !sqliteinsert(*sf)) return std::unique_ptr<sqlitefile>();
    return sf;
  }();
  return f.get();
}

// The integer-key table of n records (see schema); null when it cannot be
// made.
sqlitefile* sqlitekeyfilled(int32_t n) {
  static std::map<int32_t, std::unique_ptr<sqlitefile>> made;
  auto [at, fresh] = made.try_emplace(n);
  if (fresh) {
    auto sf = std::make_unique<sqlitefile>(schema::integerkey);
    if (sf->ok() && sqliteinsert(*sf, n, data(n))) at->second = std::move(sf);
  }
  return at->second.get();
}

void BM_Insert_SQLite(benchmark::State& state) {
  data();
  for (auto _ : state) {
    state.PauseTiming();
    auto f = std::make_unique<sqlitefile>();
    if (!f->ok()) {
      state.SkipWithError("cannot create the database");
      break;
    }
    state.ResumeTiming();
    bool done = false;
    {
      synccount counted(state);
      done = sqliteinsert(*f);
    }
    state.PauseTiming();
    if (!done) {
      state.SkipWithError("insert failed");
      break;
    }
    state.counters["file_kB"] = filekb(f->path());
    f.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}

// Finds count keys of the find list from its key first on, every column
// read into sum; the keys not found. Each find is a statement of its own,
// as each native find is; the exclusive lock spares SQLite taking its lock
// for each.
int32_t sqlitefinds(sqlitefile& f, size_t first, size_t count, int64_t& sum, const dataset& d = data()) {
  sqlite3_stmt* s = f.find_;
  int32_t missed = 0;
  for (size_t k = first; k < first + count; ++k) {
    const int32_t key = d.findkeys[k];
    sqlite3_bind_int(s, 1, key);
    if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_int(s, 0) == key)
      sum += sqliteread(s);
    else
      ++missed;
    sqlite3_reset(s);
  }
  return missed;
}

// Every row in key order, every column read into sum; the rows seen, and
// ordered cleared when a key came out of order.
int32_t sqlitescan(sqlitefile& f, int64_t& sum, bool& ordered) {
  sqlite3_stmt* s = f.scan_;
  int32_t count = 0;
  int32_t last = 0;
  while (sqlite3_step(s) == SQLITE_ROW) {
    const int32_t key = sqlite3_column_int(s, 0);
    ordered = ordered && key > last;
    last = key;
    sum += sqliteread(s);
    ++count;
  }
  sqlite3_reset(s);
  return count;
}

// As nativeupdate: the amount and the city of each record of the update
// list, in one transaction; false when a statement failed.
bool sqliteupdate(sqlitefile& f, double bump) {
  const dataset& d = data();
  sqlite3_stmt* s = f.update_;
  bool ok = sqlitefile::run(f.begin_);
  for (int32_t i = 0; i < kUpdates && ok; ++i) {
    const int32_t key = d.updatekeys[static_cast<size_t>(i)];
    const std::string& city = d.newcity[static_cast<size_t>(i)];
    sqlite3_bind_double(s, 1, static_cast<double>(key) + bump);
    sqlite3_bind_text(s, 2, city.data(), static_cast<int>(city.size()), SQLITE_STATIC);
    sqlite3_bind_int(s, 3, key);
    ok = sqlitefile::run(s);
  }
  return ok && sqlitefile::run(f.commit_);
}

// As nativeupdated.
bool sqliteupdated(sqlitefile& f, double bump) {
  const dataset& d = data();
  const int32_t key = d.updatekeys.back();
  sqlite3_stmt* q = f.find_;
  sqlite3_bind_int(q, 1, key);
  const bool ok = sqlite3_step(q) == SQLITE_ROW && sqlite3_column_double(q, 2) == static_cast<double>(key) + bump &&
                  reinterpret_cast<const char*>(sqlite3_column_text(q, 4)) == d.newcity.back();
  sqlite3_reset(q);
  return ok;
}

void BM_Find_SQLite(benchmark::State& state) {
  sqlitefile* f = sqlitefilled();
  if (!f) {
    state.SkipWithError("cannot fill the database");
    return;
  }
  int32_t missed = 0;
  synccount counted(state);
  for (auto _ : state) {
    int64_t sum = 0;
    missed += sqlitefinds(*f, 0, kFinds, sum);
    benchmark::DoNotOptimize(sum);
  }
  if (missed) state.SkipWithError(("keys not found: " + std::to_string(missed)).c_str());
  state.SetItemsProcessed(state.iterations() * kFinds);
}

void BM_Scan_SQLite(benchmark::State& state) {
  sqlitefile* f = sqlitefilled();
  if (!f) {
    state.SkipWithError("cannot fill the database");
    return;
  }
  bool ordered = true;
  int32_t count = 0;
  synccount counted(state);
  for (auto _ : state) {
    int64_t sum = 0;
    count = sqlitescan(*f, sum, ordered);
    benchmark::DoNotOptimize(sum);
  }
  if (count != kRecords || !ordered)
    state.SkipWithError(("scan saw " + std::to_string(count) + (ordered ? "" : " unordered")).c_str());
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_Update_SQLite(benchmark::State& state) {
  sqlitefile* f = sqlitefilled();
  if (!f) {
    state.SkipWithError("cannot fill the database");
    return;
  }
  bool ok = true;
  double bump = 0;
  synccount counted(state);
  for (auto _ : state) {
    bump += 1;
    if (!(ok = sqliteupdate(*f, bump))) break;
  }
  if (!ok || !sqliteupdated(*f, bump)) state.SkipWithError("update failed");
  state.SetItemsProcessed(state.iterations() * kUpdates);
}

// One cycle (as nativecycle): the database opened with the same settings,
// the find prepared, the finds made and every column read, the database
// closed; false when a step failed.
bool sqlitecycle(const std::string& path, int32_t i, int64_t& sum) {
  sqlite3* db = nullptr;
  sqlite3_stmt* s = nullptr;
  bool ok = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK && sqlitesettings(db) &&
            sqlite3_prepare_v2(db, "SELECT key, name, amount, date, city FROM customers WHERE key = ?", -1, &s,
                               nullptr) == SQLITE_OK;
  for (int32_t k = 0; k < kCycleFinds && ok; ++k) {
    const int32_t key = cyclekey(i, k);
    sqlite3_bind_int(s, 1, key);
    ok = sqlite3_step(s) == SQLITE_ROW && sqlite3_column_int(s, 0) == key;
    if (ok) sum += sqliteread(s);
    sqlite3_reset(s);
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
  return ok;
}

void BM_Cycles_SQLite(benchmark::State& state) {
  data();
  sqlitefile f;
  if (!f.ok() || !sqliteinsert(f, kCycleRecords)) {
    state.SkipWithError("cannot fill the database");
    return;
  }
  f.close();
  int64_t sum = 0;
  synccount counted(state);
  for (auto _ : state) {
    if (!runcycles(state, [&](int32_t i) { return sqlitecycle(f.path(), i, sum); })) {
      state.SkipWithError("a cycle failed");
      break;
    }
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * kCycles);
}


// ---------------------------------------------------------------------------
// Both engines timed turn about in one run (see bench/benchpair.h), on the
// same filled files as above:
//   finds   a batch is 1,000 finds, both sides taking the same next 1,000
//           keys of the find list each round; 100 rounds (one pass of it);
//   scan    a batch is one whole scan; 10 rounds;
//   update  a batch is one whole transaction of 10,000 updates, its commit
//           and syncs included; 6 rounds. The counters ours_syncs and
//           peer_syncs give each side's syncs per batch.

void BM_PairedFind(benchmark::State& state) {
  constexpr size_t kBatch = 1000;
  nativefile* nf = nativefilled();
  sqlitefile* sf = sqlitefilled();
  if (!nf || !sf) {
    state.SkipWithError("cannot fill the files");
    return;
  }
  size_t ournext = 0, peernext = 0;
  int64_t oursum = 0, peersum = 0;
  const auto batch = [&](size_t& next, auto finds) {
    const size_t first = next;
    next = (next + kBatch) % kFinds;
    return finds(first) == 0;
  };
  benchpair::alternate(
      state, kFinds / kBatch,
      [&] { return batch(ournext, [&](size_t first) { return nativefinds(*nf, first, kBatch, oursum); }); },
      [&] { return batch(peernext, [&](size_t first) { return sqlitefinds(*sf, first, kBatch, peersum); }); });
  benchmark::DoNotOptimize(oursum);
  benchmark::DoNotOptimize(peersum);
  benchlite::cachecounters(state, sf->handle());
}

void BM_PairedScan(benchmark::State& state) {
  nativefile* nf = nativefilled();
  sqlitefile* sf = sqlitefilled();
  if (!nf || !sf) {
    state.SkipWithError("cannot fill the files");
    return;
  }
  const auto whole = [](int32_t count, bool ordered) { return count == kRecords && ordered; };
  benchpair::alternate(
      state, 10,
      [&] {
        int64_t sum = 0;
        bool ordered = true;
        const int32_t count = nativescan(*nf, sum, ordered);
        benchmark::DoNotOptimize(sum);
        return whole(count, ordered);
      },
      [&] {
        int64_t sum = 0;
        bool ordered = true;
        const int32_t count = sqlitescan(*sf, sum, ordered);
        benchmark::DoNotOptimize(sum);
        return whole(count, ordered);
      });
  benchlite::cachecounters(state, sf->handle());
}

void BM_PairedUpdate(benchmark::State& state) {
  constexpr int kRounds = 6;
  nativefile* nf = nativefilled();
  sqlitefile* sf = sqlitefilled();
  if (!nf || !sf) {
    state.SkipWithError("cannot fill the files");
    return;
  }
  double ourbump = 1000, peerbump = 1000;  // past the bumps of the benchmarks above
  int64_t oursyncs = 0, peersyncs = 0;
  const bool ok = benchpair::alternate(
      state, kRounds,
      [&] {
        const int64_t before = syncs.load();
        const bool done = nativeupdate(*nf, ++ourbump) == 0;
        oursyncs += syncs.load() - before;
        return done;
      },
      [&] {
        const int64_t before = syncs.load();
        const bool done = sqliteupdate(*sf, ++peerbump);
        peersyncs += syncs.load() - before;
        return done;
      });
  if (!ok) return;
  if (!nativeupdated(*nf, ourbump) || !sqliteupdated(*sf, peerbump)) state.SkipWithError("an update was not written");
  // Per batch, the untimed first one included.
  state.counters["ours_syncs"] = static_cast<double>(oursyncs) / (kRounds + 1);
  state.counters["peer_syncs"] = static_cast<double>(peersyncs) / (kRounds + 1);
  benchlite::cachecounters(state, sf->handle());
}

// ---------------------------------------------------------------------------
// The native file beside SQLite's integer-key table (schema::integerkey),
// turn about in one run, at 100,000 and 1,000,000 records (the argument):
// the same native file as above (records in sequence order, a key index),
// the same settings on both sides (the file kept by this program alone,
// rollback journals synced at commit, caches of the same memory), both warm (filled
// once before the timing, kept in the system's file cache):
//   finds    a batch is 1,000 finds by key, every field read, both sides
//            taking the same next 1,000 keys; 100 rounds;
//   scan     a batch is one scan of every record in key order, every field
//            read; 10 rounds (3 of 1,000,000);
//   delete   a batch is one transaction deleting a tenth of the records,
//            each found by its key, with the commit and its syncs; before
//            each batch the file is written back from a copy of it whole
//            and opened again (untimed), so that each batch starts from the
//            whole file as a user has it, cold in the program's caches
//            (see BM_PairedDeleteIntKey). 3 rounds. The
//            counters ours_syncs and peer_syncs give each side's syncs per
//            batch, ours_written_kb and peer_written_kb the kilobytes each
//            side wrote per batch (file and journal), counted from write
//            system calls only (see writtenbytes). Ours counts as well
//            the unchanged bytes between two blocks of one page of the
//            system's file cache that a batch write takes from the file's
//            mapping to join them in one call (see qfile::gapbytes): they
//            add no page to what goes to the disk, and in the delete of a
//            tenth they are most of ours.

// The files of n records for a pairing; false (the benchmark skipped) when
// they cannot be made.
bool keyfiles(benchmark::State& state, int32_t n, nativefile*& nf, sqlitefile*& sf) {
  nf = nativefilled(n);
  sf = sqlitekeyfilled(n);
  if (!nf || !sf) state.SkipWithError("cannot fill the files");
  return nf && sf;
}

void BM_PairedFindIntKey(benchmark::State& state) {
  constexpr size_t kBatch = 1000;
  const auto n = static_cast<int32_t>(state.range(0));
  nativefile* nf = nullptr;
  sqlitefile* sf = nullptr;
  if (!keyfiles(state, n, nf, sf)) return;
  const dataset& d = data(n);
  size_t ournext = 0, peernext = 0;
  int64_t oursum = 0, peersum = 0;
  const auto batch = [&](size_t& next, auto finds) {
    const size_t first = next;
    next = (next + kBatch) % kFinds;
    return finds(first) == 0;
  };
  benchpair::alternate(
      state, kFinds / kBatch,
      [&] { return batch(ournext, [&](size_t first) { return nativefinds(*nf, first, kBatch, oursum, d); }); },
      [&] { return batch(peernext, [&](size_t first) { return sqlitefinds(*sf, first, kBatch, peersum, d); }); });
  benchmark::DoNotOptimize(oursum);
  benchmark::DoNotOptimize(peersum);
  benchlite::cachecounters(state, sf->handle());
}

void BM_PairedScanIntKey(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  nativefile* nf = nullptr;
  sqlitefile* sf = nullptr;
  if (!keyfiles(state, n, nf, sf)) return;
  const auto whole = [n](int32_t count, bool ordered) { return count == n && ordered; };
  benchpair::alternate(
      state, n > kRecords ? 3 : 10,
      [&] {
        int64_t sum = 0;
        bool ordered = true;
        const int32_t count = nativescan(*nf, sum, ordered);
        benchmark::DoNotOptimize(sum);
        return whole(count, ordered);
      },
      [&] {
        int64_t sum = 0;
        bool ordered = true;
        const int32_t count = sqlitescan(*sf, sum, ordered);
        benchmark::DoNotOptimize(sum);
        return whole(count, ordered);
      });
  benchlite::cachecounters(state, sf->handle());
}

// Deletes the records of the delete list, each found by its key, in one
// transaction flushed at its end; 0, or the first error (-1: a key not
// found).
int16_t nativedelete(nativefile& f, const dataset& d) {
  crbtype* row = f.row();
  tqtrans* tr = f.tr();
  int16_t failed = 0;
  for (const int32_t key : d.deletekeys) {
    row->recset(0);
    row->setlong(1, key);
    if (f.slot()->find(4, tr, row, f.keyindex(), 1, nullptr, 0) != tqindex::kExact) {
      failed = -1;
      break;
    }
    if ((failed = f.slot()->deleet(tr, row, 1)) != 0) break;
  }
  if (failed) {
    tr->finish(0, 0, 0);
    return failed;
  }
  return tr->finish(1, 0, 1);
}

// As nativedelete, on SQLite; false when a statement failed or a key was
// not found.
bool sqlitedelete(sqlitefile& f, const dataset& d) {
  bool ok = sqlitefile::run(f.begin_);
  for (size_t i = 0; i < d.deletekeys.size() && ok; ++i) {
    sqlite3_bind_int(f.delete_, 1, d.deletekeys[i]);
    ok = sqlitefile::run(f.delete_) && sqlite3_changes(sqlite3_db_handle(f.delete_)) == 1;
  }
  return ok && sqlitefile::run(f.commit_);
}

// The number of records a scan in key order sees on each side.
bool scancounts(nativefile& nf, sqlitefile& sf, int32_t& ours, int32_t& peer) {
  int64_t sum = 0;
  bool ordered = true;
  ours = nativescan(nf, sum, ordered);
  peer = sqlitescan(sf, sum, ordered);
  return ordered;
}

// A file's bytes copied to another path; false when it cannot be.
bool copyfile(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  out << in.rdbuf();
  return in.good() && out.good();
}

// The deletes run on each file as a user has it: written, closed and opened
// again. The files of n records are copied aside as they stand (closed
// first); before every batch of either side its file is closed, written
// back from its copy and opened again, untimed, so that every batch deletes
// the same records from the same bytes with nothing of the file in the
// program's own caches (the native block cache, SQLite's page cache): the
// blocks each delete touches are read as the first delete of a session
// reads them, on both sides alike. At the end both files are whole again
// for the benchmarks after this one.
void BM_PairedDeleteIntKey(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  nativefile* nf = nullptr;
  sqlitefile* sf = nullptr;
  if (!keyfiles(state, n, nf, sf)) return;
  const dataset& d = data(n);
  const std::string ourkept = nf->path() + ".kept", peerkept = sf->path() + ".kept";
  nf->close();
  sf->close();
  if (!copyfile(nf->path(), ourkept) || !copyfile(sf->path(), peerkept) || !nf->reopen() || !sf->reopen())
    return state.SkipWithError("the files cannot be kept");
  const auto fresh = [&](bool oursnow) {
    if (oursnow) {
      nf->close();
      return copyfile(ourkept, nf->path()) && nf->reopen();
    }
    sf->close();
    return copyfile(peerkept, sf->path()) && sf->reopen();
  };
  int64_t oursyncs = 0, peersyncs = 0, ourbytes = 0, peerbytes = 0;
  int rounds = 0;
  const bool ok = benchpair::alternate(
      state, 3,
      [&] {
        const int64_t before = syncs.load(), wrote = writtenbytes();
        const bool done = nativedelete(*nf, d) == 0;
        oursyncs += syncs.load() - before;
        ourbytes += writtenbytes() - wrote;
        ++rounds;
        return done;
      },
      [&] {
        const int64_t before = syncs.load(), wrote = writtenbytes();
        const bool done = sqlitedelete(*sf, d);
        peersyncs += syncs.load() - before;
        peerbytes += writtenbytes() - wrote;
        return done;
      },
      fresh);
  // Both files lack exactly the deleted records now.
  int32_t ours = 0, peer = 0;
  if (ok && (!scancounts(*nf, *sf, ours, peer) || ours != n - n / 10 || peer != ours))
    state.SkipWithError("the deletes left different records");
  if (!fresh(true) || !fresh(false)) state.SkipWithError("the files cannot be made whole again");
  std::remove(ourkept.c_str());
  std::remove(peerkept.c_str());
  if (!ok) return;
  state.counters["ours_syncs"] = static_cast<double>(oursyncs) / rounds;
  state.counters["peer_syncs"] = static_cast<double>(peersyncs) / rounds;
  state.counters["ours_written_kb"] = static_cast<double>(ourbytes) / rounds / 1024;
  state.counters["peer_written_kb"] = static_cast<double>(peerbytes) / rounds / 1024;
  benchlite::cachecounters(state, sf->handle());
}

// Each step for both engines, side by side. The finds and the scan run a
// few times (their files stay as they are); an insert or an update is one
// big transaction, so once or twice says enough.
BENCHMARK(BM_Insert_Native)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_Insert_SQLite)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_Find_Native)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Find_SQLite)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Scan_Native)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Scan_SQLite)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Update_Native)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_Update_SQLite)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_Cycles_Native)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_Cycles_SQLite)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_PairedFind)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_PairedScan)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_PairedUpdate)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_PairedFindIntKey)->Arg(kRecords)->Arg(kRecords * 10)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_PairedScanIntKey)->Arg(kRecords)->Arg(kRecords * 10)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_PairedDeleteIntKey)->Arg(kRecords)->Arg(kRecords * 10)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
