// Enter-data mode (the wait, its end, the windows' mode and focus), tabbing
// with its wrap-around events, re-focusing, the library option that hands a
// window's own events to its control method, and the fields' construct.

#include "engine/edmode.h"
#include "engine/stacks.h"
#include "engine/tqcfld.h"
#include "engine/tqcseqn.h"
#include "fields/rowpaint.h"
#include "fields/tqfpush.h"
#include "engine/notation/valpass.h"
#include "windows/edata.h"
#include "windows/tqiwndopen.h"
#include "windows/tests/windowsfx.h"

namespace {

using namespace windowstest;

constexpr int32_t kOK = 24;
constexpr int32_t kCancel = 25;

class EnterData : public fieldsfx {
 protected:
  // A method of the task class; its number.
  short taskmethod(const char* name, const std::string& text) {
    const short m = instfmt(fmtref{host.get(), worker}).getscnt(0);
    method(worker, 0, name, text);
    return m;
  }
  // Runs method m of the task on the main stack as far as it goes.
  void start(short m) {
    mainStack->push(new tqcSeqn(task, fmtref{host.get(), worker}, 0, 0, m));
    runstack();
  }
  static void runstack() {
    int32_t code = 0;
    str255 text;
    mainStack->exec1(nullptr, nullptr, code, text);
    EXPECT_EQ(code, 0);
  }
  // The field event code for field (null: the current one, or for OK and
  // Cancel the top window).
  static void send(int32_t code, tqfld* field = nullptr) {
    tqcFld event(code, field, nullptr, 0);
    EXPECT_EQ(fieldevents().send(event), 0) << code;
  }
  static bool waiting() { return tqcEdmode::topmost(mainStack) != nullptr; }
  void close(const char* name) {
    run(std::string("set n to $root.$windows.$remove($root.$windows.$findname('") + name + "'))");
  }
  // A method that waits for entry and then logs the flag.
  const std::string waitandlog = "wait for entry\nif flag true\nset #S1 to concat(#S1,'ok')\nelse\n"
                                 "set #S1 to concat(#S1,'no')\nend if";
};

// A method waiting for entry holds on the main stack, the window in enter
// data meanwhile; OK ends the wait with the flag true, Cancel with it false,
// and the window takes the stack's mode again.
TEST_F(EnterData, OKAndCancelEndTheWaitAndSetTheFlag) {
  const short m = taskmethod("$edit", waitandlog);
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->getedmode(), kEdmodeOff);
  for (const auto& [code, logged] : {std::pair{kOK, "ok"}, std::pair{kCancel, "no"}}) {
    log();
    start(m);
    ASSERT_TRUE(waiting()) << code;
    EXPECT_EQ(tqcEdmode::stackmode(), kEdmodeEnter);
    EXPECT_EQ(w->getedmode(), kEdmodeEnter);
    EXPECT_EQ(log(), "") << "the method waits";
    send(code);
    runstack();
    EXPECT_EQ(log(), logged) << code;
    EXPECT_FALSE(waiting());
    EXPECT_TRUE(mainStack->empty());
    EXPECT_EQ(w->getedmode(), kEdmodeOff) << "back to the stack's mode";
  }
  close("w1");
}

// An OK whose handler is held (the debugger stops it before its first line)
// ends the wait only once the handler has run; a handler that discards it
// keeps the wait.
TEST_F(EnterData, AHeldOKEndsTheWaitWhenItsHandlerIsDone) {
  const short m = taskmethod("$edit", waitandlog);
  for (bool discard : {false, true}) {
    storetext(host.get(), win, 0, 1, "$event",
              std::string("on event 24\nset #S1 to concat(#S1,'H')") +
                  (discard ? "\nend event handling (discard event)" : ""));
    tqfWndopen* w = open("w1");
    ASSERT_NE(w, nullptr);
    log();
    start(m);
    ASSERT_TRUE(waiting());
    gDebuggerStopped = 1;
    send(kOK);
    gDebuggerStopped = 0;
    EXPECT_TRUE(waiting()) << "the handler has not run";
    runstack();
    runstack();
    EXPECT_EQ(log(), discard ? "H" : "Hok") << discard;
    EXPECT_EQ(waiting(), discard);
    if (discard) {
      send(kCancel);
      runstack();
      EXPECT_EQ(log(), "no");
    }
    EXPECT_TRUE(mainStack->empty());
    close("w1");
  }
}

