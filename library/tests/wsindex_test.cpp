// The web-service index over real library files: services gathered from
// remote task classes, their parameter and schema lists, the faults they
// log, the changes that keep the index in step, and the WSDL values.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "core/data/lsttype.h"
#include "core/text/unicode.h"
#include "core/util/config.h"
#include "core/util/resources.h"
#include "engine/method/handlers.h"
#include "engine/tqcmd.h"
#include "library/instlib.h"
#include "library/tests/libfixture.h"
#include "library/tests/listcells.h"
#include "library/wsindex.h"

namespace {

using namespace libtest;

// Class names of services and schema columns as their layers would keep
// them, and every notification sent.
class fakeclasses : public wsclassservice {
 public:
  void webservicename(const fmtref& cls, strxxx& name) override {
    auto it = names.find({cls.app, cls.cls});
    name.clear();
    if (it != names.end()) name.assign(str255(it->second.c_str(), kCsetNative));
  }
  rdeftype* schemacolumns(const fmtref& cls) override {
    auto it = columns.find({cls.app, cls.cls});
    if (it == columns.end()) return nullptr;
    short err = 0;
    auto* d = new rdeftype(err);
    short n = 0;
    for (const auto& [name, type, schema] : it->second) {
      ++n;
      d->setname(n, str255(name.c_str(), kCsetNative));
      finfotype f;
      f.type = type;
      f.length = type == kCharacter ? 40 : 0;
      d->setfinfo(n, f);
      if (!schema.empty()) d->setclass(n, str255(schema.c_str(), kCsetNative));
    }
    return d;
  }
  int32_t schemacreateflag(const fmtref& cls) override { return cls.cls % 2; }
  void classnotify(int32_t kind, const fmtref& cls) override { classnotes.push_back({kind, cls.cls}); }
  void notify(int32_t kind, tqappfile* lib, const strxxx& service) override {
    notes.push_back({kind, std::string(service.view())});
    if (onnotify) onnotify(kind, lib, service);
  }
  std::map<std::pair<tqappfile*, int32_t>, std::string> names;
  std::map<std::pair<tqappfile*, int32_t>, std::vector<std::tuple<std::string, ffttype, std::string>>> columns;
  std::vector<std::pair<int32_t, std::string>> notes;
  std::vector<std::pair<int32_t, int32_t>> classnotes;
  std::function<void(int32_t, tqappfile*, const strxxx&)> onnotify;
};

str255 s(const std::string& t) { return str255(t.c_str(), kCsetNative); }

using listcells::cell;
using listcells::num;
using listcells::sub;

class WSIndex : public libenginefx {
 protected:
  void SetUp() override {
    libenginefx::SetUp();
    previous = setwsclassservice(&fake);
    lib = make("shop.lbs");
    lib->setinternalname(s("Shop"));
  }
  void TearDown() override {
    setwsclassservice(previous);
    if (lib) lib->close();
    lib.reset();
    libenginefx::TearDown();
  }

  int32_t newclass(tqappfileStd* app, const std::string& name, fmtty type) {
    int32_t n = 0;
    EXPECT_EQ(classdir(app).insert(s(name), type, n), 0) << name;
    return n;
  }
  // A remote task class of a service.
  int32_t rtask(const std::string& name, const std::string& service, tqappfileStd* app = nullptr) {
    app = app ? app : lib.get();
    const int32_t n = newclass(app, name, kFmtRemoteTask);
    if (!service.empty()) fake.names[{app, n}] = service;
    return n;
  }
  // A web-service method of a class: parameters (name, type) and a Return.
  // The method returns its local variable lret (an integer) unless told
  // otherwise.
  void wsmethod(int32_t cls, short m, const std::string& name,
                std::vector<std::pair<const char*, ffttype>> parms, short wstype = 1,
                const std::string& ret = "Return lret") {
    const short count = static_cast<short>(parms.size());
    parms.push_back({"lret", kInteger});
    storetext(lib.get(), cls, 0, m, name, ret, parms, count);
    instfmt view(fmtref{lib.get(), cls});
    view.setsqnum(0, m);
    ASSERT_TRUE(view.setWebServiceMethodType(0, m, wstype, true));
  }
  // The schema class named by parameter 1 of method m of a class.
  void setschema(int32_t cls, short m, const char* schema) {
    instfmt view(fmtref{lib.get(), cls});
    view.setsqnum(0, m);
    view.getlocvars()->setclass(1, s(schema));
  }
  WSindex& index() { return *lib->getWebServiceIndex(); }
  fldval methods(const std::string& service) {
    fldval v;
    index().getServiceMethodList(s(service), v);
    return v;
  }
  std::vector<std::string> errors(const std::string& service) {
    fldval v;
    index().getServiceErrorLog(s(service), v);
    std::vector<std::string> out;
    lsttype* l = v.getlist(0, 1, 0);
    for (int32_t n = 1; l && n <= l->linecnt(); ++n) out.push_back(cell(l, n, 1) + "|" + cell(l, n, 2) + "|" + cell(l, n, 3));
    return out;
  }
  static std::string text(int32_t res) {
    str255 t;
    rstr(res, t);
    return std::string(t.view());
  }

