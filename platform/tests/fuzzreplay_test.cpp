// The seed corpora and the inputs that once failed, replayed through the
// fuzz targets of the stored-picture readers, the window-resource reader and
// the plug-in bundles' folders.

#include "fuzz/replay.h"

#define LLVMFuzzerTestOneInput replay_pictures
#include "fuzz/fuzz_pictures.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput replay_wndresource
#include "fuzz/fuzz_wndresource.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput replay_bundle
#include "fuzz/fuzz_bundle.cpp"
#undef LLVMFuzzerTestOneInput

namespace {

class FuzzReplay : public ::testing::TestWithParam<fuzzreplay::target> {};

TEST_P(FuzzReplay, EveryKeptInputRunsThrough) { fuzzreplay::replay(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Platform, FuzzReplay,
                         ::testing::Values(fuzzreplay::target{"fuzz_pictures", fuzzpictures::replay_pictures},
                                           fuzzreplay::target{"fuzz_wndresource",
                                                              fuzzwndresource::replay_wndresource},
                                           fuzzreplay::target{"fuzz_bundle", replay_bundle}));

}  // namespace
