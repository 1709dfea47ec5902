// Runs of a method made in the memory of a run of the same method that
// ended on the same stack, with the lines it had set up: such a run must do
// and answer what a run made anew does, and whatever held the ended run
// must see it ended.

#include "engine/tests/flowfixture.h"

#include <functional>
#include <string>
#include <vector>

#include "core/data/lsttype.h"
#include "core/util/config.h"
#include "data/tqclf.h"
#include "engine/method/fastseqn.h"
#include "engine/tstack.h"

using namespace flowtest;

namespace {

// Every run ends as delete ends it while the object lives (the path a kept
// run is compared with), and is kept again after it.
struct nokeeping {
  nokeeping() { runspares::keeping = false; }
  ~nokeeping() { runspares::keeping = true; }
  nokeeping(const nokeeping&) = delete;
  nokeeping& operator=(const nokeeping&) = delete;
};

class KeptRuns : public FlowFixture, public ::testing::WithParamInterface<bool> {
 protected:
  struct outcome {
    int32_t error = 0;
    std::vector<double> numbers;  // a to f
    std::string s;
  };
  outcome runonce(short m) {
    resetvars();
    outcome o;
    o.error = run(m, GetParam());
    for (const char* n : {"a", "b", "c", "d", "e", "f"}) o.numbers.push_back(num(n));
    o.s = text("s");
    mainStack->registeredHandlers->unregisterall(nullptr);
    mainStack->handlersInUse = 0;
    return o;
  }
  // Runs method m with runs kept and without: both must end alike (and as
  // expected), and the kept runs must have been used when the case says so.
  void compare(short m, const outcome& expected, bool reuses) {
    outcome fresh;
    {
      nokeeping off;
      fresh = runonce(m);
    }
    const int64_t before = mainStack->spares.reused();
    const outcome kept = runonce(m);
    EXPECT_EQ(fresh.error, expected.error) << std::string(lasttext.view());
    EXPECT_EQ(fresh.numbers, expected.numbers);
    EXPECT_EQ(fresh.s, expected.s);
    EXPECT_EQ(kept.error, fresh.error);
    EXPECT_EQ(kept.numbers, fresh.numbers);
    EXPECT_EQ(kept.s, fresh.s);
    if (reuses) {
      EXPECT_GT(mainStack->spares.reused(), before) << "no run was made in a kept one";
    }
    EXPECT_TRUE(mainStack->empty());
  }
};

// Callers that call the same methods again and again, where a kept run
// could carry something of the run before: its local variables, its error
// handlers, its place in its lines, a run of itself still live below it.
TEST_P(KeptRuns, ARunMadeInAKeptRunDoesWhatANewRunDoes) {
  const std::vector<local> locals = {{"p", kNumber, 1}, {"lv", kNumber, 0}, {"lt", kCharacter, 0}};
  // A text as long as the variable holds (100 characters), more than the
  // room of a new row's record: the kept row's record has grown past it
  // when the next run takes the row.
  const std::string longtext = "set b to b+len(lt)+lv\nset lt to concat(lt,'" + std::string(100, 'y') +
                               "')\nset lv to lv+p\nset a to a+len(lt)";
  struct keptcase {
    const char* name;
    const char* callee;  // method 2, with locals p, lv and lt
    const char* other;   // method 4, with locals p, lv and lt
    const char* caller;  // method 1
    outcome expected;    // a to f and s
    bool reuses;
  } table[] = {
      {"the local variables start empty at every call",
       "set lv to lv+p\nset lt to concat(lt,'x')\nset a to a+lv\nset s to concat(s,lt)", "",
       "for i from 1 to 3 step 1\ncall 2 (i)\nend for", {0, {6, 0, 0, 0, 0, 0}, "xxx"}, true},
      {"a callee that leaves in a loop starts its next run at its first line",
       "set b to b+1\nfor j from 1 to 5 step 1\nset lv to lv+1\nif lv=2\nreturn\nend if\nend for\n"
       "set a to 100",
       "", "for i from 1 to 3 step 1\ncall 2 (i)\nend for", {0, {0, 3, 0, 0, 0, 0}, ""}, true},
      {"two methods called in turn keep their own lines and variables",
       "set lv to lv+p\nset a to a+lv", "set lv to lv+10*p\nset b to b+lv",
       "for i from 1 to 3 step 1\ncall 2 (i)\ncall 4 (i)\nend for", {0, {6, 60, 0, 0, 0, 0}, ""}, true},
      {"a method calling itself never takes its own live run",
       "set lv to p\nif p>0\ncall 2 (p-1)\nend if\nset a to a+lv\nset s to concat(s,lt,'.')\nset lt to 'y'",
       "", "for i from 1 to 3 step 1\ncall 2 (3)\nend for", {0, {18, 0, 0, 0, 0, 0}, "............"}, true},
      {"a handler of the caller takes the callee's error, and the next call starts afresh",
       "set lv to lv+1\nset a to a+lv\nif p=2\nraise error 5000,'x'\nend if\nset lt to 'z'\nset s to concat(s,lt)",
       "", "add error handler 3\nfor i from 1 to 3 step 1\ncall 2 (i)\nend for", {0, {3, 0, 1, 0, 0, 0}, "zzz"},
       true},
      {"an error no handler takes ends the callee and its caller",
       "set lv to lv+1\nset a to a+lv\nif p=2\nraise error 5000,'x'\nend if", "",
       "for i from 1 to 3 step 1\ncall 2 (i)\nend for", {5000, {2, 0, 0, 0, 0, 0}, ""}, true},
      {"a long text and a number left in the locals start empty at the next call", longtext.c_str(), "",
       "for i from 1 to 3 step 1\ncall 2 (i)\nend for", {0, {300, 0, 0, 0, 0, 0}, ""}, true},
      {"a target worked out at each call calls the method it names now",
       "set lv to lv+p\nset a to a+lv", "set lv to lv+10*p\nset b to b+lv",
       "for j from 2 to 4 step 2\ncall [j] (j)\ncall 2 (1)\nend for", {0, {4, 40, 0, 0, 0, 0}, ""}, true},
      {"a value the first line returns reaches the caller at every call", "return p+lv", "",
       "for i from 1 to 3 step 1\ncall 2 (i) into a\nset b to b+a\nend for", {0, {3, 6, 0, 0, 0, 0}, ""}, true},
      {"each level of a method calling itself returns into its own variable",
       "if p>0\ncall 2 (p-1) into lv\nend if\nreturn lv+p", "",
       "for i from 1 to 3 step 1\ncall 2 (3) into a\nset b to b+a\nend for", {0, {6, 18, 0, 0, 0, 0}, ""}, true},
      {"a loop over a local variable finds it in the new run's variables",
       "for lv from 1 to p step 1\nset a to a+lv\nend for\nset b to b+lv", "",
       "for i from 1 to 3 step 1\ncall 2 (i)\nend for", {0, {10, 9, 0, 0, 0, 0}, ""}, true},
      {"an error in the callee's loop, resumed by the caller's handler, leaves no loop to the next call",
       "for lv from 1 to 3 step 1\nif lv=p\nraise error 5000,'x'\nend if\nset a to a+1\nend for\nset b to b+lv",
       "", "add error handler 3\nfor i from 1 to 3 step 1\ncall 2 (i)\nend for", {0, {9, 12, 3, 0, 0, 0}, ""},
       true},
      {"a handler the callee adds stays the stack's for the calls after it",
       "if p=1\nadd error handler 3\nend if\nset lv to lv+1\nset a to a+lv\nraise error 5000,'x'", "",
       "for i from 1 to 3 step 1\ncall 2 (i)\nend for", {0, {3, 0, 3, 0, 0, 0}, ""}, true},
  };
  EXPECT_EQ(storetext(3, "set c to c+1\nresume after error"), "");
  for (const keptcase& t : table) {
    SCOPED_TRACE(t.name);
    EXPECT_EQ(storetext(2, t.callee, locals), "");
    EXPECT_EQ(storetext(4, *t.other ? t.other : "set f to 0", locals), "");
    EXPECT_EQ(storetext(1, t.caller), "");
    compare(1, t.expected, t.reuses);
  }
}

// The callee changes or goes between two runs of its caller, each of which
// left a kept run of it: the next call runs what the class holds now.
TEST_P(KeptRuns, AMethodChangedOrEmptiedBetweenCallsIsRunAsItIsNow) {
  const std::vector<local> locals = {{"p", kNumber, 1}, {"lv", kNumber, 0}};
  EXPECT_EQ(storetext(1, "for i from 1 to 3 step 1\ncall 2 (i)\nend for"), "");
  EXPECT_EQ(storetext(2, "set lv to lv+p\nset a to a+lv", locals), "");
  compare(1, {0, {6, 0, 0, 0, 0, 0}, ""}, true);
  // Stored anew with other lines and other local variables.
  EXPECT_EQ(storetext(2, "set lw to lw+1\nset lv to lv+2*p\nset b to b+lv+lw",
                      {{"p", kNumber, 1}, {"lw", kNumber, 0}, {"lv", kNumber, 0}}),
            "");
  const int64_t before = mainStack->spares.reused();
  compare(1, {0, {0, 15, 0, 0, 0, 0}, ""}, true);
  EXPECT_GE(mainStack->spares.reused(), before + 2) << "the runs after the first of the new lines are kept";
  // Emptied: a call of it runs nothing.
  instfmt cls(ref);
  cls.setempty(0, 2);
  compare(1, {0, {0, 0, 0, 0, 0, 0}, ""}, false);
}

INSTANTIATE_TEST_SUITE_P(StoredAndFast, KeptRuns, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "fast" : "stored"; });

