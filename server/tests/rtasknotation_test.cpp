// Remote task classes and instances through notation, from methods over a
// real library: the class attributes kept in the header row (time limits,
// explicit sending, the web-service name and its checks, the marker of a
// prepared class), and a remote task instance's own attributes (time
// limits, user slot, the forms it may open or close).

#include <string>
#include <vector>

#include "app/tests/rootfixture.h"
#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/iface/appsvc.h"
#include "core/iface/locptype.h"
#include "engine/notation/valpass.h"
#include "engine/tqcmd.h"
#include "library/tests/listcells.h"
#include "library/tqiappfmt.h"
#include "library/wsindex.h"
#include "server/rtask.h"
#include "server/rtaskfmt.h"
#include "server/taskinst.h"

namespace {

using roottest::vars;

constexpr short kAttServiceName = 1161;

class RemoteTaskNotation : public roottest::rootfx {
 protected:
  void SetUp() override {
    rootfx::SetUp();
    ASSERT_EQ(classdir(host.get()).insert(str255("rtA", kCsetNative), kFmtRemoteTask, rt), 0);
  }
  int32_t header(short column) {
    short err = 0;
    rtaskfmt fmt(fmtref{host.get(), rt}, &err);
    EXPECT_EQ(err, 0);
    return fmt.getHeadAttribLong(column);
  }
  std::string service() {
    short err = 0;
    rtaskfmt fmt(fmtref{host.get(), rt}, &err);
    str255 name;
    fmt.getWebService(name);
    return std::string(name.view());
  }
  int32_t rt = 0;
};

TEST_F(RemoteTaskNotation, TheClassKeepsItsLimitsAndSendingInItsHeader) {
  // Opening the class's record the first time marks it prepared.
  EXPECT_EQ(header(kTaskHeadPrepared), 1);
  vars v = run("set n to $clib.$classes.rtA.$manualsend\nset code to $clib.$classes.rtA.$timeout");
  EXPECT_EQ(v.n, 1) << "a class whose column 6 was never written sends explicitly";
  EXPECT_EQ(v.code, 0);
  v = run(
      "set n to $clib.$classes.rtA.$timeout.$assign(30)\n"
      "set n to n+$clib.$classes.rtA.$idletimeout.$assign(5)\n"
      "set n to n+$clib.$classes.rtA.$maxusers.$assign(2)\n"
      "set n to n+$clib.$classes.rtA.$manualsend.$assign(0)\n"
      "set code to $clib.$classes.rtA.$manualsend");
  EXPECT_EQ(v.n, 4);
  EXPECT_EQ(v.code, 0);
  EXPECT_EQ(header(kTaskHeadTotalLimit), 30);
  EXPECT_EQ(header(kTaskHeadIdleLimit), 5);
  EXPECT_EQ(header(kTaskHeadMostUsers), 2);
  EXPECT_EQ(header(kTaskHeadAutoSend), 1) << "kept inverted";
}

// A class record held in a memory block (as a class travels when copied)
// or shown by another record object reads the same header as the class,
// and is prepared like a class opened from its library.
TEST_F(RemoteTaskNotation, AClassRecordInAMemoryBlockReadsItsHeader) {
  ownedhandle ownbytes, ownempty, ownjunk;
  handle& bytes = ownbytes.h;
  {
    short err = 0;
    rtaskfmt fmt(fmtref{host.get(), rt}, &err);
    ASSERT_EQ(err, 0);
    fmt.setHeadAttribLong(kTaskHeadTotalLimit, 30);
    str255 editor("ed1", kCsetNative);
    fmt.setEditor(editor);
    ASSERT_TRUE(fmt.getfmthan(bytes));
  }
  short err = -1;
  rtaskfmt held(bytes, host.get(), &err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(held.getHeadAttribLong(kTaskHeadTotalLimit), 30);
  EXPECT_EQ(held.getHeadAttribLong(kTaskHeadPrepared), 1);
  str255 editor;
  held.getEditor(editor);
  EXPECT_EQ(std::string(editor.view()), "ed1");
  EXPECT_EQ(held.save(1), 0) << "a record of no library writes nothing";

  err = -1;
  rtaskfmt shown(held, 0, &err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(shown.row(), held.row());
  EXPECT_EQ(shown.getHeadAttribLong(kTaskHeadTotalLimit), 30);

  // An empty block gets a new, prepared task class row, and receives its
  // bytes; a block too short for a class row is refused with the base's
  // error, which the preparation leaves alone.
  handle& empty = ownempty.h;
  err = -1;
  taskfmt fresh(empty, host.get(), &err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(fresh.getfmtty(), kFmtTask);
  EXPECT_GT(empty.size(), 0);
  handle& junk = ownjunk.h;
  ASSERT_TRUE(junk.alloc(1));
  junk.data()[0] = 0xEE;
  junk.setused(1);
  err = 0;
  rtaskfmt refused(junk, host.get(), &err);
  EXPECT_EQ(err, kErrClassRowDamaged);
  EXPECT_EQ(refused.row(), nullptr);
}

TEST_F(RemoteTaskNotation, AWebServiceNameIsCheckedAndKeptInLowerCase) {
  const struct {
    const char* name;
    double taken;
    const char* stored;
  } cases[] = {
      {"Shop_2", 1, "shop_2"}, {"123", 0, "shop_2"},   {"a-b", 0, "shop_2"},  {"a b", 0, "shop_2"},
      {"zemraX", 0, "shop_2"}, {"ZEMRA", 0, "shop_2"}, {"", 1, ""},           {"x9", 1, "x9"},
  };
  for (const auto& c : cases) {
    vars v = run(std::string("set n to $clib.$classes.rtA.$servicename.$assign('") + c.name + "')");
    EXPECT_EQ(v.n, c.taken) << c.name;
    EXPECT_EQ(service(), c.stored) << c.name;
  }
}

// A name the property inspector gives that is refused is also said to be:
// message 1716. A method's refused name says nothing.
TEST_F(RemoteTaskNotation, TheInspectorIsToldWhyAWebServiceNameIsRefused) {
  struct shown : appservice {
    void oktext(int32_t message, const strxxx&) override { messages.push_back(message); }
    std::vector<int32_t> messages;
  } svc;
  appservice* was = setappservice(&svc);
  const locptype none;
  for (const uchar inspector : {uchar{0}, uchar{1}}) {
    SCOPED_TRACE(static_cast<int>(inspector));
    svc.messages.clear();
    tqitemref* cls = tqiAppfmt::make(none, fmtref{host.get(), rt}, kFmtRemoteTask, nullptr, 0);
    ASSERT_NE(cls, nullptr);
    fldval value;
    value.setchar(str255("123", kCsetNative), 0);
    fldval* parms[1] = {&value};
    valpasstype vp(cls, none, reinterpret_cast<uchar*>(parms), -1);
    vp.frominspector = inspector;
    fldval result;
    cls->value(kAttServiceName, 9, 0, vp, result);
    delete cls;
    EXPECT_EQ(result.getlong(), 0);
    EXPECT_EQ(svc.messages, inspector ? std::vector<int32_t>{kMsgBadWebServiceName} : std::vector<int32_t>{});
  }
  setappservice(was);
}

TEST_F(RemoteTaskNotation, ARemoteTaskAnswersItsLimitsSlotAndForms) {
  addvar(host.get(), rt, 121, "a", kNumber);
  addvar(host.get(), rt, 121, "b", kNumber);
  addvar(host.get(), rt, 121, "c", kNumber);
  addvar(host.get(), rt, 121, "d", kNumber);
  addvar(host.get(), rt, 121, "e", kNumber);
  addvar(host.get(), rt, 121, "f", kNumber);
  storetext(host.get(), rt, 0, 0, "$construct",
            "set a to $cinst.$timeout.$assign(32000)\n"
            "set b to $cinst.$timeout.$assign(32001)+$cinst.$timeout.$assign(-1)\n"
            "set c to $cinst.$timeout\n"
            "set d to $cinst.$order\n"
            "set e to $cinst.$closeform('nosuch')\n"
            "set f to $cinst.$showmessage('hello','world')",
            {});
  rtaskinst* task = nullptr;
  ASSERT_EQ(rtaskinst::open(nullptr, fmtref{host.get(), rt}, nullptr, &task, nullptr, 0, 0, 0), 0);
  ASSERT_NE(task, nullptr);
  auto value = [&](short n) { return classvalue(rt, n).getlong(); };
  EXPECT_EQ(value(1), 1) << "32000 minutes is the greatest limit";
  EXPECT_EQ(value(2), 0) << "32001 and -1 are refused";
  EXPECT_EQ(value(3), 32000) << "and the old limit kept";
  EXPECT_EQ(task->totalLimit, 32000 * 3600);
  EXPECT_EQ(value(4), (task->connection & 0xFFFF) + 1) << "the user slot + 1";
  EXPECT_EQ(value(5), 0) << "no such form is open";
  EXPECT_EQ(value(6), 1);
  EXPECT_EQ(std::string(task->message.view()), "hello");
  EXPECT_EQ(std::string(task->secondMessage.view()), "world");
  EXPECT_TRUE(task->close(1, 0, 0));
  EXPECT_EQ(rtaskinst::connectionCount(), 0);
}

// An instance's task reached through $task answers the task's own
// attributes, the attributes of its kind and its methods, as the task
// itself does.
TEST_F(RemoteTaskNotation, AnInstancesTaskAnswersTheTasksAttributesAndMethods) {
  for (const char* name : {"a", "b", "c", "d"}) addvar(host.get(), rt, 121, name, kNumber);
  storetext(host.get(), rt, 0, 1, "$twice", "Return n*2", {{"n", kNumber}}, 1);
  storetext(host.get(), rt, 0, 0, "$construct",
            "set a to $cinst.$timeout.$assign(25)\n"
            "set a to $cinst.$task.$timeout\n"
            "set b to $cinst.$task.$canbeactive+10*$cinst.$task.$idetask\n"
            "set c to $cinst.$task.$twice(21)\n"
            "set d to $cinst.$task.$timeout.$assign(40)",
            {});
  rtaskinst* task = nullptr;
  ASSERT_EQ(rtaskinst::open(nullptr, fmtref{host.get(), rt}, nullptr, &task, nullptr, 0, 0, 0), 0);
  ASSERT_NE(task, nullptr);
  auto value = [&](short n) { return classvalue(rt, n).getlong(); };
  EXPECT_EQ(value(1), 25) << "the kind's own attribute";
  EXPECT_EQ(value(2), 1) << "a task's attributes";
  EXPECT_EQ(value(3), 42) << "and its methods";
  EXPECT_EQ(value(4), 1);
  EXPECT_EQ(task->totalLimit, 40 * 3600) << "assigned through the path";
  EXPECT_TRUE(task->close(1, 0, 0));
}

}  // namespace

namespace {

TEST_F(RemoteTaskNotation, ATestWindowThatClosesEndsItsTaskOnceNoMessageRuns) {
  rtaskinst* task = nullptr;
  ASSERT_EQ(rtaskinst::open(nullptr, fmtref{host.get(), rt}, nullptr, &task, nullptr, 0, 0, 0), 0);
  const int32_t id = task->ident();
  task->inMessage = 1;
  rtaskinst::execRemoteDisconnect(task);
  ASSERT_TRUE(superinst::isvalid(task, id)) << "a message runs";
  EXPECT_EQ(task->closeDeferred, 1);
  task->inMessage = 0;
  rtaskinst::execRemoteDisconnect(task);
  EXPECT_FALSE(superinst::isvalid(task, id));
  EXPECT_EQ(rtaskinst::connectionCount(), 0);
}

// A task that becomes the web-service server tells every open library: a
// service whose method took its schema from a library opened since is
// built again and gets that method. While web services are off the task
// still becomes the server, but the libraries are not told.
TEST_F(RemoteTaskNotation, TheWebServiceServerTaskTellsTheOpenLibraries) {
  ASSERT_EQ(run("set n to $clib.$classes.rtA.$servicename.$assign('svc')").n, 1);
  storetext(host.get(), rt, 0, 0, "$get", "Return lret", {{"pone", kList}, {"lret", kInteger}}, 1);
  {
    instfmt view(fmtref{host.get(), rt});
    view.setsqnum(0, 0);
    ASSERT_TRUE(view.setWebServiceMethodType(0, 0, 1, true));
    view.getlocvars()->setclass(1, str255("later.person", kCsetNative));
  }
  // The methods the service lists, each followed by ";", and how many
  // faults it logs.
  auto listed = [&] {
    WSindex& index = *host->getWebServiceIndex();
    fldval m, e;
    index.getServiceMethodList(str255("svc", kCsetNative), m);
    index.getServiceErrorLog(str255("svc", kCsetNative), e);
    lsttype* methods = m.getlist(0, 1, 0);
    lsttype* errors = e.getlist(0, 1, 0);
    std::string names;
    for (int32_t n = 1; methods && n <= methods->linecnt(); ++n) names += listcells::cell(methods, n, 1) + ";";
    return names + "/" + std::to_string(errors ? errors->linecnt() : -1);
  };
  host->getWebServiceIndex()->buildServiceLists();
  ASSERT_EQ(listed(), "/1") << "the schema's library is not open";
  auto later = make("later.lbs");
  int32_t person = 0;
  ASSERT_EQ(classdir(later.get()).insert(str255("person", kCsetNative), kFmtSchema, person), 0);

  const uchar flag = tqcWSSnotif::smServerFlag;
  tqcWSSnotif::smServerFlag = 0;
  EXPECT_EQ(run("set n to $thistask.$servicename('_WSS')").n, 1);
  EXPECT_EQ(listed(), "/1") << "web services are off";
  tqcWSSnotif::smServerFlag = 1;
  EXPECT_EQ(run("set n to $thistask.$servicename('other')").n, 0);
  EXPECT_EQ(listed(), "/1") << "not the server's name";
  EXPECT_EQ(run("set n to $thistask.$servicename('_WSS')").n, 1);
  EXPECT_EQ(listed(), "$get;/0");
  EXPECT_NE(taskinst::smWebServiceServerTask, nullptr);
  tqcWSSnotif::smServerFlag = flag;
  later->close();
}

}  // namespace
