#pragma once
// The unique number of every live instance level by its address, for the
// validity tests: every instance item and method run asks it for each use
// of its level, from any thread, so it is read without a lock (its
// writers, the levels made and destroyed in library/instance.cpp, take the
// table's own). Kept in the engine, below the library that enters the
// levels, so that a method run tests the level it holds with one look-up.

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
