// A drop that duplicates a field of an open window: the copy is made from
// the model's record of the class with what the model is now, under the
// field dropped on, at the place of the drop, with the number and name a
// field added gets; the class does not change.

#include <gtest/gtest.h>

#include <string>

#include "core/util/fldfnxn.h"
#include "fields/tqfld.h"
#include "platform/hwnd.h"
#include "windows/tests/windowsfx.h"
#include "windows/wndopen.h"

namespace {

using namespace windowstest;

class DuplicateField : public fieldsfx {};

TEST_F(DuplicateField, ACopyTakesTheModelsRecordAndANewNumber) {
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  tqfld* model = w->fldfromnum(kFa);
  tqfld* box = w->fldfromnum(kBox);
  ASSERT_NE(model, nullptr);
  ASSERT_NE(box, nullptr);
  model->setdragmode(4);
  fldfnxn data;
  ASSERT_TRUE(model->udGetFnXn(data));
  ASSERT_NE(data.getfn1(), 0) << "the model shows a variable";

  tqfld* copy = w->duplicateField(model, w, qrect{40, 30, 59, 129});
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->fieldnumber(), kInner + 1) << "after every field's number";
  EXPECT_EQ(copy->kind(), model->kind());
  EXPECT_EQ(copy->dragmode(), 4) << "what the model is now";
  fldfnxn copied;
  ASSERT_TRUE(copy->udGetFnXn(copied));
  EXPECT_EQ(copied.getfn1(), data.getfn1()) << "the data it shows, from the class's record";
  EXPECT_EQ(copied.getxn1(), data.getxn1());
  qrect r;
  copy->getHwndRect(&r);
  EXPECT_EQ(r.top, 40);
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(r.right, 129);
  str255 name;
  w->getUdName(copy, name);
  EXPECT_FALSE(name.empty());

  // Under a container the place is the container's.
  tqfld* inside = w->duplicateField(model, box, qrect{0, 0, 19, 99});
  ASSERT_NE(inside, nullptr);
  EXPECT_EQ(inside->parent(), box);
  EXPECT_EQ(inside->fieldnumber(), kInner + 2);
  EXPECT_EQ(w->duplicateField(nullptr, w, qrect{0, 0, 19, 99}), nullptr);
  classholder c(fmtref{host.get(), win});
  ASSERT_NE(c.get(), nullptr);
  EXPECT_EQ(c->getownfldcnt(), kInner) << "the class keeps its records";
}

}  // namespace
