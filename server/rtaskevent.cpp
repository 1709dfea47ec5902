// Remote events and method calls: the handler of Event, Method and
// MethodError messages, the instance-variable values a client sends, and
// the task events that bracket every message.

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "core/data/lsttype.h"
#include "core/text/dates.h"
#include "core/text/strxxx.h"
#include "core/util/handle.h"
#include "core/util/resources.h"
#include "engine/edwc.h"
#include "engine/notation/notparse.h"
#include "engine/notation/tqitemref.h"
#include "engine/tstack.h"
#include "platform/locale.h"
#include "server/rform.h"
#include "server/rtask.h"
#include "server/wirelist.h"

namespace {

// Walks the rows of one client message in order, turns them into events, method calls and variable
// changes on a task and its forms, and gathers the answers in a single reply list. A connection
// row has to come before the others, because it finds the task they act on; rows met while no live
// task is held are passed over. The task's before event runs at that row, and its after event once
// the reply rows are gathered. Handlers can close the task or a form at nearly every step, so both
// are tested again before they are used.
constexpr int32_t kEventBefore = 75;
constexpr int32_t kEventAfter = 74;
constexpr int32_t kEventPost = 82;
constexpr short kParmText = 30;
constexpr short kParmRow = 31;
constexpr short kParmResult = 32;
constexpr int32_t kFieldEvent = 3;
constexpr int32_t kFieldEventQuery = 4;
constexpr int32_t kEventNamed = 99;
constexpr int32_t kDebugStopped = 2;
constexpr int32_t kDebugKept = 4;

}  // namespace

void rtaskinst::sAddShowMessage(lsttype* reply, const strxxx& text, const strxxx& secondText) {
  const int32_t line = wire::addrow(reply, eTWEXparamShowMessage);
  fldval v;
  v.setchar(text, 0);
  wire::set(reply, line, 2, v);
  v.setchar(secondText, 0);
  wire::set(reply, line, 3, v);
}

// The ident is read while the form is known to exist. The calls below may close the form, and the
// test before the last one compares against this ident.
void rtaskinst::addFormRowsToResult(rforminst* form, lsttype* reply) {
  const int32_t id = form->ident();
  form->addSetCurField(reply);
  form->addShowMessage(reply);
  form->addURLredirect(reply);
  // The task's own message (its method 960) goes with the form's.
  if (!message.empty()) {
    // Cleared once it is in the reply, so the same message does not go out again with the next
    // one.
    sAddShowMessage(reply, message, secondMessage);
    clearMessage();
  }
  if (appinst::isvalid(form, id, 1, 0)) form->addOpenCloseChangeForm(reply);
}

// The text goes both ways: with withText it is the event's parameter, and for code 76 a message
// set by the handler replaces it. A refusal keeps the text it finds and falls back on the standard
// refusal only when that is empty.
bool rtaskinst::sendEvent(int32_t code, strxxx& text, uchar withText) {
  if (code == 76) {
    clearMessage();
  }
  auto* ev = new tqcEdwc(code, this, 0, nullptr, 0);
  fldval t;
  if (withText) {
    t.setchar(text, 0);
    ev->addParameter(kParmText, t, 1);
  }
  uchar contained = 0;
  int32_t errcode = 0;
  str255 errtext;
  const bool passed = ev->execute(contained, errcode, errtext) != 0;
  // The event is deleted here only when execute leaves contained at 0; otherwise it is no longer
  // this method's to free.
  if (!contained) delete ev;
  if (code == 76 && !message.empty()) {
    text.assign(message);
    message.clear();
  }
  if (!passed && text.empty()) rstr(kErrRemoteRefused, text);
  return passed;
}

bool rtaskinst::sendPostEvent(fldval& row, fldval& result, strxxx& errorText) {
  auto* ev = new tqcEdwc(kEventPost, this, 0, nullptr, 0);
  ev->addParameter(kParmRow, row, 0);
  ev->addParameter(kParmResult, result, 0);
  uchar contained = 0;
  int32_t errcode = 0;
  str255 errtext;
  const bool passed = ev->execute(contained, errcode, errtext) != 0;
  if (!contained) delete ev;
  // An error code fills errorText whether or not the event passed, so a caller can get true and a
  // text together. The event's own error text wins over the one looked up by code.
  if (errcode != 0) {
    if (errtext.empty()) errortext(errcode, errtext);
    errorText.assign(errtext);
  }
  if (!passed && errorText.empty()) rstr(kErrRemoteRefused, errorText);
  return passed;
}

