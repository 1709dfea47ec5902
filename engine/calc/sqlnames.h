#pragma once
// The SQL name lists of functions 87 to 91 and 100: a field list of file
// class fields and variables as SQL text for a select list, an insert,
// update or create statement, or a where clause.

#include <cstdint>

#include "platform/types.h"

class fldval;
class tqtrans;
struct locptype;

enum class sqlnames : uint8_t { select, insert, update, create, where };

// The SQL names of the stored field list bytes[0, length) at loc, into
// result (a character value); 0, or the error of a square-bracket
// calculation in a field's name.
//
// The text is the value. Fields are named by their plain names (qualified
// with the file class name for "/Q"); a bind variable is written "@[" name
// "]". Writing the text and registering the bind variables straight into a
// statement an SQL channel builds, and the type texts of create statements,
// come from the SQL engine's channels and their SQL externals, which this
// program does not have: the type text is empty and so is the null text of
// "/N" and "/NN".
int16_t evalsqlnames(sqlnames form, tqtrans* trans, const locptype& loc, const uchar* bytes, int32_t length,
                  fldval& result);
