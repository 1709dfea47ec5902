// The window commands of methods: opening, showing, testing and closing
// window instances by name, closing all or other windows, the title, the
// user states of fields by name, list and range (with their reversal at
// the end of a reversible block), how a command names a field, and fields
// added to an open window through its group of fields; window events a
// method queues and the next action it leaves after its event.

#include <gtest/gtest.h>

#include <memory>

#include "app/menunames.h"
#include "app/menuref.h"
#include "core/iface/rtsvc.h"
#include "engine/edmode.h"
#include "engine/edvars.h"
#include "engine/method/dispatch.h"
#include "engine/method/linerefs.h"
#include "engine/notation/attnums.h"
#include "engine/notation/group1.h"
#include "engine/notation/windsvc.h"
#include "engine/stacks.h"
#include "engine/tqcfld.h"
#include "engine/tqcseqn.h"
#include "print/pricurdest.h"
#include "print/pridest.h"
#include "print/prioutput.h"
#include "fields/fldscale.h"
#include "fields/tqfpush.h"
#include "fields/tqftoolbar.h"
#include "fields/wfldlistview.h"
#include "platform/gdihelpers.h"
#include "platform/screen.h"
#include "windows/tqiwndopen.h"
#include "windows/wrfmtobjs.h"
#include "windows/wrorder.h"
#include "windows/wrprops.h"
#include "windows/wrrecords.h"
#include "windows/tests/windowsfx.h"

