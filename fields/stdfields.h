#pragma once
// The standard field classes of user window classes by the field type of
// their class record row: the maker a window class calls for each row, and
// the save that writes a field's own columns back into a row.

#include <cstdint>

#include "fields/tqfld.h"

class crbtype;

// The field of a row's type made under create's parent (its data item and
// text taken from the row at loc); null for a type whose class is made
// elsewhere (entry fields, push buttons, external components) or not at
// all.
tqfld* FLDmakeStandardField(int32_t type, crbtype* row, FLDcreateStruct& create, const locptype& loc);
// Writes the columns the field's class keeps into row; false for a field
// whose class keeps none of its own.
bool FLDsaveStandardField(tqfld* field, crbtype* row);
