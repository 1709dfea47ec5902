// Unresolved notation items: their values and text forms, copies and
// comparison, and resolution (names, idents, square-bracket text and
// parameter lists).

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/qrtime.h"
#include "core/iface/locptype.h"
#include "engine/notation/tqitemref.h"
#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/util/handle.h"
#include "core/value/fldval.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "engine/calc/names.h"
#include "engine/calc/tokens.h"
#include "engine/notation/notparse.h"
#include "engine/notation/tqifldval.h"
#include "engine/notation/tqiroot.h"
#include "engine/notation/tqiunres.h"
#include "engine/notation/valpass.h"

namespace {

using bytes = std::vector<uchar>;

bsfldval chars(const char* s) {
  bsfldval v;
  v.setchar(kCsetNative, reinterpret_cast<const uchar*>(s), static_cast<int32_t>(std::strlen(s)), 0);
  return v;
}

bsfldval binary(const bytes& b) {
  bsfldval v;
  v.setbinary(kBinary, b.data(), static_cast<int32_t>(b.size()), 0);
  return v;
}

std::string textof(fldval& v) {
  str255 s;
  v.getchar(s, 0);
  return std::string(s.view());
}

// The tokens of a calculation, without a closing 0 byte.
bytes calc(const char* text) {
  handle out;
  int32_t es = 0, ee = 0;
  const locptype loc;
  EXPECT_EQ(tokcalc(loc, kTokCalc, kCsetNative, reinterpret_cast<const uchar*>(text),
                    static_cast<int32_t>(std::strlen(text)), out, es, ee),
            0)
      << text;
  bytes b(out.data(), out.data() + out.used());
  out.alloc(0);
  if (!b.empty() && b.back() == 0) b.pop_back();
  return b;
}

// Square-bracket data: literal text, one bracket with the calculation, more text.
bytes bracket(const char* before, const char* calculation, const char* after, bool quoted = false) {
  bytes d(before, before + std::strlen(before));
  d.push_back(1);
  if (quoted) d.insert(d.end(), {'/', '/'});
  const bytes c = calc(calculation);
  d.insert(d.end(), c.begin(), c.end());
  d.push_back(93);
  d.insert(d.end(), after, after + std::strlen(after));
  return d;
}

// An object whose value is a number, or an item reference to a new root.
class answering : public tqitemref {
 public:
  explicit answering(bool giveitem) : tqitemref(97), mItem(giveitem) {}
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override {
    if (a == 0 && b == 0) {
      if (mItem)
        result.setitemref(tqiRoot::make(), 1);
      else
        result.setlong(42);
      return true;
    }
    return tqitemref::value1(a, b, c, vp, result);
  }

 private:
  bool mItem;
};

// A group whose member 7 is found by ident.
class identgroup : public tqitemref {
 public:
  identgroup() : tqitemref(96) {}
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override {
    if (a == 41 && b == 0) {
      fldval n;
      tqitemref::getparmval(1, vp, n);
      if (n.getlong() == 7) {
        result.setitemref(new tqitemref(95), 1);
        return true;
      }
    }
    return tqitemref::value1(a, b, c, vp, result);
  }
};

class Unresolved : public ::testing::Test {
 protected:
  void SetUp() override {
    mSlash = dslash;
    dslash.set("//", kCsetNative);
  }
  void TearDown() override { dslash = mSlash; }

  // The value of an attribute of an item.
  std::string attribute(tqitemref* item, short a, fldval& result) {
    result = qnil;
    item->value(a, 0, 0, loc, valpasstype::kAnyType, 0, nullptr, 0, result, 0);
    return textof(result);
  }