class KeptRunsOnThreads : public FlowFixture {
 protected:
  void TearDown() override {
    tqcTstack::destructStacks();
    mainStack->makeCurrent(0);
    FlowFixture::TearDown();
  }
};

// Callers on two thread stacks, taking turns at their time slices, call the
// same two methods again and again: each stack keeps the runs that ended on
// it, and every call finds its local variables empty.
TEST_F(KeptRunsOnThreads, EachStackKeepsItsOwnRuns) {
  const std::vector<local> locals = {{"p", kNumber, 1}, {"lv", kNumber, 0}};
  EXPECT_EQ(storetext(5, "set lv to lv+p\nset a to a+lv", locals), "");
  EXPECT_EQ(storetext(6, "set lv to lv+p\nset b to b+lv", locals), "");
  EXPECT_EQ(storetext(1, "for i from 1 to 200 step 1\ncall 5 (i)\ncall 6 (1)\nend for"), "");
  EXPECT_EQ(storetext(2, "for j from 1 to 200 step 1\ncall 6 (j)\ncall 5 (1)\nend for"), "");
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "kept" : "not kept");
    runspares::keeping = keep;
    resetvars();
    CFGterminate();
    ASSERT_EQ(tqcTstack::constructStacks(), 0);
    tqcTstack* first = tqcTstack::mFirst;
    tqcTstack* second = first->nextStack;
    ASSERT_EQ(tqcTstack::threadedPush(new tqcSeqn(ref, 0, 1), 0, 0), first);
    ASSERT_EQ(tqcTstack::threadedPush(new tqcSeqn(ref, 0, 2), 0, 0), second);
    tqcTstack::runStacks();
    EXPECT_TRUE(first->empty());
    EXPECT_TRUE(second->empty());
    EXPECT_DOUBLE_EQ(num("a"), 20100 + 200);
    EXPECT_DOUBLE_EQ(num("b"), 200 + 20100);
    // Each stack made nearly every run of its 400 calls in one of its own.
    EXPECT_GE(first->spares.reused(), keep ? 390 : 0);
    EXPECT_GE(second->spares.reused(), keep ? 390 : 0);
    if (!keep) {
      EXPECT_EQ(first->spares.reused() + second->spares.reused(), 0);
    }
    tqcTstack::destructStacks();
  }
  runspares::keeping = true;
}

