// Small libraries written through the library interface and the script
// builder and run through their start-up tasks: the task's construct method
// makes object instances of classes three levels deep, calls their methods
// along the inheritance chain (overrides, calls of the superclass,
// parameters and return values) and lets them close; the task keeps what it
// saw in its class variables, read here after the start-up has run.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/qappn.h"
#include "app/tests/rootfixture.h"
#include "core/data/crbtype.h"
#include "core/iface/gmvars.h"
#include "core/text/machine.h"
#include "core/util/resources.h"
#include "engine/method/instfmt.h"
#include "engine/notation/attnums.h"
#include "library/appfile.h"
#include "library/appstartup.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "library/instance.h"
#include "library/objectinst.h"
#include "library/tests/libfixture.h"
#include "library/tqiappfmt.h"
#include "library/tqiappinst.h"
#include "server/tqitaskopen.h"

namespace {

using libtest::nm;

// One method of a class: its parameters come first among its number locals.
struct methoddef {
  const char* cls;
  const char* name;
  const char* text;
  std::vector<const char*> params;
  std::vector<const char*> locals;
  std::vector<ffttype> ptypes = {};  // the parameters' types, when not numbers
};

// A library: the object classes base < mid < leaf, each with the methods
// the case gives, and the instance variable "total" of base; the start-up
// task runs the case's text with the object variables o (of leaf), m (of
// mid) and p (of base) and keeps numbers in its class variables out and
// out2.
struct libcase {
  const char* what;
  std::vector<methoddef> methods;
  const char* startup;
  double out;
  double out2;
  int32_t error = 0;  // the runtime's error code afterwards
  std::vector<std::pair<const char*, ffttype>> ivars = {};  // more instance variables of base
};

// The shell over real library files, as the root's tests have it.
class InstApps : public roottest::rootfx {
 protected:
  // extra: more local variables of the start-up method, after o, m and p.
  std::string write(const std::string& file, const libcase& c,
                    const std::vector<std::pair<const char*, ffttype>>& extra = {}) {
    auto lib = make(file);
    EXPECT_TRUE(lib->isopen());
    classdir dir(lib.get());
    auto addclass = [&](const char* name, const char* super) {
      int32_t n = 0;
      EXPECT_EQ(dir.insert(str255(name, kCsetNative), kFmtObject, n), 0) << name;
      if (super != nullptr) {
        fldval v;
        v.setbinary(kBinary, reinterpret_cast<const uchar*>(super), static_cast<int32_t>(std::strlen(super)), 0);
        EXPECT_EQ(dir.setinfo(n, 9, v), 0);
      }
      return n;
    };
    const int32_t base = addclass("base", nullptr);
    const int32_t mid = addclass("mid", "base");
    const int32_t leaf = addclass("leaf", "mid");
    addvar(lib.get(), base, 126, "total", kNumber);
    for (const auto& [name, type] : c.ivars) addvar(lib.get(), base, 126, name, type);
    for (const methoddef& m : c.methods) {
      const std::string cls = m.cls;
      const int32_t n = cls == "base" ? base : cls == "mid" ? mid : leaf;
      std::vector<std::pair<const char*, ffttype>> locals;
      for (size_t k = 0; k < m.params.size(); ++k)
        locals.emplace_back(m.params[k], k < m.ptypes.size() ? m.ptypes[k] : kNumber);
      for (const char* l : m.locals) locals.emplace_back(l, kNumber);
      storetext(lib.get(), n, 0, instfmt(fmtref{lib.get(), n}).getscnt(0), m.name, m.text, locals,
                static_cast<short>(m.params.size()));
    }
    int32_t task = 0;
    EXPECT_EQ(dir.insert(str255("Startup_Task", kCsetNative), kFmtTask, task), 0);
    addvar(lib.get(), task, 121, "out", kNumber);
    addvar(lib.get(), task, 121, "out2", kNumber);
    startupmethod(lib.get(), task, c.startup, extra);
    fldval v;
    v.setchar(str255("Startup_Task", kCsetNative), 0);
    EXPECT_EQ(lib->setmisc(36, v, 1), 0);
    lib->close();
    return path(file);
  }

  // The start-up task's construct method: the text, with the object
  // variables o (of leaf), m (of mid) and p (of base) and the extra locals.
  static void startupmethod(tqappfile* lib, int32_t task, const std::string& text,
                            const std::vector<std::pair<const char*, ffttype>>& extra) {
    std::vector<std::pair<const char*, ffttype>> locals{{"o", kObject}, {"m", kObject}, {"p", kObject}};
    locals.insert(locals.end(), extra.begin(), extra.end());
    storetext(lib, task, 0, 0, "$construct", text, locals, 0, {{"o", "leaf"}, {"m", "mid"}, {"p", "base"}});
  }

  static double taskvar(tqappfile* lib, short n) {
    int32_t cls = 0;
    fmtty type = 0;
    if (!classdir(tqappfileStd::openstore(lib)).find(str255("Startup_Task", kCsetNative), cls, type, 1, 1))
      return -1;
    crbtype* row = vtGetcrb(classloc(lib, cls), 121);
    if (!row) return -1;
    fldval v;
    row->getfval(n, 127, 255, v);
    double x = 0;
    short dp = 0;
    v.getnum(x, dp);
    return x;
  }

