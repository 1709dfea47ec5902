#pragma once
// The lead byte of an item of a row's stored record, and the type rule
// that decides whether a field's subtype applies to a stored value. Shared
// by the row's encoding, record and stored-value code.

#include "core/data/crbtype.h"

namespace crbitem {

inline uchar leadclass(uchar b) { return static_cast<uchar>(b >> 5); }
inline uchar leadtype(uchar b) { return static_cast<uchar>(b & 0x1F); }
// A lead byte of stored type 0 ends the record (classes 3 to 7) or starts a
// run (classes 0 to 2).
inline bool isend(uchar b) { return leadtype(b) == 0 && leadclass(b) >= crbtype::kClassFixed; }
inline bool isrun(uchar b) { return leadtype(b) == 0 && leadclass(b) <= crbtype::kClassNull; }

// Sequence counts as integer and object reference as object wherever a type
// comparison decides whether a field's subtype applies.
inline ffttype basetype(ffttype t) {
  if (t == kSequence) return kInteger;
  if (t == fftObjectReference) return kObject;
  return t;
}

}  // namespace crbitem
