#pragma once
// The ODBC data sources of the tests: an odbcinst.ini and an odbc.ini in a
// folder of the test program's own, with "sqlite" (SQLite's driver on a file
// of that folder), "pg" (PostgreSQL's ANSI driver on the private server of
// tools/dbservers, also under a name beyond ASCII) and "renamed" (below),
// pointed at by ODBCINI and ODBCINSTINI. The driver manager keeps what it
// read of the files: one folder serves every test of the program.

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

}  // namespace odbcini
