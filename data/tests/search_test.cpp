// Searches built item by item and from calculations, tested against a
// fixture of records that a small transaction serves, each result compared
// with a plain filter of the same records; the builder's form errors and
// item limit, the like matcher and the client functions lists call.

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

step L(qtptype k, short f) { return step{k, f, step::none, 0, {}}; }

// The records a search matches, and the ones a filter keeps.
std::vector<int> matches(rowtrans& trans, handle& h) {
  std::vector<int> out;
  for (size_t i = 0; i < trans.recs.size(); ++i) {
    trans.cur = i;
    if (srchTest(&trans, h) == 0) out.push_back(static_cast<int>(i));
  }
  return out;
}

// Plain helpers of the filters: a null name is below every text.
std::string nm(const rec& r) { return r.name.value_or(""); }
bool lessname(const rec& r, const char* s) { return !r.name || *r.name < s; }
bool like(const std::string& pat, const std::string& s, bool isnull);

struct searchcase {
  const char* what;
  std::vector<step> steps;
  std::function<bool(const rec&)> keep;
  bool readsrecord = true;  // an unreadable record is then no match
};

// The variables of a method stack free the search compiled for them when
// they go, with what its items hold: a stack that ends with a search
// current leaves nothing behind, however many stacks run.
TEST_F(Search, AStacksCurrentSearchGoesWithItsVariables) {
  auto stack = [&] {
    threadGMvars vars(nullptr, nullptr);
    ASSERT_EQ(build(trans, vars.cursearch, {T(kQtEq, kName, "ab"), K(kQtOr), N(kQtEq, kCode, 5)}), 0);
    ASSERT_GT(vars.cursearch.used(), 0);
  };
  for (int i = 0; i < 20; ++i) stack();
  const size_t before = mallinfo2().uordblks;
  for (int i = 0; i < 300; ++i) stack();
  EXPECT_LT(static_cast<int64_t>(mallinfo2().uordblks) - static_cast<int64_t>(before), 4096);
}

