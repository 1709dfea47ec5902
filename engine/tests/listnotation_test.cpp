// List notation: the requests a list answers through its variable item (a
// table of reads, assignments, calls and group walks on one fixture list),
// the list items themselves (names, copies, comparison, tokens, the path
// to nested lists and its locks), and methods written as text that build,
// read, search and sort lists through notation, run from their stored
// lines and from their fast form.

#include "engine/tests/flowfixture.h"

#include <list>
#include <variant>

#include "core/data/qlist.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/tqilist.h"
#include "engine/notation/tqivar.h"
#include "engine/notation/valpass.h"

using namespace flowtest;

namespace {

// A parameter of a request: a number or a text.
using parm = std::variant<double, const char*>;

class ListNotation : public FlowFixture {
 protected:
  void SetUp() override {
    FlowFixture::SetUp();
    fldfnxn r = varref(cloc, "lst");
    lstxn = r.xn;
  }

  // The fixture list in the class variable lst: columns name (character)
  // and qty (integer); lines (b, 2), (a, 3), (c, 1); line 2 selected and
  // line 1 current.
  lsttype* fixture() {
    lsttype* list = makelist(0, {});
    finfotype text;
    text.type = kCharacter;
    text.length = 20;
    finfotype whole;
    whole.type = kInteger;
    str255 name1("name", kCsetNative), name2("qty", kCsetNative), none;
    fldfnxn unbound;
    short col = 0;
    EXPECT_EQ(list->addcol(col, unbound, text, &none, &name1, 1), 0);
    col = 0;
    EXPECT_EQ(list->addcol(col, unbound, whole, &none, &name2, 1), 0);
    const std::pair<const char*, int32_t> lines[] = {{"b", 2}, {"a", 3}, {"c", 1}};
    for (const auto& [n, q] : lines) {
      int32_t line = 0;
      EXPECT_EQ(list->insline(line), 0);
      fldval v;
      v.setchar(str255(n, kCsetNative), 0);
      list->putcval(line, 1, v);
      v.setlong(q);
      list->putcval(line, 2, v);
    }
    list->selline(2, 1, 0);
    list->setcurline(1);
    return list;
  }

  // The list held by the class variable lst.
  lsttype* classlist() {
    fldfnxn r = varref(cloc, "lst");
    qlist h;
    h = r;
    return h.getlist();
  }

  // The variable item of lst (owned by the caller).
  tqitemref* var() { return tqiVar::make(cloc, 121, lstxn, nullptr, 0); }

  // Asks item for (a, b, c) with parameter values (numbers and texts); the
  // answer is kept in the fixture (an item it holds lives as long as the
  // answer).
  fldval& ask(tqitemref* item, short a, short b, short c, const std::vector<parm>& parms = {}) {
    std::vector<fldval> values(parms.size());
    std::vector<fldval*> ptrs;
    for (size_t k = 0; k < parms.size(); ++k) {
      if (const double* x = std::get_if<double>(&parms[k]))
        values[k].setnum(*x, 0);
      else
        values[k].setchar(str255(std::get<const char*>(parms[k]), kCsetNative), 0);
      ptrs.push_back(&values[k]);
    }
    answers.emplace_back();
    fldval& result = answers.back();
    item->value(a, b, c, cloc, valpasstype::kAnyType, 0, ptrs.empty() ? nullptr : reinterpret_cast<uchar*>(ptrs.data()),
                -static_cast<int32_t>(ptrs.size()), result, 0);
    return result;
  }
  std::list<fldval> answers;

  static parm n(double x) { return x; }
  static parm t(const char* s) { return s; }
  static std::string textof(fldval& v) {
    str255 s;
    v.getchar(s, 0);
    return std::string(s.view());
  }
  static std::string cell(lsttype* list, int32_t line, short col) {
    fldval v;
    list->getcval(line, col, 127, 255, v);
    return textof(v);
  }

