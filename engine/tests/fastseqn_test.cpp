// The fast form of a method: building it, the shared index with use counts
// and releases, line numbers of positions, the scans over decoded lines and
// the fast run loop, and asking for the form from inside a method.

#include <algorithm>
#include <cstdlib>
#include <thread>
#include <vector>

#include "engine/tests/flowfixture.h"

#include "engine/method/dispatch.h"
#include "engine/method/errhandler.h"
#include "engine/method/sqcflow.h"

using namespace flowtest;

namespace {

constexpr uint16_t OPTIMIZE = 226;
constexpr uint16_t COMMENT = 145;
constexpr uint16_t EVENT = 257;
constexpr uint16_t EVENTELSE = 258;

// A method record of lines with these commands (no operands).
void plainlines(seqnrec1& rec, const std::vector<uint16_t>& cmds) {
  rec = qnil;
  short n = 0;
  for (uint16_t c : cmds) {
    sqctype1 line(c);
    uchar changed;
    ASSERT_EQ(rec.setsqc(++n, line, changed), 0);
  }
}

class FastForm : public FlowFixture {
 protected:
  tqFastseqn* present(short m) {
    tqFastseqn* f = tqFastseqn::load(ref, 0, m, 0);
    if (f) f->unload();
    return f;
  }
};

}  // namespace

// Line numbers of positions: line starts give their line, the start gives
// line 1, a position inside a line or past the end gives count + 1.
TEST_F(FastForm, LineOfPosition) {
  seqnrec1 rec;
  plainlines(rec, {1, 145, 20});
  sqctype1 longer(27);
  const std::string text(20, 'z');
  longer.setsqs(1, 16, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()));
  uchar changed;
  ASSERT_EQ(rec.setsqc(4, longer, changed), 0);
  tqFastseqn form(ref, 0, 99, rec);
  ASSERT_EQ(form.getcount(), 4);
  EXPECT_EQ(form.position(1), 1);
  EXPECT_EQ(form.position(4), 10);
  EXPECT_EQ(form.position(5), rec.size + 1);
  struct Case {
    int32_t pos;
    short line;
  };
  const Case cases[] = {{-5, 1}, {0, 1}, {1, 1}, {4, 2}, {7, 3}, {10, 4}, {2, 5}, {11, 5}, {rec.size, 5},
                        {rec.size + 1, 5}};
  for (const Case& c : cases) EXPECT_EQ(form.getsqcline(c.pos), c.line) << c.pos;
  // The decoded lines are those of the record.
  EXPECT_EQ(form.line(1)->getsqc(), 1);
  EXPECT_EQ(form.line(4)->getsqc(), 27);
  short kind;
  uchar* p;
  int32_t len;
  hptrlock lock;
  form.line(4)->sqs(1, kind, p, len, lock, 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p), len), text);
  EXPECT_EQ(form.line(0), nullptr);
  EXPECT_EQ(form.line(5), nullptr);
}

// A method that cannot be read gives an empty form whose loop ends at once.
TEST_F(FastForm, UnreadableMethodGivesEmptyForm) {
  tqFastseqn form(ref, 0, 77);
  EXPECT_EQ(form.getcount(), 0);
  EXPECT_EQ(form.getsqcline(5), 1);
  tqcSeqn run(ref, 0, 77);
  short line = 1;
  int32_t next = 1, cur = 0;
  EXPECT_EQ(form.exec(run.loc, &run, nullptr, line, next, cur), kSeqnEnded);
}

