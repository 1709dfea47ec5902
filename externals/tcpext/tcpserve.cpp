// The TCP/IP external's request server: a listener session accepts calls
// into its workers, reads HTTP-style requests, hands each complete one to
// the handler whose prefix it starts with, and ends or keeps the
// connection once the answer has gone.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <strings.h>

#include "externals/tcpext/tcpext.h"

namespace tcpext {

namespace {

constexpr int kMaxHandlers = 50;
constexpr size_t kMaxPrefix = 63, kMaxProcedure = 127;
constexpr int kNameMax = 254;
constexpr int kReadBlock = 8192;
// A request that grows past this without completing ends its connection,
// so that no peer can make the server hold more.
constexpr size_t kMaxRequest = 16 * 1024 * 1024;
constexpr size_t kOverflowMax = 100;
constexpr int16_t kStateListening = 3, kStateConnected = 5, kStateStillReading = 7, kStateWaitingForResponse = 8;

bool sessionof(call& c) { return c.resolve() && c.ses; }

int16_t fieldnamed(const call& c, int n) {
  const std::string name = c.text(n, kNameMax);
  return name.empty() ? 0 : GetFldRef(name.c_str(), c.t);
}

std::string listtext(int16_t list, int32_t line, int16_t column, size_t most, extcode_table t) {
  std::string text(most + 1, '\0');
  GetLstVal(list, line, column, kXCString, static_cast<int32_t>(most), text.data(), t);
  text.resize(std::strlen(text.c_str()));
  return text;
}

}  // namespace

int16_t SetRequestOptions(call& c) {
  if (c.count < 3) return kBadParams;
  if (!sessionof(c)) return kBadRef;
  session& s = *c.ses;
  s.readRequests = c.number(2) != 0;
  s.closeAfterResponse = c.number(3) != 0;
  s.rawBody = c.count >= 4 && c.number(4) != 0;
  s.crlfLines = c.count >= 5 && c.number(5) != 0;
  s.rawFirstLine = c.count >= 6 && c.number(6) != 0;
  s.keepLineFeeds = c.count >= 7 && c.number(7) != 0;
  return kOK;
}

int16_t SetHandlers(call& c) {
  if (c.count < 6) return kBadParams;
  if (!sessionof(c)) return kBadRef;
  int16_t list = 0;
  GetFldVal(c.ref(2), kXReference, 2, &list, c.t);
  handler fields;
  fields.namefield = fieldnamed(c, 3);
  fields.addressfield = fieldnamed(c, 4);
  fields.reffield = fieldnamed(c, 5);
  fields.datafield = fieldnamed(c, 6);
  if (!list || !fields.namefield || !fields.addressfield || !fields.reffield || !fields.datafield) return kNoField;
  if (c.count >= 7) {
    const std::string sep = c.text(7, 2);
    c.ses->separator = sep.size() == 1 ? sep[0] : '&';
  }
  EXTlistInfo info;
  MoreListOps(list, &info, c.t);
  if (info.lineCount < 1 || info.lineCount > kMaxHandlers) return kBadParams;
  c.ses->handlers.clear();
  for (int32_t line = 1; line <= info.lineCount; ++line) {
    handler h = fields;
    h.prefix = listtext(list, line, fields.namefield, kMaxPrefix, c.t);
    h.procedure = listtext(list, line, fields.addressfield, kMaxProcedure, c.t);
    c.ses->handlers.push_back(h);
  }
  return kOK;
}

int16_t SetArgumentList(call& c) {
  if (c.count < 2) return kBadParams;
  if (!sessionof(c)) return kBadRef;
  session& s = *c.ses;
  s.arglist = s.argname = s.argvalue = 0;
  s.decodeargs = c.count >= 3 && c.number(3) != 0;
  const int16_t list = fieldnamed(c, 2);
  if (!list) return kNoField;
  constexpr int kMaxColumns = 10;
  int16_t refs[kMaxColumns + 1] = {};
  EXT_ListDefRequest request;
  request.wantRefs = 1;
  request.mostNames = kMaxColumns;
  request.refs = refs;
  GetListDefInfo(list, &request, c.t);
  if (request.columns < 2 || !refs[0] || !refs[1]) return kBadParams;
  s.arglist = list;
  s.argname = refs[0];
  s.argvalue = refs[1];
  return kOK;
}

int16_t Listen(call& c) {
  if (c.count < 3) return kBadParams;
  if (!sessionof(c)) return kBadRef;
  session& s = *c.ses;
  if (s.handlers.empty()) return kNotKind;
  const auto count = static_cast<int32_t>(c.number(2));
  const auto port = static_cast<uint16_t>(static_cast<int32_t>(c.number(3)));
  if (count <= 0 || port == 0) return kBadParams;
  for (transaction& tr : s.transactions) closetransaction(tr);
  s.transactions.assign(static_cast<size_t>(count), transaction{});
  s.listener = true;
  s.busy = s.hold = s.closing = false;
  s.allowedaddress = c.count >= 4 ? static_cast<uint32_t>(static_cast<int64_t>(c.number(4))) : 0;
  s.allowedport = c.count >= 5 ? static_cast<uint16_t>(static_cast<int32_t>(c.number(5))) : 0;
  s.overflow = c.count >= 6 ? c.text(6, kOverflowMax) : std::string();
  s.stoprequested = false;
  transaction& l = s.transactions[0];
  l.fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  const int one = 1;
  setsockopt(l.fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  const std::string binding = dotted(0) + ":" + std::to_string(port) + " / " + std::to_string(count);
  DoLog(c.s, s, l, kLogBinding, 0, binding);
  const bool bound = l.fd >= 0 && bind(l.fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  const int32_t bindresult = bound ? 0 : errnumber(errno);
  DoLog(c.s, s, l, kLogBind, bindresult);
  if (!bound || listen(l.fd, count) != 0) {
    c.neterror = bound ? errnumber(errno) : bindresult;
    closetransaction(l);
    return -1;
  }
  DoLog(c.s, s, l, kLogBound, 0, binding);
  l.state = kStateListening;
  DoLog(c.s, s, l, kLogOTListen, 0);
  for (size_t i = 1; i < s.transactions.size(); ++i) s.transactions[i].state = kStateWannaBe;
  return kOK;
}

int16_t HoldRequests(call& c) {
  if (c.count < 2) return kBadParams;
  if (!sessionof(c)) return kBadRef;
  if (!c.ses->listener) return kNotKind;
  c.ses->hold = c.number(2) != 0;
  return kOK;
}

// The answer of this request may wait: the session takes further ones.
int16_t DeferResponse(call& c) {
  if (!sessionof(c) || !c.tr) return kBadRef;
  if (c.tr->state != kStateWaitingForResponse) return kNotKind;
  c.tr->deferred = true;
  c.ses->busy = false;
  return kOK;
}

int16_t RemoteAddress(call& c) {
  if (c.count < 3) return kBadParams;
  if (!sessionof(c)) return kBadRef;
  if (!c.ses->listener || !c.tr) return kNotKind;
  c.setnumber(2, c.tr->remoteport);
  c.setnumber(3, c.tr->remoteaddress);
  return kOK;
}

// ---------------------------------------------------------------- serving

namespace {

int hexvalue(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

// A chunk appended to the request, decoded as the session's options say.
void CopyBuffer(session& s, transaction& tr, const char* p, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const char ch = p[i];
    const bool first = !tr.firstline;
    const bool raw = first ? s.rawFirstLine : s.rawBody;
    if (ch == '\n' && tr.lastcr && !s.crlfLines && !s.keepLineFeeds) {
      tr.lastcr = false;
      // A line feed the peer sent in the body counts; the one that ends
      // the header belongs to it.
      if (tr.headerend && tr.request.size() != tr.headerat) ++tr.correction;
      continue;
    }
    tr.lastcr = ch == '\r';
    if (!raw && ch == '%' && i + 2 < n && hexvalue(p[i + 1]) >= 0 && hexvalue(p[i + 2]) >= 0) {
      tr.request += static_cast<char>(hexvalue(p[i + 1]) * 16 + hexvalue(p[i + 2]));
      i += 2;
      if (tr.headerend) tr.correction += 2;
    } else if (!raw && ch == '+') {
      tr.request += ' ';
    } else if (!raw && first && ch == '&') {
      tr.request += s.separator;
    } else {
      tr.request += ch;
    }
    if (first && ch == '\r') tr.firstline = true;
    if (!tr.headerend && ch == '\r') {
      const size_t end = tr.request.size();
      const std::string head = s.crlfLines ? "\r\n\r\n" : "\r\r";
      if (end >= head.size() && tr.request.compare(end - head.size(), head.size(), head) == 0) {
        tr.headerend = true;
        tr.headerat = end;
      }
    }
  }
}

bool IsComplete(session& s, transaction& tr) {
  const size_t cr = tr.request.find('\r');
  const std::string line = tr.request.substr(0, cr);
  auto word = [&](const char* w) {
    const size_t at = line.find(w);
    return at != std::string::npos && at + std::strlen(w) < line.size() &&
           (line[at + std::strlen(w)] == ' ' || line[at + std::strlen(w)] == '+');
  };
  if (word("POST") || word("PUT")) tr.hasbody = true;
  else if (word("GET")) tr.isget = true;
  if (!tr.hasbody) return true;
  const std::string head = s.crlfLines ? "\r\n\r\n" : "\r\r";
  const size_t end = tr.request.find(head);
  if (end == std::string::npos) return false;
  long length = 0;
  for (size_t at = 0; at < end;) {
    const size_t next = tr.request.find('\r', at);
    std::string l = tr.request.substr(at, next - at);
    if (!l.empty() && l[0] == '\n') l.erase(0, 1);
    if (strncasecmp(l.c_str(), "Content-Length", 14) == 0) {
      size_t i = 14;
      if (i < l.size() && l[i] == ':') ++i;
      else if (l.size() >= i + 3 && l[i] == '%' && l[i + 1] == '3' && (l[i + 2] == 'a' || l[i + 2] == 'A')) i += 3;
      // Blanks, and with a raw body also their percent-encoded form.
      for (;;) {
        if (i < l.size() && (l[i] == ' ' || l[i] == '+')) ++i;
        else if (s.rawBody && l.compare(i, 3, "%20") == 0) i += 3;
        else break;
      }
      length = std::strtol(l.c_str() + i, nullptr, 10);
    }
    at = next + 1;
  }
  const long body = static_cast<long>(tr.request.size()) + tr.correction - static_cast<long>(end + head.size());
  return body >= length;
}

// A text decoded in place: a percent sign and two digits the byte they
// give, "+" a blank.
std::string ConvertArg(const std::string& in) {
  std::string out;
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '%' && i + 2 < in.size() && hexvalue(in[i + 1]) >= 0 && hexvalue(in[i + 2]) >= 0) {
      out += static_cast<char>(hexvalue(in[i + 1]) * 16 + hexvalue(in[i + 2]));
      i += 2;
    } else {
      out += in[i] == '+' ? ' ' : in[i];
    }
  }
  return out;
}

// The pairs name=value of a text, separated by "&", into the argument
// list; a value ends at "&", CR (before a blank and the word HTTP) or the
// end; a name without "=" ends the list.
void ArgsToList(const session& s, const std::string& text, extcode_table t) {
  DoListOp(kOldListClear, s.arglist, 0, t);
  int32_t line = 0;
  for (size_t at = 0; at < text.size();) {
    const size_t eq = text.find('=', at);
    const size_t cr = text.find('\r', at);
    if (eq == std::string::npos || (cr != std::string::npos && eq > cr)) break;
    size_t end = text.find_first_of("&\r", eq + 1);
    if (end == std::string::npos) end = text.size();
    std::string name = text.substr(at, eq - at), value = text.substr(eq + 1, end - eq - 1);
    if (end < text.size() && text[end] == '\r') {
      const size_t http = value.rfind(" HTTP");
      if (http != std::string::npos) value.resize(http);
    }
    if (s.decodeargs) {
      name = ConvertArg(name);
      value = ConvertArg(value);
    }
    if (!DoListOp(kOldListAdd, s.arglist, 0, t)) break;
    ++line;
    SetLstVal(s.arglist, line, s.argname, kXCString, name.data(), t);
    SetLstVal(s.arglist, line, s.argvalue, kXCString, value.data(), t);
    if (end >= text.size() || text[end] == '\r') break;
    at = end + 1;
  }
}

void GetArgsToList(const session& s, const std::string& request, extcode_table t) {
  const size_t cr = request.find('\r');
  const size_t q = request.find('?');
  ArgsToList(s, q != std::string::npos && (cr == std::string::npos || q < cr) ? request.substr(q + 1) : request, t);
}

void PostArgsToList(const session& s, const std::string& request, extcode_table t) {
  const std::string head = s.crlfLines ? "\r\n\r\n" : "\r\r";
  const size_t end = request.find(head);
  ArgsToList(s, end == std::string::npos ? std::string() : request.substr(end + head.size()), t);
}

// The request to the handler whose prefix it starts with (else the first
// with none), queued as a call of its procedure.
void DispatchRequest(state& st, session& s, transaction& tr, extcode_table t) {
  const handler* chosen = nullptr;
  for (const handler& h : s.handlers)
    if (!h.prefix.empty() && strncasecmp(tr.request.c_str(), h.prefix.c_str(), h.prefix.size()) == 0) {
      chosen = &h;
      break;
    }
  if (!chosen)
    for (const handler& h : s.handlers)
      if (h.prefix.empty()) {
        chosen = &h;
        break;
      }
  if (!chosen) return;
  std::string prefix = chosen->prefix;
  SetFldVal(chosen->namefield, kXCString, prefix.data(), t);
  xext::cblock data;
  if (!data.assign(tr.request.substr(chosen->prefix.size()))) return;
  if (!s.rawBody) xext::ConvertHex2(data, false);
  SetFldVal(chosen->datafield, kXCharHandle, data.handle(), t);
  if (s.arglist) {
    if (tr.isget) GetArgsToList(s, data.str(), t);
    else if (tr.hasbody) PostArgsToList(s, data.str(), t);
  }
  tr.request.clear();
  long double ref = transactionref(st, &s, &tr);
  SetFldVal(chosen->reffield, kXNumber, &ref, t);
  std::string peer = dotted(tr.remoteaddress) + ":" + std::to_string(tr.remoteport);
  SetFldVal(chosen->addressfield, kXCString, peer.data(), t);
  PushSequence(chosen->procedure.c_str(), t);
}

void accept(state& st, session& s) {
  transaction& l = s.transactions[0];
  for (;;) {
    sockaddr_in from{};
    socklen_t len = sizeof from;
    const int fd = accept4(l.fd, reinterpret_cast<sockaddr*>(&from), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    const uint32_t address = ntohl(from.sin_addr.s_addr);
    const uint16_t port = ntohs(from.sin_port);
    transaction* worker = nullptr;
    for (size_t i = 1; i < s.transactions.size() && !worker; ++i)
      if (s.transactions[i].state == kStateWannaBe && s.transactions[i].fd < 0) worker = &s.transactions[i];
    // A caller the session does not allow, or one no worker is free for, is
    // refused; with an overflow procedure a caller without a worker stops
    // the session.
    const bool allowed = (!s.allowedaddress || address == s.allowedaddress) && (!s.allowedport || port == s.allowedport);
    if (!worker || !allowed) {
      close(fd);
      if (allowed && !worker && !s.overflow.empty()) {
        s.stoprequested = true;
        return;
      }
      continue;
    }
    *worker = transaction{};
    worker->fd = fd;
    worker->remoteaddress = address;
    worker->remoteport = port;
    worker->state = kStateConnected;
    worker->deadline = clock::now() + std::chrono::seconds(s.readtimeout);
    DoLog(st, s, l, kLogListen);
    DoLog(st, s, *worker, kLogAccept, 0);
    DoLog(st, s, *worker, kLogPassCon);
  }
}

void read(state& st, session& s, transaction& tr, bool& dispatched, extcode_table t) {
  char block[kReadBlock];
  for (;;) {
    const ssize_t n = recv(tr.fd, block, sizeof block, MSG_DONTWAIT);
    if (n > 0) {
      CopyBuffer(s, tr, block, static_cast<size_t>(n));
      tr.state = kStateStillReading;
      DoLog(st, s, tr, kLogData);
      if (tr.request.size() > kMaxRequest) {
        tr.disconnected = true;
        break;
      }
      continue;
    }
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
      tr.disconnected = true;
      DoLog(st, s, tr, kLogDisconnect);
    }
    break;
  }
  if (tr.state == kStateStillReading && tr.firstline && IsComplete(s, tr) && !s.hold && !s.busy && !dispatched) {
    s.busy = dispatched = true;
    tr.state = kStateWaitingForResponse;
    tr.deadline = clock::now() + std::chrono::seconds(s.responsetimeout);
    DoLog(st, s, tr, kLogDispatch);
    DispatchRequest(st, s, tr, t);
    return;
  }
  if (tr.disconnected || clock::now() >= tr.deadline) tr.state = kStateResponseFinished;
}

// Without reading requests a connection goes to the default handler as it
// comes, with an empty request, and is the handler's to read and answer.
void handover(state& st, session& s, transaction& tr, bool& dispatched, extcode_table t) {
  if (s.hold || s.busy || dispatched) return;
  s.busy = dispatched = true;
  tr.request.clear();
  tr.state = kStateManual;
  tr.deadline = clock::now() + std::chrono::seconds(s.responsetimeout);
  DoLog(st, s, tr, kLogDispatch);
  DispatchRequest(st, s, tr, t);
}

// After the answer: the connection ends, or waits for the next request.
void finish(state& st, session& s, transaction& tr) {
  if (tr.disconnected || s.closeAfterResponse || tr.closewhensent) {
    DoLog(st, s, tr, kLogOrderlyDisconnect);
    if (tr.fd >= 0) shutdown(tr.fd, SHUT_WR);
    closetransaction(tr);
    tr.state = kStateWannaBe;
    return;
  }
  tr.request.clear();
  tr.firstline = tr.headerend = tr.hasbody = tr.isget = tr.lastcr = false;
  tr.headerat = 0;
  tr.correction = 0;
  tr.state = s.readRequests ? kStateConnected : static_cast<int16_t>(kStateManual);
  tr.deadline = clock::now() + std::chrono::seconds(s.readtimeout);
}

}  // namespace

// A listener stopped: its log written out, its connections closed, and its
// overflow procedure queued with the session's number (without one the
// user is told).
void StopSession(state& st, session& s, extcode_table t) {
  if (st.logging) WriteLog(st);
  for (transaction& tr : s.transactions) closetransaction(tr);
  s.stoprequested = false;
  s.busy = false;
  const int32_t number = sessionref(st, &s);
  if (!s.overflow.empty()) {
    PushSequence((s.overflow + "(" + std::to_string(number) + ")").c_str(), t);
    return;
  }
  ShowMessage(0, true, true, true, ("Session " + std::to_string(number) + " was stopped.").c_str(), t);
}

void serve(state& st, session& s, extcode_table t) {
  if (s.transactions.empty() || s.transactions[0].fd < 0) return;
  accept(st, s);
  if (s.stoprequested) return StopSession(st, s, t);
  bool dispatched = false;
  int16_t busy = 0;
  for (size_t i = 1; i < s.transactions.size(); ++i)
    if (s.transactions[i].fd >= 0) ++busy;
  s.busyworkers = busy;
  if (busy > s.highestbusy) s.highestbusy = busy;
  for (size_t i = 1; i < s.transactions.size(); ++i) {
    transaction& tr = s.transactions[i];
    if (tr.fd < 0) continue;
    switch (tr.state) {
      case kStateConnected:
        if (!s.readRequests) {
          handover(st, s, tr, dispatched, t);
          break;
        }
        read(st, s, tr, dispatched, t);
        break;
      case kStateStillReading: read(st, s, tr, dispatched, t); break;
      case kStateWaitingForResponse:
        if (!tr.deferred && clock::now() >= tr.deadline) {
          s.busy = false;
          tr.state = kStateResponseFinished;
        }
        break;
      case kStateStillSending: sendstep(st, s, tr); break;
      default: break;
    }
    if (tr.state == kStateResponseFinished) finish(st, s, tr);
  }
}

}  // namespace tcpext
