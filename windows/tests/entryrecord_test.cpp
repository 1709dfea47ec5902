// The object records of a window class as the fields of an open window
// read them: the entry field's options from its flag words and its
// validation calculation, and the type-specific columns that hold a row or
// a text for some field types, which come back whole after the class is
// stored.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data/rdeftype.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"

#include "fields/stdfields.h"
#include "fields/tqfcombo.h"
#include "fields/tqfedit.h"
#include "fields/tqfpicture.h"
#include "windows/tests/windowsfx.h"

namespace {

using namespace windowstest;

class EntryRecords : public fieldsfx {
 protected:
  static constexpr short kField = 5;
  static constexpr short kFlags2Column = 13;
  static constexpr uint32_t kCalculated = 0x04, kUpperCase = 0x40, kNegativeAllowed = 0x80, kZeroEmpty = 0x100;
  static constexpr uint32_t kNullAsText = 0x04, kRightToLeft = 0x1000000, kNoContextMenu = 0x80000000u;
  static bool nocontextmenu(tqfEdit* edit) {
    const locptype loc;
    valpasstype vp(nullptr, loc, nullptr, 0);
    fldval v;
    return edit->udAttrib(nullptr, kAttNoContextMenu, 0, 0, vp, v) && v.getlong() != 0;
  }
  // The text as a calculation of the window class.
  fldval calc(const std::string& text) {
    constexpr short kCalculation = 1;
    fldval c;
    EXPECT_EQ(c.toksetcalc(classloc(host.get(), win), kCalculation, 0, reinterpret_cast<const uchar*>(text.data()),
                           static_cast<int32_t>(text.size())),
              0);
    return c;
  }
  tqfEdit* entry(tqfWndopen* w) { return dynamic_cast<tqfEdit*>(w->fldfromnum(kField)); }
  // Replaces the whole text of edit by text, pasted, and leaves it.
  static int16_t enter(tqfEdit* edit, const char* text) {
    constexpr int32_t kPaste = 4;
    clipboardclear();
    clipboardput(kClipText, text);
    clipboardfinish();
    tqfld::setCurField(edit);
    edit->setSelection(0, static_cast<int32_t>(edit->gettext().size()));
    EXPECT_EQ(tqcGnum(kPaste).run(), 0);
    return edit->checkValue(0);
  }
};

TEST_F(EntryRecords, AnEntryFieldTakesItsOptionsAndValidationFromItsRecord) {
  addfield(kField, "checked", "v", 0, 0, 0, kCalculated | kUpperCase | kNegativeAllowed | kZeroEmpty, 0, [&](crbtype* r) {
    r->setlong(kFlags2Column, static_cast<int32_t>(kNullAsText | kRightToLeft | kNoContextMenu));
    fldval c = calc("v<10");
    r->putfval(convrec::kObjData, c);
  });
  run("set $clib.$classes.Win.$cvars.v to 3");
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  tqfEdit* edit = entry(w);
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(edit->uppercase());
  EXPECT_TRUE(edit->nullastext());
  EXPECT_TRUE(edit->negativeallowed());
  EXPECT_TRUE(edit->zeroempty());
  EXPECT_TRUE(edit->righttoleft());
  EXPECT_TRUE(nocontextmenu(edit));
  w->setedenabled(1);
  ASSERT_TRUE(edit->editable());
  // The validation refuses a value it gives 0 for: the old one stays.
  EXPECT_NE(enter(edit, "50"), 0);
  EXPECT_EQ(run("set s to $clib.$classes.Win.$cvars.v").s, "3");
  EXPECT_EQ(enter(edit, "7"), 0);
  EXPECT_EQ(run("set s to $clib.$classes.Win.$cvars.v").s, "7");
  tqfld::setCurField(nullptr);
  run("close window w1");

  // Without the flags the field takes none of them, and a calculation
  // that is not the field's validation refuses nothing.
  addfield(kField, "plain", "v", 0, 0, 0, 0, 0, [&](crbtype* r) {
    fldval c = calc("0");
    r->putfval(convrec::kObjData, c);
  });
  w = open("w1");
  ASSERT_NE(w, nullptr);
  edit = entry(w);
  ASSERT_NE(edit, nullptr);
  EXPECT_FALSE(edit->uppercase());
  EXPECT_FALSE(edit->nullastext());
  EXPECT_FALSE(edit->negativeallowed());
  EXPECT_FALSE(edit->zeroempty());
  EXPECT_FALSE(edit->righttoleft());
  EXPECT_FALSE(nocontextmenu(edit));
  w->setedenabled(1);
  EXPECT_EQ(enter(edit, "50"), 0);
  EXPECT_EQ(run("set s to $clib.$classes.Win.$cvars.v").s, "50");
  tqfld::setCurField(nullptr);
  run("close window w1");
}

// A field read-only by its record shows by its calculation: calculated,
// the calculation's value, afresh at each load; not calculated, its
// variable's value looked up in the list text the calculation gives. A
// field that can be entered shows its variable.
TEST_F(EntryRecords, AReadOnlyFieldShowsByItsCalculation) {
  constexpr uint32_t kReadOnly = 0x2;
  const struct {
    const char* data;
    uint32_t flags;
    const char* calc;
    const char* shown;
    const char* after;  // shown once v is 3
  } rows[] = {
      {nullptr, kReadOnly | kCalculated, "v*10", "20", "30"},
      {"v", kReadOnly, "'None/1=Red/2=Green'", "Green", "None"},
      {"v", kReadOnly, "'/1=Red/2=Green'", "Green", "3"},
      {"v", 0, "'None/1=Red/2=Green'", "2", "3"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.calc);
    addfield(kField, "shown", r.data, 0, 0, 0, r.flags, 0, [&](crbtype* rec) {
      fldval c = calc(r.calc);
      rec->putfval(convrec::kObjData, c);
    });
    run("set $clib.$classes.Win.$cvars.v to 2");
    tqfWndopen* w = open("w1");
    ASSERT_NE(w, nullptr);
    tqfEdit* edit = entry(w);
    ASSERT_NE(edit, nullptr);
    edit->udSetData(1);
    EXPECT_EQ(edit->gettext(), r.shown);
    run("set $clib.$classes.Win.$cvars.v to 3");
    edit->udSetData(1);
    EXPECT_EQ(edit->gettext(), r.after);
    run("close window w1");
  }
  // Calculated with a variable: the value goes into the variable.
  addfield(kField, "stored", "v", 0, 0, 0, kReadOnly | kCalculated, 0, [&](crbtype* rec) {
    fldval c = calc("7*6");
    rec->putfval(convrec::kObjData, c);
  });
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  entry(w)->udSetData(1);
  EXPECT_EQ(run("set s to $clib.$classes.Win.$cvars.v").s, "42");
  EXPECT_EQ(entry(w)->gettext(), "42");
  run("close window w1");
}

// The calculation as the notation sees it: 444 its text, 448 whether the
// field is calculated. Turned off, the field no longer validates and its
// calculation goes; a calculation assigned to a calculated field is its
// new validation.
TEST_F(EntryRecords, TheCalculationAndItsFlagAreAttributesOfTheField) {
  addfield(kField, "checked", "v", 0, 0, 0, kCalculated, 0, [&](crbtype* r) {
    fldval c = calc("v<10");
    r->putfval(convrec::kObjData, c);
  });
  run("set $clib.$classes.Win.$cvars.v to 3");
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  tqfEdit* edit = entry(w);
  ASSERT_NE(edit, nullptr);
  w->setedenabled(1);
  tqitemref item;
  const locptype loc = classloc(host.get(), win);
  auto ask = [&](short a, short operation, fldval* value) {
    fldval* parms[1] = {value};
    valpasstype vp(&item, loc, value ? reinterpret_cast<uchar*>(parms) : nullptr, value ? -1 : 0);
    fldval result;
    EXPECT_TRUE(edit->udAttrib(&item, a, operation, 0, vp, result)) << a << " " << operation;
    return result;
  };
  constexpr short kAttCalculation = 444, kOpIsCalc = 30;
  str255 text;
  ask(kAttCalculation, tqfld::kOpGet, nullptr).getchar(text, 0);
  EXPECT_EQ(text.view(), "v<10");
  EXPECT_EQ(ask(kAttCalculated, tqfld::kOpGet, nullptr).getlong(), 1);
  EXPECT_EQ(ask(kAttCalculation, kOpIsCalc, nullptr).getlong(), 1);
  fldval off, on, wider;
  off.setlong(0);
  on.setlong(1);
  wider.setchar(str255("v<20", kCsetNative), 0);
  ask(kAttCalculated, tqfld::kOpAssign, &off);
  EXPECT_TRUE(ask(kAttCalculation, tqfld::kOpGet, nullptr).isempty()) << "the calculation went";
  EXPECT_EQ(enter(edit, "50"), 0);
  ask(kAttCalculated, tqfld::kOpAssign, &on);
  EXPECT_EQ(ask(kAttCalculation, tqfld::kOpAssign, &wider).getlong(), 1);
  EXPECT_NE(enter(edit, "30"), 0);
  EXPECT_EQ(run("set s to $clib.$classes.Win.$cvars.v").s, "50");
  EXPECT_EQ(enter(edit, "15"), 0);
  EXPECT_EQ(run("set s to $clib.$classes.Win.$cvars.v").s, "15");
  tqfld::setCurField(nullptr);
  run("close window w1");
}

// A row kept in column 3 (a combo box's properties) and a text in
// column 58 (a picture field's format) survive storing the class, beside
// a style code that column 3 holds for other field types.
TEST_F(EntryRecords, TypeSpecificColumnsKeepTheirRowsAndTextsWhenStored) {
  constexpr short kCombo = 5, kPicture = 6, kStyled = 7;
  addfield(kCombo, "combo", "v", 0, 0, tqfUComboBox::kType, 0, 0, [&](crbtype* r) {
    std::vector<fldval> values(2);
    values[0].setchar(str255("", kCsetNative), 0);
    values[1].setlong(37);
    FLDputrow(r, tqfUComboBox::kColLines, values);
  });
  addfield(kPicture, "pic", nullptr, 0, 0, tqfUpicture::kType, 0, 0, [&](crbtype* r) {
    fldval format;
    format.setchar(str255("PNG", kCsetNative), 0);
    r->putfval(tqfUpicture::kColFormat, format);
  });
  addfield(kStyled, "styled", "w", 0, 0, 0, 0, 0, [&](crbtype* r) { r->setlong(convrec::kObjStyle, 12); });

  classholder c(fmtref{host.get(), win});
  ASSERT_NE(c.get(), nullptr);
  auto row = [&](short n) {
    return convrec::definitionrow(c->getfldcrb(n, 0), n, convrec::objectdef(), convrec::kObjColumns);
  };
  // The row comes back a row, with its columns and values.
  fldval* kept = nullptr;
  row(kCombo)->getfvalp(tqfUComboBox::kColLines, kept, 0);
  ASSERT_NE(kept, nullptr);
  ASSERT_EQ(kept->gettype(), kList);
  lsttype* props = kept->getlist(0, 1, 0);
  ASSERT_NE(props, nullptr);
  EXPECT_TRUE(props->isrow());
  ASSERT_EQ(props->getrdef()->fldcnt(), 2);
  fldval second;
  props->getcval(1, 2, 127, 255, second);
  EXPECT_EQ(second.getlong(), 37);
  str255 text;
  fldval format;
  row(kPicture)->getfval(tqfUpicture::kColFormat, valpasstype::kAnyType, valpasstype::kAnySubtype, format);
  format.getchar(text, 0);
  EXPECT_EQ(std::string(text.view()), "PNG");
  EXPECT_EQ(row(kStyled)->getlong(convrec::kObjStyle), 12);

  // The open window's field reads its column.
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  auto* pic = dynamic_cast<tqfUpicture*>(w->fldfromnum(kPicture));
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(pic->format(), "PNG");
  run("close window w1");
}

}  // namespace
