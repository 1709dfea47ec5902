// The variables of a class and its methods (engine/method/instvars.cpp):
// storing definitions, merging and pruning them, moving a variable into a
// method's local variables, usage checks and link tables over a class.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/data/rdeftype.h"
#include "core/iface/appsvc.h"
#include "core/iface/dmc.h"
#include "core/util/linktab.h"
#include "engine/method/aparr.h"
#include "engine/tests/flowfixture.h"
#include "platform/userbreak.h"

namespace {

using flowtest::local;

// Copies the characters out, so a recorded text does not depend on the lifetime of the string it
// was taken from.
std::string textof(const strxxx& s) { return std::string(s.view()); }

// The user: answers questions as told, records what was asked and shown,
// and says whether a working message shows. Error codes go to the service
// it stands in for.
class userservice : public appservice {
 public:
  // The shell is borrowed and may be null: the two error code calls check for that. TearDown puts
  // it back as the service before this object is deleted.
  explicit userservice(appservice* shell) : mShell(shell) {}
  void seterrcode(int32_t code) override {
    if (mShell) mShell->seterrcode(code);
  }
  int32_t geterrcode() override { return mShell ? mShell->geterrcode() : 0; }
  // Every question gets the same preset answer. The recorded number and text let a test tell a
  // question (asked) from a plain message (shown).
  bool noyestext(int32_t message, const strxxx& text, uchar) override {
    asked.emplace_back(message, textof(text));
    return answer;
  }
  void oktext(int32_t message, const strxxx& text) override { shown.emplace_back(message, textof(text)); }
  bool isworkwind() override { return working; }

  // Yes by default, so the tests that expect a move need no setup; a test of refusal sets it to
  // false first.
  bool answer = true;
  bool working = false;
  std::vector<std::pair<int32_t, std::string>> asked, shown;

 private:
  appservice* mShell;
};

// Reports a break whenever the caller allows one, so a loop that asks with a nonzero argument
// stops at its first question, while one that passes 0 runs on.
bool breaknow(uchar allowed) { return allowed != 0; }

// Puts the recording service in front of the base fixture's one and keeps track of the extra
// classes a test creates. The base fixture supplies the library, the class under test (ref) and
// its location (cloc).
class InstVars : public flowtest::FlowFixture {
 protected:
  void SetUp() override {
    FlowFixture::SetUp();
    // setappservice answers the service it replaces, so setting null and then putting the result
    // back reads the current service without changing it.
    shell = setappservice(nullptr);
    setappservice(shell);
    user = new userservice(shell);
    setappservice(user);
  }
  void TearDown() override {
    // The order matters. A test may leave its break function installed, so that goes first; the
    // shell is put back before user is deleted, so the current service never points at a freed
    // object; the extra classes are released before the base fixture ends, as they refer to its
    // library.
    setbreaktest(nullptr);
    setappservice(shell);
    delete user;
    for (const fmtref& r : others) instfmt::release(r);
    FlowFixture::TearDown();
  }

  // Builds method text against a class and stores it as method m of group g.
  void storein(const fmtref& cls, short g, short m, const std::string& text) {
    // Tests write their lines with \n, but the text handed to buildscript has its lines ended by
    // \r, so a copy is converted first.
    std::string t = text;
    for (char& ch : t)
      if (ch == '\n') ch = '\r';
    fmtref temp;
    str255 message;
    // buildscript compiles against cls, so names resolve to its variables, but the result arrives
    // in a separate class, temp, as method 0 of group 0. A failed ASSERT leaves just this helper;
    // the calling test goes on.
    ASSERT_EQ(instfmt::buildscript(&lib, kCsetNative, reinterpret_cast<const uchar*>(t.data()),
                                   static_cast<int32_t>(t.size()), temp, message, &cls, nullptr, nullptr, 0, 0),
              0)
        << textof(message);
    seqnrec1 rec;
    instfmt built(temp);
    // The record is read before temp is released, since the method cannot be fetched from temp
    // afterwards.
    built.getseqnrec1(0, 0, rec);
    instfmt::release(temp);
    // Methods are appended until number m exists: with m = 2 and an empty group the count goes 0,
    // 1, 2, 3, so three methods are inserted and the last one is filled.
    instfmt view(cls);
    while (view.getscnt(g) <= m) ASSERT_GE(view.insert(g, view.getscnt(g)), 0);
    // setseqnrec has no method argument and writes to the selected one, so the selection has to
    // come first.
    view.setsqnum(g, m);
    ASSERT_EQ(view.setseqnrec(rec, 1), 0);
  }

