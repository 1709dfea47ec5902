#pragma once
// A program folder of a test's own, with a fresh configuration store: the
// folder is also the test's settings home (the store is settings() in it),
// made empty on construction, removed (and the old folder and home put
// back) on destruction.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/util/config.h"
#include "platform/qfile.h"
#include "platform/tests/tempdir.h"

namespace enginetest {

class progfolder {
 public:
  explicit progfolder(const std::string& tag)
      : dir(maketempdir(("zemra-" + tag + "-").c_str())) {
    CFGterminate();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    saved = qfile::programFolder();
    qfile::setProgramFolder(dir.string());
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    hadxdg = xdg != nullptr;
    if (xdg) savedxdg = xdg;
    ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    // A new store says so on stderr; the tests do not want to see it.
    ::testing::internal::CaptureStderr();
    CFGinitialise();
    ::testing::internal::GetCapturedStderr();
  }
  ~progfolder() {
    CFGterminate();
    qfile::setProgramFolder(saved);
    if (hadxdg)
      ::setenv("XDG_CONFIG_HOME", savedxdg.c_str(), 1);
    else
      ::unsetenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(dir);
  }
  // The store's file.
  std::filesystem::path settings() const { return dir / "zemra" / "zemra.cfg"; }
  progfolder(const progfolder&) = delete;
  progfolder& operator=(const progfolder&) = delete;

  const std::filesystem::path dir;

 private:
  std::string saved;
  std::string savedxdg;
  bool hadxdg = false;
};

}  // namespace enginetest
