// What the documentation says of an item's members: which are standard
// for the item, which a page lists in each property mode, the notes of
// built-in-only objects, the catalogue's italic markers; and the links of
// a class's page to the pages of its instances.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/tests/rootfixture.h"
#include "core/data/qlist.h"
#include "core/iface/itemkinds.h"
#include "core/text/csetclass.h"
#include "engine/notation/attnums.h"
#include "fields/fieldicons.h"
#include "fields/propinfo.h"
#include "ide/proptable.h"
#include "ide/docfolders.h"
#include "ide/docitems.h"
#include "ide/classbrowserlib.h"
#include "ide/docmembers.h"
#include "ide/docnotation.h"
#include "ide/docpicture.h"
#include "ide/docstate.h"
#include "ide/docwriter.h"
#include "ide/tests/docfakeitem.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/inherit.h"
#include "library/classdir.h"
#include "library/tests/libfixture.h"
#include "library/tqiappfmt.h"
#include "library/tqiappfmtobj.h"
#include "platform/pixmap.h"
#include "platform/textdraw.h"
#include "platform/wndtheme.h"
#include "platform/pngglue.h"
#include "platform/tests/tempdir.h"
#include "server/rform.h"
#include "server/rtask.h"
#include "server/tqiremoteformopen.h"

namespace {

namespace fs = std::filesystem;

class DocMembers : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(csetclass::initialise(), 0);
    attnums::initialise();
    saved = dgstate();
  }
  void TearDown() override { dgstate() = saved; }
  DGstate saved;
};

TEST_F(DocMembers, TheItemDecidesWhetherAGroupMemberIsStandard) {
  constexpr short kFirst = 42, kNext = 47, kFindIdent = 53, kCount = 45;
  constexpr int32_t kTreeListType = 20, kEditType = 1;
  fakemember sampleList(itemkinds::kVarItem, dgres(16747));
  fakemember sampleRow(itemkinds::kVarItem, dgres(16748));
  fakemember other(itemkinds::kVarItem, "orders");
  fakemember column(itemkinds::kListcolItem, "col");
  fakemember tree(itemkinds::kWndopenobjItem, "tree", kTreeListType);
  fakemember edit(itemkinds::kWndopenobjItem, "edit", kEditType);
  fakemember node(itemkinds::kTreeNodeItem, "node");
  struct {
    tqitemref* item;
    short attribute;
    int kind;
  } cases[] = {
      {&sampleList, kNext, 0}, {&sampleRow, kNext, 0}, {&other, kNext, 1},     {&sampleList, kFirst, 0},
      {&other, kFirst, 1},     {&node, kFirst, 0},     {&tree, kFirst, 0},      {&edit, kFirst, 1},
      {&column, kFindIdent, 0}, {&tree, kFindIdent, 0}, {&edit, kFindIdent, 1}, {&sampleList, kCount, 1},
      // Standard properties and methods whatever the item; others never.
      {&column, 25, 1},        {&tree, 327, 1},        {&edit, 500, 0},
  };
  for (const auto& c : cases) {
    bool method = true;
    EXPECT_EQ(sGetAnumType(c.item, c.attribute, nullptr, false, method), c.kind)
        << c.attribute << " of kind " << static_cast<int>(c.item->kind());
    EXPECT_FALSE(method);
  }
  // A component's member without its object, and any member while a
  // standard page is written, is not standard.
  bool method = false;
  EXPECT_EQ(sGetAnumType(&other, -10005, nullptr, false, method), 0);
  dgstate().buildingStandardPage = 1;
  EXPECT_EQ(sGetAnumType(&other, 25, nullptr, false, method), 0);
}

