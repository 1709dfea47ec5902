// The names of the fields that list columns are bound to, as methods read
// them through notation over a library with a file class.

#include <string>

#include "app/tests/rootfixture.h"
#include "library/filefmt.h"

namespace {

using ColumnFields = roottest::rootfx;
using roottest::vars;

// A column bound to a file class's field names the field with its file
// class; its full field name puts the field's library in front. A column
// bound to nothing names no field either way.
TEST_F(ColumnFields, TheFullFieldNameNamesTheLibrary) {
  int32_t cls = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("fruit", kCsetNative), kFmtFile, cls), 0);
  short err = 0;
  filefmt fmt(fmtref{host.get(), cls}, &err);
  ASSERT_EQ(err, 0);
  fmt.setnum(1);
  fmt.setname(str255("fr_name", kCsetNative));
  finfotype info;
  info.type = kCharacter;
  info.length = 30;
  fmt.setfinfo(info);
  ASSERT_EQ(fmt.save(1), 0);
  host->buildlfarr();
  host->setinternalname(str255("shop", kCsetNative));

  vars v = run(
      "set n to lst.$cols.$add(fr_name)\nset n to lst.$cols.$add('plain',kCharacter,kSimplechar,10)\n"
      "set s to concat(lst.$cols.1.$fieldname,'/',lst.$cols.1.$fullfieldname)\n"
      "set msg to concat(lst.$cols.2.$fieldname,'/',lst.$cols.2.$fullfieldname)");
  EXPECT_EQ(v.s, "fruit.fr_name/shop.fruit.fr_name");
  EXPECT_EQ(v.msg, "/");
}

}  // namespace