// One form per method, shared with a use count; a release while it is in
// use marks it, a marked form is not handed out again and goes with its
// last user.
TEST_F(FastForm, LoadAndRelease) {
  store(1, {calc("a", "1")});
  store(2, {calc("b", "2")});
  tqFastseqn::deleetIndex();
  EXPECT_EQ(tqFastseqn::load(ref, 0, 1, 0), nullptr) << "no index, no create";
  tqFastseqn* f = tqFastseqn::load(ref, 0, 1, 1);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->getusecount(), 1);
  EXPECT_EQ(f->getcount(), 1);
  EXPECT_EQ(tqFastseqn::load(ref, 0, 1, 0), f);
  EXPECT_EQ(f->getusecount(), 2);
  tqFastseqn* g = tqFastseqn::load(ref, 0, 2, 1);
  ASSERT_NE(g, nullptr);
  EXPECT_NE(g, f);

  tqFastseqn::release(ref, 0, 1);
  EXPECT_TRUE(tqFastseqn::isvalid(f));
  EXPECT_TRUE(f->ismarked());
  EXPECT_EQ(tqFastseqn::load(ref, 0, 1, 1), nullptr) << "marked and in use";
  f->unload();
  EXPECT_TRUE(tqFastseqn::isvalid(f));
  f->unload();
  EXPECT_FALSE(tqFastseqn::isvalid(f)) << "deleted with its last user";
  tqFastseqn* f2 = tqFastseqn::load(ref, 0, 1, 1);
  ASSERT_NE(f2, nullptr);
  EXPECT_FALSE(f2->ismarked());
  f2->unload();
  EXPECT_TRUE(tqFastseqn::isvalid(f2)) << "an unused form stays in the index";

  // Released when not in use: deleted at once.
  tqFastseqn::release(ref, 0, 1);
  EXPECT_FALSE(tqFastseqn::isvalid(f2));
  EXPECT_EQ(tqFastseqn::load(ref, 0, 1, 0), nullptr);

  // Every form of the class.
  g->unload();
  tqFastseqn* h = tqFastseqn::load(ref, 0, 1, 1);
  h->unload();
  tqFastseqn::releaseall(ref);
  EXPECT_FALSE(tqFastseqn::isvalid(g));
  EXPECT_FALSE(tqFastseqn::isvalid(h));
  EXPECT_EQ(present(1), nullptr);
  EXPECT_EQ(present(2), nullptr);

  // Every form of a library; forms of another library stay.
  tqappfile other;
  tqFastseqn* mine = tqFastseqn::load(ref, 0, 2, 1);
  fmtref otherref{&other, kClass};
  tqFastseqn* theirs = tqFastseqn::load(otherref, 0, 2, 1);
  ASSERT_NE(theirs, nullptr);
  EXPECT_NE(theirs, mine);
  mine->unload();
  theirs->unload();
  tqFastseqn::releaseall(&lib);
  EXPECT_FALSE(tqFastseqn::isvalid(mine));
  EXPECT_TRUE(tqFastseqn::isvalid(theirs));
  tqFastseqn::releaseall(&other);
  EXPECT_FALSE(tqFastseqn::isvalid(theirs));
}

// A method group set anew lets go of the forms of every method it held,
// also of the numbers a smaller group no longer has.
TEST_F(FastForm, ASmallerGroupReleasesTheFormsOfTheMethodsItDropped) {
  constexpr short kKept = 1, kMethods = 4;
  for (short m = 1; m <= kMethods; ++m) store(m, {calc("a", std::to_string(m).c_str())});
  for (short m = 1; m <= kMethods; ++m) {
    tqFastseqn* f = tqFastseqn::load(ref, 0, m, 1);
    ASSERT_NE(f, nullptr) << m;
    f->unload();
  }
  instfmt cls(ref);
  std::vector<instfmt::storedmethod> methods;
  std::vector<uchar> index;
  ASSERT_TRUE(cls.getgroup(0, methods, index));
  ASSERT_GT(methods.size(), static_cast<size_t>(kKept + 1));
  methods.resize(kKept + 1);
  cls.setgroup(0, methods, {});
  for (short m = 0; m <= kMethods; ++m) EXPECT_EQ(present(m), nullptr) << m;
}

