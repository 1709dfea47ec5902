// Query classes kept in a library: columns drawn from a schema class read
// back after the library is reopened, the refusals of their setters, copying
// a column, the schema list with its server table names, and the first
// opening of a column, table or search class, which marks it and saves it;
// and the rules a schema column's setters keep.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/value/fldval.h"
#include "library/tests/instfixture.h"
#include "sql/queryfmt.h"
#include "sql/schemafmt.h"
#include "sql/srchfmt.h"
#include "sql/tablefmt.h"

namespace libtest {
namespace {

str255 s(const std::string& text) { return str255(text.c_str(), kCsetNative); }
std::string text(const strxxx& t) { return std::string(t.view()); }
fldval chars(const std::string& t) {
  fldval v;
  v.setchar(s(t), 0);
  return v;
}

class QueryClasses : public InstFixture {
 protected:
  void SetUp() override {
    InstFixture::SetUp();
    people = schema("people", "ppl", {"name", "age"});
    pets = schema("pets", "animals", {"kind"});
    int32_t n = 0;
    ASSERT_EQ(lib->insert(s("roster"), kFmtQuery, n), 0);
    roster = fmtref{lib.get(), n};
  }
  fmtref schema(const std::string& name, const std::string& table, std::initializer_list<const char*> columns) {
    int32_t n = 0;
    EXPECT_EQ(lib->insert(s(name), kFmtSchema, n), 0);
    short err = 0;
    schemafmt fmt(fmtref{lib.get(), n}, &err);
    EXPECT_EQ(err, 0);
    fmt.setServerTableName(s(table));
    for (const char* c : columns) {
      fmt.setColumnNumber(0);
      EXPECT_EQ(fmt.insertColumn(s(c), kCharacter, 0, str255(), 0, 0, 20), 0);
    }
    EXPECT_EQ(fmt.save(1), 0);
    return fmtref{lib.get(), n};
  }
  std::unique_ptr<queryfmt> open() {
    short err = 0;
    auto fmt = std::make_unique<queryfmt>(roster, &err);
    EXPECT_EQ(err, 0);
    return fmt;
  }
  // Appends columns drawn from schema and column pairs.
  void draw(queryfmt& fmt, std::initializer_list<std::pair<const char*, const char*>> columns) {
    for (const auto& [schema, column] : columns) {
      fmt.setColumnNumber(0);
      ASSERT_EQ(fmt.insertColumn(s(schema), s(column), str255()), 0) << schema << "." << column;
    }
  }
  fmtref people, pets, roster;
};

TEST_F(QueryClasses, ColumnsDrawnFromASchemaClassAreReadBackAfterReopening) {
  {
    auto fmt = open();
    fmt->setColumnNumber(0);
    ASSERT_EQ(fmt->insertColumn(s("people"), s("name"), s("  who  ")), 0);
    fmt->setColumnNumber(0);
    ASSERT_EQ(fmt->insertColumn(s("people"), s("age"), str255()), 0);
    fmt->setDesc(chars("years lived"));
    fmt->setExtraQueryText(chars("WHERE age > 3"));
    // A description of another type is kept as it is.
    fmt->setColumnNumber(1);
    fldval number;
    number.setlong(42);
    fmt->setDesc(number);
    ASSERT_EQ(fmt->save(1), 0);
  }
  ASSERT_EQ(lib->close(), 0);
  ASSERT_EQ(openlib(*lib, "shop.lib"), 0);

  auto fmt = open();
  ASSERT_EQ(fmt->getColumnCount(), 2);
  const struct {
    int32_t ident;
    const char* column;
    const char* alias;
    const char* desc;
  } want[] = {{32001, "name", "who", "42"}, {32002, "age", "", "years lived"}};
  for (short n = 1; n <= 2; ++n) {
    const auto& w = want[n - 1];
    fmt->setColumnNumber(n);
    str255 name, schema, column, alias;
    fldval desc;
    fmt->getName(name);
    fmt->getSchemaName(schema);
    fmt->getColumnName(column);
    fmt->getAlias(alias);
    fmt->getDesc(desc);
    EXPECT_EQ(fmt->getIdent(), w.ident);
    // A query column is named by its ident's digits.
    EXPECT_EQ(text(name), std::to_string(w.ident));
    EXPECT_EQ(text(schema), "people");
    EXPECT_EQ(text(column), w.column);
    EXPECT_EQ(text(alias), w.alias);
    EXPECT_EQ(textval(desc), w.desc);
    EXPECT_EQ(desc.gettype(), n == 1 ? kInteger : kCharacter) << n;
  }
  fldval extra;
  fmt->getExtraQueryText(extra);
  EXPECT_EQ(textval(extra), "WHERE age > 3");
  // Found by ident, or by the pair it draws; the cursor stays put.
  EXPECT_TRUE(fmt->findIdent(32002));
  EXPECT_EQ(fmt->getColumnNumber(), 2);
  EXPECT_EQ(fmt->findEntry(s("people"), s("name")), 1);
  EXPECT_EQ(fmt->findEntry(s("people"), s("Name")), 0);
  EXPECT_EQ(fmt->getColumnNumber(), 2);

  // The schema list names the schema class once, with its server table.
  std::unique_ptr<QRYschemaList> list(fmt->createSchemaList());
  EXPECT_EQ(fmt->getColumnNumber(), 0);
  ASSERT_EQ(list->list()->linecnt(), 1);
  str255 table, name;
  EXPECT_TRUE(list->getSchemaName(1, name));
  EXPECT_TRUE(list->getServerTableName(1, table));
  EXPECT_EQ(text(name), "people");
  EXPECT_EQ(text(table), "ppl");
  fmtref found;
  EXPECT_EQ(list->getSchema(s("people"), found), 1);
  EXPECT_EQ(found.app, people.app);
  EXPECT_EQ(found.cls, people.cls);
}

// The cursor: a column beyond the last makes the class longer with empty
// columns; a number outside 1 to 32000 leaves none current; walking ends
// past the last column and starts again at the first.
TEST_F(QueryClasses, TheCursorExtendsTheColumnsAndWalksThem) {
  short err = 0;
  schemafmt fmt(people, &err);
  ASSERT_EQ(err, 0);
  for (short n : {0, 32001, -1}) {
    fmt.setColumnNumber(n);
    EXPECT_EQ(fmt.getColumnNumber(), 0) << n;
  }
  fmt.setColumnNumber(4);
  EXPECT_EQ(fmt.getColumnNumber(), 4);
  EXPECT_EQ(fmt.getColumnCount(), 4);
  EXPECT_EQ(fmt.getIdent(), 0);
  str255 name;
  fmt.getName(name);
  EXPECT_EQ(text(name), "");
  fmt.setColumnNumber(3);
  EXPECT_TRUE(fmt.nextColumn());
  EXPECT_EQ(fmt.getColumnNumber(), 4);
  EXPECT_FALSE(fmt.nextColumn());
  EXPECT_EQ(fmt.getColumnNumber(), 0);
  EXPECT_TRUE(fmt.nextColumn());
  EXPECT_EQ(fmt.getColumnNumber(), 1);
  fmt.getName(name);
  EXPECT_EQ(text(name), "name");
}

// A schema column's setters keep its rules: subtypes only where the type
// has them, a key only on a type that compares, a length only for
// characters; a name another column has is refused and that column made
// current.
TEST_F(QueryClasses, SchemaColumnsKeepTheirTypeKeyAndLengthRules) {
  short err = 0;
  schemafmt fmt(people, &err);
  ASSERT_EQ(err, 0);
  fmt.setColumnNumber(1);
  const struct {
    ffttype type;
    short given, kept;
  } subtypes[] = {{kCharacter, 5, 0}, {kCharacter, 1, 1}, {kBoolean, 3, 0}, {kNumber, 7, 7}, {kList, 1, 1}, {kList, 2, 0}};
  for (const auto& c : subtypes) {
    fmt.setDataType(c.type, c.given);
    ffttype type = 0;
    short subtype = -1;
    fmt.getDataType(type, subtype);
    EXPECT_EQ(subtype, c.kept) << c.type << "/" << c.given;
  }
  fmt.setDataType(kInteger, 0);
  fmt.setPrimaryKey(1);
  EXPECT_TRUE(fmt.isPrimaryKey());
  fmt.setDataType(kBinary, 0);
  EXPECT_FALSE(fmt.isPrimaryKey());
  fmt.setDataType(kList, 0);
  fmt.setPrimaryKey(1);
  fmt.setDataType(kInteger, 0);
  EXPECT_FALSE(fmt.isPrimaryKey()) << "a key set on a list is not stored";
  EXPECT_EQ(fmt.getMaxLength(), 0);
  fmt.setDataType(kCharacter, 0);
  for (int32_t length : {0, -5, 200000000}) {
    fmt.setMaxLength(length);
    EXPECT_EQ(fmt.getMaxLength(), 100000000) << length;
  }
  fmt.setMaxLength(30);
  EXPECT_EQ(fmt.getMaxLength(), 30);
  fmt.setColumnNumber(1);
  EXPECT_EQ(fmt.setName(s("name")), 0);
  EXPECT_EQ(fmt.setName(s("age")), 1295);
  EXPECT_EQ(fmt.getColumnNumber(), 2);
  EXPECT_EQ(fmt.setName(s("")), 1294);
  EXPECT_TRUE(fmt.getCreateInstanceWhenSubtype());
}

TEST_F(QueryClasses, SettersRefuseAnEmptySchemaAndAPairDrawnTwice) {
  auto fmt = open();
  draw(*fmt, {{"people", "name"}, {"people", "age"}});
  EXPECT_EQ(fmt->insertColumn(str255(), s("name"), str255()), kErrQuerySchemaNoName);
  EXPECT_EQ(fmt->insertColumn(s("people"), s("age"), str255()), kErrQueryColumnUsed);
  // Pairs are exact texts.
  fmt->setColumnNumber(0);
  EXPECT_EQ(fmt->insertColumn(s("People"), s("age"), str255()), 0);
  EXPECT_EQ(fmt->getColumnCount(), 3);
  EXPECT_EQ(fmt->getIdent(), 32003);

  const struct {
    short column;
    const char* what;
    const char* name;
    uchar check;
    short expected;
  } cases[] = {
      {2, "schema", "", 1, kErrQuerySchemaNoName},
      // Column 3 drawing people.age would repeat column 2.
      {3, "schema", "people", 1, kErrQueryColumnUsed},
      // Column 2's own pair is not another column's.
      {2, "schema", "people", 1, 0},
      {1, "column", "age", 1, kErrQueryColumnUsed},
      {1, "column", "", 1, 0},
      // Unchecked, anything is stored.
      {1, "column", "age", 0, 0},
  };
  for (const auto& c : cases) {
    fmt->setColumnNumber(c.column);
    const short got = std::string(c.what) == "schema" ? fmt->setSchemaName(s(c.name), c.check)
                                                      : fmt->setColumnName(s(c.name), c.check);
    EXPECT_EQ(got, c.expected) << c.what << " " << c.name << " on " << c.column;
    str255 stored;
    if (std::string(c.what) == "schema")
      fmt->getSchemaName(stored);
    else
      fmt->getColumnName(stored);
    // A refused name leaves the column as it was.
    if (c.expected == 0) {
      EXPECT_EQ(text(stored), c.name);
    } else {
      EXPECT_NE(text(stored), c.name);
    }
  }
}

// A class of 32000 columns takes no more: none of those it has is cut off
// to make room.
// Header cells 1 to 5 of class n as the library file holds them (none
// when it cannot be read).
std::vector<int32_t> storedcells(tqappfileStd& lib, int32_t n) {
  constexpr short kCells = 5;
  std::shared_ptr<crbtype> row;
  if (lib.getfmt(n, row, 0) != 0 || !row) return {};
  fldval* v = nullptr;
  row->getfvalp(kFmtColHeader, v, 0);
  static rdeftype* def = heldfmt::makerowdef({kInteger, kInteger, kInteger, kInteger, kInteger});
  short err = 0;
  crbtype* head = v ? appfmt::headrowof(v, def, kCells, err) : nullptr;
  if (!head || err) return {};
  std::vector<int32_t> cells;
  for (short c = 1; c <= kCells; ++c) cells.push_back(head->getlong(c));
  return cells;
}
// Header cells 1 and 2.
std::pair<int32_t, int32_t> storedhead(tqappfileStd& lib, int32_t n) {
  const std::vector<int32_t> cells = storedcells(lib, n);
  return cells.empty() ? std::make_pair(-1, -1) : std::make_pair(cells[0], cells[1]);
}

TEST_F(QueryClasses, TheFirstOpeningMarksAClassAndSavesItButNeverWritesAReadOnlyLibrary) {
  int32_t fresh = 0, draft = 0, rows = 0, finds = 0;
  ASSERT_EQ(lib->insert(s("fresh"), kFmtSchema, fresh), 0);
  ASSERT_EQ(lib->insert(s("finds"), kFmtSearch, finds), 0);
  ASSERT_EQ(lib->insert(s("draft"), kFmtQuery, draft), 0);
  ASSERT_EQ(lib->insert(s("rows"), kFmtTable, rows), 0);
  ASSERT_EQ(lib->close(), 0);
  const auto opens = [&](tqappfileStd& at) {
    short e1 = 1, e2 = 1, e3 = 1, e4 = 1;
    schemafmt a(fmtref{&at, fresh}, &e1);
    queryfmt b(fmtref{&at, draft}, &e2);
    tablefmt c(fmtref{&at, rows}, &e3);
    srchfmt d(fmtref{&at, finds}, &e4);
    EXPECT_EQ(a.getColumnCount(), 0);
    EXPECT_FALSE(d.isquery());
    return std::vector<short>{e1, e2, e3, e4};
  };
  const auto before = file("shop.lib");
  {
    // Read-only: the classes open and read, and the file is not touched.
    tqappfileStd ro;
    ASSERT_EQ(openlib(ro, "shop.lib", 0, 1), 0);
    ASSERT_TRUE(ro.isreadonly());
    EXPECT_EQ(opens(ro), std::vector<short>({0, 0, 0, 0}));
    EXPECT_EQ(storedhead(ro, fresh), std::make_pair(0, 0));
    EXPECT_EQ(storedcells(ro, finds), std::vector<int32_t>({0, 0, 0, 0, 0}));
    ro.close();
  }
  EXPECT_EQ(file("shop.lib"), before);
  tqappfileStd rw;
  ASSERT_EQ(openlib(rw, "shop.lib"), 0);
  EXPECT_EQ(storedhead(rw, draft), std::make_pair(0, 0));
  EXPECT_EQ(opens(rw), std::vector<short>({0, 0, 0, 0}));
  EXPECT_EQ(storedhead(rw, fresh), std::make_pair(1, 32001));
  EXPECT_EQ(storedhead(rw, draft), std::make_pair(1, 32001));
  EXPECT_EQ(storedhead(rw, rows).first, 1);
  // A search class: the marker and its build options' first values.
  EXPECT_EQ(storedcells(rw, finds), std::vector<int32_t>({1, 0, 0, 1, 100000}));
  {
    short err = 0;
    schemafmt a(fmtref{&rw, fresh}, &err);
    ASSERT_EQ(a.insertColumn(s("id"), kInteger, 0, str255(), 1, 0, 0), 0);
    EXPECT_EQ(a.getIdent(), 32001);
  }
  rw.close();
}

TEST_F(QueryClasses, AFullColumnClassRefusesAColumnAndKeepsItsOwn) {
  struct filled : queryfmt {
    using queryfmt::queryfmt;
    void fill(int32_t count) {
      ASSERT_EQ(fieldlist(kFmtColFields, 1)->lstexp(count, count + 1), 0);
      fldval v;
      v.setlong(99999);
      setlinecell(static_cast<short>(count), kFldColIdent, v);
    }
  };
  short err = 0;
  filled fmt(roster, &err);
  ASSERT_EQ(err, 0);
  fmt.fill(32000);
  fmt.setColumnNumber(0);
  EXPECT_EQ(fmt.insertColumn(s("people"), s("name"), str255()), kErrListFull);
  EXPECT_EQ(fmt.getColumnCount(), 32000);
  fmt.setColumnNumber(32000);
  EXPECT_EQ(fmt.getIdent(), 99999);
  // Room again once a column goes.
  fmt.deleteColumn();
  fmt.setColumnNumber(0);
  EXPECT_EQ(fmt.insertColumn(s("people"), s("name"), str255()), 0);
  EXPECT_EQ(fmt.getColumnCount(), 32000);
  // A column past the first 8191 is named by its ident like any other.
  str255 name;
  fmt.getName(name);
  EXPECT_EQ(fmt.getColumnNumber(), 32000);
  EXPECT_EQ(text(name), std::to_string(fmt.getIdent()));
  EXPECT_GE(fmt.getIdent(), 32001);
}

TEST_F(QueryClasses, ACopiedColumnTakesTheSourcesPairAliasDescriptionAndInfoButKeepsItsIdent) {
  int32_t n = 0;
  ASSERT_EQ(lib->insert(s("other"), kFmtQuery, n), 0);
  short err = 0;
  queryfmt source(fmtref{lib.get(), n}, &err);
  ASSERT_EQ(err, 0);
  draw(source, {{"pets", "kind"}, {"people", "name"}});
  source.setAlias(s(" sort "));
  source.setDesc(chars("of pet"));
  source.setColumnNumber(1);
  source.setAlias(s("species"));
  source.setDesc(chars("what it is"));
  fldval info;
  info.setlong(77);
  source.setUserInfo(info);

  auto fmt = open();
  draw(*fmt, {{"people", "name"}, {"people", "age"}});
  fmt->setColumnNumber(2);
  EXPECT_EQ(fmt->copyColumn(source), 0);
  str255 schema, column, alias, name;
  fldval desc;
  fmt->getSchemaName(schema);
  fmt->getColumnName(column);
  fmt->getAlias(alias);
  fmt->getDesc(desc);
  fmt->getName(name);
  EXPECT_EQ(text(schema) + "." + text(column), "pets.kind");
  EXPECT_EQ(text(alias), "species");
  EXPECT_EQ(textval(desc), "what it is");
  fldval copied;
  fmt->getUserInfo(copied);
  EXPECT_EQ(copied.getlong(), 77) << "the user information goes with it";
  EXPECT_EQ(fmt->getIdent(), 32002);
  EXPECT_EQ(text(name), "32002");
  // A pair the class draws already is refused, also onto its own column.
  source.setColumnNumber(2);
  fmt->setColumnNumber(1);
  EXPECT_EQ(fmt->copyColumn(source), kErrQueryColumnUsed);
  // Without a current column on either side nothing happens.
  fmt->setColumnNumber(0);
  EXPECT_EQ(fmt->copyColumn(source), 0);
}

TEST_F(QueryClasses, TheSchemaListHasOneLinePerSchemaClassThatIsOne) {
  auto fmt = open();
  // A name that is no class, and one of a class of another kind, add no line.
  draw(*fmt, {{"people", "name"}, {"pets", "kind"}, {"people", "age"}, {"nosuch", "x"}, {"roster", "y"}});
  std::unique_ptr<QRYschemaList> list(fmt->createSchemaList());
  ASSERT_EQ(list->list()->linecnt(), 2);
  fldval names;
  list->getServerTableNames(names);
  EXPECT_EQ(textval(names), "ppl,animals");
  str255 t;
  EXPECT_TRUE(list->getServerTableName(0, t));
  EXPECT_EQ(text(t), "ppl");
  EXPECT_FALSE(list->getServerTableName(5, t));
  EXPECT_EQ(text(t), "");
  EXPECT_FALSE(list->getSchemaName(-1, t));
  fmtref none;
  EXPECT_EQ(list->getSchema(s("nosuch"), none), 0);

  // A copy is a list of its own.
  QRYschemaList copy(list.get());
  list->addSchema(lib.get(), s("people"));  // there already: nothing
  EXPECT_EQ(list->list()->linecnt(), 2);
  fldval two = chars("P1,P2");
  EXPECT_TRUE(list->setServerTableNames(two));
  copy.getServerTableNames(names);
  EXPECT_EQ(textval(names), "ppl,animals");
  list->getServerTableNames(names);
  EXPECT_EQ(textval(names), "P1,P2");
  fldval flat;
  list->flattenToFval(flat);
  QRYschemaList rebuilt(flat, nullptr, str255());
  rebuilt.getServerTableNames(names);
  EXPECT_EQ(textval(names), "P1,P2");
}

TEST_F(QueryClasses, ServerTableNamesAreHandedToTheLinesInTurn) {
  int32_t n = 0;
  ASSERT_EQ(lib->insert(s("toys"), kFmtSchema, n), 0);
  const struct {
    std::vector<const char*> schemas;
    const char* names;
    const char* joined;
    const char* left;
  } cases[] = {
      {{"people", "pets", "toys"}, "a,b", "a,b,", ""},
      {{"people"}, "only", "only", ""},
      {{"people"}, "one,two", "one", "two"},
      {{}, "a", "", "a"},
  };
  for (const auto& c : cases) {
    QRYschemaList list;
    for (const char* name : c.schemas) list.addSchema(lib.get(), s(name));
    ASSERT_EQ(list.list()->linecnt(), static_cast<int32_t>(c.schemas.size()));
    fldval names = chars(c.names);
    EXPECT_TRUE(list.setServerTableNames(names));
    fldval joined;
    list.getServerTableNames(joined);
    EXPECT_EQ(textval(joined), c.joined) << c.names;
    EXPECT_EQ(textval(names), c.left) << c.names;
  }
}

TEST_F(QueryClasses, ASchemaListIsRebuiltFromASavedTableName) {
  // The saved text, not the schema class's own table name.
  QRYschemaList list(chars("archive"), lib.get(), s("people"));
  ASSERT_EQ(list.list()->linecnt(), 1);
  str255 t;
  EXPECT_TRUE(list.getServerTableName(1, t));
  EXPECT_EQ(text(t), "archive");
  // A name that is no schema class gives an empty list.
  QRYschemaList none(chars("archive"), lib.get(), s("roster"));
  EXPECT_EQ(none.list()->linecnt(), 0);
  // One made from a class reference takes the schema's own table.
  QRYschemaList own(pets);
  EXPECT_TRUE(own.getServerTableName(0, t));
  EXPECT_EQ(text(t), "animals");
}

}  // namespace
}  // namespace libtest