  // Writes the case's library, opens it and runs its start-up, checking the
  // error code and the two task variables; the library stays open (null
  // when it could not be opened).
  tqappfile* runcase(const std::string& name, const libcase& c,
                     const std::vector<std::pair<const char*, ffttype>>& extra = {}) {
    threadGMvars::current().errcode = 0;
    const std::string file = write(name, c, extra);
    tqappfile* lib = nullptr;
    EXPECT_EQ(app->openapp(lib, nm(file), filevref_struct{}, 0, 0, 0, nullptr, nullptr, 0, 0, 0), 0);
    if (lib == nullptr) return nullptr;
    dostartup(lib, 1, 1, nullptr, nullptr, 0);
    EXPECT_EQ(threadGMvars::current().errcode, c.error) << threadGMvars::current().errtext.view();
    EXPECT_EQ(taskvar(lib, 1), c.out);
    EXPECT_EQ(taskvar(lib, 2), c.out2);
    return lib;
  }

  // Runs each case (see runcase) in a library of its own, closed after it.
  template <size_t N>
  void runcases(const std::string& prefix, const libcase (&cases)[N],
                const std::vector<std::pair<const char*, ffttype>>& extra = {}) {
    int k = 0;
    for (const libcase& c : cases) {
      SCOPED_TRACE(c.what);
      tqappfile* lib = runcase(prefix + std::to_string(++k) + ".lbs", c, extra);
      ASSERT_NE(lib, nullptr);
      EXPECT_TRUE(app->closeapp(lib, 1));
      app->sweepclosed(1);
    }
    threadGMvars::current().errcode = 0;
  }

  // The instances of the library's classes still alive.
  static int alive(tqappfile* lib) {
    int count = 0;
    appinst* at = nullptr;
    while (appinst::next(at, static_cast<uchar>(0)))
      if (at->getfref().app == lib) ++count;
    return count;
  }

};

TEST_F(InstApps, StartUpTasksMakeCallAndCloseInstances) {
  const methoddef addup{"base", "$addup", "Return pa+pb", {"pa", "pb"}, {}};
  const methoddef who{"base", "$who", "Return 1", {}, {}};
  const libcase cases[] = {
      {"an inherited method, two levels down, with parameters",
       {addup},
       "set out to o.$addup(2,3)\nset out2 to o.$addup(o.$addup(1,2),-4)",
       5,
       -1},
      {"an override that calls its superclass and returns more",
       {addup, {"mid", "$addup", "pass to superclass into r\nReturn r*10", {"pa", "pb"}, {"r"}}},
       "set out to o.$addup(2,3)\nset out2 to p.$addup(2,3)",
       50,
       5},
      {"a superclass method asks the whole instance, and the override answers",
       {who, {"leaf", "$who", "Return 3", {}, {}}, {"base", "$ask", "Return $thisinst.$who()+100", {}, {}}},
       "set out to o.$ask()\nset out2 to m.$ask()",
       103,
       101},
      {"each instance is constructed before its first use, by its nearest construct method",
       {{"base", "$construct", "set total to 7", {}, {}},
        {"mid", "$construct", "pass to superclass\nset total to total*2", {}, {}},
        {"base", "$gettotal", "Return total", {}, {}}},
       "set out to o.$gettotal()\nset out2 to p.$gettotal()",
       14,
       7},
      {"instances keep their own variables, and a copy is an instance of its own",
       {{"base", "$bump", "set total to total+pa\nReturn total", {"pa"}, {}}},
       "set out to o.$bump(5)+o.$bump(1)\nset p to o\nset out2 to p.$bump(10)\nset out to out*100+o.$bump(0)",
       1106,
       16},
      {"a subclass's method works on its superclass's instance variable",
       {{"base", "$setto", "set total to pa\nReturn total", {"pa"}, {}},
        {"mid", "$twice", "set total to total*2\nReturn total", {}, {}}},
       "set out to o.$setto(3)\nset out2 to o.$twice()",
       3,
       6},
      {"methods named after built-in attributes of classes answer through the variables that hold the objects",
       {{"base", "$open", "Return 11", {}, {}}, {"mid", "$superclass", "Return 33", {}, {}}},
       "set out to o.$open()+o.$superclass()\nset out2 to p.$open()*100+m.$superclass()",
       44,
       1133},
      {"a method no level has, named after a built-in attribute, is an error through a variable",
       {addup},
       "set out to 1\nset out2 to o.$open()\nset out to 2",
       2,
       0,
       25207},
      {"and through the instance itself",
       {{"base", "$ask", "Return $thisinst.$open()", {}, {}}},
       "set out to 1\nset out2 to o.$ask()\nset out to 2",
       2,
       0,
       25207},
      {"a method no level has is an error; the calculation's error lets the method go on",
       {addup},
       "set out to 1\nset out2 to o.$nothing(2)\nset out to 2",
       2,
       0,
       25207},
  };
  int k = 0;
  for (const libcase& c : cases) {
    SCOPED_TRACE(c.what);
    tqappfile* lib = runcase("case" + std::to_string(++k) + ".lbs", c);
    ASSERT_NE(lib, nullptr);
    // The start-up method has ended: its objects went with its variables.
    EXPECT_EQ(alive(lib), 1) << "only the start-up task";
    EXPECT_TRUE(app->closeapp(lib, 1));
    app->sweepclosed(1);
  }
  threadGMvars::current().errcode = 0;
}

}  // namespace

