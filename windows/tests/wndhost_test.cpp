// What the fields of an open window learn from the window instance that
// hosts them: the library of its class, its task (and whether that task is
// one of the development environment's), their user field numbers, and the
// active task when their window comes to the top.

#include <gtest/gtest.h>

#include <memory>

#include "engine/edwc.h"
#include "engine/notation/attnums.h"
#include "engine/notation/valpass.h"
#include "library/instance.h"
#include "windows/tqihwnd.h"
#include "windows/tests/windowsfx.h"

namespace {

using namespace windowstest;

using WindowHost = fieldsfx;

TEST_F(WindowHost, AnOpenWindowsFieldsTakeItsLibraryTaskAndNumbers) {
  addfield(1, "a", nullptr, 0);
  addfield(2, "b", nullptr, 0);
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  tqfld* b = w->fldfromnum(2);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->getWrfmtField(0, 1), w);
  EXPECT_EQ(b->getApp(), host.get());
  EXPECT_EQ(b->udnumber(), 2);
  EXPECT_EQ(w->udFindChild(2), b);
  EXPECT_EQ(b->getTask(), task);
  EXPECT_EQ(w->getTask(), task);
  // A window of a task of the development environment is one of its
  // windows.
  const uchar flags = task->gettaskflags();
  EXPECT_FALSE(b->isIdeWindow());
  task->settaskflags(static_cast<uchar>(flags | appinst::kTaskShared));
  EXPECT_TRUE(b->isIdeWindow());
  task->settaskflags(flags);
  // Coming to the top, the window makes its task the active one.
  appinst* const before = appinst::activetask;
  appinst::activetask = appinst::builtintask;
  w->checkToTop();
  EXPECT_EQ(appinst::activetask, task);
  appinst::activetask = before;
}

// The mouse-over function of calculations: asked of a field or window
// given by its item, value 1 is the item of that field or window; asked
// of no field, nothing.
TEST_F(WindowHost, TheMouseOverFunctionAnswersForTheFieldGiven) {
  addfield(1, "a", nullptr, 0);
  ASSERT_NE(open("w1"), nullptr);
  EXPECT_EQ(run("make r refer to mouseover(1,$root.$windows.w1.$objs.a)\nset s to r.$name").s, "a");
  EXPECT_EQ(run("make r refer to mouseover(1,$root.$windows.w1)\nset s to r.$name").s, "w1");
  EXPECT_EQ(run("set s to mouseover(1,0)").s, "0");
}

// A field's frame window and own window, asked for as items, are items
// of those windows.
TEST_F(WindowHost, AFieldsWindowsAreItemsOfTheirOwn) {
  addfield(1, "a", nullptr, 0, 0, 0, 0, 0, [](crbtype* record) {
    record->setlong(convrec::kObjTop, 5);
    record->setlong(convrec::kObjLeft, 5);
    record->setlong(convrec::kObjHeight, 20);
    record->setlong(convrec::kObjWidth, 60);
  });
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  tqfld* a = w->fldfromnum(1);
  ASSERT_NE(a, nullptr);
  ASSERT_TRUE(a->haswindow());
  const locptype loc;
  std::unique_ptr<tqitemref> field(edwcsvc().fieldnotation(a, loc));
  ASSERT_NE(field, nullptr);
  for (short attribute : {short{584}, short{597}}) {
    valpasstype vp(field.get(), loc, nullptr, valpasstype::kEmptyList);
    fldval v;
    ASSERT_TRUE(field->value1(attribute, attnums::kRef, 0, vp, v)) << attribute;
    auto* item = dynamic_cast<tqiHwnd*>(v.getliveitem());
    ASSERT_NE(item, nullptr) << attribute;
    EXPECT_EQ(item->hwnd(), attribute == 584 ? a->frameHwnd() : a->hwnd());
  }
}

}  // namespace
