/*
 * Checks the conversions between number and text in both directions, and the rounding, comparison
 * and function-table helpers. Most tests run a table of inputs through one call and compare
 * exactly; the function table allows a small tolerance. The round-trip tests join writer and
 * reader, so a change in one that the other does not follow shows there. The decimal point and
 * thousands separator are globals that both sides use, and the floating-point rounding mode and
 * the locale are process or thread state. Tests that change any of these must put them back, or
 * later tests would run under them.
 */
#include <gtest/gtest.h>

#include <cfenv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "core/text/machine.h"
#include "core/text/number.h"
#include "core/text/strxxx.h"

namespace {

std::string text(const strxxx& s) { return std::string(s.view()); }

// The target is a str255, wider than any text strx writes out in full, so a fall back to the
// exponent form seen through this helper comes from strx's own limits and not from a short target.
std::string strxtext(double x, short dp, short sig) {
  str255 s;
  strx(x, dp, s, sig);
  return text(s);
}

const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Sets the localised punctuation for one test and puts it back afterwards.
class Punctuation {
 public:
  // The initialisers save the old characters before the body overwrites them. The destructor
  // restores them on every way out of the scope, including the early return a failed ASSERT makes.
  Punctuation(uchar point, uchar thousands) : mPoint(dpch), mThousands(coch) {
    dpch = point;
    coch = thousands;
  }
  ~Punctuation() {
    dpch = mPoint;
    coch = mThousands;
  }

