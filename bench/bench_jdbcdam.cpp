// The JDBC access module beside plain JDBC in Java, on the same server
// through the same driver and the same virtual machine (MariaDB, and
// PostgreSQL when named), on a table of two columns (a whole number and a
// text of 20 characters):
//   Insert   10,000 inserts with two bind variables, each committed.
//            Through the module: a session object of JDBCDAM (made from its
//            class name as an object variable is) in automatic transaction
//            mode, one statement prepared once with "@[#1]" and "@[#S1]",
//            then per row the two hash variables set and $execute called
//            through its notation item (the call record, the bundle's entry
//            procedure, the DAM base, the host's bind values, the Java
//            bridge's calls of the module's Java object: one that binds
//            both values and executes, then the commit). Plain: a Java class of
//            the benchmark's own, one PreparedStatement, per row setInt,
//            setString, executeUpdate and commit.
//   Fetch    100,000 rows read. Through the module: $prepare and $execute
//            of the SELECT and one $fetch of all rows into a list value,
//            1,000 rows a block ($batchsize), each value converted into
//            a program value in a line of the list. Plain: executeQuery and
//            every row's two values read into an array kept in a Java list
//            (the rows held in memory in the caller's own form on both
//            sides). Neither side commits after the query (the module's
//            automatic mode commits only statements that answer no rows);
//            both read with the driver's default fetch size.
// The table is emptied (untimed) before each insert batch; both sides'
// row counts are checked. The servers are those of the environment
// (ZEMRA_MARIADB_HOST/PORT/USER/PASSWORD, ZEMRA_PG_...).
// Both sides run in the one virtual machine the module starts, so its
// options are the same for both; its heap is fixed in size (unless
// JAVA_TOOL_OPTIONS says otherwise) so that it does not grow or shrink
// between rounds. Before every batch of either side a full collection runs
// untimed, so that no batch pays for the garbage of the one before it.
// Both sides warm up with untimed batches, turn about, before the rounds;
// with many rounds, the median of the rounds' ratios is the figure to read
// (the totals' ratio moves with any batch the machine stalls). On a busy
// machine the server's speed moves with the other work: give it a quiet
// core of its own for the run (tools/dbservers pin 1, the benchmark under
// taskset -c 0).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchdam.h"
#include "bench/benchpair.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "data/dmcparms.h"
#include "engine/calc/names.h"
#include "engine/notation/notparse.h"
#include "engine/notation/valpass.h"
#include "engine/stacks.h"
#include "library/objectinst.h"
#include "library/tqiappinst.h"
#include "platform/qfile.h"
#include "plugins/cbtables.h"
#include "plugins/compmanager.h"

namespace {

namespace fs = std::filesystem;
constexpr int32_t kInserts = 10000;
constexpr int32_t kRows = 100000;
constexpr int32_t kBatchRows = 1000;
constexpr int kInsertRounds = 5;
constexpr int kFetchRounds = 15;
constexpr int kWarmBatches = 40;
// The virtual machine's heap, the same at its start as at its largest.
constexpr const char* kFixedHeap = "-Xms768m -Xmx768m";
constexpr const char* kInsert = "INSERT INTO zj_bench (a,b) VALUES (@[#1],@[#S1])";
constexpr const char* kSelect = "SELECT a,b FROM zj_bench";

using benchdam::caller;
using benchdam::text;
using benchdam::textof;

// The plain side's Java object, called through the bridge's slots.
struct javapeer {
  using sessionslot = intptr_t (*)();
  using objectslot = intptr_t (*)(intptr_t, const uint8_t*, const uint8_t*);
  using callslot = int32_t (*)(intptr_t, intptr_t, const uint8_t*, lsttype*, fldval*, int32_t*, uint8_t);
  intptr_t session = 0, object = 0;
  bool make() {
    EXTcallbacks t = cbtable(cbgroup::jpi);
    auto start = reinterpret_cast<uint8_t (*)()>(t[24]);
    if (!start || !start()) return false;
    session = reinterpret_cast<sessionslot>(t[kJpiCreateJavaSession])();
    object = reinterpret_cast<objectslot>(t[kJpiCreateJavaObject])(
        session, reinterpret_cast<const uint8_t*>("JdbcPlain"), reinterpret_cast<const uint8_t*>(ZEMRA_JDBC_PLAIN));
    return object != 0;
  }
  // One call with arguments of their type names; the reply.
  bool call(const char* method, std::vector<std::pair<fldval, const char*>> args, fldval& reply) {
    qlist q(nullptr);
    q.clear(listVariable);
    finfotype info;
    info.type = fftNone;
    info.subtype = 255;  // each value keeps its own subtype
    q.addcol(0, info, nullptr);
    q.addcol(0, info, nullptr);
    for (size_t i = 0; i < args.size(); ++i) {
      const int32_t r = q.insline(static_cast<int32_t>(i + 1), nullptr, 0);
      fldval type = text(args[i].second);
      q.putcval(r, 1, args[i].first);
      q.putcval(r, 2, type);
    }
    std::unique_ptr<lsttype> list(q.getlist());
    auto f = reinterpret_cast<callslot>(cbtable(cbgroup::jpi)[kJpiCallJavaMethod4]);
    return f(session, object, reinterpret_cast<const uint8_t*>(method), list.get(), &reply, nullptr, 0) > 0;
  }
};

std::string envof(const std::string& prefix, const char* what) {
  const char* v = std::getenv((prefix + "_" + what).c_str());
  return v ? v : "";
}

struct server {
  std::string name, driver, url, user, password;
  objectinst* session = nullptr;
  objectinst* statement = nullptr;
  caller execute, fetch, prepare, rowsfetched, batchsize;
  javapeer peer;
  bool ready = false;

