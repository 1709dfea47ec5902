// An ODBC driver for the tests that is SQLite's driver under another name:
// it links SQLite's driver and answers SQLGetInfo itself only for the
// driver's name and the server's version, taken from ZEMRA_ODBC_DRIVER_NAME
// and ZEMRA_ODBC_DBMS_VER when they are set, and for what a commit does to
// open cursors (ZEMRA_ODBC_CB_COMMIT: 0 deletes, 1 closes, 2 keeps them);
// and, as server drivers do, it
// takes the dynamic cursor and value concurrency a statement asks for
// (SQLite's own cursor stays what SQLite makes of it). Every other function
// is SQLite's, found through this library's dependencies. Modules that
// treat drivers by their names are tested with it on the kinds of driver
// this machine does not have.

#include <dlfcn.h>
#include <sql.h>
#include <sqlext.h>

#include <cstdlib>
#include <cstring>

namespace {

using getinfo = SQLRETURN (*)(SQLHDBC, SQLUSMALLINT, SQLPOINTER, SQLSMALLINT, SQLSMALLINT*);

const char* renamed(SQLUSMALLINT what) {
  if (what == SQL_DRIVER_NAME) return std::getenv("ZEMRA_ODBC_DRIVER_NAME");
  if (what == SQL_DBMS_VER) return std::getenv("ZEMRA_ODBC_DBMS_VER");
  return nullptr;
}

// The statement options a server driver takes as asked.
bool serveroption(SQLINTEGER option, SQLULEN value) {
  return (option == SQL_CURSOR_TYPE && value == SQL_CURSOR_DYNAMIC) ||
         (option == SQL_CONCURRENCY && value == SQL_CONCUR_VALUES);
}

SQLRETURN taken(SQLRETURN r, SQLINTEGER option, SQLULEN value) {
  return r == SQL_SUCCESS_WITH_INFO && serveroption(option, value) ? SQL_SUCCESS : r;
}

}  // namespace

extern "C" SQLRETURN SQL_API SQLSetStmtOption(SQLHSTMT stmt, SQLUSMALLINT option, SQLULEN value) {
  using setoption = SQLRETURN (*)(SQLHSTMT, SQLUSMALLINT, SQLULEN);
  static const auto real = reinterpret_cast<setoption>(dlsym(RTLD_NEXT, "SQLSetStmtOption"));
  return real ? taken(real(stmt, option, value), option, value) : SQL_ERROR;
}

extern "C" SQLRETURN SQL_API SQLSetStmtAttr(SQLHSTMT stmt, SQLINTEGER option, SQLPOINTER value, SQLINTEGER length) {
  using setattr = SQLRETURN (*)(SQLHSTMT, SQLINTEGER, SQLPOINTER, SQLINTEGER);
  static const auto real = reinterpret_cast<setattr>(dlsym(RTLD_NEXT, "SQLSetStmtAttr"));
  return real ? taken(real(stmt, option, value, length), option, reinterpret_cast<SQLULEN>(value)) : SQL_ERROR;
}

extern "C" SQLRETURN SQL_API SQLGetInfo(SQLHDBC dbc, SQLUSMALLINT what, SQLPOINTER out, SQLSMALLINT max,
                                        SQLSMALLINT* length) {
  const char* behaviour = what == SQL_CURSOR_COMMIT_BEHAVIOR ? std::getenv("ZEMRA_ODBC_CB_COMMIT") : nullptr;
  if (behaviour && out) {
    *static_cast<SQLUSMALLINT*>(out) = static_cast<SQLUSMALLINT>(std::atoi(behaviour));
    if (length) *length = sizeof(SQLUSMALLINT);
    return SQL_SUCCESS;
  }
  const char* text = renamed(what);
  if (!text) {
    static const auto real = reinterpret_cast<getinfo>(dlsym(RTLD_NEXT, "SQLGetInfo"));
    return real ? real(dbc, what, out, max, length) : SQL_ERROR;
  }
  const size_t n = std::strlen(text);
  if (length) *length = static_cast<SQLSMALLINT>(n);
  if (!out || max <= 0) return SQL_SUCCESS_WITH_INFO;
  const size_t room = static_cast<size_t>(max) - 1;
  std::memcpy(out, text, n < room ? n : room);
  static_cast<char*>(out)[n < room ? n : room] = '\0';
  return n <= room ? SQL_SUCCESS : SQL_SUCCESS_WITH_INFO;
}