 private:
  uchar mPoint;
  uchar mThousands;
};

// ------------------------------------------------------------------ stri, vali

TEST(Stri, WritesDecimalTextInTheNeutralSet) {
  const struct {
    int32_t n;
    const char* want;
  } cases[] = {{0, "0"}, {7, "7"}, {-45, "-45"}, {2147483647, "2147483647"}, {INT32_MIN, "-2147483648"}};
  for (const auto& c : cases) {
    // Starts with other text in another set, so stri has to replace both the characters and the
    // set mark.
    str15 s("junk", kCsetPlatform);
    stri(c.n, s);
    EXPECT_EQ(text(s), c.want) << c.n;
    EXPECT_EQ(s.cset(), kCsetNeutral);
  }
}

// One sign may stand before, after or between the digits: "5-" gives -5 and "1-2" gives -12, while
// a second sign fails. Blanks, tabs, returns and the thousands separator are skipped. A text with
// no digits at all is a valid 0.
TEST(Vali, ReadsIntegers) {
  const struct {
    const char* in;
    bool ok;
    int32_t want;
  } cases[] = {
      {"2147483647", true, 2147483647},
      {"-2147483647", true, -2147483647},
      {"2147483648", false, 0},
      {"-2147483648", false, 0},  // the tenth digit must keep the magnitude in range
      {"9999999999", false, 0},
      {"0000000001", true, 1},    // ten digits, leading zeros count
      {"00000000001", false, 0},  // eleven digits
      {" 1 234", true, 1234},
      {"1,234", true, 1234},
      {"+12", true, 12},
      {"\t7\r", true, 7},
      {"5-", true, -5},
      {"1-2", true, -12},
      {"--1", false, 0},
      {"12-3-", false, 0},
      {"", true, 0},
      {"-", true, 0},
      {"12a", false, 0},
      {"1.5", false, 0},
      {"1e3", false, 0},
  };
  for (const auto& c : cases) {
    str255 s(c.in, kCsetPlatform);
    // Preset to a value no case expects, so the zeros in the table prove that vali writes 0 on
    // failure and does not leave the old number.
    int32_t n = 99;
    EXPECT_EQ(vali(s, n), c.ok) << '"' << c.in << '"';
    EXPECT_EQ(n, c.want) << '"' << c.in << '"';
  }
}

TEST(Vali, TextOfAnUnknownSetFails) {
  str255 s("12", kCsetUnset);
  int32_t n = 5;
  EXPECT_FALSE(vali(s, n));
  EXPECT_EQ(n, 0);
  str255 native("12", kCsetNative);
  EXPECT_TRUE(vali(native, n));
  EXPECT_EQ(n, 12);
}

TEST(Vali, SkipsTheLocalThousandsSeparator) {
  Punctuation p(',', '.');
  str255 s("1.234.567", kCsetPlatform);
  int32_t n = 0;
  EXPECT_TRUE(vali(s, n));
  EXPECT_EQ(n, 1234567);
  s.set("1,5", kCsetPlatform);  // "," is no separator here
  EXPECT_FALSE(vali(s, n));
  EXPECT_EQ(n, 0);
}

TEST(Vali, ReadsBackWhatStriWrites) {
  // INT32_MIN is left out because the trip is not complete there: stri writes "-2147483648", but
  // vali refuses a magnitude above 2147483647.
  for (int32_t v : {0, 1, -1, 9, 10, -10, 65535, -32768, 1000000000, 2147483647, -2147483647}) {
    str15 s;
    stri(v, s);
    int32_t n = 0;
    EXPECT_TRUE(vali(s, n)) << v;
    EXPECT_EQ(n, v);
  }
}

// ------------------------------------------------------------------ valx

struct ValxCase {
  const char* in;
  bool ok;
  double x;
  // Decimals counted after the point, zeros included ("12.50" gives 2), or 24 when the text has an
  // exponent or at least 24 decimals, which marks the number as floating.
  short dp;
};

void checkvalx(const ValxCase& c) {
  str255 s(c.in, kCsetPlatform);
  // Both results start at 42, so a failing case passes just when valx has cleared them to 0.
  double x = 42;
  short dp = 42;
  EXPECT_EQ(valx(s, x, dp), c.ok) << '"' << c.in << '"';
  EXPECT_EQ(x, c.x) << '"' << c.in << '"';
  EXPECT_EQ(dp, c.dp) << '"' << c.in << '"';
}

TEST(Valx, ReadsNumbers) {
  const ValxCase cases[] = {
      {"12.50", true, 12.5, 2},
      {"1e3", true, 1000, 24},
      {"1E-3", true, 0.001, 24},
      {"1.5e+2", true, 150, 24},
      {"2 e - 2", true, 0.02, 24},
      {"1e100", true, 1e100, 24},
      {"-3.25", true, -3.25, 2},
      {"3.25-", true, -3.25, 2},
      {"1,234.5", true, 1234.5, 1},
      {" +12 ", true, 12, 0},
      {"00012", true, 12, 0},
      {".5", true, 0.5, 1},
      {"5.", true, 5, 0},
      {"7", true, 7, 0},
      {"", true, 0, 0},
      {"  ", true, 0, 0},
      {"0.000", true, 0, 3},
      {"0.000000000000000000000001", true, 1e-24, 24},  // 24 decimals read as floating
      // However many decimals: never a code past floating (32 would show
      // as 0 places, 34 as 2).
      {"0.50000000000000000000000000000000", true, 0.5, 24},
      {"-2.5000000000000000000000000000000000", true, -2.5, 24},
      {"0.0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000001",
       true, 1e-112, 24},
  };
  for (const auto& c : cases) checkvalx(c);
}

// Exponents run from -100 to 100, so "1e101" and "1e-101" both fail. A lone "-" fails here
// although vali reads it as 0; an empty or blank text is 0 for both.
TEST(Valx, FailureLeavesZero) {
  const ValxCase cases[] = {
      {"1e", false, 0, 0},      {"1e101", false, 0, 0},  {"1e-101", false, 0, 0}, {"1e10 1", false, 0, 0},
      {"1.2.3", false, 0, 0},   {".", false, 0, 0},      {"-", false, 0, 0},      {"x", false, 0, 0},
      {"12x", false, 0, 0},     {"1e2.5", false, 0, 0},  {"1e2e3", false, 0, 0},  {"1.5%", false, 0, 0},
  };
  for (const auto& c : cases) checkvalx(c);
}

TEST(Valx, GivesTheNearestDouble) {
  // Correctly rounded: the same double as the compiler makes of the literal.
  const struct {
    const char* in;
    double want;
  } cases[] = {
      {"0.3", 0.3},
      {"0.1", 0.1},
      {"2.675", 2.675},
      {"123.456", 123.456},
      {"0.000123", 0.000123},
      {"9007199254740993", 9007199254740993.0},
      {"123456789012345678901234567890", 123456789012345678901234567890.0},
      {"3.14159265358979323846264338327950288", 3.14159265358979323846264338327950288},
      {"6.02214076e23", 6.02214076e23},
      {"1.7976931348623157e100", 1.7976931348623157e100},
      {"4.9e-100", 4.9e-100},
  };
  // Compared without tolerance. 9007199254740993 is 2^53 + 1, halfway between two doubles, so both
  // the literal and valx must settle on 9007199254740992. Building a number up by repeated
  // multiplication or division by ten would miss some of these by the last bit.
  for (const auto& c : cases) {
    str255 s(c.in, kCsetPlatform);
    double x = 0;
    short dp = 0;
    ASSERT_TRUE(valx(s, x, dp)) << c.in;
    EXPECT_EQ(x, c.want) << c.in;
  }
}

TEST(Valx, NegativeZeroIsZero) {
  str255 s("-0.0", kCsetPlatform);
  double x = 1;
  short dp = 0;
  EXPECT_TRUE(valx(s, x, dp));
  EXPECT_EQ(x, 0);
  EXPECT_FALSE(std::signbit(x));
}

TEST(Valx, ValuesBeyondADoubleFailAndTinyOnesAreZero) {
  // 250 digits times 10^100 cannot be held; a text far below the smallest
  // double is zero.
  std::string big(250, '9');
  big += "e100";
  // The exponent 100 is itself allowed, so the failure comes from the size: about 10^250 times
  // 10^100 is 10^350, past the largest double near 1.8 * 10^308. The case keeps a pointer into the
  // string, which must stay unchanged until the check is done.
  ValxCase huge{big.c_str(), false, 0, 0};
  checkvalx(huge);
  std::string tiny = "0." + std::string(240, '0') + "1e-100";
  // The value is 10^-341, below the smallest double near 4.9 * 10^-324. This counts as success
  // with 0, unlike the overflow above.
  ValxCase small{tiny.c_str(), true, 0, 24};
  checkvalx(small);
}

TEST(Valx, UsesTheLocalPunctuation) {
  {
    // Each block holds its own guard, so the first pair of characters is undone before the second
    // is set.
    Punctuation p(',', '.');
    checkvalx({"1.234,5", true, 1234.5, 1});
    checkvalx({"1.5", true, 15, 0});  // "." is the thousands separator here
    checkvalx({"1,2,3", false, 0, 0});
  }
  {
    Punctuation p(',', ' ');
    checkvalx({"1,5", true, 1.5, 1});
    checkvalx({"1.5", true, 1.5, 1});  // "." stays a point while it is no separator
    checkvalx({"1 000,25", true, 1000.25, 2});
  }
}

TEST(Checknum, EmptyIsZeroAndFailureClearsBoth) {
  double x = 5;
  short dp = 5;
  str255 s;
  EXPECT_TRUE(checknum(s, x, dp));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(dp, 0);
  s.set("12.5", kCsetPlatform);
  EXPECT_TRUE(checknum(s, x, dp));
  EXPECT_EQ(x, 12.5);
  EXPECT_EQ(dp, 1);
  // Follows a successful read on purpose: 12.5 and 1 are still in the variables, and a failure
  // must wipe them.
  s.set("1.2.3", kCsetPlatform);
  EXPECT_FALSE(checknum(s, x, dp));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(dp, 0);
}

// ------------------------------------------------------------------ strx

struct StrxCase {
  double x;
  // Below 24 this is the number of decimals to write; from 24 on the number is floating and sig
  // decides the form.
  short dp;
  // Used for floating numbers: a positive count gives up to that many significant digits in plain
  // form where they fit, a negative one forces the exponent form with that many digits.
  short sig;
  const char* want;
};

// The double nearest 2.675 lies slightly below it, so rounding its exact binary value would give
// 2.67. The expected 2.68 means halves are judged on the decimal number the double stands for.
TEST(Strx, FixedDecimalsRoundHalvesAwayFromZero) {
  const StrxCase cases[] = {
      {1234.5678, 2, 0, "1234.57"},
      {-1234.5678, 2, 0, "-1234.57"},
      {-0.0, 2, 0, "0.00"},
      {-0.001, 2, 0, "0.00"},  // rounds to zero: no sign
      {0.125, 2, 0, "0.13"},
      {-0.125, 2, 0, "-0.13"},
      {2.675, 2, 0, "2.68"},  // just below the half as a double
      {1.005, 2, 0, "1.01"},
      {2.5, 0, 0, "3"},
      {-2.5, 0, 0, "-3"},
      {3.5, 0, 0, "4"},
      {5, 0, 0, "5"},
      {7, 3, 0, "7.000"},
      {1e20, 2, 0, "100000000000000000000.00"},
      {1e-23, 23, 0, "0.00000000000000000000001"},
      // Beyond 2^52 at the scale of the decimals; the halves still go away from zero.
      {70368744177664.125, 2, 0, "70368744177664.13"},
      {-70368744177664.125, 2, 0, "-70368744177664.13"},
      {70368744177664.375, 2, 0, "70368744177664.38"},
      {999999999999999.75, 1, 0, "999999999999999.8"},
  };
  for (const auto& c : cases) EXPECT_EQ(strxtext(c.x, c.dp, c.sig), c.want) << c.x << " dp " << c.dp;
}

TEST(Strx, FixedTextThatDoesNotFitUsesSignificantDigits) {
  str80 s;
  strx(1e100, 2, s, 0);
  EXPECT_EQ(text(s), "1.00000000000000e100");
  strx(-1.234567890123456789e90, 0, s, 0);
  EXPECT_EQ(text(s), "-1.23456789012346e90");
  // A fixed text has room for 80 characters whatever the target holds:
  // 1e100 with its decimals (104 characters, most of them digits of the
  // double's binary expansion) is not written out; 80 characters are.
  str255 wide;
  strx(1e100, 2, wide, 0);
  EXPECT_EQ(text(wide), "1.00000000000000e100");
  strx(-1e100, 0, wide, 0);
  EXPECT_EQ(text(wide), "-1.00000000000000e100");
  strx(1e78, 2, wide, 0);  // 79 digits and 3 more
  EXPECT_EQ(text(wide), "1.00000000000000e78");
  strx(1e78, 1, wide, 0);  // 81
  EXPECT_EQ(text(wide), "1.00000000000000e78");
  strx(1e78, 0, wide, 0);  // 79
  EXPECT_EQ(wide.len(), 79);
  strx(1e76, 2, wide, 0);  // 77 digits and 3 more
  EXPECT_EQ(wide.len(), 80);
  // 1e76 has 77 digits, so the point is at index 77 and the text fills the 80 places exactly.
  EXPECT_EQ(text(wide).substr(77), ".00");
}

// The plain form is kept while the whole part has at most sig digits and the decimals number fewer
// than sig. With 12 digits 1e11 is written out and 1e12 is not; with 3 digits 0.01 stays plain,
// while 0.001 needs three decimals and becomes "1e-3". Rounding comes first, so 9.99 to 2 digits
// carries to "10".
TEST(Strx, SignificantDigits) {
  const StrxCase cases[] = {
      {0.000123, 24, 12, "0.000123"},
      {123456, 24, 12, "123456"},
      {1.5e20, 24, 12, "1.50000000000e20"},  // trailing zeros stay while the exponent is positive
      {0, 24, 12, "0"},
      {-0.0, 24, 12, "0"},
      {-2.5, 24, 12, "-2.5"},
      {1234.5678, 24, 12, "1234.5678"},
      {0.5, 24, 2, "0.5"},
      {0.0625, 24, 5, "0.0625"},
      // Every digit after the point taken: the exponent form.
      {1.0 / 3, 24, 5, "3.3333e-1"},
      {2.0 / 3, 24, 12, "6.66666666667e-1"},
      {1.25, 24, 2, "1.3"},
      {1234.5, 24, 4, "1235"},  // halves away from zero
      {-1234.5, 24, 4, "-1235"},
      {0.15, 24, 1, "2e-1"},  // the double just below 0.15 reads as 0.15
      {9.99, 24, 2, "10"},
      {99.99, 24, 3, "100"},
      {123456789, 24, 5, "1.2346e8"},
      {1e11, 24, 12, "100000000000"},
      {1e12, 24, 12, "1.00000000000e12"},
      {0.01, 24, 3, "0.01"},
      {0.001, 24, 3, "1e-3"},
      {1e-10, 24, 5, "1e-10"},
      {1.25e-10, 24, 5, "1.25e-10"},
      {1e100, 24, 15, "1.00000000000000e100"},
      {0.5, 24, 0, "5e-1"},  // 0 significant digits behave as 1
      {12, 24, 0, "1e1"},
      {100, 24, 1, "1e2"},
      {12.5, 30, 3, "12.5"},  // every code from 24 on is floating
  };
  for (const auto& c : cases) EXPECT_EQ(strxtext(c.x, c.dp, c.sig), c.want) << c.x << " sig " << c.sig;
}

// Unlike the positive counts, this form keeps trailing zeros, signs the exponent and gives it at
// least two digits. Halves still go away from zero, 2.5 to "3e+00", where printf alone would give
// "2e+00". A carry moves the exponent: 9.999 becomes "1.00e+01".
TEST(Strx, ExponentForm) {
  const StrxCase cases[] = {
      {123456, 24, -3, "1.23e+05"},
      {-0.000123, 24, -2, "-1.2e-04"},
      {1, 24, -1, "1e+00"},
      {2.5, 24, -1, "3e+00"},
      {1e100, 24, -3, "1.00e+100"},
      {1e-5, 24, -4, "1.000e-05"},
      {0, 24, -3, "0.00e+00"},
      {-0.0, 24, -3, "0.00e+00"},
      {9.999, 24, -3, "1.00e+01"},
  };
  for (const auto& c : cases) EXPECT_EQ(strxtext(c.x, c.dp, c.sig), c.want) << c.x << " sig " << c.sig;
}

// The decimals and digit counts have no effect on these values: fixed, floating and exponent
// requests all give the bare word.
TEST(Strx, InfinitiesAndNan) {
  for (short dp : {2, 24}) {
    for (short sig : {12, -3}) {
      EXPECT_EQ(strxtext(kInf, dp, sig), "inf");
      EXPECT_EQ(strxtext(-kInf, dp, sig), "-inf");
      EXPECT_EQ(strxtext(kNan, dp, sig), "nan");
    }
  }
}

TEST(Strx, WritesThePlatformSetAndTheLocalPoint) {
  str80 s("old", kCsetNative);
  strx(1.5, 2, s, 0);
  EXPECT_EQ(s.cset(), kCsetPlatform);
  // Only the point is localised on output. The thousands separator is skipped when reading but not
  // written, so 1234.5 gives "1234,50" and not "1.234,50".
  Punctuation p(',', '.');
  EXPECT_EQ(strxtext(1234.5, 2, 0), "1234,50");
  EXPECT_EQ(strxtext(0.000123, 24, 12), "0,000123");
  EXPECT_EQ(strxtext(123456, 24, -3), "1,23e+05");
  EXPECT_EQ(strxtext(1.5e20, 24, 12), "1,50000000000e20");
}

TEST(Strx, LeavesRoundToNearestWhateverTheModeWas) {
  // Were this mode obeyed, a third to two places would come out as 0.34. The calls do not restore
  // the caller's mode; they leave round-to-nearest behind, and a caller that needs another mode
  // must set it again.
  std::fesetround(FE_UPWARD);
  EXPECT_EQ(strxtext(1.0 / 3, 2, 0), "0.33");
  EXPECT_EQ(std::fegetround(), FE_TONEAREST);
  std::fesetround(FE_DOWNWARD);
  EXPECT_EQ(roundi(2.5), 3);
  EXPECT_EQ(std::fegetround(), FE_TONEAREST);
  std::fesetround(FE_TONEAREST);
}

TEST(Strx, TextInAnotherLocaleIsUnchanged) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // Copied because a later setlocale call may overwrite the string the pointer refers to.
  const std::string saved = old ? old : "C";
  // The second locale is tried only if the first is refused. A refused setlocale changes nothing,
  // so skipping here needs no restore.
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
    GTEST_SKIP() << "no locale with a decimal comma on this machine";
  const std::string fixed = strxtext(1234.5, 2, 0);
  const std::string expo = strxtext(123456, 24, -3);
  char buf[kRealTextSize];
  const int n = frealtoch(buf, "%.*f", 3.25, 1);
  // All texts are made before this line and checked after it, so the expectations themselves run
  // in the original locale.
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(fixed, "1234.50");
  EXPECT_EQ(expo, "1.23e+05");
  // frealtoch keeps printf's rounding, where the exact tie 3.25 goes to the even digit, 3.2.
  // Rounding halves away from zero is left to strx.
  EXPECT_EQ(std::string(buf, n), "3.2");
}

