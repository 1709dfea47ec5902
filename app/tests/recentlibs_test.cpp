// The File menu's recent libraries: their lines after the print destination
// line, a line opening its library, and an entry that does not open or that
// the user takes off leaving the list.

#include <algorithm>
#include <string>
#include <vector>

#include "app/recentlibs.h"
#include "app/tests/quietshell.h"
#include "app/tests/rootfixture.h"
#include "core/iface/appsvc.h"
#include "core/util/recentfiles.h"
#include "engine/method/gnum.h"
#include "library/applist.h"
#include "menus/qmenu.h"
#include "menus/recentmenu.h"

namespace {

class RecentLibraries : public roottest::rootfx {
 protected:
  void SetUp() override {
    rootfx::SetUp();
    before = setappservice(&svc);
    asked.clear();
    answer = true;
  }
  void TearDown() override {
    setappservice(before);
    rootfx::TearDown();
  }
  // Entries 1 to n of the list, as the store holds them.
  static void setlist(const std::vector<std::string>& paths) {
    for (int32_t i = 0; i < kRecentEntries; ++i)
      CFGsetConfigString(cfgRecentFiles, kRecentPathKeys + i,
                         str255(i < int32_t(paths.size()) ? paths[i].c_str() : "", kCsetNative));
  }
  // The paths of the list (or what the items from keys hold: the names).
  static std::vector<std::string> list(int32_t keys = kRecentPathKeys) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < kRecentEntries; ++i) {
      str255 p;
      CFGgetConfigString(cfgRecentFiles, keys + i, p, str255());
      if (!p.empty()) out.emplace_back(p.view());
    }
    return out;
  }
  static bool isopen(const std::string& name) {
    tqappfile* lib = nullptr;
    while (gNextApp(lib)) {
      str255 n;
      lib->getappname(n, 0);
      if (std::string(n.view()) == name) return true;
    }
    return false;
  }
  roottest::quietshell svc;
  static inline std::vector<int32_t>& asked = roottest::quietshell::asked;
  static inline bool& answer = roottest::quietshell::answer;
  appservice* before = nullptr;
};

// The lines follow the print destination line, newest first, after a
// separator; the Quit line stays last; none while the setting is off.
TEST_F(RecentLibraries, TheFileMenuListsThemAfterThePrintDestinationLine) {
  setlist({"/tmp/a.lbs", "/tmp/b.lbs"});
  for (bool show : {false, true}) {
    gAddRecentLibs(show);
    qmenu file;
    ASSERT_TRUE(file.open(kMenuFile, static_cast<int32_t>(0)));
    file.rebuild();
    std::vector<int32_t> ids;
    for (int16_t line = 1; line <= file.countlines(0); ++line) ids.push_back(file.getid(line));
    const auto at = std::find(ids.begin(), ids.end(), kRecentLibrariesAfter);
    ASSERT_NE(at, ids.end());
    const size_t after = static_cast<size_t>(at - ids.begin()) + 1;
    EXPECT_EQ(ids.back(), kGnumQuit);
    if (!show) {
      EXPECT_EQ(std::count(ids.begin(), ids.end(), kRecentLibraryLineFirst), 0);
      continue;
    }
    ASSERT_GE(ids.size(), after + 3);
    EXPECT_EQ(ids[after], 0);
    EXPECT_EQ(ids[after + 1], kRecentLibraryLineFirst);
    EXPECT_EQ(ids[after + 2], kRecentLibraryLineFirst + 1);
    str255 text;
    file.gettext(kRecentLibraryLineFirst + 1, text);
    EXPECT_EQ(std::string(text.view()), "/tmp/b.lbs");
    file.close(0, 0);
  }
}

