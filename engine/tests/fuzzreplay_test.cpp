// The seed corpora and the inputs that once failed, replayed through the
// fuzz targets of the engine's readers (calculation tokens and their
// evaluation, notation chains and text, stored method lines, method text,
// import files).

#include "fuzz/replay.h"

#define LLVMFuzzerTestOneInput replay_calctokens
#include "fuzz/fuzz_calctokens.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput replay_calceval
#include "fuzz/fuzz_calceval.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput replay_notation
#include "fuzz/fuzz_notation.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput replay_mlines
#include "fuzz/fuzz_mlines.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput replay_script
#include "fuzz/fuzz_script.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput replay_import
#include "fuzz/fuzz_import.cpp"
#undef LLVMFuzzerTestOneInput

namespace {

class FuzzReplay : public ::testing::TestWithParam<fuzzreplay::target> {};

TEST_P(FuzzReplay, EveryKeptInputRunsThrough) { fuzzreplay::replay(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Engine, FuzzReplay,
                         ::testing::Values(fuzzreplay::target{"fuzz_calctokens", fuzzcalctokens::replay_calctokens},
                                           fuzzreplay::target{"fuzz_calceval", fuzzcalceval::replay_calceval},
                                           fuzzreplay::target{"fuzz_notation", fuzznotation::replay_notation},
                                           fuzzreplay::target{"fuzz_mlines", fuzzmlines::replay_mlines},
                                           fuzzreplay::target{"fuzz_script", fuzzscript::replay_script},
                                           fuzzreplay::target{"fuzz_import", replay_import}),
                         [](const ::testing::TestParamInfo<fuzzreplay::target>& info) {
                           return std::string(info.param.name + 5);
                         });

}  // namespace