// ------------------------------------------------------------------ round trips

TEST(RoundTrip, SignificantDigitsReadBackExactly) {
  // Seventeen significant digits identify every double; valx reads exponents
  // up to 100.
  std::mt19937_64 gen(12345);
  std::uniform_real_distribution<double> mant(1.0, 10.0);
  // Values stay between 1e-90 and 1e91, which keeps every written exponent inside the range valx
  // accepts.
  std::uniform_int_distribution<int> expo(-90, 90);
  for (int i = 0; i < 2000; ++i) {
    double v = mant(gen) * std::pow(10.0, expo(gen));
    if (i % 2) v = -v;
    for (short sig : {short{17}, short{-17}}) {
      str255 s;
      strx(v, 24, s, sig);
      double back = 0;
      short dp = 0;
      ASSERT_TRUE(valx(s, back, dp)) << text(s);
      EXPECT_EQ(back, v) << text(s);
    }
  }
}

TEST(RoundTrip, FixedDecimalsReadBackAsTheSameDecimal) {
  // Writer and reader must agree on the characters: if strx wrote "1234.5" with a plain point
  // here, valx would skip the point as a separator and read 12345.
  Punctuation p(',', '.');
  std::mt19937 gen(99);
  std::uniform_int_distribution<int64_t> units(-99999999999, 99999999999);
  for (short dp = 0; dp <= 6; ++dp) {
    for (int i = 0; i < 300; ++i) {
      const int64_t k = units(gen);
      // The whole number is below 2^53 and the power of ten is at most 10^6, so both are exact and
      // the division gives the double nearest the decimal. valx gives that same double, hence the
      // exact comparison below. For example 12345 with 2 decimals is 123.45, written "123,45".
      const double v = static_cast<double>(k) / std::pow(10.0, dp);
      str255 s;
      strx(v, dp, s, 0);
      double back = 0;
      short backdp = -1;
      ASSERT_TRUE(valx(s, back, backdp)) << text(s);
      // Holds because strx writes all dp decimals, trailing zeros included, and valx counts them.
      EXPECT_EQ(backdp, dp) << text(s);
      EXPECT_EQ(back, v) << text(s);
    }
  }
}

