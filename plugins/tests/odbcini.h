#pragma once
// The ODBC data sources of the tests: an odbcinst.ini and an odbc.ini in a
// folder of the test program's own, with "sqlite" (SQLite's driver on a file
// of that folder), "pg" (PostgreSQL's ANSI driver on the private server of
// tools/dbservers, also under a name beyond ASCII) and "renamed" (below),
// pointed at by ODBCINI and ODBCINSTINI. The driver manager keeps what it
// read of the files: one folder serves every test of the program. And the
// driver manager's trace of its calls, into a file of the test's own.

#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/tests/tempdir.h"

namespace odbcini {

inline constexpr const char* kSqliteDriver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";
inline constexpr const char* kPgDriver = "/usr/lib/x86_64-linux-gnu/odbc/psqlodbca.so";
// SQLite's driver under the name in ZEMRA_ODBC_DRIVER_NAME and the server
// version in ZEMRA_ODBC_DBMS_VER ("renamed"), built with the tests.
#ifdef ZEMRA_ODBC_RENAMED
inline constexpr const char* kRenamedDriver = ZEMRA_ODBC_RENAMED;
#else
inline constexpr const char* kRenamedDriver = "";
#endif

// "pg" again under a name beyond ASCII ("pgé"), written as UTF-8.
inline constexpr const char* kPgUtf8Dsn = "pg\xC3\xA9";

inline std::string envtext(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// Writes the files (again) and sets the variables; the folder.
inline std::string install() {
  namespace fs = std::filesystem;
  static const struct inifolder {
    std::string path = maketempdir("zemra-odbc-");
    ~inifolder() {
      std::error_code ec;
      fs::remove_all(path, ec);
    }
  } folder;
  if (folder.path.empty()) return {};
  const fs::path ini(folder.path);
  std::ofstream(ini / "odbcinst.ini") << "[SQLite3]\nDriver=" << kSqliteDriver << "\n[PgAnsi]\nDriver=" << kPgDriver
                                      << "\n[Renamed]\nDriver=" << kRenamedDriver << "\n";
  const std::string pg = "Driver=PgAnsi\nServername=" + envtext("ZEMRA_PG_HOST") + "\nPort=" +
                         envtext("ZEMRA_PG_PORT") + "\nDatabase=" + envtext("ZEMRA_PG_DATABASE") + "\n";
  std::ofstream(ini / "odbc.ini") << "[ODBC Data Sources]\nsqlite=SQLite3\npg=PgAnsi\n" << kPgUtf8Dsn
                                  << "=PgAnsi\nrenamed=Renamed\n"
                                  << "[sqlite]\nDriver=SQLite3\nDatabase=" << (ini / "odbc.db").string()
                                  << "\n[pg]\n" << pg << "[" << kPgUtf8Dsn << "]\n" << pg
                                  << "[renamed]\nDriver=Renamed\nDatabase=" << (ini / "renamed.db").string() << "\n";
  setenv("ODBCINI", (ini / "odbc.ini").c_str(), 1);
  setenv("ODBCINSTINI", (ini / "odbcinst.ini").c_str(), 1);
  return folder.path;
}

// The driver manager's trace of every call into file, on (for the whole
// process: the trace is the driver manager's, not a connection's) while
// the object lives; through the driver manager the module itself loads.
class drivertrace {
 public:
  explicit drivertrace(const std::string& file) {
    using alloc = int16_t (*)(int16_t, void*, void**);
    using envattr = int16_t (*)(void*, int32_t, void*, int32_t);
    lib = dlopen("libiodbc.so.2", RTLD_NOW);
    if (!lib) return;
    auto allocate = reinterpret_cast<alloc>(dlsym(lib, "SQLAllocHandle"));
    auto setenvattr = reinterpret_cast<envattr>(dlsym(lib, "SQLSetEnvAttr"));
    set = reinterpret_cast<envattr>(dlsym(lib, "SQLSetConnectAttr"));
    if (!allocate || !setenvattr || !set || allocate(kHandleEnv, nullptr, &env) != 0) return;
    setenvattr(env, kAttrOdbcVersion, reinterpret_cast<void*>(kOdbc3), 0);
    if (allocate(kHandleDbc, env, &dbc) != 0) return;
    on = set(dbc, kAttrTraceFile, const_cast<char*>(file.c_str()), kNts) == 0 &&
         set(dbc, kAttrTrace, reinterpret_cast<void*>(kTraceOn), 0) == 0;
  }
  ~drivertrace() {
    if (on) set(dbc, kAttrTrace, nullptr, 0);
    using release = int16_t (*)(int16_t, void*);
    if (auto free = lib ? reinterpret_cast<release>(dlsym(lib, "SQLFreeHandle")) : nullptr) {
      if (dbc) free(kHandleDbc, dbc);
      if (env) free(kHandleEnv, env);
    }
    if (lib) dlclose(lib);
  }
  bool on = false;

 private:
  static constexpr int16_t kHandleEnv = 1, kHandleDbc = 2;
  static constexpr int32_t kAttrOdbcVersion = 200, kAttrTrace = 104, kAttrTraceFile = 105, kNts = -3;
  static constexpr intptr_t kOdbc3 = 3, kTraceOn = 1;
  void* lib = nullptr;
  void* env = nullptr;
  void* dbc = nullptr;
  int16_t (*set)(void*, int32_t, void*, int32_t) = nullptr;
};

}  // namespace odbcini
