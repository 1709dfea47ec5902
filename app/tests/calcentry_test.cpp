// The calculation entry: a stored calculation shown as text and taken
// back, the check of its text when the field is left (the error's range
// selected, the limit of the tokenised length, the normalised text shown
// again), and what a new location, type or limit does to the text.

#include <string>

#include "app/tests/entryfx.h"
#include "core/util/handle.h"
#include "ide/calcentry.h"

namespace {

class CalcEntry : public entrytest::entryfx {
 protected:
  void SetUp() override {
    entryfx::SetUp();
    FLDcreateStruct e = entry();
    field = new tqfCalc(&e);
    ASSERT_TRUE(field->setup(&e));
  }
  tqfCalc* field = nullptr;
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
  tokens = qnil;  // the caller's block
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
