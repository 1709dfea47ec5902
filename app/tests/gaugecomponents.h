#pragma once
// The sample gauge component library in a test's own program folder, and a
// component manager of the test's own that has loaded it; the program's
// manager is put back when the test is done.

#include <filesystem>

#include <gtest/gtest.h>

#include "engine/tests/progfolder.h"
#include "plugins/compmanager.h"

namespace apptest {

class gaugecomponents {
 public:
  explicit gaugecomponents(const char* name) : prog{name} {}
  void install() {
    namespace fs = std::filesystem;
    fs::create_directories(prog.dir / "components");
    fs::copy(fs::path(ZEMRA_SAMPLE_COMPONENTS) / "samplegauge.comp", prog.dir / "components" / "samplegauge.comp",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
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
