#pragma once
// Binary differences: the "BDIF" patch that turns one byte string (the old
// value) into another (the new one), made and applied on plain bytes so
// that every layer can use it; the calculation functions wrap it.
//
// Stored form (all numbers unsigned 32-bit big-endian):
//   "BDIF", new length, byte sum of new, byte sum of old,
//   then records: start, last (inclusive; start - 1 replaces nothing), n,
//   and the n new bytes that take the place of old[start .. last];
//   then the check trailer: CRC-32C of old, CRC-32C of new (8 bytes).
// A reader that knows only the records stops when fewer than 12 bytes are
// left, so the trailer is invisible to it; a difference without the trailer
// (made before it existed) is still applied, with the weaker checks.

#include <cstdint>

#include "core/util/handle.h"
#include "platform/types.h"

// Codes of the difference operations (their texts are resource strings of
// the same numbers).
inline constexpr int16_t kErrDifNoValue = 808;         // a value argument is missing
inline constexpr int16_t kErrDifNoMemory = 1109;       // out of memory
inline constexpr int16_t kErrDifEmpty = 8061;          // one of the two values is empty
inline constexpr int16_t kErrDifWrongOld = 8062;       // the old value is not the one the difference was made from
inline constexpr int16_t kErrDifWrongResult = 8063;    // the rebuilt value does not match
inline constexpr int16_t kErrDifWrongRow = 8091;       // the old row's identity differs from the difference
inline constexpr int16_t kErrDifNoField = 8092;        // a format difference line names no known field
inline constexpr int16_t kErrDifNotRow = 8093;         // the old value is not a row
inline constexpr int16_t kErrDifNotDif = 8094;         // not a difference (tag, list, first line, records)
inline constexpr int16_t kErrDifNone = 8095;           // no difference (identical values, empty difference)
inline constexpr int16_t kErrDifLine = 8096;           // a list line of a format difference cannot be rebuilt
inline constexpr int16_t kErrDifOldVersion = 8097;     // the row version is below 6

// The search window on each side and the default block size.
inline constexpr int32_t kDifWindow = 20480;
inline constexpr int32_t kDifBlockSize = 64;
// Header, record head and trailer sizes.
inline constexpr int32_t kDifHeader = 16;
inline constexpr int32_t kDifRecordHead = 12;
inline constexpr int32_t kDifTrailer = 8;

// The header's checksum: the byte sum in a wrapping 32-bit accumulator.
uint32_t bdifsum(const uchar* p, int64_t n);
// The trailer's check: CRC-32C (the Castagnoli polynomial, which
// processors compute in one instruction), which, unlike the byte sum, sees
// bytes that changed places.
uint32_t bdifcrc(const uchar* p, int64_t n);
// The same by tables alone, as machines without the instruction compute it.
uint32_t bdifcrcportable(const uchar* p, int64_t n);

// True when the bytes begin with the tag "BDIF".
bool isbdif(const uchar* p, int64_t n);

// Computes the difference that turns old into new into out (a new block;
// its used length is the difference's length). A match is blocksize + 1
// equal bytes; 0 or less means 64. Answers 0, kErrDifEmpty when either
// value is empty, kErrDifNone when they are equal, kErrDifNoMemory; on any
// code but 0 out is left null.
int16_t bdifmake(const uchar* newp, int32_t newn, const uchar* oldp, int32_t oldn, int32_t blocksize, handle& out);

// Applies a difference to old into out (a new block of the new value).
// Every record is checked against both values before a byte is written:
// one that reaches outside the old value, goes back in it, or announces
// more bytes than the difference holds is kErrDifNotDif, and so is a
// header or trailer that is cut short. Answers 0, kErrDifEmpty,
// kErrDifNone (shorter than a record head), kErrDifNotDif,
// kErrDifWrongOld (old value's checks), kErrDifWrongResult (length or
// checks of the result), kErrDifNoMemory; on any code but 0 out is left
// null and nothing else is touched.
int16_t bdifapply(const uchar* dif, int32_t difn, const uchar* oldp, int32_t oldn, handle& out);
