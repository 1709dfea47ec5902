// Open window instances as methods use them: opened through the root's
// group of open windows and through a window class's open methods, found,
// walked in window order, closed; their windows in the window manager's
// order; and a window instance's methods reached through its window.

#include <string>
#include <vector>

#include "app/sysvals.h"
#include "app/tests/rootfixture.h"
#include "core/data/lsttype.h"
#include "app/morewnd.h"
#include "app/wndmenu.h"
#include "engine/method/gnum.h"
#include "engine/stacks.h"
#include "menus/qmenu.h"
#include "core/iface/gmvars.h"
#include "platform/dlgdraw.h"
#include "platform/oswindow.h"
#include "platform/screen.h"
#include "platform/tests/golden.h"
#include "platform/wndevents.h"
#include "platform/tqwnd.h"
#include "windows/wndopen.h"

namespace {

using OpenWindows = roottest::rootfx;
using roottest::vars;

class windowsfx : public roottest::rootfx {
 protected:
  void SetUp() override {
    rootfx::SetUp();
    ASSERT_EQ(classdir(host.get()).insert(str255("Win", kCsetNative), kFmtWindow, win), 0);
    addvar(host.get(), win, 121, "got", kNumber);
    addvar(host.get(), win, 121, "ret", kNumber);
    // Windows opened without construction parameters add nothing.
    storetext(host.get(), win, 0, 0, "$construct", "if p1>0\nset got to got+p1\nend if", {{"p1", kNumber}});
    storetext(host.get(), win, 0, 1, "$destruct", "set got to got+1000");
    storetext(host.get(), win, 0, 2, "$bump", "set got to got+p1*100", {{"p1", kNumber}});
  }
  double got() { return classvalue(win, 1).getlong(); }
  // The rectangle of the open window instance of that name.
  static qrect rectof(const char* name) {
    const locptype none;
    tqfWndopen* w = tqfWndopen::udfind(none, str255(name, kCsetNative), 0);
    qrect r{-1, -1, -1, -1};
    if (w && w->getwnd()) w->getwnd()->getwrect(r);
    return r;
  }
  static void expectrect(const qrect& r, int32_t top, int32_t left, int32_t bottom, int32_t right) {
    EXPECT_EQ(r.top, top);
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.bottom, bottom);
    EXPECT_EQ(r.right, right);
  }

  int32_t win = 0;
};

using WindowGroup = windowsfx;

