// The calculation entry: a stored calculation shown as text and taken
// back, the check of its text when the field is left (the error's range
// selected, the limit of the tokenised length, the normalised text shown
// again), and what a new location, type or limit does to the text.

#include <string>

#include "app/tests/rootfixture.h"
#include "core/util/handle.h"
#include "fields/tqwfld.h"
#include "ide/calcentry.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tqwnd.h"

namespace {

class CalcEntry : public roottest::rootfx {
 protected:
  void SetUp() override {
    rootfx::SetUp();
    top.setWind(&wnd);
    FLDcreateStruct c;
    c.port = &os;
    c.style = kWSvisible | kWSclipChildren;
    c.rect = qrect{0, 0, 99, 299};
    ASSERT_TRUE(top.setup(&c));
    FLDcreateStruct e;
    e.parent = &top;
    e.insertafter = top.lastchild();
    e.fieldnumber = 1;
    e.rect = qrect{10, 10, 30, 280};
    e.style = kWSvisible;
    field = new tqfCalc(&e);
    ASSERT_TRUE(field->setup(&e));
    loc.setfref(host.get(), 0);
  }
  void TearDown() override {
    top.setWind(nullptr);
    rootfx::TearDown();
  }
  static constexpr qrect kBounds{100, 50, 199, 349};
  OSwindow os{kBounds, 0};
  tqwfld top{700};
  tqwnd wnd{&top, kBounds, 0, 1};
  tqfCalc* field = nullptr;
  locptype loc;
};

TEST_F(CalcEntry, WithoutALocationNothingIsChecked) {
  EXPECT_EQ(field->maxlength(), tqfCalc::kDefaultMaxLength);
  field->settext("1 +");
  handle tokens;
  EXPECT_FALSE(field->getcalc(tokens));
  EXPECT_TRUE(tokens.isnull() || tokens.used() == 0);
  const uchar none[] = {0};
  field->setcalc(none, 1, tqfCalc::kOwnType);
  EXPECT_EQ(field->gettext(), "1 +");
}

TEST_F(CalcEntry, LeavingChecksTheTextAndShowsItNormalised) {
  field->setcty(loc, 1, tqfCalc::kDefaultMaxLength);
  // A text that does not tokenise: its error, its range selected.
  field->settext("1+(2");
  EXPECT_NE(field->check(), 0);
  EXPECT_EQ(field->gettext(), "1+(2");
  // One that does is shown as the untokeniser writes it, and taken back.
  field->settext("1 +   2");
  ASSERT_EQ(field->check(), 0);
  const std::string normal = field->gettext();
  EXPECT_NE(normal, "1 +   2");
  handle tokens;
  ASSERT_TRUE(field->getcalc(tokens));
  const int32_t length = tokens.used();
  ASSERT_GT(length, 0);
  field->settext("");
  field->setcalc(tokens.data(), length, tqfCalc::kOwnType);
  EXPECT_EQ(field->gettext(), normal);
  // The limit: the tokenised length itself is taken, one byte less is not.
  field->setcty(loc, 1, length);
  EXPECT_EQ(field->gettext(), normal) << "a new limit alone keeps the text";
  EXPECT_EQ(field->check(), 0);
  field->setcty(loc, 1, length - 1);
  EXPECT_EQ(field->check(), tqfCalc::kErrTooLong);
  // A new type clears the text.
  field->setcty(loc, 2, tqfCalc::kDefaultMaxLength);
  EXPECT_EQ(field->gettext(), "");
  EXPECT_EQ(field->maxchars(), tqfCalc::kDefaultMaxLength);
}

}  // namespace
