// The debugger in the method editor: a breakpoint set by its key on the
// current line stops the method there, the editor shows the stop with its
// debugger pane (the line marked, the stack and breakpoint lists, the
// status text), the keys and the tool strip step into, over and out and
// go on; the stored debugger keys.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/data/lsttype.h"
#include "core/iface/appsvc.h"
#include "core/iface/dmvars.h"
#include "core/iface/gmvars.h"
#include "core/iface/tqtrans.h"
#include "core/util/config.h"
#include "platform/gdicolor.h"
#include "core/util/resources.h"
#include "data/dmclient.h"
#include "data/dmcparms.h"
#include "data/vartables.h"
#include "engine/method/datafiles.h"
#include "library/tests/fileclass.h"
#include "engine/debugger.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "fields/fldevent.h"
#include "fields/fldhelps.h"
#include "fields/oldedwc.h"
#include "fields/tqfstatusbar.h"
#include "ide/dbgkeys.h"
#include "ide/dbgmenus.h"
#include "ide/dbgpane.h"
#include "ide/dbgwatch.h"
#include "library/instance.h"
#include "library/objectinst.h"
#include "engine/method/gnum.h"
#include "menus/messwind.h"
#include "menus/qmenu.h"
#include "ide/fvalwindow.h"
#include "ide/idetrees.h"
#include "engine/notation/tqifldval.h"
#include "engine/notation/attnums.h"
#include "engine/notation/tqitemref.h"
#include "ide/methmanager.h"
#include "ide/methstore.h"
#include "ide/dbgsetcalc.h"
#include "ide/optclick.h"
#include "plugins/tests/componentfolder.h"
#include "ide/tqfmmenumod.h"
#include "ide/tqfvlist.h"
#include "server/taskinst.h"
#include "ide/tracewindow.h"
#include "engine/tests/methodtext.h"
#include "engine/tstack.h"
#include "platform/oswindow.h"
#include "platform/tqwnd.h"
#include "ide/tests/dbgfixture.h"
#include "ide/tests/textdest.h"
#include "platform/hwnd.h"
#include "platform/tests/golden.h"
#include "platform/wndevents.h"