TEST(RoundTrip, ShortTextComesBackWithoutBinaryNoise) {
  // A value read from text with few digits is written back with those
  // digits, not with the tail of its binary form.
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"0.1", "0.1"},         {"0.3", "0.3"},         {"2.675", "2.675"},     {"1234.5", "1234.5"},
      {"-42.125", "-42.125"}, {"1.5e-7", "0.00000015"}, {"6.02e23", "6.02000000000000e23"},
  };
  for (const auto& c : cases) {
    str255 in(c.in, kCsetPlatform);
    double x = 0;
    short dp = 0;
    ASSERT_TRUE(valx(in, x, dp)) << c.in;
    str255 out;
    // Fifteen digits hide the binary tail; seventeen would turn 0.1 into 0.10000000000000001.
    // Reading the text back must still give the same double, which is checked below.
    strx(x, 24, out, 15);
    EXPECT_EQ(text(out), c.out);
    double again = 0;
    ASSERT_TRUE(valx(out, again, dp));
    EXPECT_EQ(again, x) << c.in;
  }
}

// ------------------------------------------------------------------ rounding

TEST(Roundi, HalvesGoAwayFromZeroAtEveryMagnitude) {
  const struct {
    double x;
    int32_t want;
  } cases[] = {
      {2.5, 3},
      {-2.5, -3},
      {0.5, 1},
      {-0.5, -1},
      {1.5, 2},
      {20000.5, 20001},
      {20001.5, 20002},
      {-20000.5, -20001},
      {1e6 + 0.5, 1000001},
      {1e6 + 1.5, 1000002},
      {1e8 + 0.5, 100000001},
      {-1e8 - 0.5, -100000001},
      {2147483646.5, 2147483647},
      {2.4999999999995, 3},  // within the tolerance below a half
      {-2.4999999999995, -3},
      {2.49999, 2},
      {2.4, 2},
      {-0.4, 0},
      {0, 0},
      {-0.0, 0},
      {1e10, 2147483647},
      {-1e10, -2147483647},
      {-2147483648.0, -2147483647},
      {2147483648.0, 2147483647},
  };
  // Results are limited to 2147483647 either side of zero, so even -2147483648.0, which an int32_t
  // could hold, gives -2147483647.
  for (const auto& c : cases) EXPECT_EQ(roundi(c.x), c.want) << c.x;
  EXPECT_EQ(roundi(kInf), 2147483647);
  EXPECT_EQ(roundi(-kInf), -2147483647);
  // Converting a NaN or an out-of-range double to an integer is undefined in C++, so roundi must
  // settle these cases before it converts.
  EXPECT_EQ(roundi(kNan), 0);
}

