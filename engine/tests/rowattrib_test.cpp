// Row, column and cell items asked for their attributes (read, assign, run,
// and what a cell hands on to what it holds): directly over lists held by
// value items, and through methods written as text over a class variable.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/iface/locptype.h"
#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/notation/attnums.h"
#include "engine/notation/tqifldval.h"
#include "engine/notation/tqilist.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "engine/tests/flowfixture.h"
#include "library/objectinst.h"
#include "library/objectref.h"

namespace {

// Column numbers of the fixture list.
constexpr short kNameCol = 1;    // character, named "name"
constexpr short kAmountCol = 2;  // number with 2 places, named "amount"
constexpr short kQtyCol = 3;     // integer, named "qty"
constexpr short kNoteCol = 4;    // character, no name
constexpr short kInnerCol = 5;   // list, named "inner"
constexpr short kRefCol = 6;     // item reference, named "ref"

std::string textof(fldval v) {
  str255 s;
  v.getchar(s, 0);
  return std::string(s.view());
}

double numof(fldval v) {
  double x = 0;
  short dp = 0;
  v.getnum(x, dp);
  return x;
}

fldval textval(const std::string& s) {
  fldval v;
  v.setchar(kCsetNative, reinterpret_cast<const uchar*>(s.data()), static_cast<int32_t>(s.size()), 0);
  return v;
}

fldval numval(double x, short dp = 0) {
  fldval v;
  v.setnum(x, dp);
  return v;
}

// A plain list of two integer columns, lines 1..n holding k and 10 k.
lsttype* smalllist(int32_t n) {
  short err = 0;
  auto* l = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
  finfotype t;
  t.type = kInteger;
  l->addcol(0, t, nullptr);
  l->addcol(0, t, nullptr);
  for (int32_t k = 1; k <= n; ++k) {
    int32_t line = 0;
    l->insline(line);
    fldval a, b;
    a.setlong(k);
    b.setlong(10 * k);
    l->putcval(line, 1, a);
    l->putcval(line, 2, b);
  }
  return l;
}

class RowAttrib : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    ASSERT_EQ(csetclass::initialise(), 0);
    gxmachine().Start();
  }

  void SetUp() override {
    short err = 0;
    auto* l = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
    ASSERT_EQ(err, 0);
    addcol(l, kCharacter, 0, 30, "name");
    addcol(l, kNumber, 2, 0, "amount");
    addcol(l, kInteger, 0, 0, "qty");
    addcol(l, kCharacter, 0, 30, "");
    addcol(l, kList, 0, 0, "inner");
    addcol(l, kItemref, 0, 0, "ref");
    const struct {
      const char* name;
      double amount;
      int32_t qty;  // -1: null
    } rows[] = {{"b", 5, 1}, {"a", 3, 2}, {"b", 3, -1}, {"a", 9, 4}};
    for (const auto& r : rows) {
      int32_t line = 0;
      ASSERT_EQ(l->insline(line), 0);
      fldval name = textval(r.name);
      l->putcval(line, kNameCol, name);
      fldval amount = numval(r.amount, 2);
      l->putcval(line, kAmountCol, amount);
      fldval qty;
      if (r.qty < 0)
        qty.setnull(kInteger, 0);
      else
        qty.setlong(r.qty);
      l->putcval(line, kQtyCol, qty);
    }
    l->setcurline(2);
    // Items are made under a value item that refers to the list value, as
    // a method's variable would hold it.
    value.setlist(l, 1, 0);
    holder = static_cast<tqiFldval*>(tqitemref::makefldval(&valueptr));
    list = value.getlist(0, 1, 0);
    ASSERT_EQ(list, l);
  }

  void TearDown() override { delete holder; }

  static void addcol(lsttype* l, ffttype type, short sub, int32_t len, const char* name) {
    finfotype t;
    t.type = type;
    t.subtype = sub;
    t.length = len;
    const short col = l->addcol(0, t, nullptr);
    if (name[0]) {
      str255 n(name, kCsetNative);
      l->setcol(col, nullptr, &n);
    }
  }

  // Asks item for (a, b, c) with the given parameters; parens says whether
  // the call is written with parentheses when there are none.
  fldval ask(tqitemref* item, short a, short b, short c, std::vector<fldval> parms = {}, bool parens = false) {
    std::vector<fldval*> ptrs;
    for (fldval& p : parms) ptrs.push_back(&p);
    int32_t len = ptrs.empty() ? (parens ? valpasstype::kEmptyList : 0) : -static_cast<int32_t>(ptrs.size());
    valpasstype vp(item, loc, ptrs.empty() ? nullptr : reinterpret_cast<uchar*>(ptrs.data()), len);
    fldval result;
    EXPECT_TRUE(item->value1(a, b, c, vp, result));
    return result;
  }

  // What the item base answers, for requests that go to the default.
  fldval base(short a, short b, short c) {
    tqitemref plain;
    valpasstype vp(&plain, loc, nullptr, 0);
    fldval result;
    plain.tqitemref::value1(a, b, c, vp, result);
    return result;
  }

  fldval cell(int32_t line, short col) {
    fldval v;
    list->getcval(line, col, fftAnyChar, 255, v);
    v.makemine1();
    return v;
  }

  tqiListrow* row(int32_t r) { return tqiListrow::make(r, holder->dup(nullptr), 0); }
  tqiListcol* col(short c) { return tqiListcol::make(c, holder->dup(nullptr), 0); }
  tqiListelem* elem(short c, int32_t r) { return tqiListelem::make(list, c, r, holder->dup(nullptr), 0); }

  locptype loc;
  fldval value;
  fldval* valueptr = &value;
  tqiFldval* holder = nullptr;
  lsttype* list = nullptr;
};

