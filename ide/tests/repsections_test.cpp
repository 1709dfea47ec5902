// Report section names by section kind (the levels of subtotal headings
// and subtotals, a given name, kinds that have no name), and the object
// records of a report class as its editor and printing read them.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/data/crbtype.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "ide/repmarker.h"
#include "ide/repsections.h"
#include "library/attval.h"
#include "library/appfile.h"
#include "library/classdir.h"
#include "library/tests/libfixture.h"
#include "library/convrecords.h"
#include "library/fonttab.h"
#include "platform/screen.h"
#include "print/repfill.h"

namespace {

// Expected texts are looked up by resource number rather than spelled out, so the tests hold when
// the wording of a resource changes.
std::string res(int32_t n) {
  str255 s;
  rstr(n, s);
  return std::string(s.view());
}

// Without a given name the call gets a null pointer, not the empty string in g, so the two cases
// stay distinct.
std::string name(short type, const char* given = nullptr) {
  str255 text;
  const str255 g(given ? given : "", kCsetNative);
  REPfmtObjInfo::getSectionName(type, text, given ? &g : nullptr);
  return std::string(text.view());
}

TEST(SectionNames, EachKindHasItsText) {
  // Stops here if the resources did not load: every text would then be empty and the equalities
  // below would hold without proving anything.
  ASSERT_FALSE(res(5306).empty());
  const std::string subtotal = res(5306), heading = res(5319);
  // Fills the first $ of a resource text with part; a text that has no $ comes back unchanged.
  auto with = [](std::string text, const std::string& part) {
    const size_t at = text.find('$');
    return at == std::string::npos ? text : text.replace(at, 1, part);
  };
  EXPECT_EQ(name(1), res(5317));
  EXPECT_EQ(name(2), res(5300));
  EXPECT_EQ(name(3), res(5301));
  // A heading's level is its kind less 3, so kinds 4 to 12 are levels 1 to 9.
  EXPECT_EQ(name(4), with(heading, "1"));
  EXPECT_EQ(name(12), with(heading, "9"));
  EXPECT_EQ(name(13), res(5302));
  // Subtotals count the other way, level being 23 less the kind: 14 is level 9 and 22 is level 1.
  EXPECT_EQ(name(14), with(subtotal, "9"));
  EXPECT_EQ(name(22), with(subtotal, "1"));
  EXPECT_EQ(name(23), res(5318));
  EXPECT_EQ(name(24), res(5303));
  EXPECT_EQ(name(25), res(5304));
  // A level is never replaced by a given name; a kind without one takes it.
  EXPECT_EQ(name(14, "by town"), with(subtotal, "9"));
  EXPECT_EQ(name(26, "summary"), with(res(5305), "summary"));
  // With no given name the resource text comes back as stored, with nothing put into it.
  EXPECT_EQ(name(26), res(5305));
  // 0 and 27 lie just outside the named kinds 1 to 26; they and values far outside give an empty
  // text.
  for (short none : {0, 27, -1, 100}) EXPECT_EQ(name(none), "") << none;
  // The texts differ from each other, so a wrong number shows.
  EXPECT_NE(res(5300), res(5317));
  EXPECT_NE(res(5303), res(5318));
}

}  // namespace

