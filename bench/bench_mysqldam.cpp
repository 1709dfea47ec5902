// The MySQL access module beside the MariaDB client library driven
// directly, on the same table of the private server of tools/dbservers
// (bench/dbbench runs this under it), both in autocommit mode:
//   Insert   10,000 inserts with two bind variables (a whole number and a
//            text of 20 characters). Through the module: a session object
//            of MYSQLDAM, one statement prepared once with "@[#1]" and
//            "@[#S1]", then per row the two hash variables set and $execute
//            called through its notation item (the bundle's entry, the DAM
//            base, the host's bind values, mysql_stmt_execute). Directly:
//            the same INSERT prepared once with mysql_stmt_prepare, then
//            per row the two values put in bind buffers and
//            mysql_stmt_execute.
//   Fetch    100,000 rows into a list of two columns. Through the module:
//            $execdirect of the SELECT and one $fetch of all rows into a
//            list value. Directly: the SELECT prepared, executed and stored
//            with the statement API, each row fetched into bound buffers
//            and its two values copied into a new line of a list of the
//            same columns.
// The table is emptied (untimed) before each insert batch; both sides'
// row counts are checked.
// On a busy machine the server's speed moves with the other work: give it
// a quiet core of its own for the run (tools/dbservers pin 1, the
// benchmark under taskset -c 0).

#include <benchmark/benchmark.h>
#include <mysql.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/benchdam.h"
#include "bench/benchpair.h"

namespace {

constexpr int32_t kInsertRows = 10000;
constexpr int32_t kFetchRows = 100000;
constexpr int kRounds = 7;  // enough for the median of the rounds' ratios to settle
constexpr const char* kInsert = "INSERT INTO t (a,b) VALUES (@[#1],@[#S1])";
constexpr const char* kInsertDirect = "INSERT INTO t (a,b) VALUES (?,?)";
constexpr const char* kSelect = "SELECT a,b FROM t";
constexpr unsigned long kTextBuffer = 161;

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

struct setup {
  std::unique_ptr<benchdam::module> dam;
  MYSQL* conn = nullptr;
  bool ready = false;
  setup() {
    if (env("ZEMRA_MARIADB_PORT").empty()) {
      std::fprintf(stderr, "setup: no MariaDB server: run under tools/dbservers run\n");
      return;
    }
    fldval port, database = benchdam::text(env("ZEMRA_MARIADB_DATABASE"));
    port.setlong(std::atoi(env("ZEMRA_MARIADB_PORT").c_str()));
    dam = std::make_unique<benchdam::module>(ZEMRA_DAMS, ".MYSQLDAM.MYSQLSESS",
                                             std::vector<std::pair<const char*, fldval>>{{"$port", port},
                                                                                         {"$database", database}},
                                             env("ZEMRA_MARIADB_HOST"), env("ZEMRA_MARIADB_USER"),
                                             env("ZEMRA_MARIADB_PASSWORD"));
    if (!dam->ready || !dam->direct("DROP TABLE IF EXISTS t") ||
        !dam->direct("CREATE TABLE t (a INT, b VARCHAR(40)) ENGINE=InnoDB"))
      return;
    conn = mysql_init(nullptr);
    // The raw client speaks the same character set as the module's connection.
    mysql_options(conn, MYSQL_SET_CHARSET_NAME, "macroman");
    if (!mysql_real_connect(conn, env("ZEMRA_MARIADB_HOST").c_str(), env("ZEMRA_MARIADB_USER").c_str(),
                            env("ZEMRA_MARIADB_PASSWORD").c_str(), env("ZEMRA_MARIADB_DATABASE").c_str(),
                            static_cast<unsigned>(std::atoi(env("ZEMRA_MARIADB_PORT").c_str())), nullptr, 0))
      return;
    ready = true;
  }
};

setup& shared() {
  static setup* s = new setup;
  return *s;
}

bool insertdam() { return shared().dam->insert(kInsert, kInsertRows); }

bool insertdirect() {
  MYSQL_STMT* st = mysql_stmt_init(shared().conn);
  bool ok = st && mysql_stmt_prepare(st, kInsertDirect, std::strlen(kInsertDirect)) == 0;
  int32_t a = 0;
  char b[kTextBuffer];
  unsigned long blen = 0;
  MYSQL_BIND bind[2] = {};
  bind[0].buffer_type = MYSQL_TYPE_LONG;
  bind[0].buffer = &a;
  bind[1].buffer_type = MYSQL_TYPE_STRING;
  bind[1].buffer = b;
  bind[1].buffer_length = sizeof b;
  bind[1].length = &blen;
  ok = ok && mysql_stmt_bind_param(st, bind) == 0;
  for (int32_t i = 0; i < kInsertRows && ok; ++i) {
    a = i;
    const std::string t = benchdam::textof(i);
    std::memcpy(b, t.data(), t.size());
    blen = t.size();
    ok = mysql_stmt_execute(st) == 0;
  }
  if (st) mysql_stmt_close(st);
  return ok;
}

bool emptytable(bool) { return shared().dam->direct("DELETE FROM t"); }

bool filltable() {
  setup& s = shared();
  return s.dam->direct("DELETE FROM t") && s.dam->insert(kInsert, kFetchRows);
}

bool fetchdam() { return shared().dam->fetchall(kSelect, kFetchRows); }

bool fetchdirect() {
  MYSQL_STMT* st = mysql_stmt_init(shared().conn);
  bool ok = st && mysql_stmt_prepare(st, kSelect, std::strlen(kSelect)) == 0 && mysql_stmt_execute(st) == 0 &&
            mysql_stmt_store_result(st) == 0;
  int32_t a = 0;
  char b[kTextBuffer];
  unsigned long blen = 0;
  my_bool anull = 0, bnull = 0;
  MYSQL_BIND bind[2] = {};
  bind[0].buffer_type = MYSQL_TYPE_LONG;
  bind[0].buffer = &a;
  bind[0].is_null = &anull;
  bind[1].buffer_type = MYSQL_TYPE_VAR_STRING;
  bind[1].buffer = b;
  bind[1].buffer_length = sizeof b;
  bind[1].length = &blen;
  bind[1].is_null = &bnull;
  ok = ok && mysql_stmt_bind_result(st, bind) == 0;
  std::unique_ptr<lsttype> list = benchdam::pairlist();
  int32_t got = 0;
  while (ok && mysql_stmt_fetch(st) == 0) {
    benchdam::addpair(*list, a, b, static_cast<int32_t>(blen));
    ++got;
  }
  if (st) mysql_stmt_close(st);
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
