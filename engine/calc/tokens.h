#pragma once
// The stored token form of calculations, square-bracket texts, key lists,
// event lists and parameter lists, shared by the tokeniser, the
// untokeniser and its examination mode, the parameter-list operations, the
// field lists, the compiler and the evaluator.
//
// A token stream has no header: its owner keeps the kind beside the bytes
// and passes it to every reader. Multi-byte numbers are big-endian. The
// stream is locale-independent: the tokeniser and untokeniser translate the
// separator, decimal point and thousands character.
//
// Every reader of bytes that came from outside (stored methods, messages)
// goes through the bounded readers below, which never read at or past the
// end offset they are given.

#include <cstdint>

#include "core/data/parmitems.h"
#include "core/util/handle.h"
#include "platform/types.h"

class strxxx;
struct locptype;

// ---------------------------------------------------------------- kinds

// Kinds of tokenised text. Kinds 3 to 11 and 60 to 65 are parameter lists;
// 128 to 255 select item (kind - 127) of a parameter list.
enum : short {
  kTokSquare = 0,        // text with [calculations], form A
  kTokCalc = 1,          // calculation
  kTokFieldCalc = 2,     // calculation that is one field reference (read as 1)
  kTokWindowSquare = 14, // text with [calculations], form B (window and report texts)
  kTokPlainText = 16,    // text bytes unchanged
  kTokParenField = 20,   // (field) as a query value
  kTokKeyList = 21,      // key list
  kTokCalcParm = 28,     // calculation of a parameter list (read as 1)
  kTokSql = 32,          // SQL text
  kTokCompiled = 37,     // compiled calculation (never written by the tokeniser)
  kTokEventList = 43,    // event list
  kTokItemBase = 127,    // kind 127 + n: item n of a parameter list
};

// True for the kinds whose bytes are a calculation stream.
inline bool iscalckind(short kind) { return kind == kTokCalc || kind == kTokFieldCalc || kind == kTokParenField || kind == kTokCalcParm; }
// True for the parameter-list kinds.
inline bool isparmlistkind(short kind) { return (kind >= 3 && kind <= 11) || (kind >= 60 && kind <= 65); }

// ---------------------------------------------------------------- calculation streams

// First bytes of the tokens of a calculation stream, read at a token boundary.
enum : uchar {
  kTokEnd = 0x00,          // readers stop (never written by the tokeniser)
  kOpAdd = 1,              // +
  kOpSub = 2,              // - (two operands)
  kOpMul = 3,              // *
  kOpDiv = 4,              // /
  kOpOpen = 5,             // ( of a plain grouping
  kOpClose = 6,            // ) of a grouping or of a function call
  kOpGt = 7,               // >
  kOpLt = 8,               // <
  kOpNe = 9,               // <>
  kOpEq = 10,              // =
  kOpGe = 11,              // >=
  kOpLe = 12,              // <=
  kOpAnd = 13,             // &
  kOpOr = 14,              // |
  kOpSep = 19,             // the parameter separator (0x13)
  kOpNeg = 25,             // unary minus (0x19)
  kTokString = 0x27,       // string literal: 0x27 [0x01] chars 0x27
  kTokDoubleQuoted = 0x01, // after the opening 0x27: the source used double quotes
  kTokDoubleQuote = 0x22,  // a double-quote character inside a string
  kTokSquareEnd = 0x5D,    // ] ends an embedded calculation of square-bracket text
  kTokExternal = 0x54,     // external function: 0x54 digits [0x13 parameters] 0x06
  kTokEventName = 0x7B,    // name text of an event parameter above 99: 0x7B n chars
  kTokConstName = 0x7C,    // name text of a constant above 1767: 0x7C n chars
  kTokFuncEscape = 0x7D,   // function number above 124: 0x7D and 16 bits
  kTokNotation = 0x7E,     // notation item: 0x7E 0x00 count item-tokens
  kTokLongRef = 0x7F,      // field reference: 0x7F file (32 bits) field (16 bits)
  kTokShortRef = 0x80,     // field reference: 0x80 | file, field (file <= 127, field <= 255)
};

// The operator texts: code n at characters 2n - 1 and 2n (a blank second
// character is not part of the text); codes 15 to 18 are place-holders, and
// code 19 stands at the comma, which the tokeniser replaces by the locale
// separator.
inline constexpr char kOperatorTable[] = "+ - * / ( ) > < <>= >=<=& | + + + + , ";
inline constexpr int kOperatorTableLength = 38;
// The characters that end a name (the comma stands for the locale separator).
inline constexpr char kNameStopSet[] = "+-*/><=&|),";

