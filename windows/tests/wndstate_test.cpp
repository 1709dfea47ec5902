// The states of an open window instance beyond opening and closing: a
// close asked for while a field's event method runs, which waits until the
// method is over; minimised and maximised windows, sheets and drawers, the
// window's toolbar and menu bar, and its other attributes.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/iface/appsvc.h"
#include "core/iface/gmvars.h"
#include "core/util/helpcontext.h"
#include "engine/edvars.h"
#include "engine/method/linerefs.h"
#include "engine/method/wnddims.h"
#include "fields/tqfstatusbar.h"
#include "platform/errors.h"
#include "platform/hwnd.h"
#include "platform/tqwnd.h"
#include "platform/screen.h"
#include "engine/notation/valpass.h"
#include "library/attval.h"
#include "library/classdir.h"
#include "library/fonttab.h"
#include "platform/fonts.h"
#include "library/wrhead.h"
#include "windows/tests/windowsfx.h"
#include "windows/tqihwnd.h"
#include "windows/tqiwndopen.h"
#include "windows/wrprops.h"

namespace {

using namespace windowstest;

class WindowStates : public fieldsfx {
 protected:
  tqfWndopen* find(const char* name) { return tqfWndopen::udfind(locptype{}, str255(name, kCsetNative), 0); }
  // Runs what the main stack holds.
  static void runmain() {
    int32_t code = 0;
    str255 text;
    while (!mainStack->empty()) mainStack->exec1(nullptr, nullptr, code, text);
    EXPECT_EQ(code, 0);
  }
  struct step {
    std::string expr;
    std::string expected;
  };
  void runall(std::initializer_list<step> steps) {
    for (const step& s : steps) EXPECT_EQ(run("set s to " + s.expr).s, s.expected) << s.expr;
  }
};

// What the hook on changes of the windows saw of the window being
// initialised, each time it ran; with throwing set, the first time it
// runs while one is, it fails as a fatal error does.
std::vector<bool> sSeenInitialising;
bool sThrowWhileInitialising = false;
void recordinitialising() {
  sSeenInitialising.push_back(tqfWndopen::initialising());
  if (sThrowWhileInitialising && tqfWndopen::initialising()) {
    sThrowWhileInitialising = false;
    throw zmfatal(0, "test");
  }
}

// A window is being initialised while it takes its class's fields, bars
// and title (its title shown changes the windows), and no longer once it
// shows and its construct method runs (which changes the title again); an
// error that ends the opening early ends it too.
TEST_F(WindowStates, AWindowIsBeingInitialisedUntilItsClassIsTaken) {
  {
    classholder c(fmtref{host.get(), win});
    ASSERT_EQ(wrprops::toksetwtitle(*c.get(), classloc(host.get(), win), str255("\"From class\"", kCsetNative)), 0);
    c->setalt(kFmtColHeader);
    ASSERT_EQ(host->save(win, nullptr), 0);
  }
  method(win, 0, "$construct", "do $cinst.$title.$assign('\"Constructed\"')");
  const tqwnd::changedproc before = tqwnd::setwindowschanged(recordinitialising);
  sSeenInitialising.clear();
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->getwnd()->gettitle(), "Constructed");
  EXPECT_FALSE(tqfWndopen::initialising());
  ASSERT_GE(sSeenInitialising.size(), 3u);
  EXPECT_TRUE(sSeenInitialising.front()) << "the class's title while initialised";
  EXPECT_FALSE(sSeenInitialising.back()) << "the construct method's title, and showing";
  EXPECT_TRUE(std::is_sorted(sSeenInitialising.rbegin(), sSeenInitialising.rend())) << "no return to it";
  run("close window w1");
  // The hook fails while the class's title is taken: the opening ends
  // there with the error, and no window is left being initialised.
  sThrowWhileInitialising = true;
  wnd_dims_struct dims;
  dims.clear();
  fmtref cls{host.get(), win};
  str255 name("w2", kCsetNative);
  EXPECT_THROW(tqfWndopen::doOpenCommand(locptype{}, nullptr, kOpenWindowCommand, cls, name, dims, nullptr, 0,
                                         nullptr, nullptr, 0),
               zmfatal);
  EXPECT_FALSE(sThrowWhileInitialising) << "it failed while initialising";
  EXPECT_FALSE(tqfWndopen::initialising());
  tqwnd::setwindowschanged(before);
  run("close window w2");
}

// A field's event method that closes its window: the window is hidden at
// once and closes when the method is over; a second request meanwhile
// answers true and changes nothing; the destruct method runs once.
TEST_F(WindowStates, ACloseDuringAFieldEventWaitsUntilTheEventIsOver) {
  method(win, kFa, "$event", "on event 10\nset #S1 to concat(#S1,'a')\ndo $root.$windows.w1.$close()\nset #S1 to concat(#S1,'b')");
  method(win, 0, "$destruct", "set #S1 to concat(#S1,'D')");
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  log();
  doFieldEdwc(kClick, w->fldfromnum(kFa), nullptr);
  ASSERT_TRUE(tqfld::isValid(w)) << "the window stays while the event runs";
  EXPECT_TRUE(w->closedeferred());
  EXPECT_FALSE(w->getwnd()->isvisible()) << "hidden at once";
  EXPECT_EQ(log(), "ab") << "the method ran to its end";
  // Another event's request meanwhile.
  w->setnoclose(1);
  EXPECT_TRUE(w->closeOrDefer(1, 1, 0, 0));
  w->setnoclose(0);
  EXPECT_TRUE(tqfld::isValid(w));
  runmain();
  EXPECT_FALSE(tqfld::isValid(w));
  EXPECT_EQ(find("w1"), nullptr);
  EXPECT_EQ(log(), "D");
}

// The fields' construct messages while a field event runs on the window
// (its close waits): once a construct method has closed the window, no
// construct method runs after it, neither a later field's nor that of the
// container around it. Made order: fa, fb, box around inner; constructed
// from the last made, a container's fields before the container.
TEST_F(WindowStates, AConstructMethodThatClosesTheWindowEndsTheConstructing) {
  const struct {
    short field;
    const char* mark;
  } fields[] = {{kFa, "A"}, {kFb, "B"}, {kBox, "X"}, {kInner, "I"}};
  // Each field's construct method closes the window when #2 holds its number.
  for (const auto& f : fields)
    method(win, f.field, "$construct",
           std::string("set #S1 to concat(#S1,'") + f.mark + "')\nif #2=" + std::to_string(f.field) +
               "\ndo $root.$windows.w1.$close()\nend if");
  const struct {
    short closer;  // 0: none closes
    const char* logged;
  } rows[] = {{0, "IXBA"}, {kInner, "I"}, {kBox, "IX"}, {kFb, "IXB"}, {kFa, "IXBA"}};
  for (const auto& r : rows) {
    tqfWndopen* w = open("w1");
    ASSERT_NE(w, nullptr) << r.closer;
    EXPECT_EQ(log(), "IXBA") << "opening closes nothing";
    run("set #2 to " + std::to_string(r.closer));
    // As from an event of one of its fields, in the window's own task.
    superinst* const before = threadGMvars::current().curtask;
    threadGMvars::current().curtask = task;
    w->setnoclose(1);
    w->constructdestruct(0);
    threadGMvars::current().curtask = before;
    EXPECT_EQ(log(), r.logged) << r.closer;
    EXPECT_EQ(w->closedeferred(), r.closer != 0) << r.closer;
    w->setnoclose(0);
    run("set #2 to 0");
    runmain();
    if (r.closer == 0) run("close window w1");
    EXPECT_EQ(find("w1"), nullptr) << r.closer;
  }
}

// A field's construct method that closes its window while the window is
// being opened: the instance's construct method never runs, the destruct
// method runs once and the open leaves no window.
TEST_F(WindowStates, AWindowClosedByAFieldsConstructMethodIsNotConstructed) {
  method(win, kFa, "$construct", "set #S1 to concat(#S1,'A')\ndo $root.$windows.w1.$close()");
  method(win, 0, "$construct", "set #S1 to concat(#S1,'C')");
  method(win, 0, "$destruct", "set #S1 to concat(#S1,'D')");
  log();
  EXPECT_EQ(open("w1"), nullptr);
  runmain();
  EXPECT_EQ(find("w1"), nullptr);
  EXPECT_EQ(log(), "AD") << "no instance construct";
}

// A close asked for with confirmation during an event: the instance's
// can-close method refusing keeps the window as it is.
TEST_F(WindowStates, ARefusedCloseDuringAnEventChangesNothing) {
  method(win, 0, "$canclose", "Return kFalse");
  method(win, kFa, "$event", "on event 10\nset #1 to $cwind.$close()");
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  w->setnoclose(1);
  EXPECT_FALSE(w->closeOrDefer(1, 1, 0, 0));
  w->setnoclose(0);
  EXPECT_FALSE(w->closedeferred());
  EXPECT_TRUE(w->getwnd()->isvisible());
  runmain();
  ASSERT_EQ(find("w1"), w);
  run("close window w1");
}

