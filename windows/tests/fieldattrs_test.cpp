// The attributes of the fields of an open window as methods reach them
// through the window's group of fields: the field's place and size, its
// states and flags, its drag settings, its look (fonts, text style,
// alignment, border, pattern, float, background theme, cursors), a push
// button's text and settings, and the refusals of values out of range.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/data/qlist.h"
#include "engine/notation/valpass.h"
#include "fields/tqfld.h"
#include "fields/tqfcomplexgrid.h"
#include "fields/tqfdatagrid.h"
#include "fields/tqficonarray.h"
#include "fields/tqfpush.h"
#include "fields/tqfrepfields.h"
#include "fields/tqftabpane.h"
#include "fields/tqftreelist.h"
#include "library/fonttab.h"
#include "library/tqiappinst.h"
#include "platform/fontmetrics.h"
#include "platform/hwnd.h"
#include "platform/tqwnd.h"
#include "windows/tests/windowsfx.h"
#include "windows/wndopen.h"
#include "windows/wrobjattr.h"
#include "windows/tqiwndopenobj.h"

namespace {

using namespace windowstest;

class FieldAttributes : public fieldsfx {
 protected:
  // Gives record n of the window class its bounds.
  void place(short n, int32_t top, int32_t left, int32_t height, int32_t width) {
    classholder c(fmtref{host.get(), win});
    ASSERT_NE(c.get(), nullptr);
    crbtype* record = convrec::definitionrow(c->getfldcrb(n, 0), n, convrec::objectdef(), convrec::kObjColumns);
    ASSERT_NE(record, nullptr);
    record->setlong(convrec::kObjTop, top);
    record->setlong(convrec::kObjLeft, left);
    record->setlong(convrec::kObjHeight, height);
    record->setlong(convrec::kObjWidth, width);
    c->setalt(kFmtColFields);
    ASSERT_EQ(host->save(win, nullptr), 0);
  }
  // Window w1 open with field fa placed at 10, 20, 30 high and 40 wide,
  // in a window of its own; null when that cannot be had.
  tqfld* openplaced() {
    place(kFa, 10, 20, 30, 40);
    tqfWndopen* w = open("w1");
    tqfld* field = w != nullptr ? w->fldfromnum(kFa) : nullptr;
    return field != nullptr && field->haswindow() ? field : nullptr;
  }
  // Record n's object data (or another calculation column) becomes the
  // text tokenised with its calculations in square brackets.
  void objectdata(short n, const std::string& text, short col = convrec::kObjData) {
    classholder c(fmtref{host.get(), win});
    ASSERT_NE(c.get(), nullptr);
    crbtype* record = convrec::definitionrow(c->getfldcrb(n, 0), n, convrec::objectdef(), convrec::kObjColumns);
    ASSERT_NE(record, nullptr);
    fldval calc;
    ASSERT_EQ(calc.toksetcalc(classloc(host.get(), win), 0, kCsetNative, reinterpret_cast<const uchar*>(text.data()),
                              static_cast<int32_t>(text.size())),
              0);
    record->putfval(col, calc);
    c->setalt(kFmtColFields);
    ASSERT_EQ(host->save(win, nullptr), 0);
  }
  // A push button "btn" (field 5) whose text is the calculation, and a
  // field "plain" (6) of a type whose class stands in a layer above (the
  // check-box list), which answers only the common ones here.
  static constexpr short kButton = 5;
  static constexpr short kPlain = 6;
  static constexpr int32_t kPlainType = 22;
  void addbuttonandplain() {
    addfield(kButton, "btn", nullptr, 0, 0, kPushButtonType, 0, 0);
    addfield(kPlain, "plain", nullptr, 0, 0, kPlainType, 0, 0);
    objectdata(kButton, "Save [v]");
    column(kButton, convrec::kObj3DKind, 1);  // the system push button
  }
  // The text a field shows.
  static std::string showntext(tqfWndopen* w, short n) {
    tqfld* f = w->fldfromnum(n);
    if (f == nullptr) return "<none>";
    fldval v(f->getshown());
    str255 t;
    v.getchar(t, 0);
    return std::string(t.view());
  }
  struct step {
    std::string expr;
    std::string expected;
  };
  void runall(std::initializer_list<step> steps) {
    for (const step& s : steps) EXPECT_EQ(run("set s to " + s.expr).s, s.expected) << s.expr;
  }
  // A field of a field type (21 a string grid, 18 a tab strip), named name,
  // as record 9 of the window class.
  void addtyped(const char* name, int32_t type) { addfield(9, name, nullptr, 0, 0, type); }
  // Each name finds its attribute in the item.
  void named(const std::string& item, std::initializer_list<const char*> names) {
    for (const char* name : names) runall({{item + "." + name + ".$name", name}});
  }
  // Each setting of the item assigned by name gives its answer, and the
  // setting then reads as given.
  struct setting {
    const char* name;
    const char* assigned;
    const char* answer;
    const char* reads;
  };
  void assignall(const std::string& item, std::initializer_list<setting> settings) {
    for (const setting& c : settings) {
      SCOPED_TRACE(std::string(c.name) + " " + c.assigned);
      runall({
          {item + "." + c.name + ".$assign(" + c.assigned + ")", c.answer},
          {item + "." + c.name, c.reads},
      });
    }
  }
};

// The group finds its fields by name (case ignored) and walks them; a
// container's fields are in its own group, not in the window's.
TEST_F(FieldAttributes, TheWindowsGroupOfFieldsFindsAndWalksItsFields) {
  ASSERT_NE(open("w1"), nullptr);
  const std::string objs = "$root.$windows.w1.$objs";
  runall({
      {objs + ".FA.$name", "fa"},
      {objs + ".$first().$name", "fa"},
      {objs + ".$next(" + objs + ".fa).$name", "fb"},
      {objs + ".$next(" + objs + ".box).$name", ""},
      {objs + ".inner.$name", ""},
      {objs + ".box.$objs.inner.$name", "inner"},
      {objs + ".box.$objs.$first().$name", "inner"},
      {objs + ".nosuch.$name", ""},
      {objs + ".$count()", "3"},
      {objs + ".box.$objs.$count()", "1"},
  });
}

// A field added to an open window in front of or after a given field
// takes its place in the order of the fields; a field that is not in the
// group's container (or no field) adds nothing.
TEST_F(FieldAttributes, AFieldAddedBeforeOrAfterAnotherTakesItsPlace) {
  boxtakesfields();
  ASSERT_NE(open("w1"), nullptr);
  const std::string objs = "$root.$windows.w1.$objs";
  const std::string box = objs + ".box.$objs";
  EXPECT_EQ(run("set s to " + objs + ".$addbefore(" + objs + ".fb,kEntry,1,1,10,10).$name").s, "win_5");
  run("set n to " + objs + ".$addafter(" + objs + ".fa,kEntry,1,1,10,10).$name");
  EXPECT_EQ(run("set s to " + box + ".$addafter(" + box + ".inner,kEntry,1,1,10,10).$name").s, "win_7");
  runall({
      {objs + ".$next(" + objs + ".fa).$name", "win_6"},
      {objs + ".$next(" + objs + ".win_6).$name", "win_5"},
      {objs + ".$next(" + objs + ".win_5).$name", "fb"},
      {box + ".$next(" + box + ".inner).$name", "win_7"},
      {"isnull(" + objs + ".$addbefore(" + objs + ".box.$objs.inner,kEntry,1,1,10,10))", "1"},
      {"isnull(" + box + ".$addafter(" + objs + ".fa,kEntry,1,1,10,10))", "1"},
      {"isnull(" + objs + ".$addafter(0,kEntry,1,1,10,10))", "1"},
      {objs + ".$count()", "5"},
      {box + ".$count()", "2"},
  });
}

// A field added with its two flags after its place is hidden or disabled
// as they ask.
TEST_F(FieldAttributes, AFieldAddedHiddenOrDisabledIsSo) {
  ASSERT_NE(open("w1"), nullptr);
  const std::string objs = "$root.$windows.w1.$objs";
  const struct {
    const char* flags;
    const char* visible;
    const char* enabled;
  } cases[] = {
      {"", "1", "1"},
      {",kTrue", "0", "1"},
      {",kFalse,kTrue", "1", "0"},
      {",kTrue,kTrue", "0", "0"},
  };
  for (const auto& c : cases) {
    const std::string added = run("set s to " + objs + ".$add(kEntry,1,1,10,10" + c.flags + ").$name").s;
    ASSERT_FALSE(added.empty()) << c.flags;
    EXPECT_EQ(run("set s to " + objs + "." + added + ".$visible").s, c.visible) << c.flags;
    EXPECT_EQ(run("set s to " + objs + "." + added + ".$enabled").s, c.enabled) << c.flags;
  }
}

// A field added while the window runs starts with the values a new
// record of its type has: a complex grid without a format of its own has
// the format a new grid starts with (rows 20 high, that fields fit in),
// a check box its text.
TEST_F(FieldAttributes, AFieldAddedWhileRunningStartsWithItsTypesValues) {
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  const std::string objs = "$root.$windows.w1.$objs";
  const std::string added = run("set s to " + objs + ".$add(kComplexGrid,1,1,100,200).$name").s;
  ASSERT_FALSE(added.empty());
  auto* grid = dynamic_cast<tqfComplexGrid*>(w->findfieldbyname(str255(added.c_str(), kCsetNative)));
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->rowHeight(), 20);
  EXPECT_EQ(run("set s to " + objs + "." + added + ".$rowheight").s, "20");
  EXPECT_EQ(run("set s to " + objs + "." + added + ".$headerheight").s, "20");
  // Other types too start as a new record of theirs does.
  const std::string box = run("set s to " + objs + ".$add(kCheckbox,120,1,20,80).$name").s;
  ASSERT_FALSE(box.empty());
  EXPECT_EQ(run("set s to " + objs + "." + box + ".$text").s, "Checkbox");
}

// A field added while the window runs with a zero height or width gets
// 16 for it, as a new record of the class does; a size given stays.
TEST_F(FieldAttributes, AFieldAddedWithoutASizeIsSixteenPixelsThatWay) {
  ASSERT_NE(open("w1"), nullptr);
  const std::string objs = "$root.$windows.w1.$objs";
  const struct {
    const char* size;  // height, width
    const char* height;
    const char* width;
  } cases[] = {{"0,0", "16", "16"}, {"0,50", "16", "50"}, {"30,0", "30", "16"}, {"30,50", "30", "50"}};
  for (const auto& c : cases) {
    const std::string added = run("set s to " + objs + ".$add(kEntry,1,1," + c.size + ").$name").s;
    ASSERT_FALSE(added.empty()) << c.size;
    EXPECT_EQ(run("set s to " + objs + "." + added + ".$height").s, c.height) << c.size;
    EXPECT_EQ(run("set s to " + objs + "." + added + ".$width").s, c.width) << c.size;
  }
}

// A field added from an item is a copy of the field it names: a field of
// the open window as it is now, or a window class's record, showing what
// that field shows; an item that names no field makes none.
TEST_F(FieldAttributes, AFieldAddedFromAnItemCopiesTheFieldItNames) {
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  const std::string objs = "$root.$windows.w1.$objs";
  const struct {
    std::string add;
    short model;
  } cases[] = {
      {objs + ".$add(" + objs + ".fa)", kFa},
      {objs + ".$addbefore(" + objs + ".fa,$clib.$classes.Win.$objs.fb)", kFb},
  };
  for (const auto& c : cases) {
    const std::string name = run("set s to " + c.add + ".$name").s;
    ASSERT_FALSE(name.empty()) << c.add;
    tqfld* const copy = w->findfld(str255(name.c_str(), kCsetNative), nullptr);
    tqfld* const model = w->fldfromnum(c.model);
    ASSERT_NE(copy, nullptr) << name;
    ASSERT_NE(copy, model);
    EXPECT_EQ(copy->kind(), model->kind()) << name;
    fldfnxn shown, modelshows;
    ASSERT_TRUE(copy->udGetFnXn(shown)) << name;
    ASSERT_TRUE(model->udGetFnXn(modelshows));
    EXPECT_TRUE(shown.equal(modelshows, 1)) << name;
  }
  runall({
      {objs + ".$first().$name", "win_6"},
      {"isnull(" + objs + ".$add($root.$windows.w1))", "1"},
      {objs + ".$count()", "5"},
  });
}