namespace {

using roottest::vars;
using windowstest::fieldsfx;
using namespace windowstest;

constexpr int32_t kCancelEvent = 25;  // the Cancel of enter-data mode

class WindowCommands : public fieldsfx {
 protected:
  tqfWndopen* window(const char* name) { return tqfWndopen::udfind(locptype{}, str255(name, kCsetNative), 0); }
  // The error that stopped the method text (0: none).
  int errof(const std::string& text) {
    threadGMvars& gm = threadGMvars::current();
    gm.errcode = 0;
    run(text);
    return gm.errcode ? static_cast<int>(gm.errcode) - kMethodErrorBase : 0;
  }
  static constexpr int kMethodErrorBase = 100000;
  // The inner field of window w1 opened with the box a scroll box that
  // holds it; null when the window does not open so.
  tqfld* boxedinner() {
    boxtakesfields();
    tqfWndopen* w = open("w1");
    tqfld* inner = w != nullptr ? w->fldfromnum(kInner) : nullptr;
    const bool held = inner != nullptr && inner->parent() == w->fldfromnum(kBox);
    EXPECT_TRUE(held);
    return held ? inner : nullptr;
  }
  // Asks the item of window w for attribute a by its number, with the
  // value as the parameter (none when null); whether it was answered.
  static bool attribute(tqfWndopen* w, short a, short op, const fldval* value, fldval& result) {
    std::unique_ptr<tqitemref> item(tqiWndopen::make(w, nullptr, 0));
    fldval given;
    if (value) given = *value;
    std::vector<fldval*> parms{&given};
    const locptype loc;
    valpasstype vp(item.get(), loc, value ? reinterpret_cast<uchar*>(parms.data()) : nullptr,
                   value ? -1 : valpasstype::kEmptyList);
    return item->value1(a, op, 0, vp, result);
  }
  static int count() {
    int n = 0;
    for (tqfWndopen* w = nullptr; tqfWndopen::next(w);) ++n;
    return n;
  }
  // Opens the windows w1 and w2 of the class.
  void opentwo(tqfWndopen*& w1, tqfWndopen*& w2) {
    w1 = open("w1");
    w2 = open("w2");
    ASSERT_NE(w1, nullptr);
    ASSERT_NE(w2, nullptr);
  }
};

TEST_F(WindowCommands, OpenShowTestAndCloseByName) {
  vars v = run("open window Win/w1\nset n to #F\ntest window open w1\nset s to concat(#F)");
  ASSERT_NE(window("w1"), nullptr);
  EXPECT_EQ(v.s, "1");
  // The same name again is refused; the show form needs an open one.
  EXPECT_EQ(errof("open window Win/w1"), kErrWindowNameOpen);
  v = run("open window Win/nosuch\nset n to 1");
  EXPECT_EQ(v.n, 1);
  ASSERT_NE(window("nosuch"), nullptr);
  // A class that does not exist.
  EXPECT_EQ(errof("open window Nowhere/x"), kErrRefFailed);
  EXPECT_EQ(errof("open window {[\"\"]}"), 8114);
  v = run("close window w1\nset s to concat(#F)\ntest window open w1\nset s to concat(s,#F)");
  EXPECT_EQ(v.s, "10");
  EXPECT_EQ(window("w1"), nullptr);
  // Closing what is not open only clears the flag.
  v = run("close window w1\nset s to concat(#F)");
  EXPECT_EQ(v.s, "0");
}

TEST_F(WindowCommands, TheInstanceNameDefaultsToTheClassAndCloseFindsItByClass) {
  run("open window Win");
  ASSERT_NE(window("Win"), nullptr);
  vars v = run("test window open Win\nset s to concat(#F)\nclose window Win\nset s to concat(s,#F)");
  EXPECT_EQ(v.s, "11");
  EXPECT_EQ(window("Win"), nullptr);
}

TEST_F(WindowCommands, CloseAllClosesEveryWindowAndCloseOtherKeepsTheCurrent) {
  run("open window Win/a\nopen window Win/b\nopen window Win/c");
  ASSERT_EQ(count(), 3);
  // From a method of b's instance, b is the current window.
  method(win, 0, "$others", "close other windows");
  vars v = run("do $root.$windows.b.$others()\nset s to concat(#F)");
  EXPECT_EQ(count(), 1);
  EXPECT_NE(window("b"), nullptr);
  run("open window Win/d");
  v = run("close all windows\nset s to concat(#F)");
  EXPECT_EQ(v.s, "1");
  EXPECT_EQ(count(), 0);
  v = run("close all windows\nset s to concat(#F)");
  EXPECT_EQ(v.s, "0");
}

// A code class's method keeps the window of the method that called it: a
// called method runs in its caller's instance, and one without an instance
// (a menu line's, run while the window's method waits for entry) takes the
// instance of the nearest method on its stack that has one.
TEST_F(WindowCommands, CloseOtherFromACodeClassKeepsTheWindowOfTheMethodBelow) {
  const int32_t helper = newclass("Helper", kFmtCode);
  const short keep = instfmt(fmtref{host.get(), helper}).getscnt(0);
  method(helper, 0, "$keep", "close other windows");
  method(win, 0, "$others", "call Helper/$keep");
  const short wait = instfmt(fmtref{host.get(), win}).getscnt(0);
  method(win, 0, "$wait", "wait for entry");
  auto runstack = [] {
    int32_t code = 0;
    str255 text;
    mainStack->exec1(nullptr, nullptr, code, text);
    EXPECT_EQ(code, 0);
  };
  for (bool called : {true, false}) {
    SCOPED_TRACE(called ? "called by the window's method" : "a menu line's during the window's wait");
    run("open window Win/a\nopen window Win/b\nopen window Win/c");
    ASSERT_EQ(count(), 3);
    tqfWndopen* b = window("b");
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(tqfWndopen::udtop(nullptr, 0, 0), window("c")) << "in front, kept without a method's window";
    if (called) {
      run("do $root.$windows.b.$others()");
    } else {
      mainStack->push(new tqcSeqn(b->getinst(), fmtref{host.get(), win}, 0, 0, wait));
      runstack();
      ASSERT_NE(tqcEdmode::topmost(mainStack), nullptr) << "b's method waits";
      // The wait brought b to the front; the user brings c there.
      window("c")->getwnd()->tofront(1, 1);
      ASSERT_EQ(tqfWndopen::udtop(nullptr, 0, 0), window("c"));
      mainStack->push(new tqcSeqn(fmtref{host.get(), helper}, 0, keep));
      runstack();
    }
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(window("b"), b);
    if (!called) {
      tqcFld cancel(kCancelEvent, nullptr, nullptr, 0);
      EXPECT_EQ(fieldevents().send(cancel), 0);
      runstack();
      EXPECT_TRUE(mainStack->empty());
    }
    run("close all windows");
  }
}

// Outside a window's method the window kept is the front one of any kind,
// shown or not, when it is neither closing nor attached.
TEST_F(WindowCommands, CloseOtherOutsideAWindowKeepsTheFrontWindowEvenHidden) {
  run("open window Win/a");
  auto* plain = new tqwnd(nullptr, qrect{100, 100, 199, 299}, 0, 0);
  plain->tofront(1, 1);
  plain->setvisible(0);
  vars v = run("close other windows\nset s to concat(#F)");
  EXPECT_EQ(v.s, "1");
  EXPECT_EQ(window("a"), nullptr);
  ASSERT_TRUE(tqwnd::isValid(plain));
  EXPECT_FALSE(plain->isclosing());
  delete plain;
}

TEST_F(WindowCommands, AWindowThatRefusesToCloseIsPassedOverAndTheCloseEnds) {
  method(win, 0, "$canclose", "Return kFalse");
  run("open window Win/stays");
  vars v = run("close all windows\nset s to concat(#F)");
  EXPECT_EQ(v.s, "0");
  EXPECT_NE(window("stays"), nullptr);
  v = run("close top window\nset s to concat(#F)");
  EXPECT_EQ(v.s, "0");
}

// A window private to another task is closed by no command nor by its
// item here; its library closing closes it all the same.
TEST_F(WindowCommands, AWindowPrivateToAnotherTaskIsNotClosedOnRequest) {
  run("open window Win/mine");
  tqfWndopen* w = window("mine");
  ASSERT_NE(w, nullptr);
  auto* other = new appinst(fmtref{host.get(), worker}, nullptr, nullptr, kInstTask, nullptr);
  appinst* inst = w->getinst();
  inst->settask(other, worker);
  inst->setprivate(true);
  ASSERT_TRUE(inst->checkprivate(1));
  EXPECT_EQ(run("close all windows\nset s to concat(#F)").s, "0");
  EXPECT_EQ(run("close top window\nset s to concat(#F)").s, "0");
  EXPECT_FALSE(windowgroup().closewindow(inst));
  ASSERT_EQ(count(), 1);
  EXPECT_TRUE(w->closeOrDefer(1, 0, 0, 0)) << "unasked";
  EXPECT_EQ(count(), 0);
  delete other;
}

TEST_F(WindowCommands, CloseTopClosesTheFrontInstance) {
  run("open window Win/back\nopen window Win/front");
  vars v = run("close top window\nset s to concat(#F)");
  EXPECT_EQ(v.s, "1");
  EXPECT_EQ(window("front"), nullptr);
  EXPECT_NE(window("back"), nullptr);
}

// A command that closes windows draws what the others wait to draw before
// the method goes on: the windows left have no update pending.
TEST_F(WindowCommands, ClosingWindowsDrawsTheWindowsLeftAtOnce) {
  const struct {
    const char* command;
    int left;
  } cases[] = {
      {"close window b", 1},
      {"close top window", 1},
      {"close other windows", 1},
      {"undoable block\nopen window Win/c\nend undoable block", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    run("open window Win/a\nopen window Win/b");
    for (tqfWndopen* w = nullptr; tqfWndopen::next(w);) WNDinvalidateRect(w->hwnd(), nullptr);
    run(c.command);
    tqwnd::checkwclosed();
    int pending = 0;
    for (tqfWndopen* w = nullptr; tqfWndopen::next(w);) pending += w->getwnd()->window()->updatepending();
    EXPECT_EQ(count(), c.left);
    EXPECT_EQ(pending, 0);
    run("close all windows");
  }
}

// The top window prints to the current destination as one picture; the
// flag says whether it printed, false without a window to print or with a
// destination that is not there.
TEST_F(WindowCommands, PrintTheTopWindowToTheCurrentDestination) {
  PRIdestParmStruct& dest = gPriCurDest();
  PRIinitDestinationParms(&dest);
  fldval target;
  dest.mDevice = kDevMemory;
  dest.mTarget = &target;
  ASSERT_EQ(tqwnd::topWindow(), nullptr);
  vars v = run("print top window\nset s to concat(#F)");
  EXPECT_EQ(v.s, "0");
  EXPECT_EQ(target.gettype(), fldval().gettype()) << "nothing printed";
  run("open window Win/w1");
  ASSERT_NE(tqwnd::topWindow(), nullptr);
  v = run("print top window\nset s to concat(#F)");
  EXPECT_EQ(v.s, "1");
  EXPECT_EQ(target.gettype(), kBinary) << "the saved job";
  dest.mDevice = kDevPrinter;
  v = run("print top window\nset s to concat(#F)");
  EXPECT_EQ(v.s, "0");
  dest.mTarget = nullptr;
  PRIinitDestinationParms(&dest);
}

// An open window answers its scroll bars as a field does, from its class,
// and they can be set; a floating window answers none.
TEST_F(WindowCommands, AWindowsScrollBarsAreAFieldsButAFloatingWindowHasNone) {
  const auto restyle = [&](int32_t kind) {
    classholder cls(fmtref{host.get(), win});
    ASSERT_TRUE(wrprops::setwsty(*cls.get(), kind, wrprops::kFlagHScroll));
    ASSERT_EQ(host->save(win, nullptr), 0);
  };
  const std::string at = "$root.$windows.w1.";
  const std::string read = "set s to concat(" + at + "$hscroll," + at + "$vscroll)";
  restyle(tqwnd::kKindDocument);
  ASSERT_NE(open("w1"), nullptr);
  vars v = run(read);
  EXPECT_EQ(v.s, "10");
  v = run("set " + at + "$vscroll to kTrue\n" + read);
  EXPECT_EQ(v.s, "11");
  run("close window w1");
  restyle(tqwnd::kKindFloating);
  ASSERT_NE(open("w1"), nullptr);
  v = run("set " + at + "$vscroll to kTrue\n" + read);
  EXPECT_EQ(v.s, "00") << "a floating window has no scroll bars, and takes none";
  for (const char* calc : {"$vscroll.$canassign()", "$vscroll.$assign(kTrue)"})
    EXPECT_EQ(run(std::string("set s to ") + at + calc).s, "0") << calc;
  // Its scroll positions read 0.
  tqfWndopen* w = tqfWndopen::udfind(locptype{}, str255("w1", kCsetNative), 0);
  ASSERT_NE(w, nullptr);
  std::unique_ptr<tqitemref> item(tqiWndopen::make(w, nullptr, 0));
  const locptype loc;
  valpasstype vp(item.get(), loc, nullptr, valpasstype::kEmptyList);
  for (const short a : {498, 499}) {
    fldval position;
    position.setlong(5);
    EXPECT_TRUE(w->udAttrib(item.get(), a, 0, 0, vp, position)) << a;
    EXPECT_EQ(position.getlong(), 0) << a;
  }
  run("close window w1");
}

// An open window's size is its content's, less what its scroll bar takes;
// a size that leaves nothing is refused. A minimised window answers its
// outer size and takes no size; a window with a drawer keeps its height.
TEST_F(WindowCommands, AWindowsSizeIsItsContentLessItsScrollBar) {
  constexpr int32_t kBar = 14;
  {
    classholder cls(fmtref{host.get(), win});
    ASSERT_TRUE(wrprops::setwsty(*cls.get(), tqwnd::kKindDocument, wrprops::kFlagHScroll));
    ASSERT_EQ(host->save(win, nullptr), 0);
  }
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  const auto content = [&] {
    qrect c;
    w->getwnd()->getcrect(c);
    return std::to_string(c.bottom - c.top) + "x" + std::to_string(c.right - c.left);
  };
  const std::string at = "$root.$windows.w1.";
  const auto size = [&] { return run("set s to concat(" + at + "$height,'x'," + at + "$width)").s; };
  const auto assign = [&](const char* a, int n) {
    return run("set n to " + at + a + ".$assign(" + std::to_string(n) + ")").n;
  };
  EXPECT_EQ(assign("$height", 100), 1);
  EXPECT_EQ(assign("$width", 200), 1);
  EXPECT_EQ(content(), std::to_string(100 + kBar) + "x200") << "a horizontal bar alone";
  EXPECT_EQ(size(), "100x200");
  EXPECT_EQ(assign("$height", -kBar), 0);
  EXPECT_EQ(assign("$width", 0), 0);
  EXPECT_EQ(size(), "100x200");
  // A drawer attached.
  {
    tqwnd drawer(nullptr, qrect{0, 0, 100, 50}, tqwnd::kKindDrawer, 0);
    drawer.setSheetDrawerParent(w->getwnd());
    EXPECT_EQ(assign("$height", 150), 0);
    EXPECT_EQ(assign("$width", 250), 1);
    drawer.setSheetDrawerParent(nullptr);
  }
  EXPECT_EQ(size(), "100x250");
  // Minimised.
  w->getwnd()->minimize(1);
  qrect outer;
  w->getwnd()->getwrect(outer);
  EXPECT_EQ(size(), std::to_string(outer.bottom - outer.top) + "x" + std::to_string(outer.right - outer.left));
  EXPECT_EQ(run("set n to " + at + "$height.$canassign()").n, 0);
  EXPECT_EQ(assign("$height", 60), 1);
  EXPECT_EQ(content(), std::to_string(100 + kBar) + "x250") << "nothing done";
}

// A library designed at another resolution places its windows in its
// own units, scaled to the screen.
TEST_F(WindowCommands, AWindowIsPlacedInItsLibrarysUnits) {
  host->setdesigndpi(48);
  const int16_t word = FLDresolutionWord(host.get());
  ASSERT_NE(GDIscale(60, word), 60) << "the library must scale to be seen";
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  qrect S;
  // The screen less the menu bar and the docked strips at its top and left.
  GDIgetScreenRect(kScreenLessTop | kScreenLessLeft, &S);
  const std::string at = "$root.$windows.w1.";
  EXPECT_EQ(run("set n to " + at + "$top.$assign(60)+" + at + "$left.$assign(30)").n, 2);
  qrect r;
  w->getwnd()->getwrect(r);
  EXPECT_EQ(r.top - S.top, GDIscale(60, word));
  EXPECT_EQ(r.left - S.left, GDIscale(30, word));
  EXPECT_EQ(run("set n to " + at + "$top").n, GDIscale(GDIscale(60, word), static_cast<int16_t>(-word)));
  EXPECT_EQ(run("set n to " + at + "$height.$assign(100)").n, 1);
  qrect c;
  w->getwnd()->getcrect(c);
  EXPECT_EQ(c.bottom - c.top, GDIscale(100, word));
}

// An open window answers the look and helps of any field, and its own
// edge float and drop mode: each is read back as it was set, by name
// where it has one, else by its number.
TEST_F(WindowCommands, AWindowsLookAndHelpsAreAFields) {
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  const std::string at = "$root.$windows.w1.";
  // Each is set, then read as a number, or as text where it is text or
  // a constant.
  const struct {
    const char* name;
    const char* value;
    const char* read;
    bool text;
  } named[] = {
      {"$backcolor", "255", "255", false},       {"$forecolor", "65280", "65280", false},
      {"$backpattern", "3", "3", false},         {"$borderstyle", "kBorderRaised", "kBorderRaised", true},
      {"$helpid", "42", "42", false},            {"$contextmenu", "'Ctx'", "Ctx", true},
      {"$backtheme", "kBGThemeTabPane", "kBGThemeTabPane", true},
      // And two of the window's own.
      {"$edgefloat", "kEFrightBottom", "kEFrightBottom", true}, {"$dropmode", "1", "1", false},
  };
  for (const auto& c : named) {
    const std::string attr = at + c.name;
    vars v = run("set " + attr + " to " + c.value + "\nset n to " + attr + "\nset s to " + attr);
    EXPECT_EQ(c.text ? v.s : std::to_string(static_cast<int>(v.n)), c.read) << c.name;
  }
  // The skin and its mode have no name. A mode is one of its group of
  // constants.
  constexpr short kSkin = 1054, kSkinMode = 1055, kFirstMode = 1088, kLastMode = 1098, kSomeMode = 2;
  const auto ask = [&](short a, short op, const fldval* value, fldval& result) {
    return attribute(w, a, op, value, result);
  };
  fldval result, mode;
  ASSERT_TRUE(ask(kSkin, 0, nullptr, result));
  EXPECT_EQ(result.getlong(), 0) << "no skin";
  mode.setconstant(kFirstMode, kLastMode, kSomeMode);
  ASSERT_TRUE(ask(kSkinMode, 9, &mode, result));
  EXPECT_EQ(result.getlong(), 1);
  ASSERT_TRUE(ask(kSkinMode, 0, nullptr, result));
  uchar ok = 0;
  EXPECT_EQ(result.getlong(kFirstMode, kLastMode, &ok), kSomeMode);
  EXPECT_TRUE(ok);
}

// Deleting a field record unlinks the records it held and renumbers the
// links to the records after it; deleting a background object changes
// nothing else. Deleting every record walks back pass after pass.
TEST_F(WindowCommands, DeletingAClassRecordKeepsTheLinksOfTheRest) {
  addback(1, kInner);
  addback(2, kFa);
  classholder c(fmtref{host.get(), win});
  ASSERT_NE(c.get(), nullptr);
  appfmt& fmt = *c.get();
  constexpr short kFirstBack = kFirstBackground + 1, kSecondBack = kFirstBackground + 2;
  EXPECT_FALSE(wrdelete::deleet(fmt, 0)) << "no record";
  EXPECT_FALSE(wrdelete::deleet(fmt, kFirstBackground + 3)) << "no such background object";
  ASSERT_TRUE(wrdelete::deleet(fmt, kBox));
  EXPECT_EQ(fmt.getownfldcnt(), 3);
  str255 name;
  fmt.getfldname(kBox, name);
  EXPECT_EQ(std::string(name.view()), "inner");
  EXPECT_EQ(link(kBox), 0) << "held by the record deleted";
  EXPECT_EQ(link(kFirstBack), kBox) << "linked to the record after it";
  EXPECT_EQ(link(kSecondBack), kFa);
  ASSERT_TRUE(wrdelete::deleet(fmt, kFirstBack));
  EXPECT_EQ(fmt.getbfldcnt(), 1);
  EXPECT_EQ(fmt.getownfldcnt(), 3);
  EXPECT_EQ(link(kFirstBack), kFa);
  EXPECT_EQ(wrdelete::deleetall(fmt), 4);
  EXPECT_EQ(fmt.getownfldcnt(), 0);
  EXPECT_EQ(fmt.getbfldcnt(), 0);
  EXPECT_EQ(wrdelete::deleetall(fmt), 0);
}

// Only the selected lines go: of a report class, and of a window class's
// two lists, whose walk does not consult the selection itself.
TEST_F(WindowCommands, DeletingTheSelectedRecords) {
  const int32_t rep = newclass("Rep", kFmtReport);
  for (short n = 1; n <= 3; ++n) addfield(n, ("r" + std::to_string(n)).c_str(), nullptr, 0, rep);
  {
    classholder c(fmtref{host.get(), rep});
    ASSERT_NE(c.get(), nullptr);
    lsttype* list = c->getfldcrb(1, 1);
    ASSERT_NE(list, nullptr);
    for (short n : {1, 3}) list->doselop(selSelect, n, n, 0, 0);
    EXPECT_EQ(wrdelete::deleetsel(*c.get()), 2);
    ASSERT_EQ(c->getownfldcnt(), 1);
    str255 name;
    c->getfldname(1, name);
    EXPECT_EQ(std::string(name.view()), "r2");
    EXPECT_EQ(wrdelete::deleetsel(*c.get()), 0);
  }
  addback(1, 0);
  addback(2, kInner);
  classholder w(fmtref{host.get(), win});
  ASSERT_NE(w.get(), nullptr);
  w->getfldcrb(kFb, 1)->doselop(selSelect, kFb, kFb, 0, 0);
  w->getfldcrb(kFirstBackground + 1, 1)->doselop(selSelect, 1, 1, 0, 0);
  EXPECT_EQ(wrdelete::deleetsel(*w.get()), 2);
  ASSERT_EQ(w->getownfldcnt(), 3);
  ASSERT_EQ(w->getbfldcnt(), 1);
  std::vector<std::string> names;
  for (short n = 1; n <= 3; ++n) {
    str255 name;
    w->getfldname(n, name);
    names.emplace_back(name.view());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"fa", "box", "inner"}));
  // The background object left was linked to inner, now one place up.
  crbtype* back = wrrec::recordof(*w.get(), kFirstBackground + 1, 0);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->getlong(convrec::kObjLink), kInner - 1);
  EXPECT_EQ(wrdelete::deleetsel(*w.get()), 0);
}