// A window instance that closes has the shell re-check the edit mode the
// instances take from the stack; one whose can-close method refuses does not.
TEST_F(WindowStates, AClosedInstanceHasTheEditModeRechecked) {
  static int rechecks = 0;
  const editmodehook before = geteditmodehook();
  seteditmodehook([] { ++rechecks; });
  const struct {
    const char* text;
    const char* canclose;
    bool closed;
  } cases[] = {{"no can-close method", nullptr, true}, {"can-close refuses", "Return kFalse", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.canclose != nullptr) method(win, 0, "$canclose", c.canclose);
    rechecks = 0;
    tqfWndopen* w = open("w1");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->wClose(0, 1), c.closed);
    EXPECT_EQ(find("w1") == nullptr, c.closed);
    EXPECT_EQ(rechecks, c.closed ? 1 : 0);
    if (!c.closed) run("close window w1");
  }
  seteditmodehook(before);
}

// The window's own item, as a field's event method names it, closes it
// as the open-windows group's item does: deferred until the method is over,
// for an event of a field as for one of the window's own top field.
TEST_F(WindowStates, ACurrentWindowItemClosesItsWindowFromAFieldEvent) {
  for (short field : {short{kFa}, short{0}}) {
    method(win, field, "$event", "on event 10\ndo $cwind.$close()\nset #S1 to concat(#S1,'a')");
    tqfWndopen* w = open("w1");
    ASSERT_NE(w, nullptr);
    log();
    doFieldEdwc(kClick, field ? w->fldfromnum(field) : w, nullptr);
    EXPECT_EQ(log(), "a") << "the line after the close ran: " << field;
    ASSERT_TRUE(tqfld::isValid(w)) << field;
    EXPECT_TRUE(w->closedeferred()) << field;
    EXPECT_FALSE(w->noclose()) << "the guard is put back: " << field;
    runmain();
    EXPECT_EQ(find("w1"), nullptr) << field;
  }
}

// A window whose construct method opens another shows before the other's
// construct method runs, and the other comes in front of it; the opening
// method's stack then holds, top first, the commands that bring the
// current field's window forward, check the current field and test the
// enter-data waits, over a copy of the method's enter-data variables.
TEST_F(WindowStates, OpeningFromAConstructMethodShowsTheOpenerFirst) {
  method(win, 0, "$construct",
         "if $cinst.$name='a'\ndo $clib.$classes.Win.$open('b')\nelse\n"
         "set #S1 to concat(#S1,$root.$windows.a.$visible,$root.$windows.$count())\nend if");
  log();
  tqfWndopen* a = open("a");
  ASSERT_NE(a, nullptr);
  tqfWndopen* b = find("b");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(log(), "12") << "a was shown when b was built, and both were open";
  EXPECT_TRUE(a->getwnd()->isvisible());
  EXPECT_EQ(tqfWndopen::ofwindow(tqwnd::topWindow()), b) << "b stays in front of a";

  edvarstype mine;
  mine.text = str255("mine", kCsetNative);
  mainStack->push(new tqcEdvars(mine));
  tqcmd* const below = mainStack->top();
  wnd_dims_struct dims;
  dims.clear();
  fmtref cls{host.get(), win};
  str255 name("c", kCsetNative);
  tqfWndopen* c = nullptr;
  ASSERT_EQ(tqfWndopen::doOpenCommand(locptype{}, mainStack, kOpenWindowCommand, cls, name, dims, nullptr, 0,
                                      nullptr, &c, 0),
            0);
  std::vector<int32_t> numbers;
  tqcmd* at = mainStack->top();
  for (; at != nullptr && at != below && at->kind == kCmdGnum; at = at->next)
    numbers.push_back(static_cast<tqcGnum*>(at)->number);
  EXPECT_EQ(numbers, (std::vector<int32_t>{kGnumRefocus, kGnumCheckField, kGnumTestEdwc}));
  ASSERT_NE(at, below);
  ASSERT_EQ(at->kind, kCmdEdvars);
  EXPECT_EQ(at->next, below);
  edvarstype* copy = at->getEdvars();
  EXPECT_EQ(copy->text.view(), "mine");
  copy->text = str255("theirs", kCsetNative);
  EXPECT_EQ(below->getEdvars()->text.view(), "mine") << "what the window's methods change is the copy's";
  runmain();
  EXPECT_TRUE(mainStack->empty());
}

// A construct method that opens another window and closes it again: the
// opening window, shown for the other's sake, comes back to the top while
// its construct method runs, and its to-top event closes it. That close
// waits until the event is over, then the window goes before its open
// ends: its destruct method runs once, the construct method goes on with
// no window open, and the open leaves none.
TEST_F(WindowStates, AWindowClosedByItsOwnEventWhileItIsConstructedGoesOnce) {
  method(win, 0, "$construct",
         "if $cinst.$name='a'\ndo $clib.$classes.Win.$open('b')\nclose window b\n"
         "set #S1 to concat(#S1,'C',$root.$windows.$count())\nend if");
  method(win, 0, "$event",
         "on event 1\nset #S1 to concat(#S1,'T',$cinst.$name)\nif $cinst.$name='a'\ndo $cinst.$close()\nend if");
  method(win, 0, "$destruct", "set #S1 to concat(#S1,'D',$cinst.$name)");
  log();
  EXPECT_EQ(open("a"), nullptr);
  EXPECT_EQ(log(), "TbDbTaDaC0") << "b comes and goes, a's to-top event closes a, its construct ends";
  runmain();
  EXPECT_EQ(log(), "");
  EXPECT_EQ(find("a"), nullptr);
  EXPECT_EQ(find("b"), nullptr);
}

// Opened without a command, as the class browser opens it: a window of the
// class comes to the front, else a new one opens under the class's name.
TEST_F(WindowStates, TheClassBrowserOpensAWindowOrBringsOneForward) {
  const fmtref cls{host.get(), win};
  ASSERT_EQ(tqfWndopen::doWndopen(cls), 0);
  tqfWndopen* w = find("Win");
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->getwnd()->isvisible());
  // Behind a window of no class, it comes forward; no other opens.
  auto* front = new tqwnd(nullptr, qrect{10, 10, 100, 200}, 0, 0);
  front->tofront(1, 1);
  ASSERT_EQ(tqwnd::topWindow(), front);
  ASSERT_EQ(tqfWndopen::doWndopen(cls), 0);
  EXPECT_EQ(tqfWndopen::ofwindow(tqwnd::topWindow()), w);
  EXPECT_EQ(run("set s to $root.$windows.$count()").s, "1");
  delete front;
}

// A class that is gone, or one of another type, opens no window: each
// gets the error a user reads for such a class name, the second with the
// class's name.
TEST_F(WindowStates, AClassThatIsNoWindowClassOpensNoWindow) {
  EXPECT_EQ(tqfWndopen::doWndopen(fmtref{host.get(), 0}), kErrNoWindowClass);
  EXPECT_EQ(tqfWndopen::doWndopen(fmtref{host.get(), worker}), kErrClassWrongType);
  EXPECT_EQ(threadGMvars::current().errtext.view(), "class of the wrong type: Worker");
  wnd_dims_struct dims;
  dims.clear();
  fmtref cls{host.get(), worker};
  str255 name("Worker", kCsetNative);
  EXPECT_EQ(tqfWndopen::doOpenCommand(locptype{}, nullptr, kOpenWindowCommand, cls, name, dims, nullptr, 0,
                                      nullptr, nullptr, 0),
            kErrClassWrongType);
  EXPECT_EQ(run("set s to $root.$windows.$count()").s, "0");
}

}  // namespace

