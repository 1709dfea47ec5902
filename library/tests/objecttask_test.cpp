// The task an object works for: that of the instance whose variable holds
// it, whichever task was current when it was made. An object reads the task
// variables of its task, so each task here gives its own value of tv. And
// the name an instance whose list is stored in a variable is known by.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/iface/gmvars.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "data/dmclient.h"
#include "data/vartables.h"
#include "engine/notation/tqivar.h"
#include "library/objectinst.h"
#include "library/tests/instfixture.h"
#include "library/tqiappinst.h"

namespace libtest {
namespace {

class ObjectTask : public InstFixture {
 protected:
  void SetUp() override {
    InstFixture::SetUp();
    job = addclass("job", kFmtTask);
    addvar(job, 125, "tv");
    obj = addclass("obj", kFmtObject);
    setdesigntask(obj, "job");
    method(obj, "$tv", "Return tv");
    holder = addclass("holder", kFmtObject);
    addvar(holder, 126, "o", kObject);
    addvar(holder, 121, "c", kObject);
    for (const int32_t fileno : {126, 121}) {
      rdeftype* def = vtGetffmt(classloc(holder), fileno, 0);
      ASSERT_NE(def, nullptr);
      def->setclass(1, str255("obj", kCsetNative));
    }
    method(obj, "$self", "Return $thisinst.$tv()");
    addvar(holder, 126, "ivr", fftObjectReference);
    addvar(holder, 126, "il", kList);
    method(holder, "$ivar", "Return o.$tv()");
    method(holder, "$cell", "Return il.1.thing.$tv()");
    storetext(lib.get(), holder.cls, 0, instfmt(holder).getscnt(0), "$make",
              "set lr to $clib.$classes.obj.$newref()\nset ivr to lr\nReturn lr.$self()",
              {{"lr", fftObjectReference}}, 0);
    method(holder, "$later", "Return ivr.$self()");
    method(holder, "$classvar", "Return c.$tv()");
    method(holder, "$hand", "set ivr to $clib.$classes.obj.$newref()\nReturn ivr");
    storetext(lib.get(), holder.cls, 0, instfmt(holder).getscnt(0), "$handlocal",
              "set lh to $clib.$classes.obj.$newref()\nReturn lh", {{"lh", fftObjectReference}}, 0);
    method(holder, "$fill", "set o to $clib.$classes.obj.$new()\nReturn 0");
    giver = addclass("giver", kFmtObject);
    storetext(lib.get(), giver.cls, 0, instfmt(giver).getscnt(0), "$read", "Return pr.$tv()",
              {{"pr", fftObjectReference}}, 1);
    storetext(lib.get(), holder.cls, 0, instfmt(holder).getscnt(0), "$local", "Return lo.$tv()", {{"lo", kObject}},
              0, {{"lo", "obj"}});
    one = opentask(1);
    two = opentask(2);
    // Building $cell read the list variable where no instance is, which
    // leaves the runtime's error 25216.
    threadGMvars::current().errcode = 0;
  }

  // A task whose task variable tv holds value.
  appinst* opentask(double value) {
    auto* task = new appinst(job, nullptr, nullptr, kInstTask, nullptr);
    crbtype* row = vtGetcrb(task->getloc(), 125);
    EXPECT_NE(row, nullptr);
    fldval v;
    v.setnum(value, 0);
    if (row != nullptr) row->putfval(1, v);
    return task;
  }

  // An instance of holder that belongs to task two.
  objectinst* newholder() {
    auto* inst = new objectinst(holder, nullptr, nullptr);
    inst->settask(two, two->getfref().cls);
    return inst;
  }

  // The object instance variable field of inst holds (the variable keeps
  // it).
  static objectinst* heldin(objectinst* inst, short field) {
    fldval held;
    inst->getivars()->getfval(field, 127, 255, held);
    return held.getobjectinst();
  }

  // The object was told its place and works for task.
  static void expectbound(objectinst* object, appinst* task) {
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->bound());
    EXPECT_EQ(object->gettaskinst(), task);
  }

  // Runs a method of an instance with the parameters given.
  fldval send(appinst* inst, const char* name, std::vector<fldval> parms = {}) {
    return sendto(inst, name, std::move(parms));
  }