// Setting a window's toolbar options shows them on its toolbar at once:
// the first alone keeps the other two, the whole set gives all three, or
// the bar's defaults.
// The class editor's field list hears when a window's bars or toolbar
// class change, and only then.
TEST_F(WindowCommands, TheFieldListHearsOfAWindowsBarsChanging) {
  constexpr short kMenuBar = 811, kToolbarPos = 812, kToolbarClass = 813, kStatusBar = 804, kStatusBarPos = 1100,
                  kAssign = 9;
  constexpr int32_t kDockTop = 450, kStatusBarAtTop = 1441;
  struct listening : windowfieldlistview {
    void setMVdata(tqwfld* editor, tqfld* field) override { told.push_back({editor, field}); }
    std::vector<std::pair<tqwfld*, tqfld*>> told;
  } list;
  windowfieldlistview* before = setwindowfieldlistview(&list);
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  fldval on, top, tools, statustop;
  on.setlong(1);
  top.setconstant(kDockTop);
  statustop.setconstant(kStatusBarAtTop);
  tools.setchar(str255("Tools", kCsetNative), 0);
  const struct {
    short attribute;
    const fldval* value;
    size_t told;
  } cases[] = {
      {kMenuBar, &on, 1},        {kMenuBar, &on, 0},         {kToolbarPos, &top, 1},
      {kToolbarClass, &tools, 1}, {kToolbarClass, &tools, 0}, {kStatusBar, &on, 1},
      {kStatusBar, &on, 0},       {kStatusBarPos, &statustop, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attribute);
    list.told.clear();
    fldval result;
    ASSERT_TRUE(attribute(w, c.attribute, kAssign, c.value, result));
    EXPECT_EQ(result.getlong(), 1);
    EXPECT_EQ(list.told.size(), c.told);
    for (const auto& [editor, field] : list.told) {
      EXPECT_EQ(editor, w);
      EXPECT_EQ(field, nullptr) << "the window's own";
    }
  }
  setwindowfieldlistview(before);
}

// An open window answers by name what it answers by number: its bars,
// their edges, sheets, its handles and its class data.
TEST_F(WindowCommands, AWindowsBarsAndHandlesAnswerByName) {
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  const std::string at = "$root.$windows.w1.";
  const vars set = run("set n to " + at + "$hasmenubar.$assign(kTrue)+" + at + "$toolbarpos.$assign(kDockTop)+" + at +
                       "$toolbarclass.$assign('Tools')+" + at + "$usesheets.$assign(kTrue)+" + at +
                       "$menubaredge.$assign(kBorderRaised)+" + at + "$baroptions.$assign(96)");
  EXPECT_EQ(set.n, 6);
  const struct {
    const char* name;
    short number;
  } cases[] = {
      {"$hasmenubar", 811},    {"$toolbarpos", 812},    {"$toolbarclass", 813},   {"$usesheets", 1092},
      {"$menubaredge", 654},   {"$toolbaredge", 655},   {"$statusbaredge", 656},  {"$statusbarpos", 1100},
      {"$baroption1", 212},    {"$baroptions", 1095},   {"$keepontop", 415},      {"$inheritedorder", 434},
      {"$windowmenus", 899},   {"$hwnd", 906},          {"$framehwnd", 584},      {"$clienthwnd", 597},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fldval byNumber;
    ASSERT_TRUE(attribute(w, c.number, 0, nullptr, byNumber));
    str255 text;
    byNumber.getchar(text, 0);
    EXPECT_EQ(run(std::string("set s to ") + at + c.name).s, std::string(text.view()));
  }
  EXPECT_EQ(run("set s to concat(" + at + "$hasmenubar," + at + "$toolbarpos," + at + "$toolbarclass," + at +
                "$menubaredge," + at + "$baroptions)")
                .s,
            "1kDockTopToolskBorderRaised96");
  EXPECT_EQ(run("set n to isnull(" + at + "$classdata)").n, 0);
  EXPECT_EQ(run("set n to isnull(" + at + "$nosuchattribute)").n, 1);
}

