// Debugging requests of web clients: refused unless the remote debugging
// setting allows them and the client's address is one it names (loopback
// only when it names none). The client's debugger reports trace points,
// break points with its method stack, trace lines and trace-log changes,
// and asks for the breakpoints of its forms; a break point waits in the
// development environment's web-client debugger window (rtaskdebugview.h)
// and the developer's choice goes back as the task's new debug state.

#include "server/rtaskdebugview.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <memory>
#include <string>
#include <vector>

#include "core/data/lsttype.h"
#include "engine/debugger.h"
#include "engine/tstack.h"
#include "fields/tqfld.h"
#include "server/comm.h"
#include "server/rform.h"
#include "server/rtask.h"
#include "server/wirelist.h"
#include "server/webtext.h"
#include "server/websettings.h"

namespace {
// Request rows of the client's debugger.
constexpr int32_t kRowStack = 106, kRowTraceClear = 108, kRowTraceOn = 109, kRowTraceOff = 110, kRowTraceText = 111,
                  kRowTracePoint = 112, kRowBreakPoint = 113, kRowBreakPoints = 114;
// The debug states the reply gives: 1 go, 2 stop at the next event, 6 end.
constexpr int32_t kStateGo = 1, kStateStopNext = 2, kStateEnd = 6;
// Standard message 14: a method may have changed what fields show.
constexpr int32_t kMsgValuesChanged = 14;
// The debugger's trace-always option and its trace window.
constexpr int32_t kGnumTraceAlways = 1901, kGnumTraceWindow = 1909;

rdebugview sBuiltIn;
rdebugview* sView = &sBuiltIn;

// The trace list shown (the debugger's trace window).
void showtrace() { qdebugger::dognum(nullptr, kGnumTraceWindow); }

// Trace always on or off as wanted (run only when it differs).
void settracealways(bool on) {
  if ((qdebugger::testgnum(kGnumTraceAlways) != 0) != on) qdebugger::dognum(nullptr, kGnumTraceAlways);
}
}  // namespace

void rdebugview::tracepoint(rtaskinst*, lsttype*, int32_t, lsttype*) {}

int32_t rdebugview::breakpoint(rtaskinst*, lsttype*, int32_t, lsttype*, lsttype*) { return kStateGo; }

int16_t rdebugview::breakpoints(rtaskinst*, lsttype*, rforminst*) { return 0; }

rdebugview* setrdebugview(rdebugview* view) {
  rdebugview* was = sView == &sBuiltIn ? nullptr : sView;
  sView = view ? view : &sBuiltIn;
  return was;
}

rdebugview& rdebug() { return *sView; }

