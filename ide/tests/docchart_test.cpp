// The documentation of chart objects: a page item named "Graph Control"
// takes its table from the live chart of the first open window (its
// property levels set to all of them first), report objects the report
// component's standard table with the chart's own properties after it,
// and with no window holding a chart the table is empty.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "engine/notation/attcodes.h"
#include "fields/tqfextcomp.h"
#include "ide/docchart.h"
#include "ide/docitems.h"
#include "ide/docmembers.h"
#include "ide/docnotation.h"
#include "ide/docstate.h"
#include "library/classdir.h"
#include "library/convrecords.h"
#include "library/tqiappfmtobj.h"
#include "plugins/compmanager.h"
#include "plugins/extobj.h"
#include "plugins/tests/compfield.h"
#include "plugins/tests/componentfolder.h"
#include "windows/tests/windowsfx.h"
#include "windows/tqiwndopenobj.h"

namespace {

constexpr short kChart = 5, kOther = 6, kTold = 7;
const char* const kName = "Graph Control";

class DocChart : public windowstest::fieldsfx {
 protected:
  void SetUp() override {
    folder = std::make_unique<plugintest::componentfolder>(
        std::vector<std::pair<const char*, const char*>>{{ZEMRA_SAMPLE_COMPONENTS, "graph.comp"},
                                                         {ZEMRA_TEST_COMPONENTS, "builton.comp"}});
    fieldsfx::SetUp();
    saved = dgstate();
    addvar(host.get(), win, 121, "lv", kList);
    const auto chart = [](crbtype* record) { plugintest::componentrecord(record, 120, 80, "Graph", kName); };
    addfield(kChart, kName, "lv", 0, 0, tqfBaseExtcomp::kFieldType, 0, 0, chart);
    addfield(kOther, "other", "lv", 0, 0, tqfBaseExtcomp::kFieldType, 0, 0, chart);
    addfield(kTold, "Graph2", nullptr, 0, 0, tqfBaseExtcomp::kFieldType, 0, 0, [](crbtype* record) {
      plugintest::componentrecord(record, 60, 40, "Builton", "PlainData");
    });
    ASSERT_EQ(classdir(host.get()).insert(str255("Rep", kCsetNative), kFmtReport, rep), 0);
    addfieldin(*host, 1, kName, nullptr, 0, rep);
  }
  void TearDown() override {
    if (window) run("set s to $root.$windows.w1.$close()");
    dgstate() = saved;
    fieldsfx::TearDown();
    folder.reset();
  }
  locptype at() const {
    locptype loc;
    loc.setfref(host.get(), 0);
    return loc;
  }
  // Object n of class cls of type type as a class object item.
  std::unique_ptr<tqitemref> classobject(int32_t cls, fmtty type, short n) {
    return std::unique_ptr<tqitemref>(tqiAppfmtobj::make(at(), fmtref{host.get(), cls}, type, n, 0, nullptr, 0));
  }
  // The chart's property levels, and the attribute number of that
  // property (minus its line of the library's component list).
  double levels() { return run("set n to $root.$windows.w1.$objs.$findname('Graph Control').$proplevels").n; }
  static short levelsattribute() {
    EXTCompItem* lib = gEXTCompManager->find("Graph", 1, 0, 0);
    int32_t id = 0;
    if (lib == nullptr || !lib->getCompId(kName, id)) return 0;
    EXTCompElement* e = lib->findElementList(id, 0, 1);
    return e ? static_cast<short>(-e->first(0)) : static_cast<short>(0);
  }

