#pragma once
// The registry of open libraries. Every layer that keeps a library pointer
// asks it whether that library is still open before use, and a count raised
// by every library opened and every one closed lets an answer be kept: a
// library found open while the count stood at some value is open still while
// it stands there. The library layer enters each library it makes and takes
// it out when the library goes (library/appfile.cpp).

#include <atomic>
#include <cstdint>
#include <vector>

class tqappfile;

namespace openlibs {
// True when the pointer names an open library (false for null).
bool isopen(const tqappfile* lib);
// Enters a library made, takes out one deleted; both raise the count.
void opened(const tqappfile* lib);
void closed(const tqappfile* lib);
// The open libraries, in no particular order.
std::vector<tqappfile*> all();

// The count (never 0), owned by the registry: raised under its lock by the
// thread that opens or closes a library, read by any thread without it;
// trivially destroyed, so that a library closed during shut-down still finds it.
inline std::atomic<uint64_t> gGeneration{1};
// Read inline: every reuse of a kept place of a variable asks it.
inline uint64_t generation() { return gGeneration.load(std::memory_order_acquire); }
}  // namespace openlibs
