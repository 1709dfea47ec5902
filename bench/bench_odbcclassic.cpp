// The old-style ODBC module beside the ODBC API driven directly, through
// iODBC and PostgreSQL's ANSI driver on the private server of
// tools/dbservers, both in the driver's autocommit mode (on the module's
// side the group's commit option for all channels, which leaves the commits
// to the driver; the server runs with fsync off, so neither side waits for
// the disk):
//   Insert   10,000 inserts with two bind variables (a whole number and a
//            text of 20 characters). Through the module: an SQL channel
//            started on odbcclassic of the build's externals folder and
//            logged on; row 0's values in two class variables and
//            "sql 478" of the INSERT with "@[n]" and "@[s]" (the channel
//            prepares it once and runs it), then per row the two variables
//            set and the channel's execute: the host reads the variables
//            into its bind descriptor, the module binds them and calls
//            SQLExecute. Directly: the same INSERT prepared once with
//            SQLPrepare and two SQLBindParameter, then per row the two
//            values put in the buffers and SQLExecute.
//   Fetch    100,000 rows into a list of two columns, one row per fetch on
//            both sides. Through the module: "sql 478" of the SELECT (run
//            with SQLExecDirect, the channel's USE_EXECDIRECT option on for
//            the SELECT alone) and
//            "sql retrieve to list" (replace) into a list variable: per row
//            the host asks the module for the next row, which the module
//            fetches with SQLFetch into its bound buffers and hands over,
//            and the host copies its two values into a new line of the
//            list. Directly: SQLExecDirect, two SQLBindCol, SQLFetch per row
//            and the two values copied into a new line of a list of the
//            same columns. Each side fills one list of its own every batch,
//            emptied of the batch before's lines first (the replace of the
//            retrieve, the same call on the direct side).
//   FetchPrepared  the same, both sides preparing the SELECT with
//            SQLPrepare and running it with SQLExecute (the channel's way
//            with every statement when the option is off):
//            the driver's and the server's prepared path is then on both
//            sides, and what differs is the module's and the host's own work.
// The table is emptied (untimed) before each insert batch, its count of
// rows checked first; both sides' fetched rows are counted.
// On a busy machine the server's speed moves with the other work: give it
// a quiet core of its own for the run (tools/dbservers pin 1, the
// benchmark under taskset -c 0).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "bench/benchdam.h"
#include "bench/benchengine.h"
#include "bench/benchodbc.h"
#include "bench/benchpair.h"
#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/iface/dmvars.h"
#include "data/vartables.h"
#include "sql/channels/sqlchan.h"

namespace {

constexpr int32_t kInsertRows = 10000;
constexpr int32_t kFetchRows = 100000;
constexpr int kRounds = 7;  // enough for the median of the rounds' ratios to settle
constexpr int32_t kClassScope = 121;

// The module's side: one SQL channel on odbcclassic, its method text run
// in a class whose variables hold the bound values, the logon's user and
// password, and the fetched list.
class channel {
 public:
  channel() : engine_({{"n", kInteger}, {"s", kCharacter}, {"who", kCharacter}, {"pw", kCharacter}, {"lst", kList}}) {
    if (!engine_.ready) return;
    setexternalsfolder(ZEMRA_EXTERNALS);
    nxn_ = xn("n");
    sxn_ = xn("s");
    put(xn("who"), benchdam::text(benchodbc::env("ZEMRA_PG_USER")));
    put(xn("pw"), benchdam::text(benchodbc::env("ZEMRA_PG_PASSWORD")));
    ready_ = makelist() &&
             method(std::string("sql start {odbcclassic}\rsql host {") + benchodbc::kSource +
                    "}\rsql user {[who]}\rsql password {[pw]}\rsql logon") &&
             drivercommits() && method("sql 478 {DROP TABLE IF EXISTS t}") &&
             method(std::string("sql 478 {") + benchodbc::kCreate + "}");
  }
  ~channel() { termremote(); }
  bool ready() const { return ready_; }

