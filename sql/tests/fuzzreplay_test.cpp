// The seed corpus of the SQL scanner and parser (the conformance table's
// statements) and the inputs that once made them fail, replayed through
// its fuzz target (fuzz/replay.h).

#include "fuzz/replay.h"

#define LLVMFuzzerTestOneInput replay_sqlparse
#include "fuzz/fuzz_sqlparse.cpp"
#undef LLVMFuzzerTestOneInput

namespace {

TEST(FuzzReplay, SqlStatements) { fuzzreplay::replay({"fuzz_sqlparse", replay_sqlparse}); }

}  // namespace