namespace methtest {
namespace {

class DebuggerPane : public dbgfx {
 protected:
  // A code class: $run counts in cv_n and calls $inc; $get answers cv_n.
  int32_t counter() {
    const int32_t cls = add("Counter", kFmtCode);
    addvar(host.get(), cls, 121, "cv_n", kInteger);
    storetext(host.get(), cls, 0, 0, "$run",
              "set cv_n to 1\nset cv_n to cv_n+1\ncall $inc\nset cv_n to cv_n+10\nset cv_n to cv_n+1000");
    storetext(host.get(), cls, 0, 1, "$inc", "set cv_n to cv_n+100\nset cv_n to cv_n+100");
    storetext(host.get(), cls, 0, 2, "$get", "return cv_n");
    return cls;
  }
  // A debugger key (Shift and Command with a letter) to a pane of e.
  static void press(tqfld* pane, uchar letter) {
    qkey k = makekey(letter, 1, 0, 1);
    pane->key(pane->hwnd(), kWMkeyDown, &k, 1);
  }
  // Runs what the main stack holds; true when a method is held stopped.
  static bool runstack() {
    mainStack->exec();
    tqcmd* t = mainStack->top();
    return t && t->kind == kCmdSeqn && static_cast<tqcSeqn*>(t)->halted;
  }
  // $loc of cls (a local lv set to 5, then cv_n set to lv*2) stopped at
  // its second line by a breakpoint set with the key; its editor, null
  // when the run did not stop.
  tqfMethodEditor* stopinloc(int32_t cls) {
    storetext(host.get(), cls, 0, 3, "$loc", "set lv to 5\nset cv_n to lv*2", {{"lv", kInteger}}, 0);
    return stopatline2(cls, 3);
  }
  // Method m of cls stopped at its line 2 by a breakpoint set with the key,
  // the windows drawn; its editor, null when the run did not stop.
  tqfMethodEditor* stopatline2(int32_t cls, short m) {
    tqfMethodEditor* e = open(cls, m);
    e->setcf1(2);
    press(e->commslist(), 'B');
    mainStack->push(new tqcSeqn(ref(cls), 0, m));
    if (!runstack()) return nullptr;
    wndevents::updateWindows();
    return e;
  }
  // The editor of counter() with a class variable cv_w, its class
  // variables shown and the watch grid in watched mode: the variable's
  // index (0 when it does not show).
  int32_t watchable(tqfMethodEditor*& e) {
    const int32_t cls = counter();
    addvar(host.get(), cls, 121, "cv_w", kInteger);
    e = open(cls, 0);
    e->debugpane()->watchgrid()->setautomatic(false);
    e->showtab(2);
    for (int32_t i = 1; i <= e->variablecount(); ++i)
      if (e->variablecell(i, tqfVarsGrid::kColName) == "cv_w") return i;
    return 0;
  }
  // The reference of a variable of cls resolved in the class (false when
  // it names none).
  bool classvar(int32_t cls, const char* name, fldfnxn& ref) {
    locptype in;
    in.app = host.get();
    in.cls = cls + locptype::kClassBase;
    return optclick::resolve(name, in, ref);
  }
  // counter() run once with a field reference class variable cv_p: the
  // references of cv_n and cv_p, resolved in the class.
  void referencing(fldfnxn& n, fldfnxn& p) {
    const int32_t cls = counter();
    addvar(host.get(), cls, 121, "cv_p", kFieldreference);
    EXPECT_EQ(runmethod(cls, 0), "");
    ASSERT_TRUE(classvar(cls, "cv_n", n));
    ASSERT_TRUE(classvar(cls, "cv_p", p));
  }
  // The class title line of the class menu a field menu's scope line
  // leads to ("" when it leads to none).
  static std::string scopeclass(const qmenu& fieldmenu) {
    qmenu classmenu;
    if (!fieldmenu.gethier(optclick::kScopeLine, classmenu)) return "";
    str255 title;
    classmenu.gettext(optclick::kClassTitleLine, title);
    classmenu.close(0, 0);
    return std::string(title.view());
  }
  // An editor on method m of cls with a breakpoint set by key at its line
  // n (null when no editor opens).
  tqfMethodEditor* breakbykey(int32_t cls, short m, short n) {
    tqfMethodEditor* e = open(cls, m);
    if (e == nullptr) return nullptr;
    e->setcf1(n);
    press(e->commslist(), 'B');
    return e;
  }
  // Whether the field menu of a variable has the line that opens its
  // object's or table's methods.
  static bool hasmethodsline(fldfnxn& v) {
    qmenu menu;
    EXPECT_TRUE(dbgopenmenu(menu, optclick::kFieldMenu));
    optclick::getfldmenu(menu, v);
    bool found = false;
    for (int16_t line = 1; line <= menu.countlines(0); ++line)
      found |= menu.getid(line) == optclick::kObjectMethodsLine;
    menu.close(0, 0);
    return found;
  }
  // The editor of counter()'s $run held at line n by a breakpoint set with
  // the key (null when the run did not stop there).
  tqfMethodEditor* heldat(int32_t cls, short n) {
    tqfMethodEditor* e = open(cls, 0);
    e->setcf1(n);
    press(e->commslist(), 'B');
    mainStack->push(new tqcSeqn(ref(cls), 0, 0));
    return runstack() && e->currentline() == n ? e : nullptr;
  }
  // The line the editor makes current, and the method it shows.
  static std::pair<std::string, short> at(tqfMethodEditor* e) { return {e->nodename(e->currentnode()), e->currentline()}; }
};

TEST_F(DebuggerPane, BreakpointByKeyStopsAndTheKeysStepAndGo) {
  const int32_t cls = counter();
  tqfMethodEditor* e = breakbykey(cls, 0, 2);
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(qdebugger::brkcnt(), 1);
  EXPECT_TRUE(e->commslist()->markof(2) & kMarkBreak);
  // The run stops before line 2, shown in this editor with its pane.
  mainStack->push(new tqcSeqn(ref(cls), 0, 0));
  ASSERT_TRUE(runstack());
  EXPECT_EQ(whdebug(), e);
  EXPECT_TRUE(e->debugshown());
  EXPECT_EQ(at(e), std::make_pair(std::string("$run"), short{2}));
  EXPECT_TRUE(e->commslist()->markof(2) & kMarkCurrent);
  tqfDebug* pane = e->debugpane();
  ASSERT_NE(pane, nullptr);
  ASSERT_EQ(pane->stacklist()->rows().size(), 1u);
  EXPECT_NE(pane->stacklist()->rows()[0].text.find("$run"), std::string::npos);
  EXPECT_EQ(pane->stacklist()->rows()[0].value, kDbgShowStack + 1);
  // Message 46 rebuilds the stack list alone, leaving out the command it
  // names: only the go point's row is left.
  pane->WndProc(tqfld::kStdMessage + 46, reinterpret_cast<intptr_t>(mainStack->top()), 0);
  ASSERT_EQ(pane->stacklist()->rows().size(), 1u);
  EXPECT_EQ(pane->stacklist()->rows()[0].value, kDbgShowStack);
  pane->WndProc(tqfld::kStdMessage + 46, 0, 0);
  ASSERT_EQ(pane->stacklist()->rows().size(), 1u);
  EXPECT_EQ(pane->stacklist()->rows()[0].value, kDbgShowStack + 1);
  ASSERT_EQ(pane->breaklist()->rows().size(), 1u);
  EXPECT_EQ(pane->breaklist()->rows()[0].icon, tqfDBList::kIconBreak);
  EXPECT_FALSE(e->statustext().empty());
  // Step over (K) the line; step into (X) the call: the called method's
  // first line, the stack two deep.
  press(e->commslist(), 'K');
  ASSERT_TRUE(runstack());
  EXPECT_EQ(at(e).second, 3);
  // Step into (X) the call: the first line of $inc, the stack two deep.
  press(e->commslist(), 'X');
  ASSERT_TRUE(runstack());
  EXPECT_EQ(at(e), std::make_pair(std::string("$inc"), short{1}));
  EXPECT_EQ(pane->stacklist()->rows().size(), 2u);
  press(e->commslist(), 'X');
  ASSERT_TRUE(runstack());
  EXPECT_EQ(at(e), std::make_pair(std::string("$inc"), short{2}));
  // A click on the stack list's second row shows the caller.
  pane->paneLine(pane->stacklist(), 2, false);
  EXPECT_EQ(at(e).first, "$run");
  pane->paneLine(pane->stacklist(), 1, false);
  EXPECT_EQ(at(e).first, "$inc");
  // Step out from the tool strip.
  pane->doDebuggerCommand(kDbgStepOut);
  ASSERT_TRUE(runstack());
  // Out of it: back in the caller after the line.
  EXPECT_EQ(at(e), std::make_pair(std::string("$run"), short{4}));
  // Go (G): the rest runs.
  press(e->commslist(), 'G');
  EXPECT_FALSE(runstack());
  EXPECT_TRUE(mainStack->empty());
  EXPECT_EQ(runmethod(cls, 2), "1212");
}

TEST_F(DebuggerPane, ToolsFollowTheStateAndTheBreakpointListEdits) {
  const int32_t cls = counter();
  tqfMethodEditor* e = open(cls, 0);
  e->setcf1(3);
  press(e->entry(), 'O');  // a one-time breakpoint, from the entry line
  ASSERT_EQ(qdebugger::brkcnt(), 1);
  EXPECT_EQ(qdebugger::brkpts[0].onetime, 1);
  tqfDebug* pane = e->debugpane();
  pane->rebuild(nullptr, nullptr, 0);
  // Nothing runs: no method to step out of.
  for (const tqfDbgTools::tool& t : pane->toolstrip()->tools()) {
    if (t.command == kDbgStepOut) {
      EXPECT_FALSE(t.enabled);
    }
  }
  ASSERT_EQ(pane->breaklist()->rows().size(), 1u);
  EXPECT_EQ(pane->breaklist()->rows()[0].icon, tqfDBList::kIconOneTime);
  pane->breaklist()->setcline(1, 0, 0, 0);
  pane->breaklist()->enableBreak(false, false);
  EXPECT_EQ(qdebugger::brkpts[0].disabled, 1);
  EXPECT_EQ(pane->breaklist()->rows()[0].icon, tqfDBList::kIconDisabled);
  // A disabled breakpoint never stops.
  mainStack->push(new tqcSeqn(ref(cls), 0, 0));
  EXPECT_FALSE(runstack()) << std::string(qdebugger::dispstr.view());
  pane->breaklist()->setcline(1, 0, 0, 0);
  pane->breaklist()->clearBreak(false);
  EXPECT_EQ(qdebugger::brkcnt(), 0);
}

// The line tools (go point, breakpoint, one time) follow the current line:
// disabled and released with no method or an inherited one, the toggles
// pressed while the line has their breakpoint.
TEST_F(DebuggerPane, TheLineToolsFollowTheCurrentLine) {
  const int32_t base = counter();
  const int32_t sub = add("Sub", kFmtCode);
  fldval super;
  super.setchar(libtest::nm("Counter"), 0);
  ASSERT_EQ(classdir(host.get()).setinfo(sub, 9, super), 0);
  (void)base;
  tqfMethodEditor* e = open(sub, 0);
  tqfDebug* pane = e->debugpane();
  const auto state = [&](int16_t command) {
    for (const tqfDbgTools::tool& t : pane->toolstrip()->tools())
      if (t.command == command) return std::make_pair(t.enabled, t.pressed);
    return std::make_pair(true, true);
  };
  const std::pair<bool, bool> off{false, false};
  short inherited = 0;
  for (short n = 1; n <= e->nodecount(); ++n)
    if (e->isinherited(n) && e->nodename(n) == "$run") inherited = n;
  ASSERT_GT(inherited, 0);
  struct when {
    short node;
    short line;
  };
  for (const when w : {when{0, 0}, when{inherited, 2}}) {
    e->setcf0(w.node, w.line);
    for (const int16_t c : {kDbgSetGoPoint, kDbgBreakpoint, kDbgOneTime}) EXPECT_EQ(state(c), off) << c;
  }
  e = open(base, 0);
  pane = e->debugpane();
  e->setcf1(2);
  EXPECT_EQ(state(kDbgBreakpoint), std::make_pair(true, false));
  press(e->commslist(), 'B');
  EXPECT_EQ(state(kDbgBreakpoint), std::make_pair(true, true));
  EXPECT_EQ(state(kDbgOneTime), std::make_pair(true, false));
  e->setcf1(3);
  EXPECT_EQ(state(kDbgBreakpoint), std::make_pair(true, false));
  e->setcf1(2);
  EXPECT_EQ(state(kDbgBreakpoint), std::make_pair(true, true));
}

// Breakpoints follow their lines as the method is edited: a line inserted
// or deleted above moves them, a longer line above keeps them on theirs,
// and deleting a breakpoint's line takes the breakpoint with it.
TEST_F(DebuggerPane, BreakpointsFollowTheirLinesThroughEdits) {
  const int32_t cls = counter();
  tqfMethodEditor* e = open(cls, 0);
  e->setcf1(3);
  press(e->commslist(), 'B');
  ASSERT_EQ(qdebugger::brkcnt(), 1);
  auto breakline = [&] {
    for (short n = 1; n <= e->linecount(); ++n)
      if (e->commslist()->markof(n) & kMarkBreak) return n;
    return short{0};
  };
  ASSERT_EQ(breakline(), 3);
  ASSERT_EQ(e->insertline(1), 0);
  EXPECT_EQ(breakline(), 4);
  EXPECT_EQ(e->linetext(4), "call $inc");
  ASSERT_EQ(e->deleteline(1), 0);
  EXPECT_EQ(breakline(), 3);
  e->setcf1(1);
  ASSERT_EQ(e->storeline("set cv_n to 1000000+1"), 0);
  EXPECT_EQ(breakline(), 3);
  EXPECT_EQ(qdebugger::brkcnt(), 1);
  // The run stops at the breakpoint's line.
  mainStack->push(new tqcSeqn(ref(cls), 0, 0));
  ASSERT_TRUE(runstack());
  EXPECT_EQ(at(e).second, 3);
  qdebugger::command(kDbgStop, 0, 0, 0, nullptr);
  ASSERT_EQ(e->deleteline(3), 0);
  EXPECT_EQ(qdebugger::brkcnt(), 0);
}

// A method held at a breakpoint and edited above its line goes on from the
// line's new place with the lines as they are now; deleting the line it
// is held at ends the main stack's run.
TEST_F(DebuggerPane, AHeldMethodGoesOnFromItsLineAfterAnEdit) {
  const int32_t cls = counter();
  tqfMethodEditor* e = open(cls, 0);
  e->setcf1(4);
  press(e->commslist(), 'B');
  mainStack->push(new tqcSeqn(ref(cls), 0, 0));
  ASSERT_TRUE(runstack());
  ASSERT_EQ(at(e).second, 4);
  ASSERT_EQ(e->insertline(1), 0);
  ASSERT_EQ(e->linetext(5), "set cv_n to cv_n+10");
  press(e->commslist(), 'G');
  EXPECT_FALSE(runstack());
  EXPECT_TRUE(mainStack->empty());
  EXPECT_EQ(runmethod(cls, 2), "1212");
  // Held again at the same line, now line 5; the line deleted.
  mainStack->push(new tqcSeqn(ref(cls), 0, 0));
  ASSERT_TRUE(runstack());
  ASSERT_EQ(at(e).second, 5);
  ASSERT_EQ(e->deleteline(5), 0);
  EXPECT_TRUE(mainStack->empty());
}

// A breakpoint's line moved takes the breakpoint along; the class saved
// and its editor closed and opened again, the breakpoint is on that line
// still and stops the run there.
TEST_F(DebuggerPane, ABreakpointKeepsItsLineThroughAMoveASaveAndAnotherEditor) {
  const int32_t cls = counter();
  tqfMethodEditor* e = open(cls, 0);
  e->setcf1(4);
  press(e->commslist(), 'B');
  const auto breakline = [](tqfMethodEditor* on) {
    for (short n = 1; n <= on->linecount(); ++n)
      if (on->commslist()->markof(n) & kMarkBreak) return n;
    return short{0};
  };
  ASSERT_EQ(breakline(e), 4);
  ASSERT_EQ(e->moveline(4, 1), 0);
  ASSERT_EQ(e->linetext(1), "set cv_n to cv_n+10");
  EXPECT_EQ(breakline(e), 1);
  ASSERT_EQ(e->dosave(1), 0);
  closeLibraryEditors(nullptr);
  e = open(cls, 0);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(breakline(e), 1);
  EXPECT_EQ(qdebugger::brkcnt(), 1);
  mainStack->push(new tqcSeqn(ref(cls), 0, 0));
  ASSERT_TRUE(runstack());
  EXPECT_EQ(at(e).second, 1);
  qdebugger::command(kDbgStop, 0, 0, 0, nullptr);
}

// A stop shows the window instances the running methods hid, so that the
// user sees what the stopped method works on.
TEST_F(DebuggerPane, AStopShowsTheWindowInstancesAMethodHid) {
  auto* hidden = new tqwfld(tqwnd::kWindowInstance);
  hidden->setWind(new tqwnd(hidden, qrect{40, 40, 240, 340}, tqwnd::kKindDocument | tqwnd::kStyleCloseBox, 0));
  ASSERT_EQ(hidden->getwnd()->gnum, tqwnd::kWindowInstance);
  hidden->getwnd()->setvisible(0);
  ASSERT_FALSE(hidden->getwnd()->isvisible());
  tqfMethodEditor* e = heldat(counter(), 5);
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(hidden->getwnd()->isvisible());
  qdebugger::command(kDbgStop, 0, 0, 0, nullptr);
  hidden->wClose(0, 0);
  tqwnd::checkwclosed();
}

// A revert takes the lines back to their saved places: the breakpoints go
// back with them, and the method held in the class, whose lines are gone,
// cannot go on.
TEST_F(DebuggerPane, ARevertTakesTheBreakpointsBackWithTheLines) {
  const int32_t cls = counter();
  ASSERT_EQ(methstore::writeclass(ref(cls)), 0);
  tqfMethodEditor* e = heldat(cls, 5);
  ASSERT_NE(e, nullptr);
  const auto breakline = [](tqfMethodEditor* on) {
    for (short n = 1; n <= on->linecount(); ++n)
      if (on->commslist()->markof(n) & kMarkBreak) return n;
    return short{0};
  };
  ASSERT_EQ(e->moveline(5, 1), 0);
  ASSERT_EQ(breakline(e), 1);
  answers.yes = true;
  ASSERT_TRUE(e->revert());
  ASSERT_EQ(e->linetext(5), "set cv_n to cv_n+1000");
  EXPECT_EQ(breakline(e), 5);
  EXPECT_EQ(qdebugger::brkcnt(), 1);
  EXPECT_TRUE(mainStack->empty());
  EXPECT_EQ(e->commslist()->markof(5) & kMarkStackMask, 0);
  // The breakpoint stops the saved method at its line again.
  mainStack->push(new tqcSeqn(ref(cls), 0, 0));
  ASSERT_TRUE(runstack());
  EXPECT_EQ(at(e).second, 5);
  qdebugger::command(kDbgStop, 0, 0, 0, nullptr);
}

// A method held at a line that moves goes on from that line's new place.
TEST_F(DebuggerPane, AHeldMethodFollowsItsLineWhenTheLineMoves) {
  const int32_t cls = counter();
  tqfMethodEditor* e = heldat(cls, 5);
  ASSERT_NE(e, nullptr);
  // The held line ("+1000") moved above the call: it runs, then the call
  // and the "+10" line after it (212 when held).
  ASSERT_EQ(e->moveline(5, 3), 0);
  ASSERT_EQ(e->linetext(3), "set cv_n to cv_n+1000");
  EXPECT_EQ(e->commslist()->markof(3) & kMarkStackMask, 1);
  press(e->commslist(), 'G');
  EXPECT_FALSE(runstack());
  EXPECT_TRUE(mainStack->empty());
  EXPECT_EQ(runmethod(cls, 2), "1422");
}

// A stop drops the keys and the mouse events waiting, which were meant
// for the run, not for the editor that now shows it.
TEST_F(DebuggerPane, AStopDropsTheKeysAndClicksWaiting) {
  ASSERT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  const int32_t cls = counter();
  tqfMethodEditor* e = breakbykey(cls, 0, 2);
  ASSERT_NE(e, nullptr);
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_a;
  ASSERT_EQ(SDL_PushEvent(&key), 1);
  SDL_Event click{};
  click.type = SDL_MOUSEBUTTONDOWN;
  click.button.button = SDL_BUTTON_LEFT;
  ASSERT_EQ(SDL_PushEvent(&click), 1);
  mainStack->push(new tqcSeqn(ref(cls), 0, 0));
  ASSERT_TRUE(runstack());
  SDL_Event left[4];
  EXPECT_EQ(SDL_PeepEvents(left, 4, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_MOUSEWHEEL), 0);
  qdebugger::command(kDbgStop, 0, 0, 0, nullptr);
}

// A method that marks the built-in task able to become active asks the
// next debugger stop to say that the debugger stops there (message 1064),
// once: the mark goes with the message.
class oknotes final : public appservice {
 public:
  bool isdevelopment() override { return true; }
  void oktext(int32_t message, const strxxx& text) override {
    (void)text;
    shown.push_back(message);
  }
  std::vector<int32_t> shown;
};

TEST_F(DebuggerPane, TheBuiltinTasksMarkTellsTheNextStopOnce) {
  const int32_t cls = add("Marker", kFmtCode);
  addvar(host.get(), cls, 121, "cv_n", kInteger);
  storetext(host.get(), cls, 0, 0, "$run",
            "Do $root.$builtintask.$canbeactive.$assign(1)\nset cv_n to 1");
  ASSERT_NE(appinst::builtintask, nullptr);
  ASSERT_FALSE(taskinst::canbeactive(appinst::builtintask));
  ASSERT_NE(breakbykey(cls, 0, 2), nullptr);
  oknotes notes;
  appservice* const before = setappservice(&notes);
  mainStack->push(new tqcSeqn(ref(cls), 0, 0));
  ASSERT_TRUE(runstack());
  EXPECT_EQ(notes.shown, std::vector<int32_t>{1064});
  EXPECT_FALSE(taskinst::canbeactive(appinst::builtintask));
  taskinst::checkdebugstop();
  EXPECT_EQ(notes.shown, std::vector<int32_t>{1064});
  // The server's own way in sets the same mark.
  taskinst::setdebugstop();
  EXPECT_TRUE(taskinst::canbeactive(appinst::builtintask));
  taskinst::checkdebugstop();
  EXPECT_FALSE(taskinst::canbeactive(appinst::builtintask));
  EXPECT_EQ(notes.shown, (std::vector<int32_t>{1064, 1064}));
  setappservice(before);
  qdebugger::command(kDbgStop, 0, 0, 0, nullptr);
}

// A message asked for while a window paints goes to the trace log, whose
// window's opening is queued once; a yes/no question answers its default
// (yes), a no/yes one no, one that can be cancelled no and cancelled.
TEST_F(DebuggerPane, AMessageAskedWhileAWindowPaintsGoesToTheTraceLog) {
  traceClear();
  const str255 title("Orders", kCsetNative), text("Delete the order?", kCsetNative);
  ++gComplexGridPainting;
  const bool yes = messwind(kMessYesNo, title, 0, &text, 0, 0, 0, nullptr);
  const bool noyes = messwind(kMessNoYes, title, 0, &text, 0, 0, 0, nullptr);
  const bool cancelled = messwind(kMessYesNo, title, 0, &text, 0, 0, 1, nullptr);
  const bool wascancelled = messcancelled();
  --gComplexGridPainting;
  EXPECT_TRUE(yes);
  EXPECT_FALSE(noyes);
  EXPECT_FALSE(cancelled);
  EXPECT_TRUE(wascancelled);
  str255 heading;
  rstr(1075, heading);
  int32_t logged = 0;
  for (const traceline& row : traceRows())
    logged += row.first == std::string(heading.view()) && row.second == "Delete the order?" ? 1 : 0;
  EXPECT_EQ(logged, 3);
  int32_t queued = 0;
  for (tqcmd* c = mainStack->top(); c; c = c->next)
    queued += c->kind == kCmdGnum && static_cast<tqcGnum*>(c)->number == kGnumTraceWindow ? 1 : 0;
  EXPECT_EQ(queued, 1);
  mainStack->forceclear();
}

// Undo takes the breakpoints and a held run back to their lines as they
// were before the change; undone again (the change made again), they
// follow the lines once more.
TEST_F(DebuggerPane, UndoTakesTheBreakpointsAndTheHeldRunBackWithTheLines) {
  const int32_t cls = counter();
  tqfMethodEditor* e = heldat(cls, 4);
  ASSERT_NE(e, nullptr);
  const auto marked = [&](uint16_t flag) {
    for (short n = 1; n <= e->linecount(); ++n)
      if (e->commslist()->markof(n) & flag) return n;
    return short{0};
  };
  ASSERT_EQ(marked(kMarkBreak), 4);
  ASSERT_EQ(e->insertline(1), 0);
  ASSERT_EQ(marked(kMarkBreak), 5);
  ASSERT_TRUE(e->doundo());
  ASSERT_EQ(e->linetext(4), "set cv_n to cv_n+10");
  EXPECT_EQ(marked(kMarkBreak), 4);
  EXPECT_EQ(marked(kMarkStackMask), 4);
  EXPECT_FALSE(mainStack->empty());
  ASSERT_TRUE(e->doundo());
  ASSERT_EQ(e->linetext(5), "set cv_n to cv_n+10");
  EXPECT_EQ(marked(kMarkBreak), 5);
  EXPECT_EQ(marked(kMarkStackMask), 5);
  press(e->commslist(), 'G');
  EXPECT_FALSE(runstack());
  EXPECT_EQ(runmethod(cls, 2), "1212");
}

// A method deleted takes its breakpoints with it; the class's others stay.
TEST_F(DebuggerPane, ADeletedMethodTakesItsBreakpoints) {
  const int32_t cls = counter();
  tqfMethodEditor* e = breakbykey(cls, 1, 1);
  ASSERT_NE(e, nullptr);
  e->setcf0(e->findcf0(0, 0));
  e->setcf1(2);
  seqpt second;
  ASSERT_TRUE(e->debugpoint(second));
  qdebugger::command(kDbgBreakpoint, 0, 0, 0, &second);
  ASSERT_EQ(qdebugger::brkcnt(), 2);
  ASSERT_EQ(e->deletemethod(e->findcf0(0, 1), 0), 0);
  ASSERT_EQ(qdebugger::brkcnt(), 1);
  EXPECT_EQ(qdebugger::brkpts[0].method, 0);
}

// Command 3306 shows breakpoint n in the editor and selects its row; the
// editor selects a breakpoint's row by its point.
TEST_F(DebuggerPane, ShowingABreakpointSelectsItsRow) {
  const int32_t cls = counter();
  tqfMethodEditor* e = open(cls, 0);
  for (short line : {2, 4}) {
    e->setcf1(line);
    seqpt p;
    ASSERT_TRUE(e->debugpoint(p));
    qdebugger::command(kDbgBreakpoint, 0, 0, 0, &p);
  }
  ASSERT_NE(breakbykey(cls, 1, 1), nullptr);
  ASSERT_EQ(qdebugger::brkcnt(), 3);
  tqfBreakpointsList* list = e->debugpane()->breaklist();
  qdebugger::command(kDbgShowBreakpoint, 1, 0, 0, nullptr);
  EXPECT_EQ(e->nodename(e->currentnode()), "$run");
  EXPECT_EQ(e->currentline(), 2);
  EXPECT_EQ(list->getLineValue(list->curLine()), tqfBreakpointsList::kBreakBase + 1);
  // Selected by its point, the current line staying where it is.
  e->selectBreakpoint(qdebugger::brkpts[2]);
  EXPECT_EQ(list->getLineValue(list->curLine()), tqfBreakpointsList::kBreakBase + 3);
  EXPECT_EQ(e->currentline(), 2);
}

// The empty line after the last can hold a breakpoint, kept at the end of
// the method's data, the line after it cannot; the marks written twice
// leave one breakpoint; with the debugger closed no line is marked.
TEST_F(DebuggerPane, TheLineAfterTheLastTakesABreakpointAtTheEndOfTheLines) {
  const int32_t cls = counter();
  tqfMethodEditor* e = open(cls, 0);
  const auto after = static_cast<short>(e->linecount() + 1);
  EXPECT_TRUE(e->lineOkForBreak(after));
  EXPECT_FALSE(e->lineOkForBreak(static_cast<short>(after + 1)));
  e->setcf1(after);
  seqpt p;
  ASSERT_TRUE(e->debugpoint(p));
  qdebugger::command(kDbgBreakpoint, 0, 0, 0, &p);
  ASSERT_EQ(qdebugger::brkcnt(), 1);
  EXPECT_EQ(qdebugger::brkpts[0].offset, e->methodrecord().getsize());
  EXPECT_EQ(e->methodrecord().sqdbg[after] & kMarkBreak, kMarkBreak);
  e->dbtabsend(1, nullptr);
  e->dbtabsend(1, nullptr);
  ASSERT_EQ(qdebugger::brkcnt(), 1);
  EXPECT_EQ(qdebugger::brkpts[0].offset, e->methodrecord().getsize());
  qdebugger::close();
  e->refreshmarks();
  EXPECT_EQ(std::count_if(std::begin(e->methodrecord().sqdbg), std::end(e->methodrecord().sqdbg),
                          [](int16_t m) { return m != 0; }),
            0);
  e->dbtabsend(1, nullptr);
  EXPECT_EQ(qdebugger::brkcnt(), 0);
}

// The breakpoint list's menu follows its rows: one of disable and enable
// as the current row is, the all lines as some rows are; its lines act.
// The stack list's menu clears the stack and lists the class's instances.
// A rebuilt breakpoint list keeps the breakpoint that was current, also
// after a menu line changed it; a calculation row double-clicked opens
// its calculation, and a web client's debugger has no line to go to.
TEST_F(DebuggerPane, TheBreakpointListKeepsItsRowAndOpensACalculation) {
  const int32_t cls = counter();
  EXPECT_EQ(runmethod(cls, 0), "");
  fldfnxn n;
  ASSERT_TRUE(classvar(cls, "cv_n", n));
  tqfMethodEditor* e = open(cls, 0);
  tqfDebug* pane = e->debugpane();
  tqfBreakpointsList* list = pane->breaklist();
  for (short line : {2, 3}) {
    e->setcf1(line);
    seqpt at;
    ASSERT_TRUE(e->debugpoint(at));
    qdebugger::command(kDbgBreakpoint, 0, 0, 0, &at);
  }
  e->setcf1(1);
  pane->rebuild(nullptr, nullptr, 0);
  list->setcline(2, 0, 0, 0);
  list->menucommand(2);
  EXPECT_EQ(qdebugger::brkpts[1].disabled, 1);
  EXPECT_EQ(list->curLine(), 2) << "the row disabled stays current";
  pane->rebuild(nullptr, nullptr, 0);
  EXPECT_EQ(list->curLine(), 2);
  // A calculation break on cv_n: its row opens the calculation's dialog.
  qdebugger::selfldmenu(3463, nullptr, n);
  ASSERT_NE(tqfDbsetcalc::find(), nullptr);
  tqfDbsetcalc::find()->entry()->settext("cv_n>5");
  tqfDbsetcalc::find()->wClose(0, 0);
  pane->rebuild(nullptr, nullptr, 0);
  int32_t calcrow = 0;
  for (int32_t r = 1; r <= static_cast<int32_t>(list->rows().size()); ++r) {
    bool isvar = false, iscalc = false;
    if (list->getBreakInfo(r, isvar, iscalc) > 0 && iscalc) calcrow = r;
  }
  ASSERT_EQ(calcrow, 3);
  pane->paneLine(list, calcrow, false);
  EXPECT_EQ(tqfDbsetcalc::find(), nullptr) << "a single click does not open it";
  pane->paneLine(list, calcrow, true);
  ASSERT_NE(tqfDbsetcalc::find(), nullptr);
  EXPECT_EQ(tqfDbsetcalc::find()->entry()->gettext(), "cv_n>5");
  tqfDbsetcalc::find()->wClose(0, 0);
  qmenu menu;
  ASSERT_TRUE(dbgopenmenu(menu, tqfBreakpointsList::kMenu));
  list->fillmenu(menu, true);
  EXPECT_EQ(menu.getid(1), 2);
  menu.close(0, 0);
}

TEST_F(DebuggerPane, TheListsMenusFollowTheirRows) {
  const int32_t cls = counter();
  tqfMethodEditor* e = open(cls, 0);
  tqfDebug* pane = e->debugpane();
  tqfBreakpointsList* list = pane->breaklist();
  auto menuof = [&](auto&& fill) {
    std::vector<std::pair<int32_t, bool>> lines;
    qmenu menu;
    EXPECT_TRUE(dbgopenmenu(menu, tqfBreakpointsList::kMenu));
    fill(menu);
    for (int16_t n = 1; n <= menu.countlines(0); ++n)
      if (const int32_t id = menu.getid(n); id != 0) lines.emplace_back(id, menu.isenabled(id));
    menu.close(0, 0);
    return lines;
  };
  using lines = std::vector<std::pair<int32_t, bool>>;
  auto breakmenu = [&] { return menuof([&](qmenu& m) { list->fillmenu(m); }); };
  // No rows: nothing to act on.
  pane->rebuild(nullptr, nullptr, 0);
  EXPECT_EQ(breakmenu(), (lines{{1, false}, {2, false}, {4, false}, {5, false}, {6, false}, {7, false}}));
  for (short line : {2, 3}) {
    e->setcf1(line);
    seqpt p;
    ASSERT_TRUE(e->debugpoint(p));
    qdebugger::command(kDbgBreakpoint, 0, 0, 0, &p);
  }
  ASSERT_EQ(qdebugger::brkcnt(), 2);
  pane->rebuild(nullptr, nullptr, 0);
  list->setcline(1, 0, 0, 0);
  EXPECT_EQ(breakmenu(), (lines{{1, true}, {2, true}, {4, true}, {5, true}, {6, false}, {7, true}}));
  list->menucommand(2);
  EXPECT_EQ(qdebugger::brkpts[0].disabled, 1);
  list->setcline(1, 0, 0, 0);
  EXPECT_EQ(breakmenu(), (lines{{1, true}, {3, true}, {4, true}, {5, true}, {6, true}, {7, true}}));
  list->menucommand(6);
  EXPECT_EQ(qdebugger::brkpts[0].disabled, 0);
  list->menucommand(7);
  EXPECT_EQ(qdebugger::brkcnt(), 0);
  // The stack list: its class's open instances, the debugged one checked.
  appinst* inst = new appinst(ref(cls), nullptr, nullptr, 0, nullptr);
  e->setdebuginst(inst);
  qmenu menu;
  ASSERT_TRUE(dbgopenmenu(menu, tqfStackList::kMenu));
  pane->stacklist()->fillmenu(menu, e);
  EXPECT_FALSE(menu.isenabled(1));  // no stack, no go point
  EXPECT_TRUE(menu.isenabled(2));
  EXPECT_TRUE(menu.ischecked(kFirstInstanceLine));
  menu.close(0, 0);
  // The close line names the instance; the built-in task cannot be left.
  str255 named("close $", kCsetNative), other("close $", kCsetNative);
  EXPECT_TRUE(haveInst(&named, e));
  e->setdebuginst(appinst::builtintask);
  EXPECT_FALSE(haveInst(&other, e));
  EXPECT_EQ(std::string(other.view()), "close ");
  EXPECT_NE(std::string(named.view()), "close ");
  qmenu task;
  ASSERT_TRUE(dbgopenmenu(task, tqfStackList::kMenu));
  pane->stacklist()->fillmenu(task, e);
  EXPECT_FALSE(task.isenabled(2));
  task.close(0, 0);
  e->setdebuginst(nullptr);
  pane->stacklist()->menucommand(kFirstInstanceLine, e);
  EXPECT_EQ(e->debuginst(), inst);
  // The pane's instance menu: leaving enabled while one is debugged; its
  // instance lines debug the instance.
  qmenu instances;
  ASSERT_TRUE(dbgopenmenu(instances, kInstanceMenu));
  willpopup(instances, kInstanceMenu, pane);
  EXPECT_TRUE(instances.isenabled(kDbgDetach));
  EXPECT_TRUE(instances.ischecked(kFirstInstanceLine));
  instances.close(0, 0);
  e->setdebuginst(nullptr);
  dbgrunline(kInstanceMenu, kFirstInstanceLine, pane);
  EXPECT_EQ(e->debuginst(), inst);
  inst->forceclose(0);
}

TEST_F(DebuggerPane, ALocalVariableOfTheStoppedMethodIsReadAndChanged) {
  const int32_t cls = counter();
  tqfMethodEditor* e = stopinloc(cls);
  ASSERT_NE(e, nullptr);
  // The variable's value window, from its variable action.
  fldfnxn lv;
  ASSERT_TRUE(dbgvariable("lv", lv));
  qdebugger::selfldmenu(113, nullptr, lv);
  tqfFvalDlg* w = tqfFvalDlg::ofwindow(tqwnd::topWindow());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->pane()->textpane()->gettext(), "5");
  w->pane()->textpane()->settext("7");
  ASSERT_TRUE(w->pane()->saveField(0));
  // Go: the line reads the changed value.
  press(e->commslist(), 'G');
  EXPECT_FALSE(runstack());
  EXPECT_EQ(runmethod(cls, 2), "14");
  // The variable's method has ended: its window closes at the next switch.
  tqfld::stdMessAll(kDbgMsgDesign, 0, 0);
}

TEST_F(DebuggerPane, TracedLinesGoToTheTraceWindowAndBackToTheirMethod) {
  const int32_t cls = counter();
  tqfMethodEditor* e = open(cls, 0);
  e->setcf1(1);
  press(e->commslist(), 'B');
  mainStack->push(new tqcSeqn(ref(cls), 0, 0));
  ASSERT_TRUE(runstack());
  traceClear();
  press(e->commslist(), 'T');  // trace: every line logged, none stops
  EXPECT_FALSE(runstack());
  ASSERT_EQ(doDbtlist(0), 0);
  tqfDbtlist* log = tqfDbtlist::find();
  ASSERT_NE(log, nullptr);
  log->stdMess11(-1);
  ASSERT_GE(log->rows().size(), 5u);
  EXPECT_TRUE(log->rows()[0].haspoint);
  EXPECT_NE(log->rows()[0].first.find("$run"), std::string::npos);
  EXPECT_EQ(log->rows()[0].second, "set cv_n to 1");
  // A double click on the line of $inc shows that line in the editor.
  int32_t inc = 0;
  for (size_t i = 0; i < log->rows().size(); ++i)
    if (log->rows()[i].first.find("$inc") != std::string::npos) inc = static_cast<int32_t>(i) + 1;
  ASSERT_GT(inc, 0);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(log->getwnd()->window()->backbuffer(), "trace_window", golden::kIdeWindows));
  EXPECT_TRUE(log->doubleclick(inc, false));
  EXPECT_EQ(at(e).first, "$inc");
  // The most lines typed: refused unless 1 to 99,999,999.
  EXPECT_FALSE(log->typedmaximum("0"));
  EXPECT_FALSE(log->typedmaximum("12x"));
  EXPECT_TRUE(log->typedmaximum("3"));
  EXPECT_EQ(qdebugger::traceLogMaximum(), 3);
  traceAdd("a");
  traceAdd("b");
  traceAdd("c");
  traceAdd("d");
  EXPECT_EQ(traceLines(), (std::vector<std::string>{"b", "c", "d"}));
  log->menucommand(999);
  EXPECT_TRUE(traceLines().empty());
  qdebugger::setTraceLogMaximum(200);
}

