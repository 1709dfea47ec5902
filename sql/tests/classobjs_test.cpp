// The objects of search, schema and query classes as methods reach them through
// notation: a class's objects group found by name, number and ident,
// walked and emptied, and object items that keep naming their object while
// other objects are deleted before it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/iface/calcsvc.h"
#include "core/util/linktab.h"
#include "core/value/fldval.h"
#include "engine/notation/nottokens.h"
#include "engine/notation/userinfo.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "library/tqiappfmt.h"
#include "library/tqiappfmtobj.h"
#include "library/tests/instfixture.h"
#include "sql/queryfmt.h"
#include "sql/schemafmt.h"
#include "sql/srchfmt.h"
#include "sql/tablefmt.h"

namespace libtest {
namespace {

class ClassObjects : public InstFixture {
 protected:
  void SetUp() override {
    InstFixture::SetUp();
    people = addclass("people", kFmtSchema);
    short err = 0;
    schemafmt fmt(people, &err);
    ASSERT_EQ(err, 0);
    for (const char* name : {"name", "age", "tags"}) {
      fmt.setColumnNumber(0);  // each appended
      ASSERT_EQ(fmt.insertColumn(str255(name, kCsetNative), kCharacter, 0,
                                 str255(std::string(name) == "age" ? "years" : "", kCsetNative), 0, 0, 20),
                0);
    }
    ASSERT_EQ(fmt.save(1), 0);
    probe = addclass("probe", kFmtObject);
    inst = new appinst(probe, nullptr, nullptr, 0, nullptr);
  }

  // Runs a method of probe built from text at its instance: the value it
  // returns as text, and the error it stopped with.
  std::pair<std::string, int32_t> run(const std::string& text) {
    fldval result;
    const int32_t code = run(text, result);
    return {textval(result), code};
  }
  int32_t run(const std::string& text, fldval& result) {
    const short m = instfmt(probe).getscnt(0);
    storetext(lib.get(), probe.cls, 0, m, "$case", text, {{"ref", kItemref}, {"gone", kItemref}, {"ok", kNumber}},
              0);
    auto* s = new tqcSeqn(inst, probe, 0, 0, m);
    mainStack->push(s);
    int32_t code = 0;
    str255 error;
    mainStack->exec1(s, &result, code, error);
    return code >= 100000 ? code - 100000 : code;
  }
  // The object item a method returns, kept until the test ends.
  tqiAppfmtobj* item(const std::string& path) {
    fldval result;
    EXPECT_EQ(run("Return " + path, result), 0) << path;
    return dynamic_cast<tqiAppfmtobj*>(kept.keep(std::move(result)));
  }
  fldval ask(tqitemref* it, short a) { return askitem(it, classloc(probe), a, 0, 0, {}, false, nullptr); }
  std::string asktext(tqitemref* it, short a) {
    fldval v = ask(it, a);
    return textval(v);
  }
  std::string value(const std::string& text) {
    auto [v, code] = run(text);
    EXPECT_EQ(code, 0) << text;
    return v;
  }

  // The columns' names and idents as the class keeps them.
  std::vector<std::pair<std::string, int32_t>> columns() {
    std::vector<std::pair<std::string, int32_t>> out;
    short err = 0;
    schemafmt fmt(people, &err);
    for (short n = 1; err == 0 && n <= fmt.getColumnCount(); ++n) {
      fmt.setColumnNumber(n);
      str255 name;
      fmt.getName(name);
      out.emplace_back(std::string(name.view()), fmt.getIdent());
    }
    return out;
  }

  void TearDown() override {
    kept.clear();
    InstFixture::TearDown();
  }

