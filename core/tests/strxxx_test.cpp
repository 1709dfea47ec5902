/*
 * Checks the fixed-capacity strings by their exact text, length and character set after each call,
 * then the blank, hex and tab helpers and binval. Character positions in a string count from 1, so
 * pos can use 0 for not found, while binval counts from 0 and uses -1. Text that doesn't fit is
 * cut or refused without an error, which is why the results are compared in full.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/util/handle.h"
#include "core/util/resources.h"

namespace {

std::string text(const strxxx& s) { return std::string(s.view()); }

TEST(Strxxx, LayoutIsTheLengthPrefixedForm) {
  str255 s("abc", kCsetNative);
  EXPECT_EQ(s.capacity(), 255);
  // The object is 4 bytes larger than its 15 characters, so an added member or padding fails here.
  EXPECT_EQ(sizeof(str15), 19u);
  uchar* p = s.pstring(kCsetNative);
  EXPECT_EQ(p[0], 3);
  EXPECT_EQ(std::memcmp(p + 1, "abc", 3), 0);
  EXPECT_STREQ(s.cstring(kCsetNative), "abc");
}

TEST(Strxxx, SettingCutsAtTheCapacity) {
  str15 s("abc", kCsetNative);
  // 3 characters are held, so only the first 12 of the 20 new ones fit into 15.
  s.concat("abcdefghijklmnopqrst", kCsetNative);
  EXPECT_EQ(text(s), "abcabcdefghijkl");

  s.set("0123456789abcdefghij", kCsetPlatform);
  EXPECT_EQ(s.len(), 15);
  EXPECT_EQ(s.cset(), kCsetPlatform);

  const uchar bytes[20] = {'x', 'y', 0, 'z'};
  s.set(bytes, 4, kCsetNative);  // a count of bytes keeps the zero byte
  EXPECT_EQ(s.len(), 4);
  s.set(bytes, kCsetNative);  // a zero-terminated string stops at it
  EXPECT_EQ(text(s), "xy");
  // The source must then hold a full capacity of bytes: 15 of this array's 20 are read.
  s.set(bytes, -1, kCsetNative);  // a negative count is the capacity
  EXPECT_EQ(s.len(), 15);

  // Setting a zero character stores it as text of length 1, while the constructor below takes the
  // same argument as an empty string.
  s.set(uchar{0}, kCsetNative);
  EXPECT_EQ(s.len(), 1);
  str15 empty(uchar{0}, kCsetNative);
  EXPECT_EQ(empty.len(), 0);
}

TEST(Strxxx, CopyClipsToTheSource) {
  str255 src("abcdef", kCsetPlatform);
  str255 d;
  d.copy(src, 2, 3);
  EXPECT_EQ(text(d), "bcd");
  EXPECT_EQ(d.cset(), kCsetPlatform);
  // A count past the end is cut to what is there, but a start of 0 or beyond the length gives an
  // empty string.
  d.copy(src, 5, 100);
  EXPECT_EQ(text(d), "ef");
  d.copy(src, 0, 2);
  EXPECT_EQ(d.len(), 0);
  d.copy(src, 7, 1);
  EXPECT_EQ(d.len(), 0);
  str15 small;
  small = str255("0123456789abcdefghij", kCsetNative);
  EXPECT_EQ(text(small), "0123456789abcde");
}

TEST(Strxxx, NeutralStringTakesTheIncomingSet) {
  str255 s("123", kCsetNeutral);
  s.concat(str255("abc", kCsetPlatform));
  EXPECT_EQ(text(s), "123abc");
  EXPECT_EQ(s.cset(), kCsetPlatform);

  str255 n("ab", kCsetNative);
  n.concat(uchar{'1'}, kCsetNeutral);
  EXPECT_EQ(n.cset(), kCsetNative);
  EXPECT_EQ(text(n), "ab1");

  str255 e;
  e.concat(str255("x", kCsetPlatform));
  EXPECT_EQ(e.cset(), kCsetPlatform);
}

// Set 4 has no conversion to the native set, so concat drops the new text and convcset returns
// false with the string unchanged. An empty string has nothing to convert and can take any set.
TEST(Strxxx, UnknownSetsDoNotCombine) {
  str255 s("ab", kCsetNative);
  s.concat(str255("cd", 4));
  EXPECT_EQ(text(s), "ab");
  EXPECT_FALSE(s.convcset(4));
  EXPECT_EQ(s.cset(), kCsetNative);
  EXPECT_TRUE(s.convcset(kCsetPlatform));
  EXPECT_EQ(s.cset(), kCsetPlatform);
  str255 empty;
  EXPECT_TRUE(empty.convcset(4));
  EXPECT_EQ(empty.cset(), 4);
}

TEST(Strxxx, InsertAndDelete) {
  str255 s("abcdef", kCsetNative);
  s.insert(str255("XY", kCsetNative), 3);
  EXPECT_EQ(text(s), "abXYcdef");
  s.insert(str255("Z", kCsetNative), 100);  // outside 1 to length + 1
  EXPECT_EQ(text(s), "abXYcdef");
  s.insert(uchar{'!'}, 9, kCsetNeutral);
  EXPECT_EQ(text(s), "abXYcdef!");
  // deleet returns the new length: 9 characters less 2 are 7.
  EXPECT_EQ(s.deleet(3, 2), 7);
  EXPECT_EQ(text(s), "abcdef!");
  str255 t("abcdef", kCsetNative);
  t.deleet(3, 100);
  EXPECT_EQ(text(t), "ab");
  t.deleet(5, 1);
  EXPECT_EQ(text(t), "ab");

  // An insert never pushes existing text out. A full string stays as it is, and one with 10 of 15
  // characters takes just the first 5 of the inserted text.
  str15 full("0123456789abcde", kCsetNative);
  full.insert(uchar{'x'}, 1, kCsetNative);
  EXPECT_EQ(text(full), "0123456789abcde");
  str15 part("0123456789", kCsetNative);
  part.insert(str255("ABCDEFGH", kCsetNative), 1);
  EXPECT_EQ(text(part), "ABCDE0123456789");
}

TEST(Strxxx, Placeholders) {
  str255 s("File $ not found", kCsetPlatform);
  s.insertstr(str255("x.df", kCsetPlatform));
  EXPECT_EQ(text(s), "File x.df not found");

  str255 e("File $ not found", kCsetPlatform);
  e.insertstr(str255("", kCsetPlatform));
  EXPECT_EQ(text(e), "File  not found");

  str255 none("no marker", kCsetPlatform);
  none.insertstr(str255("x", kCsetPlatform));
  EXPECT_EQ(text(none), "no marker");

  // 10 + 6 exceeds 15, so nothing changes although the result would fit.
  str15 tight("abcd$fghij", kCsetNative);
  tight.insertstr(str255("123456", kCsetNative));
  EXPECT_EQ(text(tight), "abcd$fghij");

  str255 zero("a$b$", kCsetNative);
  zero.repwith0();
  // Index 0 is the length byte, so the markers of a$b$ are at 2 and 4.
  EXPECT_EQ(zero[2], 0);
  EXPECT_EQ(zero[4], 0);
}

TEST(Strxxx, Justify) {
  // The number is a column. Left-justified text starts in column 5 after 4 blanks, and
  // right-justified text ends just before it, so 2 characters need only 2 blanks.
  str255 left, right;
  left.justify(str255("ab", kCsetNative), 5, 0, 0, 0);
  EXPECT_EQ(text(left), "    ab");
  right.justify(str255("ab", kCsetNative), 5, 1, 0, 0);
  EXPECT_EQ(text(right), "  ab");

  str255 hex;
  hex.justify(str255("t", kCsetNative), 2, 1, 1, 1);
  // The two literals are joined at run time because digits written straight after \x05 would
  // become part of that escape.
  EXPECT_EQ(text(hex), std::string("\x1b\x05") + "00000010#t");
  str255 bin;
  bin.justify(str255("t", kCsetNative), 2, 0, 1, 0);
  // The same 16 as above, here in four bytes with the low byte first. The explicit length 7 is
  // needed because the text contains zero bytes.
  EXPECT_EQ(text(bin), std::string("\x1b\x03\x10\x00\x00\x00t", 7));
}

// The result is the number of lines, one more than the breaks made. A double slash after a colon
// stays, the last two of three slashes make the break, and the <___nq> marker yields a double
// slash that is not broken.
TEST(Strxxx, DoubleSlashBecomesALineBreak) {
  dslash.set("//", kCsetPlatform);
  struct Case {
    const char* in;
    const char* out;
    short lines;
  } cases[] = {
      {"one//two", "one\rtwo", 2},
      {"see http://host", "see http://host", 1},
      {"a///b", "a/\rb", 2},
      {"a//b//c", "a\rb\rc", 3},
      {"zdb://h//x", "zdb://h\rx", 2},
      {"keep <___nq> this", "keep // this", 1},
  };
  for (const Case& c : cases) {
    str255 s(c.in, kCsetPlatform);
    EXPECT_EQ(s.replaceDoubleSlashWithNewLine(), c.lines) << c.in;
    EXPECT_EQ(text(s), c.out) << c.in;
  }
}

TEST(Strxxx, PosFindsTheFirstOccurrence) {
  str255 s("xab", kCsetNative);
  EXPECT_EQ(s.pos(str255("ab", kCsetNative)), 2);
  EXPECT_EQ(s.pos(str255("abc", kCsetNative)), 0);
  EXPECT_EQ(s.pos(str255("", kCsetNative)), 0);
  EXPECT_EQ(str255().pos(str255("a", kCsetNative)), 0);
  EXPECT_EQ(s.pos("b", kCsetNative), 3);
  EXPECT_EQ(s.pos(uchar{'a'}, kCsetNeutral), 2);
  EXPECT_EQ(s.pos(str255("AB", kCsetNative)), 0);  // case-sensitive
  EXPECT_EQ(s.pos(str255("ab", 4)), 0);             // no conversion from an unknown set
}

TEST(Strxxx, CompareGivesTheSign) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {{"ab", "abc", -1}, {"b", "a", 1}, {"same", "same", 0}, {"", "", 0}, {"", "a", -1}, {"B", "a", -1}};
  for (const Case& c : cases) {
    const short r = str255(c.a, kCsetNative).compare(str255(c.b, kCsetNative));
    // Only the sign of the result counts, so any negative or positive value is reduced to -1 or 1.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
  }
  EXPECT_EQ(str255("abc", kCsetNative).compare(str255("ABC", kCsetNative), 1), 0);
  EXPECT_GT(str255("abc", kCsetNative).compare(str255("ABC", kCsetNative), 0), 0);
  EXPECT_EQ(str255("abc", kCsetNative).compare("abc", kCsetNative), 0);
  EXPECT_LT(str255("abc", kCsetNative).compare("abd", kCsetPlatform), 0);
  // Only the first 3 characters count, so X and y are not compared. In the next line the shorter
  // string ends within the count and sorts first.
  EXPECT_EQ(str255("abcX", kCsetNative).ncompare(str255("ABCy", kCsetNative), 3, 1), 0);
  EXPECT_LT(str255("ab", kCsetNative).ncompare(str255("abc", kCsetNative), 3, 0), 0);
}

TEST(Strxxx, CaseConversion) {
  str255 s("abc\x8e", kCsetPlatform);  // 0x8E is e with acute accent
  s.convcase(1);
  EXPECT_EQ(text(s), "ABC\x83");
  s.convcase(0);
  EXPECT_EQ(text(s), "abc\x8e");
  EXPECT_EQ(uppc(uchar{'q'}, kCsetNative), 'Q');
  EXPECT_EQ(lowc(uchar{'Q'}, kCsetNative), 'q');
  EXPECT_EQ(uppc(uchar{'q'}, 7), 'q');
}

TEST(StrxxxUtilities, BlanksAndHex) {
  str255 s("  a b  ", kCsetNative);
  stripblank(s, 1, 0);
  EXPECT_EQ(text(s), "a b  ");
  stripblank(s, 0, 1);
  EXPECT_EQ(text(s), "a b");
  // Only blanks are stripped, so a tab at either end also shields the blanks behind it.
  str255 tab("\t x \t", kCsetNative);
  stripblank(tab, 1, 1);
  EXPECT_EQ(text(tab), "\t x \t");

  handle h;
  ASSERT_TRUE(h.alloc(8));
  std::memcpy(h.data(), "  hi  ", 6);
  h.setused(6);
  stripblank(h, 1, 1);
  EXPECT_EQ(h.used(), 2);
  EXPECT_EQ(std::memcmp(h.data(), "hi", 2), 0);
  h.alloc(0);
  stripblank(h, 1, 1);  // a null handle is left alone
  EXPECT_TRUE(h.isnull());

  uchar hexout[8] = {};
  int2hexcat(hexout, 255, 4);
  EXPECT_STREQ(reinterpret_cast<char*>(hexout), "00FF");
  // The digits are appended at the terminator, so the array must hold a string already. -2 gives
  // its two's complement, FFFFFFFE.
  uchar neg[16] = {'>', 0};
  int2hexcat(neg, -2, 8);
  EXPECT_STREQ(reinterpret_cast<char*>(neg), ">FFFFFFFE");

  uchar bytes[4] = {};
  hex2intcat(bytes, reinterpret_cast<const uchar*>("0AFF"));
  EXPECT_EQ(bytes[0], 10);
  EXPECT_EQ(bytes[1], 255);
  // The array is filled with 9 to show where writing stops: 0A gives 10, and index 2 must be
  // untouched. What the single digit 1 leaves at index 1 is not checked.
  uchar odd[4] = {9, 9, 9, 9};
  hex2intcat(odd, reinterpret_cast<const uchar*>("0A1"));  // never reads past the terminator
  EXPECT_EQ(odd[0], 10);
  EXPECT_EQ(odd[2], 9);
}

TEST(StrxxxUtilities, TabSequences) {
  // The literals are split because b and c are hex digits and would extend the escapes. Each
  // control byte becomes one blank, so 8 characters stay 8.
  str255 s(std::string("a\t\x05" "b\t\x07\x01" "c").c_str(), kCsetNative);
  striptabch(s);
  EXPECT_EQ(text(s), "a  b   c");
}

TEST(Binval, KeepsAtMost256Bytes) {
  uchar big[300];
  for (int i = 0; i < 300; ++i) big[i] = static_cast<uchar>(i);
  binval b;
  EXPECT_FALSE(b.set(big, 300));
  EXPECT_EQ(b.len(), 256);
  EXPECT_TRUE(b.set(big, 10));
  EXPECT_EQ(b.pos(5), 5);
  EXPECT_EQ(b.pos(200), -1);
  // The copy has its own bytes, since changing one in c must make it differ from b.
  binval c = b;
  EXPECT_FALSE(c != b);
  c.bytes()[9] = 0;
  EXPECT_TRUE(c != b);
  EXPECT_TRUE(b.set(nullptr, 4));
  EXPECT_EQ(b.len(), 4);

  binval blank;
  blank.set(reinterpret_cast<const uchar*>("  x  "), 5);
  blank.stripBlank(1, 1);
  EXPECT_EQ(blank.len(), 1);
  EXPECT_EQ(blank.bytes()[0], 'x');

  handle h;
  EXPECT_TRUE(b.set(h));
  EXPECT_EQ(b.len(), 0);
}

}  // namespace
