#pragma once
// A program folder whose web client's component folder holds a copy of
// the web grid the build makes, with a components manager of its own
// that has run its start (the one before is put back at the end).

#include <filesystem>
#include <fstream>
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
  // A copy of the web grid's bundle describing itself as the web
  // client's form fields library, its one component the single line edit.
  void addformfields() const {
    namespace fs = std::filesystem;
    const fs::path formflds = web / "FORMFLDS.webclient";
    fs::copy(web / "webgrid.webclient", formflds, fs::copy_options::recursive);
    fs::rename(formflds / "webgrid.so", formflds / "FORMFLDS.so");
    std::ifstream in(formflds / "Localizable.strings");
    std::string text, line;
    while (std::getline(in, line)) {
      if (line.rfind("COMP_RES_1001 ", 0) == 0) line = "COMP_RES_1001 = FORMFLDS";
      if (line.rfind("COMP_RES_1062 ", 0) == 0) line = "COMP_RES_1062 = Single Line Edit";
      text += line + "\n";
    }
    in.close();
    std::ofstream(formflds / "Localizable.strings", std::ios::trunc) << text;
  }
  webgridfolder(const webgridfolder&) = delete;
  webgridfolder& operator=(const webgridfolder&) = delete;

  enginetest::progfolder prog;
  std::filesystem::path web;  // the web client's component folder
  std::unique_ptr<EXTCompManager> manager;
  EXTCompManager* saved = nullptr;
};

}  // namespace webtest