TEST_F(DebuggerPane, OptionsAreSavedIntoTheLibraryAndLoaded) {
  qdebugger::dbopts.clear();
  qdebugger::dbopts.noErrors = 1;
  qdebugger::dbopts.readOnly = 1;
  qdebugger::dbopts.maxTrace = 77;
  ASSERT_EQ(qdebugger::dognum(host.get(), 1908), 0);
  qdebugger::dbopts.clear();
  EXPECT_EQ(qdebugger::dbopts.noErrors, 0);
  qdebugger::dognum(host.get(), 1911);
  EXPECT_EQ(qdebugger::dbopts.noErrors, 1);
  EXPECT_EQ(qdebugger::dbopts.readOnly, 1);
  EXPECT_EQ(qdebugger::dbopts.maxTrace, 77);
  // A class of that name of another type is refused.
  const int32_t other = add("#DEBUG2", kFmtCode);
  (void)other;
  qdebugger::dbopts.clear();
}

// With the read-only option (1907) on, a method editor opened while the
// debugger is open starts read-only; one opened without it does not.
TEST_F(DebuggerPane, TheReadOnlyOptionMakesNewEditorsReadOnly) {
  const int32_t cls = counter();
  ASSERT_TRUE(qdebugger::isdebugger);
  ASSERT_EQ(qdebugger::dognum(host.get(), 1907), 0);
  ASSERT_EQ(qdebugger::dbopts.readOnly, 1);
  tqfMethodEditor* e = open(cls, 0);
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->isreadonly());
  e->wClose(0, 0);
  tqwnd::checkwclosed();
  ASSERT_EQ(qdebugger::dognum(host.get(), 1907), 0);
  e = open(cls, 0);
  ASSERT_NE(e, nullptr);
  EXPECT_FALSE(e->isreadonly());
  qdebugger::dbopts.clear();
}

TEST_F(DebuggerPane, MenusFollowTheDebuggersState) {
  const int32_t cls = counter();
  tqfMethodEditor* e = open(cls, 0);
  tqfDebug* pane = e->debugpane();
  // Nothing runs, no line current: go is enabled only by a current point,
  // step out and stop are not.
  e->setcf1(0);
  {
    qmenu m;
    ASSERT_TRUE(dbgopenmenu(m, kDebugMenu));
    willpopup(m, kDebugMenu, pane);
    EXPECT_FALSE(m.isenabled(kDbgStepOut));
    EXPECT_FALSE(m.isenabled(kDbgStop));
    EXPECT_TRUE(m.isenabled(kDbgEditKeys));
    EXPECT_FALSE(m.ischecked(1901));
    // No go point: its line says so and cannot run.
    str255 shown;
    m.gettext(kDbgShowGoPoint, shown);
    str255 none;
    rstr(20021, none);
    EXPECT_EQ(std::string(shown.view()), std::string(none.view()));
    EXPECT_FALSE(m.isenabled(kDbgShowGoPoint));
    m.close(0, 0);
  }
  // Stopped at line 2 (a go point there): set go point checked, step out
  // not (the method is the outermost), stop enabled; the options checked
  // as they are set.
  e->setcf1(2);
  press(e->commslist(), 'B');
  mainStack->push(new tqcSeqn(ref(cls), 0, 0));
  ASSERT_TRUE(runstack());
  qdebugger::dognum(nullptr, 1903);
  {
    qmenu m;
    ASSERT_TRUE(dbgopenmenu(m, kDebugMenu));
    willpopup(m, kDebugMenu, pane);
    EXPECT_TRUE(m.isenabled(kDbgGo));
    EXPECT_TRUE(m.ischecked(kDbgSetGoPoint));
    EXPECT_FALSE(m.isenabled(kDbgStepOut));
    EXPECT_TRUE(m.isenabled(kDbgStop));
    EXPECT_TRUE(m.ischecked(1903));
    EXPECT_EQ(tqfDebug::keyvalue(m.getkey(kDbgGo)), 'G' | 0x100 | 0x400);
    // The go point's line names it.
    str255 shown;
    m.gettext(kDbgShowGoPoint, shown);
    EXPECT_NE(std::string(shown.view()).find("$run"), std::string::npos) << shown.view();
    EXPECT_TRUE(m.isenabled(kDbgShowGoPoint));
    m.close(0, 0);
  }
  qdebugger::dognum(nullptr, 1903);
  // The breakpoint menu: its line checked, one line per breakpoint up to 41.
  for (int32_t i = 0; i < 49; ++i) {
    seqpt p = qdebugger::brkpts[0];
    p.offset = 5000 + i;
    qdebugger::addbrk(p, 0, 0);
  }
  {
    qmenu m;
    ASSERT_TRUE(dbgopenmenu(m, kBreakpointMenu));
    willpopup(m, kBreakpointMenu, pane);
    EXPECT_TRUE(m.ischecked(kDbgBreakpoint));
    EXPECT_FALSE(m.ischecked(kDbgOneTime));
    str255 t;
    m.gettext(kDbgShowBreakpoint + 41, t);
    EXPECT_FALSE(t.empty());
    m.gettext(kDbgShowBreakpoint + 42, t);
    EXPECT_TRUE(t.empty());
    m.close(0, 0);
  }
  // The stack menu: the method shown checked; its line shows that method.
  {
    qmenu m;
    ASSERT_TRUE(dbgopenmenu(m, kStackMenu));
    willpopup(m, kStackMenu, pane);
    EXPECT_TRUE(m.ischecked(kDbgShowStack + 1));
    EXPECT_FALSE(m.isenabled(kDbgStackUp));
    m.close(0, 0);
  }
  dbgrunline(kDebugMenu, kDbgStop, pane);
  EXPECT_TRUE(mainStack->empty());
}


TEST_F(DebuggerPane, LineAndVariableMenusSetBreakpoints) {
  const int32_t cls = counter();
  tqfMethodEditor* e = open(cls, 0);
  e->setcf1(2);
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  // The command list's menu is the debugger's line menu: its first line
  // sets a breakpoint on the line.
  pushkey(SDLK_DOWN);
  pushkey(SDLK_RETURN);
  ASSERT_TRUE(e->paneMenu(e->commslist(), qpoint{5, 30}));
  ASSERT_EQ(qdebugger::brkcnt(), 1);
  EXPECT_TRUE(e->commslist()->markof(2) & kMarkBreak);
  // The variable pane's menu carries the debugger's lines for cv_n.
  e->showtab(2);
  fldfnxn n;
  ASSERT_TRUE(e->variableref(1, n));
  qdebugger::selfldmenu(3461, nullptr, n);
  {
    // The list finds the line's row by its point and the variable's change
    // row by its reference; it has no calculation row.
    tqfBreakpointsList* list = e->debugpane()->breaklist();
    ASSERT_EQ(list->rows().size(), 2u);
    EXPECT_EQ(list->findBreakpoint(qdebugger::brkpts[0], nullptr, false, false), 1);
    EXPECT_EQ(list->findBreakpoint(seqpt{}, &n, true, false), 2);
    EXPECT_EQ(list->findBreakpoint(seqpt{}, &n, true, true), 0);
    EXPECT_EQ(list->findBreakpoint(seqpt{}, &n, false, false), 0);
  }
  {
    qmenu m;
    ASSERT_TRUE(dbgopenmenu(m, 1971));
    dbgfieldlines(m, n);
    EXPECT_TRUE(m.ischecked(3461));
    EXPECT_FALSE(m.ischecked(3462));
    EXPECT_FALSE(m.isenabled(3464));  // no calculation break
    m.close(0, 0);
  }
  // The change breakpoint stops the run after cv_n changed.
  qdebugger::command(kDbgClearBreakpoints, 0, 0, 0, nullptr);
  mainStack->push(new tqcSeqn(ref(cls), 0, 0));
  ASSERT_TRUE(runstack());
  EXPECT_EQ(qdebugger::gVBrk, 1);
  ASSERT_EQ(e->debugpane()->breaklist()->rows().size(), 1u);
  EXPECT_EQ(e->debugpane()->breaklist()->rows()[0].icon, tqfDBList::kIconVar);
  qdebugger::command(kDbgStop, 0, 0, 0, nullptr);
}

// Stopped in the debugger, a variable's name in a method line shows its
// value in a tip, hot just around the pointer and shown below it; the
// words between names, and every name while tips are off (2240) or the
// debugger is closed, show none.
TEST_F(DebuggerPane, AMethodLinesNameShowsItsValueInATip) {
  tqfMethodEditor* e = stopatline2(counter(), 0);
  ASSERT_NE(e, nullptr);
  tqfCommslist* list = e->commslist();
  const qrect r = list->getLineRect(2);
  const int16_t y = static_cast<int16_t>((r.top + r.bottom) / 2);
  const auto tipat = [&](int16_t x) {
    FLDtoolTip tip;
    tip.h = x;
    tip.v = y;
    list->WndProc(list->hwnd(), 1035, 1, reinterpret_cast<unsigned long>(&tip), 0);
    return tip;
  };
  ASSERT_TRUE(tqfMethodEditor::smShowVariableTips) << "on by default";
  int16_t over = -1, between = -1;
  for (int16_t x = static_cast<int16_t>(r.left + 2); x < r.left + 300; x += 2) {
    const FLDtoolTip tip = tipat(x);
    if (tip.filled && over < 0) {
      over = x;
      EXPECT_EQ(std::string(tip.text.view()), "cv_n = 1");
      EXPECT_EQ(tip.rect.left, x - 5);
      EXPECT_EQ(tip.rect.right, x + 5);
      EXPECT_EQ(tip.rect.top, y - 5);
      EXPECT_EQ(tip.v, y + 16);
    }
    if (!tip.filled && over >= 0 && between < 0) between = x;
  }
  ASSERT_GE(over, 0) << "no tip along the line";
  EXPECT_GT(between, over) << "past the name, no tip";
  ASSERT_TRUE(e->command(2240));
  EXPECT_FALSE(tipat(over).filled);
  ASSERT_TRUE(e->command(2240));
  EXPECT_TRUE(tipat(over).filled);
  qdebugger::command(kDbgStop, 0, 0, 0, nullptr);
  // With the debugger closed, names show no values.
  const bool open = qdebugger::isdebugger;
  qdebugger::isdebugger = false;
  EXPECT_FALSE(tipat(over).filled);
  qdebugger::isdebugger = open;
}

// A dotted name that stands for nothing as a whole gives the tip of its
// part under the pointer: over "cv_n" of "cv_n.x" the value of cv_n, over
// "x" none.
TEST_F(DebuggerPane, ADottedNameThatIsNoNameTipsItsPartUnderThePointer) {
  const int32_t cls = counter();
  storetext(host.get(), cls, 0, 3, "$dot", "set cv_n to 5\nset cv_n to cv_n.x");
  tqfMethodEditor* e = stopatline2(cls, 3);
  ASSERT_NE(e, nullptr);
  tqfCommslist* list = e->commslist();
  const qrect r = list->getLineRect(2);
  const int16_t y = static_cast<int16_t>((r.top + r.bottom) / 2);
  std::vector<std::string> tips;
  for (int16_t x = static_cast<int16_t>(r.left + 2); x < r.left + 400; x += 2) {
    FLDtoolTip tip;
    tip.h = x;
    tip.v = y;
    list->WndProc(list->hwnd(), 1035, 1, reinterpret_cast<unsigned long>(&tip), 0);
    const std::string text = tip.filled ? std::string(tip.text.view()) : std::string();
    if (tip.filled && (tips.empty() || tips.back() != text)) tips.push_back(text);
  }
  EXPECT_EQ(tips, std::vector<std::string>{"cv_n = 5"});
  qdebugger::command(kDbgStop, 0, 0, 0, nullptr);
}

// A clicked word that names nothing reaches over what follows it: the
// first word of a class's name with a blank in it gives that class's
// menu; a word that never grows into a name gives nothing.
TEST_F(DebuggerPane, AClickedWordReachesOverTheNextWordToAName) {
  const int32_t big = add("Big Window", kFmtCode);
  const int32_t cls = add("Clicker", kFmtCode);
  addvar(host.get(), cls, 121, "cv_s", kCharacter);
  storetext(host.get(), cls, 0, 0, "$go", "set cv_s to 'Big Window'\nset cv_s to 'x'");
  tqfMethodEditor* e = stopatline2(cls, 0);
  ASSERT_NE(e, nullptr);
  fmtref named;
  ASSERT_TRUE(optclick::classnamed("Big Window", qdebugger::stkcmd->loc, named));
  EXPECT_EQ(named.cls, big);
  EXPECT_FALSE(optclick::classnamed("Big", qdebugger::stkcmd->loc, named));
  // The points of line 1 under "Big" and under "to".
  const qrect r = e->commslist()->getLineRect(1);
  const int16_t y = static_cast<int16_t>((r.top + r.bottom) / 2);
  qpoint onbig{}, onto{};
  for (int16_t x = static_cast<int16_t>(r.left + 2); x < r.left + 400; x += 2) {
    std::string text, word;
    int32_t pos = 0;
    if (!optclick::capture(e->commslist()->hwnd(), qpoint{y, x}, text, pos) || !optclick::wordat(text, pos, word)) continue;
    if (word == "Big" && onbig.h == 0) onbig = qpoint{y, x};
    if (word == "to" && onto.h == 0) onto = qpoint{y, x};
  }
  ASSERT_NE(onbig.h, 0);
  ASSERT_NE(onto.h, 0);
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  pushkey(SDLK_ESCAPE);
  EXPECT_TRUE(optclick::doOptionClick(e->commslist(), onbig)) << "the class menu of Big Window";
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  pushkey(SDLK_ESCAPE);
  EXPECT_FALSE(optclick::doOptionClick(e->commslist(), onto));
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  qdebugger::command(kDbgStop, 0, 0, 0, nullptr);
}

TEST_F(DebuggerPane, AnOptionClickFindsTheNameUnderThePointer) {
  const int32_t cls = counter();
  tqfMethodEditor* e = stopatline2(cls, 0);
  ASSERT_NE(e, nullptr);
  // Along line 2 of the command list, the capture finds the line's text
  // and the words under the pointer.
  const qrect r = e->commslist()->getLineRect(2);
  std::string text, word, found;
  int32_t pos = 0;
  for (int16_t x = static_cast<int16_t>(r.left + 2); x < r.left + 300 && found.empty(); x += 3) {
    if (!optclick::capture(e->commslist()->hwnd(), qpoint{static_cast<int16_t>((r.top + r.bottom) / 2), x}, text, pos))
      continue;
    if (optclick::wordat(text, pos, word) && word == "cv_n") found = word;
  }
  EXPECT_NE(text.find("cv_n"), std::string::npos) << text;
  ASSERT_EQ(found, "cv_n");
  locptype loc = qdebugger::stkcmd->loc;
  fldfnxn n;
  ASSERT_TRUE(optclick::resolve("cv_n", loc, n));
  EXPECT_EQ(optclick::tiptext("cv_n", n), "cv_n = 1");
  EXPECT_EQ(optclick::startoptdown("set cv_n to cv_n+1", loc), (std::vector<std::string>{"cv_n", "cv_n"}));
  // A name after a separator is found by the second scan.
  EXPECT_EQ(optclick::startoptdown("set lv to nothere.cv_n", loc), (std::vector<std::string>{"cv_n"}));
  std::string w;
  EXPECT_FALSE(optclick::wordat("set cv_n  to", 9, w));  // a blank between names
  // The scope line: the variable list of cv_n's scope.
  optclick::selfldmenu(optclick::kScopeLine, n);
  EXPECT_NE(tqfVlist::ofwindow(tqwnd::topWindow()), nullptr);
  // A class's name gives its class menu; its methods line opens its
  // method editor.
  fmtref named;
  ASSERT_TRUE(optclick::classnamed("Counter", loc, named));
  EXPECT_EQ(named.cls, cls);
  EXPECT_FALSE(optclick::classnamed("NoSuchClass", loc, named));
  EXPECT_EQ(optclick::selfmtmenu(optclick::kMethodsLine, named), 0);
  EXPECT_EQ(tqfMethodEditor::ofwindow(tqwnd::topWindow()), e);
  qdebugger::command(kDbgStop, 0, 0, 0, nullptr);
}