// Waiting for entry in the handler of a click whose action would be held
// (code 5): the click takes place first, and the wait begins after it.
TEST_F(EnterData, AHandlerThatWaitsForEntryLetsItsEventTakePlaceFirst) {
  method(win, kFa, "$event", "on event 5\nset #S1 to concat(#S1,'h')\n" + waitandlog);
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  log();
  EXPECT_EQ(doFieldEdwc(5, w->fldfromnum(kFa), nullptr), 1) << "the click's action is not held";
  EXPECT_FALSE(waiting()) << "the event first";
  runstack();
  ASSERT_TRUE(waiting());
  send(kOK);
  runstack();
  EXPECT_EQ(log(), "hok") << "the handler's first line ran once";
  EXPECT_TRUE(mainStack->empty());
  close("w1");
}

// A wait with a condition ends when the condition comes true, not by OK.
TEST_F(EnterData, AConditionEndsTheWaitAndOKDoesNot) {
  addvar(host.get(), worker, 121, "done", kNumber);
  const short m = taskmethod("$edit", "wait for entry with done=1\nset #S1 to concat(#S1,'end')");
  const short mark = taskmethod("$mark", "set done to 1");
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  log();
  start(m);
  ASSERT_TRUE(waiting());
  send(kOK);
  runstack();
  EXPECT_TRUE(waiting()) << "OK alone does not end it";
  EXPECT_EQ(log(), "");
  mainStack->push(new tqcSeqn(task, fmtref{host.get(), worker}, 0, 0, mark));
  runstack();
  runstack();
  EXPECT_FALSE(waiting());
  EXPECT_EQ(log(), "end");
  close("w1");
}

// A key queued before the wait reaches it as a key typed during it: the
// enter key ends it as OK, the escape key as Cancel.
TEST_F(EnterData, AQueuedEnterOrEscapeKeyEndsTheWaitAsOKOrCancel) {
  ASSERT_NE(open("w1"), nullptr);
  for (const auto& [key, logged] : {std::pair{"enter", "ok"}, std::pair{"escape", "no"}}) {
    const short m = taskmethod((std::string("$") + key).c_str(), std::string("queue ") + key + " key\n" + waitandlog);
    log();
    start(m);
    runstack();
    EXPECT_FALSE(waiting()) << key;
    EXPECT_EQ(log(), logged) << key;
    EXPECT_TRUE(mainStack->empty()) << key;
  }
  close("w1");
}

// Waiting for entry closes the minor windows first: the entry is for the
// windows that stay.
TEST_F(EnterData, WaitingForEntryClosesTheMinorWindows) {
  const short m = taskmethod("$edit", waitandlog);
  tqfWndopen* owner = open("w1");
  ASSERT_NE(owner, nullptr);
  tqfWndopen* minor = open("w2");
  ASSERT_NE(minor, nullptr);
  minor->getwnd()->setgrpfld(owner, 1);
  const auto isopen = [](const char* name) {
    return tqfWndopen::udfind(locptype{}, str255(name, kCsetNative), 0) != nullptr;
  };
  start(m);
  EXPECT_TRUE(waiting());
  EXPECT_FALSE(isopen("w2"));
  EXPECT_TRUE(isopen("w1"));
  close("w1");
  runstack();
  EXPECT_FALSE(waiting());
}

// Closing the last window instance during a wait without a condition ends
// it as Cancel would.
TEST_F(EnterData, TheLastWindowGoingEndsTheWaitAsCancel) {
  const short m = taskmethod("$edit", waitandlog);
  ASSERT_NE(open("w1"), nullptr);
  ASSERT_NE(open("w2"), nullptr);
  log();
  start(m);
  close("w2");
  runstack();
  EXPECT_TRUE(waiting()) << "a window is left to enter data into";
  close("w1");
  runstack();
  EXPECT_FALSE(waiting());
  EXPECT_EQ(log(), "no");
}

// With no display, a wait for entry that nothing left could end (the loop
// asks once nothing can bring work) is given up as by Cancel: the method
// goes on with the flag false, and the window stays open. Nothing waiting,
// nothing is given up.
TEST_F(EnterData, AWaitNothingCanEndIsGivenUpAsCancel) {
  const short m = taskmethod("$edit", waitandlog);
  ASSERT_NE(open("w1"), nullptr);
  log();
  start(m);
  ASSERT_TRUE(waiting());
  EXPECT_TRUE(giveupinputwait());
  runstack();
  EXPECT_FALSE(waiting());
  EXPECT_EQ(log(), "no");
  EXPECT_TRUE(mainStack->empty());
  EXPECT_FALSE(giveupinputwait());
  close("w1");
}