// Callers on two thread stacks, taking turns at their time slices, pass
// their own variables to a method whose first line returns the sum of its
// two parameters into the caller's variable: each stack's calls read and
// store their own caller's values, whichever stack ran last.
TEST_F(KeptRunsOnThreads, ParametersAndReturnsStayWithTheirStack) {
  EXPECT_EQ(storetext(7, "return p+q", {{"p", kNumber, 1}, {"q", kNumber, 2}}), "");
  EXPECT_EQ(storetext(1, "set c to 0\nfor i from 1 to 200 step 1\ncall 7 (i,c) into c\nend for"), "");
  EXPECT_EQ(storetext(2, "set d to 0\nfor j from 1 to 200 step 1\ncall 7 (d,j) into d\ncall 7 (d,j) into d\nend for"),
            "");
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "kept" : "not kept");
    runspares::keeping = keep;
    resetvars();
    CFGterminate();
    ASSERT_EQ(tqcTstack::constructStacks(), 0);
    tqcTstack* first = tqcTstack::mFirst;
    tqcTstack* second = first->nextStack;
    ASSERT_EQ(tqcTstack::threadedPush(new tqcSeqn(ref, 0, 1), 0, 0), first);
    ASSERT_EQ(tqcTstack::threadedPush(new tqcSeqn(ref, 0, 2), 0, 0), second);
    tqcTstack::runStacks();
    EXPECT_TRUE(first->empty());
    EXPECT_TRUE(second->empty());
    EXPECT_DOUBLE_EQ(num("c"), 20100);
    EXPECT_DOUBLE_EQ(num("d"), 2 * 20100);
    tqcTstack::destructStacks();
  }
  runspares::keeping = true;
}