  // A second class of the library.
  fmtref newclass(int32_t number, short type, const char* name) {
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that returns
    // void.
    EXPECT_EQ(instfmt::newclass(&lib, number, type, str255(name, kCsetNative)), 0);
    // Remembered here so that TearDown releases the class; a test must not release it as well.
    others.push_back(fmtref{&lib, number});
    return others.back();
  }
  // A fmtref holds the plain class number while a locptype holds it raised by kClassBase, so class
  // 8 becomes 8 + kClassBase. Without the offset the location would not name the same class.
  static locptype locof(const fmtref& r) {
    locptype l;
    l.app = r.app;
    l.cls = r.cls + locptype::kClassBase;
    return l;
  }
  // The file number picks the scope: 121 class variables, 125 task variables, 126 instance
  // variables, 127 local variables. The number given to the variable is dropped; tests look it up
  // again with numberof.
  void addvar(const fmtref& r, int32_t file, const char* name, ffttype type = kNumber) {
    str255 n(name, kCsetNative);
    finfotype info;
    info.type = type;
    short fieldno = 0;
    uchar renamed = 0;
    ASSERT_EQ(tqclientnames::addlocvar(locof(r), file, 0, 0, n, info, fieldno, renamed), 0) << name;
  }
  // The number of a variable by name in a definition; 0 when absent.
  static short numberof(rdeftype* def, const char* name) {
    // A null definition is accepted because a class or method without variables of a scope may
    // have none. Fields are numbered from 1, which leaves 0 free to mean absent.
    short n = 0;
    if (def == nullptr || !def->findname(str255(name, kCsetNative), n, 1)) return 0;
    return n;
  }
  // Line k of a stored method: its field operand and its calculation as text.
  std::pair<fldfnxn, std::string> lineof(const fmtref& r, short g, short m, short k, const locptype& at) {
    instfmt view(r);
    seqnrec1 rec;
    view.getseqnrec1(g, m, rec);
    sqctype1 line;
    rec.getsqc(k, line);
    fldfnxn target;
    line.sqfd(at, target);
    handle text;
    uchar cs = 0;
    std::string calc;
    // When the line cannot be turned back into text, or has no calculation, calc stays empty, so a
    // comparison with the expected text fails instead of reading a null handle.
    if (line.untoksqs(0, at, 1, text, cs, 0, nullptr) == 0 && !text.isnull())
      calc.assign(reinterpret_cast<const char*>(text.data()), text.used());
    text.alloc(0);
    return {target, calc};
  }
  // Looked up on each call and not held by the fixture, because storing a definition may replace
  // the object behind the pointer.
  rdeftype* classvars() { return instfmt(ref).getvardef(121); }

