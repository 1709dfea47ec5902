// The documentation's stand-in notation items: what makes two equal, what
// a copy keeps, and what they answer of their own.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/iface/itemkinds.h"
#include "core/iface/locptype.h"
#include "core/text/csetclass.h"
#include "core/value/fldval.h"
#include "engine/notation/attnums.h"
#include "ide/docitems.h"

namespace {

class DocItems : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(csetclass::initialise(), 0);
    attnums::initialise();
  }
  // Asks the item for attribute a (b selects a detail of it) and returns the answer in the
  // platform character set, or "(none)" when value() reports failure, so a refusal shows up in a
  // comparison as text.
  static std::string text(tqitemref& item, short a, short b = 0) {
    fldval v;
    if (!item.value(a, b, 0, locptype(), 127, 0, nullptr, 0, v, 0)) return "(none)";
    str255 t;
    v.getchar(t, 0);
    t.convcset(kCsetPlatform);
    return std::string(t.view());
  }
  // Objects only compared by address, never used.
  instExtObj* objectA = reinterpret_cast<instExtObj*>(&slots[0]);
  instExtObj* objectB = reinterpret_cast<instExtObj*>(&slots[1]);
  long slots[2] = {};
  // The tables differ in one entry, 400 against 401, so items built from them differ in nothing
  // else.
  short tableA[3] = {2, 400, 0}, tableB[3] = {2, 401, 0};
  fccode codes[1] = {0};
  str255 name{"Sessions", kCsetPlatform};
};

TEST_F(DocItems, EqualityNeedsTheSameNameTablesAndObject) {
  const locptype loc;
  std::unique_ptr<tqiDocgen> a(tqiDocgen::make(name, tableA, codes, nullptr, 0));
  std::unique_ptr<tqiDocgen> same(tqiDocgen::make(name, tableA, codes, nullptr, 0));
  std::unique_ptr<tqiDocgen> otherTable(tqiDocgen::make(name, tableB, codes, nullptr, 0));
  // Only the first letter's case differs, which pins the name comparison as case-sensitive.
  std::unique_ptr<tqiDocgen> otherCase(tqiDocgen::make(str255("sessions", kCsetPlatform), tableA, codes, nullptr, 0));
  EXPECT_EQ(a->kind(), itemkinds::kDocgenItem);
  EXPECT_TRUE(a->isequal(loc, same.get()));
  EXPECT_FALSE(a->isequal(loc, otherTable.get()));
  EXPECT_FALSE(a->isequal(loc, otherCase.get()));
  // This must follow the equality check above: the same pair was equal until one side received an
  // object.
  same->setobject(objectA);
  EXPECT_FALSE(a->isequal(loc, same.get()));

  std::unique_ptr<tqiDocgenExternalObject> x(tqiDocgenExternalObject::make(objectA, nullptr, 0));
  std::unique_ptr<tqiDocgenExternalObject> y(tqiDocgenExternalObject::make(objectA, nullptr, 0));
  std::unique_ptr<tqiDocgenExternalObject> z(tqiDocgenExternalObject::make(objectB, nullptr, 0));
  EXPECT_EQ(x->kind(), itemkinds::kDocgenExternalObjectItem);
  EXPECT_TRUE(x->isequal(loc, y.get()));
  EXPECT_FALSE(x->isequal(loc, z.get()));
  // Items of different kinds must compare unequal, even though both derive from the same base.
  EXPECT_FALSE(x->isequal(loc, a.get()));
}

TEST_F(DocItems, ACopyKeepsNameTablesObjectAndFlags) {
  std::unique_ptr<tqiDocgen> a(tqiDocgen::make(name, tableA, codes, nullptr, 0));
  a->setobject(objectB);
  a->setimplied(1);
  std::unique_ptr<tqitemref> copy(a->dup1(nullptr));
  auto* d = dynamic_cast<tqiDocgen*>(copy.get());
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->validparent(), nullptr);
  EXPECT_EQ(std::string(d->itemname().view()), "Sessions");
  // Both sides are pointers here, so this compares addresses: the copy refers to the caller's
  // arrays, which must therefore outlive it.
  EXPECT_EQ(d->members(), tableA);
  EXPECT_EQ(d->codes(), codes);
  EXPECT_EQ(d->object(), objectB);
  EXPECT_EQ(d->implied(), 1);
  std::unique_ptr<tqiDocgenExternalObject> x(tqiDocgenExternalObject::make(objectA, nullptr, 7));
  std::unique_ptr<tqitemref> xcopy(x->dup1(nullptr));
  auto* xc = dynamic_cast<tqiDocgenExternalObject*>(xcopy.get());
  ASSERT_NE(xc, nullptr);
  EXPECT_EQ(xc->object(), objectA);
  // The 7 given as the last argument of make comes back as the attribute number, and the copy
  // keeps it.
  EXPECT_EQ(xc->anum(), 7);
}

TEST_F(DocItems, TheItemAnswersItsNameItselfAndItsType) {
  std::unique_ptr<tqiDocgen> a(tqiDocgen::make(name, tableA, codes, nullptr, 0));
  EXPECT_EQ(text(*a, 1), "Sessions");
  // As an attribute item it is named by its attribute, as any item is.
  std::unique_ptr<tqiDocgen> attribute(tqiDocgen::make(name, tableA, codes, nullptr, 400));
  EXPECT_NE(text(*attribute, 1), "Sessions");
  fldval self;
  // Attribute 0 asks for the item itself, which arrives as an item reference equal to the
  // original.
  ASSERT_TRUE(a->value(0, 0, 0, locptype(), 127, 0, nullptr, 0, self, 0));
  ASSERT_EQ(self.gettype(), kItemref);
  std::unique_ptr<tqitemref> ref(self.getitemref(1, 0));
  ASSERT_NE(ref, nullptr);
  EXPECT_TRUE(a->isequal(locptype(), ref.get()));
  // Its value is an item reference of its own subtype; its name a
  // character value of 255.
  fldval type, subtype, length;
  ASSERT_TRUE(a->value(4, 0, 0, locptype(), 127, 0, nullptr, 0, type, 0));
  ASSERT_TRUE(a->value(5, 0, 0, locptype(), 127, 0, nullptr, 0, subtype, 0));
  fldval expectedType, expectedSubtype;
  // The expected values come from the shared helper, so the test depends on no encoding of type
  // and subtype.
  tqitemref::finfotofval(4, kItemref, itemkinds::kDocgenItem, 0, expectedType);
  tqitemref::finfotofval(5, kItemref, itemkinds::kDocgenItem, 0, expectedSubtype);
  EXPECT_EQ(type.getlong(), expectedType.getlong());
  EXPECT_EQ(subtype.getlong(), expectedSubtype.getlong());
  // "Sessions" has eight characters, so 255 is not the current length of the name.
  ASSERT_TRUE(a->value(1, 6, 0, locptype(), 127, 0, nullptr, 0, length, 0));
  EXPECT_EQ(length.getlong(), 255);
}

}  // namespace
