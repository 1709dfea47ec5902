// The command-number command: the dispatcher's answers, the quit sequence
// with its questions answered through a recording shell, opening files of a
// list, testgnum, and methods written as text that call built-in numbers or
// quit the program.

#include "engine/tests/flowfixture.h"
#include "engine/tests/methodtext.h"

#include <map>

#include "core/iface/appsvc.h"
#include "core/util/config.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/calc/fnhost.h"
#include "engine/debugger.h"
#include "engine/method/gnum.h"
#include "engine/method/handlers.h"
#include "engine/method/libshell.h"
#include "engine/method/taskshell.h"
#include "engine/tstack.h"
#include "library/instance.h"

using namespace flowtest;

namespace {

// The shell: records the questions (answering from a table, no by default)
// and the messages shown.
class recordingshell : public appservice {
 public:
  bool isdevelopment() override { return development; }
  bool noyes(int32_t message, uchar) override {
    questions.push_back(message);
    return answers[message];
  }
  void oktext(int32_t message, const strxxx&) override { shown.push_back(message); }

  bool development = true;
  std::map<int32_t, bool> answers;
  std::vector<int32_t> questions;
  std::vector<int32_t> shown;
};

// The application's library list: records the requests, answers as set.
class recordinglibraries : public gnumservice, public libshellservice, public taskshellservice {
 public:
  void appflags(gnumflags& f) override { f = flags; }
  bool libraryopen() override { return open; }
  bool canallclose() override { return closes; }
  bool closeallapp(uchar ask, uchar force) override {
    closeall.push_back(force ? "force" : ask ? "ask" : "quiet");
    return force ? forcedcloses : closes;
  }
  bool closeapp(tqappfile* app, uchar) override {
    closedone.push_back(app);
    return closes;
  }
  int16_t openapp(const strxxx& path, tqappfile*& app) override {
    opened.push_back("lib:" + std::string(path.view()));
    app = nullptr;
    return openerror;
  }
  int16_t startup(tqappfile*) override {
    ++startups;
    return 0;
  }
  int16_t opendata(const strxxx& path) override {
    opened.push_back("data:" + std::string(path.view()));
    return openerror;
  }
  void testedwc(uchar) override {
    ++edwctests;
    if (watched && (watchedtop = watched->top()) != nullptr) watchedkind = watchedtop->kind;
    maintop = mainStack ? mainStack->top() : nullptr;
  }
  void doQuit() override { ++quits; }
  int16_t opendefaultdata(tqappfile* app) override {
    defaultdata.push_back(app);
    return openerror;
  }
  int16_t saveall() override {
    ++saves;
    return 0;
  }

  gnumflags flags;
  bool open = false;
  bool closes = true;
  bool forcedcloses = true;
  int16_t openerror = 0;
  std::vector<std::string> closeall;
  std::vector<tqappfile*> closedone;
  std::vector<std::string> opened;
  int startups = 0;
  int edwctests = 0;
  // What lay on top of the watched and the main stack while the wait was
  // tested.
  tqcStack* watched = nullptr;
  tqcmd* watchedtop = nullptr;  // gone by the time the test looks: compare only
  int32_t watchedkind = -1;
  tqcmd* maintop = nullptr;
  int quits = 0;
  std::vector<tqappfile*> defaultdata;
  int saves = 0;
};

class GnumFixture : public FlowFixture {
 protected:
  void SetUp() override {
    FlowFixture::SetUp();
    previousshell = setappservice(&shell);
    previousflags = setgnumservice(&libs);
    previouslibs = setlibshellservice(&libs);
    previoustasks = settaskshellservice(&libs);
    libs.flags.development = 1;
  }
  void TearDown() override {
    gGENdeferredQuit = 0;
    settaskshellservice(previoustasks);
    setlibshellservice(previouslibs);
    setgnumservice(previousflags);
    setappservice(previousshell);
    FlowFixture::TearDown();
  }
  int16_t run(int32_t number) {
    tqcGnum cmd(number);
    return cmd.run();
  }
  // Runs the method as FlowFixture::run does; the error code it reports.
  int32_t runmethod(short m) { return FlowFixture::run(m, false); }

