#pragma once
// The localisation data: the language-dependent words of the running system
// (day and month names, yes and no, true and false, the morning and
// afternoon texts), asked for by item number.
//
// The language data file is not read in this build, so every item answers
// its built-in text from the resource catalogue.

#include <cstdint>

#include "platform/types.h"

class strxxx;

class NATordering;

class LOCdata {
 public:
  // The national sort order of the localisation data (shared, not owned).
  NATordering* readNationalOrdering() const;
  // The text of an item in the character set cset. With the button flag,
  // items 7 and 8 (yes and no) lose their first "&" and are put in lower
  // case. Gives false when the text cannot be brought into cset. An item
  // number without a text is a fault of the caller: fatal error 29509.
  bool readDataItem(short item, strxxx& out, uchar cset, uchar button) const;
};

// The localisation data of the running program.
LOCdata& gLOCdata();

// Item numbers.
enum : short {
  kLocYes = 7,
  kLocNo = 8,
  kLocOk = 9,
  kLocCancel = 10,
  kLocTrue = 11,
  kLocFalse = 12,
  kLocDayAbbrFirst = 13,    // 13 to 19: Monday to Sunday
  kLocDayNameFirst = 20,    // 20 to 26
  kLocMonthAbbrFirst = 27,  // 27 to 38: January to December
  kLocMonthNameFirst = 39,  // 39 to 50
  kLocMorning = 51,
  kLocAfternoon = 52,
  kLocOn = 53,
  kLocOff = 54,
};

inline constexpr int32_t kErrLocItem = 29509;
