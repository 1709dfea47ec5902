// Class methods written as text that reach instances through notation: a
// custom attribute named in notation text under an instance item, the
// current instance and the next inheritance level of a running method, and
// the error of a message no level takes.

#include <cstring>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "core/iface/gmvars.h"
#include "data/vartables.h"
#include "engine/calc/calcprog.h"
#include "engine/method/decodedseqn.h"
#include "engine/notation/notparse.h"
#include "engine/notation/valpass.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "library/instlib.h"
#include "library/tests/instfixture.h"
#include "library/tqiappinst.h"

namespace libtest {
namespace {

// What a case expects a call to answer: kEmpty (an empty answer), kHuge (a
// division by zero with the calculation-error flag clear), or the number.
constexpr double kEmpty = -1;
constexpr double kHuge = 1e100;
void expectanswer(fldval answer, double expected) {
  const bool empty = answer.isempty();
  double x = 0;
  short dp = 0;
  answer.getnum(x, dp);
  if (expected == kEmpty) {
    EXPECT_TRUE(empty) << x;
  } else if (expected == kHuge) {
    EXPECT_GE(x, kHuge);
  } else {
    EXPECT_EQ(x, expected);
  }
}

class InstCall : public InstChain {
 protected:
  void SetUp() override {
    InstChain::SetUp();
    method(base, "$askwho", "Return $thisinst.$who()");
    method(leaf, "$twice", "Return $thisinst.$addup(pa,pb)*2", {"pa", "pb"}, 2);
    method(leaf, "$bad", "Return $thisinst.$nothing(1)");
  }

