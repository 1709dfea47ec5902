// The class notation item over small libraries: the class's identity and
// record properties read and assigned, renaming and its refusals, locking
// for good, the folder path and its cycle guard, superclass, "is a" and
// subclasses, copying a class and its binary form, an item whose class has
// gone, the method, index and connection groups with their limits, and the
// class row properties of value1.

#include <climits>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/iface/appsvc.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/util/handle.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/method/aparr.h"
#include "engine/method/instfmt.h"
#include "engine/notation/nottokens.h"
#include "engine/notation/tqiappfile.h"
#include "engine/notation/valpass.h"
#include "library/appfmt.h"
#include "library/classdir.h"
#include "library/filefmt.h"
#include "library/tests/libfixture.h"
#include "library/tqiappfmt.h"
#include "library/tqiappfmthooks.h"
#include "library/tqiappfmtmember.h"

namespace libtest {
namespace {

// Inheritance answers that succeed, for the paths that need the class
// inheritance of the library layer.
class fakeinherit : public classitemhooks {
 public:
  int16_t loadinherited(const fmtref&) override { return 0; }
  int16_t clearinherited(const fmtref&) override { return 0; }
};

// Header attributes of a class type's record: attribute 400 answers 40,
// and is inherited, so it cannot be assigned.
class fakeheader : public classitemhooks {
 public:
  bool isinherited(const fmtref&, short anum) override { return anum == 400; }
  bool headattrib(appfmt&, tqiAppfmt&, short a, short b, short, valpasstype&, fldval& result) override {
    if (a != 400) return false;
    ++calls;
    result.setlong(b == 0 ? 40 : 1);
    return true;
  }
  int calls = 0;
};

class ClassItem : public libfx {
 protected:
  void SetUp() override {
    libfx::SetUp();
    // Each test starts from the built-in hooks and puts back what the
    // program had installed.
    previous = setclassitemhooks(nullptr);
    lib = make("items.lbs");
    ASSERT_TRUE(lib->isopen());
  }
  void TearDown() override {
    setclassitemhooks(previous);
    kept.clear();
    for (tqitemref* i : items) delete i;
    items.clear();
    lib.reset();
    libfx::TearDown();
  }

  int32_t addclass(const std::string& name, fmtty type) {
    int32_t n = 0;
    EXPECT_EQ(classdir(lib.get()).insert(nm(name), type, n), 0) << name;
    return n;
  }
  tqiAppfmt* item(int32_t cls, fmtty type) {
    locptype loc;
    loc.set(fmtref{lib.get(), cls});
    tqiAppfmt* it = tqiAppfmt::make(loc, fmtref{lib.get(), cls}, type, nullptr, 0);
    items.push_back(it);
    return it;
  }
  // Asks (a, b, c) of an item with parameter values; answered: whether the
  // item (or the base) answered.
  fldval ask(tqitemref* it, short a, short b, short c, std::vector<fldval> parms = {}, bool* answered = nullptr,
             bool called = false) {
    locptype loc;
    loc.set(fmtref{lib.get(), 0});
    return askitem(it, loc, a, b, c, std::move(parms), called, answered);
  }
  // The item an answer refers to, kept alive (with the answer that owns
  // it) until the test ends.
  tqitemref* keep(fldval v) { return kept.keep(std::move(v)); }
  static fldval text(const std::string& s) { return textparm(s); }
  static fldval num(int32_t n) { return numparm(n); }
  static fldval ref(tqitemref* it) { return refparm(it); }
  static std::string str(fldval v) { return textval(v); }
  std::string name(int32_t cls) {
    str255 s;
    classdir(lib.get()).getname(cls, s);
    return std::string(s.view());
  }
  int32_t flags(int32_t cls) { return classdir(lib.get()).getflag(cls); }

