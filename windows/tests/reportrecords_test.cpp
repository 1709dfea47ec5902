// Objects and sections of a report class added, placed and changed
// through its objects group and their items: lengths in the user's unit,
// report lines inserted and deleted, and what the library keeps of them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/tests/rootfixture.h"
#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/iface/appsvc.h"
#include "engine/method/instfmt.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/attval.h"
#include "library/convrecords.h"
#include "library/fonttab.h"
#include "library/inherit.h"
#include "library/classdir.h"
#include "library/fmtref.h"
#include "library/wrhead.h"
#include "windows/tests/windowsfx.h"
#include "windows/wrrecords.h"
#include "platform/fonts.h"

namespace {

using windowstest::fileclass;

struct evalcase {
  std::string expr;
  std::string expected;
};

class ReportRecords : public roottest::rootfx {
 protected:
  void SetUp() override {
    rootfx::SetUp();
    wascm = measureincm();
    setmeasureincm(false);
    rep = newclass("Rep", kFmtReport);
  }
  void TearDown() override {
    setmeasureincm(wascm);
    rootfx::TearDown();
  }
  std::string eval(const std::string& expr) { return run("set s to " + expr).s; }
  void check(const std::vector<evalcase>& cases) {
    for (const auto& c : cases) EXPECT_EQ(eval(c.expr), c.expected) << c.expr;
  }
  // A section on line 0 (1001), an entry field on line 2 (1002), a text
  // object on line 3 (1003) and a section on line 5 (1004).
  void addfour() {
    check({{objs + ".$add(kSectionMarker,kRecordSection,0,0,0,0).$ident", "1001"},
           {objs + ".$add(kEntry,2,1.5,-2,2.25).$ident", "1002"},
           {objs + ".$add(kBackText,3,0.25,0.5,1).$ident", "1003"},
           {objs + ".$add(kSectionMarker,kRecordSection,5,0,0,0).$ident", "1004"}});
  }
  // A column of the object record of the report object with an ident.
  int32_t column(int32_t ident, short col) {
    classholder c(fmtref{host.get(), rep});
    if (c.get() == nullptr) return -1;
    const short n = c->findfld(ident);
    crbtype* record = convrec::definitionrow(c->getfldcrb(n, 0), n, convrec::objectdef(), convrec::kObjColumns);
    return record != nullptr ? static_cast<int32_t>(record->getlong(col)) : -1;
  }

  // The file number a report class's main file refers to (0: none).
  static int32_t mainfile(tqappfile* lib, int32_t cls) {
    classholder c(fmtref{lib, cls});
    crbtype* head = c.get() != nullptr ? wrhead::head(*c.get()) : nullptr;
    fldval* v = nullptr;
    if (head != nullptr) head->getfvalp(convrec::kHeadReportParms, v, 0);
    crbtype* parms = v != nullptr ? convrec::rowin(v, convrec::reportparmsdef(), convrec::kParmColumns) : nullptr;
    if (parms == nullptr) return -1;
    fldfnxn main;
    parms->getfnxn(convrec::kParmMainFile, classloc(lib, cls), main);
    return main.fn;
  }

