// The direct read of an inline number or integer: it must give what getnum
// gives for every value it takes, and decline every other value, since the
// arithmetic and number stores read through it before falling back.

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>

#include "core/value/fldval.h"

namespace {

struct numcase {
  const char* name;
  std::function<void(fldval&)> make;
  bool direct;  // read directly (held inline as a number or integer)
};

TEST(FldvalInlinenum, MatchesGetnumOrDeclines) {
  const double stored = 42.75;
  uchar bytes[8];
  std::memcpy(bytes, &stored, sizeof stored);
  const numcase cases[] = {
      {"number with places", [](fldval& v) { v.setnum(1.25, 2); }, true},
      {"negative float number", [](fldval& v) { v.setnum(-3.5, 255); }, true},
      {"places beyond five bits", [](fldval& v) { v.setnum(7.125, 37); }, true},
      {"integer", [](fldval& v) { v.setlong(7); }, true},
      {"smallest integer", [](fldval& v) { v.setlong(INT32_MIN); }, true},
      {"null number", [](fldval& v) { v.setnull(kNumber, 2); }, false},
      {"empty number", [](fldval& v) { v.setempty(kNumber, 2); }, false},
      {"number in stored bytes", [&](fldval& v) { v.setbinary(kNumber, bytes, 8, 3); }, false},
      {"boolean", [](fldval& v) { v.setbool(kBoolTrue, 0); }, false},
      {"text of a number", [](fldval& v) { v.setchar(kCsetNative, reinterpret_cast<const uchar*>("12.5"), 4, 0); },
       false},
  };
  for (const numcase& c : cases) {
    SCOPED_TRACE(c.name);
    fldval v;
    c.make(v);
    double x = -1;
    short dp = -1;
    const bool direct = v.inlinenum(x, dp);
    EXPECT_EQ(direct, c.direct);
    if (!direct) {
      EXPECT_EQ(x, -1);  // nothing set when declined
      EXPECT_EQ(dp, -1);
      continue;
    }
    fldval copy;
    copy = v;
    double gx = 0;
    short gdp = 0;
    copy.getnum(gx, gdp);
    EXPECT_EQ(std::memcmp(&x, &gx, sizeof x), 0) << x << " against " << gx;
    EXPECT_EQ(dp, gdp);
  }
}

}  // namespace
