// Sorted and query tables of the native data file engine beside SQLite,
// doing the same work on the same records in the same run:
//   Sort  100,000 orders sorted on two fields that no index serves (city,
//         then name); every row is delivered in order and both fields read.
//         SQLite: SELECT city, name FROM orders ORDER BY city, name.
//   Join  100,000 orders each joined with its one customer of 1,000; every
//         row delivered and a field of each side read. The native orders
//         are connected to the customers, and the join finds each customer
//         through its record-sequence index. SQLite: the customers' id is
//         the INTEGER PRIMARY KEY (its rowid), the orders hold it:
//         SELECT o.amount, c.cname FROM orders o JOIN customers c ON c.id = o.cust.
//   Range join  the orders whose amount lies in [10000, 11000) (about 1,000
//         of 100,000) joined with their customers, through an index on the
//         amount on both sides. The native table is given the condition as a
//         search, which scans the amount index from the range's start and
//         ends after it (building the search is inside the timing; SQLite's
//         statement is prepared once). SQLite: the same join with
//         WHERE o.amount >= 10000 AND o.amount < 11000.
// Both engines read disk files in folders of their own under the temporary folder (TMPDIR when set), filled
// once outside the timing, and are warm (the files were just written, each
// engine with its default cache: SQLite's page cache, the engine's block
// cache). SQLite runs in exclusive locking mode, as a single-user native
// file takes no locks of other users; neither side writes in the timing.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "data/dbase.h"
#include "data/dfengine.h"
#include "data/dmanager.h"
#include "data/dmqtable.h"
#include "data/dmtable.h"
#include "data/search.h"
#include "data/tqslot.h"
#include "data/tests/tworowtrans.h"
#include "platform/tests/tempdir.h"

#include <sqlite3.h>

namespace {

constexpr int32_t kOrders = 100000;
constexpr int32_t kCustomers = 1000;

struct order {
  std::string name;
  std::string city;
  int32_t amount;
  int32_t cust;  // 1 to kCustomers
};
struct customer {
  std::string name;
};

struct dataset {
  std::vector<customer> customers;
  std::vector<order> orders;
};

const dataset& data() {
  static const dataset d = [] {
    dataset out;
    std::mt19937 rng(20261218);
    static const char* const cities[] = {"amsterdam", "berlin", "copenhagen", "dublin",  "edinburgh",
                                         "florence",  "geneva", "helsinki",   "istanbul", "jena"};
    char buf[40];
    for (int32_t i = 0; i < kCustomers; ++i) {
      std::snprintf(buf, sizeof buf, "customer %06d", static_cast<int>(rng() % 1000000));
      out.customers.push_back({buf});
    }
    for (int32_t i = 0; i < kOrders; ++i) {
      std::snprintf(buf, sizeof buf, "order %07d", static_cast<int>(rng() % 10000000));
      out.orders.push_back({buf, cities[rng() % 10], static_cast<int32_t>(rng() % 100000),
                            static_cast<int32_t>(1 + rng() % kCustomers)});
    }
    return out;
  }();
  return d;
}

void removefolder(const std::string& folder) {
  if (folder.empty()) return;
  const std::string cmd = "rm -rf '" + folder + "'";
  (void)!std::system(cmd.c_str());
}

// ---------------------------------------------------------------------------
// The native engine

void addfield(rdeftype& d, short n, const char* name, ffttype t, int32_t length) {
  finfotype f;
  f.type = t;
  f.length = length;
  d.setname(n, str255(name, kCsetNative));
  d.setfinfo(n, f);
}

void putchar(crbtype* row, short i, const std::string& s) {
  fldval v;
  v.setchar(kCsetNative, reinterpret_cast<const uchar*>(s.data()), static_cast<int32_t>(s.size()), 0);
  row->putfval(i, v);
}

// The length and last byte of a character field (reads it).
int64_t charsum(crbtype* row, short i) {
  fldval* p = nullptr;
  uchar* bytes = nullptr;
  int32_t n = 0;
  hptrlock lock;
  uchar cs = 0;
  row->getfvalp(i, p, 0);
  if (!p) return 0;
  p->getchar(bytes, n, lock, cs, 0);
  return n + (n ? bytes[n - 1] : 0);
}

// customers: cname. orders: oname, city, amount; connected to customers.
class nativefile {
 public:
  nativefile() {
    folder_ = maketempdir("bench-tables-");
    tqclient* c = nullptr;
    if (folder_.empty() || dmConnect(c) != 0) return;
    client_ = c;
    const std::string path = folder_ + "/data.df";
    const str255 name(path.c_str(), kCsetPlatform);
    if (dmCreateDbase(client_, name, filevref_struct{}, 0, 0, nullptr) != 0) return;
    if (gman->adddbase(client_, db_, name, filevref_struct{}, 0, 0, 0, nullptr) != 0) return;
    tr_ = new tqtrans(gman, client_, nullptr, nullptr);
    if (tr_->start(1)) return;
    short err = 0;
    rdeftype* cd = new rdeftype(err);
    addfield(*cd, 1, "cname", kCharacter, 30);
    cd->buildnameind();
    str255 cn("customers", kCsetNative);
    cust_ = db_->newslot(tr_, cn, cd, 0, 0);
    delete cd;
    rdeftype* od = new rdeftype(err);
    addfield(*od, 1, "oname", kCharacter, 30);
    addfield(*od, 2, "city", kCharacter, 20);
    addfield(*od, 3, "amount", kInteger, 0);
    od->setind(1, 3, 0, 0, 0, 0, 0);
    od->setconnection(str255("customers", kCsetNative), 1);
    od->buildnameind();
    str255 on("orders", kCsetNative);
    orders_ = db_->newslot(tr_, on, od, 0, 0);
    delete od;
    if (!cust_ || !orders_ || !orders_->checkconns(tr_, locptype{})) return;
    if (tr_->finish(1, 0, 0)) return;
    crow_ = new crbtype(tr_, cust_, err, nullptr);
    orow_ = new crbtype(tr_, orders_, err, nullptr);
    if (err || fill()) return;
    // Read and write on the data file, as a file-class instance's buffer.
    crow_->setrowkind(0);
    orow_->setrowkind(0);
    ok_ = true;
  }
  ~nativefile() {
    delete crow_;
    delete orow_;
    if (tr_ && tr_->started()) tr_->finish(0, 0, 0);
    delete tr_;
    if (db_) gman->deldbase(db_, 0);
    if (client_) dmDisconnect(client_);
    removefolder(folder_);
  }
  nativefile(const nativefile&) = delete;
  nativefile& operator=(const nativefile&) = delete;