  bool wascm = false;
  int32_t rep = 0;
  const std::string objs = "$clib.$classes.Rep.$objs";
};

// Lengths between thousandths of an inch and the user's unit: the range is
// 0 to 30000 thousandths, -30000 up when negative lengths are allowed.
TEST(ReportLengths, ConvertBetweenThousandthsAndTheUsersUnit) {
  const bool was = measureincm();
  const struct {
    bool cm;
    double value;
    bool negative;
    bool ok;
    int32_t stored;
  } cases[] = {
      {false, 1.5, false, true, 1500},      {false, 30.0, false, true, 30000},
      {false, 30.001, false, false, -1},    {false, -1.0, false, false, -1},
      {false, -1.0, true, true, -1000},     {false, -30.001, true, false, -1},
      {true, 2.54, false, true, 1000},      {true, 76.2, false, true, 30000},
      {true, 76.3, false, false, -1},       {false, 0.0004, false, true, 0},
  };
  for (const auto& c : cases) {
    setmeasureincm(c.cm);
    int32_t stored = 7;
    EXPECT_EQ(wrrec::cfmmeas(c.value, stored, c.negative), c.ok) << c.value;
    EXPECT_EQ(stored, c.stored) << c.value;
  }
  double out = 0;
  setmeasureincm(false);
  wrrec::ctomeas(1000, out);
  EXPECT_DOUBLE_EQ(out, 1.0);
  setmeasureincm(true);
  wrrec::ctomeas(1000, out);
  EXPECT_DOUBLE_EQ(out, 2.54);
  wrrec::ctomeas(1, out);
  EXPECT_DOUBLE_EQ(out, 0.003) << "rounded to hundredths of a millimetre";
  setmeasureincm(was);
}

// Objects and sections go at the end, or before or after a member, with
// their line, their left and width in inches or centimetres, a height in
// points or (text objects) in lines; a new section is a record section a
// page wide and of no height of its own. A type whose data is a
// calculation starts calculated, and every type but a text object, a
// section or an ad-hoc line floats in its line. A component, a type that
// is no object, a line past the last, a length out of range or a height in
// lines of another type adds nothing.
TEST_F(ReportRecords, ObjectsAndSectionsAreAddedInTheUsersUnit) {
  addfour();
  check({
      {objs + ".1002.$linenumber", "2"},
      {objs + ".1002.$left", "1.500"},
      {objs + ".1002.$width", "2.250"},
      // Two lines of the 10-point font it starts in: 12 points a line.
      {objs + ".1002.$height", "0.333"},
      {objs + ".1003.$height", "0.500"},
      {objs + ".1001.$sectiontype", "13"},
      {objs + ".1004.$sectiontype", "13"},
      {"len(" + objs + ".1002.$name)>0", "1"},
      {objs + ".$addafter(" + objs + ".1004,kSectionMarker,kRecordSection,9,0,0,0).$sectiontype", "13"},
      // A line keeps the width it is added with, and reads one more
      // thousandth: its end point counts.
      {objs + ".$addbefore(" + objs + ".1002,kBackLine,2,0,0,-1).$width", "-0.999"},
      {objs + ".$next(" + objs + ".$first()).$ident", "1006"},
      {"isnull(" + objs + ".$add(kComponent,1,1,1,1))", "1"},
      {"isnull(" + objs + ".$add(10,1,1,1,1))", "1"},
      {"isnull(" + objs + ".$add(kEntry,1001,1,1,1))", "1"},
      {"isnull(" + objs + ".$add(kEntry,-1,1,1,1))", "1"},
      {"isnull(" + objs + ".$add(kEntry,1.5,1,1,1))", "1"},
      {"isnull(" + objs + ".$add(kEntry,1,31,1,1))", "1"},
      {"isnull(" + objs + ".$add(kEntry,1,1,1,-1))", "1"},
      {"isnull(" + objs + ".$add(kEntry,1,1,-11,1))", "1"},
      {"isnull(" + objs + ".$add(kCheckbox,1,1,-2,1))", "1"},
      {"isnull(" + objs + ".$add('x',1,1,1,1))", "1"},
      {objs + ".$count()", "6"},
      {objs + ".1001.$firstpage.$desc", "true when the section prints on the first page too"},
  });
  // The same lengths in centimetres, and one given in them.
  setmeasureincm(true);
  check({{objs + ".1002.$left", "3.810"},
         {objs + ".$add(kEntry,4,2.54,0,1.27).$width", "1.270"},
         {objs + ".1007.$left", "2.540"}});
  setmeasureincm(false);
  EXPECT_EQ(eval(objs + ".1007.$left"), "1.000");
  EXPECT_EQ(column(1007, convrec::kObjWidth), 500);
  EXPECT_EQ(column(1003, convrec::kObjHeight), 36) << "half an inch in points";
  EXPECT_EQ(column(1004, convrec::kObjHeight), -1);
  EXPECT_EQ(column(1004, convrec::kObjWidth), 2160);
  constexpr int32_t kCalculated = 0x4, kFloating = 0x4000000;
  const int32_t list = std::stoi(eval(objs + ".$add(kList,7,0,1,1).$ident"));
  const struct {
    int32_t ident;
    int32_t flags;
  } flagged[] = {{1001, kCalculated}, {1002, 0}, {1003, 0}, {list, kCalculated | kFloating}};
  for (const auto& f : flagged)
    EXPECT_EQ(column(f.ident, convrec::kObjFlags) & (kCalculated | kFloating), f.flags) << f.ident;
}

// A section marker added to a class takes the kind given after its type,
// as one added to a run does, before its line: every kind from the
// report heading to a positioned section, by constant or number. No kind,
// a kind outside them, or a kind and no line adds nothing.
TEST_F(ReportRecords, ASectionMarkerAddedToAClassTakesTheKindItIsGiven) {
  check({
      {objs + ".$add(kSectionMarker,kTotals,3,0,0,0).$sectiontype", "24"},
      {objs + ".$add(kSectionMarker,kPageHeader,1).$sectiontype", "2"},
      {objs + ".$add(kSectionMarker,kRecordSection,2).$linenumber", "2"},
      {objs + ".$add(kSectionMarker,1,0).$sectiontype", "1"},
      {objs + ".$addafter(" + objs + ".$first(),kSectionMarker,kPageFooter,5).$sectiontype", "23"},
      {objs + ".$add(kSectionMarker,26,8).$sectiontype", "26"},
      {"isnull(" + objs + ".$add(kSectionMarker,27,3))", "1"},
      {"isnull(" + objs + ".$add(kSectionMarker,0,3))", "1"},
      {"isnull(" + objs + ".$add(kSectionMarker,\"totals\",3))", "1"},
      {"isnull(" + objs + ".$add(kSectionMarker))", "1"},
      {objs + ".$count()", "6"},
  });
  // The kinds are stored: the class read again has them on their lines.
  int32_t last = -1;
  classholder c(fmtref{host.get(), rep});
  ASSERT_NE(c.get(), nullptr);
  EXPECT_EQ(wrrec::checksections(*c.get(), last), 0);
  EXPECT_EQ(last, 26);
}

// An added object takes its place in the report: off a section's line
// (to the first free line below it) and among the records by its line,
// and the item answered is still the new object's.
TEST_F(ReportRecords, AnAddedObjectTakesItsPlaceInTheReport) {
  addfour();
  check({{objs + ".$add(kEntry,5,0,0,1).$linenumber", "6"},
         {objs + ".$add(kEntry,1,0,0,1).$ident", "1006"},
         {objs + ".$next(" + objs + ".$first()).$ident", "1006"},
         {objs + ".$next(" + objs + ".1004).$ident", "1005"}});
}

// A field or text object added to a report class is set in the 10-point
// sans font, so a height given in lines has a size to count by.
TEST_F(ReportRecords, AnAddedObjectTakesTheStandardFontOfReportFields) {
  const qfnt standard = xFONTstandardFont(25);
  ASSERT_EQ(standard.size, 10);
  ASSERT_GT(standard.size, 0);
  for (const char* type : {"kEntry", "kBackText"}) {
    const std::string made = objs + ".$findident(" + eval(objs + ".$add(" + type + ",2,1,-2,1).$ident") + ")";
    EXPECT_EQ(eval(made + ".$fontsize"), std::to_string(standard.size)) << type;
    attval font;
    font.cfromx(attkind::kFontSizeExtra, static_cast<uint32_t>(column(std::stoi(eval(made + ".$ident")), convrec::kObjFont)));
    EXPECT_EQ(font.fnt(host.get(), true).font, attval(host.get(), true, standard).fnt(host.get(), true).font) << type;
  }
}

// A report class holds 3000 objects: the add that would pass that adds
// nothing and leaves the class's error 5056.
TEST_F(ReportRecords, AFullReportTakesNoMoreAndSaysSo) {
  constexpr int32_t kMost = 3000;
  auto count = [&] {
    classholder h(fmtref{host.get(), rep});
    return h->getownfldcnt();
  };
  {
    classholder h(fmtref{host.get(), rep});
    ASSERT_NE(h.get(), nullptr);
    lsttype* list = h->getfldcrb(1, 1);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->lstexp(kMost - 1, 0), 0);
    h->setalt(kFmtColFields);
    ASSERT_EQ(host->save(rep, nullptr), 0);
  }
  const std::string add = objs + ".$add(kEntry,1,0,0,1)";
  setrterror(0);
  EXPECT_EQ(eval("isnull(" + add + ")"), "0") << "the last one fits";
  EXPECT_EQ(getrterror(), 0);
  EXPECT_EQ(eval("isnull(" + add + ")"), "1");
  EXPECT_EQ(getrterror(), 5056);
  EXPECT_EQ(count(), kMost);
  setrterror(0);
}