  std::unique_ptr<plugintest::componentfolder> folder;
  tqfWndopen* window = nullptr;
  int32_t rep = 0;
  DGstate saved;
};

// The objects of the chart's name, of any of the four kinds, are chart
// items; another name is not.
TEST_F(DocChart, AChartItemIsAnObjectOfTheChartsName) {
  window = open("w1");
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(sIsChartPageItem(classobject(win, kFmtWindow, kChart).get(), at()));
  EXPECT_TRUE(sIsChartPageItem(classobject(rep, kFmtReport, 1).get(), at()));
  EXPECT_FALSE(sIsChartPageItem(classobject(win, kFmtWindow, kOther).get(), at()));
  std::unique_ptr<tqitemref> open(
      tqiWndopenobj::make(at(), window, nullptr, window->fldfromnum(kChart), nullptr, 0));
  ASSERT_NE(open, nullptr);
  EXPECT_TRUE(sIsChartPageItem(open.get(), at()));
  std::unique_ptr<tqitemref> otherOpen(
      tqiWndopenobj::make(at(), window, nullptr, window->fldfromnum(kOther), nullptr, 0));
  EXPECT_FALSE(sIsChartPageItem(otherOpen.get(), at()));
}

// With a window holding a chart open, the live chart is asked for all its
// property levels and gives its table: its own property among the
// component field's attributes; a report object's table is the report
// component's, the data name, then the chart's own properties.
TEST_F(DocChart, TheLiveChartGivesTheTableWithAllItsLevels) {
  window = open("w1");
  ASSERT_NE(window, nullptr);
  const short own = levelsattribute();
  ASSERT_LT(own, 0);
  EXPECT_EQ(levels(), 0);
  const std::vector<short> table = sChartPageTable(classobject(win, kFmtWindow, kChart).get(), at());
  EXPECT_EQ(levels(), 2) << "the live chart shows all its levels";
  EXPECT_NE(std::find(table.begin(), table.end(), own), table.end());
  EXPECT_NE(std::find(table.begin(), table.end(), 861), table.end()) << "the library's name";

  const std::vector<short> report = sChartPageTable(classobject(rep, kFmtReport, 1).get(), at());
  const std::vector<short> expected = {1,   861, 862, 25,   1029, 402, 403, 404, 550,         551,
                                       446, 554, 1022, 723, 722,  789, 915, 1091, kAttDataName, own};
  EXPECT_EQ(report, expected);
}

// With no window open there is no live chart: the table is empty, and the
// page is written without properties.
TEST_F(DocChart, WithoutALiveChartTheTableIsEmpty) {
  EXPECT_TRUE(sChartPageTable(classobject(win, kFmtWindow, kChart).get(), at()).empty());
  EXPECT_TRUE(sChartPageTable(classobject(rep, kFmtReport, 1).get(), at()).empty());
}

// The page of the chart's class object, written with and without a live
// chart: with one it lists the live chart's properties, without one none.
TEST_F(DocChart, ThePageListsTheLiveChartsProperties) {
  namespace fs = std::filesystem;
  const fs::path notation = fs::temp_directory_path() / ("docchart" + std::to_string(::getpid()));
  fs::create_directories(notation);
  const auto page = [&](const char* into) {
    std::unique_ptr<tqitemref> item = classobject(win, kFmtWindow, kChart);
    std::string path = into, file;
    DGparentFiles parents;
    EXPECT_TRUE(sWriteHtmlFileForItem(0, 0, path, 0, item.get(), nullptr, 0, notation.string(), parents, nullptr,
                                      &file));
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const auto rows = [](const std::string& text) {
    size_t n = 0;
    const size_t table = text.find("<a name=\"properties\">"), end = text.find("</table>", table);
    for (size_t at = text.find("<tr>", table); table != std::string::npos && at < end; at = text.find("<tr>", at + 1))
      n++;
    return n;
  };
  const std::string closed = page("closed");
  EXPECT_EQ(closed.find("<a name=\"properties\">"), std::string::npos) << closed;
  window = open("w1");
  ASSERT_NE(window, nullptr);
  const std::string opened = page("opened");
  EXPECT_NE(opened.find("<a name=\"properties\">"), std::string::npos) << opened;
  EXPECT_GE(rows(opened), 2u) << "the live field's properties";
  // The chart kind's standard properties are linked from the page: its
  // place and size among them.
  for (short n : {401, 402, 403, 404}) {
    const std::string name = ">" + sGetAnumText(n) + "<";
    EXPECT_NE(opened.find(name), std::string::npos) << name << opened;
  }
  // The chart's own property has its row, named and described by the
  // chart's component.
  const size_t own = opened.find(">$proplevels<");
  EXPECT_NE(own, std::string::npos) << opened;
  EXPECT_NE(opened.find("The number of level rules", own), std::string::npos) << opened;
  fs::remove_all(notation);
}

// A report object with no component of its own names the live chart's
// properties only while the chart's component information is attached to
// it; the attachment goes with its holder.
TEST_F(DocChart, AnAttachedComponentNamesTheChartsPropertiesOnAReportObject) {
  window = open("w1");
  ASSERT_NE(window, nullptr);
  const short own = levelsattribute();
  ASSERT_LT(own, 0);
  std::unique_ptr<tqitemref> report = classobject(rep, kFmtReport, 1);
  EXTcompFldInfo info;
  const std::vector<short> table = sChartPageTable(report.get(), at(), &info);
  ASSERT_NE(info.component, nullptr);
  EXPECT_EQ(info.component, gEXTCompManager->find("Graph", 1, 0, 0));
  EXPECT_EQ(gGetFldInfo(report.get()), nullptr);
  EXPECT_EQ(sGetAnumText(own, report.get()), "") << "no component of its own";
  const std::vector<short> unnamed = sPropertiesOf(table, report.get(), 2);
  EXPECT_EQ(std::find(unnamed.begin(), unnamed.end(), own), unnamed.end()) << "an unnamed member has no row";
  {
    DGattachedFldInfo attached(report.get(), info);
    ASSERT_NE(gGetFldInfo(report.get()), nullptr);
    EXPECT_EQ(gGetFldInfo(report.get())->component, info.component);
    EXPECT_EQ(sGetAnumText(own, report.get()), "$proplevels");
    EXPECT_EQ(sGetAnumDesc(own, report.get()).rfind("The number of level rules", 0), 0u);
    const std::vector<short> listed = sPropertiesOf(table, report.get(), 2);
    EXPECT_NE(std::find(listed.begin(), listed.end(), own), listed.end()) << "the property gets its row";
    EXPECT_EQ(sGetAnumText(static_cast<short>(own - 50), report.get()), "") << "a line the component lacks";
  }
  EXPECT_EQ(gGetFldInfo(report.get()), nullptr);
  EXPECT_EQ(sGetAnumText(own, report.get()), "");
}

}  // namespace

namespace {

// A run starts by telling the first open window's field named Graph2 of
// it; with no window open nothing is told.
TEST_F(DocChart, TheFirstWindowsGraph2FieldIsToldARunStarts) {
  sTellGraph2(at());
  window = open("w1");
  ASSERT_NE(window, nullptr);
  const auto heard = [&] { return run("set s to $root.$windows.w1.$objs.Graph2.$heard").s; };
  EXPECT_EQ(heard().find("docs"), std::string::npos);
  sTellGraph2(at());
  EXPECT_NE(heard().find("docs"), std::string::npos) << heard();
}

}  // namespace
