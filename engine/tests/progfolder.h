#pragma once
// A program folder of a test's own, with a fresh configuration store in it:
// made empty on construction, removed (and the old folder put back) on
// destruction.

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
    // A new store says so on stderr; the tests do not want to see it.
    ::testing::internal::CaptureStderr();
    CFGinitialise();
    ::testing::internal::GetCapturedStderr();
  }
  ~progfolder() {
    CFGterminate();
    qfile::setProgramFolder(saved);
    std::filesystem::remove_all(dir);
  }
  progfolder(const progfolder&) = delete;
  progfolder& operator=(const progfolder&) = delete;

  const std::filesystem::path dir;

 private:
  std::string saved;
};

}  // namespace enginetest
