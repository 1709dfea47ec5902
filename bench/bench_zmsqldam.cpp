// The built-in engine's database access module beside the engine driven
// directly, on the same table of a data file of this run (two columns: a
// whole number and a text of 20 characters), neither side flushing at
// commit:
//   Insert   100,000 inserts with two bind variables. Through the module: a
//            session object of ZMSQLDAM (made from its class name as an
//            object variable is), one statement prepared once with
//            "@[#1]" and "@[#S1]", then per row the two hash variables set
//            and the statement's $execute called through its notation item
//            (the call record, the bundle's entry procedure, the DAM base,
//            the host's bind values and the engine's call 3). Directly: the
//            same text parsed once, then per row the two values set in a
//            bind area and the engine's call 3.
//   Fetch    100,000 rows fetched into a list of two columns. Through the
//            module: $execdirect of the SELECT and one $fetch of all rows
//            into a list value. Directly: the same SELECT parsed once, run
//            by call 3 and its rows fetched by calls 4 and 5, each row's two
//            values copied into a new line of a list of the same columns.
// The table is emptied (untimed) before each insert batch; both sides'
// row counts are checked. Both run on one method stack whose flush setting
// is off, as the command that stops flushing data leaves it.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/benchdam.h"
#include "bench/benchlines.h"
#include "bench/benchpair.h"
#include "core/data/lsttype.h"
#include "data/client.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/gmvars.h"
#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "data/dmanager.h"
#include "data/dmcparms.h"
#include "engine/calc/names.h"
#include "engine/notation/notparse.h"
#include "engine/notation/valpass.h"
#include "engine/stacks.h"
#include "library/objectinst.h"
#include "library/tqiappinst.h"
#include "platform/qfile.h"
#include "plugins/compmanager.h"
#include "sql/engine/sqlengine.h"
#include "sql/engine/sqlparse.h"

namespace {

namespace fs = std::filesystem;
constexpr int32_t kRows = 100000;
constexpr int kRounds = 3;
constexpr const char* kInsert = "INSERT INTO t (a,b) VALUES (@[#1],@[#S1])";
constexpr const char* kInsertDirect = "INSERT INTO t (a,b) VALUES ([][],[][])";
constexpr const char* kSelect = "SELECT a,b FROM t";

using benchdam::caller;
using benchdam::text;
using benchdam::textof;

struct setup {
  std::string folder, path;
  objectinst* session = nullptr;
  objectinst* statement = nullptr;
  caller execute, execdirect, fetch, prepare, rowsfetched;
  fldval* hashnum = nullptr;
  fldval* hashtext = nullptr;
  // The direct side: its own group on the same data file.
  std::unique_ptr<sqlgroup> group;
  sqlptr inserttree = 0, selecttree = 0;
  sqlmemlist* insertmem = nullptr;
  sqlmemlist* selectmem = nullptr;
  bool ready = false;

  setup() {
    if (csetclass::initialise() != 0) return;
    gxmachine().Start();
    setclientservice(namesclientservice());
    setdmcservice(namesdmcservice());
    stacksStart();
    threadGMvars::current().flushdata = 0;
    qfile::setProgramFolder(fs::path(ZEMRA_DAMS).parent_path().string());
    gEXTCompManager = new EXTCompManager();
    gEXTCompManager->loadAll();
    folder = (fs::temp_directory_path() / ("zemra-bench-dam-" + std::to_string(::getpid()))).string();
    fs::create_directories(folder);
    path = folder + "/dam.df";
    tqclient* client = nullptr;
    if (dmConnect(client) != 0 ||
        dmCreateDbase(client, str255(path.c_str(), kCsetPlatform), filevref_struct{}, 0, 0, nullptr) != 0)
      return;
    dmDisconnect(client);
    short err = 0;
    session = objectinst::make(str255(".ZMSQLDAM.ZMSQLSESS", kCsetNative), nullptr, err);
    if (!session) { fail("no session object"); return; }
    caller logon, newstatement;
    if (!logon.bind(session, "$logon") || !newstatement.bind(session, "$newstatement")) { fail("no methods"); return; }
    fldval host = text(path), empty = text(""), r;
    fldval* lp[] = {&host, &empty, &empty, &empty};
    logon.call(r, lp, 4);
    if (r.getlong() != 1) { fail("logon"); return; }
    fldval name = text("bench");
    fldval* np[] = {&name};
    fldval st;
    newstatement.call(st, np, 1);
    statement = st.getobjectinst();
    if (!statement) { fail("no statement"); return; }
    statement = statement->duplicate();
    if (!execute.bind(statement, "$execute") || !execdirect.bind(statement, "$execdirect") ||
        !fetch.bind(statement, "$fetch") || !prepare.bind(statement, "$prepare") ||
        !rowsfetched.bind(statement, "$rowsfetched"))
      { fail("no statement methods"); return; }
    if (!direct("CREATE TABLE t (a INTEGER, b VARCHAR(40))")) { fail("create"); return; }
    // The two hash variables the statement binds.
    fldfnxn n1, s1;
    if (!tqclientsvc::findname(locptype{}, str255("#1", kCsetNative), n1, 0) ||
        !tqclientsvc::findname(locptype{}, str255("#S1", kCsetNative), s1, 0) || !dmcGetfvalp(n1, hashnum) ||
        !dmcGetfvalp(s1, hashtext))
      { fail("hash variables"); return; }
    group = std::make_unique<sqlgroup>();
    group->channelname = "DIRECT";
    sqlsetgroup(group.get());
    if (CallBackSQL(kSqlLogon, const_cast<char*>(path.c_str())) != 0) { fail("direct logon"); return; }
    sqlsetgroup(nullptr);
    if (DoParse(kInsertDirect, static_cast<int32_t>(std::string(kInsertDirect).size()), &inserttree, &insertmem,
                nullptr) != 0 ||
        DoParse(kSelect, static_cast<int32_t>(std::string(kSelect).size()), &selecttree, &selectmem, nullptr) != 0)
      { fail("parse"); return; }
    ready = true;
  }
  void fail(const char* what) { std::fprintf(stderr, "setup: %s\n", what); }

