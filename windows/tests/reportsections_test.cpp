// The sections a report class inherits, copied into it from the nearest
// superclass that has them of its own: the section's records with their
// lines, in front of the class's first later section, with the lines below
// moved down, the copies marked with their level and their number up
// there, showing the class's own variables of the names the originals
// show, and their idents kept or moved by the level.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "library/appfmt.h"
#include "library/convrecords.h"
#include "library/inherit.h"
#include "library/tests/instfixture.h"
#include "windows/wrrecords.h"

namespace libtest {
namespace {

constexpr int32_t kSection = 80;
// The attribute of section type 3.
constexpr short kSection3 = 215;

struct rec {
  std::string name;
  int32_t type;     // 80: a section
  int32_t line;
  int32_t section;  // its section type
  const char* data = nullptr;  // the class variable it shows
};

class ReportSections : public InstFixture {
 protected:
  // A report class (a subclass of super) holding records, idents from
  // identbase + 1; or such records in a class made already.
  fmtref report(const std::string& name, const std::vector<rec>& records, int32_t identbase,
                const std::string& super = "") {
    const fmtref cls = addclass(name, kFmtReport, super);
    report(cls, records, identbase);
    return cls;
  }
  void report(const fmtref& cls, const std::vector<rec>& records, int32_t identbase) {
    classholder c(cls);
    ASSERT_NE(c.get(), nullptr);
    for (size_t i = 0; i < records.size(); ++i) {
      const auto n = static_cast<short>(i + 1);
      lsttype* list = c->getfldcrb(n, 1);
      c->setfldname(n, str255(records[i].name.c_str(), kCsetNative));
      c->setfldident(n, identbase + n);
      short err = 0;
      auto* record = new crbtype(convrec::objectdef(), 0, 1, err);
      EXPECT_EQ(err, 0);
      record->setlong(convrec::kObjType, records[i].type);
      record->setlong(convrec::kObjTop, records[i].line);
      record->setlong(convrec::kObjSection, records[i].section);
      if (records[i].data) {
        fldfnxn data = classvar(cls, records[i].data);
        record->setfnxn(9, classloc(cls), data);
      }
      fldval nested;
      nested.setcrbptr(record, 1);
      list->putcval(n, kFldColDefinition, nested);
    }
    c->setalt(kFmtColFields);
    EXPECT_EQ(lib->save(cls.cls, nullptr), 0);
  }
  static fldfnxn classvar(const fmtref& cls, const char* name) {
    fldfnxn ref;
    EXPECT_TRUE(ref.setfromname(classloc(cls), 121, str255(name, kCsetNative))) << name;
    return ref;
  }
  // The class variable record n of a class shows.
  static fldfnxn shown(appfmt& fmt, const fmtref& cls, short n) {
    fldfnxn ref;
    crbtype* r = convrec::definitionrow(fmt.getfldcrb(n, 0), n, convrec::objectdef(), convrec::kObjColumns);
    if (r) r->getfnxn(9, classloc(cls), ref);
    return ref;
  }
  // The records of a class as name@line, in record order.
  static std::string layout(appfmt& fmt) {
    std::string out;
    for (short n = 1; n <= fmt.getfldcnt(0); ++n) {
      str255 name;
      fmt.getfldname(n, name);
      crbtype* r = convrec::definitionrow(fmt.getfldcrb(n, 0), n, convrec::objectdef(), convrec::kObjColumns);
      out += std::string(name.view()) + "@" + (r ? std::to_string(r->getlong(convrec::kObjTop)) : "?") + " ";
    }
    return out;
  }

  // The superclass rTop with a class variable v and the records of kTop.
  fmtref topclass() {
    const fmtref top = addclass("rTop", kFmtReport);
    addvar(top, 121, "v");
    report(top, kTop, 1000);
    return top;
  }