namespace {

// A subclass made through a class item goes into the open library its name
// names ("library<sep>class"), with its superclass named by full name.
TEST_F(InstApps, ASubclassGoesIntoTheLibraryItsNameNames) {
  tqappfile* one = nullptr;
  tqappfile* two = nullptr;
  auto withparent = make("one.lbs");
  int32_t parent = 0;
  ASSERT_EQ(classdir(withparent.get()).insert(nm("Parent"), kFmtObject, parent), 0);
  withparent->close();
  make("two.lbs")->close();
  ASSERT_EQ(app->openapp(one, nm(path("one.lbs")), filevref_struct{}, 0, 0, 0, nullptr, nullptr, 0, 0, 0), 0);
  ASSERT_EQ(app->openapp(two, nm(path("two.lbs")), filevref_struct{}, 0, 0, 0, nullptr, nullptr, 0, 0, 0), 0);
  locptype at;
  at.setfref(one, parent);
  std::unique_ptr<tqiAppfmt> item(tqiAppfmt::make(at, fmtref{one, parent}, kFmtObject, nullptr, 0));
  const std::string into = std::string(two->getinternalname().view()) + static_cast<char>(sepch) + "Child";
  const struct {
    std::string name;
    tqappfile* lib;
    const char* made;
  } cases[] = {{into, two, "Child"}, {"Near", one, "Near"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fldval made = libtest::askitem(item.get(), at, 163, 0, 0, {libtest::textparm(c.name)}, true, nullptr);
    tqiAppfmt* child = tqiAppfmt::classof(made.getliveitem());
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->fref().app, c.lib);
    int32_t found = 0;
    fmtty type = 0;
    EXPECT_TRUE(classdir(tqappfileStd::openstore(c.lib)).find(nm(c.made), found, type, 1, 1));
    EXPECT_EQ(found, child->fref().cls);
    fmtref super;
    str255 supername;
    ASSERT_TRUE(classdir(tqappfileStd::openstore(c.lib)).getsuperclass(found, super, &supername)) << supername.view();
    EXPECT_EQ(super.app, one);
    EXPECT_EQ(super.cls, parent);
  }
}

}  // namespace

namespace {

// The stored form of an instance of a library's temporary table class names
// it by the library and "#TEMPTABLE", and that name finds the class again.
TEST_F(InstApps, TheTemporaryTableClassIsNamedByItsLibrary) {
  make("tabs.lbs")->close();
  tqappfile* lib = nullptr;
  ASSERT_EQ(app->openapp(lib, nm(path("tabs.lbs")), filevref_struct{}, 0, 0, 0, nullptr, nullptr, 0, 0, 0), 0);
  const std::string name = std::string(lib->getinternalname().view()) + static_cast<char>(sepch) + "#TEMPTABLE";
  fmtref found;
  fmtty type = 0;
  ASSERT_TRUE(superinst::isTempTable(nm(name), found, type));
  EXPECT_EQ(type, kInstTable);
  fmtref temp;
  lib->getTempTableClass(temp);
  ASSERT_NE(temp.cls, 0);
  EXPECT_EQ(found.app, lib);
  EXPECT_EQ(found.cls, temp.cls);

  auto* inst = new appinst(temp, nullptr, nullptr, 0, nullptr);
  std::unique_ptr<crbtype> row(inst->todisk(0));
  ASSERT_NE(row, nullptr);
  fldval first;
  row->getfval(1, 127, 255, first, 1);
  EXPECT_EQ(libtest::textval(first), name);
  inst->forceclose(0);
}

}  // namespace

