// The field-style side of field attributes: stored values turned into
// their notation form and back (refusing what is out of range), and a
// stored value given to the live field, which hands back the one it had.
// (A user button's text, which needs a window's location, is tested with
// the open windows.)

#include <gtest/gtest.h>

#include <string>

#include "fields/tqfld.h"
#include "fields/tqfpush.h"

namespace {

fldval number(int32_t n) {
  fldval v;
  v.setlong(n);
  return v;
}
fldval constant(const char* name) {
  fldval v;
  EXPECT_TRUE(v.setconstant(str255(name, kCsetNative))) << name;
  return v;
}
fldval text(const char* t) {
  fldval v;
  v.setchar(str255(t, kCsetNative), 0);
  return v;
}
std::string shown(fldval& v) {
  str255 t;
  v.getchar(t, 0);
  return std::string(t.view());
}

TEST(FieldStyleValues, TurnIntoTheirNotationFormAndBack) {
  tqfld field(nullptr);
  struct row {
    short attribute, operation;
    fldval in;
    bool ok;
    std::string out;  // the value's text afterwards (when ok)
  };
  const short kTo = tqfld::kExcToNotation, kFrom = tqfld::kExcToStored;
  row rows[] = {
      {465, kTo, number(4), true, "5"},
      {465, kFrom, number(1), true, "0"},
      {465, kFrom, number(0), false, ""},
      {465, kFrom, number(17), false, ""},
      {467, kTo, number(1), true, "kBold"},
      {467, kFrom, constant("kItalic"), true, "2"},
      {467, kFrom, number(3), true, "3"},
      {467, kFrom, number(32), false, ""},
      {467, kFrom, text("thick"), false, ""},
      {467, kFrom, constant("kCenterJst"), false, ""},
      {468, kTo, number(2), true, "kCenterJst"},
      {468, kFrom, constant("kRightJst"), true, "1"},
      {468, kFrom, number(99), false, ""},
      {494, kTo, number(2), true, "kBorderSunken"},
      {494, kFrom, constant("kBorderPlain"), true, "1"},
      {494, kFrom, constant("kBold"), false, ""},
      {508, kTo, number(1), true, "kDragData"},
      {417, kFrom, number(15), true, "15"},
      {417, kFrom, number(16), false, ""},
      {446, kFrom, number(5), true, "1"},
      {416, kTo, number(77), true, "77"},
      {441, kTo, number(1), false, ""},
  };
  for (row& r : rows) {
    SCOPED_TRACE(std::to_string(r.attribute) + " op " + std::to_string(r.operation));
    fldval v;
    v.makefrom(r.in);
    EXPECT_EQ(field.udException(r.operation, r.attribute, v), r.ok);
    if (r.ok) {
      EXPECT_EQ(shown(v), r.out);
    }
  }
}

TEST(FieldStyleValues, GivenToTheFieldHandBackTheOldOnes) {
  tqfld field(nullptr);
  const short kApply = tqfld::kExcApply;
  fldval v = number(6);
  ASSERT_TRUE(field.udException(kApply, 417, v));
  EXPECT_EQ(v.getlong(), 0);
  EXPECT_EQ(field.pattern(), 6);
  v = number(0);
  ASSERT_TRUE(field.udException(kApply, 446, v));
  EXPECT_EQ(v.getlong(), 1);
  EXPECT_TRUE(field.udInvisible());
  v = number(0);
  ASSERT_TRUE(field.udException(kApply, 506, v));
  EXPECT_TRUE(field.isReadOnly());
  EXPECT_TRUE(field.udReadOnly());
  v = number(3);
  ASSERT_TRUE(field.udException(kApply, 468, v));
  EXPECT_EQ(field.textspec().justification, 0);
  v = number(0x123456);
  ASSERT_TRUE(field.udException(kApply, 721, v));
  EXPECT_EQ(v.getlong(), static_cast<int32_t>(0x80000008));
  EXPECT_EQ(field.textspec().colour, 0x123456u);
}

// A push button's style: the old styles are drawn as the system button.
TEST(FieldStyleValues, AButtonsStyleAndText) {
  tqfUpush button(nullptr, 0, 0);
  fldval v = number(7);
  ASSERT_TRUE(button.udException(tqfld::kExcToNotation, 494, v));
  EXPECT_EQ(shown(v), "kButtonRounded");
  v = constant("kButtonOldStyle2");
  ASSERT_TRUE(button.udException(tqfld::kExcToStored, 538, v));
  EXPECT_EQ(v.getlong(), 2);
  ASSERT_TRUE(button.udException(tqfld::kExcApply, 538, v));
  EXPECT_EQ(button.buttonstyle(), 1);
  EXPECT_TRUE(button.oldstyle());
  v = constant("kBorderPlain");
  EXPECT_FALSE(button.udException(tqfld::kExcToStored, 494, v));

}

}  // namespace
