// The seed corpus and the inputs that once failed, replayed through the
// fuzz target of the stored-picture readers.

#include "fuzz/replay.h"

#define LLVMFuzzerTestOneInput replay_pictures
#include "fuzz/fuzz_pictures.cpp"
#undef LLVMFuzzerTestOneInput

namespace {

class FuzzReplay : public ::testing::TestWithParam<fuzzreplay::target> {};

TEST_P(FuzzReplay, EveryKeptInputRunsThrough) { fuzzreplay::replay(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Platform, FuzzReplay,
                         ::testing::Values(fuzzreplay::target{"fuzz_pictures", fuzzpictures::replay_pictures}));

}  // namespace