  locptype loc;
  str15 mSlash;
};

TEST_F(Unresolved, ValuesAndTextForms) {
  tqiUnresName name(chars("abc"), nullptr);
  tqiUnresIdent ident(300, nullptr);
  tqiUnresText text(binary(bracket("x", "1", "y")), nullptr);
  tqiUnresPlist plist(binary(bytes{0}), nullptr);
  struct row {
    tqitemref* item;
    const char* text;
  };
  const row rows[] = {{&name, "abc"}, {&ident, "300"}, {&text, "x[1]y"}, {&plist, "()"}};
  for (const row& r : rows) {
    fldval v;
    // Attribute 0 is empty and leaves the stored data alone.
    EXPECT_EQ(attribute(r.item, 0, v), "") << r.text;
    EXPECT_EQ(v.gettype(), kCharacter);
    EXPECT_EQ(attribute(r.item, 1, v), r.text);
    EXPECT_EQ(attribute(r.item, 1, v), r.text);
    EXPECT_FALSE(r.item->isresolved1(0));
  }
  fldval v;
  attribute(&ident, 25, v);
  EXPECT_EQ(v.getlong(), 300);
  EXPECT_EQ(ident.bynumber(), 1);
  EXPECT_EQ(name.bynumber(), 0);
}

TEST_F(Unresolved, TextFormOfAPathHasNoSeparatorBeforeAList) {
  const char* text = "$root.m(1,2).x";
  tqitemref* chain = nullptr;
  int32_t end = static_cast<int32_t>(std::strlen(text)), es = 0, ee = 0;
  ASSERT_EQ(tqitemref::setfromfullname(nullptr, chain, loc, kCsetNative, reinterpret_cast<const uchar*>(text), 0, end,
                                       nullptr, es, ee, 0),
            0);
  fldval full;
  chain->fullname(loc, full, 0, 0, 1);
  EXPECT_EQ(textof(full), text);
  delete chain;
}

TEST_F(Unresolved, CopiesAndComparison) {
  tqiUnresName a(chars("abc"), nullptr);
  a.setimplied(1);
  int32_t check = 0;
  tqitemref* copy = a.dup1(&check);
  EXPECT_EQ(check, copy->ident());
  EXPECT_EQ(copy->kind(), tqiUnresName::kKind);
  EXPECT_EQ(copy->implied(), 1);
  EXPECT_TRUE(copy->isequal(loc, &a));
  tqiUnresName b(chars("abd"), nullptr);
  EXPECT_FALSE(b.isequal(loc, &a));
  tqiUnresIdent i7(7, nullptr), i8(8, nullptr);
  EXPECT_FALSE(i7.isequal(loc, &i8));
  EXPECT_FALSE(i7.isequal(loc, &a));
  tqitemref* i7copy = i7.dup1(nullptr);
  EXPECT_TRUE(i7copy->isequal(loc, &i7));
  delete i7copy;
  delete copy;

  // The stored value is the item's own copy.
  bsfldval shared = chars("zz");
  tqiUnresName c(shared, nullptr);
  shared = chars("yy");
  fldval v;
  EXPECT_EQ(attribute(&c, 1, v), "zz");
}

TEST_F(Unresolved, ResolvingNames) {
  tqiUnresName nowhere(chars("nowhere"), nullptr);
  tqitemref* parent = nullptr;
  short error = 0;
  str255 errtext;
  EXPECT_EQ(nowhere.resolve1(loc, parent, error, errtext), nullptr);
  EXPECT_EQ(error, 835);
  EXPECT_EQ(std::string(errtext.view()), "nowhere");
  EXPECT_EQ(parent, nullptr);

  // Under the current task: the runtime error is set instead.
  tqitemref* root = tqiRoot::make();
  tqitemref* task = root->makeattitem(loc, 79, 0);
  parent = task;
  qrtime::seterrcode(0);
  EXPECT_EQ(nowhere.resolve1(loc, parent, error, errtext), nullptr);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(qrtime::geterrcode(), 25216);
  delete task;

  tqiUnresName rootname(chars("$root"), nullptr);
  parent = nullptr;
  tqitemref* r = rootname.resolve1(loc, parent, error, errtext);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->kind(), tqiRoot::kRootKind);
  delete r;
}

TEST_F(Unresolved, ResolvingIdents) {
  tqiUnresIdent seven(7, nullptr), eight(8, nullptr);
  tqitemref* parent = nullptr;
  short error = 9;
  str255 errtext;
  EXPECT_EQ(seven.resolve1(loc, parent, error, errtext), nullptr);
  EXPECT_EQ(error, 0);

  parent = new identgroup;
  EXPECT_EQ(eight.resolve1(loc, parent, error, errtext), nullptr);
  EXPECT_EQ(error, 836);
  EXPECT_EQ(std::string(errtext.view()), "8");
  ASSERT_NE(parent, nullptr);
  tqitemref* found = seven.resolve1(loc, parent, error, errtext);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->kind(), 95);
  EXPECT_EQ(found->bynumber(), 1);
  EXPECT_EQ(parent, nullptr);  // the found member replaced the group
  delete found;
}

TEST_F(Unresolved, ResolvingParameterLists) {
  tqiUnresPlist list(binary(bytes{0}), nullptr);
  tqitemref* parent = nullptr;
  short error = 9;
  str255 errtext;
  EXPECT_EQ(list.resolve1(loc, parent, error, errtext), nullptr);
  EXPECT_EQ(error, 0);

  // A number becomes a value item; an item reference continues the path.
  parent = new answering(false);
  tqitemref* value = list.resolve1(loc, parent, error, errtext);
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->kind(), tqitemref::kValueItem);
  EXPECT_EQ(parent, nullptr);
  fldval v;
  value->value(loc, valpasstype::kAnyType, 0, nullptr, 0, v, 0);
  EXPECT_EQ(v.getlong(), 42);
  delete value;

  parent = new answering(true);
  tqitemref* item = list.resolve1(loc, parent, error, errtext);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->kind(), tqiRoot::kRootKind);
  delete item;
}