  appservice* shell = nullptr;
  userservice* user = nullptr;
  std::vector<fmtref> others;
};

// ---------------------------------------------------------------- storing

TEST_F(InstVars, StoringADefinitionFollowsItsChangedFlagAndForce) {
  instfmt cls(ref);
  const short before = classvars()->fldcnt();
  // The result is 1 when nothing is stored and 0 when the definition is stored. Either the changed
  // flag or force is enough to store it.
  struct {
    const char* what;
    uchar changed, force;
    int16_t result;
    bool stored;
  } cases[] = {
      {"unchanged, not forced: nothing stored", 0, 0, 1, false},
      {"unchanged, forced", 0, 1, 0, true},
      {"changed", 1, 0, 0, true},
  };
  for (const auto& c : cases) {
    rdeftype* def = nullptr;
    // The second argument 1 asks for a private copy, which the test must delete; renaming a field
    // in it does not reach the class until the put.
    cls.fmtvarget(def, 1);
    def->setname(1, str255("renamed", kCsetNative));
    // Set after setname, so that whatever setname does to the flag cannot decide the case.
    def->changed = c.changed;
    // The 0 in the middle leaves def with the caller, which is why it can still be changed and
    // deleted below. With 1 the definition is handed over and must not be deleted.
    EXPECT_EQ(cls.fmtvarput(def, 0, c.force), c.result) << c.what;
    EXPECT_EQ(def->changed, 0) << c.what;
    EXPECT_EQ(numberof(classvars(), "renamed") == 1, c.stored) << c.what;
    // The class keeps its own copy.
    def->setname(2, str255("later", kCsetNative));
    EXPECT_EQ(numberof(classvars(), "later"), 0) << c.what;
    delete def;
    EXPECT_EQ(classvars()->fldcnt(), before) << c.what;
    // Field 1 gets its old name back in the class itself, so the next case starts from the same
    // definition.
    if (c.stored) classvars()->setname(1, str255("a", kCsetNative));
  }
  // A null definition answers 1, the same as nothing to store, even when forced.
  EXPECT_EQ(cls.fmtvarput(nullptr, 1, 1), 1);
}

// Unlike fmtvarput, which resets the changed flag to 0 in the cases above, taskvarput stores the
// definition and leaves the flag at 1 for the caller.
TEST_F(InstVars, TaskVariablePutKeepsTheChangedFlag) {
  instfmt cls(ref);
  rdeftype* def = nullptr;
  cls.taskvarget(def, 1, 0);
  ASSERT_NE(def, nullptr);
  def->setname(1, str255("tv", kCsetNative));
  def->changed = 1;
  EXPECT_EQ(cls.taskvarput(def, 0, 0), 0);
  EXPECT_EQ(def->changed, 1);
  delete def;
  // Asked with 0 instead of 1, taskvarget answers the definition the class holds, so this pointer
  // is not deleted.
  rdeftype* held = nullptr;
  cls.taskvarget(held, 0, 0);
  EXPECT_EQ(numberof(held, "tv"), 1);
}

TEST_F(InstVars, ADefinitionWithNoFieldsClearsTheScope) {
  instfmt cls(ref);
  ASSERT_GT(classvars()->fldcnt(), 0);
  short err = 0;
  auto* none = new rdeftype(err);
  ASSERT_EQ(err, 0);
  EXPECT_EQ(cls.fmtvarput(none, 1, 1), 0);  // handed over
  EXPECT_EQ(classvars()->fldcnt(), 0);
  // The scope is checked by name lookup too, so that a name left behind after the definition was
  // emptied would show.
  fldfnxn r;
  EXPECT_FALSE(tqclientnames::findname(cloc, str255("a", kCsetNative), r, 0));
  // A class with no class variables at all is left so.
  const fmtref bare = newclass(20, 2, "bare");
  instfmt other(bare);
  auto* empty2 = new rdeftype(err);
  EXPECT_EQ(other.fmtvarput(empty2, 1, 1), 0);
  EXPECT_EQ(other.getvardef(121), nullptr);
}

// ---------------------------------------------------------------- usage

TEST_F(InstVars, UsageOfClassAndLocalVariables) {
  // storetext answers the error text, so an empty string means the method compiled and was stored.
  EXPECT_EQ(storetext(1, "set c to b+1"), "");
  EXPECT_EQ(storetext(2, "set y to 2", {{"x", kNumber, 0}, {"y", kNumber, 0}}), "");
  // d is used only in the initial value of e.
  const std::string init = "d*2";
  rdeftype* def = classvars();
  handle tokens;
  int32_t es = 0, ee = 0;
  ASSERT_EQ(dmcTokcalc(cloc, 1, kCsetNative, reinterpret_cast<const uchar*>(init.data()),
                       static_cast<int32_t>(init.size()), tokens, es, ee),
            0);
  // The tokens go onto e, so d counts as used although no method names it.
  def->setinitval(numberof(def, "e"), tokens.data(), tokens.used(), 1);
  tokens.alloc(0);
  instfmt cls(ref);
  // Class variables are checked with method -1, which searches the whole class; local variables
  // belong to one method, so its number 2 is given. f is named nowhere, and x is declared in
  // method 2 but not used there.
  struct {
    int32_t file;
    const char* name;
    short method;
    bool used;
  } cases[] = {
      {121, "b", -1, true},  {121, "c", -1, true}, {121, "d", -1, true},
      {121, "f", -1, false}, {127, "y", 2, true},  {127, "x", 2, false},
  };
  seqnrec1 rec;
  cls.getseqnrec1(0, 2, rec);
  for (const auto& c : cases) {
    const short n = numberof(c.file == 127 ? rec.locvars : def, c.name);
    // A name that is not found would give number 0, and a check of variable 0 would prove nothing.
    ASSERT_GT(n, 0) << c.name;
    EXPECT_EQ(cls.checkIfUsed(c.file, n, 0, c.method), c.used) << c.name;
  }
}

TEST_F(InstVars, ATaskVariableIsLookedForInTheTaskVariableClass) {
  const fmtref task = newclass(10, kClassTypeTask, "task");
  const fmtref win = newclass(11, 2, "win");
  addvar(task, 125, "tv");
  addvar(task, 125, "idle");
  storein(task, 0, 0, "set tv to 1");
  rdeftype* tvars = instfmt(task).getvardef(125);
  const short tv = numberof(tvars, "tv"), idle = numberof(tvars, "idle");
  instfmt window(win);
  // Without a design task the window class reaches no task variables.
  EXPECT_FALSE(window.checkIfUsed(125, tv, 0, -1));
  // The class array entry of the window class names its design task.
  aparritem* entry = nullptr;
  // The window has no task variables of its own, so checkIfUsed reaches tv only through this
  // entry, which leads to the task class and its method. The same call without it answers false
  // above.
  ASSERT_EQ(aparr().addfmthan(&lib, win.cls, nullptr, nullptr, &entry), 0);
  entry->taskvars = task;
  entry->taskvarsknown = 1;
  EXPECT_TRUE(window.checkIfUsed(125, tv, 0, -1));
  EXPECT_FALSE(window.checkIfUsed(125, idle, 0, -1));
  EXPECT_TRUE(instfmt(task).checkIfUsed(125, tv, 0, -1));
  // Taken out again before TearDown releases the window class, so the class array does not keep an
  // entry for it.
  aparr().delfmthan(&lib, win.cls, 1);
  // Removing the unused task variables keeps the one the method names.
  ASSERT_EQ(instfmt(task).checkfmtvar(0, 1, 0, 0), 0);
  // Read again after the pruning. tv must keep its number as well as its name, because the stored
  // method refers to the variable by number.
  tvars = instfmt(task).getvardef(125);
  EXPECT_EQ(numberof(tvars, "tv"), tv);
  EXPECT_EQ(numberof(tvars, "idle"), 0);
}

// ---------------------------------------------------------------- moving into local variables

struct addresult {
  int16_t result = 0;
  short number = 0;
  uchar changed = 0;
};

addresult addlocal(const fmtref& r, const locptype& at, short method, seqnrec1& rec, const char* name,
                   int32_t filter = 0, uchar failIfExists = 0) {
  instfmt cls(r);
  str255 n(name, kCsetNative);
  finfotype info;
  // Deliberately not the type of the class variables that get moved, which are numbers. If kNumber
  // comes back, the type was taken from the moved variable and not from this argument.
  info.type = kCharacter;
  addresult out;
  // Works on the record the caller passes in. To make the change permanent the caller has to store
  // rec itself with setseqnrec.
  out.result = cls.addlocvar(filter, at, 0, method, &rec, 127, 0, 0, n, info, out.number, out.changed, 1, failIfExists);
  return out;
}

// Method 2 also reads a, so moving it into method 1 would break method 2. The call refuses with a
// message and result 1 instead of asking, and neither the class nor the record changes.
TEST_F(InstVars, AClassVariableUsedByAnotherMethodIsNotMovedIntoALocal) {
  EXPECT_EQ(storetext(1, "set a to a+1"), "");
  EXPECT_EQ(storetext(2, "set b to a"), "");
  struct {
    int32_t filter;
    int32_t message;
  } cases[] = {{0, 2894}, {121, 2899}};
  for (const auto& c : cases) {
    // The same service object serves both rounds, so the records of the first would otherwise
    // spoil the counts of the second.
    user->shown.clear();
    user->asked.clear();
    seqnrec1 rec;
    instfmt(ref).getseqnrec1(0, 1, rec);
    const addresult r = addlocal(ref, cloc, 1, rec, "a", c.filter);
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.changed, 0);
    ASSERT_EQ(user->shown.size(), 1u);
    EXPECT_EQ(user->shown[0].first, c.message);
    if (c.filter == 0) {
      EXPECT_NE(user->shown[0].second.find("class variable"), std::string::npos);
    }
    EXPECT_TRUE(user->asked.empty());
    EXPECT_GT(numberof(classvars(), "a"), 0);
    EXPECT_TRUE(rec.locvars == nullptr || numberof(rec.locvars, "a") == 0);
  }
}

