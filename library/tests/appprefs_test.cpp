// The library preferences item: reached as attribute 74 of the library's
// item, the walk over the rows of its font tables, the settings it reads
// and changes in the open library with their limits, the header items it
// writes at once, and a library that has closed.

#include <memory>
#include <string>
#include <vector>

#include "core/iface/locptype.h"
#include "core/value/fldval.h"
#include "engine/notation/tqiappfile.h"
#include "library/tqiappprefs.h"
#include "engine/notation/tqifonttable.h"
#include "engine/notation/valpass.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/classdir.h"
#include "library/tests/libfixture.h"

namespace libtest {
namespace {

class Prefs : public libfx {
 protected:
  // Request b (question c) of attribute a of item through the item's own
  // entry point, with one value when given.
  static fldval ask(tqitemref& item, short a, short b, const fldval* given = nullptr, short c = 0) {
    fldval value = given ? *given : fldval();
    std::vector<fldval*> parms{&value};
    const locptype loc;
    valpasstype vp(&item, loc, given ? reinterpret_cast<uchar*>(parms.data()) : nullptr,
                   given ? -1 : valpasstype::kEmptyList);
    fldval result;
    EXPECT_TRUE(item.value(a, b, c, vp, result));
    return result;
  }
  static fldval number(int32_t n) {
    fldval v;
    v.setlong(n);
    return v;
  }
  static fldval textvalue(const char* t) {
    fldval v;
    v.setchar(str255(t, kCsetNative), 0);
    return v;
  }
  static std::string text(fldval v) {
    str255 s;
    v.getchar(s, 0);
    return std::string(s.view());
  }
  // The preferences item as a path reaches it: attribute 74 of the
  // library's item.
  static std::unique_ptr<tqitemref> prefsof(tqappfile* lib) {
    const locptype loc;
    tqitemref* item = tqiAppfile::make(loc, lib, nullptr, 0)->makeattitem(loc, tqiAppprefs::kPrefsAnum, 1);
    return std::unique_ptr<tqitemref>(item);
  }
};

TEST_F(Prefs, TheLibrarysAttributeIsItsPreferencesItem) {
  auto lib = make("prefs.lbs");
  auto prefs = prefsof(lib.get());
  ASSERT_NE(prefs, nullptr);
  EXPECT_EQ(prefs->kind(), tqitemref::kAppprefsItem);
  const locptype loc;
  fldval self = ask(*prefs, 0, 0);
  ASSERT_NE(self.getliveitem(), nullptr);
  EXPECT_TRUE(prefs->isequal(loc, self.getliveitem()));
  EXPECT_EQ(self.getliveitem()->anum(), tqiAppprefs::kPrefsAnum);
  fldval group = ask(*prefs, 24, 0);
  ASSERT_NE(group.getliveitem(), nullptr);
  EXPECT_EQ(group.getliveitem()->kind(), tqitemref::kAppfileItem);
  EXPECT_EQ(ask(*prefs, 24, 0, nullptr, 11).getlong(), 1);
  // A font row's group hangs under such an item.
  std::unique_ptr<tqitemref> row(tqiFonttable::make(loc, lib.get(), 2, 0, nullptr, 0));
  ASSERT_NE(row->parent(), nullptr);
  ASSERT_NE(row->parent()->parent(), nullptr);
  EXPECT_TRUE(prefs->isequal(loc, row->parent()->parent()));
}

// first, next up to the last row and past it, find by row number (marked
// by ident), a row of the other table or out of range, and can-run.
TEST_F(Prefs, TheFontGroupsWalkTheirRows) {
  auto lib = make("prefs.lbs");
  auto prefs = prefsof(lib.get());
  const locptype loc;
  std::unique_ptr<tqitemref> window(prefs->dup(nullptr)->makeattitem(loc, 686, 1));
  std::unique_ptr<tqitemref> report(prefs->dup(nullptr)->makeattitem(loc, 687, 1));
  ASSERT_NE(window, nullptr);
  ASSERT_NE(report, nullptr);
  auto rowof = [](const fldval& v) { return dynamic_cast<tqiFonttable*>(v.getliveitem()); };
  fldval first = ask(*window, 42, 0);
  ASSERT_NE(rowof(first), nullptr);
  EXPECT_EQ(rowof(first)->row(), 1);
  EXPECT_EQ(rowof(first)->reportfonts(), 0);
  EXPECT_EQ(rowof(first)->parent()->anum(), 686);
  fldval second = ask(*window, 47, 0, &first);
  ASSERT_NE(rowof(second), nullptr);
  EXPECT_EQ(rowof(second)->row(), 2);
  const fldval sixteen = number(16);
  fldval found = ask(*report, 41, 0, &sixteen);
  ASSERT_NE(rowof(found), nullptr);
  EXPECT_EQ(rowof(found)->row(), 16);
  EXPECT_EQ(rowof(found)->reportfonts(), 1);
  EXPECT_TRUE(rowof(found)->bynumber());
  EXPECT_EQ(rowof(ask(*report, 47, 0, &found)), nullptr) << "nothing after the last row";
  EXPECT_EQ(rowof(ask(*window, 47, 0, &found)), nullptr) << "a row of the other table";
  for (int32_t n : {0, 17}) {
    const fldval outside = number(n);
    EXPECT_EQ(rowof(ask(*window, 41, 0, &outside)), nullptr) << n;
  }
  for (short m : {41, 42, 47}) EXPECT_EQ(ask(*window, m, 0, nullptr, 11).getlong(), 1) << m;
  fldval itself = ask(*window, 0, 0);
  ASSERT_NE(itself.getliveitem(), nullptr);
  EXPECT_EQ(itself.getliveitem()->anum(), 686);
}

// Each setting lands in the open library and reads back.
TEST_F(Prefs, SettingsAreReadAndChangedInTheOpenLibrary) {
  auto lib = make("prefs.lbs");
  auto prefs = prefsof(lib.get());
  const struct {
    short anum;
    int32_t given, reads;
    bool (*inlib)(const tqappfile&);
  } cases[] = {
      {680, 0, 0, [](const tqappfile& l) { return !l.quotedExport(); }},
      {682, 5, 1, [](const tqappfile& l) { return l.uniquefldname(); }},
      {692, 1, 1, [](const tqappfile& l) { return l.needevents(tqappfile::kKeyEvents); }},
      {695, 1, 1, [](const tqappfile& l) { return l.needevents(tqappfile::kStatusEvents); }},
      {703, 300, 300, [](const tqappfile& l) { return l.Canfocusbuttons() == 300; }},
      {705, 2, 0, [](const tqappfile& l) { return !l.AppWillScale(); }},
      {708, 1, 1, [](const tqappfile& l) { return l.AppWillFontScale(); }},
      {707, 120, 120, [](const tqappfile& l) { return l.scalingfactor(1) == 120; }},
      {709, 1, 1, [](const tqappfile& l) { return l.getprefflag(35); }},
      {1139, 0, 0, [](const tqappfile& l) { return !l.getcalcerrors(); }},
      {1171, 1, 1, [](const tqappfile& l) { return l.getprefflag(57); }},
      {1175, 1, 1, [](const tqappfile& l) { return l.convertknownjavaobjects(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.anum);
    const fldval v = number(c.given);
    EXPECT_EQ(ask(*prefs, c.anum, 10).getlong(), 1);
    EXPECT_EQ(ask(*prefs, c.anum, 9, &v).getlong(), 1);
    EXPECT_EQ(ask(*prefs, c.anum, 0).getlong(), c.reads);
    EXPECT_TRUE(c.inlib(*lib));
  }
}

// The scaling settings answer alike under any sub-attribute, and the two
// switches read 1 only while the library holds exactly 1.
TEST_F(Prefs, ScalingReadsTheSameUnderAnySubAttribute) {
  auto lib = make("prefs.lbs");
  auto prefs = prefsof(lib.get());
  constexpr short kSub = 3;
  const struct {
    short anum;
    int32_t given, reads;
  } cases[] = {{705, 1, 1}, {706, 130, 130}, {707, 90, 90}, {708, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.anum);
    const fldval v = number(c.given);
    EXPECT_EQ(ask(*prefs, c.anum, 9, &v, kSub).getlong(), 1);
    EXPECT_EQ(ask(*prefs, c.anum, 0, nullptr, kSub).getlong(), c.reads);
    EXPECT_EQ(ask(*prefs, c.anum, 0).getlong(), c.reads);
  }
  constexpr uchar kNotOne = 2;
  lib->setAppWillScale(kNotOne);
  lib->setAppWillFontScale(kNotOne);
  EXPECT_EQ(ask(*prefs, 705, 0).getlong(), 0);
  EXPECT_EQ(ask(*prefs, 708, 0).getlong(), 0);
}

// The settings with limits: the century range, the field search while
// standard names are on, a day constant, a share constant, a date.
TEST_F(Prefs, CheckedSettingsRefuseWhatTheyCannotTake) {
  auto lib = make("prefs.lbs");
  auto prefs = prefsof(lib.get());
  fldval year = number(1950);
  EXPECT_EQ(ask(*prefs, 869, 9, &year).getlong(), 1);
  year = number(9900);
  EXPECT_EQ(ask(*prefs, 869, 9, &year).getlong(), 0);
  EXPECT_EQ(ask(*prefs, 869, 0).getlong(), 1950);
  lib->setStdFldNames(1);
  const fldval on = number(1);
  EXPECT_EQ(ask(*prefs, 684, 10).getlong(), 0);
  EXPECT_EQ(ask(*prefs, 684, 9, &on).getlong(), 0);
  EXPECT_FALSE(lib->senFieldSearch());
  lib->setStdFldNames(0);
  EXPECT_EQ(ask(*prefs, 684, 9, &on).getlong(), 1);
  EXPECT_TRUE(lib->senFieldSearch());
  // A day of the week is taken as a constant; anything else changes
  // nothing, though the answer is still 1.
  lib->setWeekStart(1);
  fldval day;
  day.setconstant(628);
  EXPECT_EQ(ask(*prefs, 716, 9, &day).getlong(), 1);
  EXPECT_EQ(lib->getWeekStart(), 3);
  fldval notaday = textvalue("someday");
  EXPECT_EQ(ask(*prefs, 716, 9, &notaday).getlong(), 1);
  EXPECT_EQ(lib->getWeekStart(), 3);
  uchar ok = 0;
  EXPECT_EQ(ask(*prefs, 716, 0).getconstant(626, 632, &ok), 628);
  EXPECT_TRUE(ok);
  fldval share;
  share.setconstant(1078);
  EXPECT_EQ(ask(*prefs, 681, 9, &share).getlong(), 1);
  EXPECT_EQ(lib->pictshare(), 2);
  EXPECT_EQ(ask(*prefs, 681, 9, &notaday).getlong(), 0);
  EXPECT_EQ(lib->pictshare(), 2);
  datestamptype end{};
  end.year = 2026;
  end.month = 6;
  end.day = 30;
  end.hasdate = 1;
  fldval date;
  date.setdate(end, 0);
  EXPECT_EQ(ask(*prefs, 715, 9, &date).getlong(), 1);
  datestamptype stored{};
  lib->getFiscalYearEnd(stored);
  EXPECT_EQ(stored.month, 6);
  EXPECT_EQ(stored.day, 30);
}

// One word of header item 56 holds a number and a choice of three: each
// keeps the other, a number out of range and a value not of the choices
// are refused, and a word never set reads as its default.
TEST_F(Prefs, TheWindowWordKeepsItsTwoParts) {
  auto lib = make("prefs.lbs");
  auto prefs = prefsof(lib.get());
  EXPECT_EQ(ask(*prefs, 1140, 0).getlong(), 96);
  uchar ok = 0;
  EXPECT_EQ(ask(*prefs, 1141, 0).getconstant(796, 798, &ok), 796);
  fldval last;
  last.setconstant(798);
  EXPECT_EQ(ask(*prefs, 1141, 9, &last).getlong(), 1);
  const struct {
    int32_t given, answer, reads;
  } numbers[] = {{5000, 1, 5000}, {11, 0, 5000}, {8192, 0, 5000}, {12, 1, 12}};
  for (const auto& n : numbers) {
    const fldval v = number(n.given);
    EXPECT_EQ(ask(*prefs, 1140, 9, &v).getlong(), n.answer) << n.given;
    EXPECT_EQ(ask(*prefs, 1140, 0).getlong(), n.reads) << n.given;
    EXPECT_EQ(ask(*prefs, 1141, 0).getconstant(796, 798, &ok), 798) << "the choice stays";
  }
  fldval stored;
  ASSERT_EQ(lib->getmisc(56, stored), 0);
  EXPECT_EQ(stored.getlong(), 12 | (1 << 13) | (1 << 14));
  fldval middle;
  middle.setconstant(797);
  EXPECT_EQ(ask(*prefs, 1141, 9, &middle).getlong(), 1);
  EXPECT_EQ(ask(*prefs, 1140, 0).getlong(), 12) << "the number stays";
  const fldval notachoice = number(3);
  EXPECT_EQ(ask(*prefs, 1141, 9, &notachoice).getlong(), 0);
  EXPECT_EQ(ask(*prefs, 1141, 0).getconstant(796, 798, &ok), 797);
}

// The header items written at once: the delimiter's default and first
// character, the start-up task a task class must name, the write-only item.
TEST_F(Prefs, HeaderItemsAreWrittenAtOnce) {
  auto lib = make("prefs.lbs");
  auto prefs = prefsof(lib.get());
  const struct {
    const char* given;
    const char* reads;
  } delimiters[] = {{"", ";"}, {"|#!", "|"}, {"\xA4;", "\xA4"}};  // a native character above 127 is one byte
  for (const auto& d : delimiters) {
    const fldval v = textvalue(d.given);
    EXPECT_EQ(ask(*prefs, 816, 9, &v).getlong(), 1);
    EXPECT_EQ(text(ask(*prefs, 816, 0)), d.reads) << d.given;
  }
  int32_t cls = 0;
  ASSERT_EQ(classdir(lib.get()).insert(str255("Start", kCsetNative), kFmtTask, cls), 0);
  ASSERT_EQ(classdir(lib.get()).insert(str255("Form", kCsetNative), kFmtWindow, cls), 0);
  const struct {
    const char* given;
    int32_t answer;
    const char* reads;
  } tasks[] = {{"Start", 1, "Start"}, {"Form", 0, "Start"}, {"Nothing", 0, "Start"}, {"", 1, ""}};
  for (const auto& t : tasks) {
    const fldval v = textvalue(t.given);
    EXPECT_EQ(ask(*prefs, 710, 9, &v).getlong(), t.answer) << t.given;
    EXPECT_EQ(text(ask(*prefs, 710, 0)), t.reads) << t.given;
  }
  const fldval help = textvalue("guide.hlp");
  EXPECT_EQ(ask(*prefs, 712, 9, &help).getlong(), 1);
  EXPECT_EQ(text(ask(*prefs, 712, 0)), "guide.hlp");
  const fldval v = number(77);
  EXPECT_EQ(ask(*prefs, 1031, 10).getlong(), 0) << "it says it cannot be assigned, yet it is stored";
  EXPECT_EQ(ask(*prefs, 1031, 9, &v).getlong(), 1);
  EXPECT_EQ(ask(*prefs, 1031, 0).getlong(), 0);
  fldval stored;
  ASSERT_EQ(lib->getmisc(48, stored), 0);
  EXPECT_EQ(stored.getlong(), 77);
}

// A library that has closed reads 0 and takes nothing; only some settings
// still say they could be assigned.
TEST_F(Prefs, AClosedLibraryTakesNothing) {
  auto lib = make("prefs.lbs");
  auto prefs = prefsof(lib.get());
  lib.reset();
  const fldval on = number(1);
  for (short a : {680, 869, 1147, 816}) {
    EXPECT_EQ(ask(*prefs, a, 9, &on).getlong(), 0) << a;
  }
  EXPECT_EQ(ask(*prefs, 680, 0).getlong(), 0);
  EXPECT_EQ(text(ask(*prefs, 816, 0)), "");
  EXPECT_EQ(ask(*prefs, 1115, 10).getlong(), 1);
  EXPECT_EQ(ask(*prefs, 1147, 10).getlong(), 0);
  EXPECT_EQ(ask(*prefs, 686, 42).getliveitem(), nullptr);
}

}  // namespace
}  // namespace libtest
