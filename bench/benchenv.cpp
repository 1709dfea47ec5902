// Gives every benchmark binary a settings folder of its own (the build's
// benchconfig/<binary>), so that a benchmark run never reads or writes the
// user's own settings, nor those of a program it starts.
#include <cstdlib>

namespace {
const bool settingsSet = [] {
  setenv("XDG_CONFIG_HOME", ZEMRA_BENCH_CONFIG, 1);
  return true;
}();
}  // namespace