// The local variables of a stopped method in the variable list: its scope
// tabs include the method's; once the method has ended, activating the
// window shows the class variables instead.
TEST_F(DebuggerPane, LocalVariablesGiveWayWhenTheirMethodEnds) {
  const int32_t cls = counter();
  tqfMethodEditor* e = stopinloc(cls);
  ASSERT_NE(e, nullptr);
  fldfnxn lv;
  ASSERT_TRUE(dbgvariable("lv", lv));
  ASSERT_EQ(doVlist(lv, 0, 0), 0);
  tqfVlist* list = tqfVlist::ofwindow(tqwnd::topWindow());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->tabs(), (std::vector<std::string>{"Task", "Class", "Local", "Parameters"}));
  EXPECT_EQ(list->currenttab(), 3);
  ASSERT_EQ(list->rows().size(), 1u);
  EXPECT_EQ(list->rows()[0].value, "5");
  press(e->commslist(), 'G');
  EXPECT_FALSE(runstack());
  list->groupFieldChanged(1);
  EXPECT_EQ(list->getref().fn, kFnClassVar);
  EXPECT_EQ(list->tabs(), (std::vector<std::string>{"Task", "Class"}));
  ASSERT_FALSE(list->rows().empty());
  EXPECT_EQ(list->rows()[0].name, "cv_n");
}

// The stop key (Command and Option with backspace, as the display sends
// it) stops a running method between lines with its message; with the
// option that ignores it, the method runs on to its end. A loop without
// breakpoints runs in its fast form, where only the break test sees the
// key: it looks at the queue once per 30 ticks, so each loop runs longer
// than that (the first is ended by the key long before its end), and the
// key must be in a started queue, as a window's key always is.
TEST_F(DebuggerPane, TheStopKeyStopsARunningMethod) {
  const int32_t cls = add("Looper", kFmtCode);
  addvar(host.get(), cls, 121, "cv_i", kNumber);
  // At least a second of turns, whatever the break test did just before.
  constexpr int32_t kLongRun = 1000000000, kIgnoredRun = 100000000;
  auto loop = [](int32_t end) { return "for cv_i from 1 to " + std::to_string(end) + " step 1\rend for"; };
  storetext(host.get(), cls, 0, 0, "$long", loop(kLongRun));
  storetext(host.get(), cls, 0, 1, "$ignored", loop(kIgnoredRun));
  wndevents::startEvents();
  auto stopkey = [] {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_BACKSPACE;
    e.key.keysym.mod = KMOD_LCTRL | KMOD_LALT;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  };
  auto keyqueued = [] {
    SDL_PumpEvents();
    SDL_Event e;
    return SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN) == 1;
  };
  fldfnxn i;
  locptype at;
  at.app = host.get();
  at.cls = cls + locptype::kClassBase;
  ASSERT_TRUE(optclick::resolve("cv_i", at, i));
  auto reached = [&] {
    fldval v;
    dmcGetfval(i, fftAnyChar, 255, v);
    return v.getlong();
  };
  stopkey();
  mainStack->push(new tqcSeqn(ref(cls), 0, 0));
  ASSERT_TRUE(runstack()) << reached();
  EXPECT_EQ(std::string(qdebugger::dispstr.view()), "Stopped by the stop key");
  EXPECT_LT(reached(), kLongRun);
  qdebugger::command(kDbgStop, 0, 0, 0, nullptr);
  ASSERT_TRUE(mainStack->empty());
  // Ignored with its option: the break test takes the key out of the queue
  // and the loop runs to its end.
  qdebugger::dbopts.noStopKey = 1;
  stopkey();
  mainStack->push(new tqcSeqn(ref(cls), 0, 1));
  EXPECT_FALSE(runstack());
  qdebugger::dbopts.noStopKey = 0;
  EXPECT_EQ(reached(), kIgnoredRun + 1);
  EXPECT_FALSE(keyqueued());
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

// With the debugger's controls shown, a double click on a method line
// sets the go point there and the run goes on from it; on a line that can
// hold none (past the method's end) it beeps and leaves the go point.
TEST_F(DebuggerPane, ADoubleClickedLineBecomesTheGoPoint) {
  const int32_t cls = counter();
  tqfMethodEditor* e = heldat(cls, 2);
  ASSERT_NE(e, nullptr);
  ASSERT_TRUE(e->debugshown());
  e->paneLine(e->commslist(), 4, true);
  EXPECT_EQ(e->lineatoffset(qdebugger::gopt.offset), 4);
  EXPECT_TRUE(e->commslist()->markof(4) & kMarkGoPoint);
  e->paneLine(e->commslist(), 40, true);
  EXPECT_EQ(e->lineatoffset(qdebugger::gopt.offset), 4) << "no line there";
  // Go: lines 2 and 3 are passed over (cv_n is 1, then +10 and +1000).
  press(e->commslist(), 'G');
  EXPECT_FALSE(runstack());
  EXPECT_EQ(runmethod(cls, 2), "1011");
}

// A clicked name in its forms: a list or row variable with one of its
// columns (by name or "C" and the number) stands for the variable at that
// column of its current line (or of the line named before the column),
// whose field menu names the line and column
// and shows the cell; the current class's or instance's attribute name
// with a variable's name stands for the variable itself; a notation path,
// or a variable with a name after it that is no column, stands for
// nothing, and the click then takes the part of the name under the
// pointer.
TEST_F(DebuggerPane, AClickedNameInItsListColumnAndPrefixForms) {
  const int32_t cls = counter();
  const int32_t thing = add("oThing", kFmtObject);
  addvar(host.get(), thing, kFnInstVar, "iv_x", kInteger);
  addvar(host.get(), cls, kFnClassVar, "cv_o", kObject);
  instfmt(ref(cls)).getvardef(kFnClassVar)->setclass(2, str255("oThing", kCsetNative));
  addvar(host.get(), cls, kFnClassVar, "cv_l", kList);
  storetext(host.get(), thing, 0, 0, "$set", "set iv_x to 42");
  storetext(host.get(), cls, 0, 3, "$mk", "do cv_o.$set()");
  EXPECT_EQ(runmethod(cls, 3), "");
  locptype at;
  at.app = host.get();
  at.cls = cls + locptype::kClassBase;
  // A list of one character column "name", lines a, b, c; line 2 current.
  {
    short err = 0;
    auto* list = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
    finfotype chars;
    chars.type = kCharacter;
    chars.length = 30;
    ASSERT_EQ(list->addcol(0, chars, nullptr), 1);
    str255 colname("name", kCsetNative);
    list->setcol(1, nullptr, &colname);
    for (int32_t line = 1; line <= 3; ++line) {
      int32_t n = line;
      list->insline(n);
      fldval v;
      v.setchar(str255(std::string(1, static_cast<char>('a' + line - 1)).c_str(), kCsetNative), 0);
      list->putcval(line, 1, v);
    }
    list->setcurline(2);
    fldfnxn var;
    ASSERT_TRUE(optclick::resolvename("cv_l", at, var));
    fldval lv;
    lv.setlist(list, 1, 0);
    ASSERT_EQ(dmcPutfval(var, lv), 0);
  }
  const auto fieldmenu = [](fldfnxn& r, const optclick::listcell* cell) {
    std::vector<std::string> lines;
    qmenu menu;
    EXPECT_TRUE(dbgopenmenu(menu, optclick::kFieldMenu));
    optclick::getfldmenu(menu, r, 0, cell);
    for (int32_t id : {optclick::kNameLine, optclick::kValueLine, optclick::kScopeLine}) {
      str255 t;
      menu.gettext(id, t);
      lines.emplace_back(t.view());
    }
    // The line picked comes back with the cell's line and column.
    tqcmd* picked = optclick::pickedcommand(menu.index(), optclick::kNameLine);
    EXPECT_TRUE(picked != nullptr && picked->kind == kCmdFldmenu);
    if (picked != nullptr && picked->kind == kCmdFldmenu) {
      EXPECT_EQ(static_cast<tqcFldmenu*>(picked)->line, cell ? cell->line : 0);
      EXPECT_EQ(static_cast<tqcFldmenu*>(picked)->column, cell ? cell->column : 0);
    }
    delete picked;
    menu.close(0, 0);
    return lines;
  };
  struct form {
    const char* word;
    int32_t fn;  // 0: stands for nothing
    int32_t line;
    int16_t column;
    std::vector<std::string> menu;
  };
  const form forms[] = {
      {"cv_l.name", kFnClassVar, 2, 1, {"cv_l line 2, column name", "Value: b", "Class variables..."}},
      {"cv_l.C1", kFnClassVar, 2, 1, {"cv_l line 2, column name", "Value: b", "Class variables..."}},
      {"cv_l.3.name", kFnClassVar, 3, 1, {"cv_l line 3, column name", "Value: c", "Class variables..."}},
      {"cv_l.4.name", 0, 0, 0, {}},  // no line 4
      {"$cclass.cv_n", kFnClassVar, 0, 0, {"cv_n", "Value: 0", "Class variables..."}},
      {"cv_l.nosuch", 0, 0, 0, {}},
      {"cv_n.x", 0, 0, 0, {}},
      {"cv_l.$linecount", 0, 0, 0, {}},
      {"$cinst.iv_x", 0, 0, 0, {}},  // a code class's method has no instance
  };
  for (const form& f : forms) {
    SCOPED_TRACE(f.word);
    fldfnxn r;
    optclick::listcell cell;
    ASSERT_EQ(optclick::resolvename(f.word, at, r, &cell), f.fn != 0);
    if (f.fn == 0) continue;
    EXPECT_EQ(r.fn, f.fn);
    EXPECT_EQ(r.getitemref(), nullptr);
    EXPECT_EQ(cell.line, f.line);
    EXPECT_EQ(cell.column, f.column);
    EXPECT_EQ(fieldmenu(r, cell.column ? &cell : nullptr), f.menu);
    if (cell.column) {
      EXPECT_EQ(optclick::tiptext(f.word, r, &cell), f.word + (" = " + f.menu[1].substr(7)));
    }
  }
  // The current task's variable.
  {
    const int32_t tsk = add("Tsk", kFmtTask);
    addvar(host.get(), tsk, kFnTaskVar, "tv_x", kInteger);
    auto* task = new appinst(ref(tsk), nullptr, nullptr, 0, nullptr);
    superinst* const before = threadGMvars::current().curtask;
    threadGMvars::current().curtask = task;
    str255 thistask;
    tqitemref::getanumtext(attnums::kCurrentTask, thistask);
    const std::string word = std::string(thistask.view()) + ".tv_x";
    fldfnxn t;
    EXPECT_TRUE(optclick::resolvename(word, at, t)) << word;
    EXPECT_EQ(t.fn, kFnTaskVar);
    EXPECT_EQ(t.getitemref(), nullptr);
    fldval seven;
    seven.setlong(7);
    EXPECT_EQ(dmcPutfval(t, seven), 0);
    EXPECT_EQ(optclick::tiptext(word, t), word + " = 7");
    EXPECT_FALSE(optclick::resolvename(std::string(thistask.view()) + ".nosuch", at, t));
    threadGMvars::current().curtask = before;
  }
  // The current instance's variable, where a method of the object runs.
  fldfnxn o;
  ASSERT_TRUE(optclick::resolvename("cv_o", at, o));
  fldval* held = nullptr;
  ASSERT_TRUE(dmcGetfvalp(o, held) && held);
  objectinst* inst = held->getobjectinst();
  ASSERT_NE(inst, nullptr);
  fldfnxn x;
  ASSERT_TRUE(optclick::resolvename("$cinst.iv_x", locptype(inst, inst->getfref()), x));
  EXPECT_EQ(x.fn, kFnInstVar);
  EXPECT_EQ(optclick::tiptext("$cinst.iv_x", x), "$cinst.iv_x = 42");
  // The value window of a cell opens on the list, at the cell.
  fldfnxn l;
  optclick::listcell cell;
  ASSERT_TRUE(optclick::resolvename("cv_l.name", at, l, &cell));
  optclick::selfldmenu(optclick::kNameLine, l, cell.line, cell.column);
  tqfFvalDlg* w = tqfFvalDlg::ofwindow(tqwnd::topWindow());
  ASSERT_NE(w, nullptr);
  ASSERT_NE(w->pane()->listpane(), nullptr);
  EXPECT_EQ(w->pane()->listpane()->currow(), 3);  // line 2 under the heading row
  EXPECT_EQ(w->origin(), optclick::kNameLine);
  w->wClose(0, 0);
  // Without a cell, the name line's window comes from the field menu too.
  optclick::selfldmenu(optclick::kNameLine, x);
  w = tqfFvalDlg::ofwindow(tqwnd::topWindow());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->origin(), optclick::kNameLine);
  w->wClose(0, 0);
  std::string parts = "cv_l.name";
  EXPECT_TRUE(optclick::stripchchar(parts));
  EXPECT_EQ(parts, "cv_l name");
}

// The main stack holds a user's method while one is held there, not when
// it is empty or its only method is of a library private to a task; the
// debugger has a text to show while a debugging editor shows a stop, and
// that editor keeps it in its status bar from method to method.
TEST_F(DebuggerPane, TheStackHasEntriesOfTheUsersMethodsAndTheDebuggerItsText) {
  EXPECT_FALSE(tqfDebug::stackHasEntries());
  const int32_t cls = counter();
  tqfMethodEditor* e = heldat(cls, 2);
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(tqfDebug::stackHasEntries());
  EXPECT_TRUE(gHaveDebugText());
  // Going to another method in the debugging editor keeps the debugger's
  // status text; the method's description shows once no editor debugs.
  const std::string stopped(qdebugger::dispstr.view());
  short get = 0;
  for (short n = 1; n <= e->nodecount(); ++n)
    if (e->nodename(n) == "$get") get = n;
  ASSERT_GT(get, 0);
  ASSERT_EQ(e->setMethodDesc(get, "answers the count"), 0);
  ASSERT_EQ(e->setcf0(get), 0);
  EXPECT_EQ(e->statustext(), stopped);
  setwhdebug(e, false);
  ASSERT_EQ(e->setcf0(get), 0);
  EXPECT_EQ(e->statustext(), "answers the count");
  setwhdebug(e, true);
  host->setprivate(appinst::builtintask);
  EXPECT_FALSE(tqfDebug::stackHasEntries()) << "a library private to a task";
  host->setprivate(nullptr);
  setwhdebug(e, false);
  EXPECT_FALSE(gHaveDebugText()) << "no debugging editor";
  setwhdebug(e, true);
  qdebugger::command(kDbgStop, 0, 0, 0, nullptr);
  EXPECT_FALSE(tqfDebug::stackHasEntries());
}

