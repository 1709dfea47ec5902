#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "core/data/rdeftype.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/util/resources.h"
#include "engine/notation/tqitemref.h"
#include "library/appfile.h"

namespace {

using bytes = std::vector<uchar>;

// A notation item that stands for a numbered variable (as the variable
// items of the notation core will). It refuses the simple form where a
// variable item must: with noInherited set, for task variables and
// variables seen from a superclass.
class varitem : public tqitemref {
 public:
  varitem(const locptype& loc, int32_t fn, int16_t xn) : tqitemref(kVarItem), mLoc(loc), mFn(fn), mXn(xn) {}
  tqitemref* dup1(int32_t* ident) const override {
    auto* copy = new varitem(mLoc, mFn, mXn);
    if (ident) *ident = copy->ident();
    return copy;
  }
  bool isequal(const locptype&, tqitemref* other) override {
    auto* o = dynamic_cast<varitem*>(other);
    return o && o->mFn == mFn && o->mXn == mXn && o->mLoc.app == mLoc.app;
  }
  bool issimplefnxn(uchar, uchar, uchar noInherited, locptype& loc, int32_t& fn, int16_t& xn) override {
    fn = 0;
    xn = 0;
    if (noInherited && (mFn == kFnTaskVar || mLoc.inherited)) return false;
    loc = mLoc;
    fn = mFn;
    xn = mXn;
    return true;
  }

 private:
  locptype mLoc;
  int32_t mFn;
  int16_t mXn;
};

bytes tokenof(fldfnxn& ref) {
  uchar buf[64];
  int32_t len = -1;
  if (!ref.gettoken(sizeof buf, buf, len)) return {};
  return bytes(buf, buf + len);
}

std::string text(const strxxx& s) { return std::string(s.view()); }

class FieldRefTest : public ::testing::Test {
 protected:
  tqappfile lib1, lib2;
  tqcSeqn* method1 = reinterpret_cast<tqcSeqn*>(0x1000);
  tqcSeqn* method2 = reinterpret_cast<tqcSeqn*>(0x2000);
  superinst* inst1 = reinterpret_cast<superinst*>(0x3000);
  superinst* inst2 = reinterpret_cast<superinst*>(0x4000);

