#pragma once
// What the tests of the SQL access modules share: the module's bundle
// copied into a program folder of the test's own and loaded as the program
// loads it; and, for the modules tested against real servers, the
// environment the private servers of tools/dbservers export, a failure
// that says why when a server is not there, and a table name of each
// test's own, so that tests may run at once.

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/tests/rootfixture.h"
#include "engine/tests/progfolder.h"
#include "plugins/compmanager.h"

namespace damtest {

inline std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// A root fixture whose program folder holds one module's bundle (its
// folder name in the build's DAM folder), loaded before the fixture is set
// up; the folder is named after tag.
class bundlefx : public roottest::rootfx {
 protected:
  void loadbundle(const std::string& bundle, const std::string& tag, const char* from = ZEMRA_DAMS) {
    prog = std::make_unique<enginetest::progfolder>(tag);
    std::filesystem::create_directories(prog->dir / "components");
    const std::string folder = bundle + ".comp";
    std::filesystem::copy(std::filesystem::path(from) / folder, prog->dir / "components" / folder,
                          std::filesystem::copy_options::recursive);
    // Texts a test gives the module in place of its own (later lines win).
    if (!strings.empty())
      std::ofstream(prog->dir / "components" / folder / "Localizable.strings", std::ios::app) << "\n" << strings;
    saved = gEXTCompManager;
    gEXTCompManager = new EXTCompManager();
    gEXTCompManager->loadAll();
    rootfx::SetUp();
  }
  void TearDown() override {
    if (!prog) return;
    rootfx::TearDown();
    delete gEXTCompManager;
    gEXTCompManager = saved;
    prog.reset();
  }
  std::unique_ptr<enginetest::progfolder> prog;
  EXTCompManager* saved = nullptr;
  // "COMP_RES_<n> = text" lines added to the bundle's strings before it loads.
  std::string strings;
};

class damfx : public bundlefx {
 protected:
  // Loads the bundle; with a server, whose port variable must be set, or
  // fails the test saying why.
  void load(const char* bundle, const char* server, const char* portVariable, const char* errorVariable) {
    if (server && env(portVariable).empty()) {
      const std::string why = env(errorVariable);
      GTEST_FAIL() << "no " << server << " server for the module's tests: "
                   << (why.empty() ? "run them through tools/dbservers run" : why);
    }
    loadbundle(bundle, bundle);
    // Lower case: PostgreSQL folds unquoted names so.
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    table = "t_" + name.substr(0, name.find('/'));
    for (char& c : table) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  // The SQL text with @T standing for the test's table.
  std::string t(std::string sql) const {
    for (size_t at = sql.find("@T"); at != std::string::npos; at = sql.find("@T")) sql.replace(at, 2, table);
    return sql;
  }
  std::string table;
};

}  // namespace damtest