TEST_F(DocMembers, BuiltInOnlyObjectsHaveTheirNoteAndListNoComponentMembers) {
  fakemember activex(itemkinds::kAppfmtobjItem, "ActiveX");
  fakemember bean(itemkinds::kWndopenobjItem, "Java Bean");
  fakemember variable(itemkinds::kVarItem, "ActiveX");
  fakemember lower(itemkinds::kAppfmtobjItem, "activex");
  EXPECT_EQ(sCheckBuiltinOnly(&activex), 16777);
  EXPECT_EQ(sCheckBuiltinOnly(&bean), 16776);
  EXPECT_EQ(sCheckBuiltinOnly(&variable), 0);
  EXPECT_EQ(sCheckBuiltinOnly(&lower), 0);
  EXPECT_EQ(sCheckBuiltinOnly(nullptr), 0);
  // The note heads the object's properties table.
  const fs::path folder = maketempdir("docmembers-");
  DGfile f;
  ASSERT_TRUE(sCreateHTMLfile(f, (folder / "p.htm").string(), "p", "p", false));
  sOutputProperties(f, activex.kind(), {401}, nullptr, 0, 0, &activex, 0);
  f.close();
  std::ifstream in(folder / "p.htm");
  std::ostringstream page;
  page << in.rdbuf();
  EXPECT_NE(page.str().find("only its built-in members"), std::string::npos) << page.str();
  fs::remove_all(folder);
}

TEST_F(DocMembers, ThePropertyModeAndTheItemChooseWhatIsListed) {
  // An ordinary property shows in the three modes; a design object (mode
  // 1) leaves out what only an open object has (the current field, a
  // printing report's section), an open object (mode 2) what only a
  // design has (the design lock); no other mode lists anything, and a
  // standard page lists its members whatever the mode.
  const std::vector<short> table{401, 402};
  for (int mode : {0, 1, 2}) EXPECT_EQ(sPropertiesOf(table, nullptr, mode), table) << mode;
  const std::vector<short> mixed{401, 505, 782, 723};
  EXPECT_EQ(sPropertiesOf(mixed, nullptr, 0), mixed);
  EXPECT_EQ(sPropertiesOf(mixed, nullptr, 1), (std::vector<short>{401, 723}));
  EXPECT_EQ(sPropertiesOf(mixed, nullptr, 2), (std::vector<short>{401, 505, 782}));
  EXPECT_TRUE(sPropertiesOf(table, nullptr, 3).empty());
  EXPECT_EQ(sCountProperties(nullptr, table, 3), 0);
  EXPECT_EQ(sCountMethods(nullptr, {327, 401}, 0), 1);
  dgstate().buildingStandardPage = 1;
  EXPECT_EQ(sPropertiesOf(table, nullptr, 3), table);
  EXPECT_EQ(sPropertiesOf(mixed, nullptr, 1), mixed);
  dgstate().buildingStandardPage = 0;
  // The events are never listed for an open window's field or a toolbar
  // instance's object; a list column's instance properties need a list.
  fakemember field(itemkinds::kWndopenobjItem, "f");
  fakemember tool(itemkinds::kToolgroupinstobjItem, "t");
  fakemember design(itemkinds::kAppfmtobjItem, "d");
  fakemember column(itemkinds::kListcolItem, "c");
  EXPECT_FALSE(sCanAddProp(&field, 956));
  EXPECT_FALSE(sCanAddProp(&tool, 956));
  EXPECT_TRUE(sCanAddProp(&design, 956));
  EXPECT_FALSE(sCanAddProp(&column, 911));
  EXPECT_TRUE(sCanAddProp(&column, 25));
  EXPECT_FALSE(sCanAddProp(&design, 1016));
  // The page's mode by the item it documents.
  EXPECT_EQ(sPropertyModeOf(itemkinds::kAppfmtobjItem), 1);
  EXPECT_EQ(sPropertyModeOf(itemkinds::kWndopenobjItem), 2);
  EXPECT_EQ(sPropertyModeOf(itemkinds::kAppfileItem), 0);
}

