// A web client and its remote form over a real socket, in process: events
// and method calls bring back the instance variables their methods changed
// and the message they set, the form's class data comes with the connect
// reply, and an idle connection times out: its task is closed and its next
// message finds no connection; the time-out check ends whatever the
// connection table holds.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/data/lsttype.h"
#include "server/formcache.h"
#include "server/rtask.h"
#include "server/rtaskfmt.h"
#include "server/tests/webfixture.h"
#include "server/webtext.h"
#include "server/wirelist.h"

namespace {

using webtest::frame;
using webtest::listof;
using webtest::stored;
using webtest::unframe;

// Runs step on this thread while a watchdog waits: a step that never
// returns ends the test program with a message (a hang must not stall the
// run), one that returns lets the watchdog go.
void underWatchdog(const char* what, const std::function<void()>& step) {
  constexpr auto kWatchdogLimit = std::chrono::seconds(30);
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  std::thread dog([&] {
    std::unique_lock<std::mutex> lock(m);
    if (!cv.wait_for(lock, kWatchdogLimit, [&] { return done; })) {
      std::fprintf(stderr, "watchdog: %s never ended\n", what);
      std::_Exit(EXIT_FAILURE);
    }
  });
  step();
  {
    std::lock_guard<std::mutex> lock(m);
    done = true;
  }
  cv.notify_one();
  dog.join();
}

class WebForms : public webtest::webfx {
 protected:
  void SetUp() override {
    webfx::SetUp();
    task = shopclass("rtTrack", kFmtRemoteTask);
    storetext(shop, task, 0, 0, "$construct", "set n to 1", {{"prow", kList}, {"n", kInteger}});
    {
      // Instance variables go back as methods change them.
      short err = 0;
      rtaskfmt fmt(fmtref{shop, task}, &err);
      ASSERT_EQ(err, 0);
      fmt.setHeadAttribLong(kTaskHeadAutoSend, 1);
      ASSERT_EQ(fmt.save(1), 0);
    }
    form = shopclass("rfTrack", kFmtRemoteForm);
    fldval name;
    name.setchar(str255("rtTrack", kCsetNative), 0);
    ASSERT_EQ(classdir(tqappfileStd::openstore(shop)).setinfo(form, 13, name), 0);
    addvar(shop, form, 126, "count", kInteger);
    addvar(shop, form, 126, "label", kCharacter);
    storetext(shop, form, 0, 0, "$construct", "set count to 1", {{"prow", kList}});
    storetext(shop, form, 0, 1, "$event", "set count to count+10\nset #1 to $cinst.$showmessage('counted')", {}, 0);
    storetext(shop, form, 0, 2, "$name", "set label to concat('hi ',who)\nReturn label", {{"who", kCharacter}});
  }

  // Sends a request of a kind; the reply.
  webtest::reply send(int kind, lsttype* req) { return unframe(exchange(frame(kind, stored(req)))); }
  std::unique_ptr<lsttype> request(int32_t formid) {
    std::unique_ptr<lsttype> req(wire::newlist());
    const int32_t r = wire::addrow(req.get(), eTWEXparamConnection);
    wire::setlong(req.get(), r, 2, conn);
    wire::setlong(req.get(), r, 3, token);
    wire::setlong(req.get(), r, 4, formid);
    return req;
  }
  // The rows of a kind in a reply list.
  static std::vector<int32_t> rows(lsttype* l, int32_t kind) {
    std::vector<int32_t> out;
    for (int32_t i = 1; l && i <= l->linecnt(); ++i)
      if (wire::kind(l, i) == kind) out.push_back(i);
    return out;
  }
  // Connects to rfTrack; with dates, the client's cache holds what they
  // date. The reply is kept in last.
  int32_t connect(lsttype* dates = nullptr) {
    std::unique_ptr<lsttype> req = connectrequest(dates);
    const webtest::reply rep = send(eTWEXmessConnect, req.get());
    EXPECT_EQ(rep.kind, eTWEXmessRConnect) << rep.data;
    std::unique_ptr<lsttype> l = listof(rep.data);
    if (!l) return -1;
    conn = wire::getlong(l.get(), 1, 2);
    token = wire::getlong(l.get(), 1, 3);
    if (!dates) {
      EXPECT_EQ(wire::kind(l.get(), 6), eTWEXparamClassCompressed) << "client 65541 takes the class data compressed";
      EXPECT_FALSE(wire::bytes(l.get(), 6, 3).empty());
    }
    EXPECT_FALSE(wire::bytes(l.get(), 6, 4).empty()) << "the instance-variable data";
    const int32_t formid = wire::getlong(l.get(), 6, 2);
    last = std::move(l);
    return formid;
  }
  // The request that connects to rfTrack.
  std::unique_ptr<lsttype> connectrequest(lsttype* dates = nullptr) {
    std::unique_ptr<lsttype> req(wire::newlist());
    int32_t r = wire::addrow(req.get(), eTWEXparamConnection);
    wire::setlong(req.get(), r, 5, 65541);
    if (dates) {
      r = wire::addrow(req.get(), eTWEXparamCacheDates);
      lsttype* copy = wire::newlist(0);
      copy->dup(dates);
      wire::setlist(req.get(), r, 4, copy);
    }
    for (const auto& [n, v] : std::vector<std::pair<std::string, std::string>>{
             {"ZemraLibrary", "shop"}, {"ZemraClass", "rfTrack"}, {"ZemraPlatform", "WU"}}) {
      r = wire::addrow(req.get(), eTWEXparamConnectParam);
      wire::settext(req.get(), r, 2, n);
      wire::settext(req.get(), r, 3, v);
    }
    return req;
  }
  std::unique_ptr<lsttype> last;

