// The stamp of the rows' arrays (vtRowsstamp), which a holder of pointers
// into a row's fields and values asks before it uses them: what moves it
// and what leaves it standing.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/tests/rowdefs.h"
#include "core/value/fldval.h"
#include "data/vartables.h"

namespace {

constexpr short kPlaces = 2;

// Two rows over one definition of two number fields that neither owns, as
// a group's row reads its method's definition, and a wider definition.
struct rows {
  std::unique_ptr<rdeftype> def{rowdefs::makedef({{kNumber, kPlaces, 0, 0}, {kNumber, kPlaces, 0, 0}})};
  std::unique_ptr<rdeftype> wider{
      rowdefs::makedef({{kNumber, kPlaces, 0, 0}, {kNumber, kPlaces, 0, 0}, {kNumber, kPlaces, 0, 0}})};
  std::unique_ptr<crbtype> one = over(def.get());
  std::unique_ptr<crbtype> two = over(def.get());
  std::unique_ptr<crbtype> three;  // made by a step

  static std::unique_ptr<crbtype> over(rdeftype* d) {
    short err = 1;
    auto row = std::make_unique<crbtype>(d, 0, 0, err);
    EXPECT_EQ(err, 0);
    return row;
  }
};

TEST(RowsStamp, MovesWhenARowIsFreedOrLaidOutAnewAndOnlyThen) {
  const struct {
    const char* name;
    std::function<void(rows&)> act;
    bool moves;
  } steps[] = {
      {"a value written",
       [](rows& r) {
         fldval v;
         v.setnum(1.5, kPlaces);
         r.one->putfval(1, v);
       },
       false},
      {"the row renewed in place", [](rows& r) { ASSERT_TRUE(r.one->renew()); }, false},
      {"another row made", [](rows& r) { r.three = rows::over(r.def.get()); }, false},
      {"a row freed", [](rows& r) { r.two.reset(); }, true},
      // The allocator may well give the new row the freed one's address:
      // the stamp tells the two apart whatever the address.
      {"a row freed and another made",
       [](rows& r) {
         r.one.reset();
         r.one = rows::over(r.def.get());
       },
       true},
      {"the definition changed under the row", [](rows& r) { EXPECT_EQ(r.one->changerdef(r.wider.get(), 0, 0), 0); },
       true},
      {"the row given more fields", [](rows& r) { r.one->extendfcnt(r.one->fcnt() + 1); }, true},
      {"the row's contents exchanged with another's", [](rows& r) { r.one->swapcrb(r.two.get()); }, true},
      {"the row made a copy of another", [](rows& r) { EXPECT_EQ(r.one->dup(r.two.get(), 1), 0); }, true},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    rows r;
    const uint64_t before = vtRowsstamp();
    s.act(r);
    EXPECT_EQ(vtRowsstamp() != before, s.moves);
  }
}

}  // namespace