TEST_F(DocMembers, CatalogueTextsLoseTheirItalicMarkers) {
  struct {
    std::string in, out;
  } cases[] = {{"<i>a and <i>b<e> more<e> end", "a and b. more<e> end"},
               {"plain", "plain"},
               {"<e>", "."},
               {"<i><i>", ""}};
  for (const auto& c : cases) {
    std::string text = c.in;
    gRemoveItalicMarkers(text);
    EXPECT_EQ(text, c.out) << c.in;
  }
}

TEST_F(DocMembers, ACommonFamilyStartsFromItsOwnText) {
  EXPECT_EQ(sMakeCommonParentNotationText(153), dgres(16788) + "~" + sGetAnumText(153));
  EXPECT_EQ(sMakeCommonParentNotationText(153).substr(0, 7), "common~");
}

// A library with a window, a schema and an object class, for the links of
// a class's page and of its objects' pages.
class DocEquivalentLinks : public libtest::libenginefx {
 protected:
  void SetUp() override {
    libtest::libenginefx::SetUp();
    ASSERT_EQ(csetclass::initialise(), 0);
    attnums::initialise();
    saved = dgstate();
    dgstate().root = "root";
    dgstate().forBook = 0;
    lib = make("LIB.lbs");
    ASSERT_TRUE(lib && lib->isopen());
    folder = maketempdir("doclinks-");
  }
  void TearDown() override {
    fs::remove_all(folder);
    dgstate() = saved;
    if (lib) lib->close();
    lib.reset();
    libtest::libenginefx::TearDown();
  }
  fmtref addclass(const std::string& name, fmtty type) {
    classdir dir(lib.get());
    int32_t n = 0;
    EXPECT_EQ(dir.insert(str255(name.c_str(), kCsetNative), type, n), 0);
    return fmtref{lib.get(), n};
  }
  // The paragraph written for the class's item.
  std::string linkof(const std::string& name, fmtty type, long depth, const std::string& path, bool queries = false) {
    const fmtref cls = addclass(name, type);
    std::unique_ptr<tqitemref> item(tqiAppfmt::make(classloc(cls.app, cls.cls), cls, type, nullptr, 0));
    EXPECT_NE(item, nullptr);
    if (!item) return {};
    DGfile f;
    EXPECT_TRUE(sCreateHTMLfile(f, (folder / (name + ".htm")).string(), name, name, false));
    const int64_t from = f.pos();
    sOutputEquivalentObjectLink(f, depth, item.get(), path, false, queries);
    const std::string page = f.path();
    f.close();
    std::ifstream in(page, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str().substr(static_cast<size_t>(from));
  }
  DGstate saved;
  std::unique_ptr<tqappfileStd> lib;
  fs::path folder;
};

TEST_F(DocEquivalentLinks, AClassLinksToTheGroupOfItsInstances) {
  // A window class: the page of the open windows of its name.
  std::string instances;
  ASSERT_TRUE(sGetInstanceLinkForClass(instances, "../../", kFmtWindow, "wOrders"));
  const std::string window = linkof("wOrders", kFmtWindow, 2, "$root.$libs.LIB.$windows.wOrders");
  EXPECT_NE(window.find("<a href=\"" + dglower(instances) + "\">" + dgres(16782) + "</a>"), std::string::npos)
      << window;
  EXPECT_EQ(instances.substr(0, 11), "../../root/");
  // A schema: the generic sample row's page.
  const std::string schema = linkof("sOrders", kFmtSchema, 1, "$root.$libs.LIB.$schemas.sOrders");
  EXPECT_NE(schema.find("href=\"../generic/sample_row.htm\""), std::string::npos) << schema;
  // An object class has no instances page: no paragraph at all.
  EXPECT_EQ(linkof("oOrders", kFmtObject, 1, "$root.$libs.LIB.$objects.oOrders"), "");
  // In book mode nothing is linked.
  dgstate().forBook = 1;
  EXPECT_EQ(linkof("wOther", kFmtWindow, 1, "$root.$libs.LIB.$windows.wOther"), "");
}

TEST_F(DocEquivalentLinks, TheSampleRowsPageLinksToTheClassesRowsComeFrom) {
  const std::string page = linkof("x", kFmtObject, 1, dgres(16750), true);
  EXPECT_NE(page.find(dgres(16785)), std::string::npos) << page;
  for (const char* target : {"../../root/libs/lib/queries/query.htm", "../../root/libs/lib/schemas/schema.htm",
                             "../../root/libs/lib/tables/table.htm"})
    EXPECT_NE(page.find(std::string("href=\"") + target + "\""), std::string::npos) << target << page;
}

// A page's picture: the icon of a class's kind, on white, one pixel
// larger than the icon, as a PNG beside the page; an item without an icon
// has none.
// The program's pictures as a test sees them: the icon of one id is a
// red square filling the place it is drawn in; no other id draws.
class redicon : public GDIpictureDrawer {
 public:
  explicit redicon(int32_t id) : mId(id) {}
  bool drawIcon(HDCstruct*, int32_t, qrect&, bool, bool) override { return false; }
  void drawPicture(HDCstruct*, int32_t, qrect&, int32_t, int32_t, bool, bool, tqappfile*, uchar*) override {}
  void drawIconState(HDCstruct* dc, int32_t id, const qrect& rect, int32_t, bool, int32_t, int32_t,
                     tqappfile*) override {
    if (id == mId) theme::fill(dc, rect, 0xC00000);
    places.push_back(rect);
  }
  std::vector<qrect> places;