// Lines inserted before a line move the objects from it down, lines
// deleted take their objects and move those below up; a line outside 0 to
// 1000, no lines or a call without both values changes nothing.
TEST_F(ReportRecords, LinesAreInsertedAndDeleted) {
  addfour();
  check({
      {objs + ".$insertlines(2,3)", "1"},
      {objs + ".1001.$linenumber", "0"},
      {objs + ".1002.$linenumber", "5"},
      {objs + ".1003.$linenumber", "6"},
      {objs + ".1004.$linenumber", "8"},
      {objs + ".$deletelines(5,1)", "1"},
      {"isnull(" + objs + ".1002)", "1"},
      {objs + ".1003.$linenumber", "5"},
      {objs + ".1004.$linenumber", "7"},
      {objs + ".$deletelines(0,5)", "1"},
      {objs + ".$count()", "2"},
      {objs + ".1003.$linenumber", "0"},
      {objs + ".1004.$linenumber", "2"},
      {objs + ".$insertlines(1001,1)", "0"},
      {objs + ".$insertlines(-1,1)", "0"},
      {objs + ".$insertlines(0,0)", "0"},
      {objs + ".$deletelines(1)", "0"},
      {objs + ".1004.$linenumber", "2"},
  });
}

// A report whose fields list runs past the 32767 lines a 16-bit count
// reads still moves its objects when lines are inserted and deleted.
TEST_F(ReportRecords, LinesMoveTheObjectsOfAVeryLongFieldsList) {
  addfour();
  {
    classholder c(fmtref{host.get(), rep});
    ASSERT_NE(c.get(), nullptr);
    lsttype* list = c->getfldcrb(1, 1);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->lstexp(40000, 0), 0);
    c->setalt(kFmtColFields);
    ASSERT_EQ(host->save(rep, nullptr), 0);
  }
  check({
      {objs + ".$insertlines(2,3)", "1"},
      {objs + ".1002.$linenumber", "5"},
      {objs + ".1004.$linenumber", "8"},
      {objs + ".$deletelines(5,1)", "1"},
      {"isnull(" + objs + ".1002)", "1"},
      {objs + ".1004.$linenumber", "7"},
  });
}

