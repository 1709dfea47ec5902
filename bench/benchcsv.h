#pragma once
// The delimited file both import pairings read: a name, a whole number and
// a number with two decimals a row, made afresh in the folder given.

#include <cstdint>
#include <cstdio>
#include <string>

namespace benchcsv {

// The file's path, or empty when it could not be written.
inline std::string makefile(const std::string& folder, int32_t rows) {
  const std::string path = folder + "/rows.csv";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return std::string();
  for (int32_t i = 0; i < rows; ++i) std::fprintf(f, "name%07d,%d,%d.%02d\n", i, i % 9973, i / 100, i % 100);
  return std::fclose(f) == 0 ? path : std::string();
}

}  // namespace benchcsv
