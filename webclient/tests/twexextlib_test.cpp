// Web component libraries as the framework loads them: the web grid bundle
// loaded once and shared, described by its control's events, properties
// and constants; a bundle that fails the web component test refused with
// its error; a missing bundle drawn as its placeholder; version texts.

#include <cairo.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/data/wirelist.h"
#include "platform/tests/tempdir.h"
#include "webclient/twexextlib.h"
#include "webclient/twexextobj.h"
#include "webclient/twexform.h"
#include "webclient/twexinst.h"

namespace {

// Takes web component libraries through the static manager from load to release, then calls a
// loaded bundle's entry directly, checks the path and version helpers and draws the placeholder of
// a missing bundle. The manager's folder and its libraries are shared by the whole process, so
// each fixture test starts from the web component folder and leaves the manager empty. Every
// getLib is matched by one freeLib on the same pointer, even when the load failed. The two tests
// after the fixture use no library: they take list functions from the call block's table and cast
// them to their real types.
class TwexExtLib : public ::testing::Test {
 protected:
  void SetUp() override { tTWEXextLibManager::setFolder(ZEMRA_WEB_COMPONENTS); }
  // Runs even when a failed ASSERT left the test before its freeLib calls, so the manager is
  // cleared here. That comes before the temporary folder is deleted, as a library may have been
  // loaded from it.
  void TearDown() override {
    tTWEXextLibManager::clear();
    tTWEXextLibManager::setFolder(std::string());
    if (!folder.empty()) std::filesystem::remove_all(folder);
  }
  // Set just by the test that copies a bundle; while it is empty, TearDown deletes nothing.
  std::string folder;
};

TEST_F(TwexExtLib, TheGridBundleLoadsOnceAndDescribesItsControl) {
  tTWEXextLib* lib = tTWEXextLibManager::getLib(nullptr, "webgrid");
  ASSERT_TRUE(lib->loaded()) << "status " << lib->status();
  EXPECT_FALSE(lib->rejected());
  EXPECT_EQ(tTWEXextLibManager::getLib(nullptr, "webgrid"), lib) << "a second object shares the load";
  EXPECT_EQ(lib->useCount, 2);
  // An ASSERT, because the next line takes element 0 and must not run on an empty list.
  ASSERT_EQ(lib->controls().size(), 1u) << "one control announced";
  const auto& grid = lib->controls()[0];
  EXPECT_EQ(grid.id, 1062);
  EXPECT_EQ(grid.name, "DataGrid");
  EXPECT_EQ(lib->getCtrlNum("DataGrid"), 1062);
  // The bundle announces the data grid alone, so this name gives 0, although the entry itself
  // answers for the string grid's id 1063.
  EXPECT_EQ(lib->getCtrlNum("StringGrid"), 0);
  EXPECT_EQ(grid.properties.size(), 7u + 39u) << "the standard rows, then the grid's own";
  EXPECT_EQ(lib->findPropertyOrMethod(1062, "$dateformat", false), 4016);
  EXPECT_EQ(lib->findPropertyOrMethod(1062, "$nosuch", false), 0);
  EXPECT_TRUE(grid.methods.empty());
  std::string name;
  ASSERT_TRUE(lib->getEventName(1062, 3, name));
  EXPECT_EQ(name, "evCellchanging") << "ev and the name's first letter in upper case";
  ASSERT_TRUE(lib->getParameterName(1062, 3, 6, name));
  EXPECT_EQ(name, "newrow");
  EXPECT_FALSE(lib->getParameterName(1062, 3, 7, name));
  ASSERT_TRUE(lib->getEventName(1062, 2, name));
  EXPECT_EQ(name, "evHeadingclick");

  // The count went to 2 above: this call brings it to 1 and the library stays, the next brings it
  // to 0. After that neither lib nor grid may be used.
  tTWEXextLibManager::freeLib(lib);
  EXPECT_EQ(tTWEXextLibManager::count(), 1u);
  tTWEXextLibManager::freeLib(lib);
  EXPECT_EQ(tTWEXextLibManager::count(), 0u) << "the last object lets the library go";
}

TEST_F(TwexExtLib, TheEntryAnswersByComponentIdAsItsTableSays) {
  tTWEXextLib* lib = tTWEXextLibManager::getLib(nullptr, "webgrid");
  ASSERT_TRUE(lib->loaded());
  // Sends one message with a fresh call block, so no answer carries over from the call before. The
  // component id is returned too because the entry can write it: -1 goes in with
  // kCompComponentInfo and 1062 comes back.
  const auto answer = [&](uint32_t message, int32_t compid, uintptr_t wParam, bool& gotList) {
    EXTCompInfo info(nullptr, nullptr, nullptr, compid);
    tTWEXextObj::fillCallBlock(info, nullptr, nullptr, compid);
    const intptr_t r = lib->call(nullptr, message, wParam, 0, &info);
    // Looked at before freeRecords, which may release the parameters; a message that answers no
    // list can leave them null.
    gotList = info.parms && info.parms->value && info.parms->value->gettype() == kList;
    lib->freeRecords(info);
    return std::pair{r, info.compid};
  };
  bool list = false;
  const auto component = answer(kCompComponentInfo, -1, 7, list);
  EXPECT_EQ(component.first, 129) << "any index";
  EXPECT_EQ(component.second, 1062);
  EXPECT_EQ(answer(kCompProperties, 1063, 0, list).first, 1);
  EXPECT_TRUE(list) << "the string grid's id has the property table";
  // Just the missing list matters here, so the result code is not checked.
  answer(kCompEvents, 1063, 0, list);
  EXPECT_FALSE(list) << "events only for the data grid";
  EXPECT_EQ(answer(kCompConstants, 0, 0, list).first, 1);
  EXPECT_TRUE(list) << "constants whatever the id";
  EXPECT_EQ(answer(kCompLoadFlags, -1, 0, list).first, 13);
  EXPECT_EQ(answer(kCompCanRun, -1, 0, list).first, 1);
  EXPECT_EQ(answer(kCompConstruct, 1063, 0, list).first, 1) << "answers, makes nothing";
  tTWEXextLibManager::freeLib(lib);
}

TEST_F(TwexExtLib, ADesktopComponentIsRefusedAndReportedOnce) {
  // The sample gauge answers no web component test.
  folder = maketempdir("twexextlib");
  // The copy gets the suffix the manager looks for, so the bundle is found and refused for what it
  // answers, not for being absent. A bundle is a folder tree, hence the recursive copy.
  std::filesystem::copy(std::string(ZEMRA_SAMPLE_COMPONENTS) + "/samplegauge.comp", folder + "/samplegauge.webclient",
                        std::filesystem::copy_options::recursive);
  tTWEXextLibManager::setFolder(folder);
  tTWEXinst inst("test");
  tTWEXextLib* lib = tTWEXextLibManager::getLib(&inst, "samplegauge");
  EXPECT_FALSE(lib->loaded());
  EXPECT_TRUE(lib->rejected());
  EXPECT_EQ(inst.resultCode(), kTWEXserverError);
  EXPECT_NE(inst.serverError().find("samplegauge"), std::string::npos) << inst.serverError();
  EXPECT_EQ(tTWEXextLibManager::getLib(&inst, "samplegauge"), lib) << "kept, not tried again";
  tTWEXextLibManager::freeLib(lib);
  // The second getLib counted as a use although the library was refused, so it takes two calls to
  // let it go.
  tTWEXextLibManager::freeLib(lib);
}

TEST_F(TwexExtLib, NamesThatLeaveTheFolderAreNoLibraries) {
  // An empty path is the refusal, for a parent step, a slash or no name at all.
  for (const char* name : {"../webgrid", "a/b", "..", ""})
    EXPECT_TRUE(tTWEXextLib::getPath(name, ".webclient").empty()) << name;
  EXPECT_EQ(tTWEXextLib::getPath("webgrid", ".webclient"), std::string(ZEMRA_WEB_COMPONENTS) + "/webgrid.webclient");
  // A refused name still yields an object, so callers test loaded() and not the pointer, and free
  // it as usual.
  tTWEXextLib* lib = tTWEXextLibManager::getLib(nullptr, "../webcomponents/webgrid");
  EXPECT_FALSE(lib->loaded());
  tTWEXextLibManager::freeLib(lib);
}

TEST_F(TwexExtLib, VersionTextsAreNormalised) {
  // "VER 2 13 %%TWEX_VER%% tail" loses its prefix and everything from the marker on, and the space
  // between the numbers becomes a dot: "2.13". Only a text empty from the start becomes "0.0"; one
  // that is just the marker ends up empty.
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"", "0.0"}, {"VER 1 0", "1.0"}, {"VER 2 13 %%TWEX_VER%% tail", "2.13"}, {"%%TWEX_VER%%", ""},
               {"  3 4  ", "3.4"}};
  for (const auto& c : cases) {
    std::string v = c.in;
    tTWEXextLib::stripToBasicVersion(v);
    EXPECT_EQ(v, c.out) << '"' << c.in << '"';
  }
  std::string version;
  // The path is given without the bundle's suffix, and 0 means the version was read.
  EXPECT_EQ(tTWEXextLib::readVersion(std::string(ZEMRA_WEB_COMPONENTS) + "/webgrid", version), 0);
  EXPECT_EQ(version, "1.0");
  EXPECT_NE(tTWEXextLib::readVersion(std::string(ZEMRA_WEB_COMPONENTS) + "/nosuch", version), 0);
}