// The mode a window takes: the stack's for -2, its own when it decides its
// own state (0 while not enabled, else 1, or 2 for a prompted find). Asked
// whether it enters data, a window that does not decide its own state
// takes the stack's mode first (no wait: off).
TEST_F(EnterData, AWindowThatDecidesItsOwnStateTakesItsOwnMode) {
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  const struct {
    int fixed;  // -1: the window does not decide its own state
    edmodetype asked;
    edmodetype mode;
    uchar enabled;
  } cases[] = {
      {-1, kEdmodeEnter, kEdmodeEnter, 0}, {-1, kEdmodeStack, kEdmodeOff, 0}, {-1, kEdmodeFind, kEdmodeFind, 0},
      {0, kEdmodeEnter, kEdmodeOff, 0},    {0, kEdmodeFind, kEdmodeOff, 0},   {1, kEdmodeStack, kEdmodeEnter, 1},
      {1, kEdmodeOff, kEdmodeEnter, 1},    {1, kEdmodeFind, kEdmodeFind, 1},
  };
  for (const auto& c : cases) {
    if (c.fixed >= 0) w->setedenabled(static_cast<uchar>(c.fixed));
    w->setedmode(c.asked, 0, 1);
    EXPECT_EQ(w->getedmode(), c.mode) << c.fixed << "/" << c.asked;
    EXPECT_EQ(w->getedenabled(), c.enabled) << c.fixed << "/" << c.asked;
    if (c.fixed < 0) {
      EXPECT_EQ(w->getedmode(), kEdmodeOff);
    }
  }
  close("w1");
}

// Setting the mode gives the focus to the start field (field 1 without
// one), or the first field that takes a tab, or the window field itself;
// the same mode again changes nothing unless forced.
TEST_F(EnterData, TheModeGivesTheFocusToTheStartField) {
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  tqfld::setCurField(nullptr);
  EXPECT_EQ(tqcGnum(8001).run(), 0);
  ASSERT_EQ(tqfld::smCurField, w->fldfromnum(kFa));
  w->SetStartField(kFb);
  w->setedmode(kEdmodeEnter, 1, 0);
  EXPECT_EQ(w->getcurfield(), w->fldfromnum(kFb));
  EXPECT_EQ(tqfld::smCurField, w->fldfromnum(kFb)) << "the current field is in this window";
  tqfld::setCurField(w->fldfromnum(kFa));
  w->setedmode(kEdmodeEnter, 1, 0);
  EXPECT_EQ(tqfld::smCurField, w->fldfromnum(kFa)) << "the same mode: nothing happens";
  w->setedmode(kEdmodeEnter, 1, 1);
  EXPECT_EQ(tqfld::smCurField, w->fldfromnum(kFb)) << "forced";
  // The start field's own fields are asked first: box gives inner.
  w->SetStartField(kBox);
  w->setedmode(kEdmodeEnter, 1, 1);
  EXPECT_EQ(tqfld::smCurField, w->fldfromnum(kInner));
  // No field takes a tab: the window field itself.
  for (tqfld* f = nullptr; w->belowChild(f, 1, 0);) f->state(1) |= tqfld::kState1NotTabStop;
  w->setedmode(kEdmodeOff, 1, 0);
  EXPECT_EQ(w->getcurfield(), w);
  EXPECT_EQ(tqfld::smCurField, w);
  close("w1");
}

// A complex grid draws its rows in the window's mode: a new mode has every
// grid of the window draw again, one inside a container too; the same mode
// again, not forced, draws none.
TEST_F(EnterData, ANewModeHasTheComplexGridsDrawAgain) {
  struct grid : tqfld {
    using tqfld::tqfld;
    void inval(const qrect* r) override {
      ++invalidated;
      tqfld::inval(r);
    }
    int invalidated = 0;
  };
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  const auto make = [](tqfld* parent) {
    FMTcreateStruct create;
    create.kind = kFLDcomplexGridKind;
    create.parent = parent;
    return new grid(&create);
  };
  grid* top = make(w);
  grid* inner = make(w->fldfromnum(kBox));
  const struct {
    edmodetype mode;
    uchar force;
    int drawn;
  } steps[] = {{kEdmodeEnter, 0, 1}, {kEdmodeEnter, 0, 0}, {kEdmodeEnter, 1, 1}, {kEdmodeOff, 0, 1}};
  for (const auto& step : steps) {
    top->invalidated = inner->invalidated = 0;
    w->setedmode(step.mode, 0, step.force);
    EXPECT_EQ(top->invalidated, step.drawn) << step.mode << "/" << int(step.force);
    EXPECT_EQ(inner->invalidated, step.drawn) << step.mode << "/" << int(step.force);
  }
  close("w1");
}

