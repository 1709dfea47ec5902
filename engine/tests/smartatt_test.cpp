// The smart-list attributes of lists and rows (save, revert, status, filters,
// the history and filter groups) and the history items: directly over a
// smart list held by a value item, and through methods written as text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/smlsttype.h"
#include "core/iface/locptype.h"
#include "engine/notation/tqitemref.h"
#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/util/handle.h"
#include "core/value/fldval.h"
#include "engine/notation/tqifldval.h"
#include "engine/notation/tqihistory.h"
#include "engine/notation/tqilist.h"
#include "engine/notation/valpass.h"
#include "engine/tests/flowfixture.h"

namespace {

// Columns are numbered from 1 in the order SetUp adds them. Only the first gets a name through
// setcol, so the second is reached as "C2" or by its number; several tests rest on that
// difference.
constexpr short kIdCol = 1;    // integer, named "id"
constexpr short kTextCol = 2;  // character, no name

std::string textof(fldval v) {
  str255 s;
  v.getchar(s, 0);
  return std::string(s.view());
}

fldval numval(double x) {
  fldval v;
  v.setnum(x, 0);
  return v;
}

fldval textval(const std::string& s) {
  fldval v;
  v.setchar(kCsetNative, reinterpret_cast<const uchar*>(s.data()), static_cast<int32_t>(s.size()), 0);
  return v;
}

// The members form a chain: holder is made over the address of valueptr, valueptr points to value,
// and value was given the list. The list and sm members are plain pointers into that chain, so
// after a test runs SetUp again, items and pointers taken from the earlier list must not be used.
// The chain starts from members rather than locals because holder outlives SetUp.
class SmartAttrib : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(csetclass::initialise(), 0);
    gxmachine().Start();
  }

  // A smart list of five lines: id k and text "tk" on line k.
  void SetUp() override {
    // The lines are filled before setsmart(1), so the five of them form the unchanged baseline:
    // each starts with status 1, and a revert leads back to ids 1 to 5. Filling them after
    // setsmart would leave them as inserted lines instead. getsmart is asked last, once the list
    // is smart.
    short err = 0;
    auto* l = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
    finfotype a;
    a.type = kInteger;
    finfotype b;
    b.type = kCharacter;
    b.length = 20;
    l->addcol(0, a, nullptr);
    l->addcol(0, b, nullptr);
    str255 id("id", kCsetNative);
    l->setcol(kIdCol, nullptr, &id);
    for (int32_t k = 1; k <= 5; ++k) {
      int32_t line = 0;
      l->insline(line);
      fldval v;
      v.setlong(k);
      l->putcval(line, kIdCol, v);
      fldval t = textval("t" + std::to_string(k));
      l->putcval(line, kTextCol, t);
    }
    ASSERT_EQ(l->setsmart(1), 1);
    value.setlist(l, 1, 0);
    holder = tqitemref::makefldval(&valueptr);
    list = l;
    sm = l->getsmart();
    ASSERT_NE(sm, nullptr);
  }

  // Deletes only holder; value stays a member and is given a new list when SetUp runs again. Tests
  // that loop over cases call this before SetUp, because SetUp overwrites the holder pointer
  // without deleting the old item.
  void TearDown() override { delete holder; }

  // Encodes how a request was written in the length: 0 for no parentheses, kEmptyList for an empty
  // pair, and minus the count when there are parameters, so two parameters give -2. With
  // parameters present, parens makes no difference. The result points into the ptrs array, which
  // is why the callers keep that vector alive until the request has been answered.
  valpasstype call(tqitemref* item, std::vector<fldval*>& ptrs, bool parens) {
    const int32_t len = ptrs.empty() ? (parens ? valpasstype::kEmptyList : 0) : -static_cast<int32_t>(ptrs.size());
    return valpasstype(item, loc, ptrs.empty() ? nullptr : reinterpret_cast<uchar*>(ptrs.data()), len);
  }

  // A request to an item.
  fldval ask(tqitemref* item, short a, short b, short c, std::vector<fldval> parms = {}, bool parens = false) {
    // The pointers refer to elements of parms, which is not resized afterwards, so they stay valid
    // during the call. An unanswered request is reported with EXPECT, because ASSERT cannot be
    // used in a function that returns a value; the caller then still receives the result as it
    // stands.
    std::vector<fldval*> ptrs;
    for (fldval& p : parms) ptrs.push_back(&p);
    valpasstype vp = call(item, ptrs, parens);
    fldval result;
    EXPECT_TRUE(item->value1(a, b, c, vp, result));
    return result;
  }

  // A request to the list's smart attributes; handled tells whether they
  // answered.
  fldval asklist(short a, short b, std::vector<fldval> parms, bool parens, bool* handled = nullptr) {
    // Calls the smart attributes directly instead of going through value1 of the holder, so that a
    // refusal is visible as false in handled. Through ask the same refusal would count as a
    // failure.
    std::vector<fldval*> ptrs;
    for (fldval& p : parms) ptrs.push_back(&p);
    valpasstype vp = call(holder, ptrs, parens);
    fldval result;
    const bool h = listnotation::smartlistattrib(holder, list, a, b, 0, vp, result);
    if (handled) *handled = h;
    return result;
  }

  // Makes a new item that the caller deletes. It is given a duplicate of holder and not holder
  // itself, since holder is deleted once by TearDown.
  tqiListrow* row(int32_t r) { return tqiListrow::make(r, holder->dup(nullptr), 0); }

  // The ids the smart list shows, in order.
  std::vector<int32_t> shown() {
    // Walks the line numbers of the smart list as shown, so deleted, hidden and filtered lines are
    // missing from the result although the underlying list still has them.
    std::vector<int32_t> ids;
    for (int32_t n = 1; n <= list->linecnt(); ++n) {
      fldval v;
      list->getcval(n, kIdCol, kInteger, 0, v);
      ids.push_back(v.getlong());
    }
    return ids;
  }

  void setid(int32_t n, int32_t id) {
    fldval v;
    v.setlong(id);
    list->putcval(n, kIdCol, v);
  }

  // Line 2 updated (id 20), smart line 3 deleted, a line 6 inserted.
  void changes() {
    // Leaves six underlying lines with ids 1, 20, 3, 4, 5, 6 and statuses 1, 2, 4, 1, 1, 8, of
    // which five are shown. The update comes before the deletion so that both use the original
    // numbering. Passing line as 0 appends, and insline hands back the new line's number, 5 here.
    // Filling the new line's cell leaves it at status 8 rather than turning it into an updated
    // line. A failed ASSERT in this helper ends only the helper, not the test that called it.
    setid(2, 20);
    ASSERT_EQ(list->delline(3), 0);
    int32_t line = 0;
    ASSERT_EQ(list->insline(line), 0);
    setid(line, 6);
    list->inslinedone(line);
  }

  locptype loc;
  fldval value;
  fldval* valueptr = &value;
  tqitemref* holder = nullptr;
  lsttype* list = nullptr;
  smlsttype* sm = nullptr;
};