  fmtref people, probe;
  appinst* inst = nullptr;
  itemkeeper kept;
};

TEST_F(ClassObjects, SchemaColumnsAreFoundByNameNumberAndIdentAndWalked) {
  const std::string objs = "$clib.$classes.people.$objs";
  const struct {
    std::string expr;
    std::string expected;
  } cases[] = {
      {objs + ".$count()", "3"},
      {objs + ".age.$name", "age"},
      {objs + ".tags.$name", "tags"},
      // A number up to the column count is a column number; a greater one
      // is an ident, which columns keep from 32001 up.
      {objs + ".2.$name", "age"},
      {objs + ".32003.$name", "tags"},
      {objs + ".age.$ident", "32002"},
      {objs + ".$first().$name", "name"},
      {objs + ".$next(" + objs + ".age).$name", "tags"},
      {"isnull(" + objs + ".$next(" + objs + ".tags))", "1"},
      {"isnull(" + objs + ".$findident(4))", "1"},
      {"isnull(" + objs + ".$findname('wage'))", "1"},
      // A column's group.
      {objs + ".age.$group.tags.$ident", "32003"},
      {objs + ".age.$group.$count()", "3"},
  };
  for (const auto& c : cases) EXPECT_EQ(value("Return " + c.expr), c.expected) << c.expr;
}

// Full names show an object found by a number below the first ident by
// that number, and one found by its ident by the ident.
TEST_F(ClassObjects, AColumnFoundByNumberShowsItsNumberAndOneFoundByIdentItsIdent) {
  std::unique_ptr<tqiAppfmt> cls(tqiAppfmt::make(classloc(people), people, kFmtSchema, nullptr, 0));
  const auto find = [&](int32_t n) {
    return dynamic_cast<tqiAppfmtobj*>(
        kept.keep(askitem(cls.get(), classloc(probe), 151, 41, 0, {numparm(n)}, true, nullptr)));
  };
  tqiAppfmtobj* bynumber = find(2);
  tqiAppfmtobj* byident = find(32003);
  ASSERT_NE(bynumber, nullptr);
  ASSERT_NE(byident, nullptr);
  EXPECT_EQ(bynumber->kind(), 77);
  EXPECT_EQ(ask(bynumber, 25).getlong(), 32002);
  EXPECT_EQ(ask(byident, 25).getlong(), 32003);
  // As a full name asks it.
  tqitemref::canshowfldno = 1;
  EXPECT_EQ(ask(bynumber, 25).getlong(), 2);
  EXPECT_EQ(ask(byident, 25).getlong(), 32003);
  tqitemref::canshowfldno = 0;
  // Stored in a calculation, each is written as the number it was found by.
  const auto lasttoken = [&](tqitemref* it, ntytype& kind) {
    std::vector<uchar> buf(1024);
    int32_t len = 0;
    EXPECT_TRUE(nottokens::fulltoken(it, classloc(probe), static_cast<int32_t>(buf.size()), buf.data(), len, 0));
    int32_t pos = nottokens::kChainHeader, number = -1;
    uchar hidden = 0, byident = 0;
    int32_t data = 0, datalen = 0;
    while (pos < len && nottokens::nexttoken(classloc(probe), buf.data(), pos, len, kind, hidden, byident, data,
                                             datalen)) {
    }
    EXPECT_TRUE(nottokens::getnumber(buf.data() + data, datalen, 0, number));
    return number;
  };
  ntytype kind = 0;
  EXPECT_EQ(lasttoken(bynumber, kind), 2);
  EXPECT_EQ(kind, ntyIdent);
  EXPECT_EQ(lasttoken(byident, kind), 32003);
  EXPECT_EQ(kind, ntyIdent);

  // The same column reached by name is the same object.
  tqiAppfmtobj* byname = item("$clib.$classes.people.$objs.tags");
  ASSERT_NE(byname, nullptr);
  EXPECT_TRUE(byname->isequal(classloc(probe), byident));
  EXPECT_FALSE(byname->isequal(classloc(probe), bynumber));
}

TEST_F(ClassObjects, RemovingAColumnLeavesItemsOfTheOthersOnTheirColumns) {
  tqiAppfmtobj* tags = item("$clib.$classes.people.$objs.tags");
  tqiAppfmtobj* gone = item("$clib.$classes.people.$objs.name");
  ASSERT_NE(tags, nullptr);
  ASSERT_NE(gone, nullptr);
  EXPECT_EQ(value("make ref refer to $clib.$classes.people.$objs.name\n"
                  "set ok to $clib.$classes.people.$objs.$remove(ref)\n"
                  "Return concat(ok,'/',$clib.$classes.people.$objs.$count())"),
            "1/2");
  EXPECT_EQ(columns(), (std::vector<std::pair<std::string, int32_t>>{{"age", 32002}, {"tags", 32003}}));
  // The item of tags follows its column from 3 to 2.
  EXPECT_EQ(tags->getfldno(), 2);
  EXPECT_EQ(asktext(tags, 1), "tags");
  // The removed column's item keeps its ident and names no column.
  EXPECT_EQ(gone->getfldno(), 0);
  EXPECT_EQ(ask(gone, 25).getlong(), 32001);
  EXPECT_EQ(asktext(gone, 1), "");
  EXPECT_EQ(value("Return $clib.$classes.people.$objs.2.$name"), "tags");
  // An object that is no longer there is no member to remove.
  EXPECT_EQ(value("make ref refer to $clib.$classes.people.$objs.age\n"
                  "set ok to $clib.$classes.people.$objs.$remove(ref)\n"
                  "Return concat(ok,'/',$clib.$classes.people.$objs.$remove(ref))"),
            "1/0");
  EXPECT_EQ(columns(), (std::vector<std::pair<std::string, int32_t>>{{"tags", 32003}}));
}

TEST_F(ClassObjects, AColumnsPropertiesAreReadAndAssignedInTheClass) {
  const std::string age = "$clib.$classes.people.$objs.age";
  const struct {
    std::string expr;
    std::string expected;
  } before[] = {
      {age + ".$desc", "years"},
      {age + ".$coltype", "kCharacter"},
      {age + ".$colsubtype", "kSimplechar"},
      {age + ".$collength", "20"},
      {age + ".$collength.$canassign()", "1"},
  };
  for (const auto& c : before) EXPECT_EQ(value("Return " + c.expr), c.expected) << c.expr;

  // A new type is stored in the class; an integer column has no length to
  // assign.
  EXPECT_EQ(value("Return " + age + ".$coltype.$assign(kInteger)"), "1");
  EXPECT_EQ(value("Return " + age + ".$coltype"), "kInteger");
  EXPECT_EQ(value("Return " + age + ".$collength.$canassign()"), "0");
  {
    short err = 0;
    schemafmt fmt(people, &err);
    ASSERT_TRUE(fmt.findName(str255("age", kCsetNative)));
    ffttype type = 0;
    short subtype = 0;
    fmt.getDataType(type, subtype);
    EXPECT_EQ(type, kInteger);
  }
  // A name another column has is refused and the column keeps its own.
  EXPECT_EQ(value("Return " + age + ".$name.$assign('years')"), "1");
  EXPECT_EQ(value("Return $clib.$classes.people.$objs.2.$name.$assign('tags')"), "0");
  EXPECT_EQ(columns(), (std::vector<std::pair<std::string, int32_t>>{
                           {"name", 32001}, {"years", 32002}, {"tags", 32003}}));
}

TEST_F(ClassObjects, ColumnsAreAddedAtTheEndOrBeforeOrAfterAMember) {
  const std::string objs = "$clib.$classes.people.$objs";
  EXPECT_EQ(value("Return " + objs + ".$add('size',kInteger,'','the size').$name"), "size");
  EXPECT_EQ(value("Return " + objs + ".$addbefore(" + objs + ".age,'born',kDate,'').$ident"), "32005");
  EXPECT_EQ(value("Return " + objs + ".$addafter(" + objs + ".tags,'notes',kCharacter,kSimplechar,'',0,40)"
                  ".$collength"),
            "40");
  EXPECT_EQ(value("Return " + objs + ".size.$desc"), "the size");
  EXPECT_EQ(value("Return " + objs + ".born.$coltype"), "kDate");
  EXPECT_EQ(value("Return " + objs + ".size.$coltype"), "kInteger");
  // A name the class has, or a type that is no data type, adds nothing.
  EXPECT_EQ(value("Return isnull(" + objs + ".$add('age',kInteger,''))"), "1");
  EXPECT_EQ(value("Return isnull(" + objs + ".$add('odd',9999,''))"), "1");
  EXPECT_EQ(columns(), (std::vector<std::pair<std::string, int32_t>>{{"name", 32001},
                                                                     {"born", 32005},
                                                                     {"age", 32002},
                                                                     {"tags", 32003},
                                                                     {"notes", 32006},
                                                                     {"size", 32004}}));
}

// The columns of a query class through its objects group: added with the
// schema class and column they draw, named by their idents, refused when
// the pair is drawn already or the schema is not named, their properties
// read and assigned under the same checks, and removed.
TEST_F(ClassObjects, QueryColumnsAreAddedReadAssignedAndRemovedThroughNotation) {
  const fmtref roster = addclass("roster", kFmtQuery);
  const std::string objs = "$clib.$classes.roster.$objs";
  EXPECT_EQ(value("Return " + objs + ".$add('people','name','  who ','the name').$name"), "32001");
  EXPECT_EQ(value("Return " + objs + ".$add('people','age').$ident"), "32002");
  EXPECT_EQ(value("Return " + objs + ".$addbefore(" + objs + ".1,'people','tags').$schemacolumn"), "tags");
  // The same pair again, or no schema class, adds nothing.
  EXPECT_EQ(value("Return isnull(" + objs + ".$add('people','age'))"), "1");
  EXPECT_EQ(value("Return isnull(" + objs + ".$add('','age'))"), "1");
  const struct {
    std::string expr;
    std::string expected;
  } cases[] = {
      {objs + ".$count()", "3"},
      {objs + ".1.$schemacolumn", "tags"},
      {objs + ".32001.$schemaclass", "people"},
      {objs + ".32001.$alias", "who"},
      {objs + ".32001.$desc", "the name"},
      {objs + ".32001.$order", "2"},
      {objs + ".$next(" + objs + ".32001).$schemacolumn", "age"},
      // Their names are their idents, so they are not found by name.
      {"isnull(" + objs + ".$findname('32001'))", "1"},
      {objs + ".2.$alias.$canassign()", "1"},
      {objs + ".2.$name.$canassign()", "0"},
      // A pair another column draws is refused; the column keeps its own.
      {objs + ".32002.$schemacolumn.$assign('name')", "0"},
      {objs + ".32002.$schemaclass.$assign('')", "0"},
      {objs + ".32002.$schemacolumn.$assign('born')", "1"},
      {objs + ".32002.$alias.$assign('when')", "1"},
      {objs + ".32002.$desc.$assign('the day')", "1"},
  };
  for (const auto& c : cases) EXPECT_EQ(value("Return " + c.expr), c.expected) << c.expr;
  {
    short err = 0;
    queryfmt fmt(roster, &err);
    ASSERT_EQ(err, 0);
    ASSERT_TRUE(fmt.findIdent(32002));
    str255 schema, column, alias;
    fldval desc;
    fmt.getSchemaName(schema);
    fmt.getColumnName(column);
    fmt.getAlias(alias);
    fmt.getDesc(desc);
    EXPECT_EQ(std::string(schema.view()) + "." + std::string(column.view()) + "/" + std::string(alias.view()) +
                  "/" + textval(desc),
              "people.born/when/the day");
  }
  EXPECT_EQ(value("Return " + objs + ".$remove(" + objs + ".32003)"), "1");
  EXPECT_EQ(value("Return concat(" + objs + ".$count(),'/'," + objs + ".1.$ident)"), "2/32001");
}

// Schema and query columns alike change places by their number, exchanging
// with the column at the new place, and keep information of any type.
TEST_F(ClassObjects, ColumnsExchangePlacesByNumberAndKeepUserInfo) {
  addclass("roster", kFmtQuery);
  const std::string roster = "$clib.$classes.roster.$objs";
  for (const char* column : {"name", "age", "tags"})
    EXPECT_EQ(value("Return isnull(" + roster + ".$add('people','" + column + "'))"), "0");
  for (const std::string& objs : {std::string("$clib.$classes.people.$objs"), roster}) {
    const std::string third = objs + ".32003";
    EXPECT_EQ(value("Return " + third + ".$order.$canassign()"), "1") << objs;
    EXPECT_EQ(value("Return " + third + ".$order.$assign(1)"), "1") << objs;
    EXPECT_EQ(value("Return concat(" + objs + ".1.$ident,'/'," + objs + ".2.$ident,'/'," + objs + ".3.$ident)"),
              "32003/32002/32001")
        << objs;
    EXPECT_EQ(value("Return " + third + ".$order"), "1") << objs;
    // A place outside the columns moves nothing.
    run("Return " + third + ".$order.$assign(4)");
    EXPECT_EQ(value("Return " + third + ".$order"), "1") << objs;
    EXPECT_EQ(value("Return " + objs + ".32002.$userinfo.$assign(42)"), "1") << objs;
    EXPECT_EQ(value("Return " + objs + ".32002.$userinfo+1"), "43") << objs;
  }
  EXPECT_EQ(columns(), (std::vector<std::pair<std::string, int32_t>>{{"tags", 32003}, {"age", 32002}, {"name", 32001}}));
}

// A column's user info as the property inspector sees it: empty shows as
// an empty text and a value that is neither text nor integer as the "not
// shown" text, and only those kinds may be assigned there; any other caller
// reads and assigns any value.
TEST(ColumnUserInfo, TheInspectorSeesAndAssignsOnlyTextAndIntegers) {
  fldval text, number, real, empty;
  text.setchar(str255("tag", kCsetNative), 0);
  number.setlong(7);
  real.setnum(2.5, 1);
  empty.setempty(kNumber, 0);
  struct {
    const char* what;
    fldval* value;
    bool shownAsIs;
    bool assignable;
  } cases[] = {{"text", &text, true, true}, {"integer", &number, true, true}, {"number", &real, false, false},
               {"empty", &empty, false, true}};
  for (const auto& c : cases) {
    for (const uchar inspector : {uchar{0}, uchar{1}}) {
      valpasstype vp(nullptr, locptype{}, nullptr, valpasstype::kEmptyList);
      vp.frominspector = inspector;
      fldval seen = *c.value;
      seen.makemine1();
      checkuserinfovalue(vp, seen);
      EXPECT_EQ(canassignuserinfovalue(vp, *c.value), !inspector || c.assignable) << c.what;
      if (!inspector || c.shownAsIs) {
        EXPECT_EQ(seen.gettype(), c.value->gettype()) << c.what;
        continue;
      }
      EXPECT_EQ(seen.gettype(), kCharacter) << c.what;
      EXPECT_EQ(libtest::textval(seen), c.value == &empty ? "" : "(not shown)") << c.what;
    }
  }
}

// A query column takes a copy of another query column named by its item,
// not its ident or name; a pair drawn already is not copied.
// A schema column's key and null flags: a column whose type cannot be
// compared is no key; a column copied from another takes all but its
// ident, and a name in use stops the copy.
TEST_F(ClassObjects, SchemaColumnsTakeKeysNullsAndCopies) {
  const std::string objs = "$clib.$classes.people.$objs";
  EXPECT_EQ(value("Return " + objs + ".age.$primarykey.$assign(1)"), "1");
  EXPECT_EQ(value("Return " + objs + ".age.$nonulls.$assign(1)"), "1");
  EXPECT_EQ(value("Return concat(" + objs + ".age.$primarykey," + objs + ".age.$nonulls," + objs +
                  ".name.$primarykey)"),
            "110");
  EXPECT_EQ(value("Return " + objs + ".tags.$coltype.$assign(kBinary)"), "1");
  EXPECT_EQ(value("Return concat(" + objs + ".tags.$primarykey.$canassign()," + objs +
                  ".tags.$primarykey.$assign(1))"),
            "00");
  addclass("staff", kFmtSchema);
  const std::string staff = "$clib.$classes.staff.$objs";
  EXPECT_EQ(value("Return " + staff + ".$add('spare','kCharacter','kSimplechar','',0,10).$ident"), "32001");
  EXPECT_EQ(value("make ref refer to " + objs + ".age\nReturn " + staff + ".spare.$assign(ref)"), "1");
  EXPECT_EQ(value("Return concat(" + staff + ".1.$name,'/'," + staff + ".1.$desc,'/'," + staff + ".1.$primarykey," +
                  staff + ".1.$nonulls,'/'," + staff + ".1.$ident)"),
            "age/years/11/32001");
  EXPECT_EQ(value("make ref refer to " + objs + ".name\nReturn " + objs + ".age.$assign(ref)"), "0");
  EXPECT_EQ(value("Return " + objs + ".2.$name"), "age");
}

TEST_F(ClassObjects, ASchemaColumnsSubtypeChoicesFollowItsDataType) {
  {
    short err = 0;
    schemafmt fmt(people, &err);
    ASSERT_EQ(err, 0);
    const std::pair<const char*, ffttype> more[] = {
        {"count", kInteger}, {"price", kNumber}, {"born", kDate}, {"pets", kList}, {"obj", kObject}, {"ok", kBoolean}};
    for (const auto& [name, type] : more) {
      fmt.setColumnNumber(0);
      ASSERT_EQ(fmt.insertColumn(str255(name, kCsetNative), type, 0, str255(), 0, 0, 0), 0) << name;
    }
    ASSERT_EQ(fmt.save(1), 0);
  }
  // The first choice (a subtype constant's name, or for a list the empty
  // line before the SQL classes) and the number of choices: the named
  // constants of the data type's range; none for a boolean.
  const auto constant = [](short n) {
    str255 name;
    fldval::getpreconst(n, name);
    return std::string(name.view());
  };
  const auto named = [&](short first, short last) {
    int32_t count = 0;
    for (short n = first; n <= last; ++n) count += constant(n).empty() ? 0 : 1;
    return count;
  };
  const struct {
    const char* column;
    std::string first;
    int32_t lines;
  } cases[] = {
      {"name", constant(50), named(50, 54)}, {"count", constant(55), named(55, 59)},
      {"price", constant(60), named(60, 79)}, {"born", constant(80), named(80, 84)},
      {"pets", "", 2},                        {"ok", "", -1},
  };
  for (const auto& c : cases) {
    tqiAppfmtobj* col = item("$clib.$classes.people.$objs." + std::string(c.column));
    ASSERT_NE(col, nullptr) << c.column;
    fldval choices = askitem(col, classloc(probe), 631, 29, 0, {}, false, nullptr);
    lsttype* list = choices.getlist(0, 1, 0);
    if (c.lines < 0) {
      EXPECT_EQ(list, nullptr) << c.column;
      continue;
    }
    ASSERT_NE(list, nullptr) << c.column;
    EXPECT_GT(list->linecnt(), 1) << c.column;
    EXPECT_EQ(list->linecnt(), c.lines) << c.column;
    fldval v;
    list->getcval(1, 1, kCharacter, 0, v);
    EXPECT_EQ(textval(v), c.first) << c.column;
    if (std::string(c.column) == "pets") {
      list->getcval(2, 1, kCharacter, 0, v);
      EXPECT_EQ(textval(v), "people");
    }
  }
  fldval object = askitem(item("$clib.$classes.people.$objs.obj"), classloc(probe), 631, 29, 0, {}, false, nullptr);
  EXPECT_EQ(object.gettype(), kObject);
  // Only the subtype offers choices.
  fldval none = askitem(item("$clib.$classes.people.$objs.name"), classloc(probe), 630, 29, 0, {}, false, nullptr);
  EXPECT_EQ(none.getlist(0, 1, 0), nullptr);
}

TEST_F(ClassObjects, AQueryColumnCopiesAnotherNamedByItsItem) {
  addclass("roster", kFmtQuery);
  addclass("spare", kFmtQuery);
  const std::string roster = "$clib.$classes.roster.$objs", spare = "$clib.$classes.spare.$objs";
  EXPECT_EQ(value("Return " + roster + ".$add('people','name','who').$ident"), "32001");
  EXPECT_EQ(value("Return " + roster + ".$add('people','age').$ident"), "32002");
  EXPECT_EQ(value("Return " + spare + ".$add('people','tags','labels','what it has').$ident"), "32001");
  EXPECT_EQ(value("make ref refer to " + spare + ".32001\nReturn " + roster + ".32002.$assign(ref)"), "1");
  EXPECT_EQ(value("Return concat(" + roster + ".32002.$schemacolumn,'/'," + roster + ".32002.$alias,'/'," + roster +
                  ".32002.$desc,'/'," + roster + ".32002.$name)"),
            "tags/labels/what it has/32002");
  EXPECT_EQ(value("make ref refer to " + roster + ".32002\nReturn " + roster + ".32001.$assign(ref)"), "0");
  // An item of another kind is no column to copy.
  EXPECT_EQ(value("make ref refer to $clib.$classes.people.$objs.age\nReturn " + roster + ".32001.$assign(ref)"),
            "0");
  EXPECT_EQ(value("Return " + roster + ".32001.$schemacolumn"), "name");
}

// A query class's extra query text is read and assigned through the class
// item, and kept by the class.
TEST_F(ClassObjects, TheExtraQueryTextOfAQueryClassIsKept) {
  const fmtref roster = addclass("roster", kFmtQuery);
  const std::string cls = "$clib.$classes.roster";
  EXPECT_EQ(value("Return " + cls + ".$extraquerytext.$canassign()"), "1");
  EXPECT_EQ(value("Return " + cls + ".$extraquerytext.$assign('ORDER BY name')"), "1");
  EXPECT_EQ(value("Return " + cls + ".$extraquerytext"), "ORDER BY name");
  short err = 0;
  queryfmt fmt(roster, &err);
  ASSERT_EQ(err, 0);
  fldval text;
  fmt.getExtraQueryText(text);
  EXPECT_EQ(textval(text), "ORDER BY name");
}

// A schema class answers its own attributes through the class item: the
// server table name and the create-instance flag are read, assigned and
// kept by the class.
TEST_F(ClassObjects, ASchemaClassAnswersItsTableNameAndCreateInstanceFlag) {
  const fmtref tags = addclass("tags", kFmtSchema);
  const std::string cls = "$clib.$classes.tags";
  EXPECT_EQ(value("Return " + cls + ".$createinstance"), "1");
  const struct {
    const char* text;
    const char* answer;
  } steps[] = {
      {".$servertablename.$canassign()", "1"},        {".$servertablename.$assign('TAGS_T')", "1"},
      {".$servertablename", "TAGS_T"},                {".$createinstance.$canassign()", "1"},
      {".$createinstance.$assign(0)", "1"},           {".$createinstance", "0"},
      {".$servertablename.$name", "$servertablename"},
  };
  for (const auto& s : steps) EXPECT_EQ(value("Return " + cls + s.text), s.answer) << s.text;
  short err = 0;
  schemafmt fmt(tags, &err);
  ASSERT_EQ(err, 0);
  str255 name;
  fmt.getServerTableName(name);
  EXPECT_EQ(std::string(name.view()), "TAGS_T");
  EXPECT_FALSE(fmt.getCreateInstanceWhenSubtype());
}

// A table class is marked initialised when first opened, keeps the SQL
// class it serves as it is given, and offers the library's schema and query
// classes by name to choose from.
TEST_F(ClassObjects, ATableClassKeepsTheSqlClassItServes) {
  const fmtref table = addclass("rows", kFmtTable);
  struct marked : tablefmt {
    using tablefmt::tablefmt;
    int32_t marker() {
      // One definition of the head, kept as the class record's own is.
      static rdeftype* head = heldfmt::makerowdef({kInteger, kCharacter, kInteger});
      return headwith(head, 3)->getlong(1);
    }
  };
  {
    short err = -1;
    marked fmt(table, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(fmt.marker(), 1);
    str255 name;
    fmt.getSqlClassName(name);
    EXPECT_EQ(std::string(name.view()), "");
  }
  const std::string cls = "$clib.$classes.rows";
  EXPECT_EQ(value("Return " + cls + ".$sqlclass.$canassign()"), "1");
  // A name that is no class of the library is kept as it is.
  EXPECT_EQ(value("Return " + cls + ".$sqlclass.$assign('nosuch')"), "1");
  EXPECT_EQ(value("Return " + cls + ".$sqlclass"), "nosuch");
  {
    short err = 0;
    tablefmt fmt(table, &err);
    str255 name;
    fmt.getSqlClassName(name);
    EXPECT_EQ(std::string(name.view()), "nosuch");
  }
  addclass("B", kFmtSchema);
  addclass("C", kFmtQuery);
  addclass("A", kFmtSchema);
  addclass("D", kFmtSearch);
  std::unique_ptr<tqiAppfmt> item(tqiAppfmt::make(classloc(table), table, kFmtTable, nullptr, 0));
  fldval choices = askitem(item.get(), classloc(probe), 371, 29, 0, {}, false, nullptr);
  lsttype* list = choices.getlist(0, 1, 0);
  ASSERT_NE(list, nullptr);
  std::vector<std::string> names;
  for (int32_t n = 1; n <= list->linecnt(); ++n) {
    fldval v;
    list->getcval(n, 1, kCharacter, 0, v);
    names.push_back(textval(v));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C", "people"}));
}

TEST_F(ClassObjects, SearchLinesAreKnownByTheirNumbers) {
  const fmtref few = addclass("few", kFmtSearch);
  {
    short err = 0;
    srchfmt fmt(few, &err);
    ASSERT_EQ(err, 0);
    const short types[] = {kSrchLineAnd, kSrchLineText, kSrchLineOr};
    for (short n = 1; n <= 3; ++n) {
      fmt.setnum(n);
      qinfotype q;
      q.type = types[n - 1];
      fmt.setqinfo(q);
    }
    ASSERT_EQ(fmt.save(1), 0);
  }
  const std::string objs = "$clib.$classes.few.$objs";
  EXPECT_EQ(value("Return " + objs + ".$count()"), "3");
  EXPECT_EQ(value("Return " + objs + ".3.$ident"), "3");
  EXPECT_EQ(value("Return " + objs + ".$next(" + objs + ".2).$ident"), "3");
  EXPECT_EQ(value("Return isnull(" + objs + ".$findident(4))"), "1");

  // An item of a line keeps its number when a line before it goes.
  tqiAppfmtobj* last = item(objs + ".3");
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->kind(), 18);
  EXPECT_EQ(value("Return " + objs + ".$remove(" + objs + ".1)"), "1");
  EXPECT_EQ(value("Return " + objs + ".$count()"), "2");
  EXPECT_EQ(last->getfldno(), 3);
  short err = 0;
  srchfmt fmt(few, &err);
  ASSERT_EQ(fmt.getfcnt(0), 2);
  fmt.setnum(1);
  qinfotype first;
  fmt.getqinfo(first);
  EXPECT_EQ(first.type, kSrchLineText);
}

// A link table reaches the lines of a search class: a field reference and
// the calculation of a comparison, or of a calculation line, that name the
// table's variable name its new one afterwards; a text line and a constant
// are left as they are.
TEST_F(ClassObjects, SearchLinesTakeALinkTable) {
  const fmtref few = addclass("linked", kFmtSearch);
  addvar(few, 121, "price");
  addvar(few, 121, "cost");
  const std::string objs = "$clib.$classes.linked.$objs";
  EXPECT_EQ(value("Return " + objs + ".$add(kSearchEqual,'price','price+3').$ident"), "1");
  EXPECT_EQ(value("Return " + objs + ".$add(kSearchCalculation,'','price>cost').$ident"), "2");
  EXPECT_EQ(value("Return " + objs + ".$add(kSearchEqual,'cost','cost').$ident"), "3");
  short err = 0;
  auto fmt = std::make_unique<srchfmt>(few, &err);
  ASSERT_EQ(err, 0);
  {
    srchfmt& f = *fmt;
    f.setnum(4);
    qinfotype t;
    t.type = kSrchLineText;
    const std::string words = "price stays";
    t.value.assign(words.begin(), words.end());
    t.kind = 16;
    f.setqinfo(t);
  }
  const locptype loc = classloc(few);
  const auto line = [&](short n) {
    fmt->setnum(n);
    qinfotype q;
    fmt->getqinfo(q);
    return q;
  };
  const auto text = [&](const qinfotype& q) {
    if (!q.calc) return std::string(q.value.begin(), q.value.end());
    fldval out;
    EXPECT_EQ(calcsvc::untokcalc(loc, 1, q.value.data(), static_cast<int32_t>(q.value.size()), out), 0);
    return textval(out);
  };
  qinfotype price = line(1), cost = line(3);
  ASSERT_FALSE(price.field.isempty1());
  ASSERT_FALSE(cost.field.isempty1());
  ASSERT_NE(price.field.xn, cost.field.xn);
  linktabtype table(5, 0);
  table.setretokenvar(price.field.fn, price.field.xn, cost.field.fn, cost.field.xn);
  ASSERT_EQ(fmt->applylinktab(table, 0), 0);
  ASSERT_EQ(fmt->save(1), 0);
  fmt.reset();
  fmt = std::make_unique<srchfmt>(few, &err);
  ASSERT_EQ(err, 0);
  const qinfotype first = line(1), second = line(2), third = line(3), fourth = line(4);
  EXPECT_EQ(first.type, 13);
  EXPECT_EQ(first.field.fn, cost.field.fn);
  EXPECT_EQ(first.field.xn, cost.field.xn);
  EXPECT_EQ(text(first), "cost+3");
  EXPECT_EQ(second.type, kSrchLineCalc);
  EXPECT_EQ(text(second), "cost>cost");
  EXPECT_EQ(third.field.xn, cost.field.xn);
  EXPECT_EQ(text(third), "cost");
  EXPECT_EQ(fourth.type, kSrchLineText);
  EXPECT_EQ(text(fourth), "price stays");
}

}  // namespace
// A search line is added at the end, before or after a line, of the kind a
// search line constant gives, with its field and calculation; another
// value is no kind, a field the class does not know is refused, and a
// full class takes no line.
// A search line's title, format, comment, option bits and level through
// its item; a level is kept by connectors only, and a line's level without
// one of its own is one deeper than the nearer connectors' deeper one.
TEST_F(ClassObjects, SearchLinesAnswerTheirTextsOptionsAndLevels) {
  const fmtref few = addclass("few", kFmtSearch);
  {
    short err = 0;
    srchfmt fmt(few, &err);
    ASSERT_EQ(err, 0);
    const std::pair<short, short> lines[] = {
        {kSrchLineField, 0}, {kSrchLineAnd, 0}, {kSrchLineField, 0}, {kSrchLineOr, 1}, {kSrchLineCalc, 0}};
    for (short n = 1; n <= 5; ++n) {
      fmt.setnum(n);
      qinfotype q;
      q.type = lines[n - 1].first;
      fmt.setqinfo(q);
      fmt.set1level(lines[n - 1].second);
    }
    ASSERT_EQ(fmt.save(1), 0);
  }
  const locptype loc = classloc(probe);
  const auto line = [&](int n) { return item("$clib.$classes.few.$objs." + std::to_string(n)); };
  const auto chars = [](const char* t) {
    fldval v;
    v.setchar(str255(t, kCsetNative), 0);
    return v;
  };
  const auto number = [](int32_t n) {
    fldval v;
    v.setlong(n);
    return v;
  };
  const auto asked = [&](int n, short a, short op, std::vector<fldval> parms = {}) {
    return askitem(line(n), loc, a, op, 0, parms, false, nullptr);
  };
  fldval name = asked(3, 1, 0);
  EXPECT_EQ(textval(name), "3");
  const int32_t levels[] = {1, 0, 2, 1, 2};
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(asked(n, 768, 0).getlong(), levels[n - 1]) << n;
  EXPECT_EQ(asked(1, 400, 9, {chars("Price")}).getlong(), 1);
  EXPECT_EQ(asked(1, 724, 9, {chars("0.00")}).getlong(), 1);
  EXPECT_EQ(asked(3, 2, 9, {chars("cheap ones")}).getlong(), 1);
  EXPECT_EQ(asked(1, 446, 0).getlong(), 1);
  EXPECT_EQ(asked(1, 446, 9, {number(0)}).getlong(), 1);
  EXPECT_EQ(asked(3, 552, 9, {number(1)}).getlong(), 1);
  EXPECT_EQ(asked(2, 768, 9, {number(4)}).getlong(), 1);
  EXPECT_EQ(asked(1, 768, 9, {number(4)}).getlong(), 0);
  EXPECT_EQ(asked(3, 400, 10).getlong(), 1);
  short err = 0;
  srchfmt fmt(few, &err);
  ASSERT_EQ(err, 0);
  str255 text;
  fmt.setnum(1);
  fmt.gettitle(text);
  EXPECT_EQ(std::string(text.view()), "Price");
  fmt.getformat(text);
  EXPECT_EQ(std::string(text.view()), "0.00");
  EXPECT_TRUE(fmt.isinvisible());
  EXPECT_EQ(fmt.get1level(), -999);
  fmt.setnum(3);
  fmt.getcomment(text);
  EXPECT_EQ(std::string(text.view()), "cheap ones");
  EXPECT_TRUE(fmt.istotalled());
  EXPECT_FALSE(fmt.isinvisible());
  EXPECT_FALSE(fmt.issorted());
  // Set by name, read back through the cells and bits.
  fmt.set1issorted(true);
  fmt.setcomment(str255("dear ones", kCsetNative));
  EXPECT_TRUE(fmt.getoption(srchfmt::kSorted));
  fmt.gettext(srchfmt::kComment, text);
  EXPECT_EQ(std::string(text.view()), "dear ones");
  fmt.setnum(2);
  EXPECT_EQ(fmt.get1level(), 4);
}

TEST_F(ClassObjects, SearchLinesAreAddedWithTheirKindFieldAndCalculation) {
  const fmtref few = addclass("few", kFmtSearch);
  addvar(few, 121, "price");
  {
    short err = 0;
    srchfmt fmt(few, &err);
    ASSERT_EQ(err, 0);
    fmt.setnum(1);
    qinfotype q;
    q.type = kSrchLineText;
    fmt.setqinfo(q);
    ASSERT_EQ(fmt.save(1), 0);
  }
  const std::string objs = "$clib.$classes.few.$objs";
  EXPECT_EQ(value("Return " + objs + ".$add(kSearchEqual,'price','2+3').$ident"), "2");
  EXPECT_EQ(value("Return " + objs + ".$addbefore(" + objs + ".1,kSearchAnd).$ident"), "1");
  EXPECT_EQ(value("Return " + objs + ".$addafter(" + objs + ".3,kSearchOr).$ident"), "4");
  EXPECT_EQ(value("Return isnull(" + objs + ".$add(7))"), "1");
  EXPECT_EQ(value("Return isnull(" + objs + ".$add(kSearchEqual,'nosuch'))"), "1");
  EXPECT_EQ(value("Return " + objs + ".$count()"), "4");
  short err = 0;
  srchfmt fmt(few, &err);
  ASSERT_EQ(err, 0);
  const short types[] = {kSrchLineAnd, kSrchLineText, 13, kSrchLineOr};
  for (short n = 1; n <= 4; ++n) {
    fmt.setnum(n);
    qinfotype q;
    fmt.getqinfo(q);
    EXPECT_EQ(q.type, types[n - 1]) << n;
    if (n != 3) continue;
    EXPECT_FALSE(q.field.isempty1());
    EXPECT_FALSE(q.value.empty());
  }
}

// A search line's value, field and kind through its item: the value as
// text (a calculation untokenised), assigned as a calculation (436) or in
// the line's own kind (444), a text that is no calculation refused; the
// field by name, a name the class does not know refused; the kind as a
// search line constant. And copying another class's line, its field found
// again by name and its calculation tokenised again here.
TEST_F(ClassObjects, SearchLinesAnswerTheirValueFieldAndKindAndCopyALine) {
  const fmtref few = addclass("few", kFmtSearch);
  const fmtref other = addclass("other", kFmtSearch);
  for (const fmtref& c : {few, other}) {
    addvar(c, 121, "price");
    addvar(c, 121, "cost");
  }
  addvar(other, 121, "only");
  const std::string objs = "$clib.$classes.few.$objs";
  const std::string theirs = "$clib.$classes.other.$objs";
  EXPECT_EQ(value("Return " + objs + ".$add(kSearchEqual,'price','price+3').$ident"), "1");
  // A line after it keeps it when it is left empty and the class is saved.
  EXPECT_EQ(value("Return " + objs + ".$add(kSearchAnd).$ident"), "2");
  EXPECT_EQ(value("Return " + theirs + ".$add(kSearchAtMost,'cost','cost*2').$ident"), "1");
  EXPECT_EQ(value("Return " + theirs + ".$add(kSearchEqual,'only','only').$ident"), "2");
  const std::string one = objs + ".1";
  const struct {
    std::string text;
    std::string want;
  } cases[] = {
      {"Return " + one + ".$fieldname", "price"},
      {"Return " + one + ".$linetype=kSearchEqual", "1"},
      {"Return " + one + ".$text", "price+3"},
      {"Return " + one + ".$calculation", "price+3"},
      {"Set " + one + ".$text to 'cost-1'\nReturn " + one + ".$text", "cost-1"},
      {"Set " + one + ".$calculation to 'price*cost'\nReturn " + one + ".$calculation", "price*cost"},
      // A text that is no calculation leaves the line as it was.
      {"Set " + one + ".$calculation to 'price+'\nReturn " + one + ".$calculation", "price*cost"},
      {"Set " + one + ".$fieldname to 'cost'\nReturn " + one + ".$fieldname", "cost"},
      {"Set " + one + ".$fieldname to 'nosuch'\nReturn " + one + ".$fieldname", "cost"},
      {"Set " + one + ".$linetype to kSearchCalculation\nReturn " + one + ".$linetype=kSearchCalculation", "1"},
      {"Return " + one + ".$assign(" + theirs + ".1)", "1"},
      {"Return concat(" + one + ".$fieldname,'/'," + one + ".$text,'/'," + one + ".$linetype=kSearchAtMost)",
       "cost/cost*2/1"},
      // A field this class does not know is dropped, and its value with it.
      {"Return " + one + ".$assign(" + theirs + ".2)", "1"},
      {"Return concat(" + one + ".$fieldname,'/'," + one + ".$text,'/'," + one + ".$linetype=kSearchEqual)",
       "//1"},
  };
  for (const auto& c : cases) EXPECT_EQ(value(c.text), c.want) << c.text;
  // What names no search line copies nothing.
  fldval five;
  five.setlong(5);
  EXPECT_EQ(askitem(item(one), classloc(probe), 9, 0, 0, {five}, false, nullptr).getlong(), 0);
  short err = 0;
  srchfmt fmt(few, &err);
  ASSERT_EQ(err, 0);
  EXPECT_FALSE(fmt.isquery());
  fmt.setnum(1);
  EXPECT_TRUE(fmt.isempty());
  fmt.setnum(2);
  EXPECT_FALSE(fmt.isempty());
  // Found by the name of a line's field: the first such line.
  for (short n = 3; n <= 5; ++n) {
    fmt.setnum(n);
    fldval name;
    name.setchar(str255(n == 3 ? "price" : "cost", kCsetNative), 0);
    ASSERT_TRUE(fmt.setfieldname(name));
  }
  EXPECT_TRUE(fmt.findDataName(str255("cost", kCsetNative)));
  EXPECT_EQ(fmt.curline(), 4);
  EXPECT_FALSE(fmt.findDataName(str255("only", kCsetNative)));
  EXPECT_EQ(fmt.curline(), 0);
}

TEST_F(ClassObjects, AFullSearchClassTakesNoLine) {
  const fmtref full = addclass("full", kFmtSearch);
  {
    short err = 0;
    srchfmt fmt(full, &err);
    ASSERT_EQ(err, 0);
    for (short n = 1; n <= srchfmt::kMaxLines; ++n) {
      fmt.setnum(n);
      qinfotype q;
      q.type = kSrchLineAnd;
      fmt.setqinfo(q);
    }
    ASSERT_EQ(fmt.save(1), 0);
  }
  EXPECT_EQ(value("Return concat(isnull($clib.$classes.full.$objs.$add(kSearchOr)),'/',"
                  "$clib.$classes.full.$objs.$count())"),
            "1/2000");
}

}  // namespace libtest