// ---------------------------------------------------------------- columns

TEST_F(RowAttrib, ColumnTotalsSkipNullsAndHonourTheSelection) {
  struct Case {
    short column;
    short att;
    bool selectedOnly;
    double expected;
    short dp;
  };
  list->selline(1, 1, 0);
  list->selline(3, 1, 0);
  list->selline(4, 1, 0);
  const Case cases[] = {
      {kAmountCol, 615, false, 20, 2},  {kAmountCol, 616, false, 5, 24}, {kAmountCol, 617, false, 3, 2},
      {kAmountCol, 618, false, 9, 2},   {kQtyCol, 615, false, 7, 24},    {kQtyCol, 616, false, 7.0 / 3, 24},
      {kQtyCol, 617, false, 1, 24},     {kQtyCol, 618, false, 4, 24},    {kAmountCol, 615, true, 17, 2},
      {kQtyCol, 616, true, 2.5, 24},    {kAmountCol, 617, true, 3, 2},   {kQtyCol, 618, true, 4, 24},
      {9, 615, false, 0, 24},           {9, 618, false, 0, 24},
  };
  for (const Case& k : cases) {
    tqiListcol* c = col(k.column);
    std::vector<fldval> parms;
    if (k.selectedOnly) parms.push_back(numval(1));
    fldval r = ask(c, k.att, 0, 0, parms);
    EXPECT_EQ(r.gettype(), kNumber) << k.column << " " << k.att;
    EXPECT_DOUBLE_EQ(numof(r), k.expected) << k.column << " " << k.att << " " << k.selectedOnly;
    EXPECT_EQ(r.getsubtype(), k.dp) << k.column << " " << k.att;
    delete c;
  }
}

TEST_F(RowAttrib, ColumnCountCountsNonNullCells) {
  list->selline(1, 1, 0);
  list->selline(3, 1, 0);
  list->selline(4, 1, 0);
  tqiListcol* qty = col(kQtyCol);
  EXPECT_EQ(ask(qty, 53, 0, 0).getlong(), 3);
  EXPECT_EQ(ask(qty, 53, 0, 0, {numval(1)}).getlong(), 2);
  EXPECT_EQ(textof(ask(qty, 53, 2, 0)), [] {
    str255 d;
    attnums::getdescstr(1986, d);
    return std::string(d.view());
  }());
  delete qty;
}

TEST_F(RowAttrib, ColumnNamesAndRenaming) {
  tqiListcol* amount = col(kAmountCol);
  tqiListcol* note = col(kNoteCol);
  EXPECT_EQ(textof(ask(amount, 1, 0, 0)), "amount");
  EXPECT_EQ(textof(ask(note, 1, 0, 0)), "C4");
  EXPECT_EQ(ask(note, 1, 10, 0).getlong(), 1);
  EXPECT_EQ(ask(note, 1, 9, 0, {textval("remark")}).getlong(), 1);
  EXPECT_EQ(textof(ask(note, 1, 0, 0)), "remark");
  str255 remark("remark", kCsetNative);
  EXPECT_EQ(list->findcol(remark), kNoteCol);
  // An unbound column has no field name.
  EXPECT_EQ(textof(ask(amount, 443, 0, 0)), "");
  EXPECT_EQ(ask(amount, 443, 4, 0).getlong(), ask(amount, 1, 4, 0).getlong());
  delete amount;
  delete note;
}