// Answers 1 when the value is text that starts with the prefix, and 0 with out untouched
// otherwise. For example "$clientnotation.$a.[12].$b" becomes "$a.", the name of attribute 12,
// then ".$b". The 1 does not promise that the path resolved.
int16_t rtaskinst::setClientNotation(const locptype& loc, const fldval* value, fldval* out) {
  static constexpr std::string_view kPrefix = "$clientnotation";
  static constexpr size_t kDropped = kPrefix.size() + 1;  // and its "."
  if (!value || !out || value->gettype() != kCharacter) return 0;
  str255 text;
  fldval given = *value;
  given.getchar(text, 0);
  text.convcset(kCsetNative);
  const std::string_view all = text.view();
  if (all.substr(0, kPrefix.size()) != kPrefix) return 0;
  // The parts, an attribute given by number named again.
  std::string path;
  const std::string_view rest = all.size() > kDropped ? all.substr(kDropped) : std::string_view{};
  // The end is included so that the last part is handled too: for "a.b" the parts start at 0 and
  // 2, the missing dot is taken as the size 3, and the next start, 4, ends the loop.
  for (size_t at = 0; at <= rest.size();) {
    const size_t dot = std::min(rest.find('.', at), rest.size());
    std::string part(rest.substr(at, dot - at));
    if (part.size() > 2 && part.front() == '[' && part.back() == ']') {
      str255 name;
      // Parsing starts behind the "[" and atoi stops at the "]", so "[12]" gives 12.
      tqitemref::getanumtext(static_cast<short>(std::atoi(part.c_str() + 1)), name);
      part.assign(name.view());
    }
    path += part;
    if (dot < rest.size()) path += '.';
    at = dot + 1;
  }
  const str255 rebuilt(path.c_str(), kCsetNative);
  // Stored as text first, so a path that does not resolve still leaves its text in out.
  out->setchar(rebuilt, 0);
  tqitemref* made = nullptr;
  int32_t end = static_cast<int32_t>(path.size()), es = 0, ee = 0;
  const auto* bytes = reinterpret_cast<const uchar*>(path.data());
  // The reference counts only if the parser consumed the whole path. One made from just the
  // beginning is deleted, since it would name a different item.
  if (!path.empty() &&
      notparse::setfromfullname(nullptr, made, loc, kCsetNative, bytes, 0, end, nullptr, es, ee, 0, 1) == 0 && made &&
      end == static_cast<int32_t>(path.size()))
    out->setitemref(made, 1);
  else
    delete made;
  return 1;
}

// Column 3 holds the variable's id. Column 4 is the new value for a plain value row, but a number
// for the line and selection kinds, which take their selection from column 5. The caller has
// already found the form from column 2.
void rtaskinst::setOneInstVarData(int32_t kind, rforminst* form, lsttype* request, int32_t line) {
  const int32_t id = wire::getlong(request, line, 3);
  fldval value = wire::get(request, line, 4);
  value.makemine1();
  if (kind == eTWEXparamVarValue) {
    form->setInstVar(id, value);
    return;
  }
  fldval selection = wire::get(request, line, 5);
  form->setInstVarLine(kind, id, value.getlong(), &selection);
}

