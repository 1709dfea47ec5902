#pragma once
// Stored data types: how a field's bytes look inside record bytes, index
// keys and the native data file. A value in memory has a data type and a
// subtype; when it is written it takes a stored type, which fixes either an
// exact layout of a fixed number of bytes or a length-prefixed run of bytes.
//
// Only codes 1 to 23 occur inside record bytes (the code shares a byte with
// a 3-bit class there). Codes 32 to 79 come only from the older type codes 0
// to 19 and serve lengths and key definitions.

#include <array>
#include <cstdint>

#include "core/value/fldval.h"

enum : dfttype {
  dftNone = 0,                // no stored type
  dftCharacter = 1,           // character data
  dftNational = 2,            // national character data
  dftNumber = 3,              // 8-byte double, least significant byte first
  dftLong = 4,                // signed 32-bit integer
  dftNumber2dp = 5,           // signed 32-bit: the number times 100
  dftSequence = 6,            // signed 32-bit sequence number
  dftByte = 7,                // unsigned byte 0 to 255
  dftDate = 8,                // year (16 bits), month, day
  dftTime = 9,                // hour + 1, minute
  dftDateTime = 10,           // every part of a date stamp in 8 bytes
  dftBoolean = 11,            // boolean state byte
  dftBinary = 12,             // bytes of every type without a code of its own
  dftPicture = 13,            // picture data
  dftList = 14,               // stored form of a list
  dftRecordDefinition = 15,   // stored form of a record definition
  dftRowBuffer = 16,          // record bytes of a row buffer
  dftShort = 17,              // signed 16-bit integer
  dftItemref = 18,            // token form of an item reference
  dftCalculation = 19,        // simple field reference (2 bytes) or tokens
  dftConstant = 20,           // constant number, signed 16 bits
  dftRow = 21,                // stored form of a row (a list in row mode)
  dftObject = 22,             // stored form of an object instance
  dftObjectReference = 23,    // flattened object reference, 8 bytes
  dftOldCharFirst = 32,       // character, older definitions (32 to 35)
  dftOldCharLast = 35,
  dftPackedDate1900 = 36,     // 16-bit packed date, years from 1900
  dftPackedDate1980 = 37,     // 16-bit packed date, years from 1980
  dftOldList = 38,            // list form of older definitions (refused)
  dftNumber10 = 39,           // 10-byte number
  dftDecimalFirst = 40,       // 6-byte decimal, 40 + decimal places (to 59)
  dftDecimalLast = 59,
  dftOffsetFirst = 60,        // 4-byte offset integer, 60 + decimal places (to 79)
  dftOffsetLast = 79,
};

namespace dftcodes {
struct info {
  int16_t len;  // fixed length, 0 for length-prefixed bytes
  ffttype fft;  // the data type the bytes read back as
};
// Codes from kKnown on have no length and read back as binary.
constexpr dfttype kKnown = 80;
// The length and data type of each known code. Record reads look these up
// for every item, so the lookups below are inline.
extern const std::array<info, kKnown> table;
}  // namespace dftcodes

// The fixed byte length of a stored type; 0 when its bytes always carry a
// length prefix.
inline int16_t getdftlen(dfttype t) { return t < dftcodes::kKnown ? dftcodes::table[t].len : 0; }
// The stored type of a data type and subtype (older codes 0 to 19 included).
dfttype ffttodft(ffttype t, short subtype);
// The data type a stored type reads back as.
inline ffttype dfttofft(dfttype t) { return t < dftcodes::kKnown ? dftcodes::table[t].fft : kBinary; }
