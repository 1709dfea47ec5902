// The menu commands as methods run them: lines of a user menu named by
// number tested, enabled, disabled, checked and unchecked, a menu
// or line that is not there, menus removed, installed and tested, the Edit
// slot replaced and emptied, every user menu removed, all menus disabled,
// the bar put back at the end of an undoable block (the menus it holds
// kept open until then), a menu class or a list popped up where its
// parameters say.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/iface/gmvars.h"
#include "engine/method/libshell.h"
#include "engine/tqcmd.h"
#include "menus/menuinst.h"
#include "menus/menumsg.h"
#include "menus/qmenu.h"
#include "menus/tests/menufixture.h"
#include "menus/tests/sdlevents.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"

namespace {

class MenuCommands : public menutest::MenuInstances {
 protected:
  void SetUp() override {
    MenuInstances::SetUp();
    orders = menuclass("Orders", "Orders", {{"New"}, {"Print", true, true}, {""}, {"Archive", false}});
    ASSERT_EQ(orders.dofcmd(50, nullptr), 0);
  }
  // Runs the method text as the choice of a line of a menu of its own
  // (outside the bar); answers the flag as the method left it (7 when it
  // did not set it) and keeps the error code.
  int64_t run(const std::string& text) {
    fmtref cls = menuclass("Run" + std::to_string(++runs), "Run", {{"Go"}});
    fieldmethod(cls, 1, "$event", "on event 5\n" + text);
    menuinst* m = openat(cls, menuinst::kUnlisted);
    threadGMvars::current().flag = 7;
    EXPECT_NE(m, nullptr);
    threadGMvars::current().errcode = 0;
    if (tqcmd* cmd = m ? mbarcmd(qmenu::record(m->platformmenu().index()), 1, qkey{}, 0) : nullptr) {
      cmd->exec();  // consumed
    }
    error = threadGMvars::current().errcode;
    threadGMvars::current().errcode = 0;
    return threadGMvars::current().flag;
  }
  menuinst* ordersinst() { return menuinst::find(orders, 1); }
  // An instance of menu class cls whose line 1 fills the class list lst
  // with the texts, makes line current its current line, runs popup and
  // sets picked to the list's line after.
  menuinst* listmenu(const fmtref& cls, const std::vector<std::string>& texts, int current,
                     const std::string& popup) {
    addvar(cls, 121, "lst", kList);
    addvar(cls, 121, "picked");
    std::string method = "on event 5\nset picked to lst.$cols.$add('s',kCharacter,kSimplechar,20)\n";
    for (const std::string& t : texts) method += "set picked to lst.$add('" + t + "')\n";
    method += "set lst.$line to " + std::to_string(current) + "\n" + popup + "\nset picked to lst.$line";
    fieldmethod(cls, 1, "$event", method);
    return openat(cls, menuinst::kUnlisted);
  }

