#pragma once
// What a window does for the fields that show a list's rows: a changed
// data column passed to every field that may show it, and the fields
// after a list field that show its current row shown again.

#include <cstdint>

struct HWNDstruct;
class fldfnxn;
class lsttype;
class tqfld;

// Every field below top hears that the column changed in line (0: the
// list as a whole).
void FLDcolchanged(tqfld* top, const fldfnxn& changed, int32_t line);
// The fields after listField in its window that show a cell of list show
// their data afresh.
void FLDsetlocflds(tqfld* listField, lsttype* list);
// Paints field through its window's paint (begun and ended here).
void FLDpaintnow(tqfld* field, HWNDstruct* hwnd);