TEST_F(Search, ItemSearchesMatchWhatAPlainFilterKeeps) {
  const std::vector<searchcase> cases = {
      {"code = 5", {N(kQtEq, kCode, 5)}, [](const rec& r) { return r.code == 5; }},
      {"code > 5 and name = ab",
       {N(kQtGt, kCode, 5), K(kQtAnd), T(kQtEq, kName, "ab")},
       [](const rec& r) { return r.code > 5 && nm(r) == "ab" && r.name; }},
      {"code < 3 or code > 8 and name = b (and first)",
       {N(kQtLt, kCode, 3), K(kQtOr), N(kQtGt, kCode, 8), K(kQtAnd), T(kQtEq, kName, "b")},
       [](const rec& r) { return r.code < 3 || (r.code > 8 && r.name && *r.name == "b"); }},
      {"code >= 4 and code <= 6 or name begins with a",
       {N(kQtGe, kCode, 4), K(kQtAnd), N(kQtLe, kCode, 6), K(kQtOr), T(kQtBegins, kName, "a")},
       [](const rec& r) { return (r.code >= 4 && r.code <= 6) || nm(r).rfind("a", 0) == 0; }},
      {"(code = 1 or code = 2) and name <> ab",
       {K(kQtOpen), N(kQtEq, kCode, 1), K(kQtOr), N(kQtEq, kCode, 2), K(kQtClose), K(kQtAnd), T(kQtNe, kName, "ab")},
       [](const rec& r) { return (r.code == 1 || r.code == 2) && !(r.name && *r.name == "ab"); }},
      {"not (code = 1 or name > b)",
       {K(kQtOpenNot), N(kQtEq, kCode, 1), K(kQtOr), T(kQtGt, kName, "b"), K(kQtClose)},
       [](const rec& r) { return !(r.code == 1 || (r.name && *r.name > "b")); }},
      {"not (name contains b) keeps its not",
       {K(kQtOpenNot), T(kQtContains, kName, "b"), K(kQtClose)},
       [](const rec& r) { return nm(r).find('b') == std::string::npos; }},
      {"not (name like a%b and code <> 3)",
       {K(kQtOpenNot), T(kQtLike, kName, "a%b"), K(kQtAnd), N(kQtNe, kCode, 3), K(kQtClose)},
       [](const rec& r) { return !(like("a%b", nm(r), !r.name) && r.code != 3); }},
      {"name like %b", {T(kQtLike, kName, "%b")}, [](const rec& r) { return like("%b", nm(r), !r.name); }},
      {"name like a_", {T(kQtLike, kName, "a_")}, [](const rec& r) { return like("a_", nm(r), !r.name); }},
      {"name like %", {T(kQtLike, kName, "%")}, [](const rec&) { return true; }},
      {"name not like _a%", {T(kQtNotLike, kName, "_a%")}, [](const rec& r) { return !like("_a%", nm(r), !r.name); }},
      {"name is null", {L(kQtNull, kName)}, [](const rec& r) { return !r.name.has_value(); }},
      {"name is not null and name < b",
       {L(kQtNotNull, kName), K(kQtAnd), T(kQtLt, kName, "b")},
       [](const rec& r) { return r.name && lessname(r, "b"); }},
      {"not (not (code = 2))",
       {K(kQtOpenNot), K(kQtOpenNot), N(kQtEq, kCode, 2), K(kQtClose), K(kQtClose)},
       [](const rec& r) { return r.code == 2; }},
      {"name contains ab or not (code < 5 and not (name begins with x))",
       {T(kQtContains, kName, "ab"), K(kQtOr), K(kQtOpenNot), N(kQtLt, kCode, 5), K(kQtAnd), K(kQtOpenNot),
        T(kQtBegins, kName, "x"), K(kQtClose), K(kQtClose)},
       [](const rec& r) {
         return nm(r).find("ab") != std::string::npos || !(r.code < 5 && nm(r).rfind("x", 0) != 0);
       }},
      {"code = 1 or code = 2, all enclosed, and name like a%",
       {N(kQtEq, kCode, 1), K(kQtOr), N(kQtEq, kCode, 2), K(kQtEnclose), K(kQtClose), K(kQtAnd),
        T(kQtLike, kName, "a%")},
       [](const rec& r) { return (r.code == 1 || r.code == 2) && like("a%", nm(r), !r.name); }},
      {"always, and not never", {K(kQtAlways), K(kQtAnd), K(kQtOpenNot), T(kQtNever, kName, "x"), K(kQtClose)},
       [](const rec&) { return true; }, false},
      {"connection without index annotation", {N(kQtConnTo, kName, 2)}, [](const rec&) { return false; }},
  };
  for (const searchcase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(build(trans, h, c.steps), 0);
    std::vector<rec> recs = trans.recs;
    if (!c.readsrecord)
      for (rec& r : recs) r.broken = false;
    EXPECT_EQ(matches(trans, h), filtered(recs, c.keep));
  }
}

// The shape of a finished search, written as text: (left KIND right), a
// group of one operand [operand], a leaf that keeps a NOT KIND!.
std::string shapeof(const handle& h, int32_t off) {
  srchitem* it = srchAt(h, off);
  if (!it) return "";
  if (!it->isnode()) return std::to_string(it->kind) + (it->keptnot ? "!" : "");
  if (!it->right) return "[" + shapeof(h, it->left) + "]";
  std::string s = "(" + shapeof(h, it->left);
  s += " " + std::to_string(it->kind) + " ";
  return s + shapeof(h, it->right) + ")";
}
std::string shape(const handle& h) { return shapeof(h, reinterpret_cast<srchtype*>(h.data())->root); }

TEST_F(Search, AndBindsBeforeOrAndNotIsPushedDown) {
  struct shapecase {
    std::vector<step> steps;
    std::string want;
  };
  const std::string eq = std::to_string(kQtEq), gt = std::to_string(kQtGt), lt = std::to_string(kQtLt);
  const std::string ne = std::to_string(kQtNe), le = std::to_string(kQtLe), con = std::to_string(kQtContains);
  const std::vector<shapecase> cases = {
      // a or b and c: a or (b and c)
      {{N(kQtEq, kCode, 1), K(kQtOr), N(kQtGt, kCode, 2), K(kQtAnd), N(kQtLt, kCode, 3)},
       "(" + eq + " 41 (" + gt + " 40 " + lt + "))"},
      // a and b or c: (a and b) or c
      {{N(kQtEq, kCode, 1), K(kQtAnd), N(kQtGt, kCode, 2), K(kQtOr), N(kQtLt, kCode, 3)},
       "((" + eq + " 40 " + gt + ") 41 " + lt + ")"},
      // a and b and c: (a and b) and c
      {{N(kQtEq, kCode, 1), K(kQtAnd), N(kQtGt, kCode, 2), K(kQtAnd), N(kQtLt, kCode, 3)},
       "((" + eq + " 40 " + gt + ") 40 " + lt + ")"},
      // not (a = 1 or b > 2): a <> 1 and b <= 2
      {{K(kQtOpenNot), N(kQtEq, kCode, 1), K(kQtOr), N(kQtGt, kCode, 2), K(kQtClose)},
       "[(" + ne + " 40 " + le + ")]"},
      // not (contains): the leaf keeps the negation
      {{K(kQtOpenNot), T(kQtContains, kName, "b"), K(kQtClose)}, "[[" + con + "!]]"},
  };
  for (const shapecase& c : cases) {
    ASSERT_EQ(build(trans, h, c.steps), 0);
    EXPECT_EQ(shape(h), c.want);
  }
}