  // The superclass: section 3 on lines 1 to 4 (its next section on 5).
  const std::vector<rec> kTop = {{"head", kSection, 1, 3},
                                 {"total", 0, 2, 0, "v"},
                                 {"amount", 0, 3, 0},
                                 {"foot", kSection, 5, 5},
                                 {"sum", 0, 6, 0}};
  const std::vector<rec> kOwn = {{"title", kSection, 0, 1}, {"x", 0, 1, 0}, {"late", kSection, 3, 7}, {"y", 0, 4, 0}};
};

TEST_F(ReportSections, AnInheritedSectionIsCopiedInFrontOfTheFirstLaterOne) {
  const fmtref top = topclass();
  const fmtref sub = addclass("rSub", kFmtReport, "rTop");
  // Its own v is its second variable.
  addvar(sub, 121, "w");
  addvar(sub, 121, "v");
  report(sub, kOwn, 5000);
  classholder c(sub);
  ASSERT_NE(c.get(), nullptr);
  // Without the section inherited nothing is copied.
  ASSERT_TRUE(c->loadInheritedSections(0));
  EXPECT_EQ(c->getfldcnt(0), 4);
  c->setInherited(kSection3, 1, 0);
  ASSERT_TRUE(c->loadInheritedSections(0));
  EXPECT_EQ(layout(*c.get()), "title@0 x@1 head@3 total@4 amount@5 late@7 y@8 ");
  const int32_t level1 = 1 << 16;
  for (short n = 3; n <= 5; ++n) {
    EXPECT_EQ(c->getfldident(n), 1000 + (n - 2) + level1) << n;
    EXPECT_EQ(c->udMethod(n), level1 + (n - 2)) << n;
    EXPECT_EQ(c->udInherited(n), level1 + (n - 2)) << n;
  }
  EXPECT_EQ(c->udInherited(2), 0);
  // The copy shows this class's variable of the name its original shows.
  EXPECT_TRUE(shown(*c.get(), sub, 4).equal(classvar(sub, "v"), 1));
  EXPECT_FALSE(shown(*c.get(), sub, 4).equal(classvar(top, "v"), 1));
  // The superclass keeps its own layout; a second load finds the section
  // there and copies nothing.
  {
    classholder t(top);
    EXPECT_EQ(layout(*t.get()), "head@1 total@2 amount@3 foot@5 sum@6 ");
  }
  ASSERT_TRUE(c->loadInheritedSections(0));
  EXPECT_EQ(c->getfldcnt(0), 7);
}

// A record past the last report line goes when lines are made; the
// section still lands in front of the later one.
TEST_F(ReportSections, ARecordPastTheLastLineGoesAndTheSectionStillLandsInPlace) {
  topclass();
  const fmtref sub =
      report("rSub", {{"title", kSection, 0, 1}, {"stray", 0, 1001, 0}, {"late", kSection, 3, 7}}, 5000, "rTop");
  classholder c(sub);
  ASSERT_NE(c.get(), nullptr);
  c->setInherited(kSection3, 1, 0);
  ASSERT_TRUE(c->loadInheritedSections(0));
  EXPECT_EQ(layout(*c.get()), "title@0 head@3 total@4 amount@5 late@7 ");
}

// Two levels up, from a class that inherits the section itself; with the
// idents kept. A class without a later section takes it at its end.
TEST_F(ReportSections, ASectionComesFromTheLevelThatHasItOfItsOwn) {
  topclass();
  const fmtref mid = report("rMid", {}, 3000, "rTop");
  const fmtref leaf = report("rLeaf", {{"title", kSection, 0, 1}, {"x", 0, 1, 0}}, 5000, "rMid");
  {
    classholder m(mid);
    m->setInherited(kSection3, 1, 0);
    ASSERT_EQ(lib->save(mid.cls, nullptr), 0);
  }
  classholder c(leaf);
  ASSERT_NE(c.get(), nullptr);
  c->setInherited(kSection3, 1, 0);
  ASSERT_TRUE(c->loadInheritedSections(1));
  EXPECT_EQ(layout(*c.get()), "title@0 x@1 head@2 total@3 amount@4 ");
  const int32_t level2 = 2 << 16;
  EXPECT_EQ(c->getfldident(3), 1001);
  EXPECT_EQ(c->udInherited(4), level2 + 2);
}

// The sections a report needs and may repeat; the type a new section
// takes from the one above it.
TEST_F(ReportSections, SectionsAreCheckedAndANewOneTakesTheTypeAfterTheOneAbove) {
  const struct {
    std::vector<rec> records;
    int16_t code;
  } table[] = {
      {{{"a", kSection, 0, 26}, {"b", kSection, 1, 13}, {"c", kSection, 2, 26}, {"d", kSection, 3, 24}}, 0},
      // The kinds a report run prints: a page header, the records, a
      // subtotal of level 9, the page footer and the totals.
      {{{"a", kSection, 0, 2}, {"b", kSection, 1, 13}, {"c", kSection, 2, 14}, {"d", kSection, 3, 23},
        {"e", kSection, 4, 24}},
       0},
      {{{"a", kSection, 0, 13}, {"b", kSection, 1, 24}, {"c", kSection, 2, 24}}, wrrec::kErrSectionTwice},
      {{{"a", kSection, 0, 24}}, wrrec::kErrNoRecordSection},
      // A page header and a subtotal are neither records nor totals.
      {{{"a", kSection, 0, 2}, {"b", kSection, 1, 14}}, wrrec::kErrNoRecordSection},
      {{{"a", kSection, 0, 13}, {"b", kSection, 1, 25}, {"c", kSection, 2, 24}}, wrrec::kErrNoTotalSection},
  };
  int k = 0;
  for (const auto& t : table) {
    const fmtref cls = report("rCheck" + std::to_string(++k), t.records, 1000);
    classholder c(cls);
    int32_t last = -1;
    EXPECT_EQ(wrrec::checksections(*c.get(), last), t.code) << k;
  }
  const fmtref cls = report("rNew", {{"a", kSection, 0, 13}, {"b", kSection, 4, 24}, {"new", kSection, 6, 0},
                                     {"first", kSection, 0, 0}},
                            1000);
  classholder c(cls);
  auto typeof = [&](short n) {
    return convrec::definitionrow(c->getfldcrb(n, 0), n, convrec::objectdef(), convrec::kObjColumns)
        ->getlong(convrec::kObjSection);
  };
  wrrec::initsectyp(*c.get(), 3);
  EXPECT_EQ(typeof(3), 25) << "below a section of type 24";
  wrrec::initsectyp(*c.get(), 2);
  EXPECT_EQ(typeof(2), 24) << "below a section of type 13";
  wrrec::initsectyp(*c.get(), 4);
  EXPECT_EQ(typeof(4), 13) << "no section above it";
}

// Selected records move to the front or the back of the drawing order,
// all the way or one place, and the kept record number follows its
// record.
TEST_F(ReportSections, SelectedRecordsMoveToTheFrontOrTheBack) {
  const std::vector<rec> four = {{"r1", 0, 1, 0}, {"r2", 0, 2, 0}, {"r3", 0, 3, 0}, {"r4", 0, 4, 0}};
  const struct {
    bool front, all;
    std::vector<bool> selected;  // from line 1
    const char* order;
    short keep, kept;
  } table[] = {
      {true, true, {false, false, true, false, false}, "r1 r3 r4 r2 ", 2, 4},
      {false, true, {false, false, false, true, true}, "r3 r4 r1 r2 ", 4, 2},
      {true, false, {false, true, false, false, false}, "r2 r1 r3 r4 ", 2, 1},
      {false, false, {false, true, false, false, false}, "r1 r2 r3 r4 ", 1, 1},
  };
  int k = 0;
  for (const auto& t : table) {
    const fmtref cls = report("rOrder" + std::to_string(++k), four, 1000);
    classholder c(cls);
    short keep = t.keep;
    EXPECT_EQ(wrrec::bringtofrontback(*c.get(), t.front, t.all, t.selected, keep), std::string(t.order) != "r1 r2 r3 r4 ")
        << k;
    std::string order;
    for (short n = 1; n <= 4; ++n) {
      str255 name;
      c->getfldname(n, name);
      order += std::string(name.view()) + " ";
    }
    EXPECT_EQ(order, t.order) << k;
    EXPECT_EQ(keep, t.kept) << k;
  }
}

// Repairing a report class: a section on a taken line moves to the first
// free line below, a field on a section's line moves off it, and the
// records are sorted by line, sections first, then by their left edge;
// the kept record follows its record.
TEST_F(ReportSections, RepairingGivesEachSectionALineAndSortsTheRecords) {
  const fmtref cls = report("rRepair", {{"a", kSection, 0, 1}, {"x", 0, 0, 0}, {"s2", kSection, 0, 2},
                                        {"y", 0, 3, 0}, {"z", 0, 3, 0}},
                            1000);
  {
    classholder c(cls);
    auto setleft = [&](short n, int32_t left) {
      convrec::definitionrow(c->getfldcrb(n, 1), n, convrec::objectdef(), convrec::kObjColumns)
          ->setlong(convrec::kObjLeft, left);
    };
    setleft(2, 50);
    setleft(4, 10);
    setleft(5, 5);
    c->setalt(kFmtColFields);
    ASSERT_EQ(lib->save(cls.cls, nullptr), 0);
  }
  classholder c(cls);
  short keep = 5;
  EXPECT_TRUE(wrrec::checkfmt(*c.get(), keep, false));
  EXPECT_EQ(layout(*c.get()), "a@0 s2@1 x@2 z@3 y@3 ");
  EXPECT_EQ(keep, 4);
  // Sorted and repaired, it stays as it is.
  EXPECT_FALSE(wrrec::checkfmt(*c.get(), keep, false));
  EXPECT_EQ(layout(*c.get()), "a@0 s2@1 x@2 z@3 y@3 ");
}

}  // namespace
}  // namespace libtest

