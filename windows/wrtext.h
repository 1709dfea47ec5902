#pragma once
// The texts the design tools show of an object record of a window or
// report class, by kind: its name, what it shows (its object data or data
// name), the heading of that column, its type's name, its place, the
// name of its section or button type, its justification. A record whose
// list text changes tells the design tools to redraw it.

#include <cstdint>
#include <string>

class appfmt;

namespace wrtext {

// Kinds of text: 0 and 1 the name, 2 the object data, 3 and 4 the
// heading of what it shows, 5 the type's name, 6 the left edge, 7 the top
// (a report: the line in its section), 8 the letters of the options it
// has on (with some settings in brackets), 9 what it shows without the name
// separator, 10 its data name, section or button type, 98 its
// justification, 99 a component's name.
inline constexpr short kTextList = 0, kTextName = 1, kTextData = 2, kTextHeading = 3, kTextHeading2 = 4,
                       kTextType = 5, kTextLeft = 6, kTextTop = 7, kTextOptions = 8, kTextShown = 9, kTextDataName = 10,
                       kTextJust = 98, kTextComponent = 99;
// The text of a kind of record number n (background objects from 16385);
// empty for no record or a kind without a text.
std::string gettext(appfmt& fmt, short n, short kind);

// A combo box's object data as text: the list name before a "/", the "/"
// and the calculation after it; without a "/" the calculation alone.
std::string getcombocalctext(appfmt& fmt, short n);

// Whether records of a field type list the data name they show.
bool showsdataname(int32_t type);

}  // namespace wrtext