// Opened from a window class name with a position and construction
// parameters, walked front to back (the newest first), found by their exact
// name, closed with their destruct method; a name that is no window class
// opens nothing.
TEST_F(WindowGroup, WindowsOpenFindWalkAndClose) {
  vars v = run("make r refer to $root.$windows.$add('Win','w1',kWindowCentred,41)\nset s to r.$name\n"
               "make r refer to $root.$windows.$addafter(0,'Win','w2',kWindowDefaultPos,1)\nset msg to r.$name");
  EXPECT_EQ(v.s, "w1");
  EXPECT_EQ(v.msg, "w2");
  EXPECT_EQ(got(), 42);
  EXPECT_EQ(tqwnd::count(), 2);
  // The system values name the windows' classes front to back.
  vars named = run("set s to sys(50)\nset msg to sys(51)\nset n to len(sys(52))");
  EXPECT_EQ(named.s, "Win");
  EXPECT_EQ(named.msg, "Win");
  EXPECT_EQ(named.n, 0);
  // The list of windows holds the two, front to back by their titles, each
  // with an item of its window instance; the first is current.
  {
    fldval windows;
    ASSERT_TRUE(rtevalsys(locptype{}, 194, windows));
    lsttype* list = windows.getlist(0, 1, 0);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->linecnt(), 2);
    EXPECT_EQ(list->curline(), 1);
    for (int32_t line = 1; line <= 2; ++line) {
      fldval title, item;
      list->getcval(line, 1, kCharacter, 0, title);
      list->getcval(line, 2, kItemref, 0, item);
      str255 text;
      title.getchar(text, 0);
      EXPECT_EQ(text.view(), line == 1 ? "w2" : "w1");
      ASSERT_EQ(item.gettype(), kItemref);
      ASSERT_NE(item.getliveitem(), nullptr);
      EXPECT_EQ(item.getliveitem()->kind(), tqitemref::kWndopenItem);
    }
  }
  // A class without bounds gives a content of 445 by 160: centred on the
  // screen, the size kept; without numbers at the default place.
  expectrect(rectof("w1"), 431, 417, 591, 862);
  expectrect(rectof("w2"), 30, 55, 190, 500);

  v = run("set s to ''\nset n to 0\nmake r refer to $root.$windows.$first()\nwhile n<3\n"
          "set s to concat(s,r.$name,'/')\nmake r refer to $root.$windows.$next(r)\nset n to n+1\nend while\n"
          "set n to $root.$windows.$count()\n"
          "set msg to concat($root.$windows.$findname('w1').$name,'|',$root.$windows.$findname('W1').$name)");
  EXPECT_EQ(v.s, "w2/w1/#\?\?\?/");
  EXPECT_EQ(v.n, 2);
  EXPECT_EQ(v.msg, "w1|");
  // A list of them in the same order.
  v = run("set lst to $root.$windows.$makelist($ref.$name)\nset code to lst.$linecount\n"
          "set s to concat(lst.1.1,'/',lst.2.1)");
  EXPECT_EQ(v.code, 2);
  EXPECT_EQ(v.s, "w2/w1");
  // A message sent to all of them reaches each window instance once.
  run("set n to $root.$windows.$sendall($ref.$bump(1))");
  EXPECT_EQ(got(), 242);

  // Not a window class, no class, an empty name: nothing opens.
  v = run("make r refer to $root.$windows.$add('runner1','x')\nmake r refer to $root.$windows.$add('Nothing','y')\n"
          "make r refer to $root.$windows.$add('','z')\nset n to $root.$windows.$count()");
  EXPECT_EQ(v.n, 2);
  EXPECT_EQ(tqwnd::count(), 2);

  // Closed: its destruct method runs and its window goes; an item of a
  // closed window is no member, so it neither closes nor walks.
  v = run("make r refer to $root.$windows.$findname('w1')\nset n to $root.$windows.$remove(r)\n"
          "set code to $root.$windows.$count()\nset s to $root.$windows.$remove(r)\n"
          "set msg to concat('[',$root.$windows.$next(r).$name,']')");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.code, 1);
  EXPECT_EQ(v.s, "0");
  EXPECT_EQ(v.msg, "[]");
  EXPECT_EQ(got(), 1242);
  EXPECT_EQ(tqwnd::count(), 1);
  EXPECT_EQ(rectof("w1").top, -1);
  // Its library closing closes the last one.
  appinst::closeall(host.get(), 1, 0);
  EXPECT_EQ(tqwnd::count(), 0);
  EXPECT_EQ(tqwnd::topWindow(), nullptr);
}

