// Print clients: starting and ending their jobs, the chain of clients, a
// client busy with a calculation, and ending the clients of a library.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "core/iface/appsvc.h"
#include "core/value/fldval.h"
#include "engine/notation/devicesvc.h"
#include "platform/tests/tempdir.h"
#include "print/prijob.h"
#include "print/prioutput.h"
#include "print/tqprint.h"

namespace {

class PrintClient : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = maketempdir("tqprint");
    ASSERT_FALSE(dir.empty());
    path = dir + "/client.txt";
  }
  void TearDown() override {
    for (tqprint* c = nullptr; tqprint::next(c);) ADD_FAILURE() << "a client was left in the chain";
    std::remove(path.c_str());
    rmdir(dir.c_str());
    EXPECT_FALSE(ixPRIisOpen());
  }
  // A client printing to the text file, one line to the page.
  tqprint* client() {
    auto* c = new tqprint;
    c->destParms.mDevice = kDevTextFile;
    c->destParms.mTextFile.set(path.c_str(), kCsetNative);
    c->destParms.mLinesPerPage = 1;
    c->destParms.mFlags = PRIdestParmStruct::kPaged;
    return c;
  }
  void line(tqprint* c, const char* s) {
    ASSERT_EQ(PRIstartPage(c->job()), 0u);
    fldval v;
    v.setchar(kCsetNative, reinterpret_cast<const uchar*>(s), static_cast<int32_t>(strlen(s)), 0);
    PRIobjectStruct o;
    o.kind = kPriText;
    o.value = &v;
    o.pos = qpripos(kPosContent, qpripage{1, static_cast<int16_t>(iPRIgetPageCount(c->job()))},
                    qprirect(0, 0, 20 * 2540 - 1, 4232));
    ASSERT_EQ(PRIaddObject(c->job(), &o), 0u);
  }
  std::string slurp() {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string dir, path;
};

TEST_F(PrintClient, RunsItsJobAndGoesWithIt) {
  tqprint* c = client();
  EXPECT_TRUE(tqprint::isvalid(c));
  str255 name("Sales", kCsetNative);
  ASSERT_EQ(c->start(&name, 0), 0);
  PRIjobStruct* job = c->job();
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(job->title->view(), "Sales");
  EXPECT_TRUE(ixPRIisOpen());
  // A second start does nothing.
  EXPECT_EQ(c->start(&name, 0), 0);
  EXPECT_EQ(c->job(), job);
  // The working message's command stands for the client while it runs.
  EXPECT_EQ(wwcmd, c->workCommand);
  EXPECT_TRUE(c->clientFlags & tqprint::kWorkMessage);
  // ...and keeps a method's working message away until the job ends.
  EXPECT_TRUE(printdevices().jobshowsprogress());
  line(c, "one");
  line(c, "two");
  // Pages go out as they end.
  EXPECT_TRUE(job->pages[0].flags & PRIpageRow::kOut);
  EXPECT_EQ(c->end(0), 0);
  EXPECT_FALSE(tqprint::isvalid(c));
  EXPECT_EQ(wwcmd, nullptr);
  EXPECT_FALSE(printdevices().jobshowsprogress());
  EXPECT_EQ(slurp(), "one\ntwo\n");
}

TEST_F(PrintClient, AClientThatCannotStartEndsByItself) {
  tqprint* c = client();
  c->destParms.mDevice = kDevLastBuiltin + 2;  // no device has the number
  EXPECT_EQ(c->start(nullptr, 0), static_cast<int32_t>(kErrNoDevice));
  EXPECT_FALSE(c->clientFlags & tqprint::kStarted);
  EXPECT_FALSE(ixPRIisOpen());
  EXPECT_EQ(c->end(0), 0);
  EXPECT_FALSE(tqprint::isvalid(c));
}

TEST_F(PrintClient, ABusyClientIsOnlyMarkedEnded) {
  tqprint* c = client();
  c->clientFlags |= tqprint::kIsReport;
  EXPECT_TRUE(gRepOpen());
  ASSERT_EQ(c->start(nullptr, 0), 0);
  line(c, "one");
  EXPECT_FALSE(c->iscancelled());
  c->busyCount = 1;
  EXPECT_FALSE(gRepCanclose(nullptr));
  EXPECT_EQ(c->end(0), 0);
  EXPECT_TRUE(tqprint::isvalid(c));
  EXPECT_TRUE(c->iscancelled());
  // Ended, though still in the chain: no report is open any more.
  EXPECT_FALSE(gRepOpen());
  EXPECT_EQ(PRIgetError(c->job()), 0u);
  c->busyCount = 0;
  EXPECT_TRUE(gRepCanclose(nullptr));
  EXPECT_EQ(c->end(0), 0);
  EXPECT_FALSE(tqprint::isvalid(c));
  EXPECT_EQ(slurp(), "one\n");
}

TEST_F(PrintClient, ClosingEndsEveryClient) {
  tqprint* report = client();
  report->clientFlags |= tqprint::kIsReport;
  tqprint* list = client();
  ASSERT_EQ(report->start(nullptr, 0), 0);
  ASSERT_EQ(list->start(nullptr, 0), 0);
  tqprint* never = client();
  // Only a report client counts as an open report.
  report->clientFlags &= static_cast<uchar>(~tqprint::kIsReport);
  EXPECT_FALSE(gRepOpen());
  report->clientFlags |= tqprint::kIsReport;
  EXPECT_TRUE(gRepOpen());
  // The newest first.
  tqprint* c = nullptr;
  ASSERT_TRUE(tqprint::next(c));
  EXPECT_EQ(c, never);
  gRepClose(nullptr);
  EXPECT_FALSE(tqprint::isvalid(report));
  EXPECT_FALSE(tqprint::isvalid(list));
  EXPECT_FALSE(tqprint::isvalid(never));
  // The list client's job was killed, its end never ran: it closed the
  // printing layer its start opened as it went (TearDown checks).
}

TEST(PrintCommands, PreviewCommandsWithoutTheScreen) {
  struct row {
    uint32_t message;
    uintptr_t p1;
    uint32_t result;
  } rows[] = {
      // Without the screen the page shown is not known; without a job
      // there is nothing to send on.
      {kPriCmdClose, 0, 7}, {kPriCmdZoom, 1, 7}, {kPriCmdPrintShown, 0, 7}, {kPriCmdPrintShown, 3, kPriErrBadJob},
      {kPriCmdPrint, 0, kPriErrBadJob}, {kPriCmdSave, 0, kPriErrBadJob}, {kPriCmdShow, 2, kPriErrBadJob},
      {kPriMsgPageReady, 0, 0},
  };
  for (const row& r : rows) EXPECT_EQ(PRIdefOutputProc(nullptr, nullptr, r.message, r.p1, 0, 0), r.result) << r.message;
}

}  // namespace