TEST_F(InstVars, AClassVariableUsedOnlyHereBecomesALocalAndTheMethodStillRuns) {
  EXPECT_EQ(storetext(1, "set e to 5\nset f to e*2"), "");
  EXPECT_EQ(storetext(2, "set b to 1"), "");
  resetvars();
  // Gives the result to compare with after the move: e is 5, so f is 10.
  EXPECT_EQ(run(1, false), 0);
  EXPECT_EQ(num("f"), 10);
  const short enumber = numberof(classvars(), "e");
  // A class variable carries its initial value along.
  const std::string init = "3";
  // The method sets e itself, so this value does not affect the result of a run; it is there to be
  // found on the local afterwards.
  handle tokens;
  int32_t es = 0, ee = 0;
  ASSERT_EQ(dmcTokcalc(cloc, 1, kCsetNative, reinterpret_cast<const uchar*>(init.data()),
                       static_cast<int32_t>(init.size()), tokens, es, ee),
            0);
  classvars()->setinitval(enumber, tokens.data(), tokens.used(), 1);
  tokens.alloc(0);

  seqnrec1 rec;
  instfmt cls(ref);
  cls.getseqnrec1(0, 1, rec);
  const addresult r = addlocal(ref, cloc, 1, rec, "e");
  ASSERT_EQ(r.result, 0);
  EXPECT_EQ(r.changed, 1);
  ASSERT_EQ(user->asked.size(), 1u);
  EXPECT_EQ(user->asked[0].first, 2893);
  // The scope's text goes in twice.
  const std::string& q = user->asked[0].second;
  const size_t first = q.find("class variable");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(q.find("class variable", first + 1), std::string::npos);
  EXPECT_TRUE(user->shown.empty());
  // The class variable is gone; the local has its type and initial value.
  EXPECT_EQ(numberof(classvars(), "e"), 0);
  ASSERT_NE(rec.locvars, nullptr);
  EXPECT_EQ(numberof(rec.locvars, "e"), r.number);
  finfotype info;
  rec.locvars->getfinfo(r.number, info);
  EXPECT_EQ(info.type, kNumber);
  {
    // The inner block ends the lock on the initial value before the record is used and stored
    // again below.
    short kind = 0;
    uchar* p = nullptr;
    int32_t len = 0;
    hptrlock lock;
    rec.locvars->getinitval(r.number, kind, p, len, lock);
    EXPECT_EQ(kind, 1);
    EXPECT_GT(len, 0);
  }
  // Every reference in the method is re-tokenised to the local.
  sqctype1 line;
  rec.getsqc(1, line);
  fldfnxn target;
  line.sqfd(cloc, target);
  EXPECT_EQ(target.fn, 127);
  EXPECT_EQ(target.xn, r.number);
  // The move changed rec, so the record has to be stored before the method is run.
  cls.setsqnum(0, 1);
  ASSERT_EQ(cls.setseqnrec(rec, 1), 0);
  // f still holds 10 from the first run; clearing it makes sure the next 10 is computed by the
  // rewritten method.
  setnum("f", 0);
  EXPECT_EQ(run(1, false), 0);
  EXPECT_EQ(num("f"), 10);
  EXPECT_EQ(run(1, true), 0);
  EXPECT_EQ(num("f"), 10);
}