namespace {

class WindowForms : public WindowStates {
 protected:
  // The class's windows: style (kind and boxes), and its header columns.
  void classstyle(int32_t style) {
    classholder cls(fmtref{host.get(), win});
    ASSERT_TRUE(wrprops::setwsty(*cls.get(), style, 0));
    ASSERT_EQ(host->save(win, nullptr), 0);
  }
  // Opens a window of the class at a position (and for a sheet or drawer
  // on parent) with the open command or one of its show forms; the
  // command's result.
  int16_t openat(const char* name, int32_t position, tqfWndopen* parent, tqfWndopen** out,
                 short opcode = kOpenWindowCommand, std::initializer_list<int32_t> numbers = {}) {
    wnd_dims_struct dims;
    dims.clear();
    dims.position = position;
    int32_t* const slots[] = {&dims.x, &dims.y, &dims.third, &dims.fourth};
    for (const int32_t n : numbers) *slots[dims.count++] = n;
    dims.parent = parent;
    fmtref cls{host.get(), win};
    str255 text(name, kCsetNative);
    return tqfWndopen::doOpenCommand(locptype{}, nullptr, opcode, cls, text, dims, nullptr, 0, nullptr, out, 0);
  }
  // Asks the window's item for attribute a: get (0), assign (9, with the
  // value), can-assign (10); handled tells whether the window took it.
  int32_t ask(tqfWndopen* w, short a, short op, int32_t value = 0, bool* handled = nullptr) {
    std::unique_ptr<tqitemref> item(tqiWndopen::make(w, nullptr, 0));
    fldval v;
    v.setlong(value);
    std::vector<fldval*> array{&v};
    const locptype loc;
    valpasstype vp(item.get(), loc, op == 9 ? reinterpret_cast<uchar*>(array.data()) : nullptr,
                   op == 9 ? -1 : valpasstype::kEmptyList);
    fldval result;
    const bool took = w->udAttrib(item.get(), a, op, 0, vp, result);
    if (handled) *handled = took;
    return took ? static_cast<int32_t>(result.getlong()) : -1;
  }
};

// Minimised and maximised: the open positions and the show, minimise and
// maximise forms of an open window; a class without a zoom box shows its
// window unzoomed and answers 1.
TEST_F(WindowForms, WindowsOpenAndShowMinimisedAndMaximised) {
  tqfWndopen* w = nullptr;
  ASSERT_EQ(openat("w1", tqfWndopen::kPosMinimised, nullptr, &w), 0);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->getwnd()->stateFlags & tqwnd::kStateMinimised);
  EXPECT_EQ(ask(w, 427, 0), 1);
  EXPECT_EQ(openat("w2", tqfWndopen::kPosMaximised, nullptr, &w), tqfWndopen::kNotMaximised);
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->getwnd()->iszoomed());
  EXPECT_TRUE(w->getwnd()->isvisible());
  classstyle(tqwnd::kStyleCloseBox | tqwnd::kStyleZoomBox);
  ASSERT_EQ(openat("w3", tqfWndopen::kPosMaximised, nullptr, &w), 0);
  EXPECT_TRUE(w->getwnd()->iszoomed());
  EXPECT_EQ(ask(w, 1151, 0), 1);
  // Shown again, the minimised window is restored.
  runall({{"$root.$windows.w1.$show()", "1"}, {"$root.$windows.w1.$minimized", "0"}});
  EXPECT_EQ(openat("w1", tqfWndopen::kPosMinimised, nullptr, &w), kErrWindowNameOpen);
  // The show forms act only on an instance that is open.
  for (const short form : {kShowWindowCommand, kMinimiseWindowCommand, kMaximiseWindowCommand}) {
    EXPECT_EQ(openat("none", 0, nullptr, &w, form), kErrWindowNotOpen) << form;
    EXPECT_EQ(w, nullptr) << form;
  }
  EXPECT_EQ(find("none"), nullptr);
}

// A window minimised from the main stack cancels the bring-forward
// command waiting there, so that it does not bring a window up again;
// minimised from elsewhere it leaves it.
TEST_F(WindowForms, MinimisingFromTheMainStackCancelsAWaitingBringForward) {
  tqfWndopen* w = nullptr;
  ASSERT_EQ(openat("w1", 0, nullptr, &w), 0);
  auto* forward = new tqcGnum(kGnumUserWindowForward);
  mainStack->push(forward);
  ASSERT_EQ(openat("w1", 0, nullptr, &w, kMinimiseWindowCommand), 0);
  EXPECT_EQ(forward->number, kGnumUserWindowForward) << "not from the main stack";
  runall({{"$root.$windows.w1.$show()", "1"}});
  wnd_dims_struct dims;
  dims.clear();
  fmtref cls{host.get(), win};
  str255 name("w1", kCsetNative);
  ASSERT_EQ(tqfWndopen::doOpenCommand(locptype{}, mainStack, kMinimiseWindowCommand, cls, name, dims, nullptr, 0,
                                      nullptr, &w, 0),
            0);
  EXPECT_TRUE(w->getwnd()->stateFlags & tqwnd::kStateMinimised);
  EXPECT_EQ(forward->number, kGnumNothing);
  mainStack->unlink(forward);
  delete forward;
}

// A sheet and a drawer attach to their parent; the conflicts are refused
// with their errors, and a sheet on a window with a drawer closes the
// drawer first.
TEST_F(WindowForms, SheetsAndDrawersAttachToTheirParent) {
  tqfWndopen* parent = nullptr;
  ASSERT_EQ(openat("p", 0, nullptr, &parent), 0);
  tqfWndopen* drawer = nullptr;
  ASSERT_EQ(openat("d", tqfWndopen::kPosDrawerBottom, parent, &drawer), 0);
  ASSERT_NE(drawer, nullptr);
  EXPECT_EQ(drawer->getwnd()->kind(), tqwnd::kKindDrawer);
  EXPECT_EQ(drawer->getwnd()->attachedTo, parent->getwnd());
  EXPECT_EQ(ask(drawer, 1121, 0), 1);
  EXPECT_EQ(ask(drawer, 1122, 0), 0);
  qrect P, D;
  parent->getwnd()->getwrect(P);
  drawer->getwnd()->getwrect(D);
  EXPECT_GE(D.right - D.left, P.right - P.left) << "a bottom drawer is as wide as its parent";
  tqfWndopen* other = nullptr;
  EXPECT_EQ(openat("d2", tqfWndopen::kPosFirstDrawer, parent, &other), kErrDrawerShown);
  EXPECT_EQ(openat("dd", tqfWndopen::kPosFirstDrawer, drawer, &other), kErrDrawerOnAttached);
  EXPECT_EQ(openat("ds", tqfWndopen::kPosSheet, drawer, &other), kErrSheetOnAttached);
  // Only a drawer is shown and hidden by its visible attribute.
  bool handled = false;
  EXPECT_EQ(ask(drawer, 446, 9, 0, &handled), 1);
  EXPECT_FALSE(drawer->getwnd()->isvisible());
  ask(parent, 446, 9, 0, &handled);
  EXPECT_FALSE(handled);
  EXPECT_TRUE(parent->getwnd()->isvisible());

  // The sheet takes the drawer's place.
  const int32_t drawerId = drawer->uniqueid();
  tqfWndopen* sheet = nullptr;
  ASSERT_EQ(openat("s", tqfWndopen::kPosSheet, parent, &sheet), 0);
  tqwnd::checkwclosed();
  EXPECT_FALSE(tqfld::isValid(drawer) && drawer->uniqueid() == drawerId) << "the drawer closed";
  EXPECT_EQ(sheet->getwnd()->kind(), tqwnd::kKindSheet);
  EXPECT_EQ(parent->getwnd()->attached, sheet->getwnd());
  EXPECT_EQ(ask(sheet, 1122, 0), 1);
  EXPECT_EQ(openat("s2", tqfWndopen::kPosSheet, parent, &other), kErrSheetShown);
}

// The window as its class's data: a binary copy for a method, the text
// "!" for the property inspector, nothing while the window is in design.
TEST_F(WindowForms, TheWindowGivesItsClassDataOutsideDesign) {
  tqfWndopen* w = nullptr;
  ASSERT_EQ(openat("w1", 0, nullptr, &w), 0);
  std::unique_ptr<tqitemref> item(tqiWndopen::make(w, nullptr, 0));
  const locptype loc;
  auto read = [&](bool inspector, fldval& result) {
    valpasstype vp(item.get(), loc, nullptr, valpasstype::kEmptyList);
    vp.frominspector = inspector;
    return w->udAttrib(item.get(), 154, 0, 0, vp, result);
  };
  fldval data;
  ASSERT_TRUE(read(false, data));
  EXPECT_EQ(data.gettype(), kBinary);
  EXPECT_GT(data.getbinlen(), 0);
  fldval shown;
  ASSERT_TRUE(read(true, shown));
  str255 text;
  shown.getchar(text, 0);
  EXPECT_EQ(std::string(text.view()), "!");
  w->state(2) |= tqfld::kState2Design;
  fldval none;
  EXPECT_FALSE(read(false, none)) << "in design the attribute falls to the common handling";
  w->state(2) &= static_cast<uchar>(~tqfld::kState2Design);
}

// The numbers an open command gives: the left and top edges (the top
// below the screen's top) and the right and bottom edges when beyond
// them; stacked, the window cascades from the one of its class in front
// and takes only the width and height.
TEST_F(WindowForms, TheOpenNumbersPlaceTheWindow) {
  qrect S;
  GDIgetScreenRect(kScreenLessTop | kScreenLessBottom | kScreenLessLeft | kScreenLessRight, &S);
  const int32_t shift = GDIgetScreenRestriction(3);
  tqfWndopen* w = nullptr;
  ASSERT_EQ(openat("p1", tqfWndopen::kPosDefault, nullptr, &w, kOpenWindowCommand, {10, 20, 300, 200}), 0);
  qrect r;
  w->getwnd()->getwrect(r);
  EXPECT_EQ(r.left, 10 + shift);
  EXPECT_EQ(r.top, 20 + S.top);
  EXPECT_EQ(r.right, 300 + shift);
  EXPECT_EQ(r.bottom, 200 + S.top);
  const qrect first = r;
  tqfWndopen* narrow = nullptr;
  ASSERT_EQ(openat("p2", tqfWndopen::kPosDefault, nullptr, &narrow, kOpenWindowCommand, {10, 20, 5, 200}), 0);
  narrow->getwnd()->getwrect(r);
  qrect unplaced;
  tqfWndopen* plain = nullptr;
  ASSERT_EQ(openat("p3", tqfWndopen::kPosDefault, nullptr, &plain), 0);
  plain->getwnd()->getwrect(unplaced);
  EXPECT_EQ(r.right - r.left, unplaced.right - unplaced.left) << "a right edge left of the left one is no width";
  constexpr int32_t kStacked = 2;
  tqfWndopen* stacked = nullptr;
  ASSERT_EQ(openat("p4", kStacked, nullptr, &stacked, kOpenWindowCommand, {99, 99, 250, 150}), 0);
  stacked->getwnd()->getwrect(r);
  EXPECT_EQ(r.right - r.left, 250);
  EXPECT_EQ(r.bottom - r.top, 150);
  EXPECT_FALSE(r.left == 99 + shift && r.top == 99 + S.top) << "the first two numbers are not taken";
  EXPECT_FALSE(r.left == first.left && r.top == first.top) << "cascaded, not on top of another";
}

