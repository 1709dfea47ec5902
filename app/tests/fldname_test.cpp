// The field-name entry: a reference's name shown and taken back, an empty
// text and a name found nowhere, and a digit read as a numbered hash
// variable with the option only.

#include <string>

#include "app/tests/entryfx.h"
#include "core/util/fldfnxn.h"
#include "ide/fldname.h"

namespace {

class FieldName : public entrytest::entryfx {
 protected:
  void SetUp() override {
    entryfx::SetUp();
    int32_t cls = 0;
    ASSERT_EQ(classdir(host.get()).insert(str255("Names", kCsetNative), kFmtCode, cls), 0);
    addvar(host.get(), cls, 121, "my_total", kCharacter);
    loc = classloc(host.get(), cls);
    FLDcreateStruct e = entry();
    field = new tqfFldname(&e);
    ASSERT_TRUE(field->setup(&e));
    field->setlocp(loc);
  }
  tqfFldname* field = nullptr;
};

TEST_F(FieldName, NamesAreFoundShownAndTakenBack) {
  fldfnxn ref;
  ASSERT_TRUE(field->findname("my_total", 0, ref));
  field->setfldname(loc, ref, 0);
  EXPECT_EQ(field->gettext(), "my_total");
  fldfnxn back;
  ASSERT_TRUE(field->getfldname(back));
  EXPECT_EQ(back.fn, ref.fn);
  EXPECT_EQ(back.xn, ref.xn);
  // An empty text is an empty reference; a name found nowhere is none.
  field->settext("");
  EXPECT_TRUE(field->getfldname(back));
  field->settext("no_such_name");
  EXPECT_FALSE(field->getfldname(back));
}

TEST_F(FieldName, ADigitIsAHashVariableOnlyWithTheOption) {
  fldfnxn ref;
  ASSERT_TRUE(field->findname("3", 1, ref));
  EXPECT_EQ(ref.xn, tqfFldname::kDigitBase + 3);
  fldfnxn plain;
  EXPECT_FALSE(field->findname("3", 0, plain) && plain.xn == tqfFldname::kDigitBase + 3);
  EXPECT_FALSE(field->findname("9", 1, plain) && plain.xn == tqfFldname::kDigitBase + 9);
}

}  // namespace
