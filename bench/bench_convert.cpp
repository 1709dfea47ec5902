// Converting a library of 1,000 classes written in the version 4 class row
// format (each a class of 4 methods of 8 old command lines: half of them
// code classes, a quarter windows of 8 fields and 2 background objects in
// the old layout, a quarter menus whose lines are made of their methods), beside a
// plain copy of the same library, already converted, through the store.
// Both sides open the library file, write a whole copy of it beside itself
// through the open store (dupfile, flushed) and close it again; the
// conversion also rewrites every class in the copy, renames the copy into
// place and opens the result. The old file is put back (and the plain
// copy's target removed) outside the timing on each side.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchengine.h"
#include "library/appstore.h"
#include "library/convert.h"
#include "library/tests/oldlibwriter.h"
#include "platform/qfile.h"

namespace {

namespace fs = std::filesystem;
constexpr int kClasses = 1000;
constexpr int kMethods = 4;

std::string tmppath(const char* what) {
  return (fs::temp_directory_path() / ("zemra-bench-convert-" + std::to_string(::getpid()) + what)).string();
}

bool yes(short) { return true; }

str255 pathtext(const std::string& p) { return str255(p.c_str(), kCsetPlatform); }

struct setup {
  std::string old = tmppath("-old.lbs");        // the version 4 library, kept
  std::string current = tmppath("-cur.lbs");    // the same library converted
  bool ready = false;
  const char* failed = "the engine";

  setup() {
    static benchengine::engine eng({});
    if (!eng.ready) return;
    qfile::setcanconvertproc(&yes);
    failed = "writing the old library";
    fs::remove(old);
    {
      tqappfileStd lib;
      uchar converted = 0;
      if (lib.create(pathtext(old), filevref_struct{}, 0, converted) != 0) return;
      for (int c = 0; c < kClasses; ++c) {
        oldlib::oldclass cls;
        cls.name = "Class" + std::to_string(c);
        cls.version = 4;
        if (c % 4 == 1) {
          cls.type = kFmtWindow;
          cls.head = {{12, 3}, {18, 2005}, {19, 1}};
          for (int f = 1; f <= 8; ++f) cls.v3fields.push_back({{1, f}, {2, f % 6}, {3, f % 3}, {14, f}, {20, 1}});
          cls.v3background = {{{1, 9}, {2, 16}}, {{1, 10}, {2, 20}, {14, 2005}}};
        } else if (c % 4 == 2) {
          cls.type = kFmtMenu;
        }
        for (int m = 0; m < kMethods; ++m) {
          oldlib::method method;
          method.title = "method" + std::to_string(m);
          sqctype1 message(140);
          message.setsqfl(2);
          method.lines = {oldlib::line(49),  oldlib::line(42),
                          oldlib::line(360), oldlib::linewithnumbers(221, m + 1, 0),
                          message,           oldlib::linewithtext(&lib, 0, 76, 4, std::to_string((m + 1) % kMethods)),
                          oldlib::line(51),  oldlib::linewithtext(&lib, 0, 145, 16, "kept as it is")};
          cls.methods.push_back(std::move(method));
        }
        if (oldlib::addclass(lib, cls) == 0) return;
      }
      if (oldlib::stampheader(lib, 4) != 0 || lib.close() != 0) return;
    }
    failed = "converting it once";
    fs::copy_file(old, current, fs::copy_options::overwrite_existing);
    tqappfileStd lib;
    uchar converted = 0;
    if (lib.open(pathtext(current), filevref_struct{}, 0, 0, 0, converted) != 0 || converted != 1) return;
    if (lib.close() != 0) return;
    ready = true;
  }
  ~setup() {
    fs::remove(old);
    fs::remove(current);
  }
};

setup& shared() {
  static setup s;
  return s;
}

void BM_ConvertLibrary(benchmark::State& state) {
  setup& s = shared();
  if (!s.ready) {
    state.SkipWithError(s.failed);
    return;
  }
  const std::string work = tmppath("-work.lbs");
  for (auto _ : state) {
    state.PauseTiming();
    fs::copy_file(s.old, work, fs::copy_options::overwrite_existing);
    state.ResumeTiming();
    tqappfileStd lib;
    uchar converted = 0;
    if (lib.open(pathtext(work), filevref_struct{}, 0, 0, 0, converted) != 0 || converted != 1 ||
        lib.close() != 0) {
      state.SkipWithError("the conversion failed");
      break;
    }
  }
  fs::remove(work);
  state.SetItemsProcessed(state.iterations() * kClasses);
}
BENCHMARK(BM_ConvertLibrary)->Unit(benchmark::kMillisecond);

void BM_CopyLibraryThroughStore(benchmark::State& state) {
  setup& s = shared();
  if (!s.ready) {
    state.SkipWithError(s.failed);
    return;
  }
  const std::string target = tmppath("-copy.lbs");
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(target);
    state.ResumeTiming();
    tqappfileStd lib;
    uchar converted = 0;
    if (lib.open(pathtext(s.current), filevref_struct{}, 0, 0, 0, converted) != 0) {
      state.SkipWithError("the open failed");
      break;
    }
    qfile out;
    short err = out.createpath(target, 0, 0, 0);
    if (!err) err = lib.dupfile(out);
    if (!err) err = out.flush(0);
    out.close();
    if (err || lib.close() != 0) {
      state.SkipWithError("the copy failed");
      break;
    }
  }
  fs::remove(target);
  state.SetItemsProcessed(state.iterations() * kClasses);
}
BENCHMARK(BM_CopyLibraryThroughStore)->Unit(benchmark::kMillisecond);

}  // namespace