 private:
  int32_t mId;
};

TEST_F(DocEquivalentLinks, AClassPageShowsItsKindsIcon) {
  redicon icons(cbrtypes::icon(kFmtWindow));
  GDIpictureDrawer* const before = GDIsetPictureDrawer(&icons);
  struct restore {
    GDIpictureDrawer* before;
    ~restore() { GDIsetPictureDrawer(before); }
  } keep{before};
  const fmtref cls = addclass("wPicture", kFmtWindow);
  std::unique_ptr<tqitemref> item(tqiAppfmt::make(classloc(cls.app, cls.cls), cls, kFmtWindow, nullptr, 0));
  ASSERT_NE(item, nullptr);
  bool large = false;
  EXPECT_EQ(sPageIconId(item.get(), large), cbrtypes::icon(kFmtWindow));
  EXPECT_TRUE(large);
  ASSERT_NE(cbrtypes::icon(kFmtWindow), 0);
  const std::string page = (folder / "wPicture.htm").string();
  EXPECT_EQ(sWritePagePicture(item.get(), page), "wpicture.png");
  std::ifstream in(folder / "wpicture.png", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 8u);
  int32_t width = 0, height = 0, depth = 0;
  ASSERT_TRUE(gPngToHPIXMAP(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), nullptr, &width, &height,
                            &depth, false));
  EXPECT_EQ(width, 33);
  EXPECT_EQ(height, 33);
  HPIXMAP pm = GDIcreateHPIXMAP(width, height, 32);
  ASSERT_TRUE(gPngToHPIXMAP(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), pm, &width, &height,
                            &depth, true));
  // The icon in its 32 pixels, the pixel beyond it white.
  EXPECT_EQ(GDIpixelColour(*pm, 0, 0) & 0xFFFFFF, 0xC00000u);
  EXPECT_EQ(GDIpixelColour(*pm, 31, 31) & 0xFFFFFF, 0xC00000u);
  EXPECT_EQ(GDIpixelColour(*pm, 32, 32) & 0xFFFFFF, 0xFFFFFFu);
  GDIdeleteHPIXMAP(pm);
  ASSERT_FALSE(icons.places.empty());
  EXPECT_EQ(icons.places.back().bottom - icons.places.back().top, 31);
  // An icon the program's pictures do not draw leaves the page without.
  const fmtref report = addclass("rPicture", kFmtReport);
  std::unique_ptr<tqitemref> other(tqiAppfmt::make(classloc(report.app, report.cls), report, kFmtReport, nullptr, 0));
  EXPECT_EQ(sWritePagePicture(other.get(), (folder / "rPicture.htm").string()), "");
  EXPECT_FALSE(fs::exists(folder / "rpicture.png"));
  // A variable's page has no picture.
  fakemember variable(itemkinds::kVarItem, "v");
  EXPECT_EQ(sPageIconId(&variable, large), 0);
  EXPECT_EQ(sWritePagePicture(&variable, (folder / "v.htm").string()), "");
  EXPECT_FALSE(fs::exists(folder / "v.png"));
}

