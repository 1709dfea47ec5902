// Writes the program's reference pages at build time: the documentation
// generator run on the program itself, into the documentation folder of a
// program folder of the build's own, from the index template given.
//
// Usage: makedocs <program folder> <index template> <reference folder>
//        [library [icons]]: the pages are written into a fresh folder below
//        <program folder> and moved to <reference folder> (replacing what
//        was there). A library given is open (read-only, its start-up task
//        not run) while they are written, so that the notation below the
//        libraries (its classes and their objects) has pages too. With the
//        program's icon file the pages are headed by the icons of what they
//        document, drawn by the program's picture manager.

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/bmpmanager.h"
#include "core/iface/appsvc.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/text/csetclass.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "engine/calc/names.h"
#include "engine/notation/attnums.h"
#include "engine/stacks.h"
#include "icons/iconcrb.h"
#include "icons/iconstore.h"
#include "ide/docgen.h"
#include "ide/docstate.h"
#include "library/appstore.h"
#include "library/applist.h"
#include "platform/qfile.h"

namespace {

// The run's messages go to the build's output; the failures count.
class buildshell : public appservice {
 public:
  void oktext(int32_t message, const strxxx& text) override {
    str255 t(text);
    t.convcset(kCsetPlatform);
    std::fprintf(stderr, "makedocs: %.*s (%d)\n", static_cast<int>(t.len()), reinterpret_cast<const char*>(t.chars()),
                 static_cast<int>(message));
    if (message != kStarted) failures++;
  }
  static constexpr int32_t kStarted = 16705;
  int failures = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || argc > 6) {
    std::fprintf(stderr, "usage: makedocs <program folder> <index template> <reference folder> [library [icons]]\n");
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path program = argv[1], reference = argv[3];
  std::error_code ec;
  fs::remove_all(program, ec);
  fs::create_directories(program / "docs", ec);
  fs::copy_file(argv[2], program / "docs" / "index.htm", fs::copy_options::overwrite_existing, ec);
  if (ec) {
    std::fprintf(stderr, "makedocs: the template %s could not be copied: %s\n", argv[2], ec.message().c_str());
    return 1;
  }
  if (csetclass::initialise() != 0) return 1;
  setclientservice(namesclientservice());
  setdmcservice(namesdmcservice());
  stacksStart();
  attnums::initialise();
  qfile::setProgramFolder(program.string());
  if (argc == 6) {
    // The icon file where the picture manager looks for the program's own.
    constexpr int32_t kResProgramIcons = 3298;
    str255 rel;
    rstr(kResProgramIcons, rel);
    std::string icons;
    if (!qfile::insertZemraFolder(rel.view(), icons)) return 1;
    fs::create_directories(fs::path(icons).parent_path(), ec);
    fs::copy_file(argv[5], icons, fs::copy_options::overwrite_existing, ec);
    if (ec) {
      std::fprintf(stderr, "makedocs: the icons %s could not be copied: %s\n", argv[5], ec.message().c_str());
      return 1;
    }
    gBMPmanager = new BMPmanager(gOpenIconFile, gNewLibraryIconStore);
    gBMPinstallPluginTable();
  }
  buildshell shell;
  setappservice(&shell);
  tqappfileStd library;
  if (argc >= 5) {
    uchar converted = 0;
    const std::string path = fs::absolute(argv[4]).string();
    if (library.open(str255(path.c_str(), kCsetPlatform), filevref_struct{}, 0, 1, 0, converted) != 0) {
      std::fprintf(stderr, "makedocs: the library %s could not be opened\n", argv[4]);
      return 1;
    }
    gSetFirstApp(&library);
  }
  const std::string written = gDocumentationGenerator("", 0);
  if (argc >= 5) {
    gSetFirstApp(nullptr);
    library.close();
  }
  delete gBMPmanager;
  gBMPmanager = nullptr;
  setappservice(nullptr);
  stacksEnd();
  if (written.empty() || shell.failures != 0) return 1;
  fs::remove_all(reference, ec);
  fs::create_directories(reference.parent_path(), ec);
  fs::rename(written, reference, ec);
  if (ec) {
    std::fprintf(stderr, "makedocs: %s could not be moved to %s: %s\n", written.c_str(), reference.c_str(),
                 ec.message().c_str());
    return 1;
  }
  std::printf("makedocs: %d pages in %s\n", dgstate().pages, reference.c_str());
  return 0;
}