namespace {

// A report object record on its own, with no library behind it. Tests set further columns through
// row and read them back through info().
struct record {
  short err = 0;
  // err must stay declared before row: members are initialised in order of declaration, and row's
  // constructor is handed err.
  crbtype row{convrec::objectdef(), 0, 1, err};
  // Column 2 takes the object's type. The text size is packed into a font word that starts from
  // zero, and that word goes into column 16.
  record(int32_t type, int32_t size) {
    row.setlong(2, type);
    uint32_t font = 0;
    attval(attkind::kSize, static_cast<uint32_t>(size)).ctox(attkind::kSize, font);
    row.setlong(16, static_cast<int32_t>(font));
  }
  // The false leaves row with this struct, so the returned object must not be used after the
  // record has gone. Each call builds a new one, which sees the columns as they are then.
  REPfmtObjInfo info() { return REPfmtObjInfo(&row, nullptr, false, nullptr); }
};

// Puts the measuring unit at inches for a test and again when it ends, so a test that changes to
// centimetres leaves no trace, even if an assertion ends it early. It does not restore an earlier
// setting; inches is what it leaves.
struct inches {
  inches() { setmeasureincm(false); }
  ~inches() { setmeasureincm(false); }
};

std::string text(const str255& s) { return std::string(s.view()); }

// Positions and widths are stored in thousandths of an inch and come out in points. Right and
// bottom are the last point covered: left 72 and width 36 give 107, and three lines of 12 from the
// top give 35. Type 70 adds the full width and height, giving 108 and 29.
TEST(ReportObjectInfo, RectanglesAreInPointsWithinTheLine) {
  constexpr uint32_t kFloating = 1u << 26;
  // Size 10: a line of text is 12 points.
  const struct {
    int32_t type, height, offset;
    uint32_t flags;
    qrect want;
  } cases[] = {
      {0, -3, 50, 0, {0, 72, 35, 107}},           // lines of a text, from the line's top
      {64, -3, 50, kFloating, {50, 72, 85, 107}},  // a floating text keeps its offset
      {74, 20, 9, 0, {0, 72, 19, 107}},            // a height in points
      {6, 20, 9, 0, {9, 72, 28, 107}},             // others always keep theirs
      {70, 20, 9, 0, {9, 72, 29, 108}},            // a line keeps its end point
  };
  for (const auto& c : cases) {
    record r(c.type, 10);
    ASSERT_EQ(r.err, 0);
    r.row.setlong(4, 1000);  // an inch: 72 points
    r.row.setlong(6, 500);   // half an inch: 36 points
    // A negative height counts lines of text and a positive one is in points, so -3 is 36 points
    // at this size and 20 is 20.
    r.row.setlong(7, c.height);
    r.row.setlong(8, c.offset);
    r.row.setlong(12, static_cast<int32_t>(c.flags));
    qrect got;
    r.info().getRect(got);
    EXPECT_EQ(got.top, c.want.top) << c.type;
    EXPECT_EQ(got.left, c.want.left) << c.type;
    EXPECT_EQ(got.bottom, c.want.bottom) << c.type;
    EXPECT_EQ(got.right, c.want.right) << c.type;
  }
}

// Two lines at size 10 are 24 points. A text given 20 or 0 becomes -1, one line, while 24 is just
// enough to stay. Heights already in lines are kept, and the picture keeps even 5.
TEST(ReportObjectInfo, TextsBelowTwoLinesBecomeOne) {
  record text(0, 10), picture(6, 10);
  const struct {
    record* r;
    int32_t given, want;
  } cases[] = {{&text, 20, -1}, {&text, 0, -1}, {&text, 24, 24}, {&text, -2, -2}, {&picture, 5, 5}};
  for (const auto& c : cases) {
    int32_t h = c.given;
    c.r->info().adjForMinHeight(h);
    EXPECT_EQ(h, c.want) << c.given;
  }
  // The same sign rule as in getRect: three lines of 12 points make 36, and 0 stays 0.
  EXPECT_EQ(text.info().getHeight(-3), 36);
  EXPECT_EQ(text.info().getHeight(0), 0);
}

// These options are bits of column 12, but their meaning can depend on the section kind in column
// 22 or the object type in column 2.
TEST(ReportObjectInfo, OptionsOfTheFlagWords) {
  constexpr int32_t kFirstPage = 1 << 28, kRecSpacing = 1 << 27, kCalc = 1 << 2;
  record heading(80, 10), footer(80, 10);
  heading.row.setlong(22, REPfmtObjInfo::kPageHeading);
  footer.row.setlong(22, REPfmtObjInfo::kPageFooter);
  // A page heading reads the first-page option inverted.
  EXPECT_TRUE(heading.info().secFirstPage());
  EXPECT_FALSE(footer.info().secFirstPage());
  // Setting the same bit turns the option off for the heading and on for the footer, so code that
  // copies column 12 between kinds changes what it says.
  heading.row.setlong(12, kFirstPage);
  footer.row.setlong(12, kFirstPage | kRecSpacing);
  EXPECT_FALSE(heading.info().secFirstPage());
  EXPECT_TRUE(footer.info().secFirstPage());
  EXPECT_FALSE(heading.info().secUseRecSpacing());
  EXPECT_TRUE(footer.info().secUseRecSpacing());

  record entry(0, 10), picture(6, 10);
  EXPECT_EQ(entry.info().getcty(), 0);
  // The picture gives 1 with no flag set; the entry gives 1 only once kCalc is set below.
  EXPECT_EQ(picture.info().getcty(), 1);
  entry.row.setlong(12, kCalc);
  EXPECT_EQ(entry.info().getcty(), 1);
}

// Full justification is not left in column 18: fixjst sets that column to 0 and raises bit 27 of
// column 13. This happens for the value 3, or for 1 when force is set; 1 without force and 0 stay
// as they are.
TEST(ReportObjectInfo, FullJustificationLivesInTheSecondFlagWord) {
  // kOther stands for an unrelated bit already in the word, to prove that fixjst adds its own bit
  // without clearing others.
  constexpr int32_t kFull = 1 << 27, kOther = 1 << 3;
  const struct {
    int32_t just;
    uchar force;
    int32_t wantJust, wantFlags;
  } cases[] = {{3, 0, 0, kOther | kFull}, {1, 1, 0, kOther | kFull}, {1, 0, 1, kOther}, {0, 0, 0, kOther}};
  for (const auto& c : cases) {
    record r(64, 10);
    r.row.setlong(18, c.just);
    r.row.setlong(13, kOther);
    // The info object works on r.row itself, so what fixjst writes can be read from the record
    // afterwards.
    r.info().fixjst(c.force);
    EXPECT_EQ(r.row.getlong(18), c.wantJust) << c.just;
    EXPECT_EQ(r.row.getlong(13), c.wantFlags) << c.just;
  }
}

TEST(ReportObjectInfo, SectionFillsAndBorders) {
  record none(80, 10);
  // Four different values, so that any write to the rectangle shows when the call answers false.
  qrect untouched{1, 2, 3, 4};
  repfill fill;
  // With 0 as the last argument a section that has neither fill nor border answers false; with 1,
  // as below, it answers true and gives the empty pattern.
  EXPECT_FALSE(none.info().getSectionFillInfo(fill, &untouched, 0));
  EXPECT_EQ(untouched.top, 1);
  EXPECT_EQ(untouched.right, 4);
  // A plain section always has its (empty) fill.
  EXPECT_TRUE(none.info().getSectionFillInfo(fill, nullptr, 1));
  EXPECT_EQ(fill.pattern, kFillNone);

  record filled(80, 10);
  filled.row.setlong(20, 0xE);  // pattern 1
  // Column 14 comes back as the back colour and column 15 as the fore colour; the values differ so
  // that a swap would show.
  filled.row.setlong(14, 0x112233);
  filled.row.setlong(15, 0x445566);
  ASSERT_TRUE(filled.info().getSectionFillInfo(fill, nullptr, 0));
  EXPECT_EQ(fill.pattern, 1);
  EXPECT_EQ(fill.back, 0x112233u);
  EXPECT_EQ(fill.fore, 0x445566u);
  EXPECT_EQ(fill.border.style, 0);

  // The default border colour leaves the pen's; another replaces it.
  record bordered(80, 10);
  bordered.row.setlong(42, 1);
  // The constant does not fit a signed 32-bit number, hence the cast; the comparisons below use
  // the unsigned form.
  bordered.row.setlong(31, static_cast<int32_t>(0x80000031));
  ASSERT_TRUE(bordered.info().getSectionFillInfo(fill, nullptr, 0));
  EXPECT_NE(fill.border.pencolour, 0x80000031u);
  EXPECT_EQ(fill.border.inset1, 2);
  EXPECT_EQ(fill.border.insetcolour, 0x80000034u);
  // Only the colour changes; the border set in column 42 stays, and the next info() reads the new
  // value.
  bordered.row.setlong(31, 0xFF);
  ASSERT_TRUE(bordered.info().getSectionFillInfo(fill, nullptr, 0));
  EXPECT_EQ(fill.border.pencolour, 0xFFu);
}

// Adds nothing to the base fixture but gives these tests a suite name of their own, since a test
// with a fixture cannot share a suite with the plain tests above.
class ReportObjectCalc : public libtest::libenginefx {};

// Text with a calculation in brackets is turned into tokens, stored in the record, read back and
// turned into text again, which must match what was given to the letter.
TEST_F(ReportObjectCalc, TheTextOrCalculationInAndOut) {
  auto lib = make("host.lbs");
  int32_t cls = 0;
  // The tokens are made against a class's location, so a report class has to exist in the library
  // first.
  ASSERT_EQ(classdir(lib.get()).insert(str255("rep", kCsetNative), kFmtReport, cls), 0);
  const locptype at = classloc(lib.get(), cls);
  short err = 0;
  // Owned: the record goes with the object.
  auto* row = new crbtype(convrec::objectdef(), 0, 1, err);
  ASSERT_EQ(err, 0);
  row->setlong(2, 64);
  REPfmtObjInfo info(row, &at, true, lib.get());
  const std::string given = "Total: [1+2] each";
  fldval tokens;
  ASSERT_EQ(tokens.toksetcalc(at, 0, kCsetNative, reinterpret_cast<const uchar*>(given.data()),
                              static_cast<int32_t>(given.size())),
            0);
  info.setCalc(0, &tokens);
  fldval out;
  info.getCalc(out);
  str255 got;
  out.getchar(got, 0);
  EXPECT_EQ(text(got), given);
  // Null clears the calculation. out still holds the earlier text, so getCalc has to overwrite it
  // for the check below to pass.
  info.setCalc(1, nullptr);
  info.getCalc(out);
  out.getchar(got, 0);
  EXPECT_EQ(text(got), "");
  lib->close();
}

// Each helper turns one option into text and gives an empty one when there is nothing to say.
// Since t is reused throughout, the empty results also prove that earlier text is removed.
TEST(ReportObjectInfo, TheTextsOfASectionsOptions) {
  inches unit;
  const str255 none("", kCsetNative), custom("0", kCsetNative), zeros("00", kCsetNative),
      calc("lines>3", kCsetNative);
  EXPECT_FALSE(REPfmtObjInfo::isCustom(none));
  // Only the single character 0 counts as custom; an empty condition and 00 do not.
  EXPECT_FALSE(REPfmtObjInfo::isCustom(zeros));
  EXPECT_TRUE(REPfmtObjInfo::isCustom(custom));

  str255 t;
  REPfmtObjInfo::getSectionPrintifText(none, t);
  EXPECT_EQ(text(t), "");
  REPfmtObjInfo::getSectionPrintifText(custom, t);
  EXPECT_EQ(text(t), res(5333));
  // The condition's own text goes in place of the $ of its resource, so it must be found and no $
  // may remain.
  REPfmtObjInfo::getSectionPrintifText(calc, t);
  EXPECT_NE(text(t).find("lines>3"), std::string::npos);
  EXPECT_EQ(text(t).find('$'), std::string::npos);

  // The two flags are read according to the kind: 0 and 1 give resource 5327 for kind 23 but 5329
  // for kind 13, and kind 13 has no text for the first flag.
  REPfmtObjInfo::getSectionFlagsText(2, 1, 0, t);
  EXPECT_EQ(text(t), res(5328));
  REPfmtObjInfo::getSectionFlagsText(23, 0, 1, t);
  EXPECT_EQ(text(t), res(5327));
  REPfmtObjInfo::getSectionFlagsText(13, 0, 1, t);
  EXPECT_EQ(text(t), res(5329));
  REPfmtObjInfo::getSectionFlagsText(13, 1, 0, t);
  EXPECT_EQ(text(t), "");

  REPfmtObjInfo::getSectionPrintheightText(0, t);
  EXPECT_EQ(text(t), "");
  // Distances are in thousandths of an inch and show three decimals, so 1500 reads 1.500.
  REPfmtObjInfo::getSectionPrintheightText(1500, t);
  EXPECT_NE(text(t).find("1.500 " + res(5315)), std::string::npos) << text(t);

  // Page modes: none only when asked, a distance with its unit word.
  REPfmtObjInfo::getSectionPageModeText(0, 0, t, 0);
  EXPECT_EQ(text(t), "");
  REPfmtObjInfo::getSectionPageModeText(0, 0, t, 1);
  EXPECT_EQ(text(t), res(5307));
  REPfmtObjInfo::getSectionPageModeText(1, 0, t, 0);
  EXPECT_EQ(text(t), res(5308));
  // Here the unit follows the number without a space, unlike the height above and the start modes
  // below.
  REPfmtObjInfo::getSectionPageModeText(2, 2000, t, 0);
  EXPECT_NE(text(t).find("2.000" + res(5315)), std::string::npos) << text(t);
  REPfmtObjInfo::getSectionPageModeText(3, 0, t, 0);
  EXPECT_EQ(text(t), res(5330));
  // Mode 4 is past the last page mode and gives nothing, even with the last argument at 1, which
  // for mode 0 asks for the text of none.
  REPfmtObjInfo::getSectionPageModeText(4, 0, t, 1);
  EXPECT_EQ(text(t), "");

  // Start modes: none for a position section alone, then a distance, its
  // unit and the mode's own text.
  REPfmtObjInfo::getSectionStartModeText(13, 0, 0, t, 1);
  EXPECT_EQ(text(t), "");
  REPfmtObjInfo::getSectionStartModeText(26, 0, 0, t, 1);
  EXPECT_EQ(text(t), res(5310));
  for (short mode = 1; mode <= 4; ++mode) {
    REPfmtObjInfo::getSectionStartModeText(26, mode, 250, t, 0);
    EXPECT_NE(text(t).find("0.250 " + res(5323)), std::string::npos) << text(t);
    // Each mode's text is resource 5310 plus the mode, so 1 to 4 use 5311 to 5314, and 5310 itself
    // is the text for mode 0.
    EXPECT_NE(text(t).find(res(5310 + mode)), std::string::npos) << mode;
  }
  // 5 is one past the last start mode; neither the distance nor the text for none may appear.
  REPfmtObjInfo::getSectionStartModeText(26, 5, 250, t, 1);
  EXPECT_EQ(text(t), "");

  // The stored distance stays in thousandths of an inch and only the display changes: 1000 is one
  // inch, shown as 2.540 with the centimetre unit. The guard at the top sets inches again.
  setmeasureincm(true);
  REPfmtObjInfo::getSectionStartModeText(26, 1, 1000, t, 0);
  EXPECT_NE(text(t).find("2.540 " + res(5322)), std::string::npos) << text(t);
}

}  // namespace