// A field's, a tool's, a class's or a variable's type property lists the
// constant its current value equals; a variable's type only the object
// type outside the common pages; the field type none on a standard page.
TEST_F(DocMembers, APropertyListsTheConstantItsValueEquals) {
  fakemember field(itemkinds::kWndopenobjItem, "f", 3);
  fakemember design(16, "d", 1);
  fakemember tool(itemkinds::kToolgroupinstobjItem, "t", 2);
  fakemember library(itemkinds::kAppfileItem, "l", 3);
  fakemember object(itemkinds::kVarItem, "o");
  object.answer(4, "37");
  fakemember row(itemkinds::kVarItem, "r");
  row.answer(4, "229");
  const std::string none;
  struct {
    tqitemref* item;
    short attribute;
    long commonPage;
    std::string constant;  // empty: no list
  } cases[] = {
      {&field, 441, 0, "kPushButton"}, {&design, 441, 0, "kCheckbox"}, {&tool, 441, 0, "kToolButton"},
      {&library, 441, 0, none},        {&object, 4, 0, "kObject"},     {&row, 4, 0, none},
      {&row, 4, 16789, "kRow"},        {&field, 4, 0, none},
  };
  for (const auto& c : cases) {
    const auto list = sPropertyValueList(c.item, c.attribute, c.commonPage);
    if (c.constant.empty()) {
      EXPECT_EQ(list, nullptr) << c.attribute << " " << c.commonPage;
      continue;
    }
    ASSERT_NE(list, nullptr) << c.constant;
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ(list->front().name, c.constant);
  }
  dgstate().buildingStandardPage = 1;
  EXPECT_EQ(sPropertyValueList(&field, 441, 0), nullptr);
  dgstate().buildingStandardPage = 0;
}

// A data slot's page shows the system slot's picture for the file's own
// slots, the user slot's for the others.
TEST_F(DocMembers, ADataSlotsPictureSaysWhetherItIsASystemSlot) {
  struct row {
    const char* system;
    long icon;
  } rows[] = {{"YES", 1660}, {"NO", 1661}, {nullptr, 1661}};
  for (const row& r : rows) {
    fakemember slot(itemkinds::kDataslotItem, "slot");
    if (r.system) slot.answer(190, r.system);
    bool large = false;
    EXPECT_EQ(sPageIconId(&slot, large), r.icon) << (r.system ? r.system : "unanswered");
    EXPECT_TRUE(large);
  }
}

// A tool's page shows the icon of the field its type looks like; a type
// outside the table has none.
TEST_F(DocMembers, AToolsPictureIsTheIconOfTheFieldItsTypeLooksLike) {
  struct row {
    itemtype kind;
    int32_t value;  // the type plus one
    int32_t fieldType;  // -1: no icon
  } rows[] = {{74, 2, 3}, {72, 3, 1}, {74, 1, 70}, {74, 7, 8}, {72, 11, 32}, {74, 14, -1}, {74, 0, -1}};
  for (const row& r : rows) {
    fakemember tool(r.kind, "t", r.value);
    bool large = true;
    const long icon = sPageIconId(&tool, large);
    if (r.fieldType < 0) {
      EXPECT_EQ(icon, 0) << r.value;
      continue;
    }
    EXPECT_EQ(icon, ICNfieldIconId(r.fieldType)) << r.value;
    EXPECT_NE(icon, 0) << r.value;
    EXPECT_FALSE(large);
  }
}