  recordingshell shell;
  recordinglibraries libs;
  appservice* previousshell = nullptr;
  gnumservice* previousflags = nullptr;
  libshellservice* previouslibs = nullptr;
  taskshellservice* previoustasks = nullptr;
};

TEST_F(GnumFixture, DispatcherAnswers) {
  const struct {
    int32_t number;
    int16_t answer;
    const char* why;
  } table[] = {
      {0, 0, "nothing, no beep"},
      {610, 0, "nothing"},
      {7500, 0, "7000 to 7999: nothing"},
      {12345, kGnumBeep, "a number no row names"},
      {1905, kGnumBeep, "a debugger operation without an active debugger"},
      {5, 0, "a field command with no current field: nothing to clear"},
      {10, kErrCmdUnavailable, "the about window"},
      {82, kErrCmdUnavailable, "a desktop mode with no application to keep it"},
      {5905, kErrCmdUnavailable, "a recent-file menu line"},
      {30, kErrGnumNoLibrary, "user selection needs a library"},
      {661, kErrGnumNoLibrary, "change formats needs a library"},
      {8001, 0, "no current field to check"},
      {8007, 0, "no current field to re-focus"},
      {130, kGnumBeep, "an edition operation without a current field"},
      {133, kGnumBeep, "an edition operation without a current field"},
      {29051, kErrCmdUnavailable, "help topics with no application to show them"},
  };
  for (const auto& c : table) EXPECT_EQ(run(c.number), c.answer) << c.number << ": " << c.why;
  tqcGnum withlib(30, &lib);
  EXPECT_EQ(withlib.run(), kErrCmdUnavailable) << "with a library the dialog is what is missing";
}

// The default data file of the command's library (52) and saving every
// library (61); a command made for a task applies to the task's library.
TEST_F(GnumFixture, DefaultDataFileAndSaveAll) {
  // Without a library the shell takes the default library's file.
  EXPECT_EQ(run(kGnumDefaultData), 0);
  tqcGnum withlib(kGnumDefaultData, &lib);
  EXPECT_EQ(withlib.run(), 0);
  appinst task(fmtref{&lib, 0}, nullptr, nullptr, kInstTask, nullptr);
  tqcGnum fortask(kGnumDefaultData, &task);
  EXPECT_EQ(fortask.run(), 0);
  EXPECT_EQ(libs.defaultdata, (std::vector<tqappfile*>{nullptr, &lib, &lib}));
  // The operation's error is the command's.
  libs.openerror = 102;
  EXPECT_EQ(withlib.run(), 102);
  EXPECT_EQ(run(kGnumSaveAll), 0);
  EXPECT_EQ(libs.saves, 1);
  // The built-in answers say the operations are not there.
  setlibshellservice(nullptr);
  EXPECT_EQ(withlib.run(), kErrCmdUnavailable);
  EXPECT_EQ(run(kGnumSaveAll), kErrCmdUnavailable);
  setlibshellservice(&libs);
}

TEST_F(GnumFixture, ExecShowsErrorsNotBeeps) {
  (new tqcGnum(10))->exec();
  (new tqcGnum(12345))->exec();
  (new tqcGnum(0))->exec();
  EXPECT_EQ(shell.shown, std::vector<int32_t>{kErrCmdUnavailable});
}

TEST_F(GnumFixture, CloseLibraryOrAll) {
  EXPECT_EQ(run(kGnumCloseLibrary), 0);
  EXPECT_EQ(libs.closeall, std::vector<std::string>{"ask"}) << "without a library all close";
  tqcGnum one(kGnumCloseLibrary, &lib);
  libs.closes = false;
  EXPECT_EQ(one.run(), 0);
  EXPECT_EQ(libs.closedone, std::vector<tqappfile*>{&lib});
  EXPECT_EQ(shell.shown, std::vector<int32_t>{kMsgCloseRefused});
}

TEST_F(GnumFixture, ForcedQuitAsksNothingAndOverridesRefusals) {
  libs.closes = false;
  EXPECT_EQ(run(kGnumForcedQuit), 0);
  EXPECT_TRUE(shell.questions.empty());
  EXPECT_EQ(libs.closeall, (std::vector<std::string>{"ask", "force"}));
  EXPECT_EQ(libs.quits, 1);

  // Even the forced close refused: the program stays.
  libs.closeall.clear();
  libs.forcedcloses = false;
  EXPECT_EQ(run(kGnumForcedQuit), 0);
  EXPECT_EQ(libs.quits, 1);
}

TEST_F(GnumFixture, QuitAsksWhenLibrariesRefuse) {
  libs.closes = false;
  // Development version: question 1581; no keeps the program.
  EXPECT_EQ(run(kGnumQuit), 0);
  EXPECT_EQ(shell.questions, std::vector<int32_t>{kMsgQuitAnyway});
  EXPECT_EQ(libs.closeall, std::vector<std::string>{"ask"});
  EXPECT_EQ(libs.quits, 0);
  // Yes: the libraries are closed by force.
  shell.answers[kMsgQuitAnyway] = true;
  libs.closeall.clear();
  EXPECT_EQ(run(kGnumQuit), 0);
  EXPECT_EQ(libs.closeall, (std::vector<std::string>{"ask", "force"}));
  EXPECT_EQ(libs.quits, 1);
  // Runtime-only version: no question, no quit.
  libs.flags = gnumflags{};
  libs.flags.runtimeOnly = 1;
  shell.questions.clear();
  EXPECT_EQ(run(kGnumQuit), 0);
  EXPECT_TRUE(shell.questions.empty());
  EXPECT_EQ(libs.quits, 1);
  // Libraries that close: no question at all.
  libs.closes = true;
  EXPECT_EQ(run(kGnumQuit), 0);
  EXPECT_TRUE(shell.questions.empty());
  EXPECT_EQ(libs.quits, 2);
}

TEST_F(GnumFixture, QuitWhileMethodsRunOnlyDefers) {
  mainStack->gmvars->customcnt = 1;
  EXPECT_EQ(run(kGnumQuit), 0);
  mainStack->gmvars->customcnt = 0;
  EXPECT_EQ(gGENdeferredQuit, 1);
  EXPECT_TRUE(libs.closeall.empty());
  EXPECT_EQ(libs.quits, 0);
}

TEST_F(GnumFixture, DeferredQuitRunsFromTheOutermostLoop) {
  gGENdeferredQuit = 1;
  eventloop(nullptr);
  EXPECT_EQ(gGENdeferredQuit, 0);
  EXPECT_EQ(libs.quits, 1);
  EXPECT_TRUE(shell.questions.empty()) << "the forced form";
}

TEST_F(GnumFixture, QuitAsksWhileAsynchronousMethodsRun) {
  class idle : public tqcAsyncMethod {
   public:
    using tqcAsyncMethod::tqcAsyncMethod;
    void work(tqcSstack*) override {}
  };
  CFGsetConfigLong(cfgPrefs, cfgPrefThreadStacks, 1);
  ASSERT_EQ(tqcTstack::constructStacks(), 0);
  auto* waiting = new idle(&lib, 7);
  tqcTstack::mFirst->queue1(waiting, nullptr);
  ASSERT_EQ(tqcTstack::asyncMethodCount(), 1);
  EXPECT_EQ(run(kGnumForcedQuit), 0);
  EXPECT_EQ(shell.questions, std::vector<int32_t>{kMsgQuitAsync});
  EXPECT_EQ(libs.quits, 0) << "no: the program stays";
  EXPECT_FALSE(waiting->cancel);
  shell.answers[kMsgQuitAsync] = true;
  EXPECT_EQ(run(kGnumForcedQuit), 0);
  EXPECT_TRUE(waiting->cancel) << "yes: the library's asynchronous methods are cancelled";
  EXPECT_EQ(libs.quits, 1);
  tqcTstack::destructStacks();
}

TEST_F(GnumFixture, OpenFilesOfAList) {
  auto makelist = [](std::initializer_list<std::pair<const char*, int32_t>> lines) {
    short err = 0;
    auto* list = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
    finfotype text = methodtext::ftype(kCharacter, 100);
    EXPECT_EQ(list->addcol(0, text, nullptr), 1);
    EXPECT_EQ(list->addcol(0, text, nullptr), 2);
    for (auto [path, kind] : lines) {
      int32_t n = 0;
      EXPECT_EQ(list->insline(n), 0);
      fldval p, k;
      p.setchar(str255(path, kCsetNative), 0);
      str255 kt;
      if (kind) rstr(kind, kt);
      k.setchar(kt, 0);
      list->putcval(n, 1, p);
      list->putcval(n, 2, k);
    }
    return list;
  };
  tqcGnum files(kGnumOpenFiles);
  files.setlist(makelist({{"a.lbs", kResFileKindLibrary}, {"", kResFileKindLibrary}, {"d.df1", kResFileKindData},
                          {"x.txt", 0}}));
  EXPECT_EQ(files.run(), 0);
  EXPECT_EQ(libs.opened, (std::vector<std::string>{"lib:a.lbs", "data:d.df1"}));
  EXPECT_EQ(libs.startups, 1);
  EXPECT_EQ(files.parm2, 0) << "the list is freed";

  // Failures are reported one by one, and the list still goes.
  libs.opened.clear();
  libs.openerror = kErrCmdUnavailable;
  tqcGnum data(kGnumOpenDataFiles);
  data.setlist(makelist({{"1.df1", 0}, {"2.df1", 0}}));
  EXPECT_EQ(data.run(), 0);
  EXPECT_EQ(libs.opened, (std::vector<std::string>{"data:1.df1", "data:2.df1"}));
  EXPECT_EQ(shell.shown, (std::vector<int32_t>{kMsgOpenFailed, kMsgOpenFailed}));

  // A copy owns a list of its own.
  tqcGnum original(kGnumOpenLibraries);
  original.setlist(makelist({{"b.lbs", 0}}));
  std::unique_ptr<tqcmd> copy(original.dup());
  libs.opened.clear();
  libs.openerror = 0;
  EXPECT_EQ(original.run(), 0);
  EXPECT_EQ(static_cast<tqcGnum*>(copy.get())->run(), 0);
  EXPECT_EQ(libs.opened, (std::vector<std::string>{"lib:b.lbs", "lib:b.lbs"}));
}

TEST_F(GnumFixture, TestEdwcLeavesTheStackAsItWas) {
  auto* below = new tqcmd(30);
  mainStack->push(below);
  EXPECT_EQ(run(kGnumTestEdwc), 0);
  EXPECT_EQ(run(8002), 0);
  EXPECT_EQ(libs.edwctests, 2);
  EXPECT_EQ(mainStack->top(), below);
  EXPECT_EQ(below->next, nullptr);
}

// Run from a stack other than the main one, the test command pushes its
// fresh command there, where the enter-data wait it tests lies.
TEST_F(GnumFixture, TestEdwcUsesTheStackTheCommandRanFrom) {
  // Stands for the wait being tested: it holds the stack's run there.
  struct heldwait : tqcmd {
    heldwait() : tqcmd(kCmdEdata) {}
    uchar canexec() override { return 0; }
  };
  tqcStack other(1);
  auto* wait = new heldwait;
  other.push(wait);
  other.push(new tqcGnum(kGnumTestEdwc));
  auto* below = new tqcmd(30);
  mainStack->push(below);
  libs.watched = &other;
  other.exec();
  ASSERT_EQ(libs.edwctests, 1);
  ASSERT_NE(libs.watchedtop, nullptr);
  EXPECT_NE(libs.watchedtop, wait);
  EXPECT_EQ(libs.watchedkind, kCmdGnum);
  EXPECT_EQ(libs.maintop, below);
  // The fresh command nobody consumed is gone again from both stacks.
  EXPECT_EQ(other.top(), wait);
  EXPECT_EQ(mainStack->top(), below);
  other.forceclear();
}

TEST_F(GnumFixture, CloseInstanceOfIdentity) {
  class closable : public appinst {
   public:
    bool close(uchar a, uchar b, uchar c) override {
      closes.push_back(a * 100 + b * 10 + c);
      return true;
    }
    std::vector<int> closes;
  };
  closable inst;
  tqcGnum wrong(kGnumCloseInstance);
  wrong.setobject(&inst);
  wrong.parm3 = inst.ident() + 1;
  EXPECT_EQ(wrong.run(), 0);
  EXPECT_TRUE(inst.closes.empty());
  tqcGnum right(kGnumCloseInstance);
  right.setobject(&inst);
  right.parm3 = inst.ident();
  EXPECT_EQ(right.run(), 0);
  EXPECT_EQ(inst.closes, std::vector<int>{101});
}

// A received web-client message goes to the remote tasks with its record,
// which they leave the reply in; their answer is the command's.
TEST_F(GnumFixture, RemoteMessageRunsTheRecordItCarries) {
  class remotetasks : public rtaskservice {
   public:
    int16_t execRemoteMessage(COMMmsgInfo* info) override {
      got.push_back(info);
      if (info->reply) info->reply->setlong(info->kind * 10);
      return answer;
    }
    std::vector<COMMmsgInfo*> got;
    int16_t answer = 0;
  } tasks;
  rtaskservice* before = setrtaskservice(&tasks);
  fldval reply;
  COMMmsgInfo info;
  info.kind = 5;
  info.reply = &reply;
  tqcGnum cmd(kGnumRemoteMessage);
  cmd.setobject(&info);
  EXPECT_EQ(cmd.run(), 0);
  EXPECT_EQ(reply.getlong(), 50);
  tasks.answer = 1706;
  EXPECT_EQ(cmd.run(), 1706);
  // Without a record there is nothing to run.
  EXPECT_EQ(run(kGnumRemoteMessage), 0);
  EXPECT_EQ(tasks.got, (std::vector<COMMmsgInfo*>{&info, &info}));
  setrtaskservice(before);
  // The remote tasks of the program answer the message (an event naming no
  // connection) with an error reply in the record's value.
  reply.setlong(0);
  EXPECT_EQ(cmd.run(), 0);
  EXPECT_EQ(reply.gettype(), kBinary);
}

TEST_F(GnumFixture, ShowErrorClearsTheThreadsError) {
  threadGMvars::current().seterror(100000 + 8113, str255("bad call", kCsetNative));
  EXPECT_EQ(run(kGnumShowError), 0);
  EXPECT_EQ(shell.shown, std::vector<int32_t>{8113});
  EXPECT_EQ(threadGMvars::current().errcode, 0);
  EXPECT_EQ(run(kGnumShowError), 0);
  EXPECT_EQ(shell.shown.size(), 1u) << "nothing pending: nothing shown";
}

TEST_F(GnumFixture, TestgnumRules) {
  struct rule {
    const char* flags;  // letters: R runtime-only, L, D, H, O a library is open
    int32_t number;
    const char* result;  // d disabled, h hidden, m marked
  };
  const rule table[] = {
      {"", 20, ""},      {"L", 20, "d"},   {"O", 22, ""},     {"", 22, "d"},   {"LO", 22, "d"},
      {"DH", 23, "h"},   {"L", 23, "d"},   {"R", 23, "d"},    {"D", 23, ""},   {"D", 23000, "d"},
      {"D", 30, "d"},    {"DO", 30, ""},   {"", 49, "d"},     {"D", 49, ""},   {"DH", 61, "h"},
      {"", 61, "d"},     {"", 109, "h"},   {"D", 109, ""},    {"D", 1905, "h"}, {"R", 116, "h"},
      {"", 5910, "d"},   {"D", 5910, ""},  {"", 5921, ""},    {"", 4242, ""},  {"DO", 5005, ""},
      {"D", 5005, "d"},  {"D", 3000, "d"}, {"DO", 3000, ""},  {"O", 3000, "d"},
  };
  for (const rule& r : table) {
    const std::string f = r.flags;
    libs.flags = gnumflags{};
    libs.flags.runtimeOnly = f.find('R') != std::string::npos;
    libs.flags.noLibraries = f.find('L') != std::string::npos;
    libs.flags.development = f.find('D') != std::string::npos;
    libs.flags.hideNewLibrary = f.find('H') != std::string::npos;
    libs.open = f.find('O') != std::string::npos;
    uchar d = 9, h = 9, m = 9;
    testgnum(r.number, d, h, m);
    std::string got;
    if (d) got += 'd';
    if (h) got += 'h';
    if (m) got += 'm';
    EXPECT_EQ(got, r.result) << r.number << " with " << r.flags;
  }
  libs.flags = gnumflags{};
  libs.flags.desktopMode = 2;
  for (int32_t n : {81, 82, 83}) {
    uchar d, h, m;
    testgnum(n, d, h, m);
    EXPECT_EQ(m, n == 82 ? 1 : 0) << n;
  }
  libs.flags.browserHidden = libs.flags.browserDisabled = 1;
  uchar d, h, m;
  testgnum(1400, d, h, m);
  EXPECT_EQ(d + h, 2) << "both flags apply";
}

// The debugger's options (1901 to 1911, 1913) run and show their state
// only while the debugger is active; without it they beep and are hidden,
// and nothing changes. The debug menu (108) shows with the debugger.
TEST_F(GnumFixture, DebuggerOperationsRunWhileTheDebuggerIsActive) {
  constexpr int32_t kGnumTraceAlways = 1901, kGnumNoCommands = 1904;
  const uchar wasdebugger = qdebugger::isdebugger, wastrace = qdebugger::istrace;
  const dbopttype wasopts = qdebugger::dbopts;
  qdebugger::dbopts = dbopttype{};
  const auto state = [](int32_t n) {
    uchar d = 9, h = 9, m = 9;
    testgnum(n, d, h, m);
    return std::string(d ? "d" : "") + (h ? "h" : "") + (m ? "m" : "");
  };
  qdebugger::isdebugger = 0;
  EXPECT_EQ(run(kGnumTraceAlways), kGnumBeep);
  EXPECT_EQ(run(kGnumNoCommands), kGnumBeep);
  EXPECT_EQ(qdebugger::dbopts.traceAlways, 0);
  EXPECT_EQ(qdebugger::dbopts.noCommands, 0);
  EXPECT_EQ(state(kGnumTraceAlways), "h");
  EXPECT_EQ(state(108), "h");
  qdebugger::isdebugger = 1;
  EXPECT_EQ(state(108), "");
  EXPECT_EQ(state(kGnumTraceAlways), "");
  EXPECT_EQ(run(kGnumTraceAlways), 0);
  EXPECT_EQ(qdebugger::dbopts.traceAlways, 1);
  EXPECT_EQ(state(kGnumTraceAlways), "m");
  EXPECT_EQ(run(kGnumNoCommands), 0);
  EXPECT_EQ(state(kGnumNoCommands), "m");
  // A second run switches the option off again.
  EXPECT_EQ(run(kGnumTraceAlways), 0);
  EXPECT_EQ(state(kGnumTraceAlways), "");
  qdebugger::dbopts = wasopts;
  qdebugger::istrace = wastrace;
  qdebugger::isdebugger = wasdebugger;
  qdebugger::recheck();
}

// ---------------------------------------------------------------- from methods

TEST_F(GnumFixture, CallOfABuiltInNumberRunsItAfterTheCall) {
  libs.open = true;  // closing libraries is enabled while one is open
  EXPECT_EQ(storetext(1, "call 11022\nset a to 1"), "");
  resetvars();
  EXPECT_EQ(runmethod(1), 0) << std::string(lasttext.view());
  EXPECT_EQ(libs.closeall, std::vector<std::string>{"ask"});
  EXPECT_DOUBLE_EQ(num("a"), 1);
  EXPECT_TRUE(mainStack->empty());

  // A number of an operation not built yet is shown, and the method goes on.
  EXPECT_EQ(storetext(1, "call 11010\nset a to 2"), "");
  EXPECT_EQ(runmethod(1), 0);
  EXPECT_EQ(shell.shown, std::vector<int32_t>{kErrCmdUnavailable});
  EXPECT_DOUBLE_EQ(num("a"), 2);

  // A disabled number does nothing: a new library in the runtime-only version.
  libs.flags = gnumflags{};
  libs.flags.runtimeOnly = 1;
  shell.shown.clear();
  EXPECT_EQ(storetext(1, "call 11023\nset a to 3"), "");
  EXPECT_EQ(runmethod(1), 0);
  EXPECT_TRUE(shell.shown.empty());
  EXPECT_DOUBLE_EQ(num("a"), 3);
}

TEST_F(GnumFixture, BuiltInNumbersOnlyFromTheMainStack) {
  libs.open = true;
  EXPECT_EQ(storetext(1, "call 11022\nset a to 1"), "");
  resetvars();
  CFGsetConfigLong(cfgPrefs, cfgPrefThreadStacks, 1);
  ASSERT_EQ(tqcTstack::constructStacks(), 0);
  traceClear();
  ASSERT_NE(tqcTstack::threadedPush(new tqcSeqn(ref, 0, 1), 0, 0), nullptr);
  tqcTstack::runStacks();
  tqcTstack::destructStacks();
  EXPECT_TRUE(libs.closeall.empty());
  EXPECT_DOUBLE_EQ(num("a"), 0) << "the method stopped with the error";
  str255 expected;
  rstr(25171, expected);
  bool reported = false;
  for (const std::string& l : traceLines()) reported = reported || l.find(expected.view()) != std::string::npos;
  EXPECT_TRUE(reported) << "error 25171 is in the trace log";
}

TEST_F(GnumFixture, QuitProgramFromAMethod) {
  EXPECT_EQ(storetext(1, "set a to 1\nquit program\nset a to 2"), "");
  resetvars();
  EXPECT_EQ(runmethod(1), 0) << std::string(lasttext.view());
  // The line asked the libraries to close, then command 9 quit.
  EXPECT_EQ(libs.closeall, (std::vector<std::string>{"ask", "ask"}));
  EXPECT_EQ(libs.quits, 1);
  EXPECT_DOUBLE_EQ(num("a"), 1) << "the stack was cleared";
  EXPECT_TRUE(mainStack->empty());

  // Without asking: straight to command 19.
  libs.closeall.clear();
  EXPECT_EQ(storetext(1, "quit program (without asking)\nset a to 2"), "");
  EXPECT_EQ(runmethod(1), 0);
  EXPECT_EQ(libs.closeall, std::vector<std::string>{"ask"});
  EXPECT_EQ(libs.quits, 2);
  EXPECT_DOUBLE_EQ(num("a"), 1);

  // Refused: the flag is false and the method goes on.
  libs.closes = false;
  libs.closeall.clear();
  EXPECT_EQ(storetext(1, "quit program\nset a to 3"), "");
  EXPECT_EQ(runmethod(1), 0);
  EXPECT_EQ(libs.closeall, std::vector<std::string>{"ask"});
  EXPECT_EQ(libs.quits, 2);
  EXPECT_DOUBLE_EQ(num("a"), 3);
  EXPECT_EQ(threadGMvars::current().flag, 0);
}

TEST_F(GnumFixture, SecondQuitRequestOnlyClearsTheFlag) {
  // A quit is queued already.
  mainStack->push(new tqcGnum(kGnumQuit));
  EXPECT_EQ(storetext(1, "quit program\nset a to 1"), "");
  resetvars();
  EXPECT_EQ(runmethod(1), 0);
  EXPECT_DOUBLE_EQ(num("a"), 1);
  // Only the queued command closed the libraries.
  EXPECT_EQ(libs.closeall, std::vector<std::string>{"ask"});
  EXPECT_EQ(libs.quits, 1);
}

}  // namespace
