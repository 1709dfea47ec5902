/*
 * Checks how a fldval, and the extended exfldval with its own text form and date format, reads as
 * another type and changes type in place. Helpers build values from C++ strings and plain numbers
 * and turn results back into std::string, so most tests are tables whose rows fill a fresh value,
 * run one call and compare the result with the success flag. The tests move from reads that leave
 * the value alone, through getchar forms that turn the held value into text, to conv and its
 * relatives, and end with the short display text of fvaltext. The character set tables are set up
 * once before the first test. Date formats and significant digits belong to the client object the
 * tests share, so a test that changes them saves the old setting and puts it back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/data/dfcodes.h"
#include "core/iface/dmvars.h"
#include "core/text/csetclass.h"
#include "core/text/dates.h"
#include "core/value/fldval.h"
#include "core/iface/clientsettings.h"
#include "engine/notation/tqitemref.h"
#include "library/appfile.h"

namespace {

class FvConv : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(csetclass::initialise(), 0); }
};

// Goes through the getchar form that fills the caller's string, which leaves the value's type and
// its null or empty state alone, so a test can call it between other checks. The 0 asks for a zero
// to be shown as a digit; with 1 it comes out empty.
std::string text(fldval& v) {
  str255 s;
  v.getchar(s, 0);
  return std::string(s.view());
}

// The pointer reaches into storage held by the value, so the bytes are copied out while the lock
// still exists. The length is passed on as counted, which lets zero bytes inside the data survive.
std::string bytes(fldval& v) {
  uchar* p;
  int32_t n;
  hptrlock lock;
  v.getbinary(p, n, lock);
  return std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n));
}

// The size goes in with the pointer, so text may be longer than a str255 holds: 300 bytes given to
// an extended value end up in a handle.
void settext(fldval& v, const std::string& s, uchar cs = kCsetNative) {
  v.setchar(cs, reinterpret_cast<const uchar*>(s.data()), static_cast<int32_t>(s.size()), 0);
}

str80 fmt(const char* s) { return str80(s, kCsetNative); }

// The stamp starts zeroed and gets the date flag alone, so its time parts count as absent and not
// as midnight. The casts fit the ranges used here: years from -50 to 9999 in 16 bits, month and
// day in 8.
datestamptype date(int y, int m, int d) {
  datestamptype s{};
  s.year = static_cast<int16_t>(y);
  s.month = static_cast<int8_t>(m);
  s.day = static_cast<int8_t>(d);
  s.hasdate = 1;
  return s;
}

// Works on a copy, so the caller's stamp stays as it was. Seconds and hundredths are flagged as
// present even when left at their default 0; a stamp with hours alone has to be built by hand.
datestamptype attime(datestamptype s, int h, int mi, int sec = 0, int hun = 0) {
  s.hour = static_cast<int8_t>(h);
  s.minute = static_cast<int8_t>(mi);
  s.second = static_cast<int8_t>(sec);
  s.hundredths = static_cast<int8_t>(hun);
  s.hastime = s.hasseconds = s.hashundredths = 1;
  return s;
}

// An extended number value that reads and writes dates by its own format.
void numberwith(exfldval& v, double x, const char* format) {
  // 255 stands for no fixed number of places. The format decides the unit in which the number
  // counts: 3510 is a day count under "%d/%m/%Y" but minutes under "%d/%m/%Y %H:%M".
  v.setnum(x, 255);
  v.setdfstr(fmt(format));
}

// --------------------------------------------------------------- getlong, getnum, getbool

struct longcase {
  // Shown when a check fails, since the rows run in one loop and the line number alone would not
  // tell them apart.
  const char* name;
  // Fills a value that was just constructed, so no row depends on what the one before it left
  // behind.
  std::function<void(exfldval&)> make;
  int32_t want;
  // Whether the read should report success. A clamped number and a NaN still count as success;
  // text that is not a number does not.
  bool ok;
};

// Halves round away from zero: 2.5 gives 3 and -12.5 gives -13. Values out of range are clamped to
// plus or minus 2147483647, so -3e9 gives -2147483647 and not the lowest int32_t. Dates read as
// day numbers with 1 January 1901 as day 1. Binary data reads as 1 if it holds bytes, whatever
// they are, and as 0 if empty.
TEST_F(FvConv, GetlongOfEachType) {
  const std::vector<longcase> cases = {
      {"digit", [](exfldval& v) { settext(v, "7"); }, 7, true},
      {"letter", [](exfldval& v) { settext(v, "x"); }, 0, false},
      {"empty text", [](exfldval& v) { settext(v, ""); }, 0, true},
      {"no text", [](exfldval& v) { v.setempty(kCharacter, 0); }, 0, true},
      {"decimal text rounds", [](exfldval& v) { settext(v, "12.6"); }, 13, true},
      {"negative half", [](exfldval& v) { settext(v, "-12.5"); }, -13, true},
      {"words", [](exfldval& v) { settext(v, "abc"); }, 0, false},
      {"text beyond the range", [](exfldval& v) { settext(v, "3e9"); }, 2147483647, true},
      {"number above", [](exfldval& v) { v.setnum(3e9, 255); }, 2147483647, true},
      {"number below", [](exfldval& v) { v.setnum(-3e9, 255); }, -2147483647, true},
      {"number half", [](exfldval& v) { v.setnum(2.5, 1); }, 3, true},
      {"number nan", [](exfldval& v) { v.setnum(std::nan(""), 255); }, 0, true},
      {"empty number", [](exfldval& v) { v.setempty(kNumber, 2); }, 0, true},
      {"integer", [](exfldval& v) { v.setlong(-42); }, -42, true},
      {"null integer", [](exfldval& v) { v.setnull(kInteger, 0); }, 0, true},
      {"true", [](exfldval& v) { v.setbool(kBoolTrue, 0); }, 1, true},
      {"false", [](exfldval& v) { v.setbool(kBoolFalse, 0); }, 0, true},
      {"empty boolean", [](exfldval& v) { v.setempty(kBoolean, 0); }, 0, true},
      {"date by day", [](exfldval& v) { v.setdate(date(1901, 1, 2), 0); }, 2, true},
      {"binary", [](exfldval& v) { v.setbinary(kBinary, reinterpret_cast<const uchar*>("\1\2\3"), 3, 0); }, 1, true},
      {"empty binary", [](exfldval& v) { v.setempty(kBinary, 0); }, 0, true},
  };
  for (const longcase& c : cases) {
    exfldval v;
    c.make(v);
    // Starts as neither 0 nor 1, so the rows that expect failure pass only if getlong itself
    // writes the zero.
    uchar ok = 9;
    EXPECT_EQ(v.getlong(&ok), c.want) << c.name;
    EXPECT_EQ(ok != 0, c.ok) << c.name;
  }
}

// The places come back with the number. Text reports the decimals it was written with, so "12.50"
// gives 12.5 with 2 places, and a number reports its subtype. A null number reports 0 places even
// though it was set with 3.
TEST_F(FvConv, GetnumOfEachType) {
  struct numcase {
    const char* name;
    std::function<void(exfldval&)> make;
    double want;
    short dp;
    bool ok;
  };
  const std::vector<numcase> cases = {
      {"decimal text", [](exfldval& v) { settext(v, "12.50"); }, 12.5, 2, true},
      {"bad text", [](exfldval& v) { settext(v, "1x"); }, 0, 0, false},
      {"empty text", [](exfldval& v) { settext(v, ""); }, 0, 0, true},
      {"true", [](exfldval& v) { v.setbool(kBoolTrue, 0); }, 1, 0, true},
      {"number keeps its places", [](exfldval& v) { v.setnum(1.25, 3); }, 1.25, 3, true},
      {"null number", [](exfldval& v) { v.setnull(kNumber, 3); }, 0, 0, true},
      {"integer", [](exfldval& v) { v.setlong(9); }, 9, 0, true},
      {"binary", [](exfldval& v) { v.setbinary(kBinary, reinterpret_cast<const uchar*>("ab"), 2, 0); }, 1, 0, true},
  };
  for (const numcase& c : cases) {
    exfldval v;
    c.make(v);
    // No row expects -1 for the number or the places, so an output that getnum leaves unwritten
    // shows up as a mismatch.
    double x = -1;
    short dp = -1;
    uchar ok = 9;
    v.getnum(x, dp, &ok);
    EXPECT_DOUBLE_EQ(x, c.want) << c.name;
    EXPECT_EQ(dp, c.dp) << c.name;
    EXPECT_EQ(ok != 0, c.ok) << c.name;
  }
}

// A boolean has three states, and kBoolEmpty alone does not say whether the read worked: empty
// text gives it with success, "maybe" gives it with failure. Callers need the flag to tell the two
// apart. A number very close to zero, here 1e-13, counts as false, while 0.5 is true.
TEST_F(FvConv, GetboolOfEachType) {
  struct boolcase {
    const char* name;
    std::function<void(exfldval&)> make;
    short want;
    bool ok;
  };
  const std::vector<boolcase> cases = {
      {"integer 0", [](exfldval& v) { v.setlong(0); }, kBoolFalse, true},
      {"integer -5", [](exfldval& v) { v.setlong(-5); }, kBoolTrue, true},
      {"empty boolean", [](exfldval& v) { v.setempty(kBoolean, 0); }, kBoolEmpty, true},
      {"number 0", [](exfldval& v) { v.setnum(0, 2); }, kBoolFalse, true},
      {"number near 0", [](exfldval& v) { v.setnum(1e-13, 2); }, kBoolFalse, true},
      {"number 0.5", [](exfldval& v) { v.setnum(0.5, 1); }, kBoolTrue, true},
      {"text yes", [](exfldval& v) { settext(v, "Yes"); }, kBoolTrue, true},
      {"text no", [](exfldval& v) { settext(v, "no"); }, kBoolFalse, true},
      {"text 1", [](exfldval& v) { settext(v, "1"); }, kBoolTrue, true},
      {"empty text", [](exfldval& v) { settext(v, ""); }, kBoolEmpty, true},
      {"other text", [](exfldval& v) { settext(v, "maybe"); }, kBoolEmpty, false},
      {"date", [](exfldval& v) { v.setdate(date(1901, 1, 1), 0); }, kBoolTrue, true},
  };
  for (const boolcase& c : cases) {
    exfldval v;
    c.make(v);
    uchar ok = 9;
    EXPECT_EQ(v.getbool(&ok), c.want) << c.name;
    EXPECT_EQ(ok != 0, c.ok) << c.name;
  }
}

// Reading leaves an empty or null value as it was.
TEST_F(FvConv, ReadingDoesNotFillAnEmptyOrNullValue) {
  fldval v;
  // A null number still shows as zero with the places of its subtype, hence "0.00". Neither that
  // text nor the 0 read by getnum may be stored back, or the value would stop being null.
  v.setnull(kNumber, 2);
  EXPECT_EQ(text(v), "0.00");
  double x;
  short dp;
  v.getnum(x, dp);
  EXPECT_TRUE(v.isnull());
  v.setempty(kBoolean, 0);
  EXPECT_EQ(text(v), "");
  EXPECT_EQ(v.getkind(), fvEmpty);
}

// --------------------------------------------------------------- text of each type

TEST_F(FvConv, TextOfEachType) {
  fldval v;
  v.setbool(kBoolTrue, 0);
  EXPECT_EQ(text(v), "yes");
  v.setbool(kBoolFalse, 0);
  EXPECT_EQ(text(v), "no");
  v.setbool(kBoolEmpty, 0);
  EXPECT_EQ(text(v), "");

  v.setnum(3.14159, 2);
  EXPECT_EQ(text(v), "3.14");
  v.setnum(0, 2);
  str255 s;
  v.getchar(s, 1);
  EXPECT_TRUE(s.empty());  // zero shown as empty on request

  v.setlong(1234);
  EXPECT_EQ(text(v), "1234");
  // The subtype of an integer is the number of places to show. It adds decimals to the text and
  // does not scale the value: 1234 becomes "1234.00", not "12.34".
  v.setsubtype(2);
  EXPECT_EQ(text(v), "1234.00");
  v.setlong(0);
  v.getchar(s, 1);
  EXPECT_TRUE(s.empty());

  v.setdate(date(1901, 1, 2), kDate1900);
  EXPECT_EQ(text(v), "02/01/1901");
  // The subtype picks which parts are shown. The stamp also carries a date and seconds, but kTime
  // prints hours and minutes.
  v.setdate(attime(date(1901, 1, 2), 9, 5), kTime);
  EXPECT_EQ(text(v), "09:05");

  v.setbinary(kBinary, reinterpret_cast<const uchar*>("ab"), 2, 0);
  EXPECT_EQ(text(v), "");
}

TEST_F(FvConv, SignificantDigitsOfTheClientAreClampedAndUsed) {
  // The setting lives in the shared client object, so it is restored at the end. The checks in
  // between are EXPECT, which carries on after a failure, so the restoring line is still reached.
  const short saved = ownclient().getsigdigits();
  ownclient().setsigdigits(25);
  EXPECT_EQ(ownclient().getsigdigits(), 20);
  ownclient().setsigdigits(-30);
  EXPECT_EQ(ownclient().getsigdigits(), -20);
  ownclient().setsigdigits(3);
  fldval v;
  // With no fixed places the text is limited by significant digits, not decimals: 66.666... at 3
  // digits is "66.7".
  v.setnum(200.0 / 3.0, 255);
  EXPECT_EQ(text(v), "66.7");
  v.setnum(200.0 / 3.0, 4);  // fixed places ignore the setting
  EXPECT_EQ(text(v), "66.6667");
  ownclient().setsigdigits(saved);
}

TEST_F(FvConv, GetcharHeldTextForms) {
  // A plain value of long text keeps its first 255 bytes in its own string.
  fldval v;
  // This form of getchar changes a plain value. The 400 bytes become a held string of 255, and
  // bytes() afterwards finds 255, so the rest is gone from the value as well as from the returned
  // text.
  settext(v, std::string(400, 'q'));
  strxxx* s = v.getchar(static_cast<uchar>(0));
  EXPECT_EQ(s->len(), 255);
  EXPECT_EQ(v.getkind(), fvString);
  EXPECT_EQ(v.gettype(), kCharacter);
  EXPECT_EQ(bytes(v), std::string(255, 'q'));

  // A plain number becomes its text.
  v.setnum(2.5, 1);
  s = v.getchar(static_cast<uchar>(0));
  EXPECT_EQ(std::string(s->view()), "2.5");
  EXPECT_EQ(v.gettype(), kCharacter);

  // An extended number keeps its text form beside its number.
  exfldval e;
  // Here the number is not lost: the text is kept as a second form, and getnum still returns 2.5
  // afterwards.
  e.setnum(2.5, 1);
  s = e.getchar(static_cast<uchar>(0));
  EXPECT_EQ(std::string(s->view()), "2.5");
  EXPECT_TRUE(e.hasexstr());
  EXPECT_EQ(e.gettype(), kNumber);
  double x;
  short dp;
  e.getnum(x, dp);
  EXPECT_DOUBLE_EQ(x, 2.5);
  strxxx* held = nullptr;
  // Asks for a text form that is already held. It hands back the same pointer as the earlier call,
  // so the string belongs to the value and the caller must not free it.
  EXPECT_TRUE(e.getchar(held));
  EXPECT_EQ(held, s);

  // Extended text of 300 bytes in a handle is cut to its string.
  exfldval t;
  settext(t, std::string(300, 'z'));
  // Checked before getchar, because that call moves the text out of the handle into the value's
  // own string and cuts it from 300 bytes to 255.
  EXPECT_EQ(t.getkind(), fvHandle);
  s = t.getchar(static_cast<uchar>(0));
  EXPECT_EQ(t.getkind(), fvExstr);
  EXPECT_EQ(s->len(), 255);
}

TEST_F(FvConv, GetcharInASetAndIntoHandles) {
  fldval v;
  v.setlong(-15);
  uchar* p;
  int32_t n;
  hptrlock lock;
  // Asking for bytes in a given set also rewrites the value: the integer -15 becomes character
  // data in the platform set, and the pointer leads to that text.
  v.getchar(kCsetPlatform, p, n, lock, 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(p), n), "-15");
  EXPECT_EQ(v.gettype(), kCharacter);
  EXPECT_EQ(v.getcset(), kCsetPlatform);

  fldval w;
  w.setnum(1.5, 1);
  handle h;
  uchar cs = 0;
  // The number itself turns into text held in a handle, while the caller receives a separate
  // handle that it has to release.
  w.getchar(h, 1, cs, 0);
  ASSERT_FALSE(h.isnull());
  EXPECT_EQ(std::string(reinterpret_cast<char*>(h.data()), h.used()), "1.5");
  // The closing zero lies just past used(), so it is not part of the counted length.
  EXPECT_EQ(h.data()[h.used()], 0);  // a zero byte follows the text
  EXPECT_EQ(w.getkind(), fvHandle);
  h.alloc(0);  // the copy is the caller's

  // Exactly as large as the limit passed to getchar. The call copies at most that many bytes and
  // reports the count in got, so the buffer needs no room for a closing zero.
  uchar buf[2];
  int32_t got;
  fldval t;
  settext(t, "hello");
  t.getchar(2, buf, got, cs, 0);
  EXPECT_EQ(got, 2);
  EXPECT_EQ(buf[0], 'h');
  // A negative limit is taken as no room: nothing is reported as copied.
  t.getchar(-4, buf, got, cs, 0);
  EXPECT_EQ(got, 0);
}

// --------------------------------------------------------------- date formats

TEST_F(FvConv, DateFormatCodesAreDistinctAndNoneLiesInALaterOne) {
  // If an earlier code were part of a later one, a search for the first would also match inside
  // the second and split it. Codes count from 1, and an index outside the table gives an empty
  // string.
  for (short i = 1; i <= kDfCodeCount; ++i) {
    ASSERT_FALSE(dfcode(i).empty()) << i;
    for (short j = static_cast<short>(i + 1); j <= kDfCodeCount; ++j) {
      EXPECT_NE(dfcode(i).compare(dfcode(j)), 0) << i << " " << j;
      EXPECT_EQ(dfcode(j).pos(dfcode(i)), 0) << "code " << i << " inside code " << j;
    }
  }
  EXPECT_TRUE(dfcode(0).empty());
  EXPECT_TRUE(dfcode(21).empty());
}

TEST_F(FvConv, ConvdfstrCodesAndSpellsOut) {
  str80 f = fmt("%d/%m/%Y");
  // A flag of 0 packs the format, 1 spells it out again. Each % code becomes a single byte and
  // other characters stay. Then come a byte with the mask of date and time parts used and a final
  // byte 1 that marks the coded form. "%d/%m/%Y" thus goes from 8 bytes to 7: three codes, two
  // slashes, mask and mark.
  fldval::convdfstr(f, 0);
  const std::string coded(f.view());
  EXPECT_EQ(coded, std::string("\x07/\x04/\x02") + static_cast<char>(kPartDay | kPartMonth | kPartYear) + "\x01");
  fldval::convdfstr(f, 0);  // already coded: unchanged
  EXPECT_EQ(std::string(f.view()), coded);
  fldval::convdfstr(f, 1);
  EXPECT_EQ(std::string(f.view()), "%d/%m/%Y");

  // Every code sets its parts in the mask.
  struct maskcase {
    const char* format;
    uchar mask;
  };
  // The mask is the union over all codes in the format, so several codes for the same part set one
  // bit. "%I %p" gives hours alone, as the half of the day is no part of its own. A format without
  // codes still gets both closing bytes, with mask 0.
  const maskcase masks[] = {
      {"%H:%M:%S.%f", kPartHours | kPartMinutes | kPartSeconds | kPartHundredths},
      {"%I %p", kPartHours},
      {"%A %j %W %w %u %a", kPartDay | kPartMonth | kPartYear},
      {"%b %C", kPartMonth | kPartYear},
      {"text only", 0},
  };
  for (const maskcase& m : masks) {
    str80 g = fmt(m.format);
    fldval::convdfstr(g, 0);
    // Stops the test here if the string is too short, since the next lines index its last two
    // bytes. These strings count from 1, so g[g.len()] is the last byte.
    ASSERT_GE(g.len(), 2) << m.format;
    EXPECT_EQ(g[g.len()], 1) << m.format;
    EXPECT_EQ(g[static_cast<short>(g.len() - 1)], m.mask) << m.format;
  }

  // Text longer than 70 bytes is cut before the two bytes are added.
  str80 longf(std::string(80, 'x').c_str(), kCsetNative);
  fldval::convdfstr(longf, 0);
  EXPECT_EQ(longf.len(), 72);
}

TEST_F(FvConv, ClientFormatSetInTextFormIsCodedOnFirstUse) {
  str80 saved;
  ownclient().getdatefmt(1, saved);
  // Setting stores the format as spelled, and showing a value with it swaps in the coded form.
  // Code that reads the format back must therefore expect either form.
  ownclient().setdatefmt(1, fmt("%H.%M.%S"));
  str80 held;
  ownclient().getdatefmt(1, held);
  EXPECT_EQ(std::string(held.view()), "%H.%M.%S");
  fldval v;
  v.setdate(attime(date(2000, 1, 1), 7, 8, 9), kTime);
  EXPECT_EQ(text(v), "07.08.09");
  ownclient().getdatefmt(1, held);
  EXPECT_EQ(held[held.len()], 1);  // now held coded
  ownclient().setdatefmt(1, saved);
}

TEST_F(FvConv, OwnFormatOfAnExtendedValue) {
  exfldval v;
  v.setdate(date(2024, 2, 29), 0);
  // An own format takes precedence over the client's. Setting an empty one removes it, and the
  // text falls back to the client's day/month/year.
  v.setdfstr(fmt("%Y-%m-%d"));
  EXPECT_TRUE(v.hasdfstr());
  EXPECT_EQ(text(v), "2024-02-29");
  v.setdfstr(fmt(""));
  EXPECT_FALSE(v.hasdfstr());
  EXPECT_EQ(text(v), "29/02/2024");

  fldval plain;  // a plain value keeps no format
  plain.setdfstr(fmt("%Y"));
  plain.setdate(date(2024, 2, 29), 0);
  EXPECT_EQ(text(plain), "29/02/2024");
}

// --------------------------------------------------------------- dates and numbers

TEST_F(FvConv, DateAsNumberInUnitsOfItsFormat) {
  struct datecase {
    const char* format;
    datestamptype d;
    double want;
  };
  // The smallest part named in the format sets the unit. 2 January 1901 at 10:30 is 2 * 1440 + 630
  // = 3510 in minutes, and 2 * 24 + 10 = 58 in hours. Months count from 0 within the year, so
  // January 1901 is 1901 * 12. Parts larger than the format names are dropped: "%M:%S" gives 30 *
  // 60 + 15 and ignores the hour.
  const datestamptype jan2 = attime(date(1901, 1, 2), 10, 30, 15, 25);
  const datecase cases[] = {
      {"%d/%m/%Y", jan2, 2},
      {"%d/%m/%Y %H:%M", jan2, 2 * 1440 + 630},
      {"%d/%m/%Y %H", jan2, 2 * 24 + 10},
      {"%m/%Y", jan2, 1901 * 12},
      {"%Y", jan2, 1901},
      {"%H:%M:%S.%f", jan2, ((10 * 60 + 30) * 60 + 15) * 100 + 25},
      {"%M:%S", jan2, 30 * 60 + 15},
      {"%d/%m/%Y %H:%M:%S.%f", jan2, 2 * 8640000.0 + 3781525},
      {"no codes", jan2, 2},  // no parts: days
      {"%d/%m/%Y %H:%M", attime(date(1901, 1, 2), 0, 0), 2 * 1440},
  };
  for (const datecase& c : cases) {
    exfldval v;
    v.setdate(c.d, 0);
    v.setdfstr(fmt(c.format));
    double x;
    short dp;
    v.getnum(x, dp);
    EXPECT_DOUBLE_EQ(x, c.want) << c.format;
    EXPECT_EQ(v.getlong(nullptr), static_cast<int32_t>(std::lround(c.want))) << c.format;
  }
  // A time-only stamp in a date-and-time format has no day part.
  datestamptype t{};
  // Without the date flag the day contributes nothing, so one hour is 60 minutes and not 60 plus
  // some day count.
  t.hour = 1;
  t.hastime = 1;
  exfldval v;
  v.setdate(t, 0);
  v.setdfstr(fmt("%d/%m/%Y %H:%M"));
  double x;
  short dp;
  v.getnum(x, dp);
  EXPECT_DOUBLE_EQ(x, 60);
}

TEST_F(FvConv, NumberAsDateInUnitsOfItsFormat) {
  struct numcase {
    const char* format;
    double x;
    int y, mo, d, h, mi, s, hu;
    uchar hasdate, hastime, hasseconds, hashundredths;
  };
  // The reverse of the table above. Day 36526 is 1 January 2001, because the hundred years from
  // 1901 hold 36525 days, and 2.4 rounds to day 2. Division goes downwards for negatives: month -1
  // is month 12 of year -1. Day 0 is 31 December 1900, so minute -1 falls on 30 December at 23:59.
  // Bare years are held between -1000 and 9999, and numbers past the calendar, infinity included,
  // stop at its last day yet still report success.
  const numcase cases[] = {
      {"%d/%m/%Y", 1, 1901, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0},
      {"%d/%m/%Y", 36526, 2001, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0},
      {"%d/%m/%Y", 2.4, 1901, 1, 2, 0, 0, 0, 0, 1, 0, 0, 0},
      {"%d/%m/%Y %H:%M", 3510, 1901, 1, 2, 10, 30, 0, 0, 1, 1, 0, 0},
      {"%m/%Y", 1901 * 12 + 11, 1901, 12, 1, 0, 0, 0, 0, 1, 0, 0, 0},
      {"%Y", 1999, 1999, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0},
      {"%Y", 20000, 9999, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0},
      {"%Y", -5000, -1000, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0},
      {"%m/%Y", -1, -1, 12, 1, 0, 0, 0, 0, 1, 0, 0, 0},  // a month back from year 0
      // Negative times count back from midnight.
      {"%H:%M:%S.%f", -1, 0, 0, 0, 23, 59, 59, 99, 0, 1, 1, 1},
      {"%H:%M:%S.%f", -100, 0, 0, 0, 23, 59, 59, 0, 0, 1, 1, 1},
      {"%H:%M:%S.%f", -6001, 0, 0, 0, 23, 58, 59, 99, 0, 1, 1, 1},
      {"%H:%M", -1, 0, 0, 0, 23, 59, 0, 0, 0, 1, 0, 0},
      {"%H:%M", 1500, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0},  // past a day: the time of day
      // With a date part the day before midnight is the day before.
      {"%d/%m/%Y %H:%M", -1, 1900, 12, 30, 23, 59, 0, 0, 1, 1, 0, 0},
      {"%d/%m/%Y", 12e6, 9999, 12, 31, 0, 0, 0, 0, 1, 0, 0, 0},
      {"%d/%m/%Y %H:%M", 1e20, 9999, 12, 31, -1, -1, -1, -1, 1, 1, 0, 0},
      {"%d/%m/%Y", 1e300 * 1e300, 9999, 12, 31, 0, 0, 0, 0, 1, 0, 0, 0},
  };
  for (const numcase& c : cases) {
    exfldval v;
    numberwith(v, c.x, c.format);
    datestamptype d;
    uchar ok = 0;
    v.getdate(d, 0, &ok);
    EXPECT_TRUE(ok) << c.format << " " << c.x;
    EXPECT_EQ(d.hasdate, c.hasdate) << c.format << " " << c.x;
    EXPECT_EQ(d.hastime, c.hastime) << c.format << " " << c.x;
    EXPECT_EQ(d.hasseconds, c.hasseconds) << c.format << " " << c.x;
    EXPECT_EQ(d.hashundredths, c.hashundredths) << c.format << " " << c.x;
    // Date fields are compared just for rows with a date; the zeros in the time-only rows are
    // fillers.
    if (c.hasdate) {
      EXPECT_EQ(d.year, c.y) << c.format << " " << c.x;
      EXPECT_EQ(d.month, c.mo) << c.format << " " << c.x;
      EXPECT_EQ(d.day, c.d) << c.format << " " << c.x;
    }
    if (c.h < 0) continue;  // the time of a number this large is not exact
    EXPECT_EQ(d.hour, c.h) << c.format << " " << c.x;
    EXPECT_EQ(d.minute, c.mi) << c.format << " " << c.x;
    EXPECT_EQ(d.second, c.s) << c.format << " " << c.x;
    EXPECT_EQ(d.hundredths, c.hu) << c.format << " " << c.x;
  }

  // Far below the calendar the stamp is cleared.
  exfldval v;
  // The two ends differ: a number too high stops at 31 December 9999, but one this low gives a
  // stamp with no date at all.
  numberwith(v, -12e6, "%d/%m/%Y");
  datestamptype d;
  v.getdate(d, 0);
  EXPECT_EQ(d.hasdate, 0);
  EXPECT_EQ(d.year, 0);
}

TEST_F(FvConv, DayNumbersGoBothWays) {
  // Picks the days where calendar arithmetic tends to slip: both sides of day 1, the end of
  // February in 1900 (no leap year) and 2000 (a leap year), year 1, a negative year and the last
  // supported day. The number must agree with dayno and also lead back to the same date.
  const datestamptype dates[] = {date(1901, 1, 1), date(1900, 12, 31), date(1900, 3, 1),  date(2000, 2, 29),
                                 date(2000, 3, 1), date(1999, 12, 31), date(2024, 12, 31), date(1600, 1, 1),
                                 date(1, 1, 1),    date(9999, 12, 31), date(1066, 10, 14), date(-50, 6, 15)};
  for (const datestamptype& in : dates) {
    exfldval v;
    v.setdate(in, 0);
    v.setdfstr(fmt("%d/%m/%Y"));
    double x;
    short dp;
    v.getnum(x, dp);
    int32_t n;
    dayno(in, n);
    EXPECT_DOUBLE_EQ(x, n) << in.year;
    exfldval back;
    numberwith(back, x, "%d/%m/%Y");
    datestamptype out;
    back.getdate(out, 0);
    EXPECT_EQ(out.year, in.year) << n;
    EXPECT_EQ(out.month, in.month) << n;
    EXPECT_EQ(out.day, in.day) << n;
  }
}

TEST_F(FvConv, DateOfTextUsesTheRequestedFormat) {
  fldval v;
  settext(v, "02/01/1901");
  datestamptype d;
  uchar ok = 0;
  v.getdate(d, kDate1900, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(d.year, 1901);
  EXPECT_EQ(d.month, 1);
  EXPECT_EQ(d.day, 2);
  settext(v, "no date at all");
  // ok still holds the success of the first read, so this checks that a failed one clears it.
  v.getdate(d, kDate1900, &ok);
  EXPECT_FALSE(ok);
  fldval n;
  n.setnull(kDate, 0);
  n.getdate(d, 0);
  EXPECT_EQ(d.hasdate, 0);
  EXPECT_EQ(d.year, 0);
}

// --------------------------------------------------------------- conversions in place

TEST_F(FvConv, ConvResults) {
  // Each row gives the requested type and subtype, then what the value must be afterwards. A
  // subtype of 255 leaves the choice to conv.
  struct convcase {
    const char* name;
    std::function<void(exfldval&)> make;
    ffttype to;
    short sub;
    bool ok;
    ffttype type;
    short subtype;
    fvkind kind;
    std::string shown;
  };
  const auto binary = [](exfldval& v) { v.setbinary(kBinary, reinterpret_cast<const uchar*>("xy"), 2, 0); };
  // Whole-number text becomes kInteger unless places are asked for, and decimal text takes the
  // places it was written with. An integer sent to kNumber stays kInteger and takes the new
  // subtype: 7 with 3 places shows "7.000". Failed text conversions still change the value, so
  // "x1" ends as the number 0, while binary refused as a list stays binary. Null stays null under
  // its new type, and a value without type stays empty; emptied text sent to kNumber, however,
  // becomes a real 0.
  const std::vector<convcase> cases = {
      {"picture of binary", binary, kPicture, 255, true, kBinary, 0, fvHandle, ""},
      {"picture of integer", [](exfldval& v) { v.setlong(5); }, kPicture, 255, true, kPicture, 0, fvEmpty, ""},
      {"none", [](exfldval& v) { v.setlong(5); }, fftNone, 255, true, kInteger, 0, fvInline, "5"},
      {"integer text", [](exfldval& v) { settext(v, "12"); }, kNumber, 255, true, kInteger, 0, fvInline, "12"},
      {"integer text as 0dp", [](exfldval& v) { settext(v, "12"); }, kNumber, 0, true, kInteger, 0, fvInline, "12"},
      {"text with places", [](exfldval& v) { settext(v, "12"); }, kNumber, 2, true, kNumber, 2, fvInline, "12.00"},
      {"decimal text", [](exfldval& v) { settext(v, "1.50"); }, kNumber, 255, true, kNumber, 2, fvInline, "1.50"},
      {"text with 32 decimals", [](exfldval& v) { settext(v, "0.50000000000000000000000000000000"); }, kNumber, 255,
       true, kNumber, kFloatdp, fvInline, "0.5"},
      {"bad number text", [](exfldval& v) { settext(v, "x1"); }, kNumber, 255, false, kNumber, 0, fvInline, "0"},
      {"empty text to number", [](exfldval& v) { settext(v, ""); }, kNumber, 255, true, kInteger, 0, fvInline, "0"},
      {"emptied text to number", [](exfldval& v) { v.setempty(kCharacter, 0); }, kNumber, 255, true, kInteger, 0,
       fvInline, "0"},
      {"emptied text as 0dp", [](exfldval& v) { v.setempty(kCharacter, 3); }, kNumber, 0, true, kInteger, 0, fvInline,
       "0"},
      {"emptied text with places", [](exfldval& v) { v.setempty(kCharacter, 0); }, kNumber, 2, true, kNumber, 2,
       fvInline, "0.00"},
      {"emptied text floating", [](exfldval& v) { v.setempty(kCharacter, 0); }, kNumber, kFloatdp, true, kNumber,
       kFloatdp, fvInline, "0"},
      {"boolean to number", [](exfldval& v) { v.setbool(kBoolTrue, 0); }, kNumber, 2, true, kInteger, 0, fvInline,
       "1"},
      {"integer to number", [](exfldval& v) { v.setlong(7); }, kNumber, 3, true, kInteger, 3, fvInline, "7.000"},
      {"none to number", [](exfldval& v) { v = qnil; }, kNumber, 255, true, kInteger, 0, fvEmpty, "0"},
      {"bad integer text", [](exfldval& v) { settext(v, "x"); }, kInteger, 255, false, kInteger, 0, fvInline, "0"},
      {"number to integer", [](exfldval& v) { v.setnum(2.5, 1); }, kSequence, 2, true, kInteger, 2, fvInline,
       "3.00"},
      {"yes to boolean", [](exfldval& v) { settext(v, "yes"); }, kBoolean, 255, true, kBoolean, 0, fvInline, "yes"},
      {"bad boolean text", [](exfldval& v) { settext(v, "hmm"); }, kBoolean, 255, false, kBoolean, 0, fvInline, ""},
      {"boolean keeps", [](exfldval& v) { v.setbool(kBoolTrue, 0); }, kBoolean, 255, true, kBoolean, 0, fvInline,
       "yes"},
      {"text to date", [](exfldval& v) { settext(v, "02/01/1901"); }, kDate, 0, true, kDate, 0, fvInline,
       "02/01/1901"},
      {"number to date", [](exfldval& v) { v.setlong(2); }, kDate, 0, true, kDate, 0, fvInline, "02/01/1901"},
      {"none to date", [](exfldval& v) { v = qnil; }, kDate, 255, true, kDate, 4, fvEmpty, ""},
      {"number to text", [](exfldval& v) { v.setnum(1.5, 1); }, kCharacter, 1, true, kCharacter, 1, fvExstr, "1.5"},
      {"binary to text", binary, kCharacter, 255, true, kCharacter, 0, fvHandle, "xy"},
      {"none to text", [](exfldval& v) { v = qnil; }, kCharacter, 255, true, kCharacter, 0, fvEmpty, ""},
      {"null takes the type", [](exfldval& v) { v.setnull(kInteger, 0); }, kNumber, 255, true, kNumber, 0, fvNull,
       "0"},
      {"null date", [](exfldval& v) { v.setnull(kInteger, 0); }, kDate, 255, true, kDate, 4, fvNull, ""},
      {"integer to list", [](exfldval& v) { v.setlong(1); }, kList, 1, true, kList, 1, fvEmpty, ""},
      {"binary to list", binary, kList, 0, false, kBinary, 0, fvHandle, ""},
      {"other type", [](exfldval& v) { v.setlong(1); }, kRow, 255, true, kRow, 0, fvEmpty, ""},
  };
  for (const convcase& c : cases) {
    exfldval v;
    c.make(v);
    EXPECT_EQ(v.conv(c.to, c.sub), c.ok) << c.name;
    EXPECT_EQ(v.gettype(), c.type) << c.name;
    EXPECT_EQ(v.getsubtype(), c.subtype) << c.name;
    EXPECT_EQ(v.getkind(), c.kind) << c.name;
    if (c.type != kBinary) {
      EXPECT_EQ(text(v), c.shown) << c.name;
    }
  }
}

TEST_F(FvConv, BinaryRelabelledAsTextKeepsItsBytes) {
  fldval v;
  // The zero byte in the middle shows that the change of type goes by the stored length and does
  // not stop at the end of a C string.
  v.setbinary(kBinary, reinterpret_cast<const uchar*>("xy\0z"), 4, 0);
  EXPECT_TRUE(v.conv(kCharacter, 255));
  EXPECT_EQ(bytes(v), std::string("xy\0z", 4));
}

TEST_F(FvConv, ExtendedTextFormBecomesTheText) {
  exfldval v;
  v.setlong(5);
  // The text form differs from the number on purpose: the result has to be "five", not "5", and it
  // keeps the set of that text form, not the native one.
  v.setexstr(str80("five", kCsetPlatform));
  EXPECT_TRUE(v.ctoCharacter(255, 0));
  EXPECT_EQ(v.gettype(), kCharacter);
  EXPECT_EQ(v.getkind(), fvExstr);
  EXPECT_EQ(v.getcset(), kCsetPlatform);
  EXPECT_EQ(bytes(v), "five");
}

TEST_F(FvConv, TextChangesItsSet) {
  fldval v;
  settext(v, "abc\x8E", kCsetPlatform);
  EXPECT_TRUE(v.ctoCharacterWithCset(kCsetNative, 0));
  EXPECT_EQ(v.getcset(), kCsetNative);
  // The byte above 127 has to map to a single byte in the native set, so the length stays at four.
  EXPECT_EQ(bytes(v).size(), 4u);

  // Borrowed text is copied before it is converted: the lender keeps its set.
  str80 lent("xyz", kCsetPlatform);
  fldval b;
  // The value keeps a pointer to lent and no copy, so lent has to outlive it, and converting in
  // place would change the lender's string too.
  b.setcharptr(lent, 0);
  EXPECT_TRUE(b.ctoCharacterWithCset(kCsetNative, 0));
  EXPECT_EQ(lent.cset(), kCsetPlatform);
  EXPECT_EQ(b.getcset(), kCsetNative);
  EXPECT_EQ(bytes(b), "xyz");

  // Binary bytes are taken to be in the set asked for.
  fldval bin;
  bin.setbinary(kBinary, reinterpret_cast<const uchar*>("ab"), 2, 0);
  EXPECT_TRUE(bin.ctoCharacterWithCset(kCsetNeutral, 0));
  EXPECT_EQ(bin.getcset(), kCsetNeutral);
}

TEST_F(FvConv, ExtendedCtonumber) {
  struct numcase {
    const char* text;
    bool ok;
    ffttype type;
    short subtype;
    double x;
  };
  // ctonumber works from the text form and drops it afterwards. Whole and empty text become an
  // integer. Anything else ends with subtype 24, whatever decimals were written, whereas conv
  // counts them. Bad text leaves the number 0 and reports failure.
  const numcase cases[] = {
      {"42", true, kInteger, 0, 42}, {"7", true, kInteger, 0, 7},       {"", true, kInteger, 0, 0},
      {"4.5", true, kNumber, 24, 4.5}, {"x1", false, kNumber, 24, 0},
  };
  for (const numcase& c : cases) {
    exfldval v;
    v.setexstr(str80(c.text, kCsetNative));
    EXPECT_EQ(v.ctonumber(), c.ok) << c.text;
    EXPECT_EQ(v.gettype(), c.type) << c.text;
    EXPECT_EQ(v.getsubtype(), c.subtype) << c.text;
    EXPECT_FALSE(v.hasexstr()) << c.text;
    double x;
    short dp;
    v.getnum(x, dp);
    EXPECT_DOUBLE_EQ(x, c.x) << c.text;
  }
}

// --------------------------------------------------------------- display text

TEST_F(FvConv, FvaltextOfLongTextEndsWithItsLength) {
  fldval v;
  settext(v, std::string(300, 'a'));
  str255 out;
  uchar cut = 0;
  int32_t full = 0;
  // The note on the length counts towards the limit: "  (300 chars)" takes 13 of the 50 bytes,
  // which leaves 37 for the text itself.
  v.fvaltext(50, out, cut, &full);
  EXPECT_TRUE(cut);
  EXPECT_EQ(full, 300);
  EXPECT_EQ(out.len(), 50);
  const std::string s(out.view());
  EXPECT_EQ(s.substr(s.size() - 13), "  (300 chars)");
  EXPECT_EQ(s.substr(0, 37), std::string(37, 'a'));

  // A short output string still shows the length.
  str80 small;
  // Here the capacity of the output string, not the limit of 1000, decides where the text is cut,
  // and room for the note is still set aside.
  v.fvaltext(1000, small, cut, &full);
  const std::string t(small.view());
  EXPECT_EQ(t.substr(t.size() - 13), "  (300 chars)");
}

TEST_F(FvConv, FvaltextOfEachKindOfValue) {
  struct showcase {
    const char* name;
    std::function<void(fldval&)> make;
    short max;
    std::string want;
    bool cut;
    int32_t full;
  };
  // The cut flag means that the display is not the whole value as stored, so it is also set when a
  // tab is shown as a space. The full length is given for text and is -1 for other types and for
  // null. The note is never shortened: with a limit of 3, "123456" gives way entirely to "  (6
  // chars)", which is longer than the limit.
  const std::vector<showcase> cases = {
      {"short text", [](fldval& v) { settext(v, "abc"); }, 50, "abc", false, 3},
      {"control bytes", [](fldval& v) { settext(v, "a\tb"); }, 50, "a b", true, 3},
      {"null", [](fldval& v) { v.setnull(kCharacter, 0); }, 50, "(null)", false, -1},
      {"one byte", [](fldval& v) { v.setbinary(kBinary, reinterpret_cast<const uchar*>("z"), 1, 0); }, 50,
       "(1 byte)", true, -1},
      {"bytes", [](fldval& v) { v.setbinary(kPicture, reinterpret_cast<const uchar*>("abcde"), 5, 0); }, 50,
       "(5 bytes)", true, -1},
      {"empty boolean", [](fldval& v) { v.setempty(kBoolean, 0); }, 50, "(empty)", false, -1},
      {"empty text", [](fldval& v) { settext(v, ""); }, 50, "(empty)", false, 0},
      {"integer", [](fldval& v) { v.setlong(-12); }, 50, "-12", false, -1},
      {"integer cut", [](fldval& v) { v.setlong(123456); }, 3, "  (6 chars)", true, -1},
      {"date not shown", [](fldval& v) {
         // An hour without a date. The value is not empty, so it must not be reported as
         // "(empty)", and the flag says that something was left out.
         datestamptype t{};
         t.hour = 5;
         t.hastime = 1;
         v.setdate(t, 0);
       },
       50, "(not shown)", true, -1},
  };
  for (const showcase& c : cases) {
    fldval v;
    c.make(v);
    str255 out;
    // Neither 9 nor 99 is a result any row expects of fvaltext, so the length check fails if the
    // call leaves full untouched.
    uchar cut = 9;
    int32_t full = 99;
    v.fvaltext(c.max, out, cut, &full);
    EXPECT_EQ(std::string(out.view()), c.want) << c.name;
    EXPECT_EQ(cut != 0, c.cut) << c.name;
    EXPECT_EQ(full, c.full) << c.name;
  }
}

}  // namespace
