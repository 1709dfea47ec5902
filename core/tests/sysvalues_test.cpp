/*
 * Checks which selectors evalxsys answers and with what type of value, and that charConvert
 * translates only character values and only while it is on. A false result, or a selector answered
 * without a value, leaves the caller's fldval as it was.
 */
#include <gtest/gtest.h>

#include "core/text/charconvert.h"
#include "core/text/number.h"
#include "core/value/fldval.h"

namespace {

TEST(SystemValues, SelectorsAndKinds) {
  struct Case {
    int32_t sel;
    ffttype type;
  } cases[] = {{100, kInteger}, {101, kCharacter}, {102, kInteger}, {103, kNumber}, {104, kInteger},
               {105, kInteger}, {106, kInteger},   {107, kInteger}, {108, kInteger}, {109, kInteger},
               {110, kInteger}, {111, kInteger},   {120, kInteger}, {121, kInteger}};
  for (const Case& c : cases) {
    fldval v;
    ASSERT_TRUE(evalxsys(c.sel, v)) << c.sel;
    EXPECT_EQ(v.gettype(), c.type) << c.sel;
  }
  fldval v;
  EXPECT_TRUE(evalxsys(100, v));
  EXPECT_EQ(v.getlong(), 1);
  EXPECT_TRUE(evalxsys(103, v));
  EXPECT_EQ(v.getsubtype(), 24);
  EXPECT_TRUE(evalxsys(106, v));
  EXPECT_GT(v.getlong(), 0);

  // 4500 and 4501 answer without touching the value; others are not ours.
  v.setlong(42);
  EXPECT_TRUE(evalxsys(4500, v));
  EXPECT_EQ(v.getlong(), 42);
  EXPECT_FALSE(evalxsys(99, v));
  EXPECT_FALSE(evalxsys(112, v));
  EXPECT_EQ(v.getlong(), 42);
}

TEST(CharConvertValues, TranslatesCharacterData) {
  uchar table[256];
  // Only a is mapped, to b, so banana becomes bbnbnb.
  for (int i = 0; i < 256; ++i) table[i] = static_cast<uchar>(i == 'a' ? 'b' : i);
  charConvert t;
  t.set(1, table);

  str80 lent("banana", kCsetNative);
  fldval v;
  v.setcharptr(lent, 0);
  t.convert(v);
  EXPECT_EQ(std::string(lent.view()), "banana");  // borrowed text is copied before it changes
  uchar* p;
  int32_t n;
  hptrlock lock;
  v.getbinary(p, n, lock);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(p), n), "bbnbnb");

  // 97 is also the character code of a, so a conversion that ignored the type would change this
  // number.
  fldval num;
  num.setlong(97);
  t.convert(num);
  EXPECT_EQ(num.getlong(), 97);

  t.switchOFF();
  fldval w;
  w.setchar(str80("a", kCsetNative), 0);
  t.convert(w);
  w.getbinary(p, n, lock);
  EXPECT_EQ(p[0], 'a');
}

}  // namespace
