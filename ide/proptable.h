#pragma once
// The property inspector's table of the built-in attributes: one row per
// attribute number from 0 to the largest (1178), row 0 standing for
// numbers beyond it. A row tells the tab of its attribute, the kind of
// value it edits, whether it is a group property or has a picker, and how
// it shows, and the picker procedure that opens its value editor. The
// field framework reads it through fields/fldpropsvc.h.
//
// Built so far: the rows whose value kinds, flags and pickers the
// inspector's editors and groups fix; every other row is a character row
// without flags or picker, as row 0 is. Not yet: tabs.

#include <cstdint>

#include "fields/propinfo.h"

// The row of an attribute (row 0 for a number below 0 or above the table).
const Properties& gGetPropsRow(int16_t attribute);
// A row's flag of a group property: its sub-properties are those of the
// item it names.
constexpr uchar kFlagGroup = 0x02;
// The picker procedure an attribute's row names: it opens the attribute's
// value editor (null: none names one).
struct ATTparams;
using attpicker = void (*)(ATTparams* params);
attpicker gGetPropPicker(int16_t attribute);
// The range of the constants an attribute's values are (first to last);
// false for an attribute whose values are no constants.
bool gEnumRange(int16_t attribute, int16_t& first, int16_t& last);
