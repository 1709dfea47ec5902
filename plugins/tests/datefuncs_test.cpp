// The date functions external called from method text: each function
// against a table of cases, with the start of the week and the fiscal
// year end as the program's atoms keep them.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/tests/rootfixture.h"
#include "plugins/tests/xfolder.h"

namespace {

// Runs each expression as method text in a program of its own and reads the result back as text. A
// call to calc loads the external again, so nothing a case sets reaches the next one, and cases
// may stand in any order.
class DateFunctions : public roottest::rootfx {
 protected:
  void SetUp() override {
    // Made before the base is set up and released only after the base is torn down, so that the
    // folder with the external outlasts whatever the fixture runs from it.
    folder = std::make_unique<exttest::xfolder>("datefuncs", std::initializer_list<const char*>{"datefuncs"});
    rootfx::SetUp();
  }
  void TearDown() override {
    rootfx::TearDown();
    folder.reset();
  }
  // The text in before is spliced in ahead of the "set s to" line, so it must end with a newline
  // of its own. It runs after the load and can therefore call the external's functions.
  std::string calc(const std::string& expression, const std::string& before = "") {
    return run("load external datefuncs\n" + before + "set s to " + expression).s;
  }
  std::unique_ptr<exttest::xfolder> folder;
};

}  // namespace

// The expected value is compared as text: a date reads day/month/year with hours and minutes, a
// number reads as its digits.
struct datecase {
  const char* expression;
  const char* expected;
};

// The first of January 2005 is a Saturday, the third a Monday.
TEST_F(DateFunctions, AddDiffAndParts) {
  // The cases sit on the edges. A month added to 31 January 2004 stops at 29 February, the last
  // day there is. Day differences count full days: noon to the next midnight is 0. Ten days back
  // across weeks is -2, not -1. NextDay moves on even from a matching day: Monday 3 January 2005
  // gives the 10th. A part that a function does not handle leaves the date unchanged or gives 0.
  const std::vector<datecase> cases = {
      {"DateAdd(2,1,'31 JAN 2004')", "29/02/2004 00:00"},
      {"DateAdd(1,1,'29 FEB 2004')", "28/02/2005 00:00"},
      {"DateAdd(2,-13,'15 JAN 2000')", "15/12/1998 00:00"},
      {"DateAdd(5,1,'30 NOV 2003')", "29/02/2004 00:00"},
      {"DateAdd(10,-1,'1 MAR 2000')", "29/02/2000 00:00"},
      {"DateAdd(3,2,'25 DEC 2004')", "08/01/2005 00:00"},
      {"DateAdd(19,25,'1 JAN 2000')", "02/01/2000 01:00"},
      {"DateAdd(11,1,'1 JAN 2000')", "01/01/2000 00:00"},
      {"DateDiff(10,'1 JAN 2000 12:00','2 JAN 2000')", "0"},
      {"DateDiff(10,'1 JAN 2000','3 JAN 2000 12:00')", "2"},
      {"DateDiff(3,'8 JAN 2000','1 JAN 2000')", "-1"},
      {"DateDiff(3,'11 JAN 2000','1 JAN 2000')", "-2"},
      {"DateDiff(13,'3 JAN 2000','10 JAN 2000')", "1"},
      {"DateDiff(1,'1 JAN 2000','31 DEC 2004')", "4"},
      {"DateDiff(2,'1 JAN 2000','31 DEC 2004')", "59"},
      {"DateDiff(5,'1 JAN 2000','31 DEC 2004')", "19"},
      {"DateDiff(20,'1 JAN 2000','1 JAN 2000 02:30')", "150"},
      {"DateDiff(11,'1 JAN 2000','2 JAN 2000')", "0"},
      {"DatePart(4,'1 MAR 2004')", "61"},
      {"DatePart(4,'1 MAR 2005')", "60"},
      {"DatePart(3,'8 JAN 2004')", "2"},
      {"DatePart(9,'15 JAN 2004')", "3"},
      {"DatePart(11,'1 JAN 2005')", "7"},
      {"DatePart(11,'2 JAN 2005')", "1"},
      {"DatePart(19,'1 JAN 2005 13:45')", "13"},
      {"DatePart(1,'1 JAN 2005')", "2005"},
      {"IsoWeek('1 JAN 2005')", "53"},
      {"IsoWeek('3 JAN 2005')", "1"},
      {"IsoWeek('31 DEC 2008')", "1"},
      {"IsoWeek('28 DEC 2009')", "53"},
      {"NextDay(10,'31 DEC 2004')", "01/01/2005 00:00"},
      {"NextDay(13,'3 JAN 2005')", "10/01/2005 00:00"},
      {"NextDay(13,'1 JAN 2005')", "03/01/2005 00:00"},
      {"PrevDay(13,'3 JAN 2005')", "27/12/2004 00:00"},
      {"NextDay(2,'3 JAN 2005')", "03/01/2005 00:00"},
      {"FirstDay(1,'15 AUG 2005')", "01/01/2005 00:00"},
      {"LastDay(2,'10 FEB 2004')", "29/02/2004 00:00"},
      {"FirstDay(3,'5 JAN 2005')", "02/01/2005 00:00"},
      {"LastDay(3,'5 JAN 2005')", "08/01/2005 00:00"},
      {"FirstDay(5,'15 AUG 2005')", "01/07/2005 00:00"},
      {"LastDay(5,'15 AUG 2005')", "30/09/2005 00:00"},
      {"FirstDay(5,'15 FEB 2005')", "01/01/2005 00:00"},
      {"GetSOW()", "12"},
      {"DatePart(2,GetFYE())", "12"},
      {"DatePart(10,GetFYE())", "31"},
  };
  for (const datecase& c : cases) EXPECT_EQ(calc(c.expression), c.expected) << c.expression;
}

