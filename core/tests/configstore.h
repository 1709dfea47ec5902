#pragma once
// The configuration store's test fixture: the user's settings folder inside
// a home of the test's own (XDG_CONFIG_HOME) with a program folder beside
// it, both removed afterwards, and the store's file read back.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/text/csetclass.h"
#include "core/text/strxxx.h"
#include "core/util/config.h"
#include "platform/qfile.h"
#include "platform/tests/tempdir.h"

namespace configstore {

namespace fs = std::filesystem;

inline std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::string text(const strxxx& s) { return std::string(s.view()); }

class ConfigStore : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(csetclass::initialise(), 0); }
  void SetUp() override {
    CFGterminate();  // no table and no file from an earlier test
    // The user's settings folder (dir) inside a home of the test's own,
    // and a program folder beside it.
    base = maketempdir("zemra-config-");
    fs::remove_all(base);
    dir = base / "zemra";
    program = base / "program";
    fs::create_directories(dir);
    fs::create_directories(program);
    saved = qfile::programFolder();
    qfile::setProgramFolder(program.string());
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    savedxdg = xdg ? std::optional<std::string>(xdg) : std::nullopt;
    ::setenv("XDG_CONFIG_HOME", base.c_str(), 1);
    file = dir / "zemra.cfg";
  }
  void TearDown() override {
    CFGterminate();
    qfile::setProgramFolder(saved);
    if (savedxdg)
      ::setenv("XDG_CONFIG_HOME", savedxdg->c_str(), 1);
    else
      ::unsetenv("XDG_CONFIG_HOME");
    fs::permissions(dir, fs::perms::all);
    fs::remove_all(base);
  }

  // Opens the store and gives what it reported on the message path.
  std::string initialise() {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(CFGinitialise(), 0);  // the start-up always goes on
    return ::testing::internal::GetCapturedStderr();
  }

  // The file read back as a list (owned by the caller through the handle).
  qlist readFile() {
    const std::string bytes = slurp(file);
    short err = -1;
    auto* list = new lsttype(nullptr, reinterpret_cast<const uchar*>(bytes.data()), static_cast<int32_t>(bytes.size()),
                             err, 0, nullptr);
    EXPECT_EQ(err, 0);
    return qlist(list);
  }

  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    return out;
  }

  fs::path base, dir, program, file;
  std::string saved;
  std::optional<std::string> savedxdg;
};

}  // namespace configstore
