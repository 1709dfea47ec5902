/*
 * Checks how number, text and boolean formats are parsed, validated and rendered, down to the
 * reader and writer beneath them and up to whole field values. Small helpers build a format from a
 * string, run one FormatValue and hand back its return value, text and colour, so that most tests
 * are tables of cases walked by a loop. The decimal point and thousands characters are globals,
 * and a test that changes them must put them back. Tests that use a section directly must parse it
 * from a zero-terminated text through a reader before printing it. The fuzz tests look at bounds
 * and at the link between validity and message, not at the rendered text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/text/dispfmt.h"
#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/util/handle.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"

namespace {

// Makes an owning copy, so the helpers below can return the text after their local string is gone.
std::string text(const strxxx& s) { return std::string(s.view()); }

str255 fmt(const std::string& f) { return str255(static_cast<short>(f.size()), f.data(), kCsetPlatform); }

// The message of an error code with its character in place of the "$".
std::string message(int32_t code, uchar ch) {
  str255 m;
  rstr(code, m);
  // Messages without a character are asked for with 0 and stay as the resource holds them.
  if (ch) m.insertstr(str15(ch, kCsetPlatform));
  return text(m);
}

// ok is what FormatValue returned. It is kept apart from out because an empty text can be a
// success, as for a null value without a null section.
struct Rendered {
  bool ok;
  std::string out;
  int32_t colour;
};

Rendered number(const std::string& f, double x, uchar isNull = 0) {
  const NumberFormat nf(fmt(f));
  str255 out;
  // Starts at -1, so a test that expects 0 also proves that FormatValue wrote the colour.
  int32_t colour = -1;
  const bool ok = nf.FormatValue(x, out, isNull, colour);
  return {ok, text(out), colour};
}

// Integers need their own cases because they scale differently from doubles: 1234567 under
// "#,##0," is cut to 1,234, while the double 1234567890 under "#,##0,," is rounded up to 1,235.
Rendered integer(const std::string& f, int32_t v, uchar isNull = 0) {
  const NumberFormat nf(fmt(f));
  str255 out;
  int32_t colour = -1;
  const bool ok = nf.FormatValue(v, out, isNull, colour);
  return {ok, text(out), colour};
}

Rendered textof(const std::string& f, const std::string& value, uchar isEmpty = 0) {
  const TextFormat tf(fmt(f));
  uchar out[300];
  // FormatValue must set the length even when it refuses the format: a leftover -1 would become a
  // huge size and make the std::string constructor throw.
  int32_t len = -1;
  int32_t colour = -1;
  const bool ok = tf.FormatValue(reinterpret_cast<const uchar*>(value.data()), static_cast<int32_t>(value.size()), out,
                                 sizeof out, len, isEmpty, colour);
  return {ok, std::string(reinterpret_cast<char*>(out), len), colour};
}

// There is no null flag here, since the empty state is itself one of the values of state.
Rendered boolean(const std::string& f, short state) {
  const BoolFormat bf(fmt(f));
  str255 out;
  int32_t colour = -1;
  const bool ok = bf.FormatValue(state, out, colour);
  return {ok, text(out), colour};
}

// Sets the localised punctuation for one test and puts it back afterwards.
class Punctuation {
 public:
  // The initialisers save the current globals before the body overwrites them.
  Punctuation(uchar point, uchar thousands) : mPoint(dpch), mThousands(coch) {
    dpch = point;
    coch = thousands;
  }
  // Runs on every way out of the test's scope, including the early return of a failed ASSERT, so
  // later tests see the former punctuation.
  ~Punctuation() {
    dpch = mPoint;
    coch = mThousands;
  }

 private:
  uchar mPoint;
  uchar mThousands;
};

// The colour values of the catalogue's colour constants.
constexpr int32_t kRed = -2147483607;   // 0x80000029
constexpr int32_t kBlue = -2147483610;  // 0x80000026

// ------------------------------------------------------------ number formats

struct NumberCase {
  const char* format;
  double value;
  const char* expected;
};

// The section is chosen by the value before rounding: 0.04 under "0.0;-0.0;'zero'" prints 0.0, not
// zero. An absent negative section falls back to the first one with a minus sign, while a negative
// section that is present prints no sign of its own, so -3.5 gives (3.50). The minus stands
// directly before the number and after a leading literal, as in $-1,234.50.
TEST(NumberFormat, RendersNumbers) {
  // Each comma behind the last digit position divides by 1000, so 1234567890 with two of them
  // becomes 1234.56789 and prints 1,235. P and a character set the fill: 5 under "P*#,##0.00"
  // leaves three digits and a comma unused, hence four stars. About sixteen significant digits are
  // kept and the rest print as 0, which is why 123456789012345.678 ends in .70.
  const NumberCase cases[] = {
      {"#,##0.00", 1234567.891, "1,234,567.89"},
      {"#,##0.00", 0.5, "0.50"},
      {"#,##0.00", -1234.5, "-1,234.50"},
      {"$#,##0.00", -1234.5, "$-1,234.50"},
      {"0,000", 1234567, "1,234,567"},
      {"#,###,##0", 1234567890, "1,234,567,890"},
      {"#,##0", 0, "0"},
      {"P*#,##0.00", 5, "****5.00"},
      {"#,##0.00P*", 5, "5.00****"},
      {"0.00;(0.00)", -3.5, "(3.50)"},
      {"0.0;-0.0;'zero'", 0, "zero"},
      {"0.0;-0.0;'zero'", 0.04, "0.0"},
      {"0.00;;'zero'", -1, "-1.00"},
      {"0%", 0.256, "26%"},
      {"0.0%", -0.5, "-50.0%"},
      {"#,##0,,", 1234567890, "1,235"},
      {"0,", 999, "1"},
      {"0.00E+00", 12345.678, "1.23E+04"},
      {"0.00E-00", 12345.678, "1.23E04"},
      {"0.00E-00", 0.00012345, "1.23E-04"},
      {"0.00E+00", 0, "0.00E+00"},
      {"0.0e+0", 2.5e15, "2.5e+15"},
      {"#.##", 0.5, ".5"},
      {"#.##", 0, "."},
      {"000", 5, "005"},
      {"???", 5, "  5"},
      {"?,??0", 5, "    5"},
      {"#", 0, ""},
      {"00", 12345, "12345"},
      {".00", 12.5, "12.50"},
      {"0 0", 12, "1 2"},
      {"\\Q0", 5, "Q5"},
      {"'abc'0", 5, "abc5"},
      {"\"x;y\"0", 5, "x;y5"},
      {"0.0000000000000000000", 1.0 / 3, "0.3333333333333333000"},
      {"0.00", 123456789012345.678, "123456789012345.70"},
      {"'total' 0", 7, "total 7"},
  };
  for (const NumberCase& c : cases) {
    const Rendered r = number(c.format, c.value);
    // All cases share this line, so the format and value are streamed out to tell which one
    // failed.
    EXPECT_TRUE(r.ok) << c.format << " " << c.value;
    EXPECT_EQ(r.out, c.expected) << c.format << " " << c.value;
  }
}

struct IntegerCase {
  const char* format;
  int32_t value;
  const char* expected;
};

// INT32_MIN has no positive counterpart in 32 bits, so the sign cannot be taken off within
// int32_t. Likewise 2000000000 as a percentage is 200000000000, far above the 32-bit maximum, and
// needs a wider product.
TEST(NumberFormat, RendersIntegers) {
  const IntegerCase cases[] = {
      {"#,##0.00", -5, "-5.00"},
      {"#,##0,", 1234567, "1,234"},
      {"#,##0", 1234567, "1,234,567"},
      {"0%", 5, "500%"},
      {"0", 0, "0"},
      {"#", 0, ""},
      {"0;(0);'nil'", 0, "nil"},
      {"0;(0)", -12, "(12)"},
      // The most negative integer and a percentage beyond 32 bits keep their digits.
      {"0", INT32_MIN, "-2147483648"},
      {"#,##0", INT32_MIN, "-2,147,483,648"},
      {"0%", 2000000000, "200000000000%"},
  };
  for (const IntegerCase& c : cases) {
    const Rendered r = integer(c.format, c.value);
    EXPECT_TRUE(r.ok) << c.format << " " << c.value;
    EXPECT_EQ(r.out, c.expected) << c.format << " " << c.value;
  }
}

TEST(NumberFormat, UsesTheLocalisedPunctuation) {
  // The guard needs a name: an unnamed temporary would restore the globals at the end of this
  // statement. The format texts below keep "," and "." as their own signs, and only the output
  // changes.
  const Punctuation p(',', '.');
  EXPECT_EQ(number("#,##0.00", 1234567.5).out, "1.234.567,50");
  EXPECT_EQ(integer("#,##0", 1234).out, "1.234");
}

TEST(NumberFormat, NullSection) {
  // The null flag outranks the value, so 17 plays no part in the choice of section.
  const Rendered withNull = integer("0.0;-0.0;'zero';'none'", 17, 1);
  EXPECT_TRUE(withNull.ok);
  EXPECT_EQ(withNull.out, "none");
  // Digit positions in a null section print zero, not the 3.25 that was passed along.
  EXPECT_EQ(number("0.0;-0.0;0.0;0.00", 3.25, 1).out, "0.00");
  // Without a null section a null value shows nothing, and that is no failure.
  const Rendered without = number("0.0", 5, 1);
  EXPECT_TRUE(without.ok);
  EXPECT_EQ(without.out, "");
}

TEST(NumberFormat, ValuesThatCannotBeShown) {
  // The limit is a magnitude of 1e100, for both signs. 1e99 * 10.5 is 1.05e100 and lies just above
  // it, while 9.9e99 further down is still shown.
  const double values[] = {1e100, -2e150, 1e99 * 10.5, std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};
  for (double x : values) {
    const Rendered r = number("#,##0.00", x);
    EXPECT_FALSE(r.ok) << x;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.colour, 0);
  }
  // The limit applies after the percentage, before the scaling commas.
  EXPECT_FALSE(number("0%", 2e98).ok);
  // Divided by the three commas this would be 1e91 and fit, but the limit is tested on the
  // undivided value. In the same way 2e98 fails as a percentage because it has become 2e100.
  EXPECT_FALSE(number("0,,,", 1e100).ok);
  EXPECT_TRUE(number("0,,,", 9e99).ok);
  EXPECT_TRUE(number("0.0E+0", 9.9e99).ok);
}

// The first three arguments of GetNumFmt are the negative, zero and null flags. The last one
// reports whether the positive section stands in for a missing negative one.
TEST(NumberFormat, ChoosesTheSection) {
  const NumberFormat nf(fmt("0;(0);'z';'n'"));
  // Neither 0 nor 1, so the checks below prove that the call sets it.
  uchar fellBack = 9;
  EXPECT_EQ(nf.GetNumFmt(0, 0, 0, fellBack), nf.section(0));
  EXPECT_EQ(nf.GetNumFmt(1, 0, 0, fellBack), nf.section(1));
  EXPECT_EQ(fellBack, 0);
  EXPECT_EQ(nf.GetNumFmt(0, 1, 0, fellBack), nf.section(2));
  // Null wins over negative when both flags are set.
  EXPECT_EQ(nf.GetNumFmt(1, 0, 1, fellBack), nf.section(3));

  const NumberFormat positiveOnly(fmt("0"));
  EXPECT_EQ(positiveOnly.GetNumFmt(1, 0, 0, fellBack), positiveOnly.section(0));
  // With this flag set the minus has to come from the caller, because the positive section has
  // none. A zero that falls back to the same section needs no sign, so the flag is 0 there.
  EXPECT_EQ(fellBack, 1);
  EXPECT_EQ(positiveOnly.GetNumFmt(0, 1, 0, fellBack), positiveOnly.section(0));
  EXPECT_EQ(fellBack, 0);
  // Null is the one case without a fallback; the null pointer is what turns into an empty but
  // successful result.
  EXPECT_EQ(positiveOnly.GetNumFmt(0, 0, 1, fellBack), nullptr);

  // An absent positive section gives an empty result.
  const Rendered r = number(";(0)", 5);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(number(";(0)", -5).out, "(5)");
}

TEST(NumberFormat, Colours) {
  // Colour names ignore case and may carry a leading k. A colour belongs to its own section and is
  // not inherited by the next.
  const Rendered positive = number("[red]0.00;[kBlue]-0.00;[RED]'z'", 1.5);
  EXPECT_EQ(positive.out, "1.50");
  EXPECT_EQ(positive.colour, kRed);
  EXPECT_EQ(number("[red]0.00;[kBlue]-0.00", -1.5).colour, kBlue);
  EXPECT_EQ(number("[red]0.00;[kBlue]-0.00;[RED]'z'", 0).colour, kRed);
  // A section without a colour gives 0.
  EXPECT_EQ(number("[red]0.00;-0.00", -1.5).colour, 0);
  // A name that runs to the end of the text.
  EXPECT_EQ(number("0[blue", 1).colour, kBlue);
}

TEST(NumberFormat, CompiledSections) {
  // The comma between the digits stays in the compiled text and counts in commas(), while the one
  // after the last 0 goes into scale() instead. The fill character moves to fill() and leaves the
  // mark p behind, and the literal x is stored as a backslash and the character.
  const NumberFormat nf(fmt("P*#,##0,\"x\""));
  ASSERT_TRUE(nf.isValid());
  const NumFmtSec* sec = nf.section(0);
  ASSERT_NE(sec, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(sec->text()), sec->length()), "p#,##0>\\x");
  EXPECT_EQ(sec->fill(), '*');
  EXPECT_EQ(sec->scale(), 1);
  EXPECT_EQ(sec->commas(), 1);
  // Counts # and 0 alike, so #,##0 has four integer positions.
  EXPECT_EQ(sec->intDigits(), 4);

  // E- shows a sign for negative exponents alone, so exponentSign() is false: 12345.678 under
  // "0.00E-00" prints 1.23E04, but 0.00012345 prints 1.23E-04.
  const NumberFormat exp(fmt("0.00E-000%"));
  // An ASSERT, because the following lines dereference the section pointer.
  ASSERT_TRUE(exp.isValid());
  const NumFmtSec* e = exp.section(0);
  EXPECT_EQ(e->intDigits(), 1);
  EXPECT_EQ(e->decDigits(), 2);
  EXPECT_EQ(e->expDigits(), 3);
  EXPECT_TRUE(e->hasExponent());
  EXPECT_FALSE(e->exponentSign());
  EXPECT_TRUE(e->percent());

  // A comma after a literal that follows the last position is a scaling comma too.
  const NumberFormat scaled(fmt("0',',"));
  ASSERT_TRUE(scaled.isValid());
  EXPECT_EQ(scaled.section(0)->scale(), 1);
}

TEST(NumberFormat, Sections) {
  const NumberFormat nf(fmt("0;;0"));
  // An absent section is a null pointer, not an empty object, so callers must test the slot before
  // they use it.
  ASSERT_TRUE(nf.isValid());
  EXPECT_NE(nf.section(0), nullptr);
  EXPECT_EQ(nf.section(1), nullptr);
  EXPECT_NE(nf.section(2), nullptr);
  EXPECT_EQ(nf.section(3), nullptr);

  // Sections beyond the fourth are not read, whatever they hold.
  const NumberFormat extra(fmt("0;0;0;0;Z"));
  EXPECT_TRUE(extra.isValid());

  // A format without content renders nothing and says so.
  for (const char* f : {"", ";;;", " ;"}) {
    const NumberFormat none(fmt(f));
    if (f[0] == ' ') {
      EXPECT_FALSE(none.isEmpty()) << f;  // a space is a literal
      continue;
    }
    // Empty and invalid are different: an empty format passes validation, yet FormatValue returns
    // false for it.
    EXPECT_TRUE(none.isValid());
    EXPECT_TRUE(none.isEmpty()) << f;
    const Rendered r = number(f, 5);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.out, "");
  }
  // A colour alone leaves the section empty.
  EXPECT_TRUE(NumberFormat(fmt("[red]")).isEmpty());
}

// ------------------------------------------------------------ errors

struct ErrorCase {
  int kind;  // 0 number, 1 text, 2 boolean
  const char* format;
  int32_t code;
  // 0 when the message names no character.
  uchar ch;
};

// A grouping comma needs a position before it and groups of three after it, so "#,#0", "0,00" and
// ",0" fail, as does a comma among the decimals. An exponent needs exactly one integer position, a
// sign and then digits. The sign is looked for first: "0.0E" reports the missing sign and "0.0E+"
// the missing digits. In "Yes" the Y is a valid code, so the error names the e.
TEST(FormatValid, Errors) {
  const ErrorCase cases[] = {
      {0, "#,#0", kErrFmtComma, 0},
      {0, ",0", kErrFmtComma, 0},
      {0, "0.0,0", kErrFmtComma, 0},
      {0, "0,00", kErrFmtComma, 0},
      {0, "0.0E0", kErrFmtExpSign, 0},
      {0, "0.0E", kErrFmtExpSign, 0},
      {0, "00.0E+0", kErrFmtExpInt, 0},
      {0, ".0E+0", kErrFmtExpInt, 0},
      {0, "0.0E+", kErrFmtExpDigits, 0},
      {0, "#A", kErrFmtChar, 'A'},
      {0, "0;#,#0", kErrFmtComma, 0},
      {0, "[purple]0", kErrFmtColour, 0},
      {0, "[]0", kErrFmtColour, 0},
      {0, "0;0;[nocolour", kErrFmtColour, 0},
      {1, "(@@@)", kErrFmtChar, '('},
      {1, "@@@#", kErrFmtChar, '#'},
      {2, "1;x", kErrFmtChar, 'x'},
      {2, "Yes", kErrFmtChar, 'e'},
  };
  for (const ErrorCase& c : cases) {
    str255 m;
    // Starts as true, so a kind that matches none of the branches fails the check below instead of
    // passing unnoticed.
    bool valid = true;
    if (c.kind == 0) valid = NumberFormat(fmt(c.format)).FormatValid(m);
    if (c.kind == 1) valid = TextFormat(fmt(c.format)).FormatValid(m);
    if (c.kind == 2) valid = BoolFormat(fmt(c.format)).FormatValid(m);
    EXPECT_FALSE(valid) << c.format;
    EXPECT_EQ(text(m), message(c.code, c.ch)) << c.format;
    // Without this, a message that could not be loaded would be empty on both sides and the
    // comparison above would still pass.
    EXPECT_FALSE(text(m).empty()) << c.format;
  }
  // The character replaces the "$" of the text.
  str255 m;
  NumberFormat(fmt("#A")).FormatValid(m);
  EXPECT_NE(text(m).find('A'), std::string::npos);
  EXPECT_EQ(text(m).find('$'), std::string::npos);
}

TEST(FormatValid, FirstErrorOfTheSectionIsKept) {
  const NumberFormat nf(fmt("0;0.0E;#A"));
  EXPECT_FALSE(nf.isValid());
  // Parsing stops at the failed section, which stays in its slot.
  ASSERT_NE(nf.section(1), nullptr);
  EXPECT_EQ(nf.section(1)->error(), kErrFmtExpSign);
  EXPECT_EQ(nf.section(2), nullptr);
  str255 m;
  EXPECT_FALSE(nf.FormatValid(m));
  // The message comes from the second section. The bad character in the third is never reached.
  EXPECT_EQ(text(m), message(kErrFmtExpSign, 0));
  // An invalid format renders nothing.
  const Rendered r = number("0;0.0E", 5);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.colour, 0);
}

TEST(FormatValid, Length) {
  // Two quotes and 78 letters make exactly 80 characters, the longest format accepted; the quotes
  // count as part of it.
  const std::string eighty = "'" + std::string(78, 'a') + "'";
  ASSERT_EQ(eighty.size(), 80u);
  str255 m;
  const NumberFormat ok(fmt(eighty));
  EXPECT_TRUE(ok.FormatValid(m));
  EXPECT_EQ(text(m), "");
  EXPECT_EQ(number(eighty, 1).out, std::string(78, 'a'));

  // One more character, 81 in all, must be refused by each of the three format classes with the
  // same message.
  const std::string longer = eighty + "0";
  for (int kind = 0; kind < 3; ++kind) {
    bool valid = true;
    bool tooLong = false;
    if (kind == 0) {
      const NumberFormat f(fmt(longer));
      valid = f.FormatValid(m);
      tooLong = f.isTooLong();
    } else if (kind == 1) {
      const TextFormat f(fmt(longer));
      valid = f.FormatValid(m);
      tooLong = f.isTooLong();
    } else {
      const BoolFormat f(fmt(longer));
      valid = f.FormatValid(m);
      tooLong = f.isTooLong();
    }
    EXPECT_FALSE(valid);
    EXPECT_TRUE(tooLong);
    EXPECT_EQ(text(m), message(kErrFmtTooLong, 0));
  }
  // Forty backslash pairs take 80 bytes; eighty spaces fill a section exactly.
  std::string escaped;
  for (int i = 0; i < 40; ++i) escaped += "\\z";
  const TextFormat full(fmt(escaped));
  ASSERT_TRUE(full.isValid());
  EXPECT_EQ(full.section(0)->length(), 80);
  const std::string spaces(80, ' ');
  const TextFormat blanks(fmt(spaces));
  ASSERT_TRUE(blanks.isValid());
  // An unquoted space is a literal and compiles to two bytes, so 80 of them need 160. That is why
  // no format within the length limit overflows here.
  EXPECT_EQ(blanks.section(0)->length(), kFmtTextSize);
  EXPECT_FALSE(blanks.section(0)->overflow());
}

TEST(FormatValid, SectionOverflowIsRefusedNotWritten) {
  // Read straight from a longer text than a format may have: the section
  // stops storing at 160 bytes and is not valid.
  std::vector<uchar> buf(300, ' ');
  // Turns the last space into the terminator. The reader is given no length, so it depends on this
  // zero to stop.
  buf.back() = 0;
  FormatRead rd(buf.data());
  TxtFmtSec sec;
  EXPECT_FALSE(sec.ParseSection(rd));
  EXPECT_TRUE(sec.overflow());
  EXPECT_EQ(sec.length(), kFmtTextSize);

  std::string quoted = "\"" + std::string(250, 'q');
  std::vector<uchar> qbuf(quoted.begin(), quoted.end());
  qbuf.push_back(0);
  FormatRead qrd(qbuf.data());
  NumFmtSec num;
  // The quote is never closed, so the literal runs to the terminator, and its 250 letters need
  // more room than the section has.
  EXPECT_FALSE(num.ParseSection(qrd));
  EXPECT_TRUE(num.overflow());
  EXPECT_LE(num.length(), kFmtTextSize);

  std::vector<uchar> digits(250, '0');
  digits.push_back(0);
  FormatRead drd(digits.data());
  NumFmtSec many;
  EXPECT_FALSE(many.ParseSection(drd));
  // A digit position takes a single byte, so 160 of the 250 zeros are stored before parsing gives
  // up.
  EXPECT_EQ(many.length(), kFmtTextSize);
  // Printing the overflowed section stays within the result string.
  str15 out;
  // Printing does not check that parsing succeeded. The stored positions would give far more than
  // 15 characters, so the limit has to come from the writer.
  EXPECT_TRUE(many.NumFmtValue(5, out, 1));
  EXPECT_EQ(out.len(), 15);
}

// ------------------------------------------------------------ text formats

struct TextCase {
  const char* format;
  const char* value;
  const char* expected;
};

// Characters fill the positions from the right unless the format starts with <. An unused @ shows
// a space and an unused & shows nothing, so 12345 gives two leading spaces with @ and none with &.
// With a fill character set by P, an unused & shows that character, while @ keeps its space.
TEST(TextFormat, RendersText) {
  // Surplus characters are kept in the first group, so 123456789 under "@@@ @@@@" becomes 12345
  // 6789. X drops them instead: the front ones normally, the last ones with <. Of U and L the
  // later one counts. A format without positions puts the whole value before its literal, and with
  // X nothing of the value remains.
  const TextCase cases[] = {
      {"@@@ @@@@", "1234567", "123 4567"},
      {"@@@ @@@@", "12345", "  1 2345"},
      {"<@@@ @@@@", "12345", "123 45  "},
      {"&&& &&&&", "12345", "1 2345"},
      {"@@@ @@@@", "123456789", "12345 6789"},
      {"X@@@ @@@@", "123456789", "345 6789"},
      {"<X@@@ @@@@", "123456789", "123 4567"},
      {"<@@@ @@@@", "123456789", "12345 6789"},
      {"U@@@", "abc", "ABC"},
      {"u@@@@", "abc", " ABC"},
      {"L@@@", "ABC", "abc"},
      {"UL@@@", "AbC", "abc"},
      {"LU@@@", "AbC", "ABC"},
      {"P*&&&&", "ab", "**ab"},
      {"P*@@@@", "ab", "  ab"},
      {"<P-&&&&", "ab", "ab--"},
      {"'('@@@')'", "ab", "( ab)"},
      {"\\@@@", "ab", "@ab"},
      {"'x'", "abc", "abcx"},
      {"X'x'", "abc", "x"},
      {"U'x'", "abc", "ABCx"},
      {"@@@", "", ""},
      {"@@@;'empty'", "", "empty"},
      {"@\\-@", "ab", "a-b"},
      {"@@", "a", " a"},
  };
  for (const TextCase& c : cases) {
    const Rendered r = textof(c.format, c.value);
    EXPECT_TRUE(r.ok) << c.format << " " << c.value;
    EXPECT_EQ(r.out, c.expected) << c.format << " " << c.value;
  }
}

TEST(TextFormat, EmptySectionAndColour) {
  // The caller's flag chooses the empty-value section even for characters.
  const Rendered flagged = textof("[red]@@@;[blue]'('@@@')'", "abc", 1);
  EXPECT_EQ(flagged.out, "(abc)");
  EXPECT_EQ(flagged.colour, kBlue);
  const Rendered full = textof("[red]@@@;[blue]'('@@@')'", "abc");
  EXPECT_EQ(full.out, "abc");
  EXPECT_EQ(full.colour, kRed);
  EXPECT_FALSE(textof("", "abc").ok);
}

TEST(TextFormat, KeepsToTheCapacity) {
  const TextFormat tf(fmt("@@@@@@@@'tail'"));
  const uchar value[] = "abcdefgh";
  uchar out[8];
  // Marks the whole buffer, so a write beyond the stated capacity would show up in the comparison.
  std::memset(out, '#', sizeof out);
  int32_t len = 0;
  int32_t colour = 0;
  // The capacity passed is 5 although the array has 8 bytes. The full result would be
  // abcdefghtail; it is cut without being reported as a failure.
  ASSERT_TRUE(tf.FormatValue(value, 8, out, 5, len, 0, colour));
  EXPECT_EQ(len, 5);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 8), "abcde###");
  // A character 0 takes the fill character.
  const TextFormat filled(fmt("P.@@@"));
  const uchar zero[] = {'a', 0, 'c'};
  ASSERT_TRUE(filled.FormatValue(zero, 3, out, sizeof out, len, 0, colour));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), len), "a.c");
}

// ------------------------------------------------------------ boolean formats

struct BoolCase {
  const char* format;
  short state;
  const char* expected;
};

// Case selects the form: t gives T or F and T gives true or false, y gives Y or N and Y gives YES
// or NO. Without a false section the first one serves both states. In the empty state the codes
// print nothing but literals remain, hence <>, and an unknown state such as 7 is treated as empty.
TEST(BoolFormat, RendersStates) {
  const BoolCase cases[] = {
      {"1", kBoolTrue, "1"},
      {"1", kBoolFalse, "0"},
      {"1", kBoolEmpty, ""},
      {"'Yes';'No';'?'", kBoolTrue, "Yes"},
      {"'Yes';'No';'?'", kBoolFalse, "No"},
      {"'Yes';'No';'?'", kBoolEmpty, "?"},
      {"t", kBoolTrue, "T"},
      {"t", kBoolFalse, "F"},
      {"y", kBoolTrue, "Y"},
      {"y", kBoolFalse, "N"},
      {"T", kBoolTrue, "true"},
      {"T", kBoolFalse, "false"},
      {"Y", kBoolTrue, "YES"},
      {"Y", kBoolFalse, "NO"},
      {"O", kBoolTrue, "on"},
      {"O", kBoolFalse, "off"},
      {"t'/'y", kBoolTrue, "T/Y"},
      {"'+';'-'", kBoolFalse, "-"},
      {"1;1;'<'1'>'", kBoolEmpty, "<>"},
      {"1;1;'<'1'>'", 7, "<>"},
  };
  for (const BoolCase& c : cases) {
    const Rendered r = boolean(c.format, c.state);
    EXPECT_TRUE(r.ok) << c.format << " " << c.state;
    EXPECT_EQ(r.out, c.expected) << c.format << " " << c.state;
  }
  EXPECT_EQ(boolean("[green]1;[red]1", kBoolFalse).colour, kRed);
}

TEST(BoolFormat, Words) {
  str80 w;
  BolFmtSec::TFString(kBoolTrue, w);
  EXPECT_EQ(text(w), "true");
  EXPECT_EQ(w.cset(), kCsetPlatform);
  BolFmtSec::YesNoString(kBoolFalse, w);
  EXPECT_EQ(text(w), "NO");
  BolFmtSec::OnOffString(kBoolEmpty, w);
  // w still held NO before the call, so the empty text shows that the function clears its result.
  EXPECT_EQ(text(w), "");
  BolFmtSec::TFString(3, w);
  EXPECT_EQ(text(w), "");
}

// ------------------------------------------------------------ reader and writer

TEST(FormatRead, Tokens) {
  const uchar t[] = "a\"bc\"d";
  FormatRead rd(t);
  EXPECT_EQ(rd.GetNextToken(), 'a');
  EXPECT_EQ(rd.GetNextToken(), '"');
  uchar buf[8];
  // GetLiteral expects the opening quote to have been read already. It returns the quote that
  // closed the literal and leaves the reader behind it.
  EXPECT_EQ(rd.GetLiteral(buf, sizeof buf), '"');
  EXPECT_STREQ(reinterpret_cast<char*>(buf), "bc");
  EXPECT_EQ(rd.GetNextToken(), 'd');
  EXPECT_EQ(rd.GetNextToken(), 0);
  EXPECT_EQ(rd.GetNextToken(), 0);
  // Offset 6 is the terminator. Reading at the end gives 0 again and again without moving past it.
  EXPECT_EQ(rd.GetFormatPtr(), t + 6);

  // Either quote closes; an unclosed literal ends at the zero; a short buffer cuts.
  const uchar mixed[] = "'abcdef\"x";
  FormatRead m(mixed);
  m.GetNextToken();
  // Room for three characters and the zero. The rest of the literal is skipped, not left over, so
  // the next token is x.
  uchar small[4];
  EXPECT_EQ(m.GetLiteral(small, sizeof small), '"');
  EXPECT_STREQ(reinterpret_cast<char*>(small), "abc");
  EXPECT_EQ(m.GetNextToken(), 'x');
  EXPECT_EQ(m.GetNextToken(), 0);

  const uchar colours[] = "[Red][kblue][x]";
  FormatRead c(colours);
  // Takes the opening bracket, since GetColor starts at the name. It consumes the closing bracket
  // as well, even when the name is unknown.
  c.GetNextToken();
  EXPECT_EQ(c.GetColor(), kRed);
  EXPECT_EQ(c.GetNextToken(), '[');
  EXPECT_EQ(c.GetColor(), kBlue);
  c.GetNextToken();
  EXPECT_EQ(c.GetColor(), 0);
  EXPECT_EQ(c.GetNextToken(), 0);
}

TEST(FormatWrite, StringAndBuffer) {
  str15 s("abc", kCsetPlatform);
  // The writer continues the string it is given, so the index starts at 3 and not at 0.
  FormatWrite w(s);
  EXPECT_EQ(w.CurrentIndex(), 3);
  w.AppendCh('d');
  // Inserting at 0 makes 0abcd with length 5, so position 5 is the end and 9 lies beyond it.
  w.InsertCh('0', 0);
  w.InsertCh('!', 5);  // at the end: appends
  w.InsertCh('?', 9);  // beyond the end: nothing
  EXPECT_EQ(text(s), "0abcd!");
  EXPECT_EQ(s.cset(), kCsetPlatform);
  for (int i = 0; i < 20; ++i) w.AppendCh('x');
  EXPECT_EQ(s.len(), 15);
  // False reports that characters were lost, although the first 15 stand.
  EXPECT_FALSE(w.EndWrite());

  uchar buf[4] = {'#', '#', '#', '#'};
  // One byte less than the array has, so the last # acts as a guard.
  FormatWrite b(buf, 3);
  b.AppendCh('a');
  b.AppendCh('b');
  // EndWrite only reports and does not close the writer: the next insert still succeeds and fills
  // the third byte, and the one after it is refused.
  EXPECT_TRUE(b.EndWrite());
  b.InsertCh('c', 1);
  b.InsertCh('d', 0);
  EXPECT_EQ(b.CurrentIndex(), 3);
  EXPECT_FALSE(b.EndWrite());
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 4), "acb#");

  // A null buffer counts as having no room, whatever size is stated.
  FormatWrite none(nullptr, 10);
  none.AppendCh('a');
  EXPECT_FALSE(none.EndWrite());
  EXPECT_EQ(none.CurrentIndex(), 0);
}

TEST(FormatModes, Conversions) {
  // The modes are 0 number, 1 date, 2 boolean and 3 character. Integers share mode 0 with numbers,
  // so converting there and back turns kInteger into kNumber. Types without a format give -1.
  EXPECT_EQ(convffttofmtmode(kCharacter), 3);
  EXPECT_EQ(convffttofmtmode(kBoolean), 2);
  EXPECT_EQ(convffttofmtmode(kDate), 1);
  EXPECT_EQ(convffttofmtmode(kNumber), 0);
  EXPECT_EQ(convffttofmtmode(kInteger), 0);
  const ffttype others[] = {fftNone, kSequence, kPicture, kBinary, kList, kObject, 0, 127};
  for (ffttype t : others) EXPECT_EQ(convffttofmtmode(t), -1);
  EXPECT_EQ(convfmtmodetofft(0), kNumber);
  EXPECT_EQ(convfmtmodetofft(1), kDate);
  EXPECT_EQ(convfmtmodetofft(2), kBoolean);
  EXPECT_EQ(convfmtmodetofft(3), kCharacter);
  for (int32_t m : {-1, 4, 1000}) EXPECT_EQ(convfmtmodetofft(m), fftNone);
}

// ------------------------------------------------------------ fuzzing

// Checks one format text in every grammar: parsing and rendering never fail
// in an unsound way, and every refusal has a message.
void checkformat(const std::string& f) {
  const str255 format = fmt(f);
  str255 m;
  const NumberFormat nf(format);
  const TextFormat tf(format);
  const BoolFormat bf(format);
  for (int i = 0; i < 4; ++i) {
    if (const NumFmtSec* s = nf.section(i)) {
      ASSERT_LE(s->length(), kFmtTextSize);
    }
  }
  // A valid format has no message; every refusal has one.
  bool valid = nf.FormatValid(m);
  // Holds only if FormatValid clears the message on success, because m may still carry the text of
  // the previous refusal.
  ASSERT_EQ(valid, m.empty()) << f;
  valid = tf.FormatValid(m);
  ASSERT_EQ(valid, m.empty()) << f;
  valid = bf.FormatValid(m);
  ASSERT_EQ(valid, m.empty()) << f;

  str255 out;
  // A short target makes many results overflow, which exercises the cut as well as the full
  // rendering.
  str15 small;
  int32_t colour = 0;
  for (double x : {0.0, -1.0, 1234567.891, -9.99e99, 1e-300, 123456789012345678.0}) {
    nf.FormatValue(x, out, 0, colour);
    nf.FormatValue(x, small, 0, colour);
    ASSERT_LE(small.len(), 15);
  }
  for (int32_t v : {0, 7, -7, INT32_MIN, INT32_MAX}) {
    nf.FormatValue(v, out, 0, colour);
    nf.FormatValue(v, small, 1, colour);
  }
  const std::string value(120, 'v');
  uchar buf[40];
  for (int32_t n : {0, 1, 5, 120}) {
    // The buffer has 40 bytes but a capacity of 32 is passed. The 8 bytes behind it must keep this
    // pattern, which is renewed for each length.
    std::memset(buf, 0xEE, sizeof buf);
    int32_t len = 0;
    tf.FormatValue(reinterpret_cast<const uchar*>(value.data()), n, buf, 32, len, 0, colour);
    ASSERT_LE(len, 32);
    for (size_t i = 32; i < sizeof buf; ++i) ASSERT_EQ(buf[i], 0xEE) << f;
  }
  for (short st : {0, 1, 2}) bf.FormatValue(st, small, colour);
}

TEST(FormatFuzz, RandomAndTruncatedFormats) {
  // A fixed seed keeps the formats the same from run to run with the same standard library, so a
  // failure can be repeated.
  std::mt19937 gen(20240611);
  const std::string alphabet = "0#?.,%Ee+-$()@&<UuLlXx1tyTYOPp;\\\"'[] ]kredblu";
  // Reaches past the limit of 80, so overlong formats are tried as well as acceptable ones.
  std::uniform_int_distribution<int> len(0, 90);
  std::uniform_int_distribution<int> pick(0, static_cast<int>(alphabet.size()) - 1);
  // Starts at 1 because a zero byte would end the format early.
  std::uniform_int_distribution<int> byte(1, 255);
  std::uniform_int_distribution<int> coin(0, 9);
  for (int round = 0; round < 4000; ++round) {
    std::string f;
    const int n = len(gen);
    // About one character in ten is an arbitrary byte. The others come from the alphabet, so that
    // many texts get some way into the grammar.
    for (int i = 0; i < n; ++i) f.push_back(static_cast<char>(coin(gen) == 0 ? byte(gen) : alphabet[pick(gen)]));
    checkformat(f);
    if (HasFatalFailure()) return;
  }
  // Texts far longer than a format may be, read straight into sections: the
  // compiled text never passes its 160 bytes and printing stays in bounds.
  std::uniform_int_distribution<int> longLen(100, 400);
  for (int round = 0; round < 300; ++round) {
    std::vector<uchar> t;
    const int n = longLen(gen);
    for (int i = 0; i < n; ++i) t.push_back(static_cast<uchar>(coin(gen) == 0 ? byte(gen) : alphabet[pick(gen)]));
    t.push_back(0);
    FormatRead r1(t.data());
    NumFmtSec num;
    num.ParseSection(r1);
    FormatRead r2(t.data());
    TxtFmtSec txt;
    txt.ParseSection(r2);
    FormatRead r3(t.data());
    BolFmtSec bol;
    bol.ParseSection(r3);
    ASSERT_LE(num.length(), kFmtTextSize);
    ASSERT_LE(txt.length(), kFmtTextSize);
    ASSERT_LE(bol.length(), kFmtTextSize);
    str255 out;
    // The sections are printed whether or not they parsed, since a half-built one must stay in
    // bounds too.
    num.NumFmtValue(-123456.789, out, 1);
    num.NumFmtValue(INT32_MIN, out, 1);
    bol.BolFmtValue(kBoolTrue, out);
    uchar buf[64];
    std::memset(buf, 0xEE, sizeof buf);
    ASSERT_LE(txt.TxtFmtValue(t.data(), n, buf, 48), 48);
    for (size_t i = 48; i < sizeof buf; ++i) ASSERT_EQ(buf[i], 0xEE);
  }
  const char* valid[] = {"P*#,##0.00;[red](#,##0.00);'zero';'null'", "0.00E+00", "<X@@@ @@@@;'-'", "T;'no';\\?",
                         "#,##0,,\"k\"", "[kgreen]0.0%", "'a\\b\"c'0"};
  for (const char* v : valid) {
    const std::string s = v;
    // The upper bound is inclusive, so both the empty text and the whole format are tried. The
    // cuts between them fall inside literals, colour names and exponents.
    for (size_t i = 0; i <= s.size(); ++i) {
      checkformat(s.substr(0, i));
      if (HasFatalFailure()) return;
    }
  }
}

// ------------------------------------------------------------ rendering values

struct ValueResult {
  std::string out;
  uchar formatted;
  int32_t colour;
  uchar cset;
};

ValueResult render(fldval& v, const std::string& f, int32_t mode, uchar zeroEmpty = 0) {
  str255 out;
  // The preset 9, like the -1 below, is no valid result, so the checks also prove that getchar
  // sets both.
  uchar formatted = 9;
  int32_t colour = -1;
  getchar(v, out, fmt(f), mode, formatted, colour, zeroEmpty);
  return {text(out), formatted, colour, out.cset()};
}

TEST(RenderValue, Numbers) {
  fldval v;
  v.setnum(1234.5, 2);
  ValueResult r = render(v, "[red]#,##0.00", 0);
  EXPECT_EQ(r.out, "1,234.50");
  EXPECT_EQ(r.formatted, 1);
  EXPECT_EQ(r.colour, kRed);

  v.setlong(-42);
  EXPECT_EQ(render(v, "0;(0)", 0).out, "(42)");

  // Character data is converted to a number first.
  str255 digits("1234", kCsetNative);
  v.setchar(digits, kSimplechar);
  EXPECT_EQ(render(v, "#,##0", 0).out, "1,234");

  v.setnull(kNumber, 2);
  r = render(v, "0;-0;0;'null'", 0);
  EXPECT_EQ(r.out, "null");
  EXPECT_EQ(r.formatted, 1);

  // Zero with zeroEmpty is not formatted and shows as the empty plain text.
  v.setlong(0);
  r = render(v, "0.00", 0, 1);
  EXPECT_EQ(r.formatted, 0);
  EXPECT_EQ(r.out, "");
  v.setnum(0, 2);
  EXPECT_EQ(render(v, "0.00", 0, 1).formatted, 0);
  EXPECT_EQ(render(v, "0.00", 0, 0).out, "0.00");
}

TEST(RenderValue, FallsBackToPlainText) {
  fldval v;
  v.setnum(1e120, 24);
  str255 plain;
  {
    fldval copy;
    // The expected text comes from a second value, so the one rendered below has not been asked
    // for its text before.
    copy.setnum(1e120, 24);
    copy.getchar(plain, 0);
  }
  ValueResult r = render(v, "[red]#,##0.00", 0);
  EXPECT_EQ(r.formatted, 0);
  EXPECT_EQ(r.colour, 0);
  EXPECT_EQ(r.out, text(plain));

  v.setlong(17);
  // An empty format and two invalid ones all lead to the unformatted value.
  for (const char* f : {"", "0.0E0", "#A"}) {
    r = render(v, f, 0);
    EXPECT_EQ(r.formatted, 0) << f;
    EXPECT_EQ(r.out, "17") << f;
  }
  // The format is valid, but 9 is no known mode, so the plain text is used here too.
  r = render(v, "0.00", 9);
  EXPECT_EQ(r.formatted, 0);
  EXPECT_EQ(r.out, "17");
}

TEST(RenderValue, BooleansDatesAndText) {
  fldval v;
  v.setbool(kBoolTrue, 0);
  EXPECT_EQ(render(v, "'Yes';'No'", 2).out, "Yes");
  v.setbool(kBoolFalse, 0);
  ValueResult r = render(v, "[blue]'Yes';[red]'No'", 2);
  EXPECT_EQ(r.out, "No");
  EXPECT_EQ(r.colour, kRed);

  // A date format already in its stored form: year, month and day codes,
  // the part mask and the end byte.
  datestamptype d{};
  d.year = 2024;
  d.month = 3;
  d.day = 5;
  d.hasdate = 1;
  v.setdate(d, kDateDefault);
  const uchar stored[] = {2, '/', 4, '/', 7, 0x70, 1};
  str255 out;
  uchar formatted = 0;
  int32_t colour = -1;
  // Called directly, because render would label these bytes with the platform character set
  // instead of the native one.
  getchar(v, out, str255(static_cast<short>(sizeof stored), stored, kCsetNative), 1, formatted, colour, 0);
  EXPECT_EQ(formatted, 1);
  EXPECT_EQ(colour, 0);
  EXPECT_EQ(text(out), "2024/03/05");

  str255 abc("abc", kCsetNative);
  v.setchar(abc, kSimplechar);
  r = render(v, "U'<'@@@@'>'", 3);
  // Three letters fill the last three of four positions, and the first one shows a space between
  // the literals.
  EXPECT_EQ(r.out, "< ABC>");
  EXPECT_EQ(r.formatted, 1);
  EXPECT_EQ(r.cset, kCsetPlatform);

  v.setchar(qnil, kSimplechar);
  EXPECT_EQ(render(v, "@@;'empty'", 3).out, "empty");
}

TEST(RenderValue, IntoAHandle) {
  fldval v;
  // Longer than 255 characters, so the result has to go through a handle rather than a str255.
  const std::string longText(300, 'w');
  v.setchar(kCsetNative, reinterpret_cast<const uchar*>(longText.data()), 300, kSimplechar);
  handle h;
  uchar cs = 0;
  uchar formatted = 0;
  int32_t colour = -1;
  getchar(v, h, cs, fmt("U'['@'-'@@"), 3, formatted, colour, 0);
  EXPECT_EQ(cs, kCsetPlatform);
  EXPECT_EQ(formatted, 1);
  // The 300 letters plus the two literal characters.
  ASSERT_EQ(h.used(), 302);
  const std::string got(reinterpret_cast<char*>(h.data()), h.used());
  // The literal in front of the first position comes before the characters
  // that do not fit.
  EXPECT_EQ(got, "[" + std::string(298, 'W') + "-WW");

  // An invalid text format gives the plain text, whole.
  getchar(v, h, cs, fmt("(@@@)"), 3, formatted, colour, 0);
  EXPECT_EQ(formatted, 0);
  EXPECT_EQ(colour, 0);
  // The handle is used again: the shorter plain text must replace the 302 bytes of the earlier
  // result, including the used length.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(h.data()), h.used()), longText);

  v.setnum(-1234.5, 2);
  getchar(v, h, cs, fmt("#,##0.00;[red](#,##0.00)"), 0, formatted, colour, 0);
  EXPECT_EQ(formatted, 1);
  EXPECT_EQ(colour, kRed);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(h.data()), h.used()), "(1,234.50)");
  h.alloc(0);
}

}  // namespace