// With up to nine decimals, anything within 1e-12 of zero counts as zero, the limit included; with
// more, the plain sign decides. So 5e-13 is 0 at 2 decimals and 1 at 10. NaN compares as zero at
// either count.
TEST(Zerocmp, ToleranceOnlyUpToNineDecimals) {
  const struct {
    double x;
    short dp;
    short want;
  } cases[] = {
      {5e-13, 2, 0},  {5e-13, 10, 1}, {-5e-13, 9, 0}, {-5e-13, 10, -1}, {1e-12, 9, 0},
      {2e-12, 9, 1},  {-2e-12, 0, -1}, {0, 24, 0},     {-0.0, 24, 0},     {-3, 0, -1},
      {3, 24, 1},     {kNan, 2, 0},    {kNan, 24, 0},  {-kInf, 2, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(zerocmp(c.x, c.dp), c.want) << c.x << " dp " << c.dp;
}

TEST(Integral, TruncFloorCeil) {
  const struct {
    double x, t, f, c;
  } cases[] = {{2.5, 2, 2, 3}, {-2.5, -2, -3, -2}, {3, 3, 3, 3}, {-0.1, 0, -1, 0}, {1e300, 1e300, 1e300, 1e300}};
  // 1e300 must come back unchanged, which rules out going through an integer type. The results
  // stay doubles.
  for (const auto& c : cases) {
    EXPECT_EQ(truncx(c.x), c.t) << c.x;
    EXPECT_EQ(floorx(c.x), c.f) << c.x;
    EXPECT_EQ(ceilx(c.x), c.c) << c.x;
  }
  EXPECT_EQ(std::fegetround(), FE_TONEAREST);
}

TEST(Frealtoch, FormatsWithCountThenValue) {
  char buf[kRealTextSize];
  // The value is passed before the count, although "%.*f" takes the count first; frealtoch puts
  // them in the order the format needs.
  int n = frealtoch(buf, "%.*f", 3.14159, 2);
  EXPECT_EQ(std::string(buf, n), "3.14");
  n = frealtoch(buf, "%.*e", 123456, 1);
  EXPECT_EQ(std::string(buf, n), "1.2e+05");
  // A text longer than the buffer is cut, not written past it.
  n = frealtoch(buf, "%.*f", 1e300, 200);
  // The result is the length stored, not the 502 characters the whole text would need, so it can
  // be used directly as the length of buf.
  EXPECT_EQ(n, kRealTextSize - 1);
  EXPECT_EQ(std::strlen(buf), static_cast<size_t>(kRealTextSize - 1));
}

// ------------------------------------------------------------------ evalmath

TEST(Evalmath, FunctionTable) {
  // Results outside a function's domain are plain numbers, not NaN or infinity: 59 and 60 give
  // -1e100 for zero, 64 and 65 give 0 beyond 1, and 67 gives 0 if either argument is 0. The
  // remainder of 68 takes the sign of x, and a zero divisor gives 0. For 74 the argument is
  // rounded first, so 4.6 gives 5! = 120. A code with no function, such as 99, returns x.
  const double pi = hashpi;
  const struct {
    short fn;
    double x, y, want;
  } cases[] = {
      {30, -8, 1.0 / 3, 0},  // no real root of a fractional power
      {30, -8, 3, -512},
      {30, 2, 10, 1024},
      {30, 4, 0.5, 2},
      {31, -16, 0, 4},
      {32, 10, 2, 1.21},
      {32, -300, 0.5, 0},  // a negative base with a fractional power, as with 30
      {58, 0, 0, 1},
      {59, 0, 0, -1e100},
      {59, -1, 0, -1e100},
      {59, std::exp(2.0), 0, 2},
      {60, 1000, 0, 3},
      {60, 1e15, 0, 15},
      {60, 0, 0, -1e100},
      {61, pi / 2, 0, 1},
      {62, 0, 0, 1},
      {63, pi / 4, 0, 1},
      {64, 1, 0, pi / 2},
      {64, 2, 0, 0},
      {65, -1, 0, pi},
      {65, -1.5, 0, 0},
      {66, 1, 0, pi / 4},
      {67, 5, 0, 0},
      {67, 1, 1, pi / 4},
      {67, 1, -1, 3 * pi / 4},
      {67, -1, -1, -3 * pi / 4},
      {67, -1, 1, -pi / 4},
      {67, 0, -1, 0},
      {68, -7, 3, -1},
      {68, 7, 3, 1},
      {68, 7, -3, 1},
      {68, -7, -3, -1},
      {68, 6, 3, 0},
      {68, 5, 0, 0},
      {68, 7.5, 2, 1.5},
      {68, 1, 0.1, 0},     // a remainder a hair short of the divisor
      {68, -0.3, 0.1, 0},  // the same below zero
      {68, 0.3, -0.1, 0},
      {74, 5, 0, 120},
      {74, 0, 0, 1},
      {74, 4.6, 0, 120},
      {74, 3.5, 0, 24},
      {74, -1, 0, 1},  // limited to 0 first
      {74, -200, 0, 1},
      {99, 7.5, 2, 7.5},
      {0, -3, 2, -3},
  };
  // The tolerance is absolute. It covers last-bit differences in small results, but at -1e100
  // neighbouring doubles are much further apart than 1e-12, so those cases must match exactly.
  for (const auto& c : cases) EXPECT_NEAR(evalmath(c.fn, c.x, c.y), c.want, 1e-12) << c.fn << " " << c.x << " " << c.y;
  EXPECT_EQ(evalmath(60, 1e15, 0), 15.0);  // exact, so that int(log(1e15)) is 15
  double f100 = 1;
  // 100! is far beyond 2^53, so the product is rounded along the way. Multiplying in another order
  // may change the last bits and break the exact comparison below.
  for (int i = 2; i <= 100; ++i) f100 *= i;
  EXPECT_EQ(evalmath(74, 100, 0), f100);
  // 170! would still fit in a double, so this shows a limit on the argument and not an overflow.
  EXPECT_EQ(evalmath(74, 170, 0), f100);  // 100 at most
}

TEST(Evalmath, PlainLibraryCalls) {
  EXPECT_EQ(xpwry(2, 0.5), std::sqrt(2.0));
  EXPECT_EQ(logn(1), 0);
  EXPECT_TRUE(std::isnan(xpwry(-8, 1.0 / 3)));  // the guard is evalmath's, not the library's
}

}  // namespace
