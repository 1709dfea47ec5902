// A web form's references to its instance variables: names resolved to a
// variable and list columns, the change states a change records, and the
// rows the changes are sent as; the lookup of the form's client methods.

#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/wirelist.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "webclient/twexform.h"
#include "webclient/twexproto.h"

namespace {

// Variables: 1 "note" (level 0), 2 "stock" a list (level 0), 3 "deep"
// (level 1), 4 "nest" a list whose first column holds a list.
class TwexDataRef : public ::testing::Test {
 protected:
  void SetUp() override {
    lsttype* defs = wire::newlist(6);
    const auto define = [&](const char* name, int32_t level, ffttype type, int32_t inLevel) {
      const int32_t r = wire::addrow(defs, 0);
      fldval n;
      n.setchar(str255(name, kCsetNative), 0);
      defs->putcval(r, 1, n);
      wire::setlong(defs, r, 2, level);
      wire::setlong(defs, r, 3, type);
      wire::setlong(defs, r, 6, inLevel);
    };
    define("note", 0, kCharacter, 1);
    define("stock", 0, kList, 2);
    define("deep", 1, kCharacter, 1);
    define("nest", 0, kList, 3);
    form.construct(nullptr, 0, defs);  // the variables alone: no class data
    delete defs;
    ASSERT_EQ(form.ivarCount(), 4u);
    form.findIvar(1)->value.setchar(str255("hello", kCsetNative), 0);
    form.findIvar(2)->value.setlist(makeList({"fruit", "qty", "ripe"}, 3), 1, 0);
    lsttype* outer = makeList({"inner"}, 2, kList);
    fldval inner;
    inner.setlist(makeList({"a", "b"}, 1), 1, 0);
    outer->putcval(1, 1, inner);
    outer->setcurline(1);
    form.findIvar(4)->value.setlist(outer, 1, 0);
  }
  static lsttype* makeList(std::initializer_list<const char*> names, int32_t lines, ffttype type = kInteger) {
    lsttype* list = wire::newlist(0);
    for (const char* name : names) {
      finfotype info;
      info.type = type;
      short col = static_cast<short>(list->colcnt() + 1);
      fldfnxn none;
      str255 n(name, kCsetNative);
      list->addcol(col, none, info, nullptr, &n, 1);
    }
    for (int32_t i = 1; i <= lines; ++i) {
      int32_t line = 0;
      list->insline(line);
      for (short c = 1; type == kInteger && c <= list->colcnt(); ++c) {
        fldval v;
        v.setlong(10 * i + c);
        list->putcval(line, c, v);
      }
    }
    return list;
  }
  // The rows a message takes: kind, variable's identification, value.
  std::vector<std::tuple<int32_t, int32_t, std::string>> sent() {
    lsttype* message = wire::newlist(0);
    form.addAlteredIvars(message);
    std::vector<std::tuple<int32_t, int32_t, std::string>> out;
    for (int32_t r = 1; r <= message->linecnt(); ++r)
      out.emplace_back(wire::getlong(message, r, 1), wire::getlong(message, r, 3), twexValueText(wire::get(message, r, 4)));
    delete message;
    return out;
  }
  tTWEXform form{nullptr, 7};
};

TEST_F(TwexDataRef, NamesResolveToAVariableAndTheColumnsOfItsLists) {
  const struct {
    int32_t level;
    const char* name;
    bool resolves;
    int32_t number;
    const char* path;
  } cases[] = {
      {0, "note", true, 1, ""},
      {0, "NOTE", true, 1, ""},
      {0, "$cinst.note", true, 1, ""},
      {0, "$ctask.note", false, 0, ""},
      {1, "deep", true, 3, ""},
      {2, "deep", false, 0, ""},  // declared at level 1, asked from level 2
      {2, "3", true, 3, ""},      // a number whatever its level
      {0, "5", false, 0, ""},
      {0, "stock.ripe", true, 2, "2.3"},
      {0, "stock.3", true, 2, "2.3"},
      {0, "stock.C3", true, 2, "2.3"},
      {0, "stock.c3", true, 2, "2.3"},
      {0, "stock.0", false, 0, ""},
      {0, "stock.4", false, 0, ""},
      {0, "stock.nosuch", false, 0, ""},
      {0, "note.1", false, 0, ""},  // a character variable has no columns
      {0, "nest.inner.b", true, 4, "4.1.2"},
  };
  for (const auto& c : cases) {
    int32_t kind = 0, number = 0;
    std::string path;
    const bool resolved = form.resolveVarNotation(c.level, c.name, kind, number, path);
    EXPECT_EQ(resolved, c.resolves) << c.name;
    if (!resolved || !c.resolves) continue;
    EXPECT_EQ(std::tuple(kind, number, path), std::tuple(tTWEXdataRef::kInstVar, c.number, std::string(c.path))) << c.name;
  }
  // The same name gives the same reference; a server's identification
  // names a column by its high half.
  EXPECT_EQ(form.getDataRef(0, "stock.ripe"), form.getDataRef(0, "stock.C3"));
  EXPECT_EQ(form.getDataRef(int64_t{2 | (3 << 16)}), form.getDataRef(0, "stock.ripe"));
  EXPECT_EQ(form.getDataRef(int64_t{2 | (3 << 16)})->getServerNotation(), 2 | (3 << 16));
  EXPECT_EQ(form.getDataRef(0, "nosuch"), nullptr);
  // A class level's own column of its definition.
  EXPECT_EQ(form.getDataRef(1, 1), form.getDataRef(int64_t{3}));
  EXPECT_EQ(form.getDataRef(1, 2), nullptr);
}

TEST_F(TwexDataRef, ChangeStatesFollowTheirRules) {
  tTWEXdataRef* whole = form.getDataRef(int64_t{2});
  tTWEXdataRef* column = form.getDataRef(0, "stock.qty");
  EXPECT_EQ(whole->state, eIVStateNone);
  column->setIVState(eIVStateAltered, false);
  EXPECT_EQ(column->state, eIVStateNone) << "not tracked: only a forced change";
  column->setIVState(eIVStateLine, true);
  EXPECT_EQ(column->state, eIVStateLine);
  column->setIVState(eIVStateLineSelection, true);
  EXPECT_EQ(column->state, eIVStateLine) << "a line state gives way to altered alone";
  column->setIVState(eIVStateAltered, true);
  EXPECT_EQ(column->state, eIVStateAltered);
  column->setIVState(eIVStateLine, true);
  EXPECT_EQ(column->state, eIVStateAltered) << "altered stays altered";
  // A deeper column marks its variable's first column, not itself.
  tTWEXdataRef* inner = form.getDataRef(0, "nest.inner.b");
  inner->setIVState(eIVStateLine, true);
  EXPECT_EQ(inner->state, eIVStateNone);
  EXPECT_EQ(form.getDataRef(0, "nest.inner")->state, eIVStateAltered);
  // The whole variable altered takes its columns with it, sent once.
  whole->setIVState(eIVStateAltered, true);
  EXPECT_EQ(column->state, eIVStateUnchanged);
  column->setIVState(eIVStateAltered, true);
  EXPECT_EQ(column->state, eIVStateUnchanged) << "its variable goes whole";
  EXPECT_TRUE(form.altered(form.findIvar(2)));
  whole->clearIVState();
  EXPECT_EQ(whole->state, eIVStateUnchanged);
  EXPECT_FALSE(form.altered(form.findIvar(2)));
}

TEST_F(TwexDataRef, ChangesAreSentAsValuesOrAsTheListsLine) {
  fldval stock = form.findIvar(2)->value;
  stock.getlist(0, 1, 0)->setcurline(2);
  const struct {
    eIVState state;
    int32_t kind;
    const char* value;
  } cases[] = {
      {eIVStateAltered, eTWEXparamInstVar, ""},
      {eIVStateLine, eTWEXparamInstVarLine, "2"},
      {eIVStateLineSelection, eTWEXparamInstVarSelection, "2"},
      {eIVStateLineSelect, eTWEXparamInstVarLineSelect, "2"},
  };
  for (const auto& c : cases) {
    form.markAltered(form.findIvar(2), c.state);
    const auto rows = sent();
    ASSERT_EQ(rows.size(), 1u) << c.state;
    EXPECT_EQ(std::get<0>(rows[0]), c.kind) << c.state;
    EXPECT_EQ(std::get<1>(rows[0]), 2) << c.state;
    if (*c.value) {
      EXPECT_EQ(std::get<2>(rows[0]), c.value) << "the current line alone";
    }
    EXPECT_EQ(form.getDataRef(int64_t{2})->state, eIVStateUnchanged) << "sent once";
    EXPECT_TRUE(sent().empty());
  }
  // A line state of a value that holds no list sends the value; a column
  // sends the current line's value by its identification.
  form.markAltered(form.findIvar(1), eIVStateLine);
  form.getDataRef(0, "stock.qty")->setIVState(eIVStateAltered, true);
  const auto rows = sent();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], std::tuple(int32_t{eTWEXparamInstVar}, 2 | (2 << 16), std::string("22")));
  EXPECT_EQ(rows[1], std::tuple(int32_t{eTWEXparamInstVar}, 1, std::string("hello")));
  // A whole variable goes as its declared type.
  form.findIvar(1)->value.setlong(42);
  form.markAltered(form.findIvar(1));
  lsttype* message = wire::newlist(0);
  form.addAlteredIvars(message);
  ASSERT_EQ(message->linecnt(), 1);
  EXPECT_EQ(wire::get(message, 1, 4).gettype(), kCharacter);
  EXPECT_EQ(twexValueText(wire::get(message, 1, 4)), "42");
  delete message;
  // A value the server assigns clears the change it names.
  form.markAltered(form.findIvar(1));
  fldval which, value;
  which.setlong(1);
  value.setchar(str255("from the server", kCsetNative), 0);
  ASSERT_TRUE(form.assignIvar(which, value));
  EXPECT_TRUE(sent().empty());
}