  fakeclasses fake;
  wsclassservice* previous = nullptr;
  std::unique_ptr<tqappfileStd> lib;
};

TEST_F(WSIndex, ServicesGatherTheDollarMethodsOfTheirRemoteTasks) {
  const int32_t orders = rtask("OrdersTask", "Orders");
  const int32_t more = rtask("MoreOrders", "Orders");
  const int32_t stock = rtask("StockTask", "Stock");
  rtask("Silent", "");  // names no service
  wsmethod(orders, 0, "$getorder", {{"pid", kInteger}, {"pnote", kCharacter}}, 1, "Return pnote");
  wsmethod(orders, 1, "$cancel", {}, 2);
  storetext(lib.get(), orders, 0, 2, "$helper", "Return 1");  // no web-service type
  wsmethod(more, 0, "$count", {}, 3);
  wsmethod(stock, 0, "$level", {{"pcode", kCharacter}});
  index().buildServiceLists();

  fldval list;
  index().getServiceList(list);
  lsttype* l = list.getlist(0, 1, 0);
  ASSERT_NE(l, nullptr);
  ASSERT_EQ(l->linecnt(), 2);
  EXPECT_EQ(cell(l, 1, 1), "Orders");
  EXPECT_EQ(cell(l, 2, 1), "Stock");

  fldval mv = methods("ORDERS");
  lsttype* m = mv.getlist(0, 1, 0);
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->linecnt(), 3);  // sorted by name
  EXPECT_EQ(cell(m, 1, 1), "$cancel");
  EXPECT_EQ(num(m, 1, 3), 2);
  EXPECT_EQ(cell(m, 2, 1), "$count");
  EXPECT_EQ(num(m, 2, 2), more);
  EXPECT_EQ(num(m, 2, 6), more);
  EXPECT_EQ(cell(m, 3, 1), "$getorder");
  EXPECT_EQ(num(m, 3, 2), orders);
  // The parameter list: the return value first, then the parameters.
  lsttype* p = sub(m, 3, 4);
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->linecnt(), 3);
  EXPECT_EQ(cell(p, 1, 1), text(kResWSReturnName));
  EXPECT_EQ(num(p, 1, 6), kCharacter);
  EXPECT_EQ(num(p, 1, 8), 100);
  EXPECT_EQ(cell(p, 2, 1), "pid");
  EXPECT_EQ(num(p, 2, 6), kInteger);
  EXPECT_EQ(cell(p, 3, 1), "pnote");
  EXPECT_EQ(num(p, 3, 6), kCharacter);
  EXPECT_EQ(cell(p, 3, 2), text(3010));
  // A service that cannot be made gives an empty list.
  fldval none = methods("Nothing");
  ASSERT_NE(none.getlist(0, 1, 0), nullptr);
  EXPECT_EQ(none.getlist(0, 1, 0)->linecnt(), 0);
  EXPECT_TRUE(errors("Orders").empty());
}

