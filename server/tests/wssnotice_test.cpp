// Web-service notices reaching the web-services server task: each kind calls
// the task's method with its parameters while the task is current, a value
// given gets the method's result, and libraries opening or closing through
// the application object are reported to it.

#include <string>
#include <vector>

#include "app/tests/rootfixture.h"
#include "core/iface/classref.h"
#include "engine/stacks.h"
#include "engine/tqcmd.h"
#include "server/taskinst.h"
#include "sql/channels/sqlchan.h"

namespace {

class WSSNotice : public roottest::rootfx {
 protected:
  void SetUp() override {
    rootfx::SetUp();
    flag = tqcWSSnotif::smServerFlag;
    hook = tqcWSSnotif::smRunOnServer;
    ASSERT_EQ(classdir(host.get()).insert(str255("Server", kCsetNative), kFmtTask, server), 0);
    addvar(host.get(), server, 121, "log", kCharacter);
    addvar(host.get(), server, 121, "runs", kNumber);
    const auto method = [&](short n, const char* name, const std::string& text,
                            const std::vector<std::pair<const char*, ffttype>>& parms) {
      storetext(host.get(), server, 0, n, name, text, parms, static_cast<short>(parms.size()));
    };
    const std::string logged = "set runs to runs+1\nset log to concat($cmethod().$name,':'";
    method(0, "$openlibrary", logged + ",p,';')", {{"p", kCharacter}});
    method(1, "$closelibrary", logged + ",p,';')", {{"p", kCharacter}});
    method(2, "$saveremotetask", logged + ",p.$name,';')", {{"p", kItemref}});
    method(3, "$buildwsdl", logged + ",l.$name,'|',s,'|',f,';')", {{"l", kItemref}, {"s", kCharacter}, {"f", kNumber}});
    method(4, "$serviceadded", logged + ",l.$name,'|',s,';')", {{"l", kItemref}, {"s", kCharacter}});
    method(5, "$openlog", logged + ",f,';')", {{"f", kNumber}});
    method(6, "$local2utc", "Return p*2", {{"p", kNumber}});
    method(7, "$gettz", "Return concat(p,'/',k)", {{"p", kCharacter}, {"k", kNumber}});
    method(8, "$getsoapactionuri", "Return 'urn:act'", {});
    method(9, "$deleteremotetask", logged + ",p.$name,';')", {{"p", kItemref}});
    method(10, "$renameclass", logged + ",p.$name,';')", {{"p", kItemref}});
    run("make r refer to $root.$tasks.$add('Server','wss')");
    task = taskof("wss");
    ASSERT_NE(task, nullptr);
    taskinst::startWebServices();
    // The fixture's library is made, not opened by the application.
    host->setopencompleted(true);
  }
  void TearDown() override {
    taskinst::smWebServiceServerTask = nullptr;
    tqcWSSnotif::smServerFlag = flag;
    tqcWSSnotif::smRunOnServer = hook;
    rootfx::TearDown();
  }
  // What the last of the server task's methods to run logged ("" when
  // none ran since the last call).
  std::string logged() {
    fldval v = classvalue(server, 2);
    const int32_t now = v.isempty() ? 0 : v.getlong();
    if (now == runs) return "";
    EXPECT_EQ(now, runs + 1) << "one method per notice";
    runs = now;
    v = classvalue(server, 1);
    return libtest::textval(v);
  }
  static void notice(WSSnotif kind, const classref* ref, const char* text, uchar f = 0, fldval* value = nullptr) {
    const str255 t(text ? text : "", kCsetNative);
    tqcWSSnotif::doNotifyWSS(kind, ref, text ? &t : nullptr, f, value);
  }

