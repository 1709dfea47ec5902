#pragma once
// The folder of a fuzz target's run: made at the first input under the
// temporary folder (TMPDIR), named after the target and the process, and
// removed when the process ends.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzzwork {

inline const std::filesystem::path& folder(const char* target) {
  static const std::filesystem::path dir = [target] {
    auto d = std::filesystem::temp_directory_path() / ("zemra-fuzz-" + std::string(target) + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  static const bool removed = [] {
    std::atexit([] { std::filesystem::remove_all(dir); });
    return true;
  }();
  (void)removed;
  return dir;
}

}  // namespace fuzzwork