TEST_F(WSIndex, ServiceAddressIsLowerCaseUtf8UnderTheBase) {
  const std::string folder = qfile::programFolder();
  qfile::setProgramFolder(dir.string());
  ASSERT_EQ(CFGinitialise(), 0);
  CFGsetConfigString(cfgPrefs, cfgPrefWebServiceBase, s("HTTP://Host/WS"));
  // O with diaeresis in the system's set: lower-cased, then two bytes.
  CHRunicodeToZemra map;
  str255 name("Sh", kCsetNative);
  name.concat(map.mapUnicodeToZemra(0xD6), kCsetNative);
  name.concat('p', kCsetNative);
  lib->setinternalname(name);
  const std::vector<uchar> uri = index().makeServiceUri(s("GetOrders"));
  const std::string expected = "http://host/ws/sh\xC3\xB6p/getorders.wsdl";
  ASSERT_EQ(uri.size(), expected.size() + 1);
  EXPECT_EQ(std::string(uri.begin(), uri.end() - 1), expected);
  EXPECT_EQ(uri.back(), 0);
  CFGterminate();
  qfile::setProgramFolder(folder);
}

// Each fault leaves the faulty method out, logs its text against the
// service, and leaves the other methods published.
TEST_F(WSIndex, FaultsAreLoggedAndTheFaultyMethodLeftOut) {
  const int32_t first = rtask("FirstTask", "Orders");
  const int32_t second = rtask("SecondTask", "Orders");
  wsmethod(first, 0, "$get", {});
  wsmethod(second, 0, "$GET", {});  // already published by the first
  wsmethod(second, 1, "$noreturn", {}, 1, "Set #F to 1");
  wsmethod(second, 2, "$withinit", {{"pa", kInteger}});
  wsmethod(second, 3, "$fine", {});
  {
    instfmt view(fmtref{lib.get(), second});
    view.setsqnum(0, 2);
    const uchar tokens[] = {1, 2, 3};
    view.getlocvars()->setinitval(1, tokens, 3, 0);
  }
  index().buildServiceLists();
  str255 dup;
  rstr(kErrWSDuplicate, dup);
  dup.insertstr(s("FirstTask"));
  const std::vector<std::string> want = {
      std::string(dup.view()) + "|SecondTask|$GET",
      text(kErrWSReturnType) + "|SecondTask|$noreturn",
      text(kErrWSInitialValue) + "|SecondTask|$withinit",
  };
  EXPECT_EQ(errors("Orders"), want);
  fldval mv = methods("Orders");
  lsttype* m = mv.getlist(0, 1, 0);
  ASSERT_EQ(m->linecnt(), 2);
  EXPECT_EQ(cell(m, 1, 1), "$fine");
  EXPECT_EQ(cell(m, 2, 1), "$get");
  EXPECT_EQ(num(m, 2, 6), first);
}

TEST_F(WSIndex, SuperclassInAnotherLibraryPublishesNothing) {
  auto other = make("base.lbs");
  const int32_t base = newclass(other.get(), "BaseTask", kFmtRemoteTask);
  const int32_t task = rtask("Derived", "Orders");
  wsmethod(task, 0, "$get", {});
  (void)base;
  fldval super;
  const std::string sname = "base.BaseTask";
  super.setbinary(kBinary, reinterpret_cast<const uchar*>(sname.data()), static_cast<int32_t>(sname.size()), 0);
  ASSERT_EQ(classdir(lib.get()).setinfo(task, 9, super), 0);
  index().buildServiceLists();
  EXPECT_EQ(errors("Orders"), std::vector<std::string>{text(kErrWSSuperOtherLib) + "|Derived|"});
  EXPECT_EQ(methods("Orders").getlist(0, 1, 0)->linecnt(), 0);
  other->close();
}

