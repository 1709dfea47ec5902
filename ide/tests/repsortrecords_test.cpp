// The order the report class editor keeps a report class's records in:
// sections in kind order with their bodies, a second section of a kind
// deleted, records on a line by offset and left edge after the background
// objects, and no change for a class already in order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/tests/rootfixture.h"
#include "core/data/crbtype.h"
#include "ide/repsortrecords.h"
#include "library/appfmt.h"
#include "library/convrecords.h"
#include "library/inherit.h"
#include "windows/wrrecords.h"
#include "windows/wrsections.h"

namespace {

constexpr int32_t kEntry = 0, kLine = 70, kSection = 80;

class ReportRecordOrder : public roottest::rootfx {
 protected:
  void SetUp() override {
    rootfx::SetUp();
    rep = newclass("Orders", kFmtReport);
    held = std::make_unique<classholder>(fmtref{host.get(), rep});
    ASSERT_NE(held->get(), nullptr);
    while (fmt().getownfldcnt() > 0) fmt().deletefld(1);
  }
  void TearDown() override {
    held.reset();
    rootfx::TearDown();
  }
  appfmt& fmt() { return *held->get(); }
  // A record at the end of the list; its left edge in thousandths of an
  // inch, its name telling it apart.
  void add(int32_t type, int32_t kind, int32_t line, int32_t left, const char* name, int32_t offset = 0) {
    const short n = fmt().insertfld(static_cast<short>(fmt().getownfldcnt() + 1));
    ASSERT_GT(n, 0);
    crbtype* r = wrrec::recordof(fmt(), n, 1);
    ASSERT_NE(r, nullptr);
    r->setlong(convrec::kObjType, type);
    if (type == kSection) r->setlong(convrec::kObjSection, kind);
    r->setlong(convrec::kObjTop, line);
    r->setlong(convrec::kObjLeft, left);
    r->setlong(8, offset);
    names.push_back(name);
    r->setlong(convrec::kObjWidth, static_cast<int32_t>(names.size()));
  }
  // The records in list order as "name@line".
  std::string listed() {
    std::string out;
    for (short n = 1; n <= fmt().getownfldcnt(); ++n) {
      crbtype* r = wrrec::recordof(fmt(), n, 0);
      const auto tag = static_cast<size_t>(r->getlong(convrec::kObjWidth));
      if (!out.empty()) out += " ";
      out += names[tag - 1] + "@" + std::to_string(r->getlong(convrec::kObjTop));
    }
    return out;
  }
  bool order() { return repsortrecords::gRepModSortFmtFields(fmt(), fmtref{host.get(), rep}); }
  int32_t rep = 0;
  std::unique_ptr<classholder> held;
  std::vector<std::string> names;
};

TEST_F(ReportRecordOrder, SectionsTakeKindOrderWithTheirBodies) {
  // The totals are laid out above the records: lines 1-3 and 4-5.
  add(kSection, kSecTotals, 1, 0, "totals");
  add(kEntry, 0, 2, 500, "sum");
  add(kSection, kSecRecord, 4, 0, "records");
  add(kEntry, 0, 5, 500, "item");
  add(kSection, kSecRecord, 6, 0, "again");
  add(kEntry, 0, 7, 500, "late");
  ASSERT_TRUE(order());
  // The second record section goes; its line stays in the body above it.
  EXPECT_EQ(listed(), "records@1 item@2 late@4 totals@5 sum@6");
  EXPECT_FALSE(order()) << "a class in order does not change";
  EXPECT_EQ(listed(), "records@1 item@2 late@4 totals@5 sum@6");
}

TEST_F(ReportRecordOrder, RecordsOnALineFollowTheirOffsetAndLeftEdge) {
  add(kSection, kSecRecord, 1, 0, "records");
  add(kEntry, 0, 2, 3000, "right");
  add(kLine, 0, 2, 4000, "rule");
  add(kEntry, 0, 2, 1000, "left");
  add(kEntry, 0, 2, 9000, "floating", 5);
  add(kLine, 0, 3, 0, "box");
  add(kEntry, 0, 1, 0, "nothing");
  // A positioned section splits its section's body.
  add(kSection, kSecPositioned, 3, 0, "position");
  add(kEntry, 0, 4, 0, "under");
  ASSERT_TRUE(order());
  EXPECT_EQ(listed(), "records@1 rule@2 nothing@1 left@2 right@2 floating@2 position@3 box@3 under@4");
}

TEST_F(ReportRecordOrder, RecordsAboveTheFirstSectionStayFirst) {
  add(kSection, kSecTotals, 4, 0, "totals");
  add(kSection, kSecRecord, 2, 0, "records");
  add(kEntry, 0, 0, 0, "top");
  ASSERT_TRUE(order());
  // The body of the records is lines 2-3, the totals' line 4.
  EXPECT_EQ(listed(), "top@0 records@2 totals@4");
}

}  // namespace
