// The field a window makes for each record by the record's field type:
// the types without a class of their own and the component types make
// component fields; a background object's record among the fields makes
// none in a running window.

#include <gtest/gtest.h>

#include "core/data/qlist.h"
#include "fields/tqfextcomp.h"
#include "fields/tqfpush.h"
#include "windows/tests/windowsfx.h"

namespace {

using namespace windowstest;

class FieldTypes : public fieldsfx {};

TEST_F(FieldTypes, ComponentTypesMakeComponentFieldsAndBackgroundRecordsNone) {
  struct row {
    short n;
    int32_t type;
    bool component;
  } rows[] = {{5, 10, true}, {6, 31, true}, {7, 40, true}, {8, 14, true}, {9, 1, false}};
  for (const row& r : rows) addfield(r.n, "f", nullptr, 0, 0, r.type);
  constexpr short kLine = 10;
  addfield(kLine, "line", nullptr, 0, 0, 70);
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  for (const row& r : rows) {
    tqfld* f = w->fldfromnum(r.n);
    ASSERT_NE(f, nullptr) << r.type;
    EXPECT_EQ(dynamic_cast<tqfBaseExtcomp*>(f) != nullptr, r.component) << r.type;
  }
  EXPECT_EQ(w->fldfromnum(kLine), nullptr) << "a line among the fields";
  // The fields after it and inside containers are made as before.
  ASSERT_NE(w->fldfromnum(kInner), nullptr);
  EXPECT_EQ(w->fldfromnum(kInner)->parent(), w->fldfromnum(kBox));
  run("close window w1");
}

// The list a field shows its lines from: a drop list's lines; none for a
// field that shows no list.
TEST_F(FieldTypes, AFieldsListIsTheOneItShowsItsLinesFrom) {
  constexpr int32_t kDropList = 8;
  constexpr short kDrop = 5;
  addfield(kDrop, "drop", nullptr, 0, 0, kDropList, 0, 0, [](crbtype* r) {
    fldval lines;
    lines.setchar(str255("Red\rGreen", kCsetNative), 0);
    r->putfval(convrec::kObjStyle, lines);
  });
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  qlist list;
  ASSERT_TRUE(tqfWndopen::getListForField(w->fldfromnum(kDrop), list));
  ASSERT_NE(list.getlist(), nullptr);
  EXPECT_EQ(list.getlist()->linecnt(), 2);
  EXPECT_FALSE(tqfWndopen::getListForField(w->fldfromnum(kFa), list));
  EXPECT_EQ(list.getlist(), nullptr);
  EXPECT_FALSE(tqfWndopen::getListForField(nullptr, list));
  run("close window w1");
}

}  // namespace

namespace {

// A field of an open window assigned as a whole: a field item makes it a
// copy of that field, a class object item the field of that record; it
// keeps its number, name and place. Itself changes nothing; another kind
// of value answers 0.
TEST_F(FieldTypes, AFieldAssignedAsAWholeBecomesAnotherField) {
  const int32_t other = newclass("Other", kFmtWindow);
  addfield(1, "src", nullptr, 0, other, kPushButtonType);
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  tqfld* before = w->fldfromnum(kFa);
  const std::string fa = "$root.$windows.w1.$objs.fa";
  EXPECT_EQ(run("set n to " + fa + ".$assign(" + fa + ")").n, 1);
  EXPECT_EQ(w->fldfromnum(kFa), before) << "itself: nothing changes";
  EXPECT_EQ(run("set n to " + fa + ".$assign($root.$windows.w1.$objs.fb)").n, 1);
  tqfld* copy = w->fldfromnum(kFa);
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(tqfld::isValid(before));
  fldfnxn shows;
  ASSERT_TRUE(copy->udGetFnXn(shows));
  EXPECT_TRUE(shows.equal(classvar("w"), 0)) << "shows what fb shows";
  str255 name;
  w->getUdName(copy, name);
  EXPECT_EQ(std::string(name.view()), "fa");
  EXPECT_EQ(copy->parent(), w);
  EXPECT_EQ(run("set n to " + fa + ".$assign($clib.$classes.Other.$objs.src)").n, 1);
  EXPECT_NE(dynamic_cast<tqfUpush*>(w->fldfromnum(kFa)), nullptr) << "the push button of the record";
  EXPECT_EQ(run("set n to " + fa + ".$assign($root.$windows.w1)").n, 0);
  EXPECT_NE(dynamic_cast<tqfUpush*>(w->fldfromnum(kFa)), nullptr) << "kept";
  run("close window w1");
}

}  // namespace