TEST_F(RowAttrib, ColumnTypeInformationReadsAndRetypes) {
  tqiListcol* amount = col(kAmountCol);
  fldval type = ask(amount, 630, 0, 0);
  fldval expected;
  tqitemref::finfotofval(630, kNumber, 2, 0, expected);
  EXPECT_EQ(type.compare(expected), 0);
  fldval sub = ask(amount, 631, 0, 0);
  EXPECT_EQ(sub.getlong(), 2);
  EXPECT_EQ(ask(amount, 631, 10, 0).getlong(), 1);
  // The subtype 0 makes it a whole-number column.
  EXPECT_EQ(ask(amount, 631, 9, 0, {numval(0)}).getlong(), 1);
  finfotype info;
  list->getctyp(kAmountCol, info);
  EXPECT_EQ(info.type, kNumber);
  EXPECT_EQ(info.subtype, 0);
  // The value choices of a number column's subtype are a list; those of its
  // type attribute leave the result alone.
  fldval choices = ask(amount, 631, 29, 0);
  EXPECT_EQ(choices.gettype(), kList);
  delete amount;
}

TEST_F(RowAttrib, ColumnMoveReordersAndTheItemFollows) {
  // Six columns: moving column 2 to position 4 gives 1, 3, 4, 2, 5, 6.
  tqiListcol* c = col(2);
  EXPECT_EQ(ask(c, 25, 9, 0, {numval(4)}).getlong(), 1);
  str255 names[7];
  for (short k = 1; k <= 6; ++k) list->getcol(k, 0, names[k]);
  EXPECT_EQ(names[1].view(), "name");
  EXPECT_EQ(names[2].view(), "qty");
  EXPECT_EQ(names[3].view(), "");
  EXPECT_EQ(names[4].view(), "amount");
  EXPECT_EQ(names[5].view(), "inner");
  EXPECT_EQ(names[6].view(), "ref");
  EXPECT_EQ(ask(c, 25, 0, 0).getlong(), 4);
  EXPECT_DOUBLE_EQ(numof(ask(c, 618, 0, 0)), 9);
  // The values moved with their column.
  EXPECT_DOUBLE_EQ(numof(cell(4, 4)), 9);
  // Out of range, and onto itself.
  EXPECT_EQ(ask(c, 25, 9, 0, {numval(7)}).getlong(), 0);
  EXPECT_EQ(ask(c, 25, 9, 0, {numval(0)}).getlong(), 0);
  EXPECT_EQ(ask(c, 25, 9, 0, {numval(4)}).getlong(), 1);
  delete c;
  // An item shown by number stays at its number.
  tqiListcol* d = col(1);
  d->setbynumber(1);
  EXPECT_EQ(ask(d, 25, 9, 0, {numval(3)}).getlong(), 1);
  EXPECT_EQ(ask(d, 25, 0, 0).getlong(), 1);
  delete d;
}

TEST_F(RowAttrib, RemoveDuplicatesWithAndWithoutSorting) {
  struct Case {
    std::vector<std::string> values;
    bool sortFirst;
    int32_t removed;
    std::vector<std::string> left;
  };
  const Case cases[] = {
      {{"b", "a", "b", "a"}, true, 2, {"a", "b"}},
      {{"b", "a", "b", "a"}, false, 0, {"b", "a", "b", "a"}},
      {{"a", "a", "b", "b"}, false, 2, {"a", "b"}},
      {{"x"}, true, 0, {"x"}},
  };
  for (const Case& k : cases) {
    list->delalllines();
    for (const std::string& s : k.values) {
      int32_t line = 0;
      list->insline(line);
      fldval v = textval(s);
      list->putcval(line, kNameCol, v);
    }
    tqiListcol* c = col(kNameCol);
    EXPECT_EQ(ask(c, 639, 0, 0, {numval(k.sortFirst ? 1 : 0)}).getlong(), k.removed);
    std::vector<std::string> left;
    for (int32_t line = 1; line <= list->linecnt(); ++line) {
      fldval v = cell(line, kNameCol);
      left.push_back(textof(v));
    }
    EXPECT_EQ(left, k.left);
    delete c;
  }
  // Without parentheses, and on a column the list does not have: nothing.
  tqiListcol* none = col(9);
  EXPECT_EQ(ask(none, 639, 0, 0, {}, true).getlong(), 0);
  EXPECT_EQ(list->linecnt(), 1);
  delete none;
  tqiListcol* c = col(kNameCol);
  EXPECT_EQ(ask(c, 639, 0, 0).getlong(), 0);
  delete c;
}

TEST_F(RowAttrib, ColumnClearEmptiesEveryLine) {
  tqiListcol* c = col(kAmountCol);
  EXPECT_EQ(ask(c, 627, 0, 0).getlong(), 0);  // no parentheses
  EXPECT_DOUBLE_EQ(numof(cell(1, kAmountCol)), 5);
  EXPECT_EQ(ask(c, 627, 0, 0, {}, true).getlong(), 1);
  for (int32_t line = 1; line <= 4; ++line) EXPECT_DOUBLE_EQ(numof(cell(line, kAmountCol)), 0);
  EXPECT_EQ(textof(cell(1, kNameCol)), "b");
  delete c;
}

// ---------------------------------------------------------------- rows