TEST_F(WSIndex, ThirtyTwoParametersAreTheMost) {
  for (int count : {32, 33}) {
    SCOPED_TRACE(count);
    const int32_t task = rtask("Task" + std::to_string(count), "Svc" + std::to_string(count));
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i) names.push_back("p" + std::to_string(i));
    std::vector<std::pair<const char*, ffttype>> parms;
    for (const std::string& n : names) parms.push_back({n.c_str(), kInteger});
    wsmethod(task, 0, "$many", parms);
  }
  index().buildServiceLists();
  fldval ok = methods("Svc32");
  ASSERT_EQ(ok.getlist(0, 1, 0)->linecnt(), 1);
  EXPECT_EQ(sub(ok.getlist(0, 1, 0), 1, 4)->linecnt(), 33);
  EXPECT_EQ(cell(sub(ok.getlist(0, 1, 0), 1, 4), 33, 1), "p32");
  EXPECT_TRUE(errors("Svc32").empty());
  str255 most;
  rstr(kErrWSTooManyParms, most);
  most.insertstr(s("32"));
  EXPECT_EQ(errors("Svc33"), std::vector<std::string>{std::string(most.view()) + "|Task33|$many"});
  EXPECT_EQ(methods("Svc33").getlist(0, 1, 0)->linecnt(), 0);
}

TEST_F(WSIndex, SchemasOfListParametersAreResolvedAndShared) {
  const int32_t people = newclass(lib.get(), "people", kFmtSchema);
  const int32_t address = newclass(lib.get(), "address", kFmtSchema);
  const int32_t code = newclass(lib.get(), "helpers", kFmtCode);
  fake.columns[{lib.get(), people}] = {{"name", kCharacter, ""}, {"home", kRow, "address"}};
  // The two name each other: each is listed once.
  fake.columns[{lib.get(), address}] = {{"street", kCharacter, ""}, {"owner", kRow, "people"}};
  const int32_t a = rtask("TaskA", "People");
  const int32_t b = rtask("TaskB", "People");
  wsmethod(a, 0, "$list", {{"plist", kList}});
  wsmethod(b, 0, "$one", {{"prow", kRow}});
  setschema(a, 0, "people");
  setschema(b, 0, "Shop.people");  // this library's own name as a prefix
  index().buildServiceLists();
  EXPECT_TRUE(errors("People").empty());
  fldval sv;
  index().getSchemas(s("People"), sv);
  lsttype* l = sv.getlist(0, 1, 0);
  ASSERT_NE(l, nullptr);
  ASSERT_EQ(l->linecnt(), 2);  // people, and address through its column
  int32_t peopleline = num(l, 1, 2) == people ? 1 : 2;
  EXPECT_EQ(num(l, peopleline, 2), people);
  EXPECT_EQ(cell(l, peopleline, 1), "");
  EXPECT_EQ(num(l, peopleline, 5), people % 2);
  lsttype* cols = sub(l, peopleline, 3);
  ASSERT_EQ(cols->linecnt(), 2);
  EXPECT_EQ(cell(cols, 2, 1), "home");
  EXPECT_EQ(num(cols, 2, 5), address);
  lsttype* users = sub(l, peopleline, 4);
  ASSERT_EQ(users->linecnt(), 2);
  EXPECT_EQ(num(users, 1, 1), a);
  EXPECT_EQ(num(users, 2, 1), b);

  // Faulty schema names: the method is left out with the fault's text.
  struct badcase {
    const char* schema;
    int16_t err;
  } cases[] = {{"", kErrWSNoSchemaName},       {".people", kErrWSNoSchemaName},
               {"nolib.people", kErrWSNoSchemaLib}, {"nobody", kErrWSNoSchemaClass},
               {"helpers", kErrWSNotSchema}};
  (void)code;
  for (const badcase& c : cases) {
    SCOPED_TRACE(c.schema);
    setschema(b, 0, c.schema);
    index().buildServiceLists();
    const std::vector<std::string> log = errors("People");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], text(c.err) + "|TaskB|$one");
    fldval mv = methods("People");
    ASSERT_EQ(mv.getlist(0, 1, 0)->linecnt(), 1);
    EXPECT_EQ(cell(mv.getlist(0, 1, 0), 1, 1), "$list");
  }
}

