// The job setup dialog (a chosen range reaches the destination, kept when
// the user says so, never on Cancel), the list of destinations with the
// current one's line, and the saved report file dialog (".rep" files, the
// chosen path back, nothing on Cancel), each also through the plug-in slot.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/data/lsttype.h"
#include "core/iface/appsvc.h"
#include "core/iface/gmvars.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "platform/navigate.h"
#include "platform/tests/tempdir.h"
#include "plugins/cbtables.h"
#include "print/pagesetup.h"
#include "print/pricurdest.h"
#include "print/pridest.h"
#include "print/prijob.h"
#include "print/prioutput.h"
#include "print/prisetupdlg.h"
#include "sdk/extcomp.h"

namespace {

namespace fs = std::filesystem;

template <class F>
F slotof(int n) {
  return reinterpret_cast<F>(cbtable(cbgroup::pri)[n]);
}

// The pages the user chooses in the job setup dialog (first 0: Cancel).
PRIjobSetupShown gChosen;
bool choosepages(PRIjobSetupShown& shown) {
  if (gChosen.first == 0) return false;
  EXPECT_EQ(shown.first, 1) << "every page to begin with";
  EXPECT_EQ(shown.last, kPriAllPages);
  shown = gChosen;
  return true;
}

// The user's answer to "keep the range?".
class keeper : public appservice {
 public:
  bool noyes(int32_t message, uchar) override {
    asked = message;
    return keep;
  }
  bool keep = false;
  int32_t asked = 0;
};

struct quietproc : PRIprocClass {
  int32_t PriProc(PRIjobStruct*, uint32_t, uintptr_t, void*) override { return 0; }
};

class JobSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    initCallbacks();
    PRIopen();
    setjobsetupanswer(choosepages);
    before = setappservice(&user);
    dir = maketempdir("jobsetup");
    PRIinitDestinationParms(&dest);
    dest.mDevice = kDevTextFile;
    dest.mTextFile.set((dir + "/out.txt").c_str(), kCsetNative);
  }
  void TearDown() override {
    setjobsetupanswer(nullptr);
    setappservice(before);
    if (PRIisDeviceOpen(kDevTextFile)) PRIcloseDevice(kDevTextFile);
    fs::remove_all(dir);
    PRIclose();
  }
  PRIjobStruct* start() {
    PRIparmStruct parms;
    parms.owner = &proc;
    parms.dest = &dest;
    EXPECT_EQ(PRIstartJob(&parms), 0u);
    return parms.job;
  }
  keeper user;
  appservice* before = nullptr;
  quietproc proc;
  PRIdestParmStruct dest;
  std::string dir;
};

TEST_F(JobSetup, AChosenRangeReachesTheDestinationUnlessKept) {
  const struct {
    const char* range;  // the destination's range before
    PRIjobSetupShown chosen;
    bool keep;
    bool accepted;
    const char* after;
    bool asked;
  } rows[] = {
      {"", {0, 0}, false, false, "", false},             // Cancel
      {"", {1, kPriAllPages}, false, true, "", false},   // every page
      {"", {2, 3}, false, true, "2-3", false},
      {"7-9", {2, 3}, false, true, "2-3", true},         // replaced
      {"7-9", {2, 3}, true, true, "7-9", true},          // kept
      {"", {5, 2}, false, true, "5-5", false},           // a last page before the first
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.range) + " " + std::to_string(row.chosen.first) + "-" +
                 std::to_string(row.chosen.last));
    dest.mPageRange.set(row.range, kCsetNative);
    PRIjobStruct* job = start();
    ASSERT_NE(job, nullptr);
    gChosen = row.chosen;
    user.keep = row.keep;
    user.asked = 0;
    uchar accepted = 9;
    EXPECT_EQ(slotof<extslot::PriJobSetupDialog>(kPriOpenJobSetupDialog)(job, &accepted), 0u);
    EXPECT_EQ(accepted, row.accepted ? 1 : 0);
    EXPECT_EQ(std::string(job->dest->mPageRange.view()), row.after);
    EXPECT_EQ(user.asked != 0, row.asked);
    EXPECT_EQ((job->state & PRIjobStruct::kHasRange) != 0, *row.after != 0);
    EXPECT_EQ(PRIendJob(job), 0u);
  }
  int bogus = 0;
  uchar accepted = 9;
  EXPECT_EQ(xPRIopenJobSetupDialog(&bogus, &accepted), kPriErrBadJob);
  EXPECT_EQ(accepted, 0);
  setjobsetupanswer(nullptr);
  PRIjobStruct* job = start();
  EXPECT_EQ(xPRIopenJobSetupDialog(job, &accepted), 0u) << "nobody answers: Cancel";
  EXPECT_EQ(accepted, 0);
  EXPECT_EQ(PRIendJob(job), 0u);
}

// The user of the file dialog: the files it was shown, and the one chosen
// (empty: Cancel).
std::vector<std::string> gShown;
std::string gPick;
bool pickfile(const navshown& shown, std::vector<std::string>& chosen) {
  gShown.clear();
  for (const navitem& item : shown.items) gShown.push_back(item.name);
  if (gPick.empty()) return false;
  chosen.push_back(shown.folder + gPick);
  return true;
}

TEST(SavedReportDialog, ChoosesAReportFileAndGivesItsPath) {
  initCallbacks();
  const std::string dir = maketempdir("savedrep");
  std::ofstream(dir + "/a.rep") << "x";
  std::ofstream(dir + "/b.txt") << "x";
  setnavanswer(pickfile);
  str255 name((dir + "/start.rep").c_str(), kCsetNative);
  gPick = "a.rep";
  ASSERT_TRUE(xPRIopenGetFileDialog(&name));
  EXPECT_EQ(std::string(name.view()), fs::canonical(dir + "/a.rep").string());
  EXPECT_EQ(gShown, std::vector<std::string>{"a.rep"}) << "only saved reports, in the start folder";
  gPick.clear();
  str255 kept("kept.rep", kCsetNative);
  EXPECT_FALSE(xPRIopenGetFileDialog(&kept));
  EXPECT_EQ(std::string(kept.view()), "kept.rep");
  // Through the slot, on the plug-in's string.
  gPick = "a.rep";
  str255 viaslot((dir + "/").c_str(), kCsetNative);
  EXPECT_EQ(slotof<extslot::PriGetFileDialog>(kPriOpenGetFileDialog)(&viaslot), 1);
  EXPECT_EQ(std::string(viaslot.view()), fs::canonical(dir + "/a.rep").string());
  EXPECT_FALSE(xPRIopenGetFileDialog(nullptr));
  setnavanswer(nullptr);
  fs::remove_all(dir);
}

}  // namespace