TEST_F(SmartAttrib, RowStatusPresenceAndPosition) {
  changes();
  EXPECT_EQ(shown(), (std::vector<int32_t>{1, 20, 4, 5, 6}));
  struct Case {
    int32_t k;  // underlying line, asked through a history row item
    int32_t status;
    int32_t present;
    int32_t smartline;
  };
  const Case cases[] = {{1, 1, 1, 1}, {2, 2, 1, 2}, {3, 4, 0, 0}, {4, 1, 1, 3}, {6, 8, 1, 5}};
  for (const Case& k : cases) {
    tqiHistoryrow* h = tqiHistoryrow::make(k.k, holder->dup(nullptr), 0);
    fldval status = ask(h, 356, 0, 0);
    EXPECT_EQ(status.getlong(), k.status) << k.k;
    EXPECT_EQ(ask(h, 357, 0, 0).getlong(), k.present) << k.k;
    EXPECT_EQ(ask(h, 358, 0, 0).getlong(), k.smartline) << k.k;
    EXPECT_EQ(ask(h, 359, 0, 0).getlong(), 0) << k.k;
    EXPECT_EQ(ask(h, 357, 10, 0).getlong(), 1);
    delete h;
  }
  // A row item reaches the same state by its smart line.
  tqiListrow* r = row(2);
  EXPECT_EQ(ask(r, 356, 0, 0).getlong(), 2);
  EXPECT_EQ(ask(r, 358, 0, 0).getlong(), 2);
  delete r;
}

