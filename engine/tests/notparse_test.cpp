// The notation text parser: chain shapes, spaces and quotes, square
// brackets and parameter lists, the error codes and their spans, and the
// round trip text -> chain -> tokens -> chain -> text.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/iface/locptype.h"
#include "engine/notation/tqitemref.h"
#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/util/handle.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/calc/tokens.h"
#include "engine/notation/notparse.h"
#include "engine/notation/nottokens.h"
#include "engine/notation/tqiroot.h"
#include "engine/notation/tqiunres.h"
#include "engine/notation/valpass.h"

namespace {

using bytes = std::vector<uchar>;

// A method that takes from least to greatest parameters.
class methoditem : public tqitemref {
 public:
  methoditem(int32_t least, int32_t greatest) : tqitemref(98), mLeast(least), mGreatest(greatest) {}
  tqitemref* dup1(int32_t* check) const override {
    auto* copy = new methoditem(mLeast, mGreatest);
    if (check) *check = copy->ident();
    return copy;
  }
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override {
    // Attributes 7 and 8 are how the two limits leave the object; the parser checks a parameter
    // list against them. Any other attribute, or a non-zero b, goes to the base class.
    if (a == 7 && b == 0) {
      result.setlong(mLeast);
      return true;
    }
    if (a == 8 && b == 0) {
      result.setlong(mGreatest);
      return true;
    }
    return tqitemref::value1(a, b, c, vp, result);
  }

 private:
  int32_t mLeast, mGreatest;
};

// A group whose members "none", "one", "two" and "range" are methods taking
// no parameters, exactly one, exactly two, and one or two.
class groupitem : public tqitemref {
 public:
  groupitem() : tqitemref(99) {}
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override {
    // Attribute 40 looks a member up by name, the name being parameter 1. A fresh methoditem is
    // made at each lookup; for an unknown name m stays null and the base class gives the answer.
    if (a == 40 && b == 0) {
      fldval name;
      tqitemref::getparmval(1, vp, name);
      str255 text;
      name.getchar(text, 0);
      const std::string s(text.view());
      methoditem* m = nullptr;
      if (s == "none") m = new methoditem(0, 0);
      if (s == "one") m = new methoditem(1, 1);
      if (s == "two") m = new methoditem(2, 2);
      if (s == "range") m = new methoditem(1, 2);
      if (m) {
        result.setitemref(m, 1);
        return true;
      }
    }
    return tqitemref::value1(a, b, c, vp, result);
  }
};

class NotParse : public ::testing::Test {
 protected:
  void SetUp() override {
    // dslash, the quote marker, is global, so its old value is kept for TearDown; the tests below
    // write // for quoting and depend on this setting. errstring is global too and would otherwise
    // carry a message over from an earlier parse.
    mSlash = dslash;
    dslash.set("//", kCsetNative);
    errstring.clear();
  }
  void TearDown() override { dslash = mSlash; }

  // Parses text (from the root, or onto start); the result code.
  int16_t parse(const std::string& text, tqitemref*& out, tqitemref* start = nullptr, const char* terms = nullptr,
                uchar needsdollar = 0) {
    // mEnd goes in as the length of the text and comes back as the position where the path
    // stopped. The error span starts as -1 so that a span that was set can be told from one left
    // alone.
    mEnd = static_cast<int32_t>(text.size());
    mErrStart = mErrEnd = -1;
    str255 set;
    if (terms) set.set(terms, kCsetNative);
    return tqitemref::setfromfullname(start, out, loc, kCsetNative, reinterpret_cast<const uchar*>(text.data()), 0,
                                      mEnd, terms ? &set : nullptr, mErrStart, mErrEnd, needsdollar);
  }

