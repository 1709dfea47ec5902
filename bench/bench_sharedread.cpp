// What a reader pays for a shared data file: exact finds by name and walks
// of the name index on a file of 20,000 people opened multi-user, beside the
// same on the same file opened single-user, with no other process at work.
// Every find and every step of a walk on the shared file holds the file
// still for its length (the data lock taken and given up, the header's write
// count looked at); the single-user file takes no lock.
//   Find   one exact find of a random name (the record read);
//   Walk   every record in name order (one step of the walk per record).
// The file is made once in a folder of its own under the temporary folder
// (TMPDIR when set) and stays in the operating system's file cache.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "data/tests/records_fixture.h"
#include "platform/tests/tempdir.h"

namespace {

using namespace rectest;

constexpr int32_t kPeople = 20000;

// The folder and the file of the run, made at first use and removed at exit.
struct peoplefile {
  std::string dir;
  std::string path;
  bool ok = false;
  peoplefile() {
    dir = maketempdir("zemra-bench-shared-");
    if (dir.empty()) return;
    path = dir + "/people.df1";
    dfile f;
    ok = f.create(path) == 0 && f.open(path, 0, 0, true) == 0 && f.insert(0, kPeople) == 0;
  }
  ~peoplefile() {
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  }
};

const peoplefile& people() {
  static peoplefile file;
  return file;
}

// range(0): 1 opens the file multi-user, 0 single-user.
void BM_Find(benchmark::State& state) {
  const peoplefile& file = people();
  dfile f;
  if (!file.ok || f.open(file.path, static_cast<uchar>(state.range(0))) != 0) {
    state.SkipWithError("the file cannot be made or opened");
    return;
  }
  std::vector<std::string> names;
  std::mt19937 rng(5);
  for (int i = 0; i < 4096; ++i) names.push_back(personof(static_cast<int32_t>(rng() % kPeople)).name);
  size_t next = 0;
  for (auto _ : state) {
    if (f.findname(names[next++ & 4095]) != tqindex::kExact) {
      state.SkipWithError("a find was not exact");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Find)->ArgName("shared")->Arg(0)->Arg(1);

void BM_Walk(benchmark::State& state) {
  const peoplefile& file = people();
  dfile f;
  if (!file.ok || f.open(file.path, static_cast<uchar>(state.range(0))) != 0) {
    state.SkipWithError("the file cannot be made or opened");
    return;
  }
  const int32_t index = f.indexno(kName);
  for (auto _ : state) {
    int16_t end = 0;
    if (f.walk(index, true, end).size() != static_cast<size_t>(kPeople) || end != tqindex::kNone) {
      state.SkipWithError("the walk did not give every record");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * kPeople);
}
BENCHMARK(BM_Walk)->ArgName("shared")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
