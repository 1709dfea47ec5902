// The documentation's names of group members (background objects by their
// kind's constant, components, numbered fields, named kinds) and the icons
// of field types.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/iface/itemkinds.h"
#include "core/iface/locptype.h"
#include "core/text/csetclass.h"
#include "core/value/fldval.h"
#include "engine/notation/attnums.h"
#include "engine/notation/tqitemref.h"
#include "ide/docnames.h"
#include "ide/docstate.h"
#include "ide/docwriter.h"
#include "ide/tests/docfakeitem.h"
#include "ide/tests/halvesicon.h"
#include "plugins/tests/componentfolder.h"

namespace {

// The value of background-object constant n, found through the catalogue.
int32_t bobjvalue(short wanted) {
  for (int32_t v = 0; v < 100000; v++) {
    short n = 0;
    if (fldval::ctopreconst(87, 129, v, n) && n == wanted) return v;
  }
  return -1;
}

std::string constname(short n) {
  str255 t;
  fldval::getpreconst(n, t);
  t.convcset(kCsetPlatform);
  return std::string(t.view());
}

class DocNames : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(csetclass::initialise(), 0);
    attnums::initialise();
    DGstate& st = dgstate();
    saved[0] = st.dotBobjs;
    saved[1] = st.dotComponents;
    saved[2] = st.dotExtObjects;
    st.dotBobjs = ".$bobjs";
    st.dotComponents = ".$components";
    st.dotExtObjects = ".$extobjects";
  }
  void TearDown() override {
    DGstate& st = dgstate();
    st.dotBobjs = saved[0];
    st.dotComponents = saved[1];
    st.dotExtObjects = saved[2];
  }
  std::string nameof(tqitemref& item, const std::string& path, unsigned char* numbered = nullptr) {
    str255 p(path.c_str(), kCsetPlatform), name;
    unsigned char flag = 0;
    sGetNameForGroupMember(loc, &item, p, name, flag);
    if (numbered) *numbered = flag;
    return std::string(name.view());
  }
  locptype loc;
  std::string saved[3];
};

TEST_F(DocNames, GroupMembersTakeTheNameTheirPathOrKindGives) {
  const short rect = 90;
  const int32_t rectValue = bobjvalue(rect);
  ASSERT_GE(rectValue, 0);
  fakemember bobj(itemkinds::kPlainItem, "7", rectValue);
  EXPECT_EQ(nameof(bobj, "$root.$windows.w.$bobjs"), constname(rect));
  // Something after the group: the member's own name.
  EXPECT_EQ(nameof(bobj, "$root.$windows.w.$bobjs.7"), "7");

  struct {
    itemtype kind;
    std::string path, own;
    int32_t text;  // 0: the own name (or its replacement) is expected
    std::string expected;
  } cases[] = {
      {itemkinds::kAppfmtstylesItem, "$root.$styles", "x", kDGresStyleMember, ""},
      {itemkinds::kTaskopenItem, "$root.$components", "x", kDGresTaskMember, ""},
      {itemkinds::kDeviceItem, "$root.$devices", "x", kDGresDeviceMember, ""},
      {itemkinds::kPlainItem, "$root.$components", "x", kDGresLibraryMember, ""},
      {itemkinds::kPlainItem, "$root.$components.lib", "x", kDGresComponentMember, ""},
      {itemkinds::kPlainItem, "$root.$extobjects", "x", kDGresLibraryMember, ""},
      {itemkinds::kPlainItem, "$root.$extobjects.lib", "x", kDGresExtObjectMember, ""},
      {itemkinds::kPlainItem, "$root.$prefs", "x", kDGresRootGroupMember, ""},
      {itemkinds::kAppfmtItem, "$root.$prefs", "cls", 0, "cls"},
      {itemkinds::kAppfmtItem, "$root.$libs.l.$classes", "1", 0, "N"},
      {itemkinds::kExtFuncObjItem, "$root.$x", "", kDGresUnnamedObject, ""},
  };
  for (const auto& c : cases) {
    fakemember m(c.kind, c.own);
    EXPECT_EQ(nameof(m, c.path), c.text ? dgres(c.text) : c.expected) << c.path << " kind " << int(c.kind);
  }
}