TEST_F(TwexExtLib, AnObjectOfAMissingLibraryDrawsItsPlaceholder) {
  EXPECT_EQ(tTWEXextObj::placeholderText("", ""), "???::???");
  tTWEXform form(nullptr, 1);
  tTWEXobj obj;
  obj.form = &form;
  obj.left = 4;
  obj.top = 4;
  obj.width = 120;
  obj.height = 30;
  tTWEXextObj ext(&obj, "nosuchlib", "Gadget");
  EXPECT_FALSE(ext.loaded());
  fldval v;
  EXPECT_FALSE(ext.getProperty(1, v)) << "nothing answers";
  EXPECT_EQ(ext.construct(), 1);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 130, 40);
  cairo_t* cr = cairo_create(s);
  // A new image surface is all zero, which is black; without this white ground every pixel would
  // count as dark.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  ext.paint(cr);
  cairo_destroy(cr);
  // Cairo must finish its pending drawing before the pixels are read directly.
  cairo_surface_flush(s);
  // The frame's corner is dark and text was drawn inside it.
  const auto* px = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s));
  // Cairo gives the stride in bytes; at four bytes a pixel this makes it a step in pixels.
  const int stride = cairo_image_surface_get_stride(s) / 4;
  EXPECT_LT(px[4 * stride + 4] & 0xFF, 0x80u);
  int dark = 0;
  // The object covers x 4 to 124 and y 4 to 34, so this area lies inside the frame and counts
  // text, not the border.
  for (int y = 8; y < 30; ++y)
    for (int x = 8; x < 110; ++x) dark += (px[y * stride + x] & 0xFF) < 0x80;
  EXPECT_GT(dark, 20) << "the names are written";
  cairo_surface_destroy(s);
}

}  // namespace

