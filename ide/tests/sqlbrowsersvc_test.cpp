// The SQL browser's events reach the browser tool task: with a task of
// the host library installed as the SQL browser (tool kind 2), the queued
// events run its methods by name, in order, with their texts; without it
// nothing is queued, and in design mode the queue waits.

#include <gtest/gtest.h>

#include <string>

#include "app/qbase.h"
#include "app/tests/rootfixture.h"
#include "core/value/fldval.h"
#include "engine/stacks.h"
#include "library/classdir.h"
#include "sql/channels/sqlbrowser.h"
#include "sql/channels/sqlchan.h"

namespace {

class SqlBrowserTool : public roottest::rootfx {
 protected:
  void SetUp() override {
    rootfx::SetUp();
    host->setidelibrary(1);
    ASSERT_EQ(classdir(host.get()).insert(str255("SqlBrowser", kCsetNative), kFmtTask, browser), 0);
    addvar(host.get(), browser, 121, "log", kCharacter);
    storetext(host.get(), browser, 0, 0, "$construct", "Return $root.$modes.$installtool(kIdeTool2)");
    storetext(host.get(), browser, 0, 1, sqlbrowser::kCreated, "set log to concat(log,'created ',c,' ',s,';')",
              {{"c", kCharacter}, {"s", kCharacter}}, 2);
    storetext(host.get(), browser, 0, 2, sqlbrowser::kNvLoggedOn,
              "set log to concat(log,'on ',s,' ',h,' ',u,';')", {{"s", kCharacter}, {"h", kCharacter}, {"u", kCharacter}},
              3);
    sqlbrowser::release();
  }
  void TearDown() override {
    sqlbrowser::release();
    gDesignMode = 0;
    qbase::cleanUpTools();
    rootfx::TearDown();
  }
  std::string log() {
    fldval v = classvalue(browser, 1);
    return libtest::textval(v);
  }
  int32_t browser = 0;
};

TEST_F(SqlBrowserTool, WithoutTheBrowserNothingIsQueued) {
  ASSERT_EQ(qbase::getToolTask(2), nullptr);
  SQLChannel::informBrowser(sqlbrowser::kCreated, {"c1", "s1"});
  EXPECT_TRUE(sqlbrowser::queued().empty());
}

TEST_F(SqlBrowserTool, TheEventsRunTheBrowsersMethodsInOrderAfterDesignMode) {
  run("make r refer to $root.$tasks.$add('SqlBrowser','sb')");
  ASSERT_NE(qbase::getToolTask(2), nullptr);
  SQLChannel::informBrowser(sqlbrowser::kCreated, {"c1", "s1"});
  SQLChannel::informBrowserAddedNewDamSession("dam", "host1", "ann");
  // A session that comes and goes between two deliveries is never told.
  SQLChannel::informBrowserAddedNewDamSession("brief", "host2", "bob");
  SQLChannel::informBrowserRemovedNewDamSession("brief");
  ASSERT_EQ(sqlbrowser::queued().size(), 2u);
  // Design mode keeps the queue for later.
  gDesignMode = 1;
  SQLChannel::sendBrowserMessages();
  EXPECT_EQ(log(), "");
  EXPECT_EQ(sqlbrowser::queued().size(), 2u);
  gDesignMode = 0;
  SQLChannel::sendBrowserMessages();
  EXPECT_EQ(log(), "created c1 s1;on dam host1 ann;");
  EXPECT_TRUE(sqlbrowser::queued().empty());
}

// An event whose method the browser lacks is passed over: the events
// after it still arrive, each run for the browser task's instance.
TEST_F(SqlBrowserTool, AnEventTheBrowserHasNoMethodForStopsNoOther) {
  storetext(host.get(), browser, 0, 3, sqlbrowser::kLoggedOff, "set log to concat(log,'off ',c,' in ',$cinst.$name,';')",
            {{"c", kCharacter}}, 1);
  run("make r refer to $root.$tasks.$add('SqlBrowser','sb')");
  SQLChannel::informBrowser(sqlbrowser::kCreated, {"c1", "s1"});
  SQLChannel::informBrowser(sqlbrowser::kDeleted, {"c1", "s1"});
  SQLChannel::informBrowser(sqlbrowser::kLoggedOff, {"c2", "s1", "", "", ""});
  ASSERT_EQ(sqlbrowser::queued().size(), 3u);
  SQLChannel::sendBrowserMessages();
  EXPECT_EQ(log(), "created c1 s1;off c2 in sb;");
  EXPECT_TRUE(sqlbrowser::queued().empty());
}

}  // namespace
