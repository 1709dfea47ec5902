#pragma once
// What both ODBC modules share of a connection: its connection string,
// where a value goes in braces when it holds a character that would end or
// open an item, so that a ";" in a user name or password cannot add
// keywords of its own; the sizes of the driver's server types; and the
// libraries a driver brings that stay loaded once a connection is made.

#include <dlfcn.h>

#include <cstdint>
#include <limits>
#include <string>

namespace odbcconn {

inline constexpr int32_t kNoTotal = -4;  // the driver's SQL_NO_TOTAL: a size it does not know
inline constexpr int32_t kNoLimit = std::numeric_limits<int32_t>::max();

// The largest size of a server type, from the column size of the driver's
// type list: a driver that knows of no limit (PostgreSQL's, for bytea)
// answers SQL_NO_TOTAL, which is not a size of 4.
inline int32_t typeSize(int32_t columnSize) { return columnSize == kNoTotal ? kNoLimit : columnSize; }

inline std::string value(const std::string& v) {
  if (v.find_first_of(";{}=") == std::string::npos && (v.empty() || (v.front() != ' ' && v.back() != ' ')))
    return v;
  std::string out = "{";
  for (char c : v) out += c == '}' ? std::string("}}") : std::string(1, c);
  return out + "}";
}

// unixODBC's installer library (which drivers built for unixODBC, the
// SQLite one among them, need) and the module loader it uses keep their
// settings in memory they never give back: the driver manager unloads the
// driver, and them with it, at each disconnect, so every connection would
// lose that memory again. Once loaded they stay for the rest of the run.
inline void keepDriverLibraries() {
  for (const char* name : {"libodbcinst.so.2", "libltdl.so.7"})
    if (void* library = ::dlopen(name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE)) ::dlclose(library);
}

}  // namespace odbcconn