TEST_F(Unresolved, SquareBracketNames) {
  // The value of the calculation becomes part of the name.
  tqiUnresText plain(binary(bracket("x", "'p.q'", "y")), nullptr);
  bsfldval name;
  ASSERT_EQ(plain.buildname(loc, name), 0);
  EXPECT_EQ(textof(name), "xp.qy");

  // With the quote marker the value is wrapped so that it is one name.
  tqiUnresText quoted(binary(bracket("", "'p.q'", "", true)), nullptr);
  ASSERT_EQ(quoted.buildname(loc, name), 0);
  EXPECT_EQ(textof(name), "//\x1Fp.q//\x1F");

  // Empty brackets hold an empty calculation: the text after them is kept
  // (it was dropped from the text form, which then read back as another
  // path) and the name reads on.
  tqiUnresText empty(binary(bytes{'x', 1, 93, 'y'}), nullptr);
  fldval shown;
  EXPECT_EQ(attribute(&empty, 1, shown), "x[]y");
  bsfldval emptyname;
  ASSERT_EQ(empty.buildname(loc, emptyname), 0);
  EXPECT_EQ(textof(emptyname), "xy");

  // Resolving parses the built text: a value with full stops is a path.
  // Two unknown words at the top are not found (the parse fails and the
  // error text is the failing span of the built text).
  tqitemref* parent = nullptr;
  short error = 0;
  str255 errtext;
  EXPECT_EQ(plain.resolve1(loc, parent, error, errtext), nullptr);
  EXPECT_EQ(error, 835);
  EXPECT_EQ(std::string(errtext.view()), "xp");
  // Under an explicit root they are kept, and found nowhere when resolved.
  parent = tqiRoot::make();
  EXPECT_EQ(plain.resolve1(loc, parent, error, errtext), nullptr);
  EXPECT_EQ(error, 835);
  EXPECT_EQ(parent, nullptr);  // went with the parsed chain

  tqitemref* chain = nullptr;
  int32_t end = static_cast<int32_t>(name.getbinlen());
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  name.getchar(kCsetNative, p, n, lock, 0);
  int32_t es = 0, ee = 0;
  end = n;
  ASSERT_EQ(tqitemref::setfromfullname(tqiRoot::make(), chain, loc, kCsetNative, p, 0, end, nullptr, es, ee, 0), 0);
  ASSERT_EQ(chain->kind(), tqiUnresName::kKind);
  bsfldval one = static_cast<tqiUnresName*>(chain)->data();
  EXPECT_EQ(textof(one), "p.q");
  delete chain;
}

// A value from data names at most a path: a parameter list or a square
// bracket in it is refused rather than called or evaluated, and a quoted
// value cannot end its quote early.
TEST_F(Unresolved, DataNeverBecomesACallOrACalculation) {
  const char* refused[] = {"'$root.m(1)'", "'$root.x[1]'", "'a(1)'"};
  // Also with the program's name services, which would read a call.
  clientservice* client = setclientservice(nullptr);
  dmcservice* dmc = setdmcservice(nullptr);
  for (const bool names : {false, true}) {
    setclientservice(names ? namesclientservice() : nullptr);
    setdmcservice(names ? namesdmcservice() : nullptr);
    for (const char* c : refused) {
      tqiUnresText item(binary(bracket("", c, "")), nullptr);
      tqitemref* parent = nullptr;
      short error = 0;
      str255 errtext;
      EXPECT_EQ(item.resolve1(loc, parent, error, errtext), nullptr) << c << names;
      EXPECT_EQ(error, 835) << c << names;
    }
  }
  setclientservice(client);
  setdmcservice(dmc);
  // The same text typed by the developer is a call.
  tqitemref* typed = nullptr;
  int32_t end = 10, es = 0, ee = 0;
  ASSERT_EQ(tqitemref::setfromfullname(nullptr, typed, loc, kCsetNative, reinterpret_cast<const uchar*>("$root.m(1)"),
                                       0, end, nullptr, es, ee, 0),
            0);
  EXPECT_EQ(typed->kind(), tqiUnresPlist::kKind);
  delete typed;

  // A quoted value holding the strict quote's closing byte is refused.
  tqiUnresText breakout(binary(bracket("", "'a//'+chr(31)+'.$x'", "", true)), nullptr);
  tqitemref* parent = nullptr;
  short error = 0;
  str255 errtext;
  EXPECT_EQ(breakout.resolve1(loc, parent, error, errtext), nullptr);
  EXPECT_EQ(error, 835);
}

// The web client's check looks into the calculations the items hold.
TEST_F(Unresolved, ClientCheckLooksIntoCalculations) {
  str255 why;
  tqiUnresText fine(binary(bracket("x", "abs(1)", "")), nullptr);
  EXPECT_TRUE(fine.isCEvalid1(loc, why));
  tqiUnresText sys(binary(bracket("x", "sys(1)", "y")), nullptr);
  EXPECT_FALSE(sys.isCEvalid1(loc, why));
  EXPECT_NE(std::string(why.view()).find("SYS"), std::string::npos) << why.view();

  tqitemref* chain = nullptr;
  const char* text = "$root.m(sys(1))";
  int32_t end = static_cast<int32_t>(std::strlen(text)), es = 0, ee = 0;
  ASSERT_EQ(tqitemref::setfromfullname(nullptr, chain, loc, kCsetNative, reinterpret_cast<const uchar*>(text), 0, end,
                                       nullptr, es, ee, 0),
            0);
  EXPECT_FALSE(chain->isCEvalid1(loc, why));
  delete chain;
}

}  // namespace
