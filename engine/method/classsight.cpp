// The admission flags with which the code of one library finds and lists
// the classes of another (see classsight.h).

#include "engine/method/classsight.h"

#include "core/value/fldval.h"
#include "engine/libsetsvc.h"

classsight classsightof(tqappfile* caller, const tqappfile* lib) {
  classsight s;
  if (caller != nullptr && caller == lib) {
    s.internalok = s.internalprotok = 1;
  } else if (caller != nullptr) {
    fldval v;
    libsettings().misc(caller, kMiscSeesInternal, v);
    s.internalok = !v.isnull() && v.getlong() != 0 ? 1 : 0;
  }
  return s;
}
