// The catalog: its tabs of grouped texts (functions, constants, events)
// and of classes (file classes and their fields), and a name put into the
// entry field being worked in behind it; its picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fields/tqfedit.h"
#include "ide/catalog.h"
#include "ide/tests/browserfx.h"
#include "ide/tqfvlist.h"
#include "platform/oswindow.h"
#include "platform/tests/golden.h"

namespace {

using Catalog = browsertest::ClassBrowser;

TEST_F(Catalog, FunctionsConstantsAndEventsAreGrouped) {
  ASSERT_EQ(doCatalog(), 0);
  tqfCatalog* c = tqfCatalog::find();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->tab(), tqfCatalog::kTabFunctions);
  ASSERT_FALSE(c->groups().empty());
  const auto number = std::find_if(c->groups().begin(), c->groups().end(),
                                   [](const tqfCatalog::group& g) { return g.text == "number"; });
  ASSERT_NE(number, c->groups().end());
  c->setgroup(static_cast<int32_t>(number - c->groups().begin()) + 1);
  EXPECT_NE(std::find(c->items().begin(), c->items().end(), "not("), c->items().end())
      << ::testing::PrintToString(c->items());
  c->settab(tqfCatalog::kTabConstants);
  const auto booleans = std::find_if(c->groups().begin(), c->groups().end(),
                                     [](const tqfCatalog::group& g) { return g.text == "booleans"; });
  ASSERT_NE(booleans, c->groups().end());
  c->setgroup(static_cast<int32_t>(booleans - c->groups().begin()) + 1);
  EXPECT_NE(std::find(c->items().begin(), c->items().end(), "kTrue"), c->items().end());
  c->settab(tqfCatalog::kTabEvents);
  EXPECT_FALSE(c->groups().empty());
  // The hash variables in the variable list's groups.
  c->settab(tqfCatalog::kTabHashVariables);
  std::vector<std::string> groups;
  for (const tqfCatalog::group& g : c->groups()) groups.push_back(g.text);
  EXPECT_EQ(groups, tqfVlist::hashgroupnames());
  c->setgroup(2);
  EXPECT_EQ(c->items(), (std::vector<std::string>{"#ERRCODE", "#ERRTEXT"}));
  c->settab(tqfCatalog::kTabFunctions);
  c->getwnd()->tofront(1, 1);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(c->getwnd()->window()->backbuffer(), "catalog", golden::tolerance{8, 40}));
}

TEST_F(Catalog, FileClassesListTheirFields) {
  tqfClassBrowser* b = classlist();
  b->newclass(kFmtFile);
  b->endname(false);
  ASSERT_EQ(doCatalog(), 0);
  tqfCatalog* c = tqfCatalog::find();
  c->settab(tqfCatalog::kTabVariables);
  ASSERT_EQ(c->groups().size(), 1u);
  EXPECT_EQ(c->groups()[0].text, "shop.new_file");
  EXPECT_EQ(c->groups()[0].cls.cls, classnamed("new_file"));
}

}  // namespace
