// Data files on a remote data server (a stub server on loopback that keeps
// each database as a real data file): opened by "zdb://" name, written,
// committed, opened again and read, by two users at once, with a segment
// added on the server; and the messages of a server that cannot be reached
// or refuses.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/util/fileerrs.h"
#include "core/iface/dmsearch.h"
#include "core/util/resources.h"
#include "data/tests/records_fixture.h"
#include "data/zdsselect.h"
#include "platform/tests/tempdir.h"
#include "platform/tests/zmdsstub.h"

namespace {

using namespace rectest;
namespace fs = std::filesystem;

class RemoteData : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = maketempdir("remotedata");
    ASSERT_FALSE(dir.empty());
    // The server's database is a data file made here, in its folder.
    makedata("PEOPLE");
    stub = std::make_unique<zmdsstub::server>(dir);
  }
  // A new data file of that name in the server's folder.
  void makedata(const std::string& name) {
    short err = 0;
    tqdmanager maker(err);
    ASSERT_EQ(err, 0);
    tqclient* c = nullptr;
    ASSERT_EQ(maker.addclient(c), 0);
    gman = &maker;
    ASSERT_EQ(dmCreateDbase(c, str255((dir + "/" + name).c_str(), kCsetPlatform), filevref_struct{}, 0, 0, nullptr), 0);
    gman = nullptr;
  }
  void TearDown() override {
    stub.reset();
    fs::remove_all(dir);
  }
  std::string dir;
  std::unique_ptr<zmdsstub::server> stub;
};

TEST_F(RemoteData, ADataFileOnTheServerIsWrittenCommittedAndReadAgain) {
  for (const uchar multi : {uchar(0), uchar(1)}) {
    SCOPED_TRACE(multi ? "shared" : "single user");
    const int32_t base = multi ? 1000 : 0;
    {
      dfile d;
      ASSERT_EQ(d.open(stub->name("PEOPLE"), multi, 0, true), 0);
      ASSERT_EQ(d.insert(base, base + 60), 0);
      EXPECT_EQ(d.findname(personof(base + 7).name), 21);
      EXPECT_EQ(d.get(), personof(base + 7));
    }
    // A new connection finds what the first committed.
    dfile again;
    ASSERT_EQ(again.open(stub->name("PEOPLE"), multi), 0);
    for (int32_t n : {base, base + 14, base + 59}) {
      EXPECT_EQ(again.findname(personof(n).name), 21) << n;
      EXPECT_EQ(again.get(), personof(n)) << n;
    }
    EXPECT_NE(again.findname(personof(base + 60).name), 21);
    // No journal was made beside anything: the server's file is all.
    EXPECT_FALSE(fs::exists(dir + "/PEOPLE-journal"));
  }
  // What the server keeps is the data file itself: opened locally, the
  // records of both rounds are there in name order.
  dfile local;
  ASSERT_EQ(local.open(dir + "/PEOPLE", 0), 0);
  int16_t end = 0;
  const auto all = local.walk(local.indexno(kName), true, end);
  ASSERT_EQ(all.size(), 120u);
  EXPECT_EQ(all.front().second, personof(0));
  EXPECT_EQ(all.back().second, personof(1059));
}

// One data file opened again in this process, by its name or by the host's
// name, is the file already open: no second connection.
TEST_F(RemoteData, TheSameRemoteFileOpenedAgainIsTheOneOpen) {
  dfile d;
  ASSERT_EQ(d.open(stub->name("PEOPLE"), 1, 0, true), 0);
  const std::string port = std::to_string(stub->port());
  for (const std::string& name : {stub->name("PEOPLE"), "ZDB://localhost:" + port + ":PEOPLE"}) {
    tqdbase* again = nullptr;
    ASSERT_EQ(d.man->adddbase(d.client, again, str255(name.c_str(), kCsetPlatform), filevref_struct{}, 1, 0, 0,
                              nullptr),
              0)
        << name;
    EXPECT_EQ(again, d.db) << name;
  }
  EXPECT_EQ(stub->connections(), 1);
}

