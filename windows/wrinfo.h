#pragma once
// The editable properties of an object record of a window class as the
// design tools see them: its type, rectangle, type numbers and the flags
// of its two flag words as numbered options (1 to 255), with the options
// its type allows; and writing them back, telling the caller what to
// redraw, rebuild or save.

#include <cstdint>

#include "core/util/sets.h"

class appfmt;
class crbtype;

namespace wrrec {

struct wrinfo {
  short type = 0;
  int32_t top = 0, left = 0, height = 0, width = 0;  // a line: its end less its start
  short typenumber = 0;                             // column 10 (types 3 and 4)
  bool listbased = false;                           // types 5, 8, 9, 11, 25 and 30
  set255 allowed;                                   // filled on request
  set255 on;
  int32_t type10number = 0;  // column 41
  bool opt(short n) const { return on & n; }
};

// The record's properties (allowed left empty unless withAllowed); a null
// record gives type 0 and no options.
void getwrinfo(crbtype* record, wrinfo& info, bool withAllowed);

// What a write tells its caller: redraw, make the record's field again
// (info has then been read again), the stored record changed.
struct wrchanges {
  bool look = false, rebuild = false, changed = false;
};
// Writes the properties back into record number n of class fmt
// (background objects from 16385), the class marked changed; nothing when
// there is no such record.
wrchanges setwrinfo(appfmt& fmt, short n, wrinfo& info);

}  // namespace wrrec
