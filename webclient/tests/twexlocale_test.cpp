// The executor's localisation data: the system's names, the texts that
// stand in for empty items, the button form of yes and no, and the format
// texts and separators.

#include <string>

#include <gtest/gtest.h>

#include "platform/locale.h"
#include "webclient/twexlocale.h"

namespace {

using twexec::LOCdata;

class TwexLocale : public ::testing::Test {
 protected:
  void SetUp() override { twexec::LOCinitialise(); }
  void TearDown() override { twexec::LOCterminate(); }
  static std::u32string item(int16_t n, bool button = false) {
    std::u32string out;
    EXPECT_TRUE(twexec::locData().readDataItem(n, out, button)) << n;
    return out;
  }
};

TEST_F(TwexLocale, NamesComeFromTheSystemAndEmptyItemsFromTheirTexts) {
  std::string days[7], months[12];
  ASSERT_TRUE(getSystemDates(nullptr, days, nullptr, months));
  EXPECT_EQ(item(LOCdata::kFirstDay).size(), days[0].size()) << "Monday first";
  EXPECT_FALSE(item(LOCdata::kFirstMonth + 11).empty());
  // Without the system's names: the abbreviations' text, three characters a month.
  twexec::locData().setItem(LOCdata::kFirstMonthAbbr + 3, U"");
  EXPECT_EQ(item(LOCdata::kFirstMonthAbbr + 3), U"Apr");
  EXPECT_FALSE(item(LOCdata::kTrue).empty());
  std::u32string none;
  EXPECT_FALSE(twexec::locData().readDataItem(LOCdata::kItems, none));
}

TEST_F(TwexLocale, TheButtonFormLosesOnlyTheFirstAmpersand) {
  twexec::locData().setItem(LOCdata::kYes, U"&Y&es");
  EXPECT_EQ(item(LOCdata::kYes, true), U"y&es");
  EXPECT_EQ(item(LOCdata::kYes), U"&Y&es") << "only with the flag";
  twexec::locData().setItem(LOCdata::kFirstDay, U"&Mon");
  EXPECT_EQ(item(LOCdata::kFirstDay, true), U"&Mon") << "only for yes and no";
}

TEST_F(TwexLocale, FormatsAndSeparators) {
  const twexec::LOCformats& f = twexec::locFormats();
  EXPECT_EQ(f.dforms, monthbeforeday() ? "m D Y" : "D m Y") << "no date format text: the system's order";
  EXPECT_FALSE(f.tforms.empty());
  EXPECT_EQ(f.decimalPlaces, 12);
  EXPECT_EQ(f.dpch, '.');
  EXPECT_EQ(f.coch, ',');
  EXPECT_FALSE(f.dslash.empty());
  EXPECT_EQ(f.dformcodes[0], "%y") << "the first code loses its heading up to the ~";
  for (const std::string& code : f.dformcodes) EXPECT_EQ(code.find_first_of(" ="), std::string::npos) << code;
}

}  // namespace
