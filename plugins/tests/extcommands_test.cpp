// The full command list with the old-style externals' commands after the
// built-in entries, and their names and identifiers by reference.

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "engine/tests/progfolder.h"
#include "plugins/extlist.h"
#include "plugins/tests/xfolder.h"

namespace {

TEST(ExtCommands, ExternalCommandsFollowTheBuiltInOnesFrom2001) {
  {
    exttest::xfolder folder("extcommands", {"timedlist"});
    ExtList::Build(nullptr);
    const tqcommlist& all = sqncommALL();
    const int32_t builtin = all.builtin;
    ASSERT_GT(builtin, 0);
    EXPECT_EQ(all.numelems(), builtin + 5);
    for (int32_t k = 1; k <= 4; ++k) EXPECT_EQ(all.at(builtin + k), 2000 + k) << k;
    EXPECT_EQ(all.at(all.numelems()), kCommEnd);
    EXPECT_EQ(ExtList::CountItems(), 4);
    str255 name;
    EXPECT_TRUE(ExtList::GetCommandNameFromRef(2002, name));
    EXPECT_EQ(name.view(), "TIMEDDELETE");
    EXPECT_EQ(ExtList::GetCommandIDFromRef(2004), 6504);
    EXPECT_EQ(ExtList::GetCommandRefFromID(6503), 2003);
    EXPECT_FALSE(ExtList::GetCommandNameFromRef(2005, name));
    EXPECT_EQ(name.view(), "");
    EXPECT_EQ(ExtList::GetCommandIDFromRef(1), 0);
    EXPECT_EQ(ExtList::GetCommandRefFromID(42), 0);
    // The client list never holds them.
    const tqcommlist& ce = sqncommCE();
    for (int32_t e = 1; e <= ce.numelems(); ++e) EXPECT_LT(ce.at(e), kCommFirstExternal) << e;
    // Building again numbers the same commands again, and no more.
    ExtList::Build(nullptr);
    EXPECT_EQ(sqncommALL().numelems(), builtin + 5);
    EXPECT_EQ(ExtList::CountItems(), 4);
    EXPECT_EQ(ExtList::GetCommandRefFromID(6503), 2003);
  }
  // Without externals the list is the built-in entries alone.
  ExtList::Build(nullptr);
  EXPECT_EQ(sqncommALL().numelems(), sqncommALL().builtin + 1);
  EXPECT_EQ(ExtList::CountItems(), 0);
}

namespace fs = std::filesystem;

void touch(const fs::path& p) { std::ofstream(p) << "x"; }

// The folder of the program folder that a resource text names, made.
fs::path madefolder(const enginetest::progfolder& prog, int32_t res) {
  str255 name;
  rstr(res, name);
  const fs::path dir = prog.dir / std::string(name.view());
  fs::create_directories(dir);
  return dir;
}

// Start-up queues the library files of the start-up and externals folders
// by name, whatever their case, and nothing else.
TEST(ExtCommands, StartUpQueuesTheLibrariesOfBothFoldersByName) {
  enginetest::progfolder prog("extstartup");
  const fs::path startup = madefolder(prog, 332), externals = madefolder(prog, 330);
  touch(startup / "b.lbs");
  touch(startup / "notes.txt");
  touch(externals / "A.LBR");
  touch(externals / "c.Lbs");
  fs::create_directories(externals / "d.lbs");
  std::vector<std::string> queued;
  ExtList::Build([&](const std::string& path) { queued.push_back(fs::path(path).filename().string()); });
  EXPECT_EQ(queued, (std::vector<std::string>{"A.LBR", "b.lbs", "c.Lbs"}));
}

// The icon data files of a folder, but the program's own two, by set name.
TEST(ExtCommands, TheIconFilesOfAFolderLeaveOutTheProgramsOwn) {
  enginetest::progfolder prog("exticons");
  for (const char* f : {"zed.df1", "ZEMRAPIC.DF1", "userpic.df1", "Alpha.DF1", "readme.txt"}) touch(prog.dir / f);
  fs::create_directories(prog.dir / "folder.df1");
  std::vector<std::pair<std::string, std::string>> list;
  ExtList::parseIconFiles(prog.dir.string(), list);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].first, "ALPHA");
  EXPECT_EQ(fs::path(list[0].second).filename(), "Alpha.DF1");
  EXPECT_EQ(list[1].first, "ZED");
  list.clear();
  ExtList::parseIconFiles((prog.dir / "none").string(), list);
  EXPECT_TRUE(list.empty());
}

}  // namespace
