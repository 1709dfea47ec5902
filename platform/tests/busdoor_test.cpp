// The session bus door on a bus of the test's own: descriptors as bus
// values and back, two doors in one process sending to each other, the
// answers for a missing name and a time-out, the door refused without a
// bus, a call declined at once while a modal loop runs, and a caller of
// another Unix user refused before anything runs.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/busdoor.h"
#include "platform/tests/privatebus.h"
#include "platform/userbreak.h"

namespace {

// Runs a door's queued calls on a thread of its own until stopped.
class pumper {
 public:
  explicit pumper(busdoor& d) : mThread([this, &d] {
    while (!mStop) {
      d.pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }) {}
  ~pumper() {
    mStop = true;
    mThread.join();
  }

 private:
  std::atomic<bool> mStop{false};
  std::thread mThread;
};

TEST(BusDoor, DescriptorsTravelAsBusValues) {
  aedesc spec = aedesc::record(aetype::kObject);
  spec.put(fourcc("want"), aedesc::code(aetype::kType, fourcc("ccel")));
  spec.put(fourcc("seld"), aedesc::text("caf\x8E"));  // é in the platform's set
  EXPECT_EQ(busdoor::towire(spec), "{'want': <('type', [byte 0x63, 0x63, 0x65, 0x6c])>, 'seld': <'café'>}");
  aedesc list = aedesc::list();
  list.items = {aedesc::longint(-3), aedesc::boolean(true), aedesc()};
  EXPECT_EQ(busdoor::towire(list), "[<-3>, <true>, <('null', @ay [])>]");
}

TEST(BusDoor, WithoutABusAddressTheDoorStaysShut) {
  const char* before = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  const std::string kept = before ? before : "";
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "", 1);
  busdoor d;
  std::string error;
  EXPECT_FALSE(d.open("", nullptr, error));
  EXPECT_NE(error.find("DBUS_SESSION_BUS_ADDRESS"), std::string::npos);
  ::setenv("DBUS_SESSION_BUS_ADDRESS", kept.c_str(), 1);
}

TEST(BusDoor, TwoDoorsSendToEachOther) {
  privatebus bus;
  ASSERT_FALSE(bus.address().empty());
  busdoor server, client;
  std::string error;
  std::atomic<int> calls{0};
  ASSERT_TRUE(server.open("org.zemra.Zemra.server", [&](const aeevent& ev, aereply& reply) -> int16_t {
    ++calls;
    if (ev.evid == fourcc("fail")) return kAEErrNoSuchObject;
    const aedesc* direct = ev.params.get(fourcc("----"));
    std::string text;
    if (direct) direct->astext(text);
    reply.params.put(fourcc("----"), aedesc::text("got " + text));
    if (ev.evid == fourcc("errn")) {
      reply.params.put(fourcc("errn"), aedesc::longint(-1));
      reply.params.put(fourcc("errs"), aedesc::text("line 2 does not parse"));
    }
    return 0;
  }, error)) << error;
  ASSERT_TRUE(client.open("", nullptr, error)) << error;
  EXPECT_EQ(client.name(), busdoor::ownname());
  {
    busdoor again;
    EXPECT_FALSE(again.open("org.zemra.Zemra.server", nullptr, error)) << "a name is taken once";
  }
  pumper run(server);
  aeevent ev;
  ev.evclass = fourcc("core");
  ev.evid = fourcc("getd");
  ev.params.put(fourcc("----"), aedesc::text("x"));
  aereply reply;
  EXPECT_EQ(client.send("org.zemra.Zemra.server", ev, reply, 5000), 0);
  std::string text;
  ASSERT_NE(reply.params.get(fourcc("----")), nullptr);
  reply.params.get(fourcc("----"))->astext(text);
  EXPECT_EQ(text, "got x");
  ev.evid = fourcc("fail");
  EXPECT_EQ(client.send("org.zemra.Zemra.server", ev, reply, 5000), kAEErrNoSuchObject);
  ev.evid = fourcc("errn");
  EXPECT_EQ(client.send("org.zemra.Zemra.server", ev, reply, 5000), -1);
  reply.params.get(fourcc("errs"))->astext(text);
  EXPECT_EQ(text, "line 2 does not parse");
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(client.send("org.zemra.Zemra.nobody", ev, reply, 5000), kAEErrProcNotFound);
  // The peers are this user's names.
  bool listed = false;
  for (const buspeer& p : client.peers())
    if (p.name == "org.zemra.Zemra.server") listed = p.pid == static_cast<uint32_t>(::getpid());
  EXPECT_TRUE(listed);
}

TEST(BusDoor, AReplyThatDoesNotComeTimesOut) {
  privatebus bus;
  ASSERT_FALSE(bus.address().empty());
  busdoor server, client;
  std::string error;
  ASSERT_TRUE(server.open("org.zemra.Zemra.slow", [](const aeevent&, aereply&) -> int16_t { return 0; }, error));
  ASSERT_TRUE(client.open("", nullptr, error));
  aeevent ev;
  aereply reply;
  // Nobody pumps the server: the call waits in its queue.
  EXPECT_EQ(client.send("org.zemra.Zemra.slow", ev, reply, 200), kAEErrTimeout);
  EXPECT_EQ(server.pump(), 1) << "the late call is still answered";
}

// While a modal loop tracks the user nobody pumps the door: a call from
// another program is answered at once as not handled, and reaches the
// handler again once the loop is over.
TEST(BusDoor, WhileAModalLoopRunsACallIsDeclinedAtOnce) {
  privatebus bus;
  ASSERT_FALSE(bus.address().empty());
  busdoor server;
  std::string error;
  std::atomic<int> calls{0};
  ASSERT_TRUE(server.open("org.zemra.Zemra.modal", [&](const aeevent&, aereply&) -> int16_t {
    ++calls;
    return 0;
  }, error)) << error;
  const std::string call = "timeout 10 gdbus call --timeout 5 --address '" + bus.address() +
                           "' --dest org.zemra.Zemra.modal --object-path /org/zemra/Zemra "
                           "--method org.zemra.Events.Event aevt odoc '{}'";
  int status = 0;
  {
    const modaltracking outer;
    const modaltracking inner;  // a menu over a sheet: both loops raise it
    const auto start = std::chrono::steady_clock::now();
    const std::string declined = runcommand(call, &status);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3)) << "answered without waiting";
    EXPECT_EQ(status, 0) << declined;
    EXPECT_EQ(declined, "(-1708, '', <('null', @ay [])>)\n");
  }
  EXPECT_EQ(gBlockCarbonEvents.load(), 0);
  EXPECT_EQ(server.pump(), 0) << "nothing was queued for later";
  EXPECT_EQ(calls, 0);
  pumper run(server);
  const std::string handled = runcommand(call, &status);
  EXPECT_EQ(status, 0) << handled;
  EXPECT_EQ(handled, "(0, '', <('null', @ay [])>)\n");
  EXPECT_EQ(calls, 1);
}

