// Which class types have answers about their objects installed.

#include "library/classobjs.h"

namespace {
// Class types run from 0 to 34; set when the program is loaded, then only read.
constexpr int kTypes = 64;
classobjects* gObjects[kTypes] = {};
}  // namespace

classobjects* setclassobjects(fmtty type, classobjects* objects) {
  if (type < 0 || type >= kTypes) return nullptr;
  classobjects* old = gObjects[type];
  gObjects[type] = objects;
  return old;
}

classobjects* getclassobjects(fmtty type) { return type >= 0 && type < kTypes ? gObjects[type] : nullptr; }