// A lookup that finds no form is remembered for the next one, and a form
// made afterwards, on this thread or on another, is found all the same;
// the methods that still have none still answer none.
TEST_F(FastForm, AFormMadeAfterALookupFoundNoneIsFound) {
  for (short m = 1; m <= 3; ++m) store(m, {calc("a", m == 1 ? "1" : m == 2 ? "2" : "3")});
  tqFastseqn* index = tqFastseqn::load(ref, 0, 4, 1);  // the index exists
  ASSERT_NE(index, nullptr);
  for (int turn = 0; turn < 2; ++turn)
    for (short m = 1; m <= 3; ++m) EXPECT_EQ(tqFastseqn::load(ref, 0, m, 0), nullptr) << m;
  tqFastseqn* here = tqFastseqn::load(ref, 0, 2, 1);
  ASSERT_NE(here, nullptr);
  EXPECT_EQ(tqFastseqn::load(ref, 0, 2, 0), here);
  tqFastseqn* there = nullptr;
  std::thread other([&] { there = tqFastseqn::load(ref, 0, 3, 1); });
  other.join();
  ASSERT_NE(there, nullptr);
  EXPECT_EQ(tqFastseqn::load(ref, 0, 3, 0), there);
  EXPECT_EQ(tqFastseqn::load(ref, 0, 1, 0), nullptr);
  EXPECT_EQ(here->getusecount(), 2);
  EXPECT_EQ(there->getusecount(), 2);
  for (tqFastseqn* f : {index, here, here, there, there}) f->unload();
  tqFastseqn::releaseall(ref);
}

// A method of no-op lines only: the loop skips them all and ends.
TEST_F(FastForm, NoOpLinesOnly) {
  seqnrec1 rec;
  plainlines(rec, {COMMENT, 0, 40, COMMENT, 1810});
  initsqcExecarr();
  for (uint16_t c : std::vector<uint16_t>{COMMENT, 0, 40, 1810}) ASSERT_TRUE(sqcisnull(c)) << c;
  tqFastseqn form(ref, 0, 98, rec);
  tqcSeqn run(ref, 0, 98);
  short line = 1;
  int32_t next = 1, cur = 0;
  EXPECT_EQ(form.exec(run.loc, &run, nullptr, line, next, cur), kSeqnEnded);
  EXPECT_EQ(line, 6);
  EXPECT_EQ(cur, form.position(5));
  EXPECT_EQ(next, rec.size + 1);
}

// The forward scan over decoded lines: the first target at nesting 0, the
// run moved after it; nested blocks are skipped whole.
TEST_F(FastForm, SkipOverDecodedLines) {
  initsqcExecarr();
  seqnrec1 rec;
  //             1   2   3   4   5   6   7   8
  plainlines(rec, {22, 1, 22, 26, 27, 26, 1, 27});
  tqFastseqn form(ref, 0, 97, rec);
  tqcSeqn run(ref, 0, 97);
  run.lineno = 2;
  run.nextpos = form.position(2);
  short found = 0;
  ASSERT_TRUE(form.skipif(&run, skset_if, found));
  EXPECT_EQ(found, 26);
  EXPECT_EQ(run.curpos, form.position(6));
  EXPECT_EQ(run.nextpos, form.position(7));
  EXPECT_EQ(run.lineno, 7);
  // No target ahead.
  run.lineno = 8;
  EXPECT_FALSE(form.skipif(&run, skset_if, found) && found == 26);
  run.lineno = 9;
  EXPECT_FALSE(form.skipif(&run, skset_if, found));
}

// The next event line for an event: a line of 258, or of 257 whose event
// list names the event.
TEST_F(FastForm, NextEventLine) {
  seqnrec1 rec;
  plainlines(rec, {1, EVENT, 1, EVENT, 1, EVENTELSE, 1});
  // Line 4 handles event code 4 (an event list: 00, then the code).
  sqctype1 ev(EVENT);
  const uchar list[] = {0x00, 0x00, 0x04};
  ev.setsqs(0, kCalcEventList, list, 3);
  uchar changed;
  ASSERT_EQ(rec.setsqc(4, ev, changed), 0);
  tqFastseqn form(ref, 0, 96, rec);
  tqcSeqn run(ref, 0, 96);
  str255 name;
  run.lineno = 1;
  ASSERT_TRUE(form.teston(&run, 4, name));
  EXPECT_EQ(run.lineno, 5);
  EXPECT_EQ(run.curpos, form.position(4));
  EXPECT_EQ(run.nextpos, form.position(5));
  run.lineno = 1;
  ASSERT_TRUE(form.teston(&run, 9, name));
  EXPECT_EQ(run.lineno, 7) << "no list names 9: the 258 line";
  run.lineno = 7;
  EXPECT_FALSE(form.teston(&run, 4, name));
}

