/*
 * Checks items, the links of a notation path, by building small chains by hand and asking them for
 * values, names and types. A chain is held by its lowest item: deleting that item also frees the
 * valid links above it, so most tests delete just the leaf. A request starts at the leaf and moves
 * up, collecting attribute numbers on the way, until an object item answers it. The objitem class
 * below stands for such an object and records the path that reached it. Later tests cover field
 * types turned into values and back, items that hold or refer to a value, and references stored
 * through variables.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data/finfotype.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/locptype.h"
#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "data/dmcparms.h"
#include "data/vartables.h"
#include "engine/calc/names.h"
#include "engine/method/instfmt.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attnums.h"
#include "engine/notation/tqifldval.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "engine/tqcseqn.h"
#include "library/appfile.h"

namespace {

// An empty location, for the calls that need one but whose result here does not depend on a class
// or method.
locptype noloc;
constexpr itemtype kPlainItem = tqitemref::kPlainItem;

// An object item that records the attribute paths it is asked and answers
// its name (attribute 1) itself.
class objitem : public tqitemref {
public:
  explicit objitem(std::string name, tqitemref *parent = nullptr,
                   itemtype kind = kAppfileItem)
      : tqitemref(kind, parent, 0, nullptr, nullptr), mName(std::move(name)) {}
  // Copies this one link without its parent; the base class dup builds a whole chain out of such
  // copies. The recorded requests are not copied, so a duplicate starts with an empty list.
  tqitemref *dup1(int32_t *ident) const override {
    auto *copy = new objitem(mName, nullptr, kind());
    if (ident)
      *ident = copy->ident();
    copyflags(copy);
    return copy;
  }
  // Answers every request with true. Paths without a special case come back as one number, a*10000
  // + b*100 + c, so (100, 5, 0) gives 1000500.
  bool value1(short a, short b, short c, valpasstype &vp,
              fldval &result) override {
    asked.push_back({a, b, c});
    caller = vp.item;
    if (a == 1 && b == 0) {
      str255 s;
      s.set(mName.c_str(), kCsetNative);
      result.setchar(s, 0);
    } else if (a == kAttIdent) {
      result.setlong(7);
    } else if (a == 17 && b == 9) {
      // The set-reference method: keep the parameter, answer true.
      vp.item->getparmval(1, vp, received);
      result.setbool(kBoolTrue, 0);
    } else {
      result.setlong(a * 10000 + b * 100 + c);
    }
    return true;
  }
  std::vector<std::vector<short>> asked;
  tqitemref *caller = nullptr;
  fldval received;

private:
  std::string mName;
};

// Converts through getchar, so numbers can be compared as text too.
std::string text(fldval &v) {
  str255 s;
  v.getchar(s, 0);
  return std::string(s.view());
}

// Filled in place: a copy of a value borrows the source's data.
void setchars(fldval &v, const char *p) {
  str255 s;
  s.set(p, kCsetNative);
  v.setchar(s, 0);
}

// --- chain ownership ---

TEST(ItemChain, SetparentFreesOnlyTheOldUpperChain) {
  auto *top = new tqitemref(kPlainItem, nullptr, 0);
  auto *mid = new tqitemref(kPlainItem, top, 3);
  auto *leaf = new tqitemref(kPlainItem, mid, 4);
  // Taken while the items are alive: isvaliditem needs the ident, and it cannot be read from a
  // freed item.
  const int32_t midid = mid->ident(), topid = top->ident();

  // The 1 asks for the old chain to be freed, but as the parent stays the same nothing may be
  // deleted.
  leaf->setparent(mid, 1); // the current parent: nothing changes
  EXPECT_TRUE(tqitemref::isvaliditem(mid, midid));
  EXPECT_TRUE(leaf->valparent());

  auto *other = new tqitemref(kPlainItem, nullptr, 8);
  leaf->setparent(other, 1); // frees mid and top (other is not among them)
  EXPECT_FALSE(tqitemref::isvaliditem(mid, midid));
  EXPECT_FALSE(tqitemref::isvaliditem(top, topid));
  EXPECT_EQ(leaf->parent(), other);
  EXPECT_TRUE(leaf->valparent());

  // Cutting without freeing hands the chain to the caller.
  leaf->setparent(nullptr, 0);
  EXPECT_FALSE(leaf->valparent());
  EXPECT_NE(tqitemref::liveident(other), 0);
  delete other;
  delete leaf;
}

TEST(ItemChain, SetparentStopsFreeingAtTheNewParent) {
  auto *top = new tqitemref(kPlainItem, nullptr, 0);
  auto *mid = new tqitemref(kPlainItem, top, 3);
  auto *leaf = new tqitemref(kPlainItem, mid, 4);
  const int32_t midid = mid->ident();
  // The freeing runs upward from the old parent and ends at top, because top is in use again as
  // the new parent.
  leaf->setparent(top, 1); // skips mid: mid goes, top stays
  EXPECT_FALSE(tqitemref::isvaliditem(mid, midid));
  EXPECT_TRUE(leaf->valparent());
  EXPECT_EQ(leaf->parent(), top);
  delete leaf;
  // Deleting leaf took top with it. liveident answers 0 for an address that no longer holds a live
  // item.
  EXPECT_EQ(tqitemref::liveident(top), 0);
}

TEST(ItemChain, DeleteStopsAtALinkWhoseParentWasReplaced) {
  auto *top = new tqitemref(kPlainItem, nullptr, 0);
  auto *leaf = new tqitemref(kPlainItem, top, 4);
  // Deleted directly, without telling leaf. leaf must notice by itself that its link is dead, and
  // validparent then answers null instead of the old address.
  delete top; // leaf's link is now invalid
  EXPECT_FALSE(leaf->valparent());
  EXPECT_EQ(leaf->validparent(), nullptr);
  delete leaf; // must not touch the freed parent (the sanitizer build checks)
}

TEST(ItemChain, DupCopiesUpToTheFirstInvalidLink) {
  auto *top = new objitem("lib");
  auto *mid = new tqitemref(kPlainItem, top, 3);
  auto *leaf = new tqitemref(kPlainItem, mid, 4);
  // Set so that the copy can be seen to carry the item's flags along with its attribute number.
  leaf->setimplied(1);
  int32_t id = 0;
  tqitemref *copy = leaf->dup(&id);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(id, copy->ident());
  EXPECT_EQ(copy->implied(), 1);
  ASSERT_TRUE(copy->valparent());
  EXPECT_EQ(copy->parent()->anum(), 3);
  ASSERT_TRUE(copy->parent()->valparent());
  EXPECT_EQ(copy->parent()->parent()->kind(), tqitemref::kAppfileItem);
  EXPECT_TRUE(copy->isequal(noloc, leaf));

  // Cut the original below the top: the copy then ends at mid.
  mid->setparent(nullptr, 1);
  tqitemref *cut = leaf->dup(nullptr);
  ASSERT_TRUE(cut->valparent());
  EXPECT_FALSE(cut->parent()->valparent());
  // The leaf and middle links match, but cut has two links and copy has three, so they are not
  // equal.
  EXPECT_FALSE(cut->isequal(noloc, copy));
  // Three independent chains, each freed through its lowest item.
  delete cut;
  delete copy;
  delete leaf;
}

// The table of accepted attributes belongs to the item and is not passed on by dup1: an item for
// attribute 62 has the full table, while its copy falls back to the common one.
TEST(ItemChain, BaseCopyCarriesTheCommonTable) {
  // An attribute item for a context attribute accepts any attribute.
  auto *ctx = new tqitemref(kPlainItem, nullptr, 62);
  ASSERT_EQ(ctx->attnumtable(), attnums::attnumall0);
  short wide = 0;
  // Looks for an attribute that is in the full table but not in the common one. Both tables are
  // read from index 1 and end at a 0.
  for (const short *t = attnums::attnumall0 + 1; *t && wide == 0; ++t) {
    bool common = false;
    for (const short *u = attnums::attnum0 + 1; *u; ++u)
      common = common || *u == *t;
    if (!common)
      wide = *t;
  }
  ASSERT_NE(wide, 0);
  tqitemref *made = ctx->makeattitem(noloc, wide, 1);
  ASSERT_NE(made, nullptr); // made owns ctx now
  EXPECT_EQ(made->anum(), wide);
  EXPECT_EQ(made->parent(), ctx);

  tqitemref *copy = ctx->dup1(nullptr);
  EXPECT_EQ(copy->attnumtable(), attnums::attnum0);
  // A refused attribute gives null and leaves copy with the caller, which is why it can be asked
  // again on the next line.
  EXPECT_EQ(copy->makeattitem(noloc, wide, 1), nullptr);
  tqitemref *common =
      copy->makeattitem(noloc, 1, 1); // a common attribute is still accepted
  ASSERT_NE(common, nullptr);
  // common owns copy by now, as made owns ctx, so these two deletes free four items.
  delete common;
  delete made;
  // Reference names take anything.
  auto *ref = new tqitemref(kPlainItem, nullptr, tqitemref::kAttParmref);
  tqitemref *any = ref->makeattitem(noloc, wide, 1);
  EXPECT_NE(any, nullptr);
  delete any;
}

TEST(ItemChain, FindparentBuiltinonlyAndNot) {
  auto *top = new objitem("lib");
  auto *b = new tqitemref(kPlainItem, top, tqitemref::kAttBuiltinonly);
  auto *leaf = new tqitemref(kPlainItem, b, 40);
  // The two numbers are a range of attributes, ends included. 26 to 26 finds the built-in-only
  // link, while 41 to 100 misses the leaf's own 40. The form with one argument searches by item
  // kind.
  EXPECT_EQ(leaf->findparent(26, 26), b);
  EXPECT_EQ(leaf->findparent(41, 100), nullptr);
  EXPECT_EQ(leaf->findparent(tqitemref::kAppfileItem), top);
  EXPECT_TRUE(leaf->builtinonly());
  EXPECT_FALSE(top->builtinonly());
  // The not operator is true for a chain made of plain items alone, so the object at the top makes
  // it false here.
  EXPECT_FALSE(!*leaf); // the chain holds an object item
  tqitemref* plain = b->dup1(nullptr);  // a chain of plain items only
  EXPECT_TRUE(!*plain);
  delete plain;
  delete leaf;
}

// --- attribute requests ---

TEST(ItemValue, PathShiftsUpThroughAttributeItems) {
  auto *obj = new objitem("lib");
  auto *x = new tqitemref(kPlainItem, obj, 100);
  uchar none = 0;
  valpasstype vp(nullptr, noloc, &none, 0);
  fldval r;

  // Request 5 starts at x, which puts its own 100 in front: (5, 0, 0) becomes (100, 5, 0), and
  // that is what the object sees.
  x->value(5, 0, 0, vp, r);
  ASSERT_EQ(obj->asked.size(), 1u);
  EXPECT_EQ(obj->asked[0], (std::vector<short>{100, 5, 0}));
  // The request keeps the item it started from, although the object answered it.
  EXPECT_EQ(vp.item, x);

  auto *y = new tqitemref(kPlainItem, x, 200);
  // One link more: 200 goes in front of 5, then 100 in front of both, which gives (100, 200, 5)
  // and fills the three places.
  y->value(5, 0, 0, vp, r);
  EXPECT_EQ(obj->asked.back(), (std::vector<short>{100, 200, 5}));

  // Three deep the path is full before the object: obj is not asked.
  auto *z = new tqitemref(kPlainItem, y, 300);
  const size_t before = obj->asked.size();
  z->value(5, 0, 0, vp, r);
  EXPECT_EQ(obj->asked.size(), before);

  // The built-in-only item passes the request without shifting.
  auto *obj2 = new objitem("lib2");
  auto *bi = new tqitemref(kPlainItem, obj2, tqitemref::kAttBuiltinonly);
  auto *w = new tqitemref(kPlainItem, bi, 100);
  w->value(5, 0, 0, vp, r);
  ASSERT_EQ(obj2->asked.size(), 1u);
  EXPECT_EQ(obj2->asked[0], (std::vector<short>{100, 5, 0}));
  // Two separate chains: w takes bi and obj2 with it, z takes y, x and obj.
  delete w;
  delete z;
}

TEST(ItemValue, CallRecordFormStopsAfterTheAttributeGroup) {
  auto *obj = new objitem("lib");
  auto *g = new tqitemref(kPlainItem, obj, tqitemref::kAttAttribs);
  auto *leaf = new tqitemref(kPlainItem, g, 100);
  fldval r;
  // This form passes location, type and parameters one by one instead of in a valpasstype. The
  // last argument 1 is what makes the walk stop after the attribute group; the other tests that
  // use this form pass 0.
  leaf->value(5, 0, 0, noloc, valpasstype::kAnyType, 0, nullptr, 0, r, 1);
  // 100 shifts in, then 27 is passed into obj's path ... and the walk stops
  // at obj, which answers (27, 100, 5).
  ASSERT_EQ(obj->asked.size(), 1u);
  EXPECT_EQ(obj->asked[0], (std::vector<short>{27, 100, 5}));
  delete leaf;
}

// --- names ---

// The separator and quote marker come from the localisation data.
class ItemName : public ::testing::Test {
protected:
  // Runs once before the first test of this group, because the names cannot be built until the
  // localisation data is loaded.
  static void SetUpTestSuite() { gxmachine().Start(); }
};

TEST_F(ItemName, CheckgoodnameQuotesWhatCannotStandUnquoted) {
  // A name may hold spaces inside but not at either end. Digits alone are fine, a digit followed
  // by letters is not, and a dot or hyphen would be read as part of the notation.
  struct {
    const char *name;
    bool good;
  } cases[] = {
      {"abc", true},   {"123", true},   {"a b", true},  {"x1#_?%$", true},
      {"$abc", false}, {"1abc", false}, {" ab", false}, {"ab ", false},
      {"a.b", false},  {"a-b", false},
  };
  for (const auto &c : cases) {
    fldval v;
    setchars(v, c.name);
    tqitemref::checkgoodname(v);
    const std::string expect =
        c.good ? std::string(c.name) : "//" + std::string(c.name) + "//";
    EXPECT_EQ(text(v), expect) << c.name;
  }
  // A name that holds the marker or ends where the closing one begins
  // takes the strict quote, so that its quote does not end early.
  for (const char *name : {"a//b", "a/", "/"}) {
    // With the plain quote "a/" would become //a///, where the closing marker seems to begin one
    // character early. The strict quote adds the character \x1F to both markers, so the end cannot
    // be mistaken.
    fldval v;
    setchars(v, name);
    tqitemref::checkgoodname(v);
    EXPECT_EQ(text(v), "//\x1F" + std::string(name) + "//\x1F") << name;
  }
}

TEST_F(ItemName, FullnameJoinsPartsAndLeavesOutHiddenItems) {
  // Three objects and one attribute in a single chain. "my class" may stand as it is, while "1st"
  // starts with a digit and has to be quoted.
  auto *top = new objitem("lib");
  auto *cls = new objitem("my class", top, tqitemref::kAppfmtItem);
  auto *field = new objitem("1st", cls, tqitemref::kAppfmtobjItem);
  auto *att = new tqitemref(kPlainItem, field, 1);
  // The expected attribute name is fetched from the same source the code uses, so the test does
  // not depend on its wording.
  str255 attname;
  tqitemref::getanumtext(1, attname);

  fldval t;
  att->fullname(noloc, t, 0, 0, 1);
  EXPECT_EQ(text(t), "lib.my class.//1st//." + std::string(attname.view()));

  cls->setimplied(1);
  att->fullname(noloc, t, 0, 0, 1);
  EXPECT_EQ(text(t), "lib.//1st//." + std::string(attname.view()));
  // The fourth argument 1 shows hidden items, so my class is back although it is still marked
  // implied.
  att->fullname(noloc, t, 0, 1, 1); // shown when asked
  EXPECT_EQ(text(t), "lib.my class.//1st//." + std::string(attname.view()));

  // The ident 7 comes from objitem's answer and is written without quotes, although a name check
  // is made for other items. The class is still hidden, hence lib.7.
  field->setbynumber(1); // shown by its ident, unchecked
  field->fullname(noloc, t, 0, 0, 1);
  EXPECT_EQ(text(t), "lib.7");

  // A hidden top is left out unless the text is cleared or hidden items shown.
  top->setimplied(1);
  // Top and class are both hidden and the last argument 0 keeps the text already there, so nothing
  // is added to x.
  fldval keep;
  setchars(keep, "x");
  cls->fullname(noloc, keep, 0, 0, 0);
  EXPECT_EQ(text(keep), "x");
  delete att;
}

// --- field-type attributes ---

TEST(FieldType, ValuesRoundTripThroughTheAttributes) {
  struct {
    ffttype type;
    short sub;
    int32_t len;
  } cases[] = {{kCharacter, 1, 30}, {kNumber, 2, 0}, {kInteger, 0, 0},
               {kList, 4, 0},       {kDate, 28, 0},  {kBinary, 0, 500},
               {kBoolean, 0, 0}};
  for (const auto &c : cases) {
    finfotype info;
    // Starts from a character field of length 10, so a type, subtype or length that is not carried
    // over shows as a wrong value.
    info.type = kCharacter;
    info.subtype = 0;
    info.length = 10;
    str255 cn;
    // Type (4) goes first, then subtype (5) and length (6): a change of type brings its own
    // defaults, which would overwrite values set before it.
    for (short att : {short(4), short(5), short(6)}) {
      fldval v;
      tqitemref::finfotofval(att, c.type, c.sub, c.len, v);
      tqitemref::fvaltofinfo(att, v, info, cn, nullptr);
    }
    EXPECT_EQ(info.type, c.type) << c.type;
    // Subtypes of lists and booleans are left out of the comparison, and length is compared for
    // the two types that carry one, character and binary.
    if (c.type != kList && c.type != kBoolean) {
      EXPECT_EQ(info.subtype, c.sub) << c.type;
    }
    if (c.type == kCharacter || c.type == kBinary) {
      EXPECT_EQ(info.length, c.len) << c.type;
    }
  }
  fldval v;
  // A list with subtype 4 answers 529 as its type number; the next test turns 529 back into kList
  // with subtype 4.
  tqitemref::finfotofval(4, kList, 4, 0, v);
  EXPECT_EQ(v.getlong(30, 49, nullptr) == 529 || v.getlong(nullptr) == 529,
            true);
  tqitemref::finfotofval(6, kDate, 1000, 0, v);
  EXPECT_EQ(v.getlong(nullptr), 0);
  // An attribute that is none of the field-type ones answers 0 instead of failing.
  tqitemref::finfotofval(77, kDate, 4, 0, v);
  EXPECT_EQ(v.getlong(nullptr), 0);
}

// A new type replaces subtype and length with that type's defaults, while setting the type a field
// already has keeps them.
TEST(FieldType, TypeChangesBringDefaults) {
  str255 cn;
  finfotype info;
  fldval v;

  info.type = kList;
  info.subtype = 1;
  info.length = 9;
  // 529 names a list together with its subtype, so the subtype goes from 1 to 4. The type itself
  // is still a list, so the length stays 9.
  v.setlong(529);
  EXPECT_TRUE(tqitemref::fvaltofinfo(630, v, info, cn, nullptr));
  EXPECT_EQ(info.type, kList);
  EXPECT_EQ(info.subtype, 4);
  EXPECT_EQ(info.length, 9);

  info.type = kCharacter;
  info.subtype = 1;
  info.length = 0;
  // Character set to character again: subtype 1 and length 0 must survive, although a fresh
  // character field would get other values.
  v.setlong(kCharacter);
  EXPECT_TRUE(tqitemref::fvaltofinfo(4, v, info, cn, nullptr));
  EXPECT_EQ(info.subtype, 1);
  EXPECT_EQ(info.length, 0);

  info.type = kNumber;
  info.subtype = 24;
  info.length = 0;
  // v still holds kCharacter from the step before. Here the type really changes, so subtype 24 is
  // reset to 0 and the length becomes 100000000.
  EXPECT_TRUE(tqitemref::fvaltofinfo(441, v, info, cn, nullptr));
  EXPECT_EQ(info.type, kCharacter);
  EXPECT_EQ(info.subtype, 0);
  EXPECT_EQ(info.length, 100000000);

  // Numbers that are no data type leave the type alone.
  for (int32_t bad : {0, -3, 99, 529 + 1, 100000}) {
    // The call answers false for these numbers and must not leave a half-made change, so both type
    // and subtype are compared with the copy.
    finfotype before = info;
    v.setlong(bad);
    EXPECT_FALSE(tqitemref::fvaltofinfo(4, v, info, cn, nullptr)) << bad;
    EXPECT_EQ(info.type, before.type);
    EXPECT_EQ(info.subtype, before.subtype);
  }
  EXPECT_FALSE(tqitemref::fvaltofinfo(7, v, info, cn, nullptr));
}

TEST(FieldType, DateSubtypeAndLength) {
  str255 cn;
  finfotype info;
  info.type = kDate;
  fldval v;
  // Numbers from 1000 on are mapped, so 1000 becomes 4 and 1005 becomes 44; small ones such as 7
  // are taken as they are. What cannot be used, like 1031, -1 or 256, becomes 0 and is still
  // accepted.
  struct {
    int32_t n;
    short sub;
  } subs[] = {{1005, 44}, {1031, 0}, {1000, 4}, {-1, 0}, {7, 7}, {256, 0}};
  for (const auto &c : subs) {
    v.setlong(c.n);
    // 99 is not an expected result in the table, so a subtype that was never written would be
    // noticed.
    info.subtype = 99;
    EXPECT_TRUE(tqitemref::fvaltofinfo(5, v, info, cn, nullptr));
    EXPECT_EQ(info.subtype, c.sub) << c.n;
  }
  // A date has no length of its own, so setting one picks a subtype: 3 turns subtype 4 into 28,
  // and 0 turns it back into 4.
  v.setlong(3);
  info.subtype = 4;
  EXPECT_TRUE(tqitemref::fvaltofinfo(6, v, info, cn, nullptr));
  EXPECT_EQ(info.subtype, 28);
  v.setlong(0);
  EXPECT_TRUE(tqitemref::fvaltofinfo(632, v, info, cn, nullptr));
  EXPECT_EQ(info.subtype, 4);

  // Character lengths outside the type's range are refused silently.
  info.type = kCharacter;
  info.length = 10;
  v.setlong(-5);
  // The result is not checked, as what matters is that the old length 10 stays.
  tqitemref::fvaltofinfo(6, v, info, cn, nullptr);
  EXPECT_EQ(info.length, 10);
}

TEST(FieldType, ListSubtypeNamesAClassOrNone) {
  str255 cn;
  cn.set("old", kCsetNative);
  finfotype info;
  info.type = kList;
  info.subtype = 1;
  fldval v;
  setchars(v, "some window");
  // Without a library the name cannot be found, so the call fails. The old class name is cleared
  // even then, while the subtype stays as it was.
  EXPECT_FALSE(tqitemref::fvaltofinfo(600, v, info, cn, nullptr));
  EXPECT_TRUE(cn.empty());
  EXPECT_EQ(info.subtype, 1);
  // Filled in again, because the failed call emptied it and the next check would otherwise prove
  // nothing. A number is accepted and means no class.
  cn.set("old", kCsetNative);
  v.setlong(3);
  EXPECT_TRUE(tqitemref::fvaltofinfo(600, v, info, cn, nullptr));
  EXPECT_TRUE(cn.empty());
}

TEST(FieldType, ClassNamesMustNameAClassOfTheRightKind) {
  // Lists and rows are defined from schema, query and table classes,
  // objects from object classes of the library.
  tqappfile lib;
  const struct {
    int32_t cls;
    short type;
    const char *name;
  } classes[] = {{1, kClassTypeSchema, "people"},  {2, kClassTypeQuery, "recent"},
                 {3, kClassTypeTable, "rows"},     {4, kClassTypeObject, "widget"},
                 {5, kClassTypeCode, "utility"},   {6, kClassTypeTask, "startup"}};
  for (const auto &c : classes)
    ASSERT_EQ(instfmt::newclass(&lib, c.cls, c.type, str255(c.name, kCsetNative)), 0);
  const struct {
    ffttype type;
    const char *name;
    bool accepted;
  } cases[] = {
      {kList, "people", true},   {kList, "RECENT", true},  {kRow, "rows", true},
      {kList, "widget", false},  {kRow, "utility", false}, {kList, "nosuch", false},
      {kList, "lib.people", false},
      {kObject, "widget", true}, {kObject, "Widget", true}, {kObject, "people", false},
      {kObject, "startup", false}, {kObject, "", true},
  };
  for (const auto &c : cases) {
    finfotype info;
    info.type = c.type;
    info.subtype = 1;
    // Starts as "old", so that a refusal can be seen to clear the name.
    str255 cn("old", kCsetNative);
    fldval v;
    setchars(v, c.name);
    EXPECT_EQ(tqitemref::fvaltofinfo(600, v, info, cn, &lib), c.accepted) << c.name;
    EXPECT_EQ(std::string(cn.view()), c.accepted ? c.name : "") << c.name;
    EXPECT_EQ(info.subtype, 1) << "the subtype does not change";
    EXPECT_EQ(info.type, c.type);
  }
  // Without a library no class is found; a number means no class for a
  // list, and is no class name for an object.
  finfotype info;
  info.type = kList;
  str255 cn;
  fldval v;
  setchars(v, "people");
  // Attribute 5 treats the value of a list or object as a class name in the same way as 600 does.
  EXPECT_FALSE(tqitemref::fvaltofinfo(5, v, info, cn, nullptr));
  v.setlong(3);
  EXPECT_TRUE(tqitemref::fvaltofinfo(5, v, info, cn, &lib));
  info.type = kObject;
  EXPECT_FALSE(tqitemref::fvaltofinfo(5, v, info, cn, &lib));
  // Releases the classes created above while lib still exists.
  instfmt::closeapp(&lib);
}

// --- value items ---

TEST(ValueItem, NullValuesCompareByType) {
  // Two nulls of the same type are equal. Null differs from empty even when the type is the same,
  // and nulls of two types differ, as does an item that holds no value at all.
  fldval a, b, c;
  a.setnull(kNumber, 0);
  b.setnull(kNumber, 0);
  c.setempty(kNumber, 0);
  auto *ia = tqiFldval::make(a);
  auto *ib = tqiFldval::make(b);
  auto *ic = tqiFldval::make(c);
  EXPECT_TRUE(ia->isequal(noloc, ib));
  EXPECT_FALSE(ia->isequal(noloc, ic));
  fldval d;
  d.setnull(kCharacter, 0);
  auto *id = tqiFldval::make(d);
  EXPECT_FALSE(ia->isequal(noloc, id));
  auto *plain = new tqitemref;
  EXPECT_FALSE(ia->isequal(noloc, plain));
  fldval n1, n2;
  n1.setlong(5);
  n2.setlong(5);
  auto *i1 = tqiFldval::make(n1);
  auto *i2 = tqiFldval::make(n2);
  // Two separate items with separate values: equality goes by the content, not by the address.
  EXPECT_TRUE(i1->isequal(noloc, i2));
  for (tqitemref *p : std::vector<tqitemref *>{ia, ib, ic, id, plain, i1, i2})
    delete p;
}

TEST(ValueItem, ReferringItemsAndMakemine) {
  fldval outside;
  setchars(outside, "first");
  // make takes the address of a pointer to the value here, which gives an item that refers to
  // outside. Given the value itself, as in the other tests, it makes one that holds its own.
  fldval *place = &outside;

  auto *keep = tqiFldval::make(&place, 0);
  keep->makemine(); // without copy-on-get it keeps referring
  EXPECT_TRUE(keep->refers());

  // The 1 turns on copy-on-get, which is what lets makemine below detach the item.
  auto *own = tqiFldval::make(&place, 1);
  tqitemref *copy = own->dup1(nullptr);
  auto *copyitem = dynamic_cast<tqiFldval *>(copy);
  ASSERT_NE(copyitem, nullptr);
  EXPECT_TRUE(copyitem->refers());
  EXPECT_EQ(copyitem->valueptr(), &outside);

  // own takes its private copy while outside still says first, so the later change does not reach
  // it. keep and the duplicate go on reading outside and see second.
  own->makemine();
  EXPECT_FALSE(own->refers());
  str255 second;
  second.set("second", kCsetNative);
  outside.setchar(second, 0);
  fldval got;
  own->getvalue(got, 0);
  EXPECT_EQ(text(got), "first");
  keep->getvalue(got, 0);
  EXPECT_EQ(text(got), "second");
  // The second argument differs from the calls above. Even so, the value must not be moved out of
  // outside, as the item merely refers to it; the check two lines below proves that.
  copyitem->getvalue(got, 1);
  EXPECT_EQ(text(got), "second");
  EXPECT_EQ(text(outside), "second"); // never taken away from its owner
  delete keep;
  delete own;
  delete copy;
}

TEST(ValueItem, AssignmentChangesTheReferredValue) {
  fldval outside;
  outside.setlong(1);
  fldval *place = &outside;
  auto *item = tqiFldval::make(&place, 1);
  fldval nv;
  setchars(nv, "new text");
  // The parameters travel as an array of value pointers behind a uchar pointer, with -1 where the
  // calls without parameters pass 0.
  fldval *parms[1] = {&nv};
  fldval r;
  // Attribute 9 assigns. The variable behind the item is written, its type changes from a number
  // to text, and the answer is 1 for success.
  item->value(9, 0, 0, noloc, valpasstype::kAnyType, 0,
              reinterpret_cast<uchar *>(parms), -1, r, 0);
  EXPECT_EQ(text(outside), "new text");
  EXPECT_EQ(r.getlong(nullptr), 1);
  // The value (attribute 0) and the type attributes of the value.
  item->value(0, 0, 0, noloc, valpasstype::kAnyType, 0, nullptr, 0, r, 0);
  EXPECT_EQ(text(r), "new text");
  item->value(6, 0, 0, noloc, valpasstype::kAnyType, 0, nullptr, 0, r, 0);
  EXPECT_EQ(r.getlong(nullptr), 100000000);
  delete item;
  nv.setlong(0);
}

TEST(ValueItem, NameIsTheGivenOneUnquoted) {
  fldval v;
  v.setlong(3);
  auto *item = tqiFldval::make(v);
  fldval n;
  item->name(noloc, n, 1, 0);
  str255 res;
  // An item without a given name answers a resource string, so the expected text is read from the
  // resources as well.
  rstr(25131, res, kCsetNative);
  EXPECT_EQ(text(n), std::string(res.view()));

  str255 given;
  given.set("a.b", kCsetNative);
  finfotype info;
  info.type = kInteger;
  info.subtype = 0;
  // a.b holds a dot and would be quoted by checkgoodname, but a value item answers its given name
  // as it is.
  item->setNameAndType(given, info);
  item->name(noloc, n, 1, 0);
  EXPECT_EQ(text(n), "a.b");
  fldval t;
  // The type attribute follows the info just set. It is decoded into back, which starts as
  // kCharacter, so kInteger must come from the item.
  item->value(4, 0, 0, noloc, valpasstype::kAnyType, 0, nullptr, 0, t, 0);
  finfotype back;
  back.type = kCharacter;
  str255 cn;
  EXPECT_TRUE(tqitemref::fvaltofinfo(4, t, back, cn, nullptr));
  EXPECT_EQ(back.type, kInteger);

  // A duplicate carries the name.
  tqitemref *copy = item->dup1(nullptr);
  copy->name(noloc, n, 1, 0);
  EXPECT_EQ(text(n), "a.b");
  delete copy;
  delete item;
}

TEST(ValueItem, MakefldvalHoldsAPrivateCopy) {
  fldval v;
  setchars(v, "held");
  tqitemref *item = tqitemref::makefldval(v);
  EXPECT_EQ(item->attnumtable(), attnums::attnumall0);
  str255 changed;
  changed.set("changed", kCsetNative);
  // v is overwritten after the item was made. If the item borrowed v's data, the old text would be
  // gone.
  v.setchar(changed, 0);
  fldval got;
  dynamic_cast<tqiFldval *>(item)->getvalue(got, 0);
  EXPECT_EQ(text(got), "held");
  EXPECT_EQ(item->kind(), tqitemref::kValueItem);
  delete item;
}

TEST(ValueItem, ValuetypeAsksTheTypeAttributes) {
  fldval v;
  // The value is made with two decimals, which come back as subtype 2. valuetype fills info by
  // asking the item's type attributes, the same ones tested above.
  v.setnum(2.5, 2);
  tqitemref *item = tqitemref::makefldval(v);
  finfotype info;
  item->valuetype(noloc, info, 0);
  EXPECT_EQ(info.type, kNumber);
  EXPECT_EQ(info.subtype, 2);
  EXPECT_EQ(info.length, 0);
  delete item;
}

TEST(ItemValue, SetreferenceWrapsAValueAndAsksTheTarget) {
  auto *obj = new objitem("target");
  fldfnxn target;
  // The target is an item reference and not a variable, so setreference has to ask the object
  // itself, with path (17, 9, 0).
  target.set(noloc, obj, 1, 0);
  ASSERT_TRUE(target.irefset());
  fldval number;
  number.setlong(12);
  // number changes on the way: a reference needs an item to point at, so the 12 is wrapped in a
  // new value item and number becomes the reference to it.
  EXPECT_TRUE(tqitemref::setreference(noloc, target, number));
  ASSERT_EQ(obj->asked.size(), 1u);
  EXPECT_EQ(obj->asked[0], (std::vector<short>{17, 9, 0}));
  // The value became a reference to a new value item holding the number.
  ASSERT_EQ(number.gettype(), kItemref);
  auto *wrapped = dynamic_cast<tqiFldval *>(number.getliveitem());
  ASSERT_NE(wrapped, nullptr);
  fldval held;
  wrapped->getvalue(held, 0);
  EXPECT_EQ(held.getlong(nullptr), 12);
  EXPECT_EQ(obj->received.gettype(), kItemref);
}

// A plain target: the reference goes through field-reference variables (a
// method's parameters) to the item-reference variable at the end of the
// chain; a variable of another type takes none.
TEST(ItemValue, SetreferenceThroughReferenceVariables) {
  // Looking up variables goes through these two services, so both are installed for this test and
  // the previous ones are kept for the end.
  clientservice *previous = setclientservice(namesclientservice());
  dmcservice *previousdmc = setdmcservice(namesdmcservice());
  {
    // Declared inside the block so that the library and the values go away while the two services
    // are still installed.
    tqappfile lib;
    ASSERT_EQ(instfmt::newclass(&lib, 3, kClassTypeCode, str255("refs", kCsetNative)), 0);
    locptype cloc;
    cloc.app = &lib;
    cloc.cls = 3 + locptype::kClassBase;
    // Stands for a running method, to which local variables belong. mloc points at it, while cloc
    // names the class alone.
    tqcSeqn run;
    locptype mloc = cloc;
    mloc.seqn = &run;
    mloc.flags = 1;
    // Adds a variable and then finds it by name, which gives the reference the calls below need.
    // Only local variables (127) need a location with a running method, so they are added with
    // mloc.
    auto addvar = [](const locptype &at, int32_t scope, const char *name, ffttype type) {
      str255 n(name, kCsetNative);
      finfotype info;
      info.type = type;
      short fieldno = 0;
      uchar renamed = 0;
      EXPECT_EQ(tqclientnames::addlocvar(at, scope, 0, scope == 127 ? 1 : 0, n, info, fieldno, renamed), 0)
          << name;
      fldfnxn r;
      EXPECT_TRUE(tqclientnames::findname(at, n, r, 0)) << name;
      return r;
    };
    fldfnxn item = addvar(cloc, 121, "item", kItemref);
    fldfnxn plain = addvar(cloc, 121, "plain", kNumber);
    fldfnxn via1 = addvar(mloc, 127, "via1", kFieldreference);
    fldfnxn via2 = addvar(mloc, 127, "via2", kFieldreference);
    // Builds the chain via2 to via1 to item, two steps long, so following a single link would end
    // at via1 and not at the variable.
    ASSERT_TRUE(dmcPutchain(via1, item));
    ASSERT_TRUE(dmcPutchain(via2, via1));

    fldval number;
    number.setlong(12);
    EXPECT_TRUE(tqitemref::setreference(mloc, via2, number));
    fldval *stored = nullptr;
    // Reads item directly, without the chain, to show that the reference arrived in the last
    // variable and that its item holds the 12.
    ASSERT_TRUE(dmcGetfvalp(item, stored));
    ASSERT_EQ(stored->gettype(), kItemref);
    auto *held = dynamic_cast<tqiFldval *>(stored->getliveitem());
    ASSERT_NE(held, nullptr);
    fldval inside;
    held->getvalue(inside, 0);
    EXPECT_EQ(inside.getlong(nullptr), 12);

    fldval other;
    other.setlong(5);
    // plain is a number variable, so it cannot take an item reference and the call answers false.
    EXPECT_FALSE(tqitemref::setreference(cloc, plain, other));
    // Ends the local variables of run before run itself goes out of scope, then clears the
    // variable tables so nothing is left for later tests.
    vtEndmethod(&run);
    vtReset();
  }
  setdmcservice(previousdmc);
  setclientservice(previous);
}

} // namespace
