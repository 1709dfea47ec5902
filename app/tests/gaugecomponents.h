#pragma once
// The sample gauge component library in a test's own program folder (and,
// when asked, the plug-in host tests' library "alpha"), and a component
// manager of the test's own that has loaded it; the program's manager is
// put back when the test is done.

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/tests/progfolder.h"
#include "plugins/compmanager.h"

namespace apptest {

class gaugecomponents {
 public:
  explicit gaugecomponents(const char* name) : prog{name} {}
  void install(bool alpha = false) {
    namespace fs = std::filesystem;
    fs::create_directories(prog.dir / "components");
    fs::copy(fs::path(ZEMRA_SAMPLE_COMPONENTS) / "samplegauge.comp", prog.dir / "components" / "samplegauge.comp",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    if (alpha) {
      const fs::path bundle = prog.dir / "components" / "alpha.comp";
      fs::create_directories(bundle);
      fs::copy_file(fs::path(ZEMRA_TEST_COMPONENTS) / "testcomp_alpha.so", bundle / "alpha.so",
                    fs::copy_options::overwrite_existing);
      std::ofstream(bundle / "Localizable.strings") << "COMP_RES_31000 = testentry\n";
    }
    saved = gEXTCompManager;
    gEXTCompManager = new EXTCompManager();
    gEXTCompManager->loadAll();
  }
  void remove() {
    delete gEXTCompManager;
    gEXTCompManager = saved;
  }

  enginetest::progfolder prog;

 private:
  EXTCompManager* saved = nullptr;
};

}  // namespace apptest
