// The field tree: linking in order, unlinking, the validity test, a field
// destroyed with its children, and the nearest user-defined field; the
// current field and what its change tells the fields above it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fields/editcmds.h"
#include "fields/tqfld.h"
#include "fields/tqwfld.h"
#include "engine/method/handlers.h"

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

// A container that logs what it hears of the current field.
class listening : public tqfld {
 public:
  explicit listening(FLDcreateStruct* c) : tqfld(c) {}
  void curFieldChanged(tqfld* field, uchar gained) override {
    heard += (gained ? "+" : "-") + std::to_string(field->fieldnumber());
    tqfld::curFieldChanged(field, gained);
  }
  std::string heard;
};

TEST(CurrentField, ItsChangeIsToldUpTheTreeAndItsWindowRemembersIt) {
  tqfld::setCurField(nullptr);
  auto* top = new tqwfld(700);
  FLDcreateStruct c;
  c.parent = top;
  c.fieldnumber = 9;
  auto* box = new listening(&c);
  tqfld* a = child(box, 1, nullptr);
  tqfld* b = child(box, 2, a);
  EXPECT_EQ(tqfld::setCurField(a), a);
  EXPECT_EQ(tqfld::smCurField, a);
  EXPECT_EQ(top->getcurfield(), a);
  tqfld::setCurField(b);
  EXPECT_EQ(box->heard, "+1-1+2") << "the old field loses it before the new one gains it";
  // Making the current field current again tells nobody.
  tqfld::setCurField(b);
  EXPECT_EQ(box->heard, "+1-1+2");
  // A current field that goes leaves none, and its window forgets it.
  delete b;
  EXPECT_EQ(tqfld::smCurField, nullptr);
  EXPECT_EQ(top->getcurfield(), nullptr);
  EXPECT_EQ(box->heard, "+1-1+2");
  delete top;
}

// The Edit menu's commands go to the current field (or the field given);
// no field kind built takes them, which is said rather than passed over.
TEST(CurrentField, EditCommandsNeedAFieldThatPerformsThem) {
  tqfld::setCurField(nullptr);
  const struct {
    int32_t code;
    int32_t command;
  } table[] = {{kFevUndo, 1}, {kFevCut, 2}, {kFevPaste, 3}, {kFevCopy, 4}, {kFevClear, 5}, {kFevSelectAll, 6}};
  auto* top = new tqwfld(700);
  tqfld* f = child(top, 1, nullptr);
  for (const auto& t : table) {
    EXPECT_EQ(editcommandof(t.code), t.command) << t.code;
    EXPECT_EQ(doEditEvent(t.code, nullptr), 0) << "no current field: nothing to do";
    EXPECT_EQ(doEditEvent(t.code, f), kErrCmdUnavailable) << t.code;
  }
  tqfld::setCurField(f);
  EXPECT_EQ(doEditEvent(kFevCopy, nullptr), kErrCmdUnavailable);
  delete top;
  EXPECT_EQ(doEditEvent(kFevCopy, f), 0) << "a field that is gone gets nothing";
  EXPECT_EQ(doEditEvent(kFevCopy, nullptr), 0);
}

}  // namespace