  bool ok() const { return ok_; }
  tqtrans* tr() const { return tr_; }
  crbtype* orders() const { return orow_; }
  crbtype* customers() const { return crow_; }

 private:
  int16_t fill() {
    if (int16_t e = tr_->start(1)) return e;
    std::vector<int32_t> seq;
    for (const customer& c : data().customers) {
      crow_->recset(0);
      putchar(crow_, 1, c.name);
      if (int16_t e = cust_->insert(tr_, crow_, 1, 0)) return e;
      seq.push_back(crow_->getsfval(-1));
    }
    for (const order& o : data().orders) {
      orow_->recset(0);
      putchar(orow_, 1, o.name);
      putchar(orow_, 2, o.city);
      orow_->setlong(3, o.amount);
      orow_->putsfval(-2, seq[static_cast<size_t>(o.cust - 1)]);
      if (int16_t e = orders_->insert(tr_, orow_, 1, 0)) return e;
    }
    return tr_->finish(1, 0, 1);
  }

  std::string folder_;
  tqclient* client_ = nullptr;
  tqdbase* db_ = nullptr;
  tqtrans* tr_ = nullptr;
  tqslot* cust_ = nullptr;
  tqslot* orders_ = nullptr;
  crbtype* crow_ = nullptr;
  crbtype* orow_ = nullptr;
  bool ok_ = false;
};

// File 1 is the customers' buffer and file 2 the orders'.
class filetrans : public tworowtrans {
 public:
  explicit filetrans(nativefile& f) : tworowtrans(f.tr()->client(), f.customers(), f.orders()) {}
};

constexpr int32_t kRangeFrom = 10000;
constexpr int32_t kRangeTo = 11000;

nativefile* nativefilled() {
  static std::unique_ptr<nativefile> f = [] {
    auto nf = std::make_unique<nativefile>();
    return nf->ok() ? std::move(nf) : std::unique_ptr<nativefile>();
  }();
  return f.get();
}

void BM_Sort_Native(benchmark::State& state) {
  nativefile* f = nativefilled();
  if (!f) {
    state.SkipWithError("cannot make the data file");
    return;
  }
  int64_t rows = 0;
  for (auto _ : state) {
    dmstableparms p;
    p.main = f->orders();
    dmsortfield city, name;
    city.row = name.row = f->orders();
    city.field = 2;
    name.field = 1;
    p.sort = {city, name};
    tqtable* t = nullptr;
    if (dmBuildtable(f->tr(), p, t)) {
      state.SkipWithError("the table could not be built");
      break;
    }
    int64_t sum = 0;
    rows = 0;
    for (int16_t r = dmFetch(t, 0, 0, 0); r == 0; r = dmFetch(t, 2, 0, 0), ++rows)
      sum += charsum(f->orders(), 2) + charsum(f->orders(), 1);
    benchmark::DoNotOptimize(sum);
    dmDisposetable(t);
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.SetItemsProcessed(state.iterations() * kOrders);
}

void BM_Join_Native(benchmark::State& state) {
  nativefile* f = nativefilled();
  if (!f) {
    state.SkipWithError("cannot make the data file");
    return;
  }
  int64_t rows = 0;
  for (auto _ : state) {
    dmqtableparms p;
    p.files = {{f->orders(), 0}, {f->customers(), 0}};
    tqtable* t = nullptr;
    if (dmBuildqtable(f->tr(), p, t)) {
      state.SkipWithError("the table could not be built");
      break;
    }
    int64_t sum = 0;
    rows = 0;
    for (int16_t r = dmFetch(t, 0, 0, 0); r == 0; r = dmFetch(t, 2, 0, 0), ++rows)
      sum += f->orders()->getlong(3) + charsum(f->customers(), 1);
    benchmark::DoNotOptimize(sum);
    dmDisposetable(t);
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.SetItemsProcessed(state.iterations() * kOrders);
}

void BM_RangeJoin_Native(benchmark::State& state) {
  nativefile* f = nativefilled();
  if (!f) {
    state.SkipWithError("cannot make the data file");
    return;
  }
  filetrans ft(*f);
  fldfnxn amount;
  amount.set(locptype{}, 2, 3);
  fldfnxn cust, ord;
  cust.set(locptype{}, 1, 0);
  ord.set(locptype{}, 2, 0);
  int64_t rows = 0, reads = 0;
  for (auto _ : state) {
    handle h;
    fldval from, to;
    from.setlong(kRangeFrom);
    to.setlong(kRangeTo);
    int16_t err = srchAdditem(&ft, h, kQtClear, nullptr, nullptr, 0, kSrchPlain);
    if (!err) err = srchAdditem(&ft, h, kQtGe, &amount, &from, 0, kSrchPlain);
    if (!err) err = srchAdditem(&ft, h, kQtAnd, nullptr, nullptr, 0, kSrchPlain);
    if (!err) err = srchAdditem(&ft, h, kQtLt, &amount, &to, 0, kSrchPlain);
    if (!err) err = srchAdditem(&ft, h, kQtFinish, nullptr, nullptr, 0, kSrchPlain);
    dmqtableparms p;
    p.files = {{f->orders(), 0, ord}, {f->customers(), 0, cust}};
    p.search = h;
    tqtable* t = nullptr;
    if (err || dmBuildqtable(&ft, std::move(p), t)) {
      state.SkipWithError("the table could not be built");
      break;
    }
    int64_t sum = 0;
    rows = 0;
    for (int16_t r = dmFetch(t, 0, 0, 0); r == 0; r = dmFetch(t, 2, 0, 0), ++rows)
      sum += f->orders()->getlong(3) + charsum(f->customers(), 1);
    benchmark::DoNotOptimize(sum);
    reads = static_cast<tqqtable*>(t)->reads(0);
    dmDisposetable(t);
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["orders read"] = static_cast<double>(reads);
}

BENCHMARK(BM_Sort_Native)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Join_Native)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RangeJoin_Native)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// SQLite


class sqlitefile {
 public:
  sqlitefile() {
    folder_ = maketempdir("bench-tables-sqlite-");
    if (folder_.empty()) return;
    const std::string path = folder_ + "/data.db";
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) return;
    if (!exec("PRAGMA locking_mode=EXCLUSIVE") ||
        !exec("CREATE TABLE customers(id INTEGER PRIMARY KEY, cname TEXT)") ||
        !exec("CREATE TABLE orders(oname TEXT, city TEXT, amount INTEGER, cust INTEGER)") ||
        !exec("CREATE INDEX orders_amount ON orders(amount)") || !fill())
      return;
    if (!prepare("SELECT city, oname FROM orders ORDER BY city, oname", sort_) ||
        !prepare("SELECT o.amount, c.cname FROM orders o JOIN customers c ON c.id = o.cust", join_) ||
        !prepare("SELECT o.amount, c.cname FROM orders o JOIN customers c ON c.id = o.cust "
                 "WHERE o.amount >= ?1 AND o.amount < ?2",
                 range_))
      return;
    sqlite3_bind_int(range_, 1, kRangeFrom);
    sqlite3_bind_int(range_, 2, kRangeTo);
    ok_ = true;
  }
  ~sqlitefile() {
    sqlite3_finalize(sort_);
    sqlite3_finalize(join_);
    sqlite3_finalize(range_);
    if (db_) sqlite3_close(db_);
    removefolder(folder_);
  }
  sqlitefile(const sqlitefile&) = delete;
  sqlitefile& operator=(const sqlitefile&) = delete;

  bool ok() const { return ok_; }
  sqlite3_stmt* sort_ = nullptr;
  sqlite3_stmt* join_ = nullptr;
  sqlite3_stmt* range_ = nullptr;

 private:
  bool exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
  bool prepare(const char* sql, sqlite3_stmt*& s) { return sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) == SQLITE_OK; }
  bool fill() {
    sqlite3_stmt* c = nullptr;
    sqlite3_stmt* o = nullptr;
    bool good = exec("BEGIN") && prepare("INSERT INTO customers(id, cname) VALUES(?, ?)", c) &&
                prepare("INSERT INTO orders(oname, city, amount, cust) VALUES(?, ?, ?, ?)", o);
    int32_t id = 0;
    for (const customer& x : data().customers) {
      if (!good) break;
      sqlite3_bind_int(c, 1, ++id);
      sqlite3_bind_text(c, 2, x.name.data(), static_cast<int>(x.name.size()), SQLITE_STATIC);
      good = sqlite3_step(c) == SQLITE_DONE;
      sqlite3_reset(c);
    }
    for (const order& x : data().orders) {
      if (!good) break;
      sqlite3_bind_text(o, 1, x.name.data(), static_cast<int>(x.name.size()), SQLITE_STATIC);
      sqlite3_bind_text(o, 2, x.city.data(), static_cast<int>(x.city.size()), SQLITE_STATIC);
      sqlite3_bind_int(o, 3, x.amount);
      sqlite3_bind_int(o, 4, x.cust);
      good = sqlite3_step(o) == SQLITE_DONE;
      sqlite3_reset(o);
    }
    sqlite3_finalize(c);
    sqlite3_finalize(o);
    return good && exec("COMMIT");
  }
  std::string folder_;
  sqlite3* db_ = nullptr;
  bool ok_ = false;
};

