// The data manager's search that a search class's lines give: the exact
// steps sent for connectors at their levels, runs of comparisons on one or
// several fields, calculation lines, text lines and no lines at all, and a
// refused step that ends the build with its error.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/iface/clientsvc.h"
#include "core/iface/dmsearch.h"
#include "core/iface/gmvars.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "engine/method/findtable.h"
#include "library/tests/instfixture.h"
#include "sql/srchfmt.h"

namespace libtest {
namespace {

// Writes each step as text: its code, and for a comparison the field's
// name and the value's text ("13:age=30"); a calculation step gives its
// flag and kind ("31/1/16"). The step numbered failAt is refused.
class recorder : public searchservice {
 public:
  int16_t additem(handle&, short kind, fldfnxn* ref, fldval* value, unsigned char flag, short n) override {
    std::string step = std::to_string(kind);
    if (kind == kCalcStep) {
      step += "/" + std::to_string(flag) + "/" + std::to_string(n);
    } else if (ref) {
      str255 name;
      tqclientsvc::getname(*ref, 0, 0, name);
      step += ":" + std::string(name.view()) + "=";
      if (value) {
        str255 text;
        value->getchar(text, 0);
        step += std::string(text.view());
      }
    }
    steps.push_back(step);
    return static_cast<int>(steps.size()) == failAt ? kRefused : 0;
  }
  void dispose(handle& search) override { search = qnil; }

  static constexpr short kCalcStep = 31;
  static constexpr int16_t kRefused = 1230;
  std::vector<std::string> steps;
  int failAt = 0;
};

class SearchBuild : public InstFixture {
 protected:
  void SetUp() override {
    InstFixture::SetUp();
    cls = addclass("finds", kFmtSearch);
    for (const char* v : {"name", "age"}) addvar(cls, 121, v, kCharacter);
    previous = setsearchservice(&rec);
  }
  void TearDown() override {
    setsearchservice(previous);
    InstFixture::TearDown();
  }

  // A line: a logical type with a field and a constant value, or a
  // connector with its stored level, or a calculation's text.
  struct ln {
    short type;
    const char* field = "";
    const char* value = "";
    short level = 0;
  };
  static ln cmp(short type, const char* field, const char* value) { return {type, field, value, 0}; }
  static ln conn(short type, short level) { return {type, "", "", level}; }
  static ln calc(const char* text) { return {kSrchLineCalc, "", text, 0}; }

  void write(srchfmt& fmt, const std::vector<ln>& lines) {
    fmt.clearformat();
    for (size_t i = 0; i < lines.size(); ++i) {
      const ln& l = lines[i];
      fmt.setnum(static_cast<short>(i + 1));
      qinfotype q;
      q.type = l.type;
      q.value.assign(l.value, l.value + std::strlen(l.value));
      fmt.setqinfo(q);
      fldval v;
      if (l.type == kSrchLineCalc) {
        v.setchar(str255(l.value, kCsetNative), 0);
        ASSERT_TRUE(fmt.setvaluetext(v, true)) << l.value;
      } else if (*l.field) {
        v.setchar(str255(l.field, kCsetNative), 0);
        ASSERT_TRUE(fmt.setfieldname(v)) << l.field;
      }
      if (l.type == kSrchLineAnd || l.type == kSrchLineOr) fmt.set1level(l.level);
    }
  }
  std::vector<short> levels(srchfmt& fmt) {
    std::vector<short> out;
    for (short n = 1; n <= fmt.getfcnt(0); ++n) {
      fmt.setnum(n);
      if (fmt.get1level() != -999) out.push_back(fmt.get1level());
    }
    return out;
  }