  bool direct(const char* sql) {
    fldval t = text(sql), r;
    fldval* p[] = {&t};
    execdirect.call(r, p, 1);
    return r.getlong() == 1;
  }
  int32_t count() {
    fldval r;
    rowsfetched.call(r);
    return r.getlong();
  }
};

setup& shared() {
  static setup* s = new setup;
  return *s;
}

bool insertdam() {
  setup& s = shared();
  fldval t = text(kInsert), r;
  fldval* p[] = {&t};
  s.prepare.call(r, p, 1);
  if (r.getlong() != 1) return false;
  for (int32_t i = 0; i < kRows; ++i) {
    s.hashnum->setnum(i, 0);
    const std::string b = textof(i);
    s.hashtext->setchar(kCsetNative, reinterpret_cast<const uchar*>(b.data()), static_cast<int32_t>(b.size()), 0);
    s.execute.call(r);
    if (r.getlong() != 1) return false;
  }
  return true;
}

bool insertdirect() {
  setup& s = shared();
  sqlsetgroup(s.group.get());
  sqlbinds area;
  area.vars.resize(2);
  const uint32_t number = sqlregister(&area);
  bool ok = true;
  for (int32_t i = 0; i < kRows && ok; ++i) {
    area.vars[0].setnum(i, 0);
    const std::string b = textof(i);
    area.vars[1].setchar(kCsetNative, reinterpret_cast<const uchar*>(b.data()), static_cast<int32_t>(b.size()), 0);
    statementInfo info;
    info.tree = s.inserttree;
    info.zemraDA = number;
    ok = CallBackSQL(kSqlStatement, &info) == 0 && info.rows == 1;
  }
  sqlunregister(number);
  sqlsetgroup(nullptr);
  return ok;
}

bool emptytable(bool) { return shared().direct("DELETE FROM t"); }

bool filltable() {
  setup& s = shared();
  return s.direct("DELETE FROM t") && insertdam();
}

bool fetchdam() {
  setup& s = shared();
  if (!s.direct(kSelect)) return false;
  fldval list, rows, r;
  short err = 0;
  list.setlist(new lsttype(listVariable, static_cast<crbtype*>(nullptr), err), 1, 0);
  rows.setlong(kRows + 1);
  fldval* p[] = {&list, &rows};
  s.fetch.call(r, p, 2);
  return s.count() == kRows;
}

bool fetchdirect() {
  setup& s = shared();
  sqlsetgroup(s.group.get());
  statementInfo info;
  info.tree = s.selecttree;
  bool ok = CallBackSQL(kSqlStatement, &info) == 0 && info.handle;
  std::unique_ptr<lsttype> list = benchlines::pairlist();
  sqlrowvars vars;
  sqlFetchRecord f;
  f.handle = info.handle;
  f.sqlda = sqlregister(&vars);
  int32_t got = 0;
  for (short r = ok ? CallBackSQL(kSqlFetchFirst, &f) : -1; r == 0; r = CallBackSQL(kSqlFetchNext, &f)) {
    int32_t line = 0;
    list->insline(line);
    list->putcval(line, 1, *vars.vars[0]);
    list->putcval(line, 2, *vars.vars[1]);
    ++got;
  }
  sqlunregister(f.sqlda);
  if (info.handle) CallBackSQL(kSqlEndStatement, reinterpret_cast<void*>(static_cast<uintptr_t>(info.handle)));
  sqlsetgroup(nullptr);
  return ok && got == kRows && list->linecnt() == kRows;
}

void Insert(benchmark::State& state) {
  if (!shared().ready) return state.SkipWithError("setup failed");
  benchpair::alternate(state, kRounds, insertdam, insertdirect, emptytable);
}
BENCHMARK(Insert)->Unit(benchmark::kMillisecond)->Iterations(1);

void Fetch(benchmark::State& state) {
  if (!shared().ready || !filltable()) return state.SkipWithError("setup failed");
  benchpair::alternate(state, kRounds, fetchdam, fetchdirect);
}
BENCHMARK(Fetch)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
