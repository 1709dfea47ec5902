// Opening and closing 20 libraries: through the application's open-library
// layer (internal names, users, settings, the list, file classes declared to
// the data manager, the first/last-library events; settings are written back
// only when they changed, which after the first round they have not)
// against the library
// store alone opening and closing the same 20 files. Both sides open the
// same files in the same (shared, multi-user) mode and close them all each
// iteration; the difference is what the shell adds per library.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/qappn.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "engine/calc/names.h"
#include "engine/stacks.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/classdir.h"

namespace {

constexpr int kLibraries = 20;

struct folder {
  std::filesystem::path dir;
  std::vector<std::string> files;
  folder() {
    csetclass::initialise();
    gxmachine().Start();
    setclientservice(namesclientservice());
    setdmcservice(namesdmcservice());
    stacksStart();
    dir = std::filesystem::temp_directory_path() / ("zemra-bench-open-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (int i = 0; i < kLibraries; ++i) {
      files.push_back((dir / ("lib" + std::to_string(i) + ".lbs")).string());
      tqappfileStd lib;
      uchar converted = 0;
      lib.create(str255(files.back().c_str(), kCsetPlatform), filevref_struct{}, 1, converted);
      int32_t cls = 0;
      classdir(&lib).insert(str255("things", kCsetNative), kFmtFile, cls);
      lib.close();
    }
  }
  ~folder() { std::filesystem::remove_all(dir); }
};

folder& files() {
  static folder f;
  return f;
}

void BM_OpenLibrariesThroughTheShell(benchmark::State& state) {
  folder& f = files();
  qappn app;
  for (auto _ : state) {
    for (const std::string& file : f.files) {
      tqappfile* lib = nullptr;
      if (app.openapp(lib, str255(file.c_str(), kCsetPlatform), filevref_struct{}, 0, 0, 0, nullptr, nullptr, 0, 0,
                      0) != 0)
        state.SkipWithError("open failed");
    }
    app.closeallapp(1, 1);
  }
  state.SetItemsProcessed(state.iterations() * kLibraries);
}
BENCHMARK(BM_OpenLibrariesThroughTheShell)->Unit(benchmark::kMillisecond);

void BM_OpenLibrariesInTheStore(benchmark::State& state) {
  folder& f = files();
  for (auto _ : state) {
    std::vector<std::unique_ptr<tqappfileStd>> open;
    for (const std::string& file : f.files) {
      auto lib = std::make_unique<tqappfileStd>();
      uchar converted = 0;
      if (lib->open(str255(file.c_str(), kCsetPlatform), filevref_struct{}, 1, 0, 1, converted) != 0)
        state.SkipWithError("open failed");
      open.push_back(std::move(lib));
    }
    for (auto& lib : open) lib->close();
  }
  state.SetItemsProcessed(state.iterations() * kLibraries);
}
BENCHMARK(BM_OpenLibrariesInTheStore)->Unit(benchmark::kMillisecond);

}  // namespace
