// Searches whose items are calculations: split into comparisons where they
// can, compiled once, and built and tested through the client functions.

#include <gtest/gtest.h>
#include <malloc.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/data/finfotype.h"
#include "core/iface/dmsearch.h"
#include "core/iface/dmvars.h"
#include "core/iface/gmvars.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "data/dfengine.h"
#include "data/qtpstruct.h"
#include "data/search.h"
#include "data/tests/searchrows.h"
#include "engine/calc/tokens.h"

namespace {

using namespace searchrows;

// A condition given as calculation tokens.
step C(const std::string& tokens) { return step{kQtTrue, -1, step::calc, 0, tokens}; }

// The shape of a finished search, written as text: (left KIND right), a
// group of one operand [operand], a leaf that keeps a NOT KIND!.
std::string shapeof(const handle& h, int32_t off) {
  // Offset 0 or one srchAt cannot resolve gives no item, so a missing operand shows as empty text
  // instead of being followed.
  srchitem* it = srchAt(h, off);
  if (!it) return "";
  // A leaf prints its kind number alone; its field and value are not part of the shape, so two
  // different comparisons of one kind look alike here.
  if (!it->isnode()) return std::to_string(it->kind) + (it->keptnot ? "!" : "");
  if (!it->right) return "[" + shapeof(h, it->left) + "]";
  std::string s = "(" + shapeof(h, it->left);
  s += " " + std::to_string(it->kind) + " ";
  return s + shapeof(h, it->right) + ")";
}

// The block starts with the search's header, whose root is the offset of the top item. The handle
// must hold a built search, since data() is read without a check.
std::string shape(const handle& h) { return shapeof(h, reinterpret_cast<srchtype*>(h.data())->root); }

using bytes = std::string;

// Taking ints lets values above 127, such as a token with its high bit set, stand in the braces
// without a narrowing error; the cast then keeps the low byte.
bytes B(std::initializer_list<int> v) {
  bytes s;
  for (int c : v) s.push_back(static_cast<char>(c));
  return s;
}

// A field reference is two bytes: the file number with the high bit set, then the field number.
const bytes NAME = B({0x80 | kFile, kName}), CODE = B({0x80 | kFile, kCode});

// One-byte operator tokens, joined with operands in reading order. CLOSE ends both OPEN and NOTF,
// because the not function brings its own opening bracket.
const bytes GT = B({7}), LT = B({8}), EQ = B({10}), AND = B({13}), OR = B({14}), ADD = B({1}), OPEN = B({5}),