// A window's visibility describes itself in the inspector with the text
// of a window's shown state, not of a field's visibility.
TEST_F(WindowCommands, AWindowsVisibilityHasTheWindowsDescription) {
  constexpr short kVisible = 446, kDescribe = 2, kWindowShownText = 2008;
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  str255 windows, fields;
  attnums::getdescstr(kWindowShownText, windows);
  attnums::getdescstr(kVisible, fields);
  ASSERT_NE(std::string(windows.view()), std::string(fields.view()));
  fldval said;
  ASSERT_TRUE(attribute(w, kVisible, kDescribe, nullptr, said));
  str255 text;
  said.getchar(text, 0);
  EXPECT_EQ(std::string(text.view()), std::string(windows.view()));
}

// A toolbar made for a window shows the options its code gives (bits 7,
// 6 and 5; the third only at the top and bottom), or its defaults with
// bit 8.
TEST_F(WindowCommands, ANewToolbarShowsTheOptionsOfItsCode) {
  constexpr int32_t kAll = 0xE0, kSecond = 0x40, kDefaults = 0x100;
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  std::string defaults;
  {
    auto* bar = dynamic_cast<tqfToolbar*>(w->setWndToolbar(tqfToolbar::kTop, 1));
    ASSERT_NE(bar, nullptr);
    uchar first = 0, second = 0, third = 0;
    bar->getDefaultOptions(first, second, third);
    defaults = std::to_string(first) + std::to_string(second) + std::to_string(third);
    w->setWndToolbar(tqfToolbar::kTop, 0);
  }
  ASSERT_NE(defaults, "010") << "the defaults must differ from a case to be seen";
  const struct {
    int32_t code;
    std::string shown;
  } cases[] = {
      {tqfToolbar::kTop | kAll, "111"},
      {tqfToolbar::kBottom | kSecond, "010"},
      {tqfToolbar::kLeft | kAll, "110"},
      {tqfToolbar::kTop | kSecond | kDefaults, defaults},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    auto* bar = dynamic_cast<tqfToolbar*>(w->setWndToolbar(c.code, 1));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(std::to_string(bar->option(0)) + std::to_string(bar->option(1)) + std::to_string(bar->option(2)),
              c.shown);
    EXPECT_EQ(w->setWndToolbar(c.code, 0), nullptr);
    EXPECT_EQ(w->gettoolbarfield(), nullptr);
  }
}

TEST_F(WindowCommands, AWindowsToolbarShowsTheOptionsSet) {
  constexpr short kFirstOption = 212, kOptions = 1095, kAssign = 9;
  constexpr int32_t kSecondBit = 0x40, kThirdBit = 0x20, kDefaultsBit = 0x100;
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  auto* bar = dynamic_cast<tqfToolbar*>(w->setWndToolbar(tqfToolbar::kTop, 1));
  ASSERT_NE(bar, nullptr);
  const auto shown = [&] {
    return std::to_string(bar->option(0)) + std::to_string(bar->option(1)) + std::to_string(bar->option(2));
  };
  fldval value, result;
  value.setlong(kSecondBit | kThirdBit);
  ASSERT_TRUE(attribute(w, kOptions, kAssign, &value, result));
  EXPECT_EQ(shown(), "011");
  value.setlong(1);
  ASSERT_TRUE(attribute(w, kFirstOption, kAssign, &value, result));
  EXPECT_EQ(shown(), "111");
  value.setlong(0);
  ASSERT_TRUE(attribute(w, kOptions, kAssign, &value, result));
  EXPECT_EQ(shown(), "000");
  uchar first = 0, second = 0, third = 0;
  bar->getDefaultOptions(first, second, third);
  const std::string defaults = std::to_string(first) + std::to_string(second) + std::to_string(third);
  ASSERT_NE(defaults, "000") << "the defaults must show something to be seen";
  value.setlong(kDefaultsBit);
  ASSERT_TRUE(attribute(w, kOptions, kAssign, &value, result));
  EXPECT_EQ(shown(), defaults);
  ASSERT_TRUE(attribute(w, kOptions, 0, nullptr, result));
  EXPECT_EQ(result.getlong(), kDefaultsBit) << "the three bits cleared";
}

TEST_F(WindowCommands, FieldStatesByNameListAndNumber) {
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  // Outside enter data every entry field is read-only anyway.
  w->setedenabled(1);
  method(win, 0, "$hide", "hide fields fa,fb\nset #S1 to concat(#F)");
  method(win, 0, "$again", "hide fields fa\nset #S1 to concat(#F)");
  run("do $root.$windows.w1.$hide()");
  EXPECT_TRUE(w->fldfromnum(kFa)->udInvisible());
  EXPECT_TRUE(w->fldfromnum(kFb)->udInvisible());
  EXPECT_EQ(log(), "1");
  // Hiding what is hidden changes nothing and leaves the flag false.
  run("do $root.$windows.w1.$again()");
  EXPECT_EQ(log(), "0");
  // An instance name and a field number; the test commands.
  vars v = run("show fields w1.1\ntest field visible w1.fa\nset s to concat(#F)\ntest field visible w1.fb\nset s to concat(s,#F)");
  EXPECT_EQ(v.s, "10");
  v = run("disable fields w1.inner\ntest field enabled w1.inner\nset s to concat(#F)");
  EXPECT_EQ(v.s, "0");
  EXPECT_TRUE(w->fldfromnum(kInner)->isReadOnly());
  run("enable fields w1.inner");
  EXPECT_FALSE(w->fldfromnum(kInner)->isReadOnly());
  // A name that gives no field is an error.
  EXPECT_EQ(errof("hide fields w1.nosuch"), 25141);
}

// The commands set and test a field's own state: a field inside a hidden
// one is hidden with it but not by itself, so hiding it then is a change,
// and it stays hidden when the one around it shows again.
TEST_F(WindowCommands, TheCommandsSetAndTestAFieldsOwnState) {
  tqfld* const inner = boxedinner();
  ASSERT_NE(inner, nullptr);
  tqfld* const box = inner->parent();
  vars v = run(
      "hide fields w1.box\ntest field visible w1.inner\nset s to concat(#F)\n"
      "hide fields w1.inner\nset s to concat(s,#F)\nshow fields w1.box\nset s to concat(s,#F)\n"
      "test field visible w1.inner\nset s to concat(s,#F)");
  EXPECT_EQ(v.s, "1110");
  EXPECT_NE(inner->state(4) & tqfld::kState4UserInvisible, 0);
  EXPECT_FALSE(box->udInvisible());
  EXPECT_TRUE(inner->udInvisible());
  EXPECT_FALSE(inner->isVisible(0));
}

// A reversible block puts back a field's own state, also inside a hidden
// one: a field hidden by itself and shown in the block is hidden by itself
// again after it, and stays hidden when the one around it shows.
TEST_F(WindowCommands, AReversibleBlockPutsBackAFieldsOwnStateInsideAHiddenOne) {
  const std::string range = "show field range " + std::to_string(kInner) + " to " + std::to_string(kInner);
  const char* const shows[] = {"show fields inner", range.c_str()};
  tqfld* const inner = boxedinner();
  ASSERT_NE(inner, nullptr);
  tqfld* const box = inner->parent();
  for (const char* show : shows) {
    SCOPED_TRACE(show);
    // Each case its own methods: a second of the same name is never found.
    const std::string rev = "$rev" + std::to_string(show == shows[0]), plain = "$show" + rev.substr(4);
    method(win, 0, rev.c_str(), std::string("undoable block\n") + show + "\nend undoable block");
    method(win, 0, plain.c_str(), show);
    run("hide fields w1.inner\nhide fields w1.box");
    EXPECT_EQ(errof("do $root.$windows.w1." + rev + "()"), 0);
    EXPECT_NE(inner->state(4) & tqfld::kState4UserInvisible, 0) << "hidden by itself again";
    run("show fields w1.box");
    EXPECT_FALSE(box->udInvisible());
    EXPECT_TRUE(inner->udInvisible());
    // Without the block the same command shows it: the block put it back.
    run("hide fields w1.box\ndo $root.$windows.w1." + plain + "()");
    EXPECT_EQ(inner->state(4) & tqfld::kState4UserInvisible, 0);
    run("show fields w1.box");
    EXPECT_FALSE(inner->udInvisible());
  }
}

// Only a name of digits alone is a field number: a name that starts
// with a digit is a name like any other.
TEST_F(WindowCommands, ANameThatStartsWithADigitIsAName) {
  constexpr short kFirst = 5;
  addfield(kFirst, "1st", nullptr, 0);
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  run("hide fields w1.1st");
  EXPECT_TRUE(w->fldfromnum(kFirst)->udInvisible());
  EXPECT_FALSE(w->fldfromnum(kFa)->udInvisible());
  run("hide fields w1.2");
  EXPECT_TRUE(w->fldfromnum(kFb)->udInvisible());
  EXPECT_EQ(errof("hide fields w1.3rd"), 25141);
}

