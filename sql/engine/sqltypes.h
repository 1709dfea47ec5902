#pragma once
// The SQL type names of the engine (message strings 8760 to 8782) and the
// field types they stand for: a column's SQL type name made a field type
// with its subtype and length, a field type shown as an SQL type name, and
// the length written with a character type.

#include <cstdint>
#include <string>

#include "core/data/finfotype.h"

// The field type of an SQL type name (upper case or not): the offset of
// the name matched from 8760, or -1 when none matched (a character field
// of the longest length then).
int16_t GetFinfoForSQLType(const std::string& text, finfotype& finfo);
// The SQL type name a field type is shown as.
std::string GetSQLTypeForFinfo(const finfotype& info);
// The length a text gives a character field: its number rounded when it
// lies from 0 to 100,000,000, else 0.
int32_t GetLengthForSQLCharType(const std::string& text);
// A column's field type from the parse tree's type code, length and
// decimals, as CREATE TABLE and ALTER TABLE build it: the code's SQL type
// name, then the length of a character type and the subtype the code
// passes.
finfotype sqlcolumntype(uint8_t code, int32_t length, int16_t decimals);