TEST_F(RowAttrib, RowItemAnswersItsNumberSelectionAndCells) {
  tqiListrow* r = row(3);
  EXPECT_EQ(ask(r, 25, 0, 0).getlong(), 3);
  EXPECT_EQ(ask(r, 622, 0, 0).getlong(), 3);
  EXPECT_EQ(textof(ask(r, 1, 0, 0)), "3");
  EXPECT_EQ(ask(r, 507, 0, 0).getlong(), 0);
  EXPECT_EQ(ask(r, 507, 9, 0, {numval(1)}).getlong(), 1);
  EXPECT_TRUE(list->islinesel(3, 0));
  EXPECT_EQ(ask(r, 507, 0, 0).getlong(), 1);

  // Cells by name, by the column form and by number.
  struct Case {
    fldval parm;
    short att;
    short column;  // 0: no cell
  };
  const Case cases[] = {{textval("amount"), 40, kAmountCol}, {textval("C4"), 40, kNoteCol},
                        {textval("c2"), 40, kAmountCol},     {textval("C3R2"), 40, 0},
                        {textval("nosuch"), 40, 0},          {numval(3), 41, kQtyCol},
                        {numval(0), 41, 0},                  {numval(401), 41, 0}};
  for (const Case& k : cases) {
    fldval v = ask(r, k.att, 0, 0, {k.parm});
    tqitemref* item = v.gettype() == kItemref ? v.getliveitem() : nullptr;
    if (k.column == 0) {
      EXPECT_TRUE(item == nullptr || item->kind() != tqitemref::kListelemItem) << textof(k.parm);
      continue;
    }
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->kind(), tqitemref::kListelemItem);
    auto* e = static_cast<tqiListelem*>(item);
    EXPECT_EQ(e->column(), k.column);
    EXPECT_EQ(e->row(), 3);
    // The cell reads line 3.
    fldval got = ask(e, 0, 0, 0);
    fldval want = cell(3, k.column);
    EXPECT_EQ(got.compare(want), 0);
  }
  delete r;
}

TEST_F(RowAttrib, RowZeroSelectionFixesTheCurrentLine) {
  tqiListrow* r = row(0);
  EXPECT_EQ(ask(r, 507, 9, 0, {numval(1)}).getlong(), 1);
  EXPECT_EQ(r->row(), 2);
  list->setcurline(4);
  EXPECT_EQ(ask(r, 507, 0, 0).getlong(), 1);
  EXPECT_TRUE(list->islinesel(2, 0));
  EXPECT_FALSE(list->islinesel(4, 0));
  delete r;
}

TEST_F(RowAttrib, RowClearCopyAndLoad) {
  // Clear needs parentheses.
  tqiListrow* r = row(1);
  EXPECT_EQ(ask(r, 627, 0, 0).getlong(), 0);
  EXPECT_EQ(textof(cell(1, kNameCol)), "b");
  EXPECT_EQ(ask(r, 627, 0, 0, {}, true).getlong(), 1);
  EXPECT_EQ(textof(cell(1, kNameCol)), "");
  EXPECT_EQ(ask(r, 627, 11, 0).getlong(), 1);

  // Copying line 4 of the list (as a list value) into line 1, by position.
  fldval source;
  source.setlist(list, 0, 0);
  source.makemine1();
  source.getlist(0, 1, 0)->setcurline(4);
  EXPECT_EQ(ask(r, 638, 0, 0, {source}).getlong(), 1);
  EXPECT_EQ(textof(cell(1, kNameCol)), "a");
  EXPECT_DOUBLE_EQ(numof(cell(1, kAmountCol)), 9);
  // A source without the line copies nothing and answers 0.
  lsttype* empty = smalllist(0);
  fldval nothing;
  nothing.setlist(empty, 1, 0);
  EXPECT_EQ(ask(r, 638, 0, 0, {nothing}).getlong(), 0);
  EXPECT_EQ(textof(cell(1, kNameCol)), "a");
  // The source line comes from an item reference's row item.
  tqiListrow* from = row(2);
  fldval ref;
  ref.setitemref(from, 1);
  EXPECT_EQ(ask(r, 9, 0, 0, {ref}).getlong(), 1);
  EXPECT_EQ(textof(cell(1, kNameCol)), "a");
  EXPECT_DOUBLE_EQ(numof(cell(1, kAmountCol)), 3);
  EXPECT_EQ(cell(1, kQtyCol).getlong(), 2);

  // Evaluated values into the line's columns (637).
  tqiListrow* r2 = row(2);
  EXPECT_EQ(ask(r2, 637, 0, 0, {textval("z"), numval(1.25, 2)}).getlong(), 1);
  EXPECT_EQ(textof(cell(2, kNameCol)), "z");
  EXPECT_DOUBLE_EQ(numof(cell(2, kAmountCol)), 1.25);
  EXPECT_EQ(ask(r2, 637, 0, 0).getlong(), 0);  // no parentheses
  delete r;
  delete r2;
}