  int16_t lstxn = 0;
};

// What a request should answer: a number, a text, an item of a kind with
// its column and row (the row or column for row and column items), or an
// empty item reference.
struct number {
  double value;
};
struct item {
  itemtype kind;
  int32_t col;
  int32_t row;
};
struct noitem {};
using answer = std::variant<number, std::string, item, noitem>;

TEST_F(ListNotation, RequestsThroughTheVariable) {
  struct request {
    short a, b, c;
    std::vector<parm> parms;
    answer expect;
    const char* what;
  };
  const std::vector<request> cases = {
      {620, 0, 0, {}, number{3}, "line count"},
      {621, 0, 0, {}, number{kLineMaxDefault}, "line maximum"},
      {622, 0, 0, {}, number{1}, "current line"},
      {623, 0, 0, {}, number{2}, "column count"},
      {625, 0, 0, {}, number{0}, "a variable list has no fixed layout"},
      {340, 0, 0, {}, number{0}, "not a smart list"},
      {620, 10, 0, {}, number{1}, "the line count can be assigned"},
      {40, 11, 0, {}, number{1}, "find by name can be run"},
      {40, 0, 0, {t("qty")}, item{tqitemref::kListelemItem, 2, 0}, "a column name gives the cell of the current line"},
      {40, 0, 0, {t("c2r3")}, item{tqitemref::kListelemItem, 2, 3}, "the cell name form"},
      {40, 0, 0, {t("R3C1")}, item{tqitemref::kListelemItem, 1, 3}, "row first"},
      {41, 0, 0, {n(2)}, item{tqitemref::kListrowItem, 0, 2}, "a line by number"},
      {41, 0, 0, {n(0)}, item{tqitemref::kListrowItem, 0, 0}, "line 0 follows the current line"},
      {0, 0, 0, {t("qty"), n(3)}, item{tqitemref::kListelemItem, 2, 3}, "the call form by column name"},
      {0, 0, 0, {n(1), n(2)}, item{tqitemref::kListelemItem, 1, 2}, "the call form by column number"},
      {0, 0, 0, {n(5), n(0)}, noitem{}, "row 0 in the call form names no cell"},
      {0, 0, 0, {n(401), n(1)}, noitem{}, "column 401 names no cell"},
      {0, 0, 0, {t(""), n(1)}, noitem{}, "an empty column name names no cell"},
      {624, 41, 0, {n(2)}, item{tqitemref::kListcolItem, 2, 0}, "a column by number"},
      {624, 40, 0, {t("name")}, item{tqitemref::kListcolItem, 1, 0}, "a column by name"},
      {624, 42, 0, {}, item{tqitemref::kListcolItem, 1, 0}, "the first column"},
      {624, 47, 0, {n(1)}, item{tqitemref::kListcolItem, 2, 0}, "the next column"},
      {624, 47, 0, {n(2)}, number{0}, "no column after the last: the group default"},
      {624, 44, 11, {}, number{1}, "adding a column can be run"},
      {624, 44, 7, {}, number{1}, "adding a column takes at least one parameter"},
      {624, 44, 8, {}, number{5}, "and at most five"},
      {624, 45, 8, {}, number{6}, "one more with the position"},
      {44, 11, 0, {}, number{1}, "adding a line can be run"},
      {44, 8, 0, {}, number{999}, "with any number of parameters"},
      {43, 11, 0, {}, number{0}, "43 is no line method"},
      {42, 0, 0, {}, item{tqitemref::kListrowItem, 0, 1}, "the first line"},
      {42, 0, 0, {n(1)}, item{tqitemref::kListrowItem, 0, 2}, "the first selected line"},
      {42, 0, 0, {n(0), n(1)}, item{tqitemref::kListrowItem, 0, 3}, "the first line backwards"},
      {47, 0, 0, {n(1)}, item{tqitemref::kListrowItem, 0, 2}, "the line after line 1"},
      {47, 0, 0, {n(3)}, noitem{}, "nothing after the last line"},
      {47, 0, 0, {n(0), n(0), n(1)}, item{tqitemref::kListrowItem, 0, 3}, "backwards from no line starts at the end"},
      {47, 0, 0, {n(3), n(1), n(1)}, item{tqitemref::kListrowItem, 0, 2}, "the selected line before line 3"},
  };
  for (const request& r : cases) {
    SCOPED_TRACE(r.what);
    lsttype* list = fixture();
    list->setcurline(0);
    if (r.a != 42 && r.a != 47) list->setcurline(1);
    tqitemref* v = var();
    fldval& got = ask(v, r.a, r.b, r.c, r.parms);
    if (const auto* x = std::get_if<number>(&r.expect)) {
      double d = 0;
      short dp = 0;
      got.getnum(d, dp);
      EXPECT_DOUBLE_EQ(d, x->value);
    } else if (const auto* s = std::get_if<std::string>(&r.expect)) {
      EXPECT_EQ(textof(got), *s);
    } else if (const auto* it = std::get_if<item>(&r.expect)) {
      ASSERT_EQ(got.gettype(), kItemref);
      tqitemref* i = got.getliveitem();
      ASSERT_NE(i, nullptr);
      EXPECT_EQ(i->kind(), it->kind);
      if (it->kind == tqitemref::kListelemItem) {
        auto* c = static_cast<tqiListelem*>(i);
        EXPECT_EQ(c->column(), it->col);
        EXPECT_EQ(c->row(), it->row);
        // The cell is found again from its path, in the fixture list.
        lsttype* found = nullptr;
        short col = 0;
        int32_t row = 0;
        EXPECT_TRUE(i->getlstelem(found, col, row));
        EXPECT_EQ(found, list);
      } else if (it->kind == tqitemref::kListrowItem) {
        EXPECT_EQ(static_cast<tqiListrow*>(i)->row(), it->row);
        if (r.a == 42 || r.a == 47) {
          EXPECT_EQ(list->curline(), it->row) << "the line method moves the current line";
        }
      } else {
        EXPECT_EQ(static_cast<tqiListcol*>(i)->column(), it->col);
      }
      EXPECT_EQ(listnotation::getlstptr(i, nullptr, 0, 1, 0), list);
    } else {
      ASSERT_EQ(got.gettype(), kItemref);
      tqitemref* i = got.getliveitem();
      EXPECT_TRUE(i == nullptr || i->isemptyitem(cloc));
      if (r.a == 47) {
        EXPECT_EQ(list->curline(), 0) << "no next line: no current line";
      }
    }
    delete v;
  }
}

TEST_F(ListNotation, AssignmentsAndChangesThroughTheVariable) {
  lsttype* list = fixture();
  tqitemref* v = var();
  EXPECT_DOUBLE_EQ(ask(v, 622, 9, 0, {n(3)}).getlong(), 1);
  EXPECT_EQ(list->curline(), 3);
  EXPECT_DOUBLE_EQ(ask(v, 620, 9, 0, {n(5)}).getlong(), 1);
  EXPECT_EQ(list->linecnt(), 5);

  // Adding and inserting lines answers the new line and leaves the current
  // line alone (their columns are filled from tokenised parameters: see the
  // method tests).
  list->setcurline(1);
  fldval& added = ask(v, 44, 0, 0, {t("d"), n(4)});
  ASSERT_EQ(added.gettype(), kItemref);
  EXPECT_EQ(static_cast<tqiListrow*>(added.getliveitem())->row(), 6);
  EXPECT_EQ(list->curline(), 1);
  fldval& before = ask(v, 45, 0, 0, {n(2), t("x"), n(9)});
  EXPECT_EQ(static_cast<tqiListrow*>(before.getliveitem())->row(), 2);
  EXPECT_EQ(cell(list, 3, 1), "a");
  fldval& after = ask(v, 46, 0, 0, {n(2), t("y"), n(8)});
  EXPECT_EQ(static_cast<tqiListrow*>(after.getliveitem())->row(), 3);
  EXPECT_EQ(cell(list, 4, 1), "a");
  EXPECT_EQ(list->linecnt(), 8);

  // Removing a line, then every line; the clear method wants parentheses.
  EXPECT_EQ(ask(v, 49, 0, 0, {n(3)}).getlong(), 1);
  EXPECT_EQ(cell(list, 3, 1), "a");
  EXPECT_EQ(list->linecnt(), 7);
  EXPECT_EQ(ask(v, 627, 0, 0).getlong(), 0);
  EXPECT_EQ(list->linecnt(), 7) << "no parentheses: nothing cleared";
  fldval result;
  uchar none = 0;
  v->value(627, 0, 0, cloc, valpasstype::kAnyType, 0, &none, valpasstype::kEmptyList, result, 0);
  EXPECT_EQ(result.getlong(), 1);
  EXPECT_EQ(list->linecnt(), 0);
  // The layout flag switches the list's kind.
  EXPECT_DOUBLE_EQ(ask(v, 625, 9, 0, {n(1)}).getlong(), 1);
  EXPECT_EQ(list->listtyp(), listFixedLayout);
  EXPECT_DOUBLE_EQ(ask(v, 625, 0, 0).getlong(), 1);
  EXPECT_DOUBLE_EQ(ask(v, 625, 9, 0, {n(0)}).getlong(), 1);
  EXPECT_EQ(list->listtyp(), listVariable);
  delete v;
}

// A value item holding a list (the result of a method, a parameter) is
// asked as the list: its count, its lines and its methods, before the
// value's own answers.
TEST_F(ListNotation, AValueItemHoldingAListAnswersAsTheList) {
  lsttype* list = fixture();
  fldval held;
  held.setlist(list, 0, 0);
  fldval* heldptr = &held;
  tqitemref* item = tqitemref::makefldval(&heldptr);
  EXPECT_EQ(ask(item, 620, 0, 0).getlong(), 3);
  fldval& row = ask(item, 41, 0, 0, {n(2)});
  ASSERT_EQ(row.gettype(), kItemref);
  EXPECT_EQ(static_cast<tqiListrow*>(row.getliveitem())->row(), 2);
  ask(item, 44, 0, 0, {t("d"), n(4)});
  EXPECT_EQ(list->linecnt(), 4);
  // What only the value answers is still the value's.
  EXPECT_EQ(ask(item, 0, 0, 0).gettype(), kList);
  delete item;
}

TEST_F(ListNotation, TheColumnGroupAddsInsertsAndRemovesColumns) {
  lsttype* list = fixture();
  tqitemref* v = var();
  // A single parameter that names no field adds nothing.
  ask(v, 624, 44, 0, {t("nosuchfield")});
  EXPECT_EQ(list->colcnt(), 2);
  // Name, type, subtype and length add a named column; lines keep theirs.
  fldval& added = ask(v, 624, 44, 0, {t("price"), n(kNumber), n(2), n(0)});
  ASSERT_EQ(added.gettype(), kItemref);
  EXPECT_EQ(static_cast<tqiListcol*>(added.getliveitem())->column(), 3);
  EXPECT_EQ(list->colcnt(), 3);
  str255 name;
  list->getcol(3, 0, name);
  EXPECT_EQ(std::string(name.view()), "price");
  EXPECT_EQ(cell(list, 2, 1), "a");
  // With no parameter: an unnamed character column.
  ask(v, 624, 44, 0);
  EXPECT_EQ(list->colcnt(), 4);
  finfotype info;
  list->getctyp(4, info);
  EXPECT_EQ(info.type, kCharacter);
  // Insert before column 2: the old columns 2 and on move right.
  fldval& ins = ask(v, 624, 45, 0, {n(2), t("first"), n(kInteger)});
  EXPECT_EQ(static_cast<tqiListcol*>(ins.getliveitem())->column(), 2);
  list->getcol(2, 0, name);
  EXPECT_EQ(std::string(name.view()), "first");
  list->getcol(3, 0, name);
  EXPECT_EQ(std::string(name.view()), "qty");
  EXPECT_EQ(cell(list, 1, 3), "2") << "the values moved with their column";
  // Position 0 appends.
  fldval& end = ask(v, 624, 45, 0, {n(0), t("last"), n(kInteger)});
  EXPECT_EQ(static_cast<tqiListcol*>(end.getliveitem())->column(), 6);
  // Remove column 2: the others close up.
  EXPECT_EQ(ask(v, 624, 49, 0, {n(2)}).getlong(), 1);
  list->getcol(2, 0, name);
  EXPECT_EQ(std::string(name.view()), "qty");
  EXPECT_EQ(cell(list, 1, 2), "2");
  EXPECT_EQ(list->colcnt(), 5);
  delete v;
}

TEST_F(ListNotation, CellNames) {
  struct {
    const char* text;
    bool ok;
    int16_t col;
    int32_t row;
  } const cases[] = {
      {"C3R5", true, 3, 5},  {"R5C3", true, 3, 5},  {"c12r0007", true, 12, 7}, {"C3", true, 3, 0},
      {"C400", true, 400, 0}, {"C401", false, 0, 0}, {"C3x", false, 0, 0},      {"R2", false, 0, 0},
      {"C0", false, 0, 0},    {"C", false, 0, 0},    {"3C1", false, 0, 0},       {"C1C2", false, 0, 0},
      {"C1R2R3", false, 0, 0}, {"C1R99999999999", false, 0, 0}, {"", false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    int16_t col = -9;
    int32_t row = -9;
    EXPECT_EQ(tqiListelem::parsename(str255(c.text, kCsetNative), col, row), c.ok);
    if (c.ok) {
      EXPECT_EQ(col, c.col);
      EXPECT_EQ(row, c.row);
    }
  }
}

TEST_F(ListNotation, ItemsCopyCompareAndTokenise) {
  lsttype* list = fixture();
  tqitemref* v = var();
  // A cell of the current line gets a hidden row item above it.
  tqiListelem* cell0 = tqiListelem::make(list, 2, 0, v, 0);
  tqitemref* up = cell0->validparent();
  ASSERT_NE(up, nullptr);
  EXPECT_EQ(up->kind(), tqitemref::kListrowItem);
  EXPECT_TRUE(up->implied());
  fldval full;
  cell0->fullname(cloc, full, 0, 0, 1);
  EXPECT_EQ(textof(full), "lst.qty");

  // Copies compare equal; a stored 0 never equals an explicit row.
  tqitemref* copy = cell0->dup(nullptr);
  EXPECT_TRUE(copy->isequal(cloc, cell0));
  tqiListelem* cell1 = tqiListelem::make(list, 2, 1, var(), 0);
  EXPECT_FALSE(cell1->isequal(cloc, cell0));
  tqiListrow* row0 = tqiListrow::make(0, var(), 0);
  tqiListrow* row3 = tqiListrow::make(3, var(), 0);
  list->setcurline(3);
  EXPECT_FALSE(row0->isequal(cloc, row3));
  EXPECT_EQ(listnotation::getlstrowno(row3), 3);
  EXPECT_EQ(listnotation::getlstrowno(cell1), 0) << "a cell comes before its row";
  EXPECT_EQ(listnotation::getlstrowno(cell1->validparent()), 1);

  // A column without a name is written as C and its number; the token
  // reads back to the same cell.
  str255 none;
  list->setcol(2, nullptr, &none);
  uchar buf[256];
  int32_t len = 0;
  ASSERT_TRUE(cell1->fulltoken(cloc, sizeof buf, buf, len, 1));
  std::string bytes(reinterpret_cast<char*>(buf), static_cast<size_t>(len));
  EXPECT_NE(bytes.find("C2"), std::string::npos);
  tqitemref* back = nullptr;
  int32_t end = len;
  ASSERT_TRUE(tqitemref::setfromtoken(back, cloc, buf, 0, end));
  ASSERT_NE(back, nullptr);
  tqitemref* resolved = nullptr;
  ASSERT_TRUE(back->resolve(cloc, resolved, 0));
  ASSERT_NE(resolved, nullptr);
  EXPECT_TRUE(resolved->isequal(cloc, cell1));
  delete resolved;
  delete back;
  delete copy;
  delete cell0;
  delete cell1;
  delete row0;
  delete row3;
}

// Builds the path of n nested cells, each a list in column 1, line 1, of
// the one around it, starting at lst.
tqitemref* nestedpath(tqitemref* top, lsttype* outer, int depth) {
  tqitemref* chain = top;
  lsttype* list = outer;
  for (int k = 0; k < depth; ++k) {
    short err = 0;
    auto* inner = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
    finfotype info;
    info.type = kList;
    short col = 0;
    fldfnxn unbound;
    inner->addcol(col, unbound, info, nullptr, nullptr, 1);
    int32_t line = 0;
    inner->insline(line);
    if (list->colcnt() == 0) list->addcol(col = 0, unbound, info, nullptr, nullptr, 1);
    if (list->linecnt() == 0) list->insline(line);
    fldval v;
    v.setlist(inner, 1, 0);
    list->putcval(1, 1, v);
    fldval* held = nullptr;
    list->getcvalp(1, 1, held, 0);
    chain = tqiListelem::make(list, 1, 1, chain, 0);
    list = held->getlist(0, 1, 0);
  }
  return chain;
}

TEST_F(ListNotation, NestedCellsAreFoundToTwentyLevels) {
  lsttype* outer = makelist(0, {});
  tqitemref* path20 = nestedpath(var(), outer, 20);
  lsttype* innermost = listnotation::getlstptr(path20, nullptr, 0, 0, 0);
  ASSERT_NE(innermost, nullptr);
  EXPECT_EQ(innermost->colcnt(), 1);
  fldfnxn root;
  short steps = 0;
  short cols[21];
  int32_t rows[21];
  EXPECT_TRUE(path20->getlststuff(0, 0, root, steps, cols, rows));
  EXPECT_EQ(steps, 20);
  // The chain built back from the path names the same list.
  tqitemref* rebuilt = listnotation::getlstnotation(path20, 0, 0, nullptr);
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_EQ(listnotation::getlstptr(rebuilt, nullptr, 0, 0, 0), innermost);
  delete rebuilt;
  // One more level is refused.
  lsttype* held = innermost;
  tqitemref* path21 = nestedpath(path20, held, 1);
  EXPECT_EQ(listnotation::getlstptr(path21, nullptr, 0, 0, 0), nullptr);
  EXPECT_FALSE(path21->getlststuff(0, 0, root, steps, cols, rows));
  delete path21;
}

TEST_F(ListNotation, ACellLockKeepsItsListWhileTheVariableChanges) {
  lsttype* outer = makelist(0, {});
  tqitemref* path = nestedpath(var(), outer, 1);
  auto* cell = static_cast<tqiListelem*>(path);
  // The cell locks the list that holds it; a new value for the variable
  // leaves that list to the lock.
  listnotation::locklist(cell, 0);
  lsttype* locked = cell->lock().list;
  ASSERT_EQ(locked, outer);
  lsttype* other = makelist(2, {});
  EXPECT_NE(other, outer);
  EXPECT_TRUE(lsttype::isvalid(outer));
  lsttype* found = nullptr;
  short col = 0;
  int32_t row = 0;
  EXPECT_TRUE(cell->getlstelem(found, col, row));
  EXPECT_EQ(found, outer) << "the cell works on the list it locked";
  delete path;  // releases the lock: the list nobody holds goes
  EXPECT_FALSE(lsttype::isvalid(outer));
}

TEST_F(ListNotation, SetReferenceStoresIntoACellOfTheCurrentLine) {
  lsttype* list = fixture();
  finfotype info;
  info.type = kItemref;
  short col = 0;
  fldfnxn unbound;
  str255 name("ref", kCsetNative), none;
  ASSERT_EQ(list->addcol(col, unbound, info, &none, &name, 1), 0);
  list->setcurline(2);
  fldfnxn target;
  target.set(cloc, tqiListelem::make(list, col, 0, var(), 0), 1, 0);
  fldval value;
  value.setitemref(var(), 1);
  EXPECT_TRUE(tqitemref::setreference(cloc, target, value));
  fldval* held = nullptr;
  list->getcvalp(2, col, held, 0);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->gettype(), kItemref);
}

class ListMethods : public ListNotation, public ::testing::WithParamInterface<bool> {};

TEST_P(ListMethods, BuildReadAndWalkALocalList) {
  ASSERT_EQ(storetext(1,
                      "set f to lv.$cols.$add('name',kCharacter,kSimplechar,20)\n"
                      "set f to lv.$cols.$add('qty',kInteger,kLongint,0)\n"
                      "set f to lv.$add('b',2)\n"
                      "set f to lv.$add('a',3)\n"
                      "set f to lv.$add('c',1)\n"
                      "set n to lv.$linecount\n"
                      "set a to lv.$colcount\n"
                      "set s to lv.2.name\n"
                      "set b to lv.C2R3\n"
                      "set f to lv.$line.$assign(2)\n"
                      "set c to lv.qty\n"
                      "set f to lv.$next()\n"
                      "set d to lv.$line\n"
                      "set f to lv.$remove(1)\n"
                      "set e to lv.$linecount\n"
                      "set lst to lv\n",
                      {{"lv", kList, 0}}),
            "");
  resetvars();
  ASSERT_EQ(run(1, GetParam()), 0) << std::string(lasttext.view());
  EXPECT_DOUBLE_EQ(num("n"), 3);
  EXPECT_DOUBLE_EQ(num("a"), 2);
  EXPECT_EQ(text("s"), "a");
  EXPECT_DOUBLE_EQ(num("b"), 1);
  EXPECT_DOUBLE_EQ(num("c"), 3) << "a column name reads the current line";
  EXPECT_DOUBLE_EQ(num("d"), 3) << "next moved the current line";
  EXPECT_DOUBLE_EQ(num("e"), 2);
  lsttype* list = classlist();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(cell(list, 1, 1), "a");
}

TEST_P(ListMethods, SortSearchAndTotal) {
  ASSERT_EQ(storetext(1,
                      "set f to lv.$cols.$add('name',kCharacter,kSimplechar,20)\n"
                      "set f to lv.$cols.$add('qty',kInteger,kLongint,0)\n"
                      "set f to lv.$add('b',2)\n"
                      "set f to lv.$add('a',3)\n"
                      "set f to lv.$add('c',1)\n"
                      "set f to lv.$sort(lv.qty,0)\n"
                      "set a to lv.1.qty\n"
                      "set f to lv.$sort(lv.name,1)\n"
                      "set s to lv.1.name\n"
                      "set b to lv.$search(lv.qty=3,1,0,0,0)\n"
                      "set c to lv.$line\n"
                      "set d to lv.$calctotal(lv.qty)\n"
                      "set e to lv.$search(lv.qty>1)\n"
                      "set lst to lv\n",
                      {{"lv", kList, 0}}),
            "");
  resetvars();
  ASSERT_EQ(run(1, GetParam()), 0) << std::string(lasttext.view());
  EXPECT_DOUBLE_EQ(num("a"), 1) << "sorted by quantity";
  EXPECT_EQ(text("s"), "c") << "sorted by name, descending";
  EXPECT_DOUBLE_EQ(num("b"), 3) << "find mode answers the line found";
  EXPECT_DOUBLE_EQ(num("c"), 3) << "and makes it current";
  EXPECT_DOUBLE_EQ(num("d"), 6);
  EXPECT_DOUBLE_EQ(num("e"), 2) << "select mode answers the first line it changed";
  lsttype* list = classlist();
  ASSERT_NE(list, nullptr);
  EXPECT_FALSE(list->islinesel(1, 0));
  EXPECT_TRUE(list->islinesel(2, 0));
  EXPECT_TRUE(list->islinesel(3, 0));
}

// The cell and total functions given a column written through the list
// (lv.qty) find the column even when it was added by name and carries no
// field of its own; a column of another list still finds nothing.
TEST_P(ListMethods, CellAndTotalTakeAColumnWrittenThroughTheList) {
  ASSERT_EQ(storetext(1,
                      "set f to lv.$cols.$add('name',kCharacter,kSimplechar,20)\n"
                      "set f to lv.$cols.$add('qty',kInteger,kLongint,0)\n"
                      "set f to lv.$add('b',2)\n"
                      "set f to lv.$add('a',3)\n"
                      "set f to lv.$add('c',1)\n"
                      "set a to total(lv,lv.qty)\n"
                      "set n to 2\n"
                      "set s to cell(lv,lv.name,n)\n"
                      "set b to cell(lv,lv.qty,n)\n"
                      "set lst to lv\n"
                      "set c to total(lst,lv.qty)\n",
                      {{"lv", kList, 0}}),
            "");
  resetvars();
  ASSERT_EQ(run(1, GetParam()), 0) << std::string(lasttext.view());
  EXPECT_DOUBLE_EQ(num("a"), 6);
  EXPECT_EQ(text("s"), "a");
  EXPECT_DOUBLE_EQ(num("b"), 3);
  EXPECT_DOUBLE_EQ(num("c"), 0) << "the column names another list";
}

// A list method that fails answers 0, and the method can see it.
TEST_P(ListMethods, FailuresAnswerZero) {
  ASSERT_EQ(storetext(1,
                      "set f to lv.$cols.$add('qty',kInteger,kLongint,0)\n"
                      "set f to lv.$add(2)\n"
                      "set f to lv.$add(1)\n"
                      "set a to lv.$sort()\n"
                      "set b to lv.$search()\n"
                      "set c to lv.$remove(7)\n"
                      "set d to lv.$calctotal(lv.qty)\n"
                      "set e to lv.$merge()\n"
                      "set i to lv.$sort(lv.nosuch)\n"
                      "set j to #ERRCODE\n"
                      "set lst to lv\n",
                      {{"lv", kList, 0}}),
            "");
  resetvars();
  ASSERT_EQ(run(1, GetParam()), 0) << std::string(lasttext.view());
  EXPECT_DOUBLE_EQ(num("i"), 0) << "a sort by a calculation that cannot be evaluated";
  EXPECT_NE(num("j"), 0) << "and its error stays";
  EXPECT_DOUBLE_EQ(num("a"), 0);
  EXPECT_DOUBLE_EQ(num("b"), 0);
  EXPECT_DOUBLE_EQ(num("c"), 0) << "no line 7";
  EXPECT_DOUBLE_EQ(num("d"), 3);
  EXPECT_DOUBLE_EQ(num("e"), 0);
  lsttype* list = classlist();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->linecnt(), 2) << "nothing was removed or sorted";
  EXPECT_EQ(cell(list, 1, 1), "2");
}

