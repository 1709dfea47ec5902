#pragma once
// What a slot needs to follow a changed record definition: the kinds of
// reorganisation and the answer of a test that compares the slot's stored
// definition, indexes and connections with a new definition, changing
// nothing. The work of reorganising itself is not here yet.

#include <cstdint>

#include "platform/types.h"

class rdeftype;
class tqchan;
class tqtrans;

// How much work a change needs (a 32-bit code shared with the tools).
using reorgmode = int32_t;
inline constexpr reorgmode kReorgNone = 0;        // nothing to do to the data
inline constexpr reorgmode kReorgAsNeeded = 1;    // what the difference needs and no more
inline constexpr reorgmode kReorgAll = 2;         // as 5
inline constexpr reorgmode kReorgDictionary = 3;  // the stored definition only
inline constexpr reorgmode kReorgIndexes = 4;     // indexes and connections only
inline constexpr reorgmode kReorgRewrite = 5;     // every record rewritten in place
inline constexpr reorgmode kReorgRebuild = 6;     // every record written to a new place

// The answer of a test.
struct reorginfo {
  reorgmode mode = kReorgNone;  // what the difference calls for: 0, 4 or 5
  uchar defchanged = 0;         // the stored definition differs in a way mode 3 brings in line
  uchar datadamaged = 0;        // the slot's data-damaged flag
  uchar indexdamaged = 0;       // an index of the slot is marked damaged
  uchar indexincomplete = 0;    // an index of the slot is marked incomplete
};

// Compares slot of the channel's data file with def (the caller's, not
// kept): info is cleared, then filled. 0, 1233 for no such slot, 1265 when
// the slot's stored definition cannot be read, 1201 without a data file.
int16_t dmcTestreorg(tqchan* chan, int32_t slot, rdeftype* def, reorginfo& info);