TEST_F(RemoteData, TwoUsersShareTheFileThroughTheServersLocks) {
  dfile a, b;
  ASSERT_EQ(a.open(stub->name("PEOPLE"), 1, 0, true), 0);
  ASSERT_EQ(b.open(stub->name("PEOPLE"), 1), 0);
  EXPECT_EQ(stub->connections(), 2);
  ASSERT_EQ(a.insert(0, 10), 0);
  EXPECT_EQ(b.findname(personof(3).name), 21);
  EXPECT_EQ(b.get(), personof(3));
  ASSERT_EQ(b.insert(10, 20), 0);
  EXPECT_EQ(a.findname(personof(15).name), 21);
  EXPECT_EQ(a.get(), personof(15));
}

TEST_F(RemoteData, ASegmentAddedIsTheServersAndOpensOnTheSameConnection) {
  {
    dfile d;
    ASSERT_EQ(d.open(stub->name("PEOPLE"), 0, 0, true), 0);
    short seg = 0;
    ASSERT_EQ(d.db->addsegment(nullptr, filevref_struct{}, 20, seg, nullptr), 0);
    EXPECT_EQ(seg, 2);
    EXPECT_EQ(fs::file_size(dir + "/PEOPLE.2"), 20u * 512u);
  }
  dfile d;
  ASSERT_EQ(d.open(stub->name("PEOPLE"), 0), 0);
  EXPECT_EQ(d.db->segcount(), 2);
  EXPECT_TRUE(d.db->segfile(2)->isopen());
  EXPECT_EQ(stub->connections(), 2);  // one per open, none per segment
  // A server of the first protocol versions keeps one segment.
  d.close();
  stub->setversion(0x00010000);
  ASSERT_EQ(d.open(stub->name("PEOPLE"), 0), 0);
  EXPECT_FALSE(d.db->canaddsegment(nullptr));
}

TEST_F(RemoteData, FailuresOfTheServerAreItsMessages) {
  const std::string dead = "zdb://127.0.0.1:" + std::to_string(zmdsstub::deadport()) + ":PEOPLE";
  dfile d;
  EXPECT_EQ(d.open(dead, 1), 101);
  EXPECT_EQ(gErrCode, 1258);
  EXPECT_EQ(std::string(errstring.view()), "the remote data file " + dead + " cannot be reached (step 2:111)");

  EXPECT_EQ(d.open(stub->name("NOBODY"), 1), 101);
  EXPECT_EQ(gErrCode, 1259);
  EXPECT_EQ(std::string(errstring.view()),
            "the remote data server refused a request for " + stub->name("NOBODY") + " (error 2)//no database NOBODY");
  // A caller that turns the code into its message later names its own
  // file: the client's text with the detail of that failure.
  errstring.clear();
  gErrCode = 0;
  int16_t code = 1259;
  fileerrstring(code, str255("People file", kCsetPlatform), 1, 0);
  EXPECT_EQ(code, kErrMessageInText);
  EXPECT_EQ(gErrCode, 1259);
  EXPECT_EQ(fileerrcode(), 1259);
  EXPECT_EQ(std::string(errstring.view()), "the remote data server refused a request for People file (error 2)//no database NOBODY");

  // A long text of the server fills the message as far as it holds.
  stub->settakeover([](const zmdsstub::request& r, int sock) {
    if (r.action != 1) return false;
    zmdsstub::header h;
    h.action = 1;
    h.commErr = 9;
    const std::string body = std::string(700, 'w') + '\0';
    h.dataLen = static_cast<uint32_t>(body.size());
    zmdsstub::sendall(sock, h.bytes() + body);
    return true;
  });
  EXPECT_EQ(d.open(stub->name("PEOPLE"), 1), 101);
  const std::string msg(errstring.view());
  const std::string head = "the remote data server refused a request for " + stub->name("PEOPLE") + " (error 9)//";
  ASSERT_EQ(msg.size(), 255u);
  EXPECT_EQ(msg.substr(0, head.size()), head);
  EXPECT_EQ(msg.substr(head.size()), std::string(255 - head.size(), 'w'));

  // A remote data file is not made from here.
  EXPECT_EQ(dmCreateDbase(d.client, str255(stub->name("NEW").c_str(), kCsetPlatform), filevref_struct{}, 0, 0,
                          nullptr),
            1275);
}

