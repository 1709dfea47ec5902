#pragma once
// Reading the tokens of a calculation for the search builder: which tokens
// a calculation holds, where its top-level connectors and comparisons are,
// and the bytes of a value given as a calculation. A file of its own because
// the data layer reads token streams without the calculation engine, which
// sits above it.

#include <cstdint>
#include <functional>

#include "core/iface/locptype.h"
#include "core/util/fldfnxn.h"
#include "core/util/handle.h"
#include "platform/types.h"

class fldval;

namespace srchtok {

// Operator bytes of a calculation stream.
enum : uchar {
  kOpen = 5,
  kClose = 6,
  kGt = 7,
  kLt = 8,
  kNe = 9,
  kEq = 10,
  kGe = 11,
  kLe = 12,
  kAnd = 13,
  kOr = 14,
  kSep = 19,
  kNeg = 25,
};

// Functions the builder looks at.
enum : int32_t {
  kFnNot = 15,          // negation
  kFnFieldByName = 33,  // names a field by text
  kFnEvalText = 82,     // evaluate a calculation held in text
  kFnEvalText2 = 83,
};

enum tokkind : uchar { kEnd, kOp, kString, kNumber, kFunction, kName, kField, kBad };

struct token {
  tokkind type = kEnd;
  int32_t len = 0;
  uchar op = 0;
  int32_t fn = 0;
  fldfnxn ref;  // kField: the reference read from the token
};

// Reads the token at pos (never at or past end); false for a malformed one.
bool read(const locptype& loc, const uchar* p, int32_t pos, int32_t end, token& t);

// Calls field with every field reference a calculation reads (an item
// reference that stands for a simple one as that one), and anyfield for
// every call of a function that may read any field (by name or from text).
void refs(const locptype& loc, const uchar* p, int32_t n, const std::function<void(const fldfnxn&)>& field,
          const std::function<void()>& anyfield);
// The position of the close bracket that ends the call or bracket whose
// opening token is at pos; -1 when there is none.
int32_t closeof(const locptype& loc, const uchar* p, int32_t pos, int32_t end);

// What the top level of a calculation holds.
struct shape {
  int32_t lastandor = -1;  // the last top-level AND or OR
  int32_t firstcmp = -1;   // the first top-level comparison
  bool wholebracket = false;  // one bracket from the first token to the last
  bool wholenot = false;      // one call of the negation function
  int32_t evalcall = -1;   // a call of the text-evaluating functions, outermost
  int32_t evalclose = -1;  // and its close bracket
};
// False when the stream is malformed.
bool examine(const locptype& loc, const uchar* p, int32_t n, shape& s);

// The bytes a value holds: a character value's characters (native set),
// anything else's binary bytes. out is a new block.
void valuebytes(fldval& v, handle& out);
// A value's text as a token stream: character data that begins with byte 1
// is one already (the rest of it), other text is tokenised. False when it
// cannot be.
bool calctokens(const locptype& loc, fldval& v, handle& out);
// Room enough for the stored key bytes of a value.
int32_t keyroom(fldval& v);

}  // namespace srchtok