// A wait of a prompted find: OK with nothing to find keeps it waiting (the
// message shows); Cancel ends it with the flag false.
TEST_F(EnterData, APromptedFindWithNothingToFindKeepsWaitingOnOK) {
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  auto* wait = new tqcEdata(kEdmodeFind, 0, w);
  mainStack->push(wait);
  w->setedmode(kEdmodeFind, 1, 0);
  EXPECT_EQ(w->getedmode(), kEdmodeFind);
  threadGMvars::current().flag = 1;
  send(kOK);
  EXPECT_FALSE(wait->isdone());
  EXPECT_EQ(wait->canexec(), 0);
  send(kCancel);
  EXPECT_TRUE(wait->isdone());
  EXPECT_EQ(threadGMvars::current().flag, 0);
  runstack();
  EXPECT_TRUE(mainStack->empty());
  EXPECT_EQ(w->getedmode(), kEdmodeOff);
  close("w1");
}

// Tab and back-tab move the current field in tab order, a container's
// fields in its place, each move after the current field's after event;
// past the ends the order starts again through the window field's 28 or
// 29, which run no method.
// A field whose after event is refused stays current.
TEST_F(EnterData, TabbingMovesThroughTheFieldsAndWrapsAtTheEnds) {
  method(win, 0, "$event", "on event 28,29\nset #S1 to concat(#S1,'W')");
  method(win, kFb, "$event",
         "on event 4\nset #S1 to concat(#S1,'b')\nif v=1\nend event handling (discard event)\nend if");
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  tqfld::setCurField(w->fldfromnum(kFa));
  log();
  const struct {
    int32_t code;
    short now;
    const char* logged;
  } steps[] = {
      {26, kFb, ""}, {26, kInner, "b"}, {26, kFa, ""}, {27, kInner, ""}, {27, kFb, ""}, {27, kFa, "b"},
  };
  for (const auto& t : steps) {
    send(t.code);
    EXPECT_EQ(tqfld::smCurField, w->fldfromnum(t.now)) << t.code << " to " << t.now;
    EXPECT_EQ(log(), t.logged) << t.code << " to " << t.now;
  }
  tqfld::setCurField(w->fldfromnum(kFb));
  run("set n to $root.$windows.w1.$setv(1)");
  send(26);
  EXPECT_EQ(tqfld::smCurField, w->fldfromnum(kFb)) << "the after event was refused";
  EXPECT_EQ(log(), "b");
  close("w1");
}

// Re-focusing (command number 8007): a current field whose window is not
// on top gets its after event; when it refuses, its window comes back to
// the front. A current field of the top window is left alone.
TEST_F(EnterData, ReFocusTellsAFieldBehindTheTopWindowThatItIsLeft) {
  method(win, kFa, "$event", "on event 4\nset #S1 to concat(#S1,'a')\nif v=1\nend event handling (discard event)\nend if");
  tqfWndopen* back = open("w1");
  ASSERT_NE(back, nullptr);
  tqfld::setCurField(back->fldfromnum(kFa));
  log();
  EXPECT_EQ(tqcGnum(8007).run(), 0);
  EXPECT_EQ(log(), "") << "its window is on top";
  tqfWndopen* front = open("w2");
  ASSERT_NE(front, nullptr);
  tqfld::setCurField(back->fldfromnum(kFa));
  log();
  EXPECT_EQ(tqcGnum(8007).run(), 0);
  EXPECT_EQ(log(), "a");
  EXPECT_EQ(tqwnd::topWindow(), front->getwnd()) << "the field let itself be left";
  ASSERT_NE(tqfld::smCurField, nullptr);
  EXPECT_EQ(tqfld::smCurField->getWrfmtField(), front) << "the current field follows the top window";
  tqfld::setCurField(back->fldfromnum(kFa));
  run("set n to $root.$windows.w1.$setv(1)");
  EXPECT_EQ(tqcGnum(8007).run(), 0);
  EXPECT_EQ(log(), "a");
  EXPECT_EQ(tqwnd::topWindow(), back->getwnd()) << "the field refused: its window comes back";
  close("w2");
  close("w1");
}

