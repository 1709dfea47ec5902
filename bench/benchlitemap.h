#pragma once
// SQLite's file mapped for the benchmarks that pair it with a data file
// whose blocks are copied from a mapping: the size asked for is read back,
// and a SQLite that did not take it (one built without mapping, or with a
// smaller limit) is reported on stderr, since it would read with calls.

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace benchlite {

// A mapping past the size of every file these benchmarks make.
inline constexpr int64_t kMapBytes = int64_t{1} << 30;

// The mmap_size SQLite has in effect for db, or -1 when it cannot be read.
inline int64_t mapsize(sqlite3* db) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA mmap_size", -1, &s, nullptr) != SQLITE_OK) return -1;
  const int64_t size = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
  sqlite3_finalize(s);
  return size;
}

// The statement that maps as much of a file as kMapBytes.
inline std::string mapstatement() { return "PRAGMA mmap_size = " + std::to_string(kMapBytes); }

// Whether db maps kMapBytes of its file: false, with the reason on
// stderr, when SQLite keeps another size.
inline bool mapped(sqlite3* db) {
  const int64_t took = mapsize(db);
  if (took == kMapBytes) return true;
  std::fprintf(stderr,
               "SQLite's mmap_size is %lld, not the %lld asked for: its side would read pages with system "
               "calls, and the pairing would not be like for like\n",
               static_cast<long long>(took), static_cast<long long>(kMapBytes));
  return false;
}

// Maps kMapBytes of db's file and checks that it took.
inline bool mapfile(sqlite3* db) {
  const std::string set = mapstatement();
  if (sqlite3_exec(db, set.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "SQLite refused \"%s\": %s\n", set.c_str(), sqlite3_errmsg(db));
    return false;
  }
  return mapped(db);
}

}  // namespace benchlite
