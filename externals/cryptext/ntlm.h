#pragma once
// NTLM messages: the fixed negotiate message, and the authenticate
// message with LMv2 and NTLMv2 responses to a server's challenge message.

#include <cstdint>
#include <string>

namespace ntlm {

// What changes with every response: the time and the client challenge.
struct fresh {
  uint64_t timestamp = 0;  // 100 ns since 1 January 1601
  uint8_t clientchallenge[8] = {};
};

struct responses {
  std::string lmv2;    // 24 bytes
  std::string ntlmv2;  // the proof and the blob
};

std::string negotiate();
// The responses for the user and password to the server's challenge, the
// target name (8-bit or UTF-16LE) and the target information; empty when
// a digest cannot be made.
responses GetNTLMv2Response(const std::string& user, const std::string& password, const std::string& target,
                            const uint8_t serverchallenge[8], const std::string& targetinfo, const fresh& f);
// The authenticate message to a challenge message given in Base64; empty
// when it is no challenge message or a field lies outside it.
std::string GetType3Response(const std::string& user, const std::string& password, const std::string& workstation,
                             const std::string& challenge64, const fresh& f);

}  // namespace ntlm
