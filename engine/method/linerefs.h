#pragma once
// Operands of method lines that mean more than a plain calculation: class
// and method references of calls, Do-method targets (kind 44), event lists
// (kind 43) and external command operands (kind 8); and the resolution of
// class reference texts.
//
// The members of the line classes that read these operands (getcallfrefline,
// getDoMethod, getfn, evaltestevent, getextcommid, setextcommid, comment,
// uncomment, applylinktab, isCEvalid) are declared with the line classes and
// defined in linerefs.cpp over the byte-level readers below. Every reader takes the
// bytes with their length and never reads past them.

#include <cstdint>

#include "core/iface/classref.h"
#include "core/text/strxxx.h"
#include "core/util/handle.h"
#include "engine/calc/tokens.h"  // isparmlistkind
#include "engine/method/sqctype.h"
#include "platform/types.h"

class fldfnxn;
class fldval;
class sqctype;
struct locptype;

// The target of a call line that keeps it as a method number (see
// sqctype::keptcall): the method of the calling class, and the line's own
// tokens as the parameter list when they hold one; what getcallfrefline
// answers for such a line.
inline void keptcalltarget(const sqctype::callnumber& known, const classref& context, classref& out, short& method,
                           uchar*& parms, int32_t& parmlen) {
  parms = known.hasparms ? const_cast<uchar*>(known.tokens) : nullptr;
  parmlen = known.hasparms ? known.length : 0;
  out = context;
  method = known.method;
}

// Calculation kinds of the operand forms read here.
inline constexpr short kKindText = 16;
inline constexpr short kKindExtcomm = 8;
inline constexpr short kKindEventList = 43;
inline constexpr short kKindDoMethod = 44;

// Errors of class reference resolution (their texts carry the name).
inline constexpr int16_t kErrRefFailed = 101;      // answer of getfrefline on failure
inline constexpr int16_t kErrClassNotFound = 8109;
inline constexpr int16_t kErrClassWrongType = 8110;
inline constexpr int16_t kErrNumberTooLarge = 8112;
// A method reference that names no method: a method its class does not
// have, a negative method number, or no class.
inline constexpr int16_t kErrNoMethodClass = 8123;

// The result code that stands for the thread's current error (the method
// stack reports the error code and text the thread holds).
inline constexpr int16_t kErrCurrentError = 2865;
// A resolution failure (101) of a command: the thread's error becomes 101
// with the resolution's text (errstring), and kErrCurrentError is answered
// so that the report shows that text. Other codes are answered as they are.
int16_t refusalerror(int16_t code);
// Whether a line's method reference that did not resolve (kErrRefFailed)
// names a method its class does not have, rather than a class that is not
// there: the resolution tries the whole reference as a class name last and
// reports a class not found for it. context is the running method's class.
bool namesmissingmethod(sqctype& line, const locptype& loc, const classref& context);

// Largest method number of a call target and of a class reference text.
inline constexpr int32_t kMaxCallMethodNumber = 30000;
inline constexpr int32_t kMaxRefNumber = 29999;
// Call method numbers from here are built-in command numbers.
inline constexpr int32_t kFirstCommandNumber = 11000;

// Resolution errors put their text (string 8109, 8110 or 8112 with the
// name inserted) into errstring (core/util/resources.h).

// ---- parameter list or single target ----

// Selectors of the main parameter's evaluation.
inline constexpr short kSelWhole = 1;     // the whole calculation
inline constexpr short kSelCount = 127;   // the item count of a parameter list
inline constexpr short kSelItem = 128;    // 128 + k: item k of the list, counted from 0
// Evaluates a line's main parameter by selector. A main parameter that is
// not a parameter list counts as one item (none when empty): selector 127
// gives 1 and selector 128 the whole calculation. 0 or an error code.
int16_t evalsqsel(sqctype& line, const locptype& loc, short selector, fldval& out);
// The item count of a line's main parameter, as selector 127 gives it.
short sqsitemcount(sqctype& line);

// The target of a main parameter: for a parameter list item 1 (its kind,
// offset and length; hasParms set when the list has 2 or more items), else
// the whole parameter. False when there is no target.
bool getlinetarget(short kind, const uchar* data, int32_t length, short& targetKind, int32_t& offset,
                   int32_t& targetLength, uchar& hasParms);

// ---- class reference text ----

// Step 2 of a class reference: when a number is wanted, decimal digits at
// the end of name preceded by "/" are the number (the name ends before the
// "/"); a name of digits only is the number and the name becomes empty;
// else the number is -1. A number above 29,999 answers 8112. Without
// wantNumber the number is -1. 0 otherwise.
int16_t splitrefnumber(str255& name, short& number, uchar wantNumber);

// sqctype::getfrefline resolves a class reference text: name (trimmed),
// context class, location, result, number out, whether a number is wanted,
// whether menus may be named, and the accepted class types (0 or 20 in the
// first accepts any). 0 on success; 1 when there is nothing to resolve; 101
// on failure with errstring set (8109, 8110, 8112).

// ---- call target text ----

// Splits a call target text from its end at separators (the last may be
// "/") into at most three parts, first part first; the count of parts, 0
// when a part is empty or longer than 255 characters.
short splitcalltarget(const strxxx& text, uchar separator, str255 parts[3]);
// A text of digits only with a value from 0 to 30,000: true with the value.
bool calltargetnumber(const strxxx& text, int32_t& number);

// ---- Do-method target (kind 44) ----

// Decodes a stored kind-44 target: BE16 object attribute, then a BE16 method
// attribute when the target is exactly 4 bytes, else the method name. False
// for fewer than 2 bytes (nothing decoded).
bool decodeDoMethod(const uchar* data, int32_t length, short& objectAttr, short& methodAttr, str255& name);

// ---- event list (kind 43) ----

// Appends a code entry (00 hi lo) or a name entry (n and n bytes, or FF hi
// lo and the bytes for a name of 255 or more bytes) to a block.
void addeventcode(handle& list, short code);
void addeventname(handle& list, const uchar* name, int32_t length);
// True when an entry of the list is the code or the name (names compare
// byte for byte). Entries that run past the end stop the walk.
bool eventlistmatch(const uchar* data, int32_t length, short code, const strxxx& name);

// ---- external command operand (kind 8) ----

// The identifier at the start of an operand text ("7(...)"): the decimal
// digits before the first "(" (0 when there are none).
int32_t extcommidfromtext(const strxxx& text);
// The operand text for an identifier and the text of a former operand:
// the part from its first "(" on, wrapped in parentheses when it is not,
// "()" when empty, with the identifier in decimal in front.
void extcommtext(int32_t id, const strxxx& former, strxxx& out);