// A field named by number or name alone is one of the current window:
// the window of the instance the location is in, with or without a method
// running, else the top window.
TEST_F(WindowCommands, ANameAloneIsAFieldOfTheLocationsWindow) {
  tqfWndopen *w1 = nullptr, *w2 = nullptr;
  opentwo(w1, w2);
  tqfWndopen* const top = tqfWndopen::udtop(nullptr, 0, 0);
  ASSERT_NE(top, nullptr);
  tqfWndopen* const other = top == w1 ? w2 : w1;
  locptype inOther;
  ASSERT_TRUE(other->fldfromnum(kFa)->getLocp(inOther, 1));
  ASSERT_EQ(inOther.seqn, nullptr);
  const struct {
    const locptype loc;
    tqfWndopen* window;
  } cases[] = {{inOther, other}, {locptype{}, top}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.window == top ? "no instance" : "the other window's instance");
    EXPECT_EQ(tqfWndopen::getwfldno(0, c.loc, str255("2", kCsetNative), 0, 0), c.window->fldfromnum(kFb));
    EXPECT_EQ(tqfWndopen::getwfldno(0, c.loc, str255("fa", kCsetNative), 0, 0), c.window->fldfromnum(kFa));
  }
}

TEST_F(WindowCommands, AListOfFieldNamesAndACaretAlone) {
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  vars v = run("do lst.$define(c)\ndo lst.$add('w1.fa')\ndo lst.$add('w1.box')\nhide fields ^lst\nset s to concat(#F)",
               {{"lst", kList}, {"c", kCharacter}});
  EXPECT_TRUE(w->fldfromnum(kFa)->udInvisible());
  EXPECT_TRUE(w->fldfromnum(kBox)->udInvisible());
  EXPECT_FALSE(w->fldfromnum(kFb)->udInvisible());
  // "^" alone is a name like any other: no field has it.
  EXPECT_EQ(errof("hide fields ^"), 25141);
}

// Each line of a "^" list is a command of its own: a line that names no
// field is passed over, where a name given directly is an error.
TEST_F(WindowCommands, AListLineNamingNoFieldIsPassedOver) {
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  vars v = run("do lst.$define(c)\ndo lst.$add('w1.nosuch')\ndo lst.$add('w1.fa')\nset s to 'not run'\n"
               "hide fields ^lst\nset s to concat(#F)",
               {{"lst", kList}, {"c", kCharacter}});
  EXPECT_EQ(v.s, "1");
  EXPECT_TRUE(w->fldfromnum(kFa)->udInvisible());
  EXPECT_EQ(errof("hide fields w1.nosuch,w1.fb"), 25141);
  EXPECT_FALSE(w->fldfromnum(kFb)->udInvisible()) << "a name that stops the command before the rest";
}

TEST_F(WindowCommands, AReversibleBlockPutsFieldStatesAndTheTitleBack) {
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  // Outside enter data every entry field is read-only anyway.
  w->setedenabled(1);
  method(win, 0, "$rev",
         "undoable block\nhide fields fa\nset window title {New}\ndisable field range 1 to 2\n"
         "end undoable block\nset #S1 to concat(pick($cinst.$objs.fa.$visible,'h','v'))");
  w->setwtitle(str255("\"Old\"", kCsetNative), 1);
  run("do $root.$windows.w1.$rev()");
  // Inside the method the field was hidden; after it, all is as before.
  EXPECT_EQ(log(), "h");
  EXPECT_FALSE(w->fldfromnum(kFa)->udInvisible());
  EXPECT_FALSE(w->fldfromnum(kFa)->isReadOnly());
  EXPECT_FALSE(w->fldfromnum(kFb)->isReadOnly());
  EXPECT_EQ(w->getwnd()->gettitle(), "Old");
}

// A window opened inside a reversible block closes when the block ends.
TEST_F(WindowCommands, AReversibleBlockClosesTheWindowItOpened) {
  ASSERT_NE(open("w1"), nullptr);
  method(win, 0, "$rev",
         "undoable block\nopen window Win/r1\nend undoable block\n"
         "test window open r1\nset #S1 to concat(#F)");
  run("do $root.$windows.w1.$rev()");
  EXPECT_EQ(log(), "1") << "open while the method runs";
  tqwnd::checkwclosed();
  EXPECT_EQ(window("r1"), nullptr);
  EXPECT_NE(window("w1"), nullptr) << "a window opened before the block stays";
}

TEST_F(WindowCommands, TheTitleIsTheCalculationsValue) {
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  method(win, 0, "$title", "set window title {Record [1+2]}\nset #S1 to concat(#F)");
  run("do $root.$windows.w1.$title()");
  EXPECT_EQ(log(), "1");
  EXPECT_EQ(w->getwnd()->gettitle(), "Record 3");
  str255 calc;
  w->getwtitle(calc);
  EXPECT_EQ(std::string(calc.view()), "Record [1+2]");
  run("close all windows");
  EXPECT_EQ(errof("set window title {x}"), 8121);
}

TEST_F(WindowCommands, ARangeCommandWithoutAWindowIsAnError) {
  EXPECT_EQ(errof("hide field range 1 to 2"), 8128);
  EXPECT_EQ(errof("show field data 1"), 8133);
}

// The window group, given a command number it does not serve, does
// nothing and stops nothing.
TEST_F(WindowCommands, ACommandTheWindowGroupDoesNotServeDoesNothing) {
  const sqchandler group = sqchandlerof(kSqcCloseAllWindows);
  run("open window Win/a");
  sqctype1 other(kSqcWaitForEntry);
  EXPECT_EQ(group(other, locptype{}, mainStack), 0);
  EXPECT_EQ(count(), 1);
}

TEST_F(WindowCommands, TheWindowsEventMethodTakesItsEvents) {
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  method(win, 0, "$evs", "on event 23\nset #S1 to 'handled'");
  method(win, 0, "$set", "set window event method $evs\nset #S1 to concat(#F)");
  run("do $root.$windows.w1.$set()");
  EXPECT_EQ(log(), "1");
  EXPECT_NE(w->geteventmethod().app, nullptr);
  method(win, 0, "$clear", "clear window event method");
  run("do $root.$windows.w1.$clear()");
  EXPECT_EQ(w->geteventmethod().app, nullptr);
}

TEST_F(WindowCommands, AFieldAddedToAnOpenWindowShowsAndIsFound) {
  boxtakesfields();
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  vars v = run("set n to $root.$windows.w1.$objs.$add(0,10,20,30,40).$ident\n"
               "set s to $root.$windows.w1.$objs.$add(0,50,20).$name");
  tqfld* added = w->fldfromnum(kInner + 1);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->kind(), tqfEdit::kKind);
  ASSERT_NE(w->fldfromnum(kInner + 2), nullptr);
  EXPECT_FALSE(v.s.empty());
  EXPECT_NE(w->findfieldbyname(str255(v.s.c_str(), kCsetNative)), nullptr);
  // The class is not changed.
  classholder c(fmtref{host.get(), win});
  EXPECT_EQ(c->getownfldcnt(), kInner);
  // A background object's type, or a component's, adds nothing.
  v = run("set n to isnull($root.$windows.w1.$objs.$add(64,1,1,1,1))\nset s to concat(isnull($root.$windows.w1.$objs.$add(14)))");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.s, "1");
  // Inside a container field: its group.
  v = run("set n to isnull($root.$windows.w1.$objs.box.$objs.$add(0,1,1,10,10))");
  EXPECT_EQ(v.n, 0);
  tqfld* inside = w->fldfromnum(kInner + 3);
  ASSERT_NE(inside, nullptr);
  EXPECT_EQ(inside->parent(), w->fldfromnum(kBox));
  // An entry field holds no fields: it refuses one, and no field is made.
  const int32_t ident = w->lastident();
  v = run("set n to isnull($root.$windows.w1.$objs.fa.$objs.$add(0,1,1,10,10))");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(w->fldfromnum(kInner + 4), nullptr);
  EXPECT_EQ(w->fldfromnum(kFa)->firstchild(), nullptr);
  EXPECT_EQ(w->lastident(), ident);
}

// The add methods of an open window's objects group can run and say what
// they add into: in the window the window's texts; in a field that is no
// container of the kinds that describe their adds, the groups' common ones.
TEST_F(WindowCommands, AnOpenWindowsAddMethodsDescribeThemselves) {
  ASSERT_NE(open("w1"), nullptr);
  const std::string objs = "$root.$windows.w1.$objs";
  const struct {
    const char* method;
    char character;
    short op;
  } adds[] = {{"$add", ',', groupops::kOpAdd},
              {"$addbefore", '-', groupops::kOpAddBefore},
              {"$addafter", '.', groupops::kOpAddAfter}};
  for (const auto& m : adds) {
    SCOPED_TRACE(m.method);
    str255 text;
    attnums::getdescstr(wrorder::insertdescrno(255, m.character, true, false), text);
    ASSERT_FALSE(text.empty());
    // The text as far as the fixture's character variable holds it.
    const std::string said = run("set s to " + objs + "." + m.method + ".$desc").s;
    ASSERT_GT(said.size(), 20u);
    EXPECT_EQ(said, std::string(text.view()).substr(0, said.size()));
    EXPECT_EQ(run("set n to " + objs + "." + m.method + ".$cando").n, 1);
    // In the box: the method's common description, not the window's text.
    str255 common;
    attnums::getanumdesc(m.op, common);
    ASSERT_NE(common.view(), text.view());
    const std::string inBox = run("set s to " + objs + ".box.$objs." + m.method + ".$desc").s;
    ASSERT_FALSE(inBox.empty());
    EXPECT_EQ(inBox, std::string(common.view()).substr(0, inBox.size()));
  }
}

