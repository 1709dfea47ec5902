// An object held in a list's cell keeps one instance across reads: a
// method called on the cell twice sees the state the first call left, on
// the current line or a line named, between calls on other lines, through
// $sendall, after lines are added, sorted, copied and deleted, and in a
// row. (A read of the cell's value is a copy, as any object value is.)

#include <gtest/gtest.h>

#include "core/data/lsttype.h"
#include "core/iface/gmvars.h"
#include "core/value/fldval.h"
#include "library/objectinst.h"
#include "library/tests/instfixture.h"

namespace libtest {
namespace {

class ObjectCell : public InstFixture {
 protected:
  void SetUp() override {
    InstFixture::SetUp();
    counter = addclass("counter", kFmtObject);
    addvar(counter, 126, "n");
    method(counter, "$bump", "set n to n+1\nReturn n");
    holder = addclass("holder", kFmtObject);
    addvar(holder, 126, "il", kList);
    method(holder, "$twice", "Do il.1.thing.$bump()\nReturn il.1.thing.$bump()");
    method(holder, "$cur", "Do il.$line.$assign(1)\nDo il.thing.$bump()\nReturn il.thing.$bump()");
    method(holder, "$between", "Do il.1.thing.$bump()\nDo il.2.thing.$bump()\nReturn il.1.thing.$bump()");
    method(holder, "$all",
           "Do il.$sendall($ref.thing.$bump())\nDo il.$sendall($ref.thing.$bump())\n"
           "Return il.2.thing.$bump()");
    method(holder, "$ident", "Return il.1.thing.$ident");
    storetext(lib.get(), holder.cls, 0, instfmt(holder).getscnt(0), "$local",
              "Do lv.$define(o)\nDo lv.$add(o)\nDo lv.1.o.$bump()\nDo lv.1.o.$bump()\n"
              "Do lv.$add(o)\nDo lv.$sort(lv.o.n,kTrue)\nDo lv.2.o.$bump()\nReturn lv.1.o.$bump()*10+o.n",
              {{"lv", kList}, {"o", kObject}}, 0, {{"o", "counter"}});
    // Line 1 reaches 2, line 2 reaches 5; a copy of the list goes on from
    // there on its own; deleting line 1 moves line 2's object up.
    storetext(lib.get(), holder.cls, 0, instfmt(holder).getscnt(0), "$copies",
              "Do lv.$define(o)\nDo lv.$add(o)\nDo lv.$add(o)\nDo lv.1.o.$bump()\nDo lv.1.o.$bump()\n"
              "Do lv.2.o.$bump()\nDo lv.2.o.$bump()\nDo lv.2.o.$bump()\nDo lv.2.o.$bump()\nDo lv.2.o.$bump()\n"
              "set cv to lv\nDo cv.1.o.$bump()\nset a to lv.1.o.$bump()\nset b to cv.1.o.$bump()\n"
              "Do lv.$remove(1)\nReturn a*100+b*10+lv.1.o.$bump()",
              {{"lv", kList}, {"o", kObject}, {"cv", kList}, {"a", kNumber}, {"b", kNumber}}, 0,
              {{"o", "counter"}});
    storetext(lib.get(), holder.cls, 0, instfmt(holder).getscnt(0), "$row",
              "Do rw.$define(o)\nset rw.o to o\nDo rw.o.$bump()\nReturn rw.o.$bump()",
              {{"rw", kRow}, {"o", kObject}}, 0, {{"o", "counter"}});
    threadGMvars::current().errcode = 0;
  }

