#pragma once
// A settings store of a test's own: XDG_CONFIG_HOME points at a fresh folder
// while the object lives, the store is opened there, and afterwards the
// store is closed, the folder removed and the variable given back.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/util/config.h"
#include "platform/tests/tempdir.h"

class ownsettings {
 public:
  ownsettings() : folder(maketempdir("menus-settings-")) {
    const char* was = std::getenv("XDG_CONFIG_HOME");
    hadvalue = was != nullptr;
    if (hadvalue) kept = was;
    if (folder.empty()) return;
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    CFGterminate();
    opened = CFGinitialise() == 0;
  }
  ~ownsettings() {
    CFGterminate();
    if (hadvalue) setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    std::error_code ec;
    if (!folder.empty()) std::filesystem::remove_all(folder, ec);
  }
  ownsettings(const ownsettings&) = delete;
  ownsettings& operator=(const ownsettings&) = delete;
  // Whether the store was opened in a folder of its own.
  bool ready() const { return !folder.empty() && opened; }

 private:
  std::string folder, kept;
  bool hadvalue = false, opened = false;
};
