#pragma once
// The object records of window and report classes as the class notation
// works on them: a record by its number, the class written back, lengths
// in the user's unit (centimetres or inches), the lines of a report class
// moved and cleared, and the attributes of report records beyond their
// identity (place and size, colours, font, pattern and pen, the options of
// their flag words, their data as text, section settings and total kind).

#include <cstdint>

#include "platform/types.h"

class appfmt;
class crbtype;
class fldval;
class tqitemref;
class valpasstype;
struct fmtref;

namespace wrrec {

// The object record of record number n (background objects from 16385).
crbtype* recordof(appfmt& fmt, short n, uchar forChange);
// Writes the class back to its library; false when that fails.
bool store(const fmtref& cls);

// A stored length (thousandths of an inch) in the user's unit.
void ctomeas(int32_t stored, double& out);
// A length in the user's unit as thousandths of an inch, rounded; false
// (stored -1) outside 0 to 30000, or -30000 to 30000 with allowNegative.
bool cfmmeas(double value, int32_t& stored, bool allowNegative = false);

// Report lines run from 0 to 1000. insertline moves every record on line
// `line` or below one line down (those past the last line go, one on the
// last line stays); deletelines deletes the records on lines first to last
// and moves those below up by the lines deleted (nothing when last is
// below first). Both mark the fields changed; neither saves.
void insertline(appfmt& fmt, int32_t line);
void deletelines(appfmt& fmt, int32_t first, int32_t last);

// The attributes of report record number of report class cls that the
// identity attributes leave: place and size in the user's unit, the
// report line, attribute values, flag options, the object data as text,
// section settings and the total kind. False when not answered.
bool reportattrib(tqitemref* item, const fmtref& cls, short number, short a, short b, short c, valpasstype& vp,
                  fldval& result);

}  // namespace wrrec