TEST_F(RowAttrib, RowOutOfRangeGoesToTheDefault) {
  tqiListrow* r = row(9);
  fldval got = ask(r, 627, 0, 0, {}, true);
  fldval want = base(627, 0, 0);
  EXPECT_EQ(got.gettype(), want.gettype());
  EXPECT_EQ(got.compare(want), 0);
  EXPECT_EQ(list->linecnt(), 4);
  delete r;
}

// ---------------------------------------------------------------- cells

TEST_F(RowAttrib, CellReadsAssignsAndNamesItself) {
  tqiListelem* e = elem(kAmountCol, 4);
  EXPECT_DOUBLE_EQ(numof(ask(e, 0, 0, 0)), 9);
  EXPECT_EQ(textof(ask(e, 1, 0, 0)), "amount");
  EXPECT_EQ(ask(e, 25, 0, 0).getlong(), kAmountCol);
  EXPECT_EQ(ask(e, 8, 0, 0).getlong(), 2);
  EXPECT_EQ(ask(e, 10, 0, 0).getlong(), 1);
  EXPECT_EQ(ask(e, 9, 0, 0, {numval(7.5, 2)}).getlong(), 1);
  EXPECT_DOUBLE_EQ(numof(cell(4, kAmountCol)), 7.5);
  fldval sub = ask(e, 5, 0, 0);
  EXPECT_EQ(sub.getlong(), 2);
  delete e;

  // The cell of a column without a name is named C and its number.
  tqiListelem* note = elem(kNoteCol, 1);
  EXPECT_EQ(textof(ask(note, 1, 0, 0)), "C4");
  delete note;

  // A cell the list does not have reads empty and takes no value.
  tqiListelem* none = elem(kAmountCol, 9);
  fldval v = ask(none, 0, 0, 0);
  EXPECT_EQ(v.gettype(), kCharacter);
  EXPECT_EQ(ask(none, 9, 0, 0, {numval(1)}).getlong(), 0);
  EXPECT_EQ(list->linecnt(), 4);
  delete none;
}

TEST_F(RowAttrib, CellOfRowZeroFollowsTheCurrentLine) {
  tqiListelem* e = elem(kNameCol, 0);
  EXPECT_EQ(textof(ask(e, 0, 0, 0)), "a");  // line 2
  list->setcurline(3);
  EXPECT_EQ(textof(ask(e, 0, 0, 0)), "b");
  EXPECT_EQ(ask(e, 9, 0, 0, {textval("q")}).getlong(), 1);
  EXPECT_EQ(textof(cell(3, kNameCol)), "q");
  EXPECT_EQ(textof(cell(2, kNameCol)), "a");
  delete e;
}

TEST_F(RowAttrib, CellHoldingAListAnswersForTheInnerList) {
  // Line 1's inner cell holds a list of three lines; its attributes and
  // cells are reached through the cell item.
  fldval inner;
  inner.setlist(smalllist(3), 1, 0);
  list->putcval(1, kInnerCol, inner);
  tqiListelem* e = elem(kInnerCol, 1);
  fldval count = ask(e, 620, 0, 0);
  EXPECT_EQ(count.getlong(), 3);
  // A cell of the inner list, reached through the outer cell.
  tqiListelem* deep = tqiListelem::make(nullptr, 2, 3, e->dup(nullptr), 0);
  EXPECT_EQ(ask(deep, 0, 0, 0).getlong(), 30);
  EXPECT_EQ(ask(deep, 9, 0, 0, {numval(33)}).getlong(), 1);
  fldval outer = cell(1, kInnerCol);
  lsttype* held = outer.getlist(0, 1, 0);
  ASSERT_NE(held, nullptr);
  fldval v;
  held->getcval(3, 2, fftAnyChar, 255, v);
  EXPECT_EQ(v.getlong(), 33);
  delete deep;
  delete e;
}

TEST_F(RowAttrib, CellHoldingAnItemReferenceAsksThatItem) {
  // The cell refers to the row item of line 4: what the cell does not
  // answer itself is asked of that item (its line number, its selection),
  // while the cell keeps answering its own name.
  list->selline(4, 1, 0);
  fldval ref;
  ref.setitemref(row(4), 1);
  list->putcval(2, kRefCol, ref);
  tqiListelem* e = elem(kRefCol, 2);
  EXPECT_EQ(ask(e, 622, 0, 0).getlong(), 4);
  EXPECT_EQ(ask(e, 507, 0, 0).getlong(), 1);
  EXPECT_EQ(textof(ask(e, 1, 0, 0)), "ref");
  delete e;
}