TEST_F(WSIndex, SchemaOfAnotherOpenLibraryGetsItsName) {
  auto other = make("common.lbs");
  other->setinternalname(s("Common"));
  const int32_t person = newclass(other.get(), "person", kFmtSchema);
  const int32_t task = rtask("Task", "Svc");
  wsmethod(task, 0, "$get", {{"p", kList}});
  instfmt view(fmtref{lib.get(), task});
  view.setsqnum(0, 0);
  view.getlocvars()->setclass(1, s("common.person"));
  index().buildServiceLists();
  EXPECT_TRUE(errors("Svc").empty());
  fldval sv;
  index().getSchemas(s("Svc"), sv);
  ASSERT_EQ(sv.getlist(0, 1, 0)->linecnt(), 1);
  EXPECT_EQ(cell(sv.getlist(0, 1, 0), 1, 1), "Common");
  EXPECT_EQ(num(sv.getlist(0, 1, 0), 1, 2), person);
  other->close();
}

// A method left out for a schema that was missing is published once the
// schema exists: saved in this library, or its library opened.
TEST_F(WSIndex, SchemasMadeLaterBringBackTheirMethods) {
  const int32_t task = rtask("Task", "Svc");
  wsmethod(task, 0, "$here", {{"p", kList}});
  wsmethod(task, 1, "$there", {{"p", kList}});
  setschema(task, 0, "people");
  setschema(task, 1, "later.person");
  index().buildServiceLists();
  ASSERT_EQ(errors("Svc").size(), 2u);
  ASSERT_EQ(methods("Svc").getlist(0, 1, 0)->linecnt(), 0);

  const int32_t people = newclass(lib.get(), "people", kFmtSchema);
  WSindex::schemaSaved(lib.get(), people);
  EXPECT_EQ(errors("Svc"), std::vector<std::string>{text(kErrWSNoSchemaLib) + "|Task|$there"});
  ASSERT_EQ(methods("Svc").getlist(0, 1, 0)->linecnt(), 1);

  auto later = make("later.lbs");
  newclass(later.get(), "person", kFmtSchema);
  WSindex::checkSchemas(s("later"), false);
  EXPECT_TRUE(errors("Svc").empty());
  EXPECT_EQ(methods("Svc").getlist(0, 1, 0)->linecnt(), 2);
  // Once it is gone, the services that used its schemas are rebuilt.
  later->close();
  later.reset();
  WSindex::checkSchemas(s("later"), true);
  EXPECT_EQ(methods("Svc").getlist(0, 1, 0)->linecnt(), 1);
}

// Storing a changed class while web services are served: a schema renews
// the services that wanted it, a remote task is reported to the server
// task. Without the server, or without a change, neither happens.
TEST_F(WSIndex, StoringSchemaAndRemoteTaskClassesReachesTheIndex) {
  const int32_t task = rtask("Task", "Svc");
  wsmethod(task, 0, "$here", {{"p", kList}});
  setschema(task, 0, "people");
  index().buildServiceLists();
  ASSERT_EQ(methods("Svc").getlist(0, 1, 0)->linecnt(), 0);
  const int32_t people = newclass(lib.get(), "people", kFmtSchema);
  fldval date;
  datestamptype now;
  todate(now);
  date.setdate(now, 7);
  auto store = [&](int32_t cls, fldval* when) {
    std::shared_ptr<crbtype> row;
    ASSERT_EQ(lib->load(cls, row, 0), 0);
    ASSERT_EQ(lib->setfmt(cls, row.get(), when), 0);
  };
  const uchar server = tqcWSSnotif::smServerFlag;
  tqcWSSnotif::smServerFlag = 0;
  store(people, &date);
  store(task, &date);
  EXPECT_EQ(methods("Svc").getlist(0, 1, 0)->linecnt(), 0);
  EXPECT_TRUE(fake.classnotes.empty());
  tqcWSSnotif::smServerFlag = 1;
  store(task, nullptr);  // the same bytes again: no change
  EXPECT_TRUE(fake.classnotes.empty());
  store(people, &date);
  store(task, &date);
  tqcWSSnotif::smServerFlag = server;
  EXPECT_EQ(methods("Svc").getlist(0, 1, 0)->linecnt(), 1);
  EXPECT_TRUE(errors("Svc").empty());
  EXPECT_EQ(fake.classnotes, (std::vector<std::pair<int32_t, int32_t>>{{kWSNotifySavedRemoteTask, task}}));
}

