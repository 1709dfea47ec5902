#pragma once
// A library's display formats (#DFORMS): up to 30 date formats kept as the
// table's block bytes, each in text form (as the user writes it) or
// compiled (every format code replaced by its number, then a byte of part
// bits and a final byte 1); and what happens when a system table's class
// data is replaced or copied in from the other byte order.
//
// Block: kind 3, byte 1 13, header length 40, the 16-bit count at 24,
// entries of 38 bytes from 40 (two 16-bit words, then the format as a
// length byte and up to 33 characters), then the two 1-byte areas.

#include <cstdint>

#include "core/text/strxxx.h"
#include "engine/notation/systablesvc.h"

class handle;
class tqappfile;
struct fmtref;

inline constexpr int kDformEntry = 38;
inline constexpr int kDformHeader = 40;
inline constexpr int kDformMax = 30;
// The longest format text an entry keeps: kDformTextMax
// (engine/notation/systablesvc.h, which checks a new entry against it).

// Reads #DFORMS into the library (its class reference into ref when
// given); without a readable table the defaults are made and, unless
// writedefaults is clear, written. 0 or the writing error.
int16_t loaddformtab(tqappfile* lib, fmtref* ref, bool writedefaults = true);
// Format index (1 to the count): with decode, a compiled format as text;
// without, a text format is compiled, and kept compiled unless keep is
// clear. Code that may run off the main thread (the value layer showing a
// date) passes keep clear, so that it never writes the library's table.
// Empty outside.
void getdformval(tqappfile* lib, int32_t index, str255& out, bool decode, bool keep = true);
// Stores a format (at most 33 characters) at index 1-30, the count growing
// to it; other indexes are ignored.
void setdformval(tqappfile* lib, int32_t index, const strxxx& text);
// The number of formats.
int32_t dformcount(const tqappfile* lib);
// Writes the formats (trailing empty ones dropped) into #DFORMS. 0 or an
// error (1212 when the name is a class of another type).
int16_t savedformtab(tqappfile* lib);

// Reloads the library's copy of a system table after its class data was
// replaced (tables this build does not keep: nothing).
void reloadtable(tqappfile* lib, const strxxx& name);
// Turns a table's data from the other byte order (bit 0x40 of its kind
// byte) and clears the bit. Always 1.
int16_t swaptables(handle& data, const strxxx& name);
