#pragma once
// A program folder whose externals folder holds the named external bundles
// of the build, for the tests that call them from method text.

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "engine/tests/progfolder.h"
#include "plugins/oldext.h"

namespace exttest {

class xfolder {
 public:
  xfolder(const char* name, std::initializer_list<const char*> bundles)
      : mProg(std::make_unique<enginetest::progfolder>(name)) {
    namespace fs = std::filesystem;
    str255 folder;
    rstr(330, folder);
    const fs::path dir = mProg->dir / std::string(folder.view());
    fs::create_directories(dir);
    for (const char* b : bundles)
      fs::copy(fs::path(ZEMRA_EXTERNALS) / (std::string(b) + ".comp"), dir / (std::string(b) + ".comp"),
               fs::copy_options::recursive);
    oldext::rescan();
  }
  ~xfolder() {
    oldext::rescan();
    mProg.reset();
  }
  xfolder(const xfolder&) = delete;
  xfolder& operator=(const xfolder&) = delete;

 private:
  std::unique_ptr<enginetest::progfolder> mProg;
};

}  // namespace exttest