// Field numbers of a window's own fields end at 8191 (from 8192 they name
// superclass fields and background objects): a fields list longer than
// that makes its fields up to the last number, each from its own row, and
// none beyond it.
TEST_F(FieldAttributes, AWindowsFieldsEndAtTheLastOwnFieldNumber) {
  constexpr short kLast = kFirstSuperField - 1;
  addfield(kLast, "last", "w", 0, 0, kPushButtonType);
  // A few lines past the last number, and more lines than a count reads.
  for (const int32_t lines : {kLast + 3, 40000}) {
    SCOPED_TRACE(lines);
    {
      classholder c(fmtref{host.get(), win});
      ASSERT_NE(c.get(), nullptr);
      lsttype* list = c->getfldcrb(kLast, 1);
      ASSERT_NE(list, nullptr);
      ASSERT_EQ(list->lstexp(lines, 0), 0);
      c->setalt(kFmtColFields);
      ASSERT_EQ(host->save(win, nullptr), 0);
    }
    const std::string name = "w" + std::to_string(lines);
    tqfWndopen* w = open(name.c_str());
    ASSERT_NE(w, nullptr);
    int32_t count = 0, highest = 0;
    for (tqfld* f = nullptr; w->belowChild(f, 1, 0);) {
      ++count;
      highest = std::max(highest, static_cast<int32_t>(f->udnumber()));
    }
    EXPECT_EQ(count, kLast);
    EXPECT_EQ(highest, kLast);
    EXPECT_NE(dynamic_cast<tqfPush*>(w->fldfromnum(kLast)), nullptr);
    EXPECT_EQ(run("set s to $root.$windows." + name + ".$objs.last.$name").s, "last");
    // The class's group of objects ends at the same number: it finds the
    // last own field by name and by ident, and counts only the fields.
    const std::string objs = "$clib.$classes.Win.$objs";
    EXPECT_EQ(run("set s to " + objs + ".last.$name").s, "last");
    EXPECT_EQ(run("set s to " + objs + ".$findident(" + std::to_string(1000 + kLast) + ").$name").s, "last");
    EXPECT_EQ(run("set n to " + objs + ".$count()").n, 4);
  }
}

// A field's name is the window's own: assigning one (blanks trimmed) names
// the field in this window only.
TEST_F(FieldAttributes, ANameAssignedNamesTheFieldInItsWindow) {
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  const std::string objs = "$root.$windows.w1.$objs";
  runall({
      {objs + ".fa.$name.$canassign()", "1"},
      {objs + ".fa.$name.$assign('  first  ')", "1"},
      {objs + ".first.$name", "first"},
      {objs + ".fa.$name", ""},
      {objs + ".$first().$name", "first"},
  });
  EXPECT_EQ(w->findfieldbyname(str255("FIRST", kCsetNative)), w->fldfromnum(kFa));
  EXPECT_EQ(w->findfieldbyname(str255("fa", kCsetNative)), nullptr);
  ASSERT_NE(open("w2"), nullptr);
  runall({{"$root.$windows.w2.$objs.fa.$name", "fa"}});
  // A name longer than a field keeps is refused, not cut: the field keeps
  // its name, in its window and in the class's record.
  const std::string toolong = "concat('" + std::string(200, 'q') + "','" + std::string(56, 'q') + "')";
  runall({
      {objs + ".first.$name.$assign(" + toolong + ")", "0"},
      {objs + ".first.$name", "first"},
      {"$clib.$windowclasses.Win.$objs.fa.$name.$assign(" + toolong + ")", "0"},
      {"$clib.$windowclasses.Win.$objs.fa.$name", "fa"},
  });
}

// A field without a name goes by its field number (its ident), not by its
// user field number: its name reads as the ident, and finds it.
TEST_F(FieldAttributes, AnUnnamedFieldGoesByItsFieldNumber) {
  constexpr short kUnnamed = 5;
  addfield(kUnnamed, "", nullptr, 0);
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  tqfld* unnamed = w->fldfromnum(kUnnamed);
  ASSERT_NE(unnamed, nullptr);
  const std::string number = std::to_string(kUnnamed), ident = std::to_string(unnamed->fieldnumber());
  ASSERT_NE(number, ident);
  const std::string objs = "$root.$windows.w1.$objs";
  runall({
      {objs + ".$findname('" + ident + "').$ident", ident},
      {objs + ".$findname('" + ident + "').$name", ident},
      {"isnull(" + objs + ".$findname('" + number + "'))", "1"},
  });
  EXPECT_EQ(w->findfld(str255(ident.c_str(), kCsetNative), nullptr), unnamed);
  EXPECT_EQ(w->findfld(str255(number.c_str(), kCsetNative), nullptr), nullptr);
}

// The place and size come from the class's record; assigning moves and
// sizes the field: a top or left below -30000 counts as 0, a size is at
// least 4, a negative height is a number of lines of text, and a size
// beyond the greatest side a rectangle holds is refused.
TEST_F(FieldAttributes, PlaceAndSizeTakeTheirLimits) {
  place(kFa, 10, 20, 30, 40);
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  const std::string fa = "$root.$windows.w1.$objs.fa";
  runall({
      {fa + ".$top", "10"},
      {fa + ".$left", "20"},
      {fa + ".$height", "30"},
      {fa + ".$width", "40"},
      {fa + ".$top.$canassign()", "1"},
      {fa + ".$top.$assign(-30000)", "1"},
      {fa + ".$top", "-30000"},
      {fa + ".$top.$assign(-30001)", "1"},
      {fa + ".$top", "0"},
      {fa + ".$left.$assign(55)", "1"},
      {fa + ".$left", "55"},
      {fa + ".$width.$assign(2)", "1"},
      {fa + ".$width", "4"},
      {fa + ".$width.$assign(-3)", "1"},
      {fa + ".$width", "4"},
      {fa + ".$width.$assign(40)", "1"},
      {fa + ".$width", "40"},
  });
  tqfld* field = w->fldfromnum(kFa);
  ASSERT_NE(field, nullptr);
  EXPECT_TRUE(field->ismodified());
  run("set n to " + fa + ".$height.$assign(-2)");
  EXPECT_EQ(field->height(), 2 * GDIfontHeight(&field->textspec().font));
  EXPECT_GE(field->height(), 4);
  // A size beyond the greatest side a rectangle holds is refused, the field
  // kept as it was: also so many lines that their height would not fit,
  // however many (their count never overflows).
  const std::string lines = std::to_string(2 * GDIfontHeight(&field->textspec().font));
  const std::string greatest = std::to_string(tqwnd::kGreatestCoord);
  const std::string beyond = std::to_string(tqwnd::kGreatestCoord + 1);
  const std::string toomanylines = std::to_string(-(tqwnd::kGreatestCoord / GDIfontHeight(&field->textspec().font) + 1));
  runall({
      {fa + ".$height.$assign(-200000000)", "0"},
      {fa + ".$height.$assign(-2147483648)", "0"},
      {fa + ".$height.$assign(" + toomanylines + ")", "0"},
      {fa + ".$height.$assign(" + beyond + ")", "0"},
      {fa + ".$height.$assign(2147483647)", "0"},
      {fa + ".$height", lines},
      {fa + ".$width.$assign(" + beyond + ")", "0"},
      {fa + ".$width.$assign(2147483647)", "0"},
      {fa + ".$width", "40"},
      {fa + ".$width.$assign(-2147483648)", "1"},
      {fa + ".$width", "4"},
      {fa + ".$width.$assign(" + greatest + ")", "1"},
      {fa + ".$width", greatest},
  });
  // The class keeps its own record: a live field's place is the window's.
  tqfWndopen* other = open("w2");
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->fldfromnum(kFa)->top(), 10);
  EXPECT_FALSE(other->fldfromnum(kFa)->ismodified());
}

// An assigned place or size moves the field's window in the open window:
// top and left keep its size, height and width keep its corner.
TEST_F(FieldAttributes, AnAssignedPlaceMovesTheFieldsWindow) {
  tqfld* field = openplaced();
  ASSERT_NE(field, nullptr);
  const auto rect = [&] {
    qrect r;
    field->getHwndRect(&r);
    return r;
  };
  const qrect was = rect();
  EXPECT_EQ(was.bottom - was.top + 1, 30);
  EXPECT_EQ(was.right - was.left + 1, 40);
  const std::string fa = "$root.$windows.w1.$objs.fa";
  struct move {
    std::string attribute;
    int32_t value;
    qrect expected;  // from the rectangle before, shifted by the design
  };
  const move moves[] = {
      {"$top", 50, {50, 20, 79, 59}},
      {"$left", 70, {50, 70, 79, 109}},
      {"$height", 25, {50, 70, 74, 109}},
      {"$width", 35, {50, 70, 74, 104}},
  };
  for (const move& m : moves) {
    EXPECT_EQ(run("set n to " + fa + "." + m.attribute + ".$assign(" + std::to_string(m.value) + ")").n, 1);
    const qrect now = rect();
    EXPECT_EQ(now.top - was.top, m.expected.top - 10) << m.attribute;
    EXPECT_EQ(now.left - was.left, m.expected.left - 20) << m.attribute;
    EXPECT_EQ(now.bottom - now.top, m.expected.bottom - m.expected.top) << m.attribute;
    EXPECT_EQ(now.right - now.left, m.expected.right - m.expected.left) << m.attribute;
  }
  run("close window w1");
}

// The place and size read are where the field's window stands: a design
// drag moves the window before the class hears of it.
TEST_F(FieldAttributes, ThePlaceReadIsTheFieldsWindows) {
  tqfld* field = openplaced();
  ASSERT_NE(field, nullptr);
  const std::string fa = "$root.$windows.w1.$objs.fa.";
  const auto read = [&](const char* a, const char* b, const char* c, const char* d) {
    runall({{fa + "$top", a}, {fa + "$left", b}, {fa + "$height", c}, {fa + "$width", d}});
  };
  read("10", "20", "30", "40");
  qrect r;
  field->getHwndRect(&r);
  WNDmoveWindow(field->frameHwnd(), r.left + 7, r.top + 5, r.right - r.left + 1 + 11, r.bottom - r.top + 1 - 4, 1);
  read("15", "27", "26", "51");
  EXPECT_EQ(field->top(), 10) << "the stored place is left for the class";
  run("close window w1");
}

// Visible and enabled are the inverses of the user's invisible and
// read-only states, and a push button hears of their change; active and
// never-current fields let the keys go.
TEST_F(FieldAttributes, StatesFollowTheirAssignments) {
  // A command button that is active outside enter data.
  addfield(5, "ok", nullptr, 0, 0, kPushButtonType, tqfUpush::activeOutsideEnterData, 0);
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  const std::string objs = "$root.$windows.w1.$objs";
  tqfld* fa = w->fldfromnum(kFa);
  tqfld* ok = w->fldfromnum(5);
  ASSERT_NE(fa, nullptr);
  ASSERT_NE(ok, nullptr);
  runall({
      {objs + ".fa.$visible", "1"},
      {objs + ".fa.$visible.$assign(kFalse)", "1"},
      {objs + ".fa.$visible", "0"},
      {objs + ".fa.$enabled", "1"},
      {objs + ".ok.$enabled.$assign(kFalse)", "1"},
      {objs + ".ok.$enabled", "0"},
      {objs + ".fa.$ident", "1001"},
      {objs + ".fb.$ident", "1002"},
      {objs + ".fa.$ident.$canassign()", "0"},
      {objs + ".fa.$ident.$assign(7)", "0"},
      {objs + ".fa.$ident", "1001"},
  });
  EXPECT_TRUE(fa->udInvisible());
  EXPECT_TRUE(ok->udReadOnly());
  // The button follows its user read-only state.
  EXPECT_TRUE(ok->isReadOnly());
  EXPECT_FALSE(fa->udReadOnly());
  run("set n to " + objs + ".ok.$enabled.$assign(kTrue)");
  EXPECT_FALSE(ok->isReadOnly());

  tqfld::setCurField(fa);
  tqfld::setFocusField(fa);
  runall({{objs + ".fa.$active.$assign(kFalse)", "1"}, {objs + ".fa.$active", "0"}});
  EXPECT_NE(tqfld::smCurField, fa);
  EXPECT_NE(tqfld::smFocusField, fa);
  tqfld* fb = w->fldfromnum(kFb);
  tqfld::setCurField(fb);
  runall({{objs + ".fb.$nevercurrent.$assign(kTrue)", "1"}, {objs + ".fb.$nevercurrent", "1"}});
  EXPECT_NE(tqfld::smCurField, fb);
}

