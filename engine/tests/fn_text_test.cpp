// The text functions of the library through the evaluator: case, replace,
// trim, UTF-8, the keyed hexadecimal encoding and zlib compression.

#include <gtest/gtest.h>
#include <zlib.h>

#include "core/text/unicode.h"
#include "engine/calc/fnpriv.h"
#include "engine/tests/fnfixture.h"

namespace {

using namespace fntest;

struct textcase {
  const char* name;
  bytes tokens;
  std::string expect;  // description of the result, or "error:n"
};

class FnText : public FnFixture {
 protected:
  void check(const std::vector<textcase>& cases) {
    for (const textcase& c : cases) EXPECT_EQ(run(c.tokens), c.expect) << c.name;
  }
};

// The native code of a Unicode character.
char native(uint16_t cp) {
  for (int i = 0; i < 256; ++i)
    if (sZemraToUnicodeMap[i] == cp) return static_cast<char>(i);
  ADD_FAILURE() << "no native code for " << cp;
  return '?';
}

TEST_F(FnText, CaseReplaceTrim) {
  check({
      {"upper('abc d')", call(26, {str("abc d")}), "t:ABC D"},
      {"lower('ABC d')", call(72, {str("ABC d")}), "t:abc d"},
      {"upper('')", call(26, {str("")}), "t:"},
      // A number is converted to its text first.
      {"upper(12.5)", call(26, {"12.5"}), "t:12.5"},
      {"capitalise('hello world.x')", call(76, {str("hello world.x")}), "t:Hello World.X"},
      // An apostrophe and a digit are word characters: the next letter
      // stays lower case; so does a letter after "_".
      {"capitalise(\"it's 2nd x_y\")", call(76, {str("it''s 2nd x_y")}), "t:It's 2nd X_y"},
      {"capitalise('MIXED case')", call(76, {str("MIXED case")}), "t:Mixed Case"},
      {"capitalise('a-b')", call(76, {str("a-b")}), "t:A-B"},

      {"replace('banana','an','AN')", call(154, {str("banana"), str("an"), str("AN")}), "t:bANana"},
      {"replaceall('banana','an','AN')", call(155, {str("banana"), str("an"), str("AN")}), "t:bANANa"},
      {"replaceall('aaa','a','bb')", call(155, {str("aaa"), str("a"), str("bb")}), "t:bbbbbb"},
      {"replaceall('abc','b','')", call(155, {str("abc"), str("b"), str("")}), "t:ac"},
      {"replace not found", call(154, {str("banana"), str("x"), str("y")}), "t:banana"},
      {"replace empty find", call(154, {str("banana"), str(""), str("y")}), "t:banana"},
      {"replace in a number", call(154, {"1234", str("23"), str("x")}), "t:1x4"},

      {"trim('  ab  ')", call(162, {str("  ab  ")}), "t:ab"},
      {"trim('  ab  ',0)", call(162, {str("  ab  "), num(0)}), "t:  ab"},
      {"trim('  ab  ',1,0)", call(162, {str("  ab  "), num(1), num(0)}), "t:ab  "},
      {"trim(' ab ',0,0)", call(162, {str(" ab "), num(0), num(0)}), "t: ab "},
      {"trim('    ')", call(162, {str("    ")}), "t:"},
      {"trim('xxax',1,1,'x')", call(162, {str("xxax"), num(1), num(1), str("x")}), "t:a"},
      {"trim(' a ',1,1,'')", call(162, {str(" a "), num(1), num(1), str("")}), "t:a"},
      {"trim('xyx',1,1,'xy')", call(162, {str("xyx"), num(1), num(1), str("xy")}), "t:y"},
      {"trim('')", call(162, {str("")}), "t:"},
  });
}

TEST_F(FnText, Utf8BothWays) {
  const std::string e = std::string(1, native(0xE9));  // e acute
  const std::string euro = std::string(1, native(0x20AC));
  check({
      {"toutf8('a' + e-acute)", call(176, {str("a" + e)}), "b:61C3A9"},
      {"toutf8(euro)", call(176, {str(euro)}), "b:E282AC"},
      {"toutf8('')", call(176, {str("")}), "b:"},
      // Only character values are encoded; a number gives empty data.
      {"toutf8(12)", call(176, {"12"}), "b:"},
      {"fromutf8(#61C3A9)", call(177, {hx("61C3A9")}), "t:a" + e},
      {"fromutf8(#E282AC)", call(177, {hx("E282AC")}), "t:" + euro},
      {"fromutf8(#)", call(177, {hx("")}), "t:"},
      {"fromutf8(toutf8(text))", call(177, {call(176, {str("x" + e + euro)})}), "t:x" + e + euro},
      // Bytes that are not UTF-8 are an error, not a text made up.
      {"fromutf8(#C3) cut off", call(177, {hx("C3")}), "error:" + std::to_string(kErrBadUtf8)},
      {"fromutf8(#FF41)", call(177, {hx("FF41")}), "error:" + std::to_string(kErrBadUtf8)},
      {"fromutf8(#C0AF) overlong", call(177, {hx("C0AF")}), "error:" + std::to_string(kErrBadUtf8)},
      {"fromutf8(#EDA080) surrogate", call(177, {hx("EDA080")}), "error:" + std::to_string(kErrBadUtf8)},
  });
  // A long text (beyond a short string) both ways.
  std::string longtext;
  for (int i = 0; i < 400; ++i) longtext += i % 2 ? e : "z";
  setvar(1, "t:" + longtext);
  EXPECT_EQ(run(call(177, {call(176, {var(1)})})), "t:" + longtext);
}

TEST_F(FnText, KeyedEncoding) {
  check({
      // 'a' + 'K' = 172, 'b' + 'W' = 185, 'c' + 'T' = 183: the default key.
      {"encode('abc')", call(102, {str("abc")}), "t:acb9b7"},
      {"decode('acb9b7')", call(103, {str("acb9b7")}), "t:abc"},
      // The key repeats; each sum is taken modulo 256.
      {"encode('abcde','K')", call(102, {str("abcde"), str("K")}), "t:acadaeafb0"},
      {"encode(high byte)", call(102, {str("\xF0"), str("\x20")}), "t:10"},
      {"decode('10',high key)", call(103, {str("10"), str("\x20")}), "t:\xF0"},
      {"encode('')", call(102, {str("")}), "t:"},
      // An empty key argument gives an empty text.
      {"encode('abc','')", call(102, {str("abc"), str("")}), "t:"},
      {"decode('acb9b7','')", call(103, {str("acb9b7"), str("")}), "t:"},
      // Odd length: empty; upper-case digits are not digits.
      {"decode('acb')", call(103, {str("acb")}), "t:"},
      // (a high digit in upper case is off by 512, which the modulo hides;
      // a low one is not)
      {"decode('ACB9B7')", call(103, {str("ACB9B7")}), "t:Abc"},
      // A key longer than 15 characters is cut.
      {"key of 16 = key of 15",
       call(144, {call(102, {str(std::string(16, 'a')), str("ABCDEFGHIJKLMNOP")}),
                  call(102, {str(std::string(16, 'a')), str("ABCDEFGHIJKLMNO")})}),
       "i:1"},
  });
  // Round trips with the default key and with a key of the call's own.
  const std::string plain = "Zemra 42, it''s \x8E!";
  EXPECT_EQ(run(call(103, {call(102, {str(plain)})})), "t:Zemra 42, it's \x8E!");
  EXPECT_EQ(run(call(103, {call(102, {str(plain), str("k3y")}), str("k3y")})), "t:Zemra 42, it's \x8E!");
  // The encoded text is twice as long and holds only lower-case digits.
  exfldval enc;
  ASSERT_EQ(eval(call(102, {str(plain)}), enc), 0);
  const std::string t = describe(enc).substr(2);
  EXPECT_EQ(t.size(), 2 * std::string("Zemra 42, it's \x8E!").size());
  EXPECT_EQ(t.find_first_not_of("0123456789abcdef"), std::string::npos);
  // Another key reads other bytes, without error.
  const std::string other = run(call(103, {call(102, {str("abc"), str("one")}), str("two")}));
  EXPECT_NE(other, "t:abc");
  EXPECT_EQ(other.rfind("t:", 0), 0u);
}

TEST_F(FnText, CodingKeySetting) {
  str255 key;
  getcodingkey(key);
  EXPECT_EQ(key.view(), "KWTB");
  ASSERT_TRUE(setcodingkey(str255("K", kCsetNative)));
  EXPECT_EQ(run(call(102, {str("abc")})), "t:acadae");
  EXPECT_EQ(run(call(103, {str("acadae")})), "t:abc");
  // An empty key is refused; a long one is cut to 15 characters.
  EXPECT_FALSE(setcodingkey(str255("", kCsetNative)));
  getcodingkey(key);
  EXPECT_EQ(key.view(), "K");
  ASSERT_TRUE(setcodingkey(str255("0123456789abcdefgh", kCsetNative)));
  getcodingkey(key);
  EXPECT_EQ(key.view(), "0123456789abcde");
  ASSERT_TRUE(setcodingkey(str255("KWTB", kCsetNative)));
  EXPECT_EQ(run(call(102, {str("abc")})), "t:acb9b7");
}

class FnCompress : public FnText {
 protected:
  // Variable 1 holds n bytes of a repeating pattern.
  std::vector<uchar> setdata(int n) {
    std::vector<uchar> d(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) d[static_cast<std::size_t>(i)] = static_cast<uchar>((i * 7) % 251 + (i / 1000));
    setvar(1).setbinary(kBinary, d.data(), n, 0);
    return d;
  }
};

TEST_F(FnCompress, RoundTripAndZlibForm) {
  const std::vector<uchar> data = setdata(5000);
  // Exactly the stream zlib's compress writes.
  std::vector<uchar> golden(compressBound(data.size()));
  uLongf glen = golden.size();
  ASSERT_EQ(compress(golden.data(), &glen, data.data(), data.size()), Z_OK);
  EXPECT_EQ(run(call(168, {var(1)})), "b:" + hexof(golden.data(), static_cast<int32_t>(glen)));

  EXPECT_EQ(run(call(169, {call(168, {var(1)}), num(5000)})), "b:" + hexof(data.data(), 5000));
  // A larger length than needed gives the data's own length.
  EXPECT_EQ(run(call(169, {call(168, {var(1)}), num(9000)})), "b:" + hexof(data.data(), 5000));
  // A text compresses as its bytes.
  EXPECT_EQ(run(call(169, {call(168, {str("hello hello hello")}), num(17)})), "b:" + hexof(reinterpret_cast<const uchar*>("hello hello hello"), 17));
}

TEST_F(FnCompress, FailuresAndEmptyData) {
  setdata(5000);
  const std::string failed = "error:" + std::to_string(kErrFnFailed);
  check({
      {"compress(#)", call(168, {hx("")}), "b:"},
      {"uncompress(#,10)", call(169, {hx(""), num(10)}), "b:"},
      {"uncompress(data,0)", call(169, {call(168, {var(1)}), num(0)}), "b:"},
      {"uncompress(data)", call(169, {call(168, {var(1)})}), "b:"},
      // One byte too few.
      {"uncompress(data,4999)", call(169, {call(168, {var(1)}), num(4999)}), failed},
      {"uncompress(data,-1)", call(169, {call(168, {var(1)}), num(-1)}), failed},
      // Not a zlib stream; a stream with a damaged check.
      {"uncompress(#0102030405,10)", call(169, {hx("0102030405"), num(10)}), failed},
      {"uncompress(too large)", call(169, {call(168, {var(1)}), num(kMaxFnValue + 1)}),
       "error:" + std::to_string(kErrFnTooLarge)},
  });
  // A damaged stream: one byte of the compressed data changed.
  exfldval packed;
  ASSERT_EQ(eval(call(168, {var(1)}), packed), 0);
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  packed.getbinary(p, n, lock);
  std::vector<uchar> bad(p, p + n);
  bad[static_cast<std::size_t>(n) / 2] ^= 0x55;
  bad[static_cast<std::size_t>(n) - 1] ^= 0x01;
  setvar(2).setbinary(kBinary, bad.data(), n, 0);
  EXPECT_EQ(run(call(169, {var(2), num(5000)})), failed);
  // A stream cut short.
  setvar(2).setbinary(kBinary, p, n / 2, 0);
  EXPECT_EQ(run(call(169, {var(2), num(5000)})), failed);
}

// Results that grow with the data are refused beyond the limit.
TEST_F(FnText, GrowthBeyondTheLimitIsRefused) {
  const std::string big = "error:" + std::to_string(kErrFnTooLarge);
  // 40 MB of text: its hexadecimal form, its encoding and its UTF-8 room
  // would pass 64 MB.
  const int32_t n = 40 * 1024 * 1024;
  {
    std::vector<uchar> d(static_cast<std::size_t>(n), 'a');
    setvar(1).setchar(kCsetNative, d.data(), n, 0);
  }
  EXPECT_EQ(run(call(147, {var(1)})), big);
  EXPECT_EQ(run(call(102, {var(1)})), big);
  EXPECT_EQ(run(call(176, {var(1)})), big);
  EXPECT_EQ(run(call(142, {var(1), var(1)})), big);
  // Replacing every "a" by two characters would make 80 MB.
  EXPECT_EQ(run(call(155, {var(1), str("a"), str("bb")})), big);
  // The same replacement of a rarer text is made.
  setvar(2, "t:x");
  setvar(1).concat(setvar(2));
  exfldval r;
  ASSERT_EQ(eval(call(155, {var(1), str("x"), str("yz")}), r), 0);
  EXPECT_EQ(r.getbinlen(), n + 2);
  EXPECT_EQ(setvar(1).getbinlen(), n + 1);
}

}  // namespace
