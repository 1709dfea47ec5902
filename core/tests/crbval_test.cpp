/*
 * Checks how field values become stored bytes and come back, by running setupcrbval and
 * setfromcrbval on small values and comparing the results with byte strings written out by hand.
 * Case tables supply a value either as a maker function or as stored bytes; write, measure and
 * read make the calls, while rawof, numof and the is... helpers judge what comes out. Each test
 * builds its own values, so the order of the tests does not matter. Fixed layouts come first, then
 * null and empty, small rooms, variable bytes, calculations, and input that is too short or too
 * long.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/data/dfttype.h"
#include "engine/notation/tqitemref.h"
#include "core/text/csetclass.h"
#include "core/value/fldval.h"

// Stored field values are compared byte by byte against fixed byte strings,
// so these tests say the same on a machine of either byte order.

namespace {

using bytes = std::vector<uchar>;

// Value-initialises the struct first, so parts that are not given, and their flags, are zero.
// isdate compares whole structs and depends on that.
datestamptype date(int y, int m, int d) {
  datestamptype s{};
  s.year = static_cast<int16_t>(y);
  s.month = static_cast<int8_t>(m);
  s.day = static_cast<int8_t>(d);
  s.hasdate = 1;
  return s;
}

// Works on a copy and leaves date and seconds alone, so an empty stamp becomes a time without a
// date. Midnight differs from no time by hastime alone, since both have hour 0 and minute 0.
datestamptype withtime(datestamptype s, int h, int mi) {
  s.hour = static_cast<int8_t>(h);
  s.minute = static_cast<int8_t>(mi);
  s.hastime = 1;
  return s;
}

// Sets no time flag, so seconds can stand without an hour; the 8-byte layout has a case for such a
// partial stamp.
datestamptype withseconds(datestamptype s, int sec) {
  s.second = static_cast<int8_t>(sec);
  s.hasseconds = 1;
  return s;
}

datestamptype withhundredths(datestamptype s, int hun) {
  s.hundredths = static_cast<int8_t>(hun);
  s.hashundredths = 1;
  return s;
}

// Values built by the setters.
using maker = std::function<void(fldval&)>;
// The lambda captures its argument by copy, because the maker sits in a case table and runs later
// against a fresh fldval, when the argument itself is gone. The makers below do the same.
maker integer(int32_t v) {
  return [v](fldval& f) { f.setlong(v); };
}
// The places end up as the value's subtype, which decides its text form: 1.5 with 2 places is
// later written as "1.50". The default 24 is also the subtype that a stored number read with
// subtype 255 comes back with.
maker number(double x, short dp = 24) {
  return [x, dp](fldval& f) { f.setnum(x, dp); };
}
// Uses subtype 4, the same one a date gets when it is read with subtype 255.
maker dateval(datestamptype d) {
  return [d](fldval& f) { f.setdate(d, 4); };
}
maker boolean(short state) {
  return [state](fldval& f) { f.setbool(state, 0); };
}
maker emptyof(ffttype t) {
  return [t](fldval& f) { f.setempty(t, 0); };
}

// Writes the value into a buffer fenced by guard bytes: the bytes within
// the room, checking that nothing beyond the room was touched and that
// measuring (no destination) gives the full length.
bytes write(fldval& v, dfttype t, uchar nullable, int32_t room = 64, uchar keep = 1) {
  // Four guard bytes stand on each side of the room. A negative room counts as 0 here, so the
  // buffer still has 8 bytes and the destination pointer stays valid.
  std::vector<uchar> buf(static_cast<size_t>(std::max(room, 0)) + 8, 0xEE);
  // Starts at -1 so that a call which leaves the length unset fails the first check below.
  int32_t n = -1;
  v.setupcrbval(t, nullable, room, buf.data() + 4, n, keep);
  EXPECT_GE(n, 0);
  EXPECT_LE(n, std::max(room, 0));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(buf[static_cast<size_t>(i)], 0xEE) << "byte before the room written";
  // Starts at the written length, not at the end of the room: with room 64 and 5 bytes written,
  // the 59 unused bytes must also still hold 0xEE. The max keeps a length of -1, already reported
  // above, from moving the start back into the front guard.
  for (size_t i = static_cast<size_t>(std::max(n, 0)) + 4; i < buf.size(); ++i)
    EXPECT_EQ(buf[i], 0xEE) << "byte " << i - 4 << " beyond the written length touched";
  return bytes(buf.begin() + 4, buf.begin() + 4 + std::max(n, 0));
}

// The room of 64 is less than some lengths measured here, such as 1001 for the long binary value,
// so a measurement that obeyed the room would show.
int32_t measure(fldval& v, dfttype t, uchar nullable) {
  int32_t n = -1;
  v.setupcrbval(t, nullable, 64, nullptr, n, 1);
  return n;
}

// Reads from a heap block of exactly the given bytes, so that a read past
// the end shows under the address sanitizer.
void read(fldval& v, dfttype t, short sub, uchar nullable, const bytes& b) {
  auto block = std::make_unique<uchar[]>(b.size());
  // Skipped for no bytes, since data() of an empty vector may be null and memcpy must not be given
  // a null pointer.
  if (!b.empty()) std::memcpy(block.get(), b.data(), b.size());
  v.setfromcrbval(t, sub, nullable, b.empty() ? nullptr : block.get(), static_cast<int32_t>(b.size()), 0);
}

// The lock is a local, so it lives until the returned copy has been built from p; the pointer
// itself must not leave this function.
bytes rawof(fldval& v) {
  uchar* p;
  int32_t n;
  hptrlock lock;
  v.getbinary(p, n, lock);
  return bytes(p, p + n);
}

// Serves integers too: the round trip test compares a long such as 123456789 through it.
double numof(fldval& v) {
  double x;
  short dp;
  v.getnum(x, dp);
  return x;
}

std::string hex(const bytes& b) {
  std::string s;
  // Four characters hold two hex digits, the space and the closing null. Tests compare this text
  // instead of the vectors so that a failure prints readable bytes.
  char buf[4];
  for (uchar c : b) {
    std::snprintf(buf, sizeof buf, "%02X ", c);
    s += buf;
  }
  return s;
}

// ------------------------------------------------------------ fixed layouts

struct Golden {
  const char* what;
  maker make;
  dfttype t;
  // Without the null indicator; the loop puts the leading 1 in front itself for the nullable pass.
  bytes stored;
};

// In the 8-byte date and time the year, hour, second and hundredths are stored plus one, so that 0
// can mean absent: 2004 becomes 2005 (0x07D5), hour 13 becomes 14, second 30 becomes 31. After the
// first valid part the later ones are written as valid zeros, so a plain date ends in 1, 0, 1, 1.
// The 2-byte time adds one to the hour as well, which keeps midnight {1, 0} apart from no time {0,
// 0}. The 4-byte date stores the year unchanged.
TEST(StoredValue, FixedLayoutsAreByteExact) {
  // A packed date is (year - base) * 512 + month * 32 + day: 1995-06-15 from 1900 gives 48640 +
  // 192 + 15 = 48847, or 0xBECF. The year offset stops at 99, so 2000 from 1900 becomes
  // 1999-12-31, and a year before the base gives zero. Decimals add 99999999999 to the scaled
  // value and store one digit per half byte: 1.25 at two places gives 125 + 99999999999 =
  // 100000000124. Offset integers add 999999999, so 5 gives 1000000004, or 0x3B9ACA04. Both hold
  // out-of-range values at the nearer end.
  const Golden cases[] = {
      // Integers, most significant byte first.
      {"5 long", integer(5), 4, {0, 0, 0, 5}},
      {"-1 long", integer(-1), 4, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"min long", integer(INT32_MIN), 4, {0x80, 0, 0, 0}},
      {"0x01020304 sequence", integer(0x01020304), 6, {1, 2, 3, 4}},
      {"number 7.6 long", number(7.6, 1), 4, {0, 0, 0, 8}},
      // One byte, clamped.
      {"5 byte", integer(5), 7, {5}},
      {"0 byte", integer(0), 7, {0}},
      {"255 byte", integer(255), 7, {0xFF}},
      {"-3 byte", integer(-3), 7, {0}},
      {"300 byte", integer(300), 7, {0xFF}},
      // 16 bits; out of range is -32767.
      {"40000 short", integer(40000), 17, {0x80, 0x01}},
      {"-40000 short", integer(-40000), 17, {0x80, 0x01}},
      {"32767 short", integer(32767), 17, {0x7F, 0xFF}},
      {"-32767 short", integer(-32767), 17, {0x80, 0x01}},
      {"-32768 short", integer(-32768), 17, {0x80, 0x01}},
      {"-2 short", integer(-2), 17, {0xFF, 0xFE}},
      {"300 constant", integer(300), 20, {0x01, 0x2C}},
      // Doubles, least significant byte first.
      {"1.0 number", number(1.0), 3, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
      {"-2.5 number", number(-2.5, 1), 3, {0, 0, 0, 0, 0, 0, 0x04, 0xC0}},
      {"integer 1 as number", integer(1), 3, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
      // Times 100.
      {"1.5 2dp", number(1.5, 2), 5, {0, 0, 0, 0x96}},
      {"12.34 2dp", number(12.34, 2), 5, {0, 0, 0x04, 0xD2}},
      {"-1.5 2dp", number(-1.5, 2), 5, {0xFF, 0xFF, 0xFF, 0x6A}},
      // Booleans.
      {"true", boolean(kBoolTrue), 11, {2}},
      {"false", boolean(kBoolFalse), 11, {1}},
      {"empty boolean", boolean(kBoolEmpty), 11, {0}},
      // Dates in 4 and 2 bytes.
      {"date", dateval(date(2004, 5, 3)), 8, {0x07, 0xD4, 5, 3}},
      {"date and time as date", dateval(withtime(date(2004, 5, 3), 13, 45)), 8, {0x07, 0xD4, 5, 3}},
      {"time as time", dateval(withtime(datestamptype{}, 13, 45)), 9, {14, 45}},
      {"midnight as time", dateval(withtime(datestamptype{}, 0, 0)), 9, {1, 0}},
      {"no date", dateval(datestamptype{}), 8, {0, 0, 0, 0}},
      {"no time", dateval(datestamptype{}), 9, {0, 0}},
      // Date and time in 8 bytes: from the first valid part on.
      {"date only", dateval(date(2004, 5, 3)), 10, {0x07, 0xD5, 5, 3, 1, 0, 1, 1}},
      {"every part", dateval(withhundredths(withseconds(withtime(date(2004, 5, 3), 13, 45), 30), 25)), 10,
       {0x07, 0xD5, 5, 3, 14, 45, 31, 26}},
      {"from the time", dateval(withtime(datestamptype{}, 13, 45)), 10, {0, 0, 0, 0, 14, 45, 1, 1}},
      {"from the seconds", dateval(withseconds(datestamptype{}, 30)), 10, {0, 0, 0, 0, 0, 0, 31, 1}},
      {"hundredths only", dateval(withhundredths(datestamptype{}, 12)), 10, {0, 0, 0, 0, 0, 0, 0, 13}},
      {"nothing", dateval(datestamptype{}), 10, {0, 0, 0, 0, 0, 0, 0, 0}},
      // Packed dates, least significant byte first.
      {"1995-06-15 from 1900", dateval(date(1995, 6, 15)), 36, {0xCF, 0xBE}},
      {"1995-06-15 from 1980", dateval(date(1995, 6, 15)), 37, {0xCF, 0x1E}},
      {"1900-01-01 from 1900", dateval(date(1900, 1, 1)), 36, {0x21, 0x00}},
      {"1999-12-31 from 1900", dateval(date(1999, 12, 31)), 36, {0x9F, 0xC7}},
      {"2000 from 1900 overflows", dateval(date(2000, 1, 1)), 36, {0x9F, 0xC7}},
      {"2090 from 1980 overflows", dateval(date(2090, 3, 4)), 37, {0x9F, 0xC7}},
      {"2079 from 1980", dateval(date(2079, 12, 31)), 37, {0x9F, 0xC7}},
      {"1979 from 1980", dateval(date(1979, 5, 5)), 37, {0, 0}},
      {"no date packed", dateval(withtime(datestamptype{}, 10, 0)), 36, {0, 0}},
      // Decimal numbers: 12 digits, 99999999999 added.
      {"0 at 2dp", number(0, 2), 42, {0x09, 0x99, 0x99, 0x99, 0x99, 0x99}},
      {"1.25 at 2dp", number(1.25, 2), 42, {0x10, 0x00, 0x00, 0x00, 0x01, 0x24}},
      {"-1.25 at 2dp", number(-1.25, 2), 42, {0x09, 0x99, 0x99, 0x99, 0x98, 0x74}},
      {"integer 7 at 0dp", integer(7), 40, {0x10, 0x00, 0x00, 0x00, 0x00, 0x06}},
      {"largest", number(99999999999.0, 0), 40, {0x19, 0x99, 0x99, 0x99, 0x99, 0x98}},
      {"above the largest", number(1e12, 0), 40, {0x19, 0x99, 0x99, 0x99, 0x99, 0x98}},
      {"smallest", number(-99999999999.0, 0), 40, {0, 0, 0, 0, 0, 0}},
      {"below the smallest", number(-1e12, 0), 40, {0, 0, 0, 0, 0, 0}},
      {"half rounds up", number(0.5, 1), 40, {0x10, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {"minus half rounds up", number(-0.5, 1), 40, {0x09, 0x99, 0x99, 0x99, 0x99, 0x99}},
      {"19 places", number(3e-19, 24), 59, {0x10, 0x00, 0x00, 0x00, 0x00, 0x02}},
      // Offset integers: 999999999 added.
      {"5 offset", integer(5), 60, {0x3B, 0x9A, 0xCA, 0x04}},
      {"-5 offset", integer(-5), 60, {0x3B, 0x9A, 0xC9, 0xFA}},
      {"1.25 at 2dp offset", number(1.25, 2), 62, {0x3B, 0x9A, 0xCA, 0x7C}},
      {"largest offset", integer(999999999), 60, {0x77, 0x35, 0x93, 0xFE}},
      {"above the largest offset", integer(1000000000), 60, {0x77, 0x35, 0x93, 0xFE}},
      {"smallest offset", integer(-999999999), 60, {0, 0, 0, 0}},
      {"below the smallest offset", integer(-1000000000), 60, {0, 0, 0, 0}},
      // Types without a layout of their own for the value: zeros.
      {"10-byte number", number(1.5, 1), 39, bytes(10, 0)},
      {"integer as object reference", integer(5), 23, bytes(8, 0)},
      {"integer as calculation", integer(5), 19, {0, 0}},
      {"empty calculation", emptyof(fftCalculation), 19, {0, 0}},
  };
  for (const Golden& c : cases) {
    SCOPED_TRACE(c.what);
    fldval v;
    c.make(v);
    // The same value is written twice in this loop, which works because write keeps the value
    // unconverted by default.
    EXPECT_EQ(hex(write(v, c.t, 0)), hex(c.stored));
    // In a fixed layout the length follows from the type alone, whatever the value is.
    EXPECT_EQ(measure(v, c.t, 0), getdftlen(c.t));
    // Nullable: the indicator 1, then the same bytes.
    bytes withind{1};
    withind.insert(withind.end(), c.stored.begin(), c.stored.end());
    EXPECT_EQ(hex(write(v, c.t, 1)), hex(withind));
    EXPECT_EQ(measure(v, c.t, 1), getdftlen(c.t) + 1);
  }
}

struct Readback {
  const char* what;
  dfttype t;
  short sub;
  bytes stored;
  // Runs on two values, one read without an indicator and one with it, so it must not depend on
  // what the value held before.
  std::function<void(fldval&)> check;
};

// A subtype asked for on reading is dropped for integers unless it is 255: a long read with 3
// comes back with 0, one read with 255 keeps 255.
void isinteger(fldval& v, int32_t n, short sub = 0) {
  EXPECT_EQ(v.gettype(), kInteger);
  EXPECT_EQ(v.getsubtype(), sub);
  EXPECT_EQ(v.getkind(), fvInline);
  EXPECT_EQ(v.getlong(), n);
}

// Where the stored type fixes the places, the type wins over the subtype asked for: type 42 read
// with 255 gives 2. Type 3 has no places of its own and takes the request, with 255 turned into
// 24.
void isnumber(fldval& v, double x, short dp) {
  EXPECT_EQ(v.gettype(), kNumber);
  EXPECT_EQ(v.getsubtype(), dp);
  EXPECT_EQ(v.getkind(), fvInline);
  EXPECT_DOUBLE_EQ(numof(v), x);
}

// Compares the whole struct, so a part without its flag must also be zero. A stored time {0, 45}
// has no valid hour, and its stray minute 45 must come back as 0.
void isdate(fldval& v, const datestamptype& d, short sub) {
  EXPECT_EQ(v.gettype(), kDate);
  EXPECT_EQ(v.getsubtype(), sub);
  EXPECT_EQ(v.getkind(), fvInline);
  EXPECT_EQ(std::memcmp(&v.inldate(), &d, sizeof d), 0)
      << v.inldate().year << "-" << int(v.inldate().month) << "-" << int(v.inldate().day) << " "
      << int(v.inldate().hour) << ":" << int(v.inldate().minute) << ":" << int(v.inldate().second) << "."
      << int(v.inldate().hundredths) << " flags " << int(v.inldate().hasdate) << int(v.inldate().hastime)
      << int(v.inldate().hasseconds) << int(v.inldate().hashundredths);
}

// The reader judges each part of an 8-byte date and time by itself: {0, 0, 0, 0, 14, 45, 0, 0}
// gives a time without seconds, although the writer would end it in 1, 1. Reading is therefore not
// an exact mirror of writing.
TEST(StoredValue, FixedLayoutsReadBack) {
  // Offset integers are read as signed 32-bit numbers before 999999999 is taken off: all ones is
  // -1 and gives -1000000000, or -1000000.0 at three places. 0x80000000 would fall below the
  // 32-bit range and is held at -INT32_MAX. For the 10-byte number the length decides: 8 bytes are
  // read as a double, the 10 bytes given here yield 0.0.
  const Readback cases[] = {
      {"long", 4, 3, {0, 0, 0, 5}, [](fldval& v) { isinteger(v, 5); }},
      {"long keeps subtype 255", 4, 255, {0xFF, 0xFF, 0xFF, 0xFF}, [](fldval& v) { isinteger(v, -1, 255); }},
      {"sequence", 6, 0, {1, 2, 3, 4}, [](fldval& v) { isinteger(v, 0x01020304); }},
      {"byte", 7, 5, {0xFF}, [](fldval& v) { isinteger(v, 255); }},
      {"short", 17, 0, {0x80, 0x01}, [](fldval& v) { isinteger(v, -32767); }},
      {"short keeps 255", 17, 255, {0xFF, 0xFE}, [](fldval& v) { isinteger(v, -2, 255); }},
      {"constant reads as integer", 20, 0, {0x01, 0x2C}, [](fldval& v) { isinteger(v, 300); }},
      {"number", 3, 2, {0, 0, 0, 0, 0, 0, 0x04, 0xC0}, [](fldval& v) { isnumber(v, -2.5, 2); }},
      {"number floating", 3, 255, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}, [](fldval& v) { isnumber(v, 1.0, 24); }},
      {"2dp", 5, 7, {0, 0, 0, 0x96}, [](fldval& v) { isnumber(v, 1.5, 2); }},
      {"2dp negative", 5, 0, {0xFF, 0xFF, 0xFF, 0x6A}, [](fldval& v) { isnumber(v, -1.5, 2); }},
      {"boolean", 11, 9, {2}, [](fldval& v) {
         EXPECT_EQ(v.gettype(), kBoolean);
         EXPECT_EQ(v.getsubtype(), 0);
         EXPECT_EQ(v.getbool(), kBoolTrue);
       }},
      {"date", 8, 1, {0x07, 0xD4, 5, 3}, [](fldval& v) { isdate(v, date(2004, 5, 3), 1); }},
      {"date without month", 8, 0, {0x07, 0xD4, 0, 3}, [](fldval& v) { isdate(v, datestamptype{}, 0); }},
      {"time", 9, 6, {14, 45}, [](fldval& v) { isdate(v, withtime(datestamptype{}, 13, 45), 6); }},
      {"no time", 9, 255, {0, 45}, [](fldval& v) { isdate(v, datestamptype{}, 4); }},
      {"date only in 8 bytes: time parts zero and valid", 10, 255, {0x07, 0xD5, 5, 3, 1, 0, 1, 1},
       [](fldval& v) {
         isdate(v, withhundredths(withseconds(withtime(date(2004, 5, 3), 0, 0), 0), 0), 4);
       }},
      {"every part", 10, 2, {0x07, 0xD5, 5, 3, 14, 45, 31, 26},
       [](fldval& v) { isdate(v, withhundredths(withseconds(withtime(date(2004, 5, 3), 13, 45), 30), 25), 2); }},
      {"time part only", 10, 4, {0, 0, 0, 0, 14, 45, 0, 0},
       [](fldval& v) { isdate(v, withtime(datestamptype{}, 13, 45), 4); }},
      {"hundredths only", 10, 4, {0, 0, 0, 0, 0, 0, 0, 13},
       [](fldval& v) { isdate(v, withhundredths(datestamptype{}, 12), 4); }},
      {"packed from 1900", 36, 0, {0xCF, 0xBE}, [](fldval& v) { isdate(v, date(1995, 6, 15), 0); }},
      {"packed from 1980", 37, 1, {0xCF, 0x1E}, [](fldval& v) { isdate(v, date(1995, 6, 15), 1); }},
      {"packed overflow", 37, 1, {0x9F, 0xC7}, [](fldval& v) { isdate(v, date(2079, 12, 31), 1); }},
      // Month 0: no date part, and no year or day either.
      {"packed without month", 36, 0, {0x1F, 0xBE}, [](fldval& v) { isdate(v, datestamptype{}, 0); }},
      {"decimal", 42, 255, {0x10, 0x00, 0x00, 0x00, 0x01, 0x24}, [](fldval& v) { isnumber(v, 1.25, 2); }},
      {"decimal zero", 45, 0, {0x09, 0x99, 0x99, 0x99, 0x99, 0x99}, [](fldval& v) { isnumber(v, 0, 5); }},
      {"decimal negative", 42, 0, {0x09, 0x99, 0x99, 0x99, 0x98, 0x74}, [](fldval& v) { isnumber(v, -1.25, 2); }},
      {"decimal largest", 40, 0, {0x19, 0x99, 0x99, 0x99, 0x99, 0x98},
       [](fldval& v) { isnumber(v, 99999999999.0, 0); }},
      {"offset integer", 60, 3, {0x3B, 0x9A, 0xCA, 0x04}, [](fldval& v) { isinteger(v, 5); }},
      {"offset number", 62, 0, {0x3B, 0x9A, 0xCA, 0x7C}, [](fldval& v) { isnumber(v, 1.25, 2); }},
      {"offset zero", 60, 0, {0, 0, 0, 0}, [](fldval& v) { isinteger(v, -999999999); }},
      // Bytes no writer makes: no overflow on the way.
      {"offset all ones", 60, 0, {0xFF, 0xFF, 0xFF, 0xFF}, [](fldval& v) { isinteger(v, -1000000000); }},
      {"offset lowest", 60, 0, {0x80, 0, 0, 0}, [](fldval& v) { isinteger(v, -INT32_MAX); }},
      {"offset 3dp all ones", 63, 0, {0xFF, 0xFF, 0xFF, 0xFF}, [](fldval& v) { isnumber(v, -1000000.0, 3); }},
      {"10-byte number from 8 bytes", 39, 2, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}, [](fldval& v) { isnumber(v, 1.0, 2); }},
      {"10-byte number from 10 bytes", 39, 2, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0},
       [](fldval& v) { isnumber(v, 0.0, 2); }},
      {"object reference bytes", 23, 0, {1, 2, 3, 4, 5, 6, 7, 8}, [](fldval& v) {
         EXPECT_EQ(v.gettype(), fftObjectReference);
         EXPECT_EQ(hex(rawof(v)), hex({1, 2, 3, 4, 5, 6, 7, 8}));
       }},
  };
  for (const Readback& c : cases) {
    SCOPED_TRACE(c.what);
    fldval v;
    // Gives the value text first, so the read has to replace type, subtype and kind, not just fill
    // in a number.
    v.setchar(kCsetNative, reinterpret_cast<const uchar*>("old"), 3, 0);
    read(v, c.t, c.sub, 0, c.stored);
    c.check(v);
    // With an indicator 1 in front the same value comes back.
    fldval w;
    bytes withind{1};
    withind.insert(withind.end(), c.stored.begin(), c.stored.end());
    read(w, c.t, c.sub, 1, withind);
    c.check(w);
  }
}

TEST(StoredValue, FixedLayoutsRoundTrip) {
  // Values that come back exactly through their stored type.
  struct Case {
    maker make;
    dfttype t;
  };
  // Values are chosen to fit their type without loss; a plain date in type 10 would return with
  // its time parts valid and so is not listed. As an example, -98765.4 in type 61 is scaled to
  // -987654 and stored as 999012345.
  const Case cases[] = {
      {integer(123456789), 4}, {integer(-7), 17},      {number(3.14159, 5), 3},   {number(-12.34, 2), 5},
      {number(-0.5, 1), 3},    {number(123.4567, 4), 44}, {number(-98765.4, 1), 61},
      {dateval(withhundredths(withseconds(withtime(date(1969, 7, 20), 20, 17), 40), 99)), 10},
      {dateval(date(2079, 12, 31)), 37},
  };
  for (const Case& c : cases) {
    fldval v, back;
    c.make(v);
    SCOPED_TRACE(testing::Message() << "type " << c.t);
    const bytes b = write(v, c.t, 1);
    // The original subtype is passed in because the stored bytes do not carry it; without it a
    // date could not come back with subtype 4.
    read(back, c.t, v.getsubtype(), 1, b);
    EXPECT_EQ(back.gettype(), dfttofft(c.t) == kInteger ? kInteger : v.gettype());
    EXPECT_EQ(back.getkind(), fvInline);
    if (v.gettype() == kDate) {
      EXPECT_EQ(std::memcmp(&back.inldate(), &v.inldate(), sizeof(datestamptype)), 0);
    } else {
      // The tolerance covers the scaling by powers of ten, after which a double need not match to
      // the last bit.
      EXPECT_NEAR(numof(back), numof(v), 1e-9);
    }
  }
}

// ------------------------------------------------------------ null and empty

TEST(StoredValue, NullStaysNullInANullableFixedField) {
  // A null written with its indicator comes back null, not as a present
  // zero; its bytes are the form of no value.
  for (dfttype t : {3u, 4u, 5u, 7u, 8u, 10u, 11u, 17u, 36u, 42u, 60u, 62u}) {
    SCOPED_TRACE(t);
    fldval v;
    v.setnull(dfttofft(t), 0);
    const bytes b = write(v, t, 1);
    // One indicator byte 0 and then zeros for the full layout length, so a null takes as much
    // space as a present value. This holds even for types 42 and 60, where zero bytes would
    // otherwise read as the smallest number; the indicator has to be looked at first.
    bytes expected(static_cast<size_t>(getdftlen(t)) + 1, 0);
    EXPECT_EQ(hex(b), hex(expected));
    fldval back;
    // A leftover 99 would show if reading a null did not replace the old value.
    back.setlong(99);
    read(back, t, 0, 1, b);
    EXPECT_TRUE(back.isnull());
    // The field's own type is lost: a null comes back as character with subtype 255, whatever type
    // was stored.
    EXPECT_EQ(back.gettype(), kCharacter);
    EXPECT_EQ(back.getsubtype(), 255);
  }
  fldval v;
  v.setnull(kInteger, 0);
  EXPECT_EQ(hex(write(v, 4, 1)), hex({0, 0, 0, 0, 0}));
  // Without an indicator a null has no mark of its own: it writes as zero.
  EXPECT_EQ(hex(write(v, 4, 0)), hex({0, 0, 0, 0}));
  v.setnull(kNumber, 2);
  // For a decimal, zero is not zero bytes: 0 + 99999999999 fills the 12 digits as 099999999999.
  EXPECT_EQ(hex(write(v, 42, 0)), hex({0x09, 0x99, 0x99, 0x99, 0x99, 0x99}));
}

// Emptiness does not survive in a fixed field. The indicator 1 marks the value as present, its
// bytes are zero, and it reads back as an ordinary inline integer 0.
TEST(StoredValue, EmptyIsWrittenAsPresent) {
  fldval v;
  v.setempty(kInteger, 0);
  const bytes b = write(v, 4, 1);
  EXPECT_EQ(hex(b), hex({1, 0, 0, 0, 0}));
  fldval back;
  read(back, 4, 0, 1, b);
  isinteger(back, 0);
}

// With an indicator, null {0} and empty {1} stay apart in one byte, and unlike in a fixed field an
// empty value comes back empty. Without one both write no bytes, so they can no longer be told
// apart.
TEST(StoredValue, NullAndEmptyInVariableFields) {
  fldval v;
  v.setnull(kCharacter, 0);
  EXPECT_EQ(hex(write(v, 1, 1)), hex({0}));
  EXPECT_EQ(measure(v, 1, 1), 1);
  EXPECT_EQ(hex(write(v, 1, 0)), "");
  EXPECT_EQ(measure(v, 1, 0), 0);
  fldval back;
  read(back, 1, 0, 1, {0});
  EXPECT_TRUE(back.isnull());
  EXPECT_EQ(back.gettype(), kCharacter);

  v.setempty(kCharacter, 0);
  EXPECT_EQ(hex(write(v, 1, 1)), hex({1}));
  EXPECT_EQ(hex(write(v, 1, 0)), "");
  read(back, 1, 0, 1, {1});
  EXPECT_FALSE(back.isnull());
  EXPECT_EQ(back.gettype(), kCharacter);
  EXPECT_EQ(back.getkind(), fvEmpty);

  // No room at all: nothing, not even the indicator.
  EXPECT_EQ(hex(write(v, 1, 1, 0)), "");
}

// ------------------------------------------------------------ small rooms

TEST(StoredValue, FixedBytesAreCutToTheRoom) {
  fldval v;
  v.setlong(0x01020304);
  // The layout is built in full and then cut, so the two most significant bytes remain, not a
  // smaller number that fits.
  EXPECT_EQ(hex(write(v, 4, 0, 2)), hex({1, 2}));
  // The indicator counts towards the room: of 3 bytes, 2 are left for the value.
  EXPECT_EQ(hex(write(v, 4, 1, 3)), hex({1, 1, 2}));
  EXPECT_EQ(hex(write(v, 4, 1, 1)), hex({1}));
  EXPECT_EQ(hex(write(v, 4, 0, 0)), "");
  EXPECT_EQ(hex(write(v, 4, 1, 0)), "");
  // A negative room behaves like none.
  EXPECT_EQ(hex(write(v, 4, 0, -5)), "");
  v.setnull(kInteger, 0);
  EXPECT_EQ(hex(write(v, 4, 1, 2)), hex({0, 0}));
  v.setdate(date(2004, 5, 3), 4);
  EXPECT_EQ(hex(write(v, 10, 1, 5)), hex({1, 0x07, 0xD5, 5, 3}));
  // Measuring ignores the room.
  int32_t n = -1;
  v.setupcrbval(10, 1, 2, nullptr, n, 1);
  // The full length is the indicator plus 8 bytes, though the room given was 2.
  EXPECT_EQ(n, 9);
}

// ------------------------------------------------------------ variable bytes

TEST(StoredValue, VariableBytesWithIndicatorAndCut) {
  fldval v;
  v.setchar(kCsetNative, reinterpret_cast<const uchar*>("abcdef"), 6, 0);
  EXPECT_EQ(hex(write(v, 1, 0)), hex({'a', 'b', 'c', 'd', 'e', 'f'}));
  EXPECT_EQ(hex(write(v, 1, 1)), hex({1, 'a', 'b', 'c', 'd', 'e', 'f'}));
  EXPECT_EQ(measure(v, 1, 0), 6);
  EXPECT_EQ(measure(v, 1, 1), 7);
  EXPECT_EQ(hex(write(v, 1, 1, 4)), hex({1, 'a', 'b', 'c'}));
  EXPECT_EQ(hex(write(v, 1, 0, 4)), hex({'a', 'b', 'c', 'd'}));
  // With room for a single byte the indicator wins and no data follows.
  EXPECT_EQ(hex(write(v, 2, 1, 1)), hex({1}));

  // Long data in a handle.
  bytes big(1000);
  // Multiplying by 7 makes neighbouring bytes differ, so data shifted by one place would not pass.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uchar>(i * 7);
  v.setbinary(kBinary, big.data(), 1000, 0);
  EXPECT_EQ(write(v, 12, 0, 1000), big);
  EXPECT_EQ(measure(v, 12, 1), 1001);
  // Of the 300 bytes one is the indicator, so the first 299 data bytes must follow.
  const bytes cut = write(v, 12, 1, 300);
  ASSERT_EQ(cut.size(), 300u);
  EXPECT_EQ(cut[0], 1);
  EXPECT_TRUE(std::equal(cut.begin() + 1, cut.end(), big.begin()));
}

// Types 1, 2 and 33 give character values and type 13 a picture; the others listed, even a number
// as high as 200, give binary. Here too a subtype of 255 turns into 0.
TEST(StoredValue, VariableBytesReadBackAsTheirType) {
  struct Case {
    dfttype t;
    short sub;
    ffttype fft;
    short subtype;
  };
  const Case cases[] = {
      {1, 0, kCharacter, 0}, {2, 1, kCharacter, 1}, {33, 0, kCharacter, 0}, {12, 255, kBinary, 0},
      {13, 0, kPicture, 0},  {0, 0, kBinary, 0},    {24, 0, kBinary, 0},    {200, 3, kBinary, 3},
  };
  // The null byte in the middle shows that the length decides where data ends, not a terminator.
  const bytes data = {'x', 0, 0xFF, 'y'};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    fldval v;
    read(v, c.t, c.sub, 0, data);
    EXPECT_EQ(v.gettype(), c.fft);
    EXPECT_EQ(v.getsubtype(), c.subtype);
    EXPECT_EQ(v.getcset(), kCsetNative);
    EXPECT_EQ(hex(rawof(v)), hex(data));
    fldval w;
    bytes withind{1};
    withind.insert(withind.end(), data.begin(), data.end());
    read(w, c.t, c.sub, 1, withind);
    EXPECT_EQ(hex(rawof(w)), hex(data));
    // Reuses w while it still holds data, so reading no bytes must clear it down to an empty value
    // of the type.
    read(w, c.t, c.sub, 0, {});
    EXPECT_EQ(w.gettype(), c.fft);
    EXPECT_EQ(w.getkind(), fvEmpty);
  }
}

TEST(StoredValue, VariablePathConvertsToTheStoredTypeAndNativeSet) {
  // keep set: the value is left as it was.
  fldval v;
  v.setlong(42);
  EXPECT_EQ(hex(write(v, 1, 1, 64, 1)), hex({1, '4', '2'}));
  isinteger(v, 42);

  v.setnum(1.5, 2);
  // The two places of the subtype give the trailing zero.
  EXPECT_EQ(hex(write(v, 1, 0, 64, 1)), hex({'1', '.', '5', '0'}));
  isnumber(v, 1.5, 2);

  // keep clear: the value itself is converted.
  v.setlong(42);
  // With keep at 0 the call changes its argument, so v must be set again before another test of
  // its number form.
  EXPECT_EQ(hex(write(v, 1, 0, 64, 0)), hex({'4', '2'}));
  EXPECT_EQ(v.gettype(), kCharacter);
  EXPECT_EQ(v.getcset(), kCsetNative);

  // Platform text becomes native text; with keep the value stays platform
  // text.
  const bytes platform = {'A', 0x8E, 0xE9, 'z'};
  handle h;
  ASSERT_TRUE(h.alloc(4));
  std::memcpy(h.data(), platform.data(), 4);
  // The bytes were copied straight through data(), so the used length has to be set by hand before
  // the conversion.
  h.setused(4);
  ASSERT_TRUE(csetclass::convcset(kCsetPlatform, kCsetNative, h));
  // The expected text comes from the conversion itself, so the test holds whatever the character
  // table maps these bytes to. It must be copied out before the handle is resized below.
  const bytes native(h.data(), h.data() + h.used());
  h.alloc(0);

  v.setchar(kCsetPlatform, platform.data(), 4, 0);
  EXPECT_EQ(hex(write(v, 1, 0, 64, 1)), hex(native));
  EXPECT_EQ(v.getcset(), kCsetPlatform);
  EXPECT_EQ(hex(rawof(v)), hex(platform));
  // Comes after the keep case on purpose: this call turns v itself into native text, and the check
  // above needs the platform bytes.
  EXPECT_EQ(hex(write(v, 1, 0, 64, 0)), hex(native));
  EXPECT_EQ(v.getcset(), kCsetNative);

  // A binary value written as character data keeps its bytes.
  v.setbinary(kBinary, platform.data(), 4, 0);
  // Although type 1 is character data, binary bytes do not go through the character table.
  EXPECT_EQ(hex(write(v, 1, 0)), hex(platform));
  EXPECT_EQ(v.gettype(), kBinary);
}

TEST(StoredValue, ExtendedValueTextIsWritten) {
  exfldval v;
  v.setchar(kCsetNative, reinterpret_cast<const uchar*>("hello"), 5, 0);
  // The rest of the test means something only for a value held as fvExstr, so it stops here if the
  // setter chose another kind.
  ASSERT_EQ(v.getkind(), fvExstr);
  EXPECT_EQ(hex(write(v, 1, 1, 64, 1)), hex({1, 'h', 'e', 'l', 'l', 'o'}));
  EXPECT_EQ(v.getkind(), fvExstr);
}

// ------------------------------------------------------------ calculations

TEST(StoredValue, CalculationsAsReferencesOrTokens) {
  // Two bytes: a simple field reference held inline, written back as is.
  fldval v;
  // The length picks the form: exactly two bytes become an inline reference, more become tokens
  // held as variable data.
  read(v, 19, 0, 0, {5, 3});
  EXPECT_EQ(v.gettype(), fftCalculation);
  EXPECT_EQ(v.getsubtype(), 0);
  EXPECT_EQ(v.getkind(), fvInline);
  EXPECT_EQ(hex(write(v, 19, 0)), hex({5, 3}));
  EXPECT_EQ(hex(write(v, 19, 1)), hex({1, 5, 3}));

  // Tokens: the variable path, kind byte first.
  const bytes tokens = {2, 10, 20, 30, 40};
  // Six bytes arrive, but the indicator is taken off before the length is judged, leaving five
  // token bytes.
  read(v, 19, 0, 1, {1, 2, 10, 20, 30, 40});
  EXPECT_EQ(v.gettype(), fftCalculation);
  EXPECT_EQ(hex(rawof(v)), hex(tokens));
  EXPECT_EQ(hex(write(v, 19, 0)), hex(tokens));
  EXPECT_EQ(hex(write(v, 19, 1)), hex({1, 2, 10, 20, 30, 40}));
  EXPECT_EQ(measure(v, 19, 1), 6);
  EXPECT_EQ(hex(write(v, 19, 1, 3)), hex({1, 2, 10}));

  // No or one byte: an empty calculation.
  for (const bytes& b : {bytes{}, bytes{7}}) {
    read(v, 19, 0, 0, b);
    EXPECT_EQ(v.gettype(), fftCalculation);
    EXPECT_EQ(v.getkind(), fvEmpty);
    // An empty calculation goes back to the fixed two-byte form, so the single byte 7 is not
    // preserved.
    EXPECT_EQ(hex(write(v, 19, 0)), hex({0, 0}));
  }
}

// Whereas an integer written as type 23 gives zeros, a value that holds reference bytes returns
// them unchanged and in order.
TEST(StoredValue, ObjectReferenceBytesRoundTrip) {
  fldval v;
  read(v, 23, 0, 1, {1, 9, 8, 7, 6, 5, 4, 3, 2});
  EXPECT_EQ(hex(write(v, 23, 1)), hex({1, 9, 8, 7, 6, 5, 4, 3, 2}));
}

// ------------------------------------------------------------ outside input

TEST(StoredValue, ShortInputGivesAnEmptyValueOfTheType) {
  // Fewer bytes than the layout: nothing past them is read (the block is
  // exactly that long), and the value is an empty one of the type.
  struct Case {
    dfttype t;
    short sub;
    ffttype fft;
    short subtype;
  };
  // Even without data the subtype follows the usual rules: a date asked for with 255 gets 4, a
  // number gets 24, and types 5, 42 and 65 use their own places.
  const Case cases[] = {
      {3, 2, kNumber, 2},    {4, 0, kInteger, 0},    {4, 255, kInteger, 255}, {5, 0, kNumber, 2},
      {6, 0, kInteger, 0},   {7, 0, kInteger, 0},    {8, 1, kDate, 1},        {9, 255, kDate, 4},
      {10, 6, kDate, 6},     {11, 0, kBoolean, 0},   {17, 0, kInteger, 0},    {20, 0, kInteger, 0},
      {23, 0, fftObjectReference, 0}, {36, 0, kDate, 0}, {37, 1, kDate, 1},   {39, 255, kNumber, 24},
      {42, 0, kNumber, 2},   {60, 0, kInteger, 0},   {65, 0, kNumber, 5},
  };
  for (const Case& c : cases) {
    // The limit of 8 matters for type 39, whose layout is 10 bytes long but which also accepts 8
    // bytes as a double.
    for (int32_t n = 0; n < getdftlen(c.t) && n < 8; ++n) {
      for (uchar nullable : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "type " << c.t << ", " << n << " bytes, nullable " << int(nullable));
        // In the nullable pass the first 0x7F is the indicator. It is not zero, so the value
        // counts as present and must come out empty, not null.
        bytes b(static_cast<size_t>(n) + nullable, 0x7F);
        fldval v;
        v.setlong(1);
        read(v, c.t, c.sub, nullable, b);
        EXPECT_EQ(v.gettype(), c.fft);
        EXPECT_EQ(v.getsubtype(), c.subtype);
        EXPECT_EQ(v.getkind(), fvEmpty);
      }
    }
  }
  // No bytes at all and a null source.
  fldval v;
  // A nullable field without even an indicator byte is empty and keeps its type; it does not
  // become null.
  v.setfromcrbval(4, 0, 1, nullptr, 0, 0);
  EXPECT_EQ(v.gettype(), kInteger);
  EXPECT_EQ(v.getkind(), fvEmpty);
  // A null source outweighs the length of 10, and no bytes are read.
  v.setfromcrbval(1, 0, 0, nullptr, 10, 0);
  EXPECT_EQ(v.gettype(), kCharacter);
  EXPECT_EQ(v.getkind(), fvEmpty);
  // A negative length counts as no bytes, even though the source pointer is valid.
  v.setfromcrbval(4, 0, 0, reinterpret_cast<const uchar*>("abcd"), -3, 0);
  EXPECT_EQ(v.getkind(), fvEmpty);
}

TEST(StoredValue, LongerInputReadsOnlyTheLayout) {
  fldval v;
  // The first four bytes, 0, 0, 1, 0, make 256; a fifth byte taken in would change the number.
  read(v, 4, 0, 0, {0, 0, 1, 0, 0xAA, 0xBB});
  isinteger(v, 256);
  read(v, 23, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  EXPECT_EQ(hex(rawof(v)), hex({1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(StoredValue, CrbnullWritesZeros) {
  uchar buf[6] = {9, 9, 9, 9, 9, 9};
  // Starts one byte into the buffer so that a 9 on either side reveals a write outside the four
  // bytes.
  fldval::crbnull(4, 4, buf + 1);
  EXPECT_EQ(hex(bytes(buf, buf + 6)), hex({9, 0, 0, 0, 0, 9}));
  // A length of zero and a null destination are both accepted and change nothing.
  fldval::crbnull(4, 0, buf);
  fldval::crbnull(4, 4, nullptr);
  EXPECT_EQ(buf[0], 9);
}

}  // namespace
