// The class browser's library menu ends with the recent libraries, as the
// File menu shows them, and builds them again when the list changes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/recentlibs.h"
#include "core/util/config.h"
#include "core/util/recentfiles.h"
#include "ide/tests/browserfx.h"
#include "menus/qmenu.h"
#include "menus/recentmenu.h"
#include "menus/wndbars.h"

namespace {

using CBRrecentLibraries = browsertest::ClassBrowser;

// The recent-library lines of a menu: each line's number and text.
std::vector<std::string> recentlines(const qmenu& menu) {
  std::vector<std::string> out;
  for (int16_t line = 1; line <= menu.countlines(0); ++line) {
    const int32_t id = menu.getid(line);
    if (id < kRecentLibraryLineFirst || id >= kRecentLibraryLineFirst + kRecentEntries) continue;
    str255 text;
    menu.gettext(id, text);
    out.push_back(std::to_string(id) + ":" + std::string(text.view()));
  }
  return out;
}

TEST_F(CBRrecentLibraries, TheLibraryMenuEndsWithTheRecentLibraries) {
  tqfClassBrowser* b = classlist();
  ASSERT_NE(b->menuBar(), nullptr);
  const bool shown = gShowRecentLibs();
  gAddRecentLibs(true);
  CFGsetConfigString(cfgRecentFiles, kRecentPathKeys, str255("/tmp/one.lbs", kCsetNative));
  CFGsetConfigString(cfgRecentFiles, kRecentPathKeys + 1, str255());
  rebuildRecentFilesMenu(cfgRecentFiles);
  qmenu menu;
  ASSERT_TRUE(menu.open(b->menuBar()->getMenuIdForBar(tqfClassBrowser::kMenuLibrary)));
  const std::vector<std::string> one = recentlines(menu);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].substr(0, 18), "5960:/tmp/one.lbs") << one[0];
  // A second library on the list: the menu shows it at once.
  CFGsetConfigString(cfgRecentFiles, kRecentPathKeys + 1, str255("/tmp/two.lbs", kCsetNative));
  CFGsetConfigString(cfgRecentFiles, kRecentPathKeys + 2, str255());
  rebuildRecentFilesMenu(cfgRecentFiles);
  EXPECT_EQ(recentlines(menu).size(), 2u);
  // The setting off: no recent lines.
  gAddRecentLibs(false);
  tqfClassBrowser::informRebuildLibraryMenu();
  EXPECT_TRUE(recentlines(menu).empty());
  gAddRecentLibs(shown);
}

}  // namespace
