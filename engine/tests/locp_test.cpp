// The execution location: class slots with their offset, instance answers
// once the instance is gone, the method of a location, the stack and
// transaction it works in, and the comparison by item code.

#include <gtest/gtest.h>

#include "core/iface/dmvars.h"
#include "core/iface/locptype.h"
#include "data/dfengine.h"
#include "engine/method/instfmt.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "library/appfile.h"
#include "library/instance.h"

TEST(Locp, ClassSlotsCarryTheirOffset) {
  tqappfile lib;
  locptype loc;
  loc.set(fmtref{&lib, 0});
  EXPECT_EQ(loc.cls, locptype::kClassBase);
  fmtref ref;
  loc.getfref(ref);
  EXPECT_EQ(ref.app, &lib);
  EXPECT_EQ(ref.cls, 0);

  loc.setfref(&lib, 0);
  EXPECT_EQ(loc.cls, 0);
  loc.getfref(ref);
  EXPECT_EQ(ref.app, nullptr);  // the empty reference
  EXPECT_EQ(ref.cls, 0);

  loc.setfref(&lib, 12);
  EXPECT_EQ(loc.cls, 12 + locptype::kClassBase);
  loc.getfref(ref);
  EXPECT_EQ(ref.app, &lib);
  EXPECT_EQ(ref.cls, 12);
}

TEST(Locp, SettersKeepOrClearTheRightParts) {
  tqappfile lib;
  superinst inst;
  tqcSeqn run;
  auto* stack = reinterpret_cast<tqcSstack*>(&run);  // only compared, never used
  locptype loc;
  loc.seqn = &run;
  loc.stack = stack;
  loc.flags = 1;
  loc.inherited = 1;

  locptype a = loc;
  a.setinst(&inst, &lib, 4);
  EXPECT_EQ(a.inst, &inst);
  EXPECT_EQ(a.stack, stack);  // kept
  EXPECT_EQ(a.seqn, nullptr);
  EXPECT_EQ(a.flags, 1);      // kept
  EXPECT_EQ(a.inherited, 1);

  locptype b = loc;
  b.setfref(&lib, 4);
  EXPECT_EQ(b.inst, nullptr);
  EXPECT_EQ(b.stack, nullptr);
  EXPECT_EQ(b.flags, 1);

  locptype c(&inst, fmtref{&lib, 4});
  EXPECT_EQ(c.inst, &inst);
  EXPECT_EQ(c.app, &lib);
  EXPECT_EQ(c.cls, 4 + locptype::kClassBase);
  EXPECT_EQ(c.seqn, nullptr);
  EXPECT_EQ(c.flags, 0);
  EXPECT_EQ(c.inherited, 0);
}

TEST(Locp, InstanceAnswersAreNullOnceTheInstanceIsGone) {
  tqappfile lib;
  auto* task = new appinst;
  auto* inst = new appinst;
  inst->settask(task, 9);
  locptype loc(inst, fmtref{&lib, 4});
  EXPECT_EQ(loc.getsuperinst(), inst);
  EXPECT_EQ(loc.getinst(), inst);
  EXPECT_EQ(loc.getivarsinst(), inst);
  EXPECT_EQ(loc.gettvarsinst(), task);
  EXPECT_EQ(loc.getcallinginst(), inst);
  delete task;
  EXPECT_EQ(loc.gettvarsinst(), nullptr);
  delete inst;
  EXPECT_EQ(loc.getsuperinst(), nullptr);
  EXPECT_EQ(loc.getinst(), nullptr);
  EXPECT_EQ(loc.getivarsinst(), nullptr);
  EXPECT_EQ(loc.gettvarsinst(), nullptr);
  EXPECT_EQ(loc.getcallinginst(), nullptr);
  EXPECT_FALSE(loc.nextsuper(1));  // checked: the instance is gone
}

TEST(Locp, NextsuperAtTheTopLeavesTheLocation) {
  tqappfile lib;
  lib.setsuperclass(4, 5);
  locptype loc;
  loc.setfref(&lib, 4);
  EXPECT_TRUE(loc.nextsuper(0));
  EXPECT_EQ(loc.cls, 5 + locptype::kClassBase);
  EXPECT_EQ(loc.inherited, 1);
  const locptype before = loc;
  EXPECT_FALSE(loc.nextsuper(0));
  EXPECT_EQ(loc.cls, before.cls);
  EXPECT_EQ(loc.app, before.app);
}

TEST(Locp, TheMethodOfALocation) {
  tqappfile lib;
  tqappfile* l = nullptr;
  int32_t cls = -1;
  short list = -1, index = -1;
  locptype loc;
  loc.getlocal(l, cls, list, index);
  EXPECT_EQ(l, nullptr);
  EXPECT_EQ(cls, 0);
  EXPECT_EQ(list, 0);
  EXPECT_EQ(index, 0);

  auto* run = new tqcSeqn(fmtref{&lib, 6}, 2, 3);
  loc = run->loc;
  loc.getlocal(l, cls, list, index);
  EXPECT_EQ(l, &lib);
  EXPECT_EQ(cls, 6);
  EXPECT_EQ(list, 2);
  EXPECT_EQ(index, 3);
  delete run;
  loc.getlocal(l, cls, list, index);  // the run has ended: nothing is read from it
  EXPECT_EQ(l, nullptr);
  EXPECT_EQ(cls, 0);

  tqcSeqn noclass;
  noclass.loc.getlocal(l, cls, list, index);
  EXPECT_EQ(l, nullptr);
}

