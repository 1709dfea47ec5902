#pragma once
// The order in which the records of a window or report class are walked
// (report records in their list's order, a window's background objects
// before its fields; the design-mode field list numbers fields first), the
// notation numbers of inserting objects into a container, which records
// float in a report, and the first record that gives something for the
// clipboard; the name a field record takes from what it shows.

#include <cstdint>
#include <string>

class appfmt;
class crbtype;
class strxxx;

namespace wrorder {

// The record after (next) or before (prev) number in walking order (0:
// from the start); 0 at the end. Report classes visit only selected lines
// with selectedOnly; window classes do not consult it.
short next(appfmt& fmt, short number, bool selectedOnly);
short prev(appfmt& fmt, short number, bool selectedOnly);
// The neighbour of number in the design-mode field list's order (fields,
// then background objects) by a step's sign; step 0 gives number itself.
short incnum(appfmt& fmt, short number, short step);

// The notation descriptor of inserting an object into a container of a
// type by a method ('-', '.' or ','), or 0.
short insertdescrno(short containerType, char method, bool flag, bool other);

// Whether a record floats in its report line: types 0, 64 and 74 by bit
// 26, sections and ad-hoc lines never, every other type always.
bool isfloat(crbtype* record);

// The first record in walking order that gives what a clipboard kind asks
// for: 16 or 17 a text object's text (kind 17) or else a record's name
// (16), 18 or 19 a picture object's data (18). False, data empty, when
// none does or for a kind outside 16 to 19.
bool convtoclipboard(appfmt& fmt, int32_t& kind, std::string& data);

// Whether field record n has no name yet; and naming it: by the name
// given or else by the data name it shows (the name separator taken out),
// "_2", "_3" and so on added while another field record bears the name.
// Nothing for a record that is no field record or that would get no name.
bool IsDefaultProcName(appfmt& fmt, short n);
void insertdefaultprocname(appfmt& fmt, short n, const strxxx* name);

}  // namespace wrorder