  locptype at(tqappfile* lib, tqcSeqn* seqn = nullptr, int32_t cls = 0, superinst* inst = nullptr) {
    locptype loc;
    loc.app = lib;
    loc.seqn = seqn;
    loc.cls = cls;
    loc.inst = inst;
    return loc;
  }
  fldfnxn ref(const locptype& loc, int32_t fn, int16_t xn) {
    fldfnxn r;
    r.set(loc, fn, xn);
    return r;
  }
};

// --- token form ---

TEST_F(FieldRefTest, TokenFormsRoundTripWithGoldenBytes) {
  const struct {
    int32_t fn;
    int16_t xn;
    bytes token;
  } cases[] = {
      {127, 3, {0xFF, 0x03}},
      {5, 3, {0x85, 0x03}},
      {0, 0, {0x80, 0x00}},
      {100, 255, {0xE4, 0xFF}},
      {119, 99, {0xF7, 0x63}},
      {1, 256, {0x7F, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00}},
      {300, 2, {0x7F, 0x00, 0x00, 0x01, 0x2C, 0x00, 0x02}},
      {5, 300, {0x7F, 0x00, 0x00, 0x00, 0x05, 0x01, 0x2C}},
      {kFnLibrarySlot, 1, {0x7F, 0x3F, 0xFF, 0xFF, 0xFF, 0x00, 0x01}},
      {123, 2000, {0x7F, 0x00, 0x00, 0x00, 0x7B, 0x07, 0xD0}},
      // A negative column cannot be written in the short form.
      {127, -1, {0x7F, 0x00, 0x00, 0x00, 0x7F, 0xFF, 0xFF}},
  };
  const locptype loc = at(&lib1, method1);
  for (const auto& c : cases) {
    fldfnxn r = ref(loc, c.fn, c.xn);
    EXPECT_EQ(tokenof(r), c.token) << c.fn << "/" << c.xn;
    int32_t len = -1;
    EXPECT_TRUE(r.gettoken(0, nullptr, len));
    EXPECT_EQ(len, static_cast<int32_t>(c.token.size()));

    // Read back from inside a larger text, at a position.
    bytes textbytes = {0x01, 0x02};
    textbytes.insert(textbytes.end(), c.token.begin(), c.token.end());
    textbytes.push_back(0x06);
    fldfnxn back;
    int32_t end = static_cast<int32_t>(textbytes.size());
    ASSERT_TRUE(back.setfromtoken(loc, textbytes.data(), 2, end)) << c.fn;
    EXPECT_EQ(end, 2 + static_cast<int32_t>(c.token.size()));
    EXPECT_EQ(back.fn, c.fn);
    EXPECT_EQ(back.xn, c.xn);
    EXPECT_EQ(back.loc.app, &lib1);
    EXPECT_EQ(back.loc.seqn, method1);
  }
}

TEST_F(FieldRefTest, TokenCapacityTooSmall) {
  fldfnxn shortform = ref(at(&lib1), 127, 3);
  fldfnxn longform = ref(at(&lib1), 300, 2);
  uchar buf[8] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
  int32_t len = -1;
  EXPECT_FALSE(shortform.gettoken(1, buf, len));
  EXPECT_EQ(len, 0);
  EXPECT_FALSE(longform.gettoken(6, buf, len));
  EXPECT_EQ(len, 0);
  EXPECT_EQ(buf[0], 0xAA);  // nothing written
  EXPECT_TRUE(shortform.gettoken(2, buf, len));
  EXPECT_EQ(len, 2);
  EXPECT_TRUE(longform.gettoken(7, buf, len));
  EXPECT_EQ(len, 7);
}

TEST_F(FieldRefTest, TokenCutShortReadsAsHashVariable255) {
  const locptype loc = at(&lib1, method1);
  const bytes shortcut = {0xFF};
  const bytes longcut = {0x7F, 0, 0, 1, 0x2C, 0};
  for (const bytes& b : {shortcut, longcut}) {
    fldfnxn r = ref(at(&lib2), 5, 5);
    int32_t end = static_cast<int32_t>(b.size());
    EXPECT_FALSE(r.setfromtoken(loc, b.data(), 0, end));
    EXPECT_EQ(end, static_cast<int32_t>(b.size()));
    EXPECT_EQ(r.fn, 100);
    EXPECT_EQ(r.xn, 255);
    EXPECT_EQ(r.loc.app, &lib2);  // its own location, not the given one
  }
  // The second byte of a short form lies past the end given, though in memory.
  const bytes whole = {0xFF, 0x03};
  fldfnxn r;
  int32_t end = 1;
  EXPECT_FALSE(r.setfromtoken(loc, whole.data(), 0, end));
  EXPECT_EQ(r.fn, 100);
  EXPECT_EQ(r.xn, 255);
}

TEST_F(FieldRefTest, BytesThatBeginNoFieldReference) {
  for (uchar first : {uchar{0x00}, uchar{0x27}, uchar{0x7D}}) {
    fldfnxn r = ref(at(&lib1), 127, 3);
    const uchar b[] = {first, 1, 2, 3, 4, 5, 6, 7};
    int32_t end = sizeof b;
    EXPECT_FALSE(r.setfromtoken(at(&lib2), b, 0, end));
    EXPECT_EQ(r.fn, 127);
    EXPECT_EQ(r.xn, 3);
    EXPECT_EQ(r.loc.app, &lib1);
    EXPECT_EQ(end, static_cast<int32_t>(sizeof b));
  }
  // Nothing left to read: unchanged.
  fldfnxn r = ref(at(&lib1), 127, 3);
  const uchar b[] = {0xFF, 3};
  int32_t end = 2;
  EXPECT_FALSE(r.setfromtoken(at(&lib2), b, 2, end));
  EXPECT_FALSE(r.setfromtoken(at(&lib2), b, -1, end));
  EXPECT_EQ(r.fn, 127);
}

// Notation tokens need the notation core; until it exists a notation token
// cannot be read and the reference is cleared, and the places that only a
// notation token can name cannot be written.
TEST_F(FieldRefTest, NotationTokensAreNotAvailable) {
  fldfnxn r;
  auto* item = new varitem(at(&lib1), kFnTaskVar, 1);
  r.set(at(&lib1), item, 1, 0);
  r.fn = 5;
  const uchar token[] = {0x7E, 0x00, 0x01, 0x1A, 0x01};
  int32_t end = sizeof token;
  EXPECT_FALSE(r.setfromtoken(at(&lib2), token, 0, end));
  EXPECT_EQ(r.fn, 0);
  EXPECT_EQ(r.xn, 0);
  EXPECT_EQ(r.item, nullptr);
  EXPECT_EQ(tqitemref::liveident(item), 0);  // the owned item was released
  EXPECT_EQ(r.loc.app, &lib2);

  locptype inherited = at(&lib1, method1, locptype::kClassBase + 4);
  inherited.inherited = 1;
  const struct {
    locptype loc;
    int32_t fn;
    int16_t xn;
  } notation[] = {
      {at(&lib1), kFnTaskVar, 1},          {inherited, kFnInstVar, 2}, {inherited, kFnClassVar, 2},
      {inherited, kFnLocalVar, 2},         {inherited, 5, 2},          {at(&lib1), kFnEventParm, 100},
  };
  for (const auto& c : notation) {
    fldfnxn n = ref(c.loc, c.fn, c.xn);
    uchar buf[64];
    int32_t len = -1;
    EXPECT_FALSE(n.gettoken(sizeof buf, buf, len)) << c.fn;
    EXPECT_EQ(len, 0);
  }
  // Hash variables, event parameters up to 99 and constants keep the
  // numeric forms also when inherited.
  for (auto [fn, xn] : {std::pair{100, 5}, {124, 5}, {119, 99}, {123, 7}}) {
    fldfnxn n = ref(inherited, fn, static_cast<int16_t>(xn));
    EXPECT_EQ(tokenof(n), (bytes{static_cast<uchar>(0x80 + fn), static_cast<uchar>(xn)})) << fn;
  }
}

TEST_F(FieldRefTest, ItemWithASimpleFormTokenisesAsItsNumbers) {
  fldfnxn r;
  r.set(at(&lib1), new varitem(at(&lib1), 127, 3), 1, 0);
  EXPECT_EQ(tokenof(r), (bytes{0xFF, 0x03}));
  EXPECT_TRUE(r.irefset());  // the item is kept

  // An item without a simple form is written as its notation token: the
  // chain header (0x7E, 0, one item) and the item token of attribute 5.
  fldfnxn n;
  n.set(at(&lib1), new tqitemref(0, nullptr, 5), 1, 0);
  EXPECT_EQ(tokenof(n), (bytes{0x7E, 0x00, 0x01, 0x08, 0x05}));
}

// --- comparison ---

TEST_F(FieldRefTest, FnequalTable) {
  const locptype a = at(&lib1, method1, locptype::kClassBase + 1, inst1);
  const struct {
    locptype b;
    int32_t fna, fnb;
    bool same;
  } cases[] = {
      {at(&lib2), 100, 103, true},  // both hash
      {at(&lib2), 124, 117, true},
      {a, 5, 6, false},
      {at(&lib2), 0, 0, true},
      {at(&lib2), 119, 119, true},
      {at(&lib2), 123, 123, true},
      {at(&lib2), 5, 5, false},  // another library
      {at(&lib1), 5, 5, true},
      {at(&lib1, method1), 127, 127, true},
      {at(&lib1, method2), 127, 127, false},
      {at(&lib1, nullptr, locptype::kClassBase + 1), 121, 121, true},
      {at(&lib1, nullptr, locptype::kClassBase + 2), 121, 121, false},
      {at(&lib1, nullptr, 0, inst1), 126, 126, true},
      {at(&lib1, nullptr, 0, inst2), 126, 126, false},
      {at(&lib1, nullptr, 0, inst2), 120, 120, false},
  };
  for (const auto& c : cases) EXPECT_EQ(fldfnxn::fnequal(a, c.fna, c.b, c.fnb), c.same) << c.fna << " " << c.fnb;
}

TEST_F(FieldRefTest, EqualTable) {
  const locptype a = at(&lib1, method1, locptype::kClassBase + 1, inst1);
  const struct {
    int32_t fna;
    int16_t xna;
    locptype b;
    int32_t fnb;
    int16_t xnb;
    bool loose, strict;
  } cases[] = {
      // Hash variable 5 seen with different decimal places.
      {100, 5, at(&lib2), 103, 5, true, false},
      {103, 5, at(&lib2), 103, 5, true, true},
      {100, 5, at(&lib2), 100, 6, false, false},
      {0, 1, at(&lib2), 0, 2, true, true},  // different columns, both empty
      {5, 1, a, 6, 1, false, false},
      {119, 3, at(&lib2), 119, 3, true, true},
      {123, 3, at(&lib2), 123, 3, true, true},
      {126, 3, at(&lib2, nullptr, 0, inst1), 126, 3, true, true},
      {126, 3, at(&lib1, nullptr, 0, inst2), 126, 3, false, false},
      {5, 3, at(&lib1), 5, 3, true, true},
      {5, 3, at(&lib2), 5, 3, false, false},
      {127, 3, at(&lib1, method1), 127, 3, true, true},
      {127, 3, at(&lib1, method2), 127, 3, false, false},
      {121, 3, at(&lib1, nullptr, locptype::kClassBase + 1), 121, 3, true, true},
      {121, 3, at(&lib1, nullptr, locptype::kClassBase + 9), 121, 3, false, false},
  };
  for (const auto& c : cases) {
    fldfnxn x = ref(a, c.fna, c.xna);
    fldfnxn y = ref(c.b, c.fnb, c.xnb);
    EXPECT_EQ(x.equal(y, 0), c.loose) << c.fna << "/" << c.xna << " " << c.fnb << "/" << c.xnb;
    EXPECT_EQ(x.equal(y, 1), c.strict) << c.fna << "/" << c.xna << " " << c.fnb << "/" << c.xnb;
  }
}

TEST_F(FieldRefTest, EqualWithItems) {
  fldfnxn empty;
  fldfnxn emptyitem;
  emptyitem.set(at(&lib1), new tqitemref, 1, 0);
  EXPECT_TRUE(empty.equal(emptyitem, 0));
  EXPECT_TRUE(emptyitem.equal(empty, 0));
  EXPECT_FALSE(ref(at(&lib1), 5, 1).equal(emptyitem, 0));

  // An item standing for a variable equals the plain reference to it.
  fldfnxn plain = ref(at(&lib1, method1), 127, 3);
  fldfnxn viaitem;
  viaitem.set(at(&lib1), new varitem(at(&lib1, method1), 127, 3), 1, 0);
  EXPECT_TRUE(plain.equal(viaitem, 1));
  EXPECT_TRUE(viaitem.equal(plain, 1));

  fldfnxn other;
  other.set(at(&lib1), new varitem(at(&lib1, method1), 127, 3), 1, 0);
  EXPECT_TRUE(viaitem.equal(other, 1));  // the items compare themselves
  fldfnxn different;
  different.set(at(&lib1), new varitem(at(&lib1, method1), 127, 4), 1, 0);
  EXPECT_FALSE(viaitem.equal(different, 0));

  // A borrowed item that has gone makes the reference equal nothing that
  // needs it.
  auto* gone = new varitem(at(&lib1, method1), 127, 3);
  fldfnxn borrowed;
  borrowed.set(at(&lib1), gone, 0, 0);
  delete gone;
  EXPECT_FALSE(plain.equal(borrowed, 0));
  EXPECT_FALSE(viaitem.equal(borrowed, 0));
}

// --- locations ---

TEST_F(FieldRefTest, NormalizeLocp) {
  locptype full = at(&lib1, method1, locptype::kClassBase + 3, inst1);
  full.stack = reinterpret_cast<tqcSstack*>(0x5000);
  full.flags = 1;
  full.inherited = 1;

  fldfnxn local = ref(full, 127, 3);
  local.normalizeLocp();
  EXPECT_EQ(local.loc.seqn, method1);  // local variables keep their method
  EXPECT_EQ(local.loc.stack, full.stack);

  fldfnxn hash = ref(full, 104, 3);
  hash.normalizeLocp();
  EXPECT_EQ(hash.loc.app, nullptr);
  EXPECT_EQ(hash.loc.seqn, nullptr);
  EXPECT_EQ(hash.loc.cls, 0);
  EXPECT_EQ(hash.loc.inherited, 0);
  EXPECT_EQ(hash.loc.flags, 0);
  for (int32_t fn : {119, 123, 124}) {
    fldfnxn r = ref(full, fn, 1);
    r.normalizeLocp();
    EXPECT_EQ(r.loc.app, nullptr) << fn;
  }

  // No class is valid yet: method, class, instance and stack go; library and
  // flags stay.
  for (int32_t fn : {5, 256, 121}) {
    fldfnxn r = ref(full, fn, 1);
    r.normalizeLocp();
    EXPECT_EQ(r.loc.app, &lib1) << fn;
    EXPECT_EQ(r.loc.seqn, nullptr);
    EXPECT_EQ(r.loc.cls, 0);
    EXPECT_EQ(r.loc.inst, nullptr);
    EXPECT_EQ(r.loc.stack, nullptr);
    EXPECT_EQ(r.loc.flags, 1);
    EXPECT_EQ(r.loc.inherited, 1);
  }

  fldfnxn inst = ref(full, 126, 1);
  inst.normalizeLocp();
  EXPECT_EQ(inst.loc.inst, inst1);
}

TEST_F(FieldRefTest, SetInstLocp) {
  const locptype next = at(&lib2, method2, 0, inst2);
  for (int32_t fn : {125, 126}) {
    fldfnxn r = ref(at(&lib1), fn, 1);
    r.setinstlocp(next);
    EXPECT_EQ(r.loc.inst, inst2) << fn;
  }
  fldfnxn local = ref(at(&lib1, method1), 127, 1);
  local.setinstlocp(next);
  EXPECT_EQ(local.loc.seqn, method1);

  fldfnxn withitem;
  withitem.set(at(&lib1), new tqitemref(0, nullptr, 5), 1, 0);
  withitem.fn = 127;
  withitem.setinstlocp(next);
  EXPECT_EQ(withitem.loc.app, &lib2);
}

// --- items: ownership and validity ---

TEST_F(FieldRefTest, OwnedItemsAreDuplicatedAndDeletedOnce) {
  auto* item = new varitem(at(&lib1), 127, 3);
  const int32_t id = item->ident();
  {
    fldfnxn owner;
    EXPECT_EQ(owner.set(at(&lib1), item, 1, 0), id);
    EXPECT_TRUE(owner.irefset());
    EXPECT_EQ(owner.itemOwned, 1);

    fldfnxn copy(owner);
    ASSERT_TRUE(copy.irefset());
    EXPECT_NE(copy.item, item);
    EXPECT_EQ(copy.itemOwned, 1);

    fldfnxn assigned;
    assigned = owner;
    EXPECT_NE(assigned.item, item);
    EXPECT_NE(assigned.item, copy.item);
    EXPECT_TRUE(assigned.irefset());

    fldfnxnln line(owner, 7);
    EXPECT_EQ(line.line, 7);
    EXPECT_TRUE(line.irefset());
    EXPECT_NE(line.item, item);
    fldfnxnln linecopy(line);
    EXPECT_EQ(linecopy.line, 7);
    EXPECT_NE(linecopy.item, line.item);
  }
  // Each reference deleted its own item exactly once (the sanitiser checks
  // the "once").
  EXPECT_EQ(tqitemref::liveident(item), 0);
}

TEST_F(FieldRefTest, BorrowedItemsAreNeverDeleted) {
  varitem item(at(&lib1), 127, 3);
  {
    fldfnxn borrower;
    borrower.set(at(&lib1), &item, 0, 0);
    EXPECT_EQ(borrower.itemOwned, 0);
    fldfnxn copy(borrower);
    EXPECT_EQ(copy.item, &item);
    EXPECT_EQ(copy.itemOwned, 0);
    copy.set1(qnil);
    EXPECT_EQ(copy.item, nullptr);
    EXPECT_TRUE(borrower.irefset());
  }
  EXPECT_EQ(tqitemref::liveident(&item), item.ident());

  // Borrowing with duplicate set gives an owned copy.
  fldfnxn dup;
  const int32_t id = dup.set(at(&lib1), &item, 0, 1);
  EXPECT_NE(dup.item, &item);
  EXPECT_EQ(dup.itemOwned, 1);
  EXPECT_EQ(id, dup.item->ident());

  // makemine turns a borrowed item into an owned duplicate.
  fldfnxn mine;
  mine.set(at(&lib1), &item, 0, 0);
  mine.makemine();
  EXPECT_NE(mine.item, &item);
  EXPECT_EQ(mine.itemOwned, 1);
}

TEST_F(FieldRefTest, ItemDeletedBehindTheReferenceIsIgnored) {
  auto* item = new varitem(at(&lib1), 127, 3);
  fldfnxn r;
  r.set(at(&lib1), item, 0, 0);
  r.fn = 0;
  delete item;

  EXPECT_FALSE(r.irefset());
  EXPECT_EQ(r.getitemref(), nullptr);
  EXPECT_TRUE(r.isempty1());  // behaves as a reference without item
  EXPECT_EQ(r.getfn1(), 0);
  fldfnxn copy(r);
  EXPECT_EQ(copy.item, nullptr);
  uchar made = 9;
  EXPECT_EQ(r.getitemref(made), nullptr);  // an empty reference has no variable item
  EXPECT_EQ(made, 0);

  // Even an owned item deleted elsewhere is never deleted again.
  auto* owned = new varitem(at(&lib1), 127, 3);
  {
    fldfnxn holder;
    holder.set(at(&lib1), owned, 1, 0);
    volatile uintptr_t address = reinterpret_cast<uintptr_t>(owned);
    delete owned;
    holder.set1(qnil);
    // A pointer to no live item is not taken.
    holder.set(at(&lib1), reinterpret_cast<tqitemref*>(address), 1, 0);
    EXPECT_EQ(holder.item, nullptr);
  }

  // Another item in place of the recorded one (its memory reused) is
  // recognised by its identity.
  varitem a(at(&lib1), 127, 3);
  varitem b(at(&lib1), 127, 4);
  fldfnxn stale;
  stale.set(at(&lib1), &a, 0, 0);
  stale.item = &b;
  EXPECT_FALSE(stale.irefset());
  stale.setnull();
}

TEST_F(FieldRefTest, Set1AndAssignment) {
  auto* item = new varitem(at(&lib1), 127, 3);
  fldfnxn owner;
  owner.set(at(&lib1), item, 1, 0);

  // A reference that borrows the owner's item, assigned back to the owner,
  // leaves the owner owning it.
  fldfnxn borrower;
  borrower.set(at(&lib2), item, 0, 0);
  owner.set1(borrower);
  EXPECT_EQ(owner.item, item);
  EXPECT_EQ(owner.itemOwned, 1);
  EXPECT_EQ(owner.loc.app, &lib2);
  EXPECT_TRUE(owner.irefset());

  owner = owner;  // self-assignment keeps everything
  EXPECT_EQ(owner.item, item);
  EXPECT_TRUE(owner.irefset());

  // Plain assignment between simple references copies the numbers and
  // channel only.
  fldfnxn a = ref(at(&lib1), 5, 6);
  a.chan = reinterpret_cast<tqchan*>(0x10);
  fldfnxn b;
  b = a;
  EXPECT_EQ(b.fn, 5);
  EXPECT_EQ(b.xn, 6);
  EXPECT_EQ(b.chan, a.chan);

  // Assigning a simple reference over one with an item releases the item.
  owner = a;
  EXPECT_EQ(owner.item, nullptr);
  EXPECT_EQ(tqitemref::liveident(item), 0);
  EXPECT_EQ(owner.fn, 5);

  // set with numbers clears an item; setnull forgets without releasing.
  varitem kept(at(&lib1), 1, 1);
  fldfnxn c;
  c.set(at(&lib1), &kept, 0, 0);
  c.set(at(&lib2), 7, 8);
  EXPECT_EQ(c.item, nullptr);
  EXPECT_EQ(c.chan, nullptr);
  EXPECT_EQ(c.fn, 7);
  EXPECT_TRUE(tqitemref::isvaliditem(&kept, kept.ident()));
}

TEST_F(FieldRefTest, SimpleFormsOfItems) {
  const locptype loc = at(&lib1, method1);
  {
    fldfnxn r;
    r.set(loc, new varitem(loc, 127, 3), 1, 0);
    EXPECT_EQ(r.getfn1(), 127);
    EXPECT_EQ(r.getxn1(), 3);
    EXPECT_TRUE(r.irefset());  // kept
    EXPECT_FALSE(r.fnishash());

    locptype l;
    int32_t fn = 0;
    int16_t xn = 0;
    tqchan* ch = reinterpret_cast<tqchan*>(1);
    EXPECT_TRUE(r.getsimplefnxn(l, fn, xn, ch));
    EXPECT_EQ(fn, 127);
    EXPECT_EQ(ch, nullptr);

    fldfnxn out;
    EXPECT_TRUE(r.getsimplefnxn(out, 0, 1));
    EXPECT_EQ(out.fn, 127);
    EXPECT_EQ(out.item, nullptr);

    tqitemref* item = r.item;
    EXPECT_TRUE(r.issimplefnxn1(1, 1, 0, 0));
    EXPECT_EQ(r.item, nullptr);
    EXPECT_EQ(tqitemref::liveident(item), 0);  // owned: deleted
    EXPECT_EQ(r.fn, 127);
  }
  {
    // Task variables refuse the simple form when inherited and task
    // variables are excluded.
    fldfnxn r;
    r.set(loc, new varitem(loc, kFnTaskVar, 2), 1, 0);
    EXPECT_FALSE(r.issimplefnxn1(1, 1, 0, 1));
    EXPECT_FALSE(r.issimplefnxn1(1, 1, 1, 1));  // resolving cannot help either
    EXPECT_TRUE(r.irefset());
    r.setxn(9);  // takes the simple form, drops the item, sets the column
    EXPECT_EQ(r.item, nullptr);
    EXPECT_EQ(r.fn, kFnTaskVar);
    EXPECT_EQ(r.xn, 9);
  }
  {
    fldfnxn r;
    r.set(loc, new varitem(loc, 104, 2), 1, 0);
    EXPECT_TRUE(r.fnishash());
    fldfnxn plain;
    plain.set(loc, new tqitemref(0, nullptr, 5), 1, 0);
    EXPECT_FALSE(plain.fnishash());
    EXPECT_EQ(plain.getfn1(), 0);
    fldfnxn out = ref(loc, 3, 3);
    EXPECT_FALSE(plain.getsimplefnxn(out, 0, 1));
    EXPECT_EQ(out.fn, 3);
  }
  // Without an item the simple form is the reference itself.
  fldfnxn s = ref(loc, 100, 4);
  EXPECT_TRUE(s.fnishash());
  EXPECT_TRUE(s.issimplefnxn1(1, 1, 1, 1));
  s.setfn(101);
  EXPECT_EQ(s.fn, 101);
}

TEST_F(FieldRefTest, CopyWithResolution) {
  const locptype loc = at(&lib1);
  fldfnxn source = ref(loc, 5, 6);
  // An unresolved item (kind 4) that cannot be resolved yet.
  source.set(loc, new tqitemref(4, nullptr, 0), 1, 0);
  source.fn = 5;
  source.xn = 6;

  fldfnxn strict(source, 1, 1);
  EXPECT_EQ(strict.item, nullptr);
  EXPECT_EQ(strict.fn, 0);
  EXPECT_EQ(strict.xn, 0);

  fldfnxn loose(source, 1, 0);
  ASSERT_TRUE(loose.irefset());
  EXPECT_NE(loose.item, source.item);
  EXPECT_EQ(loose.itemOwned, 1);
  EXPECT_EQ(loose.fn, 5);

  fldfnxn plain(source, 0, 1);
  ASSERT_TRUE(plain.irefset());
  EXPECT_NE(plain.item, source.item);

  // resolve() keeps an item it cannot resolve.
  tqitemref* before = source.item;
  source.resolve();
  EXPECT_EQ(source.item, before);
  EXPECT_TRUE(source.irefset());
}

TEST_F(FieldRefTest, EmptinessAndItems) {
  fldfnxn r;
  EXPECT_TRUE(r.isempty1());
  r.set(at(&lib1), 5, 0);
  EXPECT_FALSE(r.isempty1());
  r.set(at(&lib1), new tqitemref, 1, 0);
  EXPECT_TRUE(r.isempty1());  // the empty item
  EXPECT_NE(r.getitemref(), nullptr);
  uchar made = 9;
  EXPECT_EQ(r.getitemref(made), r.item);
  EXPECT_EQ(made, 0);
  r.set(at(&lib1), new tqitemref(30), 1, 0);
  EXPECT_FALSE(r.isempty1());
}

TEST_F(FieldRefTest, ListCellsAndNameCompletionNeedLaterServices) {
  fldfnxn r;
  r.set(at(&lib1), new tqitemref(4), 1, 0);
  lsttype* list = reinterpret_cast<lsttype*>(1);
  short column = 1;
  int32_t row = 1;
  EXPECT_FALSE(r.getlstelem(list, column, row, 1));
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(column, 0);
  EXPECT_EQ(row, 0);

  tqitemref* item = r.item;
  const uchar name[] = "ab";
  EXPECT_FALSE(r.nextmatchname(at(&lib1), 0, name, 2, 0));
  EXPECT_EQ(r.item, nullptr);
  EXPECT_EQ(tqitemref::liveident(item), 0);

  fldfnxn simple = ref(at(&lib1), 127, 1);
  EXPECT_FALSE(simple.nextmatchname(at(&lib1), 0, name, 2, 0));  // no variable item to start from
}

TEST_F(FieldRefTest, WithoutTheEngineServicesNoNameIsFoundAndNoTypeKnown) {
  const uchar name[] = "total";
  int32_t errpos = -1, errlen = -1;
  for (uchar skip : {uchar{0}, uchar{1}}) {
    fldfnxn r = ref(at(&lib2), 5, 6);
    EXPECT_EQ(r.setfromname(at(&lib1), kCsetNative, name, 5, errpos, errlen, skip), 835);  // found nowhere
    EXPECT_EQ(r.fn, 0);
    EXPECT_EQ(r.xn, 0);
    EXPECT_EQ(r.item, nullptr);
    EXPECT_EQ(r.loc.app, &lib1);
  }

  // The built-in data manager client holds no record definitions.
  fldfnxn r;
  const str255 varname("total", kCsetNative);
  for (int32_t fn : {121, 125, 126, 127, 5}) {
    EXPECT_FALSE(r.setfromname(at(&lib1), fn, varname)) << fn;
    EXPECT_EQ(r.fn, 0);
  }

  ffttype type = 0;
  short sub = 0;
  EXPECT_FALSE(r.getType(type, sub));  // empty
  r.set(at(&lib1), 127, 1);
  EXPECT_FALSE(r.getType(type, sub));  // no field information yet

  str255 typeText("x", kCsetNative), valueText("x", kCsetNative);
  locptype loc = at(&lib1);
  r.getDisplayText(loc, typeText, valueText);
  EXPECT_TRUE(typeText.empty());
  str255 expected;
  rstr(20053, expected);
  EXPECT_FALSE(expected.empty());
  EXPECT_EQ(text(valueText), text(expected));

  EXPECT_TRUE(r.isvalid());
  r.loc.app = nullptr;
  EXPECT_FALSE(r.isvalid());
}

// A data manager client that holds record definitions of variables: the
// running method's locals of class 7 of lib1, and the class and instance
// variables of one class of lib1 (handed over by the library for the
// search to delete).
class vardefs : public dmcservice {
 public:
  tqappfile* lib = nullptr;
  int32_t varclass = 7;
  int handed = 0;
  std::unique_ptr<rdeftype> locals;

