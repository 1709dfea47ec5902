// Stored values that hold notation items and objects: an item is never
// written under another stored type.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/data/dfttype.h"
#include "engine/notation/tqitemref.h"
#include "core/text/csetclass.h"
#include "core/value/fldval.h"

namespace {

TEST(StoredValue, ObjectsAreNotWrittenIntoOtherTypes) {
  // An item reference written as character data: nothing at all.
  tqitemref item;
  fldval v;
  v.setitemref(&item, 0);
  ASSERT_EQ(v.getkind(), fvItemRef);
  uchar buf[8] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
  int32_t n = -1;
  v.setupcrbval(1, 1, 8, buf, n, 1);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(buf[0], 0xEE);
}

}  // namespace