// The event switches and the drag settings: a drag mode or scope that is
// no constant of its range leaves the setting as it was.
TEST_F(FieldAttributes, SwitchesAndDragSettings) {
  ASSERT_NE(open("w1"), nullptr);
  const std::string fa = "$root.$windows.w1.$objs.fa";
  runall({
      {fa + ".$keyevents", "0"},
      {fa + ".$keyevents.$assign(kTrue)", "1"},
      {fa + ".$keyevents", "1"},
      {fa + ".$mouseevents", "0"},
      {fa + ".$dragmode.$assign(kDragData)", "1"},
      {fa + ".$dragmode", "kDragData"},
      {fa + ".$dragmode.$assign(kTrue)", "0"},
      {fa + ".$dragmode.$assign(57)", "0"},
      {fa + ".$dragmode", "kDragData"},
      {fa + ".$dropmode.$assign(3)", "1"},
      {fa + ".$dropmode", "3"},
      {fa + ".$dragrange.$assign(kDragRangeTask)", "1"},
      {fa + ".$dragrange", "kDragRangeTask"},
      {fa + ".$dragrange.$assign(kDragRangeClass)", "1"},
      {fa + ".$dragrange", "kDragRangeClass"},
      {fa + ".$dragrange.$assign(kDragData)", "0"},
      {fa + ".$dragrange", "kDragRangeClass"},
      // A border kind of older libraries gives the border style of its name.
      {fa + ".$borderstyle.$assign(kOldBorderSunken)", "1"},
      {fa + ".$borderstyle", "kBorderSunken"},
      {fa + ".$borderstyle.$assign(kOldBorderShadow)", "1"},
      {fa + ".$borderstyle", "kBorderShadow"},
  });
}

// Redrawing a field with parameters shows its data again; false for the
// data leaves what it shows.
TEST_F(FieldAttributes, RedrawShowsTheDataAgain) {
  storetext(host.get(), win, 0, 1, "$construct", "set v to 1");
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  const std::string fa = "$root.$windows.w1.$objs.fa";
  EXPECT_DOUBLE_EQ(shown(w, kFa), 1);
  run("set n to $root.$windows.w1.$setv(6)");
  EXPECT_DOUBLE_EQ(shown(w, kFa), 1);
  EXPECT_EQ(run("set s to " + fa + ".$redraw(kFalse)").s, "1");
  EXPECT_DOUBLE_EQ(shown(w, kFa), 1);
  EXPECT_EQ(run("set s to " + fa + ".$redraw(kTrue)").s, "1");
  EXPECT_DOUBLE_EQ(shown(w, kFa), 6);
  // fb shows another variable and was not asked.
  EXPECT_DOUBLE_EQ(shown(w, kFb), 0);
}

// A method of the field named as an attribute answers in its place; the
// field's own answer stays for the other fields.
TEST_F(FieldAttributes, AFieldsMethodAnswersForItsAttribute) {
  method(win, kFa, "$top", "Return 77");
  place(kFb, 5, 6, 7, 8);
  ASSERT_NE(open("w1"), nullptr);
  runall({
      {"$root.$windows.w1.$objs.fa.$top", "77"},
      {"$root.$windows.w1.$objs.fb.$top", "5"},
  });
}

// A field's methods are attributes of its item by their names, from
// outside the window and from its own methods: each runs as the method of
// its field (a field in a container too), and a field without the method
// says so when the call runs.
TEST_F(FieldAttributes, AFieldsMethodsAreCalledByTheirNames) {
  method(win, kFa, "$mine", "Return concat($methodfield.$name,'+',$cinst.$name)");
  method(win, kInner, "$mine", "Return $methodfield.$name");
  method(win, 0, "$ask", "Return $cinst.$objs.fa.$mine()");
  method(win, kFb, "$ask", "Return $cinst.$objs.box.$objs.inner.$mine()");
  ASSERT_NE(open("w1"), nullptr);
  const std::string w1 = "$root.$windows.w1", objs = w1 + ".$objs";
  runall({
      {objs + ".fa.$mine()", "fa+w1"},
      {w1 + ".$ask()", "fa+w1"},
      {objs + ".fb.$ask()", "inner"},
      {objs + ".box.$objs.inner.$mine()", "inner"},
  });
  const roottest::vars v = run("set #ERRCODE to 0\nset s to " + objs + ".fb.$mine()\nset code to #ERRCODE");
  EXPECT_NE(v.code, 0) << "fb has no such method";
}

// A field's item, whose methods run in its window's instance, names no
// instance itself: a window found by notation is named by its own item.
TEST_F(FieldAttributes, AFieldsItemNamesNoWindowByNotation) {
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  const auto found = [](const char* path) { return tqfWndopen::udfind(locptype{}, str255(path, kCsetNative), 1); };
  EXPECT_EQ(found("$root.$windows.w1"), w);
  EXPECT_EQ(found("$root.$windows.w1.$objs.fa"), nullptr);
  EXPECT_EQ(found("$root.$windows.w1.$objs.box.$objs.inner"), nullptr);
}

// A field's item lists its own public methods as its custom attributes,
// neither the window class's methods nor its private ones; a field in a
// container lists its own, and a field without methods lists none.
TEST_F(FieldAttributes, AFieldsItemListsItsOwnMethodsAsItsCustomAttributes) {
  method(win, kFa, "$mine", "Return 1");
  method(win, kFa, "hidden", "Return 2");
  method(win, kFa, "$two", "Return 3");
  method(win, kInner, "$deep", "Return 4");
  method(win, 0, "$winm", "Return 5");
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  // More names than any field here has: a walk that never ends stops.
  constexpr size_t kMaxListed = 8;
  const auto listed = [w](short n) {
    std::vector<std::string> out;
    tqfld* field = w->fldfromnum(n);
    if (field == nullptr) return std::vector<std::string>{"<no field>"};
    std::unique_ptr<tqitemref> item(w->makeNotation(w->getinst()->getloc(), field));
    if (item == nullptr) return std::vector<std::string>{"<no item>"};
    std::unique_ptr<tqitemref> at(tqiCustomatt::next(item.get(), nullptr));
    while (at != nullptr && out.size() <= kMaxListed) {
      fldval name(static_cast<tqiCustomatt*>(at.get())->attname());
      out.push_back(libtest::textval(name));
      at.reset(tqiCustomatt::next(item.get(), at.get()));
    }
    return out;
  };
  EXPECT_EQ(listed(kFa), (std::vector<std::string>{"$mine", "$two"}));
  EXPECT_EQ(listed(kInner), (std::vector<std::string>{"$deep"}));
  EXPECT_EQ(listed(kFb), std::vector<std::string>{});
}

// Each kind answers its own attributes: an entry field, a push button and
// a list (a check-box list, whose class stands in a layer above) the
// shared ones (fonts, text style, alignment); a push button answers
// its border style as its button style and its text as the calculation
// of its text.
TEST_F(FieldAttributes, EachKindAnswersItsOwnAttributes) {
  addbuttonandplain();
  loadfonttab(host.get(), false, false);
  ASSERT_NE(open("w1"), nullptr);
  // The records name no font: each field keeps its class's standard font,
  // a theme font (in no entry of the library's table) in the theme's size.
  const std::string font = "0";
  const std::string size = std::to_string(xFONTstandardFont(tqfld::kStandardFieldFont).size);
  struct row {
    const char* attribute;
    std::string entry, button, plain;
  };
  const row rows[] = {
      {"$fieldtype", "kEntry", "kPushButton", "kCheckboxList"},
      {"$font", font, font, font},
      {"$fontsize", size, size, size},
      {"$fontstyle", "kPlain", "kPlain", "kPlain"},
      {"$align", "kLeftJst", "kLeftJst", "kLeftJst"},
      {"$borderstyle", "kBorderNone", "kButtonSystem", "kBorderNone"},
      {"$text", "", "Save [v]", ""},
      {"$buttonmode", "", "kButtonNormal", ""},
      {"$edgefloat", "kEFnone", "kEFnone", "kEFnone"},
      {"$backtheme", "kBGThemeNone", "kBGThemeNone", "kBGThemeNone"},
      {"$backpattern", "0", "0", "0"},
      {"$mousecursor", "0", "0", "0"},
      {"$helpid", "0", "0", "0"},
      {"$contextmenu", "", "", ""},
      {"$font.$canassign()", "1", "1", "1"},
      {"$bordercolor.$canassign()", "0", "0", "0"},
  };
  const std::string objs = "$root.$windows.w1.$objs.";
  for (const row& r : rows) {
    EXPECT_EQ(run("set s to " + objs + "fa." + r.attribute).s, r.entry) << r.attribute;
    EXPECT_EQ(run("set s to " + objs + "btn." + r.attribute).s, r.button) << r.attribute;
    EXPECT_EQ(run("set s to " + objs + "plain." + r.attribute).s, r.plain) << r.attribute;
  }
}

// A push button shows its text with the calculations in its square
// brackets worked out; a new text is tokenised afresh, and text that does
// not tokenise leaves the old one.
TEST_F(FieldAttributes, AButtonShowsItsTextCalculation) {
  addbuttonandplain();
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(showntext(w, kButton), "Save 0");
  const std::string btn = "$root.$windows.w1.$objs.btn";
  run("set n to $root.$windows.w1.$setv(5)");
  EXPECT_EQ(run("set s to " + btn + ".$redraw(kTrue)").s, "1");
  EXPECT_EQ(showntext(w, kButton), "Save 5");
  runall({
      {btn + ".$text.$canassign()", "1"},
      {btn + ".$text.$assign('Quit [v+1]')", "1"},
      {btn + ".$text", "Quit [v+1]"},
  });
  EXPECT_EQ(showntext(w, kButton), "Quit 6");
  run("set n to " + btn + ".$text.$assign('Stop [con(]')");
  EXPECT_EQ(run("set s to " + btn + ".$text").s, "Quit [v+1]");
  EXPECT_EQ(showntext(w, kButton), "Quit 6");

  // The field-style side: text becomes the calculation's stored bytes and
  // back; given to the button, they make its calculation.
  tqfld* button = w->fldfromnum(kButton);
  fldval stored;
  stored.setchar(str255("Go [v*2]", kCsetNative), 0);
  ASSERT_TRUE(button->udException(tqfld::kExcToStored, 444, stored));
  EXPECT_EQ(stored.gettype(), kBinary);
  fldval back(stored);
  back.makemine1();
  ASSERT_TRUE(button->udException(tqfld::kExcToNotation, 444, back));
  str255 t;
  back.getchar(t, 0);
  EXPECT_EQ(std::string(t.view()), "Go [v*2]");
  ASSERT_TRUE(button->udException(tqfld::kExcApply, 444, stored));
  EXPECT_EQ(showntext(w, kButton), "Go 10");
  EXPECT_EQ(run("set s to " + btn + ".$text").s, "Go [v*2]");
  fldval bad;
  bad.setchar(str255("Go [con(]", kCsetNative), 0);
  EXPECT_FALSE(button->udException(tqfld::kExcToStored, 444, bad));
}