// A caller of another Unix user is refused by the door itself (the test
// bus lets every user connect).
TEST(BusDoor, ACallerOfAnotherUserIsRefused) {
  if (::getuid() != 0) GTEST_SKIP() << "needs root to run a caller as another user";
  privatebus bus;
  ASSERT_FALSE(bus.address().empty());
  busdoor server;
  std::string error;
  std::atomic<int> calls{0};
  ASSERT_TRUE(server.open("org.zemra.Zemra.guarded", [&](const aeevent&, aereply&) -> int16_t {
    ++calls;
    return 0;
  }, error));
  pumper run(server);
  const std::string call = "gdbus call --address '" + bus.address() +
                           "' --dest org.zemra.Zemra.guarded --object-path /org/zemra/Zemra "
                           "--method org.zemra.Events.Event aevt quit '{}'";
  int status = 0;
  const std::string other = runcommand("setpriv --reuid=65534 --regid=65534 --clear-groups " + call, &status);
  EXPECT_NE(status, 0);
  EXPECT_NE(other.find("AccessDenied"), std::string::npos) << other;
  EXPECT_EQ(calls, 0);
  const std::string own = runcommand(call, &status);
  EXPECT_EQ(status, 0) << own;
  EXPECT_EQ(own, "(0, '', <('null', @ay [])>)\n");
  EXPECT_EQ(calls, 1);
}

}  // namespace