  static rdeftype* make(std::initializer_list<const char*> names) {
    short err = 0;
    auto* def = new rdeftype(err);
    short n = 1;
    for (const char* name : names) def->setname(n++, str255(name, kCsetNative));
    return def;
  }
  bool dmcGetffmt(const locptype& loc, int32_t fn, rdeftype*& rdef) override {
    rdef = fn == kFnLocalVar && loc.app == lib && loc.cls == 7 + locptype::kClassBase ? locals.get() : nullptr;
    return rdef != nullptr;
  }
  bool dmrGetlibffmt(const locptype& loc, int32_t fn, short, short, rdeftype*& rdef, uchar& owned) override {
    rdef = nullptr;
    owned = 0;
    if ((fn == kFnClassVar || fn == kFnInstVar) && loc.app == lib && loc.cls == varclass + locptype::kClassBase) {
      rdef = make({"", "Total"});
      owned = 1;
      ++handed;
    }
    return rdef != nullptr;
  }
};

TEST_F(FieldRefTest, SetfromnameFindsAVariableOfAKindByName) {
  vardefs defs;
  defs.lib = &lib1;
  defs.locals.reset(vardefs::make({"qty", "cust"}));
  dmcservice* previous = setdmcservice(&defs);
  auto find = [&](const locptype& loc, int32_t fn, const char* name, fldfnxn& r) {
    return r.setfromname(loc, fn, str255(name, kCsetNative));
  };
  auto slot = [](int32_t cls) { return cls + locptype::kClassBase; };
  fldfnxn r;
  // A local of the running method; case is ignored unless the library
  // searches field names with regard to it.
  ASSERT_TRUE(find(at(&lib1, method1, slot(7)), 127, "CUST", r));
  EXPECT_EQ(r.fn, 127);
  EXPECT_EQ(r.xn, 2);
  EXPECT_EQ(r.loc.seqn, method1);
  EXPECT_EQ(r.loc.inherited, 0);
  lib1.setsenFieldSearch(1);
  fldfnxn untouched = ref(at(&lib2), 5, 6);
  EXPECT_FALSE(find(at(&lib1, method1, slot(7)), 127, "CUST", untouched));
  EXPECT_EQ(untouched.fn, 5) << "the reference is left as it was";
  EXPECT_EQ(untouched.xn, 6);
  EXPECT_TRUE(find(at(&lib1, method1, slot(7)), 127, "cust", r));
  lib1.setsenFieldSearch(0);
  EXPECT_FALSE(find(at(&lib2, method1, slot(7)), 127, "cust", r)) << "another library";
  EXPECT_FALSE(find(at(&lib1, method1, slot(7)), 127, "total", r)) << "not declared";

  // Class and instance variables come from the library's definition, which
  // the search deletes; they are found up the superclass chain, locals are
  // not.
  const int before = defs.handed;
  ASSERT_TRUE(find(at(&lib1, nullptr, slot(7)), 126, "total", r));
  EXPECT_EQ(r.xn, 2);
  EXPECT_EQ(r.loc.cls, 7 + locptype::kClassBase);
  EXPECT_EQ(defs.handed, before + 1);
  lib1.setsuperclass(5, 7);
  for (int32_t fn : {121, 126}) {
    ASSERT_TRUE(find(at(&lib1, nullptr, slot(5)), fn, "TOTAL", r)) << fn;
    EXPECT_EQ(r.fn, fn);
    EXPECT_EQ(r.xn, 2);
    EXPECT_EQ(r.loc.cls, 7 + locptype::kClassBase) << "found in the superclass";
    EXPECT_EQ(r.loc.inherited, 1);
  }
  EXPECT_FALSE(find(at(&lib1, method1, slot(5)), 127, "cust", r)) << "locals are not inherited";

  // At most nine superclasses up: classes 100 to 110 each have the next as
  // their superclass.
  for (int32_t c = 100; c < 110; ++c) lib1.setsuperclass(c, c + 1);
  defs.varclass = 109;
  EXPECT_TRUE(find(at(&lib1, nullptr, slot(100)), 126, "total", r)) << "nine up";
  defs.varclass = 110;
  EXPECT_FALSE(find(at(&lib1, nullptr, slot(100)), 126, "total", r)) << "ten up";
  setdmcservice(previous);
}

}  // namespace