// Values that are no constant of their attribute's range, or lie outside
// its limits, are refused and the attribute keeps its value.
TEST_F(FieldAttributes, ValuesOutsideTheirRangeAreRefused) {
  addbuttonandplain();
  loadfonttab(host.get(), false, false);
  ASSERT_NE(open("w1"), nullptr);
  const std::string fa = "$root.$windows.w1.$objs.fa";
  const std::string btn = "$root.$windows.w1.$objs.btn";
  runall({
      {fa + ".$align.$assign(kCenterJst)", "1"},
      {fa + ".$align.$assign(kBold)", "0"},
      {fa + ".$align.$assign(99)", "0"},
      {fa + ".$align", "kCenterJst"},
      {fa + ".$align.$assign(kOldJst)", "1"},
      {fa + ".$align", "kLeftJst"},
      {fa + ".$fontstyle.$assign(kBold)", "1"},
      {fa + ".$fontstyle", "kBold"},
      {fa + ".$fontstyle.$assign(3)", "1"},
      {fa + ".$fontstyle.$assign(32)", "0"},
      {fa + ".$fontstyle.$assign('thick')", "0"},
      {fa + ".$fontstyle", "3"},
      {fa + ".$fontsize.$assign(14)", "1"},
      {fa + ".$fontsize.$assign(1)", "0"},
      {fa + ".$fontsize.$assign(256)", "0"},
      {fa + ".$fontsize", "14"},
      {fa + ".$font.$assign(2)", "1"},
      {fa + ".$font.$assign(0)", "0"},
      {fa + ".$font.$assign('no such font')", "0"},
      {fa + ".$font.$assign(17)", "0"},
      {fa + ".$font", "2"},
      {fa + ".$borderstyle.$assign(kBorderPlain)", "1"},
      {fa + ".$borderstyle.$assign(kCenterJst)", "0"},
      {fa + ".$borderstyle", "kBorderPlain"},
      {fa + ".$bordercolor.$canassign()", "1"},
      {fa + ".$borderstyle.$assign(kBorderNone)", "1"},
      {fa + ".$bordercolor.$canassign()", "0"},
      {fa + ".$borderstyle.$assign(kBorderPlain)", "1"},
      {fa + ".$bordercolor.$canassign()", "1"},
      {fa + ".$linestyle.$assign(4)", "1"},
      {fa + ".$linestyle.$assign(17)", "0"},
      {fa + ".$linestyle.$assign(0)", "0"},
      {fa + ".$linestyle", "4"},
      {fa + ".$backpattern.$assign(16)", "0"},
      {fa + ".$backpattern.$assign(7)", "1"},
      {fa + ".$backpattern", "7"},
      {fa + ".$edgefloat.$assign(kEFrightBottom)", "1"},
      {fa + ".$edgefloat.$assign(3)", "0"},
      {fa + ".$edgefloat", "kEFrightBottom"},
      {fa + ".$backtheme.$assign(kBGThemeWhite)", "1"},
      {fa + ".$backtheme.$assign(kCenterJst)", "0"},
      {fa + ".$backtheme", "kBGThemeWhite"},
      {fa + ".$backcolor.$canassign()", "0"},
      {fa + ".$mousecursor.$assign(3)", "1"},
      {fa + ".$mousecursor", std::to_string(3 << 24)},
      {fa + ".$mousecursor.$assign(99)", "0"},
      {fa + ".$mousecursor", std::to_string(3 << 24)},
      {fa + ".$mousecursor.$assign(0)", "1"},
      {fa + ".$mousecursor", "0"},
      {fa + ".$helpid.$assign(42)", "1"},
      {fa + ".$helpid", "42"},
      {fa + ".$contextmenu.$assign('Popup')", "1"},
      {fa + ".$contextmenu", "Popup"},
      {fa + ".$userinfo.$assign('kept')", "1"},
      {fa + ".$userinfo", "kept"},
      {fa + ".$userinfo", "kept"},
      {btn + ".$linestyle.$canassign()", "0"},
      {btn + ".$buttonstyle.$assign(kButtonRounded)", "1"},
      {btn + ".$backcolor.$canassign()", "1"},
      {btn + ".$bordercolor.$canassign()", "1"},
      {btn + ".$buttonstyle.$assign(kBorderPlain)", "0"},
      {btn + ".$buttonstyle", "kButtonRounded"},
      {btn + ".$buttonstyle.$assign(kButtonOldStyle3)", "1"},
      {btn + ".$buttonstyle", "kButtonSystem"},
      {btn + ".$buttonmode.$assign(kButtonCancel)", "1"},
      {btn + ".$buttonmode.$assign(kBold)", "0"},
      {btn + ".$buttonmode", "kButtonCancel"},
      {btn + ".$activeoutside.$assign(kTrue)", "1"},
      {btn + ".$activeoutside", "1"},
      {btn + ".$pickervalue.$canassign()", "0"},
  });
}

// The class record gives a field its look; a colour or text style left at
// the default keeps the field's own default.
TEST_F(FieldAttributes, TheRecordGivesTheLook) {
  loadfonttab(host.get(), false, false);
  column(kFa, 16, (10 << 16) | 4);            // font entry 5, 10 points
  column(kFa, 17, 255);                       // the default style
  column(kFa, 18, 2);                         // centred
  column(kFa, 19, 3);                         // line style 4
  column(kFa, 20, 6);                         // pattern
  column(kFa, 21, 5);                         // right and bottom edges follow
  column(kFa, 32, static_cast<int32_t>(tqfld::kColourDefault));
  column(kFa, 42, 2);                         // sunken
  column(kFa, 53, 4 << 24);                   // standard cursor 4
  column(kFa, 54, 5000);                      // a cursor of the library's icons
  column(kFa, 59, 5);                         // the white background theme
  column(kFa, 34, (1 << 28) | (2 << 24) | 5);  // drag data, range 2, drop flags 5
  column(kFa, 48, 1234);                      // drag icon
  column(kFa, 12, 0x2000);                    // a horizontal scroll bar
  ASSERT_NE(open("w1"), nullptr);
  const std::string fa = "$root.$windows.w1.$objs.fa";
  runall({
      {fa + ".$font", "5"},
      {fa + ".$fontsize", "10"},
      {fa + ".$fontstyle", "kPlain"},
      {fa + ".$align", "kCenterJst"},
      {fa + ".$linestyle", "4"},
      {fa + ".$backpattern", "6"},
      {fa + ".$edgefloat", "kEFrightBottom"},
      {fa + ".$textcolor", std::to_string(static_cast<int32_t>(0x80000008))},
      {fa + ".$borderstyle", "kBorderSunken"},
      {fa + ".$mousecursor", std::to_string(4 << 24)},
      {fa + ".$nodropcursor", "0"},
      {fa + ".$backtheme", "kBGThemeWhite"},
      {fa + ".$dragmode", "kDragData"},
      {fa + ".$dragrange", "kDragRangeWindow"},
      {fa + ".$dropmode", "5"},
      {fa + ".$dragiconid", "1234"},
      {fa + ".$hscroll", "1"},
      {fa + ".$vscroll", "0"},
  });
}

// Each window of the class takes the tooltip its record holds, also
// after another window of the class has closed.
TEST_F(FieldAttributes, EachWindowTakesTheTooltipOfTheRecord) {
  objectdata(kFa, "Tip [v]", convrec::kObjTooltip);
  tqfWndopen* first = open("w1");
  tqfWndopen* second = open("w2");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  run("set n to $root.$windows.$remove($root.$windows.$findname('w1'))");
  ASSERT_EQ(tqfWndopen::udfind(locptype{}, str255("w1", kCsetNative), 0), nullptr);
  // The class's own record keeps its tooltip too.
  tqfWndopen* third = open("w3");
  ASSERT_NE(third, nullptr);
  for (tqfWndopen* w : {second, third}) {
    const locptype loc = classloc(host.get(), win);
    tqfld* fa = w->fldfromnum(kFa);
    std::unique_ptr<tqitemref> item(w->makeNotation(loc, fa));
    valpasstype vp(item.get(), loc, nullptr, 0);
    fldval result;
    ASSERT_TRUE(w->fldattrib(item.get(), fa, 262, tqfld::kOpGet, 0, vp, result));
    str255 text;
    result.getchar(text, 0);
    EXPECT_EQ(std::string(text.view()), "Tip [v]");
  }
}

// The record's flag words give a field its states: the user's invisible
// and read-only flags, an inactive field, one that never becomes current,
// the event switches.
TEST_F(FieldAttributes, TheRecordGivesTheStates) {
  column(kFa, convrec::kObjFlags, 0x1);              // invisible
  column(kFb, convrec::kObjFlags, 0x2);              // read-only
  column(kFa, 13, 0x200 | 0x20000000 | 0x10000);     // inactive, never current, key events
  column(kFb, 13, 0x20000);                          // mouse events
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  const std::string objs = "$root.$windows.w1.$objs.";
  runall({
      {objs + "fa.$visible", "0"},
      {objs + "fa.$enabled", "1"},
      {objs + "fa.$active", "0"},
      {objs + "fa.$nevercurrent", "1"},
      {objs + "fa.$keyevents", "1"},
      {objs + "fa.$mouseevents", "0"},
      {objs + "fb.$visible", "1"},
      {objs + "fb.$enabled", "0"},
      {objs + "fb.$active", "1"},
      {objs + "fb.$nevercurrent", "0"},
      {objs + "fb.$keyevents", "0"},
      {objs + "fb.$mouseevents", "1"},
  });
  EXPECT_TRUE(w->fldfromnum(kFb)->isReadOnly());
  // Only the flag makes an entry field read-only while its window enters
  // data (outside it every one is); the hidden field hears of the mode
  // once it shows.
  w->setedenabled(1);
  EXPECT_TRUE(w->fldfromnum(kFb)->isReadOnly());
  runall({{objs + "fa.$visible.$assign(1)", "1"}});
  EXPECT_FALSE(w->fldfromnum(kFa)->isReadOnly());
  // Column 44: the text settings come from an enclosing subwindow.
  EXPECT_FALSE(w->fldfromnum(kFa)->state(1) & 0x04);
  column(kFa, 44, 1);
  tqfWndopen* other = open("w2");
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(other->fldfromnum(kFa)->state(1) & 0x04);
}

// A colour column holding the default colour leaves the field's default
// colours, not the default's own number: an entry field's are the window
// background (0x80000005) behind the window text colour (0x80000008).
TEST_F(FieldAttributes, ADefaultColourKeepsTheFieldsDefault) {
  column(kFa, convrec::kObjForeground, static_cast<int32_t>(tqfld::kColourDefault));
  column(kFa, convrec::kObjBackground, static_cast<int32_t>(tqfld::kColourDefault));
  ASSERT_NE(open("w1"), nullptr);
  const std::string fa = "$root.$windows.w1.$objs.fa";
  runall({
      {fa + ".$forecolor", std::to_string(static_cast<int32_t>(0x80000008))},
      {fa + ".$backcolor", std::to_string(static_cast<int32_t>(0x80000005))},
  });
}

// What the property inspector and the item ask directly: the lists of
// choices, the font's name, the tooltip (which the live item does not
// list by name) and the container of a field.
TEST_F(FieldAttributes, ChoicesTooltipAndContainerThroughTheItem) {
  loadfonttab(host.get(), false, false);
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  const locptype loc = classloc(host.get(), win);
  tqfld* fa = w->fldfromnum(kFa);
  std::unique_ptr<tqitemref> item(w->makeNotation(loc, fa));
  ASSERT_NE(item, nullptr);
  auto call = [&](tqfld* f, short attribute, short op, fldval* parm, fldval& result) {
    fldval* parms[1] = {parm};
    valpasstype vp(item.get(), loc, reinterpret_cast<uchar*>(parms), parm ? -1 : 0);
    return w->fldattrib(item.get(), f, attribute, op, 0, vp, result);
  };
  auto lines = [](fldval& list) {
    qlist l(list.getlist(0, 1, 0));
    return l.linecnt();
  };
  fldval result;
  ASSERT_TRUE(call(fa, 468, tqfld::kOpList, nullptr, result));
  EXPECT_EQ(lines(result), 3);  // left, right, centred: not the old form
  ASSERT_TRUE(call(fa, 441, tqfld::kOpList, nullptr, result));
  EXPECT_GT(lines(result), 20);
  ASSERT_TRUE(call(fa, 465, tqfld::kOpList, nullptr, result));
  int32_t named = 0;
  for (int entry = 1; entry <= 16; ++entry)
    if (!xFONTgetFontName(host->getfonttab(false).numbers[entry - 1]).empty()) ++named;
  EXPECT_EQ(lines(result), named);
  fldval two;
  two.setlong(2);
  ASSERT_TRUE(call(fa, 465, tqfld::kOpAssign, &two, result));
  ASSERT_TRUE(call(fa, 465, tqfld::kOpText, nullptr, result));
  str255 name;
  result.getchar(name, 0);
  EXPECT_EQ(std::string(name.view()), xFONTgetFontName(host->getfonttab(false).numbers[1]));

  // The tooltip is text with calculations; text that does not tokenise
  // is refused.
  fldval tip;
  tip.setchar(str255("Value [v]", kCsetNative), 0);
  ASSERT_TRUE(call(fa, 262, tqfld::kOpAssign, &tip, result));
  EXPECT_EQ(result.getlong(), 1);
  fldval bad;
  bad.setchar(str255("Value [con(]", kCsetNative), 0);
  ASSERT_TRUE(call(fa, 262, tqfld::kOpAssign, &bad, result));
  EXPECT_EQ(result.getlong(), 0);
  ASSERT_TRUE(call(fa, 262, tqfld::kOpGet, nullptr, result));
  result.getchar(name, 0);
  EXPECT_EQ(std::string(name.view()), "Value [v]");

  // inner lies in box; fa in the window itself.
  ASSERT_TRUE(call(w->fldfromnum(kInner), 473, tqfld::kOpGet, nullptr, result));
  auto* container = dynamic_cast<tqiWndopenobj*>(result.getliveitem());
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(container->getfld(), w->fldfromnum(kBox));
  ASSERT_TRUE(call(fa, 473, tqfld::kOpGet, nullptr, result));
  EXPECT_EQ(result.getliveitem(), nullptr);
}

