#pragma once
// A new folder of a test's own under the system's temporary folder (TMPDIR
// when it is set), so that the tests run wherever that folder is.

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

// A new, empty folder whose name is prefix and six random characters;
// empty when it cannot be made.
inline std::string maketempdir(const char* prefix) {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) return std::string();
  std::string tmpl = (base / (std::string(prefix) + "XXXXXX")).string();
  return ::mkdtemp(tmpl.data()) != nullptr ? tmpl : std::string();
}