TEST_F(InstVars, ANoAnswerOrAnExistingNameLeavesEverything) {
  EXPECT_EQ(storetext(1, "set e to 5\nset f to x", {{"x", kNumber, 0}}), "");
  seqnrec1 rec;
  instfmt(ref).getseqnrec1(0, 1, rec);
  // The user is asked once and says no: result 1, e stays a class variable and the record gets no
  // local of that name.
  user->answer = false;
  addresult r = addlocal(ref, cloc, 1, rec, "e");
  EXPECT_EQ(r.result, 1);
  EXPECT_EQ(user->asked.size(), 1u);
  EXPECT_GT(numberof(classvars(), "e"), 0);
  EXPECT_EQ(numberof(rec.locvars, "e"), 0);
  // A local of that name already: 1547 when asked to fail, else nothing
  // moves and the local is answered.
  r = addlocal(ref, cloc, 1, rec, "x", 0, 1);
  EXPECT_EQ(r.result, 1547);
  user->asked.clear();
  r = addlocal(ref, cloc, 1, rec, "x");
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.number, numberof(rec.locvars, "x"));
  EXPECT_TRUE(user->asked.empty());
  // A name no scope has is simply added.
  r = addlocal(ref, cloc, 1, rec, "fresh");
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(numberof(rec.locvars, "fresh"), r.number);
  // changed reports that a variable was moved out of another scope, so a brand new local leaves it
  // at 0.
  EXPECT_EQ(r.changed, 0);
}