// A sheet cannot take the place of a drawer that refuses to close: the
// open fails with its error and the drawer stays.
TEST_F(WindowForms, ASheetOverADrawerThatStaysIsRefused) {
  tqfWndopen* parent = nullptr;
  ASSERT_EQ(openat("p", 0, nullptr, &parent), 0);
  tqfWndopen* drawer = nullptr;
  ASSERT_EQ(openat("d", tqfWndopen::kPosDrawerBottom, parent, &drawer), 0);
  method(win, 0, "$canclose", "Return kFalse");
  tqfWndopen* sheet = nullptr;
  EXPECT_EQ(openat("s", tqfWndopen::kPosSheet, parent, &sheet), kErrDrawerStays);
  EXPECT_EQ(sheet, nullptr);
  EXPECT_EQ(find("s"), nullptr);
  tqwnd::checkwclosed();
  ASSERT_EQ(find("d"), drawer);
  EXPECT_EQ(parent->getwnd()->attached, drawer->getwnd());
  method(win, 0, "$canclose", "Return kTrue");
}

// A field's event method in a drawer that closes the drawer's parent: the
// parent is kept open with the drawer while the method runs, and closes
// when it is over.
TEST_F(WindowForms, AnEventInADrawerKeepsItsParentOpenUntilItIsOver) {
  method(win, kFa, "$event", "on event 10\ndo $root.$windows.p.$close()\nset #S1 to concat(#S1,'a')");
  tqfWndopen* parent = nullptr;
  ASSERT_EQ(openat("p", 0, nullptr, &parent), 0);
  tqfWndopen* drawer = nullptr;
  ASSERT_EQ(openat("d", tqfWndopen::kPosDrawerBottom, parent, &drawer), 0);
  log();
  doFieldEdwc(kClick, drawer->fldfromnum(kFa), nullptr);
  EXPECT_EQ(log(), "a") << "the method ran to its end";
  ASSERT_TRUE(tqfld::isValid(parent)) << "the parent stays while the event runs";
  EXPECT_TRUE(parent->closedeferred());
  EXPECT_FALSE(parent->noclose()) << "the guard is put back";
  runmain();
  tqwnd::checkwclosed();
  EXPECT_EQ(find("p"), nullptr);
}

// The window's own toolbar and menu bar: made from the class, moved and
// removed through notation, and saved back into the class.
TEST_F(WindowForms, TheToolbarAndMenuBarFollowTheClassAndNotation) {
  {
    classholder cls(fmtref{host.get(), win});
    wrprops::settoolbar(*cls.get(), 2 | 0x80);
    wrprops::settoolbarName(*cls.get(), str255("Tools", kCsetNative));
    lsttype* menus = wrhead::makewmenus(*cls.get());
    ASSERT_NE(menus, nullptr);
    int32_t line = 0;
    ASSERT_EQ(menus->insline(line), 0);
    fldval name;
    name.setchar(str255("Edit", kCsetNative), 0);
    menus->putcval(line, 1, name);
    wrhead::menuschanged(*cls.get());
    wrprops::setheadlong(*cls.get(), wrprops::kColMenuBarEdge, 2);
    wrprops::setheadlong(*cls.get(), wrprops::kColToolbarEdge, 3);
    ASSERT_EQ(host->save(win, nullptr), 0);
  }
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  ASSERT_NE(w->gettoolbarfield(), nullptr);
  EXPECT_EQ(w->toolbarposition(), 2);
  // The bars take the class's edge styles as their borders, and a new one.
  EXPECT_EQ(w->getmenubarfield()->styleborder(), 2);
  EXPECT_EQ(w->gettoolbarfield()->styleborder(), 3);
  w->setedgestyle(tqfWndopen::kEdgeMenuBar, 7);
  EXPECT_EQ(w->getmenubarfield()->styleborder(), 7);
  {
    // The toolbar class's choices: the library's toolbar classes.
    int32_t tools = 0;
    ASSERT_EQ(classdir(host.get()).insert(str255("Tools", kCsetNative), kFmtToolbar, tools), 0);
    std::unique_ptr<tqitemref> item(tqiWndopen::make(w, nullptr, 0));
    const locptype loc;
    valpasstype vp(item.get(), loc, nullptr, valpasstype::kEmptyList);
    fldval list;
    ASSERT_TRUE(w->udAttrib(item.get(), 813, 29, 0, vp, list));
    lsttype* names = list.getlist(0, 1, 0);
    ASSERT_NE(names, nullptr);
    ASSERT_EQ(names->linecnt(), 1);
    fldval first;
    names->getcval(1, 1, kCharacter, 0, first);
    str255 text;
    first.getchar(text, 0);
    EXPECT_EQ(std::string(text.view()), "Tools");
  }
  EXPECT_EQ(w->gettoolbarfield()->fieldnumber(), tqfWndopen::kToolbarIdent);
  EXPECT_EQ(std::string(w->toolbarclass().view()), "Tools");
  EXPECT_TRUE(w->menubarshown());
  EXPECT_EQ(std::string(w->menunames().view()), "Edit");
  EXPECT_EQ(ask(w, 812, 0), 2);
  EXPECT_EQ(ask(w, 212, 0), 1);
  EXPECT_EQ(ask(w, 812, 9, 5), 0) << "position 5 is refused";
  EXPECT_EQ(w->toolbarposition(), 2);
  EXPECT_EQ(ask(w, 812, 9, 4), 1);
  EXPECT_EQ(w->toolbarposition(), 4);
  EXPECT_EQ(ask(w, 812, 9, 0), 1);
  EXPECT_EQ(w->gettoolbarfield(), nullptr);
  EXPECT_EQ(ask(w, 212, 10), 0) << "no toolbar, no options";
  EXPECT_EQ(ask(w, 811, 9, 0), 1);
  EXPECT_FALSE(w->menubarshown());
  // Saved: no toolbar shown keeps only the options.
  classholder cls(fmtref{host.get(), win});
  w->udSaveWindow(*cls.get());
  EXPECT_EQ(wrprops::gettoolbar(*cls.get(), true), 0x80);
  EXPECT_EQ(wrhead::getwmenus(*cls.get()) != nullptr, true) << "the class keeps its menus";
  EXPECT_EQ(wrprops::getwmenustext(*cls.get()), "Edit") << "no class is named Edit: the bar could not open it";
  // The menu bar is saved as the window shows it.
  for (const bool shown : {false, true}) {
    ASSERT_EQ(ask(w, 811, 9, shown ? 1 : 0), 1);
    wrprops::setmenubarflag(*cls.get(), !shown);
    w->udSaveWindow(*cls.get());
    EXPECT_EQ(wrprops::getmenubarflag(*cls.get()), shown);
  }
  run("close window w1");
}

