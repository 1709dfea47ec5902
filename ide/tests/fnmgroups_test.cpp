// The catalogue's grouped entries with component libraries installed:
// each control's events a group of the control's name, the libraries'
// constants and functions groups of the library's name, their entries'
// line values negative; the collections made again once forgotten. The
// web client's libraries' constants, a group of each library's name; the
// old-style externals' functions.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ide/fnmgroups.h"
#include "plugins/compmanager.h"
#include "core/data/rdeftype.h"
#include "core/iface/dmc.h"
#include "core/iface/locptype.h"
#include "core/value/fldval.h"
#include "engine/notation/linktab.h"
#include "engine/tests/progfolder.h"
#include "ide/tests/webgridfx.h"
#include "plugins/tests/componentfolder.h"
#include "plugins/tests/xfolder.h"

namespace {

// The names of a collection's groups that hold a component's elements.
std::vector<std::string> componentgroups(const FNMgroupedResources& c) {
  std::vector<std::string> out;
  for (const FNMgroup& g : c.groups())
    if (g.component != nullptr) out.emplace_back(g.name.view());
  return out;
}

// The entries of a collection's group of that name, as the catalogue
// lists them (none without the group).
std::vector<FNMitem> entries(const FNMgroupedResources& c, const std::string& name) {
  std::vector<FNMitem> out;
  for (size_t i = 0; i < c.groups().size(); ++i)
    if (std::string(c.groups()[i].name.view()) == name) c.loadItemList(out, static_cast<int32_t>(i + 1));
  return out;
}

std::vector<std::string> texts(const std::vector<FNMitem>& items) {
  std::vector<std::string> out;
  for (const FNMitem& i : items) out.emplace_back(i.text.view());
  return out;
}

TEST(FNMgroups, ComponentLibrariesAddTheirGroups) {
  FNMgroupedResources::freeMemory();
  const size_t ownevents = FNMgroupedResources::events().groups().size();
  EXPECT_TRUE(componentgroups(FNMgroupedResources::events()).empty()) << "no library installed";
  {
    plugintest::componentfolder folder({{ZEMRA_SAMPLE_COMPONENTS, "sliders.comp"},
                                        {ZEMRA_SAMPLE_COMPONENTS, "samplegauge.comp"},
                                        {ZEMRA_SAMPLE_COMPONENTS, "sampleobjects.comp"}});
    for (EXTCompItem* item = gEXTCompManager->first(); item != nullptr; item = item->next()) item->makeUsable();
    // Made before the libraries came: the same until forgotten.
    EXPECT_EQ(FNMgroupedResources::events().groups().size(), ownevents);
    FNMgroupedResources::freeMemory();
    // Each control's events, a group of the control's name among the
    // program's own, sorted with them.
    const FNMgroupedResources& events = FNMgroupedResources::events();
    EXPECT_EQ(events.groups().size(), ownevents + 4);
    EXPECT_EQ(componentgroups(events), (std::vector<std::string>{"Gauge", "SealedGauge", "Slider", "ToolPalette"}));
    const std::vector<FNMitem> gauge = entries(events, "Gauge");
    ASSERT_EQ(texts(gauge), std::vector<std::string>{"evFull"});
    EXPECT_LT(gauge[0].value, 0) << "a component's entry keeps its code";
    EXPECT_EQ(events.resourceof(gauge[0].value), 0) << "and has no text of the program's";
    // The constants and functions: a group of the library's name.
    EXPECT_EQ(componentgroups(FNMgroupedResources::constants()),
              (std::vector<std::string>{"SampleGauge", "SampleObjects"}));
    const std::vector<std::string> kinds = texts(entries(FNMgroupedResources::constants(), "SampleGauge"));
    EXPECT_EQ(kinds, (std::vector<std::string>{"Bar", "Dial"}));
    EXPECT_EQ(texts(entries(FNMgroupedResources::functions(), "SampleObjects")), std::vector<std::string>{"$twice("});
  }
  FNMgroupedResources::freeMemory();
  EXPECT_TRUE(componentgroups(FNMgroupedResources::events()).empty()) << "the libraries gone";
  EXPECT_EQ(FNMgroupedResources::events().groups().size(), ownevents);
}

std::vector<std::string> webgroups(const FNMgroupedResources& c) {
  std::vector<std::string> out;
  for (const FNMgroup& g : c.groups())
    if (g.web) out.emplace_back(g.name.view());
  return out;
}

// A program whose web client's component folder holds the web grid: the
// catalogue's constants have a group of the grid's library with the web
// client's prefix, holding the constants the program took from the grid
// and nothing else of its texts; the functions and events have none.
TEST(FNMgroups, AWebClientLibrarysConstantsAreAGroupOfItsName) {
  FNMgroupedResources::freeMemory();
  {
    const webtest::webgridfolder folder("webcatalog");
    const FNMgroupedResources& constants = FNMgroupedResources::constants();
    EXPECT_EQ(webgroups(constants), std::vector<std::string>{"Web client-webgrid"});
    const std::vector<FNMitem> grid = entries(constants, "Web client-webgrid");
    EXPECT_EQ(texts(grid), (std::vector<std::string>{"datelong", "datelongtime", "dateown", "dateshort",
                                                     "dateshorttime", "timeonly"}));
    for (const FNMitem& i : grid) EXPECT_LT(i.value, 0) << "an entry of a library keeps its code";
    EXPECT_TRUE(webgroups(FNMgroupedResources::functions()).empty());
    EXPECT_TRUE(webgroups(FNMgroupedResources::events()).empty());
    FNMgroupedResources::freeMemory();
  }
  EXPECT_TRUE(webgroups(FNMgroupedResources::constants()).empty()) << "no web client folder";
  FNMgroupedResources::freeMemory();
}

// The functions of an old-style external installed: a group of the
// externals' functions (the external names no group of its own), each
// entry its name and "(" with its code as line value; the web client runs
// none of them; gone with the external.
TEST(FNMgroups, AnOldStyleExternalsFunctionsAreListed) {
  const std::string group = "External functions";
  FNMgroupedResources::freeMemory();
  {
    exttest::xfolder folder("catalogext", {"datefuncs"});
    const FNMgroupedResources& functions = FNMgroupedResources::functions();
    const std::vector<FNMitem> dates = entries(functions, group);
    const std::vector<std::string> names = texts(dates);
    ASSERT_EQ(names.size(), 13u) << ::testing::PrintToString(names);
    EXPECT_EQ(names.front(), "DATEADD(");
    EXPECT_NE(std::find(names.begin(), names.end(), "ISOWEEK("), names.end());
    ASSERT_LT(dates.front().value, 0) << "an external's entry keeps its code";
    std::string text;
    const auto code = static_cast<uint16_t>(dates.front().value);
    ASSERT_TRUE(FNMgroupedResources::getExternalFunctionText(code, text, false));
    EXPECT_EQ(text, "~DATEADD") << "the first function of an external that names no group";
    EXPECT_FALSE(FNMgroupedResources::getExternalFunctionText(code, text, true)) << "not the web client's";
    for (size_t i = 0; i < functions.groups().size(); ++i)
      if (std::string(functions.groups()[i].name.view()) == group) {
        std::vector<FNMitem> client;
        functions.loadItemList(client, static_cast<int32_t>(i + 1), true);
        EXPECT_TRUE(client.empty());
      }
    FNMgroupedResources::freeMemory();
  }
  EXPECT_TRUE(entries(FNMgroupedResources::functions(), group).empty()) << "no external installed";
  FNMgroupedResources::freeMemory();
}

// Each predefined constant records the name of its catalogue group as its
// user information in the constants' definition.
TEST(FNMgroups, AConstantsGroupIsItsUserInformation) {
  FNMgroupedResources::freeMemory();
  const FNMgroupedResources& constants = FNMgroupedResources::constants();
  rdeftype* def = nullptr;
  ASSERT_TRUE(dmcGetffmt(locptype(), notlinktab::kConstants, def) && def != nullptr);
  int checked = 0;
  for (size_t g = 0; g < constants.groups().size() && checked < 3; g += constants.groups().size() / 3 + 1) {
    std::vector<FNMitem> items;
    constants.loadItemList(items, static_cast<int32_t>(g + 1));
    ASSERT_FALSE(items.empty());
    short n = 0;
    ASSERT_TRUE(def->findname(items.back().text, n, 1)) << items.back().text.view();
    fldval info;
    def->getuserinfo(n, info);
    str255 text;
    info.getchar(text, 0);
    EXPECT_EQ(std::string(text.view()), std::string(constants.groups()[g].name.view())) << items.back().text.view();
    ++checked;
  }
  EXPECT_EQ(checked, 3);
  FNMgroupedResources::freeMemory();
}

}  // namespace