// The opposite direction: the target scope is 121 and the source is the local x of method 1. The
// method must follow, as its tokens still name a local that is about to go.
TEST_F(InstVars, ALocalVariableBecomesAClassVariableInTheStoredMethod) {
  EXPECT_EQ(storetext(1, "set x to 4\nset c to x+1", {{"x", kNumber, 0}}), "");
  instfmt cls(ref);
  str255 name("x", kCsetNative);
  finfotype info;
  info.type = kCharacter;
  short number = 0;
  uchar changed = 0;
  // No record given: the stored method is read and stored back.
  ASSERT_EQ(cls.addlocvar(0, cloc, 0, 1, nullptr, 121, 0, 0, name, info, number, changed, 1, 0), 0);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(numberof(classvars(), "x"), number);
  EXPECT_EQ(info.type, kNumber);  // the moved variable's type
  ASSERT_EQ(user->asked.size(), 1u);
  EXPECT_NE(user->asked[0].second.find("local variable"), std::string::npos);
  seqnrec1 rec;
  cls.getseqnrec1(0, 1, rec);
  EXPECT_EQ(numberof(rec.locvars, "x"), 0);
  const auto [target, calc] = lineof(ref, 0, 1, 1, cloc);
  EXPECT_EQ(target.fn, 121);
  EXPECT_EQ(target.xn, number);
  EXPECT_EQ(run(1, false), 0);
  EXPECT_EQ(num("c"), 5);
  // x can be read by name from outside the method now that it is a class variable. It was set to
  // 4, which makes c 5.
  EXPECT_EQ(num("x"), 4);
}

// ---------------------------------------------------------------- merging and pruning

TEST_F(InstVars, MergingIntoAClassWithoutInstancesMakesInstanceVariablesClassVariables) {
  const fmtref win = newclass(8, 2, "win");
  addvar(win, 121, "w1");
  addvar(win, 121, "a");  // the same name as a class variable here
  addvar(win, 126, "iv1");
  addvar(win, 126, "iv2");
  storein(win, 0, 0, "set iv2 to a+w1");
  // An initial value of the other class, in its numbering.
  const std::string init = "w1+iv2";
  handle tokens;
  int32_t es = 0, ee = 0;
  ASSERT_EQ(dmcTokcalc(locof(win), 1, kCsetNative, reinterpret_cast<const uchar*>(init.data()),
                       static_cast<int32_t>(init.size()), tokens, es, ee),
            0);
  // Field 1 of the instance variables is iv1. Its initial value names one variable of each scope,
  // so both kinds of reference have to be translated.
  instfmt(win).getvardef(126)->setinitval(1, tokens.data(), tokens.used(), 1);
  tokens.alloc(0);
  const short before = classvars()->fldcnt();
  instfmt here(ref), there(win);
  linktabtype added(0, 0);
  ASSERT_EQ(here.mergefmtvar(there, 0, 0, &added), 0);
  rdeftype* mine = classvars();
  // Four variables come in, but a exists here already and is matched by name, so the count grows
  // by three. The link table lists the same three as new.
  EXPECT_EQ(mine->fldcnt(), before + 3);  // w1, iv1, iv2; a is matched
  for (const char* n : {"w1", "iv1", "iv2", "a"}) EXPECT_GT(numberof(mine, n), 0) << n;
  EXPECT_EQ(added.newvars().size(), 3u);
  // The other class's method follows: its instance variable is a class
  // variable now, numbered as here.
  const auto [target, calc] = lineof(win, 0, 0, 1, locof(win));
  EXPECT_EQ(target.fn, 121);
  EXPECT_EQ(target.xn, numberof(mine, "iv2"));
  EXPECT_EQ(calc, "a+w1");
  EXPECT_EQ(numberof(there.getvardef(121), "iv2"), numberof(mine, "iv2"));
  // The initial value taken over reads the same here.
  short kind = 0;
  uchar* p = nullptr;
  int32_t len = 0;
  hptrlock lock;
  mine->getinitval(numberof(mine, "iv1"), kind, p, len, lock);
  ASSERT_GT(len, 0);
  handle text;
  uchar cs = 0;
  // The tokens are read at this class's location. The numbers in them must have been translated
  // for the text to come out as w1+iv2 again.
  ASSERT_EQ(dmcUntokcalc(cloc, kind, p, len, text, cs), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(text.data()), text.used()), "w1+iv2");
  text.alloc(0);
}