// Whether a click in a window behind another brings it to the front: an
// ordinary window in front does not stop it, a window opened modal does
// (as it does a palette, but not the window it is attached to), and a
// window click waiting on the main stack stops every window.
TEST_F(WindowForms, AWindowOpenedModalKeepsTheOthersBehindIt) {
  tqfWndopen* back = nullptr;
  tqfWndopen* front = nullptr;
  ASSERT_EQ(openat("back", 0, nullptr, &back), 0);
  ASSERT_EQ(openat("front", 0, nullptr, &front), 0);
  auto answers = [](tqfWndopen* w, uchar first) {
    uchar toFront = 9, pass = 9;
    w->needsToFront(first, toFront, pass);
    return std::to_string(toFront) + std::to_string(pass);
  };
  EXPECT_EQ(answers(back, 1), "11") << "an ordinary window in front";
  // Opened modal in front of both.
  wnd_dims_struct dims;
  dims.clear();
  fmtref cls{host.get(), win};
  str255 name("modal", kCsetNative);
  tqfWndopen* modal = nullptr;
  ASSERT_EQ(tqfWndopen::doOpenCommand(locptype{}, nullptr, kOpenWindowCommand, cls, name, dims, nullptr, 0, nullptr,
                                      &modal, 1),
            0);
  ASSERT_NE(modal, nullptr);
  EXPECT_TRUE(modal->holdsothers());
  EXPECT_EQ(answers(back, 1), "00");
  EXPECT_EQ(answers(front, 0), "00");
  EXPECT_EQ(answers(modal, 1), "11") << "nothing in front of it";
  // A sheet of the modal window is not held by its parent.
  tqfWndopen* sheet = nullptr;
  ASSERT_EQ(openat("sheet", tqfWndopen::kPosSheet, modal, &sheet), 0);
  modal->getwnd()->tofront(1, 1);
  EXPECT_EQ(answers(sheet, 1), "11");
  run("close window sheet");
  run("close window modal");
  tqwnd::checkwclosed();
  EXPECT_EQ(answers(back, 1), "11");
  // A waiting window click holds every window.
  auto* wait = new tqcEdwc(kClick, back->getinst(), 0, nullptr, 0);
  wait->edvars.evkind = tqfWndopen::kWindowClickWait;
  mainStack->push(wait);
  EXPECT_EQ(answers(back, 1), "00");
  mainStack->unlink(wait);
  delete wait;
  EXPECT_EQ(answers(back, 1), "11");
}

// The top field of the window on top is the group field; a window
// instance that becomes it leaves design mode, clearing the main stack
// unless a command to bring the user's window forward waits on it.
TEST_F(WindowForms, AWindowThatComesToTheTopLeavesDesignMode) {
  tqfWndopen* a = nullptr;
  tqfWndopen* b = nullptr;
  ASSERT_EQ(openat("a", 0, nullptr, &a), 0);
  ASSERT_EQ(openat("b", 0, nullptr, &b), 0);
  tqfld::checkCurField(0, 0, 0);
  EXPECT_EQ(tqfld::smGroupField, b);
  const uchar designed = gDesignMode;
  // (Pushing onto the main stack leaves design mode itself.)
  auto* pending = new tqcGnum(kGnumUserWindowForward);
  mainStack->push(pending);
  gDesignMode = 1;
  a->getwnd()->tofront(1, 1);
  tqfld::checkCurField(0, 0, 0);
  EXPECT_EQ(tqfld::smGroupField, a);
  EXPECT_EQ(gDesignMode, 0);
  ASSERT_EQ(mainStack->top(), pending) << "the stack is kept";
  EXPECT_FALSE(pending->cancelled);
  mainStack->unlink(pending);
  delete pending;
  auto* waiting = new tqcGnum(kGnumRefocus);
  mainStack->push(waiting);
  gDesignMode = 1;
  b->getwnd()->tofront(1, 1);
  tqfld::checkCurField(0, 0, 0);
  EXPECT_EQ(tqfld::smGroupField, b);
  EXPECT_EQ(gDesignMode, 0);
  ASSERT_EQ(mainStack->top(), waiting);
  EXPECT_TRUE(waiting->cancelled) << "the stack is cleared";
  mainStack->unlink(waiting);
  delete waiting;
  // A minimised top window has no group field.
  b->getwnd()->minimize(1);
  if (tqwnd::topWindow() == b->getwnd()) {
    tqfld::checkCurField(0, 0, 0);
    EXPECT_EQ(tqfld::smGroupField, nullptr);
  }
  gDesignMode = designed;
}

// The window's handles as items: the whole window reads its place and
// size and takes a new size; the client window its client area; an item
// of a window that went answers nothing of it.
TEST_F(WindowForms, TheWindowsHandlesGiveItemsOfTheirWindows) {
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  std::unique_ptr<tqitemref> self(tqiWndopen::make(w, nullptr, 0));
  const locptype loc;
  auto itemof = [&](short a) -> std::unique_ptr<tqiHwnd> {
    valpasstype vp(self.get(), loc, nullptr, valpasstype::kEmptyList);
    fldval v;
    if (!w->udAttrib(self.get(), a, 13, 0, vp, v)) return nullptr;
    tqitemref* item = v.getliveitem();
    EXPECT_NE(item, nullptr);
    return std::unique_ptr<tqiHwnd>(item && item->kind() == itemkinds::kHwndItem ? static_cast<tqiHwnd*>(item->dup(nullptr)) : nullptr);
  };
  auto value = [&](tqiHwnd* item, short a, short op = 0, int32_t given = 0) {
    fldval v;
    v.setlong(given);
    std::vector<fldval*> array{&v};
    valpasstype vp(item, loc, op == 9 ? reinterpret_cast<uchar*>(array.data()) : nullptr,
                   op == 9 ? -1 : valpasstype::kEmptyList);
    fldval result;
    return item->value1(a, op, 0, vp, result) ? static_cast<int32_t>(result.getlong()) : -99;
  };
  std::unique_ptr<tqiHwnd> whole = itemof(906);
  std::unique_ptr<tqiHwnd> client = itemof(597);
  ASSERT_NE(whole, nullptr);
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(whole->window(), w->getwnd());
  EXPECT_EQ(client->hwnd(), w->hwnd());
  qrect r;
  w->getwnd()->getwrect(r);
  EXPECT_EQ(value(whole.get(), 404), r.right - r.left + 1);
  EXPECT_EQ(value(whole.get(), 403), r.bottom - r.top + 1);
  EXPECT_EQ(value(whole.get(), 402), r.left - GDIgetScreenRestriction(3));
  qrect c;
  WNDgetClientRect(w->hwnd(), &c);
  EXPECT_EQ(value(client.get(), 594), c.right - c.left + 1);
  EXPECT_EQ(value(client.get(), 608), c.bottom - c.top + 1);
  // Only a whole window takes a size, and only one above 0.
  EXPECT_EQ(value(whole.get(), 404, 10), 1);
  EXPECT_EQ(value(client.get(), 404, 10), 0);
  EXPECT_EQ(value(whole.get(), 404, 9, 0), 0);
  EXPECT_EQ(value(whole.get(), 404, 9, 321), 1);
  w->getwnd()->getwrect(r);
  EXPECT_EQ(r.right - r.left + 1, 321);
  run("close window w1");
  tqwnd::checkwclosed();
  EXPECT_EQ(whole->window(), nullptr);
  EXPECT_EQ(client->hwnd(), nullptr);
  EXPECT_EQ(value(whole.get(), 404, 10), 0);
}

// The window takes its minimise icon from the low 28 bits of the class's
// column (the bits above are no part of the id).
TEST_F(WindowForms, TheMinimiseIconIsTheLow28BitsOfTheClasssColumn) {
  constexpr int32_t kIcon = 1234;
  for (const auto& [stored, icon] : {std::pair<int32_t, int32_t>{0x70000000 | kIcon, kIcon}, {0x0FFFFFFF, 0x0FFFFFFF}}) {
    SCOPED_TRACE(stored);
    {
      classholder cls(fmtref{host.get(), win});
      ASSERT_NE(cls.get(), nullptr);
      wrprops::setheadlong(*cls.get(), wrprops::kColMinimiseIcon, stored);
      EXPECT_EQ(wrprops::getMinimiseIconId(*cls.get()), icon);
      ASSERT_EQ(host->save(win, nullptr), 0);
    }
    tqfWndopen* w = open("w1");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->getwnd()->minIcon, icon);
    EXPECT_EQ(ask(w, 805, 0), icon);
    run("close window w1");
  }
}

// Attributes of the window: the inherited order only with a superclass,
// the minimise icon, the floating edges, the status bar position, the
// sheets option, and handles as numbers that are no addresses.
TEST_F(WindowForms, MoreAttributesOfTheWindow) {
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  bool handled = true;
  EXPECT_EQ(ask(w, 434, 10), 0) << "no superclass";
  ask(w, 434, 9, 3, &handled);
  EXPECT_FALSE(handled);
  EXPECT_EQ(ask(w, 805, 9, 0x7FFFFFFF), 1);
  EXPECT_EQ(ask(w, 805, 0), 0xFFFFFFF);
  EXPECT_EQ(ask(w, 1100, 9, 1), 1);
  EXPECT_EQ(w->statusbarposition(), 1);
  EXPECT_EQ(ask(w, 1100, 9, 60), 0) << "not a status bar position";
  EXPECT_EQ(w->statusbarposition(), 1);
  EXPECT_EQ(ask(w, 1092, 9, 1), 1);
  EXPECT_TRUE(w->getwnd()->linkFlags & tqwnd::kLinkWantsSheets);
  EXPECT_EQ(ask(w, 906, 0), w->getwnd()->waunq);
  EXPECT_EQ(ask(w, 906, 10), 0);
  EXPECT_NE(ask(w, 597, 0), 0);
  EXPECT_EQ(ask(w, 470, 9, 99), 0) << "not a float constant";
  EXPECT_EQ(ask(w, 470, 9, 2), 1);
  EXPECT_EQ(w->getwnd()->floatmode, tqfld::convQfltToFloat(2));
  // A height or width of 0 or less is refused and moves nothing.
  qrect before, after;
  w->getwnd()->getwrect(before);
  for (const short a : {403, 404})
    for (const int32_t size : {0, -5}) EXPECT_EQ(ask(w, a, 9, size), 0) << a << " " << size;
  w->getwnd()->getwrect(after);
  EXPECT_TRUE(after.left == before.left && after.top == before.top && after.right == before.right &&
              after.bottom == before.bottom);
  EXPECT_EQ(ask(w, 403, 9, 150), 1);
  w->getwnd()->getwrect(after);
  EXPECT_NE(after.bottom, before.bottom) << "a size above 0 is taken";
  run("close window w1");
}