  static fldval number(double x) {
    fldval v;
    v.setnum(x, 0);
    return v;
  }
};

TEST_F(InstCall, NotationTextUnderAnInstanceItemNamesItsMethods) {
  std::unique_ptr<tqitemref> start(tqiAppinst::make(inst));
  struct {
    const char* text;
    std::vector<fldval> parms;
    double expected;
  } const cases[] = {{"$addup", {number(4), number(5)}, 9}, {"$who", {}, 11}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    tqitemref* chain = nullptr;
    int32_t end = static_cast<int32_t>(std::strlen(c.text));
    int32_t es = 0, ee = 0;
    ASSERT_EQ(notparse::setfromfullname(start.get(), chain, inst->getloc(), kCsetNative,
                                        reinterpret_cast<const uchar*>(c.text), 0, end, nullptr, es, ee, 0, 0),
              0);
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->kind(), tqitemref::kCustomattItem);
    EXPECT_EQ(num(askitem(chain, inst->getloc(), 0, 0, 0, c.parms, true, nullptr)), c.expected);
    start->deletechild(chain);
  }
}

TEST_F(InstCall, MethodsCallInheritedMethodsOfTheirInstanceWithParameters) {
  // $twice (leaf) calls $addup, found two levels down in base.
  EXPECT_EQ(num(send("$twice", {2, 3})), 10);
  EXPECT_EQ(num(send("$twice", {-4, 1})), -6);
  EXPECT_EQ(num(send("$addup", {7, 8})), 15);
  EXPECT_EQ(threadGMvars::current().errcode, 0);
}

TEST_F(InstCall, AnOverrideCallsTheSuperclassAndTheInstanceCallsTheOverride) {
  // mid's $who adds to base's, reached through the next level.
  EXPECT_EQ(num(send("$who")), 11);
  // base's $askwho asks the whole instance, so mid's override answers.
  EXPECT_EQ(num(send("$askwho")), 11);
  // Sent to the base level itself, only base's own method runs.
  std::unique_ptr<tqiCustomatt> low(tqiCustomatt::make(kCsetNative, reinterpret_cast<const uchar*>("$who"), 4,
                                                       tqiAppinst::make(inst->getnext()->getnext()), 0));
  EXPECT_EQ(num(askitem(low.get(), inst->getloc(), 0, 0, 0, {}, true, nullptr)), 1);
}

TEST_F(InstCall, AnUnknownMethodThroughTheCurrentInstanceIsAnError) {
  threadGMvars::current().errcode = 0;
  send("$bad");
  EXPECT_EQ(threadGMvars::current().errcode, tqiCustomatt::kErrNotTaken);
  threadGMvars::current().errcode = 0;
}

// What a call looked up is kept only while nothing could change the
// answer: after a method of the name is added to a nearer level, renamed
// away or replaced, the next call reaches the method that now answers, and
// an instance of another class (here of another library, with the same
// class number and the name in another slot) reaches its own.
TEST_F(InstCall, ACallNeverReachesAMethodLookedUpBeforeAChange) {
  EXPECT_EQ(num(send("$twice", {2, 3})), 10);
  EXPECT_EQ(num(send("$twice", {2, 3})), 10);
  method(leaf, "$addup", "Return pa*pb", {"pa", "pb"}, 2);
  EXPECT_EQ(num(send("$twice", {2, 3})), 12);
  instfmt overriding(leaf);
  ASSERT_TRUE(overriding.findseqnname(0, str255("$addup", kCsetNative)));
  ASSERT_EQ(overriding.setseqnname(str255("$product", kCsetNative)), 0);
  EXPECT_EQ(num(send("$twice", {2, 3})), 10);
  instfmt inherited(base);
  ASSERT_TRUE(inherited.findseqnname(0, str255("$addup", kCsetNative)));
  ASSERT_EQ(inherited.setseqnname(str255("$sum", kCsetNative)), 0);
  method(base, "$addup", "Return pa-pb", {"pa", "pb"}, 2);
  EXPECT_EQ(num(send("$twice", {2, 3})), -2);

  std::unique_ptr<tqappfileStd> other = make("other.lib");
  ASSERT_TRUE(other->isopen());
  classdir dir(other.get());
  int32_t n = 0;
  for (const char* name : {"one", "two", "three"}) ASSERT_EQ(dir.insert(str255(name, kCsetNative), kFmtObject, n), 0);
  ASSERT_EQ(n, leaf.cls);
  const fmtref alien{other.get(), n};
  method(alien, "$first", "Return 0");
  method(alien, "$addup", "Return 100*pa+pb", {"pa", "pb"}, 2);
  auto* stranger = new appinst(alien, nullptr, nullptr, 0, nullptr);
  stranger->construct(stranger->getloc(), nullptr, 0, answers.emplace_back(), 0);
  EXPECT_EQ(num(send("$addup", {2, 3}, stranger)), 203);
  EXPECT_EQ(num(send("$addup", {2, 3})), -1);
  EXPECT_EQ(num(send("$addup", {2, 3}, stranger)), 203);
  stranger->forceclose(0);
  EXPECT_EQ(threadGMvars::current().errcode, 0);
}

// A name found to be a message to the object's methods is kept only while
// no variable could have taken the name: a class variable named like the
// method, named so after the path ran, answers the next run of the line.
TEST_F(InstCall, AMessageFoundBeforeNeverHidesAVariableNamedAfter) {
  method(base, "$tally", "Return 5");
  method(leaf, "$ask", "Return $thisinst.$tally");
  addvar(leaf, 121, "tally");
  EXPECT_EQ(num(send("$ask")), 5);
  EXPECT_EQ(num(send("$ask")), 5);
  // Variable notation renames without the checks of the editor's.
  rdeftype* def = vtGetffmt(classloc(leaf), 121, 1);
  ASSERT_NE(def, nullptr);
  short n = 0;
  ASSERT_TRUE(def->findname(str255("tally", kCsetNative), n, 1));
  def->setname(n, str255("$tally", kCsetNative));
  setclassnum(leaf, "$tally", 7);
  EXPECT_EQ(num(send("$ask")), 7);
  EXPECT_EQ(threadGMvars::current().errcode, 0);
}

// A message sent again and again runs in the memory of its last run, kept
// by the stack, and each run starts with its own local variables empty:
// nothing one call left in them is seen by the next.
TEST_F(InstCall, AMessageSentAgainRunsAfreshInItsKeptRun) {
  method(base, "$count", "Set t to t+1\nReturn t", {"t"}, 0);
  method(leaf, "$thrice", "Set n to $cinst.$count()+$cinst.$count()+$cinst.$count()\nReturn n", {"n"}, 0);
  EXPECT_EQ(num(send("$thrice")), 3);
  const int64_t before = mainStack->spares.reused();
  EXPECT_EQ(num(send("$thrice")), 3);
  EXPECT_EQ(num(send("$count")), 1);
  EXPECT_GE(mainStack->spares.reused(), before + 3) << "the calls were not made in kept runs";
  // A method put in its place is what the next call runs.
  instfmt old(base);
  ASSERT_TRUE(old.findseqnname(0, str255("$count", kCsetNative)));
  ASSERT_EQ(old.setseqnname(str255("$former", kCsetNative)), 0);
  method(base, "$count", "Set t to t+2\nReturn t", {"t"}, 0);
  EXPECT_EQ(num(send("$thrice")), 6);
  EXPECT_EQ(threadGMvars::current().errcode, 0);
}

// A path read again and again in one run (each turn of a loop takes the
// chain the line read the turn before) still passes each turn its own
// parameters and reaches the method that answers now.
TEST_F(InstCall, ALoopCallsThroughThePathEachTurnAfresh) {
  method(leaf, "$loop", "Set n to 0\nFor i from 0 to 9 step 1\nSet n to n*2+$cinst.$addup(i,1)\nEnd For\nReturn n",
         {"i", "n"}, 0);
  double expected = 0;
  for (int i = 0; i <= 9; ++i) expected = expected * 2 + i + 1;
  EXPECT_EQ(num(send("$loop")), expected);
  method(mid, "$addup", "Return pa-pb", {"pa", "pb"}, 2);
  expected = 0;
  for (int i = 0; i <= 9; ++i) expected = expected * 2 + i - 1;
  EXPECT_EQ(num(send("$loop")), expected);
  EXPECT_EQ(threadGMvars::current().errcode, 0);
}

// A line sending a message to its own instance sends it to the instance
// running the line now: instances of one class running the same line in
// turn, one closed and another made in its place, each answer from their
// own instance variables.
TEST_F(InstCall, ALineSendsItsMessageToTheInstanceRunningItNow) {
  addvar(base, 126, "bias");
  method(base, "$biased", "Return pa+pb+bias", {"pa", "pb"}, 2);
  method(leaf, "$loop", "Set n to 0\nFor i from 0 to 9 step 1\nSet n to n+$cinst.$biased(i,1)\nEnd For\nReturn n",
         {"i", "n"}, 0);
  auto made = [&](double bias) {
    auto* at = new appinst(leaf, nullptr, nullptr, 0, nullptr);
    at->construct(at->getloc(), nullptr, 0, answers.emplace_back(), 0);
    superinst* level = at;
    while (level != nullptr && level->getfref().cls != base.cls) level = level->getnext();
    EXPECT_NE(level, nullptr);
    if (level != nullptr) setinstval(level, "bias", number(bias));
    return at;
  };
  auto sum = [](double bias) { return 45 + 10 * (1 + bias); };
  appinst* first = made(100);
  appinst* second = made(7);
  EXPECT_EQ(num(send("$loop", {}, first)), sum(100));
  EXPECT_EQ(num(send("$loop", {}, second)), sum(7));
  EXPECT_EQ(num(send("$loop", {}, first)), sum(100));
  letgo(first);
  appinst* third = made(-3);
  EXPECT_EQ(num(send("$loop", {}, third)), sum(-3));
  letgo(second);
  letgo(third);
  appinst* fourth = made(20);
  EXPECT_EQ(num(send("$loop", {}, fourth)), sum(20));
  EXPECT_EQ(threadGMvars::current().errcode, 0);
}

// A line that calls a message again and again passes the levels below the
// one that answered without asking them, until a class changes: a level
// replaced under its number by a class that has the method, then by one
// without, and the answering class replaced by one without it, are each
// what the next run of the line finds.
TEST_F(InstCall, ALevelReplacedBetweenTwoRunsOfALineIsAskedAgain) {
  method(leaf, "$loop", "Set n to 0\nFor i from 0 to 9 step 1\nSet n to n+$cinst.$addup(i,2)\nEnd For\nReturn n",
         {"i", "n"}, 0);
  constexpr double kSum = 45 + 10 * 2, kProduct = 45 * 2;
  EXPECT_EQ(num(send("$loop")), kSum);
  EXPECT_EQ(num(send("$loop")), kSum);
  const short type = instfmt(mid).gettype();
  ASSERT_EQ(instfmt::newclass(mid.app, mid.cls, type, str255("mid", kCsetNative)), 0);
  method(mid, "$addup", "Return pa*pb", {"pa", "pb"}, 2);
  EXPECT_EQ(num(send("$loop")), kProduct);
  EXPECT_EQ(num(send("$loop")), kProduct);
  ASSERT_EQ(instfmt::newclass(mid.app, mid.cls, type, str255("mid", kCsetNative)), 0);
  EXPECT_EQ(num(send("$loop")), kSum);
  ASSERT_EQ(threadGMvars::current().errcode, 0);
  ASSERT_EQ(instfmt::newclass(base.app, base.cls, instfmt(base).gettype(), str255("base", kCsetNative)), 0);
  send("$loop");
  EXPECT_EQ(threadGMvars::current().errcode, tqiCustomatt::kErrNotTaken);
  threadGMvars::current().errcode = 0;
}

// A method running on an instance that closes stops naming it, whichever
// level runs it: a run of a method inherited from a superclass (made on
// that class's level) is moved off the instance just as a run of the
// instance's own class is, so that none of its later lines reaches a level
// that has gone.
TEST_F(InstCall, RunsOnEveryLevelOfAClosedInstanceLetGoOfIt) {
  std::vector<superinst*> levels;
  for (superinst* level = inst; level != nullptr; level = level->getnext()) levels.push_back(level);
  ASSERT_EQ(levels.size(), 3u);
  std::vector<tqcSeqn*> runs;
  for (superinst* level : levels) {
    runs.push_back(new tqcSeqn(level, level->getfref(), 0, 0, 1));
    mainStack->push(runs.back());
  }
  letgo(inst);
  inst = nullptr;
  for (size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NE(runs[i]->inst, levels[i]);
    EXPECT_NE(runs[i]->loc.inst, levels[i]);
    EXPECT_EQ(runs[i]->inst, runs[0]->inst) << "moved where a run of the instance's own class goes";
  }
  for (tqcSeqn* run : runs) {
    mainStack->unlink(run);
    delete run;
  }
}

// A message's parameters are what its list and the method's parameters
// are at each call: one method sent lists of variables, of the same
// variables the other way round and of calculations from one run, and the
// method replaced by one with a parameter more and then by one with a
// parameter fewer between two runs of the lines.
TEST_F(InstCall, AMessagesParametersFollowItsListAndTheMethodAsTheyAreNow) {
  method(leaf, "$calls",
         "Set n to 0\nSet k to 5\nFor i from 1 to 3 step 1\nSet n to n+$cinst.$pair(i,k)\n"
         "Set n to n+$cinst.$pair(k,i)\nSet n to n+$cinst.$pair(i+1,2*k)\nEnd For\nReturn n",
         {"i", "n", "k"}, 0);
  const struct {
    const char* text;
    std::vector<const char*> locals;
    short params;
    double (*answer)(double, double);
  } callees[] = {
      {"Return pa*10+pb", {"pa", "pb"}, 2, [](double a, double b) { return a * 10 + b; }},
      {"Return pa*100+pb*10+1", {"pa", "pb", "pc"}, 3, [](double a, double b) { return a * 100 + b * 10 + 1; }},
      {"Return pa+pb", {"pa", "pb"}, 1, [](double a, double) { return a; }},
  };
  int replaced = 0;
  for (const auto& c : callees) {
    SCOPED_TRACE(c.text);
    if (replaced > 0) {
      instfmt old(base);
      ASSERT_TRUE(old.findseqnname(0, str255("$pair", kCsetNative)));
      ASSERT_EQ(old.setseqnname(str255(("$former" + std::to_string(replaced)).c_str(), kCsetNative)), 0);
    }
    ++replaced;
    method(base, "$pair", c.text, c.locals, c.params);
    double expected = 0;
    for (int i = 1; i <= 3; ++i) expected += c.answer(i, 5) + c.answer(5, i) + c.answer(i + 1, 10);
    EXPECT_EQ(num(send("$calls")), expected);
    EXPECT_EQ(num(send("$calls")), expected);
    EXPECT_EQ(threadGMvars::current().errcode, 0);
  }
}

// A number written in a parameter list is the same value at every call,
// into a number and an integer parameter alike, whatever the method did to
// its parameter the call before.
TEST_F(InstCall, ALiteralParameterIsTheSameValueAtEveryCall) {
  storetext(base.app, base.cls, 0, instfmt(base).getscnt(0), "$bn", "Set pa to pa+100\nReturn pa", {{"pa", kNumber}}, 1);
  storetext(base.app, base.cls, 0, instfmt(base).getscnt(0), "$bi", "Set pa to pa+100\nReturn pa", {{"pa", kInteger}},
            1);
  method(leaf, "$lits",
         "Set n to 0\nFor i from 1 to 3 step 1\nSet n to n*10000+$cinst.$bn(7)+$cinst.$bi(0042)*10\nEnd For\nReturn n",
         {"i", "n"}, 0);
  double expected = 0;
  for (int i = 1; i <= 3; ++i) expected = expected * 10000 + 107 + 1420;
  EXPECT_EQ(num(send("$lits")), expected);
  EXPECT_EQ(num(send("$lits")), expected);
  EXPECT_EQ(threadGMvars::current().errcode, 0);
}

// A group emptied by taking the methods of an empty one is a change like
// any other (every change of a class counts as one): a walk kept to a method
// of the emptied group walks on and, with no other level to take the
// message, gives the not-taken error.
TEST_F(InstCall, AWalkKeptToAnEmptiedGroupIsNotRunAgain) {
  EXPECT_EQ(num(send("$twice", {2, 3})), 10);
  EXPECT_EQ(num(send("$twice", {2, 3})), 10);
  instfmt emptied(base), source(leaf);
  constexpr short kClassMethods = 0, kNoSuchGroup = 9;
  ASSERT_GT(emptied.getscnt(kClassMethods), 0);
  ASSERT_EQ(emptied.setfldprocs(kClassMethods, source, kNoSuchGroup), 0);
  ASSERT_EQ(emptied.getscnt(kClassMethods), 0);
  threadGMvars::current().errcode = 0;
  send("$twice", {2, 3});
  EXPECT_EQ(threadGMvars::current().errcode, tqiCustomatt::kErrNotTaken);
  threadGMvars::current().errcode = 0;
  method(mid, "$addup", "Return pa*pb", {"pa", "pb"}, 2);
  EXPECT_EQ(num(send("$twice", {2, 3})), 12);
}

// A walk kept to the level that answered goes straight there only while
// no instance's levels changed since: a level made, linked below another
// or gone, a class method group made or let go, and a class cleared each
// count as a change; a message to a level whose class was cleared after a
// kept walk is not taken.
TEST_F(InstCall, AKeptWalkSeesEveryChangeOfTheLevels) {
  superinst* const middle = inst->getnext();
  superinst* const last = middle->getnext();
  std::unique_ptr<superinst> loose;
  superinst* level = nullptr;
  short group = 0;
  const struct {
    const char* what;
    std::function<void()> change;
  } changes[] = {
      {"a level made", [&] { loose = std::make_unique<superinst>(); }},
      {"a level gone", [&] { loose.reset(); }},
      {"a level linked below another", [&] { ASSERT_NE(instaccess::append(last, mid), nullptr); }},
      {"a class method group made", [&] { inst->getsfldno(0, level, group, 1); }},
      {"a class method group let go", [&] { instaccess::releasetempnumbers(inst); }},
      {"a class cleared", [&] { inst->clearclass(); }},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(num(send("$addup", {2, 3}, middle)), 5);
    EXPECT_EQ(num(send("$addup", {2, 3}, middle)), 5);
    const uint64_t before = superinst::chainchanges();
    c.change();
    EXPECT_NE(superinst::chainchanges(), before);
  }
  threadGMvars::current().errcode = 0;
  send("$addup", {2, 3}, middle);
  EXPECT_EQ(threadGMvars::current().errcode, tqiCustomatt::kErrNotTaken);
  threadGMvars::current().errcode = 0;
}

// A sender's mark finds the walk the thread keeps for its message and runs
// the method at the walk's end only while a walk of the levels would end
// there: never after a change of methods (a nearer method of the name),
// after the kept walk was let go for other messages' walks, after a change
// of the levels, nor for a top level that would report a deferred error
// first. Then nothing is run or reported, and the message is walked.
TEST_F(InstCall, AMarkedWalkRunsOnlyWhileAWalkWouldEndThere) {
  constexpr int kOtherMessages = 8;  // as many as the thread keeps walks
  for (int k = 1; k <= kOtherMessages; ++k) method(base, "$w" + std::to_string(k), "Return " + std::to_string(k));
  std::unique_ptr<superinst> loose;
  const str255 error("kept", kCsetNative);
  const struct {
    const char* what;
    std::function<void()> change;
    bool stands;  // the marked walk still runs after the change
  } rows[] = {
      {"nothing changed", [] {}, true},
      {"a nearer method of the name", [&] { method(leaf, "$who", "Return 100"); }, false},
      {"the kept walks taken by other messages",
       [&] {
         for (int k = 1; k <= kOtherMessages; ++k) send(("$w" + std::to_string(k)).c_str());
       },
       false},
      {"a level made", [&] { loose = std::make_unique<superinst>(); }, false},
      {"a deferred error of the instance", [&] { inst->seterrcode(tqiCustomatt::kErrNotTaken, &error); }, false},
  };
  fldval name;
  name.setchar(str255("$who", kCsetNative), 0);
  const std::unique_ptr<tqitemref> item(tqiAppinst::make(inst));
  const locptype at = inst->getloc();
  const auto sendmarked = [&](walkmark& mark, fldval& answer) {
    valpasstype block(item.get(), at, nullptr, valpasstype::kEmptyList);
    bool taken = false;
    const bool ran = inst->sendkept(mark, item.get(), &name, block, answer, taken);
    EXPECT_TRUE(!ran || taken);
    return ran;
  };
  {
    // Before any walk of the message there is nothing to run.
    walkmark mark;
    fldval answer;
    EXPECT_FALSE(sendmarked(mark, answer));
  }
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    threadGMvars::current().errcode = 0;
    walkmark mark;
    const double walked = num(send("$who"));
    for (int again = 0; again < 2; ++again) {
      fldval marked;
      ASSERT_TRUE(sendmarked(mark, marked)) << again;
      EXPECT_EQ(num(marked), walked);
    }
    r.change();
    fldval after;
    after.setchar(str255("untouched", kCsetNative), 0);
    EXPECT_EQ(sendmarked(mark, after), r.stands);
    if (r.stands) {
      EXPECT_EQ(num(after), walked);
    } else {
      str255 text;
      after.getchar(text, 0);
      EXPECT_EQ(std::string(text.view()), "untouched");
    }
    EXPECT_EQ(threadGMvars::current().errcode, 0);
    inst->seterrcode(0, nullptr);
  }
  threadGMvars::current().errcode = 0;
}

