#pragma once
// Bundle folders for the plug-in host's tests: the tiny component libraries
// built with the tests (bundle/testcomponent.cpp) put into the component
// folders of a test program folder, and the record of the messages they got.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/tstack.h"
#include "platform/tests/tempdir.h"
#include "plugins/compmanager.h"

namespace plugtest {

namespace fs = std::filesystem;

// A bundle folder name in the component folder of a pass holding the
// variant's module; entry: the text naming its entry procedure (null: no
// strings file at all).
inline void makebundle(const fs::path& prog, int pass, const std::string& folder, const std::string& variant,
                const char* entry = "testentry") {
  const fs::path dir = prog / (pass ? "components2" : "components") / folder;
  fs::create_directories(dir);
  fs::copy_file(fs::path(ZEMRA_TEST_COMPONENTS) / ("testcomp_" + variant + ".so"),
                dir / (fs::path(folder).stem().string() + ".so"), fs::copy_options::overwrite_existing);
  if (entry) std::ofstream(dir / "Localizable.strings") << "# entry\nCOMP_RES_31000 = " << entry << "\n";
}

// The libraries' own record of the messages they were sent.
class messagelog {
 public:
  messagelog() : file(fs::path(maketempdir("zemra-complog-")) / "messages") {
    fs::remove(file);
    ::setenv("ZEMRA_TESTCOMP_LOG", file.c_str(), 1);
  }
  ~messagelog() {
    ::unsetenv("ZEMRA_TESTCOMP_LOG");
    fs::remove_all(file.parent_path());
  }
  // The lines of one library, without its name.
  std::vector<std::string> of(const std::string& lib) const {
    std::vector<std::string> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
      if (line.rfind(lib + " ", 0) == 0) out.push_back(line.substr(lib.size() + 1));
    return out;
  }
  const fs::path file;
};

// A fresh manager and trace log for each test; the diagnostics switch off
// again after it.
class managerfx : public ::testing::Test {
 protected:
  void SetUp() override {
    traceClear();
    gEXTCompManager = new EXTCompManager();
  }
  void TearDown() override {
    EXTsetDiagnostics(0);
    delete gEXTCompManager;
    gEXTCompManager = nullptr;
    traceClear();
  }
  // A new manager that loads the component folders, as a new start does.
  static void restart() {
    delete gEXTCompManager;
    gEXTCompManager = new EXTCompManager();
    gEXTCompManager->loadAll();
  }
};

// Whether a trace line holds all of the texts.
inline bool traced(std::initializer_list<std::string> parts) {
  for (const std::string& line : traceLines()) {
    bool all = true;
    for (const std::string& p : parts) all = all && line.find(p) != std::string::npos;
    if (all) return true;
  }
  return false;
}

// The library names of the manager's items, in its order.
inline std::vector<std::string> libnames() {
  std::vector<std::string> out;
  for (EXTCompItem* it = gEXTCompManager ? gEXTCompManager->first() : nullptr; it; it = it->next())
    out.push_back(it->libname());
  return out;
}

}  // namespace plugtest