// A window without an event method hands its own events to its control
// method only when its library says so; with an event method that does not
// name the event, neither runs.
TEST_F(EnterData, TheLibraryOptionSendsAWindowsOwnEventsToItsControlMethod) {
  method(win, 0, "$fieldevents", "on event 10\nset #S1 to concat(#S1,'C')");
  for (long option : {0L, 1L}) {
    host->setprefflag(tqappfile::kItemEventsOption, static_cast<uchar>(option));
    tqfWndopen* w = open("w1");
    ASSERT_NE(w, nullptr);
    log();
    EXPECT_EQ(doFieldEdwc(kClick, w, nullptr), 1);
    EXPECT_EQ(log(), option ? "C" : "") << option;
    close("w1");
  }
  method(win, 0, "$event", "on event 23\nset #S1 to concat(#S1,'E')");
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  log();
  EXPECT_EQ(doFieldEdwc(kClick, w, nullptr), 1);
  EXPECT_EQ(log(), "") << "the event method is there";
  close("w1");
}

// Opening a window sends each field its construct message before the
// window's own, a container's fields before the container, the last made
// first; closing sends the window's destruct message, then the fields',
// a container before its fields, the first made first.
TEST_F(EnterData, FieldsAreConstructedBeforeTheWindowAndDestructedAfterIt) {
  method(win, 0, "$construct", "set #S1 to concat(#S1,'W')");
  method(win, 0, "$destruct", "set #S1 to concat(#S1,'w')");
  const struct {
    short field;
    const char* mark;
  } fields[] = {{kFa, "A"}, {kFb, "B"}, {kBox, "X"}, {kInner, "I"}};
  for (const auto& f : fields) {
    std::string lower(f.mark);
    lower[0] = static_cast<char>(lower[0] - 'A' + 'a');
    method(win, f.field, "$construct", std::string("set #S1 to concat(#S1,'") + f.mark + "')");
    method(win, f.field, "$destruct", "set #S1 to concat(#S1,'" + lower + "')");
  }
  log();
  ASSERT_NE(open("w1"), nullptr);
  EXPECT_EQ(log(), "IXBAW");
  close("w1");
  EXPECT_EQ(log(), "wabxi");
}

// The OK and Cancel buttons of a window are inactive until it enters data;
// then they hold the window's default and cancel roles, and a press of one
// clicks it (its click handler runs) and, after the click, ends the wait
// as OK or Cancel. A click its handler discards ends nothing. A press from
// the key queue shows on the button once more as the wait ends.
TEST_F(EnterData, PushButtonsEndTheWaitAfterTheirClick) {
  constexpr short kOKButton = 5;
  constexpr short kCancelButton = 6;
  constexpr int32_t kPress = 110;
  addfield(kOKButton, "okb", nullptr, 0, 0, kPushButtonType, 0, 1);
  addfield(kCancelButton, "cancelb", nullptr, 0, 0, kPushButtonType, 0, 2);
  const short m = taskmethod("$edit", waitandlog);
  struct row {
    short button;
    bool discard;
    bool queued;
    const char* logged;
    int32_t flashes;
  } rows[] = {
      {kOKButton, false, false, "cok", 1},
      {kCancelButton, false, false, "cno", 1},
      {kOKButton, false, true, "cok", 2},
      {kOKButton, true, false, "c", 1},
  };
  for (const row& r : rows) {
    for (short b : {kOKButton, kCancelButton})
      storetext(host.get(), win, b, 0, "$event",
                std::string("on event 5\nset #S1 to concat(#S1,'c')") +
                    (r.discard ? "\nend event handling (discard event)" : ""));
    tqfWndopen* w = open("w1");
    ASSERT_NE(w, nullptr);
    auto* ok = dynamic_cast<tqfUpush*>(w->fldfromnum(kOKButton));
    auto* cancel = dynamic_cast<tqfUpush*>(w->fldfromnum(kCancelButton));
    ASSERT_NE(ok, nullptr) << "a push button is made for the record";
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(ok->userButtonMode(), 1);
    EXPECT_TRUE(ok->isReadOnly()) << "no enter data yet";
    EXPECT_EQ(w->getButton(1), nullptr);
    log();
    start(m);
    ASSERT_TRUE(waiting());
    EXPECT_FALSE(ok->isReadOnly());
    EXPECT_FALSE(cancel->isReadOnly());
    EXPECT_EQ(w->getButton(1), ok);
    EXPECT_EQ(w->getButton(2), cancel);
    tqfUpush* pressed = r.button == kOKButton ? ok : cancel;
    qkey key = makekey();
    if (r.queued) key.setqueued();
    tqcFld event(kPress, pressed, &key, 0);
    EXPECT_EQ(fieldevents().send(event), 0);
    runstack();
    EXPECT_EQ(log(), r.logged) << r.button << " " << r.discard;
    EXPECT_EQ(pressed->flashes(), r.flashes) << r.button << " " << r.queued;
    EXPECT_EQ(waiting(), r.discard);
    if (r.discard) {
      send(kCancel);
      runstack();
      log();
    }
    EXPECT_TRUE(mainStack->empty());
    EXPECT_TRUE(ok->isReadOnly()) << "inactive again once the entry is over";
    EXPECT_EQ(w->getButton(1), nullptr);
    close("w1");
  }
}