// The open methods of the window class item: a name of an open instance is
// refused with 1579, a parameter 2 that is no position opens nothing and
// leaves the error as it was, a window to open on gives its rectangle (and
// without one the window is centred), find-or-open answers the open window.
TEST_F(WindowGroup, TheClassOpensFindsOrOpensItsWindows) {
  vars v = run("set #ERRCODE to 0\nmake r refer to $clib.$classes.Win.$open('c1',kWindowDefaultPos,5)\n"
               "set s to r.$name\nmake r refer to $clib.$classes.Win.$open('c1',kWindowDefaultPos,6)\n"
               "set code to #ERRCODE\nset #ERRCODE to 0\nmake r refer to $clib.$classes.Win.$open('c2',99)\n"
               "set n to #ERRCODE*10+$root.$windows.$count()\nset msg to r.$name");
  EXPECT_EQ(v.s, "c1");
  EXPECT_EQ(v.code, 1579);
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.msg, "#\?\?\?");
  EXPECT_EQ(got(), 5);

  run("make r refer to $clib.$classes.Win.$open('c3',kWindowCentred)\n"
      "make r refer to $clib.$classes.Win.$open('c4',kWindowOnWindow,r,7)\n"
      "make r refer to $clib.$classes.Win.$open('c5',kWindowOnWindow)");
  expectrect(rectof("c4"), 431, 417, 591, 862);
  expectrect(rectof("c5"), 431, 417, 591, 862);
  EXPECT_EQ(got(), 12);

  // Find-or-open answers the open window of the class (the first in window
  // order), brought in front of a window of another class, and opens none.
  int32_t other = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("Other", kCsetNative), kFmtWindow, other), 0);
  run("make r refer to $root.$windows.$add('Other','o1')");
  const locptype none;
  EXPECT_EQ(tqwnd::topWindow(), tqfWndopen::udfind(none, str255("o1", kCsetNative), 0)->getwnd());
  v = run("set s to $clib.$classes.Win.$openonce('other').$name\nset n to $root.$windows.$count()");
  EXPECT_EQ(v.s, "c5");
  EXPECT_EQ(v.n, 5);
  EXPECT_EQ(tqwnd::topWindow(), tqfWndopen::udfind(none, str255("c5", kCsetNative), 0)->getwnd());
  appinst::closeall(host.get(), 1, 0);
  v = run("set s to $clib.$classes.Win.$openonce('again').$name\nset n to $root.$windows.$count()");
  EXPECT_EQ(v.s, "again");
  EXPECT_EQ(v.n, 1);
  // The group opens through a class item as well as a class name.
  v = run("set s to $root.$windows.$add($clib.$classes.Win,'i1').$name\nset n to $root.$windows.$count()");
  EXPECT_EQ(v.s, "i1");
  EXPECT_EQ(v.n, 2);
  appinst::closeall(host.get(), 1, 0);
}

// The class commands of a window class: open (20, and 66 for a window
// class) opens a new instance under the default name each time, running
// its construct method; closing every instance of the class (21) runs their
// destruct methods and leaves the windows of other classes; closing every
// window instance (22) needs no class.
TEST_F(WindowGroup, ClassCommandsOpenAndCloseTheClassesWindows) {
  int32_t other = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("Other", kCsetNative), kFmtWindow, other), 0);
  fmtref cls{host.get(), win};
  EXPECT_EQ(cls.dofcmd(20, nullptr), 0);
  EXPECT_EQ(cls.dofcmd(66, nullptr), 0);
  fmtref{host.get(), other}.dofcmd(20, nullptr);
  vars v = run("set s to ''\nset n to 0\nmake r refer to $root.$windows.$first()\nwhile n<3\n"
               "set s to concat(s,r.$name,'/')\nmake r refer to $root.$windows.$next(r)\nset n to n+1\nend while");
  ASSERT_GE(v.s.size(), 16u);
  // The second instance of Win takes its unique number after the name.
  EXPECT_EQ(v.s.substr(0, 10), "Other/Win_");
  EXPECT_EQ(v.s.substr(v.s.size() - 5), "/Win/");
  EXPECT_EQ(v.s.find_first_not_of("0123456789", 10), v.s.size() - 5);
  EXPECT_EQ(tqwnd::count(), 3);
  EXPECT_EQ(tqwnd::topWindow(), tqfWndopen::udfind(fmtref{host.get(), other}, 0)->getwnd());

  EXPECT_EQ(cls.dofcmd(21, nullptr), 0);
  EXPECT_EQ(got(), 2000);
  EXPECT_EQ(tqfWndopen::udfind(cls, 0), nullptr);
  EXPECT_EQ(tqwnd::count(), 1);

  EXPECT_EQ(cls.dofcmd(66, nullptr), 0);
  EXPECT_EQ(tqwnd::count(), 2);
  EXPECT_EQ(fmtref{}.dofcmd(22, nullptr), 0);
  EXPECT_EQ(got(), 3000);
  EXPECT_EQ(tqwnd::count(), 0);
  // A class that is gone opens nothing.
  EXPECT_EQ((fmtref{host.get(), win + 100}).dofcmd(20, nullptr), 230);
  EXPECT_EQ(tqwnd::count(), 0);
}