  server(const std::string& label, const std::string& prefix, const std::string& drv, const std::string& scheme,
         const std::string& path)
      : name(label), driver(drv) {
    const std::string host = envof(prefix, "HOST"), port = envof(prefix, "PORT");
    if (host.empty() || port.empty()) { fail("not named by the environment"); return; }
    url = scheme + host + ":" + port + path;
    user = envof(prefix, "USER");
    password = envof(prefix, "PASSWORD");
    short err = 0;
    session = objectinst::make(str255(".JDBCDAM.JDBCSESS", kCsetNative), nullptr, err);
    if (!session) { fail("no session object"); return; }
    caller setdriver, logon, newstatement;
    if (!setdriver.bind(session, "$setdriver") || !logon.bind(session, "$logon") ||
        !newstatement.bind(session, "$newstatement"))
      { fail("no methods"); return; }
    fldval d = text(driver), u = text(url), us = text(user), pw = text(password), empty = text("");
    fldval* dp[] = {&d};
    setdriver.call(dp, 1);
    fldval* lp[] = {&u, &us, &pw, &empty};
    if (logon.call(lp, 4) != 1) { fail("logon"); return; }
    fldval nm = text("bench"), st;
    fldval* np[] = {&nm};
    newstatement.item->value(0, 0, 0, session->getloc(), valpasstype::kAnyType, 0, reinterpret_cast<uchar*>(np),
                             -1, st, 0);
    statement = st.getobjectinst();
    if (!statement) { fail("no statement"); return; }
    statement = statement->duplicate();
    if (!execute.bind(statement, "$execute") || !fetch.bind(statement, "$fetch") ||
        !prepare.bind(statement, "$prepare") || !rowsfetched.bind(statement, "$rowsfetched") ||
        !batchsize.bind(statement, "$batchsize"))
      { fail("no statement methods"); return; }
    run("DROP TABLE IF EXISTS zj_bench");
    if (!run("CREATE TABLE zj_bench (a INTEGER, b VARCHAR(40))")) { fail("create"); return; }
    fldval pu = text(url), pus = text(user), ppw = text(password), r;
    if (!peer.make() || !peer.call("open", {{std::move(pu), "CSTRING"}, {std::move(pus), "CSTRING"},
                                            {std::move(ppw), "CSTRING"}}, r))
      { fail("plain JDBC peer"); return; }
    ready = true;
  }
  void fail(const char* what) { std::fprintf(stderr, "%s: %s\n", name.c_str(), what); }

  bool run(const std::string& sql) {
    fldval t = text(sql);
    fldval* p[] = {&t};
    return prepare.call(p, 1) == 1 && execute.call() == 1;
  }
  bool empty(bool) { return run("DELETE FROM zj_bench") && collect(); }
  bool collect() {
    fldval r;
    return peer.call("collect", {}, r) && r.getbool() == 2;
  }

