#pragma once
// What the value layer asks of the calculation engine's data manager client:
// looking names up, type information of a field reference, whether a field
// reference still names something, and the classification map of a token
// stream. The engine itself (name tables, the untokeniser and its
// examination mode) is not built yet; until it is, each entry point answers
// plainly that it found nothing or cannot do the work, never success.

#include <cstdint>

#include "core/util/handle.h"
#include "core/util/types.h"

class fldfnxn;
class strxxx;
struct locptype;
struct finfotype;

// The error of an operation whose service this build does not provide.
inline constexpr int16_t kErrNotSupported = 3318;

namespace tqclientsvc {

// Finds a variable or field by name at a location and sets ref to it (the
// simple form). False, with ref cleared, when the name is not found; no
// name is found while the engine's name tables are not built.
bool findname(const locptype& loc, const strxxx& name, fldfnxn& ref, uchar flags);

// The type information (and optionally the name) of the place a reference
// names; false when it names no known field or variable.
bool getfinfo(fldfnxn& ref, finfotype& info, strxxx* name, uchar flags);

// True while the reference still names an existing field or variable.
bool isvalid(fldfnxn& ref);

// Classifies a token stream of a calculation kind: types receives a new
// zero-filled block of n + 4 bytes with one class byte per token byte.
// Answers 0, or an error code (types left empty); the examination is not
// available in this build and answers kErrNotSupported.
int16_t examcalc(const locptype& loc, short kind, const uchar* tokens, int32_t n, handle& types);

}  // namespace tqclientsvc
