// The seed corpora and the inputs that once failed, replayed through the
// fuzz targets of the value layer's readers (text, lists, record
// definitions, RAM indexes, smart lists, the configuration store; records,
// whose target keeps state of the data layer, replay with the data files).

#include "fuzz/replay.h"

#define LLVMFuzzerTestOneInput replay_utf8
#include "fuzz/fuzz_utf8.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput replay_liststore
#include "fuzz/fuzz_liststore.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput replay_qlist
#include "fuzz/fuzz_qlist.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput replay_ramindex
#include "fuzz/fuzz_ramindex.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput replay_rdef
#include "fuzz/fuzz_rdef.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput replay_smart
#include "fuzz/fuzz_smart.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput replay_config
#include "fuzz/fuzz_config.cpp"
#undef LLVMFuzzerTestOneInput

namespace {

class FuzzReplay : public ::testing::TestWithParam<fuzzreplay::target> {};

TEST_P(FuzzReplay, EveryKeptInputRunsThrough) { fuzzreplay::replay(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Core, FuzzReplay,
                         ::testing::Values(fuzzreplay::target{"fuzz_utf8", fuzzutf8::replay_utf8},
                                           fuzzreplay::target{"fuzz_liststore", fuzzliststore::replay_liststore},
                                           fuzzreplay::target{"fuzz_qlist", fuzzqlist::replay_qlist},
                                           fuzzreplay::target{"fuzz_ramindex", fuzzramindex::replay_ramindex},
                                           fuzzreplay::target{"fuzz_rdef", fuzzrdef::replay_rdef},
                                           fuzzreplay::target{"fuzz_smart", fuzzsmart::replay_smart},
                                           fuzzreplay::target{"fuzz_config", fuzzconfig::replay_config}),
                         [](const ::testing::TestParamInfo<fuzzreplay::target>& info) {
                           return std::string(info.param.name + 5);
                         });

}  // namespace