// The list services a component gets: a handle on a pointer that is no
// live list holds nothing (every member answers its neutral result), and
// bytes that are no stored list still give an empty standard list.
TEST(TwexComponentLists, AHandleOnNoLiveListHoldsNothing) {
  EXTCompInfo info(nullptr, nullptr, nullptr, 0);
  tTWEXextObj::fillCallBlock(info, nullptr, nullptr, 0);
  auto construct = reinterpret_cast<extslot::QlistConstruct>(info.qlist[kQlistConstruct]);
  auto destruct = reinterpret_cast<extslot::QlistDestruct>(info.qlist[kQlistDestruct]);
  auto count = reinterpret_cast<extslot::QlistCount>(info.qlist[kQlistLineCnt]);
  ASSERT_TRUE(construct && destruct && count);

  lsttype* live = wire::newlist(1);
  wire::addrow(live, 7);
  wire::addrow(live, 8);
  lsttype* freed = wire::newlist(1);
  delete freed;
  int notAList = 0;
  const struct {
    const char* what;
    lsttype* list;
    bool handle;
  } cases[] = {{"a live list", live, true},
               {"a freed list", freed, false},
               {"memory that is no list", reinterpret_cast<lsttype*>(&notAList), false}};
  for (const auto& c : cases) {
    qlist* q = construct(c.list);
    EXPECT_EQ(q != nullptr, c.handle) << c.what;
    if (q) {
      EXPECT_EQ(count(q), 2) << c.what;
      destruct(q);
    }
  }
  // Null is not refused like the dead pointers above: it asks for a new list.
  qlist* fresh = construct(nullptr);
  ASSERT_NE(fresh, nullptr) << "no list asked for: a handle that makes its own";
  destruct(fresh);
  // Destroying the handle left the list with its maker, so it is deleted here, once.
  delete live;
}

