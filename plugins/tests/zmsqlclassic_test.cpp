// The old-style module of the built-in engine, loaded from the build's
// externals folder by SQL channels over a real data file: statements with
// bind variables, rows into a list, catalogue lists in one fetch, the
// module's answers to the interface's requests, and its errors.

#include <cstring>
#include <string>
#include <vector>

#include "sql/tests/chanfixture.h"

namespace chantest {
namespace {

class Classic : public chanfx {
 protected:
  void SetUp() override {
    chanfx::SetUp();
    setexternalsfolder(ZEMRA_EXTERNALS);
    ok(start() + "sql 478 {CREATE TABLE t (n INTEGER, s CHAR(40))}");
  }
  void TearDown() override {
    chanfx::TearDown();
    setexternalsfolder("");
  }
  static std::string start() { return "sql start {zmsqlclassic}\nsql host {[path]}\nsql logon\n"; }
  SQLGroup* group() const { return curChan ? curChan->group : nullptr; }
  int32_t send(int16_t message, void* data) { return group()->MPXExtcall(message, data); }
};

TEST_F(Classic, BoundValuesAreStoredAndRetrievedIntoAList) {
  fldval v;
  v.setlong(42);
  setvar("n", v);
  // A value that reads like SQL stays a value.
  setchars("s", "x'); DROP TABLE t; --");
  ok("sql 478 {INSERT INTO t VALUES (@[n], @[s])}\n"
     "Set n to 7\nSet s to 'seven'\nsql execute");
  ok("sql 478 {SELECT n, s FROM t WHERE n > @[m] ORDER BY n}\n"
     "use list lst\nset list columns n,s\nsql retrieve to list {lst}");
  EXPECT_EQ(lines("lst"), (std::vector<std::string>{"7|seven", "42|x'); DROP TABLE t; --"}));
  // The result's names, types, lengths and nulls from the module.
  calc("use list lst\nset list columns s,t,n,m,u");
  ok("sql 478 {SELECT n, s FROM t}\nsql result names");
  EXPECT_EQ(lines("lst"), (std::vector<std::string>{"n|INTEGER|4|0|NULL", "s|VARCHAR|40|0|NULL"}));
}

// A bound value longer than the module's widest text range reaches the
// engine in pieces through the host's chunk reader, and comes back whole.
TEST_F(Classic, ALargeBoundValueIsStoredWhole) {
  ok("sql 478 {CREATE TABLE big (k INTEGER, s VARCHAR(100000))}");
  str255 name("long", kCsetNative);
  finfotype info;
  info.type = kCharacter;
  info.length = 100000;
  short fieldno = 0;
  uchar renamed = 0;
  ASSERT_EQ(tqclientnames::addlocvar(classloc(lib.get(), host), 121, 0, 0, name, info, fieldno, renamed), 0);
  std::string text;
  for (int i = 0; text.size() < 70000; ++i) text += std::to_string(i) + ",";
  setchars("long", text);
  ok("sql 478 {INSERT INTO big VALUES (1, @[long])}");
  setchars("long", "");
  ok("sql 478 {SELECT s FROM big WHERE k = 1}\nsql set result fields {long}\nsql fetch");
  const std::string back = chars("long");
  EXPECT_EQ(back.size(), text.size());
  EXPECT_TRUE(back == text) << "the text came back changed";
}

TEST_F(Classic, CatalogueListsArriveInOneFetch) {
  ok("sql 478 {CREATE TABLE u (k INTEGER)}");
  ok("sql describe database (tables)\nuse list lst\nset list columns s\nsql retrieve to list {lst} (replace)");
  EXPECT_EQ(lines("lst"), (std::vector<std::string>{"t", "u"}));
  addvar(lib.get(), host, 121, "c1", kCharacter);
  addvar(lib.get(), host, 121, "c2", kCharacter);
  addvar(lib.get(), host, 121, "c3", kCharacter);
  calc("use list lst\nset list columns s,t,n,m,u,c1,c2");
  ok("sql describe table (columns) {t}\nsql retrieve to list {lst} (replace)");
  ASSERT_EQ(lines("lst").size(), 2u);
  EXPECT_EQ(lines("lst")[0].substr(0, 10), "n|INTEGER|");
  EXPECT_EQ(lines("lst")[1].substr(0, 14), "s|VARCHAR|40|0");
  // Directly: one fetch gives every row, the next one none.
  S_MPXDefinesList* none = nullptr;
  mpxdescribe d;
  d.defines = none;
  ASSERT_EQ(send(kMpxTables, nullptr), 0);
  ASSERT_EQ(send(kMpxDescribe, &d), 0);
  ASSERT_NE(d.result, nullptr);
  mpxfetch f;
  f.direction = 1;
  EXPECT_EQ(send(kMpxFetch, &f), 0);
  EXPECT_EQ(d.result->rows, 2);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(d.result->vars[0].data)), "t");
  EXPECT_EQ(send(kMpxFetch, &f), kSqlEnd);
  // No views exist: the list has no rows to describe or fetch, and it
  // takes the place of the tables list.
  ASSERT_EQ(send(kMpxViews, nullptr), 0);
  mpxdescribe views;
  ASSERT_EQ(send(kMpxDescribe, &views), 0);
  EXPECT_EQ(views.result, nullptr);
  EXPECT_EQ(send(kMpxFetch, &f), kSqlEnd);
  EXPECT_EQ(send(kMpxFetch, &f), kSqlEnd);
}