            CLOSE = B({6}), NOTF = B({15});

// Quotes are added without doubling any inside, so the text must not contain one.
bytes str(const char* s) { return "'" + bytes(s) + "'"; }

// Each case goes in as a single calculation item. Its shape shows whether it was split, and the
// records it matches are compared with a plain C++ predicate, so a wrong split is caught even
// where the shape looks right.
TEST_F(Search, CalculationsSplitIntoComparisonsWhereTheyCan) {
  struct calccase {
    const char* what;
    bytes tokens;
    std::string shape;  // empty: not looked at
    std::function<bool(const rec&)> keep;
  };
  // Kinds are turned into text because shapeof writes them as numbers. In the expected shapes 40
  // joins the two sides of an AND and 41 those of an OR.
  const std::string eq = std::to_string(kQtEq), gt = std::to_string(kQtGt), ne = std::to_string(kQtNe);
  const std::string calc = std::to_string(kQtTrue);
  // A constant on the left turns the comparison round: 5 < code becomes a greater-than on code. A
  // not around an equality becomes not-equal, with no NOT left on the leaf. Code + 1 > 5 has
  // arithmetic on the field side, so it stays whole, while 2 + 1 on the constant side folds to 3
  // and leaves a simple equality.
  const std::vector<calccase> cases = {
      {"code = 5 & name > 'c'", CODE + EQ + "5" + AND + NAME + GT + str("c"), "(" + eq + " 40 " + gt + ")",
       [](const rec& r) { return r.code == 5 && r.name && *r.name > "c"; }},
      {"5 < code", "5" + LT + CODE, gt, [](const rec& r) { return r.code > 5; }},
      {"code = 1 & code = 2 | name = 'b'", CODE + EQ + "1" + AND + CODE + EQ + "2" + OR + NAME + EQ + str("b"),
       "((" + eq + " 40 " + eq + ") 41 " + eq + ")",
       [](const rec& r) { return (r.code == 1 && r.code == 2) || (r.name && *r.name == "b"); }},
      {"not(code = 3)", NOTF + CODE + EQ + "3" + CLOSE, ne, [](const rec& r) { return r.code != 3; }},
      {"(code > 2)", OPEN + CODE + GT + "2" + CLOSE, gt, [](const rec& r) { return r.code > 2; }},
      {"code + 1 > 5 stays a calculation", CODE + ADD + "1" + GT + "5", calc,
       [](const rec& r) { return r.code + 1 > 5; }},
      {"code = 2 + 1 folds its constant", CODE + EQ + "2" + ADD + "1", eq, [](const rec& r) { return r.code == 3; }},
      {"a constant text that holds a calculation is looked into",
       B({82, 0x27, 0x01, 0x01}) + CODE + EQ + "5" + B({0x27}) + CLOSE, eq, [](const rec& r) { return r.code == 5; }},
      {"3 = 3 is always true", B({'3'}) + EQ + "3", std::to_string(kQtAlways2), [](const rec&) { return true; }},
  };
  for (const calccase& c : cases) {
    SCOPED_TRACE(c.what);
    // The same handle is built again for every case. A failed build stops the test, as testing
    // records against it would tell nothing.
    ASSERT_EQ(build(trans, h, {C(c.tokens)}), 0);
    if (!c.shape.empty()) {
      // The one item given becomes a group of one operand, hence the square brackets around every
      // expected shape.
      EXPECT_EQ(shape(h), "[" + c.shape + "]");
    }
    std::vector<int> got;
    for (size_t i = 0; i < trans.recs.size(); ++i) {
      // Broken records are passed over here.
      if (trans.recs[i].broken) continue;
      trans.cur = i;
      // A result of 0 means the record matches; got collects record positions in rising order.
      if (srchTest(&trans, h) == 0) got.push_back(static_cast<int>(i));
    }
    EXPECT_EQ(got, filtered(trans.recs, c.keep));
  }
}

// After kind 49 the calculations of later items are compiled once, when
// the items are made; the tests give what the tokens give.
TEST_F(Search, FastCalculationsAreCompiledOnceAndMatchAsTheirTokensDo) {
  const bytes MUL = B({kOpMul}), SUB = B({kOpSub});
  struct fastcase {
    const char* what;
    std::vector<step> steps;
    std::function<bool(const rec&)> keep;
  };
  // The predicates are the calculations worked out by hand: code * 2 = code + 3 holds for 3 alone
  // (6 = 6), and code < code * 2 - 7 starts at 8, where 8 < 9, while 7 < 7 fails.
  const std::vector<fastcase> cases = {
      {"code + 1 > 5", {C(CODE + ADD + "1" + GT + "5")}, [](const rec& r) { return r.code + 1 > 5; }},
      {"code * 2 = code + 3", {C(CODE + MUL + "2" + EQ + CODE + ADD + "3")}, [](const rec& r) { return r.code == 3; }},
      {"code < code * 2 - 7 or name = b",
       {step{kQtLt, kCode, step::calc, 0, CODE + MUL + "2" + SUB + "7"}, K(kQtOr), T(kQtEq, kName, "b")},
       [](const rec& r) { return r.code > 7 || (r.name && *r.name == "b"); }},
      {"not (code * code > 20) and code <> 0",
       {K(kQtOpenNot), C(CODE + MUL + CODE + GT + "20"), K(kQtClose), K(kQtAnd), N(kQtNe, kCode, 0)},
       [](const rec& r) { return !(r.code * r.code > 20) && r.code != 0; }},
  };
  for (const fastcase& c : cases) {
    SCOPED_TRACE(c.what);
    // Both rounds share one expected result, so the compiled form may change how a calculation
    // runs but not which records it finds.
    for (bool fast : {false, true}) {
      SCOPED_TRACE(fast);
      std::vector<step> steps = c.steps;
      // The switch must come first, since it acts on the items that follow it.
      if (fast) steps.insert(steps.begin(), K(kQtFastCalc));
      ASSERT_EQ(build(trans, h, steps), 0);
      int calcs = 0;
      // Items are walked by their offsets in the block, and offset 0 ends the walk.
      for (int32_t off = srchFirst(h); off; off = srchNext(h, off)) {
        srchitem* it = srchAt(h, off);
        if (it->isnode() || !it->iscalc) continue;
        ++calcs;
        // The tokens stay as they were given; the compiled form follows.
        EXPECT_EQ(it->calckind, kSrchCalc);
        // Without the switch no compiled form may be stored; with it the length must be above
        // zero.
        EXPECT_EQ(it->fastlen > 0, fast);
        if (fast) {
          EXPECT_EQ(it->fastkind, kTokCompiled);
        }
      }
      // Each case holds exactly one calculation that cannot be split. Without this count the
      // checks inside the loop could pass by never running.
      EXPECT_EQ(calcs, 1);
      std::vector<int> got;
      for (size_t i = 0; i < trans.recs.size(); ++i) {
        if (trans.recs[i].broken) continue;
        trans.cur = i;
        if (srchTest(&trans, h) == 0) got.push_back(static_cast<int>(i));
      }
      EXPECT_EQ(got, filtered(trans.recs, c.keep));
    }
  }
}

// The client functions take no transaction, so the test makes its own the thread's current one and
// puts the earlier one back at the end.
TEST_F(Search, ListSearchesBuildAndTestThroughTheClientFunctions) {
  tqtrans* before = threadDMvars::current().currtrans;
  threadDMvars::current().currtrans = &trans;
  const bytes tokens = CODE + GT + "4" + AND + NAME + EQ + str("ab");
  fldval calc;
  calc.setbinary(kBinary, reinterpret_cast<const uchar*>(tokens.data()), static_cast<int32_t>(tokens.size()), 0);
  // An empty location with file and field 0: the item compares no field, the calculation alone is
  // the condition.
  fldfnxn at;
  at.set(locptype{}, 0, 0);
  handle built;
  // The order matters: clear starts the search, the fast switch precedes the calculation, and
  // finish closes it. The first error is kept and the remaining steps are skipped.
  int16_t err = dmcAddsearchitem(built, kQtClear, nullptr, nullptr, 0, kSrchPlain);
  if (!err) err = dmcAddsearchitem(built, kQtFastCalc, nullptr, nullptr, 0, kSrchPlain);
  threadGMvars::current().srchmark2 = 1;  // nothing is constant in a list search
  if (!err) err = dmcAddsearchitem(built, kQtTrue, &at, &calc, 1, kSrchPlain);
  if (!err) err = dmcAddsearchitem(built, kQtFinish, nullptr, nullptr, 0, kSrchPlain);
  ASSERT_EQ(err, 0);
  std::vector<int> got;
  for (size_t i = 0; i < trans.recs.size(); ++i) {
    trans.cur = i;
    const int16_t r = dmcTestwithsearch(built);
    // Any result other than 0 leaves the record out.
    if (r == 0) got.push_back(static_cast<int>(i));
  }
  EXPECT_EQ(got, filtered(trans.recs, [](const rec& r) { return r.code > 4 && r.name && *r.name == "ab"; }));
  dmcDisposesearch(built);
  EXPECT_TRUE(built.isnull());
  // The mark belongs to the thread, so it is reset to keep later searches there from being built
  // as list searches.
  threadGMvars::current().srchmark2 = 0;
  threadDMvars::current().currtrans = before;
}

}  // namespace
