// The web-client protocol as the server sees it: reading a message and
// dispatching it by kind, the routes of a reply (the connection, the
// queued message of a thread stack, or the caller's result value), error
// replies, the message-size trace and the load statistics.

#include <memory>

#include "core/data/lsttype.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "engine/stacks.h"
#include "platform/ostext.h"
#include "engine/tstack.h"
#include "server/comm.h"
#include "server/rtask.h"
#include "server/tqlistener.h"
#include "server/webtext.h"
#include "server/wirelist.h"

namespace {

constexpr int32_t kResNotHandled = 17233;
constexpr int32_t kResSizeFirst = 25400;
constexpr int32_t kResSizeReply = 25399;
constexpr int32_t kResSizeRequest = 22098;
constexpr int32_t kResSizeAnswer = 22099;
constexpr size_t kMaxErrorChars = 255;
constexpr int32_t kStatsBytes = 16;

// Whether the sizes of messages go to the trace log.
bool sLogSizes = false;

bool handled(int32_t kind) {
  switch (kind) {
    case eTWEXmessConnect:
    case eTWEXmessDisconnect:
    case eTWEXmessEvent:
    case eTWEXmessHTML:
    case eTWEXmessReConnect:
    case eTWEXmessMethod:
    case eTWEXmessMethodError:
    case eTWEXmessRequestLoadStats:
    case eTWEXmessDownloadControl:
    case eTWEXmessOpenAnotherForm:
    case eTWEXmessOpenSubform:
    case eTWEXmessDebug:
    case eTWEXmessWebServicePost:
      return true;
    default:
      return false;
  }
}

bool listbody(int32_t kind) { return kind != eTWEXmessHTML && kind != eTWEXmessRequestLoadStats && kind != eTWEXmessWebServicePost; }

// Whether the message has been answered (a record that came on a
// connection is answered once its reply was handed in).
bool answered(const COMMmsgInfo* info) {
  if (tqCOMMmessage* q = currentQueuedMessage()) return q->replySet;
  return !info->connection || (info->connection->state & kConnSending) != 0;
}

void put32(uchar* p, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  p[0] = static_cast<uchar>(u >> 24);
  p[1] = static_cast<uchar>(u >> 16);
  p[2] = static_cast<uchar>(u >> 8);
  p[3] = static_cast<uchar>(u);
}

}  // namespace

int16_t rtaskinst::execRemoteMessage(COMMmsgInfo* info) {
  if (!info) return 0;
  const int32_t kind = info->kind & 0xFFFF;
  if (sLogSizes) logMessageSize(kind, info->bodylength);
  std::unique_ptr<lsttype> request;
  if (listbody(kind) && handled(kind)) {
    int16_t err = 0;
    request.reset(wire::fromstored(info->body, info->bodylength, err));
    if (!request) {
      setRemoteGerror(err);
      sendRemoteError(info, 1);
      return 0;
    }
  }
  clearRemoteError();
  switch (kind) {
    case eTWEXmessConnect:
      execRemoteConnect(info, request.get(), 0);
      break;
    case eTWEXmessReConnect:
      execRemoteConnect(info, request.get(), 1);
      break;
    case eTWEXmessDisconnect:
      execRemoteDisconnect(info, request.get(), 0);
      break;
    case eTWEXmessEvent:
    case eTWEXmessMethod:
    case eTWEXmessMethodError:
      execRemoteEvent(info, request.get());
      break;
    case eTWEXmessHTML:
      execRemoteHTML(info);
      break;
    case eTWEXmessRequestLoadStats:
      execLoadStats(info);
      break;
    case eTWEXmessDownloadControl:
      execDownloadControl(info, request.get());
      break;
    case eTWEXmessOpenAnotherForm:
      execOpenAnotherForm(info, request.get(), 0);
      break;
    case eTWEXmessOpenSubform:
      execOpenAnotherForm(info, request.get(), 1);
      break;
    case eTWEXmessDebug:
      execRemoteDebug(info, request.get());
      break;
    case eTWEXmessWebServicePost:
      execWebServiceMethod(info);
      break;
    default:
      break;
  }
  // Every request ends with one reply: a kind without a handler, or a
  // handler that sent nothing, gets an error that says so.
  if (!answered(info)) {
    if (!haveRemoteError()) setRemoteErrorText(webtext::platform(webtext::res(kResNotHandled, std::to_string(kind))));
    sendRemoteError(info, 1);
  }
  return 0;
}

