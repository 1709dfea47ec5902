#pragma once
// A strings file of a bundle: its "key = text" lines, read whole and kept
// as views of the file's bytes, sorted by key. Compiled into the program
// and into the component SDK alike (the one reader of both sides).

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

class stringtable {
 public:
  using entry = std::pair<std::string_view, std::string_view>;  // key, text

  stringtable() = default;
  // The views point into the bytes, which a move takes along.
  stringtable(stringtable&&) = default;
  stringtable& operator=(stringtable&&) = default;
  stringtable(const stringtable&) = delete;
  stringtable& operator=(const stringtable&) = delete;

  // Reads the file at path; an empty table when it cannot be read. Lines
  // without "=" and comment lines ("#" first) are passed over, blanks,
  // tabs and carriage returns around a key or text go, and a later line of
  // a key replaces an earlier one.
  static stringtable read(const char* path);
  // The text of a key (a view good while the table lives), or null.
  const std::string_view* find(std::string_view key) const;
  // Every key with its text, in the order of the keys.
  const std::vector<entry>& entries() const { return mEntries; }

 private:
  std::vector<char> mBytes;
  std::vector<entry> mEntries;
};
