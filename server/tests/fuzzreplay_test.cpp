// The seed corpus of the remote value reader and the inputs that once made
// it fail, replayed through its fuzz target (fuzz/replay.h).

#include "fuzz/replay.h"

#define LLVMFuzzerTestOneInput replay_rvalue
#include "fuzz/fuzz_rvalue.cpp"
#undef LLVMFuzzerTestOneInput

namespace {

TEST(FuzzReplay, RemoteValues) { fuzzreplay::replay({"fuzz_rvalue", fuzzrvalue::replay_rvalue}); }

}  // namespace