// The walk of an item's own attributes tries its table and then 106; a
// standard page only 106; a report instance leaves out the section and
// object being printed, a separator tool its methods.
TEST_F(DocMembers, TheWalkTriesTheTableThen106LessWhatTheKindLeavesOut) {
  using shorts = std::vector<short>;
  fakemember plain(itemkinds::kAppfmtItem, "c");
  fakemember report(itemkinds::kRepinstItem, "r");
  fakemember separator(itemkinds::kToolgroupinstobjItem, "s", 1);
  fakemember button(itemkinds::kToolgroupinstobjItem, "b", 2);
  fakemember designSeparator(72, "d", 1);
  struct row {
    tqitemref* item;
    shorts table, walked;
  } rows[] = {
      {&plain, {151, 300}, {151, 300, 106}},
      {&plain, {106, 200}, {106, 200}},
      {&report, {782, 783, 784}, {784, 106}},
      {&plain, {782, 783}, {782, 783, 106}},
      {&separator, {153, 401}, {401, 106}},
      {&designSeparator, {153}, {106}},
      {&button, {153, 401}, {153, 401, 106}},
  };
  for (size_t i = 0; i < std::size(rows); i++)
    EXPECT_EQ(dgwalkattributes(rows[i].item, rows[i].table), rows[i].walked) << i;
  dgstate().buildingStandardPage = 1;
  EXPECT_EQ(dgwalkattributes(&plain, {151, 300}), shorts{106});
  dgstate().buildingStandardPage = 0;
}

// A file class's data head is documented by its mode, its file and its
// slot alone, and its page has no pages below it.
TEST_F(DocEquivalentLinks, AFileClassesDataHeadListsItsThreeProperties) {
  constexpr short kAnumFileData = 148;
  const fmtref cls = addclass("fOrders", kFmtFile);
  const locptype at = classloc(cls.app, cls.cls);
  std::unique_ptr<tqitemref> item(tqiAppfmt::make(at, cls, kFmtFile, nullptr, 0));
  ASSERT_NE(item, nullptr);
  std::unique_ptr<tqitemref> head(item->dup(nullptr)->makeattitem(at, kAnumFileData, 0));
  ASSERT_NE(head, nullptr);
  ASSERT_EQ(head->kind(), itemkinds::kFiledataheadItem);
  const fs::path notation = folder / "notation";
  fs::create_directories(notation);
  std::string path = "$root.$libs.LIB.$fileclasses.fOrders", file;
  DGparentFiles parents;
  ASSERT_TRUE(sWriteHtmlFileForItem(0, 0, path, kAnumFileData, head.get(), item.get(), 0, notation.string(), parents,
                                    nullptr, &file));
  std::ifstream in(file, std::ios::binary);
  const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const char* row : {"<td>$filemode</td>", "<td>$defaultdata</td>", "<td>$dataslot</td>"})
    EXPECT_NE(page.find(row), std::string::npos) << row << page;
  size_t rows = 0;
  const size_t table = page.find("<a name=\"properties\">"), end = page.find("</table>", table);
  for (size_t at = page.find("<tr>", table); at != std::string::npos && at < end; at = page.find("<tr>", at + 1)) rows++;
  EXPECT_EQ(rows, 3u);
  // No page below the data head's: its folder stays empty or absent.
  const fs::path below = fs::path(file).replace_extension("");
  EXPECT_TRUE(!fs::exists(below) || fs::is_empty(below));
}