// Opening a window class makes its library's start-up task current first,
// and the window instance belongs to that task.
TEST_F(WindowGroup, OpeningAWindowClassMakesTheStartupTaskCurrent) {
  int32_t boot = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("Boot", kCsetNative), kFmtTask, boot), 0);
  fldval named;
  named.setchar(str255("Boot", kCsetNative), 0);
  ASSERT_EQ(host->setmisc(36, named, 1), 0);
  ASSERT_EQ((fmtref{host.get(), boot}).dofcmd(80, nullptr), 0);
  appinst* const startup = host->getstartuptask();
  ASSERT_NE(startup, nullptr);
  threadGMvars::current().curtask = appinst::builtintask;
  ASSERT_EQ((fmtref{host.get(), win}).dofcmd(20, nullptr), 0);
  EXPECT_EQ(threadGMvars::current().curtask, startup);
  tqfWndopen* const w = tqfWndopen::udfind(fmtref{host.get(), win}, 0);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->getinst()->gettaskinst(), startup);
  appinst::closeall(host.get(), 1, 0);
  host->setstartuptask(nullptr);
}

// The Window menu lists the visible window instances front to back, at
// most nine, the top one checked, then the more-windows line; it follows
// every open, close, hide and reorder. Its lines' command numbers bring the
// window at that place of the list (which goes on past the menu's nine) to
// the front; a place with no window sounds the alert and moves nothing.
TEST_F(WindowGroup, TheWindowMenuListsTheWindowsAndItsLinesBringThemForward) {
  mhanreset();
  qmenu menu;
  ASSERT_TRUE(menu.open(kMenuWindow, static_cast<int32_t>(0)));
  auto lines = [&] {
    std::string out;
    mhantype* r = qmenu::record(menu.index());
    for (int16_t i = 1; i <= r->linecount(); ++i) {
      str255 text;
      menu.gettext(r->lines[i].id, text);
      out += std::to_string(r->lines[i].id) + (r->lines[i].checked ? "*" : "") + ":" + std::string(text.view()) + " ";
    }
    return out;
  };
  auto choose = [](int32_t number) { return tqcGnum(number).run(); };
  EXPECT_EQ(lines(), "8509:More windows... ");
  EXPECT_FALSE(menu.isenabled(0));

  run("set n to 1\nwhile n<=11\nmake r refer to $root.$windows.$add('Win',concat('w',n))\nset n to n+1\nend while");
  EXPECT_EQ(lines(), "8500*:w11 8501:w10 8502:w9 8503:w8 8504:w7 8505:w6 8506:w5 8507:w4 8508:w3 "
                     "8509:More windows... ");
  EXPECT_TRUE(menu.isenabled(0));
  EXPECT_EQ(menu.gethelpresource(8504), 15497);

  EXPECT_EQ(choose(8503), 0);
  EXPECT_EQ(lines(), "8500*:w8 8501:w11 8502:w10 8503:w9 8504:w7 8505:w6 8506:w5 8507:w4 8508:w3 "
                     "8509:More windows... ");
  // The eleventh window is listed past the menu's lines.
  EXPECT_EQ(choose(8510), 0);
  const locptype none;
  EXPECT_EQ(tqwnd::topWindow(), tqfWndopen::udfind(none, str255("w1", kCsetNative), 0)->getwnd());
  EXPECT_EQ(choose(8511), 1);
  EXPECT_EQ(tqwnd::topWindow(), tqfWndopen::udfind(none, str255("w1", kCsetNative), 0)->getwnd());
  // The more-windows line opens the dialog; its Cancel moves nothing.
  setmorewindowsanswer([](const std::vector<std::string>&) { return 0; });
  EXPECT_EQ(choose(8509), 0);
  setmorewindowsanswer(nullptr);
  EXPECT_EQ(tqwnd::topWindow(), tqfWndopen::udfind(none, str255("w1", kCsetNative), 0)->getwnd());

  // A hidden window is not listed and does not count; a closed one goes.
  tqfWndopen::udfind(none, str255("w11", kCsetNative), 0)->getwnd()->setvisible(0);
  run("set n to $root.$windows.$remove($root.$windows.$findname('w1'))");
  EXPECT_EQ(lines(), "8500*:w8 8501:w10 8502:w9 8503:w7 8504:w6 8505:w5 8506:w4 8507:w3 8508:w2 "
                     "8509:More windows... ");
  EXPECT_EQ(choose(8501), 0);
  EXPECT_EQ(lines().substr(0, 22), "8500*:w10 8501:w8 8502");

  appinst::closeall(host.get(), 1, 0);
  EXPECT_EQ(lines(), "8509:More windows... ");
  EXPECT_FALSE(menu.isenabled(0));
  EXPECT_EQ(choose(8500), 1);
  menu.close();
  mhanreset();
}

