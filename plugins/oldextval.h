#pragma once
// How values cross to old-style externals: the plain encodings a 16-bit
// type code chooses (extended numbers, strings of three kinds, lengths,
// dates as 16-bit tuples, counted handles), both ways, the old field type
// codes, appending and extracting parts of values, and the "DATA(" form of
// an external command's design data.

#include <cstdint>

#include "core/value/fldval.h"

// A counted handle: the address of a variable holding a block of a 32-bit
// length and that many bytes (the block is sized to the length plus 5).
using extcounted = uint8_t*;

// The longest text taken from an external.
inline constexpr int32_t kExtMaxText = 100000000;

// The external's record of a partial read (ExtractFldVal).
struct _extcode_extract {
  int16_t code = 0;    // the type code of the destination
  int32_t start = 0;   // the offset of the first byte
  int32_t count = 0;   // the bytes wanted (0: the rest)
  void* dest = nullptr;
};

// Writes a value at the external's address in the code's encoding, cut to
// max (none when 0 or less); the result depends on the code (the length
// for the length codes, 0 otherwise).
int32_t fvaltoextval(fldval& value, int16_t code, int32_t max, uint8_t* address);
// Makes a value of the external's data (a null address: an empty
// character value); codes 13 and 14 leave the value as it is.
void fvalfmextval(fldval& value, int16_t code, uint8_t* address);
// The old field type code and subtype of a data type and subtype.
void fftToOldfft(ffttype& type, short& subtype);
// Appends external data of a code to a value.
void appendtofval(fldval& value, int16_t code, uint8_t* address);
// Delivers part of a value's bytes as the record asks.
void extractfval(fldval& value, _extcode_extract& record);
// Decodes the hexadecimal digits after "DATA(" in a length-prefixed text
// into dest, at most capacity bytes; the number of bytes written. Pairs
// that are not two upper-case hexadecimal digits end the data.
int32_t ConvHex2Bin(const uint8_t* text, uint8_t* dest, int32_t capacity);

// A picture for an external as a system picture handle at address, and a
// picture value of one. This platform has no system picture form: the
// handle there goes and none is stored, and a handle gives an empty
// picture.
void fval_to_hpict(fldval& value, uint8_t* address);
void hpict_to_fval(fldval& value, uint8_t* address);

// The 10-byte extended number of a double, and back.
void dtox80(double x, uint8_t out[10]);
double x80tod(const uint8_t in[10]);

// Counted handles: a new one of n bytes (null without memory), its length
// and bytes, and freeing it.
uint8_t* extnewcounted(const uint8_t* bytes, int32_t n);
int32_t extcountedlength(const uint8_t* block);
void extfreecounted(uint8_t* block);
