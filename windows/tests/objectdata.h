#pragma once
// What tests read of a class's object record: the bytes of its object data
// as stored (a picture object's picture).

#include <cstdint>
#include <vector>

#include "core/data/crbtype.h"
#include "core/util/handle.h"
#include "core/value/fldval.h"
#include "library/appfmt.h"
#include "library/convrecords.h"
#include "windows/wrrecords.h"

namespace windowstest {

// The object data of record n (a background object from kFirstBackground
// on); empty when there is none.
inline std::vector<uint8_t> objectdata(appfmt& fmt, short n) {
  fldval* v = nullptr;
  if (crbtype* r = wrrec::recordof(fmt, n, 0)) r->getfvalp(convrec::kObjData, v, 0);
  short kind = 0;
  uchar* p = nullptr;
  int32_t length = 0;
  hptrlock lock;
  if (v != nullptr) v->getcalc(kind, p, length, lock);
  return p != nullptr ? std::vector<uint8_t>(p, p + length) : std::vector<uint8_t>{};
}

}  // namespace windowstest
