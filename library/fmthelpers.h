#pragma once
// Small helpers of the class storage layer and the class editors: a search
// in a sorted (or not) array, turning a class format result into an error,
// the table kind of a format mode, and the list lines of number and date
// subtypes.

#include <cstdint>

// The 1-based position of value among a[1] to a[n] (a binary search taking
// them as ascending, then a scan), 0 when absent. a[0] is not looked at.
int32_t findinarray(int32_t n, const int32_t* a, int32_t value);
// A negative class format result as an error: -r stored in out when given;
// otherwise 1109 raises the memory error and any other code the error.
void doFmtTypeErr(int32_t result, int16_t* out);
// The table kind of a format mode: 2 for 2, 3 for 3, 1 for 0, else 0.
int16_t convfmtmodetotabid(int32_t mode);
// The line of a number subtype in the class editor's subtype list.
int16_t setsubtypefromdp(int32_t subtype);
// The line of a date subtype.
int16_t setsubtypefromdpDates(int32_t subtype);