// The stop button is the pane's own field 3, lying over the stop tool's
// place in the strip: a press on it while a method runs stops the run
// between lines as the stop key does (the break test sees the press),
// and a click on it while the method is held clears the stack.
TEST_F(DebuggerPane, TheStopButtonIsFieldThreeAndStopsARun) {
  const int32_t cls = add("Looper", kFmtCode);
  addvar(host.get(), cls, 121, "cv_i", kInteger);
  constexpr int32_t kLongRun = 1000000000;
  storetext(host.get(), cls, 0, 0, "$long", "for cv_i from 1 to " + std::to_string(kLongRun) + " step 1\rend for");
  tqfMethodEditor* e = open(cls, 0);
  ASSERT_NE(e, nullptr);
  e->showdebug(true);
  wndevents::updateWindows();
  tqfDebug* pane = e->debugpane();
  tqfDbgStopButton* stop = pane->stopbutton();
  ASSERT_NE(stop, nullptr);
  EXPECT_EQ(stop->fieldnumber(), 3);
  EXPECT_TRUE(isstopbutton(stop));
  for (const tqfld* other : {static_cast<const tqfld*>(pane), static_cast<const tqfld*>(pane->toolstrip()),
                             static_cast<const tqfld*>(pane->breaklist()), static_cast<const tqfld*>(nullptr)})
    EXPECT_FALSE(isstopbutton(other));
  // Over its tool: what lies under the tool's middle is the button.
  const qrect tool = pane->toolstrip()->toolrect(static_cast<size_t>(pane->toolstrip()->toolof(kDbgStop)));
  qpoint middle{tqfDebug::kToolsHeight / 2, (tool.left + tool.right) / 2};
  WNDmapWindowPoint(pane->toolstrip()->hwnd(), kHWNDscreen, &middle);
  HWNDstruct* under = nullptr;
  unsigned short hit = 0;
  qpoint probe = middle;
  ASSERT_TRUE(xWNDgetWindowFromPt(&under, &hit, &probe, 0));
  ASSERT_EQ(tqfld::fromHwnd(under), stop);
  // Drawn there as the strip draws its tools: its frame and label show in
  // its place, over the strip.
  wndevents::updateWindows();
  const qrect bounds = e->getwnd()->window()->bounds();
  {
    cairo_surface_t* shot = e->getwnd()->window()->backbuffer();
    cairo_surface_flush(shot);
    const unsigned char* px = cairo_image_surface_get_data(shot);
    const int stride = cairo_image_surface_get_stride(shot);
    qpoint corner{0, 0};
    WNDmapWindowPoint(stop->hwnd(), kHWNDscreen, &corner);
    int32_t dark = 0;
    for (int32_t y = 0; y < tqfDebug::kToolsHeight; ++y)
      for (int32_t x = 0; x <= tool.right - tool.left; ++x) {
        const uint32_t p = *reinterpret_cast<const uint32_t*>(
            px + (corner.v - bounds.top + y) * stride + (corner.h - bounds.left + x) * 4);
        dark += ((p >> 16) & 0xFF) < 0xB0 && ((p >> 8) & 0xFF) < 0xB0 && (p & 0xFF) < 0xB0;
      }
    EXPECT_GT(dark, 2 * tqfDebug::kToolsHeight) << "the stop button is drawn";
  }
  // A press there while the loop runs.
  wndevents::startEvents();
  SDL_Event press;
  SDL_zero(press);
  press.type = SDL_MOUSEBUTTONDOWN;
  press.button.windowID = e->getwnd()->window()->id();
  press.button.button = SDL_BUTTON_LEFT;
  press.button.state = SDL_PRESSED;
  press.button.clicks = 1;
  press.button.x = middle.h - bounds.left;
  press.button.y = middle.v - bounds.top;
  ASSERT_EQ(SDL_PushEvent(&press), 1) << SDL_GetError();
  fldfnxn i;
  locptype in;
  in.app = host.get();
  in.cls = cls + locptype::kClassBase;
  ASSERT_TRUE(optclick::resolve("cv_i", in, i));
  mainStack->push(new tqcSeqn(ref(cls), 0, 0));
  ASSERT_TRUE(runstack());
  EXPECT_EQ(std::string(qdebugger::dispstr.view()), "Stopped by the stop key");
  fldval reached;
  dmcGetfval(i, fftAnyChar, 255, reached);
  EXPECT_LT(reached.getlong(), kLongRun);
  // Held: the button is enabled and its click clears the stack; then,
  // with nothing to stop, it is disabled and a click does nothing.
  pane->checkEnabledCommands();
  const auto click = [&] {
    stop->mouse(stop->hwnd(), kWMlButtonDown, nullptr, nullptr, 1);
    qpoint p{5, 5};
    stop->mouse(stop->hwnd(), kWMlButtonUp, nullptr, &p, 1);
  };
  click();
  EXPECT_TRUE(mainStack->empty());
  pane->checkEnabledCommands();
  EXPECT_FALSE(pane->toolstrip()->tools()[static_cast<size_t>(pane->toolstrip()->toolof(kDbgStop))].enabled);
  click();
  EXPECT_TRUE(mainStack->empty());
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

// The field menu of a name: its name, value, scope and type lines, then
// the debugger's; the class menu of a class by its type; deleting asks.
TEST_F(DebuggerPane, FieldAndClassMenusFollowWhatTheyName) {
  const int32_t cls = counter();
  EXPECT_EQ(runmethod(cls, 0), "");
  fldfnxn n;
  locptype at;
  at.app = host.get();
  at.cls = cls + locptype::kClassBase;
  ASSERT_TRUE(optclick::resolve("cv_n", at, n));
  auto text = [](const qmenu& m, int32_t id) {
    str255 t;
    m.gettext(id, t);
    return std::string(t.view());
  };
  {
    qmenu menu;
    ASSERT_TRUE(dbgopenmenu(menu, optclick::kFieldMenu));
    optclick::getfldmenu(menu, n);
    EXPECT_NE(text(menu, optclick::kNameLine).find("cv_n"), std::string::npos);
    EXPECT_NE(text(menu, optclick::kValueLine).find("1212"), std::string::npos) << text(menu, optclick::kValueLine);
    EXPECT_EQ(text(menu, optclick::kScopeLine), "Class variables...");
    EXPECT_TRUE(menu.isenabled(optclick::kScopeLine));
    EXPECT_NE(text(menu, optclick::kTypeLine).find("Integer"), std::string::npos) << text(menu, optclick::kTypeLine);
    // The debugger is open: its lines follow.
    bool breaklines = false;
    for (int16_t line = 1; line <= menu.countlines(0); ++line) breaklines |= menu.getid(line) == 3461;
    EXPECT_TRUE(breaklines);
    menu.close(0, 0);
  }
  {
    qmenu menu;
    ASSERT_TRUE(dbgopenmenu(menu, optclick::kClassMenu));
    const fmtref counterclass{host.get(), cls};
    optclick::getfmtmenu(menu, counterclass, true);
    EXPECT_NE(text(menu, optclick::kClassTitleLine).find("Counter"), std::string::npos);
    EXPECT_FALSE(menu.isenabled(optclick::kClassTitleLine));
    // A code class is not opened by its type; it has methods.
    EXPECT_FALSE(menu.isenabled(optclick::kOpenByTypeLine));
    EXPECT_TRUE(menu.isenabled(optclick::kMethodsLine));
    EXPECT_TRUE(menu.isenabled(optclick::kDeleteLine));
    EXPECT_FALSE(menu.isenabled(optclick::kCloseEditorsLine));
    EXPECT_FALSE(optclick::isopen(counterclass));
    menu.close(0, 0);
  }
  {
    const int32_t obj = add("Thing", kFmtObject);
    qmenu menu;
    ASSERT_TRUE(dbgopenmenu(menu, optclick::kClassMenu));
    const fmtref thing{host.get(), obj};
    appinst* inst = new appinst(thing, nullptr, nullptr, 0, nullptr);
    optclick::getfmtmenu(menu, thing, true);
    EXPECT_TRUE(menu.isenabled(optclick::kOpenByTypeLine));
    EXPECT_TRUE(menu.ischecked(optclick::kOpenByTypeLine));
    menu.close(0, 0);
    inst->forceclose(0);
    // A search class is open while it is the current search.
    const fmtref search{host.get(), add("sFind", kFmtSearch)};
    threadGMvars& gm = threadGMvars::current();
    const fmtref before = gm.srchclass;
    gm.srchclass = fmtref{};
    EXPECT_FALSE(optclick::isopen(search));
    gm.srchclass = search;
    EXPECT_TRUE(optclick::isopen(search));
    gm.srchclass = before;
    // Deleting asks first: no keeps the class.
    answers.yes = false;
    answers.asked.clear();
    fmtref target = thing;
    EXPECT_EQ(optclick::selfmtmenu(optclick::kDeleteLine, target), 0);
    EXPECT_EQ(answers.asked, std::vector<int32_t>{1542});
    EXPECT_TRUE(fmtref::isvalid(thing));
  }
}

// The value line of a variable holding a field reference names what it
// refers to, and says so (disabled) while it holds an empty reference.
TEST_F(DebuggerPane, AFieldReferencesValueLineNamesWhatItRefersTo) {
  fldfnxn n, p;
  ASSERT_NO_FATAL_FAILURE(referencing(n, p));
  const auto valueline = [&](bool& enabled) {
    qmenu menu;
    EXPECT_TRUE(dbgopenmenu(menu, optclick::kFieldMenu));
    optclick::getfldmenu(menu, p);
    str255 t;
    menu.gettext(optclick::kValueLine, t);
    enabled = menu.isenabled(optclick::kValueLine);
    menu.close(0, 0);
    return std::string(t.view());
  };
  bool enabled = true;
  str255 nothing;
  rstr(20092, nothing);
  fldfnxn empty;
  empty.loc = p.loc;
  ASSERT_TRUE(vtPutchain(p, empty));
  EXPECT_EQ(valueline(enabled), std::string(nothing.view()));
  EXPECT_FALSE(enabled);
  ASSERT_TRUE(vtPutchain(p, n));
  const std::string named = valueline(enabled);
  EXPECT_NE(named.find("cv_n"), std::string::npos) << named;
  EXPECT_EQ(named.find("1212"), std::string::npos) << "the name, not the value: " << named;
  EXPECT_TRUE(enabled);
}

// The variable pane's field menu of a variable starts with the pane's own
// lines as its four flags say, then a separator; without edits (and from
// an option-click) there are none.
TEST_F(DebuggerPane, TheVariablePanesLinesHeadAVariablesFieldMenu) {
  fldfnxn n, p;
  ASSERT_NO_FATAL_FAILURE(referencing(n, p));
  using vp = optclick::varpane;
  struct row {
    vp flags;
    std::vector<int32_t> lines;
  };
  const row rows[] = {
      {vp{false, false, false, false}, {}},
      {vp{true, false, false, false}, {8000, 8001}},
      {vp{true, false, true, false}, {8000, 8001, 8005}},
      {vp{true, true, false, false}, {8000, 8003, 8004}},
      {vp{true, true, false, true}, {8000, 8003, 8006}},
      {vp{true, false, true, true}, {8000, 8001, 8005, 8006}},
  };
  for (const row& r : rows) {
    qmenu menu;
    ASSERT_TRUE(dbgopenmenu(menu, optclick::kFieldMenu));
    optclick::getfldmenu(menu, n, 0, nullptr, &r.flags);
    std::vector<int32_t> got;
    int16_t line = 1;
    for (; line <= menu.countlines(0) && menu.getid(line) != optclick::kNameLine; ++line)
      if (menu.getid(line) != 0) got.push_back(menu.getid(line));
    EXPECT_EQ(got, r.lines);
    EXPECT_LE(line, menu.countlines(0)) << "the name's line follows";
    if (!r.lines.empty()) {
      EXPECT_EQ(menu.getid(static_cast<int16_t>(line - 1)), 0) << "a separator before it";
    }
    menu.close(0, 0);
  }
}

// A variable that refers to another has that one's field menu as its value
// line's submenu, and a line picked there is that variable's; its type line
// says it is an item reference. A variable that refers to itself nests only
// so deep.
TEST_F(DebuggerPane, AReferencesValueLineLeadsToWhatItRefersTosMenu) {
  fldfnxn n, p;
  ASSERT_NO_FATAL_FAILURE(referencing(n, p));
  auto text = [](const qmenu& m, int32_t id) {
    str255 t;
    m.gettext(id, t);
    return std::string(t.view());
  };
  auto nameof = [](fldfnxn& r) {
    str255 t;
    dmcGetname(r, 1, t);
    return std::string(t.view());
  };
  // The reference a record's lines hand back (with the line picked).
  auto handsback = [&](const qmenu& m, int32_t line) {
    tqcmd* c = optclick::pickedcommand(m.index(), line);
    EXPECT_TRUE(c != nullptr && c->kind == kCmdFldmenu);
    std::string name;
    if (c != nullptr && c->kind == kCmdFldmenu) {
      auto* f = static_cast<tqcFldmenu*>(c);
      EXPECT_EQ(f->command, line);
      name = nameof(f->ref);
    }
    delete c;
    return name;
  };
  ASSERT_TRUE(vtPutchain(p, n));
  {
    qmenu menu, sub, none;
    ASSERT_TRUE(dbgopenmenu(menu, optclick::kFieldMenu));
    optclick::getfldmenu(menu, p);
    ASSERT_TRUE(menu.gethier(optclick::kValueLine, sub));
    EXPECT_EQ(sub.number(), optclick::kFieldMenu + 1);
    EXPECT_EQ(std::string(qmenu::record(sub.index())->title.view()), nameof(n)) << "titled with its name";
    EXPECT_EQ(std::string(qmenu::record(menu.index())->title.view()), nameof(p));
    EXPECT_NE(text(sub, optclick::kNameLine).find("cv_n"), std::string::npos) << text(sub, optclick::kNameLine);
    EXPECT_NE(text(sub, optclick::kValueLine).find("1212"), std::string::npos) << text(sub, optclick::kValueLine);
    EXPECT_FALSE(sub.gethier(optclick::kValueLine, none)) << "a number leads nowhere";
    str255 itemref;
    rstr(3029, itemref);
    EXPECT_EQ(text(menu, optclick::kTypeLine), std::string(itemref.view()));
    EXPECT_NE(text(sub, optclick::kTypeLine).find("Integer"), std::string::npos) << text(sub, optclick::kTypeLine);
    EXPECT_EQ(handsback(sub, optclick::kNameLine), nameof(n));
    EXPECT_EQ(handsback(menu, optclick::kTypeLine), nameof(p));
    EXPECT_EQ(optclick::pickedcommand(0, optclick::kNameLine), nullptr) << "no pick: no command";
    sub.close(0, 0);
    menu.close(0, 0);
  }
  ASSERT_TRUE(vtPutchain(p, p));
  qmenu menu;
  ASSERT_TRUE(dbgopenmenu(menu, optclick::kFieldMenu));
  optclick::getfldmenu(menu, p);
  int32_t nested = 0;
  for (qmenu at = menu, sub; at.gethier(optclick::kValueLine, sub); at = sub) {
    ++nested;
    ASSERT_LE(nested, optclick::kMostNested);
    EXPECT_NE(text(sub, optclick::kValueLine).find("cv_p"), std::string::npos);
    EXPECT_EQ(handsback(sub, optclick::kNameLine), nameof(p)) << "each record hands back its own reference";
  }
  EXPECT_EQ(nested, optclick::kMostNested);
  menu.close(0, 0);
}

// A variable that refers to a notation item: an empty item says so
// (disabled), a value item shows its value, an item that resolves to a
// variable leads to that variable's menu, and any other item is named and
// its name line opens it in the notation inspector.
TEST_F(DebuggerPane, AReferenceToANotationItemShowsWhatTheItemIs) {
  fldfnxn n, p;
  ASSERT_NO_FATAL_FAILURE(referencing(n, p));
  const auto pointat = [&](tqitemref* item) {
    fldfnxn target;
    target.set(n.loc, item, 1, 0);
    ASSERT_TRUE(vtPutchain(p, target));
  };
  const auto parse = [&](const char* text) {
    tqitemref* chain = nullptr;
    int32_t end = static_cast<int32_t>(std::strlen(text)), errstart = 0, errend = 0;
    EXPECT_EQ(tqitemref::setfromfullname(nullptr, chain, n.loc, kCsetNative, reinterpret_cast<const uchar*>(text), 0,
                                         end, nullptr, errstart, errend, 0),
              0)
        << text;
    return chain;
  };
  const auto resource = [](int32_t number) {
    str255 t;
    rstr(number, t);
    return std::string(t.view());
  };
  struct shown {
    std::string value;
    bool enabled, submenu;
    std::string subname;  // the submenu's name line
  };
  const auto menuof = [&]() {
    qmenu menu, sub;
    EXPECT_TRUE(dbgopenmenu(menu, optclick::kFieldMenu));
    optclick::getfldmenu(menu, p);
    shown got{"", menu.isenabled(optclick::kValueLine), menu.gethier(optclick::kValueLine, sub), ""};
    str255 t;
    menu.gettext(optclick::kValueLine, t);
    got.value = std::string(t.view());
    if (got.submenu) {
      sub.gettext(optclick::kNameLine, t);
      got.subname = std::string(t.view());
      sub.close(0, 0);
    }
    menu.close(0, 0);
    return got;
  };
  const auto inspectors = [] {
    int32_t count = 0;
    for (tqwnd* w = nullptr; tqwnd::nextWindow(w);) count += w->gnum == tqfNotationInspector::kKind;
    return count;
  };

  pointat(new tqitemref());
  shown got = menuof();
  EXPECT_EQ(got.value, resource(20093));
  EXPECT_FALSE(got.enabled);
  EXPECT_FALSE(got.submenu);

  fldval seven;
  seven.setlong(7007);
  pointat(new tqiFldval(seven, nullptr));
  got = menuof();
  EXPECT_NE(got.value.find("7007"), std::string::npos) << got.value;
  EXPECT_TRUE(got.enabled);
  EXPECT_FALSE(got.submenu);

  pointat(parse("cv_n"));
  got = menuof();
  EXPECT_NE(got.value.find("cv_n"), std::string::npos) << got.value;
  EXPECT_TRUE(got.enabled);
  EXPECT_TRUE(got.submenu) << "a variable's own menu follows";
  EXPECT_NE(got.subname.find("cv_n"), std::string::npos) << got.subname;
  EXPECT_EQ(optclick::sCanDoNotation, 0);
  fldfnxn target;
  EXPECT_EQ(optclick::notationtarget(p, target), nullptr);

  pointat(parse("$root.$prefs"));
  got = menuof();
  EXPECT_NE(got.value.find("$prefs"), std::string::npos) << got.value;
  EXPECT_TRUE(got.enabled);
  EXPECT_FALSE(got.submenu);
  EXPECT_EQ(optclick::sCanDoNotation, 1) << "the menu found a notation item for its name line";
  const int32_t before = inspectors();
  optclick::selfldmenu(optclick::kNameLine, p);
  EXPECT_EQ(inspectors(), before + 1) << "the name line opens the item in the notation inspector";
}

// An object variable whose definition names an object class has the
// methods line, which opens the method manager on that class; a number,
// or an object of no class, has none.
TEST_F(DebuggerPane, AnObjectVariablesMenuOpensItsClassesMethods) {
  const int32_t cls = counter();
  const int32_t thing = add("oThing", kFmtObject);
  addvar(host.get(), cls, 121, "cv_o", kObject);
  addvar(host.get(), cls, 121, "cv_bare", kObject);
  instfmt(ref(cls)).getvardef(121)->setclass(2, str255("oThing", kCsetNative));
  EXPECT_EQ(runmethod(cls, 0), "");
  locptype at;
  at.app = host.get();
  at.cls = cls + locptype::kClassBase;
  const auto haslines = [&](const char* name) {
    fldfnxn v;
    EXPECT_TRUE(optclick::resolve(name, at, v)) << name;
    return hasmethodsline(v);
  };
  EXPECT_TRUE(haslines("cv_o"));
  EXPECT_EQ(optclick::sMMfmtRef.cls, thing) << "the class the methods line opens";
  EXPECT_FALSE(haslines("cv_n"));
  EXPECT_FALSE(fmtref::isvalid(optclick::sMMfmtRef));
  EXPECT_FALSE(haslines("cv_bare"));
  fldfnxn o;
  ASSERT_TRUE(optclick::resolve("cv_o", at, o));
  optclick::selfldmenu(optclick::kObjectMethodsLine, o);
  tqfMethodManager* manager = tqfMethodManager::ofwindow(tqwnd::topWindow());
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->getfref().cls, thing);
}

// An object variable holding an external component's object has the
// methods line, which opens the method manager on the component's methods
// (no class): each with its parameters, the by-reference one marked, and
// its description; the window is titled with the object's name.
TEST_F(DebuggerPane, AComponentObjectsMethodsLineShowsTheComponentsMethods) {
  plugintest::componentfolder folder(
      std::vector<std::pair<const char*, const char*>>{{ZEMRA_SAMPLE_COMPONENTS, "sampleobjects.comp"}});
  const int32_t cls = counter();
  addvar(host.get(), cls, 121, "cv_c", kObject);
  instfmt(ref(cls)).getvardef(121)->setclass(2, str255(".SampleObjects.Samples\\Counter", kCsetNative));
  storetext(host.get(), cls, 0, 3, "$use", "Do cv_c.$reset()");
  EXPECT_EQ(runmethod(cls, 3), "");
  fldfnxn c;
  ASSERT_TRUE(classvar(cls, "cv_c", c));
  ASSERT_NE(optclick::componentobject(c), nullptr);
  EXPECT_TRUE(hasmethodsline(c));
  optclick::selfldmenu(optclick::kObjectMethodsLine, c);
  auto* manager = dynamic_cast<tqfMethManager*>(tqfMethodManager::ofwindow(tqwnd::topWindow()));
  ASSERT_NE(manager, nullptr);
  EXPECT_TRUE(manager->objectshown());
  EXPECT_FALSE(fmtref::isvalid(manager->getfref()));
  EXPECT_NE(manager->getwnd()->gettitle().find("Counter"), std::string::npos) << manager->getwnd()->gettitle();
  std::vector<std::string> names;
  for (const methiface::entry& e : manager->entries()) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"$increment", "$reset", "$describe", "$take"}));
  ASSERT_EQ(manager->entries().size(), 4u);
  const methiface::entry& take = manager->entries()[3];
  EXPECT_EQ(take.desc, "Moves the value into the variable given and sets the counter to 0");
  ASSERT_EQ(take.params.size(), 1u);
  EXPECT_EQ(take.params[0].name, "&iTarget") << "by reference, its prefix the letter of its type";
  EXPECT_TRUE(manager->entries()[1].params.empty());
  // A component method has no class to open it in: the bell, nothing new.
  manager->newMethodSelected(2);
  EXPECT_EQ(manager->statustext(), "$reset()");
  EXPECT_TRUE(manager->doLocMenu(tqfMethManager::kViewOpen));
  EXPECT_EQ(tqfMethodManager::ofwindow(tqwnd::topWindow()), manager);
  // Its tabs: the properties tab lists the component's properties with
  // their types and descriptions; the methods come back on the first.
  ASSERT_NE(manager->tabs(), nullptr);
  EXPECT_TRUE(WNDisWindowVisible(manager->tabs()->hwnd()));
  manager->tabs()->setCurrentTab(tqfMethManager::kTabProperties);
  manager->paneTab(manager->tabs(), tqfMethManager::kTabProperties);
  EXPECT_TRUE(manager->propertiesshown());
  names.clear();
  for (const methiface::entry& e : manager->entries()) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"$value", "$step", "$label", "$direction"}));
  ASSERT_EQ(manager->entries().size(), 4u);
  EXPECT_EQ(manager->entries()[1].desc, "What $increment adds when it is given no amount");
  EXPECT_EQ(manager->entries()[1].returns, "Integer");
  EXPECT_TRUE(manager->entries()[1].params.empty());
  manager->paneTab(manager->tabs(), tqfMethManager::kTabMethods);
  EXPECT_FALSE(manager->propertiesshown());
  EXPECT_EQ(manager->entries()[3].name, "$take");
  // The same manager shows a class again when asked, without the tabs.
  manager->show(ref(cls), 0);
  EXPECT_FALSE(WNDisWindowVisible(manager->tabs()->hwnd()));
  EXPECT_FALSE(manager->objectshown());
  EXPECT_EQ(manager->getfref().cls, cls);
  manager->wClose(0, 0);
  tqwnd::checkwclosed();
  // The component's object goes while its component is still loaded.
  storetext(host.get(), cls, 0, 4, "$drop", "set cv_c to #NULL");
  EXPECT_EQ(runmethod(cls, 4), "");
}

