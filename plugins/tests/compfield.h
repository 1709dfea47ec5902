#pragma once
// The definition row of a component field in a window class: its size and
// the library and component it shows.

#include <cstdint>

#include "core/data/crbtype.h"
#include "fields/tqfextcomp.h"
#include "library/convrecords.h"

namespace plugintest {

inline void componentrecord(crbtype* record, int32_t width, int32_t height, const char* library,
                            const char* component) {
  record->setlong(convrec::kObjWidth, width);
  record->setlong(convrec::kObjHeight, height);
  fldval v;
  v.setchar(str255(library, kCsetNative), 0);
  record->putfval(tqfBaseExtcomp::kColLibrary, v);
  v.setchar(str255(component, kCsetNative), 0);
  record->putfval(tqfBaseExtcomp::kColComponent, v);
}

}  // namespace plugintest