// Once windows have closed by a command, the current field is checked
// again: the window left on top has its field current, not one of a
// window that has gone.
TEST_F(WindowCommands, ClosingWindowsChecksTheCurrentFieldAfterwards) {
  const short m = instfmt(fmtref{host.get(), worker}).getscnt(0);
  method(worker, 0, "$closing", "close window w2");
  run("open window Win/w1\nopen window Win/w2");
  tqfWndopen* w1 = window("w1");
  ASSERT_NE(w1, nullptr);
  ASSERT_NE(tqfld::smCurField, nullptr);
  EXPECT_EQ(tqfld::smCurField->getWrfmtField(), static_cast<tqwfld*>(window("w2")));
  auto* running = new tqcSeqn(task, fmtref{host.get(), worker}, 0, 0, m);
  mainStack->push(running);
  int32_t code = 0;
  str255 error;
  mainStack->exec1(nullptr, nullptr, code, error);
  EXPECT_EQ(window("w2"), nullptr);
  ASSERT_NE(tqfld::smCurField, nullptr);
  EXPECT_EQ(tqfld::smCurField->getWrfmtField(), static_cast<tqwfld*>(w1));
  EXPECT_TRUE(mainStack->empty());
}

// A method queues its window events behind what the stack holds: 408
// brings the named window to the front, 398 closes it (one behind has no
// field to leave first); a name no window has, or one that fails to be
// worked out, queues nothing for a window.
TEST_F(WindowCommands, AMethodQueuesAWindowToTheFrontOrItsClose) {
  auto runstack = [] {
    int32_t code = 0;
    str255 text;
    while (!mainStack->empty()) mainStack->exec1(nullptr, nullptr, code, text);
  };
  run("open window Win/back\nopen window Win/front");
  ASSERT_NE(window("back"), nullptr);
  ASSERT_NE(window("front"), nullptr);
  ASSERT_EQ(tqwnd::topWindow(), window("front")->getwnd());
  run("window 408 back");
  EXPECT_EQ(tqwnd::topWindow(), window("front")->getwnd()) << "only queued";
  runstack();
  EXPECT_EQ(tqwnd::topWindow(), window("back")->getwnd());
  run("window 398 front");
  EXPECT_NE(window("front"), nullptr) << "only queued";
  runstack();
  EXPECT_EQ(window("front"), nullptr);
  run("window 398 nosuch");
  runstack();
  EXPECT_NE(window("back"), nullptr);
  // A name whose calculation fails closes no window, the current field's
  // neither.
  tqfld::smCurField = window("back")->fldfromnum(kFa);
  ASSERT_NE(tqfld::smCurField, nullptr);
  run("window 398 [4/0]");
  runstack();
  EXPECT_NE(window("back"), nullptr);
  EXPECT_EQ(count(), 1);
}

// The next action after the current event is the completion code the
// method leaves in the enter-data variables: tab, back tab, accept,
// cancel, a field of a window (1000 + its number, with that window), back
// to what the event began with, and a selection of the whole text of the
// current entry field while the window takes data.
TEST_F(WindowCommands, TheNextActionIsTheCompletionCodeOfTheEvent) {
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  auto* held = new tqcEdvars;
  held->vars.startcode = 9;
  mainStack->push(held);
  edvarstype& vars = held->vars;
  const struct {
    const char* text;
    int32_t code;
  } cases[] = {{"then tab", 4}, {"then back tab", 5}, {"then accept", 6}, {"then cancel", 7}, {"then restore", 9}};
  for (const auto& c : cases) {
    vars.evcode = 1;
    run(c.text);
    EXPECT_EQ(vars.evcode, c.code) << c.text;
  }
  tqfld* fb = w->fldfromnum(kFb);
  ASSERT_NE(fb, nullptr);
  run("then go to field 2");
  EXPECT_EQ(vars.evcode, 1000 + fb->udnumber());
  EXPECT_EQ(vars.target, static_cast<tqfWrfmt*>(w));
  run("then restore");
  EXPECT_EQ(vars.target, nullptr) << "the window the event began with";
  // A menu line of the library's stands for no command of its own.
  vars.evcode = 1;
  EXPECT_EQ(errof("then menu line 5"), 8179);
  EXPECT_EQ(vars.evcode, 1);
  // A built-in menu's line by its place stands for the command it carries;
  // a place with no line is refused.
  fmtref builtin;
  str255 menuname;
  ASSERT_TRUE(nextmenuname(nullptr, builtin, &menuname, 0, 0));
  str255 linetext;
  short id = 0;
  ASSERT_TRUE(getmenulinetext(builtin, 1, linetext, id));
  ASSERT_GT(id, 11000);
  const std::string menu(menuname.view());
  EXPECT_EQ(errof("then menu line " + menu + "/1"), 0);
  EXPECT_EQ(vars.evcode, id);
  vars.evcode = 1;
  EXPECT_EQ(errof("then menu line " + menu + "/999"), 8179);
  EXPECT_EQ(vars.evcode, 1);
  EXPECT_NE(errof("then menu line *nosuchmenu/1"), 0);

  auto* edit = dynamic_cast<tqfEdit*>(w->fldfromnum(kFa));
  ASSERT_NE(edit, nullptr);
  edit->setdatatext("abcdef", 0);
  edit->setSelection(1, 1);
  w->setcurfield(edit);
  run("then select text");
  EXPECT_EQ(edit->sellast(), 1) << "not while the window takes no data";
  w->setedmode(kEdmodeEnter, 0, 1);
  run("then select all text");
  EXPECT_EQ(vars.evcode, 1);
  EXPECT_EQ(edit->selfirst(), 0);
  EXPECT_EQ(edit->sellast(), 6);
  mainStack->unlink(held);
  delete held;
  // With no record of the event the text is selected all the same.
  edit->setSelection(1, 1);
  run("then select text");
  EXPECT_EQ(edit->selfirst(), 0);
  EXPECT_EQ(edit->sellast(), 6);
  w->setedmode(kEdmodeOff, 0, 1);
  // With none on the stack the code goes into the runtime's own record;
  // without that either, nothing is kept and nothing fails.
  struct lender : rtservice {
    edvarstype own;
    edvarstype* ownedvars() override { return &own; }
  } runtime;
  rtservice* const before = setrtservice(&runtime);
  run("then tab");
  EXPECT_EQ(runtime.own.evcode, 4);
  run("then go to field 2");
  EXPECT_EQ(runtime.own.evcode, 1000 + fb->udnumber());
  EXPECT_EQ(runtime.own.target, static_cast<tqfWrfmt*>(w));
  setrtservice(nullptr);
  EXPECT_EQ(errof("then accept"), 0);
  setrtservice(before);
}

}  // namespace

namespace {

std::string shows(tqfWndopen* w, short n) {
  auto* edit = dynamic_cast<tqfEdit*>(w->fldfromnum(n));
  return edit != nullptr ? edit->gettext() : "?";
}

// 222 shows anew the fields of a variable in every window (option 1: the
// method's top window alone); fields of another variable keep what they
// showed, and names of variables of two kinds are an error.
TEST_F(WindowCommands, RedrawingAVariablesListFieldsShowsOnlyItsFields) {
  method(win, 0, "$set", "set v to 7\nset w to 7");
  method(win, 0, "$all", "set v to 8\nredraw lists v to v");
  method(win, 0, "$top", "redraw lists v to v (all fields)");
  method(win, 0, "$two", "redraw lists v to #S1");
  tqfWndopen *w1 = nullptr, *w2 = nullptr;
  ASSERT_NO_FATAL_FAILURE(opentwo(w1, w2));
  const std::string before = shows(w1, kFa);
  run("do $root.$windows.w1.$set()");
  ASSERT_EQ(shows(w1, kFa), before) << "setting the variable alone shows nothing";
  run("do $root.$windows.w1.$top()");
  EXPECT_EQ(shows(w1, kFa), "7");
  EXPECT_EQ(shows(w1, kInner), "7");
  EXPECT_EQ(shows(w1, kFb), before);
  EXPECT_EQ(shows(w2, kFa), before);
  run("do $root.$windows.w2.$all()");
  EXPECT_EQ(shows(w1, kFa), "8") << "a window other than the method's";
  EXPECT_EQ(shows(w2, kFa), "8");
  EXPECT_EQ(shows(w2, kInner), "8");
  EXPECT_EQ(shows(w2, kFb), before);
  // A range of the class's variables, from the first name's to the second's.
  method(win, 0, "$range", "redraw lists v to w");
  run("do $root.$windows.w1.$range()");
  EXPECT_EQ(shows(w1, kFb), "7");
  EXPECT_EQ(errof("do $root.$windows.w1.$two()"), 8125);
}

// 220 shows anew every field of the top window instance (the method's
// own), and with option 1 those of every window instance.
TEST_F(WindowCommands, RedrawingTheWindowsShowsTheTopOneOrAll) {
  tqfWndopen *w1 = nullptr, *w2 = nullptr;
  ASSERT_NO_FATAL_FAILURE(opentwo(w1, w2));
  const struct {
    const char* command;
    bool both;
  } cases[] = {{"redraw windows", false}, {"redraw windows (all fields)", true}};
  int value = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const std::string before = shows(w2, kFa);
    // A value no field showed before.
    const std::string now = std::to_string(++value);
    const std::string name = "$redraw" + now;
    method(win, 0, name.c_str(), "set v to " + now + "\n" + c.command);
    run("do $root.$windows.w1." + name + "()");
    EXPECT_EQ(shows(w1, kFa), now) << "the method's own window";
    EXPECT_EQ(shows(w2, kFa), c.both ? now : before);
  }
}