// The window item lists the attributes its window answers, so that they
// count among its attributes and the named ones are found by name.
TEST_F(WindowForms, TheWindowItemListsTheAttributesItsWindowAnswers) {
  const short* const table = tqiWndopen::attnum0();
  ASSERT_NE(table, nullptr);
  const std::vector<short> listed(table + 1, table + 1 + table[0]);
  for (const short a : {104, 154, 212, 327, 400, 401, 402, 403, 404, 405, 406, 407, 408, 409, 410, 411, 412, 413, 414,
                        415, 416, 417, 424, 425, 426, 427, 428, 429, 430, 431, 434, 446, 464, 470, 474, 494, 498,
                        499, 509, 584, 597, 654, 655, 656, 759, 760, 804, 805, 811, 812, 813, 821, 822, 823, 899, 906,
                        1019, 1054, 1055, 1092, 1095, 1100, 1121, 1122, 1151})
    EXPECT_NE(std::find(listed.begin(), listed.end(), a), listed.end()) << a;
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(ask(w, 805, 9, 4321), 1);
  EXPECT_EQ(run("set s to $root.$windows.w1.$minimizeicon").s, "4321");
  run("close window w1");
}

// Attributes 428 and 429 are taken without a value: what was asked with
// comes back as it was. The remote form a window shows is never answered:
// no window here shows one. The background value has nine constants.
TEST_F(WindowForms, SomeAttributesAreTakenWithoutAValue) {
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  std::unique_ptr<tqitemref> item(tqiWndopen::make(w, nullptr, 0));
  const locptype loc;
  valpasstype vp(item.get(), loc, nullptr, valpasstype::kEmptyList);
  const struct {
    short attribute;
    short op;
    bool taken;
  } cases[] = {{428, 0, true}, {429, 0, true}, {428, 10, false}, {429, 9, false}, {1137, 0, false}};
  for (const auto& c : cases) {
    fldval value;
    value.setlong(77);
    EXPECT_EQ(w->udAttrib(item.get(), c.attribute, c.op, 0, vp, value), c.taken) << c.attribute << "/" << c.op;
    EXPECT_EQ(value.getlong(), 77) << c.attribute << "/" << c.op;
  }
  // The window's background value takes every constant of its group, the
  // ninth too.
  const std::string theme = "$root.$windows.w1.$backtheme";
  for (const char* name : {"kBGThemeMenu", "kBGThemeNoBackground", "kBGThemeNone"}) {
    EXPECT_EQ(run("set s to " + theme + ".$assign(" + name + ")").s, "1") << name;
    EXPECT_EQ(run("set s to " + theme).s, name);
  }
  EXPECT_EQ(run("set s to " + theme + ".$assign(9)").s, "0") << "beyond the group";
  run("close window w1");
}

}  // namespace

namespace {

// The class's style reaches the window: its scroll bars (each growing the
// window by the bar), whether it decides its own enter-data state, and its
// four class flags.
TEST_F(WindowForms, TheClassStyleGivesScrollBarsAndFlags) {
  constexpr int32_t kEdFixed = 0x2000;
  tqfWndopen* plain = open("w0");
  ASSERT_NE(plain, nullptr);
  qrect P;
  plain->getwnd()->getwrect(P);
  {
    classholder cls(fmtref{host.get(), win});
    ASSERT_TRUE(wrprops::setwsty(*cls.get(), tqwnd::kStyleCloseBox | kEdFixed,
                                 wrprops::kFlagHScroll | wrprops::kFlagVScroll | wrprops::kFlagA));
    ASSERT_EQ(host->save(win, nullptr), 0);
  }
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  qrect R;
  w->getwnd()->getwrect(R);
  EXPECT_EQ(R.right - R.left, P.right - P.left + 14);
  EXPECT_EQ(R.bottom - R.top, P.bottom - P.top + 14);
  EXPECT_EQ(ask(w, 411, 0), 1);
  EXPECT_EQ(ask(w, 412, 0), 0);
  EXPECT_EQ(ask(w, 414, 0), 1) << "flag C is clear";
  EXPECT_EQ(ask(w, 425, 0), 1) << "the window decides its enter-data state";
  EXPECT_TRUE(w->getedenabled());
  // Saved, the class keeps its booleans.
  classholder cls(fmtref{host.get(), win});
  ASSERT_TRUE(wrprops::setwsty(*cls.get(), 0, 0));
  w->udSaveWindow(*cls.get());
  int32_t style = 0;
  uint32_t flags = 0;
  wrprops::getwsty(*cls.get(), style, flags);
  EXPECT_EQ(flags, wrprops::kFlagHScroll | wrprops::kFlagVScroll | wrprops::kFlagA);
  EXPECT_TRUE(style & kEdFixed);
  // With its horizontal scroll bar taken off, the class is saved without it.
  EXPECT_EQ(ask(w, 409, 9, 0), 1);
  w->udSaveWindow(*cls.get());
  wrprops::getwsty(*cls.get(), style, flags);
  EXPECT_EQ(flags, wrprops::kFlagVScroll | wrprops::kFlagA);
  run("close window w1");
  run("close window w0");
}

}  // namespace

namespace {

// Object notation of a window class's records: the tab order refuses 0
// and numbers past the last record and takes the record's own; the flag
// attributes read and set their bits, enabled being the inverse of bit 1,
// visible of bit 0.
TEST_F(WindowStates, ClassObjectAttributesTakeTheirRangesAndBits) {
  const std::string fa = "$clib.$classes.Win.$objs.fa";
  struct step {
    std::string expr, expected;
  } steps[] = {
      {fa + ".$order.$assign(0)", "0"},     {fa + ".$order.$assign(99)", "0"}, {fa + ".$order.$assign(1)", "1"},
      {fa + ".$order", "1"},                {fa + ".$enabled", "1"},           {fa + ".$enabled.$assign(0)", "1"},
      {fa + ".$enabled", "0"},              {fa + ".$visible.$assign(0)", "1"}, {fa + ".$visible", "0"},
  };
  for (const step& s : steps) EXPECT_EQ(run("set s to " + s.expr).s, s.expected) << s.expr;
  classholder c(fmtref{host.get(), win});
  crbtype* record = convrec::definitionrow(c->getfldcrb(kFa, 0), kFa, convrec::objectdef(), convrec::kObjColumns);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->getlong(convrec::kObjFlags) & 0x3, 0x3) << "invisible and disabled bits set";
}

// A window record's object data as text: tokenised with the record's kind
// of data when given, untokenised when read, cleared by an empty text, kept
// when the text does not tokenise; a list field's own data only for lists.
TEST_F(WindowStates, AWindowRecordsDataReadsAndTakesItsText) {
  const std::string fa = "$clib.$classes.Win.$objs.fa";
  struct step {
    std::string expr, expected;
  } steps[] = {
      {fa + ".$calculated.$assign(1)", "1"}, {fa + ".$text.$assign('v+1')", "1"}, {fa + ".$text", "v+1"},
      {fa + ".$text.$assign('v+')", "0"},    {fa + ".$text", "v+1"},           {fa + ".$text.$canassign()", "1"},
      {fa + ".$text.$assign('')", "1"},      {fa + ".$text", ""},
  };
  for (const step& s : steps) EXPECT_EQ(run("set s to " + s.expr).s, s.expected) << s.expr;
}