// The settings live in the program's atoms for as long as the external is
// loaded, and start again from their defaults at each load.
TEST_F(DateFunctions, SettingsAndFiscalQuarters) {
  // 2 January 2000 is a Sunday: day 7 once the week starts at code 13, while the default start
  // makes a Sunday day 1.
  const std::string monday = "set n to SetSOW(13)\n";
  EXPECT_EQ(calc("DatePart(11,'2 JAN 2000')", monday), "7");
  EXPECT_EQ(calc("GetSOW()", monday), "13");
  // Run after the calls that set 13, this shows that a new load brings back 12.
  EXPECT_EQ(calc("GetSOW()"), "12");
  EXPECT_EQ(calc("FirstDay(3,'1 JAN 2005')", "set n to SetSOW(18)\n"), "01/01/2005 00:00");
  // With the year ending on 31 March, 15 August falls in the second quarter, July to September,
  // and is its day 46 (31 + 15). The year end changes the quarter's number, while its first and
  // last days stay those of the calendar quarter.
  const std::string march = "set n to SetFYE('31 MAR 2000')\n";
  const std::vector<datecase> cases = {
      {"DatePart(5,'15 AUG 2005')", "2"}, {"DatePart(6,'15 AUG 2005')", "2"},
      {"DatePart(8,'15 AUG 2005')", "46"}, {"DatePart(5,'15 MAR 2005')", "4"},
      {"DatePart(5,'1 APR 2005')", "1"},  {"FirstDay(5,'15 AUG 2005')", "01/07/2005 00:00"},
      {"LastDay(5,'15 AUG 2005')", "30/09/2005 00:00"}, {"DatePart(2,GetFYE())", "3"},
      {"FirstDay(5,'15 FEB 2005')", "01/01/2005 00:00"}, {"LastDay(5,'15 FEB 2005')", "31/03/2005 00:00"},
  };
  for (const datecase& c : cases) EXPECT_EQ(calc(c.expression, march), c.expected) << c.expression;
  // A year end given as 29 February is read back with day 28.
  EXPECT_EQ(calc("DatePart(10,GetFYE())", "set n to SetFYE('29 FEB 2004')\n"), "28");
  // Both calls share one run, since a second load would reset the first setting; n keeps the
  // answer of the last call.
  EXPECT_EQ(run("load external datefuncs\nset n to SetSOW(15)\nset n to SetSOW(16)").n, 15) << "the previous code";
}

TEST_F(DateFunctions, NamesAndMessages) {
  // Names are checked for being present and compared with each other, never with a fixed spelling.
  // The 3rd and 10th of January 2005 are both Mondays, so their names must agree.
  EXPECT_NE(calc("DateName(2,'15 AUG 2005')"), "");
  EXPECT_NE(calc("DateName(2,'15 AUG 2005')"), calc("DateName(2,'15 SEP 2005')"));
  EXPECT_EQ(calc("DateName(11,'3 JAN 2005')"), calc("DateName(10,'10 JAN 2005')"));
  // Capture starts before the first bad call, because the messages are looked for on standard
  // output.
  testing::internal::CaptureStdout();
  EXPECT_EQ(calc("DateName(1,'3 JAN 2005')"), "");
  // A refused code leaves the setting alone and answers the one in force, here the default 12.
  EXPECT_EQ(run("load external datefuncs\nset n to SetSOW(11)").n, 12);
  EXPECT_EQ(calc("DateAdd(2,1)"), "0");
  EXPECT_EQ(calc("DateDiff(11,'1 JAN 2000','2 JAN 2000')"), "0");
  const std::string out = testing::internal::GetCapturedStdout();
  for (const char* text : {"DateName:No name for that date part!", "SetSOW:Datepart must be a day of the week!",
                           "DateAdd:Wrong number of parameters", "DateDiff:Can't diff on that date part!"})
    EXPECT_NE(out.find(text), std::string::npos) << text << " in " << out;
}