// Values are written where a reference leads, converted to the type of
// what they replace: a whole variable to its declared type, a column to
// its column's type on the current line of each list passed.
TEST_F(TwexDataRef, ValuesAreWrittenThroughAPathAsTheirFieldsType) {
  lsttype* stock = form.findIvar(2)->value.getlist(0, 1, 0);
  stock->setcurline(2);
  const auto text = [](const char* t) {
    fldval v;
    v.setchar(str255(t, kCsetNative), 0);
    return v;
  };
  const auto cell = [](lsttype* list, int32_t line, short column) {
    fldval v;
    list->getcval(line, column, kAsStoredType, kAsStoredSubtype, v);
    return v;
  };
  ASSERT_TRUE(form.getDataRef(0, "stock.ripe")->putfval(text("9")));
  EXPECT_EQ(cell(stock, 2, 3).gettype(), kInteger);
  EXPECT_EQ(cell(stock, 2, 3).getlong(), 9) << "the current line's column";
  EXPECT_EQ(cell(stock, 1, 3).getlong(), 13) << "other lines untouched";
  // Two lists deep: the inner list is the outer's current line's.
  ASSERT_TRUE(form.getDataRef(0, "nest.inner.b")->putfval(text("77")));
  fldval held = cell(form.findIvar(4)->value.getlist(0, 1, 0), 1, 1);
  lsttype* inner = held.getlist(0, 1, 0);
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(cell(inner, 1, 2).getlong(), 77);
  // A whole variable takes its declared type.
  fldval number;
  number.setlong(5);
  ASSERT_TRUE(form.getDataRef(int64_t{1})->putfval(number));
  EXPECT_EQ(form.findIvar(1)->value.gettype(), kCharacter);
  EXPECT_EQ(twexValueText(form.findIvar(1)->value), "5");
  // A path that leads nowhere writes nothing.
  tTWEXdataRef nowhere = *form.getDataRef(0, "stock.ripe");
  nowhere.path = "2.7";
  EXPECT_FALSE(nowhere.putfval(number));
  nowhere.path = "1.1";
  EXPECT_FALSE(nowhere.putfval(number)) << "a character variable holds no list";
  // The server's value for a column goes the same way and clears its
  // reference's change.
  form.getDataRef(0, "stock.qty")->setIVState(eIVStateAltered, true);
  fldval which;
  which.setlong(2 | (2 << 16));
  ASSERT_TRUE(form.assignIvar(which, text("31")));
  EXPECT_EQ(cell(stock, 2, 2).getlong(), 31);
  EXPECT_EQ(form.getDataRef(0, "stock.qty")->state, eIVStateUnchanged);
}

