// The program's own client (dmclient) as a client of the data manager: it
// starts the data manager on first use, its channels on one data file share
// it and the last one closes it, and a data manager that ends releases it.
// A file of its own because these tests make and end the process's data
// manager, which the other client tests keep for their whole run. Also: a
// data manager made by hand as the current one leaves none behind it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/iface/tqtrans.h"
#include "core/text/strxxx.h"
#include "data/client.h"
#include "data/dbase.h"
#include "data/dmanager.h"
#include "data/tests/records_fixture.h"
#include "data/tqchan.h"
#include "platform/qfile.h"
#include "platform/tests/tempdir.h"

namespace {

class programclient : public ::testing::Test {
 protected:
  void SetUp() override {
    if (gman || dmclient.manager()) GTEST_SKIP() << "a data manager is running already";
    folder = maketempdir("progcli");
    ASSERT_FALSE(folder.empty());
    path = str255((folder + "/prog.df").c_str(), kCsetPlatform);
    ASSERT_EQ(dmCreateDbase(&dmclient, path, filevref_struct{}, 0, 0, nullptr), 0);
  }
  void TearDown() override {
    // Whatever the test left open goes with the data manager.
    if (gman) dmDisconnect(&dmclient);
    if (!folder.empty()) {
      const std::string cmd = "rm -rf '" + folder + "'";
      (void)!std::system(cmd.c_str());
    }
  }
  tqchan* open() {
    tqchan* chan = nullptr;
    EXPECT_EQ(dmclient.addchan(chan, path, filevref_struct{}, 0, 0, 0, nullptr), 0);
    return chan;
  }
  // Whether a data file is on the data manager's list of open data files.
  static bool isopen(const tqdbase* db) {
    for (tqdbase* d = gman ? gman->firstdbase() : nullptr; d; d = d->nextdbase())
      if (d == db) return true;
    return false;
  }

