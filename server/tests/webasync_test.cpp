// Asynchronous calls of remote task methods, in process with the server's
// method threads: the call answers its identifier at once, the method runs
// on a thread stack as a stateless web-service call, and the calling
// task's completion method runs on the main stack with the identifier, the
// error text and the result. Methods that may not run so, calls with too
// many parameters and calls while the server's threads are not running are
// refused.

#include <string>

#include "core/iface/gmvars.h"
#include "library/instance.h"
#include "server/rtask.h"
#include "server/tests/webfixture.h"
#include "server/tqlistener.h"

namespace {

class WebAsync : public webtest::webfx {
 protected:
  void SetUp() override {
    webfx::SetUp();
    service = shopclass("rtShop", kFmtRemoteTask);
    wsmethod(0, "$add", "set r to a+b\nReturn r", {{"a", kInteger}, {"b", kInteger}, {"r", kInteger}}, 2, 1);
    wsmethod(1, "$fail", "do method nosuchmethod\nReturn r", {{"r", kInteger}}, 0, 1);
    wsmethod(2, "$open", "Return 1", {}, 0, 2);
    // The calling task: its completion method keeps what it is told.
    caller = shopclass("Caller", kFmtTask);
    addvar(shop, caller, 121, "id", kInteger);
    addvar(shop, caller, 121, "doneid", kInteger);
    addvar(shop, caller, 121, "err", kCharacter);
    addvar(shop, caller, 121, "res", kCharacter);
    addvar(shop, caller, 121, "calls", kInteger);
    storetext(shop, caller, 0, 1, "$asynccomplete", "set doneid to pid\nset err to perr\nset res to pres\nset calls to calls+1",
              {{"pid", kInteger}, {"perr", kCharacter}, {"pres", kCharacter}}, 3);
  }
  void TearDown() override {
    if (task) task->forceclose(0);
    threadGMvars::current().curtask = appinst::builtintask;
    destroyServerQueue();
    webfx::TearDown();
  }
  void wsmethod(short m, const char* name, const char* text, const std::vector<std::pair<const char*, ffttype>>& locals,
                short params, short type) {
    webfx::wsmethod(service, m, name, text, locals, params, type);
  }
  // Opens the calling task and runs the line as its construct method, the
  // task current; the error code of the run (0 or the line's error).
  int32_t call(const std::string& line) {
    storetext(shop, caller, 0, 0, "$construct", line);
    threadGMvars& gm = threadGMvars::current();
    gm.errcode = 0;
    str255 name("Caller", kCsetNative);
    task = new appinst(fmtref{shop, caller}, &name, nullptr, kInstTask, nullptr);
    gm.curtask = task;
    fldval result;
    task->construct(task->getloc(), nullptr, 0, result, 0);
    return gm.errcode == 0 ? 0 : pendingtocode(gm.errcode);
  }
  fldval var(short n) {
    fldval v;
    if (crbtype* row = vtGetcrb(classloc(shop, caller), 121)) row->getfval(n, 127, 255, v);
    return v;
  }
  std::string text(short n) {
    fldval v = var(n);
    return libtest::textval(v);
  }
  int32_t calls() { return var(5).getlong(); }

  int32_t service = 0, caller = 0;
  appinst* task = nullptr;
};

TEST_F(WebAsync, TheCallGoesOnAtOnceAndTheTaskHearsTheResultOnTheMainStack) {
  ASSERT_EQ(startMultiThreadedServer(), 0);
  ASSERT_EQ(call("async call rtShop/$add (2,3) into id"), 0);
  const int32_t id = var(1).getlong();
  EXPECT_GT(id, 0);
  serve([&] { return calls() > 0; });
  ASSERT_EQ(calls(), 1);
  EXPECT_EQ(var(2).getlong(), id);
  EXPECT_EQ(text(3), "");
  EXPECT_EQ(text(4), "5");
  // A second call has an identifier of its own.
  task->forceclose(0);
  task = nullptr;
  ASSERT_EQ(call("async call rtShop/$add (40,2) into id"), 0);
  EXPECT_GT(var(1).getlong(), id);
  serve([&] { return calls() > 1; });
  EXPECT_EQ(text(4), "42");
}

TEST_F(WebAsync, AMethodThatFailsTellsTheTaskItsErrorText) {
  ASSERT_EQ(startMultiThreadedServer(), 0);
  ASSERT_EQ(call("async call rtShop/$fail into id"), 0);
  serve([&] { return calls() > 0; });
  ASSERT_EQ(calls(), 1);
  EXPECT_NE(text(3), "");
  EXPECT_EQ(text(4), "");
}

TEST_F(WebAsync, ATaskClosedBeforeTheEndHearsNothing) {
  ASSERT_EQ(startMultiThreadedServer(), 0);
  // The task goes before the main stack runs again: the outcome is dropped.
  ASSERT_EQ(call("async call rtShop/$add (1,1) into id"), 0);
  task->forceclose(0);
  task = nullptr;
  serve([] { return false; }, 1);
  EXPECT_EQ(calls(), 0);
}

TEST_F(WebAsync, OnlyStatelessMethodsOfRemoteTasksRunSoAndOnlyWhileTheServerThreadsRun) {
  // Before the server's threads run: refused.
  EXPECT_EQ(call("async call rtShop/$add (1,2) into id"), 25273);
  task->forceclose(0);
  task = nullptr;
  ASSERT_EQ(startMultiThreadedServer(), 0);
  // A method of another type, or of a class that is no remote task.
  for (const char* line : {"async call rtShop/$open into id", "async call Caller/$asynccomplete into id"}) {
    EXPECT_EQ(call(line), 25272) << line;
    task->forceclose(0);
    task = nullptr;
  }
  // More parameters than a call takes.
  std::string many = "async call rtShop/$add (1";
  for (int i = 0; i < 32; ++i) many += ",1";
  EXPECT_EQ(call(many + ") into id"), 25275);
  task->forceclose(0);
  task = nullptr;
  serve([] { return false; }, 1);
  EXPECT_EQ(calls(), 0);
}

}  // namespace

// The development environment's test call runs a method of the library's
// remote task class as a web service would, stateless: the result is the
// method's, and a failure's text goes to the variable given for it.
TEST_F(WebAsync, TheDevelopmentEnvironmentsTestCallRunsTheMethod) {
  shop->setidelibrary(1);
  const std::string cls = std::to_string(service);
  wsmethod(3, "$seven", "Return 7", {}, 0, 1);
  ASSERT_EQ(call("set res to $root.$modes.$idecall(kIdeBrowser,135,$clib,'rtShop'," + cls + ",'','$seven',1,'',err)"),
            0);
  EXPECT_EQ(text(4), "7");
  EXPECT_EQ(text(3), "");
  // A method that fails stops the calling method with its error (it runs
  // on the caller's stack), its text in the variable given for it.
  EXPECT_EQ(call("set id to $root.$modes.$idecall(kIdeBrowser,135,$clib,'rtShop'," + cls + ",'','$fail',1,'',err)"),
            25156);
  EXPECT_NE(text(3), "") << "the failing method's error text";
  shop->setidelibrary(0);
}