// A reference is located as the list whose line holds its value, that
// line and the column (the variable's number for a variable itself); the
// type there is the list column's or the variable's declared one.
TEST_F(TwexDataRef, AReferenceIsLocatedAsItsListsLineAndColumn) {
  lsttype* stock = form.findIvar(2)->value.getlist(0, 1, 0);
  stock->setcurline(2);
  lsttype* row = nullptr;
  int32_t line = -1, column = -1;
  ASSERT_TRUE(form.getDataRef(0, "stock.ripe")->resolveCrb(row, line, column, false));
  EXPECT_EQ(row, stock);
  EXPECT_EQ(line, 2) << "the list's current line";
  EXPECT_EQ(column, 3);
  finfotype info;
  ASSERT_TRUE(form.getDataRef(0, "stock.ripe")->getfinfo(info));
  EXPECT_EQ(info.type, kInteger);
  ASSERT_TRUE(form.getDataRef(int64_t{1})->resolveCrb(row, line, column, false));
  EXPECT_EQ(row, nullptr) << "a variable itself";
  EXPECT_EQ(column, 1);
  ASSERT_TRUE(form.getDataRef(int64_t{1})->getfinfo(info));
  EXPECT_EQ(info.type, kCharacter) << "the declared type";
  // Two lists deep the row is the inner list of the outer's current line.
  ASSERT_TRUE(form.getDataRef(0, "nest.inner.b")->resolveCrb(row, line, column, true));
  ASSERT_NE(row, nullptr);
  EXPECT_NE(row, form.findIvar(4)->value.getlist(0, 1, 0));
  EXPECT_EQ(column, 2);
  // A task variable, a column past the list's and a list with no current
  // line read are not located; written, the list's first line is taken.
  tTWEXdataRef task = *form.getDataRef(int64_t{1});
  task.kind = tTWEXdataRef::kTaskVar;
  EXPECT_FALSE(task.resolveCrb(row, line, column, false));
  tTWEXdataRef past = *form.getDataRef(0, "stock.ripe");
  past.path = "2.9";
  EXPECT_FALSE(past.resolveCrb(row, line, column, false));
  stock->setcurline(0);
  EXPECT_FALSE(form.getDataRef(0, "stock.ripe")->resolveCrb(row, line, column, false));
  ASSERT_TRUE(form.getDataRef(0, "stock.ripe")->resolveCrb(row, line, column, true));
  EXPECT_EQ(line, 1);
}