namespace {

// Section marker bars: their names, summaries and parts.
class SectionMarker : public libtest::libenginefx {
 protected:
  // The base fixture is set up first because make depends on it. The class made here gives at, the
  // location that marker() uses to build its conditions.
  void SetUp() override {
    libenginefx::SetUp();
    lib = make("host.lbs");
    int32_t cls = 0;
    ASSERT_EQ(classdir(lib.get()).insert(str255("rep", kCsetNative), kFmtReport, cls), 0);
    at = classloc(lib.get(), cls);
  }
  // Undoes SetUp in reverse: the library is closed and released before the base fixture goes.
  void TearDown() override {
    lib->close();
    lib.reset();
    libenginefx::TearDown();
  }
  // A marker read from a section record of kind type with a print
  // condition, a field name and ident 31.
  repmarker marker(short type, const std::string& printIf, const char* fieldName, int32_t startMode = 0) {
    short err = 0;
    crbtype row(convrec::objectdef(), 0, 1, err);
    EXPECT_EQ(err, 0);
    row.setlong(2, 80);
    row.setlong(22, type);
    row.setlong(24, startMode);
    fldval calc;
    // No condition is stored as a null calculation, not as tokens of an empty text. Either way the
    // value goes into column 11 for read() to find.
    if (printIf.empty())
      calc.setnull(fftCalculation, 1);
    else
      EXPECT_EQ(calc.toksetcalc(at, 1, kCsetNative, reinterpret_cast<const uchar*>(printIf.data()),
                                static_cast<int32_t>(printIf.size())),
                0);
    row.putfval(11, calc);
    // The marker is returned by value and outlives row, which ends with this function.
    repmarker m;
    m.read(&row, at, str255(fieldName, kCsetNative), 31);
    return m;
  }
  // Within the fixture this hides the name() for section kinds near the top of the file.
  static std::string name(const repmarker& m) {
    str255 t;
    m.getSectionName(t);
    return text(t);
  }
  std::unique_ptr<tqappfileStd> lib;
  locptype at;
};

TEST_F(SectionMarker, NamesOfPositionAndSubtotalSections) {
  auto with = [](std::string text, const std::string& part) {
    const size_t at = text.find('$');
    return at == std::string::npos ? text : text.replace(at, 1, part);
  };
  // The condition 0 makes the section custom, which drops the wording around the field's name.
  // With no field name that no longer applies, and the ident 31 is shown inside the usual wording.
  EXPECT_EQ(name(marker(26, "0", "tax")), "tax") << "a custom section shows its field's name alone";
  EXPECT_EQ(name(marker(26, "", "tax")), with(res(5305), "tax"));
  EXPECT_EQ(name(marker(26, "", "")), with(res(5305), "31")) << "no field name: the ident";
  EXPECT_EQ(name(marker(26, "0", "")), with(res(5305), "31"));
  // Kind 20 is level 3, as 23 less 20. The field name x plays no part for subtotals.
  repmarker sub = marker(20, "", "x");
  EXPECT_EQ(name(sub), with(res(5306), "3"));
  sub.setSectionName(str255("town", kCsetNative));
  // Once a name is set, a different resource is used, 5326 for subtotals and 5325 for headings,
  // with the name in place of the level number.
  EXPECT_EQ(name(sub), with(res(5326), "town"));
  repmarker heading = marker(5, "", "x");
  heading.setSectionName(str255("town", kCsetNative));
  EXPECT_EQ(name(heading), with(res(5325), "town"));
  EXPECT_EQ(name(marker(13, "", "x")), res(5302)) << "other kinds keep their own name";
}

TEST_F(SectionMarker, TheSummaryJoinsTheOptionsThatSaySomething) {
  inches unit;
  EXPECT_EQ(marker(26, "", "p").summary(), res(5310)) << "nothing else to say";
  EXPECT_EQ(marker(26, "0", "p").summary(), res(5333)) << "custom: no start mode, the custom text";
  EXPECT_EQ(marker(13, "", "r").summary(), "") << "a record section with no options";
  // Start mode 2 has the text 5310 plus 2.
  const std::string both = marker(26, "2>1", "p", 2).summary();
  // The start mode comes before the comma. If its text were absent, find would give npos, the
  // largest value, and the comparison would fail.
  EXPECT_EQ(both.find(res(5312)) < both.find(", "), true) << both;
  EXPECT_NE(both.find("2>1"), std::string::npos) << both;
  // No flag is set in this record; a page heading reads the first-page bit inverted, so its
  // absence means yes.
  EXPECT_EQ(marker(2, "", "h").summary(), res(5328)) << "a page heading on the first page";
}

// Checks both sides of each boundary: the button covers 0 to 19, the name 20 to 160, and the
// summary starts at 161.
TEST_F(SectionMarker, TheButtonLiesLeftOfTheNameBox) {
  const struct {
    int32_t h;
    repmarker::part want;
  } cases[] = {{0, repmarker::part::button},   {19, repmarker::part::button}, {20, repmarker::part::name},
               {160, repmarker::part::name},   {161, repmarker::part::summary}};
  for (const auto& c : cases) EXPECT_EQ(repmarker::hit(c.h), c.want) << c.h;
  // The end section, kind 25, has no button to press, while a subtotal has one.
  EXPECT_FALSE(marker(25, "", "end").hasbutton());
  EXPECT_TRUE(marker(14, "", "sub").hasbutton());
}

}  // namespace
