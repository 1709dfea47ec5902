#pragma once
// The editable properties of an object record of a window or report class
// as the design tools see them: its type, rectangle, data name, type
// numbers, a report section's settings and the flags of its two flag words
// as numbered options (1 to 255), with the options its type allows (the
// two kinds of class number them apart); and writing them back, telling
// the caller what to redraw, rebuild or save.

#include <cstdint>
#include <string>

#include "core/util/fldfnxn.h"
#include "core/util/sets.h"
#include "library/attval.h"

class appfmt;
class crbtype;
struct locptype;

namespace wrrec {

struct wrinfotype {
  short type = 0;
  int32_t top = 0, left = 0, height = 0, width = 0;  // a line: its end less its start
  short typenumber = 0;                             // column 10 (types 3 and 4)
  bool listbased = false;                           // types 5, 8, 9, 11, 25 and 30
  set255 allowed;                                   // filled on request
  set255 on;
  int32_t type10number = 0;  // column 41
  fldfnxn dataname;          // column 9
  // Reports: the offset of a floating record (column 8), and a section's
  // type, two break settings and counts, its further setting and the
  // ad-hoc value of type 81 (columns 22 to 27 and 62).
  int32_t floatoffset = 0;
  short sectiontype = 0, break1 = 0, break2 = 0;
  int32_t count1 = 0, count2 = 0;
  short adhoc = 0;
  int32_t further = 0;
  bool opt(short n) const { return on & n; }
};

// The record's properties (allowed left empty unless withAllowed), its
// data name read at loc when one is given; a null record gives type 0 and
// no options. Reading a report record whose justification is the old 3
// makes it option 63 in the record.
void getwrinfo(crbtype* record, wrinfotype& info, bool withAllowed, bool report = false, const locptype* loc = nullptr);

// The properties of record number n of class fmt (background objects from
// 16385), its data name read in the class's location; an old report
// justification made option 63 marks the class changed.
void getwrinfo(appfmt& fmt, short n, wrinfotype& info, bool withAllowed);

// The stored attributes of a record by kind (1 to 15): the record column
// each is kept in (0 for none), whether a kind applies to a record of a
// type in a window or report class, the record's value of a kind, and
// merging a value into it (nothing for a record locked against changes of
// its look, second bit 6; the class marked changed otherwise).
inline constexpr attribtype kAttSubwindowStyle = attkind::kSubwindowStyle;
short attribcolumn(attribtype kind);
bool hasattrib(int32_t type, bool report, attribtype kind);
bool getattrib(crbtype* record, attribtype kind, attval& out);
bool setattrib(appfmt& fmt, short n, const attval& value);
// An old justification 3 (or any, with force) becomes 0; in report classes
// the record then takes option 63 (second bit 27). True when it changed.
bool fixjst(crbtype* record, bool report, bool force);

// What a write tells its caller: redraw, make the record's field again
// (info has then been read again), the stored record changed.
struct wrchanges {
  bool look = false, rebuild = false, changed = false;
};
// Writes the properties back into record number n of class fmt
// (background objects from 16385), the class marked changed; nothing when
// there is no such record. reopen: the caller shows the record again at
// once (a push button's new data name is then redrawn); listed: the
// caller shows the record in a list whose text a new data name may change
// (the record is then redrawn when it does).
wrchanges setwrinfo(appfmt& fmt, short n, wrinfotype& info, bool reopen = false, bool listed = false);

// The object data of record n: its kind (the field type's when it is
// empty) and its bytes; storing data of a kind (a copy), the class marked
// changed. The long form stores empty data of the kind when the kind is
// not the type's own, reports the record changed and, for a record the
// caller lists, redrawn when its list text changed. False, nothing done,
// without the record.
bool getwrdata(appfmt& fmt, short n, short& kind, std::string& bytes);
bool setwrdata(appfmt& fmt, short n, short kind, const std::string& bytes);
wrchanges setwrdata(appfmt& fmt, short n, short kind, const std::string& bytes, bool listed);

// The construct parameters of record n: when its object data is of kind
// 3 to 11 or 60 to 65 and holds a parameter list of two items or more, a
// copy of the list without its first item (the class it constructs);
// false, parms empty, otherwise.
bool getconstructparms(appfmt& fmt, short n, std::string& parms);

// Small properties of an object record kept in a column of their own:
// the drop list's height in lines (column 35: 0 or less reads and writes
// as 5) and the two resolutions (column 63, the first in the high half).
int32_t getdroplistheight(crbtype* record);
void setdroplistheight(crbtype* record, int32_t lines);
void getResolution(crbtype* record, int32_t& first, int32_t& second);
void setResolution(crbtype* record, int32_t first, int32_t second);
}  // namespace wrrec