  // Rows 0 to n - 1 through one INSERT the channel prepares once.
  bool insert(int32_t n) {
    setrow(0);
    if (!method("sql 478 {INSERT INTO t (a,b) VALUES (@[n],@[s])}")) return false;
    SQLChannel::LockChan(1);
    sqlcommandstate::current().trans = threadDMvars::current().currtrans;
    bool good = gGroup != nullptr;
    for (int32_t i = 1; good && i < n; ++i) {
      setrow(i);
      good = gGroup->SQLExecute() == 0;
    }
    SQLChannel::LockChan(0);
    return good;
  }
  bool run(const char* sql) { return method(std::string("sql 478 {") + sql + "}"); }
  // Every row of the SELECT into the list variable: true when n came.
  // Direct, the channel runs it with SQLExecDirect (its USE_EXECDIRECT
  // option on for the SELECT) rather than preparing it.
  bool fetch(int32_t n, bool direct = false) {
    const std::string select = std::string("sql 478 {") + benchodbc::kSelect + "}\rsql retrieve to list {lst} (replace)";
    if (!method(direct ? "send server request {<USE_EXECDIRECT> ON}\r" + select +
                             "\rsend server request {<USE_EXECDIRECT> OFF}"
                       : select))
      return false;
    // The variable's own list, not a copy: its lines counted, as the
    // peer counts its list's.
    fldval* v = nullptr;
    vtGetcrb(engine_.cloc, kClassScope)->getfvalp(xn("lst"), v, 1);
    const lsttype* list = v ? v->getlist(0, 1, 0) : nullptr;
    return list && list->linecnt() == n;
  }

 private:
  // The driver's own autocommit, as the peer's connection has it: the
  // group's commit option for all channels (kDoAll), which the module takes
  // as leaving every commit to the driver.
  bool drivercommits() {
    SQLChannel::LockChan(1);
    const bool good = gGroup && gGroup->SQLNewAutoCommit(kDoAll) == 0;
    SQLChannel::LockChan(0);
    return good;
  }
  bool makelist() {
    short err = 0;
    std::unique_ptr<lsttype> list(benchengine::numbertextlist(err));
    if (err) return false;
    fldval v;
    v.setlist(list.release(), 1, 0);
    put(xn("lst"), v);
    return true;
  }
  short xn(const char* name) {
    fldfnxn ref;
    tqclientnames::findname(engine_.cloc, str255(name, kCsetNative), ref, 0);
    return ref.xn;
  }
  void put(short at, fldval v) { vtGetcrb(engine_.cloc, kClassScope)->putfval(at, v); }
  // The bound variables n and s: row i's number and text.
  void setrow(int32_t i) {
    fldval v;
    v.setlong(i);
    put(nxn_, v);
    put(sxn_, benchdam::text(benchdam::textof(i)));
  }
  bool method(const std::string& text) { return benchengine::runtext(engine_, text); }

  benchengine::engine engine_;
  short nxn_ = 0, sxn_ = 0;  // the variables n and s
  bool ready_ = false;
};

struct setup {
  std::unique_ptr<channel> classic;
  benchodbc::direct peer;
  std::unique_ptr<lsttype> peerlist = benchdam::pairlist();  // the direct side's list
  bool ready = false;
  setup() {
    const benchodbc::sources files;
    if (!files.ready()) return;
    classic = std::make_unique<channel>();
    ready = classic->ready() && peer.connect();
  }
};

setup& shared() {
  static setup* s = new setup;
  return *s;
}

bool insertclassic() { return shared().classic->insert(kInsertRows); }
bool insertdirect() { return shared().peer.insert(kInsertRows); }

// Empties the table, which holds the rows of the batch before (none before
// the first): false when it holds any other count.
bool emptytable(bool) {
  static bool first = true;
  const int64_t want = first ? 0 : kInsertRows;
  first = false;
  return shared().peer.rows() == want && shared().classic->run("DELETE FROM t");
}

bool filltable() {
  setup& s = shared();
  return s.classic->run("DELETE FROM t") && s.peer.insert(kFetchRows) && s.peer.rows() == kFetchRows;
}

bool fetchclassic() { return shared().classic->fetch(kFetchRows); }
bool fetchclassicdirect() { return shared().classic->fetch(kFetchRows, true); }
bool fetchdirect() { return shared().peer.fetch(kFetchRows, false, shared().peerlist.get()); }
bool fetchprepared() { return shared().peer.fetch(kFetchRows, true, shared().peerlist.get()); }

void Insert(benchmark::State& state) {
  if (!shared().ready) return state.SkipWithError("setup failed");
  benchpair::alternate(state, kRounds, insertclassic, insertdirect, emptytable);
}
BENCHMARK(Insert)->Unit(benchmark::kMillisecond)->Iterations(1);

void Fetch(benchmark::State& state) {
  if (!shared().ready || !filltable()) return state.SkipWithError("setup failed");
  benchpair::alternate(state, kRounds, fetchclassicdirect, fetchdirect);
}
BENCHMARK(Fetch)->Unit(benchmark::kMillisecond)->Iterations(1);

void FetchPrepared(benchmark::State& state) {
  if (!shared().ready || !filltable()) return state.SkipWithError("setup failed");
  benchpair::alternate(state, kRounds, fetchclassic, fetchprepared);
}
BENCHMARK(FetchPrepared)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