// Each attribute of a report object reads what it was given; a value out
// of its range is refused and leaves it, and a locked object keeps its
// look. An object's group is another object of the class, or none. Section settings belong to
// sections, and a page heading keeps its first-page option inverted, a
// section its pattern.
TEST_F(ReportRecords, AttributesReadWhatTheyAreGiven) {
  addfour();
  const std::string f = objs + ".1002.";
  const std::string s = objs + ".1001.";
  const struct {
    std::string target;
    std::string value;
    std::string result;  // of the assignment
    std::string read;
  } cases[] = {
      {f + "$left", "0.75", "1", "0.750"},      {f + "$left", "31", "0", "0.750"},
      {f + "$width", "3", "1", "3.000"},        {f + "$height", "1", "1", "1.000"},
      {f + "$fontsize", "10", "1", "10"},       {f + "$height", "-3", "1", "0.500"},
      {f + "$fontsize", "256", "0", "10"},      {f + "$linenumber", "7", "1", "7"},
      {f + "$linenumber", "1001", "0", "7"},    {f + "$lineoffset", "0.25", "1", "0.250"},
      {f + "$floating", "0", "1", "0"},         {f + "$lineoffset", "0", "1", "0.000"},
      {f + "$backcolor", "255", "1", "255"},    {f + "$forecolor", "65280", "1", "65280"},
      {f + "$bordercolor", "1", "1", "1"},      {f + "$textcolor", "2", "1", "2"},
      {f + "$backpattern", "3", "1", "3"},      {f + "$backpattern", "16", "0", "3"},
      {f + "$linestyle", "2", "1", "2"},        {f + "$linestyle", "0", "0", "2"},
      {f + "$font", "3", "1", "3"},             {f + "$font", "17", "0", "3"},
      {f + "$fontstyle", "5", "1", "5"},        {f + "$fontstyle", "32", "0", "5"},
      {f + "$align", "kCenterJst", "1", "2"},    {f + "$align", "kOldJst", "1", "0"},
      {f + "$align", "10", "0", "0"},
      {f + "$totalmode", "3", "1", "3"},        {f + "$totalmode", "6", "0", "3"},
      {f + "$objectgroup", "1", "1", "1"},      {f + "$objectgroup", "3", "0", "1"},
      {f + "$objectgroup", "-1", "0", "1"},     {f + "$objectgroup", "2", "1", "2"},
      {f + "$objectgroup", "0", "1", "0"},
      {f + "$designlocked", "1", "1", "1"},      {f + "$backcolor", "7", "0", "255"},
      {f + "$designlocked", "0", "1", "0"},
      {f + "$widthfromcontent", "0", "1", "0"},
      {f + "$borderstyle", "kBorderSunken", "1", "2"}, {f + "$borderstyle", "13", "0", "2"},
      {f + "$visible", "0", "1", "0"},          {s + "$sectiontype", "2", "1", "2"},
      {s + "$sectiontype", "30", "0", "2"},     {s + "$pagemode", "3", "1", "3"},
      {s + "$startmode", "1", "1", "1"},        {s + "$pagemodedistance", "1.25", "1", "1.250"},
      {s + "$startmodedistance", "0.5", "1", "0.500"}, {s + "$printheight", "2", "1", "2.000"},
      {s + "$keeprecordspacing", "1", "1", "1"},    {s + "$firstpage", "1", "1", "1"},
      {s + "$backpattern", "3", "1", "3"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(eval(c.target + ".$assign(" + c.value + ")"), c.result) << c.target << " " << c.value;
    EXPECT_EQ(eval(c.target), c.read) << c.target << " " << c.value;
  }
  check({{objs + ".$add(kPushButton,8,0,0,0).$borderstyle.$assign(kButtonOldStyle2)", "1"},
         {objs + ".1005.$borderstyle", "1"},
         {objs + ".1005.$borderstyle.$assign(9)", "0"},
         {objs + ".$add(kSectionMarker,kRecordSection,9,0,0,0).$sectiontype.$assign(kPositionedSection)", "1"},
         {objs + ".1006.$borderstyle", "0"},
         {f + "$sectiontype.$canassign()", "0"},
         {f + "$printheight.$canassign()", "0"},
         {s + "$firstpage.$canassign()", "1"},
         {objs + ".1004.$firstpage.$canassign()", "0"}});
  // What they keep: the fields' flag words and the section's inverted
  // forms.
  const auto flags = static_cast<uint32_t>(column(1002, convrec::kObjFlags));
  EXPECT_EQ(flags & 1u, 1u) << "invisible";
  EXPECT_EQ(flags & (1u << 20), 1u << 20) << "has a total";
  EXPECT_EQ(flags & (1u << 26), 1u << 26) << "an offset given makes it floating";
  EXPECT_EQ(static_cast<uint32_t>(column(1002, 13)) & (1u << 27), 1u << 27) << "the old justification's option";
  EXPECT_EQ(static_cast<uint32_t>(column(1002, 13)) & (1u << 8), 1u << 8) << "a width of its own: fixed width";
  EXPECT_EQ(static_cast<uint32_t>(column(1001, convrec::kObjFlags)) & (1u << 28), 0u);
  EXPECT_EQ(column(1001, convrec::kObjBorder), 12);
  EXPECT_EQ(column(1002, convrec::kObjHeight), -3);
}

// The first-page option belongs to the page heading and the page footer
// only; the page heading stores it inverted, the footer as read. The
// report heading (printed on the first page alone) is not the page
// heading and neither takes nor inverts it.
TEST_F(ReportRecords, TheFirstPageOptionIsThePageHeadingsAndTheFootersOwn) {
  constexpr uint32_t kFirstPageBit = 1u << 28;
  const struct {
    int32_t kind;
    const char* canassign;
    bool storedset;  // bit 28 after the option is set to true
  } cases[] = {
      {1, "0", true}, {2, "1", false}, {13, "0", true}, {23, "1", true}, {24, "0", true},
  };
  int32_t line = 0;
  for (const auto& c : cases) {
    const std::string ident =
        eval(objs + ".$add(kSectionMarker," + std::to_string(c.kind) + "," + std::to_string(line) + ").$ident");
    line += 2;
    ASSERT_NE(ident, "") << c.kind;
    const std::string s = objs + "." + ident + ".";
    EXPECT_EQ(eval(s + "$sectiontype"), std::to_string(c.kind));
    EXPECT_EQ(eval(s + "$firstpage.$canassign()"), c.canassign) << c.kind;
    EXPECT_EQ(eval(s + "$firstpage.$assign(1)"), "1") << c.kind;
    EXPECT_EQ(eval(s + "$firstpage"), "1") << c.kind;
    const auto word = static_cast<uint32_t>(column(std::stoi(ident), convrec::kObjFlags));
    EXPECT_EQ((word & kFirstPageBit) != 0, c.storedset) << c.kind;
    EXPECT_EQ(eval(s + "$firstpage.$assign(0)"), "1") << c.kind;
    EXPECT_EQ(eval(s + "$firstpage"), "0") << c.kind;
    const auto cleared = static_cast<uint32_t>(column(std::stoi(ident), convrec::kObjFlags));
    EXPECT_EQ((cleared & kFirstPageBit) != 0, !c.storedset) << c.kind;
  }
}

// A line object's height and width count its end point: they read one
// more than the record holds (a point, a thousandth of an inch) and keep
// one less of what they are given; a line may run left, and other objects
// keep their lengths as given.
TEST_F(ReportRecords, ALineObjectsLengthsCountItsEndPoint) {
  addfour();
  const std::string line = objs + ".$add(kBackLine,4,1,0.5,2).$ident";
  ASSERT_EQ(eval(line), "1005");
  EXPECT_EQ(column(1005, convrec::kObjWidth), 2000) << "added as given";
  EXPECT_EQ(column(1005, convrec::kObjHeight), 36);
  check({{objs + ".1005.$width", "2.001"}, {objs + ".1005.$height", "0.513"}});
  const struct {
    int32_t ident;
    std::string attribute, value, result;
    short col;
    int32_t kept;
  } cases[] = {
      {1005, "$width", "3", "1", convrec::kObjWidth, 2999},   {1005, "$width", "-1", "1", convrec::kObjWidth, -1001},
      {1005, "$height", "1", "1", convrec::kObjHeight, 71},   {1005, "$height", "0", "1", convrec::kObjHeight, -1},
      {1005, "$width", "31", "0", convrec::kObjWidth, -1001}, {1003, "$width", "3", "1", convrec::kObjWidth, 3000},
      {1003, "$height", "1", "1", convrec::kObjHeight, 72},   {1003, "$width", "-1", "0", convrec::kObjWidth, 3000},
      // Report lines run from 0 to 1000.
      {1003, "$linenumber", "1000", "1", convrec::kObjTop, 1000}, {1003, "$linenumber", "1001", "0", convrec::kObjTop, 1000},
  };
  for (const auto& c : cases) {
    const std::string target = objs + "." + std::to_string(c.ident) + "." + c.attribute;
    EXPECT_EQ(eval(target + ".$assign(" + c.value + ")"), c.result) << target << " " << c.value;
    EXPECT_EQ(column(c.ident, c.col), c.kept) << target << " " << c.value;
    if (c.result == "1") {
      EXPECT_EQ(std::stod(eval(target)), std::stod(c.value)) << target << " reads as given";
    }
  }
  // Only text floats by choice: a line always keeps its offset.
  check({{objs + ".1005.$floating", "1"}, {objs + ".1005.$floating.$canassign()", "0"}});
}

// A value read from another object of the same class while it is being
// assigned leaves the record assigned to where it was: each attribute
// copied from one object to the other lands on the one assigned, and the
// other keeps its own.
// The print switches of a report field reach their bits by name: on, read
// back, and off again, each in its own flag word.
TEST_F(ReportRecords, ThePrintSwitchesOfAFieldAreNamedAndKeepTheirBits) {
  addfour();
  const std::string f = objs + ".1002.";
  const struct {
    const char* name;
    short word;  // the flag word's column
    int bit;
  } cases[] = {
      {"$totalled", convrec::kObjFlags, 20},        {"$norepeat", convrec::kObjFlags, 21},
      {"$skipemptyline", convrec::kObjFlags, 22},   {"$skipemptysection", convrec::kObjFlags, 23},
      {"$negativeinparens", convrec::kObjFlags, 24}, {"$thousands", convrec::kObjFlags, 25},
      {"$slides", 13, 7},                           {"$shownull", 13, 2},
      {"$totalwhenskipped", 13, 25},                {"$justify", 13, 27},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const uint32_t bit = 1u << c.bit;
    EXPECT_EQ(eval(f + c.name + ".$canassign()"), "1");
    EXPECT_EQ(eval(f + c.name + ".$assign(1)"), "1");
    EXPECT_EQ(eval(f + c.name), "1");
    EXPECT_EQ(static_cast<uint32_t>(column(1002, c.word)) & bit, bit);
    EXPECT_EQ(eval(f + c.name + ".$assign(0)"), "1");
    EXPECT_EQ(eval(f + c.name), "0");
    EXPECT_EQ(static_cast<uint32_t>(column(1002, c.word)) & bit, 0u);
  }
}

TEST_F(ReportRecords, AnAttributeCopiedFromAnotherObjectOfTheClassLandsOnItsTarget) {
  addfour();
  const std::string from = objs + ".1003.", to = objs + ".1002.";
  const struct {
    const char* attribute;
    const char* given;
  } cases[] = {{"$backcolor", "255"}, {"$designlocked", "1"}, {"$borderstyle", "kBorderSunken"}, {"$text", "'Total'"},
               {"$linenumber", "4"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attribute);
    const std::string a = c.attribute;
    ASSERT_EQ(eval(from + a + ".$assign(" + c.given + ")"), "1");
    const std::string other = eval(from + a);
    EXPECT_EQ(eval(to + a + ".$assign(" + from + a + ")"), "1");
    EXPECT_EQ(eval(to + a), other);
    EXPECT_EQ(eval(from + a), other);
  }
}

// The object data reads as the text of its calculation and takes a new
// one, of the kind the record keeps; an empty text clears it, a text that
// does not tokenise is refused, and data of a kind the record no longer
// takes goes. A picture object has no text, and the
// first and last sections no print condition.
TEST_F(ReportRecords, TheObjectDataIsTheTextOfItsCalculation) {
  addfour();
  check({{objs + ".$add(kBackPicture,4,0,1,1).$ident", "1005"},
         {objs + ".$add(kSectionMarker,kRecordSection,6,0,0,0).$ident", "1006"},
         {objs + ".1002.$text.$assign('1+2')", "1"},
         {objs + ".1002.$text", "1+2"},
         {objs + ".1003.$text.$assign('Total')", "1"},
         {objs + ".1003.$text", "Total"},
         {objs + ".1002.$text.$assign('')", "1"},
         {objs + ".1002.$text", ""},
         {objs + ".1005.$text.$canassign()", "0"},
         {objs + ".1005.$text.$assign('x')", "0"},
         // A calculated entry field's data is a calculation of another
         // kind: the text it held goes.
         {objs + ".1002.$text.$assign('total')", "1"},
         {objs + ".1002.$calculated.$assign(1)", "1"},
         {objs + ".1002.$text", ""},
         {objs + ".1002.$text.$assign('1+2')", "1"},
         {objs + ".1002.$calculated.$assign(1)", "1"},
         {objs + ".1002.$text", "1+2"},
         {objs + ".1001.$printif.$assign('1=1')", "1"},
         {objs + ".1001.$printif", "1=1"},
         {objs + ".1001.$printif.$assign('1+)')", "0"},
         {objs + ".1001.$printif", "1=1"},
         {objs + ".1006.$sectiontype.$assign(25)", "1"},
         {objs + ".1006.$printif.$canassign()", "0"},
         {objs + ".1006.$printif", ""}});
}

// The class view of a report checks the class as a whole: a field's lone
// method stored without a name takes the field's standard name, and with
// saving asked the class is written to its library. A save of the view
// itself writes the class too, and one without the flag does nothing.
TEST_F(ReportRecords, TheClassViewChecksAndSavesTheClass) {
  ASSERT_EQ(eval(objs + ".$add(kEntry,2,1.5,-2,2.25).$ident"), "1001");
  storetext(host.get(), rep, 1, 0, "$gone", "Return kTrue");
  const fmtref cls{host.get(), rep};
  tqappfileStd* store = tqappfileStd::openstore(host.get());
  ASSERT_NE(store, nullptr);
  {
    // The method loses its name, as a damaged or converted class has it.
    instfmt methods(cls);
    methods.setsqnum(1, 0);
    methods.setseqnname(str255());
    str255 name;
    methods.getseqnname(1, 0, name);
    ASSERT_TRUE(name.empty());
  }
  {
    classholder c(cls);
    ASSERT_NE(c.get(), nullptr);
    c.get()->check(1);
  }
  str255 name;
  instfmt(cls).getseqnname(1, 0, name);
  EXPECT_FALSE(name.empty()) << "the standard name";
  EXPECT_FALSE(store->isaltered(rep)) << "written";

  classholder c(cls);
  ASSERT_NE(c.get(), nullptr);
  c.get()->setalt(0);
  EXPECT_TRUE(store->isaltered(rep));
  EXPECT_EQ(c.get()->save(0), 0);
  EXPECT_TRUE(store->isaltered(rep)) << "not asked to write";
  EXPECT_EQ(c.get()->save(1), 0);
  EXPECT_FALSE(store->isaltered(rep));
}

// What a method adds and assigns is in the library when it is opened
// again.
TEST_F(ReportRecords, TheLibraryKeepsThem) {
  addfour();
  check({{objs + ".1002.$left.$assign(0.5)", "1"},
         {objs + ".1004.$userinfo.$assign('kept')", "1"},
         {objs + ".1003.$text.$assign('Page')", "1"},
         {objs + ".1001.$sectiontype.$assign(2)", "1"},
         {objs + ".$insertlines(1,1)", "1"}});
  host->close();
  ASSERT_EQ(openlib(*host, "host.lbs"), 0);
  check({{objs + ".$count()", "4"},
         {objs + ".1002.$left", "0.500"},
         {objs + ".1002.$linenumber", "3"},
         {objs + ".1001.$sectiontype", "2"},
         {objs + ".1003.$height", "0.500"},
         {objs + ".1003.$text", "Page"},
         {objs + ".1004.$userinfo", "kept"},
         {objs + ".1004.$linenumber", "6"}});
}

// The report instances open from a report class are the members of its
// instances group: counted, found by name, walked from the oldest.
TEST_F(ReportRecords, TheClassesReportInstancesAreItsInstances) {
  const std::string insts = "$clib.$classes.Rep.$insts";
  check({{"$root.$reports.$add('Rep','r1').$name", "r1"},
         {"$root.$reports.$add('Rep','r2').$name", "r2"},
         {insts + ".$count()", "2"},
         {insts + ".r2.$name", "r2"},
         {"isnull(" + insts + ".r3)", "1"},
         {insts + ".$first().$name", "r1"},
         {insts + ".$next(" + insts + ".$first()).$name", "r2"}});
}

// A report's data, as methods read and assign it, names the file classes
// it refers to: assigned to a report of another library, its main file is
// that library's file class of the same name, or none when it has none.
TEST_F(ReportRecords, ClassDataFindsItsFileClassesByNameInTheTarget) {
  const int32_t here = fileclass(host.get(), "Orders");
  ASSERT_GT(here, 0);
  run("do $clib.$classes.Rep.$mainfile.$assign('Orders')");
  ASSERT_EQ(mainfile(host.get(), rep), here);
  handle h;
  ASSERT_EQ((fmtref{host.get(), rep}).getbinary(h), 0);
  for (const bool hasOrders : {true, false}) {
    SCOPED_TRACE(hasOrders);
    auto other = make(hasOrders ? "with.lbs" : "without.lbs");
    fileclass(other.get(), "Spare");
    const int32_t there = hasOrders ? fileclass(other.get(), "Orders") : 0;
    if (hasOrders) {
      ASSERT_NE(there, here);
    }
    int32_t copy = 0;
    ASSERT_EQ(classdir(other.get()).insert(str255("Copy", kCsetNative), kFmtReport, copy), 0);
    handle given;
    ASSERT_TRUE(given.dup(h));
    ASSERT_EQ((fmtref{other.get(), copy}).setbinary(given), 0);
    given.alloc(0);
    EXPECT_EQ(mainfile(other.get(), copy), there);
    other->close();
  }
  // Back into its own library, the report keeps its main file; so does
  // data that names no file classes (made without the clipboard's form).
  ASSERT_EQ((fmtref{host.get(), rep}).setbinary(h), 0);
  EXPECT_EQ(mainfile(host.get(), rep), here);
  h.alloc(0);
  {
    classholder c(fmtref{host.get(), rep});
    ASSERT_TRUE(c.get() != nullptr && c->getfmthan(h));
  }
  ASSERT_EQ((fmtref{host.get(), rep}).setbinary(h), 0);
  EXPECT_EQ(mainfile(host.get(), rep), here);
  h.alloc(0);
}

}  // namespace