// Lengths of the two numeric field reference forms.
inline constexpr int32_t kShortRefLength = 2;
inline constexpr int32_t kLongRefLength = 7;
// The longest number literal and name the tokeniser accepts.
inline constexpr int32_t kMaxLiteral = 255;
// Nesting of parentheses and function calls.
inline constexpr int kMaxDepth = 8;
// The room for the token of one reference: the usual buffer, and the most a
// notation item's token may ask for.
inline constexpr int32_t kTokenRoomSmall = 512;
inline constexpr int32_t kTokenRoomLarge = 30000;

// Function numbers with a meaning of their own in the stream.
enum : short {
  kFuncMaxOneByte = 124,  // above: written 0x7D and 16 bits
  kFuncExternal = 84,     // an external function call (token 0x54)
  kFuncSelectNames = 87,  // 87 to 89: embedded list of kind 60
  kFuncInsertNames = 88,
  kFuncUpdateNames = 89,
  kFuncCreateNames = 90,  // embedded list of kind 61
  kFuncWhereNames = 100,  // embedded list of kind 10
  kFuncMaxNumber = 499,   // function names are resources 30000 to 30499
};
// The parameter-list kind of the embedded list that follows a function
// token, or 0 when the function takes ordinary operands. Function 91 takes
// ordinary operands: the tokeniser, untokeniser, compiler and evaluator all
// read it so.
inline short embeddedlistkind(int32_t fn) {
  if (fn >= kFuncSelectNames && fn <= kFuncUpdateNames) return 60;
  if (fn == kFuncCreateNames) return 61;
  if (fn == kFuncWhereNames) return 10;
  return 0;
}
// True for a byte that, at a token boundary, is a one-byte function number
// (every byte that is not an operator or another token's first byte).
bool isfunctionbyte(uchar b);

// What a token at a token boundary is.
enum class toktype : uchar {
  end,        // 0x00, or the end offset reached
  squareEnd,  // 0x5D
  op,         // operators 1 to 14, separator 19, unary minus 25 (code in op)
  string,     // data: the characters between the quotes, doubled 0x27 kept doubled
  number,     // data: the literal's characters
  external,   // fn 84, extid, data: the digits; len covers the 0x13 after them
  function,   // fn; an embedded list (fn 87 to 90, 100) is in data
  eventName,  // data: the name text
  constName,  // data: the name text
  notation,   // a notation item token
  fieldRef,   // short or long form (file in file, field in field)
  bad,        // a malformed token (a length that runs past the end)
};

struct calctoken {
  toktype type = toktype::end;
  int32_t pos = 0;       // offset of the first byte
  int32_t len = 0;       // bytes of the whole token
  uchar op = 0;          // operator code
  int32_t fn = 0;        // function number
  int32_t extid = 0;     // identifier of an external function
  int32_t datapos = 0;   // offset and length of the token's payload
  int32_t datalen = 0;
  uchar doublequoted = 0;  // a string the source wrote in double quotes
  int32_t file = 0;        // a numeric field reference
  int16_t field = 0;
};

// Reads the token that starts at pos (a token boundary), never reading at or
// past end. False for a token that runs past end (type bad), and at the end
// (type end, len 0). A notation token's extent is found through the
// notation core; a token it cannot read is bad.
bool readcalctoken(const locptype& loc, const uchar* p, int32_t pos, int32_t end, calctoken& t);
// Walks a stream of a kind from start to end and tells whether every token
// (and every embedded list, parameter-list item and literal) is well formed.
// A stream that fails the check must not be evaluated.
bool checktokens(const locptype& loc, short kind, const uchar* p, int32_t n);

// ---------------------------------------------------------------- square-bracket texts

inline constexpr uchar kSquareOpen = 0x5B;        // [ of form A
inline constexpr uchar kWindowSquareOpen = 0x1F;  // opening byte of form B
// The offset of the 0x5D that closes the calculation of square-bracket text
// beginning at start, found token by token; end when there is none (the
// text ends with the calculation, or a token cannot be read).
int32_t squarecalcend(const locptype& loc, const uchar* p, int32_t start, int32_t end);

// ---------------------------------------------------------------- key lists and event lists

inline constexpr uchar kKeyListMark = 0x15;
inline constexpr uchar kKeyListCodes = 0x00;  // then 2-byte key codes
inline constexpr uchar kKeyListCalc = 0x01;   // then a calculation stream

inline constexpr uchar kEventNumbered = 0x00;  // then the event code (16 bits)
inline constexpr uchar kEventLongName = 0xFF;  // then a 16-bit length and the name
inline constexpr int32_t kEventMaxShortName = 254;

// ---------------------------------------------------------------- parameter lists

// The item format and item kinds of parameter lists: core/data/parmitems.h.

