// The destination dialog: the user's choice reaches the record on an OK
// its device accepts (asked again after one it refuses), never on Cancel;
// and choosing the current destination with it closes and opens devices.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/iface/gmvars.h"
#include "platform/tests/tempdir.h"
#include "print/pagesetup.h"
#include "print/pickdest.h"
#include "print/pricurdest.h"
#include "print/prijob.h"
#include "print/prioutput.h"

namespace {

// The user's answers in turn: a device to choose (0: Cancel), with the
// flags each call was given.
std::vector<int32_t> gChoices;
std::vector<int> gAsked;  // parmsonly of each call
bool choose(PRIdestParmStruct& shown, uchar parmsonly) {
  gAsked.push_back(parmsonly);
  if (gChoices.empty()) return false;
  const int32_t device = gChoices.front();
  gChoices.erase(gChoices.begin());
  if (device == 0) return false;
  shown.mDevice = device;
  shown.mLinesPerPage = 40;
  return true;
}

class PickDest : public ::testing::Test {
 protected:
  void SetUp() override {
    threadGMvars::current().printdest.reset();
    setdestanswer(choose);
    gAsked.clear();
  }
  void TearDown() override {
    setdestanswer(nullptr);
    gPriCloseDest(kDevTextFile);
    threadGMvars::current().printdest.reset();
  }
};

TEST_F(PickDest, TheChoiceReachesTheRecordOnAnOkItsDeviceAccepts) {
  EXPECT_EQ(PRIopenDestinationDialog(nullptr, 0, nullptr), kPriErrNoValue);
  const struct {
    int32_t start;  // the record's device before
    std::vector<int32_t> choices;
    uchar parmsonly;
    bool ok;
    int32_t device;  // of the record afterwards
    size_t asked;
  } rows[] = {
      {kDevScreen, {kDevClipboard}, 0, true, kDevClipboard, 1},
      {kDevScreen, {0}, 0, false, kDevScreen, 1},
      // A device with no output behind it is refused: asked again.
      {kDevScreen, {31, kDevClipboard}, 0, true, kDevClipboard, 2},
      {kDevScreen, {31, 0}, 0, false, kDevScreen, 2},
      // Settings only: the device stays.
      {kDevClipboard, {kDevTextFile}, 1, true, kDevClipboard, 1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.asked);
    PRIdestParmStruct dest;
    PRIinitDestinationParms(&dest);
    dest.mDevice = r.start;
    gChoices = r.choices;
    gAsked.clear();
    uchar ok = 9;
    EXPECT_EQ(PRIopenDestinationDialog(&dest, r.parmsonly, &ok), 0u);
    EXPECT_EQ(ok, r.ok ? 1 : 0);
    EXPECT_EQ(dest.mDevice, r.device);
    EXPECT_EQ(dest.mLinesPerPage, r.ok ? 40 : 66);
    EXPECT_EQ(gAsked.size(), r.asked);
    for (int p : gAsked) EXPECT_EQ(p, r.parmsonly);
  }
  // Nobody to answer: Cancel.
  setdestanswer(nullptr);
  PRIdestParmStruct dest;
  PRIinitDestinationParms(&dest);
  uchar ok = 9;
  EXPECT_EQ(PRIopenDestinationDialog(&dest, 0, &ok), 0u);
  EXPECT_EQ(ok, 0);
}

// The current destination's open device is closed first; a chosen device
// that must be open before use is opened.
TEST_F(PickDest, ChoosingTheCurrentDestinationClosesAndOpensDevices) {
  const std::string folder = maketempdir("pickdest");
  ASSERT_FALSE(folder.empty());
  const std::string file = folder + "/out.txt";
  PRIdestParmStruct& dest = gPriCurDest();
  dest.mTextFile.set(file.c_str(), kCsetPlatform);
  gChoices = {kDevTextFile};
  EXPECT_TRUE(gPriDoSelDest());
  EXPECT_EQ(dest.mDevice, kDevTextFile);
  EXPECT_TRUE(PRIisDeviceOpen(kDevTextFile));
  gChoices = {kDevClipboard};
  EXPECT_TRUE(gPriDoSelDest());
  EXPECT_EQ(dest.mDevice, kDevClipboard);
  EXPECT_FALSE(PRIisDeviceOpen(kDevTextFile));
  gChoices = {0};
  EXPECT_FALSE(gPriDoSelDest());
  EXPECT_EQ(dest.mDevice, kDevClipboard);
  EXPECT_FALSE(ixPRIisOpen());
  std::filesystem::remove_all(folder);
}

}  // namespace