  std::unique_ptr<tqappfileStd> lib;
  classitemhooks* previous = nullptr;
  std::vector<tqitemref*> items;
  itemkeeper kept;
};

// In a library that may only be read an assignment changes nothing and is
// refused with the store's read-only error, as the class commands are, not
// answered as a plain no.
TEST_F(ClassItem, ALibraryThatMayOnlyBeReadRefusesAssignments) {
  // The run-time error as the method would see it.
  struct errors : appservice {
    void seterrcode(int32_t c) override { code = c; }
    int32_t geterrcode() override { return code; }
    int32_t code = 0;
  } svc;
  appservice* before = setappservice(&svc);
  const int32_t w = addclass("Win1", kFmtWindow);
  ASSERT_EQ(lib->close(), 0);
  ASSERT_EQ(openlib(*lib, "items.lbs", 0, 1), 0);
  ASSERT_TRUE(lib->isreadonly());
  tqiAppfmt* it = item(w, kFmtWindow);
  const struct {
    short attribute;
    const char* value;
  } cases[] = {{1, "Renamed"}, {2, "a description"}, {143, "note"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attribute);
    setrterror(0);
    EXPECT_EQ(ask(it, c.attribute, 9, 0, {text(c.value)}).getlong(), 0);
    EXPECT_EQ(getrterror(), 1593);
  }
  EXPECT_EQ(str(ask(it, 1, 0, 0)), "Win1");
  EXPECT_EQ(str(ask(it, 2, 0, 0)), "");
  // Nor are variables added: an added one answered its name and was lost
  // at the close.
  for (short group : {short(157), short(147)}) {
    SCOPED_TRACE(group);
    setrterror(0);
    EXPECT_EQ(keep(ask(it, group, 44, 0, {text("v9")})), nullptr);
    EXPECT_EQ(getrterror(), 1593);
    EXPECT_EQ(keep(ask(it, group, 40, 0, {text("v9")})), nullptr);
  }
  setappservice(before);
}

TEST_F(ClassItem, ReadsAndAssignsTheClassRecord) {
  const int32_t w = addclass("Win1", kFmtWindow);
  tqiAppfmt* it = item(w, kFmtWindow);
  EXPECT_EQ(str(ask(it, 1, 0, 0)), "Win1");
  EXPECT_EQ(ask(it, 25, 0, 0).getlong(), w);
  // The type as a constant: kWindowClass, whose value is 2.
  fldval type = ask(it, 140, 0, 0);
  uchar ok = 0;
  EXPECT_EQ(type.getconstant(14, 29, &ok), 15);
  EXPECT_TRUE(ok);
  EXPECT_EQ(ask(it, 4, 0, 0).getlong(), kItemref);

  EXPECT_EQ(ask(it, 2, 9, 0, {text("the main window")}).getlong(), 1);
  EXPECT_EQ(str(ask(it, 2, 0, 0)), "the main window");
  EXPECT_EQ(ask(it, 143, 9, 0, {text("note")}).getlong(), 1);
  EXPECT_EQ(str(ask(it, 143, 0, 0)), "note");
  EXPECT_EQ(ask(it, 143, 6, 0).getlong(), 255);
  EXPECT_EQ(ask(it, 141, 4, 0).getlong(), kDate);

  // The modification time assigned is the one stored.
  fldval when = ask(it, 142, 0, 0);
  ASSERT_EQ(when.gettype(), kDate);
  EXPECT_EQ(ask(it, 141, 9, 0, {when}).getlong(), 1);
  fldval changed = ask(it, 141, 0, 0);
  EXPECT_EQ(changed.compare(when), 0);
  EXPECT_GT(ask(it, 180, 0, 0).getlong(), 0);

  // A reference to itself is a new class item of the same class.
  fldval self = ask(it, 0, 0, 0);
  tqiAppfmt* copy = tqiAppfmt::classof(self.getliveitem());
  ASSERT_NE(copy, nullptr);
  locptype loc;
  EXPECT_TRUE(copy->isequal(loc, it));
  EXPECT_EQ(copy->fmttype(), kFmtWindow);
}

// A name too long to keep, or holding the separator (which would make the
// part before it read as a library's name), is refused with the bad name
// error and the class keeps its name; the other refusals answer false.
TEST_F(ClassItem, RenameRefusesEmptyNumericAndTakenNames) {
  struct errors : appservice {
    void seterrcode(int32_t c) override { code = c; }
    int32_t geterrcode() override { return code; }
    int32_t code = 0;
  } svc;
  appservice* before = setappservice(&svc);
  const int32_t a = addclass("Alpha", kFmtCode);
  addclass("Beta", kFmtCode);
  tqiAppfmt* it = item(a, kFmtCode);
  const std::string longest(255, 'n');
  struct {
    std::string name;
    bool done;
    std::string after;
    int32_t error;
  } const cases[] = {{"", false, "Alpha", 0},
                     {"1234", false, "Alpha", 0},
                     {"Beta", false, "Alpha", 0},
                     {"a.b", false, "Alpha", 1546},
                     {longest + "x", false, "Alpha", 1546},
                     {"  Gamma ", true, "Gamma", 0},
                     {longest, true, longest, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    svc.code = 0;
    EXPECT_EQ(ask(it, 1, 9, 0, {text(c.name)}).getlong(), c.done ? 1 : 0);
    EXPECT_EQ(name(a), c.after);
    EXPECT_EQ(svc.code, c.error);
  }
  setappservice(before);
  // The errors of the class command itself.
  fmtref r{lib.get(), a};
  str255 numeric("42", kCsetNative), taken("Beta", kCsetNative), dotted("x.y", kCsetNative);
  EXPECT_EQ(r.dofcmd(70, &numeric), 8953);
  EXPECT_EQ(r.dofcmd(70, &taken), kErrClassNameUsed);
  EXPECT_EQ(r.dofcmd(70, &dotted), 1546);
  // Nor is a copy given such a name.
  EXPECT_EQ(r.dofcmd(73, &dotted), 1546);
  int32_t found = 0;
  fmtty type = 0;
  EXPECT_FALSE(classdir(lib.get()).find(dotted, found, type, 1, 1));
  // A system table cannot be renamed.
  tqiAppfmt* table = item(addclass("#TABLE", kFmtSystemTable), kFmtSystemTable);
  EXPECT_EQ(ask(table, 1, 10, 0).getlong(), 0);
  EXPECT_EQ(ask(it, 1, 10, 0).getlong(), 1);
}

TEST_F(ClassItem, LockingIsForGood) {
  const int32_t c = addclass("Locked", kFmtCode);
  tqiAppfmt* it = item(c, kFmtCode);
  EXPECT_EQ(ask(it, 144, 10, 0).getlong(), 1);
  EXPECT_EQ(ask(it, 144, 9, 0, {num(0)}).getlong(), 0);  // zero locks nothing
  EXPECT_EQ(ask(it, 144, 0, 0).getlong(), 0);
  EXPECT_EQ(ask(it, 145, 9, 0, {num(1)}).getlong(), 1);
  EXPECT_EQ(ask(it, 145, 0, 0).getlong(), 1);
  EXPECT_EQ(ask(it, 144, 9, 0, {num(1)}).getlong(), 1);
  EXPECT_EQ(ask(it, 144, 0, 0).getlong(), 1);
  // Locked: nothing unlocks it, and the flags that need an unlocked class
  // stay as they are.
  EXPECT_EQ(ask(it, 144, 9, 0, {num(0)}).getlong(), 0);
  EXPECT_EQ(ask(it, 144, 0, 0).getlong(), 1);
  EXPECT_EQ(ask(it, 144, 10, 0).getlong(), 0);
  EXPECT_EQ(ask(it, 145, 9, 0, {num(0)}).getlong(), 0);
  EXPECT_EQ(ask(it, 145, 0, 0).getlong(), 1);
  EXPECT_EQ(ask(it, 164, 9, 0, {num(1)}).getlong(), 0);
  EXPECT_EQ(ask(it, 957, 9, 0, {fldval()}).getlong(), 0);
  EXPECT_EQ(ask(it, 164, 10, 0).getlong(), 0);
}

TEST_F(ClassItem, FlagsOfCheckedOutAndComponentKind) {
  const int32_t c = addclass("Flags", kFmtWindow);
  tqiAppfmt* it = item(c, kFmtWindow);
  EXPECT_EQ(ask(it, 164, 9, 0, {num(1)}).getlong(), 1);
  EXPECT_EQ(ask(it, 164, 0, 0).getlong(), 1);
  EXPECT_NE(flags(c) & (1 << 5), 0);
  EXPECT_EQ(ask(it, 164, 9, 0, {num(0)}).getlong(), 1);
  EXPECT_EQ(flags(c) & (1 << 5), 0);

  fldval kind;
  kind.setconstant(1083);
  EXPECT_EQ(ask(it, 957, 9, 0, {kind}).getlong(), 1);
  EXPECT_EQ(flags(c) & (0x1F << 7), 1 << 9);
  kind.setconstant(1081);
  EXPECT_EQ(ask(it, 957, 9, 0, {kind}).getlong(), 1);
  EXPECT_EQ(flags(c) & (0x1F << 7), 1 << 7);
  kind.setconstant(1087);  // in the range, no kind: all cleared
  EXPECT_EQ(ask(it, 957, 9, 0, {kind}).getlong(), 1);
  EXPECT_EQ(flags(c) & (0x1F << 7), 0);
  EXPECT_EQ(ask(it, 957, 9, 0, {text("no kind")}).getlong(), 0);
  // No class belongs to a component store library here.
  uchar ok = 0;
  EXPECT_EQ(ask(it, 957, 0, 0).getconstant(1080, 1087, &ok), 1080);
  EXPECT_EQ(ask(it, 957, 10, 0).getlong(), 0);

  // Component store flags: 121 on windows only, 124 on every class.
  EXPECT_EQ(ask(it, 121, 9, 0, {num(1)}).getlong(), 1);
  EXPECT_NE(flags(c) & (1 << 3), 0);
  const int32_t r = addclass("Rep", kFmtReport);
  tqiAppfmt* rep = item(r, kFmtReport);
  ask(rep, 121, 9, 0, {num(1)});
  EXPECT_EQ(flags(r) & (1 << 3), 0);
  EXPECT_EQ(ask(rep, 124, 9, 0, {num(1)}).getlong(), 1);
  EXPECT_EQ(ask(rep, 124, 0, 0).getlong(), 1);

  // The icon id, a 32-bit pattern: every 32-bit value is kept whole (a
  // calculation's -2147483648 is a number), a number beyond takes the
  // nearer end.
  EXPECT_EQ(ask(rep, 122, 0, 0).getlong(), 0);
  EXPECT_EQ(ask(rep, 122, 9, 0, {num(1234)}).getlong(), 1);
  EXPECT_EQ(ask(rep, 122, 0, 0).getlong(), 1234);
  const struct {
    double given;
    int32_t kept;
  } icons[] = {{-2147483648.0, INT32_MIN}, {-3e9, INT32_MIN}, {2147483647.0, INT32_MAX},
               {3e9, INT32_MAX},           {-2.5, -3},         {0x10000001, 0x10000001}};
  for (const auto& i : icons) {
    SCOPED_TRACE(i.given);
    fldval given;
    given.setnum(i.given, 0);
    EXPECT_EQ(ask(rep, 122, 9, 0, {given}).getlong(), 1);
    EXPECT_EQ(ask(rep, 122, 0, 0).getlong(), i.kept);
  }
}

TEST_F(ClassItem, FolderPathAndCycleGuard) {
  const int32_t f1 = addclass("Outer", kFmtFolder);
  const int32_t f2 = addclass("Inner", kFmtFolder);
  const int32_t c = addclass("Thing", kFmtCode);
  tqiAppfmt* outer = item(f1, kFmtFolder);
  tqiAppfmt* inner = item(f2, kFmtFolder);
  tqiAppfmt* thing = item(c, kFmtCode);
  EXPECT_EQ(str(ask(thing, 102, 0, 0)), ":Thing");
  EXPECT_EQ(ask(thing, 1052, 9, 0, {num(f2)}).getlong(), 1);
  EXPECT_EQ(ask(inner, 1052, 9, 0, {num(f1)}).getlong(), 1);
  EXPECT_EQ(str(ask(thing, 102, 0, 0)), ":Outer:Inner:Thing");
  EXPECT_EQ(ask(thing, 1052, 0, 0).getlong(), f2);
  // A folder made its own grandparent, or its own parent, is in no folder.
  EXPECT_EQ(ask(outer, 1052, 9, 0, {num(f2)}).getlong(), 1);
  EXPECT_EQ(ask(outer, 1052, 0, 0).getlong(), 0);
  EXPECT_EQ(ask(outer, 1052, 9, 0, {num(f1)}).getlong(), 1);
  EXPECT_EQ(ask(outer, 1052, 0, 0).getlong(), 0);
  EXPECT_EQ(str(ask(thing, 102, 0, 0)), ":Outer:Inner:Thing");
  EXPECT_EQ(ask(thing, 102, 10, 0).getlong(), 0);
  // Only folders are guarded: two other classes naming each other give a
  // path that stops after 256 folders and says so in front.
  const int32_t x = addclass("Ex", kFmtCode);
  const int32_t y = addclass("Why", kFmtCode);
  EXPECT_EQ(ask(item(x, kFmtCode), 1052, 9, 0, {num(y)}).getlong(), 1);
  EXPECT_EQ(ask(item(y, kFmtCode), 1052, 9, 0, {num(x)}).getlong(), 1);
  str255 loop;
  rstr(8929, loop);
  fldval text = ask(item(x, kFmtCode), 102, 0, 0);
  uchar* p = nullptr;
  int32_t n = 0;
  uchar cs = 0;
  hptrlock lock;
  text.getchar(p, n, lock, cs, 0);
  const std::string path(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
  EXPECT_EQ(path.rfind(":" + std::string(loop.view()) + ":Ex:Why:", 0), 0u) << path;
  EXPECT_EQ(path.size(), 1 + loop.len() + 128 * std::string(":Ex:Why").size() + 3);
}

TEST_F(ClassItem, SuperclassDesignTaskAndIsA) {
  const int32_t base = addclass("Base", kFmtCode);
  const int32_t derived = addclass("Derived", kFmtCode);
  const int32_t other = addclass("Other", kFmtWindow);
  const int32_t task = addclass("Tasky", kFmtTask);
  tqiAppfmt* d = item(derived, kFmtCode);
  tqiAppfmt* b = item(base, kFmtCode);
  // Without the class inheritance nothing can be inherited: refused.
  EXPECT_EQ(ask(d, 161, 9, 0, {text("Base")}).getlong(), 0);
  EXPECT_EQ(str(ask(d, 161, 0, 0)), "");

  fakeinherit inherit;
  setclassitemhooks(&inherit);
  {
    // A class open in an editor keeps its superclass.
    struct editor : classwindow {
      void flushclass(tqappfile*, int32_t) override {}
    } win;
    ASSERT_EQ(lib->setwh(derived, 0, &win), 0);
    EXPECT_EQ(ask(d, 161, 9, 0, {text("Base")}).getlong(), 0);
    EXPECT_EQ(str(ask(d, 161, 0, 0)), "");
    lib->clrwh(derived, 0, &win, nullptr);
  }
  for (const char* refused : {"Other", "Derived", "Nothing"}) {
    SCOPED_TRACE(refused);
    EXPECT_EQ(ask(d, 161, 9, 0, {text(refused)}).getlong(), 0);
    EXPECT_EQ(str(ask(d, 161, 0, 0)), "");
  }
  EXPECT_EQ(ask(d, 161, 9, 0, {text("Base")}).getlong(), 1);
  EXPECT_EQ(str(ask(d, 161, 0, 0)), "Base");
  EXPECT_EQ(lib->getsuperclass(derived), base);
  EXPECT_EQ(ask(d, 162, 0, 0, {ref(b)}).getlong(), 1);
  EXPECT_EQ(ask(d, 162, 0, 0, {ref(d)}).getlong(), 1);
  EXPECT_EQ(ask(b, 162, 0, 0, {ref(d)}).getlong(), 0);
  EXPECT_EQ(ask(d, 161, 9, 0, {text("")}).getlong(), 1);
  EXPECT_EQ(ask(d, 162, 0, 0, {ref(b)}).getlong(), 0);
  EXPECT_EQ(lib->getsuperclass(derived), 0);

  // The design task must name a task class; empty is accepted.
  EXPECT_EQ(ask(d, 160, 9, 0, {text("Nothing")}).getlong(), 0);
  EXPECT_EQ(str(ask(d, 160, 0, 0)), "");
  EXPECT_EQ(ask(d, 160, 9, 0, {text("Tasky")}).getlong(), 1);
  EXPECT_EQ(str(ask(d, 160, 0, 0)), "Tasky");
  fmtref tv;
  classdir(lib.get()).gettvarsfref(derived, tv);
  EXPECT_EQ(tv.cls, task);
  EXPECT_EQ(ask(d, 160, 9, 0, {text("")}).getlong(), 1);
  EXPECT_EQ(ask(item(task, kFmtTask), 160, 10, 0).getlong(), 0);

  // The inspector's choices: the task classes; the other classes of the
  // same type, this one left out.
  const auto lines = [&](fldval v) {
    lsttype* list = v.getlist(0, 1, 0);
    return list ? list->linecnt() : -1;
  };
  EXPECT_EQ(lines(ask(d, 160, 29, 0)), 1);
  EXPECT_EQ(lines(ask(d, 161, 29, 0)), 1);
  EXPECT_EQ(lines(ask(item(other, kFmtWindow), 161, 29, 0)), 0);
}

// A superclass whose chain leads back to the class, however far up, is
// refused as the class itself is, and the class keeps the superclass it
// had: the classes would inherit from each other without end.
TEST_F(ClassItem, ASuperclassThatLeadsBackToTheClassIsRefused) {
  fakeinherit inherit;
  setclassitemhooks(&inherit);
  const int32_t a = addclass("A", kFmtCode);
  const int32_t b = addclass("B", kFmtCode);
  const int32_t c = addclass("C", kFmtCode);
  tqiAppfmt* ia = item(a, kFmtCode);
  tqiAppfmt* ib = item(b, kFmtCode);
  tqiAppfmt* ic = item(c, kFmtCode);
  // C under B under A.
  EXPECT_EQ(ask(ib, 161, 9, 0, {text("A")}).getlong(), 1);
  EXPECT_EQ(ask(ic, 161, 9, 0, {text("B")}).getlong(), 1);
  const struct {
    tqiAppfmt* cls;
    const char* super;
    const char* kept;
  } refused[] = {{ia, "A", ""}, {ia, "B", ""}, {ia, "C", ""}, {ib, "C", "A"}, {ib, "B", "A"}};
  for (const auto& r : refused) {
    SCOPED_TRACE(r.super);
    EXPECT_EQ(ask(r.cls, 161, 9, 0, {text(r.super)}).getlong(), 0);
    EXPECT_EQ(str(ask(r.cls, 161, 0, 0)), r.kept);
  }
  EXPECT_EQ(lib->getsuperclass(a), 0);
  EXPECT_EQ(lib->getsuperclass(b), a);
  // A chain that does not come back is taken: C straight under A.
  EXPECT_EQ(ask(ic, 161, 9, 0, {text("A")}).getlong(), 1);
  EXPECT_EQ(lib->getsuperclass(c), a);
}

TEST_F(ClassItem, IsALooksNineLevelsUp) {
  fakeinherit inherit;
  setclassitemhooks(&inherit);
  std::vector<tqiAppfmt*> chain;
  for (int i = 0; i <= 10; ++i) {
    chain.push_back(item(addclass("Level" + std::to_string(i), kFmtObject), kFmtObject));
    if (i > 0) {
      ASSERT_EQ(ask(chain[i], 161, 9, 0, {text("Level" + std::to_string(i - 1))}).getlong(), 1);
    }
  }
  EXPECT_EQ(ask(chain[10], 162, 0, 0, {ref(chain[1])}).getlong(), 1);
  EXPECT_EQ(ask(chain[10], 162, 0, 0, {ref(chain[0])}).getlong(), 0);
}

TEST_F(ClassItem, MakesSubclasses) {
  const int32_t base = addclass("Parent", kFmtObject);
  tqiAppfmt* it = item(base, kFmtObject);
  fldval made = ask(it, 163, 0, 0, {text("Child")});
  tqiAppfmt* child = tqiAppfmt::classof(made.getliveitem());
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(name(child->fref().cls), "Child");
  EXPECT_EQ(child->fmttype(), kFmtObject);
  EXPECT_EQ(str(ask(child, 161, 0, 0)), "Parent");
  EXPECT_EQ(ask(child, 162, 0, 0, {ref(it)}).getlong(), 1);
  for (const char* refused : {"", "77", "Child"}) {
    SCOPED_TRACE(refused);
    EXPECT_EQ(keep(ask(it, 163, 0, 0, {text(refused)})), nullptr);
  }
  // A name too long for a class is refused, not cut.
  const std::string toolong(256, 'C');
  EXPECT_EQ(keep(ask(it, 163, 0, 0, {text(toolong)})), nullptr);
  int32_t found = 0;
  fmtty type = 0;
  EXPECT_FALSE(classdir(lib.get()).find(str255(toolong.substr(0, 255).c_str(), kCsetNative), found, type, 1, 1));
  // A name whose part before the separator names no open library is the
  // subclass's whole name, in this library.
  tqiAppfmt* named = tqiAppfmt::classof(keep(ask(it, 163, 0, 0, {text("nolib.Child")})));
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(name(named->fref().cls), "nolib.Child");
}

TEST_F(ClassItem, CopiesClassesAndTheirBinaryForm) {
  const int32_t a = addclass("Source", kFmtCode);
  const int32_t b = addclass("Target", kFmtCode);
  const int32_t w = addclass("Window", kFmtWindow);
  {
    instfmt view(fmtref{lib.get(), a});
    view.setsqnum(0, view.findempty(0));
    ASSERT_EQ(view.setseqnname(str255("copied", kCsetNative)), 0);
    ASSERT_EQ(lib->save(a, nullptr), 0);
  }
  tqiAppfmt* src = item(a, kFmtCode);
  tqiAppfmt* dst = item(b, kFmtCode);
  EXPECT_EQ(ask(dst, 9, 0, 0, {ref(item(w, kFmtWindow))}).getlong(), 0);
  EXPECT_EQ(ask(dst, 9, 0, 0, {num(1)}).getlong(), 0);
  EXPECT_EQ(ask(dst, 9, 0, 0, {ref(dst)}).getlong(), 1);
  EXPECT_EQ(ask(dst, 9, 0, 0, {ref(src)}).getlong(), 1);
  EXPECT_TRUE(instfmt(fmtref{lib.get(), b}).findseqnname(0, str255("copied", kCsetNative)));
  EXPECT_EQ(name(b), "Target");

  // The binary form: an empty value is refused and changes nothing.
  const int32_t c = addclass("Third", kFmtCode);
  tqiAppfmt* third = item(c, kFmtCode);
  fldval empty;
  empty.setempty(kBinary, 0);
  EXPECT_EQ(ask(third, 154, 9, 0, {empty}).getlong(), 0);
  EXPECT_FALSE(instfmt(fmtref{lib.get(), c}).findseqnname(0, str255("copied", kCsetNative)));
  fldval bytes = ask(src, 154, 0, 0);
  EXPECT_EQ(bytes.gettype(), kBinary);
  EXPECT_GT(bytes.getbinlen(), 0);
  EXPECT_EQ(ask(third, 154, 9, 0, {bytes}).getlong(), 1);
  EXPECT_TRUE(instfmt(fmtref{lib.get(), c}).findseqnname(0, str255("copied", kCsetNative)));
  // Bytes that are no class row are refused and change nothing.
  for (size_t n : {1u, 7u, 300u}) {
    std::vector<uchar> junk(n);
    for (size_t i = 0; i < n; ++i) junk[i] = static_cast<uchar>(i * 37 + 5);
    fldval bad;
    bad.setbinary(kBinary, junk.data(), static_cast<int32_t>(n), 0);
    EXPECT_EQ(ask(third, 154, 9, 0, {bad}).getlong(), 0) << n;
  }
  EXPECT_TRUE(instfmt(fmtref{lib.get(), c}).findseqnname(0, str255("copied", kCsetNative)));
  // Bytes of a class of another type are refused.
  EXPECT_EQ(ask(item(w, kFmtWindow), 154, 9, 0, {bytes}).getlong(), 0);
  // A copy takes the content, not the lock of the class it came from.
  ASSERT_EQ(ask(src, 144, 9, 0, {num(1)}).getlong(), 1);
  EXPECT_EQ(ask(dst, 9, 0, 0, {ref(src)}).getlong(), 1);
  EXPECT_EQ(ask(dst, 144, 0, 0).getlong(), 0);
  EXPECT_EQ(flags(b) & 1, 0);
}

TEST_F(ClassItem, AnItemWhoseClassHasGoneFallsBackToTheBase) {
  const int32_t c = addclass("Gone", kFmtCode);
  tqiAppfmt* it = item(c, kFmtCode);
  ASSERT_EQ(classdir(lib.get()).deleet(c), 0);
  EXPECT_NE(str(ask(it, 1, 0, 0)), "Gone");
  for (short a : {1, 2, 143, 144, 145, 164, 1052}) {
    SCOPED_TRACE(a);
    EXPECT_EQ(ask(it, a, 10, 0).getlong(), 0);
  }
  EXPECT_EQ(ask(it, 145, 9, 0, {num(1)}).getlong(), 0);
  EXPECT_EQ(keep(ask(it, 0, 0, 0)), nullptr);
  // Type information needs no class.
  EXPECT_EQ(ask(it, 4, 0, 0).getlong(), kItemref);
  EXPECT_EQ(ask(it, 141, 4, 0).getlong(), kDate);
  EXPECT_EQ(ask(it, 1052, 6, 0).getlong(), 255);
  EXPECT_EQ(ask(it, 154, 4, 0).getlong(), kBinary);
  EXPECT_EQ(ask(it, 1081, 0, 0).gettype(), kList);
}

TEST_F(ClassItem, MethodGroup) {
  const int32_t c = addclass("Methods", kFmtCode);
  tqiAppfmt* it = item(c, kFmtCode);
  EXPECT_EQ(ask(it, 153, 44, 11).getlong(), 1);
  EXPECT_EQ(ask(it, 153, 45, 11).getlong(), 0);
  // By number: 500 is a member even in an empty group, 501 is none.
  tqiAppfmtproc* m500 = tqiAppfmtproc::of(keep(ask(it, 153, 41, 0, {num(500)})));
  ASSERT_NE(m500, nullptr);
  EXPECT_EQ(m500->method(), 500);
  EXPECT_TRUE(m500->bynumber());
  EXPECT_EQ(tqiAppfmtproc::of(keep(ask(it, 153, 41, 0, {num(501)}))), nullptr);

  tqiAppfmtproc* alpha = tqiAppfmtproc::of(keep(ask(it, 153, 44, 0, {text("alpha")})));
  ASSERT_NE(alpha, nullptr);
  EXPECT_EQ(str(ask(alpha, 1, 0, 0)), "alpha");
  ASSERT_NE(tqiAppfmtproc::of(keep(ask(it, 153, 44, 0, {text("beta")}))), nullptr);
  // A name the group has already gives no member and changes nothing.
  const short before = instfmt(fmtref{lib.get(), c}).getscnt(0);
  EXPECT_EQ(tqiAppfmtproc::of(keep(ask(it, 153, 44, 0, {text("alpha")}))), nullptr);
  EXPECT_EQ(instfmt(fmtref{lib.get(), c}).getscnt(0), before);

  tqiAppfmtproc* first = tqiAppfmtproc::of(keep(ask(it, 153, 42, 0)));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->method(), alpha->method());
  tqiAppfmtproc* next = tqiAppfmtproc::of(keep(ask(it, 153, 47, 0, {ref(first)})));
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(str(ask(next, 1, 0, 0)), "beta");
  tqiAppfmtproc* found = tqiAppfmtproc::of(keep(ask(it, 153, 40, 0, {text("beta")})));
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(ask(it, 153, 49, 0, {ref(found)}).getlong(), 1);
  EXPECT_EQ(tqiAppfmtproc::of(keep(ask(it, 153, 40, 0, {text("beta")}))), nullptr);
  EXPECT_EQ(tqiAppfmtproc::of(keep(ask(it, 153, 47, 0, {ref(first)}))), nullptr);
  // A method of another class is no member here.
  tqiAppfmt* other = item(addclass("Elsewhere", kFmtCode), kFmtCode);
  EXPECT_NE(ask(other, 153, 49, 0, {ref(first)}).getlong(), 1);
}

// Each item names the location of what it stands for, and so does every
// item under it: a library item its library, a class item, its methods and
// their line groups the class; a class that has gone names no class.
TEST_F(ClassItem, ItemsNameTheLocationOfTheirClass) {
  const int32_t c = addclass("Located", kFmtCode);
  tqiAppfmt* it = item(c, kFmtCode);
  tqiAppfmtproc* m = tqiAppfmtproc::of(keep(ask(it, 153, 44, 0, {text("run")})));
  ASSERT_NE(m, nullptr);
  tqitemref* lines = keep(ask(m, 587, 0, 0));
  ASSERT_NE(lines, nullptr);
  locptype none;
  tqitemref* file = tqiAppfile::make(none, lib.get(), nullptr, 0);
  items.push_back(file);
  const struct {
    const char* what;
    tqitemref* item;
    int32_t cls;
  } cases[] = {{"class", it, c + locptype::kClassBase},
               {"method", m, c + locptype::kClassBase},
               {"method lines", lines, c + locptype::kClassBase},
               {"library", file, 0}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    locptype loc;
    loc.cls = 99;
    k.item->getLocp(loc, 0);
    EXPECT_EQ(loc.app, lib.get());
    EXPECT_EQ(loc.cls, k.cls);
  }
  // The class gone, the path up to it still names its library.
  ASSERT_EQ(classdir(lib.get()).deleet(c), 0);
  locptype gone;
  gone.cls = 99;
  it->getLocp(gone, 0);
  EXPECT_EQ(gone.app, lib.get());
  EXPECT_EQ(gone.cls, 0);
}

TEST_F(ClassItem, IndexAndConnectionGroupsOfFileClasses) {
  const int32_t f = addclass("Orders", kFmtFile);
  const int32_t g = addclass("Customers", kFmtFile);
  addclass("AWindow", kFmtWindow);
  {
    short err = 0;
    filefmt fmt(fmtref{lib.get(), f}, &err);
    ASSERT_EQ(err, 0);
    fmt.setnum(1);
    fmt.setname(str255("ORD_NUM", kCsetNative));
    ASSERT_EQ(fmt.save(1), 0);
  }
  tqiAppfmt* it = item(f, kFmtFile);
  EXPECT_EQ(tqiFilefmtindex::of(keep(ask(it, 581, 44, 0, {text("NO_FIELD")}))), nullptr);
  auto count = [&] {
    short err = 0;
    filefmt fmt(fmtref{lib.get(), f}, &err);
    return fmt.geticnt();
  };
  const short before = count();
  tqiFilefmtindex* ix = tqiFilefmtindex::of(keep(ask(it, 581, 44, 0, {text("ORD_NUM"), num(1)})));
  ASSERT_NE(ix, nullptr);
  EXPECT_EQ(ix->number(), before + 1);
  EXPECT_EQ(str(ask(ix, 1, 0, 0)), "ORD_NUM");
  // The index item's own value (what a parameter naming it reads) is an
  // index item of the same class and number, which the group can remove.
  tqiFilefmtindex* own = tqiFilefmtindex::of(keep(ask(ix, 0, 0, 0)));
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->number(), ix->number());
  EXPECT_EQ(own->fref().cls, f);
  EXPECT_NE(tqiFilefmtindex::of(keep(ask(it, 581, 40, 0, {text("ord_num")}))), nullptr);
  EXPECT_EQ(ask(it, 581, 45, 11).getlong(), 0);
  EXPECT_EQ(ask(it, 581, 49, 0, {ref(ix)}).getlong(), 1);
  EXPECT_EQ(count(), before);
  // Once the index is gone the item's value is an empty reference.
  EXPECT_EQ(tqiFilefmtindex::of(keep(ask(ix, 0, 0, 0))), nullptr);

  // Connections: only to file classes.
  EXPECT_EQ(tqiAppfmt::classof(keep(ask(it, 582, 44, 0, {text("AWindow")}))), nullptr);
  tqiAppfmt* conn = tqiAppfmt::classof(keep(ask(it, 582, 44, 0, {text("Customers")})));
  ASSERT_NE(conn, nullptr);
  EXPECT_EQ(conn->fref().cls, g);
  tqiAppfmt* firstconn = tqiAppfmt::classof(keep(ask(it, 582, 42, 0)));
  ASSERT_NE(firstconn, nullptr);
  EXPECT_EQ(firstconn->fref().cls, g);
  EXPECT_EQ(ask(it, 582, 49, 0, {ref(conn)}).getlong(), 1);
  EXPECT_EQ(tqiAppfmt::classof(keep(ask(it, 582, 42, 0))), nullptr);
  // The members' type needs no class at all.
  tqiAppfmt* gone = item(9999, kFmtFile);
  EXPECT_EQ(ask(gone, 582, 40, 4).getlong(), kCharacter);
}

TEST_F(ClassItem, GroupLimits) {
  // 501 methods in a group: the 502nd is refused.
  const int32_t c = addclass("Full", kFmtCode);
  tqiAppfmt* it = item(c, kFmtCode);
  for (int i = 0; i <= kMaxMethodNumber; ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(tqiAppfmtproc::of(keep(ask(it, 153, 44, 0, {text("m" + std::to_string(i))}))), nullptr);
  }
  EXPECT_EQ(tqiAppfmtproc::of(keep(ask(it, 153, 44, 0, {text("onemore")}))), nullptr);
  EXPECT_EQ(instfmt(fmtref{lib.get(), c}).getscnt(0), kMaxMethodNumber + 1);

  // 400 indexes in a file class: the 401st is refused.
  const int32_t f = addclass("Indexed", kFmtFile);
  {
    short err = 0;
    filefmt fmt(fmtref{lib.get(), f}, &err);
    ASSERT_EQ(err, 0);
    fmt.setnum(1);
    fmt.setname(str255("KEY", kCsetNative));
    fmt.setinum(kFileMaxIndexes);
    ASSERT_EQ(fmt.geticnt(), kFileMaxIndexes);
    ASSERT_EQ(fmt.save(1), 0);
  }
  EXPECT_EQ(tqiFilefmtindex::of(keep(ask(item(f, kFmtFile), 581, 44, 0, {text("KEY")}))), nullptr);
  short err = 0;
  EXPECT_EQ(filefmt(fmtref{lib.get(), f}, &err).geticnt(), kFileMaxIndexes);

  // A file class holds at most 12 connections.
  std::vector<int32_t> parents;
  for (int i = 0; i <= kFileMaxConnections; ++i) parents.push_back(addclass("P" + std::to_string(i), kFmtFile));
  tqiAppfmt* child = item(addclass("Child", kFmtFile), kFmtFile);
  for (int i = 0; i < kFileMaxConnections; ++i)
    EXPECT_NE(tqiAppfmt::classof(keep(ask(child, 582, 44, 0, {text("P" + std::to_string(i))}))), nullptr);
  EXPECT_EQ(tqiAppfmt::classof(keep(ask(child, 582, 44, 0, {text("P12")}))), nullptr);
}

TEST_F(ClassItem, DefaultChainAsksTheRecordAndRefusesInheritedAssignments) {
  fakeheader header;
  setclassitemhooks(&header);
  tqiAppfmt* it = item(addclass("Headed", kFmtWindow), kFmtWindow);
  EXPECT_EQ(ask(it, 400, 0, 0).getlong(), 40);
  EXPECT_EQ(header.calls, 1);
  bool answered = false;
  EXPECT_EQ(ask(it, 400, 9, 0, {num(3)}, &answered).getlong(), 0);
  EXPECT_TRUE(answered);
  EXPECT_EQ(header.calls, 1);
  // value2 answers before the record is asked.
  EXPECT_EQ(str(ask(it, 1, 0, 0)), "Headed");
  EXPECT_EQ(header.calls, 1);
}

TEST_F(ClassItem, InheritedOrderUserInfoAndInstanceLists) {
  const int32_t base = addclass("Top", kFmtWindow);
  const int32_t sub = addclass("Below", kFmtWindow);
  tqiAppfmt* top = item(base, kFmtWindow);
  tqiAppfmt* below = item(sub, kFmtWindow);
  EXPECT_EQ(ask(below, 434, 10, 0).getlong(), 0);
  EXPECT_EQ(ask(below, 434, 9, 0, {num(4)}).getlong(), 0);
  fakeinherit inherit;
  setclassitemhooks(&inherit);
  ASSERT_EQ(ask(below, 161, 9, 0, {text("Top")}).getlong(), 1);
  EXPECT_EQ(ask(below, 434, 9, 0, {num(-3)}).getlong(), 1);
  EXPECT_EQ(ask(below, 434, 0, 0).getlong(), 0);
  EXPECT_EQ(ask(below, 434, 9, 0, {num(7)}).getlong(), 1);
  EXPECT_EQ(ask(below, 434, 0, 0).getlong(), 7);

  EXPECT_EQ(ask(top, 1091, 9, 0, {text("kept")}).getlong(), 1);
  EXPECT_EQ(str(ask(top, 1091, 0, 0)), "kept");
  fldval list = ask(top, 1081, 0, 0);
  EXPECT_EQ(list.gettype(), kList);
  EXPECT_TRUE(list.isempty());
}

TEST_F(ClassItem, TablesAndTokens) {
  const auto has = [](const short* table, short a) {
    for (short i = 1; i <= table[0]; ++i)
      if (table[i] == a) return true;
    return false;
  };
  const short* window = tqiAppfmt::attnumsof(kFmtWindow);
  const short* folder = tqiAppfmt::attnumsof(kFmtFolder);
  EXPECT_EQ(window, tqiAppfmt::attnumsof(kFmtRemoteForm));
  EXPECT_TRUE(has(window, 121));
  EXPECT_TRUE(has(window, 1144));
  EXPECT_TRUE(has(folder, 161));
  EXPECT_FALSE(has(folder, 121));
  EXPECT_TRUE(has(tqiAppfmt::attnumsof(kFmtFile), 581));
  EXPECT_EQ(folder[0], 45 + 35 + 1);
  EXPECT_EQ(tqiAppfmt::getformatanum(kFmtRemoteTask), 954);
  EXPECT_EQ(tqiAppfmt::getformatanum(kFmtFolder), 113);

  // A file class item is written by its class number, others by name.
  const int32_t f = addclass("Fil", kFmtFile);
  const int32_t w = addclass("Win", kFmtWindow);
  locptype loc;
  loc.set(fmtref{lib.get(), 0});
  const auto firsttoken = [&](tqitemref* it, ntytype& kind, std::vector<uchar>& data) {
    std::vector<uchar> buf(512);
    int32_t len = 0;
    ASSERT_TRUE(it->token1(loc, static_cast<int32_t>(buf.size()), buf.data(), len));
    int32_t pos = 0, off = 0, n = 0;
    uchar flag = 0, byident = 0;
    ASSERT_TRUE(nottokens::nexttoken(loc, buf.data(), pos, len, kind, flag, byident, off, n));
    data.assign(buf.begin() + off, buf.begin() + off + n);
  };
  ntytype kind = 0;
  std::vector<uchar> data;
  firsttoken(item(f, kFmtFile), kind, data);
  EXPECT_EQ(kind, ntyIdent);
  firsttoken(item(w, kFmtWindow), kind, data);
  EXPECT_EQ(kind, ntyName);
  EXPECT_EQ(std::string(data.begin(), data.end()), "Win");
  // Under a library item, while paths are written for another library, a
  // file class is written by name.
  auto* library = new tqitemref(tqitemref::kAppfileItem, nullptr, 0);
  tqiAppfmt* under = tqiAppfmt::make(loc, fmtref{lib.get(), f}, kFmtFile, library, 0);
  items.push_back(under);
  tqitemref::untokextfiles = 1;
  firsttoken(under, kind, data);
  tqitemref::untokextfiles = 0;
  EXPECT_EQ(kind, ntyName);
  EXPECT_EQ(std::string(data.begin(), data.end()), "Fil");
}

}  // namespace
}  // namespace libtest