// The editor is opened where an error line points: the method and its
// parameter, or the schema column at fault; without an installed editor the
// request is refused (8261), never reported done.
TEST_F(WSIndex, ErrorLinesAndMethodsOpenInTheEditor) {
  struct editor : wseditorservice {
    int16_t openForEdit(const fmtref& cls, const strxxx& method, const strxxx& item) override {
      opened.push_back({cls.app, cls.cls, std::string(method.view()), std::string(item.view())});
      return 0;
    }
    std::vector<std::tuple<tqappfile*, int32_t, std::string, std::string>> opened;
  } ed;
  const int32_t people = newclass(lib.get(), "people", kFmtSchema);
  fake.columns[{lib.get(), people}] = {{"name", kCharacter, ""}, {"home", kRow, "nowhere"}};
  const int32_t task = rtask("Task", "Svc");
  wsmethod(task, 0, "$one", {{"prow", kRow}});
  wsmethod(task, 1, "$two", {{"plist", kList}});
  setschema(task, 0, "missing");
  setschema(task, 1, "people");
  index().buildServiceLists();
  ASSERT_EQ(errors("Svc").size(), 2u);

  wseditorservice* before = setwseditorservice(nullptr);
  EXPECT_EQ(index().gotoError(s("Svc"), 1, false), kErrCmdUnavailable);
  setwseditorservice(&ed);
  EXPECT_EQ(index().gotoError(s("Svc"), 1, false), 0);
  EXPECT_EQ(index().gotoError(s("Svc"), 1, true), 0);
  EXPECT_EQ(index().gotoError(s("Svc"), 2, false), 0);
  EXPECT_EQ(index().gotoError(s("Svc"), 2, true), 0);
  EXPECT_EQ(index().gotoError(s("Svc"), 3, false), 1);
  EXPECT_EQ(index().gotoError(s("Nothing"), 1, false), 1);
  EXPECT_EQ(WSindex::gotoMethod(lib.get(), s("Task"), s("$two")), 0);
  EXPECT_EQ(WSindex::gotoMethod(lib.get(), s("nobody"), s("$two")), 230);
  setwseditorservice(before);
  using opening = std::tuple<tqappfile*, int32_t, std::string, std::string>;
  const std::vector<opening> want = {
      {lib.get(), task, "$one", "prow"}, {lib.get(), task, "$one", ""},  {lib.get(), people, "", "home"},
      {lib.get(), task, "$two", ""},     {lib.get(), task, "$two", ""},
  };
  EXPECT_EQ(ed.opened, want);
}

TEST_F(WSIndex, SavingAndDeletingRemoteTasksKeepsServicesInStep) {
  const int32_t task = rtask("Task", "Orders");
  wsmethod(task, 0, "$get", {});
  index().buildServiceLists();
  ASSERT_NE(index().isService(s("orders")), nullptr);
  fake.notes.clear();

  // A second task naming a new service: added, with notification 8.
  const int32_t second = rtask("Second", "Stock");
  wsmethod(second, 0, "$level", {});
  index().remoteTaskSaveOrDelete(second, true);
  ASSERT_NE(index().isService(s("Stock")), nullptr);
  EXPECT_NE(std::find(fake.notes.begin(), fake.notes.end(), std::make_pair(kWSNotifyAdded + 0, std::string("Stock"))),
            fake.notes.end());

  // Its method removed and saved again: the service is left empty and goes.
  fake.notes.clear();
  instfmt(fmtref{lib.get(), second}).setWebServiceMethodType(0, 0, 0, true);
  index().remoteTaskSaveOrDelete(second, true);
  EXPECT_EQ(index().isService(s("Stock")), nullptr);
  EXPECT_NE(std::find(fake.notes.begin(), fake.notes.end(), std::make_pair(kWSNotifyDeleted + 0, std::string("Stock"))),
            fake.notes.end());

  // The service renamed: the old one goes, the new one comes.
  fake.notes.clear();
  fake.names[{lib.get(), task}] = "Sales";
  index().serviceNameChanged(s("Orders"), s("Sales"), task);
  EXPECT_EQ(index().isService(s("Orders")), nullptr);
  ASSERT_NE(index().isService(s("Sales")), nullptr);
  EXPECT_EQ(methods("Sales").getlist(0, 1, 0)->linecnt(), 1);
  const auto has = [&](int32_t kind, const char* name) {
    return std::find(fake.notes.begin(), fake.notes.end(), std::make_pair(kind, std::string(name))) != fake.notes.end();
  };
  EXPECT_TRUE(has(kWSNotifyDeleted, "Orders"));
  EXPECT_TRUE(has(kWSNotifyAdded, "Sales"));

  // The last remote task of a service deleted: the service goes too.
  fake.notes.clear();
  ASSERT_EQ(classdir(lib.get()).deleet(task), 0);
  index().remoteTaskSaveOrDelete(task, false);
  EXPECT_EQ(index().isService(s("Sales")), nullptr);
  EXPECT_TRUE(has(kWSNotifyDeleted, "Sales"));
}