TEST(TwexComponentLists, BytesThatAreNoListGiveAnEmptyStandardList) {
  EXTCompInfo info(nullptr, nullptr, nullptr, 0);
  tTWEXextObj::fillCallBlock(info, nullptr, nullptr, 0);
  auto fromBytes = reinterpret_cast<extslot::QlistConstruct2>(info.qlist[kQlistConstruct2]);
  auto destruct = reinterpret_cast<extslot::QlistDestruct>(info.qlist[kQlistDestruct]);
  ASSERT_TRUE(fromBytes && destruct);

  lsttype* source = wire::newlist(1);
  wire::addrow(source, 42);
  // todisk is told no buffer size, so the length is asked first, with the same argument 0.
  std::vector<uint8_t> stored(static_cast<size_t>(source->getdisklen(0)));
  source->todisk(stored.data(), 0);
  delete source;
  std::vector<uint8_t> damaged(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(stored.size() / 2));
  uint8_t junk[] = {0xff, 0x00, 0x13, 0x7f, 0x01};
  const struct {
    const char* what;
    uint8_t* data;
    int32_t length;
    bool fails;
    int32_t lines;
  } cases[] = {{"a stored list", stored.data(), static_cast<int32_t>(stored.size()), false, 1},
               {"half of one", damaged.data(), static_cast<int32_t>(damaged.size()), true, 0},
               {"bytes of nothing", junk, static_cast<int32_t>(sizeof junk), true, 0},
               {"no bytes", nullptr, 0, true, 0}};
  for (const auto& c : cases) {
    // Reset for each case, so an error cannot carry over to the next.
    int16_t error = 0;
    qlist* q = fromBytes(c.data, c.length, &error);
    ASSERT_NE(q, nullptr) << c.what;
    EXPECT_EQ(error != 0, c.fails) << c.what << ": " << error;
    lsttype* made = q->getlist();
    ASSERT_NE(made, nullptr) << c.what << ": a list in every case";
    EXPECT_EQ(made->getltyp(), listVariable) << c.what;
    // A damaged list keeps no rows read before the break: half of the one-row list gives 0 lines,
    // not 1.
    EXPECT_EQ(made->linecnt(), c.lines) << c.what;
    *q = qnil;  // the list made goes with its handle
    // Comes last, since the assignment above still needs the handle to let its list go.
    destruct(q);
  }
}
