// A drop that duplicates a field of an open window: the copy is made from
// the model's record of the class with what the model is now, under the
// field dropped on, at the place of the drop, with the number and name a
// field added gets; the class does not change.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/util/fldfnxn.h"
#include "fields/tqfld.h"
#include "platform/hwnd.h"
#include "windows/tests/windowsfx.h"
#include "windows/wndopen.h"
#include "windows/wrprops.h"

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

namespace {

// The window saved as class data keeps the idents of its class's records;
// fields added while it was open (a copy dropped, a field made by a
// method) take fresh idents from the class's count, which the saved class
// goes on from. A class whose records hold idents above its count counts
// from the largest.
TEST_F(DuplicateField, SavedFieldsKeepTheirIdentsAndAddedOnesTakeFreshOnes) {
  constexpr short kHeadLastIdent = 2;
  {
    classholder c(fmtref{host.get(), win});
    ASSERT_NE(c.get(), nullptr);
    c->setfldident(kFa, 1040);
    ASSERT_EQ(host->save(win, nullptr), 0);
  }
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  tqfld* copy = w->duplicateField(w->fldfromnum(kFa), w, qrect{60, 10, 79, 109});
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(w->addfield(nullptr, 0, 90, 10, 20, 50, w->getinst()->getloc()), nullptr);
  std::unique_ptr<appfmt> saved = classdata(w);
  ASSERT_NE(saved, nullptr);
  ASSERT_EQ(saved->getownfldcnt(), 6);
  const int32_t expected[] = {1040, 1000 + kFb, 1000 + kBox, 1000 + kInner, 1041, 1042};
  for (short n = 1; n <= 6; ++n) EXPECT_EQ(saved->getfldident(n), expected[n - 1]) << n;
  EXPECT_EQ(wrprops::getheadlong(*saved, kHeadLastIdent), 1042);
  run("close window w1");
}

}  // namespace