  fmtref orders;
  int runs = 0;
  int32_t error = 0;
};

TEST_F(MenuCommands, LinesAreTestedAndChanged) {
  struct step {
    const char* text;
    int64_t flag;
    std::vector<std::string> lines;  // Orders' lines after it
  };
  const std::vector<step> steps = {
      {"test menu line enabled Orders/1", 1, {"1:New", "2:Print*", "-", "4:Archive!"}},
      {"test menu line checked Orders/2", 1, {"1:New", "2:Print*", "-", "4:Archive!"}},
      {"test menu line enabled Orders/4", 0, {"1:New", "2:Print*", "-", "4:Archive!"}},
      {"disable menu line Orders/1", 1, {"1:New!", "2:Print*", "-", "4:Archive!"}},
      {"enable menu line Orders/4", 1, {"1:New!", "2:Print*", "-", "4:Archive"}},
      {"uncheck menu line Orders/2", 1, {"1:New!", "2:Print", "-", "4:Archive"}},
      {"check menu line Orders/4", 1, {"1:New!", "2:Print", "-", "4:Archive*"}},
      // A menu that is not there clears the flag; nothing changes.
      {"disable menu line Nowhere/1", 0, {"1:New!", "2:Print", "-", "4:Archive*"}},
  };
  for (const step& s : steps) {
    EXPECT_EQ(run(s.text), s.flag) << s.text;
    EXPECT_EQ(error, 0) << s.text;
    EXPECT_EQ(lines(ordersinst()), s.lines) << s.text;
  }
  // A line that is not there (no line has that name, a number past the
  // last) stops the method with its error.
  run("disable menu line Orders/Nothing");
  EXPECT_EQ(error % 100000, 8116);
  run("check menu line Orders/40000");
  EXPECT_EQ(error % 100000, 8116);
}

// Inside an undoable block a changed line and the disabled menus are put
// back when the method ends; a line the command does not change leaves
// nothing to put back, and outside the block the change stays.
TEST_F(MenuCommands, AnUndoableBlockPutsLinesBack) {
  run("undoable block\ndisable menu line Orders/1\ncheck menu line Orders/1\nenable menu line Orders/2\n"
      "disable all menus\nend undoable block");
  EXPECT_EQ(error, 0);
  EXPECT_EQ(lines(ordersinst()), (std::vector<std::string>{"1:New", "2:Print*", "-", "4:Archive!"}));
  EXPECT_FALSE(qmenu::disableall());
  run("disable menu line Orders/1");
  EXPECT_EQ(lines(ordersinst()), (std::vector<std::string>{"1:New!", "2:Print*", "-", "4:Archive!"}));
}

TEST_F(MenuCommands, MenusAreRemovedInstalledAndTested) {
  EXPECT_EQ(run("test menu installed Orders"), 1);
  EXPECT_EQ(run("remove menu Orders"), 1);
  EXPECT_EQ(ordersinst()->getposn(), menuinst::kListed);
  EXPECT_TRUE(bar().empty());
  EXPECT_EQ(run("test menu installed Orders"), 0);
  EXPECT_EQ(run("add menu Orders"), 1);
  EXPECT_EQ(bar(), (std::vector<int32_t>{menuinst::kFirstUser}));
  // Installing again leaves the one instance where it is.
  EXPECT_EQ(run("add menu Orders"), 1);
  EXPECT_EQ(bar(), (std::vector<int32_t>{menuinst::kFirstUser}));
  // A class that is not there stops the method.
  run("add menu Nothing");
  EXPECT_NE(error, 0);
  // Another menu, then the last of them goes, then every one.
  fmtref more = menuclass("More", "More", {{"a"}});
  ASSERT_EQ(more.dofcmd(50, nullptr), 0);
  EXPECT_EQ(bar().size(), 2u);
  EXPECT_EQ(run("remove last menu"), 1);
  EXPECT_EQ(bar(), (std::vector<int32_t>{menuinst::kFirstUser}));
  EXPECT_EQ(menuinst::find(more, 1)->getposn(), menuinst::kListed);
  ASSERT_EQ(more.dofcmd(50, nullptr), 0);
  EXPECT_EQ(run("remove all menus"), 1);
  EXPECT_TRUE(bar().empty());
  EXPECT_EQ(run("remove all menus"), 0);
}

TEST_F(MenuCommands, TheEditSlotIsReplacedAndEmptied) {
  qmenu edit;
  ASSERT_TRUE(edit.open(kMenuEdit, static_cast<int32_t>(0)));
  edit.install(kMenuEdit);
  edit.close();
  EXPECT_EQ(bar(), (std::vector<int32_t>{kMenuEdit, menuinst::kFirstUser}));
  // Orders moves into the Edit menu's place.
  run("replace edit menu Orders");
  EXPECT_EQ(error, 0);
  EXPECT_EQ(ordersinst()->getposn(), kMenuEdit);
  EXPECT_EQ(bar(), (std::vector<int32_t>{kMenuEdit}));
  EXPECT_EQ(qmenu::record(qmenu::menubar().front())->inst, ordersinst());
  // No name: the slot is emptied, the built-in menu stays out.
  run("replace edit menu");
  EXPECT_EQ(ordersinst()->getposn(), menuinst::kListed);
  EXPECT_TRUE(bar().empty());
}

// A menu a reversal record holds stays open until the record has run:
// closing it inside the undoable block is refused, after it the menu
// closes.
TEST_F(MenuCommands, AMenuHeldByAReversalRecordClosesOnlyAfterIt) {
  const int32_t ident = ordersinst()->ident();
  run("undoable block\ndisable menu line Orders/1\ndo $root.$menus.Orders.$close()\nend undoable block");
  EXPECT_EQ(error, 0);
  ASSERT_NE(appinst::findfromunq(ident), nullptr) << "refused while the record holds it";
  ASSERT_EQ(ordersinst(), appinst::findfromunq(ident));
  EXPECT_EQ(lines(ordersinst()).front(), "1:New") << "the record ran";
  EXPECT_EQ(ordersinst()->usecount(), 0);
  run("do $root.$menus.Orders.$close()");
  EXPECT_EQ(appinst::findfromunq(ident), nullptr) << "closed once the record ran";
}

// A library is open: the standard menu's operation may run.
class openlibrary : public libshellservice {
 public:
  bool libraryopen() override { return true; }
};

// The bar changed inside an undoable block is put back when the method
// ends: the Edit slot emptied or given a menu class, a menu removed (by
// name, the last, all), a menu added (one in the bar already stays), the
// standard menu removed (back only while its operation may run); outside
// a block the change stays.
TEST_F(MenuCommands, AnUndoableBlockPutsTheBarBack) {
  for (int32_t number : {kMenuEdit, kMenuStandard}) {
    qmenu m;
    ASSERT_TRUE(m.open(number, static_cast<int32_t>(0)));
    m.install(number);
    m.close();
  }
  fmtref more = menuclass("More", "More", {{"a"}});
  const std::vector<int32_t> before{kMenuEdit, kMenuStandard, menuinst::kFirstUser};
  ASSERT_EQ(bar(), before);
  openlibrary libraries;
  libshellservice* const shell = setlibshellservice(&libraries);
  for (const char* command : {"replace edit menu", "replace edit menu Orders", "remove menu Orders",
                              "remove last menu", "remove all menus", "add menu More", "add menu Orders", "remove standard menu"}) {
    run(std::string("undoable block\n") + command + "\nend undoable block");
    EXPECT_EQ(error, 0) << command;
    EXPECT_EQ(bar(), before) << command;
    EXPECT_EQ(ordersinst()->getposn(), menuinst::kFirstUser) << command;
  }
  const menuinst* added = menuinst::find(more, 1);
  EXPECT_TRUE(added != nullptr && added->getposn() == menuinst::kListed) << "the menu added went again";
  run("replace edit menu");
  EXPECT_EQ(bar(), (std::vector<int32_t>{kMenuStandard, menuinst::kFirstUser})) << "outside a block it stays";
  setlibshellservice(shell);
  run("undoable block\nremove standard menu\nend undoable block");
  EXPECT_EQ(bar(), (std::vector<int32_t>{menuinst::kFirstUser})) << "no library open: the standard menu stays out";
}

TEST_F(MenuCommands, AllMenusAreDisabledAndEnabled) {
  run("disable all menus");
  EXPECT_TRUE(qmenu::disableall());
  qmenu::mbardraw(1);
  EXPECT_FALSE(qmenu::record(ordersinst()->platformmenu().index())->platformenabled);
  run("enable all menus");
  EXPECT_FALSE(qmenu::disableall());
  qmenu::mbardraw(1);
  EXPECT_TRUE(qmenu::record(ordersinst()->platformmenu().index())->platformenabled);
}

// A list popped up as a menu: its three lines shown enabled, the second
// picked becomes the list's current line and sets the flag; nothing picked
// leaves the line and clears nothing.
TEST_F(MenuCommands, AListPopsUpAsAMenu) {
  WND_init();
  const fmtref cls = menuclass("Lister", "Lister", {{"Go"}});
  menuinst* m = listmenu(cls, {"Red", "Green", "Blue"}, 1, "pop up menu with lst");
  ASSERT_NE(m, nullptr);
  auto choose = [&] {
    threadGMvars::current().flag = 7;
    if (tqcmd* cmd = mbarcmd(qmenu::record(m->platformmenu().index()), 1, qkey{}, 0)) cmd->exec();
    return std::make_pair(static_cast<int>(threadGMvars::current().flag), static_cast<int>(classnum(cls, "picked")));
  };
  menutest::push(menutest::key(SDLK_DOWN));
  menutest::push(menutest::key(SDLK_DOWN));
  menutest::push(menutest::key(SDLK_RETURN));
  EXPECT_EQ(choose(), std::make_pair(1, 2));
  menutest::push(menutest::key(SDLK_ESCAPE));
  EXPECT_EQ(choose().second, 1) << "nothing picked: the line set before stays";
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

// A menu class or a list popped up at the point its parameters give (the
// horizontal then the vertical position on the desktop; the vertical 0
// when only the horizontal is given): a click a little inside that point,
// pushed through a window of known place, lands on the first line.
TEST_F(MenuCommands, APopUpOpensWhereItsParametersSay) {
  WND_init();
  OSwindow where(qrect{100, 100, 599, 699}, 0);
  WNDshowTopLevel(&where, true);
  auto click = [&](int32_t h, int32_t v) {
    menutest::push(menutest::button(SDL_MOUSEBUTTONDOWN, where.id(), h - 100 + 10, v - 100 + 4));
    menutest::push(menutest::button(SDL_MOUSEBUTTONUP, where.id(), h - 100 + 10, v - 100 + 4));
  };
  const fmtref choices = menuclass("Choices", "Choices", {{"First"}, {"Second"}});
  addvar(choices, 121, "picked");
  fieldmethod(choices, 1, "$event", "on event 5\nset picked to picked+1");
  struct play {
    const char* text;
    qpoint at;  // where the click goes (v, h)
    int64_t picked;
  };
  const std::vector<play> plays = {
      {"pop up menu Choices(300,200)", {200, 300}, 1},
      {"pop up menu Choices(300,200)", {400, 300}, 0},  // below the menu: nothing picked
      {"pop up menu Choices(250+50,2*100)", {200, 300}, 1},
      {"pop up menu Choices(300)", {0, 300}, 1},
  };
  for (const play& p : plays) {
    const int64_t before = classnum(choices, "picked");
    click(p.at.h, p.at.v);
    const int64_t flag = run(p.text);
    if (p.picked == 1) {
      EXPECT_EQ(flag, 1) << p.text;
    }
    EXPECT_EQ(error, 0) << p.text;
    EXPECT_EQ(classnum(choices, "picked") - before, p.picked) << p.text;
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }

  const fmtref cls = menuclass("Placed", "Placed", {{"Go"}});
  menuinst* m = listmenu(cls, {"Red", "Green"}, 2, "pop up menu with lst {320,180}");
  ASSERT_NE(m, nullptr);
  for (const play& p : std::vector<play>{{"at its point", {180, 320}, 1}, {"past it", {180, 100}, 2}}) {
    click(p.at.h, p.at.v);
    if (tqcmd* cmd = mbarcmd(qmenu::record(m->platformmenu().index()), 1, qkey{}, 0)) cmd->exec();
    EXPECT_EQ(classnum(cls, "picked"), p.picked) << p.text;
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
}

// A menu in the Edit menu's place: a line whose method only runs Cut is
// enabled as the Edit state says Cut is, lines running commands 9002 and
// 9003 by their own flags; another line is left alone.
TEST_F(MenuCommands, AnEditMenuInstanceFollowsTheEditState) {
  const fmtref edits = menuclass("Edits", "Edits", {{"Cut it"}, {"Other"}, {"Ninety two"}, {"Ninety three"}});
  fieldmethod(edits, 1, "$event", "call 11002");
  fieldmethod(edits, 2, "$event", "on event 5\nset #S1 to 'x'");
  fieldmethod(edits, 3, "$event", "call 20002");
  fieldmethod(edits, 4, "$event", "call 20003");
  menuinst* m = openat(edits, kMenuEdit);
  ASSERT_NE(m, nullptr);
  FLDeditState state;
  state.enabled[2] = 0;
  state.line9003 = 1;
  SetEditMenu(state);
  EXPECT_FALSE(m->isenabled(1));
  EXPECT_TRUE(m->isenabled(2));
  EXPECT_FALSE(m->isenabled(3));
  EXPECT_TRUE(m->isenabled(4));
  state.enabled[2] = 1;
  state.line9002 = 1;
  state.line9003 = 0;
  SetEditMenu(state);
  EXPECT_TRUE(m->isenabled(1));
  EXPECT_TRUE(m->isenabled(3));
  EXPECT_FALSE(m->isenabled(4));
}

// The Find menu's lines: Find follows the state's find flag; Find Again
// also needs a search that can be repeated.
TEST_F(MenuCommands, FindAgainWaitsForASearchThatCanBeRepeated) {
  qmenu find;
  ASSERT_TRUE(find.open(104, static_cast<int32_t>(0)));
  find.install(104);
  const struct {
    uchar flag;
    bool repeats, find, again;
  } cases[] = {
      {1, false, true, false},
      {1, true, true, true},
      {0, true, false, false},
  };
  for (const auto& c : cases) {
    shell.searchrepeats = c.repeats;
    FLDeditState state;
    state.find = c.flag;
    SetEditMenu(state);
    EXPECT_EQ(find.isenabled(3000), c.find) << int(c.flag) << c.repeats;
    EXPECT_EQ(find.isenabled(3004), c.again) << int(c.flag) << c.repeats;
  }
}

}  // namespace
