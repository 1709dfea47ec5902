#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/data/crbtype.h"
#include "core/data/dfttype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/util/encodings.h"
#include "core/value/fldval.h"
#include "library/objectinst.h"
#include "library/objectref.h"

namespace {

// An instance that can be made a pool member for the tests.
class poolinst : public objectinst {
 public:
  void pool(uchar member, uchar lent) {
    mPoolMember = member;
    mAssigned = lent;
  }
};

TEST(ObjectRef, FlattenedReferencesNameLiveInstancesOnly) {
  auto* inst = new objectinst;
  objectref ref(inst, 1);
  EXPECT_EQ(ref.getInst(), inst);
  EXPECT_TRUE(inst->referenced());
  EXPECT_EQ(inst->firstref(), &ref);

  uchar bytes[8];
  objectref::flatten(&ref, bytes);
  EXPECT_NE(xlongat(bytes), 0);
  EXPECT_EQ(xlongat(bytes + 4), inst->ident());
  objectref* back = objectref::unflatten(bytes);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->getInst(), inst);
  delete back;

  delete inst;
  EXPECT_EQ(ref.getInst(), nullptr);
  // A new instance, even at the same address, has another ident.
  auto* again = new objectinst;
  EXPECT_EQ(objectref::unflatten(bytes), nullptr);
  objectref::flatten(&ref, bytes);
  EXPECT_EQ(xlongat(bytes), 0);
  EXPECT_EQ(xlongat(bytes + 4), 0);
  delete again;

  const uchar forged[8] = {0, 0, 0, 5, 0, 0, 0, 6};
  EXPECT_EQ(objectref::unflatten(forged), nullptr);
  objectref empty(nullptr, 1);
  EXPECT_EQ(empty.getInst(), nullptr);
}

// Idents start again at 1 in every run, so a reference stored in a data
// file by an earlier run carries an ident that an unrelated instance of
// this run may have: bytes written by another run name no instance, whether
// in the form this run writes with another run's number or with the ident
// in both words (as they once were written, when such a reference reached
// whichever instance had that ident now).
TEST(ObjectRef, ReferencesWrittenByAnotherRunNameNothing) {
  auto* inst = new objectinst;
  objectref ref(inst, 1);
  uchar bytes[8];
  objectref::flatten(&ref, bytes);
  const auto id = static_cast<uint32_t>(inst->ident());
  const uint32_t thisrun = static_cast<uint32_t>(xlongat(bytes)) ^ id;
  auto written = [&](uint32_t first) {
    uchar out[8];
    ctoxlongC(static_cast<int32_t>(first), out);
    ctoxlongC(static_cast<int32_t>(id), out + 4);
    return objectref::unflatten(out);
  };
  for (const uint32_t other : {0u, thisrun ^ 1u, thisrun ^ 0x80000000u, ~thisrun}) {
    EXPECT_EQ(written(id ^ other), nullptr) << other;
  }
  objectref* same = written(id ^ thisrun);
  ASSERT_NE(same, nullptr);
  EXPECT_EQ(same->getInst(), inst);
  delete same;
  delete inst;
}

TEST(ObjectRef, PoolMembersAnswerOnlyWhileLentOut) {
  auto* inst = new poolinst;
  inst->pool(1, 1);
  objectref ref(inst, 1);
  EXPECT_EQ(ref.getInst(), inst);
  // Made while the member was lent out, the reference leaves it unmarked.
  EXPECT_FALSE(inst->referenced());
  inst->pool(1, 0);  // back in its pool
  EXPECT_EQ(ref.getInst(), nullptr);
  inst->pool(1, 1);  // lent out again
  EXPECT_EQ(ref.getInst(), inst);

  auto* waiting = new poolinst;
  waiting->pool(1, 0);
  objectref idle(waiting, 1);
  EXPECT_TRUE(waiting->referenced());

  // Letting go of a waiting pool member leaves it with the pool.
  fldval v;
  v.setobject(waiting, 1);
  v = qnil;
  EXPECT_TRUE(appinst::isvalid(waiting));
  delete waiting;
  delete inst;
}