TEST_F(RowAttrib, CellsHoldingObjectsAndReferences) {
  // A list of its own: an object column and an object reference column,
  // one line, the reference referring to an instance outside the list.
  short err = 0;
  auto* l = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
  addcol(l, kObject, 0, 0, "obj");
  addcol(l, fftObjectReference, 0, 0, "ref");
  int32_t line = 0;
  ASSERT_EQ(l->insline(line), 0);
  fldval obj;
  obj.setobject(new objectinst, 1);
  l->putcval(1, 1, obj);
  auto* target = new objectinst;
  const int32_t ident = target->ident();
  fldval ref;
  ref.setobjref(new objectref(target, 1), 1);
  l->putcval(1, 2, ref);
  fldval held;
  held.setlist(l, 1, 0);
  fldval* heldptr = &held;
  tqitemref* top = tqitemref::makefldval(&heldptr);
  tqiListelem* o = tqiListelem::make(l, 1, 1, top->dup(nullptr), 0);
  tqiListelem* r = tqiListelem::make(l, 2, 1, top->dup(nullptr), 0);

  EXPECT_EQ(ask(o, 1083, 0, 0).getlong(), 0);
  EXPECT_EQ(ask(r, 1083, 0, 0).getlong(), 1);
  // Duplicating through an object gives an empty reference; through a
  // reference, a reference to a new instance, which lives until it is
  // deleted through a reference.
  fldval none = ask(o, 1082, 0, 0);
  EXPECT_EQ(none.gettype(), fftObjectReference);
  EXPECT_EQ(none.getobjectinst(), nullptr);
  fldval dup = ask(r, 1082, 0, 0);
  EXPECT_EQ(dup.gettype(), fftObjectReference);
  objectinst* copy = dup.getobjectinst();
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, target);
  copy->deleteOrReuse();
  // Deleting through an object answers 0 and keeps it; through a reference
  // it deletes the instance and empties the cell.
  EXPECT_EQ(ask(o, 1078, 0, 0).getlong(), 0);
  EXPECT_EQ(ask(r, 1078, 0, 0).getlong(), 1);
  EXPECT_FALSE(superinst::isvalid(target, ident));
  EXPECT_EQ(ask(r, 1083, 0, 0).getlong(), 0);
  fldval v;
  l->getcval(1, 1, fftAnyChar, 255, v);
  EXPECT_NE(v.getobjectinst(), nullptr);
  delete o;
  delete r;
  delete top;
}

TEST_F(RowAttrib, ValueChoicesOfAColumnFollowItsType) {
  // A list of its own with one column per type; the subtype attributes
  // (631, 600) offer the predefined constants of the column's type, the
  // other attributes of the family leave the result alone.
  short err = 0;
  auto* l = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
  struct Case {
    ffttype type;
    short first;  // the first constant offered; 0: an empty value of kind
    ffttype kind;
  };
  const Case cases[] = {{kDate, 80, kList},  {kCharacter, 50, kList}, {kNumber, 60, kList},
                        {kInteger, 55, kList}, {kObject, 0, kObject},  {kBoolean, 0, kList}};
  for (const Case& k : cases) addcol(l, k.type, 0, k.type == kCharacter ? 10 : 0, "");
  fldval held;
  held.setlist(l, 1, 0);
  fldval* heldptr = &held;
  tqitemref* top = tqitemref::makefldval(&heldptr);
  short column = 0;
  for (const Case& k : cases) {
    ++column;
    tqiListcol* c = tqiListcol::make(column, top->dup(nullptr), 0);
    for (short a : {631, 600}) {
      fldval got = ask(c, a, 29, 0);
      EXPECT_EQ(got.gettype(), k.kind) << column << " " << a;
      if (k.first == 0) {
        EXPECT_TRUE(got.gettype() != kList || got.getlist(0, 1, 0) == nullptr ||
                    got.getlist(0, 1, 0)->linecnt() == 0)
            << column;
        continue;
      }
      lsttype* names = got.getlist(0, 1, 0);
      ASSERT_NE(names, nullptr);
      ASSERT_GE(names->linecnt(), 1);
      fldval first;
      names->getcval(1, 1, fftAnyChar, 255, first);
      str255 want;
      fldval::getpreconst(k.first, want);
      EXPECT_EQ(textof(first), std::string(want.view())) << column;
    }
    fldval untouched = textval("kept");
    valpasstype vp(c, loc, nullptr, 0);
    EXPECT_TRUE(c->value1(630, 29, 0, vp, untouched));
    EXPECT_EQ(textof(untouched), "kept");
    delete c;
  }
  delete top;
}