// A field's item names where the field runs: its window's instance and
// class, as the field itself gives them.
TEST_F(FieldAttributes, AFieldsItemNamesItsWindowsLocation) {
  addbuttonandplain();
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  tqfld* btn = w->fldfromnum(kButton);
  locptype own;
  ASSERT_TRUE(btn->getLocp(own, 0));
  ASSERT_NE(own.inst, nullptr);
  std::unique_ptr<tqitemref> item(w->makeNotation(classloc(host.get(), win), btn));
  ASSERT_NE(item, nullptr);
  locptype loc;
  item->getLocp(loc, 0);
  EXPECT_EQ(loc.app, host.get());
  EXPECT_EQ(loc.cls, win + locptype::kClassBase);
  EXPECT_EQ(loc.inst, own.inst);
}

// A push button's style offers its constants as choices, under either
// number it answers to.
TEST_F(FieldAttributes, AButtonsStyleOffersItsChoices) {
  addbuttonandplain();
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  const locptype loc = classloc(host.get(), win);
  tqfld* btn = w->fldfromnum(kButton);
  std::unique_ptr<tqitemref> item(w->makeNotation(loc, btn));
  valpasstype vp(item.get(), loc, nullptr, 0);
  for (short attribute : {538, 494}) {
    fldval result;
    ASSERT_TRUE(w->fldattrib(item.get(), btn, attribute, tqfld::kOpList, 0, vp, result)) << attribute;
    qlist l(result.getlist(0, 1, 0));
    // The old styles 2 and 3 are not offered.
    EXPECT_EQ(l.linecnt(), 7) << attribute;
  }
}

}  // namespace

namespace {

// A field that shows a list answers that list's attributes and methods;
// one that shows a number has no list to answer them.
TEST_F(FieldAttributes, AFieldThatShowsAListAnswersTheListsAttributes) {
  addvar(host.get(), win, 121, "lv", kList);
  storetext(host.get(), win, 0, 1, "$construct", "do lv.$define(v)\ndo lv.$add(1)\ndo lv.$add(2)\ndo lv.$add(3)");
  addfield(5, "fl", "lv", 0);
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(tqfWrfmt::shownlist(w->fldfromnum(kFa)), nullptr);
  const std::string objs = "$root.$windows.w1.$objs";
  runall({{objs + ".fl.$linecount", "3"}});
  run("do " + objs + ".fl.$add(4)");
  runall({{objs + ".fl.$linecount", "4"}});
}

// The methods a field's item takes by name are the field's: a method of
// the window's class named as a list's attribute leaves the list of a
// field its own, while a method of the field of such a name answers.
TEST_F(FieldAttributes, AFieldsMethodNotTheWindowsTakesAListsNameFromTheList) {
  addvar(host.get(), win, 121, "lv", kList);
  storetext(host.get(), win, 0, 1, "$construct", "do lv.$define(v)\ndo lv.$add(1)");
  method(win, 0, "$add", "Return 'window'");
  method(win, 0, "$search", "Return 'window'");
  addfield(5, "fl", "lv", 0);
  addfield(6, "fm", "lv", 0);
  method(win, 6, "$search", "Return 'field'");
  ASSERT_NE(open("w1"), nullptr);
  const std::string objs = "$root.$windows.w1.$objs";
  run("do " + objs + ".fl.$add(4)");
  runall({
      {objs + ".fl.$linecount", "2"},
      {objs + ".fl.$search(1)", "1"},
      {objs + ".fm.$search(1)", "field"},
  });
}

}  // namespace

namespace {

// The current field is named by its window: a field by its item (inside
// its container), the window by the window's item; without a current
// field, or in a window private to another task, the name stands for no
// object (its name is its own).
TEST_F(FieldAttributes, TheCurrentFieldIsNamedThroughItsWindow) {
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  const struct {
    tqfld* current;
    const char* name;
  } cases[] = {
      {w->fldfromnum(kFa), "fa"},
      {w->fldfromnum(kInner), "inner"},
      {w, "w1"},
      {nullptr, "$thisfield"},
  };
  for (const auto& c : cases) {
    tqfld::setCurField(c.current);
    EXPECT_EQ(run("set s to $thisfield.$name").s, c.name) << c.name;
  }
  tqfld::setCurField(w->fldfromnum(kInner));
  EXPECT_EQ(run("set s to $thisfield.$fullname").s, run("set s to $root.$windows.w1.$objs.box.$objs.inner.$fullname").s);
  w->getwinst()->setprivate(true);
  EXPECT_EQ(run("set s to $thisfield.$name").s, "$thisfield");
  w->getwinst()->setprivate(false);
  tqfld::setCurField(nullptr);
}

// Assigning the current field's own item makes the field another item
// names current (the window's item included); a value that names no
// field makes nothing current.
TEST_F(FieldAttributes, AssigningTheCurrentFieldMakesAnotherFieldCurrent) {
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  const std::string objs = "$root.$windows.w1.$objs";
  const struct {
    short from;
    std::string assign;
    double answer;
    short current;
  } cases[] = {
      {kFa, "$thisfield.$assign(" + objs + ".fb)", 1, kFb},
      {kFa, "$thisfield.$assign(" + objs + ".box.$objs.inner)", 1, kInner},
      {kFa, "$thisfield.$assign(5)", 0, kFa},
      // The window itself is not made current: the field it tabs to is.
      {kFb, "$thisfield.$assign($root.$windows.w1)", 1, kFa},
  };
  for (const auto& c : cases) {
    tqfld::setCurField(w->fldfromnum(c.from));
    EXPECT_EQ(run("set n to " + c.assign).n, c.answer) << c.assign;
    EXPECT_EQ(tqfld::smCurField, w->fldfromnum(c.current)) << c.assign;
  }
  tqfld::setCurField(w);
  EXPECT_EQ(run("set n to $thisfield.$assign(" + objs + ".fb)").n, 1) << "the window's own item";
  EXPECT_EQ(tqfld::smCurField, w->fldfromnum(kFb));
  tqfld::setCurField(nullptr);
}

// The method's field is the field whose method runs, named through the
// window's instance (a field in a container by its whole path); a method
// a field's method calls names the field of its own, and a method of the
// window names no field (the name stands for no object). The fields'
// methods answer attributes of theirs.
TEST_F(FieldAttributes, TheMethodsFieldIsTheFieldWhoseMethodRuns) {
  method(win, kFa, "$top", "Return $methodfield.$name");
  method(win, kInner, "$top", "Return $methodfield.$fullname");
  method(win, 0, "$mine", "Return $methodfield.$name");
  method(win, kFb, "$top", "Return $cinst.$mine()");
  method(win, kFb, "$left", "Return $cinst.$objs.fa.$top");
  method(win, kFb, "$width", "Return $methodfield.$ident");
  ASSERT_NE(open("w1"), nullptr);
  const std::string w1 = "$root.$windows.w1", objs = w1 + ".$objs";
  runall({
      {objs + ".fa.$top", "fa"},
      {objs + ".box.$objs.inner.$top", run("set s to " + objs + ".box.$objs.inner.$fullname").s},
      {w1 + ".$mine()", "$methodfield"},
      {objs + ".fb.$top", "$methodfield"},
      {objs + ".fb.$left", "fa"},
      {objs + ".fb.$width", run("set s to " + objs + ".fb.$ident").s},
      {"$methodfield.$name", "$methodfield"},
  });
}

}  // namespace