class KeptRunMemory : public FlowFixture {
 protected:
  // A run of method m for a call on stack, its lines set up and its local
  // variables made as a call without parameters makes them.
  // (The first run of lines stored anew decodes them; a run after it finds
  // them as the class holds them, and only such a run is kept.)
  tqcSeqn* made(tqcSstack* stack, short m, const fmtref& cls) {
    tqcSeqn* run = tqcSeqn::make(stack, nullptr, cls, 0, 0, m);
    if (!run->linesready) run->setssq();
    EXPECT_EQ(run->setparameters(nullptr, 1, nullptr, 0), 0);
    return run;
  }
  tqcSeqn* made(short m) { return made(mainStack, m, ref); }
  // The bytes of the lines a run runs.
  static std::string linesof(const tqcSeqn* run) {
    return run->rec ? std::string(reinterpret_cast<const char*>(run->rec->bytes()), run->rec->getsize()) : "";
  }
};

// A location kept past the end of a run (an item reference, a handler's
// record, a thread's copy) while the next run of the same method is made in
// the ended run's memory: the location answers nothing of the new run, and
// the new run's variables hold what a new run's hold.
TEST_F(KeptRunMemory, AKeptRunIsANewRunToWhatHeldTheOne) {
  EXPECT_EQ(storetext(2, "set a to lv", {{"lv", kNumber, 0}, {"lt", kCharacter, 0}, {"ll", kList, 0}}), "");
  delete made(2);
  tqcSeqn* first = made(2);
  // Its variables in the group over the definition it shares with its
  // method, as a call's parameters make it (the group is kept with the run).
  ASSERT_NE(first->sharedlocals, nullptr);
  EXPECT_EQ(vtSharelocals(first->loc, first->sharedlocals), first->sharedlocals.get());
  ASSERT_NE(first->localgroup, nullptr);
  const locptype held = first->loc;
  const int32_t heldseq = first->seqnum();
  const int32_t heldsequence = first->sequence;
  setnumat(held, "lv", 5);
  fldval t;
  t.setchar(str255("kept", kCsetNative), 0);
  fldfnxn heldtext = varref(held, "lt");
  EXPECT_EQ(dmcPutfval(heldtext, t), 0);
  short err = 0;
  auto* list = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
  ASSERT_EQ(err, 0);
  int32_t line = 0;
  EXPECT_EQ(list->insline(line), 0);
  fldval lv;
  lv.setlist(list, 1, 0);
  fldfnxn heldlist = varref(held, "ll");
  EXPECT_EQ(dmcPutfval(heldlist, lv), 0);
  EXPECT_DOUBLE_EQ(numat(held, "lv"), 5);

  tqcSeqn::retire(first, mainStack);
  EXPECT_FALSE(tqcSeqn::isvalid(first));
  EXPECT_FALSE(tqcSeqn::isvalid(first, heldseq));

  const int64_t before = mainStack->spares.reused();
  tqcSeqn* next = tqcSeqn::make(mainStack, nullptr, ref, 0, 0, 2);
  ASSERT_EQ(next, first);
  ASSERT_EQ(mainStack->spares.reused(), before + 1) << "the next run of the method is made in the kept one";
  EXPECT_NE(next->seqnum(), heldseq);
  EXPECT_NE(next->sequence, heldsequence);
  EXPECT_TRUE(tqcSeqn::isvalid(next, next->seqnum()));
  EXPECT_FALSE(tqcSeqn::isvalid(next, heldseq));
  EXPECT_EQ(next->loc.seqnum, next->seqnum());
  // Everything a new run starts with; its lines set up.
  EXPECT_EQ(next->nextpos, 0);
  EXPECT_EQ(next->lineno, 0);
  EXPECT_EQ(next->rstkdepth, 0);
  EXPECT_EQ(next->handlers, nullptr);
  EXPECT_EQ(next->parmsset, 0);
  EXPECT_EQ(next->retdest.fn, 0);
  EXPECT_EQ(next->stack, nullptr);
  EXPECT_EQ(next->next, nullptr);
  EXPECT_EQ(next->linesready, 1);
  // (A group whose row held a list is not renewed: the new run has none
  // until it looks at its variables.)
  EXPECT_EQ(next->localgroup, nullptr);
  EXPECT_EQ(next->setparameters(nullptr, 1, nullptr, 0), 0);
  // What was held of the ended run finds nothing; the new run's variables
  // are empty.
  fldfnxn gone;
  EXPECT_FALSE(tqclientnames::findname(held, str255("lv", kCsetNative), gone, 0));
  EXPECT_FALSE(held.isequal(next->loc, 127));
  EXPECT_DOUBLE_EQ(numat(next->loc, "lv"), 0);
  fldval v;
  fldfnxn nexttext = varref(next->loc, "lt");
  EXPECT_EQ(dmcGetfval(nexttext, 127, 255, v), 0);
  str255 shown;
  v.getchar(shown, 0);
  EXPECT_EQ(std::string(shown.view()), "");
  fldval l;
  fldfnxn nextlist = varref(next->loc, "ll");
  EXPECT_EQ(dmcGetfval(nextlist, 127, 255, l), 0);
  const lsttype* listnow = l.gettype() == kList ? l.getlist(0, 1, 0) : nullptr;
  EXPECT_EQ(listnow ? listnow->linecnt() : 0, 0);
  tqcSeqn fresh(ref, 0, 2);
  fresh.setssq();
  EXPECT_EQ(linesof(next), linesof(&fresh));
  EXPECT_EQ(next->useffmt(), fresh.useffmt());
  delete next;

  // The callee of a call with parameters shares its method's definition
  // of its variables: the group of the ended run is renewed and given to
  // the next run at once, as the first look at its variables would have
  // given it, and is the new run's alone.
  EXPECT_EQ(storetext(3, "set lv to p\nset lt to 'kept'\nset a to a+lv",
                      {{"p", kNumber, 1}, {"lv", kNumber, 0}, {"lt", kCharacter, 0}}),
            "");
  EXPECT_EQ(storetext(4, "call 3 (7)\ncall 3 (8)"), "");
  resetvars();
  EXPECT_EQ(run(4, false), 0) << std::string(lasttext.view());
  EXPECT_DOUBLE_EQ(num("a"), 15);
  const int64_t reusedbefore = mainStack->spares.reused();
  tqcSeqn* third = tqcSeqn::make(mainStack, nullptr, ref, 0, 0, 3);
  EXPECT_EQ(mainStack->spares.reused(), reusedbefore + 1);
  const tqclf* group = third->localgroup;
  ASSERT_NE(group, nullptr) << "the group is given with the run";
  EXPECT_EQ(group->owner(), third);
  EXPECT_EQ(group->fileno(), third->seqnum());
  EXPECT_EQ(third->setparameters(nullptr, 1, nullptr, 0), 0);
  EXPECT_EQ(third->localgroup, group);
  EXPECT_DOUBLE_EQ(numat(third->loc, "p"), 0);
  EXPECT_DOUBLE_EQ(numat(third->loc, "lv"), 0);
  fldfnxn thirdtext = varref(third->loc, "lt");
  fldval w;
  EXPECT_EQ(dmcGetfval(thirdtext, 127, 255, w), 0);
  w.getchar(shown, 0);
  EXPECT_EQ(std::string(shown.view()), "");
  delete third;
}

