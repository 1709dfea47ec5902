// The seed corpus and the inputs that once failed, replayed through the
// fuzz target of the window-resource reader.

#include "fuzz/replay.h"

#define LLVMFuzzerTestOneInput replay_wndresource
#include "fuzz/fuzz_wndresource.cpp"
#undef LLVMFuzzerTestOneInput

namespace {

class WindowFuzzReplay : public ::testing::TestWithParam<fuzzreplay::target> {};

TEST_P(WindowFuzzReplay, EveryKeptInputRunsThrough) { fuzzreplay::replay(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Platform, WindowFuzzReplay,
                         ::testing::Values(fuzzreplay::target{"fuzz_wndresource",
                                                              fuzzwndresource::replay_wndresource}));

}  // namespace