namespace libtest {
namespace {

// With the program's own class inheritance behind the item: a superclass is
// taken and dropped, the inherited state of an attribute switches through
// operation 31, and an inherited attribute refuses assignment.
TEST_F(ClassItem, InheritanceOfTheProgramAnswersTheItem) {
  setclassitemhooks(previous);
  const int32_t base = addclass("Base", kFmtWindow);
  const int32_t derived = addclass("Derived", kFmtWindow);
  addclass("Tasky", kFmtTask);
  tqiAppfmt* d = item(derived, kFmtWindow);
  ASSERT_EQ(ask(d, 161, 9, 0, {text("Base")}).getlong(), 1);
  EXPECT_EQ(lib->getsuperclass(derived), base);
  EXPECT_EQ(str(ask(d, 161, 0, 0)), "Base");

  // The design task (160) is inheritable for windows: not inherited yet.
  EXPECT_EQ(ask(d, 160, 31, 0).getlong(), 0);
  EXPECT_EQ(ask(d, 160, 31, 11).getlong(), 1);
  EXPECT_EQ(ask(d, 160, 9, 0, {text("Tasky")}).getlong(), 1);
  ASSERT_EQ(ask(d, 160, 31, 9, {num(1)}).getlong(), 1);
  EXPECT_EQ(ask(d, 160, 31, 0).getlong(), 1);
  // Switching it on loaded the superclass's value through the class items.
  EXPECT_EQ(str(ask(d, 160, 0, 0)), "");
  EXPECT_EQ(ask(d, 160, 9, 0, {text("")}).getlong(), 0);
  ASSERT_EQ(ask(d, 160, 31, 9, {num(0)}).getlong(), 1);
  EXPECT_EQ(ask(d, 160, 31, 0).getlong(), 0);

  EXPECT_EQ(ask(d, 161, 9, 0, {text("")}).getlong(), 1);
  EXPECT_EQ(lib->getsuperclass(derived), 0);
}

}  // namespace
}  // namespace libtest
