// Objects held in the instance variables of other objects: a nesting
// stored into a row's object field and read back whole, and the work of
// storing it, which grows with the nesting instead of doubling at every
// level (an object's stored form was built once for its length and once
// for its bytes, and its holder's row holds it, so each level built the
// levels below it twice).

#include <gtest/gtest.h>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/value/fldval.h"
#include "library/objectinst.h"
#include "library/tests/instfixture.h"

namespace libtest {
namespace {

class ObjectNesting : public InstFixture {
 protected:
  // The ident the next level made gets: the count of levels made so far.
  static int32_t nextident() {
    auto* probe = new objectinst;
    const int32_t id = probe->ident();
    delete probe;
    return id + 1;
  }
};

TEST_F(ObjectNesting, ANestingOfObjectsIsStoredOnceAtEveryLevelAndReadBackWhole) {
  const fmtref node = addclass("node", kFmtObject);
  addvar(node, 126, "a");
  addvar(node, 126, "child", kObject);
  constexpr int kDepth = 14;
  fldval chain;  // owns the outermost node; node k holds node k - 1
  for (int k = 0; k < kDepth; ++k) {
    auto* n = new objectinst(node, nullptr, nullptr);
    fldval a;
    a.setnum(k, 0);
    setinstval(n, "a", a);
    if (k > 0) setinstval(n, "child", chain);
    chain = qnil;
    chain.setobject(n, 1);
  }

  short err = 0;
  rdeftype def(err);
  finfotype type;
  type.type = kObject;
  def.setfinfo(1, type);
  crbtype row(&def, 0, 0, err);
  ASSERT_EQ(err, 0);
  const int32_t before = nextident();
  fldval put = chain;
  put.makemine1();
  row.putfval(1, put, 1, 1, 0, nullptr);
  row.recunset(0, 0);
  // Storing copies each level's variables once (so the levels below it):
  // some kDepth * kDepth / 2 instances. Building every level twice made
  // more than 2 to the power kDepth.
  const int32_t made = nextident() - before - 1;
  EXPECT_LE(made, kDepth * kDepth) << "instances made while storing";

  row.recset(1);
  fldval got;
  row.getfval(1, 127, 255, got, 1, nullptr);
  fldval at = got;
  for (int k = kDepth - 1; k >= 0; --k) {
    SCOPED_TRACE(k);
    objectinst* n = at.getobject(0);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(num(instval(n, "a")), k);
    fldval next = instval(n, "child");
    if (k == 0) {
      EXPECT_EQ(next.getobject(0), nullptr);
    }
    at = next;
  }
}

}  // namespace
}  // namespace libtest
