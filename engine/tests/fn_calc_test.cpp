// The annuity functions and the list cell and total functions, through
// tokenised text evaluated at a location with variables.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>
#include <string>

#include "core/data/lsttype.h"
#include "core/iface/dmvars.h"
#include "core/text/dates.h"
#include "data/dfengine.h"
#include "engine/calc/calcrec.h"
#include "server/rtask.h"
#include "tokfixture.h"

namespace {

class FnCalc : public TokFixture {
 protected:
  void SetUp() override {
    TokFixture::SetUp();
    initcalc();  // the switch letters of the justify function
  }
  // Evaluates a calculation text; the error in err.
  exfldval eval(const std::string& text, int16_t* err = nullptr) {
    const bytes b = tok(kTokCalc, text);
    exfldval out;
    const int16_t e = evalcalc(&trans, loc, kTokCalc, b.data(), static_cast<int32_t>(b.size()), 127, 255, out);
    if (err) *err = e;
    else EXPECT_EQ(e, 0) << text;
    return out;
  }
  // The text of a calculation's result.
  std::string text(const std::string& call) {
    exfldval v = eval(call);
    str255 s;
    v.getchar(s, 0);
    return std::string(s.view());
  }
  double num(const std::string& text) {
    exfldval v = eval(text);
    double x = 0;
    short dp = 0;
    v.getnum(x, dp);
    return x;
  }
  void sethash(int16_t column, double x) {
    fldfnxn ref;
    ref.set(loc, kFnHash, column);
    fldval v;
    v.setnum(x, 24);
    ASSERT_EQ(vtPutfval(ref, v, 1), 0);
  }
  tqtrans trans;
};

TEST_F(FnCalc, AnnuitySolvesForTheMarkedQuantity) {
  struct row {
    const char* text;
    double expect;
    double tolerance;
  } rows[] = {
      // Present value of 12 payments of -100 at no interest.
      {"annuity(0,12,-100,'?',0)", 1200, 1e-9},
      // A loan of 1000 at 1% over 12 periods: the payment, the interest and
      // the principal of the first payment.
      {"annuity(0.01,12,'?',1000,0)", -88.848788, 1e-6},
      {"annuity(0.01,12,'?\?',1000,0,1)", -10, 1e-9},
      {"annuity(0.01,12,'?\?\?',1000,0,1)", -78.848788, 1e-6},
      // Payments in advance are smaller by the factor 1 + r.
      {"annuitydue(0.01,12,'?',1000,0)", -88.848788 / 1.01, 1e-6},
      // Future value of saving 100 a period for 10 periods at 5%.
      {"annuity(0.05,10,-100,0,'?')", 1257.789254, 1e-6},
      {"annuity(0,10,-100,50,'?')", 950, 1e-9},
      // Periods: paying 88.85 a period takes 12 periods; a negative count
      // is 0; at no interest -(f+v)/p.
      {"annuity(0.01,'?',-88.848788,1000,0)", 12, 0},
      {"annuity(0.01,'?',100,1000,0)", 0, 0},
      {"annuity(0,'?',-100,1000,0)", 10, 0},
      // Nothing marked gives 0; the last marked one counts.
      {"annuity(0.01,12,-100,1000,0)", 0, 0},
      {"annuity(0,'?',-100,'?',0)", 100, 1e-9},  // the periods, unmarked now, count as 1
      // Periods are held to 1..30000, the period to 1..n.
      {"annuity(0,0,-100,'?',0)", 100, 1e-9},
      {"annuity(0.01,12,'?\?',1000,0,99)", -88.848788 - (-88.848788 - (-0.879691)), 1e-3},
      // Impossible results are limited.
      {"annuity(0,'?',0,-1000,0)", 1e100, 0},
      {"annuity(0,'?',0,1000,0)", 0, 0},
      {"annuity(-2,12,'?',1000,50)", -50 * 1e100 < -1e100 ? -1e100 : -5e101, 0},
  };
  for (const row& r : rows) {
    const double x = num(r.text);
    if (r.tolerance == 0)
      EXPECT_EQ(x, r.expect) << r.text;
    else
      EXPECT_NEAR(x, r.expect, r.tolerance) << r.text;
  }
  exfldval v = eval("annuity(0,12,-100,'?',0)");
  EXPECT_EQ(v.gettype(), kNumber);
  EXPECT_EQ(v.getsubtype(), 24);
}

TEST_F(FnCalc, AnnuityRateStartsFromTheClientsGuess) {
  // With a guess of 0 both points are 0: the answer is 0 at once.
  sethash(116, 0);
  {
    fldfnxn ref;
    ref.set(loc, kFnHash, 116);
    fldval v;
    ASSERT_EQ(vtGetfval(ref, kNumber, 24, v), 0);
    double x = 1;
    short dp = 0;
    v.getnum(x, dp);
    ASSERT_EQ(x, 0);
  }
  EXPECT_EQ(num("annuity('?',12,-88.848788,1000,0)"), 0);
  sethash(116, 0.05);
  EXPECT_NEAR(num("annuity('?',12,-88.848788,1000,0)"), 0.01, 1e-6);
  EXPECT_NEAR(num("annuitydue('?',12,-88.848788/1.01,1000,0)"), 0.01, 1e-6);
}

TEST_F(FnCalc, StyleEscapesCarryTheirValuesInHex) {
  auto style = [&](const std::string& call) {
    exfldval v = eval(call);
    str255 s;
    v.getchar(s, 0);
    return std::string(s.view());
  };
  EXPECT_EQ(style("style(kEscStyle,255)"), std::string("\x1b\x02") + "000000FF#");
  // The code that carries two values writes zeros for a missing second.
  const std::string twelve = style("style(kEscPenMove,1)");
  ASSERT_EQ(twelve.size(), 20u);
  EXPECT_EQ(twelve.substr(2), "00000001#00000000#");
  // A value that names no style constant gives an empty text.
  EXPECT_EQ(style("style(99,255)"), "");
  EXPECT_EQ(style("style('nostyle',255)"), "");
}

TEST_F(FnCalc, FormatAppliesADisplayFormatOfTheValuesKind) {
  auto format = [&](const std::string& call) {
    exfldval v = eval(call);
    EXPECT_EQ(v.gettype(), kCharacter) << call;
    str255 s;
    v.getchar(s, 0);
    return std::string(s.view());
  };
  // Zero is not formatted by a number format: shown empty.
  EXPECT_EQ(format("format('0.00',0)"), "");
  EXPECT_EQ(format("format('0.00',2.5)"), "2.50");
  // A value of no format kind shows its plain text.
  EXPECT_EQ(format("format('0.00','abc')"), "abc");
  // A number the format cannot show keeps its plain text, as it does with a
  // format that is not valid; one just below the limit is formatted.
  struct unshown {
    const char* call;
    const char* want;
  } rows[] = {
      {"format('0',pow(10,100))", "1.00000000000000e100"},
      {"format('0.00',0-pow(10,100))", "-1.00000000000000e100"},
      {"format('0%',pow(10,99))", "1.00000000000000e99"},
      {"format('0.00E+',5.5)", "5.5"},
      {"format('0.0E+00',pow(10,99))", "1.0E+99"},
  };
  for (const unshown& r : rows) EXPECT_EQ(format(r.call), r.want) << r.call;
}

// Letters of the switches: R right, C centre, N number (decimals follow),
// E floating, B boolean, D date, T date with time, P pad (character
// follows), M template, L lower, U upper, Z zero empty, A parentheses, S
// thousands, + plus, K cut, F sign after, W words, Q pound, $ dollar, J
// left, V null text.
TEST_F(FnCalc, JustifyLaysOutEachPair) {
  auto just = [&](const std::string& call) {
    int16_t err = 0;
    exfldval v = eval(call, &err);
    EXPECT_EQ(err, 0) << call;
    str255 s;
    v.getchar(s, 0);
    return std::string(s.view());
  };
  struct row {
    const char* call;
    const char* expect;
  } rows[] = {
      {"justify('abc',-5)", "  abc"},
      {"justify('abc',5)", "abc  "},
      {"justify('abcdef',3)", "abcdef"},
      {"justify('abc','10CP*')", "***abc****"},
      {"justify('abc','6R')", "   abc"},
      {"justify('abcde','2K')", "ab"},
      {"justify('abcde','2')", "abcde"},
      {"justify('abcde','K')", ""},
      {"justify(1234567.891,'N2S')", "1,234,567.89"},
      {"justify(-1234567.891,'N2SA')", "(1,234,567.89)"},
      {"justify(-12.5,'N1F')", "12.5-"},
      {"justify(12.5,'N1+')", "+12.5"},
      {"justify(12.5,'N1F+')", "12.5+"},
      {"justify(12.5,'N2$')", "$12.50"},
      {"justify(0,'N2Z')", ""},
      {"justify('hello world','U')", "HELLO WORLD"},
      {"justify('HELLO World','L')", "hello world"},
      {"justify('hello world','W')", "Hello World"},
      {"justify('abc','M<X>')", "<abc>"},
      {"justify('abc','Mid: ')", "id: abc"},
      {"justify('a',3,'b',-3)", "a    b"},
      {"justify('ab','4J','cd','4R')", "ab    cd"},
  };
  for (const row& r : rows) EXPECT_EQ(just(r.call), r.expect) << r.call;

  int16_t err = 0;
  eval("justify('abc','1000001')", &err);
  EXPECT_EQ(err, kErrCalcWidth);
  eval("justify('abc',-1000001)", &err);
  EXPECT_EQ(err, kErrCalcWidth);
  // A width of a million is allowed.
  EXPECT_EQ(just("justify('abc','1000000K')").size(), 255u);  // the first 255 characters read back
}

// An empty text literal carries no character set yet; the blanks, pad
// characters and template laid around it must still join other text.
TEST_F(FnCalc, JustifiedEmptyTextJoinsOtherText) {
  struct row {
    const char* call;
    const char* expect;
  } rows[] = {
      {"concat(justify('',3),'x')", "   x"},
      {"concat('<',justify('','4P-'),'>')", "<---->"},
      {"concat(justify('','M[X]'),'!')", "[]!"},
      {"concat(justify('',-2),justify('a',2))", "  a "},
  };
  for (const row& r : rows) EXPECT_EQ(text(r.call), r.expect) << r.call;
}

class FnList : public FnCalc {
 protected:
  void SetUp() override {
    FnCalc::SetUp();
    // The list lives in the local variable lst; it is built in place.
    short err = 0;
    auto* fresh = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
    ASSERT_EQ(err, 0);
    fldval lv;
    lv.setlist(fresh, 1, 0);
    fldfnxn ref;
    ref.set(loc, kFnLocalVar, 6);  // lst
    ASSERT_EQ(vtPutfval(ref, lv, 0), 0);
    fldval* held = nullptr;
    ASSERT_TRUE(vtGetfvalp(ref, held, 1));
    list = held->getlist(0, 1, 0);
    ASSERT_NE(list, nullptr);
    addcol(1, kInteger);    // a
    addcol(3, kCharacter);  // x
    const char* texts[] = {"1.5", "2.25", "x"};
    for (int k = 0; k < 3; ++k) {
      int32_t line = 0;
      ASSERT_EQ(list->insline(line), 0);
      fldval v;
      v.setlong((k + 1) * 10);
      list->putcval(line, 1, v);
      v.setchar(s255(texts[k]), 0);
      list->putcval(line, 2, v);
    }
    list->setcurline(2);
  }
  void TearDown() override {
    threadDMvars::current().curlist = fldfnxn();
    FnCalc::TearDown();
  }
  // A column bound to local variable n.
  void addcol(int16_t n, ffttype type) {
    fldfnxn ref;
    ref.set(loc, kFnLocalVar, n);
    finfotype info;
    info.type = type;
    info.length = type == kCharacter ? 30 : 0;
    short col = 0;
    ASSERT_EQ(list->addcol(col, ref, info, nullptr, nullptr, 0), 0);
  }
  lsttype* list = nullptr;
};

// The pseudo-columns of the list's properties (#LN the line count,
// #SELECTED the selection); columns of a file class's fields are read in
// the data command tests, over real records.
TEST_F(FnList, CellReadsFromTheNamedOrCurrentList) {
  EXPECT_EQ(num("cell(lst,#LN,b)"), 3);
  // With fewer than three parameters the first is the column: the list is
  // the current one, and without a current list nothing is read.
  EXPECT_EQ(num("cell(lst,#LN)"), 0);
  EXPECT_EQ(num("cell(#LN)"), 0);
  threadDMvars::current().curlist.set(loc, kFnLocalVar, 6);
  EXPECT_EQ(num("cell(#LN)"), 3);
  // A number that names no hash list means the current list too.
  EXPECT_EQ(num("cell(9,#LN,b)"), 3);
  // A column the list does not have gives the integer 0.
  exfldval v = eval("cell(lst,grand,b)");
  EXPECT_EQ(v.gettype(), kInteger);
  EXPECT_EQ(v.getlong(), 0);
}

TEST_F(FnList, TotalCountsSelectedLines) {
  EXPECT_EQ(num("total(lst,#SELECTED)"), 0);
  list->selline(1, 1, 0);
  list->selline(3, 1, 0);
  exfldval t = eval("total(lst,#SELECTED)");
  EXPECT_EQ(t.gettype(), kInteger);
  EXPECT_EQ(t.getlong(), 2);
  // The current list when the list is left out.
  EXPECT_EQ(num("total(#SELECTED)"), 0);
  threadDMvars::current().curlist.set(loc, kFnLocalVar, 6);
  EXPECT_EQ(num("total(#SELECTED)"), 2);
  // Another pseudo-column, or a column the list lacks, gives the integer 0.
  EXPECT_EQ(num("total(lst,#LN)"), 0);
  t = eval("total(lst,grand)");
  EXPECT_EQ(t.gettype(), kInteger);
  EXPECT_EQ(t.getlong(), 0);
}

class FnDate : public FnCalc {
 protected:
  void SetUp() override {
    FnCalc::SetUp();
    dv = addvar(127, "d", kDate);
  }
  // Puts a date into the date variable d.
  void setdate(int y, int m, int d) {
    datestamptype s{};
    s.year = static_cast<int16_t>(y);
    s.month = static_cast<int8_t>(m);
    s.day = static_cast<int8_t>(d);
    s.hasdate = 1;
    fldval v;
    v.setdate(s, 1);
    fldfnxn ref;
    ref.set(loc, kFnLocalVar, dv);
    ASSERT_EQ(vtPutfval(ref, v, 1), 0);
  }
  short dv = 0;
  // The number and the text a part function gives.
  std::pair<int32_t, std::string> part(const std::string& call) {
    exfldval v = eval(call);
    EXPECT_EQ(v.gettype(), kInteger) << call;
    const int32_t n = v.getlong();
    str255 s;
    v.getchar(s, 0);
    return {n, std::string(s.view())};
  }
  datestamptype dateof(const std::string& call) {
    exfldval v = eval(call);
    datestamptype d;
    v.getdate(d, 1);
    return d;
  }
};

TEST_F(FnDate, PartsOfADateCarryTheirText) {
  struct row {
    int y, m, d;
    const char* call;
    int32_t n;
    const char* shown;
  } rows[] = {
      {2024, 3, 2, "day(d)", 2, "2nd"},
      {2024, 3, 21, "day(d)", 21, "21st"},
      {2024, 3, 11, "day(d)", 11, "11th"},  // not listed: the default suffix
      {2024, 3, 1, "day(d)", 1, "1st"},
      {2024, 3, 1, "month(d)", 3, "March"},
      {2005, 3, 1, "year2(d)", 5, "05"},
      {2000, 3, 1, "year2(d)", 0, "00"},
      {12, 3, 1, "year(d)", 12, "0012"},
      {2024, 3, 1, "year(d)", 2024, "2024"},
      {1901, 1, 1, "weekday(d)", 2, "Tuesday"},
      {2026, 12, 17, "weekday(d)", 4, "Thursday"},
      {2026, 12, 20, "weekday(d)", 7, "Sunday"},
  };
  for (const row& r : rows) {
    setdate(r.y, r.m, r.d);
    const auto got = part(r.call);
    EXPECT_EQ(got.first, r.n) << r.call << " " << r.y;
    EXPECT_EQ(got.second, r.shown) << r.call << " " << r.y;
  }
  // Without a date part: 0 and an empty text.
  fldfnxn ref;
  ref.set(loc, kFnLocalVar, dv);
  fldval none;
  none.setempty(kDate, 1);
  ASSERT_EQ(vtPutfval(ref, none, 1), 0);
  EXPECT_EQ(part("day(d)"), (std::pair<int32_t, std::string>{0, ""}));
}

TEST_F(FnDate, AddingMonthsKeepsTheDayInTheMonthAndTheRange) {
  struct row {
    int y, m, d;
    const char* call;
    int ey, em, ed;
  } rows[] = {
      {2024, 1, 31, "addmonths(d,1)", 2024, 2, 29},
      {2023, 1, 31, "addmonths(d,1)", 2023, 2, 28},
      {2023, 11, 15, "addmonths(d,3)", 2024, 2, 15},
      {2023, 3, 15, "addmonths(d,-15)", 2021, 12, 15},
      {0, 1, 10, "addmonths(d,-1)", 0, 1, 1},
      {2023, 3, 15, "addmonths(d,1000000)", 9999, 12, 31},
  };
  for (const row& r : rows) {
    setdate(r.y, r.m, r.d);
    const datestamptype d = dateof(r.call);
    EXPECT_EQ(d.year, r.ey) << r.call << " " << r.y << "-" << r.m;
    EXPECT_EQ(d.month, r.em) << r.call << " " << r.y << "-" << r.m;
    EXPECT_EQ(d.day, r.ed) << r.call << " " << r.y << "-" << r.m;
  }
}

TEST_F(FnDate, TextBecomesADateByAFormat) {
  const datestamptype d = dateof("date('17.12.2026','%d.%m.%Y')");
  EXPECT_TRUE(d.hasdate);
  EXPECT_EQ(d.year, 2026);
  EXPECT_EQ(d.month, 12);
  EXPECT_EQ(d.day, 17);
  exfldval v = eval("date('17.12.2026','%d.%m.%Y')");
  EXPECT_EQ(v.gettype(), kDate);
}

// A time whose hour or minute is out of range is no time: an empty date,
// not the numbers given to other parts (25:00 is not 00:25).
TEST_F(FnDate, TimeOutOfRangeIsNoTime) {
  for (const char* call : {"time('25:00','%H:%M')", "time('10:75','%H:%M')", "time('24:00','%H:%M')"}) {
    const datestamptype d = dateof(call);
    EXPECT_FALSE(d.hastime) << call;
    EXPECT_EQ(d.hour, 0) << call;
    EXPECT_EQ(d.minute, 0) << call;
  }
  const datestamptype ok = dateof("time('23:59','%H:%M')");
  EXPECT_TRUE(ok.hastime);
  EXPECT_EQ(ok.hour, 23);
  EXPECT_EQ(ok.minute, 59);
}

// A date that carries a format of its own is formatted from its date,
// not from its text read back by the default format.
TEST_F(FnDate, FormatShowsADateInItsOwnFormatCorrectly) {
  struct row {
    const char* call;
    const char* expect;
  } rows[] = {
      {"format('%d %B',date('2024-02-03','%Y-%m-%d'))", "3 February"},
      {"format('%Y/%m/%d',date('15.06.1999','%d.%m.%Y'))", "1999/06/15"},
      {"format('%H.%M',time('12:34','%H:%M'))", "12.34"},
  };
  for (const row& r : rows) EXPECT_EQ(text(r.call), r.expect) << r.call;
  setdate(2026, 12, 17);
  EXPECT_EQ(text("format('%d.%m.%Y',d)"), "17.12.2026");
}

TEST_F(FnDate, TimeZoneRequestsNeedAWebServiceServer) {
  for (const char* call : {"toutc(d)", "fromutc(d)", "tzrequest1(d)"}) {
    int16_t err = 0;
    eval(call, &err);
    EXPECT_EQ(err, kErrCalcNoWebServer) << call;
  }
}

class FnEnv : public FnCalc {
 protected:
  void SetUp() override {
    FnCalc::SetUp();
    msg = addvar(127, "msg", kBinary);
  }
  void setmsg(const std::vector<uchar>& bytes) {
    fldval v;
    v.setbinary(kBinary, bytes.data(), static_cast<int32_t>(bytes.size()), 0);
    fldfnxn ref;
    ref.set(loc, kFnLocalVar, msg);
    ASSERT_EQ(vtPutfval(ref, v, 0), 0);
  }
  short msg = 0;
};

TEST_F(FnEnv, EnvironmentVariablesAreReadSetAndListed) {
  ::unsetenv("ZEMRA_TEST_A");
  exfldval v = eval("getenv('ZEMRA_TEST_A')");
  EXPECT_EQ(v.gettype(), kCharacter);
  str255 s;
  v.getchar(s, 0);
  EXPECT_EQ(std::string(s.view()), "");
  EXPECT_EQ(num("setenv('ZEMRA_TEST_A','one two')"), 1);
  v = eval("getenv('ZEMRA_TEST_A')");
  v.getchar(s, 0);
  EXPECT_EQ(std::string(s.view()), "one two");
  // A name the system cannot hold is refused.
  EXPECT_EQ(num("setenv('','x')"), 0);
  EXPECT_EQ(num("setenv('A=B','x')"), 0);

  ::setenv("ZEMRA_TEST_B", "2", 1);
  exfldval l = eval("envlist()");
  lsttype* list = l.getlist(0, 1, 0);
  ASSERT_NE(list, nullptr);
  std::vector<std::string> names;
  for (int32_t i = 1; i <= list->linecnt(); i++) {
    fldval c;
    list->getcval(i, 1, kCharacter, 0, c);
    str255 n;
    c.getchar(n, 0);
    names.emplace_back(n.view());
    if (names.back() == "ZEMRA_TEST_B") {
      list->getcval(i, 2, kCharacter, 0, c);
      c.getchar(n, 0);
      EXPECT_EQ(std::string(n.view()), "2");
    }
  }
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_NE(std::find(names.begin(), names.end(), "ZEMRA_TEST_A"), names.end());
  ::unsetenv("ZEMRA_TEST_A");
  ::unsetenv("ZEMRA_TEST_B");
}

TEST_F(FnEnv, WebMessagesAreCheckedBeforeTheyArePassedOn) {
  auto message = [](int32_t length, const char* magic, int version, int namelen, int extra) {
    std::vector<uchar> m;
    auto be32 = [&](uint32_t x) {
      for (int k = 3; k >= 0; --k) m.push_back(static_cast<uchar>(x >> (8 * k)));
    };
    be32(0);
    for (int k = 0; k < 10; ++k) m.push_back(static_cast<uchar>(magic[k]));
    m.push_back(0);
    m.push_back(static_cast<uchar>(version));
    m.push_back(0);
    m.push_back(7);   // kind
    be32(42);         // identifier
    m.push_back(static_cast<uchar>(namelen));
    for (int k = 0; k < namelen + extra; ++k) m.push_back('n');
    const uint32_t n = length < 0 ? static_cast<uint32_t>(m.size()) : static_cast<uint32_t>(length);
    for (int k = 0; k < 4; ++k) m[static_cast<size_t>(k)] = static_cast<uchar>(n >> (8 * (3 - k)));
    return m;
  };
  struct row {
    std::vector<uchar> bytes;
    int32_t result;  // the integer result, or -1 when passed on
  } rows[] = {
      {std::vector<uchar>(22, 0), 1},
      {message(999, "ZEMRA_TWEX", 1, 0, 0), 2},
      {message(-1, "OTHER_TWEX", 1, 0, 0), 3},
      {message(-1, "ZEMRA_TWEX", 2, 0, 0), 4},
      {message(-1, "ZEMRA_TWEX", 1, 0, 0), -1},  // 23 bytes, no name, no body
      {message(-1, "ZEMRA_TWEX", 1, 3, 5), -1},
  };
  // A name longer than the message: its length field cannot be right.
  std::vector<uchar> cut = message(-1, "ZEMRA_TWEX", 1, 0, 0);
  cut[22] = 200;
  for (const row& r : rows) {
    setmsg(r.bytes);
    int16_t err = 0;
    exfldval out = eval("webmessage(msg)", &err);
    if (r.result >= 0) {
      EXPECT_EQ(err, 0);
      EXPECT_EQ(out.getlong(), r.result) << r.bytes.size();
    } else {
      // Passed on to the remote tasks, which answer with a reply frame: an
      // error reply (99), there being no handler for kind 0.
      EXPECT_EQ(err, 0);
      uchar* p = nullptr;
      int32_t n = 0;
      hptrlock lock;
      out.getbinary(p, n, lock);
      ASSERT_GE(n, 18);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(p) + 4, 10), "ZEMRA_TWEX");
      EXPECT_EQ(p[17], 99);
    }
  }
  setmsg(cut);
  EXPECT_EQ(num("webmessage(msg)"), 2);
}

TEST_F(FnEnv, ExternalsAndBundlesAnswerThatThereAreNone) {
  exfldval v = eval("bundleversion('/no/such/bundle')");
  str255 s;
  v.getchar(s, 0);
  EXPECT_EQ(std::string(s.view()), "");
  int16_t err = 0;
  eval("bundlepack('/no/such/bundle')", &err);
  EXPECT_EQ(err, 1);
}

TEST(FnOpenWindow, ModesAddTheirWord) {
  fldval v;
  v.setchar(str255("wMain", kCsetNative), 0);
  EXPECT_TRUE(evalOpenWindow(40, v));
  str255 s;
  v.getchar(s, 0);
  EXPECT_EQ(std::string(s.view()), "wMain/stacked");
  EXPECT_FALSE(evalOpenWindow(43, v));
}

}  // namespace