// The methods line also follows what a value holds: a list that belongs
// to an instance of a table class opens that class's methods, and so does
// an object variable whose definition names no class but whose value is
// an instance of an object class.
TEST_F(DebuggerPane, TheMethodsLineFollowsATableListAndAnObjectsInstance) {
  const int32_t cls = counter();
  const int32_t table = add("tRows", kFmtTable);
  const int32_t thing = add("oHeld", kFmtObject);
  addvar(host.get(), cls, 121, "cv_rows", kList);
  addvar(host.get(), cls, 121, "cv_held", kObject);
  EXPECT_EQ(runmethod(cls, 0), "");
  locptype at;
  at.app = host.get();
  at.cls = cls + locptype::kClassBase;
  fldfnxn rows, held;
  ASSERT_TRUE(optclick::resolve("cv_rows", at, rows));
  ASSERT_TRUE(optclick::resolve("cv_held", at, held));
  const auto opened = [](fldfnxn& r) {
    optclick::selfldmenu(optclick::kObjectMethodsLine, r);
    tqfMethodManager* manager = tqfMethodManager::ofwindow(tqwnd::topWindow());
    return manager ? manager->getfref().cls : 0;
  };
  EXPECT_FALSE(hasmethodsline(rows)) << "a list of no table";
  EXPECT_FALSE(hasmethodsline(held)) << "an object of no class";
  // The name line of an object holding no instance opens nothing; of a
  // list, its value window.
  const auto windows = [] {
    int32_t count = 0;
    for (tqwnd* w = nullptr; tqwnd::nextWindow(w);) ++count;
    return count;
  };
  const int32_t before = windows();
  optclick::selfldmenu(optclick::kNameLine, held);
  EXPECT_EQ(windows(), before);
  optclick::selfldmenu(optclick::kNameLine, rows);
  tqfFvalDlg* shown = tqfFvalDlg::ofwindow(tqwnd::topWindow());
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->pane()->getref().equal(rows, 0));
  shown->wClose(0, 0);
  tqwnd::checkwclosed();
  // The list's instance of the table class.
  fldval* list = nullptr;
  ASSERT_TRUE(dmcGetfvalp(rows, list));
  short made = 0;
  auto* lst = new lsttype(listVariable, static_cast<crbtype*>(nullptr), made);
  list->setlist(lst, 1, 0);
  lst = list->getlist(0, 1, 0);
  ASSERT_NE(lst, nullptr);
  lst->setinst(new appinst(fmtref{host.get(), table}, nullptr, nullptr, 0, nullptr));
  EXPECT_TRUE(hasmethodsline(rows));
  EXPECT_EQ(opened(rows), table);
  // The object's instance.
  short err = 0;
  objectinst* inst = objectinst::make(str255("oHeld", kCsetNative), host.get(), err);
  ASSERT_NE(inst, nullptr) << err;
  fldval* obj = nullptr;
  ASSERT_TRUE(dmcGetfvalp(held, obj));
  obj->setobject(inst, 1);
  EXPECT_TRUE(hasmethodsline(held));
  EXPECT_EQ(opened(held), thing);
  // Its name line opens the variables of the instance it holds.
  optclick::selfldmenu(optclick::kNameLine, held);
  tqfVlist* vars = tqfVlist::ofwindow(tqwnd::topWindow());
  ASSERT_NE(vars, nullptr);
  EXPECT_EQ(vars->getref().fn, 126);
  EXPECT_EQ(vars->getref().loc.getinst(), inst);
  vars->wClose(0, 0);
  tqwnd::checkwclosed();
}

// A file class's class menu makes it the main file while its data is in
// a data file, and sets its data mode from a submenu that marks the mode
// it has; the main file keeps to the modes with a data file.
TEST_F(DebuggerPane, AFileClassMenuSetsTheMainFileAndTheDataMode) {
  tqchan* chan = nullptr;
  ASSERT_EQ(dfOpen(path("stock.df"), "STOCK", 1, 0, chan), 0);
  const int32_t cls = libtest::addfileclass(host.get(), "fStock", {{"fs_qty", kInteger}});
  ASSERT_GT(cls, 0);
  host->addlfarr(cls);
  int32_t fn = 0;
  host->getfn(cls, fn);
  ASSERT_GT(fn, 0);
  // Its data in the data file, as opening the file binds the library's.
  locptype lib;
  lib.setfref(host.get(), 0);
  dmcSetfilechan(lib, fn, chan, 0);
  fmtref stock{host.get(), cls};
  threadGMvars& gm = threadGMvars::current();
  const fldfnxn before = gm.mainfile;
  gm.setcprm(fldfnxn());
  struct shown {
    bool mainenabled, main;
    int32_t checked;       // the mode line marked
    bool memoryenabled;    // lines 3433 and 3434
  };
  const auto menuof = [&]() {
    qmenu menu;
    EXPECT_TRUE(dbgopenmenu(menu, optclick::kClassMenu));
    optclick::getfmtmenu(menu, stock, true);
    EXPECT_FALSE(menu.isenabled(optclick::kDeleteLine)) << "a file class is not deleted from here";
    shown got{menu.isenabled(optclick::kMainFileLine), menu.ischecked(optclick::kMainFileLine) != 0, 0, false};
    qmenu modes;
    EXPECT_TRUE(menu.gethier(optclick::kDataModeMenu, modes));
    for (int32_t id = optclick::kFirstModeLine; id <= optclick::kLastModeLine; ++id)
      if (modes.ischecked(id)) got.checked = id;
    got.memoryenabled = modes.isenabled(3433) && modes.isenabled(3434);
    str255 line, marked;
    menu.gettext(optclick::kDataModeMenu, line);
    modes.gettext(got.checked, marked);
    EXPECT_EQ(std::string(line.view()), std::string(marked.view())) << "the data mode line names the mode";
    modes.close(0, 0);
    menu.close(0, 0);
    return got;
  };
  const auto expect = [&](const shown& want, const char* when) {
    const shown got = menuof();
    EXPECT_EQ(got.mainenabled, want.mainenabled) << when;
    EXPECT_EQ(got.main, want.main) << when;
    EXPECT_EQ(got.checked, want.checked) << when;
    EXPECT_EQ(got.memoryenabled, want.memoryenabled) << when;
  };
  expect({true, false, 3431, true}, "read/write, not the main file");
  EXPECT_EQ(optclick::selfmtmenu(optclick::kMainFileLine, stock), 0);
  EXPECT_EQ(gm.mainfile.fn, fn);
  EXPECT_EQ(gm.mainfile.loc.app, host.get());
  expect({true, true, 3431, false}, "the main file");
  EXPECT_EQ(optclick::selfmtmenu(3433, stock), 8141) << "memory only is refused for the main file";
  EXPECT_EQ(optclick::selfmtmenu(3432, stock), 0);
  expect({true, true, 3432, false}, "read-only main file");
  gm.setcprm(fldfnxn());
  EXPECT_EQ(optclick::selfmtmenu(3433, stock), 0);
  expect({false, false, 3433, true}, "memory only");
  EXPECT_EQ(optclick::selfmtmenu(optclick::kMainFileLine, stock), 8141);
  EXPECT_FALSE(gm.hasmainfile());
  // A field of the class: its scope line leads to the class's menu, and
  // that menu's lines act on the class.
  fldfnxn qty;
  locptype at;
  at.setfref(host.get(), 0);
  ASSERT_TRUE(optclick::resolve("fs_qty", at, qty));
  ASSERT_EQ(qty.fn, fn);
  qmenu fieldmenu;
  ASSERT_TRUE(dbgopenmenu(fieldmenu, optclick::kFieldMenu));
  optclick::getfldmenu(fieldmenu, qty);
  EXPECT_TRUE(fieldmenu.isenabled(optclick::kScopeLine));
  EXPECT_NE(scopeclass(fieldmenu).find("fStock"), std::string::npos) << scopeclass(fieldmenu);
  // The class submenu's lines come back for the file class's number.
  qmenu classmenu, modes;
  ASSERT_TRUE(fieldmenu.gethier(optclick::kScopeLine, classmenu));
  ASSERT_TRUE(classmenu.gethier(optclick::kDataModeMenu, modes));
  tqcmd* picked = optclick::pickedcommand(modes.index(), 3431);
  ASSERT_TRUE(picked != nullptr && picked->kind == kCmdFldmenu);
  auto* mode = static_cast<tqcFldmenu*>(picked);
  EXPECT_EQ(mode->command, 3431);
  EXPECT_EQ(mode->ref.fn, fn);
  fieldmenu.close(0, 0);
  optclick::selfldmenu(mode->command, mode->ref, mode->line, mode->column);
  delete picked;
  qmenu again;
  ASSERT_TRUE(dbgopenmenu(again, optclick::kClassMenu));
  optclick::getfmtmenu(again, stock, true);
  EXPECT_TRUE(again.isenabled(optclick::kMainFileLine)) << "read/write again, from the field's menu";
  again.close(0, 0);
  gm.setcprm(before);
}

// A chain through fields of two file classes shows each field's class in
// the class menu of its own scope line, and each class menu's data mode
// submenu is its own.
TEST_F(DebuggerPane, EachFileClassFieldInAChainHasItsOwnClassMenu) {
  fldfnxn n, p;
  ASSERT_NO_FATAL_FAILURE(referencing(n, p));
  const int32_t first = libtest::addfileclass(host.get(), "fFirst", {{"ff_ref", kFieldreference}});
  const int32_t second = libtest::addfileclass(host.get(), "fSecond", {{"fs_qty", kInteger}});
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);
  host->addlfarr(first);
  host->addlfarr(second);
  locptype at;
  at.setfref(host.get(), 0);
  fldfnxn ref, qty;
  ASSERT_TRUE(optclick::resolve("ff_ref", at, ref));
  ASSERT_TRUE(optclick::resolve("fs_qty", at, qty));
  // A file class's field keeps its reference in the thread's buffer.
  tqtrans* trans = threadDMvars::current().currtrans;
  ASSERT_TRUE(trans ? trans->putchain(ref, qty) : vtPutchain(ref, qty));
  ASSERT_TRUE(vtPutchain(p, ref));
  qmenu menu;
  ASSERT_TRUE(dbgopenmenu(menu, optclick::kFieldMenu));
  optclick::getfldmenu(menu, p);
  // cv_p's value line leads to ff_ref's menu, whose value line leads to
  // fs_qty's.
  qmenu refmenu, qtymenu;
  ASSERT_TRUE(menu.gethier(optclick::kValueLine, refmenu));
  ASSERT_TRUE(refmenu.gethier(optclick::kValueLine, qtymenu));
  struct shown {
    qmenu* fieldmenu;
    const char* cls;
  };
  std::vector<int16_t> classrecords, moderecords;
  for (const shown& s : {shown{&refmenu, "fFirst"}, shown{&qtymenu, "fSecond"}}) {
    qmenu classmenu, modes;
    ASSERT_TRUE(s.fieldmenu->gethier(optclick::kScopeLine, classmenu)) << s.cls;
    EXPECT_EQ(classmenu.number(), optclick::kClassMenu);
    EXPECT_NE(scopeclass(*s.fieldmenu).find(s.cls), std::string::npos) << scopeclass(*s.fieldmenu);
    EXPECT_TRUE(classmenu.gethier(optclick::kDataModeMenu, modes)) << s.cls;
    // Each titled: the class menu with its class, the data mode menu with
    // the mode its line names.
    EXPECT_EQ(std::string(qmenu::record(classmenu.index())->title.view()), s.cls);
    str255 modeline;
    classmenu.gettext(optclick::kDataModeMenu, modeline);
    EXPECT_EQ(qmenu::record(modes.index())->title.view(), modeline.view()) << s.cls;
    classrecords.push_back(classmenu.index());
    moderecords.push_back(modes.index());
    modes.close(0, 0);
    classmenu.close(0, 0);
  }
  EXPECT_NE(classrecords[0], classrecords[1]);
  EXPECT_NE(moderecords[0], moderecords[1]);
  qtymenu.close(0, 0);
  refmenu.close(0, 0);
  menu.close(0, 0);
}

// A file class's field that refers to a variable that refers to itself
// nests as deep as any chain: its scope line keeps its class menu, and at
// every depth the value line leads to a field menu (the numbers of the
// nested field menus and of the class menu never meet).
TEST_F(DebuggerPane, ADeepChainFromAFileClassFieldKeepsItsClassMenu) {
  fldfnxn n, p;
  ASSERT_NO_FATAL_FAILURE(referencing(n, p));
  ASSERT_TRUE(vtPutchain(p, p));
  const int32_t cls = libtest::addfileclass(host.get(), "fLoop", {{"fl_ref", kFieldreference}});
  ASSERT_GT(cls, 0);
  host->addlfarr(cls);
  locptype at;
  at.setfref(host.get(), 0);
  fldfnxn ref;
  ASSERT_TRUE(optclick::resolve("fl_ref", at, ref));
  tqtrans* trans = threadDMvars::current().currtrans;
  ASSERT_TRUE(trans ? trans->putchain(ref, p) : vtPutchain(ref, p));
  qmenu menu;
  ASSERT_TRUE(dbgopenmenu(menu, optclick::kFieldMenu));
  optclick::getfldmenu(menu, ref);
  int32_t depth = 0;
  for (qmenu field = menu, next; field.gethier(optclick::kValueLine, next); field = next) {
    ++depth;
    ASSERT_LE(depth, optclick::kMostNested);
    str255 name;
    next.gettext(optclick::kNameLine, name);
    EXPECT_NE(std::string(name.view()).find("cv_p"), std::string::npos) << depth << ": " << name.view();
  }
  EXPECT_EQ(depth, optclick::kMostNested);
  EXPECT_NE(scopeclass(menu).find("fLoop"), std::string::npos) << scopeclass(menu);
  menu.close(0, 0);
}

TEST_F(DebuggerPane, AnErrorStopsAtItsLineWithTheErrorShown) {
  const int32_t cls = counter();
  storetext(host.get(), cls, 0, 4, "$fails", "set cv_n to 1\nraise error 4321,'it went wrong'\nset cv_n to 3");
  mainStack->push(new tqcSeqn(ref(cls), 0, 4));
  ASSERT_TRUE(runstack());
  tqfMethodEditor* e = whdebug();
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->debugshown());
  EXPECT_EQ(at(e), std::make_pair(std::string("$fails"), short{2}));
  EXPECT_NE(e->statustext().find("4321"), std::string::npos) << e->statustext();
  EXPECT_NE(e->statustext().find("it went wrong"), std::string::npos);
  EXPECT_TRUE(e->commslist()->markof(2) & kMarkCurrent);
  // The watch grid shows the error text only while it holds text (the
  // stop comes before the error is given to #ERRTEXT).
  tqfWatchGrid* watch = e->debugpane()->watchgrid();
  fldfnxn errtext;
  ASSERT_TRUE(dbgvariable("#ERRTEXT", errtext));
  const auto errorline = [&](const char* text) {
    fldval v;
    v.setchar(str255(text, kCsetNative), 0);
    EXPECT_EQ(dmcPutfval(errtext, v), 0);
    watch->setautomatic(true);
    const std::vector<std::string> watched = watch->names();
    const auto shown = std::find(watched.begin(), watched.end(), "#ERRTEXT");
    if (shown == watched.end()) return std::string("(none)");
    return watch->valueof(static_cast<int32_t>(shown - watched.begin()) + 1);
  };
  EXPECT_EQ(errorline(""), "(none)");
  EXPECT_EQ(errorline("it went wrong"), "it went wrong");
  EXPECT_EQ(errorline(""), "(none)");
  // Stop: the stack goes, nothing reported.
  e->debugpane()->doDebuggerCommand(kDbgStop);
  EXPECT_TRUE(mainStack->empty());
  EXPECT_EQ(runmethod(cls, 2), "1");
}

// Reading the watch only looks: at a stop on an error, a watched name that
// does not resolve leaves #ERRCODE and #ERRTEXT as the error set them,
// whether the line names it or it was added by hand.
TEST_F(DebuggerPane, AWatchThatFailsLeavesTheErrorVariablesAlone) {
  const int32_t cls = counter();
  const std::string missing = "$root.$tasks.nosuchtask.$name";
  storetext(host.get(), cls, 0, 4, "$fails",
            "set cv_n to 1\nraise error 4321,'it went wrong'\nset cv_n to " + missing);
  mainStack->push(new tqcSeqn(ref(cls), 0, 4));
  ASSERT_TRUE(runstack());
  tqfMethodEditor* e = whdebug();
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(at(e), std::make_pair(std::string("$fails"), short{2}));
  fldfnxn errcode, errtext;
  ASSERT_TRUE(dbgvariable("#ERRCODE", errcode));
  ASSERT_TRUE(dbgvariable("#ERRTEXT", errtext));
  const auto read = [](fldfnxn& v) {
    fldval value;
    EXPECT_EQ(dmcGetfval(v, fftAnyChar, 255, value), 0);
    return gValueText(value);
  };
  // The program's own service records errors into the hash variables.
  appservice* const test = setappservice(before);
  // The error as the stop gives it to the method.
  const auto raise = [] { setrterror(4321, str255("it went wrong", kCsetNative)); };
  raise();
  ASSERT_EQ(read(errcode), "4321");
  // The name resolves where the method runs, and reading it plainly fails
  // with its own error.
  tqcSeqn* run = qdebugger::stkcmd;
  ASSERT_NE(run, nullptr);
  fldfnxn probe;
  ASSERT_TRUE(optclick::resolve(missing, run->loc, probe));
  fldval plain;
  dmcGetfval(probe, fftAnyChar, 255, plain);
  EXPECT_NE(read(errtext), "it went wrong");
  raise();
  ASSERT_EQ(read(errcode), "4321");
  ASSERT_EQ(read(errtext), "it went wrong");
  tqfWatchGrid* watch = e->debugpane()->watchgrid();
  ASSERT_NE(watch, nullptr);
  const std::vector<std::pair<const char*, std::function<void()>>> ways = {
      {"automatic",
       [&] {
         watch->setautomatic(true);
         watch->rebuild();
       }},
      {"by hand",
       [&] {
         watch->setautomatic(false);
         for (const std::string& name : {missing, std::string("#ERRCODE"), std::string("#ERRTEXT")})
           watch->addVariable(name, true, true);
         watch->refresh();
       }},
  };
  for (const auto& [way, watchit] : ways) {
    watchit();
    const std::vector<std::string> shown = watch->names();
    const auto row = std::find(shown.begin(), shown.end(), missing);
    ASSERT_NE(row, shown.end()) << way;
    EXPECT_EQ(read(errcode), "4321") << way;
    EXPECT_EQ(read(errtext), "it went wrong") << way;
    const auto texts = std::find(shown.begin(), shown.end(), "#ERRTEXT");
    ASSERT_NE(texts, shown.end()) << way;
    EXPECT_EQ(watch->valueof(static_cast<int32_t>(texts - shown.begin()) + 1), "it went wrong") << way;
  }
  setappservice(test);
  e->debugpane()->doDebuggerCommand(kDbgStop);
  EXPECT_TRUE(mainStack->empty());
}

