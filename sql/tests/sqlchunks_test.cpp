// Large values in pieces: bound values read by the external piece by piece,
// result values the host pulls from the external or the external pushes,
// and a round trip of 50 MB of binary and of text through the built-in
// engine that keeps every byte.

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "core/data/finfotype.h"
#include "sql/tests/chanfixture.h"

namespace chantest {
namespace {

constexpr size_t kBig = 50u * 1024u * 1024u;

class Large : public chanfx {
 protected:
  void SetUp() override {
    chanfx::SetUp();
    for (const char* n : {"text1", "text2"}) bigvar(n, kCharacter);
    for (const char* n : {"bin1", "bin2"}) bigvar(n, kBinary);
  }
  void bigvar(const char* name, ffttype type) {
    finfotype info;
    info.type = type;
    info.length = 100000000;
    short fieldno = 0;
    uchar renamed = 0;
    str255 n(name, kCsetNative);
    ASSERT_EQ(tqclientnames::addlocvar(here(), 121, 0, 0, n, info, fieldno, renamed), 0);
  }
};

// Byte i of the test's values: they follow from their place, so that a
// piece lost, doubled or moved shows.
uchar patternbyte(size_t i, bool text) {
  const uint32_t x = static_cast<uint32_t>(i * 2654435761u) >> 13;
  return text ? static_cast<uchar>('a' + x % 26) : static_cast<uchar>(x & 0xFF);
}

// A value of n pattern bytes, made in a block of its own (no other copy).
fldval patternvalue(size_t n, bool text) {
  handle h;
  EXPECT_TRUE(h.alloc(static_cast<int64_t>(n)));
  for (size_t i = 0; i < n; ++i) h.data()[i] = patternbyte(i, text);
  h.setused(static_cast<int32_t>(n));
  fldval v;
  if (text) v.setchar(kCsetNative, h, 1, 0);
  else v.setbinary(kBinary, h, 1, 0);
  return v;
}

// The first place where a value differs from the pattern (n: none).
size_t firstdifference(fldval& v, size_t n, bool text) {
  uchar* p = nullptr;
  int32_t len = 0;
  hptrlock lock;
  if (text) {
    uchar cs = 0;
    v.getchar(p, len, lock, cs, 0);
  } else {
    v.getbinary(p, len, lock);
  }
  if (static_cast<size_t>(len) != n) return 0;
  for (size_t i = 0; i < n; ++i)
    if (p[i] != patternbyte(i, text)) return i;
  return n;
}

// One value after the other, each let go before the next is made: the
// test holds a few copies of one value at a time, not of both.
TEST_F(Large, FiftyMegabytesOfBinaryAndTextRoundTripExactly) {
  ok(logon() + "sql 478 {CREATE TABLE big (n INTEGER, b VARBINARY, c CHAR(100000000))}");
  for (const bool text : {false, true}) {
    SCOPED_TRACE(text ? "text" : "binary");
    fldval v = patternvalue(kBig, text);
    setvar(text ? "text1" : "bin1", v);
    v = qnil;
    const std::string column = text ? "c" : "b", in = text ? "text1" : "bin1", out = text ? "text2" : "bin2";
    ok("sql 478 {INSERT INTO big (n, " + column + ") VALUES (" + (text ? "2" : "1") + ", @[" + in + "])}\n" +
       "Set " + in + " to #NULL\n" +
       "sql 478 {SELECT " + column + " FROM big WHERE n = " + (text ? "2" : "1") + "}\n" +
       "sql set result fields {" + out + "}\nsql fetch");
    fldval got = var(out.c_str());
    EXPECT_EQ(firstdifference(got, kBig, text), kBig);
    got = qnil;
    calc("Set " + out + " to #NULL");
  }
}

}  // namespace
}  // namespace chantest
