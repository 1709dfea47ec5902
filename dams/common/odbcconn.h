#pragma once
// What both ODBC modules share of a connection: its connection string,
// where a value goes in braces when it holds a character that would end or
// open an item, so that a ";" in a user name or password cannot add
// keywords of its own; the sizes of the driver's server types; and the
// libraries a driver brings, and the driver, that stay loaded once a
// connection is made.

#include <dlfcn.h>
#include <link.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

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
// So does iODBC, which keeps what a connection read of the data source
// files for the process (the old-style module links it, and would unload
// it with itself), and so do the drivers, which keep tables of their own
// for the process too: kept loaded, what they hold stays theirs, and a
// leak check at exit names them. A driver is a loaded object that defines
// the driver's connect call itself, other than the driver manager.
inline bool isDriverManager(std::string_view path) {
  const std::string_view name = path.substr(path.rfind('/') + 1);
  return name.starts_with("libiodbc.") || name.starts_with("libodbc.");
}

inline std::vector<std::string> loadedDrivers() {
  std::vector<std::string> paths;
  ::dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* out) {
        if (info->dlpi_name && *info->dlpi_name && !isDriverManager(info->dlpi_name))
          static_cast<std::vector<std::string>*>(out)->emplace_back(info->dlpi_name);
        return 0;
      },
      &paths);
  std::erase_if(paths, [](const std::string& path) {
    void* object = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (!object) return true;
    Dl_info where{};
    void* entry = ::dlsym(object, "SQLDriverConnect");
    const bool own = entry && ::dladdr(entry, &where) && where.dli_fname && path == where.dli_fname;
    ::dlclose(object);
    return !own;
  });
  return paths;
}

inline void keepDriverLibraries() {
  for (const char* name : {"libodbcinst.so.2", "libltdl.so.7", "libiodbc.so.2", "libiodbcinst.so.2"})
    if (void* library = ::dlopen(name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE)) ::dlclose(library);
  for (const std::string& path : loadedDrivers())
    if (void* driver = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE)) ::dlclose(driver);
}

}  // namespace odbcconn