// Where a kept run must not serve: another method, another library's class
// of the same number, another stack, lines stored anew or a fast form made
// since, runs that are not kept. The run made then is a new one in other
// memory, and its lines are the ones a new run reads.
TEST_F(KeptRunMemory, AKeptRunServesOnlyTheSameMethodOnTheSameStackAsItIsNow) {
  tqappfile lib2;
  ASSERT_EQ(instfmt::newclass(&lib2, kClass, kClassTypeCode, str255("flow2", kCsetNative)), 0);
  const fmtref other{&lib2, kClass};
  otherstack elsewhere;
  struct servecase {
    const char* name;
    std::function<tqcSeqn*()> next;  // the run made after the kept one
    bool kept;
  };
  const std::vector<servecase> table = {
      {"the same method", [&] { return made(2); }, true},
      {"another method", [&] { return made(3); }, false},
      {"the same method of another library", [&] { return made(mainStack, 2, other); }, false},
      {"the same method on another stack", [&] { return made(&elsewhere, 2, ref); }, false},
      {"no stack", [&] { return made(nullptr, 2, ref); }, false},
      {"the method stored anew",
       [&] {
         EXPECT_EQ(storetext(2, "set b to 2"), "");
         return made(2);
       },
       false},
      {"a fast form made of the method",
       [&] {
         tqFastseqn* form = tqFastseqn::load(ref, 0, 2, 1);
         tqcSeqn* run = made(2);
         EXPECT_EQ(run->fast, form);
         form->unload();
         return run;
       },
       false},
  };
  for (const servecase& t : table) {
    SCOPED_TRACE(t.name);
    EXPECT_EQ(storetext(2, "set a to 2"), "");
    EXPECT_EQ(storetext(3, "set a to 3"), "");
    const fmtref saved = ref;
    ref = other;
    EXPECT_EQ(storetext(2, "return 22"), "");
    ref = saved;
    tqFastseqn::releaseall(ref);
    delete made(2);
    tqcSeqn* first = made(2);
    tqcSeqn::retire(first, mainStack);
    const int64_t before = mainStack->spares.reused() + elsewhere.spares.reused();
    tqcSeqn* next = t.next();
    EXPECT_EQ(mainStack->spares.reused() + elsewhere.spares.reused() - before, t.kept ? 1 : 0);
    tqcSeqn fresh(next->cref, next->owner, next->method);
    fresh.setssq();
    EXPECT_EQ(linesof(next), linesof(&fresh));
    EXPECT_NE(linesof(next), "");
    delete next;
    mainStack->spares.clear();
  }
  {
    SCOPED_TRACE("runs not kept");
    nokeeping off;
    const int64_t before = mainStack->spares.reused();
    delete made(2);
    tqcSeqn* first = made(2);
    tqcSeqn::retire(first, mainStack);
    EXPECT_FALSE(tqcSeqn::isvalid(first));
    tqcSeqn* next = made(2);
    EXPECT_EQ(mainStack->spares.reused(), before);
    delete next;
  }
  instfmt::closeapp(&lib2);
}