// A line opens its library; an empty entry does nothing; a path that does
// not open is reported and leaves the list, the rest moving up.
TEST_F(RecentLibraries, ALineOpensItsLibraryAndAFailedOneLeavesTheList) {
  make("there.lbs")->close();
  setlist({path("gone.lbs"), path("there.lbs")});
  EXPECT_EQ(doLibRecentmenu(*app, kRecentLibraryLineFirst + 5, 0, 1), 0);
  EXPECT_TRUE(svc.told.empty());
  EXPECT_EQ(doLibRecentmenu(*app, kRecentLibraryLineFirst + 1, 0, 1), 0);
  EXPECT_TRUE(isopen("there.lbs"));
  EXPECT_NE(doLibRecentmenu(*app, kRecentLibraryLineFirst, 0, 1), 0);
  EXPECT_EQ(svc.told, std::vector<int32_t>{1589});
  EXPECT_EQ(list(), std::vector<std::string>{path("there.lbs")});
}

// Shift on a line asks first (message 1592); no keeps the entry. Removing
// entry 3 of 9 moves 4 to 9 up and clears the ninth place.
TEST_F(RecentLibraries, TakingAnEntryOffAsksFirstAndClosesTheGap) {
  std::vector<std::string> nine;
  for (int i = 1; i <= kRecentEntries; ++i) nine.push_back("/tmp/l" + std::to_string(i) + ".lbs");
  setlist(nine);
  answer = false;
  tqcGnum no(kRecentLibraryLineFirst + 2);
  no.key.flags = qkey::kShift;
  EXPECT_EQ(no.run(), 0);
  EXPECT_EQ(asked, std::vector<int32_t>{1592});
  EXPECT_EQ(list(), nine);
  answer = true;
  tqcGnum yes(kRecentLibraryLineFirst + 2);
  yes.key.flags = qkey::kShift;
  EXPECT_EQ(yes.run(), 0);
  nine.erase(nine.begin() + 2);
  EXPECT_EQ(list(), nine);
  str255 ninth;
  CFGgetConfigString(cfgRecentFiles, kRecentPathKeys + kRecentEntries - 1, ninth, str255());
  EXPECT_TRUE(ninth.empty());
  EXPECT_FALSE(isopen("l3.lbs"));
}

// A development shell: opens asked to list their library do so.
class developing : public roottest::quietshell {
 public:
  bool isdevelopment() override { return true; }
};

// An open asked to list its library puts it first with its file name, in
// step with the paths; an open not asked lists nothing, and taking an
// entry off takes its name with it.
TEST_F(RecentLibraries, AnOpenAskedToListItsLibraryPutsItFirstWithItsName) {
  developing dev;
  setappservice(&dev);
  setlist({"/tmp/old.lbs"});
  CFGsetConfigString(cfgRecentFiles, kRecentLibraryNameKeys, str255("old.lbs", kCsetNative));
  make("listed.lbs")->close();
  make("quiet.lbs")->close();
  for (const auto& [file, listed] : {std::pair{"quiet.lbs", false}, std::pair{"listed.lbs", true}}) {
    tqappfile* lib = nullptr;
    const str255 where(path(file).c_str(), kCsetNative);
    ASSERT_EQ(app->openapp(lib, where, filevref_struct{}, 0, 0, 0, nullptr, nullptr, 0, 0, listed ? 1 : 0), 0);
    ASSERT_NE(lib, nullptr);
  }
  EXPECT_EQ(list(), (std::vector<std::string>{path("listed.lbs"), "/tmp/old.lbs"}));
  EXPECT_EQ(list(kRecentLibraryNameKeys), (std::vector<std::string>{"listed.lbs", "old.lbs"}));
  ASSERT_TRUE(reportErrorAndRemoveFromList(1, cfgRecentFiles, kRecentPathKeys, kRecentLibraryNameKeys));
  EXPECT_EQ(list(), std::vector<std::string>{"/tmp/old.lbs"});
  EXPECT_EQ(list(kRecentLibraryNameKeys), std::vector<std::string>{"old.lbs"});
  setappservice(&svc);
}

}  // namespace
