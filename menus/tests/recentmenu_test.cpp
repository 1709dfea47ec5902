// The recent-classes lines of the View menu: a separator and one line per
// entry after the menu's own lines, oldest first, following every change of
// the entries and every rebuild of the menu.

#include "menus/recentmenu.h"

#include <string>
#include <vector>

#include "core/util/config.h"
#include "engine/notation/rootsvc.h"
#include "library/classdir.h"
#include "library/recentclasses.h"
#include "library/tests/libfixture.h"
#include "menus/qmenu.h"
#include "menus/tests/ownsettings.h"

namespace libtest {
namespace {

// Fixture and tests that drive the recent-class entries through setRecmenu and read the result
// back from an open View menu. SetUp installs a shell that reports design mode, empties the
// entries and counts the menu's own lines; recent() turns whatever follows that count into strings
// the tests compare. The entries outlive a single test, so they are cleared both before and after
// each one. The last test needs no menu and checks only the shortening of paths.
class designshell : public rootshellservice {
 public:
  bool runtimeonly() override { return false; }
};

class RecentMenu : public libenginefx {
 protected:
  void SetUp() override {
    libenginefx::SetUp();
    mhanreset();
    previous = setrootshellservice(&shell);
    // Clearing comes before the menu is opened, so that the count taken below holds no recent
    // lines.
    setRecmenu(kRecReset, fmtref{});
    lib = make("recent.lbs");
    lib->setinternalname(nm("REC"));
    other = make("other.lbs");
    other->setinternalname(nm("OTH"));
    ASSERT_TRUE(view.open(kMenuView, static_cast<int32_t>(0)));
    own = view.countlines(0);
  }
  void TearDown() override {
    setRecmenu(kRecReset, fmtref{});
    view.close();
    if (lib) lib->close();
    if (other) other->close();
    // The shell is a member of the fixture, so the previous service goes back before the fixture
    // is destroyed.
    setrootshellservice(previous);
    mhanreset();
    libenginefx::TearDown();
  }
  // A failed insert is reported but does not stop the test; the reference returned then carries
  // whatever number insert left in n, 0 if it wrote none.
  fmtref add(tqappfileStd* in, const std::string& name, fmtty type = kFmtWindow) {
    int32_t n = 0;
    EXPECT_EQ(classdir(in).insert(nm(name), type, n), 0) << name;
    return fmtref{in, n};
  }
  // The lines after the menu's own, as "id:text" ("-" for the separator)
  // with the help string after a "/".
  std::vector<std::string> recent() const {
    std::vector<std::string> out;
    const mhantype* r = qmenu::record(view.index());
    // Menu lines count from 1, so the first line after the menu's own is own + 1. A null record
    // gives an empty list.
    for (int16_t n = static_cast<int16_t>(own + 1); r && n <= r->linecount(); ++n) {
      const mhanline& l = r->lines[n];
      if (l.text.empty()) out.push_back(std::to_string(l.id) + ":-");
      else out.push_back(std::to_string(l.id) + ":" + std::string(l.text.view()) + "/" + std::to_string(l.helpres));
    }
    return out;
  }
  designshell shell;
  rootshellservice* previous = nullptr;
  std::unique_ptr<tqappfileStd> lib, other;
  qmenu view;
  int16_t own = 0;
};

TEST_F(RecentMenu, LinesFollowTheEntriesOldestFirst) {
  ASSERT_GT(own, 0);
  EXPECT_TRUE(recent().empty());
  const fmtref win = add(lib.get(), "win");
  const fmtref far = add(other.get(), "far");
  setRecmenu(kRecDesign, win);
  setRecmenu(kRecMethods, win);
  setRecmenu(kRecDesign, far);
  str255 wintext, methodtext, fartext;
  // Ids are given in order of first use: 5901 and 5902 for win's design and methods entries, 5903
  // for far. The texts are fetched by id while all three entries exist.
  ASSERT_TRUE(recentclasstext(5901, wintext));
  ASSERT_TRUE(recentclasstext(5902, methodtext));
  ASSERT_TRUE(recentclasstext(5903, fartext));
  const std::string w = std::string(wintext.view()), m = std::string(methodtext.view()),
                    f = std::string(fartext.view());
  EXPECT_NE(m.find("REC"), std::string::npos);
  EXPECT_EQ(recent(), (std::vector<std::string>{"5900:-", "5901:" + w + "/15495", "5902:" + m + "/15496",
                                                "5903:" + f + "/15495"}));
  // An entry used again moves to the end with its id; a rebuild of the
  // menu keeps the lines.
  setRecmenu(kRecDesign, win);
  view.rebuild();
  // Three entries and their separator make the four extra lines.
  EXPECT_EQ(view.countlines(0), own + 4);
  EXPECT_EQ(recent(), (std::vector<std::string>{"5900:-", "5902:" + m + "/15496", "5903:" + f + "/15495",
                                                "5901:" + w + "/15495"}));
  // Entries leave with their library; the separator goes with the last.
  setRecmenu(kRecLibraryClosed, fmtref{lib.get(), 0});
  EXPECT_EQ(recent(), (std::vector<std::string>{"5900:-", "5903:" + f + "/15495"}));
  setRecmenu(kRecDelete, far);
  EXPECT_TRUE(recent().empty());
  EXPECT_EQ(view.countlines(0), own);
}

TEST_F(RecentMenu, AnEntrysLineTakesNewTextAndTheLoneSeparatorGoes) {
  const fmtref win = add(lib.get(), "win");
  setRecmenu(kRecDesign, win);
  ASSERT_EQ(recent().size(), 2u);
  const recentclass entry = recentclasses().front();
  // The entry already has a line, so its text is replaced under the same id and no second line
  // appears.
  rm_addline(view, entry, false, str255("renamed", kCsetNative), kResRecentDesignHelp);
  EXPECT_EQ(recent(), (std::vector<std::string>{"5900:-", "5901:renamed/15495"}));
  // The separator stays while an entry's line follows it.
  rm_setnums(view);
  EXPECT_EQ(recent().size(), 2u);
  // Deleting the line alone leaves the separator behind; the next rm_setnums finds nothing after
  // it and removes it.
  view.delline(5901);
  rm_setnums(view);
  EXPECT_TRUE(recent().empty());
  EXPECT_EQ(view.countlines(0), own);
}

TEST_F(RecentMenu, RecentFilesAreListedOnlyWhenTheSettingIsOn) {
  const ownsettings settings;
  ASSERT_TRUE(settings.ready());
  const char* paths[] = {"/tmp/one.lbs", "/abcde/ghij/klmnopq/rstuvwx/report.lbs"};
  // The paths go into consecutive keys from 1050, the number handed to addRecentFilesToMenu below.
  // Key 1052 is left empty and 1053 filled, to show that reading stops at the gap.
  for (int32_t i = 0; i < 2; ++i) CFGsetConfigString(cfgRecentFiles, 1050 + i, str255(paths[i], kCsetNative));
  CFGsetConfigString(cfgRecentFiles, 1052, str255());
  CFGsetConfigString(cfgRecentFiles, 1053, str255("/tmp/after-the-gap.lbs", kCsetNative));
  gAddRecentLibs(false);
  addRecentFilesToMenu(view, cfgRecentFiles, 1050, kRecentLibraryLineFirst, kRecentLibraryLineFirst + 9);
  EXPECT_TRUE(recent().empty());
  gAddRecentLibs(true);
  EXPECT_TRUE(gShowRecentLibs());
  // The same call as before now adds lines, so the setting is read at each call. The separator of
  // this list has id 0, not 5900.
  addRecentFilesToMenu(view, cfgRecentFiles, 1050, kRecentLibraryLineFirst, kRecentLibraryLineFirst + 9);
  // The first empty path ends the list.
  EXPECT_EQ(recent(), (std::vector<std::string>{"0:-", "5960:/tmp/one.lbs/15498",
                                                "5961:/../klmnopq/rstuvwx/report.lbs/15498"}));
  gAddRecentLibs(false);
  EXPECT_FALSE(gShowRecentLibs());
}

// The leading slash of an absolute path counts as its first part, so abcde can go, while docs in a
// relative path is kept. The file name is never cut: with its only removable folder gone, the
// fourth path still shows 38 characters, and a path with no folder to drop comes back unchanged.
TEST(RecentPaths, LongPathsLoseFoldersAfterTheFirstUntilTheyFit) {
  struct Case {
    const char* path;
    const char* shown;
  };
  const Case cases[] = {
      // 38 characters: two folders go (38, 32, 27), ".." shows where.
      {"/abcde/ghij/klmnopq/rstuvwx/report.lbs", "/../klmnopq/rstuvwx/report.lbs"},
      {"/home/short.lbs", "/home/short.lbs"},
      {"docs/a-very-long-file-name-that-stays-whole.lbs", "docs/a-very-long-file-name-that-stays-whole.lbs"},
      {"docs/folder/a-very-long-file-name-kept.lbs", "docs/../a-very-long-file-name-kept.lbs"},
      {"no-separator-at-all-in-this-long-name.lbs", "no-separator-at-all-in-this-long-name.lbs"},
  };
  for (const Case& c : cases) EXPECT_EQ(shortrecentpath(c.path), c.shown) << c.path;
}

}  // namespace
}  // namespace libtest