TEST_F(Search, ItemsOutOfPlaceAreFormErrors) {
  const std::vector<std::vector<step>> cases = {
      {N(kQtEq, kCode, 1), N(kQtEq, kCode, 2)},                // two operands in a row
      {K(kQtAnd), N(kQtEq, kCode, 1)},                         // connector without left operand
      {N(kQtEq, kCode, 1), K(kQtAnd), K(kQtOr)},               // two connectors
      {N(kQtEq, kCode, 1), K(kQtClose)},                       // close without open
      {K(kQtOpen), N(kQtEq, kCode, 1)},                        // finish with a bracket open
      {N(kQtEq, kCode, 1), K(kQtOr)},                          // finish on an incomplete node
      {},                                                      // finish on nothing
      {N(kQtEq, kCode, 1), K(kQtEnclose)},                     // the enclosing group never closed
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(build(trans, h, cases[i]), kErrSearchForm);
  }
  // Items before a clear are refused too.
  handle fresh;
  EXPECT_EQ(add(trans, fresh, N(kQtEq, kCode, 1)), kErrSearchForm);
  srchDispose(fresh);
}

TEST_F(Search, TheItemAfterTheLastPossibleIsRefused) {
  ASSERT_EQ(add(trans, h, K(kQtClear)), 0);
  int16_t err = add(trans, h, N(kQtEq, kCode, 1));
  int made = 0;
  while (!err && made < 2 * kMaxSearchItems) {
    err = add(trans, h, K(kQtOr));
    if (!err) err = add(trans, h, N(kQtEq, kCode, 2 + made % 5));
    ++made;
  }
  EXPECT_EQ(err, kErrSearchFull);
  EXPECT_EQ(reinterpret_cast<srchtype*>(h.data())->count, kMaxSearchItems);
  // What was made stays a sound search when its last connector gets its
  // operand back: everything is within reach of an item already made.
  srchDispose(h);
  ASSERT_EQ(add(trans, h, K(kQtClear)), 0);
  err = add(trans, h, N(kQtEq, kCode, 1));
  for (int i = 0; !err && i < 500; ++i) {
    err = add(trans, h, K(kQtOr));
    if (!err) err = add(trans, h, N(kQtEq, kCode, 2 + i % 5));
  }
  ASSERT_EQ(err, 0);
  ASSERT_EQ(add(trans, h, K(kQtFinish)), 0);
  EXPECT_EQ(matches(trans, h), filtered(trans.recs, [](const rec& r) { return r.code >= 1 && r.code <= 6; }));
}

TEST_F(Search, AnUnreadableRecordIsNoMatchEitherWay) {
  const std::vector<std::vector<step>> cases = {
      {N(kQtNe, kCode, 99)},
      {K(kQtOpenNot), N(kQtNe, kCode, 99), K(kQtClose)},
      {L(kQtNull, kName)},
      {L(kQtNotNull, kName)},
      {T(kQtLike, kName, "%")},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(build(trans, h, c), 0);
    for (size_t i = 0; i < trans.recs.size(); ++i) {
      if (!trans.recs[i].broken) continue;
      trans.cur = i;
      EXPECT_NE(srchTest(&trans, h), 0) << "record " << i;
    }
  }
}

TEST_F(Search, ItemsWithoutAFieldDecideByTheirKind) {
  struct nofield {
    step s;
    bool want;
  };
  const std::vector<nofield> cases = {
      {L(kQtNull, 0), true}, {L(kQtNotNull, 0), false}, {T(kQtEq, 0, "x"), false},
      {T(kQtLike, 0, "%"), false}, {K(kQtAlways), true}, {K(kQtAlways2), true},
  };
  trans.cur = 0;
  for (const nofield& c : cases) {
    ASSERT_EQ(build(trans, h, {c.s}), 0);
    EXPECT_EQ(srchTest(&trans, h) == 0, c.want) << c.s.kind;
  }
}