// The more-windows dialog lists every window the Window menu lists, past
// the menu's nine, in its order; a chosen line brings that window forward,
// Cancel none, and the dialog's own OK with no line current chooses nothing.
TEST_F(WindowGroup, TheMoreWindowsDialogListsEveryWindowAndBringsTheChosenOneForward) {
  static std::vector<std::string> shown;
  static int32_t pick = 0;
  setmorewindowsanswer([](const std::vector<std::string>& titles) {
    shown = titles;
    return pick;
  });
  run("set n to 1\nwhile n<=12\nmake r refer to $root.$windows.$add('Win',concat('w',n))\nset n to n+1\nend while");
  const locptype none;
  auto top = [&] {
    str255 title;
    getwndtitle(tqwnd::topWindow(), title);
    return std::string(title.view());
  };
  pick = 11;
  EXPECT_EQ(tqcGnum(8509).run(), 0);
  ASSERT_EQ(shown.size(), 12u);
  EXPECT_EQ(shown.front(), "w12");
  EXPECT_EQ(shown.back(), "w1");
  EXPECT_EQ(top(), "w2") << "the eleventh line's window";
  EXPECT_EQ(listedwindowtitles().front(), "w2");
  pick = 0;
  EXPECT_EQ(tqcGnum(8509).run(), 0);
  EXPECT_EQ(top(), "w2");
  setmorewindowsanswer(nullptr);
  // The dialog itself: OK with no line current chooses nothing and stays.
  tqfMoreWndDlg dialog(false);
  EXPECT_EQ(dialog.lines().size(), 12u);
  dialog.setcurrent(-1);
  dialog.press(tqfMoreWndDlg::kFieldOK);
  EXPECT_FALSE(dialog.finished());
  dialog.setcurrent(2);
  dialog.press(tqfMoreWndDlg::kFieldOK);
  EXPECT_TRUE(dialog.finished());
  EXPECT_EQ(dialog.chosen(), 3);
  appinst::closeall(host.get(), 1, 0);
  EXPECT_TRUE(tqfMoreWndDlg(false).lines().empty());
}

// The dialog's window: a double click on a line chooses that line's
// window, Escape cancels; the picture with three windows listed.
TEST_F(WindowGroup, TheMoreWindowsDialogsWindowChoosesByDoubleClickAndCancelsByEscape) {
  ASSERT_TRUE(OSvideo());
  run("set n to 1\nwhile n<=3\nmake r refer to $root.$windows.$add('Win',concat('w',n))\nset n to n+1\nend while");
  {
    tqfMoreWndDlg d(true);
    ASSERT_EQ(d.lines(), (std::vector<std::string>{"w3", "w2", "w1"}));
    d.setcurrent(1);
    wndevents::updateWindows();
    EXPECT_TRUE(golden::matches(d.window()->backbuffer(), "more_windows_dialog", golden::tolerance{8, 60}));
    const qrect list = d.fieldrect(tqfMoreWndDlg::kFieldList);
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = d.window()->id();
    e.button.button = SDL_BUTTON_LEFT;
    e.button.clicks = 2;
    const qrect row = dlgdraw::listrow(list, 2, 0);
    e.button.x = row.left + 20;
    e.button.y = (row.top + row.bottom) / 2;
    d.handle(e);
    EXPECT_TRUE(d.finished());
    EXPECT_EQ(d.chosen(), 3) << "the third line";
  }
  {
    tqfMoreWndDlg d(true);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    d.handle(e);
    EXPECT_TRUE(d.finished());
    EXPECT_EQ(d.chosen(), 0);
  }
  appinst::closeall(host.get(), 1, 0);
}

