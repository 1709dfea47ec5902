// The binary value and bit functions (128 to 150 and 180), through the
// evaluator: values built with the hexadecimal function, variables kept by
// a transaction of the test's own.

#include <gtest/gtest.h>

#include <cstring>

#include "engine/calc/fnpriv.h"
#include "engine/tests/fnfixture.h"

namespace {

using namespace fntest;

// One row of a table for check(). Rows are filled by position, so the order of the members
// matters. The name is used only in the message when a row fails; what runs is the token string.
struct valuecase {
  const char* name;
  bytes tokens;
  std::string expect;  // description of the result, or "error:n"
};

// GoogleTest builds a new fixture object for each TEST_F, so a test can't count on variables set
// by another. Within one test the variables do persist from call to call, which is why the tables
// that use variable 1 set it again before each row.
class FnBinary : public FnFixture {
 protected:
  // Runs the rows through the evaluator and compares the described results as text. The letter
  // before the colon is part of the comparison, so an integer 0 (i:0) and a binary zero byte
  // (b:00) do not match. EXPECT_EQ lets the remaining rows run after a failure. No variable is set
  // here, so this suits rows that need none.
  void check(const std::vector<valuecase>& cases) {
    for (const valuecase& c : cases) EXPECT_EQ(run(c.tokens), c.expect) << c.name;
  }
};

// Functions of values: no variable is needed.
TEST_F(FnBinary, ValueFunctions) {
  // Padding goes at the end. For 255 and #00FF the operands are 000000FF and 00FF0000, so "and"
  // gives 00000000 and "or" gives 00FF00FF. The integer conversion pads the same way: #1234
  // becomes 12340000, which is 305397760, and bytes after the fourth are dropped. In 'G0' the
  // digit value 16 moved up four bits is 256, whose low byte is 00. Positions count from 0 and a
  // search starts at the third argument: 'bc' in 'abcbc' from 2 is found at 3, and a start of -5
  // acts like 0.
  check({
      // Two integers give an integer; anything else works on bytes, the
      // shorter operand padded with zero bytes; an integer's bytes are its
      // 32 bits, most significant first.
      {"bitand(12,10)", call(128, {num(12), num(10)}), "i:8"},
      {"bitor(12,10)", call(129, {num(12), num(10)}), "i:14"},
      {"bitxor(12,10)", call(130, {num(12), num(10)}), "i:6"},
      {"bitand(-1,-256)", call(128, {num(-1), num(-256)}), "i:-256"},
      {"bitand(255,#00FF)", call(128, {num(255), hx("00FF")}), "b:00000000"},
      {"bitor(255,#00FF)", call(129, {num(255), hx("00FF")}), "b:00FF00FF"},
      {"bitand(#F0F0,#FF)", call(128, {hx("F0F0"), hx("FF")}), "b:F000"},
      {"bitor(#0F,#F000)", call(129, {hx("0F"), hx("F000")}), "b:FF00"},
      {"bitxor(#FF,#0F0F)", call(130, {hx("FF"), hx("0F0F")}), "b:F00F"},
      {"bitand(#,#)", call(128, {hx(""), hx("")}), "b:"},
      {"bitxor('ab',#0303)", call(130, {str("ab"), hx("0303")}), "b:6261"},

      {"bytecon(#01,#0203)", call(142, {hx("01"), hx("0203")}), "b:010203"},
      {"bytecon(#,#)", call(142, {hx(""), hx("")}), "b:"},
      {"bytecon('ab',1)", call(142, {str("ab"), num(1)}), "b:616200000001"},

      {"bincompare(#0102,#0102)", call(144, {hx("0102"), hx("0102")}), "i:1"},
      {"bincompare(#0102,#010200)", call(144, {hx("0102"), hx("010200")}), "i:0"},
      {"bincompare(#0102,#0103)", call(144, {hx("0102"), hx("0103")}), "i:0"},
      {"bincompare(#,#)", call(144, {hx(""), hx("")}), "i:1"},

      {"bintohex(#4A)", call(147, {hx("4A")}), "t:4A"},
      {"bintohex(#00FF10)", call(147, {hx("00ff10")}), "t:00FF10"},
      {"bintohex(#)", call(147, {hx("")}), "t:"},
      {"bintohex(1)", call(147, {num(1)}), "t:00000001"},
      // A last odd digit is ignored; either case is read.
      {"binfromhex('4a1')", hx("4a1"), "b:4A"},
      {"binfromhex('aBcD')", hx("aBcD"), "b:ABCD"},
      {"binfromhex('')", hx(""), "b:"},
      // Characters are not checked: 'G' is read as the digit value 16.
      {"binfromhex('G0')", hx("G0"), "b:00"},

      {"bintoint(#1234)", call(149, {hx("1234")}), "i:305397760"},
      {"bintoint(#FFFFFFFE01)", call(149, {hx("FFFFFFFE01")}), "i:-2"},
      {"bintoint(#)", call(149, {hx("")}), "i:0"},
      {"bintoint(7)", call(149, {num(7)}), "i:7"},
      {"binfromint(-2)", call(150, {num(-2)}), "b:FFFFFFFE"},
      {"binfromint(258)", call(150, {num(258)}), "b:00000102"},

      {"binpos('','abc',1)", call(180, {str(""), str("abc"), num(1)}), "i:1"},
      {"binpos('c','abc',3)", call(180, {str("c"), str("abc"), num(3)}), "i:-1"},
      {"binpos('bc','abcbc',2)", call(180, {str("bc"), str("abcbc"), num(2)}), "i:3"},
      {"binpos('bc','abcbc')", call(180, {str("bc"), str("abcbc")}), "i:1"},
      {"binpos('b','abc',-5)", call(180, {str("b"), str("abc"), num(-5)}), "i:1"},
      {"binpos('abcd','abc')", call(180, {str("abcd"), str("abc")}), "i:-1"},
      {"binpos('cd','abc')", call(180, {str("cd"), str("abc")}), "i:-1"},
      {"binpos('abc')", call(180, {str("abc")}), "i:-1"},
      {"binpos(#02,#000102)", call(180, {hx("02"), hx("000102")}), "i:2"},
  });
}

// A row for functions that take a variable by reference. Such a call has two outcomes, its answer
// and what it leaves in the variable, and both are checked. For the functions that just read, such
// as bittest or bitmid, the value after equals the value before, which proves they leave their
// operand alone.
struct refcase {
  const char* name;
  std::string before;  // variable 1 before the call
  bytes tokens;
  std::string result;
  std::string after;  // variable 1 after the call
};

// Functions that work on the variable their first parameter names.
TEST_F(FnBinary, VariableFunctions) {
  // The token names the variable instead of carrying its value, so the same bytes serve all rows
  // while the value behind them changes.
  const bytes v = var(1);
  // Bit 0 is the most significant bit of the first byte, so setting bit 0 of integer 0 gives
  // -2147483648. Integers keep their 32 bits under the bit functions: 30..40 is cut to 30..31 and
  // gives 3. Binary data grows with zero bytes: bit 20 lies in byte 2 (20 / 8), fifth from the
  // top, so 80 becomes 800008. A byteset past the end also turns an integer into binary. It stores
  // the low 8 bits of its value, so 511 is written as FF.
  const std::vector<refcase> cases = {
      {"bitnot int", "i:5", call(131, {v}), "i:1", "i:-6"},
      {"bitnot bin", "b:0F00", call(131, {v}), "i:1", "b:F0FF"},
      {"bitnot empty", "b:", call(131, {v}), "i:1", "b:"},

      {"bitset int 0..0", "i:0", call(132, {v, num(0), num(0)}), "i:1", "i:-2147483648"},
      {"bitset int 30..40", "i:0", call(132, {v, num(30), num(40)}), "i:1", "i:3"},
      {"bitset int 32..40", "i:0", call(132, {v, num(32), num(40)}), "i:1", "i:0"},
      {"bitset int last<first", "i:0", call(132, {v, num(5), num(4)}), "i:0", "i:0"},
      {"bitset int negative", "i:0", call(132, {v, num(-1), num(4)}), "i:0", "i:0"},
      {"bitset int one bit missing", "i:0", call(132, {v, num(3)}), "i:0", "i:0"},
      {"bitset empty 8..15", "b:", call(132, {v, num(8), num(15)}), "i:1", "b:00FF"},
      {"bitset bin 3..3", "b:00", call(132, {v, num(3), num(3)}), "i:1", "b:10"},
      {"bitset bin 4..19", "b:000000", call(132, {v, num(4), num(19)}), "i:1", "b:0FFFF0"},
      {"bitset bin grows", "b:80", call(132, {v, num(20), num(20)}), "i:1", "b:800008"},
      {"bitset bin last<first", "b:00", call(132, {v, num(9), num(8)}), "i:0", "b:00"},
      {"bitclear int 0..0", "i:-1", call(133, {v, num(0), num(0)}), "i:1", "i:2147483647"},
      {"bitclear bin 4..11", "b:FFFF", call(133, {v, num(4), num(11)}), "i:1", "b:F00F"},
      {"bitclear bin 2..2", "b:FF", call(133, {v, num(2), num(2)}), "i:1", "b:DF"},
      {"bitclear bin grows", "b:FF", call(133, {v, num(12), num(15)}), "i:1", "b:FF00"},
      {"bitclear text", "t:A", call(133, {v, num(7), num(7)}), "i:1", "t:@"},

      {"bittest 4..20 of 0007", "b:0007", call(134, {v, num(4), num(20)}), "i:1", "b:0007"},
      {"bittest 4..20 of 0000", "b:0000", call(134, {v, num(4), num(20)}), "i:0", "b:0000"},
      {"bittest 16.. beyond", "b:FFFF", call(134, {v, num(16), num(20)}), "i:0", "b:FFFF"},
      {"bittest 0..0 of 80", "b:80", call(134, {v, num(0), num(0)}), "i:1", "b:80"},
      {"bittest 1..7 of 80", "b:80", call(134, {v, num(1), num(7)}), "i:0", "b:80"},
      {"bittest int 31..40", "i:1", call(134, {v, num(31), num(40)}), "i:1", "i:1"},
      {"bittest int 32..40", "i:-1", call(134, {v, num(32), num(40)}), "i:0", "i:-1"},
      {"bittest int 0..30", "i:1", call(134, {v, num(0), num(30)}), "i:0", "i:1"},

      {"shr int -8 by 1", "i:-8", call(136, {v, num(1)}), "i:1", "i:2147483644"},
      {"shl int 1 by 0", "i:1", call(135, {v, num(0)}), "i:1", "i:1"},
      {"shl int 1 by 32", "i:1", call(135, {v, num(32)}), "i:1", "i:1"},
      {"shr int 1 by 32", "i:1", call(136, {v, num(32)}), "i:1", "i:1"},
      {"shl int 1 by 33", "i:1", call(135, {v, num(33)}), "i:1", "i:2"},
      {"shl int 3 by 31", "i:3", call(135, {v, num(31)}), "i:1", "i:-2147483648"},
      {"shl bin one byte by 9", "b:81", call(135, {v, num(9)}), "i:1", "b:81"},
      {"shl bin by -1", "b:81", call(135, {v, num(-1)}), "i:1", "b:81"},
      {"shl bin by 0", "b:81", call(135, {v, num(0)}), "i:1", "b:81"},
      {"shl bin 8001 by 1", "b:8001", call(135, {v, num(1)}), "i:1", "b:0002"},
      {"shr bin 8001 by 4", "b:8001", call(136, {v, num(4)}), "i:1", "b:0800"},
      {"shr bin 8001 by 12", "b:8001", call(136, {v, num(12)}), "i:1", "b:0008"},
      {"shl bin by all bits", "b:FFFF", call(135, {v, num(16)}), "i:1", "b:0000"},
      {"shl bin 123456 by 12", "b:123456", call(135, {v, num(12)}), "i:1", "b:456000"},

      {"rotr int 1 by 1", "i:1", call(138, {v, num(1)}), "i:1", "i:-2147483648"},
      {"rotl int min by 1", "i:-2147483648", call(137, {v, num(1)}), "i:1", "i:1"},
      {"rotl int by 36", "i:1", call(137, {v, num(36)}), "i:1", "i:16"},
      {"rotl bin 8001 by 1", "b:8001", call(137, {v, num(1)}), "i:1", "b:0003"},
      {"rotr bin 8001 by 1", "b:8001", call(138, {v, num(1)}), "i:1", "b:C000"},
      {"rotl bin by all bits", "b:8001", call(137, {v, num(16)}), "i:1", "b:8001"},
      {"rotl bin 123456 by 12", "b:123456", call(137, {v, num(12)}), "i:1", "b:456123"},
      {"rotr bin 123456 by 4", "b:123456", call(138, {v, num(4)}), "i:1", "b:612345"},
      {"rotl bin by 17", "b:8001", call(137, {v, num(17)}), "i:1", "b:8001"},

      {"bitmid int 0..7", "i:305419896", call(139, {v, num(0), num(7)}), "i:18", "i:305419896"},
      {"bitmid int 28..40", "i:305419896", call(139, {v, num(28), num(40)}), "i:8", "i:305419896"},
      {"bitmid int 0..31", "i:-2", call(139, {v, num(0), num(31)}), "i:-2", "i:-2"},
      {"bitmid int 32..40", "i:-1", call(139, {v, num(32), num(40)}), "i:0", "i:-1"},
      {"bitmid bin 0..3", "b:8001", call(139, {v, num(0), num(3)}), "b:80", "b:8001"},
      {"bitmid bin 12..20", "b:8001", call(139, {v, num(12), num(20)}), "b:1000", "b:8001"},
      {"bitmid bin 1..8", "b:C0FF", call(139, {v, num(1), num(8)}), "b:81", "b:C0FF"},
      {"bitmid bin beyond", "b:FF", call(139, {v, num(20), num(27)}), "b:00", "b:FF"},
      {"bitmid bin invalid", "b:FF", call(139, {v, num(3), num(2)}), "b:", "b:FF"},

      {"bitfirst int 1", "i:1", call(140, {v}), "i:31", "i:1"},
      {"bitfirst int -1", "i:-1", call(140, {v}), "i:0", "i:-1"},
      {"bitfirst int 0", "i:0", call(140, {v}), "i:-1", "i:0"},
      {"bitfirst bin 000020", "b:000020", call(140, {v}), "i:18", "b:000020"},
      {"bitfirst bin zeros", "b:0000", call(140, {v}), "i:-1", "b:0000"},
      {"bitfirst empty", "b:", call(140, {v}), "i:-1", "b:"},

      {"bytemid 2..5 of 3 bytes", "b:AABBCC", call(141, {v, num(2), num(5)}), "b:CC000000", "b:AABBCC"},
      {"bytemid 0..1", "b:AABBCC", call(141, {v, num(0), num(1)}), "b:AABB", "b:AABBCC"},
      {"bytemid beyond", "b:AABBCC", call(141, {v, num(4), num(4)}), "b:00", "b:AABBCC"},
      {"bytemid invalid", "b:AABBCC", call(141, {v, num(2), num(1)}), "b:", "b:AABBCC"},
      {"bytemid negative", "b:AABBCC", call(141, {v, num(-1), num(1)}), "b:", "b:AABBCC"},
      {"bytemid int", "i:258", call(141, {v, num(2), num(3)}), "b:0102", "i:258"},

      {"byteset grows", "b:", call(143, {v, num(2), num(511)}), "i:1", "b:0000FF"},
      {"byteset inside", "b:AABBCC", call(143, {v, num(1), num(1)}), "i:1", "b:AA01CC"},
      {"byteset negative", "b:AA", call(143, {v, num(-1), num(1)}), "i:0", "b:AA"},
      {"byteset no index", "b:AA", call(143, {v}), "i:0", "b:AA"},
      {"byteset int low byte", "i:0", call(143, {v, num(3), num(5)}), "i:1", "i:5"},
      {"byteset int high byte", "i:0", call(143, {v, num(0), num(128)}), "i:1", "i:-2147483648"},
      {"byteset int grows", "i:1", call(143, {v, num(4), num(5)}), "i:1", "b:0000000105"},
      {"byteset text stays text", "t:abc", call(143, {v, num(0), num(65)}), "i:1", "t:Abc"},

      {"binlength bin", "b:010203", call(145, {v}), "i:3", "b:010203"},
      {"binlength text", "t:abcd", call(145, {v}), "i:4", "t:abcd"},
      {"binlength int", "i:7", call(145, {v}), "i:4", "i:7"},
      {"binlength empty", "b:", call(145, {v}), "i:0", "b:"},
      {"checksum FFFF", "b:FFFF", call(146, {v}), "i:510", "b:FFFF"},
      {"checksum empty", "b:", call(146, {v}), "i:0", "b:"},
      {"checksum int", "i:-1", call(146, {v}), "i:1020", "i:-1"},
  };
  // The order in the loop is fixed: set, run, then read back. Many of these functions change the
  // variable in place, so without the reset a row would start from what the row before it left.
  for (const refcase& c : cases) {
    setvar(1, c.before);
    // An answer of 1 does not mean that the variable changed. Integer shifts take the count modulo
    // 32, so 33 acts as 1 and 32 as 0. Binary data is left alone by a count above its number of
    // bits: 81 shifted by 9 stays 81, yet the answer is 1. A count equal to the number of bits
    // does shift everything out, and FFFF by 16 gives 0000.
    EXPECT_EQ(run(c.tokens), c.result) << c.name;
    EXPECT_EQ(varof(1), c.after) << c.name;
  }
}

// Without a variable to work on, each answers its failure result.
TEST_F(FnBinary, VariableFunctionsWithoutAVariable) {
  // The failure result depends on the function: 0 where a status or a size is answered, -1 for
  // bitfirst because 0 is a valid bit number, and empty binary for bitmid and bytemid. Several
  // arguments would succeed if they stood in a variable, so the rows tell the two situations
  // apart: bit 31 of integer 1 is set, and #FF has length 1 and checksum 255, yet these calls
  // answer 0.
  check({
      {"bitnot(5)", call(131, {num(5)}), "i:0"},
      {"bitset(0,0,0)", call(132, {num(0), num(0), num(0)}), "i:0"},
      {"bitclear(0,0,0)", call(133, {num(0), num(0), num(0)}), "i:0"},
      {"bittest(1,31,31)", call(134, {num(1), num(31), num(31)}), "i:0"},
      {"bitshl(1,1)", call(135, {num(1), num(1)}), "i:0"},
      {"bitrotr(1,1)", call(138, {num(1), num(1)}), "i:0"},
      {"bitmid(#FF,0,3)", call(139, {hx("FF"), num(0), num(3)}), "b:"},
      {"bitfirst(1)", call(140, {num(1)}), "i:-1"},
      {"bytemid(#FF,0,0)", call(141, {hx("FF"), num(0), num(0)}), "b:"},
      {"byteset(#FF,0,0)", call(143, {hx("FF"), num(0), num(0)}), "i:0"},
      {"binlength(#FF)", call(145, {hx("FF")}), "i:0"},
      {"binchecksum(#FF)", call(146, {hx("FF")}), "i:0"},
      {"bitnot()", call(131, {}), "i:0"},
      // A variable that does not exist.
      {"bitnot(unknown)", call(131, {var(9)}), "i:0"},
  });
}

// Sizes taken from arguments are refused above the limit, before any
// memory is taken, and the variable is left as it was.
TEST_F(FnBinary, SizesBeyondTheLimitAreRefused) {
  const bytes v = var(1);
  // The evaluator's error is compared in the same text form as a result, "error:" and the number.
  const std::string big = "error:" + std::to_string(kErrFnTooLarge);
  struct sizecase {
    const char* name;
    bytes tokens;
  };
  // The sizes are chosen at the edge of 32-bit arithmetic. Bits 0 to 2147483647 are 2^31 bits, a
  // count that a signed 32-bit integer cannot hold. The bitclear row covers just eight bits, but
  // reaching them would need 2^28 bytes. Byte indexes start at 0, so byteset at kMaxFnValue would
  // need kMaxFnValue + 1 bytes.
  const sizecase cases[] = {
      {"bitset to bit 2^31-1", call(132, {v, num(0), num(2147483647)})},
      {"bitclear to bit 2^31-1", call(133, {v, num(2147483640), num(2147483647)})},
      {"byteset at 2^31-1", call(143, {v, num(2147483647), num(1)})},
      {"byteset just past the limit", call(143, {v, num(kMaxFnValue), num(1)})},
      {"bitmid of 2^31 bits", call(139, {v, num(0), num(2147483647)})},
      {"bytemid of 2^31 bytes", call(141, {v, num(0), num(2147483647)})},
  };
  for (const sizecase& c : cases) {
    // One byte is far shorter than the ranges asked for, so the functions that change the variable
    // would have to grow it.
    setvar(1, "b:AB");
    EXPECT_EQ(run(c.tokens), big) << c.name;
    // The old byte must still be there, which shows that the refusal comes before the variable is
    // touched.
    EXPECT_EQ(varof(1), "b:AB") << c.name;
  }
  // At the limit itself the value is made.
  setvar(1, "b:");
  // Index kMaxFnValue - 1 is the last byte of a value of exactly kMaxFnValue bytes, the largest
  // that is accepted.
  EXPECT_EQ(run(call(143, {v, num(kMaxFnValue - 1), num(7)})), "i:1");
  // Called without a text, setvar hands back the variable as it stands. The length is read
  // directly because varof would spell out two hexadecimal digits for each byte.
  EXPECT_EQ(setvar(1).getbinlen(), kMaxFnValue);
  // Integers never grow: a far bit range is no error.
  setvar(1, "i:0");
  // The same range that is refused for binary data is cut to bits 0..31 here; setting all of them
  // gives -1.
  EXPECT_EQ(run(call(132, {v, num(0), num(2147483647)})), "i:1");
  EXPECT_EQ(varof(1), "i:-1");
}

// In data beyond 256 MB the first set bit may lie past the largest bit
// number: an error, not the answer "no bit set".
TEST_F(FnBinary, FirstBitPastTheLargestBitNumber) {
  // 2^28 + 1 bytes. The last byte starts at bit 2^28 * 8 = 2147483648, one more than the largest
  // signed 32-bit integer.
  const int32_t n = (1 << 28) + 1;
  exfldval& big = setvar(1);
  // No source bytes are given, just a length, so the contents are filled in below through the
  // pointer to the value's own storage.
  big.setbinary(kBinary, nullptr, n, 0);
  uchar* p = nullptr;
  int32_t len = 0;
  hptrlock lock;
  big.getbinary(p, len, lock);
  // This has to stop the test on failure, because the writes below go up to p[n - 1].
  ASSERT_EQ(len, n);
  std::memset(p, 0, static_cast<std::size_t>(n));
  // Sets bit 2147483648 and no other, so the first set bit exists but its number cannot be
  // answered.
  p[n - 1] = 0x80;
  EXPECT_EQ(run(call(140, {var(1)})), "error:" + std::to_string(kErrFnBitRange));
  // Sets the lowest bit of the byte before: (2^28 - 1) * 8 + 7 = 2147483647, the largest number
  // that can be answered. The later bit is still set, but the search now ends before it.
  p[n - 2] = 0x01;
  EXPECT_EQ(run(call(140, {var(1)})), "i:2147483647");
}

// Values that are neither integers nor binary work on their stored bytes
// in place and keep their type while they do not grow.
TEST_F(FnBinary, OtherTypesWorkOnTheirBytes) {
  const bytes v = var(1);
  setvar(1).setnum(2.5, 1);
  // The first call inverts the stored bytes of 2.5 and the second restores them. The number is
  // read only after both, since the inverted bytes are not a value worth checking.
  ASSERT_EQ(run(call(131, {v})), "i:1");
  ASSERT_EQ(run(call(131, {v})), "i:1");
  EXPECT_EQ(setvar(1).gettype(), kNumber);
  double x = 0;
  short dp = 0;
  setvar(1).getnum(x, dp);
  // An exact comparison is right here, because inverting twice must bring back the same bits.
  EXPECT_EQ(x, 2.5);
  // A text grows into binary data.
  setvar(1, "t:a");
  // Bit 15 is the last bit of byte 1, and the text has byte 0 alone. A zero byte is added and
  // becomes 01, so 61 turns into 6101 and the type into binary.
  EXPECT_EQ(run(call(132, {v, num(15), num(15)})), "i:1");
  EXPECT_EQ(varof(1), "b:6101");
  // A long text (kept in a block of its own) is changed in place too.
  const std::string longtext(300, 'a');
  setvar(1, "t:" + longtext);
  EXPECT_EQ(run(call(133, {v, num(7), num(7)})), "i:1");
  // Bit 7 is the lowest bit of the first byte: 'a' is 61 and becomes 60, the backquote. The other
  // 299 characters must stay.
  EXPECT_EQ(varof(1), "t:`" + longtext.substr(1));
  // A variable that borrows another's data is given its own copy before
  // it changes.
  setvar(2, "b:" + std::string(600, 'F'));
  setvar(1) = setvar(2);
  // Confirms that the assignment shared the data. If variable 1 had its own copy already, the
  // checks below would pass without testing the copy on change.
  ASSERT_FALSE(setvar(1).ismine());
  EXPECT_EQ(run(call(131, {v})), "i:1");
  // The lender keeps its 300 bytes of FF while variable 1 holds their inverse, 300 zero bytes.
  EXPECT_EQ(varof(2), "b:" + std::string(600, 'F'));
  EXPECT_EQ(varof(1), "b:" + std::string(600, '0'));
}

// A plain TEST, since these helpers are called directly and need neither evaluator nor variables.
TEST(FnHexHelpers, DigitsAndEightDigitForm) {
  EXPECT_EQ(gDMRmapHexToAscii(0), '0');
  EXPECT_EQ(gDMRmapHexToAscii(9), '9');
  EXPECT_EQ(gDMRmapHexToAscii(10), 'A');
  EXPECT_EQ(gDMRmapHexToAscii(15), 'F');
  EXPECT_EQ(gDMRmapAsciiToHex('7'), 7);
  EXPECT_EQ(gDMRmapAsciiToHex('b'), 11);
  EXPECT_EQ(gDMRmapAsciiToHex('B'), 11);
  uchar out[10] = {};
  // The answer is the number of characters written: eight digits, padded with zeros on the left,
  // and a closing '#'.
  EXPECT_EQ(gDMRlongToHex(0x6A6u, out), 9);
  // The string is built with an explicit length, so the check does not depend on a terminating
  // zero after the '#'.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 9), "000006A6#");
  // A value with the top bit set must come out as plain unsigned digits. It overwrites the nine
  // characters of the first call.
  EXPECT_EQ(gDMRlongToHex(0xDEADBEEFu, out), 9);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 9), "DEADBEEF#");
}

}  // namespace