TEST_F(RowAttrib, CellsOfARowValue) {
  // A row: its cells follow line 1, and the group of a cell is the row.
  short err = 0;
  auto* r = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
  addcol(r, kInteger, 0, 0, "x");
  r->setrow(1);
  fldval held;
  held.setlist(r, 1, 1);
  fldval* heldptr = &held;
  tqitemref* top = tqitemref::makefldval(&heldptr);
  lsttype* row = held.getlist(0, 1, 1);
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(row->isrow());
  tqiListelem* e = tqiListelem::make(row, 1, 0, top->dup(nullptr), 0);
  // No row item was put between the value and the cell.
  EXPECT_EQ(e->validparent()->kind(), tqitemref::kValueItem);
  EXPECT_EQ(ask(e, 9, 0, 0, {numval(42)}).getlong(), 1);
  EXPECT_EQ(ask(e, 0, 0, 0).getlong(), 42);
  fldval g = ask(e, 24, 0, 0);
  ASSERT_NE(g.getliveitem(), nullptr);
  EXPECT_EQ(g.getliveitem()->kind(), tqitemref::kValueItem);
  delete e;
  delete top;
}

TEST_F(RowAttrib, ItemsMadeAsValuesNameTheList) {
  tqiListrow* r = row(3);
  fldval v = ask(r, 0, 0, 0);
  ASSERT_EQ(v.gettype(), kItemref);
  tqitemref* made = v.getliveitem();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->kind(), tqitemref::kListrowItem);
  EXPECT_EQ(static_cast<tqiListrow*>(made)->row(), 3);
  EXPECT_EQ(listnotation::getlstptr(made, nullptr, 0, 0, 0), list);
  fldval g = ask(r, 24, 0, 0);
  ASSERT_NE(g.getliveitem(), nullptr);
  EXPECT_EQ(g.getliveitem()->kind(), tqitemref::kValueItem);
  delete r;

  tqiListelem* e = elem(kQtyCol, 4);
  fldval up = ask(e, 24, 0, 0);
  ASSERT_NE(up.getliveitem(), nullptr);
  EXPECT_EQ(up.getliveitem()->kind(), tqitemref::kListrowItem);
  delete e;
}

}  // namespace

// ---------------------------------------------------------------- through methods