// Keys: every row in one fetch, then none; the first is the key's first
// column.
TEST_F(Classic, AKeyListArrivesWholeAndThenEnds) {
  ok("sql 478 {CREATE INDEX tn ON t (n, s)}");
  const int16_t all = 2;
  mpxkeys keys;
  keys.table = "t";
  keys.kind = &all;
  ASSERT_EQ(send(kMpxKeys, &keys), 0);
  mpxdescribe d;
  ASSERT_EQ(send(kMpxDescribe, &d), 0);
  ASSERT_NE(d.result, nullptr);
  ASSERT_EQ(d.result->count, 3);
  mpxfetch f;
  f.direction = 1;
  ASSERT_EQ(send(kMpxFetch, &f), 0);
  ASSERT_EQ(d.result->rows, 2);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(d.result->vars[0].data)), "n");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(d.result->vars[1].data)), "tn");
  int32_t second = 0;
  std::memcpy(&second, d.result->vars[2].data + d.result->vars[2].elemsize, 4);
  EXPECT_EQ(second, 2) << "the second row is the key's second column";
  EXPECT_EQ(send(kMpxFetch, &f), kSqlEnd);
}

// A text parsed by message 3 is what message 4 then runs (the tree is
// kept); the conversion of type rows follows the session's result mode.
TEST_F(Classic, AStatementRunsAndTypeRowsFollowTheResultMode) {
  const char* insert = "INSERT INTO t VALUES (5, 'five')";
  mpxprepare p;
  p.text = insert;
  p.length = static_cast<int16_t>(std::strlen(insert));
  ASSERT_EQ(send(3, &p), 0);
  ASSERT_EQ(send(kMpxExecute, nullptr), 0);
  ok("sql 478 {SELECT s FROM t WHERE n = 5}\nsql set result fields {u}\nsql fetch");
  EXPECT_EQ(chars("u"), "five");
  // After a prepare the mode binds values: a character row takes text
  // within the limits of its range (kind 2: the widest), a number a
  // double or extended; a statement's result takes references.
  const char* select = "SELECT n FROM t";
  p.text = select;
  p.length = static_cast<int16_t>(std::strlen(select));
  ASSERT_EQ(send(kMpxPrepare, &p), 0);
  sqltyperow row;
  row.type = 21;
  mpxalign a;
  a.mode = 2;
  a.row = &row;
  ASSERT_EQ(send(kMpxAlign, &a), 0);
  EXPECT_EQ(row.ctype, kCText);
  EXPECT_EQ(row.threshold, 32767);
  row.type = 25;
  row.subtype = 32;
  a.mode = 1;  // the range remembered
  ASSERT_EQ(send(kMpxAlign, &a), 0);
  EXPECT_EQ(row.ctype, kCDouble);
  ASSERT_EQ(send(kMpxExecute, nullptr), 0);
  mpxdescribe d;
  ASSERT_EQ(send(kMpxDescribe, &d), 0);
  ASSERT_NE(d.result, nullptr);
  EXPECT_EQ(d.result->vars[0].ctype, kCValueRef);
  ASSERT_EQ(send(kMpxAlign, &a), 0);
  EXPECT_EQ(row.ctype, kCValueRef) << "a statement result";
  EXPECT_EQ(row.needsconv, 1);
}