// New definitions from the server make every earlier change untracked;
// the variables keep their values, and a reference used again is tracked.
TEST_F(TwexDataRef, NewDefinitionsLeaveTheChangesBeforeUntracked) {
  form.markAltered(form.findIvar(1));
  form.getDataRef(0, "stock.qty")->setIVState(eIVStateAltered, true);
  lsttype* defs = wire::newlist(6);
  for (const char* name : {"note", "stock"}) {
    const int32_t r = wire::addrow(defs, 0);
    fldval n;
    n.setchar(str255(name, kCsetNative), 0);
    defs->putcval(r, 1, n);
    wire::setlong(defs, r, 3, name[0] == 'n' ? kCharacter : kList);
  }
  form.setInstVarsData(nullptr, 0, defs);
  delete defs;
  EXPECT_EQ(form.ivarCount(), 2u);
  EXPECT_EQ(twexValueText(form.findIvar(1)->value), "hello");
  EXPECT_FALSE(form.altered(form.findIvar(1)));
  EXPECT_TRUE(sent().empty()) << "nothing goes for the changes before";
  form.getDataRef(0, "stock.qty")->setIVState(eIVStateAltered, false);
  EXPECT_TRUE(sent().empty()) << "not tracked until used again";
  form.markAltered(form.findIvar(1));
  ASSERT_EQ(sent().size(), 1u);
}

}  // namespace

