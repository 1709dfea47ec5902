// Class, task and instance variables set by methods written as text live in
// the client's variable groups: (library, class), (task sentinel, task
// instance) and (instance sentinel, the level made for the class); the
// groups go when their instance, level or library goes.

#include <memory>
#include <string>
#include <vector>

#include "core/iface/appsvc.h"
#include "data/dfengine.h"
#include "data/dmclient.h"
#include "data/dmclientpriv.h"
#include "data/tqclf.h"
#include "library/tests/instfixture.h"

namespace libtest {
namespace {

class VarGroups : public InstFixture {
 protected:
  void SetUp() override {
    InstFixture::SetUp();
    job = addclass("job", kFmtTask);
    addvar(job, 125, "tv");
    item = addclass("item", kFmtObject);
    addvar(item, 121, "cv");
    addvar(item, 126, "iv");
    setdesigntask(item, "job");
    method(item, "$bump", "Set iv to iv+pa\nSet cv to cv+pa\nReturn iv", {"pa"});
    method(item, "$iv", "Return iv");
    dmclient.addtrans(trans, nullptr, nullptr);
  }
  void TearDown() override {
    dmclient.deltrans(trans);
    InstFixture::TearDown();
  }

  appinst* newinst(const fmtref& cls, appinst* task = nullptr) {
    auto* inst = new appinst(cls, nullptr, nullptr, 0, task);
    inst->construct(inst->getloc(), nullptr, 0, answers.emplace_back(), 0);
    return inst;
  }
  // Runs a method of an instance by name with number parameters.
  fldval send(appinst* inst, const char* name, std::vector<double> parms = {}) {
    std::vector<fldval> values;
    for (double x : parms) values.emplace_back().setnum(x, 0);
    std::unique_ptr<tqiCustomatt> call(tqiCustomatt::make(
        kCsetNative, reinterpret_cast<const uchar*>(name), static_cast<int32_t>(std::strlen(name)),
        tqiAppinst::make(inst), 0));
    return askitem(call.get(), inst->getloc(), 0, 0, 0, std::move(values), true, nullptr);
  }
  // The group of variables file n seen from a location, and a variable's
  // number in its buffer.
  tqclf* group(const locptype& at, int32_t n) { return dmclient.findclf(trans, at, n); }
  fldval getvalue(fldfnxn& ref) {
    fldval v;
    trans->getfval(ref, static_cast<ffttype>(127), 255, v);
    return v;
  }
  static double inbuffer(tqclf* c, const char* name) { return num(valuein(c ? c->rows() : nullptr, name)); }

