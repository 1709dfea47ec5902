#pragma once
// The built-in function library: the functions the evaluator's dispatcher
// hands over by number once their parameters are all on the evaluation
// stack. Each group reads its parameters from c.slot(first) to
// c.slot(c.gettop()) (a call without parameters has one empty parameter)
// and leaves its result in c.slot(first). Each answers 0 or an error code,
// and kErrCalcNoFunction for a number it does not compute.

#include <cstdint>

class calcrec;

// True for the numbers the library computes (the dispatcher asks it first).
bool islibfunc(int16_t number);
// Runs library function `number`.
int16_t evallibfunc(calcrec& c, int16_t number, int16_t first);

// The groups.
// Binary values and bits: 128 to 150 and 180.
int16_t fnbinary(calcrec& c, int16_t number, int16_t first);
// Binary differences: make (160, and 85 with block size 64) and apply (161,
// and 86, which also applies the format difference of a class record row).
int16_t fnbindiff(calcrec& c, int16_t number, int16_t first);
// Case, replacing, trimming and UTF-8 (26, 72, 76, 154, 155, 162, 176, 177);
// encoding and compression (102, 103, 168, 169).
int16_t fntext(calcrec& c, int16_t number, int16_t first);
// A colour from its components (101), whether the user cancelled (151),
// the national comparison (152), the localisation data as a list (153),
// the platform's letter (178) and path separator (179).
int16_t fnsystem(calcrec& c, int16_t number, int16_t first);
// The SQL name lists: select (87), insert (88), update (89), create (90)
// and where names (91, 100) of a field list (engine/calc/sqlnames.h).
int16_t fnsqlnames(calcrec& c, int16_t number, int16_t first);
// The picture functions (164 to 167 and 171), through the plug-in host.
int16_t fnpicture(calcrec& c, int16_t number, int16_t first);
// The annuity functions 77 and 78, the list functions 40 and 41 and the
// date functions are members of calcrec (evalann, evallist, evaldate,
// evalUtcFunction, evalTzFunction).
