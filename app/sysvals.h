#pragma once
// The runtime's answers to sys(n), and the two texts it builds that tests
// look at directly.

#include <cstdint>
#include <string>

class fldval;
class strxxx;
class tqappfile;
struct locptype;

// Sets value and answers true for a number the runtime knows; false (value
// untouched) otherwise. 113 and 114 set the value and answer false.
bool rtevalsys(const locptype& loc, int32_t n, fldval& value);
// The system version as major "." minor patch run together (10, 4, 9 gives
// "10.49"); the running kernel's, "0.00" when it cannot be read.
std::string osversiontext(int major, int minor, int patch);
std::string osversiontext();
// sys(84): the names of the event's hash variables that are set, the event
// text and field number, and the key.
std::string eventdescription(const locptype& loc);
// The prefix of a name of another library's class: the library's internal
// name and the name separator when library is set and is not current;
// otherwise empty.
void getappprefix(strxxx& prefix, tqappfile* library, tqappfile* current);
