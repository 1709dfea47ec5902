#pragma once
// Link tables applied to the calculations a field's class record keeps: a
// calculation value, and a record's column holding one, rewritten when the
// table renumbers what they name and may change the class.

class crbtype;
class fldval;
class linktabtype;
struct locptype;

// A calculation value through the table: true (v replaced) when it changed
// and may change.
bool FLDlinkcalc(const locptype& loc, fldval& v, linktabtype& table);
// Column c of record, a calculation, through the table (stored back when
// it changed and may change).
bool FLDlinkcolumn(const locptype& loc, crbtype* record, short c, linktabtype& table);
