#pragma once
// A program folder whose component folder holds copies of built bundles,
// with a component manager of its own that loaded them (the one before it
// comes back when it goes).

#include <filesystem>
#include <utility>
#include <vector>

#include "engine/tests/progfolder.h"
#include "plugins/compmanager.h"

namespace plugintest {

class componentfolder {
 public:
  // The bundles given as their folder and name.
  explicit componentfolder(std::vector<std::pair<const char*, const char*>> bundles) : prog("samples") {
    namespace fs = std::filesystem;
    fs::create_directories(prog.dir / "components");
    for (const auto& [from, bundle] : bundles)
      fs::copy(fs::path(from) / bundle, prog.dir / "components" / bundle, fs::copy_options::recursive);
    saved = gEXTCompManager;
    gEXTCompManager = new EXTCompManager();
    gEXTCompManager->loadAll();
  }
  ~componentfolder() {
    delete gEXTCompManager;
    gEXTCompManager = saved;
  }
  componentfolder(const componentfolder&) = delete;
  componentfolder& operator=(const componentfolder&) = delete;

  enginetest::progfolder prog;
  EXTCompManager* saved = nullptr;
};

}  // namespace plugintest