// Calls from one run keep where the variables they read were found, each
// place checked for the variable asked for: calls that read other variables
// in the same parameter positions, and a callee that calls in turn with its
// own variables, each read their own values, turn after turn.
TEST_F(InstCall, CallsReadingOtherVariablesInTheSamePositionsEachReadTheirOwn) {
  method(base, "$minus", "Return pa-pb", {"pa", "pb"}, 2);
  method(base, "$nested", "Return $cinst.$addup(pb,pa)*10+$cinst.$minus(pa,pb)", {"pa", "pb"}, 2);
  method(leaf, "$mixed",
         "Set n to 0\nSet k to 100\nFor i from 1 to 5 step 1\n"
         "Set n to n+$cinst.$addup(i,k)+$cinst.$minus(k,i)*3+$cinst.$nested(k,i)\n"
         "Set k to k+i\nEnd For\nReturn n",
         {"i", "n", "k"}, 0);
  double expected = 0, k = 100;
  for (int i = 1; i <= 5; ++i) {
    expected += (i + k) + (k - i) * 3 + ((i + k) * 10 + (k - i));
    k += i;
  }
  EXPECT_EQ(num(send("$mixed")), expected);
  EXPECT_EQ(num(send("$mixed")), expected);
  EXPECT_EQ(threadGMvars::current().errcode, 0);
}

