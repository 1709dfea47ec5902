#pragma once
// Lists of two integer columns for the tests of values that hold objects,
// with their cells read back.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/data/crbtype.h"
#include "core/data/dfttype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/dmvars.h"
#include "core/tests/rterrors.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "library/appfile.h"

namespace objectlists {

// A list of two integer columns and n lines holding line * 10 + column.
inline lsttype* makelist(int lines) {
  short err = 0;
  auto* list = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
  EXPECT_EQ(err, 0);
  finfotype type;
  type.type = kInteger;
  list->addcol(0, type, nullptr);
  list->addcol(0, type, nullptr);
  for (int line = 1; line <= lines; ++line) {
    int32_t n = 0;
    EXPECT_EQ(list->insline(n), 0);
    for (short col = 1; col <= 2; ++col) {
      fldval v;
      v.setlong(line * 10 + col);
      list->putcval(n, col, v);
    }
  }
  return list;
}

inline int32_t cell(lsttype* list, int32_t line, short col) {
  fldval v;
  list->getcval(line, col, kInteger, 0, v);
  return v.getlong();
}

// Names of the variables a list's columns are bound to: variable 3 of the
// local variables is "qty", the only name there is.
class qtynames : public dmcservice, public clientservice {
 public:
  bool dmcGetname(fldfnxn& ref, uchar, strxxx& name) override {
    if (ref.getfn1() != 127 || ref.getxn1() != 3) return dmcservice::dmcGetname(ref, 1, name);
    name = str255("qty", kCsetNative);
    return true;
  }
  bool findname(const locptype& loc, const strxxx& name, fldfnxn& ref, uchar) override {
    if (name.view() != "qty") return clientservice::findname(loc, name, ref, 0);
    ref.set(loc, 127, 3);
    return true;
  }
};

}  // namespace objectlists