// 458 shows anew the fields and windows it names. A field's window draws
// what is pending at once; a window waits to be drawn until the method
// next waits, unless the refresh option draws it before the method goes on.
TEST_F(WindowCommands, RedrawingFieldsWithRefreshDrawsTheirWindowAtOnce) {
  tqfWndopen *w1 = nullptr, *w2 = nullptr;
  ASSERT_NO_FATAL_FAILURE(opentwo(w1, w2));
  const struct {
    const char* command;
    bool drawn;
  } cases[] = {{"redraw fields fa", true},          {"redraw fields w1", false},
               {"redraw fields (refresh) w1", true}, {"redraw fields (refresh) fa,w1", true},
               {"redraw fields", false},             {"redraw fields (refresh)", true}};
  int value = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const std::string now = std::to_string(++value);
    const std::string name = "$draw" + now;
    method(win, 0, name.c_str(), "set v to " + now + "\n" + c.command + "\nset #S1 to concat(#F)");
    WNDinvalidateRect(w1->hwnd(), nullptr);
    run("do $root.$windows.w1." + name + "()");
    EXPECT_EQ(shows(w1, kFa), now);
    EXPECT_EQ(log(), "1");
    EXPECT_EQ(w1->getwnd()->window()->updatepending(), !c.drawn);
  }
}

// The range commands take the fields their operands give: no operand at
// all leaves every field as it was, 0 is the first field, a number the
// field of that number, a reference to a variable the field that shows it
// (none shows the variable u: all stays as it was), and a reference to a
// field that field; the second operand ends the range the same way, and
// given alone it ends a range from the first field.
TEST_F(WindowCommands, ARangeCommandTakesTheFieldItsOperandGives) {
  addvar(host.get(), win, 121, "u", kNumber);
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  w->setedenabled(1);
  fldfnxn shownbyfb;
  ASSERT_TRUE(w->fldfromnum(kFb)->udGetFnXn(shownbyfb));
  const locptype at = shownbyfb.loc;
  // The variable declared after w.
  fldfnxn shownbynone = shownbyfb;
  shownbynone.xn = static_cast<short>(shownbyfb.xn + 1);
  // The field fb itself, by notation.
  fldfnxn fieldfb;
  const str255 path("$root.$windows.w1.$objs.fb", kCsetNative);
  int32_t errpos = 0, errlen = 0;
  ASSERT_EQ(fieldfb.setfromname(at, path.cset(), path.chars(), path.len(), errpos, errlen, 0), 0);
  enum class form { none, zero, number, reference, unshown, field, range, secondonly };
  const struct {
    form given;
    bool fa, fb;  // the fields acted on
  } forms[] = {{form::none, false, false},     {form::zero, true, false},   {form::number, false, true},
               {form::reference, false, true}, {form::unshown, false, false}, {form::field, false, true},
               {form::range, true, true},      {form::secondonly, true, true}};
  const uint16_t commands[] = {kSqcShowFieldData, kSqcHideFieldRange, kSqcShowFieldRange, kSqcDisableFieldRange,
                               kSqcEnableFieldRange};
  // What the command changes in a field, and how the field starts.
  auto reads = [&](uint16_t op, short n) -> std::string {
    tqfld* f = w->fldfromnum(n);
    if (op == kSqcShowFieldData) return shows(w, n);
    return op == kSqcHideFieldRange || op == kSqcShowFieldRange ? (f->udInvisible() ? "hidden" : "shown")
                                                                : (f->udReadOnly() ? "disabled" : "enabled");
  };
  int value = 0;
  for (const uint16_t op : commands)
    for (const auto& c : forms) {
      SCOPED_TRACE(testing::Message() << "command " << op << ", form " << static_cast<int>(c.given));
      const std::string now = std::to_string(++value);
      const std::string name = "$put" + now;
      method(win, 0, name.c_str(), "set v to " + now + "\nset w to " + now);
      run("do $root.$windows.w1." + name + "()");
      for (const short n : {kFa, kFb}) {
        tqfld* f = w->fldfromnum(n);
        f->state(4) &= static_cast<uchar>(~(tqfld::kState4UserInvisible | tqfld::kState4UserReadOnly));
        if (op == kSqcShowFieldRange) f->state(4) |= tqfld::kState4UserInvisible;
        if (op == kSqcEnableFieldRange) f->state(4) |= tqfld::kState4UserReadOnly;
      }
      const std::string before[] = {reads(op, kFa), reads(op, kFb)};
      sqctype1 line(op);
      if (c.given == form::zero) line.setsqfd(0);
      if (c.given == form::number) line.setsqfd(kFb);
      if (c.given == form::reference) line.setsqfd(at, shownbyfb);
      if (c.given == form::unshown) line.setsqfd(at, shownbynone);
      if (c.given == form::field) line.setsqfd(at, fieldfb);
      if (c.given == form::range) {
        line.setsqfd(kFa);
        line.setsqfd2(at, shownbyfb);
      }
      if (c.given == form::secondonly) line.setsqfd2(kFb);
      threadGMvars::current().flag = 0;
      EXPECT_EQ(sqchandlerof(op)(line, at, mainStack), 0);
      EXPECT_EQ(reads(op, kFa) != before[0], c.fa) << "field fa";
      EXPECT_EQ(reads(op, kFb) != before[1], c.fb) << "field fb";
      if (op != kSqcShowFieldData) {
        EXPECT_EQ(threadGMvars::current().flag, c.fa || c.fb ? 1 : 0);
      }
    }
  // Typed lines store the operands they write, and no others: none leaves
  // all as it was, 0 is the first field, a number alone that field, and a
  // second operand alone ends a range from the first field.
  const struct {
    const char* operands;
    bool fa, fb;  // hidden
  } typed[] = {{"", false, false}, {" 0", true, false}, {" 2", false, true}, {" to 2", true, true}};
  for (const auto& t : typed) {
    SCOPED_TRACE(t.operands);
    run("show field range 1 to 2");
    const std::string name = "$typed" + std::to_string(++value);
    method(win, 0, name.c_str(), std::string("hide field range") + t.operands);
    run("do $root.$windows.w1." + name + "()");
    EXPECT_EQ(w->fldfromnum(kFa)->udInvisible(), t.fa);
    EXPECT_EQ(w->fldfromnum(kFb)->udInvisible(), t.fb);
  }
}

// 223 shows anew the list fields of the current list (option 2: of every
// list), and after each the fields that show its current line; option 3
// redraws the list fields alone.
TEST_F(WindowCommands, RedrawingListFieldsShowsTheFieldsOfTheirCurrentLine) {
  enum : short { kList1 = 5, kLine1 = 6, kList2 = 7, kLine2 = 8 };
  addlistandline(kList1, "list1", "l1", kLine1, "line1", "v");
  addlistandline(kList2, "list2", "l2", kLine2, "line2", "w");
  const struct {
    const char* command;
    bool line1, line2;
  } cases[] = {
      {"redraw list fields (full redraw)", false, false},
      {"redraw list fields", true, false},
      {"redraw list fields (all lists)", true, true},
  };
  int value = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    // A value no field showed before.
    const std::string now = std::to_string(++value);
    const std::string name = "$redraw" + now;
    method(win, 0, name.c_str(), "set v to " + now + "\nset w to " + now + "\nuse list l1\n" + c.command);
    tqfWndopen* w = open("w1");
    ASSERT_NE(w, nullptr);
    const std::string before = shows(w, kLine1);
    run("do $root.$windows.w1." + name + "()");
    EXPECT_EQ(shows(w, kLine1), c.line1 ? now : before);
    EXPECT_EQ(shows(w, kLine2), c.line2 ? now : before);
    EXPECT_EQ(shows(w, kFa), before) << "a field that shows no list's line";
    run("close window w1");
  }
}

// A field that shows a list's current line reads its data names from
// that line of the list field before it while it takes its data; a field
// without the flag reads the variable itself.
TEST_F(WindowCommands, AFieldOfAListsLineShowsTheListsCurrentLine) {
  enum : short { kList1 = 5, kLine1 = 6 };
  addlistandline(kList1, "list1", "l1", kLine1, "line1", "v");
  method(win, 0, "$fill",
         "do l1.$define(v)\ndo l1.$add(11)\ndo l1.$add(22)\nset v to 5\nset l1.$line to 2\nredraw lists v to v");
  method(win, 0, "$first", "set l1.$line to 1\nredraw list fields (all lists)");
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  run("do $root.$windows.w1.$fill()");
  EXPECT_EQ(shows(w, kFa), "5");
  EXPECT_EQ(shows(w, kLine1), "22");
  run("do $root.$windows.w1.$first()");
  EXPECT_EQ(shows(w, kLine1), "11");
  EXPECT_EQ(shows(w, kFa), "5");
}

}  // namespace

