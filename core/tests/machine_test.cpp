// The machine object's punctuation and character classes, and the number
// rounding and scaling every stored number goes through.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/text/machine.h"

namespace {

TEST(Machine, StartSetsPunctuationFromTheResources) {
  idpch = '?';
  imsep = '\t';
  gxmachine().Start();
  // Imported data: its decimal point and its field separator (a delimited
  // import splits at commas).
  EXPECT_EQ(idpch, '.');
  EXPECT_EQ(imsep, ',');
  EXPECT_EQ(dpch, '.');
  EXPECT_EQ(coch, ',');
  EXPECT_EQ(fsch, ',');
  EXPECT_EQ(sepch, '.');
  EXPECT_EQ(std::string(dslash.view()), "//");
  for (int c : std::initializer_list<int>{'0', '9', 'A', 'Z', 'a', 'z', '_', 128, 255}) EXPECT_TRUE(CHRsets::charInValch(c)) << c;
  for (int c : std::initializer_list<int>{' ', '.', '-', '@', '[', '`', '{', 127, 0}) EXPECT_FALSE(CHRsets::charInValch(c)) << c;
}

TEST(Machine, RoundsHalvesAwayFromZero) {
  struct Case {
    double in;
    short places;
    double out;
  } cases[] = {
      {2.5, 0, 3},         {-2.5, 0, -3},        {20000.5, 0, 20001},   {20001.5, 0, 20002},
      {1.005, 2, 1.01},    {-1.005, 2, -1.01},   {1234.5678, 2, 1234.57}, {0.125, 2, 0.13},
      {2.5, -1, 3},        {1e15 + 0.5, 0, 1e15 + 1}, {0.1 + 0.2, 1, 0.3},
      // Below one a whole part of zero is not yet a whole number.
      {0.5, 0, 1},         {-0.5, 0, -1},        {0.4, 0, 0},           {-0.6, 0, -1},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(roundx(c.in, c.places), c.out) << c.in << " at " << c.places;
}

// Whole numbers to no places come back exactly, zero without its sign, up to
// and past the largest whole number a double holds with a fraction; just
// below a half stays below.
TEST(Machine, WholeNumbersRoundToThemselves) {
  const double two52 = 4503599627370496.0;
  for (double x : {1.0, -1.0, 7.0, 4095.0, 4096.0, -4097.0, 1e9, 500000500000.0, -2147483648.0, two52 - 1,
                   -(two52 - 1), two52, two52 + 2, 1e300})
    EXPECT_EQ(roundx(x, 0), x) << x;
  for (double zero : {0.0, -0.0}) {
    EXPECT_EQ(roundx(zero, 0), 0.0);
    EXPECT_FALSE(std::signbit(roundx(zero, 0))) << zero;
  }
  EXPECT_EQ(roundx(2.499999, 0), 2.0);
  EXPECT_EQ(roundx(-7.5, 0), -8.0);
}

TEST(Machine, NormScalesByPowersOfTen) {
  double v = 3;
  norm(v, 0, 1);
  EXPECT_EQ(v, 0.3);  // divided by an exact power, so exactly the nearest double
  v = 12.5;
  norm(v, 2, 0);
  EXPECT_EQ(v, 1250);
  v = 7;
  norm(v, 0, 20);
  EXPECT_DOUBLE_EQ(v, 7e-20);
  v = 0;
  norm(v, 0, 3);
  EXPECT_EQ(v, 0);
}

}  // namespace