// The events of a class's field are listed as a property only for the
// classes a designer makes: never for a plain window class's field, always
// for a field of a class of another kind.
TEST_F(DocEquivalentLinks, AClassFieldsEventsNeedADesignerClass) {
  constexpr short kEvents = 956;
  for (const auto& [type, listed] : {std::pair{kFmtWindow, false}, std::pair{kFmtObject, true}}) {
    const fmtref cls = addclass("c" + std::to_string(type), type);
    tqitemref* owner = tqiAppfmt::make(classloc(cls.app, cls.cls), cls, type, nullptr, 0);
    ASSERT_NE(owner, nullptr);
    fakemember field(itemkinds::kAppfmtobjItem, "f", -1, {}, owner);
    EXPECT_EQ(sCanAddProp(&field, kEvents), listed) << type;
    EXPECT_TRUE(sCanAddProp(&field, 401)) << type;
    EXPECT_TRUE(sCanAddProp(owner, kEvents)) << "the class itself";
  }
}

// A page lists the events of what its item stands for unless it documents
// a design object: a window class and a remote task class list theirs, a
// report class none; a window class's field lists its field's events only
// on a page of an open object's mode, never in design; a stand-in item
// lists its own codes by their constants, those without one left out.
TEST_F(DocEquivalentLinks, APageListsEventsUnlessItDocumentsADesignObject) {
  const auto eventsof = [](tqitemref* item, int mode) {
    qlist events;
    sPageEvents(item, mode, locptype(), events);
    fldval held;
    held.setlist(events.getlist(), 1, 0);
    std::vector<std::string> names;
    for (int32_t line = 1; line <= events.linecnt(); ++line) {
      fldval name;
      events.getcval(line, 1, kCharacter, 0, name);
      str255 text;
      name.getchar(text, 0);
      text.convcset(kCsetPlatform);
      names.emplace_back(text.view());
    }
    return names;
  };
  const auto has = [](const std::vector<std::string>& names, const char* name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  };
  const struct {
    fmtty type;
    const char* event;
  } classes[] = {{kFmtWindow, "kEvClose"}, {kFmtRemoteTask, "kEvRejected"}, {kFmtReport, nullptr}};
  for (const auto& c : classes) {
    SCOPED_TRACE(static_cast<int>(c.type));
    const fmtref cls = addclass("k" + std::to_string(c.type), c.type);
    std::unique_ptr<tqitemref> item(tqiAppfmt::make(classloc(cls.app, cls.cls), cls, c.type, nullptr, 0));
    ASSERT_NE(item, nullptr);
    const std::vector<std::string> names = eventsof(item.get(), sPropertyModeOf(item->kind()));
    if (c.event == nullptr) EXPECT_TRUE(names.empty());
    else EXPECT_TRUE(has(names, c.event));
  }
  // A window class's entry field.
  const fmtref window = addclass("withfield", kFmtWindow);
  {
    classholder held(window);
    ASSERT_NE(held.get(), nullptr);
    held->getfldcrb(1, 1);
    held->setfldname(1, str255("entry", kCsetNative));
    held->setfldident(1, 101);
    held->setalt(kFmtColFields);
    ASSERT_EQ(lib->save(window.cls, nullptr), 0);
  }
  std::unique_ptr<tqitemref> field(
      tqiAppfmtobj::make(classloc(window.app, window.cls), window, kFmtWindow, 1, 0, nullptr, 0));
  ASSERT_NE(field, nullptr);
  EXPECT_TRUE(eventsof(field.get(), sPropertyModeOf(field->kind())).empty()) << "a design object";
  EXPECT_TRUE(has(eventsof(field.get(), 2), "kEvAfter")) << "as an open object";
  // A stand-in's own codes: a click, and a code no constant names.
  static fccode codes[] = {5, 44, 0};
  std::unique_ptr<tqiDocgen> standin(tqiDocgen::make(str255("general", kCsetNative), nullptr, codes, nullptr, 0));
  EXPECT_EQ(eventsof(standin.get(), 2), (std::vector<std::string>{"kEvClick"}));
}

}  // namespace

