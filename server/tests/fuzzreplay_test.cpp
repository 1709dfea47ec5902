// The seed corpora of the remote value reader, of what arrives on a
// connection (its readers, and a connection receiving and answering), of
// SOAP requests and of SOAP posts to a library's service, and the inputs
// that once made them fail, replayed through their fuzz targets
// (fuzz/replay.h).

#include "fuzz/replay.h"

#define LLVMFuzzerTestOneInput replay_rvalue
#include "fuzz/fuzz_rvalue.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput replay_httprecv
#include "fuzz/fuzz_httprecv.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput replay_soap
#include "fuzz/fuzz_soap.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput replay_commrecv
#include "fuzz/fuzz_commrecv.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput replay_webtask
#include "fuzz/fuzz_webtask.cpp"
#undef LLVMFuzzerTestOneInput

namespace {

TEST(FuzzReplay, RemoteValues) { fuzzreplay::replay({"fuzz_rvalue", fuzzrvalue::replay_rvalue}); }
TEST(FuzzReplay, WhatArrivesOnAConnection) { fuzzreplay::replay({"fuzz_httprecv", replay_httprecv}); }
TEST(FuzzReplay, SoapRequests) { fuzzreplay::replay({"fuzz_soap", replay_soap}); }
TEST(FuzzReplay, AConnectionReceivingAndAnswering) { fuzzreplay::replay({"fuzz_commrecv", replay_commrecv}); }
TEST(FuzzReplay, PostsToAServiceOfALibrary) { fuzzreplay::replay({"fuzz_webtask", replay_webtask}); }

}  // namespace
