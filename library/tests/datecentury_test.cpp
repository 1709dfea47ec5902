// Two-digit years read in the century window of the current library: the
// library's setting, a closed library's, one beyond what a stamp holds, and
// the current library as a setting of each thread.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>

#include "core/iface/dmvars.h"
#include "core/tests/datefmt.h"
#include "core/text/dates.h"
#include "library/appfile.h"

namespace {

using datefmt::fmt;
using datefmt::txt;

const std::string kDMY{kDfDay, '/', kDfMonth, '/', kDfYear};

class DatesTest : public ::testing::Test {
 protected:
  void SetUp() override { threadDMvars::current().currloc.app = nullptr; }
  void TearDown() override { threadDMvars::current().currloc.app = nullptr; }

  // Parses by the format; the stamp, or an empty stamp with ok false.
  static datestamptype parse(const char* text, const str255& f, short mode, bool* ok) {
    datestamptype d{};
    d.year = 77;  // must be replaced
    *ok = checkdate(txt(text), mode, f, d);
    return d;
  }
};

TEST_F(DatesTest, ParseCenturyRules) {
  tqappfile lib;
  struct {
    const char* text;
    short mode;
    const char* formatcentury;  // century start year carried by the format
    tqappfile* library;
    int32_t libcentury;
    int year;
  } const cases[] = {
      {"1/1/99", 0, "", nullptr, 0, 1999},       {"1/1/05", 0, "", nullptr, 0, 1905},
      {"1/1/99", 1, "", nullptr, 0, 1999},       {"1/1/05", 1, "", nullptr, 0, 2005},
      {"1/1/99", 2, "", nullptr, 0, 2099},       {"1/1/05", 2, "", nullptr, 0, 2005},
      {"1/1/05", 9, "", nullptr, 0, 2005},        // mode & 7 is 1
      {"1/1/49", 3, "1950", nullptr, 0, 2049},   {"1/1/50", 3, " 1950", nullptr, 0, 1950},
      {"1/1/49", 3, "1950", &lib, 1900, 2049},   // the format wins over the library
      {"1/1/99", 3, "", &lib, 2000, 2099},       {"1/1/05", 3, "", &lib, 1900, 1905},
      {"1/1/79", 3, "", &lib, 0, 2079},          {"1/1/79", 3, "", &lib, -5, 2079},
      {"1/1/79", 3, "", nullptr, 0, 2079},       {"1/1/1905", 2, "", nullptr, 0, 1905},  // four digits stand
  };
  for (const auto& c : cases) {
    lib.setCenturyRange(c.libcentury);
    threadDMvars::current().currloc.app = c.library;
    bool ok;
    const datestamptype d = parse(c.text, fmt(kDMY + c.formatcentury, 0x70), c.mode, &ok);
    EXPECT_TRUE(ok) << c.text << " mode " << c.mode;
    EXPECT_EQ(d.year, c.year) << c.text << " mode " << c.mode << " " << c.formatcentury;
  }
}

// A library that has been closed is no longer the current library: its
// setting is not read, and the default window applies.
TEST_F(DatesTest, CenturyOfClosedLibraryIsNotRead) {
  auto* lib = new tqappfile;
  lib->setCenturyRange(2000);
  threadDMvars::current().currloc.app = lib;
  const str255 f = fmt(kDMY, 0x70);
  bool ok;
  EXPECT_EQ(parse("1/1/99", f, 3, &ok).year, 2099);
  delete lib;
  EXPECT_EQ(parse("1/1/99", f, 3, &ok).year, 1999);
  EXPECT_TRUE(ok);
}

// A library whose century start puts two-digit years beyond what a stamp can
// hold gives no date, and no overflow.
TEST_F(DatesTest, CenturyBeyondTheStampFails) {
  tqappfile lib;
  threadDMvars::current().currloc.app = &lib;
  const str255 f = fmt(kDMY, 0x70);
  for (int32_t start : {32700, INT32_MAX}) {
    lib.setCenturyRange(start);
    bool ok;
    const datestamptype d = parse("1/1/99", f, 3, &ok);
    EXPECT_FALSE(ok) << start;
    EXPECT_EQ(d.year, 0);
    EXPECT_EQ(d.hasdate, 0);
  }
  lib.setCenturyRange(32600);
  bool ok;
  EXPECT_EQ(parse("1/1/99", f, 3, &ok).year, 32699);
  EXPECT_TRUE(ok);
}

// The current library is a setting of the calling thread only.
TEST_F(DatesTest, CenturyOfCurrentLibraryIsPerThread) {
  tqappfile lib;
  lib.setCenturyRange(2000);
  threadDMvars::current().currloc.app = &lib;
  datestamptype here{}, there{};
  const str255 f = fmt(kDMY, 0x70);
  EXPECT_TRUE(checkdate(txt("1/1/99"), 3, f, here));
  std::thread other([&] { checkdate(txt("1/1/99"), 3, f, there); });
  other.join();
  EXPECT_EQ(here.year, 2099);
  EXPECT_EQ(there.year, 1999);
}

}  // namespace