// The line is edited twice so that the old row can be told from the previous value: it must hold
// 2, not the 20 in between, while the current row holds 21.
TEST_F(SmartAttrib, OldAndCurrentRowsOfALine) {
  setid(2, 20);
  setid(2, 21);
  tqiListrow* r = row(2);
  fldval old = ask(r, 361, 0, 0);
  fldval cur = ask(r, 360, 0, 0);
  ASSERT_EQ(old.gettype(), kList);
  EXPECT_EQ(old.getsubtype(), 1);
  lsttype* o = old.getlist(0, 1, 1);
  lsttype* c = cur.getlist(0, 1, 1);
  ASSERT_NE(o, nullptr);
  ASSERT_NE(c, nullptr);
  fldval v;
  o->getcval(1, kIdCol, kInteger, 0, v);
  EXPECT_EQ(v.getlong(), 2);  // from before the first edit
  c->getcval(1, kIdCol, kInteger, 0, v);
  EXPECT_EQ(v.getlong(), 21);
  o->getcval(1, kTextCol, fftAnyChar, 255, v);
  EXPECT_EQ(textof(v), "t2");

  // Cells of the old row by name, by the column form and by number.
  struct Case {
    short sub;
    fldval parm;
    short column;  // 0: not handled
  };
  // Sub-request 40 takes a column by name and 41 by number. "C2" finds the nameless second column;
  // "C2R1" also names a row and finds no cell, and neither does number 0, as columns start at 1.
  const Case cases[] = {{40, textval("id"), kIdCol},
                        {40, textval("C2"), kTextCol},
                        {40, textval("C2R1"), 0},
                        {41, numval(2), kTextCol},
                        {41, numval(0), 0}};
  for (const Case& k : cases) {
    fldval got = ask(r, 361, k.sub, 0, {k.parm});
    tqitemref* item = got.gettype() == kItemref ? got.getliveitem() : nullptr;
    // A request that finds no cell is still answered by value1, or ask would fail. What counts is
    // that the answer is not a history cell, so no item at all and an item of another kind both
    // pass.
    if (k.column == 0) {
      EXPECT_TRUE(item == nullptr || item->kind() != tqitemref::kHistoryelemItem);
      continue;
    }
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->kind(), tqitemref::kHistoryelemItem);
    auto* e = static_cast<tqiHistoryelem*>(item);
    EXPECT_EQ(e->column(), k.column);
    EXPECT_EQ(e->line(), 2);
    EXPECT_EQ(e->old(), 1);
  }
  EXPECT_EQ(ask(r, 360, 40, 11).getlong(), 1);
  delete r;
}

TEST_F(SmartAttrib, HistoryCellsAnswerOldAndCurrentValues) {
  setid(2, 20);
  tqiHistoryelem* old = tqiHistoryelem::make(1, kIdCol, 2, holder->dup(nullptr), 0);
  tqiHistoryelem* cur = tqiHistoryelem::make(0, kIdCol, 2, holder->dup(nullptr), 0);
  tqiHistoryelem* text = tqiHistoryelem::make(1, kTextCol, 2, holder->dup(nullptr), 0);
  EXPECT_EQ(ask(old, 0, 0, 0).getlong(), 2);
  EXPECT_EQ(ask(cur, 0, 0, 0).getlong(), 20);
  EXPECT_EQ(textof(ask(text, 0, 0, 0)), "t2");
  EXPECT_EQ(textof(ask(old, 1, 0, 0)), "id");
  EXPECT_EQ(textof(ask(text, 1, 0, 0)), "C2");
  EXPECT_EQ(ask(old, 10, 0, 0).getlong(), 0);
  EXPECT_EQ(ask(old, 25, 0, 0).getlong(), kIdCol);
  EXPECT_EQ(ask(old, 622, 0, 0).getlong(), 2);
  EXPECT_EQ(ask(old, 5, 0, 0).getlong(), 0);
  // A line that has not changed answers its current value as old.
  tqiHistoryelem* same = tqiHistoryelem::make(1, kIdCol, 4, holder->dup(nullptr), 0);
  EXPECT_EQ(ask(same, 0, 0, 0).getlong(), 4);
  // The group of a cell is the old row of its line.
  fldval g = ask(old, 24, 0, 0);
  ASSERT_NE(g.getliveitem(), nullptr);
  EXPECT_EQ(g.getliveitem()->anum(), 361);
  delete old;
  delete cur;
  delete text;
  delete same;
}

