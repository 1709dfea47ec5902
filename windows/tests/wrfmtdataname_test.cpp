// A field's data name through the field's attribute exceptions: the text
// of what a token names, the token of a name, and a new name applied to
// the live field with the old one's token given back, all in the
// location of the field's window.

#include <gtest/gtest.h>

#include <string>

#include "engine/notation/attcodes.h"
#include "windows/tests/windowsfx.h"

namespace {

using namespace windowstest;

class DataNameExceptions : public fieldsfx {
 protected:
  void TearDown() override {
    run("close all windows");
    fieldsfx::TearDown();
  }
  static fldval text(const char* t) {
    fldval v;
    v.setchar(str255(t, kCsetNative), 0);
    return v;
  }
  // The token of name as field f converts it.
  static fldval tokenof(tqfld* f, const char* name) {
    fldval v = text(name);
    EXPECT_TRUE(f->udException(tqfld::kExcToStored, kAttDataName, v));
    return v;
  }
  static std::string textof(fldval& v) {
    str255 t;
    v.getchar(t, 0);
    return std::string(t.view());
  }
};

TEST_F(DataNameExceptions, ATokenATextAndANewNameForTheLiveField) {
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  tqfld* fa = w->fldfromnum(kFa);
  ASSERT_NE(fa, nullptr);

  // The text of a name becomes its token and back.
  fldval token = text("w");
  ASSERT_TRUE(fa->udException(tqfld::kExcToStored, kAttDataName, token));
  ASSERT_EQ(token.gettype(), kBinary);
  fldval back = tokenof(fa, "w");
  ASSERT_TRUE(fa->udException(tqfld::kExcToNotation, kAttDataName, back));
  const std::string name = textof(back);
  EXPECT_NE(name.find('w'), std::string::npos) << name;
  fldval none = text("");
  EXPECT_TRUE(fa->udException(tqfld::kExcToStored, kAttDataName, none)) << "the token of no name";
  EXPECT_EQ(none.gettype(), kBinary);

  // Applied, the field shows the new name and the value is the old token.
  fldval applied = tokenof(fa, "w");
  ASSERT_TRUE(fa->udException(tqfld::kExcApply, kAttDataName, applied));
  fldfnxn now;
  ASSERT_TRUE(fa->udGetFnXn(now));
  EXPECT_EQ(now.getfn1(), classvar("w").getfn1());
  EXPECT_EQ(now.getxn1(), classvar("w").getxn1());
  ASSERT_TRUE(fa->udException(tqfld::kExcToNotation, kAttDataName, applied));
  EXPECT_EQ(textof(applied), std::string(name).replace(name.find('w'), 1, "v")) << "the old name, v";

  // A name of nothing, a value that is no token, an unknown mode.
  fldval bad = text("nosuch");
  EXPECT_FALSE(fa->udException(tqfld::kExcToStored, kAttDataName, bad));
  fldval notoken = text("v");
  EXPECT_FALSE(fa->udException(tqfld::kExcToNotation, kAttDataName, notoken));
  EXPECT_FALSE(fa->udException(tqfld::kExcApply, kAttDataName, notoken));
  fldval other = tokenof(fa, "w");
  EXPECT_FALSE(fa->udException(4, kAttDataName, other));
  ASSERT_TRUE(fa->udGetFnXn(now));
  EXPECT_EQ(now.getfn1(), classvar("w").getfn1()) << "a refused apply changes nothing";
}

}  // namespace