// A lookup of the form's client methods gives the form and object whose
// method it is, the class level it was found at (the lowest asked for)
// and the two numbers the server knows it by; a wrong operation, an
// object past the list or levels outside those asked find nothing.
TEST_F(TwexDataRef, AMethodLookupGivesItsFormObjectLevelAndNumbers) {
  const auto method = [](lsttype* into, const char* name, int32_t id, int32_t a, int32_t b) {
    const int32_t r = wire::addrow(into, 0);
    fldval n;
    n.setchar(str255(name, kCsetNative), 0);
    into->putcval(r, 1, n);
    wire::setlong(into, r, 7, id);
    wire::setlong(into, r, 8, 0);
    wire::setlong(into, r, 9, a);
    wire::setlong(into, r, 10, b);
  };
  lsttype* list = wire::newlist(5);
  const auto line = [&](int32_t first, int32_t last, std::initializer_list<lsttype*> levels) {
    const int32_t r = wire::addrow(list, 0);
    wire::setlong(list, r, 1, first);
    wire::setlong(list, r, 2, last);
    short column = static_cast<short>(first + 3);
    for (lsttype* l : levels) {
      fldval held;
      held.setlist(l, 1, 0);
      list->putcval(r, column++, held);
    }
  };
  lsttype* own = wire::newlist(10);
  method(own, "$go", 0, 5, 6);
  lsttype* inherited = wire::newlist(10);
  method(inherited, "$go", 0, 7, 8);
  method(inherited, "$event", 300, 9, 10);
  line(0, 1, {own, inherited});
  lsttype* field = wire::newlist(10);
  method(field, "$event", 300, 11, 12);
  line(0, 0, {field});
  fldval methods;
  methods.setlist(list, 1, 0);
  ASSERT_EQ(form.setMethods(methods), 0);
  tTWEXobj first;
  first.form = &form;
  first.number = 1;
  const std::string go = "$GO";
  struct row {
    tTWEXobj* object;
    int32_t low, high, id, op;
    bool found;
    int32_t level, a, b;
  };
  for (const row& c : {row{nullptr, 0, 999, 0, 0, true, 0, 5, 6}, row{nullptr, 1, 999, 0, 0, true, 1, 7, 8},
                       row{nullptr, 0, 999, 300, 0, true, 1, 9, 10}, row{&first, 0, 999, 300, 0, true, 0, 11, 12},
                       row{&first, 1, 999, 300, 0, false, 0, 0, 0}, row{nullptr, 0, 999, 0, 9, false, 0, 0, 0},
                       row{nullptr, 2, 999, 0, 0, false, 0, 0, 0}}) {
    method_info info;
    ASSERT_EQ(form.findMethod(c.object, c.low, c.high, c.id, c.id ? nullptr : &go, c.op, info), c.found)
        << c.low << " " << c.id;
    if (!c.found) {
      EXPECT_EQ(info.method, nullptr);
      continue;
    }
    EXPECT_EQ(info.form, &form);
    EXPECT_EQ(info.object, c.object);
    EXPECT_EQ(info.level, c.level);
    EXPECT_EQ(std::pair(info.idA, info.idB), std::pair(c.a, c.b)) << c.level;
  }
  tTWEXobj past;
  past.form = &form;
  past.number = 5;
  method_info info;
  EXPECT_FALSE(form.findMethod(&past, 0, 999, 300, nullptr, 0, info)) << "an object past the list";
}
