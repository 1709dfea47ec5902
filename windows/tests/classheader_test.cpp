// What window, report and remote form classes answer alike through their
// class items and through the class view the record factory builds, the
// rows of one kind only, the report settings a window
// class reads as zero, and an inherited property that cannot be assigned.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/notation/attcodes.h"
#include "engine/notation/valpass.h"
#include "library/classdir.h"
#include "library/convrecords.h"
#include "library/inherit.h"
#include "library/tqiappfmt.h"
#include "library/tqiappfmthooks.h"
#include "library/tests/libfixture.h"
#include "library/wrhead.h"
#include "windows/rformfmt.h"
#include "windows/tests/windowsfx.h"
#include "windows/wrfmt.h"
#include "windows/wrprops.h"

namespace {

using libtest::numparm;
using libtest::textparm;
using windowstest::kFa;
using windowstest::kInner;

class ClassHeader : public windowstest::fieldsfx {
 protected:
  void SetUp() override {
    fieldsfx::SetUp();
    rep = newclass("Rep", kFmtReport);
    form = newclass("Form", kFmtRemoteForm);
  }
  // Whether the class item answers attribute a with operation op (given
  // the value to assign, if any); the answer in result.
  bool answers(int32_t cls, fmtty type, short a, short op, fldval& result, const fldval* given = nullptr) {
    fldval value;
    if (given != nullptr) value = *given;
    fldval* parms[] = {&value};
    const fmtref ref{host.get(), cls};
    const locptype loc;
    std::unique_ptr<tqitemref> item(tqiAppfmt::make(loc, ref, type, nullptr, 0));
    valpasstype vp(item.get(), loc, given ? reinterpret_cast<uchar*>(parms) : nullptr,
                   given ? -1 : valpasstype::kEmptyList);
    return getheadattribanswer(type)(ref, a, op, 0, vp, result);
  }
  static std::string text(const fldval& v) {
    str255 s;
    fldval(v).getchar(s, 0);
    return std::string(s.view());
  }
  struct kindof {
    int32_t cls;
    fmtty type;
    const char* name;
  };
  std::vector<kindof> kinds() const {
    return {{win, kFmtWindow, "window"}, {rep, kFmtReport, "report"}, {form, kFmtRemoteForm, "form"}};
  }
  int32_t rep = 0, form = 0;
};

// The rows no kind is named for answer on every class of the window
// format: each value assigned reads back, a value out of range is refused
// and leaves the class as it was.
TEST_F(ClassHeader, EveryKindAnswersTheCommonRows) {
  struct row {
    short attnum;
    fldval value;
    std::string read;
  };
  const row rows[] = {
      {400, textparm("concat(\"a\",\"b\")"), "concat(\"a\",\"b\")"},
      {403, numparm(120), "120"},
      {401, numparm(15880), "15880"},
      {417, numparm(15), "15"},
      {416, numparm(0xFF00), std::to_string(0xFF00)},
      {430, numparm(0), "0"},
      {811, numparm(1), "1"},
      {813, textparm("Tools"), "Tools"},
      {804, numparm(1), "1"},
      {509, numparm(0x21), std::to_string(0x21)},
  };
  for (const kindof& k : kinds()) {
    for (const row& r : rows) {
      SCOPED_TRACE(std::string(k.name) + " " + std::to_string(r.attnum));
      fldval result;
      ASSERT_TRUE(answers(k.cls, k.type, r.attnum, 9, result, &r.value));
      EXPECT_EQ(result.getlong(), 1);
      fldval read;
      ASSERT_TRUE(answers(k.cls, k.type, r.attnum, 0, read));
      EXPECT_EQ(text(read), r.read);
    }
    // Out of range (the floating dock is no toolbar position): refused, the
    // value kept.
    for (const auto& [attnum, bad, kept] : {std::tuple<short, int32_t, const char*>{401, 16001, "15880"},
                                            {417, -1, "15"}, {812, 5, "kDockNone"}}) {
      SCOPED_TRACE(std::string(k.name) + " " + std::to_string(attnum));
      fldval result, read;
      const fldval value = numparm(bad);
      EXPECT_FALSE(answers(k.cls, k.type, attnum, 9, result, &value));
      ASSERT_TRUE(answers(k.cls, k.type, attnum, 0, read));
      EXPECT_EQ(text(read), kept);
    }
    // The title answers its type as a text of 255 characters.
    fldval length;
    ASSERT_TRUE(answers(k.cls, k.type, 400, 6, length)) << k.name;
    EXPECT_EQ(length.getlong(), 255) << k.name;
  }
}

// The window-only rows (menus, floating edges, sheets) answer on window
// and remote form classes, which have no report flag, and are refused on
// report classes.
TEST_F(ClassHeader, WindowOnlyRowsAreRefusedOnReports) {
  struct row {
    short attnum;
    fldval value;
  };
  const row rows[] = {{899, textparm("")}, {470, numparm(2)}, {1092, numparm(1)}};
  for (const row& r : rows) {
    for (const kindof& k : kinds()) {
      fldval result;
      const bool answered = answers(k.cls, k.type, r.attnum, 9, result, &r.value);
      EXPECT_EQ(answered, k.type != kFmtReport) << k.name << " " << r.attnum;
      if (answered) {
        EXPECT_EQ(result.getlong(), 1) << k.name << " " << r.attnum;
      }
    }
  }
  // The inspector's choices of floating edges: on a form, none on a report.
  fldval choices;
  EXPECT_TRUE(answers(form, kFmtRemoteForm, 470, 29, choices));
  EXPECT_EQ(choices.gettype(), kList);
  EXPECT_FALSE(answers(rep, kFmtReport, 470, 29, choices));
}

// The inspector's choices of a background picture's mode come from the
// picture, on windows and reports alike.
TEST_F(ClassHeader, ThePictureModeOffersItsChoices) {
  for (const kindof& k : kinds()) {
    fldval choices;
    ASSERT_TRUE(answers(k.cls, k.type, 986, 29, choices)) << k.name;
    lsttype* list = choices.getlist(0, 0, 0);
    ASSERT_NE(list, nullptr) << k.name;
    EXPECT_GT(list->linecnt(), 1) << k.name;
  }
}

// The background colours read as the class stores them: a second colour
// not marked present (header column 19 bit 0 clear) still reads its own
// value, not the default a window fills with.
TEST_F(ClassHeader, TheBackgroundColoursReadAsStored) {
  constexpr uint32_t kFirst = 0x00FF00u, kSecond = 0x0000FFu;
  for (const kindof& k : kinds()) {
    SCOPED_TRACE(k.name);
    {
      classholder cls(fmtref{host.get(), k.cls});
      ASSERT_NE(cls.get(), nullptr);
      crbtype* h = wrhead::head(*cls.get());
      ASSERT_NE(h, nullptr);
      h->setlong(wrprops::kColColour, static_cast<int32_t>(kFirst));
      h->setlong(wrprops::kColColour2, static_cast<int32_t>(kSecond));
      h->setlong(wrprops::kColOptions, h->getlong(wrprops::kColOptions) & ~1);
      EXPECT_EQ(wrprops::getwbcol(*cls.get(), true), wrprops::kDefaultColour);
      ASSERT_EQ(host->save(k.cls, nullptr), 0);
    }
    for (const auto& [attnum, stored] : {std::pair<short, uint32_t>{416, kFirst}, {464, kSecond}}) {
      fldval read;
      ASSERT_TRUE(answers(k.cls, k.type, attnum, 0, read)) << attnum;
      EXPECT_EQ(static_cast<uint32_t>(read.getlong()), stored) << attnum;
    }
  }
}

// A window class keeps no report settings: they read as zero or as an
// empty name, cannot be assigned, and a window has no sort fields.
TEST_F(ClassHeader, AWindowClassReadsTheReportSettingsAsZero) {
  for (short a : {520, 568, 524, 525, 526, 528, 529, 530, 534, 531, 664}) {
    SCOPED_TRACE(a);
    fldval read, can, result;
    ASSERT_TRUE(answers(win, kFmtWindow, a, 0, read));
    EXPECT_EQ(text(read), a == 531 || a == 664 ? "" : a == 520 || a == 568 ? "0.000" : "0");
    ASSERT_TRUE(answers(win, kFmtWindow, a, 10, can));
    EXPECT_EQ(can.getlong(), 0);
    const fldval value = numparm(1);
    EXPECT_FALSE(answers(win, kFmtWindow, a, 9, result, &value));
  }
  fldval sort;
  EXPECT_FALSE(answers(win, kFmtWindow, 1056, 0, sort));
  // A report reads its own.
  fldval columns;
  ASSERT_TRUE(answers(rep, kFmtReport, 526, 0, columns));
  EXPECT_NE(text(columns), "");
}

// The header's second half answers on its own what it holds (the status
// bar, the menu bar, the start field) and nothing of the first half (the
// bounds); the whole header answers both.
TEST_F(ClassHeader, TheSecondHalfOfTheHeaderAnswersItsOwnAttributesAlone) {
  constexpr short kGet = 0, kAssign = 9, kHeight = 403, kStatusShown = 804, kMenuBar = 811, kStartField = 430;
  const locptype loc;
  valpasstype none(nullptr, loc, nullptr, valpasstype::kEmptyList);
  classholder held(fmtref{host.get(), win});
  auto* fmt = dynamic_cast<wrfmt*>(held.get());
  ASSERT_NE(fmt, nullptr);
  fldval on = numparm(1);
  fldval* parms[] = {&on};
  valpasstype given(nullptr, loc, reinterpret_cast<uchar*>(parms), -1);
  for (short a : {kStatusShown, kMenuBar, kStartField}) {
    SCOPED_TRACE(a);
    fldval result, read, whole;
    ASSERT_TRUE(fmt->headattrib1(nullptr, a, kAssign, 0, given, result));
    EXPECT_EQ(result.getlong(), 1);
    ASSERT_TRUE(fmt->headattrib1(nullptr, a, kGet, 0, none, read));
    EXPECT_EQ(read.getlong(), 1);
    ASSERT_TRUE(fmt->headattrib(nullptr, a, kGet, 0, none, whole));
    EXPECT_EQ(whole.getlong(), 1);
    EXPECT_FALSE(fmt->headattrib1(nullptr, a, kGet, 1, none, read)) << "a further common attribute";
  }
  fldval height;
  EXPECT_FALSE(fmt->headattrib1(nullptr, kHeight, kGet, 0, none, height));
  EXPECT_TRUE(fmt->headattrib(nullptr, kHeight, kGet, 0, none, height));
}

// A subclass's inherited property cannot be assigned through its item: the
// answer is 0 and the class keeps the value; one it does not inherit is
// assigned.
// The view the class record factory builds for each kind answers the
// header and the object records itself, also without a notation item (the
// value to assign then comes from the request's values).
TEST_F(ClassHeader, TheClassViewOfEachKindAnswersItsHeaderAndItsRecords) {
  constexpr short kGet = 0, kAssign = 9, kHeight = 403;
  const locptype loc;
  valpasstype none(nullptr, loc, nullptr, valpasstype::kEmptyList);
  for (const kindof& k : kinds()) {
    SCOPED_TRACE(k.name);
    classholder held(fmtref{host.get(), k.cls});
    ASSERT_NE(dynamic_cast<wrfmt*>(held.get()), nullptr);
    EXPECT_EQ(dynamic_cast<rformfmt*>(held.get()) != nullptr, k.type == kFmtRemoteForm);
    fldval height = numparm(140);
    fldval* parms[] = {&height};
    valpasstype given(nullptr, loc, reinterpret_cast<uchar*>(parms), -1);
    fldval result;
    ASSERT_TRUE(held->headattrib(nullptr, kHeight, kAssign, 0, given, result));
    EXPECT_EQ(result.getlong(), 1);
    fldval read;
    ASSERT_TRUE(held->headattrib(nullptr, kHeight, kGet, 0, none, read));
    EXPECT_EQ(read.getlong(), 140);
    // A further common attribute applied to the request is not the
    // header's to answer.
    EXPECT_FALSE(held->headattrib(nullptr, kHeight, kGet, 1, none, read));
    // Without an assigned value nothing changes.
    valpasstype empty(nullptr, loc, nullptr, valpasstype::kEmptyList);
    fldval refused;
    held->headattrib(nullptr, kHeight, kAssign, 0, empty, refused);
    EXPECT_EQ(refused.getlong(), 0);
    ASSERT_TRUE(held->headattrib(nullptr, kHeight, kGet, 0, none, read));
    EXPECT_EQ(read.getlong(), 140);
  }
  // The window class's records by number: a field, a field inside a
  // container; a number it does not hold answers nothing.
  classholder win(fmtref{host.get(), this->win});
  ASSERT_NE(win.get(), nullptr);
  for (const auto& [n, name] : {std::pair<short, const char*>{kFa, "fa"}, {kInner, "inner"}}) {
    fldval got;
    ASSERT_TRUE(win->objattrib(nullptr, n, kAttName, kGet, 0, none, got)) << name;
    EXPECT_EQ(text(got), name);
  }
  fldval nothing;
  EXPECT_FALSE(win->objattrib(nullptr, 90, kAttName, kGet, 0, none, nothing));
  // A plain class record keeps no object records.
  appfmt plain;
  EXPECT_FALSE(plain.objattrib(nullptr, kFa, kAttName, kGet, 0, none, nothing));
}

// The view's three workers each answer their share of a record's
// attributes, in the order the class's object items ask them: its place
// the first, its font the second, its object data as a calculation the
// third; the link of a record added inside a container is read from the
// call's values only for a container that takes records.
TEST_F(ClassHeader, TheViewsWorkersAnswerTheirShareOfARecordsAttributes) {
  constexpr short kGet = 0, kCalculation = 436;
  const locptype loc;
  valpasstype none(nullptr, loc, nullptr, valpasstype::kEmptyList);
  classholder held(fmtref{host.get(), win});
  auto* view = dynamic_cast<wrfmt*>(held.get());
  ASSERT_NE(view, nullptr);
  struct share {
    short attribute;
    int worker;
  };
  for (const share& s : {share{kAttTop, 1}, share{kAttFontNumber, 2}, share{kCalculation, 3}}) {
    SCOPED_TRACE(s.attribute);
    fldval got;
    EXPECT_EQ(view->objattrib1(nullptr, kFa, s.attribute, kGet, 0, none, got), s.worker == 1);
    EXPECT_EQ(view->objattrib2(nullptr, kFa, s.attribute, kGet, 0, none, got), s.worker == 2);
    EXPECT_EQ(view->objattrib3(nullptr, kFa, s.attribute, kGet, 0, none, got), s.worker == 3);
    fldval whole;
    EXPECT_TRUE(view->objattrib(nullptr, kFa, s.attribute, kGet, 0, none, whole));
  }
  fldval data;
  ASSERT_TRUE(wrfmt::calcAttrib(nullptr, fmtref{host.get(), win}, kFa, kCalculation, kGet, 0, none, data));
  EXPECT_EQ(data.gettype(), kCharacter);
  short first = 1;
  int32_t link = -1;
  EXPECT_TRUE(wrfmt::insertparms(*view, 0, first, nullptr, none, link));
  EXPECT_EQ(link, 0);
  EXPECT_EQ(first, 1);
  EXPECT_FALSE(wrfmt::insertparms(*view, kFa, first, nullptr, none, link)) << "an entry field holds no records";
  EXPECT_FALSE(wrfmt::insertparms(*view, static_cast<short>(view->getownfldcnt() + 1), first, nullptr, none, link));
}

// The view's object records by number: a reader and a plain writer find
// only the records the class holds; a writer that extends lengthens the
// list, and what it writes stays in the class.
TEST_F(ClassHeader, TheViewGivesItsRecordsForReadingAndForWriting) {
  classholder held(fmtref{host.get(), win});
  auto* view = dynamic_cast<wrfmt*>(held.get());
  ASSERT_NE(view, nullptr);
  const short count = view->getownfldcnt();
  ASSERT_GE(count, kInner);
  crbtype* fa = view->getlistcrb(kFa, 0, 0);
  ASSERT_NE(fa, nullptr);
  const short past = static_cast<short>(count + 3);
  EXPECT_EQ(view->getlistcrb(past, 0, 0), nullptr);
  EXPECT_EQ(view->getlistcrb(past, 1, 0), nullptr);
  EXPECT_EQ(view->getownfldcnt(), count) << "a writer that does not extend adds no records";
  EXPECT_EQ(view->getlistcrb(kFirstBackground + 1, 0, 0), nullptr) << "the class has no background objects";
  crbtype* added = view->getlistcrb(past, 1, 1);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(view->getownfldcnt(), past);
  // A change made through a writer is read back by the next reader.
  crbtype* inner = view->getlistcrb(kInner, 1, 0);
  ASSERT_NE(inner, nullptr);
  inner->setlong(convrec::kObjTop, 77);
  EXPECT_EQ(view->getlistcrb(kInner, 0, 0)->getlong(convrec::kObjTop), 77);
}

TEST_F(ClassHeader, AnInheritedPropertyIsNotAssigned) {
  const int32_t sub = newclass("Sub", kFmtWindow);
  fldval super = textparm("Win");
  ASSERT_EQ(classdir(host.get()).setinfo(sub, 9, super), 0);
  {
    classholder cls(fmtref{host.get(), sub});
    ASSERT_NE(cls.get(), nullptr);
    ASSERT_TRUE(cls->setInherited(400, 1, 0));
    ASSERT_EQ(host->save(sub, nullptr), 0);
  }
  const roottest::vars v = run(
      "set n to $clib.$classes.Sub.$title.$assign('\"x\"')*10+$clib.$classes.Sub.$top.$assign(12)\n"
      "set s to concat($clib.$classes.Sub.$title,'/',$clib.$classes.Sub.$top)");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.s, "/12");
}

}  // namespace