// The parameter list of a call through notation reaches the method whole,
// whether it is short or long (a call reads a copy of the list, short ones
// on the stack).
TEST_F(InstCall, AParameterListReachesTheMethodWholeAtAnyLength) {
  // The length of a long text makes a list far longer than a short one.
  const std::string text(300, 'x');
  const struct {
    const char* name;
    std::string parameter;
    double answer;
  } cases[] = {{"$near", "12", 12 + 7}, {"$far", "len('" + text + "')", 300 + 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    method(leaf, c.name, "Return $cinst.$addup(" + c.parameter + ",7)");
    EXPECT_EQ(num(send(c.name)), c.answer);
    EXPECT_EQ(threadGMvars::current().errcode, 0);
  }
}

// A method called from a calculation that fails (its parameter cannot be
// worked out, its return value cannot, or calls nest past what one thread's
// calculations hold) fails the calling line with its error: the caller
// stops there with the error recorded, and never goes on with an empty or
// partial answer as though the call had succeeded. A division by zero is an
// error only while the library's calculation-error flag is set; the rows
// with it clear are the controls, as is the call that succeeds.
TEST_F(InstCall, AFailedCallFailsTheCallingLine) {
  method(base, "$deep", "If k<=0\nReturn 1000\nEnd If\nReturn 1+$thisinst.$deep(k-1)", {"k"}, 1);
  method(base, "$deep50", "Set n to $thisinst.$deep(50)\nReturn n+7", {"n"}, 0);
  method(base, "$deep10", "Set n to $thisinst.$deep(10)\nReturn n", {"n"}, 0);
  method(base, "$badparm", "Set n to $thisinst.$addup(1/0,2)\nReturn 7", {"n"}, 0);
  method(base, "$badreturn", "Return 5+1/0");
  method(base, "$badcalc", "Set n to 5+1/0\nReturn n", {"n"}, 0);
  method(base, "$callsbadreturn", "Set n to $thisinst.$badreturn()\nReturn 7", {"n"}, 0);
  method(base, "$returnsbadcall", "Return $thisinst.$badreturn()+7");
  struct {
    const char* name;
    bool calcerrors;
    double answer;
    int32_t errcode;
  } const cases[] = {
      // Slots run out partway down: the caller's line fails with 1026.
      {"$deep10", true, 1010, 0},
      {"$deep50", true, kEmpty, 101026},
      {"$deep50", false, kEmpty, 101026},
      // Nothing of the failure is left to fail the next call.
      {"$deep10", true, 1010, 0},
      {"$badparm", true, kEmpty, 108080},
      {"$badparm", false, 7, 0},
      // Return fails as the calculation into a variable fails.
      {"$badreturn", true, kEmpty, 108080},
      {"$badcalc", true, kEmpty, 108080},
      {"$badreturn", false, kHuge, 0},
      {"$badcalc", false, kHuge, 0},
      {"$callsbadreturn", true, kEmpty, 108080},
      {"$callsbadreturn", false, 7, 0},
      // A Return whose value calls a method that fails ends with that error.
      {"$returnsbadcall", true, kEmpty, 108080},
      {"$returnsbadcall", false, kHuge, 0},
  };
  int row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(++row) + " " + c.name + (c.calcerrors ? " flag set" : " flag clear"));
    lib->setcalcerrors(c.calcerrors);
    threadGMvars::current().errcode = 0;
    fldval answer = send(c.name);
    EXPECT_EQ(threadGMvars::current().errcode, c.errcode);
    expectanswer(answer, c.answer);
  }
  threadGMvars::current().errcode = 0;
  lib->setcalcerrors(true);
}