// win already has an instance variable, so iv stays in scope 126. It was number 1 in its own class
// and becomes 2 behind keep, and the method in other is rewritten to match.
TEST_F(InstVars, MergingIntoAClassWithInstancesKeepsTheScopes) {
  const fmtref win = newclass(8, 2, "win");
  const fmtref other = newclass(9, 2, "other");
  addvar(win, 126, "keep");
  addvar(other, 126, "iv");
  addvar(other, 121, "cv");
  storein(other, 0, 0, "set iv to cv");
  instfmt here(win), there(other);
  ASSERT_EQ(here.mergefmtvar(there, 0, 0, nullptr), 0);
  EXPECT_EQ(numberof(here.getvardef(126), "iv"), 2);
  EXPECT_EQ(numberof(here.getvardef(121), "cv"), 1);
  const auto [target, calc] = lineof(other, 0, 0, 1, locof(other));
  EXPECT_EQ(target.fn, 126);
  EXPECT_EQ(target.xn, 2);
  EXPECT_EQ(calc, "cv");
}

TEST_F(InstVars, UnusedClassVariablesAreRemovedAndTheMethodsFollow) {
  EXPECT_EQ(storetext(1, "set c to b+1"), "");
  // Compacting first; a second pass without finds nothing more to remove.
  for (uchar compact : {1, 0}) {
    // Of all the class variables, method 1 names just b and c. After the pass they are numbers 1
    // and 2, and the method's tokens must have moved with them.
    SCOPED_TRACE(compact);
    instfmt cls(ref);
    ASSERT_EQ(cls.checkfmtvar(compact, 0, 1, 0), 0);
    rdeftype* def = classvars();
    short named = 0;
    for (short n = 1; n <= def->fldcnt(); ++n) named += def->isempty(n) ? 0 : 1;
    EXPECT_EQ(named, 2);
    {
      EXPECT_EQ(def->fldcnt(), 2);
      EXPECT_EQ(numberof(def, "b"), 1);
      EXPECT_EQ(numberof(def, "c"), 2);
    }
    // Running the method proves the renumbering: with b at 4, c has to become 5. A stale number
    // would read or write another variable.
    setnum("b", 4);
    EXPECT_EQ(run(1, false), 0);
    EXPECT_EQ(num("c"), 5);
  }
}

TEST_F(InstVars, TakingOverAnotherClassesVariablesKeepsOnlyTheUsedOnes) {
  const fmtref win = newclass(8, 2, "win");
  addvar(win, 121, "used");
  addvar(win, 121, "idle");
  addvar(win, 126, "ivused");
  addvar(win, 126, "ividle");
  // The line is stored as a reference to class variable number 1, not to the name a, so it means
  // whatever variable has that number after the definitions are replaced.
  storein(ref, 0, 1, "set a to 1");
  instfmt here(ref), there(win);
  // This class's methods are compiled against its own numbering, which the
  // other's definitions replace: used is number 1, as a was.
  ASSERT_EQ(here.checkfmtvar(there), 0);
  EXPECT_EQ(numberof(classvars(), "used"), 1);
  EXPECT_EQ(numberof(classvars(), "idle"), 0);
  // No method of this class refers to scope 126, so both instance variables go, ivused included in
  // spite of its name.
  EXPECT_EQ(numberof(here.getvardef(126), "ivused"), 0);
  EXPECT_EQ(numberof(here.getvardef(126), "ividle"), 0);
}

// ---------------------------------------------------------------- link tables over a class

TEST_F(InstVars, ALinkTableReachesEveryGroupAndTheInitialValues) {
  const short na = numberof(classvars(), "a"), nb = numberof(classvars(), "b");
  // Three groups, among them the high number 8193, so a pass that stopped after the first groups
  // would leave one line unchanged.
  storein(ref, 0, 1, "set c to a");
  storein(ref, 5, 0, "set c to a");
  storein(ref, 8193, 2, "set c to a");
  const std::string init = "a+1";
  handle tokens;
  int32_t es = 0, ee = 0;
  ASSERT_EQ(dmcTokcalc(cloc, 1, kCsetNative, reinterpret_cast<const uchar*>(init.data()),
                       static_cast<int32_t>(init.size()), tokens, es, ee),
            0);
  classvars()->setinitval(numberof(classvars(), "d"), tokens.data(), tokens.used(), 1);
  tokens.alloc(0);
  linktabtype t(5, 0);
  // Has each reference to a replaced by one to b, both of them class variables (121).
  t.setretokenvar(121, na, 121, nb);
  instfmt cls(ref);
  // The pass walks over all methods and moves the selection while it does; the position set here
  // has to be back afterwards, as the two checks below the call confirm.
  cls.setsqnum(0, 1);
  ASSERT_EQ(cls.applylinktab(t, 1), 0);
  EXPECT_EQ(cls.getsqgroup(), 0);
  EXPECT_EQ(cls.getsqnum(), 1);
  for (auto [g, m] : {std::pair<short, short>{0, 1}, {5, 0}, {8193, 2}})
    EXPECT_EQ(lineof(ref, g, m, 1, cloc).second, "b") << g;
  // The initial value now reads b+1: a usage check finds b there, not a.
  linktabtype used(3, 121);
  ASSERT_EQ(cls.applylinktab(used, 1), 0);
  EXPECT_EQ(used.get(na), 0);
  EXPECT_NE(used.get(nb), 0);
}

