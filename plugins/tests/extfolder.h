#pragma once
// A program folder whose externals folder holds the build's sample
// old-style external, for the tests that load it; the externals are read
// again when it is made and when it goes.

#include <filesystem>
#include <memory>
#include <string>

#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "engine/tests/progfolder.h"
#include "plugins/oldext.h"

namespace plugtest {

class externalsfolder {
 public:
  explicit externalsfolder(const char* name) : mProg(std::make_unique<enginetest::progfolder>(name)) {
    namespace fs = std::filesystem;
    str255 folder;
    rstr(330, folder);
    const fs::path dir = mProg->dir / std::string(folder.view());
    fs::create_directories(dir);
    fs::copy(fs::path(ZEMRA_EXTERNALS) / "sampleext.comp", dir / "sampleext.comp", fs::copy_options::recursive);
    oldext::rescan();
  }
  ~externalsfolder() {
    oldext::rescan();
    mProg.reset();
  }
  externalsfolder(const externalsfolder&) = delete;
  externalsfolder& operator=(const externalsfolder&) = delete;

 private:
  std::unique_ptr<enginetest::progfolder> mProg;
};

}  // namespace plugtest