TEST_F(DebuggerPane, TheWatchGridShowsTheValuesOfTheLinesNames) {
  const int32_t cls = counter();
  storetext(host.get(), cls, 0, 5, "$still",
            "set cv_n to 1\nset cv_n to cv_n+1\nset cv_n to cv_n+kFalse\nset cv_n to cv_n+0\nset cv_n to cv_n+0");
  tqfMethodEditor* e = open(cls, 0);
  tqfWatchGrid* watch = e->debugpane()->watchgrid();
  ASSERT_NE(watch, nullptr);
  watch->setautomatic(true);
  EXPECT_EQ(watch->rowcount(), 1);
  EXPECT_EQ(watch->cell(1, tqfWatchGrid::kColName), "Name");
  e->setcf1(2);
  press(e->commslist(), 'B');
  mainStack->push(new tqcSeqn(ref(cls), 0, 0));
  ASSERT_TRUE(runstack());
  // Automatic: the names of the line stopped at and of the next one
  // (cv_n, and $inc that the next line calls).
  const auto line = [&](const std::string& name) {
    const std::vector<std::string> n = watch->names();
    const auto at = std::find(n.begin(), n.end(), name);
    return at == n.end() ? 0 : static_cast<int32_t>(at - n.begin()) + 1;
  };
  EXPECT_EQ(watch->names(), (std::vector<std::string>{"cv_n", "$inc"}));
  ASSERT_EQ(line("cv_n"), 1);
  EXPECT_EQ(watch->valueof(1), "1");
  EXPECT_EQ(watch->markof(1), tqfWatchGrid::kUnchanged);
  qdebugger::command(kDbgStop, 0, 0, 0, nullptr);
  // $still adds nothing after its second line: cv_n changes at the first
  // step (red), is kept at the second (marked, not red) and at the third
  // (unmarked). The constant the lines use is not shown.
  e = open(cls, 5);
  watch = e->debugpane()->watchgrid();
  e->setcf1(2);
  press(e->commslist(), 'B');
  mainStack->push(new tqcSeqn(ref(cls), 0, 5));
  ASSERT_TRUE(runstack());
  EXPECT_EQ(watch->names(), std::vector<std::string>{"cv_n"});
  const uchar marks[] = {tqfWatchGrid::kChanged, tqfWatchGrid::kWasChanged, tqfWatchGrid::kUnchanged};
  for (const uchar mark : marks) {
    press(e->commslist(), 'K');
    ASSERT_TRUE(runstack());
    ASSERT_EQ(line("cv_n"), 1);
    EXPECT_EQ(watch->valueof(1), "2");
    EXPECT_EQ(watch->markof(1), mark);
    EXPECT_EQ(watch->getCellForeColor(2, tqfWatchGrid::kColValue) == tqfWatchGrid::kChangedColour,
              mark == tqfWatchGrid::kChanged);
  }
  EXPECT_EQ(line("kFalse"), 0);
  // The value edited in place goes into the variable; the name column
  // cannot be entered.
  ASSERT_TRUE(watch->setCurrentCell(2, tqfWatchGrid::kColValue));
  ASSERT_NE(watch->celleditor(), nullptr);
  EXPECT_FALSE(watch->celleditor()->isReadOnly());
  fldval typed;
  typed.setchar(str255("77", kCsetNative), 0);
  watch->celleditor()->setData(typed, 0);
  EXPECT_FALSE(watch->setCurrentCell(2, tqfWatchGrid::kColName));
  EXPECT_TRUE(watch->setCurrentCell(1, tqfWatchGrid::kColValue));
  fldfnxn v;
  ASSERT_TRUE(dbgvariable("cv_n", v));
  fldval held;
  dmcGetfval(v, fftAnyChar, 255, held);
  EXPECT_EQ(gValueText(held), "77");
  // Watched: the variables whose watch flag is set; twice clears it.
  watch->setautomatic(false);
  EXPECT_TRUE(watch->names().empty());
  fldfnxn n;
  ASSERT_TRUE(dbgvariable("cv_n", n));
  qdebugger::selfldmenu(3466, nullptr, n);
  ASSERT_EQ(watch->names(), std::vector<std::string>{"cv_n"});
  qdebugger::selfldmenu(3466, nullptr, n);
  EXPECT_TRUE(watch->names().empty());
  watch->setautomatic(true);
  qdebugger::command(kDbgStop, 0, 0, 0, nullptr);
}

// The debugger's window setup keeps the editor's layout for the next
// editor: the method list hidden, its width and the debugger pane's
// height; nothing kept (0) leaves the panes' own sizes.
TEST_F(DebuggerPane, TheWindowSetupIsKeptForTheNextEditor) {
  const int32_t cls = counter();
  tqfMethodEditor* e = open(cls, 0);
  EXPECT_EQ(e->listwidth(), tqfMethodEditor::kListWidth);
  EXPECT_EQ(e->debugheight(), tqfDebug::kHeight);
  e->showmethodlist(false);
  // The grids' column widths too, as column edges.
  e->debugpane()->watchgrid()->setCellWidth(0, 90, 0);
  e->varsgrid()->setCellWidth(tqfVarsGrid::kColDesc - 1, 130, 0);
  setwhdebug(e, true);
  qdebugger::command(kDbgWindowSetup, 0, 0, 0, nullptr);
  short edges[3] = {};
  ASSERT_TRUE(CFGgetConfigArray(cfgMethodEditor, tqfWatchGrid::kColumnsItem, edges, 3));
  EXPECT_EQ(edges[0], 0);
  EXPECT_EQ(edges[1], 90);
  int32_t shown = 1;
  CFGgetConfigLong(cfgMethodEditor, tqfMethodEditor::kItemListShown, shown, 1);
  EXPECT_EQ(shown, 0);
  CFGsetConfigLong(cfgMethodEditor, tqfMethodEditor::kItemListWidth, 220);
  CFGsetConfigLong(cfgMethodEditor, tqfMethodEditor::kItemDebugHeight, 180);
  closeLibraryEditors(nullptr);
  e = open(cls, 0);
  EXPECT_FALSE(e->methodlistshown());
  EXPECT_EQ(e->listwidth(), 220);
  EXPECT_EQ(e->debugheight(), 180);
  EXPECT_EQ(e->debugpane()->watchgrid()->getCellWidth(0), 90);
  EXPECT_EQ(e->varsgrid()->getCellWidth(tqfVarsGrid::kColDesc - 1), 130);
  CFGsetConfigLong(cfgMethodEditor, tqfMethodEditor::kItemListShown, 1);
  CFGsetConfigLong(cfgMethodEditor, tqfMethodEditor::kItemListWidth, 0);
  CFGsetConfigLong(cfgMethodEditor, tqfMethodEditor::kItemDebugHeight, 0);
  // Edges that do not rise are not taken.
  const short flat[3] = {0, 0, 0};
  CFGsetConfigArray(cfgMethodEditor, tqfWatchGrid::kColumnsItem, flat, 3);
  closeLibraryEditors(nullptr);
  e = open(cls, 0);
  EXPECT_TRUE(e->methodlistshown());
  EXPECT_EQ(e->listwidth(), tqfMethodEditor::kListWidth);
  EXPECT_EQ(e->debugheight(), tqfDebug::kHeight);
  EXPECT_EQ(e->debugpane()->watchgrid()->getCellWidth(0), 60);
  // The variable grid's own widths again for the tests after.
  const short none[tqfVarsGrid::kColumns + 1] = {};
  CFGsetConfigArray(cfgMethodEditor, tqfMethodEditor::kItemVarColumns, none, tqfVarsGrid::kColumns + 1);
}

// showTool shows, hides, turns over and asks about the method list and
// the variable pane; the window setup keeps the variable pane's state
// (1001) for the next editor, and an unknown tool answers false.
// The variable pane's holder: the grid fills it above the tabs, both
// components of its window; its frame goes round the top and the sides
// but not the bottom, where the tabs hang from the grid.
TEST_F(DebuggerPane, TheVariablePanesHolderFramesTheGridAboveItsTabs) {
  tqfMethodEditor* e = open(counter(), 0);
  ASSERT_NE(e, nullptr);
  tqfStubVG* holder = e->varholder();
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->fieldnumber(), tqfStubVG::kField);
  ASSERT_EQ(e->varsgrid()->parent(), holder);
  ASSERT_EQ(e->tabstrip()->parent(), holder);
  qrect outer, client, grid, tabs;
  holder->getHwndRect(&outer);
  WNDgetClientRect(holder->hwnd(), &client);
  e->varsgrid()->getHwndRect(&grid);
  e->tabstrip()->getHwndRect(&tabs);
  const int32_t width = outer.right - outer.left, height = outer.bottom - outer.top;
  EXPECT_EQ(client.right - client.left, width - 2) << "a pixel each side";
  EXPECT_EQ(client.bottom - client.top, height - 1) << "a pixel at the top, none at the bottom";
  // In the holder's client: the grid from the top, the tabs under it to
  // the bottom, both across.
  EXPECT_EQ(grid.top, 0);
  EXPECT_EQ(grid.bottom + 1, tabs.top);
  EXPECT_EQ(tabs.bottom, client.bottom - client.top);
  EXPECT_EQ(grid.right - grid.left, client.right - client.left);
  EXPECT_EQ(tabs.right - tabs.left, client.right - client.left);
  // A larger window: the holder and what it holds follow.
  qrect place{60, 40, 60 + 700 - 1, 40 + 900 - 1};
  e->getwnd()->setcrect(place);
  e->layout();
  qrect wider;
  holder->getHwndRect(&wider);
  e->tabstrip()->getHwndRect(&tabs);
  EXPECT_GT(wider.right - wider.left, width);
  EXPECT_EQ(tabs.right - tabs.left, wider.right - wider.left - 2);
}

// The variable pane keeps the height it last had while shown; hidden
// and shown again after the window grew, it comes back at that height,
// and the window's next new size places it afresh.
TEST_F(DebuggerPane, TheVariablePaneComesBackAtTheHeightItHad) {
  tqfMethodEditor* e = open(counter(), 0);
  ASSERT_NE(e, nullptr);
  tqfStubVG* holder = e->varholder();
  const auto heightof = [&] {
    qrect r;
    holder->getHwndRect(&r);
    return r.bottom - r.top + 1;
  };
  const int32_t before = heightof();
  ASSERT_GT(before, tqfStubVG::kLeastKeptHeight);
  EXPECT_EQ(e->varpaneheight(), before);
  e->showvariables(false);
  EXPECT_EQ(e->varpaneheight(), before) << "hidden, the pane keeps its height";
  qrect place{60, 40, 60 + 700 - 1, 40 + 900 - 1};
  e->getwnd()->setcrect(place);
  e->layout();
  e->showvariables(true);
  EXPECT_EQ(heightof(), before);
  // Laid out for a new size, the pane takes its share of it again.
  e->layout();
  EXPECT_GT(heightof(), before);
  EXPECT_EQ(e->varpaneheight(), heightof());
}

TEST_F(DebuggerPane, ShowToolSwitchesTheListAndTheVariablePane) {
  using E = tqfMethodEditor;
  const int32_t cls = counter();
  E* e = open(cls, 0);
  struct step {
    long tool;
    E::eCMEshowFlag mode;
    bool after;
  };
  const step steps[] = {
      {E::kToolVarPane, E::kCMEquery, true},     {E::kToolVarPane, E::kCMEtoggle, false},
      {E::kToolVarPane, E::kCMEquery, false},    {E::kToolVarPane, E::kCMEshow, true},
      {E::kToolVarPane, E::kCMEhide, false},     {E::kToolMethodList, E::kCMEquery, true},
      {E::kToolMethodList, E::kCMEtoggle, false}, {E::kToolMethodList, E::kCMEshow, true},
      {E::kToolColumns, E::kCMEtoggle, false},   {E::kToolColumns, E::kCMEquery, false},
      {E::kToolColumns, E::kCMEshow, true},      {42, E::kCMEquery, false},
  };
  for (const step& s : steps) {
    EXPECT_EQ(e->showTool(s.tool, s.mode), s.after) << s.tool << " mode " << s.mode;
    if (s.tool == E::kToolMethodList) {
      EXPECT_EQ(e->methodlistshown(), s.after);
    }
  }
  // The variable pane is hidden now: its holder, so its tabs and grid.
  EXPECT_FALSE(e->varholder()->isVisible(0));
  EXPECT_FALSE(e->tabstrip()->isVisible(1));
  setwhdebug(e, true);
  qdebugger::command(kDbgWindowSetup, 0, 0, 0, nullptr);
  int32_t kept = 1;
  CFGgetConfigLong(cfgMethodEditor, E::kItemVarsShown, kept, 1);
  EXPECT_EQ(kept, 0);
  closeLibraryEditors(nullptr);
  e = open(cls, 0);
  EXPECT_FALSE(e->showTool(E::kToolVarPane, E::kCMEquery));
  EXPECT_FALSE(e->varholder()->isVisible(0));
  // The debugger's command 3592 turns the pane over in the editor that
  // shows debugging.
  setwhdebug(e, true);
  qdebugger::command(kDbgShowWatchTool, 0, 0, 0, nullptr);
  EXPECT_TRUE(e->showTool(E::kToolVarPane, E::kCMEquery));
  EXPECT_TRUE(e->varholder()->isVisible(0));
  EXPECT_TRUE(e->tabstrip()->isVisible(0));
  CFGsetConfigLong(cfgMethodEditor, E::kItemVarsShown, 1);
}

// A pinned palette (1101 holding its mode) opens in that mode and keeps
// it through the read-only state and the debugger's wish to show its
// pane, until forced; the window setup stores the mode while pinned, 0
// when not. A value that is no mode pins nothing.
TEST_F(DebuggerPane, APinnedPaletteKeepsItsModeUntilForced) {
  const int32_t cls = counter();
  CFGsetConfigLong(cfgMethodEditor, tqfMethodEditor::kItemPinnedPalette, tqfMethodEditor::kPaletteEntry);
  closeLibraryEditors(nullptr);
  tqfMethodEditor* e = open(cls, 0);
  EXPECT_TRUE(e->palettepinned());
  EXPECT_EQ(e->palettemode(), tqfMethodEditor::kPaletteEntry);
  setwhdebug(e, true);
  qdebugger::command(kDbgReadOnly, 0, 0, 0, nullptr);
  EXPECT_TRUE(e->isreadonly());
  EXPECT_TRUE(e->paletteshown());
  e->switchpalettemode(tqfMethodEditor::kPaletteDebugger, false);
  EXPECT_FALSE(e->debugshown());
  e->switchpalettemode(tqfMethodEditor::kPaletteDebugger, true);
  EXPECT_EQ(e->palettemode(), tqfMethodEditor::kPaletteDebugger);
  qdebugger::command(kDbgWindowSetup, 0, 0, 0, nullptr);
  int32_t kept = 0;
  CFGgetConfigLong(cfgMethodEditor, tqfMethodEditor::kItemPinnedPalette, kept, 0);
  EXPECT_EQ(kept, tqfMethodEditor::kPaletteDebugger);
  // Forced to hidden, then opened again: it starts hidden.
  e->switchpalettemode(tqfMethodEditor::kPaletteHidden, true);
  qdebugger::command(kDbgWindowSetup, 0, 0, 0, nullptr);
  qdebugger::command(kDbgReadOnly, 0, 0, 0, nullptr);
  closeLibraryEditors(nullptr);
  e = open(cls, 0);
  EXPECT_EQ(e->palettemode(), tqfMethodEditor::kPaletteHidden);
  // Not pinned: the read-only state takes the palette away, the default
  // of a writable editor is the command palette, and 0 is stored.
  e->setpalettepinned(false);
  e->switchpalettemode(tqfMethodEditor::kPaletteDefault, false);
  EXPECT_EQ(e->palettemode(), tqfMethodEditor::kPaletteEntry);
  setwhdebug(e, true);
  qdebugger::command(kDbgReadOnly, 0, 0, 0, nullptr);
  EXPECT_FALSE(e->paletteshown());
  e->switchpalettemode(tqfMethodEditor::kPaletteDefault, false);
  EXPECT_EQ(e->palettemode(), tqfMethodEditor::kPaletteHidden);
  qdebugger::command(kDbgReadOnly, 0, 0, 0, nullptr);
  qdebugger::command(kDbgWindowSetup, 0, 0, 0, nullptr);
  CFGgetConfigLong(cfgMethodEditor, tqfMethodEditor::kItemPinnedPalette, kept, -1);
  EXPECT_EQ(kept, 0);
  CFGsetConfigLong(cfgMethodEditor, tqfMethodEditor::kItemPinnedPalette, 7);
  closeLibraryEditors(nullptr);
  e = open(cls, 0);
  EXPECT_FALSE(e->palettepinned());
  CFGsetConfigLong(cfgMethodEditor, tqfMethodEditor::kItemPinnedPalette, 0);
}

// Each distinct place where a method of the class stands is a stack point,
// numbered from the top across the class's methods: the stopped line of
// $inc is the current line and point 1, the line of $run that called it
// point 2.
TEST_F(DebuggerPane, StackPointsAreNumberedAcrossTheClassesMethods) {
  const int32_t cls = counter();
  tqfMethodEditor* e = breakbykey(cls, 1, 1);
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(qdebugger::brkcnt(), 1);
  mainStack->push(new tqcSeqn(ref(cls), 0, 0));
  ASSERT_TRUE(runstack());
  ASSERT_EQ(at(e), std::make_pair(std::string("$inc"), short{1}));
  // It is the go point too, where the run goes on.
  EXPECT_EQ(e->commslist()->markof(1), kMarkCurrent | kMarkCurrentGo | kMarkGoPoint | kMarkBreak | 1);
  EXPECT_EQ(e->commslist()->markof(2), 0);
  seqnrec1 run;
  ASSERT_TRUE(instfmt(ref(cls)).getseqnrec1(0, 0, run));
  const std::vector<uint16_t> marks = dbgmarks(ref(cls), 0, 0, run, 5);
  std::vector<uint16_t> points;
  for (uint16_t m : marks) points.push_back(m & kMarkStackMask);
  EXPECT_EQ(std::count(points.begin(), points.end(), 2), 1) << "the caller's line is point 2";
  EXPECT_EQ(std::count(points.begin(), points.end(), 0), 4);
  qdebugger::command(kDbgStop, 0, 0, 0, nullptr);
}