// The same method from its stored lines and from its fast form, with the
// form really in use, and the form shared by later runs.
TEST_F(FastForm, RunsLikeTheStoredLines) {
  const method m = {calc("n", "0"),
                    list(FOR, 62, "1,50", "i"),
                    cond(IF, "i>34"),
                    calc("n", "n+i"),
                    bare(ELSE),
                    calc("a", "a+1"),
                    bare(ENDIF),
                    bare(ENDFOR),
                    list(SWITCH, 1, "n"),
                    list(CASE, 62, "680"),
                    calc("b", "1"),
                    bare(DEFAULT),
                    calc("b", "2"),
                    bare(ENDSWITCH),
                    bare(COMMENT)};
  store(1, m);
  double stored[3], fast[3];
  for (bool f : {false, true}) {
    resetvars();
    EXPECT_EQ(run(1, f), 0) << lasttext.view();
    double* out = f ? fast : stored;
    out[0] = num("n");
    out[1] = num("a");
    out[2] = num("b");
  }
  EXPECT_EQ(stored[0], 680);
  EXPECT_EQ(stored[1], 34);
  EXPECT_EQ(stored[2], 1);
  for (int i = 0; i < 3; i++) EXPECT_EQ(fast[i], stored[i]) << i;
  tqFastseqn* f = present(1);
  ASSERT_NE(f, nullptr) << "the fast run built the form and left it in the index";
  EXPECT_EQ(f->getusecount(), 0);
  // A later run without the request uses the shared form.
  auto* s = new tqcSeqn(ref, 0, 1);
  ASSERT_EQ(s->setssq(), 0);
  EXPECT_EQ(s->fast, f);
  EXPECT_EQ(f->getusecount(), 1);
  delete s;
  EXPECT_EQ(f->getusecount(), 0);
}

// Opcode 226 from inside a method asks for the form; asking twice changes
// nothing; inside a reversible block the request is undone when the method
// ends.
TEST_F(FastForm, OptimizeCommand) {
  store(1, {bare(OPTIMIZE), calc("a", "a+1"), bare(OPTIMIZE), calc("a", "a+1")});
  resetvars();
  EXPECT_EQ(run(1, false), 0) << lasttext.view();
  EXPECT_EQ(num("a"), 2);
  EXPECT_NE(present(1), nullptr);

  // (The calculation inside the block is reversed too when the method ends.)
  store(2, {bare(BEGINREV), bare(OPTIMIZE), calc("a", "a+1"), bare(ENDREV), calc("b", "b+1")});
  resetvars();
  EXPECT_EQ(run(2, false), 0) << lasttext.view();
  EXPECT_EQ(num("a"), 0);
  EXPECT_EQ(num("b"), 1);
  EXPECT_EQ(present(2), nullptr) << "the reversal gave the form up";

  // Owners 24576 to 32511 are never optimised.
  tqcSeqn high(ref, 24576, 1);
  tqFastseqn::optimize(&high, 1);
  EXPECT_EQ(high.optimise, 0);
  tqcSeqn low(ref, 0, 1);
  tqFastseqn::optimize(&low, 1);
  EXPECT_EQ(low.optimise, 1);
  tqFastseqn::optimize(&low, 0);
  EXPECT_EQ(low.optimise, 0);
}

// A form released while a run uses it (the method was stored back): the
// run gives up its lines at its next line and carries on at the same line
// number with the new lines.
TEST_F(FastForm, ReleasedWhileRunning) {
  store(1, {calc("a", "1"), calc("b", "2"), calc("c", "3")});
  resetvars();
  tqcSeqn* s = new tqcSeqn(ref, 0, 1);
  s->optimise = 1;
  ASSERT_EQ(s->setssq(), 0);
  tqFastseqn* f = s->fast;
  ASSERT_NE(f, nullptr);
  // Started and stopped after line 1.
  s->nextpos = f->position(2);
  s->lineno = 2;
  // The new lines have the lengths of the old ones.
  store(1, {calc("a", "7"), calc("b", "8"), calc("c", "9")});
  tqFastseqn::release(ref, 0, 1);
  EXPECT_TRUE(f->ismarked());
  short line = s->lineno;
  int32_t next = s->nextpos, cur = 0;
  EXPECT_EQ(f->exec(s->loc, s, nullptr, line, next, cur), kSeqnGoOn);
  EXPECT_EQ(s->linesready, 0);
  EXPECT_FALSE(tqFastseqn::isvalid(f)) << "its last user gave it up";
  // Set up again: a new form of the new lines, at the same line.
  s->optimise = 0;
  ASSERT_EQ(s->setssq(), 0);
  EXPECT_EQ(s->fast, nullptr);
  EXPECT_EQ(s->lineno, 2);
  mainStack->push(s);
  int32_t code = 0;
  mainStack->exec1(nullptr, nullptr, code, lasttext);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(num("a"), 0) << "line 1 had run before";
  EXPECT_EQ(num("b"), 8);
  EXPECT_EQ(num("c"), 9);
}

