// The ODBC access module beside the ODBC API driven directly, through
// iODBC and PostgreSQL's ANSI driver on the private server of
// tools/dbservers, both in the driver's autocommit mode (the module's
// automatic mode commits after each statement; the server runs with fsync
// off, so neither side waits for the disk):
//   Insert   10,000 inserts with two bind variables (a whole number and a
//            text of 20 characters). Through the module: a session object
//            of ODBCDAM, one statement prepared once with "@[#1]" and
//            "@[#S1]", then per row the two hash variables set and $execute
//            called through its notation item. Directly: the same INSERT
//            prepared once with SQLPrepare and two SQLBindParameter, then
//            per row the two values put in the buffers and SQLExecute.
//   Fetch    100,000 rows into a list of two columns, one row per fetch on
//            both sides. Through the module: $execdirect of the SELECT and
//            one $fetch of all rows into a list value. Directly:
//            SQLExecDirect, two SQLBindCol, SQLFetch per row and the two
//            values copied into a new line of a list of the same columns.
// The table is emptied (untimed) before each insert batch; both sides'
// row counts are checked.
// On a busy machine the server's speed moves with the other work: give it
// a quiet core of its own for the run (tools/dbservers pin 1, the
// benchmark under taskset -c 0).

#include <benchmark/benchmark.h>
#include <sql.h>
#include <sqlext.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>

#include "bench/benchdam.h"
#include "bench/benchpair.h"

namespace {

namespace fs = std::filesystem;
constexpr int32_t kInsertRows = 10000;
constexpr int32_t kFetchRows = 100000;
constexpr int kRounds = 7;  // enough for the median of the rounds' ratios to settle
constexpr const char* kInsert = "INSERT INTO t (a,b) VALUES (@[#1],@[#S1])";
constexpr const char* kInsertDirect = "INSERT INTO t (a,b) VALUES (?,?)";
constexpr const char* kSelect = "SELECT a,b FROM t";
constexpr SQLLEN kTextBuffer = 161;

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}
bool good(SQLRETURN r) { return r == SQL_SUCCESS || r == SQL_SUCCESS_WITH_INFO; }
SQLCHAR* sqlchars(const std::string& s) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s.c_str())); }

struct setup {
  std::unique_ptr<benchdam::module> dam;
  SQLHENV env_ = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  bool ready = false;
  setup() {
    if (env("ZEMRA_PG_PORT").empty()) {
      std::fprintf(stderr, "setup: no PostgreSQL server: run under tools/dbservers run\n");
      return;
    }
    const fs::path folder = fs::temp_directory_path() / ("zemra-bench-odbc-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::ofstream(folder / "odbcinst.ini") << "[PgAnsi]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/psqlodbca.so\n";
    std::ofstream(folder / "odbc.ini") << "[ODBC Data Sources]\npg=PgAnsi\n[pg]\nDriver=PgAnsi\nServername="
                                       << env("ZEMRA_PG_HOST") << "\nPort=" << env("ZEMRA_PG_PORT")
                                       << "\nDatabase=" << env("ZEMRA_PG_DATABASE") << "\n";
    setenv("ODBCINI", (folder / "odbc.ini").c_str(), 1);
    setenv("ODBCINSTINI", (folder / "odbcinst.ini").c_str(), 1);
    dam = std::make_unique<benchdam::module>(ZEMRA_DAMS, ".ODBCDAM.ODBCSESS",
                                             std::vector<std::pair<const char*, fldval>>{}, "pg",
                                             env("ZEMRA_PG_USER"), env("ZEMRA_PG_PASSWORD"));
    if (!dam->ready || !dam->direct("DROP TABLE IF EXISTS t") || !dam->direct("CREATE TABLE t (a INTEGER, b VARCHAR(40))"))
      return;
    if (!good(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_))) return;
    SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!good(SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc))) return;
    const std::string user = env("ZEMRA_PG_USER"), password = env("ZEMRA_PG_PASSWORD");
    ready = good(SQLConnect(dbc, sqlchars("pg"), SQL_NTS, sqlchars(user), SQL_NTS, sqlchars(password), SQL_NTS));
    // Both sides are connected: the data source files are read.
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
};

setup& shared() {
  static setup* s = new setup;
  return *s;
}

bool insertdam() { return shared().dam->insert(kInsert, kInsertRows); }

bool insertdirect() {
  SQLHSTMT st = SQL_NULL_HSTMT;
  bool ok = good(SQLAllocHandle(SQL_HANDLE_STMT, shared().dbc, &st)) &&
            good(SQLPrepare(st, sqlchars(kInsertDirect), SQL_NTS));
  SQLINTEGER a = 0;
  char b[kTextBuffer];
  SQLLEN alen = 0, blen = 0;
  ok = ok && good(SQLBindParameter(st, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 10, 0, &a, 0, &alen)) &&
       good(SQLBindParameter(st, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 40, 0, b, kTextBuffer, &blen));
  for (int32_t i = 0; i < kInsertRows && ok; ++i) {
    a = i;
    const std::string t = benchdam::textof(i);
    std::memcpy(b, t.data(), t.size());
    blen = static_cast<SQLLEN>(t.size());
    ok = good(SQLExecute(st));
  }
  if (st) SQLFreeHandle(SQL_HANDLE_STMT, st);
  return ok;
}

bool emptytable(bool) { return shared().dam->direct("DELETE FROM t"); }

bool filltable() {
  setup& s = shared();
  return s.dam->direct("DELETE FROM t") && s.dam->insert(kInsert, kFetchRows);
}

bool fetchdam() { return shared().dam->fetchall(kSelect, kFetchRows); }

bool fetchdirect() {
  SQLHSTMT st = SQL_NULL_HSTMT;
  bool ok = good(SQLAllocHandle(SQL_HANDLE_STMT, shared().dbc, &st)) &&
            good(SQLExecDirect(st, sqlchars(kSelect), SQL_NTS));
  SQLINTEGER a = 0;
  char b[kTextBuffer];
  SQLLEN alen = 0, blen = 0;
  ok = ok && good(SQLBindCol(st, 1, SQL_C_SLONG, &a, 0, &alen)) &&
       good(SQLBindCol(st, 2, SQL_C_CHAR, b, kTextBuffer, &blen));
  std::unique_ptr<lsttype> list = benchdam::pairlist();
  int32_t got = 0;
  while (ok && good(SQLFetch(st))) {
    benchdam::addpair(*list, a, b, static_cast<int32_t>(blen));
    ++got;
  }
  if (st) SQLFreeHandle(SQL_HANDLE_STMT, st);
  return ok && got == kFetchRows && list->linecnt() == kFetchRows;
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
