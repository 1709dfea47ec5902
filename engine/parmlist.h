#pragma once
// Tokenised parameter lists: a count byte, then one item after another. An
// item is a kind byte (bit 7 set: a 16-bit big-endian length follows, else
// an 8-bit length) and that many bytes. Kind 16 marks an item to be skipped,
// kind 2 an item that holds a field reference token; other kinds are
// calculations of that kind.

#include <cstdint>

#include "core/util/types.h"

inline constexpr short kParmSkip = 16;
inline constexpr short kParmFieldRef = 2;

// The item count of a list (0 for an empty one).
short getparmlistcount(const uchar* list, int32_t length);
// Locates item n (from 1): its kind, the offset of its bytes and their
// length, cut to the bytes available. False when n is beyond the count or
// beyond the bytes.
bool getparmlistitem(short n, const uchar* list, int32_t length, short& kind, int32_t& offset, int32_t& itemLength,
                     uchar flag1 = 0, uchar flag2 = 0);
