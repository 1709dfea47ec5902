#pragma once
// The standard field classes of user window classes by the field type of
// their class record row: the maker a window class calls for each row, and
// the save that writes a field's own columns back into a row.

#include <cstdint>
#include <vector>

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
// A field type whose class stands in a layer above (the development
// environment's colour palette and check-box list) installs its maker and
// the save of its own columns, which the two above then call.
using FLDfieldMaker = tqfld* (*)(crbtype* row, FLDcreateStruct& create, const locptype& loc);
using FLDfieldSaver = bool (*)(tqfld* field, crbtype* row);
void FLDinstallStandardField(int32_t type, FLDfieldMaker make, FLDfieldSaver save);
// The save of a field class F that writes its own columns with
// saveowncolumns: false for a field of another class.
template <class F>
bool FLDsaveOwnColumns(tqfld* field, crbtype* row) {
  auto* own = dynamic_cast<F*>(field);
  if (own == nullptr || row == nullptr) return false;
  own->saveowncolumns(row);
  return true;
}

// The row value a column of a class record holds (the property rows of
// tab strips and entry fields): column col of its one line; an empty value
// when the column holds no row or the row no such column.
void FLDgetrowvalue(crbtype* row, short rowColumn, short col, fldval& out);
int32_t FLDgetrowlong(crbtype* row, short rowColumn, short col);
// Makes the column a row value of the given values, one column each, of
// their own types.
void FLDputrow(crbtype* row, short rowColumn, std::vector<fldval>& values);

class tqitemref;
class valpasstype;

// A designed field whose design shows field numbers paints its number in
// r in place of its contents: true when it did.
bool FLDpaintsnumber(tqfld* field, HDCstruct* dc, qrect& r);

// The description an attribute gives when asked for it (operation 2):
// description text n, as character; true.
inline constexpr short kOpDescription = 2;
bool FLDdescription(short n, fldval& result);

// The data name attributes of the user fields: the name of what ref names
// as a character value (full: with its file name in front; empty for no
// name), and parameter 1 resolved as a field reference at loc (false, ref
// empty, when it names nothing).
void FLDdatanametext(fldfnxn ref, uchar full, fldval& result);
// The same for the field's own data name; true.
bool FLDdatanametext(tqfld* field, uchar full, fldval& result);
bool FLDparmdataname(tqitemref* item, valpasstype& params, const locptype& loc, fldfnxn& ref);
