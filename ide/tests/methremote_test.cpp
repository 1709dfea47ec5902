// The web-client debugger window: method points through their list rows,
// a client's point found in its task's form, the breakpoints the client
// is given, the client's stack shown row by row, and the modal loop that
// ends with the operation the developer chose (closing the window or
// quitting tells the client to end).

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/data/lsttype.h"
#include "core/data/wirelist.h"
#include "engine/debugger.h"
#include "engine/method/gnum.h"
#include "engine/method/instfmt.h"
#include "engine/method/seqnrec.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "engine/tstack.h"
#include "ide/methremote.h"
#include "ide/tests/methfixture.h"
#include "menus/qmenu.h"
#include "server/rform.h"
#include "server/rtask.h"
#include "server/websettings.h"
#include "core/value/fldval.h"
#include "engine/calc/fnhost.h"

namespace methtest {
namespace {

class RemoteDebugger : public methfx {
 protected:
  void SetUp() override {
    methfx::SetUp();
    qdebugger::open();
    rt = add("rtDbg", kFmtRemoteTask);
    form = add("rfDbg", kFmtRemoteForm);
    addvar(host.get(), form, 126, "iv", kInteger);
    storetext(host.get(), form, 0, 0, "$clicked", "set iv to 1\nset iv to iv+1\nset iv to iv*3");
    storetext(host.get(), form, 0, 1, "$other", "set iv to 7");
    ASSERT_EQ(rtaskinst::open(nullptr, fmtref{host.get(), rt}, nullptr, &task, nullptr, 0, 0, 0), 0);
    taskid = task->ident();
    ASSERT_EQ(rforminst::open(task, fmtref{host.get(), form}, nullptr, rform, nullptr), 0);
  }
  void TearDown() override {
    seteventpump(before);
    qdebugger::close();
    if (task && superinst::isvalid(task, taskid)) task->close(1, 0, 0);
    methfx::TearDown();
  }
  // The text offset of line n of method m of the form class.
  int32_t lineoffset(short m, short n) {
    seqnrec1 rec;
    EXPECT_TRUE(instfmt(ref(form)).getseqnrec1(0, m, rec));
    return tqcSeqn::lineposition(rec, n);
  }
  clientMethodPt point(int32_t method, int32_t line) const {
    clientMethodPt p;
    p.form = rform->formident;
    p.method = method;
    p.line = line;
    p.valid = true;
    return p;
  }
  // A stack list of the client: a row per point, top first.
  static std::unique_ptr<lsttype> stacklist(const std::vector<clientMethodPt>& points) {
    std::unique_ptr<lsttype> list(wire::newlist(9));
    for (const clientMethodPt& p : points) {
      const int32_t r = wire::addrow(list.get(), 0);
      const int32_t values[] = {p.form, p.clientGroup, p.method, p.frame, p.line, p.level, p.group};
      for (short c = 0; c < 7; ++c) wire::setlong(list.get(), r, static_cast<short>(c + 3), values[c]);
    }
    return list;
  }
  tqfRemoteDbg* window() {
    auto* w = new tqfRemoteDbg(ref(form), 0, 0);
    EXPECT_TRUE(w->getwnd() != nullptr);
    return w;
  }

