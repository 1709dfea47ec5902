// The row items of a library's font tables: their names, idents and group,
// reading a row's font name, and setting it to an installed font, which
// the library keeps at once while an unknown name changes nothing.

#include <memory>
#include <string>
#include <vector>

#include "core/iface/locptype.h"
#include "core/value/fldval.h"
#include "engine/notation/tqifonttable.h"
#include "engine/notation/valpass.h"
#include "library/appfile.h"
#include "library/classdir.h"
#include "library/fonttab.h"
#include "library/systable.h"
#include "library/tests/libfixture.h"
#include "platform/fonts.h"

namespace libtest {
namespace {

class FontRows : public libfx {
 protected:
  // Request b of attribute a of item, with one value when given.
  static fldval ask(tqitemref& item, short a, short b, const fldval* given = nullptr) {
    fldval value = given ? *given : fldval();
    std::vector<fldval*> parms{&value};
    const locptype loc;
    valpasstype vp(&item, loc, given ? reinterpret_cast<uchar*>(parms.data()) : nullptr,
                   given ? -1 : valpasstype::kEmptyList);
    fldval result;
    EXPECT_TRUE(item.value1(a, b, 0, vp, result));
    return result;
  }
  static std::string text(fldval v) {
    str255 s;
    v.getchar(s, 0);
    return std::string(s.view());
  }
  static fldval textvalue(const char* t) {
    fldval v;
    v.setchar(str255(t, kCsetNative), 0);
    return v;
  }
};

TEST_F(FontRows, ARowIsNamedByItsNumberUnderItsTablesGroup) {
  auto lib = make("rows.lbs");
  const locptype loc;
  std::unique_ptr<tqitemref> row(tqiFonttable::make(loc, lib.get(), 7, 1, nullptr, 0));
  EXPECT_EQ(text(ask(*row, 1, 0)), "7");
  EXPECT_EQ(ask(*row, 25, 0).getlong(), 7);
  for (short a : {1, 24, 25}) EXPECT_EQ(ask(*row, a, 11).getlong(), 1) << a;
  // Its group is the report fonts' group of the library's preferences.
  fldval group = ask(*row, 24, 0);
  tqitemref* g = group.getliveitem();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->anum(), 687);
  ASSERT_NE(g->parent(), nullptr);
  EXPECT_EQ(g->parent()->anum(), 74);
  // The item itself: a new row item of the same library, table and row.
  fldval self = ask(*row, 0, 0);
  ASSERT_NE(self.getliveitem(), nullptr);
  EXPECT_TRUE(row->isequal(loc, self.getliveitem()));
  std::unique_ptr<tqitemref> window(tqiFonttable::make(loc, lib.get(), 7, 0, nullptr, 0));
  EXPECT_FALSE(row->isequal(loc, window.get())) << "the other table";
  // A member of its group is written by its row number; one made as an
  // attribute by that attribute.
  uchar member[16], attribute[16];
  int32_t n = 0, m = 0;
  ASSERT_TRUE(row->token1(loc, sizeof member, member, n));
  std::unique_ptr<tqitemref> asattribute(tqiFonttable::make(loc, lib.get(), 7, 1, nullptr, 690));
  ASSERT_TRUE(asattribute->token1(loc, sizeof attribute, attribute, m));
  EXPECT_NE(std::string(member, member + n), std::string(attribute, attribute + m));
}

// Reading gives the row's font name (empty for a row the table never set);
// an installed font is set and saved, an unknown or empty name is refused
// and nothing is saved.
TEST_F(FontRows, AFontNameIsReadAndSetToAnInstalledFont) {
  auto lib = make("rows.lbs");
  loadfonttab(lib.get(), false);
  const locptype loc;
  std::unique_ptr<tqitemref> row(tqiFonttable::make(loc, lib.get(), 3, 0, nullptr, 0));
  std::unique_ptr<tqitemref> unset(tqiFonttable::make(loc, lib.get(), 16, 0, nullptr, 0));
  EXPECT_EQ(text(ask(*unset, 690, 0)), "");
  EXPECT_EQ(ask(*row, 690, 10).getlong(), 1);
  std::vector<uchar> before;
  ASSERT_EQ(getsystable(lib.get(), str255("#MXWFONTS", kCsetNative), before), 0);
  const struct {
    const char* name;
    int32_t answer;
  } cases[] = {{"No Such Font Anywhere", 0}, {"", 0}, {"DejaVu Serif", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fldval v = textvalue(c.name);
    EXPECT_EQ(ask(*row, 690, 9, &v).getlong(), c.answer);
    std::vector<uchar> now;
    ASSERT_EQ(getsystable(lib.get(), str255("#MXWFONTS", kCsetNative), now), 0);
    EXPECT_EQ(now != before, c.answer == 1) << "saved only when set";
  }
  EXPECT_EQ(text(ask(*row, 690, 0)), "DejaVu Serif");
  // The library reads the table it kept.
  lib->getfonttab(false).numbers[2] = 0;
  loadfonttab(lib.get(), false);
  EXPECT_EQ(xFONTgetFontName(lib->getfonttab(false).numbers[2]), "DejaVu Serif");
}

TEST_F(FontRows, ARowWhoseSaveFailsIsPutBack) {
  auto lib = make("failing.lbs");
  // A class of another kind holds the table's name: the table cannot be
  // saved.
  int32_t cls = 0;
  ASSERT_EQ(classdir(lib.get()).insert(str255("#MXWFONTS", kCsetNative), kFmtCode, cls), 0);
  const tqappfile::fonttable before = lib->getfonttab(false);
  const locptype loc;
  std::unique_ptr<tqitemref> row(tqiFonttable::make(loc, lib.get(), 3, 0, nullptr, 0));
  const std::string was = text(ask(*row, 690, 0));
  ASSERT_NE(was, "DejaVu Serif");
  const fldval v = textvalue("DejaVu Serif");
  EXPECT_EQ(ask(*row, 690, 9, &v).getlong(), 0);
  const tqappfile::fonttable& now = lib->getfonttab(false);
  EXPECT_EQ(now.numbers[2], before.numbers[2]);
  EXPECT_EQ(now.stored[2], before.stored[2]);
  EXPECT_EQ(text(ask(*row, 690, 0)), was);
}

}  // namespace
}  // namespace libtest
