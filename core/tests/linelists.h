#pragma once
// Lists of given columns for the line tests, with cells put by number.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "fields/tqftable.h"
#include "library/instance.h"
#include "platform/userbreak.h"

namespace linelists {

struct coldef {
  ffttype type;
  int32_t length;
  const char* name;
};

// A definition with the given columns.
inline rdeftype* makedef(std::initializer_list<coldef> cols) {
  short err = 0;
  auto* def = new rdeftype(err);
  EXPECT_EQ(err, 0);
  short n = 1;
  for (const coldef& c : cols) {
    finfotype info;
    info.type = c.type;
    info.subtype = 0;
    info.length = c.length;
    def->setfinfo(n, info);
    def->setname(n, str255(c.name, kCsetNative));
    n++;
  }
  return def;
}

// A list over its own copy-free definition.
inline std::unique_ptr<lsttype> makelist(listtype kind, std::initializer_list<coldef> cols) {
  short err = 0;
  auto list = std::make_unique<lsttype>(kind, makedef(cols), 1, 0, err);
  EXPECT_EQ(err, 0);
  return list;
}

inline void setint(lsttype& l, int32_t n, short col, int32_t x) {
  l.setcrbline(n, 1);
  fldval v;
  v.setlong(x);
  l.lstcrb()->putfval(col, v);
}

}  // namespace linelists
