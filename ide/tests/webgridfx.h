#pragma once
// A program folder whose web client's component folder holds a copy of
// the web grid the build makes, with a components manager of its own
// that has run its start (the one before is put back at the end).

#include <filesystem>
#include <memory>
#include <string>

#include "engine/tests/progfolder.h"
#include "plugins/compmanager.h"

namespace webtest {

class webgridfolder {
 public:
  explicit webgridfolder(const std::string& tag) : prog(tag), web(prog.dir / "webclient" / "webcomponents") {
    namespace fs = std::filesystem;
    fs::create_directories(web);
    fs::copy(fs::path(ZEMRA_WEB_COMPONENTS) / "webgrid.webclient", web / "webgrid.webclient",
             fs::copy_options::recursive);
    saved = gEXTCompManager;
    manager = std::make_unique<EXTCompManager>();
    gEXTCompManager = manager.get();
    manager->loadAll();
  }
  ~webgridfolder() {
    manager.reset();
    gEXTCompManager = saved;
  }
  webgridfolder(const webgridfolder&) = delete;
  webgridfolder& operator=(const webgridfolder&) = delete;

  enginetest::progfolder prog;
  std::filesystem::path web;  // the web client's component folder
  std::unique_ptr<EXTCompManager> manager;
  EXTCompManager* saved = nullptr;
};

}  // namespace webtest
