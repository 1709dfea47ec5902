#pragma once
// The type information of a field: data type, subtype and length, with the
// data manager's answers about how a field of that type is stored.

#include <cstdint>

#include "core/value/fldval.h"

struct finfotype {
  ffttype type = fftNone;  // data type
  int16_t subtype = 0;     // subtype
  int32_t length = 0;      // maximum length for the types that carry one

  // The largest length a field of a type with a length may have.
  static constexpr int32_t kMaxVarLength = 100000000;

  // True for the types that carry a length: character, binary and the older
  // character codes. Their slot in a fixed-length record is the length.
  bool needsfln() const;
  // True for the types whose values have a variable length and no length
  // that bounds them in a fixed-length record: binary, picture, lists, rows,
  // record definitions, item references, objects and calculations. Character
  // is not one of them: its length bounds it.
  bool isvarln() const;
  // The largest length of the type: kMaxVarLength for the types that carry
  // a length or have a variable length, 0 for the fixed-length types.
  int32_t maxfln() const;
};