TEST_P(ListMethods, ASendToAllRunsOnEachLineAsTheCurrentLine) {
  ASSERT_EQ(storetext(1,
                      "set f to lv.$cols.$add('name',kCharacter,kSimplechar,20)\n"
                      "set f to lv.$add('b')\n"
                      "set f to lv.$add('a')\n"
                      "set f to lv.$add('c')\n"
                      "set n to lv.$sendall(lv.name.$assign(upper(lv.name)))\n"
                      "set lst to lv\n",
                      {{"lv", kList, 0}}),
            "");
  resetvars();
  ASSERT_EQ(run(1, GetParam()), 0) << std::string(lasttext.view());
  EXPECT_DOUBLE_EQ(num("n"), 3);
  lsttype* list = classlist();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(cell(list, 1, 1) + cell(list, 2, 1) + cell(list, 3, 1), "BAC") << "each line was changed once";
}

TEST_P(ListMethods, DefineCopyMergeAndFirst) {
  ASSERT_EQ(storetext(1,
                      "set f to lv.$define(a,s)\n"
                      "set f to lv.$add(1,'one')\n"
                      "set f to lv.$add(2,'two')\n"
                      "set f to lv.$add(3,'three')\n"
                      "set f to lv.$line.$assign(0)\n"
                      "set b to lv.$first(0,1).$line\n"
                      "set c to lv2.$copydefinition(lv)\n"
                      "set d to lv2.$colcount\n"
                      "set f to lv2.$merge(lv,1,0)\n"
                      "set f to lv2.$merge(lv,1,0)\n"
                      "set e to lv2.$linecount\n"
                      "set s to lv2.5.s\n"
                      "set n to lv2.$calctotal(lv2.a)\n"
                      "set j to lv('a',2)\n"
                      "set lst to lv2\n",
                      {{"lv", kList, 0}, {"lv2", kList, 0}}),
            "");
  resetvars();
  ASSERT_EQ(run(1, GetParam()), 0) << std::string(lasttext.view());
  EXPECT_DOUBLE_EQ(num("b"), 3) << "the first line backwards is the last";
  EXPECT_DOUBLE_EQ(num("c"), 1);
  EXPECT_DOUBLE_EQ(num("d"), 2);
  EXPECT_DOUBLE_EQ(num("e"), 6) << "merged twice";
  EXPECT_EQ(text("s"), "two");
  EXPECT_DOUBLE_EQ(num("n"), 12);
  EXPECT_DOUBLE_EQ(num("j"), 2) << "the call form names a cell by column and row";
  lsttype* list = classlist();
  ASSERT_NE(list, nullptr);
  str255 name;
  list->getcol(2, 0, name);
  EXPECT_EQ(std::string(name.view()), "s") << "the columns took their fields' names";
}

