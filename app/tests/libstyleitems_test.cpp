// A library's field styles from method text: a style's name rules, flags,
// group, its group of platforms (built-in and added platforms walked,
// found by constant, name and number, added and removed), a platform's
// values and allowed alignments, copies from another style or platform
// and into another library, and a style written by its id.

#include <memory>
#include <string>
#include <vector>

#include "app/tests/rootfixture.h"
#include "fields/complexvals.h"
#include "fields/fieldstyles.h"
#include "fields/tqistyles.h"
#include "platform/fonts.h"

namespace {

using roottest::vars;

const std::string kStyles = "$clib.$fieldstyles";
const std::string kBig = kStyles + ".Big";
const std::string kPlatforms = kBig + ".$platforms";

class LibraryStyles : public roottest::rootfx {
 protected:
  void SetUp() override {
    rootfx::SetUp();
    ASSERT_EQ(eval(kStyles + ".$add('Big').$name"), "Big");
    ASSERT_EQ(eval(kStyles + ".$add('Small').$name"), "Small");
  }
  std::string eval(const std::string& calc) { return run("set s to " + calc).s; }
  void table(const std::vector<std::pair<std::string, std::string>>& cases) {
    for (const auto& [calc, expect] : cases) EXPECT_EQ(eval(calc), expect) << calc;
  }
};

// Renaming to nothing or to another style's name keeps the name and still
// answers 1; any number but 0 sets a flag, 0 clears it; the group of a
// style is the library's.
TEST_F(LibraryStyles, AStylesNameFlagsAndGroup) {
  table({
      {kBig + ".$name.$assign('')", "1"},
      {kBig + ".$name.$assign('Small')", "1"},
      {kBig + ".$name", "Big"},
      {kBig + ".$fontsize.$assign(7)", "1"},
      {kBig + ".$fontsize", "1"},
      {kBig + ".$usesfontsize", "1"},
      {kBig + ".$usesfontsize.$assign(0)", "1"},
      {kBig + ".$fontsize", "0"},
      {kBig + ".$group.$count", "2"},
      {kBig + ".$group().$findname('Small').$name", "Small"},
      {kBig + ".$hasfieldtype.$assign(0)", "1"},
      {kBig + ".$hasfieldtype", "0"},
  });
}

// The platforms: the four built in, then the added ones in the order of
// the library's list; found by constant, by name and by number; an added
// platform removed through one style is gone for every style.
TEST_F(LibraryStyles, TheGroupOfPlatforms) {
  table({
      {kPlatforms + ".$first().$ident", "0"},
      {kPlatforms + ".$count", "4"},
      {"isnull(" + kPlatforms + ".$add('Web'))", "1"},
      {kPlatforms + ".$add.$cando", "1"},
      {kPlatforms + ".$count", "5"},
      {kPlatforms + ".$next(" + kPlatforms + ".$findident(4)).$name", "Web"},
      {kPlatforms + ".$findname(kPlatformUnix).$ident", "2"},
      {kPlatforms + ".$findname('Web').$ident", "99"},
      {kPlatforms + ".$findname('Web').$group.$count", "5"},
      {kPlatforms + ".$makelist($ref.$name).$linecount", "5"},
      {kStyles + ".Small.$platforms.$remove(" + kPlatforms + ".$findname('Web'))", "0"},
      {kPlatforms + ".$count", "4"},
      {"isnull(" + kPlatforms + ".$findname('Web'))", "1"},
      {"isnull(" + kPlatforms + ".$next(" + kPlatforms + ".$findident(4)))", "1"},
  });
}

// A platform's values: set and read, its alignments offered as a list,
// copied from another style's platform, and the whole style copied over
// another and into another library under a new name.
TEST_F(LibraryStyles, ValuesAndCopies) {
  const std::string mine = kPlatforms + ".$findident(1)";
  const std::string other = kStyles + ".Small.$platforms.$findident(1)";
  table({
      {mine + ".$fontsize.$assign(14)", "1"},
      {mine + ".$fontsize", "14"},
      {mine + ".$align.$assign(kCenterJst)", "1"},
      {mine + ".$align", "kCenterJst"},
      {other + ".$fontsize.$assign(9)", "1"},
      {mine + ".$assign(" + other + ")", "1"},
      {mine + ".$fontsize", "9"},
      {kBig + ".$fontsize.$assign(1)", "1"},
      {kStyles + ".Small.$assign(" + kBig + ")", "1"},
      {kStyles + ".Small.$fontsize", "1"},
  });
  run("make r refer to $clib\nset n to " + kBig + ".$copytolib(r,'Copied')");
  EXPECT_EQ(eval(kStyles + ".Copied.$fontsize"), "1");
  EXPECT_EQ(eval(kStyles + ".Copied.$name"), "Copied");
  EXPECT_EQ(eval(kStyles + ".$count"), "3");
}

// The values a platform's properties offer: the alignments with a text
// (not the old justification), the installed fonts for the platform whose
// fonts are this machine's and none for another; a style with no
// properties of a component has no further properties to name.
TEST_F(LibraryStyles, TheValuesAPlatformOffers) {
  STYfieldstyles* styles = gSTYgetStyleTable(host.get());
  ASSERT_NE(styles, nullptr);
  const int32_t big = styles->getStyleID(str255("Big", kCsetNative));
  const auto ask = [&](int16_t platform, short a, short b) {
    std::unique_ptr<tqitemref> item(tqiAppfmtstylesattrs::make(host.get(), big, platform, nullptr, 0));
    tqitemref caller(tqitemref::kPlainItem, nullptr, 0);
    locptype loc;
    valpasstype vp(&caller, loc, nullptr, valpasstype::kEmptyList);
    vp.location = &loc;
    fldval list;
    EXPECT_TRUE(item->value1(a, b, 0, vp, list)) << a;
    EXPECT_EQ(list.gettype(), kList) << a;
    return list;
  };
  fldval just = ask(1, 468, 29);
  qlist lines(just.getlist(0, 1, 0));
  std::vector<int32_t> numbers;
  for (int32_t n = 1; n <= lines.linecnt(); ++n) numbers.push_back(cplx::cell(lines, n, 2).getlong());
  EXPECT_EQ(numbers, (std::vector<int32_t>{170, 171, 172}));
  fldval fonts = ask(STYfieldstyles::kMacPlatform, 894, 29), none = ask(1, 894, 29);
  EXPECT_EQ(qlist(fonts.getlist(0, 1, 0)).linecnt(), static_cast<int32_t>(xFONTlistFamilies().size()));
  EXPECT_GT(qlist(fonts.getlist(0, 1, 0)).linecnt(), 0);
  EXPECT_EQ(qlist(none.getlist(0, 1, 0)).linecnt(), 0);
  fldval further = ask(1, 1138, 0);
  EXPECT_EQ(qlist(further.getlist(0, 1, 0)).linecnt(), 0);
}

// A style member is written by its id, so a reference keeps the style
// across a rename.
TEST_F(LibraryStyles, AReferenceKeepsTheStyleAcrossARename) {
  const vars v = run("make r refer to " + kStyles + ".$findname('Big')\nset s to r.$fullname\n"
                     "set n to r.$name.$assign('Huge')\nset msg to r.$name");
  EXPECT_NE(v.s.find(".$fieldstyles."), std::string::npos) << v.s;
  EXPECT_EQ(v.msg, "Huge");
}

}  // namespace