// A server that goes away under a user of a shared file: a find that has
// to read the file again answers the failure and its message, never "no
// record" for records that are there.
TEST_F(RemoteData, AFindAfterTheServerWentAwayAnswersTheFailureNotNoRecord) {
  dfile d;
  ASSERT_EQ(d.open(stub->name("PEOPLE"), 1, 0, true), 0);
  ASSERT_EQ(d.insert(0, 10), 0);
  ASSERT_EQ(d.findname(personof(4).name), 21);
  const std::string reached = "the remote data file " + stub->name("PEOPLE") + " cannot be reached";
  stub.reset();
  const struct {
    const char* what;
    std::function<int16_t()> find;
  } cases[] = {
      {"first", [&] { return d.slot->find(0, d.tr.get(), d.row.get(), d.indexno(kName), 1, nullptr, 0); }},
      {"last", [&] { return d.slot->find(1, d.tr.get(), d.row.get(), d.indexno(kName), 1, nullptr, 0); }},
      {"by name", [&] { return d.findname(personof(7).name); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    errstring = str255();
    d.tr->clearerr();
    EXPECT_EQ(c.find(), 101);
    EXPECT_EQ(std::string(errstring.view()).substr(0, reached.size()), reached);
  }
}

// A server that went away holds no lock: the data lock of a write and the
// lock of a record, waited for or not, answer the failed request's message
// at once instead of "locked by another user" (and, waiting, instead of
// waiting for a lock that can never be had).
TEST_F(RemoteData, ALockAfterTheServerWentAwayAnswersTheFailureWithoutWaiting) {
  static int waits = 0;
  qfile::setwaitsemproc([] { return ++waits < 5; });
  struct restore {
    ~restore() { qfile::setwaitsemproc(nullptr); }
  } restored;
  const struct {
    const char* what;
    std::function<bool(dfile&, uchar wait)> lock;
  } cases[] = {
      {"data lock", [](dfile& d, uchar wait) { return d.db->datalock(d.tr.get(), wait); }},
      {"record lock", [](dfile& d, uchar wait) { return d.row->reclock(d.tr.get(), wait, 1, 0); }},
  };
  for (const auto& c : cases)
    for (const uchar wait : {uchar(0), uchar(1)}) {
      SCOPED_TRACE(std::string(c.what) + (wait ? ", waiting" : ", not waiting"));
      if (!stub) stub = std::make_unique<zmdsstub::server>(dir);
      dfile d;
      ASSERT_EQ(d.open(stub->name("PEOPLE"), 1, 0, true), 0);
      ASSERT_EQ(d.insert(0, 3), 0);
      ASSERT_EQ(d.findname(personof(1).name), 21);
      const std::string reached = "the remote data file " + stub->name("PEOPLE") + " cannot be reached";
      stub.reset();
      errstring = str255();
      waits = 0;
      d.tr->clearerr();
      EXPECT_FALSE(c.lock(d, wait));
      EXPECT_EQ(d.tr->geterr(), 101);
      EXPECT_EQ(waits, 0);
      EXPECT_EQ(std::string(errstring.view()).substr(0, reached.size()), reached);
    }
}

// A server that goes away as a user logs on to a shared file holds no
// logon lock to wait for, and no position to take: the logon answers the
// failed request's message at once, whether the server went before the
// logon block was measured, broke off at the request for its lock or at the
// request for the first user position (where every position refused had
// the logon try to add a block to the chain, and answer that none could be
// had).
TEST_F(RemoteData, ALogonAfterTheServerWentAwayAnswersTheFailureWithoutWaiting) {
  // A wait is counted and given up at once, as a user who breaks off
  // would: the lock is then reported as another user's.
  static int waits = 0;
  qfile::setwaitsemproc([] {
    ++waits;
    return false;
  });
  struct restore {
    ~restore() { qfile::setwaitsemproc(nullptr); }
  } restored;
  // The lock request the server breaks the connection at: the logon
  // lock's (1), the first position's (2); 0 when it is gone before.
  static int breakat = 0;
  static int locks = 0;
  for (const int at : {0, 1, 2})
    for (const uchar wait : {uchar(0), uchar(1)}) {
      SCOPED_TRACE(std::string(at == 0 ? "gone before" : at == 1 ? "gone at the lock" : "gone at the position") +
                   (wait ? ", waiting" : ", not waiting"));
      // Each case on a file of its own, whose one logon block this process
      // made and still holds.
      const std::string file = "PEOPLE" + std::to_string(at) + std::to_string(wait);
      makedata(file);
      if (!stub) stub = std::make_unique<zmdsstub::server>(dir);
      dfile d;
      ASSERT_EQ(d.open(stub->name(file), 1, 0, true), 0);
      ASSERT_EQ(d.insert(0, 3), 0);
      // The header read under the data lock: the logon reads it no more.
      d.tr->clearerr();
      ASSERT_TRUE(d.db->readhead(d.tr.get(), 1, 1));
      const std::string reached = "the remote data file " + stub->name(file) + " cannot be reached";
      if (at > 0) {
        // The first lock asked for from here on is the logon lock's, the
        // next the first position's: the server breaks the connection
        // instead of answering the one chosen.
        breakat = at;
        locks = 0;
        stub->settakeover([](const zmdsstub::request& r, int fd) {
          if (r.ping || r.action != 3 || ++locks < breakat) return false;
          ::shutdown(fd, SHUT_RDWR);
          return true;
        });
      } else {
        stub.reset();
      }
      errstring = str255();
      waits = 0;
      filptr slot;
      EXPECT_EQ(d.db->logonToDataFile(nullptr, d.tr.get(), slot, wait, nullptr), 0);
      EXPECT_EQ(d.tr->geterr(), 101);
      EXPECT_EQ(slot.segment, 0);
      EXPECT_EQ(waits, 0);
      EXPECT_EQ(std::string(errstring.view()).substr(0, reached.size()), reached);
      stub.reset();
    }
}

// The user of the chooser, as each test plays it.
std::function<void(tqfSelZDS&)>& user() {
  static std::function<void(tqfSelZDS&)> u;
  return u;
}
void play(tqfSelZDS& w) {
  if (user()) user()(w);
}

TEST_F(RemoteData, TheChooserListsTheServersDatabasesAndAppendsTheOneChosen) {
  using namespace std::string_literals;
  stub->setdblist("PEOPLE\0The people\0ORDERS\0\0\0"s);
  setselzdsanswer(&play);
  const std::string server = "zdb://127.0.0.1:" + std::to_string(stub->port());
  struct row {
    const char* what;
    std::function<void(tqfSelZDS&)> acts;
    int16_t result;
    std::string name;
  };
  const row rows[] = {
      {"double-click on line 2",
       [](tqfSelZDS& w) {
         w.setcurrent(2);
         w.sendp(tqfSelZDS::kList, tqfSelZDS::kEventChoose);
       },
       0, server + ":ORDERS"},
      {"OK on line 1", [](tqfSelZDS& w) { w.sendp(tqfSelZDS::kOK, 0); }, 0, server + ":PEOPLE"},
      {"cancel", [](tqfSelZDS& w) { w.sendp(tqfSelZDS::kCancel, 0); }, 3, server},
      {"OK with no line beeps and stays, then cancel",
       [](tqfSelZDS& w) {
         w.setcurrent(0);
         w.sendp(tqfSelZDS::kOK, 0);
         EXPECT_FALSE(w.closed());
         w.sendp(tqfSelZDS::kCancel, 0);
       },
       3, server},
      {"the user goes away", [](tqfSelZDS&) {}, 3, server},
  };
  for (const row& r : rows) {
    user() = [&](tqfSelZDS& w) {
      ASSERT_EQ(w.lines().size(), 2u);
      EXPECT_EQ(w.lines()[0].shown, "The people");
      EXPECT_EQ(w.lines()[1].shown, "ORDERS");  // no description: the name
      EXPECT_EQ(w.current(), 1);
      r.acts(w);
    };
    std::string name = server;
    EXPECT_EQ(doSelZDS(name), r.result) << r.what;
    EXPECT_EQ(name, r.name) << r.what;
  }
  // Anything after the port gives way to the name chosen.
  user() = [](tqfSelZDS& w) { w.sendp(tqfSelZDS::kOK, 0); };
  std::string name = server + ":OLD";
  EXPECT_EQ(doSelZDS(name), 0);
  EXPECT_EQ(name, server + ":PEOPLE");
  // The chooser never logged on: no connect and no disconnect were asked.
  for (const zmdsstub::request& r : stub->requests()) EXPECT_EQ(r.action, 16u);
  name = "zdb://127.0.0.1:port";
  EXPECT_EQ(doSelZDS(name), 1201);
  setselzdsanswer(nullptr);
  user() = nullptr;
}

}  // namespace