// A Return whose value a message's caller takes, worked wholly from the
// method's own numbers, answers exactly what the evaluation machine
// answers: the same type, number, decimal places and text, and the same
// error. Each row runs worked out and through the machine alone; the
// parameters are numbers with and without decimals, integers and texts,
// and the values shapes the working takes and those it leaves to the
// machine (a variable alone, a division by zero, a text).
TEST_F(InstCall, AReturnWorkedFromTheMethodsOwnNumbersAnswersAsTheMachine) {
  auto typed = [&](const char* name, const std::string& text, ffttype type) {
    storetext(base.app, base.cls, 0, instfmt(base).getscnt(0), name, text, {{"pa", type}, {"pb", type}}, 2);
  };
  const struct {
    const char* callee;
    const char* text;
    ffttype type;
  } callees[] = {
      {"$nsum", "Return pa+pb", kNumber},          {"$nmix", "Return (pa+2.5)*pb-pa/4", kNumber},
      {"$ndiv", "Return pa/pb", kNumber},          {"$nlone", "Return pa", kNumber},
      {"$isum", "Return pa+pb", kInteger},         {"$imix", "Return pa*pb-7", kInteger},
      {"$idiv", "Return pa/pb", kInteger},         {"$csum", "Return pa+pb", kCharacter},
  };
  for (const auto& c : callees) typed(c.callee, c.text, c.type);
  const char* const parameters[] = {"7,2", "2.25,0.5", "-3.125,8", "1,3", "5,0", "123456789012345,987654321.125", "'12','3.5'"};
  int n = 0;
  for (const auto& c : callees) {
    for (const char* p : parameters) {
      const std::string caller = "$ask" + std::to_string(++n);
      method(leaf, caller, std::string("Return $cinst.") + c.callee + "(" + p + ")");
      for (const bool calcerrors : {true, false}) {
        SCOPED_TRACE(std::string(c.text) + " " + c.callee + "(" + p + ")" + (calcerrors ? " flag set" : " flag clear"));
        lib->setcalcerrors(calcerrors);
        fldval answers[2];
        int32_t errors[2] = {};
        for (const int worked : {1, 0}) {
          runreturns::ownpairs = worked != 0;
          threadGMvars::current().errcode = 0;
          // Twice: the first run makes the line's kept form.
          send(caller.c_str());
          answers[worked] = send(caller.c_str());
          errors[worked] = threadGMvars::current().errcode;
        }
        runreturns::ownpairs = true;
        EXPECT_EQ(errors[1], errors[0]);
        EXPECT_EQ(answers[1].gettype(), answers[0].gettype());
        EXPECT_EQ(answers[1].isempty(), answers[0].isempty());
        double x[2] = {};
        short dp[2] = {};
        str255 text[2];
        for (int k = 0; k < 2; ++k) {
          answers[k].getnum(x[k], dp[k]);
          answers[k].getchar(text[k], 0);
        }
        EXPECT_EQ(x[1], x[0]);
        EXPECT_EQ(dp[1], dp[0]);
        EXPECT_EQ(std::string(text[1].view()), std::string(text[0].view()));
      }
    }
  }
  threadGMvars::current().errcode = 0;
  lib->setcalcerrors(true);
}