  fmtref cls;
  recorder rec;
  searchservice* previous = nullptr;
};

// Comparison codes of the logical types used: equal (20, an OR item),
// from (11), up to (13).
constexpr short kEqual = 13;
constexpr short kFrom = 10;
constexpr short kUpTo = 11;

TEST_F(SearchBuild, LinesGiveTheStepsOfTheirSearch) {
  const struct {
    const char* what;
    std::vector<ln> lines;
    std::vector<std::string> steps;
    std::vector<short> levels;  // of the connectors, once put in order
  } cases[] = {
      {"no lines", {}, {"47", "30", "48"}, {}},
      {"(F1 AND F2) OR F3",
       {cmp(kFrom, "age", "1"), conn(kSrchLineAnd, 0), cmp(kUpTo, "age", "2"), conn(kSrchLineOr, 0),
        cmp(kFrom, "name", "3")},
       {"47", "43", "43", "11:age=1", "45", "40", "43", "13:age=2", "45", "45", "41", "43", "11:name=3", "45", "48"},
       {1, 0}},
      {"F1 OR (F2 AND F3)",
       {cmp(kFrom, "age", "1"), conn(kSrchLineOr, 0), cmp(kUpTo, "age", "2"), conn(kSrchLineAnd, 1),
        cmp(kFrom, "name", "3")},
       {"47", "43", "11:age=1", "45", "41", "43", "43", "13:age=2", "45", "40", "43", "11:name=3", "45", "45", "48"},
       {0, 1}},
      // The OR items on one field join with OR in brackets of their own,
      // after the other items.
      {"one run on two fields",
       {cmp(kEqual, "name", "A"), cmp(kEqual, "name", "B"), cmp(kUpTo, "age", "30")},
       {"47", "43", "13:age=30", "40", "43", "20:name=A", "41", "20:name=B", "45", "45", "48"},
       {}},
      {"a calculation and a comparison",
       {calc("age>3"), cmp(kUpTo, "age", "9")},
       {"47", "43", "13:age=9", "40", "31/1/16", "45", "48"},
       {}},
      {"a text line inside a run",
       {cmp(kEqual, "name", "A"), {kSrchLineText, "", "the small ones", 0}, cmp(kEqual, "name", "B")},
       {"47", "43", "43", "20:name=A", "41", "20:name=B", "45", "45", "48"},
       {}},
      // Stored levels out of range are rewritten: below the parent to it,
      // above it to one deeper.
      {"levels out of range",
       {cmp(kFrom, "age", "1"), conn(kSrchLineAnd, -3), cmp(kFrom, "age", "2"), conn(kSrchLineAnd, 7),
        cmp(kFrom, "age", "3")},
       {"47", "43", "11:age=1", "45", "40", "43", "43", "11:age=2", "45", "40", "43", "11:age=3", "45", "45", "48"},
       {0, 1}},
      {"a connector with empty sides", {conn(kSrchLineOr, 2)}, {"47", "30", "41", "30", "48"}, {0}},
  };
  short err = 0;
  srchfmt fmt(cls, &err);
  ASSERT_EQ(err, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write(fmt, c.lines);
    rec.steps.clear();
    handle search;
    EXPECT_EQ(fmt.buildsrchhan(fmt.location(), search), 0);
    EXPECT_EQ(rec.steps, c.steps);
    EXPECT_EQ(levels(fmt), c.levels);
  }
}

// A refused step ends the build with its error: nothing more is sent, and
// the current line is where it was.
TEST_F(SearchBuild, ARefusedStepEndsTheBuildWithItsError) {
  short err = 0;
  srchfmt fmt(cls, &err);
  ASSERT_EQ(err, 0);
  write(fmt, {cmp(kFrom, "age", "1"), conn(kSrchLineAnd, 0), cmp(kFrom, "age", "2"), conn(kSrchLineOr, 0),
              cmp(kFrom, "name", "3")});
  for (const int at : {1, 4, 7, 15}) {
    SCOPED_TRACE(at);
    fmt.setnum(3);
    rec.steps.clear();
    rec.failAt = at;
    handle search;
    EXPECT_EQ(fmt.buildsrchhan(fmt.location(), search), recorder::kRefused);
    EXPECT_EQ(static_cast<int>(rec.steps.size()), at);
    EXPECT_EQ(fmt.curline(), 3);
  }
}

// The data commands build the current search class's search over a copy
// of its record: the class keeps the levels it has. The flag the search is
// built with is recorded once its start is sent, also when a later step is
// refused; a search a caller builds for itself records nothing.
TEST_F(SearchBuild, TheCurrentSearchIsBuiltOverACopyAndRecordsItsFlag) {
  short err = 0;
  srchfmt fmt(cls, &err);
  ASSERT_EQ(err, 0);
  write(fmt, {cmp(kFrom, "age", "1"), conn(kSrchLineAnd, -3), cmp(kFrom, "age", "2"), conn(kSrchLineAnd, 7),
              cmp(kFrom, "age", "3")});
  const std::vector<short> stored = levels(fmt);
  threadGMvars& gm = threadGMvars::current();
  const fmtref before = gm.srchclass;
  gm.srchclass = cls;
  gm.srchflag = 0;
  handle own;
  ASSERT_EQ(compilesearch(own, nullptr), 0);
  // (Its fields are the class's variables, which the library's location
  // alone does not see: only the steps' codes are compared.)
  std::vector<std::string> codes;
  for (const std::string& step : rec.steps) codes.push_back(step.substr(0, step.find(':')));
  EXPECT_EQ(codes, (std::vector<std::string>{"47", "43", "11", "45", "40", "43", "43", "11", "45", "40", "43", "11",
                                             "45", "45", "48"}));
  EXPECT_EQ(levels(fmt), stored) << "the class's own levels stay as they were";
  EXPECT_EQ(gm.srchflag, 0) << "a search of the caller's own records no flag";

  const struct {
    int failAt;
    uchar flag;
    uchar recorded;
  } builds[] = {{4, 1, 1}, {1, 0, 1}, {0, 0, 0}};
  for (const auto& b : builds) {
    SCOPED_TRACE(b.failAt);
    rec.steps.clear();
    rec.failAt = b.failAt;
    EXPECT_EQ(setcursrchhan(nullptr, b.flag, 1), b.failAt ? recorder::kRefused : 0);
    EXPECT_EQ(gm.srchflag, b.recorded);
  }
  gm.cursearch = qnil;
  gm.srchclass = before;
}

}  // namespace
}  // namespace libtest

// Which lines ask for a field name and which for a value text: every
// comparison a name, a calculation a text alone, and the two comparisons
// that test a field by itself (16 and 17) no text.
TEST(SearchLines, EachTypeAsksForItsNameAndText) {
  const struct {
    short type;
    bool name, text;
  } rows[] = {
      {kSrchLineEmpty, false, false}, {kSrchLineField, false, false}, {kSrchLineCalc, false, true},
      {kSrchLineText, false, false},  {kSrchLineAnd, false, false},   {kSrchLineOr, false, false},
      {10, true, true},               {15, true, true},               {16, true, false},
      {17, true, false},              {18, true, true},               {23, true, true},
      {24, false, false},
  };
  for (const auto& r : rows) {
    qinfotype line;
    line.type = r.type;
    EXPECT_EQ(line.needsname(), r.name) << r.type;
    EXPECT_EQ(line.needstext(), r.text) << r.type;
  }
}
