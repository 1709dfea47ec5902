#pragma once
// The ODBC API driven directly, the peer side of the ODBC module
// benchmarks: data source "pg" (PostgreSQL's ANSI driver on the private
// server of tools/dbservers, through iODBC), a connection left in the
// driver's autocommit mode, and the two pieces of work the modules are timed
// beside, bound inserts and a fetch of every row into a list.

#include <sql.h>
#include <sqlext.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include "bench/benchdam.h"

namespace benchodbc {

// The table both sides work on, its statements in the API's own markers,
// and the name of the data source.
inline constexpr const char* kCreate = "CREATE TABLE t (a INTEGER, b VARCHAR(40))";
inline constexpr const char* kInsert = "INSERT INTO t (a,b) VALUES (?,?)";
inline constexpr const char* kSelect = "SELECT a,b FROM t";
inline constexpr const char* kCount = "SELECT count(*) FROM t";
inline constexpr const char* kSource = "pg";
// A text column's buffer: 40 characters of up to four bytes and the nul.
inline constexpr SQLLEN kTextBuffer = 161;

inline std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}
inline bool good(SQLRETURN r) { return r == SQL_SUCCESS || r == SQL_SUCCESS_WITH_INFO; }
inline SQLCHAR* sqlchars(const std::string& s) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s.c_str())); }

// The data source files of kSource in a folder of the process's own, iODBC
// pointed at them; removed with the object, once every side has connected
// (the driver manager has read them by then). Empty (and said why) when the
// private PostgreSQL is not running.
struct sources {
  std::filesystem::path folder;
  sources() {
    namespace fs = std::filesystem;
    if (env("ZEMRA_PG_PORT").empty()) {
      std::fprintf(stderr, "setup: no PostgreSQL server: run under tools/dbservers run\n");
      return;
    }
    folder = fs::temp_directory_path() / ("zemra-bench-odbc-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::ofstream(folder / "odbcinst.ini") << "[PgAnsi]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/psqlodbca.so\n";
    std::ofstream(folder / "odbc.ini") << "[ODBC Data Sources]\n" << kSource << "=PgAnsi\n[" << kSource
                                       << "]\nDriver=PgAnsi\nServername=" << env("ZEMRA_PG_HOST")
                                       << "\nPort=" << env("ZEMRA_PG_PORT")
                                       << "\nDatabase=" << env("ZEMRA_PG_DATABASE") << "\n";
    setenv("ODBCINI", (folder / "odbc.ini").c_str(), 1);
    setenv("ODBCINSTINI", (folder / "odbcinst.ini").c_str(), 1);
  }
  ~sources() {
    std::error_code ec;
    if (!folder.empty()) std::filesystem::remove_all(folder, ec);
  }
  bool ready() const { return !folder.empty(); }
};

// A statement handle of a connection, freed with the object.
class statement {
 public:
  explicit statement(SQLHDBC dbc) {
    if (!good(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &handle))) handle = SQL_NULL_HSTMT;
  }
  ~statement() {
    if (handle) SQLFreeHandle(SQL_HANDLE_STMT, handle);
  }
  statement(const statement&) = delete;
  statement& operator=(const statement&) = delete;
  bool prepare(const char* sql) { return handle && good(SQLPrepare(handle, sqlchars(sql), SQL_NTS)); }
  bool run(const char* sql) { return handle && good(SQLExecDirect(handle, sqlchars(sql), SQL_NTS)); }
  SQLHSTMT handle = SQL_NULL_HSTMT;
};

// The buffers of one row of t, bound as parameters or as columns.
struct row {
  SQLINTEGER a = 0;
  char b[kTextBuffer] = {};
  SQLLEN alen = 0, blen = 0;
};

// One connection to kSource as the private server's user.
class direct {
 public:
  bool connect() {
    if (!good(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_))) return false;
    SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!good(SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_))) return false;
    const std::string user = env("ZEMRA_PG_USER"), password = env("ZEMRA_PG_PASSWORD");
    return good(SQLConnect(dbc_, sqlchars(kSource), SQL_NTS, sqlchars(user), SQL_NTS, sqlchars(password), SQL_NTS));
  }

  // Rows 0 to n - 1 (a whole number and benchdam::textof), through
  // kInsert prepared once with its two values bound and executed per row
  // with the values put in the bound buffers.
  bool insert(int32_t n) {
    statement st(dbc_);
    row r;
    bool ok = st.prepare(kInsert) &&
              good(SQLBindParameter(st.handle, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 10, 0, &r.a, 0, &r.alen)) &&
              good(SQLBindParameter(st.handle, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 40, 0, r.b, kTextBuffer,
                                    &r.blen));
    for (int32_t i = 0; i < n && ok; ++i) {
      r.a = i;
      const std::string t = benchdam::textof(i);
      std::memcpy(r.b, t.data(), t.size());
      r.blen = static_cast<SQLLEN>(t.size());
      ok = good(SQLExecute(st.handle));
    }
    return ok;
  }

  // Every row of kSelect, one per SQLFetch into two bound columns, each
  // row's values copied into a new line of a list of the same columns: true
  // when n rows came. Prepared, the SELECT is prepared with SQLPrepare and
  // run with SQLExecute (the old-style module's way), else run with
  // SQLExecDirect. The list is a new one, or into (a list of pairlist's
  // columns) emptied of its lines first, as a retrieve that replaces a
  // list variable's lines empties it.
  bool fetch(int32_t n, bool prepared = false, lsttype* into = nullptr) {
    statement st(dbc_);
    row r;
    const bool ran = prepared ? st.prepare(kSelect) && good(SQLExecute(st.handle)) : st.run(kSelect);
    bool ok = ran && good(SQLBindCol(st.handle, 1, SQL_C_SLONG, &r.a, 0, &r.alen)) &&
              good(SQLBindCol(st.handle, 2, SQL_C_CHAR, r.b, kTextBuffer, &r.blen));
    std::unique_ptr<lsttype> fresh = into ? nullptr : benchdam::pairlist();
    lsttype* list = into ? into : fresh.get();
    if (into) ok = ok && into->setfinalline(0, 0) == 0;
    int32_t got = 0;
    while (ok && good(SQLFetch(st.handle))) {
      ok = benchdam::addpair(*list, r.a, r.b, static_cast<int32_t>(r.blen));
      ++got;
    }
    return ok && got == n && list->linecnt() == n;
  }

  // The rows of t; -1 when the count fails.
  int64_t rows() {
    statement st(dbc_);
    SQLBIGINT count = -1;
    SQLLEN length = 0;
    const bool ok = st.run(kCount) && good(SQLBindCol(st.handle, 1, SQL_C_SBIGINT, &count, 0, &length)) &&
                    good(SQLFetch(st.handle));
    return ok ? count : -1;
  }

 private:
  SQLHENV env_ = SQL_NULL_HENV;
  SQLHDBC dbc_ = SQL_NULL_HDBC;
};

}  // namespace benchodbc