void rtaskinst::execRemoteEvent(COMMmsgInfo* info, lsttype* request) {
  std::unique_ptr<lsttype> reply(wire::newlist());
  int32_t replyKind = eTWEXmessREvent;
  int32_t firstEventLine = 0;
  TSKdisableTimeoutHandler handler;
  rtaskinst* task = nullptr;
  int32_t taskid = 0;
  uchar flagBefore = 0;
  bool refused = false;
  // An error or a refused field leave ends the loop, so the rows behind it have no effect.
  for (int32_t line = 1; request && line <= request->linecnt() && !haveRemoteError() && !refused; ++line) {
    const int32_t kind = wire::kind(request, line);
    if (kind == eTWEXparamConnection) {
      task = connArrClass::getConnectionTask(wire::getlong(request, line, 2), wire::getlong(request, line, 3), handler);
      if (!task) {
        setRemoteError(kErrRemoteNoConnection);
        break;
      }
      // Kept for the validity tests below: once a handler has run, the pointer alone does not
      // prove that the task still lives.
      taskid = task->ident();
      const int32_t formid = wire::getlong(request, line, 4);
      task->currentForm = task->eventForm = nullptr;
      // The low byte of a form's ident is its slot. Ident 0x0203 looks in slot 3; if that slot now
      // holds form 0x0303, the full comparison below refuses the message instead of acting on the
      // wrong form.
      rforminst* f = task->formInSlot(formid & 0xFF);
      if (!f) {
        setRemoteError(kErrFormNotFound);
        break;
      }
      if (f->formident != formid) {
        setRemoteError(kErrFormIdent);
        break;
      }
      task->currentForm = task->eventForm = f;
      flagBefore = task->clientFlag;
      const auto size = static_cast<uint32_t>(info->bodylength);
      // Entry 1 counts the messages, 2 sums their sizes, 4 keeps the largest and 6 the latest.
      ++task->stats[1];
      task->stats[6] = size;
      task->stats[2] += size;
      if (size > task->stats[4]) task->stats[4] = size;
      // Raised before the first event runs, so that a close asked for by a handler waits until the
      // reply has gone out.
      task->inMessage = 1;
      str255 none;
      task->sendEvent(kEventBefore, none, 0);
      continue;
    }
    if (!task || !appinst::isvalid(task, taskid, 1, 0)) continue;
    // May be null. The cases below test it, so a row for a form the task does not have is passed
    // over without an error.
    rforminst* form = task->findForm(wire::getlong(request, line, 2), false);
    switch (kind) {
      case eTWEXparamInstVars:
        if (form) {
          const std::vector<uchar> data = wire::bytes(request, line, 3);
          form->setInstVarsData(data.data(), static_cast<int32_t>(data.size()));
        }
        break;
      case eTWEXparamFieldEnter:
      case eTWEXparamFieldLeave:
        if (form) {
          task->eventForm = form;
          const bool passed = form->sendEvent(kind == eTWEXparamFieldEnter ? kFieldEvent : kFieldEventQuery,
                                              static_cast<short>(wire::getlong(request, line, 3)),
                                              wire::getlong(request, line, 5), reply.get());
          // Only a refused leave stops the message; a refused enter still counts as the first
          // field event, whose column 4 goes into the reply below.
          if (kind == eTWEXparamFieldLeave && !passed)
            refused = true;
          else if (!firstEventLine)
            firstEventLine = line;
        }
        break;
      case eTWEXparamCustomEvent:
        if (form) {
          task->eventForm = form;
          fldval ev = wire::get(request, line, 4);
          int32_t code = 0;
          std::string name;
          // Text in column 4 names the event, which then gets the code 99; anything else is read
          // as the event's number and the name stays empty.
          if (ev.gettype() == kCharacter) {
            code = kEventNamed;
            name = wire::text(request, line, 4);
          } else {
            code = ev.getlong();
          }
          fldval params = wire::get(request, line, 5);
          lsttype* plist = params.isnull() ? nullptr : params.getlist(0, 1, 0);
          const bool handled = form->sendCustomEvent(
              code, name, plist, static_cast<short>(wire::getlong(request, line, 3)), wire::getlong(request, line, 6),
              reply.get());
          // Columns 2 to 4 are repeated from the request, so the client can tell which event this
          // result belongs to.
          const int32_t r = wire::addrow(reply.get(), eTWEXparamEventResult);
          for (short c = 2; c <= 4; ++c) {
            fldval v = wire::get(request, line, c);
            v.makemine1();
            wire::set(reply.get(), r, c, v);
          }
          wire::setlong(reply.get(), r, 5, handled ? 1 : 0);
        }
        break;
      case eTWEXparamVarValue:
      case eTWEXparamVarLine:
      case eTWEXparamVarSelection:
      case eTWEXparamVarSingleLine:
        if (form) setOneInstVarData(kind, form, request, line);
        break;
      case eTWEXparamMethodCall:
        if (form) {
          task->eventForm = form;
          fldval call = wire::get(request, line, 5);
          lsttype* clist = call.isnull() ? nullptr : call.getlist(0, 1, 0);
          lsttype* returned = wire::newlist(1);
          // The general error is set only if the call left none, so a more exact one from the
          // method survives. The result row is still added, which hands over the returned list,
          // but with an error set the reply is not sent.
          if (!form->sendMethod(clist, static_cast<short>(wire::getlong(request, line, 3)), returned, reply.get()) &&
              !haveRemoteError())
            setRemoteError(kErrRemoteNoMethod);
          const int32_t r = wire::addrow(reply.get(), eTWEXparamMethodResult);
          for (short c = 2; c <= 4; ++c) {
            fldval v = wire::get(request, line, c);
            v.makemine1();
            wire::set(reply.get(), r, c, v);
          }
          wire::setlist(reply.get(), r, 5, returned);
          // A message has one reply kind: the last method call or method error row decides it, and
          // without either it stays an event reply.
          replyKind = eTWEXmessRMethod;
        }
        break;
      case eTWEXparamMethodFail:
        if (form) {
          task->eventForm = form;
          fldval a = wire::get(request, line, 4), b = wire::get(request, line, 5);
          form->showError(static_cast<short>(wire::getlong(request, line, 3)), a, b);
          const int32_t r = wire::addrow(reply.get(), eTWEXparamMethodErrorResult);
          for (short c = 2; c <= 4; ++c) {
            fldval v = wire::get(request, line, c);
            v.makemine1();
            wire::set(reply.get(), r, c, v);
          }
          replyKind = eTWEXmessRMethodError;
        }
        break;
      default:
        break;
    }
  }
  // A handler closed the task. The handler object's pointer is dropped together with the local
  // one, since neither may be used from here on.
  if (!haveRemoteError() && task && !appinst::isvalid(task, taskid, 1, 0)) {
    setRemoteError(kErrRemoteNoConnection);
    task = nullptr;
    handler.task = nullptr;
  }
  if (!task && !haveRemoteError()) setRemoteError(kErrRemoteNoConnection);
  if (!haveRemoteError() && task) {
    if (firstEventLine) {
      const int32_t r = wire::addrow(reply.get(), eTWEXparamSetCurField);
      fldval v = wire::get(request, firstEventLine, 4);
      v.makemine1();
      wire::set(reply.get(), r, 4, v);
    }
    // The form may have been closed by its own events, and adding its rows can close it too, hence
    // the second test before the instance variables are collected.
    rforminst* ev = task->eventForm && appinst::isvalid(task->eventForm, 0, 1, 0) ? task->eventForm : nullptr;
    if (ev) task->addFormRowsToResult(ev, reply.get());
    task->addInstVarsToResult(ev && appinst::isvalid(ev, 0, 1, 0) ? ev : nullptr, reply.get(), nullptr);
    // The connection row is sent only when the flag changed during this message.
    if (task->clientFlag != flagBefore) {
      const int32_t r = wire::addrow(reply.get(), eTWEXparamConnection, true);
      wire::setlong(reply.get(), r, 2, task->connection);
      wire::setlong(reply.get(), r, 3, task->token());
      wire::setlong(reply.get(), r, 4, task->clientFlag);
    }
  }
  // Runs after an error as well, as long as the task lives. The variables were collected above, so
  // what this event changes in them is not in this reply.
  if (task && appinst::isvalid(task, taskid, 1, 0)) {
    task->lastTick = TickCount();
    todate(task->lastDate);
    str255 none;
    task->sendEvent(kEventAfter, none, 0);
  }
  if (task && appinst::isvalid(task, taskid, 1, 0)) {
    // State 4 outlasts the message; any other goes back to 0.
    if (task->debugState != kDebugKept) task->debugState = 0;
    (void)kDebugStopped;
    if (!haveRemoteError())
      task->sendResult(replyKind, info, reply.get());
    else
      sendRemoteError(info, 1);
    // Lowered only after the reply is sent, and the postponed close comes last, because sending
    // still needs the task.
    task->inMessage = 0;
    task->busy = 0;
    if (task->closeDeferred) {
      task->closeDeferred = 0;
      task->close(1, 0, 0);
    }
  } else {
    sendRemoteError(info, 1);
  }
}
