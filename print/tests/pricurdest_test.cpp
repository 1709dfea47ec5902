// The stack's current report destination: choosing a device, opening,
// feeding, flushing and closing it outside any job, and print errors
// turned into the runtime error a method sees.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "core/iface/appsvc.h"
#include "core/iface/gmvars.h"
#include "platform/tests/tempdir.h"
#include "fields/tqfrepfields.h"
#include "print/pricurdest.h"
#include "print/prijob.h"
#include "print/prioutput.h"

namespace {

// Keeps the runtime error a print error becomes.
class errors final : public appservice {
 public:
  void seterrcodetext(int32_t c, const strxxx& t) override {
    code = c;
    text.assign(t.view());
  }
  int32_t code = 0;
  std::string text;
};

class PrintDest : public ::testing::Test {
 protected:
  void SetUp() override {
    old = setappservice(&shell);
    threadGMvars::current().printdest.reset();
    dir = maketempdir("pridest");
    ASSERT_FALSE(dir.empty());
    path = dir + "/dest.txt";
  }
  void TearDown() override {
    if (PRIisDeviceOpen(kDevTextFile)) PRIcloseDevice(kDevTextFile);
    threadGMvars::current().printdest.reset();
    setappservice(old);
    std::remove(path.c_str());
    rmdir(dir.c_str());
  }
  std::string slurp() {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  errors shell;
  appservice* old = nullptr;
  std::string dir, path;
};

TEST_F(PrintDest, ChoosingADeviceClearsItsScreenSettings) {
  PRIdestParmStruct& d = gPriCurDest();
  EXPECT_EQ(d.mDevice, kDevScreen);
  EXPECT_EQ(d.mLinesPerPage, 66);
  d.mFlags = 0xFF;
  d.mFlags2 = 0xFF;
  d.mPageRange.set("1-2", kCsetNative);
  d.mWindowRect[2] = 100;
  gPriSetDest(kDevTextFile);
  EXPECT_EQ(gPriCurDest().mDevice, kDevTextFile);
  EXPECT_EQ(d.mFlags, 0x87);
  EXPECT_EQ(d.mFlags2, 0xF8);
  EXPECT_TRUE(d.mPageRange.empty());
  EXPECT_EQ(d.mWindowRect[2], 0);
  // Each stack has its own.
  threadGMvars other;
  EXPECT_EQ(other.printdest, nullptr);
}

TEST_F(PrintDest, DevicesOpenedFedAndClosedOutsideJobs) {
  // The port and the text file must be open before use; the clipboard
  // need not be.
  EXPECT_EQ(gPriIsDestOpen(kDevPort), 8162);
  EXPECT_EQ(gPriIsDestOpen(kDevTextFile), 8159);
  EXPECT_EQ(gPriIsDestOpen(kDevClipboard), 16);
  EXPECT_EQ(gPriTestDestOpen(kDevClipboard), 0);
  EXPECT_EQ(gPriTestDestOpen(kDevTextFile), 8159);
  gPriCurDest().mTextFile.set(path.c_str(), kCsetNative);
  ASSERT_EQ(gPriOpenDest(kDevTextFile), 0);
  EXPECT_EQ(gPriTestDestOpen(kDevTextFile), 0);
  const uchar text[] = "line";
  EXPECT_EQ(gPriTransmit(kDevTextFile, nullptr, text, 4, 1, 1), 0);
  const uchar data[] = "raw";
  EXPECT_EQ(gPriTransmit(kDevTextFile, data, 3), 0);
  EXPECT_EQ(gPriFlush(kDevTextFile, nullptr), 0);
  gPriCloseDest(kDevTextFile);
  EXPECT_EQ(gPriIsDestOpen(kDevTextFile), 8159);
  EXPECT_EQ(slurp(), "line\n\x0craw");
  // Closing what is closed is no error a method sees.
  gPriCloseDest(kDevTextFile);
  EXPECT_EQ(shell.code, 0);
}

TEST_F(PrintDest, PrintErrorsBecomeRuntimeErrors) {
  EXPECT_EQ(gPriDoError(0), 0);
  EXPECT_EQ(gPriDoError(kPriErrCancel), 3);
  EXPECT_EQ(shell.code, 0);
  // The clipboard takes no raw data: 2.
  const uchar data[] = "raw";
  EXPECT_EQ(gPriTransmit(kDevClipboard, data, 3), 1650);
  EXPECT_EQ(shell.code, 101650);
  EXPECT_EQ(shell.text, "print error: the output device does not exist or cannot do this");
  // The clipboard cannot be flushed, which counts only within a job.
  int job = 0;
  EXPECT_EQ(gPriFlush(kDevClipboard, &job), 0);
  EXPECT_EQ(gPriFlush(kDevClipboard, nullptr), 1650);
  // A file that cannot be made: the own form.
  gPriCurDest().mTextFile.set((dir + "/no/such.txt").c_str(), kCsetNative);
  EXPECT_EQ(gPriOpenDest(kDevTextFile), 1681);
  EXPECT_EQ(shell.code, 101681);
  EXPECT_FALSE(PRIisDeviceOpen(kDevTextFile));
}

}  // namespace

namespace {

// A screen report field reads and changes the stack's destination through
// the print engine's view, and its job's output answers as the engine does.
TEST(ScreenReportFields, TheyReachTheStacksDestinationAndTheOutput) {
  PRIdestParmStruct& dest = gPriCurDest();
  void* const before = dest.mWindow;
  const int32_t device = dest.mDevice;
  int marker = 0;
  dest.mWindow = &marker;
  EXPECT_EQ(static_cast<void*>(fldscreenreports().destinationwindow()), &marker);
  fldscreenreports().setdestinationdevice(tqfUScreenRep::kDeviceScreen);
  EXPECT_EQ(dest.mDevice, tqfUScreenRep::kDeviceScreen);
  fldscreenreports().cleardestinationwindow();
  EXPECT_EQ(dest.mWindow, nullptr);
  // Closing the output of a job with no screen device shown: 7.
  EXPECT_EQ(fldscreenreports().output(nullptr, nullptr, 32821, 0), 7u);
  dest.mWindow = before;
  dest.mDevice = device;
}

}  // namespace
