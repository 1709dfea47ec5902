// The variable item: made with its group, its simple form, comparison and
// copies, its token and the notation text a path at its head is read from,
// and the attributes it answers itself (value, name, type, assignment).

#include "engine/tests/flowfixture.h"

#include "engine/notation/tqitemref.h"
#include "engine/notation/notparse.h"
#include "engine/notation/tqivar.h"
#include "engine/notation/valpass.h"

using namespace flowtest;

namespace {

// Each test builds variable items by number. SetUp looks up the numbers of the fixture's variables
// a and s by name, so no test relies on the order in which they were defined.
class VarItem : public FlowFixture {
 protected:
  void SetUp() override {
    FlowFixture::SetUp();
    axn = varref(cloc, "a").xn;
    sxn = varref(cloc, "s").xn;
  }
  // Asks the item for attribute a, with b as the second selector, and returns the answer by value.
  // A parameter travels as a one-element array of fldval pointers; that array lives in this frame,
  // so it can only be used during the call.
  fldval ask(tqitemref* item, short a, short b, fldval* parm = nullptr) {
    fldval* parms[1] = {parm};
    fldval result;
    item->value(a, b, 0, cloc, valpasstype::kAnyType, 0, parm ? reinterpret_cast<uchar*>(parms) : nullptr,
                parm ? -1 : 0, result, 0);
    result.makemine1();
    return result;
  }
  int16_t axn = 0;
  int16_t sxn = 0;
};

TEST_F(VarItem, MadeUnderTheGroupOfItsKind) {
  // With a null parent, make finds the parent itself: the hidden root for a local variable, the
  // hash group for a hash variable.
  tqiVar* local = tqiVar::make(cloc, kFnLocalVar, 1, nullptr, 0);
  ASSERT_NE(local->validparent(), nullptr);
  EXPECT_EQ(local->validparent()->kind(), tqitemref::kRootItem) << "no method item yet: the hidden root";
  EXPECT_TRUE(local->validparent()->implied());
  tqiVar* hash = tqiVar::make(cloc, kFnHash, 3, nullptr, 0);
  ASSERT_NE(hash->validparent(), nullptr);
  EXPECT_EQ(hash->validparent()->anum(), tqiVar::kGroupHash);
  // Starts at 9 so that the 0 expected below must have been written by getgroup.
  uchar owned = 9;
  EXPECT_EQ(hash->getgroup(owned), hash->validparent());
  EXPECT_EQ(owned, 0);
  delete local;
  delete hash;
}

TEST_F(VarItem, SimpleFormComparisonAndCopies) {
  tqiVar* v = tqiVar::make(cloc, kFnClassVar, axn, nullptr, 0);
  // The first three columns go to issimplefnxn in that order. The first row passes an empty
  // location and still expects cloc's library back, so the call fills the location in; the last
  // row passes the same empty location with same set and is refused.
  struct {
    uchar same, groups, strict;
    locptype at;
    bool simple;
    const char* what;
  } const cases[] = {
      {0, 1, 1, locptype{}, true, "under its group"},
      {1, 0, 0, cloc, true, "at the same class"},
      {1, 0, 0, locptype{}, false, "at another location"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A copy, because the call writes its location argument and the table is const.
    locptype at = c.at;
    int32_t fn = 0;
    int16_t xn = 0;
    EXPECT_EQ(v->issimplefnxn(c.same, c.groups, c.strict, at, fn, xn), c.simple);
    // The outputs are compared only when a simple form was reported.
    if (c.simple) {
      EXPECT_EQ(fn, kFnClassVar);
      EXPECT_EQ(xn, axn);
      EXPECT_EQ(at.app, cloc.app);
    }
  }
  // Task variables and numbers of 0 have no simple form when strict.
  tqiVar* task = tqiVar::make(cloc, kFnTaskVar, 1, nullptr, 0);
  tqiVar* none = tqiVar::make(cloc, kFnClassVar, 0, nullptr, 0);
  locptype at;
  int32_t fn = 0;
  int16_t xn = 0;
  EXPECT_FALSE(task->issimplefnxn(0, 0, 1, at, fn, xn));
  EXPECT_TRUE(task->issimplefnxn(0, 0, 0, at, fn, xn));
  // Number 0 is refused even with strict clear, where the task variable was accepted.
  EXPECT_FALSE(none->issimplefnxn(0, 0, 0, at, fn, xn));
  // Under an attribute item that holds no variables it is no plain variable.
  tqitemref* other = new tqitemref(0, nullptr, 77);
  tqiVar* under = tqiVar::make(cloc, kFnClassVar, axn, other, 0);
  // The groups flag is set as in the first table row, so it is the parent, attribute 77, that
  // rules the simple form out.
  EXPECT_FALSE(under->issimplefnxn(0, 1, 0, at, fn, xn));

  tqitemref* copy = v->dup(nullptr);
  EXPECT_TRUE(copy->isequal(cloc, v));
  // Equality goes by the variable and not by the parent: v sits under its group, the other under
  // attribute 77.
  EXPECT_TRUE(v->isequal(cloc, under));
  tqiVar* s = tqiVar::make(cloc, kFnClassVar, sxn, nullptr, 0);
  EXPECT_FALSE(s->isequal(cloc, v));
  // The raw mark is set on the first copy only, so finding it on copy2 shows that dup carries it
  // over.
  static_cast<tqiVar*>(copy)->setrawref(1);
  tqitemref* copy2 = copy->dup(nullptr);
  EXPECT_EQ(static_cast<tqiVar*>(copy2)->rawref(), 1);
  // The casts give the braced list a single element type, without which the loop could not deduce
  // one.
  for (tqitemref* i : {static_cast<tqitemref*>(v), static_cast<tqitemref*>(task), static_cast<tqitemref*>(none),
                       static_cast<tqitemref*>(under), copy, copy2, static_cast<tqitemref*>(s)})
    delete i;
}

TEST_F(VarItem, AnswersItsOwnAttributes) {
  setnum("a", 41);
  tqiVar* v = tqiVar::make(cloc, kFnClassVar, axn, nullptr, 0);
  EXPECT_EQ(ask(v, 0, 0).getlong(), 41);
  fldval name = ask(v, 1, 0);
  str255 text;
  name.getchar(text, 0);
  EXPECT_EQ(std::string(text.view()), "a");
  EXPECT_EQ(ask(v, 4, 0).getlong(), kNumber);
  EXPECT_EQ(ask(v, 8, 0).getlong(), 2);
  EXPECT_EQ(ask(v, 10, 0).getlong(), 1);
  EXPECT_EQ(ask(v, 25, 0).getlong(), axn);
  fldval seven;
  seven.setnum(7, 0);
  // Attribute 9 assigns its parameter and answers 1 on success; a goes from 41 to 7, which is read
  // back past the item.
  EXPECT_EQ(ask(v, 9, 0, &seven).getlong(), 1);
  EXPECT_DOUBLE_EQ(num("a"), 7);
  // A constant cannot be assigned.
  tqiVar* k = tqiVar::make(cloc, kFnConstant, 1, nullptr, 0);
  EXPECT_EQ(ask(k, 10, 0).getlong(), 0);
  // Once its library is gone, the item reads empty and assigns nothing.
  locptype gone;
  tqiVar* dead = tqiVar::make(gone, kFnClassVar, axn, nullptr, 0);
  fldval v0 = ask(dead, 0, 0);
  // Reading still yields a typed value, an empty character one.
  EXPECT_EQ(v0.gettype(), kCharacter);
  EXPECT_TRUE(v0.isempty());
  // The same parameter that v accepted is refused here with 0.
  EXPECT_EQ(ask(dead, 9, 0, &seven).getlong(), 0);
  fldfnxn ref;
  dead->getfnxn(ref, 0);
  EXPECT_TRUE(ref.isempty1());
  delete v;
  delete k;
  delete dead;
}

TEST_F(VarItem, APathAtAVariableReadsBackFromItsToken) {
  // A plain variable is written as its field reference; a path below it
  // as a chain that names the variable and reads back to the same item.
  tqiVar* v = tqiVar::make(cloc, kFnClassVar, axn, nullptr, 0);
  uchar buf[64];
  int32_t len = 0;
  ASSERT_TRUE(v->fulltoken(cloc, sizeof buf, buf, len, 1));
  // A plain variable's token opens with 0x80 plus its scope number and takes two bytes in all; a
  // chain opens with 0x7E instead.
  EXPECT_EQ(buf[0], 0x80 + kFnClassVar);
  EXPECT_EQ(len, 2);

  const std::string text = "lst.$linecount";
  tqitemref* path = nullptr;
  int32_t end = static_cast<int32_t>(text.size());
  int32_t es = 0, ee = 0;
  ASSERT_EQ(notparse::setfromfullname(nullptr, path, cloc, kCsetNative, reinterpret_cast<const uchar*>(text.data()),
                                      0, end, nullptr, es, ee, 0),
            0);
  ASSERT_NE(path, nullptr);
  // Parsing returns the last step of the path, here $linecount as attribute 620, with the variable
  // as its parent.
  EXPECT_EQ(path->anum(), 620);
  ASSERT_NE(path->validparent(), nullptr);
  EXPECT_EQ(path->validparent()->kind(), tqitemref::kVarItem);
  ASSERT_TRUE(path->fulltoken(cloc, sizeof buf, buf, len, 1));
  EXPECT_EQ(buf[0], 0x7E);
  tqitemref* back = nullptr;
  // A separate copy of the length, since setfromtoken takes the end position as a variable of its
  // own.
  int32_t stop = len;
  ASSERT_TRUE(tqitemref::setfromtoken(back, cloc, buf, 0, stop));
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->isequal(cloc, path));
  fldval full;
  back->fullname(cloc, full, 0, 0, 1);
  str255 shown;
  full.getchar(shown, 0);
  EXPECT_EQ(std::string(shown.view()), "lst.$linecount");

  // A name that is no variable at the head of a path stays unresolved, to
  // be looked up when the path runs.
  const std::string unknown = "nosuchvar.$linecount";
  tqitemref* none = nullptr;
  end = static_cast<int32_t>(unknown.size());
  ASSERT_EQ(notparse::setfromfullname(nullptr, none, cloc, kCsetNative,
                                      reinterpret_cast<const uchar*>(unknown.data()), 0, end, nullptr, es, ee, 0),
            0);
  ASSERT_NE(none, nullptr);
  // Parsing returned 0 all the same, so an unknown name shows only in the item's unresolved state.
  EXPECT_FALSE(none->isresolved(0));
  EXPECT_EQ(none->findparent(tqitemref::kVarItem), nullptr);
  delete none;
  delete v;
  delete path;
  delete back;
}

TEST_F(VarItem, ReferenceChainAndBinaryParts) {
  tqiVar* v = tqiVar::make(cloc, kFnClassVar, axn, nullptr, 0);
  EXPECT_EQ(ask(v, 16, 0).getlong(), 0) << "a plain variable refers to nothing";
  EXPECT_EQ(ask(v, 16, 11).getlong(), 0) << "and is no item reference";
  fldval zero;
  zero.setlong(0);
  // Level 0 is the variable itself, handed back as an item reference whose item carries the raw
  // mark.
  fldval level0 = ask(v, 17, 0, &zero);
  ASSERT_EQ(level0.gettype(), kItemref);
  auto* raw = static_cast<tqiVar*>(level0.getliveitem());
  ASSERT_NE(raw, nullptr);
  EXPECT_EQ(raw->rawref(), 1);
  EXPECT_EQ(raw->xn(), axn);
  fldval five;
  five.setlong(5);
  fldval beyond = ask(v, 17, 0, &five);
  ASSERT_EQ(beyond.gettype(), kItemref);
  // Level 5 lies past the end of the chain: the answer is still an item reference, and either no
  // item or an empty one is accepted in it.
  EXPECT_TRUE(beyond.getliveitem() == nullptr || beyond.getliveitem()->isemptyitem(cloc));

  fldfnxn r = varref(cloc, "s");
  fldval abc;
  abc.setchar(str255("abc", kCsetNative), 0);
  dmcPutfval(r, abc);
  tqiVar* s = tqiVar::make(cloc, kFnClassVar, sxn, nullptr, 0);
  // Attribute 734 counts the stored text: 3 for "abc".
  EXPECT_EQ(ask(s, 734, 0).getlong(), 3);
  EXPECT_EQ(ask(s, 730, 0).getlong(), 0);
  // The second selector matters: 730 answers 0 with selector 0 and 1 with selector 11.
  EXPECT_EQ(ask(s, 730, 11).getlong(), 1);
  // A variable's row has no data file: no parts.
  EXPECT_EQ(ask(s, 731, 11).getlong(), 0);
  EXPECT_EQ(ask(s, 733, 0).getlong(), 0);
  delete v;
  delete s;
}

}  // namespace
