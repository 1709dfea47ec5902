// An object record's link split into the field that holds it and its
// place there.

#include <gtest/gtest.h>

#include "core/data/crbtype.h"
#include "library/convrecords.h"
#include "windows/wrfmt.h"

namespace {

TEST(ObjectLink, TheLinkColumnGivesTheHoldingFieldAndThePlaceInIt) {
  short err = 0;
  crbtype record(convrec::objectdef(), 0, 1, err);
  ASSERT_EQ(err, 0);
  struct row {
    int32_t link;
    short field, place;
  };
  // None; a field on page 3 of field 5; a complex grid's row part (2) at
  // column 1 of field 12.
  for (const row& r : {row{0, 0, 0}, row{(3 << 16) | 5, 5, 3}, row{((2 | (1 << 8)) << 16) | 12, 12, 2 | (1 << 8)}}) {
    record.setlong(convrec::kObjLink, r.link);
    short field = -1, place = -1;
    wrfmt::getobjlnk(field, place, &record);
    EXPECT_EQ(field, r.field) << r.link;
    EXPECT_EQ(place, r.place) << r.link;
  }
  short field = -1, place = -1;
  wrfmt::getobjlnk(field, place, nullptr);
  EXPECT_EQ(field, 0);
  EXPECT_EQ(place, 0);
}

}  // namespace
