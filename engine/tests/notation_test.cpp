/*
 * Exercises the base notation item and the location type. Items form chains in which a child
 * points up to its parent, and deleting a leaf deletes the ancestors it can still reach, so the
 * tests release a chain through its leaf. A child checks its parent by the identity given at
 * construction, looked up in a registry, which is how a deleted parent is noticed without touching
 * its memory. The identity counter is shared by the items of the whole process and one test sets
 * it by hand, so identity values elsewhere must be compared, not predicted.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <thread>
#include <vector>

#include "core/iface/clientsvc.h"
#include "core/iface/locptype.h"
#include "core/util/fldfnxn.h"
#include "engine/method/instfmt.h"
#include "engine/notation/tqiroot.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/tqivar.h"
#include "library/appfile.h"

namespace {

// An item that stands for a numbered variable, as variable items will.
class simpleitem : public tqitemref {
 public:
  simpleitem(int32_t fn, int16_t xn, tqitemref* parent = nullptr) : tqitemref(kVarItem, parent), mFn(fn), mXn(xn) {}
  tqitemref* dup1(int32_t* ident) const override {
    auto* copy = new simpleitem(mFn, mXn);
    if (ident) *ident = copy->ident();
    return copy;
  }
  // Answers with the stored pair whatever the three flags say, and leaves the location as the
  // caller passed it. Returning true marks the item as one that fulltoken can write in the
  // two-byte form.
  bool issimplefnxn(uchar, uchar, uchar, locptype&, int32_t& fn, int16_t& xn) override {
    fn = mFn;
    xn = mXn;
    return true;
  }

 private:
  int32_t mFn;
  int16_t mXn;
};

// A location with no library set, for calls that need the argument but whose outcome here does not
// depend on it. The tests share it, so one that changed it would affect the later ones.
locptype noloc;

TEST(ItemRef, ConstructionRegistersAndTags) {
  int32_t reported = 0;
  auto* item = new tqitemref(tqitemref::kVarItem, nullptr, 12, &reported);
  EXPECT_NE(item->ident(), 0);
  EXPECT_EQ(reported, item->ident());
  EXPECT_EQ(item->tag(), tqitemref::kTag);
  EXPECT_EQ(tqitemref::kTag, 0x4954454Du);
  EXPECT_EQ(item->kind(), tqitemref::kVarItem);
  EXPECT_EQ(item->anum(), 12);
  EXPECT_EQ(tqitemref::liveident(item), item->ident());
  EXPECT_TRUE(tqitemref::isvaliditem(item, item->ident()));
  EXPECT_FALSE(tqitemref::isvaliditem(item, item->ident() + 1));
  EXPECT_FALSE(tqitemref::isvaliditem(item, 0));
  const int32_t id = item->ident();
  delete item;
  // The registry answers for a deleted item without reading its memory.
  EXPECT_EQ(tqitemref::liveident(item), 0);
  EXPECT_FALSE(tqitemref::isvaliditem(item, id));
  EXPECT_EQ(tqitemref::liveident(nullptr), 0);
}

TEST(ItemRef, IdentityCounterSkipsZero) {
  // The counter moves before its value is handed out, so -2 gives -1 first; the next step would be
  // 0, which stands for no item, and is passed over to 1.
  tqitemref::setlastident(-2);
  tqitemref a, b, c;
  EXPECT_EQ(a.ident(), -1);
  EXPECT_EQ(b.ident(), 1);
  EXPECT_EQ(c.ident(), 2);
  // The step past INT32_MAX wraps to INT32_MIN, so an identity may be negative and only 0 can be
  // taken to mean none.
  tqitemref::setlastident(INT32_MAX);
  tqitemref d;
  EXPECT_EQ(d.ident(), INT32_MIN);
}

TEST(ItemRef, IdentitiesAreUniqueAcrossThreads) {
  constexpr int kThreads = 4, kEach = 500;
  std::vector<std::vector<tqitemref*>> made(kThreads);
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t)
    workers.emplace_back([&made, t] {
      // Each thread appends to its own list, and the outer vector got its full size before the
      // threads began, so no lock is needed here. The shared state under test is the one behind
      // the item's constructor.
      for (int i = 0; i < kEach; ++i) made[t].push_back(new tqitemref);
    });
  for (auto& w : workers) w.join();
  std::set<int32_t> idents;
  for (auto& list : made)
    for (tqitemref* item : list) {
      EXPECT_NE(item->ident(), 0);
      idents.insert(item->ident());
      delete item;
    }
  EXPECT_EQ(idents.size(), static_cast<size_t>(kThreads * kEach));
}

TEST(ItemRef, DeletingALeafFreesTheChain) {
  auto* root = new tqitemref(3);
  auto* mid = new tqitemref(0, root, 40);
  auto* leaf = new tqitemref(0, mid, 41);
  EXPECT_EQ(mid->parentident(), root->ident());
  EXPECT_TRUE(leaf->valparent());
  delete leaf;
  EXPECT_EQ(tqitemref::liveident(mid), 0);
  EXPECT_EQ(tqitemref::liveident(root), 0);
}

TEST(ItemRef, DeletedParentIsNotFollowed) {
  auto* root = new tqitemref(3);
  auto* leaf = new tqitemref(0, root, 41);
  // Removing the parent first leaves the leaf with a stale pointer; valparent has to find this out
  // from the stored identity.
  delete root;
  EXPECT_FALSE(leaf->valparent());
  EXPECT_TRUE(leaf->isemptyitem(noloc) == false);  // attribute 41
  // Deleting the leaf frees only the leaf (no double free under the sanitiser).
  delete leaf;
}

TEST(ItemRef, DupCopiesTheChainUpToTheFirstInvalidLink) {
  auto* top = new tqitemref(9);
  auto* mid = new tqitemref(11, top, 0);
  auto* leaf = new tqitemref(0, mid, 41);
  // Three flags are set so that the copy can show which of them travel: implied and bynumber do,
  // utf8 does not, and isequal still calls the two chains equal.
  leaf->setimplied(1);
  leaf->setbynumber(1);
  leaf->setutf8(1);

  int32_t ident = 0;
  tqitemref* copy = leaf->dup(&ident);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(ident, copy->ident());
  EXPECT_NE(copy, leaf);
  EXPECT_EQ(copy->anum(), 41);
  EXPECT_EQ(copy->implied(), 1);
  EXPECT_EQ(copy->bynumber(), 1);
  EXPECT_EQ(copy->utf8(), 0);  // not carried by a copy
  ASSERT_TRUE(copy->valparent());
  EXPECT_EQ(copy->parent()->kind(), 11);
  ASSERT_TRUE(copy->parent()->valparent());
  EXPECT_EQ(copy->parent()->parent()->kind(), 9);
  EXPECT_NE(copy->parent(), mid);
  EXPECT_TRUE(copy->isequal(noloc, leaf));
  delete copy;
  EXPECT_TRUE(leaf->valparent());  // the original chain is untouched

  // Cut the chain at mid: the copy ends there.
  delete top;
  // With top gone, mid is still alive but its own parent is not, so the copy is leaf and mid, two
  // items instead of three.
  tqitemref* cut = leaf->dup(nullptr);
  ASSERT_TRUE(cut->valparent());
  EXPECT_FALSE(cut->parent()->valparent());
  delete cut;
  delete leaf;
}

TEST(ItemRef, EmptinessAndEquality) {
  tqitemref empty;
  EXPECT_TRUE(!empty);
  EXPECT_TRUE(empty.isemptyitem(noloc));

  // The compared items all have attribute number 5, so the outcomes below hang on the parent: kind
  // 0 with attribute 60, kind 30, or none.
  auto* attr = new tqitemref(0, new tqitemref(0, nullptr, 60), 5);
  EXPECT_TRUE(!*attr);  // plain items only: stands for no object
  EXPECT_FALSE(attr->isemptyitem(noloc));
  auto* object = new tqitemref(0, new tqitemref(30), 5);
  EXPECT_FALSE(!*object);

  EXPECT_FALSE(attr->isequal(noloc, object));  // parents differ in kind
  auto* same = new tqitemref(0, new tqitemref(0, nullptr, 60), 5);
  EXPECT_TRUE(attr->isequal(noloc, same));
  auto* orphan = new tqitemref(0, nullptr, 5);
  EXPECT_FALSE(attr->isequal(noloc, orphan));  // one with, one without parent
  EXPECT_FALSE(attr->isequal(noloc, nullptr));
  delete attr;
  delete object;
  delete same;
  delete orphan;
}

TEST(ItemRef, BaseAnswers) {
  tqitemref item(tqitemref::kVarItem);
  locptype loc;
  // The outputs start as 7, and those of getlstelem as 3, so that zeros afterwards prove the
  // failing calls cleared them.
  int32_t fn = 7;
  int16_t xn = 7;
  EXPECT_FALSE(item.issimplefnxn(1, 1, 1, loc, fn, xn));
  EXPECT_EQ(fn, 0);
  EXPECT_EQ(xn, 0);
  EXPECT_EQ(item.getchan(), nullptr);
  EXPECT_TRUE(item.isresolved(1));

  lsttype* list = reinterpret_cast<lsttype*>(&item);
  short column = 3;
  int32_t row = 3;
  EXPECT_FALSE(item.getlstelem(list, column, row));
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(column, 0);
  EXPECT_EQ(row, 0);

  // A plain item resolves to a copy of itself, owned by the caller.
  tqitemref* resolved = nullptr;
  EXPECT_TRUE(item.resolve(loc, resolved, 1));
  ASSERT_NE(resolved, nullptr);
  EXPECT_NE(resolved, &item);
  EXPECT_EQ(resolved->anum(), item.anum());
  delete resolved;
}

TEST(ItemRef, UnresolvedKindsAnywhereInTheChain) {
  // The leaf itself is of kind 0, so a false answer can only come from its parent; kind 8 below
  // marks where the unresolved range 4 to 7 ends.
  for (itemtype kind : {4, 5, 6, 7}) {
    auto* leaf = new tqitemref(0, new tqitemref(kind), 3);
    EXPECT_FALSE(leaf->isresolved(1)) << kind;
    delete leaf;
  }
  auto* leaf = new tqitemref(0, new tqitemref(8), 3);
  EXPECT_TRUE(leaf->isresolved(1));
  delete leaf;
}

TEST(ItemRef, AttributeItems) {
  auto* root = new tqitemref(1);
  // The last argument asks for the attribute to be checked; a refusal gives null and leaves the
  // root usable, as the next call shows.
  EXPECT_EQ(root->makeattitem(noloc, 77, 1), nullptr);  // no attribute tables to check against
  tqitemref* child = root->makeattitem(noloc, 77, 0);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->anum(), 77);
  EXPECT_EQ(child->kind(), 0);
  EXPECT_EQ(child->parent(), root);
  EXPECT_TRUE(child->valparent());
  delete child;  // takes the root with it
  EXPECT_EQ(tqitemref::liveident(root), 0);
}

TEST(ItemRef, FullTokenOfASimpleChainIsTheFieldReferenceToken) {
  simpleitem local(127, 3);
  uchar buf[8] = {};
  int32_t len = -1;
  EXPECT_TRUE(local.fulltoken(noloc, 8, buf, len, 1));
  ASSERT_EQ(len, 2);
  EXPECT_EQ(buf[0], 0xFF);
  EXPECT_EQ(buf[1], 0x03);
  // Without the simple form the chain is written as a notation token.
  EXPECT_TRUE(local.fulltoken(noloc, 8, buf, len, 0));
  EXPECT_GT(len, 2);
  EXPECT_EQ(buf[0], 0x7E);
  tqitemref plain(0, nullptr, 5);
  EXPECT_TRUE(plain.fulltoken(noloc, 8, buf, len, 1));
  EXPECT_EQ(buf[0], 0x7E);
}

// Name completion (which comes with the variable groups) answers failure,
// not success; a simple field reference gives its variable item, whose
// simple form is that reference again.
TEST(ItemRef, VariableItemsStandForTheirReference) {
  const uchar text[] = "abc";
  tqitemref* item = nullptr;
  EXPECT_FALSE(tqitemref::nextmatchname(item, noloc, 0, text, 3, 0));
  ASSERT_TRUE(tqitemref::setsimplefnxn(item, noloc, 127, 3));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->kind(), tqitemref::kVarItem);
  locptype at;
  int32_t fn = 0;
  int16_t xn = 0;
  EXPECT_TRUE(item->issimplefnxn(0, 1, 1, at, fn, xn));
  EXPECT_EQ(fn, 127);
  EXPECT_EQ(xn, 3);
  delete item;
}

TEST(Location, ValidWhileItsLibraryIsOpen) {
  locptype loc;
  EXPECT_FALSE(loc.isvalid());
  auto* lib = new tqappfile;
  loc.app = lib;
  EXPECT_TRUE(loc.isvalid());
  EXPECT_TRUE(tqappfile::isvalid(lib));
  // loc keeps the old pointer after this, so validity has to come from the set of open libraries
  // and not from the pointer being non-null.
  delete lib;
  EXPECT_FALSE(loc.isvalid());
  EXPECT_FALSE(tqappfile::isvalid(nullptr));
}

TEST(Location, ClassReferenceAndMoves) {
  tqappfile lib;
  locptype loc;
  loc.app = &lib;
  // Class numbers are held above kClassBase in a location, and getfref takes the base off again:
  // kClassBase + 12 comes back as class 12, while 0 stays 0.
  loc.cls = locptype::kClassBase + 12;
  fmtref ref;
  loc.getfref(ref);
  EXPECT_EQ(ref.app, &lib);
  EXPECT_EQ(ref.cls, 12);
  EXPECT_FALSE(fmtref::isvalid(ref));  // the library has no class 12
  ASSERT_EQ(instfmt::newclass(&lib, 12, kClassTypeCode, str255("twelve", kCsetNative)), 0);
  EXPECT_TRUE(fmtref::isvalid(ref));
  loc.cls = 0;
  loc.getfref(ref);
  EXPECT_EQ(ref.cls, 0);

  // No superclass, task or instance can be found: the location stays.
  loc.cls = locptype::kClassBase + 12;
  const locptype before = loc;
  EXPECT_FALSE(loc.nextsuper(0));
  EXPECT_FALSE(loc.maketasklocp());
  EXPECT_EQ(loc.cls, before.cls);
  EXPECT_EQ(loc.inherited, 0);
  EXPECT_EQ(loc.getinst(), nullptr);
}

}  // namespace