TEST_F(Classic, AnswersTheInterfacesRequests) {
  char buffer[kMpxTextRequestMax] = {};
  mpxtextrequest tr;
  tr.buffer = buffer;
  tr.code = kMpxTextBindMarker;
  EXPECT_EQ(send(kMpxTextRequest, &tr), 0);
  EXPECT_STREQ(buffer, "[][]");
  tr.code = kMpxTextNull;
  EXPECT_EQ(send(kMpxTextRequest, &tr), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(send(kMpxVersion, nullptr), kMpxInterfaceVersion);
  for (int16_t m : {kMpxCommit, kMpxRollback, kMpxAutoCommit, kMpxBatchSize, kMpxPull, kMpxPush})
    EXPECT_EQ(send(m, nullptr), 0) << m;
  struct {
    const char* asked;
    const char* answer;
  } const servers[] = {{"VENDORAPI", "Zemra 3.5 API"}, {"VERSION", "ZemraSQL DAM - May 31 2006 14:36:05 "},
                       {"OTHER", ""}};
  for (const auto& c : servers) {
    int32_t length = -1;
    mpxtextcall rec;
    rec.length = &length;
    rec.text = c.asked;
    EXPECT_EQ(send(kMpxServer, &rec), 0);
    EXPECT_STREQ(rec.answer, c.answer) << c.asked;
    EXPECT_EQ(length, static_cast<int32_t>(std::strlen(c.answer))) << c.asked;
  }
  mpxtextcall unknown;
  std::strcpy(unknown.answer, "stale");
  EXPECT_EQ(send(kMpxUnknownKey, &unknown), -8);
  EXPECT_STREQ(unknown.answer, "");
  // The SQL type texts of the object module.
  struct {
    int16_t type, subtype;
    int32_t length;
    const char* text;
  } const types[] = {{21, 0, 30, "VARCHAR(30)"}, {21, 1, 8, "NATIONAL CHARACTER VARYING(8)"},
                     {25, 0x20, 0, "SMALLINT"}, {25, 2, 0, "DECIMAL(15,2)"}, {26, 0x20, 0, "TINYINT"},
                     {23, 6, 0, "TIME"}};
  for (const auto& c : types) {
    mpxtyperecord type{c.type, c.subtype, c.length};
    char text[kMpxTypeTextMax + 1] = {};
    mpxtypetext rec{&type, text};
    EXPECT_EQ(send(kMpxTypeText, &rec), 0);
    EXPECT_STREQ(text, c.text);
  }
}

TEST_F(Classic, ErrorsAreTheModulesAndTheEnginesAndLeaveNothingBehind) {
  // A text the parser refuses: -1, and the engine's syntax error for the
  // channel's information.
  const char* bad = "SELEKT n FROM t";
  mpxprepare p;
  p.text = bad;
  p.length = static_cast<int16_t>(std::strlen(bad));
  EXPECT_EQ(send(kMpxPrepare, &p), -1);
  S_MPXInfoType info;
  EXPECT_EQ(send(kMpxInfo, &info), 0);
  EXPECT_EQ(info.third, 8827);
  EXPECT_STREQ(info.text, "ZemraSQL DAM - May 31 2006 14:36:05 ");
  // A table that does not exist: the engine's error, and the channel goes on.
  bool flag = true;
  EXPECT_EQ(run("sql 478 {SELECT n FROM nowhere}", &flag), 0);
  EXPECT_FALSE(flag);
  // With no result, a fetch has no more rows; with the statement's result
  // read to its end, no more either.
  mpxfetch f;
  EXPECT_EQ(send(kMpxFetch, &f), kSqlEnd);
  ok("sql 478 {INSERT INTO t VALUES (1, 'one')}\nsql 478 {SELECT s FROM t}\n"
     "sql set result fields {u}\nsql fetch");
  EXPECT_EQ(chars("u"), "one");
  EXPECT_EQ(run("sql fetch", &flag), 0);
  EXPECT_FALSE(flag);
  // Logged off, statements are refused; logging on again works.
  ok("sql logoff");
  EXPECT_EQ(send(kMpxTables, nullptr), -1);
  ok("sql logon\nsql 478 {SELECT s FROM t}\nsql set result fields {u}\nsql fetch");
}

}  // namespace
}  // namespace chantest
