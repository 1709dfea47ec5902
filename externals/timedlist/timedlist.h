#pragma once
// The table of timed entries the timed-entry external works on: a block
// another component makes and publishes under the atom "LIGHTSOUT".

#include <cstdint>

namespace timedlist {

inline constexpr const char kAtom[] = "LIGHTSOUT";
inline constexpr int kEntries = 20;
inline constexpr int kNameMax = 11;
inline constexpr int kTextMax = 255;

#pragma pack(push, 2)
struct TimedEntry {
  uint8_t name[12];  // counted, at most 11 characters
  char text[258];    // C text, at most 255 characters
  int16_t flag;
  int16_t count;
  uint8_t unused[2];
  uint32_t seconds;  // the clock's seconds since 1904
};
struct TimedEntryTable {
  uint8_t unused1[32];
  int16_t count;
  uint8_t unused2[2];
  TimedEntry entries[kEntries];
  uint8_t unused3[2];
  int16_t busy;
};
#pragma pack(pop)
static_assert(sizeof(TimedEntry) == 280);
static_assert(sizeof(TimedEntryTable) == 5640);

}  // namespace timedlist
