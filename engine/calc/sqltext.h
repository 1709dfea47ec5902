#pragma once
// SQL text in calculations (kind 32): its token form, tokeniser and
// untokeniser. Elements: kind byte, 16-bit big-endian payload length,
// payload.

#include <cstdint>
#include <string>

#include "core/util/handle.h"
#include "platform/types.h"

class fldval;
class strxxx;
struct locptype;

// Element kinds.
enum : uchar {
  kSqlSquare = 0,  // square-bracket text (form A)
  kSqlCall = 1,    // calculation stream of an SQL-building function call
  kSqlBind = 33,   // field reference token of a bind variable
  kSqlMacro = 34,  // calculation stream of the call a macro stands for
  kSqlPlain = 35,  // plain SQL text, at most 32767 bytes
};

// Examination kinds of the SQL form.
inline constexpr short kExamSqlLength = 9;  // the length bytes of an element header
inline constexpr short kExamPlainSql = 14;  // plain SQL text

// Errors.
inline constexpr int16_t kErrSqlNoClose = 831;       // "[" or "@[" without "]"
inline constexpr int16_t kErrSqlMacro = 841;         // a macro name not in the list (never reported)
inline constexpr int16_t kErrSqlTextTooLong = 8730;  // a run of plain SQL text over 32767 bytes

// Appends the SQL token form of text[start .. end); with terminators, end
// becomes the position of the first of them. 0 or an error code with its
// range (absolute positions).
int16_t tokSQL(const locptype& loc, const uchar* text, int32_t start, int32_t& end, const strxxx* terminators,
               int32_t& errstart, int32_t& errend, hptr& out);
// The element builders: length is the number of characters available on
// entry and the number consumed on return.
int16_t tokSQLSquare(const locptype& loc, const uchar* text, int32_t start, int32_t& length, int32_t& errstart,
                     int32_t& errend, hptr& out);
int16_t tokSQLBind(const locptype& loc, const uchar* text, int32_t start, int32_t& length, int32_t& errstart,
                   int32_t& errend, hptr& out);
int16_t tokSQLCalc(const locptype& loc, const uchar* text, int32_t start, int32_t& length, int32_t& errstart,
                   int32_t& errend, hptr& out);
int16_t tokSQLMacro(const locptype& loc, const uchar* text, int32_t start, int32_t& length, int32_t& errstart,
                    int32_t& errend, hptr& out);
// Appends the 2-byte big-endian length and the bytes (the caller writes the
// kind byte first).
void dmrAddTokenizedSqlText(const uchar* bytes, short length, hptr& out);
// Appends the text of the elements of stream[start .. end), or with examine
// the examination map; end is set to where reading stopped (an element that
// runs past the stream ends it).
void untokSQL(uchar examine, const locptype& loc, const uchar* stream, int32_t start, int32_t& end, hptr& out);

// A value substituted into SQL text, as the text it becomes: inside a
// string literal that the text before it left open (quote: that literal's
// quote character) the value's quotes are doubled; elsewhere a number
// stands as it is and any other value becomes a quoted literal with its
// quotes doubled. So a value is never read as SQL. The text is in the
// value's character set (cset receives it).
std::string sqlsquaretext(fldval& value, uchar quote, uchar& cset);
// The quote a run of plain SQL text leaves open, from the state before it
// (0: none open).
uchar sqlquoteafter(const uchar* p, int32_t n, uchar quote);
