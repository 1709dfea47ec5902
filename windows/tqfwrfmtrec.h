// What the files of the window-format field (tqfwrfmt.cpp, tqfwrfind.cpp,
// tqfwrevents.cpp) share: the columns and types of object records they
// read, the class level of an inherited field, and an own field's record.

#pragma once

#include <cstdint>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "library/appfmt.h"
#include "library/convrecords.h"

namespace wrfmtrec {

// The columns of an object record that name the variable the field shows
// and the field style it takes.
constexpr short kColDataName = 9;
constexpr short kColFieldStyle = 47;

constexpr int32_t kFirstBackgroundType = 64;

// A background object's type (an external background component is made
// as a component).
constexpr int32_t kBackgroundComponentType = 75;

// The class level of an inherited field's line: bits 16 to 30.
constexpr int32_t kLevelShift = 16, kLevelBits = 0x7FFF;

// The definition row of an own field: getfldcrb makes the field's line
// current in the list it gives, and that line is what definitionrow reads.
inline crbtype* ownrecord(appfmt& fmt, short n) {
  lsttype* l = fmt.getfldcrb(n, 0);
  return l ? convrec::definitionrow(l, l->curline(), convrec::objectdef(), convrec::kObjColumns) : nullptr;
}

}  // namespace wrfmtrec