  int32_t task = 0, form = 0, conn = 0, token = 0;
};

TEST_F(WebForms, EventsAndCallsBringBackWhatTheirMethodsChanged) {
  const int32_t formid = connect();
  ASSERT_GE(formid, 0);
  std::unique_ptr<lsttype> req = request(formid);
  int32_t r = wire::addrow(req.get(), eTWEXparamFieldEnter);
  wire::setlong(req.get(), r, 2, formid);
  webtest::reply rep = send(eTWEXmessEvent, req.get());
  ASSERT_EQ(rep.kind, eTWEXmessREvent) << rep.data;
  std::unique_ptr<lsttype> l = listof(rep.data);
  ASSERT_TRUE(l);
  std::vector<int32_t> vars = rows(l.get(), eTWEXparamVarValue);
  ASSERT_EQ(vars.size(), 1u) << "count only";
  EXPECT_EQ(wire::getlong(l.get(), vars[0], 2), formid);
  EXPECT_EQ(wire::getlong(l.get(), vars[0], 3), 1);
  EXPECT_EQ(wire::getlong(l.get(), vars[0], 4), 11);
  ASSERT_EQ(rows(l.get(), eTWEXparamShowMessage).size(), 1u);
  EXPECT_EQ(wire::text(l.get(), rows(l.get(), eTWEXparamShowMessage)[0], 2), "counted");

  // A method call: its result, and the variable it changed.
  req = request(formid);
  lsttype* call = wire::newlist(4);
  int32_t c = wire::addrow(call, 77);
  wire::settext(call, c, 2, "$name");
  c = wire::addrow(call, 0);
  wire::settext(call, c, 1, "you");
  r = wire::addrow(req.get(), eTWEXparamMethodCall);
  wire::setlong(req.get(), r, 2, formid);
  wire::setlist(req.get(), r, 5, call);
  rep = send(eTWEXmessMethod, req.get());
  ASSERT_EQ(rep.kind, eTWEXmessRMethod) << rep.data;
  l = listof(rep.data);
  vars = rows(l.get(), eTWEXparamVarValue);
  ASSERT_EQ(vars.size(), 1u);
  EXPECT_EQ(wire::getlong(l.get(), vars[0], 3), 2) << "label";
  EXPECT_EQ(wire::text(l.get(), vars[0], 4), "hi you");

  // The client's own value of count does not come back.
  req = request(formid);
  r = wire::addrow(req.get(), eTWEXparamVarValue);
  wire::setlong(req.get(), r, 2, formid);
  wire::setlong(req.get(), r, 3, 1);
  wire::setlong(req.get(), r, 4, 99);
  rep = send(eTWEXmessEvent, req.get());
  ASSERT_EQ(rep.kind, eTWEXmessREvent) << rep.data;
  EXPECT_TRUE(rows(listof(rep.data).get(), eTWEXparamVarValue).empty());

  req = request(formid);
  EXPECT_EQ(send(eTWEXmessDisconnect, req.get()).kind, eTWEXmessRDisconnect);
  EXPECT_EQ(rtaskinst::connectionCount(), 0);
}

TEST_F(WebForms, AClientWhoseCacheIsCurrentIsToldSo) {
  ASSERT_TRUE(cacheArrClass::enabled()) << "the program runs in runtime mode";
  ASSERT_GE(connect(), 0);
  fldval d = wire::get(last.get(), 2, 4);
  lsttype* dates = d.getlist(0, 1, 0);
  ASSERT_NE(dates, nullptr) << "the cache's dates go with the form";
  std::unique_ptr<lsttype> kept(wire::newlist(0));
  kept->dup(dates);
  ASSERT_GE(connect(kept.get()), 0);
  EXPECT_EQ(wire::kind(last.get(), 3), -eTWEXparamFonts);
  EXPECT_EQ(wire::kind(last.get(), 5), -eTWEXparamStyles);
  EXPECT_EQ(wire::kind(last.get(), 6), eTWEXparamClassCached);
  EXPECT_TRUE(wire::bytes(last.get(), 6, 3).empty());
  // A date the client holds for the class data that is not the class's:
  // the class data is sent again.
  std::unique_ptr<lsttype> stale(wire::newlist(0));
  stale->dup(dates);
  fldval other;
  other.setlong(1);
  wire::set(stale.get(), 1, kCacheClassCompressed + 1, other);
  ASSERT_GE(connect(stale.get()), 0);
  EXPECT_EQ(wire::kind(last.get(), 6), eTWEXparamClassCompressed);
  EXPECT_FALSE(wire::bytes(last.get(), 6, 3).empty());
  // Cleared, the cached forms hold nothing; the next connection fetches
  // the dates again, and the client's, of sources that did not change, are
  // still current.
  cacheArrClass* entry = cacheArrClass::findCache(fmtref{shop, form});
  ASSERT_NE(entry, nullptr);
  ASSERT_NE(entry->block(kCacheClassCompressed), nullptr);
  gClearCachedForms();
  EXPECT_EQ(entry->block(kCacheClassCompressed), nullptr);
  EXPECT_EQ(entry->dates(), nullptr);
  ASSERT_GE(connect(kept.get()), 0);
  EXPECT_EQ(wire::kind(last.get(), 3), -eTWEXparamFonts);
  EXPECT_EQ(wire::kind(last.get(), 6), eTWEXparamClassCached);
  EXPECT_NE(entry->dates(), nullptr);
}

// A class takes no more users than its most: the connection beyond them is
// refused with the class's name in the text; once a user has gone, the next
// one connects into the slot that was freed.
TEST_F(WebForms, AClassTakesNoMoreUsersThanItsMost) {
  {
    short err = 0;
    rtaskfmt fmt(fmtref{shop, task}, &err);
    ASSERT_EQ(err, 0);
    fmt.setHeadAttribLong(kTaskHeadMostUsers, 1);
    ASSERT_EQ(fmt.save(1), 0);
  }
  ASSERT_GE(connect(), 0);
  const int32_t first = conn;
  std::unique_ptr<lsttype> req = connectrequest();
  const webtest::reply refused = send(eTWEXmessConnect, req.get());
  EXPECT_EQ(refused.kind, eTWEXmessError);
  EXPECT_EQ(refused.data, webtext::platform(webtext::res(kErrRemoteUserLimitText, "rtTrack")));
  EXPECT_EQ(rtaskinst::connectionCount(), 1);
  int32_t position = -1;
  rtaskinst* t = connArrClass::next(position);
  ASSERT_NE(t, nullptr);
  t->idleLimit = 60;
  t->lastTick -= 120;
  connArrClass::checkTimeOut();
  ASSERT_EQ(rtaskinst::connectionCount(), 0);
  ASSERT_GE(connect(), 0);
  EXPECT_EQ(conn, first) << "the freed slot of the class's group";
  EXPECT_EQ(rtaskinst::connectionCount(), 1);
}

TEST_F(WebForms, AnIdleConnectionTimesOutAndItsTaskCloses) {
  const int32_t formid = connect();
  ASSERT_GE(formid, 0);
  int32_t position = -1;
  rtaskinst* t = connArrClass::next(position);
  ASSERT_NE(t, nullptr);
  const int32_t id = t->ident();
  // A busy task is left alone; one idle for longer than its limit goes.
  t->idleLimit = 60;
  t->lastTick -= 120;
  t->busy = 1;
  connArrClass::checkTimeOut();
  EXPECT_EQ(rtaskinst::connectionCount(), 1);
  t->busy = 0;
  connArrClass::checkTimeOut();
  EXPECT_EQ(rtaskinst::connectionCount(), 0);
  serve([&] { return !superinst::isvalid(t, id); }, 5);
  EXPECT_FALSE(superinst::isvalid(t, id)) << "the task was closed";
  std::unique_ptr<lsttype> req = request(formid);
  const webtest::reply rep = send(eTWEXmessEvent, req.get());
  EXPECT_EQ(rep.kind, eTWEXmessError);
  EXPECT_EQ(rep.data, webtext::platform(webtext::res(kErrRemoteNoConnection)));
}

// A task that takes a second connection holds one slot, not two: timed
// out, it is queued once, the check ends, and no slot is left behind.
TEST_F(WebForms, ATaskConnectedTwiceTimesOutOnce) {
  rtaskinst* t = nullptr;
  ASSERT_EQ(rtaskinst::open(nullptr, fmtref{shop, task}, nullptr, &t, nullptr, 0, 0, 0), 0);
  const int32_t id = t->ident();
  t->connection = connArrClass::newConnection(fmtref{shop, task}, t, 0);
  ASSERT_GE(t->connection, 0);
  EXPECT_EQ(rtaskinst::connectionCount(), 1);
  t->idleLimit = 60;
  t->lastTick -= 120;
  underWatchdog("the time-out check of a task connected twice", [] { connArrClass::checkTimeOut(); });
  EXPECT_EQ(rtaskinst::connectionCount(), 0);
  int32_t position = -1;
  EXPECT_EQ(connArrClass::next(position), nullptr) << "no slot still names the task";
  serve([&] { return !superinst::isvalid(t, id); }, 5);
  EXPECT_FALSE(superinst::isvalid(t, id)) << "the task was closed";
}

// A slot whose task went without letting it go (its connection number no
// longer named the slot) is freed by the next walk of the table: the check
// never reads the gone task, nor queues the task that took its memory twice.
TEST_F(WebForms, ASlotWhoseTaskHasGoneIsFreed) {
  rtaskinst* gone = nullptr;
  ASSERT_EQ(rtaskinst::open(nullptr, fmtref{shop, task}, nullptr, &gone, nullptr, 0, 0, 0), 0);
  const int32_t goneid = gone->ident();
  gone->connection = -1;
  gone->close(1, 0, 0);
  ASSERT_FALSE(superinst::isvalid(gone, goneid));
  // The next task most likely takes the gone one's memory.
  rtaskinst* t = nullptr;
  ASSERT_EQ(rtaskinst::open(nullptr, fmtref{shop, task}, nullptr, &t, nullptr, 0, 0, 0), 0);
  const int32_t id = t->ident();
  t->idleLimit = 60;
  t->lastTick -= 120;
  underWatchdog("the time-out check over a stale slot", [] { connArrClass::checkTimeOut(); });
  EXPECT_EQ(rtaskinst::connectionCount(), 0) << "the stale slot and the timed-out task's both freed";
  int32_t position = -1;
  EXPECT_EQ(connArrClass::next(position), nullptr);
  serve([&] { return !superinst::isvalid(t, id); }, 5);
  EXPECT_FALSE(superinst::isvalid(t, id));
  // A stale slot a connection number still names is freed when looked up.
  ASSERT_EQ(rtaskinst::open(nullptr, fmtref{shop, task}, nullptr, &gone, nullptr, 0, 0, 0), 0);
  const int32_t conn = gone->connection;
  const int32_t token = gone->token();
  gone->connection = -1;
  gone->close(1, 0, 0);
  EXPECT_EQ(rtaskinst::connectionCount(), 1);
  TSKdisableTimeoutHandler handler;
  EXPECT_EQ(connArrClass::getConnectionTask(conn, token, handler), nullptr);
  EXPECT_EQ(rtaskinst::connectionCount(), 0);
}

}  // namespace