namespace {

// The old-style handling of a field's event: a click fills the enter-data
// variables when the field takes it or the click ends the wait; in
// enter-data mode for a find a field that does not take it is passed
// over.
TEST_F(WindowCommands, AnOldStyleEventFillsTheVariablesWhenTheFieldTakesIt) {
  constexpr int32_t kClickEvent = 5, kOldKindClick = 4;
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  tqfld* fa = w->fldfromnum(kFa);
  ASSERT_NE(fa, nullptr);
  const struct {
    edmodetype mode;
    bool readOnly, filled;
  } cases[] = {{kEdmodeOff, false, true}, {kEdmodeOff, true, true}, {kEdmodeFind, false, false},
               {kEdmodeFind, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " read-only " << c.readOnly);
    w->setedmode(c.mode, 0, 1);
    fa->setReadOnly(c.readOnly);
    edvarstype vars;
    tqcFld click(kClickEvent, fa, nullptr, 0);
    uchar handled = 0;
    EXPECT_EQ(w->oldedwc(fa, click, vars, handled), c.filled);
    EXPECT_EQ(handled, 1);
    if (!c.filled) continue;
    EXPECT_EQ(vars.evkind, kOldKindClick);
    EXPECT_EQ(vars.evcode, 1);
    EXPECT_EQ(vars.fieldno, fa->udnumber());
    EXPECT_EQ(vars.target, static_cast<tqfWrfmt*>(w));
    EXPECT_EQ(vars.startcode, 1) << "the event began";
    EXPECT_EQ(edvarstype::HashEfldEdvars, &vars);
    ASSERT_NE(vars.command(), nullptr);
    EXPECT_EQ(static_cast<tqcFld*>(vars.command())->fccode, kClickEvent) << "a copy of the event";
  }
  fa->setReadOnly(false);
  w->setedmode(kEdmodeOff, 0, 1);
  // A key event of the old codes 28 and 29 keeps its key for #128 and #129.
  constexpr int32_t kKeyEvents[] = {35, 36};
  for (const int32_t code : kKeyEvents) {
    SCOPED_TRACE(testing::Message() << "event " << code);
    tqcFld press(code, fa, nullptr, 0);
    press.key.character = 'q';
    edvarstype vars;
    uchar handled = 0;
    ASSERT_TRUE(w->oldedwc(fa, press, vars, handled));
    EXPECT_EQ(vars.key.character, 'q');
  }
  // The top window reports its own field numbers; nothing else has any.
  EXPECT_EQ(tqfWrfmt::getedwcfldno(locptype{}, kFb, w), kFb);
  EXPECT_EQ(tqfWrfmt::getedwcfldno(locptype{}, kFb, nullptr), 0);
}

// With the library's option on, a code the field's method leaves in the
// enter-data variables replaces its event: the click goes no further.
TEST_F(WindowCommands, AnOldStyleMethodsNewCodeReplacesItsEvent) {
  constexpr int32_t kClickEvent = 5;
  method(win, kFa, "$event", "on event 5\nthen tab");
  for (const bool old : {false, true}) {
    SCOPED_TRACE(old ? "old style" : "new style");
    host->setoldedwcevents(old);
    tqfWndopen* w = open("w1");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(doFieldEdwc(kClickEvent, w->fldfromnum(kFa), nullptr), old ? 0 : 1);
    EXPECT_EQ(!gstack->empty(), old) << "the tab that follows";
    gstack->clear(nullptr, nullptr, 0, 0);
    run("close window w1");
  }
  host->setoldedwcevents(0);
}

// An old-style method that waits has its code acted on when it ends, not
// at the wait: the field it names after the wait becomes current. (The
// debugger holding the handler before its first line makes it wait.)
TEST_F(WindowCommands, AnOldStyleMethodThatWaitsHasItsNewCodeActedOnAtItsEnd) {
  constexpr int32_t kClickEvent = 5;
  method(win, kFa, "$event", "on event 5\nthen go to field 2");
  host->setoldedwcevents(1);
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  tqfld* fa = w->fldfromnum(kFa);
  tqfld* fb = w->fldfromnum(kFb);
  ASSERT_NE(fb, nullptr);
  w->setcurfield(fa);
  gDebuggerStopped = 1;
  doFieldEdwc(kClickEvent, fa, nullptr);
  gDebuggerStopped = 0;
  ASSERT_FALSE(mainStack->empty()) << "the method waits";
  int32_t code = 0;
  str255 text;
  mainStack->exec1(nullptr, nullptr, code, text);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(mainStack->empty());
  EXPECT_EQ(w->getcurfield(), fb);
  run("close window w1");
  host->setoldedwcevents(0);
}

}  // namespace

namespace {

// A window class whose field kSub is a subwindow showing the class Inner,
// whose field 1 is "shows".
class SubwindowCommands : public WindowCommands {
 protected:
  static constexpr short kSub = 5;
  void SetUp() override {
    WindowCommands::SetUp();
    ASSERT_EQ(classdir(host.get()).insert(str255("Inner", kCsetNative), kFmtWindow, inner), 0);
    addfield(1, "shows", nullptr, 0, inner);
    addsubwindow(kSub, "sub", "\"Inner\"");
  }
  // Opens w1; the field "shows" of its subwindow (null when missing).
  tqfld* openshows() {
    tqfWndopen* w = open("w1");
    auto* sub = w != nullptr ? dynamic_cast<tqfWrfmt*>(w->fldfromnum(kSub)) : nullptr;
    return sub != nullptr ? sub->fldfromnum(1) : nullptr;
  }
  int32_t inner = 0;
};

// A current field inside a subwindow is in the window: a mode set with the
// focus moves the current field to the window's focus field.
TEST_F(SubwindowCommands, TheModeMovesACurrentFieldOutOfASubwindowOfTheWindow) {
  tqfld* shows = openshows();
  ASSERT_NE(shows, nullptr);
  tqfWndopen* w = window("w1");
  tqfld::setCurField(shows);
  ASSERT_EQ(tqfld::smCurField, shows);
  w->setedmode(kEdmodeEnter, 1, 1);
  ASSERT_NE(w->getcurfield(), shows);
  EXPECT_EQ(tqfld::smCurField, w->getcurfield());
}

// A window's default and cancel buttons inside a subwindow lose their
// roles in the subwindow too when the window's mode changes, even when the
// subwindow is hidden and so hears nothing of the mode: the buttons active
// in the new mode take them afresh.
TEST_F(SubwindowCommands, TheModeTakesTheButtonRolesFromTheSubwindowThatOwnsThem) {
  enum : short { kOK = 2, kCancel = 3 };
  addfield(kOK, "ok", nullptr, 0, inner, kPushButtonType, 0, tqfUpush::kModeOK);
  addfield(kCancel, "cancel", nullptr, 0, inner, kPushButtonType, 0, tqfUpush::kModeCancel);
  ASSERT_NE(openshows(), nullptr);
  tqfWndopen* w = window("w1");
  auto* sub = dynamic_cast<tqfWrfmt*>(w->fldfromnum(kSub));
  ASSERT_NE(sub, nullptr);
  tqfld* const buttons[] = {sub->fldfromnum(kOK), sub->fldfromnum(kCancel)};
  for (const bool hidden : {false, true}) {
    if (hidden) sub->state(4) |= tqfld::kState4UserInvisible;
    for (const auto mode : {kEdmodeEnter, kEdmodeOff}) {
      SCOPED_TRACE(testing::Message() << (hidden ? "hidden" : "shown") << ", mode " << static_cast<int>(mode));
      for (uint32_t role = 1; role <= 2; ++role) {
        sub->setButton(buttons[role - 1], role);
        w->setButton(buttons[role - 1], role);
      }
      w->setedmode(mode, 0, 1);
      for (uint32_t role = 1; role <= 2; ++role) {
        EXPECT_EQ(sub->hasButton(buttons[role - 1]), 0) << "role " << role;
        EXPECT_EQ(w->hasButton(buttons[role - 1]), 0) << "role " << role;
      }
    }
  }
}

// From a method of the instance a subwindow shows, its own fields are the
// current window's: the field state commands reach them there, by name
// and by number in a range, and undo in a reversible block; the window's
// own field of that number is left alone. In the window's own method the
// range is the window's.
TEST_F(SubwindowCommands, FieldStatesReachTheFieldsOfTheSubwindowAMethodRunsIn) {
  const struct {
    const char *hide, *show;
  } cases[] = {{"hide fields shows", "show fields shows"}, {"hide field range 1", "show field range 1"}};
  tqfld* shows = openshows();
  ASSERT_NE(shows, nullptr);
  tqfld* fa = window("w1")->fldfromnum(kFa);
  ASSERT_NE(fa, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hide);
    storetext(host.get(), inner, 0, 0, "$hide", std::string(c.hide) + "\nset #S1 to concat(#F)");
    storetext(host.get(), inner, 0, 1, "$hideback", std::string("undoable block\n") + c.hide + "\nend undoable block");
    storetext(host.get(), inner, 0, 2, "$show", c.show);
    run("do $root.$windows.w1.$objs.sub.$hide()");
    EXPECT_TRUE(shows->udInvisible());
    EXPECT_FALSE(fa->udInvisible());
    EXPECT_EQ(log(), "1");
    run("do $root.$windows.w1.$objs.sub.$show()");
    ASSERT_FALSE(shows->udInvisible());
    run("do $root.$windows.w1.$objs.sub.$hideback()");
    EXPECT_FALSE(shows->udInvisible()) << "the block's end put it back";
  }
  storetext(host.get(), win, 0, 1, "$hide", "hide field range 1");
  run("do $root.$windows.w1.$hide()");
  EXPECT_TRUE(fa->udInvisible());
  EXPECT_FALSE(shows->udInvisible());
  run("close window w1");
}

// A subwindow's field named by notation is a field for these commands
// only in a method of the subwindow's own instance.
TEST_F(SubwindowCommands, ASubwindowsFieldByNotationOnlyFromInsideIt) {
  constexpr const char* kPath = "$root.$windows.w1.$objs.sub.$objs.shows";
  storetext(host.get(), inner, 0, 0, "$hide", std::string("hide fields ") + kPath + "\nset #S1 to concat(#F)");
  tqfld* shows = openshows();
  ASSERT_NE(shows, nullptr);
  EXPECT_EQ(errof(std::string("hide fields ") + kPath), 25141);
  EXPECT_FALSE(shows->udInvisible());
  run("do $root.$windows.w1.$objs.sub.$hide()");
  EXPECT_TRUE(shows->udInvisible());
  EXPECT_EQ(log(), "1");
  run("close window w1");
}

}  // namespace
