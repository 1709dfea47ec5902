// Values that hold notation items, and values formatted by a library's date
// formats.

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
#include "data/client.h"
#include "engine/notation/tqitemref.h"
#include "library/appfile.h"

namespace {

class FvConv : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(csetclass::initialise(), 0); }
};

std::string text(fldval& v) {
  str255 s;
  v.getchar(s, 0);
  return std::string(s.view());
}

TEST_F(FvConv, TextOfAnItemReferenceSaysWhetherItStandsForSomething) {
  tqitemref some(tqitemref::kPlainItem, nullptr, 5), none;
  fldval v;
  v.setitemref(&some, 0);
  EXPECT_EQ(text(v), "1");
  EXPECT_EQ(v.getlong(nullptr), 1);
  str255 s;
  v.getchar(s, 0);
  EXPECT_EQ(s.cset(), kCsetNeutral);
  v.setitemref(&none, 0);
  EXPECT_EQ(text(v), "0");
  EXPECT_EQ(v.getlong(nullptr), 0);
  v.setempty(kItemref, 0);
  EXPECT_EQ(text(v), "0");
}

TEST_F(FvConv, ClientFormatsBySubtype) {
  str80 out;
  dmclient.getdfstr(kDate, kDate1980, out);
  fldval::convdfstr(out, 1);
  EXPECT_EQ(std::string(out.view()), "%d/%m/%Y");
  dmclient.getdfstr(kDate, kTime, out);
  fldval::convdfstr(out, 1);
  EXPECT_EQ(std::string(out.view()), "%H:%M");
  dmclient.getdfstr(kDate, 7, out);
  fldval::convdfstr(out, 1);
  EXPECT_EQ(std::string(out.view()), "%d/%m/%Y %H:%M:%S.%f");

  // Subtypes 3 to 5 take the library's format; a library has none, so the
  // third client format answers, with or without a current library.
  tqappfile lib;
  locptype& loc = threadDMvars::current().currloc;
  tqappfile* saved = loc.app;
  for (tqappfile* current : {static_cast<tqappfile*>(nullptr), &lib}) {
    loc.app = current;
    dmclient.getdfstr(kDate, static_cast<short>(4 | (2 << 3)), out);
    fldval::convdfstr(out, 1);
    EXPECT_EQ(std::string(out.view()), "%d/%m/%Y %H:%M");
  }
  loc.app = saved;

  // A value without a format of its own maps 255 to 4.
  fldval v;
  str80 viaValue;
  v.getdfstr(viaValue, 255);
  dmclient.getdfstr(kDate, 4, out);
  EXPECT_EQ(viaValue.compare(out), 0);
}

}  // namespace