  fmtref counter, holder;
};

// The instance variable il holds two lines, each with a counter object.
TEST_F(ObjectCell, ACellsObjectKeepsItsStateAcrossCalls) {
  auto* inst = new objectinst(holder, nullptr, nullptr);
  lsttype* list = objectlist("thing", counter, 2);
  fldval value;
  value.setlist(list, 1, 0);
  inst->getivars()->putfval(1, value);
  EXPECT_EQ(num(sendto(inst, "$twice")), 2);
  EXPECT_EQ(threadGMvars::current().errcode, 0) << threadGMvars::current().errtext.view();
  EXPECT_EQ(num(sendto(inst, "$twice")), 4);
  // The one object the first line holds, through calls on both lines, by
  // its identity: once another line was read the cell's instance is made
  // again from the line's stored bytes, its state and identity with it, so
  // its address is not kept (a build that reuses freed memory at once may
  // give the same one).
  fldval* cell = nullptr;
  list->getcvalp(1, 1, cell, 0);
  ASSERT_TRUE(cell != nullptr && cell->getobjectinst() != nullptr);
  const double ident = num(sendto(inst, "$ident"));
  EXPECT_NE(ident, 0);
  EXPECT_EQ(num(sendto(inst, "$cur")), 6);
  EXPECT_EQ(num(sendto(inst, "$between")), 8);
  EXPECT_EQ(num(sendto(inst, "$all")), 4);
  EXPECT_EQ(num(sendto(inst, "$ident")), ident);
  EXPECT_EQ(num(sendto(inst, "$local")), 30);
  EXPECT_EQ(num(sendto(inst, "$copies")), 346);
  EXPECT_EQ(num(sendto(inst, "$row")), 2);
  EXPECT_EQ(threadGMvars::current().errcode, 0) << threadGMvars::current().errtext.view();
  const double first = num(sendto(inst, "$ident"));
  EXPECT_NE(first, 0);
  EXPECT_EQ(num(sendto(inst, "$ident")), first);
  EXPECT_EQ(threadGMvars::current().errcode, 0) << threadGMvars::current().errtext.view();
  delete inst;
}

// A method running on a cell's object reads another line of the same list
// (here through a second method, and directly): the line it runs on is
// written out meanwhile, and the method goes on on its own instance to its
// end, what it did after the read written back to its line; unless the
// line went meanwhile.
TEST_F(ObjectCell, AMethodOfACellsObjectThatReadsAnotherLineGoesOnAndIsKept) {
  const fmtref job = addclass("job", kFmtTask);
  addvar(job, 125, "tl", kList);
  setdesigntask(counter, "job");
  setdesigntask(holder, "job");
  addvar(counter, 126, "m");
  method(counter, "$other", "Return tl.2.thing.n");
  method(counter, "$outer", "set n to n+1\nDo $cinst.$other()\nset n to n+10\nReturn n");
  method(counter, "$direct", "set n to n+1\nset m to tl.2.thing.n\nset n to n+100\nReturn n");
  method(counter, "$m", "Return m");
  method(counter, "$leave", "Do tl.$remove(1)\nset n to n+1000\nReturn n");
  auto* task = new appinst(job, nullptr, nullptr, kInstTask, nullptr);
  threadGMvars::current().curtask = task;
  lsttype* list = objectlist("thing", counter, 2);
  {
    fldval value;
    value.setlist(list, 1, 0);
    vtGetcrb(task->getloc(), 125)->putfval(1, value);
  }
  method(holder, "$run", "Do tl.2.thing.$bump()\nDo tl.2.thing.$bump()\nReturn tl.1.thing.$outer()");
  method(holder, "$again", "Return tl.1.thing.$bump()");
  method(holder, "$direct", "Return tl.1.thing.$direct()");
  method(holder, "$seen", "Return tl.1.thing.$m()");
  method(holder, "$leave", "Return tl.1.thing.$leave()");
  method(holder, "$left", "Return tl.$linecount*100+tl.1.thing.n");
  auto* inst = new objectinst(holder, nullptr, nullptr);
  inst->settask(task, job.cls);
  threadGMvars::current().errcode = 0;
  EXPECT_EQ(num(sendto(inst, "$run")), 11);
  EXPECT_EQ(threadGMvars::current().errcode, 0) << threadGMvars::current().errtext.view();
  EXPECT_EQ(num(sendto(inst, "$again")), 12);
  EXPECT_EQ(num(sendto(inst, "$direct")), 113);
  EXPECT_EQ(num(sendto(inst, "$seen")), 2);
  // A method whose line goes while it runs ends on its instance, which
  // then goes too: the line that took its place keeps its own object.
  EXPECT_EQ(num(sendto(inst, "$leave")), 1113);
  EXPECT_EQ(num(sendto(inst, "$left")), 102);
  EXPECT_EQ(threadGMvars::current().errcode, 0) << threadGMvars::current().errtext.view();
  delete inst;
}

}  // namespace
}  // namespace libtest