  int32_t server = 0;
  appinst* task = nullptr;
  int32_t runs = 0;
  uchar flag = 0;
  void (*hook)(tqcWSSnotif&) = nullptr;
};

// Each kind calls its method with its parameters; the task current before
// is current again afterwards.
TEST_F(WSSNotice, EachKindCallsTheServerTasksMethod) {
  ASSERT_EQ(tqcWSSnotif::smServerFlag, 1) << "the web-services component is built in";
  taskinst::smWebServiceServerTask = task;
  superinst* before = threadGMvars::current().curtask;
  ASSERT_NE(before, task);
  const classref lib{host.get(), 0};
  const classref cls{host.get(), server};
  struct row {
    WSSnotif kind;
    const classref* ref;
    const char* text;
    uchar flag;
    std::string want;
  };
  const row rows[] = {
      {3, nullptr, "alpha", 0, "$openlibrary:alpha;"},
      {4, nullptr, "alpha", 0, "$closelibrary:alpha;"},
      {1, &cls, nullptr, 0, "$saveremotetask:Server;"},
      {5, &lib, "svc", 0, "$buildwsdl:host|svc|0;"},
      {10, &lib, "svc", 0, "$buildwsdl:host|svc|1;"},
      {8, &lib, "svc", 0, "$serviceadded:host|svc;"},
      {11, nullptr, nullptr, 1, "$openlog:1;"},
  };
  for (const row& r : rows) {
    notice(r.kind, r.ref, r.text, r.flag);
    EXPECT_EQ(logged(), r.want) << r.kind;
    EXPECT_EQ(threadGMvars::current().curtask, before) << r.kind;
  }
  // A value given is passed by reference and gets the method's result.
  fldval v;
  v.setlong(21);
  notice(12, nullptr, nullptr, 0, &v);
  EXPECT_EQ(v.getlong(), 42);
  v.setchar(str255("Europe/Paris", kCsetNative), 0);
  notice(16, nullptr, nullptr, 0, &v);
  EXPECT_EQ(libtest::textval(v), "Europe/Paris/16");
  notice(14, nullptr, nullptr, 0, &v);
  EXPECT_EQ(libtest::textval(v), "urn:act");
}

// The server's method runs on a channel the call sets, and leaves the
// caller's SQL channel and design mode as they were, whatever it changes.
TEST_F(WSSNotice, TheCallersChannelAndDesignModeComeBack) {
  taskinst::smWebServiceServerTask = task;
  storetext(host.get(), server, 0, 5, "$openlog", "set runs to runs+1\nsql set channel {SERVERS}", {{"f", kNumber}}, 1);
  run("sql set channel {CALLERS}");
  ASSERT_NE(curChan, nullptr);
  ASSERT_EQ(curChan->name.view(), "CALLERS");
  gDesignMode = 1;
  notice(11, nullptr, nullptr, 1);
  const uchar design = gDesignMode;
  gDesignMode = 0;
  EXPECT_EQ(classvalue(server, 2).getlong(), 1) << "the method ran";
  bool made = false;
  for (const SQLChannel* c = fstChan; c; c = c->next) made = made || c->name.view() == "SERVERS";
  EXPECT_TRUE(made) << "it moved to a channel of its own";
  ASSERT_NE(curChan, nullptr);
  EXPECT_EQ(curChan->name.view(), "CALLERS");
  EXPECT_EQ(design, 1) << "design mode as it was";
}

// Without a server task a value is made null; a class or library that
// went drops the notice; with web services off nothing is made at all.
TEST_F(WSSNotice, WithoutServerOrTargetTheNoticeIsDropped) {
  fldval v;
  v.setlong(21);
  notice(12, nullptr, nullptr, 0, &v);
  EXPECT_TRUE(v.isnull());
  EXPECT_EQ(logged(), "");

  taskinst::smWebServiceServerTask = task;
  const classref gone{host.get(), 9999};
  notice(1, &gone, nullptr);
  auto other = make("other.lbs");
  const classref closed{other.get(), 0};
  other->close();
  other.reset();
  notice(8, &closed, "svc");
  EXPECT_EQ(logged(), "");

  // The class notices of a library that has not finished opening are
  // dropped; those naming the library itself are not.
  host->setopencompleted(false);
  const classref cls{host.get(), server};
  const classref lib{host.get(), 0};
  for (WSSnotif kind : {1, 2, 9}) {
    notice(kind, &cls, nullptr);
    EXPECT_EQ(logged(), "") << kind;
  }
  notice(8, &lib, "svc");
  EXPECT_EQ(logged(), "$serviceadded:host|svc;");
  host->setopencompleted(true);
  notice(1, &cls, nullptr);
  EXPECT_EQ(logged(), "$saveremotetask:Server;");
  notice(2, &cls, nullptr);
  EXPECT_EQ(logged(), "$deleteremotetask:Server;");
  notice(9, &cls, nullptr);
  EXPECT_EQ(logged(), "$renameclass:Server;");

  tqcWSSnotif::smServerFlag = 0;
  notice(3, nullptr, "alpha");
  v.setlong(21);
  notice(12, nullptr, nullptr, 0, &v);
  EXPECT_EQ(v.getlong(), 21);
  EXPECT_EQ(logged(), "");
}

// Opening and closing a library through the application object tells the
// server task its name.
TEST_F(WSSNotice, TheApplicationReportsLibrariesOpeningAndClosing) {
  taskinst::smWebServiceServerTask = task;
  const std::string file = newlib("later.lbs");
  tqappfile* lib = nullptr;
  const str255 path(file.c_str(), kCsetNative);
  ASSERT_EQ(app->openapp(lib, path, filevref_struct{}, 0, 0, 0, nullptr, nullptr, 0, 0, 0), 0);
  ASSERT_NE(lib, nullptr);
  EXPECT_TRUE(lib->getopencompleted());
  EXPECT_EQ(logged(), "$openlibrary:later;");
  EXPECT_EQ(app->closeapp(lib, 0), 1);
  EXPECT_EQ(logged(), "$closelibrary:later;");
}

}  // namespace