namespace {

// Background objects are added to a running window, and to a container
// in it, by their type and place or as copies of the objects items name,
// each with a fresh ident, and removed by their items; a type that is no
// background object's (a field's, or a component's, which needs its
// component) makes none, and an object is removed only from the group
// that holds it.
TEST_F(FieldAttributes, BackgroundObjectsComeAndGoWhileTheWindowRuns) {
  constexpr int32_t kGroupBoxType = 24;
  addback(1, 0, 0, [](crbtype* record) {
    record->setlong(convrec::kObjHeight, 20);
    record->setlong(convrec::kObjWidth, 30);
  });
  addfield(kBox, "box", nullptr, 0, 0, kGroupBoxType);
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  const std::string objs = "$root.$windows.w1.$objs", back = "$root.$windows.w1.$bobjs", inbox = objs + ".box.$bobjs";
  runall({
      {back + ".$count()", "1"},
      {back + ".$add(kBackText,1,2,30,40).$ident", "2002"},
      {back + ".$add(kBackRect,5,5,10,10).$ident", "2003"},
      {back + ".$count()", "3"},
      {back + ".2003.$top", "5"},
      // In front of an object, or after it: painted under the ones after.
      {back + ".$addbefore(" + back + ".2002,kBackRect,0,0,0,8).$ident", "2004"},
      {back + ".$addafter(" + back + ".2001,kBackText,0,0,1,1).$ident", "2005"},
      {back + ".$first().$ident", "2001"},
      {back + ".$next(" + back + ".2001).$ident", "2005"},
      {back + ".$next(" + back + ".2005).$ident", "2004"},
      {back + ".$next(" + back + ".2004).$ident", "2002"},
      // No height given: the least an object is made.
      {back + ".2004.$height", "16"},
      {back + ".2004.$width", "8"},
      {back + ".$remove(" + back + ".2004)", "1"},
      {back + ".$remove(" + back + ".2005)", "1"},
      {"isnull(" + back + ".$add(kEntry,1,1,10,10))", "1"},
      {"isnull(" + back + ".$add(75,1,1,10,10))", "1"},
      {back + ".$count()", "3"},
      {inbox + ".$add(kBackText,1,2,3,4).$ident", "2006"},
      {inbox + ".$count()", "1"},
      {back + ".$remove(" + inbox + ".$first())", "0"},
      {back + ".$remove(" + back + ".2002)", "1"},
      {back + ".$count()", "2"},
      {back + ".$remove(" + back + ".2002)", "0"},
      {inbox + ".$remove(" + inbox + ".$first())", "1"},
      {inbox + ".$count()", "0"},
      // A field that holds no fields takes no objects either.
      {"isnull(" + objs + ".fa.$bobjs.$add(kBackText,1,2,3,4))", "1"},
      // A copy of an object of the window, or of the class's record.
      {back + ".$add(" + back + ".2003).$top", "5"},
      {"isnull(" + back + ".$add($clib.$classes.Win.$bobjs.$first()))", "0"},
      {"isnull(" + back + ".$add($root.$windows.w1))", "1"},
      // The value after its place hides it.
      {back + ".$add(kBackText,1,1,5,5,kTrue).$visible", "0"},
      {back + ".$add(kBackText,1,1,5,5,kFalse).$visible", "1"},
  });
  EXPECT_EQ(w->bobjCount(), 6u);
}

// The entry field's own settings answer by name, in the class's object and
// in the open field: each name finds its attribute, a setting assigned in
// the class reaches the field the window opens with, and the open field's
// selection and password character are read and assigned by name.
TEST_F(FieldAttributes, AnEntryFieldsSettingsAnswerByName) {
  const std::string cls = "$clib.$windowclasses.Win.$objs.fa";
  for (const char* name : {"$uniquecheck", "$findonentry", "$uppercase", "$negativeallowed", "$zeroempty",
                           "$emptyallowed", "$nocontextmenu", "$passwordchar", "$inputmask", "$formatmode", "$noscale",
                           "$keepaspect", "$droplines", "$tabs", "$currenttab"})
    runall({{cls + "." + name + ".$name", name}});
  runall({
      {cls + ".$uppercase.$assign(kTrue)", "1"},
      {cls + ".$zeroempty.$assign(kTrue)", "1"},
      {cls + ".$passwordchar.$assign('*')", "1"},
      {cls + ".$uppercase", "1"},
      {cls + ".$negativeallowed", "0"},
  });
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  tqfld* fa = w->fldfromnum(kFa);
  ASSERT_NE(fa, nullptr);
  ASSERT_TRUE(fa->setData(str255("123456", kCsetNative), 0));
  const std::string field = "$root.$windows.w1.$objs.fa";
  for (const char* name : {"$uppercase", "$zeroempty", "$selstart", "$selend", "$passwordchar", "$nocontextmenu",
                           "$dropped", "$droplines"})
    runall({{field + "." + name + ".$name", name}});
  runall({
      {field + ".$uppercase", "1"},
      {field + ".$zeroempty", "1"},
      {field + ".$passwordchar.$assign('#')", "1"},
      {field + ".$passwordchar", "#"},
      {field + ".$selend.$assign(4)", "1"},
      {field + ".$selstart.$assign(2)", "1"},
      {field + ".$selstart", "2"},
      {field + ".$selend", "4"},
  });
}

// A string grid's column is asked whether it can be entered and made
// read-only or enterable by name; a column outside 1 to 255 answers 0.
TEST_F(FieldAttributes, AStringGridsEnterableColumnsAnswerByName) {
  addtyped("sg", 21);
  ASSERT_NE(open("w1"), nullptr);
  const std::string sg = "$root.$windows.w1.$objs.sg";
  named(sg, {"$columnisenterable"});
  runall({
      {sg + ".$columnisenterable(2)", "1"},
      {sg + ".$columnisenterable(2,kFalse)", "1"},
      {sg + ".$columnisenterable(2)", "0"},
      {sg + ".$columnisenterable(1)", "1"},
      {sg + ".$columnisenterable(2,kTrue)", "1"},
      {sg + ".$columnisenterable(2)", "1"},
      {sg + ".$columnisenterable(0)", "0"},
      {sg + ".$columnisenterable(256,kFalse)", "0"},
  });
}

// A string grid's own settings answer by name: each name finds its
// attribute in the window class's object and in the open grid, and the
// grid's sizes, current cell and widths are read and assigned by name.
TEST_F(FieldAttributes, AStringGridsSettingsAnswerByName) {
  addtyped("sg", 21);
  // The class's object: the grid's design settings.
  const std::string cls = "$clib.$windowclasses.Win.$objs.sg";
  named(cls, {"$autoextend", "$fixedcolumns", "$fixedrows", "$defaultcolumnwidth", "$defaultrowheight", "$columncount",
              "$gridlinecolour", "$secondgridcolour"});
  runall({
      {cls + ".$columncount.$assign(4)", "1"},
      {cls + ".$fixedrows.$assign(1)", "1"},
      {cls + ".$defaultrowheight.$assign(22)", "1"},
      {cls + ".$gridlinecolour.$assign(255)", "1"},
      {cls + ".$columncount", "4"},
      {cls + ".$fixedrows", "1"},
      {cls + ".$defaultrowheight", "22"},
      {cls + ".$gridlinecolour", "255"},
  });
  // The open grid: its sizes, its current cell and its widths.
  ASSERT_NE(open("w1"), nullptr);
  const std::string grid = "$root.$windows.w1.$objs.sg";
  named(grid, {"$autoextend", "$columnwidths", "$currentcolumn", "$currentrow", "$fixedcolumns", "$fixedrows",
               "$defaultcolumnwidth", "$defaultrowheight"});
  runall({
      // The class's settings reach the grid the window opens with.
      {grid + ".$fixedrows", "1"},
      {grid + ".$defaultrowheight", "22"},
      // A current cell within the counts is taken; one past them is not.
      {grid + ".$currentrow.$assign(3)", "1"},
      {grid + ".$currentcolumn.$assign(2)", "1"},
      {grid + ".$currentrow", "3"},
      {grid + ".$currentcolumn", "2"},
      {grid + ".$currentrow.$assign(99)", "1"},
      {grid + ".$currentrow", "3"},
      {grid + ".$autoextend.$assign(kTrue)", "1"},
      {grid + ".$autoextend", "1"},
      {grid + ".$defaultcolumnwidth.$assign(50)", "1"},
      {grid + ".$columnwidths.$assign('40,60')", "1"},
      {"mid(" + grid + ".$columnwidths,1,6)", "40,60,"},
  });
}

// The first and last positions in view: a field of one line shows its
// whole text, from position 1 to its length.
TEST_F(FieldAttributes, AnEntryFieldNamesTheTextInView) {
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  tqfld* fa = w->fldfromnum(kFa);
  ASSERT_NE(fa, nullptr);
  ASSERT_TRUE(fa->setData(str255("123456", kCsetNative), 0));
  const std::string field = "$root.$windows.w1.$objs.fa";
  runall({
      {field + ".$firstvisible.$name", "$firstvisible"},
      {field + ".$lastvisible.$name", "$lastvisible"},
      {field + ".$firstvisible", "1"},
      {field + ".$lastvisible", "6"},
  });
}

// A tab strip's colours, edge, overlap and margin answer by name in the
// class's object and in the open strip, which opens with the class's
// overlap and margin.
TEST_F(FieldAttributes, ATabStripsSettingsAnswerByName) {
  addtyped("ts", 18);
  const auto names = {"$currenttabcolour", "$tabcolour", "$currenttabtextcolour", "$tabtextcolour",
                      "$showedge",         "$taboverlap", "$tabmargin"};
  const std::string cls = "$clib.$windowclasses.Win.$objs.ts";
  named(cls, names);
  runall({
      {cls + ".$taboverlap.$assign(7)", "1"},
      {cls + ".$tabmargin.$assign(12)", "1"},
      {cls + ".$tabtextcolour.$assign(255)", "1"},
      {cls + ".$taboverlap", "7"},
      {cls + ".$tabmargin", "12"},
      {cls + ".$tabtextcolour", "255"},
  });
  ASSERT_NE(open("w1"), nullptr);
  const std::string strip = "$root.$windows.w1.$objs.ts";
  named(strip, names);
  runall({
      {strip + ".$taboverlap", "7"},
      {strip + ".$tabmargin", "12"},
      {strip + ".$showedge.$assign(kFalse)", "1"},
      {strip + ".$showedge", "0"},
      {strip + ".$currenttabcolour.$assign(65280)", "1"},
      {strip + ".$currenttabcolour", "65280"},
      {strip + ".$tabtextcolour.$assign(255)", "1"},
      {strip + ".$tabtextcolour", "255"},
  });
}

// A field's record answers by name where it stands (a background object
// or a field, its complex grid's column and part), whether it is disabled
// (the same bit as enabled, the other way round), takes the subwindow's
// text, can be used in design and takes drops between lines; the open
// field answers the settings it keeps itself. A picture field's alignment
// and a headed list's heading clicks and cell tips answer by name in the
// class, the alignment and a list's extra spacing in the open field.
TEST_F(FieldAttributes, ARecordsPlaceAndSettingsAnswerByName) {
  constexpr int32_t kPictureType = 6, kHeadedListType = 30, kListType = 5;
  addback(1, 0);
  addfield(9, "pic", nullptr, 0, 0, kPictureType);
  addfield(10, "hl", nullptr, 0, 0, kHeadedListType);
  addfield(11, "lst", nullptr, 0, 0, kListType);
  const std::string cls = "$clib.$windowclasses.Win.$objs";
  named(cls + ".fa", {"$isbackground", "$gridcolumn", "$gridsection", "$disabled", "$subwindowstyle",
                      "$enabledindesign", "$dropbetweenlines"});
  named(cls + ".pic", {"$picturealign"});
  named(cls + ".hl", {"$headingclickable", "$nocelltips"});
  runall({
      {cls + ".fa.$isbackground", "0"},
      {"$clib.$windowclasses.Win.$bobjs.$first().$isbackground", "1"},
      {cls + ".fa.$gridcolumn", "0"},
      {cls + ".fa.$gridsection", "kGridNone"},
      {cls + ".fa.$disabled", "0"},
      {cls + ".fa.$disabled.$assign(kTrue)", "1"},
      {cls + ".fa.$disabled", "1"},
      {cls + ".fa.$enabled", "0"},
      {cls + ".fa.$disabled.$assign(kFalse)", "1"},
      {cls + ".fa.$enabled", "1"},
      {cls + ".fa.$subwindowstyle.$assign(kTrue)", "1"},
      {cls + ".fa.$subwindowstyle", "1"},
      {cls + ".fa.$enabledindesign.$assign(kFalse)", "1"},
      {cls + ".fa.$enabledindesign", "0"},
      {cls + ".fa.$dropbetweenlines.$assign(kTrue)", "1"},
      {cls + ".fa.$dropbetweenlines", "1"},
      {cls + ".pic.$picturealign.$assign(kPictBottomRight)", "1"},
      {cls + ".pic.$picturealign", "kPictBottomRight"},
      {cls + ".hl.$headingclickable.$assign(kTrue)", "1"},
      {cls + ".hl.$headingclickable", "1"},
      {cls + ".hl.$nocelltips.$assign(kTrue)", "1"},
      {cls + ".hl.$nocelltips", "1"},
  });
  ASSERT_NE(open("w1"), nullptr);
  const std::string objs = "$root.$windows.w1.$objs";
  named(objs + ".fa", {"$subwindowstyle", "$enabledindesign"});
  named(objs + ".pic", {"$picturealign"});
  named(objs + ".lst", {"$extraspacing"});
  runall({
      // What the record gave the open field.
      {objs + ".fa.$subwindowstyle", "1"},
      {objs + ".pic.$picturealign", "kPictBottomRight"},
      {objs + ".lst.$extraspacing", "0"},
      {objs + ".fa.$enabledindesign.$assign(kTrue)", "1"},
      {objs + ".fa.$enabledindesign", "1"},
      {objs + ".pic.$picturealign.$assign(kPictTopRight)", "1"},
      {objs + ".pic.$picturealign", "kPictTopRight"},
      {objs + ".lst.$extraspacing.$assign(5)", "1"},
      {objs + ".lst.$extraspacing", "5"},
  });
}

// A background-object field's record names the kind of object it shows:
// a background object's constant, and no other.
TEST_F(FieldAttributes, ABackgroundObjectFieldsKindAnswersByName) {
  constexpr int32_t kBackgroundObjectField = 19;
  addfield(9, "bo", nullptr, 0, 0, kBackgroundObjectField);
  const std::string bo = "$clib.$windowclasses.Win.$objs.bo";
  named(bo, {"$backobjectkind"});
  runall({
      {bo + ".$backobjectkind.$assign(kBackOval)", "1"},
      {bo + ".$backobjectkind", "kBackOval"},
      {bo + ".$backobjectkind.$assign(kBackLabel)", "1"},
      {bo + ".$backobjectkind", "kBackLabel"},
      {bo + ".$backobjectkind.$assign(kTabsTop)", "0"},
      {bo + ".$backobjectkind", "kBackLabel"},
  });
}

// A button area's press look, a headed list's row lines and a subwindow's
// parameters answer by name: in the class's objects, and the press look
// and the parameters in the open field too.
TEST_F(FieldAttributes, AButtonAreasListsAndSubwindowsSettingsAnswerByName) {
  constexpr int32_t kButtonAreaType = 4, kHeadedListType = 30;
  addfield(9, "area", nullptr, 0, 0, kButtonAreaType);
  addfield(10, "hl", nullptr, 0, 0, kHeadedListType);
  int32_t inner = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("Inner", kCsetNative), kFmtWindow, inner), 0);
  addsubwindow(11, "sub", "'Inner'");
  const std::string cls = "$clib.$windowclasses.Win.$objs";
  named(cls + ".area", {"$noinvert"});
  named(cls + ".hl", {"$rowlines"});
  named(cls + ".sub", {"$subwindowparameters"});
  runall({
      {cls + ".area.$noinvert", "0"},
      {cls + ".area.$noinvert.$assign(kTrue)", "1"},
      {cls + ".area.$noinvert", "1"},
      {cls + ".hl.$rowlines.$assign(kTrue)", "1"},
      {cls + ".hl.$rowlines", "1"},
      {cls + ".hl.$rowlines.$assign(kFalse)", "1"},
      {cls + ".hl.$rowlines", "0"},
      {cls + ".sub.$subwindowparameters.$assign('1,2')", "1"},
      {cls + ".sub.$subwindowparameters", "1,2"},
  });
  ASSERT_NE(open("w1"), nullptr);
  const std::string objs = "$root.$windows.w1.$objs";
  named(objs + ".area", {"$noinvert"});
  named(objs + ".sub", {"$subwindowparameters"});
  runall({
      {objs + ".area.$noinvert", "1"},
      {objs + ".area.$noinvert.$assign(kFalse)", "1"},
      {objs + ".area.$noinvert", "0"},
      {objs + ".sub.$subwindowparameters", "1,2"},
  });
}

