#include "engine/locptype.h"

#include "library/appfile.h"

bool locptype::isvalid() const { return tqappfile::isvalid(app); }

appinst* locptype::getinst() const { return nullptr; }

void locptype::getfref(fmtref& ref) const {
  ref.app = app;
  ref.cls = cls != 0 ? cls - kClassBase : 0;
}

bool locptype::nextsuper(uchar) { return false; }

bool locptype::maketasklocp() { return false; }
