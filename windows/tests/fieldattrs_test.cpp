// The attributes of the fields of an open window as methods reach them
// through the window's group of fields: the field's place and size, its
// states and flags, its drag settings, and the refusals of values out of
// range.

#include <gtest/gtest.h>

#include <string>

#include "fields/tqfld.h"
#include "fields/tqfpush.h"
#include "windows/tests/windowsfx.h"
#include "platform/fontmetrics.h"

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
  struct step {
    std::string expr;
    std::string expected;
  };
  void runall(std::initializer_list<step> steps) {
    for (const step& s : steps) EXPECT_EQ(run("set s to " + s.expr).s, s.expected) << s.expr;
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
}

// The place and size come from the class's record; assigning moves and
// sizes the field: a top or left below -30000 counts as 0, a size is at
// least 4, a negative height is a number of lines of text.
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
  EXPECT_EQ(field->height(), 2 * GDIfontHeight(nullptr));
  EXPECT_GE(field->height(), 4);
  // The class keeps its own record: a live field's place is the window's.
  tqfWndopen* other = open("w2");
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->fldfromnum(kFa)->top(), 10);
  EXPECT_FALSE(other->fldfromnum(kFa)->ismodified());
}

// Visible and enabled are the inverses of the user's invisible and
// read-only states, and a push button hears of their change; active and
// never-current fields let the keys go.
TEST_F(FieldAttributes, StatesFollowTheirAssignments) {
  // A command button that is active outside enter data.
  addfield(5, "ok", nullptr, 0, 0, kPushButtonType, tqfUpush::kActiveOutsideEnterData, 0);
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
      {objs + ".fa.$ident", "1"},
      {objs + ".fb.$ident", "2"},
      {objs + ".fa.$ident.$canassign()", "0"},
      {objs + ".fa.$ident.$assign(7)", "0"},
      {objs + ".fa.$ident", "1"},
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

}  // namespace