// A tab pane's panes, tabs and the objects on its panes answer by name: its
// settings in the class's object and in the open field, where the pane
// count, the current tab's caption, tool tip and icon, all captions at
// once, the tabs' place, style and switches are read and assigned, and its
// methods show and enable panes and place objects on them.
TEST_F(FieldAttributes, ATabPanesPanesAndTabsAnswerByName) {
  addtyped("tp", tqfTabPane::kFieldType);
  addfield(10, "onpane", nullptr, 9 | (1 << 16), 0);
  named("$clib.$windowclasses.Win.$objs.tp",
        {"$panecount", "$tabcaption", "$tabposition", "$tabstyle", "$tabicons", "$tabstakefocus", "$multirow",
         "$iconsonly", "$tabiconid", "$tabtooltip", "$currentpane", "$tabcaptions", "$tabtooltips"});
  ASSERT_NE(open("w1"), nullptr);
  const std::string tp = "$root.$windows.w1.$objs.tp";
  named(tp, {"$panecount", "$tabcaption", "$tabposition", "$tabstyle", "$tabicons", "$tabstakefocus", "$multirow",
             "$iconsonly", "$tabiconid", "$tabtooltip", "$currentpane", "$tabcaptions", "$tabtooltips", "$showpane",
             "$ispaneshown", "$enablepane", "$ispaneenabled", "$onallpanes", "$objectpane"});
  const std::string cr = "chr(13)";
  runall({
      {tp + ".$panecount.$assign(3)", "1"},
      {tp + ".$panecount", "3"},
      // Beyond the most panes the count stays.
      {tp + ".$panecount.$assign(33)", "0"},
      {tp + ".$panecount", "3"},
      {tp + ".$tabcaptions.$assign(concat('One'," + cr + ",'Two'," + cr + ",'Three'))", "1"},
      {tp + ".$tabcaptions", run("set s to concat('One'," + cr + ",'Two'," + cr + ",'Three'," + cr + ")").s},
      {tp + ".$currentpane.$assign(2)", "1"},
      {tp + ".$currentpane", "2"},
      {tp + ".$currenttab", "2"},
      {tp + ".$tabcaption", "Two"},
      {tp + ".$tabcaption.$assign('Second')", "1"},
      {tp + ".$tabtooltip.$assign('the second pane')", "1"},
      {tp + ".$tabiconid.$assign(1712)", "1"},
      {tp + ".$tabcaption", "Second"},
      {tp + ".$tabtooltip", "the second pane"},
      {tp + ".$tabiconid", "1712"},
      {"pos('the second pane'," + tp + ".$tabtooltips)", "2"},
      {tp + ".$tabposition.$assign(1)", "1"},
      {tp + ".$tabposition", "kTabsBottom"},
      {tp + ".$tabposition.$assign(2)", "0"},
      // The style is a constant of its group too, a number standing for
      // the one of its value; another group's constant is refused.
      {tp + ".$tabstyle.$assign(kTabStyle1)", "1"},
      {tp + ".$tabstyle", "kTabStyle1"},
      {tp + ".$tabstyle.$assign(kTabsTop)", "0"},
      {tp + ".$tabstyle", "kTabStyle1"},
      {tp + ".$tabstyle.$assign(2)", "1"},
      {tp + ".$tabstyle", "kTabStyle2"},
      {tp + ".$tabstyle.$assign(5)", "0"},
      {tp + ".$tabstyle", "kTabStyle2"},
      {tp + ".$tabicons.$assign(kTrue)", "1"},
      {tp + ".$tabicons", "1"},
      {tp + ".$tabstakefocus.$assign(kTrue)", "1"},
      {tp + ".$tabstakefocus", "1"},
      // Icons only is for a single row of tabs.
      {tp + ".$multirow", "1"},
      {tp + ".$iconsonly.$canassign()", "0"},
      {tp + ".$multirow.$assign(kFalse)", "1"},
      {tp + ".$iconsonly.$canassign()", "1"},
      {tp + ".$iconsonly.$assign(kTrue)", "1"},
      {tp + ".$iconsonly", "1"},
      // The pane methods: a pane that is not there is refused.
      {tp + ".$showpane(3,kFalse)", "1"},
      {tp + ".$ispaneshown(3)", "0"},
      {tp + ".$ispaneshown(1)", "1"},
      {tp + ".$enablepane(1,kFalse)", "1"},
      {tp + ".$ispaneenabled(1)", "0"},
      {tp + ".$ispaneenabled(2)", "1"},
      {tp + ".$showpane(4,kTrue)", "0"},
      {tp + ".$enablepane(0,kTrue)", "0"},
      // The object in the tab pane moves to the second pane, not past the
      // last, and then stands on every pane.
      {tp + ".$objectpane(" + tp + ".$objs.onpane,2)", "1"},
      {tp + ".$objectpane(" + tp + ".$objs.onpane)", "2"},
      {tp + ".$objectpane(" + tp + ".$objs.onpane,4)", "0"},
      {tp + ".$onallpanes(" + tp + ".$objs.onpane)", "0"},
      {tp + ".$onallpanes(" + tp + ".$objs.onpane,kTrue)", "1"},
      {tp + ".$onallpanes(" + tp + ".$objs.onpane)", "1"},
  });
}

// A data grid's settings and the settings of its design column answer by
// name in the class's object; the open grid answers its row heights, user
// columns, lines per cell, binary display and headings by name.
TEST_F(FieldAttributes, ADataGridsSettingsAnswerByName) {
  addtyped("dg", tqfDataGrid::kFieldType);
  const std::string cls = "$clib.$windowclasses.Win.$objs.dg";
  const auto gridnames = {"$autorowheight", "$columnnames", "$usercolumns", "$maxcelllines", "$showbinarylength"};
  named(cls, gridnames);
  named(cls, {"$designcolumn", "$columnjst", "$columnkind", "$columnpicklist", "$columnenterable", "$columnbackcolour",
              "$columntextcolour", "$designcolumnwidth", "$columnlistcolumn", "$columnformat", "$columnheadbackcolour",
              "$columnheadtextcolour", "$columnselectable"});
  runall({
      {cls + ".$usercolumns.$assign(1)", "1"},
      {cls + ".$usercolumns", "1"},
      // The column settings are the design column's own.
      {cls + ".$designcolumn.$assign(2)", "1"},
      {cls + ".$columnjst.$assign(1)", "1"},
      {cls + ".$columnpicklist.$assign('choices')", "1"},
      {cls + ".$columnformat.$assign('0.00')", "1"},
      {cls + ".$columnheadtextcolour.$assign(255)", "1"},
      {cls + ".$designcolumnwidth.$assign(80)", "1"},
      {cls + ".$designcolumn", "2"},
      {cls + ".$columnjst", "1"},
      {cls + ".$columnpicklist", "choices"},
      {cls + ".$columnformat", "0.00"},
      {cls + ".$columnheadtextcolour", "255"},
      {cls + ".$designcolumnwidth", "80"},
      {cls + ".$designcolumn.$assign(1)", "1"},
      {cls + ".$columnjst", "0"},
      {cls + ".$columnpicklist", ""},
      // Lines per cell are kept from 2 to 100.
      {cls + ".$maxcelllines.$assign(1)", "1"},
      {cls + ".$maxcelllines", "2"},
      {cls + ".$maxcelllines.$assign(500)", "1"},
      {cls + ".$maxcelllines", "100"},
      {cls + ".$autorowheight.$assign(kTrue)", "1"},
      {cls + ".$showbinarylength.$assign(kTrue)", "1"},
  });
  ASSERT_NE(open("w1"), nullptr);
  const std::string grid = "$root.$windows.w1.$objs.dg";
  named(grid, gridnames);
  runall({
      // The class's settings reach the grid the window opens with.
      {grid + ".$usercolumns", "1"},
      {grid + ".$maxcelllines", "100"},
      {grid + ".$autorowheight", "1"},
      {grid + ".$showbinarylength", "1"},
      {grid + ".$maxcelllines.$assign(0)", "1"},
      {grid + ".$maxcelllines", "2"},
      {grid + ".$columnnames.$assign('Name,Town')", "1"},
      {grid + ".$columnnames", "Name,Town"},
      {grid + ".$usercolumns.$assign(0)", "1"},
      {grid + ".$usercolumns", "0"},
  });
}

// A tree list's settings answer by name in the class's object and in the
// open list: each one assigned on the open list reads back, a mode outside
// its constants is refused, the default lines and current node are not
// assigned at run time, and a column's own alignment is set from the second
// column to the last.
TEST_F(FieldAttributes, ATreeListsSettingsAnswerByName) {
  addtyped("tl", tqfTreeList::kFieldType);
  named("$clib.$windowclasses.Win.$objs.tl",
        {"$showcolumnlines", "$resizablecolumns", "$boldheading", "$headingbackcolour", "$headingtextcolour",
         "$styledtext", "$showicons", "$expandboxposition", "$expandboxicon", "$defaulticon", "$treeleftmargin",
         "$indent", "$extralinespacing", "$treedefaultlines", "$iconhilitemode", "$hideheading", "$hilitewholerow",
         "$hotmode"});
  ASSERT_NE(open("w1"), nullptr);
  const std::string tl = "$root.$windows.w1.$objs.tl";
  assignall(tl, {
      {"$showcolumnlines", "kTrue", "1", "1"},
      {"$resizablecolumns", "kTrue", "1", "1"},
      {"$boldheading", "kTrue", "1", "1"},
      {"$headingbackcolour", "255", "1", "255"},
      {"$headingtextcolour", "65280", "1", "65280"},
      {"$styledtext", "kTrue", "1", "1"},
      {"$showicons", "kTrue", "1", "1"},
      {"$expandboxposition", "2", "1", "2"},
      {"$treeleftmargin", "6", "1", "6"},
      {"$indent", "24", "1", "24"},
      {"$extralinespacing", "3", "1", "3"},
      {"$iconhilitemode", "1", "1", "1"},
      {"$hideheading", "kTrue", "1", "1"},
      {"$hilitewholerow", "kTrue", "1", "1"},
      {"$columnalignmode", "2", "1", "2"},
      {"$columnalignmode", "5", "0", "2"},
      {"$hotmode", "3", "1", "3"},
      {"$hotmode", "-1", "0", "3"},
  });
  runall({
      {tl + ".$treedefaultlines.$canassign()", "0"},
      {tl + ".$currentnode.$canassign()", "0"},
      // A column's own alignment, from the second column to the last.
      {tl + ".$colcount.$assign(3)", "1"},
      {tl + ".$setcolumnalign(2,kRightJst)", "1"},
      {tl + ".$columnalign(2)", "1"},
      {tl + ".$setcolumnalign(3,kCenterJst)", "1"},
      {tl + ".$columnalign(3)", "2"},
      {tl + ".$setcolumnalign(1,kRightJst)", "0"},
      {tl + ".$setcolumnalign(4,kRightJst)", "0"},
      {tl + ".$setcolumnalign(2,3)", "0"},
      {tl + ".$columnalign(2)", "1"},
      {tl + ".$columnalign(4)", "0"},
  });
}