namespace {

// An object whose class has an item reference variable is copied, made by
// $new, put into a list and read back from the list's stored form like any
// other: each copy refers to what its source referred to (an unset one to
// nothing), and the line that copies it goes on.
TEST_F(InstApps, ObjectsWithItemReferenceVariablesAreCopiedWithTheirReferences) {
  const std::vector<std::pair<const char*, ffttype>> ir{{"ir", kItemref}};
  const methoddef point{"base", "$point", "make ir refer to $clib.$classes.mid\nReturn 1", {}, {}};
  const methoddef named{"base", "$named", "Return ir.$name='mid'", {}, {}};
  const libcase cases[] = {
      {"a copy through a variable",
       {point, named},
       "set out to o.$point()\nset p to o\nset out to p.$named()*10+o.$named()\nset out2 to 1",
       11,
       1,
       0,
       ir},
      {"a new object held by value, its reference unset",
       {point, named},
       "set o to $clib.$classes.leaf.$new()\nset out to o.$named()+1\nset out2 to o.$point()+o.$named()",
       1,
       2,
       0,
       ir},
      {"the cell of a list",
       {point, named},
       "set out to o.$point()\nset out to l.$define(o)\nset out to l.$add(o)\nset out to l.$linecount\n"
       "set out2 to l.1.o.$named()",
       1,
       1,
       0,
       ir},
      {"a list's stored form, read back",
       {point, named},
       "set out to o.$point()\nset out to l.$define(o)\nset out to l.$add(o)\nset b to l\nset l to b\n"
       "set out to l.$linecount\nset out2 to l.1.o.$named()",
       1,
       1,
       0,
       ir},
  };
  runcases("itemvars", cases, {{"l", kList}, {"b", kBinary}});
}

// Object references: a reference and its copies share one instance, which
// outlives them all until one of them deletes it; only then (or when its
// library closes) its destruct methods run, the subclass's first, once. An
// object held by value is deleted with its variable without them. #1 keeps
// the order the destruct methods ran in.
TEST_F(InstApps, ReferencesLetTheirInstanceGoOnlyWhenTheyDeleteIt) {
  const libcase c{
      "references",
      {{"base", "$bump", "set total to total+pa\nReturn total", {"pa"}, {}},
       {"leaf", "$destruct", "set #1 to #1*10+3\npass to superclass", {}, {}},
       {"base", "$destruct", "set #1 to #1*10+1", {}, {}}},
      "set #1 to 0\n"
      "set r to $root.$libs.refs.$classes.leaf.$newref()\n"
      "set r2 to r\n"
      "set out to r2.$bump(5)+r.$bump(1)\n"
      // r now refers to a second instance; the first lives on through r2.
      "set r to $root.$libs.refs.$classes.leaf.$newref()\n"
      "set out to out*100+r2.$bump(0)*10+o.$bump(1)+#1\n"
      "set out2 to r2.$deleteref()\n"
      "set out2 to out2*100+#1\n"
      // A reference to an instance that went deletes nothing.
      "set out2 to out2*100+r2.$deleteref()*10+r.$isref*2+r2.$isref+#1-31",
      0,
      0};
  threadGMvars::current().errcode = 0;
  const std::vector<std::pair<const char*, ffttype>> refs{{"r", fftObjectReference}, {"r2", fftObjectReference}};
  libcase placeholder = c;
  placeholder.startup = "Return";
  const std::string file = write("refs.lbs", placeholder, refs);
  appinst* before = nullptr;
  appinst::next(before, static_cast<uchar>(1));
  const int32_t newest = before != nullptr ? before->ident() : 0;
  tqappfile* lib = nullptr;
  ASSERT_EQ(app->openapp(lib, nm(file), filevref_struct{}, 0, 0, 0, nullptr, nullptr, 0, 0, 0), 0);
  // Written while the library is open, so that its notation finds the
  // library's classes by name.
  int32_t task = 0;
  fmtty type = 0;
  ASSERT_TRUE(classdir(tqappfileStd::openstore(lib)).find(nm("Startup_Task"), task, type, 1, 1));
  startupmethod(lib, task, c.startup, refs);
  dostartup(lib, 1, 1, nullptr, nullptr, 0);
  EXPECT_EQ(threadGMvars::current().errcode, 0) << threadGMvars::current().errtext.view();
  // 11 from the shared instance, 6 read again through the copy, 1 from the
  // object held by value, nothing destructed yet.
  EXPECT_EQ(taskvar(lib, 1), 1161);
  // Deleted (1), the subclass's destruct method ran first, then the
  // superclass's (31); the second deletion found no instance (1), the
  // other reference still has one (2), the deleted one none (0).
  EXPECT_EQ(taskvar(lib, 2), 13112);
  // The start-up method ended: its object held by value went without its
  // destruct methods, and its references let go of the second instance
  // without deleting it.
  EXPECT_EQ(run("set n to #1").n, 31);
  EXPECT_EQ(alive(lib), 2) << "the start-up task and the instance r referred to";
  appinst* kept = nullptr;
  for (appinst* at = nullptr; appinst::next(at, static_cast<uchar>(0));)
    if (at->ident() > newest && at->gettype() == kInstObject) kept = at;
  ASSERT_NE(kept, nullptr);
  const int32_t keptid = kept->ident();

  // Closing the library runs the kept instance's destruct methods; the
  // instance outlives its class for the value that would own it.
  EXPECT_TRUE(app->closeapp(lib, 1));
  app->sweepclosed(1);
  EXPECT_EQ(run("set n to #1").n, 3131);
  ASSERT_TRUE(superinst::isvalid(kept, keptid));
  int levels = 0;
  for (superinst* level = kept; level != nullptr; level = level->getnext(), ++levels)
    EXPECT_EQ(level->getfref().app, nullptr) << "level " << levels;
  EXPECT_EQ(levels, 3);
  static_cast<objectinst*>(kept)->deleteOrReuse();
  EXPECT_FALSE(superinst::isvalid(kept, keptid));
  EXPECT_EQ(run("set n to #1").n, 3131) << "destructed once";
  threadGMvars::current().errcode = 0;
}

// An error a method raises with its own text keeps that text when the line
// that called the method fails with it, whether or not the system has a text
// of its own for the code; raised in the start-up method itself, the code
// stays as it was raised.
TEST_F(InstApps, ARaisedErrorKeepsItsOwnTextThroughTheLineThatCalled) {
  struct raisecase {
    const char* what;
    const char* method;  // base.$bad
    const char* startup;
    int32_t error;
  } table[] = {
      {"a code with a system text, raised by a called method", "raise error 1234,'mine'\nReturn 5",
       "set out to 1\nset out2 to p.$bad()\nset out to 2", 101234},
      {"a code with no system text, raised by a called method", "raise error 777,'mine'\nReturn 5",
       "set out to 1\nset out2 to p.$bad()\nset out to 2", 100777},
      {"a code with a system text, raised in the start-up", "Return 5",
       "set out to 1\nraise error 1234,'mine'\nset out to 2", 1234},
  };
  str255 system;
  rstr(1234, system);
  ASSERT_FALSE(system.empty());
  int k = 0;
  for (const raisecase& t : table) {
    SCOPED_TRACE(t.what);
    const libcase c{t.what, {{"base", "$bad", t.method, {}, {}}}, t.startup, 1, 0, t.error};
    tqappfile* lib = runcase("raise" + std::to_string(++k) + ".lbs", c);
    ASSERT_NE(lib, nullptr);
    const std::string text(threadGMvars::current().errtext.view());
    EXPECT_NE(text.find("mine"), std::string::npos) << text;
    EXPECT_EQ(text.find(std::string(system.view())), std::string::npos) << text;
    EXPECT_TRUE(app->closeapp(lib, 1));
    app->sweepclosed(1);
  }
  threadGMvars::current().errcode = 0;
}

// An item reference refers to the object variable it was made to refer
// to, never to a copy of its object, and an item-reference parameter takes
// what the caller passes without failing the caller's line.
TEST_F(InstApps, ItemReferencesReachTheObjectTheyReferTo) {
  const methoddef setto{"base", "$setto", "set total to pa\nReturn total", {"pa"}, {}};
  const libcase cases[] = {
      {"a value passed to an item-reference parameter",
       {{"base", "$via", "Return 5", {"pi"}, {}, {kItemref}}},
       "set out to m.$via(5)\nset out2 to 7",
       5,
       7},
      {"a reference to an object variable reads its instance",
       {setto},
       "set out to p.$setto(40)\nmake i refer to p\nset out2 to i.total+1",
       40,
       41},
      {"and so does a parameter the reference is passed to",
       {setto, {"base", "$sum", "Return pi.total+1", {"pi"}, {}, {kItemref}}},
       "set out to p.$setto(40)\nmake i refer to p\nset out2 to m.$sum(i)",
       40,
       41},
  };
  runcases("itemparms", cases, {{"i", kItemref}});
}

// An object held in a list cell answers its methods through the cell's
// path as it does through a variable, a method named after a built-in
// attribute ($open) too: the cell holds its own copy, and its instance
// variables go with it.
TEST_F(InstApps, ObjectsInListCellsAnswerTheirMethods) {
  const libcase c{
      "an object in a cell",
      {{"base", "$setto", "set total to pa\nReturn total", {"pa"}, {}},
       {"base", "$bump", "set total to total+pa\nReturn total", {"pa"}, {}},
       {"mid", "$open", "Return 11", {}, {}}},
      "set out to o.$setto(3)+l.$define(o)+l.$add(o)\n"
      "set out to l.1.o.$bump(4)\n"
      "set out2 to l.1.o.$bump(0)*10+o.$bump(0)+l.1.o.$open()*100",
      7,
      1173};
  tqappfile* lib = runcase("cells.lbs", c, {{"l", kList}});
  ASSERT_NE(lib, nullptr);
  EXPECT_TRUE(app->closeapp(lib, 1));
  app->sweepclosed(1);
  threadGMvars::current().errcode = 0;
}

// $clib in a library's own methods is that library's item: its class
// groups answer as they do through the group of libraries. The library
// holds the object classes base, mid and leaf and the task Startup_Task.
TEST_F(InstApps, ClassGroupsAnswerThroughTheContainingLibrary) {
  const libcase cases[] = {
      {"all classes and one type of them",
       {},
       "set out to $clib.$classes.$count()\nset out2 to $clib.$objectclasses.$count()",
       4,
       3},
      {"a class by name; a typed group holds its type only",
       {},
       "set out to $clib.$classes.mid.$name='mid'\n"
       "set out2 to $clib.$taskclasses.$first().$name='Startup_Task'&$clib.$taskclasses.$findname('base').$name=''",
       1,
       1},
      {"an object's method, and the same as through the group of libraries",
       {{"base", "$libclasses", "Return $clib.$objectclasses.$count()", {}, {}}},
       "set out to o.$libclasses()\nset out2 to $clib.$classes.$count()=$root.$libs.clib3.$classes.$count()",
       3,
       1},
      // Nothing below $clib resolves where the method is built: the class's
      // attributes are found by name only where the path runs.
      // The new instance answers its methods, one named after a built-in
      // attribute ($open) too.
      {"a class's own attributes: its superclass, inheritance, and a new instance of it",
       {{"base", "$addup", "Return pa+pb", {"pa", "pb"}, {}}, {"base", "$open", "Return 11", {}, {}}},
       "set out to ($clib.$classes.leaf.$superclass='mid')+($clib.$classes.leaf.$isa($clib.$classes.base))*10\n"
       "set out2 to $clib.$classes.leaf.$new().$addup(2,3)+$clib.$classes.leaf.$newref().$open()*10",
       11,
       115},
  };
  runcases("clib", cases);
}

// An object class keeps its editor's name and data and whether its objects
// run on a copy of the class in its header; an object answers those and a
// reference to itself once something has referred to it. Every answer is
// read through notation in the library's start-up method, and by the
// object itself through $thisinst.
TEST_F(InstApps, ObjectClassesAndObjectsAnswerTheirOwnAttributes) {
  const std::vector<std::pair<const char*, ffttype>> refs{{"r", fftObjectReference}, {"r2", fftObjectReference}};
  const methoddef bump{"base", "$bump", "set total to total+pa\nReturn total", {"pa"}, {}};
  const methoddef self{"base", "$self", "Return $thisinst.$reference", {}, {}};
  const methoddef data{"base", "$data", "Return $thisinst.$editordata", {}, {}};
  const methoddef own{"mid", "$own", "Return $thisinst.$selfcontained", {}, {}};
  const methoddef count{"base", "$atts", "Return $thisinst.$attcount", {}, {}};
  // The start-up task is a task instance: it lists the task's attributes
  // besides an instance's.
  attnums::ensureCounted(tqiAppinst::attnum0());
  attnums::ensureCounted(tqiTaskopen::attnum0());
  const double taskextra = tqiTaskopen::attnum0()[0] - tqiAppinst::attnum0()[0];
  const libcase cases[] = {
      {"the header of an object class, assigned and read back; other classes keep theirs",
       {},
       "set out to $clib.$classes.leaf.$editor.$assign('pad')\n"
       "set out to $clib.$classes.leaf.$editordata.$assign(42)\n"
       "set out to $clib.$classes.leaf.$selfcontained.$assign(7)\n"
       "set out to $clib.$classes.leaf.$selfcontained*1000+$clib.$classes.leaf.$editordata*10+"
       "$clib.$classes.base.$selfcontained\n"
       "set out2 to ($clib.$classes.leaf.$editor='pad')*100+($clib.$classes.base.$editor='')*10+"
       "$clib.$classes.leaf.$editor.$canassign",
       1420,
       111},
      {"a class that took its flag back",
       {},
       "set out to $clib.$classes.mid.$selfcontained.$assign(1)\n"
       "set out to $clib.$classes.mid.$selfcontained.$assign(0)\n"
       "set out to $clib.$classes.mid.$selfcontained+$clib.$classes.mid.$selfcontained.$canassign*10\n"
       "set out2 to $clib.$classes.mid.$editordata=''",
       10,
       1},
      {"an object gives its class's editor data and is not self-contained; it lists three more attributes",
       {data, own, count},
       "set out to $clib.$classes.leaf.$editordata.$assign(7)\n"
       "set out to o.$data()*10+o.$own()\n"
       "set out2 to (p.$data()='')*100+m.$own()*10+o.$atts()-$thisinst.$attcount",
       70,
       103 - taskextra},
      {"an object held by value only was never referred to: an empty reference; $new through $clib",
       {bump, self},
       "set r to o.$self()\nset out to r.$isref\nset out2 to o.$bump(2)\n"
       "set o to $clib.$classes.leaf.$new()\nset out2 to out2*10+o.$bump(3)",
       0,
       23},
      {"a self-contained object moves onto a copy of another object class through its variable and a "
       "reference; a class of another type, and an object that is not self-contained, are refused",
       {{"leaf", "$tag", "Return 5", {}, {}}, {"mid", "$tag", "Return 3", {}, {}}},
       "set out to $clib.$classes.leaf.$selfcontained.$assign(1)\n"
       "set o to $clib.$classes.leaf.$new()\nset r to $clib.$classes.leaf.$newref()\n"
       "set out to o.$tag()*1000+o.$cclass.$assign($clib.$classes.mid)*100+o.$tag()*10+"
       "o.$cclass.$assign($clib.$classes.Startup_Task)\n"
       "set out2 to r.$cclass.$assign($clib.$classes.mid)*10+r.$tag()\n"
       "set out2 to out2*10+p.$cclass.$assign($clib.$classes.mid)",
       5130,
       130},
      {"an object made by reference (through $clib) gives a reference to itself",
       {bump, self},
       "set r to $clib.$classes.leaf.$newref()\nset r2 to r.$self()\n"
       "set out to r2.$isref*100+r2.$bump(5)*10+r.$bump(1)\n"
       // Deleting through the answered reference deletes the object itself.
       "set out2 to r2.$deleteref()\nset out2 to r.$isref*10+r2.$isref",
       156,
       0},
      {"the variables that hold an object ask it for its reference, and the rest of the path applies to "
       "that reference; one held by value has none",
       {bump},
       "set r to $clib.$classes.leaf.$newref()\n"
       "set out to r.$reference.$isref*100+r.$reference.$bump(5)*10+r.$bump(1)\n"
       "set out2 to o.$reference.$isref",
       156,
       0},
      {"inside a method of the class, the path after $thisinst.$reference applies to the reference "
       "when the method runs",
       {bump,
        {"base", "$isown", "Return $thisinst.$reference.$isref", {}, {}},
        {"base", "$viaref", "Return $thisinst.$reference.$bump(4)", {}, {}}},
       "set r to $clib.$classes.leaf.$newref()\n"
       "set out to r.$isown()*10+r.$viaref()\nset out2 to o.$isown()",
       14,
       0},
  };
  runcases("objattr", cases, refs);
}

// The objects of a class whose header asks for it run on a copy of the
// class of their own, with its methods and superclasses; such an object may
// move onto a copy of another object class. Construct methods that make
// objects of their own class stop after the fourth level as ever, though
// each object runs on a copy of its own.
TEST_F(InstApps, SelfContainedObjectsRunOnACopyOfTheirClass) {
  const std::vector<std::pair<const char*, ffttype>> refs{{"r", fftObjectReference}, {"r2", fftObjectReference}};
  const methoddef bump{"base", "$bump", "set total to total+pa\nReturn total", {"pa"}, {}};
  const methoddef own{"mid", "$own", "Return $thisinst.$selfcontained", {}, {}};
  const methoddef kindleaf{"leaf", "$kind", "Return 3", {}, {}};
  const methoddef kindbase{"base", "$kind", "Return 1", {}, {}};
  const methoddef become{"base", "$become", "Return $thisinst.$cclass.$assign($clib.$classes.base)", {}, {}};
  const methoddef canbecome{"base", "$canbecome", "Return $thisinst.$cclass.$canassign", {}, {}};
  const libcase cases[] = {
      {"a new object of a flagged class runs on a copy: its own, inherited and overriding methods run",
       {bump, own, kindleaf, kindbase},
       "set out to $clib.$classes.leaf.$selfcontained.$assign(1)\n"
       "set r to $clib.$classes.leaf.$newref()\n"
       "set out to r.$own()*100+r.$kind()*10+r.$bump(2)\n"
       // o is made when first used, once the flag is set; m is of a class
       // without it.
       "set out2 to o.$own()*10+m.$own()",
       132,
       10},
      {"a self-contained object moves onto a copy of another class; a plain one cannot",
       {bump, own, kindleaf, kindbase, become, canbecome},
       "set out to $clib.$classes.leaf.$selfcontained.$assign(1)\n"
       "set r to $clib.$classes.leaf.$newref()\nset out to r.$bump(4)\n"
       "set out to r.$canbecome()*1000+r.$become()*100+r.$kind()*10+r.$own()\n"
       "set out2 to m.$canbecome()*10+m.$become()",
       1111,
       0},
      {"construct methods making objects of their own class stop after the fourth",
       {{"leaf", "$construct", "set #1 to #1+1\nset #2 to isnull($clib.$classes.leaf.$newref())", {}, {}}},
       "set #1 to 0\nset out to $clib.$classes.leaf.$selfcontained.$assign(1)\n"
       "set r2 to $clib.$classes.leaf.$newref()\nset out to #1",
       4,
       0,
       kErrObjectTooDeep},
  };
  runcases("ownclass", cases, refs);
}

}  // namespace

