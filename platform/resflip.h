#pragma once
// Byte order of the program's stored records: resources and stored
// pictures hold their numbers big-endian, and on a little-endian machine
// each record is swapped field by field as it is read or written. Every
// swap is its own inverse (the same call in both directions).

#include <cstddef>
#include <cstdint>

// The 16-byte information record of resource types '7INF' and 'Q4MP':
// 32-bit at 0, 16-bit at 4, two single bytes at 6, 32-bit at 8, 16-bit at
// 12 and 14.
inline constexpr size_t kExtInfoRecSize = 16;
void swapExtInfoRec(unsigned char* rec);
// Swaps a record of a resource type that has a flipper ('7INF', 'Q4MP');
// false (nothing done) for another type or a record of the wrong length.
bool flipResource(uint32_t type, unsigned char* data, size_t length);
inline constexpr uint32_t kResExtInfo = 0x37494E46;  // '7INF'
inline constexpr uint32_t kResExtMap = 0x51344D50;   // 'Q4MP'

// The 40-byte header of a shared colour picture: 16-bit at 0, bytes 2 and 3
// kept, 16-bit at 4, the bounds (four 16-bit values) at 6, five 16-bit
// values from 14, 32-bit at 24, 16-bit at 28 and 30, 32-bit at 32 and 36.
inline constexpr size_t kSharedPictureHeaderSize = 40;
void swapSharedColorPicture(unsigned char* header);
// A stored rectangle: four 16-bit values.
void swapRect(unsigned char* rect);
// A colour table's header: 32-bit seed, 16-bit flags, 16-bit last index
// (the colour entries after it are not swapped).
void swapColorTable(unsigned char* table);