// Parameter-list kinds with a meaning of their own.
enum : short {
  kListFields = 3,          // field list items, "/" number qualifier
  kListSquareHead = 4,      // square-bracket head (items)
  kListCalcHead = 5,
  kListFieldHead = 6,       // calculations that must be field references
  kListQuery = 7,
  kListHiddenHead = 8,
  kListCalcs9 = 9,          // calculations; a caller's terminator ends the list
  kListQuotedFields = 10,   // field list items, quoted names and "/Q"
  kListCalcs = 11,
  kListSelectFields = 60,   // field list items, "/Q"
  kListCreateFields = 61,   // field list items, "/N" and "/NN"
  kListCalcs62 = 62,
  kListOpenWindow = 63,     // mode byte and square-bracket head (items)
  kListSquares = 64,
  kListDoMethod = 65,       // Do method target head (items)
};

// Window mode bytes of a kind-63 list; the words are resources 8210, 8211,
// 8212 and 8217, for the modes 40, 39, 41 and 42.
enum : uchar {
  kWndModeNone = 38,
  kWndModeCentred = 39,
  kWndModeStacked = 40,
  kWndModeMaximised = 41,
  kWndModeMinimised = 42,
};

// Query items (item kind 13): operator type, value kind, value.
enum : uchar {
  kQueryValueSquare = 0,
  kQueryValueCalc = 1,
  kQueryValueField = 2,
  kQueryValueList = 4,       // a parameter list of kind 4
  kQueryValueBetween = 11,   // a parameter list of kind 11 holding two values
  kQueryValueSingle = 17,    // text that was in single quotes
  kQueryValueDouble = 18,    // text that was in double quotes
  kQueryValueFile = 19,      // one byte: a file number
  kQueryValueParenField = 20,
  kQueryValueCalcParm = 28,
};

// Field list items (item kind 12): [0x24 qualifier-code [16-bit number]]
// item-code data.
inline constexpr uchar kFlQualifierMark = 0x24;
enum : uchar {
  kFlField = 2,         // a field reference token
  kFlExclude = 22,      // - field
  kFlListNames = 23,    // ^ list variable
  kFlRange = 24,        // two field reference tokens
  kFlFileClass = 25,    // length byte and name
  kFlQualNumber = 26,   // qualifier code: a 16-bit number follows
  kFlQuoted = 27,       // the string literal stream of a quoted word
  kFlQualN = 29,        // /N
  kFlQualNN = 30,       // /NN
  kFlQualQ = 31,        // /Q
};
// Qualifier values of evaluated field list entries.
enum : int32_t { kQualNone = 0, kQualN = 1, kQualNN = 2, kQualQ = 3 };
// File number of the quoted words (resource 3340) in evaluated field lists.
inline constexpr int32_t kFnQuotedWords = 122;

// ---------------------------------------------------------------- examination

// Kinds of the examination map: one byte per token byte, written where a
// piece of a new kind starts.
enum : short {
  kExamLiteral = 1,        // string contents, number characters, plain text
  kExamFieldRef = 2,       // a field reference token
  kExamFileName = 3,       // the file class name text of a field list item
  kExamFunction = 4,       // a function token
  kExamPunct = 5,          // operators, parentheses, quotes, separators, headers
  kExamEmbeddedClose = 6,  // the closing byte of a function with an embedded list
  kExamItemLength = 10,    // one-byte item length
  kExamItemLongLength = 11,
  kExamNotation = 12,      // a notation item token
  kExamCount = 13,         // the count byte of a parameter list
  kExamKeys = 15,          // the keys of a key list
  kExamName = 16,          // name text of a name-text item or a named event
  kExamItemKind = 17,      // the kind byte of a parameter list item
  kExamStart = 20,
  kExamEnd = 21,
};

// ---------------------------------------------------------------- errors