// Whatever a run left in its state when it ended (its place in its lines,
// its loop levels, its flags, counts and the callers' places it kept) is
// gone from the next run made of it: that run holds what a new run of the
// method holds, and the ended run's completion flag was raised.
TEST_F(KeptRunMemory, ARunMadeOfAKeptOneHoldsWhatANewRunHolds) {
  EXPECT_EQ(storetext(2, "set a to 2"), "");
  delete made(2);
  tqcSeqn* run = made(2);
  uchar completed = 0;
  int stand = 0;  // an address for the pointers the run does not own
  void* const elsewhere = &stand;
  run->cancelled = 1;
  run->pushedByCode = 1;
  run->waiters = 2;
  run->edwc = static_cast<tqcEdwc*>(elsewhere);
  run->nextpos = 40;
  run->curpos = 30;
  run->lineno = 3;
  run->localmade = 1;
  run->inrev = 1;
  run->relocated = 1;
  run->termownerid = 7;
  run->retdest.fn = 5;
  run->resultholder = static_cast<fldval*>(elsewhere);
  run->callparms = static_cast<valpasstype*>(elsewhere);
  run->hasmessage = 1;
  run->messagebyte = 9;
  run->parmsset = 1;
  run->assigningparms = 1;
  run->evlinestested = 1;
  run->retbyref = 1;
  run->retpending = 1;
  run->menumod = static_cast<tqfMmenumod*>(elsewhere);
  rstklevel& level = run->openlevel();
  level.pos = 12;
  level.casematched = 1;
  level.opcode = 28;
  level.forend = 5;
  run->rstkalloc = 1;
  run->handlerdepth = 2;
  run->completion = &completed;
  run->halted = 1;
  run->parmcount = 3;
  run->callplaces.sources()[0].fn = 4;
  run->checkingtask = 1;
  run->taskswitches = 2;
  run->taskbelow = run;
  run->taskbelownum = run->seqnum();
  run->taskbelowat = 3;
  run->critcount = 1;
  run->runstack = mainStack;
  run->lineplaces = static_cast<placescope*>(elsewhere);
  const int32_t ended = run->sequence;
  tqcSeqn::retire(run, mainStack);
  EXPECT_EQ(completed, 1);
  const int64_t before = mainStack->spares.reused();
  tqcSeqn* next = made(2);
  ASSERT_EQ(mainStack->spares.reused(), before + 1);
  tqcSeqn fresh(ref, 0, 2);
  fresh.setssq();
  EXPECT_EQ(fresh.setparameters(nullptr, 1, nullptr, 0), 0);
  EXPECT_EQ(next->cancelled, fresh.cancelled);
  EXPECT_EQ(next->pushedByCode, fresh.pushedByCode);
  EXPECT_EQ(next->waiters, fresh.waiters);
  EXPECT_EQ(next->next, fresh.next);
  EXPECT_EQ(next->stack, fresh.stack);
  EXPECT_NE(next->sequence, ended) << "a command made anew has a creation number of its own";
  EXPECT_EQ(next->edwc, fresh.edwc);
  EXPECT_EQ(next->nextpos, fresh.nextpos);
  EXPECT_EQ(next->curpos, fresh.curpos);
  EXPECT_EQ(next->lineno, fresh.lineno);
  EXPECT_EQ(next->localmade, fresh.localmade);
  EXPECT_EQ(next->inrev, fresh.inrev);
  EXPECT_EQ(next->relocated, fresh.relocated);
  EXPECT_EQ(next->termowner, fresh.termowner);
  EXPECT_EQ(next->termownerid, fresh.termownerid);
  EXPECT_FALSE(next->termbuf);
  EXPECT_EQ(next->retdest.fn, fresh.retdest.fn);
  EXPECT_EQ(next->resultholder, fresh.resultholder);
  EXPECT_EQ(next->callparms, fresh.callparms);
  EXPECT_EQ(next->safeparms, fresh.safeparms);
  EXPECT_EQ(next->hasmessage, fresh.hasmessage);
  EXPECT_EQ(next->messagebyte, fresh.messagebyte);
  EXPECT_EQ(next->parmsset, fresh.parmsset);
  EXPECT_EQ(next->assigningparms, fresh.assigningparms);
  EXPECT_EQ(next->evlinestested, fresh.evlinestested);
  EXPECT_EQ(next->retbyref, fresh.retbyref);
  EXPECT_EQ(next->retpending, fresh.retpending);
  EXPECT_EQ(next->menumod, fresh.menumod);
  EXPECT_EQ(next->rstkdepth, fresh.rstkdepth);
  EXPECT_EQ(next->rstkalloc, fresh.rstkalloc);
  const rstklevel& opened = next->openlevel();
  EXPECT_EQ(opened.pos, 0);
  EXPECT_EQ(opened.casematched, 0);
  EXPECT_EQ(opened.opcode, 0);
  EXPECT_EQ(opened.forend, 0);
  EXPECT_EQ(opened.swvalue, nullptr);
  EXPECT_EQ(opened.forvar, nullptr);
  EXPECT_EQ(next->handlerdepth, fresh.handlerdepth);
  EXPECT_EQ(next->handlers, fresh.handlers);
  EXPECT_EQ(next->completion, fresh.completion);
  EXPECT_EQ(next->halted, fresh.halted);
  EXPECT_EQ(next->parmcount, fresh.parmcount);
  EXPECT_EQ(next->callplaces.sources()[0].fn, fresh.callplaces.sources()[0].fn);
  EXPECT_EQ(next->checkingtask, fresh.checkingtask);
  EXPECT_EQ(next->taskswitches, fresh.taskswitches);
  EXPECT_EQ(next->taskbelow, fresh.taskbelow);
  EXPECT_EQ(next->taskbelownum, fresh.taskbelownum);
  EXPECT_EQ(next->taskbelowat, fresh.taskbelowat);
  EXPECT_EQ(next->critcount, fresh.critcount);
  EXPECT_EQ(next->runstack, fresh.runstack);
  EXPECT_EQ(next->workopened, fresh.workopened);
  EXPECT_EQ(next->lineplaces, fresh.lineplaces);
  EXPECT_EQ(next->tag, fresh.tag);
  EXPECT_EQ(next->fast, fresh.fast);
  EXPECT_EQ(next->optimise, fresh.optimise);
  EXPECT_EQ(next->running, fresh.running);
  EXPECT_EQ(next->replrec, fresh.replrec);
  EXPECT_EQ(next->linesready, 1);
  EXPECT_EQ(linesof(next), linesof(&fresh));
  EXPECT_EQ(next->loc.seqn, next);
  EXPECT_EQ(next->loc.seqnum, next->seqnum());
  EXPECT_EQ(next->loc.app, fresh.loc.app);
  EXPECT_EQ(next->loc.cls, fresh.loc.cls);
  EXPECT_EQ(next->loc.inst, fresh.loc.inst);
  EXPECT_EQ(next->loc.stack, fresh.loc.stack);
  EXPECT_EQ(next->loc.flags, fresh.loc.flags);
  EXPECT_EQ(next->loc.inherited, fresh.loc.inherited);
  EXPECT_TRUE(tqcSeqn::isvalid(next, next->seqnum()));
  delete next;
  mainStack->spares.clear();
}