// A tree list's node methods answer by name: nodes found by name, ident,
// tag and display line, walked to the next and previous one, made current
// and moved under another node.
TEST_F(FieldAttributes, ATreeListsNodeMethodsAnswerByName) {
  addtyped("tl", tqfTreeList::kFieldType);
  ASSERT_NE(open("w1"), nullptr);
  const std::string tl = "$root.$windows.w1.$objs.tl";
  named(tl, {"$setcurrentnode", "$findnodeatline", "$nextnode", "$previousnode", "$findnodename", "$findnodeident",
             "$findnodetag", "$movenode"});
  const auto node = [&](const std::string& name) { return tl + ".$findnodename(0,'" + name + "')"; };
  runall({
      {tl + ".$add('One',1).$name", "One"},
      {tl + ".$add('Two',2).$name", "Two"},
      {tl + ".$add('Three',3).$name", "Three"},
      {node("Two") + ".$name", "Two"},
      {"pos('Two'," + node("two") + ".$name)", "0"},
      {tl + ".$findnodename(0,'two',0,1).$name", "Two"},
      {tl + ".$findnodeident(0,3).$name", "Three"},
      {tl + ".$findnodeatline(2).$name", "Two"},
      {tl + ".$findnodeatline(9).$name", ""},
      {tl + ".$nextnode(" + node("One") + ").$name", "Two"},
      {tl + ".$previousnode(" + node("Three") + ").$name", "Two"},
      {node("Three") + ".$tag.$assign('mark')", "1"},
      {tl + ".$findnodetag(0,'mark').$name", "Three"},
      {tl + ".$setcurrentnode(" + node("Two") + ")", "1"},
      {tl + ".$currentnode().$name", "Two"},
      // Moved under Two, One is no longer a top-level node, found deep.
      {tl + ".$movenode(" + node("One") + "," + node("Two") + ",1)", "1"},
      {"pos('One'," + node("One") + ".$name)", "0"},
      {tl + ".$findnodename(0,'One',1).$name", "One"},
      {tl + ".$findnodename(0,'One',1).$nodeparent().$name", "Two"},
  });
}

// An icon array's settings answer by name in the class's object and in the
// open array, where each assigned reads back: the text width is at least
// 20 and the characters typed in place at most 255.
TEST_F(FieldAttributes, AnIconArraysSettingsAnswerByName) {
  addtyped("ia", tqfIconArray::kFieldType);
  const auto names = {"$deletable", "$smallicons", "$relayoutonresize", "$maxeditchars", "$textwidth"};
  named("$clib.$windowclasses.Win.$objs.ia", names);
  ASSERT_NE(open("w1"), nullptr);
  const std::string ia = "$root.$windows.w1.$objs.ia";
  named(ia, names);
  assignall(ia, {
      {"$deletable", "kFalse", "1", "0"},
      {"$smallicons", "kTrue", "1", "1"},
      {"$relayoutonresize", "kTrue", "1", "1"},
      {"$maxeditchars", "40", "1", "40"},
      {"$maxeditchars", "1000", "1", "255"},
      {"$textwidth", "64", "1", "64"},
      {"$textwidth", "19", "0", "64"},
  });
}

// A complex grid's areas answer by name in the class's object and in the
// open grid: each area shown or not, its sizes (a row height of 0 and a
// size past 32767 refused), line styles, colours, the resize mode and the
// row heading's selection.
TEST_F(FieldAttributes, AComplexGridsAreasAnswerByName) {
  addtyped("cg", tqfComplexGrid::kFieldType);
  const auto names = {"$showheader",         "$showheading",         "$showrowheading",   "$headerheight",
                      "$headingheight",      "$rowheadingwidth",     "$rowheight",        "$headerlinestyle",
                      "$headinglinestyle",   "$rowheadinglinestyle", "$rowheadinglinecolour", "$rowlinestyle",
                      "$headerborder",       "$headingborder",       "$rowheadingborder", "$rowsborder",
                      "$headingfillcolour",  "$rowheadingfillcolour", "$resizemode",      "$headerresizable",
                      "$rowheadingselects"};
  const std::string cls = "$clib.$windowclasses.Win.$objs.cg";
  // The class object's settings answer their names as the open grid's do.
  named(cls, names);
  runall({
      {cls + ".$headerheight.$assign(40)", "1"},
      {cls + ".$rowheadingselects.$assign(kTrue)", "1"},
      {cls + ".$headerheight", "40"},
      {cls + ".$rowheadingselects", "1"},
  });
  ASSERT_NE(open("w1"), nullptr);
  const std::string cg = "$root.$windows.w1.$objs.cg";
  named(cg, names);
  assignall(cg, {
      {"$showheader", "kTrue", "1", "1"},
      {"$showheading", "kFalse", "1", "0"},
      {"$showrowheading", "kTrue", "1", "1"},
      {"$headerheight", "30", "1", "30"},
      {"$headerheight", "32768", "0", "30"},
      {"$headingheight", "18", "1", "18"},
      {"$headingheight", "-1", "0", "18"},
      {"$rowheadingwidth", "25", "1", "25"},
      {"$rowheight", "22", "1", "22"},
      {"$rowheight", "0", "0", "22"},
      {"$rowlinestyle", "3", "1", "3"},
      {"$rowheadinglinecolour", "255", "1", "255"},
      {"$rowheadingfillcolour", "65280", "1", "65280"},
      {"$resizemode", "2", "1", "2"},
      {"$resizemode", "0", "1", "0"},
      {"$headerresizable", "kFalse", "1", "0"},
      {"$rowheadingselects", "kTrue", "1", "1"},
  });
  // The settings kept for single rows: cleared for every row, and for no
  // row below 0.
  runall({
      {cg + ".$exceptions.$name", "$exceptions"},
      {cg + ".$exceptions.$canassign()", "1"},
      {cg + ".$clearexceptions(0)", "1"},
      {cg + ".$clearexceptions(-1)", "0"},
  });
}

// A report design field's display settings answer by name in the open
// field: the rulers, narrow sections and the connections column's width
// (at least 4); no tool is chosen until one is, and attributes go to the
// field itself until they are sent to its selected objects.
TEST_F(FieldAttributes, AReportDesignFieldsSettingsAnswerByName) {
  addtyped("rd", tqfURepMod::kType);
  ASSERT_NE(open("w1"), nullptr);
  const std::string rd = "$root.$windows.w1.$objs.rd";
  named(rd, {"$designtool", "$sortfields", "$pagesetupdialog", "$showrulers", "$narrowsections", "$connectionswidth",
             "$applytoselected"});
  runall({
      {rd + ".$designtool", ""},
      {rd + ".$designtool.$canassign()", "1"},
      {rd + ".$showrulers.$assign(kTrue)", "1"},
      {rd + ".$showrulers", "1"},
      {rd + ".$narrowsections.$assign(kTrue)", "1"},
      {rd + ".$narrowsections", "1"},
      {rd + ".$connectionswidth.$assign(120)", "1"},
      {rd + ".$connectionswidth", "120"},
      {rd + ".$connectionswidth.$assign(1)", "1"},
      {rd + ".$connectionswidth", "4"},
      {rd + ".$applytoselected", "0"},
      {rd + ".$applytoselected.$canassign()", "1"},
  });
}

// A report design field's two connection flags answer by name, each
// assigned without changing the other.
TEST_F(FieldAttributes, AReportDesignFieldsConnectionFlagsAnswerByName) {
  addtyped("rd", tqfURepMod::kType);
  ASSERT_NE(open("w1"), nullptr);
  const std::string rd = "$root.$windows.w1.$objs.rd";
  named(rd, {"$firstconnections", "$secondconnections"});
  runall({
      {rd + ".$firstconnections.$canassign()", "1"},
      {rd + ".$firstconnections.$assign(kTrue)", "1"},
      {rd + ".$secondconnections.$assign(kFalse)", "1"},
      {rd + ".$firstconnections", "1"},
      {rd + ".$secondconnections", "0"},
      {rd + ".$secondconnections.$assign(kTrue)", "1"},
      {rd + ".$firstconnections.$assign(kFalse)", "1"},
      {rd + ".$firstconnections", "0"},
      {rd + ".$secondconnections", "1"},
  });
}

// Sending a report design field's attributes to its selected objects and
// back: the field still names and answers the setting itself, and once it
// is false again its own settings answer as before.
TEST_F(FieldAttributes, AReportDesignFieldAnswersAfterApplyToSelectedTurnsOff) {
  addtyped("rd", tqfURepMod::kType);
  ASSERT_NE(open("w1"), nullptr);
  const std::string rd = "$root.$windows.w1.$objs.rd";
  runall({
      {rd + ".$showrulers.$assign(kTrue)", "1"},
      {rd + ".$applytoselected.$assign(kTrue)", "1"},
      {rd + ".$applytoselected", "1"},
      {rd + ".$applytoselected.$name", "$applytoselected"},
      {rd + ".$applytoselected.$assign(kFalse)", "1"},
      {rd + ".$applytoselected", "0"},
      {rd + ".$showrulers", "1"},
      {rd + ".$connectionswidth.$assign(120)", "1"},
      {rd + ".$connectionswidth", "120"},
  });
}

// Settings the fields keep under their own names answer by them, in the
// class's object and in the open field: the icon array's flat button look,
// the tree list's two stored flags, the tab strip's spare flag and the
// check-box list's enable column (a negative column refused; the class's
// object only, as an open window shows that list as a plain field).
TEST_F(FieldAttributes, KeptSettingsAnswerByTheirNames) {
  const struct {
    short record;
    const char* field;
    int32_t type;
    const char* name;
    const char* assigned;
    const char* answer;
    const char* reads;
  } cases[] = {
      {9, "ia", wrobjattr::kIconArray, "$look97", "kTrue", "1", "1"},
      {10, "tl", wrobjattr::kTreeList, "$extraflag1", "kFalse", "1", "0"},
      {10, "tl", wrobjattr::kTreeList, "$extraflag2", "kFalse", "1", "0"},
      {11, "ts", wrobjattr::kTabStrip, "$spareflag", "kTrue", "1", "1"},
      {12, "cl", wrobjattr::kCheckList, "$enablecolumn", "2", "1", "2"},
      {12, "cl", wrobjattr::kCheckList, "$enablecolumn", "-1", "0", "2"},
  };
  for (const auto& c : cases) addfield(c.record, c.field, nullptr, 0, 0, c.type);
  const std::string cls = "$clib.$windowclasses.Win.$objs.";
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + c.name + " " + c.assigned);
    named(cls + c.field, {c.name});
    assignall(cls + c.field, {{c.name, c.assigned, c.answer, c.reads}});
  }
  ASSERT_NE(open("w1"), nullptr);
  const std::string open = "$root.$windows.w1.$objs.";
  for (const auto& c : cases) {
    if (c.type == wrobjattr::kCheckList) continue;
    SCOPED_TRACE(std::string(c.field) + c.name + " " + c.assigned);
    named(open + c.field, {c.name});
    // The open field starts from what the class holds.
    runall({{open + c.field + "." + c.name, c.reads}});
  }
  runall({
      {open + "ia.$look97.$assign(kFalse)", "1"},
      {open + "ia.$look97", "0"},
      {open + "tl.$extraflag1.$assign(kTrue)", "1"},
      {open + "tl.$extraflag1", "1"},
      {open + "tl.$extraflag2", "0"},
      {open + "ts.$spareflag.$assign(kFalse)", "1"},
      {open + "ts.$spareflag", "0"},
  });
}

}  // namespace
