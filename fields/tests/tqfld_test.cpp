// The field tree: linking in order, unlinking, the validity test, a field
// destroyed with its children, and the nearest user-defined field.

#include <gtest/gtest.h>

#include <vector>

#include "fields/tqfld.h"

namespace {

std::vector<int32_t> childnumbers(const tqfld& f) {
  std::vector<int32_t> n;
  for (tqfld* c = f.firstchild(); c; c = c->nextsibling()) n.push_back(c->fieldnumber());
  std::vector<int32_t> back;
  for (tqfld* c = f.lastchild(); c; c = c->prevsibling()) back.insert(back.begin(), c->fieldnumber());
  EXPECT_EQ(n, back) << "the two directions disagree";
  return n;
}

tqfld* child(tqfld* parent, int32_t number, tqfld* after) {
  FLDcreateStruct c;
  c.parent = parent;
  c.insertafter = after;
  c.fieldnumber = number;
  return new tqfld(&c);
}

TEST(FieldTree, ChildrenLinkInOrderAndGoWithTheirParent) {
  auto* top = new tqfld(nullptr);
  EXPECT_EQ(top->kind(), 1025);
  tqfld* a = child(top, 1, nullptr);
  tqfld* c = child(top, 3, a);
  tqfld* b = child(top, 2, a);
  tqfld* first = child(top, 0, nullptr);
  EXPECT_EQ(childnumbers(*top), (std::vector<int32_t>{0, 1, 2, 3}));
  EXPECT_NE(a->uniqueid(), b->uniqueid());
  // Unlinked, the first and the last leave their parent's ends right.
  delete first;
  delete c;
  EXPECT_EQ(childnumbers(*top), (std::vector<int32_t>{1, 2}));
  EXPECT_FALSE(tqfld::isValid(c));
  tqfld* grand = child(b, 7, nullptr);
  ASSERT_TRUE(tqfld::isValid(grand));
  // The user-defined field is the nearest one marked, the field itself
  // included.
  EXPECT_EQ(grand->getUdField(), nullptr);
  top->state(3) |= tqfld::kState3UserDefined;
  b->state(3) |= tqfld::kState3UserDefined;
  EXPECT_EQ(grand->getUdField(), b);
  EXPECT_EQ(a->getUdField(), top);
  delete top;
  for (tqfld* f : {top, a, b, grand}) EXPECT_FALSE(tqfld::isValid(f));
  EXPECT_FALSE(tqfld::isValid(nullptr));
}

}  // namespace