// A run ends back in the place its memory was taken from while that place
// is free; between the two, the place may have held another method's run
// and given it away again, or the run may end on another stack. The run
// kept then serves its own method alone, with its own lines.
TEST_F(KeptRunMemory, ARunEndsInThePlaceItCameFromUnderItsOwnMethod) {
  otherstack elsewhere;
  struct placecase {
    const char* name;
    tqcSstack* endson;  // the stack the run of method 2 ends on
    bool between;       // method 3's run is kept in the place and taken again
  };
  const placecase table[] = {
      {"the place held another method's run in between", mainStack, true},
      {"the place was left free", mainStack, false},
      {"the run ends on another stack", &elsewhere, false},
      {"the run ends on another stack after another method's run was kept", &elsewhere, true},
  };
  for (const placecase& t : table) {
    SCOPED_TRACE(t.name);
    EXPECT_EQ(storetext(2, "set a to 2"), "");
    EXPECT_EQ(storetext(3, "set a to 3"), "");
    delete made(2);
    delete made(3);
    tqcSeqn::retire(made(2), mainStack);
    // Taken from the place the first run was kept in.
    const int64_t taken = mainStack->spares.reused();
    tqcSeqn* run = made(2);
    EXPECT_EQ(mainStack->spares.reused(), taken + 1);
    if (t.between) {
      // Method 3's run is kept in the first free place (the one run left),
      // taken again, and ends without being kept.
      tqcSeqn::retire(made(3), mainStack);
      tqcSeqn* third = made(3);
      EXPECT_EQ(mainStack->spares.reused(), taken + 2);
      delete third;
    }
    tqcSeqn::retire(run, t.endson);
    // Each method's next run reads its own lines, made in kept memory only
    // on the stack the run of method 2 ended on.
    for (short m : {short{3}, short{2}}) {
      for (tqcSstack* on : {static_cast<tqcSstack*>(mainStack), static_cast<tqcSstack*>(&elsewhere)}) {
        const int64_t before = mainStack->spares.reused() + elsewhere.spares.reused();
        tqcSeqn* next = made(on, m, ref);
        EXPECT_EQ(mainStack->spares.reused() + elsewhere.spares.reused() - before, m == 2 && on == t.endson ? 1 : 0)
            << "method " << m;
        tqcSeqn fresh(ref, 0, m);
        fresh.setssq();
        EXPECT_EQ(linesof(next), linesof(&fresh)) << "method " << m;
        delete next;
      }
    }
    mainStack->spares.clear();
    elsewhere.spares.clear();
  }
}

}  // namespace
