#pragma once
// The type information of a field, variable, list column or calculation
// result: data type, subtype and length, with the field's index settings,
// and the fixed answers that every part asks of a type: does it carry a
// length, can its values be compared and indexed, must it be indexed, is it
// stored with a variable length, how many bytes a value takes in a record,
// how wide it is on display, is it a number.
//
// Subtypes the answers read: character 1 national text; date, low three
// bits the form (6 a time of day); number, low five bits the decimal places
// (24 floating), 0x20 a short number; integer, 0x20 a short integer.

#include <cstdint>

#include "core/data/dfttype.h"
#include "core/value/fldval.h"

struct finfotype {
  ffttype type = fftNone;  // data type (20: none)
  int16_t subtype = 0;     // subtype
  int32_t length = 0;      // maximum length for the types that carry one, else 0
  uchar indexed = 0;       // the field has an index
  int16_t indexlength = 0; // characters the field's index holds (0: the whole field)
  int16_t typepos = 0;     // cursor of the type enumerator over the list of types
  int16_t subtypepos = 0;  // cursor of the type enumerator over a type's subtypes (-1: before the first)

  // The largest length of a type that carries one.
  static constexpr int32_t kMaxVarLength = 100000000;
  // The length that stands for an unbounded value in a stored record.
  static constexpr int32_t kUnboundedLength = 2147483632;
  // Index keys hold at most this many bytes.
  static constexpr int16_t kMaxIndexKey = 75;

  // True for the types that carry a length of their own: character, binary
  // and the character codes 0, 5, 8 and 13 of the older format.
  bool needsfln() const;
  // True for the types that carry an index length: those of needsfln but
  // binary.
  bool needsiln() const;
  // kMaxVarLength for the types of needsfln, 0 for every other.
  int32_t maxfln() const;
  // True for the types stored with a variable length: character, picture,
  // binary, list or row, record definition and object.
  bool isvarln() const;
  // True when values of the type can be compared and sorted (and so be
  // indexed): every type but pictures, binaries, lists and rows, record
  // definitions, objects and object references (and the older codes 14 to
  // 16).
  bool cancompare() const;
  uchar canindex() const { return cancompare() ? 1 : 0; }
  // A sequence field is always indexed.
  bool mustindex() const { return type == kSequence; }
  // The bytes one value takes in a stored record: the fixed length of the
  // stored type, or for character the length and its one- or five-byte
  // prefix, 10 for an item reference, else kUnboundedLength.
  int32_t dataln() const;
  // The display width in characters, at most limit.
  int16_t displn(int16_t limit) const;
  // True for number, integer and sequence, which also set the three flags
  // (signed, has decimal places, floating decimal places); other types
  // leave them alone.
  bool isnumber(uchar& issigned, uchar& decimals, uchar& floating) const;
  // The bytes of the field's index key when stored as the stored type: the
  // stored type's length (the field length for a type that carries one),
  // cut to the index length when the field has one, else to kMaxIndexKey.
  int32_t indexln(dfttype stored) const;
};