TEST_F(SmartAttrib, ErrorCodesAndTextsOfALine) {
  tqiListrow* r = row(4);
  struct Case {
    short att;
    fldval set;
  };
  const Case cases[] = {{362, numval(77)}, {1128, numval(-3)}, {363, textval("bad")}, {1129, textval("server")}};
  for (const Case& k : cases) {
    EXPECT_EQ(ask(r, k.att, 10, 0).getlong(), 1);
    EXPECT_EQ(ask(r, k.att, 9, 0, {k.set}).getlong(), 1);
    fldval got = ask(r, k.att, 0, 0);
    fldval want = k.set;
    EXPECT_EQ(textof(got), textof(want)) << k.att;
  }
  // Another line keeps its own.
  tqiHistoryrow* other = tqiHistoryrow::make(3, holder->dup(nullptr), 0);
  EXPECT_EQ(ask(other, 362, 0, 0).getlong(), 0);
  // A third number makes them unanswered (the base answers).
  EXPECT_NE(ask(r, 362, 0, 1).getlong(), 77);
  delete other;
  delete r;
}

TEST_F(SmartAttrib, SaveAndRevertAllLines) {
  struct Case {
    short att;
    std::vector<int32_t> after;
    std::vector<int32_t> statuses;  // of the underlying lines afterwards
  };
  const Case cases[] = {
      {341, {1, 20, 4, 5, 6}, {1, 2, 1, 1, 8}},
      {342, {1, 20, 4, 5, 6}, {1, 2, 4, 1, 1, 1}},
      {343, {1, 20, 4, 5, 6}, {1, 1, 4, 1, 1, 8}},
      {344, {1, 20, 4, 5, 6}, {1, 1, 1, 1, 1}},
      {345, {1, 20, 3, 4, 5, 6}, {1, 2, 1, 1, 1, 8}},
      {346, {1, 20, 4, 5}, {1, 2, 4, 1, 1}},
      {347, {1, 2, 4, 5, 6}, {1, 1, 4, 1, 1, 8}},
      {348, {1, 2, 3, 4, 5}, {1, 1, 1, 1, 1}},
  };
  for (const Case& k : cases) {
    TearDown();
    SetUp();
    changes();
    bool handled = false;
    // Without parentheses nothing happens.
    asklist(k.att, 0, {}, false, &handled);
    EXPECT_FALSE(handled);
    EXPECT_EQ(asklist(k.att, 0, {}, true, &handled).getlong(), 1) << k.att;
    EXPECT_TRUE(handled);
    EXPECT_EQ(shown(), k.after) << k.att;
    std::vector<int32_t> st;
    // Reads the statuses over the underlying list, which still counts a deleted line until the
    // deletion is saved or reverted. That is why the row for 342 has six statuses but only five
    // shown ids.
    for (int32_t line = 1; line <= sm->getunderlying()->linecnt(); ++line) st.push_back(sm->getstatus(0, line));
    EXPECT_EQ(st, k.statuses) << k.att;
  }
}

