// Methods that send and pass on messages of instances, written as text: Do
// method lines naming an object of the running instance, the commands that
// pass the current message on (to the built-in behaviour, to another item,
// to the superclass level), the context items of a running method, and the
// error numbering a library may ask for.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/iface/gmvars.h"
#include "engine/method/sqcinfo.h"
#include "engine/method/sqctype.h"
#include "engine/notation/tqiunres.h"
#include "engine/notation/valpass.h"
#include "engine/stacks.h"
#include "engine/tests/methodtext.h"
#include "engine/tqcseqn.h"
#include "library/appstore.h"
#include "library/tests/instfixture.h"

namespace libtest {
namespace {

class InstSend : public InstChain {
 protected:
  void SetUp() override {
    InstChain::SetUp();
    threadGMvars::current().errcode = 0;
    threadGMvars::current().flag = 0;
  }
  void TearDown() override {
    threadGMvars::current().errcode = 0;
    InstChain::TearDown();
  }

  // Adds method name to cls and gives its number in the class's own group.
  static short add(const fmtref& cls, const std::string& name, const std::string& text,
                   const std::vector<const char*>& locals = {}, short params = 0) {
    const short n = instfmt(cls).getscnt(0);
    method(cls, name, text, locals, params);
    return n;
  }

  // Runs method m of cls at a level of the instance as a plain method (not
  // entered as a message); the error code it ended with.
  int32_t run(superinst* level, const fmtref& cls, short m, fldval& result) {
    auto* s = new tqcSeqn(level, cls, 0, 0, m);
    mainStack->push(s);
    int32_t code = 0;
    str255 text;
    mainStack->exec1(s, &result, code, text);
    return code >= 100000 ? code - 100000 : code;
  }