// A line that fails because a method it called raised an error of the
// user's own fails with that error's text: the code has no text of its own,
// and the error was recorded (and shown) with none.
TEST_F(InstCall, ALineFailingWithARaisedErrorKeepsItsText) {
  method(base, "$raises", "raise error 5072,'cannot go on'\nReturn 1");
  method(base, "$callsraises", "Set n to $thisinst.$raises()\nReturn 7", {"n"}, 0);
  threadGMvars::current().errcode = 0;
  fldval answer = send("$callsraises");
  EXPECT_TRUE(answer.isempty()) << num(answer);
  EXPECT_EQ(threadGMvars::current().errcode, 105072);
  EXPECT_EQ(std::string(threadGMvars::current().errtext.view()), "cannot go on");
  threadGMvars::current().errcode = 0;
}

}  // namespace
}  // namespace libtest

namespace libtest {
namespace {

// A message to a method that returns a value of its own number parameters,
// sent again and again from a loop's line, is worked with no run of the
// method at all; each shape runs with that off and on and leaves the same
// answer, error code and text, and class and instance variables: a method
// inherited two levels down, one overridden in a subclass, one reading the
// current instance and its class (which takes its run), one with a local
// variable of its own or with a parameter missing, errors of the worked
// value and of a message no level takes, and two methods sent in turn.
TEST_F(InstCall, AMessageWorkedWithNoRunLeavesWhatItsRunLeaves) {
  addvar(base, 121, "total");
  addvar(base, 126, "seen", kCharacter);
  addvar(base, 126, "hits");
  method(base, "$sum2", "Return pa+pb", {"pa", "pb"}, 2);
  method(base, "$over", "Return pa+pb", {"pa", "pb"}, 2);
  method(mid, "$over", "Return pa*pb", {"pa", "pb"}, 2);
  method(base, "$reads", "Set seen to $cclass.$name\nSet total to total+$cinst.$who()\nReturn pa+pb",
         {"pa", "pb"}, 2);
  method(base, "$own", "Return pa-pb", {"pa", "pb", "t"}, 2);
  method(base, "$div", "Return pa/pb", {"pa", "pb"}, 2);
  const struct {
    const char* name;
    const char* line;  // the loop's line, i from 1 to 5, z zero
    bool bare;         // some message of the loop is worked with no run
    bool fails;        // the loop's method fails
  } cases[] = {
      {"inherited two levels", "Set n to n+$cinst.$sum2(i,2)", true, false},
      {"overridden in a subclass", "Set n to n+$cinst.$over(i,n)", true, false},
      {"reading the instance and its class", "Set n to n+$cinst.$reads(i,2)", false, false},
      {"a local variable of its own", "Set n to n+$cinst.$own(i,2)", false, false},
      {"a parameter missing", "Set n to n+$cinst.$sum2(i)", false, false},
      {"a division by zero", "Set n to n+$cinst.$div(i,z)", false, true},
      {"worked, then a division by zero", "Set n to n+$cinst.$div(z,i)\nIf i=5\nSet n to n+$cinst.$div(i,z)\nEnd If",
       true, true},
      {"no level takes it", "Set n to n+$cinst.$nothing(i,2)", false, true},
      {"two methods in turn", "Set n to n+$cinst.$sum2(i,n)\nSet n to $cinst.$over(n,i)", true, false},
  };
  auto astext = [](fldval v) {
    str255 t;
    v.getchar(t, 0);
    return std::string(t.view());
  };
  int row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string caller = "$loop" + std::to_string(++row);
    method(leaf, caller,
           std::string("Set n to 0\nSet z to 0\nFor i from 1 to 5 step 1\n") + c.line + "\nEnd For\nSet total to total+n\nReturn n",
           {"i", "n", "z"}, 0);
    std::string seen[2];
    int32_t errors[2] = {};
    std::string texts[2];
    uint64_t bare[2] = {};
    for (const bool on : {false, true}) {
      tqcSeqn::barecalls = on;
      setclassnum(base, "total", 0);
      fldval none;
      none.setchar(str255("none", kCsetNative), 0);
      setinstval(inst->getnext()->getnext(), "seen", none);
      threadGMvars::current().errcode = 0;
      threadGMvars::current().errtext = str255();
      const uint64_t made = mainStack->barecallsmade;
      // Twice: the first run makes the line's kept form and the ended runs.
      send(caller.c_str());
      fldval answer = send(caller.c_str());
      bare[on] = mainStack->barecallsmade - made;
      errors[on] = threadGMvars::current().errcode;
      texts[on] = std::string(threadGMvars::current().errtext.view());
      seen[on] = astext(answer) + (answer.isempty() ? " empty" : "") + " total " +
                 std::to_string(classnum(base, "total")) + " seen " +
                 astext(valuein(inst->getnext()->getnext()->getivars(), "seen"));
    }
    tqcSeqn::barecalls = true;
    EXPECT_EQ(seen[1], seen[0]);
    EXPECT_EQ(errors[1], errors[0]);
    EXPECT_EQ(texts[1], texts[0]);
    EXPECT_EQ(errors[0] != 0, c.fails) << errors[0];
    EXPECT_EQ(bare[0], 0u);
    if (c.bare) {
      EXPECT_GT(bare[1], 0u);
    } else {
      EXPECT_EQ(bare[1], 0u);
    }
  }
  // The lines of a method so worked, changed where they are between two
  // runs of the loop: the next messages work the lines as they are now.
  method(leaf, "$again", "Set n to 0\nFor i from 1 to 5 step 1\nSet n to n+$cinst.$sum2(i,2)\nEnd For\nReturn n",
         {"i", "n"}, 0);
  EXPECT_EQ(num(send("$again")), 25);
  const uint64_t made = mainStack->barecallsmade;
  const short sum2 = instfmt(base).fastfindname(0, str255("$sum2", kCsetNative));
  ASSERT_GE(sum2, 0);
  storetext(base.app, base.cls, 0, sum2, "$sum2", "Return pa*pb", {{"pa", kNumber}, {"pb", kNumber}}, 2);
  EXPECT_EQ(num(send("$again")), 30);
  EXPECT_EQ(num(send("$again")), 30);
  EXPECT_GT(mainStack->barecallsmade, made);
  // What a message kept by the loop's line stands on, changed between two
  // runs of the loop. A method of the name added to a nearer level: mid's
  // $sum2 answers from now on, not base's.
  method(mid, "$sum2", "Return pa-pb", {"pa", "pb"}, 2);
  EXPECT_EQ(num(send("$again")), 1 - 2 + 2 - 2 + 3 - 2 + 4 - 2 + 5 - 2);
  EXPECT_EQ(num(send("$again")), 1 - 2 + 2 - 2 + 3 - 2 + 4 - 2 + 5 - 2);
  // The same line run for another instance of the class: each message goes
  // to the instance whose method runs the loop, never to the one the line
  // sent it to before.
  method(base, "$tag", "Set hits to hits+1\nReturn pa+pb", {"pa", "pb"}, 2);
  method(leaf, "$tagloop", "Set n to 0\nFor i from 1 to 5 step 1\nSet n to n+$cinst.$tag(i,2)\nEnd For\nReturn n",
         {"i", "n"}, 0);
  fldval none;
  none.setnum(0, 0);
  setinstval(inst->getnext()->getnext(), "hits", none);
  EXPECT_EQ(num(send("$tagloop")), 25);
  EXPECT_EQ(num(send("$tagloop")), 25);
  auto* other = new appinst(leaf, nullptr, nullptr, 0, nullptr);
  other->construct(other->getloc(), nullptr, 0, answers.emplace_back(), 0);
  setinstval(other->getnext()->getnext(), "hits", none);
  EXPECT_EQ(num(send("$tagloop", {}, other)), 25);
  EXPECT_EQ(num(instval(other->getnext()->getnext(), "hits")), 5);
  EXPECT_EQ(num(instval(inst->getnext()->getnext(), "hits")), 10);
  EXPECT_EQ(num(send("$tagloop")), 25);
  EXPECT_EQ(num(instval(inst->getnext()->getnext(), "hits")), 15);
  EXPECT_EQ(num(instval(other->getnext()->getnext(), "hits")), 5);
  letgo(other);
  threadGMvars::current().errcode = 0;
}

// A loop whose calculation sends a message goes on from what its lines
// found of their variables before the message ran: each turn reads the
// values the message left in them. The loop's variables are instance
// variables that the message's method changes.
TEST_F(InstCall, ALoopGoesOnFromTheValuesAMessageLeftInItsVariables) {
  for (const char* name : {"iv", "nv", "mv"}) addvar(base, 126, name);
  method(base, "$skip", "Set iv to iv+1\nReturn 1");
  method(base, "$bump", "Set mv to mv+10\nReturn pa", {"pa"}, 1);
  const struct {
    const char* name;
    const char* body;  // the lines between For and End For
    double nv, mv;     // what the loop leaves
  } cases[] = {
      // The message steps the For variable too: turns at 1, 3, 5, 7 and 9.
      {"the For variable stepped by the message", "Set nv to nv+$cinst.$skip()", 5, 0},
      // The line after the message reads the variable the message changed.
      {"a later line's variable changed", "Set nv to nv+$cinst.$bump(iv)\nSet mv to mv+1", 55, 110},
      {"the message after the line it changes", "Set mv to mv+1\nSet nv to nv+$cinst.$bump(1)", 10, 110},
  };
  int row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string loop = "$vloop" + std::to_string(++row);
    method(base, loop,
           std::string("Set nv to 0\nSet mv to 0\nFor iv from 1 to 10 step 1\n") + c.body + "\nEnd For\nReturn nv");
    superinst* level = inst->getnext()->getnext();
    // Building the methods read the instance variables where no instance
    // is, which leaves the runtime's error 25216.
    threadGMvars::current().errcode = 0;
    // Twice: the second run goes on from the kept forms the first made.
    for (int run = 0; run < 2; ++run) {
      EXPECT_EQ(num(send(loop.c_str())), c.nv) << "run " << run;
      EXPECT_EQ(num(instval(level, "nv")), c.nv) << "run " << run;
      EXPECT_EQ(num(instval(level, "mv")), c.mv) << "run " << run;
    }
    EXPECT_EQ(threadGMvars::current().errcode, 0);
  }
}