// A window record's drag icon, group and lock: a record joins a group the
// class has given out (its header keeps the last, as converting an old
// class leaves it) or the next one, which the header then keeps; a locked
// record keeps its look until unlocked.
TEST_F(WindowStates, AWindowRecordsGroupLockAndDragIcon) {
  constexpr int32_t kLastGiven = 9;
  auto lastgroup = [&] {
    classholder cls(fmtref{host.get(), win});
    crbtype* h = wrhead::head(*cls.get());
    return h != nullptr ? h->getlong(convrec::kHeadMaxGroup) : -1;
  };
  {
    classholder cls(fmtref{host.get(), win});
    crbtype* h = wrhead::head(*cls.get());
    ASSERT_NE(h, nullptr);
    h->setlong(convrec::kHeadMaxGroup, kLastGiven);
    wrhead::headchanged(*cls.get(), h, convrec::kHeadMaxGroup);
    ASSERT_EQ(host->save(win, nullptr), 0);
  }
  const std::string fa = "$clib.$classes.Win.$objs.fa", fb = "$clib.$classes.Win.$objs.fb";
  struct step {
    std::string expr, expected;
  } steps[] = {
      {fa + ".$dragiconid.$assign(1234)", "1"}, {fa + ".$dragiconid", "1234"},
      {fa + ".$objectgroup.$assign(9)", "1"},   {fa + ".$objectgroup", "9"},
      {fb + ".$objectgroup.$assign(10)", "1"},  {fb + ".$objectgroup", "10"},
      {fa + ".$objectgroup.$assign(12)", "0"},  {fa + ".$objectgroup.$assign(-1)", "0"},
      {fa + ".$objectgroup", "9"},              {fa + ".$objectgroup.$assign(0)", "1"},
      {fa + ".$objectgroup", "0"},              {fa + ".$designlocked.$assign(1)", "1"},
      {fa + ".$designlocked", "1"},             {fa + ".$backcolor.$assign(7)", "0"},
      {fa + ".$designlocked.$assign(0)", "1"},  {fa + ".$backcolor.$assign(7)", "1"},
  };
  for (const step& s : steps) EXPECT_EQ(run("set s to " + s.expr).s, s.expected) << s.expr;
  EXPECT_EQ(lastgroup(), 10) << "a new group is the last id given out";
}

// An entry field turned calculated holds another kind of data: what it
// held goes; a flag that leaves the kind as it was keeps it.
TEST_F(WindowStates, AFlagThatChangesTheKindOfDataClearsTheData) {
  addfield(5, "calc", nullptr, 0, 0, 0, 0, 0, [&](crbtype* r) {
    fldval calc;
    locptype at = classloc(host.get(), win);
    const std::string text = "v+1";
    ASSERT_EQ(calc.toksetcalc(at, 0, kCsetNative, reinterpret_cast<const uchar*>(text.data()),
                              static_cast<int32_t>(text.size())),
              0);
    r->putfval(convrec::kObjData, calc);
  });
  auto data = [&]() {
    classholder c(fmtref{host.get(), win});
    crbtype* record = convrec::definitionrow(c->getfldcrb(5, 0), 5, convrec::objectdef(), convrec::kObjColumns);
    fldval* v = nullptr;
    if (record != nullptr) record->getfvalp(convrec::kObjData, v, 0);
    return v != nullptr && !v->isnull() && !v->isempty();
  };
  ASSERT_TRUE(data());
  EXPECT_EQ(run("set s to $clib.$classes.Win.$objs.calc.$enabled.$assign(0)").s, "1");
  EXPECT_TRUE(data()) << "the kind stays";
  EXPECT_EQ(run("set s to $clib.$classes.Win.$objs.calc.$calculated.$assign(1)").s, "1");
  EXPECT_FALSE(data());
}

// A subwindow record's transparent flag clears its second word's bits 10,
// 13 and 14 with it; the flag of another field type is not answered.
TEST_F(WindowStates, ASubwindowsTransparencyClearsItsScrollAndBorderBits) {
  constexpr int32_t kSubwindowType = 13;
  constexpr uint32_t kCleared = (1u << 10) | (1u << 13) | (1u << 14);
  addfield(5, "sub", nullptr, 0, 0, kSubwindowType, 0, 0, [&](crbtype* r) { r->setlong(13, static_cast<int32_t>(kCleared)); });
  EXPECT_EQ(run("set s to $clib.$classes.Win.$objs.sub.$transparent.$assign(1)").s, "1");
  classholder c(fmtref{host.get(), win});
  crbtype* record = convrec::definitionrow(c->getfldcrb(5, 0), 5, convrec::objectdef(), convrec::kObjColumns);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(static_cast<uint32_t>(record->getlong(13)), 1u << 11);
}

}  // namespace

namespace {

// The attribute values of a class's records: each in its range and its
// column, the pen stored one less; a line keeps no text colour; a locked
// record keeps its look.
TEST_F(WindowStates, ClassObjectValuesKeepTheirRangesAndColumns) {
  const std::string fa = "$clib.$classes.Win.$objs.fa";
  struct step {
    std::string expr, expected;
  } steps[] = {
      {fa + ".$backcolor.$assign(255)", "1"}, {fa + ".$backcolor", "255"},
      {fa + ".$backpattern.$assign(16)", "0"}, {fa + ".$backpattern.$assign(5)", "1"}, {fa + ".$backpattern", "5"},
      {fa + ".$linestyle.$assign(0)", "0"},   {fa + ".$linestyle.$assign(16)", "1"},  {fa + ".$linestyle", "16"},
      {fa + ".$fontsize.$assign(300)", "0"},  {fa + ".$fontsize.$assign(14)", "1"},   {fa + ".$fontsize", "14"},
      {fa + ".$fontstyle.$assign(40)", "0"},  {fa + ".$fontstyle.$assign(3)", "1"},   {fa + ".$fontstyle", "3"},
  };
  for (const step& s : steps) EXPECT_EQ(run("set s to " + s.expr).s, s.expected) << s.expr;
  {
    classholder c(fmtref{host.get(), win});
    crbtype* record = convrec::definitionrow(c->getfldcrb(kFa, 0), kFa, convrec::objectdef(), convrec::kObjColumns);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->getlong(19), 15) << "the pen one less";
    EXPECT_EQ(record->getlong(15), 255);
  }
  // A line object keeps no text colour; a locked record keeps its look.
  addfield(5, "line", nullptr, 0, 0, 70);
  addfield(6, "locked", nullptr, 0, 0, 0, 0, 0, [](crbtype* r) { r->setlong(13, 0x40); });
  EXPECT_EQ(run("set s to $clib.$classes.Win.$objs.line.$textcolor.$canassign()").s, "0");
  EXPECT_EQ(run("set s to $clib.$classes.Win.$objs.locked.$backcolor.$assign(7)").s, "0");
}

// A record's font by entry or by the name of a font of the library's
// window fonts, its alignment (the old one read and given as left), its
// button mode, its border style (a button's is its button style, the two
// old ones reading as the system button) and its tab value, each kept in
// its column.
TEST_F(WindowStates, ClassObjectSettingsTakeConstantsAndFontNames) {
  loadfonttab(host.get(), false, false);
  const std::string second = xFONTgetFontName(host->getfonttab(false).numbers[1]);
  ASSERT_FALSE(second.empty());
  addfield(5, "ok", nullptr, 0, 0, kPushButtonType, 0, 0, [](crbtype* r) { r->setlong(42, 3); });
  addfield(6, "old", nullptr, 0, 0, 0, 0, 0, [](crbtype* r) { r->setlong(18, 3); });
  const std::string fa = "$clib.$classes.Win.$objs.fa", ok = "$clib.$classes.Win.$objs.ok";
  struct step {
    std::string expr, expected;
  } steps[] = {
      {fa + ".$font.$assign(17)", "0"},           {fa + ".$font.$assign(4)", "1"},
      {fa + ".$font", "4"},                       {fa + ".$font.$assign('" + second + "')", "1"},
      {fa + ".$font", "2"},                       {fa + ".$font.$assign('no such font')", "0"},
      {"$clib.$classes.Win.$objs.old.$align", "kLeftJst"},
      {fa + ".$align.$assign(kCenterJst)", "1"},  {fa + ".$align", "kCenterJst"},
      {fa + ".$align.$assign(kOldJst)", "1"},     {fa + ".$align", "kLeftJst"},
      {fa + ".$align.$assign(kBold)", "0"},
      {ok + ".$buttonmode.$assign(kButtonCancel)", "1"}, {ok + ".$buttonmode", "kButtonCancel"},
      {ok + ".$buttonstyle", "kButtonSystem"},    {ok + ".$buttonstyle.$assign(kButtonRounded)", "1"},
      {ok + ".$borderstyle", "kButtonRounded"},   {ok + ".$buttonstyle.$assign(kButtonOldStyle2)", "1"},
      {ok + ".$buttonstyle", "kButtonSystem"},
      {fa + ".$borderstyle.$assign(kOldBorderSunken)", "1"}, {fa + ".$borderstyle", "kBorderSunken"},
      {fa + ".$borderstyle.$assign(kBorderNone)", "1"},      {fa + ".$borderstyle", "kBorderNone"},
      {fa + ".$borderstyle.$assign(kButtonRounded)", "0"},
  };
  for (const step& s : steps) EXPECT_EQ(run("set s to " + s.expr).s, s.expected) << s.expr;
  classholder c(fmtref{host.get(), win});
  crbtype* record = convrec::definitionrow(c->getfldcrb(6, 0), 6, convrec::objectdef(), convrec::kObjColumns);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->getlong(18), 0) << "the old alignment, once read, is stored as left";
  record = convrec::definitionrow(c->getfldcrb(kFa, 0), kFa, convrec::objectdef(), convrec::kObjColumns);
  ASSERT_NE(record, nullptr);
  attval font;
  font.cfromx(attkind::kFont, static_cast<uint32_t>(record->getlong(convrec::kObjFont)));
  EXPECT_EQ(font.font(), 1) << "the entry stored one less";
  EXPECT_EQ(record->getlong(18), 0);
}

}  // namespace

