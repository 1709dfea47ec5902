#pragma once
// Rows made for tests from record definitions of given field types: the
// definition of a list of fields and a row over it.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"

namespace rowdefs {

struct fielddef {
  ffttype type;
  short subtype;
  int32_t length;
  fdmtype mode;
};

inline rdeftype* makedef(std::initializer_list<fielddef> fields) {
  short err = 0;
  auto* def = new rdeftype(err);
  EXPECT_EQ(err, 0);
  short n = 0;
  for (const fielddef& f : fields) {
    n++;
    finfotype info;
    info.type = f.type;
    info.subtype = f.subtype;
    info.length = f.length;
    def->setfinfo(n, info);
    def->setdefmode(n, f.mode);
  }
  EXPECT_EQ(def->fldcnt(), n);
  return def;
}

inline std::unique_ptr<crbtype> rowof(rdeftype* def) {
  short err = 1;
  auto r = std::make_unique<crbtype>(def, 1, 0, err);
  EXPECT_EQ(err, 0);
  return r;
}

}  // namespace rowdefs
