// The print commands of the command numbers: 43 prints the top window to
// the current destination, 79 prints a saved report file the user chooses
// to a destination the user confirms.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/tests/rootfixture.h"
#include "app/tests/savedjob.h"
#include "core/data/lsttype.h"
#include "engine/method/gnum.h"
#include "platform/navigate.h"
#include "platform/tests/tempdir.h"
#include "platform/tqwnd.h"
#include "print/pagesetup.h"
#include "print/pickdest.h"
#include "print/pricurdest.h"
#include "print/prijob.h"
#include "print/prioutput.h"

namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class PrintCommands : public roottest::rootfx {
 protected:
  void SetUp() override {
    rootfx::SetUp();
    dir = maketempdir("printcmds");
    ASSERT_FALSE(dir.empty());
    saved = gPriCurDest();
  }
  void TearDown() override {
    gPriCurDest() = saved;
    if (PRIisDeviceOpen(kDevTextFile)) PRIcloseDevice(kDevTextFile);
    // Without a folder of its own the names would be the root's.
    if (!dir.empty()) {
      for (const char* f : {"/job.rep", "/out.txt"}) std::remove((dir + f).c_str());
      rmdir(dir.c_str());
    }
    rootfx::TearDown();
  }

  std::string dir;
  PRIdestParmStruct saved;
};

TEST_F(PrintCommands, TopWindowPrintsToTheDestination) {
  PRIdestParmStruct& d = gPriCurDest();
  PRIinitDestinationParms(&d);
  d.mDevice = kDevDisk;
  const std::string file = dir + "/job.rep";
  d.mDiskFile.set(file.c_str(), kCsetNative);
  // No window: nothing to print.
  EXPECT_EQ(tqcGnum(43).run(), 0);
  EXPECT_NE(access(file.c_str(), F_OK), 0);
  tqwnd window(nullptr, qrect{0, 0, 99, 99}, 0, 0);
  window.tofront(0, 1);
  EXPECT_EQ(tqcGnum(43).run(), 0);
  EXPECT_EQ(slurp(file).substr(0, 4), "PRI2");
}

TEST_F(PrintCommands, DiskReportPrintsTheSavedJob) {
  // A saved job of one line of text.
  const std::string file = dir + "/job.rep";
  ASSERT_TRUE(savedjob::write(file, "saved text"));

  PRIdestParmStruct& d = gPriCurDest();
  PRIinitDestinationParms(&d);
  d.mDevice = kDevTextFile;
  const std::string out = dir + "/out.txt";
  d.mTextFile.set(out.c_str(), kCsetNative);
  d.mDiskFile.set(file.c_str(), kCsetNative);
  // The user confirms the file the dialog starts from, and the destination.
  setnavanswer([](const navshown& shown, std::vector<std::string>& chosen) {
    chosen.push_back(shown.folder + shown.info->name);
    return true;
  });
  setdestanswer([](PRIdestParmStruct&, uchar) { return true; });
  EXPECT_EQ(tqcGnum(79).run(), 0);
  EXPECT_EQ(slurp(out), "saved text\n");
  // A file that is no saved job is an error the user is shown.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << "not a job";
  EXPECT_EQ(tqcGnum(79).run(), 1);
  // A cancelled destination prints nothing.
  std::remove(out.c_str());
  setdestanswer(nullptr);
  EXPECT_EQ(tqcGnum(79).run(), 1);
  EXPECT_NE(access(out.c_str(), F_OK), 0);
  setnavanswer(nullptr);
}

// IDE operation 73 prints the selected lines of the IDE library's slot
// list: name, library, the five numbers, the unique lock, the access.
TEST_F(PrintCommands, SlotListPrintsItsSelectedLines) {
  std::vector<DMRcolumnDefn> cols(16, DMRcolumnDefn{kCharacter, 0, 255, 0});
  for (size_t c = 10; c < 15; ++c) cols[c] = DMRcolumnDefn{kInteger, 0, 0, 0};
  cols[15] = DMRcolumnDefn{fftNone, 0, 0, 0};
  lsttype* list = lsttype::create(cols.data());
  const char* lines[2][10] = {{"", "Orders", "shop", "4", "120", "33", "90", "7", "kFalse", "1-3 5"},
                              {"", "Hidden", "shop", "1", "2", "3", "4", "5", "kTrue", ""}};
  for (const auto& line : lines) {
    int32_t at = 0;
    list->insline(at);
    for (short c = 1; c <= 10; ++c) {
      fldval v;
      v.setchar(str255(line[c - 1], kCsetNative), 0);
      list->putcval(at, c, v);
    }
  }
  list->selline(1, 1, 0);
  fldval listv;
  listv.setlist(list, 1, 0);
  PRIdestParmStruct& d = gPriCurDest();
  PRIinitDestinationParms(&d);
  d.mDevice = kDevTextFile;
  const std::string out = dir + "/out.txt";
  d.mTextFile.set(out.c_str(), kCsetNative);
  d.mCharsPerLine = 200;
  host->setidelibrary(1);  // the operations answer the IDE's own libraries
  fldval answer;
  ideop(73, {listv}, answer);
  EXPECT_EQ(answer.getbool(), kBoolTrue);
  const std::string text = slurp(out);
  EXPECT_NE(text.find("Slots of the data file"), std::string::npos) << text;
  EXPECT_NE(text.find("Orders"), std::string::npos) << text;
  EXPECT_NE(text.find("120"), std::string::npos) << text;
  EXPECT_NE(text.find("1-3 5"), std::string::npos) << text;
  EXPECT_EQ(text.find("Hidden"), std::string::npos) << text;
}

}  // namespace
