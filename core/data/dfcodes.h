#pragma once
// The date format codes: the texts by which a user's date format names its
// placeholders (the year, the month name, the minutes ...). A format in text
// form spells the codes out; in coded form each code is one byte holding its
// code number (see core/text/dates.h for what each number renders).

#include "core/text/strxxx.h"

class tqappfile;

// Resource text of code 1; code n is text kResDfCodeFirst - 1 + n.
inline constexpr int32_t kResDfCodeFirst = 16009;
inline constexpr short kDfCodeCount = 20;

// The text of code n (1 to 20) in the native set; an empty text for any
// other n. The texts are read from the resources once, on first use.
const strxxx& dfcode(short n);

// Date format n of a library (its #DFORMS), in coded form; false when the
// library has none.
bool dmrGetdfstr(tqappfile* lib, short n, strxxx& out);