// A line whose calculation is a message to the instance's methods alone,
// or a variable and an operator before one, is read slot for slot without
// the evaluation machine (the parameter true) and answers exactly as the
// machine does (false): a message that recurses down to where the slots
// run out, that fails or is not taken, an operator that fails on the
// answer, and a message whose method replaces itself, adds an override to
// a nearer level or replaces the caller's method while it runs.
class InstCallMessageLine : public InstChain, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    InstChain::SetUp();
    messagereads::direct = GetParam();
  }
  static fldval number(double x) {
    fldval v;
    v.setnum(x, 0);
    return v;
  }
  void TearDown() override {
    messagereads::direct = true;
    lib->setcalcerrors(true);
    threadGMvars::current().errcode = 0;
    InstChain::TearDown();
  }
};

TEST_P(InstCallMessageLine, AnswersAsTheMachine) {
  addvar(base, 126, "count");
  // A class variable of the sender's, which a message changes.
  addvar(leaf, 121, "cv");
  method(leaf, "$bump", "Set cv to cv+100\nReturn 1");
  method(base, "$down", "If k<=0\nReturn 1000\nEnd If\nSet r to k\nSet r to r+$cinst.$down(k-1)\nReturn r",
         {"k", "r"}, 1);
  method(base, "$tally", "Set count to count+pa\nReturn count", {"pa"}, 1);
  method(base, "$zero", "Return 0");
  method(base, "$five", "Return '5'");
  method(base, "$badreturn", "Return 5+1/0");
  // Replaces itself at its fifth call: the later calls run the new text.
  method(base, "$swap",
         "If pa=4\nDo $clib.$classes.base.$methods.$swap.$methodtext.$assign('Return pa*100')\nEnd If\nReturn pa",
         {"pa"}, 1);
  // Gives mid an override at its fifth call: the later calls reach it.
  method(base, "$step",
         "If pa=4\nDo $clib.$classes.mid.$methods.$add('$step')\n"
         "Do $clib.$classes.mid.$methods.$step.$methodtext.$assign('Return 100')\nEnd If\nReturn pa",
         {"pa"}, 1);
  // Replaces the method that sends it while that method runs.
  method(base, "$rewrite",
         "Do $clib.$classes.leaf.$methods.$callerswap.$methodtext.$assign('Return 7')\nReturn pa", {"pa"}, 1);
  const auto loop = [](const char* line) {
    return std::string("Set n to 0\nFor i from 0 to 9 step 1\n") + line + "\nEnd For\nReturn n";
  };
  const struct {
    const char* name;
    std::string text;
    bool calcerrors;
    double answer;
    int32_t errcode;
    double count;  // the instance's count after the run
  } cases[] = {
      {"$sum", loop("Set n to n+$cinst.$addup(i,1)"), true, 55, 0, 0},
      {"$product", loop("Set n to n*$cinst.$addup(i,1)+1"), true, 6235301, 0, 0},
      {"$compare", loop("Set n to i<$cinst.$addup(4,i)"), true, 1, 0, 0},
      {"$do", "For i from 1 to 4 step 1\nDo $cinst.$tally(i)\nEnd For\nReturn count", true, 10, 0, 10},
      {"$returned", "Set n to 5\nReturn n-$cinst.$tally(2)", true, 3, 0, 2},
      {"$alone", "Return $cinst.$tally(3)", true, 3, 0, 3},
      // The variable is read before the message runs, which changes it.
      {"$before", "Set count to count+$cinst.$tally(5)\nSet count to count+$cinst.$tally(5)\nReturn count", true, 15,
       0, 15},
      // A class variable, found where it lies and held aside, likewise.
      {"$classbefore", "Set cv to 5\nSet cv to cv+$cinst.$bump()\nSet cv to cv*$cinst.$bump()\nReturn cv", true,
       6, 0, 0},
      {"$textanswer", "Set n to 2\nSet n to n+$cinst.$five()\nReturn n", true, 7, 0, 0},
      // The variables are numbers of no decimal places: 2.25 is held as 2,
      // the parameter 0.5 as 1.
      {"$places", "Set n to 2.25\nSet n to n*$cinst.$addup(0.5,1)\nReturn n", true, 4, 0, 0},
      {"$down10", "Set n to 2\nSet n to n+$cinst.$down(10)\nReturn n", true, 1057, 0, 0},
      {"$down50", "Set n to 2\nSet n to n+$cinst.$down(50)\nReturn n", true, kEmpty, 101026, 0},
      {"$failing", "Set n to 2\nSet n to n+$cinst.$badreturn()\nReturn n", true, kEmpty, 108080, 0},
      {"$failingclear", "Set n to 2\nSet n to n+$cinst.$badreturn()\nReturn n", false, kHuge, 0, 0},
      {"$divzero", "Set n to 2\nSet n to n/$cinst.$zero()\nReturn n", true, kEmpty, 108080, 0},
      {"$divzeroclear", "Set n to 2\nSet n to n/$cinst.$zero()\nReturn n", false, kHuge, 0, 0},
      {"$nottaken", "Set n to 2\nSet n to n+$cinst.$nothing(1)\nReturn n", true, kEmpty,
       tqiCustomatt::kErrNotTaken, 0},
      {"$swapper", loop("Set n to n+$cinst.$swap(i)"), true, 10 + 100 * (5 + 6 + 7 + 8 + 9), 0, 0},
      {"$stepper", loop("Set n to n+$cinst.$step(i)"), true, 10 + 100 * 5, 0, 0},
      {"$callerswap", loop("Set n to n+$cinst.$rewrite(i)"), true, 45, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    method(leaf, c.name, c.text, {"i", "n"}, 0);
    lib->setcalcerrors(c.calcerrors);
    setinstval(inst->getnext()->getnext(), "count", number(0));
    threadGMvars::current().errcode = 0;
    fldval answer = send(c.name);
    EXPECT_EQ(threadGMvars::current().errcode, c.errcode);
    expectanswer(answer, c.answer);
    EXPECT_EQ(num(instval(inst->getnext()->getnext(), "count")), c.count);
  }
  // The caller replaced while it ran runs its new text next time.
  threadGMvars::current().errcode = 0;
  EXPECT_EQ(num(send("$callerswap")), 7);
  EXPECT_EQ(threadGMvars::current().errcode, 0);
}

INSTANTIATE_TEST_SUITE_P(DirectAndMachine, InstCallMessageLine, ::testing::Bool());

}  // namespace
}  // namespace libtest