// An open remote form that names one of its fields is documented as that
// field, an object of the form's class, in the instance's property mode;
// its methods table carries the remote form object's note when it lists
// more than one method. The form itself keeps its own item.
class DocRemoteFormObject : public roottest::rootfx {
 protected:
  void SetUp() override {
    rootfx::SetUp();
    saved = dgstate();
    ASSERT_EQ(classdir(host.get()).insert(str255("rtDoc", kCsetNative), kFmtRemoteTask, rt), 0);
    ASSERT_EQ(classdir(host.get()).insert(str255("rfDoc", kCsetNative), kFmtRemoteForm, fa), 0);
    folder = maketempdir("docremote-");
  }
  void TearDown() override {
    if (task && superinst::isvalid(task, taskid)) task->close(1, 0, 0);
    dgstate() = saved;
    fs::remove_all(folder);
    rootfx::TearDown();
  }
  std::string methodstable(tqitemref* item, const std::vector<short>& methods) {
    const std::string path = folder + "/m" + std::to_string(n++) + ".htm";
    DGfile f;
    EXPECT_EQ(f.create(path), 0);
    sOutputMethods(f, item->kind(), methods, nullptr, 0, 0, item, sPropertyModeOf(item->kind()));
    f.close();
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  int32_t rt = 0, fa = 0, taskid = 0, n = 0;
  rtaskinst* task = nullptr;
  DGstate saved;
  std::string folder;
};

TEST_F(DocRemoteFormObject, AFieldOfAnOpenFormIsDocumentedAsAnObjectOfItsClass) {
  short field = 0;
  {
    classholder cls(fmtref{host.get(), fa});
    ASSERT_NE(cls.get(), nullptr);
    field = cls->insertfld(0);
    ASSERT_GT(field, 0);
    cls->setfldname(field, str255("fName", kCsetNative));
    ASSERT_EQ(tqappfileStd::openstore(host.get())->save(fa, nullptr), 0);
  }
  ASSERT_EQ(rtaskinst::open(nullptr, fmtref{host.get(), rt}, nullptr, &task, nullptr, 0, 0, 0), 0);
  taskid = task->ident();
  rforminst* form = nullptr;
  ASSERT_EQ(rforminst::open(task, fmtref{host.get(), fa}, nullptr, form, nullptr), 0);
  ASSERT_NE(form, nullptr);
  locptype loc;
  loc.setfref(host.get(), 0);
  std::unique_ptr<tqitemref> open(tqiRemoteFormopen::make(form, nullptr, 0, field));
  std::unique_ptr<tqitemref> whole(tqiRemoteFormopen::make(form, nullptr, 0, 0));
  ASSERT_EQ(open->kind(), itemkinds::kRemoteFormopenItem);
  EXPECT_EQ(sRemoteFormObjectItem(whole.get(), loc), nullptr);
  std::unique_ptr<tqitemref> page = sRemoteFormObjectItem(open.get(), loc);
  ASSERT_NE(page, nullptr);
  auto* object = dynamic_cast<tqiAppfmtobj*>(page.get());
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->fref().cls, fa);
  EXPECT_EQ(page->kind(), itemkinds::kAppfmtobjItem);
  EXPECT_EQ(sPropertyModeOf(page->kind()), 1);
  const std::string note = dgres(16733);
  ASSERT_FALSE(note.empty());
  EXPECT_EQ(methodstable(page.get(), {327, 323}).find(note), std::string::npos);
  dgstate().remoteFormObject = 1;
  EXPECT_EQ(sPropertyModeOf(page->kind()), 2);
  EXPECT_NE(methodstable(page.get(), {327, 323}).find(note), std::string::npos);
  EXPECT_EQ(methodstable(page.get(), {327}).find(note), std::string::npos) << "one method: no note";
}