// The same attributes asked of a row act on that line alone. The deleted line has no shown number,
// so its deletion can only be reverted through a history row, which keeps underlying number 3 and
// answers status 1 afterwards.
TEST_F(SmartAttrib, SaveAndRevertOneLine) {
  changes();
  // Reverting line 2 alone gives it its old id; the other changes stay.
  tqiListrow* r = row(2);
  EXPECT_EQ(ask(r, 347, 0, 0, {}, true).getlong(), 1);
  EXPECT_EQ(shown(), (std::vector<int32_t>{1, 2, 4, 5, 6}));
  delete r;
  // Reverting the deletion of underlying line 3 brings it back at its place.
  tqiHistoryrow* h = tqiHistoryrow::make(3, holder->dup(nullptr), 0);
  EXPECT_EQ(ask(h, 345, 0, 0, {}, true).getlong(), 1);
  EXPECT_EQ(shown(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(ask(h, 356, 0, 0).getlong(), 1);
  delete h;
}

TEST_F(SmartAttrib, ShowLinesByStatus) {
  changes();
  struct Case {
    int32_t mask;
    std::vector<int32_t> shown;
  };
  const Case cases[] = {{4, {3}}, {15, {1, 20, 3, 4, 5, 6}}, {1, {1, 4, 5}}, {10, {20, 6}}, {0, {}}};
  for (const Case& k : cases) {
    bool handled = false;
    EXPECT_EQ(asklist(349, 0, {numval(k.mask)}, true, &handled).getlong(), 1);
    EXPECT_TRUE(handled);
    EXPECT_EQ(shown(), k.shown) << k.mask;
  }
}

TEST_F(SmartAttrib, PresentAssignedHidesAndShowsALine) {
  tqiListrow* r = row(2);
  EXPECT_EQ(ask(r, 357, 9, 0, {numval(0)}).getlong(), 1);
  EXPECT_EQ(shown(), (std::vector<int32_t>{1, 3, 4, 5}));
  delete r;
  tqiHistoryrow* h = tqiHistoryrow::make(2, holder->dup(nullptr), 0);
  EXPECT_EQ(ask(h, 357, 0, 0).getlong(), 0);
  EXPECT_EQ(ask(h, 358, 0, 0).getlong(), 0);
  EXPECT_EQ(ask(h, 357, 9, 0, {numval(1)}).getlong(), 1);
  EXPECT_EQ(shown(), (std::vector<int32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(ask(h, 358, 0, 0).getlong(), 2);
  delete h;
}

TEST_F(SmartAttrib, RemovingFiltersBringsTheirLinesBack) {
  // Three filter levels, each having taken out one line (ids 1, 2, 3).
  struct Case {
    std::vector<fldval> parms;
    int32_t back;
    short filtersLeft;
    std::vector<int32_t> shown;
  };
  // The parameter is the number of filters to keep: 0 drops all three and brings back three lines,
  // 1 drops levels 2 and 3 and brings back ids 2 and 3. Without a parameter only the last filter
  // goes. A number that leaves nothing to remove (3), or a negative one, changes nothing and
  // answers 0.
  std::vector<Case> cases;
  cases.push_back({{numval(0)}, 3, 0, {1, 2, 3, 4, 5}});
  cases.push_back({{numval(3)}, 0, 3, {4, 5}});
  cases.push_back({{}, 1, 2, {3, 4, 5}});
  cases.push_back({{numval(1)}, 2, 1, {2, 3, 4, 5}});
  cases.push_back({{numval(-1)}, 0, 3, {4, 5}});
  for (Case& k : cases) {
    TearDown();
    SetUp();
    for (short level = 1; level <= 3; ++level) {
      handle none;
      ASSERT_EQ(sm->addfilter(loc, 1, none, 0), level);
      EXPECT_EQ(sm->sm_filterout(0, level, level), 1);
    }
    ASSERT_EQ(sm->buildnormal(1), 0);
    ASSERT_EQ(shown(), (std::vector<int32_t>{4, 5}));
    tqiHistoryrow* h = tqiHistoryrow::make(2, holder->dup(nullptr), 0);
    EXPECT_EQ(ask(h, 359, 0, 0).getlong(), 2);
    delete h;
    EXPECT_EQ(asklist(352, 0, k.parms, true).getlong(), k.back);
    EXPECT_EQ(sm->filtercount(), k.filtersLeft);
    EXPECT_EQ(shown(), k.shown);
  }
  // With no filters at all.
  TearDown();
  SetUp();
  EXPECT_EQ(asklist(352, 0, {}, true).getlong(), 0);
}

TEST_F(SmartAttrib, HistoryGroupMembers) {
  changes();
  struct Case {
    short sub;
    std::vector<fldval> parms;
    int32_t line;  // 0: no member
  };
  tqiHistoryrow* third = tqiHistoryrow::make(3, holder->dup(nullptr), 0);
  fldval thirdref;
  thirdref.setitemref(third, 1);
  std::vector<Case> cases;
  cases.push_back({41, {numval(3)}, 3});
  cases.push_back({41, {numval(6)}, 6});
  cases.push_back({41, {numval(0)}, 0});
  cases.push_back({41, {numval(7)}, 0});
  cases.push_back({42, {}, 1});
  cases.push_back({47, {numval(2)}, 3});
  cases.push_back({47, {thirdref}, 4});
  cases.push_back({47, {numval(6)}, 0});
  for (Case& k : cases) {
    bool handled = false;
    fldval got = asklist(350, k.sub, k.parms, !k.parms.empty(), &handled);
    EXPECT_TRUE(handled);
    tqitemref* item = got.gettype() == kItemref ? got.getliveitem() : nullptr;
    if (k.line == 0) {
      EXPECT_TRUE(item == nullptr || item->kind() != tqitemref::kHistoryrowItem) << k.sub;
      continue;
    }
    ASSERT_NE(item, nullptr) << k.sub;
    ASSERT_EQ(item->kind(), tqitemref::kHistoryrowItem);
    EXPECT_EQ(static_cast<tqiHistoryrow*>(item)->line(), k.line);
    EXPECT_EQ(item->bynumber(), 1);
  }
  EXPECT_EQ(asklist(350, 620, {}, false).getlong(), 6);
}

TEST_F(SmartAttrib, FilterGroupMembers) {
  handle none;
  ASSERT_EQ(sm->addfilter(loc, 1, none, 0), 1);
  ASSERT_EQ(sm->addfilter(loc, 1, none, 0), 2);
  struct Case {
    short sub;
    fldval parm;
    bool hasparm;
    int32_t level;
  };
  // By number, any level a list could have is accepted whether or not a filter is there: 9 gives
  // an item with only two filters present, and 16 gives none. Stepping with 42 and 47 stays on the
  // filters that exist, so nothing follows level 2.
  const Case cases[] = {{41, numval(9), true, 9},  {41, numval(16), true, 0}, {42, {}, false, 1},
                        {47, numval(1), true, 2}, {47, numval(2), true, 0}};
  for (const Case& k : cases) {
    std::vector<fldval> parms;
    if (k.hasparm) parms.push_back(k.parm);
    fldval got = asklist(354, k.sub, parms, false);
    tqitemref* item = got.gettype() == kItemref ? got.getliveitem() : nullptr;
    if (k.level == 0) {
      EXPECT_TRUE(item == nullptr || item->kind() != tqitemref::kHistoryfilterItem) << k.sub;
      continue;
    }
    ASSERT_NE(item, nullptr) << k.sub;
    ASSERT_EQ(item->kind(), tqitemref::kHistoryfilterItem);
    EXPECT_EQ(static_cast<tqiHistoryfilter*>(item)->level(), k.level);
  }
  // A filter without a calculation has no text.
  tqiHistoryfilter* f = tqiHistoryfilter::make(1, holder->dup(nullptr), 0);
  fldval text = ask(f, 355, 0, 0);
  EXPECT_EQ(text.gettype(), kCharacter);
  EXPECT_EQ(textof(text), "");
  EXPECT_EQ(ask(f, 25, 0, 0).getlong(), 1);
  delete f;
}

TEST_F(SmartAttrib, HistoryItemsCompareByListAndNumbers) {
  // A second smart list under a value item of its own.
  short err = 0;
  auto* other = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
  finfotype t;
  t.type = kInteger;
  other->addcol(0, t, nullptr);
  for (int k = 0; k < 3; ++k) {
    int32_t line = 0;
    other->insline(line);
  }
  other->setsmart(1);
  fldval otherval;
  otherval.setlist(other, 1, 0);
  fldval* otherptr = &otherval;
  tqitemref* otherholder = tqitemref::makefldval(&otherptr);

  struct Case {
    tqitemref* a;
    tqitemref* b;
    bool equal;
  };
  // Each operand is made separately with its own duplicate of a holder, because the loop deletes
  // both a and b of every case.
  const Case cases[] = {
      {tqiHistoryrow::make(2, holder->dup(nullptr), 0), tqiHistoryrow::make(2, holder->dup(nullptr), 0), true},
      {tqiHistoryrow::make(2, holder->dup(nullptr), 0), tqiHistoryrow::make(3, holder->dup(nullptr), 0), false},
      {tqiHistoryrow::make(2, holder->dup(nullptr), 0), tqiHistoryrow::make(2, otherholder->dup(nullptr), 0), false},
      {tqiHistoryelem::make(1, 2, 4, holder->dup(nullptr), 0), tqiHistoryelem::make(1, 2, 4, holder->dup(nullptr), 0),
       true},
      {tqiHistoryelem::make(1, 2, 4, holder->dup(nullptr), 0), tqiHistoryelem::make(0, 2, 4, holder->dup(nullptr), 0),
       false},
      {tqiHistoryfilter::make(1, holder->dup(nullptr), 0), tqiHistoryfilter::make(1, holder->dup(nullptr), 0), true},
      {tqiHistoryfilter::make(1, holder->dup(nullptr), 0), tqiHistoryrow::make(1, holder->dup(nullptr), 0), false},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(k.a->isequal(loc, k.b), k.equal) << k.a->kind() << " " << k.b->kind();
    // A copy keeps the numbers and the flags.
    k.a->setbynumber(1);
    tqitemref* copy = k.a->dup(nullptr);
    EXPECT_TRUE(copy->isequal(loc, k.a));
    EXPECT_EQ(copy->bynumber(), 1);
    delete copy;
    delete k.a;
    delete k.b;
  }
  delete otherholder;
}

// The parameters are an empty pair of parentheses, the form in which 344 is answered for a smart
// list, so the refusal comes from the list being plain. This list was never handed to a value, so
// the test deletes it itself.
TEST_F(SmartAttrib, OnlySmartListsAnswer) {
  short err = 0;
  auto* plain = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
  std::vector<fldval*> none;
  valpasstype vp = call(holder, none, true);
  fldval result;
  EXPECT_FALSE(listnotation::smartlistattrib(holder, plain, 344, 0, 0, vp, result));
  EXPECT_FALSE(listnotation::smartrowattrib(holder, plain, 1, 0, 356, 0, 0, vp, result));
  // An attribute outside the smart range is left to the caller.
  EXPECT_FALSE(listnotation::smartlistattrib(holder, list, 620, 0, 0, vp, result));
  delete plain;
}

// ---------------------------------------------------------------- through methods

class SmartAttribMethods : public flowtest::FlowFixture {
 protected:
  // The class variable lst: a smart list of columns name and amount (two
  // places) over four lines: (b, 5), (a, 3), (b, 3), (a, 9).
  lsttype* fixture() {
    // A null from makelist is passed on for the test to assert. The current line is set to 1, and
    // setsmart comes last so that the four filled lines start unchanged, with status 1.
    lsttype* l = makelist(0, {});
    if (l == nullptr) return nullptr;
    finfotype name;
    name.type = kCharacter;
    name.length = 20;
    finfotype amount;
    amount.type = kNumber;
    amount.subtype = 2;
    l->addcol(0, name, nullptr);
    l->addcol(0, amount, nullptr);
    str255 n1("name", kCsetNative), n2("amount", kCsetNative);
    l->setcol(1, nullptr, &n1);
    l->setcol(2, nullptr, &n2);
    const char* names[] = {"b", "a", "b", "a"};
    const double amounts[] = {5, 3, 3, 9};
    for (int k = 0; k < 4; ++k) {
      int32_t line = 0;
      EXPECT_EQ(l->insline(line), 0);
      fldval t = textval(names[k]);
      l->putcval(line, 1, t);
      fldval v;
      v.setnum(amounts[k], 2);
      l->putcval(line, 2, v);
    }
    l->setcurline(1);
    EXPECT_EQ(l->setsmart(1), 1);
    return l;
  }
};

// One method to run, with the variables to check afterwards and the values they must have, numbers
// and texts apart.
struct methodcase {
  const char* text;
  std::vector<std::pair<const char*, double>> numbers;
  std::vector<std::pair<const char*, const char*>> texts;
};

TEST_F(SmartAttribMethods, HistoryStatusFiltersAndErrorsOfASmartList) {
  const methodcase cases[] = {
      // An edit, its old and current values, reverted.
      {"set f to lst.2.amount.$assign(7)\nset a to lst.2.$status\nset b to lst.2.$old.amount\n"
       "set c to lst.2.$current.amount\nset f to lst.$revertchanges()\nset d to lst.2.amount\nset e to lst.2.$status",
       {{"a", 2}, {"b", 3}, {"c", 7}, {"d", 3}, {"e", 1}},
       {}},
      // A delete stays in the history until saved.
      {"set f to lst.$remove(2)\nset a to lst.$linecount\nset b to lst.$history.$linecount\n"
       "set c to lst.$history.2.$status\nset f to lst.$savedeletes()\nset d to lst.$history.$linecount",
       {{"a", 3}, {"b", 4}, {"c", 4}, {"d", 3}},
       {}},
      // Lines shown by status.
      {"set f to lst.3.amount.$assign(7)\nset f to lst.$showstatus(2)\nset a to lst.$linecount\n"
       "set b to lst.1.amount\nset f to lst.$showstatus(15)\nset c to lst.$linecount",
       {{"a", 1}, {"b", 7}, {"c", 4}},
       {}},
      // The history line of a changed line, reached through the group.
      {"set f to lst.2.amount.$assign(7)\nset a to lst.$history.2.$status\nset b to lst.$history.2.$old.amount\n"
       "set c to lst.$history.2.$current.amount\nset d to lst.$history.3.$smartline",
       {{"a", 2}, {"b", 3}, {"c", 7}, {"d", 3}},
       {}},
      // Hiding and showing one line.
      {"set f to lst.2.$present.$assign(kFalse)\nset a to lst.$linecount\nset b to lst.$history.2.$present\n"
       "set f to lst.$history.2.$present.$assign(kTrue)\nset c to lst.$linecount\nset d to lst.2.amount",
       {{"a", 3}, {"b", 0}, {"c", 4}, {"d", 3}},
       {}},
      // The list's own request goes to its current line.
      {"set f to lst.$line.$assign(3)\nset f to lst.amount.$assign(7)\nset a to lst.$status\nset b to lst.$old.amount\n"
       "set c to lst.1.$status",
       {{"a", 2}, {"b", 3}, {"c", 1}},
       {}},
      // Sorting by a calculation that reads the cell of the line being keyed:
      // while the underlying lines are sorted, the cell reads them (the
      // hidden line 2 is sorted too and stays hidden).
      {"set f to lst.2.$present.$assign(kFalse)\nset f to lst.$sort(lst.amount*-1,0)\nset a to lst.1.amount\n"
       "set b to lst.2.amount\nset c to lst.3.amount\nset d to lst.$linecount",
       {{"a", 9}, {"b", 5}, {"c", 3}, {"d", 3}},
       {}},
      // Error codes and texts of a line.
      {"set f to lst.2.$errortext.$assign('bad')\nset s to lst.2.$errortext\nset a to lst.2.$errorcode.$assign(5)\n"
       "set b to lst.2.$errorcode\nset c to lst.3.$errorcode",
       {{"a", 1}, {"b", 5}, {"c", 0}},
       {{"s", "bad"}}},
      // Filters: applied, named, removed, applied again.
      {"set a to lst.$filter(lst.amount>4)\nset b to lst.$linecount\nset s to lst.$filters.1.$filtertext\n"
       "set c to lst.$history.2.$filterlevel\nset d to lst.$unfilter(0)\nset e to lst.$linecount",
       {{"a", 2}, {"b", 2}, {"c", 1}, {"d", 2}, {"e", 4}},
       {{"s", "lst.amount>4"}}},
      {"set a to lst.$filter(lst.amount>4)\nset f to lst.$showstatus(15)\nset b to lst.$linecount\n"
       "set c to lst.$refilter()\nset d to lst.$linecount",
       {{"a", 2}, {"b", 4}, {"c", 2}, {"d", 2}},
       {}},
  };
  // Each method runs from its stored lines and from its fast form.
  for (const bool fast : {false, true}) {
    int n = 0;
    for (const methodcase& k : cases) {
      ++n;
      // The text is stored, the variables reset and a new list built for every case in both forms,
      // since the cases edit, delete, sort and filter the list they run on.
      ASSERT_EQ(storetext(1, k.text), "") << n;
      resetvars();
      setnum("f", 0);
      ASSERT_NE(fixture(), nullptr);
      ASSERT_EQ(run(1, fast), 0) << n << ": " << std::string(lasttext.view());
      for (const auto& [var, want] : k.numbers) EXPECT_DOUBLE_EQ(num(var), want) << n << " " << var << " " << fast;
      for (const auto& [var, want] : k.texts) EXPECT_EQ(text(var), want) << n << " " << var << " " << fast;
    }
  }
}

// Fills all fifteen levels with filters that have no calculation and hold back no line. The
// method's first $filter therefore answers 0 and the four lines stay shown. $unfilter(14) then
// removes only the fifteenth filter and answers 0, as no line returns; the next $filter takes that
// level and leaves the lines with amounts 5 and 9.
TEST_F(SmartAttribMethods, ASixteenthFilterIsRefused) {
  ASSERT_EQ(storetext(1, "set a to lst.$filter(lst.amount>4)\nset b to lst.$linecount\nset c to lst.$filters.$count\n"
                         "set d to lst.$unfilter(14)\nset e to lst.$filter(lst.amount>4)"),
            "");
  resetvars();
  lsttype* l = fixture();
  ASSERT_NE(l, nullptr);
  smlsttype* sm = l->getsmart();
  for (short level = 1; level <= kSmMaxFilters; ++level) {
    handle none;
    ASSERT_EQ(sm->addfilter(cloc, 1, none, 0), level);
  }
  ASSERT_EQ(run(1, false), 0) << std::string(lasttext.view());
  EXPECT_DOUBLE_EQ(num("a"), 0);
  EXPECT_DOUBLE_EQ(num("b"), 4);
  EXPECT_DOUBLE_EQ(num("c"), 15);
  // With room again (the last filter removed), the filter is added and
  // applied.
  EXPECT_DOUBLE_EQ(num("d"), 0);
  EXPECT_DOUBLE_EQ(num("e"), 2);
  EXPECT_EQ(sm->filtercount(), kSmMaxFilters);
}

}  // namespace
