// The seed corpora of the SQL scanner and parser (the conformance table's
// statements) and of statements run over a data file, and the inputs that
// once made them fail, replayed through their fuzz targets (fuzz/replay.h).

#include "fuzz/replay.h"

#define LLVMFuzzerTestOneInput replay_sqlparse
#include "fuzz/fuzz_sqlparse.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput replay_sqlrun
#include "fuzz/fuzz_sqlrun.cpp"
#undef LLVMFuzzerTestOneInput

namespace {

TEST(FuzzReplay, SqlStatements) { fuzzreplay::replay({"fuzz_sqlparse", replay_sqlparse}); }
TEST(FuzzReplay, SqlStatementsRun) { fuzzreplay::replay({"fuzz_sqlrun", replay_sqlrun}); }

}  // namespace