  // A method of cls whose locals are the number parameters params (first)
  // and the item reference ref and the number r.
  static void typed(const fmtref& cls, const std::string& name, const std::string& text,
                    const std::vector<const char*>& params = {}) {
    std::vector<std::pair<const char*, ffttype>> locals;
    for (const char* p : params) locals.emplace_back(p, kNumber);
    locals.emplace_back("ref", kItemref);
    locals.emplace_back("r", kNumber);
    storetext(cls.app, cls.cls, 0, instfmt(cls).getscnt(0), name, text, locals,
              static_cast<short>(params.size()));
  }
};

TEST_F(InstSend, DoMethodOfTheRunningInstancePassesTheRestOfTheList) {
  struct {
    const char* line;
    double expected;
  } const cases[] = {
      // Parameters after the target reach the method; the override of the
      // subclass answers, as a notation call of the instance would.
      {"do $thisinst.$addup (4,5) into r", 9},
      {"do $thisinst.$addup (-7,3) into r", -4},
      {"do $thisinst.$who into r", 11},
      {"do $thisinst.$who () into r", 11},
      // The instance that contains the method names the same target.
      {"do $cinst.$addup (4,5) into r", 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const short m = add(leaf, "$case", std::string(c.line) + "\nReturn r", {"r"}, 0);
    fldval result;
    EXPECT_EQ(run(inst, leaf, m, result), 0);
    EXPECT_EQ(num(result), c.expected);
  }
}

// A do line whose target is the notation of any item runs the call as a
// calculation would, its result into the line's field; an instance's own
// method named as a built-in one ($add) is the one that runs.
TEST_F(InstSend, DoMethodOfAnyItemRunsAsInACalculation) {
  method(base, "$add", "Return pa*100", {"pa"}, 1);
  const struct {
    const char* text;
    double expected;
  } cases[] = {
      {"make ref refer to $thisinst\ndo ref.$addup(4,5) into r\nReturn r", 9},
      {"make ref refer to $thisinst\nSet r to ref.$addup(4,5)\nReturn r", 9},
      {"make ref refer to $thisinst\ndo ref.$add(3) into r\nReturn r", 300},
      {"Set r to $thisinst.$add(2)\nReturn r", 200},
      {"do $thisinst.$add(4) into r\nReturn r", 400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    typed(leaf, "$case", c.text);
    const short m = static_cast<short>(instfmt(leaf).getscnt(0) - 1);
    fldval result;
    EXPECT_EQ(run(inst, leaf, m, result), 0);
    EXPECT_EQ(num(result), c.expected);
  }
  // A method the item does not have stops the line, as for the instance.
  typed(leaf, "$missing", "make ref refer to $thisinst\ndo ref.$nosuch(1) into r\nReturn 5");
  fldval result;
  EXPECT_EQ(run(inst, leaf, static_cast<short>(instfmt(leaf).getscnt(0) - 1), result), 25156);
}

// An error a method run by a do line leaves in the thread's error (a
// method it calls that its own instance does not have, which a calculation
// goes on past) stays there, as after a calculation that runs the method;
// an error the thread had before the call stays when the call sets none.
TEST_F(InstSend, DoMethodKeepsTheErrorTheMethodItRanLeft) {
  method(base, "$warn", "Set r to $thisinst.$nosuch()\nReturn 7", {"r"}, 0);
  method(base, "$quiet", "Return 8");
  constexpr int32_t kCannotResolve = 25207;  // a name of the path is nothing there
  const struct {
    const char* text;
    int32_t before, after;
  } cases[] = {
      {"make ref refer to $thisinst\ndo ref.$warn into r\nReturn r", 0, kCannotResolve},
      {"make ref refer to $thisinst\nSet r to ref.$warn()\nReturn r", 0, kCannotResolve},
      {"make ref refer to $thisinst\ndo ref.$quiet into r\nReturn r", 1234, 1234},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    typed(leaf, "$case", c.text);
    const short m = static_cast<short>(instfmt(leaf).getscnt(0) - 1);
    threadGMvars::current().errcode = c.before;
    fldval result;
    EXPECT_EQ(run(inst, leaf, m, result), 0);
    EXPECT_GT(num(result), 6);
    EXPECT_EQ(threadGMvars::current().errcode, c.after);
  }
}

TEST_F(InstSend, DoMethodRunsInTheSuperclassLevelsMethodForTheWholeInstance) {
  // A line of base's method, run at the base level: the target is the whole
  // instance, so mid's override answers.
  const short m = add(base, "$ask", "do $thisinst.$who into r\nReturn r", {"r"}, 0);
  fldval result;
  EXPECT_EQ(run(inst->getnext()->getnext(), base, m, result), 0);
  EXPECT_EQ(num(result), 11);
}

TEST_F(InstSend, DoMethodErrorsOfNotationTargets) {
  const struct {
    const char* line;
    int32_t error;
  } cases[] = {
      {"do $thisinst.$nosuch", 25156},  // no level has the method
      {"do $thisinst.who", 25158},      // not a notation method name
      {"do $thistask.$who", 25157},     // the instance has no task
      {"do $thiswind.$who", 25157},     // nor a current window
      // The next level is an object of notation but no object a Do method
      // line sends to, though the instance has one; nor are the class
      // variables (their methods are reached by a calculation).
      {"do $superinst.$who", 25157},
      {"do $classvars.$count()", 25157},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const short m = add(leaf, "$case", std::string(c.line) + "\nReturn 5");
    fldval result;
    EXPECT_EQ(run(inst, leaf, m, result), c.error);
    EXPECT_NE(num(result), 5);
  }
}

// An instance that shows a window: the window an instance of the window
// layer would give; the instance stands in for it here.
class windowed : public appinst {
 public:
  windowed(const fmtref& cls, appinst* window) : appinst(cls, nullptr, nullptr, 0, nullptr), mWindow(window) {}
  appinst* getCwind() override { return mWindow; }

 private:
  appinst* mWindow;
};

TEST_F(InstSend, DoMethodWithTheWindowPrefixReachesTheWindowOfTheInstance) {
  const fmtref wcls = addclass("entry", kFmtWindow);
  method(wcls, "$shown", "Return p*2", {"p"}, 1);
  auto* window = new appinst(wcls, nullptr, nullptr, 0, nullptr);
  // Run at a superclass level: the window is the whole instance's.
  auto* shows = new windowed(leaf, window);
  const short m = add(base, "$towind", "do $thiswind.$shown (8) into r\nReturn r", {"r"}, 0);
  fldval result;
  EXPECT_EQ(run(shows->getnext()->getnext(), base, m, result), 0);
  EXPECT_EQ(num(result), 16);
  // A method the window does not have is not handled.
  const short missing = add(base, "$towind2", "do $thiswind.$who into r\nReturn 5", {"r"}, 0);
  EXPECT_EQ(run(shows, base, missing, result), 25156);
  // The instance of the window class itself shows no window of its own.
  const short own = add(wcls, "$self", "do $thiswind.$shown (1)\nReturn 5", {}, 0);
  EXPECT_EQ(run(window, wcls, own, result), 25157);
}

TEST_F(InstSend, TheInstancesTaskThroughDoMethodAndItsTaskItem) {
  const fmtref taskcls = addclass("chores", kInstTask);
  method(taskcls, "$hello", "Return p*3", {"p"}, 1);
  std::unique_ptr<tqitemref> item(tqiAppinst::make(inst));
  // Without a task the task attribute is the empty item.
  fldval none = askitem(item.get(), inst->getloc(), 320, 0, 0, {}, false, nullptr);
  EXPECT_EQ(none.getliveitem(), nullptr);

  auto* task = new appinst(taskcls, nullptr, nullptr, 0, nullptr);
  inst->settask(task, taskcls.cls);
  const short m = add(leaf, "$totask", "do $thistask.$hello (7) into r\nReturn r", {"r"}, 0);
  fldval result;
  EXPECT_EQ(run(inst, leaf, m, result), 0);
  EXPECT_EQ(num(result), 21);

  // The task attribute is the task's own item, whose methods answer.
  fldval got = askitem(item.get(), inst->getloc(), 320, 0, 0, {}, false, nullptr);
  tqitemref* taskitem = got.getliveitem();
  ASSERT_NE(taskitem, nullptr);
  EXPECT_EQ(taskitem->kind(), tqitemref::kTaskopenItem);
  superinst* level = nullptr;
  ASSERT_TRUE(taskitem->hascustomatt(&level, nullptr, 0));
  EXPECT_EQ(level, task);
  std::vector<fldval> five(1);
  five[0].setnum(5, 0);
  std::unique_ptr<tqiCustomatt> hello(tqiCustomatt::make(kCsetNative, reinterpret_cast<const uchar*>("$hello"), 6,
                                                         taskitem->dup(nullptr), 0));
  EXPECT_EQ(num(askitem(hello.get(), inst->getloc(), 0, 0, 0, five, true, nullptr)), 15);
}

TEST_F(InstSend, CallTargetsNameClassesAndLibrariesByName) {
  const struct {
    const char* line;
    int32_t error;
    double expected;
  } cases[] = {
      {"call base/$addup (2,3) into r", 0, 5},
      {"call base.$who into r", 0, 1},
      // The library by its name, with either form of the last separator.
      {"call shop.base.$who into r", 0, 1},
      {"call shop.base/$addup (4,4) into r", 0, 8},
      {"call SHOP.base.$addup (1,1) into r", 0, 2},
      // No such library or class: the call is refused; a class without the
      // method is a bad call, in the library named as in the method's own.
      {"call nolib.base.$who into r", 101, 0},
      {"call shop.nocls.$who into r", 101, 0},
      {"call shop.base.$none into r", 8113, 0},
      {"call base.$none into r", 8113, 0},
      {"call base/$none into r", 8113, 0},
      {"call shop.base/$none into r", 8113, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const short m = add(leaf, "$case", std::string(c.line) + "\nReturn r", {"r"}, 0);
    fldval result;
    EXPECT_EQ(run(inst, leaf, m, result), c.error);
    EXPECT_EQ(num(result), c.expected);
  }
}

TEST_F(InstSend, PassToSuperclassRunsTheNextLevelsMethodWithTheMessage) {
  // mid overrides $addup and $who and passes both down.
  method(mid, "$addup", "pass to superclass into r\nReturn r*10", {"pa", "pb", "r"}, 2);
  method(leaf, "$who", "pass to superclass into r\nReturn r+100", {"r"}, 0);
  EXPECT_EQ(num(send("$addup", {4, 5})), 90);
  EXPECT_EQ(num(send("$who")), 111);
  EXPECT_EQ(threadGMvars::current().errcode, 0);
}

// A method of a superclass runs at that class's level, and is still a
// method of the whole instance. Above a run of another instance, a run at
// each level of the instance names the instance as its own and as the
// stack's current one; above the instance's own run entered with $who, a
// plain method run at mid's level passes the message on to base.
TEST_F(InstSend, AMethodAtAnInheritedLevelIsAMethodOfTheWholeInstance) {
  auto* other = new appinst(leaf, nullptr, nullptr, 0, nullptr);
  auto* below = new tqcSeqn(other, leaf, 0, 0, 0);
  mainStack->push(below);
  for (superinst* level : {static_cast<superinst*>(inst), inst->getnext(), inst->getnext()->getnext()}) {
    SCOPED_TRACE(level->getlevel());
    auto* at = new tqcSeqn(level, level->getfref(), 0, 0, 0);
    mainStack->push(at);
    EXPECT_EQ(at->getinst(), inst);
    EXPECT_EQ(at->loc.getinst(), inst);
    EXPECT_EQ(mainStack->getcurinst(), inst);
    mainStack->unlink(at);
    delete at;
  }

  const short who = add(leaf, "$who", "Return 100");
  auto* entered = new tqcSeqn(inst, leaf, 0, 0, who);
  std::unique_ptr<tqiCustomatt> item(
      tqiCustomatt::make(kCsetNative, reinterpret_cast<const uchar*>("$who"), 4, tqiAppinst::make(inst), 0));
  fldval name;
  name.setchar(str255("$who", kCsetNative), 0);
  valpasstype parms(item.get(), inst->getloc(), nullptr, 0);
  parms.setmessage(item.get(), &name, 0, 0);
  entered->setmessage(1, &parms);
  mainStack->push(entered);
  const short relay = add(mid, "$relay", "pass to superclass into r\nReturn r+5", {"r"}, 0);
  fldval result;
  EXPECT_EQ(run(inst->getnext(), mid, relay, result), 0);
  EXPECT_EQ(num(result), 1 + 5) << "base's $who answers the message passed on";

  for (tqcSeqn* s : {entered, below}) {
    mainStack->unlink(s);
    delete s;
  }
}

TEST_F(InstSend, PassedOnValueIsTheMethodsReturnValueUntilItReturnsAnother) {
  // Without a return line, what the superclass gave is the method's value.
  method(leaf, "$addup", "pass to superclass", {"pa", "pb"}, 2);
  EXPECT_EQ(num(send("$addup", {20, 3})), 23);
  EXPECT_EQ(threadGMvars::current().flag, 1);
}

TEST_F(InstSend, PassingOnWithNoOneToTakeTheMessageDoesNothing) {
  // At the last level there is no superclass; a method that was not entered
  // as a message has nothing to pass on. Neither is an error, and the flag
  // stays clear.
  method(base, "$last", "pass to superclass into r\nReturn r+1", {"r"}, 0);
  threadGMvars::current().flag = 1;
  EXPECT_EQ(num(send("$last")), 1);
  EXPECT_EQ(threadGMvars::current().flag, 0);

  for (const char* line : {"pass to superclass into r", "pass message into r"}) {
    SCOPED_TRACE(line);
    const short m = add(leaf, "$plain", std::string(line) + "\nReturn r+2", {"r"}, 0);
    fldval result;
    threadGMvars::current().flag = 1;
    EXPECT_EQ(run(inst, leaf, m, result), 0);
    EXPECT_EQ(num(result), 2);
    EXPECT_EQ(threadGMvars::current().flag, 0);
  }
}

TEST_F(InstSend, PassMessageReachesTheBuiltInAttributeAMethodOverrides) {
  // $canclose (324) is overridden by a class method, which passes the
  // message to the built-in answer (the instance may close: 1).
  method(leaf, "$canclose", "pass message into r\nReturn r+100", {"r"}, 0);
  std::unique_ptr<tqitemref> item(tqiAppinst::make(inst));
  EXPECT_EQ(num(askitem(item.get(), inst->getloc(), 324, 0, 0, {}, true, nullptr)), 101);
  // Sent by its name, the message still names the built-in attribute.
  EXPECT_EQ(num(send("$canclose")), 101);
  // A message by name only (no attribute) has no built-in answer.
  method(leaf, "$byname", "pass message into r\nReturn r+7", {"r"}, 0);
  EXPECT_EQ(num(send("$byname")), 7);
}

TEST_F(InstSend, SendToAnotherItemPassesTheMessageToIt) {
  // leaf's $who sends its message on to the level below it, where mid's
  // own method answers (10 + base's 1).
  typed(leaf, "$who", "make ref refer to $superinst\nsend to ref into r\nReturn r+1000");
  EXPECT_EQ(num(send("$who")), 1011);
  EXPECT_EQ(threadGMvars::current().flag, 1);
  // Sent by name, it becomes a message to a method of the target.
  typed(leaf, "$addup", "make ref refer to $superinst\nsend to ref into r\nReturn r+1", {"pa", "pb"});
  EXPECT_EQ(num(send("$addup", {2, 3})), 6);
}

TEST_F(InstSend, MethodOfAnItemReferenceVariableEmptyWhenTheLineWasStored) {
  // The variable refers to nothing when the lines are stored: the names
  // after it are messages looked up when the line runs. So are names after
  // the value a method returned.
  method(leaf, "$me", "Return $thisinst");
  const struct {
    const char* text;
    double expected;
    int32_t error;
  } cases[] = {
      {"make ref refer to $thisinst\nReturn ref.$addup(2,3)+ref.$who()", 16, 0},
      {"make ref refer to $superinst\nReturn ref.$who()", 11, 0},
      {"make ref refer to $thisinst.$me()\nReturn ref.$who()", 11, 0},
      {"Return $thisinst.$me().$addup(1,2)", 3, 0},
      // A method no level has, and a variable that still refers to nothing:
      // the error of an untaken message, never a silent 0.
      {"make ref refer to $thisinst\nReturn ref.$nothing()", 0, tqiCustomatt::kErrNotTaken},
      {"Return ref.$who()", 0, tqiCustomatt::kErrNotTaken},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    threadGMvars::current().errcode = 0;
    const std::string name = "$viaref" + std::to_string(++n);
    typed(leaf, name, c.text);
    EXPECT_EQ(num(send(name.c_str())), c.expected);
    EXPECT_EQ(threadGMvars::current().errcode, c.error);
  }
}

TEST_F(InstSend, AReturnedNameOfAnItemTheLineMadeOutlivesTheItem) {
  // The item of the path is made for the line and goes once it has
  // answered: the name it answers with is the value's own, not lent by an
  // item that no longer exists.
  method(leaf, "$named", "Return $thisinst.$nosuch.$name");
  fldval got = send("$named");
  str255 text;
  got.getchar(text, 0);
  EXPECT_EQ(std::string(text.view()), "$nosuch");
}

TEST_F(InstSend, AMessageNobodyTakesAnswersNullWithItsError) {
  // Not an empty text the method could take for an answer: null, as a path
  // that does not resolve gives, with or without parameters.
  method(leaf, "$probe", "Return isnull($thisinst.$nothing)+isnull($thisinst.$nothing(1))*10");
  threadGMvars::current().errcode = 0;
  EXPECT_EQ(num(send("$probe")), 11);
  EXPECT_EQ(threadGMvars::current().errcode, tqiCustomatt::kErrNotTaken);
}

TEST_F(InstSend, ConstructWorkPassedToTheSuperclassIsUndoneWhenTheWholeInstanceGoes) {
  // mid's construct passes the message down; base's construct does
  // reversible work, which the whole instance keeps until it is destructed.
  addvar(base, 121, "state");
  setclassnum(base, "state", 1);
  method(base, "$construct", methodtext::cmdname(10) + "\nSet state to 5\n" + methodtext::cmdname(11));
  method(mid, "$construct", "pass to superclass");
  auto* made = new appinst(leaf, nullptr, nullptr, 0, nullptr);
  ASSERT_TRUE(made->construct(made->getloc(), nullptr, 0, answers.emplace_back(), 0));
  EXPECT_EQ(classnum(base, "state"), 5);
  EXPECT_TRUE(made->hastermhan());
  made->close(1, 0, 0);
  EXPECT_EQ(classnum(base, "state"), 1);
}

TEST_F(InstSend, ContextItemsOfTheRunningMethod) {
  // $thismethod names the running method; $eventobj is the object the
  // message was sent to.
  method(leaf, "$myname", "Return $thismethod.$name");
  method(leaf, "$asksender", "Return $eventobj.$who()");
  fldval name = send("$myname");
  EXPECT_EQ(textval(name), "$myname");
  EXPECT_EQ(num(send("$asksender")), 11);
}

TEST_F(InstSend, MessagesThatCallEachOtherWithoutEndStopWithAnError) {
  // The nesting limit ends the chain of messages with error 1065; it is
  // never an answer without an error. The line that made the refused call
  // fails with it, and so does each line that called on the way down, so
  // the thread's error is that of a failed line (with the offset of one).
  method(leaf, "$loop", "Return $thisinst.$loop()+1");
  send("$loop");
  EXPECT_EQ(threadGMvars::current().errcode, 100000 + 1065);
}

TEST_F(InstSend, ALibraryMayNumberTheUntakenMessageErrorTheLongWay) {
  method(leaf, "$bad", "Return $thisinst.$nothing(1)");
  send("$bad");
  EXPECT_EQ(threadGMvars::current().errcode, 25207);
  threadGMvars::current().errcode = 0;
  fldval on;
  on.setlong(1);
  ASSERT_EQ(lib->setmisc(51, on, 1), 0);
  send("$bad");
  EXPECT_EQ(threadGMvars::current().errcode, 125207);
}

}  // namespace
}  // namespace libtest
