#pragma once
// Printing a whole report: a run of the class started on the stack's
// destination with the stack's report parameters, fed every record of the
// main list or the main file (searched and sorted when asked), and ended;
// and ending every running report.

#include <cstdint>

#include "core/iface/fmtref.h"
#include "platform/types.h"

class strxxx;
struct locptype;

// "no current report class"
inline constexpr int16_t kErrNoReportClass = 8154;
// "the main file is not a usable file"
inline constexpr int16_t kErrBadMainFile = 8157;
// "the main list is not a list"
inline constexpr int16_t kErrBadMainList = 8184;

// Prints cls: with endOthers every running report ends first; with
// useSearch the current search selects the records; prompt asks for the
// job setup on the printer; name names the instance (null: none);
// construct runs its construction with the tokenised parameters (null:
// none) at loc (null: not from a method). 0 or an error code.
int16_t doRepprint(uchar endOthers, const fmtref& cls, uchar useSearch, uchar prompt, strxxx* name, uchar construct,
                   const locptype* loc, uchar* parms, int32_t parmLen);
// Ends every running report.
void gRepTotals();
