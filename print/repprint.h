#pragma once
// Printing a whole report: a run of the class started on the stack's
// destination with the stack's report parameters, fed every record of the
// main list or the main file (searched and sorted when asked), and ended;
// and ending every running report.

#include <cstdint>

#include "library/fmtref.h"
#include "platform/types.h"

class strxxx;
class sqctype;
class tqcSstack;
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
// The report commands of methods (command numbers 151, 156, 187, 200 to
// 203, 206, 207, 227, 228, 1831 and 1832), installed in the dispatch table
// when the program is loaded. 0 or an error; the outcome in the flag.
int16_t sqcReportCommand(sqctype& line, const locptype& loc, tqcSstack* stack);
// The report parameter commands (103, 208 to 219, 1830), installed the
// same way.
int16_t sqcRepparmsCommand(sqctype& line, const locptype& loc, tqcSstack* stack);
// The destination commands (2, 5, 19, 70, 116, 137, 179, 189 to 191, 463)
// and the device commands (3, 4, 6 to 8, 192, 193, 197 to 199), installed
// the same way.
int16_t sqcDestinationCommand(sqctype& line, const locptype& loc, tqcSstack* stack);
int16_t sqcDeviceCommand(sqctype& line, const locptype& loc, tqcSstack* stack);
// What a report or destination command changed for the running method,
// undone when it ends (the method's reversal record): code 3 closes the
// port, 192 the text file; 156 puts back the page setup saved in data, 187
// the current report class, 189 the destination value (and for the screens
// the option bits of data's one byte); 200 ends the run of the report
// instance of unique number value. Answers 0.
int16_t sqcReportTerm(const locptype& loc, tqcSstack* stack, int32_t code, int32_t value, uchar* data,
                      int32_t length);