  fmtref job, obj, holder, giver;
  appinst* one = nullptr;
  appinst* two = nullptr;
};

// An instance of task two runs its methods while task one is current: the
// objects in its instance variables (held there or in a list there) and in
// its methods' local variables work for task two; one in a class variable, which no instance holds, for
// the task current when it was made.
TEST_F(ObjectTask, AnObjectWorksForTheTaskOfTheInstanceThatHoldsIt) {
  struct row {
    const char* method;
    double tv;
  };
  const row rows[] = {{"$ivar", 2}, {"$cell", 2}, {"$local", 2}, {"$classvar", 1}};
  threadGMvars::current().curtask = one;
  objectinst* inst = newholder();
  // The object in the instance variable is made while task one is current,
  // read where no instance is: it works for task one until the variable
  // first names it in a method of its holder.
  fldval held;
  const locptype nowhere = classloc(holder);  // the class's library, no instance
  inst->getivars()->getfval(1, 127, 255, held, 0, &nowhere);
  objectinst* in = held.getobjectinst();
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(in->gettaskinst(), one);
  EXPECT_FALSE(in->bound());
  // So is the object in the first line of the list in il.
  {
    fldval value;
    value.setlist(objectlist("thing", obj, 1), 1, 0);
    inst->getivars()->putfval(3, value);
  }
  for (const row& r : rows) {
    SCOPED_TRACE(r.method);
    threadGMvars::current().curtask = one;
    EXPECT_EQ(num(send(inst, r.method)), r.tv);
    EXPECT_EQ(threadGMvars::current().errcode, 0) << threadGMvars::current().errtext.view();
  }
  EXPECT_EQ(in->gettaskinst(), two);
  EXPECT_TRUE(in->bound());
  delete inst;
}

// The first variable that holds an object binds it: here a local variable
// of the method that made it, which ends while the object lives on in an
// instance variable. Its methods still reach it as $thisinst, and it keeps
// the task it took.
TEST_F(ObjectTask, AnObjectOutlivesTheVariableThatFirstNamedIt) {
  threadGMvars::current().curtask = two;
  objectinst* inst = newholder();
  EXPECT_EQ(num(send(inst, "$make")), 2);
  EXPECT_EQ(threadGMvars::current().errcode, 0) << threadGMvars::current().errtext.view();
  EXPECT_EQ(num(send(inst, "$later")), 2);
  EXPECT_EQ(threadGMvars::current().errcode, 0) << threadGMvars::current().errtext.view();
  objectinst* made = heldin(inst, 2);
  ASSERT_NE(made, nullptr);
  expectbound(made, two);
  delete inst;
  made->deleteOrReuse();
}

// Storing an object in a variable binds it, before any path names it
// through that variable: made while task one is current and stored in a
// variable of an instance of task two, it works for task two. A later
// store elsewhere (here the parameter of a method of an instance of task
// one, which is the first path that calls it) leaves it with the task it
// took.
TEST_F(ObjectTask, AnObjectStoredInAVariableTakesItsTaskThere) {
  threadGMvars::current().curtask = one;
  objectinst* inst = newholder();
  auto* other = new objectinst(giver, nullptr, nullptr);
  other->settask(one, one->getfref().cls);

  EXPECT_EQ(num(send(inst, "$fill")), 0);
  EXPECT_EQ(threadGMvars::current().errcode, 0) << threadGMvars::current().errtext.view();
  objectinst* filled = heldin(inst, 1);
  expectbound(filled, two);

  // Into an instance variable, and into a local variable of a method of
  // the instance (which the method's lines store into directly).
  std::vector<objectinst*> handedout;
  for (const char* hand : {"$hand", "$handlocal"}) {
    SCOPED_TRACE(hand);
    fldval handed = send(inst, hand);
    EXPECT_EQ(threadGMvars::current().errcode, 0) << threadGMvars::current().errtext.view();
    objectinst* made = handed.getobjectinst();
    ASSERT_NE(made, nullptr);
    expectbound(made, two);
    EXPECT_EQ(num(send(other, "$read", {handed})), 2);
    EXPECT_EQ(threadGMvars::current().errcode, 0) << threadGMvars::current().errtext.view();
    EXPECT_EQ(made->gettaskinst(), two);
    handedout.push_back(made);
  }
  delete other;
  delete inst;
  for (objectinst* made : handedout) made->deleteOrReuse();
}

// A list that belongs to an instance, stored in a variable, makes that
// variable the instance's notation: the instance is named by the place
// that now holds its list.
TEST_F(ObjectTask, AnInstancesListIsNamedByTheVariableThatHoldsIt) {
  tqtrans* trans = nullptr;
  dmclient.addtrans(trans, nullptr, nullptr);
  ASSERT_NE(trans, nullptr);
  objectinst* inst = newholder();
  auto* owner = new appinst(obj, nullptr, nullptr, kInstObject, nullptr);
  short err = 0;
  auto* list = new lsttype(listVariable, new rdeftype(err), 1, 0, err);
  ASSERT_EQ(err, 0);
  list->setinst(owner);
  fldval value;
  value.setlist(list, 1, 0);
  fldfnxn il;
  il.set(inst->getloc(), kFnInstVar, 3);
  EXPECT_EQ(trans->putfval(il, value, 1), 0);

  fldval held;
  inst->getivars()->getfval(3, 127, 255, held);
  lsttype* stored = held.getlist(0, 1, 0);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->getinst(), owner);
  auto* named = dynamic_cast<tqiVar*>(owner->getnotation());
  ASSERT_NE(named, nullptr);
  fldfnxn place;
  named->getfnxn(place, 0);
  EXPECT_EQ(place.fn, kFnInstVar);
  EXPECT_EQ(place.xn, 3);
  EXPECT_EQ(place.loc.getinst(), inst);
  delete inst;
  dmclient.deltrans(trans);
}

}  // namespace
}  // namespace libtest
