// The web-service index over the records of remote task and schema classes
// themselves: the service name a remote task class keeps in its header,
// moving a class to another service, and the columns and create-instance
// flag of the schema classes its parameters name, kept across a reopen.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data/lsttype.h"
#include "library/tests/libfixture.h"
#include "library/tests/listcells.h"
#include "library/wsindex.h"
#include "server/rtaskfmt.h"
#include "sql/schemafmt.h"

namespace {

using namespace libtest;

str255 s(const std::string& t) { return str255(t.c_str(), kCsetNative); }

using listcells::cell;
using listcells::num;

class WSClasses : public libenginefx {
 protected:
  void SetUp() override {
    libenginefx::SetUp();
    lib = make("shop.lbs");
    lib->setinternalname(s("Shop"));
  }
  void TearDown() override {
    if (lib) lib->close();
    lib.reset();
    libenginefx::TearDown();
  }

  int32_t newclass(const std::string& name, fmtty type) {
    int32_t n = 0;
    EXPECT_EQ(classdir(lib.get()).insert(s(name), type, n), 0) << name;
    return n;
  }
  void setservice(int32_t cls, const std::string& name) {
    short err = 0;
    rtaskfmt fmt(fmtref{lib.get(), cls}, &err);
    ASSERT_EQ(err, 0);
    fmt.setWebService(s(name));
    ASSERT_EQ(fmt.save(1), 0);
  }
  std::string service(int32_t cls) {
    short err = 0;
    rtaskfmt fmt(fmtref{lib.get(), cls}, &err);
    str255 name;
    fmt.getWebService(name);
    return std::string(name.view());
  }
  // A $-method of a remote task class returning an integer, with one list
  // parameter of a schema, or an integer one without a schema.
  void wsmethod(int32_t cls, const std::string& name, const char* schema, short m = 0) {
    storetext(lib.get(), cls, 0, m, name, "Return lret", {{"pone", schema ? kList : kInteger}, {"lret", kInteger}}, 1);
    instfmt view(fmtref{lib.get(), cls});
    view.setsqnum(0, m);
    ASSERT_TRUE(view.setWebServiceMethodType(0, m, 1, true));
    if (schema) view.getlocvars()->setclass(1, s(schema));
  }
  // The first column of a list the index gives.
  static std::vector<std::string> firstcolumn(fldval& v) {
    std::vector<std::string> out;
    lsttype* l = v.getlist(0, 1, 0);
    for (int32_t n = 1; l && n <= l->linecnt(); ++n) out.push_back(cell(l, n, 1));
    return out;
  }
  std::vector<std::string> services() {
    fldval v;
    lib->getWebServiceIndex()->getServiceList(v);
    return firstcolumn(v);
  }
  std::vector<std::string> methods(const std::string& svc) {
    fldval v;
    lib->getWebServiceIndex()->getServiceMethodList(s(svc), v);
    return firstcolumn(v);
  }
  std::vector<std::string> errors(const std::string& svc) {
    fldval v;
    lib->getWebServiceIndex()->getServiceErrorLog(s(svc), v);
    return firstcolumn(v);
  }