// Command number 42 closes the top window as if by its close box: its
// destruct method runs and the window behind it is the top one; a window
// whose can-close method refuses stays; with no window nothing happens.
TEST_F(WindowGroup, CloseTheTopWindowAsksItFirst) {
  int32_t stay = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("Stay", kCsetNative), kFmtWindow, stay), 0);
  storetext(host.get(), stay, 0, 0, "$canclose", "return 0");
  run("make r refer to $root.$windows.$add('Stay','s1')\nmake r refer to $root.$windows.$add('Win','w1')\n"
      "make r refer to $root.$windows.$add('Win','w2')");
  const locptype none;
  auto top = [&] {
    str255 title;
    getwndtitle(tqwnd::topWindow(), title);
    return std::string(title.view());
  };
  EXPECT_EQ(tqcGnum(42).run(), 0);
  EXPECT_EQ(got(), 1000);
  EXPECT_EQ(tqfWndopen::udfind(none, str255("w2", kCsetNative), 0), nullptr);
  EXPECT_EQ(top(), "w1");
  EXPECT_EQ(tqcGnum(42).run(), 0);
  EXPECT_EQ(top(), "s1");
  EXPECT_EQ(tqcGnum(42).run(), 0);
  EXPECT_EQ(top(), "s1");
  EXPECT_EQ(tqwnd::count(), 1);
  EXPECT_EQ(got(), 2000);
  tqfWndopen::udfind(none, str255("s1", kCsetNative), 0)->closeOrDefer(1, 0, 0, 0);
  EXPECT_EQ(tqwnd::count(), 0);
  EXPECT_EQ(tqcGnum(42).run(), 0);
}

// The window commands close the windows from the back, each asked first:
// 47 all but the top one, 48 all; a window that refuses stays and the
// others are still asked, and a window that cannot close is left. 701
// brings the frontmost window instance forward when another window is in
// front.
TEST_F(WindowGroup, WindowCommandsCloseOthersOrAllAndBringTheUsersWindowForward) {
  int32_t stay = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("Stay", kCsetNative), kFmtWindow, stay), 0);
  storetext(host.get(), stay, 0, 0, "$canclose", "return 0");
  run("make r refer to $root.$windows.$add('Win','w1')\nmake r refer to $root.$windows.$add('Stay','s1')\n"
      "make r refer to $root.$windows.$add('Win','w2')\nmake r refer to $root.$windows.$add('Win','w3')");
  auto top = [] {
    str255 title;
    getwndtitle(tqwnd::topWindow(), title);
    return std::string(title.view());
  };
  EXPECT_EQ(tqcGnum(47).run(), 0);
  EXPECT_EQ(got(), 2000) << "w1 and w2 closed, s1 refused";
  EXPECT_EQ(tqwnd::count(), 2);
  EXPECT_EQ(top(), "w3");
  // A window of the program that is no window instance comes in front.
  tqwnd other(nullptr, qrect{0, 0, 10, 10}, 0, 0);
  other.tofront(1, 1);
  ASSERT_EQ(tqwnd::topWindow(), &other);
  EXPECT_EQ(tqcGnum(701).run(), 0);
  EXPECT_EQ(top(), "w3");
  // With a window instance in front 701 changes nothing.
  tqfWndopen::udfind(locptype{}, str255("s1", kCsetNative), 0)->getwnd()->tofront(1, 1);
  EXPECT_EQ(tqcGnum(701).run(), 0);
  EXPECT_EQ(top(), "s1");
  EXPECT_EQ(tqcGnum(48).run(), 0);
  EXPECT_EQ(got(), 3000) << "w3 closed, s1 refused";
  EXPECT_EQ(tqwnd::count(), 2) << "s1 and the window that cannot close";
  EXPECT_TRUE(tqwnd::isValid(&other));
  tqfWndopen::udfind(locptype{}, str255("s1", kCsetNative), 0)->closeOrDefer(1, 0, 0, 0);
}