  int32_t rt = 0, form = 0;
  rtaskinst* task = nullptr;
  int32_t taskid = 0;
  rforminst* rform = nullptr;
  eventpumpproc before = seteventpump(nullptr);
};

// What the developer does while the loop waits: one line of the window's
// menus, once.
tqfRemoteDbg* sWindow = nullptr;
int32_t sLine = 0;
std::string sStatus;  // what the status bar said while the loop waited
// Or at the window of this task (a Debug message of its client opened it).
rtaskinst* sTask = nullptr;
int sCloseFirst = 0;  // the task closes while it waits (1), or is asked to (2)
bool chooseline() {
  tqfRemoteDbg* w = sWindow ? sWindow : tqfRemoteDbg::oftask(sTask);
  if (w && sLine) {
    if (sCloseFirst) {
      sTask->close(1, sCloseFirst == 2 ? 1 : 0, 0);
      sCloseFirst = 0;
    }
    const int32_t line = sLine;
    sLine = 0;
    sStatus = w->statustext();
    w->remotecommand(line, false);
  }
  return true;
}

TEST_F(RemoteDebugger, PointsGoThroughTheirListRows) {
  clientMethodPt p;
  p.form = 3;
  p.clientGroup = 12;
  p.group = 7;
  p.method = 5;
  p.line = 240;
  p.frame = 2;
  p.level = 4;
  std::unique_ptr<lsttype> list(wire::newlist(7));
  ASSERT_EQ(p.addToList(list.get(), 101), 0);
  EXPECT_EQ(wire::kind(list.get(), 1), 101);
  // The level in the high half of column 7, the group in the low half.
  EXPECT_EQ(wire::getlong(list.get(), 1, 7), 4 * 65536 + 7);
  clientMethodPt back;
  back.setFromList(list.get(), 1);
  EXPECT_TRUE(back.valid);
  EXPECT_EQ(back, p);
  // A stack row holds the same seven numbers in columns 3 to 9.
  std::unique_ptr<lsttype> stack = stacklist({p});
  clientMethodPt row;
  row.setFromStackList(stack.get(), 1);
  EXPECT_EQ(row, p);
  // The valid flag takes no part in equality; each number does.
  row.valid = false;
  EXPECT_EQ(row, p);
  row.frame = 3;
  EXPECT_FALSE(row == p);
}

TEST_F(RemoteDebugger, APointFindsItsFormAndTheLinesOffset) {
  const int32_t end = lineoffset(0, 4);
  struct converted {
    int32_t line;
    int32_t offset;
  };
  // The method itself, its lines, past its last line (the method's end)
  // and beyond the most lines a method has (none).
  for (const converted c : {converted{0, 0}, converted{1, lineoffset(0, 1)}, converted{3, lineoffset(0, 3)},
                            converted{9, end}, converted{241, 0}}) {
    seqpt at;
    superinst* found = tqfRemoteDbg::conv(task, point(1, c.line), at);
    EXPECT_EQ(found, rform) << c.line;
    EXPECT_EQ(at.cls, form);
    EXPECT_EQ(at.method, 0);
    EXPECT_EQ(at.offset, c.offset) << c.line;
  }
  EXPECT_GT(lineoffset(0, 3), lineoffset(0, 1));
  // A form ident or a level the task has not: nothing.
  seqpt at;
  clientMethodPt lost = point(1, 1);
  lost.form += 100;
  EXPECT_EQ(tqfRemoteDbg::conv(task, lost, at), nullptr);
  clientMethodPt deep = point(1, 1);
  deep.level = 5;
  EXPECT_EQ(tqfRemoteDbg::conv(task, deep, at), nullptr);
}

TEST_F(RemoteDebugger, TheClientIsGivenTheBreakpointsOfRemoteFormClasses) {
  const int32_t code = add("Code", kFmtCode);
  storetext(host.get(), code, 0, 0, "$run", "set #1 to 1\nset #1 to 2");
  seqpt b{host.get(), form, 0, 0};
  b.offset = lineoffset(0, 2);
  qdebugger::brkpts.push_back(b);
  seqpt once = b;
  once.method = 1;
  once.offset = lineoffset(1, 1);
  once.onetime = 1;
  qdebugger::brkpts.push_back(once);
  // One disabled, one in a code class: neither is sent.
  seqpt off = b;
  off.offset = lineoffset(0, 3);
  off.disabled = 1;
  qdebugger::brkpts.push_back(off);
  qdebugger::brkpts.push_back(seqpt{host.get(), code, 0, 0, nullptr, 1});
  std::unique_ptr<lsttype> reply(wire::newlist(7));
  ASSERT_EQ(tqfRemoteDbg::addBreakPts(nullptr, task, reply.get(), nullptr), 0);
  ASSERT_EQ(reply->linecnt(), 3);
  const int32_t kinds[] = {tqfRemoteDbg::kRowBreak, tqfRemoteDbg::kRowOneTime, tqfRemoteDbg::kRowOptions};
  for (int32_t r = 1; r <= 3; ++r) EXPECT_EQ(wire::kind(reply.get(), r), kinds[r - 1]);
  clientMethodPt sent;
  sent.setFromList(reply.get(), 1);
  EXPECT_EQ(sent, point(1, 2));
  sent.setFromList(reply.get(), 2);
  EXPECT_EQ(sent, point(2, 1));
  // The window's one-shot point goes first, once.
  tqfRemoteDbg* w = window();
  std::unique_ptr<lsttype> stack = stacklist({point(1, 2), point(2, 1)});
  w->setStackList(stack.get());
  w->setIntBreakPt(true);
  ASSERT_TRUE(w->internalBreakPoint().valid);
  std::unique_ptr<lsttype> again(wire::newlist(7));
  ASSERT_EQ(tqfRemoteDbg::addBreakPts(w, task, again.get(), rform), 0);
  EXPECT_EQ(wire::kind(again.get(), 1), tqfRemoteDbg::kRowInternal);
  EXPECT_EQ(again->linecnt(), 4);
  EXPECT_FALSE(w->internalBreakPoint().valid);
  w->setStackList(nullptr);
}

TEST_F(RemoteDebugger, TheStackIsShownAndTheLoopEndsWithTheChosenOperation) {
  tqfRemoteDbg* w = window();
  std::unique_ptr<lsttype> stack = stacklist({point(1, 2), point(2, 1)});
  // Each line the developer chooses: the operation, the go point.
  struct choice {
    int32_t line;
    int32_t op;
  };
  sWindow = w;
  seteventpump(chooseline);
  for (const choice c : {choice{3001, tqfRemoteDbg::kOpGo}, choice{3002, tqfRemoteDbg::kOpStep},
                         choice{3003, tqfRemoteDbg::kOpStepOver}, choice{3004, tqfRemoteDbg::kOpTrace},
                         choice{3341, tqfRemoteDbg::kOpClearStack}, choice{3421, tqfRemoteDbg::kOpEnd}}) {
    sLine = c.line;
    clientMethodPt go;
    EXPECT_EQ(w->stop(task, stack.get(), 0, go), c.op) << c.line;
    EXPECT_EQ(go, point(1, 2));
    EXPECT_FALSE(w->inloop());
    // While it waits the status says why the client stopped; then it is
    // cleared.
    EXPECT_EQ(sStatus, "Stopped at a breakpoint");
    EXPECT_EQ(w->statustext(), "");
  }
  // After a step the client stopped by the step.
  sLine = 3001;
  clientMethodPt go;
  EXPECT_EQ(w->stop(task, stack.get(), tqfRemoteDbg::kOpStep, go), tqfRemoteDbg::kOpGo);
  EXPECT_EQ(sStatus, "Single step");
  // The title names the task's class and the form's.
  EXPECT_EQ(std::string(w->gettitle().view()), "Web client of rtDbg: rfDbg");
  // The stack shown: its first row is the go point (its line marked),
  // the editor on its method and line; the next row shows the caller,
  // the line it stands at marked.
  clientMethodPt caller = point(2, 1);
  caller.frame = 1;
  stack = stacklist({point(1, 2), caller});
  w->setStackList(stack.get());
  EXPECT_EQ(w->stackline(), 1);
  EXPECT_EQ(w->goPoint(), point(1, 2));
  EXPECT_EQ(w->currentline(), 2);
  EXPECT_EQ(w->nodename(w->currentnode()), "$clicked");
  EXPECT_TRUE(w->commslist()->markof(2) & kMarkCurrentGo);
  EXPECT_FALSE(w->commslist()->markof(1) & kMarkCurrentGo);
  EXPECT_TRUE(w->remotecommand(3342, false));
  EXPECT_EQ(w->stackline(), 2);
  EXPECT_EQ(w->nodename(w->currentnode()), "$other");
  EXPECT_TRUE(w->commslist()->markof(1) & kMarkCurrent);
  EXPECT_FALSE(w->commslist()->markof(1) & kMarkCurrentGo);
  EXPECT_TRUE(w->remotecommand(tqfRemoteDbg::kFirstStackLine + 1, false));
  EXPECT_EQ(w->stackline(), 1);
  // A method chosen in the method list shows its row of the stack.
  w->paneLine(w->procslist(), w->findcf0(0, 1), false);
  EXPECT_EQ(w->stackline(), 2);
  w->paneLine(w->procslist(), w->findcf0(0, 0), false);
  EXPECT_EQ(w->stackline(), 1);
  // The go point set at the line selected.
  w->setcf1(3);
  EXPECT_TRUE(w->remotecommand(3103, false));
  EXPECT_EQ(w->goPoint(), point(1, 3));
  w->setStackList(nullptr);
  sWindow = nullptr;
}

// The debugger's menus for the client: the stack menu lists at most 40
// rows, the shown one checked, each line showing its row; the debug menu's
// lines only while the client is stopped.
TEST_F(RemoteDebugger, TheMenusFollowTheClientsStack) {
  tqfRemoteDbg* w = window();
  const auto lines = [&](int32_t number) {
    qmenu m;
    EXPECT_TRUE(m.open(number, str255("", kCsetNative)));
    m.clear();
    w->fillmenu(m, number);
    std::vector<int32_t> out;
    for (int16_t n = 1, count = m.countlines(0); n <= count; ++n)
      if (const int32_t id = m.getid(n); id > 0) out.push_back(id);
    m.close(0, 0);
    return out;
  };
  const auto enabled = [&](int32_t number, int32_t id) {
    qmenu m;
    m.open(number, str255("", kCsetNative));
    m.clear();
    w->fillmenu(m, number);
    const bool on = m.isenabled(id);
    m.close(0, 0);
    return on;
  };
  EXPECT_FALSE(enabled(1901, 3002));
  std::vector<clientMethodPt> rows(45, point(1, 1));
  std::unique_ptr<lsttype> stack = stacklist(rows);
  w->setStackList(stack.get());
  EXPECT_TRUE(enabled(1901, 3002));
  EXPECT_TRUE(enabled(1903, 3342));
  EXPECT_FALSE(enabled(1903, 3343));
  int32_t stacklines = 0;
  for (const int32_t id : lines(1903))
    if (id > tqfRemoteDbg::kFirstStackLine) ++stacklines;
  EXPECT_EQ(stacklines, tqfRemoteDbg::kStackMenuLines);
  // A line of the stack menu shows its row.
  EXPECT_TRUE(w->remotecommand(tqfRemoteDbg::kFirstStackLine + 40, false));
  EXPECT_EQ(w->stackline(), 40);
  EXPECT_TRUE(enabled(1903, 3343));
  w->setStackList(nullptr);
  EXPECT_FALSE(enabled(1903, 3341));
}

TEST_F(RemoteDebugger, QuitWhileTheClientWaitsEndsTheWaitFirst) {
  tqfRemoteDbg* w = window();
  std::unique_ptr<lsttype> stack = stacklist({point(1, 1)});
  tqcGnum quit(kGnumQuit);
  tqcGnum other(kGnumQuit + 1);
  EXPECT_TRUE(tqfRemoteDbg::cando(&quit));  // no client waits
  // The developer quits while it waits: the client is told to end, quit
  // runs after the loop.
  static tqcGnum* sQuit = nullptr;
  sQuit = &quit;
  seteventpump([] {
    if (sQuit) {
      EXPECT_FALSE(tqfRemoteDbg::cando(sQuit));
      sQuit = nullptr;
    }
    return true;
  });
  clientMethodPt go;
  EXPECT_EQ(w->stop(task, stack.get(), 0, go), tqfRemoteDbg::kOpEnd);
  ASSERT_NE(mainStack->top(), nullptr);
  EXPECT_EQ(mainStack->top()->kind, kCmdGnum);
  EXPECT_EQ(static_cast<tqcGnum*>(mainStack->top())->number, kGnumQuit);
  mainStack->forceclear();
  EXPECT_TRUE(tqfRemoteDbg::cando(&other));
}

// A Debug message of the client reaches the task's window: a break point
// opens it on the client's stack and waits there; the reply gives the go
// point, the breakpoint rows, the stack back and the new debug state. A
// point naming no form of the task is an error; ending closes the task.
TEST_F(RemoteDebugger, AClientsDebugMessageWaitsInTheTasksWindow) {
  websettings allowed;
  allowed.debugAllowed = true;
  setWebSettings(allowed);
  task->connection = connArrClass::newConnection(ref(rt), task, 1);
  ASSERT_GE(task->connection, 0);
  // Sends rows to the server as a message from this machine: the reply's
  // kind and rows.
  const auto send = [&](lsttype* request) {
    fldval framed;
    COMMmsgInfo info;
    info.kind = eTWEXmessDebug;
    info.reply = &framed;
    rtaskinst::clearRemoteError();
    rtaskinst::execRemoteDebug(&info, request);
    uchar* p = nullptr;
    int32_t n = 0;
    hptrlock lock;
    framed.getbinary(p, n, lock);
    std::pair<int32_t, std::unique_ptr<lsttype>> out{-1, nullptr};
    if (n < 18) return out;
    out.first = p[16] << 8 | p[17];
    int16_t err = 0;
    out.second.reset(wire::fromstored(p + 18, n - 18, err));
    return out;
  };
  const auto request = [&](int32_t kind, const clientMethodPt& at, lsttype* stack) {
    std::unique_ptr<lsttype> r(wire::newlist(7));
    const int32_t c = wire::addrow(r.get(), eTWEXparamConnection);
    wire::setlong(r.get(), c, 2, task->connection);
    wire::setlong(r.get(), c, 3, task->token());
    if (stack) {
      std::unique_ptr<lsttype> copy = stacklist({point(1, 2), point(2, 1)});
      wire::setlist(r.get(), wire::addrow(r.get(), 106), 2, copy.release());
    }
    EXPECT_EQ(at.addToList(r.get(), kind), 0);
    return r;
  };
  const auto kinds = [](lsttype* list) {
    std::vector<int32_t> out;
    for (int32_t n = 1; list && n <= list->linecnt(); ++n) out.push_back(wire::kind(list, n));
    return out;
  };
  seqpt b{host.get(), form, 0, 0};
  b.offset = lineoffset(0, 3);
  qdebugger::brkpts.push_back(b);
  sTask = task;
  seteventpump(chooseline);
  std::unique_ptr<lsttype> stack = stacklist({point(1, 2), point(2, 1)});
  // A break point, answered with a step: the window made for the task
  // said why the client stopped, and shows its method.
  sLine = 3002;
  std::unique_ptr<lsttype> asked = request(113, point(1, 2), stack.get());
  auto [kind, reply] = send(asked.get());
  ASSERT_EQ(kind, eTWEXmessRDebug);
  tqfRemoteDbg* w = tqfRemoteDbg::oftask(task);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(sStatus, "Stopped at a breakpoint");
  EXPECT_EQ(std::string(w->gettitle().view()), "Web client of rtDbg: rfDbg");
  EXPECT_EQ(w->nodename(w->currentnode()), "$clicked");
  ASSERT_NE(reply, nullptr);
  // The form's changed instance variables lead (kind 6), as in every reply.
  std::vector<int32_t> rows = kinds(reply.get());
  const auto first = std::find_if(rows.begin(), rows.end(), [](int32_t k) { return k != eTWEXparamInstVars; });
  const auto at = static_cast<int32_t>(first - rows.begin()) + 1;
  EXPECT_EQ(std::vector<int32_t>(first, rows.end()),
            (std::vector<int32_t>{101, tqfRemoteDbg::kRowBreak, tqfRemoteDbg::kRowOptions, 106, kParmDebugState}));
  EXPECT_EQ(wire::getlong(reply.get(), reply->linecnt(), 2), tqfRemoteDbg::kOpStep);
  clientMethodPt p;
  p.setFromList(reply.get(), at);
  EXPECT_EQ(p, point(1, 2));
  p.setFromList(reply.get(), at + 1);
  EXPECT_EQ(p, point(1, 3));
  // The stack goes back to the client.
  fldval back = wire::get(reply.get(), at + 3, 2);
  lsttype* sent = back.isnull() ? nullptr : back.getlist(0, 1, 0);
  ASSERT_NE(sent, nullptr);
  EXPECT_EQ(sent->linecnt(), 2);
  // The next one stops by the step, in the same window.
  sLine = 3001;
  std::tie(kind, reply) = send(asked.get());
  EXPECT_EQ(sStatus, "Single step");
  EXPECT_EQ(tqfRemoteDbg::oftask(task), w);
  EXPECT_EQ(wire::getlong(reply.get(), reply->linecnt(), 2), tqfRemoteDbg::kOpGo);
  // The breakpoints asked for alone; a trace point goes into the trace log.
  std::tie(kind, reply) = send(request(114, point(1, 1), nullptr).get());
  EXPECT_EQ(kinds(reply.get()), (std::vector<int32_t>{tqfRemoteDbg::kRowBreak, tqfRemoteDbg::kRowOptions}));
  traceClear();
  std::tie(kind, reply) = send(request(112, point(1, 3), nullptr).get());
  EXPECT_EQ(kinds(reply.get()), (std::vector<int32_t>{101, kParmDebugState}));
  EXPECT_EQ(traceRows().size(), 1u);
  // A point in a slot with no form.
  clientMethodPt lost = point(1, 1);
  lost.form = rform->formident + 7;
  std::tie(kind, reply) = send(request(113, lost, stack.get()).get());
  EXPECT_EQ(kind, 99);
  // The task closing while its client waits ends the wait (the reply says
  // the connection is gone); a close it is asked for comes after the
  // reply.
  const auto reopen = [&] {
    ASSERT_EQ(rtaskinst::open(nullptr, fmtref{host.get(), rt}, nullptr, &task, nullptr, 0, 0, 0), 0);
    taskid = task->ident();
    sTask = task;
    task->connection = connArrClass::newConnection(ref(rt), task, 1);
    ASSERT_EQ(rforminst::open(task, fmtref{host.get(), form}, nullptr, rform, nullptr), 0);
    asked = request(113, point(1, 2), stack.get());
  };
  sLine = 3001;
  sCloseFirst = 1;
  std::tie(kind, reply) = send(asked.get());
  EXPECT_EQ(kind, 99);
  EXPECT_FALSE(superinst::isvalid(task, taskid));
  reopen();
  sLine = 3001;
  sCloseFirst = 2;
  std::tie(kind, reply) = send(asked.get());
  EXPECT_EQ(kind, eTWEXmessRDebug);
  EXPECT_EQ(wire::getlong(reply.get(), reply->linecnt(), 2), tqfRemoteDbg::kOpGo);
  EXPECT_FALSE(superinst::isvalid(task, taskid));
  reopen();
  // Ended: the reply says only so, and the task closes.
  sLine = 3421;
  std::tie(kind, reply) = send(asked.get());
  EXPECT_EQ(kinds(reply.get()), std::vector<int32_t>{kParmDebugState});
  EXPECT_EQ(wire::getlong(reply.get(), 1, 2), tqfRemoteDbg::kOpEnd);
  EXPECT_FALSE(superinst::isvalid(task, taskid));
  task = nullptr;
  sTask = nullptr;
  qdebugger::brkpts.clear();
  setWebSettings(websettings());
}

}  // namespace
}  // namespace methtest
