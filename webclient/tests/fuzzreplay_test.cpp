// The seed corpus of the web client's replies and the inputs that once
// made it fail, replayed through its fuzz target (fuzz/replay.h).

#include "fuzz/replay.h"

#define LLVMFuzzerTestOneInput replay_twexreply
#include "fuzz/fuzz_twexreply.cpp"
#undef LLVMFuzzerTestOneInput

namespace {

TEST(FuzzReplay, WebClientReplies) { fuzzreplay::replay({"fuzz_twexreply", fuzztwexreply::replay_twexreply}); }

}  // namespace
