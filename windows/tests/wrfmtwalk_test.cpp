// Redrawing the fields that show a variable reaches the fields of the
// subwindows in a window as well as its own.

#include <gtest/gtest.h>

#include "engine/method/clipfield.h"
#include "library/classdir.h"
#include "windows/tests/windowsfx.h"
#include "windows/tqfsubwin.h"

namespace {

using windowstest::fieldsfx;
using namespace windowstest;

// The fixture nests two classes: field 1 of Inner shows that class's variable iv, and field kSub
// of the window class calculates the name Inner as the class to hold.
class RedrawFields : public fieldsfx {
 protected:
  static constexpr short kSub = 5;
  static constexpr int32_t kSubwindowType = 13;
  static constexpr short kClassCalcColumn = 28;
  static constexpr short kCalculation = 1;
  void SetUp() override {
    fieldsfx::SetUp();
    // The insert fills in inner, which the calls below use to address the new class, so it has to
    // come first.
    ASSERT_EQ(classdir(host.get()).insert(str255("Inner", kCsetNative), kFmtWindow, inner), 0);
    addvar(host.get(), inner, 121, "iv", kNumber);
    storetext(host.get(), inner, 0, 0, "$construct", "set iv to 7");
    addfield(1, "shows", "iv", 0, inner);
    addfield(kSub, "sub", nullptr, 0, 0, kSubwindowType, 0, 0, [&](crbtype* r) {
      fldval c;
      // The inner quotes belong to the calculation, making it a text constant and not a reference
      // to something named Inner.
      const std::string text = "\"Inner\"";
      ASSERT_EQ(c.toksetcalc(classloc(host.get(), win), kCalculation, 0, reinterpret_cast<const uchar*>(text.data()),
                             static_cast<int32_t>(text.size())),
                0);
      r->putfval(kClassCalcColumn, c);
    });
  }
  void TearDown() override {
    run("close all windows");
    fieldsfx::TearDown();
  }
  int32_t inner = 0;
};

TEST_F(RedrawFields, ARedrawReachesTheFieldsOfASubwindow) {
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  auto* sub = dynamic_cast<tqfSubwindow*>(w->fldfromnum(kSub));
  ASSERT_NE(sub, nullptr);
  tqfld* shows = sub->fldfromnum(1);
  ASSERT_NE(shows, nullptr);
  // Reads the value the field currently shows, not iv itself, so a stale display can be told from
  // a redrawn one.
  const auto number = [&] {
    fldval v(shows->getshown());
    double x = 0;
    short dp = 0;
    v.getnum(x, dp);
    return x;
  };
  ASSERT_EQ(number(), 7);
  run("set $root.$windows.w1.$objs.sub.$subinst().iv to 9");
  ASSERT_EQ(number(), 7) << "shown as it was until redrawn";
  fldfnxn ref;
  ASSERT_TRUE(shows->udGetFnXn(ref));
  // Only the variable's reference is passed, no window or field; the shown value going from 7 to 9
  // proves the subwindow's field was reached.
  sqcredrawfield(ref, 0);
  EXPECT_EQ(number(), 9);
}

}  // namespace