// The window's enter-data state as its attribute: it follows the stack's
// mode until assigned; assigned, the window keeps its own state whatever
// the stack asks: disabled it does not enter data, enabled it does, also
// once the wait is over.
TEST_F(EnterData, TheEnterDataStateIsAnAttributeOfTheWindow) {
  const short m = taskmethod("$edit", waitandlog);
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  std::unique_ptr<tqitemref> item(tqiWndopen::make(w, nullptr, 0));
  ASSERT_NE(item, nullptr);
  // Asks the item: get (0), assign (9, with the value), can-assign (10).
  auto ask = [&](short op, int32_t value = 0) {
    fldval v;
    v.setlong(value);
    std::vector<fldval*> array{&v};
    const locptype loc;
    valpasstype vp(item.get(), loc, op == 9 ? reinterpret_cast<uchar*>(array.data()) : nullptr,
                   op == 9 ? -1 : valpasstype::kEmptyList);
    fldval result;
    EXPECT_TRUE(item->value1(wndinst::kAttEnterData, op, 0, vp, result)) << op;
    return result.getlong();
  };
  EXPECT_EQ(ask(0), 0);
  EXPECT_EQ(ask(10), 1);
  start(m);
  ASSERT_TRUE(waiting());
  EXPECT_EQ(ask(0), 1) << "the stack's mode";
  EXPECT_EQ(ask(9, 0), 1);
  EXPECT_EQ(w->getedmode(), kEdmodeOff) << "its own state while the stack waits";
  EXPECT_EQ(ask(0), 0);
  EXPECT_EQ(ask(9, 1), 1);
  EXPECT_EQ(w->getedmode(), kEdmodeEnter);
  EXPECT_EQ(ask(0), 1);
  send(kCancel);
  runstack();
  EXPECT_FALSE(waiting());
  EXPECT_EQ(w->getedmode(), kEdmodeEnter) << "enabled by its own state, it enters data without a wait";
  item.reset();
  close("w1");
}

// A click of the OK button whose handler is held (the debugger stops it
// before its first line) keeps its after-click step until the handler is
// done: then the OK follows and ends the wait, unless the handler
// discarded the click.
TEST_F(EnterData, AHeldClickOfTheOKButtonEndsTheWaitOnceItsHandlerIsDone) {
  constexpr short kOKButton = 5;
  addfield(kOKButton, "okb", nullptr, 0, 0, kPushButtonType, 0, 1);
  const short m = taskmethod("$edit", waitandlog);
  for (bool discard : {false, true}) {
    storetext(host.get(), win, kOKButton, 0, "$event",
              std::string("on event 5\nset #S1 to concat(#S1,'c')") +
                  (discard ? "\nend event handling (discard event)" : ""));
    tqfWndopen* w = open("w1");
    ASSERT_NE(w, nullptr);
    log();
    start(m);
    ASSERT_TRUE(waiting());
    gDebuggerStopped = 1;
    send(5, w->fldfromnum(kOKButton));
    gDebuggerStopped = 0;
    EXPECT_EQ(log(), "") << "the handler has not run";
    EXPECT_TRUE(waiting());
    runstack();
    runstack();
    EXPECT_EQ(log(), discard ? "c" : "cok") << discard;
    EXPECT_EQ(waiting(), discard);
    if (discard) {
      send(kCancel);
      runstack();
      EXPECT_EQ(log(), "no");
    }
    EXPECT_TRUE(mainStack->empty());
    close("w1");
  }
}

}  // namespace
