// The seed corpus and the inputs that once failed, replayed through the
// fuzz target of the object-record reader.

#include "fuzz/replay.h"

#define LLVMFuzzerTestOneInput replay_objrecord
#include "fuzz/fuzz_objrecord.cpp"
#undef LLVMFuzzerTestOneInput

namespace {

class FuzzReplay : public ::testing::TestWithParam<fuzzreplay::target> {};

TEST_P(FuzzReplay, EveryKeptInputRunsThrough) { fuzzreplay::replay(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Fields, FuzzReplay,
                         ::testing::Values(fuzzreplay::target{"fuzz_objrecord", fuzzobjrecord::replay_objrecord}));

}  // namespace