sqlitefile* sqlitefilled() {
  static std::unique_ptr<sqlitefile> f = [] {
    auto sf = std::make_unique<sqlitefile>();
    return sf->ok() ? std::move(sf) : std::unique_ptr<sqlitefile>();
  }();
  return f.get();
}

int64_t textsum(sqlite3_stmt* s, int col) {
  const unsigned char* t = sqlite3_column_text(s, col);
  const int n = sqlite3_column_bytes(s, col);
  return n + (n ? t[n - 1] : 0);
}

// Steps one prepared statement of the filled database to its end each
// iteration, summing what each row gives; false when there is no database.
template <class RowSum>
bool stepall(benchmark::State& state, sqlite3_stmt* sqlitefile::*which, RowSum rowsum) {
  sqlitefile* f = sqlitefilled();
  if (!f) {
    state.SkipWithError("cannot make the database");
    return false;
  }
  sqlite3_stmt* s = f->*which;
  int64_t rows = 0;
  for (auto _ : state) {
    int64_t sum = 0;
    rows = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
      sum += rowsum(s);
      ++rows;
    }
    sqlite3_reset(s);
    benchmark::DoNotOptimize(sum);
  }
  state.counters["rows"] = static_cast<double>(rows);
  return true;
}

int64_t numbertext(sqlite3_stmt* s) { return sqlite3_column_int(s, 0) + textsum(s, 1); }

void BM_Sort_SQLite(benchmark::State& state) {
  if (stepall(state, &sqlitefile::sort_, [](sqlite3_stmt* s) { return textsum(s, 0) + textsum(s, 1); }))
    state.SetItemsProcessed(state.iterations() * kOrders);
}

void BM_Join_SQLite(benchmark::State& state) {
  if (stepall(state, &sqlitefile::join_, numbertext)) state.SetItemsProcessed(state.iterations() * kOrders);
}

void BM_RangeJoin_SQLite(benchmark::State& state) { stepall(state, &sqlitefile::range_, numbertext); }

BENCHMARK(BM_Sort_SQLite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Join_SQLite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RangeJoin_SQLite)->Unit(benchmark::kMillisecond);


}  // namespace
