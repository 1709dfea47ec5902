/*
 * Checks how requests for attributes are answered, first by the free functions of attgroup and
 * then by the item base tqitemref. The attgroup tests run tables of numbers against expected
 * answers. The item tests share the fixture AttItem, whose ask wraps parameter pointers in a call
 * record, clears the result and calls value. Members of a group are reached by a chain of
 * requests: 42 gives the first, 47 the one after the member passed as parameter, and a null item
 * reference ends the walk. The class testgroup answers those two requests itself, so that makelist
 * and sendall have known members to go through.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/qrtime.h"
#include "core/data/finfotype.h"
#include "core/data/qlist.h"
#include "core/iface/locptype.h"
#include "engine/notation/tqitemref.h"
#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/notation/attnums.h"
#include "engine/notation/group1.h"
#include "engine/notation/valpass.h"

namespace {

// Goes through the program's own name lookup, so expected texts follow the resources; a number
// without text gives an empty string.
std::string anumname(short n) {
  str255 s;
  attnums::getanumtext(n, s);
  return std::string(s.view());
}

// The last nonzero number of a path lands in f and the two before it in e and g. So (0, 7, 0, 0)
// gives f = 7 alone, and (3, 1, 2, 4) keeps 1, 2, 4 and drops the 3. A number in the first place
// only, as in (5, 0, 0, 0), is no path and gives false.
TEST(AttGroup, PathNormalisation) {
  attgroup::anumpath p;
  EXPECT_FALSE(attgroup::normalise(5, 0, 0, 0, p));
  ASSERT_TRUE(attgroup::normalise(0, 7, 0, 0, p));
  EXPECT_EQ(p.g, 0);
  EXPECT_EQ(p.e, 0);
  EXPECT_EQ(p.f, 7);
  ASSERT_TRUE(attgroup::normalise(151, 44, 7, 0, p));
  EXPECT_EQ(p.g, 151);
  EXPECT_EQ(p.e, 44);
  EXPECT_EQ(p.f, 7);
  ASSERT_TRUE(attgroup::normalise(3, 1, 2, 4, p));
  EXPECT_EQ(p.g, 1);
  EXPECT_EQ(p.e, 2);
  EXPECT_EQ(p.f, 4);
}

// The group can change the answer for the same number: 50 takes 1 to 999 parameters on its own but
// none under 956, while 51 under 956 takes 1 to 999. Numbers that take no parameters, and a
// negative one, must give 0 for both bounds.
TEST(AttGroup, ParameterCountsOfMethods) {
  const struct {
    short e, g, least, greatest;
  } cases[] = {{50, 0, 1, 999},  {50, 956, 0, 0},  {51, 956, 1, 999}, {15, 0, 1, 1},    {17, 0, 0, 1},
               {55, 0, 2, 2},    {171, 0, 3, 3},   {172, 0, 3, 4},    {982, 0, 1, 6},   {610, 0, 1, 9},
               {1168, 0, 1, 999}, {824, 0, 1, 2},  {827, 0, 1, 3},    {1, 0, 0, 0},     {1178, 0, 0, 0},
               {-3, 0, 0, 0},    {44, 0, 0, 999},  {245, 0, 3, 5}};
  for (const auto& c : cases) {
    EXPECT_EQ(attgroup::leastparms(c.e, c.g), c.least) << c.e << " under " << c.g;
    EXPECT_EQ(attgroup::greatestparms(c.e, c.g), c.greatest) << c.e << " under " << c.g;
  }
}

// The table includes the edges 0, which has type 126, and -1, which is an integer like 53. For
// item references the subtype tells the answers apart, and 0 is used where 44, 70 and 1010 name no
// particular one.
TEST(AttGroup, TypesOfAttributeValues) {
  const struct {
    short e;
    short type, subtype;
    int32_t length;
  } cases[] = {{0, 126, 0, 0},          {1, kCharacter, 0, 255},  {2, kCharacter, 0, 100000000},
               {3, kCharacter, 0, 100000000}, {18, kItemref, 19, 0}, {20, kItemref, 11, 0},
               {21, kItemref, 9, 0},    {22, kItemref, 30, 0},    {23, kItemref, 24, 0},
               {28, kItemref, 52, 0},   {44, kItemref, 0, 0},     {70, kItemref, 0, 0},
               {1010, kItemref, 0, 0},  {50, kList, 0, 0},        {53, kInteger, 0, 0},
               {1179, kInteger, 0, 0},  {-1, kInteger, 0, 0}};
  for (const auto& c : cases) {
    const attgroup::anumfinfo info = attgroup::valueinfo(c.e);
    EXPECT_EQ(info.type, c.type) << c.e;
    EXPECT_EQ(info.subtype, c.subtype) << c.e;
    EXPECT_EQ(info.length, c.length) << c.e;
  }
}

TEST(AttGroup, AddMethodParameterCounts) {
  // The low byte holds the least count and the high byte the greatest, so this word means 2 to 3
  // parameters. Operations 45 and 46 take one more than 44, which makes 3 to 4. A high byte of 0
  // repeats the least count, as 1 gives 1 and 1. A byte of 127 stands for 999, so 127 with
  // operation 45 gives 1000 and 1000.
  const short word = 2 | (3 << 8);
  const struct {
    short counts, op, least, greatest;
  } cases[] = {{word, 44, 2, 3}, {word, 45, 3, 4},  {word, 46, 3, 4}, {127, 44, 999, 999},
               {127, 45, 1000, 1000}, {127, 46, 1000, 1000}, {0, 44, 0, 0}, {1, 55, 1, 1},
               {static_cast<short>(1 | (127 << 8)), 44, 1, 999}};
  for (const auto& c : cases) {
    short least = -1, greatest = -1;
    attgroup::addparmcounts(c.counts, c.op, least, greatest);
    EXPECT_EQ(least, c.least) << c.counts << " op " << c.op;
    EXPECT_EQ(greatest, c.greatest) << c.counts << " op " << c.op;
  }
}

// The two lists hold neighbours on purpose: 15 and 16, 39 and 40, 49 and 50, 829 and 830 fall on
// different sides, so a range that is one too wide or too narrow shows up.
TEST(AttGroup, DoneAndRefusedByNumber) {
  for (short e : {16, 17, 24, 25, 31, 40, 45, 49, 830}) EXPECT_TRUE(attgroup::refusedbynumber(e)) << e;
  for (short e : {1, 9, 15, 39, 50, 53, 54, 829}) EXPECT_FALSE(attgroup::refusedbynumber(e)) << e;
}

// Three things decide: the operation (45 and 46 derive, 44 does not), the group (624 does not) and
// the description number (2013, 2014, 2020 and 2023 do not, 2024 does).
TEST(AttGroup, AddAtPositionDescriptions) {
  EXPECT_TRUE(attgroup::derivesadddesc(151, 45, 2001));
  EXPECT_FALSE(attgroup::derivesadddesc(624, 45, 2001));
  EXPECT_FALSE(attgroup::derivesadddesc(151, 44, 2001));
  for (short d : {2013, 2014, 2020, 2023}) EXPECT_FALSE(attgroup::derivesadddesc(151, 46, d)) << d;
  EXPECT_TRUE(attgroup::derivesadddesc(151, 46, 2024));

  str255 position;
  rstr(25999, position, kCsetNative);
  // With an empty position text the expected strings below would hold nothing to tell an inserted
  // position from a missing one.
  ASSERT_FALSE(position.empty());
  const std::string pos(position.view());
  const std::string add = anumname(44);
  const std::string before = anumname(45);
  // The separator is taken from fsch, not written out, because the derived text uses whatever
  // separator the program has set.
  const std::string sep(1, static_cast<char>(fsch));
  // Outer spaces are trimmed, the name of 44 becomes that of 45 only where "(" follows it
  // directly, and the position goes in right after "(". The separator is added only when the
  // parentheses already hold something: "()" becomes the position alone. A ")" before the "(" is
  // not a parameter list, and a longer name such as the one ending in x keeps its spelling but
  // still gets the position.
  const struct {
    std::string in, want;
  } cases[] = {
      {"  " + add + "(name) adds one  ", before + "(" + pos + sep + "name) adds one"},
      {add + "() adds", before + "(" + pos + ") adds"},
      {"adds (a) member", "adds (" + pos + sep + "a) member"},
      {"no parentheses ", "no parentheses"},
      {") then (", ") then ("},
      {add + "x(a)", add + "x(" + pos + sep + "a)"},
  };
  for (const auto& c : cases) {
    str255 text;
    text.set(c.in.c_str(), kCsetNative);
    // The text is rewritten in place, so each case needs a fresh str255.
    attgroup::deriveadddesc(text, 45);
    EXPECT_EQ(std::string(text.view()), c.want) << c.in;
  }
}

// --- the item base's answers ---

class AttItem : public ::testing::Test {
 protected:
  // Answers the request (a, b, c) of item with the given parameter values
  // (into result, which owns what the answer owns).
  void ask(fldval& result, tqitemref* item, short a, short b, short c, std::vector<fldval*> parms = {}) {
    // A negative length says that the parameters are an array of fldval pointers and gives their
    // number, so two parameters pass -2; none pass a null pointer and 0. The array is the by-value
    // argument of ask and lives until value has returned, while the values pointed to stay the
    // caller's.
    valpasstype vp(item, loc, parms.empty() ? nullptr : reinterpret_cast<uchar*>(parms.data()),
                   parms.empty() ? 0 : -static_cast<int32_t>(parms.size()));
    // Tests use one result for many requests; clearing it keeps an earlier answer from passing as
    // the answer to a request that sets nothing.
    result = qnil;
    item->value(a, b, c, vp, result);
  }
  static std::string text(fldval& v) {
    str255 s;
    v.getchar(s, 0);
    return std::string(s.view());
  }
  locptype loc;
};

TEST_F(AttItem, PlainRequestsOfTheBase) {
  tqitemref obj;
  fldval r;
  ask(r, &obj, 0, 0, 0);
  // A null answer still carries a type: character with subtype 255, not an untyped empty value.
  EXPECT_TRUE(r.isnull());
  EXPECT_EQ(r.gettype(), kCharacter);
  EXPECT_EQ(r.getsubtype(), 255);

  // Attribute 1 of attribute 796 is that attribute's name.
  tqitemref* valueatt = new tqitemref(tqitemref::kPlainItem, obj.dup(nullptr), 796);
  ask(r, valueatt, 1, 0, 0);
  EXPECT_EQ(text(r), "$value");
  delete valueatt;

  // A last number of 7 asks for the least parameter count and 8 for the greatest. So (50, 7) gives
  // 1 and (50, 8) gives 999, while (956, 50, 7) and (956, 50, 8) both give 0, the same answers as
  // leastparms and greatestparms give for 50 under 956.
  const struct {
    short a, b, c;
    int32_t want;
  } numbers[] = {{26, 0, 0, 1},   {16, 0, 0, 0},   {50, 7, 0, 1},   {50, 8, 0, 999}, {956, 50, 7, 0},
                 {956, 50, 8, 0}, {44, 11, 0, 0},  {1, 11, 0, 1},   {9, 11, 0, 0},   {1, 7, 0, 0},
                 // Groups a path may leave out: the libraries and the local
                 // variables always, a class group only while a class name
                 // is looked up, an ordinary attribute never.
                 {68, 12, 0, 1},  {491, 12, 0, 1}, {109, 12, 0, 0}, {1, 12, 0, 0}};
  for (const auto& c : numbers) {
    ask(r, &obj, c.a, c.b, c.c);
    EXPECT_EQ(r.getlong(), c.want) << c.a << "," << c.b << "," << c.c;
  }
  for (short unknown : {55, 56, 690, 999}) {
    ask(r, &obj, unknown, 0, 0);
    EXPECT_TRUE(r.isnull()) << unknown;
    EXPECT_EQ(r.gettype(), kCharacter) << unknown;
  }
  // Unlike the unknown numbers above, these are answered with a null of type item reference, so a
  // caller that expects an item still gets the right type.
  for (short none : {24, 40, 830}) {
    ask(r, &obj, none, 0, 0);
    EXPECT_EQ(r.gettype(), kItemref) << none;
    EXPECT_EQ(r.getliveitem(), nullptr) << none;
  }
  // The data file of a path that names none is the thread's current one,
  // an item for no file while none is open.
  ask(r, &obj, 22, 0, 0);
  ASSERT_NE(r.getliveitem(), nullptr);
  EXPECT_EQ(r.getliveitem()->kind(), tqitemref::kDatafileItem);
}

TEST_F(AttItem, ContainersAreAskedOfTheParentOrACopy) {
  // No ancestor answers the container attributes: a null reference, and the
  // call record still names the item it was made for.
  tqitemref* obj = new tqitemref(tqitemref::kValueItem, nullptr, 0);
  tqitemref* leaf = new tqitemref(tqitemref::kPlainItem, obj, 1);
  for (short f : {18, 19, 20, 21, 23, 28}) {
    // The container number comes first in (f, 0, 0) but second in (1, f, 0), where it is asked of
    // attribute 1 of the item. Both forms must end in the same null reference.
    for (bool viacopy : {false, true}) {
      // The record is made for leaf although the call below goes to obj, so a vp.item left
      // pointing at another item would be noticed.
      valpasstype vp(leaf, loc, nullptr, 0);
      fldval r;
      if (viacopy)
        obj->defaultvalue(1, f, 0, vp, r);
      else
        obj->defaultvalue(f, 0, 0, vp, r);
      EXPECT_EQ(r.gettype(), kItemref) << f;
      EXPECT_EQ(r.getliveitem(), nullptr) << f;
      EXPECT_EQ(vp.item, leaf) << f;
    }
  }
  delete leaf;
}

TEST_F(AttItem, SelfReferenceDependsOnTheCondition) {
  tqitemref* obj = new tqitemref(tqitemref::kValueItem, nullptr, 0);
  // Attribute 17 takes at most one parameter, a condition: with 0 the answer is a copy of the
  // parent, with 1 it is a null item reference.
  tqitemref* self = new tqitemref(tqitemref::kPlainItem, obj, 17);
  fldval no;
  no.setlong(0);
  fldval r;
  ask(r, self, 0, 0, 0, {&no});
  ASSERT_EQ(r.gettype(), kItemref);
  tqitemref* got = r.getliveitem();
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->kind(), tqitemref::kValueItem);
  EXPECT_NE(got, obj);  // a copy the result owns
  fldval yes;
  yes.setlong(1);
  // This request clears r first, and the copy that got points to belongs to r, so got must not be
  // used from here on.
  ask(r, self, 0, 0, 0, {&yes});
  EXPECT_EQ(r.gettype(), kItemref);
  EXPECT_EQ(r.getliveitem(), nullptr);
  delete self;
}

TEST_F(AttItem, AttributeCountAndPosition) {
  tqitemref* obj = new tqitemref(tqitemref::kValueItem, nullptr, 0);
  tqitemref* count = new tqitemref(tqitemref::kPlainItem, obj, 14);
  fldval r;
  ask(r, count, 0, 0, 0);
  // The item is made without a table of its own and with number 0, so it uses the common table and
  // both expectations name the same count.
  EXPECT_EQ(r.getlong(), attnums::tablecount(obj->attnumtable()));
  EXPECT_EQ(r.getlong(), attnums::kCommonCount);
  delete count;

  obj = new tqitemref(tqitemref::kValueItem, nullptr, 0);
  tqitemref* at = new tqitemref(tqitemref::kPlainItem, obj, 15);
  // Positions start at 1. The values tried are the two ends of the valid range and the numbers
  // just outside it, 0 and kCommonCount + 1, as well as a negative one; those outside give a null
  // reference.
  for (int32_t n : {0, 1, int32_t{attnums::kCommonCount}, attnums::kCommonCount + 1, -1}) {
    fldval pos;
    pos.setlong(n);
    ask(r, at, 0, 0, 0, {&pos});
    ASSERT_EQ(r.gettype(), kItemref) << n;
    tqitemref* item = r.getliveitem();
    if (n >= 1 && n <= attnums::kCommonCount) {
      ASSERT_NE(item, nullptr) << n;
      // Slot 0 of a table is its count, so position n is entry n without any shift.
      EXPECT_EQ(item->anum(), obj->attnumtable()[n]);
    } else {
      EXPECT_EQ(item, nullptr) << n;
    }
  }
  delete at;
}

TEST_F(AttItem, AttributeGroupEnumeratesInSortedOrder) {
  // Own attributes 796 and 151 among common ones; by name the table is
  // $builtin $count $desc $first $name $objs $ref $sendallref $value.
  static short table[] = {0, 1, 2, 13, 26, 57, 42, 53, 151, 796, 0};
  tqitemref obj(tqitemref::kValueItem, nullptr, 0, table, nullptr);
  // Slot 0 was 0 in the initialiser. Making the item has counted the nine entries and sorted the
  // array in place, which is why the array is not const.
  ASSERT_EQ(table[0], 9);
  // The first member is the first entry whatever it is; after it 26, 13 and
  // 57 are never members, and $ref and $sendallref come after the first own
  // attribute, so they are passed over too.
  const std::vector<short> want = {26, 53, 2, 42, 1, 151, 796};

  std::vector<short> got;
  fldval r;
  ask(r, &obj, 27, 42, 0);
  // The limit of 100 keeps a next request that never reaches the null reference from hanging the
  // test; the comparison after the loop then fails instead.
  for (int guard = 0; guard < 100; ++guard) {
    ASSERT_EQ(r.gettype(), kItemref);
    tqitemref* member = r.getliveitem();
    if (!member) break;
    got.push_back(member->anum());
    fldval current;
    // The member still belongs to r, which ask clears before it calls value. The parameter
    // therefore holds a duplicate, which stays valid during the request.
    current.setitemref(member->dup(nullptr), 1);
    ask(r, &obj, 27, 47, 0, {&current});
  }
  EXPECT_EQ(got, want);

  // A value that is not an item reference has no next member.
  fldval number;
  number.setlong(3);
  ask(r, &obj, 27, 47, 0, {&number});
  EXPECT_EQ(r.getliveitem(), nullptr);
}

TEST_F(AttItem, GroupQuestions) {
  tqitemref obj(tqitemref::kValueItem, nullptr, 0);
  valpasstype vp(&obj, loc, nullptr, 0);
  const short word = 2 | (3 << 8);
  // The counts are packed as for addparmcounts: 44 reports 2 and 3, 45 and 46 one more, so 45 with
  // 7 gives 3 and 46 with 8 gives 4.
  const struct {
    short op, f;
    int32_t want;
  } cases[] = {{44, 7, 2}, {44, 8, 3}, {45, 7, 3}, {46, 8, 4}, {42, 11, 1}, {56, 11, 1}};
  for (const auto& c : cases) {
    fldval r;
    obj.group1(26, word, 1, 0, 151, c.op, c.f, vp, r);
    EXPECT_EQ(r.getlong(), c.want) << c.op << "/" << c.f;
  }
  fldval r;
  obj.group1(26, 127, 0, 0, 151, 45, 8, vp, r);
  EXPECT_EQ(r.getlong(), 1000);
  obj.group1(26, 127, 0, 0, 151, 42, 11, vp, r);
  EXPECT_EQ(r.getlong(), 0);
  // Anything else is the base's answer.
  obj.group1(26, 127, 0, 0, 151, 1, 0, vp, r);
  EXPECT_EQ(text(r), anumname(151));
}

TEST_F(AttItem, SendToAllOnAnEmptyGroupLeavesTheErrorCode) {
  tqitemref obj(tqitemref::kValueItem, nullptr, 0);
  qrtime::seterrcode(1234);
  fldval calc;
  calc.setlong(1);
  valpasstype vp(&obj, loc, nullptr, 0);
  fldval* parms[1] = {&calc};
  // The parameters are put into the record after it is made; the pointer and the negated count
  // have to be set together.
  vp.parms = parms;
  vp.parmlen = -1;
  fldval r;
  obj.sendall(vp, r);
  EXPECT_EQ(r.getlong(), 0);
  EXPECT_EQ(qrtime::geterrcode(), 1234);
  obj.makelist(53, vp, r);
  EXPECT_EQ(r.getlong(), 0);
  // The error code is shared state, so it is put back to 0 for the tests that run later in this
  // process.
  qrtime::seterrcode(0);
}

}  // namespace

namespace {

// A group whose members are plain items numbered by the member list.
class testgroup : public tqitemref {
 public:
  explicit testgroup(std::vector<short> members) : tqitemref(kValueItem, nullptr, 0), mMembers(std::move(members)) {}
  // Only the bare requests 42 and 47 are answered here; everything else goes on to the base.
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override {
    if (a == 42 && b == 0 && c == 0) {
      answer(0, result);
      return true;
    }
    if (a == 47 && b == 0 && c == 0) {
      fldval current;
      getparmval(1, vp, current);
      tqitemref* item = current.getliveitem();
      size_t at = 0;
      while (item && at < mMembers.size() && mMembers[at] != item->anum()) ++at;
      // With members 1001, 1002, 1003 and current 1002, at is 1 and answer(2) gives 1003. After
      // 1003 the index is 3, past the end, and the walk stops. A parameter that is no item, or an
      // item that is not a member, also ends past the end.
      answer(item ? at + 1 : mMembers.size(), result);
      return true;
    }
    return tqitemref::value1(a, b, c, vp, result);
  }

 private:
  // The new item is handed to the result and not deleted here. Past the end the null keeps the
  // type kItemref, which is what ends a walk.
  void answer(size_t at, fldval& result) {
    if (at < mMembers.size())
      result.setitemref(new tqitemref(kPlainItem, nullptr, mMembers[at]), 1);
    else
      result.setnull(kItemref, 0);
  }
  // The numbers must be distinct: the next member is found by number, so a repeated one would lead
  // the walk back to its first place and never end.
  std::vector<short> mMembers;
};

TEST_F(AttItem, ListOfTheMembers) {
  testgroup group({1001, 1002, 1003});
  fldval number;
  number.setlong(7);
  fldval name;
  str255 x;
  x.set("x", kCsetNative);
  name.setchar(x, 0);
  fldval* parms[2] = {&number, &name};
  valpasstype vp(&group, loc, reinterpret_cast<uchar*>(parms), -2);

  fldval count;
  // The first argument picks the work: 53 counts the members, 50 builds a list with one line for
  // each member and one column for each parameter.
  group.makelist(53, vp, count);
  EXPECT_EQ(count.getlong(), 3);

  fldval made;
  group.makelist(50, vp, made);
  ASSERT_EQ(made.gettype(), kList);
  qlist list(made.getlist(0, 1, 0));
  ASSERT_TRUE(list.isvalid());
  EXPECT_EQ(list.linecnt(), 3);
  finfotype type;
  list.getctyp(1, type);
  EXPECT_EQ(type.type, kInteger);
  list.getctyp(2, type);
  EXPECT_EQ(type.type, kCharacter);
  for (int32_t line = 1; line <= 3; ++line) {
    fldval cell;
    // The parameters are constants that do not depend on the member, so every line holds the same
    // 7 and "x".
    list.getcval(line, 1, kInteger, 0, cell);
    EXPECT_EQ(cell.getlong(), 7) << line;
    list.getcval(line, 2, kCharacter, 0, cell);
    EXPECT_EQ(text(cell), "x") << line;
  }

  // An empty group: no lines, count 0.
  testgroup empty({});
  valpasstype evp(&empty, loc, reinterpret_cast<uchar*>(parms), -2);
  empty.makelist(53, evp, count);
  EXPECT_EQ(count.getlong(), 0);
  empty.makelist(50, evp, made);
  ASSERT_EQ(made.gettype(), kList);
  EXPECT_EQ(qlist(made.getlist(0, 1, 0)).linecnt(), 0);
}

// The second parameter is a condition that decides whether a member is taken: with 1 all four
// count, with 0 none does.
TEST_F(AttItem, SendToAllCountsTheMembersItTakes) {
  testgroup group({1001, 1002, 1003, 1004});
  fldval calc;
  calc.setlong(1);
  fldval yes;
  yes.setlong(1);
  fldval no;
  no.setlong(0);
  fldval result;
  {
    fldval* parms[2] = {&calc, &yes};
    valpasstype vp(&group, loc, reinterpret_cast<uchar*>(parms), -2);
    group.sendall(vp, result);
    EXPECT_EQ(result.getlong(), 4);
  }
  {
    fldval* parms[2] = {&calc, &no};
    valpasstype vp(&group, loc, reinterpret_cast<uchar*>(parms), -2);
    group.sendall(vp, result);
    EXPECT_EQ(result.getlong(), 0);
  }
  // Without parameters nothing is done.
  valpasstype none(&group, loc, nullptr, 0);
  group.sendall(none, result);
  EXPECT_EQ(result.getlong(), 0);
  // This is shared state, looked at after all three calls, so an item left behind by any of them
  // would show.
  EXPECT_EQ(attgroup::getsendallitem(), nullptr);
}

}  // namespace

namespace {

TEST_F(AttItem, AddingToSomethingThatIsNoList) {
  // A first parameter that names no list: nothing is added, answer 0.
  testgroup group({1001});
  fldval number;
  number.setlong(3);
  fldval* parms[2] = {&number, &number};
  valpasstype vp(&group, loc, reinterpret_cast<uchar*>(parms), -2);
  fldval result;
  group.makelist(51, vp, result);
  // The group has a member, so the 0 comes from the unsuitable first parameter and not from an
  // empty group.
  EXPECT_EQ(result.getlong(), 0);
}

}  // namespace