namespace {

// A self-contained object reads its class's header through the copy it
// runs on; a duplicate of it shares that copy, which stays while the
// duplicate lives on after its source is deleted.
TEST_F(InstApps, SelfContainedObjectsShareTheirCopyWithDuplicates) {
  const std::vector<std::pair<const char*, ffttype>> refs{{"r", fftObjectReference}, {"r2", fftObjectReference}};
  const methoddef data{"base", "$data", "Return $thisinst.$editordata", {}, {}};
  const methoddef own{"mid", "$own", "Return $thisinst.$selfcontained", {}, {}};
  const methoddef bump{"base", "$bump", "set total to total+pa\nReturn total", {"pa"}, {}};
  const libcase cases[] = {
      {"the class's editor data through the copy",
       {data, own},
       "set out to $clib.$classes.leaf.$editordata.$assign(7)\n"
       "set out to $clib.$classes.leaf.$selfcontained.$assign(1)\n"
       "set r to $clib.$classes.leaf.$newref()\n"
       "set out to r.$data()*10+r.$own()",
       71,
       0},
      {"a duplicate outlives its source on the shared copy",
       {bump, own},
       "set out to $clib.$classes.leaf.$selfcontained.$assign(1)\n"
       "set r to $clib.$classes.leaf.$newref()\nset out to r.$bump(4)\n"
       "set r2 to r.$duplicateref()\nset out to r2.$bump(1)*10+r2.$own()\n"
       "set out2 to r.$deleteref()\nset out2 to r2.$bump(1)",
       51,
       6},
  };
  runcases("owncopy", cases, refs);
}

// A method named by a notation path, or held in an item variable, is the
// method item itself: the methods group removes it and steps on from it;
// a method that removes itself still runs to its end.
TEST_F(InstApps, MethodsNamedByTheirPathAreRemovedAndSteppedFrom) {
  const std::vector<std::pair<const char*, ffttype>> items{{"i", kItemref}};
  const methoddef a{"base", "$a", "Return 1", {}, {}};
  const methoddef b{"base", "$b", "Return 2", {}, {}};
  const methoddef self{"base", "$self",
                       "set r to $clib.$classes.base.$methods.$remove($clib.$classes.base.$methods.$self)\n"
                       "Return r+40",
                       {},
                       {"r"}};
  const libcase cases[] = {
      {"removed through its path",
       {a, b},
       "set out to $clib.$classes.base.$methods.$remove($clib.$classes.base.$methods.$a)\n"
       "set out2 to $clib.$classes.base.$methods.$count()*10+$clib.$classes.base.$methods.$first().$ident",
       1,
       11},
      {"removed through an item variable, and the next method after one",
       {a, b},
       "make i refer to $clib.$classes.base.$methods.$findname('$b')\n"
       "set out to $clib.$classes.base.$methods.$next($clib.$classes.base.$methods.$a).$ident*10\n"
       "set out to out+$clib.$classes.base.$methods.$remove(i)\n"
       "set out2 to $clib.$classes.base.$methods.$count()",
       11,
       1},
      {"a method removes itself while it runs",
       {a, self},
       "set out to o.$self()\nset out2 to $clib.$classes.base.$methods.$count()*10+o.$a()",
       41,
       11},
  };
  runcases("methodrm", cases, items);
}

}  // namespace

