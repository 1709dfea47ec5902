// The field a window makes for each record by the record's field type:
// the types without a class of their own and the component types make
// component fields; a background object's record among the fields makes
// none in a running window.

#include <gtest/gtest.h>

#include "core/data/qlist.h"
#include "fields/tqfextcomp.h"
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