  fmtref job, item;
  tqtrans* trans = nullptr;
  std::list<fldval> answers;
};

TEST_F(VarGroups, MethodsKeepEachScopeInTheGroupOfItsKey) {
  appinst* task = newinst(job);
  appinst* a = newinst(item, task);
  appinst* b = newinst(item, task);
  EXPECT_EQ(num(send(a, "$bump", {2})), 2);
  EXPECT_EQ(num(send(b, "$bump", {5})), 5);
  EXPECT_EQ(num(send(a, "$bump", {1})), 3);

  // A task variable as the names lookup gives it (at the task's location)
  // and as a method of an instance of the task runs it (at its own).
  locptype taskloc = task->getloc();
  fldfnxn attask, ata;
  ASSERT_TRUE(attask.setfromname(taskloc, 125, str255("tv", kCsetNative)));
  ata.set(a->getloc(), 125, attask.xn);
  fldval v;
  v.setnum(8, 0);
  EXPECT_EQ(trans->putfval(attask, v, 1), 0);
  EXPECT_EQ(num(getvalue(ata)), 8);
  ASSERT_TRUE(a->getloc().getsuperinst());
  const struct {
    const char* what;
    locptype at;
    int32_t n;
    tqappfile* keylib;
    int32_t ident;
    const char* var;
    double value;
  } cases[] = {
      {"a's instance variables", a->getloc(), 126, dmAppInst(), a->ident(), "iv", 3},
      {"b's instance variables", b->getloc(), 126, dmAppInst(), b->ident(), "iv", 5},
      {"the class variables, seen from a", a->getloc(), 121, lib.get(), item.cls + locptype::kClassBase, "cv", 8},
      {"the class variables, seen from b", b->getloc(), 121, lib.get(), item.cls + locptype::kClassBase, "cv", 8},
      {"the task variables", taskloc, 125, dmAppTask(), task->ident(), "tv", 8},
      {"the task variables, seen from a", a->getloc(), 125, dmAppTask(), task->ident(), "tv", 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tqclf* g = group(c.at, c.n);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->lib(), c.keylib);
    EXPECT_EQ(g->fileno(), c.ident);
    EXPECT_EQ(g->reqlib(), lib.get());
    EXPECT_EQ(g->requested(), c.n);
    EXPECT_EQ(g->global(), 1);
    EXPECT_EQ(g->mode(), kDmdMemory);
    EXPECT_EQ(inbuffer(g, c.var), c.value);
    // The buffer the variable tables answer is the group's.
    EXPECT_EQ(vtGetcrb(c.at, c.n), g->rows());
  }
  EXPECT_EQ(a->getivars(), group(a->getloc(), 126)->rows());
  EXPECT_NE(group(a->getloc(), 126), group(b->getloc(), 126));
  EXPECT_EQ(group(a->getloc(), 121), group(b->getloc(), 121));
  // A value stored in the group's buffer is what the method reads next.
  v.setnum(40, 0);
  setinstval(b, "iv", v);
  EXPECT_EQ(num(send(b, "$iv")), 40);
}

TEST_F(VarGroups, GroupsGoWithTheirInstanceAndTheirLibrary) {
  const int32_t before = gClfCount.load();
  appinst* task = newinst(job);
  appinst* a = newinst(item, task);
  send(a, "$bump", {4});
  fldfnxn tv;
  ASSERT_TRUE(tv.setfromname(task->getloc(), 125, str255("tv", kCsetNative)));
  fldval v;
  v.setnum(1, 0);
  trans->putfval(tv, v, 1);
  const locptype aloc = a->getloc();
  ASSERT_NE(group(aloc, 126), nullptr);
  ASSERT_NE(group(task->getloc(), 125), nullptr);
  // Instance and task variables and the class variables: three groups.
  EXPECT_EQ(gClfCount.load(), before + 3);

  // The closed instance's group goes; a new instance (maybe at the same
  // address) starts empty.
  a->forceclose(0);
  EXPECT_EQ(gClfCount.load(), before + 2);
  EXPECT_EQ(group(aloc, 126), nullptr);
  appinst* again = newinst(item, task);
  EXPECT_EQ(num(send(again, "$iv")), 0);
  again->forceclose(0);
  task->forceclose(0);
  EXPECT_EQ(gClfCount.load(), before + 1);  // the class variables stay with the class

  // Closing the library takes its class variables' group.
  const locptype cls = classloc(item);
  ASSERT_NE(vtGetcrb(cls, 121), nullptr);
  lib->close();
  lib.reset();
  EXPECT_EQ(gClfCount.load(), before);
  EXPECT_EQ(vtGetcrb(cls, 121), nullptr);
}

// A task variable named in method text is set and read by name both by a
// method of the task itself and by a method of an instance of the task, and
// each sees what the other stored.
TEST_F(VarGroups, TaskVariablesByNameInMethodText) {
  method(job, "$settv", "Set tv to pa\nReturn tv", {"pa"});
  method(job, "$tvplus", "Set x to tv+1\nReturn x", {"x"}, 0);
  method(item, "$settv", "Set tv to tv+pa\nReturn tv", {"pa"});
  method(item, "$tvplus", "Set x to tv+1\nReturn x", {"x"}, 0);
  appinst* task = newinst(job);
  appinst* a = newinst(item, task);
  EXPECT_EQ(num(send(task, "$settv", {5})), 5);
  EXPECT_EQ(threadGMvars::current().errcode, 0);
  EXPECT_EQ(num(send(a, "$tvplus")), 6);
  EXPECT_EQ(num(send(a, "$settv", {2})), 7);
  EXPECT_EQ(num(send(task, "$tvplus")), 8);
  EXPECT_EQ(threadGMvars::current().errcode, 0);
  // The value lives in the task's group, where the field references see it.
  EXPECT_EQ(inbuffer(group(task->getloc(), 125), "tv"), 7);
  // An instance of another task of the same class reaches that task's own
  // variable, not the first task's.
  appinst* other = newinst(job);
  appinst* b = newinst(item, other);
  EXPECT_EQ(num(send(b, "$settv", {1})), 1);
  EXPECT_EQ(num(send(other, "$tvplus")), 2);
  EXPECT_EQ(num(send(a, "$tvplus")), 8);
  EXPECT_EQ(threadGMvars::current().errcode, 0);
}

// A method of a superclass keeps its instance variables in the level made
// for that class, also when the location names the whole instance with the
// superclass.
TEST_F(VarGroups, InheritedInstanceVariablesLiveInTheirClassesLevel) {
  fmtref base, mid, leaf;
  threelevels(base, mid, leaf);
  addvar(base, 126, "bv");
  addvar(leaf, 126, "lv");
  method(base, "$setb", "Set bv to pa\nReturn bv", {"pa"});
  method(leaf, "$both", "Set lv to pa\nReturn $thisinst.$setb(pa*2)+lv", {"pa"});
  appinst* inst = newinst(leaf);
  EXPECT_EQ(num(send(inst, "$both", {3})), 9);
  superinst* baselevel = inst->getnext()->getnext();
  ASSERT_NE(baselevel, nullptr);
  ASSERT_EQ(baselevel->getfref().cls, base.cls);

  locptype whole = inst->getloc();  // the top level, named with the superclass
  whole.cls = base.cls + locptype::kClassBase;
  tqclf* g = group(whole, 126);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->fileno(), baselevel->ident());
  EXPECT_EQ(inbuffer(g, "bv"), 6);
  EXPECT_EQ(vtGetcrb(whole, 126), baselevel->getivars());
  tqclf* top = group(inst->getloc(), 126);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->fileno(), inst->ident());
  EXPECT_EQ(inbuffer(top, "lv"), 3);
  EXPECT_NE(top, g);
}