// ---------------------------------------------------------------- replies

void rtaskinst::sendResponse(COMMmsgInfo* info, int32_t kind, const uchar* data, int32_t length) {
  if (sLogSizes) logMessageSize(kind, length);
  tqCOMMmessage* queued = currentQueuedMessage();
  if (!gListener || info->reply || !queued) {
    COMMsendResponse(info, kind, data, length);
    return;
  }
  queued->setResponse(kind, data, length);
}

void rtaskinst::sendResult(int32_t kind, COMMmsgInfo* info, lsttype* reply) { sendResult(this, kind, info, reply); }

void rtaskinst::sendResult(rtaskinst* task, int32_t kind, COMMmsgInfo* info, lsttype* reply) {
  const std::vector<uchar> body = wire::stored(reply);
  sendResponse(info, kind, body.data(), static_cast<int32_t>(body.size()));
  if (!task || body.empty()) return;
  const auto size = static_cast<uint32_t>(body.size());
  if (kind == eTWEXmessREvent || kind == eTWEXmessRMethod) {
    task->stats[7] = size;
    task->stats[3] += size;
    if (size > task->stats[5]) task->stats[5] = size;
  } else if (kind == eTWEXmessRConnect || kind == eTWEXmessRReConnect) {
    task->stats[0] = size;
  }
}

void rtaskinst::sendRemoteError(COMMmsgInfo* info, uchar serverFault) {
  const std::string& text = remoteError();
  tqCOMMmessage* queued = currentQueuedMessage();
  if (tqcSstack::getStackForCurrentThread() != mainStack && !info->reply && queued) {
    queued->setRemoteError(text);
    return;
  }
  if ((info->kind & 0xFFFF) == eTWEXmessWebServicePost) {
    const std::string fault = COMMconnection::buildSoapFault(
        serverFault != 0, ostext::macRomanToUtf8(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
    sendResponse(info, eTWEXmessRWebServicePostFault, reinterpret_cast<const uchar*>(fault.data()),
                 static_cast<int32_t>(fault.size()));
    return;
  }
  const size_t n = std::min(text.size(), kMaxErrorChars);
  sendResponse(info, eTWEXmessError, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(n));
}

void rtaskinst::setRemoteGerror(int16_t code) {
  str255 t, inner;
  rstr(kErrRemoteList, t);
  errortext(code, inner);
  t.insertstr(inner);
  setRemoteError(t);
}

void rtaskinst::logMessageSize(int32_t kind, int32_t size) {
  if (kind < 1 || kind > 26) return;
  std::string first = webtext::res(kResSizeFirst + (kind - 1) / 2);
  if (kind % 2 == 0) first += webtext::res(kResSizeReply);
  const std::string second = webtext::res(kind % 2 ? kResSizeRequest : kResSizeAnswer, std::to_string(size));
  traceAdd(webtext::platform(first));
  traceAdd(webtext::platform(second));
}

void rtaskinst::execLoadStats(COMMmsgInfo* info) {
  int32_t replies = 0, ticks = 0;
  if (gListener)
    gListener->takeStats(replies, ticks);
  else
    COMMtakeLoadStats(replies, ticks);
  uchar data[kStatsBytes] = {};
  put32(data, replies);
  put32(data + 4, static_cast<int32_t>(static_cast<int64_t>(ticks) * 100 / 6));
  put32(data + 8, connectionCount());
  put32(data + 12, 0);
  sendResponse(info, eTWEXmessRRequestLoadStats, data, kStatsBytes);
  if (!gListener) COMMtakeLoadStats(replies, ticks);
}
