// Fuzz target: the configuration store opening a file of arbitrary bytes.
// Whatever the file holds, the store must open (keeping a copy and
// rebuilding it when it is not a valid store), answer reads and writes, and
// save without a crash or a read outside the bytes. Run with -close_fd_mask=2 to hide the reports,
// and with TMPDIR on a memory file system (/dev/shm): every run saves.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/text/csetclass.h"
#include "core/text/strxxx.h"
#include "core/util/config.h"
#include "platform/qfile.h"
#include "platform/screen.h"

namespace fuzzconfig {
// The store's folder: the settings folder of a home of the run's own (the
// user's settings are never touched), with the program's folder beside it.
std::string folder() {
  static const std::string dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("zemra-fuzz-config-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d / "zemra");
    std::filesystem::create_directories(d / "program");
    static const std::filesystem::path made = d;
    std::atexit([] { std::filesystem::remove_all(made); });
    csetclass::initialise();
    qfile::setProgramFolder((d / "program").string());
    ::setenv("XDG_CONFIG_HOME", d.c_str(), 1);
    return (d / "zemra").string();
  }();
  return dir;
}
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = folder() + "/zemra.cfg";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  if (CFGinitialise() != 0) __builtin_trap();
  int32_t v = 0;
  CFGgetConfigLong(cfgPrefs, 1007, v, 3);
  str255 s;
  CFGgetConfigString(cfgWebBrowser, 1, s, str255());
  short values[4];
  CFGgetConfigArray(cfgClassBrowser, 1000, values, 4);
  qrect r;
  CFGgetConfigRect(cfgClassBrowser, r);
  CFGsetConfigLong(cfgPrefs, 1007, v + 1);
  CFGsetConfigString(cfgWebBrowser, 2, s);
  CFGterminate();
  // The copies kept of damaged inputs go, so that every run may keep one
  // and save (with every name of a copy taken the store keeps no file).
  for (const auto& e : std::filesystem::directory_iterator(folder()))
    if (e.path().filename().string().rfind("zemra.cfg.damaged", 0) == 0) std::filesystem::remove(e.path());
  return 0;
}

}  // namespace fuzzconfig
