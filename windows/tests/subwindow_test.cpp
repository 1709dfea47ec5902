// Subwindows: a field of a window that shows another window class, with an
// instance of that class of its own whose construct method runs and whose
// fields show its variables; a class that cannot be shown leaves a plain
// field in its place.

#include <gtest/gtest.h>

#include "windows/tests/windowsfx.h"
#include "windows/tqfsubwin.h"

namespace {

using namespace windowstest;

class Subwindows : public fieldsfx {
 protected:
  static constexpr short kSub = 5;
  static constexpr int32_t kSubwindowType = 13;
  static constexpr short kClassCalcColumn = 28;
  static constexpr short kFlags2Column = 13;
  static constexpr uint32_t kTransparent = 1u << 11;
  void SetUp() override {
    fieldsfx::SetUp();
    ASSERT_EQ(classdir(host.get()).insert(str255("Inner", kCsetNative), kFmtWindow, inner), 0);
    addvar(host.get(), inner, 121, "iv", kNumber);
    storetext(host.get(), inner, 0, 0, "$construct", "set iv to 7");
    addfield(1, "shows", "iv", 0, inner);
  }
  // Field kSub of the window class: a subwindow whose class calculation
  // is the text given, with the second flag word flags2.
  void addsub(const char* calc, uint32_t flags2 = 0) {
    addfield(kSub, "sub", nullptr, 0, 0, kSubwindowType, 0, 0, [&](crbtype* r) {
      fldval c;
      const std::string text = calc;
      ASSERT_EQ(c.toksetcalc(classloc(host.get(), win), 1, 0, reinterpret_cast<const uchar*>(text.data()),
                             static_cast<int32_t>(text.size())),
                0);
      r->putfval(kClassCalcColumn, c);
      r->setlong(kFlags2Column, static_cast<int32_t>(flags2));
    });
  }
  int32_t inner = 0;
};

TEST_F(Subwindows, ASubwindowShowsItsClassInAnInstanceOfItsOwn) {
  addsub("\"Inner\"", kTransparent);
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  auto* sub = dynamic_cast<tqfSubwindow*>(w->fldfromnum(kSub));
  ASSERT_NE(sub, nullptr);
  EXPECT_TRUE(sub->transparent());
  EXPECT_FALSE(sub->keepsinstances());
  appinst* inst = sub->getwinst();
  ASSERT_NE(inst, nullptr);
  EXPECT_EQ(inst->getfref().cls, inner);
  // Its construct method ran in its own instance; its field shows it.
  tqfld* shows = sub->fldfromnum(1);
  ASSERT_NE(shows, nullptr);
  EXPECT_EQ(shows->getWrfmtField(), sub);
  fldval value(shows->getshown());
  EXPECT_EQ(value.getlong(), 7);
  // The window's own fields are its own still, and the subwindow's are
  // not the window's: the window has no field 1 of the subwindow's.
  EXPECT_EQ(w->fldfromnum(kFa)->getWrfmtField(), w);
  for (tqfld* f = nullptr; w->nextall(f);) {
    if (f == sub) continue;
    EXPECT_NE(f->getWrfmtField(), sub) << f->fieldnumber();
  }
  // The window showing its data again shows the subwindow's too.
  run("set $clib.$classes.Inner.$cvars.iv to 8");
  w->setdata(0);
  EXPECT_EQ(fldval(shows->getshown()).getlong(), 8);
  // Closing the window closes the subwindow's instance with it.
  const int32_t ident = inst->ident();
  run("close window w1");
  EXPECT_FALSE(appinst::isvalid(inst, ident, 1, 0));
}

TEST_F(Subwindows, AClassThatCannotBeShownLeavesAPlainField) {
  for (const char* calc : {"\"Nothing\"", "\"Win\"", "\"\""}) {
    SCOPED_TRACE(calc);
    addsub(calc);
    tqfWndopen* w = open("w1");
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->fldfromnum(kSub), nullptr);
    EXPECT_EQ(dynamic_cast<tqfSubwindow*>(w->fldfromnum(kSub)), nullptr);
    run("close window w1");
  }
  // The errors a make gives.
  classholder c(fmtref{host.get(), win});
  crbtype* record = convrec::definitionrow(c->getfldcrb(kSub, 0), kSub, convrec::objectdef(), convrec::kObjColumns);
  ASSERT_NE(record, nullptr);
  FLDcreateStruct create;
  tqfld* made = nullptr;
  EXPECT_EQ(tqfSubwindow::makefld(fmtref{host.get(), win}, record, create, classloc(host.get(), win), made),
            tqfSubwindow::kErrNoClass);
  EXPECT_EQ(made, nullptr);
  addsub("\"Win\"");
  classholder again(fmtref{host.get(), win});
  record = convrec::definitionrow(again->getfldcrb(kSub, 0), kSub, convrec::objectdef(), convrec::kObjColumns);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(tqfSubwindow::makefld(fmtref{host.get(), win}, record, create, classloc(host.get(), win), made),
            tqfSubwindow::kErrOwnClass);
}

}  // namespace
