// The seed corpora and the inputs that once failed, replayed through the
// fuzz targets of the data file engine's readers (the header and free
// lists, index blocks, record blocks, the directories, the logon block and
// the unique-lock table).

#include "fuzz/replay.h"

#define LLVMFuzzerTestOneInput replay_header
#include "fuzz/fuzz_header.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput replay_index
#include "fuzz/fuzz_index.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput replay_recblock
#include "fuzz/fuzz_recblock.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput replay_slotdir
#include "fuzz/fuzz_slotdir.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput replay_logon
#include "fuzz/fuzz_logon.cpp"
#undef LLVMFuzzerTestOneInput

namespace {

class FuzzReplay : public ::testing::TestWithParam<fuzzreplay::target> {};

TEST_P(FuzzReplay, EveryKeptInputRunsThrough) { fuzzreplay::replay(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Data, FuzzReplay,
                         ::testing::Values(fuzzreplay::target{"fuzz_header", fuzzheader::replay_header},
                                           fuzzreplay::target{"fuzz_index", fuzzindex::replay_index},
                                           fuzzreplay::target{"fuzz_recblock", fuzzrecblock::replay_recblock},
                                           fuzzreplay::target{"fuzz_slotdir", fuzzslotdir::replay_slotdir},
                                           fuzzreplay::target{"fuzz_logon", fuzzlogon::replay_logon}),
                         [](const ::testing::TestParamInfo<fuzzreplay::target>& info) {
                           return std::string(info.param.name + 5);
                         });

}  // namespace
