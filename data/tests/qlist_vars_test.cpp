// Lists bound to the variables that hold them through a transaction's
// variables: binding, and storing a list read from bytes into its variable.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttable.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/data/rdeftype.h"
#include "core/iface/dmc.h"
#include "core/tests/qlists.h"
#include "core/tests/rterrors.h"
#include "core/value/fldval.h"
#include "data/tests/qlist_fakes.h"
#include "engine/tqcseqn.h"

namespace {

using namespace qlists;

lsttype* newlist(listtype kind = listVariable) {
  short err = 0;
  auto* list = new lsttype(kind, static_cast<crbtype*>(nullptr), err);
  EXPECT_EQ(err, 0);
  return list;
}

TEST(qlist, BindsToTheListAVariableHolds) {
  vartrans trans;
  lsttype* list = newlist();
  trans.var(kFnHash, 231).setlist(list, 1, 0);
  fldfnxn ref = hashref(231);
  qlist q;
  q = ref;
  EXPECT_TRUE(q.isvalid());
  EXPECT_EQ(q.getlist(), list);

  // A variable that holds no value binds nothing; a missing instance
  // variable also sets the runtime's error.
  rterrorkeeper errors;
  fldfnxn missing = hashref(232);
  q = missing;
  EXPECT_FALSE(q.isvalid());
  EXPECT_EQ(getrterror(), 0);
  fldfnxn inst;
  inst.fn = kFnInstVar;
  inst.xn = 3;
  q = inst;
  EXPECT_FALSE(q.isvalid());
  EXPECT_EQ(getrterror(), kErrListNoVariable);
}

TEST(qlist, FromDiskStoresTheListInTheTargetVariable) {
  vartrans trans;
  trans.var(kFnHash, 233).setempty(kList, 0);
  fldfnxn target = hashref(233);
  locptype loc;

  // No bytes: code 1 and a fresh empty list, stored in the target.
  qlist q;
  EXPECT_EQ(q.fromdisk(loc, nullptr, nullptr, 0, &target, 0), 1);
  ASSERT_TRUE(q.isvalid());
  EXPECT_EQ(trans.var(kFnHash, 233).getlist(0, 1, 0), q.getlist());

  // A list with a line comes back as it went.
  qlist src = filled();
  fldval seven;
  seven.setlong(7);
  src.putcval(2, 2, seven);
  std::vector<uchar> bytes(src.getdisklen());
  src.todisk(bytes.data());
  qlist back;
  EXPECT_EQ(back.fromdisk(loc, nullptr, bytes.data(), static_cast<int32_t>(bytes.size()), &target, 0), 0);
  EXPECT_EQ(back.linecnt(), 3);
  fldval v;
  back.getcval(2, 2, kInteger, 0, v);
  EXPECT_EQ(v.getlong(), 7);
  EXPECT_EQ(trans.var(kFnHash, 233).getlist(0, 1, 0), back.getlist());

  // A refused form answers its code and leaves the handle empty.
  qlist refused;
  EXPECT_EQ(refused.fromdisk(loc, nullptr, bytes.data(), static_cast<int32_t>(bytes.size()), nullptr, 1),
            kErrListRefused);
  EXPECT_FALSE(refused.isvalid());
  src = qnil;
}

}  // namespace
