// The old-style externals' side of the plug-in host without an external:
// the value encodings both ways, the "DATA(" form, the block array, atoms
// and reference numbers.

#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "core/text/dates.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "plugins/oldext.h"
#include "plugins/oldextval.h"

namespace {

fldval text(const std::string& s) {
  fldval v;
  v.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(s.data()), static_cast<int32_t>(s.size()), 0);
  return v;
}

std::string chars(fldval& v) {
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v.getchar(kCsetPlatform, p, n, lock, 0);
  return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
}

// Host to external: the bytes each code writes for a 10-character text.
TEST(OldExtValues, TextsTakeTheEncodingOfTheirCode) {
  fldval v = text("abcdefghij");
  uint8_t out[64];
  std::memset(out, 0xAA, sizeof out);
  fvaltoextval(v, 2, 4, out);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out)), "abcd");
  fvaltoextval(v, 1, 0, out);
  EXPECT_EQ(out[0], 10);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), 10), "abcdefghij");
  fvaltoextval(v, 3, 3, out);
  int16_t n16 = 0;
  std::memcpy(&n16, out, 2);
  EXPECT_EQ(n16, 3);
  EXPECT_EQ(fvaltoextval(v, 4, 2, out), 10);
  std::memcpy(&n16, out, 2);
  EXPECT_EQ(n16, 10);
  fldval empty = text("");
  fvaltoextval(empty, 1, 0, out);
  EXPECT_EQ(out[0], 0);
  // A text longer than a length byte holds is cut to 255, never overrun.
  fldval longer = text(std::string(300, 'x'));
  out[0] = 0;
  uint8_t wide[400];
  fvaltoextval(longer, 1, 0, wide);
  EXPECT_EQ(wide[0], 255);
}

// External to host, and round trips through the other encodings.
TEST(OldExtValues, ValuesComeBackFromEachEncoding) {
  fldval v;
  uint8_t nul[] = {0};
  fvalfmextval(v, 2, nul);
  EXPECT_EQ(chars(v), "");
  uint8_t pascal[] = {3, 'a', 'b', 'c'};
  fvalfmextval(v, 1, pascal);
  EXPECT_EQ(chars(v), "abc");
  fvalfmextval(v, 13, nullptr);
  EXPECT_EQ(chars(v), "abc");  // code 13 leaves the value alone

  // An extended number round trip.
  fldval num;
  num.setnum(-1234.5, 1);
  uint8_t x80[10];
  fvaltoextval(num, 0, 10, x80);
  EXPECT_DOUBLE_EQ(x80tod(x80), -1234.5);
  fvalfmextval(v, 0, x80);
  double x = 0;
  short dp = 0;
  v.getnum(x, dp);
  EXPECT_DOUBLE_EQ(x, -1234.5);

  // A date without a time gives four zeros after year, month and day; a
  // month of 0 from the external gives no date part.
  datestamptype d{};
  d.year = 2007;
  d.month = 3;
  d.day = 9;
  d.hasdate = 1;
  fldval date;
  date.setdate(d, 1);
  int16_t w[7];
  std::memset(w, 0x55, sizeof w);
  fvaltoextval(date, 7, 0, reinterpret_cast<uint8_t*>(w));
  const int16_t expected[7] = {2007, 3, 9, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(w, expected, sizeof w), 0);
  int16_t nomonth[3] = {2007, 0, 1};
  fvalfmextval(v, 5, reinterpret_cast<uint8_t*>(nomonth));
  datestamptype back{};
  v.getdate(back, 1);
  EXPECT_FALSE(back.hasdate);

  // Counted handles of characters and of binary data.
  uint8_t* handle = nullptr;
  fldval t = text("hello");
  fvaltoextval(t, 8, 0, reinterpret_cast<uint8_t*>(&handle));
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(extcountedlength(handle), 5);
  fvalfmextval(v, 15, reinterpret_cast<uint8_t*>(&handle));
  EXPECT_EQ(chars(v), "hello");
  appendtofval(v, 8, reinterpret_cast<uint8_t*>(&handle));
  EXPECT_EQ(chars(v), "hellohello");
  extfreecounted(handle);

  // A part of a binary value: from offset 3 to the end.
  fldval bin;
  const uchar ten[] = "0123456789";
  bin.setbinary(kBinary, ten, 10, 0);
  uint8_t* part = nullptr;
  _extcode_extract r;
  r.code = 10;
  r.start = 3;
  r.count = 0;
  r.dest = &part;
  extractfval(bin, r);
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(extcountedlength(part), 7);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(part + 4), 7), "3456789");
  extfreecounted(part);

  // Code 9, a system picture handle: none is made here, the old one goes,
  // and one read back gives an empty picture.
  fldval pict;
  pict.setbinary(kPicture, ten, 10, 0);
  uint8_t* picture = static_cast<uint8_t*>(std::malloc(8));
  fvaltoextval(pict, 9, 0, reinterpret_cast<uint8_t*>(&picture));
  EXPECT_EQ(picture, nullptr);
  fvalfmextval(v, 9, reinterpret_cast<uint8_t*>(&picture));
  EXPECT_EQ(v.gettype(), kPicture);
  EXPECT_TRUE(v.isempty());

  // Code 240: a reference number as 16 bits or as an extended number.
  fldval ref;
  ref.setlong(1292);
  fvaltoextval(ref, 240, 2, reinterpret_cast<uint8_t*>(w));
  EXPECT_EQ(w[0], 1292);
  fvaltoextval(ref, 240, 10, x80);
  EXPECT_DOUBLE_EQ(x80tod(x80), 1292);
}