  std::string folder;
  str255 path;
};

// Two channels of the program's client on one data file share it; whichever
// closes first leaves it open and readable for the other, and the last
// close deletes it (once: a second delete is what AddressSanitizer shows).
TEST_F(programclient, TwoChannelsOnOneFileCloseInEitherOrder) {
  for (const bool firstOpenedClosesFirst : {true, false}) {
    SCOPED_TRACE(firstOpenedClosesFirst ? "first opened closes first" : "last opened closes first");
    tqchan* a = open();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(gman, nullptr);  // started by the first use
    EXPECT_EQ(dmclient.manager(), gman);
    tqchan* b = open();
    ASSERT_NE(b, nullptr);
    tqdbase* db = a->dbase();
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(b->dbase(), db);
    EXPECT_TRUE(a->othersuse());
    EXPECT_TRUE(b->othersuse());

    tqchan* first = firstOpenedClosesFirst ? a : b;
    tqchan* second = firstOpenedClosesFirst ? b : a;
    EXPECT_EQ(dmclient.delchan(nullptr, first), 0);
    ASSERT_TRUE(isopen(db));
    EXPECT_EQ(second->dbase(), db);
    EXPECT_FALSE(second->othersuse());
    // The data file the remaining channel uses still reads its blocks.
    tqtrans t(gman, &dmclient, nullptr, nullptr);
    void* block = nullptr;
    EXPECT_TRUE(gman->read(&t, db, 1, 0, block, 1));
    EXPECT_NE(block, nullptr);
    EXPECT_EQ(t.geterr(), 0);
    EXPECT_EQ(dmclient.delchan(nullptr, second), 0);
    EXPECT_FALSE(isopen(db));
    EXPECT_EQ(gman->firstdbase(), nullptr);
    EXPECT_EQ(dmclient.chans(), nullptr);
  }
}

// The program's client is on the data manager's list from the moment it is
// made by a connection, and a connected client that leaves does not end the
// data manager while the program's client still has a channel open.
TEST_F(programclient, TheDataManagerLivesWhileTheProgramUsesIt) {
  tqclient* other = nullptr;
  ASSERT_EQ(dmConnect(other), 0);
  ASSERT_NE(gman, nullptr);
  bool listed = false;
  for (tqclient* c = gman->firstclient(); c; c = c->next()) listed = listed || c == &dmclient;
  EXPECT_TRUE(listed);
  EXPECT_EQ(dmclient.manager(), gman);

  tqchan* chan = open();
  ASSERT_NE(chan, nullptr);
  tqdbase* db = chan->dbase();
  // A channel of another client on the same file shares it as well.
  tqchan* theirs = nullptr;
  ASSERT_EQ(other->addchan(theirs, path, filevref_struct{}, 0, 0, 0, nullptr), 0);
  EXPECT_EQ(theirs->dbase(), db);
  tqdmanager* man = gman;
  EXPECT_EQ(dmDisconnect(other), 0);  // closes the other client's channel
  EXPECT_EQ(gman, man);
  EXPECT_TRUE(isopen(db));
  EXPECT_EQ(chan->dbase(), db);

  EXPECT_EQ(dmclient.delchan(nullptr, chan), 0);
  EXPECT_FALSE(isopen(db));
  EXPECT_TRUE(gman->idle());
  EXPECT_EQ(dmDisconnect(&dmclient), 0);
  EXPECT_EQ(gman, nullptr);
  EXPECT_EQ(dmclient.manager(), nullptr);
}

// A data manager that ends closes the program's client's channels and lets
// the client go without deleting it (it is not the data manager's to
// delete); the client then joins the next data manager.
TEST_F(programclient, AnEndingDataManagerReleasesTheProgramsClient) {
  short err = 0;
  auto* man = new tqdmanager(err);
  ASSERT_EQ(err, 0);
  gman = man;
  tqchan* chan = open();
  ASSERT_NE(chan, nullptr);
  EXPECT_EQ(dmclient.manager(), man);
  EXPECT_EQ(man->firstclient(), &dmclient);
  delete man;
  gman = nullptr;
  EXPECT_EQ(dmclient.manager(), nullptr);
  EXPECT_EQ(dmclient.chans(), nullptr);
  EXPECT_EQ(dmclient.next(), nullptr);

  tqchan* again = open();
  ASSERT_NE(again, nullptr);
  ASSERT_NE(gman, nullptr);
  EXPECT_EQ(dmclient.manager(), gman);
  EXPECT_TRUE(isopen(again->dbase()));
  EXPECT_EQ(dmclient.delchan(nullptr, again), 0);
}

// A data manager made by hand and made the current one (as a file of a test
// of its own does) that ends leaves no current manager behind: the next
// connection starts a new one and makes, opens and adds a slot to a file on it. A
// stale one was freed memory to the next dmStart, whose reads of it gave
// lengths of any size.
TEST(endedmanager, TheNextConnectionStartsANewDataManager) {
  if (gman || dmclient.manager()) GTEST_SKIP() << "a data manager is running already";
  const std::string folder = maketempdir("endedman");
  ASSERT_FALSE(folder.empty());
  {
    rectest::dfile d;
    ASSERT_EQ(d.create(folder + "/first.df"), 0);
    ASSERT_EQ(d.open(folder + "/first.df", 1, 0, true), 0);
    ASSERT_EQ(d.insert(0, 5), 0);
    EXPECT_EQ(gman, d.man.get());
  }
  const bool stale = gman != nullptr;
  gman = nullptr;  // so that a failure here does not take the later tests with it
  ASSERT_FALSE(stale) << "the ended data manager is still the current one";

  tqclient* client = nullptr;
  ASSERT_EQ(dmConnect(client), 0);
  ASSERT_NE(gman, nullptr);
  const str255 path((folder + "/second.df").c_str(), kCsetPlatform);
  ASSERT_EQ(dmCreateDbase(client, path, filevref_struct{}, 0, 0, nullptr), 0);
  tqdbase* db = nullptr;
  ASSERT_EQ(gman->adddbase(client, db, path, filevref_struct{}, 0, 0, 0, nullptr), 0);
  {
    tqtrans tr(gman, client, nullptr, nullptr);
    rdeftype* def = rectest::peopledef();
    str255 name("people", kCsetNative);
    tqslot* slot = db->newslot(&tr, name, def, 0, 0);
    delete def;
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->records(), 0);
  }
  EXPECT_EQ(gman->deldbase(db, 0), 0);
  EXPECT_EQ(dmDisconnect(client), 0);
  EXPECT_EQ(gman, nullptr);
  const std::string cmd = "rm -rf '" + folder + "'";
  (void)!std::system(cmd.c_str());
}

}  // namespace