TEST(ObjectValues, OwnBorrowCopyAndRelease) {
  auto* inst = new objectinst;
  fldval param;
  param.setlong(7);
  inst->setconstructparm(param);
  const int32_t id = inst->ident();
  {
    fldval owner;
    owner.setobject(inst, 1);
    EXPECT_EQ(owner.gettype(), kObject);
    EXPECT_FALSE(owner.isempty());
    EXPECT_EQ(owner.getobject(0), inst);
    fldval copy;
    copy = owner;
    copy.makemine1();  // a duplicate of its own
    objectinst* dup = copy.getobject(0);
    ASSERT_NE(dup, nullptr);
    EXPECT_NE(dup, inst);
    EXPECT_EQ(dup->getconstructparm()->getlong(), 7);
  }
  EXPECT_FALSE(superinst::isvalid(inst, id));  // released with its owner
}

// Closing an object runs its destruction step once and leaves the object
// to the value that owns it, which deletes it when it lets go.
TEST(ObjectValues, ClosingAnObjectLeavesItToTheValueThatOwnsIt) {
  auto* inst = new objectinst;
  const int32_t id = inst->ident();
  fldval owner;
  owner.setobject(inst, 1);
  EXPECT_TRUE(inst->canclose(1, nullptr, 0));
  EXPECT_TRUE(inst->close(1, 1, 0));
  ASSERT_TRUE(superinst::isvalid(inst, id));
  EXPECT_NE(inst->getflags() & appinst::kClosing, 0);
  inst->forceclose(1);
  EXPECT_EQ(owner.getobject(0), inst);
  owner = qnil;
  EXPECT_FALSE(superinst::isvalid(inst, id));
}

TEST(ObjectValues, ReferencesInValuesAndStoredFields) {
  auto* inst = new objectinst;
  fldval v;
  v.setobjref(new objectref(inst, 1), 1);
  EXPECT_EQ(v.getbinlen(), 8);
  EXPECT_EQ(v.getobjectinst(), inst);
  EXPECT_FALSE(v.isempty());

  fldval borrowed;
  borrowed = v;
  borrowed.makemine1();  // a reference of its own on the same instance
  EXPECT_NE(borrowed.getobjref(0), v.getobjref(0));
  EXPECT_EQ(borrowed.getobjectinst(), inst);

  uchar bytes[9];
  int32_t n = 0;
  v.setupcrbval(dftObjectReference, 1, sizeof bytes, bytes, n, 1);
  ASSERT_EQ(n, 9);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(xlongat(bytes + 5), inst->ident());
  fldval back;
  back.setfromcrbval(dftObjectReference, 0, 1, bytes, n, 0);
  EXPECT_EQ(back.gettype(), fftObjectReference);
  EXPECT_EQ(back.getobjectinst(), inst);  // the eight bytes are looked up

  // Through a row: the field's item holds the eight bytes.
  short err = 0;
  rdeftype def(err);
  finfotype type;
  type.type = fftObjectReference;
  def.setfinfo(1, type);
  crbtype row(&def, 0, 0, err);
  ASSERT_EQ(err, 0);
  fldval put = v;
  put.makemine1();
  row.putfval(1, put, 1, 1, 0, nullptr);
  row.recunset(0, 0);
  row.recset(1);
  fldval got;
  row.getfval(1, 127, 255, got, 1, nullptr);
  EXPECT_EQ(got.getobjectinst(), inst);

  delete inst;
  EXPECT_EQ(v.getobjectinst(), nullptr);
  EXPECT_TRUE(v.isempty());
  str255 text;
  uchar cut = 0;
  v.fvaltext(50, text, cut, nullptr);
  EXPECT_EQ(std::string(text.view()), "(reference to nothing)");
}

TEST(ObjectRef, ListsOfReferences) {
  lsttype* list = objectref::newListrefsList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->colcnt(), 1);
  finfotype type;
  list->getctyp(1, type);
  EXPECT_EQ(type.type, fftObjectReference);

  auto* inst = new objectinst;
  objectref::addToListrefsList(list, inst, 0);  // not referenced yet: skipped
  EXPECT_EQ(list->linecnt(), 0);
  objectref ref(inst, 1);
  objectref::addToListrefsList(list, inst, 0);
  ASSERT_EQ(list->linecnt(), 1);
  fldval cell;
  list->getcval(1, 1, 127, 255, cell);
  EXPECT_EQ(cell.getobjectinst(), inst);
  delete list;
  EXPECT_TRUE(appinst::isvalid(inst));  // a reference never deletes its instance
  delete inst;
}

}  // namespace