enum : int16_t {
  kErrTokComparison = 800,   // an invalid two-character comparison
  kErrTokSeparator = 801,    // a separator outside a call or beyond its parameters
  kErrTokOperand = 803,      // an operator where an operand is expected, or two operands
  kErrTokDepth = 805,        // more than 8 nested parentheses or calls
  kErrTokNumber = 806,       // a number that is too long or not a number; text after a mode word
  kErrTokUnopened = 807,     // ) with no open parenthesis
  kErrTokTooFew = 808,       // too few parameters
  kErrTokUnclosed = 809,     // parentheses left open
  kErrTokString = 810,       // unterminated string
  kErrTokNotName40 = 815,    // last parameter of functions 40, 41 not a name
  kErrTokOddCount = 816,     // function 38 with an odd number of parameters
  kErrTokNotName75 = 817,    // parameter of functions 75, 83 not a name
  kErrTokRangeFiles = 818,   // range ends in different files
  kErrTokQualifier = 820,    // missing or out-of-range qualifier
  kErrTokNotField = 821,     // a kind-6 item that is not a field reference
  kErrTokFieldItem = 822,    // a field list item that is not one reference
  kErrTokKey = 824,          // a word of a key list that is not a key
  kErrTokKeyCalc = 825,      // a key list that is neither keys nor a calculation
  kErrTokRangeEnd = 833,     // a range end that is not a simple reference
  kErrTokNotFound = 835,     // a name found nowhere
  kErrTokQuotedWord = 838,   // a quoted name that is not an allowed word
  kErrTokQualLetter = 839,   // a qualifier letter the list does not allow
  kErrTokControlByte = 871,  // window text holding the byte that opens its calculations
  kErrQueryOperator = 22055, // no query operator word matches
  kErrQueryNoValue = 22056,
  kErrQueryValue = 22057,
  kErrQueryAfterQuote = 22058,
  kErrQueryNeedsField = 22064,
  kErrQueryForm = 22068,     // two-sided value without "and", list value without ()
  kErrQueryTwoValues = 22069,
};

// ---------------------------------------------------------------- writing

// Appends n bytes of a character set to the output (sets 1 and 3 as they
// are, any other set converted to the native set first). The block grows to
// the needed size plus 100 bytes (a failed allocation is the memory error).
// Of the examination kinds only kExamStart has an effect: it resets the
// previous examination kind. n <= 0 appends nothing.
void dmrAddByteBuf(uchar cset, const uchar* p, int32_t n, short exkind, hptr& out);
void dmrAddCharBuf(uchar cset, const uchar* p, int32_t n, short exkind, hptr& out);
// The same with a string's characters in its own character set.
void dmrAddCharsToByteBuf(const strxxx& s, short exkind, hptr& out);
void dmrAddCharBuf(const strxxx& s, short exkind, hptr& out);
// Records one piece of an examination map: the kind is written at the map's
// current position when it differs from the kind written last; the position
// then advances by len. kExamStart resets the last kind, kExamEnd is written
// at the end.
void addexam(int32_t len, short kind, hptr& map);

// ---------------------------------------------------------------- the client's entry points

// Tokenises text of a kind in a character set at a location into out (made
// anew). 0, or an error code with the offending range [errstart, errend) in
// the text; out is then freed.
int16_t tokcalc(const locptype& loc, short kind, uchar cset, const uchar* text, int32_t n, handle& out,
                int32_t& errstart, int32_t& errend);
// Writes the text of a token form of a kind into out (made anew), in the
// current locale and with current names; cset receives the set (native).
// 0, or an error code.
int16_t untokcalc(const locptype& loc, short kind, const uchar* bytes, int32_t n, handle& out, uchar& cset);
// The examination map of a token form: out receives a zero-filled block of
// n + 4 bytes with the kinds of the pieces. 0, or an error code.
int16_t examcalc(const locptype& loc, short kind, const uchar* bytes, int32_t n, handle& map);

// ---------------------------------------------------------------- the readers and writers

// Tokenises one calculation from start up to end. A terminator character
// met at depth 0 ends it (end is then set to its position; the byte 0x1F in
// the set makes ".." a terminator). allowFileClass lets a file class name
// stand as an operand. 0 or an error code with its range; what was written
// is left to the caller.
int16_t tokcalc(const locptype& loc, const uchar* text, int32_t start, int32_t& end, const strxxx* terminators,
                int32_t& errstart, int32_t& errend, hptr& out, uchar allowFileClass);
// Tokenises square-bracket text, form A.
int16_t toksquare(const locptype& loc, const uchar* text, int32_t start, int32_t& end, const strxxx* terminators,
                  int32_t& errstart, int32_t& errend, hptr& out);

// The readers: exam set writes the examination map, else text. Each reads
// from start and stops at end, at a 0x00 token or (for calculations) at a
// 0x5D token, setting end to where it stopped.
void untokcalc(uchar exam, const locptype& loc, const uchar* p, int32_t start, int32_t& end, hptr& out);
void untoksquare(uchar exam, const locptype& loc, const uchar* p, int32_t start, int32_t& end, hptr& out);
void untokwrsquare(uchar exam, const locptype& loc, const uchar* p, int32_t start, int32_t& end, hptr& out);
void untokkeylist(uchar exam, const locptype& loc, const uchar* p, int32_t start, int32_t& end, hptr& out);
// True when the list held no entries.
bool untokeventlist(uchar exam, const locptype& loc, const uchar* p, int32_t start, int32_t& end, hptr& out);
// A name-text item, field reference or notation item at start.
void untokitem(uchar exam, const locptype& loc, const uchar* p, int32_t start, int32_t& end, hptr& out);