void rtaskinst::execRemoteDebug(COMMmsgInfo* info, lsttype* request) {
  // The peer's own address, never the one a frame says it has; a message
  // run inside the program comes from this machine.
  const uint32_t address = info->connection ? info->connection->peeraddress : htonl(INADDR_LOOPBACK);
  if (!webSettings().maydebug(address)) {
    setRemoteErrorText(webtext::platform(webtext::res(kErrDebugRefused)));
    sendRemoteError(info, 1);
    return;
  }
  TSKdisableTimeoutHandler handler;
  std::unique_ptr<lsttype> reply(wire::newlist());
  std::unique_ptr<lsttype> stack;
  rtaskinst* task = nullptr;
  int32_t taskid = 0;
  bool pointsent = false, ended = false;
  for (int32_t line = 1; request && line <= request->linecnt() && !haveRemoteError() && !ended; ++line) {
    const int32_t kind = wire::kind(request, line);
    if (kind == eTWEXparamConnection) {
      task = connArrClass::getConnectionTask(wire::getlong(request, line, 2), wire::getlong(request, line, 3), handler);
      if (!task) setRemoteError(kErrRemoteNoConnection);
      else taskid = task->ident();
      continue;
    }
    switch (kind) {
      case kRowTraceClear:
      case kRowTraceOn:
        // (There is no trace file: the log lives in the program.)
        traceClear();
        if (kind == kRowTraceOn) settracealways(true);
        else showtrace();
        continue;
      case kRowTraceOff: settracealways(false); continue;
      case kRowTraceText:
        traceAdd(wire::text(request, line, 2));
        if (wire::getlong(request, line, 3)) showtrace();
        continue;
      default: break;
    }
    if (!task || !appinst::isvalid(task, taskid, 1, 0)) continue;
    switch (kind) {
      case eTWEXparamInstVars:
        if (rforminst* form = task->findForm(wire::getlong(request, line, 2), false)) {
          const std::vector<uchar> data = wire::bytes(request, line, 3);
          form->setInstVarsData(data.data(), static_cast<int32_t>(data.size()));
        }
        break;
      case eTWEXparamVarValue:
      case eTWEXparamVarLine:
      case eTWEXparamVarSelection:
      case eTWEXparamVarSingleLine:
        if (rforminst* form = task->findForm(wire::getlong(request, line, 2), false))
          setOneInstVarData(kind, form, request, line);
        break;
      case kRowStack: {
        fldval v = wire::get(request, line, 2);
        lsttype* list = v.isnull() ? nullptr : v.getlist(0, 1, 0);
        short err = 0;
        stack.reset(list ? new lsttype(list, err) : nullptr);
        if (err) stack.reset();
        break;
      }
      case kRowTracePoint:
      case kRowBreakPoint: {
        // The point's form: the task's form in the slot of its ident.
        rforminst* form = task->findForm(wire::getlong(request, line, 2), true);
        if (!form) break;
        pointsent = true;
        if (kind == kRowTracePoint) {
          rdebug().tracepoint(task, request, line, reply.get());
          if (debuggerui().stopkey()) task->debugState = kStateStopNext;
          break;
        }
        // Busy and in a message while the developer holds the client: a
        // close asked for meanwhile waits for the reply.
        task->busy = task->inMessage = 1;
        // The task may have closed while the developer held it: its state
        // is set only once it is known to live.
        const int32_t state = rdebug().breakpoint(task, request, line, stack.get(), reply.get());
        if (!appinst::isvalid(task, taskid, 1, 0)) {
          task = nullptr;
          handler.task = nullptr;
          break;
        }
        task->debugState = state;
        task->busy = task->inMessage = 0;
        if (task->debugState >= kStateGo && task->debugState < kStateEnd)
          tqfld::stdMessAll(kMsgValuesChanged, 0, 0);
        if (task->debugState == kStateEnd) {
          // The connection ends: the reply says so and nothing more.
          reply.reset(wire::newlist());
          ended = true;
          break;
        }
        if (const int16_t err = rdebug().breakpoints(task, reply.get(), form)) setRemoteError(err);
        const int32_t r = wire::addrow(reply.get(), kRowStack);
        short err = 0;
        if (stack) wire::setlist(reply.get(), r, 2, new lsttype(stack.get(), err));
        task->addInstVarsToResult(form, reply.get(), nullptr);
        break;
      }
      case kRowBreakPoints:
        if (const int16_t err = rdebug().breakpoints(task, reply.get(), nullptr)) setRemoteError(err);
        break;
      default: break;
    }
  }
  if (!haveRemoteError() && !task) setRemoteError(kErrRemoteNoConnection);
  if (haveRemoteError() || !task || !appinst::isvalid(task, taskid, 1, 0)) {
    sendRemoteError(info, 1);
    return;
  }
  if (pointsent) {
    const int32_t r = wire::addrow(reply.get(), kParmDebugState);
    wire::setlong(reply.get(), r, 2, task->debugState);
  }
  task->sendResult(eTWEXmessRDebug, info, reply.get());
  // A close asked for while the developer held the client waited for the
  // reply.
  if (task->debugState == kStateEnd || task->closeDeferred) {
    task->closeDeferred = 0;
    task->close(1, 0, 0);
  }
}