namespace {

// A list sorted or searched by a method of the objects in its cells takes
// the path as a calculation on each line; trying the path first as a column
// (with no current line there is no object to ask) leaves no error, and a
// method the objects lack is still an error. The list l holds objects of
// leaf and their line numbers in n, with the totals 3, 1, 4, 5, 2; out2
// gives the line numbers in the list's order afterwards.
TEST_F(InstApps, ListsSortAndSearchByTheMethodsOfTheirObjects) {
  const methoddef setto{"base", "$setto", "set total to pa\nReturn total", {"pa"}, {}};
  const methoddef t{"base", "$t", "Return total", {}, {}};
  const std::string fill =
      "set out to l.$define(o,n)\n"
      "set out to o.$setto(3)+l.$add(o,1)+o.$setto(1)+l.$add(o,2)+o.$setto(4)+l.$add(o,3)\n"
      "set out to o.$setto(5)+l.$add(o,4)+o.$setto(2)+l.$add(o,5)\n";
  const std::string order = "\nset out2 to l.1.n*10000+l.2.n*1000+l.3.n*100+l.4.n*10+l.5.n";
  const std::string texts[] = {
      fill + "set out to l.$sort($ref.o.$t(),kFalse)" + order,
      fill + "set out to l.$sort($ref.o.$t(),kTrue)*10+l.$line" + order,
      "set out to l.$define(o,n)+o.$setto(6)+l.$add(o,1)\nset out to l.$sort($ref.o.$t(),kFalse)\nset out2 to l.1.n",
      fill + "set out to l.$search($ref.o.$t()>3)*10+l.$search($ref.o.$t()=5,1,0,0,0)" + order,
      fill + "set out to l.$sort($ref.o.$nosuch(),kFalse)" + order,
      fill + "set out to l.$search($ref.o.$nosuch()>3)" + order,
      // A method that counts its runs in #1, with a line current.
      fill + "set out to l.$line.$assign(2)\nset #1 to 0\nset out to l.$sort($ref.o.$c(),kFalse)\nset out to #1" +
          order,
      fill + "set out to l.$line.$assign(2)\nset #1 to 0\nset out to l.$search($ref.o.$c()>3)*100+#1" + order,
  };
  const methoddef counted{"base", "$c", "set #1 to #1+1\nReturn total", {}, {}};
  const libcase cases[] = {
      {"sorted up by the method, no line current", {setto, t}, texts[0].c_str(), 1, 25134},
      {"sorted down, the current line kept", {setto, t}, texts[1].c_str(), 10, 43152},
      {"one line", {setto, t}, texts[2].c_str(), 1, 1},
      {"searched: the first line selected, then the line found", {setto, t}, texts[3].c_str(), 34, 12345},
      {"a method the objects lack is an error of the sort, which sorts nothing", {setto, t}, texts[4].c_str(), 0,
       12345, 25207},
      {"and of the search", {setto, t}, texts[5].c_str(), 0, 12345, 25207},
      // Once for each line and once more for the type of its values.
      {"the sort runs the method no more than it needs", {setto, counted}, texts[6].c_str(), 6, 25134},
      // Once for each line, the first line selected being the third.
      {"and so does the search", {setto, counted}, texts[7].c_str(), 305, 12345},
  };
  runcases("objsort", cases, {{"l", kList}, {"n", kNumber}});
}

}  // namespace