  bool insertdam() {
    fldval* hashnum = nullptr;
    fldval* hashtext = nullptr;
    fldfnxn n1, s1;
    if (!tqclientsvc::findname(locptype{}, str255("#1", kCsetNative), n1, 0) ||
        !tqclientsvc::findname(locptype{}, str255("#S1", kCsetNative), s1, 0) || !dmcGetfvalp(n1, hashnum) ||
        !dmcGetfvalp(s1, hashtext))
      return false;
    fldval t = text(kInsert);
    fldval* p[] = {&t};
    if (prepare.call(p, 1) != 1) return false;
    for (int32_t i = 0; i < kInserts; ++i) {
      hashnum->setnum(i, 0);
      const std::string b = textof(i);
      hashtext->setchar(kCsetNative, reinterpret_cast<const uchar*>(b.data()), static_cast<int32_t>(b.size()), 0);
      if (execute.call() != 1) return false;
    }
    return true;
  }
  bool insertplain() {
    fldval n, r;
    n.setlong(kInserts);
    return peer.call("insert", {{std::move(n), "INTEGER"}}, r) && r.getbool() == 2;
  }
  bool fill() {
    if (!empty(true)) return false;
    // The rows go in through the peer: the module's inserts are timed above.
    for (int32_t done = 0; done < kRows; done += kInserts)
      if (!insertplain()) return false;
    return true;
  }
  bool fetchdam() {
    fldval b;
    b.setlong(kBatchRows);
    batchsize.assign(b);
    fldval t = text(kSelect);
    fldval* p[] = {&t};
    if (prepare.call(p, 1) != 1 || execute.call() != 1) return false;
    fldval list, rows;
    short err = 0;
    list.setlist(new lsttype(listVariable, static_cast<crbtype*>(nullptr), err), 1, 0);
    rows.setlong(kRows + 1);
    fldval* fp[] = {&list, &rows};
    fetch.call(fp, 2);
    return rowsfetched.call() == kRows;
  }
  bool fetchplain() {
    fldval r;
    return peer.call("fetch", {}, r) && r.getlong() == kRows;
  }
};

bool started = false;

void start() {
  if (started) return;
  started = true;
  if (csetclass::initialise() != 0) return;
  gxmachine().Start();
  setclientservice(namesclientservice());
  setdmcservice(namesdmcservice());
  stacksStart();
  qfile::setProgramFolder(fs::path(ZEMRA_DAMS).parent_path().string());
  setenv("CLASSPATH", ZEMRA_JDBC_DRIVERS, 1);
  setenv("JAVA_TOOL_OPTIONS", kFixedHeap, 0);
  gEXTCompManager = new EXTCompManager();
  gEXTCompManager->loadAll();
}

server& mariadb() {
  start();
  static server* s = new server("MariaDB", "ZEMRA_MARIADB", "org.mariadb.jdbc.Driver", "jdbc:mariadb://",
                                "/zjdbc?createDatabaseIfNotExist=true");
  return *s;
}
server& postgresql() {
  start();
  // The test servers' database, where the test user may make tables (not
  // in the server's own one since PostgreSQL 15).
  const char* database = std::getenv("ZEMRA_PG_DATABASE");
  static server* s = new server("PostgreSQL", "ZEMRA_PG", "org.postgresql.Driver", "jdbc:postgresql://",
                                std::string("/") + (database && *database ? database : "postgres"));
  return *s;
}

void Insert(benchmark::State& state, server& (*which)()) {
  server& s = which();
  if (!s.ready) return state.SkipWithError("setup failed");
  benchpair::alternate(
      state, kInsertRounds, [&] { return s.insertdam(); }, [&] { return s.insertplain(); },
      [&](bool ours) { return s.empty(ours); });
}
void Fetch(benchmark::State& state, server& (*which)()) {
  server& s = which();
  if (!s.ready || !s.fill()) return state.SkipWithError("setup failed");
  // Both sides' Java code (the module's object, the plain class, the
  // driver's reading of rows) is compiled by the virtual machine over the
  // first batches: untimed batches each, turn about, so that the rounds
  // time both sides' steady work rather than the compiler's. Code run once
  // a block or once a batch reaches the optimising compiler only after
  // tens of batches, and on one core the compiler's work lands in
  // whichever side's batch is running: hence the many.
  for (int i = 0; i < kWarmBatches; ++i)
    if (!s.fetchdam() || !s.fetchplain()) return state.SkipWithError("a warm-up batch failed");
  benchpair::alternate(
      state, kFetchRounds, [&] { return s.fetchdam(); }, [&] { return s.fetchplain(); },
      [&](bool) { return s.collect(); });
}
BENCHMARK_CAPTURE(Insert, MariaDB, &mariadb)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(Fetch, MariaDB, &mariadb)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(Insert, PostgreSQL, &postgresql)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(Fetch, PostgreSQL, &postgresql)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