  // The kinds of a chain from the top down, and the names of its unresolved
  // names (kind 4).
  static std::string shape(tqitemref* leaf) {
    std::vector<std::string> parts;
    // Goes from the leaf up through valid parents and puts each part in front, so the text reads
    // top down. A hidden root over the name a gives 1h@60 4'a': the kind, h for implied, @ with
    // the attribute number, then the name.
    for (tqitemref* p = leaf; p != nullptr; p = p->validparent()) {
      std::string s = std::to_string(p->kind());
      if (p->implied()) s += "h";
      if (p->anum() != 0) s += "@" + std::to_string(p->anum());
      if (p->kind() == tqiUnresName::kKind) {
        bsfldval name = static_cast<tqiUnresName*>(p)->data();
        str255 t;
        name.getchar(t, 0);
        s += "'" + std::string(t.view()) + "'";
      }
      parts.insert(parts.begin(), s);
    }
    std::string r;
    for (const auto& s : parts) r += (r.empty() ? "" : " ") + s;
    return r;
  }

  static bytes databytes(const bsfldval& v) {
    // getbinary is called on a copy since v is const, and the bytes go into a vector before the
    // copy and the lock leave scope, so the result points at nothing temporary.
    bsfldval copy = v;
    uchar* p = nullptr;
    int32_t n = 0;
    hptrlock lock;
    copy.getbinary(p, n, lock);
    return bytes(p, p + n);
  }