namespace libtest {
namespace {

// A record's line relative to the section above it, an ad-hoc line's
// value and a section's type; the line operations leave a window class's
// records where they are.
TEST_F(ReportSections, LinesAreReadRelativeToTheirSectionAndWindowsKeepTheirs) {
  const fmtref cls = report("rLines", {{"s1", kSection, 2, 2}, {"f1", 0, 5, 0}, {"s2", kSection, 8, 14}, {"f2", 0, 9, 0}},
                            1000);
  classholder c(cls);
  struct row {
    short n;
    int32_t absolute, relative;
  };
  for (const row& r : {row{1, 2, 0}, row{2, 5, 3}, row{4, 9, 1}}) {
    EXPECT_EQ(wrrec::lineno(*c.get(), r.n, false), r.absolute) << r.n;
    EXPECT_EQ(wrrec::lineno(*c.get(), r.n, true), r.relative) << r.n;
  }
  EXPECT_EQ(wrrec::getsectype(wrrec::recordof(*c.get(), 3, 0)), 14);
  EXPECT_EQ(wrrec::getsectype(wrrec::recordof(*c.get(), 2, 0)), 0);
  crbtype* adhoc = wrrec::recordof(*c.get(), 4, 1);
  adhoc->setlong(convrec::kObjType, 81);
  adhoc->setlong(27, 42);
  EXPECT_EQ(wrrec::adhocline(adhoc), 42);
  EXPECT_EQ(wrrec::adhocline(wrrec::recordof(*c.get(), 2, 0)), 0);

  // The same records in a window class: nothing moves or goes.
  const fmtref win = addclass("wKeep", kFmtWindow);
  report(win, {{"a", 0, 5, 0}, {"b", 0, 10, 0}}, 1000);
  classholder wc(win);
  wrrec::insertline(*wc.get(), 1);
  wrrec::deletelines(*wc.get(), 4, 6);
  EXPECT_EQ(wc->getownfldcnt(), 2);
  EXPECT_EQ(wrrec::lineno(*wc.get(), 1, false), 5);
  EXPECT_EQ(wrrec::lineno(*wc.get(), 2, false), 10);
  int32_t last = -1;
  EXPECT_EQ(wrrec::checksections(*wc.get(), last), 0) << "a window has no sections to check";
}

}  // namespace
}  // namespace libtest