// A subclass's methods read and write the instance variables of their
// superclass, in the level made for the superclass, whether they name them
// plainly or through the instance.
TEST_F(VarGroups, SubclassMethodsReachTheirSuperclasssInstanceVariables) {
  fmtref base, mid, leaf;
  threelevels(base, mid, leaf);
  addvar(base, 126, "total");
  method(base, "$setto", "Set total to pa\nReturn total", {"pa"});
  method(mid, "$twice", "Set total to total*2\nReturn total", {});
  method(mid, "$peek", "Return total", {});
  method(mid, "$peekinst", "Return $thisinst.total", {});
  appinst* inst = newinst(leaf);
  const struct {
    const char* method;
    std::vector<double> parms;
    double expected;
  } calls[] = {{"$setto", {3}, 3}, {"$peek", {}, 3}, {"$peekinst", {}, 3}, {"$twice", {}, 6}, {"$peek", {}, 6}};
  for (const auto& c : calls) {
    SCOPED_TRACE(c.method);
    EXPECT_EQ(num(send(inst, c.method, c.parms)), c.expected);
  }
  EXPECT_EQ(threadGMvars::current().errcode, 0) << threadGMvars::current().errtext.view();
  EXPECT_EQ(inbuffer(group(inst->getnext()->getnext()->getloc(), 126), "total"), 6);
}

// Method text of a class two or three levels below the class that holds a
// variable names it, also while the classes between were never loaded (a
// class with no variables or methods of its own): the walk up the chain
// reads each superclass from the library. The leaf's method writes both
// and reads them back, and the class variable is the base class's.
TEST_F(VarGroups, MethodTextNamesTheVariablesOfEveryClassUpTheChain) {
  fmtref base, mid, leaf;
  threelevels(base, mid, leaf);
  const fmtref deep = addclass("deep", kFmtObject, "leaf");
  addvar(base, 126, "total");
  addvar(base, 121, "ctotal");
  for (const fmtref& cls : {leaf, deep}) {
    SCOPED_TRACE(cls.cls == leaf.cls ? "leaf" : "deep");
    method(cls, "$grand", "Set total to pa\nSet ctotal to pa+1\nReturn total*10+ctotal", {"pa"});
    appinst* inst = newinst(cls);
    EXPECT_EQ(num(send(inst, "$grand", {3})), 34);
    EXPECT_EQ(threadGMvars::current().errcode, 0) << threadGMvars::current().errtext.view();
    EXPECT_EQ(classnum(base, "ctotal"), 4);
    letgo(inst);
    setclassnum(base, "ctotal", 0);
  }
}

// Method text is compiled against the class it is for: a class without
// variables does not see the variables of the class compiled before it.
TEST_F(VarGroups, MethodTextSeesOnlyItsOwnClasssVariables) {
  const fmtref other = addclass("other", kFmtObject);
  str255 message;
  fmtref temp;
  const std::string text = "Return iv";
  for (const fmtref& cls : {item, other}) {
    const int16_t err = instfmt::buildscript(lib.get(), kCsetNative, reinterpret_cast<const uchar*>(text.data()),
                                             static_cast<int32_t>(text.size()), temp, message, &cls, nullptr,
                                             nullptr, 0, 0);
    if (temp.app != nullptr) instfmt::release(temp);
    EXPECT_EQ(err != 0, cls.cls == other.cls) << message.view();
  }
}

// A variable that holds an object names the object's own variables: a
// path through it reads the object's instance variable and its class's
// class variable, and assigns the instance variable, as the object's own
// methods see them.
TEST_F(VarGroups, AVariableHoldingAnObjectNamesTheObjectsVariables) {
  const fmtref box = addclass("box", kFmtObject);
  addvar(box, 126, "o", kObject);
  rdeftype* def = vtGetffmt(classloc(box), 126, 0);
  ASSERT_NE(def, nullptr);
  def->setclass(1, str255("item", kCsetNative));
  method(box, "$read", "Return o.$bump(4)*100+o.iv*10+o.cv", {});
  method(box, "$write", "Set o.iv to 9\nReturn o.$iv()", {});
  appinst* inst = newinst(box);
  // Building the paths read o where no instance is, which leaves the
  // runtime's error 25216.
  threadGMvars::current().errcode = 0;
  EXPECT_EQ(num(send(inst, "$read")), 444);
  EXPECT_EQ(threadGMvars::current().errcode, 0) << threadGMvars::current().errtext.view();
  EXPECT_EQ(num(send(inst, "$write")), 9);
  EXPECT_EQ(threadGMvars::current().errcode, 0) << threadGMvars::current().errtext.view();
  delete inst;
}

}  // namespace
}  // namespace libtest