namespace {

using flowtest::FlowFixture;

class RowAttribMethods : public FlowFixture {
 protected:
  // The class variable lst: columns name (character), amount (number, 2
  // places) and qty (integer) over four lines.
  lsttype* fixture() {
    lsttype* l = makelist(0, {});
    if (l == nullptr) return nullptr;
    RowAttrib::addcol(l, kCharacter, 0, 30, "name");
    RowAttrib::addcol(l, kNumber, 2, 0, "amount");
    RowAttrib::addcol(l, kInteger, 0, 0, "qty");
    RowAttrib::addcol(l, kList, 0, 0, "inner");
    for (int32_t k = 0; k < 4; ++k) {
      int32_t line = 0;
      EXPECT_EQ(l->insline(line), 0);
    }
    const char* names[] = {"b", "a", "b", "a"};
    const double amounts[] = {5, 3, 3, 9};
    const int32_t qty[] = {1, 2, -1, 4};
    for (int32_t line = 1; line <= 4; ++line) {
      fldval n = textval(names[line - 1]);
      l->putcval(line, 1, n);
      fldval a = numval(amounts[line - 1], 2);
      l->putcval(line, 2, a);
      fldval q;
      if (qty[line - 1] < 0)
        q.setnull(kInteger, 0);
      else
        q.setlong(qty[line - 1]);
      l->putcval(line, 3, q);
    }
    // Line 1's inner cell holds a list of two lines: (1, 10) and (2, 20).
    fldval inner;
    inner.setlist(smalllist(2), 1, 0);
    l->putcval(1, 4, inner);
    for (int32_t line : {1, 3, 4}) l->selline(line, 1, 0);
    l->setcurline(1);
    return l;
  }
};

// One method per case, run on a fresh fixture list (name b, a, b, a;
// amount 5, 3, 3, 9; qty 1, 2, null, 4; a list in line 1's inner cell;
// lines 1, 3 and 4 selected); then the
// variables it set are compared.
struct methodcase {
  const char* text;
  std::vector<std::pair<const char*, double>> numbers;
  std::vector<std::pair<const char*, const char*>> texts;
};

TEST_F(RowAttribMethods, NotationRequestsOnAFixtureList) {
  const methodcase cases[] = {
      // Column totals, counts and type information.
      {"set a to lst.$cols.2.$sum()\nset b to lst.$cols.amount.$avg()\nset c to lst.$cols.2.$min()\n"
       "set d to lst.$cols.2.$max()",
       {{"a", 20}, {"b", 5}, {"c", 3}, {"d", 9}},
       {}},
      // (The class variables keep no decimal places: fractions are scaled.)
      {"set a to lst.$cols.qty.$sum()\nset b to lst.$cols.3.$avg()*300\nset c to lst.$cols.3.$count()\n"
       "set d to lst.$cols.3.$count(kTrue)\nset e to lst.$cols.2.$sum(kTrue)",
       {{"a", 7}, {"b", 700}, {"c", 3}, {"d", 2}, {"e", 17}},
       {}},
      {"set a to lst.$cols.2.$colsubtype\nset b to lst.$cols.1.$collength\nset s to lst.$cols.2.$name",
       {{"a", 2}, {"b", 30}},
       {{"s", "amount"}}},
      // Removing duplicates: sorted first, then only neighbours.
      {"set a to lst.$cols.1.$removeduplicates(kTrue)\nset b to lst.$linecount\nset s to lst.1.name",
       {{"a", 2}, {"b", 2}},
       {{"s", "a"}}},
      {"set a to lst.$cols.2.$removeduplicates(kFalse)\nset b to lst.$linecount",
       {{"a", 1}, {"b", 3}},
       {}},
      // A refused request answers 0, which the method can test.
      {"set a to lst.$cols.1.$removeduplicates\nif a=0\nset b to 1\nend if\nset c to lst.$linecount",
       {{"a", 0}, {"b", 1}, {"c", 4}},
       {}},
      // Moving a column.
      {"set f to lst.$cols.2.$ident.$assign(3)\nset s to lst.$cols.3.$name\nset a to lst.1.C3",
       {{"f", 1}, {"a", 5}},
       {{"s", "amount"}}},
      // Cells: read, assign, the current line.
      {"set f to lst.2.amount.$assign(7.25)\nset a to lst.2.amount*100\nset b to lst.$cols.2.$sum()*100",
       {{"f", 1}, {"a", 725}, {"b", 2425}},
       {}},
      {"set f to lst.$line.$assign(4)\nset a to lst.amount\nset s to lst.name",
       {{"a", 9}},
       {{"s", "a"}}},
      // Rows: selection, clearing, loading, copying.
      {"set a to lst.2.$selected\nset f to lst.2.$selected.$assign(kTrue)\nset b to lst.2.$selected",
       {{"a", 0}, {"b", 1}},
       {}},
      {"set a to lst.2.$clear()\nset b to lst.2.amount\nset s to lst.2.name\nset c to lst.3.amount",
       {{"a", 1}, {"b", 0}, {"c", 3}},
       {{"s", ""}}},
      {"set a to lst.2.$fromfields('z',8.5)\nset b to lst.2.amount*10\nset s to lst.2.name",
       {{"a", 1}, {"b", 85}},
       {{"s", "z"}}},
      {"set a to lst.4.$tofields(s,b)", {{"a", 1}, {"b", 9}}, {{"s", "a"}}},
      {"set f to lst.$line.$assign(4)\nset lv to lst\nset a to lst.1.$assignrow(lv)\nset b to lst.1.amount\n"
       "set s to lst.1.name",
       {{"a", 1}, {"b", 9}},
       {{"s", "a"}}},
      // Binding a column to a field, then copying the line to the bound
      // fields.
      {"set f to lst.$cols.2.$fieldname.$assign('a')\nset s to lst.$cols.2.$fieldname\n"
       "set b to lst.4.$tofields()\nset c to lst.$cols.1.$fieldname.$canassign",
       {{"f", 1}, {"a", 9}, {"b", 1}, {"c", 1}},
       {{"s", "a"}}},
      // Sorting by a calculation that reads cells of the line being keyed.
      {"set f to lst.$sort(lst.amount*-1,0)\nset a to lst.1.amount\nset b to lst.4.amount",
       {{"a", 9}, {"b", 3}},
       {}},
      // Cells of a list held in a cell.
      {"set a to lst.1.inner.2.C2\nset f to lst.1.inner.$add(3,30)\nset b to lst.1.inner.$linecount\n"
       "set f to lst.1.inner.1.C2.$assign(11)\nset c to lst.1.inner.$cols.2.$sum()\nset d to lst.2.inner.$linecount",
       {{"a", 20}, {"b", 3}, {"c", 61}, {"d", 0}},
       {}},
  };
  // Each method runs from its stored lines and from its fast form.
  for (const bool fast : {false, true}) {
    int n = 0;
    for (const methodcase& k : cases) {
      ++n;
      ASSERT_EQ(storetext(1, k.text, {{"lv", kList, 0}}), "") << n;
      resetvars();
      setnum("f", 0);
      ASSERT_NE(fixture(), nullptr);
      ASSERT_EQ(run(1, fast), 0) << n << ": " << std::string(lasttext.view());
      for (const auto& [var, want] : k.numbers) EXPECT_DOUBLE_EQ(num(var), want) << n << " " << var << " " << fast;
      for (const auto& [var, want] : k.texts) EXPECT_EQ(text(var), want) << n << " " << var << " " << fast;
    }
  }
}

}  // namespace