namespace {

// The program's help bar as the shell shows it, installed while it lives:
// the texts it was given.
class helpbarservice : public appservice {
 public:
  helpbarservice() : mBefore(setappservice(this)) {}
  ~helpbarservice() override { setappservice(mBefore); }
  helpbarservice(const helpbarservice&) = delete;
  helpbarservice& operator=(const helpbarservice&) = delete;
  void helpstring(const strxxx& text) override { shown.emplace_back(str255(text).view()); }
  std::vector<std::string> shown;

 private:
  appservice* mBefore;
};

// The window's help request shows help texts in its status bar's help
// pane, and the pane's own text comes back when a context menu ends; a
// window without a status bar shows them on the program's help bar.
TEST_F(WindowStates, HelpTextsShowInTheStatusBarsHelpPane) {
  constexpr unsigned kMsgHelp = 1045;
  helpbarservice helpbar;
  tqfWndopen* bare = open("w0");
  ASSERT_NE(bare, nullptr);
  hlpContextInfo info;
  info.setEmpty();
  info.text[0] = str255("On the help bar", kCsetNative);
  EXPECT_EQ(WNDsendMessage(bare->hwnd(), kMsgHelp, tqfWndopen::kHelpShowText, reinterpret_cast<intptr_t>(&info)), 1u);
  EXPECT_EQ(WNDsendMessage(bare->hwnd(), kMsgHelp, tqfWndopen::kHelpMenuStarts, 0), 1u);
  EXPECT_EQ(WNDsendMessage(bare->hwnd(), kMsgHelp, tqfWndopen::kHelpMenuEnds, 0), 1u);
  EXPECT_EQ(helpbar.shown, std::vector<std::string>{"On the help bar"});
  run("close window w0");
  {
    classholder cls(fmtref{host.get(), win});
    const int32_t bottom = 0;
    wrprops::setstatusbarflag(*cls.get(), true, &bottom);
    wrprops::setstatusbar(*cls.get(), 2, 1);
    ASSERT_EQ(host->save(win, nullptr), 0);
  }
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  tqfStatusbar* bar = w->getstatusbar();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->helppane(), 1);
  bar->setText(1, "Ready", 0);
  // A menu's end without its start leaves the pane as it is.
  EXPECT_EQ(WNDsendMessage(w->hwnd(), kMsgHelp, tqfWndopen::kHelpMenuEnds, 0), 1u);
  EXPECT_EQ(bar->getText(1), "Ready");
  EXPECT_EQ(WNDsendMessage(w->hwnd(), kMsgHelp, tqfWndopen::kHelpMenuStarts, 0), 1u);
  info.text[0] = str255("Saves the record", kCsetNative);
  EXPECT_EQ(WNDsendMessage(w->hwnd(), kMsgHelp, tqfWndopen::kHelpShowText, reinterpret_cast<intptr_t>(&info)), 1u);
  EXPECT_EQ(bar->getText(1), "Saves the record");
  EXPECT_EQ(WNDsendMessage(w->hwnd(), kMsgHelp, tqfWndopen::kHelpMenuEnds, 0), 1u);
  EXPECT_EQ(bar->getText(1), "Ready");
  EXPECT_EQ(helpbar.shown.size(), 1u) << "the help pane took the rest";
  run("close window w1");
}

}  // namespace

namespace {

// The window's drag-and-drop settings come from its class: their third
// part is the window's drop flags, assigned alone and saved back with the
// other two parts kept.
TEST_F(WindowForms, TheDragAndDropSettingsComeFromTheClassAndGoBack) {
  attval given;
  given.setdragdrop(2, 1, 0x3);
  uint32_t word = 0;
  given.ctox(attkind::kDragDrop, word);
  {
    classholder cls(fmtref{host.get(), win});
    wrprops::setheadlong(*cls.get(), wrprops::kColDragDrop, static_cast<int32_t>(word));
    ASSERT_EQ(host->save(win, nullptr), 0);
  }
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(ask(w, 509, 0), 3);
  EXPECT_EQ(w->dropflags(), 3u);
  EXPECT_EQ(ask(w, 509, 9, 5), 1);
  EXPECT_EQ(w->dropflags(), 5u);
  classholder cls(fmtref{host.get(), win});
  w->udSaveWindow(*cls.get());
  attval saved;
  saved.cfromx(attkind::kDragDrop, static_cast<uint32_t>(wrprops::getheadlong(*cls.get(), wrprops::kColDragDrop)));
  int32_t drag = 0, drop = 0;
  uint32_t flags = 0;
  saved.getdragdrop(drag, drop, flags);
  EXPECT_EQ(drag, 2);
  EXPECT_EQ(drop, 1);
  EXPECT_EQ(flags, 5u);
  run("close window w1");
}

// The class's border kind (column 32) frames the window and its background
// value (column 44) is its client's; both go back into the class as the
// window has them now, changed through its notation or not. A background
// value out of range is the window's own colours.
TEST_F(WindowForms, TheFramesBorderAndTheBackgroundValueGoBackIntoTheClass) {
  constexpr long kLongBackValue = -22;
  const struct {
    int32_t border, back;        // the class's
    int32_t opensBorder, opensBack;
    int32_t newBorder, newBack;  // assigned while open; -1: none
  } cases[] = {
      {0, 0, 0, 0, -1, -1},
      {4, 2, 4, 2, -1, -1},
      {1, 9, 1, 0, 5, 7},
      {5, 8, 5, 8, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.border) + " " + std::to_string(c.back));
    {
      classholder cls(fmtref{host.get(), win});
      wrprops::setheadlong(*cls.get(), wrprops::kColBorderKind, c.border);
      wrprops::setheadlong(*cls.get(), wrprops::kColBackValue, c.back);
      ASSERT_EQ(host->save(win, nullptr), 0);
    }
    tqfWndopen* w = open("w1");
    ASSERT_NE(w, nullptr);
    WNDborderStruct frame;
    WNDgetBorderSpec(w->frameHwnd(), &frame);
    EXPECT_EQ(frame.style, c.opensBorder);
    EXPECT_EQ(w->borderkind(), c.opensBorder);
    EXPECT_EQ(w->backvalue(), c.opensBack);
    EXPECT_EQ(WNDgetWindowLong(w->hwnd(), kLongBackValue), static_cast<unsigned long>(c.opensBack));
    if (c.newBorder >= 0) {
      EXPECT_EQ(ask(w, 494, 9, c.newBorder), 1);
    }
    if (c.newBack >= 0) {
      EXPECT_EQ(ask(w, 1019, 9, c.newBack), 1);
    }
    classholder cls(fmtref{host.get(), win});
    wrprops::setheadlong(*cls.get(), wrprops::kColBorderKind, -1);
    wrprops::setheadlong(*cls.get(), wrprops::kColBackValue, -1);
    w->udSaveWindow(*cls.get());
    EXPECT_EQ(wrprops::getheadlong(*cls.get(), wrprops::kColBorderKind), c.newBorder >= 0 ? c.newBorder : c.opensBorder);
    EXPECT_EQ(wrprops::getheadlong(*cls.get(), wrprops::kColBackValue), c.newBack >= 0 ? c.newBack : c.opensBack);
    run("close window w1");
  }
}

// A window whose construct method opens another: a path the inner
// construct method cannot resolve is that method's own (a calculation goes
// on past it), so both windows open and the outer method goes on; a line
// of the inner method that fails closes the inner window, and the opening
// line in the outer fails with its error, which closes the outer too and
// stops the method that opened it.
TEST_F(WindowStates, AnErrorInANestedConstructMethodStaysWithTheMethodsItStops) {
  struct nested {
    const char* innerline;
    const char* log;
    bool opened;
  };
  const short slot = instfmt(fmtref{host.get(), win}).getscnt(0);
  for (const nested& c : {nested{"set #S2 to $root.$windows.zz.$name", "A1B1B2A2", true},
                          nested{"do $cinst.$nosuch()", "A1B1", false}}) {
    storetext(host.get(), win, 0, slot, "$construct",
           std::string("if $cinst.$name='a'\nset #S1 to concat(#S1,'A1')\ndo $clib.$classes.Win.$open('b')\n"
                       "set #S1 to concat(#S1,'A2')\nelse\nset #S1 to concat(#S1,'B1')\n") +
               c.innerline + "\nset #S1 to concat(#S1,'B2')\nend if");
    log();
    superinst* before = threadGMvars::current().curtask;
    threadGMvars::current().curtask = task;
    const std::string after = run("make r refer to $root.$windows.$add('Win','a')\nset s to 'after'").s;
    threadGMvars::current().curtask = before;
    EXPECT_EQ(log(), c.log) << c.innerline;
    EXPECT_EQ(find("a") != nullptr, c.opened) << c.innerline;
    EXPECT_EQ(find("b") != nullptr, c.opened) << c.innerline;
    EXPECT_EQ(after, c.opened ? "after" : "") << "the line that opened the outer window fails with the error";
    run("close window a\nclose window b");
  }
}

}  // namespace