// ---- calculations broken into comparisons

using bytes = std::string;
bytes B(std::initializer_list<int> v) {
  bytes s;
  for (int c : v) s.push_back(static_cast<char>(c));
  return s;
}
const bytes NAME = B({0x80 | kFile, kName}), CODE = B({0x80 | kFile, kCode});
const bytes GT = B({7}), LT = B({8}), EQ = B({10}), AND = B({13}), OR = B({14}), ADD = B({1}), OPEN = B({5}),
            CLOSE = B({6}), NOTF = B({15});
// ---- the like matcher

bool like(const std::string& pat, const std::string& s, bool isnull) {
  fldval p, v;
  p.setchar(kCsetNative, reinterpret_cast<const uchar*>(pat.data()), static_cast<int32_t>(pat.size()), 0);
  if (isnull) v.setnull(kCharacter, 0);
  else v.setchar(kCsetNative, reinterpret_cast<const uchar*>(s.data()), static_cast<int32_t>(s.size()), 0);
  return srchtype::match(p, v, 0);
}

TEST(SearchLike, PercentAndUnderscore) {
  struct likecase {
    const char* pattern;
    const char* subject;  // null: a null value
    bool want;
  };
  const likecase cases[] = {
      {"%", "", true},       {"%", nullptr, true},   {"", "", false},        {"", "a", false},
      {"_", "a", true},      {"_", "", false},       {"_", "ab", false},     {"a%b", "ab", true},
      {"a%b", "axyb", true}, {"a%b", "axy", false},  {"a%b", "b", false},    {"%b%", "abc", true},
      {"a%b%c", "abc", true}, {"a%b%c", "acb", false}, {"a%a", "a", false}, {"ab", "ab", true},
      {"ab", "Ab", false},   {"a_c", "abc", true},   {"%c", "ab", false},    {"a", nullptr, false},
      {"%%", "", false},      {"_%_", "ab", true},    {"_%_", "a", false},    {"%ab%ab", "abab", true},
  };
  for (const likecase& c : cases)
    EXPECT_EQ(like(c.pattern, c.subject ? c.subject : "", c.subject == nullptr), c.want)
        << c.pattern << " / " << (c.subject ? c.subject : "(null)");
}

// ---- the query text of search lines

TEST(SearchQueryText, EntriesReadBackInOrderAndEndSafely) {
  // Count 4: a query item with a value, another entry, a query item without
  // value, and a query item whose length runs past the text.
  const std::vector<uchar> text = {4, 13, 5, 20, 17, 'a', 'b', 'c', 7, 1, 9, 13, 2, 16, 1, 13, 9, 21, 1};
  qtpstruct q;
  short index = 0;
  short ck = -1;
  handle value;
  struct want {
    qtptype kind;
    short ck;
    std::string value;
  };
  const std::vector<want> wants = {{20, 17, "abc"}, {20, 0, ""}, {16, 1, ""}};
  for (const want& w : wants) {
    ASSERT_TRUE(q.nextqueryitem(index, text.data(), static_cast<int32_t>(text.size()), ck, value));
    EXPECT_EQ(q.type, w.kind);
    EXPECT_EQ(ck, w.ck);
    EXPECT_EQ(std::string(value ? reinterpret_cast<const char*>(value.data()) : "", value ? value.used() : 0), w.value);
  }
  EXPECT_EQ(index, 3);
  EXPECT_FALSE(q.nextqueryitem(index, text.data(), static_cast<int32_t>(text.size()), ck, value));
  EXPECT_EQ(index, 0);
  // What makequerylist writes reads back.
  handle list;
  qtpstruct::makequerylist(kQtLike, 18, reinterpret_cast<const uchar*>("a%"), 2, list);
  qtpstruct r;
  index = 0;
  ASSERT_TRUE(r.nextqueryitem(index, list.data(), list.used(), ck, value));
  EXPECT_EQ(r.type, kQtLike);
  EXPECT_EQ(ck, 18);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(value.data()), value.used()), "a%");
  EXPECT_FALSE(r.nextqueryitem(index, list.data(), list.used(), ck, value));
  list.alloc(0);
  value.alloc(0);
}

// ---- the client functions lists call

}  // namespace