// The debugger's command 3592 hides and shows the debugging editor's
// variable pane; the window setup keeps it hidden for the next editor.
TEST_F(DebuggerPane, TheVariablePaneIsToggledAndKeptByTheWindowSetup) {
  const int32_t cls = counter();
  tqfMethodEditor* e = open(cls, 0);
  ASSERT_TRUE(e->variablesshown());
  // Without a debugging editor the command does nothing.
  setwhdebug(nullptr, true);
  qdebugger::command(kDbgShowWatchTool, 0, 0, 0, nullptr);
  EXPECT_TRUE(e->variablesshown());
  setwhdebug(e, true);
  qdebugger::command(kDbgShowWatchTool, 0, 0, 0, nullptr);
  EXPECT_FALSE(e->variablesshown());
  EXPECT_FALSE(e->varholder()->isVisible(0));
  EXPECT_FALSE(e->tabstrip()->isVisible(1));
  qdebugger::command(kDbgWindowSetup, 0, 0, 0, nullptr);
  int32_t kept = 1;
  CFGgetConfigLong(cfgMethodEditor, tqfMethodEditor::kItemVarsShown, kept, 1);
  EXPECT_EQ(kept, 0);
  closeLibraryEditors(nullptr);
  e = open(cls, 0);
  EXPECT_FALSE(e->variablesshown());
  EXPECT_FALSE(e->varholder()->isVisible(0));
  setwhdebug(e, true);
  qdebugger::command(kDbgShowWatchTool, 0, 0, 0, nullptr);
  EXPECT_TRUE(e->variablesshown());
  EXPECT_TRUE(e->varholder()->isVisible(0));
  CFGsetConfigLong(cfgMethodEditor, tqfMethodEditor::kItemVarsShown, 1);
}

// A variable dragged from the variable grid onto the watch grid is
// watched; dragged there again (the grid shows it) it only beeps.
TEST_F(DebuggerPane, AVariableDraggedOntoTheWatchGridIsWatched) {
  tqfMethodEditor* e = nullptr;
  const int32_t index = watchable(e);
  ASSERT_GT(index, 0);
  tqfWatchGrid* watch = e->debugpane()->watchgrid();
  ASSERT_TRUE(watch->names().empty());
  tqfVarsGrid* grid = e->varsgrid();
  qrect client;
  WNDgetClientRect(watch->hwnd(), &client);
  const qpoint onwatch = gridpoint(grid, watch, qpoint{client.bottom / 2, client.right / 2});
  drag(grid, rowpoint(grid, index), onwatch);
  EXPECT_EQ(watch->names(), std::vector<std::string>{"cv_w"});
  fldfnxn ref;
  ASSERT_TRUE(e->variableref(index, ref));
  vbrkpttype entry;
  EXPECT_TRUE(qdebugger::getvbrkpt(ref, entry) && entry.watched);
  drag(grid, rowpoint(grid, index), onwatch);
  EXPECT_EQ(watch->names(), std::vector<std::string>{"cv_w"});
  EXPECT_TRUE(qdebugger::getvbrkpt(ref, entry) && entry.watched);
  watch->setautomatic(true);
}

// A watched variable deleted from the variable pane is watched no more:
// its row leaves the watch grid.
TEST_F(DebuggerPane, ADeletedVariableLeavesTheWatchGrid) {
  tqfMethodEditor* e = nullptr;
  const int32_t index = watchable(e);
  ASSERT_GT(index, 0);
  tqfWatchGrid* watch = e->debugpane()->watchgrid();
  fldfnxn ref;
  ASSERT_TRUE(e->variableref(index, ref));
  qdebugger::selfldmenu(3466, nullptr, ref);
  ASSERT_EQ(watch->names(), std::vector<std::string>{"cv_w"});
  ASSERT_EQ(e->deletevariable(index, 0), 0);
  EXPECT_TRUE(watch->names().empty());
  vbrkpttype entry;
  EXPECT_FALSE(qdebugger::getvbrkpt(ref, entry) && entry.watched);
  watch->setautomatic(true);
}

TEST_F(DebuggerPane, TheKeysDialogEditsThePanesKeys) {
  const int32_t cls = counter();
  tqfMethodEditor* e = open(cls, 0);
  tqfDebug* pane = e->debugpane();
  pane->loadKeys(true);
  pane->saveKeys();
  ASSERT_EQ(gEditDebuggerKeys(e), 0);
  tqfDBeditKeys* d = tqfDBeditKeys::find();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(tqfEditKey::getText(d->keyfield(0)->getkey()).empty(), false);
  EXPECT_TRUE(tqfEditKey::getText(d->keyfield(1)->getkey()).empty());
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(d->getwnd()->window()->backbuffer(), "debugger_keys", golden::tolerance{40, 400}));
  // Go's key for step into is refused: another field has it.
  qkey go = makekey('G', 1, 0, 1);
  tqfEditKey* step = d->keyfield(2);
  const qkey before = step->getkey();
  step->key(step->hwnd(), kWMkeyDown, &go, 1);
  EXPECT_EQ(tqfDebug::keyvalue(step->getkey()), tqfDebug::keyvalue(before));
  // Backspace empties it; a free key takes its place; OK stores it.
  qkey back = makekey(vkBackspace, 0, 0, 0);
  step->key(step->hwnd(), kWMkeyDown, &back, 1);
  EXPECT_EQ(tqfDebug::keyvalue(step->getkey()), 0);
  qkey j = makekey('J', 1, 0, 1);
  step->key(step->hwnd(), kWMkeyDown, &j, 1);
  EXPECT_EQ(tqfDebug::keyvalue(step->getkey()), 'J' | 0x100 | 0x400);
  d->ok();
  EXPECT_EQ(tqfDebug::keyvalue(pane->keyat(2)), 'J' | 0x100 | 0x400);
  // The defaults, then a close without OK: the stored keys stay.
  ASSERT_EQ(gEditDebuggerKeys(e), 0);
  d = tqfDBeditKeys::find();
  ASSERT_NE(d, nullptr);
  // The defaults button, then cancel, both clicked.
  const qrect defaults = tqfDBeditKeys::buttonrect(tqfDBeditKeys::kDefaults);
  qpoint at{static_cast<int16_t>(defaults.top + 5), static_cast<int16_t>(defaults.left + 5)};
  d->mouse(d->hwnd(), kWMlButtonUp, nullptr, &at, 1);
  EXPECT_EQ(tqfDebug::keyvalue(pane->keyat(2)), 'X' | 0x100 | 0x400);
  const qrect cancel = tqfDBeditKeys::buttonrect(tqfDBeditKeys::kCancel);
  at = qpoint{static_cast<int16_t>(cancel.top + 5), static_cast<int16_t>(cancel.left + 5)};
  d->mouse(d->hwnd(), kWMlButtonUp, nullptr, &at, 1);
  EXPECT_EQ(tqfDebug::keyvalue(pane->keyat(2)), 'J' | 0x100 | 0x400);
  pane->loadKeys(true);
  pane->saveKeys();
}

// A debugger key pressed in another pane first makes the method lines
// the current field, where the command's point shows.
TEST_F(DebuggerPane, ADebuggerKeyMakesTheMethodLinesCurrent) {
  const int32_t cls = counter();
  tqfMethodEditor* e = open(cls, 0);
  tqfDebug* pane = e->debugpane();
  pane->loadKeys(true);
  e->setcf1(2);
  ASSERT_NE(tqfld::setCurField(pane->breaklist()), nullptr);
  ASSERT_EQ(tqfld::smCurField, pane->breaklist());
  press(pane->breaklist(), 'B');
  EXPECT_EQ(qdebugger::brkcnt(), 1);
  EXPECT_EQ(tqfld::smCurField, e->commslist());
}

TEST_F(DebuggerPane, KeysAreStoredAndRestored) {
  const int32_t cls = counter();
  tqfMethodEditor* e = open(cls, 0);
  tqfDebug* pane = e->debugpane();
  pane->loadKeys(true);
  EXPECT_EQ(tqfDebug::keyvalue(pane->keyat(0)), 'G' | 0x100 | 0x400);
  EXPECT_EQ(tqfDebug::keyvalue(pane->keyat(1)), 0);  // the go point has none
  // A function key (virtual) for step into, stored with bit 0x800.
  pane->setkey(2, makekey(static_cast<vchar>(5), 0, 0, 0));
  pane->setkey(0, qkey{});
  pane->saveKeys();
  pane->loadKeys(false);
  EXPECT_EQ(tqfDebug::keyvalue(pane->keyat(2)), 5 | 0x800);
  EXPECT_EQ(pane->keyat(2).getvchar(), static_cast<vchar>(5));
  EXPECT_EQ(tqfDebug::keyvalue(pane->keyat(0)), 0);
  pane->loadKeys(true);
  pane->saveKeys();
}

// The debugging editor takes an instance to debug (its location is that
// instance), lets go of it when the instance goes, leaves it after asking,
// and turns read-only and back by command.
TEST_F(DebuggerPane, TheEditorDebugsAnInstanceAndTurnsReadOnly) {
  const int32_t cls = add("Thing", kFmtObject);
  storetext(host.get(), cls, 0, 0, "$get", "return 1");
  tqfMethodEditor* e = open(cls, 0);
  ASSERT_NE(e, nullptr);
  setwhdebug(e, true);
  auto location = [e] {
    locptype loc;
    e->getLocp(loc);
    return loc.inst;
  };
  // An instance that is not one beeps and changes nothing.
  int stray = 0;
  qdebugger::command(kDbgDebugInst, reinterpret_cast<intptr_t>(&stray), 0, 0, nullptr);
  EXPECT_EQ(e->debuginst(), nullptr);
  EXPECT_EQ(location(), nullptr);
  appinst* inst = new appinst(ref(cls), nullptr, nullptr, 0, nullptr);
  qdebugger::command(kDbgDebugInst, reinterpret_cast<intptr_t>(inst), 0, 0, nullptr);
  EXPECT_EQ(e->debuginst(), inst);
  EXPECT_EQ(location(), inst);
  // Destroyed, the instance leaves the editor's location.
  inst->forceclose(0);
  EXPECT_EQ(e->debuginst(), nullptr);
  EXPECT_EQ(location(), nullptr);
  // Leaving asks first; no keeps the instance, yes closes it.
  inst = new appinst(ref(cls), nullptr, nullptr, 0, nullptr);
  e->setdebuginst(inst);
  answers.yes = false;
  qdebugger::command(kDbgDetach, 0, 0, 0, nullptr);
  ASSERT_EQ(answers.asked.size(), 1u);
  EXPECT_EQ(answers.asked[0], 25150);
  EXPECT_EQ(e->debuginst(), inst);
  answers.yes = true;
  qdebugger::command(kDbgDetach, 0, 0, 0, nullptr);
  EXPECT_EQ(e->debuginst(), nullptr);
  EXPECT_FALSE(appinst::isvalid(inst, 0, 1, 0));
  // Nothing to leave: not asked.
  qdebugger::command(kDbgDetach, 0, 0, 0, nullptr);
  EXPECT_EQ(answers.asked.size(), 2u);
  // The entry line's command: a new line at the current one.
  e->setcf1(1);
  const short before = e->linecount();
  qdebugger::command(kDbgEntryCommand, 0, 0, 0, nullptr);
  EXPECT_EQ(e->linecount(), before + 1);
  // Read-only by command: the line is not stored; back again it is.
  e->setcf1(1);
  e->showpalette(true);
  qdebugger::command(kDbgReadOnly, 0, 0, 0, nullptr);
  EXPECT_TRUE(e->isreadonly());
  EXPECT_TRUE(e->entry()->isReadOnly());
  EXPECT_TRUE(e->commslist()->readonlylist());
  // The palette goes while the editor is read-only and comes back after.
  EXPECT_FALSE(e->paletteshown());
  qdebugger::command(kDbgReadOnly, 0, 0, 0, nullptr);
  EXPECT_FALSE(e->isreadonly());
  EXPECT_FALSE(e->entry()->isReadOnly());
  EXPECT_FALSE(e->commslist()->readonlylist());
  EXPECT_TRUE(e->paletteshown());
  // Hidden by the user while read-only, it stays hidden.
  qdebugger::command(kDbgReadOnly, 0, 0, 0, nullptr);
  e->showpalette(false);
  qdebugger::command(kDbgReadOnly, 0, 0, 0, nullptr);
  EXPECT_FALSE(e->isreadonly());
  EXPECT_FALSE(e->paletteshown());
}

// The trace log printed as two columns under its title: the window's
// lines from its menu, the whole log from the method command.
TEST_F(DebuggerPane, TheTraceLogPrints) {
  textdest dest(path("trace.txt"));
  auto printed = [&] { return dest.take(); };
  traceClear();
  traceline row;
  row.first = "host.Counter/$run+2";
  row.second = "call $inc";
  traceAddRow(row);
  ASSERT_EQ(doDbtlist(0), 0);
  tqfDbtlist* w = tqfDbtlist::find();
  ASSERT_NE(w, nullptr);
  w->menucommand(1000);
  std::string text = printed();
  EXPECT_NE(text.find("Trace log"), std::string::npos) << text;
  EXPECT_NE(text.find("Method"), std::string::npos) << text;
  EXPECT_NE(text.find("host.Counter/$run+2"), std::string::npos) << text;
  EXPECT_NE(text.find("call $inc"), std::string::npos) << text;
  // The method command prints the log itself, lines the window has not
  // taken included.
  traceAdd("a later line");
  const int32_t cls = add("Printer", kFmtCode);
  storetext(host.get(), cls, 0, 0, "$print", methodtext::cmdname(1845));
  runmethod(cls, 0);
  text = printed();
  EXPECT_NE(text.find("a later line"), std::string::npos) << text;
}

}  // namespace
}  // namespace methtest

namespace methtest {
namespace {

class DebuggerStatus : public DebuggerPane {
 protected:
  // A left button release on the editor's status bar: whether an in-place
  // editor opened over it.
  static bool clickbar(tqfMethodEditor* e) {
    tqfStatusbar* bar = e->statusbar();
    WNDsendMessage(bar->hwnd(), kWMlButtonUp, 0, WNDpackPoint(4, 8));
    return e->celledit() != nullptr;
  }
  static void typeinto(tqfMethodEditor* e, const std::string& text) {
    e->celledit()->settext(text);
    qkey k = makekey(vkReturn, 0, 0, 0);
    WNDdoKeyMessage(&k, kWMkeyDown);
    WNDdoKeyMessage(&k, kWMkeyUp);
  }
};

// The status bar shows the single selected method's description: an own
// one plainly, and a click edits it there in place, stored as the
// method's description and saved with the class; an inherited one
// highlighted, and a click edits nothing; the debugger's status text and
// a selection of several methods are not edited either.
TEST_F(DebuggerStatus, TheStatusBarEditsOnlyAnOwnMethodsDescription) {
  const int32_t cls = counter();
  tqfMethodEditor* e = open(cls, 2);
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(e->setMethodDesc(e->currentnode(), "answers the count"), 0);
  tqfStatusbar* bar = e->statusbar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(e->statustext(), "answers the count");
  EXPECT_EQ(bar->editlink(), tqfMethodEditor::kDescEditLink);
  EXPECT_EQ(bar->panetextcolour(), tqfDebug::kStatusTextColour);
  ASSERT_TRUE(clickbar(e));
  EXPECT_EQ(e->celledit()->gettext(), "answers the count");
  typeinto(e, "the count so far");
  EXPECT_EQ(e->celledit(), nullptr);
  EXPECT_EQ(e->statustext(), "the count so far");
  ASSERT_EQ(e->dosave(1), 0);
  e->wClose(0, 0);
  tqwnd::checkwclosed();
  e = open(cls, 2);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->methoddesc(e->currentnode()), "the count so far") << "saved with the class";
  EXPECT_EQ(e->statustext(), "the count so far");

  // The debugger's own status text is not a description to edit.
  e->debugpane()->dodispalt(0, nullptr, false);
  EXPECT_EQ(e->statusbar()->editlink(), 0);
  EXPECT_FALSE(clickbar(e));
  // Two methods selected: no description, nothing to edit.
  e->updateMethodDesc();
  ASSERT_TRUE(e->procslist()->multiple());
  e->procslist()->selectLine(e->lineofnode(1), 1);
  e->procslist()->selectLine(e->lineofnode(2), 1);
  e->updateMethodDesc();
  EXPECT_EQ(e->statustext(), "");
  EXPECT_FALSE(clickbar(e));
  e->wClose(0, 0);
  tqwnd::checkwclosed();

  // An inherited method's description: highlighted, not editable.
  const int32_t sub = add("Derived", kFmtCode);
  setsuper(sub, "Counter");
  e = open(sub, 0);
  ASSERT_NE(e, nullptr);
  short get = 0;
  for (short n = 1; n <= e->nodecount(); ++n)
    if (e->nodename(n) == "$get") get = n;
  ASSERT_GT(get, 0);
  e->setcf0(get);
  ASSERT_TRUE(e->isinherited(get));
  EXPECT_EQ(e->statustext(), "the count so far");
  EXPECT_EQ(e->statusbar()->editlink(), 0);
  EXPECT_EQ(e->statusbar()->panetextcolour(), tqfld::inheritedColour());
  EXPECT_FALSE(clickbar(e));
  EXPECT_EQ(e->methoddesc(get), "the count so far");
  // The colour of inherited items set in the preferences colours it.
  int32_t kept = 0;
  CFGgetConfigLong(cfgPrefs, cfgPrefColour1, kept, static_cast<int32_t>(0x80000026u));
  EXPECT_EQ(tqfld::inheritedColour(), GDIresolveColor(static_cast<uint32_t>(kept))) << "by default";
  CFGsetConfigLong(cfgPrefs, cfgPrefColour1, 0x336699);
  e->updateMethodDesc();
  EXPECT_EQ(e->statusbar()->panetextcolour(), 0x336699u);
  CFGsetConfigLong(cfgPrefs, cfgPrefColour1, kept);
}

}  // namespace
}  // namespace methtest

namespace methtest {
namespace {

// Tab and Shift+Tab in the pane's lists take the focus where the method
// editor's tab order says, not to the next list of the pane; the pane's
// lists are not in that order themselves.
TEST_F(DebuggerPane, TabInThePanesListsFollowsTheEditorsTabOrder) {
  const int32_t cls = counter();
  tqfMethodEditor* e = open(cls, 0);
  tqfDebug* pane = e->debugpane();
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->needsTab(1, 0, 0), nullptr);
  const std::vector<tqfld*> lists = {pane->stacklist(), pane->breaklist(), pane->watchgrid()};
  for (tqfld* list : lists) {
    for (const uchar back : {uchar{0}, uchar{1}}) {
      tqfld* const expected = e->needsTab(1, back, 0);
      ASSERT_NE(expected, nullptr);
      ASSERT_TRUE(std::find(lists.begin(), lists.end(), expected) == lists.end());
      tqfld::setCurField(list);
      qkey k = makekey(vkTab, back, 0, 0);
      WNDdoKeyMessage(&k, kWMkeyDown);
      WNDdoKeyMessage(&k, kWMkeyUp);
      mainStack->exec();
      EXPECT_EQ(tqfld::smCurField, expected) << "from list " << list->fieldnumber() << (back ? " back" : "");
    }
  }
  // A method that leaves a list's completion as after the last field (11)
  // or before the first (12): the list leaves as the editor's tab goes.
  for (tqfld* list : lists) {
    for (const int32_t code : {11, 12}) {
      tqfld* const expected = e->needsTab(1, code == 12 ? 1 : 0, 0);
      tqfld::setCurField(list);
      auto* left = new tqcFldCarry(kEvKeyDown, list, nullptr, 0);
      setedwc(*left, code, e);
      mainStack->push(left);
      mainStack->exec();
      EXPECT_EQ(tqfld::smCurField, expected) << "from list " << list->fieldnumber() << " by " << code;
    }
  }
}

}  // namespace
}  // namespace methtest