TEST_F(FastForm, ReleasedWhileRunningGoesOnAtTheSameLineOfLongerLines) {
  store(1, {calc("a", "1"), calc("b", "2"), calc("c", "3")});
  resetvars();
  tqcSeqn* s = new tqcSeqn(ref, 0, 1);
  s->optimise = 1;
  ASSERT_EQ(s->setssq(), 0);
  ASSERT_NE(s->fast, nullptr);
  s->nextpos = s->fast->position(2);
  s->lineno = 2;
  // The first new line is longer than the old one: the old byte position
  // of line 2 now falls inside line 1.
  store(1, {calc("a", "1000+2000+3000"), calc("b", "8"), calc("c", "9")});
  s->clrssq();
  s->optimise = 0;
  ASSERT_EQ(s->setssq(), 0);
  EXPECT_EQ(s->lineno, 2);
  mainStack->push(s);
  int32_t code = 0;
  mainStack->exec1(nullptr, nullptr, code, lasttext);
  EXPECT_EQ(code, 0) << std::string(lasttext.view());
  EXPECT_EQ(num("a"), 0) << "line 1 had run before";
  EXPECT_EQ(num("b"), 8);
  EXPECT_EQ(num("c"), 9);
}

namespace {

// Forms and handler lists an object of the program's own end still holds:
// it was set up before the process made its first form or list, so it ends
// after everything made later, as the application object does after a fatal
// error.
constexpr int kHeldAtExit = 20;
constexpr int kMadeAtExit = 200;
std::vector<tqFastseqn*> gHeldForms;
std::vector<listhead*> gHeldLists;

tqFastseqn* emptyform() { return new tqFastseqn(fmtref{}, 0, 1, seqnrec1{}); }

void endheldforms() {
  for (tqFastseqn* form : gHeldForms) delete form;
  for (listhead* list : gHeldLists) delete list;
  // Forms and lists made this late still take their places (enough that the
  // registries grow) and leave them.
  std::vector<tqFastseqn*> forms;
  std::vector<listhead*> lists;
  for (int i = 0; i < kMadeAtExit; ++i) {
    forms.push_back(emptyform());
    lists.push_back(new listhead);
  }
  const bool alive = std::all_of(forms.begin(), forms.end(), [](tqFastseqn* f) { return tqFastseqn::isvalid(f); }) &&
                     std::all_of(lists.begin(), lists.end(), [](listhead* l) { return listhead::identof(l) != 0; });
  for (tqFastseqn* form : forms) delete form;
  for (listhead* list : lists) delete list;
  if (!alive || tqFastseqn::isvalid(forms.front()) || listhead::identof(lists.front()) != 0) std::_Exit(3);
}

void holdformsuntiltheend() {
  std::atexit(endheldforms);
  for (int i = 0; i < kHeldAtExit; ++i) {
    gHeldForms.push_back(emptyform());
    gHeldLists.push_back(new listhead);
  }
  std::exit(0);
}

}  // namespace

// The registries of forms and of handler lists outlive every form and list,
// even those ended after the program's static objects have begun to go. In a
// process of its own, whose first form and list are made after the ending is
// set up.
TEST(FastFormRegistry, FormsAndListsThatEndAfterTheStaticObjectsLeaveTheirRegistries) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(holdformsuntiltheend(), ::testing::ExitedWithCode(0), "");
}