  locptype loc;
  str15 mSlash;
  int32_t mEnd = 0, mErrStart = -1, mErrEnd = -1;
};

TEST_F(NotParse, ChainShapes) {
  struct row {
    const char* text;
    const char* shape;
  };
  // A path that does not name its start gets a hidden root (1h). Between // marks a full stop is
  // part of the name. Spaces inside or at the front of a name stay, those before a full stop or an
  // opening // go. Digits alone become an ident (kind 5), but 12ab is a name. $ref and $sendallref
  // need no root above them.
  const row rows[] = {
      {"$root", "1@60"},
      {"$ROOT.abc", "1@60 4'abc'"},
      {"alpha.beta.gamma", "1h@60 4'alpha' 4'beta' 4'gamma'"},
      {"//a.b//.c.d", "1h@60 4'a.b' 4'c' 4'd'"},
      {"$root.a b  .c", "1@60 4'a b' 4'c'"},
      {"$root.  a.b", "1@60 4'  a' 4'b'"},
      {"$root.  //q//", "1@60 4'q'"},
      {"$root.12ab", "1@60 4'12ab'"},
      {"$root.12", "1@60 5"},
      {"$ref", "0@13"},
      {"$sendallref.x", "0@57 4'x'"},
  };
  for (const row& r : rows) {
    tqitemref* out = nullptr;
    ASSERT_EQ(parse(r.text, out), 0) << r.text << " span " << mErrStart << "-" << mErrEnd;
    EXPECT_EQ(shape(out), r.shape) << r.text;
    EXPECT_EQ(mEnd, static_cast<int32_t>(std::strlen(r.text))) << r.text;
    delete out;
  }
}

TEST_F(NotParse, ParameterListsFollowNamesAndLists) {
  tqitemref* a = nullptr;
  tqitemref* b = nullptr;
  ASSERT_EQ(parse("$root.a(1)(2)", a), 0);
  EXPECT_EQ(shape(a), "1@60 4'a' 7 7");
  delete a;
  ASSERT_EQ(parse("$root.a(1)", a), 0);
  ASSERT_EQ(parse("$root.a.(1)", b), 0);
  EXPECT_TRUE(a->isequal(loc, b));
  EXPECT_EQ(shape(b), "1@60 4'a' 7");
  // The stored list: count byte first.
  bytes list = databytes(static_cast<tqiUnresPlist*>(b)->data());
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(list[0], 1);
  delete a;
  delete b;
  ASSERT_EQ(parse("$root.a(1) .b", a), 0);
  EXPECT_EQ(shape(a), "1@60 4'a' 7 4'b'");
  delete a;
}

TEST_F(NotParse, SquareBracketComponentIsOneTextItem) {
  tqitemref* out = nullptr;
  ASSERT_EQ(parse("$root.x[1]y", out), 0);
  ASSERT_EQ(out->kind(), tqiUnresText::kKind);
  const bytes data = databytes(static_cast<tqiUnresText*>(out)->data());
  // x, byte 1, the calculation's tokens, byte 93, y.
  handle calc;
  int32_t es = 0, ee = 0;
  ASSERT_EQ(tokcalc(loc, kTokCalc, kCsetNative, reinterpret_cast<const uchar*>("1"), 1, calc, es, ee), 0);
  bytes want = {'x', 1};
  want.insert(want.end(), calc.data(), calc.data() + calc.used());
  calc.alloc(0);
  // If the calculation's tokens close with a zero byte it is dropped, because inside a component
  // byte 93, the closing bracket, ends the calculation instead.
  if (!want.empty() && want.back() == 0) want.pop_back();
  want.push_back(93);
  want.push_back('y');
  EXPECT_EQ(data, want);
  delete out;

  // The quote marker inside a bracket is kept in the data after byte 1;
  // outside a bracket in the same component it is literal text.
  ASSERT_EQ(parse("$root.[//1]", out), 0);
  const bytes quoted = databytes(static_cast<tqiUnresText*>(out)->data());
  ASSERT_GE(quoted.size(), 3u);
  EXPECT_EQ(bytes(quoted.begin(), quoted.begin() + 3), (bytes{1, '/', '/'}));
  delete out;
  ASSERT_EQ(parse("$root.//p//[1]", out), 0);
  const bytes literal = databytes(static_cast<tqiUnresText*>(out)->data());
  EXPECT_EQ(bytes(literal.begin(), literal.begin() + 6), (bytes{'/', '/', 'p', '/', '/', 1}));
  delete out;
}

TEST_F(NotParse, ErrorsAndSpans) {
  struct row {
    const char* text;
    int16_t code;
    int32_t errstart, errend;
  };
  // Spans count from 0 and exclude their end: in $root.a(1)x the stray x is 10 to 11. Where
  // something is missing at the end of the text the span is empty, as 9 to 9 for $root.a(1, whose
  // closing bracket never comes. For one.two only the first name is marked.
  const row rows[] = {
      {"", 835, 0, 0},
      {"nowhere", 835, 0, 7},
      {"one.two", 835, 0, 3},
      {"12", 806, 0, 2},
      {"$root.//open", 837, 6, 12},
      {"$root.a(1", 809, 9, 9},
      {"$root.a(1)x", 830, 10, 11},
      {"$root.x[1", 831, 9, 9},
      {"$root.$nosuchattribute", 834, 6, 22},
      // Byte 1 marks a bracket's calculation in square-bracket text.
      {"$root.x[1]y\x01", 835, 11, 12},
  };
  for (const row& r : rows) {
    // Starts as a non-null dummy, so a null afterwards proves that the parser cleared it on
    // failure.
    tqitemref* out = reinterpret_cast<tqitemref*>(1);
    EXPECT_EQ(parse(r.text, out), r.code) << r.text;
    EXPECT_EQ(out, nullptr) << r.text;
    EXPECT_EQ(mErrStart, r.errstart) << r.text;
    EXPECT_EQ(mErrEnd, r.errend) << r.text;
  }
}

TEST_F(NotParse, NeedsDollarRejectsOneWord) {
  tqitemref* out = nullptr;
  EXPECT_EQ(parse("word", out, nullptr, nullptr, 1), 835);
  EXPECT_EQ(out, nullptr);
  ASSERT_EQ(parse("$root", out, nullptr, nullptr, 1), 0);
  delete out;
}

TEST_F(NotParse, TerminatorsEndThePath) {
  tqitemref* out = nullptr;
  ASSERT_EQ(parse("$root.a.b+c", out, nullptr, "+"), 0);
  // The end is the position of the terminator itself, which is left for the caller: in $root.a.b+c
  // the plus sign is at 9.
  EXPECT_EQ(mEnd, 9);
  EXPECT_EQ(shape(out), "1@60 4'a' 4'b'");
  delete out;
  // Spaces before a terminator are dropped; a quoted terminator is text.
  ASSERT_EQ(parse("$root.//a+b// +c", out, nullptr, "+"), 0);
  EXPECT_EQ(mEnd, 14);
  EXPECT_EQ(shape(out), "1@60 4'a+b'");
  delete out;
  // With the byte 31 in the set two full stops end the path.
  ASSERT_EQ(parse("$root.a..b", out, nullptr, "\x1F"), 0);
  EXPECT_EQ(mEnd, 7);
  EXPECT_EQ(shape(out), "1@60 4'a'");
  delete out;
  // After a parameter list.
  ASSERT_EQ(parse("$root.a(1) +c", out, nullptr, "+"), 0);
  EXPECT_EQ(mEnd, 11);
  delete out;
}

TEST_F(NotParse, ParameterCountsAreChecked) {
  struct row {
    const char* text;
    int16_t code;
    int32_t res;
    const char* filled;
  };
  // Code 101 stands for all three refusals here; which one it was shows only in the message. The
  // filled text is the number expected there: the exact count for two, but the least count for
  // range.
  const row rows[] = {
      {"two(1,2)", 0, 0, ""},
      {"two(1,2,3)", 101, 828, "2"},
      {"none(1)", 101, 827, ""},
      {"none()", 0, 0, ""},
      {"range(1,2,3)", 101, 829, "1"},
  };
  for (const row& r : rows) {
    auto* group = new groupitem;
    // Taken before the parse, because a successful one may delete the group; the later isvaliditem
    // call can then ask the registry without reading freed memory.
    const int32_t gid = group->ident();
    tqitemref* out = nullptr;
    errstring.clear();
    const int16_t code = parse(r.text, out, group);
    EXPECT_EQ(code, r.code) << r.text;
    if (code == 0) {
      ASSERT_NE(out, nullptr);
      EXPECT_EQ(out->kind(), tqiUnresPlist::kKind) << r.text;
      delete out;
    } else {
      // The resource's text with its "$" filled in.
      str255 want;
      rstr(r.res, want);
      const std::string w(want.view());
      // Only the text before the placeholder is compared, as the rest depends on the number. If
      // the resource has no placeholder, find gives npos and substr takes the whole text on both
      // sides.
      EXPECT_EQ(std::string(errstring.view()).substr(0, w.find('$')), w.substr(0, w.find('$'))) << r.text;
      EXPECT_NE(std::string(errstring.view()).find(r.filled), std::string::npos) << r.text;
      EXPECT_EQ(std::string(errstring.view()).find('$'), std::string::npos) << r.text;
      // The span covers the list.
      EXPECT_EQ(mErrStart, static_cast<int32_t>(std::strchr(r.text, '(') - r.text) + 1) << r.text;
    }
    // The member found by name replaced the group.
    if (tqitemref::isvaliditem(group, gid)) delete group;
  }
}

// The text of a count the method must have reads as well for one parameter
// as for more.
TEST_F(NotParse, AnExactCountReadsForAnyNumber) {
  // An empty list counts as no parameters, so one() fails for having too few, while none() in the
  // test above is accepted.
  const struct {
    const char* text;
    const char* message;
  } rows[] = {
      {"one()", "the number of parameters needed is 1"},
      {"one(1,2)", "the number of parameters needed is 1"},
      {"two(1)", "the number of parameters needed is 2"},
  };
  for (const auto& r : rows) {
    auto* group = new groupitem;
    const int32_t gid = group->ident();
    tqitemref* out = nullptr;
    errstring.clear();
    EXPECT_EQ(parse(r.text, out, group), 101) << r.text;
    EXPECT_EQ(std::string(errstring.view()), r.message) << r.text;
    delete out;
    if (tqitemref::isvaliditem(group, gid)) delete group;
  }
}

TEST_F(NotParse, FailedParseKeepsTheStart) {
  auto* group = new groupitem;
  const int32_t gid = group->ident();
  tqitemref* out = nullptr;
  // The error comes only at the third component, after x and y were read, so the parser has to
  // drop the items it made below the group while keeping the group itself.
  EXPECT_EQ(parse("x.y.//open", out, group), 837);
  EXPECT_EQ(out, nullptr);
  ASSERT_TRUE(tqitemref::isvaliditem(group, gid));
  EXPECT_EQ(group->validparent(), nullptr);
  delete group;
}

TEST_F(NotParse, TextTokensTextRoundTrip) {
  // $root.//a.b// has to come back with its marks, or the full stop would divide the name in two.
  // The last literal is split because a hex escape takes as many hex digits as follow: \x1Fa would
  // be read as one character.
  const char* texts[] = {"$root.abc.def", "$root.abc(1,2).def", "$root.x[1]y", "alpha.beta.gamma", "$root.//a.b//",
                         "$root.x[]y", "$root.//\x1F" "a/b///\x1F"};
  for (const char* t : texts) {
    tqitemref* out = nullptr;
    ASSERT_EQ(parse(t, out), 0) << t;
    int32_t len = 0;
    ASSERT_TRUE(out->fulltoken(loc, 30000, nullptr, len, 1)) << t;
    bytes buf(static_cast<size_t>(len));
    ASSERT_TRUE(out->fulltoken(loc, len, buf.data(), len, 1)) << t;
    tqitemref* back = nullptr;
    int32_t end = len;
    ASSERT_TRUE(tqitemref::setfromtoken(back, loc, buf.data(), 0, end)) << t;
    EXPECT_TRUE(back->isequal(loc, out)) << t;
    fldval text;
    back->fullname(loc, text, 0, 0, 1);
    str255 s;
    text.getchar(s, 0);
    EXPECT_EQ(std::string(s.view()), t);
    delete back;
    delete out;
  }
}

// Inside a calculation the tokeniser stores the path as a chain, ending it
// at the calculation's operators; the chain reads back to the path's text.
TEST_F(NotParse, PathsInsideCalculations) {
  struct row {
    const char* calc;
    const char* path;
  };
  // The signs +, ) and * end the path here, but the comma within m(1,2) does not, since it belongs
  // to the parameter list.
  const row rows[] = {{"$root.abc.def+1", "$root.abc.def"},
                      {"len($root.x[1]y)", "$root.x[1]y"},
                      {"$root.m(1,2).x*2", "$root.m(1,2).x"}};
  for (const row& r : rows) {
    handle tokens;
    int32_t es = 0, ee = 0;
    ASSERT_EQ(tokcalc(loc, kTokCalc, kCsetNative, reinterpret_cast<const uchar*>(r.calc),
                      static_cast<int32_t>(std::strlen(r.calc)), tokens, es, ee),
              0)
        << r.calc << " " << es << "-" << ee;
    const bytes b(tokens.data(), tokens.data() + tokens.used());
    tokens.alloc(0);
    const auto at = std::find(b.begin(), b.end(), nottokens::kChainMarker);
    ASSERT_NE(at, b.end()) << r.calc;
    tqitemref* chain = nullptr;
    // end starts at the end of all the tokens; the chain carries its own item count, so the reader
    // stops before the tokens that follow, such as those of +1.
    int32_t end = static_cast<int32_t>(b.size());
    ASSERT_TRUE(tqitemref::setfromtoken(chain, loc, b.data(), static_cast<int32_t>(at - b.begin()), end)) << r.calc;
    fldval text;
    chain->fullname(loc, text, 0, 0, 1);
    str255 s;
    text.getchar(s, 0);
    EXPECT_EQ(std::string(s.view()), r.path);
    delete chain;
  }
}

}  // namespace
