// Input masks: which characters a mask takes at each data position (signs,
// upper case, classes), what empty data displays, the errors of mask texts
// with their messages, a pattern filled to its last byte, and the mapping
// of data positions to display positions across literals and classes; a
// run of data fitted at once, and where the decimal point shows.

#include <gtest/gtest.h>

#include <string>

#include "core/text/editmask.h"
#include "core/text/strxxx.h"

namespace {

EditMask maskOf(const std::string& text, uchar numeric = 0) { return EditMask(str255(text.c_str(), kCsetNative), numeric); }

// The display of data under a mask (0 bytes are empty positions).
std::string display(const EditMask& m, const std::string& data) {
  uchar out[EditMask::kPatternSize];
  int32_t n = 0;
  EXPECT_TRUE(m.dataToDisplay(reinterpret_cast<const uchar*>(data.data()), static_cast<int32_t>(data.size()), out, n,
                              static_cast<int32_t>(sizeof out)));
  return std::string(reinterpret_cast<const char*>(out), static_cast<size_t>(n));
}

// The character a position takes c as, or 0 when it refuses it.
uchar takes(const EditMask& m, uchar c, int32_t position) { return m.validChar(c, position) ? c : 0; }

TEST(EditMask, PositionsTakeWhatTheirPlaceholdersAllow) {
  struct row {
    const char* mask;
    uchar numeric;
    uchar typed;
    int32_t position;
    uchar taken;  // 0: refused
  };
  const row rows[] = {
      {"###", 0, '+', 0, '+'},  // a sign opens any digit mask
      {"###", 0, '-', 1, 0},    // ... but elsewhere only in numeric mode
      {"###", 1, '-', 2, '-'},
      {"###", 0, '7', 2, '7'},
      {"###", 0, 'x', 0, 0},
      {"AA", 0, 'b', 1, 'B'},   // upper case wanted: converted
      {"aa", 0, 'b', 1, 'b'},   // any letter: kept
      {"aa", 0, '1', 0, 0},
      {"NN", 0, 'q', 0, 'Q'},
      {"nn", 0, '5', 1, '5'},
      {"@", 0, ' ', 0, ' '},
      {"@", 0, 0x1F, 0, 0},
      {"\"a-cx\"", 0, 'b', 0, 'b'},
      {"\"a-cx\"", 0, 'x', 0, 'x'},
      {"\"a-cx\"", 0, 'd', 0, 0},
      {"\"ab-\"", 0, '-', 0, '-'},  // a dash before the closing quote is a member
      {"(#)", 0, '4', 0, '4'},      // data position 0 is the placeholder after the literal
      {"#", 0, '1', 1, 0},          // past the last placeholder
  };
  for (const row& r : rows) {
    const EditMask m = maskOf(r.mask, r.numeric);
    str255 message;
    ASSERT_TRUE(m.MaskValid(message)) << r.mask;
    EXPECT_EQ(takes(m, r.typed, r.position), r.taken) << r.mask << " at " << r.position << " typed " << r.typed;
  }
  // An empty position (a 0 byte of the data) fits any place, but none
  // past the last one.
  const EditMask digits = maskOf("(##)");
  uchar empty = 0;
  EXPECT_TRUE(digits.validChar(empty, 1));
  EXPECT_FALSE(digits.validChar(empty, 2));
}

TEST(EditMask, EmptyPositionsShowTheirDisplayCharacters) {
  EXPECT_EQ(display(maskOf("(###)"), ""), "(___)");
  EXPECT_EQ(display(maskOf("(###)", 1), ""), "(000)") << "numeric mode";
  EXPECT_EQ(display(maskOf(">>#@"), ""), "#@") << "kinds shown";
  EXPECT_EQ(display(maskOf("#>>#"), ""), "_>") << "after a placeholder >> sets the display character";
  EXPECT_EQ(display(maskOf(">.##"), std::string("1\0", 2)), "1.");
  // "*" shows as the decimal point wherever it stands, also as a display
  // character.
  const char point = display(maskOf("#*#"), "")[1];
  EXPECT_EQ(display(maskOf(">*##"), ""), std::string(2, point));
  EXPECT_EQ(display(maskOf("##-##"), "123"), "12-3_");
  // An empty class adds no position.
  const EditMask empty = maskOf("#\"\"#");
  EXPECT_EQ(empty.placeholders(), 2);
  EXPECT_EQ(display(empty, ""), "__");
}

TEST(EditMask, BadMaskTextsGiveTheirErrorsAndMessages) {
  struct row {
    std::string mask;
    int32_t error;
  };
  const row rows[] = {
      {std::string(81, '#'), kErrMaskTooLong},
      {"##9#", kErrMaskReserved},
      {"{#}", kErrMaskReserved},
      {"\\a\\b-cd", kErrMaskNoPlace},  // literals only
      {"", kErrMaskNoPlace},
  };
  for (const row& r : rows) {
    const EditMask m = maskOf(r.mask);
    str255 message;
    EXPECT_FALSE(m.MaskValid(message)) << r.mask;
    EXPECT_EQ(m.error(), r.error) << r.mask;
    EXPECT_FALSE(message.empty()) << r.mask;
  }
  str255 message;
  const EditMask reserved = maskOf("#9");
  ASSERT_FALSE(reserved.MaskValid(message));
  EXPECT_EQ(reserved.errorChar(), '9');
  EXPECT_NE(std::string(reinterpret_cast<const char*>(message.chars()), message.len()).find('9'), std::string::npos)
      << "the character stands in the message";
  // 80 characters are allowed; 79 literals and a placeholder fill the
  // pattern's 160 bytes exactly, a class opened after 79 literals has no
  // room for its count.
  const EditMask full = maskOf(std::string(79, '-') + "#");
  EXPECT_TRUE(full.MaskValid(message));
  EXPECT_EQ(full.patternLength(), EditMask::kPatternSize);
  const EditMask over = maskOf(std::string(79, '-') + "\"");
  EXPECT_FALSE(over.MaskValid(message));
  EXPECT_EQ(over.error(), kErrMaskOverflow);
}

TEST(EditMask, AClassIsOnePositionInEveryMapping) {
  // Display: ( C C ) - #, data positions 0 and 1 in the classes, 2 after
  // the literals. Reserved characters are members inside a class.
  const EditMask c = maskOf("(\"a-cx-z\"\"0-9a-b\")-#");
  str255 message;
  ASSERT_TRUE(c.MaskValid(message));
  EXPECT_EQ(c.dataToDisplayIndex(0), 1);
  EXPECT_EQ(c.dataToDisplayIndex(1), 2);
  EXPECT_EQ(c.dataToDisplayIndex(2), 5);
  EXPECT_EQ(c.displayToDataIndex(2), 1);
  EXPECT_EQ(c.displayToDataIndex(5), 2);
  EXPECT_EQ(display(c, "yb7"), "(yb)-7");
  EXPECT_EQ(takes(c, 'y', 0), 'y');
  EXPECT_EQ(takes(c, 'c', 1), 0) << "the second class is 0-9 and a-b";
  EXPECT_EQ(takes(c, '5', 1), '5');
}

// Data typed or pasted as a run: it fits up to its first character the
// mask refuses, literals between placeholders are stepped over, an empty
// position (0) fits anywhere, and a run ends with the pattern.
TEST(EditMask, ARunOfDataFitsUpToItsFirstRefusal) {
  struct row {
    const char* mask;
    std::string data;
    int32_t fits;
  };
  const row rows[] = {
      {"(###) ###", "123456", 6},
      {"(###) ###", "12x456", 2},
      {"(###) ###", std::string("1\0" "3", 3), 3},
      {"AA-##", "ab12", 4},
      {"AA-##", "a123", 1},
      {"##", "1234", 2},
  };
  for (const row& r : rows) {
    const EditMask m = maskOf(r.mask);
    EXPECT_EQ(m.MatchData(0, reinterpret_cast<const uchar*>(r.data.data()), static_cast<int32_t>(r.data.size())), r.fits)
        << r.mask << " " << r.data;
  }
}

// The marks that shape a mask without adding a position: "^" keeps the
// literals in the value, a ">" at the very end changes nothing; a mask
// text too long leaves the pattern that was there; a display buffer too
// small for the pattern is reported.
TEST(EditMask, MarksTooLongTextsAndShortBuffers) {
  const EditMask keep = maskOf("^(##)");
  EXPECT_TRUE(keep.keepLiterals());
  EXPECT_EQ(display(keep, ""), "(__)");
  EXPECT_FALSE(maskOf("(##)").keepLiterals());
  const EditMask trailing = maskOf("##>");
  str255 message;
  EXPECT_TRUE(trailing.MaskValid(message));
  EXPECT_EQ(display(trailing, ""), "__");

  EditMask m = maskOf("(###)");
  const int16_t pattern = m.patternLength();
  m.SetNewMask(str255(std::string(EditMask::kTextSize + 1, '#').c_str(), kCsetNative), 0);
  EXPECT_FALSE(m.MaskValid(message));
  EXPECT_EQ(m.error(), kErrMaskTooLong);
  EXPECT_EQ(m.patternLength(), pattern);
  EXPECT_EQ(m.placeholders(), 3);

  const EditMask phone = maskOf("(###)");
  uchar out[4];
  int32_t n = 0;
  EXPECT_FALSE(phone.dataToDisplay(reinterpret_cast<const uchar*>("123"), 3, out, n, static_cast<int32_t>(sizeof out)));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(out), static_cast<size_t>(n)), "(123");
}

// The decimal point's display position: the "*" literal of a mask with
// separators, else a literal of the locale's point; none gives -1.
TEST(EditMask, TheDecimalPointIsFoundWhereItIsShown) {
  EXPECT_EQ(maskOf("##,###*##").findDpch(), 6);
  EXPECT_EQ(maskOf("####").findDpch(), -1);
}

}  // namespace