TEST(OldExtValues, OldFieldTypeCodes) {
  struct one {
    ffttype type;
    short subtype;
    ffttype old;
    short oldsub;
  };
  const one cases[] = {{kCharacter, 0, 0, 0}, {kCharacter, 1, 5, 0}, {kBoolean, 0, 2, 0}, {kDate, 0, 3, 0},
                       {kDate, 1, 7, 0},      {kDate, 2, 11, 0},     {kDate, 6, 6, 0},     {kDate, 4, 17, 0},
                       {kSequence, 0, 4, 0},  {kNumber, 2, 1, 2},    {kNumber, 0x22, 10, 2}, {kInteger, 0, 10, 0},
                       {kInteger, 0x20, 12, 0}, {kPicture, 0, 14, 0}, {kBinary, 0, 15, 0}, {kList, 0, 16, 0},
                       {kRow, 0, 16, 0},      {kObject, 5, kObject, 0}};
  for (const one& c : cases) {
    ffttype t = c.type;
    short s = c.subtype;
    fftToOldfft(t, s);
    EXPECT_EQ(t, c.old) << c.type << "/" << c.subtype;
    EXPECT_EQ(s, c.oldsub) << c.type << "/" << c.subtype;
  }
}

TEST(OldExtValues, DesignDataDecodesWithinItsBlock) {
  struct one {
    const char* text;
    std::string bytes;
  };
  const one cases[] = {
      {"DATA(4142)", "AB"},
      {"xxDATA(FF) more words", "\xFF"},
      {"DATA(41zz42)", "A"},  // a pair that is not hexadecimal ends the data
      {"no data here", ""},
  };
  for (const one& c : cases) {
    str255 t(c.text, kCsetPlatform);
    uint8_t dest[4] = {};
    const int32_t n = ConvHex2Bin(t.chars() - 1, dest, sizeof dest);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(dest), static_cast<size_t>(n)), c.bytes) << c.text;
  }
  // Never more than the block holds.
  str255 big(("DATA(" + std::string(200, 'A') + ")").c_str(), kCsetPlatform);
  uint8_t dest[9] = {};
  EXPECT_EQ(ConvHex2Bin(big.chars() - 1, dest, 8), 8);
  EXPECT_EQ(dest[8], 0);
}

