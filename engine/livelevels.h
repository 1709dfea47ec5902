#pragma once
// The unique number of every live instance level by its address, for the
// validity tests: every instance item and method run asks it for each use
// of its level, from any thread, so it is read without a lock (its
// writers, the levels made and destroyed in library/instance.cpp, take the
// table's own). Kept in the engine, below the library that enters the
// levels, so that a method run tests the level it holds with one look-up.

#include <atomic>
#include <cstdint>

#include "engine/notation/itemlive.h"

class superinst;

itemregistry& levelidents();

// Whether the pointer names a live level; a live level of that unique
// number (never for number 0, even when the memory is reused).
inline bool islivelevel(const superinst* level) { return level != nullptr && levelidents().ident(level) != 0; }
inline bool islivelevel(const superinst* level, int32_t ident) {
  return level != nullptr && ident != 0 && levelidents().ident(level) == ident;
}

// Counts every change of any instance's levels: a level made or gone, a
// level linked below another, a level's class or class method group
// changed. While it stands, every chain of levels is as it was. Any thread
// reads it; the levels' own code (library/instance.cpp) counts the changes.
inline std::atomic<uint64_t> gLevelChainChanges{1};
inline uint64_t levelchainchanges() { return gLevelChainChanges.load(std::memory_order_acquire); }
inline void levelchainchanged() { gLevelChainChanges.fetch_add(1, std::memory_order_acq_rel); }
