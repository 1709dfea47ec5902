// Which class types have answers about their objects installed.

#include "library/classobjs.h"

#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attops.h"
#include "library/appfmt.h"
#include "library/inherit.h"

namespace {
// Class types run from 0 to 34; set when the program is loaded, then only read.
constexpr int kTypes = 64;
classobjects* gObjects[kTypes] = {};
fieldobjattrib gFieldAttrib = nullptr;
}  // namespace

void setfieldobjattrib(fieldobjattrib answer) { gFieldAttrib = answer; }
fieldobjattrib getfieldobjattrib() { return gFieldAttrib; }

classobjects* setclassobjects(fmtty type, classobjects* objects) {
  if (type < 0 || type >= kTypes) return nullptr;
  classobjects* old = gObjects[type];
  gObjects[type] = objects;
  return old;
}

classobjects* getclassobjects(fmtty type) { return type >= 0 && type < kTypes ? gObjects[type] : nullptr; }

bool fieldlistname(const fmtref& cls, short n, short a, short b, short c, fldval& result) {
  if (a != kAttName || b != kOpGet || c != 0) return false;
  classholder fmt(cls);
  if (fmt.get() == nullptr || n < 1 || n > fmt->getownfldcnt()) return false;
  str255 name;
  fmt->getfldname(n, name);
  result.setchar(name, 0);
  return true;
}