TEST_F(WSIndex, RenamingALibraryRenewsOnlyItsOwnAddresses) {
  auto other = make("other.lbs");
  other->setinternalname(s("Other"));
  WSindex& theirs = *other->getWebServiceIndex();
  theirs.addServiceIfNecessary(s("Theirs"));
  index().addServiceIfNecessary(s("Mine"));
  const std::vector<uchar> before = theirs.isService(s("Theirs"))->uri;
  lib->setinternalname(s("Market"));
  index().renameLibrary(s("Shop"), s("Market"));
  const std::vector<uchar> mine = index().isService(s("Mine"))->uri;
  EXPECT_NE(std::string(mine.begin(), mine.end()).find("/market/mine.wsdl"), std::string::npos);
  EXPECT_EQ(theirs.isService(s("Theirs"))->uri, before);
  other->close();
}

TEST_F(WSIndex, StaleWsdlIsBuiltByTheIdeOnTheMainStackOnly) {
  const int32_t task = rtask("Task", "Orders");
  wsmethod(task, 0, "$get", {});
  index().buildServiceLists();
  fake.notes.clear();
  // Off the main stack a stale form cannot be built.
  int16_t off = 0;
  std::thread t([&] {
    fldval v;
    off = index().getWSDL(s("Orders"), &v, 0);
  });
  t.join();
  EXPECT_EQ(off, kErrWSNotMainStack);
  EXPECT_TRUE(fake.notes.empty());

  // On it, the IDE is asked (5 for form 0, 10 for form 1) and stores it.
  fake.onnotify = [&](int32_t kind, tqappfile*, const strxxx& service) {
    fldval w;
    const std::string body = kind == kWSNotifyWSDL0 ? "<form0/>" : "<form1/>";
    w.setbinary(kBinary, reinterpret_cast<const uchar*>(body.data()), static_cast<int32_t>(body.size()), 0);
    index().setNewWSDL(service, w, kind == kWSNotifyWSDL0 ? 0 : 1);
  };
  for (int form : {0, 1}) {
    fldval v;
    EXPECT_EQ(index().getWSDL(s("Orders"), &v, form), 0);
    const std::vector<uchar> got = libtest::binval(v);
    EXPECT_EQ(std::string(got.begin(), got.end()), form == 0 ? "<form0/>" : "<form1/>");
  }
  ASSERT_EQ(fake.notes.size(), 2u);
  EXPECT_EQ(fake.notes[0].first, kWSNotifyWSDL0);
  EXPECT_EQ(fake.notes[1].first, kWSNotifyWSDL1);
  // Fresh now: answered from the store, also off the main stack.
  fake.notes.clear();
  std::thread t2([&] {
    fldval v;
    off = index().getWSDL(s("Orders"), &v, 1);
  });
  t2.join();
  EXPECT_EQ(off, 0);
  EXPECT_TRUE(fake.notes.empty());
  // Marked stale again, it is asked for again.
  index().needNewWSDL(s("ORDERS"));
  fldval v;
  EXPECT_EQ(index().getWSDL(s("Orders"), &v, 1), 0);
  EXPECT_EQ(fake.notes.size(), 1u);
  // An unknown service answers the empty value.
  fldval none;
  EXPECT_EQ(index().getWSDL(s("Nothing"), &none, 0), 0);
  EXPECT_TRUE(libtest::binval(none).empty());
}

}  // namespace