  std::unique_ptr<tqappfileStd> lib;
};

TEST_F(WSClasses, ARemoteTaskPublishesUnderTheNameItsHeaderKeeps) {
  const int32_t orders = newclass("OrdersTask", kFmtRemoteTask);
  const int32_t silent = newclass("Silent", kFmtRemoteTask);
  wsmethod(orders, "$getorder", nullptr);
  wsmethod(silent, "$hidden", nullptr);
  EXPECT_EQ(service(orders), "");
  setservice(orders, "Orders");
  EXPECT_EQ(service(orders), "orders");  // kept in lower case
  lib->getWebServiceIndex()->buildServiceLists();
  EXPECT_EQ(services(), std::vector<std::string>{"orders"});
  EXPECT_EQ(errors("orders"), std::vector<std::string>{});
  EXPECT_EQ(methods("orders"), std::vector<std::string>{"$getorder"});

  // The same name again (in any case) changes nothing: the class is not
  // indexed again, so a method added since is not seen yet.
  wsmethod(orders, "$more", nullptr, 1);
  setservice(orders, "ORDERS");
  EXPECT_EQ(methods("orders"), std::vector<std::string>{"$getorder"});
  // A new name moves the class (indexed again); the old service, left
  // empty, goes.
  setservice(orders, "Sales");
  EXPECT_EQ(services(), std::vector<std::string>{"sales"});
  EXPECT_EQ(methods("sales"), (std::vector<std::string>{"$getorder", "$more"}));

  // Stored: a library opened again publishes it from its header.
  lib->close();
  lib = std::make_unique<tqappfileStd>();
  ASSERT_EQ(openlib(*lib, "shop.lbs"), 0);
  EXPECT_EQ(service(orders), "sales");
  lib->getWebServiceIndex()->buildServiceLists();
  EXPECT_EQ(services(), std::vector<std::string>{"sales"});
  EXPECT_EQ(methods("sales"), (std::vector<std::string>{"$getorder", "$more"}));
}

TEST_F(WSClasses, SchemaColumnsComeFromTheSchemaClassRecord) {
  const int32_t people = newclass("people", kFmtSchema);
  {
    short err = 0;
    schemafmt fmt(fmtref{lib.get(), people}, &err);
    ASSERT_EQ(err, 0);
    EXPECT_TRUE(fmt.getCreateInstanceWhenSubtype());  // never written
    ASSERT_EQ(fmt.insertColumn(s("name"), kCharacter, 0, s("the name"), 0, 1, 60), 0);
    fmt.setColumnNumber(0);  // each appended
    ASSERT_EQ(fmt.insertColumn(s("age"), kInteger, 0, s(""), 1, 0, 0), 0);
    fmt.setColumnNumber(0);
    ASSERT_EQ(fmt.insertColumn(s("tags"), kList, 0, s(""), 0, 0, 0), 0);
    fmt.setClass(s("people"));
    fmt.setCreateInstanceWhenSubtype(0);
    ASSERT_EQ(fmt.save(1), 0);
  }
  const int32_t task = newclass("PeopleTask", kFmtRemoteTask);
  setservice(task, "people");
  wsmethod(task, "$list", "people");

  const auto check = [&] {
    WSindex& index = *lib->getWebServiceIndex();
    index.buildServiceLists();
    EXPECT_EQ(methods("people"), std::vector<std::string>{"$list"});
    fldval sv;
    index.getSchemas(s("people"), sv);
    lsttype* l = sv.getlist(0, 1, 0);
    ASSERT_NE(l, nullptr);
    ASSERT_EQ(l->linecnt(), 1);
    EXPECT_EQ(num(l, 1, 2), people);
    EXPECT_EQ(num(l, 1, 5), 0);  // create-instance-when-subtype turned off
    lsttype* cols = listcells::sub(l, 1, 3);
    ASSERT_NE(cols, nullptr);
    ASSERT_EQ(cols->linecnt(), 3);
    // name, description, type code, length, schema class of each column.
    EXPECT_EQ(cell(cols, 1, 1), "name");
    EXPECT_EQ(cell(cols, 1, 4), "the name");
    EXPECT_EQ(num(cols, 1, 6), kCharacter);
    EXPECT_EQ(num(cols, 1, 8), 60);
    EXPECT_EQ(cell(cols, 2, 1), "age");
    EXPECT_EQ(num(cols, 2, 6), kInteger);
    EXPECT_EQ(cell(cols, 3, 1), "tags");
    EXPECT_EQ(num(cols, 3, 6), kList);
    EXPECT_EQ(num(cols, 3, 5), people);  // the schema names itself: listed once
  };
  check();
  lib->close();
  lib = std::make_unique<tqappfileStd>();
  ASSERT_EQ(openlib(*lib, "shop.lbs"), 0);
  check();
}

// The rules the column setters keep, over one stored class.
TEST_F(WSClasses, SchemaColumnRules) {
  const int32_t cls = newclass("rules", kFmtSchema);
  short err = 0;
  schemafmt fmt(fmtref{lib.get(), cls}, &err);
  ASSERT_EQ(err, 0);
  ASSERT_EQ(fmt.insertColumn(s("c"), kCharacter, 0, s(""), 0, 0, 10), 0);
  fmt.setServerTableName(s("rules_table"));
  str255 table;
  fmt.getServerTableName(table);
  EXPECT_EQ(std::string(table.view()), "rules_table");
  struct typecase {
    ffttype type;
    short subtype, stored;
  };
  for (const typecase& c : std::vector<typecase>{
           {kCharacter, 5, 0}, {kCharacter, 1, 1}, {kBoolean, 3, 0}, {kNumber, 7, 7}, {kList, 1, 1}, {kList, 2, 0},
           {kBinary, 4, 0}}) {
    SCOPED_TRACE(c.type * 100 + c.subtype);
    fmt.setDataType(c.type, c.subtype);
    ffttype t = 0;
    short sub = -1;
    fmt.getDataType(t, sub);
    EXPECT_EQ(t, c.type);
    EXPECT_EQ(sub, c.stored);
  }
  // Lengths apply to character columns only; out of range means no limit.
  fmt.setDataType(kCharacter, 0);
  for (const auto& [given, read] : std::vector<std::pair<int32_t, int32_t>>{
           {0, 100000000}, {-5, 100000000}, {200000000, 100000000}, {1, 1}, {100000000, 100000000}}) {
    fmt.setMaxLength(given);
    EXPECT_EQ(fmt.getMaxLength(), read) << given;
  }
  fmt.setDataType(kInteger, 0);
  EXPECT_EQ(fmt.getMaxLength(), 0);
  // A primary key only on a type that can be compared.
  fmt.setPrimaryKey(1);
  EXPECT_TRUE(fmt.isPrimaryKey());
  fmt.setDataType(kBinary, 0);
  EXPECT_FALSE(fmt.isPrimaryKey());
  fmt.setDataType(kInteger, 0);
  EXPECT_FALSE(fmt.isPrimaryKey());  // the change cleared it
  fmt.setDataType(kList, 0);
  fmt.setPrimaryKey(1);
  EXPECT_FALSE(fmt.isPrimaryKey());
  fmt.setNoNulls(1);
  EXPECT_TRUE(fmt.noNulls());

  // Names: unique and not empty; idents from 32001 up.
  fmt.setColumnNumber(0);
  ASSERT_EQ(fmt.insertColumn(s("d"), kInteger, 0, s(""), 0, 0, 0), 0);
  fmt.setColumnNumber(0);
  ASSERT_EQ(fmt.insertColumn(s("e"), kInteger, 0, s(""), 0, 0, 0), 0);
  EXPECT_EQ(fmt.getfldident(1), 32001);
  EXPECT_EQ(fmt.getfldident(2), 32002);
  EXPECT_EQ(fmt.getfldident(3), 32003);
  fmt.setColumnNumber(3);
  EXPECT_EQ(fmt.setName(s("e")), 0);  // its own name
  EXPECT_EQ(fmt.setName(s("  ")), kErrColumnNoName);
  EXPECT_EQ(fmt.setName(s("c")), kErrColumnNameUsed);
  EXPECT_EQ(fmt.getColumnNumber(), 1);  // the column that holds the name
  fmt.setColumnNumber(0);
  EXPECT_EQ(fmt.insertColumn(s("d"), kInteger, 0, s(""), 0, 0, 0), kErrColumnNameUsed);
  EXPECT_EQ(fmt.getColumnCount(), 3);  // the refused column is not kept
  EXPECT_EQ(fmt.getColumnNumber(), 2);
  EXPECT_EQ(fmt.insertColumn(s(""), kInteger, 0, s(""), 0, 0, 0), kErrColumnNoName);
  EXPECT_EQ(fmt.getColumnCount(), 3);
  // Inserted before the current column.
  fmt.setColumnNumber(1);
  ASSERT_EQ(fmt.insertColumn(s("first"), kInteger, 0, s(""), 0, 0, 0), 0);
  str255 name;
  fmt.setColumnNumber(1);
  fmt.getName(name);
  EXPECT_EQ(std::string(name.view()), "first");
  EXPECT_EQ(fmt.getfldident(1), 32006);  // refused inserts used theirs
}

TEST_F(WSClasses, RecordsOfOtherClassTypesAreRefused) {
  const int32_t code = newclass("helpers", kFmtCode);
  short err = 0;
  { rtaskfmt fmt(fmtref{lib.get(), code}, &err); }
  EXPECT_EQ(err, 1);
  err = 0;
  { schemafmt fmt(fmtref{lib.get(), code}, &err); }
  EXPECT_EQ(err, 1);
  err = 0;
  { schemafmt fmt(fmtref{lib.get(), 9999}, &err); }
  EXPECT_EQ(err, 1);
}

}  // namespace