TEST(OldExtArray, BlocksAndReuse) {
  ExtArray small(200, 3);
  EXPECT_EQ(small.perBlock(), 6);
  ExtArray a(52, 262);
  EXPECT_EQ(a.perBlock(), 262);
  int32_t values[300];
  for (int i = 0; i < 300; ++i) values[i] = i;
  int32_t last = 0;
  for (int i = 1; i < 300; ++i) {
    uint8_t element[52] = {};
    std::memcpy(element, &values[i], 4);
    last = a.add(element);
    EXPECT_EQ(last, i);
  }
  int32_t got = 0;
  std::memcpy(&got, a.addressof(270), 4);
  EXPECT_EQ(got, 270);
  a.del(5);
  uint8_t fresh[52] = {7};
  EXPECT_EQ(a.add(fresh), 5);
  EXPECT_EQ(*static_cast<uint8_t*>(a.addressof(5)), 7);
  EXPECT_EQ(a.addressof(1000), nullptr);
}

TEST(OldExtAtoms, NewerAtomsHideOlderOnes) {
  const str255 name("colour", kCsetPlatform);
  int32_t v = 0;
  EXPECT_EQ(oldext::getExtAtom(name, v), 1);
  oldext::newExtAtom(name, 1);
  oldext::newExtAtom(name, 2);
  EXPECT_EQ(oldext::getExtAtom(name, v), 0);
  EXPECT_EQ(v, 2);
  EXPECT_EQ(oldext::delExtAtom(name), 0);
  EXPECT_EQ(oldext::getExtAtom(name, v), 0);
  EXPECT_EQ(v, 1);
  EXPECT_EQ(oldext::setExtAtom(name, 9), 0);
  EXPECT_EQ(oldext::getExtAtom(name, v), 0);
  EXPECT_EQ(v, 9);
  EXPECT_EQ(oldext::delExtAtom(name), 0);
  EXPECT_EQ(oldext::delExtAtom(name), 1);
}

// A variable of the call's own location is a direct number; one seen from
// elsewhere takes a map entry, released ones are reused.
TEST(OldExtRefs, DirectNumbersAndMapEntries) {
  locptype here;
  fldfnxn ref;
  ref.set(here, 5, 12);
  EXPECT_EQ(oldext::xfref_set(ref, here), 5 * 256 + 12);
  fldfnxn back;
  oldext::xfref_get(5 * 256 + 12, back, here);
  EXPECT_EQ(back.fn, 5);
  EXPECT_EQ(back.xn, 12);

  fldfnxn far;
  far.set(here, 200, 3);  // not a direct group
  const int32_t before = oldext::mapcount();
  const int16_t a = oldext::xfref_set(far, here);
  const int16_t b = oldext::xfref_set(far, here);
  EXPECT_LT(a, 0);
  EXPECT_NE(a, b);
  EXPECT_EQ(oldext::mapcount(), before + 2);
  oldext::xfref_get(a, back, here);
  EXPECT_EQ(back.fn, 200);
  oldext::delmap(a);
  EXPECT_EQ(oldext::xfref_set(far, here), a);
  oldext::delmap(a);
  oldext::delmap(b);
  EXPECT_EQ(oldext::mapcount(), before);
  oldext::xfref_get(0, back, here);
  EXPECT_EQ(back.fn, 0);
}


// The host's stop frees every map entry still live: the numbers given out
// before name nothing after it, and the map starts again numbering from
// its first entry.
TEST(OldExtRefs, TheHostsStopFreesTheMapEntriesLeft) {
  locptype here;
  fldfnxn far, back;
  far.set(here, 200, 3);
  const int16_t a = oldext::xfref_set(far, here);
  const int16_t b = oldext::xfref_set(far, here);
  ASSERT_LT(a, 0);
  ASSERT_LT(b, 0);
  ASSERT_GE(oldext::mapcount(), 2);
  oldext::xtern_term();
  EXPECT_EQ(oldext::mapcount(), 0);
  back.set(here, 9, 9);
  oldext::xfref_get(a, back, here);
  EXPECT_EQ(back.fn, 0) << "a number from before the stop names nothing";
  oldext::xtern_init();
  const int16_t again = oldext::xfref_set(far, here);
  EXPECT_EQ(again, -1);
  oldext::xfref_get(again, back, here);
  EXPECT_EQ(back.fn, 200);
  oldext::delmap(again);
  EXPECT_EQ(oldext::mapcount(), 0);
}

}  // namespace