namespace {

class plainstack : public tqcSstack {
 public:
  uchar maybeYield(uchar) override { return 0; }
  void haltThread(uchar) override {}
  void setContinuousThread(uchar, uchar) override {}
  void reportError(tqcSeqn*, int32_t&, strxxx&, uchar& report) override { report = 1; }
};

}  // namespace

TEST(Locp, StackAndTransaction) {
  locptype loc;
  EXPECT_EQ(loc.getStack(), mainStack);  // no fixed stack, no method on a thread stack
  plainstack st;
  loc.stack = &st;
  EXPECT_EQ(loc.getStack(), &st);
  EXPECT_NE(st.dmvars->currtrans, nullptr);
  EXPECT_EQ(loc.getTrans(), st.dmvars->currtrans);
}

TEST(Locp, EqualityByItemCode) {
  tqappfile lib1, lib2;
  superinst i1, i2;
  superinst task;
  i1.settask(&task, 9);
  i2.settask(&task, 9);
  tqcSeqn r1, r2;
  locptype a, b;
  a.setinst(&i1, &lib1, 4);
  a.seqn = &r1;
  b.setinst(&i2, &lib1, 5);
  b.seqn = &r2;
  locptype other = b;
  other.app = &lib2;
  struct row {
    short code;
    bool sameLibrary;
    bool differentLibrary;
  };
  const row rows[] = {
      {100, true, true}, {117, true, true}, {119, true, true}, {124, true, true},
      {125, true, true},  // both instances belong to the same task
      {120, false, false}, {126, false, false}, {121, false, false}, {127, false, false},
      {1, true, false},   {123, true, false},
  };
  for (const row& r : rows) {
    EXPECT_EQ(a.isequal(b, r.code), r.sameLibrary) << r.code;
    EXPECT_EQ(a.isequal(other, r.code), r.differentLibrary) << r.code;
  }
  // Same instance, class and method: equal for their codes.
  locptype c = a;
  for (short code : {120, 121, 126, 127}) EXPECT_TRUE(a.isequal(c, code)) << code;
  superinst lone;
  c.inst = &lone;
  EXPECT_FALSE(a.isequal(c, 125));
}

TEST(Locp, TaskVariablesOfATaskClassAreItsOwn) {
  // A task or remote task class holds its own task variables; a class of
  // another type names its design task in its class record, which the class
  // store does not keep: it answers none.
  tqappfile lib;
  const struct {
    int32_t cls;
    short type;
    bool own;
  } cases[] = {{1, kClassTypeTask, true}, {2, kClassTypeRemoteTask, true}, {3, kClassTypeCode, false},
               {4, kClassTypeObject, false}};
  for (const auto& c : cases)
    ASSERT_EQ(instfmt::newclass(&lib, c.cls, c.type, str255("c", kCsetNative)), 0) << c.cls;
  for (const auto& c : cases) {
    locptype loc;
    loc.set(fmtref{&lib, c.cls});
    fmtref ref;
    loc.gettvarsfref(ref);
    EXPECT_EQ(ref.app, c.own ? &lib : nullptr) << c.cls;
    EXPECT_EQ(ref.cls, c.own ? c.cls : 0) << c.cls;
    // Without a live task instance the task's location is the class that
    // holds the task variables.
    tqcSeqn run;
    locptype task = loc;
    task.seqn = &run;
    EXPECT_EQ(task.maketasklocp(), c.own) << c.cls;
    if (c.own) {
      EXPECT_EQ(task.cls, c.cls + locptype::kClassBase);
      EXPECT_EQ(task.seqn, nullptr);
      EXPECT_EQ(task.inst, nullptr);
    } else {
      EXPECT_EQ(task.seqn, &run) << "unchanged";
    }
  }
  // No class, an unknown class, or a closed library: none.
  locptype none;
  fmtref ref{&lib, 9};
  none.gettvarsfref(ref);
  EXPECT_EQ(ref.app, nullptr);
  none.setfref(&lib, 99);
  none.gettvarsfref(ref);
  EXPECT_EQ(ref.app, nullptr);
  // A live task instance comes first.
  superinst taskinst, member;
  member.settask(&taskinst, 3);
  locptype at;
  at.setinst(&member, &lib, 1);
  ASSERT_TRUE(at.maketasklocp());
  EXPECT_EQ(at.inst, &taskinst);
  EXPECT_EQ(at.cls, 3 + locptype::kClassBase);
  instfmt::closeapp(&lib);
}