TEST_F(InstVars, CancellingIsOfferedOnlyWhileAWorkingMessageShows) {
  storein(ref, 0, 1, "set c to a");
  storein(ref, 0, 2, "set c to a");
  const short na = numberof(classvars(), "a"), nb = numberof(classvars(), "b");
  // The break function stays installed through both halves of the test; what differs is whether a
  // working message shows.
  setbreaktest(&breaknow);
  instfmt cls(ref);
  linktabtype t(5, 0);
  t.setretokenvar(121, na, 121, nb);
  user->working = true;
  // Cancelled before the first method was rewritten: the result is 3 and the line still reads a.
  EXPECT_EQ(cls.applylinktab(t, 1), 3);
  EXPECT_EQ(lineof(ref, 0, 1, 1, cloc).second, "a");
  seqnrec1 rec;
  int16_t err = 0;
  // The single-method step answers true to tell its caller to stop, and gives the reason in err.
  EXPECT_TRUE(cls.doApplyLinkTab(t, 0, rec, 1, err));
  EXPECT_EQ(err, 3);
  user->working = false;
  EXPECT_EQ(cls.applylinktab(t, 1), 0);
  EXPECT_EQ(lineof(ref, 0, 1, 1, cloc).second, "b");
  EXPECT_EQ(lineof(ref, 0, 2, 1, cloc).second, "b");
}

// y becomes number 1 once x is gone, so method 1 has to be rewritten as well; the run at the end
// proves it. Method 2 loses its sole local, after which it may have an empty definition or none.
TEST_F(InstVars, UnusedLocalVariablesOfEveryMethodAreRemoved) {
  EXPECT_EQ(storetext(1, "set y to 3\nset c to y", {{"x", kNumber, 0}, {"y", kNumber, 0}}), "");
  EXPECT_EQ(storetext(2, "set d to 1", {{"p", kNumber, 0}}), "");
  instfmt cls(ref);
  cls.checklocvar(cloc, 1);
  seqnrec1 rec;
  cls.getseqnrec1(0, 1, rec);
  ASSERT_NE(rec.locvars, nullptr);
  EXPECT_EQ(rec.locvars->fldcnt(), 1);
  EXPECT_EQ(numberof(rec.locvars, "y"), 1);
  cls.getseqnrec1(0, 2, rec);
  EXPECT_TRUE(rec.locvars == nullptr || rec.locvars->fldcnt() == 0);
  resetvars();
  EXPECT_EQ(run(1, false), 0);
  EXPECT_EQ(num("c"), 3);
}

TEST_F(InstVars, MakingAVariableInheritedRewritesItsReferences) {
  storein(ref, 0, 1, "set c to a+1");
  instfmt cls(ref);
  // Selects the method first, as getseqncomms reads the selected one, and copies the bytes,
  // because the pointer leads to data that makeInherited rewrites.
  auto bytesof = [&] {
    cls.setsqnum(0, 1);
    const uchar* p = nullptr;
    int32_t n = 0;
    cls.getseqncomms(p, n);
    return std::vector<uchar>(p, p + n);
  };
  const std::vector<uchar> before = bytesof();
  // A local variable cannot be inherited, so scope 127 is refused with 1 and nothing is changed.
  EXPECT_EQ(cls.makeInherited(127, 1), 1);
  ASSERT_EQ(cls.makeInherited(121, numberof(classvars(), "a")), 0);
  // These two globals are expected to be back at 0 once the call is over, so that they do not
  // affect later work on other variables.
  EXPECT_EQ(inheritingfn, 0);
  EXPECT_EQ(inheritingxn, 0);
  // The reference to a is now a notation path; c is left alone.
  const std::vector<uchar> after = bytesof();
  EXPECT_NE(after, before);
  EXPECT_GT(after.size(), before.size());
  const auto [target, calc] = lineof(ref, 0, 1, 1, cloc);
  EXPECT_EQ(target.fn, 121);
  EXPECT_EQ(target.xn, numberof(classvars(), "c"));
}

}  // namespace