// A time stamp put into a list column of the default date-time subtype keeps
// its seconds and hundredths, whether the column was added with kDatetime or
// defined from a date-time variable; a column of a date-only subtype still
// keeps the date alone.
TEST_P(ListMethods, ATimeStampColumnKeepsItsSeconds) {
  ASSERT_EQ(storetext(1,
                      "set dt to date('15/06/2023 10:20:30.45','%d/%m/%Y %H:%M:%S.%f')\n"
                      "set f to lv.$cols.$add('w',kDate,kDatetime,0)\n"
                      "set f to lv.$cols.$add('d',kDate,kDate1980,0)\n"
                      "set f to lv.$add(dt,dt)\n"
                      "set f to lv2.$define(dt)\n"
                      "set f to lv2.$add(dt)\n"
                      "set f to lv.$merge(lv2)\n"
                      "set lst to lv\n",
                      {{"lv", kList, 0}, {"lv2", kList, 0}, {"dt", kDate, 0, kDateDefault}}),
            "");
  resetvars();
  ASSERT_EQ(run(1, GetParam()), 0) << std::string(lasttext.view());
  lsttype* list = classlist();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->linecnt(), 2);
  auto stamp = [&](int32_t line, short col) {
    fldval v;
    list->getcval(line, col, 127, 255, v);
    datestamptype d{};
    v.getdate(d, 255);
    return d;
  };
  for (int32_t line : {1, 2}) {
    const datestamptype d = stamp(line, 1);
    EXPECT_EQ(d.day * 100 + d.hour, 1510) << "line " << line;
    EXPECT_EQ(d.minute * 100 + d.second, 2030) << "line " << line << " (the second line came from a defined column)";
    EXPECT_TRUE(d.hasseconds);
    EXPECT_EQ(d.hundredths, 45);
  }
  const datestamptype dateonly = stamp(1, 2);
  EXPECT_EQ(dateonly.day, 15);
  EXPECT_FALSE(dateonly.hastime);
  EXPECT_FALSE(dateonly.hasseconds);
}

INSTANTIATE_TEST_SUITE_P(StoredAndFast, ListMethods, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "fast" : "stored"; });

}  // namespace