// A modal window opens modal; with nothing that could end its wait (no
// event comes) the method goes on. A cascaded one opens too.
TEST_F(WindowGroup, AModalWindowOpensModalACascadedOneOpens) {
  vars v = run("set #ERRCODE to 0\nmake r refer to $clib.$classes.Win.$openmodal('m1')\n"
               "set s to #ERRCODE\nset n to $root.$windows.$count()");
  EXPECT_EQ(v.s, "0");
  EXPECT_EQ(v.n, 1);
  tqfWndopen* m = tqfWndopen::udfind(locptype{}, str255("m1", kCsetNative), 0);
  ASSERT_NE(m, nullptr);
  EXPECT_NE(m->getwnd()->stateFlags & tqwnd::kStateModal, 0);
  EXPECT_TRUE(mainStack->empty()) << "the wait given up leaves nothing behind";
  m->closeOrDefer(1, 0, 0, 0);
  v = run("set #ERRCODE to 0\nmake r refer to $clib.$classes.Win.$open('s1',kWindowCascaded)\n"
          "set code to #ERRCODE\nset n to $root.$windows.$count()");
  EXPECT_EQ(v.code, 0);
  EXPECT_EQ(v.n, 1);
  tqfWndopen::udfind(locptype{}, str255("s1", kCsetNative), 0)->closeOrDefer(1, 0, 0, 0);
}

// A window instance private to its task is neither found, walked nor
// counted from another task; its own task sees it.
TEST_F(WindowGroup, AWindowPrivateToAnotherTaskIsHidden) {
  int32_t worker = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("Worker", kCsetNative), kFmtTask, worker), 0);
  run("make r refer to $root.$tasks.$add('Worker','t1')\nmake r refer to $root.$tasks.$add('Worker','t2')");
  appinst* const t1 = taskof("t1");
  appinst* const t2 = taskof("t2");
  ASSERT_NE(t1, nullptr);
  ASSERT_NE(t2, nullptr);
  threadGMvars::current().curtask = t1;
  run("make r refer to $root.$windows.$add('Win','p1')\nmake r refer to $root.$windows.$add('Win','open1')");
  const locptype none;
  tqfWndopen* mine = tqfWndopen::udfind(none, str255("p1", kCsetNative), 0);
  ASSERT_NE(mine, nullptr);
  mine->getinst()->setprivate(true);
  const std::string ask =
      "set n to $root.$windows.$count()\nset s to concat('[',$root.$windows.$findname('p1').$name,']')\n"
      "set msg to concat($root.$windows.$first().$name,'/',$root.$windows.$next($root.$windows.$first()).$name)";
  vars v = run(ask);
  EXPECT_EQ(v.n, 2);
  EXPECT_EQ(v.s, "[p1]");
  EXPECT_EQ(v.msg, "open1/p1");
  threadGMvars::current().curtask = t2;
  v = run(ask);
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.s, "[]");
  EXPECT_EQ(v.msg, "open1/");
  EXPECT_EQ(tqwnd::count(), 2);
  threadGMvars::current().curtask = appinst::builtintask;
  appinst::closeall(host.get(), 1, 0);
}

// Inside a window instance the window prefix of Do method names the
// instance's own window.
TEST_F(WindowGroup, DoMethodReachesTheInstancesWindow) {
  storetext(host.get(), win, 0, 0, "$construct", "do $thiswind.$bump(p1) into ret", {{"p1", kNumber}});
  vars v = run("set #ERRCODE to 0\nmake r refer to $root.$windows.$add('Win','b1',kWindowDefaultPos,3)\n"
               "set code to #ERRCODE\nset s to r.$name");
  EXPECT_EQ(v.s, "b1");
  EXPECT_EQ(v.code, 0);
  EXPECT_EQ(got(), 300);
  appinst::closeall(host.get(), 1, 0);
}

// A temporary window class is not deleted (74) while a window instance of
// it is open: the window would be left over a class that is gone.
TEST_F(WindowGroup, ATemporaryWindowClassWithAnOpenInstanceIsKept) {
  ownedhandle bytes;
  ASSERT_EQ((fmtref{host.get(), win}).getbinary(bytes.h), 0);
  fmtref temp{host.get(), 0};
  ASSERT_EQ(temp.createtemp(bytes.h, nullptr, nullptr), 0);
  ASSERT_EQ(temp.dofcmd(20, nullptr), 0);
  ASSERT_NE(tqfWndopen::udfind(temp, 0), nullptr);
  EXPECT_EQ(temp.dofcmd(74, nullptr), 1598);
  EXPECT_TRUE(host->isvalid(temp.cls));
  appinst::closeall(host.get(), 1, 0);
  EXPECT_EQ(temp.dofcmd(74, nullptr), 0);
  EXPECT_FALSE(host->isvalid(temp.cls));
}


}  // namespace