TEST_F(DocNames, NumberedFieldsAreNamedAfterTheirBackgroundKind) {
  const short rect = 90;
  const int32_t rectValue = bobjvalue(rect);
  ASSERT_GE(rectValue, 0);
  unsigned char numbered = 0;
  fakemember numberedField(itemkinds::kAppfmtobjReportItem, "12", rectValue);
  EXPECT_EQ(nameof(numberedField, "$root.$libs.l.$classes.r.$objs", &numbered), constname(rect));
  EXPECT_EQ(numbered, 1);
  fakemember namedField(itemkinds::kRepinstobjItem, "total", rectValue);
  EXPECT_EQ(nameof(namedField, "$root.$ireports.r.$objs", &numbered), "total");
  EXPECT_EQ(numbered, 0);
}

TEST_F(DocNames, AComponentBackgroundObjectIsNamedByItsComponent) {
  const int32_t componentValue = bobjvalue(113);
  ASSERT_GE(componentValue, 0);
  const std::string word = dgres(kDGresComponentWord);
  fakemember bobj(itemkinds::kPlainItem, "3", componentValue, "  Gauge " + word + " ");
  str255 name;
  sGetNameForBobj(loc, &bobj, name);
  EXPECT_EQ(std::string(name.view()), "Gauge");
  fldval v;
  str255 t((word + "Clock" + word).c_str(), kCsetPlatform);
  v.setchar(t, 0);
  gGetNameForExtBobj(v, name);
  EXPECT_EQ(std::string(name.view()), "Clock");
  // A kind outside the background objects' constants gives no name.
  short none = 0;
  ASSERT_FALSE(fldval::ctopreconst(87, 129, 1000000, none));
  fakemember stray(itemkinds::kPlainItem, "3", 1000000);
  sGetNameForBobj(loc, &stray, name);
  EXPECT_TRUE(name.empty());
}

TEST_F(DocNames, FieldTypeIcons) {
  // The icons the field lists show; a type without one, or outside the
  // field types, leaves the icon as it was.
  const struct {
    short type;
    long expected;
  } cases[] = {{0, 1803},  {1, 1806},  {9, 1813},  {10, -1},   {11, 1815}, {32, 1860}, {64, 302},
               {68, 300},  {72, 1818}, {74, 305},  {80, 1824}, {81, -1},   {-1, -1},   {200, -1}};
  for (const auto& c : cases) {
    long icon = -1;
    HPIXMAPstruct* picture = nullptr;
    unsigned long info = 0;
    sGetIconOrBitmapForObject(c.type, nullptr, icon, picture, info);
    EXPECT_EQ(icon, c.expected) << c.type;
  }
  // A component field whose library is not loaded gets nothing.
  fakemember field(itemkinds::kPlainItem, "gauge");
  field.answer(861, "No Such Library").answer(862, "Gauge");
  for (short type : {14, 75}) {
    long icon = -1;
    HPIXMAPstruct* picture = nullptr;
    unsigned long info = 7;
    sGetIconOrBitmapForObject(type, &field, icon, picture, info);
    EXPECT_EQ(icon, -1);
    EXPECT_EQ(picture, nullptr);
    EXPECT_EQ(info, 7u);
  }
  // A loaded library's component gets its control's picture, the field
  // type's icon left alone.
  plugintest::componentfolder folder(std::vector<std::pair<const char*, const char*>>{{ZEMRA_SAMPLE_COMPONENTS, "ridu.comp"}});
  ASSERT_TRUE(idetest::writehalvesicon(folder.prog.dir / "components" / "ridu.comp"));
  fakemember ridu(itemkinds::kPlainItem, "ridu");
  ridu.answer(861, "Ridu").answer(862, "RIDU");
  long icon = -1;
  HPIXMAPstruct* picture = nullptr;
  unsigned long info = 7;
  sGetIconOrBitmapForObject(14, &ridu, icon, picture, info);
  EXPECT_NE(picture, nullptr);
  EXPECT_EQ(icon, -1);
  EXPECT_EQ(info, 0u);
}

}  // namespace
