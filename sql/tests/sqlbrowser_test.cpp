// What the SQL browser hears: events queued as channels come and go and
// groups log on and off, held while nobody can take them and delivered in
// order by calling the browser's methods; never a password. And the SQL
// system values and server values that calculations read, and the end of
// every channel and group with the program's.

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "sql/channels/sqlbrowser.h"
#include "sql/tests/browsertask.h"
#include "sql/tests/chanfixture.h"

namespace chantest {
namespace {

// Puts a browsertask in place of the browser service for each test, so a test can read the
// delivered calls from task.calls and set the task's state through its flags.
class Browser : public externalfx {
 protected:
  void SetUp() override {
    externalfx::SetUp();
    // The service set before is kept so that TearDown can put it back.
    before = setsqlbrowserservice(&task);
  }
  void TearDown() override {
    // The base teardown runs while task is still installed. The earlier service must return before
    // the fixture is destroyed, or the service pointer would outlive task.
    externalfx::TearDown();
    setsqlbrowserservice(before);
  }
  browsertask task;
  sqlbrowserservice* before = nullptr;
};

TEST_F(Browser, EventsArriveInOrderWithoutPasswords) {
  ok("sql start {TESTEXT}\nsql host {server}\nsql user {me}\nsql password {secret}\n"
     "sql select channel {TWO}\nsql select channel {THREE}\nsql logon");
  SQLChannel::sendBrowserMessages();
  // The two selected channels join the group of DEFAULT, so one logon gives an event for each of
  // the three channels, the newest first, all with DEFAULT as their session.
  const std::vector<std::string> expected = {
      "$i_created_session_or_cursor|DEFAULT|DEFAULT",
      "$i_created_session_or_cursor|TWO|DEFAULT",
      "$i_created_session_or_cursor|THREE|DEFAULT",
      "$i_logged_on|THREE|DEFAULT|server|me|",
      "$i_logged_on|TWO|DEFAULT|server|me|",
      "$i_logged_on|DEFAULT|DEFAULT|server|me|",
  };
  EXPECT_EQ(task.calls, expected);
  for (const std::string& c : task.calls) EXPECT_EQ(c.find("secret"), std::string::npos) << c;
  EXPECT_TRUE(sqlbrowser::queued().empty());
}

TEST_F(Browser, NothingIsQueuedWhileNoBrowserRunsOrForItsOwnWork) {
  task.runs = false;
  ok("sql set channel {A}\nsql quit");
  task.runs = true;
  task.current = true;
  ok("sql set channel {B}\nsql quit");
  // Nothing is delivered in between, so one look at the queue covers both cases: no browser
  // running, and the browser itself being current.
  EXPECT_TRUE(sqlbrowser::queued().empty());
}

TEST_F(Browser, DesignModeHoldsTheEventsUntilItEnds) {
  task.design = true;
  ok("sql set channel {A}\nsql quit");
  SQLChannel::sendBrowserMessages();
  EXPECT_TRUE(task.calls.empty());
  // The quit does not cancel the queued creation of A: both events wait and are delivered in
  // order.
  EXPECT_EQ(sqlbrowser::queued().size(), 2u);
  task.design = false;
  SQLChannel::sendBrowserMessages();
  EXPECT_EQ(task.calls, (std::vector<std::string>{"$i_created_session_or_cursor|A|A",
                                                  "$i_deleted_session_or_cursor|A|A"}));
}

TEST_F(Browser, ASessionThatCameAndWentIsNeverTold) {
  SQLChannel::informBrowserAddedNewDamSession("S1", "host", "user");
  SQLChannel::informBrowserAddedNewDamSession("S2", "host", "user");
  // S1 is removed while its logon is still queued, so neither event is delivered. The logon of S2
  // has been delivered by the time it is removed, so its logoff must be told.
  SQLChannel::informBrowserRemovedNewDamSession("S1");
  SQLChannel::sendBrowserMessages();
  EXPECT_EQ(task.calls, (std::vector<std::string>{"$i_nv_logged_on|S2|host|user|"}));
  SQLChannel::informBrowserRemovedNewDamSession("S2");
  SQLChannel::sendBrowserMessages();
  EXPECT_EQ(task.calls.back(), "$i_nv_logged_off|S2");
}

// Modules tell of their sessions from their own threads while the main
// loop delivers: every event arrives once, each thread's in its order.
TEST_F(Browser, EventsQueuedFromOtherThreadsWhileDeliveringAllArriveInOrder) {
  // With 4 threads of 300 events, the main loop delivers until at least 600 of the 1200 have
  // arrived, overlapping the queueing.
  constexpr int kThreads = 4, kEach = 300;
  std::vector<std::thread> modules;
  for (int t = 0; t < kThreads; ++t)
    modules.emplace_back([t] {
      for (int i = 0; i < kEach; ++i)
        SQLChannel::informBrowserAddedNewDamSession(std::to_string(t) + "." + std::to_string(i), "h", "u");
    });
  while (task.calls.size() < size_t(kThreads * kEach) / 2) SQLChannel::sendBrowserMessages();
  for (std::thread& m : modules) m.join();
  // After the joins no thread can add more, so this last delivery must take all that is left.
  SQLChannel::sendBrowserMessages();
  ASSERT_EQ(task.calls.size(), size_t(kThreads * kEach));
  std::map<std::string, int> next;
  for (const std::string& c : task.calls) {
    // In "$i_nv_logged_on|2.17|h|u|" the thread is "2" and the number "17", which must equal
    // next["2"]. Each count starts at 0, and threads may interleave freely.
    const size_t bar = c.find('|'), dot = c.find('.', bar);
    const std::string thread = c.substr(bar + 1, dot - bar - 1);
    EXPECT_EQ(c.substr(dot + 1, c.find('|', dot) - dot - 1), std::to_string(next[thread]++)) << c;
  }
}

TEST_F(Browser, ServerValuesAreAnsweredOrAsked) {
  calc("Set s to serverinfo('FOLDER')");
  EXPECT_EQ(chars("s"), "");
  EXPECT_EQ(err.code_, kErrSqlServer) << "no group is current";
  ok("sql start {TESTEXT}\nsql logon");
  // Case does not matter for a name that is the whole text. The count of 1 below shows that only
  // the third text reached the external.
  calc("Set s to serverinfo('folder')\nSet t to serverinfo('external')\nSet u to serverinfo('my FOLDER')");
  EXPECT_EQ(chars("s"), externals.string());
  EXPECT_EQ(chars("t"), "TESTEXT");
  EXPECT_EQ(ext->counts[kMpxServer], 1) << "a text that only holds a name is asked of the external";
}

TEST_F(Browser, NothingRemainsWhenTheProgramEnds) {
  ok("sql start {TESTEXT}\nsql logon\nsql set channel {OTHER}");
  SQLChannel::Open(0, str255("HIDDEN", kCsetNative), 0, 1);
  // The channels and undelivered events must exist here, or the checks after termremote would
  // prove nothing.
  EXPECT_NE(fstChan, nullptr);
  EXPECT_FALSE(sqlbrowser::queued().empty());
  termremote();
  EXPECT_EQ(fstChan, nullptr);
  EXPECT_EQ(curChan, nullptr);
  EXPECT_EQ(gGroup, nullptr);
  EXPECT_TRUE(sqlbrowser::queued().empty());
  EXPECT_EQ(ext->counts[kMpxUnload], 1);
}

}  // namespace
}  // namespace chantest
