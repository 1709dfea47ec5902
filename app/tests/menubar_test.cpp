// Start-up's menu bar and the development environment's tool groups: the
// runtime's menus alone in runtime-only mode, the development menus and the
// four tool groups (as the configuration chooses them) in development mode;
// the runtime's standard menus put in and taken out of the bar.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/copyright.h"
#include "app/idetoolbars.h"
#include "app/qappn.h"
#include "app/qmain.h"
#include "app/qrtime.h"
#include "core/util/config.h"
#include "engine/method/gnum.h"
#include "engine/notation/rootsvc.h"
#include "engine/stacks.h"
#include "engine/tests/progfolder.h"
#include "library/appfmt.h"
#include "library/applist.h"
#include "library/classdir.h"
#include "library/recentclasses.h"
#include "library/tests/libfixture.h"
#include "menus/qmenu.h"
#include "menus/toolbars.h"
#include "server/commserver.h"

namespace {

// The menu numbers of the bar, left to right.
std::vector<int32_t> barnumbers() {
  std::vector<int32_t> out;
  for (const int16_t i : qmenu::menubar()) out.push_back(qmenu::record(i)->number);
  return out;
}
// The numbers of the installed menus and of those waiting for a mode.
std::vector<int32_t> waiting() {
  std::vector<int32_t> out;
  for (int16_t i = 1; i < 200; ++i)
    if (const mhantype* r = qmenu::record(i); r && r->posn == 0 && r->wantposn != 0) out.push_back(r->number);
  return out;
}

class MenuBar : public libtest::libenginefx {
 protected:
  void SetUp() override {
    libenginefx::SetUp();
    mhanreset();
    delete gTLBmanager;
    gTLBmanager = nullptr;
  }
  void TearDown() override {
    // The started object ends what its start made.
    starter.reset();
    rtflag0 = 1;
    mhanreset();
    libenginefx::TearDown();
  }
  // Starts an application object in the mode, which lasts until the test
  // ends; its steps' states.
  std::vector<startstep> start(uchar runtimeonly) {
    rtflag0 = runtimeonly;
    starter = std::make_unique<qappn>();
    starter->setrequiredreader([](int32_t, strxxx& s) { s.clear(); });
    StartParms parms;
    EXPECT_EQ(starter->Start(parms), 0);
    COMMstopServer();
    gstack->forceclear();
    // Start-up ends here: a start-up window it opened closes, as at the end
    // of a real start.
    doEndStartupProgress();
    return starter->startsteps();
  }
  std::unique_ptr<qappn> starter;
};

TEST_F(MenuBar, RuntimeOnlyStartUpShowsTheRuntimeMenus) {
  enginetest::progfolder folder("menubarrt");
  const std::vector<startstep> steps = start(1);
  EXPECT_EQ(steps.at(14).state, stepstate::ran);
  EXPECT_EQ(steps.at(20).state, stepstate::ran);
  EXPECT_EQ(steps.at(21).state, stepstate::skipped);
  EXPECT_EQ(barnumbers(), (std::vector<int32_t>{101, 103, 105, 113}));
  EXPECT_TRUE(waiting().empty());
  // The toolbar manager is there, with no group of the development
  // environment.
  ASSERT_NE(gTLBmanager, nullptr);
  for (int16_t bar = 0; bar < toolbarManager::kToolbars; ++bar) EXPECT_TRUE(gTLBmanager->groups(bar).empty());
  // The bar is up to date: the idle pass finds nothing to redraw.
  EXPECT_FALSE(qmenu::menualtset());
}

TEST_F(MenuBar, DevelopmentStartUpAddsItsMenusAndChosenToolGroups) {
  enginetest::progfolder folder("menubardev");
  // Line 2 of the IDE toolbars dialog was unticked.
  ASSERT_EQ(CFGinitialise(), 0);
  CFGsetConfigLong(cfgIdeToolbars, kIdeToolgroupItemFirst + 1, 0);
  ASSERT_EQ(CFGsave(), 0);
  const std::vector<startstep> steps = start(0);
  EXPECT_EQ(steps.at(21).state, stepstate::ran);
  // Desktop mode 4: the runtime's File and Edit menus wait for mode 2.
  EXPECT_EQ(barnumbers(), (std::vector<int32_t>{101, 102, 104, 106, 115, 113, 117}));
  EXPECT_EQ(waiting(), (std::vector<int32_t>{103, 105}));
  ASSERT_NE(gTLBmanager, nullptr);
  EXPECT_EQ(gTLBmanager->groups(0), (std::vector<int32_t>{19100, 19130, 19145}));
  // Changing the desktop mode shows and hides the menus by their modes.
  {
    rtflag0 = 0;
    qappn app;
    app.setDesktopMode(2);
    qmenu::mbardraw(0);
    EXPECT_EQ(barnumbers(), (std::vector<int32_t>{101, 103, 105, 113, 117}));
    app.setDesktopMode(4);
    qmenu::mbardraw(0);
    EXPECT_EQ(barnumbers(), (std::vector<int32_t>{101, 102, 104, 106, 115, 113, 117}));
    // Installing a menu of the design desktop alone switches to it, unless
    // switching is not allowed now.
    app.setDesktopMode(2);
    qmenu find;
    ASSERT_TRUE(find.open(104));
    find.install(0);
    qbase::sCanSetDesktopMode = 0;
    find.install(104);
    EXPECT_EQ(app.desktopmode, 2);
    EXPECT_EQ(find.isinstalled(), 104);
    EXPECT_EQ(qmenu::record(find.index())->posn, 0);
    qbase::sCanSetDesktopMode = 1;
    find.install(0);
    find.install(104);
    EXPECT_EQ(app.desktopmode, 4);
    qmenu::mbardraw(0);
    EXPECT_EQ(barnumbers(), (std::vector<int32_t>{101, 102, 104, 106, 115, 113, 117}));
  }
  // Set up again, a group already shown is not added twice.
  CFGsetConfigLong(cfgIdeToolbars, kIdeToolgroupItemFirst + 1, 1);
  setupToolBar();
  EXPECT_EQ(gTLBmanager->groups(0), (std::vector<int32_t>{19100, 19130, 19145, 19115}));
}

TEST_F(MenuBar, TheRuntimeStandardMenusGoInAndOutOfTheBar) {
  // The bar follows the desktop mode of the application object: one of
  // this test's own, in a runtime desktop mode.
  rtflag0 = 1;
  qmain app;
  qmenu::setmenualt();
  qmenu::mbardraw(0);
  EXPECT_TRUE(barnumbers().empty());
  app.installstdmenu(103, nullptr);
  app.installstdmenu(104, nullptr);  // not a mode-2 menu: treated as hidden
  qmenu::mbardraw(0);
  EXPECT_EQ(barnumbers(), (std::vector<int32_t>{103}));
  qmenu file;
  ASSERT_TRUE(file.open(103));
  EXPECT_EQ(file.getDesktopMode(), 2);
  EXPECT_FALSE(file.open(104));
  // Taken out: it leaves the bar but keeps its position for a mode that
  // would show it.
  app.removestdmenu(103);
  qmenu::mbardraw(0);
  EXPECT_TRUE(barnumbers().empty());
  ASSERT_TRUE(file.open(103));
  EXPECT_EQ(file.isinstalled(), 103);
  EXPECT_EQ(file.getDesktopMode(), 0);
}

// A development environment: the recent classes are kept.
class designshell : public rootshellservice {
 public:
  bool runtimeonly() override { return false; }
};

// Choosing a recent-classes line with shift held opens its class again,
// which makes it the newest entry.
TEST_F(MenuBar, ARecentClassLineOpensItsClassAgain) {
  designshell shell;
  rootshellservice* const before = setrootshellservice(&shell);
  qappn app;
  auto lib = make("recentline.lbs");
  int32_t finder = 0, win = 0;
  ASSERT_EQ(classdir(lib.get()).insert(libtest::nm("finder"), kFmtSearch, finder), 0);
  ASSERT_EQ(classdir(lib.get()).insert(libtest::nm("win"), kFmtWindow, win), 0);
  setRecmenu(kRecReset, fmtref{});
  setRecmenu(kRecDesign, fmtref{lib.get(), finder});
  setRecmenu(kRecDesign, fmtref{lib.get(), win});
  ASSERT_EQ(recentclasses().front().cls.cls, win);
  qmenu view;
  ASSERT_TRUE(view.open(106, static_cast<int32_t>(0)));
  mhantype* r = qmenu::record(view.index());
  const int16_t line = r->findline(5901);
  ASSERT_NE(line, 0);
  qkey shift;
  shift.flags = qkey::kShift;
  tqcmd* cmd = mbarcmd(r, line, shift, 0);
  ASSERT_NE(cmd, nullptr);
  ASSERT_EQ(cmd->kind, kCmdGnum);
  EXPECT_EQ(static_cast<tqcGnum*>(cmd)->number, 5901);
  EXPECT_EQ(static_cast<tqcGnum*>(cmd)->run(), 0);
  delete cmd;
  EXPECT_EQ(recentclasses().front().cls.cls, finder);
  // A line no entry has any more does nothing.
  tqcGnum stale(5909);
  EXPECT_EQ(stale.run(), 0);
  setRecmenu(kRecReset, fmtref{});
  view.close();
  lib->close();
  setrootshellservice(before);
}

// The open-libraries menu lists the open libraries by file name, follows
// every open and close, and its line closes the library it names.
TEST_F(MenuBar, TheOpenLibrariesMenuListsThemAndItsLinesCloseThem) {
  qappn app;
  auto lines = [] {
    std::vector<std::string> out;
    qmenu libs;
    if (!libs.open(114)) return out;
    const mhantype* r = qmenu::record(libs.index());
    for (int16_t n = 1; n <= r->linecount(); ++n)
      out.push_back(std::to_string(r->lines[n].id) + ":" + std::string(r->lines[n].text.view()));
    return out;
  };
  tqappfile* first = nullptr;
  tqappfile* second = nullptr;
  ASSERT_EQ(app.openapp(first, libtest::nm(path("liba.lbs")), filevref_struct{}, 1, 0, 0, nullptr, nullptr, 0, 0, 0),
            0);
  ASSERT_EQ(lines(), (std::vector<std::string>{"5930:liba.lbs"}));
  ASSERT_EQ(
      app.openapp(second, libtest::nm(path("libb.lbs")), filevref_struct{}, 1, 0, 0, nullptr, nullptr, 0, 0, 0), 0);
  EXPECT_EQ(lines(), (std::vector<std::string>{"5930:liba.lbs", "5931:libb.lbs"}));
  // A line past the last library does nothing; the first line closes the
  // first library.
  EXPECT_EQ(tqcGnum(5935).run(), 0);
  EXPECT_EQ(gFirstApp(), first);
  EXPECT_EQ(tqcGnum(5930).run(), 0);
  EXPECT_EQ(gFirstApp(), second);
  EXPECT_EQ(lines(), (std::vector<std::string>{"5930:libb.lbs"}));
  app.closeapp(second, 0);
  EXPECT_TRUE(lines().empty());
}

}  // namespace
